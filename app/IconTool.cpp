// Writes the program's icon as PNG files, one per size of the hicolor icon
// theme, for installation: vantrel-icons OUTPUT_FOLDER.

#include "ui/CommandIcons.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel-icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const QIcon icon = applicationIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString name = out.filePath(QStringLiteral("vantrel-%1.png").arg(size));
        if (!icon.pixmap(size, size).save(name, "PNG")) {
            std::fprintf(stderr, "vantrel-icons: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}

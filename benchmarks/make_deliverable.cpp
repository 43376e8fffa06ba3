// Writes a deterministic synthetic deliverable of N records.
//   make-deliverable N OUT [--layout tab|comma|fixed] [--text]
// With --text, OUT receives the GEO_WELL text itself instead of a zip.

#include "SyntheticWells.h"
#include "deliverable/DeliverableArchive.h"
#include "records/VantrelError.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so only user arguments are scanned.
    QStringList args = QCoreApplication::arguments().mid(1);
    SyntheticLayout layout = SyntheticLayout::Tab;
    bool textOnly = false;
    QStringList positional;
    // Options may come anywhere. Every other argument is kept as a positional argument, in order.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--text")) {
            textOnly = true;
        } else if (args[i] == QLatin1String("--layout") && i + 1 < args.size()) {
            // --layout consumes the next argument. If --layout is the last argument, the else-if
            // fails and it lands in positional, which makes three positionals and prints the
            // usage.
            const QString l = args[++i];
            if (l == QLatin1String("comma"))
                layout = SyntheticLayout::Comma;
            else if (l == QLatin1String("fixed"))
                layout = SyntheticLayout::Fixed;
            else if (l != QLatin1String("tab")) {
                std::fprintf(stderr, "make-deliverable: unknown layout\n");
                return 2;
            }
        } else {
            positional << args[i];
        }
    }
    bool ok = false;
    // value(0) gives an empty string when there are no positionals. toInt then leaves ok false.
    const int n = positional.value(0).toInt(&ok);
    // The run needs exactly N and OUT, with N a non-negative integer. Anything else prints the
    // usage and exits 2.
    if (positional.size() != 2 || !ok || n < 0) {
        std::fprintf(stderr, "Usage: make-deliverable N OUT [--layout tab|comma|fixed] [--text]\n");
        return 2;
    }
    const QByteArray text = syntheticWellText(n, layout);
    try {
        if (textOnly) {
            QFile f(positional[1]);
            // A short write counts as a failure. It is thrown into the same catch below, which
            // exits 1.
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
                throw EVantrelError(QStringLiteral("cannot write %1").arg(positional[1]));
        } else {
            // Any existing OUT is deleted before the archive is written.
            QFile::remove(positional[1]);
            TDeliverableArchive::WriteEntry(positional[1], text);
        }
    } catch (const EVantrelError& e) {
        std::fprintf(stderr, "make-deliverable: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

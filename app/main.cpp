// The editor's start: the data module, then a window showing its table.

#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "ui/WellTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel Editor"));

    TVantrelDM dm(RegionalSettings::fromSystem());
    WellTableModel model(dm.kbmVANTREL);
    QTableView view;
    view.setModel(&model);
    view.setWindowTitle(QStringLiteral("Vantrel Editor"));
    view.resize(1100, 600);
    view.show();
    return QApplication::exec();
}

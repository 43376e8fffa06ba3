// Times the grid's headless view on N synthetic records (default 1,000,000):
// the start-up order, a Field_Pt_Name sort, a GW_Meas_Desc sort, grouping by Status, and a
// "contains" filter on GW_Meas_Desc. Each step is timed alone, as wall time
// and as the process's processor time (the machine may be shared).
//   build/release/bench_grid_view [N]

#include "CpuClock.h"
#include "gridview/GridRowView.h"
#include "records/VantrelDataModule.h"
#include "SyntheticDocument.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {
template <typename F> void timed(const char* what, F&& step)
{
    QElapsedTimer timer;
    const double cpu0 = processCpuMs();
    timer.start();
    const QByteArray extra = step();
    std::printf("%-58s %6lld ms wall, %6.0f ms cpu%s\n", what, static_cast<long long>(timer.elapsed()), processCpuMs() - cpu0,
                extra.constData());
}
} // namespace

int main(int argc, char** argv)
{
    const int n = benchRecordCount(argc, argv);
    TSyntheticDocument dm(n);
    const TWellTable& t = dm.kbmVANTREL;
    std::printf("records: %d\n", t.RecordCount());

    std::unique_ptr<TGridRowView> view;
    timed("start-up order (Global_ID, Field_Pt_Name, GW_Meas_Date)", [&] {
        view = std::make_unique<TGridRowView>(t);
        return QByteArray();
    });
    timed("sort by Field_Pt_Name", [&] {
        view->setSortColumns({{fiField_Pt_Name, Qt::AscendingOrder}});
        return QByteArray();
    });
    timed("sort by GW_Meas_Desc (descriptions that begin alike)", [&] {
        view->setSortColumns({{fiGW_Meas_Desc, Qt::AscendingOrder}});
        return QByteArray();
    });
    view->setSortColumns({{fiField_Pt_Name, Qt::AscendingOrder}});
    timed("group by Status", [&] {
        view->setGroupColumns({{fiStatus, Qt::AscendingOrder}});
        return " (" + QByteArray::number(static_cast<qulonglong>(view->groups().size())) + " groups)";
    });
    timed("expand every group", [&] {
        view->expandAll();
        return " (" + QByteArray::number(view->rowCount()) + " rows)";
    });
    view->setGroupColumns({});
    timed("best fit's candidates: the 32 longest DTW display texts", [&] {
        return " (" + QByteArray::number(qulonglong(rowsWithLongestText(t, view->records(), fiDTW, 32).size())) + " rows)";
    });
    TGridFilter filter;
    filter.conditions = {{fiGW_Meas_Desc, TFilterOperator::Contains, "turbid"}};
    timed("filter GW_Meas_Desc contains 'turbid' (and sort what passes)", [&] {
        view->setFilter(filter);
        return " (" + QByteArray::number(view->rowCount()) + " rows pass)";
    });
    return 0;
}

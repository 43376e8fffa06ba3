/*
 * Logs wall-clock times under the "vantrel.startup" category, whose info messages appear only when
 * logging rules enable them. traceFirstRecordsPainted attaches a one-shot filter to the grid
 * viewport. The first paint that finds rows removes the filter and queues a log line, which runs
 * after that paint and then deletes the watcher.
 */
#include "app/StartupTrace.h"

#include "ui/Main.h"
#include "ui/WellGridView.h"

#include <QDateTime>
#include <QEvent>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "vantrel.startup", QtWarningMsg)

namespace {

// Watches the grid's viewport until a paint finds rows to show.
class FirstRecordsPaint : public QObject {
public:
    explicit FirstRecordsPaint(TWellGridView* view)
        : QObject(view), m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Paints with no model or an empty one are ignored, so the watcher waits until records
        // exist.
        if (event->type() == QEvent::Paint && m_view->model() && m_view->model()->rowCount() > 0) {
            // Logged after the paint itself, which this filter precedes.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    qCInfo(lcStartup, "first records painted at %lld ms since the epoch (%d rows)",
                           static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), m_view->model()->rowCount());
                    deleteLater();
                },
                Qt::QueuedConnection);
            // Removed at once so that later paints cannot queue more lines before the queued call
            // runs.
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TWellGridView* m_view;
};

} // namespace

void traceFirstRecordsPainted(TMainForm& form)
{
    // With the trace off, no filter is installed.
    if (!lcStartup().isInfoEnabled())
        return;
    // Only the first TWellGridView found is watched; with none, nothing is logged.
    if (auto* view = form.findChild<TWellGridView*>())
        new FirstRecordsPaint(view); // owned by the view
}

void traceStartupStep(const char* step)
{
    qCInfo(lcStartup, "%s at %lld ms since the epoch", step, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

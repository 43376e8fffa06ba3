#include "records/BusyScope.h"

#include <atomic>
#include <thread>

namespace {
BusyScope::Handler& handler()
{
    static BusyScope::Handler h;
    return h;
}
// The thread that set the handler (the GUI's): work on other threads, such
// as the recovery copy's writer, must not touch the cursor.
std::atomic<std::thread::id>& handlerThread()
{
    static std::atomic<std::thread::id> id;
    return id;
}
bool onHandlerThread()
{
    return std::this_thread::get_id() == handlerThread().load(std::memory_order_acquire);
}
thread_local int depth = 0;
} // namespace

void BusyScope::setHandler(Handler h)
{
    handler() = std::move(h);
    handlerThread().store(std::this_thread::get_id(), std::memory_order_release);
}

BusyScope::BusyScope()
{
    if (depth++ == 0 && onHandlerThread() && handler())
        handler()(true);
}

BusyScope::~BusyScope()
{
    if (--depth == 0 && onHandlerThread() && handler())
        handler()(false);
}

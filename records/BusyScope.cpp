#include "records/BusyScope.h"

namespace {
BusyScope::Handler& handler()
{
    static BusyScope::Handler h;
    return h;
}
int depth = 0;
} // namespace

void BusyScope::setHandler(Handler h)
{
    handler() = std::move(h);
}

BusyScope::BusyScope()
{
    if (depth++ == 0 && handler())
        handler()(true);
}

BusyScope::~BusyScope()
{
    if (--depth == 0 && handler())
        handler()(false);
}

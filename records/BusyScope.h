#pragma once
// Long core work (reads, writes) marks itself busy; the GUI installs a
// handler that shows the wait cursor. Headless, nothing is shown; work on
// another thread than the handler's is never shown.

#include <functional>

class BusyScope {
public:
    using Handler = std::function<void(bool busy)>;
    static void setHandler(Handler handler);

    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

#pragma once
// Shows the wait cursor while the core marks itself busy (reads, saves).

void installWaitCursor();

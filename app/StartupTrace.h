#pragma once
// A trace of how long the editor takes to show its records, for the start-up
// benchmark (benchmarks/bench_start.sh). Off unless the logging rules enable
// "vantrel.startup"; then the first paint of the grid with records logs the
// wall clock, so a script that noted its own start can tell the whole time.

class TMainForm;

void traceFirstRecordsPainted(TMainForm& form);

// Logs a step of the start with the wall clock.
void traceStartupStep(const char* step);

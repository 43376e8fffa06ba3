#pragma once
// The commands of vantrel-cli, apart from main() so tests can call them.

#include <QStringList>
#include <cstdio>

class RegionalSettings;

struct CliStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// True for commands that draw (print, chart): main then makes a QApplication on
// the offscreen platform instead of a QCoreApplication.
bool cliCommandNeedsGui(const QStringList& args);

// Runs one command line (without the program name); returns the exit code.
int runCli(const QStringList& args, const RegionalSettings& regional, CliStreams streams = {});

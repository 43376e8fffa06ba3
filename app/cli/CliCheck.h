#pragma once
// vantrel-cli check: what an open of each file left out or cut and, with
// --rules, the problems the editor's checks find, as text or JSON Lines.

#include "app/cli/CliCommands.h"

// args: the words after "check" (options and files).
int runCheck(const QStringList& args, const RegionalSettings& regional, const CliStreams& streams);

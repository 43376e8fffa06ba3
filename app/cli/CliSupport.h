#pragma once
// What the commands of vantrel-cli share: printing a line, usage errors and
// opening a file as the editor does.

#include "app/cli/CliCommands.h"

#include <QString>
#include <cstdio>

class TVantrelDM;

void printLine(std::FILE* f, const QString& text);
// Prints the problem and a pointer to --help; returns the usage exit code 2.
int usageError(const QString& problem, std::FILE* err);
// Opens a file as the editor does; on failure prints the editor's message.
bool openAsEditor(TVantrelDM& dm, const QString& path, std::FILE* err);

// vantrel-cli chart (GUI builds): args after the command's name.
int chartCommand(const QStringList& args, const RegionalSettings& regional, const CliStreams& streams);

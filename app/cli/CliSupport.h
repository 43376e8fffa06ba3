#pragma once
// What the commands of vantrel-cli share: printing a line and opening a
// file as the editor does.

#include <QString>
#include <cstdio>

class TVantrelDM;

void printLine(std::FILE* f, const QString& text);
// Opens a file as the editor does; on failure prints the editor's message.
bool openAsEditor(TVantrelDM& dm, const QString& path, std::FILE* err);
// Prints the problem and the hint to --help; returns the usage exit code 2.
int usageError(const QString& problem, std::FILE* err);

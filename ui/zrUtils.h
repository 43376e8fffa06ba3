#pragma once
// Small helpers shared by the window and the command-line tool. Qt Core
// only. IsNumeric and numericValue live in the core (records/Numeric.h).

#include "records/Numeric.h"

#include <QString>

// Counts for people to read: 2999000 as "2,999,000", whatever the locale.
QString groupedCount(qint64 n);

// ---- File version --------------------------------------------------------
// The build stamps the program's version (major.minor.release.build) into
// the executable, in the ELF section below. These read it back from the
// running executable's file; every word is -1 when the file carries none.

inline constexpr const char* kVersionSectionName = ".vantrel_version";

struct TFileVersion {
    int major = -1;
    int minor = -1;
    int release = -1;
    int build = -1;
};

// The version stamped into an executable file; -1 each when it has none or
// the file cannot be read as an ELF executable.
TFileVersion readFileVersion(const QString& executablePath);

void GetFileVersion(int& major, int& minor, int& release, int& build);
void GetVersionStrings(QString& major, QString& minor, QString& release, QString& build);
// ---- end of file version -------------------------------------------------

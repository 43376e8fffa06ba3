#pragma once
// The document the headless benchmarks work on: the synthetic deliverable of
// the record count their first argument gives (a million by default), opened
// as the editor opens a file, dates read as M/d/yyyy.

#include "SyntheticWells.h"
#include "records/VantrelDataModule.h"

#include <cstdlib>

inline int benchRecordCount(int argc, char** argv)
{
    return argc > 1 ? std::atoi(argv[1]) : 1000000;
}

class TSyntheticDocument : public TVantrelDM {
public:
    explicit TSyntheticDocument(int records)
        : TVantrelDM(RegionalSettings("M/d/yyyy", '.'))
    {
        OpenDeliverableText(QStringLiteral("bench.zip"), syntheticWellText(records));
    }
};

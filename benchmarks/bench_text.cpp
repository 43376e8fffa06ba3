// Reads a synthetic tab text of N records into the table and writes it
// again, reporting both times.
//   build/release/bench_text [N]

#include "SyntheticWells.h"
#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray text = syntheticWellText(n);
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    // FImporting is true only for ReadFromText and is cleared before the write.
    dm.FImporting = true;
    QElapsedTimer timer;
    timer.start();
    dm.smiDelimintedVantrel.ReadFromText(text);
    // restart returns the read time and starts timing the write from zero.
    const qint64 readMs = timer.restart();
    dm.FImporting = false;
    const QByteArray written = dm.smeDelimitedVantrel.WriteToText();
    const qint64 writeMs = timer.elapsed();
    // leftOut counts the text's records that the read did not store.
    std::printf("records: %d stored, %zu left out\ntext: %lld bytes\nread: %lld ms\nwrite: %lld ms (%lld bytes)\n",
                dm.kbmVANTREL.RecordCount(), dm.smiDelimintedVantrel.leftOut().size(),
                static_cast<long long>(text.size()), static_cast<long long>(readMs),
                static_cast<long long>(writeMs), static_cast<long long>(written.size()));
    // Exits 1 only when a non-empty run produced no text. With n = 0 an empty write still passes.
    return written.size() > 0 || n == 0 ? 0 : 1;
}

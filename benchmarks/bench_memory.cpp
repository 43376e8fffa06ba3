// Peak memory of an open against the size of the entry's text, for valid
// and damaged deliverables. Each input is written as a deliverable by one
// fresh process of this program and opened, as the editor opens it, by
// another, whose peak resident size (getrusage ru_maxrss) is compared with
// the text. The parent stays small, so no child starts out with its size.
//   build/release/bench_memory [--large] [--keep DIR]
// --large adds a text of 50,000,000 one-field lines (about 150 MB).
//   build/release/bench_memory --write N FILE   writes input N
//   build/release/bench_memory --open FILE      measures one open

#include "SyntheticWells.h"
#include "deliverable/DeliverableArchive.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

// The child: open FILE as the editor does and print one line of figures.
int measureOpen(const char* file)
{
    const long baseline = peakKiB();
    TVantrelDM dm(RegionalSettings(QStringLiteral("M/d/yyyy"), '.', 2016));
    QElapsedTimer timer;
    timer.start();
    try {
        dm.OpenDeliverable(QString::fromLocal8Bit(file));
    } catch (const EVantrelError& e) {
        std::fprintf(stderr, "open failed: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    const qint64 ms = timer.elapsed();
    std::printf("%d %lld %lld %ld %ld %lld\n", dm.kbmVANTREL.RecordCount(), static_cast<long long>(dm.leftOutCount()),
                static_cast<long long>(dm.cutValueCount()), baseline, peakKiB(), static_cast<long long>(ms));
    return 0;
}

QByteArray repeated(const QByteArray& line, int times)
{
    QByteArray out;
    out.reserve(line.size() * qsizetype(times));
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

struct Input {
    const char* name;
    std::function<QByteArray()> text;
};

std::vector<Input> allInputs(bool large)
{
    // Lines of one field: a first line with a tab makes the text a tab text.
    const auto oneFieldLines = [](int n) { return "Global_ID\tField_Pt_Name\r\n" + repeated("W\r\n", n); };
    std::vector<Input> inputs = {
        {"3,000,000 one-field lines", [=] { return oneFieldLines(3000000); }},
        {"3,000,000 lines, bad date", [] { return repeated("X\tMW\tDRY\t13/45/2016\r\n", 3000000); }},
        {"1,000,000 records, 4 cut values each",
         [] { return repeated("T0600100001XYZ\tMW-1-SHALLOW\tINACTIVE\t4/5/2016\t\t12.5\t\t\t\tNNN\r\n", 1000000); }},
        {"1,000,000 synthetic valid records", [] { return syntheticWellText(1000000); }},
        {"1,000,000 valid records of 16 bytes", [] { return repeated("A\tB\tC\t4/5/2016\r\n", 1000000); }},
        // A one-digit year is read in the two-digit window: 12 bytes is as
        // short as a valid record gets.
        {"1,000,000 shortest valid records", [] { return repeated("A\tB\tC\t1/1/0\n", 1000000); }},
        {"1,000,000 records, 4 one-digit depths", [] { return repeated("A\tB\tC\t1/1/0\t1\t2\t3\t4\n", 1000000); }},
    };
    if (large)
        inputs.push_back({"50,000,000 one-field lines", [=] { return oneFieldLines(50000000); }});
    return inputs;
}

// Writes input N as a deliverable; prints the text's size.
int writeInput(int n, const char* file)
{
    const std::vector<Input> inputs = allInputs(true);
    if (n < 0 || size_t(n) >= inputs.size())
        return 2;
    const QByteArray text = inputs[size_t(n)].text();
    try {
        TDeliverableArchive::WriteEntry(QString::fromLocal8Bit(file), text);
    } catch (const EVantrelError& e) {
        std::fprintf(stderr, "write failed: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(text.size()));
    return 0;
}

// Runs this program with ARG... and reads what it prints.
bool runChild(const char* self, const std::vector<QByteArray>& args, QByteArray& figures)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    char buf[256];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        figures.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return measureOpen(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0)
        return writeInput(std::atoi(argv[2]), argv[3]);
    bool large = false;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "Usage: bench_memory [--large] [--keep DIR]\n");
            return 2;
        }
    }

    const std::vector<Input> inputs = allInputs(large);
    QTemporaryDir tmp;
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    std::printf("%-38s %9s %10s %9s %9s %9s %8s %8s %6s %6s %7s\n", "input", "zip KiB", "text KiB", "stored",
                "left out", "cut", "base KiB", "peak KiB", "peak/t", "grow/t", "open ms");
    int failures = 0;
    int index = 0;
    for (const Input& in : inputs) {
        const QString file = QDir(dir).filePath(QStringLiteral("memory-%1.zip").arg(++index));
        const QByteArray path = file.toLocal8Bit();
        QByteArray written, figures;
        if (!runChild(argv[0], {"--write", QByteArray::number(index - 1), path}, written) ||
            !runChild(argv[0], {"--open", path}, figures)) {
            std::printf("%-38s measurement failed\n", in.name);
            ++failures;
            continue;
        }
        const qint64 textBytes = written.trimmed().toLongLong();
        long long stored = 0, leftOut = 0, cut = 0, ms = 0;
        long base = 0, peak = 0;
        if (std::sscanf(figures.constData(), "%lld %lld %lld %ld %ld %lld", &stored, &leftOut, &cut, &base, &peak,
                        &ms) != 6) {
            std::printf("%-38s unreadable figures\n", in.name);
            ++failures;
            continue;
        }
        const double textKiB = double(textBytes) / 1024.0;
        std::printf("%-38s %9lld %10.0f %9lld %9lld %9lld %8ld %8ld %6.2f %6.2f %7lld\n", in.name,
                    static_cast<long long>(QFileInfo(file).size() / 1024), textKiB, stored, leftOut, cut, base, peak,
                    double(peak) / textKiB, double(peak - base) / textKiB, ms);
        std::fflush(stdout);
    }
    std::printf("peak/t: peak resident size over the entry's text; grow/t: the same less the process's size before "
                "the open\n");
    if (!keep.isEmpty())
        std::printf("deliverables kept in %s\n", keep.toLocal8Bit().constData());
    return failures == 0 ? 0 : 1;
}

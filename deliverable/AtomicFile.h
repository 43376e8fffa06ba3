#pragma once
// Replacing a file's contents so that every reader sees the old file or the
// new one, never a half-written one, and nothing of ours is left behind.
//
// The new contents go to a work file in the target's folder, which is synced
// and then renamed over the target. Where the file system allows it the work
// file has no name while it is written (O_TMPFILE), so a killed save leaves
// nothing at all; otherwise it is named ".vantrel-PID-XXXXXX.tmp" (short, so
// targets with names of up to 255 bytes can be saved), removed on SIGINT,
// SIGTERM and SIGHUP, and, if the process dies in a harder way, removed by the
// next save into that folder once the process that made it has gone.

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <sys/types.h>

namespace atomicFile {

enum class WorkFile {
    Automatic, // unnamed where the file system supports it, named otherwise
    Named,     // always a named work file (what file systems without O_TMPFILE get)
};

// Writes data as the contents of target, creating it when missing. An existing
// target keeps its permission bits, and its owner and group as far as this
// process may set them. Throws EVantrelError whose message is the system's
// reason alone ("No space left on device"); the target is then unchanged.
void replace(const QString& target, QByteArrayView data, WorkFile kind = WorkFile::Automatic);

// The same in steps, for contents written as they are made (exports): the
// work file is made at construction, filled by write, and put in place by
// commit; destroyed before commit, it leaves nothing and the target as it
// was. Each step throws as replace does. One at a time: the signal handler
// knows one work file, so a writer on another thread waits for this one.
class Writer {
public:
    explicit Writer(const QString& target, WorkFile kind = WorkFile::Automatic);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(QByteArrayView data);
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The mode a new file gets: 0666 less the process's umask.
mode_t newFileMode();

// True for the names replace() gives its work files.
bool isWorkFileName(QByteArrayView name);

// Removes the work files in folder that only a process no longer running can
// have left; returns how many. Errors are ignored: this is tidying.
int removeStaleWorkFiles(const QString& folder);

} // namespace atomicFile

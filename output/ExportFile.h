#pragma once
// Where an export goes and how it gets there: the file name rule, and a file
// that is written whole beside its target and renamed into place, so a failed
// or interrupted export never leaves half a file under the user's name.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <cstring>
#include <memory>

namespace atomicFile {
class Writer;
}

// The path with its extension replaced by "." + extension (lower case), or
// the extension appended when the file name has none: data.CSV and data.xcsv
// give data.csv, datacsv gives datacsv.csv.
QString exportFileName(const QString& chosenPath, const QString& extension);

// The file name without folder and extension (the title of a page, the name
// of a worksheet).
QString exportTitle(const QString& path);

class TExportFile {
public:
    // Creates the work file beside path; raises EVantrelError with the
    // system's message when the target cannot be created or replaced. The
    // message is failureText with %1 the path and %2 the system's reason.
    explicit TExportFile(const QString& path, const QString& failureText = QStringLiteral("Cannot create file \"%1\". %2"));
    ~TExportFile(); // removes the work file unless committed
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    void write(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (bytes.size() > kCapacity - m_used) {
            flushBuffer();
            if (bytes.size() >= kCapacity) {
                writeThrough(bytes);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, bytes.data(), size_t(bytes.size()));
        m_used += bytes.size();
    }
    TExportFile& operator<<(QByteArrayView bytes)
    {
        write(bytes);
        return *this;
    }
    TExportFile& operator<<(char c)
    {
        if (m_used == kCapacity)
            flushBuffer();
        m_buffer[size_t(m_used++)] = c;
        return *this;
    }
    // Appends the decimal form of a number.
    void writeNumber(qint64 value);

    // Writes what is left, syncs and renames the work file over the target.
    void commit();

private:
    static constexpr qsizetype kCapacity = 1 << 20;
    void flushBuffer();
    void writeThrough(QByteArrayView bytes);
    [[noreturn]] void fail(const QString& reason) const;

    QString m_path;   // as the user will see it
    QString m_failureText;
    QString m_target; // the file actually replaced (a link's target)
    std::unique_ptr<atomicFile::Writer> m_work;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
};

// A TExportFile as a QIODevice, for writers that want one (the PDF report).
// A failed write is kept, not thrown, since the writer is Qt's code: check
// error() once the writer is done.
class TExportFileDevice : public QIODevice {
public:
    explicit TExportFileDevice(TExportFile& file) : m_file(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // The first failure's message, or empty.
    const QString& error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    TExportFile& m_file;
    QString m_error;
};

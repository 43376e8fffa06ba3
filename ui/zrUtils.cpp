/*
 * Formats counts for display and reads a version stamp back from an ELF executable.
 * readFileVersion checks for a 64-bit little-endian ELF header, then reads the section-name table
 * and walks the section headers until a name matches kVersionSectionName. versionFromSection then
 * checks the section's size and magic word. Any failed read or check returns TFileVersion's
 * defaults of -1. GetFileVersion reads the running executable, and GetVersionStrings turns its
 * words into decimal text.
 */
#include "ui/zrUtils.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cstring>
#include <elf.h>

QString groupedCount(qint64 n)
{
    // A fixed locale keeps the separator a comma; for example, 1234 gives "1,234".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

// ---- File version --------------------------------------------------------
namespace {
// The stamp: a magic word, then the four 16-bit words, little-endian.
constexpr std::uint32_t kStampMagic = 0x52564556; // "VEVR"

template <typename T>
bool readAt(QFile& file, qint64 offset, T& out)
{
    // A short read near the end of the file counts as failure, just like a failed seek.
    return file.seek(offset) && file.read(reinterpret_cast<char*>(&out), sizeof out) == qint64(sizeof out);
}

TFileVersion versionFromSection(QFile& file, const Elf64_Shdr& section)
{
    struct {
        std::uint32_t magic;
        std::uint16_t words[4];
    } stamp{};
    // The stamp is copied as raw bytes, so the magic test and the words assume a little-endian
    // host.
    if (section.sh_size < sizeof stamp || !readAt(file, qint64(section.sh_offset), stamp)
        || stamp.magic != kStampMagic)
        return {};
    return {stamp.words[0], stamp.words[1], stamp.words[2], stamp.words[3]};
}

QString runningExecutable()
{
    // applicationFilePath needs a QCoreApplication; without one, the link target of /proc/self/exe
    // is used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}
} // namespace

TFileVersion readFileVersion(const QString& executablePath)
{
    QFile file(executablePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Elf64_Ehdr header{};
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB
        || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return {};

    auto sectionAt = [&](unsigned index, Elf64_Shdr& out) {
        // Header i lies at e_shoff + i × 64; for example, index 3 is at e_shoff + 192.
        return readAt(file, qint64(header.e_shoff + index * sizeof(Elf64_Shdr)), out);
    };
    Elf64_Shdr names{};
    if (!sectionAt(header.e_shstrndx, names))
        return {};
    // Counting the terminating NUL keeps a longer name that only begins with the wanted text from
    // matching.
    const std::size_t wanted = std::strlen(kVersionSectionName) + 1;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        // Skips any section whose name would run past the end of the string table.
        if (!sectionAt(i, section) || section.sh_name + wanted > names.sh_size)
            continue;
        if (!file.seek(qint64(names.sh_offset + section.sh_name)))
            continue;
        if (file.read(qint64(wanted)) == QByteArray(kVersionSectionName, qsizetype(wanted)))
            return versionFromSection(file, section);
    }
    return {};
}

void GetFileVersion(int& major, int& minor, int& release, int& build)
{
    const TFileVersion v = readFileVersion(runningExecutable());
    major = v.major;
    minor = v.minor;
    release = v.release;
    build = v.build;
}

void GetVersionStrings(QString& major, QString& minor, QString& release, QString& build)
{
    // With no stamp, each string is "-1".
    int words[4];
    GetFileVersion(words[0], words[1], words[2], words[3]);
    major = QString::number(words[0]);
    minor = QString::number(words[1]);
    release = QString::number(words[2]);
    build = QString::number(words[3]);
}
// ---- end of file version -------------------------------------------------

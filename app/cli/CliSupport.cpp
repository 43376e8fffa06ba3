/*
 * Helpers shared by the commands. printLine writes text in the local 8-bit encoding followed by a
 * newline. openAsEditor refuses a file that IsValidDeliverable rejects and turns an EVantrelError
 * from the open into a printed message and false. usageError prints the problem with a --help hint
 * and returns 2.
 */
#include "app/cli/CliSupport.h"

#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

void printLine(std::FILE* f, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    std::fputc('\n', f);
}

bool openAsEditor(TVantrelDM& dm, const QString& path, std::FILE* err)
{
    if (!dm.IsValidDeliverable(path)) {
        printLine(err, QStringLiteral("The file '%1' does not appear to be a valid Vantrel data file.").arg(path));
        return false;
    }
    try {
        dm.OpenDeliverable(path);
    } catch (const EVantrelError& e) {
        printLine(err, e.message());
        return false;
    }
    return true;
}

int usageError(const QString& problem, std::FILE* err)
{
    printLine(err, QStringLiteral("vantrel-cli: %1").arg(problem));
    std::fputs("Try 'vantrel-cli --help'.\n", err);
    return 2;
}

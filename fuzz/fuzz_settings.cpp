// Parses any bytes as a settings file. Property: a file the parser accepts,
// written out, parses to the same tree, and writing that gives the same bytes.

#include "records/VantrelError.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"
#include "TreeDump.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, char separator, const std::string& a, const std::string& b)
{
    std::fprintf(stderr, "%s (decimal separator '%c')\n--- first:\n%s\n--- second:\n%s\n", what, separator, a.c_str(),
                 b.c_str());
    std::abort();
}

void roundTrip(QByteArrayView bytes, char separator)
{
    TrsSection first;
    try {
        TrsXMLData::parse(bytes, first, separator);
    } catch (const EVantrelError&) {
        return;
    }
    const QByteArray written1 = TrsXMLData::format(first, separator);
    TrsSection second;
    try {
        TrsXMLData::parse(written1, second, separator);
    } catch (const EVantrelError& e) {
        fail("written file refused", separator, written1.toStdString(), e.message().toStdString());
    }
    // The file leaves out sections without keys, so the trees are compared without them.
    const std::string dump1 = dumpTree(first, false);
    const std::string dump2 = dumpTree(second, false);
    if (dump1 != dump2)
        fail("tree differs", separator, dump1, dump2);
    const QByteArray written2 = TrsXMLData::format(second, separator);
    if (written1 != written2)
        fail("second write differs", separator, written1.toStdString(), written2.toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    roundTrip(bytes, '.');
    roundTrip(bytes, ',');
    return 0;
}

/*
 * Tests the packed form of WellRecord and TRecordStore, which holds records as packed bytes.
 * packRecord writes a record and its id into a variable-length buffer. unpackRecord reads it back,
 * and packedShortText, packedFields and packedRecordSize read the same bytes in place. Each reader
 * is checked against unpacking, field by field and bit by bit. The store tests run random inserts,
 * replacements and erasures against a plain vector model. They check rows, ids and values as the
 * arena fills and compacts, and they check that ids are never handed out twice.
 */
#include "records/RecordStore.h"
#include "records/VantrelError.h"

#include <QDate>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
// A record with its description held beside it, as a model of what was stored.
struct Held {
    // Fields apart from the description, whose bytes live in desc.
    WellRecord rec;
    std::string desc;
    // The store's id for this record; 0 until the record is inserted.
    TRecordId id = 0;

    // Returns a copy whose desc points into this Held's string, or nullptr when the description is
    // null. The copy stays valid only while this Held lives and desc is not changed.
    WellRecord pointing() const
    {
        WellRecord r = rec;
        r.desc = r.descLen == WellRecord::kNullDesc ? nullptr : desc.data();
        return r;
    }
};

// Setting a length marks the field as not null. The description goes to the held string with a
// 16-bit length. A short text is copied into its slot with an 8-bit length, so the caller keeps it
// within the slot's size.
void setText(Held& h, int field, const std::string& text)
{
    const int slot = kWellFields[static_cast<size_t>(field)].slot;
    if (field == fiGW_Meas_Desc) {
        h.desc = text;
        h.rec.descLen = static_cast<std::uint16_t>(text.size());
        return;
    }
    std::memcpy(h.rec.shortText(slot), text.data(), text.size());
    h.rec.len[slot] = static_cast<std::uint8_t>(text.size());
}

// Clears the slot's bit in measNull so the value counts as set. For example, slot 2 clears bit
// 0b100.
void setMeasurement(Held& h, int slot, double value)
{
    h.rec.meas[slot] = value;
    h.rec.measNull = static_cast<std::uint8_t>(h.rec.measNull & ~(1u << slot));
}

// Field by field, measurements by their bits (NaN, -0).
void expectSame(const WellRecord& got, const Held& want, const std::string& where)
{
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_EQ(got.len[slot], want.rec.len[slot]) << where << " slot " << slot;
        if (got.len[slot] != WellRecord::kNullLen) {
            EXPECT_EQ(std::string(got.shortText(slot), got.len[slot]),
                      std::string(want.rec.shortText(slot), want.rec.len[slot]))
                << where << " slot " << slot;
        }
    }
    EXPECT_EQ(got.julianDay, want.rec.julianDay) << where;
    EXPECT_EQ(got.measNull, want.rec.measNull) << where;
    for (int m = 0; m < 4; ++m)
        if (!((got.measNull >> m) & 1)) {
            EXPECT_EQ(std::memcmp(&got.meas[m], &want.rec.meas[m], sizeof(double)), 0) << where << " measurement " << m;
        }
    ASSERT_EQ(got.descLen, want.rec.descLen) << where;
    if (got.descLen != WellRecord::kNullDesc) {
        EXPECT_EQ(std::string(got.desc, got.descLen), want.desc) << where;
    }
    for (int f = 0; f < kWellFieldCount; ++f)
        EXPECT_EQ(got.isNull(f), want.rec.isNull(f)) << where << " field " << f;
}

struct PackCase {
    const char* name;
    std::function<void(Held&)> fill;
};

// Each case fills a fresh Held with one edge case and leaves every other field null.
std::vector<PackCase> packCases()
{
    return {
        {"every field null", [](Held&) {}},
        {"empty texts are values",
         [](Held& h) {
             for (int f : {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiSheen, fiGW_Meas_Desc})
                 setText(h, f, "");
         }},
        {"texts at their full size",
         [](Held& h) {
             // The lengths 12, 10, 5 and 2 are the full sizes of the four short texts.
             setText(h, fiGlobal_ID, "T06001000012");
             setText(h, fiField_Pt_Name, "MW-1-SHALL");
             setText(h, fiStatus, "INACT");
             setText(h, fiSheen, "NN");
         }},
        {"Windows-1252 bytes", [](Held& h) { setText(h, fiGlobal_ID, "\xE9\x80\xFF\x01"); }},
        {"date 1 Jan 4713 BC (day 0)", [](Held& h) { h.rec.julianDay = 0; }},
        {"31 Dec 1899", [](Held& h) { h.rec.julianDay = int(QDate(1899, 12, 31).toJulianDay()); }},
        {"1 Jan 1900", [](Held& h) { h.rec.julianDay = int(QDate(1900, 1, 1).toJulianDay()); }},
        {"6 Jun 2079, the last two-byte day", [](Held& h) { h.rec.julianDay = int(QDate(2079, 6, 6).toJulianDay()); }},
        {"7 Jun 2079", [](Held& h) { h.rec.julianDay = int(QDate(2079, 6, 7).toJulianDay()); }},
        {"day before day 0", [](Held& h) { h.rec.julianDay = -1; }},
        {"largest day", [](Held& h) { h.rec.julianDay = std::numeric_limits<std::int32_t>::max(); }},
        {"smallest day that is not null", [](Held& h) { h.rec.julianDay = WellRecord::kNullDate + 1; }},
        {"one measurement, the last", [](Held& h) { setMeasurement(h, 3, 40.25); }},
        {"hundredths, small and large",
         [](Held& h) {
             setMeasurement(h, 0, 0.07);
             setMeasurement(h, 1, -12.34);
             setMeasurement(h, 2, 0);
             setMeasurement(h, 3, 89999999999999.99);
         }},
        {"values that are no whole number of hundredths",
         [](Held& h) {
             // Values that are not whole hundredths must still come back with the same bits.
             setMeasurement(h, 0, 0.001);
             setMeasurement(h, 1, 1.0 / 3);
             setMeasurement(h, 2, 92233720368547758.0);
             setMeasurement(h, 3, -4.9e-324);
         }},
        {"measurements: -0, NaN, infinity, huge",
         [](Held& h) {
             setMeasurement(h, 0, -0.0);
             setMeasurement(h, 1, std::numeric_limits<double>::quiet_NaN());
             setMeasurement(h, 2, -std::numeric_limits<double>::infinity());
             setMeasurement(h, 3, 9.2e16);
         }},
        {"description of 254 bytes", [](Held& h) { setText(h, fiGW_Meas_Desc, std::string(254, 'd')); }},
        {"description of 255 bytes", [](Held& h) { setText(h, fiGW_Meas_Desc, std::string(255, 'e')); }},
        {"description of 65534 bytes", [](Held& h) { setText(h, fiGW_Meas_Desc, std::string(0xFFFE, 'f')); }},
        {"everything, wide date",
         [](Held& h) {
             setText(h, fiGlobal_ID, "GW1");
             setText(h, fiField_Pt_Name, "MW");
             setText(h, fiStatus, "ACT");
             setText(h, fiSheen, "Y");
             setText(h, fiGW_Meas_Desc, "sheen on \"6\" casing");
             h.rec.julianDay = -5;
             for (int m = 0; m < 4; ++m)
                 setMeasurement(h, m, m * 1.5);
         }},
    };
}

// The buffer starts as 0xCC and is 16 bytes longer than the limit, so reading cannot rely on
// zeros. The id with all eight bytes different catches bytes in the wrong order.
TEST(RecordStoreTest, PackedRecordsReadBackAsStored)
{
    std::vector<unsigned char> buffer(kMaxPackedSize + 16, 0xCC);
    for (const PackCase& c : packCases()) {
        Held h;
        c.fill(h);
        for (const TRecordId ownId : {TRecordId(0), TRecordId(1), TRecordId(0x0123456789ABCDEF)}) {
            const size_t size = packRecord(h.pointing(), ownId, buffer.data());
            ASSERT_LE(size, kMaxPackedSize) << c.name;
            // back and backId start with wrong values, so any field the unpacking fails to write
            // shows up.
            WellRecord back;
            std::memset(back.globalId, 'x', sizeof back.globalId);
            back.meas[2] = 7; // a null measurement reads back as 0
            TRecordId backId = 99;
            EXPECT_EQ(unpackRecord(buffer.data(), back, backId), size) << c.name;
            EXPECT_EQ(backId, ownId) << c.name;
            expectSame(back, h, c.name);
            if (back.isNull(fiRiser_Ht)) {
                EXPECT_EQ(back.meas[2], 0) << c.name;
            }
        }
    }
}

// For the four short texts, packedShortText read from the buffer must equal the text from
// unpacking. Every other field gives an empty result.
TEST(RecordStoreTest, ShortTextsReadInPlaceAsUnpacked)
{
    std::vector<unsigned char> buffer(kMaxPackedSize + 16, 0xCC);
    for (const PackCase& c : packCases()) {
        Held h;
        c.fill(h);
        for (const TRecordId ownId : {TRecordId(0), TRecordId(0x0123456789ABCDEF)}) {
            packRecord(h.pointing(), ownId, buffer.data());
            WellRecord back;
            TRecordId backId = 0;
            unpackRecord(buffer.data(), back, backId);
            for (int f : {int(fiGlobal_ID), int(fiField_Pt_Name), int(fiStatus), int(fiSheen)})
                EXPECT_EQ(packedShortText(buffer.data(), f), fieldOf(back, f).text) << c.name << " field " << f;
            // Other fields are no short texts.
            EXPECT_TRUE(packedShortText(buffer.data(), fiGW_Meas_Desc).isEmpty()) << c.name;
            EXPECT_TRUE(packedShortText(buffer.data(), fiDTW).isEmpty()) << c.name;
        }
    }
}

TEST(RecordStoreTest, NullAndEmptyFieldsTakeNoBytes)
{
    // Memory of a large file depends on these sizes: two bytes of lengths
    // and flags, then only what the values need.
    unsigned char buffer[kMaxPackedSize];
    Held empty;
    // An all-null record is 2 bytes. With three 1-byte texts, 2 + 1 + 1 + 1 = 5, which leaves 2
    // bytes for the 2016 date in the 7.
    EXPECT_EQ(packRecord(empty.pointing(), 0, buffer), 2u);
    Held shortest;
    setText(shortest, fiGlobal_ID, "A");
    setText(shortest, fiField_Pt_Name, "B");
    setText(shortest, fiStatus, "C");
    shortest.rec.julianDay = static_cast<std::int32_t>(QDate(2016, 4, 5).toJulianDay());
    EXPECT_EQ(packRecord(shortest.pointing(), 0, buffer), 7u);
    // A depth as typed takes about as many bytes as its text.
    setMeasurement(shortest, 1, 1);
    EXPECT_EQ(packRecord(shortest.pointing(), 0, buffer), 10u);
    setMeasurement(shortest, 2, 0.5);
    setMeasurement(shortest, 3, 81.91);
    EXPECT_EQ(packRecord(shortest.pointing(), 0, buffer), 13u);
}

// Random inserts, replacements and deletions against a plain list, in an
// arena of two chunks so that it fills and compacts many times over.
TEST(RecordStoreTest, RowsIdsAndValuesSurviveCompaction)
{
    TRecordStore store(512 * 1024);
    std::vector<Held> model;
    // 50% inserts at any row including the end, 30% replacements, 10% single erasures, and 10%
    // erasures of about one row in seven.
    std::mt19937 rng(20261213);
    std::vector<PackCase> cases = packCases();
    // Not the 64 KB description: a few of those fill the arena alone.
    std::erase_if(cases, [](const PackCase& c) { return std::string(c.name).find("65534") != std::string::npos; });
    const auto randomRecord = [&rng, &cases] {
        Held h;
        cases[rng() % cases.size()].fill(h);
        if (rng() % 2)
            setText(h, fiGW_Meas_Desc, std::string(rng() % 241, char('a' + rng() % 26)));
        // The ids run from GW0 to GW99999, at most 7 bytes, within the 12-byte Global_ID.
        setText(h, fiGlobal_ID, "GW" + std::to_string(rng() % 100000));
        return h;
    };
    std::set<TRecordId> given;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = rng() % 10;
        if (op < 5 || model.empty()) {
            const int row = model.empty() ? 0 : int(rng() % (model.size() + 1));
            Held h = randomRecord();
            h.id = store.insert(row, h.pointing());
            ASSERT_NE(h.id, 0u);
            // The set keeps every id ever given, so an id reused after an erase fails here.
            ASSERT_TRUE(given.insert(h.id).second) << "id " << h.id << " given twice";
            model.insert(model.begin() + row, h);
        } else if (op < 8) {
            const int row = int(rng() % model.size());
            Held h = randomRecord();
            // Replacing keeps the row's id; the check every 500 steps compares store.id with this.
            h.id = model[size_t(row)].id;
            store.replace(row, h.pointing());
            model[size_t(row)] = h;
        } else if (op < 9) {
            const int row = int(rng() % model.size());
            store.erase(row);
            model.erase(model.begin() + row);
        } else {
            std::vector<int> rows;
            for (int r = 0; r < int(model.size()); ++r)
                if (rng() % 7 == 0)
                    rows.push_back(r);
            store.eraseRows(rows);
            // Erasing from the back keeps the model's lower indexes valid while rows go.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                model.erase(model.begin() + *it);
        }
        ASSERT_EQ(store.size(), int(model.size()));
        // A full check every 500 steps and at each of the last 9 steps.
        if (step % 500 == 0 || step > 19990) {
            for (int r = 0; r < store.size(); ++r) {
                ASSERT_EQ(store.id(r), model[size_t(r)].id) << "step " << step << " row " << r;
                expectSame(store.record(r), model[size_t(r)], "step " + std::to_string(step));
                for (int f = 0; f < kWellFieldCount; ++f)
                    ASSERT_EQ(store.isNull(r, f), model[size_t(r)].rec.isNull(f)) << "field " << f;
            }
        }
    }
}

TEST(RecordStoreTest, FullArenaRefusesTheRecordAndKeepsTheRows)
{
    // The insert that finds no room throws "Out of memory". The rows stored before it stay whole,
    // and each is marked by its date, 2450000 plus its row.
    TRecordStore store(256 * 1024);
    Held big;
    setText(big, fiGlobal_ID, "GW1");
    setText(big, fiGW_Meas_Desc, std::string(240, 'x'));
    std::vector<TRecordId> ids;
    try {
        for (;;) {
            big.rec.julianDay = 2450000 + int(ids.size());
            ids.push_back(store.insert(int(ids.size()), big.pointing()));
        }
    } catch (const EVantrelError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Out of memory"));
    }
    const int stored = int(ids.size());
    ASSERT_GT(stored, 900); // about 256 KB of 250-byte records
    ASSERT_EQ(store.size(), stored);
    for (int r : {0, stored / 2, stored - 1}) {
        EXPECT_EQ(store.id(r), ids[size_t(r)]);
        EXPECT_EQ(store.record(r).julianDay, 2450000 + r);
        EXPECT_EQ(std::string(store.record(r).desc, 240), std::string(240, 'x'));
    }
    // Room comes back once rows go: the next record compacts the arena, and
    // the rows that stay keep their ids.
    std::vector<int> odd;
    for (int r = 1; r < stored; r += 2)
        odd.push_back(r);
    store.eraseRows(odd);
    // The counter deletes ids at odd positions, the same rows eraseRows removed, so ids lines up
    // with the rows that remain.
    std::erase_if(ids, [i = 0](TRecordId) mutable { return i++ % 2 == 1; });
    big.rec.julianDay = 1;
    TRecordId added = 0;
    ASSERT_NO_THROW(added = store.insert(0, big.pointing()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), added), 0);
    EXPECT_EQ(store.record(0).julianDay, 1);
    // The new record sits at row 0, so store row r holds old row 2(r-1). For example, row 3 holds
    // old row 4, with date 2450004.
    for (int r = 1; r < store.size(); ++r) {
        ASSERT_EQ(store.id(r), ids[size_t(r - 1)]);
        ASSERT_EQ(store.record(r).julianDay, 2450000 + 2 * (r - 1));
    }
}

TEST(RecordStoreTest, IdsAreNotGivenAgainAfterTheStoreIsEmptied)
{
    TRecordStore store;
    Held h;
    setText(h, fiGlobal_ID, "GW1");
    std::set<TRecordId> before;
    for (int i = 0; i < 100; ++i)
        before.insert(store.insert(i, h.pointing()));
    store.replace(5, h.pointing()); // a moved record
    // Comparing with the sixth smallest id needs ids handed out in rising order, and the replace
    // must not change it.
    EXPECT_EQ(store.id(5), *std::next(before.begin(), 5));
    store.clear(false);
    for (int i = 0; i < 100; ++i) {
        const TRecordId id = store.insert(i, h.pointing());
        // After clear(false), no new id equals one given before.
        EXPECT_EQ(before.count(id), 0u) << id;
        EXPECT_EQ(store.id(i), id);
    }
}
} // namespace

// The size is read from the bytes alone and must equal what packRecord returned.
TEST(RecordStoreTest, PackedSizeIsReadFromTheBytes)
{
    for (const PackCase& c : packCases()) {
        Held h;
        c.fill(h);
        std::vector<unsigned char> buffer(kMaxPackedSize);
        for (TRecordId ownId : {TRecordId(0), TRecordId(0x0123456789ABCDEFull)}) {
            const std::size_t size = packRecord(h.pointing(), ownId, buffer.data());
            EXPECT_EQ(packedRecordSize(buffer.data()), size) << c.name;
        }
    }
}

// packedFields gives each field a pointer and a size, with nullptr for null fields. A float is
// decoded either as whole hundredths k, giving k / 100, or as a full double. Either way it must
// match the unpacked value and the stored bits.
TEST(RecordStoreTest, PackedFieldsAreFoundInPlaceAsUnpackingReadsThem)
{
    std::vector<unsigned char> buffer(kMaxPackedSize);
    for (const PackCase& c : packCases()) {
        Held h;
        c.fill(h);
        for (TRecordId ownId : {TRecordId(0), TRecordId(0x0123456789ABCDEFull)}) {
            packRecord(h.pointing(), ownId, buffer.data());
            WellRecord back;
            TRecordId backId = 0;
            unpackRecord(buffer.data(), back, backId);
            TPackedFields at;
            packedFields(buffer.data(), at);
            for (int f = 0; f < kWellFieldCount; ++f) {
                const std::string where = std::string(c.name) + ", field " + kWellFields[std::size_t(f)].name;
                const TStoredField want = fieldOf(back, f);
                ASSERT_EQ(at.at[f] == nullptr, want.null) << where;
                if (want.null)
                    continue;
                switch (kWellFields[std::size_t(f)].type) {
                case FieldType::Text:
                    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at.at[f]), at.size[f]),
                              std::string(want.text.data(), std::size_t(want.text.size())))
                        << where;
                    break;
                case FieldType::Date: EXPECT_EQ(packedJulianDay(at.at[f], at.size[f]), want.julianDay) << where; break;
                case FieldType::Float: {
                    std::int64_t k = 0;
                    const double got = packedHundredths(at.at[f], k) ? double(k) / 100.0 : packedNumber(at.at[f]);
                    EXPECT_EQ(std::memcmp(&got, &want.number, sizeof got), 0) << where;
                    EXPECT_EQ(std::memcmp(&got, &h.rec.meas[kWellFields[std::size_t(f)].slot], sizeof got), 0) << where;
                    break;
                }
                }
            }
        }
    }
}

// Every third round, starting at round 0, erases every row, because rng() % 1 is always 0. Other
// rounds erase about one row in five. The erased rows' bytes are kept and put back at the same
// rows.
TEST(RecordStoreTest, ErasedRowsPutBackFromTheirPackedBytesComeBackInPlace)
{
    // A small arena, so putting rows back also has to compact it.
    TRecordStore store(512 * 1024);
    std::vector<Held> model;
    std::mt19937 rng(20261214);
    for (int i = 0; i < 3000; ++i) {
        Held h;
        setText(h, fiGlobal_ID, "GW" + std::to_string(i));
        setText(h, fiGW_Meas_Desc, std::string(rng() % 120, char('a' + i % 26)));
        h.id = store.insert(i, h.pointing());
        model.push_back(h);
    }
    std::vector<bool> edited(model.size());
    for (int round = 0; round < 24; ++round) {
        std::vector<int> rows;
        for (int r = 0; r < store.size(); ++r)
            if (rng() % (round % 3 == 0 ? 1 : 5) == 0)
                rows.push_back(r);
        std::vector<TRowRun> runs;
        QByteArray packed;
        for (int r : rows) {
            // Next rows grow the current run. For example, rows 4, 5, 6 and 9 give the runs {4, 3}
            // and {9, 1}, and their bytes are joined in row order.
            if (!runs.empty() && runs.back().first + runs.back().count == r)
                ++runs.back().count;
            else
                runs.push_back({r, 1});
            packed.append(store.packedAt(r));
        }
        store.eraseRows(rows);
        ASSERT_EQ(store.size(), int(model.size() - rows.size()));
        store.insertPacked(runs, packed);
        ASSERT_EQ(store.size(), int(model.size())) << "round " << round;
        for (int r = 0; r < store.size(); ++r) {
            expectSame(store.record(r), model[size_t(r)], "round " + std::to_string(round));
            // A replaced record carries its id, which comes back with it;
            // the others may take new ones.
            if (edited[size_t(r)]) {
                ASSERT_EQ(store.id(r), model[size_t(r)].id) << "round " << round << " row " << r;
            }
        }
        const int row = int(rng() % model.size());
        Held h = model[size_t(row)];
        setText(h, fiSheen, "Y");
        store.replace(row, h.pointing());
        // The model takes the id the store reports after the replace, so later rounds can check
        // that the id comes back with the row.
        h.id = store.id(row);
        model[size_t(row)] = h;
        edited[size_t(row)] = true;
    }
    std::set<TRecordId> ids;
    for (int r = 0; r < store.size(); ++r)
        EXPECT_TRUE(ids.insert(store.id(r)).second) << "id given twice";
}

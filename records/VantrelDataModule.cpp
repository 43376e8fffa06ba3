#include "records/VantrelDataModule.h"

#include "deliverable/DeliverableArchive.h"
#include "deliverable/EntryPrefetch.h"

#include "records/Cp1252.h"
#include "records/DistinctValues.h"
#include "records/Rounding.h"
#include "records/VantrelError.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>

TVantrelDM::TVantrelDM(const RegionalSettings& regional, QObject* parent)
    : QObject(parent),
      kbmVANTREL(regional, this),
      kbmVANTRELGlobal_ID(kbmVANTREL.Field(fiGlobal_ID)),
      kbmVANTRELField_Pt_Name(kbmVANTREL.Field(fiField_Pt_Name)),
      kbmVANTRELStatus(kbmVANTREL.Field(fiStatus)),
      kbmVANTRELGW_Meas_Date(kbmVANTREL.Field(fiGW_Meas_Date)),
      kbmVANTRELDTFProd(kbmVANTREL.Field(fiDTFProd)),
      kbmVANTRELDTW(kbmVANTREL.Field(fiDTW)),
      kbmVANTRELRiser_Ht(kbmVANTREL.Field(fiRiser_Ht)),
      kbmVANTRELTot_Depth(kbmVANTREL.Field(fiTot_Depth)),
      kbmVANTRELGW_Meas_Desc(kbmVANTREL.Field(fiGW_Meas_Desc)),
      kbmVANTRELSheen(kbmVANTREL.Field(fiSheen)),
      smiVantrel(kbmVANTREL, true),
      smiDelimintedVantrel(kbmVANTREL, false),
      smeDelimitedVantrel(kbmVANTREL)
{
    smiVantrel.setFieldDelimiter(TSMImportFromText::fdTab);
    smiVantrel.Mappings = {"Global_ID=Text1-12",      "Field_Pt_Name=Text13-27", "Status=Text28-32",
                           "GW_Meas_Date=Text33-42",  "DTFProd=Text43-57",       "DTW=Text58-72",
                           "Riser_Ht=Text73-87",      "Tot_Depth=Text88-102",    "GW_Meas_Desc=Text103-342",
                           "Sheen=Text343-344"};
    smiDelimintedVantrel.setFieldDelimiter(TSMImportFromText::fdTab);
    smiDelimintedVantrel.Mappings = {"Global_ID=Field1", "Field_Pt_Name=Field2", "Status=Field3",
                                     "GW_Meas_Date=Field4", "DTFProd=Field5", "DTW=Field6",
                                     "Riser_Ht=Field7", "Tot_Depth=Field8", "GW_Meas_Desc=Field9",
                                     "Sheen=Field10"};
    const auto parsed = [this](TSMImportFromText& sender, TWellField* field, QByteArrayView& value) {
        smiVantrelParsedValue(sender, field, value);
    };
    smiVantrel.OnParsedValue = parsed;
    smiDelimintedVantrel.OnParsedValue = parsed;
    // While a read imports, the Sheen rule waits and a new record's
    // Global_ID is overwritten by the read's own: rounding is all that
    // posting a read record does besides the table's checks.
    const auto postRules = [](WellRecord& record) {
        for (int field = fiDTFProd; field <= fiTot_Depth; ++field) {
            const int slot = kWellFields[field].slot;
            if (!record.isNull(field))
                record.meas[slot] = postedMeasurement(record.meas[slot], kWellFields[field].name);
        }
    };
    smiVantrel.PostRules = postRules;
    smiDelimintedVantrel.PostRules = postRules;

    kbmVANTREL.BeforePost = [this] { kbmVANTRELBeforePost(); };
    kbmVANTREL.AfterPost = [this] { kbmVANTRELAfterPost(); };
    kbmVANTREL.AfterInsert = [this] { kbmVANTRELAfterInsert(); };
    kbmVANTREL.BeforeEdit = [this] { kbmVANTRELBeforeEdit(); };
    kbmVANTREL.AfterEdit = [this] { kbmVANTRELAfterEdit(); };
    kbmVANTREL.AfterDelete = [this] { kbmVANTRELAfterDelete(); };
    kbmVANTREL.AfterOpen = [this] { kbmVANTRELAfterOpen(); };
    kbmVANTREL.AfterClose = [this] { kbmVANTRELAfterClose(); };
    DataModuleCreate();
}

TVantrelDM::~TVantrelDM()
{
    // The table's events point back here; silence them before members go.
    kbmVANTREL.BeforePost = kbmVANTREL.AfterPost = kbmVANTREL.AfterInsert = nullptr;
    kbmVANTREL.BeforeEdit = kbmVANTREL.AfterEdit = kbmVANTREL.AfterDelete = nullptr;
    kbmVANTREL.AfterOpen = kbmVANTREL.AfterClose = nullptr;
}

void TVantrelDM::smiVantrelParsedValue(TSMImportFromText&, TWellField*, QByteArrayView& value)
{
    value = trimControls(value);
}

void TVantrelDM::DataModuleCreate()
{
    FIsDirty = false;
    FFileName.clear();
    FImporting = false;
    kbmVANTREL.Open();
}

void TVantrelDM::setDirty(bool dirty)
{
    if (FIsDirty == dirty)
        return;
    FIsDirty = dirty;
    emit dirtyChanged(dirty);
}

void TVantrelDM::kbmVANTRELBeforePost()
{
    // Sheen rule: no trimming, so "ACT " passes; a blank Sheen is not empty.
    const QByteArrayView status = kbmVANTRELStatus.TextView();
    const bool isAct = status.size() == 3 && (status[0] | 0x20) == 'a' && (status[1] | 0x20) == 'c' &&
                       (status[2] | 0x20) == 't';
    if (!FImporting && isAct && kbmVANTRELSheen.TextView().isEmpty()) {
        kbmVANTRELSheen.FocusControl();
        throw EVantrelError(QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
    }
    for (TWellField* f : {&kbmVANTRELDTFProd, &kbmVANTRELDTW, &kbmVANTRELRiser_Ht, &kbmVANTRELTot_Depth}) {
        if (f->IsNull())
            continue;
        try {
            f->SetAsFloat(postedMeasurement(f->AsFloat(), f->def().name));
        } catch (const EVantrelError&) {
            f->FocusControl();
            throw;
        }
    }
}

double TVantrelDM::postedMeasurement(double value, const char* fieldName)
{
    try {
        return roundToTwoDecimals(value);
    } catch (const EVantrelError& e) {
        throw EVantrelError(e.message() + QStringLiteral(" (field '%1')").arg(QString::fromLatin1(fieldName)));
    }
}

void TVantrelDM::kbmVANTRELAfterPost()
{
    setDirty(true);
    // Reuses the buffer: this runs for every record a read stores.
    const QByteArrayView id = kbmVANTRELGlobal_ID.TextView();
    FLastGlobalID.resize(id.size());
    if (!id.isEmpty())
        std::memcpy(FLastGlobalID.data(), id.data(), static_cast<size_t>(id.size()));
}

namespace {
const QString kFillInKey = QStringLiteral("AddGlobal_IDWithLastValue");
} // namespace

void TVantrelDM::kbmVANTRELAfterInsert()
{
    setDirty(true);
    const bool fillIn = m_fillInDuringRead ? *m_fillInDuringRead
                                           : m_settings && m_settings->ReadBool(kFillInKey, false);
    if (fillIn)
        kbmVANTRELGlobal_ID.SetAsString(FLastGlobalID);
}

// Reads the fill-in setting once for a whole read, before the read touches
// the table: a value the store cannot read fails the open with the store's
// message while the table still holds the old document, instead of failing
// every record and leaving an empty document that a save would write out.
// Nested scopes (open, then load) share the outermost one's value.
class TVantrelDM::ReadSettingsScope {
public:
    explicit ReadSettingsScope(TVantrelDM& dm) : m_dm(dm)
    {
        if (m_dm.m_fillInDuringRead)
            return;
        m_dm.m_fillInDuringRead = m_dm.m_settings && m_dm.m_settings->ReadBool(kFillInKey, false);
        m_owner = true;
    }
    ~ReadSettingsScope()
    {
        if (m_owner)
            m_dm.m_fillInDuringRead.reset();
    }
    ReadSettingsScope(const ReadSettingsScope&) = delete;
    ReadSettingsScope& operator=(const ReadSettingsScope&) = delete;

private:
    TVantrelDM& m_dm;
    bool m_owner = false;
};

void TVantrelDM::checkSettingsForRead()
{
    if (m_settings)
        m_settings->ReadBool(kFillInKey, false);
}

void TVantrelDM::kbmVANTRELBeforeEdit()
{
    setDirty(true);
}

void TVantrelDM::kbmVANTRELAfterEdit()
{
    setDirty(true);
}

void TVantrelDM::kbmVANTRELAfterDelete()
{
    setDirty(true);
}

void TVantrelDM::kbmVANTRELAfterOpen()
{
    setDirty(false);
}

void TVantrelDM::kbmVANTRELAfterClose()
{
    setDirty(false);
}

// ---------------------------------------------------------------- document operations

namespace {
constexpr int kFixedRecordWidth = 344;

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}
} // namespace

void TVantrelDM::CloseTable()
{
    try {
        kbmVANTREL.Close();
    } catch (const EVantrelError&) {
    }
}

void TVantrelDM::ResetTable()
{
    CloseTable();
    if (!kbmVANTREL.Active()) {
        try {
            kbmVANTREL.Open();
        } catch (const EVantrelError&) {
        }
    }
}

bool TVantrelDM::IsValidDeliverable(const QString& path)
{
    if (!fileExists(path))
        return false;
    ResetTable();
    return TDeliverableArchive::HasEntry(path);
}

QByteArray TVantrelDM::ReadDeliverableText(const QString& path)
{
    if (!fileExists(path))
        return {};
    ResetTable();
    try {
        return TDeliverableArchive::ReadEntry(path);
    } catch (const EVantrelError&) {
        return {};
    }
}

bool TVantrelDM::isFixedWidthText(QByteArrayView text)
{
    if (text.contains('\t'))
        return false;
    if (text.size() % kFixedRecordWidth == 0)
        return true;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        // Lines end at CR LF or LF; a CR without LF after it is a character
        // of its line, also at the very end of the text.
        qsizetype lineEnd = end;
        if (end < text.size() && lineEnd > pos && text[lineEnd - 1] == '\r')
            --lineEnd;
        const QByteArrayView line = text.sliced(pos, lineEnd - pos);
        if (!trimControls(line).isEmpty() && line.size() < kFixedRecordWidth)
            return false;
        pos = end + 1;
    }
    return true;
}

void TVantrelDM::OpenDeliverable(const QString& path)
{
    // The entry is read once; a failing read raises its error here, as the
    // load would have.
    if (!fileExists(path))
        return;
    const ReadSettingsScope settings(*this);
    ResetTable();
    QByteArray raw;
    try {
        std::optional<QByteArray> ahead = m_prefetch ? m_prefetch->take(path) : std::nullopt;
        raw = ahead ? *std::move(ahead) : TDeliverableArchive::ReadEntry(path);
    } catch (const EVantrelError&) {
        FImporting = false; // the table is empty already
        throw;
    }
    OpenDeliverableText(path, raw);
}

void TVantrelDM::OpenDeliverableText(const QString& path, const QByteArray& rawEntry)
{
    // The layout is chosen on the text as the reader will see it; the load
    // empties the table, and so does a refusal.
    const ReadSettingsScope settings(*this);
    const QByteArray text = decodeDeliverableText(rawEntry);
    Layout layout;
    if (text.contains('\t'))
        layout = Layout::Tab;
    else if (isFixedWidthText(text))
        layout = Layout::Fixed;
    else if (text.contains(','))
        layout = Layout::Comma;
    else {
        ResetTable();
        throw EVantrelError(QStringLiteral("Invalid file: '%1'").arg(path));
    }
    load(path, layout, &text);
}

void TVantrelDM::LoadTabDelimited(const QString& path)
{
    load(path, Layout::Tab, nullptr);
}

void TVantrelDM::LoadCommaDelimited(const QString& path)
{
    load(path, Layout::Comma, nullptr);
}

void TVantrelDM::LoadDelimited(const QString& path, char delimiter)
{
    load(path, delimiter == ',' ? Layout::Comma : Layout::Tab, nullptr);
}

void TVantrelDM::LoadFixedWidth(const QString& path)
{
    load(path, Layout::Fixed, nullptr);
}

void TVantrelDM::load(const QString& path, Layout layout, const QByteArray* decodedText)
{
    if (!decodedText && !fileExists(path))
        return;
    const ReadSettingsScope settings(*this);
    // The read's records are the document, not changes to it.
    struct Unrecorded {
        TUndoHistory& history;
        ~Unrecorded() { history.setRecording(true); }
    } const unrecorded{undoHistory};
    undoHistory.setRecording(false);
    FImporting = true;
    ResetTable();
    m_leftOut.clear();
    m_cut.clear();
    m_leftOutCount = m_cutCount = 0;
    try {
        const QByteArray text = decodedText ? *decodedText : decodeDeliverableText(TDeliverableArchive::ReadEntry(path));
        TSMImportFromText& reader = layout == Layout::Fixed ? smiVantrel : smiDelimintedVantrel;
        if (layout != Layout::Fixed)
            reader.setFieldDelimiter(layout == Layout::Comma ? TSMImportFromText::fdComma : TSMImportFromText::fdTab);
        reader.ReadFromDecodedText(text);
        m_leftOut = reader.leftOut();
        m_cut = reader.cutValues();
        m_leftOutCount = reader.leftOutCount();
        m_cutCount = reader.cutValueCount();
    } catch (...) {
        FImporting = false;
        throw;
    }
    FFileName = path;
    setDirty(false);
    FImporting = false;
}

void TVantrelDM::RecoverDeliverable(const QString& copyPath, const QString& originalPath)
{
    OpenDeliverable(copyPath);
    FFileName = originalPath;
    // No place in its history is the file on disk.
    undoHistory.clear(false);
    setDirty(true);
}

void TVantrelDM::SaveDeliverable(const QString& path)
{
    SaveDelimited(path, '\t');
}

void TVantrelDM::SaveDelimited(const QString& path, char separator)
{
    smeDelimitedVantrel.Separator = separator;
    smeDelimitedVantrel.RecordSeparator = "\r\n";
    // A file that is not an archive ends the save before the table is walked.
    if (fileExists(path))
        TDeliverableArchive::CheckArchive(path);
    QByteArray text = smeDelimitedVantrel.WriteToText();
    TDeliverableArchive::WriteEntry(path, text);
    FFileName = path;
    undoHistory.setClean();
    setDirty(false);
}

int TVantrelDM::Undo()
{
    kbmVANTREL.CheckBrowseMode();
    const int row = undoHistory.undo();
    setDirty(!undoHistory.isClean());
    return row;
}

int TVantrelDM::Redo()
{
    kbmVANTREL.CheckBrowseMode();
    const int row = undoHistory.redo();
    setDirty(!undoHistory.isClean());
    return row;
}

void TVantrelDM::GetGlobalIDList(QStringList& list)
{
    fillDistinctList(fiGlobal_ID, list);
}

void TVantrelDM::GetFieldPtNameList(QStringList& list)
{
    fillDistinctList(fiField_Pt_Name, list);
}

void TVantrelDM::fillDistinctList(int field, QStringList& list)
{
    list.clear();
    list = distinctInCollationOrder(fieldTexts({field}).front());
}

std::vector<TColumnTexts> TVantrelDM::fieldTexts(const std::vector<int>& fields)
{
    // The grid does not follow the walk, which ends where it began.
    const TDisabledControls controls(kbmVANTREL);
    struct Return {
        TWellTable& table;
        TBookmark bookmark;
        ~Return()
        {
            try {
                if (bookmark.isValid())
                    table.GotoBookmark(bookmark);
            } catch (const EVantrelError&) {
            }
        }
    } const back{kbmVANTREL, kbmVANTREL.GetBookmark()};

    // First posts a pending record; the rows are then read in table order
    // as Next would visit them, without moving the cursor a million times,
    // and every field in one pass.
    kbmVANTREL.First();
    const int count = kbmVANTREL.RecordCount();
    std::vector<TColumnTexts> texts(fields.size());
    for (size_t f = 0; f < fields.size(); ++f) // room for the longest values: pages never written cost nothing
        texts[f].reserve(count, qsizetype(count) * std::max(kWellFields[static_cast<size_t>(fields[f])].size, 1));
    for (int row = 0; row < count; ++row) {
        for (size_t f = 0; f < fields.size(); ++f)
            texts[f].append(kbmVANTREL.fieldAt(row, fields[f]).text);
    }
    return texts;
}

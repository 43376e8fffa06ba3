#pragma once
// The data module: owns the open document (the well record table and its
// state) and the document operations on it.

#include "deliverable/TextReader.h"
#include "deliverable/TextWriter.h"
#include "records/DistinctValues.h"
#include "records/RegionalSettings.h"
#include "records/SettingsReader.h"
#include "records/UndoHistory.h"
#include "records/WellTable.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TEntryPrefetch;

class TVantrelDM : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsDirty READ IsDirty NOTIFY dirtyChanged)
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
public:
    explicit TVantrelDM(const RegionalSettings& regional, QObject* parent = nullptr);
    ~TVantrelDM() override;

    TWellTable kbmVANTREL;
    TWellField& kbmVANTRELGlobal_ID;
    TWellField& kbmVANTRELField_Pt_Name;
    TWellField& kbmVANTRELStatus;
    TWellField& kbmVANTRELGW_Meas_Date;
    TWellField& kbmVANTRELDTFProd;
    TWellField& kbmVANTRELDTW;
    TWellField& kbmVANTRELRiser_Ht;
    TWellField& kbmVANTRELTot_Depth;
    TWellField& kbmVANTRELGW_Meas_Desc;
    TWellField& kbmVANTRELSheen;

    bool IsDirty() const { return FIsDirty; }
    const QString& FileName() const { return FFileName; }
    void setFileName(const QString& fileName) { FFileName = fileName; }

    // Document operations.
    bool IsValidDeliverable(const QString& path);
    QByteArray ReadDeliverableText(const QString& path);
    void OpenDeliverable(const QString& path);
    // An entry read ahead that OpenDeliverable takes instead of reading its
    // file again when the paths match; null for none. Not owned.
    void setEntryPrefetch(TEntryPrefetch* prefetch) { m_prefetch = prefetch; }
    // The layout choice and load of an open, on the entry's bytes already read.
    void OpenDeliverableText(const QString& path, const QByteArray& rawEntry);
    void LoadTabDelimited(const QString& path);
    void LoadCommaDelimited(const QString& path);
    void LoadDelimited(const QString& path, char delimiter);
    void LoadFixedWidth(const QString& path);
    void SaveDeliverable(const QString& path);
    // A recovery copy's records as an unsaved document whose file is
    // originalPath (empty for one never saved). Raises as OpenDeliverable.
    void RecoverDeliverable(const QString& copyPath, const QString& originalPath);
    void SaveDelimited(const QString& path, char separator);
    void ResetTable();
    void CloseTable();
    void GetGlobalIDList(QStringList& list);
    void GetFieldPtNameList(QStringList& list);
    // Each field's texts of every record, in table order (null as the empty
    // text), walked as the lists above walk them; for making such a list
    // elsewhere with distinctInCollationOrder.
    std::vector<TColumnTexts> fieldTexts(const std::vector<int>& fields);

    // What the last read left out or cut, for whoever wants to show it: the
    // details of the first TSMImportFromText::kKeptDetails of each, and the
    // exact counts.
    const std::vector<LeftOutRecord>& leftOutRecords() const { return m_leftOut; }
    const std::vector<CutValue>& cutValues() const { return m_cut; }
    qsizetype leftOutCount() const { return m_leftOutCount; }
    qsizetype cutValueCount() const { return m_cutCount; }

    // A text without tabs is fixed-width when its length is a whole number
    // of records, or every non-blank line is at least one record wide.
    static bool isFixedWidthText(QByteArrayView text);

    // Not owned; until one is set, every setting reads as its default.
    void setSettingsReader(ISettingsReader* reader) { m_settings = reader; }
    // Raises the store's error when a setting that a read needs cannot be
    // read; changes nothing. Lets a caller that empties the table before the
    // read (the open's deliverable test) fail first.
    void checkSettingsForRead();

    QByteArray FLastGlobalID;
    bool FImporting = false;

    TSMImportFromText smiVantrel;           // fixed-width
    TSMImportFromText smiDelimintedVantrel; // tab or comma, set before each read
    TSMExportToText smeDelimitedVantrel;

    // Every change stored in the table since the last open or New, for
    // Undo and Redo; a save marks its place as clean.
    TUndoHistory undoHistory{kbmVANTREL};
    // Post a changed pending record (a refusal raises and nothing is
    // undone) or drop an unchanged one, then take back the last step or do
    // the next again; IsDirty follows whether that is where the document was
    // opened or saved. The row the step touched, -1 for none.
    int Undo();
    int Redo();
    // After work that stored nothing in the end (a paste whose every record
    // was refused): the document is as dirty as it was before it, though
    // the records it began and cancelled marked it.
    void restoreDirtyAfterNoChange(bool wasDirty) { setDirty(wasDirty); }

    // Both readers hand every value here: trimmed of characters 00..20.
    void smiVantrelParsedValue(TSMImportFromText& sender, TWellField* field, QByteArrayView& value);

signals:
    void dirtyChanged(bool dirty);

private:
    TEntryPrefetch* m_prefetch = nullptr;
    void DataModuleCreate();
    void kbmVANTRELBeforePost();
    // A measurement as a posted record keeps it, rounded to two decimals.
    static double postedMeasurement(double value, const char* fieldName);
    void kbmVANTRELAfterPost();
    void kbmVANTRELAfterInsert();
    void kbmVANTRELBeforeEdit();
    void kbmVANTRELAfterEdit();
    void kbmVANTRELAfterDelete();
    void kbmVANTRELAfterOpen();
    void kbmVANTRELAfterClose();
    void setDirty(bool dirty);
    enum class Layout { Tab, Comma, Fixed };
    // The load with the entry's text already read (null: read it here).
    void load(const QString& path, Layout layout, const QByteArray* decodedText);
    void fillDistinctList(int field, QStringList& list);
    class ReadSettingsScope;

    // During a read: AddGlobal_IDWithLastValue as read once before the table
    // was emptied, for every record the read appends.
    std::optional<bool> m_fillInDuringRead;

    std::vector<LeftOutRecord> m_leftOut;
    std::vector<CutValue> m_cut;
    qsizetype m_leftOutCount = 0;
    qsizetype m_cutCount = 0;

    bool FIsDirty = false;
    QString FFileName;
    ISettingsReader* m_settings = nullptr;
};

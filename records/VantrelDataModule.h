#pragma once
// The data module: owns the open document (the well record table and its
// state) and the document operations on it.

#include "deliverable/TextReader.h"
#include "deliverable/TextWriter.h"
#include "records/RegionalSettings.h"
#include "records/SettingsReader.h"
#include "records/WellTable.h"

#include <QByteArray>
#include <QObject>
#include <QString>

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

    // Not owned; until one is set, every setting reads as its default.
    void setSettingsReader(ISettingsReader* reader) { m_settings = reader; }

    QByteArray FLastGlobalID;
    bool FImporting = false;

    TSMImportFromText smiVantrel;           // fixed-width
    TSMImportFromText smiDelimintedVantrel; // tab or comma, set before each read
    TSMExportToText smeDelimitedVantrel;

    // Both readers hand every value here: trimmed of characters 00..20.
    void smiVantrelParsedValue(TSMImportFromText& sender, TWellField* field, QByteArrayView& value);

signals:
    void dirtyChanged(bool dirty);

private:
    void DataModuleCreate();
    void kbmVANTRELBeforePost();
    void kbmVANTRELAfterPost();
    void kbmVANTRELAfterInsert();
    void kbmVANTRELBeforeEdit();
    void kbmVANTRELAfterEdit();
    void kbmVANTRELAfterDelete();
    void kbmVANTRELAfterOpen();
    void kbmVANTRELAfterClose();
    void setDirty(bool dirty);

    bool FIsDirty = false;
    QString FFileName;
    ISettingsReader* m_settings = nullptr;
};

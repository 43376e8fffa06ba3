#include "records/VantrelDataModule.h"

#include "records/Rounding.h"
#include "records/VantrelError.h"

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
    if (!FImporting && kbmVANTRELStatus.AsString().toUpper() == "ACT" && kbmVANTRELSheen.AsString().isEmpty())
        throw EVantrelError(QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
    for (TWellField* f : {&kbmVANTRELDTFProd, &kbmVANTRELDTW, &kbmVANTRELRiser_Ht, &kbmVANTRELTot_Depth}) {
        if (f->IsNull())
            continue;
        try {
            f->SetAsFloat(roundToTwoDecimals(f->AsFloat()));
        } catch (const EVantrelError& e) {
            throw EVantrelError(e.message() + QStringLiteral(" (field '%1')").arg(QString::fromLatin1(f->FieldName())));
        }
    }
}

void TVantrelDM::kbmVANTRELAfterPost()
{
    setDirty(true);
    FLastGlobalID = kbmVANTRELGlobal_ID.AsString();
}

void TVantrelDM::kbmVANTRELAfterInsert()
{
    setDirty(true);
    if (m_settings && m_settings->ReadBool(QStringLiteral("AddGlobal_IDWithLastValue"), false))
        kbmVANTRELGlobal_ID.SetAsString(FLastGlobalID);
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

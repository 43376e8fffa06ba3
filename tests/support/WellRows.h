#pragma once
// Appending a well record to a table from the texts a user would type.

#include "records/WellTable.h"

struct WellRow {
    const char* id;
    const char* name;
    const char* status;
    const char* date; // in the table's short date form
    const char* dtw = "";
    const char* desc = nullptr; // null: no description at all
    const char* sheen = "N";
};

inline void appendWell(TWellTable& table, const WellRow& r)
{
    table.Append();
    table.Field(fiGlobal_ID).SetAsString(r.id);
    table.Field(fiField_Pt_Name).SetAsString(r.name);
    table.Field(fiStatus).SetAsString(r.status);
    table.Field(fiGW_Meas_Date).SetAsString(r.date);
    table.Field(fiDTW).SetAsString(r.dtw);
    if (r.desc)
        table.Field(fiGW_Meas_Desc).SetAsString(r.desc);
    table.Field(fiSheen).SetAsString(r.sheen);
    table.Post();
}

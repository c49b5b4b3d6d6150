#pragma once
// Ruk_CTResource: the record set of table "Resources" and of the stored
// queries "DsResources" ("Configuration"), "Select a Resource" ("Resources")
// and "Get resources for target" ("Target"). It keeps its main records in a
// delete run with the keep-main-record argument set.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Columns.h"
#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTResource : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResource)
    explicit Ruk_CTResource(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    // Appends a copy of the record ("[LastModifDate]" NULL read as 0).
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Deletes what hangs below the resource (POUs, links, groups, variables,
    // parameter instances, type codes, device instances); when the resource
    // row itself goes, also its properties, its network row and the binding
    // error rows that name it, and its variables make no implicit I/O
    // variables.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the resource with the key of `row`; "[LastModifDate]" becomes
    // the current time whatever `row` holds. 0 when no resource has the key.
    int PutResource(dao::Database* db, Ruk_CTResource& row);
    // Adds `row` with the current time as "[LastModifDate]"; the generated
    // key is written back into `row`.
    int AddResource(dao::Database* db, Ruk_CTResource& row);
    // Stores `time` (seconds since 1 January 1970) as "[LastModifDate]" of
    // resource `key`; 0 when none has it.
    int UpdateResourceModifDate(dao::Database* db, int32_t key, int32_t time);
    // Sets "[VSCStatus]" of resource `key`; 0 when none has it.
    int UpdateVSCStatus(dao::Database* db, int32_t key, std::string status);

#define RUK_CTRESOURCE_COLUMNS(COLUMN)                                                  \
    /* Columns, in binding order. */                                                    \
    COLUMN(Long, m_RefResource, "[RefResource]")                                        \
    COLUMN(Long, m_RefConfiguration, "[RefConfiguration]")                              \
    COLUMN(Text, m_Name, "[Name]")                                                      \
    COLUMN(Text, m_Address, "[Address]")                                                \
    COLUMN(Long, m_ResourceNb, "[ResourceNb]")                                          \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                                  \
    COLUMN(Text, m_Comment, "[Comment]")                                                \
    COLUMN(Long, m_LastModifDate, "[LastModifDate]") /* seconds since 1 January 1970 */ \
    COLUMN(Long, m_NumVersionCompil, "[NumVersionCompil]")                              \
    COLUMN(Bool, m_GenerateDebugInfo, "[GenerateDebugInfo]")                            \
    COLUMN(Text, m_Password, "[Password]") /* stored form */                            \
    COLUMN(Bool, m_ReadOnly, "[ReadOnly]")                                              \
    COLUMN(Bool, m_UseProjectPassword, "[UseProjectPassword]")                          \
    COLUMN(Text, m_UserName, "[UserName]")                                              \
    COLUMN(Text, m_VSCStatus, "[VSCStatus]", "N")
    RUK_COLUMNS(RUK_CTRESOURCE_COLUMNS, 1)
};

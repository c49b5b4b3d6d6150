#pragma once
// Ruk_CTResource: the record set of table "Resources" and of the stored
// queries "DsResources" ("Configuration"), "Select a Resource" ("Resources")
// and "Get resources for target" ("Target"). It keeps its main records in a
// delete run with the keep-main-record argument set.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTResource : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResource)
    explicit Ruk_CTResource(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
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

    // Columns, in binding order.
    int32_t m_RefResource = 0;
    int32_t m_RefConfiguration = 0;
    std::string m_Name;
    std::string m_Address;
    int32_t m_ResourceNb = 0;
    std::string m_SingleTextLine;
    std::string m_Comment;
    int32_t m_LastModifDate = 0;  // seconds since 1 January 1970
    int32_t m_NumVersionCompil = 0;
    int32_t m_GenerateDebugInfo = 0;
    std::string m_Password;  // stored form
    int32_t m_ReadOnly = 0;
    int32_t m_UseProjectPassword = 0;
    std::string m_UserName;
    std::string m_VSCStatus = "N";
};

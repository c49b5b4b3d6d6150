#pragma once
// Ruk_CTConfiguration: the record set of table "Configurations" and of the
// stored queries "DsConfigurations" ("Project"), "Select a configuration"
// ("Configuration") and "Get configurations for target" ("Target"). It keeps
// its main records in a delete run with the keep-main-record argument set.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTConfiguration : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTConfiguration)
    explicit Ruk_CTConfiguration(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record to the result list.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Deletes the configuration's resources, networks and connections.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the configuration with the key of `row`; 0 when none has it.
    int PutConfiguration(dao::Database* db, Ruk_CTConfiguration& row);
    // Adds `row` (its key is generated and written back into it).
    int AddConfiguration(dao::Database* db, Ruk_CTConfiguration& row);
    // Sets "[VSCStatus]" of configuration `key`; 0 when none has it.
    int UpdateVSCStatus(dao::Database* db, int32_t key, std::string status);

    // Columns, in binding order.
    int32_t m_RefConfiguration = 0;
    int32_t m_RefProject = 0;
    std::string m_Name;
    std::string m_SingleTextLine;
    std::string m_Comment;
    int32_t m_RefTarget = 0;
    std::string m_Password;  // stored form
    std::string m_VSCStatus = "N";
    int32_t m_IsEnhanced = 0;
    int32_t m_IsVelmora3 = 0;
    int32_t m_UseBitmap = 0;
    int32_t m_SupportIEC61850 = 0;
};

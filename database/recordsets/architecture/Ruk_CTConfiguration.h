#pragma once
// Ruk_CTConfiguration: the record set of table "Configurations" and of the
// stored queries "DsConfigurations" ("Project"), "Select a configuration"
// ("Configuration") and "Get configurations for target" ("Target"). It keeps
// its main records in a delete run with the keep-main-record argument set.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Columns.h"
#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTConfiguration : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTConfiguration)
    explicit Ruk_CTConfiguration(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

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

#define RUK_CTCONFIGURATION_COLUMNS(COLUMN)                  \
    /* Columns, in binding order. */                         \
    COLUMN(Long, m_RefConfiguration, "[RefConfiguration]")   \
    COLUMN(Long, m_RefProject, "[RefProject]")               \
    COLUMN(Text, m_Name, "[Name]")                           \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")       \
    COLUMN(Text, m_Comment, "[Comment]")                     \
    COLUMN(Long, m_RefTarget, "[RefTarget]")                 \
    COLUMN(Text, m_Password, "[Password]") /* stored form */ \
    COLUMN(Text, m_VSCStatus, "[VSCStatus]", "N")            \
    COLUMN(Bool, m_IsEnhanced, "[IsEnhanced]")               \
    COLUMN(Bool, m_IsVelmora3, "[IsVelmora3]")               \
    COLUMN(Bool, m_UseBitmap, "[UseBitmap]")                 \
    COLUMN(Bool, m_SupportIEC61850, "[SupportIEC61850]")
    RUK_COLUMNS(RUK_CTCONFIGURATION_COLUMNS, 1)
};

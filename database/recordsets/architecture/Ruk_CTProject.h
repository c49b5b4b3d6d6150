#pragma once
// Ruk_CTProject: the record set of table "Project", the single row that
// describes a project database (or a library database). Besides its columns
// it carries the installation default for legacy bindings, read from the
// installation ini at construction: when the default is present, every row
// exchanged through the record set carries it in "[LegacyBindings]".
//
// Ruk_CTProjectDBVersion: a plain record set over "[Project]" that reads only
// the database version and status, to look at a project or library file
// without connecting to it.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTProject : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTProject)
    explicit Ruk_CTProject(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);
    // Copies all columns (not the database, the server or the installation
    // default of this object).
    Ruk_CTProject& operator=(const Ruk_CTProject& other);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record ("[Status]" NULL read as 0).
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Updates the first row of "Project" from `row` (every column but the key
    // and "[DBVersion]"). 0 when the table is empty or on a database error.
    int PutInfoProject(dao::Database* db, Ruk_CTProject& row);
    // Inserts a project row (every column but the key and "[DBVersion]");
    // the generated key goes into `row`.
    int AddProject(dao::Database* db, Ruk_CTProject& row);
    // Sets "[VSCStatus]" of the project `key`; 0 when no row has that key.
    int UpdateVSCStatus(dao::Database* db, int32_t key, std::string status);

    // Whether the installation ini gives a default for legacy bindings, and
    // its value.
    int32_t HasLegacyBindingsDefault() const { return m_bLegacyDefaultPresent; }
    int32_t GetLegacyBindingsDefault() const { return m_bLegacyDefaultValue; }

#define RUK_CTPROJECT_COLUMNS(COLUMN)                                             \
    /* Columns, in binding order. */                                              \
    COLUMN(Long, m_RefProject, "[RefProject]")                                    \
    COLUMN(Text, m_Name, "[Name]")                                                \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                            \
    COLUMN(Text, m_Comment, "[Comment]")                                          \
    COLUMN(Long, m_VersionNb, "[VersionNb]")                                      \
    COLUMN(Long, m_Status, "[Status]")                                            \
    COLUMN(Text, m_DBVersion, "[DBVersion]")                                      \
    COLUMN(Text, m_Password, "[Password]") /* stored form, copied as it stands */ \
    COLUMN(Bool, m_ReadOnly, "[ReadOnly]")                                        \
    COLUMN(Bool, m_LegacyBindings, "[LegacyBindings]")                            \
    COLUMN(Text, m_VSCStatus, "[VSCStatus]", "N")                                 \
    COLUMN(Text, m_VSCPath, "[VSCPath]")                                          \
    COLUMN(Text, m_VSCName, "[VSCName]")                                          \
    COLUMN(Text, m_VelscopeProjectName, "[VelscopeProjectName]")
    RUK_COLUMN_MEMBERS(RUK_CTPROJECT_COLUMNS)

private:
    // Reads "LegacyBindingsDefault" of section "Settings" of the installation
    // ini into the two members below.
    void _GetLegacyValueFromIniFile();
    void AssignColumnsForWrite(dao::Recordset& rs, const Ruk_CTProject& row);

    int32_t m_bLegacyDefaultPresent = 0;
    int32_t m_bLegacyDefaultValue = 0;
};

class Ruk_CTProjectDBVersion : public dao::Recordset {
public:
    explicit Ruk_CTProjectDBVersion(dao::Database* db = nullptr);

    // "[Project]".
    static std::string GetDefaultSQL() { return "[Project]"; }
    void DoFieldExchange(Ruk_CFieldExchange& fx);
    // Opens the default source and reads its first record, when there is
    // one, into the members. Throws dao::Exception (no database, no table).
    void Open();
    // Reads the current record into the members.
    void ReadMembers();

#define RUK_CTPROJECTDBVERSION_COLUMNS(COLUMN)               \
    COLUMN(Text, m_DBVersion, "[DBVersion]")                 \
    COLUMN(Long, m_Status, "[Status]") /* NULL reads as 0 */
    RUK_COLUMN_MEMBERS(RUK_CTPROJECTDBVERSION_COLUMNS)
};

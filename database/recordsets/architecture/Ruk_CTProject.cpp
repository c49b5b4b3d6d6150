/*
 * Moves rows between table "Project" and memory, and puts the installation's legacy-bindings
 * default over the stored column. The constructor reads that default; DoFieldExchange then applies
 * it to the bound member, and AssignColumnsForWrite applies it to what is stored, so reading and
 * writing agree. WorkOnTheRecord queues copies of the record, while the writers hand
 * ruk_row::WriteRow a table, a mode and a callback that sets the columns. The second, smaller
 * record set opens the table directly and takes just the version and status from its first row.
 */
#include "database/recordsets/architecture/Ruk_CTProject.h"

#include <cstdlib>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "shared/settings/OptFunctions.h"

namespace {
// Longest text read for the legacy-bindings default (terminating zero
// included).
constexpr size_t kLegacyValueBuffer = 100;
}  // namespace

// The default is looked up at each construction, also for the rows that WorkOnTheRecord creates.
// That is why operator= can leave the two default members out.
Ruk_CTProject::Ruk_CTProject(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    _GetLegacyValueFromIniFile();
}

// The columns are listed by hand, so one added to RUK_CTPROJECT_COLUMNS must be added here too, or
// the rows queued by WorkOnTheRecord will lack it.
Ruk_CTProject& Ruk_CTProject::operator=(const Ruk_CTProject& other) {
    if (this == &other) return *this;
    m_RefProject = other.m_RefProject;
    m_Name = other.m_Name;
    m_SingleTextLine = other.m_SingleTextLine;
    m_Comment = other.m_Comment;
    m_VersionNb = other.m_VersionNb;
    m_Status = other.m_Status;
    m_DBVersion = other.m_DBVersion;
    m_Password = other.m_Password;
    m_ReadOnly = other.m_ReadOnly;
    m_LegacyBindings = other.m_LegacyBindings;
    m_VSCStatus = other.m_VSCStatus;
    m_VSCPath = other.m_VSCPath;
    m_VSCName = other.m_VSCName;
    m_VelscopeProjectName = other.m_VelscopeProjectName;
    return *this;
}

void Ruk_CTProject::_GetLegacyValueFromIniFile() {
    // Cleared first, so that both early returns below leave the state "no default", in which the
    // table's own value counts.
    m_bLegacyDefaultPresent = 0;
    m_bLegacyDefaultValue = 0;
    // "TAMBERL.INI" is looked up without regard to case in the binaries folder
    // under the application data.
    std::string ini;
    if (!OPT_FindIniFile(ini)) return;
    std::string text;
    if (!OPT_ReadIniString(ini, OPT_INI_SECTION_SETTINGS, "LegacyBindingsDefault", text, kLegacyValueBuffer))
        return;
    m_bLegacyDefaultPresent = 1;
    // Any non-zero number counts as on: "1" and "-3" give 1, while "0" and text without a leading
    // number give 0. Such text still counts as a present default, so it forces the bindings off.
    m_bLegacyDefaultValue = std::strtol(text.c_str(), nullptr, 10) != 0 ? 1 : 0;
}

void Ruk_CTProject::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    RUK_BIND_COLUMNS(fx, RUK_CTPROJECT_COLUMNS);
    BindParameters(fx, 1);
    // The installation's default, when it gives one, wins over the table.
    if (m_bLegacyDefaultPresent) m_LegacyBindings = m_bLegacyDefaultValue;
}

void Ruk_CTProject::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // Must come before the copy, because the queued row takes its status from this member.
    if (IsFieldNull("[Status]")) m_Status = 0;
    auto row = std::make_unique<Ruk_CTProject>();
    *row = *this;
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CTProject::AssignColumnsForWrite(dao::Recordset& rs, const Ruk_CTProject& row) {
    // "[DBVersion]" stays as the database was made.
    rs.SetFieldValue("[Name]", row.m_Name);
    rs.SetFieldValue("[SingleTextLine]", row.m_SingleTextLine);
    rs.SetFieldValue("[Comment]", row.m_Comment);
    rs.SetFieldValue("[VersionNb]", row.m_VersionNb);
    rs.SetFieldValue("[Status]", row.m_Status);
    rs.SetFieldValue("[Password]", row.m_Password);
    // Reduced to 0 or 1 before it is stored: a member holding 5 is written as 1.
    rs.SetFieldValue("[ReadOnly]", int32_t{row.m_ReadOnly != 0});
    // With a default present, the value in the row is ignored: default 0 and row value 1 store 0.
    // The row itself is not changed.
    const int32_t legacy = m_bLegacyDefaultPresent ? m_bLegacyDefaultValue : row.m_LegacyBindings;
    rs.SetFieldValue("[LegacyBindings]", int32_t{legacy != 0});
    rs.SetFieldValue("[VSCStatus]", row.m_VSCStatus);
    rs.SetFieldValue("[VSCPath]", row.m_VSCPath);
    rs.SetFieldValue("[VSCName]", row.m_VSCName);
    rs.SetFieldValue("[VelscopeProjectName]", row.m_VelscopeProjectName);
}

int Ruk_CTProject::PutInfoProject(dao::Database* db, Ruk_CTProject& row) {
    // The first row of the table, whatever its key.
    return ruk_row::WriteRow(*this, db,
                             {.table = "Project", .filter = "", .mode = ruk_row::Mode::UpdateOnly},
                             [&](dao::Recordset& rs, bool) { AssignColumnsForWrite(rs, row); })
        .result;
}

int Ruk_CTProject::AddProject(dao::Database* db, Ruk_CTProject& row) {
    const int result =
        ruk_row::WriteRow(*this, db,
                          {.table = "Project", .mode = ruk_row::Mode::AddOnly, .members = this},
                          [&](dao::Recordset& rs, bool) { AssignColumnsForWrite(rs, row); })
            .result;
    // The insert runs with this object as its members, so the generated key arrives in
    // m_RefProject. It is handed on only after success; a failed insert leaves the caller's key
    // alone.
    if (result) row.m_RefProject = m_RefProject;
    return result;
}

// The callback sets one column, so a caller needs no complete row to change the status.
int Ruk_CTProject::UpdateVSCStatus(dao::Database* db, int32_t key, std::string status) {
    return ruk_row::WriteRow(
               *this, db,
               {.table = "Project",
                .filter = ruk_row::KeyFilter("RefProject", key),
                .mode = ruk_row::Mode::UpdateOnly},
               [&](dao::Recordset& rs, bool) { rs.SetFieldValue("[VSCStatus]", status); })
        .result;
}

// --- Ruk_CTProjectDBVersion ------------------------------------------------------

Ruk_CTProjectDBVersion::Ruk_CTProjectDBVersion(dao::Database* db) : dao::Recordset(db) {}

void Ruk_CTProjectDBVersion::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    RUK_BIND_COLUMNS(fx, RUK_CTPROJECTDBVERSION_COLUMNS);
}

void Ruk_CTProjectDBVersion::Open() {
    if (!GetDatabase() || !GetDatabase()->IsOpen())
        throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
    std::string source = GetDefaultSQL();
    // "[Project]" has 9 characters, so this takes 7 from position 1 and yields "Project".
    source = source.substr(1, source.size() - 2);  // the table's name without its brackets
    OpenTable(source);
    // On an empty table the members keep the values they had before, and no exception is thrown
    // for it.
    if (!IsEOF()) ReadMembers();
}

void Ruk_CTProjectDBVersion::ReadMembers() {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Read, this);
    DoFieldExchange(fx);
}

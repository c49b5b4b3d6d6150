// Case-blind comparison of names (texts of the database code page); the parameter row of
// the parameter writer; the name rules of type lists.
#include <cstdint>
#include <set>
#include <string>

#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

namespace ruk_ds {

void ToFbParam(const Ruk_CQParameterOfFFB& row, Ruk_CFbParam& parameter) {
    parameter.m_RefParameter = row.m_RefParameter;
    parameter.m_RefPOUs = row.m_RefPOUs;
    parameter.m_Name = row.m_Name;
    parameter.m_ShortName = row.m_ShortName;
    parameter.m_Order = row.m_Order;
    parameter.m_RefDefType = row.m_RefDefType;
    parameter.m_RefParDirection = row.m_RefParDirection;
    parameter.m_Extend = row.m_Extend;
    parameter.m_NbMaxExtend = row.m_NbMaxExtend;
    parameter.m_SingleTextLine = row.m_SingleTextLine;
    parameter.m_StringSize = row.m_StringSize;
    parameter.m_RefParamInstance = row.m_RefParamInstance;
    parameter.m_InitValue = row.m_InitValue;
    parameter.m_RefLibrary = row.m_RefLibrary;
}

int32_t CheckTypeNames(const Ruk_CObList& types, std::string& name, bool perLibrary) {
    std::set<std::string> seen;
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>()) {
        if (row->m_Name.empty()) return 85;
        if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE && row->m_Name.find('.') != std::string::npos) {
            name = row->m_Name;
            return 106;
        }
        const std::string key = perLibrary ? std::string("[").append(std::to_string(row->m_lLibraryReference)) + ":" +
                                                 NameToUpper(row->m_Name) + "]"
                                           : NameToUpper(row->m_Name);
        if (!seen.insert(key).second) {
            name = row->m_Name;
            return 86;
        }
    }
    return 0;
}

namespace {

// The capital of a letter of the code page, as a byte of the same page:
// the Latin-1 letters à..þ (÷ aside) and the page's own š œ ž ÿ. Every
// other byte is its own capital (ß and µ have none in the page).
unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
        case 0x9A: return 0x8A;  // š Š
        case 0x9C: return 0x8C;  // œ Œ
        case 0x9E: return 0x8E;  // ž Ž
        case 0xFF: return 0x9F;  // ÿ Ÿ
        default: return c;
    }
}

}  // namespace

std::string NameToUpper(const std::string& name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    return out;
}

// One byte is one letter: the upper-case text is the key.
std::string NameKeyNoCase(const std::string& name) { return NameToUpper(name); }

bool NamesEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperByte(static_cast<unsigned char>(a[i])) != UpperByte(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

namespace {

// One integer read by a statement of the probe, which is reset at once so
// that it holds no lock.
bool ReadInteger(sqlite3_stmt* statement, int64_t& value) {
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    if (read) value = sqlite3_column_int64(statement, 0);
    return sqlite3_reset(statement) == SQLITE_OK && read;
}

}  // namespace

void DatabaseProbe::Finalize() {
    sqlite3_finalize(dataVersion_);
    sqlite3_finalize(schemaVersion_);
    dataVersion_ = schemaVersion_ = nullptr;
}

DatabaseProbe::State DatabaseProbe::Now(dao::Database& db) {
    sqlite3* connection = db.Handle();
    if (!dataVersion_ || sqlite3_db_handle(dataVersion_) != connection) {
        Finalize();
        if (sqlite3_prepare_v2(connection, "PRAGMA data_version", -1, &dataVersion_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(connection, "PRAGMA schema_version", -1, &schemaVersion_, nullptr) != SQLITE_OK) {
            Finalize();
            throw dao::Exception(dao::Exception::kNotOpen, "The state of the database cannot be read.");
        }
    }
    State state;
    state.connection = connection;
    state.changes = sqlite3_total_changes64(connection);
    if (!ReadInteger(dataVersion_, state.dataVersion) || !ReadInteger(schemaVersion_, state.schemaVersion))
        throw dao::Exception(dao::Exception::kNotOpen, "The state of the database cannot be read.");
    return state;
}

bool DatabaseProbe::MayKeep(dao::Database& db) {
    // A run of reads writes nothing: no rollback can take back what it reads.
    return sqlite3_get_autocommit(db.Handle()) != 0 || (db.InReadRun() && db.TransactionDepth() == 0);
}

}  // namespace ruk_ds

#pragma once
// What one read or delete of a record set needs: the database, the source
// (stored query or table), up to three named parameters, the caller's lists
// and the kind of source.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"

namespace dao {
class Database;
}

// Source kinds.
inline constexpr uint8_t RUK_SOURCE_TABLE = 0;
inline constexpr uint8_t RUK_SOURCE_QUERY = 1;          // a stored query
inline constexpr uint8_t RUK_SOURCE_LIBRARY_TABLE = 2;  // an attached library table (read as a table)

class Ruk_CQueryParameter : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQueryParameter)
    Ruk_CQueryParameter() = default;

    // How many of the three parameter names are not empty (0 to 3). The
    // text value and its flag do not count.
    int GetParameterNb() const;

    // Members, in order. The database and both lists belong to the caller.
    dao::Database* m_pDatabase = nullptr;
    std::string m_strSource;      // stored query or table ("%08lx_%s" for a library table)
    std::string m_strParamName1;  // "" when the source has no parameter
    int32_t m_lParamValue1 = 0;
    std::string m_strParamText1;  // the first parameter when it is a text
    int32_t m_bParamIsText1 = 0;  // 1: bind m_strParamText1 instead of m_lParamValue1
    std::string m_strParamName2;
    int32_t m_lParamValue2 = 0;
    std::string m_strParamName3;
    int32_t m_lParamValue3 = 0;
    Ruk_CObList* m_pResultList = nullptr;  // rows of a plain read, or the columns of a grid read
    Ruk_CObList* m_pRowList = nullptr;     // rows of a grid read (Ruk_CRowInfo); null for plain reads
    uint8_t m_cSourceKind = RUK_SOURCE_TABLE;  // RUK_SOURCE_QUERY: stored query; other: table
};

// The query parameter of a two-column look-up table read (reference and name
// pairs): adds the names of the two columns.
class Ruk_CLookUpParameter : public Ruk_CQueryParameter {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CLookUpParameter)
    Ruk_CLookUpParameter() = default;

    std::string m_strReferenceColumn;  // for example "RefDefType"
    std::string m_strNameColumn;       // for example "Name"
};

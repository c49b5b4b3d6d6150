// The class operations of the data server interface.
#include "database/recordsets/base/Ruk_IDataServerServices.h"

#include <array>

int Ruk_IDataServerServices::GetElementaryReferenceFromName(const std::string& name, int32_t& reference) {
    static const std::array<const char*, 18> kNames = {"BOOL",  "SINT", "DINT",  "REAL",  "TIME",  "STRING",
                                                       "INT",   "LINT", "USINT", "UINT",  "UDINT", "ULINT",
                                                       "DATE",  "LREAL", "BYTE", "WORD",  "DWORD", "LWORD"};
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            reference = static_cast<int32_t>(i + 1);
            return 1;
        }
    }
    reference = 0;
    return 0;
}

namespace {

// A name inside [ ]: a ']' is doubled so the name cannot end the bracket.
std::string Bracketed(const std::string& name) {
    std::string out = "[";
    for (char c : name) {
        if (c == ']') out += ']';
        out += c;
    }
    out += ']';
    return out;
}

}  // namespace

std::string Ruk_IDataServerServices::DsGetUpdateOrderRequest(std::string& out, const std::string& table,
                                                             const std::string& keyColumn, int32_t key,
                                                             const std::string& orderColumn, int32_t order) {
    // SQLite takes no table name before a column of the SET list; the
    // condition keeps it.
    const std::string t = Bracketed(table);
    out = "UPDATE " + t + " SET " + Bracketed(orderColumn) + "=" + std::to_string(order) + " WHERE (" + t + "." +
          Bracketed(keyColumn) + "=" + std::to_string(key) + ");";
    return out;
}

#pragma once
// Helpers shared by the server's network, parameter, type, variable and
// name operations (Ruk_DsNetworks*.cpp, Ruk_DsTypes*.cpp). Not part of the
// library's interface.
#include <cstdint>
#include <string>
#include <type_traits>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"

namespace ruk_ds {

// A record set of class T on the server's database, with the server.
template <class T>
T MakeRecordset(Ruk_CDataServer& ds) {
    if constexpr (std::is_constructible_v<T, dao::Database*, Ruk_IDataServerServices*>)
        return T(ds.GetDatabase(), &ds);
    else
        return T(ds.GetDatabase());
}

// Reads a whole table or a stored query without parameter into `list`
// (rows of class T). 0 when no database is open or the read fails (the
// record set has shown why).
template <class T>
int Read(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& source, uint8_t kind) {
    if (!ds._IsOpen()) return 0;
    T rs = MakeRecordset<T>(ds);
    return rs.GetInfoFromSource(&list, source, kind);
}

// Reads a stored query with one long parameter.
template <class T>
int ReadQuery(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& query,
              const std::string& parameter, int32_t value) {
    if (!ds._IsOpen()) return 0;
    T rs = MakeRecordset<T>(ds);
    return rs.GetInfoFromSource(&list, value, parameter, query, RUK_SOURCE_QUERY);
}

// Reads a stored query with two long parameters.
template <class T>
int ReadQuery2(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& query,
               const std::string& parameter1, int32_t value1, const std::string& parameter2,
               int32_t value2) {
    if (!ds._IsOpen()) return 0;
    T rs = MakeRecordset<T>(ds);
    return rs.GetInfoFromSource(&list, value1, parameter1, value2, parameter2, query,
                                RUK_SOURCE_QUERY);
}

// The name of a server operation as its messages show it.
inline std::string Qualified(const char* operation) {
    return std::string("Ruk_CDataServer::") + operation;
}

// Names compared without regard to case: ASCII, and the letters of the
// Latin-1, Latin Extended-A, Greek and Cyrillic blocks written in UTF-8.
// Bytes that are not valid UTF-8 compare as they are.
bool NamesEqualNoCase(const std::string& a, const std::string& b);
// The name in upper case (same letters as NamesEqualNoCase).
std::string NameToUpper(const std::string& name);

// Deletes the records of `query` selected by one long parameter through a
// record set of class T (its cascade included); the record-set layer's
// result.
template <class T>
int DeleteThrough(Ruk_CDataServer& ds, int32_t value, const char* parameter, const char* query,
                  int keepMainRecord) {
    T rs = MakeRecordset<T>(ds);
    return rs.DeleteInfoFromSource(value, parameter, query, RUK_SOURCE_QUERY, keepMainRecord);
}

}  // namespace ruk_ds

#pragma once
// Small helpers of the compiler database interface over lists of rows.
#include "database/recordsets/base/Ruk_Object.h"

#include <memory>
#include <typeinfo>

namespace ddi_rows {

// The language of an SFC POU ([RefLanguage]).
inline constexpr int32_t kLanguageSfc = 1;

// Takes the first row of the list out when it is a T; null otherwise.
template <class T>
std::unique_ptr<T> TakeFirst(Ruk_CObList& rows) {
    if (!rows.GetAt<T>(0)) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(rows.RemoveAt(0).release()));
}

// The row as a T, null when it is not one. A row of the class T itself is
// told by its type alone, which costs less than the search of dynamic_cast;
// a row of any other class (one derived from T too) as dynamic_cast tells.
template <class T>
const T* RowAs(const Ruk_CObject* row) {
    if (row && typeid(*row) == typeid(T)) return static_cast<const T*>(row);
    return dynamic_cast<const T*>(row);
}

// The first row of the list that is a T and for which `match` holds.
template <class T, class F>
const T* FindRow(const Ruk_CObList& rows, F&& match) {
    for (const auto& item : rows)
        if (const auto* row = dynamic_cast<const T*>(item.get()))
            if (match(*row)) return row;
    return nullptr;
}

// The list kept at a reference, null when that reference was never loaded.
template <class Map>
const Ruk_CObList* Slot(const Map& map, int32_t reference) {
    auto it = map.find(reference);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace ddi_rows

#pragma once
// Helpers the parts of the dictionary data library share.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "platform/text/Text.h"

namespace kejdata {

inline Ruk_CRowInfo* AsRow(const std::unique_ptr<Ruk_CObject>& item) {
    return dynamic_cast<Ruk_CRowInfo*>(item.get());
}
inline bool IsDeleted(const Ruk_CRowInfo& row) { return row.m_cEditState == RUK_ROW_DELETE; }
// The cell of column n (from 1); null outside the row.
inline Ruk_CFieldValue* Cell(const Ruk_CRowInfo& row, int column) {
    return column >= 1 && static_cast<size_t>(column) <= row.m_Cells.size() ? row.m_Cells[column - 1].get()
                                                                          : nullptr;
}
inline std::string CellText(const Ruk_CRowInfo& row, int column) {
    const Ruk_CFieldValue* cell = Cell(row, column);
    return cell ? cell->m_strValue : std::string();
}
inline bool SameText(const std::string& a, const std::string& b) { return plat::text::EqualsNoCase(a, b); }
// The row becomes modified unless it is new.
inline void MarkModified(Ruk_CRowInfo& row) {
    if (row.m_cEditState != RUK_ROW_WRITE_NEW) row.m_cEditState = RUK_ROW_WRITE;
}

// Column numbers (from 1) of the grids.
namespace col {
inline constexpr int kKey = 1;
// Variables.
inline constexpr int kVarName = 2, kVarType = 4, kVarStringSize = 5, kVarInitial = 6, kVarDimension = 7,
                     kVarGroup = 8, kVarAttribute = 9, kVarScope = 10, kVarDirection = 11, kVarRetain = 12,
                     kVarWiring = 13, kVarAddress = 14, kVarComment = 15, kVarOrder = 16, kVarLibrary = 17;
// Parameters.
inline constexpr int kParName = 3, kParType = 5, kParDirection = 6, kParComment = 9, kParStringSize = 10,
                     kParDimension = 11, kParOrder = 12, kParLibrary = 13;
}  // namespace col

// Names of the tree and the grids.
inline constexpr const char* kGridArrayTypes = "Array types";
inline constexpr const char* kGridStructureFields = "Fields for a structure";
inline constexpr const char* kGridParameters = "Parameters of a function and FB";

}  // namespace kejdata

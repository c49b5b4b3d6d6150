// The array-types grid.
#include "database/recordsets/grids/Ruk_CQArrayType.h"

#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_CQDimension.h"
#include "database/recordsets/grids/Ruk_GridWriteBack.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {
// Turns array-type records into grid rows and writes edited rows back as definition types with
// their ranges. AfterRecordSetOpen makes the columns and the element-type choices, and
// WorkOnTheRecord needs both to build a row. ListInfoArray goes the other way: it reads cells by
// the same positions, turns the shown type name back into a reference and splits the dimension
// text into range records. Its writes run between Begin and End of one write-back, which settles
// the outcome for the whole grid.
constexpr int kArrayTypeCells = 8;
constexpr int32_t kReadOnlyAccess = 3;
}  // namespace

Ruk_CQArrayType::Ruk_CQArrayType(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGridColumns(db, server) {
}

int Ruk_CQArrayType::AfterRecordSetOpen(Ruk_CQueryParameter& qp) {
    // The position in this list is the cell index used in WorkOnTheRecord and ListInfoArray, so
    // the three must change together. The dimension entry has no field because its text is put
    // together from separate range records.
    const ColumnDef defs[kArrayTypeCells] = {
        {"RefDefType", RUK_STR_TYPE, 0, 0},
        {"Name", RUK_STR_NAME, 1, 6},
        {"RefDefType1", RUK_STR_ELEMENT_TYPE, 1, 0},
        {"StringSize", RUK_STR_EMPTY_PARENTHESES, 1, 7},
        {nullptr, RUK_STR_DIMENSION, 1, 1},
        {"SingleTextLine", RUK_STR_COMMENT, 1, 8},
        {"Order", RUK_STR_ORDER, 0, 0},
        {"RefLibrary", 0, 0, 0},
    };
    if (!MakeColumns(qp, defs, m_Columns)) return 0;
    ParameterTypeFieldsNoFB(*m_Columns[2], 0);
    return 1;
}

void Ruk_CQArrayType::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pRowList || m_Columns.size() != kArrayTypeCells) return;
    auto row = std::make_unique<Ruk_CRowInfo>();
    const bool readOnly = m_RefTypeAccess == kReadOnlyAccess;
    auto add = [&](std::unique_ptr<Ruk_CFieldValue> cell, bool keepEditable) {
        if (readOnly && !keepEditable) cell->m_bEditable = 0;
        return row->AddCell(std::move(cell));
    };
    add(WriteFieldValue(m_Columns[0]->m_Cells, m_RefDefType), true)->m_bHidden = 1;
    add(WriteFieldValue(m_Columns[1]->m_Cells, m_Name), false);
    Ruk_CFieldValue* type = add(WriteFieldValue(m_Columns[2]->m_Cells, m_RefDefType1), false);
    // The cell shows the name from the column's choices, not the number; ListInfoArray looks that
    // name up again to get the reference. Reference 0 keeps the plain value.
    if (m_RefDefType1 != 0)
        type->m_strValue = m_Columns[2]->GetParameterNameWithLibrary(m_RefDefType1, m_RefLibrary);
    add(WriteFieldValue(m_Columns[3]->m_Cells, m_StringSize), false);
    Ruk_CQDimension dimension(m_pDatabase, m_pDataServer);
    add(WriteFieldValue(m_Columns[4]->m_Cells,
                        dimension.GetDimension(m_RefDefType, "Dimension for an array")),
        false);
    add(WriteFieldValue(m_Columns[5]->m_Cells, m_SingleTextLine), false);
    add(WriteFieldValue(m_Columns[6]->m_Cells, m_Order), false)->m_bHidden = 1;
    add(WriteFieldValue(m_Columns[7]->m_Cells, m_RefLibrary), true)->m_bHidden = 1;
    qp.m_pRowList->AddTail(std::move(row));
}

int Ruk_CQArrayType::ListInfoArray(Ruk_CObList& rows, int keepMainRecord) {
    int result = 0;
    // Used for its choices only: it maps type names back to references and is filled with resource
    // 0, as the grid's own column is.
    Ruk_CFieldInfo types;
    ParameterTypeFieldsNoFB(types, 0);

    ruk_grids::WriteBack writeBack(m_pDatabase);
    std::string error;
    if (!writeBack.Begin(error)) {
        ShowMessageDirect(error);
        return 0;
    }
    Ruk_CTArrayDimension dimensions(m_pDatabase, m_pDataServer);
    // Seven because the loop reads cells 0 to 6; the library is not read from cell 7 but comes
    // with the chosen element type.
    const ruk_grids::RowChecks checks{"Ruk_CArrayType::ListInfoArray :pRowInfo = NULL",
                                      "Ruk_CQArrayType::ListInfoArray :pRowInfo->m_pField = NULL",
                                      "Ruk_CArrayType::ListInfoArray :pFieldValue = NULL", 7};
    for (auto& item : rows) {
        bool write = false;
        Ruk_CRowInfo* row =
            writeBack.NextRow(item.get(), checks, &Ruk_CGrid::ShowMessageDirect, write);
        if (!row) continue;
        // Must come before the row's flags and key are changed below, so that the edits can be put
        // back if the batch fails.
        writeBack.Remember(*row, 1);
        if (write) {
            result = 1;
            const std::string name = row->GetCell(1)->m_strValue;
            if (name.empty()) continue;
            Ruk_CTDefinitionType type;
            type.m_RefDefType = row->GetCell(0)->m_lValue;
            type.m_Name = name;
            type.m_RefDataType = RUK_DATATYPE_ARRAY;
            types.GetParameterRefAndRefLibrary(row->GetCell(2)->m_strValue, type.m_RefDefType1,
                                               type.m_RefLibrary);
            type.m_StringSize = row->GetCell(3)->m_lValue;
            const std::string dimensionText = row->GetCell(4)->m_strValue;
            type.m_SingleTextLine = row->GetCell(5)->m_strValue;
            type.m_Order = row->GetCell(6)->m_lValue;
            if (!type.AddOrPutDefinitionType(m_pDatabase, type)) {
                writeBack.Fail();
                continue;
            }
            row->m_cEditState = RUK_ROW_UNCHANGED;
            row->m_bOrderChanged = 0;
            row->GetCell(0)->m_lValue = type.m_RefDefType;
            // The old ranges go first and the new set is written whole, so a shortened text leaves
            // no surplus range behind.
            if (!dimensions.DeleteArrayDimension(m_pDatabase, type.m_RefDefType, keepMainRecord))
                writeBack.Fail();
            int32_t position = 1;
            // "[1..10,2..5]" gives 1 to 10 with order 1, then 2 to 5 with order 2. A text that
            // does not begin with "[" writes no ranges.
            for (const auto& [low, high] : RetrieveAllDimensions(dimensionText)) {
                Ruk_CTArrayDimension range;
                range.m_RefDefType = type.m_RefDefType;
                range.m_RefField = 0;
                range.m_Start = low;
                range.m_End = high;
                range.m_Order = position++;
                if (!dimensions.AddArrayDimension(m_pDatabase, range)) writeBack.Fail();
            }
        } else if (row->m_cEditState == RUK_ROW_DELETE) {
            result = 1;
            const int32_t reference = row->GetCell(0)->m_lValue;
            Ruk_CQueryParameter qp;
            qp.m_pDatabase = m_pDatabase;
            if (!Ruk_Cascade::DeleteDefinitionType(*this, reference, qp, keepMainRecord)) writeBack.Fail();
            if (!dimensions.DeleteArrayDimension(m_pDatabase, reference, keepMainRecord))
                writeBack.Fail();
        } else {
            // This branch leaves result alone, so a grid with only moved rows returns 0.
            if (!UpdateOrder("Definition type", "RefDefType", row->GetCell(0)->m_lValue, "Order",
                             row->GetCell(6)->m_lValue))
                writeBack.Fail();
            row->m_bOrderChanged = 0;
        }
    }
    // A failed step does not leave the loop, so later rows are still worked through before the
    // batch is settled here.
    if (!writeBack.End()) result = 0;
    return result;
}

// The structure-fields grid.
#include "database/recordsets/grids/Ruk_CFieldStructure.h"

#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_GridWriteBack.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {
constexpr int kStructureCells = 7;
}

Ruk_CFieldStructure::Ruk_CFieldStructure(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGridColumns(db, server) {
}

int Ruk_CFieldStructure::AfterRecordSetOpen(Ruk_CQueryParameter& qp) {
    const ColumnDef defs[kStructureCells] = {
        {"RefField", 0, 0, 0},
        {"Name", RUK_STR_NAME, 1, 6},
        {"RefDefType1", RUK_STR_ELEMENT_TYPE, 1, 0},
        {"StringSize", RUK_STR_EMPTY_PARENTHESES, 1, 7},
        {"SingleTextLine", RUK_STR_COMMENT, 1, 8},
        {"Order", RUK_STR_ORDER, 0, 0},
        {"RefLibrary", 0, 0, 0},
    };
    if (!MakeColumns(qp, defs, m_Columns)) return 0;
    ParameterTypeFieldsNoFB(*m_Columns[2], 0);
    return 1;
}

void Ruk_CFieldStructure::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pRowList || m_Columns.size() != kStructureCells) return;
    auto row = std::make_unique<Ruk_CRowInfo>();
    row->AddCell(WriteFieldValue(m_Columns[0]->m_Cells, m_RefField))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[1]->m_Cells, m_Name));
    row->AddCell(WriteFieldValue(m_Columns[2]->m_Cells, m_RefDefType1))->m_strValue =
        m_Columns[2]->GetParameterNameWithLibrary(m_RefDefType1, m_RefLibrary);
    row->AddCell(WriteFieldValue(m_Columns[3]->m_Cells, m_StringSize));
    row->AddCell(WriteFieldValue(m_Columns[4]->m_Cells, m_SingleTextLine));
    row->AddCell(WriteFieldValue(m_Columns[5]->m_Cells, m_Order))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[6]->m_Cells, m_RefLibrary))->m_bHidden = 1;
    qp.m_pRowList->AddTail(std::move(row));
}

int Ruk_CFieldStructure::ListInfoStructures(Ruk_CObList& rows, int32_t& structureReference,
                                            const std::string& structureName, int keepMainRecord) {
    int result = 0;
    Ruk_CFieldInfo types;
    ParameterTypeFieldsNoFB(types, 0);

    const int32_t givenReference = structureReference;
    ruk_grids::WriteBack writeBack(m_pDatabase);
    std::string error;
    if (!writeBack.Begin(error)) {
        ShowMessageDirect(error);
        return 0;
    }
    const ruk_grids::RowChecks checks{
        "Ruk_CFieldStructure::ListInfo :pRowInfo = NULL",
        "Ruk_CFieldStructure::ListInfoStructures :pRowInfo->m_pField = NULL",
        "Ruk_CFieldStructure::ListInfo :pFieldValue = NULL", 6};
    for (auto& item : rows) {
        bool write = false;
        Ruk_CRowInfo* row =
            writeBack.NextRow(item.get(), checks, &Ruk_CGrid::ShowMessageDirect, write);
        if (!row) continue;
        writeBack.Remember(*row, 1);
        if (write) {
            result = 1;
            if (structureReference == 0) {
                // The first field of a new structure creates the structure type.
                Ruk_CTDefinitionType structure;
                structure.m_RefDefType = 0;
                structure.m_Name = structureName;
                structure.m_RefDataType = RUK_DATATYPE_STRUCTURE;
                structure.m_RefDefType1 = 0;
                structure.m_StringSize = 0;
                structure.m_RefLibrary = 0;
                if (structure.AddOrPutDefinitionType(m_pDatabase, structure))
                    structureReference = structure.m_RefDefType;
                else
                    writeBack.Fail();
            }
            const std::string name = row->GetCell(1)->m_strValue;
            if (name.empty()) continue;
            Ruk_CTFields field;
            field.m_RefField = row->GetCell(0)->m_lValue;
            field.m_RefDefType = structureReference;
            field.m_Name = name;
            types.GetParameterRefAndRefLibrary(row->GetCell(2)->m_strValue, field.m_RefDefType1,
                                               field.m_RefLibrary);
            field.m_StringSize = row->GetCell(3)->m_lValue;
            field.m_SingleTextLine = row->GetCell(4)->m_strValue;
            field.m_Order = row->GetCell(5)->m_lValue + 1;
            if (!field.AddOrPutFields(m_pDatabase, field)) {
                writeBack.Fail();
                continue;
            }
            row->m_cEditState = RUK_ROW_UNCHANGED;
            row->m_bOrderChanged = 0;
            row->GetCell(0)->m_lValue = field.m_RefField;
        } else if (row->m_cEditState == RUK_ROW_DELETE) {
            result = 1;
            Ruk_CQueryParameter qp;
            qp.m_pDatabase = m_pDatabase;
            if (!Ruk_Cascade::DeleteFieldsInStructure(*this, row->GetCell(0)->m_lValue, qp, keepMainRecord))
                writeBack.Fail();
        } else {
            if (!UpdateOrder("Fields", "RefField", row->GetCell(0)->m_lValue, "Order",
                             row->GetCell(5)->m_lValue))
                writeBack.Fail();
            row->m_bOrderChanged = 0;
        }
    }
    if (!writeBack.End()) {
        structureReference = givenReference;
        result = 0;
    }
    return result;
}

// The parameters grid of functions and function blocks.
#include "database/recordsets/grids/Ruk_CFbParam.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/grids/Ruk_GridWriteBack.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {

constexpr int kCells = 13;
constexpr const char* kLocalEventInput = "LocalEventInput";
constexpr const char* kParametersTable = "Functions and FB Parameters";
constexpr size_t kShortNameLength = 4;
constexpr int32_t kDirectionOutput = 3;

// The type choice whose name is exactly `name`.
const Ruk_CParameter* ChoiceNamed(const Ruk_CFieldInfo& column, const std::string& name) {
    for (auto* choice : column.m_Choices.OfType<Ruk_CParameter>())
        if (choice->m_strName == name) return choice;
    return nullptr;
}

}  // namespace

Ruk_CFbParam::Ruk_CFbParam(dao::Database* db, const std::string& pouKind, int32_t resourceReference,
                           Ruk_IDataServerServices* server, int extra)
    : Ruk_CGridColumns(db, server),
      m_lResourceReference(resourceReference),
      m_iExtra(extra),
      m_bFunction(pouKind == "Functions1") {
}

// --- event parameter names ---------------------------------------------------------------

const char* Ruk_CFbParam::GetLocalEventInput() { return kLocalEventInput; }

int Ruk_CFbParam::GetLocalEventInputLength() {
    static const int length = static_cast<int>(std::strlen(kLocalEventInput));
    return length;
}

int Ruk_CFbParam::IsLocalEventInputParamName(const std::string& name) {
    return name.compare(0, static_cast<size_t>(GetLocalEventInputLength()), kLocalEventInput) == 0
               ? 1
               : 0;
}

const char* Ruk_CFbParam::GetLocalEventInputParamName(const std::string& name) {
    static char buffer[500];
    std::snprintf(buffer, sizeof buffer, "%s_%s", kLocalEventInput, name.c_str());
    return buffer;
}

const char* Ruk_CFbParam::GetINITEventParamName() { return "INIT"; }

const char* Ruk_CFbParam::GetINIT0EventParamName() { return "INIT0"; }

int Ruk_CFbParam::IsINITEventParamName(const std::string& name) {
    return plat::text::EqualsNoCase(name, GetINITEventParamName()) || plat::text::EqualsNoCase(name, GetINIT0EventParamName())
               ? 1
               : 0;
}

// --- read ------------------------------------------------------------------------------

int Ruk_CFbParam::AfterRecordSetOpen(Ruk_CQueryParameter& qp) {
    m_Columns.clear();
    ForgetEnteredAttributes();
    if (!qp.m_pResultList) return 0;
    const bool velmora3 = IsVelmora3Resource(m_lResourceReference);
    const ColumnDef defs[kCells] = {
        {"RefParameter", 0, 0, 0},
        {"RefPOUs", 0, 0, 0},
        {"Name", RUK_STR_NAME, 1, velmora3 ? 11 : 6},
        {"ShortName", RUK_STR_SHORT_NAME, 1, 9},
        {"RefDefType", RUK_STR_TYPE, 1, 0},
        {"RefParDirection", RUK_STR_DIRECTION, 1, 0},
        {"Extend", RUK_STR_EXTEND, 0, 0},
        {"NbMaxExtend", RUK_STR_MAX_EXTEND, 0, 0},
        {"SingleTextLine", RUK_STR_COMMENT, 1, 8},
        {"StringSize", RUK_STR_EMPTY_PARENTHESES, 1, 7},
        {nullptr, RUK_STR_DIMENSION, velmora3 ? 0 : 1, velmora3 ? 15 : 1},
        {"Order", RUK_STR_ORDER, 0, 0},
        {"RefLibrary", 0, 0, 0},
    };
    if (!MakeColumns(qp, defs, m_Columns)) return 0;
    if (m_bFunction)
        ParameterTypeFieldsNoFB(*m_Columns[4], m_lResourceReference);
    else
        ParameterTypeFields(*m_Columns[4], m_lResourceReference);
    ParameterDirectionParFields(*m_Columns[5], "RefParDirection");
    TranslateChoices(*m_Columns[5]);
    if (m_bFunction) m_Columns[5]->m_bHasChoices = 0;
    return 1;
}

void Ruk_CFbParam::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pRowList || m_Columns.size() != kCells) return;
    auto row = std::make_unique<Ruk_CRowInfo>();
    const bool localEvent = IsLocalEventInputParamName(m_Name) != 0;
    const bool instance = m_RefParamInstance != 1;
    const bool functionOutput = m_bFunction && m_RefParDirection == kDirectionOutput;

    row->m_lRowState = localEvent || (m_RefParDirection >= 5 && m_RefParDirection <= 8) ? 2 : 0;
    if (m_pDataServer) {
        // The POU may be locked by its entered attributes.
        Ruk_CObList pous;
        m_pDataServer->DsGetAPOU(pous, m_RefPOUs, 0);
        if (const auto* pou = pous.GetAt<Ruk_CTPOU>(0))
            if (!Ruk_IsAccessible(EnteredAttributes(pou->m_RefResource, pou->m_RefPOUs).pou)) row->m_lRowState = 1;
    }
    const bool stateTwo = row->m_lRowState == 2;

    Ruk_CFieldValue* c = row->AddCell(WriteFieldValue(m_Columns[0]->m_Cells, m_RefParameter));
    c->m_bHidden = 1;
    c->m_bLocked = localEvent;
    c = row->AddCell(WriteFieldValue(m_Columns[1]->m_Cells, m_RefPOUs));
    c->m_bHidden = 1;
    c->m_bLocked = localEvent;
    c = row->AddCell(WriteFieldValue(m_Columns[2]->m_Cells, m_Name));
    c->m_bLocked = localEvent || m_RefParDirection == 7 || m_RefParDirection == 8;
    if (functionOutput) c->m_bEditable = 0;
    c->m_bInstance = instance;
    c = row->AddCell(WriteFieldValue(m_Columns[3]->m_Cells, m_ShortName));
    c->m_bLocked = localEvent;
    c->m_bInstance = instance;

    // Type: the choice of the parameter's kind with its reference and library.
    const char* source =
        m_RefParamInstance == 1 ? RUK_CHOICE_DEFINITION_TYPE : RUK_CHOICE_PROJECT_FB;
    const Ruk_CParameter* type = nullptr;
    for (auto* choice : m_Columns[4]->m_Choices.OfType<Ruk_CParameter>()) {
        if (choice->m_strSource == source && choice->m_lReference == m_RefDefType &&
            choice->m_lRefLibrary == m_RefLibrary) {
            type = choice;
            break;
        }
    }
    c = row->AddCell(WriteFieldValue(m_Columns[4]->m_Cells, type ? type->m_lIdentifier : 0));
    c->m_strValue =
        localEvent ? std::string(kLocalEventInput) : (type ? type->m_strName : std::string());
    c->m_bFromLibrary = type ? type->m_bFromLibrary : 0;
    c->m_bInstance = instance || (type && type->m_cBlockOrigin != RUK_BLOCK_NONE);
    c->m_bLocked = stateTwo;

    c = row->AddCell(WriteFieldValue(m_Columns[5]->m_Cells, m_RefParDirection));
    c->m_strValue = m_Columns[5]->GetParameterName(m_RefParDirection);
    c->m_bLocked = localEvent;
    if (m_bFunction) c->m_bEditable = 0;
    row->AddCell(WriteFieldValue(m_Columns[6]->m_Cells, m_Extend))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[7]->m_Cells, m_NbMaxExtend))->m_bHidden = 1;
    c = row->AddCell(WriteFieldValue(m_Columns[8]->m_Cells, m_SingleTextLine));
    c->m_bLocked = localEvent;
    c->m_bInstance = instance;
    row->AddCell(WriteFieldValue(m_Columns[9]->m_Cells, m_StringSize))->m_bLocked = stateTwo;

    Ruk_CTFFBParameterDimension dimension(m_pDatabase, m_pDataServer);
    c = row->AddCell(WriteFieldValue(m_Columns[10]->m_Cells,
                                     dimension.GetDimension(m_RefParameter, m_lLibraryReference)));
    c->m_bLocked = stateTwo;
    if (functionOutput) c->m_bEditable = 0;
    c = row->AddCell(WriteFieldValue(m_Columns[11]->m_Cells, m_Order));
    c->m_bHidden = 1;
    c->m_bLocked = localEvent;
    c = row->AddCell(WriteFieldValue(m_Columns[12]->m_Cells, m_RefLibrary));
    c->m_bHidden = 1;
    c->m_bLocked = localEvent;

    if (localEvent) row->SetAllFieldsReadOnly(1);
    qp.m_pRowList->AddTail(std::move(row));
}

void Ruk_CFbParam::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_CTFFBParameterDimension dimension(qp.m_pDatabase, m_pDataServer);
    dimension.DeleteFFBParameterDimension(qp.m_pDatabase, m_RefParameter, keepMainRecord);
}

// --- write-back --------------------------------------------------------------------------

int Ruk_CFbParam::AddOrPutParameters(dao::Database* db, Ruk_CFbParam& source) {
    Ruk_CFbParam writer(db);
    return ruk_row::WriteBoundRow(
        writer, db, kParametersTable, ruk_row::KeyFilter("RefParameter", source.m_RefParameter),
        ruk_row::Mode::AddOrUpdate, source, &source.m_RefParameter, "RefParameter");
}

int Ruk_CFbParam::UpdateParametersTable() {
    Ruk_CFbParam row;
    row.CopyMembersFrom(*this);
    // The grid has no column for the initial value: a stored parameter keeps
    // the one it has, a new one starts without.
    row.m_InitValue.clear();
    if (row.m_RefParameter != 0 && m_pDatabase) {
        try {
            dao::Recordset stored(m_pDatabase);
            stored.OpenTable(kParametersTable, "RefParameter = :Key", "",
                             {{"Key", dao::Value(row.m_RefParameter)}});
            if (!stored.IsEOF()) row.m_InitValue = stored.GetFieldValue("InitValue").AsText();
            stored.Close();
        } catch (const dao::Exception&) {
            // The write below reports the database's trouble.
        }
    }
    const int result = AddOrPutParameters(m_pDatabase, row);
    m_lWrittenReference = result ? row.m_RefParameter : 0;
    return result;
}

int Ruk_CFbParam::UpdateFFBParameterDimensionTable(int32_t parameterReference, int32_t low,
                                                   int32_t high, int32_t position) {
    Ruk_CTFFBParameterDimension writer(m_pDatabase, m_pDataServer);
    Ruk_CTFFBParameterDimension range;
    range.m_RefParameter = parameterReference;
    range.m_Start = low;
    range.m_End = high;
    range.m_Order = position;
    return writer.AddFFBParameterDimension(m_pDatabase, range);
}

int32_t Ruk_CFbParam::ListInfoParameters(Ruk_CObList& rows, int32_t pouReference,
                                         const std::string& pouName, int32_t resourceReference,
                                         int keepMainRecord) {
    int32_t result = 0;
    Ruk_CFieldInfo types;
    ParameterTypeFields(types, resourceReference);
    Ruk_CFieldInfo directions;
    ParameterFields(directions, "Parameter direction", "RefParDirection", RUK_SOURCE_LIBRARY_TABLE);

    ruk_grids::WriteBack writeBack(m_pDatabase);
    std::string error;
    if (!writeBack.Begin(error)) {
        ShowMessageDirect(error);
        return 0;
    }
    Ruk_CTFFBParameterDimension dimensions(m_pDatabase, m_pDataServer);
    const ruk_grids::RowChecks checks{"Ruk_CFbParam::ListInfoParameters :pRowInfo = NULL",
                                      "Ruk_CFbParam::ListInfoParameters :pRowInfo->m_pField = NULL",
                                      "Ruk_CFbParam::ListInfoParameters :pFieldValue = NULL", 12};
    for (auto& item : rows) {
        bool write = false;
        Ruk_CRowInfo* row =
            writeBack.NextRow(item.get(), checks, &Ruk_CGrid::ShowMessageDirect, write);
        if (!row) continue;
        writeBack.Remember(*row, 2);
        if (write) {
            result = 1;
            m_RefParameter = row->GetCell(0)->m_lValue;
            m_RefPOUs = row->GetCell(1)->m_lValue;
            if (m_RefParameter == 0) {
                m_RefPOUs = pouReference;
                row->GetCell(1)->m_lValue = pouReference;
            }
            m_Name = ruk_grids::Trim(row->GetCell(2)->m_strValue);
            if (m_Name.empty()) continue;
            bool cut = false;
            m_ShortName =
                ruk_grids::FirstCharacters(row->GetCell(3)->m_strValue, kShortNameLength, cut);
            if (cut) ShowMessage(Ruk_FormatString(RUK_STR_SHORT_NAME_TRUNCATED, {m_Name, pouName}));

            // A type text that names no choice leaves the parameter without a
            // type, as an empty one does.
            const std::string typeText = row->GetCell(4)->m_strValue;
            const Ruk_CParameter* type = typeText.empty() ? nullptr : ChoiceNamed(types, typeText);
            m_RefDefType = type ? type->m_lReference : 0;
            m_RefLibrary = type ? type->m_lRefLibrary : 0;
            m_RefParamInstance = !type || type->m_strSource == RUK_CHOICE_DEFINITION_TYPE ? 1 : 2;

            std::string direction;
            _UntranslateName(direction, row->GetCell(5)->m_strValue);
            m_RefParDirection = directions.GetParameterReference(direction);
            m_Extend = row->GetCell(6)->m_lValue;
            m_NbMaxExtend = row->GetCell(7)->m_lValue;
            m_SingleTextLine = row->GetCell(8)->m_strValue;
            m_StringSize = row->GetCell(9)->m_lValue;
            const std::string dimensionText = row->GetCell(10)->m_strValue;
            m_Order = row->GetCell(11)->m_lValue;

            if (!UpdateParametersTable()) {
                writeBack.Fail();
                continue;
            }
            row->m_cEditState = RUK_ROW_UNCHANGED;
            row->m_bOrderChanged = 0;
            row->GetCell(0)->m_lValue = m_lWrittenReference;
            if (!dimensions.DeleteFFBParameterDimension(m_pDatabase, m_lWrittenReference,
                                                        keepMainRecord))
                writeBack.Fail();
            int32_t position = 1;
            for (const auto& [low, high] : RetrieveAllDimensions(dimensionText))
                if (!UpdateFFBParameterDimensionTable(m_lWrittenReference, low, high, position++))
                    writeBack.Fail();
        } else if (row->m_cEditState == RUK_ROW_DELETE) {
            result = 1;
            Ruk_CQueryParameter qp;
            qp.m_pDatabase = m_pDatabase;
            if (!Ruk_Cascade::DeleteParameters(*this, row->GetCell(0)->m_lValue, qp, keepMainRecord)) writeBack.Fail();
        } else {
            if (!UpdateOrder(kParametersTable, "RefParameter", row->GetCell(0)->m_lValue, "Order",
                             row->GetCell(11)->m_lValue))
                writeBack.Fail();
            row->m_bOrderChanged = 0;
        }
    }
    if (!writeBack.End()) result = 0;
    return result;
}

// The checks of a whole dictionary line (variables, parameters of functions
// and function blocks, structure fields, array types) and the initial-value
// check they share.
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/datacontrol/DCR_TextHelpers.h"
#include "shared/checks/LIT_Literals.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "platform/usermsg/UserMessages.h"

using namespace dcr_text;

namespace {

// Grid sources of the data tree that tell the kinds of line apart; any
// other grid holds variables.
const char* const kGridParameters = "Parameters of a function and FB";
const char* const kGridFields = "Fields for a structure";
const char* const kGridArrayTypes = "Array types";
// Table name of the data-type choices of a type list.
const char* const kDataTypeSource = "Definition type";

constexpr int32_t kDirectionInput = 1;
constexpr int32_t kDirectionOutput = 2;
constexpr int32_t kTypeString = 6;
constexpr int32_t kPouFunction = 2;

// Cells are numbered from 1 as the grids lay them out; a cell the row does
// not have reads as empty.
const Ruk_CFieldValue* Cell(const Ruk_CRowInfo& row, int position) { return row.GetCell(position - 1); }
std::string CellText(const Ruk_CRowInfo& row, int position) {
    const Ruk_CFieldValue* c = Cell(row, position);
    return c ? c->m_strValue : std::string();
}
int32_t CellNumber(const Ruk_CRowInfo& row, int position) {
    const Ruk_CFieldValue* c = Cell(row, position);
    return c ? c->m_lValue : 0;
}
int32_t CellFlag(const Ruk_CRowInfo& row, int position) {
    const Ruk_CFieldValue* c = Cell(row, position);
    return c ? c->m_iValue : 0;
}

// Letter that the direct address of a variable of an elementary type holds.
char AddressLetter(int32_t typeReference) {
    switch (typeReference) {
        case 1: return 'X';
        case 2: case 9: case 15: return 'B';
        case 3: case 11: case 13: case 17: return 'D';
        case 4: return 'R';
        case 5: return 'T';
        case 6: return 'S';
        case 7: case 10: case 16: return 'W';
        case 8: case 12: case 14: case 18: return 'L';
        default: return 'U';
    }
}

// "T#" / "D#" completion of a TIME or DATE initial value (never empty):
// "#..." gets the letter in front, "t..." becomes "T#..." unless it already
// reads "T#..." or the long prefix ("TIME#..." in any case), and anything
// else gets "T#" in front.
void CompletePrefix(std::string& value, char letter, const std::string& longPrefix) {
    const std::string shortPrefix = std::string(1, letter) + "#";
    if (value[0] == '#') {
        value.insert(0, 1, letter);
        return;
    }
    const char first = (value[0] >= 'a' && value[0] <= 'z') ? static_cast<char>(value[0] - 'a' + 'A') : value[0];
    if (first == letter) {
        if (value.size() >= 2 && value[1] == '#') return;
        std::string head = value.substr(0, 5);
        ToUpper(head);
        if (head == longPrefix) return;
        value.replace(0, 1, shortPrefix);
        return;
    }
    value.insert(0, shortPrefix);
}

// A STRING literal as initial values accept it: opening "'", characters
// other than control bytes, "$" escapes ("$" and two hexadecimal digits, or
// one of $ ' L N P R T in either case), and the closing "'" as the last
// character at position 255 or earlier.
bool IsStringInitialValue(const std::string& text) {
    if (text.empty() || text[0] != '\'') return false;
    size_t i = 1;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'') return i == text.size() - 1 && i <= 255;
        if (c < 32) return false;
        if (c == '$') {
            if (i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
                i += 3;
                continue;
            }
            if (i + 1 < text.size() && std::string("$'LNPRTlnprt").find(text[i + 1]) != std::string::npos) {
                i += 2;
                continue;
            }
            return false;
        }
        ++i;
    }
    return false;  // not closed
}

// Node access: the tree nodes are built by the data tree record set.
const Ruk_CNodeTree* Father(const Ruk_CNodeTree* node) { return node->m_pParent; }

}  // namespace

DCR_CCellChecker::~DCR_CCellChecker() = default;

// --------------------------------------------------------- initial values

int DCR_CCellChecker::CheckValueText(std::string& value, int32_t typeReference, int32_t stringSize) {
    if (value.empty() || typeReference < 1 || typeReference > 18) return 0;
    // BOOL keeps its blanks (and fails on them) as its typed check does.
    if (typeReference == 1) return ControlValue(typeReference, value);
    Trim(value);
    if (value.empty()) return 0;
    switch (typeReference) {
        case 5:
            CompletePrefix(value, 'T', "TIME#");
            return LIT_IsTime(value) ? 0 : DCR_MSG_TIME;
        case 13:
            CompletePrefix(value, 'D', "DATE#");
            return LIT_IsDate(value) ? 0 : DCR_MSG_DATE;
        case kTypeString: {
            if (value[0] != '\'') value = "'" + value;
            if (value.back() != '\'') value += '\'';
            const int64_t limit = static_cast<int64_t>(stringSize) + 2;
            if (static_cast<int64_t>(value.size()) > limit) return DCR_MSG_TEXT_TOO_LONG;
            return IsStringInitialValue(value) ? 0 : DCR_MSG_STRING;
        }
        default: return ControlValue(typeReference, value);
    }
}

// ---------------------------------------------------------- look-up lists

void DCR_CCellChecker::SetDataServer(Ruk_IDataServerServices* server) {
    m_pDataServer = server;
    m_pDirections = std::make_unique<Ruk_CFieldInfo>();
    m_pParameterDirections = std::make_unique<Ruk_CFieldInfo>();
    m_pAttributes = std::make_unique<Ruk_CFieldInfo>();
    if (!server) return;
    server->DsGetParameterFields(*m_pDirections, "Direction", "RefDirection", 2, 1);
    server->DsGetParameterFields(*m_pParameterDirections, "Parameter direction", "RefParDirection", 2, 1);
    server->DsGetParameterFields(*m_pAttributes, "Attributes", "RefAttribute", 2, 1);
}

// A type name that no choice carries leaves the line with type reference 0
// as a data type: no elementary rule applies to it, and a string size is
// refused.
void DCR_CCellChecker::LookUpResourceType(int32_t resource) {
    m_lTypeRef = 0;
    m_lTypeKind = DCR_TYPE_DATA;
    if (!m_pDataServer) return;
    Ruk_CFieldInfo types;
    m_pDataServer->DsGetParameterType(types, resource);
    for (const Ruk_CParameter* choice : types.m_Choices.OfType<Ruk_CParameter>()) {
        if (choice->m_strName == m_strTypeName) {
            // Elementary types carry their fixed reference as identifier;
            // every other choice a number above them.
            m_lTypeRef = choice->m_lIdentifier;
            m_lTypeKind = choice->m_strSource == kDataTypeSource ? DCR_TYPE_DATA : DCR_TYPE_FUNCTION_BLOCK;
            return;
        }
    }
}

void DCR_CCellChecker::LookUpSortedType() {
    m_lTypeRef = 0;
    m_lTypeKind = DCR_TYPE_DATA;
    if (!m_pDataServer) return;
    Ruk_CFieldInfo types;
    m_pDataServer->DsGetParameterFields(types, "Sorted definition type", "RefDefType", 1, 1);
    for (const Ruk_CParameter* choice : types.m_Choices.OfType<Ruk_CParameter>()) {
        if (choice->m_strName == m_strTypeName) {
            m_lTypeRef = choice->m_lIdentifier;
            return;
        }
    }
}

void DCR_CCellChecker::ComputeFunctionScope(int32_t resource) {
    m_bFunctionScope = 0;
    if (!m_pDataServer) return;
    {
        Ruk_CObList properties;
        m_pDataServer->DsGetResourceProperties(properties, resource);
        const auto rows = properties.OfType<Ruk_CTResourceProperties>();
        if (!rows.empty() && rows.front()->m_FunctionInternalStateEnable) return;
    }
    Ruk_CObList pous;
    m_pDataServer->DsGetPOUs(pous, resource, 0);
    for (const Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>()) {
        if (pou->m_Name == m_strScope && pou->m_RefPOUtype == kPouFunction) {
            m_bFunctionScope = 1;
            return;
        }
    }
}

// ------------------------------------------------------------ reading lines

void DCR_CCellChecker::ReadVariablesLine(const Ruk_CRowInfo& row, int32_t resource) {
    m_lSymbolRef = CellNumber(row, 1);
    m_strName = CellText(row, 2);
    m_strAlias = CellText(row, 3);
    m_strTypeName = CellText(row, 4);
    m_lStringSize = CellNumber(row, 5);
    m_strInitValue = CellText(row, 6);
    m_strDimension = CellText(row, 7);
    m_strGroup = CellText(row, 8);
    m_lAttribute = m_pAttributes ? m_pAttributes->GetParameterReference(CellText(row, 9)) : 0;
    m_strScope = CellText(row, 10);
    m_lDirection = m_pDirections ? m_pDirections->GetParameterReference(CellText(row, 11)) : 0;
    m_bRetain = CellFlag(row, 12);
    m_strWiring = CellText(row, 13);
    m_strUserAddress = CellText(row, 14);
    m_strComment = CellText(row, 15);
    m_lOrder = CellNumber(row, 16);
    LookUpResourceType(resource);
}

void DCR_CCellChecker::ReadParametersLine(const Ruk_CRowInfo& row, int32_t resource) {
    m_strName = CellText(row, 3);
    m_strTypeName = CellText(row, 5);
    m_lStringSize = CellNumber(row, 10);
    LookUpResourceType(resource);
}

void DCR_CCellChecker::ReadFieldLine(const Ruk_CRowInfo& row) {
    m_strName = CellText(row, 2);
    m_strTypeName = CellText(row, 3);
    m_lStringSize = CellNumber(row, 4);
    LookUpSortedType();
}

void DCR_CCellChecker::ReadArrayTypeLine(const Ruk_CRowInfo& row) {
    m_strName = CellText(row, 2);
    m_strTypeName = CellText(row, 3);
    m_lStringSize = CellNumber(row, 4);
    m_strDimension = CellText(row, 5);
    LookUpSortedType();
}

// ------------------------------------------------------------------- rules

int DCR_CCellChecker::StringSizeRule() const {
    if (m_lTypeRef == kTypeString) return m_lStringSize == 0 ? DCR_MSG_STRING_SIZE_MISSING : 0;
    return m_lStringSize != 0 ? DCR_MSG_STRING_SIZE_NOT_ALLOWED : 0;
}

// 0 when the wiring suits the direction and the type, else 35.
int DCR_CCellChecker::WiringRule() const {
    if (m_strWiring.empty()) return 0;
    char direction;
    if (m_lDirection == kDirectionInput)
        direction = 'I';
    else if (m_lDirection == kDirectionOutput)
        direction = 'Q';
    else
        return DCR_MSG_WIRING;
    if (m_strWiring.find(direction) == std::string::npos) return DCR_MSG_WIRING;
    if (m_strWiring.find(AddressLetter(m_lTypeRef)) == std::string::npos) return DCR_MSG_WIRING;
    return 0;
}

int DCR_CCellChecker::CheckVariablesLine(std::string& value, std::string& name) {
    const bool inOut = m_lDirection == kDirectionInput || m_lDirection == kDirectionOutput;
    if (m_lTypeKind != DCR_TYPE_DATA) {
        if (m_bFunctionScope) return DCR_MSG_FUNCTION_SCOPE;
        if (m_lStringSize != 0) return DCR_MSG_STRING_SIZE_NOT_ALLOWED;
        if (inOut) return DCR_MSG_FB_IN_OUT;
        if (int rc = WiringRule()) return rc;
        if (!m_strDimension.empty()) return DCR_MSG_FB_DIMENSION;
        if (m_lAttribute != 3) return DCR_MSG_FB_ATTRIBUTE;
        if (EqualsNoCase(m_strName, m_strTypeName)) return DCR_MSG_NAME_IS_TYPE;
        return 0;
    }

    if (int rc = StringSizeRule()) return rc;
    const int valueRc = CheckValueText(m_strInitValue, m_lTypeRef, m_lStringSize);
    value = m_strInitValue;
    if (valueRc != 0) return valueRc;
    if (m_bFunctionScope && inOut) return DCR_MSG_FUNCTION_SCOPE;
    if (m_bRetain) {
        if (inOut) return DCR_MSG_RETAIN_IN_OUT;
        if (m_bFunctionScope) return DCR_MSG_FUNCTION_SCOPE;
        if (!m_strInitValue.empty()) return DCR_MSG_RETAIN_WITH_VALUE;
    }
    if (int rc = WiringRule()) {
        name = m_strName;
        return rc;
    }
    if (m_lDirection == kDirectionInput && m_lAttribute != 1) return DCR_MSG_INPUT_ATTRIBUTE;
    if (m_lDirection == kDirectionOutput && m_lAttribute != 2 && m_lAttribute != 3) return DCR_MSG_OUTPUT_ATTRIBUTE;
    if (m_lDirection == kDirectionInput && !m_strInitValue.empty()) return DCR_MSG_INPUT_WITH_VALUE;
    if (EqualsNoCase(m_strName, m_strTypeName)) return DCR_MSG_NAME_IS_TYPE;
    return 0;
}

int DCR_CCellChecker::CheckParametersLine() {
    if (m_lTypeKind == DCR_TYPE_DATA) {
        if (int rc = StringSizeRule()) return rc;
    } else if (m_lStringSize != 0) {
        return DCR_MSG_STRING_SIZE_NOT_ALLOWED;
    }
    return EqualsNoCase(m_strName, m_strTypeName) ? DCR_MSG_NAME_IS_TYPE : 0;
}

int DCR_CCellChecker::CheckFieldLine() {
    if (int rc = StringSizeRule()) return rc;
    return EqualsNoCase(m_strName, m_strTypeName) ? DCR_MSG_NAME_IS_TYPE : 0;
}

int DCR_CCellChecker::CheckArrayTypeLine() {
    if (int rc = StringSizeRule()) return rc;
    if (m_strDimension.empty()) return DCR_MSG_ARRAY_NO_DIMENSION;
    return EqualsNoCase(m_strName, m_strTypeName) ? DCR_MSG_NAME_IS_TYPE : 0;
}

// ----------------------------------------------------------------- dispatch

int DCR_CCellChecker::ControlLine(const Ruk_CRowInfo* row, std::string& value, const Ruk_CNodeTree* selectNode,
                                  int mode, std::string& name) {
    name.clear();
    if (!selectNode) {
        plat::usermsg::MessageBox("DCR_CCtrInterface::ControlLine pSelectNode == NULL");
        return 0;
    }
    if (mode == 1 || !row) return 0;
    const std::string& grid = selectNode->m_strGridSource;
    if (grid == kGridParameters) {
        value.clear();
        ReadParametersLine(*row, GetResourceNumber(selectNode));
        return CheckParametersLine();
    }
    if (grid == kGridFields) {
        ReadFieldLine(*row);
        return CheckFieldLine();
    }
    if (grid == kGridArrayTypes) {
        ReadArrayTypeLine(*row);
        return CheckArrayTypeLine();
    }
    const int32_t resource = GetResourceNumber(selectNode);
    ReadVariablesLine(*row, resource);
    ComputeFunctionScope(resource);
    return CheckVariablesLine(value, name);
}

int32_t DCR_CCellChecker::GetResourceNumber(const Ruk_CNodeTree* node) {
    // The climb is bounded so that a malformed tree cannot loop.
    int steps = 0;
    for (const Ruk_CNodeTree* n = node ? Father(node) : nullptr; n && steps < 100000; n = Father(n), ++steps) {
        if (n->m_strClass == "Resources" || n->m_strClass == "Resources1") return n->m_lReference;
    }
    plat::usermsg::MessageBox("DCR_CCtrInterface::GetResourceNumber :class resources not found in data tree. ");
    return 0;
}

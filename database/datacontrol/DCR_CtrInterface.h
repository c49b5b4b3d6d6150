#pragma once
// Data-control checks: what a dictionary grid, a property dialog or an
// editor asks before it stores a text the user typed.
//
//   DCR_CCtrInterface ctr("");
//   ctr.SetDataServer(server);              // only for the checks that read
//   int rc = ctr.ControlCell(value, type, 6, message);
//   // 0: store `value` (it may have been rewritten into its normal form)
//   // >0: show the module-6 message with that number
//   // -1: show `message`
//
// Every number a check returns is a message of module 6 of the build's
// message file "PyxTov.err" in the folder of the user-interface language.
//
// The object only refers to the database server; the server must outlive
// it. The checks that reach the database (cell codes 3, 6, 10, 11, 12 and
// every line check) answer as if nothing were found while no server is set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/messages/ERR_Error.h"

class Ruk_IDataServerServices;
class Ruk_CFieldInfo;
class Ruk_CRowInfo;
class Ruk_CNodeTree;

// Kind of the type of a line.
enum DCR_ETypeKind : int32_t {
    DCR_TYPE_DATA = 1,           // elementary, array or structure type
    DCR_TYPE_FUNCTION_BLOCK = 2  // instance of a function block
};

// Module-6 message numbers the checks answer (0 always means accepted).
enum DCR_EMessage : int32_t {
    DCR_MSG_DIM_NO_OPEN_BRACKET = 1,
    DCR_MSG_DIM_BOUND_NOT_INTEGER = 2,     // with the token
    DCR_MSG_DIM_DOTS_EXPECTED = 3,         // with the token
    DCR_MSG_DIM_UNEXPECTED_TOKEN = 4,
    DCR_MSG_DIM_NOT_CLOSED = 5,
    DCR_MSG_DIM_BAD_BOUNDS = 6,
    DCR_MSG_DIM_BOUND_MISSING = 7,
    DCR_MSG_DIM_DOTS_MISSING = 8,
    DCR_MSG_DIM_TOO_MANY = 9,
    DCR_MSG_NAME_BAD_FIRST = 10,
    DCR_MSG_NAME_BAD_CHAR = 11,
    DCR_MSG_NAME_DOUBLE_UNDERSCORE = 12,
    DCR_MSG_NAME_TRAILING_UNDERSCORE = 13,
    DCR_MSG_NAME_TOO_LONG = 14,
    DCR_MSG_NOT_CONSTANT = 15,
    DCR_MSG_HEX_WORD_TOO_LONG = 16,
    DCR_MSG_HEX_WORD_BAD = 17,
    DCR_MSG_KEYWORD = 18,
    DCR_MSG_NOT_1_TO_255 = 19,
    DCR_MSG_FORMAT_INTEGER = 20,
    DCR_MSG_FORMAT_LONG = 21,
    DCR_MSG_FORMAT_HEX8 = 22,
    DCR_MSG_BOOL = 23,
    DCR_MSG_FORMAT_CHAR = 24,
    DCR_MSG_TEXT_TOO_LONG = 25,
    DCR_MSG_REAL = 26,
    DCR_MSG_FORMAT_HEX = 27,
    DCR_MSG_SINT = 28,
    DCR_MSG_DINT = 29,
    DCR_MSG_TIME = 30,
    DCR_MSG_STRING = 31,
    DCR_MSG_RETAIN_IN_OUT = 32,
    DCR_MSG_RETAIN_WITH_VALUE = 33,
    DCR_MSG_STRING_SIZE_NOT_ALLOWED = 34,
    DCR_MSG_WIRING = 35,
    DCR_MSG_INPUT_ATTRIBUTE = 36,
    DCR_MSG_OUTPUT_ATTRIBUTE = 37,
    DCR_MSG_INPUT_WITH_VALUE = 38,
    DCR_MSG_FB_IN_OUT = 41,
    DCR_MSG_FB_DIMENSION = 43,
    DCR_MSG_FB_ATTRIBUTE = 44,
    DCR_MSG_NAME_EMPTY = 58,
    DCR_MSG_TEXT_CUT = 68,
    DCR_MSG_STRING_SIZE_MISSING = 75,
    DCR_MSG_ARRAY_NO_DIMENSION = 76,
    DCR_MSG_DIM_NEGATIVE = 87,
    DCR_MSG_NAME_IS_TYPE = 102,
    DCR_MSG_TYPE_NOT_ALLOWED = 106,        // with the type name
    DCR_MSG_INT = 112,
    DCR_MSG_LINT = 113,
    DCR_MSG_USINT_BYTE = 114,
    DCR_MSG_UINT_WORD = 115,
    DCR_MSG_UDINT_DWORD = 116,
    DCR_MSG_ULINT_LWORD = 117,
    DCR_MSG_DATE = 118,
    DCR_MSG_LREAL = 119,
    DCR_MSG_FUNCTION_SCOPE = 121,
    DCR_MSG_LOWER_BOUND_IS = 122,          // with the bound
    DCR_MSG_LOWER_BOUND_RANGE = 123,       // with the two limits
    DCR_MSG_UPPER_BOUND_IS = 124,          // with the bound
    DCR_MSG_UPPER_BOUND_RANGE = 125,       // with the two limits
};

// The worker behind DCR_CCtrInterface: the single checks, the reporter of
// message texts and the fields of the dictionary line being checked.
class DCR_CCellChecker {
public:
    DCR_CCellChecker();
    virtual ~DCR_CCellChecker();
    DCR_CCellChecker(const DCR_CCellChecker&) = delete;
    DCR_CCellChecker& operator=(const DCR_CCellChecker&) = delete;

    // --- cells, formats, typed values (results as DCR_CCtrInterface) ------
    int ControlCell(std::string& value, const std::string& typeName, int code, std::string& message);
    int ControlFormat(int format, std::string& value);
    int ControlValue(int32_t typeReference, std::string& value);

    // Array dimension text: any number of dimensions up to `maxDimensions`,
    // the first lower bound in lowMin..lowMax, the first upper bound in
    // highMin..highMax. 0 with `value` in its normal form ("[1..10,0..3]"),
    // or -1 with the finished text in `message`.
    int CheckArrayDimension(std::string& value, std::string& message, int64_t maxDimensions,
                            int64_t lowMin, int64_t lowMax, int64_t highMin, int64_t highMax);
    // The tokens of a dimension text: "[", bounds, "..", ",", "]" and any
    // other character sequence as it stands; blanks dropped.
    static void SplitDimensionText(const std::string& text, std::vector<std::string>& tokens);
    // Writes a real text in its normal form: upper case, "," as ".", a digit
    // before a leading point, ".0" when there is no point ("5" -> "5.0",
    // "2e3" -> "2.0E3", "E3" -> "1.0E3"). An empty text stays empty.
    static void NormaliseRealText(std::string& text);
    // 18 when the name is a reserved word, else 0 (trims the name).
    int CheckReservedWord(std::string& name);
    // 18 when the name is a keyword, else 0 (trims the name).
    int CheckKeyWord(std::string& name);
    // Initial value of a dictionary line of an elementary type: completes
    // TIME, DATE and STRING forms, then checks as ControlValue. 0 or a
    // message number; `value` is left in its normal form.
    int CheckValueText(std::string& value, int32_t typeReference, int32_t stringSize);

    // --- dictionary lines -------------------------------------------------
    void SetDataServer(Ruk_IDataServerServices* server);
    Ruk_IDataServerServices* GetDataServer() const { return m_pDataServer; }
    int ControlLine(const Ruk_CRowInfo* row, std::string& value, const Ruk_CNodeTree* selectNode, int mode,
                    std::string& name);
    int32_t GetResourceNumber(const Ruk_CNodeTree* node);

    ERR_CError& GetError() { return m_Error; }

    // Fields of the line being checked (kept until the next line is read).
    int32_t m_lSymbolRef = 0;
    std::string m_strName;
    std::string m_strAlias;
    std::string m_strTypeName;
    int32_t m_lTypeRef = 0;
    int32_t m_lTypeKind = DCR_TYPE_DATA;
    int32_t m_lStringSize = 0;
    std::string m_strInitValue;
    std::string m_strDimension;
    std::string m_strGroup;
    int32_t m_lAttribute = 0;
    std::string m_strScope;
    int32_t m_lDirection = 0;
    int32_t m_bRetain = 0;
    std::string m_strWiring;
    std::string m_strUserAddress;
    std::string m_strComment;
    int32_t m_lOrder = 0;
    int32_t m_bFunctionScope = 0;

private:
    int CheckName(std::string& value, size_t maxLength);
    int CheckLengthLimit(std::string& value, size_t limit);
    // Fetches a module-6 text into `message`, filled with `args`.
    void SetMessage(std::string& message, int32_t number, const std::vector<std::string>& args = {});

    // Line checks.
    void ReadVariablesLine(const Ruk_CRowInfo& row, int32_t resource);
    void ReadParametersLine(const Ruk_CRowInfo& row, int32_t resource);
    void ReadFieldLine(const Ruk_CRowInfo& row);
    void ReadArrayTypeLine(const Ruk_CRowInfo& row);
    void LookUpResourceType(int32_t resource);
    void LookUpSortedType();
    void ComputeFunctionScope(int32_t resource);
    int StringSizeRule() const;
    int WiringRule() const;
    int CheckVariablesLine(std::string& value, std::string& name);
    int CheckParametersLine();
    int CheckFieldLine();
    int CheckArrayTypeLine();

    Ruk_IDataServerServices* m_pDataServer = nullptr;
    ERR_CError m_Error;
    std::unique_ptr<Ruk_CFieldInfo> m_pDirections;
    std::unique_ptr<Ruk_CFieldInfo> m_pParameterDirections;
    std::unique_ptr<Ruk_CFieldInfo> m_pAttributes;
};

class DCR_CCtrInterface {
public:
    // The text is kept for the object's life; no check reads it.
    explicit DCR_CCtrInterface(const std::string& text = std::string());
    virtual ~DCR_CCtrInterface();
    DCR_CCtrInterface(const DCR_CCtrInterface&) = delete;
    DCR_CCtrInterface& operator=(const DCR_CCtrInterface&) = delete;

    // Keeps the server and reads the direction, parameter-direction and
    // attribute look-up lists through it. Returns 1.
    int SetDataServer(Ruk_IDataServerServices* server);

    // One cell: 0 accepted, a message number, or -1 with the finished text
    // in `message` (or, for an unknown code, after a message box). `value`
    // may be rewritten (trimmed, normal form, cut). `typeName` is read by
    // code 15 only.
    //   1 array dimension        2 name (128)            3 not a keyword
    //   4 hexadecimal word       5 constant              6 name, not a keyword
    //   7 whole number 1..255    8 text (255, cut)       9 text (128, cut)
    //   10 name, not reserved    11 name (32), keyword   12 name (8), keyword
    //   13 name (32)             14 name (8)             15 array of a
    //   generation-3 target: one dimension [0..1..254] of BOOL, DINT, REAL
    //   or TIME
    int ControlCell(std::string& value, const std::string& typeName, int code, std::string& message);
    // Formats 1..8: 16-bit number, 16-bit hexadecimal, 32-bit number, eight
    // hexadecimal digits, boolean, one character, 255 characters, real.
    int ControlFormat(int format, std::string& value);
    // A value of an elementary type (references 1..18); other references
    // are accepted as they stand.
    int ControlValue(int32_t typeReference, std::string& value);

    // A whole dictionary line (variables, parameters of a function or block,
    // structure fields, array types, told apart by the grid of the selected
    // tree node). 0 or a message number. `value` receives the initial value
    // of a variables line in its normal form; `name` the variable's name
    // when its wiring is refused. Mode 1 checks nothing.
    int ControlLine(const Ruk_CRowInfo* row, std::string& value, const Ruk_CNodeTree* selectNode, int mode,
                    std::string& name);
    // The value of the nearest ancestor of class "Resources" or "Resources1"
    // (the node itself is not looked at); 0 after a message box when none.
    int32_t GetResourceNumber(const Ruk_CNodeTree* node);

    DCR_CCellChecker& GetCellChecker() { return *m_pCellChecker; }
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strText;
    std::unique_ptr<DCR_CCellChecker> m_pCellChecker;
};

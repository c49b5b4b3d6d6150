/*
 * Turns the operator list file into block objects and completes each with texts the file does not
 * carry. ReadOperatorsFile reads the count and then three lines per operator, and passes them to
 * MakeOperator, which looks the name up in the constant table kOperators and turns the type words
 * into bit masks. The EN and ENO flags that MakeOperator sets on a block are read back by
 * SetOperatorCounts, so the counts must come after the block is made. The tables are constant, and
 * nothing else is kept between calls.
 */
#include "selectors/Tuvy/Tuvy_Operators.h"

#include <cstdlib>
#include <fstream>

#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace tuvy {
namespace {

// Pairs a type word of the operators file with its mask bit. Words are compared exactly, so a word
// in other case or with a blank around it finds no entry.
struct TypeWord {
    const char* word;
    uint32_t bit;
};
// The bits are distinct, so a mask is the OR of its words: INTEGER and REAL give 0x4 | 0x8 = 0xC.
// The row order is also the order in which OperatorTypeNames writes the names.
constexpr TypeWord kTypeWords[] = {
    {"BOOLEAN", 0x2},    {"INTEGER", 0x4},  {"REAL", 0x8},     {"TIME", 0x10},     {"STRING", 0x20},
    {"SINT", 0x40},      {"LREAL", 0x80},   {"USINT", 0x100},  {"INT", 0x200},     {"UINT", 0x400},
    {"UDINT", 0x800},    {"LINT", 0x1000},  {"ULINT", 0x2000}, {"DATE", 0x4000},   {"BYTE", 0x8000},
    {"WORD", 0x10000},   {"DWORD", 0x20000}, {"LWORD", 0x40000},
};

// One row per operator the selector knows: description, help key and
// default context, group.
struct OperatorInfo {
    const char* name;
    const char* description;
    // Names the entry read from section "Help" of the ini file; the text found there replaces the
    // default built from `context`.
    const char* helpKey;
    // Becomes the default help text: 3005 gives "[Context]3005".
    int context;
    const char* group;
};
constexpr const char* kConv = "Data conversion";
// The group texts double as filter keys: the catalogue offers "Arithmetic" among its groups, so
// changing a text here also changes what the user picks from.
constexpr const char* kArith = "Arithmetic";
constexpr const char* kBool = "Boolean operations";
constexpr const char* kComp = "Comparators";
constexpr OperatorInfo kOperators[] = {
    {"*", "Multiplication of two or more integer or real variables.", "MULT", 3000, kArith},
    {"+", "Addition of two or more integer or real variables.", "PLUS", 3001, kArith},
    {"-", "Subtraction of two integer or real Variables (first - second).", "MINUS", 3002, kArith},
    {"/", "Division of two integer or real variables (the first divided by the second).", "DIV", 3003, kArith},
    {"1 gain", "Assignment of one variable into another one.", "1GAIN", 3004, kArith},
    {"AND", "Boolean AND between two or more terms.", "AND", 3005, kBool},
    {"ANY_TO_BOOL", "Convert any Variable to a Boolean one", "ANYBOOL", 3006, kConv},
    {"ANY_TO_SINT", "Convert any Variable to a short integer one", "ANYSINT", 3007, kConv},
    {"ANY_TO_USINT", "Convert any Variable to a unsigned short integer one", "ANYUSINT", 3008, kConv},
    {"ANY_TO_BYTE", "Convert any Variable to a byte one", "ANYBYTE", 3009, kConv},
    {"ANY_TO_INT", "Convert any Variable to a single integer one", "ANYINT", 3010, kConv},
    {"ANY_TO_UINT", "Convert any Variable to a unsigned single integer one", "ANYUINT", 3011, kConv},
    {"ANY_TO_WORD", "Convert any Variable to a word one", "ANYWORD", 3012, kConv},
    {"ANY_TO_DINT", "Convert any Variable to an double integer one", "ANYDINT", 3013, kConv},
    {"ANY_TO_UDINT", "Convert any Variable to a unsigned double integer one", "ANYUDINT", 3014, kConv},
    {"ANY_TO_DWORD", "Convert any Variable to a double word one", "ANYDWORD", 3015, kConv},
    {"ANY_TO_LINT", "Convert any Variable to a long integer one", "ANYLINT", 3016, kConv},
    {"ANY_TO_ULINT", "Convert any Variable to a unsigned long integer one", "ANYULINT", 3017, kConv},
    {"ANY_TO_LWORD", "Convert any Variable to a long word one", "ANYLWORD", 3018, kConv},
    {"ANY_TO_REAL", "Convert any Variable to a real one", "ANYREAL", 3019, kConv},
    {"ANY_TO_LREAL", "Convert any Variable to a long real one", "ANYLREAL", 3020, kConv},
    {"ANY_TO_TIME", "Convert any Variable to a timer one", "ANYTIME", 3021, kConv},
    {"ANY_TO_DATE", "Convert any Variable to a date one", "ANYDATE", 3022, kConv},
    {"ANY_TO_STRING", "Convert any Variable to a string one", "ANYSTRING", 3023, kConv},
    {"=", "Test if one value is EQUAL TO another one (on boolean, integer, real, and string variables)", "EQUAL",
     3024, kComp},
    {">=", "Test if one value is GREATER THAN or EQUAL TO another one (on integers, reals, or strings)",
     "GREATEQUAL", 3025, kComp},
    {">", "Test if one value is GREATER THAN another one (on integers, reals, times or strings)", "GREAT", 3026,
     kComp},
    {"<=", "Test if one value is LESS THAN or EQUAL TO another one (on integers, reals, or strings)", "LESSEQUAL",
     3027, kComp},
    {"<", "Test if one value is LESS THAN another one (on integers, reals, times or strings)", "LESS", 3028, kComp},
    {"Neg", "Assignment of the negation of an integer variable.", "NEG", 3029, kArith},
    {"NOT", "Assignment of the negation of a boolean variable.\n", "NOT", 3030, kBool},
    {"<>", "Test if one value is NOT EQUAL TO another one (on boolean, integer, real, and string variables)", "DIFF",
     3031, kComp},
    {"OR", "Boolean OR of two or more terms", "OR", 3032, kBool},
    {"XOR", "Boolean exclusive OR between two terms.", "XOR", 3033, kBool},
};

// Operator names are looked up case-blind: the installation's file spells
// some of them in capitals ("NEG", "1 GAIN").
bool Is(const std::string& name, const char* other) { return plat::text::EqualsNoCase(name, other); }

// Returns a pointer into the constant table, valid for the whole run and not to be freed. An
// unknown name gives null, which the lookups below turn into empty texts.
const OperatorInfo* FindOperator(const std::string& name) {
    for (const auto& info : kOperators)
        if (Is(name, info.name)) return &info;
    return nullptr;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The mask of a types line and whether it names BOOLEAN.
uint32_t LineMask(const std::string& line, bool& hasBoolean) {
    uint32_t mask = 0;
    hasBoolean = false;
    size_t start = 0;
    // `<=` lets `start` equal the size, so an empty line or a trailing comma yields one empty
    // word, which adds no bit. The last step then sets `start` to size + 1, which ends the loop
    // before substr could throw.
    while (start <= line.size()) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) comma = line.size();
        const std::string word = line.substr(start, comma - start);
        // An unknown word contributes 0 and is skipped silently. Words are not trimmed, so
        // "INTEGER, REAL" gives 0x4 alone, while "INTEGER,REAL" gives 0xC.
        mask |= OperatorTypeBit(word);
        if (word == "BOOLEAN") hasBoolean = true;
        start = comma + 1;
    }
    return mask;
}

// Builds one input or output row; the operator's own rows have an empty name, and EN and ENO are
// the named ones. The caller owns the row until it releases it to a block.
std::unique_ptr<Ruk_CQParameterOfFFB> ParameterRow(const std::string& name, uint32_t mask, int32_t direction,
                                                   const std::string& text) {
    auto row = std::make_unique<Ruk_CQParameterOfFFB>();
    row->m_Name = name;
    row->m_ShortName = name;
    row->m_RefDefType = static_cast<int32_t>(mask);
    row->m_RefParDirection = direction;
    row->m_SingleTextLine = text;
    return row;
}

constexpr int32_t kInputDirection = 1;
constexpr int32_t kOutputDirection = 3;
// Must stay equal to the BOOLEAN entry of kTypeWords, since it types the EN and ENO rows.
constexpr uint32_t kBooleanBit = 0x2;

}  // namespace

uint32_t OperatorTypeBit(const std::string& word) {
    for (const auto& entry : kTypeWords)
        if (word == entry.word) return entry.bit;
    return 0;
}

std::string OperatorTypeNames(uint32_t mask) {
    std::string names;
    for (const auto& entry : kTypeWords) {
        if (!(mask & entry.bit)) continue;
        const std::string word = entry.word;
        if (!names.empty()) names += "/";
        // Two words of the file differ from the names shown: BOOLEAN becomes BOOL and INTEGER
        // becomes DINT. Mask 0x6 therefore reads "BOOL/DINT"; a zero mask gives an empty text.
        names += word == "BOOLEAN" ? "BOOL" : word == "INTEGER" ? "DINT" : word;
    }
    return names;
}

std::string OperatorDescription(const std::string& name) {
    const OperatorInfo* info = FindOperator(name);
    return info ? info->description : "";
}

void OperatorHelpKey(const std::string& name, std::string& key, std::string& defaultHelp) {
    const OperatorInfo* info = FindOperator(name);
    key = info ? info->helpKey : "";
    defaultHelp = info ? "[Context]" + std::to_string(info->context) : "";
}

std::string OperatorGroup(const std::string& name) {
    const OperatorInfo* info = FindOperator(name);
    return info ? info->group : "";
}

bool IsExtensibleOperator(const std::string& name) {
    return name == "+" || name == "*" || Is(name, "AND") || Is(name, "OR");
}

bool IsSingleInputOperator(const std::string& name) {
    // The ANY_TO_ test is a case-sensitive substring match, unlike the case-blind comparisons
    // before it.
    return Is(name, "1 gain") || Is(name, "Neg") || Is(name, "NOT") || Contains(name, "ANY_TO_");
}

std::unique_ptr<Tuvy_CObBlock> MakeOperator(std::string name, const std::string& inputs,
                                            const std::string& outputs, bool enEno,
                                            const std::string& iniFile) {
    // The file may spell OR and XOR as symbols. They are renamed before the first lookup, because
    // kOperators has no rows for the symbols and description, help and group would stay empty.
    if (name == ">=1") name = "OR";
    if (name == "=1,2") name = "XOR";
    auto block = std::make_unique<Tuvy_CObBlock>();
    block->AssignName(name);
    block->AssignSingleTextLine(OperatorDescription(name));
    std::string key, help;
    OperatorHelpKey(name, key, help);
    // The default goes in as the fallback for a missing key, and the result is cut to 99
    // characters. An unknown operator has no key and keeps the empty help text.
    if (!key.empty() && !iniFile.empty()) help = plat::profile::GetString(iniFile, "Help", key, help).substr(0, 99);
    block->AssignHelp(help);
    block->AssignRefPOUType(5);
    block->AssignBlockType("OPE");
    block->AssignGroupName(OperatorGroup(name));
    // These operators can take BOOLEAN among many other types, so a BOOLEAN word in their lines
    // must not suppress EN as it does for AND.
    const bool neverBoolean = Is(name, "1 gain") || name == "<>" || name == "=" || Contains(name, "ANY_TO_");

    bool hasBoolean = false;
    uint32_t mask = LineMask(inputs, hasBoolean);
    if (neverBoolean) hasBoolean = false;
    // A boolean input can carry the rung itself, so EN is added just to operators without one.
    // With the flag set, "+" on "INTEGER,REAL" gets the rows EN, input, ENO, output in that order,
    // while AND on "BOOLEAN" gets input and output alone.
    if (!hasBoolean && enEno) {
        block->AddParameterInList(ParameterRow("EN", kBooleanBit, kInputDirection, "Enable block").release());
        block->AssignEN(1);
    }
    block->AddParameterInList(ParameterRow("", mask, kInputDirection, "").release());

    mask = LineMask(outputs, hasBoolean);
    if (neverBoolean) hasBoolean = false;
    // Sets the flag again after the line above cleared it: the result of this conversion is
    // boolean, so it gets EN but no ENO.
    if (name == "ANY_TO_BOOL") hasBoolean = true;
    // "=" and "<>" are excluded by name because neverBoolean has cleared the flag that their
    // boolean result would have set.
    if (!hasBoolean && name != "<>" && name != "=" && enEno) {
        block->AddParameterInList(ParameterRow("ENO", kBooleanBit, kOutputDirection, "Rung state").release());
        block->AssignENO(1);
    }
    block->AddParameterInList(ParameterRow("", mask, kOutputDirection, "").release());
    return block;
}

int ReadOperatorsFile(const std::string& path, bool enEno, const std::string& iniFile,
                      std::vector<std::unique_ptr<Tuvy_CObBlock>>& out) {
    std::ifstream file(path);
    if (!file) {
        plat::usermsg::MessageBox("Tuvy_CDiaBlock::_ReadOperatorsFile, impossible to read PyxOperators.dat file");
        return 0;
    }
    auto readLine = [&file]() {
        std::string line;
        std::getline(file, line);
        // Where the stream keeps the carriage return of a CRLF file, it would stick to the last
        // type word, and "REAL\r" would match no entry.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    };
    // Text that is not a number counts as 0, which leaves `out` unchanged and still returns 1. The
    // cast keeps the low 16 bits, so 65537 reads as 1.
    const auto count = static_cast<uint16_t>(std::atoi(readLine().c_str()));
    for (uint16_t i = 0; i < count; ++i) {
        // The three lines are read in separate statements because the order of evaluation of call
        // arguments is unspecified, and the file position depends on it.
        std::string name = readLine();
        const std::string inputs = readLine();
        const std::string outputs = readLine();
        out.push_back(MakeOperator(std::move(name), inputs, outputs, enEno, iniFile));
    }
    return 1;
}

void SetOperatorCounts(Tuvy_CObBlock& block, int inputsField) {
    const std::string name = block.GetName();
    int n = 2;
    if (IsExtensibleOperator(name))
        n = inputsField == 0 ? 2 : inputsField;
    else if (IsSingleInputOperator(name))
        n = 1;
    // EN and ENO count as parameters here: "+" with 3 in the Inputs field and both flags set has 4
    // inputs and 2 outputs. A field of 0 stands for two inputs, and operators of fixed arity
    // ignore the field.
    block.AssignNbInputParameter(block.GetEN() ? n + 1 : n);
    block.AssignNbOutputParameter(block.GetENO() ? 2 : 1);
}

}  // namespace tuvy

// The text tables of the symbols module: the sections "[MAIN]", "[POU]",
// "[TYPE]", "[DEVTYP]", "[DEVICE]", "[VARIABLE]", "[TEMPORARY]" and
// "[END]", each line as its data texts, behind its listing comment when the
// build makes listings.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/image/Dxi_KeptSymbols.h"
#include "toolchain/image/Dxi_Symbols.h"

namespace dxi_symbols_sections {

using std::to_string;

// The texts joined by ",".
std::string Fields(std::initializer_list<std::string_view> fields) {
    size_t size = fields.size();
    for (std::string_view field : fields) size += field.size();
    std::string line;
    line.reserve(size);
    // No separator ahead of the first field that is not empty.
    for (std::string_view field : fields) {
        if (!line.empty()) line += ',';
        line += field;
    }
    return line;
}

// The digits of a value as "0x%X" prints them, in `text`.
std::string_view HexDigits(uint32_t value, char (&text)[2 + 2 * sizeof(uint32_t)]) {
    text[0] = '0';
    text[1] = 'x';
    char* const end = std::to_chars(text + 2, std::end(text), value, 16).ptr;
    for (char* digit = text + 2; digit != end; ++digit)
        if (*digit >= 'a') *digit = static_cast<char>(*digit - 'a' + 'A');
    return {text, static_cast<size_t>(end - text)};
}

// The decimal digits of a value appended to `line`.
void AppendNumber(std::string& line, int64_t value) {
    char text[24];
    line.append(text, static_cast<size_t>(std::to_chars(text, std::end(text), value).ptr - text));
}

// A line's fields appended one by one behind what the line holds, joined
// as Fields joins them: no separator ahead of the first field that is not
// empty. A variable line is made so without a text per field.
class FieldLine {
public:
    explicit FieldLine(std::string& line) : m_line(line), m_start(line.size()) {}
    void Text(std::string_view field) {
        if (m_line.size() > m_start) m_line += ',';
        m_line += field;
    }
    void Number(int64_t value) {
        if (m_line.size() > m_start) m_line += ',';
        AppendNumber(m_line, value);
    }
    void Hex(uint32_t value) {
        char text[2 + 2 * sizeof value];
        Text(HexDigits(value, text));
    }

private:
    std::string& m_line;
    size_t m_start;
};

// ---- types

struct TypeKind {
    int32_t code;
    const char* word;
};

// The SFC state types, whose data class the compiler gives them or which it
// declares under their names.
bool IsStepType(const cls_gclb0smb& type) {
    return type.Compare(gclb::DC_STEP) == 0 || type.GetName() == "_STEP_TYPE";
}
bool IsTransitionType(const cls_gclb0smb& type) {
    return type.Compare(gclb::DC_TRANS) == 0 || type.GetName() == "_TRANSITION_TYPE";
}

TypeKind KindOf(const cls_gclb0smb& type) {
    if (IsStepType(type)) return {3, "step"};
    if (IsTransitionType(type)) return {4, "transition"};
    if (type.Compare(gclb::OBJ_S) == 0) return {2, "structure"};
    if (type.Compare(gclb::OBJ_A) == 0) return {1, "array"};
    return {0, "simple type"};
}
bool IsStructureKind(const TypeKind& kind) { return kind.code >= 2; }

struct TypeCode {
    uint32_t elementary;
    int32_t code;
    const char* word;
};
constexpr TypeCode kTypeCodes[] = {
    {gclb::T_BOOL, 1, "boolean"},
    {gclb::T_SINT, 2, "short integer"},
    {gclb::T_DINT, 3, "double integer"},
    {gclb::T_TIME, 4, "timer"},
    {gclb::T_REAL, 5, "real"},
    {gclb::T_STRING, 6, "string"},
    {gclb::T_USINT, 8, "unsigned short integer"},
    {gclb::T_INT, 9, "integer"},
    {gclb::T_UINT, 10, "unsigned integer"},
    {gclb::T_UDINT, 11, "unsigned double integer"},
    {gclb::T_LINT, 12, "long integer"},
    {gclb::T_ULINT, 13, "unsigned long integer"},
    {gclb::T_DATE, 14, "date"},
    {gclb::T_LREAL, 15, "long real"},
};
constexpr TypeCode kBlockCode = {0, 7, "block"};

// The code of a type: an array's is its element type's.
TypeCode CodeOf(const cls_gclb0smb& type) {
    const cls_gclb0smb* coded = KindOf(type).code == 1 ? type.GetTypeSymbol() : &type;
    if (coded && coded->GetObject() != gclb::OBJ_S)
        for (const TypeCode& c : kTypeCodes)
            if (coded->Compare(c.elementary) == 0) return c;
    return kBlockCode;
}

// The SFC structures list only some of their fields, by short name.
struct ShownFields {
    const char* structure;
    int32_t count;
    const char* names[3];  // null after the last
};
const ShownFields kShownFields[] = {
    {"_TRANSITION_TYPE", 2, {"R", "S"}},
    {"_STEP_TYPE", 3, {"T", "X", "S"}},
    {"_SFC_TOKEN_INFO", 1, {"S"}},
};
const ShownFields* ShownFieldsOf(const std::string& structure) {
    for (const ShownFields& s : kShownFields)
        if (structure == s.structure) return &s;
    return nullptr;
}
bool IsShown(const ShownFields* shown, const std::string& shortName) {
    return !shown || std::any_of(std::begin(shown->names), std::end(shown->names),
                                 [&](const char* n) { return n && shortName == n; });
}

std::string ShortName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

int32_t FieldOffset(const cls_gclb0smb& structure, int32_t number) {
    const auto* s = dynamic_cast<const cls_gclb0str*>(&structure);
    return s ? std::max(s->GetFieldOffset(number), 0) : 0;
}

// "l,h" of every dimension.
std::string Bounds(const cls_gclb0smb& array) {
    std::string bounds;
    for (int32_t d = 0; d < array.GetCount(); ++d) {
        if (d) bounds += ',';
        bounds += to_string(array.GetLowBound(d));
        bounds += ',';
        bounds += to_string(array.GetHighBound(d));
    }
    return bounds;
}

// ---- variables

struct Letter {
    int32_t code;
    const char* letter;
    const char* word;
};
constexpr Letter kDirections[] = {{DLK_DIR_INPUT, "I", "input"}, {DLK_DIR_OUTPUT, "O", "output"}};
constexpr Letter kOtherDirection = {0, "X", "internal"};
constexpr Letter kAccesses[] = {{2, "R", "read"}, {3, "W", "write"}};
constexpr Letter kOtherAccess = {0, "X", "free"};
constexpr Letter kBindings[] = {
    {'P', "P", "produced"}, {'C', "C", "consumed"}, {'B', "B", "produced and consumed"}};
constexpr Letter kOtherBinding = {0, "X", "no binded"};

template <size_t N>
const Letter& LetterOf(const Letter (&letters)[N], int32_t code, const Letter& other) {
    for (const Letter& l : letters)
        if (l.code == code) return l;
    return other;
}

// ---- device lists

// A walk over a device list from the item after its title.
class Cursor {
public:
    explicit Cursor(const dri_CItemList& items) : m_items(items) {}
    bool More() const { return m_at < m_items.size(); }
    const dri_CItem* Peek() const { return More() ? m_items[m_at].get() : nullptr; }
    std::string PeekText() const { return More() ? m_items[m_at]->GetText() : std::string(); }
    std::string Next() { return More() ? m_items[m_at++]->GetText() : std::string(); }
    const dri_CItem* NextItem() { return More() ? m_items[m_at++].get() : nullptr; }

private:
    const dri_CItemList& m_items;
    size_t m_at = 1;
};

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// Whether a device list holds the I/O compiler's listing lines: its first
// entry is then the comment line (";D...") ahead of its data line. The I/O
// compiler writes them by its own listing switch, which need not be the
// symbols file's.
bool HasListingLines(const dri_CItemList& list) {
    return list.size() > 1 && StartsWith(list[1]->GetText(), ";");
}

// A variable of a channel: its VA and its name.
struct ChannelVariable {
    uint32_t va = 0;
    std::string name;
};

ChannelVariable NextChannelVariable(Cursor& c) {
    if (c.Peek() && c.Peek()->GetTag() == DXI_TAG_TABLE_INDEX) c.NextItem();
    const dri_CItem* reference = c.NextItem();
    if (!reference) return {};
    const cls_gclb0smb* symbol = reference->GetSymbol();
    return {reference->GetValue(), symbol ? symbol->GetName() : std::string()};
}

}  // namespace dxi_symbols_sections

using namespace dxi_symbols_sections;

std::string DXI_CGenerateSymbols::_HexText(uint32_t value) {
    // As "0x%X" prints it, without the formatter.
    char text[2 + 2 * sizeof value];
    return std::string(HexDigits(value, text));
}

void DXI_CGenerateSymbols::Data(TextTable table, std::string text) {
    if (!_Joined(table, text)) _DataItem(table, std::move(text));
}

void DXI_CGenerateSymbols::DataOf(TextTable table, const std::string& text) {
    if (!_Joined(table, text)) _DataItem(table, text);
}

void DXI_CGenerateSymbols::_DataItem(TextTable table, std::string text) {
    const auto size = static_cast<uint16_t>(text.size());
    m_texts[table].push_back(
        std::make_unique<dri_CItemText>(DXI_TAG_TEXT, size, std::move(text), DXI_DATA_TEXT));
}

// Without a listing a table's list holds only its data texts, which its
// emission and its texts give one after the other: they are joined, and
// the table gets them as a few long texts instead of one item per line.
bool DXI_CGenerateSymbols::_Joined(TextTable table, const std::string& text) {
    if (m_lListing == 1 || table == MAIN) return false;
    // A text too long for one item stays one item of its own, as it was.
    if (text.size() > kMaxJoinedText) {
        _JoinedItems(table);
        return false;
    }
    m_joined[table] += text;
    return true;
}

void DXI_CGenerateSymbols::_JoinedItems(TextTable table) {
    const std::string& joined = m_joined[table];
    for (size_t at = 0; at < joined.size(); at += kMaxJoinedText)
        _DataItem(table, joined.substr(at, kMaxJoinedText));
    m_joined[table].clear();
}

void DXI_CGenerateSymbols::Comment(TextTable table, std::string text) {
    if (m_lListing != 1) return;
    const auto size = static_cast<uint16_t>(text.size());
    m_texts[table].push_back(
        std::make_unique<dri_CItemText>(DXI_TAG_TEXT, size, std::move(text), DXI_LISTING_COMMENT));
}

void DXI_CGenerateSymbols::_MainSection() {
    const auto count = [](size_t n) { return "Standard," + to_string(n) + "\n"; };
    Data(MAIN, "\n\n");
    Data(MAIN, "[MAIN]\n");
    Data(MAIN, "TARGET=" + m_strTarget + "\n");
    Data(MAIN, "RESOURCE=" + m_strResource + ",");
    m_checkSumItem = m_texts[MAIN].size();
    Data(MAIN, "");  // the check sum, once the module is made
    Data(MAIN, "\n");
    Data(MAIN, "VERSION=" + m_strVersion + "\n");
    Data(MAIN, "INFO=" + Fields({"0", _HexText(m_ulDate), _HexText(m_ulVersion)}) + "\n");
    Data(MAIN, "POU=" + count(m_pous.size()));
    Data(MAIN, "TYPE=" + count(m_types.size()));
    Data(MAIN, "DEVTYP=Standard," + to_string(m_lDeviceTypeCount) + "\n");
    Data(MAIN, "DEVICE=Standard," + to_string(m_lDeviceCount) + "\n");
    Data(MAIN, "VARIABLE=" + count(m_variables.size()));
    if (m_lWithTemporaries == 1) Data(MAIN, "TEMPORARY=" + count(m_temporaries.size()));
}

void DXI_CGenerateSymbols::_PouSection() {
    if (m_pous.empty()) return;
    constexpr const char* kKindLetters[] = {"P", "F", "B"};
    constexpr int32_t kLanguages[] = {1, 3, 6, 4, 5, 2, 7};
    Data(POU, "\n\n");
    Data(POU, "[POU]\n");
    // A line whose values are those kept at its place takes the kept text.
    const std::string key = _KeptKey('P');
    std::vector<dxi_kept_symbols::PouText> kept = dxi_kept_symbols::TakePouLines(key);
    kept.resize(m_pous.size());
    for (size_t k = 0; k < m_pous.size(); ++k) {
        const PouLine& pou = m_pous[k];
        dxi_kept_symbols::PouText& text = kept[k];
        if (text.values == pou && !text.data.empty()) {
            DataOf(POU, text.data);
            continue;
        }
        text.values = pou;
        std::string& line = text.data;  // the data line, made in place field by field
        const char* kind = pou.kind < std::size(kKindLetters) ? kKindLetters[pou.kind] : "P";
        const int32_t language =
            pou.language < std::size(kLanguages) ? kLanguages[pou.language] : 0;
        const int32_t section = pou.section == 4 || pou.section == 2 ? pou.section : 3;
        line.assign("P");
        AppendNumber(line, static_cast<int64_t>(k + 1));
        line += '=';
        FieldLine fields(line);
        fields.Text(pou.name);
        fields.Text(kind);
        fields.Number(language);
        fields.Number(section);
        fields.Number(pou.number);
        line += '\n';
        DataOf(POU, line);
    }
    dxi_kept_symbols::PutPouLines(key, std::move(kept));
}

void DXI_CGenerateSymbols::_TypeSection() {
    Data(TYPE, "\n\n");
    if (!m_types.empty()) Data(TYPE, "[TYPE]\n");
    for (size_t k = 0; k < m_types.size(); ++k)
        _TypeLines(*m_types[k], static_cast<int32_t>(k + 1));
}

void DXI_CGenerateSymbols::_TypeLines(const cls_gclb0smb& type, int32_t number) {
    const TypeKind kind = KindOf(type);
    const TypeCode code = CodeOf(type);
    const std::string size = to_string(type.GetSize());
    const std::string tag = "T" + to_string(number) + "=";
    const std::string dataHead =
        tag + Fields({type.GetName(), to_string(kind.code), size, to_string(code.code)});
    // The comment lines are made only for a listing.
    const bool listing = m_lListing == 1;
    const std::string commentHead =
        listing ? ";" + tag + Fields({type.GetName(), kind.word, "size=" + size, code.word})
                : std::string();
    if (IsStructureKind(kind)) {
        const ShownFields* shown = ShownFieldsOf(type.GetName());
        const std::string count = to_string(shown ? shown->count : type.GetFieldCount());
        if (listing) Comment(TYPE, commentHead + ",nb of fields=" + count + "\n");
        Data(TYPE, dataHead + "," + count + "\n");
        _StructureFields(type);
        Data(TYPE, "\n\n");
    } else if (kind.code == 1) {
        const cls_gclb0smb* element = type.GetTypeSymbol();
        const std::string elements = to_string(type.GetElementCount());
        const std::string dimensions = to_string(type.GetCount());
        if (listing)
            Comment(TYPE,
                    commentHead + "," +
                        Fields({"nb of element=" + elements, element ? element->GetName() : "",
                                "dimension=" + dimensions, "low,high=" + Bounds(type)}) +
                        "\n");
        Data(TYPE,
             dataHead + "," +
                 Fields({elements, to_string(_TypeNumber(element)), dimensions, Bounds(type)}) +
                 "\n\n");
    } else {
        if (listing) Comment(TYPE, commentHead + "\n");
        Data(TYPE, dataHead + "\n\n");
    }
}

void DXI_CGenerateSymbols::_StructureFields(const cls_gclb0smb& structure) {
    const ShownFields* shown = ShownFieldsOf(structure.GetName());
    int32_t written = 0;
    for (int32_t i = 1; i <= structure.GetFieldCount(); ++i) {
        const cls_gclb0smb* field = structure.GetField(i - 1);
        if (!field) continue;
        const std::string name = ShortName(field->GetName());
        if (!IsShown(shown, name)) continue;
        // An array member is typed through the type table, as the types were listed.
        const cls_gclb0smb* type =
            field->GetObject() == gclb::OBJ_A ? DXI_ArrayMemberType(m_pTypeTable, *field) : nullptr;
        if (!type) type = field->GetTypeSymbol();
        const std::string typeName = type ? type->GetName() : std::string();
        const std::string offset = to_string(FieldOffset(structure, i));
        const std::string length = typeName == "STRING" ? to_string(field->GetLength()) : "";
        // Appended piece by piece: g++ sees the bounds of each (a "F" + text
        // of the whole-folder unit reads to it as a copy of unbounded size).
        std::string tag(1, 'F');
        tag += to_string(++written);
        tag += '=';
        if (m_lListing == 1)
            Comment(TYPE, ";" + tag + Fields({name, typeName, "offset=" + offset, length}) + "\n");
        Data(TYPE, tag + Fields({name, to_string(_TypeNumber(type)), offset, length}) + "\n");
    }
}

// A device type's or a device's line: its comment (when the list has one) and its data text.
void DXI_CGenerateSymbols::_EntryLine(TextTable table, const std::string* comment,
                                      const std::string& data) {
    if (comment) {
        Comment(table, *comment);
        Comment(table, "\n");
    }
    Data(table, data);
    Data(table, "\n");
}

void DXI_CGenerateSymbols::_DeviceTypeSection() {
    if (!m_pDeviceTypes || m_pDeviceTypes->empty()) return;
    Cursor c(*m_pDeviceTypes);
    Data(DEVICE_TYPE, m_pDeviceTypes->front()->GetText() + "\n");
    const bool listed = HasListingLines(*m_pDeviceTypes);
    // The number of the first type of each name.
    std::unordered_map<std::string_view, int32_t> numbers;
    numbers.reserve(m_types.size());
    for (size_t k = 0; k < m_types.size(); ++k)
        numbers.emplace(m_types[k]->GetName(), static_cast<int32_t>(k + 1));
    while (c.More()) {
        const std::string comment = listed ? c.Next() : "";
        _EntryLine(DEVICE_TYPE, listed ? &comment : nullptr, c.Next());
        while (StartsWith(c.PeekText(), "S") || StartsWith(c.PeekText(), ";S")) {
            const std::string commentPrefix = listed ? c.Next() : "";
            const std::string dataPrefix = c.Next();
            const std::string typeName = c.Next();
            const std::string commentSuffix = listed ? c.Next() : "";
            const std::string dataSuffix = c.Next();
            // The first type of that name, else the last type.
            const auto found = numbers.find(typeName);
            const int32_t number =
                found == numbers.end() ? static_cast<int32_t>(m_types.size()) : found->second;
            if (listed) Comment(DEVICE_TYPE, commentPrefix + typeName + commentSuffix + "\n");
            Data(DEVICE_TYPE, dataPrefix + to_string(number) + dataSuffix + "\n");
        }
    }
}

void DXI_CGenerateSymbols::_DeviceSection() {
    if (!m_pDevices || m_pDevices->empty()) return;
    Cursor c(*m_pDevices);
    Data(DEVICE, "\n\n");
    Data(DEVICE, m_pDevices->front()->GetText() + "\n");
    const bool listed = HasListingLines(*m_pDevices);
    while (c.More()) {
        const std::string comment = listed ? c.Next() : "";
        _EntryLine(DEVICE, listed ? &comment : nullptr, c.Next());
        while (StartsWith(c.PeekText(), "S")) {
            const std::string prefix = c.Next();
            ChannelVariable first, second;
            if (c.Peek() && c.Peek()->GetTag() != DXI_TAG_TEXT) {
                first = NextChannelVariable(c);
                second = NextChannelVariable(c);
            }
            const std::string commentSuffix = listed ? c.Next() : "";
            const std::string dataSuffix = c.Next();
            const std::string va1 = _HexText(first.va), va2 = _HexText(second.va);
            Comment(DEVICE, ";" + prefix + "VA of " + first.name + "=" + va1 + ",VA of " +
                                second.name + "=" + va2 + commentSuffix + "\n");
            Data(DEVICE, prefix + va1 + "," + va2 + dataSuffix + "\n");
        }
    }
    Data(DEVICE, "\n\n");
}

void DXI_CGenerateSymbols::_VariableSection() {
    if (!m_variables.empty()) {
        Data(VARIABLE, "[VARIABLE]\n");
        _VariableLines(m_variables, m_variableOrders, 'V');
    }
    if (m_lWithTemporaries == 1 && !m_temporaries.empty()) {
        Data(VARIABLE, "[TEMPORARY]\n");
        _VariableLines(m_temporaries, m_temporaryOrders, 'T');
    }
    Data(VARIABLE, "[END]");
}

// Each line is formatted from its values alone (LineValues); a line whose
// values are those kept at its place of the list takes the kept texts.
void DXI_CGenerateSymbols::_VariableLines(const Dlk_VariableList& list, const Orders& orders,
                                          char which) {
    const std::string key = _KeptKey(which);
    std::vector<dxi_kept_symbols::Line> kept = dxi_kept_symbols::TakeLines(key);
    if (kept.empty() && !IsDebug()) {
        // The target's first image of the resource: its lines start from the
        // debug generator's of the same list, just made (a line whose values
        // differ is formatted as ever).
        const std::string debugKey = _KeptKey(which, DXI_SYMBOLS_DEBUG);
        std::vector<dxi_kept_symbols::Line> debug = dxi_kept_symbols::TakeLines(debugKey);
        kept = debug;
        dxi_kept_symbols::PutLines(debugKey, std::move(debug));
    }
    kept.resize(list.size());
    const bool listing = m_lListing == 1;
    // The locals of one POU follow one another: its P number is looked up
    // once for them all.
    const std::string* numberedOwner = nullptr;
    int32_t ownerNumber = 0;
    dxi_kept_symbols::LineValues values;
    for (size_t place = 0; place < list.size(); ++place) {
        const Dlk_CVariable* v = list[place];
        const bool global = v->m_sScope == DLK_SCOPE_GLOBAL;
        if (!global && (!numberedOwner || *numberedOwner != v->m_strOwner)) {
            numberedOwner = &v->m_strOwner;
            ownerNumber = _PouNumber(v->m_strOwner);
        }
        values.name = v->m_strAlias.empty() ? v->m_strName : v->m_strAlias;
        values.owner = listing ? v->m_strOwner : std::string();
        values.typeName = listing ? v->m_pTypeSymbol->GetName() : std::string();
        values.address = v->m_ulAddress;
        values.userAddress = v->m_lUserAddress;
        values.ownerNumber = global ? 0 : ownerNumber;
        values.alpha = orders.alpha[place];
        values.userOrder = orders.userAddress[place];
        values.typeNumber = _TypeNumber(v->m_pTypeSymbol);
        values.direction = LetterOf(kDirections, v->m_sDirection, kOtherDirection).code;
        values.access = LetterOf(kAccesses, v->m_lAccess, kOtherAccess).code;
        values.binding = LetterOf(kBindings, v->m_cBindingLetter, kOtherBinding).code;
        values.length = v->m_sTypeCode == DLK_TYPE_STRING ? int64_t{v->m_ulSize} - 3 : 0;
        const bool io = values.direction != kOtherDirection.code;
        for (int k = 0; k < 3; ++k) values.io[k] = io ? v->GetIoValue(k) : 0;
        values.global = global;
        values.retained = v->m_lRetain != 0;
        values.listing = listing;
        dxi_kept_symbols::Line& line = kept[place];
        if (!(line.values == values)) {
            line.values = values;
            _FormatVariableLine(static_cast<int32_t>(place + 1), line);
        }
        if (listing) Comment(VARIABLE, line.comment);
        DataOf(VARIABLE, line.data);
    }
    dxi_kept_symbols::PutLines(key, std::move(kept));
}

void DXI_CGenerateSymbols::_FormatVariableLine(int32_t n, dxi_kept_symbols::Line& out) const {
    const dxi_kept_symbols::LineValues& values = out.values;
    const Letter& direction = LetterOf(kDirections, values.direction, kOtherDirection);
    const Letter& access = LetterOf(kAccesses, values.access, kOtherAccess);
    const Letter& binding = LetterOf(kBindings, values.binding, kOtherBinding);
    const bool io = direction.code != kOtherDirection.code;
    const std::string tag = "V" + to_string(n) + "=";
    // The comment line is made only for a listing: it is the longer one.
    out.comment.clear();
    if (values.listing) {
        std::string commentIo;
        if (io)
            commentIo = "," + Fields({"idx_dev=" + to_string(values.io[0]),
                                      "idx_sdev=" + to_string(values.io[1]),
                                      "chan_num=" + to_string(values.io[2])});
        out.comment =
            ";" + tag +
            Fields({values.name, values.global ? "global variable" : "local at " + values.owner,
                    "VA=" + _HexText(values.address), "alpha order=" + to_string(values.alpha),
                    "user address=" + _HexText(static_cast<uint32_t>(values.userAddress)),
                    "user address order=" + to_string(values.userOrder), values.typeName,
                    direction.word, access.word, binding.word, "length=" + to_string(values.length),
                    values.retained ? "retain" : "no retain"}) +
            commentIo + "\n";
    }
    std::string& line = out.data;
    line = tag;
    FieldLine fields(line);
    fields.Text(values.name);
    fields.Number(values.ownerNumber);
    fields.Hex(values.address);
    fields.Number(values.alpha);
    fields.Hex(static_cast<uint32_t>(values.userAddress));
    fields.Number(values.userOrder);
    fields.Number(values.typeNumber);
    fields.Text(direction.letter);
    fields.Text(access.letter);
    fields.Text(binding.letter);
    fields.Number(values.length);
    fields.Text(values.retained ? "Y" : "N");
    if (io) {
        line += ',';
        FieldLine device(line);
        for (int value = 0; value < 3; ++value) device.Number(values.io[value]);
    }
    line += "\n\n";
}

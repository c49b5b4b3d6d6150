// Grid columns, cells, rows and choices, and the initial-value codec.
#include "database/recordsets/base/Ruk_GridContainers.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <new>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

// --- Ruk_CParameter -------------------------------------------------------------

Ruk_CParameter& Ruk_CParameter::operator=(const Ruk_CParameter& other) {
    if (this == &other) return *this;
    // This hand-written operator copies only the members listed here, so a field added to the
    // class stays unassigned until it gets its own line.
    m_lIdentifier = other.m_lIdentifier;
    m_strName = other.m_strName;
    m_strSource = other.m_strSource;
    m_lReference = other.m_lReference;
    m_cBlockOrigin = other.m_cBlockOrigin;
    m_lRefLibrary = other.m_lRefLibrary;
    m_bFromLibrary = other.m_bFromLibrary;
    m_bElementary = other.m_bElementary;
    // The event-block flag is not copied.
    return *this;
}

// --- Ruk_CFieldInfo -------------------------------------------------------------

std::string Ruk_CFieldInfo::GetParameterName(int32_t identifier) const {
    // Linear search where the first match wins. An unknown identifier gives an empty string, which
    // callers cannot tell from a choice whose name is empty.
    for (auto* p : m_Choices.OfType<Ruk_CParameter>())
        if (p->m_lIdentifier == identifier) return p->m_strName;
    return std::string();
}

// Both numbers must match, so the same reference under another library counts as a different
// choice.
std::string Ruk_CFieldInfo::GetParameterNameWithLibrary(int32_t reference, int32_t libraryReference) const {
    for (auto* p : m_Choices.OfType<Ruk_CParameter>())
        if (p->m_lReference == reference && p->m_lRefLibrary == libraryReference) return p->m_strName;
    return std::string();
}

// The name lookup shared by the two methods below. It ignores case, returns the first match when
// names differ only in case, and gives null when nothing matches.
Ruk_CParameter* Ruk_CFieldInfo::GetParameter(const std::string& name) const {
    for (auto* p : m_Choices.OfType<Ruk_CParameter>())
        if (plat::text::EqualsNoCase(p->m_strName, name)) return p;
    return nullptr;
}

// The result is the match's m_lIdentifier; its m_lReference comes from
// GetParameterRefAndRefLibrary. Zero stands for no match.
int32_t Ruk_CFieldInfo::GetParameterReference(const std::string& name) const {
    const Ruk_CParameter* p = GetParameter(name);
    return p ? p->m_lIdentifier : 0;
}

// Both outputs are written on every call, with 0 in each when the name is not found, so callers
// need not preset them.
void Ruk_CFieldInfo::GetParameterRefAndRefLibrary(const std::string& name, int32_t& reference,
                                                  int32_t& libraryReference) const {
    const Ruk_CParameter* p = GetParameter(name);
    reference = p ? p->m_lReference : 0;
    libraryReference = p ? p->m_lRefLibrary : 0;
}

// --- Ruk_CRowInfo -----------------------------------------------------------------

// Each cell is preceded by the block it lies in (null: a cell made alone).
// The count of what lives in it is shared by owners that may delete their
// cells on other threads.
struct Ruk_CFieldValue::Block::Shared {
    std::atomic<size_t> live;  // the cells made in it, and the Block while it lives
    // Slots handed out so far. It only grows, so a deleted cell's slot is not used again. It needs
    // no atomic, because only the thread whose current block this is takes slots from it.
    size_t used;
    size_t capacity;
};

namespace {

// The prefix must hold one pointer, yet it takes a full maximum alignment so that the cell behind
// it stays properly aligned.
constexpr size_t kCellPrefix = alignof(std::max_align_t);
// The cell size is rounded up to a multiple of the prefix so that the next slot is aligned too.
// With a prefix of 16, a 40-byte cell would take 16 + 48 = 64 bytes.
constexpr size_t kCellSlot = kCellPrefix + (sizeof(Ruk_CFieldValue) + kCellPrefix - 1) / kCellPrefix * kCellPrefix;
constexpr size_t kBlockHead =
    (sizeof(Ruk_CFieldValue::Block::Shared) + kCellPrefix - 1) / kCellPrefix * kCellPrefix;

// The innermost living Block of this thread, from which operator new takes its slots; null sends
// each cell to the heap.
thread_local Ruk_CFieldValue::Block* t_pCellBlock = nullptr;

// Drops one count, and whoever drops the last one frees the whole memory, be it the Block or a
// cell on another thread. The acquire-release order makes all earlier work on the cells visible
// before the memory goes.
void ReleaseBlock(Ruk_CFieldValue::Block::Shared* shared) {
    if (shared->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        shared->~Shared();
        ::operator delete(shared);
    }
}

}  // namespace

// One allocation holds the Shared head followed by all the slots. The count starts at 1 for the
// Block itself, and the previous block is remembered so that blocks can nest.
Ruk_CFieldValue::Block::Block(size_t cells)
    : m_pShared(static_cast<Shared*>(::operator new(kBlockHead + cells * kCellSlot))), m_pOuter(t_pCellBlock) {
    new (m_pShared) Shared{{1}, 0, cells};
    t_pCellBlock = this;
}

// Blocks must end in the reverse order of their making and on the thread that made them, since
// this puts the outer block back as current. Cells may outlive the Block, because the memory stays
// until the last of them is deleted.
Ruk_CFieldValue::Block::~Block() {
    t_pCellBlock = m_pOuter;
    ReleaseBlock(m_pShared);
}

void* Ruk_CFieldValue::operator new(size_t size) {
    Block::Shared* shared = t_pCellBlock ? t_pCellBlock->m_pShared : nullptr;
    char* slot = nullptr;
    // A derived class of another size does not fit a slot, and a full block has none left; both
    // cases fall through to a heap allocation of their own.
    if (shared && size == sizeof(Ruk_CFieldValue) && shared->used < shared->capacity) {
        slot = reinterpret_cast<char*>(shared) + kBlockHead + shared->used++ * kCellSlot;
        // Relaxed order is enough here: the living Block holds a count of its own, so the total
        // cannot reach zero meanwhile.
        shared->live.fetch_add(1, std::memory_order_relaxed);
    } else {
        // The heap cell gets the same prefix, holding null, so that operator delete can tell the
        // two kinds apart.
        slot = static_cast<char*>(::operator new(kCellPrefix + size));
        shared = nullptr;
    }
    *reinterpret_cast<Block::Shared**>(slot) = shared;
    return slot + kCellPrefix;
}

// The prefix lies outside the object, so it is still readable after the destructor has run. It
// decides between giving back a count and freeing the cell's own allocation.
void Ruk_CFieldValue::operator delete(void* cell) {
    if (!cell) return;
    char* slot = static_cast<char*>(cell) - kCellPrefix;
    if (Block::Shared* shared = *reinterpret_cast<Block::Shared**>(slot))
        ReleaseBlock(shared);
    else
        ::operator delete(slot);
}

// The row takes ownership and the returned pointer is only borrowed. It is read before the move,
// which empties the unique_ptr. A null cell is not stored and gives null back.
Ruk_CFieldValue* Ruk_CRowInfo::AddCell(std::unique_ptr<Ruk_CFieldValue> cell) {
    Ruk_CFieldValue* raw = cell.get();
    if (cell) m_Cells.push_back(std::move(cell));
    return raw;
}

Ruk_CFieldValue* Ruk_CRowInfo::GetCell(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Cells.size()) return nullptr;
    return m_Cells[static_cast<size_t>(index)].get();
}

// Nothing counts as read-only unless the row state is 2. Index -1 asks whether at least one
// editable cell is locked; an index outside the row gives 0.
int Ruk_CRowInfo::IsFieldReadOnly(int index) const {
    if (m_lRowState != 2) return 0;
    if (index == -1) {
        for (const auto& c : m_Cells)
            if (c->m_bEditable && c->m_bLocked) return 1;
        return 0;
    }
    const Ruk_CFieldValue* c = GetCell(index);
    return c && c->m_bEditable && c->m_bLocked ? 1 : 0;
}

// Cells that are not editable are passed over, so a row in state 2 without editable cells gives 1.
int Ruk_CRowInfo::IsAllFieldsReadOnly() const {
    if (m_lRowState != 2) return 0;
    for (const auto& c : m_Cells)
        if (c->m_bEditable && !c->m_bLocked) return 0;
    return 1;
}

// Sets the state that both queries above test first, together with the locks. Turning it off
// writes 0 over whatever state the row had.
void Ruk_CRowInfo::SetAllFieldsReadOnly(int on) {
    m_lRowState = on ? 2 : 0;
    for (auto& c : m_Cells)
        if (c->m_bEditable) c->m_bLocked = on;
}

std::string Ruk_CRowInfo::GetFieldStringValue(int index) const {
    const Ruk_CFieldValue* c = GetCell(index);
    return c ? c->m_strValue : std::string();
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at `pos` (saturating at the largest 32-bit value).
int32_t ReadDigits(const std::string& text, size_t& pos) {
    int64_t v = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // The 64-bit intermediate cannot overflow, as v is capped after each digit. The loop still
        // consumes every digit, so pos ends behind the whole number.
        v = std::min<int64_t>(v * 10 + (text[pos] - '0'), INT32_MAX);
        ++pos;
    }
    return static_cast<int32_t>(v);
}

// A repeat count as a decimal number: leading blanks, a sign, digits; what
// follows the digits is ignored; saturates far beyond any list size.
int64_t ReadCount(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // The cap of 2^40 leaves ample room for the next multiplication by ten, so a very long
        // digit string cannot overflow.
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 40);
        ++i;
    }
    return negative ? -v : v;
}

}  // namespace

// Reads "1..10" as low 1 and high 10, skipping any text before the first digit. The result is 0
// only when the text has no digit; high stays 0 when no digit stands right after the two skipped
// characters.
int Ruk_CRowInfo::RetrieveDimension(const std::string& text, int32_t& low, int32_t& high) {
    low = high = 0;
    size_t pos = 0;
    while (pos < text.size() && !IsDigit(text[pos])) ++pos;
    // Without any digit there is no range to read.
    if (pos >= text.size()) return 0;
    low = ReadDigits(text, pos);
    pos += 2;  // ".."
    if (pos < text.size() && IsDigit(text[pos])) high = ReadDigits(text, pos);
    return 1;
}

// Splits the text at its top-level commas and expands repeats: "10,2(20),30" gives 10, 20, 20, 30.
// Values are appended to out, which is not cleared first. Only repeat counts are checked against
// maxValues, so a plain list can still grow past it.
int Ruk_CRowInfo::_DecodeInitialValueString(const std::string& text, std::vector<std::string>& out,
                                            int32_t maxValues, std::string* error) {
    int depth = 0;
    bool inQuotes = false;
    std::string element;
    std::string count;
    const size_t limit = static_cast<size_t>(std::max<int32_t>(maxValues, 0));
    // The loop runs one step past the end so that the last element is stored by the same branch as
    // those before a comma.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        const char c = atEnd ? '\0' : text[i];
        if (c == ',' || atEnd) {
            if (inQuotes || depth > 0) {
                // A text ending inside quotes or parentheses gives nothing
                // for its last part.
                if (!atEnd) element += c;
                continue;
            }
            if (count.empty()) {
                out.push_back(element);
            } else {
                const int64_t n = ReadCount(count);
                // A count of zero or less adds no value, so "0(5)" vanishes from the list.
                if (n > 0) {
                    // Taking the smaller size first keeps the unsigned subtraction from wrapping
                    // when out is already over the limit. With a limit of 5 and 3 values present,
                    // "4(7)" exceeds the 2 places left: out is filled up to 5 with 7 and the call
                    // returns 0.
                    if (static_cast<uint64_t>(n) > limit - std::min(limit, out.size())) {
                        if (out.size() < limit) out.resize(limit, element);
                        if (error)
                            *error = "Initial value: the repeat count " + count + " gives more values than the " +
                                     std::to_string(limit) + " the variable can hold.";
                        return 0;
                    }
                    out.insert(out.end(), static_cast<size_t>(n), element);
                }
            }
            element.clear();
            count.clear();
            depth = 0;
            inQuotes = false;
        } else if (c == '\'') {
            if (!inQuotes)
                inQuotes = true;
            else if (i == 0 || text[i - 1] != '$')
                inQuotes = false;
            element += c;
        } else if (c == '(') {
            if (inQuotes) {
                element += c;
                continue;
            }
            // At the outer level the text before the parenthesis is the repeat count; deeper ones
            // belong to the value. So "2(3(x))" gives "3(x)" twice, and "(4.25,3)" has an empty
            // count and gives the single value "4.25,3".
            if (depth <= 0) {
                count = element;
                element.clear();
            } else {
                element += c;
            }
            ++depth;
        } else if (c == ')') {
            if (inQuotes) {
                element += c;
                continue;
            }
            --depth;
            if (depth > 0) element += c;
        } else {
            element += c;
        }
    }
    return 1;
}

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The parts of a list between its top-level commas (none inside quotes,
// brackets or parentheses); false when a bracket does not close.
bool SplitList(const std::string& text, std::vector<std::string>& parts) {
    std::string part;
    std::vector<char> open;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A quote after "$" is part of the string. Looking one character back is in range,
            // since quoted is set only after an opening quote was passed.
            if (c == '\'' && text[i - 1] != '$') quoted = false;
        } else if (c == '\'') {
            quoted = true;
        } else if (c == '(' || c == '[') {
            open.push_back(c == '(' ? ')' : ']');
        } else if (c == ')' || c == ']') {
            // Each closer must match the latest opener, so "(1]" fails. Parts found before the
            // failure remain in the output.
            if (open.empty() || open.back() != c) return false;
            open.pop_back();
        } else if (c == ',' && open.empty()) {
            parts.push_back(Trimmed(part));
            part.clear();
            continue;
        }
        part += c;
    }
    if (quoted || !open.empty()) return false;
    // The last part has no comma behind it. An empty text therefore gives one empty part, not
    // none.
    parts.push_back(Trimmed(part));
    return true;
}

// The position of the ":=" of a named structure element, or npos.
size_t NamedAt(const std::string& element) {
    const size_t at = element.find(":=");
    // A ":=" behind a quote or an opening bracket belongs to a string or an inner value. "X:=4"
    // gives 1, while "'a:=b'" gives npos.
    if (at == std::string::npos || element.find_first_of("'([") < at) return std::string::npos;
    return at;
}

// Looks only at the outer characters. "[1],[2]" passes too, and is then refused by ConvertList,
// because "1],[2" does not split.
bool IsArrayForm(const std::string& text) {
    return text.size() >= 2 && text.front() == '[' && text.back() == ']';
}

// Only the first part has to be named; the conversion checks the others one by one.
bool IsStructureForm(const std::string& text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    std::vector<std::string> parts;
    return SplitList(text.substr(1, text.size() - 2), parts) && !parts.empty() &&
           NamedAt(parts.front()) != std::string::npos;
}

const char* const kAcceptedForm =
    "the dictionary's form gives the values in order, separated by commas (4.25,3 for a "
    "structure of the fields X and K, 10,2(20),30 for an array), a structure or array inside "
    "another between parentheses ((4.25,3))";

// Always returns false so that a caller can report and leave in one statement. The reason is put
// in mid-sentence, so it carries no full stop of its own.
bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = "Initial value: " + why + "; " + kAcceptedForm + ".";
    return false;
}

// Arrays and structures nest no deeper than this in an initial value.
constexpr int kMaxNesting = 32;

bool ConvertList(const std::string& list, std::string& out, std::string* error, int depth);

// One element of a list: an array or structure written the IEC way becomes
// its list between parentheses; a repeat factor keeps its value's form.
bool ConvertElement(const std::string& element, std::string& out, std::string* error, int depth) {
    if (depth > kMaxNesting) return Refuse(error, "its arrays and structures nest too deep");
    if (IsStructureForm(element))
        return Refuse(error, "the structure " + element +
                                 " inside an array or a structure cannot be "
                                 "placed by the names of its fields");
    // An inner array trades its brackets for parentheses: "[1,2]" becomes "(1,2)", which the
    // decoder keeps together as one value.
    if (IsArrayForm(element)) {
        std::string inner;
        if (!ConvertList(element.substr(1, element.size() - 2), inner, error, depth + 1))
            return false;
        out = "(" + inner + ")";
        return true;
    }
    // A repeat needs only digits and blanks before its first parenthesis. "3([1,2])" converts the
    // inner "[1,2]" and becomes "3((1,2))"; the outer pair belongs to the repeat, the inner one to
    // the value.
    const size_t open = element.find('(');
    if (open != std::string::npos && open > 0 && element.back() == ')' &&
        element.find_first_not_of("0123456789 ") >= open) {
        std::string inner;
        if (!ConvertElement(Trimmed(element.substr(open + 1, element.size() - open - 2)), inner,
                            error, depth + 1))
            return false;
        out = Trimmed(element.substr(0, open)) + "(" + inner + ")";
        return true;
    }
    out = element;
    return true;
}

// Works in mutual recursion with ConvertElement, which raises the depth at each nesting. When an
// element is refused, out keeps those converted before it.
bool ConvertList(const std::string& list, std::string& out, std::string* error, int depth) {
    std::vector<std::string> parts;
    if (!SplitList(list, parts)) return Refuse(error, "its brackets do not close");
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string element;
        if (!ConvertElement(parts[i], element, error, depth)) return false;
        out += (i ? "," : "") + element;
    }
    return true;
}

}  // namespace

// Returns 1 with the text in the form that _DecodeInitialValueString reads, or 0 with the reason
// in error. The field names give the order of the values and are needed only for a structure with
// named elements.
int Ruk_CRowInfo::IecInitialValueToDictionaryForm(const std::string& text,
                                                  const std::vector<std::string>* fields,
                                                  std::string& out, std::string* error) {
    const std::string value = Trimmed(text);
    if (IsArrayForm(value)) return ConvertList(value.substr(1, value.size() - 2), out, error, 1);
    // The dictionary's form starts with neither "[" nor a named element.
    const bool named =
        !value.empty() && value.front() == '(' && NamedAt(value.substr(1)) != std::string::npos;
    if ((!value.empty() && value.front() == '[') || (named && !IsStructureForm(value)))
        return Refuse(error, "its brackets do not close");
    // Anything else is taken to be in the dictionary's form already and is handed on unchanged,
    // outer blanks included.
    if (!named) {
        out = text;
        return 1;
    }
    if (!fields) return Refuse(error, "the fields of the structure are not known");
    std::vector<std::string> parts;
    // The result needs no check, since IsStructureForm has already split this same text
    // successfully.
    SplitList(value.substr(1, value.size() - 2), parts);
    // One place per field, in declared order. With the fields X and K, "(K:=3,X:=4.25)" gives
    // "4.25,3". A field named twice keeps its last value.
    std::vector<std::string> values(fields->size());
    for (const std::string& part : parts) {
        const size_t at = NamedAt(part);
        const std::string name = at == std::string::npos ? part : Trimmed(part.substr(0, at));
        size_t field = 0;
        while (field < fields->size() && !plat::text::EqualsNoCase((*fields)[field], name)) ++field;
        if (at == std::string::npos || field == fields->size())
            return Refuse(error, name + " is not a field of the structure");
        if (!ConvertElement(Trimmed(part.substr(at + 2)), values[field], error, 1)) return 0;
    }
    while (!values.empty() && values.back().empty()) values.pop_back();
    out.clear();
    // A field left out before a given one keeps its empty place, so "(K:=3)" gives ",3"; empty
    // places at the end were dropped above.
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i];
    return 1;
}

// Joins equal neighbours into a repeat: 5, 5, 5, 7 gives "3(5),7". Since out is cleared first, it
// must not be one of the strings in values.
void Ruk_CRowInfo::_EncodeInitialValueString(const std::vector<std::string>& values, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < values.size()) {
        size_t run = 1;
        while (i + run < values.size() && values[i + run] == values[i]) ++run;
        // Every element but the first follows a comma, an empty first one too.
        if (i > 0) out += ',';
        if (run >= 2)
            out += std::to_string(run) + "(" + values[i] + ")";
        else
            out += values[i];
        i += run;
    }
}

// Cuts the initial value in cell 5 down to the upper bound read from the dimension in cell 6. It
// leaves the row alone when it has fewer than seven cells or the dimension has no digit.
void Ruk_CRowInfo::ResetFieldInfo() {
    if (m_Cells.size() <= 6) return;
    const std::string& dimension = m_Cells[6]->m_strValue;
    if (dimension.empty()) return;
    int32_t low = 0, high = 0;
    if (!RetrieveDimension(dimension, low, high)) return;
    const int32_t keep = std::max<int32_t>(high, 0);
    std::vector<std::string> values;
    const int ok = _DecodeInitialValueString(m_Cells[5]->m_strValue, values, keep);
    // A value list that fits keeps its exact text. With "1..3", the list "1,2,3,4" becomes
    // "1,2,3"; "5(0)" makes the decoder return 0 with three zeros, which are written back as
    // "3(0)".
    if (ok && values.size() <= static_cast<size_t>(keep)) return;
    values.resize(std::min(values.size(), static_cast<size_t>(keep)));
    _EncodeInitialValueString(values, m_Cells[5]->m_strValue);
}

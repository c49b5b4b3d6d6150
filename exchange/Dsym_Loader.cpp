/*
 * Reads a symbols text twice and turns it into one memory block that holds no pointers, only
 * offsets and places. LoadTable drives it: a first Builder without a block counts the entries,
 * LayOut turns the counts into part offsets, the caller's allocate supplies the block, and a
 * second Builder writes the entries into it. ResolveReferences then replaces the file's numbers by
 * places, and BuildIndexes sorts the variables and builds the search parts, in that order because
 * sorting by name already needs the resolved POU places. The load marker is set last, so another
 * process that links the block can tell a finished table from one still being filled.
 */
#include "exchange/Dsym_Loader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "exchange/Dsym_Table.h"

namespace dsym_loader {

using namespace dsym;

constexpr size_t kMaxLine = 512;  // characters of a line, its end not counted
constexpr size_t kMaxName = 128;  // characters of a name
constexpr size_t kMaxResourceName = 255;
// Upper limit for the count of any part and for the whole block, so that offsets worked out in 64
// bits fit the header's 32-bit fields.
constexpr uint32_t kMaxBlock = 0x40000000;

// Reads from bytes that it does not copy, so the caller's buffer must outlive the source.
class BytesSource : public Source {
public:
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {
        // The whole text is at hand, so it serves both as the head to examine and as the file
        // size. The start found is at most the size, which leaves m_at within the bytes or just at
        // their end.
        m_start = TextStart(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            bytes.size());
        Rewind();
    }
    int Get() override {
        // The cast keeps a byte such as 0xFF at 255; as a signed char it would become -1 and read
        // as the end of the text.
        return m_at < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_at++]) : -1;
    }
    void Rewind() override { m_at = m_start; }

private:
    std::string_view m_bytes;
    size_t m_start = 0;
    size_t m_at = 0;
};

// A numeric field: "0x" and hexadecimal digits, or decimal digits, read up to
// the first other character; an empty field or a value beyond 32 bits is 0.
// Bounds may be negative: a leading '-' is taken when allowed.
uint32_t Number(std::string_view field, bool allowSign = false) {
    // Examples: "0x1F" gives 31, "12a" gives 12 because the letter ends a decimal number, and "-5"
    // gives 0xFFFFFFFB with allowSign but 0 without it, since the sign is then the first other
    // character.
    bool negative = false;
    if (allowSign && !field.empty() && field[0] == '-') {
        negative = true;
        field.remove_prefix(1);
    }
    unsigned base = 10;
    if (field.size() > 1 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        base = 16;
        field.remove_prefix(2);
    }
    uint64_t value = 0;
    for (char c : field) {
        const unsigned char u = static_cast<unsigned char>(c);
        unsigned digit;
        if (std::isdigit(u))
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && std::isxdigit(u))
            digit = static_cast<unsigned>(std::toupper(u) - 'A' + 10);
        else
            break;
        value = value * base + digit;
        // Testing after each digit keeps value below 2^32 before the next multiplication, so the
        // 64-bit arithmetic cannot wrap however long the field is.
        if (value > 0xFFFFFFFFull) return 0;
    }
    const uint32_t result = static_cast<uint32_t>(value);
    // Unsigned subtraction yields the two's complement pattern, so a negative bound is kept in a
    // 32-bit unsigned field.
    return negative ? 0u - result : result;
}

char Letter(std::string_view field) {
    return field.empty() ? '\0'
                         : static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
}
char OneOf(std::string_view field, const char* allowed, char otherwise) {
    const char c = Letter(field);
    // strchr also finds the terminating zero of allowed, so an empty field has to be ruled out
    // first or it would be returned as '\0' instead of otherwise.
    return c != '\0' && std::strchr(allowed, c) ? c : otherwise;
}

enum class Section { None, Main, Variable, Type, Pou, DevType, Device, End };

Section SectionOf(std::string_view name) {
    static const struct {
        const char* name;
        Section section;
    } kSections[] = {{"MAIN", Section::Main},      {"VARIABLE", Section::Variable},
                     {"TYPE", Section::Type},      {"POU", Section::Pou},
                     {"DEVTYP", Section::DevType}, {"DEVICE", Section::Device},
                     {"END", Section::End}};
    for (const auto& s : kSections)
        if (CompareNoCase(name, s.name) == 0) return s.section;
    // Lines under an unknown heading are skipped rather than refused, because Line ignores key
    // lines while the section is None.
    return Section::None;
}

// One pass over the file. Counting (no block yet) it sizes every part;
// filling it writes the entries into the parts sized by the counting pass.
// Both passes go through the same steps so that they agree.
class Builder {
public:
    // A null base selects the counting pass. With a base, the header in it must already carry the
    // part offsets and counts, since Next and Name check against them.
    Builder(uint16_t resourceNumber, void* base) : m_base(static_cast<char*>(base)) {
        m_resource.usNumber = resourceNumber;
        m_count[DSYM_PART_TEXT] = 1;  // offset 0: the empty text
    }

    // Reads every line up to [END]; returns 0 or the error number.
    uint32_t Read(Source& source) {
        std::string line;
        size_t length = 0;
        for (;;) {
            // The end of the source also ends a line, so a last "[END]" without a line feed is
            // still recognised before the missing-end error is considered. Nothing after [END] is
            // read.
            const int c = source.Get();
            if (c == '\n' || c < 0) {
                if (const uint32_t error = Line(line)) return error;
                if (m_section == Section::End) return 0;
                if (c < 0) return DSYM_ERR_NO_END;
                line.clear();
                length = 0;
                continue;
            }
            // Counts every character, also blanks and comment text that are dropped below: 512
            // characters pass and the 513th refuses the file.
            if (++length > kMaxLine) return DSYM_ERR_FILE;
            // Blanks carry no meaning; the module's tables end in zero pad bytes.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\0')
                line.push_back(static_cast<char>(c));
        }
    }

    const uint32_t* Counts() const { return m_count; }
    const strTgxResInfo& Resource() const { return m_resource; }
    const std::vector<uint32_t>& Numbers(int part) const { return m_numbers[part]; }

private:
    uint32_t Line(std::string& line) {
        // The comment is cut before the brackets are looked at, so "[TYPE];x" still opens a
        // section.
        if (const size_t comment = line.find(';'); comment != std::string::npos)
            line.resize(comment);
        if (line.empty()) return 0;
        if (line.front() == '[' && line.back() == ']') {
            m_section = SectionOf(std::string_view(line).substr(1, line.size() - 2));
            // A new section ends the current structure, device type or device, so an entry that
            // belongs to one cannot attach to a parent from an earlier section.
            m_current = 0;
            return 0;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos || m_section == Section::None) return 0;
        // Key and fields are views into line, valid only until Read clears it for the next line.
        // Whatever must last is copied into the block by Name or turned into a number.
        const std::string_view key(line.data(), equals);
        // The fields' list keeps its room from one line to the next.
        std::vector<std::string_view>& fields = m_lineFields;
        fields.clear();
        std::string_view rest(line);
        rest.remove_prefix(equals + 1);
        for (;;) {
            const size_t comma = rest.find(',');
            // When no comma is left, substr takes the whole remainder. "V1=a,,b" gives three
            // fields with an empty middle one, and "V1=" gives one empty field.
            fields.push_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        m_fields = &fields;
        const char letter = Letter(key);
        // The digits after the key's letter are the entry's number in the file: "T12" gives 12.
        // Other entries refer to types, POUs and device types by it until ResolveReferences runs.
        const uint32_t number = key.empty() ? 0 : Number(key.substr(1));
        switch (m_section) {
            case Section::Main:
                return MainLine(key);
            case Section::Variable:
                return letter == 'V' ? VariableLine() : 0;
            case Section::Type:
                return letter == 'T' ? TypeLine(number) : letter == 'F' ? FieldLine() : 0;
            case Section::Pou:
                return PouLine(number);
            case Section::DevType:
                return letter == 'D' ? DevTypeLine(number) : letter == 'S' ? ChanDescLine() : 0;
            case Section::Device:
                return letter == 'D' ? DeviceLine() : letter == 'S' ? GroupLine() : 0;
            default:
                return 0;
        }
    }

    // A field missing at the end of a line reads as empty, hence as 0 or the default letter, so
    // short lines are accepted.
    std::string_view Field(size_t k) const { return k < m_fields->size() ? (*m_fields)[k] : ""; }
    uint32_t Num(size_t k, bool allowSign = false) const { return Number(Field(k), allowSign); }

    // The next entry of a part, NULL while counting; an entry beyond the
    // counted ones (the file changed between the passes) is an error.
    template <typename T>
    T* Next(int part, bool& overflow) {
        // The place is taken in both passes, which is how the counting pass sizes the part and the
        // filling pass finds the next free entry.
        const uint32_t place = m_count[part]++;
        if (!m_base) return nullptr;
        const strDsymPart& p = Header()->parts[part];
        if (place >= p.ulCount) {
            overflow = true;
            return nullptr;
        }
        return reinterpret_cast<T*>(m_base + p.ulOffset) + place;
    }

    // Stores a name; 0 also for an empty one. Over-long names are refused.
    bool Name(std::string_view text, uint32_t& offset, size_t limit = kMaxName) {
        if (text.size() > limit) return false;
        offset = 0;
        if (text.empty()) return true;
        // Text offsets start at 1, as offset 0 is the empty text. "Pump" takes offsets 1 to 5 with
        // its terminator, so the next name begins at 6. An empty name takes no room.
        const uint32_t at = m_count[DSYM_PART_TEXT];
        m_count[DSYM_PART_TEXT] += static_cast<uint32_t>(text.size() + 1);
        if (m_base) {
            const strDsymPart& p = Header()->parts[DSYM_PART_TEXT];
            // The second pass may find longer names than the first one counted; this stops it
            // before it writes past the text part.
            if (at + text.size() + 1 > p.ulCount) return false;
            // Only the characters are copied. The terminating zero is the one already in the
            // block, which is why the block has to be zero-filled.
            std::memcpy(m_base + p.ulOffset + at, text.data(), text.size());
            offset = at;
        }
        return true;
    }

    strDsymHeader* Header() { return reinterpret_cast<strDsymHeader*>(m_base); }

    uint32_t MainLine(std::string_view key) {
        if (CompareNoCase(key, "RESOURCE") == 0) {
            const std::string_view name = Field(0);
            if (name.size() > kMaxResourceName) return DSYM_ERR_FILE;
            // Cleared first, so that a second RESOURCE line with a shorter name leaves nothing of
            // the earlier one behind.
            std::memset(m_resource.szName, 0, sizeof m_resource.szName);
            std::memcpy(m_resource.szName, name.data(), name.size());
            // This value is the check sum that CheckExpected compares with the caller's record.
            m_resource.ulValue[2] = Num(1);
        } else if (CompareNoCase(key, "VERSION") == 0) {
            m_resource.ulValue[1] = Num(0);
        } else if (CompareNoCase(key, "INFO") == 0) {
            m_resource.ulValue[5] = Num(1);
            m_resource.ulValue[6] = Num(2);
        }
        return 0;
    }

    uint32_t VariableLine() {
        bool overflow = false;
        strDsymVar scratch{};
        strDsymVar* v = Next<strDsymVar>(DSYM_PART_VAR, overflow);
        if (overflow) return DSYM_ERR_FILE;
        // While counting, or for want of a block, the values go to scratch. The same statements
        // run in both passes, so the counts of names and user addresses come out alike. The other
        // entry methods work the same way.
        strDsymVar& e = v ? *v : scratch;
        if (!Name(Field(0), e.ulName)) return DSYM_ERR_FILE;
        e.ulPou = Num(1);  // a POU number until the POU places are known
        e.ulVA = Num(2);
        const uint32_t ua = Num(4);
        // A user address that does not fit 16 bits becomes 0, which means the variable has none
        // and gets no entry in the user-address index.
        e.usUA = ua <= 0xFFFF ? static_cast<uint16_t>(ua) : 0;
        // Only counted here; BuildIndexes writes the index entries once the variables have their
        // final places.
        if (e.usUA != 0) ++m_count[DSYM_PART_UA_INDEX];
        e.ulType = Num(6);  // a type number until the type places are known
        e.ucAttrIO = static_cast<uint8_t>(OneOf(Field(7), "IO", 'X'));
        e.ucAccess = static_cast<uint8_t>(OneOf(Field(8), "RW", 'X'));
        e.ucBinding = static_cast<uint8_t>(OneOf(Field(9), "BPC", 'X'));
        e.ucStrLen = static_cast<uint8_t>(std::min<uint32_t>(Num(10), 255));
        e.ucYesNo = static_cast<uint8_t>(OneOf(Field(11), "Y", 'N'));
        e.ulDevice = Num(12);
        e.ulGroup = Num(13);
        e.ulFurther = Num(14);
        return 0;
    }

    uint32_t TypeLine(uint32_t number) {
        bool overflow = false;
        strDsymType scratch{};
        strDsymType* t = Next<strDsymType>(DSYM_PART_TYPE, overflow);
        if (overflow) return DSYM_ERR_FILE;
        // Pushed in the order of the entries, so the index in this list plus one is the place of
        // the type. ResolveReferences depends on that.
        if (m_base) m_numbers[DSYM_PART_TYPE].push_back(number);
        strDsymType& e = t ? *t : scratch;
        // Cleared before the kind is known, so field lines after a simple or array type are
        // ignored and do not join an earlier structure.
        m_current = 0;
        if (!Name(Field(0), e.ulName)) return DSYM_ERR_FILE;
        const uint32_t kind = Num(1);
        // SFC step and transition types are structures.
        e.ucKind = kind == 1                             ? DSYM_KIND_ARRAY
                   : kind == 2 || kind == 3 || kind == 4 ? DSYM_KIND_STRUCT
                                                         : DSYM_KIND_SIMPLE;
        e.ulSize = Num(2);
        e.ucCode = static_cast<uint8_t>(std::min<uint32_t>(Num(3), 255));
        if (e.ucKind == DSYM_KIND_ARRAY) {
            e.ulElemCount = Num(4);
            e.ulElemType = Num(5);
            // Seven fields come before the bounds, which follow in pairs. A line of 11 fields
            // holds (11 - 7) / 2 = 2 pairs, so a stated 3 dimensions is reduced to 2.
            const size_t pairs = m_fields->size() > 7 ? (m_fields->size() - 7) / 2 : 0;
            const uint32_t dims = std::min<uint32_t>({Num(6), static_cast<uint32_t>(pairs), 255});
            e.ucDims = static_cast<uint8_t>(dims);
            // The bounds of one array lie together in their part: the type keeps the place of the
            // first, counted from 0, and ucDims says how many follow.
            e.ulFirst = m_count[DSYM_PART_BOUNDS];
            for (uint32_t d = 0; d < dims; ++d) {
                strDsymBounds* b = Next<strDsymBounds>(DSYM_PART_BOUNDS, overflow);
                if (overflow) return DSYM_ERR_FILE;
                if (b) *b = {Num(7 + 2 * d, true), Num(8 + 2 * d, true)};
            }
        } else if (e.ucKind == DSYM_KIND_STRUCT) {
            // The fields will follow from this place. Their number is not known yet; FieldLine
            // raises ulFields as the lines come.
            e.ulFirst = m_count[DSYM_PART_FIELD];
            m_currentType = t;
            m_current = 1;  // field lines follow
        }
        return 0;
    }

    uint32_t FieldLine() {
        if (m_current != 1) return 0;
        bool overflow = false;
        strDsymField scratch{};
        strDsymField* f = Next<strDsymField>(DSYM_PART_FIELD, overflow);
        if (overflow) return DSYM_ERR_FILE;
        strDsymField& e = f ? *f : scratch;
        if (!Name(Field(0), e.ulName)) return DSYM_ERR_FILE;
        e.ulType = Num(1);
        e.ulOffset = Num(2);
        e.ucStrLen = static_cast<uint8_t>(std::min<uint32_t>(Num(3), 255));
        // Counts up from the zero the block was created with. The pointer is null while counting,
        // when there is no entry to update.
        if (m_currentType) ++m_currentType->ulFields;
        return 0;
    }

    uint32_t PouLine(uint32_t number) {
        bool overflow = false;
        strDsymPou scratch{};
        strDsymPou* p = Next<strDsymPou>(DSYM_PART_POU, overflow);
        if (overflow) return DSYM_ERR_FILE;
        strDsymPou& e = p ? *p : scratch;
        e.ulNumber = number;
        if (m_base) m_numbers[DSYM_PART_POU].push_back(number);
        return Name(Field(0), e.ulName) ? 0 : DSYM_ERR_FILE;
    }

    uint32_t DevTypeLine(uint32_t number) {
        bool overflow = false;
        strDsymDevType scratch{};
        strDsymDevType* d = Next<strDsymDevType>(DSYM_PART_DEVTYPE, overflow);
        if (overflow) return DSYM_ERR_FILE;
        // The number kept for resolving is the one in the key. The entry's own ulNumber comes from
        // field 3 and plays no part in resolving.
        if (m_base) m_numbers[DSYM_PART_DEVTYPE].push_back(number);
        strDsymDevType& e = d ? *d : scratch;
        if (!Name(Field(0), e.ulName) || !Name(Field(1), e.ulText2) || !Name(Field(2), e.ulText3))
            return DSYM_ERR_FILE;
        e.ulNumber = Num(3);
        // As with a structure's fields, the descriptions that follow lie together from here, and
        // ChanDescLine counts them in ulDescs.
        e.ulFirstDesc = m_count[DSYM_PART_CHANDESC];
        m_currentDevType = d;
        m_current = 2;
        return 0;
    }

    uint32_t ChanDescLine() {
        if (m_current != 2) return 0;
        bool overflow = false;
        strDsymChanDesc scratch{};
        strDsymChanDesc* s = Next<strDsymChanDesc>(DSYM_PART_CHANDESC, overflow);
        if (overflow) return DSYM_ERR_FILE;
        strDsymChanDesc& e = s ? *s : scratch;
        if (!Name(Field(0), e.ulName)) return DSYM_ERR_FILE;
        e.ulType = Num(1);
        // Unlike the variable attributes, this letter is not checked against a set: it is stored
        // in upper case, or as 0 when the field is empty.
        e.ucDir = static_cast<uint8_t>(Letter(Field(2)));
        e.ulNumber = Num(3);
        if (m_currentDevType) ++m_currentDevType->ulDescs;
        return 0;
    }

    uint32_t DeviceLine() {
        bool overflow = false;
        strDsymDevice scratch{};
        strDsymDevice* d = Next<strDsymDevice>(DSYM_PART_DEVICE, overflow);
        if (overflow) return DSYM_ERR_FILE;
        strDsymDevice& e = d ? *d : scratch;
        e.ulNumber = Num(0);
        e.ulDevType = Num(1);
        // The device's groups start here. An S line before the first D line of the section has no
        // device and is skipped by GroupLine.
        e.ulFirstGroup = m_count[DSYM_PART_GROUP];
        m_currentDevice = d;
        m_current = 3;
        return 0;
    }

    uint32_t GroupLine() {
        if (m_current != 3) return 0;
        bool overflow = false;
        strDsymGroup* g = Next<strDsymGroup>(DSYM_PART_GROUP, overflow);
        if (overflow) return DSYM_ERR_FILE;
        if (g) *g = {Num(0), Num(1), Num(2), Num(3)};
        if (m_currentDevice) ++m_currentDevice->ulGroups;
        return 0;
    }

    // Null during the counting pass.
    char* m_base;
    // Entries so far in each part; for the text part, bytes including terminators. The resource,
    // name index, name hash and up-link parts are not counted here, as LayOut derives them.
    uint32_t m_count[DSYM_PART_COUNT] = {};
    std::vector<uint32_t> m_numbers[DSYM_PART_COUNT];  // file numbers by place
    strTgxResInfo m_resource{};
    Section m_section = Section::None;
    const std::vector<std::string_view>* m_fields = nullptr;
    std::vector<std::string_view> m_lineFields;  // the fields of the line being read
    int m_current = 0;  // 1: in a structure, 2: a device type, 3: a device
    // The three current entries point into the block, which stays in place during the pass. They
    // are null while counting.
    strDsymType* m_currentType = nullptr;
    strDsymDevType* m_currentDevType = nullptr;
    strDsymDevice* m_currentDevice = nullptr;
};

// The block's parts, each at a multiple of 8 after the header.
bool LayOut(const uint32_t* counts, strDsymHeader& header) {
    // Indexed by part number, so the order must be that of the DSYM_PART constants; a new part
    // needs its size at the matching position. The text part is counted in bytes.
    static const size_t kEntrySize[DSYM_PART_COUNT] = {sizeof(strTgxResInfo),
                                                       sizeof(strDsymVar),
                                                       sizeof(uint32_t),
                                                       sizeof(strDsymUa),
                                                       sizeof(strDsymPou),
                                                       sizeof(strDsymType),
                                                       sizeof(strDsymBounds),
                                                       sizeof(strDsymField),
                                                       sizeof(strDsymDevType),
                                                       sizeof(strDsymChanDesc),
                                                       sizeof(strDsymDevice),
                                                       sizeof(strDsymGroup),
                                                       1,
                                                       sizeof(strDsymNameSlot),
                                                       sizeof(uint32_t)};
    // Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
    const auto round8 = [](uint64_t n) { return (n + 7) / 8 * 8; };
    uint64_t at = round8(sizeof(strDsymHeader));
    for (int part = 0; part < DSYM_PART_COUNT; ++part) {
        // The resource part holds one record. Name index, up-links and name hash follow from the
        // number of variables, and the rest come from the counting pass.
        const uint64_t count = part == DSYM_PART_RESOURCE     ? 1
                               : part == DSYM_PART_NAME_INDEX ? counts[DSYM_PART_VAR]
                               : part == DSYM_PART_VA_UP      ? counts[DSYM_PART_VAR]
                               : part == DSYM_PART_NAME_HASH  ? NameHashSlots(counts[DSYM_PART_VAR])
                                                              : counts[part];
        // Checked before the multiplication, so that count times entry size cannot overflow 64
        // bits.
        if (count > kMaxBlock) return false;
        header.parts[part] = {static_cast<uint32_t>(at), static_cast<uint32_t>(count)};
        at += round8(count * kEntrySize[part]);
        if (at > kMaxBlock) return false;
    }
    header.ulSize = static_cast<uint32_t>(at);
    return true;
}

template <typename T>
T* Mutable(void* base, int part) {
    // Part gives read access for users of a finished table; writing through it is meant for the
    // loader, before the marker is set.
    return const_cast<T*>(Part<T>(base, part));
}

// Turns file numbers into places counted from 1, with 0 for none. With types T10 and T20, a
// reference to 20 becomes 2 and one to 30 becomes 0. It must run exactly once, because a second
// run would take the places for file numbers.
void ResolveReferences(void* base, const Builder& b) {
    // emplace keeps the first entry, so when a number occurs twice in the file the earlier one is
    // referred to.
    std::map<uint32_t, uint32_t> places[DSYM_PART_COUNT];  // first place of each number
    for (int part : {DSYM_PART_TYPE, DSYM_PART_POU, DSYM_PART_DEVTYPE}) {
        const std::vector<uint32_t>& numbers = b.Numbers(part);
        for (size_t k = 0; k < numbers.size(); ++k)
            places[part].emplace(numbers[k], static_cast<uint32_t>(k + 1));
    }
    const auto resolve = [&](int part, uint32_t& reference) {
        const auto found = places[part].find(reference);
        // A reference of 0 stays 0 even if the file has an entry numbered 0.
        reference = reference != 0 && found != places[part].end() ? found->second : 0;
    };
    strDsymVar* vars = Mutable<strDsymVar>(base, DSYM_PART_VAR);
    for (uint32_t k = 0; k < Count(base, DSYM_PART_VAR); ++k) {
        resolve(DSYM_PART_TYPE, vars[k].ulType);
        resolve(DSYM_PART_POU, vars[k].ulPou);
    }
    strDsymType* types = Mutable<strDsymType>(base, DSYM_PART_TYPE);
    for (uint32_t k = 0; k < Count(base, DSYM_PART_TYPE); ++k)
        if (types[k].ucKind == DSYM_KIND_ARRAY) resolve(DSYM_PART_TYPE, types[k].ulElemType);
    strDsymField* fields = Mutable<strDsymField>(base, DSYM_PART_FIELD);
    for (uint32_t k = 0; k < Count(base, DSYM_PART_FIELD); ++k)
        resolve(DSYM_PART_TYPE, fields[k].ulType);
    strDsymChanDesc* descs = Mutable<strDsymChanDesc>(base, DSYM_PART_CHANDESC);
    for (uint32_t k = 0; k < Count(base, DSYM_PART_CHANDESC); ++k)
        resolve(DSYM_PART_TYPE, descs[k].ulType);
    strDsymDevice* devices = Mutable<strDsymDevice>(base, DSYM_PART_DEVICE);
    for (uint32_t k = 0; k < Count(base, DSYM_PART_DEVICE); ++k)
        resolve(DSYM_PART_DEVTYPE, devices[k].ulDevType);
}

// The name hash over the name index: each key at the first position it
// has there (where a binary search of the index lands), by open addressing.
void BuildNameHash(void* base) {
    // The mask below works as a remainder only if this is a power of two, and the probing ends
    // only if a slot stays free. NameHashSlots has to provide both.
    const uint32_t slots = Count(base, DSYM_PART_NAME_HASH);
    if (slots == 0) return;
    strDsymNameSlot* hash = Mutable<strDsymNameSlot>(base, DSYM_PART_NAME_HASH);
    const uint32_t* names = Part<uint32_t>(base, DSYM_PART_NAME_INDEX);
    const char* lastName = nullptr;
    const char* lastPou = nullptr;
    for (uint32_t k = 0; k < Count(base, DSYM_PART_VAR); ++k) {
        const strDsymVar& v = *Var(base, names[k]);
        const char* name = Text(base, v.ulName);
        const char* pou = PouName(base, v);
        // Equal keys lie together in the index; the first of them stands.
        const bool repeated = lastName && CompareNameKeys(lastName, lastPou, name, pou) == 0;
        lastName = name;
        lastPou = pou;
        if (repeated) continue;
        const uint32_t h = NameKeyHash(name, pou);
        // With 8 slots, a hash of 0x1F starts at slot 7; if that is taken, the search wraps to (7
        // + 1) & 7 = 0. A lookup has to probe in the same way.
        uint32_t at = h & (slots - 1);
        while (hash[at].ulPosition != 0) at = (at + 1) & (slots - 1);
        // The position is stored plus one because 0 marks a free slot, which relies on the
        // zero-filled block. The full hash is kept beside it.
        hash[at] = {k + 1, h};
    }
}

// For each variable (by address), the nearest one before it whose data
// ends after its own: an address search that finds a variable below the
// address too short to hold it goes on from there, past every variable in
// between, which ends no later.
void BuildUpLinks(void* base) {
    const strDsymVar* vars = Part<strDsymVar>(base, DSYM_PART_VAR);
    uint32_t* up = Mutable<uint32_t>(base, DSYM_PART_VA_UP);
    const auto end = [&](uint32_t k) {
        const strDsymType* type = TypeAt(base, vars[k].ulType);
        // Added in 64 bits, so data that reaches the top of the address range does not wrap to a
        // small end. A variable without a known type counts as having no length.
        return uint64_t{vars[k].ulVA} + (type ? type->ulSize : 0);
    };
    // Used as a stack. Take ends 100, 14 and 24 in address order: the second links to the first,
    // then the third removes the second (14 <= 24) and links to the first as well. Each place is
    // pushed once and removed at most once, so the work grows linearly.
    std::vector<uint32_t> reaching;  // places whose ends fall from the first to the last
    for (uint32_t k = 0; k < Count(base, DSYM_PART_VA_UP); ++k) {
        while (!reaching.empty() && end(reaching.back()) <= end(k)) reaching.pop_back();
        // Stored plus one, so 0 means that no earlier variable reaches further.
        up[k] = reaching.empty() ? 0 : reaching.back() + 1;
        reaching.push_back(k);
    }
}

// Variables by virtual address (the file's order among equal addresses),
// then the name index and the user-address index over them.
void BuildIndexes(void* base) {
    // The variables are sorted first because every index built below holds their places; moving
    // them afterwards would make all of these wrong.
    strDsymVar* vars = Mutable<strDsymVar>(base, DSYM_PART_VAR);
    const uint32_t n = Count(base, DSYM_PART_VAR);
    std::stable_sort(vars, vars + n,
                     [](const strDsymVar& a, const strDsymVar& b) { return a.ulVA < b.ulVA; });
    uint32_t* names = Mutable<uint32_t>(base, DSYM_PART_NAME_INDEX);
    std::iota(names, names + n, 0u);
    // The sort starts from address order and is stable, so variables with equal name and POU stay
    // in address order and the hash points to the one at the lowest address.
    std::stable_sort(names, names + n, [&](uint32_t a, uint32_t b) {
        return CompareNameKeys(Text(base, vars[a].ulName), PouName(base, vars[a]),
                               Text(base, vars[b].ulName), PouName(base, vars[b])) < 0;
    });
    BuildNameHash(base);
    BuildUpLinks(base);
    strDsymUa* uas = Mutable<strDsymUa>(base, DSYM_PART_UA_INDEX);
    uint32_t u = 0;
    for (uint32_t k = 0; k < n && u < Count(base, DSYM_PART_UA_INDEX); ++k)
        if (vars[k].usUA != 0) uas[u++] = {k, vars[k].usUA, 0};
    // Entries were gathered in address order, and the stable sort keeps that order among variables
    // that share a user address.
    std::stable_sort(uas, uas + u,
                     [](const strDsymUa& a, const strDsymUa& b) { return a.usUA < b.usUA; });
}

uint32_t CheckExpected(const strTgxResInfo& found, const strTgxResInfo* expected) {
    // Without an expected record any resource is accepted. Otherwise the name is compared before
    // the check sum, so a wrong resource is reported as such.
    if (!expected) return 0;
    if (std::strncmp(found.szName, expected->szName, sizeof found.szName) != 0)
        return DSYM_ERR_RES_NAME;
    return found.ulValue[2] == expected->ulValue[2] ? 0 : DSYM_ERR_CHECKSUM;
}

}  // namespace dsym_loader

namespace dsym {

using namespace dsym_loader;

// Returns where the text begins: the data offset when a module header fits the file, else 0 for
// plain text. kModuleHeaderMin must be at least 52, as the last word read covers bytes 48 to 51.
uint64_t TextStart(const unsigned char* head, size_t headLength, uint64_t fileSize) {
    if (headLength < kModuleHeaderMin) return 0;
    const auto word = [&](size_t at, bool bigEndian) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v |= uint32_t{head[at + k]} << (bigEndian ? 8 * (3 - k) : 8 * k);
        return v;
    };
    // The byte order is told from the word at 16: stored as 00 00 00 05 it reads 0x05000000 in
    // little-endian order, so the file is taken as big-endian.
    const bool bigEndian = word(16, false) >= 0x10000;
    const uint64_t dataOffset = word(48, bigEndian);
    const uint64_t dataSize = word(36, bigEndian);
    // The data has to end exactly at the end of the file, for example offset 200 and size 800 in a
    // file of 1000 bytes. The 64-bit sum cannot wrap.
    if (dataOffset >= kModuleHeaderMin && dataOffset + dataSize == fileSize) return dataOffset;
    return 0;
}

std::unique_ptr<Source> MemorySource(std::string_view bytes) {
    return std::make_unique<BytesSource>(bytes);
}

// The block from allocate must be zero-filled. If an error comes after it was allocated,
// result.base is still set and the caller has to remove the block, as Load does with Delete.
LoadResult LoadTable(Source& source, uint16_t resourceNumber, const strTgxResInfo* expected,
                     const Allocate& allocate, uint32_t loaderPid) {
    LoadResult result;
    source.Rewind();
    Builder counting(resourceNumber, nullptr);
    if ((result.error = counting.Read(source)) != 0) return result;
    // The resource is checked before allocating, so a file for another resource creates no area.
    if ((result.error = CheckExpected(counting.Resource(), expected)) != 0) return result;
    strDsymHeader header{};
    if (!LayOut(counting.Counts(), header)) {
        result.error = DSYM_ERR_FILE;
        return result;
    }
    result.base = allocate(header.ulSize);
    if (!result.base) {
        result.error = DSYM_ERR_FILE;
        return result;
    }
    result.size = header.ulSize;
    // The loader's process id goes in with the zero marker, so a process that links the area
    // meanwhile can see whether its loader still runs, and take over if it has died.
    header.ulLoaderPid = loaderPid;
    header.ulLoadMarker = 0;
    std::memcpy(result.base, &header, sizeof header);

    source.Rewind();
    Builder filling(resourceNumber, result.base);
    if ((result.error = filling.Read(source)) != 0) return result;
    // The file must not have changed between the passes.
    if (std::memcmp(filling.Counts(), counting.Counts(), sizeof(uint32_t) * DSYM_PART_COUNT) != 0 ||
        CheckExpected(filling.Resource(), expected) != 0) {
        // Next and Name stop a second pass that finds more than was counted. This comparison also
        // catches one that found less, or a different number of user addresses, which would leave
        // empty entries.
        result.error = DSYM_ERR_FILE;
        return result;
    }
    std::memcpy(Mutable<strTgxResInfo>(result.base, DSYM_PART_RESOURCE), &filling.Resource(),
                sizeof(strTgxResInfo));
    ResolveReferences(result.base, filling);
    BuildIndexes(result.base);
    // Must stay the last write, since dsymInit takes a table with a valid marker as complete and
    // uses it at once.
    SetLoadMarker(result.base, DSYM_LOAD_MARKER);
    return result;
}

}  // namespace dsym

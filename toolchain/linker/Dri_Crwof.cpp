/*
 * Writes and reads a stream of records, each a 2-byte tag, a 2-byte payload length and the
 * payload, with numbers stored low byte first. Writers build a payload and pass it to Put;
 * GetRecord reads back from a file or from a block of memory. For a symbol table, GenBinSymbTable
 * walks the symbols, filters them through RefusedAtSight and AcceptSymbol, and GenBinSymb picks
 * the record layout by object kind. Write failures do not interrupt the walk: they set
 * m_bWriteError, which ReportWriteError turns into a message and a false return at the end.
 */
#include "toolchain/linker/Dri_Crwof.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Messages.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>
#include <cstring>

using namespace gclb;

namespace {

using plat::trace::Trace;

// A read of the stream, which only the reading thread uses: without the
// stream's lock where the C library offers it (two reads a record).
size_t ReadBytes(void* to, size_t count, std::FILE* from) {
#if defined(__GLIBC__)
    // An element size of 1 makes the return value a byte count, which callers compare with the
    // count they asked for.
    return fread_unlocked(to, 1, count, from);
#else
    return std::fread(to, 1, count, from);
#endif
}

// A write of the stream, which only the writing thread uses, the same way.
size_t WriteBytes(const void* from, size_t count, std::FILE* to) {
#if defined(__GLIBC__)
    return fwrite_unlocked(from, 1, count, to);
#else
    return std::fwrite(from, 1, count, to);
#endif
}

// Shifting fixes the byte order whatever the host uses: 0x00198000 is stored as 00 80 19 00.
void Append32(std::vector<uint8_t>& p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append16(std::vector<uint8_t>& p, uint16_t v) {
    p.push_back(static_cast<uint8_t>(v));
    p.push_back(static_cast<uint8_t>(v >> 8));
}
// The closing zero is what dri_Record::Text stops at, so a text that itself contains a zero byte
// would read back cut short.
void AppendText(std::vector<uint8_t>& p, const std::string& text) {
    p.insert(p.end(), text.begin(), text.end());
    p.push_back(0);
}

struct TagText {
    uint16_t tag;
    const char* text;
};
// Searched by tag in StrBlo, so the order of the entries is free.
const TagText kTagTexts[] = {
    {26, "Local Temp"},           {27, "Global Temp"},
    {31, "Global"},               {32, "Local"},
    {35, "User C function"},      {36, "Function in library"},
    {37, "Function in project"},  {38, "C function block"},
    {39, "Function block in library"}, {42, "Function block in project"},
    {43, "System function"},      {44, "System function block"},
    {45, "Father-Child"},         {46, "Standard C function block"},
    {47, "Standard C function"},  {48, "Sequential Function block in project"},
    {49, "Sequential Function block in library"}, {90, "Sequential 1499 Function block in project"},
    {91, "Sequential 1499 Function block in library"},
};

struct Attribute {
    const char* text;
    uint32_t descriptor;
};
// The position is the attribute code: AttributeCode returns 0 to 8 and StrAttr and AttrDescriptor
// index with it. Entries must not be reordered; code 4, for example, has to stay
// "Intern-Read-Retain".
const Attribute kAttributes[] = {
    {"Intern-Free", 0x00198000},        {"Intern-Retain-Free", 0x80198000}, {"Intern-Read", 0x00188000},
    {"Intern-Write", 0x00190000},       {"Intern-Read-Retain", 0x80188000}, {"Intern-Write-Retain", 0x80190000},
    {"Input-Read", 0x00088000},         {"Output-Free", 0x00118000},        {"Output-Free-Write", 0x00110000},
};

// A parameter with read access. GenVariable and GenTable write such a symbol as a local, whatever
// storage it has itself.
bool IsBlockInput(const cls_gclb0smb* s) { return s->GetDataClass() == DC_PARAM && s->GetPrimitive() == ACC_R; }
bool IsUsed(const cls_gclb0smb* s) { return s->GetUsed() == USED_NOT; }  // the used field's "in use" value

}  // namespace

// ---------------------------------------------------------------- records

void dri_Crwof::Put(uint16_t tag, std::span<const uint8_t> payload, std::string_view what) {
    if (payload.size() > DRI_MAX_PAYLOAD) {
        // The length field cannot announce it: the file would not read
        // back, so the record is refused and the compile fails.
        const std::string named(what);
        Trace("dri_Crwof : record of tag " + std::to_string(tag) + " too long (" + std::to_string(payload.size()) +
              ") : " + named);
        // Without a context only the trace and the error flag remain, so the flag must be set
        // either way.
        if (m_pCtx) m_pCtx->ReportError(tov_msg::MODULE_COMPILER, tov_msg::RECORD_TOO_LONG, named, TOV_NO_LINE);
        m_bWriteError = true;
        return;
    }
    // A missing file counts as a write failure. This also applies after SetBytes, which drops the
    // file pointer.
    if (!m_pFile) {
        m_bWriteError = true;
        return;
    }
    // The tag and the length, low byte first, then the payload: a short
    // record (most are: a code, a symbol reference) goes to the file's
    // buffer in one write, a longer one in two.
    const auto length = static_cast<uint16_t>(payload.size());
    // Room for the 4-byte head and up to 60 bytes of payload: a 4-byte payload leaves as one write
    // of 8 bytes, one of 61 bytes takes two writes.
    uint8_t record[64] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
                          static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    constexpr size_t kHead = 4;
    if (payload.size() <= sizeof record - kHead) {
        // An empty span may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!payload.empty()) std::memcpy(record + kHead, payload.data(), payload.size());
        if (WriteBytes(record, kHead + payload.size(), m_pFile) != kHead + payload.size()) m_bWriteError = true;
        return;
    }
    // If the head cannot be written, the payload is not attempted.
    if (WriteBytes(record, kHead, m_pFile) != kHead || WriteBytes(payload.data(), payload.size(), m_pFile) != payload.size())
        m_bWriteError = true;
}

void dri_Crwof::PutText(uint16_t tag, const std::string& text) {
    std::vector<uint8_t>& p = Payload();
    AppendText(p, text);
    // The shortened text only names the record in an error message; the payload holds the whole
    // text.
    Put(tag, p, text.substr(0, 64));
}

void dri_Crwof::PutCode(uint32_t code) {
    // Address mode 2 widens the slot to four bytes but still keeps only the low 16 bits: 0x12345
    // is stored as 0x2345 in both modes.
    if (m_sAddressMode == 2)
        Put(DRI_TAG_CODE, Bytes32(code & 0xFFFF));
    else
        Put(DRI_TAG_CODE, Bytes16(static_cast<uint16_t>(code)));
}

void dri_Crwof::PutSymbRef(uint32_t number) {
    if (m_sAddressMode == 2) {
        Put(DRI_TAG_SYMBOL_REF, Bytes32(number));
        return;
    }
    // Outside mode 2 the record holds just the low 16 bits, so 70000 would be stored as 4464. The
    // largest number that does not fit is remembered here.
    if (number > 0xFFFF) m_ulTooWideReference = std::max(m_ulTooWideReference, number);
    Put(DRI_TAG_SYMBOL_REF, Bytes16(static_cast<uint16_t>(number)));
}

void dri_Crwof::PutReal(float value) {
    uint32_t bits = 0;
    // Copies the bit pattern without converting the number: 1.0 becomes 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    PutLong(bits);
}

void dri_Crwof::PutOffset(uint32_t value) {
    if (m_sAddressMode == 2)
        PutLong(value);
    else
        PutShort(static_cast<uint16_t>(value));
}

void dri_Crwof::PutLongLong(uint64_t value) {
    std::vector<uint8_t>& p = Payload();
    // Four zero bytes come before the value, so the payload is 12 bytes long and the value is read
    // back with U64(4).
    p.assign(4, 0);
    Append32(p, static_cast<uint32_t>(value));
    Append32(p, static_cast<uint32_t>(value >> 32));
    Put(DRI_TAG_CONST64, p);
}

bool dri_Crwof::ReportWriteError(const std::string& path) const {
    // The flag is not cleared here, so repeated calls report the same failure again.
    if (!m_bWriteError) return true;
    if (m_pCtx) m_pCtx->ReportError(tov_msg::MODULE_COMPILER, tov_msg::OUTPUT_FILE_WRITE, path, TOV_NO_LINE);
    return false;
}

// The bytes are not copied: the caller's buffer must stay alive while records are read. The file
// is only forgotten, not closed.
void dri_Crwof::SetBytes(std::string_view bytes) {
    m_pFile = nullptr;
    m_pBytes = reinterpret_cast<const uint8_t*>(bytes.data());
    m_lByteCount = bytes.size();
    m_lByteAt = 0;
}

bool dri_Crwof::Rewind() {
    if (m_pBytes) {
        m_lByteAt = 0;
        return true;
    }
    return m_pFile && std::fseek(m_pFile, 0, SEEK_SET) == 0;
}

int dri_Crwof::GetRecord(dri_Record& record) {
    // A return of 0 means either the end of the data or a damaged record; this flag tells them
    // apart. It is reset on each call, so it has to be checked right after the 0.
    m_bTruncated = false;
    if (m_pBytes) {
        const size_t left = m_lByteCount - m_lByteAt;
        if (left < 4) {
            // Nothing left is a regular end; one to three bytes are the remains of a cut head.
            // Moving to the end makes the next call return 0 as well.
            m_bTruncated = left != 0;
            m_lByteAt = m_lByteCount;
            return 0;
        }
        const uint8_t* head = m_pBytes + m_lByteAt;
        record.tag = static_cast<uint16_t>(head[0] | (head[1] << 8));
        record.length = static_cast<uint16_t>(head[2] | (head[3] << 8));
        // `left` is at least 4 here, so the subtraction cannot wrap. With 10 bytes left a length
        // of 6 still fits, and 7 is refused.
        if (record.length > left - 4) {
            m_bTruncated = true;
            m_lByteAt = m_lByteCount;
            return 0;
        }
        record.payload.assign(head + 4, head + 4 + record.length);
        m_lByteAt += 4 + size_t(record.length);
        return 1;
    }
    if (!m_pFile) return 0;
    uint8_t head[4];
    const size_t got = ReadBytes(head, 4, m_pFile);
    if (got != 4) {
        m_bTruncated = got != 0;
        return 0;
    }
    record.tag = static_cast<uint16_t>(head[0] | (head[1] << 8));
    record.length = static_cast<uint16_t>(head[2] | (head[3] << 8));
    // The payload is held whole, sized from the record's length; a length
    // that runs past the end of the file is a damaged record.
    record.payload.resize(record.length);
    // A record without payload is valid and needs no read. After a short read the record already
    // has its new tag and a partly filled payload, so it may be used only when 1 is returned.
    if (record.length != 0 && ReadBytes(record.payload.data(), record.length, m_pFile) != record.length) {
        m_bTruncated = true;
        return 0;
    }
    return 1;
}

uint16_t dri_Record::U16(size_t at) const {
    // A read past the payload gives 0, which a caller cannot tell from a stored zero.
    if (at + 2 > payload.size()) return 0;
    return static_cast<uint16_t>(payload[at] | (payload[at + 1] << 8));
}

uint32_t dri_Record::U32(size_t at) const {
    if (at + 4 > payload.size()) return 0;
    uint32_t v = 0;
    // Starts at the highest byte: 00 80 19 00 gives 0x00198000, the reverse of Append32.
    for (int i = 3; i >= 0; --i) v = (v << 8) | payload[at + static_cast<size_t>(i)];
    return v;
}

uint64_t dri_Record::U64(size_t at) const {
    // Each half is checked separately, so if only the low four bytes exist, the high half reads as
    // 0.
    return static_cast<uint64_t>(U32(at)) | (static_cast<uint64_t>(U32(at + 4)) << 32);
}

std::string dri_Record::Text(size_t at) const {
    if (at >= payload.size()) return {};
    const auto begin = payload.begin() + static_cast<std::ptrdiff_t>(at);
    // If no zero byte follows, the text runs to the end of the payload.
    return std::string(begin, std::find(begin, payload.end(), uint8_t{0}));
}

// ---------------------------------------------------------------- code tables

std::string dri_Crwof::StrBlo(uint16_t tag) {
    for (const TagText& t : kTagTexts)
        if (t.tag == tag) return t.text;
    Trace("dri_Crwof : StrBlo : blo (" + std::to_string(tag) + ") not managed");
    return "UNKNOWN";
}

std::string dri_Crwof::StrAttr(uint16_t code) {
    if (code < std::size(kAttributes)) return kAttributes[code].text;
    char text[64];
    std::snprintf(text, sizeof text, "dri_Crwof::StrAttr : type (%x) not managed", code);
    Trace(text);
    return "UNKNOWN";
}

uint32_t dri_Crwof::AttrDescriptor(uint16_t code) {
    // An unknown code gives 0 without a trace, unlike StrAttr.
    return code < std::size(kAttributes) ? kAttributes[code].descriptor : 0;
}

uint32_t dri_Crwof::SmbSto(uint16_t tag) {
    switch (tag) {
    case 26: case 27: return STO_T;
    case 31: case 33: return STO_G;
    case 32: case 34: return STO_L;
    // An unknown tag is traced and returned unchanged, so the result is not necessarily one of the
    // STO_ values.
    default: Trace("dri_Crwof::SmbSto : type (" + std::to_string(tag) + ") not managed"); return tag;
    }
}

// The results are positions in kAttributes: 6 is "Input-Read", 7 "Output-Free" and 0
// "Intern-Free".
uint16_t dri_Crwof::TargetCode(uint32_t attribute) {
    switch (attribute) {
    case ATT_INPUT: return 6;
    case ATT_OUTPUT: return 7;
    case ATT_INTERN: return 0;
    default: Trace(std::string("dri_Crwof:TargetCode  : type (") + '\0' + ") not managed"); return 0;
    }
}

// The name must fit the symbol's own type: "__INT_NULL" counts for T_INT but not for T_DINT. For
// T_BOOL both TRUE and FALSE count. AcceptSymbol uses this to keep such constants out of a POU's
// records.
bool dri_Crwof::IsNullConstant(const cls_gclb0smb* s) {
    const std::string& n = s->GetName();
    switch (s->GetType()) {
    case T_BOOL: return n == "TRUE" || n == "FALSE";
    case T_DINT: return n == "__DINT_NULL";
    case T_REAL: return n == "__REAL_NULL";
    case T_TIME: return n == "__TIME_NULL";
    case T_SINT: return n == "__SINT_NULL";
    case T_USINT: return n == "__USINT_NULL";
    case T_INT: return n == "__INT_NULL";
    case T_UINT: return n == "__UINT_NULL";
    case T_UDINT: return n == "__UDINT_NULL";
    case T_LINT: return n == "__LINT_NULL";
    case T_ULINT: return n == "__ULINT_NULL";
    case T_LREAL: return n == "__LREAL_NULL";
    default: return false;
    }
}

uint16_t dri_Crwof::AttributeCode(const cls_gclb0smb* s, bool forVariable) const {
    const uint16_t target = TargetCode(s->GetAttribute());
    // Retain is tested first and hides the direction: a retained input with read access gives 4,
    // not 6.
    if (s->GetRetain()) return s->GetPrimitive() == ACC_R ? 4 : s->GetPrimitive() == ACC_W ? 5 : 1;
    // Applies to plain variables only; GenTable passes false because it handles block inputs
    // before asking.
    if (forVariable && IsBlockInput(s)) return 0;
    if (s->GetAttribute() == ATT_OUTPUT) return s->GetPrimitive() == ACC_W ? 8 : target;
    // An internal symbol gives 2 with read access, 3 with write access and otherwise 0. A symbol
    // that is not retained and is an input gets 6 from the last line.
    if (s->GetAttribute() != ATT_INPUT) return s->GetPrimitive() == ACC_R ? 2 : s->GetPrimitive() == ACC_W ? 3 : target;
    return target;
}

// ---------------------------------------------------------------- symbol records

void dri_Crwof::PutVariable(uint16_t tag, const cls_gclb0smb* s, uint32_t typeNumber, uint32_t size, uint16_t attribute,
                            uint16_t valueKind, const std::string& name, uint32_t userAddress) {
    // The value is fetched only for a nonzero kind. If there is none, both its length and its kind
    // are written as 0, which tells a reader that no second text follows the name.
    const std::string* value = valueKind ? s->get_valeur() : nullptr;
    std::vector<uint8_t>& p = Payload();
    // Six 32-bit and two 16-bit fields make 28 bytes, so the name always starts at offset 28. The
    // value length written below does not include the closing zero.
    Append32(p, tag == DRI_TAG_SYS ? 0 : static_cast<uint32_t>(s->GetArrayTableRef()));
    Append32(p, typeNumber);
    Append32(p, size);
    Append32(p, value ? static_cast<uint32_t>(value->size()) : 0);
    Append32(p, static_cast<uint32_t>(s->GetNumber()));
    Append32(p, userAddress);
    Append16(p, attribute);
    Append16(p, value ? valueKind : 0);
    AppendText(p, name);
    if (value) AppendText(p, *value);
    Put(tag, p, s->GetName());
}

cls_gclb0smb* dri_Crwof::TypvaSymbol(int32_t& number) const {
    // Set before the lookup, so the number is -1 when there is no context or no type table.
    number = -1;
    cls_gclb0tsy* types = m_pCtx ? m_pCtx->GetTypeTable() : nullptr;
    return types ? types->Find("__TYPVA", number, false) : nullptr;
}

void dri_Crwof::GenVariable(cls_gclb0smb* s) {
    // The cases below are tested in order: system variable, reference, variable with a value,
    // child, and then plain storage. A block input enters them as a local with target code 0,
    // whatever its own storage and attribute say.
    const bool input = IsBlockInput(s);
    const uint32_t storage = input ? STO_L : s->GetStorage();
    const uint16_t target = input || s->GetType() == T_CHILD ? 0 : TargetCode(s->GetAttribute());
    const uint32_t user = static_cast<uint32_t>(s->GetUserAddress());
    const uint32_t typeNumber = static_cast<uint32_t>(s->GetTypeNumber());
    const auto plainTrace = [s] {
        Trace("dri_Crwof : _GenBinSymbOfVariable : STOCKAGE of symbol (" + s->GetName() + ") not managed");
    };
    if (s->GetOriginField() == ORG_SYS) {
        PutVariable(DRI_TAG_SYS, s, typeNumber, static_cast<uint32_t>(s->GetSize()), 0, 0, s->GetName(), user);
        return;
    }
    // Temporaries share one storage class; m_lLocalTemps, which GenBinSymbTable sets for a POU,
    // decides which of the two tags they get.
    const uint16_t tempTag = m_lLocalTemps == 1 ? DRI_TAG_LOCAL_TEMP : DRI_TAG_GLOBAL_TEMP;
    // Only reached with target code 0, so a plain output with a reference goes on to the cases
    // below. For global and local storage the record carries the number and size of the referenced
    // symbol instead of the variable's own type.
    if (target == 0 && s->GetByReference()) {
        cls_gclb0smb* ref = s->GetByReference();
        if (storage == STO_G || storage == STO_L) {
            PutVariable(storage == STO_G ? DRI_TAG_GLOBAL : DRI_TAG_LOCAL, s, static_cast<uint32_t>(ref->GetNumber()),
                        static_cast<uint32_t>(ref->GetSize()), 0, 0, s->GetAliasOrName(), user);
        } else if (storage == STO_T) {
            int32_t typvaNumber = -1;
            cls_gclb0smb* typva = TypvaSymbol(typvaNumber);
            uint32_t b = typeNumber, c = static_cast<uint32_t>(s->GetSize());
            // A temporary that refers to __TYPVA takes that symbol's number and size; one that
            // refers elsewhere and is not of type T_NIL keeps its own.
            if (typva && ref == typva) {
                b = static_cast<uint32_t>(typva->GetNumber()), c = static_cast<uint32_t>(typva->GetSize());
            } else if (typva && s->GetTypeSymbol() && s->GetTypeSymbol()->GetType() == T_NIL) {
                // This changes the symbol in the table, not just its record: the reference is gone
                // afterwards, so a later pass handles it as an ordinary temporary.
                s->SetByReference(nullptr);
                s->SetTypeSymbol(typva);
                b = static_cast<uint32_t>(typvaNumber), c = static_cast<uint32_t>(typva->GetSize());
            }
            PutVariable(tempTag, s, b, c, 0, 0, s->GetName(), user);
        } else {
            plainTrace();
        }
        return;
    }
    const uint16_t g = AttributeCode(s, true);
    const std::string* value = s->get_valeur();
    // An empty value counts as none. A temporary with a value gets no record, only a trace.
    if (value && !value->empty()) {
        if (storage == STO_G || storage == STO_L)
            PutVariable(storage == STO_G ? DRI_TAG_GLOBAL : DRI_TAG_LOCAL, s, typeNumber,
                        static_cast<uint32_t>(s->GetSize()), g, 2, s->GetAliasOrName(), user);
        else
            plainTrace();
        return;
    }
    // A child is written with its number and name only, without type, size or attribute.
    if (s->GetType() == T_CHILD) {
        std::vector<uint8_t>& p = Payload();
        Append32(p, static_cast<uint32_t>(s->GetNumber()));
        AppendText(p, s->GetName());
        Put(DRI_TAG_FATHER_CHILD, p, s->GetName());
        return;
    }
    if (storage == STO_G || storage == STO_L) {
        PutVariable(storage == STO_G ? DRI_TAG_GLOBAL : DRI_TAG_LOCAL, s, typeNumber,
                    static_cast<uint32_t>(s->GetSize()), g, 0, s->GetAliasOrName(), user);
    } else if (storage == STO_T) {
        // The symbol itself takes over the type and size of __TYPVA before it is written; if that
        // type is not found, it is written as it stands.
        if (s->GetType() == T_TYPVA) {
            int32_t n = -1;
            if (cls_gclb0smb* typva = TypvaSymbol(n)) {
                s->SetTypeSymbol(typva);
                s->SetSize(typva->GetSize());
            }
        }
        // Type number and size are read from the symbol again, because the lines above may have
        // changed them since typeNumber was computed.
        PutVariable(tempTag, s, static_cast<uint32_t>(s->GetTypeNumber()), static_cast<uint32_t>(s->GetSize()), g, 0,
                    s->GetName(), user);
    } else {
        plainTrace();
    }
}

void dri_Crwof::GenConst(cls_gclb0smb* s) {
    const std::string* value = s->get_valeur();
    // Only a missing value stops the record. An empty one is still written, with kind 1 and length
    // 0, unlike in GenVariable.
    if (!value) return;
    uint32_t storage = s->GetStorage();
    // Constants of these types are written as globals whatever their storage; others, such as
    // reals and strings, keep their own.
    static const uint32_t kForcedGlobal[] = {T_BOOL, T_DINT, T_TIME, T_SINT, T_USINT, T_INT, T_UINT, T_UDINT, T_LINT, T_ULINT};
    if (std::find(std::begin(kForcedGlobal), std::end(kForcedGlobal), s->GetType()) != std::end(kForcedGlobal))
        storage = STO_G;
    const uint32_t size = static_cast<uint32_t>(s->GetType() == T_STRING ? s->GetLength() : s->GetSize());
    if (storage != STO_G && storage != STO_L && storage != STO_T) {
        Trace("dri_Crwof::_GenBinSymbOfConst : STOCKAGE of symbol (" + s->GetName() + ") not managed");
        return;
    }
    // A constant with temporary storage gets the local tag, not one of the temporary tags.
    PutVariable(storage == STO_G ? DRI_TAG_GLOBAL : DRI_TAG_LOCAL, s, static_cast<uint32_t>(s->GetTypeNumber()), size,
                TargetCode(s->GetAttribute()), 1, s->GetAliasOrName(), 0);
}

void dri_Crwof::GenTable(cls_gclb0smb* s) {
    const uint32_t user = static_cast<uint32_t>(s->GetUserAddress());
    if (IsBlockInput(s)) {
        // An array input is passed by reference: its slot holds the address
        // of the caller's array, typed by the __TYPVA symbol the parameter
        // points to.
        const cls_gclb0smb* ref = s->GetByReference() ? s->GetByReference() : s->GetPointed();
        PutVariable(DRI_TAG_LOCAL, s, ref ? static_cast<uint32_t>(ref->GetNumber()) : 0,
                    ref ? static_cast<uint32_t>(ref->GetSize()) : 0, s->GetRetain() ? 1 : 0, 0, s->GetName(), user);
        return;
    }
    const uint16_t g = AttributeCode(s, false);
    const std::string* value = s->get_valeur();
    const bool withValue = value && !value->empty();
    const uint32_t storage = s->GetStorage();
    uint16_t tag = 0;
    if (storage == STO_G) tag = DRI_TAG_GLOBAL;
    // A temporary table is written as a local, but only if it has a value. Without one the tag
    // stays 0, and the symbol is traced and left out.
    if (storage == STO_L || (withValue && storage == STO_T)) tag = DRI_TAG_LOCAL;
    if (!tag) {
        Trace("dri_Crwof : _GenBinSymbOfTable : STOCKAGE of symbol (" + s->GetName() + ") not managed");
        return;
    }
    PutVariable(tag, s, static_cast<uint32_t>(s->GetTypeNumber()), static_cast<uint32_t>(s->GetSize()), g,
                withValue ? 2 : 0, s->GetAliasOrName(), user);
}

void dri_Crwof::GenInstance(cls_gclb0smb* s) {
    const uint32_t storage = s->GetStorage();
    if (storage != STO_G && storage != STO_L) {
        Trace("dri_Crwof::_GenBinSymbOfInstance: STOCKAGE of symbol (" + s->GetName() + ") not managed");
        return;
    }
    const cls_gclb0smb* cls = s->GetBlockType();
    // Prefers the type symbol of the block type and falls back to the block type itself; with no
    // block type, number and size are 0.
    const cls_gclb0smb* type = cls && cls->GetTypeSymbol() ? cls->GetTypeSymbol() : cls;
    const std::string* value = s->get_valeur();
    const bool withValue = value && !value->empty();
    std::vector<uint8_t>& p = Payload();
    Append32(p, static_cast<uint32_t>(s->GetNumber()));
    Append32(p, type ? static_cast<uint32_t>(type->GetNumber()) : 0);
    Append32(p, type ? static_cast<uint32_t>(type->GetSize()) : 0);
    Append32(p, static_cast<uint32_t>(s->GetUserAddress()));
    Append16(p, s->GetRetain() ? 1 : 0);
    // The whole field is compared, not single bits: a symbol carrying USED_OPT_MARK together with
    // other bits gets 9.
    p.push_back(s->GetUsed() == USED_NOT || s->GetUsed() == USED_OPT_MARK ? 10 : 9);
    // Says whether a value text follows the name. No length is stored here, unlike in PutVariable,
    // so a reader depends on the closing zero.
    p.push_back(withValue ? 2 : 0);
    AppendText(p, s->GetAliasOrName());
    if (withValue) AppendText(p, *value);
    Put(storage == STO_G ? DRI_TAG_GLOBAL_INSTANCE : DRI_TAG_LOCAL_INSTANCE, p, s->GetName());
}

// The fields between number and name depend on the tag, so a reader needs the tag to find the
// name: offset 4 for a plain library block, 8 for a C block, 9 for a sequential one and 12 for a
// standard one.
void dri_Crwof::GenBlock(cls_gclb0smb* s) {
    std::vector<uint8_t>& p = Payload();
    Append32(p, static_cast<uint32_t>(s->GetNumber()));
    uint16_t tag = 0;
    const uint32_t targetInit = static_cast<uint32_t>(static_cast<int32_t>(s->GetTargetInit()));
    auto sequential = [&](uint16_t iecTag, uint16_t plainTag) {
        tag = s->IsIec61499() ? iecTag : plainTag;
        Append32(p, static_cast<uint32_t>(s->GetEvolFact()));
        p.push_back(static_cast<uint8_t>(s->GetIsEcc()));
    };
    switch (s->GetOriginField()) {
    case ORG_SYS: tag = DRI_TAG_SYS_BLOCK; break;
    case ORG_C: tag = DRI_TAG_C_BLOCK, Append32(p, targetInit); break;
    case ORG_LIB:
        if (s->IsSequential()) sequential(DRI_TAG_LIB_1499_BLOCK, DRI_TAG_LIB_SFC_BLOCK);
        else tag = DRI_TAG_LIB_BLOCK;
        break;
    case ORG_PRJ:
        if (s->IsSequential()) sequential(DRI_TAG_PRJ_1499_BLOCK, DRI_TAG_PRJ_SFC_BLOCK);
        else tag = DRI_TAG_PRJ_BLOCK;
        break;
    case ORG_STD:
        tag = DRI_TAG_STD_BLOCK;
        Append32(p, static_cast<uint32_t>(s->GetNum()));
        Append32(p, targetInit);
        break;
    // An unknown origin produces no record and no trace.
    default: return;
    }
    AppendText(p, s->GetName());
    Put(tag, p, s->GetName());
}

void dri_Crwof::GenFunction(cls_gclb0smb* s) {
    // A marked function is written once as a local variable. The mark is then cleared, so the next
    // call for the same symbol writes its function record.
    if (s->GetLocalMark() == 1) {
        const uint32_t b = static_cast<uint32_t>(s->GetArrayTableRef() != -1 ? s->GetStoredTypeNumber() : s->GetTypeNumber());
        PutVariable(DRI_TAG_LOCAL, s, b, static_cast<uint32_t>(s->GetSize()), 0, 0, s->GetAliasOrName(), 0);
        s->SetLocalMark(0);
        return;
    }
    std::vector<uint8_t>& p = Payload();
    Append32(p, static_cast<uint32_t>(s->GetNumber()));
    uint16_t tag = 0;
    switch (s->GetOriginField()) {
    case ORG_SYS: tag = DRI_TAG_SYS_FUNCTION; break;
    case ORG_C: tag = DRI_TAG_C_FUNCTION; break;
    case ORG_LIB: tag = DRI_TAG_LIB_FUNCTION; break;
    case ORG_PRJ: tag = DRI_TAG_PRJ_FUNCTION; break;
    // The extra number moves the name from offset 4 to 8 for standard functions only.
    case ORG_STD: tag = DRI_TAG_STD_FUNCTION, Append32(p, static_cast<uint32_t>(s->GetNum())); break;
    default: return;
    }
    AppendText(p, s->GetName());
    Put(tag, p, s->GetName());
}

void dri_Crwof::GenBinSymb(cls_gclb0smb* s) {
    // A null symbol and an object kind without a case below are both ignored silently.
    if (!s) return;
    switch (s->GetObject()) {
    case OBJ_V: GenVariable(s); break;
    case OBJ_C: GenConst(s); break;
    case OBJ_B: GenBlock(s); break;
    case OBJ_F: GenFunction(s); break;
    case OBJ_O: GenInstance(s); break;
    case OBJ_A: GenTable(s); break;
    default: break;
    }
}

void dri_Crwof::WriteClassOnce(cls_gclb0smb* instance) {
    cls_gclb0smb* cls = instance->GetBlockType();
    if (!cls) return;
    // Compared by name, so two instances of one block type lead to a single block record.
    if (std::find(m_writtenNames.begin(), m_writtenNames.end(), cls->GetName()) != m_writtenNames.end()) return;
    cls->SetListingFile(m_pFile);
    GenBinSymb(cls);
    // Noted here as well, so that AcceptSymbol refuses the block if the walk reaches it later.
    m_writtenNames.push_back(cls->GetName());
}

// Returns 1 for a symbol to be written. It is more than a test: for an instance it may write the
// block type's record first, so it must be called once per symbol and directly before that
// symbol's own record.
int dri_Crwof::AcceptSymbol(cls_gclb0smb* s) {
    const uint32_t kind = s->GetObject();
    if (m_ucFilterKind == 1) {
        if (s->GetDataClass() == DC_PARAM) return 0;
        if (kind == OBJ_V || kind == OBJ_A || kind == OBJ_C) return 1;
        if (kind != OBJ_O) return 0;
        WriteClassOnce(s);
        return 1;
    }
    if (m_ucFilterKind != 2) return 0;
    // For a POU the use of a parameter alone decides; its kind and storage are not looked at.
    if (s->GetDataClass() == DC_PARAM) return IsUsed(s) ? 1 : 0;
    if (kind == OBJ_V || kind == OBJ_A) {
        if (s->GetStorage() == STO_T) return IsUsed(s) ? 1 : 0;
        return s->GetStorage() == STO_L ? 1 : 0;
    }
    // A local instance is taken even when unused. One with other storage falls through to the end
    // and is refused.
    if (kind == OBJ_O && s->GetStorage() == STO_L) {
        WriteClassOnce(s);
        return 1;
    }
    if (!IsUsed(s)) return 0;
    if (kind == OBJ_C) return IsNullConstant(s) ? 0 : 1;
    if (kind == OBJ_F) return 1;
    if (kind == OBJ_B) {
        // The block may already have been written on behalf of an instance; a second record is
        // refused.
        if (std::find(m_writtenNames.begin(), m_writtenNames.end(), s->GetName()) != m_writtenNames.end()) return 0;
        m_writtenNames.push_back(s->GetName());
        return 1;
    }
    return 0;
}

dri_Crwof::QuickRefusal dri_Crwof::RefusedAtSight() const {
    // A POU file takes the locals, and of the others only those in use.
    if (m_ucFilterKind == 2) return {true, MASK_USED, USED_NOT};
    return {};
}

dri_Crwof::QuickRefusal dri_CrwofPou::RefusedAtSight() const {
    // The locals, and of the others only those the C code generator marked.
    return {true, USED_OPT_MARK, USED_OPT_MARK};
}

int dri_CrwofPou::AcceptSymbol(cls_gclb0smb* s) {
    // Marked by the C code generator, whatever else the optimizer marked.
    if (s->GetUsed() & USED_OPT_MARK) {
        const cls_gclb0smb* type = s->GetTypeSymbol();
        if (s->GetObject() == OBJ_O && m_ucFilterKind == 2 && type && type->IsSequential()) return 0;
        return 1;
    }
    // Without the mark, only locals that are not parameters are taken.
    return s->GetStorage() == STO_L && s->GetDataClass() != DC_PARAM ? 1 : 0;
}

void dri_Crwof::GenBinSymbTable(uint8_t kind) {
    // Set before the walk, because both RefusedAtSight and AcceptSymbol read it.
    m_ucFilterKind = kind;
    if (kind == 2) {
        // Worked out anew for kind 2 only; kind 1 leaves the earlier setting in place. Temporaries
        // become local when the POU is a function or a block, or when TemporariesOfThePou says so.
        m_lLocalTemps = 0;
        const cls_gclb0smb* pou = m_pCtx ? m_pCtx->GetPou() : nullptr;
        if (TemporariesOfThePou() || (pou && (pou->GetObject() == OBJ_F || pou->GetObject() == OBJ_B)))
            m_lLocalTemps = 1;
    }
    if (m_pTable) {
        const QuickRefusal quick = RefusedAtSight();
        m_pTable->ForEach([&](cls_gclb0smb* s) {
            // Locals always go on to AcceptSymbol. Others are dropped here if their masked bits
            // differ from the expected value, without a call to the virtual filter.
            if (quick.on && s->GetStorage() != STO_L && (s->GetUsed() & quick.usedMask) != quick.usedValue) return;
            if (AcceptSymbol(s) != 1) return;
            s->SetListingFile(m_pFile);
            GenBinSymb(s);
        });
    }
    // Forgets the block names, so the next table writes its own block records again.
    m_writtenNames.clear();
}

// Ignores object kind and filters: every global or local symbol gets the variable layout with its
// stored type number. Other storage is skipped without a trace.
void dri_Crwof::GenTableEntry(cls_gclb0smb* s) {
    const uint32_t storage = s->GetStorage();
    if (storage != STO_G && storage != STO_L) return;
    const std::string* value = s->get_valeur();
    const bool withValue = value && !value->empty();
    PutVariable(storage == STO_G ? DRI_TAG_GLOBAL : DRI_TAG_LOCAL, s, static_cast<uint32_t>(s->GetStoredTypeNumber()),
                static_cast<uint32_t>(s->GetSize()), AttributeCode(s, false), withValue ? 2 : 0, s->GetAliasOrName(),
                static_cast<uint32_t>(s->GetUserAddress()));
}

void dri_Crwof::PutTableSymbols() {
    if (!m_pTable) return;
    m_pTable->ForEach([this](cls_gclb0smb* s) {
        s->SetListingFile(m_pFile);
        GenTableEntry(s);
    });
}

void dri_Crwof::PutFirstSymbTable() {
    PutBeginFirstTable();
    PutTableSymbols();
    PutEndTable();
}

// The name goes in as a comment record between the opening record and the first symbol;
// PutFirstSymbTable writes none.
void dri_Crwof::PutSymbTable(const std::string& tableName) {
    PutBeginTable();
    PutComment(tableName);
    PutTableSymbols();
    PutEndTable();
}

/*
 * Answers questions about a symbol from one 32-bit descriptor word, whose masked fields hold its
 * object kind, type, storage, access and more. Facts about a type come from FindElementaryType,
 * sizes from the layout that Attach stored, so Attach has to come before a size is asked for a
 * target other than the default one. Changes to symbols stored in tables go to a counter shared by
 * the whole process. Literal checks run from FitsType through ReadIntegerText, which remembers its
 * last text per thread, to IntegerFitsType.
 */
#include "toolchain/core/Gclb_Symbol.h"

#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Tov_ThreadLocal.h"
#include "shared/checks/LIT_Literals.h"
#include "platform/trace/QzCTrace.h"

#include <atomic>
#include <cstdlib>

using namespace gclb;

namespace {
const TargetLayout kDefaultLayout{};
std::atomic<uint64_t> g_gclbHeldChanges{0};
}  // namespace

// Relaxed order is enough for a bare count: no update is lost between threads, but reading the
// counter does not make another thread's symbol changes visible.
void cls_gclb0smb::NoteHeldChange() { g_gclbHeldChanges.fetch_add(1, std::memory_order_relaxed); }

uint64_t cls_gclb0smb::HeldChanges() { return g_gclbHeldChanges.load(std::memory_order_relaxed); }

// Both pointers are borrowed, so the layout has to outlive the symbol. A null layout makes
// Layout() fall back to the default one, as for symbols built outside a table.
void cls_gclb0smb::Attach(cls_gclb0tsy* table, const TargetLayout* layout) {
    m_pTable = table;
    m_pLayout = layout;
}

const TargetLayout& cls_gclb0smb::Layout() const { return m_pLayout ? *m_pLayout : kDefaultLayout; }

void cls_gclb0smb::Trace(const std::string& text) { QzCTrace_CTrace().Trace("SMB :" + text); }

bool cls_gclb0smb::put_text(const std::string& text) {
    // 257 characters still pass and 258 are refused. The traced size is one above the character
    // count, so that refusal shows <259>.
    if (text.size() > GCLB_MAX_STRING) {
        Trace("cls_gclb0smb : put_text : text size <" + std::to_string(text.size() + 1) + "> exceed MAX_STRING <" +
              text + ">");
        return false;
    }
    // Of a name, only whether it is a temporary's decides a cut: a POU
    // scope renaming a function's parameters to their short names and back
    // leaves the next cut its short walk.
    if (m_bHeld && cls_gclb0tmp::IsTmpName(text) != cls_gclb0tmp::IsTmpName(m_strName)) NoteHeldChange();
    // Assigned only after the test above, which needs the old name to see a switch to or from a
    // temporary's.
    m_strName = text;
    return true;
}

void cls_gclb0smb::Init(uint32_t object, uint32_t attribute, uint32_t genre, uint32_t type, const std::string& name,
                        uint32_t storage, uint32_t access, uint32_t dataClass) {
    // The arguments are joined by OR, so each must already lie within the bits of its own field.
    // The whole word is replaced, which clears fields not passed here, such as used and retain. If
    // the name is refused, the new code stands beside the old name.
    StoreCode(object | attribute | genre | type | storage | access | dataClass);
    put_text(name);
}

// The first mask in this order that shares a bit with the code wins. A code of 0, which touches no
// field, falls through to the retain mask.
uint32_t cls_gclb0smb::FieldMask(uint32_t code) {
    static const uint32_t kOrder[] = {MASK_TYPE,      MASK_OBJECT,    MASK_STORAGE, MASK_ACCESS,
                                      MASK_GENRE,     MASK_ATTRIBUTE, MASK_DATACLASS, MASK_ORIGIN,
                                      MASK_USED,      MASK_OPCLASS};
    for (uint32_t mask : kOrder)
        if (code & mask) return mask;
    return MASK_RETAIN;
}

int cls_gclb0smb::Compare(uint32_t code) const {
    // Keyword codes (low byte with 0x80 and 0x20) are whole-word identities.
    if ((code & 0xA0) == 0xA0) return m_ulCode == code ? 0 : 1;
    // Only the field picked by FieldMask is compared. A code with bits in a second field can
    // therefore never be equal and gives 1; fields have to be tested one at a time.
    return (m_ulCode & FieldMask(code)) == code ? 0 : 1;
}

int cls_gclb0smb::CompareVarOrCst(uint32_t code) const {
    if (GetObject() != OBJ_V && GetObject() != OBJ_C) return 1;
    return Compare(code);
}

// 0 stands for "not an input parameter", and is also what a class without its own GetOrder
// returns.
int32_t cls_gclb0smb::GetInputParamOrder() const {
    if (GetObject() == OBJ_V && GetDataClass() == DC_PARAM && GetPrimitive() == ACC_R) return GetOrder();
    return 0;
}

bool cls_gclb0smb::IsOutputParam() const { return GetDataClass() == DC_PARAM && GetPrimitive() == ACC_W; }

bool cls_gclb0smb::IsOutputVar() const {
    return (GetObject() == OBJ_V || GetObject() == OBJ_A) && GetAttribute() == ATT_OUTPUT;
}

bool cls_gclb0smb::IsInputVar() const {
    return (GetObject() == OBJ_V || GetObject() == OBJ_A) && GetAttribute() == ATT_INPUT;
}

bool cls_gclb0smb::IsInstanceLike() const {
    // Tested first, because a variable of this type would otherwise pass on the next line.
    if (GetType() == T_CHILD) return false;
    if (GetObject() == OBJ_V || GetObject() == OBJ_O) return true;
    return GetObject() == OBJ_B && HasIndex();
}

bool cls_gclb0smb::IsSelfVar() const { return GetObject() == OBJ_V && GetType() == T_SELF; }

bool cls_gclb0smb::IsChartLinkVar() const {
    const uint32_t t = GetType();
    return GetObject() == OBJ_V && (t == T_SELF || t == T_CHILD || t == T_FATHER);
}

bool cls_gclb0smb::IsInputParam() const {
    return GetObject() == OBJ_P && GetDataClass() == DC_PARAM && GetPrimitive() == ACC_R;
}

// The walk starts at the symbol itself, so a structure counts too. A variable whose type symbol is
// an array with a structure as its type symbol is found on the third step.
bool cls_gclb0smb::HasStructType() const {
    // A chain that loops back on itself ends the walk.
    int guard = 0;
    for (const cls_gclb0smb* s = this; s && guard < 1000; s = s->GetTypeSymbol(), ++guard)
        if (s->GetObject() == OBJ_S) return true;
    return false;
}

// Constants, and variables with a type code, count as elementary; a variable with code 0 and every
// other object kind do not.
bool cls_gclb0smb::IsNotElementary() const {
    if (GetObject() == OBJ_C) return false;
    if (GetObject() == OBJ_V && GetType() != 0) return false;
    return true;
}

bool cls_gclb0smb::Is64BitType() const {
    const uint32_t t = GetType();
    return t == T_LINT || t == T_ULINT || t == T_LREAL;
}

std::string cls_gclb0smb::TypeName(uint32_t code) {
    const ElementaryType* t = FindElementaryType(code);
    return t ? t->lookupName : "NIL";
}

// `userType` is set when the code is not in the elementary table, code 0 included. The returned 0
// is then a filler, not a class that was looked up.
int32_t cls_gclb0smb::GetAlignClass(uint32_t code, bool& userType) {
    const ElementaryType* t = FindElementaryType(code);
    userType = t == nullptr;
    return t ? t->alignClass : 0;
}

int32_t cls_gclb0smb::ElementarySize(uint32_t code) const {
    const ElementaryType* t = FindElementaryType(code);
    return t ? Layout().SizeOf(t->sizeKind) : static_cast<int32_t>(code);
}

int32_t cls_gclb0smb::GetTypeSize() const {
    // An array type carries its element's type code; a symbol of one (a
    // variable, a field, or an array whose elements are arrays) takes the
    // whole array's size.
    if (m_pType && m_pType != this && m_pType->GetObject() == OBJ_A) return m_pType->GetSize();
    // Reached only when the type symbol is not an array. Before that test an element's code would
    // win: for ten elements of 4 bytes the variable would get 4 instead of 40.
    if (GetType() != 0) return ElementarySize(GetType());
    return m_pType ? m_pType->GetSize() : 0;
}

int32_t cls_gclb0smb::AlignmentFromTypeSymbol() const {
    if (!m_pType) return 0;
    bool user = false;
    const int32_t cls = GetAlignClass(m_pType->GetType(), user);
    if (cls == ALIGN_PTR || cls == ALIGN_NIL) return 0;
    return Layout().AlignmentOf(cls);
}

// Returns 0 for a valid bit, otherwise an error number: 163 for a type without bits, the type's
// own for a bit out of range. With a last bit of 15, "15" passes and "16" does not. The text must
// be digits, as atol reads other text as 0.
int32_t cls_gclb0smb::CheckBitNumber(const std::string& text) const {
    const ElementaryType* t = FindElementaryType(GetType());
    if (!t || t->lastBit < 0) return 163;
    const long bit = std::atol(text.c_str());
    return (bit < 0 || bit > t->lastBit) ? t->bitError : 0;
}

int cls_gclb0smb::IsValidRealValue(uint32_t type) const {
    const std::string* value = get_valeur();
    if (!value) return 0;
    if (type == T_REAL) return LIT_IsReal(*value) ? 1 : 0;
    if (type == T_LREAL) return LIT_IsLReal(*value) ? 1 : 0;
    return 0;
}

bool gclb::ReadIntegerText(const std::string& text, uint64_t& bits, int& negative) {
    struct Last {
        bool held = false;
        std::string text;
        bool read = false;
        uint64_t bits = 0;
        int negative = 0;
    };
    TOV_INITIAL_EXEC thread_local Last last;
    // A literal tested against one integer type after another is parsed once. `held` tells
    // "nothing read yet" from an empty text, and a failed parse is remembered as well. Being per
    // thread, the memory needs no lock.
    if (!last.held || last.text != text) {
        LIT_CIntegerLiteral literal;
        last.bits = 0;
        last.negative = 0;
        last.read = literal.ParseValue(text, &last.bits, &last.negative) != 0;
        last.text = text;
        last.held = true;
    }
    bits = last.bits;
    negative = last.negative;
    return last.read;
}

// The bits of -128 are 0xFFFFFFFFFFFFFF80, and 0 minus them in unsigned arithmetic gives the
// magnitude 128, which fits where the negative limit is at least 128. `negative` must come from
// the same read, since the bits alone could also be a large positive value.
bool gclb::IntegerFitsType(uint32_t type, uint64_t bits, int negative) {
    const ElementaryType* t = FindElementaryType(type);
    if (!t || !t->range.isInteger) return false;
    // Each type's own range: the magnitude of a negative value against the
    // type's negative limit, a positive value against its positive limit.
    if (negative) return (UINT64_C(0) - bits) <= t->range.negativeLimit;
    return bits <= t->range.positiveLimit;
}

bool cls_gclb0smb::FitsType(uint32_t type) const {
    const ElementaryType* t = FindElementaryType(type);
    const std::string* value = get_valeur();
    // Checked before parsing, so that a non-integer type or a symbol without a value does not
    // replace the text remembered by ReadIntegerText.
    if (!t || !t->range.isInteger || !value) return false;
    int negative = 0;
    uint64_t bits = 0;
    if (!gclb::ReadIntegerText(*value, bits, negative)) return false;
    return gclb::IntegerFitsType(type, bits, negative);
}

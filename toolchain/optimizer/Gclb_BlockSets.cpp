// The data-flow sets of a basic block and the fact tables of copies and
// expressions. Bit b of a set lives in word b >> 4 under mask 1 << (b & 15);
// loops over the words run over the words of IN.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/optimizer/Gclb_Block.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>

// The const overload holds the only list of sets, so a new set is added there alone. Casting const
// away is allowed because this object is itself not const.
std::vector<uint16_t>* cls_gclb0bkb::Set(int set) {
    return const_cast<std::vector<uint16_t>*>(static_cast<const cls_gclb0bkb*>(this)->Set(set));
}

// Gives null for a number outside the four cases, so a caller passing an unchecked number has to
// test the result.
const std::vector<uint16_t>* cls_gclb0bkb::Set(int set) const {
    switch (set) {
        case SET_IN:
            return &IN;
        case SET_EX:
            return &EX;
        case SET_PROD:
            return &PROD;
        case SET_SUPP:
            return &SUPP;
        default:
            return nullptr;
    }
}

void cls_gclb0bkb::SizeSets(int32_t n, uint16_t fill) {
    // One word more than n / 16 leaves room for bits 0 to n and gives an empty table one word.
    // With n = 16 there are two words, bit 16 being bit 0 of the second.
    const size_t words = static_cast<size_t>(n / 16 + 1);
    // The loop relies on the numbers from SET_IN to SET_SUPP being consecutive and each known to
    // Set, whose result is used here without a null test.
    for (int set = SET_IN; set <= SET_SUPP; ++set) Set(set)->assign(words, fill);
}

// Clearing and setting return 1 when done, and testing returns the bit. A 0 from a test can
// therefore also mean that the set is unknown or too short for the bit.
int cls_gclb0bkb::action_ens(int32_t bit, int action, int set) {
    std::vector<uint16_t>* words = Set(set);
    if (!words) {
        GCLB_OptTrace(GCLB_Format("gclb0bkb : action_ens : set<%d> not managed", set));
        return 0;
    }
    const uint16_t b = static_cast<uint16_t>(bit);
    // Bit 37 lies in word 2 (37 >> 4) under mask 0x0020 (37 & 15 = 5).
    const size_t word = b >> 4;
    const uint16_t mask = static_cast<uint16_t>(1u << (b & 15));
    if (word >= words->size()) {
        GCLB_OptTrace(GCLB_Format(
            "gclb0bkb : action_ens : dimension exceed mot<%ld>  size<%ld> relatif<%ld>",
            static_cast<long>(word), static_cast<long>(words->size()), static_cast<long>(b & 15)));
        return 0;
    }
    switch (action) {
        case SET_CLEAR:
            (*words)[word] = static_cast<uint16_t>((*words)[word] & ~mask);
            return 1;
        case SET_SET:
            (*words)[word] = static_cast<uint16_t>((*words)[word] | mask);
            return 1;
        case SET_TEST:
            return ((*words)[word] & mask) ? 1 : 0;
        default:
            GCLB_OptTrace(GCLB_Format("gclb0bkb : action_ens : action<%d> not managed", action));
            return 1;
    }
}

// Returns 1 when both hold the same bits. The length of IN bounds the comparison even when ref is
// SET_EX, and a word lacking on either side counts as 0, so differing lengths alone do not make
// the sets unequal.
int cls_gclb0bkb::SetCompare(const std::vector<uint16_t>& words, int ref) const {
    if (ref != SET_IN && ref != SET_EX) {
        GCLB_OptTrace(GCLB_Format("gclb0bkb : SetCompare : ref<%d> not managed", ref));
        return 0;
    }
    const std::vector<uint16_t>& own = *Set(ref);
    for (size_t i = 0; i < IN.size(); ++i) {
        const uint16_t a = i < own.size() ? own[i] : 0, b = i < words.size() ? words[i] : 0;
        if (a != b) return 0;
    }
    return 1;
}

void cls_gclb0bkb::MeetPredecessors() {
    // A block without predecessors keeps the IN it was given, so its starting value has to be set
    // beforehand.
    if (Pred.empty()) return;
    // All ones is neutral for the intersection below. Predecessors with EX 0x0007 and 0x0005 leave
    // IN = 0x0005, and a word that a predecessor lacks clears the whole word.
    std::fill(IN.begin(), IN.end(), 0xFFFF);
    for (cls_gclb0nod* p : Pred) {
        const auto& ex = static_cast<cls_gclb0bkb*>(p)->EX;
        for (size_t i = 0; i < IN.size(); ++i)
            IN[i] = static_cast<uint16_t>(IN[i] & (i < ex.size() ? ex[i] : 0));
    }
}

// Union over the successors, added to what EX already holds: EX is not emptied first. Only words
// present in both IN and EX are touched.
void cls_gclb0bkb::JoinSuccessors() {
    for (cls_gclb0nod* s : Succ) {
        const auto& in = static_cast<cls_gclb0bkb*>(s)->IN;
        for (size_t i = 0; i < IN.size() && i < EX.size(); ++i)
            EX[i] = static_cast<uint16_t>(EX[i] | (i < in.size() ? in[i] : 0));
    }
}

// y names the set written and x the set read, so one formula serves both directions: IN to EX, or
// EX to IN.
void cls_gclb0bkb::TransfertFunc(int y, int x) {
    std::vector<uint16_t>* to = nullptr;
    const std::vector<uint16_t>* from = nullptr;
    if (y == SET_EX && x == SET_IN)
        to = &EX, from = &IN;
    else if (y == SET_IN && x == SET_EX)
        to = &IN, from = &EX;
    if (!to) {
        GCLB_OptTrace(GCLB_Format("gclb0bkb : TransfertFunc : y<%d> x<%d> not managed", y, x));
        return;
    }
    const size_t n = IN.size();
    std::vector<uint16_t> result(n);
    auto word = [](const std::vector<uint16_t>& v, size_t i) -> uint16_t {
        return i < v.size() ? v[i] : 0;
    };
    // PROD is added last, so a bit in both PROD and SUPP ends up set. From 0110 with SUPP 0010 and
    // PROD 0001 the result is 0101.
    for (size_t i = 0; i < n; ++i)
        result[i] = static_cast<uint16_t>((word(*from, i) & ~word(SUPP, i)) | word(PROD, i));
    *to = result;
}

void cls_gclb0bkb::InitOneSet(uint16_t value, int set) {
    std::vector<uint16_t>* words = Set(set);
    if (!words) {
        GCLB_OptTrace(GCLB_Format("gclb0bkb : InitOneSet : ens<%d> not managed", set));
        return;
    }
    // Fills the words there are and does not change their number, so SizeSets has to come first;
    // on an unsized set nothing happens.
    std::fill(words->begin(), words->end(), value);
}

// The destination takes over the length of the source as well as its bits.
void cls_gclb0bkb::CopySet(int dest, int source) {
    std::vector<uint16_t>* to = Set(dest);
    const std::vector<uint16_t>* from = Set(source);
    if (!to) return GCLB_OptTrace(GCLB_Format("gclb0bkb : CopySet : dest<%d> not managed", dest));
    if (!from)
        return GCLB_OptTrace(GCLB_Format("gclb0bkb : CopySet : source<%d> not managed", source));
    *to = *from;
}

// Copies out of the block into words, which takes the length of the set. Such a copy can later be
// handed to SetCompare to see whether the set has changed.
void cls_gclb0bkb::RestoreSet(std::vector<uint16_t>& words, int set) const {
    const std::vector<uint16_t>* from = Set(set);
    if (!from)
        return GCLB_OptTrace(GCLB_Format("gclb0bkb : RestoreSet : ens<%d> not managed", set));
    words = *from;
}

namespace {
// The highest bit comes first and a dash parts the two bytes: 0x0105 becomes 00000001-00000101.
std::string Bits(uint16_t word) {
    std::string text;
    for (int b = 15; b >= 0; --b) {
        text += (word >> b) & 1 ? '1' : '0';
        if (b == 8) text += '-';
    }
    return text;
}
}  // namespace

void cls_gclb0bkb::PrintSets() const {
    const std::string dashes =
        "|--------|-----------------------------------|-----------------------------------|"
        "-----------------------------------|-----------------------------------|";
    GCLB_OptTrace(
        "         ________________________________________________________________________");
    GCLB_OptTrace(
        "         |                IN               |            PROD              |             "
        "SUPP  "
        "          |                EX               |");
    GCLB_OptTrace(dashes);
    auto word = [](const std::vector<uint16_t>& v, size_t i) -> uint16_t {
        return i < v.size() ? v[i] : 0;
    };
    // The sets may differ in length, so the longest one decides the number of rows and short ones
    // are padded with zero words.
    const size_t n = std::max({IN.size(), PROD.size(), SUPP.size(), EX.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!word(IN, i) && !word(PROD, i) && !word(SUPP, i) && !word(EX, i)) continue;
        // The row label is the number of the lowest bit in the word, which is the rightmost digit
        // of each column.
        GCLB_OptTrace(GCLB_Format("| %03d | %16s | %16s | %16s | %16s |", static_cast<int>(i * 16),
                                  Bits(word(IN, i)).c_str(), Bits(word(PROD, i)).c_str(),
                                  Bits(word(SUPP, i)).c_str(), Bits(word(EX, i)).c_str()));
    }
    GCLB_OptTrace(dashes);
}

// ---------------------------------------------------------------- fact tables

namespace {
// Produce and Suppress each undo the other's mark, so a bit they touch is never left in both PROD
// and SUPP and the last call decides. Instructions must therefore be fed in program order.
void Produce(cls_gclb0bkb& block, int32_t bit) {
    block.action_ens(bit, SET_SET, SET_PROD);
    block.action_ens(bit, SET_CLEAR, SET_SUPP);
}
void Suppress(cls_gclb0bkb& block, int32_t bit) {
    block.action_ens(bit, SET_CLEAR, SET_PROD);
    block.action_ens(bit, SET_SET, SET_SUPP);
}
// The fact tables trace under their own prefix.
void FactTrace(const std::string& text) { QzCTrace_CTrace().Trace("OPT :" + text); }
}  // namespace

// The position found is also the bit number in the sets, so the table must not be reordered while
// sets built from it are in use. Of equal copies the first one is found.
int32_t index_couple(const GCLB_CodeList* table, const cls_gclb0cin& copy) {
    if (!table) {
        FactTrace("gcoi0cop : index_couple : lst_cop is null");
        return -1;
    }
    int32_t i = 0;
    for (const auto& entry : *table) {
        if (entry->_m_lArg1 == copy._m_lArg1 && entry->_m_lArg2 == copy._m_lArg2) return i;
        ++i;
    }
    return -1;
}

void ProduceCopies(cls_gclb0ctx& ctx, const GCLB_CodeList& table, cls_gclb0bkb& block,
                   const cls_gclb0cin& I) {
    if (I._m_ucCodeCi < CI_A1 || I._m_ucCodeCi > CI_A6) return;
    cls_gclb0tsy* symbols = ctx.GetSymbolTable();
    int32_t i = 0;
    for (const auto& entry : table) {
        // A copy fails to hold once either its destination or its source is written.
        bool killed = I._m_lArg1 == entry->_m_lArg1 || I._m_lArg1 == entry->_m_lArg2;
        if (I._m_ucCodeCi == CI_A4) {
            const cls_gclb0smb* source = symbols ? symbols->GetAt(entry->_m_lArg2) : nullptr;
            // CI_A4 also ends the copies whose source symbol has storage STO_G, whatever the
            // instruction's own destination is.
            if (source && source->GetStorage() == gclb::STO_G) killed = true;
        }
        if (killed) Suppress(block, i);
        ++i;
    }
    // This must follow the loop, which has just suppressed the copy's own entry because the
    // destinations agree. With the table a = b, c = a, the instruction a = b suppresses bits 0 and
    // 1, then produces bit 0 again.
    if (I._m_ucCodeCi == CI_A3) {
        const int32_t own = index_couple(&table, I);
        if (own >= 0) Produce(block, own);
    }
}

// The destination is not compared, so x = a + b and y = a + b share one entry. Operand order does
// count: b + a is another entry. For CI_A1 the third argument is ignored.
int32_t index_exp(const GCLB_CodeList& table, const cls_gclb0cin& I) {
    if (I._m_ucCodeCi != CI_A1 && I._m_ucCodeCi != CI_A2) {
        FactTrace(GCLB_Format("gcoi0dis : index_exp : code CI<%d> not managed", I._m_ucCodeCi));
        return -1;
    }
    int32_t i = 0;
    for (const auto& e : table) {
        const bool same = e->_m_ucCodeCi == I._m_ucCodeCi && e->_m_lArg2 == I._m_lArg2 &&
                          e->_m_lOper == I._m_lOper &&
                          (I._m_ucCodeCi == CI_A1 || e->_m_lArg3 == I._m_lArg3);
        if (same) return i;
        ++i;
    }
    return -1;
}

void CalculCoeff(const GCLB_CodeList& table, cls_gclb0bkb& block, const cls_gclb0cin& I) {
    if (I._m_ucCodeCi == CI_A4) {
        // CI_A4 wipes out all expressions at once, including those produced earlier in the block,
        // without looking at the table.
        block.InitOneSet(0, SET_PROD);
        block.InitOneSet(0xFFFF, SET_SUPP);
        return;
    }
    if (I._m_ucCodeCi < CI_A1 || I._m_ucCodeCi > CI_A3) return;
    for (const auto& e : table) {
        if (e->_m_ucCodeCi != CI_A1 && e->_m_ucCodeCi != CI_A2) {
            FactTrace(
                GCLB_Format("gcoi0dis : CalculCoeff : code CI<%d> not managed", e->_m_ucCodeCi));
            continue;
        }
        const bool reads =
            e->_m_lArg2 == I._m_lArg1 || (e->_m_ucCodeCi == CI_A2 && e->_m_lArg3 == I._m_lArg1);
        // The bit is looked up rather than counted, so that equal entries in the table all lead to
        // the bit of the first one.
        if (reads) Suppress(block, index_exp(table, *e));
    }
    if (I._m_ucCodeCi == CI_A1 || I._m_ucCodeCi == CI_A2) {
        const int32_t own = index_exp(table, I);
        if (own >= 0) Produce(block, own);
    }
}

// Writes a copy into m_temporary behind each computation of the followed expression and rebuilds
// the block from the longer list. With x = a + b followed, the list gets t = x straight after it.
int GCLB_CAvailability::ActionGo(GCLB_Cursor& cursor) {
    if (cursor.action != 1) {
        GCLB_OptTrace(GCLB_Format("gclb0gra : ActionGo : case not managed %d", cursor.action));
        return 1;
    }
    auto* block = static_cast<cls_gclb0bkb*>(cursor.current);
    if (block->indic != 0) return 1;
    GCLB_CodeList code, marked;
    block->ListCodeCi(code);
    for (auto& I : code) {
        const bool followed = (I->_m_ucCodeCi == CI_A1 || I->_m_ucCodeCi == CI_A2) &&
                              index_exp(m_table, *I) == m_expression;
        const int32_t destination = I->_m_lArg1;
        marked.push_back(std::move(I));
        if (!followed) continue;
        auto copy = std::make_unique<cls_gclb0cin>(&m_ctx);
        copy->_m_ucCodeCi = CI_A3;
        copy->_m_lArg1 = m_temporary;
        copy->_m_lArg2 = destination;
        marked.push_back(std::move(copy));
    }
    block->TradCiToDag(&marked);
    // The mark keeps a second visit from inserting the copies again; the test of indic above
    // relies on it.
    block->indic = 1;
    return 0;
}

void GCLB_CAvailability::ActionBack(GCLB_Cursor& cursor) {
    if (cursor.action != 1) {
        GCLB_OptTrace(GCLB_Format("gclb0exc : ActionBack : case not managed %d", cursor.action));
        return;
    }
    static_cast<cls_gclb0bkb*>(cursor.current)->indic = 1;
}

/*
 * Parses one contact or coil and turns it into ST. The kind rule stores the matched word and
 * whether it is an output; the variable rule holds a reference to it and reads both while checking
 * and translating, so the kind must be accepted first. Contacts add a term to the rung expression
 * on the shared rung stack, and coils take that expression and write assignments from it.
 */
#include "toolchain/ladder/LCPr_Contacts.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Rules.h"
#include "platform/text/Text.h"

using namespace lcpr_msg;

namespace {

// The kind words in the order the alternative tries them; coils are outputs.
struct KindWord {
    const char* word;
    int output;
};
// The index ties each entry to the terminal built from it in Begin, and Accept uses it to find the
// word and output flag again.
const KindWord kKinds[] = {
    {"XIC", 0}, {"XIO", 0}, {"XIP", 0}, {"XIF", 0}, {"OTE", 1}, {"OTO", 1},
    {"OTP", 1}, {"OTF", 1}, {"OTS", 1}, {"OTR", 1}, {"XIL", 0},
};

bool IsBoolLiteral(const std::string& upper) { return upper == "TRUE" || upper == "FALSE"; }

}  // namespace

// ---------------------------------------------------------------- kind

LCPr0IIO_CIDEltIO::LCPr0IIO_CIDEltIO(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0IIO_CIDEltIO");
}
// Defined here because the header only forward-declares QzPa0Uni_CUnion, which the unique_ptr
// member must see complete to delete.
LCPr0IIO_CIDEltIO::~LCPr0IIO_CIDEltIO() = default;

void LCPr0IIO_CIDEltIO::Begin() {
    if (m_pAlternative) return;
    for (const KindWord& kind : kKinds) m_terminals.push_back(std::make_unique<LCEL0Trm_CTerminal>(Ctx(), kind.word));
    // The operand list grows by one terminal per pass. The first two are joined unconditionally,
    // so kKinds needs at least two entries.
    auto operands = std::make_unique<QzPa0Rul_CRule>(m_terminals[0]->Join(*m_terminals[1]));
    for (size_t i = 2; i < m_terminals.size(); ++i)
        operands = std::make_unique<QzPa0Rul_CRule>(operands->Join(*m_terminals[i]));
    m_pAlternative = std::make_unique<QzPa0Uni_CUnion>(*operands);
    WriteParam(m_pAlternative.get());
}

void LCPr0IIO_CIDEltIO::Accept() {
    // The alternative stops at the first terminal that matched in this parse.
    for (size_t i = 0; i < m_terminals.size(); ++i) {
        if (m_terminals[i]->GetResult() != 1) continue;
        m_strKind = kKinds[i].word;
        m_lOutput = kKinds[i].output;
        return;
    }
}

// ---------------------------------------------------------------- variable

LCPr0VNa_CVarName::LCPr0VNa_CVarName(LCPr_CContext& ctx, const LCPr0IIO_CIDEltIO& kind)
    : LCPr0Rul_CLDRule(ctx), m_rKind(kind) {
    PutName("LCPr0VNa_CVarName");
}

// The name is upper-cased before the alias look-up because the alias map is keyed that way;
// messages still quote the name as written. Problems are reported through SetError while the
// result stays 1. XIL names are not looked up.
int32_t LCPr0VNa_CVarName::Check() {
    const std::string written = Inside(GetTokText());
    m_strName = plat::text::ToUpperAscii(written);
    Ctx().GetAlias(m_strName);
    std::string kind;
    const bool coil = m_rKind.GetKind(kind) != 0;
    if (kind != "XIL") CheckVariable(written, coil);
    return 1;
}

void LCPr0VNa_CVarName::CheckVariable(const std::string& written, bool coil) {
    LCPr_CContext& ctx = Ctx();
    const std::string context = ContextName();
    LCPr_CLookup found = LookUp(m_strName, context);
    if (found.message == 0) {
        if (const int32_t child = ChildMember(m_strName, context)) {
            SetError(written, child);
            return;
        }
    }
    // In a block with SFC children a step S1 is the member __S1. The name is tried again in that
    // form and m_strName changed with it, so the translation writes the member's name.
    if (found.message != 0 && ctx.sfcChildren) {
        const LCPr_CLookup step = LookUp("__" + m_strName, context);
        if (step.message == 0 && step.symbol && step.symbol->GetDataClass() == gclb::DC_STEP) {
            m_strName = "__" + m_strName;
            found = step;
        }
    }
    // A coil without a name writes the default coil, which is taken as it
    // stands: the look-up of the empty name has nothing to say of it.
    if (m_strName.empty()) {
        if (!coil) {
            SetError(written, CONTACT_VARIABLE);
        } else if (!ctx.FindName(LCPR_DEFAULT_COIL, m_strName)) {
            SetError(written, COIL_VARIABLE);
        }
        return;
    }
    // A failed look-up with several matches passes on to the general contact or coil message at
    // the end.
    if (found.message != 0 && found.matches <= 1) {
        SetError(written, found.message, 0);
        return;
    }
    if (found.message == 0 && found.variable) {
        // A variable without a symbol counts as ACC_F, which both contacts and coils accept.
        // Otherwise a coil needs ACC_W and a contact ACC_R.
        const uint32_t access = found.symbol ? found.symbol->GetPrimitive() : gclb::ACC_F;
        if (coil && access != gclb::ACC_W && access != gclb::ACC_F) SetError(written, COIL_VARIABLE);
        if (!coil && access != gclb::ACC_R && access != gclb::ACC_F) SetError(written, CONTACT_VARIABLE);
        return;
    }
    // A literal can be read by a contact but never written by a coil.
    if (!coil && IsBoolLiteral(m_strName)) return;
    SetError(written, coil ? COIL_VARIABLE : CONTACT_VARIABLE);
}

void LCPr0VNa_CVarName::Accept() {
    std::string kind;
    if (m_rKind.GetKind(kind))
        TranslateCoil(kind);
    else
        TranslateContact(kind);
    GetTok();
}

void LCPr0VNa_CVarName::TranslateContact(const std::string& kind) {
    LCPr_CContext& ctx = Ctx();
    const std::string& v = m_strName;
    if (kind == "XIC") {
        ctx.rungStack.AndTerm(v);
    } else if (kind == "XIO") {
        ctx.rungStack.AndTerm("NOT(" + v + ")");
    } else if (kind == "XIP" || kind == "XIF") {
        // The edge is taken where the contact stands, and its memory takes
        // the value read there at once: a contact compares with what it read
        // itself the cycle before, whatever later rungs, jumps or other
        // contacts on the variable do.
        std::string m, t;
        GetEdgeMemoryName(v, m);
        GetMemoryName("", t, 0);
        std::string comment;
        if (ctx.listing)
            comment = std::string("(*") + (kind == "XIP" ? "Pulse detection on : " : "Fall detection on  : ") + v +
                      " with " + m + " *)";
        if (ctx.listing) ctx.WriteLine("; " + comment);
        // t has to be computed before m is overwritten, or the edge is lost. For XIP with v going
        // FALSE, TRUE, TRUE, t is FALSE, TRUE, FALSE; for XIF with v going TRUE, FALSE, FALSE, t
        // is TRUE only in the second cycle.
        ctx.WriteLine(t + " := " + (kind == "XIP" ? "(" + v + " AND NOT(" + m + "))" : "(" + m + " AND NOT(" + v + "))") +
                      " ;");
        ctx.WriteLine(m + " := " + v + " ; " + comment);
        ctx.rungStack.AndTerm(t);
    }
}

void LCPr0VNa_CVarName::TranslateCoil(const std::string& kind) {
    LCPr_CContext& ctx = Ctx();
    const std::string& v = m_strName;
    std::string e;
    ctx.rungStack.TakeCurrent(e, true);
    // A coil with nothing before it is always powered.
    if (e.empty()) e = "TRUE";
    std::string defaultCoil;
    if (kind == "OTE") {
        // The default coil is assigned in the end code, not here. Its rung is evaluated now and
        // kept in t, so later rungs that change the inputs do not alter the result.
        if (ctx.FindName(LCPR_DEFAULT_COIL, defaultCoil) && v == defaultCoil) {
            std::string t;
            GetMemoryName(e, t, 0);
            ctx.WriteLine(t + " := " + e + " ;");
            ctx.AddEndCode2(v + " := " + t + " ;");
        } else {
            ctx.WriteLine(v + " := " + e + " ;");
        }
    } else if (kind == "OTO") {
        ctx.WriteLine(v + " := NOT(" + e + ") ;");
    } else if (kind == "OTS" || kind == "OTR") {
        std::string d;
        GetMemoryName("", d, 0);
        // The assignment stands inside an IF so that an unpowered rung leaves v unchanged, which
        // is what makes the coil hold its state.
        ctx.WriteLine(d + " := " + e + " ;");
        ctx.WriteLine("IF " + d + " THEN");
        if (ctx.listing) ctx.WriteLine(kind == "OTS" ? "(*Set coil*)" : "(*Reset coil*)");
        ctx.WriteLine(v + " := " + (kind == "OTS" ? "TRUE" : "FALSE") + " ;");
        ctx.WriteLine("END_IF ;");
    } else if (kind == "OTP" || kind == "OTF") {
        // The memory takes the rung's value right after the coil used it.
        std::string h, m;
        GetMemoryName("", h, 0);
        GetEdgeMemoryName(v, m);
        std::string comment;
        if (ctx.listing)
            comment = std::string("(*") + (kind == "OTP" ? " Pulse output on : " : " Fall output on  : ") + v +
                      " with " + m + " *)";
        // The rung is evaluated once into h, since v may itself occur in the expression and is
        // about to change. For OTP with the rung FALSE, TRUE, TRUE, v is FALSE, TRUE, FALSE; for
        // OTF with TRUE, FALSE, FALSE, v is TRUE only in the second cycle.
        ctx.WriteLine(h + " := " + e + " ;");
        if (kind == "OTP")
            ctx.WriteLine(v + " := (" + h + ") AND NOT(" + m + ") ; " + comment);
        else
            ctx.WriteLine(v + " := NOT(" + h + ") AND " + m + " ; " + comment);
        ctx.WriteLine(m + " := " + h + " ;");
        SetWarningAt(1, 0, " ", EDGE_COIL);
        ctx.pulseCoil = 1;
    }
}

// ---------------------------------------------------------------- element

LCPr0EIO_CLDEltIO::LCPr0EIO_CLDEltIO(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0EIO_CLDEltIO");
}
LCPr0EIO_CLDEltIO::~LCPr0EIO_CLDEltIO() = default;

// The kind is created before the variable, which keeps a reference to it for the life of the
// element.
void LCPr0EIO_CLDEltIO::Begin() {
    if (m_pDefinition) return;
    m_pKind = std::make_unique<LCPr0IIO_CIDEltIO>(Ctx());
    m_pCoordinates = std::make_unique<LCPr0CXY_CCoordXY>(Ctx());
    m_pVariable = std::make_unique<LCPr0VNa_CVarName>(Ctx(), *m_pKind);
    m_pVariable->SetErrorInfo(LCPR_INTERNAL_ERROR, VARIABLE_NAME);
    m_pAlias = std::make_unique<LCPr0ANa_CAliasName>(Ctx());
    m_pAlias->SetErrorInfo(LCPR_INTERNAL_ERROR, ELEMENT_ALIAS);
    m_pDefinition =
        std::make_unique<QzPa0Cnc_CConcat>(m_pKind->Join(*m_pCoordinates).Join(*m_pVariable).Join(*m_pAlias));
    WriteParam(m_pDefinition.get());
}

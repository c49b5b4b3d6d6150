/*
 * Turns the tokens that frame a textual LD rung into lines of structured text. A composite rule
 * builds its sequence once in Begin. Its parts recognize, check and accept the tokens and store
 * coordinates, names or numbers, which the composite's own Accept reads back, so the parts must
 * have run first. The rules meet in the shared context: its position, labels, jumps, names, output
 * lines and rung stack. Jumps and returns empty the current branch of that stack and turn it into
 * an IF frame.
 */
#include "toolchain/ladder/LCPr_Rules.h"

#include "toolchain/ladder/LCPr_Messages.h"
#include "platform/text/Text.h"
#include "shared/grammar/QzPa0Tok.h"

#include <cstdio>

using namespace lcpr_msg;

namespace {

inline constexpr size_t kLongestRungComment = 259;

}  // namespace

// Pads the number to at least four hexadecimal digits; the eight a uint32_t can need still fit the
// buffer. Prefix "__GL __LG", number 26 and a diagram named D1 give "__GL __LG001A_D1 ;".
std::string LCPr_LabelText(const LCPr_CContext& ctx, const char* prefix, uint32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", number);
    std::string diagram;
    std::string text = std::string(prefix) + digits;
    if (ctx.FindName(LCPR_DIAGRAM, diagram)) text += "_" + diagram;
    return text + " ;";
}

// ---------------------------------------------------------------- coordinates

LCPr0COO_CCoordinate::LCPr0COO_CCoordinate(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0COO_CCoordinate");
}

int32_t LCPr0COO_CCoordinate::Recognize() {
    const std::string text = GetTokText();
    // At most nine digits pass, so the largest value, 999999999, fits int32_t and std::stoi cannot
    // overflow. A sign or a decimal point makes the rule refuse the token.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    m_lValue = std::stoi(text);
    return 1;
}

LCPr0CXY_CCoordXY::LCPr0CXY_CCoordXY(LCPr_CContext& ctx, bool rung) : LCPr0Rul_CLDRule(ctx), m_bRung(rung) {
    PutName("LCPr0CXY_CCoordXY");
}
LCPr0CXY_CCoordXY::~LCPr0CXY_CCoordXY() = default;

void LCPr0CXY_CCoordXY::Begin() {
    // A second Begin keeps the parts built by the first. The definition serves as the guard and is
    // therefore created last.
    if (m_pDefinition) return;
    m_pOpen = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "[", OPEN_BRACKET);
    m_pX = std::make_unique<LCPr0COO_CCoordinate>(Ctx());
    m_pX->SetErrorInfo(LCPR_INTERNAL_ERROR, COORDINATE);
    m_pComma = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), ",", COMMA);
    m_pY = std::make_unique<LCPr0COO_CCoordinate>(Ctx());
    m_pY->SetErrorInfo(LCPR_INTERNAL_ERROR, COORDINATE);
    m_pClose = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "]", CLOSE_BRACKET);
    m_pDefinition =
        std::make_unique<QzPa0Cnc_CConcat>(m_pOpen->Join(*m_pX).Join(*m_pComma).Join(*m_pY).Join(*m_pClose));
    WriteParam(m_pDefinition.get());
}

void LCPr0CXY_CCoordXY::Accept() {
    const int32_t x = m_pX->GetValue(), y = m_pY->GetValue();
    if (!m_bRung) {
        Ctx().SetPosition(x, y);
        return;
    }
    Ctx().SetOrigin(x, y);
    if (Ctx().stepPragmas)
        Ctx().WriteLine("__STEPPRAGMA\n" + std::to_string(Ctx().currentX) + "," + std::to_string(Ctx().currentY) +
                        "\n__ENDSTEPPRAGMA");
}

// ---------------------------------------------------------------- names

LCPr0CMT_CRungComment::LCPr0CMT_CRungComment(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0CMT_CRungComment");
}

int32_t LCPr0CMT_CRungComment::Recognize() {
    const std::string text = GetTokText();
    // The value word tells two refusals apart: 0 for a token that is too long, 1 for one of
    // fitting length that is no comment.
    m_lValue = 1;
    if (text.size() > kLongestRungComment) {
        m_lValue = 0;
        return 0;
    }
    return IsCommentToken(text) ? 1 : 0;
}

void LCPr0CMT_CRungComment::Accept() {
    LCPr_CContext& ctx = Ctx();
    ctx.WriteLine("");
    if (ctx.listing) {
        ctx.WriteLine("(*" "************** Rung *********************************" "*)");
        std::string comment = GetTokText();
        const size_t feed = comment.find('\n');
        if (feed != std::string::npos) comment[feed] = ' ';
        ctx.WriteLine(comment);
    }
    GetTok();
}

LCPr0LNa_CLabelName::LCPr0LNa_CLabelName(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0LNa_CLabelName");
}

int32_t LCPr0LNa_CLabelName::Check() {
    // Cleared first, so that an empty or duplicate label cannot keep the number of an earlier one.
    // Accept takes 0 as "write no label line".
    m_lNumber = 0;
    const std::string text = Inside(GetTokText());
    if (text.empty()) return 1;
    if (Ctx().FindLabel(text) != 0) {
        // A duplicate is reported but still gives 1, as a good label does. AddLabel is not
        // reached, so the name is not entered a second time.
        SetError(text, DUPLICATE_LABEL);
        return 1;
    }
    m_lNumber = Ctx().AddLabel(text);
    return 1;
}

void LCPr0LNa_CLabelName::Accept() {
    LCPr_CContext& ctx = Ctx();
    if (ctx.listing) ctx.WriteLine("(*Label :*)" + GetTokText());
    if (m_lNumber != 0) ctx.WriteLine(LCPr_LabelText(ctx, "__GL __LG", static_cast<uint32_t>(m_lNumber)));
    GetTok();
}

LCPr0ANa_CAliasName::LCPr0ANa_CAliasName(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0ANa_CAliasName");
}

int32_t LCPr0ANa_CAliasName::Check() {
    m_strText = Inside(GetTokText());
    return 1;
}

LCPr0PrN_CPragmaName::LCPr0PrN_CPragmaName(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0PrN_CPragmaName");
}

int32_t LCPr0PrN_CPragmaName::Recognize() {
    const QzPa0Tok_CToken* token = GetCurrentToken();
    if (!token || token->IsEnd() || token->GetText() == "=" || !GetScan()) return 0;
    const QzPa0Tok_CToken* next = GetScan()->Peek();
    return next && next->GetText() == "=" ? 1 : 0;
}

void LCPr0PrN_CPragmaName::Accept() {
    m_strText = GetTokText();
    GetTok();
}

LCPr0Pra_CPragma::LCPr0Pra_CPragma(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0Pra_CPragma"); }
LCPr0Pra_CPragma::~LCPr0Pra_CPragma() = default;

void LCPr0Pra_CPragma::Begin() {
    if (m_pDefinition) return;
    m_pName = std::make_unique<LCPr0PrN_CPragmaName>(Ctx());
    m_pEqual = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "=", PRAGMA);
    m_pAlias = std::make_unique<LCPr0ANa_CAliasName>(Ctx());
    m_pAlias->SetErrorInfo(LCPR_INTERNAL_ERROR, PRAGMA);
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pName->Join(*m_pEqual).Join(*m_pAlias));
    WriteParam(m_pDefinition.get());
}

// Reads what the name's Accept and the alias's Check stored. When a name is set twice, the later
// alias replaces the earlier one.
void LCPr0Pra_CPragma::Accept() { Ctx().names[m_pName->GetText()] = m_pAlias->GetText(); }

// ---------------------------------------------------------------- return and jump

bool LCPr_WriteCondition(LCPr0Rul_CLDRule& rule, LCPr_CContext& ctx) {
    std::string condition;
    // Taking the condition also empties the current branch, so whatever follows in that branch
    // starts again from TRUE.
    ctx.rungStack.TakeCurrent(condition, true);
    // An empty condition means TRUE: the jump needs no frame, and the caller must not write
    // END_IF.
    if (condition.empty()) return false;
    std::string temp;
    rule.GetMemoryName("", temp, 0);
    // With the condition "A AND B" and a temporary T, the lines are "T := A AND B ;" and "IF T
    // THEN".
    ctx.WriteLine(temp + " := " + condition + " ;");
    ctx.WriteLine("IF " + temp + " THEN");
    return true;
}

LCPr0ERT_CLDEltRT::LCPr0ERT_CLDEltRT(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0ERT_CLDEltRT"); }
LCPr0ERT_CLDEltRT::~LCPr0ERT_CLDEltRT() = default;

void LCPr0ERT_CLDEltRT::Begin() {
    if (m_pDefinition) return;
    m_pKeyword = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "RET");
    m_pCoordinates = std::make_unique<LCPr0CXY_CCoordXY>(Ctx());
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pKeyword->Join(*m_pCoordinates));
    WriteParam(m_pDefinition.get());
}

void LCPr0ERT_CLDEltRT::Accept() {
    LCPr_CContext& ctx = Ctx();
    const bool conditioned = LCPr_WriteCondition(*this, ctx);
    if (ctx.listing) ctx.WriteLine("(*RETURN*)");
    // Number 0 stands for the end label. Jumps with a label text are numbered from 1, so they do
    // not collide with it.
    ctx.WriteLine("__GJ __LG0000 ;");
    if (conditioned) ctx.WriteLine("END_IF ;");
}

LCPr0JLa_CJMPLabel::LCPr0JLa_CJMPLabel(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0JLa_CJMPLabel");
}

int32_t LCPr0JLa_CJMPLabel::Recognize() {
    const std::string token = GetTokText();
    if (!IsCommentToken(token)) return 0;
    // Cuts two characters at each end: "(*END1*)" has 8, so substr(2, 4) gives "END1". Blanks
    // inside the marks stay part of the label.
    m_strText = token.substr(2, token.size() - 4);
    if (!m_strText.empty()) {
        // Recognition itself records the jump, so each successful call with a non-empty label adds
        // an entry. The number is the entry's place counted from 1, not the number of the label it
        // names.
        Ctx().jumps.push_back(m_strText);
        m_lNumber = static_cast<int32_t>(Ctx().jumps.size());
    }
    return 1;
}

int32_t LCPr0JLa_CJMPLabel::Check() {
    // Recognize lets an empty label through, so that it gets its message here and the result is
    // still 1.
    if (m_strText.empty()) {
        SetError("", JUMP_LABEL);
        return 1;
    }
    // A label found at this point was read before the jump, hence the warning. One not found gets
    // no message here, as it may still follow.
    if (Ctx().FindLabel(m_strText) != 0) SetWarning(m_strText, BACKWARD_JUMP);
    return 1;
}

LCPr0EJP_CLDEltJmp::LCPr0EJP_CLDEltJmp(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0EJP_CLDEltJmp");
}
LCPr0EJP_CLDEltJmp::~LCPr0EJP_CLDEltJmp() = default;

void LCPr0EJP_CLDEltJmp::Begin() {
    if (m_pDefinition) return;
    m_pKeyword = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "JMP");
    m_pCoordinates = std::make_unique<LCPr0CXY_CCoordXY>(Ctx());
    m_pLabel = std::make_unique<LCPr0JLa_CJMPLabel>(Ctx());
    m_pLabel->SetErrorInfo("", JUMP_LABEL);
    m_pAlias = std::make_unique<LCPr0ANa_CAliasName>(Ctx());
    m_pAlias->SetErrorInfo(LCPR_INTERNAL_ERROR, JUMP_ALIAS);
    m_pDefinition =
        std::make_unique<QzPa0Cnc_CConcat>(m_pKeyword->Join(*m_pCoordinates).Join(*m_pLabel).Join(*m_pAlias));
    WriteParam(m_pDefinition.get());
}

void LCPr0EJP_CLDEltJmp::Accept() {
    LCPr_CContext& ctx = Ctx();
    // Uses the same condition under which the label's Recognize adds to jumps, so a jump accepted
    // whole has one entry in each list.
    if (!m_pLabel->GetText().empty()) ctx.jumpPositions.emplace_back(ctx.currentX, ctx.currentY);
    const bool conditioned = LCPr_WriteCondition(*this, ctx);
    if (ctx.listing) ctx.WriteLine("(*GOTO " + m_pLabel->GetText() + "*)");
    char text[32];
    // The digits are the jump's own number: the third recorded jump gives "__GJ __LG0003",
    // whatever label it names.
    std::snprintf(text, sizeof text, "__GJ __LG%04X", static_cast<unsigned>(m_pLabel->GetNumber()));
    ctx.WriteLine(text);
    if (conditioned) ctx.WriteLine("END_IF ;");
}

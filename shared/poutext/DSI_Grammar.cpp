/*
 * Recognizes the text of a POU with two sorts of rules: some test tokens directly, the others
 * describe in Begin how smaller rules follow one another. Begin builds its expression from the
 * inside out with Make, Sub and T and hands the outermost part to WriteParam. DSI_CProject is the
 * top and leads through the three declarations to their shared body. Code within steps,
 * transitions and actions is not analysed: DSI_CQzCode runs over it up to a closing keyword. It
 * moves through the tokens while recognizing, whereas the single-token rules move on in Accept.
 */
#include "shared/poutext/DSI_Grammar.h"

#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"
#include "shared/poutext/DSI_TextHelpers.h"

using dsi_text::IsOneOf;

namespace {

// Identifiers are checked up to the identifier checker's longest length.
constexpr int kIdentifierLength = 255;

// A null token counts as the end, so callers can pass the current token without testing it first.
bool IsEnd(const QzPa0Tok_CToken* token) { return !token || token->IsEnd(); }

}  // namespace

// ------------------------------------------------------------------ token rules

DSI_CTerminal::DSI_CTerminal(const std::string& text) : QzPa0Ter_CTerminal(text) {
    PutName("DSI_CTerminal");
}

int32_t DSI_CTerminal::Recognize() {
    // The token alone is converted, so "program" matches the terminal "PROGRAM", but a terminal
    // written with small letters would never match.
    return plat::text::ToUpperAscii(GetTokText()) == GetTerminalText() ? 1 : 0;
}

void DSI_CTerminal::Accept() { GetTok(); }

void DSI_CTerminal::Reject() { QzPa0Rul_CRule::Reject(); }

DSI_CIdentifier::DSI_CIdentifier() { PutName("DSI_CIdentifier"); }

int32_t DSI_CIdentifier::Recognize() {
    std::string text = GetTokText();
    // These words have the form of ordinary names. Refusing them lets an omitted name be noticed,
    // as when TO follows FROM directly.
    if (IsOneOf(text, {"END_STEP", "STEP", "TRANSITION", "END_TRANSITION", "INITIAL_STEP", "TO",
                       "FROM", "ACTION", "END_ACTION"}))
        return 0;
    // One of two leading underscores is dropped for the check, so "__x" is tested as "_x". The
    // text is a copy; the token keeps its spelling.
    if (text.compare(0, 2, "__") == 0) text.erase(0, 1);
    // The checker answers 0 for an acceptable name, which is turned into the 1 that stands for
    // recognized here.
    return LIT_CIdentifier(kIdentifierLength).Check(text) == 0 ? 1 : 0;
}

void DSI_CIdentifier::Accept() { GetTok(); }

DSI_CQzCode::DSI_CQzCode() { PutName("DSI_CQzCode"); }

// Accepts either a run of info blocks or plain text up to a closing keyword. Plain text that ends
// without such a keyword is not recognized.
int32_t DSI_CQzCode::Recognize() {
    if (GetTokText() == "#info=") return ReadInfoBlocks();
    for (;;) {
        const QzPa0Tok_CToken* token = GetCurrentToken();
        if (IsEnd(token)) return 0;
        // The keyword stays the current token because the enclosing rule still has to match it. A
        // body may therefore be empty: directly at END_STEP the answer is 1 and nothing is
        // consumed.
        if (IsOneOf(token->GetText(), {"END_ACTION", "END_TRANSITION", "END_PROGRAM",
                                       "END_FUNCTION", "END_FUNCTION_BLOCK", "END_STEP"}))
            return 1;
        GetTok();
    }
}

// Counts nesting, so that an inner "#end_info" does not close the outer block: two nested blocks
// take the depth through 1, 2, 1 and 0. Blocks that follow one another directly are read in the
// same call.
int32_t DSI_CQzCode::ReadInfoBlocks() {
    int32_t depth = 0;
    const QzPa0Tok_CToken* opener = nullptr;
    do {
        // Remembers the outermost opening of the block being read; by the time a missing end is
        // noticed, the current token is at the end of the text.
        opener = GetCurrentToken();
        GetTok();
        ++depth;
        while (depth > 0 && !IsEnd(GetCurrentToken())) {
            // The reference belongs to the current token, so it is used before GetTok moves on.
            const std::string& text = GetCurrentToken()->GetText();
            if (text == "#info=") {
                ++depth;
            } else if (text == "#end_info") {
                --depth;
            }
            GetTok();
        }
    } while (depth == 0 && GetTokText() == "#info=");
    if (depth == 0) return 1;
    PostAt(opener, dsi_msg::INFO_NOT_CLOSED, {}, GetName());
    return 0;
}

DSI_CTimer::DSI_CTimer() { PutName("DSI_CTimer"); }

// The whole time value has to be a single token, since nothing beyond the current one is looked
// at.
int32_t DSI_CTimer::Recognize() { return LIT_IsTime(GetTokText()) ? 1 : 0; }

void DSI_CTimer::Accept() { GetTok(); }

// ------------------------------------------------------------------ grammar rules

void DSI_CProject::Begin() {
    auto& either = Make<QzPa0Uni_CUnion>(Sub<DSI_CProgramDeclaration>()
                                             .Join(Sub<DSI_CFunctionDeclaration>())
                                             .Join(Sub<DSI_CFctBlockDeclaration>()));
    WriteParam(&Make<QzPa0Cnc_CConcat>(either));
}

void DSI_CProgramDeclaration::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("PROGRAM")
                                           .Join(Sub<DSI_CPrgTypeName>())
                                           .Join(Sub<DSI_CFctBlockBody>())
                                           .Join(T("END_PROGRAM"))));
}

void DSI_CFunctionDeclaration::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("FUNCTION")
                                           .Join(Sub<DSI_CDerivedFunctionName>())
                                           .Join(Sub<DSI_CFctBlockBody>())
                                           .Join(T("END_FUNCTION"))));
}

void DSI_CFctBlockDeclaration::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("FUNCTION_BLOCK")
                                           .Join(Sub<DSI_CDerivedFunctionBlockName>())
                                           .Join(Sub<DSI_CFctBlockBody>())
                                           .Join(T("END_FUNCTION_BLOCK"))));
}

// The three kinds of POU share this body, so a language joined here becomes available to programs,
// functions and function blocks alike.
void DSI_CFctBlockBody::Begin() {
    auto& either = Make<QzPa0Uni_CUnion>(Sub<DSI_CSequentialFuctionChart>()
                                             .Join(Sub<DSI_CLadderDiagram>())
                                             .Join(Sub<DSI_CFunctionBlockDiagram>())
                                             .Join(Sub<DSI_CInstructionList>())
                                             .Join(Sub<DSI_CStatementList>()));
    WriteParam(&Make<QzPa0Cnc_CConcat>(either));
}

void DSI_CSequentialFuctionChart::Begin() {
    // The network stands once by itself and again in the closure, which together ask for one or
    // more.
    auto& more = Make<QzPa0Cls_CClosure>(Sub<DSI_CSfcNetwork>());
    WriteParam(&Make<QzPa0Cnc_CConcat>(Sub<DSI_CSfcNetwork>().Join(more)));
}

void DSI_CSfcNetwork::Begin() {
    auto& more = Make<QzPa0Cls_CClosure>(Sub<DSI_CSfcElt>());
    WriteParam(&Make<QzPa0Cnc_CConcat>(Sub<DSI_CSfcElt>().Join(more)));
}

// The elements may come in any order; that an initial step exists or that a named step is defined
// is not checked by this rule.
void DSI_CSfcElt::Begin() {
    WriteParam(&Make<QzPa0Uni_CUnion>(Sub<DSI_CInitialstep>()
                                          .Join(Sub<DSI_CStep>())
                                          .Join(Sub<DSI_CTransition>())
                                          .Join(Sub<DSI_CAction>())));
}

void DSI_CStep::Begin() {
    // The semicolon belongs to the repeated part, so every association needs its own, the last one
    // included: "A1(N); A2(P1);".
    auto& associations = Make<QzPa0Cls_CClosure>(Sub<DSI_CActionAssociation>().Join(T(";")));
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("STEP")
                                           .Join(Sub<DSI_CStepName>("step name is expected"))
                                           .Join(T(":"))
                                           .Join(associations)
                                           .Join(Sub<DSI_CQzCode>())
                                           .Join(T("END_STEP"))));
}

// Differs from DSI_CStep in the opening keyword and in giving no message of its own for the name;
// a change to the form of a step has to be made in both.
void DSI_CInitialstep::Begin() {
    auto& associations = Make<QzPa0Cls_CClosure>(Sub<DSI_CActionAssociation>().Join(T(";")));
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("INITIAL_STEP")
                                           .Join(Sub<DSI_CStepName>())
                                           .Join(T(":"))
                                           .Join(associations)
                                           .Join(Sub<DSI_CQzCode>())
                                           .Join(T("END_STEP"))));
}

// The condition already ends with a DSI_CQzCode. When it ran up to END_TRANSITION, the second one
// matches there without consuming anything; after info blocks it covers what is left.
void DSI_CTransition::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("TRANSITION")
                                           .Join(Sub<DSI_CTransitionName>())
                                           .Join(Sub<DSI_CUnnamedTrans>())
                                           .Join(Sub<DSI_CTransitionCondition>())
                                           .Join(Sub<DSI_CQzCode>())
                                           .Join(T("END_TRANSITION"))));
}

void DSI_CUnnamedTrans::Begin() {
    // FROM and TO are required but the steps after them are not, so "FROM TO S2" is accepted.
    auto& from = Make<QzPa0Opt_COption>(Sub<DSI_CSteps>());
    auto& to = Make<QzPa0Opt_COption>(Sub<DSI_CSteps>());
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("FROM").Join(from).Join(T("TO")).Join(to)));
}

void DSI_CTransitionCondition::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(T(":").Join(Sub<DSI_CQzCode>())));
}

void DSI_CAction::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(T("ACTION")
                                           .Join(Sub<DSI_CActionName>())
                                           .Join(T(":"))
                                           .Join(Sub<DSI_CQzCode>())
                                           .Join(T("END_ACTION"))));
}

void DSI_CSteps::Begin() {
    static constexpr const char* kAfterComma = "step name is expected after ','";
    auto& more = Make<QzPa0Cls_CClosure>(T(",").Join(Sub<DSI_CStepName>(kAfterComma)));
    // A list in parentheses needs at least two names: "S1" and "(S1, S2)" fit, "(S1)" does not.
    auto& list = Make<QzPa0Cnc_CConcat>(T("(")
                                            .Join(Sub<DSI_CStepName>())
                                            .Join(T(","))
                                            .Join(Sub<DSI_CStepName>(kAfterComma))
                                            .Join(more)
                                            .Join(T(")")));
    WriteParam(&Make<QzPa0Uni_CUnion>(Sub<DSI_CStepName>().Join(list)));
}

void DSI_CActionAssociation::Begin() {
    // Further names follow the qualifier, each behind its comma. In "A1(D, T#2s, done)" the
    // qualifier takes "D, T#2s" and this part takes ", done".
    auto& feedback = Make<QzPa0Cls_CClosure>(T(",").Join(Sub<DSI_CFeedbackName>(
        "',' is expected after action qualifier or feedback name is expected after ','")));
    WriteParam(&Make<QzPa0Cnc_CConcat>(
        Sub<DSI_CActionName>()
            .Join(T("("))
            .Join(Sub<DSI_CActionQualifier>("action qualifier is expected after '('"))
            .Join(feedback)
            .Join(T(")"))));
}

void DSI_CFeedbackName::Begin() {
    WriteParam(&Make<QzPa0Cnc_CConcat>(Sub<DSI_CVariableName>("variable name is expected")));
}

void DSI_CActionQualifier::Begin() {
    // The five timed qualifiers occur only together with a comma and a time, so "A1(L)" is refused
    // while "A1(N)" passes.
    auto& timed = Make<QzPa0Cnc_CConcat>(
        Sub<DSI_CTimedQualifier>().Join(T(",")).Join(Sub<DSI_CActionTime>()));
    WriteParam(&Make<QzPa0Uni_CUnion>(
        T("N").Join(T("R")).Join(T("S")).Join(T("P")).Join(T("P0")).Join(T("P1")).Join(timed)));
}

void DSI_CTimedQualifier::Begin() {
    WriteParam(
        &Make<QzPa0Uni_CUnion>(T("L").Join(T("D")).Join(T("SD")).Join(T("DS")).Join(T("SL"))));
}

void DSI_CActionTime::Begin() {
    // The time may be written out or given by a variable, so both "D, T#2s" and "D, delay" are
    // accepted.
    WriteParam(&Make<QzPa0Uni_CUnion>(Sub<DSI_CTimer>().Join(
        Sub<DSI_CVariableName>("timer expression or variable name is expected"))));
}

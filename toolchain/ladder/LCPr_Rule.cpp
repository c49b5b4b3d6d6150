/*
 * Holds the label and name tables of a compile and turns the rules' errors and warnings into
 * output lines. InitContext fills the shared context before a compile and Clear empties its
 * collected data afterwards. A rule stores a message with offsets from the current position, and
 * reporting adds that position, counts the message and passes it to Post. The list and argument
 * variants skip the stored record and post at once. Counting does not depend on an error service,
 * so failures register even when nothing can be shown.
 */
#include "toolchain/ladder/LCPr_Rule.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Tov_Output.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"

#include <cstdio>

// ---------------------------------------------------------------- context

bool LCPr_CContext::FindName(const std::string& key, std::string& out) const {
    // On a miss the caller's string is left as it was, so the return value must be checked.
    const auto it = names.find(key);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

void LCPr_CContext::GetAlias(std::string& name) const {
    // Replaces the name in place, by one step only: if the alias text is itself an alias, it is
    // not looked up again.
    if (!aliases || name.empty()) return;
    const auto it = aliases->find(name);
    if (it != aliases->end()) name = it->second.m_strText;
}

int32_t LCPr_CContext::GetLabelNumber(int32_t n) const {
    // Jump numbers start at 1, and a number outside the list gives 0, the same answer as a jump
    // whose label does not exist.
    if (n < 1 || static_cast<size_t>(n) > jumps.size()) return 0;
    return FindLabel(jumps[static_cast<size_t>(n) - 1]);
}

int32_t LCPr_CContext::FindLabel(const std::string& text) const {
    // The key is upper-cased here and in AddLabel alike, so "Loop" and "LOOP" are one label.
    const auto it = labelNumbers.find(plat::text::ToUpperAscii(text));
    return it == labelNumbers.end() ? 0 : it->second;
}

int32_t LCPr_CContext::AddLabel(const std::string& text) {
    labels.push_back(text);
    // Taken after the push, so the first label is 1 and 0 stays free to mean "not found".
    const int32_t number = static_cast<int32_t>(labels.size());
    // An existing key is not overwritten: adding "Loop" and then "LOOP" returns 1 and 2, but
    // FindLabel gives 1 for both.
    labelNumbers.emplace(plat::text::ToUpperAscii(text), number);
    return number;
}

// Empties what the rules collected, including the rung output and the names. The error and warning
// counts, the output pointer, the aliases and the end code are not touched, so the counts can
// still be read afterwards.
void LCPr_CContext::Clear() {
    labels.clear();
    labelNumbers.clear();
    jumps.clear();
    jumpPositions.clear();
    variableMemories.clear();
    edgeMemories.clear();
    localSymbols.clear();
    names.clear();
    rungOutput.clear();
    rungStack.Clear();
    callParameters.clear();
    outputMemories.clear();
    outputMemoryNames.clear();
    nextOperatorMemory.clear();
    parameterType = parameterTypeDetail = parameterTypeExtra = 0;
}

int LCPr0Rul_CLDRule::InitContext(std::string* output, int32_t kind, int32_t listing, const std::string& name1,
                                  const std::string& name2, const DDI_DefinedWordMap* aliases) {
    LCPr_CContext& ctx = m_rCtx;
    // The output text and the alias map are kept as plain pointers; both belong to the caller and
    // must outlive the compile.
    ctx.output = output;
    ctx.listing = listing;
    ctx.originX = ctx.originY = ctx.currentX = ctx.currentY = 0;
    ctx.endCode.clear();
    ctx.endCode2.clear();
    // These values have to be read before the switch, which builds the diagram and coil names from
    // them and, for some kinds, replaces or clears them.
    if (ctx.compile) {
        ctx.blockName = ctx.compile->GetBlockName();
        ctx.sourceName = ctx.compile->GetSourceName();
        ctx.elementFirst = ctx.compile->GetObjPos1();
        ctx.elementSecond = ctx.compile->GetObjPos2();
    }
    switch (kind) {
    case LCPR_KIND_ACTION: ctx.names[LCPR_DIAGRAM] = ctx.blockName; break;
    case LCPR_KIND_TRANSITION:
        // A transition named T1 gets the default coil "T1.R".
        ctx.names[LCPR_DEFAULT_COIL] = ctx.sourceName + ".R";
        ctx.names[LCPR_DIAGRAM] = ctx.sourceName;
        break;
    case LCPR_KIND_CHART_TEST:
        ctx.blockName = name1;
        ctx.names[LCPR_DEFAULT_COIL] = name1;
        ctx.names[LCPR_DIAGRAM] = name2;
        break;
    case LCPR_KIND_CHART_STEP: ctx.names[LCPR_DIAGRAM] = name2; break;
    // With any other kind the names and element numbers are emptied, so messages carry no block or
    // source.
    default:
        ctx.blockName.clear();
        ctx.sourceName.clear();
        ctx.elementFirst = ctx.elementSecond = 0;
        break;
    }
    ctx.aliases = aliases;
    return 1;
}

// ---------------------------------------------------------------- stored messages

void LCPr0Rul_CLDRule::SetErrorInfoAt(int32_t x, int32_t y, const std::string& text, int32_t number,
                                      int32_t module) {
    // There is one error record per rule: a later call overwrites an error that was not yet
    // reported. Nothing is posted or counted here.
    m_error.number = static_cast<uint16_t>(number);
    m_error.text = text;
    m_error.dx = x;
    m_error.dy = y;
    m_uModule = static_cast<uint16_t>(module);
    // Remembers that a genuine error has occurred, which lets ReportError hold back internal ones
    // that follow from it.
    if (text != LCPR_INTERNAL_ERROR) m_rCtx.realError = 1;
}

void LCPr0Rul_CLDRule::SetErrorAt(int32_t x, int32_t y, const std::string& text, int32_t number, int32_t module) {
    SetErrorInfoAt(x, y, text, number, module);
    ReportError();
}

void LCPr0Rul_CLDRule::SetWarningAt(int32_t x, int32_t y, const std::string& text, int32_t number,
                                    int32_t module) {
    m_warning.number = static_cast<uint16_t>(number);
    m_warning.text = text;
    m_warning.dx = x;
    m_warning.dy = y;
    m_uModule = static_cast<uint16_t>(module);
    ReportWarning();
}

int32_t LCPr0Rul_CLDRule::GetErrorNumber() const { return m_error.number; }

void LCPr0Rul_CLDRule::ReportError() {
    // Number 0 means that nothing is stored, so reporting twice posts once.
    if (m_error.number == 0) return;
    // An internal error is shown only when listing or when no genuine error has been recorded. If
    // held back, it is not counted either.
    const bool show = m_error.text != LCPR_INTERNAL_ERROR || m_rCtx.listing != 0 || m_rCtx.realError == 0;
    if (show) {
        ++m_rCtx.errors;
        Post(m_rCtx.currentX + m_error.dx, m_rCtx.currentY + m_error.dy, m_error.number, m_uModule,
             StripComment(m_error.text), MessageText(m_uModule, m_error.number));
    }
    // Reset even when the message was held back, so that it cannot turn up on a later call.
    m_error.number = 0;
}

void LCPr0Rul_CLDRule::ReportWarning() {
    if (m_warning.number == 0) return;
    // Warnings have their own count, so they do not make the program's Check fail.
    ++m_rCtx.warnings;
    Post(m_rCtx.currentX + m_warning.dx, m_rCtx.currentY + m_warning.dy, m_warning.number, m_uModule,
         "WARNING :" + StripComment(m_warning.text), MessageText(m_uModule, m_warning.number));
    m_warning.number = 0;
}

namespace {

std::string FillIn(const std::string& format, const std::string& argument) {
    // Only the first "%s" is replaced, and the argument goes in as plain text, so a percent sign
    // within it has no effect. A format without "%s" comes back unchanged and the argument is
    // dropped.
    const size_t at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + argument + format.substr(at + 2);
}

}  // namespace

void LCPr0Rul_CLDRule::ReportErrorArg(int32_t x, int32_t y, int32_t number, const std::string& text,
                                      const std::string& argument) {
    ++m_rCtx.errors;
    Post(m_rCtx.currentX + x, m_rCtx.currentY + y, number, LCPR_MODULE, text,
         FillIn(MessageText(LCPR_MODULE, number), argument));
}

void LCPr0Rul_CLDRule::ReportErrorList(int32_t x, int32_t y, const std::string& text, int32_t number,
                                       uint32_t flags, int32_t module) {
    ++m_rCtx.errors;
    std::string list;
    // Bit 0 belongs to message 60, which matches the masks made by lcpr_pin::Bit: flags of 5 have
    // bits 0 and 2 set and list messages 60 and 62. The loop ends once no set bit remains, so
    // flags of 0 give an empty list.
    int32_t current = 60;
    for (; flags != 0; flags >>= 1, ++current) {
        if (!(flags & 1)) continue;
        if (!list.empty()) list += ", ";
        list += MessageText(module, current);
    }
    Post(m_rCtx.currentX + x, m_rCtx.currentY + y, number, module, text, FillIn(MessageText(module, number), list));
}

void LCPr0Rul_CLDRule::ReportErrorText(const std::string& text) {
    // Counted before the service is looked up, so the compile fails even if the text cannot be
    // shown.
    ++m_rCtx.errors;
    ERR_CError* service = m_rCtx.compile ? m_rCtx.compile->GetErrorService() : nullptr;
    if (!service) return;
    Tov_OutputLine out;
    out.kind = m_rCtx.foldersDiffer ? TOV_LINE_TEXT : TOV_LINE_ERROR;
    out.module = LCPR_MODULE;
    service->kind = out.kind;
    if (m_rCtx.foldersDiffer)
        service->WriteMessage(out.text, 0, 0, "", text);
    else
        service->WriteMessageAt(out.text, "", 0, 0, "", 0, 0, 0, LCPR_MODULE, text, "");
    if (Tov_IOutputSink* sink = m_rCtx.compile->GetOutputSink()) sink->Post(out);
}

std::string LCPr0Rul_CLDRule::MessageText(int32_t module, int32_t number) const {
    std::string text;
    ERR_CError* service = m_rCtx.compile ? m_rCtx.compile->GetErrorService() : nullptr;
    // Without an error service the result stays empty, and Post then has no text to write.
    if (service) service->GetModuleText(module, number, text);
    return text;
}

void LCPr0Rul_CLDRule::Post(int32_t x, int32_t y, int32_t number, int32_t module, const std::string& detail,
                            const std::string& message) {
    ERR_CError* service = m_rCtx.compile ? m_rCtx.compile->GetErrorService() : nullptr;
    // A service implies a compile request, which is why the request can be used below without
    // another null check.
    if (!service) return;
    Tov_OutputLine out;
    out.kind = m_rCtx.foldersDiffer ? TOV_LINE_TEXT : TOV_LINE_ERROR;
    out.module = module;
    out.number = number;
    out.line = y;
    service->kind = out.kind;
    // A message the file does not know leaves the line empty; it is counted all the same.
    // With the build folder apart from the sources the line is plain, in
    // the compilers' plain form (detail and message after "::"), which the
    // output window shows as it stands.
    if (!message.empty() && m_rCtx.foldersDiffer)
        service->WriteMessage(out.text, 0, 0, "", detail + " " + message);
    else if (!message.empty())
        service->WriteMessageAt(out.text, m_rCtx.sourceName, m_rCtx.elementFirst, m_rCtx.elementSecond,
                                m_rCtx.blockName, x, y, number, module, detail, message);
    if (Tov_IOutputSink* sink = m_rCtx.compile->GetOutputSink()) sink->Post(out);
}

// ---------------------------------------------------------------- comment tokens

std::string LCPr0Rul_CLDRule::StripComment(const std::string& text) {
    // The length must exceed 4, so an empty comment "(**)" is returned as it stands, while
    // "(*Lamp*)" becomes "Lamp".
    if (text.size() > 4 && text.compare(0, 2, "(*") == 0 && text.compare(text.size() - 2, 2, "*)") == 0)
        return text.substr(2, text.size() - 4);
    return text;
}

bool LCPr0Rul_CLDRule::IsCommentToken(const std::string& text, size_t minimum) {
    // The fixed lower bound of 4 holds even for a smaller minimum. It keeps "(*)" out, where one
    // star would serve both ends, and must come before the comparisons, since the size less 2
    // would wrap on shorter text.
    return text.size() >= minimum && text.size() >= 4 && text.compare(0, 2, "(*") == 0 &&
           text.compare(text.size() - 2, 2, "*)") == 0;
}

std::string LCPr0Rul_CLDRule::Inside(const std::string& text) {
    // Does not check for the comment signs; it simply drops two characters at each end, so callers
    // should pass a comment token. "(* NC *)" gives "NC".
    if (text.size() < 4) return std::string();
    return plat::text::Trim(text.substr(2, text.size() - 4));
}

/*
 * Builds the grammar of a whole ladder program, checks that its jumps have targets and produces
 * the final text. Rungs may jump to labels that come later, so the rung output holds placeholders
 * numbered by jump. Check looks up each jump's label, and on acceptance CopyOutput replaces the
 * placeholders with the real label numbers. The jump list, label map and rung output are shared
 * through the context, which the destructor empties.
 */
#include "toolchain/ladder/LCPr_Program.h"

#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Rules.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <cstdlib>

using namespace lcpr_msg;

namespace {

constexpr const char kJump[] = "__GJ __LG";
// Nine characters, the terminating zero left out; the jump number starts right after them.
constexpr size_t kJumpLength = sizeof kJump - 1;
// Lines this long or longer are copied as they stand.
constexpr size_t kWindow = kJumpLength + 10;
constexpr uint32_t kLargestLabel = 0xFFFF;

}  // namespace

LCPr0Prg_CProgram::LCPr0Prg_CProgram(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0Prg_CProgram"); }

// The composite rules are released before the rules they were built on, and the context is cleared
// last. The copied text must therefore have been taken out of the rung output by then.
LCPr0Prg_CProgram::~LCPr0Prg_CProgram() {
    m_pDefinition.reset();
    m_pRungs.reset();
    m_pRung.reset();
    m_pPragmas.reset();
    m_pPragma.reset();
    Ctx().Clear();
}

void LCPr0Prg_CProgram::Begin() {
    // A second call keeps the rules already built and does not repeat the listing header.
    if (m_pDefinition) return;
    LCPr_CContext& ctx = Ctx();
    if (ctx.listing) {
        ctx.WriteLine("(*" "************** Ravlin compiler *********************" "*)");
        ctx.WriteLine("(*" " ST text generated from the ladder diagram; edit the diagram, not this text " "*)");
        ctx.WriteLine("(*" "************** ST ***********************************" "*)");
    }
    m_pPragma = std::make_unique<LCPr0Pra_CPragma>(ctx);
    m_pPragmas = std::make_unique<QzPa0Cls_CClosure>(*m_pPragma);
    m_pBof = std::make_unique<LCEL0Trm_CTerminal>(ctx, "BOF", BOF);
    m_pRung = std::make_unique<LCPr0Req_CRungEQ>(ctx);
    m_pRungs = std::make_unique<QzPa0Cls_CClosure>(*m_pRung);
    m_pEof = std::make_unique<LCEL0Trm_CTerminal>(ctx, "EOF", EOF_);
    m_pDefinition =
        std::make_unique<QzPa0Cnc_CConcat>(m_pPragmas->Join(*m_pBof).Join(*m_pRungs).Join(*m_pEof));
    WriteParam(m_pDefinition.get());
}

// Stops at the first jump without a label and stores the message, which Reject then reports.
// Errors already counted during the compile fail the program too, even when each jump resolves.
int32_t LCPr0Prg_CProgram::Check() {
    LCPr_CContext& ctx = Ctx();
    int32_t result = 1;
    for (size_t i = 0; i < ctx.jumps.size(); ++i) {
        if (ctx.FindLabel(ctx.jumps[i]) != 0) continue;
        if (i < ctx.jumpPositions.size()) {
            // Makes the jump's recorded position the origin, so that the message points at the
            // jump and not at the end of the program.
            ctx.SetOrigin(ctx.jumpPositions[i].first, ctx.jumpPositions[i].second);
        }
        SetErrorInfo(ctx.jumps[i], UNDEFINED_LABEL);
        result = 0;
        break;
    }
    return ctx.errors != 0 ? 0 : result;
}

void LCPr0Prg_CProgram::Accept() {
    WriteEndCode();
    WriteLocalSymbols();
    CopyOutput();
    CreateOutputMemories();
    WriteMemoryList();
}

void LCPr0Prg_CProgram::WriteEndCode() {
    LCPr_CContext& ctx = Ctx();
    ctx.WriteLine("");
    if (ctx.listing) ctx.WriteLine("(*" "************** Code for the end of File *************" "*)");
    // Label 0 marks the end of the program; AddLabel numbers from 1, so no user label can collide
    // with it.
    ctx.WriteLine(LCPr_LabelText(ctx, "__GL __LG", 0));
    ctx.WriteLine(ctx.endCode);
    ctx.WriteLine(ctx.endCode2);
}

void LCPr0Prg_CProgram::WriteLocalSymbols() {
    LCPr_CContext& ctx = Ctx();
    if (!ctx.listing) return;
    ctx.WriteLine("");
    ctx.WriteLine("(*" "************** Local Symbols table ******************" "*)");
    for (const std::string& name : ctx.localSymbols) ctx.WriteLine("(* " + name + " *)");
    ctx.WriteLine("");
}

bool LCPr0Prg_CProgram::RewriteJump(std::string& line) {
    if (line.compare(0, kJumpLength, kJump) != 0) return true;
    const uint32_t n = static_cast<uint32_t>(std::strtoul(line.c_str() + kJumpLength, nullptr, 16));
    // No jump entry has number 0, so the line keeps the end label, and text without a hexadecimal
    // number is left alone as well.
    if (n == 0) return true;
    // The number is a 1-based place in the jump list, not a label number. If jump 2 names "B" and
    // "B" was the first label added, the line is rewritten for label 1.
    const uint32_t m = static_cast<uint32_t>(Ctx().GetLabelNumber(static_cast<int32_t>(n)));
    if (m > kLargestLabel) return false;
    line = LCPr_LabelText(Ctx(), kJump, m);
    return true;
}

void LCPr0Prg_CProgram::CopyOutput() {
    LCPr_CContext& ctx = Ctx();
    if (!ctx.output) return;
    const std::string& buffer = ctx.rungOutput;
    size_t at = 0;
    while (at < buffer.size()) {
        size_t end = buffer.find('\0', at);
        // The last line may lack its terminating zero; it then runs to the end of the buffer, and
        // the step past it ends the loop.
        if (end == std::string::npos) end = buffer.size();
        std::string line = buffer.substr(at, end - at);
        at = end + 1;
        // Only lines shorter than the window are jump placeholders.
        if (line.size() < kWindow && !RewriteJump(line)) {
            ReportErrorArg(0, 0, LABEL_NUMBER_TOO_LARGE, line, line);
        }
        *ctx.output += line;
        *ctx.output += '\n';
    }
}

#include "toolchain/codegen/Gcsc_Scc.h"

#include <algorithm>
#include <iterator>

#include "toolchain/codegen/Gcsc_AccessPath.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

namespace {

const char* const kOperatorTexts[] = {" = ",  " - ",  " + ",  " * ",  " / ",  " ! ",  " < ", " > ",
                                      " <= ", " >= ", " == ", " != ", " && ", " || ", " ^ ", ", ",
                                      GCSC_QUOTIENT_SEPARATOR};

const char* const kDivide = " / ";

// The warning word of each division type code; REAL and DATE have none.
const char* const kDivisionWords[] = {"",     "SINT",  "DINT", "",      "INT", "USINT",
                                      "UINT", "UDINT", "LINT", "ULINT", "",    "LREAL"};

std::string JoinAnd(const std::vector<std::string>& divisors) {
    std::string text;
    for (const std::string& d : divisors) text += (text.empty() ? "" : " && ") + d;
    return text;
}

}  // namespace

gcsc0scc_CState& gcsc0scc_State() {
    static gcsc0scc_CState state;
    return state;
}

void gcsc0scc_ResetState() {
    gcsc0scc_CState& s = gcsc0scc_State();
    if (s.localVarFile) std::fclose(s.localVarFile);
    s.path.reset();
    s = gcsc0scc_CState();
}

gcsc0scc_CScc::gcsc0scc_CScc(cls_gclb0ctx& ctx) : m_rCtx(ctx) {
    gcsc0scc_CState& s = gcsc0scc_State();
    s.owner = this;
    s.expressions.clear();
    s.blocks.clear();
    s.deferred.clear();
    s.path = std::make_unique<gcsc0scc_CAccessPath>(*this);
    s.pendingOffset = nullptr;
    s.paramValueMode = 0;
    s.timeCaptureMode = 0;
    s.firstTime.clear();
    s.secondTime.clear();
    s.loopChecks.clear();
    if (s.localVarFile) std::fclose(s.localVarFile);
    s.localVarFile = nullptr;
    // The generation goes on without it; the POU writer then finds no locals.
    const std::string path = gcsc0scc_LocalVarFilePath(ctx);
    if (path.empty())
        Trace("gcsc0scc_CScc : no output folder for the local variable file");
    else if (!(s.localVarFile = std::fopen(path.c_str(), "w")))
        Trace("gcsc0scc_CScc : cannot create the local variable file " + path);
}

std::string gcsc0scc_LocalVarFilePath(const cls_gclb0ctx& ctx) {
    const cls_gctr0cmd* request = ctx.GetCompileRequest();
    if (!request || request->m_strOutputFolder.empty()) return {};
    return plat::paths::Join(request->m_strOutputFolder, SCC_LOCAL_VAR_FILE);
}

gcsc0scc_CScc::~gcsc0scc_CScc() {
    gcsc0scc_CState& s = gcsc0scc_State();
    // A generator made after this one owns the containers now.
    if (s.owner != this) return;
    s.owner = nullptr;
    s.expressions.clear();
    s.blocks.clear();
    s.deferred.clear();
    s.path.reset();
    if (s.localVarFile) std::fclose(s.localVarFile);
    s.localVarFile = nullptr;
}

gcsc0scc_CAccessPath& gcsc0scc_CScc::Path() {
    gcsc0scc_CState& s = gcsc0scc_State();
    if (!s.path) s.path = std::make_unique<gcsc0scc_CAccessPath>(*this);
    return *s.path;
}

void gcsc0scc_CScc::Trace(const std::string& text) { QzCTrace_CTrace().Trace(text); }

void gcsc0scc_CScc::Write(const std::string& text) { m_rCtx.Out().PutText(text); }

std::string gcsc0scc_CScc::RequestPouName() const {
    const cls_gctr0cmd* request = m_rCtx.GetCompileRequest();
    return request ? request->m_strPouName : std::string();
}

void gcsc0scc_CScc::AddLocalVariable(const std::string& name) {
    if (std::FILE* f = gcsc0scc_State().localVarFile) {
        std::fputs(name.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
    }
}

void gcsc0scc_CScc::SetTimeCaptureMode(int32_t flag) {
    gcsc0scc_CState& s = gcsc0scc_State();
    s.timeCaptureMode = flag;
    if (!flag) s.firstTime.clear(), s.secondTime.clear();
}

// ---- The expression stack.

void gcsc0scc_CScc::PushExpression(const std::string& text) {
    gcsc0scc_CState& s = gcsc0scc_State();
    const cls_gclb0smb* top = Path().GetTop();
    if (top && !s.expressions.empty() && s.expressions.back() == GCSC_BEGIN_MARK &&
        top->GetName() == "[")
        s.expressions.pop_back();
    Path().Resolve(1);
    s.expressions.push_back(text);
}

void gcsc0scc_CScc::PopExpression() {
    if (!gcsc0scc_State().expressions.empty()) gcsc0scc_State().expressions.pop_back();
}

void gcsc0scc_CScc::ClearExpressions() { gcsc0scc_State().expressions.clear(); }

gcsc0scc_CScc::Position gcsc0scc_CScc::FindLastMark() {
    GCSC_TextList& e = gcsc0scc_State().expressions;
    for (auto it = e.end(); it != e.begin();) {
        --it;
        if (*it == GCSC_BEGIN_MARK) return it;
    }
    return e.end();
}

void gcsc0scc_CScc::DropExpression() {
    Path().Resolve(1);
    GCSC_TextList& e = gcsc0scc_State().expressions;
    const Position mark = FindLastMark();
    if (mark != e.end()) e.erase(mark, e.end());
}

int32_t gcsc0scc_CScc::HasExpressions() const {
    return gcsc0scc_State().expressions.empty() ? 0 : 1;
}

std::string gcsc0scc_CScc::GetHeadText() const {
    const GCSC_TextList& e = gcsc0scc_State().expressions;
    return e.empty() ? std::string() : e.front();
}

std::string gcsc0scc_CScc::GetTailText() const {
    const GCSC_TextList& e = gcsc0scc_State().expressions;
    return e.empty() ? std::string() : e.back();
}

gcsc0scc_CScc::Position gcsc0scc_CScc::GetHeadPosition() {
    return gcsc0scc_State().expressions.begin();
}
gcsc0scc_CScc::Position gcsc0scc_CScc::NextPosition(Position position) {
    return std::next(position);
}
gcsc0scc_CScc::Position gcsc0scc_CScc::EndPosition() { return gcsc0scc_State().expressions.end(); }

gcsc0scc_CScc::Position gcsc0scc_CScc::FindExpression(const std::string& text) {
    GCSC_TextList& e = gcsc0scc_State().expressions;
    return std::find(e.begin(), e.end(), text);
}

void gcsc0scc_CScc::RemoveExpressionAt(Position position) {
    if (position != EndPosition()) gcsc0scc_State().expressions.erase(position);
}

int32_t gcsc0scc_CScc::IsOperatorText(const std::string& text) {
    return std::find(std::begin(kOperatorTexts), std::end(kOperatorTexts), text) !=
                   std::end(kOperatorTexts)
               ? 1
               : 0;
}

// ---- Lines.

void gcsc0scc_CScc::WriteIndent() {
    const int32_t level = gcsc0scc_State().indent;
    if (level > 0) Write(std::string(static_cast<size_t>(level), '\t'));
}

void gcsc0scc_CScc::WriteAndErase(Position first, Position end) {
    std::string text;
    for (Position it = first; it != end; ++it)
        if (*it != GCSC_BEGIN_MARK) text += *it;
    Write(text);
    gcsc0scc_State().expressions.erase(first, end);
}

void gcsc0scc_CScc::FlushStatement() {
    Path().Resolve(1);
    gcsc0scc_CState& s = gcsc0scc_State();
    GCSC_TextList& e = s.expressions;
    // A condition or loop header has no else branch of its own: its
    // divisors are checked before it.
    const std::vector<std::string> divisors = Divisors(e.begin(), e.end());
    if (!divisors.empty()) WriteDivisionCheck(divisors, s.divisionType);
    const bool forLoop = !e.empty() && e.front().rfind("for", 0) == 0;
    if (forLoop || (!e.empty() && e.front().rfind("while", 0) == 0)) {
        // After a pass the condition (and a for loop's step) is evaluated
        // again, a for loop's start value is not.
        const Position again = forLoop ? std::find(e.begin(), e.end(), "; ") : e.begin();
        std::vector<std::string> repeated = Divisors(again, e.end());
        if (!repeated.empty()) s.loopChecks.push_back({s.indent, std::move(repeated), s.divisionType});
    }
    // The end of a loop body: the header's condition comes again.
    if (e.size() == 1 && e.front() == "}" && !s.loopChecks.empty() &&
        s.loopChecks.back().indent == s.indent) {
        IncIndent();
        WriteDivisionCheck(s.loopChecks.back().divisors, s.loopChecks.back().divisionType);
        DecIndent();
        s.loopChecks.pop_back();
    }
    WriteIndent();
    WriteAndErase(e.begin(), e.end());
    Write("\n");
}

void gcsc0scc_CScc::EndStatement() {
    Path().Resolve(1);
    gcsc0scc_CState& s = gcsc0scc_State();
    for (const std::string& line : s.deferred) {
        WriteIndent();
        Write(line);
    }
    s.deferred.clear();
    if (GenDivisionGuard() != 0) {
        WriteIndent();
        WriteAndErase(s.expressions.begin(), s.expressions.end());
        Write(";\n");
    }
    s.expressions.clear();
}

std::string gcsc0scc_CScc::GetDivisorText(Position division, Position end, size_t* count) const {
    // The operand after the division: a parenthesised run, or the pieces of
    // one operand up to the next operator outside brackets (an access path
    // renders as several pieces).
    std::string text;
    int depth = 0;
    bool operand = false;
    size_t taken = 0;
    for (Position it = std::next(division); it != end; ++it, ++taken) {
        const std::string& piece = *it;
        if (piece == GCSC_BEGIN_MARK) continue;
        // The parts of a for header end at their separator.
        if (depth == 0 && (piece == "; " || piece == ";")) break;
        if (depth == 0 && IsOperatorText(piece)) {
            // A sign or negation before the operand belongs to it.
            if (operand || (piece != " - " && piece != " ! ")) break;
            text += piece;
            continue;
        }
        if (piece == "( " || piece == "[ ") ++depth;
        if (piece == " )" || piece == " ]") {
            if (depth == 0) break;
            --depth;
        }
        text += piece;
        operand = true;
    }
    if (count) *count = taken;
    return text;
}

std::vector<std::string> gcsc0scc_CScc::Divisors(Position first, Position end) const {
    // Each divisor with the index of its division and the end of its pieces.
    struct Divisor {
        std::string text;
        size_t at = 0, end = 0;
    };
    std::vector<Divisor> found;
    size_t index = 0;
    for (Position it = first; it != end; ++it, ++index) {
        if (*it != kDivide && *it != GCSC_QUOTIENT_SEPARATOR) continue;
        size_t count = 0;
        std::string text = GetDivisorText(it, end, &count);
        found.push_back({std::move(text), index, index + count});
    }
    // In source order, except that a divisor which divides itself comes
    // after the divisors inside it: the test must not divide by zero.
    std::vector<std::string> divisors;
    const auto place = [&](auto& self, size_t i) -> size_t {
        size_t next = i + 1;
        while (next < found.size() && found[next].at < found[i].end) next = self(self, next);
        divisors.push_back(found[i].text);
        return next;
    };
    for (size_t i = 0; i < found.size();) i = place(place, i);
    return divisors;
}

std::string gcsc0scc_CScc::WarningCall(uint8_t code) const {
    if (code == GCSC_DIV_OTHER || code >= std::size(kDivisionWords))
        Trace("gcsc0scc_CScc::_FindWngSet -> case not managed");
    const char* word = code < std::size(kDivisionWords) ? kDivisionWords[code] : "";
    return std::string("dsysWngSet( VMO_KWNG_TIC") + word + "DIVZ, (uint32)_SCC_" +
           plat::text::ToUpperAscii(RequestPouName()) + " );\n";
}

void gcsc0scc_CScc::WriteZeroDivisorLines(uint8_t divisionType) {
    WriteIndent();
    Write("KBF_SINT( VMO_SYSVA_RESMODE ) = VMO_RESMODE_RS;\n");
    WriteIndent();
    Write(WarningCall(divisionType));
    WriteIndent();
    Write("return( ( uchar ) 0 );\n");
}

int32_t gcsc0scc_CScc::GenDivisionGuard() {
    GCSC_TextList& e = gcsc0scc_State().expressions;
    if (!e.empty() && e.front() == GCSC_RETURN_OPEN) {
        // A return has no statement to put in a branch: check first.
        GuardDivisions(e.begin(), e.end());
        return 1;
    }
    const std::vector<std::string> divisors = Divisors(e.begin(), e.end());
    if (divisors.empty()) return 1;
    WriteIndent();
    Write("if ( " + JoinAnd(divisors));
    WriteConditionEnd();
    IncIndent();
    WriteIndent();
    WriteAndErase(e.begin(), e.end());
    Write(";\n");
    WriteCloseBrace();
    WriteElseOpen();
    WriteZeroDivisorLines(gcsc0scc_State().divisionType);
    WriteCloseBrace();
    return 0;
}

void gcsc0scc_CScc::GuardDivisions(Position first, Position end) {
    const std::vector<std::string> divisors = Divisors(first, end);
    if (!divisors.empty()) WriteDivisionCheck(divisors, gcsc0scc_State().divisionType);
}

void gcsc0scc_CScc::WriteDivisionCheck(const std::vector<std::string>& divisors,
                                       uint8_t divisionType) {
    WriteIndent();
    Write("if ( !( " + JoinAnd(divisors) + " )");
    WriteConditionEnd();
    IncIndent();
    WriteZeroDivisorLines(divisionType);
    WriteCloseBrace();
}

void gcsc0scc_CScc::WriteCloseBrace() {
    DecIndent();
    WriteIndent();
    Write("}\n");
}

void gcsc0scc_CScc::WriteElseOpen() {
    WriteIndent();
    Write("else\n");
    WriteIndent();
    Write("{\n");
    IncIndent();
}

void gcsc0scc_CScc::WriteConditionEnd() {
    Write(" )\n");
    WriteIndent();
    Write("{\n");
}

void gcsc0scc_CScc::OpenBlockScope() { gcsc0scc_State().blocks.push_back(GCSC_BEGIN_MARK); }

void gcsc0scc_CScc::PushBlockCloser() { gcsc0scc_State().blocks.push_back("}"); }

void gcsc0scc_CScc::CloseBlockScope() {
    GCSC_TextList& b = gcsc0scc_State().blocks;
    while (!b.empty()) {
        const bool mark = b.back() == GCSC_BEGIN_MARK;
        if (!mark) WriteCloseBrace();
        b.pop_back();
        if (mark) break;
    }
}

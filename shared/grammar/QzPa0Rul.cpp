/*
 * Runs a grammar as nested calls over one shared token stream. Parse drives a rule; the operators
 * override Recognize and parse their operands through ParseRule, which passes the stream down
 * first. A terminal consumes its token in Accept, so the stream moves on from the leaves while the
 * rules above are still matching. Rules refer to each other by plain pointers, so operands and
 * parameters must outlive the rules that use them.
 */
#include "shared/grammar/QzPa0Rul.h"

#include "platform/trace/QzCTrace.h"

namespace {
void TraceLine(const char* text) { QzCTrace_CTrace().Trace(text); }
}  // namespace

QzPa0Rul_CRule::QzPa0Rul_CRule() = default;

QzPa0Rul_CRule::QzPa0Rul_CRule(const QzPa0Rul_CRule& other) : m_list(other.m_list) {}

QzPa0Rul_CRule::~QzPa0Rul_CRule() = default;

int32_t QzPa0Rul_CRule::Parse() {
    int32_t r;
    if (m_pParam) {
        r = ParseRule(*m_pParam);
    } else {
        // A grammar rule installs its parameter rule on its first parse.
        Begin();
        // Begin runs on each parse until a parameter is set; if it sets none, Recognize does the
        // matching.
        r = m_pParam ? ParseRule(*m_pParam) : Recognize();
    }
    if (r == 1) r = Check();
    if (r == 1) {
        Accept();
    } else {
        Reject();
    }
    // Stored after Accept or Reject, so GetResult inside those hooks still gives the earlier
    // value, and a PutResult made there is overwritten.
    m_lResult = r;
    return r;
}

int32_t QzPa0Rul_CRule::ParseRule(QzPa0Rul_CRule& sub) {
    sub.m_pScan = m_pScan;
    return sub.Parse();
}

int32_t QzPa0Rul_CRule::Check() { return m_pParam ? m_pParam->Check() : 1; }

int32_t QzPa0Rul_CRule::Recognize() {
    // With no parameter the rule matches without reading anything.
    if (!m_pParam) return 1;
    m_pParam->m_pScan = m_pScan;
    return m_pParam->Recognize();
}

void QzPa0Rul_CRule::Accept() {
    if (m_pParam) m_pParam->Accept();
}

void QzPa0Rul_CRule::Reject() {
    if (m_pParam) m_pParam->Reject();
}

void QzPa0Rul_CRule::Begin() {}

// A rule that has a list passes on its elements and not its own address, so the intermediate
// result in a.Join(b).Join(c) may be a temporary. A `second` with a list of its own is still added
// as one element.
QzPa0Rul_CRule QzPa0Rul_CRule::Join(QzPa0Rul_CRule& second) {
    QzPa0Rul_CRule joined;
    if (m_list.empty()) {
        joined.m_list.push_back(this);
    } else {
        joined.m_list = m_list;
    }
    joined.m_list.push_back(&second);
    return joined;
}

void QzPa0Rul_CRule::WriteParam(QzPa0Rul_CRule* prulParam) {
    // Null is stored too, and sends the next Parse back through Begin.
    m_pParam = prulParam;
    if (!prulParam) TraceLine("QzPa0Rul_CRule::WriteParam : prulParam is NULL");
}

void QzPa0Rul_CRule::PutScan(QzPa0Tkl_CTokenList* pgscScanner) {
    m_pScan = pgscScanner;
    if (!pgscScanner) TraceLine("QzPa0Rul_CRule::PutScan : pgscScanner is NULL");
}

void QzPa0Rul_CRule::GetTok() {
    if (!m_pScan) {
        TraceLine("QzPa0Rul_CRule::GetTok : pgenGeneralScan is NULL");
        return;
    }
    m_pScan->Next();
}

QzPa0Tok_CToken* QzPa0Rul_CRule::GetCurrentToken() const {
    return m_pScan ? m_pScan->Current() : nullptr;
}

// A token with empty text, such as the end token, gives the same answer as no token.
std::string QzPa0Rul_CRule::GetTokText() const {
    const QzPa0Tok_CToken* token = GetCurrentToken();
    return token ? token->GetText() : std::string();
}

// ------------------------------------------------------------------ operators

QzPa0Ope_COperator::QzPa0Ope_COperator() { PutName("QzPa0Ope_COperator"); }

// The base is default-built, so the operator's own GetList stays empty: handed to another
// operator, it becomes one operand and is not flattened.
QzPa0Ope_COperator::QzPa0Ope_COperator(const QzPa0Rul_CRule& rule) {
    PutName("QzPa0Ope_COperator");
    if (rule.GetList().empty()) {
        m_operands.push_back(const_cast<QzPa0Rul_CRule*>(&rule));
    } else {
        m_operands = rule.GetList();
    }
}

QzPa0Ope_COperator::~QzPa0Ope_COperator() = default;

QzPa0Cnc_CConcat::QzPa0Cnc_CConcat() { PutName("QzPa0Cnc_CConcat"); }
QzPa0Cnc_CConcat::QzPa0Cnc_CConcat(const QzPa0Rul_CRule& rule) : QzPa0Ope_COperator(rule) {
    PutName("QzPa0Cnc_CConcat");
}

int32_t QzPa0Cnc_CConcat::Recognize() {
    int32_t r = 1;
    for (size_t i = 0; i < GetOperands().size() && r == 1; ++i) r = ParseOperand(i);
    return r;
}

QzPa0Uni_CUnion::QzPa0Uni_CUnion() { PutName("QzPa0Uni_CUnion"); }
QzPa0Uni_CUnion::QzPa0Uni_CUnion(const QzPa0Rul_CRule& rule) : QzPa0Ope_COperator(rule) {
    PutName("QzPa0Uni_CUnion");
}

int32_t QzPa0Uni_CUnion::Recognize() {
    int32_t r = 0;
    // Each alternative starts wherever the last one stopped. On the tokens a c, a first operand "a
    // then b" reads a and fails; a second operand "a then c" then begins at c and fails too.
    for (size_t i = 0; i < GetOperands().size() && r == 0; ++i) r = ParseOperand(i);
    return r;
}

QzPa0Opt_COption::QzPa0Opt_COption() { PutName("QzPa0Opt_COption"); }
QzPa0Opt_COption::QzPa0Opt_COption(const QzPa0Rul_CRule& rule) : QzPa0Ope_COperator(rule) {
    PutName("QzPa0Opt_COption");
}

int32_t QzPa0Opt_COption::Recognize() {
    if (GetOperands().empty()) return 1;
    // Only 0 counts as absent. Another value, such as 2, goes on to the rest, and with a single
    // operand the answer is then 1.
    if (ParseOperand(0) == 0) return 1;
    int32_t r = 1;
    for (size_t i = 1; i < GetOperands().size() && r == 1; ++i) r = ParseOperand(i);
    return r;
}

QzPa0Cls_CClosure::QzPa0Cls_CClosure() { PutName("QzPa0Cls_CClosure"); }
QzPa0Cls_CClosure::QzPa0Cls_CClosure(const QzPa0Rul_CRule& rule) : QzPa0Ope_COperator(rule) {
    PutName("QzPa0Cls_CClosure");
}

int32_t QzPa0Cls_CClosure::Recognize() {
    if (GetOperands().empty()) return 1;
    for (;;) {
        // Current gives the token's address in the list, so an equal pointer means that the cursor
        // has not moved; at the end of the stream both are null. For "," then x, the tokens , x ,
        // x ; give two rounds and then 1 at the semicolon, while , x , ; gives 0 with the second
        // comma already read.
        const QzPa0Tok_CToken* noted = GetCurrentToken();
        if (ParseOperand(0) == 0) return GetCurrentToken() == noted ? 1 : 0;
        for (size_t i = 1; i < GetOperands().size(); ++i) {
            const int32_t r = ParseOperand(i);
            if (r != 1) return r;
        }
    }
}

// ------------------------------------------------------------------ terminal

QzPa0Ter_CTerminal::QzPa0Ter_CTerminal(const std::string& text) : m_strText(text) {
    PutName("QzPa0Ter_CTerminal");
}

QzPa0Ter_CTerminal::~QzPa0Ter_CTerminal() = default;

// Only compares. The token is consumed in Accept, after Check, so an overriding Check can still
// refuse it while it is current.
int32_t QzPa0Ter_CTerminal::Recognize() {
    const QzPa0Tok_CToken* token = GetCurrentToken();
    return token && token->GetText() == m_strText ? 1 : 0;
}

void QzPa0Ter_CTerminal::Accept() { GetTok(); }

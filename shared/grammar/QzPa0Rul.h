#pragma once
// Grammar rules and their combinators.
//
// A grammar is a tree of rule objects over one token stream. Each rule parses
// by a fixed protocol (Parse): recognise (through its parameter rule when it
// has one, else Begin then Recognize), then Check, then Accept on a match or
// Reject otherwise. Results: 1 matched, 0 not matched; grammars may return
// other values, which the combinators pass on as described at each class.
//
// The token stream belongs to one parse: the caller gives it to the top rule
// with PutScan, and every rule hands it to the rules it parses (its parameter
// rule, a combinator's operands) just before parsing them. No rule keeps a
// stream for the process, so separate parses on separate threads never share
// one.
//
// No rule saves or restores the stream position: a failing terminal reads
// nothing, but a sequence that fails half-way leaves the stream where the
// failing operand stopped.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/grammar/QzPa0Tok.h"

class QzPa0Rul_CRule {
public:
    QzPa0Rul_CRule();
    // Copies the rule's list of sub-rules (the operand list a Join gathered);
    // nothing else is copied.
    QzPa0Rul_CRule(const QzPa0Rul_CRule& other);
    QzPa0Rul_CRule& operator=(const QzPa0Rul_CRule&) = delete;
    virtual ~QzPa0Rul_CRule();

    virtual int32_t Parse();
    virtual int32_t Check();
    virtual int32_t Recognize();
    virtual void Accept();
    virtual void Reject();
    virtual void Begin();

    // A new rule whose list holds this rule's elements (or this rule itself
    // when its list is empty) followed by `second`: a.Join(b).Join(c) gathers
    // the operands a, b, c. The rules are not owned.
    QzPa0Rul_CRule Join(QzPa0Rul_CRule& second);
    const std::vector<QzPa0Rul_CRule*>& GetList() const { return m_list; }

    void PutName(const std::string& name) { m_strName = name; }
    const std::string& GetName() const { return m_strName; }

    // The rule this rule delegates recognition to (not owned).
    void WriteParam(QzPa0Rul_CRule* prulParam);
    QzPa0Rul_CRule* GetParam() const { return m_pParam; }

    // The token stream of this parse (not owned).
    void PutScan(QzPa0Tkl_CTokenList* pgscScanner);
    QzPa0Tkl_CTokenList* GetScan() const { return m_pScan; }
    // Forgets the stream once its parse is over.
    void ClearScan() { m_pScan = nullptr; }

    // Moves the stream on by one token.
    void GetTok();
    QzPa0Tok_CToken* GetCurrentToken() const;
    // The current token's text; empty when there is none.
    std::string GetTokText() const;

    int32_t GetResult() const { return m_lResult; }
    void PutResult(int32_t result) { m_lResult = result; }
    int32_t GetSpare() const { return m_lSpare; }
    void PutSpare(int32_t value) { m_lSpare = value; }

protected:
    // Hands this rule's stream to `sub` and parses it.
    int32_t ParseRule(QzPa0Rul_CRule& sub);

private:
    std::vector<QzPa0Rul_CRule*> m_list;
    int32_t m_lResult = 0;
    QzPa0Rul_CRule* m_pParam = nullptr;
    QzPa0Tkl_CTokenList* m_pScan = nullptr;
    std::string m_strName;
    int32_t m_lSpare = 0;
};

// A rule over a list of operands (not owned).
class QzPa0Ope_COperator : public QzPa0Rul_CRule {
public:
    QzPa0Ope_COperator();
    // The operands are the rule's list when it has one (a Join result), else
    // the rule itself.
    explicit QzPa0Ope_COperator(const QzPa0Rul_CRule& rule);
    // An operator built from another operator takes it as its one operand;
    // a copy would be a different thing, so there is none.
    QzPa0Ope_COperator(const QzPa0Ope_COperator&) = delete;
    ~QzPa0Ope_COperator() override;

    const std::vector<QzPa0Rul_CRule*>& GetOperands() const { return m_operands; }

protected:
    // Parses the operand at `index`.
    int32_t ParseOperand(size_t index) { return ParseRule(*m_operands[index]); }

private:
    std::vector<QzPa0Rul_CRule*> m_operands;
};

// All operands in order; stops at the first result other than 1. No operands: 1.
class QzPa0Cnc_CConcat : public QzPa0Ope_COperator {
public:
    QzPa0Cnc_CConcat();
    explicit QzPa0Cnc_CConcat(const QzPa0Rul_CRule& rule);
    int32_t Recognize() override;
};

// The first operand whose result is not 0. No operands: 0.
class QzPa0Uni_CUnion : public QzPa0Ope_COperator {
public:
    QzPa0Uni_CUnion();
    explicit QzPa0Uni_CUnion(const QzPa0Rul_CRule& rule);
    int32_t Recognize() override;
};

// The operand sequence once or not at all: 1 when the first operand does not
// match; otherwise the result of the rest of the sequence.
class QzPa0Opt_COption : public QzPa0Ope_COperator {
public:
    QzPa0Opt_COption();
    explicit QzPa0Opt_COption(const QzPa0Rul_CRule& rule);
    int32_t Recognize() override;
};

// The operand sequence zero or more times. An iteration whose first operand
// fails without reading ends the repetition with 1; one that fails after
// reading gives 0. The first operand must read a token when it matches.
class QzPa0Cls_CClosure : public QzPa0Ope_COperator {
public:
    QzPa0Cls_CClosure();
    explicit QzPa0Cls_CClosure(const QzPa0Rul_CRule& rule);
    int32_t Recognize() override;
};

// One token whose text equals the terminal's text exactly; consumed on a match.
class QzPa0Ter_CTerminal : public virtual QzPa0Rul_CRule {
public:
    explicit QzPa0Ter_CTerminal(const std::string& text);
    ~QzPa0Ter_CTerminal() override;

    int32_t Recognize() override;
    void Accept() override;

    const std::string& GetTerminalText() const { return m_strText; }

private:
    std::string m_strText;
};

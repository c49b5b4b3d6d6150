#pragma once
// The grammar of POU source text: a program, function or function block
// whose body is either a Sequential Function Chart (steps, transitions,
// actions) or one code section in any other language. Only the structure is
// checked: code and info blocks are passed over without looking inside.
//
//   Project          one of ProgramDeclaration, FunctionDeclaration, FctBlockDeclaration
//   ProgramDecl.     PROGRAM name FctBlockBody END_PROGRAM (likewise FUNCTION, FUNCTION_BLOCK)
//   FctBlockBody     one of SequentialFuctionChart, LadderDiagram, FunctionBlockDiagram,
//                    InstructionList, StatementList (the last four: a code section)
//   SFC              SfcNetwork {SfcNetwork};  SfcNetwork  SfcElt {SfcElt}
//   SfcElt           one of Initialstep, Step, Transition, Action
//   Step             STEP name : {ActionAssociation ;} code END_STEP   (INITIAL_STEP alike)
//   Transition       TRANSITION name FROM [Steps] TO [Steps] : code code END_TRANSITION
//   Action           ACTION name : code END_ACTION
//   Steps            name | ( name , name {, name} )
//   ActionAssoc.     name ( qualifier {, feedback variable} )
//   qualifier        N | R | S | P | P0 | P1 | (L | D | SD | DS | SL) , (duration | variable)
//
// Keywords and qualifiers match without regard to case. A code section is
// either any run of tokens up to the next END keyword or one or more info
// blocks ("#info=" ... "#end_info", which may nest). Rules build their
// sub-rules on their first parse. The top rule answers 1 for an accepted
// text; syntax errors go to the sink given to the top rule before parsing.
#include "shared/poutext/DSI_RuleBase.h"

// A keyword or delimiter, compared without regard to case; never reports.
class DSI_CTerminal : public QzPa0Ter_CTerminal, public DSI_CRuleBase {
public:
    explicit DSI_CTerminal(const std::string& text);
    int32_t Recognize() override;
    void Accept() override;
    void Reject() override;
};

// An identifier (names generated with a leading "__" included); SFC keywords
// are not identifiers.
class DSI_CIdentifier : public DSI_CRuleBase {
public:
    DSI_CIdentifier();
    int32_t Recognize() override;
    void Accept() override;
};

// A code section or a run of info blocks; recognition moves the stream.
class DSI_CQzCode : public DSI_CRuleBase {
public:
    DSI_CQzCode();
    int32_t Recognize() override;
    void Accept() override {}

private:
    int32_t ReadInfoBlocks();
};

// An IEC duration literal.
class DSI_CTimer : public DSI_CRuleBase {
public:
    DSI_CTimer();
    int32_t Recognize() override;
    void Accept() override;
};

// Base of the rules that are built of other rules.
class DSI_CGrammarRule : public DSI_CRuleBase {
public:
    void Accept() override {}

protected:
    // Creates a terminal owned by this rule.
    DSI_CTerminal& T(const char* text) { return Make<DSI_CTerminal>(text); }
    // Creates a sub-rule owned by this rule, with an error text when given.
    template <class R>
    R& Sub(const char* error = nullptr) {
        R& rule = Make<R>();
        if (error) rule.PutError(error);
        return rule;
    }
};

// A rule whose right side is one sub-rule.
template <class R>
class DSI_CWrapRule : public DSI_CGrammarRule {
public:
    void Begin() override { WriteParam(&Make<QzPa0Cnc_CConcat>(Sub<R>())); }
};

#define DSI_WRAP_RULE(Name, Inner)             \
    class Name : public DSI_CWrapRule<Inner> { \
    public:                                    \
        Name() { PutName(#Name); }             \
    }
#define DSI_GRAMMAR_RULE(Name)             \
    class Name : public DSI_CGrammarRule { \
    public:                                \
        Name() { PutName(#Name); }         \
        void Begin() override;             \
    }

DSI_WRAP_RULE(DSI_CLadderDiagram, DSI_CQzCode);
DSI_WRAP_RULE(DSI_CFunctionBlockDiagram, DSI_CQzCode);
DSI_WRAP_RULE(DSI_CInstructionList, DSI_CQzCode);
DSI_WRAP_RULE(DSI_CStatementList, DSI_CQzCode);
DSI_WRAP_RULE(DSI_CPrgTypeName, DSI_CIdentifier);
DSI_WRAP_RULE(DSI_CDerivedFunctionName, DSI_CIdentifier);
DSI_WRAP_RULE(DSI_CDerivedFunctionBlockName, DSI_CIdentifier);
DSI_WRAP_RULE(DSI_CStepName, DSI_CIdentifier);
DSI_WRAP_RULE(DSI_CTransitionName, DSI_CIdentifier);
DSI_WRAP_RULE(DSI_CActionName, DSI_CIdentifier);
DSI_WRAP_RULE(DSI_CVariableName, DSI_CIdentifier);

DSI_GRAMMAR_RULE(DSI_CProject);
DSI_GRAMMAR_RULE(DSI_CProgramDeclaration);
DSI_GRAMMAR_RULE(DSI_CFunctionDeclaration);
DSI_GRAMMAR_RULE(DSI_CFctBlockDeclaration);
DSI_GRAMMAR_RULE(DSI_CFctBlockBody);
DSI_GRAMMAR_RULE(DSI_CSequentialFuctionChart);
DSI_GRAMMAR_RULE(DSI_CSfcNetwork);
DSI_GRAMMAR_RULE(DSI_CSfcElt);
DSI_GRAMMAR_RULE(DSI_CStep);
DSI_GRAMMAR_RULE(DSI_CInitialstep);
DSI_GRAMMAR_RULE(DSI_CTransition);
DSI_GRAMMAR_RULE(DSI_CUnnamedTrans);
DSI_GRAMMAR_RULE(DSI_CTransitionCondition);
DSI_GRAMMAR_RULE(DSI_CAction);
DSI_GRAMMAR_RULE(DSI_CSteps);
DSI_GRAMMAR_RULE(DSI_CActionAssociation);
DSI_GRAMMAR_RULE(DSI_CFeedbackName);
DSI_GRAMMAR_RULE(DSI_CActionQualifier);
DSI_GRAMMAR_RULE(DSI_CTimedQualifier);
DSI_GRAMMAR_RULE(DSI_CActionTime);

#undef DSI_WRAP_RULE
#undef DSI_GRAMMAR_RULE

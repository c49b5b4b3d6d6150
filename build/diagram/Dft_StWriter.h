#pragma once
// The ST writer of one diagram translation.
//
// After CreateTree the writer checks every element (blocks must be operators
// of the table, functions or function blocks; variables must be declared and
// wired to pins of their type), then writes one network after the other, in
// reading order of their top-left element: fan-out temporaries first, then
// one statement per element that keeps a value (an assigned variable or
// temporary, a coil, a function block call, a jump, a return, a label), in
// the order of their depth. Expressions are absorbed into the statement that
// reads them: calls as name(a,b), infix operators in parentheses with single
// blanks, contacts ANDed with "&", OR rails as (a OR b). Every body ends with
// the end label "__GL __LG0000;" and the edge memory updates.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "build/diagram/Dft_Diagram.h"
#include "build/diagram/Dft_Messages.h"
#include "build/diagram/Dft_Operators.h"

// What the writer needs to know of the POU's names (the compiler's symbol
// table behind it, or a test's table).
class Dft_ISymbols {
public:
    enum BlockKind { NONE, FUNCTION, FB_TYPE, FB_INSTANCE };
    virtual ~Dft_ISymbols() = default;
    virtual BlockKind KindOfBlock(const std::string& upperName) const = 0;
    // The type name of a declared variable ("BOOLEAN", "DINT", ...); empty when undeclared.
    virtual std::string VariableType(const std::string& upperName) const = 0;
    // Output parameter pin of a function block type (of an instance's type); empty when none.
    virtual std::string OutputName(const std::string& upperBlock, uint16_t pin) const = 0;
    // Declares a variable the translation needs (temporaries, edge memories)
    // of an elementary type, and an instance of a function block type; false
    // when it cannot be declared.
    virtual bool DeclareVariable(const std::string& name, const std::string& typeName) = 0;
    virtual bool DeclareInstance(const std::string& name, const std::string& upperBlock) = 0;
};

class Dft_CStWriter {
public:
    Dft_CStWriter(Dft_CDiagram& diagram, const Dft_COperatorTable& operators, Dft_ISymbols& symbols,
                  const dft_msg::Reporter& reporter)
        : m_diagram(diagram), m_operators(operators), m_symbols(symbols), m_reporter(reporter) {}

    // Names and pin types of every element: the number of faults reported.
    int CheckElements();
    // The ST text of every network and the closing text: 0 on success, else
    // the number of elements that could not be translated (reported).
    int TranslateNetworks();
    const std::string& Text() const { return m_text; }

private:
    std::vector<Dft_CNetworkRecord*> OrderNetworks();
    void TranslateNetwork(Dft_CNetworkRecord& network);
    bool KeepsStatement(const Dft_CElement* e) const;
    std::string Statement(Dft_CElement* e);
    std::string Value(Dft_CElement* source, uint16_t pin, Dft_CElement* reader);
    std::string InputValue(Dft_CElement* e, size_t pin);
    std::string Wrapped(Dft_CElement* e, size_t pin);
    std::string BlockExpression(Dft_CElement* box);
    std::string OrExpression(Dft_CElement* orr);
    std::string PowerFlow(Dft_CElement* e);
    std::string ContactText(Dft_CElement* contact);
    std::string CoilStatement(Dft_CElement* coil);
    std::string Condition(Dft_CElement* e);
    std::string MakeMemo(const Dft_CElement* contact);
    std::string InstanceName(const Dft_CElement* box) const;
    void Declare(Dft_CElement* e, const std::string& name, const std::string& type, bool instance);
    void DeclareNetworkNames(const Dft_CNetworkRecord& network);
    Dft_ISymbols::BlockKind KindOfBlock(const Dft_CElement* box) const;

    int CheckBlock(Dft_CElement* box);
    int CheckVariable(Dft_CElement* e, const std::string& required);
    int CheckOperatorPins(Dft_CElement* box, const Dft_COperator& op);
    std::string TypeOf(const Dft_CElement* e) const;

    Dft_CDiagram& m_diagram;
    const Dft_COperatorTable& m_operators;
    Dft_ISymbols& m_symbols;
    const dft_msg::Reporter& m_reporter;
    std::string m_text;
    std::string m_closing;
    std::set<std::string> m_memos;
    std::vector<Dft_CElement*> m_evaluating;
    int m_failures = 0;
};

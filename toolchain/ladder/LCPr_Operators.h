#pragma once
// The LD operators that boxes may name: comparisons, arithmetic, Boolean
// operators, negation and "1 gain". One table, built once from its
// definition strings and never changed.
#include <map>
#include <string>

class LCTo0Sym_CSymTableOperator {
public:
    // Parses a definition: kind letter, operand type letters, ",", result
    // type letters, "=", name, ",", ST text.
    explicit LCTo0Sym_CSymTableOperator(const std::string& definition);

    char m_cKind = 0;             // T comparison, E extensible, O two operands, U one operand
    std::string m_strName;        // upper-cased
    std::string m_strOperands;    // type letters of the operands
    std::string m_strResults;     // type letters of the result
    std::string m_strText;        // the ST operator written
};

class LCTo0Sym_COperatorTable {
public:
    // The table of every LD operator.
    static const LCTo0Sym_COperatorTable& Get();
    // 1 and the entry when `name`, upper-cased, is an operator.
    int Find(const std::string& name, const LCTo0Sym_CSymTableOperator*& out) const;
    size_t Size() const { return m_map.size(); }

private:
    LCTo0Sym_COperatorTable();
    std::map<std::string, LCTo0Sym_CSymTableOperator> m_map;
};

#pragma once
// The operator table "PyxOperators.dat" and the operator families.
//
// Operators (blocks without a symbol: arithmetic, comparison, boolean and
// conversion) take their pin types from the table: a count line, then three
// lines per entry (name, input types, result types; type lists are names
// separated by ","). A file that is missing, or that ends before the entries
// it announces, is message 21 of module 7 and no operator is known.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/diagram/Dft_Element.h"
#include "toolchain/diagram/Dft_Messages.h"

inline constexpr const char* DFT_OPERATOR_FILE = "PyxOperators.dat";

class Dft_COperatorTable {
public:
    // 0 when the file of folder was read whole, 1 otherwise (reported).
    int ReadOperatorTable(const std::string& folder, const dft_msg::Reporter& reporter);
    // The entry of name as written, else of the upper-cased name when name
    // starts with a lower-case letter; null when none.
    const Dft_COperator* FindOperator(const std::string& name) const;
    // The result types of an operator, split at ","; empty when no operator.
    std::vector<std::string> AllowedResultTypes(const std::string& name) const;
    const std::vector<std::unique_ptr<Dft_COperator>>& Entries() const { return m_list; }

    static bool IsConversion(const std::string& name);
    static bool IsComparison(const std::string& name);
    static bool IsArithmetic(const std::string& name);
    static bool IsBoolean(const std::string& name);

private:
    void AddOperator(const std::string& nameLine, const std::string& inputs, const std::string& results);

    std::vector<std::unique_ptr<Dft_COperator>> m_list;
    std::map<std::string, const Dft_COperator*> m_map;
};

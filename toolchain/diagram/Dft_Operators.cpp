/*
 * Loads the operator table into memory, answers lookups by name and sorts operator names into four
 * fixed families. ReadOperatorTable hands each entry to AddOperator, which stores the record in
 * m_list and indexes it in m_map. FindOperator and AllowedResultTypes read that index, so they
 * find nothing until a table has been read. The family tests use only the constant lists and work
 * without a table.
 */
#include "toolchain/diagram/Dft_Operators.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "toolchain/diagram/Dft_Network.h"
#include "platform/text/Text.h"

namespace {

// Entries in these four lists must be upper case: InFamily raises only the name it is given, so a
// lower-case entry would never match.
constexpr std::array<const char*, 18> kConversions = {
    "ANY_TO_REAL", "ANY_TO_BOOL", "ANY_TO_DINT", "ANY_TO_STRING", "ANY_TO_TIME", "ANY_TO_SINT",
    "ANY_TO_INT", "ANY_TO_LINT", "ANY_TO_USINT", "ANY_TO_UINT", "ANY_TO_UDINT", "ANY_TO_ULINT",
    "ANY_TO_DATE", "ANY_TO_LREAL", "ANY_TO_BYTE", "ANY_TO_WORD", "ANY_TO_DWORD", "ANY_TO_LWORD"};
constexpr std::array<const char*, 6> kComparisons = {">", "<", ">=", "<=", "=", "<>"};
constexpr std::array<const char*, 6> kArithmetic = {"1 GAIN", "NEG", "+", "-", "*", "/"};
constexpr std::array<const char*, 4> kBoolean = {"AND", "OR", "XOR", "NOT"};

template <size_t N>
bool InFamily(const std::array<const char*, N>& family, const std::string& name) {
    const std::string upper = plat::text::ToUpperAscii(name);
    return std::any_of(family.begin(), family.end(), [&](const char* n) { return upper == n; });
}

bool ReadLine(std::ifstream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Drops the carriage return of a CRLF line, which would otherwise stay on the last type name
    // and make it match nothing.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

int Dft_COperatorTable::ReadOperatorTable(const std::string& folder, const dft_msg::Reporter& reporter) {
    // Both are emptied together, as the map points to records the list owns.
    m_list.clear();
    m_map.clear();
    std::ifstream in(folder + "/" + DFT_OPERATOR_FILE);
    std::string countLine;
    bool whole = in.is_open() && ReadLine(in, countLine);
    if (whole) {
        const auto count = static_cast<uint16_t>(std::strtol(countLine.c_str(), nullptr, 10));
        for (uint16_t i = 0; i < count && whole; ++i) {
            std::string name, inputs, results;
            // The && chain reads the three lines in order and stops at the first one missing, so
            // no partial entry is added.
            whole = ReadLine(in, name) && ReadLine(in, inputs) && ReadLine(in, results);
            if (whole) AddOperator(name, inputs, results);
        }
    }
    if (whole) return 0;
    // A table cut short is no table: half the operators would pass as unknown blocks.
    m_list.clear();
    m_map.clear();
    reporter.ReportText(dft_msg::OPERATOR_TABLE_UNREADABLE);
    return 1;
}

void Dft_COperatorTable::AddOperator(const std::string& nameLine, const std::string& inputs,
                                     const std::string& results) {
    auto record = std::make_unique<Dft_COperator>();
    record->name = plat::text::ToUpperAscii(nameLine);
    record->inputTypes = inputs;
    record->resultTypes = results;
    // A repeated name points to its latest record, while m_list keeps both.
    m_map[record->name] = record.get();
    // The spelling of the table becomes a second key. A name such as "1 gain" starts with a digit,
    // so FindOperator would not raise it and needs this key.
    if (record->name != nameLine) m_map[nameLine] = record.get();
    m_list.push_back(std::move(record));
}

// The pointer belongs to the table and is valid until ReadOperatorTable runs again.
const Dft_COperator* Dft_COperatorTable::FindOperator(const std::string& name) const {
    auto at = m_map.find(name);
    if (at != m_map.end()) return at->second;
    if (!name.empty() && std::islower(static_cast<unsigned char>(name[0]))) {
        at = m_map.find(plat::text::ToUpperAscii(name));
        if (at != m_map.end()) return at->second;
    }
    return nullptr;
}

std::vector<std::string> Dft_COperatorTable::AllowedResultTypes(const std::string& name) const {
    // Raised first, so any letter case of the name finds the upper-case key.
    const Dft_COperator* op = FindOperator(plat::text::ToUpperAscii(name));
    if (op == nullptr) return {};
    return Dft_Split(op->resultTypes, ',');
}

bool Dft_COperatorTable::IsConversion(const std::string& name) { return InFamily(kConversions, name); }
bool Dft_COperatorTable::IsComparison(const std::string& name) { return InFamily(kComparisons, name); }
bool Dft_COperatorTable::IsArithmetic(const std::string& name) { return InFamily(kArithmetic, name); }
bool Dft_COperatorTable::IsBoolean(const std::string& name) { return InFamily(kBoolean, name); }

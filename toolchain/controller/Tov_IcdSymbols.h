#pragma once
// The view of a resource's debug symbol table that the IEC 61850 device
// description reads: the variables by increasing virtual address with their
// types, fields and arrays. Tov_LoadIcdSymbols fills it from a symbols file
// through the exchange layer's symbol-table reader; tests build it directly.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Type kinds of the symbols file.
enum : int32_t { TOV_ICD_ELEMENTARY = 0, TOV_ICD_ARRAY = 1, TOV_ICD_STRUCTURE = 2 };
// The elementary type code of STRING.
inline constexpr uint32_t kTovIcdStringCode = 6;

struct Tov_CIcdType;

struct Tov_CIcdField {
    std::string m_strName;
    const Tov_CIcdType* m_pType = nullptr;  // nullptr: a type the table does not hold
    uint32_t m_ulOffset = 0;                // bytes from the structure's start
    uint8_t m_ucStrLen = 0;                 // declared length of a STRING field
};

struct Tov_CIcdType {
    std::string m_strName;
    int32_t m_nKind = TOV_ICD_ELEMENTARY;
    uint32_t m_ulCode = 0;  // elementary type code
    uint32_t m_ulSize = 0;  // bytes
    uint32_t m_ulElemCount = 0;
    const Tov_CIcdType* m_pElemType = nullptr;
    std::vector<Tov_CIcdField> m_Fields;
};

struct Tov_CIcdVariable {
    std::string m_strName;
    uint32_t m_ulVA = 0;
    const Tov_CIcdType* m_pType = nullptr;
};

class Tov_CIcdSymbolTable {
public:
    // The types live as long as the table; fields and variables point at them.
    Tov_CIcdType& NewType() { return m_Types.emplace_back(); }
    std::vector<Tov_CIcdVariable> m_Variables;  // by increasing virtual address

private:
    std::deque<Tov_CIcdType> m_Types;
};

// Loads the symbols file of a resource; nullptr when it cannot be loaded.
std::unique_ptr<Tov_CIcdSymbolTable> Tov_LoadIcdSymbols(int32_t resourceNumber,
                                                        const std::string& path);

#pragma once
// On-line change comparison of a link against the previous build as the
// target holds it (its debug symbols): user types, retained variables and
// variable definitions are compared, existing variables take their previous
// addresses, added variables are collected for the reserve, and variables
// the new build no longer has become "__DEL__" placeholders. Any failed check
// makes the link a full download; each check writes its line into the link
// report and a failure is one counted error with its numbered message.
//
// Takes: the previous debug symbols, the new user types (as descriptions),
// the new retained and ordinary variables. Leaves: addresses copied into the
// variables, the added and deleted lists, the report lines and messages 11,
// 15, 17 and 20 of module 1. Not covered yet: SFC steps and transitions,
// I/O variables, instances, temporaries and "__MO_" variables, the POU list.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "build/linker/Dlk_MemoryLayout.h"

class SYM_CSymbolFile;
struct SYM_SArrayTypeInfo;
struct SYM_SStructTypeInfo;
class Dlk_CLinkReport;
class Dlk_CMessageOutput;

// A user type of the new build as the comparison needs it.
struct Dlk_TypeDescription {
    int32_t kind = 0;  // 1 array, 2 structure
    std::string name;
    int32_t size = 0;
    std::string elementTypeName;  // arrays
    std::vector<int32_t> lowBounds, highBounds;
    // Structures: the members in declaration order.
    struct Member {
        std::string name;  // may carry the structure's name and a "." before it
        std::string typeName;  // empty when the member has no type
        bool isArray = false;
    };
    std::vector<Member> members;
};

// 1 when the array description matches the previous one: same element type
// name, dimensions and bounds.
bool CompareArrayBounds(const Dlk_TypeDescription& type, const SYM_SArrayTypeInfo& previous);
// 1 when every previous member is still there at its position with its name
// and, unless it is an array, its type name; the members from the first
// "__MO_" member on (in both) are not compared.
bool CompareStructMembers(const Dlk_TypeDescription& type, const SYM_SStructTypeInfo& previous);

class Dlk_COnlineChange {
public:
    Dlk_COnlineChange(SYM_CSymbolFile& previous, Dlk_CLinkReport& report, Dlk_CMessageOutput& output)
        : m_previous(previous), m_report(report), m_output(output) {}

    // Runs every check in order (each even when an earlier one failed);
    // true when the change can be downloaded on line.
    bool Compare(const std::vector<Dlk_TypeDescription>& types, Dlk_VariableList& retained,
                 Dlk_VariableList& ordinary, uint32_t firstVa);

    bool TypeCheck(const std::vector<Dlk_TypeDescription>& types);
    bool RetainCheck(Dlk_VariableList& retained);
    bool VariableCheck(Dlk_VariableList& ordinary, uint32_t firstVa);
    bool DeletedAndAddedCheck();

    Dlk_VariableList& AddedMain() { return m_added; }
    Dlk_VariableList& Deleted() { return m_deleted; }

private:
    void Fail(int32_t message, const std::string& text = {});

    SYM_CSymbolFile& m_previous;
    Dlk_CLinkReport& m_report;
    Dlk_CMessageOutput& m_output;
    Dlk_VariableList m_added;
    Dlk_VariableList m_deleted;
    std::deque<Dlk_CVariable> m_placeholders;
};

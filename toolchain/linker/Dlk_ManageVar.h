#pragma once
// Variable groups of a resource's link (Dlk_CManageVar): every link variable
// is filed into one group by its kind and type, and when memory is laid out
// the groups are concatenated, in a fixed order, into the main list, the
// constants and temporaries list and the "__MO_" list. That order is the
// order of the variables in the target's memory.
//
// Takes: link variables (TestVar). Leaves: the three ordered lists and the
// numbers of SFC steps and transitions. The groups refer to the variables;
// they own none.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"

class Drb_CBuildSwitches;

// Start addresses of the areas of a laid out resource and the end of its
// variables (0 for an area without variables).
struct Dlk_AreaAddresses {
    uint32_t firstVariable = 0;
    uint32_t firstStep = 0;
    uint32_t firstTransition = 0;
    uint32_t end = 0;
};

// Modes of BuildGroupList.
enum : int32_t {
    DLK_LIST_MAIN = 0,
    DLK_LIST_CONST_TEMP = 2,
    DLK_LIST_MO = 3,
};

class Dlk_CManageVar {
public:
    virtual ~Dlk_CManageVar() = default;

    // Files one variable into its group; false (and a trace line) for a
    // type code no group takes.
    bool TestVar(Dlk_CVariable* v, const Drb_CBuildSwitches* switches = nullptr);
    // Takes a variable out of every group it was filed into.
    void RemoveVar(const Dlk_CVariable* v);
    // The plain variables of every type into `ordinary`, the temporary,
    // "__MO_" and constant variables into `others`.
    void CollectByType(Dlk_VariableList& ordinary, Dlk_VariableList& others) const;
    // Appends the groups of the mode to `target`, in memory order.
    void BuildGroupList(Dlk_VariableList& target, const Drb_CBuildSwitches* switches, int32_t mode);

    int32_t GetStepCount() const { return m_lSteps; }
    int32_t GetTransitionCount() const { return m_lTransitions; }
    const Dlk_VariableList& IoGroup() const { return m_io; }
    const Dlk_VariableList& RetainGroup() const { return m_retain; }
    const Dlk_VariableList& InstanceGroup() const { return m_instances; }
    const Dlk_VariableList& Group(int16_t typeCode) const;
    const Dlk_VariableList& TemporaryGroup(int16_t typeCode) const;
    const Dlk_VariableList& MoGroup(int16_t typeCode) const;
    const std::map<std::string, Dlk_VariableList>& InstanceMap() const { return m_instanceMap; }
    const std::map<std::string, Dlk_VariableList>& ConstantMap() const { return m_constantMap; }
    // Every group and map list, each with what tells it from the others:
    // its kind (a letter), its type code and its name (for a map's list).
    using ListVisitor = std::function<void(char kind, int16_t code, const std::string& name, const Dlk_VariableList&)>;
    void VisitLists(const ListVisitor& visit) const;

    // After the layout: the area addresses, and "__LASTVA" (filled here as a
    // global SINT of one byte) placed at the end of the last block and
    // appended to `main`; the end follows it, aligned to the long alignment,
    // and the last block end record takes it.
    Dlk_AreaAddresses FinishAreas(Dlk_CMemoryLayout& layout, const DDM_CMemoryModel& model, Dlk_VariableList& main,
                                  Dlk_CVariable& lastVa) const;

protected:
    void _Trace(const std::string& text) const;

private:
    static void RegroupByTypeName(Dlk_VariableList& group);

    std::map<int16_t, Dlk_VariableList> m_groups;      // by type code: plain variables
    std::map<int16_t, Dlk_VariableList> m_temporaries; // by type code
    std::map<int16_t, Dlk_VariableList> m_mo;          // by type code: "__MO_" variables
    Dlk_VariableList m_io, m_retain, m_constants, m_instances;
    std::map<std::string, Dlk_VariableList> m_instanceMap, m_constantMap;
    int32_t m_lSteps = 0;
    int32_t m_lTransitions = 0;
};

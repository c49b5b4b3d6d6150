#pragma once
// The build's POU symbol table (cls_gctr0tsy): globals, instances and, while
// a POU is compiled, its locals, constants and temporaries.
//
// Takes: the build's context and layout. Leaves: constants found by value,
// a pool of released temporaries, locals that hide globals of their name
// until DeleteMatching cuts the table back, the collections code generation
// asks for, the run-time status variables, and variable paths resolved.
// Needs before: the type table (Gctr_TypeTable.h) for temporaries and paths.
#include "toolchain/core/Gclb_Table.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <map>
#include <utility>
#include <vector>

class cls_gctr0tsy : public cls_gclb0tsy {
public:
    using cls_gclb0tsy::cls_gclb0tsy;
    ~cls_gctr0tsy() override;

    void DeleteAll() override;
    // Cutting the locals back (STO_L) also starts the list of symbols added
    // since, which ForEachLocal walks.
    void DeleteMatching(uint32_t code) override;
    // Calls `visit` for every local (storage L) in the table, in number
    // order, as ForEach would find them, walking only the symbols added
    // since the locals were last cut back: the POU's own, not the
    // resource's. A symbol already in the table that became a local later
    // is not seen.
    template <class F>
    void ForEachLocal(F&& visit);
    int32_t FindConstant(uint32_t type, const std::string& value) const override;
    void RegisterConstant(cls_gclb0smb* constant) override;
    void OnAdd(cls_gclb0smb* symbol) override;
    void OnRemove(cls_gclb0smb* symbol) override;

    // Temporaries.
    int32_t NewPointedTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol,
                           cls_gclb0smb* related) override;
    int32_t NewTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol, bool loop) override;
    int32_t NewEdtTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol) override;
    void ReleaseTemp(cls_gclb0smb* symbol) override;
    void ReturnTemp(cls_gclb0smb* symbol);
    void ReleaseAllTemps();
    void RecycleTemps();
    void TakeTemp(cls_gclb0smb* symbol);
    void MarkAllUsed();
    // Trace descriptions of the released temporaries and of all temporaries.
    void TraceReleasedTemps() const;
    void TraceTemps() const;
    const std::list<cls_gclb0smb*>& ReleasedTemps() const { return m_released; }
    int32_t GetDefaultStringLength() const { return m_lStringLength; }

    // Collections.
    int CollectUnusedInputs(std::list<cls_gclb0smb*>& list) const;
    void WriteIncludeLines(std::FILE* file) const;
    int CollectInstances(std::list<cls_gclb0smb*>& list, const std::string& blockName) const;
    int CollectChartLinkVariables(std::list<cls_gclb0smb*>& list) const;
    cls_gclb0smb* FindOutputParameter() const;
    void CollectPointerVariables(std::list<cls_gclb0smb*>& list) const;
    void CollectStdAndCSymbols(std::list<cls_gclb0smb*>& list) const;
    // 0 when found: the place of "instance.parameter" among the block's
    // inputs (then outputs) and the instance's number; 1 otherwise.
    int FindInstanceParameter(const cls_gclb0smb* symbol, int32_t& index, int32_t& instance) const;
    void SetTmpStorageGlobal();
    void SetTmpStorageTemporary();

    // Run-time status variables.
    void DeclarePouStatus(int32_t count, cls_gclb0tsy& typeTable);
    void DeclareFakeCBlockInstances(cls_gclb0tsy& typeTable, const cls_gclb0tsy& blockTable);

    // Variable paths (X, %MW10, FB1.Q, S.A.B, T[3], M[I, 2], W.3): 0 when
    // resolved, else the number of the module-0 message that says why not
    // (tov_msg: an unknown name, an index not closed, a member unknown, a
    // count of indexes; a bit number beyond the type's bits).
    int32_t ResolvePath(const std::string& path, const std::string& blockName, int32_t& typeNumber,
                        cls_gclb0smb*& symbol, int& elementary) const;
    cls_gclb0smb* FindPathSymbol(const std::string& path, const std::string& blockName) const;

private:
    int32_t MakeTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol, int family);
    void InsertReleased(cls_gclb0smb* symbol);
    // Notes a symbol ReleaseAllTemps may have to release.
    void TrackTemp(cls_gclb0smb* symbol);
    std::map<std::string, cls_gclb0smb*>* ConstantMap(uint32_t type);
    const std::map<std::string, cls_gclb0smb*>* ConstantMap(uint32_t type) const;

    std::list<cls_gclb0smb*> m_released;
    // The temporary variables added to the table, by number, so that
    // releasing them does not walk the whole table; an entry whose slot no
    // longer holds it is dropped when next seen.
    std::vector<std::pair<int32_t, cls_gclb0smb*>> m_temps;
    // The symbols added (or put back from hiding) since the locals were last
    // cut back, by number; an entry whose slot no longer holds it is passed
    // over.
    std::vector<std::pair<int32_t, cls_gclb0smb*>> m_added;
    // Whether the locals were cut back since the table was emptied, and the
    // count of stored symbols' storage and name changes at that cut.
    bool m_bLocalsCut = false;
    uint64_t m_ulCutChanges = 0;
    int32_t m_lStringLength = GCLB_DEFAULT_STRING_LENGTH;
    std::map<std::string, cls_gclb0smb*> m_hidden;
    std::map<std::string, cls_gclb0smb*> m_strings, m_reals, m_lreals;
};

template <class F>
void cls_gctr0tsy::ForEachLocal(F&& visit) {
    std::sort(m_added.begin(), m_added.end());
    m_added.erase(std::unique(m_added.begin(), m_added.end()), m_added.end());
    int32_t visited = -1;
    for (const auto& [number, symbol] : m_added) {
        if (number == visited || GetAt(number) != symbol) continue;
        visited = number;
        if (symbol->GetStorage() == gclb::STO_L) visit(symbol);
    }
}

#include "toolchain/linker/Dlk_OnlineLayout.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "toolchain/linker/Dlk_ManageVar.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dlk_OnlineChange.h"
#include "platform/modules/Module.h"

namespace {

void BuildOtherLists(const Dlk_ChangeLayoutLists& lists) {
    lists.mo->clear();
    lists.constTemp->clear();
    lists.groups->BuildGroupList(*lists.mo, lists.switches, DLK_LIST_MO);
    lists.groups->BuildGroupList(*lists.constTemp, lists.switches, DLK_LIST_CONST_TEMP);
}

// Whether message 28 is also shown as a box: the services module answers
// through its Fennrick mode. The module is looked up once; without it, or
// without that entry point, no box is shown.
bool ShowPlacementBox() {
    struct Services {
        std::unique_ptr<plat::modules::Module> module;
        int32_t (*fennrickMode)() = nullptr;
    };
    static const Services services = [] {
        Services s;
        s.module = plat::modules::Module::Load("Qesh");
        if (s.module) s.fennrickMode = s.module->Entry<int32_t (*)()>("QeshIsFennrickMode");
        return s;
    }();
    return services.fennrickMode && services.fennrickMode() != 0;
}

void SequentialPlacementNeeded(Dlk_CMessageOutput& output) {
    output.CountError();
    output._MessageBox(dlk_msg::SEQUENTIAL_PLACEMENT, ShowPlacementBox());
}

// An I/O variable the change adds is placed with the added variables, not
// where the main list holds it without an address.
void TakeAddedIoOutOfMain(Dlk_VariableList& addedIo, Dlk_VariableList& main) {
    for (const Dlk_CVariable* io : addedIo)
        std::erase_if(main, [&](const Dlk_CVariable* v) { return v->m_ulAddress == 0 && v->m_strName == io->m_strName; });
    addedIo.clear();
}

}  // namespace

void Dlk_SortByAddress(Dlk_VariableList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Dlk_CVariable* a, const Dlk_CVariable* b) { return a->m_ulAddress < b->m_ulAddress; });
}

int32_t Dlk_LayOutChange(Dlk_CMemoryLayout& layout, Dlk_COnlineChange& change, const Dlk_ChangeLayoutLists& lists,
                         Dlk_CMessageOutput& output, int32_t& variableCount) {
    Dlk_VariableList& main = *lists.main;
    TakeAddedIoOutOfMain(change.AddedIo(), main);
    Dlk_VariableList placed = main;
    placed.insert(placed.end(), change.IoReplacements().begin(), change.IoReplacements().end());
    placed.insert(placed.end(), change.Deleted().begin(), change.Deleted().end());
    BuildOtherLists(lists);
    layout.SetOutput(&output);
    layout.SetGroupList(lists.groupList);
    layout.SetMainList(&placed);
    layout.SetMoList(lists.mo);
    layout.SetConstTempList(lists.constTemp);
    layout.SetAddedMain(&change.AddedMain());
    layout.SetAddedOther(&change.AddedOthers());
    if (!change.PreviousHadTemporaries()) SequentialPlacementNeeded(output);

    bool sequential = false;
    int32_t result = layout.LayoutChangeFree(sequential);
    if (sequential) {
        SequentialPlacementNeeded(output);
        change.ResetAddedOthers();
        BuildOtherLists(lists);
        layout.SetAddedMain(&change.AddedMain());
        layout.SetAddedOther(&change.AddedOthers());
        result = layout.LayoutChangeSequential();
    }

    const Dlk_VariableList& added = change.AddedMain();
    variableCount = static_cast<int32_t>(added.size() + main.size());
    main.insert(main.end(), added.begin(), added.end());
    for (Dlk_CVariable* v : added) lists.groups->TestVar(v, lists.switches);
    Dlk_VariableList others = *lists.mo;
    others.insert(others.end(), lists.constTemp->begin(), lists.constTemp->end());
    others.insert(others.end(), change.AddedOthers().begin(), change.AddedOthers().end());
    Dlk_SortByAddress(others);
    main.insert(main.end(), others.begin(), others.end());
    for (Dlk_CVariable* v : change.AddedOthers()) lists.groups->TestVar(v, lists.switches);
    return result;
}

#pragma once
// An entry of the project content window's hook menu shown as an item of
// its tree: a tree title of section 8 named after the entry. Opening it runs
// the entry through its menu.
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/requests/Zam_CHookMenu.h"

class Zam_CHookMenuItem : public Zam_CTreeTitle {
public:
    static constexpr uint16_t kSection = 8;

    // Keeps a copy of `entry`; `menu` outlives the item (the window that
    // shows the tree owns both).
    Zam_CHookMenuItem(Zam_CNode* parent, Zam_CHookMenu& menu, const Zam_SHookMenuEntry& entry)
        : Zam_CTreeTitle(parent, entry.strText, kSection), m_menu(menu), m_entry(entry) {}

    const char* GetRuntimeClassName() const override { return "Zam_CHookMenuItem"; }
    const Zam_SHookMenuEntry& GetEntry() const { return m_entry; }
    Zam_CHookMenu& GetMenu() const { return m_menu; }
    // Runs the entry (no selection text).
    void Open() { m_menu.Execute(m_entry); }

private:
    Zam_CHookMenu& m_menu;
    Zam_SHookMenuEntry m_entry;
};

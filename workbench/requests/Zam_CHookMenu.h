#pragma once
// Commands that the user-hook module adds to the workbench's context menus.
// A hook menu asks the module, for one menu kind, for its entries (ids,
// texts, selection modes), appends those that fit the selection to a menu,
// gives them command ids, takes part in the main frame's command routing and
// runs an entry through the module with the text of the selected element.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

class Zam_CMainFrame;
class Zam_CResource;

// Menu kinds the module knows.
enum Zam_EHookMenuKind : int32_t {
    ZAM_HOOKMENU_ARCHITECTURE =
        1,                        // architecture frames, configuration and resource boxes and trees
    ZAM_HOOKMENU_DICTIONARY = 2,  // dictionary list
    ZAM_HOOKMENU_PROJECT = 3,     // project content window
};

// Selection modes of an entry.
enum Zam_EHookSelMode : int32_t {
    ZAM_HOOKSEL_NONE = 0,
    ZAM_HOOKSEL_CONFIGURATION = 1,
    ZAM_HOOKSEL_RESOURCE = 2,
    ZAM_HOOKSEL_DICTIONARY = 3,
};

struct Zam_SHookMenuEntry {
    int32_t lCommandId = 0;
    int32_t lHookId = 0;
    std::string strText;
    int32_t lSelMode = 0;
    int bFlag = 0;
};

// What the entries need of the workbench where the menu is shown.
class Zam_IHookMenuContext {
public:
    virtual ~Zam_IHookMenuContext() = default;
    // The name of the configuration selected in the architecture document,
    // "" when the selection is not a configuration.
    virtual std::string GetSelectedConfigurationName() = 0;
    // The main frame's active resource (null when none).
    virtual Zam_CResource* GetActiveResource() = 0;
    // Something is selected in the architecture document.
    virtual bool HasSelection() = 0;
    virtual void SaveArchitectureDocument() = 0;
    // The workbench is locked or busy (debugging counted).
    virtual bool IsWorkbenchLockedOrBusy() = 0;
    virtual intptr_t GetMainWindow() = 0;
    // The dictionary list: its selection text and resource; the save of the
    // dictionary's changes (0 on success, also when there is no
    // dictionary); the entered-attributes state of the list's resource (0
    // when none).
    virtual std::string GetDictionarySelection() { return {}; }
    virtual std::string GetDictionaryResource() { return {}; }
    virtual int SaveDictionaryChanges() { return 0; }
    virtual int GetDictionaryResourceAccess() { return 0; }
};

class Zam_CHookMenu {
public:
    // `frame` may be null (no command routing).
    Zam_CHookMenu(Zam_CMainFrame* frame, Zam_IHookMenuContext& context, int32_t firstCommandId = 0);
    virtual ~Zam_CHookMenu();
    Zam_CHookMenu(const Zam_CHookMenu&) = delete;
    Zam_CHookMenu& operator=(const Zam_CHookMenu&) = delete;

    // Reads the entries of `kind` from the module for the project database
    // `databasePath`; `languageStringId` names the language text (0: none).
    void Create(int32_t kind, int languageStringId, const std::string& databasePath);
    // Appends the entries this menu allows (a separator first) to `menu`.
    void AppendItems(QMenu* menu);
    bool IsAppended() const { return m_bAppended; }

    // Routing: code 0 runs the entry, code -1 asks its state (`enabled`).
    // 1 when `commandId` is an entry's.
    int OnCmdMsg(int32_t commandId, int code, bool* enabled);
    // 1 with the entry's text when `commandId` is an entry's.
    int GetEntryPrompt(int32_t commandId, std::string& text) const;
    // Runs the entry with a selection text and, when given, a resource.
    void Execute(const Zam_SHookMenuEntry& entry, const std::string& selection = {},
                 const std::string& resource = {});

    const std::vector<Zam_SHookMenuEntry>& GetEntries() const { return m_Entries; }
    int32_t GetKind() const { return m_lKind; }

    virtual void OnEntryCommand(int32_t commandId);
    virtual bool OnUpdateEntry(int32_t commandId);
    virtual bool IsModeAllowed(int32_t mode) const;

protected:
    // Takes the appended separator and entries out of the menu.
    void RemoveItems();
    const Zam_SHookMenuEntry* FindEntry(int32_t commandId) const;
    // Entries 25, 27, 28 and 35 of the enhanced hooks wait while the
    // workbench is locked or busy.
    bool IsHeldByWorkbench(const Zam_SHookMenuEntry& entry);
    // The same, also while the active resource is locked by its user or
    // by a password.
    bool IsHeldWithResource(const Zam_SHookMenuEntry& entry, Zam_CResource* active);
    // The selection text of the architecture menus' entries.
    static std::string ResourceText(Zam_CResource* resource);

    Zam_IHookMenuContext& m_context;
    int m_nHookMenuConfigAndResource = 1;

private:
    Zam_CMainFrame* m_pFrame = nullptr;
    std::vector<Zam_SHookMenuEntry> m_Entries;
    int32_t m_lKind = 0;
    int32_t m_lFirstCommandId = 0;
    std::string m_strDatabasePath;
    std::string m_strLanguage;
    // The menu and the items appended to it (gone when the menu was
    // destroyed first).
    QPointer<QMenu> m_pMenu;
    std::vector<QPointer<QAction>> m_Appended;
    bool m_bAppended = false;
    int m_nTargetPosition = -1;
};

// Hardware architecture frame: entries of modes 0, 1 and 2.
class Zam_CHookMenuZamConfigResource : public Zam_CHookMenu {
public:
    Zam_CHookMenuZamConfigResource(Zam_CMainFrame* frame, Zam_IHookMenuContext& context)
        : Zam_CHookMenu(frame, context, 4884) {}
    void OnEntryCommand(int32_t commandId) override;
    bool OnUpdateEntry(int32_t commandId) override;
    bool IsModeAllowed(int32_t mode) const override { return mode >= 0 && mode <= 2; }
};

// Configuration box: modes 0 and 1.
class Zam_CHookMenuZamConfig : public Zam_CHookMenu {
public:
    Zam_CHookMenuZamConfig(Zam_CMainFrame* frame, Zam_IHookMenuContext& context)
        : Zam_CHookMenu(frame, context, 4884) {}
    void OnEntryCommand(int32_t commandId) override;
    bool OnUpdateEntry(int32_t commandId) override;
    bool IsModeAllowed(int32_t mode) const override { return mode == 0 || mode == 1; }
};

// Link architecture frame, resource box, configuration tree: modes 0 and 2.
class Zam_CHookMenuZamResource : public Zam_CHookMenu {
public:
    Zam_CHookMenuZamResource(Zam_CMainFrame* frame, Zam_IHookMenuContext& context)
        : Zam_CHookMenu(frame, context, 4820) {}
    void OnEntryCommand(int32_t commandId) override;
    bool OnUpdateEntry(int32_t commandId) override;
    bool IsModeAllowed(int32_t mode) const override { return mode == 0 || mode == 2; }
};

// Dictionary list: modes 0 and 3.
class Zam_CHookMenuDic : public Zam_CHookMenu {
public:
    Zam_CHookMenuDic(Zam_CMainFrame* frame, Zam_IHookMenuContext& context)
        : Zam_CHookMenu(frame, context, 4852) {}
    void OnEntryCommand(int32_t commandId) override;
    bool OnUpdateEntry(int32_t commandId) override;
    bool IsModeAllowed(int32_t mode) const override { return mode == 0 || mode == 3; }
};

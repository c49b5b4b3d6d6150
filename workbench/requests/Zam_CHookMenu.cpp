/*
 * Reads the entries of one menu kind from the hook module, shows those whose selection mode fits
 * as actions of a Qt menu, and runs a chosen one through the module. Create fills the entry list
 * and must come before AppendItems, which works from that list. A click, like a command routed by
 * the main frame, reaches OnCmdMsg, which looks the command id up and calls the virtual
 * OnEntryCommand or OnUpdateEntry. The derived menus override these to build the selection text,
 * save the document before Execute, and decide when an entry is enabled.
 */
#include "workbench/requests/Zam_CHookMenu.h"

#include <cstdlib>

#include "platform/Vok/Vok.h"
#include "platform/profile/Profile.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_Strings.h"

namespace {

// The module's texts hold at most 255 bytes; a selection text 252
// characters.
constexpr int kEntryTextSize = 255;
constexpr size_t kSelectionLength = 252;
// English: the language the module is asked in.
constexpr int32_t kModuleLanguage = 9;
// Entries of the enhanced hooks that change the project.
constexpr int32_t kProjectChangingHooks[] = {25, 27, 28, 35};

// Keeps the first 252 bytes: a text of 300 loses its last 48, one of 252 or less comes back
// unchanged.
std::string Cut(std::string text) {
    if (text.size() > kSelectionLength) text.resize(kSelectionLength);
    return text;
}

}  // namespace

Zam_CHookMenu::Zam_CHookMenu(Zam_CMainFrame* frame, Zam_IHookMenuContext& context,
                             int32_t firstCommandId)
    : m_context(context), m_pFrame(frame), m_lFirstCommandId(firstCommandId) {
    // Without an application the member keeps its initial 1, the same as the default for a missing
    // key. atoi turns a value that is not a number into 0, which selects the stricter rule in
    // Zam_CHookMenuZamConfigResource::OnUpdateEntry.
    if (CZamApp* app = Zam_GetApp())
        m_nHookMenuConfigAndResource =
            std::atoi(plat::profile::GetString(app->GetIniFile(), "Settings",
                                               "HookMenuConfigAndResource", "1")
                          .c_str());
}

Zam_CHookMenu::~Zam_CHookMenu() {
    // Both the actions' click handlers and the frame's command target capture this, so both have
    // to go before the object does. A position of -1 means that no target was registered.
    RemoveItems();
    if (m_pFrame && m_nTargetPosition >= 0) m_pFrame->RemoveCommandTarget(m_nTargetPosition);
}

void Zam_CHookMenu::Create(int32_t kind, int languageStringId, const std::string& databasePath) {
    if (languageStringId != 0)
        m_strLanguage = Zam_GetAppString(static_cast<uint32_t>(languageStringId));
    m_lKind = kind;
    m_strDatabasePath = databasePath;
    // Points into the member, so m_strDatabasePath must not change while the calls below use it.
    const char* path = m_strDatabasePath.c_str();

    const int32_t count = ProHookMenuGetNb(path, kind, 0);
    // A negative count gives an empty list, and the loops below then do nothing.
    std::vector<int32_t> ids(static_cast<size_t>(std::max(count, 0)), 0);
    if (count > 0) ProHookMenuGetIds(path, kind, ids.data(), count, 0);
    m_Entries.clear();
    for (int32_t i = 0; i < count; ++i) {
        Zam_SHookMenuEntry entry;
        // Command ids follow the position in the module's list, including entries that no menu
        // shows. With a first id of 4884 the third entry gets 4886, even when the second is left
        // out by its mode.
        entry.lCommandId = m_lFirstCommandId + i;
        entry.lHookId = ids[static_cast<size_t>(i)];
        // One byte more than the longest text and zeroed, so the text stays empty if the module
        // writes nothing; strnlen stops at 255 even without a terminator.
        char text[kEntryTextSize + 1] = {};
        int32_t flag = 0;
        ProHookMenuGetString(path, kind, kModuleLanguage, entry.lHookId, text, &flag, 0);
        entry.strText.assign(text, ::strnlen(text, kEntryTextSize));
        entry.bFlag = flag == 1 ? 1 : 0;
        m_Entries.push_back(entry);
    }
    for (Zam_SHookMenuEntry& entry : m_Entries)
        entry.lSelMode = ProHookMenuGetSelMode(path, kind, entry.lHookId, 0);

    // Registered once: a second Create replaces the entries but keeps the target, which finds them
    // by id at the time of the call.
    if (m_pFrame && m_nTargetPosition < 0)
        m_nTargetPosition = m_pFrame->AddCommandTarget(
            [this](int commandId) { return OnCmdMsg(commandId, 0, nullptr) != 0; });
}

void Zam_CHookMenu::RemoveItems() {
    for (const QPointer<QAction>& action : m_Appended) {
        // The pointer is null when the menu was destroyed first, since the menu owns the actions
        // it made.
        if (!action) continue;
        if (m_pMenu) m_pMenu->removeAction(action);
        delete action.data();
    }
    m_Appended.clear();
}

void Zam_CHookMenu::AppendItems(QMenu* menu) {
    // Leaves earlier items where they are; with a menu given they are removed first, so one hook
    // menu has its entries in one place at a time.
    if (!menu) return;
    RemoveItems();
    m_pMenu = menu;
    for (const Zam_SHookMenuEntry& entry : m_Entries) {
        if (!IsModeAllowed(entry.lSelMode)) continue;
        // The separator is added with the first entry that fits, so a menu without fitting entries
        // gets no stray line.
        if (m_Appended.empty()) m_Appended.push_back(menu->addSeparator());
        QAction* action = menu->addAction(QString::fromStdString(entry.strText));
        action->setData(entry.lCommandId);
        const int32_t id = entry.lCommandId;
        // The prompt the status bar shows while the entry is pointed at.
        if (std::string prompt; GetEntryPrompt(id, prompt)) action->setStatusTip(QString::fromStdString(prompt));
        // Captures the id and not the entry, because Create may rebuild the vector and leave a
        // reference dangling.
        QObject::connect(action, &QAction::triggered, [this, id] { OnCmdMsg(id, 0, nullptr); });
        // The state is taken here, at the time of appending; code -1 fills it through
        // OnUpdateEntry.
        bool enabled = true;
        OnCmdMsg(id, -1, &enabled);
        action->setEnabled(enabled);
        m_Appended.push_back(action);
    }
    m_bAppended = true;
}

const Zam_SHookMenuEntry* Zam_CHookMenu::FindEntry(int32_t commandId) const {
    for (const Zam_SHookMenuEntry& entry : m_Entries)
        if (entry.lCommandId == commandId) return &entry;
    return nullptr;
}

int Zam_CHookMenu::OnCmdMsg(int32_t commandId, int code, bool* enabled) {
    // The base menu has no command ids of its own: its entries run from
    // the items that show them.
    if (m_lFirstCommandId == 0 || !FindEntry(commandId)) return 0;
    if (code == 0) {
        OnEntryCommand(commandId);
    } else if (code == -1) {
        const bool state = OnUpdateEntry(commandId);
        if (enabled) *enabled = state;
    }
    return 1;
}

int Zam_CHookMenu::GetEntryPrompt(int32_t commandId, std::string& text) const {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return 0;
    text = entry->strText;
    return 1;
}

void Zam_CHookMenu::Execute(const Zam_SHookMenuEntry& entry, const std::string& selection,
                            const std::string& resource) {
    // The shortened text is a temporary that lives until the call returns. An empty resource is
    // passed as null, not as an empty string.
    ProHookMenuExecute(m_strDatabasePath.c_str(), m_lKind, m_context.GetMainWindow(), entry.lHookId,
                       Cut(selection).c_str(), resource.empty() ? nullptr : resource.c_str(), 0);
}

void Zam_CHookMenu::OnEntryCommand(int32_t commandId) {
    if (const Zam_SHookMenuEntry* entry = FindEntry(commandId)) Execute(*entry);
}

bool Zam_CHookMenu::OnUpdateEntry(int32_t commandId) { return FindEntry(commandId) != nullptr; }

bool Zam_CHookMenu::IsModeAllowed(int32_t) const { return false; }

bool Zam_CHookMenu::IsHeldByWorkbench(const Zam_SHookMenuEntry& entry) {
    // The listed ids count only while the enhanced hooks are loaded. The result says that the
    // entry is of the kind to be held; callers check the lock themselves.
    if (!ProHookEnhancedIsLoaded()) return false;
    for (int32_t id : kProjectChangingHooks)
        if (entry.lHookId == id) return true;
    return false;
}

bool Zam_CHookMenu::IsHeldWithResource(const Zam_SHookMenuEntry& entry, Zam_CResource* active) {
    if (!IsHeldByWorkbench(entry)) return false;
    // Held by another workbench, locked by its password or marked read-only.
    const bool locked = active && (active->IsLockedByUser() != 0 || active->IsLockedByPassword() != 0 ||
                                   active->IsReadOnly(1) != 0);
    return m_context.IsWorkbenchLockedOrBusy() || locked;
}

std::string Zam_CHookMenu::ResourceText(Zam_CResource* resource) {
    auto* configuration =
        resource ? dynamic_cast<Zam_CProjectElement*>(resource->GetParent()) : nullptr;
    // Configuration "C1" with resource "R1" gives "C1\R1"; if the parent is not a project element
    // the text is "\R1".
    return (configuration ? configuration->GetName() : std::string()) + "\\" + resource->GetName();
}

// ---------------------------------------------------------------------------
// Configuration and resource (hardware frame)

void Zam_CHookMenuZamConfigResource::OnEntryCommand(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return;
    std::string selection, resourceNumber;
    // Mode 1 sends the configuration name alone, mode 2 adds a backslash and the resource name and
    // passes the resource number separately. Mode 0 sends an empty text.
    if (entry->lSelMode == ZAM_HOOKSEL_CONFIGURATION || entry->lSelMode == ZAM_HOOKSEL_RESOURCE)
        selection = m_context.GetSelectedConfigurationName();
    if (entry->lSelMode == ZAM_HOOKSEL_RESOURCE) {
        if (Zam_CResource* resource = m_context.GetActiveResource()) {
            selection += "\\" + resource->GetName();
            resourceNumber = std::to_string(resource->GetResourceNumber());
        }
    }
    m_context.SaveArchitectureDocument();
    Execute(*entry, selection, resourceNumber);
}

bool Zam_CHookMenuZamConfigResource::OnUpdateEntry(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return false;
    Zam_CResource* active = m_context.GetActiveResource();
    if (IsHeldWithResource(*entry, active)) return false;
    // 0 is nothing usable, 1 a configuration, 2 an active resource, which outranks the
    // configuration.
    int state = 0;
    if (!m_context.GetSelectedConfigurationName().empty()) state = 1;
    if (active) state = 2;
    switch (entry->lSelMode) {
        case ZAM_HOOKSEL_NONE:
            return true;
        case ZAM_HOOKSEL_CONFIGURATION:
            // With an active resource (state 2) a configuration entry is enabled under setting 1
            // but disabled under setting 0, which accepts state 1 alone.
            return m_nHookMenuConfigAndResource == 0 ? state == 1 : state > 0;
        case ZAM_HOOKSEL_RESOURCE:
            return state == 2;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// Configuration box

void Zam_CHookMenuZamConfig::OnEntryCommand(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return;
    const std::string selection = entry->lSelMode == ZAM_HOOKSEL_CONFIGURATION
                                      ? m_context.GetSelectedConfigurationName()
                                      : std::string();
    m_context.SaveArchitectureDocument();
    Execute(*entry, selection);
}

bool Zam_CHookMenuZamConfig::OnUpdateEntry(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return false;
    if (IsHeldByWorkbench(*entry) && m_context.IsWorkbenchLockedOrBusy()) return false;
    if (entry->lSelMode == ZAM_HOOKSEL_CONFIGURATION)
        return !m_context.GetSelectedConfigurationName().empty();
    return true;
}

// ---------------------------------------------------------------------------
// Resource (link frame, resource box, configuration tree)

void Zam_CHookMenuZamResource::OnEntryCommand(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return;
    std::string selection, resourceNumber;
    Zam_CResource* resource = m_context.GetActiveResource();
    if (entry->lSelMode == ZAM_HOOKSEL_RESOURCE && resource) {
        selection = ResourceText(resource);
        resourceNumber = std::to_string(resource->GetResourceNumber());
    }
    m_context.SaveArchitectureDocument();
    Execute(*entry, selection, resourceNumber);
}

bool Zam_CHookMenuZamResource::OnUpdateEntry(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return false;
    Zam_CResource* active = m_context.GetActiveResource();
    if (IsHeldWithResource(*entry, active)) return false;
    // An active resource is not enough: something must also be selected in the architecture
    // document.
    if (entry->lSelMode == ZAM_HOOKSEL_RESOURCE) return m_context.HasSelection() && active;
    return true;
}

// ---------------------------------------------------------------------------
// Dictionary list

void Zam_CHookMenuDic::OnEntryCommand(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return;
    const std::string selection = entry->lSelMode == ZAM_HOOKSEL_DICTIONARY
                                      ? m_context.GetDictionarySelection()
                                      : std::string();
    m_context.SaveArchitectureDocument();
    // If the dictionary cannot be saved the entry does not run; the architecture document has been
    // saved by then.
    if (m_context.SaveDictionaryChanges() != 0) return;
    Execute(*entry, selection, m_context.GetDictionaryResource());
}

bool Zam_CHookMenuDic::OnUpdateEntry(int32_t commandId) {
    const Zam_SHookMenuEntry* entry = FindEntry(commandId);
    if (!entry) return false;
    if (IsHeldByWorkbench(*entry)) {
        // Access states 2, 3 and 4 hold the project-changing entries just as a locked workbench
        // does. The 0 reported without a resource does not.
        const int access = m_context.GetDictionaryResourceAccess();
        if (m_context.IsWorkbenchLockedOrBusy() || access == 2 || access == 3 || access == 4)
            return false;
    }
    if (entry->lSelMode == ZAM_HOOKSEL_DICTIONARY)
        return !m_context.GetDictionarySelection().empty();
    return true;
}

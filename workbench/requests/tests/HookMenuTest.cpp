// Menus of the user-hook module: the entries each menu appends, their
// enabling by selection and workbench state, what runs an entry, and the
// main frame's routing of their commands.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <sstream>

#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/requests/Zam_CHookMenu.h"
#include "workbench/requests/Zam_CHookMenuItem.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace hook_menu_test {

// What the menus ask of the workbench, set by plain fields. The defaults describe a workbench with
// nothing selected and not locked, so a test sets only what its case needs.
class FakeContext : public Zam_IHookMenuContext {
public:
    std::string GetSelectedConfigurationName() override { return configuration; }
    Zam_CResource* GetActiveResource() override { return active; }
    bool HasSelection() override { return selection; }
    // Counts the calls, which lets a test tell how many entries got as far as saving the document.
    void SaveArchitectureDocument() override { ++saves; }
    bool IsWorkbenchLockedOrBusy() override { return locked; }
    intptr_t GetMainWindow() override { return 0; }
    std::string GetDictionarySelection() override { return dictionarySelection; }
    std::string GetDictionaryResource() override { return "Res1"; }
    int SaveDictionaryChanges() override { return dictionarySaveResult; }
    int GetDictionaryResourceAccess() override { return access; }

    std::string configuration;
    Zam_CResource* active = nullptr;
    bool selection = false;
    bool locked = false;
    int saves = 0;
    std::string dictionarySelection;
    int dictionarySaveResult = 0;
    int access = 0;
};

// The hardware frame's menu with "HookMenuConfigAndResource" set to 0.
class StrictConfigMenu : public Zam_CHookMenuZamConfigResource {
public:
    // The base constructor has finished when the body runs, so the 0 set here replaces the value
    // it left, and it is in place before a test calls Create.
    explicit StrictConfigMenu(Zam_IHookMenuContext& context)
        : Zam_CHookMenuZamConfigResource(nullptr, context) {
        m_nHookMenuConfigAndResource = 0;
    }
};

class HookMenuTest : public ::testing::Test {
protected:
    // The hooks library is looked for beside the test executable. Both variables are set before
    // the module is reloaded, since the reload is what brings the test's library into use.
    // readlink writes no terminating zero; the zeroed buffer and the one byte held back provide
    // it.
    void SetUp() override {
        char exe[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
        install_.Env().Set("VELMORA_VOK_HOOKS",
                           plat::paths::DirName(exe) + "/libZamHookMenuTestHooks.so");
        install_.Env().Set("VELMORA_VOK_RECORD", Record());
        VokReloadHooksModule();
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        res1_ = zam_requests::FindResourceByRefs(structure_.GetProject(), 1, 1);
        ASSERT_NE(res1_, nullptr);
    }
    // The module is reloaded after the variable changes, in the same order as in SetUp. This runs
    // before the members are destroyed, so the installation and its environment are still there.
    void TearDown() override {
        install_.Env().Set("VELMORA_VOK_HOOKS", std::string(""));
        VokReloadHooksModule();
    }

    std::string Record() { return install_.Env().Path("hooks.log"); }
    // Gives all lines recorded since the test began, one per entry that really ran. Entries that
    // were refused leave no line, so tests can compare counts as well as texts.
    std::vector<std::string> Executed() {
        std::vector<std::string> lines;
        std::istringstream in(zamtest::ReadText(Record()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> Texts(const QMenu& menu) {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }
    std::string Path() { return install_.SampleDatabase(); }
    // Whether the menu's entry of that hook is enabled now.
    static bool Enabled(Zam_CHookMenu& menu, int32_t hookId) {
        // Calling OnCmdMsg with -1 and a state pointer asks whether the entry is enabled; with 0
        // and no pointer it runs the entry, as other tests here do.
        for (const Zam_SHookMenuEntry& entry : menu.GetEntries())
            if (entry.lHookId == hookId) {
                bool state = false;
                EXPECT_EQ(menu.OnCmdMsg(entry.lCommandId, -1, &state), 1);
                return state;
            }
        // A hook that is not among the entries fails the test, so it cannot pass for one that is
        // merely disabled.
        ADD_FAILURE() << hookId;
        return false;
    }

    // Initialised first, because the tests create QMenu widgets and Qt needs an application object
    // for those.
    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    Zam_CResource* res1_ = nullptr;
    FakeContext context_;
};

// Hook 10 appears in each menu of kind 1, hook 25 where a configuration can be selected, hook 30
// where a resource can, and hook 40 in the dictionary's menu only.
TEST_F(HookMenuTest, EachMenuAppendsTheEntriesOfItsSelectionModesOnce) {
    Zam_CHookMenuZamConfigResource hardware(nullptr, context_);
    Zam_CHookMenuZamConfig configuration(nullptr, context_);
    Zam_CHookMenuZamResource resource(nullptr, context_);
    Zam_CHookMenuDic dictionary(nullptr, context_);
    Zam_CHookMenuDic empty(nullptr, context_);
    struct Case {
        Zam_CHookMenu* menu;
        int32_t kind;
        std::vector<std::string> texts;
        int32_t firstId;
    } cases[] = {
        {&hardware, 1, {"Open", "-", "Hook 10", "Hook 25", "Hook 30"}, 4884},
        {&configuration, 1, {"Open", "-", "Hook 10", "Hook 25"}, 4884},
        {&resource, 1, {"Open", "-", "Hook 10", "Hook 30"}, 4820},
        {&dictionary, 1, {"Open", "-", "Hook 10", "Hook 40"}, 4852},
        // A kind without entries appends nothing, not even the separator.
        {&empty, 2, {"Open"}, 4852},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.texts.size());
        QMenu menu;
        menu.addAction("Open");
        // Create only loads the entries; the QMenu stays as it is until AppendItems, which is why
        // IsAppended is still false afterwards.
        c.menu->Create(c.kind, 251, Path());
        EXPECT_FALSE(c.menu->IsAppended());
        c.menu->AppendItems(&menu);
        EXPECT_TRUE(c.menu->IsAppended());
        EXPECT_EQ(Texts(menu), c.texts);
        // Pointed at, an entry says its text on the status bar.
        for (QAction* action : menu.actions().mid(2)) EXPECT_EQ(action->statusTip(), action->text());
        // The entries hold all hooks of the kind, including those the menu does not show, and ids
        // are given by position in that list. So the third entry is hook 30 even in the
        // configuration's menu, and the id after the first is hook 25 even in the resource's menu,
        // which leaves hook 25 out.
        if (!c.menu->GetEntries().empty()) {
            EXPECT_EQ(c.menu->GetEntries()[0].lCommandId, c.firstId);
            EXPECT_EQ(c.menu->GetEntries()[2].bFlag, 1);  // the module flags hook 30
            std::string prompt;
            EXPECT_EQ(c.menu->GetEntryPrompt(c.firstId + 1, prompt), 1);
            EXPECT_EQ(prompt, "Hook 25");
        }
    }
}

TEST_F(HookMenuTest, DestroyingAMenuRemovesOnlyItsOwnItems) {
    QMenu menu;
    menu.addAction("Open");
    {
        Zam_CHookMenuZamResource resource(nullptr, context_);
        resource.Create(1, 0, Path());
        resource.AppendItems(&menu);
        // "Open", the separator, hook 10 and hook 30. The last three belong to the hook menu and
        // have to go with it.
        EXPECT_EQ(menu.actions().size(), 4);
    }
    EXPECT_EQ(Texts(menu), std::vector<std::string>{"Open"});
    // A context menu closed and destroyed before its hook menu.
    Zam_CHookMenuZamResource resource(nullptr, context_);
    // Here the QMenu is destroyed first and takes its actions along. The hook menu lives until the
    // end of the test and must not touch them when it is destroyed in turn; it goes on reporting
    // that it was appended.
    resource.Create(1, 0, Path());
    {
        QMenu shortLived;
        resource.AppendItems(&shortLived);
    }
    EXPECT_TRUE(resource.IsAppended());
}

TEST_F(HookMenuTest, EnablingFollowsTheSelectionAndTheWorkbench) {
    Zam_CHookMenuZamConfigResource hardware(nullptr, context_);
    hardware.Create(1, 0, Path());
    const auto enabled = &HookMenuTest::Enabled;
    // Nothing selected: only the entry without selection.
    EXPECT_TRUE(enabled(hardware, 10));
    EXPECT_FALSE(enabled(hardware, 25));
    EXPECT_FALSE(enabled(hardware, 30));
    // A configuration selected.
    context_.configuration = "Config1";
    EXPECT_TRUE(enabled(hardware, 25));
    EXPECT_FALSE(enabled(hardware, 30));
    // A resource active as well: the configuration entry stays enabled...
    context_.active = res1_;
    EXPECT_TRUE(enabled(hardware, 25));
    EXPECT_TRUE(enabled(hardware, 30));
    // ...unless "HookMenuConfigAndResource" is 0.
    StrictConfigMenu strict(context_);
    // Same selection as just before, a configuration and an active resource, so only the setting
    // makes the difference. Without an active resource the entry is enabled again.
    strict.Create(1, 0, Path());
    EXPECT_FALSE(enabled(strict, 25));
    context_.active = nullptr;
    EXPECT_TRUE(enabled(strict, 25));
    context_.active = res1_;
    // Hook 25 changes the project: it waits while the workbench is locked.
    context_.locked = true;
    // The configuration is still selected and enabled this entry before, so the lock alone turns
    // it off. Hook 10 does not change the project and stays enabled.
    EXPECT_FALSE(enabled(hardware, 25));
    EXPECT_TRUE(enabled(hardware, 10));

    Zam_CHookMenuDic dictionary(nullptr, context_);
    dictionary.Create(1, 0, Path());
    // The lock is lifted first, so the missing dictionary selection is the only reason left for
    // hook 40 to be disabled.
    context_.locked = false;
    EXPECT_FALSE(enabled(dictionary, 40));
    context_.dictionarySelection = "Count";
    EXPECT_TRUE(enabled(dictionary, 40));
}

// An entry that changes the project waits while the active resource is
// held by another workbench, as while it is locked by its password.
TEST_F(HookMenuTest, ProjectChangingEntriesWaitOnAResourceAnotherWorkbenchHolds) {
    // The other user's name is written before this test opens a structure of its own, so the
    // document made from it finds resource 1 taken. Resource 2 is left alone and serves for
    // comparison.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE Resources SET UserName = 'pc9.bob' WHERE RefResource = 1", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Zam_CProjectStructure structure;
    ASSERT_EQ(structure.Open(Path(), 0, 0), 1);
    Zam_CDocArchitecture document(&structure, "pc1.anna");
    ASSERT_EQ(document.OnNewDocument(), 1);
    Zam_CResource* held = zam_requests::FindResourceByRefs(structure.GetProject(), 1, 1);
    Zam_CResource* free = zam_requests::FindResourceByRefs(structure.GetProject(), 1, 2);
    ASSERT_TRUE(held && free);
    ASSERT_EQ(held->IsLockedByUser(), 1);
    ASSERT_EQ(free->IsLockedByUser(), 0);

    Zam_CHookMenuZamConfigResource hardware(nullptr, context_);
    hardware.Create(1, 0, Path());
    Zam_CHookMenuZamResource resource(nullptr, context_);
    resource.Create(1, 0, Path());
    const auto enabled = &HookMenuTest::Enabled;
    context_.configuration = "Config1";
    context_.selection = true;
    // Only the active resource changes between the two rounds. Hook 25 follows it, while hooks 10
    // and 30 stay enabled on the held resource in both menus.
    for (Zam_CResource* active : {free, held}) {
        SCOPED_TRACE(active->GetName());
        context_.active = active;
        EXPECT_EQ(enabled(hardware, 25), active == free);  // changes the project
        EXPECT_TRUE(enabled(hardware, 10));
        EXPECT_TRUE(enabled(hardware, 30));
        EXPECT_TRUE(enabled(resource, 30));
    }
    // The context outlives the structure opened in this test, so its pointer to a resource of that
    // structure is cleared before the structure goes.
    context_.active = nullptr;
    document.OnCloseDocument();
}

TEST_F(HookMenuTest, RunningAnEntryPassesTheSelection) {
    context_.configuration = "Config1";
    context_.active = res1_;
    context_.selection = true;
    Zam_CHookMenuZamConfigResource hardware(nullptr, context_);
    hardware.Create(1, 0, Path());
    Zam_CHookMenuZamResource resource(nullptr, context_);
    resource.Create(1, 0, Path());
    Zam_CHookMenuDic dictionary(nullptr, context_);
    dictionary.Create(1, 0, Path());
    context_.dictionarySelection = "Count";

    // An entry's command is the menu's first id plus its position: 0 for hook 10, 2 for hook 30, 3
    // for hook 40. Hook 10 takes no selection, so none is passed on although a configuration and a
    // resource are selected.
    EXPECT_EQ(hardware.OnCmdMsg(4884, 0, nullptr), 1);      // hook 10, no selection
    EXPECT_EQ(hardware.OnCmdMsg(4884 + 2, 0, nullptr), 1);  // hook 30, resource
    EXPECT_EQ(resource.OnCmdMsg(4820 + 2, 0, nullptr), 1);
    EXPECT_EQ(dictionary.OnCmdMsg(4852 + 3, 0, nullptr), 1);
    // The command still counts as handled and returns 1, but the hook does not run: the record
    // below has one line for hook 40, not two.
    context_.dictionarySaveResult = 1;  // the dictionary could not be saved
    EXPECT_EQ(dictionary.OnCmdMsg(4852 + 3, 0, nullptr), 1);
    EXPECT_EQ(hardware.OnCmdMsg(4999, 0, nullptr), 0);  // not an entry's id
    const std::string p = Path();
    EXPECT_EQ(Executed(), (std::vector<std::string>{
                              "execute|" + p + "|1|10||(null)",
                              "execute|" + p + "|1|30|Config1\\Res1|1",
                              "execute|" + p + "|1|30|Config1\\Res1|1",
                              "execute|" + p + "|1|40|Count|Res1",
                          }));
    // Five entries were handled, and the one stopped by the dictionary is among them, so the
    // document was saved for it too. The unknown id 4999 caused no save.
    EXPECT_EQ(context_.saves, 5);
}

TEST_F(HookMenuTest, ProjectContentItemsRunTheirEntries) {
    Zam_CHookMenu project(nullptr, context_);
    project.Create(ZAM_HOOKMENU_PROJECT, 0, Path());
    // The lines below use the last entry and the last item, which exist only if the list is not
    // empty.
    ASSERT_FALSE(project.GetEntries().empty());
    std::vector<std::unique_ptr<Zam_CHookMenuItem>> items;
    for (const Zam_SHookMenuEntry& entry : project.GetEntries())
        items.push_back(std::make_unique<Zam_CHookMenuItem>(nullptr, project, entry));
    const Zam_CHookMenuItem& last = *items.back();
    EXPECT_EQ(last.GetName(), project.GetEntries().back().strText);
    EXPECT_EQ(last.GetSectionNumber(), Zam_CHookMenuItem::kSection);
    EXPECT_EQ(last.GetEntry().lHookId, project.GetEntries().back().lHookId);
    // Opening the item runs its entry through the project menu, with kind 3 and no selection in
    // the record.
    items.back()->Open();
    EXPECT_EQ(Executed(), (std::vector<std::string>{"execute|" + Path() + "|3|" +
                                                    std::to_string(last.GetEntry().lHookId) + "||(null)"}));
}

TEST_F(HookMenuTest, TheMainFrameRoutesEntryCommandsToTheirMenu) {
    Zam_CMainFrame frame;
    bool firstSeen = false;
    // Would note every command that reaches it and lets it pass on by returning false, so
    // firstSeen tells whether it was still asked after its removal.
    const int first = frame.AddCommandTarget([&](int) {
        firstSeen = true;
        return false;
    });
    {
        Zam_CHookMenuZamConfig configuration(&frame, context_);
        configuration.Create(1, 0, Path());
        // Removing an earlier target leaves the menu's own in place.
        frame.RemoveCommandTarget(first);
        frame.EnableCommand(4884, true);
        frame.RouteCommand(4884);
        EXPECT_FALSE(firstSeen);
        EXPECT_EQ(Executed().size(), 1u);
    }
    // The hook menu has been destroyed and is no longer a target of the frame, so the same command
    // runs nothing and the record stays at one line.
    frame.RouteCommand(4884);
    EXPECT_EQ(Executed().size(), 1u);
}

}  // namespace hook_menu_test

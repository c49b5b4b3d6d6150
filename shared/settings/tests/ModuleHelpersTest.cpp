// Loader tests. The absent-module cases come first: the stand-in options
// module, once loaded by a later case, could otherwise still be resident.
#include <gtest/gtest.h>

#include <cstring>

#include "shared/settings/FileHelpers.h"
#include "shared/settings/OptionsDll.h"
#include "shared/settings/tests/SettingsTestSupport.h"

namespace {

// Points the module search at the stand-in options module, and gives the
// tests its extra exports.
class WithTestModule : public SettingsTest {
protected:
    // The search path must be set before Load, which looks for the module there. The reset lets
    // each test count calls from a known start. `view` may be null when the module was not built,
    // so the tests assert it before they use Call, which dereferences it.
    WithTestModule() {
        env.Set("VELMORA_MODULE_PATH", std::string(SETTINGS_TEST_MODULE_DIR));
        view = plat::modules::Module::Load("OPT");
        if (view) view->Entry<void (*)()>("TestOpt_Reset")();
    }
    int32_t Call(const char* name) { return view->Entry<int32_t (*)()>(name)(); }

    // Lives as long as the fixture, so the counters can still be read after an OPT_COptionsDll of
    // the test is gone.
    std::unique_ptr<plat::modules::Module> view;
};

}  // namespace

TEST_F(SettingsTest, OptionsModuleAbsentAnswersFixedCodes) {
    OPT_COptionsDll dll("/users/tester.INI", "/users/Default.INI");
    EXPECT_EQ(dll.IsLoaded(), 0);
    EXPECT_FALSE(dll.HasOptionsDialog());
    EXPECT_EQ(dll.IsInitialised(), 1);  // set even without the entry point
    uint32_t value = 1234;
    // The GetOption calls report a missing entry with a negative code and leave the caller's
    // variable as it was; the calls from ModifyOptions on answer 0.
    EXPECT_EQ(dll.GetOptionDWORD(3, &value), OPT_COptionsDll::kMissingEntry);
    EXPECT_EQ(value, 1234u);
    int32_t flag = 5;
    EXPECT_EQ(dll.GetOptionBOOL(3, &flag), -5);
    EXPECT_EQ(dll.GetOptionCOLORREF(3, &value), -5);
    char buffer[8] = "keep";
    EXPECT_EQ(dll.GetOptionString(3, buffer, sizeof buffer), -5);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(dll.ModifyOptions(1, 2), 0);
    EXPECT_EQ(dll.NoDlgModifyOptions(1, 2, 3, 4), 0);
    EXPECT_EQ(dll.SaveOptionsAs("/x.ini"), 0);
    EXPECT_EQ(dll.Init(nullptr, nullptr), 0);
    EXPECT_EQ(dll.Exit(), 0);
    EXPECT_EQ(dll.IsInitialised(), 0);
}

TEST_F(SettingsTest, QeshAbsentIsRecordedAndNotRetried) {
    QeshModuleHolder holder;
    holder.Start();
    EXPECT_EQ(holder.GetModule(), nullptr);
    EXPECT_NE(holder.GetLoadError(), 0);
    // Ownership is reported even though the load failed, and ends only with Exit.
    EXPECT_EQ(holder.OwnsModule(), 1);
    EXPECT_EQ(holder.LoadAttempts(), 1);

    QeshEntryPoint query("QeshGetWorkbenchMode");
    EXPECT_EQ(query.Resolve(holder), nullptr);
    EXPECT_EQ(query.GetState(), QeshEntryPoint::State::Missing);
    // The second Resolve answers from the Missing state.
    EXPECT_EQ(query.Resolve(holder), nullptr);
    EXPECT_EQ(holder.LoadAttempts(), 1);  // the recorded error stops a second load

    holder.Exit();
    EXPECT_EQ(holder.OwnsModule(), 0);
    // After exit no name is held, so nothing is loaded.
    EXPECT_FALSE(holder.EnsureLoaded());
    EXPECT_EQ(holder.LoadAttempts(), 1);
}

TEST_F(WithTestModule, OptionsModulePresent) {
    ASSERT_NE(view, nullptr) << "test module not built in " << SETTINGS_TEST_MODULE_DIR;
    {
        // A user path with a null default path still initialises with both.
        OPT_COptionsDll dll("/users/tester.INI", nullptr);
        ASSERT_EQ(dll.IsLoaded(), 1);
        EXPECT_TRUE(dll.HasOptionsDialog());
        EXPECT_EQ(Call("TestOpt_InitCalls"), 1);
        // Only the second path is null here, and the call is still passed on to the module.
        EXPECT_EQ(Call("TestOpt_NullMask"), 2);
        EXPECT_STREQ(view->Entry<const char* (*)()>("TestOpt_UserIni")(), "/users/tester.INI");

        uint32_t value = 0;
        EXPECT_EQ(dll.GetOptionDWORD(3, &value), 1);
        EXPECT_EQ(value, 37u);
        int32_t flag = 0;
        EXPECT_EQ(dll.GetOptionBOOL(5, &flag), 1);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(dll.GetOptionCOLORREF(2, &value), 1);
        EXPECT_EQ(value, 0x00FF0002u);
        char buffer[6];
        // Six bytes hold five characters and the terminating zero, so the text is cut to "optio".
        EXPECT_EQ(dll.GetOptionString(42, buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, "optio");
        // The expected answers are the sums of the arguments, 40 + 2 here and 1 + 2 + 3 + 4 below,
        // so a lost argument would show.
        EXPECT_EQ(dll.ModifyOptions(40, 2), 42);
        EXPECT_EQ(dll.NoDlgModifyOptions(1, 2, 3, 4), 10);
        EXPECT_EQ(dll.SaveOptionsAs("/x.ini"), 13);

        EXPECT_EQ(dll.Exit(), 12);
        // The second Exit does not reach the module, as the count of 1 below confirms.
        EXPECT_EQ(dll.Exit(), 0);  // not initialised any more
        EXPECT_EQ(Call("TestOpt_ExitCalls"), 1);
        // Initialises again so that the destructor at the end of the block has something to end.
        EXPECT_EQ(dll.Init("/u.ini", "/d.ini"), 11);
    }
    // The destructor ends the initialisation.
    EXPECT_EQ(Call("TestOpt_ExitCalls"), 2);

    // An object built without paths does not initialise: the count stays at 2, one from the
    // constructor above and one from the explicit Init.
    OPT_COptionsDll plain;
    EXPECT_EQ(plain.IsInitialised(), 0);
    EXPECT_EQ(Call("TestOpt_InitCalls"), 2);
}

TEST_F(WithTestModule, EntryPointMemoOfALoadedModule) {
    ASSERT_NE(view, nullptr);
    QeshModuleHolder holder("OPT");
    holder.Start();
    ASSERT_NE(holder.GetModule(), nullptr);
    EXPECT_EQ(holder.GetLoadError(), 0);

    QeshEntryPoint present("OPT_GetOptionDWORD");
    QeshEntryPoint missing("NoSuchEntry");
    // Nothing is looked up until the first Get or Resolve.
    EXPECT_EQ(present.GetState(), QeshEntryPoint::State::NotResolved);
    auto fn = present.Get<OPT_PFN_GetOptionDWORD>(holder);
    ASSERT_NE(fn, nullptr);
    uint32_t value = 0;
    fn(1, &value);
    // The value follows the option number: 17 for option 1, as 37 for option 3 in the test above.
    EXPECT_EQ(value, 17u);
    EXPECT_EQ(present.GetState(), QeshEntryPoint::State::Present);
    // Here the module is loaded and only the entry is absent; the state is the same as for an
    // absent module.
    EXPECT_EQ(missing.Resolve(holder), nullptr);
    EXPECT_EQ(missing.GetState(), QeshEntryPoint::State::Missing);
    holder.Exit();
    EXPECT_EQ(holder.GetModule(), nullptr);
}

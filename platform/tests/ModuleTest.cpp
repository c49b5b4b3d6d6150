/*
 * Loads a test module through several spellings of its name and calls a function from it, then
 * checks that a failed load yields both an error code and a message.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/modules/Module.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::modules;

TEST(Module, LoadsByNameWithoutCaseAndDllSuffix) {
    plat::testsupport::TestEnv env;
    for (const char* name : {"VelTestModule", "veltestmodule.dll", "VELTESTMODULE.DLL"}) {
        // Starts at a value other than 0, so the check below shows that a successful load writes 0
        // itself.
        int error = -1;
        auto m = Module::Load(name, &error);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(error, 0);
        auto add = m->Entry<int (*)(int, int)>("VelTestAdd");
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add(2, 3), 5);
        EXPECT_EQ(m->Symbol("Missing"), nullptr);
    }
}

TEST(Module, MissingModuleAnswersModNotFound) {
    plat::testsupport::TestEnv env;
    int error = 0;
    std::string message;
    EXPECT_FALSE(Module::Load("NoSuchModule.dll", &error, &message));
    EXPECT_EQ(error, kModNotFound);
    EXPECT_FALSE(message.empty());
    // With the program folder redirected to an empty folder nothing is found.
    env.Set("VELMORA_MODULE_DIR", env.Path(""));
    // The test above loads this same name, so the redirected folder is what makes it fail here.
    EXPECT_FALSE(Module::Load("VelTestModule", &error));
    EXPECT_EQ(FindModuleFile("VelTestModule"), "");
}

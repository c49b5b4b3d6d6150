#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Vok/Vok.h"
#include "platform/testsupport/TestEnv.h"

using plat::testsupport::TestEnv;

namespace {

std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The answer of every hook, and whether the outputs were left alone.
struct Answers {
    int32_t exist, enhanced, prjLoad, openFile, upToDate, beforeUpdate, compact, buildCommand,
        beforeBuildResource, afterBuildResource, download, downloadConfig, downloadResource,
        onlineEx, online, openPou, savePou, print, wiring, newDevice, editConfig, targetChange,
        selector, editVariable, paste, menuNb, menuString;
    bool outputsUntouched;
};

Answers CallEveryHook() {
    Answers a{};
    char cur[256] = "cur", req[256] = "req", buffer[384] = "cfg", text[255] = "menu";
    int32_t warnings = 11, errors = 12, flag = 13;
    sProHookVariable variable{};
    std::strcpy(variable.comment, "comment");
    a.exist = ProHookExistFunction("ProHookOnPrint");
    a.enhanced = ProHookEnhancedIsLoaded();
    a.prjLoad = ProHookPrjLoad(0, "/p/PrjLibrary.mdb", 0, 1);
    a.openFile = ProHookOnOpenProjectFile("/p");
    a.upToDate = ProHookIsUpToDate("/p", cur, req);
    a.beforeUpdate = ProHookBeforeUpdate("/p", 0);
    a.compact = ProHookBeforeCompactDatabase("/p/PrjLibrary.mdb");
    a.buildCommand = ProHookBeforeBuildCommand(0, "/p/PrjLibrary.mdb", 0, 0);
    a.beforeBuildResource =
        ProHookBeforeBuildResource("/p/PrjLibrary.mdb", 1, 0, &warnings, &errors);
    a.afterBuildResource =
        ProHookAfterBuildResource("/p/PrjLibrary.mdb", 1, 0, 0, &warnings, &errors);
    a.download = ProHookOnDownload();
    a.downloadConfig = ProHookDownloadStartConfiguration("CFG", "");
    a.downloadResource = ProHookDownloadStartResource("RES");
    a.onlineEx = ProHookBeforeOnLineChangeEx(1);
    a.online = ProHookBeforeOnLineChange(1);
    a.openPou = ProHookBeforeOpenPOU("/p", "Cfg", "Res", "Main", nullptr, "SFC", nullptr);
    a.savePou = ProHookBeforeSavePOU("/p", 1, "Main", "ST");
    a.print = ProHookOnPrint();
    a.wiring = ProHookWiringCall(0, "/p/PrjLibrary.mdb", 1);
    a.newDevice = ProHookOnNewDevice(1, "pkg: drv: dev", 0, 8, 0, nullptr, nullptr);
    a.editConfig = ProHookEditConfig(buffer);
    a.targetChange = ProHookBeforeTargetChange("Cfg", "old", "new");
    a.selector = ProHookOnVariableSelector(1, "Main", "x", 5);
    a.editVariable = ProHookEditVariable("Cfg", "Cfg", 0, &variable);
    const int32_t refs[] = {1, 2};
    a.paste = ProHookBeforePasteVariable("/p/PrjLibrary.mdb", 2, refs, "Res");
    a.menuNb = ProHookMenuGetNb("/p/PrjLibrary.mdb", 1, 0);
    a.menuString = ProHookMenuGetString("/p/PrjLibrary.mdb", 1, 0, 3, text, &flag, 0);
    a.outputsUntouched = std::string(cur) == "cur" && std::string(req) == "req" &&
                         std::string(buffer) == "cfg" && std::string(text) == "menu" &&
                         warnings == 11 && errors == 12 && flag == 13 &&
                         std::string(variable.comment) == "comment";
    return a;
}

class VokTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("VELMORA_VOK_RECORD", env_.Path("hooks.log"));
        VokReloadHooksModule();
    }
    void TearDown() override { VokReloadHooksModule(); }
    void UseModule(const char* name) {
        env_.Set("VELMORA_VOK_HOOKS", std::string(name));
        VokReloadHooksModule();
    }
    TestEnv env_;
};

TEST_F(VokTest, WithoutAModuleEveryBeforeHookAllowsAndNothingIsTouched) {
    for (const char* name : {"", "NoSuchHooks", "Vok"}) {
        UseModule(name);
        Answers a = CallEveryHook();
        EXPECT_EQ(a.exist, 1) << name;
        EXPECT_EQ(a.enhanced, 0);
        EXPECT_EQ(a.prjLoad, 0);
        EXPECT_EQ(a.openFile, 1);
        EXPECT_EQ(a.upToDate, 1);
        EXPECT_EQ(a.beforeUpdate, -1);
        EXPECT_EQ(a.compact, 0);
        EXPECT_EQ(a.buildCommand, 0);
        EXPECT_EQ(a.beforeBuildResource, 0);
        EXPECT_EQ(a.afterBuildResource, 0);
        EXPECT_EQ(a.download, 1);
        EXPECT_EQ(a.downloadConfig, 0);
        EXPECT_EQ(a.downloadResource, 0);
        EXPECT_EQ(a.onlineEx, VOK_HOOK_ABSENT);
        EXPECT_EQ(a.online, 0);
        EXPECT_EQ(a.openPou, 0);
        EXPECT_EQ(a.savePou, 0);
        EXPECT_EQ(a.print, 1);
        EXPECT_EQ(a.wiring, 0);
        EXPECT_EQ(a.newDevice, 0);
        EXPECT_EQ(a.editConfig, 1);
        EXPECT_EQ(a.targetChange, 0);
        EXPECT_EQ(a.selector, 0);
        EXPECT_EQ(a.editVariable, 1);
        EXPECT_EQ(a.paste, 1);
        EXPECT_EQ(a.menuNb, 0);
        EXPECT_EQ(a.menuString, 0);
        EXPECT_TRUE(a.outputsUntouched) << name;
    }
}

TEST_F(VokTest, TheRecordingModuleSeesTheCallsInOrderWithTheirArguments) {
    UseModule("VokRecorder");
    EXPECT_EQ(ProHookExistFunction("ProHookOnPrint"), 0);
    EXPECT_EQ(ProHookExistFunction("ProHookOnDownload"), 1);
    EXPECT_EQ(ProHookEnhancedIsLoaded(), 1);
    EXPECT_EQ(ProHookPrjLoad(42, "/p/PrjLibrary.mdb", 1, 0), 0);
    EXPECT_EQ(ProHookBeforeBuildCommand(42, "/p/PrjLibrary.mdb", 3, 0), 5);
    int32_t warnings = 0, errors = 0;
    EXPECT_EQ(ProHookAfterBuildResource("/p/PrjLibrary.mdb", 3, 2, 42, &warnings, &errors), 0);
    EXPECT_EQ(warnings, 7);
    EXPECT_EQ(errors, 3);
    char cur[256] = "", req[256] = "";
    EXPECT_EQ(ProHookIsUpToDate("/p", cur, req), 0);
    EXPECT_STREQ(cur, "1.0");
    EXPECT_STREQ(req, "2.0");
    EXPECT_EQ(ProHookSaveChangeVar("/p/PrjLibrary.mdb", 17, 2, "17:x/1/2/3/4/c/5/6"), 0);
    // A missing entry of a present module answers as a missing hook.
    EXPECT_EQ(ProHookBeforeOnLineChangeEx(4), VOK_HOOK_ABSENT);
    EXPECT_EQ(ProHookBeforeOnLineChange(4), 2);
    EXPECT_EQ(ProHookOnDownload(), 1);
    const char* names[] = {"R1", "R2"};
    EXPECT_EQ(ProHookDownloadShowResources("CFG", names, 2), 0);
    sProHookVariable variable{};
    std::strcpy(variable.name, "Motor");
    EXPECT_EQ(ProHookEditVariable("Cfg", "Cfg", 0, &variable), 0);
    EXPECT_STREQ(variable.comment, "edited");
    char text[255] = "";
    int32_t flag = 0;
    EXPECT_EQ(ProHookMenuGetString("/p/PrjLibrary.mdb", 2, 9, 31, text, &flag, 0), 1);
    EXPECT_STREQ(text, "Entry 31");
    EXPECT_EQ(flag, 1);

    // Off between ProHookDisable and ProHookEnable.
    EXPECT_EQ(ProHookOnPrint(), 0);
    ProHookDisable();
    EXPECT_EQ(ProHookOnPrint(), 1);
    EXPECT_EQ(ProHookExistFunction("ProHookOnPrint"), 1);
    ProHookEnable();
    EXPECT_EQ(ProHookOnPrint(), 0);
    ProHookExit();

    EXPECT_EQ(Lines(env_.Path("hooks.log")),
              (std::vector<std::string>{
                  "ProHookEnhancedIsLoaded",
                  "ProHookPrjLoad|42|/p/PrjLibrary.mdb|1|0",
                  "ProHookBeforeBuildCommand|42|/p/PrjLibrary.mdb|3|0",
                  "ProHookAfterBuildResource|/p/PrjLibrary.mdb|3|2|42",
                  "ProHookIsUpToDate|/p",
                  "ProHookSaveChangeVar|/p/PrjLibrary.mdb|17|2|17:x/1/2/3/4/c/5/6",
                  "ProHookBeforeOnLineChange|4",
                  "ProHookDownloadShowResources|CFG|R1|R2",
                  "ProHookEditVariable|Cfg|Cfg|0|Motor",
                  "ProHookMenuGetString|/p/PrjLibrary.mdb|2|9|31|0",
                  "ProHookOnPrint",
                  "ProHookDisable",
                  "ProHookEnable",
                  "ProHookOnPrint",
                  "ProHookExit",
              }));
}

}  // namespace

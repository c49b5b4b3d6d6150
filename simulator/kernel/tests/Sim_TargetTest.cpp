// The target's answers over a code builder of the tests: modules are six
// bytes (kind, POU number, check sum), and the code is the tests' counting
// code with that check sum.
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_FakeCode.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/VmoSys/VmoSys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sim_target_test {

using namespace std::chrono_literals;
using namespace sim_fake;
namespace fs = std::filesystem;

std::vector<uint8_t> Module(uint8_t kind, uint8_t id, uint32_t checkSum) {
    return {kind, id, static_cast<uint8_t>(checkSum), static_cast<uint8_t>(checkSum >> 8),
            static_cast<uint8_t>(checkSum >> 16), static_cast<uint8_t>(checkSum >> 24)};
}

class FakeBuilder : public Sim_ICodeBuilder {
public:
    bool Inspect(const std::vector<uint8_t>& m, Sim_ModuleInfo& info) const override {
        if (m.size() != 6) return false;
        info = {};
        info.kind = m[0];
        info.moduleId = m[1];
        info.name = m[0] == 1 ? "RES1" : "POU" + std::to_string(m[1]);
        info.resourceCheckSum = info.moduleCheckSum = uint32_t{m[2]} | uint32_t{m[3]} << 8 | uint32_t{m[4]} << 16 | uint32_t{m[5]} << 24;
        info.formatVersion = 8;
        return true;
    }
    bool Split(const std::vector<uint8_t>& bytes, std::vector<std::vector<uint8_t>>& modules) const override {
        if (bytes.size() % 6) return false;
        for (size_t i = 0; i < bytes.size(); i += 6) modules.emplace_back(bytes.begin() + i, bytes.begin() + i + 6);
        return true;
    }
    Sim_Status Build(uint16_t, const Sim_Modules& modules, std::shared_ptr<Sim_IResourceCode>& code) override {
        Sim_ModuleInfo info;
        if (!Inspect(modules.configuration, info) || info.kind != 1) return SIM_STATUS_BAD_MODULE;
        code = std::make_shared<CountingCode>(info.resourceCheckSum);
        return SIM_STATUS_OK;
    }
    Sim_Status Modify(uint16_t, const Sim_Modules& modules, const Sim_IResourceCode&, const std::vector<Sim_Delta>& deltas,
                      uint32_t, Sim_Modules& changed, std::shared_ptr<Sim_IResourceCode>& code,
                      std::function<bool(const std::vector<uint8_t>&, std::vector<uint8_t>&)>& convert) override {
        changed = modules;
        for (const Sim_Delta& d : deltas)
            if (d.kind == 3) changed.configuration = d.bytes;
        if (Build(0, changed, code)) return SIM_STATUS_BAD_MODULE;
        convert = [](const std::vector<uint8_t>& from, std::vector<uint8_t>& to) {
            std::copy(from.begin(), from.end(), to.begin());
            return true;
        };
        return SIM_STATUS_OK;
    }
};

class TargetTest : public ::testing::Test {
protected:
    TargetTest() { target.AddResource(1); }

    // The download sequence of the data server: abort, prepare,
    // configuration packets, POU alloc and POU packets, link (`link` 1 also
    // saves the code).
    Sim_Status Download(uint32_t checkSum, uint32_t link = 0) {
        uint32_t size = 0;
        const auto conf = Module(1, 0, checkSum), pou = Module(4, 7, 0x55);
        target.DownloadAbort(1);
        if (auto s = target.DownloadPrepare(1, 6, size)) return s;
        if (auto s = target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 0, std::span(conf).first(4)})) return s;
        if (auto s = target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 4, std::span(conf).subspan(4)})) return s;
        if (auto s = target.DownloadPouAlloc(1)) return s;
        if (auto s = target.DownloadPacket(1, {Sim_EPacket::PouCode, 1, 0, pou})) return s;
        return target.DownloadLink(1, link);
    }
    void WriteCounter(uint32_t v) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        ASSERT_EQ(target.WriteVariables(1, {{{kCounter, 3, 1}, bytes}}), SIM_STATUS_OK);
    }
    uint8_t State(uint16_t t = 1) {
        uint8_t state = 99;
        EXPECT_EQ(target.KernelState(t, state), SIM_STATUS_OK);
        return state;
    }
    uint32_t Counter() {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(1, {{kCounter, 3, 1}}, values), SIM_STATUS_OK);
        uint32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    }

    plat::testsupport::TestEnv env;
    Sim_CTarget target{std::make_unique<FakeBuilder>(), env.Root() + "/target"};
};

TEST_F(TargetTest, DownloadedResourceStartsAndTellsItsState) {
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    EXPECT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_NO_CODE);
    ASSERT_EQ(Download(0xABCD), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_LOADED);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
    EXPECT_EQ(State(SIM_TARGET_CMG), SIM_STATE_RUNNING);

    Sim_ResourceInfo info;
    ASSERT_EQ(target.ResourceInfo(1, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.name, "RES1");
    EXPECT_EQ(info.bytes[Sim_ResourceInfo::kStateByte], SIM_STATE_RUNNING);
    EXPECT_EQ(info.values[Sim_ResourceInfo::kResourceChecksum], 0xABCDu);
    EXPECT_EQ(target.ChecksumCheck(1, 0xABCD), SIM_STATUS_OK);
    EXPECT_EQ(target.ChecksumCheck(1, 1), SIM_STATUS_CHECKSUM);
    // The POU module kept under the number its header carries.
    ASSERT_EQ(target.PouInfo(1, 1, 7, info), SIM_STATUS_OK);
    EXPECT_EQ(info.values[Sim_ResourceInfo::kResourceChecksum], 0x55u);
    EXPECT_EQ(target.PouInfo(1, 1, 1, info), SIM_STATUS_NO_CODE);

    std::vector<uint16_t> list;
    ASSERT_EQ(target.CmgResourceList(SIM_TARGET_CMG, true, list), SIM_STATUS_OK);
    EXPECT_EQ(list, std::vector<uint16_t>{1});
}

TEST_F(TargetTest, DownloadRequestsOutOfSequenceAreRefused) {
    uint32_t size = 0;
    const auto pou = Module(4, 1, 0);
    EXPECT_EQ(target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 0, pou}), SIM_STATUS_SEQUENCE);
    EXPECT_EQ(target.DownloadLink(1, 0), SIM_STATUS_SEQUENCE);
    ASSERT_EQ(target.DownloadPrepare(1, 6, size), SIM_STATUS_OK);
    EXPECT_EQ(target.DownloadPouAlloc(1), SIM_STATUS_SEQUENCE);  // no configuration yet
    EXPECT_EQ(target.DownloadPacket(1, {Sim_EPacket::PouCode, 1, 0, pou}), SIM_STATUS_SEQUENCE);
    EXPECT_EQ(target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 0xFFFFFFF0u, pou}), SIM_STATUS_BAD_MODULE);
    // A configuration module the builder cannot run leaves no code.
    ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 0, pou}), SIM_STATUS_OK);
    EXPECT_EQ(target.DownloadLink(1, 0), SIM_STATUS_BAD_MODULE);
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    EXPECT_EQ(target.Control(9, Sim_EControl::Start, 0), SIM_STATUS_NO_RESOURCE);
}

// The configuration's own download goes to the download daemon: taken in
// the same sequence, kept, and nothing of it runs or is listed.
TEST_F(TargetTest, TheDownloadDaemonTakesTheConfigurationsDownload) {
    constexpr uint16_t kDaemon = SIM_TARGET_DOWNLOAD;
    uint32_t size = 0;
    const auto conf = Module(1, 0, 0x1234);
    EXPECT_EQ(target.DownloadLink(kDaemon, 0), SIM_STATUS_SEQUENCE);
    ASSERT_EQ(target.DownloadAbort(kDaemon), SIM_STATUS_OK);
    ASSERT_EQ(target.DownloadPrepare(kDaemon, 6, size), SIM_STATUS_OK);
    ASSERT_EQ(target.DownloadPacket(kDaemon, {Sim_EPacket::Configuration, 0, 0, conf}), SIM_STATUS_OK);
    ASSERT_EQ(target.DownloadOptionInit(kDaemon, 1, 6, size), SIM_STATUS_OK);
    ASSERT_EQ(target.DownloadLink(kDaemon, 1), SIM_STATUS_OK);
    std::vector<uint16_t> list;
    ASSERT_EQ(target.CmgResourceList(SIM_TARGET_CMG, true, list), SIM_STATUS_OK);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(target.CmgResourceList(SIM_TARGET_CMG, false, list), SIM_STATUS_OK);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(target.Control(kDaemon, Sim_EControl::Start, 0), SIM_STATUS_NO_RESOURCE);
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    // The resource's own download is untouched by it.
    EXPECT_EQ(Download(0xABCD), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_LOADED);
}

TEST_F(TargetTest, SavedCodeIsRestoredAfterAnUnloadWithItsRetainedValues) {
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    WriteCounter(555);
    ASSERT_EQ(target.Control(1, Sim_EControl::Save, 3), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Unload, 0), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    std::vector<uint16_t> list;
    target.CmgResourceList(SIM_TARGET_CMG, false, list);
    EXPECT_EQ(list, std::vector<uint16_t>{1});
    ASSERT_EQ(target.Control(1, Sim_EControl::Restore, 0), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_LOADED);
    EXPECT_EQ(Counter(), 555u);  // not its initial 100
    ASSERT_EQ(target.CmgResource(SIM_TARGET_CMG, Sim_ECmgAction::Remove, 1), SIM_STATUS_OK);
    target.CmgResourceList(SIM_TARGET_CMG, false, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(TargetTest, ALinkThatSavesLeavesTheCodeStoredForTheConfigurationManager) {
    Sim_ResourceInfo info;
    std::vector<uint16_t> list;
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    target.CmgResourceList(SIM_TARGET_CMG, false, list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(target.ResourceInfo(SIM_TARGET_CMG, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.bytes[Sim_ResourceInfo::kStateByte], SIM_STATE_NO_CODE);
    EXPECT_EQ(info.name, "");

    ASSERT_EQ(Download(0x22, 1), SIM_STATUS_OK);
    target.CmgResourceList(SIM_TARGET_CMG, false, list);
    EXPECT_EQ(list, std::vector<uint16_t>{1});
    // The configuration manager tells of the stored code, the resource of
    // the code it runs.
    ASSERT_EQ(target.ResourceInfo(SIM_TARGET_CMG, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.name, "RES1");
    EXPECT_EQ(info.values[Sim_ResourceInfo::kResourceChecksum], 0x22u);
    EXPECT_EQ(info.bytes[Sim_ResourceInfo::kStateByte], SIM_STATE_STORED);
    ASSERT_EQ(target.ResourceInfo(1, 1, info), SIM_STATUS_OK);
    EXPECT_EQ(info.bytes[Sim_ResourceInfo::kStateByte], SIM_STATE_LOADED);

    // The kernel ended, its launch brings the stored code back.
    ASSERT_EQ(target.CmgResource(SIM_TARGET_CMG, Sim_ECmgAction::Terminate, 1), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    ASSERT_EQ(target.CmgLaunch(SIM_TARGET_CMG, 1, ""), SIM_STATUS_OK);
    EXPECT_EQ(State(), SIM_STATE_LOADED);
}

TEST_F(TargetTest, OnlineChangeKeepsTheValues) {
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(3, 2s));
    ASSERT_EQ(target.ModifyClean(1), SIM_STATUS_OK);
    ASSERT_EQ(target.ModifyChecksumAdd(1, 0x22), SIM_STATUS_OK);
    uint16_t number = 0;
    uint32_t size = 0;
    ASSERT_EQ(target.ModifyNewDelta(1, 3, 6, number, size), SIM_STATUS_OK);
    EXPECT_EQ(number, 1);
    const auto conf = Module(1, 0, 0x22);
    EXPECT_EQ(target.ModifyAccept(1, 0), SIM_STATUS_SEQUENCE);  // the delta is not whole
    EXPECT_EQ(target.ModifyDeltaPacket(1, 2, 0, conf), SIM_STATUS_SEQUENCE);
    EXPECT_EQ(target.ModifyDeltaPacket(1, 1, 1, conf), SIM_STATUS_BAD_MODULE);
    ASSERT_EQ(target.ModifyDeltaPacket(1, 1, 0, conf), SIM_STATUS_OK);
    const uint32_t before = Counter();
    ASSERT_EQ(target.ModifyAccept(1, 0), SIM_STATUS_OK);
    EXPECT_GE(Counter(), before);  // counting on from where it was, not from 100
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
    Sim_ResourceInfo info;
    target.ResourceInfo(1, 1, info);
    EXPECT_EQ(info.values[Sim_ResourceInfo::kResourceChecksum], 0x22u);
}

TEST_F(TargetTest, LocksAndForcedWritesByAddress) {
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    EXPECT_EQ(target.Lock(1, true, kCounter + 1, 0), SIM_STATUS_BAD_ADDRESS);  // no variable there
    ASSERT_EQ(target.Lock(1, true, kCounter, 0), SIM_STATUS_OK);
    ASSERT_EQ(target.OutWrite(1, kCounter, {3, 42, ""}), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(2, 2s));
    EXPECT_EQ(Counter(), 42u);
    bool locked = false;
    ASSERT_EQ(target.IsLocked(1, kCounter, locked), SIM_STATUS_OK);
    EXPECT_TRUE(locked);
    Sim_LockedList list;
    ASSERT_EQ(target.LockedList(1, 0, 10, list), SIM_STATUS_OK);
    EXPECT_EQ(list.total, 1);
    EXPECT_EQ(list.addresses, std::vector<uint32_t>{kCounter});
    EXPECT_EQ(target.OutWrite(1, kCounter, {9, 1, ""}), SIM_STATUS_MALFORMED);
    // An unlock at address 0 releases every lock.
    ASSERT_EQ(target.Lock(1, false, 0, 0), SIM_STATUS_OK);
    ASSERT_EQ(target.LockedList(1, 0, 10, list), SIM_STATUS_OK);
    EXPECT_EQ(list.total, 0);
}

TEST_F(TargetTest, BreakpointCallStackAndSteps) {
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    ASSERT_EQ(target.Breakpoint(1, true, 2, 20), SIM_STATUS_OK);
    Sim_BreakpointList breakpoints;
    ASSERT_EQ(target.BreakpointList(1, 0, 10, 0, breakpoints), SIM_STATUS_OK);
    ASSERT_EQ(breakpoints.entries.size(), 1u);
    EXPECT_EQ(target.LastDebugCommand(), 0);
    EXPECT_EQ(target.DebugExecute(1, 2), SIM_STATUS_NOT_HALTED);
    EXPECT_EQ(target.LastDebugCommand(), 2);  // kept though it did not run
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_HALTED, 2s));
    EXPECT_EQ(State(), SIM_STATE_BREAKPOINT);
    Sim_CallStack stack;
    ASSERT_EQ(target.CallStack(1, 0, 10, stack), SIM_STATUS_OK);
    ASSERT_EQ(stack.entries.size(), 2u);
    EXPECT_EQ(stack.entries[0].value, 2);  // innermost first
    EXPECT_EQ(stack.entries[0].values[2], 0x300u);
    EXPECT_EQ(stack.entries[1].value, 1);
    ASSERT_EQ(target.Breakpoint(1, false, 2, 20), SIM_STATUS_OK);
    ASSERT_EQ(target.DebugExecute(1, 4), SIM_STATUS_OK);
    EXPECT_EQ(target.LastDebugCommand(), 4);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(2, 2s));
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
}

// The status byte of a call stack says whether levels were left out.
TEST_F(TargetTest, CallStackStatusTellsOnlyOfLevelsLeftOut) {
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    ASSERT_EQ(target.Breakpoint(1, true, 2, 20), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_HALTED, 2s));
    struct Case {
        uint16_t start, maximum;
        size_t sent;
        uint8_t status;
    };
    // Two levels stand.
    for (const Case& c : {Case{0, 10, 2, 0}, Case{0, 2, 2, 0}, Case{0, 1, 1, 1}, Case{1, 1, 1, 0}}) {
        Sim_CallStack stack;
        ASSERT_EQ(target.CallStack(1, c.start, c.maximum, stack), SIM_STATUS_OK);
        EXPECT_EQ(stack.entries.size(), c.sent) << c.start << " " << c.maximum;
        EXPECT_EQ(stack.status, c.status) << c.start << " " << c.maximum;
    }
    ASSERT_EQ(target.Breakpoint(1, false, 2, 20), SIM_STATUS_OK);
    ASSERT_EQ(target.DebugExecute(1, 4), SIM_STATUS_OK);
}

TEST_F(TargetTest, PasswordGuardsTheResource) {
    Sim_CTarget guarded{std::make_unique<FakeBuilder>(), env.Root() + "/guarded", "secret"};
    guarded.AddResource(1);
    uint32_t size = 0;
    EXPECT_EQ(guarded.DownloadPrepare(1, 6, size), SIM_STATUS_PASSWORD);
    EXPECT_EQ(guarded.DownloadPrepare(SIM_TARGET_DOWNLOAD, 6, size), SIM_STATUS_PASSWORD);
    Sim_PasswordForm wrong{}, right{};
    dsysEncryptPassword8("guess", wrong.data());
    dsysEncryptPassword8("secret", right.data());
    EXPECT_EQ(guarded.PasswordCheck(1, wrong), SIM_STATUS_PASSWORD);
    EXPECT_EQ(guarded.DownloadPrepare(1, 6, size), SIM_STATUS_PASSWORD);
    ASSERT_EQ(guarded.PasswordCheck(1, right), SIM_STATUS_OK);
    EXPECT_EQ(guarded.DownloadPrepare(1, 6, size), SIM_STATUS_OK);
    // Changing it needs the old one.
    EXPECT_EQ(guarded.PasswordChange(1, wrong, wrong), SIM_STATUS_PASSWORD);
    EXPECT_EQ(guarded.PasswordChange(1, right, wrong), SIM_STATUS_OK);
    EXPECT_EQ(guarded.PasswordCheck(1, wrong), SIM_STATUS_OK);
}

TEST_F(TargetTest, FilesArriveWholeOrNotAtAll) {
    const std::string folder = env.Root() + "/target";
    const std::vector<uint8_t> data{'a', 'b', 'c', 'd'};
    EXPECT_EQ(target.FilePacket(SIM_TARGET_CMG, "X.TXT", 0, 4, data), SIM_STATUS_SEQUENCE);
    ASSERT_EQ(target.FileSendInit(SIM_TARGET_CMG, "X.TXT"), SIM_STATUS_OK);
    ASSERT_EQ(target.FilePacket(SIM_TARGET_CMG, "X.TXT", 0, 4, std::span(data).first(2)), SIM_STATUS_OK);
    EXPECT_FALSE(fs::exists(folder + "/X.TXT"));
    EXPECT_EQ(target.FilePacket(SIM_TARGET_CMG, "X.TXT", 2, 3, std::span(data).subspan(2)), SIM_STATUS_MALFORMED);
    ASSERT_EQ(target.FilePacket(SIM_TARGET_CMG, "X.TXT", 2, 4, std::span(data).subspan(2)), SIM_STATUS_OK);
    std::ifstream in(folder + "/X.TXT");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "abcd");
    ASSERT_EQ(target.FileDelete(SIM_TARGET_CMG, "X.TXT"), SIM_STATUS_OK);
    EXPECT_FALSE(fs::exists(folder + "/X.TXT"));
}

// What the folder holds is offered for upload: plain regular files only,
// never a file being received, a folder, a link or a name with a path.
TEST_F(TargetTest, StoredFilesAreTheFoldersPlainFilesReadWhereTheyLie) {
    const std::string folder = env.Root() + "/target";
    fs::create_directories(folder + "/SUB");
    std::ofstream(folder + "/B.PXF") << "package";
    std::ofstream(folder + "/A.TXT") << "";
    std::ofstream(folder + "/C.PXF.part") << "half";
    std::ofstream(env.Root() + "/OUTSIDE") << "secret";
    fs::create_symlink(env.Root() + "/OUTSIDE", folder + "/LINK");

    std::vector<Sim_StoredFile> files;
    ASSERT_EQ(target.StoredFiles(SIM_TARGET_CMG, files), SIM_STATUS_OK);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "A.TXT");
    EXPECT_EQ(files[0].size, 0u);
    EXPECT_EQ(files[1].name, "B.PXF");
    EXPECT_EQ(files[1].size, 7u);

    struct Case {
        const char* name;
        uint32_t offset, maximum;
        Sim_Status status;
        const char* bytes;
    };
    const Case cases[] = {
        {"B.PXF", 0, 100, SIM_STATUS_OK, "package"},
        {"B.PXF", 3, 2, SIM_STATUS_OK, "ka"},
        {"B.PXF", 7, 10, SIM_STATUS_OK, ""},
        {"B.PXF", 8, 10, SIM_STATUS_MALFORMED, ""},
        {"A.TXT", 0, 10, SIM_STATUS_OK, ""},
        {"C.PXF.part", 0, 10, SIM_STATUS_FAILED, ""},
        {"LINK", 0, 10, SIM_STATUS_FAILED, ""},
        {"SUB", 0, 10, SIM_STATUS_FAILED, ""},
        {"../OUTSIDE", 0, 10, SIM_STATUS_FAILED, ""},
        {"..", 0, 10, SIM_STATUS_FAILED, ""},
        {"MISSING", 0, 10, SIM_STATUS_FAILED, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data;
        uint32_t total = 99;
        EXPECT_EQ(target.StoredFileRead(SIM_TARGET_CMG, c.name, c.offset, c.maximum, data, total), c.status) << c.name;
        EXPECT_EQ(std::string(data.begin(), data.end()), c.bytes) << c.name << " " << c.offset;
        if (c.status == SIM_STATUS_OK) {
            EXPECT_EQ(total, std::string(c.name) == "B.PXF" ? 7u : 0u) << c.name;
        }
    }

    // Behind a password nothing is listed or read until it was given.
    Sim_CTarget guarded{std::make_unique<FakeBuilder>(), folder, "secret"};
    std::vector<Sim_StoredFile> none;
    std::vector<uint8_t> data;
    uint32_t total = 0;
    EXPECT_EQ(guarded.StoredFiles(SIM_TARGET_CMG, none), SIM_STATUS_PASSWORD);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(guarded.StoredFileRead(SIM_TARGET_CMG, "B.PXF", 0, 10, data, total), SIM_STATUS_PASSWORD);
    EXPECT_TRUE(data.empty());
    Sim_PasswordForm right{};
    dsysEncryptPassword8("secret", right.data());
    ASSERT_EQ(guarded.PasswordCheck(SIM_TARGET_CMG, right), SIM_STATUS_OK);
    EXPECT_EQ(guarded.StoredFileRead(SIM_TARGET_CMG, "B.PXF", 0, 10, data, total), SIM_STATUS_OK);
    EXPECT_EQ(total, 7u);
}

// The exchange file sent with a download is kept under the resource's name
// once the download is linked; the other option modules are dropped.
TEST_F(TargetTest, ADownloadsExchangeFileIsKeptForUpload) {
    const auto conf = Module(1, 0, 0x21), pou = Module(4, 7, 0x55);
    const std::vector<uint8_t> package{'p', 'a', 'c', 'k', 'a', 'g', 'e'}, symbols{1, 2, 3};
    struct Case {
        const char* what;
        uint32_t announced;  // the exchange file's size, as the option's init says
        size_t sent;         // bytes of it sent
        Sim_Status link;
        bool kept;
    };
    for (const Case& c : {Case{"whole", 7, 7, SIM_STATUS_OK, true}, Case{"short", 7, 4, SIM_STATUS_BAD_MODULE, false},
                          Case{"none", 0, 0, SIM_STATUS_OK, false}}) {
        fs::remove_all(env.Root() + "/target");
        uint32_t size = 0;
        target.DownloadAbort(1);
        ASSERT_EQ(target.DownloadPrepare(1, 6, size), SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 0, conf}), SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadPouAlloc(1), SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::PouCode, 1, 0, pou}), SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadOptionInit(1, 1, 3, size), SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::OptionModule, 1, 0, symbols}), SIM_STATUS_OK);
        if (c.announced) {
            ASSERT_EQ(target.DownloadOptionInit(1, 3, c.announced, size), SIM_STATUS_OK);
            ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::OptionModule, 3, 0, std::span(package).first(c.sent)}),
                      SIM_STATUS_OK);
            // Past the announced size: refused.
            EXPECT_EQ(target.DownloadPacket(1, {Sim_EPacket::OptionModule, 3, 7, std::span(package).first(1)}),
                      SIM_STATUS_SEQUENCE);
        }
        EXPECT_EQ(target.DownloadLink(1, 0), c.link) << c.what;
        std::vector<Sim_StoredFile> files;
        ASSERT_EQ(target.StoredFiles(SIM_TARGET_CMG, files), SIM_STATUS_OK);
        ASSERT_EQ(files.size(), c.kept ? 1u : 0u) << c.what;
        if (!c.kept) continue;
        EXPECT_EQ(files[0].name, "RES1.PXF");
        std::vector<uint8_t> data;
        uint32_t total = 0;
        ASSERT_EQ(target.StoredFileRead(SIM_TARGET_CMG, "RES1.PXF", 0, 100, data, total), SIM_STATUS_OK);
        EXPECT_EQ(data, package);
    }
}

TEST_F(TargetTest, WarningsAreReadUntilFlushed) {
    ASSERT_EQ(Download(0x11), SIM_STATUS_OK);
    std::vector<uint8_t> one{1};
    ASSERT_EQ(target.WriteVariables(1, {{{kDivisor, 1, 1}, one}}), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_ERROR, 2s));
    Sim_WarningLog log;
    ASSERT_EQ(target.Warnings(1, 10, log), SIM_STATUS_OK);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].value1, 0x102u);
    EXPECT_EQ(log.entries[0].text, "MAIN");
    ASSERT_EQ(target.WarningsFlush(1), SIM_STATUS_OK);
    ASSERT_EQ(target.Warnings(1, 10, log), SIM_STATUS_OK);
    EXPECT_TRUE(log.entries.empty());
}

// Each status has a number and a text of its own: the password demand and a
// request the target does not serve are told apart by the workbench side.
TEST(TargetStatusTest, EveryStatusHasItsOwnNumberAndText) {
    const Sim_Status statuses[] = {SIM_STATUS_OK,          SIM_STATUS_FAILED,      SIM_STATUS_MALFORMED,
                                   SIM_STATUS_NO_RESOURCE, SIM_STATUS_NO_CODE,     SIM_STATUS_SEQUENCE,
                                   SIM_STATUS_BAD_MODULE,  SIM_STATUS_NOT_HALTED,  SIM_STATUS_BAD_ADDRESS,
                                   SIM_STATUS_FILE,        SIM_STATUS_CHECKSUM,    SIM_STATUS_PASSWORD,
                                   SIM_STATUS_UNSUPPORTED};
    std::set<Sim_Status> numbers;
    std::set<std::string> texts;
    for (const Sim_Status status : statuses) {
        EXPECT_TRUE(numbers.insert(status).second) << int(status);
        const std::string text = Sim_StatusText(status);
        EXPECT_NE(text, "status " + std::to_string(status)) << int(status);
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    EXPECT_EQ(SIM_STATUS_PASSWORD, 161);
    EXPECT_EQ(Sim_StatusText(200), "status 200");
}

}  // namespace sim_target_test

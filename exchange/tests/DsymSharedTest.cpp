// Symbol tables shared between processes through the system layer: one
// process loads, another links the same table; a table whose loader was
// killed while filling it is refused while the loader lives and loaded
// again once it died; the default symbols file of a resource.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/Dsym_Areas.h"
#include "exchange/Dsym_Table.h"
#include "exchange/Tgx_Sym.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/tests/VmoSysTestChild.h"
#include "platform/testsupport/TestEnv.h"

namespace dsym_shared_test {

using vmosys_test::Gate;
using vmosys_test::Joined;
using vmosys_test::Spawn;

const char* const kText =
    "[MAIN]\nRESOURCE=SHARED,0x77\n[TYPE]\nT1=DINT,0,4,3\n"
    "[VARIABLE]\nV1=Counter,0,0x40,0,0x9,0,1,X,X,X,0,N\n[END]\n";

class DsymShared : public ::testing::Test {
protected:
    plat::testsupport::TestEnv env;  // a runtime folder, so area names of our own
    std::string file = env.WriteFile("shared.xtc", kText);
    std::string missing = env.Path("missing.xtc");
};

strTgxResInfo Expected(uint16_t resource) {
    strTgxResInfo expected{};
    expected.usNumber = resource;
    std::strcpy(expected.szName, "SHARED");
    expected.ulValue[2] = 0x77;
    return expected;
}

// Whether the table at base holds the variable of kText.
bool HoldsCounter(const void* base) {
    const strDsymVar* v = base ? dsymSeaVarFromName(base, "Counter", nullptr, nullptr) : nullptr;
    return v && v->ulVA == 0x40 && v->usUA == 9;
}

TEST_F(DsymShared, OneProcessLoadsAnotherLinks) {
    strDsysSpcHdl handle{};
    void* base = dsymInit(&handle, nullptr, 60, file.c_str(), nullptr);
    ASSERT_NE(base, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(dsym::Header(base)->ulLoaderPid, dsysNotifPidSelf());
    // The child finds the table without a file to read.
    const std::string noFile = missing;
    ASSERT_TRUE(Joined(Spawn([&] {
        strDsysSpcHdl mine{};
        const strTgxResInfo expected = Expected(60);
        void* linked = dsymInit(&mine, &expected, 60, noFile.c_str(), nullptr);
        return HoldsCounter(linked) && dsymExit(&mine, linked) == 0;
    })));
    EXPECT_EQ(dsymExit(&handle, base), 0);

    // And the other way: a table the child loaded and still holds.
    Gate loaded, done;
    const pid_t child = Spawn([&] {
        strDsysSpcHdl mine{};
        void* own = dsymInit(&mine, nullptr, 61, file.c_str(), nullptr);
        loaded.Open();
        done.Wait();
        return own && dsymExit(&mine, own) == 0;
    });
    ASSERT_TRUE(loaded.Wait());
    base = dsymInit(&handle, nullptr, 61, missing.c_str(), nullptr);
    EXPECT_TRUE(HoldsCounter(base));
    EXPECT_NE(dsym::Header(base)->ulLoaderPid, dsysNotifPidSelf());
    done.Open();
    EXPECT_TRUE(Joined(child));
    if (base) {
        EXPECT_EQ(dsymExit(&handle, base), 0);
    }
    // With its last user gone the table ends: nothing left to link.
    EXPECT_EQ(dsymInit(&handle, nullptr, 61, missing.c_str(), nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_FILE);
}

// A loader killed while filling the table leaves its load marker unset; a
// process that links it meanwhile keeps the area alive.
TEST_F(DsymShared, TableOfAKilledLoaderIsLoadedAgain) {
    Gate created, never;
    const pid_t loader = Spawn([&] {
        strDsysSpcHdl mine{};
        auto* header = static_cast<strDsymHeader*>(
            dsysSpcCreate(&mine, 62, dsym::kSymbolTableArea, sizeof(strDsymHeader)));
        if (!header) return false;
        header->ulLoaderPid = dsysNotifPidSelf();
        created.Open();
        never.Wait();  // killed here
        return false;
    });
    ASSERT_TRUE(created.Wait());
    strDsysSpcHdl reader{};
    void* half = dsysSpcLink(&reader, 62, dsym::kSymbolTableArea, nullptr);
    ASSERT_NE(half, nullptr);

    strDsysSpcHdl handle{};
    EXPECT_EQ(dsymInit(&handle, nullptr, 62, file.c_str(), nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_INCOMPLETE);

    ::kill(loader, SIGKILL);
    EXPECT_FALSE(Joined(loader));
    void* base = dsymInit(&handle, nullptr, 62, file.c_str(), nullptr);
    ASSERT_NE(base, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_NE(base, half);
    EXPECT_TRUE(HoldsCounter(base));
    EXPECT_EQ(dsym::LoadMarker(base), DSYM_LOAD_MARKER);
    // The old area is no longer found; the new one is.
    strDsysSpcHdl other{};
    void* linked = dsysSpcLink(&other, 62, dsym::kSymbolTableArea, nullptr);
    EXPECT_EQ(linked, base);
    if (linked) dsysSpcUnlink(&other, linked);
    EXPECT_EQ(dsymExit(&handle, base), 0);
    EXPECT_EQ(dsysSpcUnlink(&reader, half), 0);
}

// Without a path the resource's symbols file of the system layer is read.
TEST_F(DsymShared, DefaultSymbolsFileOfTheResource) {
    strDsysSpcHdl handle{};
    EXPECT_EQ(dsymInit(&handle, nullptr, 63, nullptr, nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_FILE);
    const char* path = dsysPathNameGet(63, 1, 5);
    ASSERT_NE(path, nullptr);
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << kText;
    uint32_t size = 0;
    void* base = dsymInit(&handle, nullptr, 63, nullptr, &size);
    ASSERT_NE(base, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_TRUE(HoldsCounter(base));
    EXPECT_EQ(size, dsym::Header(base)->ulSize);
    EXPECT_EQ(dsymExit(&handle, base), 0);
}

}  // namespace dsym_shared_test

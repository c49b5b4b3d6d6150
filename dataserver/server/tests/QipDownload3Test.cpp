// The download of a generation-3 resource: the application folder, the
// files chosen, their packets and the conversation with the client.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"
#include "exchange/VmoTGX.h"
#include "exchange/tests/Vmo3Target.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_download3_test {

// Records what the download asks of the target; `failEnd` makes the end
// frame fail with that result.
struct Recorder : Qip_IVmo3Exchange {
    // One entry for each call on the target, in call order. Fields a call has no use for stay 0,
    // so Shape() looks at `what` before it reads kind, value or marker.
    struct Call {
        char what;  // 'S' survey, 'B' begin, 'P' packet, 'E' end
        char kind;
        uint32_t value;  // survey flag, size, or packet length
        uint8_t marker;
    };
    void EnableSurvey(uint8_t on) override { calls.push_back({'S', 0, on, 0}); }
    int16_t Begin(char kind, const std::string& name, uint32_t size) override {
        names.push_back(name);
        calls.push_back({'B', kind, size, 0});
        return 0;
    }
    // Keeps only the length and the marker; the bytes themselves are not compared here. The result
    // 0 lets the sender go on to its next packet.
    int16_t Packet(uint8_t marker, uint8_t length, const uint8_t*) override {
        calls.push_back({'P', 0, length, marker});
        return 0;
    }
    // The call is recorded before the result is given, so an end frame that fails still appears in
    // Shape().
    int16_t End(char kind, const std::string&, uint32_t size) override {
        calls.push_back({'E', kind, size, 0});
        return failEnd;
    }
    // Turns the calls into one string that a test can compare whole. A file of two packets with
    // kind '1' gives "S0 B1 P+ P. E1 S1 ": "+" means more follow, "." marks the last packet. Sizes
    // and packet lengths are left out, and the space after the last call belongs to the expected
    // text.
    std::string Shape() const {
        std::string s;
        for (const Call& c : calls) {
            s += c.what;
            if (c.what == 'B' || c.what == 'E') s += c.kind;
            if (c.what == 'P') s += c.marker == QIP_VMO3_MORE ? "+" : ".";
            if (c.what == 'S') s += c.value ? "1" : "0";
            s += ' ';
        }
        return s;
    }
    std::vector<Call> calls;
    std::vector<std::string> names;
    int16_t failEnd = 0;
};

// Asks the progress after every packet; aborts after `abortAt` reads.
struct Client : Qip_IDownloadClient {
    int32_t WriteWord(int32_t word) override {
        written.push_back(word);
        return 0;
    }
    // Reads are counted from 1, so an `abortAt` of 0 never aborts and 1 aborts at the first read.
    int32_t ReadWord(int32_t& word) override {
        ++reads;
        word = abortAt && reads == abortAt ? QIP_DWN_ABORT : QIP_DWN_PROGRESS;
        return 0;
    }
    std::vector<int32_t> written;
    int reads = 0, abortAt = 0;
};

class QipDownload3 : public ::testing::Test {
protected:
    // The resource folder of P/C1/R1 with its application files.
    std::string Folder(const std::vector<std::pair<std::string, size_t>>& files) {
        // The application files lie beside the configuration folder C1, while the path returned is
        // the resource folder P/C1/R1. The code under test has to find its way from one to the
        // other.
        const std::string appl = env.Path("P/VMO3/Apl/R1");
        std::filesystem::create_directories(appl);
        std::filesystem::create_directories(env.Path("P/C1/R1"));
        // A size of 0 creates an empty file, which is a different case from a missing one. Files
        // of an earlier call stay in place unless the test removes the tree.
        for (const auto& [name, size] : files) std::ofstream(appl + "/" + name, std::ios::binary) << std::string(size, 'x');
        return env.Path("P/C1/R1");
    }
    plat::testsupport::TestEnv env;
    Qip_ResCache cache;
    Recorder tgx;
    Client client;
};

TEST(QipGen3ApplFolder, FromTheResourceFolder) {
    const struct {
        const char* folder;
        const char* name;
        const char* appl;
    } cases[] = {
        {"/w/Proj/Conf1/Res1", "Res1", "/w/Proj/VMO3/Apl/Res1/"},
        {"C:\\P\\C\\R", "R", "C:\\P\\VMO3/Apl/R/"},
        {"Conf/Res", "Res", "Conf/Res/VMO3/Apl/Res/"},
        {"Res", "Res", "Res/VMO3/Apl/Res/"},
    };
    // With three or more parts, the last two give way to VMO3/Apl: "/w/Proj/Conf1/Res1" keeps
    // "/w/Proj/". With fewer, as in "Conf/Res", the whole path is kept and extended. Backslashes
    // are understood as separators and those kept stay as they were, but the added part uses
    // forward slashes.
    for (const auto& c : cases) {
        std::string name, appl;
        GetGen3ApplFolder(c.folder, name, appl);
        EXPECT_EQ(name, c.name) << c.folder;
        EXPECT_EQ(appl, c.appl) << c.folder;
    }
}

// The sizes sit on the packet limit: 78 bytes go in one packet, 79 need two. In the last row the
// test file's 80 bytes take two packets and the application's 5 take one, and the total announced
// covers both files, 80 + 5 = 85.
TEST_F(QipDownload3, FilesAndPacketsInOrder) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, size_t>> files;
        uint32_t options;
        std::string shape;
        int32_t total;
    } cases[] = {
        {"only x6m, 78 bytes", {{"appli.x6m", 78}}, 0, "S0 B1 P. E1 S1 ", 78},
        {"79 bytes", {{"appli.x8m", 79}}, 0, "S0 B1 P+ P. E1 S1 ", 79},
        {"x8m before x6m", {{"appli.x8m", 10}, {"appli.x6m", 100}}, 0, "S0 B1 P. E1 S1 ", 10},
        {"test file first", {{"appli.x8m", 5}, {"appli.tst", 80}}, 2, "S0 B2 P+ P. E2 S1 S0 B1 P. E1 S1 ", 85},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(env.Path("P"));
        tgx = Recorder{};
        client = Client{};
        EXPECT_EQ(DownloadGeneration3(cache, client, tgx, Folder(c.files), c.options, 0), 0) << c.what;
        EXPECT_EQ(tgx.Shape(), c.shape) << c.what;
        // front() and back() on an empty vector are undefined, so the test ends here if nothing
        // was written.
        ASSERT_FALSE(client.written.empty()) << c.what;
        EXPECT_EQ(client.written.front(), c.total) << c.what;
        EXPECT_EQ(client.written.back(), c.total) << c.what << ": the last progress counts every byte";
        for (const std::string& n : tgx.names) EXPECT_EQ(n, "R1");
    }
}

TEST_F(QipDownload3, TheFilesAreFoundThroughTheServersBackslashesAndCase) {
    // The server names the folder "<project>\\<CONFIGURATION>\\<resource>";
    // the build made "VMO3/Apl/R1".
    Folder({{"appli.x6m", 7}, {"appli.tst", 5}});
    // The folder on disk is "R1" and is asked for as "r1". The path found carries the spelling on
    // disk, while the name returned keeps the caller's.
    const std::string folder = env.Path("P") + "\\C1\\r1";
    std::string name, path;
    EXPECT_EQ(GetVelmora3DownloadSize(folder, '1', name, path), 7);
    EXPECT_EQ(path, env.Path("P/VMO3/Apl/R1/appli.x6m"));
    EXPECT_EQ(GetVelmora3DownloadSize(folder, '2', name, path), 5);
    EXPECT_EQ(name, "r1");
}

TEST_F(QipDownload3, MissingFilesEndBeforeTheClientHearsAnything) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, size_t>> files;
        uint32_t options;
    } cases[] = {{"no application", {{"appli.tst", 3}}, 2},
                 {"no test file", {{"appli.x8m", 3}}, 4},
                 // A total of 0 would be read by the client as the final
                 // status, and the status that follows would stay unread.
                 {"empty application", {{"appli.x8m", 0}, {"appli.tst", 0}}, 2}};
    for (const auto& c : cases) {
        // Without this, the appli.tst of the first row would still be there for the second, which
        // relies on having no test file.
        std::filesystem::remove_all(env.Path("P"));
        client = Client{};
        EXPECT_EQ(DownloadGeneration3(cache, client, tgx, Folder(c.files), c.options, 0), -1) << c.what;
        EXPECT_TRUE(client.written.empty()) << c.what;
    }
    // The symbol table alone: an empty test file is not sent either.
    std::filesystem::remove_all(env.Path("P"));
    client = Client{};
    EXPECT_EQ(DownloadSymbolTableGen3(cache, client, tgx, Folder({{"appli.tst", 0}})), -1);
    EXPECT_TRUE(client.written.empty());
    std::string name, path;
    // The application is there, but '9' is not a kind of file that can be asked for, so the size
    // is -1.
    EXPECT_EQ(GetVelmora3DownloadSize(Folder({{"appli.x8m", 3}}), '9', name, path), -1);
}

// 200 bytes would need three packets. The abort is read after the first, so neither the other two
// nor an end frame follows, yet the survey is switched on again before -1 is returned.
TEST_F(QipDownload3, AnAbortDuringTheTestFileSendsNoApplication) {
    client.abortAt = 1;
    EXPECT_EQ(DownloadGeneration3(cache, client, tgx, Folder({{"appli.x8m", 5}, {"appli.tst", 200}}), 2, 0), -1);
    EXPECT_EQ(tgx.Shape(), "S0 B2 P+ S1 ");
}

// The survey was switched off before the file, so it has to come back on even when the end frame
// fails; the target's -3 is returned unchanged.
TEST_F(QipDownload3, TheTargetsFailurePassesThroughWithTheSurveyOn) {
    tgx.failEnd = -3;
    EXPECT_EQ(DownloadGeneration3(cache, client, tgx, Folder({{"appli.x8m", 5}}), 0, 0), -3);
    EXPECT_EQ(tgx.Shape(), "S0 B1 P. E1 S1 ");
}

void Callback(strTgxCnx*, uint16_t, uint16_t, uint32_t) {}

// Through the exchange interface and the TCP driver to the target
// stand-in: what reaches the target, frame by frame.
TEST_F(QipDownload3, ReachesTheTargetOverTcp) {
    env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    strTgxCtx ctx{};
    ASSERT_EQ(tgxInit(&ctx, 4313, &Callback, 0, nullptr), 0);
    strTgxAddress a{1, "VMO3_I", 9, 1000};
    // The port comes from the running target, so the target has to be constructed before this text
    // is made.
    const std::string text = "IP:127.0.0.1:" + std::to_string(target.Port());
    strTgxCnx* cnx = tgxConnect(&ctx, &a, const_cast<char*>(text.c_str()), 0);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0);
    Qip_CVmo3Exchange exchange(cnx);
    EXPECT_EQ(DownloadGeneration3(cache, client, exchange, Folder({{"appli.x6m", 79}, {"appli.tst", 3}}), 2, 0), 0);
    std::string seen;
    // Byte 1 holds the frame's letter. 'E' adds the file kind from byte 5, 'F' the marker from
    // byte 3, and 'C' with '?' at byte 5 the kind from byte 7. Here 'E' opens a file and 'C'
    // closes it, unlike the 'E' of Shape(). The 3-byte test file gives "E2 F. C2" and the 79-byte
    // application "E1 F+ F. C1"; switching the survey adds no frame.
    for (const auto& f : target.Frames()) {
        seen += static_cast<char>(f[1]);
        if (f[1] == 'E') seen += static_cast<char>(f[5]);
        if (f[1] == 'F') seen += f[3] == QIP_VMO3_MORE ? "+" : ".";
        if (f[1] == 'C' && f[5] == '?') seen += static_cast<char>(f[7]);
        seen += ' ';
    }
    // The dialog's information, the test file, then the application.
    EXPECT_EQ(seen, "A E2 F. C2 E1 F+ F. C1 ");
    // The connection was opened from `ctx`, so it is closed before the context is ended.
    tgxDisconnect(cnx);
    tgxExit(&ctx);
}

}  // namespace qip_download3_test

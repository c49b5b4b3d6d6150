// The bytes of a kept object file are taken again without reading the file
// only while the file keeps the identity it had when they were read: every
// way a build or a user can change the file makes the next link read it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "toolchain/linker/Dlk_KeptObjects.h"

namespace kept_objects_test {

namespace fs = std::filesystem;
using dlk_kept::ReadResult;

void WriteInPlace(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Puts the file's modification time back to `st`'s, as a clock that did not
// advance since would have stamped it (its change time cannot be put back).
void PutTimeBack(const fs::path& path, const struct stat& st) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct KeptObjectsTest : ::testing::Test {
    KeptObjectsTest() {
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_kept_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "R1_P7.rws";
    }
    ~KeptObjectsTest() override { fs::remove_all(folder); }

    // Past a tick of the clock that stamps file times, and then, by the
    // file clock, past the time within which a change may leave a file's
    // times as they were (while `aged` lives).
    static void Settle(std::optional<plat::paths::FileClockShift>& aged) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        aged.emplace(3'000'000'000);
    }

    fs::path folder;
    fs::path path;
};

TEST_F(KeptObjectsTest, AFileChangedSinceItsBytesWereKeptIsReadAgain) {
    const std::string first = "POU-0001";
    struct Case {
        const char* what;
        bool settledBeforeRead;  // the kept read knows the file's identity
        std::function<void(const fs::path&, const struct stat&)>
            change;  // given the status when read
        ReadResult expected;
        std::string bytes;  // kept after the read again
    };
    const Case cases[] = {
        {"rewritten in place with bytes of the same size, its time put back", true,
         [](const fs::path& p, const struct stat& st) {
             WriteInPlace(p, "POU-0002");
             PutTimeBack(p, st);
         },
         ReadResult::kChanged, "POU-0002"},
        {"rewritten in place with the same bytes", true,
         [&](const fs::path& p, const struct stat&) { WriteInPlace(p, first); }, ReadResult::kSame,
         first},
        {"renamed over by a file of the same size, its time put back", true,
         [](const fs::path& p, const struct stat& st) {
             const fs::path other = p.string() + ".tmp";
             WriteInPlace(other, "POU-0003");
             PutTimeBack(other, st);
             fs::rename(other, p);
         },
         ReadResult::kChanged, "POU-0003"},
        {"removed", true, [](const fs::path& p, const struct stat&) { fs::remove(p); },
         ReadResult::kUnreadable, ""},
        {"replaced by a folder", true,
         [](const fs::path& p, const struct stat&) {
             fs::remove(p);
             fs::create_directory(p);
         },
         ReadResult::kUnreadable, ""},
        // Read as soon as it was written, then rewritten at once: its times
        // may not have advanced, so the read knew no identity to trust.
        {"rewritten with bytes of the same size right after a read of a fresh file", false,
         [](const fs::path& p, const struct stat&) { WriteInPlace(p, "POU-0004"); },
         ReadResult::kChanged, "POU-0004"},
    };
    // Looked up as spelt, and relative to the folder's descriptor as a link does.
    for (const bool throughFolder : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (throughFolder ? " (through the folder)" : ""));
            std::optional<plat::paths::FolderScope> scope;
            if (throughFolder) scope.emplace(folder.string());
            fs::remove_all(path);
            WriteInPlace(path, first);
            std::optional<plat::paths::FileClockShift> aged;
            if (c.settledBeforeRead) Settle(aged);
            Dlk_KeptBytes kept;
            ASSERT_EQ(dlk_kept::Reread(path.string(), kept), ReadResult::kChanged);
            ASSERT_EQ(kept.bytes, first);
            if (c.settledBeforeRead) {
                ASSERT_TRUE(kept.identity.has_value());
                // Unchanged, it is the same without being read.
                EXPECT_EQ(dlk_kept::Reread(path.string(), kept), ReadResult::kSame);
            }
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            c.change(path, st);
            EXPECT_EQ(dlk_kept::Reread(path.string(), kept), c.expected);
            EXPECT_EQ(kept.bytes, c.bytes);
            // Read again unchanged, it stays what the read found.
            if (c.expected != ReadResult::kUnreadable) {
                EXPECT_EQ(dlk_kept::Reread(path.string(), kept), ReadResult::kSame);
                EXPECT_EQ(kept.bytes, c.bytes);
            }
        }
}

// A file is trusted by its identity only once its times lie two seconds in
// the past: on a file system whose clock ticks by the second, a file read
// 150 ms after it was written can be written again within the same tick and
// keep every time and its size.
TEST_F(KeptObjectsTest, AFileYoungerThanTwoSecondsIsReadAgainEveryTime) {
    struct Case {
        int64_t ageNs;  // how much older the file looks than it is
        bool trusted;
    };
    const Case cases[] = {{0, false}, {1'500'000'000, false}, {2'500'000'000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageNs);
        fs::remove_all(path);
        WriteInPlace(path, "POU-0001");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const plat::paths::FileClockShift aged(c.ageNs);
        Dlk_KeptBytes kept;
        ASSERT_EQ(dlk_kept::Reread(path.string(), kept), ReadResult::kChanged);
        EXPECT_EQ(kept.identity.has_value(), c.trusted);
    }
}

}  // namespace kept_objects_test

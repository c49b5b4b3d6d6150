// The file set a download leaves for the target: the POU code files joined
// in download order and the three copies, byte for byte; nothing at all
// when a source is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/paths/Paths.h"
#include "workbench/launch/Zam_ResourceFiles.h"
#include "workbench/launch/tests/LaunchFixture.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

class ResourceFilesTest : public zamlaunch_test::SampleAppFixture {
protected:
    void SetUp() override {
        SampleAppFixture::SetUp();
        WriteSources();
    }
    void WriteSources() {
        const std::string config = install_.SampleProject() + "/Config1";
        resource_ = config + "/Res1";
        target_ = install_.Env().Path("target");
        fs::create_directories(target_);
        // POU code across several copy blocks, one empty, one line with a
        // carriage return as a file written on another system has.
        pous_ = {Bytes(12000, 1), "", Bytes(5120, 3)};
        zamtest::WriteText(resource_ + "/DwlOrder.txt", "7\n3\r\n12\n");
        zamtest::WriteText(resource_ + "/Res1_Pou_7.xtc", pous_[0]);
        zamtest::WriteText(resource_ + "/Res1_Pou_3.xtc", pous_[1]);
        zamtest::WriteText(resource_ + "/Res1_Pou_12.xtc", pous_[2]);
        copies_ = {Bytes(700, 4), Bytes(10241, 5), Bytes(33, 6)};
        zamtest::WriteText(resource_ + "/Res1_Conf.xtc", copies_[0]);
        zamtest::WriteText(resource_ + "/Res1_SymbolsTarget.xtc", copies_[1]);
        zamtest::WriteText(config + "/Config1_NetworkConf.xtc", copies_[2]);
    }
    std::vector<std::string> Targets() const { return Zam_ResourceTargetFiles(target_, 1); }
    size_t FilesInTarget() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(target_), fs::directory_iterator()));
    }

    std::string resource_, target_;
    std::vector<std::string> pous_, copies_;
};

TEST_F(ResourceFilesTest, TargetFilesHoldTheJoinedSourcesByteForByte) {
    ASSERT_EQ(app_->BuildResourceCodeFiles(1, target_), 1);
    const std::vector<std::string> targets = Targets();
    EXPECT_EQ(zamtest::ReadText(targets[0]), pous_[0] + pous_[1] + pous_[2]);
    EXPECT_EQ(zamtest::ReadText(targets[1]), copies_[0]);
    EXPECT_EQ(zamtest::ReadText(targets[2]), copies_[1]);
    EXPECT_EQ(zamtest::ReadText(targets[3]), copies_[2]);
    EXPECT_EQ(FilesInTarget(), 4u);  // no temporaries left

    // An empty download order: an empty code file beside the copies (the
    // folder given with its separator).
    zamtest::WriteText(resource_ + "/DwlOrder.txt", "");
    ASSERT_EQ(app_->BuildResourceCodeFiles(1, target_ + "/"), 1);
    EXPECT_TRUE(fs::exists(targets[0]));
    EXPECT_EQ(fs::file_size(targets[0]), 0u);
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(ResourceFilesTest, AnyMissingSourceAnswersZeroAndLeavesNoTargetFile) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"pou_missing", [&] { fs::remove(resource_ + "/Res1_Pou_3.xtc"); }},
        {"order_missing", [&] { fs::remove(resource_ + "/DwlOrder.txt"); }},
        {"symbols_missing", [&] { fs::remove(resource_ + "/Res1_SymbolsTarget.xtc"); }},
        {"network_missing", [&] { fs::remove(install_.SampleProject() + "/Config1/Config1_NetworkConf.xtc"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSources();
        // What an earlier download left goes too.
        ASSERT_EQ(app_->BuildResourceCodeFiles(1, target_), 1);
        c.spoil();
        EXPECT_EQ(app_->BuildResourceCodeFiles(1, target_), 0);
        EXPECT_EQ(FilesInTarget(), 0u);
    }
}

TEST_F(ResourceFilesTest, RefusedRequests) {
    EXPECT_EQ(app_->BuildResourceCodeFiles(99, target_), 0);                  // no such resource
    EXPECT_EQ(app_->BuildResourceCodeFiles(1, target_ + "/missing"), 0);      // no target folder
    EXPECT_EQ(FilesInTarget(), 0u);
    // The numbered names carry three lower-case hexadecimal digits.
    EXPECT_EQ(Zam_ResourceTargetFiles("/t", 26),
              (std::vector<std::string>{"/t/QUN01a01", "/t/QUN01a03", "/t/IDS01a01", "/t/QUNffe0d"}));
}

}  // namespace

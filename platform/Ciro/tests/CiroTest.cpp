// The version-control module over the RCS programs: check-in, log, tags,
// status and fetching, run against a repository in a private folder.
#include "platform/Ciro/Ciro.h"
#include "platform/testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using plat::testsupport::TestEnv;

namespace {

// Drives the exported functions with the real RCS programs and checks their results, the texts
// they return and the files they write. The fixture gives each test a repository and a work folder
// below its own TestEnv, and its helpers wrap check-in, history and status. History and Status
// share one large output buffer, so each helper returns a copy of the text. Repository state
// builds up within a test, which makes the order of check-ins and tags matter.
constexpr int32_t kBuffer = 0x100000;

class CiroTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without the programs
        // reports skipped tests and not failures.
        if (!Ciro_IsEnabled("")) GTEST_SKIP() << "the RCS programs are not installed (scripts/install-deps)";
        repo_ = env_.Path("VSC/repository");
        work_ = env_.Path("VSC");
        // The string must have its full length before the C functions write through data().
        buffer_.assign(kBuffer, '\0');
    }
    // Uses EXPECT and not ASSERT, because a fatal assertion can only return from a function
    // without a result.
    std::string CheckIn(const std::string& name, const std::string& content, const std::string& comment) {
        const std::string path = env_.WriteFile("VSC/" + name, content);
        // Starts with a text that is no revision, so a label the call left alone would show up in
        // the comparison.
        char label[50] = "x";
        EXPECT_NE(Ciro_CheckIn(repo_.c_str(), path.c_str(), comment.c_str(), 0, label, sizeof label, work_.c_str()), 0);
        EXPECT_EQ(TestEnv::ReadFile(path), content) << "the checked-in file stays as it was";
        return label;
    }
    std::string History(const std::string& name) {
        // The marker tells a refused call apart from a log that is merely empty.
        if (!Ciro_ViewHistory(repo_.c_str(), name.c_str(), buffer_.data(), kBuffer, work_.c_str())) return "<failed>";
        // c_str() ends the copy at the first terminator; returning buffer_ itself would bring
        // along all 0x100000 bytes.
        return buffer_.c_str();
    }
    // The result code is ignored on purpose: a failed call shows as "", since the buffer is
    // emptied first.
    std::string Status(const std::string& name, const std::string& rev) {
        Ciro_GetFileStatus(repo_.c_str(), name.c_str(), rev.c_str(), buffer_.data(), kBuffer, work_.c_str());
        return buffer_.c_str();
    }
    TestEnv env_;
    std::string repo_, work_;
    std::string buffer_;
};

TEST_F(CiroTest, CheckInsNumberRevisionsAndTheLogKeepsTheMessageInRevisionLayout) {
    // Spaces, ';' and '|' would be special to a shell; the message has to reach the log unchanged.
    const std::string message = "Comment: 0; WBVersion: 5.0; PW: ; type: O|new timer ;";
    EXPECT_EQ(CheckIn("Cfg1.Res1.Pou1.xml", "<a>$Id$ one</a>\n", message), "1.1");
    EXPECT_EQ(CheckIn("Cfg1.Res1.Pou1.xml", "<a>two</a>\n", "second; type: O|x ;"), "1.2");

    const std::string log = History("Cfg1.Res1.Pou1.xml");
    // "lines: +1 -1" follows from the second check-in, which replaces the only line of the
    // document.
    for (const char* part : {"RCS file: ", "Working file: Cfg1.Res1.Pou1.xml\r\n", "head: 1.2\r\n",
                             "total revisions: 2;", "selected revisions: 2\r\n", "description:\r\n",
                             "\r\nrevision 1.2\r\ndate: ", "\r\nrevision 1.1\r\ndate: ", "author: ",
                             "lines: +1 -1\r\n", "\r\nComment: 0; WBVersion: 5.0; PW: ; type: O|new timer ;\r\n",
                             "\r\n----------------------------\r\n", "\r\n=============================="}) {
        EXPECT_NE(log.find(part), std::string::npos) << part << "\nin\n" << log;
    }
    EXPECT_LT(log.find("revision 1.2"), log.find("revision 1.1")) << "newest first";
    // Empty lines do occur in the log, but correctly converted they read "\n\r\n". Two newlines
    // side by side would mean a missing CR.
    EXPECT_EQ(log.find("\n\n"), std::string::npos) << "every line ends in CR LF";

    // Fetching a revision gives its bytes back, keywords unexpanded.
    const std::string out = env_.Path("out");
    // The output folder has not been made by the test; fetching creates it.
    ASSERT_NE(Ciro_GetVersion(repo_.c_str(), "Cfg1.Res1.Pou1.xml", "1.1", out.c_str(), out.c_str()), 0);
    EXPECT_EQ(TestEnv::ReadFile(out + "/Cfg1.Res1.Pou1.xml"), "<a>$Id$ one</a>\n");
    // The newest revision is 1.2, and an older one must not be passed off as 1.7.
    EXPECT_EQ(Ciro_GetVersion(repo_.c_str(), "Cfg1.Res1.Pou1.xml", "1.7", out.c_str(), out.c_str()), 0);
}

TEST_F(CiroTest, TagsNameRevisionsForStatusAndGetMultiple) {
    CheckIn("Cfg1.xml", "c1\n", "m");
    CheckIn("Cfg1.Res1.xml", "r1\n", "m");
    const std::vector<std::string> paths = {work_ + "/Cfg1.xml", work_ + "/Cfg1.Res1.xml"};
    // The array only points into the strings of paths, which therefore has to outlive it.
    const char* files[] = {paths[0].c_str(), paths[1].c_str()};
    // Tagged while both documents stand at 1.1. The later check-ins move their heads to 1.2 and
    // the tag must stay behind.
    ASSERT_NE(Ciro_AddTag(repo_.c_str(), "C1-1", files, 2, work_.c_str()), 0);
    CheckIn("Cfg1.xml", "c2\n", "m");
    CheckIn("Cfg1.Res1.xml", "r2\n", "m");
    CheckIn("Other.xml", "o\n", "m");

    EXPECT_EQ(Status("Cfg1.xml", "C1-1"), "File:\tCfg1.xml\r\nWorking revision:\t1.1\t\r\nRepository revision:\t1.2\t\r\n");
    // The position equals the length of the first line, 16 characters, so the working revision
    // must begin right on the second line.
    EXPECT_EQ(Status("Cfg1.xml", "1.2").find("Working revision:\t1.2\t"), std::string("File:\tCfg1.xml\r\n").size());
    EXPECT_EQ(Status("Cfg1.xml", "NOPE"), "");

    const std::string out = env_.Path("get");
    ASSERT_NE(Ciro_GetMultiple(repo_.c_str(), "C1-1", out.c_str(), out.c_str()), 0);
    EXPECT_EQ(TestEnv::ReadFile(out + "/Cfg1.xml"), "c1\n");
    EXPECT_EQ(TestEnv::ReadFile(out + "/Cfg1.Res1.xml"), "r1\n");
    struct stat st {};
    EXPECT_NE(::stat((out + "/Other.xml").c_str(), &st), 0) << "a document without the tag is not fetched";
    // The tag is well formed but no document carries it, so nothing is fetched and the answer is
    // 0.
    EXPECT_EQ(Ciro_GetMultiple(repo_.c_str(), "R9-9", out.c_str(), out.c_str()), 0);
}

TEST_F(CiroTest, RefusesNamesThatLeaveTheRepositoryOrLookLikeOptions) {
    // The document and its revision 1.1 exist, so the cases below do not fail merely because the
    // repository is empty.
    CheckIn("Doc.xml", "d\n", "m");
    const std::string out = env_.Path("out");
    struct Case {
        const char* name;
        const char* revision;
    } cases[] = {{"../Doc.xml", "1.1"}, {"-xDoc.xml", "1.1"}, {"Doc.xml", "-q"}, {"Doc.xml", "1.1;x"}, {"", "1.1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Ciro_GetVersion(repo_.c_str(), c.name, c.revision, out.c_str(), out.c_str()), 0) << c.name << c.revision;
    }
    const char* files[] = {"Doc.xml"};
    // The leading digit makes "1-1" count as a number, in which '-' is not allowed. In the next
    // case the ':' is refused, the character that separates tag and revision in the rcs option.
    EXPECT_EQ(Ciro_AddTag(repo_.c_str(), "1-1", files, 1, work_.c_str()), 0) << "a tag begins with a letter";
    EXPECT_EQ(Ciro_AddTag(repo_.c_str(), "R1:1", files, 1, work_.c_str()), 0);
    // The name itself is acceptable here; it is rlog that fails for want of an archive.
    EXPECT_EQ(History("Missing.xml"), "<failed>");
}

TEST_F(CiroTest, ProgressOutputLogsTheCommandsAndTheProgramsMissingDisableIt) {
    const std::string logPath = env_.Path("Ciro.log");
    Ciro_SetProgressOutput(nullptr, logPath.c_str());
    CheckIn("Doc.xml", "d\n", "m");
    // Logging ends before the file is read, so the second check-in must leave the log as it was.
    Ciro_SetProgressOutput(nullptr, nullptr);
    const std::string log = TestEnv::ReadFile(logPath);
    CheckIn("Doc.xml", "e\n", "m");
    // Position 0 shows that ci is the first command and that nothing is logged before it. The rlog
    // line comes later, when the new revision number is read.
    EXPECT_EQ(log.find("ci '-q'"), 0u) << log;
    EXPECT_NE(log.find("\nrlog '-h'"), std::string::npos) << log;
    EXPECT_EQ(TestEnv::ReadFile(logPath), log) << "nothing is logged once the output is ended";

    // The variable takes the place of PATH, so programs installed there are no longer found.
    env_.Set("VELMORA_RCS_DIR", env_.Path("nothing-here"));
    EXPECT_EQ(Ciro_IsEnabled(""), 0);
    const std::string path = env_.WriteFile("VSC/Doc.xml", "f\n");
    // Left without a value on purpose: the empty text expected below can only come from the call,
    // which clears the label before it tries the check-in.
    char label[50];
    EXPECT_EQ(Ciro_CheckIn(repo_.c_str(), path.c_str(), "m", 0, label, sizeof label, work_.c_str()), 0);
    EXPECT_STREQ(label, "");
}

}  // namespace

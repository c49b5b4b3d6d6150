// The revision log of version-controlled elements: the check-in message,
// the records read from a log written by the version-control module, the
// tag of a revision, local times and the block of a working revision.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "workbench/dialogs/Zam_HistoryLog.h"

namespace historylog {

using plat::testsupport::TestEnv;

// Sets TZ for the life of the object.
class ZoneScope {
public:
    // The old value is copied into a string at once, because setenv may invalidate the pointer
    // getenv returned. tzset makes the C library take up the new zone.
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was not set before is removed again, which is not the same as setting it to
    // an empty text.
    ~ZoneScope() {
        if (saved_) ::setenv("TZ", saved_->c_str(), 1); else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> saved_;
};

// Fixture that works on a real repository in the test's own folder: CheckIn makes revisions and
// Log reads back the text the module writes for them, which the tests then hand to the parsing
// functions.
class HistoryLogTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests may rely on the two paths
    // being set.
    void SetUp() override {
        if (!Zam_CiroIsEnabled("")) GTEST_SKIP() << "version control (module Ciro with rcs) is not available";
        repo_ = env_.Path("VSC/repository");
        work_ = env_.Path("VSC");
    }
    // The message is also the file's only line, so check-ins with different messages change the
    // content each time. A failed assertion leaves this helper only; the calling test goes on.
    void CheckIn(const std::string& name, const std::string& message) {
        const std::string path = env_.WriteFile("VSC/" + name, message + "\n");
        std::string label;
        ASSERT_NE(Zam_CiroCheckIn(repo_, path, message, false, label, work_), 0);
    }
    std::string Log(const std::string& name) {
        std::string log;
        EXPECT_NE(Zam_CiroViewHistory(repo_, name, log, work_), 0);
        return log;
    }
    TestEnv env_;
    std::string repo_, work_;
};

TEST_F(HistoryLogTest, CheckedInMessagesParseIntoRecordsWithTypesVersionsAndTags) {
    const std::string pou = "Cfg1.Res1.Pou1.xml";
    EXPECT_EQ(Zam_CheckInMessage("5.0", "", "O", "new timer"), "Comment: 0; WBVersion: 5.0; PW: ; type: O|new timer ;");
    CheckIn(pou, Zam_CheckInMessage("5.0", "", "O", "new timer"));
    // The type carries a version of its own: "R:1.3" says that the element was checked in with
    // version 1.3 of its resource, while the file's own revision is 1.2.
    CheckIn(pou, Zam_CheckInMessage("5.1", "s3cret", "R:1.3", "with its resource"));
    CheckIn(pou, "a message of another tool");

    structHeader header;
    std::vector<structDetails> records;
    Zam_ParseHistoryLog(Log(pou), header, records);
    EXPECT_EQ(header.workingFile, pou);
    EXPECT_EQ(header.head, "1.3");
    EXPECT_EQ(header.totalRevisions, "3");
    EXPECT_EQ(header.selectedRevisions, "3");
    ASSERT_EQ(records.size(), 3u);

    // Newest revision first, as in the log. A single space stands for a field the message does not
    // give. Revision 1.2 takes its element version from "R:1.3" and its tag becomes "R1-3";
    // revision 1.1 has a plain "O", so its own number is used, giving "O1-1". A message without a
    // type gives no tag.
    struct Expected {
        const char* revision;
        const char* elementVersion;
        const char* workbenchVersion;
        const char* checkInType;
        const char* comment;
        const char* password;
        const char* tag;
    } expected[] = {
        {"1.3", "1.3", " ", " ", " ", " ", ""},
        {"1.2", "1.3", "5.1", "Resource", "with its resource ", "s3cret", "R1-3"},
        {"1.1", "1.1", "5.0", "POU", "new timer ", " ", "O1-1"},
    };
    for (int i = 0; i < 3; ++i) {
        const structDetails& r = records[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.revision);
        EXPECT_EQ(r.m_index, i);
        EXPECT_EQ(r.revision, e.revision);
        EXPECT_EQ(r.elementVersion, e.elementVersion);
        EXPECT_EQ(r.workbenchVersion, e.workbenchVersion);
        EXPECT_EQ(r.checkInType, e.checkInType);
        EXPECT_EQ(r.comment, e.comment);
        EXPECT_EQ(r.password, e.password);
        EXPECT_EQ(Zam_HistoryTag(r), e.tag);
        // The author depends on the account that runs the test, and the date on the clock, so only
        // presence and length are checked.
        EXPECT_NE(r.author, " ");
        EXPECT_EQ(r.date.size(), std::string("2011/05/22 23:10:05").size()) << r.date;
    }
    // Each check-in replaces the single line of the file: one line added, one removed.
    EXPECT_EQ(records[0].lines, "+1 -1");
    EXPECT_EQ(records[2].lines, " ") << "the first revision has no line counts";
}

TEST_F(HistoryLogTest, WorkingRevisionTakesItsOwnBlockAndNotOneThatBeginsLikeIt) {
    // Ten check-ins: the log lists 1.10 first and 1.1 last.
    const std::string doc = "Cfg1.xml";
    const std::vector<std::string> files = {work_ + "/" + doc};
    for (int i = 1; i <= 10; ++i) {
        CheckIn(doc, Zam_CheckInMessage("5.0", "pw" + std::to_string(i), "C", "r"));
        // Tagged while 1.1 is the newest revision. The nine later check-ins move the head to 1.10,
        // and the tag must still lead to 1.1.
        if (i == 1) ASSERT_NE(Zam_CiroAddTag(repo_, "C1-1", files, work_), 0);
    }
    const std::string log = Log(doc);
    // Sets up the trap: "revision 1.1" is also the beginning of "revision 1.10", which comes
    // first, so a plain search would stop at the wrong block. The "\r" pins the search to the
    // whole number.
    ASSERT_LT(log.find("revision 1.10"), log.find("revision 1.1\r"));
    for (const char* w : {"1.1", "1.10", "1.2"}) {
        const std::string block = Zam_RevisionBlock(log, w);
        EXPECT_EQ(Zam_ExtractField(block, "revision ", '\r'), w);
        // Dropping "1." leaves the number of the check-in: "1.10" gives "10", so the block must
        // hold "pw10".
        EXPECT_EQ(Zam_ExtractField(block, "PW: ", ';'), "pw" + std::string(w).substr(2)) << w;
    }
    EXPECT_EQ(Zam_RevisionBlock(log, "1.11"), "");

    // The working revision comes from the status of a tag.
    std::string status;
    Zam_CiroGetFileStatus(repo_, doc, "C1-1", status, work_);
    EXPECT_EQ(Zam_ExtractField(status, "Working revision:\t", '\t'), "1.1");
}

TEST(HistoryLogFields, UniversalTimesShowAsTheLocalDateAndHourOfThatInstant) {
    // The zones are in POSIX form, where the sign counts hours west: "XYZ-2" is ahead of universal
    // time and "ABC+5" behind it. A "|" brings a stamp of the row's own. The last row adds 13
    // hours of summer time to 23:30 on 31 December, which gives 12:30 on 1 January.
    struct Case {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"UTC0", "2011/05/22 23:10:05"},
        {"XYZ-2", "2011/05/23 01:10:05"},   // two hours ahead: the next day
        {"ABC+5", "2011/05/22 18:10:05"},   // behind
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", "2011/05/23 11:10:05"},  // winter there
        {"NZST-12NZDT,M9.5.0,M4.1.0/3|2011/12/31 23:30:00", "2012/01/01 12:30:00"},  // summer, new year
    };
    for (const Case& c : cases) {
        std::string zone = c.zone;
        std::string stamp = "2011/05/22 23:10:05";
        if (const std::size_t bar = zone.find('|'); bar != std::string::npos) {
            stamp = zone.substr(bar + 1);
            zone = zone.substr(0, bar);
        }
        // Lives for one round, so each row starts from the zone the process had before.
        ZoneScope scope(zone.c_str());
        EXPECT_EQ(Zam_ExtractField("revision 1.2\r\ndate: " + stamp + ";  author: ann;", "date: ", ';'), c.shown)
            << c.zone;
    }
    // The zone is two hours ahead, so a value converted by mistake would show. Text that is not
    // exactly a date and a time comes back as it was, even with just one character too many.
    ZoneScope scope("XYZ-2");
    for (const char* unchanged : {"yesterday", "2011/05/22", "2011/05/22 23:10:05x"}) {
        EXPECT_EQ(Zam_ExtractField(std::string("date: ") + unchanged + ";", "date: ", ';'), unchanged);
    }
}

TEST(HistoryLogFields, FieldsAndSectionsFollowTheirMarkers) {
    // A value that cannot be found, or is empty, comes back as one space and not as an empty text.
    // In the row with "R:1.3" the value ends at the first colon after the label; the colon of the
    // label itself does not count.
    struct Case {
        const char* text;
        const char* label;
        char terminator;
        const char* value;
    } cases[] = {
        {"author: ann;  state: Exp;", "author: ", ';', "ann"},
        {"author: ;", "author: ", ';', " "},      // terminator right after the label
        {"author: ann", "author: ", ';', " "},    // no terminator
        {"state: Exp;", "author: ", ';', " "},    // no label
        {"type: R:1.3|x ;", "type: ", ':', "R"},
        {"head: 1.4\r\nbranch:\r\n", "head: ", '\r', "1.4"},
    };
    for (const Case& c : cases) EXPECT_EQ(Zam_ExtractField(c.text, c.label, c.terminator), c.value) << c.text;

    const std::string log = "a header line\nrevision 1.3\na\n-----\nrevision 1.2\nb\n-----\nrevision 1.1\nc\n=====\n";
    // Sections are counted from 1, and the last argument decides whether the start marker stays in
    // the result. The end marker is left out.
    EXPECT_EQ(Zam_ExtractSection(log, "revision ", "-----", 1, true), "revision 1.3\na\n");
    EXPECT_EQ(Zam_ExtractSection(log, "revision ", "-----", 2, false), "1.2\nb\n");
    EXPECT_EQ(Zam_ExtractSection(log, "revision ", "=====", 3, true), "revision 1.1\nc\n");
    EXPECT_EQ(Zam_ExtractSection(log, "revision ", "=====", 9, true), "revision 1.1\nc\n") << "stops at the last";

    structHeader header;
    std::vector<structDetails> records;
    // The rows follow the count in the header, so the revision that is present here gives none.
    Zam_ParseHistoryLog("selected revisions: many\r\nrevision 1.1\r\n=====", header, records);
    EXPECT_TRUE(records.empty()) << "a count that is not a number gives no rows";
    Zam_ParseHistoryLog("", header, records);
    EXPECT_EQ(header.head, " ");
}

}  // namespace historylog

// The "PW:" field tells a typed password from another without being the key
// it gives; a field of an older check-in, the key itself, still opens its
// revision.
TEST(RevisionKey, TheFieldChecksTheTypedPasswordAndGivesItsKey) {
    // The field is made from the stored form of the password, not from the typed text.
    const std::string key = Zam_PasswordStoredForm("secret");
    const std::string field = Zam_CheckInPasswordField(key);
    EXPECT_EQ(field.size(), 66u);
    EXPECT_EQ(field.find(key), std::string::npos);
    EXPECT_EQ(Zam_CheckInPasswordField(""), "");
    // The key comes back only when the typed password fits; otherwise the result is empty. Upper
    // and lower case differ, and an empty field yields no key whatever is typed.
    struct Case {
        std::string field, typed, key;
    } cases[] = {
        {field, "secret", key}, {field, "Secret", ""}, {field, "", ""},
        {key, "secret", key},   {key, "other", ""},    {"", "secret", ""},
        {"H1" + std::string(64, '0'), "secret", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Zam_RevisionKey(c.field, c.typed), c.key) << c.field << " / " << c.typed;
}

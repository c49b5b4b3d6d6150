#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/text/Jal_CTextEscape.h"
#include "importexport/text/Jal_CTextExport.h"
#include "importexport/text/Jal_CTextWriter.h"
#include "importexport/text/Jal_Texts.h"
#include "importexport/text/tests/TextFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace text_export_test {

namespace fs = std::filesystem;

using text_fixture::Read;

using text_fixture::kFixture;
using text_fixture::kGolden;

class TextExportTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override { ProjectSql(kFixture); }

    // Exports resource 1 and unpacks the package into a folder; returns it.
    std::string ExportAndUnpack(int32_t expected = 1) {
        Jal_CTextExport job(package_, project_, 1, 1, nullptr, "");
        EXPECT_EQ(expected, job.Run());
        if (expected != 1) return {};
        Jal_CModuleHeaderRecord header;
        const std::string zpp = env_.Path("out.ZPP"), grp = env_.Path("out.GRP"), folder = env_.Path("unpacked");
        fs::create_directories(folder);
        EXPECT_EQ(JAL_GROUP_OK, Jal_ExtractPayload(package_, zpp, header));
        EXPECT_EQ(JAL_GROUP_OK, Jal_CGroupFile().Decompress(zpp, grp));
        EXPECT_EQ(JAL_GROUP_OK, Jal_CGroupFile().Ungroup(grp, folder));
        header_ = header;
        return folder;
    }

    std::string package_ = env_.Path("Res1.rxf");
    Jal_CModuleHeaderRecord header_;
};

TEST_F(TextExportTest, TheResourceTextIsWrittenAsTheFormatGivesIt) {
    const std::string folder = ExportAndUnpack();
    const std::string text = Read(folder + "/Jal_RES.TXT");
    EXPECT_EQ(kGolden, text);
    // Compared line by line as well, so that a failure names the line.
    std::istringstream got(text), want(kGolden);
    for (std::string g, w; std::getline(want, w);) {
        std::getline(got, g);
        EXPECT_EQ(w, g);
    }
    EXPECT_TRUE(install_.Messages().Entries().empty());
}

TEST_F(TextExportTest, ThePackageCarriesTheResourceInTheTargetsByteOrder) {
    fs::create_directories(project_ + "/Config1/Resource1");
    std::ofstream(project_ + "/Config1/Resource1/MAIN.stf", std::ios::binary) << "PROGRAM MAIN\r\nEND_PROGRAM";
    std::ofstream(project_ + "/Config1/Resource1/CHILD.STF", std::ios::binary) << "PROGRAM CHILD\r\nEND_PROGRAM";
    std::ofstream(project_ + "/Config1/Resource1/notes.txt", std::ios::binary) << "not a source";
    const std::string folder = ExportAndUnpack();
    EXPECT_EQ("PROGRAM MAIN\r\nEND_PROGRAM", Read(folder + "/MAIN.stf"));
    EXPECT_EQ("PROGRAM CHILD\r\nEND_PROGRAM", Read(folder + "/CHILD.STF"));
    EXPECT_FALSE(fs::exists(folder + "/notes.txt"));
    EXPECT_EQ("PLANT\\CONFIG1\\RESOURCE1", header_.m_strPath);
    EXPECT_EQ("SIMULATOR", header_.m_strTargetName);
    EXPECT_EQ(1u, header_.m_nModuleId);
    EXPECT_EQ(0u, header_.m_nContentFlag);
    EXPECT_EQ(0u, header_.m_nResourceChecksum);
    // The simulator target is big-endian: its format version reads 4 only
    // in that order.
    const std::string bytes = Read(package_);
    EXPECT_EQ(std::string("\0\0\0\4", 4), bytes.substr(16, 4));
}

// The resource's text holds its password ("PASS:"): the package, and every
// file unpacked from it, are its owner's only, whatever the umask lets by.
TEST_F(TextExportTest, ThePackageAndWhatItUnpacksAreTheOwnersOnly) {
    const mode_t before = ::umask(022);
    const std::string folder = ExportAndUnpack();
    ::umask(before);
    for (const std::string& path : {package_, env_.Path("out.ZPP"), env_.Path("out.GRP"), folder + "/Jal_RES.TXT"})
        EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(path).permissions()) << path;
}

TEST_F(TextExportTest, CheckFailuresStopTheExportWithTheirMessage) {
    struct Case {
        const char* what;
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"two blocks that contain each other",
         "INSERT INTO [Functions and FB Parameters] (RefParameter, RefPOUs, Name, RefDefType, RefParDirection, [Order], "
         "RefParamInstance) VALUES (2005, 1004, 'a', 1003, 4, 1, 2);",
         nullptr},
        {"a program that is its own father", "UPDATE Programs SET RefFather = 1002 WHERE RefPOUs = 1002;", nullptr},
        {"a variable of an unknown attribute", "UPDATE Symbols SET RefAttribute = 9 WHERE RefSymbols = 3001;",
         "Error in symbol <Count> (reference: <3001>)"},
        {"an empty defined word", "UPDATE Defines SET Define = '' WHERE RefDefine = 1;",
         "Error in defined word <MAXV> (reference: <1>)"},
        {"no properties row", "DELETE FROM [Resource properties] WHERE RefResource = 1;", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string undo = project_ + "/undo.mdb";
        fs::copy_file(project_ + "/PrjLibrary.mdb", undo, fs::copy_options::overwrite_existing);
        ProjectSql(c.sql);
        install_.Messages().Clear();
        fs::remove(package_);
        ExportAndUnpack(0);
        EXPECT_FALSE(fs::exists(package_));
        const auto& texts = install_.Messages().Entries();
        ASSERT_FALSE(texts.empty());
        if (c.message) {
            EXPECT_EQ(c.message, texts.front().text);
        }
        EXPECT_EQ("Error in database exportation!", texts.back().text);
        fs::copy_file(undo, project_ + "/PrjLibrary.mdb", fs::copy_options::overwrite_existing);
    }
}

// A variable typed by a block of a library is written with that block's name.
TEST_F(TextExportTest, ALibraryBlockIsNamedByTheLibrary) {
    const int32_t reference = install_.ListLibraryWithBlock(project_, "Libs/L1", 501, "Motor");
    auto server = ConnectedServer();
    Jal_CLookups lookups(server.get());
    EXPECT_EQ(lookups.LibraryBlockName(reference, 501), "Motor");
    EXPECT_EQ(lookups.LibraryBlockName(reference, 502), "");
}

TEST(TextTokensTest, EscapesAndStringLiterals) {
    const struct {
        const char* text;
        const char* escaped;
    } markers[] = {
        {"(*a*)", "$Qz01$a$Qz02$"}, {"it's \"x\": y", "it$Qz03$s $Qz04$x$Qz04$$Qz05$ y"}, {"", ""},
    };
    for (const auto& m : markers) {
        EXPECT_EQ(m.escaped, Jal_CTextEscape::Escape(m.text));
        EXPECT_EQ(m.text, Jal_CTextEscape::Restore(m.escaped));
    }
    // A marker already in a text reads back as its sequence.
    EXPECT_EQ("a:b", Jal_CTextEscape::Restore(Jal_CTextEscape::Escape("a$Qz05$b")));
    EXPECT_EQ("'a$'b$$c'", Jal_CTextWriter::StringLiteral("a'b$c"));
    EXPECT_EQ("''", Jal_CTextWriter::StringLiteral(""));
    EXPECT_EQ("'a$0Db$09'", Jal_CTextWriter::StringLiteral("a\rb\t"));
}

// A message's places are filled in turn: a value holding "%s" (a folder's
// name) stays as it is and the next value takes the next place.
TEST(TextMessagesTest, FormatFillsEachPlaceOnce) {
    EXPECT_EQ("Error in symbol <a%sb> (reference: <7>)", Jal_Format(3955, {"a%sb", "7"}));
    EXPECT_EQ("Error in symbol <Count> (reference: <%ld>)", Jal_Format(3955, {"Count"}));
}

}  // namespace text_export_test

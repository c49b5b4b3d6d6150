#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/import/Jal_CImportDatabase.h"
#include "importexport/import/Jal_CResourceImport.h"
#include "importexport/import/Jal_CTextImport.h"
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/text/Jal_CTextExport.h"
#include "importexport/text/tests/TextFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace resource_import_test {

namespace fs = std::filesystem;

using text_fixture::Read;

// Answers every question the same way and records the errors shown.
struct Answers : Jal_IImportQuestions {
    Overwrite overwrite = kUpdateAll;
    bool ok = true;
    std::vector<std::string> errors, questions;
    Overwrite ConfirmOverwrite(const std::string& q) override {
        questions.push_back(q);
        return overwrite;
    }
    bool AskOkCancel(const std::string& q) override {
        questions.push_back(q);
        return ok;
    }
    bool IgnoreMissingLibrary(const std::string& q) override {
        questions.push_back(q);
        return ok;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
};

class ResourceImportTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        ProjectSql(text_fixture::kFixture);
        ProjectSql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 1)");
    }
    // Exports a resource of the project and gives its exchange text.
    std::string ExportText(int32_t resource, const std::string& package) {
        Jal_CTextExport job(package, project_, resource, 1, nullptr, "");
        EXPECT_EQ(1, job.Run());
        Jal_CModuleHeaderRecord header;
        const std::string folder = env_.Path("unpacked-" + std::to_string(resource));
        fs::create_directories(folder);
        EXPECT_EQ(JAL_GROUP_OK, Jal_ExtractPayload(package, folder + "/p.zpp", header));
        EXPECT_EQ(JAL_GROUP_OK, Jal_CGroupFile().Decompress(folder + "/p.zpp", folder + "/p.grp"));
        EXPECT_EQ(JAL_GROUP_OK, Jal_CGroupFile().Ungroup(folder + "/p.grp", folder));
        return Read(folder + "/Jal_RES.TXT");
    }
    int32_t Import(const std::string& package, int32_t configuration, int32_t& resource) {
        Jal_CResourceImport job(package, project_, configuration, 0, nullptr, "");
        job.SetQuestions(&answers_);
        int32_t config = 0, replaced = 0;
        return job.Run(config, resource, replaced);
    }
    std::string DatabaseBytes() { return Read(project_ + "/PrjLibrary.mdb"); }

    Answers answers_;
};

TEST_F(ResourceImportTest, ExportImportIntoAnotherConfigurationAndExportGiveTheSameText) {
    fs::create_directories(project_ + "/Config1/Resource1");
    std::ofstream(project_ + "/Config1/Resource1/MAIN.stf", std::ios::binary) << "PROGRAM MAIN\r\nEND_PROGRAM";
    const std::string first = ExportText(1, env_.Path("first.rxf"));
    ASSERT_EQ(text_fixture::kGolden, first);

    int32_t resource = 0;
    ASSERT_EQ(1, Import(env_.Path("first.rxf"), 2, resource)) << (answers_.errors.empty() ? "" : answers_.errors[0]);
    EXPECT_TRUE(answers_.errors.empty());
    ASSERT_GT(resource, 1);
    EXPECT_EQ("PROGRAM MAIN\r\nEND_PROGRAM", Read(project_ + "/Config2/Resource1/MAIN.stf"));

    // The number 1 is taken: the resource gets the next free one.
    std::string second = ExportText(resource, env_.Path("second.rxf"));
    const std::string number = "NAME:Resource1 NUM:2 ";
    ASSERT_NE(std::string::npos, second.find(number));
    second.replace(second.find(number), number.size(), "NAME:Resource1 NUM:1 ");
    EXPECT_EQ(first, second);
}

TEST_F(ResourceImportTest, AFailedReadingChangesNothing) {
    const std::string text = ExportText(1, env_.Path("first.rxf"));
    struct Case {
        const char* what;
        std::string from, to;
        const char* error;
    };
    const Case cases[] = {
        {"a missing closing keyword", "[END_DATA] \r\n", "[END_DAT] \r\n",
         "Rule: 'Jal_CTerminal'\n Token: '[END_DAT]'\n Keyword '[END_DATA]' missing"},
        {"an unknown language", ", IL , ORDER:5", ", il , ORDER:5", "Rule: 'Jal_CPouLng'\n Token: 'il'\n Unknown language"},
        {"another version", "'4.50.01'", "'4.50.02'",
         "Rule: 'Jal_CVersion'\n Token: ''4.50.02''\n Bad version of the import texte file!"},
        // The type is checked once the line is read: the token is the next line's.
        {"a variable of a type that does not exist", "VAR: P , Point ,", "VAR: P , Pointe ,",
         "Rule: 'Jal_CVarDesc'\n Token: 'VAR:'\n The Type Name doesn't exist yet or syntax name is not correct!"},
    };
    const std::string before = DatabaseBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = text;
        ASSERT_NE(std::string::npos, broken.find(c.from));
        broken.replace(broken.find(c.from), c.from.size(), c.to);
        // A package around the broken text, as the export makes it.
        const std::string folder = env_.Path(std::string("broken-") + c.what);
        fs::create_directories(folder + "/files");
        std::ofstream(folder + "/files/Jal_RES.TXT", std::ios::binary) << broken;
        Jal_CGroupFile group;
        ASSERT_EQ(JAL_GROUP_OK, group.Group(folder + "/files/*", folder + "/p.grp"));
        ASSERT_EQ(JAL_GROUP_OK, group.Compress(folder + "/p.grp", folder + "/p.zpp"));
        Jal_CModuleHeaderRecord header;
        header.m_strModuleName = Jal_CModuleHeader::kModuleName;
        header.m_strPath = "\\\\";
        ASSERT_EQ(JAL_GROUP_OK, Jal_WritePackage(folder + "/p.zpp", folder + "/p.rxf", header, JAL_LITTLE_ENDIAN));
        answers_.errors.clear();
        int32_t resource = -1;
        EXPECT_EQ(0, Import(folder + "/p.rxf", 2, resource));
        EXPECT_EQ(0, resource);
        ASSERT_FALSE(answers_.errors.empty());
        EXPECT_EQ(c.error, answers_.errors.front());
        EXPECT_EQ(before, DatabaseBytes());
        EXPECT_FALSE(fs::exists(project_ + "/Config2/Resource1"));
    }
}

TEST_F(ResourceImportTest, CancelChangesNothingAndSaysSo) {
    ExportText(1, env_.Path("first.rxf"));
    answers_.overwrite = Jal_IImportQuestions::kCancel;  // the types exist in the project
    const std::string before = DatabaseBytes();
    int32_t resource = -1;
    EXPECT_EQ(2, Import(env_.Path("first.rxf"), 2, resource));
    EXPECT_TRUE(answers_.errors.empty());
    ASSERT_FALSE(answers_.questions.empty());
    EXPECT_EQ("Type name 'Vec2' exists in project! \n Do you want to update it?", answers_.questions.front());
    EXPECT_EQ(before, DatabaseBytes());
}

TEST(ExchangeScanTest, TokensOfTheExchangeText) {
    const std::vector<std::string> expected = {"NAME:", "R1", "NUM:", "1", "DESCRIPTION:", "(*a, b: c*)",
                                               "x", ",", "'a b$'c'", ",", "\"q: r\"", ";", "0", ":", "-9"};
    EXPECT_EQ(expected, Jal_ScanExchangeText("NAME:R1 NUM:1 DESCRIPTION:(*a, b: c*) x , 'a b$'c' , \"q: r\" ;\r\n0 : -9"));
}

}  // namespace resource_import_test

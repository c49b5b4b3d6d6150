// The import and export library as its callers bind it: by name, each entry
// point looked up by its own name: the text packages and the XML route.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/library/tests/LineReceiver.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/text/Jal_JobSettings.h"
#include "importexport/text/tests/TextFixture.h"
#include "platform/modules/Module.h"
#include "xml/tests/NormalisedRows.h"

namespace library_by_name_test {

namespace fs = std::filesystem;
using Text = const char*;
using Window = intptr_t;

const plat::modules::Module& Jal() {
    static const auto module = plat::modules::Module::Load("Jal");
    EXPECT_NE(nullptr, module) << "the library Jal cannot be loaded";
    return *module;
}

class LibraryByNameTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, &Jal());
        ProjectSql(text_fixture::kFixture);
    }
    template <typename F>
    F Entry(const char* name) {
        F fn = Jal().Entry<F>(name);
        EXPECT_NE(nullptr, fn) << name;
        return fn;
    }
};

TEST_F(LibraryByNameTest, EveryEntryPointIsFoundByItsName) {
    for (const char* name :
         {"Jal_ExportProject", "Jal_ExportConfig", "Jal_ExportResource", "Jal_ExportPOU", "Jal_ExportXMLSubData",
          "Jal_GetIsPXFImportFile", "Jal_GetXMLImportInfoFile", "Jal_ImportXMLProject", "Jal_ImportXMLConfig",
          "Jal_ImportXMLResource", "Jal_ImportXMLPOU", "Jal_ImportXMLSubData", "Jal_ImportXMLResourceSubData",
          "Jal_GetExportLogFileName", "Jal_GetImportLogFileName", "Jal_ExportRXFResource", "Jal_ImportResource",
          "Jal_ImportResourceWithName", "Jal_GetImportResourceInfo"})
        EXPECT_NE(nullptr, Jal().Symbol(name)) << name;
}

// The entry points of the XML route as their callers bind them.
using ExportResourceFn = int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, int32_t, Window,
                                     Text);
using ExportPouFn = int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, Text, Text, int32_t,
                                Window, Text);
using ExportConfigFn = int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, Window, Text);
using ExportSubDataFn = int32_t (*)(int32_t, int32_t, int32_t, Text, Text, Window, Text);
using ExportProjectFn = int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, Window, Text, Text);
using ImportProjectFn = int32_t (*)(Text, Text, Text, void*, int32_t, int32_t, Window, Text);
using InfoFn = int32_t (*)(Text, Text, Text, void*);
using ImportResourceFn = int32_t (*)(Text, Text, Text, void*, Text, Text, long*, int32_t, int32_t, Window, Text, void*,
                                     void*, void*);
using ImportPouFn = int32_t (*)(Text, Text, Text, void*, Text, Text, Text, long*, int32_t, int32_t, Window, Text,
                                void*, void*, void*);
using ImportSubDataFn = int32_t (*)(int32_t, Text, Text, Window, Text);

Jal_CModuleHeaderRecord HeaderOf(const std::string& package) {
    Jal_CModuleHeaderRecord record;
    std::FILE* file = std::fopen(package.c_str(), "rb");
    EXPECT_NE(nullptr, file) << package;
    if (file) {
        EXPECT_EQ(0, Jal_CModuleHeader().Read(file, record));
        std::fclose(file);
    }
    return record;
}

std::vector<std::string> Sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The lines of a window, one a line.
// The root of an unpacked package's "info.xml": its tag and the document
// it names.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

std::pair<std::string, std::string> InfoOf(const std::string& folder) {
    const std::string text = text_fixture::Read(folder + "/info.xml");
    const size_t open = text.find('<', text.find("?>"));
    const size_t end = text.find_first_of(" />", open + 1);
    const size_t name = text.find("fileName=\"");
    if (open == std::string::npos || name == std::string::npos) return {text, ""};
    return {text.substr(open + 1, end - open - 1), text.substr(name + 10, text.find('"', name + 10) - name - 10)};
}

class XmlRouteTest : public LibraryByNameTest {
protected:
    void SetUp() override {
        LibraryByNameTest::SetUp();
        // A nested program has order 0 among the POUs; a block without a
        // father has no order in one.
        ProjectSql("UPDATE POUs SET [Order] = 0 WHERE RefPOUs = 1001; "
                   "UPDATE [Function blocks] SET [Order] = 0 WHERE RefFather = 0;");
        // What the POUs' sources hold travels with them.
        fs::create_directories(project_ + "/Config1/Resource1");
        for (const char* pou : {"CHILD", "MAIN", "FbA", "FbB", "Scale"})
            std::ofstream(project_ + "/Config1/Resource1/" + pou + ".stf", std::ios::binary)
                << "(* " << pou << " *)\r\n";
    }
    // An empty project made from the installation's template, with the
    // folders of its configuration and resource.
    std::string EmptyProject(const std::string& name) {
        const std::string project = install_.MakeProject("Projects/" + name);
        fs::create_directories(project + "/Config1/Resource1");
        return project;
    }
    std::unique_ptr<Ruk_CDataServer> Open(const std::string& project) {
        auto server = Server(0);
        EXPECT_EQ(1, server->DsConnect(project, 1, 0, nullptr, nullptr, 0));
        return server;
    }
    LineReceiver window_;
    Window w_ = reinterpret_cast<Window>(&window_);
    const char* schemas_ = JAL_TEST_SCHEMA_DIR;
};

// The export after a build writes "RUV.Pxf" in the resource folder, the
// build's export item as the header's resource checksum; the workbench's
// POU export beside it. Each package, unpacked and imported into an empty
// project, gives the element back as it was.
TEST_F(XmlRouteTest, ResourceAndPouPackagesImportIntoAnEmptyProjectAsTheyWere) {
    const std::string resourceFolder = project_ + "/Config1/Resource1";
    const std::string ruv = resourceFolder + "/RUV.Pxf";
    ASSERT_EQ(1, Entry<ExportResourceFn>("Jal_ExportResource")(ruv.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 1, 4, 1, 1, w_, nullptr))
        << Joined(window_.lines);
    ASSERT_FALSE(window_.lines.empty());
    EXPECT_EQ("jal:Starting Export.;", window_.lines.front());
    EXPECT_EQ("jal:Export completed successfully.;", window_.lines.back());
    const Jal_CModuleHeaderRecord header = HeaderOf(ruv);
    EXPECT_EQ("PLANT\\CONFIG1\\RESOURCE1", header.m_strPath);
    EXPECT_EQ("SIMULATOR", header.m_strTargetName);
    EXPECT_EQ(1u, header.m_nContentFlag);
    EXPECT_EQ(1u, header.m_nModuleId);
    EXPECT_EQ(4u, header.m_nResourceChecksum);
    EXPECT_EQ(1, Entry<int32_t (*)(Text)>("Jal_GetIsPXFImportFile")(ruv.c_str()));

    const std::string pou = env_.Path("Scale.pxf");
    ASSERT_EQ(1, Entry<ExportPouFn>("Jal_ExportPOU")(pou.c_str(), project_.c_str(), schemas_,
                                                      "Config1.Resource1.Scale", 1005, 0, 0, 1, "Config1",
                                                      "Resource1", 1, w_, nullptr))
        << Joined(window_.lines);

    // The resource replaces the empty resource of the same name.
    const std::string target = EmptyProject("Empty1");
    const std::string folder = Jal_XmlImportFolder(target);
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(ruv.c_str(), target.c_str(), schemas_, nullptr));
    EXPECT_EQ(std::make_pair(std::string("resource"), std::string("Config1.Resource1.xml")), InfoOf(folder));
    std::string content = "old";
    long written = 0;
    window_.lines.clear();
    ASSERT_EQ(1, Entry<ImportResourceFn>("Jal_ImportXMLResource")("Config1.Resource1.xml", target.c_str(), schemas_,
                                                                  &content, "Config1", "Resource1", &written, 0, 1,
                                                                  w_, nullptr, nullptr, nullptr, nullptr))
        << Joined(window_.lines);
    EXPECT_EQ("jal:Import completed successfully.;", window_.lines.back());
    // Every element in the order of the database, each with the code "11".
    EXPECT_EQ("Config111(Resource11111[CHILD11,MAIN11,FbA11,FbB11,Scale11,],),", content);
    {
        auto imported = Open(target);
        auto source = ConnectedServer();
        EXPECT_EQ(quenxml_test::ResourceRows(*source->GetDatabase(), 1),
                  quenxml_test::ResourceRows(*imported->GetDatabase(), written));
        // The resource carries the types its variables use: "Unused" stays
        // behind.
        std::vector<std::string> expected = Sorted(quenxml_test::Normalised(*source->GetDatabase(), 1));
        std::erase_if(expected, [](const std::string& row) { return row.find("|Unused|") != std::string::npos; });
        EXPECT_EQ(expected, Sorted(quenxml_test::Normalised(*imported->GetDatabase(), written)));
    }
    for (const char* file : {"MAIN.stf", "Scale.stf"})
        EXPECT_EQ(text_fixture::Read(resourceFolder + "/" + file),
                  text_fixture::Read(target + "/Config1/Resource1/" + file)) << file;

    // The function goes into the empty resource of another empty project.
    const std::string second = EmptyProject("Empty2");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(pou.c_str(), second.c_str(), schemas_, nullptr));
    EXPECT_EQ(std::make_pair(std::string("pou"), std::string("Config1.Resource1.Scale.xml")), InfoOf(folder));
    ASSERT_EQ(1, Entry<ImportPouFn>("Jal_ImportXMLPOU")("Config1.Resource1.Scale.xml", second.c_str(), schemas_,
                                                        nullptr, "Config1", "Resource1", "Scale", &written, 0, 0, w_,
                                                        nullptr, nullptr, nullptr, nullptr))
        << Joined(window_.lines);
    EXPECT_GT(written, 0);
    // The function alone, first in the order of the new resource.
    auto imported = Open(second);
    EXPECT_EQ((std::vector<std::string>{"parameter|Scale|Scale||REAL|3|0|0||0|1|1|",
                                        "parameter|Scale|x||INT|1|0|0||0|1|1|",
                                        "pou|Scale|2|||3|0|1||0|0|0|0|0"}),
              Sorted(quenxml_test::Normalised(*imported->GetDatabase(), 1)));
    EXPECT_EQ(text_fixture::Read(resourceFolder + "/Scale.stf"),
              text_fixture::Read(second + "/Config1/Resource1/Scale.stf"));
    imported.reset();

    // Again without the replace flag, under its own name in either case:
    // refused and said, the resource keeps its one function.
    for (const char* name : {"Scale", "SCALE"}) {
        window_.lines.clear();
        written = 0;
        EXPECT_EQ(0, Entry<ImportPouFn>("Jal_ImportXMLPOU")("Config1.Resource1.Scale.xml", second.c_str(), schemas_,
                                                            nullptr, "Config1", "Resource1", name, &written, 0, 0,
                                                            w_, nullptr, nullptr, nullptr, nullptr))
            << name;
        EXPECT_EQ(0, written);
        EXPECT_NE(std::find(window_.lines.begin(), window_.lines.end(),
                            "jal:The POU " + std::string(name) +
                                " already exists in the resource Resource1: it is not imported.;"),
                  window_.lines.end())
            << Joined(window_.lines);
        const std::vector<std::string> rows = quenxml_test::Normalised(*Open(second)->GetDatabase(), 1);
        EXPECT_EQ(1, std::count_if(rows.begin(), rows.end(),
                                   [](const std::string& row) { return row.rfind("pou|", 0) == 0; }));
    }
}

// A configuration goes into an empty project under another name, the
// caller's code lists giving the codes of the content list; a resource's
// global variables travel as a sub-document of their own.
TEST_F(XmlRouteTest, ConfigurationAndSubDocumentPackagesGoIntoAnEmptyProject) {
    const std::string package = env_.Path("Config1.pxf");
    ASSERT_EQ(1, Entry<ExportConfigFn>("Jal_ExportConfig")(package.c_str(), project_.c_str(), schemas_, "Config1", 1,
                                                            0, 0, 0, w_, nullptr))
        << Joined(window_.lines);
    // No resource look-up: an empty header.
    const Jal_CModuleHeaderRecord header = HeaderOf(package);
    EXPECT_EQ("\\\\", header.m_strPath);
    EXPECT_EQ("", header.m_strTargetName);
    EXPECT_EQ(0u, header.m_nModuleId);
    EXPECT_EQ(1u, header.m_nContentFlag);

    const std::string target = EmptyProject("Empty1");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(package.c_str(), target.c_str(), schemas_, nullptr));
    EXPECT_EQ(std::make_pair(std::string("configuration"), std::string("Config1.xml")),
              InfoOf(Jal_XmlImportFolder(target)));
    using ImportConfigFn = int32_t (*)(Text, Text, Text, void*, Text, long*, int32_t, int32_t, Window, Text, void*,
                                       void*, void*);
    std::string content;
    long written = 0;
    std::vector<std::string> configurations{"CONFIG2AB"}, pous{"main -program12", "FbA", "-FbB34"};
    ASSERT_EQ(1, Entry<ImportConfigFn>("Jal_ImportXMLConfig")("Config1.xml", target.c_str(), schemas_, &content,
                                                              "Config2", &written, 0, 0, w_, nullptr, &configurations,
                                                              nullptr, &pous))
        << Joined(window_.lines);
    EXPECT_GT(written, 1);
    // An entry matches by its name, ignoring case; a POU entry by the name
    // before " -", so that neither "FbA" nor "-FbB34" does.
    EXPECT_EQ("Config111(Resource11111[],),Config2AB(Resource11111[CHILD11,MAIN12,FbA11,FbB11,Scale11,],),", content);

    // The globals of resource 1 into the empty resource of another project.
    const std::string globals = env_.Path("globals.pxf");
    ASSERT_EQ(1, Entry<ExportSubDataFn>("Jal_ExportXMLSubData")(2, 4, 1, globals.c_str(), project_.c_str(), w_, nullptr))
        << Joined(window_.lines);
    const std::string second = EmptyProject("Empty2");
    window_.lines.clear();
    EXPECT_EQ(0, Entry<ImportSubDataFn>("Jal_ImportXMLSubData")(99, globals.c_str(), second.c_str(), w_, nullptr));
    EXPECT_EQ("jal:Invalid Resource reference number.;", window_.lines.back());
    ASSERT_EQ(1, Entry<ImportSubDataFn>("Jal_ImportXMLSubData")(1, globals.c_str(), second.c_str(), w_, nullptr))
        << Joined(window_.lines);
    auto globalRows = [](dao::Database& db) {
        std::vector<std::string> rows = quenxml_test::ResourceRows(db, 1);
        std::erase_if(rows, [](const std::string& row) { return row.rfind("global|", 0) != 0 && row.rfind("group|", 0) != 0; });
        return rows;
    };
    auto source = ConnectedServer();
    auto imported = Open(second);
    const std::vector<std::string> expected = globalRows(*source->GetDatabase());
    EXPECT_EQ(3u, expected.size() - 1);  // Count, Field and Name, with their group
    EXPECT_EQ(expected, globalRows(*imported->GetDatabase()));
}

// The whole project goes over an empty one; the project's defined words
// travel alone too.
TEST_F(XmlRouteTest, ProjectAndDefinedWordsPackagesGoIntoAnEmptyProject) {
    using ImportSubDocumentFn = int32_t (*)(int32_t, Text, Text, Text, Text, void*, Window, Text);
    const std::string package = env_.Path("Plant.pxf");
    ASSERT_EQ(1, Entry<ExportProjectFn>("Jal_ExportProject")(package.c_str(), project_.c_str(), schemas_, "Project", 1,
                                                              0, 0, 0, w_, nullptr, nullptr))
        << Joined(window_.lines);
    EXPECT_EQ("\\\\", HeaderOf(package).m_strPath);
    const std::string target = EmptyProject("Empty1");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(package.c_str(), target.c_str(), schemas_, nullptr));
    EXPECT_EQ(std::make_pair(std::string("project"), std::string("Project.xml")), InfoOf(Jal_XmlImportFolder(target)));
    std::string content;
    ASSERT_EQ(1, Entry<ImportProjectFn>("Jal_ImportXMLProject")("Project.xml", target.c_str(), schemas_, &content, 0, 0,
                                                                w_, nullptr))
        << Joined(window_.lines);
    EXPECT_EQ("Config111(Resource11111[CHILD11,MAIN11,FbA11,FbB11,Scale11,],),", content);
    auto defines = [](dao::Database& db) {
        return quenxml_test::Rows(db, "SELECT Name, Define, SingleTextLine FROM Defines ORDER BY Name");
    };
    {
        auto source = ConnectedServer();
        auto imported = Open(target);
        // The project carries all its types, those no variable uses too.
        EXPECT_EQ(Sorted(quenxml_test::Normalised(*source->GetDatabase(), 1)),
                  Sorted(quenxml_test::Normalised(*imported->GetDatabase(), 1)));
        EXPECT_EQ(std::vector<std::string>{"MAXV|100|limit"}, defines(*imported->GetDatabase()));
    }

    // The defined words alone, into a project that has none.
    const std::string words = env_.Path("words.pxf");
    ASSERT_EQ(1, Entry<ExportSubDataFn>("Jal_ExportXMLSubData")(0, 5, 0, words.c_str(), project_.c_str(), w_, nullptr))
        << Joined(window_.lines);
    const std::string second = EmptyProject("Empty2");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(words.c_str(), second.c_str(), schemas_, nullptr));
    const auto info = InfoOf(Jal_XmlImportFolder(second));
    EXPECT_EQ(std::make_pair(std::string("definedWords"), std::string("_DefinedWords.xml")), info);
    // The kind is the low 16 bits of its argument: the bits above are ignored.
    ASSERT_EQ(1, Entry<ImportSubDocumentFn>("Jal_ImportXMLResourceSubData")(0x30000 | 10, "", "",
                                                                            info.second.c_str(), second.c_str(),
                                                                            nullptr, w_, nullptr))
        << Joined(window_.lines);
    auto imported = Open(second);
    EXPECT_EQ(std::vector<std::string>{"MAXV|100|limit"}, defines(*imported->GetDatabase()));
}

// The project's HMI display project travels in the project's package: its
// ".had", ".gif", ".jpg" and ".RCP" files and the viewer's screen scripts
// (".HSL") come back below the new project's folder, in their folders, as
// they were; other files stay behind.
TEST_F(XmlRouteTest, ProjectPackagesCarryTheDisplayProjectFiles) {
    // The project names its display project, which lives in the folder of
    // that name below "Velscope" in the project folder.
    ProjectSql("UPDATE Project SET VelscopeProjectName = 'HMI1'");
    const std::string display = project_ + "/Velscope/HMI1";
    // Binary contents: every byte value, so that nothing on the way may
    // touch line ends or stop at a zero byte.
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    const std::vector<std::pair<std::string, std::string>> carried{
        {"HMI1.HAD", "<application name=\"HMI1\"/>\r\n"},
        {"photo.jpg", bytes + "jpg"},
        {"Pictures/logo.gif", "GIF89a" + bytes},
        {"Recipes/Batch.RCP", "recipe\n" + bytes},
        {"hgapp/Script/Main.HSL", "screen script\r\n" + bytes},
    };
    for (const auto& [name, content] : carried) {
        fs::create_directories(fs::path(display + "/" + name).parent_path());
        std::ofstream(display + "/" + name, std::ios::binary) << content;
    }
    std::ofstream(display + "/notes.txt", std::ios::binary) << "not a display file";

    const std::string package = env_.Path("Plant.pxf");
    ASSERT_EQ(1, Entry<ExportProjectFn>("Jal_ExportProject")(package.c_str(), project_.c_str(), schemas_, "Project", 1,
                                                              0, 0, 0, w_, nullptr, display.c_str()))
        << Joined(window_.lines);
    const std::string target = EmptyProject("Empty1");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(package.c_str(), target.c_str(), schemas_, nullptr));
    std::string content;
    ASSERT_EQ(1, Entry<ImportProjectFn>("Jal_ImportXMLProject")("Project.xml", target.c_str(), schemas_, &content, 0, 0,
                                                                w_, nullptr))
        << Joined(window_.lines);
    for (const auto& [name, expected] : carried) {
        const std::string path = target + "/Velscope/HMI1/" + name;
        ASSERT_TRUE(fs::is_regular_file(path)) << name;
        EXPECT_EQ(expected, text_fixture::Read(path)) << name;
    }
    EXPECT_FALSE(fs::exists(target + "/Velscope/HMI1/notes.txt"));
    // The project's own documents came with them, and the new project names
    // the display project where its files now are.
    EXPECT_EQ("Config111(Resource11111[CHILD11,MAIN11,FbA11,FbB11,Scale11,],),", content);
    auto imported = Open(target);
    EXPECT_EQ(std::vector<std::string>{"HMI1"},
              quenxml_test::Rows(*imported->GetDatabase(), "SELECT VelscopeProjectName FROM Project"));
}

// Every way an XML export or unpacking fails answers 0 and writes nothing.
// A program of the IEC 61499 kind among the written POUs makes every
// element import answer 3, whether the POU came alone or inside its
// resource or configuration.
TEST_F(XmlRouteTest, AnIec61499ProgramAmongTheWrittenPousAnswersThree) {
    using ImportConfigFn = int32_t (*)(Text, Text, Text, void*, Text, long*, int32_t, int32_t, Window, Text, void*,
                                       void*, void*);
    // Such a program keeps its source in the project's own folder for them.
    ProjectSql("UPDATE POUs SET Is1499 = 1, RefLanguage = 5 WHERE RefPOUs = 1002");
    fs::create_directories(project_ + "/DATA_IEC61499");
    std::ofstream(project_ + "/DATA_IEC61499/MAIN.stf", std::ios::binary) << "(* MAIN *)\r\n";
    const std::string resource = env_.Path("R.pxf"), configuration = env_.Path("C.pxf"), pou = env_.Path("M.pxf");
    ASSERT_EQ(1, Entry<ExportResourceFn>("Jal_ExportResource")(resource.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    ASSERT_EQ(1, Entry<ExportConfigFn>("Jal_ExportConfig")(configuration.c_str(), project_.c_str(), schemas_,
                                                            "Config1", 1, 0, 0, 0, w_, nullptr));
    ASSERT_EQ(1, Entry<ExportPouFn>("Jal_ExportPOU")(pou.c_str(), project_.c_str(), schemas_, "Config1.Resource1.MAIN",
                                                      1002, 0, 0, 1, "Config1", "Resource1", 1, w_, nullptr));
    long written = 0;
    const std::string first = EmptyProject("Empty1");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(resource.c_str(), first.c_str(), schemas_, nullptr));
    EXPECT_EQ(3, Entry<ImportResourceFn>("Jal_ImportXMLResource")("Config1.Resource1.xml", first.c_str(), schemas_,
                                                                  nullptr, "Config1", "Resource1", &written, 0, 1, w_,
                                                                  nullptr, nullptr, nullptr, nullptr))
        << Joined(window_.lines);
    EXPECT_EQ("jal:Import completed successfully.;", window_.lines.back());
    const std::string second = EmptyProject("Empty2");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(configuration.c_str(), second.c_str(), schemas_, nullptr));
    EXPECT_EQ(3, Entry<ImportConfigFn>("Jal_ImportXMLConfig")("Config1.xml", second.c_str(), schemas_, nullptr,
                                                              "Config2", &written, 0, 0, w_, nullptr, nullptr, nullptr,
                                                              nullptr))
        << Joined(window_.lines);
    const std::string third = EmptyProject("Empty3");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(pou.c_str(), third.c_str(), schemas_, nullptr));
    EXPECT_EQ(3, Entry<ImportPouFn>("Jal_ImportXMLPOU")("Config1.Resource1.MAIN.xml", third.c_str(), schemas_, nullptr,
                                                        "Config1", "Resource1", "MAIN", &written, 0, 0, w_, nullptr,
                                                        nullptr, nullptr, nullptr))
        << Joined(window_.lines);
    // Without such a program: 1.
    ProjectSql("UPDATE POUs SET Is1499 = 0");
    ASSERT_EQ(1, Entry<ExportResourceFn>("Jal_ExportResource")(resource.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(resource.c_str(), first.c_str(), schemas_, nullptr));
    EXPECT_EQ(1, Entry<ImportResourceFn>("Jal_ImportXMLResource")("Config1.Resource1.xml", first.c_str(), schemas_,
                                                                  nullptr, "Config1", "Resource1", &written, 0, 1, w_,
                                                                  nullptr, nullptr, nullptr, nullptr));
}

// A resource replaced by one whose user variable size differs makes the
// project's build files stale: the workbench's main window is asked to
// clean them, once.
TEST_F(XmlRouteTest, AReplacedResourceWhoseVariableSizeChangedHasTheProjectCleaned) {
    static int argc = 1;
    static char name[] = "jal-library-tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    ASSERT_NE(nullptr, qobject_cast<QApplication*>(QCoreApplication::instance()));
    MainWindowStandIn main;
    const std::string package = env_.Path("R.pxf");
    ASSERT_EQ(1, Entry<ExportResourceFn>("Jal_ExportResource")(package.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(package.c_str(), project_.c_str(), schemas_, nullptr));
    long written = 0;
    // The same size: nothing to clean.
    ASSERT_EQ(1, Entry<ImportResourceFn>("Jal_ImportXMLResource")("Config1.Resource1.xml", project_.c_str(), schemas_,
                                                                  nullptr, "Config1", "Resource1", &written, 0, 1, w_,
                                                                  nullptr, nullptr, nullptr, nullptr))
        << Joined(window_.lines);
    EXPECT_EQ(0, main.cleaned);
    ProjectSql("UPDATE [Resource properties] SET OnLineMemoryVariable = 1024");
    window_.lines.clear();
    ASSERT_EQ(1, Entry<ImportResourceFn>("Jal_ImportXMLResource")("Config1.Resource1.xml", project_.c_str(), schemas_,
                                                                  nullptr, "Config1", "Resource1", &written, 0, 1, w_,
                                                                  nullptr, nullptr, nullptr, nullptr))
        << Joined(window_.lines);
    EXPECT_NE(std::find(window_.lines.begin(), window_.lines.end(),
                        "xml:User variable size has changed from 1024 to 2048 bytes. Project will be cleaned.;"),
              window_.lines.end())
        << Joined(window_.lines);
    EXPECT_EQ(1, main.cleaned);
}

TEST_F(XmlRouteTest, FailuresAnswerZeroAndWriteNothing) {
    // A package that cannot be written: the documents were built, but the
    // export did not succeed.
    const std::string nowhere = env_.Path("missing/folder/R.pxf");
    EXPECT_EQ(0, Entry<ExportResourceFn>("Jal_ExportResource")(nowhere.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    ASSERT_GE(window_.lines.size(), 4u);
    EXPECT_EQ("jal:Error in database exportation!;", window_.lines[window_.lines.size() - 4]);
    EXPECT_EQ("jal:Export failed.;", window_.lines.back());
    EXPECT_FALSE(fs::exists(nowhere));

    // A package with one payload byte changed is refused before it is
    // decompressed.
    const std::string package = env_.Path("R.pxf");
    ASSERT_EQ(1, Entry<ExportResourceFn>("Jal_ExportResource")(package.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    std::string bytes = text_fixture::Read(package);
    bytes[bytes.size() - 3] ^= 0x20;
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(0, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(package.c_str(), project_.c_str(), schemas_, nullptr));
    EXPECT_FALSE(fs::exists(Jal_XmlImportFolder(project_) + "/info.xml"));

    // A resource whose configuration has no target.
    ProjectSql("UPDATE Configurations SET RefTarget = 0");
    window_.lines.clear();
    EXPECT_EQ(0, Entry<ExportResourceFn>("Jal_ExportResource")(package.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    EXPECT_EQ("jal:Export failed.;", window_.lines.back());
    EXPECT_EQ(bytes, text_fixture::Read(package));
}

// The document name the caller hands on comes from the package: a name
// that leads out of the working folder reaches no document there, even a
// sound one.
TEST_F(XmlRouteTest, DocumentNamesOutsideTheWorkingFolderImportNothing) {
    const std::string package = env_.Path("R.pxf");
    ASSERT_EQ(1, Entry<ExportResourceFn>("Jal_ExportResource")(package.c_str(), project_.c_str(), schemas_,
                                                                "Config1.Resource1", 1, 0, 0, 1, 1, w_, nullptr));
    const std::string target = EmptyProject("Empty1");
    ASSERT_EQ(1, Entry<InfoFn>("Jal_GetXMLImportInfoFile")(package.c_str(), target.c_str(), schemas_, nullptr));
    const std::string folder = Jal_XmlImportFolder(target);
    const std::string outside = env_.Path("elsewhere/Config1.Resource1.xml");
    fs::create_directories(fs::path(outside).parent_path());
    fs::rename(folder + "/Config1.Resource1.xml", outside);
    const std::string name = fs::relative(outside, folder).string();
    ASSERT_EQ(0u, name.rfind("../", 0)) << name;
    long written = 0;
    window_.lines.clear();
    EXPECT_EQ(0, Entry<ImportResourceFn>("Jal_ImportXMLResource")(name.c_str(), target.c_str(), schemas_, nullptr,
                                                                  "Config1", "Resource1", &written, 0, 1, w_,
                                                                  nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, written);
    // The failed import closed its connection to the project database.
    ASSERT_GE(window_.lines.size(), 2u);
    EXPECT_EQ("jal:Disconnection from database.;", window_.lines[window_.lines.size() - 2]);
    EXPECT_EQ("jal:Import failed.;", window_.lines.back());
}

TEST_F(LibraryByNameTest, TextPackagesGoThroughAndThePackageKindIsReadFromItsHeader) {
    const std::string package = env_.Path("res.rxf");
    auto exportText = Entry<int32_t (*)(Text, Text, int32_t, int32_t, void (*)(Text, int32_t), Text)>(
        "Jal_ExportRXFResource");
    ASSERT_EQ(1, exportText(package.c_str(), project_.c_str(), 1, 1, nullptr, ""));
    char name[257] = "x";
    int32_t number = -1;
    ASSERT_EQ(1, Entry<int32_t (*)(Text, char*, int32_t*)>("Jal_GetImportResourceInfo")(package.c_str(), name, &number));
    EXPECT_STREQ("RESOURCE1", name);  // the header's path is in capitals

    auto isXml = Entry<int32_t (*)(Text)>("Jal_GetIsPXFImportFile");
    EXPECT_EQ(0, isXml(package.c_str()));
    // The same header with its content flag (the word at 60, in the byte
    // order of the version word 4 at 16) set to 1 says XML documents.
    std::string bytes = text_fixture::Read(package);
    ASSERT_GT(bytes.size(), 64u);
    const bool little = bytes[16] == 4;
    ASSERT_TRUE(little || bytes[19] == 4);
    bytes[little ? 60 : 63] = 1;
    const std::string xml = env_.Path("xml.pxf");
    std::ofstream(xml, std::ios::binary) << bytes;
    EXPECT_EQ(1, isXml(xml.c_str()));
    // Not a package, no file, no path.
    std::ofstream(env_.Path("notes.txt")) << "not a package";
    EXPECT_EQ(0, isXml(env_.Path("notes.txt").c_str()));
    EXPECT_EQ(0, isXml(env_.Path("missing.pxf").c_str()));
    EXPECT_EQ(0, isXml(nullptr));
}

TEST_F(LibraryByNameTest, TraceFileNames) {
    char buffer[64];
    Entry<void (*)(char*)>("Jal_GetExportLogFileName")(buffer);
    EXPECT_STREQ("Jal_EXPORT_TRACE.TXT", buffer);
    Entry<void (*)(char*)>("Jal_GetImportLogFileName")(buffer);
    EXPECT_STREQ("Jal_IMPORT_TRACE.TXT", buffer);
    Entry<void (*)(char*)>("Jal_GetExportLogFileName")(nullptr);
    Entry<void (*)(char*)>("Jal_GetImportLogFileName")(nullptr);
}

}  // namespace library_by_name_test

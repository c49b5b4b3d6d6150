// The import and export library as its callers bind it: by name, each entry
// point looked up by its own name. The text package entry points work; the
// XML ones answer 0 and say why on the progress window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/library/tests/LineReceiver.h"
#include "importexport/text/tests/TextFixture.h"
#include "platform/modules/Module.h"

namespace library_by_name_test {

namespace fs = std::filesystem;
using Text = const char*;
using Window = intptr_t;

const plat::modules::Module& Jal() {
    static const auto module = plat::modules::Module::Load("Jal");
    EXPECT_NE(nullptr, module) << "the library Jal cannot be loaded";
    return *module;
}

constexpr const char* kNotAvailable = "jal:The XML exchange is not available in this installation;";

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

TEST_F(LibraryByNameTest, TheXmlRouteFailsAndSaysWhyWritingNothing) {
    LineReceiver window;
    const Window w = reinterpret_cast<Window>(&window);
    const std::string package = env_.Path("out.pxf");
    const char* p = package.c_str();
    const char* f = project_.c_str();
    long out = -1;
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        bool clearsOut = false;
    };
    const Case cases[] = {
        {"project", [&] { return Entry<int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, Window, Text, Text)>("Jal_ExportProject")(p, f, f, "Project", 1, 0, 0, 0, w, nullptr, nullptr); }},
        {"configuration", [&] { return Entry<int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, Window, Text)>("Jal_ExportConfig")(p, f, f, "Config1", 1, 0, 0, 0, w, nullptr); }},
        {"resource", [&] { return Entry<int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, int32_t, Window, Text)>("Jal_ExportResource")(p, f, f, "Config1.Resource1", 1, 0, 0, 1, 1, w, nullptr); }},
        {"POU", [&] { return Entry<int32_t (*)(Text, Text, Text, Text, int32_t, int32_t, int32_t, int32_t, Text, Text, int32_t, Window, Text)>("Jal_ExportPOU")(p, f, f, "Config1.Resource1.MAIN", 1, 0, 0, 1, "Config1", "Resource1", 1, w, nullptr); }},
        {"sub-document", [&] { return Entry<int32_t (*)(int32_t, int32_t, int32_t, Text, Text, Window, Text)>("Jal_ExportXMLSubData")(2, 4, 1, p, f, w, nullptr); }},
        {"project import", [&] { return Entry<int32_t (*)(Text, Text, Text, void*, int32_t, int32_t, Window, Text)>("Jal_ImportXMLProject")("Project.xml", f, f, nullptr, 0, 0, w, nullptr); }},
        {"configuration import", [&] { return Entry<int32_t (*)(Text, Text, Text, void*, Text, long*, int32_t, int32_t, Window, Text, void*, void*, void*)>("Jal_ImportXMLConfig")("C.xml", f, f, nullptr, "Config1", &out, 0, 0, w, nullptr, nullptr, nullptr, nullptr); }, true},
        {"resource import", [&] { return Entry<int32_t (*)(Text, Text, Text, void*, Text, Text, long*, int32_t, int32_t, Window, Text, void*, void*, void*)>("Jal_ImportXMLResource")("R.xml", f, f, nullptr, "Config1", "R", &out, 0, 0, w, nullptr, nullptr, nullptr, nullptr); }, true},
        {"POU import", [&] { return Entry<int32_t (*)(Text, Text, Text, void*, Text, Text, Text, long*, int32_t, int32_t, Window, Text, void*, void*, void*)>("Jal_ImportXMLPOU")("P.xml", f, f, nullptr, "Config1", "Resource1", "P", &out, 0, 0, w, nullptr, nullptr, nullptr, nullptr); }, true},
        {"sub-document import", [&] { return Entry<int32_t (*)(int32_t, Text, Text, Window, Text)>("Jal_ImportXMLSubData")(1, p, f, w, nullptr); }},
        {"resource sub-document import", [&] { return Entry<int32_t (*)(int32_t, Text, Text, Text, Text, void*, Window, Text)>("Jal_ImportXMLResourceSubData")(9, "Resource1", "Config1", "G.xml", f, nullptr, w, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.lines.clear();
        out = -1;
        EXPECT_EQ(0, c.call());
        EXPECT_EQ(std::vector<std::string>{kNotAvailable}, window.lines);
        EXPECT_FALSE(fs::exists(package));
        if (c.clearsOut) EXPECT_EQ(0, out);  // an out reference is cleared, not left as it was
    }
    // Without a window the failure is only traced; nothing breaks.
    EXPECT_EQ(0, Entry<int32_t (*)(int32_t, int32_t, int32_t, Text, Text, Window, Text)>("Jal_ExportXMLSubData")(
                     0, 5, 0, p, f, 0, nullptr));
    EXPECT_EQ(0, Entry<int32_t (*)(Text, Text, Text, void*)>("Jal_GetXMLImportInfoFile")(p, f, f, nullptr));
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

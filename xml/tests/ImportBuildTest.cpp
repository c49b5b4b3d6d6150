// A resource, a configuration or the project replaced by the import of an exchange
// document that no longer declares one of the resource's global variables,
// built before and after: a POU that still uses the variable is compiled
// again and reports the unknown name; when nobody used it the build
// succeeds and the resource's global variable file no longer holds it.
#include <cctype>
#include <fstream>
#include <iterator>

#include "toolchain/controller/tests/RoadTestSupport.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_CProjectTree.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/tests/NormalisedRows.h"

namespace import_build_test {

using namespace road_test;

struct Output : Quenxml_IOutput {
    std::vector<std::string> errors;
    void OutputLine(const std::string& line, int kind) override {
        if (kind == kErrorLine) errors.push_back(line);
    }
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The document that replaces the variable's owner: the resource itself, its
// whole configuration, or the project.
enum class Document { Resource, Configuration, Project };
std::string DocumentName(Document document) {
    switch (document) {
        case Document::Resource: return "Resource";
        case Document::Configuration: return "Configuration";
        case Document::Project: return "Project";
    }
    return "";
}

class ImportBuildTest : public RoadProjectTest, public ::testing::WithParamInterface<Document> {
protected:
    ImportBuildTest() {
        // The exchange documents carry each source under its POU's name.
        for (const char* name : {"Counter", "Main", "Aux"})
            std::filesystem::rename(res1 + "/" + Upper(name) + ".stf", res1 + "/" + name + ".stf");
        std::filesystem::rename(res2 + "/WATCH.stf", res2 + "/Watch.stf");
    }
    // Exports the document of the parameter as the project is now; answers
    // its path.
    std::string Export() {
        const std::string exchange = env_.Path("exchange");
        std::filesystem::create_directories(exchange);
        auto server = ConnectedServer();
        Output output;
        std::string path;
        if (GetParam() == Document::Resource) {
            Quenxml_CResourceTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, server.get(), 1, nullptr, 0);
            EXPECT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
            path = exchange + "/Resource1.xml";
            EXPECT_EQ(doc.SaveToXML(path), 1);
        } else if (GetParam() == Document::Configuration) {
            Quenxml_CConfigTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, server.get(), nullptr, 0);
            EXPECT_EQ(doc.MakeFromDatabase(configurationRef, 1, 0), 1);
            path = exchange + "/Config.xml";
            EXPECT_EQ(doc.SaveToXML(path), 1);
        } else {
            Quenxml_CProjectTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, server.get(), 0);
            EXPECT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
            path = exchange + "/Project.xml";
            EXPECT_EQ(doc.SaveToXML(path), 1);
        }
        EXPECT_EQ(output.errors, std::vector<std::string>{});
        return path;
    }
    // Replaces the exported element by the document, as the import command
    // does (POUs too, the project's sources restored from the document).
    void Import(const std::string& path) {
        auto server = ConnectedServer();
        Output output;
        const std::string exchange = std::filesystem::path(path).parent_path().string();
        int32_t written = 0;
        if (GetParam() == Document::Resource) {
            Quenxml_CResourceTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, server.get(), 1, nullptr, 1);
            ASSERT_EQ(doc.LoadFromXML(path), 1);
            written = doc.WriteToDatabase(1, 1, 1, nullptr, nullptr, 0);
        } else if (GetParam() == Document::Configuration) {
            Quenxml_CConfigTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, server.get(), nullptr, 1);
            ASSERT_EQ(doc.LoadFromXML(path), 1);
            written = doc.WriteToDatabase(configurationRef, 1, 1, nullptr, 0);
        } else {
            Quenxml_CProjectTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, server.get(), 1);
            ASSERT_EQ(doc.LoadFromXML(path), 1);
            written = doc.WriteToDatabase(1, 1, nullptr, 0);
        }
        EXPECT_NE(written, 0) << testing::PrintToString(output.errors);
        EXPECT_EQ(output.errors, std::vector<std::string>{});
    }
    std::vector<std::string> Globals() {
        return quenxml_test::Rows(*ConnectedServer()->GetDatabase(),
                                  "SELECT Name FROM Symbols WHERE RefScope = 1 ORDER BY Name");
    }
    static bool Holds(const std::string& path, const std::string& name) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return Upper(bytes).find(Upper(name)) != std::string::npos;
    }
    static int32_t Errors(const RecordingObserver& owner) {
        EXPECT_EQ(owner.Ends().size(), 1u);
        return owner.Ends().empty() ? -1 : static_cast<int32_t>(Tov_PackedErrors(owner.Ends()[0].counts));
    }
};

TEST_P(ImportBuildTest, AGlobalTheImportDropsIsUnknownToTheProgramThatStillUsesIt) {
    // The document is made while Resource1 has no "Level"; the variable is
    // then added back and the project built with it.
    project.Run("DELETE FROM Symbols WHERE Name = 'Level'");
    const std::string document = Export();
    project.AddVariable("Level", 1, kGlobal, kDint);
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        ASSERT_EQ(Errors(owner), 0) << Dump(lines);
    }
    Import(document);
    ASSERT_EQ(Globals(), std::vector<std::string>{});

    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::vector<std::string> compiled = Compiled(lines);
    EXPECT_NE(std::find(compiled.begin(), compiled.end(), "MAIN"), compiled.end()) << Dump(lines);
    EXPECT_GT(Errors(owner), 0) << Dump(lines);
    EXPECT_EQ(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);
    EXPECT_NE(Find(lines, "LEVEL"), std::string::npos) << Dump(lines);
}

TEST_P(ImportBuildTest, AGlobalNobodyUsesGoesFromTheGlobalVariableFileAndTheBuildStaysClean) {
    const std::string document = Export();
    project.AddVariable("Spare", 1, kGlobal, kDint);
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        ASSERT_EQ(Errors(owner), 0) << Dump(lines);
        ASSERT_TRUE(Holds(res1 + "/GlobalVariable.rws", "Spare")) << Listing(res1);
    }
    Import(document);
    ASSERT_EQ(Globals(), std::vector<std::string>{"Level"});

    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    EXPECT_EQ(Errors(owner), 0) << Dump(lines);
    EXPECT_TRUE(Holds(res1 + "/GlobalVariable.rws", "Level")) << Listing(res1);
    EXPECT_FALSE(Holds(res1 + "/GlobalVariable.rws", "Spare"));
}

INSTANTIATE_TEST_SUITE_P(Documents, ImportBuildTest,
                         ::testing::Values(Document::Resource, Document::Configuration, Document::Project),
                         [](const auto& info) { return DocumentName(info.param); });

}  // namespace import_build_test

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/testsupport/TestEnv.h"
#include "xml/Quenxml_CTree.h"

namespace tree_test {

using plat::testsupport::TestEnv;

// Builds <vmo:project> with resources/resource and saves it.
std::string WriteProject(const TestEnv& env, uint16_t kind) {
    Quenxml_CTree tree("", "", kind);
    Quenxml_CElement root(nullptr, 1, 0);
    root.AddAttribute(2u, "Prj");
    EXPECT_EQ(tree.MakeRoot(&root, 0), 1);
    EXPECT_EQ(tree.GetName(), "Prj");
    auto* resources = new Quenxml_CElement(&root, 4, 0);
    EXPECT_EQ(tree.AddElement(resources), 1);
    auto* resource = new Quenxml_CElement(resources, 5, 0);
    resource->AddAttribute(2u, "Res1");
    EXPECT_EQ(tree.AddElement(resource), 1);
    // Empty and without attributes: its node goes with it.
    auto* empty = new Quenxml_CElement(resource, 6, 0);
    EXPECT_EQ(tree.AddElement(empty), 1);
    delete empty;
    delete resource;
    delete resources;
    const std::string path = env.Path("out/Prj.xml");
    EXPECT_EQ(tree.SaveToXML(path), 1);
    EXPECT_EQ(tree.GetFileName(), "Prj.xml");
    return TestEnv::ReadFile(path);
}

}  // namespace tree_test

TEST(QuenxmlTree, WritesPrefixedDocumentElementAndElementsUnderParents) {
    tree_test::TestEnv env;
    const std::string text = tree_test::WriteProject(env, QUENXML_DOC_PROJECT);
    EXPECT_EQ(
        text,
        "<?xml version=\"1.0\"?>\n"
        "<vmo:project xmlns:vmo=\"urn:project\" name=\"Prj\"><resources><resource name=\"Res1\"/>"
        "</resources></vmo:project>\n");
}

TEST(QuenxmlTree, HeaderAndKindElevenDeclaration) {
    tree_test::TestEnv env;
    Quenxml_CTree tree("", "", QUENXML_DOC_IO_CONFIG);
    Quenxml_CElement root(nullptr, 125, 0);
    ASSERT_EQ(tree.MakeRoot(&root, 1), 1);
    ASSERT_EQ(root.GetAttributeList().size(), 1u);
    EXPECT_EQ(root.GetAttributeList()[0].m_strName, "creationDateTime");
    const std::string path = env.Path("io.xml");
    ASSERT_EQ(tree.SaveToXML(path), 1);
    const std::string bytes = tree_test::TestEnv::ReadFile(path);
    // UTF-16: the first characters of the declaration with zero bytes between.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_NE(bytes.find(std::string("<\0?\0x\0m\0l\0", 10)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("U\0T\0F\0-\0"
                                     "1\0"
                                     "6\0",
                                     12)),
              std::string::npos);
    EXPECT_EQ(bytes.find(std::string("v\0m\0o\0:\0", 8)), std::string::npos);
}

TEST(QuenxmlTree, LoadNamesDocumentAndParsesNodes) {
    tree_test::TestEnv env;
    tree_test::WriteProject(env, QUENXML_DOC_PROJECT);
    env.WriteFile("a.b.xml",
                  "<?xml version=\"1.0\"?><vmo:project xmlns:vmo=\"urn:project\" fileVersion=\"5\">"
                  "<pous><pou name=\"P\">body<!--c--></pou></pous></vmo:project>");
    Quenxml_CTree tree("", "", QUENXML_DOC_PROJECT);
    ASSERT_EQ(tree.LoadFromXML(env.Path("a.b.xml")), 1);
    EXPECT_EQ(tree.GetName(), "b");
    Quenxml_CElement* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTag(), "project");
    ASSERT_GE(root->GetAttributeList().size(), 2u);
    EXPECT_EQ(root->GetAttributeList()[0].m_strName, "xmlns:vmo");
    EXPECT_EQ(root->GetAttributeList()[1].m_strName, "fileVersion");
    Quenxml_CElement* pou = root->GetElement("pou", 1, "name", "p", 0, 0);
    ASSERT_NE(pou, nullptr);
    EXPECT_EQ(pou->GetValue(), "body");
    ASSERT_EQ(pou->GetChildList().size(), 2u);
    EXPECT_EQ(pou->GetChildList()[0]->GetTag(), "#text");
    EXPECT_EQ(pou->GetChildList()[0]->GetValue(), "body");
    EXPECT_EQ(pou->GetChildList()[1]->GetTag(), "#comment");

    Quenxml_CTree other("", "", QUENXML_DOC_PROJECT);
    ASSERT_EQ(other.LoadFromXML(env.Path("out\\Prj.xml")), 1);
    EXPECT_EQ(other.GetName(), "Prj");
    EXPECT_EQ(tree.AreElementsIdentical(tree.GetRoot(), other.GetRoot()), 0);
    EXPECT_EQ(tree.AreElementsIdentical(other.GetRoot(), other.GetRoot()), 1);
    EXPECT_EQ(other.LoadFromXML(env.Path("missing.xml")), 0);
}

TEST(QuenxmlTree, FailuresAreTracedAsOneLine) {
    tree_test::TestEnv env;
    env.WriteFile("bad.xml", "<a><b></a>");
    const std::string tracePath = env.Path("trace.txt");
    std::FILE* trace = std::fopen(tracePath.c_str(), "wb");
    ASSERT_NE(trace, nullptr);
    {
        Quenxml_CTree tree("", "", QUENXML_DOC_GLOBAL_VARIABLES);
        tree.SetTraceFile(trace);
        tree.Trace("");
        tree.Trace("one\r\nline");
        EXPECT_EQ(tree.LoadFromXML(env.Path("bad.xml")), 0);
        EXPECT_EQ(tree.SaveToXML(env.Path("no/such/folder/x.xml")), 0);
        // A parent that is neither in the document nor the document element.
        Quenxml_CElement stray(nullptr, 3, 0);
        Quenxml_CElement child(&stray, 41, 0);
        child.AddAttribute(2u, "v");
        EXPECT_EQ(tree.AddElement(&child), 0);
    }
    std::fclose(trace);
    EXPECT_EQ(tree_test::TestEnv::ReadFile(tracePath),
              "oneline\r\n"
              "An error occurred while loading file " +
                  env.Path("bad.xml") +
                  ".\r\n"
                  "An error occurred while saving file " +
                  env.Path("no/such/folder/x.xml") +
                  ".\r\n"
                  "Element 'variable' is invalid.Reason: \r\n");
}

TEST(QuenxmlTree, DeleteFilesKeepsSuffixCaseBlind) {
    tree_test::TestEnv env;
    env.WriteFile("d/a.stf.pxf", "1");
    env.WriteFile("d/b.txt", "2");
    env.WriteFile("d/sub/c.txt", "3");
    Quenxml_CTree tree("", "", 0);
    EXPECT_EQ(tree.DeleteFiles(env.Path("d"), ".STF.PXF"), 1);
    EXPECT_TRUE(std::ifstream(env.Path("d/a.stf.pxf")).good());
    EXPECT_FALSE(std::ifstream(env.Path("d/b.txt")).good());
    EXPECT_TRUE(std::ifstream(env.Path("d/sub/c.txt")).good());
}

/*
 * Exercises Quenxml_CTree and Quenxml_CElement through real files in a TestEnv: building a tree,
 * saving it, loading it back, and then checking the bytes, the parsed nodes or the trace text.
 * Calls that can fail return 1 for success and 0 for failure, so most checks compare with those
 * two values. Limits, trace file and schema are set on a tree before the load or validation that
 * they affect. Helpers in the namespace tree_test build a sample project, load under limits, list
 * root attributes and open up a base class method.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "xml/Quenxml_CTree.h"

namespace tree_test {

using plat::testsupport::TestEnv;

// Builds <vmo:project> with resources/resource and saves it.
std::string WriteProject(const TestEnv& env, uint16_t kind) {
    // The tree is declared before the root element, so the root is destroyed first and the tree
    // outlives the elements that work on it.
    Quenxml_CTree tree("", "", kind);
    Quenxml_CElement root(nullptr, 1, 0);
    // Attribute number 2 is written as "name" in the saved text. MakeRoot also takes the
    // document's name from it, so it has to be set before that call.
    root.AddAttribute(2u, "Prj");
    EXPECT_EQ(tree.MakeRoot(&root, 0), 1);
    EXPECT_EQ(tree.GetName(), "Prj");
    // The parent is given to the constructor, yet nothing joins the document until AddElement.
    // Work from the top down: AddElement fails for an element whose parent is not in the document.
    auto* resources = new Quenxml_CElement(&root, 4, 0);
    EXPECT_EQ(tree.AddElement(resources), 1);
    auto* resource = new Quenxml_CElement(resources, 5, 0);
    resource->AddAttribute(2u, "Res1");
    EXPECT_EQ(tree.AddElement(resource), 1);
    // Empty and without attributes: its node goes with it.
    auto* empty = new Quenxml_CElement(resource, 6, 0);
    EXPECT_EQ(tree.AddElement(empty), 1);
    delete empty;
    // The nodes of these two stay in the document after the objects are gone, because one has an
    // attribute and the other a child. Both therefore still appear in the saved text.
    delete resource;
    delete resources;
    const std::string path = env.Path("out/Prj.xml");
    EXPECT_EQ(tree.SaveToXML(path), 1);
    // Saving sets the file name to the last part of the path, without the folder "out".
    EXPECT_EQ(tree.GetFileName(), "Prj.xml");
    return TestEnv::ReadFile(path);
}

}  // namespace tree_test

TEST(QuenxmlTree, WritesPrefixedDocumentElementAndElementsUnderParents) {
    tree_test::TestEnv env;
    // The expected text is compared in full: the namespace declaration stands before the name,
    // only the document element has the prefix, and the deleted empty element leaves no trace.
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
    // With 1 as second argument MakeRoot adds the creation time to the caller's own element, which
    // had no attributes. With 0, as in WriteProject, the saved project has no such attribute.
    ASSERT_EQ(tree.MakeRoot(&root, 1), 1);
    ASSERT_EQ(root.GetAttributeList().size(), 1u);
    EXPECT_EQ(root.GetAttributeList()[0].m_strName, "creationDateTime");
    const std::string path = env.Path("io.xml");
    ASSERT_EQ(tree.SaveToXML(path), 1);
    const std::string bytes = tree_test::TestEnv::ReadFile(path);
    // UTF-16: the first characters of the declaration with zero bytes between.
    ASSERT_GT(bytes.size(), 8u);
    // The explicit length is needed because a plain C string would end at the first zero: 5
    // characters of 2 bytes make 10. The pattern is found in either byte order, since another zero
    // byte follows or precedes it.
    EXPECT_NE(bytes.find(std::string("<\0?\0x\0m\0l\0", 10)), std::string::npos);
    // The literal is split so that "\0" followed by the digit 1 or 6 is not read as a single octal
    // escape. Six characters give the 12 bytes.
    EXPECT_NE(bytes.find(std::string("U\0T\0F\0-\0"
                                     "1\0"
                                     "6\0",
                                     12)),
              std::string::npos);
    // This kind of document has no namespace prefix, unlike the project kind.
    EXPECT_EQ(bytes.find(std::string("v\0m\0o\0:\0", 8)), std::string::npos);
}

TEST(QuenxmlTree, LoadNamesDocumentAndParsesNodes) {
    tree_test::TestEnv env;
    // Leaves out/Prj.xml in the environment, which the second tree loads further down.
    tree_test::WriteProject(env, QUENXML_DOC_PROJECT);
    env.WriteFile("a.b.xml",
                  "<?xml version=\"1.0\"?><vmo:project xmlns:vmo=\"urn:project\" fileVersion=\"5\">"
                  "<pous><pou name=\"P\">body<!--c--></pou></pous></vmo:project>");
    Quenxml_CTree tree("", "", QUENXML_DOC_PROJECT);
    ASSERT_EQ(tree.LoadFromXML(env.Path("a.b.xml")), 1);
    // The name is what stands between the last two dots: "a.b.xml" gives "b", not "a.b".
    EXPECT_EQ(tree.GetName(), "b");
    Quenxml_CElement* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTag(), "project");
    ASSERT_GE(root->GetAttributeList().size(), 2u);
    // The namespace declaration is kept as an ordinary attribute, in file order, so code that goes
    // by index has to count it.
    EXPECT_EQ(root->GetAttributeList()[0].m_strName, "xmlns:vmo");
    EXPECT_EQ(root->GetAttributeList()[1].m_strName, "fileVersion");
    // The lookup asks for "p" and finds the element named "P", so with these arguments the
    // attribute value is matched without regard to case.
    Quenxml_CElement* pou = root->GetElement("pou", 1, "name", "p", 0, 0);
    ASSERT_NE(pou, nullptr);
    EXPECT_EQ(pou->GetValue(), "body");
    // Text and comment each become a child node of their own. The value of the element is the text
    // alone, without the comment.
    ASSERT_EQ(pou->GetChildList().size(), 2u);
    EXPECT_EQ(pou->GetChildList()[0]->GetTag(), "#text");
    EXPECT_EQ(pou->GetChildList()[0]->GetValue(), "body");
    EXPECT_EQ(pou->GetChildList()[1]->GetTag(), "#comment");

    Quenxml_CTree other("", "", QUENXML_DOC_PROJECT);
    // The backslash is taken as a folder separator, so this opens the file that was saved as
    // out/Prj.xml.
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
    // Binary mode keeps the "\r\n" line ends exactly as the tree writes them.
    std::FILE* trace = std::fopen(tracePath.c_str(), "wb");
    ASSERT_NE(trace, nullptr);
    {
        Quenxml_CTree tree("", "", QUENXML_DOC_GLOBAL_VARIABLES);
        tree.SetTraceFile(trace);
        // An empty message writes nothing, not even a line end. In the next one the inner "\r\n"
        // is removed, so it comes out as "oneline" with one line end after it.
        tree.Trace("");
        tree.Trace("one\r\nline");
        EXPECT_EQ(tree.LoadFromXML(env.Path("bad.xml")), 0);
        EXPECT_EQ(tree.SaveToXML(env.Path("no/such/folder/x.xml")), 0);
        // A parent that is neither in the document nor the document element.
        Quenxml_CElement stray(nullptr, 3, 0);
        Quenxml_CElement child(&stray, 41, 0);
        child.AddAttribute(2u, "v");
        // The refusal is traced under the element's tag, 'variable' for type 41, and the reason
        // after the colon stays empty.
        EXPECT_EQ(tree.AddElement(&child), 0);
    }
    // The tree is destroyed by now, so it can't write to a closed stream. Closing also flushes the
    // text before it is read back.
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

namespace tree_test {

// Loads a file under `limits`: 1 or 0, and what the document traced.
int LoadUnder(const TestEnv& env, const std::string& name, const Quenxml_ImportLimits& limits,
              std::string& traced) {
    const std::string tracePath = env.Path("trace-" + name);
    std::FILE* trace = std::fopen(tracePath.c_str(), "wb");
    // Gives -1 when the trace file can't be opened, apart from the results of a load, and leaves
    // `traced` as it was.
    if (!trace) return -1;
    int loaded = 0;
    {
        Quenxml_CTree tree("", "", QUENXML_DOC_GLOBAL_VARIABLES);
        // Limits and trace file must both be set before the load, which checks the one and reports
        // to the other.
        tree.SetImportLimits(limits);
        tree.SetTraceFile(trace);
        loaded = tree.LoadFromXML(env.Path(name));
    }
    std::fclose(trace);
    traced = TestEnv::ReadFile(tracePath);
    return loaded;
}

}  // namespace tree_test

// A file past a limit of the import is refused with the limit's setting in
// the message, before the parser reads it; what only looks like markup
// (comments, sections, quoted values, the document type) counts for nothing.
TEST(QuenxmlTree, ImportLimitsRefuseBeforeParsing) {
    tree_test::TestEnv env;
    Quenxml_ImportLimits small;
    // The last case has 400 letters plus 7 characters of tags, 407 bytes in all, and so goes over
    // the limit.
    small.maxFileBytes = 400;
    // Limits are inclusive: three attributes load, a fourth is refused, on the document element as
    // well as on a nested one.
    small.maxAttributes = 3;
    // The document element counts as level 1, so a, b, c is allowed and d is one too deep. Closing
    // a tag must lower the level again: the case with three b siblings has five elements but is
    // only three deep.
    small.maxDepth = 3;
    const std::string attributes = "more attributes than the setting MaxAttributesPerElement allows (3).";
    const std::string depth = "deeper than the setting MaxDepth allows (3).";
    struct Case {
        std::string text;
        std::string refusal;  // empty: loaded
    } cases[] = {
        {"<a x='1' y=\"2\" z='3'><b/></a>", ""},
        {"<a x='1' y='2' z='3' w='4'/>", attributes},
        {"<a><b w='4' x='1' y='2' z='3'/></a>", attributes},
        {"<a x='=' y=\"==\"><!-- <b p=1 q=2 r=3 s=4> --><![CDATA[<c p=1 q=2 r=3 s=4>]]>"
         "<?pi p=1 q=2 r=3 s=4?></a>",
         ""},
        {"<!DOCTYPE a [<!ENTITY e '> <b p=1 q=2 r=3 s=4>'>]><a/>", ""},
        {"<a><b><c/></b></a>", ""},
        {"<a><b><c><d/></c></b></a>", depth},
        {"<a><b/><b/><b><c/></b></a>", ""},
        {"<a>" + std::string(400, 'x') + "</a>", "larger than the setting MaxFileBytes allows (400 bytes)."},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, and LoadUnder truncates its trace, so a message from
        // an earlier case can't satisfy a later check.
        env.WriteFile("limits.xml", c.text);
        std::string traced;
        const int loaded = tree_test::LoadUnder(env, "limits.xml", small, traced);
        if (c.refusal.empty()) {
            EXPECT_EQ(loaded, 1) << c.text << traced;
        } else {
            EXPECT_EQ(loaded, 0) << c.text;
            EXPECT_NE(traced.find(c.refusal), std::string::npos) << c.text << ": " << traced;
        }
    }
}

// 200,000 attributes on one element: the parser alone would take minutes;
// the default limit refuses the file at once.
TEST(QuenxmlTree, ManyAttributesAreRefusedQuickly) {
    tree_test::TestEnv env;
    std::string text = "<a";
    // The names a0, a1 and so on are all different, so the file is well formed and isn't turned
    // down for a repeated attribute.
    for (int i = 0; i < 200000; ++i) text += " a" + std::to_string(i) + "='1'";
    env.WriteFile("many.xml", text + "/>");
    Quenxml_CTree tree("", "", QUENXML_DOC_GLOBAL_VARIABLES);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tree.LoadFromXML(env.Path("many.xml")), 0);
    // A steady clock is unaffected by changes to the system time. The bound is generous for a
    // refusal yet far below what parsing would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Quenxml_GetImportLimits().maxAttributes, 10000u);
}

// A document that holds a password is saved as its owner's only; another
// keeps the mode the umask gives.
TEST(QuenxmlTree, APasswordMakesTheFileTheOwnersOnly) {
    namespace fs = std::filesystem;
    tree_test::TestEnv env;
    // The umask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022 a new file of mode 0666 becomes 0644, which the case without a password expects.
    const mode_t before = ::umask(022);
    for (const char* password : {"secret", ""}) {
        Quenxml_CTree tree("", "", QUENXML_DOC_RESOURCE);
        Quenxml_CElement root(nullptr, 1, 0);
        root.AddAttribute(2u, "Res1");
        // Attribute 16 is written as "password". An empty value is still saved as an attribute but
        // doesn't restrict the file's mode.
        root.AddAttribute(16u, password);
        ASSERT_EQ(tree.MakeRoot(&root, 0), 1);
        const std::string name = std::string("out/") + (*password ? "with" : "without") + ".xml";
        const std::string path = env.Path(name);
        // A file of the name that others could read is replaced all the same.
        env.WriteFile(name, "old");
        ASSERT_EQ(tree.SaveToXML(path), 1);
        EXPECT_NE(tree_test::TestEnv::ReadFile(path).find("password=\"" + std::string(password) + "\""),
                  std::string::npos);
        const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
        EXPECT_EQ(fs::status(path).permissions(),
                  *password ? owner : owner | fs::perms::group_read | fs::perms::others_read)
            << password;
    }
    ::umask(before);
}

TEST(QuenxmlTree, DeleteFilesKeepsSuffixCaseBlind) {
    tree_test::TestEnv env;
    env.WriteFile("d/a.stf.pxf", "1");
    env.WriteFile("d/b.txt", "2");
    env.WriteFile("d/sub/c.txt", "3");
    Quenxml_CTree tree("", "", 0);
    // The suffix differs in case from the file's ending and still protects it. Other files
    // directly in the folder go, while those in subfolders stay.
    EXPECT_EQ(tree.DeleteFiles(env.Path("d"), ".STF.PXF"), 1);
    EXPECT_TRUE(std::ifstream(env.Path("d/a.stf.pxf")).good());
    EXPECT_FALSE(std::ifstream(env.Path("d/b.txt")).good());
    EXPECT_TRUE(std::ifstream(env.Path("d/sub/c.txt")).good());
}

namespace tree_test {

// The attributes of the document element of a saved file, in order, as
// name=value texts.
std::vector<std::string> RootAttributes(const Quenxml_CTree& tree) {
    // The tree must have a root, since it is dereferenced unchecked. Order is kept, so comparing
    // two lists also compares the order of the attributes.
    std::vector<std::string> texts;
    for (const Quenxml_CAttribute& attribute : tree.GetRoot()->GetAttributeList())
        texts.push_back(attribute.m_strName + "=" + attribute.m_strValue);
    return texts;
}

// The using declaration in the public part makes the base class method callable from the test.
class Runner : public Quenxml_CTree {
public:
    Runner() : Quenxml_CTree("", "", QUENXML_DOC_CONFIGURATION) {}
    using Quenxml_CTree::_Quenxml_ExecuteCommand;
};

}  // namespace tree_test

TEST(QuenxmlTree, HeaderAttributesSurviveSaveAndReload) {
    tree_test::TestEnv env;
    struct Case {
        uint16_t kind;
        int rootType;
        // Ends right after the opening quote of creationDateTime, so that the actual stamp and the
        // closing "/> can be appended for the search.
        const char* documentElement;
        bool utf16;
    };
    for (const Case& c : {Case{QUENXML_DOC_PROJECT, 1, "<vmo:project xmlns:vmo=\"urn:project\" "
                                                       "fileVersion=\"5.22.135\" name=\"Prj\" "
                                                       "creationDateTime=\"",
                               false},
                          Case{QUENXML_DOC_IO_CONFIG, 125, "<ioConfiguration fileVersion=\"5.22.135\" "
                                                           "name=\"Prj\" creationDateTime=\"",
                               true}}) {
        SCOPED_TRACE(c.kind);
        Quenxml_CTree tree("", "", c.kind);
        Quenxml_CElement root(nullptr, c.rootType, 0);
        root.AddAttribute(2u, "Prj");
        ASSERT_EQ(tree.MakeRoot(&root, 1), 1);
        // MakeRoot took the time from the clock, so the test reads the stamp back instead of
        // expecting a fixed text.
        const std::string stamp = root.GetAttribute(21u);
        ASSERT_FALSE(stamp.empty());
        const std::string path = env.Path("k" + std::to_string(c.kind) + ".xml");
        ASSERT_EQ(tree.SaveToXML(path), 1);
        // Taken from the tree in memory after the save, to be compared with what a second tree
        // parses from the file.
        const std::vector<std::string> saved = tree_test::RootAttributes(tree);

        std::string bytes = tree_test::TestEnv::ReadFile(path);
        if (c.utf16) {
            // Little or big endian, with a byte order mark: keep the
            // non-zero bytes to read it as text.
            ASSERT_TRUE(bytes.size() > 2 && (uint8_t(bytes[0]) == 0xFF || uint8_t(bytes[0]) == 0xFE));
            // Skips the two bytes of the mark and drops the zeros. This gives readable text in
            // either byte order because the content is plain ASCII.
            std::string narrow;
            for (char b : bytes.substr(2))
                if (b != '\0') narrow += b;
            bytes = narrow;
            EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", 0), 0u) << bytes;
        } else {
            // Searching backwards from position 0 can only match at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\"?>\n", 0), 0u) << bytes;
        }
        EXPECT_NE(bytes.find(std::string(c.documentElement) + stamp + "\"/>"), std::string::npos)
            << bytes;

        Quenxml_CTree reloaded("", "", c.kind);
        ASSERT_EQ(reloaded.LoadFromXML(path), 1);
        EXPECT_EQ(tree_test::RootAttributes(reloaded), saved);
        EXPECT_EQ(reloaded.GetRoot()->GetAttribute(1u), "5.22.135");
        EXPECT_EQ(reloaded.GetRoot()->GetAttribute(21u), stamp);
    }
}

TEST(QuenxmlTree, CreationDateTimeHasNoLeadingZeros) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* text;
    };
    for (const Case& c : {Case{2011, 3, 5, 9, 4, 7, "2011/3/5 9:4:7"},
                          Case{2011, 12, 31, 23, 59, 0, "2011/12/31 23:59:0"}}) {
        std::tm local{};
        // A std::tm counts years from 1900 and months from 0: 2011 is stored as 111 and March as
        // 2, and the formatter has to add both back.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        EXPECT_EQ(Quenxml_FormatCreationDateTime(local), c.text);
    }
}

TEST(QuenxmlTree, ValidationGivesLineAndReason) {
    tree_test::TestEnv env;
    // Local elements are unqualified here, so in the instance files only the document element has
    // the prefix and "variable" has none. Its name attribute is required, which the bad file
    // violates.
    env.WriteFile("s.xsd",
                  "<?xml version=\"1.0\"?>\n"
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                  "targetNamespace=\"urn:pou\" elementFormDefault=\"unqualified\">\n"
                  " <xs:element name=\"pou\"><xs:complexType><xs:sequence>\n"
                  "  <xs:element name=\"variable\" minOccurs=\"0\" maxOccurs=\"unbounded\">\n"
                  "   <xs:complexType><xs:attribute name=\"name\" type=\"xs:string\" "
                  "use=\"required\"/></xs:complexType></xs:element>\n"
                  " </xs:sequence><xs:attribute name=\"name\" type=\"xs:string\"/>"
                  "</xs:complexType></xs:element>\n"
                  "</xs:schema>\n");
    env.WriteFile("good.xml",
                  "<?xml version=\"1.0\"?>\n<vmo:pou xmlns:vmo=\"urn:pou\" name=\"P\">\n"
                  "<variable name=\"a\"/>\n</vmo:pou>\n");
    env.WriteFile("bad.xml",
                  "<?xml version=\"1.0\"?>\n<vmo:pou xmlns:vmo=\"urn:pou\" name=\"P\">\n"
                  "<variable name=\"a\"/>\n<variable/>\n</vmo:pou>\n");
    Quenxml_CTree tree("", "", QUENXML_DOC_POU);
    std::string reason = "untouched";
    // Without a schema, validation succeeds and leaves the reason alone.
    EXPECT_EQ(tree.ValidateTree(reason), 1);  // no schema yet
    EXPECT_EQ(reason, "untouched");
    tree.AddSchema(env.Path("missing.xsd"));
    EXPECT_EQ(tree.IsSchemaAttached(), 0);
    tree.AddSchema(env.Path("s.xsd"));
    ASSERT_EQ(tree.IsSchemaAttached(), 1);
    ASSERT_EQ(tree.LoadFromXML(env.Path("good.xml")), 1);
    EXPECT_EQ(tree.ValidateTree(reason), 1);
    // Loading checks only that the file is well formed. It succeeds here although the schema is
    // violated, and ValidateTree reports that later.
    ASSERT_EQ(tree.LoadFromXML(env.Path("bad.xml")), 1);
    EXPECT_EQ(tree.ValidateTree(reason), 0);
    EXPECT_EQ(reason.rfind("line 4: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("name"), std::string::npos) << reason;
}

TEST(QuenxmlTree, ExecuteCommandPassesArgumentsAsTheyStand) {
    tree_test::TestEnv env;
    tree_test::Runner runner;
    const std::string out = env.Path("arg.txt");
    // Quotes, blanks and a semicolon reach the program as one argument.
    const std::string tricky = "a \"b\" ; touch " + env.Path("injected");
    int code = 0;
    // The second "sh" becomes $0 of the script, so the tricky text is $1 and the output path $2.
    // The result 1 says that the program ran, and its exit status 3 comes back through the
    // pointer.
    ASSERT_EQ(runner._Quenxml_ExecuteCommand(
                  {"sh", "-c", "printf %s \"$1\" > \"$2\"; echo noise; echo more >&2; exit 3", "sh",
                   tricky, out},
                  &code),
              1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(tree_test::TestEnv::ReadFile(out), tricky);
    // Had a shell split the argument at the semicolon, touch would have created this file.
    EXPECT_FALSE(std::ifstream(env.Path("injected")).good());
    // A program that can't be started gives 0, and the exit code is set to -1 instead of keeping
    // the earlier 3.
    EXPECT_EQ(runner._Quenxml_ExecuteCommand({"no-such-program-of-ours"}, &code), 0);
    EXPECT_EQ(code, -1);
    // An empty argument list is refused as well, and the pointer for the exit code may be left
    // out.
    EXPECT_EQ(runner._Quenxml_ExecuteCommand({}), 0);
}

/*
 * Checks the tag, attribute and namespace tables by index and the numbering behind GetDotId. The
 * table checks are plain reads and can run in any order. The identifier check advances
 * process-wide counters, so it compares with the first values it receives instead of fixed
 * numbers.
 */
#include <gtest/gtest.h>

#include "xml/Quenxml_CElement.h"
#include "xml/Quenxml_Vocabulary.h"

TEST(QuenxmlVocabulary, TablesByIndexWithRangeChecks) {
    EXPECT_EQ(GetXmlTagName(0), "");
    EXPECT_EQ(GetXmlTagName(1), "project");
    EXPECT_EQ(GetXmlTagName(125), "ioConfiguration");
    EXPECT_EQ(GetXmlTagName(161), "name");
    EXPECT_EQ(GetXmlTagName(162), "");
    EXPECT_EQ(GetXmlTagName(-1), "");
    EXPECT_EQ(GetXmlAttributeName(0), "");
    EXPECT_EQ(GetXmlAttributeName(2), "name");
    EXPECT_EQ(GetXmlAttributeName(21), "creationDateTime");
    // Index 313 is a hole inside the table, not its end: 330 still has a name.
    EXPECT_EQ(GetXmlAttributeName(313), "");
    EXPECT_EQ(GetXmlAttributeName(330), "velscopeProjectName");
    EXPECT_EQ(GetXmlAttributeName(331), "");
    // The pairs of tags that stand twice give the same text.
    EXPECT_EQ(GetXmlTagName(19), GetXmlTagName(91));
    EXPECT_EQ(GetXmlTagName(41), GetXmlTagName(148));
    EXPECT_EQ(GetXmlAttributeName(136), GetXmlAttributeName(310));
}

TEST(QuenxmlVocabulary, NamespacesAndTagCheck) {
    EXPECT_EQ(GetXmlNamespace(0), "urn:project");
    EXPECT_EQ(GetXmlNamespace(9), "urn:resourceGlobalVariables");
    EXPECT_EQ(GetXmlNamespace(11), "urn:ioconfig");
    EXPECT_EQ(GetXmlNamespace(12), "");
    // Tag 1 is "project", so the capital letter alone makes this fail.
    EXPECT_FALSE(IsXmlTagName("Project"));
    EXPECT_TRUE(IsXmlTagName(""));
    EXPECT_TRUE(IsXmlTagName("succ_IF"));
}

TEST(QuenxmlVocabulary, DotIdentifiersCountPerType) {
    // The counters are process-wide: read where they stand first.
    const std::string first = Quenxml_CElement::GetDotId(148);
    ASSERT_EQ(first.rfind("VAR", 0), 0u);
    const int start = std::stoi(first.substr(3));
    const std::string link = Quenxml_CElement::GetDotId(149);
    // "VARLINK" also begins with "VAR", hence the longer prefix here and substr(7) below.
    ASSERT_EQ(link.rfind("VARLINK", 0), 0u);
    // A tag without identifiers gives empty text and uses up no number of its neighbours.
    EXPECT_EQ(Quenxml_CElement::GetDotId(147), "");
    EXPECT_EQ(Quenxml_CElement::GetDotId(148), "VAR" + std::to_string(start + 1));
    const int linkNumber = std::stoi(link.substr(7));
    EXPECT_EQ(Quenxml_CElement::GetDotId(149), "VARLINK" + std::to_string(linkNumber + 1));
    EXPECT_EQ(Quenxml_CElement::GetDotId(148), "VAR" + std::to_string(start + 2));
}

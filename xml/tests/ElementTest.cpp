#include <gtest/gtest.h>

#include "xml/Quenxml_CElement.h"

namespace element_test {

struct NumberCase {
    const char* what;
    int (*add)(Quenxml_CElement&);
    const char* text;
    int16_t kind;
};

}  // namespace element_test

TEST(QuenxmlElement, NumberAndFlagAttributes) {
    using element_test::NumberCase;
    const NumberCase cases[] = {
        {"float 2.0", [](Quenxml_CElement& e) { return e.AddAttribute(100u, 2.0f); }, "2", 2},
        {"double 2.5", [](Quenxml_CElement& e) { return e.AddAttribute(100u, 2.5); }, "2.500000",
         3},
        {"double -3", [](Quenxml_CElement& e) { return e.AddAttribute(100u, -3.0); }, "-3", 3},
        {"double tiny", [](Quenxml_CElement& e) { return e.AddAttribute(100u, 0.000000001); }, "0",
         3},
        {"long -5", [](Quenxml_CElement& e) { return e.AddAttribute(100u, -5L); }, "-5", 1},
        {"flag 7", [](Quenxml_CElement& e) { return e.AddAttribute(100u, 7); }, "1", 4},
        {"flag 0", [](Quenxml_CElement& e) { return e.AddAttribute(100u, 0); }, "0", 4},
    };
    for (const NumberCase& c : cases) {
        Quenxml_CElement element;
        ASSERT_EQ(c.add(element), 1) << c.what;
        ASSERT_EQ(element.GetAttributeList().size(), 1u) << c.what;
        EXPECT_EQ(element.GetAttributeList()[0].m_strName, "value") << c.what;
        EXPECT_EQ(element.GetAttributeList()[0].m_strValue, c.text) << c.what;
        EXPECT_EQ(element.GetAttributeList()[0].m_nKind, c.kind) << c.what;
    }
    Quenxml_CElement element;
    EXPECT_EQ(element.AddAttribute(5u, 3, "x"), 1);
    EXPECT_EQ(element.GetAttribute("version3"), "x");
    EXPECT_EQ(element.AddAttribute(5u, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(element.GetAttributeList().size(), 1u);
}

TEST(QuenxmlElement, AttributeLookupIsCaseBlindAndFirstWins) {
    Quenxml_CElement element(nullptr, 41, 0);
    EXPECT_EQ(element.GetTag(), "variable");
    element.AddAttribute("name", "first");
    element.AddAttribute("NAME", "second");
    element.AddAttribute(3u, "a\nb\r\nc");
    EXPECT_EQ(element.GetAttribute("Name"), "first");
    EXPECT_EQ(element.GetAttribute(3u), "a\r\nb\r\r\nc");
    EXPECT_EQ(element.GetAttribute("comment"), "a\nb\r\nc");
    EXPECT_EQ(element.ReplaceAttribute("name", "third"), 1);
    EXPECT_EQ(element.GetAttribute("name"), "third");
    EXPECT_EQ(element.ReplaceAttribute("missing", "x"), 0);
    EXPECT_EQ(element.RemoveAttribute(2u), 1);
    EXPECT_EQ(element.GetAttribute("name"), "second");
    EXPECT_EQ(element.GetAttribute("none"), "");
}

TEST(QuenxmlElement, TagsAndChecks) {
    Quenxml_CElement element;
    EXPECT_EQ(element.SetTag("Project", 1), 0);
    EXPECT_EQ(element.GetTag(), "");
    EXPECT_EQ(element.SetTag("", 1), 1);
    EXPECT_EQ(element.SetTag("LDevice", 0), 1);
    EXPECT_EQ(element.GetTag(), "LDevice");
    EXPECT_EQ(element.GetType(), 0);
    element.SetType(7);
    EXPECT_EQ(element.GetTag(), "pou");
    EXPECT_EQ(element.GetType(), 7);
}

TEST(QuenxmlElement, SearchSkipsMatchedSubtrees) {
    Quenxml_CElement root;
    auto* a = new Quenxml_CElement(&root, 5, 0);
    root.AddElement(a);
    auto* deep = new Quenxml_CElement(a, 41, 0);
    deep->AddAttribute("name", "Motor_Speed");
    a->AddElement(deep);
    auto* later = new Quenxml_CElement(&root, 41, 0);
    later->AddAttribute("name", "Other");
    root.AddElement(later);

    EXPECT_EQ(root.GetElement("variable", 0, nullptr, nullptr, 0, 0), later);
    EXPECT_EQ(root.GetElement("variable", 1, nullptr, nullptr, 0, 0), deep);
    EXPECT_EQ(root.GetElement(41u, 1, "NAME", "motor_speed", 0, 0), deep);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "MOTOR", 0, 1), deep);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "MOTOR", 0, 0), nullptr);
    a->SetMatched(1);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "Motor_Speed", 1, 0), nullptr);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "Motor_Speed", 0, 0), deep);
    root.ClearDOMNode(1);
    EXPECT_EQ(a->GetMatched(), 0u);
}

TEST(QuenxmlElement, ClosestMatchScoresAgreeingAttributes) {
    Quenxml_CElement me(nullptr, 48, 0);
    me.AddAttribute("name", "Dev");
    me.AddAttribute("index", "1");
    // One candidate is taken whatever its tag, unless it is matched.
    Quenxml_CElement otherTag(nullptr, 41, 0);
    Quenxml_CElement::ElementList one{&otherTag};
    EXPECT_EQ(me.FindClosestMatch(&one), &otherTag);
    otherTag.SetMatched(1);
    EXPECT_EQ(me.FindClosestMatch(&one), nullptr);

    // Four attributes, one agreeing: below half, no score.
    Quenxml_CElement weak(nullptr, 48, 0);
    for (const char* name : {"name", "a", "b", "c"})
        weak.AddAttribute(name, name == std::string("name") ? "DEV" : "x");
    Quenxml_CElement excluded(nullptr, 48, -1);
    excluded.AddAttribute("name", "Dev");
    excluded.AddAttribute("index", "1");
    Quenxml_CElement::ElementList candidates{&weak, &excluded};
    EXPECT_EQ(me.FindClosestMatch(&candidates), nullptr);
    Quenxml_CElement strong(nullptr, 48, 0);
    for (const char* name : {"name", "index", "b", "c"}) strong.AddAttribute(name, "x");
    strong.ReplaceAttribute("name", "dev");
    strong.ReplaceAttribute("index", "1");
    candidates.push_back(&strong);
    EXPECT_EQ(me.FindClosestMatch(&candidates), &strong);
}

TEST(QuenxmlElement, CopyAppendsAndGivesNewDotIds) {
    Quenxml_CElement source(nullptr, 148, 7);
    source.AddAttribute("name", "v");
    source.SetValue("text");
    source.AddElement(new Quenxml_CElement(&source, 152, 0));
    Quenxml_CElement target;
    target = source;
    target = source;
    EXPECT_EQ(target.GetTag(), "variable");
    EXPECT_EQ(target.GetRef(), 7);
    EXPECT_EQ(target.GetValue(), "");
    EXPECT_NE(target.GetDotIdentifier(), source.GetDotIdentifier());
    ASSERT_EQ(target.GetAttributeList().size(), 2u);
    ASSERT_EQ(target.GetChildList().size(), 2u);
    EXPECT_EQ(target.GetChildList()[0]->GetParent(), &target);
    EXPECT_EQ(target.GetChildList()[0]->GetTag(), "constant");
}

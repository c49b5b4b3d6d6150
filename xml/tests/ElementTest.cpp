/*
 * Exercises Quenxml_CElement through its public calls: typed attributes, tags and types, tree
 * search, closest-match scoring and assignment. The early tests build small elements by hand and
 * check each answer in turn, so later expectations depend on the calls before them. The last test
 * covers search and matching again from tables, building a fresh tree or candidate list for each
 * row because matched flags stay set on an element. The numbers given for types and attributes
 * stand for names, so 41 yields the tag "variable" and 2u reaches "name".
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "xml/Quenxml_CElement.h"

namespace element_test {

struct NumberCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing; each exists to
    // fix the argument type and with it the AddAttribute overload.
    int (*add)(Quenxml_CElement&);
    const char* text;
    int16_t kind;
};

}  // namespace element_test

TEST(QuenxmlElement, NumberAndFlagAttributes) {
    using element_test::NumberCase;
    // The literal's type picks the overload and so the stored kind: 2.0f gives 2, 2.5 gives 3, -5L
    // gives 1 and a bare int gives 4. Dropping the L from -5L would test the flag overload
    // instead. Flags are reduced to "1" or "0", so 7 is stored as "1". Whole doubles lose their
    // fraction, 2.5 gets six decimals, and 0.000000001 comes out as "0".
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
        // ASSERT rather than EXPECT, because the checks below index entry 0 and must not run on an
        // empty list.
        ASSERT_EQ(element.GetAttributeList().size(), 1u) << c.what;
        EXPECT_EQ(element.GetAttributeList()[0].m_strName, "value") << c.what;
        EXPECT_EQ(element.GetAttributeList()[0].m_strValue, c.text) << c.what;
        EXPECT_EQ(element.GetAttributeList()[0].m_nKind, c.kind) << c.what;
    }
    Quenxml_CElement element;
    // The middle argument becomes part of the name: 5u with 3 is found again as "version3".
    EXPECT_EQ(element.AddAttribute(5u, 3, "x"), 1);
    EXPECT_EQ(element.GetAttribute("version3"), "x");
    // The cast selects the text overload. A null text answers 0 and adds nothing, so the list
    // still holds just the entry made above.
    EXPECT_EQ(element.AddAttribute(5u, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(element.GetAttributeList().size(), 1u);
}

TEST(QuenxmlElement, AttributeLookupIsCaseBlindAndFirstWins) {
    Quenxml_CElement element(nullptr, 41, 0);
    EXPECT_EQ(element.GetTag(), "variable");
    element.AddAttribute("name", "first");
    element.AddAttribute("NAME", "second");
    // Attribute 3u is "comment". The text is stored unchanged; lookup by number puts a \r before
    // each \n, even one that already has it, so "\r\n" comes back as "\r\r\n". Lookup by name
    // returns the stored text.
    element.AddAttribute(3u, "a\nb\r\nc");
    EXPECT_EQ(element.GetAttribute("Name"), "first");
    EXPECT_EQ(element.GetAttribute(3u), "a\r\nb\r\r\nc");
    EXPECT_EQ(element.GetAttribute("comment"), "a\nb\r\nc");
    // Replacing touches just the first of the two entries that differ in case. Removing 2u then
    // takes that first entry away, which uncovers "second".
    EXPECT_EQ(element.ReplaceAttribute("name", "third"), 1);
    EXPECT_EQ(element.GetAttribute("name"), "third");
    EXPECT_EQ(element.ReplaceAttribute("missing", "x"), 0);
    EXPECT_EQ(element.RemoveAttribute(2u), 1);
    EXPECT_EQ(element.GetAttribute("name"), "second");
    EXPECT_EQ(element.GetAttribute("none"), "");
}

TEST(QuenxmlElement, TagsAndChecks) {
    Quenxml_CElement element;
    // With 1 as second argument "Project" is refused and the tag stays empty, while an empty tag
    // is accepted. With 0 "LDevice" is taken, yet the type remains 0.
    EXPECT_EQ(element.SetTag("Project", 1), 0);
    EXPECT_EQ(element.GetTag(), "");
    EXPECT_EQ(element.SetTag("", 1), 1);
    EXPECT_EQ(element.SetTag("LDevice", 0), 1);
    EXPECT_EQ(element.GetTag(), "LDevice");
    EXPECT_EQ(element.GetType(), 0);
    // Setting the type also replaces the tag, so the "LDevice" set before is gone.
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

    // Without recursion just root's own children are compared, and the first is a resource, so the
    // answer is later. With recursion the search goes down into a before moving on to later, and
    // deep comes first.
    EXPECT_EQ(root.GetElement("variable", 0, nullptr, nullptr, 0, 0), later);
    EXPECT_EQ(root.GetElement("variable", 1, nullptr, nullptr, 0, 0), deep);
    EXPECT_EQ(root.GetElement(41u, 1, "NAME", "motor_speed", 0, 0), deep);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "MOTOR", 0, 1), deep);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "MOTOR", 0, 0), nullptr);
    a->SetMatched(1);
    // deep itself is not matched; it is missed because skipping a matched element skips everything
    // beneath it.
    EXPECT_EQ(root.GetElement("variable", 1, "name", "Motor_Speed", 1, 0), nullptr);
    EXPECT_EQ(root.GetElement("variable", 1, "name", "Motor_Speed", 0, 0), deep);
    // Called on root, this also resets the flag on its child a.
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
    // The std::string in the comparison makes it compare text; two const char pointers would be
    // compared by address.
    for (const char* name : {"name", "a", "b", "c"})
        weak.AddAttribute(name, name == std::string("name") ? "DEV" : "x");
    // Both attributes agree with those of me, so reference -1 alone keeps this candidate out.
    // Having two candidates in the list also avoids the rule that takes a lone one.
    Quenxml_CElement excluded(nullptr, 48, -1);
    excluded.AddAttribute("name", "Dev");
    excluded.AddAttribute("index", "1");
    Quenxml_CElement::ElementList candidates{&weak, &excluded};
    EXPECT_EQ(me.FindClosestMatch(&candidates), nullptr);
    Quenxml_CElement strong(nullptr, 48, 0);
    // Two of the four attributes are then set to agree, "dev" matching "Dev" without regard to
    // case. Two of four reaches half, where the one of four in weak did not.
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
    // Assigned twice on purpose: assignment appends to the lists instead of replacing them, so one
    // attribute and one child in source become two of each in target. The tag and reference are
    // taken over, the value is not.
    target = source;
    target = source;
    EXPECT_EQ(target.GetTag(), "variable");
    EXPECT_EQ(target.GetRef(), 7);
    EXPECT_EQ(target.GetValue(), "");
    EXPECT_NE(target.GetDotIdentifier(), source.GetDotIdentifier());
    ASSERT_EQ(target.GetAttributeList().size(), 2u);
    ASSERT_EQ(target.GetChildList().size(), 2u);
    // The copied child must point to its new parent; source's child was created with source as
    // parent.
    EXPECT_EQ(target.GetChildList()[0]->GetParent(), &target);
    EXPECT_EQ(target.GetChildList()[0]->GetTag(), "constant");
}

// The search and closest-match rules, one row per case.
TEST(QuenxmlElement, SearchAndClosestMatchEdgeCases) {
    // root: a(resource){ deep(variable name=Motor_Speed) }, later(variable name=Other)
    struct Tree {
        // The children are given this member's address as parent, so a Tree has to stay where it
        // was built and must not be copied.
        Quenxml_CElement root;
        Quenxml_CElement* a;
        Quenxml_CElement* deep;
        Quenxml_CElement* later;
        Tree() {
            a = new Quenxml_CElement(&root, 5, 0);
            root.AddElement(a);
            deep = new Quenxml_CElement(a, 41, 0);
            deep->AddAttribute("name", "Motor_Speed");
            a->AddElement(deep);
            later = new Quenxml_CElement(&root, 41, 0);
            later->AddAttribute("name", "Other");
            root.AddElement(later);
        }
    };
    struct Search {
        const char* what;
        const char* tag;
        int recursive;
        const char* name;
        const char* value;
        int skipMatched;
        int startsWith;
        bool matchA;
        int expected;  // 0 none, 1 deep, 2 later, 3 a
    };
    const Search searches[] = {
        {"first level only", "variable", 0, nullptr, nullptr, 0, 0, false, 2},
        {"depth first in list order", "variable", 1, nullptr, nullptr, 0, 0, false, 1},
        {"attribute name and value case-blind", "variable", 1, "NAME", "motor_speed", 0, 0, false, 1},
        {"prefix case-blind", "variable", 1, "name", "MOTOR", 0, 1, false, 1},
        {"no prefix without starts-with", "variable", 1, "name", "MOTOR", 0, 0, false, 0},
        {"tag compared with case", "Variable", 1, nullptr, nullptr, 0, 0, false, 0},
        {"matched subtree skipped", "variable", 1, "name", "Motor_Speed", 1, 0, true, 0},
        {"matched ignored without skip", "variable", 1, "name", "Motor_Speed", 0, 0, true, 1},
        {"matched element itself skipped", "resource", 0, nullptr, nullptr, 1, 0, true, 0},
        {"later still found past a matched one", "variable", 1, "name", "other", 1, 0, true, 2},
    };
    for (const Search& s : searches) {
        SCOPED_TRACE(s.what);
        // Built anew for each row, since a flag set on a would otherwise carry over into the next.
        Tree t;
        if (s.matchA) t.a->SetMatched(1);
        // The order must follow the codes of Search::expected, which index this array.
        Quenxml_CElement* expected[] = {nullptr, t.deep, t.later, t.a};
        EXPECT_EQ(t.root.GetElement(s.tag, s.recursive, s.name, s.value, s.skipMatched, s.startsWith),
                  expected[s.expected]);
    }

    // Closest match: candidates are described by tag type, reference,
    // matched flag and attributes (name=value, kind string unless ":l").
    struct Candidate {
        int type;
        long ref;
        int matched;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    struct Match {
        const char* what;
        std::vector<Candidate> candidates;
        int expected;  // index of the winner, -1 none
    };
    const std::vector<std::pair<std::string, std::string>> mine{{"name", "Dev"}, {"index", "1"}};
    // A lone unmatched candidate wins without scoring, so rows about the score add a second one,
    // x=y, that agrees in nothing. Without it, "one of four below half" would answer 0 instead of
    // -1. On equal scores the earlier stays: name=Dev and index=1 each agree once, giving 0.
    const Match matches[] = {
        {"empty list", {}, -1},
        {"one candidate of another tag", {{41, 0, 0, {}}}, 0},
        {"one matched candidate", {{48, 0, 1, mine}}, -1},
        {"reference -1 never chosen", {{48, -1, 0, mine}, {48, -1, 0, mine}}, -1},
        {"other tag skipped", {{41, 0, 0, mine}, {48, 0, 0, {{"name", "DEV"}}}}, 1},
        {"matched skipped", {{48, 0, 1, mine}, {48, 0, 0, {{"name", "dev"}}}}, 1},
        {"one of four below half", {{48, 0, 0, {{"name", "Dev"}, {"a", "x"}, {"b", "x"}, {"c", "x"}}},
                                     {48, 0, 0, {{"x", "y"}}}}, -1},
        {"two of four reaches half",
         {{48, 0, 0, {{"name", "dev"}, {"index", "1"}, {"b", "x"}, {"c", "x"}}}, {48, 0, 0, {{"x", "y"}}}},
         0},
        {"higher score wins", {{48, 0, 0, {{"name", "Dev"}}}, {48, 0, 0, mine}}, 1},
        {"equal scores keep the earlier", {{48, 0, 0, {{"name", "Dev"}}}, {48, 0, 0, {{"index", "1"}}}}, 0},
        {"kinds must agree", {{48, 0, 0, {{"index", "1:l"}}}, {48, 0, 0, {{"x", "y"}}}}, -1},
    };
    Quenxml_CElement me(nullptr, 48, 0);
    for (const auto& [name, value] : mine) me.AddAttribute(name, value);
    for (const Match& m : matches) {
        SCOPED_TRACE(m.what);
        // Owns the elements while list holds bare pointers to them. Each lives on the heap, so its
        // address stays valid as this vector grows.
        std::vector<std::unique_ptr<Quenxml_CElement>> owned;
        Quenxml_CElement::ElementList list;
        for (const Candidate& c : m.candidates) {
            owned.push_back(std::make_unique<Quenxml_CElement>(nullptr, c.type, c.ref));
            for (const auto& [name, value] : c.attributes) {
                // "1:l" is cut to "1" and added as the long 1, giving the same text with another
                // kind. The size check leaves at least one character for std::stol, which throws
                // on empty text. The row's name is not used on this path; the attribute is always
                // number 95.
                if (value.size() > 2 && value.substr(value.size() - 2) == ":l")
                    owned.back()->AddAttribute(95u, std::stol(value.substr(0, value.size() - 2)));
                else
                    owned.back()->AddAttribute(name, value);
            }
            owned.back()->SetMatched(c.matched);
            list.push_back(owned.back().get());
        }
        // The test for a negative index comes first, so the empty list is never indexed.
        EXPECT_EQ(me.FindClosestMatch(&list), m.expected < 0 ? nullptr : list[m.expected]);
    }
    // Neither side with attributes: the first fitting candidate at once.
    Quenxml_CElement bare(nullptr, 48, 0);
    // Two candidates, so the lone-candidate rule does not apply, and being alike they differ just
    // in position.
    Quenxml_CElement c1(nullptr, 48, 0), c2(nullptr, 48, 0);
    Quenxml_CElement::ElementList two{&c1, &c2};
    EXPECT_EQ(bare.FindClosestMatch(&two), &c1);
}

#pragma once
// The elements of an exchange file's info document as the tree page shows
// them, with the marks that say what is imported: an element is marked, not
// marked, or included because an element above it is marked.
#include <string>
#include <vector>

struct Kwup_STreeElement {
    std::string tag, name, comment, fileName;
    int kind = -1;  // 0 project, 1 configuration, 2 resource, 3 POU, 5 to 10 resource parts; -1 none
    int parent = -1;
    std::vector<int> children;
    int subtreeSize = 1;  // the element and all below it
    int mark = 1;
};

class Kwup_CElementTree {
public:
    enum Mark { kNotMarked = 1, kMarked = 2, kIncluded = 4 };

    // Elements come in document order (each after its parent); the first is
    // the root. Returns the new element's index.
    int Add(int parent, const std::string& tag, const std::string& name, const std::string& comment,
            const std::string& fileName);
    // After the last Add: the root is marked, every other element included
    // and the root is the selected element.
    void Loaded();

    // Toggles the mark of element `at` (an included element keeps its mark).
    void Toggle(int at);
    // Unmarks every element and chooses the selected element anew.
    void UnselectAll();
    // The element of the tree's current item.
    void SetCurrentItem(int at) { m_current = at; }

    const std::vector<Kwup_STreeElement>& Elements() const { return m_elements; }
    int Selected() const { return m_selected; }
    // What Next imports: for a POU the marked POUs beside it, in tree order;
    // otherwise the selected element alone (empty when none is selected).
    std::vector<int> Chosen() const;

private:
    void SetBelow(int at, int mark);
    std::vector<int> SiblingsOf(int at) const;
    void ChooseAnew();

    std::vector<Kwup_STreeElement> m_elements;
    int m_selected = -1;
    int m_current = -1;
};

// The element kind of an info document's tag; -1 for other tags.
int Kwup_KindOfTag(const std::string& tag);

// The element name a document's file name carries: the part after its last
// "." once ".xml" is taken off ("Config1.Res1.Counter.xml" gives "Counter").
std::string Kwup_NameOfDocument(const std::string& fileName);

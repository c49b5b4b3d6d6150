#include "tools/kwup/Kwup_Tree.h"

namespace {
constexpr int kPou = 3;
}

int Kwup_KindOfTag(const std::string& tag) {
    static const char* const kTags[] = {"project", "configuration", "resource", "pou"};
    for (int i = 0; i < 4; ++i)
        if (tag == kTags[i]) return i;
    static const char* const kParts[] = {"resourceProperties", "deviceInstances", "wiredVars",
                                         "externalBindings",   "globalVariables", "definedWords"};
    for (int i = 0; i < 6; ++i)
        if (tag == kParts[i]) return 5 + i;
    return -1;
}

std::string Kwup_NameOfDocument(const std::string& fileName) {
    std::string stem = fileName;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".xml") == 0) stem.resize(stem.size() - 4);
    const size_t dot = stem.rfind('.');
    return dot == std::string::npos ? stem : stem.substr(dot + 1);
}

int Kwup_CElementTree::Add(int parent, const std::string& tag, const std::string& name, const std::string& comment,
                           const std::string& fileName) {
    Kwup_STreeElement element;
    element.tag = tag;
    element.kind = Kwup_KindOfTag(tag);
    element.name = name;
    element.comment = comment;
    element.fileName = fileName;
    element.parent = parent;
    const int at = static_cast<int>(m_elements.size());
    m_elements.push_back(std::move(element));
    if (parent >= 0) m_elements[static_cast<size_t>(parent)].children.push_back(at);
    return at;
}

void Kwup_CElementTree::Loaded() {
    // Document order: every element's subtree follows it, so the sizes add
    // up from the end.
    for (int at = static_cast<int>(m_elements.size()) - 1; at >= 0; --at) {
        Kwup_STreeElement& e = m_elements[static_cast<size_t>(at)];
        e.subtreeSize = 1;
        for (const int child : e.children) e.subtreeSize += m_elements[static_cast<size_t>(child)].subtreeSize;
    }
    if (m_elements.empty()) return;
    m_elements.front().mark = kMarked;
    SetBelow(0, kIncluded);
    m_selected = m_current = 0;
}

void Kwup_CElementTree::SetBelow(int at, int mark) {
    const int end = at + m_elements[static_cast<size_t>(at)].subtreeSize;
    for (int i = at + 1; i < end; ++i) m_elements[static_cast<size_t>(i)].mark = mark;
}

std::vector<int> Kwup_CElementTree::SiblingsOf(int at) const {
    const int parent = m_elements[static_cast<size_t>(at)].parent;
    return parent < 0 ? std::vector<int>{at} : m_elements[static_cast<size_t>(parent)].children;
}

void Kwup_CElementTree::Toggle(int at) {
    if (at < 0 || at >= static_cast<int>(m_elements.size())) return;
    Kwup_STreeElement& t = m_elements[static_cast<size_t>(at)];
    if (t.mark == kMarked) {
        t.mark = kNotMarked;
        if (t.children.empty()) return ChooseAnew();
        const int first = t.children.front();
        const bool pous = m_elements[static_cast<size_t>(first)].kind == kPou;
        for (const int child : t.children) {
            const bool marked = child == first || pous;
            m_elements[static_cast<size_t>(child)].mark = marked ? kMarked : kNotMarked;
            SetBelow(child, marked ? kIncluded : kNotMarked);
        }
        m_selected = m_current = first;
    } else if (t.mark == kNotMarked) {
        // Several POUs may be marked together; any other element alone.
        if (t.kind != kPou)
            for (const int sibling : SiblingsOf(at)) {
                m_elements[static_cast<size_t>(sibling)].mark = kNotMarked;
                SetBelow(sibling, kNotMarked);
            }
        t.mark = kMarked;
        SetBelow(at, kIncluded);
        m_selected = m_current = at;
    }
}

void Kwup_CElementTree::UnselectAll() {
    for (Kwup_STreeElement& e : m_elements) e.mark = kNotMarked;
    ChooseAnew();
}

void Kwup_CElementTree::ChooseAnew() {
    const bool pou = m_selected >= 0 && m_elements[static_cast<size_t>(m_selected)].kind == kPou;
    m_selected = -1;
    if (!pou || m_current < 0) return;
    for (const int sibling : SiblingsOf(m_current))
        if (m_elements[static_cast<size_t>(sibling)].mark == kMarked) return void(m_selected = sibling);
}

std::vector<int> Kwup_CElementTree::Chosen() const {
    if (m_selected < 0) return {};
    if (m_elements[static_cast<size_t>(m_selected)].kind != kPou) return {m_selected};
    std::vector<int> chosen;
    for (const int sibling : SiblingsOf(m_selected))
        if (m_elements[static_cast<size_t>(sibling)].mark == kMarked &&
            m_elements[static_cast<size_t>(sibling)].kind == kPou)
            chosen.push_back(sibling);
    return chosen;
}

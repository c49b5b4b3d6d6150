/*
 * Keeps a tree of XML elements in memory beside the libxml2 nodes that stand for them. Attributes
 * and children live in lists, and lookups search those lists, while removing a child or an
 * attribute also changes the document node when there is one. Deletion runs from parent to
 * children, and a child without attributes or child nodes calls back into its parent to leave the
 * document, so a parent must outlive its children. Generated identifiers come from counters shared
 * by all elements.
 */
#include "xml/Quenxml_CElement.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>

#include "platform/text/Text.h"

namespace quenxml_element {

// Element types with generated identifiers, each with its own counter that
// starts at 0 when the library is loaded and only grows.
struct DotIdEntry {
    int type;
    const char* prefix;
    int counter;
};
DotIdEntry g_dotIds[] = {
    {140, "OP", 0},      {141, "SUCCIF", 0}, {142, "SUCC", 0},  {148, "VAR", 0},
    {149, "VARLINK", 0}, {150, "OFFSET", 0}, {152, "CONST", 0},
};

// The search resumes behind the inserted text, so a replacement that contains the pattern, such as
// "\n" to "\r\n", is not replaced again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "%f" of the number with every ".000000" removed: 2.0 is "2", 2.5 "2.500000".
std::string RealText(double value) {
    // The longest "%f" text of a double has 317 characters (sign, 309 digits, point, 6 decimals),
    // so it fits. Smaller fractions are lost: 0.0000001 prints as "0.000000" and becomes "0".
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    std::string text = buffer;
    ReplaceAll(text, ".000000", "");
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return plat::text::ToUpperAscii(text).rfind(plat::text::ToUpperAscii(prefix), 0) == 0;
}

}  // namespace quenxml_element

using namespace quenxml_element;

// Creating an element of a type listed in g_dotIds uses up an identifier: the first element of
// type 148 gets "VAR0", the next "VAR1".
Quenxml_CElement::Quenxml_CElement(Quenxml_CElement* parent, int type, long ref)
    : m_strDotId(GetDotId(type)),
      m_strTag(GetXmlTagName(type)),
      m_nType(type),
      m_pParent(parent),
      m_lRef(ref) {}

Quenxml_CElement::~Quenxml_CElement() {
    // An empty element without attributes leaves the document with it.
    if (!HasChilds() && m_pParent && m_Attributes.empty()) {
        // RemoveElement also frees this element's node, so the pointer must not be used
        // afterwards.
        m_pParent->RemoveElement(this);
        m_pParent = nullptr;
    }
    // With the node cleared but the parent still set, children deleted below fail the test in
    // RemoveElement, so their nodes stay in the document along with this one.
    m_pDOMNode = nullptr;
    RemoveAllChilds();
    m_Attributes.clear();
}

// A deep copy that draws fresh identifiers for the target and each copied child, so source and
// copy never share one. The target also takes over the source's parent pointer, but is not added
// to that parent's child list.
Quenxml_CElement& Quenxml_CElement::operator=(const Quenxml_CElement& source) {
    if (this == &source) return *this;
    m_ulMatched = source.m_ulMatched;
    m_strTag = source.m_strTag;
    m_strComment = source.m_strComment;
    m_pParent = source.m_pParent;
    m_nType = source.m_nType;
    m_lRef = source.m_lRef;
    m_strDotId = GetDotId(m_nType);
    m_Attributes.insert(m_Attributes.end(), source.m_Attributes.begin(), source.m_Attributes.end());
    for (const Quenxml_CElement* child : source.m_Children) {
        auto* copy = new Quenxml_CElement();
        *copy = *child;
        // The recursive assignment has just set the source element as the copy's parent, so this
        // must come after it.
        copy->m_pParent = this;
        m_Children.push_back(copy);
    }
    return *this;
}

std::string Quenxml_CElement::GetDotId(int type) {
    for (DotIdEntry& entry : g_dotIds) {
        if (entry.type != type) continue;
        return entry.prefix + std::to_string(entry.counter++);
    }
    return {};
}

int Quenxml_CElement::SetTag(const std::string& tag, int check) {
    if (check && !IsXmlTagName(tag)) return 0;
    m_strTag = tag;
    return 1;
}

int Quenxml_CElement::SetTag(unsigned index) {
    m_strTag = XmlTagNameTable[index];
    return 1;
}

// Changes type and tag together, unlike SetTag, which leaves the type alone. The identifier drawn
// at construction stays. The index is not checked and must lie within the table.
int Quenxml_CElement::SetType(unsigned index) {
    m_nType = static_cast<int>(index);
    m_strTag = XmlTagNameTable[index];
    return 1;
}

// Names are not checked for duplicates: a second attribute of the same name is stored, but Find
// keeps returning the first.
int Quenxml_CElement::Append(std::string name, std::string value, int16_t kind) {
    m_Attributes.push_back({std::move(name), std::move(value), kind});
    return 1;
}

int Quenxml_CElement::AddAttribute(unsigned index, const char* text) {
    if (!text) return 0;
    return Append(XmlAttributeNameTable[index], text, QUENXML_VALUE_STRING);
}

int Quenxml_CElement::AddAttribute(unsigned index, long value) {
    return Append(XmlAttributeNameTable[index], std::to_string(value), QUENXML_VALUE_LONG);
}

int Quenxml_CElement::AddAttribute(unsigned index, float value) {
    return Append(XmlAttributeNameTable[index], RealText(value), QUENXML_VALUE_FLOAT);
}

int Quenxml_CElement::AddAttribute(unsigned index, double value) {
    return Append(XmlAttributeNameTable[index], RealText(value), QUENXML_VALUE_DOUBLE);
}

// The argument's type picks the overload: an int is a flag, a long is a number. Passing 5 stores
// "1", passing 5L stores "5".
int Quenxml_CElement::AddAttribute(unsigned index, int flag) {
    return Append(XmlAttributeNameTable[index], flag ? "1" : "0", QUENXML_VALUE_BOOL);
}

int Quenxml_CElement::AddAttribute(unsigned index, int number, const char* text) {
    if (!text) return 0;
    return Append(XmlAttributeNameTable[index] + std::to_string(number), text,
                  QUENXML_VALUE_STRING);
}

int Quenxml_CElement::AddAttribute(const std::string& name, const std::string& value) {
    return Append(name, value, QUENXML_VALUE_STRING);
}

// The pointer refers into the attribute list and is valid only until an attribute is added or
// removed.
const Quenxml_CAttribute* Quenxml_CElement::Find(const std::string& name) const {
    for (const Quenxml_CAttribute& attribute : m_Attributes)
        if (plat::text::EqualsNoCase(attribute.m_strName, name)) return &attribute;
    return nullptr;
}

std::string Quenxml_CElement::GetAttribute(unsigned index) const {
    const Quenxml_CAttribute* attribute = Find(XmlAttributeNameTable[index]);
    if (!attribute) return {};
    std::string value = attribute->m_strValue;
    if (index == 3) ReplaceAll(value, "\n", "\r\n");
    return value;
}

// Returns the stored text as it is, without the line-end conversion that the lookup by index
// applies to comments.
std::string Quenxml_CElement::GetAttribute(const std::string& name) const {
    const Quenxml_CAttribute* attribute = Find(name);
    return attribute ? attribute->m_strValue : std::string();
}

// Changes the value in the list only; the value kind and the document node stay as they are.
// Answers 0 when the attribute does not exist, and does not add it.
int Quenxml_CElement::ReplaceAttribute(const std::string& name, const std::string& value) {
    auto* attribute = const_cast<Quenxml_CAttribute*>(Find(name));
    if (!attribute) return 0;
    attribute->m_strValue = value;
    return 1;
}

int Quenxml_CElement::ReplaceAttribute(unsigned index, const std::string& value) {
    return ReplaceAttribute(XmlAttributeNameTable[index], value);
}

int Quenxml_CElement::RemoveAttribute(const std::string& name) {
    if (const Quenxml_CAttribute* attribute = Find(name))
        m_Attributes.erase(m_Attributes.begin() + (attribute - m_Attributes.data()));
    if (m_pDOMNode) {
        // The node's attribute of that name, whatever its case, like the list.
        for (xmlAttr* property = m_pDOMNode->properties; property; property = property->next) {
            if (plat::text::EqualsNoCase(reinterpret_cast<const char*>(property->name), name)) {
                // This frees the property, so the loop has to end here: reading `property->next`
                // afterwards would touch freed memory.
                xmlRemoveProp(property);
                break;
            }
        }
    }
    return 1;
}

int Quenxml_CElement::RemoveAttribute(unsigned index) {
    return RemoveAttribute(XmlAttributeNameTable[index]);
}

int Quenxml_CElement::RemoveAllAttribute() {
    m_Attributes.clear();
    return 1;
}

// Takes ownership, so the child must be heap-allocated and added once only. Its parent pointer is
// not set here.
int Quenxml_CElement::AddElement(Quenxml_CElement* child) {
    if (!child) return 0;
    m_Children.push_back(child);
    return 1;
}

int Quenxml_CElement::RemoveElement(Quenxml_CElement* child) {
    if (!child) return 0;
    // A root made by a document has no node of its own: the document
    // element stands for it, and an empty child leaves that one too.
    const bool underThis = child->m_pDOMNode && child->m_pDOMNode->parent &&
                           (child->m_pDOMNode->parent == m_pDOMNode || (!m_pDOMNode && !m_pParent));
    if (underThis) {
        // xmlFreeNode does not detach the node, so it is unlinked first; otherwise its siblings
        // and parent would still point to it. It frees the whole subtree, hence the recursive
        // clearing of the descendants' pointers.
        xmlUnlinkNode(child->m_pDOMNode);
        xmlFreeNode(child->m_pDOMNode);
        child->ClearDOMNode(1);
    }
    auto at = std::find(m_Children.begin(), m_Children.end(), child);
    if (at != m_Children.end()) m_Children.erase(at);
    return 1;
}

int Quenxml_CElement::RemoveAllChilds() {
    // Each child may take itself out of this list while it is deleted.
    while (!m_Children.empty()) {
        Quenxml_CElement* child = m_Children.front();
        // Taken out before the delete, so the list no longer holds the child when its destructor
        // calls RemoveElement.
        m_Children.erase(m_Children.begin());
        delete child;
    }
    return 1;
}

// Looks at the document node, not at m_Children: an element without a node counts as childless
// even when its list is filled.
int Quenxml_CElement::HasChilds() const { return m_pDOMNode && m_pDOMNode->children ? 1 : 0; }

Quenxml_CElement* Quenxml_CElement::GetRoot() {
    Quenxml_CElement* element = this;
    while (element->m_pParent) element = element->m_pParent;
    return element;
}

void Quenxml_CElement::ClearDOMNode(int recursive) {
    m_pDOMNode = nullptr;
    m_ulMatched = 0;
    if (recursive)
        for (Quenxml_CElement* child : m_Children) child->ClearDOMNode(recursive);
}

Quenxml_CElement* Quenxml_CElement::GetElement(const std::string& tag, int recursive,
                                               const char* attrName, const char* attrValue,
                                               int skipMatched, int startsWith) {
    for (Quenxml_CElement* child : m_Children) {
        // A matched child is skipped together with its whole subtree.
        if (skipMatched && child->m_ulMatched) continue;
        if (child->m_strTag == tag) {
            if (!attrName) return child;
            const std::string value = child->GetAttribute(std::string(attrName));
            // A null value is compared as "", which also finds elements that lack the attribute;
            // as a prefix it accepts any value.
            const std::string wanted = attrValue ? attrValue : "";
            if (startsWith ? StartsWithNoCase(value, wanted)
                           : plat::text::EqualsNoCase(value, wanted))
                return child;
        }
        if (recursive)
            if (Quenxml_CElement* found =
                    child->GetElement(tag, recursive, attrName, attrValue, skipMatched, startsWith))
                return found;
    }
    return nullptr;
}

Quenxml_CElement* Quenxml_CElement::GetElement(unsigned tagIndex, int recursive,
                                               const char* attrName, const char* attrValue,
                                               int skipMatched, int startsWith) {
    return GetElement(GetXmlTagName(static_cast<int>(tagIndex)), recursive, attrName, attrValue,
                      skipMatched, startsWith);
}

Quenxml_CElement* Quenxml_CElement::FindClosestMatch(const ElementList* candidates) {
    if (!candidates || candidates->empty()) return nullptr;
    // A lone candidate is accepted without comparing tag or attributes, unless it is already
    // matched.
    if (candidates->size() == 1) {
        Quenxml_CElement* only = candidates->front();
        return only->m_ulMatched ? nullptr : only;
    }
    Quenxml_CElement* best = nullptr;
    size_t bestScore = 0;
    for (Quenxml_CElement* candidate : *candidates) {
        if (candidate->m_strTag != m_strTag || candidate->m_lRef == -1 || candidate->m_ulMatched)
            continue;
        // Two elements without attributes cannot score, so the first such candidate with the right
        // tag wins at once.
        if (candidate->m_Attributes.empty() && m_Attributes.empty()) return candidate;
        size_t score = 0;
        for (const Quenxml_CAttribute& mine : m_Attributes)
            for (const Quenxml_CAttribute& theirs : candidate->m_Attributes)
                if (mine.m_nKind == theirs.m_nKind &&
                    plat::text::EqualsNoCase(mine.m_strName, theirs.m_strName) &&
                    plat::text::EqualsNoCase(mine.m_strValue, theirs.m_strValue))
                    ++score;
        // Fewer equal attributes than half of the candidate's, rounded down, count as no match: of
        // 5 attributes, 2 equal ones are enough and 1 is not.
        if (score < candidate->m_Attributes.size() / 2) score = 0;
        // Only a strictly higher score replaces the best, so a tie goes to the earlier candidate,
        // and a score of 0 is never chosen.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

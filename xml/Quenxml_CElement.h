// An element of an XML document held in memory: tag and type number from
// the vocabulary, attributes as texts with a value kind, owned children, a
// text value, a comment, a database reference, and the document node that
// stands for it once a document (Quenxml_CTree) has made or parsed it.
//
// An element owns its attributes and children. Its constructor does not put
// it into its parent's child list (AddElement does). An element whose node
// has no children in the document and which has no attributes takes its
// node out of its parent's node when it is deleted, so empty containers
// vanish from a document and filled ones stay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xml/Quenxml_Vocabulary.h"

struct _xmlNode;
using Quenxml_DOMNode = _xmlNode*;

struct Quenxml_CAttribute {
    std::string m_strName;
    std::string m_strValue;
    int16_t m_nKind = QUENXML_VALUE_STRING;
};

class Quenxml_CElement {
public:
    using ElementList = std::vector<Quenxml_CElement*>;
    using AttributeList = std::vector<Quenxml_CAttribute>;

    explicit Quenxml_CElement(Quenxml_CElement* parent = nullptr, int type = 0, long ref = 0);
    virtual ~Quenxml_CElement();
    Quenxml_CElement(const Quenxml_CElement&) = delete;
    // Appends copies of the source's attributes and children (the target's
    // own stay); the value and the document node are not copied.
    Quenxml_CElement& operator=(const Quenxml_CElement& source);

    // The next generated identifier of an element type ("VAR0", "OP3"...),
    // empty for a type without identifiers.
    static std::string GetDotId(int type);

    std::string GetTag() const { return m_strTag; }
    int GetType() const { return m_nType; }
    const std::string& GetDotIdentifier() const { return m_strDotId; }
    std::string GetValue() const { return m_strValue; }
    void SetValue(const std::string& value) { m_strValue = value; }
    std::string GetComment() const { return m_strComment; }
    void SetComment(const std::string& comment) { m_strComment = comment; }
    Quenxml_CElement* GetParent() const { return m_pParent; }
    void SetParent(Quenxml_CElement* parent) { m_pParent = parent; }
    long GetRef() const { return m_lRef; }
    void SetRef(long ref) { m_lRef = ref; }
    Quenxml_DOMNode GetDOMNode() const { return m_pDOMNode; }
    void SetDOMNode(Quenxml_DOMNode node) { m_pDOMNode = node; }
    uint32_t GetMatched() const { return m_ulMatched; }
    void SetMatched(uint32_t matched) { m_ulMatched = matched; }
    AttributeList& GetAttributeList() { return m_Attributes; }
    const AttributeList& GetAttributeList() const { return m_Attributes; }
    ElementList& GetChildList() { return m_Children; }
    const ElementList& GetChildList() const { return m_Children; }

    // With `check` non-zero the tag must be one of the vocabulary's tags.
    int SetTag(const std::string& tag, int check);
    int SetTag(unsigned index);
    int SetType(unsigned index);

    int AddAttribute(unsigned index, const char* text);
    int AddAttribute(unsigned index, const std::string& text) {
        return AddAttribute(index, text.c_str());
    }
    int AddAttribute(unsigned index, long value);
    int AddAttribute(unsigned index, float value);
    int AddAttribute(unsigned index, double value);
    int AddAttribute(unsigned index, int flag);
    int AddAttribute(unsigned index, int number, const char* text);
    int AddAttribute(const std::string& name, const std::string& value);

    // The value of the first attribute of that name (case-blind), or "".
    // Index 3 ("comment") turns each "\n" into "\r\n".
    std::string GetAttribute(unsigned index) const;
    std::string GetAttribute(const std::string& name) const;
    int ReplaceAttribute(const std::string& name, const std::string& value);
    int ReplaceAttribute(unsigned index, const std::string& value);
    int RemoveAttribute(const std::string& name);
    int RemoveAttribute(unsigned index);
    int RemoveAllAttribute();

    int AddElement(Quenxml_CElement* child);
    // Takes the child out of the list (not deleted) and its node out of
    // this element's node.
    int RemoveElement(Quenxml_CElement* child);
    int RemoveAllChilds();
    // 1 when the element's document node has child nodes.
    int HasChilds() const;
    Quenxml_CElement* GetRoot();
    void ClearDOMNode(int recursive);

    // Depth-first search of the children in list order for a tag, with an
    // optional attribute value (case-blind, or a case-blind prefix).
    Quenxml_CElement* GetElement(const std::string& tag, int recursive, const char* attrName,
                                 const char* attrValue, int skipMatched, int startsWith);
    Quenxml_CElement* GetElement(unsigned tagIndex, int recursive, const char* attrName,
                                 const char* attrValue, int skipMatched, int startsWith);
    // The candidate that best corresponds to this element, or null.
    Quenxml_CElement* FindClosestMatch(const ElementList* candidates);

private:
    int Append(std::string name, std::string value, int16_t kind);
    const Quenxml_CAttribute* Find(const std::string& name) const;

    ElementList m_Children;
    uint32_t m_ulMatched = 0;
    std::string m_strDotId;
    Quenxml_DOMNode m_pDOMNode = nullptr;
    AttributeList m_Attributes;
    std::string m_strTag;
    int m_nType = 0;
    std::string m_strComment;
    Quenxml_CElement* m_pParent = nullptr;
    std::string m_strValue;
    long m_lRef = 0;
};

#pragma once
// Cuts a text into pieces at a separator character.
#include <list>
#include <string>

using CStringList = std::list<std::string>;

class CStringSplitter {
public:
    CStringSplitter() = default;
    virtual ~CStringSplitter() = default;

    // Cuts `text` at every occurrence of the last character of `separator`
    // and appends every piece (empty ones included) to the list, in order.
    // The list is not cleared first; an empty text adds nothing. With an
    // empty separator the whole text is one piece.
    void Split(const std::string& text, const std::string& separator);

    CStringList& GetList() { return m_list; }
    const CStringList& GetList() const { return m_list; }

private:
    CStringList m_list;
};

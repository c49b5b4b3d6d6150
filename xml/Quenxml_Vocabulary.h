// The vocabulary of every XML exchange document: element tags and attribute
// names addressed by number, the value kinds of attributes, the document
// kinds with their namespaces, and the generated dot identifiers of the
// elements of converted charts.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kXmlTagCount = 162;        // tags 0 to 161 (0: empty)
inline constexpr int kXmlAttributeCount = 331;  // names 0 to 330 (0: empty)
inline constexpr uint16_t kXmlDocumentKindCount = 12;

// Document kinds (the namespace, the root's prefix rule and the schema).
enum Quenxml_DocumentKind : uint16_t {
    QUENXML_DOC_PROJECT = 0,
    QUENXML_DOC_CONFIGURATION = 1,
    QUENXML_DOC_RESOURCE = 2,
    QUENXML_DOC_POU = 3,
    QUENXML_DOC_INFO = 4,
    QUENXML_DOC_RESOURCE_PROPERTIES = 5,
    QUENXML_DOC_RESOURCE_DEVICES = 6,
    QUENXML_DOC_RESOURCE_WIRING = 7,
    QUENXML_DOC_EXTERNAL_BINDINGS = 8,
    QUENXML_DOC_GLOBAL_VARIABLES = 9,
    QUENXML_DOC_DEFINED_WORDS = 10,
    QUENXML_DOC_IO_CONFIG = 11,  // no prefix, no namespace declaration, UTF-16
};

// Value kinds of an attribute.
enum Quenxml_ValueKind : int16_t {
    QUENXML_VALUE_STRING = 0,
    QUENXML_VALUE_LONG = 1,
    QUENXML_VALUE_FLOAT = 2,
    QUENXML_VALUE_DOUBLE = 3,
    QUENXML_VALUE_BOOL = 4,
};

// The tables, indexed without a range check (callers keep to 0..161 and
// 0..330); the functions below check the range.
extern const char* const XmlTagNameTable[kXmlTagCount];
extern const char* const XmlAttributeNameTable[kXmlAttributeCount];
extern const char* const XmlValueTypeNameTable[5];

// The tag of an index, empty outside 0..161.
std::string GetXmlTagName(int index);
// The attribute name of an index, empty outside 0..330.
std::string GetXmlAttributeName(int index);
// The namespace of a document kind, empty above 11.
std::string GetXmlNamespace(unsigned kind);
// True when `tag` is exactly one of the tags (the empty tag 0 included).
bool IsXmlTagName(const std::string& tag);

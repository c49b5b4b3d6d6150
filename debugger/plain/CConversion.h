#pragma once
// Based integer literals turned into decimal texts before a value is written
// to a target. Each member replaces the text it is given: the base prefix
// ("16#", "8#", "2#") is dropped when present, the digits ("_" allowed
// between them) are read with the member's base and width and the value is
// written back in decimal. A signed member reads the bits of its width as a
// two's complement number (16#FFFFFFFF gives -1). A text that is not such a
// literal, or whose value does not fit the width, is left as it is.
#include <string>

class CConversion {
public:
    virtual ~CConversion() = default;

    void HexToLong(std::string& text) const;
    void HexToULong(std::string& text) const;
    void HexToInt64(std::string& text) const;
    void HexToUInt64(std::string& text) const;
    void OctToLong(std::string& text) const;
    void OctToULong(std::string& text) const;
    void OctToInt64(std::string& text) const;
    void OctToUInt64(std::string& text) const;
    void BinToLong(std::string& text) const;
    void BinToULong(std::string& text) const;
    // The whole text as an integer literal of any form (sign, base prefix,
    // "_" separators).
    void BinToInt64(std::string& text) const;
    // The same; a literal with a minus sign gives 0.
    void BinToUInt64(std::string& text) const;

    // `text` loses `prefix` when it begins with it exactly and is longer.
    void RemovePrefix(const std::string& prefix, std::string& text) const;
};

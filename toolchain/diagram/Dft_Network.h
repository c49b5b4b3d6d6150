#pragma once
// The element part of a diagram text.
//
// Dft_CNetwork reads the count line ("@@NBID=" n) and the n element entries
// of an FBD or LD diagram text into elements: those with pins in reading
// order, those whose connection pair is "0","0" (labels alone) in the pinless
// list. The link lines behind the elements stay in the line list for
// Dft_CDiagram::CreateTree. The reader reports nothing: a line that is not an
// element line is skipped; a text that ends early stops the reading.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/diagram/Dft_Element.h"

namespace dft_text {
// The text from `pos` on (empty past its end), and the text without its last
// character.
inline std::string From(const std::string& s, size_t pos) { return pos < s.size() ? s.substr(pos) : std::string(); }
// Whether the text begins with `prefix`.
inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
inline std::string DropLast(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }
}  // namespace dft_text

// Every piece of text between separators, empty pieces and the last included.
std::vector<std::string> Dft_Split(const std::string& text, char separator);
// The leading decimal digits of text as an unsigned number (0 without digits), kept in 16 bits.
uint16_t Dft_ReadNumber(const std::string& text);

class Dft_CNetwork {
public:
    Dft_CNetwork() = default;
    virtual ~Dft_CNetwork();
    Dft_CNetwork(const Dft_CNetwork&) = delete;
    Dft_CNetwork& operator=(const Dft_CNetwork&) = delete;

    // Splits text into lines and reads the element part. Returns 0.
    int Parse(const std::string& text);

    std::vector<Dft_CElement*>& Elements() { return m_elements; }
    std::vector<Dft_CElement*>& PinlessElements() { return m_pinless; }
    std::deque<std::string>& Lines() { return m_lines; }
    std::vector<Dft_CParameterRecord>& ParameterRecords() { return m_parameters; }
    uint16_t ElementCounter() const { return m_counter; }

    // Element factories of the translator: appended to the element list.
    Dft_CElement* AddVariableElement(const Dft_CElement* from, const std::string& name);
    Dft_CElement* AddLeftRailElement();
    // A variable with the name of from and no input, negated when from is.
    Dft_CElement* AddSourceVariableElement(const Dft_CElement* from);

protected:
    virtual std::unique_ptr<Dft_CElement> CreateElement() { return std::make_unique<Dft_CElement>(); }
    virtual void OnInstanceLine(const std::string& /*text*/) {}
    virtual bool HasExtraFields(const std::vector<std::string>& fields) const { return fields.size() > 8; }

    Dft_CElement* Own(std::unique_ptr<Dft_CElement> e);
    // The element whose line was read last (the box a type line belongs to).
    Dft_CElement* LastElement() const { return m_last; }

private:
    enum LineResult { TEXT_BLOCK = 0, WITH_PINS = 1, PINLESS = 2, NOT_ELEMENT = 3 };

    void ReadElements();
    int ReadElementCount();
    int ReadElement();
    std::vector<std::string> NextLineFields(bool keepLine);
    LineResult ParseElementLine(const std::vector<std::string>& fields, Dft_CElement& e);
    void ApplyInstanceLine(const std::vector<std::string>& fields);

    std::vector<std::unique_ptr<Dft_CElement>> m_owned;
    std::vector<Dft_CElement*> m_elements;
    std::vector<Dft_CElement*> m_pinless;
    std::deque<std::string> m_lines;
    uint16_t m_counter = 0;
    Dft_CElement* m_last = nullptr;
    std::vector<Dft_CParameterRecord> m_parameters;
};

#pragma once
// The name and literal check of a parsed diagram.
//
// Every element name must not be an ST keyword; variables, constants,
// contacts and coils must have a name, and a name that reads as a literal
// (number, string, time, date, TRUE, FALSE) must be a valid one. A valid
// literal gets its type (an integer literal "ANA" with its exact integer
// type beside it) and is recorded in the constants list; a variable named by
// a literal becomes a constant. Every fault is reported; the check never
// stops early. A block's parameter element must be named by a valid literal;
// its faults are reported at the block.
#include <string>
#include <vector>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/diagram/Dft_Element.h"
#include "toolchain/diagram/Dft_Messages.h"

class Dft_CSyntaxCheck {
public:
    explicit Dft_CSyntaxCheck(const dft_msg::Reporter& reporter) : m_reporter(reporter) {}
    // The number of faults found.
    int Check(const std::vector<Dft_CElement*>& elements);
    const std::vector<Dft_CConstant>& Constants() const { return m_constants; }
    // The project's defined words: a variable named by one takes its text (may be null).
    void SetDefinedWords(const DDI_DefinedWordMap* words) { m_words = words; }

private:
    // The faults of one element's name.
    int CheckName(Dft_CElement& e);
    int CheckLiteral(Dft_CElement& e);
    int CheckInteger(Dft_CElement& e, const std::string& upper);
    void Report(int32_t number, const Dft_CElement& e, bool unreadable = false) const;
    void Record(Dft_CElement& e, const std::string& upper, const std::string& type);

    const dft_msg::Reporter& m_reporter;
    std::vector<Dft_CConstant> m_constants;
    const std::vector<Dft_CElement*>* m_elements = nullptr;
    const DDI_DefinedWordMap* m_words = nullptr;
};

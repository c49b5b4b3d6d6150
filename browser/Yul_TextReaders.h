#pragma once
// Readers that find names in ST, IL and textual LD code.
//
// None of them parses its language: each cuts the text into tokens and walks
// them once, recording every token that can be a name with its line (or LD
// cell) and whether it is read or written there. The whole text is read,
// however many tokens it holds.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "browser/Yul_References.h"

// One token of a code text, with the line and column of its first character.
struct DBP_Token {
    std::string_view text;
    int32_t line = 1;
    int32_t column = 1;
};

// How a reader cuts its text: separators (blanks and delimiters), keywords
// that absorb the separator after them ("AND(") and comment markers.
struct DBP_Lexicon {
    std::vector<std::string> blanks;
    std::vector<std::string> delimiters;
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> comments;
    // true: a comment is one token; false: comments are dropped.
    bool keepComments = false;

    bool IsKeyword(std::string_view text) const;
    // Makes the look-up tables; the lexicons call it once filled.
    void Index();
    // False when no separator or comment marker begins with `c`.
    bool MaySeparate(char c) const { return m_separatorStart[static_cast<unsigned char>(c)]; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> m_keywordSet;
    std::array<bool, 256> m_separatorStart{};
};

// Cuts `text` into tokens: blanks are dropped, delimiters are tokens of
// their own. The tokens point into `text`, which must outlive them.
std::vector<DBP_Token> DBP_Tokenize(std::string_view text, const DBP_Lexicon& lexicon);

const DBP_Lexicon& DBP_StLexicon();
const DBP_Lexicon& DBP_IlLexicon();

// True for the texts of diagram blocks that are operators, not POUs or variables.
bool DBP_IsOperator(const std::string& text);

class DBP_CStReader {
public:
    virtual ~DBP_CStReader() = default;
    // Appends the occurrences of the text's names to `out`; always 1.
    int ReadText(std::string_view text, DBM_COccurrenceList& out);
};

// The textual form of a ladder diagram: rungs opened by "SOR" with their
// cell, contacts and coils with their cell and operand comment, blocks with
// their type, instance and parameters.
class DBP_CLdTextReader {
public:
    virtual ~DBP_CLdTextReader() = default;
    // 0 when the text was read; non-zero when a cell, an operand, a block or
    // a parameter is not written as the form requires (the occurrences
    // found before stay in `out`).
    int ReadText(std::string_view text, DBM_COccurrenceList& out);
};

const DBP_Lexicon& DBP_LdLexicon();

// The records of an FBD body: one occurrence per name shown on a box, a
// variable, a contact or a coil; the links tell whether each is read or
// written (a variable both fed and feeding gets one of each).
class DBP_CFbdReader {
public:
    virtual ~DBP_CFbdReader() = default;
    // 0 when the records were read; non-zero for a text that does not start
    // with its element count, or an element cut off or without position.
    // Without `analyseLinks` every occurrence stays unclassified.
    int ReadText(std::string_view text, DBM_COccurrenceList& out, bool analyseLinks = true);
};

class DBP_CIlReader {
public:
    virtual ~DBP_CIlReader() = default;
    int ReadText(std::string_view text, DBM_COccurrenceList& out);
};

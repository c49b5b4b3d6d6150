#pragma once
// The aggregate initial value parser (dxi_CAggregateInitParser): splits the
// initial value text of a structure or array variable ("1, 2(0), (3, 4)")
// into one text per leaf of its type, in the order the flattened type tool
// lists the leaves. Repeat factors ("3(7)", "2((1, 2))") are expanded;
// omitted values (",5"), empty lists ("()", "2()") and the rest of a list
// closed early ("1, 2)") give empty texts, which stand for the leaf's
// default value. A text between apostrophes is one value, commas and
// escaped apostrophes ("$'") inside it included.
//
// Takes: the variable's type symbol (a structure or an array of the
// compiler's type table) and the text. Leaves: the leaf texts appended to
// the caller's list; when the text ends before the last leaf, the remaining
// leaves get no text. Results: 0 done; 1 the type could not be laid out (a
// type that holds itself), nothing parsed; 2 syntax error: a missing comma
// between values, a repeat factor without "(", a token after ")" that is
// neither "," nor the end, or a repeat factor that covers more leaves than
// remain in its list (the repeated texts are then not made).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "shared/grammar/QzPa0Lex.h"
#include "shared/grammar/QzPa0Rul.h"

class cls_gclb0smb;

// Results of dxi_CAggregateInitParser::Parse.
inline constexpr int32_t DXI_AGGREGATE_DONE = 0;
inline constexpr int32_t DXI_AGGREGATE_NOT_PREPARED = 1;
inline constexpr int32_t DXI_AGGREGATE_SYNTAX = 2;

// Separators of an aggregate value: ",", "(" and ")", blanks and line ends;
// apostrophes open and close a text value.
class dxi_CAggregateInitLexicon : public QzPa0Lex_CLexicon {
public:
    dxi_CAggregateInitLexicon();
};

class dxi_CAggregateInitParser : public QzPa0Rul_CRule {
public:
    int32_t Parse(cls_gclb0smb* type, const std::string& text, std::vector<std::string>* output);

private:
    // One elementary value with its repeat factor (1 without one).
    struct Value {
        std::string text;
        int64_t count = 1;
    };

    void StructureList(cls_gclb0smb* structure);
    void ArrayList(cls_gclb0smb* array);
    // An element of structure or array type; `room` is the number of leaves
    // left in the enclosing list from this element on. Returns its count.
    int64_t Element(cls_gclb0smb* type, uint64_t room);
    int64_t RepeatedValue(uint64_t room);
    Value ParseValue();
    // At ")" a list ends early: its `rest` leaves get empty texts, the ")"
    // and a "," after it are passed. True when the list ended so.
    bool EndsEarly(uint64_t rest);

    // Leaves of a type as the flattened type tool lists them (kept per type).
    uint64_t LeafCount(cls_gclb0smb* type);
    // The type a structure field is parsed as (none for an elementary one).
    static cls_gclb0smb* FieldAggregate(cls_gclb0smb* field);
    // Leaves a field or an array element stands for: 1 when elementary.
    uint64_t LeavesOf(cls_gclb0smb* aggregate);

    void Advance();
    void Fill(uint64_t count);
    void Fail() { m_lError = DXI_AGGREGATE_SYNTAX; }

    std::vector<std::string>* m_pOutput = nullptr;
    // Output sizes at the beginning of the elements being parsed.
    std::vector<size_t> m_marks;
    std::unordered_map<const cls_gclb0smb*, uint64_t> m_leafCounts;
    bool m_bCycle = false;
    bool m_bEnd = false;
    int32_t m_lError = DXI_AGGREGATE_DONE;
};

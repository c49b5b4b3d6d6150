/*
 * Turns a binding code into a message number, the texts that fill it and a plain-line flag by
 * searching one static table of code ranges. The same table, walked code by code, yields the list
 * of message numbers in use, so a new row reaches both functions.
 */
#include "toolchain/controller/Tov_BindingMessages.h"

#include <set>

namespace {

struct Row {
    int32_t firstCode, lastCode;
    int32_t message;  // 0: the message is the code itself
    std::vector<int> texts;
};

// The one table of binding messages.
const std::vector<Row>& Rows() {
    // The ranges do not overlap. The search stops at the first match, so an overlapping row
    // further down would be shadowed.
    static const std::vector<Row> rows = {
        {1, 4, 0, {3}},
        {5, 6, 0, {1, 2, 5}},
        {16, 16, 16, {1, 2, 4, 5}},
        {17, 18, 0, {1, 2, 4}},
        {21, 21, 7, {1, 2, 3}},
        {22, 22, 9, {1, 2}},
        {23, 23, 8, {1, 2, 3}},
        {24, 24, 10, {1, 2}},
        {25, 25, 11, {1, 2}},
        {26, 26, 12, {1, 2, 4, 5}},
        {27, 27, 13, {1, 2, 4, 5}},
        {28, 28, 14, {1, 2, 4, 5}},
        {29, 29, 15, {4}},
        {30, 30, 15, {}},
        {40, 41, 0, {3, 1}},
        {42, 42, 42, {}},
        {43, 43, 43, {3}},
        {44, 44, 44, {6, 3, 2}},
        {45, 45, 45, {4, 3, 2}},
        {46, 46, 46, {1, 3, 2}},
        {47, 47, 47, {6, 1, 2, 4}},
        {48, 48, 48, {6, 1}},
        {49, 49, 49, {4, 6, 1}},
        {50, 50, 50, {4, 6, 1, 3}},
        {51, 51, 51, {5, 2, 6, 3}},
        {52, 54, 0, {1, 2, 4, 6, 5}},
        {55, 56, 0, {1, 2, 5, 6}},
        {57, 57, 57, {1, 2, 6, 4}},
        {58, 59, 0, {6, 1}},
        {60, 60, 60, {4, 3, 1, 5}},
    };
    return rows;
}

// Codes whose message is an ordinary output line.
bool IsPlainLine(int32_t code) { return (code >= 1 && code <= 4) || code == 18 || code == 29; }

}  // namespace

Tov_CBindingMessage Tov_BindingMessageOf(int32_t code) {
    // Code 5 lies in the row 5 to 6 with message 0 and comes back as message 5; code 21 comes back
    // as message 7.
    for (const Row& row : Rows())
        if (code >= row.firstCode && code <= row.lastCode)
            return {row.message ? row.message : code, row.texts, IsPlainLine(code)};
    return {0, {}, IsPlainLine(code)};
}

std::vector<int32_t> Tov_BindingMessageNumbers() {
    // The set merges codes that share a message, such as 29 and 30 with message 15, and gives the
    // numbers in ascending order.
    std::set<int32_t> numbers;
    for (const Row& row : Rows())
        for (int32_t code = row.firstCode; code <= row.lastCode; ++code)
            numbers.insert(Tov_BindingMessageOf(code).message);
    return {numbers.begin(), numbers.end()};
}

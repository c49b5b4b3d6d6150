// Cell, format and typed-value checks of the data-control object.
#include <regex>

#include "database/datacontrol/tests/DcrTestSupport.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"

namespace {

// A server whose reserved words differ from its keywords, so that codes 3
// and 10 can be told apart.
class WordServer : public Ruk_TestDataServer {
public:
    // VAR is missing from this list and IF is missing from the reserved-word answer below. A
    // refusal of either name therefore shows which of the two look-ups a cell code made.
    WordServer() { keywords = {"IF", "TON"}; }
    // The match is exact and case-sensitive, so VAR is the only reserved word. Each look-up is
    // counted under the method's name, in the map that the keyword tests clear and read.
    int DsIsReservedWord(const std::string& name) override {
        ++calls["DsIsReservedWord"];
        return name == "VAR" ? 1 : 0;
    }
};

// One row of a ControlCell table. The call rewrites its text argument in place, so a row states
// both the return code and the text left behind. A refusal can change the text too: " IF " under
// code 3 returns 18 and comes back trimmed to "IF".
struct CellCase {
    int code;
    std::string in;
    int rc;
    std::string out;  // the value afterwards
    // The default lets a row stop after the expected text. The name, number and text codes in the
    // first table are all checked this way, without a type.
    const char* type = "";
};

// The server is a member, so it is fully built before the constructor body hands its address to
// ctr. The checks look words up through that pointer during the test, so the server has to live as
// long as the fixture does.
class DcrCellTest : public DcrTest {
protected:
    DcrCellTest() { ctr->SetDataServer(&server); }
    WordServer server;
};

// Covers the codes that report by return value alone. When a text breaks several rules, the first
// rule to fail decides the code: "9TON" under code 6 returns 10 for its leading digit. A new row
// must expect the code of the earliest failing rule.
TEST_F(DcrCellTest, NameKeywordNumberHexAndTextCells) {
    // Exactly at the limit of code 2. The row that appends one more letter has 129 characters and
    // is refused with 14, its text left uncut.
    const std::string name128(128, 'a');
    // Longer than both text limits, so one input serves codes 8 and 9. Each returns 68 and still
    // hands back a usable text, cut to 255 and 128 characters.
    const std::string text300(300, 'c');
    // Pairs of rows sit on either side of a limit: 32 and 33 letters for code 13, and 255 and 256
    // for code 7. Names, hexadecimal words and numbers come back trimmed, while a constant under
    // code 5 keeps its outer spaces. The very long digit row shows that a number too big for a
    // machine integer is refused with 19 and does not wrap into the range.
    const CellCase cases[] = {
        // names (code 2: 128 characters)
        {2, "  Motor1 ", 0, "Motor1"},
        {2, "", 58, ""},
        {2, " \t", 58, ""},
        {2, "_IOx", 11, "_IOx"},
        {2, "_iox", 11, "_iox"},
        {2, "_IO", 11, "_IO"},
        {2, "_I", 0, "_I"},
        {2, "9abc", 10, "9abc"},
        {2, "a b", 11, "a b"},
        {2, "a__b", 12, "a__b"},
        {2, "abc_", 13, "abc_"},
        {2, name128, 0, name128},
        {2, name128 + "a", 14, name128 + "a"},
        {13, std::string(32, 'n'), 0, std::string(32, 'n')},
        {13, std::string(33, 'n'), 14, std::string(33, 'n')},
        {14, "abcdefgh", 0, "abcdefgh"},
        {12, "abcdefghi", 14, "abcdefghi"},
        // names that must not be keywords or reserved words
        {3, " IF ", 18, "IF"},
        {3, "Motor", 0, "Motor"},
        {3, "", 0, ""},
        {6, "TON", 18, "TON"},
        {6, "9TON", 10, "9TON"},
        {11, "IF", 18, "IF"},
        {11, std::string(33, 'k'), 14, std::string(33, 'k')},
        {12, "IF", 18, "IF"},
        {10, "VAR", 18, "VAR"},
        {10, "IF", 0, "IF"},  // a keyword that is no reserved word
        // hexadecimal word
        {4, "0", 17, "0"},
        {4, "00", 0, "00"},
        {4, " FFFF ", 0, "FFFF"},
        {4, "12345", 16, "12345"},
        {4, "G1", 17, "G1"},
        {4, "", 0, ""},
        // constant (the caller's text is left as it is)
        {5, " 16#FF ", 0, " 16#FF "},
        {5, "T#5s", 0, "T#5s"},
        {5, "'txt'", 0, "'txt'"},
        {5, "abc", 15, "abc"},
        {5, "  ", 0, "  "},
        // whole number 1..255
        {7, "255", 0, "255"},
        {7, " 1 ", 0, "1"},
        {7, "256", 19, "256"},
        {7, "0", 19, "0"},
        {7, "1.0", 19, "1.0"},
        {7, "1,0", 19, "1,0"},
        {7, "12abc", 0, "12abc"},
        {7, "abc", 19, "abc"},
        {7, "99999999999999999999999", 19, "99999999999999999999999"},
        {7, "", 0, ""},
        // texts, cut to their limit
        {8, text300, 68, std::string(255, 'c')},
        {8, " short ", 0, "short"},
        {9, text300, 68, std::string(128, 'c')},
        {9, std::string(128, 'c'), 0, std::string(128, 'c')},
    };
    // EXPECT macros do not stop the loop, so one run reports all failing rows. The code and input
    // streamed into each check are the only way to tell which row failed.
    for (const auto& c : cases) {
        // The value is a copy because the call may rewrite it. The message starts with a marker
        // text, so the last check in the loop proves that these codes leave it alone even when
        // they refuse the input.
        std::string value = c.in, message = "untouched";
        EXPECT_EQ(ctr->ControlCell(value, c.type, c.code, message), c.rc) << "code " << c.code << " [" << c.in << "]";
        EXPECT_EQ(value, c.out) << "code " << c.code << " [" << c.in << "]";
        EXPECT_EQ(message, "untouched") << "code " << c.code << " [" << c.in << "]";
    }
    // A refused cell is an ordinary result and is told through the return code. A box appears for
    // an invalid code, as UnknownCodesAndFormatsShowABox checks.
    EXPECT_TRUE(boxes.Entries().empty());
}

TEST_F(DcrCellTest, KeywordRuleRunsOnlyAfterTheNameRule) {
    std::string value = "9TON", message;
    // Clears what was counted while the fixture attached the server, so the numbers below belong
    // to the two cell checks alone.
    server.calls.clear();
    EXPECT_EQ(ctr->ControlCell(value, "", 6, message), 10);
    // The name rule has already refused the leading digit, so the server is not asked. Using
    // count() here looks for the key without creating it, as operator[] would.
    EXPECT_EQ(server.calls.count("DsIsKeyWord"), 0u);
    value = "Motor";
    EXPECT_EQ(ctr->ControlCell(value, "", 6, message), 0);
    // One look-up in total: the valid name caused it and the refused one added none.
    EXPECT_EQ(server.calls["DsIsKeyWord"], 1);
}

TEST_F(DcrCellTest, TextLimitsCountCharactersAndCutBetweenThem) {
    // 254 letters and two two-byte characters: 256 characters.
    std::string value = std::string(254, 'x') + "\xC3\xA9\xC3\xA9", message;
    // The text is 258 bytes long but 256 characters, one over the limit of 255. Cutting at byte
    // 255 would keep only the first half of a two-byte character. Cutting by characters leaves 254
    // letters and one whole two-byte character, 256 bytes in all.
    EXPECT_EQ(ctr->ControlCell(value, "", 8, message), 68);
    EXPECT_EQ(value, std::string(254, 'x') + "\xC3\xA9");
    std::string one = "\xC3\xA9";
    // Format 6 takes a single character. Counting bytes would see two here and answer 24, as it
    // does for "ab".
    EXPECT_EQ(ctr->ControlFormat(6, one), 0);
}

// One row for the dimension codes 1 and 15. Their refusals all share the return value -1, so the
// message number and its arguments are what tell one reason from another.
struct DimensionCase {
    int code;
    std::string in;
    const char* type;
    int rc;
    std::string out;                // value afterwards (when accepted)
    int message;                    // module-6 message expected in the text, 0 none
    std::vector<std::string> args;  // its arguments
};

// A refused dimension text is handed back exactly as it came in, spaces included. An accepted one
// is rewritten without spaces, so " [ 1 .. 10 , 0..3 ] " becomes "[1..10,0..3]".
TEST_F(DcrCellTest, ArrayDimensionTexts) {
    // The order of the rules shows where a text breaks two of them. "[0..300" under code 15 gets
    // message 5 for the missing bracket, not 125 for the bound over 254. The type comparison of
    // code 15 is case-sensitive, so "bool" is refused with 106 although BOOL is accepted.
    const DimensionCase cases[] = {
        {1, "", "", 0, "", 0, {}},
        {1, "   ", "", 0, "", 0, {}},
        {1, " [ 1 .. 10 , 0..3 ] ", "", 0, "[1..10,0..3]", 0, {}},
        {1, "[0..1,0..2,0..3]", "", 0, "[0..1,0..2,0..3]", 0, {}},
        {1, "[-1..5]", "", -1, "", 87, {}},
        {1, "1..5", "", -1, "", 1, {}},
        {1, "[1..5", "", -1, "", 5, {}},
        {1, "[a..5]", "", -1, "", 2, {"a.."}},
        {1, "[1.5]", "", -1, "", 3, {"."}},
        {1, "[1a..2]", "", -1, "", 3, {"a"}},
        {1, "[5..1]", "", -1, "", 6, {}},
        {1, "[1..5,7..2]", "", -1, "", 6, {}},
        {1, "[1..5;]", "", -1, "", 4, {}},
        {1, "[", "", -1, "", 7, {}},
        {1, "[1", "", -1, "", 8, {}},
        {1, "[1..", "", -1, "", 7, {}},
        {1, "[1..]", "", -1, "", 3, {"..]"}},
        {1, "[[1..2]", "", -1, "", 1, {}},
        {1, "[1..2,", "", -1, "", 7, {}},
        {1, "[0..99999999999]", "", -1, "", 125, {"-1", "2147483647"}},
        // Text after the closing bracket is dropped; the check succeeds.
        {1, "[1..10]xyz", "", 0, "[1..10]", 9, {}},
        // generation-3 arrays: one dimension [0..1] to [0..254]
        {15, "[0..10]", "DINT", 0, "[0..10]", 0, {}},
        {15, "[0..10]", "", 0, "[0..10]", 0, {}},
        {15, "[0..254]", "TIME", 0, "[0..254]", 0, {}},
        {15, "[0..10]", "INT", -1, "", 106, {"INT"}},
        {15, "[0..10]", "bool", -1, "", 106, {"bool"}},
        {15, "[1..10]", "BOOL", -1, "", 122, {"0"}},
        {15, "[0..255]", "BOOL", -1, "", 125, {"1", "254"}},
        {15, "[0..0]", "BOOL", -1, "", 125, {"1", "254"}},
        {15, "[0..300", "BOOL", -1, "", 5, {}},
        {15, "[0..1,0..1]", "BOOL", -1, "", 9, {}},
    };
    for (const auto& c : cases) {
        // The old message text must not survive a call. Rows that expect no message would fail if
        // ControlCell filled the text only on refusal and never emptied it.
        std::string value = c.in, message = "stale";
        const int rc = ctr->ControlCell(value, c.type, c.code, message);
        EXPECT_EQ(rc, c.rc) << c.code << " [" << c.in << "]";
        EXPECT_EQ(value, c.rc == 0 ? c.out : c.in) << c.code << " [" << c.in << "]";
        // Expected builds the text from the message number and the row's arguments, so wrong or
        // swapped limits fail here as well as a wrong number.
        EXPECT_EQ(message, c.message ? Expected(c.message, c.args) : std::string()) << c.code << " [" << c.in << "]";
    }
}

TEST_F(DcrCellTest, MessagesOfTheBoundRangesCarryTheirLimits) {
    // The filled texts must hold the numbers, not the format.
    std::string value = "[0..255]", message;
    // ASSERT ends the test at once, since the searches below mean nothing unless the range was
    // refused and the message filled.
    ASSERT_EQ(ctr->ControlCell(value, "BOOL", 15, message), -1);
    EXPECT_NE(message.find("1"), std::string::npos);
    EXPECT_NE(message.find("254"), std::string::npos);
    // A percent sign left in the text would mean that a place in the format was never filled.
    EXPECT_EQ(message.find('%'), std::string::npos);
}

// Calls the splitter directly, without a checker object. Its pieces reappear as message arguments
// in the table above: "[a..5]" gives the token "a..", which is the argument of message 2, and
// "[1a..2]" gives "a", the argument of message 3.
TEST_F(DcrCellTest, SplitDimensionTextTokens) {
    // Digits are gathered into one number even across spaces, so "1 0" is read as 10. Letters and
    // dots that follow each other without a digit can share a token, as in "a..", but after a
    // number "a" and ".." come out apart.
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"[1..10]", {"[", "1", "..", "10", "]"}},
        {"[ 1 .. 1 0 ]", {"[", "1", "..", "10", "]"}},
        {"[[..., ]]", {"[[...,]]"}},
        {"[1..2],[", {"[", "1", "..", "2", "]", ",", "["}},
        {"1..5", {"", "1", "..", "5"}},
        {"[a..5]", {"[", "a..", "5", "]"}},
        {"[1a..2]", {"[", "1", "a", "..", "2", "]"}},
        {"ab", {"", "a", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tokens;
        DCR_CCellChecker::SplitDimensionText(c.text, tokens);
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
}

// Codes 0 and 16 lie just outside the valid range 1 to 15, and formats 0 and 9 just outside 1 to
// 8. A refused dimension also returns -1, so the box is what marks a wrong call rather than wrong
// input.
TEST_F(DcrCellTest, UnknownCodesAndFormatsShowABox) {
    std::string value = "x", message;
    EXPECT_EQ(ctr->ControlCell(value, "", 0, message), -1);
    EXPECT_EQ(ctr->ControlCell(value, "", 16, message), -1);
    EXPECT_EQ(ctr->ControlFormat(0, value), -1);
    EXPECT_EQ(ctr->ControlFormat(9, value), -1);
    // Comparing the whole list demands exactly these four boxes, in the order of the calls.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"DCR_CCtrInterface : ControlCell : Code not valid",
                                                 "DCR_CCtrInterface : ControlCell : Code not valid",
                                                 "DCR_CCtrInterface : ControlFormat : Format not valid",
                                                 "DCR_CCtrInterface : ControlFormat : Format not valid"}));
    EXPECT_EQ(value, "x");
}

// Shared by two tables. The kind is a format number for ControlFormat and a type reference for
// ControlValue, and the two numberings are unrelated: 7 is a text of up to 255 characters as a
// format but a 16-bit integer as a type.
struct ValueCase {
    int32_t kind;  // format number or type reference
    std::string in;
    int rc;
    std::string out;
};

TEST_F(DcrCellTest, Formats) {
    // Formats 1 to 4 accept the signed and the unsigned range of their width together: format 1
    // runs from -32768 to 65535, and format 2 takes the same low end as -8000. Format 8 rewrites
    // the number before judging it, so "1,5" becomes "1.5" and even the refused "abc" returns as
    // "ABC.0". Format 5 changes case but does not trim, which is why " true" fails.
    const ValueCase cases[] = {
        {1, "65535", 0, "65535"},
        {1, "65536", 20, "65536"},
        {1, " -32768 ", 0, "-32768"},
        {1, "-32769", 20, "-32769"},
        {1, "16#FF", 0, "16#FF"},
        {1, "abc", 20, "abc"},
        {1, "", 0, ""},
        {2, "FFFF", 0, "FFFF"},
        {2, "0x7f", 0, "0x7f"},
        {2, "10000", 27, "10000"},
        {2, "-8000", 0, "-8000"},
        {2, "-8001", 27, "-8001"},
        {3, "4294967295", 0, "4294967295"},
        {3, "4294967296", 21, "4294967296"},
        {3, "-2147483648", 0, "-2147483648"},
        {3, "-2147483649", 21, "-2147483649"},
        {3, "1.5", 21, "1.5"},
        {4, "DEADbeef", 0, "DEADbeef"},
        {4, "123456789", 22, "123456789"},
        {4, "XYZ", 22, "XYZ"},
        {5, "true", 0, "TRUE"},
        {5, "0", 0, "0"},
        {5, "", 23, ""},
        {5, " true", 23, " TRUE"},
        {5, "yes", 23, "YES"},
        {6, " a ", 0, "a"},
        {6, "ab", 24, "ab"},
        {7, std::string(255, 's'), 0, std::string(255, 's')},
        {7, std::string(256, 's'), 25, std::string(256, 's')},
        {8, "5", 0, "5.0"},
        {8, "1,5", 0, "1.5"},
        {8, ",5", 0, "0.5"},
        {8, "2e3", 0, "2.0E3"},
        {8, "E3", 0, "1.0E3"},
        {8, "abc", 26, "ABC.0"},
        {8, "", 0, ""},
    };
    for (const auto& c : cases) {
        std::string value = c.in;
        EXPECT_EQ(ctr->ControlFormat(c.kind, value), c.rc) << "format " << c.kind << " [" << c.in << "]";
        EXPECT_EQ(value, c.out) << "format " << c.kind << " [" << c.in << "]";
    }
}

TEST_F(DcrCellTest, TypedValues) {
    // Decimal texts must fit the type's own range, but based literals may use its full bit width.
    // Type 2 refuses 128 yet takes 16#FF, and refuses 16#100, which needs nine bits. References 0
    // and 19 lie outside the checked types 1 to 18, so their text passes untouched and untrimmed.
    // A missing time prefix is refused here with 30, whereas a variables line adds it first.
    const ValueCase cases[] = {
        {1, "true", 0, "TRUE"},
        {1, "", 23, ""},
        {2, "127", 0, "127"},
        {2, "128", 28, "128"},
        {2, "-128", 0, "-128"},
        {2, "-129", 28, "-129"},
        {2, "16#FF", 0, "16#FF"},
        {2, "16#100", 28, "16#100"},
        {2, "", 0, ""},
        {3, "2147483647", 0, "2147483647"},
        {3, "2147483648", 29, "2147483648"},
        {3, "-2147483648", 0, "-2147483648"},
        {3, "16#FFFFFFFF", 0, "16#FFFFFFFF"},
        {4, " 5 ", 0, "5.0"},
        {4, "x", 26, "X.0"},
        {5, "T#5s", 0, "T#5s"},
        {5, "5s", 30, "5s"},
        {6, std::string(255, 'z'), 0, std::string(255, 'z')},
        {6, std::string(256, 'z'), 25, std::string(256, 'z')},
        {7, " 32767 ", 0, "32767"},
        {7, "32768", 112, "32768"},
        {7, "-32768", 0, "-32768"},
        {7, "16#FFFF", 0, "16#FFFF"},
        {7, "1.5", 112, "1.5"},
        {8, "9223372036854775807", 0, "9223372036854775807"},
        {8, "9223372036854775808", 113, "9223372036854775808"},
        {8, "-9223372036854775808", 0, "-9223372036854775808"},
        {8, "-9223372036854775809", 113, "-9223372036854775809"},
        {8, "16#FFFFFFFFFFFFFFFF", 0, "16#FFFFFFFFFFFFFFFF"},
        {9, "-1", 114, "-1"},
        {9, "255", 0, "255"},
        {9, "256", 114, "256"},
        {15, "2#1111_1111", 0, "2#1111_1111"},
        {10, "65535", 0, "65535"},
        {16, "65536", 115, "65536"},
        {11, "4294967295", 0, "4294967295"},
        {17, "4294967296", 116, "4294967296"},
        {12, "18446744073709551615", 0, "18446744073709551615"},
        {18, "-1", 117, "-1"},
        {13, "D#2001-01-31", 0, "D#2001-01-31"},
        {13, "D#2001-13-01", 118, "D#2001-13-01"},
        {14, "1", 0, "1.0"},
        {14, "1e300", 0, "1.0E300"},
        {14, "x", 119, "X.0"},
        {0, " any ", 0, " any "},
        {19, " any ", 0, " any "},
    };
    for (const auto& c : cases) {
        std::string value = c.in;
        EXPECT_EQ(ctr->ControlValue(c.kind, value), c.rc) << "type " << c.kind << " [" << c.in << "]";
        EXPECT_EQ(value, c.out) << "type " << c.kind << " [" << c.in << "]";
    }
}

// Every number the checks answer has an English text, and the texts used as
// formats carry as many places as the checks give arguments.
TEST_F(DcrCellTest, EveryMessageHasItsEnglishText) {
    // A new message number has to be added here by hand, and to the map below as well if its text
    // takes arguments.
    const int32_t numbers[] = {1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,
                               18, 19, 20, 21, 22, 23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,
                               35, 36, 37, 38, 41, 43,  44,  58,  68,  75,  76,  87,  102, 106, 112, 113, 114,
                               115, 116, 117, 118, 119, 121, 122, 123, 124, 125};
    // Numbers missing from this map must have a text without any places. Message 125, for example,
    // takes the lower and the upper limit, as the dimension tests show.
    const std::map<int32_t, int> places = {{2, 1}, {3, 1}, {106, 1}, {122, 1}, {123, 2}, {124, 1}, {125, 2}};
    const std::regex place("%(s|d|ld|i|u)");
    for (int32_t n : numbers) {
        const std::string text = Expected(n);
        EXPECT_FALSE(text.empty()) << n;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. A text that begins this way fails although it is not empty.
        EXPECT_EQ(text.rfind("Could not", 0), std::string::npos) << n << ": " << text;
        // The iterators refer to the text and the regex without copying them, so both must be
        // named objects that outlive the count. Passing the result of Expected directly would
        // leave them dangling.
        const auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), place), std::sregex_iterator());
        const auto it = places.find(n);
        EXPECT_EQ(count, it == places.end() ? 0 : it->second) << n << ": " << text;
    }
}

}  // namespace

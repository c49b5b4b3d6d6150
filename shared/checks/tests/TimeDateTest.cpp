/*
 * Checks duration and date literals: the code for each text, the parsed value, and the text that
 * formatting gives back. Durations are unsigned 32-bit milliseconds; dates are seconds since
 * 1970-01-01 at midnight UTC. Formatting and parsing are run against each other, for dates over
 * every day of the 32-bit range and in several time zones. The date object is tested apart,
 * because it has its own error codes and a wider range.
 */
#include "shared/checks/LIT_Literals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(LitTime, ParseCodesAndValues) {
    // Code 2 is valid. The others are 3 for a character that cannot occur, 4 for the prefix, 5 for
    // a missing number, 6 for units out of order, 7 for a fraction before the last unit, 8 for a
    // value over 32 bits, 9 for a later part as large as the next unit up, 10 for a missing or
    // unknown unit and 11 for a repeated unit. A repeated "ms" gives 6, not 11.
    const struct {
        const char* text;
        uint16_t code;
        // Compared only when the code is 2; the zeros in the other rows are fillers. The first
        // unit may exceed its usual range, so 90m is 5400000, but 1h90m is refused. Rounding comes
        // before that range check: 59.9999999m is 3599999.994 ms, which rounds to 3600000, a whole
        // hour.
        uint32_t ms;
    } cases[] = {
        {"T#1h30m", 2, 5400000},
        {"T#1h_30m", 2, 5400000},
        {"t#1.5h", 2, 5400000},
        {"TIME#1s", 2, 1000},
        {"time#1s", 2, 1000},
        {"T#90m", 2, 5400000},
        {"T#1.5ms", 2, 2},
        {"T#0.4ms", 2, 0},
        {"T#1.5d", 2, 129600000},
        {"T#0.5m", 2, 30000},
        {"T#1.25s", 2, 1250},
        {"T#1.123456789s", 2, 1123},  // digits beyond the scale are ignored
        {"T#1.0005s", 2, 1001},       // half a millisecond rounds up
        {"T#1D2H3M4S5MS", 2, 93784005},
        {"T#1d_1h_1m_1s_1ms", 2, 90061001},
        {"T#49d_17h_2m_47s_295ms", 2, 4294967295u},
        {"T#4294967295ms", 2, 4294967295u},
        {"T#23h_59m_59s_999ms", 2, 86399999},
        {"T#0ms", 2, 0},
        {"T#1m5s", 2, 65000},
        {"T#1h 30m", 3, 0},
        {"T#1y", 3, 0},
        {"Time#1s", 4, 0},
        {"TIME1s", 4, 0},
        {"TIMEd#1s", 4, 0},  // the prefix is "TIME#" whole, not four letters and a "#" later
        {"1s", 4, 0},
        {"#1s", 4, 0},
        {"", 4, 0},
        {"T#", 5, 0},
        {"T#_1s", 5, 0},
        {"T#1h__30m", 5, 0},
        {"T#1h_", 5, 0},
        {"T#h", 5, 0},
        {"T#1.h", 5, 0},
        {"T#30m1h", 6, 0},
        {"T#1ms1s", 6, 0},
        {"T#1ms_", 6, 0},
        {"T#1s1d", 6, 0},
        {"T#1.5h30m", 7, 0},
        {"T#50d", 8, 0},
        {"T#49d_17h_2m_47s_296ms", 8, 0},
        {"T#4294967296ms", 8, 0},
        {"T#99999999999999999999d", 8, 0},
        {"T#1h90m", 9, 0},
        {"T#1s_1000ms", 9, 0},
        {"T#1d_24h", 9, 0},
        {"T#1m_60s", 9, 0},
        {"T#1h_59.9999999m", 9, 0},  // rounds up to a full hour
        {"T#1h_59.999m", 2, 7199940},
        {"T#5", 10, 0},
        {"T#5T", 10, 0},
        {"T#1mS", 10, 0},
        {"T#1Ms", 10, 0},
        {"T#1h1h", 11, 0},
        {"T#1ms_2ms", 6, 0},
        {"T#1s2s", 11, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value that no row expects, so that "T#0ms" passes only if the parser really
        // writes 0.
        uint32_t ms = 77;
        EXPECT_EQ(LIT_ParseTime(c.text, ms), c.code) << c.text;
        if (c.code == 2) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
        EXPECT_EQ(LIT_IsTime(c.text), c.code == 2 ? 1 : 0) << c.text;
    }
}

TEST(LitTime, FormatAndReadBack) {
    // Parts that are zero are left out, except that a zero duration still needs "0ms". The last
    // row is one millisecond short of 49 days, so each part stands at its highest value below the
    // days.
    const struct {
        uint32_t ms;
        const char* text;
    } cases[] = {
        {0, "T#0ms"},
        {1, "T#1ms"},
        {1000, "T#1s"},
        {3600000, "T#1h"},
        {86400000, "T#1d"},
        {90061001, "T#1d_1h_1m_1s_1ms"},
        {86400001, "T#1d_1ms"},
        {4294967295u, "T#49d_17h_2m_47s_295ms"},
        {4233599999u, "T#48d_23h_59m_59s_999ms"},
    };
    for (const auto& c : cases) {
        std::string out;
        LIT_FormatTime(c.ms, out);
        EXPECT_EQ(out, c.text);
        uint32_t back = 0;
        EXPECT_EQ(LIT_ParseTime(out, back), LIT_TIME_OK) << out;
        EXPECT_EQ(back, c.ms) << out;
    }
}

TEST(LitDate, ParseCodes) {
    // Code 12 is valid, 13 a character that cannot occur, 14 a wrong prefix, and 15 covers both a
    // malformed date and one outside the calendar or the range.
    const struct {
        const char* text;
        uint16_t code;
        // The last date is 2038-01-19, whose midnight is 2147472000. The next midnight,
        // 2147558400, is above the signed 32-bit maximum of 2147483647.
        int32_t seconds;
    } cases[] = {
        {"D#2000-02-29", 12, 951782400},
        {"date#2000-1-1", 12, 946684800},
        {"DATE#1970-01-01", 12, 0},
        {"d#2038-01-19", 12, 2147472000},
        {"D#2000-1-001", 12, 946684800},
        {"D#1999-02-29", 15, 0},
        {"D#2000-13-01", 15, 0},
        {"D#2000-04-31", 15, 0},
        {"D#2000-00-10", 15, 0},
        {"D#2000-01-00", 15, 0},
        {"D#1969-12-31", 15, 0},  // before the first date the value can hold
        {"D#2038-01-20", 15, 0},  // past the last date a 32-bit value can hold
        {"D#1899-12-31", 15, 0},
        {"D#2000-0101", 15, 0},
        {"D#2000--101", 15, 0},
        {"D#2000-01-", 15, 0},
        {"D#-2000-0101", 15, 0},
        {"D#2000-01-011", 15, 0},
        {"D#200-1-1", 15, 0},
        {"D#19990-1-1", 15, 0},
        {"D#2000-1-1-", 15, 0},
        {"D#2000/01/01", 13, 0},
        {"D#2000-01-01 ", 13, 0},
        {"DAT#2000-01-01", 14, 0},
        {"DATE2000-01-01", 14, 0},
        {"2000-01-01", 14, 0},
        {"", 14, 0},
    };
    for (const auto& c : cases) {
        // Differs from every expected value, so the 1970-01-01 row proves that 0 was stored.
        int32_t seconds = -7;
        EXPECT_EQ(LIT_ParseDate(c.text, seconds), c.code) << c.text;
        if (c.code == 12) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
        EXPECT_EQ(LIT_IsDate(c.text), c.code == 12 ? 1 : 0) << c.text;
    }
    std::string out;
    // A time before 1970 gives a fixed placeholder, not a date.
    LIT_FormatDate(-1, out);
    EXPECT_EQ(out, "D#??~~??");
    LIT_FormatDate(951782400 + 86399, out);  // any time of the day
    EXPECT_EQ(out, "D#2000-02-29");
}

// Runs `body` with TZ set to `zone`, then restores the previous setting.
template <typename F>
void WithTimeZone(const char* zone, F&& body) {
    const char* old = std::getenv("TZ");
    // The text is copied before setenv runs, because that call may invalidate the pointer from
    // getenv. The optional keeps an unset variable apart from one set to an empty string.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value; not every time function rereads it by itself.
    tzset();
    // A failed ASSERT inside a lambda passed here returns from that lambda only, so the zone is
    // still restored.
    body();
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Dates must read back as themselves whatever the local time zone is (zones
// east and west of UTC, written as POSIX rules so no zone database is needed).
TEST(LitDate, ReadsBackAsItselfInAnyTimeZone) {
    // POSIX writes offsets with the sign turned round: "JST-9" is nine hours ahead of UTC and
    // "PST8" eight behind. The second and third zones also have daylight saving time, in opposite
    // halves of the year.
    for (const char* zone : {"JST-9", "NZST-12NZDT,M9.5.0,M4.1.0/3", "PST8PDT,M3.2.0,M11.1.0"}) {
        WithTimeZone(zone, [&] {
            int32_t seconds = 0;
            ASSERT_EQ(LIT_ParseDate("D#2000-02-29", seconds), LIT_DATE_OK) << zone;
            EXPECT_EQ(seconds, 951782400) << zone;
            std::string out;
            LIT_FormatDate(seconds, out);
            EXPECT_EQ(out, "D#2000-02-29") << zone;
            ASSERT_EQ(LIT_ParseDate("D#1970-01-01", seconds), LIT_DATE_OK) << zone;
            EXPECT_EQ(seconds, 0) << zone;

            // Every day that a date value can hold.
            int failures = 0;
            // The 64-bit day lets the product pass INT32_MAX without overflow, which is what ends
            // the loop; the last day tested is 24855. Failures are counted so that a broken zone
            // gives one report and not thousands.
            for (int64_t day = 0; day * 86400 <= INT32_MAX; ++day) {
                LIT_FormatDate(day * 86400, out);
                int32_t back = -1;
                if (LIT_ParseDate(out, back) != LIT_DATE_OK || back != day * 86400) ++failures;
            }
            EXPECT_EQ(failures, 0) << zone;

            LIT_CDate date("2000-02-29");
            EXPECT_EQ(date.GetError(), LIT_CDate::OK);
            EXPECT_EQ(date.GetTime(), 951782400) << zone;
            // The seventh argument is 1 here and 0 in the test below; both give times counted in
            // UTC.
            EXPECT_EQ(LIT_CDate(2000, 2, 29, 0, 0, 0, 1).GetTime(), 951782400) << zone;
        });
    }
}

TEST(LitDate, DateObject) {
    // The object takes dates without a prefix. Error 1 is a wrong form, 2 the day, 3 the month
    // (also when it is not a number) and 4 a year outside 1970 to 2038. After an error the time is
    // -1.
    const struct {
        const char* text;
        int32_t error;
        // Needs 64 bits: 2038-12-31 is 2177366400, a date that LIT_ParseDate cannot return.
        int64_t time;
    } cases[] = {
        {"2000-01-31", 0, 949276800},
        {"1970-1-1", 0, 0},
        {"2038-12-31", 0, 2177366400},
        {"2000/01/31", 1, -1},
        {"2000-01", 1, -1},
        {"", 1, -1},
        {"2000-01-32", 2, -1},
        {"2000-01-0", 2, -1},
        {"2001-02-29", 2, -1},  // a day the month does not have
        {"2000-13-01", 3, -1},
        {"1969-12-31", 4, -1},
        {"2039-01-01", 4, -1},
        {"2000-x-01", 3, -1},
    };
    for (const auto& c : cases) {
        LIT_CDate date(c.text);
        EXPECT_EQ(date.GetError(), c.error) << c.text;
        EXPECT_EQ(date.GetTime(), c.time) << c.text;
    }
    LIT_CDate full(2000, 1, 31, 12, 30, 15, 0);
    EXPECT_EQ(full.GetError(), 0);
    EXPECT_EQ(full.GetTime(), 949276800 + 12 * 3600 + 30 * 60 + 15);
    // The constructor from numbers carries month 13 of 1999 into January 2000, whereas the text
    // "2000-13-01" above is an error.
    EXPECT_EQ(LIT_CDate(1999, 13, 31, 0, 0, 0, 0).GetTime(), 949276800);  // month 13 rolls over
}

}  // namespace

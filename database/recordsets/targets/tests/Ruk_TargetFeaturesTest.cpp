// The feature set of a target: flags, labels, text forms and the type filter.
#include <gtest/gtest.h>

#include <string>

#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"

namespace {

using F = Ruk_CTTargetFeatures;

// Flags as a bit mask (bit = rank).
int Mask(const F& f) {
    // Goes through IsFeature for each rank, so the tests can compare a whole set as one number
    // without relying on operator==.
    int m = 0;
    for (int r = 0; r < F::RankCount; ++r)
        if (f.IsFeature(r)) m |= 1 << r;
    return m;
}

// The inverse of Mask. A new set starts with everything on, so each rank is written, the zeros
// too: with m = 5, ranks 0 and 2 are set to 1 and the others to 0.
F FromMask(int m) {
    F f;
    for (int r = 0; r < F::RankCount; ++r) f.SetFeature(r, (m >> r) & 1);
    return f;
}

// Six bits, for ranks 0 to 5. A further feature needs a wider value here, as Mask runs up to
// RankCount.
constexpr int kAll = 0x3F;
constexpr int kLReal = 1 << F::RankLReal;
constexpr int kLInt = 1 << F::RankLInt;
constexpr int kUnsigned = 1 << F::RankUnsigned;
constexpr int kOptCode = 1 << F::RankOptCode;

TEST(TargetFeatures, NewSetHasEveryFeatureAndWritesSixYesLines) {
    F f;
    EXPECT_EQ(Mask(f), kAll);
    std::string text = "old";
    // The text is replaced, not extended: nothing of "old" remains, and no separator follows the
    // last entry.
    f.SaveInString(text, F::StyleOneLine);
    EXPECT_EQ(text,
              "FeatureLReal=Yes,FeatureLInt=Yes,FeatureUnsigned=Yes,FeaturePassword=Yes,Feature6_"
              "1499=Yes,"
              "FeatureOptCode=Yes");

    f.SetAllDisabled();
    EXPECT_EQ(Mask(f), 0);
    f.SetDefaults();
    EXPECT_EQ(Mask(f), kAll);
}

TEST(TargetFeatures, StylesAndOneLine) {
    F f = FromMask(kLReal | kOptCode);
    std::string text;
    f.SaveInString(text, F::StyleMultiLine);
    EXPECT_EQ(text,
              "FeatureLReal=Yes\r\nFeatureLInt=No\r\nFeatureUnsigned=No\r\nFeaturePassword="
              "No\r\nFeature6_1499=No\r\n"
              "FeatureOptCode=Yes");
    f.SaveInString(text, F::StyleThreeIndent);
    // The 40 characters are the first two lines with their indents and line ends, 21 and 19
    // characters long.
    EXPECT_EQ(text.substr(0, 40), "   FeatureLReal=Yes\r\n   FeatureLInt=No\r\n");
    f.SaveInString(text, 3);  // unknown style: unchanged
    EXPECT_EQ(text.substr(0, 3), "   ");

    f.SaveFeature(text, F::RankLInt);
    EXPECT_EQ(text, "FeatureLInt=No");
    // Rank 6 is one past the last, so the text of the call before is still there.
    f.SaveFeature(text, 6);
    EXPECT_EQ(text, "FeatureLInt=No");
}

// Every combination of flags survives a write and a read in every style.
TEST(TargetFeatures, EveryCombinationRoundTripsInEveryStyle) {
    for (int style : {F::StyleOneLine, F::StyleMultiLine, F::StyleThreeIndent}) {
        for (int m = 0; m <= kAll; ++m) {
            std::string text;
            FromMask(m).SaveInString(text, style);
            F back;
            // The flags are cleared before the text is read, and the result tells whether an entry
            // then changed one. So mask 0 gives 0, as its lines all say No, and the full mask
            // gives 1 although the set began with everything on.
            EXPECT_EQ(back.RestoreFromString(text, style), m != 0 ? 1 : 0) << style << " " << m;
            EXPECT_EQ(Mask(back), m) << "style " << style << ": " << text;
            EXPECT_TRUE(back == FromMask(m));
        }
    }
}

TEST(TargetFeatures, RestoreFromStringCases) {
    // A usable text replaces the set instead of amending it: "FeatureLInt=No" read over a full set
    // leaves nothing on. Entries that are empty, unknown, without a value or with a second equals
    // sign are skipped and the rest still count. Where a feature is switched on and off again the
    // mask ends at 0, yet the result is 1 because flags did change on the way.
    struct Case {
        const char* text;
        int style;
        int before;
        int mask;
        int result;
    } cases[] = {
        {"FeatureLInt=No", 0, kAll, 0, 0},
        {"featurelreal=YES", 0, 0, kLReal, 1},
        {"FeatureLReal=Yes,,NotAFeature=Yes,FeatureOptCode", 0, kAll, kLReal, 1},
        {"FeatureLReal= Yes", 0, kAll, 0, 0},              // blanks count
        {"FeatureLReal=Yes,FeatureLReal=No", 0, 0, 0, 1},  // the last value wins
        {"FeatureOptCode=Yes,FeatureLInt=yes", 0, 0, kOptCode | kLInt, 1},
        {"FeatureLReal=Yes=No", 0, kAll, 0, 0},
        {"FeatureOptCode=Yes\r\nFeatureUnsigned=Yes", 1, 0, kOptCode | kUnsigned, 1},
        {"FeatureOptCode=Yes\r\nFeatureUnsigned=Yes", 0, 0, 0, 0},  // one chunk, value "Yes\r\n..."
        {"FeatureLReal=Yes   FeatureLInt=Yes", 2, 0, kLReal | kLInt, 1},
        {"", 0, kLInt, kLInt, 0},                  // empty: unchanged
        {"FeatureLReal=Yes", 5, kLInt, kLInt, 0},  // unknown style: unchanged
    };
    for (const auto& c : cases) {
        F f = FromMask(c.before);
        EXPECT_EQ(f.RestoreFromString(c.text, c.style), c.result) << c.text;
        EXPECT_EQ(Mask(f), c.mask) << c.text;
    }
}

TEST(TargetFeatures, RestoreFeatureReadsOneLine) {
    F f;
    f.SetAllDisabled();
    // Unlike RestoreFromString, this reads a single entry and leaves the other flags alone. It
    // gives 1 only if the flag really changes, so the same entry gives 0 the second time.
    EXPECT_EQ(f.RestoreFeature("Feature6_1499=yes"), 1);
    EXPECT_EQ(f.IsFeature6_1499(), 1);
    EXPECT_EQ(f.RestoreFeature("Feature6_1499=Yes"), 0);  // no change
    EXPECT_EQ(f.RestoreFeature("FeaturePassword"), 0);
    EXPECT_EQ(f.RestoreFeature("Unknown=Yes"), 0);
    EXPECT_EQ(Mask(f), 1 << F::Rank6_1499);
}

TEST(TargetFeatures, FlagsLabelsAndComparison) {
    F f;
    EXPECT_EQ(f.SetFeatureLInt(1), 0);  // already set
    EXPECT_EQ(f.SetFeatureLInt(0), 1);
    EXPECT_EQ(f.IsFeatureLInt(), 0);
    // Ranks outside 0 to 5 are ignored by the setter and read as off, without an error.
    EXPECT_EQ(f.SetFeature(6, 0), 0);
    EXPECT_EQ(f.IsFeature(-1), 0);

    F g;
    EXPECT_TRUE(f != g);
    g = f;
    EXPECT_TRUE(f == g);
    F h(g);
    EXPECT_EQ(Mask(h), kAll & ~kLInt);

    EXPECT_STREQ(F::GetLabel(F::RankPassword), "FeaturePassword");
    EXPECT_EQ(F::GetLabel(-1), nullptr);
    EXPECT_EQ(F::GetLabel(6), nullptr);
    int rank = -1;
    // The lookup ignores case but needs the whole label: the trailing blank below is enough to
    // miss.
    EXPECT_EQ(F::GetRank("featureUNSIGNED", rank), 1);
    EXPECT_EQ(rank, F::RankUnsigned);
    EXPECT_EQ(F::GetRank(static_cast<const char*>(nullptr), rank), 0);
    EXPECT_EQ(F::GetRank("FeatureUnsigned ", rank), 0);
    EXPECT_EQ(F::IsFeatureLabel("Feature6_1499"), 1);
    EXPECT_EQ(F::IsFeatureLabel(""), 0);
}

TEST(TargetFeatures, IsTypeEnabledFollowsTheFeatures) {
    const char* kTypes[] = {"BOOL", "SINT",   "INT",   "DINT", "LINT",  "USINT",
                            "UINT", "UDINT",  "ULINT", "REAL", "LREAL", "TIME",
                            "DATE", "STRING", "BYTE",  "WORD", "DWORD", "LWORD"};
    // States the rule a second time, apart from the class. The 64-bit types are checked first, so
    // the unsigned feature alone doesn't open LREAL or LWORD. ULINT depends only on the LInt
    // feature: with mask kLInt it is enabled while UINT is not. The parameter is a std::string so
    // that == compares the text and not the pointers.
    auto expected = [](int mask, const std::string& t) {
        if (!(mask & kLReal) && t == "LREAL") return 0;
        if (!(mask & kLInt) && (t == "LINT" || t == "ULINT" || t == "LWORD")) return 0;
        if (mask & kUnsigned) return 1;
        for (const char* u : {"USINT", "BYTE", "INT", "UINT", "WORD", "UDINT", "DWORD", "DATE"})
            if (t == u) return 0;
        return 1;
    };
    for (int mask : {kAll, 0, kLReal, kLInt, kUnsigned, kLInt | kUnsigned, kLReal | kUnsigned}) {
        F f = FromMask(mask);
        for (const char* t : kTypes)
            EXPECT_EQ(f.IsTypeEnabled(t), expected(mask, t)) << t << " mask " << mask;
    }
    // Names compare without regard to case; unknown names are offered.
    F f = FromMask(kLInt);
    EXPECT_EQ(f.IsTypeEnabled("int"), 0);
    EXPECT_EQ(f.IsTypeEnabled("date"), 0);
    EXPECT_EQ(f.IsTypeEnabled("Sint"), 1);
    EXPECT_EQ(f.IsTypeEnabled("ulint"), 1);
    EXPECT_EQ(f.IsTypeEnabled("MyStruct"), 1);
    // The unsigned feature is on here, so only the missing LReal and LInt features can give these
    // zeros.
    EXPECT_EQ(FromMask(kUnsigned).IsTypeEnabled("lreal"), 0);
    EXPECT_EQ(FromMask(kUnsigned).IsTypeEnabled("Lword"), 0);
}

}  // namespace

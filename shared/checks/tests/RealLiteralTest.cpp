#include "shared/checks/LIT_Literals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

struct RealCase {
    std::string text;
    int ok;
    double value;
};

void ExpectNear(double actual, double expected, const std::string& text) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-6 + 1e-300) << text;
}

TEST(LitReal, LRealLiterals) {
    const std::string big308 = "1" + std::string(307, '0');
    const RealCase cases[] = {
        {"1.5", 1, 1.5},
        {"-0.5", 1, -0.5},
        {"+2.25", 1, 2.25},
        {"1.0E-3", 1, 1e-3},
        {"1.0e+3", 1, 1e3},
        {"2.5E2", 1, 250},
        {"1_0.0_1", 1, 10.01},
        {"0.000", 1, 0},
        {"1.0E308", 1, 1e308},
        {"1.0E-308", 1, 1e-308},
        {"1.7976931348623157E308", 1, 1.7976931348623157e308},
        {big308 + ".0", 1, 1e307},
        {"2" + std::string(307, '0') + ".0", 0, 0},  // 308 digits starting with 2
        {big308 + "0.0", 0, 0},                      // 309 digits
        {"1.0E309", 0, 0},
        {"9.9E308", 0, 0},
        {"-9.9E308", 0, 0},
        {"1", 0, 0},
        {".5", 0, 0},
        {"5.", 0, 0},
        {"1.E5", 0, 0},
        {"1.5e", 0, 0},
        {"1.5e+", 0, 0},
        {"1..5", 0, 0},
        {"1.5.2", 0, 0},
        {"--1.0", 0, 0},
        {"-.5", 0, 0},
        {"1.5x", 0, 0},
        {"1.5E1.0", 0, 0},
        {"1.0E16#10", 0, 0},
        {"1.0E+-3", 0, 0},
        {"1__0.0", 0, 0},
        {"1_.0", 0, 0},
        {" 1.0", 0, 0},
        {"16#1.0", 0, 0},
    };
    for (const auto& c : cases) {
        double v = -42;
        EXPECT_EQ(LIT_ParseLReal(c.text, v), c.ok) << c.text;
        EXPECT_EQ(LIT_IsLReal(c.text), c.ok) << c.text;
        if (c.ok) ExpectNear(v, c.value, c.text);
    }
}

TEST(LitReal, RealLiterals) {
    const RealCase cases[] = {
        {"3.5", 1, 3.5},
        {"-1.25e1", 1, -12.5},
        {"1.0E37", 1, 1e37},
        {"1.0E-37", 1, 1e-37},
        {"1" + std::string(37, '0') + ".0", 1, 1e37},
        {"2" + std::string(37, '0') + ".0", 0, 0},
        {"1" + std::string(38, '0') + ".0", 0, 0},
        {"1.0E38", 0, 0},
        {"1.0E-38", 0, 0},
        {"3.0E37", 1, 3e37},
        {"99.0E37", 0, 0},  // beyond the largest float: no REAL value
        {"1.0", 1, 1},
        {"1", 0, 0},
    };
    for (const auto& c : cases) {
        float v = -42;
        EXPECT_EQ(LIT_ParseReal(c.text, v), c.ok) << c.text;
        EXPECT_EQ(LIT_IsReal(c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-5 + 1e-44) << c.text;
        }
    }
}

// Every literal reads as the nearest value of its type: a digit-by-digit
// reading would be off by a unit in the last place for several of these.
TEST(LitReal, LiteralsAreCorrectlyRounded) {
    const std::pair<std::string, float> reals[] = {
        {"0.001", 0.001f}, {"1.0E-3", 0.001f}, {"2.61", 2.61f},           {"123.456", 123.456f},
        {"0.1", 0.1f},     {"-0.7", -0.7f},    {"3.4028234E37", 3.4028234e37f}, {"1_000.000_1", 1000.0001f},
    };
    for (const auto& [text, expected] : reals) {
        float v = 0;
        EXPECT_EQ(LIT_ParseReal(text, v), 1) << text;
        EXPECT_EQ(v, expected) << text;
    }
    const std::pair<std::string, double> lreals[] = {
        {"0.07", 0.07}, {"0.001", 0.001}, {"2.61", 2.61}, {"1.0E-300", 1e-300}, {"+9.87654321012345E+12", 9.87654321012345e12},
    };
    for (const auto& [text, expected] : lreals) {
        double v = 0;
        EXPECT_EQ(LIT_ParseLReal(text, v), 1) << text;
        EXPECT_EQ(v, expected) << text;
    }
    // Below half the smallest value of the type the nearest value is zero;
    // above it a denormal.
    float tiny = 1;
    EXPECT_EQ(LIT_ParseReal("-0.000000001E-37", tiny), 1);  // 1e-46
    EXPECT_EQ(tiny, 0.0f);
    EXPECT_TRUE(std::signbit(tiny));
    EXPECT_EQ(LIT_ParseReal("0.0001E-37", tiny), 1);
    EXPECT_EQ(tiny, 1e-41f);
    double tinier = 1;
    EXPECT_EQ(LIT_ParseLReal("0.0000000000000001E-308", tinier), 1);  // 1e-324
    EXPECT_EQ(tinier, 0.0);
    EXPECT_EQ(LIT_ParseLReal("-0.000001E-308", tinier), 1);
    EXPECT_EQ(tinier, -1e-314);
    float product = 0, factor = 0;
    ASSERT_EQ(LIT_ParseReal("0.001", product), 1);
    ASSERT_EQ(LIT_ParseReal("1000.0", factor), 1);
    EXPECT_EQ(product * factor, 1.0f);
}

TEST(LitReal, PowersOfTen) {
    EXPECT_EQ(LIT_Pow10(0), 1.0);
    EXPECT_EQ(LIT_Pow10(3), 1000.0);
    EXPECT_NEAR(LIT_Pow10(-2), 0.01, 1e-17);
    EXPECT_NEAR(LIT_Pow10(308), 1e308, 1e294);
    EXPECT_EQ(LIT_Pow10f(2), 100.0f);
    EXPECT_NEAR(LIT_Pow10f(-3), 0.001f, 1e-9f);
}

}  // namespace

/*
 * Runs Zoph_CheckPassword over a table of stored and typed passwords and compares each answer with
 * the expected one. The record cases share one record made from "secret", whole or with its last
 * character cut off; the others store clear text or nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/PasswordHash.h"
#include "controls/Zoph/Zoph.h"

namespace {

// A typed password against the stored form the project database keeps.
struct CheckCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string stored;
    std::string typed;
    bool matches;
};

class ZophCheckPassword : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ZophCheckPassword, MatchesOnlyThePasswordOfAWellFormedRecord) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(Zoph_CheckPassword(c.stored, c.typed), c.matches);
}

// Shared, so the whole and the damaged case differ in just one character.
const std::string kRecord = plat::crypto::MakePasswordRecord("secret");

INSTANTIATE_TEST_SUITE_P(
    Table, ZophCheckPassword,
    ::testing::Values(CheckCase{"same_password", kRecord, "secret", true},
                      CheckCase{"other_case", kRecord, "Secret", false},
                      CheckCase{"longer_text", kRecord, "secret ", false},
                      CheckCase{"nothing_typed", kRecord, "", false},
                      // A clear-text value in place of a record matches
                      // nothing, not even itself.
                      CheckCase{"clear_text_stored", "secret", "secret", false},
                      CheckCase{"nothing_stored", "", "", false},
                      CheckCase{"damaged_record", kRecord.substr(0, kRecord.size() - 1), "secret",
                                false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace

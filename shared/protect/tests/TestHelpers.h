#pragma once
// Shared set-up of the protected-stream tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "shared/protect/QzCCryptFile.h"
#include "platform/testsupport/TestEnv.h"

namespace qzc_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/" + name;
}

inline std::string Slurp(const std::string& path) { return plat::testsupport::TestEnv::ReadFile(path); }

// A key source with a configurable default key and owner keys.
class FakeKeySource : public QzC_IKeySource {
public:
    std::string defaultKey;
    std::map<std::string, std::string> ownerKeys;
    std::string protectionValue;
    bool refuseAll = false;

    bool DefaultKey(std::string& key) override {
        key = defaultKey;
        return !key.empty();
    }
    bool OwnerKey(const std::string& owner, std::string& key) override {
        auto it = ownerKeys.find(owner);
        if (it == ownerKeys.end()) return false;
        key = it->second;
        return true;
    }
    std::string CheckPassword(const std::string&, const std::string& password) override {
        return refuseAll ? "" : password;
    }
    std::string ProtectionValue(const std::string&, const std::string&) override {
        return protectionValue;
    }
};

// Temporary roots, a private TMPDIR, and the process-wide protection state
// reset before and after each test.
class ProtectTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(env.Path("tmp"));
        env.Set("TMPDIR", env.Path("tmp"));
        Reset();
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        QzC_ResetDefaultParameters();
        QzC_ResetCurrentKey();
        QzC_SetKeySource(nullptr);
    }
    bool TempFolderEmpty() const {
        return std::filesystem::is_empty(env.Path("tmp"));
    }

    plat::testsupport::TestEnv env;
};

}  // namespace qzc_test

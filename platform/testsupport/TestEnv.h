#pragma once
// Test environment: a private temporary root with every folder variable of
// the platform layer pointed into it, restored when the object goes.
#include <map>
#include <optional>
#include <string>

namespace plat::testsupport {

class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    const std::string& Root() const { return root_; }
    // A path below the root ("a/b" gives Root()/a/b).
    std::string Path(const std::string& relative) const;
    // Sets (or, with nullopt, unsets) a variable for the life of this object.
    void Set(const std::string& name, const std::optional<std::string>& value);
    // Writes a file below the root (folders created); returns its path.
    std::string WriteFile(const std::string& relative, const std::string& content) const;
    static std::string ReadFile(const std::string& path);
    // The name of a shared object the test process makes itself:
    // "velmora-test-<run mark><pid>-<what>", of this process and run alone.
    static std::string ObjectName(const std::string& what);

private:
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace plat::testsupport

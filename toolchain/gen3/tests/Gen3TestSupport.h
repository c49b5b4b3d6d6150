#pragma once
// What the tests of the generation-3 writers share: an output window that
// keeps its lines, a temporary folder, file reading and CR LF texts.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared/messages/ERR_Error.h"
#include "toolchain/controller/Tov_BuildObserver.h"

namespace gen3_test {

namespace fs = std::filesystem;

class Lines : public Tov_IBuildObserver {
public:
    void OnOutputLine(const Tov_OutputLine& line) override { lines.push_back(line); }
    void OnBuildEnd(uint32_t, uint32_t) override {}
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Tov_OutputLine& line : lines) out.push_back(line.text);
        return out;
    }
    std::vector<Tov_OutputLine> lines;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Joins lines with CR LF, the way every generation-3 file ends its lines.
inline std::string CrLf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) out += std::string(line) + "\r\n";
    return out;
}

// A fresh folder of the test, removed afterwards, and a reporter that reads
// the generation-3 message file.
class Gen3Test : public ::testing::Test {
protected:
    Gen3Test() {
        root = fs::temp_directory_path() /
               ("vmo3-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "OUT");
        error.SetErrorFilePath(TOV_VMO3_MESSAGE_FILE);
    }
    ~Gen3Test() override { fs::remove_all(root); }
    std::string Out() const { return (root / "OUT").string(); }
    std::string Output(const std::string& name) const { return ReadFile(root / "OUT" / name); }
    // The line a generation-3 report gives.
    static std::string Report(const std::string& text) { return "3::0001-0018::" + text + "\n"; }

    fs::path root;
    ERR_CError error;
    Lines window;
};

}  // namespace gen3_test

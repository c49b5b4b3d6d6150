#include "platform/testsupport/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/folders/Folders.h"
#include "platform/folders/SharedObjects.h"
#include "platform/registry/Registry.h"
#include "platform/trace/QzCTrace.h"

namespace fs = std::filesystem;

namespace plat::testsupport {

TestEnv::TestEnv() {
    root_ = plat::folders::MakeTempFolder("velmora-test-");
    Set("VELMORA_PROGRAM_FILES", Path("ProgramFiles"));
    Set("VELMORA_COMMON_DOCUMENTS", Path("Documents"));
    Set("VELMORA_COMMON_APPDATA", Path("AppData"));
    Set("VELMORA_REGISTRY_ROOT", Path("Registry"));
    Set("VELMORA_USER_NAME", std::string("tester"));
    Set("VELMORA_COMPUTER_NAME", std::string("testhost"));
    Set("VELMORA_TRACE_FILE", std::nullopt);
    Set("XDG_CONFIG_HOME", Path("config"));
    Set("XDG_DATA_HOME", Path("data"));
    Set("XDG_RUNTIME_DIR", Path("run"));
    // The services module starts no editor program unless a test puts one
    // in this folder or names another: the build's binaries hold the real
    // ones, which would outlive the test.
    Set("VELMORA_QESH_EDITOR_DIR", Path("editors"));
    // What the workbench starts (data server, simulator) ends with the test
    // process, even when a crash skips the test's own clean-up.
    Set("VELMORA_CHILDREN_END_WITH_STARTER", std::string("1"));
    fs::create_directories(Path("run"));
    fs::permissions(Path("run"), fs::perms::owner_all, fs::perm_options::replace);
    plat::trace::SetTraceFile("");
}

TestEnv::~TestEnv() {
    for (auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    plat::trace::SetTraceFile("");
    // Programs started on this environment name their shared-memory objects
    // after its runtime folder; none of them outlives the test.
    plat::folders::RemoveSharedObjects(plat::folders::SharedObjectPrefix(Path("run") + "/velmora"));
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string TestEnv::ObjectName(const std::string& what) {
    return "velmora-test-" + plat::folders::ObjectRunMark() + std::to_string(::getpid()) + "-" + what;
}

std::string TestEnv::Path(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
}

void TestEnv::Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

std::string TestEnv::WriteFile(const std::string& relative, const std::string& content) const {
    std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TestEnv::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace plat::testsupport

#pragma once
// The hooks module of the tests that writes the name of each hook it
// receives to a log (tests/hooks/VersionHooks.cpp), loaded by the user hooks
// library for the life of the object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "workbench/tests/ZamTestSupport.h"

namespace zamtest {

class HooksLog {
public:
    HooksLog(Installation& install, const std::string& name) : m_install(install), m_path(install.Env().Path(name)) {
        char exe[4096] = {};
        EXPECT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
        m_install.Env().Set("ZAM_VERSION_HOOKS_LOG", m_path);
        m_install.Env().Set("VELMORA_VOK_HOOKS", plat::paths::DirName(exe) + "/libZamVersionHooks.so");
        VokReloadHooksModule();
    }
    ~HooksLog() {
        m_install.Env().Set("VELMORA_VOK_HOOKS", std::nullopt);
        VokReloadHooksModule();
    }
    HooksLog(const HooksLog&) = delete;
    HooksLog& operator=(const HooksLog&) = delete;

    // The hooks received so far, one name a line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        std::ifstream in(m_path);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    const std::string& Path() const { return m_path; }

private:
    Installation& m_install;
    std::string m_path;
};

}  // namespace zamtest

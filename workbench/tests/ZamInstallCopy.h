#pragma once
// A private copy of an installation the build generated: its "Program
// Files", documents, application data and registry folders copied into the
// folders a TestEnv points the programs at, with the paths written into the
// copy's ini and registry files following it. The workbench's tests and its
// open benchmark work on such a copy, so that the build's installation stays
// as it was built.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/testsupport/TestEnv.h"

namespace zaminstall {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Copies the installation below `source` into `env` and sets
// VELMORA_TAMBERL_INI to the copy's "Tamberl.ini".
inline void CopyInstallation(const std::string& source, plat::testsupport::TestEnv& env) {
    namespace fs = std::filesystem;
    const std::pair<const char*, const char*> parts[] = {{"Program Files", "ProgramFiles"},
                                                         {"Documents", "Documents"},
                                                         {"AppData", "AppData"},
                                                         {"Registry", "Registry"}};
    for (const auto& [from, to] : parts) {
        std::error_code ec;
        // Links (the programs laid into the installation) stay links.
        fs::copy(source + "/" + from, env.Path(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 ec);
    }
    for (const auto& entry : fs::recursive_directory_iterator(env.Root())) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".ini" && ext != ".reg" && ext != ".INI") continue;
        std::string text = ReadText(entry.path().string());
        bool changed = false;
        for (const auto& [from, to] : parts) {
            const std::string oldPrefix = source + "/" + from;
            const std::string newPrefix = env.Path(to);
            for (size_t at = text.find(oldPrefix); at != std::string::npos;
                 at = text.find(oldPrefix, at + newPrefix.size())) {
                text.replace(at, oldPrefix.size(), newPrefix);
                changed = true;
            }
        }
        if (changed) WriteText(entry.path().string(), text);
    }
    env.Set("VELMORA_TAMBERL_INI",
            env.Path("AppData/Brimstead Velmora/Velmora 5.2/Bin/Tamberl.ini"));
}

}  // namespace zaminstall

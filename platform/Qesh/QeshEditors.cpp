#include "platform/Qesh/QeshEditors.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/Qesh/QeshClient.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace qesh {
namespace {

const EditorInfo kEditors[] = {
    {1, "SFC", "Lyrsfc", "Lyrsf1"}, {2, "ST", "Vek", "Vek"},  {3, "IL", "Vek", "Vek"},
    {4, "LD", "Vek", "Vek"},        {5, "FBD", "Vek", "Vek"}, {7, "FC", "Orkfc", "Orkfc"},
};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::optional<std::string> FindFileIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return std::nullopt;
    auto found = plat::paths::FindNoCase(plat::paths::Join(folder, name));
    if (found && plat::paths::IsFile(*found)) return found;
    return std::nullopt;
}

}  // namespace

const EditorInfo* EditorOfLanguage(int32_t language) {
    for (const EditorInfo& e : kEditors)
        if (e.language == language) return &e;
    return nullptr;
}

const EditorInfo* EditorByName(const std::string& name) {
    using plat::text::EqualsNoCase;
    for (const EditorInfo& e : kEditors)
        if (EqualsNoCase(name, e.word) || EqualsNoCase(name, e.program) ||
            EqualsNoCase(name, e.registration))
            return &e;
    return nullptr;
}

std::vector<std::string> EditorRegistrations() { return {"Lyrsf1", "Vek", "Orkfc"}; }

bool IsEditorRegistration(const std::string& name) {
    for (const std::string& r : EditorRegistrations())
        if (plat::text::EqualsNoCase(r, name)) return true;
    return false;
}

std::optional<std::string> FindProgram(const std::string& program) {
    std::string folder = Env("VELMORA_QESH_EDITOR_DIR");
    if (folder.empty()) folder = plat::paths::ModuleDir();
    auto found = FindFileIn(folder, program);
    if (found && ::access(found->c_str(), X_OK) == 0) return found;
    return std::nullopt;
}

std::optional<SplitPath> SplitPouPath(const std::string& path) {
    std::string p = path;
    // The last part may carry "::" and an item.
    size_t lastSep = p.find_last_of("/\\");
    size_t item = p.find("::", lastSep == std::string::npos ? 0 : lastSep + 1);
    if (item != std::string::npos) p.resize(item);
    std::vector<size_t> seps;
    for (size_t i = p.size(); i-- > 0 && seps.size() < 3;)
        if (plat::paths::IsSeparator(p[i])) seps.push_back(i);
    if (seps.size() < 3) return std::nullopt;
    SplitPath s;
    s.folder = p.substr(0, seps[2]);
    s.configuration = p.substr(seps[2] + 1, seps[1] - seps[2] - 1);
    s.resource = p.substr(seps[1] + 1, seps[0] - seps[1] - 1);
    s.pou = p.substr(seps[0] + 1);
    if (s.pou.size() > 4 && plat::text::EqualsNoCase(s.pou.substr(s.pou.size() - 4), ".stf"))
        s.pou.resize(s.pou.size() - 4);
    return s;
}

std::optional<std::string> FindTamberlIni() {
    std::string explicitFile = Env("VELMORA_TAMBERL_INI");
    if (!explicitFile.empty()) return explicitFile;
    for (const std::string& folder : {plat::paths::ModuleDir(), LibraryFolder()})
        if (auto f = FindFileIn(folder, "Tamberl.ini")) return f;
    return std::nullopt;
}

}  // namespace qesh

#pragma once
// The editor programs, the languages they edit, and the helpers around POU
// source paths that the services library answers without the service.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qesh {

struct EditorInfo {
    int32_t language;          // POU language code
    const char* word;          // language word, the "editor name" of the callers
    const char* program;       // the editor program
    const char* registration;  // the name the program registers under
};

// The editor of a language, nullptr for a language without editor.
const EditorInfo* EditorOfLanguage(int32_t language);
// The editor named by a language word, a program name or a registration
// name (without regard to case); nullptr when none matches.
const EditorInfo* EditorByName(const std::string& name);
// The registration names of the editor programs, each once.
std::vector<std::string> EditorRegistrations();
bool IsEditorRegistration(const std::string& name);

// The full path of an editor program: looked up without regard to case in
// VELMORA_QESH_EDITOR_DIR, else in the program's folder; it must be
// executable.
std::optional<std::string> FindProgram(const std::string& program);

struct SplitPath {
    std::string folder;
    std::string configuration;
    std::string resource;
    std::string pou;
};
// "<folder>\<configuration>\<resource>\<POU>[.stf][::item]" with either
// separator; nullopt when the path has fewer than four parts.
std::optional<SplitPath> SplitPouPath(const std::string& path);

// The workbench ini file "Tamberl.ini", nullopt when none is found.
std::optional<std::string> FindTamberlIni();

}  // namespace qesh

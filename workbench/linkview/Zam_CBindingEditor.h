#pragma once
// The binding-list editor module "Zor.DLL" as the link views use it: loaded
// by name for the life of a link view, its editors started modally on the
// project's database, and the check of the bindings of one resource link
// (their kind, and whether both ends of every binding agree in type and
// dimensions).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbench/shell/Zam_CSettings.h"

class Ruk_CDataServer;
namespace plat::modules {
class Module;
}

// ---- binding check

namespace zam_binding {

// A bound variable as the check needs it.
struct Variable {
    int32_t symbol = 0;
    int32_t type = 0;
    int32_t library = 0;
    int32_t stringSize = 0;
    bool hasDimension = false;
};
// One dimension of an array variable: [start..end], `order` from 1.
struct Dimension {
    int32_t symbol = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t order = 0;
};
// A data type of the project or of one of its libraries.
struct Type {
    int32_t type = 0;
    int32_t library = 0;
    std::string name;
};

// What the check works on: the project's bound variables, the dimensions of
// all symbols and every data type.
struct Catalogue {
    std::vector<Variable> variables;
    std::vector<Dimension> dimensions;
    std::vector<Type> types;
};

// Both variables are bound, their type names are the same (without regard
// to case), their string sizes are the same and their dimensions have the
// same sizes.
bool BindingMatches(const Catalogue& catalogue, int32_t symbol1, int32_t symbol2);

// Link kinds by binding: 0 regular, 1 IEC 61499, 2 mixed.
enum LinkKind : int { kRegular = 0, kIec61499 = 1, kMixed = 2 };
int KindOf(int iec61499Bindings, int regularBindings);

struct LinkState {
    int kind = kRegular;
    bool mismatch = false;
};

// Reads the catalogue from the project database (empty lists when it
// cannot be read).
Catalogue ReadCatalogue(Ruk_CDataServer& server);
// The kind and mismatch mark of the link from the resource with database
// identifier `start` to the one with `destination`: the last stored link
// row between them gives the bindings.
LinkState ReadLinkState(Ruk_CDataServer& server, const Catalogue& catalogue, int32_t start,
                        int32_t destination);

}  // namespace zam_binding

// ---- the editor module

class Zam_CBindingEditor {
public:
    // The module's entry points.
    using DebugChangeFn = int (*)(int debugState);
    using StartFn = int (*)(void* parent, const char* database, const char* folder1,
                            const char* folder2, void* dataServer, int readOnly);
    using StartExternalFn = int (*)(void* parent, const char* database, int32_t resource,
                                    const char* folder, void* dataServer, int readOnly);
    using StopFn = void (*)();

    static constexpr const char* kModuleName = "Zor.DLL";
    static constexpr const char* kIniName = "Zor.ini";
    static constexpr const char* kIniSection = "BINDING";
    static constexpr const char* kIniColourKey = "1499BindingColor";

    // Loads the module; IsLoaded() false when it cannot be found.
    Zam_CBindingEditor();
    ~Zam_CBindingEditor();
    Zam_CBindingEditor(const Zam_CBindingEditor&) = delete;
    Zam_CBindingEditor& operator=(const Zam_CBindingEditor&) = delete;

    bool IsLoaded() const { return m_pModule != nullptr; }
    // The text shown when an editor is asked for without the module.
    static std::string MissingText();

    // Tells the editor that the debug mode changed; false without the module
    // or its entry, or when no binding list runs.
    bool DebugChange(int debugState);
    // Runs the internal (or external) binding-list dialog modally; false
    // when the module or its entry is missing (nothing ran).
    bool StartInternal(void* parent, const std::string& database, const std::string& folder1,
                       const std::string& folder2, Ruk_CDataServer* server, int readOnly);
    bool StartExternal(void* parent, const std::string& database, int32_t resource,
                       const std::string& folder, Ruk_CDataServer* server, int readOnly);
    // Ends the running internal / external dialog (only while it runs).
    void StopEditors();
    bool IsInternalOpen() const { return m_bInternalOpen != 0; }
    bool IsExternalOpen() const { return m_bExternalOpen != 0; }

    // Writes the IEC 61499 link colour as a decimal integer into the
    // project's "Zor.ini" (projects folder / project name / "Zor.ini").
    static bool WriteBindingColour(const std::string& projectsFolder,
                                   const std::string& projectName, Zam_COLORREF colour);
    static std::string IniPath(const std::string& projectsFolder, const std::string& projectName);

private:
    std::unique_ptr<plat::modules::Module> m_pModule;
    int m_bInternalOpen = 0;
    int m_bExternalOpen = 0;
};

#pragma once
// Zoph: the password module. It owns the password dialog of protected
// elements (databases, projects) and the check of a typed password against
// its stored form. The module keeps one process-wide prompt: the program
// installs its dialog, the libraries that must ask for a password use the
// installed one (none installed: nobody can type the password).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The password dialog: asks for the password of the element `elementName`
// and answers IDOK only when the text typed matches `storedPassword` (the
// stored form of the password; check with Zoph_CheckPassword), IDCANCEL
// otherwise. The clear text typed is never kept beyond the check.
class Zoph_IPasswordPrompt {
public:
    virtual ~Zoph_IPasswordPrompt() = default;
    virtual int DoModal(intptr_t parentWindow, const std::string& elementName,
                        const std::string& storedPassword) = 0;
};

// Installs the process-wide prompt (not owned; nullptr: nobody can answer).
void Zoph_SetPasswordPrompt(Zoph_IPasswordPrompt* prompt);
// The installed prompt, or nullptr.
Zoph_IPasswordPrompt* Zoph_GetPasswordPrompt();

// Runs the installed prompt's dialog (IDCANCEL without one). While it is
// open, Zoph_IsStillValidating answers true: the program then leaves its
// views as they are until the typed text was checked.
int Zoph_AskPassword(intptr_t parentWindow, const std::string& elementName, const std::string& storedPassword);
bool Zoph_IsStillValidating();

// Told, on the thread that asked, each time the last open password dialog
// has closed (Zoph_IsStillValidating then answers false). Not owned; a
// listener removes itself before it is destroyed.
class Zoph_IValidationListener {
public:
    virtual ~Zoph_IValidationListener() = default;
    virtual void OnPasswordDialogsClosed() = 0;
};
void Zoph_AddValidationListener(Zoph_IValidationListener* listener);
void Zoph_RemoveValidationListener(Zoph_IValidationListener* listener);

// True when `typed` is the password whose stored form is `storedPassword`.
bool Zoph_CheckPassword(const std::string& storedPassword, const std::string& typed);

// The password dialog of a protected project element (the project, a
// resource, a program): asks for the password of `elementName`, of the kind
// `className`, and hands each text typed to `enter`, which answers whether
// it unlocked the element (the caller keeps only its stored form). IDOK
// once an entry was right, IDCANCEL when the user gave up.
class Zoph_IElementPasswordPrompt {
public:
    virtual ~Zoph_IElementPasswordPrompt() = default;
    virtual int DoModal(intptr_t parentWindow, const std::string& elementName, const std::string& className,
                        const std::function<bool(const std::string& typed)>& enter) = 0;
};

// Installs the process-wide element prompt (not owned; nullptr: nobody can
// answer).
void Zoph_SetElementPasswordPrompt(Zoph_IElementPasswordPrompt* prompt);
Zoph_IElementPasswordPrompt* Zoph_GetElementPasswordPrompt();

// ---- POU information and the POU-open dialog of the editor programs ----

class Ruk_CDataServer;

// Where a POU source path leads in the project database: the references of
// its configuration, resource and POU row, with the row's language (2 ST,
// 3 IL, 4 LD, 5 FBD) and kind (1 program, 2 function, 3 function block).
struct Zoph_SPOUInfo {
    int32_t configuration = 0;
    int32_t resource = 0;
    int32_t pou = 0;
    int32_t language = 0;
    int32_t kind = 0;
};

// The POU-open dialog: offers the POUs of the allowed languages and, on
// OK, gives the chosen source path (and instance, for a function block in
// test mode). The program installs the window; without one nothing can be
// chosen.
struct Zoph_SOpenChoice {
    std::string path;
    std::string instance;
    int32_t language = 0;
    int32_t kind = 0;
};
class Zoph_IOpenPOUPrompt {
public:
    virtual ~Zoph_IOpenPOUPrompt() = default;
    // `choices` are the POUs that may be opened; the index chosen, or -1.
    virtual int Choose(const std::vector<Zoph_SOpenChoice>& choices, bool testMode) = 0;
};
void Zoph_SetOpenPOUPrompt(Zoph_IOpenPOUPrompt* prompt);

// A POU of the connected project with its configuration and resource.
struct Zoph_SProjectPOU {
    std::string configuration;
    std::string resource;
    std::string name;
    Zoph_SPOUInfo info;
};

class Zoph_CInterface {
public:
    // Every POU of the connected project, by configuration and resource.
    static std::vector<Zoph_SProjectPOU> Zoph_ListPOUs(Ruk_CDataServer& server);
    // Finds the POU of "<project>/<configuration>/<resource>/<POU>.stf" (either
    // separator, names without regard to case) in the connected project
    // (`library` 0) or in the attached library of that reference.
    static bool Zoph_FindPOU(Ruk_CDataServer& server, int32_t library, const std::string& path,
                             Zoph_SPOUInfo& info);
    // The POU's language, with `kind` filled; 0 (and kind 0) when the path
    // names no POU of the project (or of `library`).
    static int32_t Zoph_GetInfo(Ruk_CDataServer* server, int32_t library, const std::string& path,
                                int32_t& kind);
    // The POU-open dialog over the project's POUs of `languages`; the
    // chosen language, with `path`, `instance` and `kind` filled, or 0 when
    // nothing was chosen. `singleResource` restricts the list to the
    // resource of `firstFile`.
    static int32_t Zoph_ShowDialog(Ruk_CDataServer* server, int testMode, std::string& path,
                                   const std::string& firstFile, std::string& instance,
                                   const std::vector<int32_t>& languages, int32_t& kind,
                                   int singleResource);
};

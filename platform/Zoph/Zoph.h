#pragma once
// Zoph: the password module. It owns the password dialog of protected
// elements (databases, projects) and the check of a typed password against
// its stored form. The module keeps one process-wide prompt: the program
// installs its dialog, the libraries that must ask for a password use the
// installed one (none installed: nobody can type the password).
#include <cstdint>
#include <functional>
#include <string>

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

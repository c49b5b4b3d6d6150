#pragma once
// The spelling with which the project declares the variables that a target
// knows in upper case only. What the debugger shows the person (the write
// dialogs and their messages, the I/O panel) names a variable as it was
// declared: "StartPump", not "STARTPUMP". The target side keeps no such
// spelling; the project database does.
#include <memory>
#include <string>

class Ruk_CDataServer;

class Wib_IDeclaredNames {
public:
    virtual ~Wib_IDeclaredNames() = default;
    // `name` as the target knows it ("<variable>[.<member>...][@<POU>]" of
    // `resource` of `configuration`), with its variable, the members of
    // block instances and structures that follow it and its POU as the
    // project declares them; from an index on, or a part the project does
    // not declare, the rest stays as given.
    virtual std::string Spell(const std::string& configuration, const std::string& resource,
                              const std::string& name) = 0;
};

// The process-wide speller that the variable reader asks (not owned;
// nullptr: names are shown as the target knows them).
void Wib_SetDeclaredNames(Wib_IDeclaredNames* names);
Wib_IDeclaredNames* Wib_GetDeclaredNames();

// The speller over the project database of a connected server: a local
// variable of the POU the name carries after "@", else a global variable of
// the resource; a block's parameters, a structure's fields. Without `keep` each call reads the rows it needs afresh (a
// declaration renamed meanwhile is spelled anew); with it the rows of each
// resource and POU are read once, for naming many variables at a time.
class Wib_CDeclaredNames : public Wib_IDeclaredNames {
public:
    explicit Wib_CDeclaredNames(Ruk_CDataServer& server, bool keep = false);
    ~Wib_CDeclaredNames() override;
    std::string Spell(const std::string& configuration, const std::string& resource,
                      const std::string& name) override;

private:
    struct Names;
    Ruk_CDataServer& m_server;
    bool m_bKeep;
    std::unique_ptr<Names> m_pNames;
};

// Installs a speller over `server` for as long as it lives.
class Wib_CDeclaredNamesScope {
public:
    explicit Wib_CDeclaredNamesScope(Ruk_CDataServer& server) : m_names(server) { Wib_SetDeclaredNames(&m_names); }
    ~Wib_CDeclaredNamesScope() {
        if (Wib_GetDeclaredNames() == &m_names) Wib_SetDeclaredNames(nullptr);
    }
    Wib_CDeclaredNamesScope(const Wib_CDeclaredNamesScope&) = delete;
    Wib_CDeclaredNamesScope& operator=(const Wib_CDeclaredNamesScope&) = delete;

private:
    Wib_CDeclaredNames m_names;
};

/*
 * Holds pointers to the dialogs the program installs and runs password and POU-open requests
 * through them, and maps POU source paths to rows of the project database. Each prompt pointer is
 * read under one mutex, which is released before the dialog runs, so a dialog may itself use these
 * functions. Password dialogs are counted while open, and the registered listeners are told when
 * the count returns to zero. The POU part walks configurations, resources and POUs through the
 * data server, either to list them or to match the names split from a path. Without an installed
 * prompt, a request ends as cancelled or with 0.
 */
#include "controls/Zoph/Zoph.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// Guards the three prompt pointers, including the one declared further down, but not the objects
// they point to: a prompt must outlive any dialog still running on it.
std::mutex g_promptMutex;
Zoph_IPasswordPrompt* g_passwordPrompt = nullptr;
Zoph_IElementPasswordPrompt* g_elementPrompt = nullptr;

}  // namespace

void Zoph_SetPasswordPrompt(Zoph_IPasswordPrompt* prompt) {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    g_passwordPrompt = prompt;
}

Zoph_IPasswordPrompt* Zoph_GetPasswordPrompt() {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    return g_passwordPrompt;
}

namespace {
// Password dialogs open in this process (one may open inside another's
// event loop).
std::atomic<int> g_validating{0};
std::mutex g_listenerMutex;
std::vector<Zoph_IValidationListener*> g_listeners;

// Works on a copy so that the callbacks run with the mutex free. The mutex is not recursive, so a
// listener that removes itself from inside its callback would otherwise block on it.
void TellDialogsClosed() {
    std::vector<Zoph_IValidationListener*> listeners;
    {
        std::lock_guard<std::mutex> lock(g_listenerMutex);
        listeners = g_listeners;
    }
    for (Zoph_IValidationListener* listener : listeners) listener->OnPasswordDialogsClosed();
}
}  // namespace

int Zoph_AskPassword(intptr_t parentWindow, const std::string& elementName, const std::string& storedPassword) {
    Zoph_IPasswordPrompt* prompt = Zoph_GetPasswordPrompt();
    if (!prompt) return plat::usermsg::IDCANCEL;
    struct Validating {
        Validating() { ++g_validating; }
        ~Validating() {
            // The count drops before the listeners run, so they see the validating state already
            // ended. With one dialog opened inside another it goes 1, 2, 1, 0, and only the last
            // step notifies. As a destructor this also runs when DoModal throws, and on a normal
            // return the listeners are called before the caller gets the answer.
            if (--g_validating == 0) TellDialogsClosed();
        }
    } validating;
    return prompt->DoModal(parentWindow, elementName, storedPassword);
}

bool Zoph_IsStillValidating() { return g_validating.load() > 0; }

void Zoph_AddValidationListener(Zoph_IValidationListener* listener) {
    if (!listener) return;
    std::lock_guard<std::mutex> lock(g_listenerMutex);
    // Adding a listener twice keeps one entry, so it is called once per closing.
    if (std::find(g_listeners.begin(), g_listeners.end(), listener) == g_listeners.end())
        g_listeners.push_back(listener);
}

void Zoph_RemoveValidationListener(Zoph_IValidationListener* listener) {
    std::lock_guard<std::mutex> lock(g_listenerMutex);
    std::erase(g_listeners, listener);
}

bool Zoph_CheckPassword(const std::string& storedPassword, const std::string& typed) {
    // A stored value that is no check value (damaged, another system's)
    // matches nothing.
    return plat::crypto::CheckPasswordRecord(storedPassword, typed);
}

void Zoph_SetElementPasswordPrompt(Zoph_IElementPasswordPrompt* prompt) {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    g_elementPrompt = prompt;
}

Zoph_IElementPasswordPrompt* Zoph_GetElementPasswordPrompt() {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    return g_elementPrompt;
}

// ---- POU information --------------------------------------------------------

namespace {

Zoph_IOpenPOUPrompt* g_openPrompt = nullptr;

// The last four parts of a POU source path: project folder, configuration,
// resource and POU name (without ".stf" and a "::" suffix).
struct PathParts {
    std::string folder, configuration, resource, pou;
};

// Splits from the right, so the depth of the project folder does not matter.
// "/w/Prj/Config1/Res1/Clock.stf" has its last three separators at 19, 14 and 6, which gives
// "/w/Prj", "Config1", "Res1" and "Clock". With fewer than three separators it returns false and
// leaves `parts` untouched.
bool SplitPath(const std::string& path, PathParts& parts) {
    std::string p = path;
    const size_t last = p.find_last_of("/\\");
    // The search starts after the last separator, so a "::" within a folder name does not cut the
    // path.
    const size_t item = p.find("::", last == std::string::npos ? 0 : last + 1);
    if (item != std::string::npos) p.resize(item);
    std::vector<size_t> seps;
    // Testing before decrementing lets the unsigned index reach 0, where an absolute path has its
    // first separator, and still end the loop.
    for (size_t i = p.size(); i-- > 0 && seps.size() < 3;)
        if (p[i] == '/' || p[i] == '\\') seps.push_back(i);
    if (seps.size() < 3) return false;
    parts.folder = p.substr(0, seps[2]);
    parts.configuration = p.substr(seps[2] + 1, seps[1] - seps[2] - 1);
    parts.resource = p.substr(seps[1] + 1, seps[0] - seps[1] - 1);
    parts.pou = p.substr(seps[0] + 1);
    const size_t dot = parts.pou.find_last_of('.');
    if (dot != std::string::npos) parts.pou.resize(dot);
    // The name also ends at its first '$', after the extension is gone: "Clock$1.stf" becomes
    // "Clock".
    const size_t dollar = parts.pou.find('$');
    if (dollar != std::string::npos) parts.pou.resize(dollar);
    return true;
}

bool SameName(const std::string& a, const std::string& b) { return plat::text::EqualsNoCase(a, b); }

}  // namespace

std::vector<Zoph_SProjectPOU> Zoph_CInterface::Zoph_ListPOUs(Ruk_CDataServer& server) {
    std::vector<Zoph_SProjectPOU> out;
    Ruk_CObList configurations;
    server.DsGetConfigurations(configurations, RUK_PROJECT_REFERENCE);
    for (auto* c : configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        server.DsGetResources(resources, c->m_RefConfiguration);
        for (auto* r : resources.OfType<Ruk_CTResource>()) {
            Ruk_CObList pous;
            server.DsGetPOUs(pous, r->m_RefResource);
            for (auto* p : pous.OfType<Ruk_CTPOU>())
                out.push_back({c->m_Name, r->m_Name, p->m_Name,
                               {c->m_RefConfiguration, r->m_RefResource, p->m_RefPOUs, p->m_RefLanguage,
                                p->m_RefPOUtype}});
        }
    }
    return out;
}

void Zoph_SetOpenPOUPrompt(Zoph_IOpenPOUPrompt* prompt) {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    g_openPrompt = prompt;
}

// `info` is written only on a match. The folder part of the path is not compared; the search
// relies on the three names alone.
bool Zoph_CInterface::Zoph_FindPOU(Ruk_CDataServer& server, int32_t library,
                                   const std::string& path, Zoph_SPOUInfo& info) {
    PathParts parts;
    if (!SplitPath(path, parts)) return false;
    // By names, configuration then resource then POU, in the project's
    // database (library 0) or in the attached library's.
    Ruk_CObList configurations;
    server.DsGetConfigurations(configurations, RUK_PROJECT_REFERENCE, library);
    for (auto* c : configurations.OfType<Ruk_CTConfiguration>()) {
        if (!SameName(c->m_Name, parts.configuration)) continue;
        Ruk_CObList resources;
        server.DsGetResources(resources, c->m_RefConfiguration, library);
        for (auto* r : resources.OfType<Ruk_CTResource>()) {
            if (!SameName(r->m_Name, parts.resource)) continue;
            Ruk_CObList pous;
            server.DsGetPOUs(pous, r->m_RefResource, library);
            for (auto* p : pous.OfType<Ruk_CTPOU>())
                if (SameName(p->m_Name, parts.pou)) {
                    info = {c->m_RefConfiguration, r->m_RefResource, p->m_RefPOUs, p->m_RefLanguage,
                            p->m_RefPOUtype};
                    return true;
                }
        }
    }
    return false;
}

int32_t Zoph_CInterface::Zoph_GetInfo(Ruk_CDataServer* server, int32_t library,
                                      const std::string& path, int32_t& kind) {
    Zoph_SPOUInfo info;
    // Cleared first, so a failed lookup does not leave the caller's earlier kind in place.
    kind = 0;
    if (!server || !Zoph_FindPOU(*server, library, path, info)) return 0;
    kind = info.kind;
    return info.language;
}

int32_t Zoph_CInterface::Zoph_ShowDialog(Ruk_CDataServer* server, int testMode, std::string& path,
                                         const std::string& firstFile, std::string& instance,
                                         const std::vector<int32_t>& languages, int32_t& kind,
                                         int singleResource) {
    Zoph_IOpenPOUPrompt* prompt = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_promptMutex);
        prompt = g_openPrompt;
    }
    if (!server || !prompt) return 0;
    PathParts first;
    const bool haveFirst = SplitPath(firstFile, first);
    // The choices get the project folder of `firstFile` when that path can be split, otherwise the
    // server's opened project.
    const std::string folder = haveFirst ? first.folder : server->DsGetOpenedPrjFile();
    std::vector<Zoph_SOpenChoice> choices;
    for (const Zoph_SProjectPOU& p : Zoph_ListPOUs(*server)) {
        bool allowed = false;
        for (int32_t l : languages) allowed = allowed || l == p.info.language;
        if (!allowed) continue;
        // The restriction to one resource needs names to compare with, so it is skipped when
        // `firstFile` could not be split.
        if (singleResource && haveFirst &&
            !(SameName(p.configuration, first.configuration) && SameName(p.resource, first.resource)))
            continue;
        Zoph_SOpenChoice choice;
        choice.path = folder + "/" + p.configuration + "/" + p.resource + "/" + p.name + ".stf";
        // A path found without regard to case replaces the one built from database names; if none
        // is found, the built path is still offered.
        if (auto found = plat::paths::FindNoCase(choice.path)) choice.path = *found;
        choice.language = p.info.language;
        choice.kind = p.info.kind;
        choices.push_back(std::move(choice));
    }
    const int index = prompt->Choose(choices, testMode != 0);
    // The sign is tested before the cast, since -1 as size_t would be a huge number. On this
    // return `path`, `instance` and `kind` keep the caller's values.
    if (index < 0 || static_cast<size_t>(index) >= choices.size()) return 0;
    path = choices[index].path;
    instance = choices[index].instance;
    kind = choices[index].kind;
    return choices[index].language;
}

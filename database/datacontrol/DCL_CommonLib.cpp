/*
 * Turns names and paths of projects, configurations, resources and POUs into the reference numbers
 * of the database, and translates between a POU and its file path. The references chain:
 * GetProjectAccData gives the library reference that the later lookups take, GetConfAccData the
 * configuration for GetResAccData, and that one the resource for GetPOUAccData. GetPOUFile walks
 * the same levels upwards from a POU, while SplitPOUPath takes a path apart as plain text. Names
 * are compared without regard to letter case. Nothing is kept between calls; results go out
 * through the reference parameters.
 */
#include "database/datacontrol/DCL_CommonLib.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/paths/Paths.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace {

using plat::text::EqualsNoCase;
using plat::paths::IsSeparator;

void Show(const std::string& text) { plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK); }

// Case-blind comparison of two stored paths, either separator matching the
// other.
bool SamePathText(const std::string& a, const std::string& b) {
    return EqualsNoCase(plat::paths::ToNative(a), plat::paths::ToNative(b));
}

// The last name of a folder text and the text before its separator.
void SplitLast(const std::string& folder, std::string& last, std::string& before) {
    // "/prj/Demo/Config1" gives last "Config1" and before "/prj/Demo". Text without a separator
    // goes whole into last and leaves before empty. A separator at the end would give an empty
    // last, so callers strip it first.
    size_t i = folder.size();
    while (i > 0 && !IsSeparator(folder[i - 1])) --i;
    last = folder.substr(i);
    before = i > 0 ? folder.substr(0, i - 1) : std::string();
}

}  // namespace

// Initialises the server before asking it for its folders, and hands out the project folder alone.
// On failure a message is shown and projectsFolder keeps its old value.
int DCL_CCommonLib::ReadIni(Ruk_IDataServerServices* server, std::string& projectsFolder) {
    std::string text;
    if (!server || server->DsInitialization(text) != 1) {
        Show("DCL_CCommonLib : ReadIni not OK, Init not OK");
        return 0;
    }
    std::string root, binaries, library, temporary, help, user, project, templates, simulation;
    if (server->DsGetInfoInitFile(root, binaries, library, temporary, help, user, project, templates, simulation) != 1) {
        Show("DCL_CCommonLib : ReadIni not OK, GetInfo not OK");
        return 0;
    }
    // The folder is handed out in its own letter case: on a case-sensitive
    // file system an upper-cased copy would name another folder.
    projectsFolder = project;
    // The text ends in a separator either way, so a name can be appended directly. The test for
    // empty must come first, as back() needs at least one character.
    if (projectsFolder.empty() || !IsSeparator(projectsFolder.back())) projectsFolder += '/';
    return 1;
}

// Looks for a library whose folder ends in the project name, then searches the projects under that
// library's reference. When the project is not found, projectReference and password stay as they
// were, but libraryReference has already been overwritten.
int DCL_CCommonLib::GetProjectAccData(Ruk_IDataServerServices* server, const std::string& projectName,
                                      int32_t& projectReference, int32_t& libraryReference, std::string& password) {
    // 0 stands for the project itself, not a library, and remains when no library folder matches.
    libraryReference = 0;
    bool found = false;
    if (server) {
        Ruk_CObList libraries;
        server->DsGetLibraries(libraries);
        for (const Ruk_CTLibraries* library : libraries.OfType<Ruk_CTLibraries>()) {
            // The library's folder must end with the project name as a whole
            // folder name ("/libs/OldDemo" is not the library "Demo").
            const std::string& full = library->m_FullPath;
            // The length test also keeps the unsigned subtraction below from wrapping round.
            if (projectName.empty() || full.size() < projectName.size()) continue;
            // For "Demo", "/libs/OldDemo" has start 9 and a "d" before it, so it is skipped;
            // "/libs/Demo" has start 6 and a separator before it, so it matches.
            const size_t start = full.size() - projectName.size();
            if (start > 0 && !IsSeparator(full[start - 1])) continue;
            if (EqualsNoCase(full.substr(start), projectName)) libraryReference = library->m_RefLibrary;
        }
        Ruk_CObList projects;
        server->DsGetProjects(projects, libraryReference);
        for (const Ruk_CTProject* project : projects.OfType<Ruk_CTProject>()) {
            // The loop runs on after a match, so with several matching rows the last one counts.
            if (EqualsNoCase(project->m_Name, projectName)) {
                projectReference = project->m_RefProject;
                password = project->m_Password;
                found = true;
            }
        }
    }
    // A null server ends here too, with the same message as an unknown name.
    if (!found) Show("DCL_CCommonLib::GetProjectAccData impossible to get reference of a project");
    return found ? 1 : 0;
}

// A message appears only when the server is null or the query fails. A name that is not among the
// rows gives 0 silently and leaves configurationReference unchanged; the resource and POU lookups
// below behave the same way.
int DCL_CCommonLib::GetConfAccData(Ruk_IDataServerServices* server, int32_t libraryReference,
                                   const std::string& configurationName, int32_t& configurationReference) {
    Ruk_CObList rows;
    if (!server || server->DsGetConfigurations(rows, 1, libraryReference) != 1) {
        Show("DCL_CCommonLib::GetConfAccData impossible to get reference of a configuration");
        return 0;
    }
    int found = 0;
    for (const Ruk_CTConfiguration* row : rows.OfType<Ruk_CTConfiguration>()) {
        if (EqualsNoCase(row->m_Name, configurationName)) {
            configurationReference = row->m_RefConfiguration;
            found = 1;
        }
    }
    return found;
}

int DCL_CCommonLib::GetResAccData(Ruk_IDataServerServices* server, int32_t libraryReference,
                                  int32_t configurationReference, const std::string& resourceName,
                                  int32_t& resourceReference, std::string& password, int32_t& useProjectPassword) {
    Ruk_CObList rows;
    if (!server || server->DsGetResources(rows, configurationReference, libraryReference) != 1) {
        Show("DCL_CCommonLib::GetResAccData impossible to get reference of a resource");
        return 0;
    }
    int found = 0;
    for (const Ruk_CTResource* row : rows.OfType<Ruk_CTResource>()) {
        if (EqualsNoCase(row->m_Name, resourceName)) {
            resourceReference = row->m_RefResource;
            password = row->m_Password;
            // The flag is handed out beside the stored password and not applied here: the caller
            // has to decide which password counts.
            useProjectPassword = row->m_UseProjectPassword;
            found = 1;
        }
    }
    return found;
}

int DCL_CCommonLib::GetPOUAccData(Ruk_IDataServerServices* server, int32_t libraryReference,
                                  int32_t resourceReference, const std::string& pouName, int32_t& pouReference,
                                  int16_t& pouType, int32_t& generateDebugInfo, std::string& password,
                                  int32_t& useResourcePassword) {
    Ruk_CObList rows;
    if (!server || server->DsGetPOUs(rows, resourceReference, libraryReference) != 1) {
        Show("DCL_CCommonLib::GetPOUAccData impossible to get reference of a POU");
        return 0;
    }
    int found = 0;
    for (const Ruk_CTPOU* row : rows.OfType<Ruk_CTPOU>()) {
        if (EqualsNoCase(row->m_Name, pouName)) {
            pouReference = row->m_RefPOUs;
            // The type is narrowed to 16 bits for the caller, so type keys must fit in an int16_t.
            pouType = static_cast<int16_t>(row->m_RefPOUtype);
            generateDebugInfo = row->m_GenerateDebugInfo;
            password = row->m_Password;
            useResourcePassword = row->m_UseResPassword;
            found = 1;
        }
    }
    return found;
}

// Finds the library whose folder is the path itself or lies above it. The answer 0 means no
// library, and also covers a null server or a failed query. The first matching row wins.
int32_t DCL_CCommonLib::GetLibraryOfPath(Ruk_IDataServerServices* server, const std::string& path) {
    if (!server) return 0;
    Ruk_CObList libraries;
    if (server->DsGetLibraries(libraries) != 1) return 0;
    for (const Ruk_CTLibraries* library : libraries.OfType<Ruk_CTLibraries>()) {
        const std::string& full = library->m_FullPath;
        // A library without a folder holds nothing (it would otherwise hold
        // every absolute path).
        if (full.empty() || full.size() > path.size()) continue;
        // The match must end at a folder boundary: "/libs/Demo" has 10 characters, and in
        // "/libs/Demo2/x" the character at index 10 is "2", so that path is not inside it. Equal
        // lengths need no such test.
        if (full.size() < path.size() && !IsSeparator(path[full.size()])) continue;
        if (SamePathText(path.substr(0, full.size()), full)) return library->m_RefLibrary;
    }
    return 0;
}

// Reads the POU, then its resource, then that resource's configuration, because each row holds the
// key of the next. The names then form root/Config1/Resource1/P0.stf. Any missing row gives 0
// without a message, and pouName and path are written only on success.
int DCL_CCommonLib::GetPOUFile(Ruk_IDataServerServices* server, const std::string& projectFolder,
                               int32_t libraryReference, int32_t pouReference, std::string& pouName,
                               std::string& path) {
    if (!server) return 0;
    // These lists must live as long as the pou, resource and configuration references below, which
    // point at their rows.
    Ruk_CObList pous, resources, configurations;
    server->DsGetAPOU(pous, pouReference, libraryReference);
    const auto pouRows = pous.OfType<Ruk_CTPOU>();
    if (pouRows.empty()) return 0;
    const Ruk_CTPOU& pou = *pouRows.front();
    server->DsGetAResource(resources, pou.m_RefResource, libraryReference);
    const auto resourceRows = resources.OfType<Ruk_CTResource>();
    if (resourceRows.empty()) return 0;
    const Ruk_CTResource& resource = *resourceRows.front();
    server->DsGetAConfiguration(configurations, resource.m_RefConfiguration, libraryReference);
    const auto configurationRows = configurations.OfType<Ruk_CTConfiguration>();
    if (configurationRows.empty()) return 0;
    const Ruk_CTConfiguration& configuration = *configurationRows.front();

    std::string root;
    // A library's root comes from its own row; for reference 0 it is the caller's projectFolder,
    // and the project rows are only checked for being there.
    if (libraryReference != 0) {
        Ruk_CObList libraries;
        server->DsGetLibraries(libraries);
        bool found = false;
        for (const Ruk_CTLibraries* library : libraries.OfType<Ruk_CTLibraries>()) {
            if (library->m_RefLibrary == libraryReference) {
                root = library->m_FullPath;
                found = true;
                break;
            }
        }
        if (!found) return 0;
    } else {
        Ruk_CObList projects;
        server->DsGetProjects(projects, 0);
        if (projects.OfType<Ruk_CTProject>().empty()) return 0;
        root = projectFolder;
    }
    // The names come from the database: each must stay one path component.
    std::optional<std::string> joined = plat::paths::JoinName(root, configuration.m_Name);
    // Each join runs only if the one before gave a path, so one refused name makes the whole call
    // answer 0.
    if (joined) joined = plat::paths::JoinName(*joined, resource.m_Name);
    if (joined) joined = plat::paths::JoinName(*joined, pou.m_Name, ".stf");
    if (!joined) return 0;
    std::string built = *joined;
    // Folders made on a case-blind file system may differ in letter case
    // from the names the database holds.
    if (!plat::paths::Exists(built)) {
        // When no file matches in any letter case, the path stays as built. An answer of 1
        // therefore does not promise that the file exists.
        if (auto real = plat::paths::FindNoCase(built)) built = *real;
    }
    pouName = pou.m_Name;
    path = built;
    return 1;
}

// "C:/prj/Demo/Config1/Resource1/P0$1.stf::Main" gives project folder "C:/prj/Demo", project name
// "Demo", configuration "Config1", resource "Resource1" and POU "P0". Only a file name without a
// dot gives 0; with too few folders the missing parts come out empty and the answer is still 1.
int DCL_CCommonLib::SplitPOUPath(const std::string& path, std::string& projectFolder,
                                 std::string& projectFolderName, std::string& configurationName,
                                 std::string& resourceName, std::string& pouName) {
    std::string text = path;
    const size_t scope = text.find("::");
    // Cut before anything else, so that dots or separators after "::" cannot be taken for parts of
    // the path.
    if (scope != std::string::npos) text.resize(scope);

    // Drive, folder (with its trailing separator), file name, extension.
    std::string drive;
    if (text.size() >= 2 && text[1] == ':') drive = text.substr(0, 2);
    const std::string rest = text.substr(drive.size());
    size_t fileStart = rest.size();
    while (fileStart > 0 && !IsSeparator(rest[fileStart - 1])) --fileStart;
    std::string folder = rest.substr(0, fileStart);
    const std::string file = rest.substr(fileStart);
    // The last dot counts, so "a.b.stf" gives "a.b". The extension itself is not checked.
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string name = file.substr(0, dot);

    // Without this the first SplitLast would return an empty resource and every name would move up
    // one level.
    if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    std::string resource, configuration, projectName, beforeResource, projectPath, beforeProject;
    SplitLast(folder, resource, beforeResource);
    SplitLast(beforeResource, configuration, projectPath);
    SplitLast(projectPath, projectName, beforeProject);

    // A "$" after the first character starts the suffix of a generated copy.
    const size_t dollar = name.rfind('$');
    // Only the last "$" is cut: "A$1$2" becomes "A$1". A name whose only "$" comes first is kept
    // whole, so it never becomes empty.
    if (dollar != std::string::npos && dollar > 0) name.resize(dollar);

    // The drive was taken off before the split and is put back here; projectFolderName goes
    // without it.
    projectFolder = drive + projectPath;
    projectFolderName = projectName;
    configurationName = configuration;
    resourceName = resource;
    pouName = name;
    return 1;
}

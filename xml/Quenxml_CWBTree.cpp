// The workbench document base: construction, schema, database, save and
// load with progress, the type array, and the services of lines, progress,
// questions, folders and files.
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"

#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_map>

#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/settings/ResourceFiles.h"
#include "xml/Quenxml_Caches.h"

namespace fs = std::filesystem;

namespace quenxml_wbtree {

// Cuts after the last separator of either kind, so "a\b/c.xml" gives "c.xml". A path without a
// separator comes back whole, and one that ends in a separator gives an empty string.
std::string FileNamePart(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The entries of a folder, sorted by name; folders are real folders (a
// link is never followed: it counts as a file).
struct Entry {
    std::string name;
    bool folder;
};
// Reads the whole folder into memory before anything is returned, so callers can delete or move
// entries while they loop over the result. A folder that cannot be opened gives an empty list,
// which callers cannot tell from an empty folder.
std::vector<Entry> ListFolder(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(plat::paths::ToNative(folder), error)) {
        const std::string name = entry.path().filename().string();
        if (name == "." || name == "..") continue;
        // The link test matters because is_directory follows links. Without it a link to a folder
        // would count as a folder, and DeleteDir would go down into the link's target.
        entries.push_back({name, entry.is_directory(error) && !entry.is_symlink(error)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

void RemoveFile(const std::string& path) { std::remove(plat::paths::ToNative(path).c_str()); }

// A rename replaces an existing destination file and fails between file systems. Callers that must
// get across file systems fall back on a copy when this returns false.
bool MoveFile(const std::string& from, const std::string& to) {
    return std::rename(plat::paths::ToNative(from).c_str(), plat::paths::ToNative(to).c_str()) == 0;
}

}  // namespace quenxml_wbtree

using namespace quenxml_wbtree;
using quenxml_values::Format;

// The base takes the bin path before the target path, the reverse of the order here. Both are
// strings, so a swap would compile unnoticed.
Quenxml_CWBTree::Quenxml_CWBTree(const std::string& projectPath, const std::string& targetPath,
                                 const std::string& binPath, uint16_t documentType,
                                 Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                                 Quenxml_CElement* infoElement, int import)
    : Quenxml_CTree(binPath, targetPath, documentType),
      m_bImport(import),
      m_pInfoElement(infoElement),
      m_strProjectPath(projectPath),
      m_pDataServer(dataServer),
      m_pOutput(output) {
    // What the project holds may have changed since the last document.
    if (s_nestedWork == 0) SetCachesToUpdate();
    // Runs last because a schema that does not load is reported through TraceErr, which needs
    // m_pOutput to be set already.
    Init();
}

Quenxml_CWBTree::~Quenxml_CWBTree() {
    // The "document done" message has to go out first, while m_pOutput is still set.
    UpdateProgress(1);
    m_PendingBindings.clear();
    m_PendingBindingErrors.clear();
    // Only the outermost document clears the process-wide caches and deletes the info element. A
    // nested one shares both with the document around it, and just lets go of its pointer below.
    if (!m_bNested) {
        quenxml_caches::Caches().Clear();
        delete m_pInfoElement;
    }
    m_pInfoElement = nullptr;
    m_TypeArray.clear();
    m_FileList.clear();
    // Runs before m_pOutput is reset, so that lines traced during the clean-up can still reach the
    // output window.
    DeleteBackupDatabase();
    m_pOutput = nullptr;
}

void Quenxml_CWBTree::Init() {
    static const char* const kSchemas[] = {"project.xsd", "config.xsd", "resource.xsd", "pou.xsd"};
    const uint16_t type = GetDocumentType();
    // The document type is the index into the table, so type 2 loads "resource.xsd". The bound
    // must follow the number of entries in kSchemas; types above it get no schema.
    if (type <= 3) AddSchema(plat::paths::Join(GetBinPath(), kSchemas[type]));
}

int Quenxml_CWBTree::AddSchema(const std::string& path) {
    Quenxml_CTree::AddSchema(path);
    if (!IsSchemaAttached() && GetDocumentType() <= 3)
        TraceErr(Format("Warning: Unable to load XSD Schema %s.", FileNamePart(path)));
    return 1;
}

// Callers must expect null: without a project path, without a data server, or while the server's
// database is closed.
dao::Database* Quenxml_CWBTree::GetDaoDatabase() const {
    if (m_strProjectPath.empty() || !m_pDataServer) return nullptr;
    dao::Database* database = m_pDataServer->GetDatabase();
    return database && database->IsOpen() ? database : nullptr;
}

int Quenxml_CWBTree::SaveToXML(const std::string& path, int withProgress, int option) {
    if (withProgress) {
        TraceTitle(Format("Writing data to file %s.", FileNamePart(path)));
        // The two steps are the UpdateProgress(0) calls before and after the write. The second one
        // is sent even when the save failed, so the phase still runs to its end.
        SetProgress(2);
        UpdateProgress(0);
    }
    // A failure reaches the output window once, through TraceErr.
    const int result = Quenxml_CTree::SaveToXML(path, withProgress, option);
    if (withProgress) UpdateProgress(0);
    return result;
}

int Quenxml_CWBTree::LoadFromXML(const std::string& path, int option1, int option2) {
    if (!Quenxml_CTree::LoadFromXML(path, 1, option1, option2)) return 0;
    // A document of a kind with a schema is taken only when it matches it.
    std::string reason;
    // Validation comes before the first ParseDOMNode, so a refused file has added nothing to the
    // tree through the loop below.
    if (!ValidateTree(reason)) {
        TraceErr("Error: The file " + path + " does not match its schema: " + reason);
        return 0;
    }
    xmlNode* documentElement = xmlDocGetRootElement(GetDOMDocument());
    int count = 0;
    // Counts every child node, not just elements, because the loop below also sends one step per
    // node. Two elements with line breaks around and between them make five nodes and so five
    // steps, if the parser kept the blank text.
    for (xmlNode* child = documentElement ? documentElement->children : nullptr; child;
         child = child->next)
        ++count;
    SetProgress(count);
    for (xmlNode* child = documentElement ? documentElement->children : nullptr; child;
         child = child->next) {
        ParseDOMNode(child, GetRoot());
        UpdateProgress(0);
    }
    return 1;
}

// Works depth first: the types used are added before the type itself. For a structure 20 with a
// field of array type 21 whose base type is 22, the array receives 22, 21, 20. A reference that
// matches no row in the type cache is still recorded, just without anything before it.
void Quenxml_CWBTree::AddDefType(int32_t typeRef) {
    if (std::find(m_TypeArray.begin(), m_TypeArray.end(), typeRef) != m_TypeArray.end()) return;
    if (m_pDataServer)
        for (Ruk_CTDefinitionType* type : quenxml_caches::Caches().Types(*m_pDataServer)) {
            if (type->m_RefDefType != typeRef || type->m_RefTypeAccess != 1) continue;
            // Data type 5 is followed through each of its fields, data type 4 through the single
            // type it refers to. Other kinds refer to nothing that is followed here.
            if (type->m_RefDataType == 5) {
                Ruk_CObList fields;
                m_pDataServer->DsGetFieldsOfStructure(fields, type->m_RefDefType, type->m_RefLibrary);
                for (Ruk_CTFields* field : fields.OfType<Ruk_CTFields>()) AddDefType(field->m_RefDefType1);
            } else if (type->m_RefDataType == 4) {
                AddDefType(type->m_RefDefType1);
            }
        }
    // A type used by itself (through a field) is recorded once.
    if (std::find(m_TypeArray.begin(), m_TypeArray.end(), typeRef) == m_TypeArray.end())
        m_TypeArray.push_back(typeRef);
}

// ----- lines, progress and questions -------------------------------------

namespace quenxml_wbtree {
// Line breaks are dropped, not replaced by blanks, so "a\r\nb" becomes "xml:ab;".
std::string OutputLineOf(const std::string& text) {
    std::string line = "xml:";
    for (char c : text)
        if (c != '\r' && c != '\n') line += c;
    return line + ";";
}
}  // namespace quenxml_wbtree

// The base gets the text in either case; the filter concerns the output window alone. Since
// m_bShowErrorsOnly starts at 1, a plain Trace stays out of the window until SetShowErrorsOnly(0),
// while TraceTitle gets through.
void Quenxml_CWBTree::Trace(const std::string& text, int showAlways) {
    Quenxml_CTree::Trace(text);
    if (m_pOutput && (showAlways || !m_bShowErrorsOnly))
        m_pOutput->OutputLine(OutputLineOf(text), Quenxml_IOutput::kNormalLine);
}

void Quenxml_CWBTree::TraceErr(const std::string& text) {
    // An empty text is dropped before both the base and the window, so no bare "xml:;" error line
    // appears.
    if (text.empty()) return;
    Quenxml_CTree::TraceErr(text);
    if (m_pOutput) m_pOutput->OutputLine(OutputLineOf(text), Quenxml_IOutput::kErrorLine);
}

int Quenxml_CWBTree::AskOkCancel(const std::string& text) {
    return m_pOutput ? m_pOutput->AskOkCancel(text) : QUENXML_ANSWER_CANCEL;
}

int Quenxml_CWBTree::AskYesNo(const std::string& text) {
    return m_pOutput ? m_pOutput->AskYesNo(text) : QUENXML_ANSWER_NO;
}

void Quenxml_CWBTree::UpdateProgress(int documentDone) {
    if (m_pOutput) m_pOutput->Progress(QUENXML_PROGRESS_UPDATE, documentDone ? 1 : 0);
}

void Quenxml_CWBTree::SetProgress(int steps) {
    if (m_pOutput) m_pOutput->Progress(QUENXML_PROGRESS_SET, steps);
}

void Quenxml_CWBTree::UpdateProgressStep(int steps) {
    if (m_pOutput) m_pOutput->Progress(QUENXML_PROGRESS_STEP, steps);
}

void Quenxml_CWBTree::CleanProjectFiles() {
    if (m_pOutput) m_pOutput->CleanProjectFiles();
}

// ----- folders and files -------------------------------------------------

int Quenxml_CWBTree::CreateDirectoryA(const std::string& path, int report) {
    const std::string native = plat::paths::ToNative(path);
    // Creates one level only: the parent folder must exist already.
    if (::mkdir(native.c_str(), 0777) == 0) return 1;
    // An existing folder counts as success, but a file of the same name does not. errno is tested
    // first, before another call can change it.
    if (errno == EEXIST && plat::paths::IsDirectory(native)) return 1;
    if (report) TraceErr(Format("Error: Unable to create the %s directory", path));
    return 0;
}

int Quenxml_CWBTree::CopyFileA(const std::string& source, const std::string& destination,
                               int failIfExists, int report) {
    // Written beside the destination and put in its place whole.
    std::error_code error;
    const fs::path to(plat::paths::ToNative(destination));
    bool done = false;
    // With failIfExists an existing destination is treated like any other failure: 0, and an error
    // line when `report` is set. A source that is a folder or is missing ends the same way.
    if (!(failIfExists && fs::exists(to, error)) && fs::is_regular_file(plat::paths::ToNative(source), error)) {
        // The temporary file lies in the destination's own folder, so the final rename stays on
        // one file system and a copy that breaks off never leaves a half-written destination.
        const fs::path temporary = to.string() + ".part";
        done = fs::copy_file(plat::paths::ToNative(source), temporary,
                             fs::copy_options::overwrite_existing, error) &&
               MoveFile(temporary.string(), to.string());
        if (!done) fs::remove(temporary, error);
    }
    if (!done && report) TraceErr(Format("An error occurred while saving file %s.", destination));
    return done ? 1 : 0;
}

int Quenxml_CWBTree::DeleteDir(const std::string& folder, int recursive) {
    // The project folder itself is spared: its own files and the "VSC" folder stay, and only its
    // other subfolders are deleted. The paths are compared as plain text, so another spelling of
    // the same folder is not recognised.
    const bool projectFolder = GetDocumentType() == QUENXML_DOC_PROJECT && folder == m_strProjectPath;
    for (const Entry& entry : ListFolder(folder)) {
        const std::string path = plat::paths::Join(folder, entry.name);
        if (!projectFolder) {
            if (!entry.folder)
                RemoveFile(path);
            else if (recursive)
                DeleteDir(path, recursive);
        } else if (entry.folder && entry.name != "VSC") {
            // The subfolder's path differs from the project path, so the call takes the ordinary
            // branch and removes its files too.
            DeleteDir(path, recursive);
        }
    }
    ::rmdir(plat::paths::ToNative(folder).c_str());
    // The answer is 1 even when something remains. rmdir removes only an empty folder, so without
    // `recursive` a folder with subfolders stays, as does a project folder that still holds files.
    return 1;
}

int Quenxml_CWBTree::CopyDir(const std::string& source, const std::string& destination,
                             int recursive, int move) {
    // The destination is emptied first, so the result replaces its former content and is not
    // merged with it.
    DeleteDir(destination, recursive);
    if (!CreateDirectoryA(destination, 0) && GetDocumentType() != QUENXML_DOC_PROJECT) return 0;
    const bool projectFolder = GetDocumentType() == QUENXML_DOC_PROJECT && source == m_strProjectPath;
    for (const Entry& entry : ListFolder(source)) {
        const std::string s = plat::paths::Join(source, entry.name);
        const std::string d = plat::paths::Join(destination, entry.name);
        if (!projectFolder) {
            if (!entry.folder) {
                if (!(move && MoveFile(s, d))) CopyFileA(s, d, 0, 0);
                if (move) RemoveFile(s);
            } else if (recursive) {
                CopyDir(s, d, recursive, 0);
            }
        } else if (entry.folder && entry.name != "VSC") {
            CopyDir(s, d, recursive, move);
        }
    }
    return 1;
}

int Quenxml_CWBTree::MoveMissingEntries(const std::string& source, const std::string& destination, bool files,
                                        const std::set<std::string>& skipped, bool filesBelow) {
    std::unordered_map<std::string, Entry> present;
    // The key is the lower-case name, while the entry keeps the destination's own spelling, which
    // is needed to go down into that folder later.
    for (Entry& entry : ListFolder(destination)) present.emplace(plat::text::ToLowerAscii(entry.name), std::move(entry));
    int moved = 1;
    for (const Entry& entry : ListFolder(source)) {
        const std::string key = plat::text::ToLowerAscii(entry.name);
        const std::string from = plat::paths::Join(source, entry.name);
        const auto there = present.find(key);
        if (there == present.end()) {
            // `skipped` applies to folders and `files` to files. Both are asked only for entries
            // the destination lacks.
            if (entry.folder ? skipped.count(key) != 0 : !files) continue;
            const std::string to = plat::paths::Join(destination, entry.name);
            if (MoveFile(from, to)) continue;
            // Reached when the rename failed. The copy leaves the original in `source`, so an
            // entry may afterwards exist in both places.
            if (entry.folder ? !CopyDir(from, to, 1, 0) : !CopyFileA(from, to, 1, 0)) moved = 0;
        } else if (entry.folder && there->second.folder) {
            // One level down `filesBelow` takes the place of `files`, nothing is skipped, and
            // deeper levels take files as well. With `filesBelow` false, a file missing from a
            // shared folder stays behind, but a missing subfolder is still moved whole. A file in
            // both places, or a file facing a folder of that name, is left alone.
            if (!MoveMissingEntries(from, plat::paths::Join(destination, there->second.name), filesBelow, {}, true))
                moved = 0;
        }
    }
    return moved;
}

int Quenxml_CWBTree::MoveBackUserFiles(const std::string& source, const std::string& destination) {
    std::set<std::string> present;
    // Folder names are collected too, so a file whose name is taken by a folder in the destination
    // is not moved either.
    for (const Entry& entry : ListFolder(destination))
        present.insert(plat::text::ToLowerAscii(entry.name));
    int moved = 1;
    for (const Entry& entry : ListFolder(source)) {
        if (entry.folder || present.count(plat::text::ToLowerAscii(entry.name))) continue;
        if (resource_files::WildcardMatch("*.stf", entry.name.c_str()) ||
            resource_files::WildcardMatch("*.stf.pxf", entry.name.c_str()) ||
            resource_files::IsBuildFile(entry.name))
            continue;
        const std::string from = plat::paths::Join(source, entry.name);
        const std::string to = plat::paths::Join(destination, entry.name);
        if (!MoveFile(from, to) && !CopyFileA(from, to, 1, 0)) moved = 0;
    }
    return moved;
}

int Quenxml_CWBTree::RenameDir(const std::string& source, const std::string& destination) {
    // The destination is already gone when the creation below fails, so an answer of 0 means an
    // untouched source but a lost destination.
    DeleteDir(destination, 1);
    if (!CreateDirectoryA(destination, 0)) return 0;
    CopyDir(source, destination, 1, 1);
    ::rmdir(plat::paths::ToNative(source).c_str());
    return 1;
}

int Quenxml_CWBTree::DeleteFiles(const std::string& folder, const std::string& keptExtensions) {
    std::string kept = keptExtensions;
    std::transform(kept.begin(), kept.end(), kept.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const Entry& entry : ListFolder(folder)) {
        if (entry.folder) continue;
        // Only the last extension counts: "a.stf.pxf" is judged by ".PXF". A file without a point
        // is deleted, and an empty list deletes all files of the folder.
        const size_t point = entry.name.rfind('.');
        if (point != std::string::npos && !kept.empty()) {
            std::string extension = entry.name.substr(point);
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // This is a substring test, not a comparison of whole entries: a list with ".CPP" also
            // keeps "x.c", and a name that ends in a point is kept by any list that contains a
            // point.
            if (kept.find(extension) != std::string::npos) continue;
        }
        RemoveFile(plat::paths::Join(folder, entry.name));
    }
    return 1;
}

int Quenxml_CWBTree::RunTargetDefinitionTool(const std::vector<std::string>& arguments) {
    // 1: imported or exported cleanly, 0: done with warnings in its log;
    // anything else (2, a signal, a program that did not start) failed.
    int exitCode = -1;
    // The start value of -1 is outside the two accepted codes, so a run that sets no exit code
    // counts as failed and shows -1 in the error line.
    const int started = _Quenxml_ExecuteCommand(arguments, &exitCode);
    if (started && (exitCode == 0 || exitCode == 1)) return 1;
    TraceErr("Error: the target definition tool failed (exit code " + std::to_string(exitCode) + ")");
    return 0;
}

int Quenxml_CWBTree::CheckElementName(const std::string& name, const std::string& kind) {
    bool ok = plat::paths::CheckName(name) == plat::paths::NameFault::None &&
              name.find_first_of("\"'") == std::string::npos;
    // An IEC identifier: a letter or '_' first, then letters, digits and
    // single underscores; this is what the server accepts as an element name.
    if (ok) {
        const auto letter = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
        // "_Pump1" passes, while "1Pump" and "Pump__1" are refused. The casts to unsigned char are
        // needed because isalpha and isalnum are undefined for negative values, which bytes above
        // 127 can give.
        ok = letter(static_cast<unsigned char>(name[0])) && name.find("__") == std::string::npos;
        for (unsigned char c : name) ok = ok && (std::isalnum(c) || c == '_');
    }
    if (!ok) TraceErr("Error: The " + kind + " name '" + name + "' is not a valid element name.");
    return ok ? 1 : 0;
}

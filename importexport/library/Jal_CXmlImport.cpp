/*
 * Unpacks an exchange package into a working folder and writes one document from it into the
 * project database. UnpackPackage has to run before an element import, since that reads its
 * document from the working folder; ImportSubData does the unpacking itself. An element import
 * runs between Begin, which connects the server, and End, which refreshes the content list and
 * disconnects. In between, a document tree loads the XML and writes it, and the outcome goes
 * through End as the return value. The steps share the connection state in m_bConnected: without a
 * connection no element is written.
 */
#include "importexport/library/Jal_CXmlImport.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/server/Ruk_CDataServer.h"
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/text/Jal_Texts.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_CDevicesTree.h"
#include "xml/Quenxml_CExternalBindingsTree.h"
#include "xml/Quenxml_CGlobalVariablesTree.h"
#include "xml/Quenxml_CPOUTree.h"
#include "xml/Quenxml_CProjectTree.h"
#include "xml/Quenxml_CResPropertiesTree.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/Quenxml_VelscopeDependencies.h"

#include <filesystem>
#include <type_traits>

namespace {

namespace fs = std::filesystem;
using namespace jal_xmljob;

constexpr const char* kImportTraceFile = "Jal_IMPORT_TRACE.TXT";
constexpr const char* kNoCode = "11";

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Only called once the lengths are equal, so one index serves both strings. The cast matters:
    // std::tolower is undefined for a negative char, which a non-ASCII letter can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A file name without folder: no separator, drive or "..".
bool IsPlainFileName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b.xml" fails as well as "../b.xml"; the
    // colon covers forms such as "C:b.xml".
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// Puts a companion file in place: only when its source exists; an existing
// target is made writable and deleted first.
void PlaceCompanion(const std::string& source, const std::string& target) {
    // The error code overloads keep a file problem from throwing. No step's error is looked at, so
    // a companion that cannot be placed does not change the result of the import.
    std::error_code error;
    if (!fs::is_regular_file(source, error)) return;
    if (fs::exists(target, error)) {
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove(target, error);
    }
    // Without an overwrite option the copy fails on an existing target, which is why the old one
    // is removed first.
    fs::copy_file(source, target, error);
}

}  // namespace

// The initialiser of m_Settings reads m_strProjectFolder, so that member must stay declared before
// it. The content list and the three code lists are kept as plain pointers: they belong to the
// caller and must outlive this object.
Jal_CXmlImport::Jal_CXmlImport(const char* projectFolder, const char* binFolder, std::string* contentList,
                               int keepBackups, int replace, Jal_ProgressWindow window, const char* connection,
                               const Jal_CodeList* configurations, const Jal_CodeList* resources,
                               const Jal_CodeList* pous)
    : m_strProjectFolder(Text(projectFolder)),
      m_strBinFolder(Text(binFolder)),
      m_strConnection(Text(connection)),
      m_pContentList(contentList),
      m_bKeepBackups(keepBackups),
      m_bReplace(replace),
      m_Window(window),
      m_pConfigurations(configurations),
      m_pResources(resources),
      m_pPous(pous),
      m_Output(window),
      m_Settings(m_strProjectFolder) {
    // The working folder is asked for only under the lock. If the lock fails the path stays empty,
    // and UnpackPackage then refuses to run.
    if (m_Folders.Lock(m_Settings.m_strTemporary)) m_strWorkFolder = m_Folders.Working("JalIMFiles");
    m_pServer = std::make_unique<Ruk_CDataServer>(1, nullptr);
    // Settings that could not be read count as trace level 1, yet the file is still opened only
    // when a bin folder is known. Mode "wb" empties the trace of an earlier run.
    const int32_t level = m_Settings.m_bRead ? m_Settings.m_nTraceLevel : 1;
    if (level != 0 && !m_Settings.m_strBinFolder.empty())
        m_pTrace = std::fopen((m_Settings.m_strBinFolder + "/" + kImportTraceFile).c_str(), "wb");
}

Jal_CXmlImport::~Jal_CXmlImport() {
    // Reset by hand so that the server goes before the trace file is closed; as a member it would
    // otherwise be destroyed only after this body.
    m_pServer.reset();
    if (m_pTrace) std::fclose(m_pTrace);
}

void Jal_CXmlImport::Trace(int number) { Jal_TraceMessage(number, m_pTrace, m_Window); }

std::string Jal_CXmlImport::DocumentPath(const std::string& xmlFile) const {
    // The name comes from the package's "info.xml" (through the caller or
    // not): it names a file the unpacking made, never one elsewhere. Any
    // other name gives no path, and the document does not load.
    if (!IsPlainFileName(xmlFile)) return std::string();
    return m_strWorkFolder + "/" + xmlFile;
}

void Jal_CXmlImport::Begin() {
    Trace(4028);
    Trace(3984);
    std::string out;
    m_pServer->DsInitialization(out);
    // DsConnect takes a pointer to a string it may change, so it gets a copy and the member keeps
    // the caller's text for a later connection.
    std::string connection = m_strConnection;
    // Begin reports nothing itself: the imports have to test m_bConnected before they touch the
    // database.
    m_bConnected = m_pServer->DsConnect(m_strProjectFolder, 1, 0, &connection, nullptr, 1) != 0;
}

// Closes what Begin opened and passes the result through, so every path after Begin has to return
// by way of it. The content list is built before the disconnect because it is read from the
// database.
int32_t Jal_CXmlImport::End(int32_t result) {
    // The connection closes whatever the import gave.
    if (result != 0) BuildContentList();
    Trace(3983);
    if (m_bConnected) m_pServer->DsDisconnect(1);
    m_bConnected = false;
    Trace(result == 1 || result == 3 ? 4025 : 4026);
    return result;
}

// Works from the end of the entry, since the name has no separator after it: "Line207" matches the
// name "line2" and gives "07". An entry shorter than two characters is skipped.
std::string Jal_CXmlImport::ConfigurationCode(const Jal_CodeList* list, const std::string& name) {
    if (list)
        for (const std::string& entry : *list)
            if (entry.size() >= 2 && EqualNoCase(entry.substr(0, entry.size() - 2), name))
                return entry.substr(entry.size() - 2);
    return kNoCode;
}

// Here one character stands between the name and the dash, and it is left out of the comparison:
// in "Pump2-07" the dash is at 5, the name is the first 4 characters, "Pump", and the code is
// "07".
std::string Jal_CXmlImport::PouCode(const Jal_CodeList* list, const std::string& name) {
    if (list)
        for (const std::string& entry : *list) {
            const size_t dash = entry.find('-');
            // A dash at position 0 must be skipped, because dash - 1 would wrap round to a huge
            // length and compare the whole entry.
            if (dash == std::string::npos || dash == 0 || entry.size() < 2) continue;
            if (EqualNoCase(entry.substr(0, dash - 1), name)) return entry.substr(entry.size() - 2);
        }
    return kNoCode;
}

// Nests POUs in resources in configurations, each with its code and with a comma after each item,
// the last one included. With no code lists, a configuration Conf holding resource Res with POU
// Main gives "Conf11(Res1111[Main11,],),".
void Jal_CXmlImport::BuildContentList() {
    if (!m_pContentList || !m_bConnected) return;
    Ruk_CObList configurations;
    m_pServer->DsGetConfigurations(configurations, 1);
    // A project without configurations leaves the caller's string as it was, instead of emptying
    // it.
    if (configurations.OfType<Ruk_CTConfiguration>().empty()) return;
    std::string content;
    for (const auto* c : configurations.OfType<Ruk_CTConfiguration>()) {
        content += c->m_Name + ConfigurationCode(m_pConfigurations, c->m_Name) + "(";
        Ruk_CObList resources;
        m_pServer->DsGetResources(resources, c->m_RefConfiguration);
        for (const auto* r : resources.OfType<Ruk_CTResource>()) {
            content += r->m_Name + ConfigurationCode(m_pResources, r->m_Name) + "11[";
            Ruk_CObList pous;
            m_pServer->DsGetPOUs(pous, r->m_RefResource);
            for (const auto* p : pous.OfType<Ruk_CTPOU>()) content += p->m_Name + PouCode(m_pPous, p->m_Name) + ",";
            content += "],";
        }
        content += "),";
    }
    *m_pContentList = content;
}

int32_t Jal_CXmlImport::UnpackPackage(const std::string& package) {
    if (m_strWorkFolder.empty()) {
        Jal_SendLine(m_Window, "jal:" + Jal_Format(4100, {m_Settings.m_strTemporary}) + ";");
        return 0;
    }
    // Files of an earlier package would otherwise lie among the new ones and could be loaded in
    // their place.
    Jal_DeleteFilesOf(m_strWorkFolder);
    const std::string zpp = m_strWorkFolder + "/" + kCompressedFile;
    const std::string grp = m_strWorkFolder + "/" + kGroupFile;
    Jal_CModuleHeaderRecord record;
    Jal_CGroupFile group;
    // A package that fails its checks is never decompressed.
    if (Jal_ExtractPayload(package, zpp, record) != JAL_GROUP_OK) return 0;
    // The steps build on each other: the payload becomes the group file, and the group file
    // becomes the single documents. The first failure ends the chain.
    return group.Decompress(zpp, grp) == JAL_GROUP_OK && group.Ungroup(grp, m_strWorkFolder) == JAL_GROUP_OK ? 1 : 0;
}

// A written element: 3 when an IEC 61499 program was among its POUs.
int32_t Jal_CXmlImport::Done(const Quenxml_CWBTree& document) { return document.GetIEC61499() ? 3 : 1; }

void Jal_CXmlImport::Prepare(Quenxml_CWBTree& document) {
    document.SetTraceFile(m_pTrace);
    document.SetKeepBackup(m_bKeepBackups);
}

int32_t Jal_CXmlImport::ImportProject(const std::string& xmlFile) {
    Begin();
    Trace(4024);
    std::error_code error;
    // A failed copy is ignored: the import goes on with the project.gpm the project already has,
    // if any.
    fs::copy_file(m_strWorkFolder + "/project.gpm", m_strProjectFolder + "/project.gpm",
                  fs::copy_options::overwrite_existing, error);
    Quenxml_CProjectTree document(m_strProjectFolder, m_strWorkFolder, m_strBinFolder, &m_Output, m_pServer.get(), 1);
    Prepare(document);
    Quenxml_VelscopeDependencies::InitImportPath(m_strProjectFolder, m_strWorkFolder, m_pServer.get());
    // The tests run left to right, so nothing is loaded without a connection and nothing is
    // written from a document that did not load. The result is held in a variable so that
    // CleanPath runs on failure too.
    const int32_t result = m_bConnected && document.LoadFromXML(DocumentPath(xmlFile), 1, 1) &&
                                   document.WriteToDatabase(1, 1, nullptr, 0) > 0
                               ? Done(document)
                               : 0;
    Quenxml_VelscopeDependencies::CleanPath();
    return End(result);
}

int32_t Jal_CXmlImport::ImportConfig(const std::string& xmlFile, const std::string& configuration, long* reference) {
    // Cleared first, so the caller reads 0 after any failure.
    if (reference) *reference = 0;
    Begin();
    Trace(4024);
    Quenxml_CConfigTree document(m_strProjectFolder, m_strWorkFolder, m_strBinFolder, &m_Output, m_pServer.get(),
                                 nullptr, 1);
    Prepare(document);
    int32_t result = 0;
    if (m_bConnected) {
        // A reference of 0 stands for no existing configuration, which is also what is passed on
        // when replacing is off.
        const int32_t existing = m_bReplace ? document.FindRefConfig(configuration, 1) : 0;
        if (document.LoadFromXML(DocumentPath(xmlFile), 1, 1)) {
            const int32_t written = document.WriteToDatabase(existing, 1, 1, configuration.c_str(), 0);
            if (written > 0) {
                if (reference) *reference = written;
                result = Done(document);
                const std::string folder = m_strProjectFolder + "/" + configuration;
                PlaceCompanion(m_strWorkFolder + "/Config.bmp", folder + "/Config.bmp");
                std::string source = DocumentPath(xmlFile);
                // Puts the suffix before the extension: "Conf.xml" becomes "Conf_IOConfig.xml". A
                // dot that lies before the last slash belongs to a folder name, so the suffix then
                // goes at the end.
                const size_t dot = source.rfind('.');
                source.insert(dot == std::string::npos || dot < source.rfind('/') ? source.size() : dot, "_IOConfig");
                PlaceCompanion(source, folder + "/" + configuration + "_IOConfig.xml");
            }
        }
    }
    return End(result);
}

int32_t Jal_CXmlImport::ImportResource(const std::string& xmlFile, const std::string& configuration,
                                       const std::string& resource, long* reference) {
    if (reference) *reference = 0;
    Begin();
    Trace(4024);
    Quenxml_CResourceTree document(m_strProjectFolder, m_strWorkFolder, m_strBinFolder, &m_Output, m_pServer.get(), 0,
                                   nullptr, 1);
    Prepare(document);
    int32_t result = 0;
    if (m_bConnected) {
        const int32_t existing = m_bReplace ? document.FindRefResource(resource, configuration) : 0;
        if (document.LoadFromXML(DocumentPath(xmlFile), 1, 1)) {
            const int32_t written =
                document.WriteToDatabase(existing, 1, 1, resource.c_str(), configuration.c_str(), 0);
            if (written > 0) {
                if (reference) *reference = written;
                result = Done(document);
            }
        }
    }
    return End(result);
}

int32_t Jal_CXmlImport::ImportPou(const std::string& xmlFile, const std::string& configuration,
                                  const std::string& resource, const std::string& pou, long* reference) {
    if (reference) *reference = 0;
    Begin();
    Trace(4024);
    Quenxml_CPOUTree document(m_strProjectFolder, m_strWorkFolder, m_strBinFolder, configuration, resource, &m_Output,
                              m_pServer.get(), nullptr, 1);
    Prepare(document);
    int32_t result = 0;
    if (m_bConnected) {
        const int32_t resourceRef = document.FindRefResource(resource, configuration);
        if (document.LoadFromXML(DocumentPath(xmlFile), 1, 1)) {
            // The source base name: the document's name without ".xml".
            std::string base = xmlFile;
            // Removes each ".xml", not just the last; every pass shortens the string by four, so
            // the loop ends.
            for (size_t at; (at = base.find(".xml")) != std::string::npos;) base.erase(at, 4);
            // Looked up even when replacing is off, because the match decides whether the import
            // is refused.
            const int32_t found = document.FindRefPOU(pou, resourceRef);
            if (found != 0 && !m_bReplace) {
                // Without the replace flag the POU would be added beside the
                // one of the same name: the resource is left as it is.
                Jal_SendLine(m_Window, "jal:The POU " + pou + " already exists in the resource " + resource +
                                           ": it is not imported.;");
                return End(0);
            }
            const int32_t existing = m_bReplace ? found : 0;
            // Only an added POU needs a position taken from those already in the resource; when
            // replacing, 0 is passed.
            const int32_t order = m_bReplace ? 0 : document.GetMaxOrder(resourceRef, 0);
            const int32_t written =
                document.WriteToDatabase(existing, resourceRef, base, 1, 0, order, pou.c_str(), 0);
            if (written >= 1) {
                if (reference) *reference = written;
                result = Done(document);
            }
        }
    }
    return End(result);
}

namespace {

// What the import of one sub-document needs.
struct SubDocumentJob {
    // The two folders are references into the import object, so a job must not outlive it; the
    // three strings at the end are copies.
    const std::string& project;
    const std::string& work;
    Quenxml_IOutput* output;
    Ruk_CDataServer* server;
    std::FILE* trace;
    std::string path, resource, configuration;
};

// Loads a sub-document and writes it into its resource (the defined words
// into the project); the backups are always kept.
template <typename Tree>
int ImportInto(const SubDocumentJob& job) {
    Tree document(job.project, job.work, "", job.output, job.server, nullptr, 0);
    document.SetTraceFile(job.trace);
    document.SetKeepBackup(1);
    if (!document.LoadFromXML(job.path, 1, 1)) return 0;
    // The branch has to be chosen at compile time: the call in the other one is discarded, so a
    // tree type needs only the form of WriteToDatabase used for it.
    if constexpr (std::is_same_v<Tree, Quenxml_CDefinedWordsTree>)
        return document.WriteToDatabase();
    else
        return document.WriteToDatabase(document.FindRefResource(job.resource, job.configuration));
}

}  // namespace

int32_t Jal_CXmlImport::ImportSubDocument(const std::string& xmlFile, int32_t kind, const std::string& resource,
                                          const std::string& configuration) {
    Begin();
    Trace(4024);
    const SubDocumentJob job{m_strProjectFolder, m_strWorkFolder, &m_Output, m_pServer.get(), m_pTrace,
                             DocumentPath(xmlFile), resource, configuration};
    int ok = 1;
    // Tested before the kinds so that a missing connection fails them all at once. A kind outside
    // 5 to 10 passes every test and leaves ok at 1.
    if (kind >= 5 && kind <= 10 && !m_bConnected) ok = 0;
    else if (kind == 5) ok = ImportInto<Quenxml_CResPropertiesTree>(job);
    else if (kind == 6) ok = ImportInto<Quenxml_CDevicesTree>(job);
    else if (kind == 7) ok = ImportInto<Quenxml_CWiringTree>(job);
    else if (kind == 8) ok = ImportInto<Quenxml_CExternalBindingsTree>(job);
    else if (kind == 9) ok = ImportInto<Quenxml_CGlobalVariablesTree>(job);
    else if (kind == 10) ok = ImportInto<Quenxml_CDefinedWordsTree>(job);
    if (!ok) Trace(4031);
    return End(ok ? 1 : 0);
}

int32_t Jal_CXmlImport::ImportSubData(const std::string& package, int32_t resource) {
    if (!UnpackPackage(package)) return 0;
    Quenxml_CWBTree info(m_strProjectFolder, m_strWorkFolder, m_strBinFolder, kInfoDocument, nullptr, m_pServer.get(),
                         nullptr, 0);
    if (!info.LoadFromXML(m_strWorkFolder + "/" + kInfoFile, 1, 1) || !info.GetRoot()) return 0;
    // The order is significant: the index plus 5 is the kind ImportSubDocument expects.
    // "wiredVars" at index 2 gives 7, the wiring tree.
    static const char* const kTags[] = {"resourceProperties", "deviceInstances", "wiredVars",
                                        "externalBindings",   "globalVariables", "definedWords"};
    const std::string tag = info.GetRoot()->GetTag();
    const std::string file = info.GetRoot()->GetAttribute(kFileNameAttribute);
    int32_t kind = 0;
    for (int32_t i = 0; i < 6; ++i)
        if (tag == kTags[i]) kind = 5 + i;
    if (kind == 0) {
        Trace(4033);
        return 0;
    }
    // This connection serves only the resource check and the two name look-ups that follow.
    if (!m_bConnected) {
        std::string out, connection = m_strConnection;
        m_pServer->DsInitialization(out);
        m_bConnected = m_pServer->DsConnect(m_strProjectFolder, 1, 0, &connection, nullptr, 1) != 0;
        if (!m_bConnected) return 0;
    }
    if (!info.IsResourceRefValid(resource)) {
        Trace(4030);
        return 0;
    }
    // Both names are fetched while still connected, since ImportSubDocument finds the resource by
    // name and not by this reference.
    const std::string resourceName = info.GetResourceName(resource);
    const std::string configuration = info.GetConfigNameFromResource(resource);
    // The element import connects anew.
    m_pServer->DsDisconnect(1);
    m_bConnected = false;
    return ImportSubDocument(file, kind, resourceName, configuration) == 1 ? 1 : 0;
}

#include "importexport/library/Jal_CXmlExport.h"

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

namespace {

using namespace jal_xmljob;

constexpr const char* kTraceFile = "Jal_EXPORT_TRACE.TXT";

enum : int { kProject = 0, kConfiguration = 1, kResource = 2, kPou = 3, kSubDocument = 5 };

}  // namespace

Jal_CXmlExport::Jal_CXmlExport(const char* package, const char* projectFolder, const char* binFolder,
                               const char* displayProject, int32_t checksum, Jal_ProgressWindow window,
                               const char* connection)
    : m_strPackage(Text(package)),
      m_strProjectFolder(Text(projectFolder)),
      m_strBinFolder(Text(binFolder)),
      m_strDisplayProject(Text(displayProject)),
      m_strConnection(Text(connection)),
      m_nChecksum(checksum),
      m_Window(window),
      m_Output(window),
      m_Settings(m_strProjectFolder) {
    if (m_Folders.Lock(m_Settings.m_strTemporary)) {
        m_strWorkFolder = m_Folders.Working("JalEXFiles");
        m_strGroupFolder = m_Folders.Working("JalEXGroup");
    }
    Quenxml_VelscopeDependencies::InitExportPath(m_strDisplayProject, m_strWorkFolder, m_strGroupFolder, &m_Output);
    m_pServer = std::make_unique<Ruk_CDataServer>(1, nullptr);
    if (m_Settings.m_nTraceLevel != 0 && !m_strProjectFolder.empty())
        m_pTrace = std::fopen((m_strProjectFolder + "/" + kTraceFile).c_str(), "wb");
}

Jal_CXmlExport::~Jal_CXmlExport() {
    m_pServer.reset();
    if (m_pTrace) std::fclose(m_pTrace);
    Quenxml_VelscopeDependencies::CleanPath();
}

void Jal_CXmlExport::Trace(int number) { Jal_TraceMessage(number, m_pTrace, m_Window); }

bool Jal_CXmlExport::Start() {
    Trace(4029);
    if (m_strWorkFolder.empty() || m_strGroupFolder.empty()) {
        Jal_SendLine(m_Window, "jal:" + Jal_Format(4100, {m_Settings.m_strTemporary}) + ";");
        return false;
    }
    Trace(4007);
    Jal_DeleteFilesOf(m_strWorkFolder);
    Jal_DeleteFilesOf(m_strGroupFolder);
    std::string out;
    if (m_pServer->DsInitialization(out) != 1) return false;
    Trace(3984);
    std::string connection = m_strConnection;
    // A failed connection shows when the document is built.
    m_bConnected = m_pServer->DsConnect(m_strProjectFolder, 1, 0, &connection, nullptr, 1) != 0;
    return true;
}

bool Jal_CXmlExport::ReadResourceInfo(int32_t headerResource) {
    const bool found = m_Info.Read(*m_pServer, headerResource);
    if (m_Info.m_bResourceCallFailed) Trace(4030);
    return found;
}

int32_t Jal_CXmlExport::Export(int kind, int32_t headerResource, const std::string& file,
                               const std::function<Document()>& make,
                               const std::function<int(Quenxml_CWBTree&)>& build,
                               const std::function<void(Quenxml_CWBTree&)>& afterSave) {
    const bool withHeader = kind == kResource || kind == kPou;
    if (!Start() || (withHeader && !ReadResourceInfo(headerResource))) {
        Trace(4027);
        return 0;
    }
    Trace(4021);
    Document document = make();
    document->SetTraceFile(m_pTrace);
    document->SetInfo(1);
    if (!m_bConnected || !build(*document)) {
        Finish(false);
        return 0;
    }
    // A document that cannot be saved leaves the working folders as they
    // are, for a look; the next export empties them.
    if (!document->SaveToXML(m_strWorkFolder + "/" + file, 1, 1)) return 0;
    if (afterSave) afterSave(*document);
    WriteInfo(*document, file);
    return Finish(true) ? 1 : 0;
}

void Jal_CXmlExport::WriteInfo(Quenxml_CWBTree& document, const std::string& file) {
    Quenxml_CElement* info = document.GetInfoElement();
    if (!info) return;
    info->AddAttribute(kFileNameAttribute, file);
    // The info document works on a copy of its own: the elements it builds
    // hold nodes of that document and must go with it.
    auto* copy = new Quenxml_CElement();
    *copy = *info;
    Quenxml_CWBTree bare(m_strProjectFolder, m_strWorkFolder, m_strBinFolder, kInfoDocument, nullptr, nullptr,
                         copy, 0);
    bare.MakeInfoTree(copy);
    bare.SaveToXML(m_strWorkFolder + "/" + kInfoFile, 1, 1);
}

// The package says whether it was written: grouping, compression and the
// package file each must succeed.
bool Jal_CXmlExport::Finish(bool built) {
    bool written = false;
    if (built) {
        Trace(4006);
        Jal_CGroupFile group;
        const std::string grp = m_strGroupFolder + "/" + kGroupFile;
        const std::string zpp = m_strWorkFolder + "/" + kCompressedFile;
        int32_t status = group.Group(m_strWorkFolder + "/*.*", grp);
        if (status == JAL_GROUP_OK) status = group.Compress(grp, zpp);
        if (status == JAL_GROUP_OK) status = WritePackage();
        written = status == JAL_GROUP_OK;
        if (!written) {
            // The trace says which step failed.
            if (m_pTrace) std::fprintf(m_pTrace, "%s\r\n", Jal_CGroupFile::StatusText(status));
            Trace(4019);
        }
    } else {
        Trace(4019);
    }
    Trace(4007);
    Jal_RemoveFolder(m_strWorkFolder);
    Jal_RemoveFolder(m_strGroupFolder);
    Trace(3983);
    if (m_bConnected) m_pServer->DsDisconnect(1);
    m_bConnected = false;
    Trace(written ? 4020 : 4027);
    return written;
}

int32_t Jal_CXmlExport::WritePackage() {
    return Jal_WritePackage(m_strWorkFolder + "/" + kCompressedFile, m_strPackage,
                            m_Info.Header(1, static_cast<uint32_t>(m_nChecksum)), m_Info.HeaderByteOrder());
}

int32_t Jal_CXmlExport::ExportProject(const std::string& document, int32_t project) {
    return Export(
        kProject, 0, document + ".xml",
        [&] {
            return Document(std::make_unique<Quenxml_CProjectTree>(m_strProjectFolder, m_strWorkFolder, m_strBinFolder,
                                                                   &m_Output, m_pServer.get(), 0));
        },
        [&](Quenxml_CWBTree& d) { return static_cast<Quenxml_CProjectTree&>(d).MakeFromDatabase(project, 1, 0); });
}

int32_t Jal_CXmlExport::ExportConfig(const std::string& document, int32_t configuration) {
    return Export(
        kConfiguration, 0, document + ".xml",
        [&] {
            return Document(std::make_unique<Quenxml_CConfigTree>(m_strProjectFolder, m_strWorkFolder, m_strBinFolder,
                                                                  &m_Output, m_pServer.get(), nullptr, 0));
        },
        [&](Quenxml_CWBTree& d) {
            return static_cast<Quenxml_CConfigTree&>(d).MakeFromDatabase(configuration, 1, 0);
        });
}

int32_t Jal_CXmlExport::ExportResource(const std::string& document, int32_t resource, int32_t headerResource,
                                       int withTarget) {
    return Export(
        kResource, headerResource, document + ".xml",
        [&] {
            return Document(std::make_unique<Quenxml_CResourceTree>(m_strProjectFolder, m_strWorkFolder,
                                                                    m_strBinFolder, &m_Output, m_pServer.get(),
                                                                    withTarget, nullptr, 0));
        },
        [&](Quenxml_CWBTree& d) { return static_cast<Quenxml_CResourceTree&>(d).MakeFromDatabase(resource, 1, 0); });
}

int32_t Jal_CXmlExport::ExportPou(const std::string& document, int32_t pou, int32_t resource,
                                  const std::string& configuration, const std::string& resourceName,
                                  int32_t headerResource) {
    return Export(
        kPou, headerResource, document + ".xml",
        [&] {
            return Document(std::make_unique<Quenxml_CPOUTree>(m_strProjectFolder, m_strWorkFolder, m_strBinFolder,
                                                               configuration, resourceName, &m_Output,
                                                               m_pServer.get(), nullptr, 0));
        },
        [&](Quenxml_CWBTree& d) { return static_cast<Quenxml_CPOUTree&>(d).MakeFromDatabase(pou, resource, 1, 0); },
        [&](Quenxml_CWBTree& d) { static_cast<Quenxml_CPOUTree&>(d).CopySTF(document); });
}

template <typename Tree>
int32_t Jal_CXmlExport::ExportSubDocument(const std::string& file, int32_t resource) {
    return Export(
        kSubDocument, 0, file,
        [&] {
            return Document(
                std::make_unique<Tree>(m_strProjectFolder, m_strWorkFolder, "", &m_Output, m_pServer.get(), nullptr, 0));
        },
        [resource](Quenxml_CWBTree& d) { return static_cast<Tree&>(d).MakeFromDatabase(resource); });
}

int32_t Jal_CXmlExport::ExportSubData(int32_t scope, int32_t kind, int32_t resource) {
    scope &= 0xFFFF;
    kind &= 0xFFFF;
    if (scope == 2) {
        switch (kind) {
            case 0: return ExportSubDocument<Quenxml_CResPropertiesTree>("_Properties.xml", resource);
            case 1: return ExportSubDocument<Quenxml_CDevicesTree>("_Devices.xml", resource);
            case 2: return ExportSubDocument<Quenxml_CWiringTree>("_Wiring.xml", resource);
            case 3: return ExportSubDocument<Quenxml_CExternalBindingsTree>("_ExternalBindings.xml", resource);
            case 4: return ExportSubDocument<Quenxml_CGlobalVariablesTree>("_GlobalVariables.xml", resource);
            default:
                // Nothing to export: an empty package.
                if (!Start()) {
                    Trace(4027);
                    return 0;
                }
                Trace(4021);
                return Finish(true) ? 1 : 0;
        }
    }
    if (scope == 0 && kind == 5)
        return Export(
            kSubDocument, 0, "_DefinedWords.xml",
            [&] {
                return Document(std::make_unique<Quenxml_CDefinedWordsTree>(m_strProjectFolder, m_strWorkFolder, "",
                                                                            &m_Output, m_pServer.get(), nullptr, 0));
            },
            [](Quenxml_CWBTree& d) { return static_cast<Quenxml_CDefinedWordsTree&>(d).MakeFromDatabase(); });
    return 1;
}

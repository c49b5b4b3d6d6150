/*
 * Runs the export of one resource from the database to the finished package. Run takes the job's
 * folders, connects to the project, loads defines, resource and types, and writes them as one text
 * into the working folder. It copies the POU sources beside that text, groups the whole folder,
 * compresses the group and wraps it in a module header. The steps depend on each other through the
 * files in the two job folders, so their order matters. A failed step shows an error and the rest
 * is skipped, but cleaning up and disconnecting still follow.
 */
#include "importexport/text/Jal_CTextExport.h"

#include "database/server/Ruk_CDataServer.h"
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/package/Jal_StdioFile.h"
#include "importexport/text/Jal_JobSettings.h"
#include "importexport/text/Jal_Texts.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kTextFile = "Jal_RES.TXT";
constexpr const char* kResourcePart = "Jal_RES_RES.TXT";
constexpr const char* kGroupFile = "Jal_RES.GRP";
constexpr const char* kCompressedFile = "Jal_RES.ZPP";
constexpr const char* kTraceFile = "Jal_EXPORT_TRACE.TXT";
constexpr size_t kChunk = 5000;

// Appends one file to another, which only its owner may read (the export's
// files hold the resource's password); false on a failure.
bool Append(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    // release gives up the owning pointer, so this function must close the file itself on every
    // path.
    std::FILE* out = jal_package::CreatePrivate(to, true).release();
    bool ok = out != nullptr;
    char block[kChunk];
    for (size_t got; ok && (got = std::fread(block, 1, sizeof block, in)) > 0;)
        ok = std::fwrite(block, 1, got, out) == got;
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // The last buffered bytes are written by fclose, so a full disk may show up only here.
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

bool CopyFile(const std::string& from, const std::string& to) {
    // Append would add to an existing file, so the old one goes first. Its absence is normal and
    // the result is ignored.
    std::remove(to.c_str());
    return Append(from, to);
}

}  // namespace

Jal_CTextExport::Jal_CTextExport(std::string packagePath, std::string projectFolder, int32_t resource,
                                 int withTarget, Jal_ProgressFn progress, std::string connection)
    : m_strPackagePath(std::move(packagePath)),
      m_strProjectFolder(std::move(projectFolder)),
      m_strConnection(std::move(connection)),
      m_lRefResource(resource),
      m_nWithTarget(withTarget),
      m_pProgress(progress) {
    const Jal_CJobSettings settings(m_strProjectFolder);
    m_strTemporary = settings.m_strTemporary;
    m_strBinFolder = settings.m_strBinFolder;
    m_nTraceLevel = settings.m_nTraceLevel;
    // The writers are given this raw pointer, so the server is created first; being declared
    // before them, it is also destroyed after them.
    m_pServer = std::make_unique<Ruk_CDataServer>(1, nullptr);
    m_pTypes = std::make_unique<Jal_CTypeWriter>(m_pServer.get());
    m_pDefines = std::make_unique<Jal_CDefineWriter>(m_pServer.get());
    m_pResource = std::make_unique<Jal_CResWriter>(m_lRefResource, m_nWithTarget, m_pServer.get());
    // If the trace file cannot be opened the pointer stays null and the export runs as one without
    // a trace.
    if (m_nTraceLevel != 0 && !m_strBinFolder.empty())
        m_pTrace = std::fopen((m_strBinFolder + "/" + kTraceFile).c_str(), "wb");
}

// The trace is closed here and not at the end of Run, because Cleanup reads the open file as the
// sign that the folders are to be kept.
Jal_CTextExport::~Jal_CTextExport() {
    if (m_pTrace) std::fclose(m_pTrace);
}

void Jal_CTextExport::Trace(int number) {
    const std::string text = Jal_Text(number);
    if (m_pProgress) m_pProgress(text.c_str(), 0);
    if (m_pTrace) std::fprintf(m_pTrace, "%s\r\n", text.c_str());
}

int32_t Jal_CTextExport::Run() {
    // The lock comes first, and a failure stops the chain before any folder is emptied, so another
    // job's files stay untouched.
    if (!m_Folders.Lock(m_strTemporary) ||
        (m_strWorkFolder = m_Folders.Working("JalEXFiles")).empty() ||
        (m_strGroupFolder = m_Folders.Working("JalEXGroup")).empty()) {
        Jal_ShowError(Jal_Format(4100, {m_strTemporary}));
        return 0;
    }
    Trace(4007);
    // A traced run keeps its folders. What it left must go, because everything in the working
    // folder is grouped below.
    Jal_DeleteFilesOf(m_strWorkFolder);
    Jal_DeleteFilesOf(m_strGroupFolder);

    bool written = false;
    std::string out;
    m_pServer->DsInitialization(out);
    Trace(3984);
    std::string connection = m_strConnection;
    m_bConnected = m_pServer->DsConnect(m_strProjectFolder, 1, 0, &connection, nullptr, 1) != 0;
    if (!m_bConnected) {
        Jal_ShowError(Jal_Text(4019));
    } else if (!Extract() || !WriteText()) {
        Jal_ShowError(Jal_Text(4019));
    } else {
        Trace(4005);
        if (ReadResourceInfo() && !CopySources()) {
            Jal_ShowError(Jal_Text(4019));
        } else {
            Trace(4006);
            Jal_CGroupFile group;
            const std::string grp = m_strGroupFolder + "/" + kGroupFile;
            const std::string zpp = m_strWorkFolder + "/" + kCompressedFile;
            if (group.Group(m_strWorkFolder + "/*", grp) != JAL_GROUP_OK || group.Compress(grp, zpp) != JAL_GROUP_OK)
                Jal_ShowError(Jal_Text(4019));
            else if (!(written = WritePackage()))
                Jal_ShowError(Jal_Text(4019));
        }
    }
    // Reached after success and failure alike, but not when the folders could not be taken, where
    // there is nothing to clean up.
    Cleanup();
    Trace(3983);
    if (m_bConnected) m_pServer->DsDisconnect(1);
    m_bConnected = false;
    return written ? 1 : 0;
}

bool Jal_CTextExport::Extract() {
    Trace(4008);
    m_Version.SetVersion();
    if (!m_pDefines->Load()) return false;
    Trace(4010);
    // The set of used types is handed to the resource first and to the types last. Keep this
    // order, even though the types come first in the finished text.
    if (!m_pResource->Load(m_UsedTypes)) return false;
    Trace(4009);
    return m_pTypes->Load(m_UsedTypes);
}

bool Jal_CTextExport::WriteText() {
    // The text is put together from two files: the part gets the defines and the resource, the
    // text gets the version and the types, and then the part is appended. The result reads
    // version, types, defines, resource.
    const std::string part = m_strWorkFolder + "/" + kResourcePart;
    const std::string text = m_strWorkFolder + "/" + kTextFile;
    // The resource's part holds its password ("PASS:"): both files are the
    // owner's only.
    std::FILE* file = jal_package::CreatePrivate(part).release();
    if (!file) {
        Jal_ShowError(Jal_Text(3980));
        return false;
    }
    Trace(4011);
    m_pDefines->Write(file);
    Trace(4013);
    m_pResource->Write(file);
    bool ok = std::fclose(file) == 0;
    file = jal_package::CreatePrivate(text).release();
    if (file) {
        Trace(4012);
        m_Version.Write(file);
        m_pTypes->Write(file);
        // fclose stands on the left of && so that the file is closed even when the part has
        // already failed.
        ok = std::fclose(file) == 0 && ok;
    }
    Trace(4014);
    ok = file && ok && Append(part, text);
    // Removed on success too: its content is now in the text, and a part left behind would be
    // grouped into the package a second time.
    std::remove(part.c_str());
    if (!ok) Jal_ShowError(Jal_Text(3980));
    return ok;
}

bool Jal_CTextExport::ReadResourceInfo() { return m_Info.Read(*m_pServer, m_lRefResource); }

// Copies the resource's POU sources ("*.stf" in any case) into the working
// folder. Every copy must succeed: a failed one is named and fails the step.
bool Jal_CTextExport::CopySources() {
    const std::string folder = m_strProjectFolder + "/" + m_Info.m_strConfigurationName + "/" + m_Info.m_strResourceName;
    const std::vector<std::string> names = Jal_SourceFiles(folder);
    for (const auto& name : names) {
        // The copies land directly beside the exchange text, without a folder of their own, since
        // a sub folder would make the grouping fail.
        if (!CopyFile(folder + "/" + name, m_strWorkFolder + "/" + name)) {
            Jal_ShowError(Jal_Text(3975) + ": " + folder + "/" + name);
            return false;
        }
    }
    return true;
}

bool Jal_CTextExport::WritePackage() {
    return Jal_WritePackage(m_strWorkFolder + "/" + kCompressedFile, m_strPackagePath, m_Info.Header(0, 0),
                            m_Info.HeaderByteOrder()) == JAL_GROUP_OK;
}

void Jal_CTextExport::Cleanup() {
    if (m_pTrace) return;  // with a trace the folders stay for inspection
    Trace(4007);
    Jal_RemoveFolder(m_strWorkFolder);
    Jal_RemoveFolder(m_strGroupFolder);
}

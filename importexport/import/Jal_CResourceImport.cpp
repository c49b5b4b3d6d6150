/*
 * Installs a text resource package into a project by working on copies: Run takes the job folder,
 * Unpack fills it, PrepareDatabase puts a copy of the project database beside the unpacked files,
 * a Jal_CTextImport reads the exchange text into that copy, and PutInPlace carries sources and
 * database back. The stages share the working folder and the configuration's name and reference,
 * and rely on what the stage before left there, so their order is fixed. Run turns the outcome
 * into its return code.
 */
#include "importexport/import/Jal_CResourceImport.h"

#include "database/recordsets/base/Ruk_Database.h"
#include "database/server/Ruk_CDataServer.h"
#include "importexport/import/Jal_CTextImport.h"
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/package/Jal_WorkFolders.h"
#include "importexport/text/Jal_JobSettings.h"
#include "importexport/text/Jal_Texts.h"
#include "platform/dao/Dao.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTraceFile = "Jal_IMPORT_TRACE.TXT";

}  // namespace

Jal_CResourceImport::Jal_CResourceImport(std::string package, std::string projectFolder, int32_t configuration,
                                         int backup, Jal_TraceFn progress, std::string connection)
    : m_strPackage(std::move(package)),
      m_strProjectFolder(std::move(projectFolder)),
      m_strConnection(std::move(connection)),
      m_lRefConfiguration(configuration),
      m_nBackup(backup),
      m_pProgress(progress) {}

Jal_CResourceImport::Jal_CResourceImport(std::string package, std::string projectFolder, std::string configuration,
                                         std::string resourceName, int32_t resourceNumber, int backup,
                                         Jal_TraceFn progress, std::string connection)
    : Jal_CResourceImport(std::move(package), std::move(projectFolder), 0, backup, progress, std::move(connection)) {
    // The delegated constructor received reference 0, which makes PrepareDatabase look the
    // configuration up by this name and fill the reference in.
    m_strConfigurationName = std::move(configuration);
    m_strResourceName = std::move(resourceName);
    m_nResourceNumber = resourceNumber;
    m_bWithName = true;
}

Jal_CResourceImport::~Jal_CResourceImport() {
    // Run closes the file and clears the pointer itself, so something is left to close here only
    // when Run was left early, by an exception for instance.
    if (m_pTrace) std::fclose(m_pTrace);
}

void Jal_CResourceImport::Trace(int number) {
    const std::string text = Jal_Text(number);
    if (m_pProgress) m_pProgress(text.c_str(), 0);
    // The file is opened in binary mode, so the line end is written out in full.
    if (m_pTrace) std::fprintf(m_pTrace, "%s\r\n", text.c_str());
}

// The package's payload, checked, decompressed and ungrouped into the
// working folder.
bool Jal_CResourceImport::Unpack() {
    Trace(4004);
    Jal_CModuleHeaderRecord header;
    Jal_CGroupFile group;
    const std::string zpp = m_strWorkFolder + "/Jal_RES.ZPP", grp = m_strWorkFolder + "/Jal_RES.GRP";
    // The steps feed one another: the payload becomes Jal_RES.ZPP, that becomes Jal_RES.GRP, and
    // its members land in the same folder. The first failure stops the chain.
    return Jal_ExtractPayload(m_strPackage, zpp, header) == JAL_GROUP_OK &&
           group.Decompress(zpp, grp) == JAL_GROUP_OK && group.Ungroup(grp, m_strWorkFolder) == JAL_GROUP_OK;
}

bool Jal_CResourceImport::PrepareDatabase() {
    Jal_CImportDatabase db(m_strProjectFolder, m_pProgress, nullptr, m_strConnection);
    if (!db.ReadInitFile()) {
        Jal_ShowError(Jal_Text(3973));
        return false;
    }
    if (!db.Connect()) {
        Jal_ShowError(Jal_Text(3972));
        return false;
    }
    bool ok = true;
    // A positive reference wins and yields the name; otherwise the name yields the reference. Both
    // must be known afterwards: PutInPlace builds its path from the name, and the reading is given
    // the reference.
    if (m_lRefConfiguration > 0)
        ok = db.GetConfigurationName(m_lRefConfiguration, m_strConfigurationName);
    else if (!m_strConfigurationName.empty())
        ok = (m_lRefConfiguration = db.FindConfiguration(m_strConfigurationName)) > 0;
    else
        ok = false;
    if (!ok) Jal_ShowError(Jal_Text(3971));
    // The connection is closed on both outcomes, and before the database is copied or backed up.
    db.Disconnect();
    if (!ok) return false;
    if (!db.CopyDatabaseTo(m_strWorkFolder)) {
        Jal_ShowError(Jal_Text(3974));
        return false;
    }
    if (m_nBackup && !db.BackupDatabase()) {
        Jal_ShowError(Jal_Text(3978));
        return false;
    }
    return true;
}

std::string Jal_CResourceImport::MoveAsideReplacedFolder(const std::string& oldFolder) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder counts as no folder here and
    // stays where it is.
    if (!fs::is_directory(fs::symlink_status(oldFolder, error))) return {};
    const std::string aside = oldFolder + ".JALOLD";
    // A folder of that name left from before would keep the rename from succeeding.
    fs::remove_all(aside, error);
    fs::rename(oldFolder, aside, error);
    return error ? std::string() : aside;
}

void Jal_CResourceImport::ReplaceResourceFolder(const std::string& oldFolder, const std::string& aside) {
    std::error_code error;
    if (m_nBackup) {
        // The backup keeps only the old POU sources.
        Trace(4018);
        const std::string backup = oldFolder + ".BAK";
        // A rename cannot land on a folder that has content, so the previous backup goes first.
        // Errors here do not undo the import, which is already in place.
        fs::remove_all(backup, error);
        const auto sources = Jal_SourceFiles(aside);
        for (const auto& entry : fs::directory_iterator(aside, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(error) && std::find(sources.begin(), sources.end(), name) == sources.end())
                fs::remove(entry.path(), error);
        }
        fs::rename(aside, backup, error);
    } else {
        Trace(4001);
        fs::remove_all(aside, error);
    }
}

// Nothing of the project changes unless every copy succeeds: the database is
// copied last, and a failure removes the folder made and puts back the one
// of a replaced resource.
bool Jal_CResourceImport::PutInPlace(const std::string& resourceName, const std::string& replacedConfiguration,
                                     bool replaced) {
    const std::string oldFolder = m_strProjectFolder + "/" + replacedConfiguration + "/" + resourceName;
    // For project P, configuration C and resource R, "P/C/R" becomes "P/C/R.JALOLD" here and, with
    // a backup wanted, "P/C/R.BAK" once the copies are done.
    const std::string aside = replaced ? MoveAsideReplacedFolder(oldFolder) : std::string();
    Trace(4002);
    const std::string folder = m_strProjectFolder + "/" + m_strConfigurationName + "/" + resourceName;
    std::error_code error;
    const bool madeFolder = !fs::exists(folder, error);
    fs::create_directories(folder, error);
    const auto fail = [&](const std::string& message) {
        Jal_ShowError(message);
        // The old and the new folder can be the same path, so the new one must be gone before the
        // old one can be renamed back to it.
        if (madeFolder) fs::remove_all(folder, error);
        if (!aside.empty()) fs::rename(aside, oldFolder, error);
        return false;
    };
    for (const auto& name : Jal_SourceFiles(m_strWorkFolder)) {
        fs::copy_file(m_strWorkFolder + "/" + name, folder + "/" + name, fs::copy_options::overwrite_existing, error);
        if (error) return fail(Jal_Text(3975) + ": " + name);
    }
    if (!dao::CopyDatabaseFile(m_strWorkFolder + "/" + RUK_PROJECT_DB_NAME, m_strProjectFolder + "/" + RUK_PROJECT_DB_NAME).empty())
        return fail(Jal_Text(3976));
    if (!aside.empty()) ReplaceResourceFolder(oldFolder, aside);
    return true;
}

int32_t Jal_CResourceImport::Run(int32_t& configuration, int32_t& resource, int32_t& replaced) {
    configuration = resource = replaced = 0;
    const Jal_CJobSettings settings(m_strProjectFolder);
    m_strTemporary = settings.m_strTemporary;
    Jal_CJobFolders folders;
    // The working folder is asked for only after the lock is held. This early return comes before
    // the trace file is opened.
    if (!folders.Lock(m_strTemporary) || (m_strWorkFolder = folders.Working("JalIMFiles")).empty()) {
        Jal_ShowError(Jal_Format(4100, {m_strTemporary}));
        return 0;
    }
    // Without the trace file the run goes on all the same.
    if (m_pTrace) std::fclose(m_pTrace);
    m_pTrace = settings.m_nTraceLevel != 0 && !settings.m_strBinFolder.empty()
                   ? std::fopen((settings.m_strBinFolder + "/" + kTraceFile).c_str(), "wb")
                   : nullptr;
    Trace(4003);
    // A run with a trace leaves its files here, and PutInPlace copies whatever source files it
    // finds in this folder, so leftovers would end up in the project.
    Jal_DeleteFilesOf(m_strWorkFolder);

    bool done = false, cancelled = false;
    if (!Unpack()) {
        Jal_ShowError(Jal_Text(3979));
        Jal_ShowError(Jal_Text(3977));
    } else if (PrepareDatabase()) {
        Jal_CImportDatabase db(m_strWorkFolder, m_lRefConfiguration, m_pProgress, m_pTrace, m_strConnection);
        if (m_bWithName) db.SetImportedResourceName(m_strResourceName, m_nResourceNumber);
        if (db.ReadInitFile() && db.Connect()) {
            Jal_CTextImport reader(m_pQuestions);
            reader.SetImportDatabase(&db);
            std::string name, replacedConfiguration;
            int32_t cancel = 0;
            int32_t read = 0;
            {
                // One transaction for the whole reading of the working copy:
                // a commit per stored row would make a journal file each.
                dao::Transaction transaction(*db.Server()->GetDatabase());
                read = reader.ReadFile(m_strWorkFolder + "/Jal_RES.TXT", m_strWorkFolder, name,
                                       replacedConfiguration, resource, replaced, cancel);
                if (read == 1) transaction.Commit();
                else transaction.Rollback();
            }
            // The transaction ended with its block, and the working database must be closed before
            // PutInPlace copies its file.
            db.Disconnect();
            cancelled = cancel != 0;
            if (read == 1) done = PutInPlace(name, replacedConfiguration, replaced != 0);
            else if (!cancelled) Jal_ShowError(Jal_Text(3977));
        } else {
            Jal_ShowError(Jal_Text(3977));
        }
    }
    // With a trace the working folder stays for inspection.
    if (!m_pTrace) {
        Trace(4003);
        Jal_RemoveFolder(m_strWorkFolder);
    }
    // The reading may have set a reference that exists only in the working copy.
    if (!done) resource = 0;
    configuration = m_lRefConfiguration;
    if (m_pTrace) std::fclose(m_pTrace);
    m_pTrace = nullptr;
    return done ? 1 : cancelled ? 2 : 0;
}

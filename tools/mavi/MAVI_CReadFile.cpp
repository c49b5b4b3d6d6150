/*
 * Imports a definition file into the project database: a target with its codes, parameters, types,
 * devices, POUs, networks and descriptions. Run connects, opens the log and reads the file inside
 * one transaction, passing useful lines to AnalyzeLine. A heading prepares a pending object and
 * marks its kind open, a key fills the open objects that take it, and "[end]" writes them through
 * the _Create methods. The file's order matters, because later sections use the references of rows
 * written earlier: the target before its devices, a device before its parameters, a type before
 * its use. m_bStop and m_bFailed end the reading and lead to a rollback, while logged problems
 * just change the exit code.
 */
#include "tools/mavi/MAVI_CReadFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/modules/Module.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/LanguageFolder.h"
#include "shared/settings/OptFunctions.h"
#include "tools/mavi/Mavi_Lines.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
using mavi::NumberOf;
using mavi::Printf;
using mavi::SameNoCase;
using mavi::ValueOf;
using mavi::YesNoOf;

namespace {

constexpr const char* kCaption = "mavi";
constexpr size_t kMaxTargetName = 15;
constexpr size_t kMaxSingleTextLine = 255;
// This is a reference of the "Definition type" table (RefDefType), whereas the two kinds below are
// values of its RefDataType column. Compare it with `reference` and the kinds with `dataType` of a
// TypeInfo, as _SetType does.
constexpr int32_t kStringType = 6;
constexpr int32_t kArrayKind = 4;
constexpr int32_t kStructureKind = 5;


// The keys of each section (besides the tags), upper case.
bool Is(const std::string& key, const char* known) { return SameNoCase(key, known); }

}  // namespace

MAVI_CReadFile::MAVI_CReadFile(int mode, Ruk_SettingsHandle* settings)
    : m_iMode(mode),
      m_pServer(std::make_unique<Ruk_CDataServer>(1, settings)),
      m_pErrors(std::make_unique<ERR_CError>()),
      m_pTarget(std::make_unique<Ruk_CTTarget>()) {
    // The services module refreshes the configurations of a replaced target;
    // without it (or its entry) nobody is told.
    m_pServices = plat::modules::Module::Load("Qesh");
    using Refresh = int32_t (*)(const char*, const char*, int32_t, int32_t, int32_t);
    // Without the module or its entry m_refreshConfig stays empty, which
    // _RefreshReplacedTargetConfigurations tests before it calls. The callback holds a bare
    // function pointer into the module, so m_pServices has to be kept for as long as the callback
    // may be used.
    if (auto refresh = m_pServices ? m_pServices->Entry<Refresh>("QeshRefreshConfig") : nullptr)
        m_refreshConfig = [refresh](const std::string& project, const std::string& configuration, int32_t reserved,
                                    int32_t replaced, int32_t imported) {
            refresh(project.c_str(), configuration.c_str(), reserved, replaced, imported);
        };
}

// Defaulted here, where the headers of the row classes are included, because a unique_ptr needs
// the complete type to delete what it owns.
MAVI_CReadFile::~MAVI_CReadFile() = default;

// A problem lowers m_bNoProblem even when the log could not be opened, so the exit code still
// reports warnings. The text is written as it comes, without a line end of its own, and flushed at
// once so that the log is complete up to the last message if the process dies.
void MAVI_CReadFile::_Log(const std::string& text, bool problem) {
    if (problem) m_bNoProblem = 0;
    if (m_log.is_open()) {
        m_log << text;
        m_log.flush();
    }
}

// Shows the message and sets the flag but does not leave the caller: the code after a call goes on
// until it tests m_bFailed. Run then stops reading and rolls back. Nothing goes to the log from
// here.
void MAVI_CReadFile::_Fail(const std::string& text) {
    m_bFailed = 1;
    usermsg::MessageBox(text, kCaption, usermsg::MB_OK | usermsg::MB_ICONERROR);
}

bool MAVI_CReadFile::_Question(const std::string& text) {
    return usermsg::MessageBox(text, kCaption, usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) == usermsg::IDYES;
}

// Turns the result of ControlCell into words. A negative number means that `message` already holds
// the text; another number is looked up in the error file whose path _ConnectDatabase has set, so
// that path must be set before the first check.
std::string MAVI_CReadFile::_CheckText(int number, const std::string& message) {
    if (number < 0) return message;
    std::string text;
    m_pErrors->GetModuleText(6, number, text);
    return text;
}

// Keeps the checked copy rather than the raw value, so whatever ControlCell does to its argument
// is what gets stored. A refused dimension leaves m_strDimension empty, which _CreateArray turns
// into "[1..2]" for a new array.
void MAVI_CReadFile::_SetDimension(const std::string& value, const std::string& owner) {
    std::string checked = value, message;
    const int result = m_pCheck ? m_pCheck->ControlCell(checked, "", 1, message) : 0;
    if (result == 0) {
        m_strDimension = checked;
        return;
    }
    _Log(Printf("Array %s dimension: ", owner) + _CheckText(result, message) + " Default dimension used.\n");
    m_strDimension.clear();
}

// A refused name is logged and the caller then does not open the section. Result 13 passes just
// for callers that set `underscoreAccepted`, as the device headings do. The check works on a copy,
// so the caller goes on with the name exactly as it stands in the file.
bool MAVI_CReadFile::_NameAccepted(const std::string& name, int code, const char* format,
                                   bool underscoreAccepted) {
    if (!m_pCheck) return true;
    std::string value = name, message;
    const int result = m_pCheck->ControlCell(value, "", code, message);
    if (result == 0 || (underscoreAccepted && result == 13)) return true;
    _Log(Printf(format, name) + _CheckText(result, message) + "\n");
    return false;
}

int MAVI_CReadFile::_ConnectDatabase() {
    std::string out, root, bin, lib, tmp, help, user, checkText, templates, simulation;
    // Remembers a failed setup while the backup and the connection are still tried, so one run can
    // show the message of each step that failed.
    int ok = 1;
    if (m_pServer->DsInitialization(out) != 1) {
        _Fail("MAVI_CReadFile::_ConnectDatabase  DsInitialization not OK ");
        ok = 0;
    } else {
        if (m_pServer->DsGetInfoInitFile(root, bin, lib, tmp, help, user, checkText, templates, simulation)) {
            std::string language;
            GetLanguageFolder(language);
            m_pErrors->SetErrorFilePath(language + "/PyxTov.err");
        } else {
            _Fail("MAVI_CReadFile::_ConnectDatabase  DsGetInfoInitFile not OK ");
            ok = 0;
        }
    }
    // The copy is taken before this run opens its own connection and therefore before it can
    // change anything in the database.
    mavi::BackUpProjectDatabase(m_strProject);
    if (!m_pServer->DsConnect(m_strProject, 1, 0, nullptr, nullptr, 1)) {
        _Fail(" MAVI_CReadFile::_ConnectDatabase() , Connect failed");
        return 0;
    }
    if (!ok) return 0;
    // checkText is filled by DsGetInfoInitFile, so the checker can be made once the setup has
    // succeeded. While m_pCheck is null, _NameAccepted and _SetDimension accept what they are
    // given.
    m_pCheck = std::make_unique<DCR_CCtrInterface>(checkText);
    m_pCheck->SetDataServer(m_pServer.get());
    _ReadLookups();
    return 1;
}

// Loads the small reference tables so that the keys of the file can be resolved without a query
// for each line. The connection must be open. If a table holds a name twice, _LookupList returns
// the first row of its list, while in the two maps below the last row read wins.
void MAVI_CReadFile::_ReadLookups() {
    dao::Database* db = m_pServer->GetDatabase();
    const auto read = [db](const char* table, const char* reference,
                           std::vector<std::pair<std::string, int32_t>>& into) {
        dao::Recordset rs(db);
        rs.OpenTable(table, "", std::string("[") + reference + "]");
        for (; !rs.IsEOF(); rs.MoveNext())
            into.emplace_back(rs.GetFieldValue("Name").AsText(),
                              static_cast<int32_t>(rs.GetFieldValue(reference).AsInt64()));
    };
    read("Format", "RefFormat", m_Formats);
    read("Access", "RefAccess", m_Access);
    read("Direction", "RefDirection", m_Directions);
    // Without the parameter directions the import goes on: each POU
    // parameter's direction is then said not to exist.
    try {
        read("Parameter direction", "RefParDirection", m_ParDirections);
        m_bParDirectionsRead = true;
    } catch (const dao::Exception&) {
        // The failure may come after some rows were added, so the partial list is emptied and the
        // flag tells an unread table from an empty one.
        m_ParDirections.clear();
        m_bParDirectionsRead = false;
    }
    // The defined words and the types are read once; those this run writes
    // are added to them.
    {
        // The braces end the recordset of the words before the one of the types is opened. Keys go
        // into both maps in upper case, so a lookup must convert its name the same way.
        dao::Recordset words(db);
        words.OpenTable("Defines", "", "[RefDefine]");
        for (; !words.IsEOF(); words.MoveNext())
            m_Defines[mavi::Upper(words.GetFieldValue("Name").AsText())] =
                static_cast<int32_t>(words.GetFieldValue("RefDefine").AsInt64());
    }
    dao::Recordset rs(db);
    rs.OpenTable("Definition type", "", "[RefDefType]");
    for (; !rs.IsEOF(); rs.MoveNext())
        m_Types[mavi::Upper(rs.GetFieldValue("Name").AsText())] = {
            static_cast<int32_t>(rs.GetFieldValue("RefDefType").AsInt64()),
            static_cast<int32_t>(rs.GetFieldValue("RefDataType").AsInt64())};
}

// Null means that the name is unknown. _CreateArray and _CreateStructure add what they write to
// m_Types, so a type of the file is found by sections that come after its own "[end]". Case does
// not matter: "Motor" and "MOTOR" lead to the same entry.
const MAVI_CReadFile::TypeInfo* MAVI_CReadFile::_FindType(const std::string& name) const {
    const auto found = m_Types.find(mavi::Upper(name));
    return found == m_Types.end() ? nullptr : &found->second;
}

// Returns 0 when no name matches. With `what` set, the miss is logged here; with null the caller
// gives its own message, as the Direction key does for devices. For a format or access the 0 goes
// into the pending parameter, which stays open.
int32_t MAVI_CReadFile::_LookupList(const std::vector<std::pair<std::string, int32_t>>& list,
                                    const std::string& name, const char* what) {
    for (const auto& [text, reference] : list)
        if (SameNoCase(text, name)) return reference;
    if (what) _Log(Printf("The %s \"%s\" doesn't exist.\n", what, name));
    return 0;
}

int32_t MAVI_CReadFile::_DeviceDirection(const std::string& name) { return _LookupList(m_Directions, name, nullptr); }

std::string MAVI_CReadFile::_TextFile(const std::string& name) {
    std::string why;
    // The folder of the definition file is handed over with the name, so a text file is looked for
    // in relation to that file and not to the current directory. A text that cannot be read is
    // logged and gives an empty string, and the import goes on.
    const auto text = mavi::ReadNamedTextFile(fs::path(m_strFile).parent_path().string(), name, why);
    if (text) return *text;
    _Log("The text file \"" + name + "\" " + why + "; it has not been read.\n");
    return std::string();
}

// Returns 1 just when the module's entry answers 1. A missing module or entry, an empty folder, a
// missing Patch.txt and a different answer all give 0, so 0 does not mean that a comparison was
// made.
int MAVI_CReadFile::CheckPatchLevel(const std::string& binFolder) const {
    const auto module = plat::modules::Module::Load("Wumi.dll");
    if (!module) return 0;
    using IsUpToDate = int32_t (*)(const char*, const char*, char*, char*, const char*);
    const auto entry = module->Entry<IsUpToDate>("Wumi_IsUpToDate");
    const std::string list = binFolder + "/Patch.txt";
    std::error_code error;
    if (!entry || binFolder.empty() || !fs::is_regular_file(list, error)) return 0;
    char projectVersion[256] = {}, installedVersion[256] = {};
    return entry(m_strProject.c_str(), list.c_str(), projectVersion, installedVersion, "") == 1 ? 1 : 0;
}

// ----- the run ----------------------------------------------------------------

int MAVI_CReadFile::Run() {
    if (m_strLogPath.empty()) {
        std::string folder;
        OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, folder);
        m_strLogPath = (folder.empty() ? std::string(".") : folder) + "/MAVI.LOG";
    }
    const int connected = _ConnectDatabase();
    // Opened even after a failed connection: truncating it keeps the log of an earlier run from
    // being taken for this one. If it cannot be opened, the user is warned and the import runs
    // without a log.
    m_log.open(m_strLogPath, std::ios::binary | std::ios::trunc);
    if (!m_log.is_open())
        usermsg::MessageBox("The Mavi.log file cannot be opened.", kCaption, usermsg::MB_OK | usermsg::MB_ICONWARNING);
    if (!connected) return kMaviExitFailed;
    std::ifstream file(m_strFile, std::ios::binary);
    std::error_code error;
    const uintmax_t length = fs::file_size(m_strFile, error);
    // A directory is tested for by itself, since some platforms let a stream open one and the size
    // reported for it is not defined by the standard. The connection is already open at this
    // point, so this early return has to close it.
    if (!file.is_open() || error || fs::is_directory(m_strFile, error)) {
        _Fail("The definition file \"" + m_strFile + "\" cannot be opened.");
        m_pServer->DsDisconnect(1);
        return kMaviExitFailed;
    }
    try {
        // The whole import is one transaction. A refused question, a failed step or a
        // DatabaseError keeps Commit from being reached, so the old target is not left half
        // replaced.
        Ruk_CDataServer::Transaction transaction(*m_pServer);
        uintmax_t done = 0;
        std::string line;
        if (m_progress) m_progress(0);
        // The flags are tested before the read, so after a stop or a failure no further line is
        // analysed. The results of AnalyzeLine are not looked at here; a method that wants to end
        // the import must set m_bStop or m_bFailed.
        while (!m_bStop && !m_bFailed && std::getline(file, line)) {
            // The file is opened in binary mode, so a line ended by CR LF still carries its CR,
            // which would otherwise become part of the value.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            done += line.size();
            // `done` leaves out the line ends, so the figure runs a little low: a file of 1000
            // bytes with 50 lines ended by CR LF stops at 900 * 100 / 1000 = 90, and the 100 is
            // sent after the commit. An empty file has length 0 and must not reach the division.
            if (m_progress && length) m_progress(static_cast<int>(std::min<uintmax_t>(100, done * 100 / length)));
            if (mavi::IsUsefulLine(line)) AnalyzeLine(line);
        }
        // getline ends the loop in the same way at the end of the file and on a read error; bad()
        // tells them apart, so that a file read in part is not committed.
        if (file.bad()) _Fail("The definition file \"" + m_strFile + "\" could not be read to its end.");
        if (!m_bStop && !m_bFailed) _RestoreExportedBindingValues();
        // The replaced target has to live until here, because _CreateDevice and
        // _CreateResParameter look up the existing devices and parameters under its number. The
        // call has nothing to do for an update or a new name.
        if (!m_bStop && !m_bFailed && !_DeleteTarget())
            _Fail("MAVI_CReadFile::StartImport  _DeleteTarget not OK ");
        // Opening a device clears the leftovers of the one before it; the last device of the file
        // has no successor, so its own are deleted here.
        if (!m_bStop && !m_bFailed) _DeleteUnlistedOemParameters();
        // Configurations of the imported target follow its generation flag.
        if (!m_bStop && !m_bFailed && m_lWrittenTarget) {
            Ruk_CObList configurations;
            m_pServer->DsGetConfigurationsForTarget(configurations, m_lWrittenTarget);
            // Configurations whose flag already agrees are not written again.
            for (auto* configuration : configurations.OfType<Ruk_CTConfiguration>())
                if (configuration->m_IsVelmora3 != m_pTarget->m_IsVelmora3) {
                    configuration->m_IsVelmora3 = m_pTarget->m_IsVelmora3;
                    int32_t check = 0;
                    std::string checkText;
                    m_pServer->DsPutConfig(*configuration, check, checkText, 1);
                }
        }
        if (m_bStop || m_bFailed) {
            transaction.Rollback();
        } else {
            transaction.Commit();
            _RefreshReplacedTargetConfigurations();
        }
    } catch (const Ruk_CDataServer::DatabaseError& failure) {
        _Fail(std::string("The import failed: ") + failure.what());
    }
    if (!m_bStop && !m_bFailed && m_progress) m_progress(100);
    m_log.close();
    m_pServer->DsDisconnect(1);
    // Failure is tested first because it outranks warnings: an import that was stopped may have
    // logged problems too. The closing message appears just for an interactive run without
    // problems, and the last line then tells clean from warnings.
    if (m_bStop || m_bFailed) return kMaviExitFailed;
    if (m_bNoProblem && m_bInteractive)
        usermsg::MessageBox("The importation is finished.", kCaption, usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
    return m_bNoProblem ? kMaviExitClean : kMaviExitWarnings;
}

// ----- the line analyser -------------------------------------------------------

int MAVI_CReadFile::AnalyzeLine(const std::string& line) {
    // The key decides the path: a key that starts with "[" is a heading, handled by _OpenSection
    // or _EndSections, and another key is a setting for the sections now open. "[end]" carries no
    // name and closes every open section at once.
    const std::string key = mavi::KeyOf(line);
    if (key.empty()) {
        _Log("No key character found (=, ]) in line " + line + ".\n");
        return 0;
    }
    if (key.front() == '[') {
        if (Is(key, "[end]")) return _EndSections();
        return _OpenSection(key, line);
    }
    return _SetKey(key, line);
}

// Opening a section makes a fresh pending object with its defaults and sets its flag; the row is
// written at "[end]", with "[display]" as the exception. Sections of different kinds can be open
// together. A second heading of the same kind before "[end]" replaces the pending object, which is
// then not written. Returns 0 for a heading that is unknown, refused or not used in this mode.
int MAVI_CReadFile::_OpenSection(const std::string& key, const std::string& line) {
    const std::string name = mavi::SectionNameOf(line);
    // Mode 1 updates devices: it knows the target, device and device parameter headings, and the
    // ones further down are passed over.
    const bool update = m_iMode == 1;
    if (Is(key, "[target]") || Is(key, "[targetUpdate]")) {
        const bool replace = Is(key, "[target]");
        // A file may hold several targets. The old row of the previous one must be deleted before
        // the next lines reset m_lWrittenTarget and look up another m_lExistingTarget, since
        // _DeleteTarget needs both numbers.
        if (replace && !_DeleteTarget()) _Fail("MAVI_CReadFile::_AnalyzeString  _DeleteTarget not OK ");
        m_lWrittenTarget = 0;
        m_iTargetMode = replace ? 1 : 0;
        m_Codes.clear();
        std::string targetName = name;
        // Cut before the lookup, so that the search uses the same name as the stored row:
        // "ControllerTypeAlpha" is looked up and written as "ControllerTypeA".
        if (targetName.size() > kMaxTargetName) {
            targetName.resize(kMaxTargetName);
            _Log("Target name too long; truncated to 15 characters.");
        }
        m_lExistingTarget = 0;
        m_pServer->DsIsTargetExisting(targetName, m_lExistingTarget);
        // An update starts from the stored row, so columns that the file does not mention keep
        // their values when _CreateTarget writes the row back.
        if (!replace && m_lExistingTarget) {
            Ruk_CObList rows;
            if (m_pServer->DsGetATarget(rows, m_lExistingTarget))
                if (auto* stored = rows.GetAt<Ruk_CTTarget>(0)) *m_pTarget = *stored;
        }
        m_pTarget->m_Name = targetName;
        m_bOpen[kTarget] = true;
        return 1;
    }
    if (Is(key, "[device]") || Is(key, "[complex]")) {
        // Must run before a new device is prepared: m_UnseenParams still holds the parameters of
        // the previous device that the file did not list, and _CreateDevice will fill the same set
        // again.
        _DeleteUnlistedOemParameters();
        if (!_NameAccepted(name, 6, "Device name %s. ", true)) return 0;
        m_pDevice = std::make_unique<Ruk_CTIODevice>();
        m_pDevice->m_Name = name;
        m_pDevice->m_IsSimple = Is(key, "[device]") ? 1 : 0;
        if (!m_pDevice->m_IsSimple) m_pDevice->m_NbMinChannel = m_pDevice->m_NbMaxChannel = 0;
        m_lWrittenDevice = 0;
        // Package and driver start as refused, because a device must name both to be written. Type
        // and direction start as accepted, because they are optional here and just a wrong value
        // blocks the device.
        m_bPackageOk = m_bDriverOk = false;
        m_bTypeOk = m_bDirectionOk = true;
        m_Members.clear();
        m_lParamCounter = 0;
        m_bOpen[kDevice] = true;
        return 1;
    }
    if (Is(key, "[deviceParam]")) {
        if (!_NameAccepted(name, 6, "Device parameter name %s . ")) return 0;
        // m_lWrittenDevice is 0 until the device's "[end]" has written it, so a parameter needs a
        // closed and successfully written device before it. Otherwise its section is passed over
        // without a message.
        if (!m_lWrittenDevice) return 0;
        m_pOem = std::make_unique<Ruk_CTOemParameters>();
        m_pOem->m_Name = name;
        m_pOem->m_RefDevice = m_lWrittenDevice;
        m_pOem->m_Default = "1";
        m_bOpen[kDeviceParam] = true;
        return 1;
    }
    if (update) return 0;
    if (Is(key, "[resParam]")) {
        if (!_NameAccepted(name, 6, "ResPara name: %s.")) return 0;
        m_pResParam = std::make_unique<Ruk_CTResParameters>();
        m_pResParam->m_Name = name;
        m_pResParam->m_RefTarget = m_lWrittenTarget;
        m_pResParam->m_Default = "1";
        m_bOpen[kResParam] = true;
        return 1;
    }
    if (Is(key, "[array]")) {
        if (!_NameAccepted(name, 6, "Array name: %s.")) return 0;
        m_pArray = std::make_unique<Ruk_CTDefinitionType>();
        m_pArray->m_Name = name;
        m_pArray->m_RefDataType = kArrayKind;
        m_pArray->m_RefTypeAccess = 3;
        // The element type stays at reference 1 when no Type key follows or when the type it names
        // is unknown, since _SetType then leaves the pending array as it is.
        m_pArray->m_RefDefType1 = 1;
        m_pArray->m_Order = ++m_lArrays;
        m_bOpen[kArray] = true;
        return 1;
    }
    if (Is(key, "[structure]")) {
        if (!_NameAccepted(name, 6, "Structure name; %s.")) return 0;
        m_pStructure = std::make_unique<Ruk_CTDefinitionType>();
        m_pStructure->m_Name = name;
        m_pStructure->m_RefDataType = kStructureKind;
        m_pStructure->m_RefTypeAccess = 3;
        m_pStructure->m_Order = ++m_lStructures;
        m_lFields = 0;
        m_FieldNames.clear();
        m_bOpen[kStructure] = true;
        return 1;
    }
    if (Is(key, "[display]")) {
        if (!m_pStructure) return 0;
        // The number in the file counts from 0 while fields are ordered from 1, so 0 becomes 1,
        // the m_Order of the first field. The structure is written at once, and _CreateStructure
        // deletes the stored fields of an existing structure, so the fields belong after this
        // heading.
        m_pStructure->m_zOrderOfFieldToDisplay = NumberOf(name) + 1;
        return _CreateStructure();
    }
    if (Is(key, "[field]")) {
        if (!_NameAccepted(name, 6, "Field name: %s.")) return 0;
        m_pField = std::make_unique<Ruk_CTFields>();
        m_pField->m_Name = name;
        // The reference exists once the structure has been written, so its "[end]" or "[display]"
        // must come before the first field. A field that gets 0 here is dropped by _CreateField.
        m_pField->m_RefDefType = m_pStructure ? m_pStructure->m_RefDefType : 0;
        m_pField->m_RefDefType1 = 1;
        m_pField->m_Order = ++m_lFields;
        m_bOpen[kField] = true;
        return 1;
    }
    if (Is(key, "[DefinedWord]")) {
        if (!_NameAccepted(name, 6, "Defined Word name %s.")) return 0;
        m_pDefine = std::make_unique<Ruk_CTDefines>();
        m_pDefine->m_Name = name;
        m_pDefine->m_Order = ++m_lDefines;
        m_bOpen[kDefinedWord] = true;
        return 1;
    }
    if (Is(key, "[$desc]")) {
        // The name is the key under which _AddImported recorded the written object, so a
        // description block works for objects whose sections were closed earlier in the file.
        m_strDescKey = name;
        m_strDescText.clear();
        m_bOpen[kDescription] = true;
        return 1;
    }
    if (Is(key, "[function]")) return _OpenPOU(2, name);
    if (Is(key, "[functionBlock]")) return _OpenPOU(3, name);
    if (Is(key, "[conversion]")) return _OpenPOU(4, name);
    if (Is(key, "[pOUParam]")) return _OpenPOUParameter(name);
    // A negative result means that the heading does not belong to networks; 0 and above is the
    // result of a network section and is passed on.
    if (const int network = _OpenNetworkSection(key, name); network >= 0) return network;
    return 0;
}

// Applies one key to the open sections that take it, so a value can reach more than one pending
// object. The order of the tests matters: keys shared by several kinds come first, the device's
// and the parameters' next, and the target's numbers last. Returns 0 for a key that nobody took.
int MAVI_CReadFile::_SetKey(const std::string& key, const std::string& line) {
    const std::string value = ValueOf(line);
    const bool update = m_iMode == 1;
    int known = 0;
    if (Ruk_CTTargetFeatures::IsFeatureLabel(key)) {
        // The feature needs the whole line, not just the value. Mode 1 accepts the key but leaves
        // the features alone.
        if (!update) m_pTarget->m_TargetFeatures.RestoreFeature(line);
        return 1;
    }
    if (Is(key, ";$$<")) {
        if (!IsOpen(kDescription)) return 0;
        // Each line gets its own CR LF, the last one too: lines "a" and "b" build "a", CR LF, "b",
        // CR LF.
        m_strDescText += mavi::DescriptionTextOf(line) + "\r\n";
        return 1;
    }
    // Keys of networks and their parameters act beside those of the other
    // open sections; 2: a key only networks know.
    if (!update && _SetNetworkKey(key, value) == 2) return 1;
    if (Is(key, "SingleTextLine")) {
        std::string text = value;
        // The limit counts bytes of the string, so in a multi-byte encoding fewer than 255
        // characters may fit.
        if (text.size() > kMaxSingleTextLine) {
            text.resize(kMaxSingleTextLine);
            _Log("A singletextline has more than 255 characters. Text has been truncated to 255.\n");
        }
        if (IsOpen(kTarget)) m_pTarget->m_SingleTextLine = text;
        if (IsOpen(kDevice)) m_pDevice->m_SingleTextLine = text;
        if (IsOpen(kDeviceParam)) m_pOem->m_SingleTextLine = text;
        if (update) return 1;
        if (IsOpen(kResParam)) m_pResParam->m_SingleTextLine = text;
        if (IsOpen(kArray)) m_pArray->m_SingleTextLine = text;
        if (IsOpen(kStructure)) m_pStructure->m_SingleTextLine = text;
        if (IsOpen(kField)) m_pField->m_SingleTextLine = text;
        if (IsOpen(kDefinedWord)) m_pDefine->m_SingleTextLine = text;
        if (IsOpen(kPou)) m_pPou->m_SingleTextLine = text;
        if (IsOpen(kPouParam)) m_pParam->m_SingleTextLine = text;
        return 1;
    }
    if (Is(key, "Help")) {
        if (IsOpen(kTarget)) m_pTarget->m_Help = value;
        if (IsOpen(kDevice)) m_pDevice->m_Help = value;
        if (!update && IsOpen(kPou)) _SetPOUKey(key, value);
        return 1;
    }
    if (Is(key, "Description")) {
        // A "[$desc]" block that names this target later in the file overwrites the text taken
        // from here.
        if (IsOpen(kTarget)) m_pTarget->m_TargetDescription = _TextFile(value);
        return 1;
    }
    if (Is(key, "Comment")) {
        if (IsOpen(kDevice)) m_pDevice->m_Comment = _TextFile(value);
        if (!update && IsOpen(kPou)) m_pPou->m_Comment = _TextFile(value);
        return 1;
    }
    // A type, its string length and a dimension act on every open section
    // that takes them.
    if (Is(key, "Type")) return _SetType(value, update);
    if (!update && Is(key, "StringLength")) {
        // 0 is kept: the string then takes the compiler's default length.
        const int32_t number = NumberOf(value);
        // A value of -5 gives 1, 80 stays 80 and 300 is cut to 255. The length counts just where
        // the type is already the string type, and _SetType sets the size of an array or a field
        // anew, so Type has to come before StringLength.
        const int32_t length = number < 0 ? 1 : std::min<int32_t>(number, 255);
        if (IsOpen(kPouParam) && m_pParam->m_RefDefType == kStringType) m_pParam->m_StringSize = length;
        if (IsOpen(kArray) && m_pArray->m_RefDefType1 == kStringType) m_pArray->m_StringSize = length;
        if (IsOpen(kField) && m_pField->m_RefDefType1 == kStringType) m_pField->m_StringSize = length;
        return 1;
    }
    if (!update && Is(key, "Dimension")) {
        // One dimension text serves them all; a refused one is logged under
        // the name of the array, else of the parameter or the function.
        if (IsOpen(kArray) || IsOpen(kPouParam) || IsOpen(kPou))
            _SetDimension(value, IsOpen(kArray)      ? m_pArray->m_Name
                                 : IsOpen(kPouParam) ? m_pParam->m_Name
                                                     : m_pPou->m_Name);
        return 1;
    }
    // The device's keys.
    if (IsOpen(kDevice)) {
        Ruk_CTIODevice& device = *m_pDevice;
        if (Is(key, "PackageName") || Is(key, "DriverName")) {
            const bool package = Is(key, "PackageName");
            (package ? device.m_PackageName : device.m_DriverName) = value;
            // The value is stored in the device even when it is refused; it is this flag that
            // makes _CreateDevice drop the device. Setting it to false first means that a repeated
            // key is judged by its last value. Result 13 is tolerated, as it is for device names.
            bool& accepted = package ? m_bPackageOk : m_bDriverOk;
            accepted = false;
            if (value.empty()) {
                _Log(Printf(package ? "Package name is empty in device %s. Device not created.\n"
                                    : "Driver name is empty in device %s. Device not created.\n",
                            device.m_Name));
            } else {
                std::string checked = value, message;
                const int result = m_pCheck ? m_pCheck->ControlCell(checked, "", 6, message) : 0;
                if (result == 0 || result == 13)
                    accepted = true;
                else
                    _Log(Printf(package ? "Package name: %s in device: %s. " : "Driver name: %s in device: %s .", value,
                                device.m_Name) +
                         _CheckText(result, message) + "\n");
            }
            return 1;
        }
        if (Is(key, "Direction")) {
            const int32_t direction = _DeviceDirection(value);
            if (!direction) {
                _Log("A device direction is incorrect. Device and corresponding parameters have not been created.\n");
                // Stays false until the next device heading, so a correct Direction later in the
                // same section does not bring the device back.
                m_bDirectionOk = false;
            } else {
                device.m_RefDirection = direction;
            }
            // The key is marked as known instead of returning, so that an open POU section or the
            // parameter keys below may still take it.
            known = 1;
        } else if (Is(key, "LowerChannel")) {
            device.m_NbMinChannel = NumberOf(value);
            known = 1;
        } else if (Is(key, "UpperChannel")) {
            device.m_NbMaxChannel = NumberOf(value);
            known = 1;
        } else if (Is(key, "HiddenMemberOfComplexDevice")) {
            device.m_IsHidden = NumberOf(value);
            known = 1;
        } else if (Is(key, "ComplexOption")) {
            device.m_ComplexOption = NumberOf(value);
            known = 1;
        } else if (Is(key, "Devices")) {
            m_Members.clear();
            size_t start = 0;
            // Splits at the commas: "A, B,C" gives A, B and C. For the last piece `comma` is npos,
            // which makes the count so large that substr runs to the end of the text. An empty
            // value gives a single empty member.
            for (;;) {
                const size_t comma = value.find(',', start);
                m_Members.push_back(mavi::Trim(value.substr(start, comma - start)));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            known = 1;
        }
    }
    if (!update && (IsOpen(kPou) || IsOpen(kPouParam)) && _SetPOUKey(key, value)) return 1;
    // Parameter keys.
    if (Is(key, "Format") || Is(key, "Access") || Is(key, "Default")) {
        const bool format = Is(key, "Format"), access = Is(key, "Access");
        int32_t reference = 0;
        // The lookup is made just when an open section can use it, so a Format key outside a
        // parameter does not log a missing name.
        if ((format || access) && (IsOpen(kDeviceParam) || (!update && IsOpen(kResParam))))
            reference = format ? _LookupList(m_Formats, value, "format") : _LookupList(m_Access, value, "access");
        if (IsOpen(kDeviceParam)) {
            if (format) m_pOem->m_RefFormat = reference;
            else if (access) m_pOem->m_RefAccess = reference;
            else m_pOem->m_Default = value;
        }
        if (!update && IsOpen(kResParam)) {
            if (format) m_pResParam->m_RefFormat = reference;
            else if (access) m_pResParam->m_RefAccess = reference;
            else m_pResParam->m_Default = value;
        }
        return 1;
    }
    // Mode 1 ends here: codes, numbers and flags of the target are not taken. m_Codes therefore
    // stays empty, and _CreateTarget leaves the stored codes of an updated target alone.
    if (known || update) return known;
    // Defined words.
    if (Is(key, "Equivalent")) {
        if (IsOpen(kDefinedWord)) m_pDefine->m_Define = value;
        return 1;
    }
    if (Is(key, "Code")) {
        if (IsOpen(kTarget)) m_Codes.push_back(value);
        return 1;
    }
    if (!IsOpen(kTarget)) return 0;
    // The target's numbers and flags.
    Ruk_CTTarget& t = *m_pTarget;
    // Ties the spelling of a key to the integer column it fills; a further number needs just
    // another row in the table. The spellings are those the file must use, apart from case, so
    // "MaxPara" and "SysVarCycycTime" cannot be tidied without refusing existing files.
    struct NumberKey {
        const char* key;
        int32_t Ruk_CTTarget::*column;
    };
    static const NumberKey kNumbers[] = {
        {"AlignNumber", &Ruk_CTTarget::m_AlignNumber},         {"MaxBlockSize", &Ruk_CTTarget::m_MaxBlockSize},
        {"UINT16Size", &Ruk_CTTarget::m_UINT16Size},           {"UINT32Size", &Ruk_CTTarget::m_UINT32Size},
        {"UCHARSize", &Ruk_CTTarget::m_UCHARSize},             {"PointerSize", &Ruk_CTTarget::m_PointerSize},
        {"FirstVa", &Ruk_CTTarget::m_FirstVa},                 {"Quantum", &Ruk_CTTarget::m_Quantum},
        {"MaxPara", &Ruk_CTTarget::m_MaxParam},                {"SM", &Ruk_CTTarget::m_SM},
        {"T1", &Ruk_CTTarget::m_T1},                           {"T2", &Ruk_CTTarget::m_T2},
        {"T3", &Ruk_CTTarget::m_T3},                           {"T4", &Ruk_CTTarget::m_T4},
        {"T5", &Ruk_CTTarget::m_T5},                           {"G1", &Ruk_CTTarget::m_G1},
        {"G2", &Ruk_CTTarget::m_G2},                           {"G3", &Ruk_CTTarget::m_G3},
        {"G4", &Ruk_CTTarget::m_G4},                           {"SysVarResName", &Ruk_CTTarget::m_SysVarResName},
        {"SysVarCycleDate", &Ruk_CTTarget::m_SysVarCycleDate}, {"SysVarCycycTime", &Ruk_CTTarget::m_SysVarCycycTime},
        {"SysVarCyCurrent", &Ruk_CTTarget::m_SysVarCyCurrent}, {"SysVarCyMaximum", &Ruk_CTTarget::m_SysVarCyMaximum},
        {"SysVarCyOverFlow", &Ruk_CTTarget::m_SysVarCyOverFlow}, {"SysVarScanCnt", &Ruk_CTTarget::m_SysVarScanCnt},
        {"SysVarCycleCnt", &Ruk_CTTarget::m_SysVarCycleCnt},   {"SysVarResMode", &Ruk_CTTarget::m_SysVarResMode},
        {"SysVarCCExec", &Ruk_CTTarget::m_SysVarCCExec},       {"SysVarKVBPerr", &Ruk_CTTarget::m_SysVarKVBPerr},
        {"SysVarKVBCErr", &Ruk_CTTarget::m_SysVarKVBCErr},     {"SysVarWNGNum", &Ruk_CTTarget::m_SysVarWNGNum},
        {"SysVarWNGarg", &Ruk_CTTarget::m_SysVarWNGarg},       {"SysVarWNGCMPTNM", &Ruk_CTTarget::m_SysVarWNGCMPTNM},
        {"SysVarWNGCMD", &Ruk_CTTarget::m_SysVarWNGCMD},
    };
    for (const NumberKey& k : kNumbers)
        if (Is(key, k.key)) {
            t.*k.column = NumberOf(value);
            return 1;
        }
    // A value other than "Medium", an empty one included, counts as 1. ByteOrder works the same
    // way with "LH".
    if (Is(key, "Model")) t.m_Model = SameNoCase(value, "Medium") ? 0 : 1;
    else if (Is(key, "ByteOrder")) t.m_ByteOrder = SameNoCase(value, "LH") ? 0 : 1;
    else if (Is(key, "StrictAlign")) t.m_StrictAlignt = YesNoOf(value);
    else if (Is(key, "UserData")) t.m_UserData = YesNoOf(value);
    else if (Is(key, "OKReal")) t.m_OKReal = YesNoOf(value);
    else if (Is(key, "OKString")) t.m_OKString = YesNoOf(value);
    else if (Is(key, "IsVelmora3")) t.m_IsVelmora3 = YesNoOf(value);
    else if (Is(key, "EolChar")) t.m_EolChar = value;
    else if (Is(key, "Keyword")) t.m_Keyword = value;
    else return 0;
    return 1;
}

// Sets the type on the open sections that take one. An unknown type is logged and changes nothing,
// so those sections keep the type they have. A device refuses an array type: m_bTypeOk keeps
// _CreateDevice from writing it.
int MAVI_CReadFile::_SetType(const std::string& value, bool update) {
    // The device-update import knows the type of a device only.
    if (update && !IsOpen(kDevice)) return 0;
    const TypeInfo* type = _FindType(value);
    if (!type) {
        _Log(Printf("The type %s doesn't exist in database.\n", value));
        return 1;
    }
    if (IsOpen(kDevice)) {
        if (type->dataType == kArrayKind) {
            _Log(Printf("Type %s of the device %s is an array. The device has not been created.\n", value,
                        m_pDevice->m_Name));
            m_bTypeOk = false;
        } else {
            m_pDevice->m_RefDefType = type->reference;
        }
    }
    if (update) return 1;
    if (IsOpen(kPou) || IsOpen(kPouParam)) _SetPOUType(type->reference);
    // A string starts with the full 255 until a StringLength key after it sets another size; other
    // types carry 0.
    const int32_t size = type->reference == kStringType ? 255 : 0;
    if (IsOpen(kArray)) m_pArray->m_RefDefType1 = type->reference, m_pArray->m_StringSize = size;
    if (IsOpen(kField)) m_pField->m_RefDefType1 = type->reference, m_pField->m_StringSize = size;
    return 1;
}

int MAVI_CReadFile::_EndSections() {
    int result = 1;
    // The flag falls before the write, so a section is finished even when its write fails and is
    // not tried again at the next "[end]". After a stop or failure the remaining sections are
    // closed without being written.
    const auto close = [this, &result](Kind kind, int (MAVI_CReadFile::*write)()) {
        if (!m_bOpen[kind]) return;
        m_bOpen[kind] = false;
        if (!m_bStop && !m_bFailed) result = (this->*write)();
    };
    // The target goes first: devices, resource parameters and the rest take m_lWrittenTarget from
    // it when they are closed by the same "[end]". The result is that of the last section written.
    close(kTarget, &MAVI_CReadFile::_CreateTarget);
    close(kDevice, &MAVI_CReadFile::_CreateDevice);
    close(kDeviceParam, &MAVI_CReadFile::_CreateOemParameter);
    if (m_iMode == 1) return result;
    close(kPou, &MAVI_CReadFile::_CreatePOU);
    close(kPouParam, &MAVI_CReadFile::_CreatePOUParameter);
    close(kResParam, &MAVI_CReadFile::_CreateResParameter);
    close(kNetwork, &MAVI_CReadFile::_CreateNetwork);
    close(kNetParam, &MAVI_CReadFile::_CreateNetParameter);
    close(kConnectParam, &MAVI_CReadFile::_CreateConnectParameter);
    close(kResNetParam, &MAVI_CReadFile::_CreateResNetParameter);
    close(kVarNetParam, &MAVI_CReadFile::_CreateVarNetParameter);
    close(kArray, &MAVI_CReadFile::_CreateArray);
    close(kStructure, &MAVI_CReadFile::_CreateStructure);
    close(kField, &MAVI_CReadFile::_CreateField);
    close(kDescription, &MAVI_CReadFile::_ApplyDescription);
    close(kDefinedWord, &MAVI_CReadFile::_CreateDefinedWord);
    return result;
}

// ----- target rows --------------------------------------------------------------

int MAVI_CReadFile::_CreateCodeForTarget() {
    const int result = m_pServer->DsUpdateCodeForTargetTable(m_Codes, m_lWrittenTarget);
    if (!result) _Fail("MAVI_CReadFile::_CreateCodeForTarget, DsUpdateCodeForTargetTable failed");
    return result;
}

// Target mode 0 writes over the stored row. Mode 1 adds a second row beside an old one of the same
// name and moves its configurations to the new row; _DeleteTarget removes the old row later. If
// old row 4 is replaced by row 9, both exist until then, with m_lExistingTarget 4 and
// m_lWrittenTarget 9.
int MAVI_CReadFile::_CreateTarget() {
    Ruk_CTTarget& target = *m_pTarget;
    // Parameters are numbered per target.
    m_lResParamCounter = m_lNetParamCounter = m_lConnectParamCounter = m_lResNetParamCounter =
        m_lVarNetParamCounter = 0;
    if (target.m_Name.empty()) {
        _Log("The target has no name. Import has been stopped.\n");
        m_bStop = 1;
        return 0;
    }
    int result = 0;
    if (m_iTargetMode == 0) {
        if (!m_lExistingTarget) {
            _Log("Target to update does not exist. No import done.\n");
            m_bStop = 1;
            return 0;
        }
        target.m_RefTarget = m_lWrittenTarget = m_lExistingTarget;
        result = m_pServer->DsPutTarget(target);
        // An update without Code lines keeps the stored codes. With them, the old codes are
        // deleted first and the list of the file takes their place.
        if (result && !m_Codes.empty()) {
            m_pServer->DsDeleteCodeForTarget(m_lWrittenTarget);
            _CreateCodeForTarget();
            result = m_pServer->DsUpdateCodeForResourceTable(m_Codes, m_lWrittenTarget);
        }
    } else {
        // The object may still hold the number of an earlier target; 0 marks it as a new row, and
        // the number is read back after the row has been added.
        target.m_RefTarget = 0;
        if (!m_pServer->DsAddTarget(target)) {
            _Log("The target has not been added.\n");
            m_bStop = 1;
            return 0;
        }
        m_lWrittenTarget = target.m_RefTarget;
        _CreateCodeForTarget();
        if (m_lExistingTarget) {
            // Must happen before the old row is deleted, otherwise the configurations would refer
            // to a target that no longer exists.
            if (!m_pServer->DsUpdateConfigWithTarget(m_lExistingTarget, m_lWrittenTarget))
                _Log("Configurations of the target not updated.\n");
            result = m_pServer->DsUpdateCodeForResourceTable(m_Codes, m_lWrittenTarget);
            if (!result) _Log("Configurations of the target not updated.\n");
        }
    }
    // Records the name with the new reference, so that a "[$desc]" block can find the target.
    _AddImported({"[target]", target.m_Name, "", "", m_lWrittenTarget});
    return result;
}

void MAVI_CReadFile::_RefreshReplacedTargetConfigurations() {
    // Told once the import is in the database, so that whoever refreshes
    // reads what it wrote.
    if (!m_lReplacedTarget || !m_lWrittenTarget || !m_refreshConfig) return;
    // _CreateTarget has already moved the configurations, so they are searched under the new
    // number and the old one is just passed on: for 4 replaced by 9 the callback gets 0, 4 and 9.
    Ruk_CObList configurations;
    m_pServer->DsGetConfigurationsForTarget(configurations, m_lWrittenTarget);
    for (auto* configuration : configurations.OfType<Ruk_CTConfiguration>())
        m_refreshConfig(m_strProject, configuration->m_Name, 0, m_lReplacedTarget, m_lWrittenTarget);
}

int MAVI_CReadFile::_DeleteTarget() {
    // Having nothing to delete counts as success, so callers may treat 0 as a failed deletion. The
    // old target stays when no new one has been written, since its configurations have nowhere to
    // go.
    if (m_iTargetMode != 1 || !m_lExistingTarget || !m_lWrittenTarget || m_bStop) return 1;
    const int32_t old = m_lExistingTarget;
    // Once: the next section that names the target finds the new one.
    m_lExistingTarget = 0;
    const int result = m_pServer->DsDeleteTarget(old);
    if (result) m_lReplacedTarget = old;
    // Logged as information, not as a problem, so that an ordinary replacement can still end with
    // the clean exit code.
    _Log("Delete the old target " + m_pTarget->m_Name + ".\n", false);
    return result;
}

bool MAVI_CReadFile::_TargetWritten() {
    if (m_lWrittenTarget) return true;
    // Devices, POUs and parameters belong to a target: without one the
    // import stops.
    _Log("Target not defined. No import done.\n");
    m_bStop = 1;
    return false;
}

// ----- devices ------------------------------------------------------------------

int MAVI_CReadFile::_DeleteUnlistedOemParameters() {
    // _CreateDevice fills the set with the stored parameters of an existing device and
    // _CreateOemParameter takes out those that the file names. With 11, 12 and 13 stored, and 11
    // and 13 in the file, 12 is deleted here.
    for (const int32_t reference : m_UnseenParams) m_pServer->DsDeleteAnOEMParameter(reference);
    m_UnseenParams.clear();
    return 1;
}

int MAVI_CReadFile::_CreateDevice() {
    Ruk_CTIODevice& device = *m_pDevice;
    if (!_TargetWritten()) return 0;
    if (device.m_Name.empty()) {
        _Log("A device has no name. Device and corresponding parameters have not been created.\n");
        return 0;
    }
    if (!m_bDirectionOk) return 0;
    if (!m_bPackageOk || !m_bDriverOk) {
        _Log(Printf("The package or driver name of the device %s is empty.\n", device.m_Name));
        return 0;
    }
    // The key is what a "[$desc]" block must name: device "AI8" with package "PackA" and driver
    // "DrvB" is found as "AI8&PackADrvB". A device that gets no row is recorded without a
    // reference.
    Imported record{"[device]", device.m_Name + "&" + device.m_PackageName + device.m_DriverName,
                    device.m_PackageName, device.m_DriverName};
    if (!m_bTypeOk) {
        _AddImported(record);
        return 0;
    }
    // Devices of the target being replaced keep their instances.
    const int32_t searched = m_lExistingTarget ? m_lExistingTarget : m_lWrittenTarget;
    int32_t existing = 0;
    if (!m_pServer->DsIsDeviceExisting(device.m_Name, device.m_PackageName, device.m_DriverName, searched, existing)) {
        _AddImported(record);
        return 0;
    }
    device.m_RefTarget = m_lWrittenTarget;
    int result = 0;
    if (existing) {
        Ruk_CObList rows;
        m_pServer->DsGetAnIODevice(rows, existing);
        const auto* stored = rows.GetAt<Ruk_CTIODevice>(0);
        // Asks when the channels of the stored device do not agree with those of the file. The
        // answer No stops the import, and Run then rolls back everything written so far, not just
        // this device.
        if (stored && !device.ValidateWithDBDevice(*stored)) {
            if (!_Question(Printf("Warning the device \"%s\" have inconsistant channels definition\n Do you want to "
                                  "continue the importation process?",
                                  device.m_Name))) {
                m_bStop = 1;
                m_bNoProblem = 0;
                return 0;
            }
        }
        // An update writes to the row already found. For a replacement the number is not set here
        // but read from the device after the call.
        if (m_iTargetMode == 0) device.m_RefDevice = existing;
        result = m_pServer->DsUpdateAnIODevice(searched, m_lWrittenTarget, device,
                                               device.m_IsSimple ? nullptr : &m_Members);
    } else {
        device.m_RefDevice = 0;
        result = m_pServer->DsAddOrUpdateIODevice(device);
        // The members are added after the device itself, because the call needs the reference that
        // the new row has just received.
        if (result && !device.m_IsSimple)
            result = m_pServer->DsAddDevicesInBoardList(m_lWrittenTarget, device.m_RefDevice, m_Members,
                                                        device.m_DriverName, device.m_PackageName);
    }
    // Left at 0 when the write fails, which makes the parameter sections of this device pass
    // without effect.
    if (result) m_lWrittenDevice = device.m_RefDevice;
    if (result && existing) {
        Ruk_CObList parameters;
        m_pServer->DsGetAllOemParametersForADevice(parameters, m_lWrittenDevice);
        // Collected under the reference of the device as written, so the deletion of unlisted
        // parameters acts on that device. A new device has nothing stored to compare.
        for (const auto* parameter : parameters.OfType<Ruk_CTOemParameters>())
            m_UnseenParams.insert(parameter->m_RefOemParameter);
    }
    if (result) record.reference = m_lWrittenDevice;
    _AddImported(record);
    return result;
}

int MAVI_CReadFile::_CreateOemParameter() {
    Ruk_CTOemParameters& parameter = *m_pOem;
    if (parameter.m_Name.empty()) {
        _Log("An Oem parameter name is empty.\n");
        return 0;
    }
    int32_t existing = 0;
    if (!m_pServer->DsIsOemParaExisting(parameter.m_Name, parameter.m_RefDevice, existing)) return 0;
    parameter.m_RefOemParameter = existing;
    // Parameters are numbered in the order in which the file lists them, starting from 1 for each
    // device.
    parameter.m_Number = ++m_lParamCounter;
    // Starts equal to the new format, so that a missing stored row does not look like a change of
    // format.
    int32_t storedFormat = parameter.m_RefFormat;
    if (existing) {
        Ruk_CObList rows;
        m_pServer->DsGetOemParametersInfos(rows, existing);
        const auto* stored = rows.GetAt<Ruk_CTOemParameters>(0);
        const bool valid = !stored || parameter.ValidateWithDBParamDevice(*stored);
        if (stored) storedFormat = stored->m_RefFormat;
        // Taken out of the set even if the parameter is not written below: the file names it, so
        // it must not be deleted as unlisted.
        m_UnseenParams.erase(existing);
        // Neither answer writes the parameter. Yes skips it and goes on with the file, No stops
        // the whole import.
        if (m_iMode == 1 && !valid) {
            if (!_Question("Warning! invalid Oem parameter \" " + std::to_string(existing) + "\"  for the device \"" +
                           parameter.m_Name + "\" \n Do you want to continue the importation process?")) {
                m_bStop = 1;
                m_bNoProblem = 0;
            }
            return 0;
        }
    }
    int result = m_pServer->DsAddOrPutOemParameter(parameter);
    if (!result) return 0;
    if (!existing) {
        // Each instance of the device gets the new parameter at its default.
        // The instances were already brought inside the device's channel
        // range when the device was written, so none can hold more channels
        // than the device now allows and there is nothing to ask here.
        Ruk_CObList instances;
        m_pServer->DsGetInstanceForADevice(instances, parameter.m_RefDevice);
        for (const auto* instance : instances.OfType<Ruk_CTInstanceOfDevice>()) {
            Ruk_CTInstanceOfOemParameters value;
            value.m_RefInstance = instance->m_RefInstance;
            value.m_RefOemParameter = parameter.m_RefOemParameter;
            value.m_Value = parameter.m_Default;
            result = m_pServer->DsAddOrPutInstanceOfOemParameters(value);
        }
    } else if (storedFormat != parameter.m_RefFormat) {
        Ruk_CObList values;
        m_pServer->DsGetInstanceOfOemParametersForAParam(values, existing);
        for (auto* value : values.OfType<Ruk_CTInstanceOfOemParameters>()) {
            // Values entered in the old format may make no sense in the new one, so the instances
            // fall back to the default. The message counts as a problem, which gives the run the
            // exit code for warnings.
            value->m_Value = parameter.m_Default;
            result = m_pServer->DsAddOrPutInstanceOfOemParameters(*value);
        }
        _Log(Printf("The format of Oem parameter %s has changed. Instances are reinitialized.\n", parameter.m_Name));
    }
    return result;
}

// ----- resource parameters -------------------------------------------------------

int MAVI_CReadFile::_CreateResParameter() {
    Ruk_CTResParameters& parameter = *m_pResParam;
    if (parameter.m_Name.empty()) {
        _Log("A Res parameter has no name.\n");
        return 0;
    }
    if (!_TargetWritten()) return 0;
    parameter.m_RefTarget = m_lWrittenTarget;
    parameter.m_Number = ++m_lResParamCounter;
    const int32_t searched = m_lExistingTarget ? m_lExistingTarget : m_lWrittenTarget;
    Ruk_CObList before;
    // Read before DsUpdateResPara, because afterwards the stored format could no longer be
    // compared with the new one. The names are compared exactly here, case included, unlike the
    // lookups by _LookupList.
    m_pServer->DsGetAllResParameters(before, searched);
    int32_t storedFormat = parameter.m_RefFormat;
    bool known = false;
    for (const auto* row : before.OfType<Ruk_CTResParameters>())
        if (row->m_Name == parameter.m_Name) storedFormat = row->m_RefFormat, known = true;
    int result = m_pServer->DsUpdateResPara(searched, m_lWrittenTarget, parameter);
    if (result && storedFormat != parameter.m_RefFormat)
        _Log(Printf("The format of ResParameter %s has changed. Instances are reinitialized.\n", parameter.m_Name));
    if (!result || known) return result;
    // A new parameter holds its default in every resource of the target.
    Ruk_CObList resources;
    // The resources are asked for under the new target, which already has the configurations that
    // _CreateTarget moved to it.
    if (!m_pServer->DsGetResourcesForTarget(resources, m_lWrittenTarget)) return 0;
    for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
        Ruk_CTInstanceOfResParameters value;
        value.m_RefResource = resource->m_RefResource;
        value.m_RefPara = parameter.m_RefPara;
        value.m_Value = parameter.m_Default;
        result = m_pServer->DsAddOrPutInstanceOfResPara(value);
    }
    return result;
}

// ----- types, descriptions and defined words ---------------------------------------

int MAVI_CReadFile::_CreateArray() {
    Ruk_CTDefinitionType& array = *m_pArray;
    if (array.m_Name.empty()) {
        _Log("An array type has no name.\n");
        return 1;
    }
    int32_t existing = 0;
    if (!m_pServer->DsIsTypeExisting(array.m_Name, existing)) return 0;
    // An existing array keeps its reference, so the fields and parameters that use it go on
    // pointing at the right type; its old dimensions go before the new ones come. A new array
    // without a usable dimension gets "[1..2]".
    if (existing) {
        array.m_RefDefType = existing;
        m_pServer->DsDeleteDimensionsForArray(existing);
    } else if (m_strDimension.empty()) {
        m_strDimension = "[1..2]";
    }
    if (m_pServer->DsAddOrPutDefinitionType(array) != 1) return 0;
    // Entered at once, so that a later section of the file can name this array as its type.
    m_Types[mavi::Upper(array.m_Name)] = {array.m_RefDefType, kArrayKind};
    if (m_strDimension.empty()) return 1;
    return m_pServer->DsPutArrayDimensionFromString(m_strDimension, array.m_RefDefType);
}

int MAVI_CReadFile::_CreateStructure() {
    Ruk_CTDefinitionType& structure = *m_pStructure;
    if (structure.m_Name.empty()) {
        _Log("A structure type has no name.\n");
        return 1;
    }
    int32_t existing = 0;
    if (!m_pServer->DsIsTypeExisting(structure.m_Name, existing)) return 0;
    if (existing) {
        // The fields that follow in the file are added as new rows, so the stored ones must go
        // first, or the structure would hold both.
        m_pServer->DsDeleteFieldsForStructure(existing);
        structure.m_RefDefType = existing;
    }
    if (!m_pServer->DsAddOrPutDefinitionType(structure)) return 0;
    m_Types[mavi::Upper(structure.m_Name)] = {structure.m_RefDefType, kStructureKind};
    m_FieldNames.clear();
    return 1;
}

int MAVI_CReadFile::_CreateField() {
    Ruk_CTFields& field = *m_pField;
    const std::string structure = m_pStructure ? m_pStructure->m_Name : std::string();
    if (field.m_Name.empty()) {
        _Log(Printf("A field of structure %s  has no name.\n", structure));
        return 1;
    }
    // Names are compared without case: after "Speed", a field "SPEED" of the same structure is
    // refused and the first one stands. The set starts empty for each structure.
    if (!m_FieldNames.insert(mavi::Upper(field.m_Name)).second) {
        _Log(Printf("The field %s already exists for structure %s . This field has not been modified.\n",
                    field.m_Name, structure));
        return 1;
    }
    // 0 means that the structure had not been written when the field was opened, so there is no
    // row to attach the field to.
    if (!field.m_RefDefType) return 1;
    return m_pServer->DsAddOrPutField(field);
}

void MAVI_CReadFile::_AddImported(Imported record) {
    std::string key = mavi::Upper(record.key);
    m_Imported.emplace(std::move(key), std::move(record));
}

// Gives the collected text to the objects recorded under that key. The stored row is read again
// and written back with just its text changed, so the other columns keep what the database holds.
int MAVI_CReadFile::_ApplyDescription() {
    const auto [first, last] = m_Imported.equal_range(mavi::Upper(m_strDescKey));
    for (auto at = first; at != last; ++at) {
        const Imported& record = at->second;
        // Without a reference the object was not written, so there is no row to take the text.
        if (!record.reference) continue;
        if (record.tag == "[target]") {
            Ruk_CObList rows;
            auto* stored = m_pServer->DsGetATarget(rows, record.reference) ? rows.GetAt<Ruk_CTTarget>(0) : nullptr;
            if (!stored) continue;
            stored->m_TargetDescription = m_strDescText;
            m_pServer->DsPutTarget(*stored);
            // Keeps the target in memory in step with its row, so that writing it later would not
            // bring the old text back.
            if (stored->m_RefTarget == m_lWrittenTarget) m_pTarget->m_TargetDescription = m_strDescText;
        } else if (record.tag == "[device]") {
            Ruk_CObList rows;
            auto* device = m_pServer->DsGetAnIODevice(rows, record.reference) ? rows.GetAt<Ruk_CTIODevice>(0) : nullptr;
            if (!device) continue;
            device->m_Comment = m_strDescText;
            m_pServer->DsAddOrUpdateIODevice(*device);
        } else if (record.tag == "[network]") {
            _ApplyNetworkDescription(record.reference);
        } else {
            _ApplyPOUDescription(record.reference);
        }
    }
    return 1;
}

int MAVI_CReadFile::_CreateDefinedWord() {
    Ruk_CTDefines& word = *m_pDefine;
    if (word.m_Name.empty()) {
        _Log("Defined Word name is emty.  The Defined Word has not been created.\n");
        return 1;
    }
    const auto known = m_Defines.find(mavi::Upper(word.m_Name));
    const int32_t existing = known == m_Defines.end() ? 0 : known->second;
    if (!existing) {
        if (!m_pServer->DsAddOrPutDefinedWord(word)) return 0;
        // Remembered so that a second section with the same word in this run changes the new row
        // instead of adding another.
        m_Defines[mavi::Upper(word.m_Name)] = word.m_RefDefine;
        return 1;
    }
    Ruk_CObList rows;
    m_pServer->DsGetADefinedWords(rows, existing);
    auto* stored = rows.GetAt<Ruk_CTDefines>(0);
    if (!stored) return 0;
    // Just the value is replaced; the stored row keeps its reference, its order and its other
    // columns. The update is logged as a problem, so redefining a word ends the run with warnings.
    stored->m_Define = word.m_Define;
    if (!m_pServer->DsAddOrPutDefinedWord(*stored)) return 0;
    _Log(Printf("The Defined Word %s already exists in database. This Defined Word has been updated with the new "
                "value.\n",
                word.m_Name));
    return 1;
}

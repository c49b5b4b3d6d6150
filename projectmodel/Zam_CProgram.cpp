/*
 * Keeps a POU's tree element, its database rows and its source file in step. SaveElement leads: a
 * new POU goes through AddElement, which adds the rows, settles refused names in a dialog and
 * creates or copies the file; a modified one has its rows updated and its file renamed or
 * re-encrypted; a moved one only has its place written. m_strFolderName holds the name the file on
 * disk bears and follows m_strName only once the file has been carried over. m_nIEC61499Kind and
 * the section decide whether the source lies in the resource's folder or in one shared by the
 * project.
 */
#include "projectmodel/Zam_CProgram.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "shared/messages/ERR_Error.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "shared/protect/QzCCryptFile.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

using plat::text::EqualsNoCase;
using plat::paths::Join;

// ---------------------------------------------------------------------------
// Class-wide values

const char* const Zam_CProgram::m_sCopyNamePrefix = "~~~~~";
// Paths built here use '/'; stored paths with '\' are accepted.
const char* const Zam_CProgram::m_sDirSep = "/";
const char* const Zam_CProgram::m_sExtStf = ".stf";
const char* const Zam_CProgram::m_sExtAll = ".*";
const char* const Zam_CProgram::m_s1499 = "DATA_IEC61499";
int Zam_CProgram::m_bDefaultGenerateSymbMon = 1;
int32_t Zam_CProgram::m_lDefaultSymbMonExtraBytes = 128;
int Zam_CProgram::m_bIniFileIsRead = 0;

namespace {

constexpr int32_t kLanguageSFC = 1;
constexpr int32_t kLanguageIL = 3;
constexpr int32_t kLanguageLD = 4;
constexpr int32_t kLanguageFBD = 5;
constexpr int32_t kLocalization = 4;

bool FileExists(const std::string& path) { return plat::paths::FindNoCase(path).has_value(); }

// The existing file of that path (found without regard to case), else the path.
std::string RealPath(const std::string& path) { return plat::paths::FindNoCase(path).value_or(path); }

// The file `name` + `extension` in the source folder, when both can be
// built: an unknown folder ("": a resource or configuration whose name
// cannot be a folder name) or a name that cannot be a file name gives none.
std::optional<std::string> SourcePath(const std::string& folder, const std::string& name, const char* extension) {
    if (folder.empty()) return std::nullopt;
    return plat::paths::JoinName(folder, name, extension);
}

// One folder under the project folder serves all resources, which is why a source kept here may be
// in use by several programs.
std::string Shared1499Folder(Zam_CProject* project) {
    return Join(project ? project->GetProjectFolder() : std::string(), Zam_CProgram::m_s1499);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

Zam_CProgram::Zam_CProgram(Zam_CNode* parent, const std::string& name, int32_t language, int iec61499Kind,
                           int32_t pouGroup)
    : Zam_CProtectedElement(parent, 0, name, std::string(), std::string(), ZAM_TYPE_PROGRAM, std::string(), 0, 0),
      m_lPOUGroup(pouGroup),
      m_nIEC61499Kind(iec61499Kind),
      m_lLanguage(language) {
    // The settings must be read before the two defaults below are used. Only the first program to
    // get here reads them, and the values then hold for the whole class.
    if (!m_bIniFileIsRead) _GetMonitoringValuesFromIniFile();
    // The target is found by asking up the tree, which works here because the base constructor has
    // already set the parent. On a Velmora3 target the class default is ignored and the flag
    // starts at 0.
    m_bGenerateSymbMon = IsTargetVelmora3() ? 0 : m_bDefaultGenerateSymbMon;
    m_lSymbMonExtraBytes = m_lDefaultSymbMonExtraBytes;
}

// Takes the saved values as given, so the class default for monitoring does not override them.
// Only the extra bytes start from the default, as no value for them is passed in.
Zam_CProgram::Zam_CProgram(Zam_CNode* parent, int32_t reference, const std::string& name,
                           const std::string& singleLineComment, const std::string& description, int32_t language,
                           int32_t orderingNumber, const std::string& storedPassword, int useResourcePassword,
                           int generateDebugInfo, int generateSymbMon, int iec61499Kind, int32_t pouGroup)
    : Zam_CProtectedElement(parent, reference, name, singleLineComment, description, ZAM_TYPE_PROGRAM,
                            storedPassword, useResourcePassword, 0),
      m_lPOUGroup(pouGroup),
      m_nIEC61499Kind(iec61499Kind),
      m_lLanguage(language),
      m_lOrderingNumber(orderingNumber),
      m_bGenerateDebugInfo(generateDebugInfo),
      m_bGenerateSymbMon(generateSymbMon),
      m_lSymbMonExtraBytes(m_lDefaultSymbMonExtraBytes) {}

// The copy starts with the source's parent and reference, so both objects name the same row until
// the copy is given others.
Zam_CProgram::Zam_CProgram(const Zam_CProgram* source)
    : Zam_CProtectedElement(source->m_pParent, source->m_lReference, source->m_strName,
                            source->m_strSingleLineComment, source->m_strDescription, ZAM_TYPE_PROGRAM,
                            source->GetOwnPassword(), source->IsUsingParentPassword(), 0),
      m_nIEC61499Kind(source->m_nIEC61499Kind),
      m_lLanguage(source->m_lLanguage),
      m_lOrderingNumber(source->m_lOrderingNumber),
      m_bGenerateDebugInfo(source->m_bGenerateDebugInfo),
      m_bGenerateSymbMon(source->m_bGenerateSymbMon),
      m_lSymbMonExtraBytes(m_lDefaultSymbMonExtraBytes) {
    // A copy is an IEC 61499 POU exactly when its source is one; it never
    // inherits a pending same-resource move.
}

Zam_CProgram::~Zam_CProgram() = default;

// A missing or empty entry leaves the built-in default in place. Text that does not start with a
// number becomes 0 through atoi or atol.
void Zam_CProgram::_GetMonitoringValuesFromIniFile() {
    Zam_CProject* project = GetProject();
    Zam_CProjectStructure* structure = project ? project->GetStructure() : nullptr;
    if (structure && !structure->GetSettingsFile().empty()) {
        const std::string& file = structure->GetSettingsFile();
        std::string value = plat::profile::GetString(file, "Settings", "FunctionMonitoringSupportDefault", "");
        if (value.size() > 100) value.resize(100);
        if (!value.empty()) m_bDefaultGenerateSymbMon = std::atoi(value.c_str());
        value = plat::profile::GetString(file, "Settings", "MonitoringSpaceDefault", "");
        if (value.size() > 100) value.resize(100);
        if (!value.empty()) m_lDefaultSymbMonExtraBytes = static_cast<int32_t>(std::atol(value.c_str()));
    }
    // Set even when no settings file was available, so the file is not looked for again when later
    // programs are constructed.
    m_bIniFileIsRead = 1;
}

// ---------------------------------------------------------------------------
// First and last lines

std::string Zam_CProgram::GetBeginProgramLine(int section, const std::string& name) {
    // An unknown section still gives a complete line, with a keyword that stands out in the file.
    // For the functions section and the name Add the result is "FUNCTION Add".
    const char* keyword = "undefined_pou";
    switch (section) {
        case ZAM_SECTION_PROGRAMS: keyword = "PROGRAM"; break;
        case ZAM_SECTION_FUNCTIONS: keyword = "FUNCTION"; break;
        case ZAM_SECTION_FUNCTION_BLOCKS: keyword = "FUNCTION_BLOCK"; break;
        default: break;
    }
    return std::string(keyword) + " " + name;
}

std::string Zam_CProgram::GetEndProgramLine(int section, const std::string&) {
    switch (section) {
        case ZAM_SECTION_PROGRAMS: return "END_PROGRAM";
        case ZAM_SECTION_FUNCTIONS: return "END_FUNCTION";
        case ZAM_SECTION_FUNCTION_BLOCKS: return "END_FUNCTION_BLOCK";
        default: return "end_undefined_pou";
    }
}

// The test is case-sensitive and starts at the first character, so an indented line is not taken
// for a first line.
bool Zam_CProgram::IsBeginProgramLine(const std::string& line) {
    // "FUNCTION" also opens every "FUNCTION_BLOCK" line.
    return line.rfind("PROGRAM", 0) == 0 || line.rfind("FUNCTION", 0) == 0;
}

// "END_FUNCTION" also covers "END_FUNCTION_BLOCK", so two prefixes serve all three closing lines.
bool Zam_CProgram::IsEndProgramLine(const std::string& line) {
    return line.rfind("END_PROGRAM", 0) == 0 || line.rfind("END_FUNCTION", 0) == 0;
}

// Works on plain values, so a POU can be judged without a tree element. For a function block of
// non-zero kind, exactly one of this and IsComposite1499 gives 1: language 1 makes it basic, any
// other language composite. Everything else gets 0 from both.
int Zam_CProgram::IsBasic1499(int kind, int32_t section, int32_t language) {
    return (kind != 0 && section == ZAM_SECTION_FUNCTION_BLOCKS && language == 1) ? 1 : 0;
}

int Zam_CProgram::IsComposite1499(int kind, int32_t section, int32_t language) {
    return (kind != 0 && section == ZAM_SECTION_FUNCTION_BLOCKS && language != 1) ? 1 : 0;
}

int Zam_CProgram::IsBasic1499() { return IsBasic1499(m_nIEC61499Kind, GetTypeSection(), m_lLanguage); }
int Zam_CProgram::IsComposite1499() { return IsComposite1499(m_nIEC61499Kind, GetTypeSection(), m_lLanguage); }
int Zam_CProgram::IsBasic61499() const { return const_cast<Zam_CProgram*>(this)->IsBasic1499(); }
int Zam_CProgram::IsComposite61499() const { return const_cast<Zam_CProgram*>(this)->IsComposite1499(); }

// Points into data that the configuration hands out, so the result must not be kept beyond the
// configuration. Null when the program is not under one.
const Ruk_CTTargetFeatures* Zam_CProgram::GetTargetFeatures() const {
    Zam_CConfiguration* configuration = const_cast<Zam_CProgram*>(this)->GetConfiguration();
    return configuration ? &configuration->GetTargetFeatures() : nullptr;
}

// The section is not stored in the program: it comes from the tree title above it, and is 0 when
// there is none.
int Zam_CProgram::GetSection() {
    Zam_CTreeTitle* title = GetTitle();
    return title ? title->GetSection() : 0;
}

void Zam_CProgram::GetDir(std::string& out) {
    out.clear();
    if (Zam_CResource* resource = GetResource()) resource->GetDir(out);
}

// Narrower than the test in SourceFolder: here only the programs section counts, there every
// section except function blocks.
int Zam_CProgram::IsShared1499Program() {
    return (m_nIEC61499Kind != 0 && GetSection() == ZAM_SECTION_PROGRAMS) ? 1 : 0;
}

// Function blocks stay in the resource's folder whatever their kind. Without a resource the result
// is an empty string, which SourcePath turns into no file at all.
std::string Zam_CProgram::SourceFolder() {
    if (m_nIEC61499Kind != 0 && GetSection() != ZAM_SECTION_FUNCTION_BLOCKS) return Shared1499Folder(GetProject());
    std::string folder;
    GetDir(folder);
    return folder;
}

// ---------------------------------------------------------------------------
// Source files

void Zam_CProgram::CreateProgramFile(int section, const std::string& path, const std::string& storedPassword) {
    // The caller is not told about a file that cannot be opened or written; the method returns
    // quietly in both cases.
    QzC_CCryptFile file;
    // An empty key writes a plain file.
    if (!file.Open(path, qzc::CFile::modeCreate | qzc::CFile::modeWrite, nullptr, storedPassword.c_str())) return;
    std::string text = GetBeginProgramLine(section, m_strName) + "\n";
    // The body depends on the language, and a language not listed here gets just the first and
    // last lines.
    switch (m_lLanguage) {
        case kLanguageIL: text += "#info= IL\n#end_info\n"; break;
        case kLanguageLD: text += "#info= LD\n#end_info\n"; break;
        case kLanguageFBD: text += "#info= FBD\n#end_info\n"; break;
        // An SFC source starts with a transition leading to an initial step. Both places must use
        // the same step name, hence the one variable: GS1 on a Velmora3 target, S1 otherwise.
        case kLanguageSFC: {
            const std::string step = IsTargetVelmora3() ? "GS1" : "S1";
            text += "TRANSITION\n__GT0\nFROM\nTO " + step + ":\nEND_TRANSITION\nINITIAL_STEP " + step +
                    " :\n\n#info= COORD\n[ 48 , 12 ]\n#end_info\n\nEND_STEP\n";
            break;
        }
        default: break;
    }
    text += GetEndProgramLine(section, m_strName) + "\n";
    try {
        file.WriteString(text);
        file.Close();
    } catch (const qzc::CFileException&) {
        file.Close();
    }
}

int Zam_CProgram::CopyProgramFile(int section, const std::string& sourcePath, const std::string& sourcePassword,
                                  const std::string& destinationPath, const std::string& destinationPassword) {
    // Reading with one password and writing with the other means that a copy also changes the
    // encryption. Source and destination must be different files, because the destination is
    // created before the first line is read. Returns 0 if either file cannot be opened or a file
    // error interrupts the copy.
    QzC_CCryptFile source;
    if (!source.Open(RealPath(sourcePath), qzc::CFile::modeRead, nullptr, sourcePassword.c_str())) return 0;
    QzC_CCryptFile destination;
    if (!destination.Open(destinationPath, qzc::CFile::modeCreate | qzc::CFile::modeWrite, nullptr,
                          destinationPassword.c_str()))
        return 0;
    try {
        std::string line;
        while (source.ReadString(line)) {
            // The whole line is replaced, so the copy bears the present name: copying "PROGRAM
            // Old" for a program now called New writes "PROGRAM New".
            if (IsBeginProgramLine(line))
                line = GetBeginProgramLine(section, m_strName);
            else if (IsEndProgramLine(line))
                line = GetEndProgramLine(section, m_strName);
            destination.WriteString(line + "\n");
            line.clear();
        }
        destination.Close();
    } catch (const qzc::CFileException&) {
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Save

namespace {

// The row of the POU's own table: programs and function blocks carry their
// place under a father program.
void FillPlace(Zam_CProgram* program, int32_t& order, int32_t& father) {
    // Under a father program the place is the position among the visible children, so the second
    // one gets 2. Directly under a title both values are 0, and the place goes into the POU row
    // instead.
    Zam_CNode* parent = program->GetParent();
    auto* fatherProgram = dynamic_cast<Zam_CProgram*>(parent);
    if (fatherProgram) {
        order = parent->FindIndexChild(program);
        father = fatherProgram->GetReference();
    } else {
        order = 0;
        father = 0;
    }
}

}  // namespace

// Keeps a plain FBD program and a program of non-zero IEC 61499 kind from sharing a name anywhere
// in the project. Returns true when there is no clash or the user has entered a name that clears
// it, and false when the user gave up. The POU's row must already be in the database with
// m_lReference set, or the POU would be found as its own rival.
bool Zam_CProgram::ResolveIEC61499Clash(Zam_CProject* project, Ruk_CTPOU& row, int32_t& error, std::string& text,
                                        int32_t& value) {
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return true;
    // Only these two sorts of program can clash with each other; all other POUs pass without a
    // query.
    const bool plainFBDProgram =
        m_nIEC61499Kind == 0 && GetSection() == ZAM_SECTION_PROGRAMS && m_lLanguage == kLanguageFBD;
    const bool program1499 = IsShared1499Program() != 0;
    if (!plainFBDProgram && !program1499) return true;
    for (;;) {
        Ruk_CObList rows;
        server->DsGetPOUsOfProjectNamed(row.m_Name, rows);
        const Ruk_CTPOU* clash = nullptr;
        for (const Ruk_CTPOU* other : rows.OfType<Ruk_CTPOU>()) {
            // Skips the POU's own row and compares names without regard to case, as the file
            // lookup does.
            if (other->m_RefPOUs == m_lReference || !EqualsNoCase(other->m_Name, row.m_Name)) continue;
            if (plainFBDProgram && other->m_Is1499) clash = other;
            if (program1499 && !other->m_Is1499 && other->m_RefLanguage == kLanguageFBD) clash = other;
            if (clash) break;
        }
        if (!clash) return true;
        error = 55;
        value = clash->m_RefResource;
        // On success Error has put the new name into the row, stored it and cleared the code. The
        // loop then starts over, because the new name may clash as well.
        Error(error, project->GetStructure(), &row, text, value);
        if (error != 0) return false;
    }
}

// Fills what adding and updating have in common. The key, the order, the debug flag and the VSC
// status are left to the caller.
void Zam_CProgram::FillRow(Ruk_CTPOU& row, int section, int32_t resource) {
    row.m_Name = m_strName;
    row.m_Password = GetOwnPassword();
    row.m_UseResPassword = IsUsingParentPassword();
    row.m_SingleTextLine = m_strSingleLineComment;
    row.m_Comment = m_strDescription;
    row.m_RefLanguage = m_lLanguage;
    row.m_RefLocalization = kLocalization;
    row.m_GenerateSymbMon = m_bGenerateSymbMon;
    row.m_RefPOUGroup = m_lPOUGroup;
    row.m_Is1499 = m_nIEC61499Kind;
    row.m_RefPOUtype = section;
    row.m_RefResource = resource;
}

// Works in a fixed order: rows, name checks, source file, flags. m_bStored is set only at the end,
// so a refused name leaves the POU unstored and the next save comes here again.
void Zam_CProgram::AddElement(Zam_CProject* project, Zam_CProjectElement* resourceElement) {
    auto* resource = dynamic_cast<Zam_CResource*>(resourceElement);
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server || !resource) return;
    const int section = GetSection();
    Ruk_CTPOU row;
    FillRow(row, section, resource->GetReference());
    row.m_Order = m_pParent ? m_pParent->FindIndexChild(this) : 0;

    const bool nested = dynamic_cast<Zam_CProgram*>(m_pParent) != nullptr;
    std::unique_ptr<Ruk_CObject> kindRow;
    // The second row matches the section. For a section that is none of these three it stays null,
    // and the server gets a null pointer.
    if (section == ZAM_SECTION_PROGRAMS) {
        auto programs = std::make_unique<Ruk_CTPrograms>();
        FillPlace(this, programs->m_Order, programs->m_RefFather);
        kindRow = std::move(programs);
    } else if (section == ZAM_SECTION_FUNCTIONS) {
        kindRow = std::make_unique<Ruk_CTFunctions>();
    } else if (section == ZAM_SECTION_FUNCTION_BLOCKS) {
        auto blocks = std::make_unique<Ruk_CTFunctionBlocks>();
        blocks->m_SFCFactor = m_lSfcTokensLimit;
        blocks->m_SymbMonExtraBytes = m_lSymbMonExtraBytes;
        FillPlace(this, blocks->m_Order, blocks->m_RefFather);
        kindRow = std::move(blocks);
    }
    // A nested POU has its position in the row that also names its father, so the order in the
    // general row is 0.
    if (nested) row.m_Order = 0;

    int32_t error = 0;
    std::string text;
    int32_t value = 0;
    const int added = server->DsAddPOUs(row, kindRow.get(), error, text, value, m_bCopyPending, 0, std::string());
    // Taken over at once, even if an error was returned: the clash check uses it to recognise the
    // POU's own row, and a refusal uses it to delete that row.
    m_lReference = row.m_RefPOUs;
    bool accepted = true;
    // For a move within the same resource the error from the add is dropped and no dialog appears.
    // The flag is good for one add only and is cleared here.
    if (m_bSameResourceMove) {
        error = 0;
        m_bSameResourceMove = 0;
    } else if (error != 0) {
        Error(error, project->GetStructure(), &row, text, value);
        accepted = error == 0;
    }
    if (accepted) accepted = ResolveIEC61499Clash(project, row, error, text, value);
    if (!accepted) {
        // Nobody corrected the refused name: the rows are not kept and the
        // POU waits for a later save.
        if (added && m_lReference)
            server->DsDeletePOUs(m_lReference, resource->GetReference(), RUK_DELETE_MAIN_RECORD);
        m_lReference = 0;
        return;
    }

    const bool program1499 = IsShared1499Program() != 0;
    const std::string folder = SourceFolder();
    std::optional<std::string> file = SourcePath(folder, m_strName, m_sExtStf);
    if (file) {
        // The shared folder is made on first use, when the first program that needs it is saved.
        if (program1499 && !plat::paths::IsDirectory(folder)) project->CreateDir(folder);
        bool createFile = true;
        if (program1499 && FileExists(*file)) {
            // The shared source of that name is kept as it stands.
            m_bCopyPending = 0;
            createFile = false;
        }
        if (m_bCopyPending) {
            // A file of that name is already there although the database accepted the name, so the
            // user is asked for another one.
            if (FileExists(*file)) {
                error = 55;
                value = resource->GetReference();
                Error(error, project->GetStructure(), &row, text, value);
                // The path is built again because Error may have changed m_strName. The new name
                // may also give no path, hence the test before the copy.
                file = JoinName(folder, m_sExtStf);
            }
            server->DsCopyPOU(m_lSourceReference, m_lReference, m_bCopyVariables);
            // The source is still encrypted with the original password, while the new file is
            // written with the current one.
            if (file) CopyProgramFile(section, m_strSourcePath, GetOriginalPassword(), *file, GetPassword());
            m_bCopyPending = 0;
        } else if (createFile && m_lPOUGroup != -1) {
            // A new POU of group -1 gets its rows but no source file.
            CreateProgramFile(section, *file, GetPassword());
        }
    } else {
        // The row is kept; no source file is made for a name that cannot be
        // a file name (the user is told which) or in an unknown folder.
        if (!folder.empty()) JoinName(folder, m_sExtStf);
        if (m_bCopyPending) server->DsCopyPOU(m_lSourceReference, m_lReference, m_bCopyVariables);
        m_bCopyPending = 0;
    }
    resource->RemoveFiles(project, 0);
    // From here on this records the name the file bears; the next save compares it with m_strName
    // to detect a rename.
    m_strFolderName = m_strName;
    m_bStored = 1;
    m_bModified = 0;
    m_strSourcePath.clear();
    Zam_GetWorkbench().OnElementAdded(this);
}

// Needs a data server and a resource above the program, and otherwise returns with all flags kept.
// Exactly one branch runs: add, full update or position only. A full update also covers a changed
// position, so it takes precedence.
void Zam_CProgram::SaveElement(Zam_CProject* project, bool, bool) {
    Zam_CWaitCursor wait;
    if (!project) project = GetProject();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    Zam_CResource* resource = GetResource();
    if (!server || !resource) return;
    const int32_t resourceReference = resource->GetReference();
    const int section = GetSection();
    auto* father = dynamic_cast<Zam_CProgram*>(m_pParent);
    const bool underTitle = dynamic_cast<Zam_CTreeTitle*>(m_pParent) != nullptr;

    if (!m_bStored) {
        AddElement(project, resource);
        // AddElement reports nothing back, and m_bStored is the only sign that the POU was
        // accepted.
        if (m_bStored) {
            ReflectAttributesToQesh();
            ResetOriginalPassword();
            Zam_GetWorkbench().OnElementAdded(this);
        }
    } else if (m_bModified) {
        // The rows are settled before the file is touched, because the dialogs on the way may
        // still change the name or take it back.
        Ruk_CTPOU row;
        FillRow(row, section, resourceReference);
        row.m_RefPOUs = m_lReference;
        row.m_GenerateDebugInfo = m_bGenerateDebugInfo;
        row.m_VSCStatus = Zam_VscText(m_nVSCStatus);
        Ruk_CTPrograms programs;
        programs.m_RefPOUs = m_lReference;
        // The third visible program under a title gets order 3 in the POU row. The third under a
        // father program gets 0 there and 3 in the programs row, together with the father's
        // reference.
        if (underTitle) {
            row.m_Order = m_pParent->FindIndexChild(this);
        } else if (father) {
            row.m_Order = 0;
            programs.m_Order = m_pParent->FindIndexChild(this);
            programs.m_RefFather = father->GetReference();
        }
        const bool program1499 = IsShared1499Program() != 0;
        // Case is ignored, so changing only the case of the name is not treated as a rename.
        const bool rename1499 = program1499 && !EqualsNoCase(m_strFolderName, m_strName);

        int32_t error = 0;
        std::string text;
        int32_t value = 0;
        server->DsPutPOUs(row, error, text, value);
        bool accepted = true;
        if (error != 0) {
            Error(error, project->GetStructure(), &row, text, value);
            accepted = error == 0;
        }
        if (accepted) accepted = ResolveIEC61499Clash(project, row, error, text, value);
        if (!accepted) {
            // Nobody corrected the refused name: the database and the POU go
            // back to the name its source file bears.
            const std::string refused = m_strName;
            m_strName = m_strFolderName;
            row.m_Name = m_strName;
            int32_t ignored = 0;
            server->DsPutPOUs(row, ignored, text, value);
            SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
            Zam_GetWorkbench().OnElementRenamed(this, refused);
        }

        bool clashAccepted = false;
        // The names are compared again because a refusal above has put the former name back, and
        // then there is nothing to ask.
        if (rename1499 && !EqualsNoCase(m_strFolderName, m_strName)) {
            Ruk_CObList rows;
            server->DsGetPOUsOfProjectNamed(m_strName, rows);
            for (const Ruk_CTPOU* other : rows.OfType<Ruk_CTPOU>()) {
                // Only a POU of another resource raises the question, and the first one found
                // settles it for all.
                if (other->m_RefResource == resourceReference || !EqualsNoCase(other->m_Name, m_strName)) continue;
                const std::string question = ERR_FormatText(Zam_LoadString(2343), {m_strName, m_strFolderName});
                const int answer = plat::usermsg::MessageBox(question, Zam_GetWorkbench().GetApplicationName(),
                                                             plat::usermsg::MB_YESNO | plat::usermsg::MB_ICONQUESTION);
                if (answer == plat::usermsg::IDYES) {
                    // The name stays and the shared source already in place is used: no copy is
                    // made further down, so that file is not overwritten.
                    clashAccepted = true;
                } else {
                    // The answer was not yes, so the former name returns to the element, the row,
                    // the views and the workbench. The later comparison with m_strFolderName then
                    // finds no rename and leaves the files alone.
                    const std::string refused = m_strName;
                    m_strName = m_strFolderName;
                    row.m_Name = m_strName;
                    server->DsPutPOUs(row, error, text, value);
                    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
                    Zam_GetWorkbench().OnElementRenamed(this, refused);
                }
                break;
            }
        }

        if (section == ZAM_SECTION_PROGRAMS) server->DsPutPrograms(programs, resourceReference);
        if (section == ZAM_SECTION_FUNCTION_BLOCKS) {
            Ruk_CTFunctionBlocks blocks;
            blocks.m_RefPOUs = m_lReference;
            blocks.m_SFCFactor = m_lSfcTokensLimit;
            blocks.m_SymbMonExtraBytes = m_lSymbMonExtraBytes;
            blocks.m_RefFather = father ? father->GetReference() : 0;
            blocks.m_Order = father ? m_lOrderingNumber : 0;
            server->DsPutFunctionBlocks(blocks, resourceReference);
        }

        const std::string folder = SourceFolder();
        // A former name that cannot be a file name has no file to carry over
        // or remove; a new one gets no file (the user is told).
        const std::optional<std::string> formerFile = SourcePath(folder, m_strFolderName, m_sExtStf);
        // Resolves the path to the spelling actually found on disk, which may differ in case from
        // the recorded name.
        const std::string currentFile = formerFile ? RealPath(*formerFile) : std::string();
        // Renaming Main to MAIN does not get in here: the file keeps its spelling and so does
        // m_strFolderName.
        if (!EqualsNoCase(m_strFolderName, m_strName)) {
            const std::optional<std::string> wantedFile =
                folder.empty() ? std::nullopt : JoinName(folder, m_sExtStf);
            const std::string newFile = wantedFile.value_or(std::string());
            // Stays true when there is nothing to copy, either because the former file does not
            // exist or because an existing shared source was accepted. Only a name that cannot
            // form a path or a failed copy makes it false, and then the old files are kept.
            bool copied = wantedFile.has_value();
            if (copied && !clashAccepted && FileExists(currentFile))
                copied = CopyProgramFile(section, currentFile, GetOriginalPassword(), newFile, GetPassword()) != 0;
            if (copied) {
                // Covers every extension, so that files derived from the source go together with
                // it.
                const std::optional<std::string> oldFiles = SourcePath(folder, m_strFolderName, m_sExtAll);
                if (!oldFiles) {
                    // Nothing of the former name is on disk through it.
                } else if (m_nIEC61499Kind == 0 || section == ZAM_SECTION_FUNCTION_BLOCKS) {
                    project->RemoveFiles(*oldFiles);
                } else if (program1499) {
                    bool usedElsewhere = false;
                    if (!clashAccepted) {
                        // A program in another resource that still bears the former name needs the
                        // shared source, so one match is enough to keep it.
                        Ruk_CObList rows;
                        server->DsGetPOUsOfProjectNamed(m_strFolderName, rows);
                        for (const Ruk_CTPOU* other : rows.OfType<Ruk_CTPOU>())
                            if (other->m_RefResource != resourceReference && EqualsNoCase(other->m_Name, m_strFolderName))
                                usedElsewhere = true;
                    }
                    if (!usedElsewhere) {
                        project->RemoveFiles(*oldFiles);
                        project->RemoveSpecific1499SplitFilesFromAllResources(*oldFiles);
                    }
                }
                resource->RemoveFiles(project, 0);
                // Moved on only after the file is available under the new name. Until then the
                // recorded name goes on telling where the source really is.
                m_strFolderName = m_strName;
            } else if (wantedFile) {
                // The source could not be rewritten under the new name: the
                // old file stays, and the next save tries again.
                plat::usermsg::MessageBox("The source file \"" + currentFile + "\" could not be copied to \"" + newFile +
                                              "\"; it is kept as it is.",
                                          Zam_GetWorkbench().GetApplicationName(),
                                          plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
            }
        } else if (IsPasswordChanged() && formerFile && FileExists(currentFile)) {
            // Without a rename the file is re-encrypted in place: from no password to one it is
            // only encrypted, from one to none only decrypted. After a rename this is not needed,
            // as CopyProgramFile has already written with the new password.
            const std::string original = GetOriginalPassword();
            const std::string password = GetPassword();
            bool plain = true;
            // If decryption fails the second step is skipped; encrypting then would put a second
            // layer over content that is still encrypted.
            if (!original.empty()) plain = QzC_DecryptFile(currentFile, original.c_str()) != 0;
            if (plain && !password.empty()) QzC_EncryptFile(currentFile, password.c_str());
        }
        ReflectAttributesToQesh();
        // Must come after all work on the file, because the steps above read it with the original
        // password that is forgotten here.
        ResetOriginalPassword();
    } else if (m_bPositionModified) {
        // Only the place has changed, so the general row is not rewritten and no file is touched.
        // Directly under a title both values stay 0 and the order is written to the POU row below.
        int32_t order = 0;
        int32_t fatherReference = 0;
        if (father) {
            order = m_pParent->FindIndexChild(this);
            fatherReference = father->GetReference();
        }
        if (section == ZAM_SECTION_PROGRAMS) {
            Ruk_CTPrograms programs;
            programs.m_RefPOUs = m_lReference;
            programs.m_Order = order;
            programs.m_RefFather = fatherReference;
            server->DsPutPrograms(programs, resourceReference);
        } else if (section == ZAM_SECTION_FUNCTION_BLOCKS) {
            Ruk_CTFunctionBlocks blocks;
            blocks.m_RefPOUs = m_lReference;
            blocks.m_SFCFactor = m_lSfcTokensLimit;
            blocks.m_SymbMonExtraBytes = m_lSymbMonExtraBytes;
            blocks.m_Order = order;
            blocks.m_RefFather = fatherReference;
            server->DsPutFunctionBlocks(blocks, resourceReference);
        }
        // The counterpart of the father case: a program under a title gets its position here, a
        // nested one gets 0.
        const int32_t place = (underTitle && m_pParent) ? m_pParent->FindIndexChild(this) : 0;
        server->DsUpdateOrder("POUs", "RefPOUs", m_lReference, "Order", place);
        server->DsUpdateResourceModifDate(resourceReference);
        server->DsUpdateOrder("POUs", "RefPOUs", m_lReference, "RefPOUGroup", m_lPOUGroup);
    }
    // A POU whose add was refused is not stored and keeps its modified flag.
    if (m_bStored) m_bModified = 0;
    m_bPositionModified = 0;
}

// Asks for a new name until the server accepts one. `error` goes in as the reason and comes out as
// the verdict: 0 means that the row, the element and the views have the accepted name, while a
// non-zero value means the user gave up, which callers treat as a refusal. `text` and `value` feed
// the message and are refilled by each attempt.
void Zam_CProgram::Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTPOU* row, std::string& text,
                         int32_t& value) {
    if (!row || error == 0) return;
    Zam_CProject* project = GetProject();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    Zam_CDlgNameError dialog;
    dialog.m_strName = m_strName;
    Zam_CProjectNameChecker checker(project);
    auto resourceName = [&](int32_t reference) {
        Zam_CProjectElement* resource = project ? project->FindElement(reference, ZAM_TYPE_RESOURCE) : nullptr;
        return resource ? resource->GetName() : std::string();
    };
    std::string checkerMessage;
    while (error != 0) {
        std::string message = Zam_NameErrorText(error, checkerMessage, structure);
        // Each code fills its message differently: 55 and 108 take the resource's name and the
        // POU's name, 59 and 60 the text from the server, and 65 the resource's name alone. A
        // resource that is not found gives an empty name.
        switch (error) {
            case 55:
            case 108: message = ERR_FormatText(message, {resourceName(value), dialog.m_strName}); break;
            case 59:
            case 60: message = ERR_FormatText(message, {text}); break;
            case 65: message = ERR_FormatText(message, {resourceName(value)}); break;
            default: break;
        }
        dialog.m_strMessage = message;
        dialog.m_bNumberMode = 0;
        std::string name;
        const Zam_NameAnswer answer =
            Zam_AskCheckedName(dialog, "POU name", row->m_Name, checker, GetNameControlCode(1), checkerMessage, error, name);
        if (answer == Zam_NameAnswer::Abort) return;
        // The answer was not usable. The dialog returns without the database having been asked,
        // and checkerMessage goes into the next message.
        if (answer == Zam_NameAnswer::Again) continue;
        row->m_Name = name;
        // The server may refuse this name too and set a new code, which keeps the loop going with
        // a message to match.
        if (server) server->DsPutPOUs(*row, error, text, value);
    }
    // Taken over only when the loop has ended without an error, so an abort leaves the element's
    // name unchanged.
    m_strName = row->m_Name;
    error = 0;
    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
}

// ---------------------------------------------------------------------------
// Removal and cleaning

int32_t Zam_CProgram::NumberOfSpecific1499ProgramsInProject(Zam_CProject* project, const std::string& name) {
    // Counts every POU of that name in the project, whatever its kind. The program on whose behalf
    // the question is asked is included as long as its row exists.
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return 0;
    Ruk_CObList rows;
    server->DsGetPOUsOfProjectNamed(name, rows);
    int32_t count = 0;
    for (const Ruk_CTPOU* row : rows.OfType<Ruk_CTPOU>())
        if (EqualsNoCase(row->m_Name, name)) ++count;
    return count;
}

// A POU that was never stored has neither rows nor files of its own, so only the base class acts
// on it. The file name comes from m_strFolderName, since a rename that was not saved has not
// reached the disk.
void Zam_CProgram::RemoveElement(Zam_CProject* project, bool deleteRow, bool deleteFiles) {
    Zam_CProtectedElement::RemoveElement(project, deleteRow, deleteFiles);
    if (!m_bStored) return;
    if (!project) project = GetProject();
    auto* resource = dynamic_cast<Zam_CResource*>(FindAncestorOfType(ZAM_TYPE_RESOURCE));
    if (!project || !resource) return;
    std::string folder;
    resource->GetDir(folder);
    // A name (of the POU or of a folder above it) that cannot be part of a
    // path removes no file.
    const std::optional<std::string> pattern = SourcePath(folder, m_strFolderName, m_sExtAll);
    const std::optional<std::string> sharedFile = SourcePath(Shared1499Folder(project), m_strFolderName, m_sExtStf);
    const bool shared = m_nIEC61499Kind != 0 && GetSection() != ZAM_SECTION_FUNCTION_BLOCKS;
    if (deleteFiles) {
        if (pattern) project->RemoveFiles(*pattern);
        if (shared && sharedFile) {
            Zam_CProjectElement* configuration = FindAncestorOfType(ZAM_TYPE_CONFIGURATION);
            // The limit depends on who is being deleted. If the program goes alone, its own row is
            // still counted, so 1 means that nobody else uses the shared source and 2 keeps it. If
            // the resource or configuration goes, the source is removed only when the count is 0.
            const bool ownerDeleted = resource->GetState() == ZAM_STATE_DELETED ||
                                      (configuration && configuration->GetState() == ZAM_STATE_DELETED);
            const int32_t users = NumberOfSpecific1499ProgramsInProject(project, m_strFolderName);
            if (ownerDeleted ? users == 0 : users < 2) project->RemoveFiles(RealPath(*sharedFile));
        }
        resource->RemoveFiles(project, 0);
    }
    // Comes after the files, because the count above relies on the program's own row still being
    // there.
    if (deleteRow) {
        if (Ruk_CDataServer* server = project->GetDataServer())
            server->DsDeletePOUs(m_lReference, resource->GetReference(), RUK_DELETE_MAIN_RECORD);
    }
    Zam_GetWorkbench().OnElementRemoved(this);
}

// Removes only the .STP file that bears the program's name in the resource's folder; source and
// rows stay.
void Zam_CProgram::Clean(Zam_CProject* project) {
    if (!project) project = GetProject();
    if (!project) return;
    std::string folder;
    GetDir(folder);
    if (const auto steps = SourcePath(folder, m_strName, ".STP")) project->RemoveFiles(*steps);
}

void Zam_CProgram::Delete() {
    // The siblings behind this program move up by one, because deleted elements are not counted in
    // the position. They are marked first, while the program still has its place among them.
    if (auto* parent = dynamic_cast<Zam_CProjectElement*>(m_pParent)) parent->SetFollowingChildrenDirty(this, 1);
    Zam_CProtectedElement::Delete();
}

// ---------------------------------------------------------------------------
// Moves and edits

void Zam_CProgram::ModifyPosition(Zam_CProjectElement* newParent, Zam_CProjectElement* after) {
    // Takes the program out of one child list and puts it into another, or into a new place in the
    // same one. The siblings that follow it are marked on both sides, since their positions change
    // as well.
    if (!newParent) return;
    Zam_CNode* oldParent = m_pParent;
    // Must precede the removal: the siblings behind the program can be found only while it is
    // still in the list.
    if (auto* old = dynamic_cast<Zam_CProjectElement*>(oldParent)) old->SetFollowingChildrenDirty(this, 1);
    if (oldParent) oldParent->RemoveChildren(this);
    const bool parentChanged = oldParent != newParent;
    // Sent while m_pParent is still the old parent, so the announcement travels up the old branch.
    if (parentChanged) SendMessageA(ZAM_MSG_ELEMENT_DELETED, m_nType, this, 1);
    // Insert after `after` (first when null): the children behind that
    // place are taken off and appended again behind the program.
    std::vector<Zam_CNode*> behind;
    // With children A B C and `after` = A, B and C are set aside and the result is A, program, B,
    // C. If `after` is not among the children nothing is set aside, and the program ends up last.
    bool take = after == nullptr;
    for (Zam_CNode* child : newParent->GetChildren()) {
        if (take) behind.push_back(child);
        if (child == after) take = true;
    }
    // A separate list is walked because each removal changes the parent's own list.
    for (Zam_CNode* child : behind) newParent->RemoveChildren(child);
    newParent->AddChildren(this);
    for (Zam_CNode* child : behind) newParent->AddChildren(child);
    m_pParent = newParent;
    newParent->SetFollowingChildrenDirty(this, 1);
    if (parentChanged) RefreshAllChild();
    SendMessageA(ZAM_MSG_ELEMENT_CHANGED, m_nType, newParent, 1);
}

void Zam_CProgram::Modify(const std::string* name, const std::string* singleLineComment) {
    // Kept before the base class overwrites it, so that the workbench can be told both names. The
    // call is made even if only the comment changes.
    const std::string formerName = m_strName;
    Zam_CProjectElement::Modify(name, singleLineComment);
    Zam_GetWorkbench().OnElementRenamed(this, formerName);
}

// Setting the value already held returns 0 and marks nothing, so the POU is not saved needlessly.
// A real change returns 1 and sets the dirty flag.
int Zam_CProgram::ChangeProperty(int32_t& field, int32_t value) {
    if (value == field) return 0;
    field = value;
    SetDirtyFlag(1);
    m_nState = ZAM_STATE_PROPERTIES_CHANGED;
    return 1;
}

int Zam_CProgram::SetSfcTokensLimit(int32_t value) { return ChangeProperty(m_lSfcTokensLimit, value); }

// Despite its name this sets the flag; the return value tells whether it changed, not what it is.
int Zam_CProgram::IsGenerateSymbMon(int flag) { return ChangeProperty(m_bGenerateSymbMon, flag); }

int Zam_CProgram::SetSymbMonExtraBytes(int32_t value) { return ChangeProperty(m_lSymbMonExtraBytes, value); }

// Marks the programs nested below the given one at every depth, but not that program itself. The
// mark makes AddElement drop the error of their next add. A program of non-zero IEC 61499 kind is
// left unmarked, though its children are still visited.
void Zam_CProgram::FindChildDragDropSameRes(Zam_CProgram* program) {
    if (!program) return;
    for (Zam_CNode* child : program->GetChildren()) {
        auto* nested = dynamic_cast<Zam_CProgram*>(child);
        if (!nested) continue;
        if (nested->m_nIEC61499Kind == 0) nested->m_bSameResourceMove = 1;
        FindChildDragDropSameRes(nested);
    }
}

// ---------------------------------------------------------------------------
// Access rules

int Zam_CProgram::IsLockedByPassword() {
    // A password lock on the resource locks the program too, unless the program can be read all
    // the same. The program's own password locks it until a valid one has been entered.
    Zam_CResource* resource = GetResource();
    if (resource && resource->IsLockedByPassword() && !IsReadOnly(1)) return 1;
    return (IsPasswordProtected() && !IsEnteredPasswordValid(0)) ? 1 : 0;
}

// A password that is still missing means locked rather than read-only, so it gives 0 whatever the
// resource says. Otherwise the resource decides, and only if the caller asks for inheritance.
int Zam_CProgram::IsReadOnly(int inherit) {
    if ((IsPasswordProtected() && !IsEnteredPasswordValid(0)) || !inherit) return 0;
    Zam_CResource* resource = GetResource();
    return resource ? resource->IsReadOnly(inherit) : 0;
}

// Goes straight to the resource, so a father program in between is passed over.
Zam_CProtectedElement* Zam_CProgram::GetProtectedParent() { return GetResource(); }

std::string Zam_CProgram::GetClassNameA() {
    if (Zam_CTreeTitle* title = GetTitle()) return title->GetClassNameA();
    return Zam_CProjectElement::GetClassNameA();
}

// A read-only resource lowers only the free and the password-unlocked status. The other statuses
// are kept, so a lock is not hidden behind read-only.
int Zam_CProgram::GetAccessibilityStatus(int process) {
    int status = Zam_CProtectedElement::GetAccessibilityStatus(process);
    Zam_CResource* resource = GetResource();
    if (resource && resource->GetAccessibilityStatus(process) == ZAM_ACCESS_READ_ONLY &&
        (status == ZAM_ACCESS_FREE || status == ZAM_ACCESS_PASSWORD_UNLOCKED))
        status = ZAM_ACCESS_READ_ONLY;
    return status;
}

int Zam_CProgram::IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) {
    const auto* program = dynamic_cast<const Zam_CProgram*>(dragged);
    if (!program) return 0;
    if (IsLocked()) return 0;
    if (checkDragged && const_cast<Zam_CProgram*>(program)->IsLocked()) return 0;
    // A program that now lies under another program may be dropped only on an SFC or flow chart
    // POU in the programs or function blocks section. One that lies directly under a title skips
    // this test.
    if (dynamic_cast<const Zam_CProgram*>(program->GetParent())) {
        const int section = GetTypeSection();
        if (!((section == ZAM_SECTION_PROGRAMS || section == ZAM_SECTION_FUNCTION_BLOCKS) &&
              (m_lLanguage == ZAM_LANGUAGE_SFC || m_lLanguage == ZAM_LANGUAGE_FLOW_CHART)))
            return 0;
    }
    // The dragged program's lock has been checked where that was asked for, so 0 keeps the base
    // class from testing it again.
    return Zam_CProtectedElement::IsCanDropElement(dragged, 0);
}

void Zam_CProgram::SetInPlaceState(bool inPlace) {
    m_bInPlace = inPlace;
    if (Zam_CTreeTitle* title = GetTitle()) title->SetElementInPlaceState(this, inPlace ? 1 : 0);
}

// Falls back to the current directory when the parent is not a project element.
std::string Zam_CProgram::GetAbsoluteDirectory() {
    if (auto* parent = dynamic_cast<Zam_CProjectElement*>(m_pParent)) return parent->GetAbsoluteDirectory();
    return ".";
}

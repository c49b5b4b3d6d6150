#include "debugger/debug/Wib_CResDiagnostic.h"

#include <charconv>
#include <optional>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/plain/Wib_CycleTime.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/text/Text.h"
#include "shared/settings/LanguageFolder.h"

namespace {

// The system variables, with their item identifiers.
struct SystemVariable {
    const char* name;
    int32_t id;
};
// The variables of the diagnosis, in linking order.
constexpr SystemVariable kDiagnosis[] = {
    {"__SYSVA_RESNAME", 7},    {"__SYSVA_SCANCNT", 9},    {"__SYSVA_CYCLECNT", 10},
    {"__SYSVA_KVBPERR", 11},   {"__SYSVA_KVBCERR", 12},   {"__SYSVA_TCYCYCTIME", 1},
    {"__SYSVA_TCYCURRENT", 2}, {"__SYSVA_TCYMAXIMUM", 3}, {"__SYSVA_TCYOVERFLOW", 4},
    {"__SYSVA_RESMODE", 5},    {"__SYSVA_CCEXEC", 6},     {"__SYSVA_WNGCMPTNM", 13},
    {"__SYSVA_WNGCMD", 14},    {"__SYSVA_WNGARG", 15},    {"__SYSVA_WNGNUM", 16},
};
constexpr SystemVariable kCycleTime{"__SYSVA_TCYCYCTIME", 1};
constexpr SystemVariable kResourceMode{"__SYSVA_RESMODE", 5};
constexpr SystemVariable kCycleExecute{"__SYSVA_CCEXEC", 6};
// The values of the mode variable and of the one-cycle variable.
constexpr const char* kRealTimeMode = "3";
constexpr const char* kCycleToCycleMode = "4";
constexpr const char* kExecuteOneCycle = "1";

// A system variable linked on a temporary link for one operation.
class LinkedVariable {
public:
    LinkedVariable(const std::string& projectPath, const std::string& conf, const std::string& res,
                   SystemVariable variable)
        : m_id(variable.id) {
        m_link.SetProject(projectPath);
        m_status = m_link.AddVariable(m_id, plat::text::ToUpperAscii(conf),
                                      plat::text::ToUpperAscii(res), variable.name);
    }
    ~LinkedVariable() {
        if (m_status == 0) m_link.RemoveVariable(m_id);
    }
    // The cycle time's milliseconds (the one TIME parser reads the value).
    std::optional<uint32_t> ReadCycleTime() {
        std::string value, second;
        if (m_status != 0 || m_link.GetValue(m_id, &value, &second) != 0) return std::nullopt;
        return Wib_CycleTimeFromValue(value);
    }
    // 0, or the failure of the add or of the write.
    int32_t Write(const std::string& text) {
        if (m_status != 0) return m_status;
        const int32_t written = m_link.SetValue(m_id, QIP_VALUE_KIND_TEXT, text);
        return written < 0 ? written : 0;
    }

private:
    Qip_VariablesList m_link;
    int32_t m_id = 0;
    int32_t m_status = 0;
};

}  // namespace

Wib_CResDiagnostic::Wib_CResDiagnostic(std::string conf, std::string password, std::string res,
                                       int32_t number, std::string projectPath,
                                       Qip_ResObjsList* resLink)
    : m_strConfName(std::move(conf)),
      m_strConfPassword(std::move(password)),
      m_strResName(std::move(res)),
      m_strProjectPath(std::move(projectPath)),
      m_lResNumber(number),
      m_pResLink(resLink) {}

Wib_CResDiagnostic::~Wib_CResDiagnostic() = default;

void Wib_CResDiagnostic::StartDiagnostic() {
    if (m_bDiagnosisActive) return;
    m_diagnosticList = std::make_unique<Qip_VariablesList>();
    m_diagnosticList->SetProject(m_strProjectPath);
    m_bDiagnosisActive = true;
    for (const SystemVariable& variable : kDiagnosis) {
        if (m_diagnosticList->AddVariable(variable.id, plat::text::ToUpperAscii(m_strConfName),
                                          plat::text::ToUpperAscii(m_strResName),
                                          variable.name) != 0)
            continue;
        auto record = std::make_unique<Wib_CVarSystemData>();
        record->PutVarSystemName(variable.name);
        record->PutId(static_cast<uint16_t>(variable.id));
        m_records.push_back(std::move(record));
    }
}

void Wib_CResDiagnostic::RefreshValues() {
    if (!m_diagnosticList) return;
    for (const auto& record : m_records) {
        std::string value, second;
        if (m_diagnosticList->GetValue(record->GetId(), &value, &second) == 0)
            record->PutVarSystemValue(value);
    }
}

void Wib_CResDiagnostic::EndDiagnostic() {
    m_diagnosticList.reset();
    m_records.clear();
    m_bDiagnosisActive = false;
}

uint16_t Wib_CResDiagnostic::ReadState(int32_t generation3) {
    Qip_SResourceInfo info;
    if (!m_pResLink ||
        m_pResLink->GetActiveResourceInfo(m_lResNumber, m_strConfPassword, generation3, &info) != 0)
        return WIBConvertState(0);
    return WIBConvertState(info.state);
}

bool Wib_CResDiagnostic::GetCycleTime(std::string& milliseconds) {
    LinkedVariable variable(m_strProjectPath, m_strConfName, m_strResName, kCycleTime);
    const std::optional<uint32_t> read = variable.ReadCycleTime();
    if (!read) return false;
    milliseconds = std::to_string(*read);
    return true;
}

int32_t Wib_CResDiagnostic::UpdateCycleTime(const std::string& milliseconds) {
    // Only a decimal number of milliseconds makes a TIME literal.
    uint32_t value = 0;
    const char* end = milliseconds.data() + milliseconds.size();
    const auto [stop, error] = std::from_chars(milliseconds.data(), end, value);
    if (milliseconds.empty() || error != std::errc() || stop != end) return kNotANumber;
    LinkedVariable variable(m_strProjectPath, m_strConfName, m_strResName, kCycleTime);
    if (!variable.ReadCycleTime()) return kNotRead;
    return variable.Write(Wib_CycleTimeValue(value));
}

int32_t Wib_CResDiagnostic::WriteRealTime() {
    return LinkedVariable(m_strProjectPath, m_strConfName, m_strResName, kResourceMode)
        .Write(kRealTimeMode);
}

int32_t Wib_CResDiagnostic::WriteCycleToCycle() {
    return LinkedVariable(m_strProjectPath, m_strConfName, m_strResName, kResourceMode)
        .Write(kCycleToCycleMode);
}

int32_t Wib_CResDiagnostic::WriteOneCycle() {
    return LinkedVariable(m_strProjectPath, m_strConfName, m_strResName, kCycleExecute)
        .Write(kExecuteOneCycle);
}

// --- error lines ----------------------------------------------------------------------

bool Wib_CResDiagnostic::OpenMessageFile() {
    if (m_iOpenCount > 0) {
        ++m_iOpenCount;
        return true;
    }
    std::string folder;
    GetLanguageFolder(folder);
    auto file = std::make_unique<std::ifstream>(folder + "/PyxWib.err");
    if (!file->is_open()) return false;
    m_messageFile = std::move(file);
    m_iOpenCount = 1;
    return true;
}

void Wib_CResDiagnostic::CloseMessageFile() {
    if (m_iOpenCount == 0) return;
    if (--m_iOpenCount == 0) m_messageFile.reset();
}

std::string Wib_CResDiagnostic::ErrorLine(int32_t code, uint32_t message) {
    if (!OpenMessageFile())
        return Wib_LoadString(WIB_STR_NO_ERROR_FILE) + Wib_LoadString(WIB_STR_ERROR_NUMBER) +
               std::to_string(code);
    std::string text;
    if (code < 0) Wib_FindMessageLine(*m_messageFile, code, text);
    CloseMessageFile();
    return Wib_LoadString(WIB_STR_COLON) + Wib_LoadString(message) + " " + text;
}

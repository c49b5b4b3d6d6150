#include "debugger/debug/Wib_CResDiagnostic.h"

#include <charconv>
#include <optional>

#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/plain/Wib_CycleTime.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/text/Text.h"

namespace {

// The system variables written, with their item identifiers.
struct SystemVariable {
    const char* name;
    int32_t id;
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

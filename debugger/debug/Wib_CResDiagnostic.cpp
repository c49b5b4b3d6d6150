#include "debugger/debug/Wib_CResDiagnostic.h"

#include <charconv>
#include <optional>

#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/plain/Wib_CycleTime.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/text/Text.h"

namespace {

constexpr const char* kCycleTimeVariable = "__SYSVA_TCYCYCTIME";
// The item identifier of the cycle time on a variable link.
constexpr int32_t kCycleTimeId = 1;

// The cycle time variable linked on a temporary link for one operation.
class CycleTimeVariable {
public:
    CycleTimeVariable(const std::string& projectPath, const std::string& conf,
                      const std::string& res) {
        m_link.SetProject(projectPath);
        m_status = m_link.AddVariable(kCycleTimeId, plat::text::ToUpperAscii(conf),
                                      plat::text::ToUpperAscii(res), kCycleTimeVariable);
        m_added = m_status == 0;
    }
    ~CycleTimeVariable() {
        if (m_added) m_link.RemoveVariable(kCycleTimeId);
    }
    // The milliseconds of the value (the one TIME parser reads it).
    std::optional<uint32_t> Read() {
        std::string value, second;
        if (!m_added || m_link.GetValue(kCycleTimeId, &value, &second) != 0) return std::nullopt;
        return Wib_CycleTimeFromValue(value);
    }
    // The STATUS of the write (the add's failure when it was not added).
    int32_t Write(uint32_t milliseconds) {
        if (m_status < 0) return m_status;
        const int32_t written =
            m_link.SetValue(kCycleTimeId, QIP_VALUE_KIND_TEXT, Wib_CycleTimeValue(milliseconds));
        return written < 0 ? written : 0;
    }

private:
    Qip_VariablesList m_link;
    int32_t m_status = 0;
    bool m_added = false;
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
    CycleTimeVariable variable(m_strProjectPath, m_strConfName, m_strResName);
    const std::optional<uint32_t> read = variable.Read();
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
    CycleTimeVariable variable(m_strProjectPath, m_strConfName, m_strResName);
    if (!variable.Read()) return kNotRead;
    return variable.Write(value);
}

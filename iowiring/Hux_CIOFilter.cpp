#include "iowiring/Hux_CIOFilter.h"

#include <cstdlib>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"

Hux_CIOFilter::Hux_CIOFilter(const Hux_CDbiDevices& model, const Hux_CChannel& channel)
    : m_strFolder(model.GetPrjPath()) {
    const int32_t elementary = model.ConvertToDefinedRefDefType(channel.RefDefType);
    m_bReadOnly = channel.RefDefType == HUX_TYPE_BOOL || channel.RefDefType == HUX_TYPE_STRING || channel.IsStructure;
    m_bReal = elementary == HUX_TYPE_REAL || elementary == HUX_TYPE_LREAL;
    // A TIME channel's values are checked as DINT.
    m_lCheckType = elementary == HUX_TYPE_TIME ? HUX_TYPE_DINT : elementary;
}

bool Hux_CIOFilter::_Valid(std::string text) const {
    DCR_CCtrInterface checker(m_strFolder);
    return checker.ControlValue(m_lCheckType, text) == 0;
}

bool Hux_CIOFilter::CheckTexts(const std::string& gain, const std::string& denominator, const std::string& offset,
                               Hux_CFilterValues& values, std::string& message) const {
    if (m_bReadOnly) return true;
    auto read = [this](const std::string& text, float& real, int32_t& integer) {
        if (m_bReal)
            real = std::strtof(text.c_str(), nullptr);
        else
            integer = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    };
    if (!_Valid(gain)) {
        message = HUX_STR_GAIN_NOT_CORRECT;
        return false;
    }
    read(gain, values.Gainaf, values.Gaina);
    Hux_CFilterValues divisor = values;
    if (!_Valid(denominator)) {
        message = HUX_STR_GAIN_NOT_CORRECT;
        return false;
    }
    read(denominator, divisor.Gainbf, divisor.Gainb);
    if (m_bReal ? divisor.Gainbf == 0.0f : divisor.Gainb == 0) {
        message = HUX_STR_GAIN_NOT_CORRECT;
        return false;
    }
    values.Gainbf = divisor.Gainbf;
    values.Gainb = divisor.Gainb;
    if (!_Valid(offset)) {
        message = HUX_STR_OFFSET_NOT_CORRECT;
        return false;
    }
    read(offset, values.Offsetf, values.Offset);
    return true;
}

#include "debugger/download/Wib_CResourceLines.h"

#include "debugger/debug/Wib_Strings.h"
#include "debugger/plain/Wib_PlainFunctions.h"

void Wib_CResourceLines::Load(const std::vector<std::string>& entries, int singleRes,
                              int32_t number, const std::function<bool(Line&)>& keep) {
    m_lines.clear();
    for (std::string entry : entries) {
        Line line;
        WIBExtractConfAndRes(entry, line.conf, line.number, line.res, line.rest);
        if (singleRes && line.number != std::to_string(number)) continue;
        if (keep && !keep(line)) continue;
        m_lines.push_back(std::move(line));
        if (singleRes) break;
    }
}

std::string Wib_CResourceLines::LineText(size_t index) const {
    const Line& line = m_lines.at(index);
    const std::string colon = Wib_LoadString(WIB_STR_COLON);
    return line.conf + colon + "  " + line.number + colon + line.res + colon + line.rest;
}

void Wib_CResourceLines::SetCheck(size_t index, bool checked) {
    if (index < m_lines.size()) m_lines[index].checked = checked;
}

bool Wib_CResourceLines::ToggleSelect() {
    if (m_iSelected < 0 || static_cast<size_t>(m_iSelected) >= m_lines.size()) return false;
    m_lines[static_cast<size_t>(m_iSelected)].checked ^= true;
    return true;
}

void Wib_CResourceLines::SelectAll() {
    for (Line& line : m_lines) line.checked = true;
}

void Wib_CResourceLines::UnselectAll() {
    for (Line& line : m_lines) line.checked = false;
}

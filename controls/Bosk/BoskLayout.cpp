#include "controls/Bosk/BoskLayout.h"

#include <QDockWidget>
#include <QToolBar>

#include "platform/profile/Profile.h"

namespace bosk {
namespace {

std::vector<std::string> BarNames(QMainWindow& window) {
    std::vector<std::string> names;
    for (QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (!bar->objectName().isEmpty()) names.push_back(bar->objectName().toStdString());
    for (QDockWidget* bar : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (!bar->objectName().isEmpty()) names.push_back(bar->objectName().toStdString());
    return names;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

QByteArray FromHex(const std::string& text) {
    return QByteArray::fromHex(QByteArray::fromStdString(text));
}

}  // namespace

bool SaveLayout(QMainWindow& window, const std::string& iniFile, const std::string& section,
                bool withPlacement) {
    namespace pr = plat::profile;
    std::vector<std::string> names = BarNames(window);
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ";") + name;
    bool ok = pr::WriteString(iniFile, section, "Bars", std::to_string(names.size()));
    ok = pr::WriteString(iniFile, section, "BarNames", joined) && ok;
    ok = pr::WriteString(iniFile, section, "State", window.saveState().toHex().toStdString()) && ok;
    if (withPlacement)
        ok = pr::WriteString(iniFile, section, "Placement",
                             window.saveGeometry().toHex().toStdString()) &&
             ok;
    return ok;
}

std::vector<std::string> SavedBarNames(const std::string& iniFile, const std::string& section) {
    return Split(plat::profile::GetString(iniFile, section, "BarNames"));
}

bool IsLayoutUsable(QMainWindow& window, const std::string& iniFile, const std::string& section) {
    if (plat::profile::GetString(iniFile, section, "State").empty()) return false;
    std::vector<std::string> have = BarNames(window);
    for (const std::string& name : SavedBarNames(iniFile, section)) {
        bool found = false;
        for (const std::string& own : have) found = found || own == name;
        if (!found) return false;
    }
    return true;
}

bool LoadLayout(QMainWindow& window, const std::string& iniFile, const std::string& section,
                bool withPlacement) {
    if (!IsLayoutUsable(window, iniFile, section)) return false;
    QByteArray state = FromHex(plat::profile::GetString(iniFile, section, "State"));
    if (state.isEmpty() || !window.restoreState(state)) return false;
    if (withPlacement) {
        QByteArray placement = FromHex(plat::profile::GetString(iniFile, section, "Placement"));
        if (!placement.isEmpty()) window.restoreGeometry(placement);
    }
    return true;
}

}  // namespace bosk

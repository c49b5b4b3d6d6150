#pragma once
// The window-placement store: a main window's placement and the layout of
// its tool bars and dock bars kept in a section of an ini file, so that the
// file keeps the system's plain key=value form.
#include <QMainWindow>
#include <string>
#include <vector>

namespace bosk {

// Writes into `section`: "Bars" (the number of bars), "BarNames" (their
// object names, ';'-separated), "State" (the dock layout, hex) and
// "Placement" (the window geometry, hex). Gives false when the file cannot
// be written.
bool SaveLayout(QMainWindow& window, const std::string& iniFile, const std::string& section,
                bool withPlacement);

// The bar names a saved layout refers to (empty when none is saved).
std::vector<std::string> SavedBarNames(const std::string& iniFile, const std::string& section);

// True when a layout is saved in `section` and every bar it names exists in
// `window` (as a tool bar or dock bar with that object name).
bool IsLayoutUsable(QMainWindow& window, const std::string& iniFile, const std::string& section);

// Applies a saved layout; false when none is saved, it is not usable or it
// does not decode.
bool LoadLayout(QMainWindow& window, const std::string& iniFile, const std::string& section,
                bool withPlacement);

}  // namespace bosk

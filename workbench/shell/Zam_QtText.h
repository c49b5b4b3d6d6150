#pragma once
// Texts of the workbench's windows as Qt strings: a text as it stands, and a
// text of the program's string table with its built-in English.
#include <QString>
#include <cstdint>
#include <string>

#include "workbench/shell/Zam_Strings.h"

namespace zam_qttext {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A text of the string table (translated when a language module knows it),
// `english` when the table has none.
inline QString Text(uint32_t id, const char* english) {
    std::string text = Zam_GetAppString(id);
    return QString::fromStdString(text.empty() ? std::string(english) : text);
}

}  // namespace zam_qttext

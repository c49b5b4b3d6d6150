#pragma once
// Texts of the workbench's windows as Qt strings: our own text as it stands,
// a text of the program's string table with its built-in English, and the
// database's texts (names, comments, values) in the code page.
#include <QString>
#include <cstdint>
#include <string>

#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "workbench/shell/Zam_Strings.h"

namespace zam_qttext {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A text of the string table (translated when a language module knows it),
// `english` when the table has none.
inline QString Text(uint32_t id, const char* english) {
    std::string text = Zam_GetAppString(id);
    return QString::fromStdString(text.empty() ? std::string(english) : text);
}

// A database text as it shows.
inline QString Db(const std::string& bytes) { return plat::codepage::ToQString(bytes); }

// The text of an edit that plat::codepage::Guard keeps to the code page, as
// the database keeps it.
inline std::string DbBytes(const QString& text) { return plat::codepage::GuardedBytes(text); }

}  // namespace zam_qttext

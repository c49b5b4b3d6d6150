#pragma once
// The database's 8-bit texts as the dialogs show them and back.
#include <QString>
#include <string>

#include "platform/codepage/QtCodePage.h"

namespace fum_qt {

inline QString Q(const std::string& text) { return plat::codepage::ToQString(text); }

// What the user typed as 8-bit text; a character the code page has no byte
// for leaves the text empty.
inline std::string S(const QString& text) {
    std::string bytes;
    plat::codepage::FromQString(text, bytes);
    return bytes;
}

}  // namespace fum_qt

/*
 * Serves the product texts and the About box to other programs through plain C functions. The
 * three text exports all go through CopyOut, which alone applies the buffer rule, while the labels
 * come from one LanguageTexts object shared by Cebabout_LoadLanguage and Cebabout_Text. View looks
 * up the calling program's version from its path and passes it to the dialog.
 */
#include "install/about/Cebabout.h"

#include <QApplication>
#include <cstring>
#include <string>

#include "install/about/Cebabout_CAboutDialog.h"
#include "install/about/Cebabout_Modules.h"
#include "install/about/Cebabout_Product.h"
#include "platform/paths/Paths.h"
#include "shared/settings/LanguageTexts.h"

namespace {

int32_t CopyOut(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    // The terminating zero needs room too: "Velmora" has 7 characters, so size 8 returns 8, while
    // size 7 leaves an empty text and returns 0.
    if (text.size() + 1 > static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int32_t>(text.size() + 1);
}

LanguageTexts& Texts() {
    static LanguageTexts texts("Cebabout", "CebaboutLanguageText");
    return texts;
}

}  // namespace

bool Cebabout_LoadLanguage() { return Texts().Load(); }

std::string Cebabout_Text(int number) {
    LanguageTexts& texts = Texts();
    switch (number) {
        case IDS_VERSION: return texts.Text(number, "Version");
        case IDS_INTERNAL_VERSION: return texts.Text(number, "Internal Version");
        case IDS_APPLICATION_VERSION: return texts.Text(number, "Application Version");
        case IDS_SUPPORT_INFO: return texts.Text(number, "Support Info");
        // A number without an English text, such as the dialog layout's 3770, falls back to the
        // empty text, which tells the caller that there is no translation.
        default: return texts.Text(number, "");
    }
}

std::string Cebabout_BuildDate() {
    // The compiler pads a day below 10 with a blank ("Jan  5 2027").
    std::string date = __DATE__;
    if (const size_t blanks = date.find("  "); blanks != std::string::npos) date.erase(blanks, 1);
    return date;
}

extern "C" {

int32_t GetTradeMark(char* buffer, int32_t size) { return CopyOut(kTradeMark, buffer, size); }

int32_t GetVersionNumber(char* buffer, int32_t size) {
    return CopyOut(std::string(kVersionNumber) + " (" + Cebabout_BuildDate() + ")", buffer, size);
}

int32_t GetSplashInfo(char* buffer, int32_t size) { return CopyOut("", buffer, size); }

int32_t View(const char* programPath, const char* tag) {
    if (!QApplication::instance()) return 0;
    const std::string path = programPath ? programPath : "";
    const auto version = CModuleVersionList(plat::paths::DirName(path), plat::paths::FileName(path)).Names();
    // Names() is empty when the file is not listed with the marker; the version then stays blank,
    // since front() must not be called on an empty vector.
    CAboutDialog dialog(tag ? tag : "", version.empty() ? std::string() : version.front(), QApplication::activeWindow());
    dialog.exec();
    return 1;
}

}  // extern "C"

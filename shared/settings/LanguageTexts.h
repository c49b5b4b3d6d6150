#pragma once
// The numbered texts of a library in the user's interface language. They
// come from the library's language module when one is installed for the
// language (LoadLanguageResourceDll of the library's base name, exporting a
// function that gives the text of a number, or null for a number it does
// not translate), and from the English text the caller passes otherwise.
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "platform/modules/Module.h"

class LanguageTexts {
public:
    using TextFunction = const char* (*)(int number);

    LanguageTexts(std::string baseName, std::string entry);
    ~LanguageTexts();
    LanguageTexts(const LanguageTexts&) = delete;
    LanguageTexts& operator=(const LanguageTexts&) = delete;

    // Chooses the module again from the current settings (done once before
    // the first text otherwise); true when one was loaded.
    bool Load();
    // The text of `number`: the module's when it translates it, else `english`.
    std::string Text(int number, const char* english);
    // `format` with its "%s" replaced by `texts` in order (left as they are
    // once the texts run out).
    static std::string Fill(const std::string& format, std::initializer_list<std::string> texts);

private:
    bool LoadLocked();

    const std::string m_strBaseName, m_strEntry;
    std::mutex m_Mutex;
    bool m_bChosen = false;
    std::unique_ptr<plat::modules::Module> m_pModule;
    TextFunction m_pText = nullptr;
};

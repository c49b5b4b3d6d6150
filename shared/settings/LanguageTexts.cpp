/*
 * Hands out numbered texts from a language module, or the caller's English text. The first request
 * loads the module, and one mutex covers both loading and lookup.
 */
#include "shared/settings/LanguageTexts.h"

#include <utility>

#include "shared/settings/LanguageFolder.h"

LanguageTexts::LanguageTexts(std::string baseName, std::string entry)
    : m_strBaseName(std::move(baseName)), m_strEntry(std::move(entry)) {}

LanguageTexts::~LanguageTexts() = default;

bool LanguageTexts::LoadLocked() {
    // Set before the attempt, so a missing module is not searched for again at each text.
    m_bChosen = true;
    // The function lies in the old module, so the pointer goes before that module is replaced.
    m_pText = nullptr;
    m_pModule = LoadLanguageResourceDll(m_strBaseName);
    if (m_pModule) m_pText = m_pModule->Entry<TextFunction>(m_strEntry.c_str());
    return m_pModule != nullptr;
}

bool LanguageTexts::Load() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return LoadLocked();
}

std::string LanguageTexts::Text(int number, const char* english) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_bChosen) LoadLocked();
    if (m_pText)
        if (const char* translated = m_pText(number)) return translated;
    return english ? english : "";
}

std::string LanguageTexts::Fill(const std::string& format, std::initializer_list<std::string> texts) {
    std::string out;
    size_t from = 0;
    for (const std::string& text : texts) {
        const size_t at = format.find("%s", from);
        if (at == std::string::npos) break;
        out.append(format, from, at - from).append(text);
        // The search goes on in format, so a "%s" inside an inserted text stays.
        from = at + 2;
    }
    return out.append(format, from, std::string::npos);
}

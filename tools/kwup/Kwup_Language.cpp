#include "tools/kwup/Kwup_Language.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "shared/settings/LanguageTexts.h"

namespace {

struct Texts {
    LanguageTexts module{"Kwup", "KwupLanguageText"};
    // Each number's text, kept so that the pages may hold on to it; the
    // texts of a module chosen before stay until the library is unloaded.
    std::unordered_map<int, std::unique_ptr<std::string>> chosen;
    std::vector<std::unique_ptr<std::string>> earlier;
};

Texts& Library() {
    static Texts texts;
    return texts;
}

}  // namespace

const char* Kwup_Text(int number, const char* english) {
    Texts& texts = Library();
    auto& text = texts.chosen[number];
    if (!text) text = std::make_unique<std::string>(texts.module.Text(number, english));
    return text->c_str();
}

bool Kwup_LoadLanguageModule() {
    Texts& texts = Library();
    for (auto& [number, text] : texts.chosen) texts.earlier.push_back(std::move(text));
    texts.chosen.clear();
    return texts.module.Load();
}

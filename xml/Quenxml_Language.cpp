#include "xml/Quenxml_Language.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/modules/Module.h"
#include "shared/settings/LanguageFolder.h"
#include "xml/Quenxml_CTree.h"

struct Quenxml_ChainEntry {
    int index = 0;
};

namespace quenxml_language {

struct State {
    std::unique_ptr<plat::modules::Module> module;
    QuenxmlLanguageTextFunction text = nullptr;
    std::vector<std::unique_ptr<Quenxml_ChainEntry>> chain;
};

State& Of() {
    static State state;
    return state;
}

void LoadOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Quenxml_LoadLanguageModule(); });
}

const char* English(int number) {
    switch (number) {
        case QUENXML_MSG_INVALID_ELEMENT:
            return "Element '%s' is invalid.Reason: %s";
        case QUENXML_MSG_SAVE_FAILED:
            return "An error occurred while saving file %s.";
        case QUENXML_MSG_LOAD_FAILED:
            return "An error occurred while loading file %s.";
        case QUENXML_TEXT_COMPANY_NAME:
            return "Brimstead Velmora inc.";
        case QUENXML_TEXT_COMPANY_URL:
            return "https://www.brimstead-velmora.example";
        case QUENXML_TEXT_PRODUCT_NAME:
            return "Velmora";
        default:
            return "";
    }
}

}  // namespace quenxml_language

using quenxml_language::Of;

bool Quenxml_LoadLanguageModule() {
    auto& state = Of();
    state.text = nullptr;
    state.module = LoadLanguageResourceDll("Quenxml");
    if (state.module) state.text = state.module->Entry<QuenxmlLanguageTextFunction>("QuenxmlLanguageText");
    return state.module != nullptr;
}

const char* Quenxml_MessageText(int number) {
    quenxml_language::LoadOnce();
    if (Of().text)
        if (const char* translated = Of().text(number)) return translated;
    return quenxml_language::English(number);
}

Quenxml_ChainEntry* InitQuenxmlDll() {
    auto& chain = Of().chain;
    chain.push_back(std::make_unique<Quenxml_ChainEntry>());
    chain.back()->index = static_cast<int>(chain.size());
    return chain.back().get();
}

int Quenxml_ChainEntryCount() { return static_cast<int>(Of().chain.size()); }

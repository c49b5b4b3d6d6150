#include "platform/Zoph/Zoph.h"

#include <mutex>

#include "platform/crypto/PasswordHash.h"

namespace {

std::mutex g_promptMutex;
Zoph_IPasswordPrompt* g_passwordPrompt = nullptr;
Zoph_IElementPasswordPrompt* g_elementPrompt = nullptr;

}  // namespace

void Zoph_SetPasswordPrompt(Zoph_IPasswordPrompt* prompt) {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    g_passwordPrompt = prompt;
}

Zoph_IPasswordPrompt* Zoph_GetPasswordPrompt() {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    return g_passwordPrompt;
}

bool Zoph_CheckPassword(const std::string& storedPassword, const std::string& typed) {
    // A stored value that is no check value (damaged, another system's)
    // matches nothing.
    return plat::crypto::CheckPasswordRecord(storedPassword, typed);
}

void Zoph_SetElementPasswordPrompt(Zoph_IElementPasswordPrompt* prompt) {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    g_elementPrompt = prompt;
}

Zoph_IElementPasswordPrompt* Zoph_GetElementPasswordPrompt() {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    return g_elementPrompt;
}

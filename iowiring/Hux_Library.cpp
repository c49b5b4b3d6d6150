#include "iowiring/Hux_Library.h"

#include <dlfcn.h>

#include "shared/settings/LanguageTexts.h"

namespace {

// What the library keeps from its load to its unload.
struct Hux_CLibrary {
    void* ownHandle = nullptr;
    LanguageTexts texts{"Hux", "HuxLanguageText"};
    bool language = false;

    Hux_CLibrary() {
        // The handle of the file that holds this code; asked without loading
        // anything, and released at once so that it does not keep the
        // library in memory (it stays valid while the library is loaded).
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&Hux_GetHModule), &info) && info.dli_fname) {
            ownHandle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
            if (ownHandle) ::dlclose(ownHandle);
        }
    }
};

Hux_CLibrary& Library() {
    static Hux_CLibrary library;
    return library;
}

// Loading the library chooses its language module; unloading it frees the
// module with the library's state.
const struct Hux_CLoad {
    Hux_CLoad() { Library().language = Library().texts.Load(); }
} g_Load;

}  // namespace

extern "C" void* Hux_GetHModule() { return Library().ownHandle; }

bool Hux_HasLanguageModule() { return Library().language; }

std::string Hux_Text(int number, const char* english) { return Library().texts.Text(number, english); }

// The process-wide settings object of the database library.
#include "database/recordsets/base/Ruk_CInitFile.h"

#include <new>

#include "database/recordsets/base/Ruk_Strings.h"

namespace {

// Built on the first call, so the handle is ready whatever order the static objects of other
// source files are set up in.
Ruk_SettingsHandle& ProcessHandle() {
    static Ruk_SettingsHandle handle;
    return handle;
}

// Turned on by a successful search alone; after a failed one it stays false and the next
// Initialization searches again.
bool g_initialized = false;

}  // namespace

Ruk_CInitFile::Ruk_CInitFile(Ruk_SettingsHandle* settings) {
    if (settings && settings->Get()) ProcessHandle() = *settings;
}

int Ruk_CInitFile::Initialization(std::string& out) {
    Ruk_SettingsHandle& handle = ProcessHandle();
    if (!g_initialized) {
        // An object handed in through the constructor, or left by a failed attempt, is used again.
        if (!handle.Get()) {
            OPT_CVelmoraSettings* object = new (std::nothrow) OPT_CVelmoraSettings();
            handle.Reset(object);
        }
        std::string path;
        // The handle is tested first because the allocation above may have given null; a result
        // other than 1 counts as not found.
        g_initialized = handle.Get() && handle->FindIniFile(path) == 1;
        if (!g_initialized) {
            out = "Ruk_CInitFile::Initialization(): \n" + Ruk_GetString(RUK_STR_INIT_FILE_NOT_FOUND);
            return 0;
        }
        out = path;
        return 1;
    }
    out.clear();
    if (handle.Get()) handle->FindIniFile(out);
    return 1;
}

int Ruk_CInitFile::GetInfoInitFile(std::string& root, std::string& bin, std::string& library, std::string& tmp,
                                   std::string& help, std::string& user, std::string& project, std::string& templ,
                                   std::string& simul) {
    std::string* outs[] = {&root, &bin, &library, &tmp, &help, &user, &project, &templ, &simul};
    // Runs in step with `outs`: index 2 pairs `library` with kind 19. The loop's 9 must match both
    // arrays.
    const int kinds[] = {7, 10, 19, 12, 13, 14, 15, 16, 17};
    const Ruk_SettingsHandle& handle = ProcessHandle();
    for (size_t i = 0; i < 9; ++i) {
        outs[i]->clear();
        if (handle.Get()) handle->GetFolder(kinds[i], *outs[i]);
    }
    return 1;
}

Ruk_SettingsHandle Ruk_CInitFile::GetSettings() { return ProcessHandle(); }

bool Ruk_CInitFile::IsInitialized() { return g_initialized; }

void Ruk_CInitFile::ResetProcessState() {
    ProcessHandle().Reset();
    g_initialized = false;
}

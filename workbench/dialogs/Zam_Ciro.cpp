/*
 * Each Ciro call looks up its function by name in the module and passes the strings on as C
 * pointers, so the function types written out here must match the module's exports. The caller
 * gets the module's own result unchanged, or 0 when there is no function to call. Calls that bring
 * back text lend the module a fixed buffer, end it with a zero themselves and copy it out.
 * Zam_IsProtectedFile stands apart: it does not use the module and judges a file by its content.
 */
#include "Zam_Ciro.h"

#include "platform/modules/Module.h"
#include "shared/protect/QzCCryptFile.h"
#include <fstream>

#include <memory>
#include <mutex>

namespace {

// The module, loaded once; null when it cannot be loaded.
const plat::modules::Module* CiroModule() {
    static std::once_flag once;
    static std::unique_ptr<plat::modules::Module> module;
    // Threads that race for the first call wait here for a single load. A null result is kept as
    // well, so a failed load is not tried again while the process runs.
    std::call_once(once, [] { module = plat::modules::Module::Load("Ciro"); });
    return module.get();
}

// The caller chooses F and nothing here compares it with the real export, so a wrong parameter
// list shows only when the call is made.
template <class F>
F Entry(const char* name) {
    const plat::modules::Module* module = CiroModule();
    return module ? module->Entry<F>(name) : nullptr;
}

std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    // The reference matters: c_str() of a copy would dangle after each turn. The pointers borrow
    // from `texts`, which must stay alive and unchanged until the module has returned.
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    return pointers;
}

}  // namespace

int32_t Zam_CiroIsEnabled(const std::string& binFolder) {
    auto f = Entry<int32_t (*)(const char*)>("Ciro_IsEnabled");
    return f ? f(binFolder.c_str()) : 0;
}

int32_t Zam_CiroViewHistory(const std::string& repository, const std::string& fileName, std::string& log,
                            const std::string& workingFolder) {
    log.clear();
    auto f = Entry<int32_t (*)(const char*, const char*, char*, int32_t, const char*)>("Ciro_ViewHistory");
    if (!f) return 0;
    std::string buffer(kZamCiroBuffer, '\0');
    const int32_t ok = f(repository.c_str(), fileName.c_str(), buffer.data(), kZamCiroBuffer, workingFolder.c_str());
    // Even if the module fills all 0x100000 bytes, the copy below stops inside the buffer; the
    // longest log is therefore 1048575 characters.
    buffer[kZamCiroBuffer - 1] = '\0';
    log = buffer.c_str();
    return ok;
}

int32_t Zam_CiroGetVersion(const std::string& repository, const std::string& fileName, const std::string& revision,
                           const std::string& workingFolder) {
    auto f = Entry<int32_t (*)(const char*, const char*, const char*, const char*, const char*)>("Ciro_GetVersion");
    // The export takes five strings, and the working folder fills the last two.
    return f ? f(repository.c_str(), fileName.c_str(), revision.c_str(), workingFolder.c_str(), workingFolder.c_str())
             : 0;
}

int32_t Zam_CiroGetMultiple(const std::string& repository, const std::string& tag, const std::string& workingFolder) {
    auto f = Entry<int32_t (*)(const char*, const char*, const char*, const char*)>("Ciro_GetMultiple");
    return f ? f(repository.c_str(), tag.c_str(), workingFolder.c_str(), workingFolder.c_str()) : 0;
}

int32_t Zam_CiroGetFileStatus(const std::string& repository, const std::string& fileName,
                              const std::string& tagOrRevision, std::string& status,
                              const std::string& workingFolder) {
    // Cleared before the lookup, so that an early return leaves no text from a previous call.
    status.clear();
    auto f = Entry<int32_t (*)(const char*, const char*, const char*, char*, int32_t, const char*)>(
        "Ciro_GetFileStatus");
    if (!f) return 0;
    std::string buffer(kZamCiroBuffer, '\0');
    const int32_t ok = f(repository.c_str(), fileName.c_str(), tagOrRevision.c_str(), buffer.data(), kZamCiroBuffer,
                         workingFolder.c_str());
    buffer[kZamCiroBuffer - 1] = '\0';
    status = buffer.c_str();
    return ok;
}

int32_t Zam_CiroCheckIn(const std::string& repository, const std::string& filePath, const std::string& comment,
                        bool protectedFile, std::string& label, const std::string& workingFolder) {
    label.clear();
    auto f = Entry<int32_t (*)(const char*, const char*, const char*, int32_t, char*, int32_t, const char*)>(
        "Ciro_CheckIn");
    if (!f) return 0;
    // The label can hold at most 49 characters and its terminator. The size passed to the module
    // comes from the array, so the two cannot drift apart.
    char buffer[50] = {};
    const int32_t ok = f(repository.c_str(), filePath.c_str(), comment.c_str(), protectedFile ? 1 : 0, buffer,
                         sizeof buffer, workingFolder.c_str());
    buffer[sizeof buffer - 1] = '\0';
    label = buffer;
    return ok;
}

int32_t Zam_CiroCheckInMultiple(const std::string& repository, const std::vector<std::string>& filePaths,
                                const std::string& comment, const std::string& workingFolder) {
    auto f = Entry<int32_t (*)(const char*, const char* const*, int32_t, const char*, const char*)>(
        "Ciro_CheckInMultiple");
    // The named local keeps the pointer array alive during the call. An empty list still reaches
    // the module, with a count of 0.
    const std::vector<const char*> files = Pointers(filePaths);
    return f ? f(repository.c_str(), files.data(), static_cast<int32_t>(files.size()), comment.c_str(),
                 workingFolder.c_str())
             : 0;
}

int32_t Zam_CiroAddTag(const std::string& repository, const std::string& tag,
                       const std::vector<std::string>& filePaths, const std::string& workingFolder) {
    auto f = Entry<int32_t (*)(const char*, const char*, const char* const*, int32_t, const char*)>("Ciro_AddTag");
    const std::vector<const char*> files = Pointers(filePaths);
    return f ? f(repository.c_str(), tag.c_str(), files.data(), static_cast<int32_t>(files.size()),
                 workingFolder.c_str())
             : 0;
}

void Zam_CiroSetProgressOutput(void* window, const char* logPath) {
    if (auto f = Entry<void (*)(void*, const char*)>("Ciro_SetProgressOutput")) f(window, logPath);
}

bool Zam_IsProtectedFile(const std::string& path) {
    QzC_CCryptFile file;
    if (file.OpenRead(path)) {
        const bool scrambled = file.IsProtectedForm() != 0;
        file.Close();
        return scrambled;
    }
    // The stream refuses a file scrambled under another key than the one in
    // use: its first byte still tells.
    std::ifstream in(path, std::ios::binary);
    char first = 0;
    // For an empty or unreadable file the get fails and the answer is false. The cast keeps a byte
    // such as 0xE5 at 229 where plain char is signed.
    return in.get(first) && QzC_IsProtected(static_cast<unsigned char>(first)) != 0;
}

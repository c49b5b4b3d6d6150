/*
 * Forwards workbench calls to functions of the module "Qesh", which are looked up by name on each
 * call. The public functions ask Entry for a typed pointer, Entry gets the shared module from
 * QeshModule, and the arguments are then passed on as C strings, numbers and fixed buffers. A null
 * pointer ends the call with 0, false or an empty string, so callers need not check for the module
 * first.
 */
#include "workbench/shell/Zam_CMainFrameQesh.h"

#include <memory>
#include <mutex>

#include "platform/modules/Module.h"

namespace zam_frame {
namespace {

// The load runs once, on the first call. A load that yields null is kept too, so later calls do
// not try again.
plat::modules::Module* QeshModule() {
    static std::once_flag once;
    static std::unique_ptr<plat::modules::Module> module;
    std::call_once(once, [] { module = plat::modules::Module::Load("Qesh"); });
    return module.get();
}

// F must be the pointer type of the module's function; nothing here checks the signature.
template <class F>
F Entry(const char* name) {
    plat::modules::Module* module = QeshModule();
    return module ? module->Entry<F>(name) : nullptr;
}

}  // namespace

int32_t QeshEdit(int32_t language, const std::string& path, const char* password) {
    auto edit = Entry<int32_t (*)(int32_t, const char*, const char*)>("QeshEdit");
    return edit ? edit(language, path.c_str(), password) : 0;
}

int32_t QeshEditAtPosition(int32_t language, const std::string& path, const int32_t (&position)[5]) {
    auto editorOf = Entry<int32_t (*)(int32_t, char*, int32_t, char*, int32_t)>("QeshConvertLangToEditorName");
    auto edit = Entry<int32_t (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t)>(
        "QeshEditPosition");
    char editor[64] = {}, program[256] = {};
    if (!editorOf || !edit || !editorOf(language, editor, sizeof editor, program, sizeof program)) return 0;
    return edit(editor, path.c_str(), position[0], position[1], position[2], position[3], position[4]);
}

int32_t QeshEditAt(int32_t language, const std::string& path, int32_t column, int32_t line) {
    return QeshEditAtPosition(language, path, {column, line, 0, 0, 0});
}

int32_t QeshFireCompleteEvent(const char* name) {
    auto fire = Entry<int32_t (*)(const char*)>("QeshFireCompleteEvent");
    return fire ? fire(name) : 0;
}

bool QeshSplitFileName(const std::string& path, std::string& folder, std::string& configuration,
                       std::string& resource, std::string& pou) {
    using Split =
        int32_t (*)(const char*, char*, int32_t, char*, int32_t, char*, int32_t, char*, int32_t);
    auto split = Entry<Split>("QeshSplitFileName");
    if (!split) return false;
    char f[1300] = {}, c[260] = {}, r[260] = {}, p[260] = {};
    if (!split(path.c_str(), f, sizeof f, c, sizeof c, r, sizeof r, p, sizeof p)) return false;
    // The outputs are assigned only after a successful split, so on false the caller's strings
    // keep their values.
    folder = f, configuration = c, resource = r, pou = p;
    return true;
}

int32_t QeshGetDownloadedResNum() {
    auto get = Entry<int32_t (*)()>("QeshGetDownloadedResNum");
    return get ? get() : 0;
}

std::string QeshGetDownloadedPath() {
    auto get = Entry<int32_t (*)(char*, int32_t)>("QeshGetDownloadedPath");
    char buffer[1300] = {};
    if (!get || !get(buffer, sizeof buffer)) return {};
    return buffer;
}

}  // namespace zam_frame

// The workbench link through the services module.
#include "editors/graphic/Vek_DebugRecords.h"
#include "platform/Qesh/Qesh.h"

#include <string>

namespace {

// Requests are addressed to this name, while answers are fetched under the editor's own name
// below.
constexpr const char* kWorkbench = "Zam";
constexpr const char* kEditor = "Vek";
constexpr int32_t kSearchText = 260;
constexpr int32_t kRequestText = 4096;

Vek_IWorkbenchLink* g_installed = nullptr;

class QeshLink : public Vek_IWorkbenchLink {
public:
    int32_t PutMessage(int32_t kind, const void* data, int32_t size) override {
        return QeshPutMessage(kind, data, size, kWorkbench);
    }
    int32_t GetMessage(void* buffer, int32_t capacity, int32_t* length) override {
        return QeshGetMessage(buffer, capacity, length, kEditor);
    }
    bool GetSearchReplaceStrings(std::string& find, std::string& replace) override {
        // The texts are fetched into local buffers first, so `find` and `replace` keep what they
        // held when the fetch fails.
        char findText[kSearchText] = {};
        char replaceText[kSearchText] = {};
        if (!QeshGetSearchReplaceStrings(findText, sizeof findText, replaceText, sizeof replaceText)) return false;
        find = findText;
        replace = replaceText;
        return true;
    }
    std::string GetRequestFile() override {
        // The zero fill makes the returned string empty when the call writes nothing, because its
        // result is not looked at here.
        char file[kRequestText] = {};
        QeshGetFileName(file, sizeof file);
        return file;
    }
    std::string GetRequestParam() override {
        char param[kRequestText] = {};
        QeshGetParam(param, sizeof param);
        return param;
    }
    int32_t EditFB(int32_t language, const std::string& path, const std::string& resourceSource,
                   const std::string& instance) override {
        return QeshEditFB(language, path.c_str(), resourceSource.c_str(), instance.c_str());
    }
    int32_t OpenDictionary(int32_t form, const std::string& path) override {
        return QeshSendMessage(kOpenDictionaryMessage, form, path.c_str());
    }
    // The workbench's request 1039: open the dictionary on a scope.
    static constexpr uint32_t kOpenDictionaryMessage = 1039;
};

}  // namespace

Vek_IWorkbenchLink& Vek_QeshWorkbenchLink() {
    // Built on the first call and kept until the program ends, so the reference stays valid; all
    // who use it share one count of owed lists.
    static QeshLink link;
    return link;
}

// The choice is made anew at each call: a caller that keeps the reference stays with the old link
// after another one is installed.
Vek_IWorkbenchLink& Vek_WorkbenchLink() { return g_installed ? *g_installed : Vek_QeshWorkbenchLink(); }

// The pointer is kept without ownership, so the link must outlive its installation. The count of
// owed lists belongs to the link object and does not move to the new one.
void Vek_SetWorkbenchLink(Vek_IWorkbenchLink* link) { g_installed = link; }

#pragma once
// The wizard "Import Exchange File": the user picks an exchange file (".pxf")
// or resource file (".rxf"), sees what it holds, chooses where and under
// which name it enters the project, and the import library imports it.
#include <QWizard>
#include <memory>

#include "platform/modules/Module.h"
#include "tools/kwup/Kwup_Arguments.h"
#include "tools/kwup/Kwup_ImportRun.h"
#include "tools/kwup/Kwup_Tree.h"
#include "tools/kwup/Kwup_Upload.h"

class QPlainTextEdit;

class Kwup_CSheet : public QWizard {
    Q_OBJECT
public:
    // Page numbers, as the pages ask for each other.
    enum Page { SelectSource = 0, SelectFile = 1, TargetFiles = 2, LoadResource = 3, XmlTree = 4, SelectConfig = 5, NameResource = 6, ImportResource = 7 };

    Kwup_CSheet(const std::string& arguments, bool uploadAllowed, intptr_t progressWindow, QWidget* parent = nullptr);
    ~Kwup_CSheet() override;

    int nextId() const override;

    // The import library, loaded by name on first use; nullptr when missing.
    const plat::modules::Module* Jal();
    Kwup_SJalEntries JalEntries();
    // The name and number a resource file stores; false (both kept) when
    // they cannot be read.
    bool ReadResourceInfo(std::string* name, int32_t* number);
    // Reads the elements an unpacked exchange file holds into m_tree; false
    // when it cannot be unpacked or read.
    bool ReadExchangeFile(std::string* why);
    Kwup_CElementTree m_tree;
    // The exchange file m_tree was read from, and whether the tree page
    // must show it anew (set by each reading).
    std::string m_treeFile;
    bool m_treeReload = true;

    // The upload layer, loaded by name on first use; nullptr when it or
    // one of its calls is missing.
    const Kwup_SFizEntries* Fiz();
    // A queued call of the upload layer: the event is fetched and handed
    // to the pages of the upload.
    Q_INVOKABLE void uploadNotify(qint64 parameter);
    // Cancel while a connection is being made waits for its event.
    void reject() override;
    // A line of the import library ("jal:" or "xml:", the text, ";"): shown
    // in the import page's log and handed on to the caller's progress
    // window. The sheet is the window the import library is given.
    Q_INVOKABLE void outputLine(const QString& line);
    // The caller's progress window around the import of an exchange file:
    // titled, reset, given the range of the elements imported and shown
    // before it, ended and hidden after it. The window answers these
    // messages by name; without a window nothing is told.
    void ProgressBefore(int elementCount);
    void ProgressAfter();

    // A file the target holds.
    struct TargetFile {
        int16_t id = 0;
        std::string name;
        int32_t numberA = 0, numberB = 0;
    };
    struct UploadLink {
        bool initialised = false, connecting = false, connected = false, listing = false, uploading = false;
        bool cancelRequested = false, backRequested = false;
        uint32_t handle = 0;
    } m_link;
    Kwup_SUploadEvent m_event;
    std::vector<TargetFile> m_targetFiles;
    int m_selectedTargetFile = -1;
    // The target's file list must be fetched again: at the start, after
    // another configuration was chosen and after a failure on its page.
    bool m_refreshNeeded = true;
    bool m_uploadFromTarget = false;
    // Ends the connection to the target, at once.
    void Disconnect();
    // Ends the connection and closes the wizard with nothing imported.
    void Close();
    // Asks the upload layer to stop the running upload; its aborted event
    // finishes the Back or Cancel that asked. False when the layer refused
    // (the upload is then over).
    bool AbortUpload();

    Kwup_SArguments m_args;
    std::vector<std::string> m_refConfigurations, m_refResources, m_refPous;
    Kwup_SImportJob m_job;
    const Kwup_CConfigConnection* m_selectedConnection = nullptr;
    bool m_uploadAllowed = true;
    bool m_startedWithFile = false;
    bool m_importSucceeded = false;
    bool m_reselect = false;
    bool m_noImportRan = true;

signals:
    void uploadEvent();

private:
    // Back during an upload waits for the upload's aborted event.
    void OnBack();
    intptr_t m_progressWindow = 0;
    std::unique_ptr<plat::modules::Module> m_jal, m_fiz;
    bool m_jalTried = false, m_fizTried = false;
    Kwup_SFizEntries m_fizCalls;
};

extern "C" {
// Runs the wizard over the project the argument string describes. The
// results: import results 1 and 2 (a resource file), whether function block
// instances must be reselected, and 1 when no import ran. The tenth
// argument may be left out. 1 when an import succeeded.
int32_t Kwup_Start(const char* arguments, int32_t uploadAllowed, int32_t unused, int32_t* result1, int32_t* result2,
                   int32_t* reselect, int32_t* noImportRan, intptr_t progressWindow, const char* file,
                   const char* reserved);
}

#pragma once
// What the dictionary data library needs of the program and the windows
// that use it, as interfaces with process-wide setters (headless defaults):
//  - Kejdata_IDocument: the dictionary document, whose views receive the
//    notifications of Kejdata_Api.h;
//  - Kejdata_IHost: the workbench application (its text, data server, lock
//    count, globals, strings, beep and wait cursor);
//  - Kejdata_IDialogs: the row, type and member dialogs of the dialogs
//    library, which installs itself when it is loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/data/Kejdata_Api.h"

class Ruk_CDataServer;
class Ruk_CFieldValue;
class Ruk_CNodeTree;
class Ruk_CObList;
class Tuvy_CInterface;
class KejdataCObList;

// The dictionary document: hands a notification to each of its views, sent
// (handled before the call returns) or posted (handled once the current
// operation has finished, on the same thread).
class KEJDATA_API Kejdata_IDocument {
public:
    virtual ~Kejdata_IDocument() = default;
    virtual void NotifyViews(uint32_t message, intptr_t wParam, void* lParam, bool post) = 0;
};

// Strings of the workbench the dictionary shows.
enum Kejdata_EHostString : int32_t {
    KEJDATA_STR_YES = 322,
    KEJDATA_STR_NO = 323,
    KEJDATA_STR_ALL_VARIABLES = 339,
    KEJDATA_STR_ALIAS = 410,
    KEJDATA_STR_COMMENT = 412,
};

class KEJDATA_API Kejdata_IHost {
public:
    virtual ~Kejdata_IHost() = default;
    // The application's text handed to the data-control check object.
    virtual std::string GetAppText() { return std::string(); }
    // The project's data server (null without a project).
    virtual Ruk_CDataServer* GetDataServer() { return nullptr; }
    virtual void IncrementLockCount() {}
    virtual void DecrementLockCount() {}
    // Sends a message to the main window; false when there is none.
    virtual bool SendToMainWindow(uint32_t message) { return false; }
    // The list control's static cancel-drop flag (set on every selection).
    virtual void UpdateGlobals(int cancelDrop) {}
    // The workbench runs for one resource only (command-line switch "res").
    virtual bool IsSingleResource() { return false; }
    // A workbench string; the English text by default.
    virtual std::string GetString(int32_t id);
    virtual void Beep() {}
    virtual void SetWaitCursor(bool on) {}
};

// The process-wide host (a headless default until a program sets its own;
// not owned; nullptr returns to the default).
KEJDATA_API void Kejdata_SetHost(Kejdata_IHost* host);
KEJDATA_API Kejdata_IHost& Kejdata_Host();

// A cell rectangle on the screen.
struct Kejdata_SRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What a dialog is opened with (the dialog edits `values` in place).
struct Kejdata_SDialogArgs {
    int32_t tab = 0;
    Ruk_CObList* columns = nullptr;  // the grid's Ruk_CFieldInfo list
    // The cells of the row being changed; null when a row is added.
    const std::vector<std::unique_ptr<Ruk_CFieldValue>>* oldCells = nullptr;
    KejdataCObList* values = nullptr;
    std::string binPath;
    Ruk_CNodeTree* node = nullptr;
    int32_t definedWords = 0;
    Tuvy_CInterface* blockSelector = nullptr;  // may be null
    int32_t internalStateAllowed = 1;
    Kejdata_SRect cell;       // type and member dialogs: the cell edited
    int32_t focusIndex = 0;   // type and member dialogs: the control to focus first
    void* parent = nullptr;   // the parent window (a QWidget), may be null
};

// A dialog while it runs.
class KEJDATA_API Kejdata_IDialog {
public:
    virtual ~Kejdata_IDialog() = default;
    // Runs modally: 1 for OK, 2 for Cancel.
    virtual int DoModal() = 0;
    // Ends a running dialog with the result.
    virtual void EndDialog(int result) = 0;
    // Type dialog: 1 when a changed value passed its check; member dialog:
    // 0 when one did (else 1); row dialog: 0.
    virtual int32_t GetResultFlag() const { return 0; }
};

enum Kejdata_EDialog : int32_t {
    KEJDATA_DLG_ROW = 1,
    KEJDATA_DLG_TYPE = 2,
    KEJDATA_DLG_MEMBER = 3,
};

class KEJDATA_API Kejdata_IDialogs {
public:
    virtual ~Kejdata_IDialogs() = default;
    // The dialog of that kind, or null when it cannot be made.
    virtual std::unique_ptr<Kejdata_IDialog> Create(Kejdata_EDialog kind, const Kejdata_SDialogArgs& args) = 0;
};

// The process-wide dialog factory (none until the dialogs library or a test
// sets one; not owned). Without one every dialog ends as cancelled.
KEJDATA_API void Kejdata_SetDialogs(Kejdata_IDialogs* dialogs);
KEJDATA_API Kejdata_IDialogs* Kejdata_Dialogs();

#pragma once
// What the variable reader tells the windows it works for, and what it asks
// of the program that shows its write dialogs. The reader never opens or
// posts to a window itself: an editor hands it a window object, and the
// workbench installs the dialogs (without them the reader runs headless and
// a forced value is never entered).
#include <cstdint>
#include <string>

class Wib_CReadVar;

// The reader's window messages, kept as the identities of its notices.
enum Wib_EReadVarMessage : int32_t {
    WIB_MSG_READVAR_ERROR = 1055,         // an error text for the message window
    WIB_MSG_READVAR_CHANGED = 1064,       // a change was queued for the owner window
    WIB_MSG_READVAR_CHANGED_LAST = 1065,  // the last message of the owner's change range
};

// An owner window or a message window of a reader.
class Wib_IReadVarWindow {
public:
    virtual ~Wib_IReadVarWindow() = default;
    // `message` with its text: WIB_MSG_READVAR_CHANGED (no text) comes on the
    // callback thread of the reader's variable list, right after the change
    // is queued, and must not wait for the thread that removes the reader's
    // variables; WIB_MSG_READVAR_ERROR carries an error text (it comes on the
    // callback thread too when the server connection breaks).
    virtual void OnReadVarMessage(int32_t message, const std::string& text) {
        (void)message, (void)text;
    }
    // Called every 100 ms while the reader waits for its callback to end:
    // the window drops the change notices (WIB_MSG_READVAR_CHANGED to
    // WIB_MSG_READVAR_CHANGED_LAST) it still holds for its own thread.
    virtual void DropChangeMessages() {}
};

// The dialog that forcing a variable opens (the templates' numbers).
enum Wib_EWriteDialog : int32_t {
    WIB_DLG_WRITE_BINDING_VALUE = 5121,
    WIB_DLG_WRITE_VALUE = 5122,
    WIB_DLG_WRITE_BINDING_BOOL = 5124,
    WIB_DLG_WRITE_BOOL = 5125,
    WIB_DLG_WRITE_DEVBIND_BOOL = 5126,
    WIB_DLG_WRITE_DEVBIND_VALUE = 5127,
};

// What a write dialog shows.
struct Wib_SWriteDialog {
    Wib_EWriteDialog dialog = WIB_DLG_WRITE_VALUE;
    std::string title;  // "Write " and the type name (value dialogs)
    std::string name;   // the variable's name, without its POU
    std::string key;    // the variable's key in the reader
    std::string value;  // the current value text
    std::string projectPath;
    uint16_t base = 10;  // the reader's display base
    uint16_t type = 0;   // the variable's base type code
    bool nonIo = false;  // locks of a variable that is not an I/O variable
    int lockA = 0, lockB = 0, lockC = 0, lockD = 0;
    Wib_CReadVar* reader = nullptr;
};

// What the person chose in a write dialog. The dialog checks an entered
// text (not empty, of the variable's type) before it answers; the reader
// then turns based literals into decimal and sends the request.
struct Wib_SWriteAnswer {
    enum Kind { Cancel, WriteText, WriteTrue, WriteFalse, Lock, Unlock } kind = Cancel;
    std::string text;  // WriteText; Lock: the value locked (empty: the current one)
};

class Wib_IReadVarDialogs {
public:
    virtual ~Wib_IReadVarDialogs() = default;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Shows the dialog and gives the choice; headless: Cancel.
    virtual Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog& dialog) {
        (void)dialog;
        return {};
    }
};

// The process-wide dialogs (headless until a program sets its own; not
// owned; nullptr goes back to the headless ones).
void Wib_SetReadVarDialogs(Wib_IReadVarDialogs* dialogs);
Wib_IReadVarDialogs& Wib_GetReadVarDialogs();

#pragma once
// What the project model asks of the program that shows it: the messages of
// the application's main window, the wait cursor, closing documents and the
// "Name error" dialog. The workbench installs its implementation; without
// one the model runs headless (no main window, nobody to answer a dialog).
#include <cstdint>
#include <string>

class Zam_CProjectElement;
class Zam_CDlgNameError;

// Main-window message numbers (kept from the workbench's messages).
enum Zam_EMainWindowMessage : int {
    ZAM_MAIN_ELEMENT_RENAMED = 1751,
    ZAM_MAIN_ELEMENT_ADDED = 1752,
    ZAM_MAIN_ELEMENT_REMOVED = 1753,
    ZAM_MAIN_PROJECT_SAVING = 3025,
};

class Zam_IWorkbench {
public:
    virtual ~Zam_IWorkbench() = default;
    // Handle of the main window handed to outside modules; 0 when none.
    virtual intptr_t GetMainWindowHandle() { return 0; }
    virtual std::string GetApplicationName() { return "Velmora"; }
    // 1751: `element` was renamed; `formerName` is its name before.
    virtual void OnElementRenamed(Zam_CProjectElement* element, const std::string& formerName) {
        (void)element, (void)formerName;
    }
    // 1752: `element` was added or reloaded.
    virtual void OnElementAdded(Zam_CProjectElement* element) { (void)element; }
    // 1753: `element` was removed.
    virtual void OnElementRemoved(Zam_CProjectElement* element) { (void)element; }
    // 3025: the project is being saved.
    virtual void OnProjectSaving() {}
    // Closes every document of the application without asking.
    virtual void CloseAllDocuments() {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Shows the "Name error" dialog; returns IDOK when the user confirmed a
    // name (or number), IDCANCEL when the dialog was closed otherwise, and
    // IDABORT when nobody can answer (a headless process): the caller then
    // gives up the correction instead of asking forever.
    virtual int ShowNameError(Zam_CDlgNameError& dialog);
};

// The process-wide workbench (a headless one until a program sets its own;
// not owned; nullptr goes back to the headless one).
void Zam_SetWorkbench(Zam_IWorkbench* workbench);
Zam_IWorkbench& Zam_GetWorkbench();

// Shows the wait cursor for the life of a scope.
class Zam_CWaitCursor {
public:
    Zam_CWaitCursor() { Zam_GetWorkbench().BeginWaitCursor(); }
    ~Zam_CWaitCursor() { Zam_GetWorkbench().EndWaitCursor(); }
    Zam_CWaitCursor(const Zam_CWaitCursor&) = delete;
    Zam_CWaitCursor& operator=(const Zam_CWaitCursor&) = delete;
};

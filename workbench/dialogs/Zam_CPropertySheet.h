#pragma once
// The property sheet framework of project elements: a modal dialog with one
// tab per page. A page shows the element's settings and writes them in one
// of two ways: deferred (it marks itself modified, the sheet checks every
// modified page and then saves them) or immediate (in OnApply, when the
// sheet is accepted, or when the user leaves it).
//
// Pressing OK runs, in this order: the current page's OnKillActive; the
// CheckData of every modified page and the OnApplyCheck of every page shown;
// only when all of them passed, the OnApply of every page shown and the
// SaveData of every modified page. The sheet stays open on the first page
// that refuses; a SaveData that fails is reported and keeps the sheet open
// on its page, so nothing claims to have been saved that was not.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;
class Zam_CDocArchitecture;
class Zam_CProgram;
class Zam_CProject;
class Zam_CProjectElement;
class Zam_CPropertySheet;

class Zam_CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit Zam_CPropertyPage(const QString& title);
    ~Zam_CPropertyPage() override;

    const QString& GetTitle() const { return m_strTitle; }

    // Deferred writing: SaveData writes the page's changes (1 on success);
    // CheckData says whether they may be written.
    virtual int SaveData() { return 1; }
    virtual int CheckData() { return 1; }
    void SetDataModified(int flag) { m_bModified = flag; }
    int IsDataModified() const { return m_bModified; }
    // A page that writes through Apply tells the sheet that the user changed
    // one of its fields: the sheet's Apply button is enabled again.
    void SetModified(bool changed = true);

    // The page's life in the sheet: OnInitDialog the first time it is
    // shown, OnSetActive each time it becomes the current page,
    // OnKillActive when it is left (0 keeps it current).
    virtual void OnInitDialog() {}
    virtual int OnSetActive() { return 1; }
    virtual int OnKillActive() { return 1; }
    // Immediate writing on OK, for pages that were shown: OnApplyCheck
    // validates (0 refuses, after the page's own message), OnApply writes.
    virtual int OnApplyCheck() { return 1; }
    virtual int OnApply() { return 1; }
    virtual void OnCancel() {}
    // The sheet's element was replaced by another object (the project may
    // have been loaded again): a page holding rows of the old one reads
    // them afresh.
    virtual void OnElementReplaced() {}

    Zam_CPropertySheet* GetSheet() const { return m_pSheet; }
    int WasDisplayed() const { return m_bDisplayed; }

    // Questions answered through the sheet.
    Zam_CProjectElement* GetElement();
    int HasTargetPasswordFeature();
    int IsElementTargetVelmora3();
    int IsElementLocked();
    int IsElementLockedByPassword();
    int IsElementLockedByUser();
    int IsElementReadOnly();
    int IsWorkbenchBusy();
    int IsOpenProjectReadOnly();
    Zam_CDocArchitecture* FindArchitectureDocument();

private:
    friend class Zam_CPropertySheet;
    QString m_strTitle;
    Zam_CPropertySheet* m_pSheet = nullptr;
    Zam_CProjectElement* m_pElement = nullptr;
    int m_bElementAsked = 0;
    int m_bModified = 0;
    int m_bDisplayed = 0;
};

class Zam_CPropertySheet : public QDialog {
    Q_OBJECT
public:
    Zam_CPropertySheet(const QString& caption, QWidget* parent);
    ~Zam_CPropertySheet() override;

    virtual Zam_CProjectElement* GetElement() = 0;
    // Makes `element` the element of the sheet and of every page (after the
    // project was loaded again, the old one is gone).
    void ReplaceElement(Zam_CProjectElement* element);

    // The sheet owns its pages; they keep the order of their adding.
    void AddPropertyPage(Zam_CPropertyPage* page);
    const std::vector<Zam_CPropertyPage*>& GetPages() const { return m_Pages; }

    // Modal display: QDialog::Accepted (1) for OK, 2 when cancelled.
    int DoModal();
    int SetActivePage(int index);
    int SetActivePage(Zam_CPropertyPage* page);
    int GetActiveIndex() const;
    Zam_CPropertyPage* GetActivePage() const;
    int GetPageCount() const;
    std::string GetPageTitle(int index) const;
    QPushButton* GetOkButton() const;
    QPushButton* GetApplyButton() const;
    // Whether the sheet writes through Apply at all; when it does, Apply is
    // enabled until it has been pressed and written, and again with the
    // next change a page reports (SetModified).
    void EnableApply(bool enabled);
    void SetModified(bool changed);
    // The Apply button: the current page's OnKillActive, then OnApplyCheck
    // and OnApply of every page shown; 1 when all of them passed.
    int ApplyNow();

    Zam_CDocArchitecture* FindArchitectureDocument();
    Zam_CProject* GetOpenProject();
    int IsElementLocked();
    int IsElementLockedByPassword();
    int IsElementLockedByUser();
    int IsElementReadOnly();
    int IsWorkbenchBusy();
    int IsOpenProjectReadOnly();

    // The validate-then-save step of OK; 1 when everything was written
    // (the sheet may close), 0 when a page refused or failed (the sheet
    // then shows that page).
    int ValidateAndSave();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void SetElement(Zam_CProjectElement*) {}

private:
    // The current page's OnKillActive, the checks (CheckData of the modified
    // pages too with `withDeferred`), then the OnApply of every page shown;
    // 0 at the first that refuses, which becomes the current page.
    int CheckAndApply(bool withDeferred);
    void OnCurrentChanged(int index);
    void ActivatePage(int index);

    QTabWidget* m_pTabs = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    std::vector<Zam_CPropertyPage*> m_Pages;
    int m_nCurrent = -1;
    bool m_bSwitching = false;
    bool m_bApplyOffered = false;
};

// Process-wide answers of the workbench that the pages consult; tests and
// the application install them. By default: the application's busy state,
// the services module's open-editor answers, no open dictionary and the
// workbench's mode.
struct Zam_PropertyEnvironment {
    std::function<int()> isWorkbenchBusy;
    std::function<int()> isWorkbenchLocked;
    std::function<int()> isEditorOpen;
    std::function<int()> isDictionaryOpen;
    // Whether the program's source is open in its editor.
    std::function<int(Zam_CProgram* program)> isProgramOpenInEditor;
    // Whether the active view is the hardware architecture view with its
    // bitmaps hidden.
    std::function<int()> isHardwareViewHidingBitmaps;
    std::function<int()> getDebugState;
    std::function<int()> isSingleResourceMode;
    // The workbench was started with the read-only switch.
    std::function<int()> isReadOnlySwitch;
    // Sends a configuration's new password to its target while debugging;
    // 0 when the target took it.
    std::function<int(const std::string& configuration, const std::string& oldPassword,
                      const std::string& newPassword)>
        changeTargetPassword;
    // The project's own password changed (the main frame then changes the
    // database's and opens the project again).
    std::function<void(int readOnly, const std::string& oldPassword, const std::string& newPassword)>
        projectPasswordChanged;
    std::function<Zam_CDocArchitecture*()> findArchitectureDocument;
    // Writes the open I/O wiring window's changes and closes it (another
    // target is being chosen); a window whose changes could not be written
    // stays open.
    std::function<void()> saveAndCloseIOWiring;
    // Empties the main frame's output window (a change of target cleans
    // the project).
    std::function<void()> clearOutput;
    // Asks for a bitmap file starting in `folder`; "" when none was chosen.
    // By default the platform's open-file dialog.
    std::function<std::string(const std::string& folder)> chooseBitmapFile;
};
Zam_PropertyEnvironment& Zam_GetPropertyEnvironment();

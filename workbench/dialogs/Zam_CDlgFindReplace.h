#pragma once
// The "Find / Replace in POUs" window: the searched and replacing texts,
// the scope of POUs to visit (the project, the configuration, resource or
// POU the request came from, or the POUs open in editors) and the walk
// that hands each request to the editor of the next POU holding the text.
#include <QDialog>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "workbench/dialogs/Zam_FindReplace.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWindow;
class Zam_CProgram;
class Zam_CProject;
class Zam_CProjectElement;

class Zam_CDlgFindReplace : public QDialog {
    Q_OBJECT
public:
    explicit Zam_CDlgFindReplace(QWidget* parent = nullptr);
    ~Zam_CDlgFindReplace() override;

    // A request from an editor: `level` 0 project, 1 configuration,
    // 2 resource, 3 POU, with the references of that context (0 none).
    void Open(Zam_CProject* project, int level, const std::string& findText, int32_t configurationRef,
              int32_t resourceRef, int32_t pouRef);
    // The window the dialog stays over, by the native id the requester
    // gives (0: none, the dialog belongs to the desktop). A window of this
    // program is taken itself, another program's through the platform; an
    // id that names no window leaves the dialog without an owner.
    void SetOwnerWindow(uintptr_t owner);
    // The editors' requests go through the services module unless a test
    // sets its own.
    void SetSender(Zam_FindWalk::Sender sender) { m_sender = std::move(sender); }
    // Whether a POU is open in its editor ("Only opened POUs"); the editors
    // are asked unless a test sets its own.
    void SetOpenTest(std::function<bool(Zam_CProgram*)> test) { m_openTest = std::move(test); }
    // Runs action 1742, 1743 or 1744 as the buttons do.
    void RunAction(int32_t code);
    // Marks the candidate list stale (the project changed).
    void Invalidate() { m_rebuild = true; }
    // Whether replacing is refused now: the workbench is busy (debugging
    // counts) or the POU to check next is entered in a state that allows
    // no change.
    bool IsEditingRefused() const;
    // What the last request answered (0: not found there).
    int32_t GetLastAnswer() const { return m_lastAnswer; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing keeps the window's place for the next request and forgets the
    // walk.
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyOwner();
    void BuildCandidates();
    void UpdateControls();
    int SelectedScope() const;

    Zam_CProject* m_project = nullptr;
    int m_level = 0;
    int32_t m_configurationRef = 0, m_resourceRef = 0, m_pouRef = 0;
    bool m_rebuild = true;
    bool m_openedEntry = true;  // whether "Only opened POUs" is offered
    bool m_showScope = true;    // the "SearchScope" setting
    int32_t m_lastAnswer = 0;
    std::optional<QRect> m_windowRect;
    uintptr_t m_ownerId = 0;
    uintptr_t m_foreignId = 0;                // the id m_foreignOwner stands for
    std::unique_ptr<QWindow> m_foreignOwner;  // another program's window
    QFormLayout* m_form;
    Zam_FindWalk m_walk;
    Zam_FindWalk::Sender m_sender;
    std::function<bool(Zam_CProgram*)> m_openTest;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QComboBox* m_scope;
    QPushButton* m_findNext;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
};

// The process's one window, made on first use.
Zam_CDlgFindReplace& Zam_GetFindReplaceDialog();

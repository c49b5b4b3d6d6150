#pragma once
// The "General" tab of the sheets of configurations, resources, programs
// and the other tree elements: the element's name and comment, a
// resource's number, and a configuration's bitmap and IEC 61850 choices.
// Leaving the tab checks what was typed; OK renames the element and sets a
// resource's number through the architecture document's undoable commands.
#include "workbench/dialogs/Zam_CPropertySheet.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Zam_CPropGeneral : public Zam_CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kMinResourceNumber = 1;
    static constexpr int kMaxResourceNumber = 4094;

    Zam_CPropGeneral();

    void OnInitDialog() override;
    int OnSetActive() override;
    int OnKillActive() override;
    int SaveData() override;

    // The configuration's choices as shown (read by the sheet after OK).
    bool GetUseBitmap() const;
    bool GetSupportIEC61850() const;
    // The hooks module's configuration edit replaced the sheet's element.
    int IsElementReplaced() const { return m_bElementReplaced; }
    // A bitmap file was chosen on the page, and which.
    int IsBitmapChosen() const { return m_bBitmapChosen; }
    const std::string& GetChosenBitmapFile() const { return m_strChosenBitmap; }

    // The hook buffer's fields: the name, then the comment, each
    // zero-terminated; longer texts are cut.
    static constexpr size_t kHookNameSize = 128;
    static constexpr size_t kHookCommentSize = 256;

private:
    int IsPageReadOnly();
    // The refusal of the typed name and comment ("" when accepted).
    std::string CheckNameAndComment(const std::string& name, const std::string& comment);
    std::string RenameBlockedReason();
    void RemoveUndebuggedBreakpoint();
    void OnEditHook();
    void OnUseBitmapClicked();
    void ChooseBitmap();

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pComment = nullptr;
    QLabel* m_pNumberLabel = nullptr;
    QLineEdit* m_pNumber = nullptr;
    // "(Disabled)" while the hardware view hides bitmaps.
    QLabel* m_pBitmapsDisabled = nullptr;
    QCheckBox* m_pUseBitmap = nullptr;
    QCheckBox* m_pSupport61850 = nullptr;
    QPushButton* m_pHook = nullptr;
    // What OK applies, taken when the tab was left.
    std::string m_strName;
    std::string m_strComment;
    int m_nResourceNumber = 0;
    int m_bRenamePending = 0;
    int m_bNumberChanged = 0;
    int m_bElementReplaced = 0;
    // Where the configuration's bitmap lies.
    std::string m_strBitmapPath;
    std::string m_strChosenBitmap;
    int m_bBitmapChosen = 0;
};

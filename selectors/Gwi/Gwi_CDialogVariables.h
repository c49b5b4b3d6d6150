#pragma once
// "Select variable": the entries of one variable data server, narrowed by
// type category, group, direction and scope, with structured entries that
// open into their members; a name box follows what the user types. A valid
// name that is no variable yet opens "New Variable", a valid literal is
// taken as typed. Modeless beside an editor or modal; either way the
// choice goes to the interface when the dialog hides. Its size, position
// and column widths are kept in "gwi.ini" of the user settings folder; it
// opens over the editor that asked for it, at the kept place when that
// lies over the editor.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "selectors/Gwi/Gwi_CContainedItem.h"

class CListCtrlEx;
class CRowObj;
class DCR_CCtrInterface;
class Gwi_CDataServer;
class Gwi_CElementPage;
class Gwi_CInterface;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Ruk_CDataServer;
class Ruk_CTTargetFeatures;

class GWI_API Gwi_CDialogVariables : public QDialog {
public:
    Gwi_CDialogVariables();
    ~Gwi_CDialogVariables() override;

    struct Start {
        Gwi_CInterface* selector = nullptr;
        Gwi_CDataServer* server = nullptr;
        Ruk_CDataServer* db = nullptr;
        QWidget* owner = nullptr;
        std::string text;
        short typeCode = 0;
        int direction = 0;
        int definedWordsMode = 0;
        int parametersMode = 0;
        Ruk_CTTargetFeatures* features = nullptr;
        std::string requiredType;
        int configurationMode = 0;
        int localsOnly = 0;
    };
    void StartModeless(const Start& start);
    int StartModal(const Start& start);

    QLineEdit* NameBox() const { return m_pName; }
    QComboBox* TypeBox() const { return m_pType; }
    QComboBox* GroupBox() const { return m_pGroup; }
    QComboBox* DirectionBox() const { return m_pDirection; }
    QRadioButton* GlobalLocal() const { return m_pGlobal; }
    QRadioButton* LocalOnly() const { return m_pLocal; }
    CListCtrlEx* List() const { return m_pList; }
    QPushButton* OkButton() const { return m_pOk; }
    std::string SettingsPath() const { return m_strSettingsPath; }

    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void InitBox(const Start& start);
    void ControlSetup(bool refill);
    int Fill(const std::string& type, bool local, const std::string& group, const std::string& direction,
             bool follow);
    int FollowName(const std::string& text, bool open);
    void PickSelectedRow();
    // The page row's entry, or null.
    static Gwi_CElementPage* PageOf(CRowObj* row);
    // The row of an array's element by its typed name, after showing its
    // page (null when the tree's row is not shown or the name is no element).
    CRowObj* FindElement(const std::string& treeName, const std::string& text);
    void ShowElementPage(Gwi_CElementPage& page, CRowObj* row);
    void ExpandRow(int index);
    void FillFromControls();
    std::string Qualified(const std::string& name) const;
    bool UserHookAllows();
    void HideAndReport();
    void SaveLayout();
    void RestoreLayout();

    Gwi_CInterface* m_pSelector = nullptr;
    Gwi_CDataServer* m_pServer = nullptr;
    Ruk_CDataServer* m_pDb = nullptr;
    QWidget* m_pOwner = nullptr;
    int m_bCancelled = 1;
    short m_iTypeCode = 0;
    int m_iDirection = 0;
    int m_bDefinedWords = 0, m_bParameters = 0;
    Ruk_CTTargetFeatures* m_pFeatures = nullptr;
    std::string m_strRequiredType;
    int m_bHideWired = 0, m_bConfigMode = 0, m_bModal = 0, m_bLocalsOnly = 0;
    bool m_bBusy = false;
    bool m_bServerChanged = true;
    bool m_bWordsShown = false;  // the list shows defined words
    std::string m_strSettingsPath;
    std::string m_strFallbackType;
    std::string m_strPOUCell, m_strResourceCell;
    std::unique_ptr<DCR_CCtrInterface> m_pNameCheck;

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pType = nullptr;
    QComboBox* m_pGroup = nullptr;
    QComboBox* m_pDirection = nullptr;
    QRadioButton* m_pGlobal = nullptr;
    QRadioButton* m_pLocal = nullptr;
    CListCtrlEx* m_pList = nullptr;
    // The entry of the type box the user chose last, -1 while none: a type
    // taken from a start name is not kept for the next showing.
    int m_nChosenType = -1;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};

#pragma once
// The dictionary's dialogs: the row dialog, in which a whole row is added or
// changed (its controls are built from the grid's columns, so one dialog
// serves every tab), and the two pop-ups that edit a few cells of a row in
// place (attribute, direction and retain; type, string length and
// dimension), which close on a click outside them. The dictionary data
// library opens them through Kejdata_IDialogs; loading this library
// installs its factory.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/data/Kejdata_CValue.h"
#include "dictionary/data/Kejdata_Host.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "shared/messages/ERR_Error.h"

#define KEJDB_API __attribute__((visibility("default")))

// Texts between the data library and Qt: the dictionary's cells, choices and
// column titles are database texts in the code page (Q, S); the dialogs'
// own labels are UTF-8 (T). Every control a text is typed into is guarded.
namespace kejdb_text {
inline QString Q(const std::string& text) { return plat::codepage::ToQString(text); }
inline std::string S(const QString& text) { return plat::codepage::GuardedBytes(text); }
inline QString T(const std::string& own) { return QString::fromStdString(own); }
}  // namespace kejdb_text

class DCR_CCtrInterface;
class Ruk_CFieldInfo;
class Ruk_CFieldValue;
class Ruk_CNodeTree;
class Ruk_CObList;
class Ruk_CRowInfo;
class Tuvy_CInterface;

// Strings of the workbench the dialogs show (with their English texts).
enum Kejdb_EString : int32_t {
    KEJDB_STR_CANCEL = 263,
    KEJDB_STR_OK = 264,
    KEJDB_STR_INTERNAL = 344,
    KEJDB_STR_NAME = 408,
    KEJDB_STR_TYPE = 411,
    KEJDB_STR_RETAIN = 413,
    KEJDB_STR_DIRECTION = 416,
    KEJDB_STR_INITIAL_VALUE = 422,
    KEJDB_STR_WIRING = 431,
};
KEJDB_API std::string Kejdb_String(int32_t id);

// The library's own texts (the pop-ups' labels), from its language module
// "KEJDB" of the user's interface language (exporting KejdbLanguageText)
// when one is installed and translates them, else `english`.
enum Kejdb_EText : int {
    KEJDB_TEXT_ATTRIBUTE = 1,  // "&Attribute:"
    KEJDB_TEXT_DIRECTION = 2,  // "&Direction:"
    KEJDB_TEXT_RETAIN = 3,     // "&Retain"
};
KEJDB_API std::string Kejdb_Text(int number, const char* english);
// Chooses the language module again from the current settings; true when
// one was loaded.
KEJDB_API bool Kejdb_LoadLanguageModule();

// What the three dialogs share: the checks of one value and of a whole
// line, and the display of a line's error.
class KEJDB_API Kejdb_CChecks {
public:
    explicit Kejdb_CChecks(const Kejdata_SDialogArgs& args);
    virtual ~Kejdb_CChecks();

    // 0 when the text passes the check code (code 0 always passes); else the
    // message is shown and the answer is not 0. `typeText` is read by code 15.
    int ControlCell(std::string& text, int code, const std::string& typeText);
    // The whole line; 0 when it passes (an error is shown, error 35 asks
    // whether to unwire the variable and accepts the line on Yes).
    int _ControlLine();
    // Builds the database cells of the values.
    std::unique_ptr<Ruk_CRowInfo> _CreateNewLine() const;
    // The value of the column titled `title` (null when none).
    Kejdata_CValue* _GetValueWithName(const std::string& title) const;
    Kejdata_CValue* _GetDataValueFromIndex(int index) const;  // all values, from 0
    Ruk_CFieldInfo* _GetFieldInfo(int shown) const;            // shown columns, from 0
    Kejdata_CValue* _GetDataValue(int shown) const;            // shown columns, from 0
    int ShownCount() const;

    // Set by each value check: 0 when the check passed, 1 when it failed.
    int32_t m_bUnchanged = 1;
    // Attribute pop-up: the number's text is shown whenever there is one.
    bool m_bNumberFirst = false;
    // Type pop-up: code 15 answers by its text only.
    bool m_bDimensionByText = false;
    int m_bShowingMessage = 0;

protected:
    void _DisplayError(int32_t number, const std::string& text, bool& accepted);
    void Show(const std::string& text);
    DCR_CCtrInterface& Checker();

    Kejdata_SDialogArgs m_Args;
    ERR_CError m_Messages;
    std::unique_ptr<DCR_CCtrInterface> m_pChecker;
};

class KEJDB_API Kejdb_CDlgRow : public QDialog, public Kejdb_CChecks {
    Q_OBJECT
public:
    explicit Kejdb_CDlgRow(const Kejdata_SDialogArgs& args, QWidget* parent = nullptr);
    ~Kejdb_CDlgRow() override;

    // The control of the column at shown position n (from 0), null when none.
    QComboBox* Control(int shown) const;
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* SelectTypeButton() const { return m_pSelectType; }
    QPushButton* HookButton() const { return m_pHook; }
    int IsInitValueAvailable() const { return m_bInitValueAvailable; }
    int _IsInitValueAvailable();

    void accept() override;  // OnOK
    void reject() override;  // OnCancel

    void OnEditchangeCombo1();
    void OnEditchangeComboVarDim();
    void OnSelchangeComboVarType();
    void OnHookEditVariable();
    void OnBtnSelectType();

private:
    void CreateControls();
    void EmptyControls();
    void UpdateInitialValueControl();
    QComboBox* ControlById(int id) const;

    int32_t m_nTypeLibraryIndex = 16;
    int32_t m_nInitialValueControl = -1;
    int m_bInitValueAvailable = 1;
    std::vector<QComboBox*> m_Controls;  // one per shown column
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pHook = nullptr;
    QPushButton* m_pSelectType = nullptr;
};

// The pop-ups: shown under the cell; a press outside them confirms when it
// falls on the parent window, else cancels.
class KEJDB_API Kejdb_CPopup : public QDialog, public Kejdb_CChecks {
    Q_OBJECT
public:
    Kejdb_CPopup(const Kejdata_SDialogArgs& args, QWidget* parent);
    // Where the pop-up goes for a cell, inside `screen`.
    static QPoint Place(const Kejdata_SRect& cell, const QSize& size, const QRect& screen);
    int32_t ResultFlag() const { return m_bUnchanged; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Return confirms, Escape cancels.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // While set, presses outside are let through (a message box or the
    // block selector runs).
    bool m_bHookSuspended = false;
};

class KEJDB_API DIC_CDlgMem : public Kejdb_CPopup {
    Q_OBJECT
public:
    DIC_CDlgMem(const Kejdata_SDialogArgs& args, QWidget* parent);
    void accept() override;
    QComboBox* Attribute() const { return m_pAttribute; }
    QComboBox* Direction() const { return m_pDirection; }
    QCheckBox* Retain() const { return m_pRetain; }

private:
    void FillControls();
    QComboBox* m_pAttribute = nullptr;
    QComboBox* m_pDirection = nullptr;
    QCheckBox* m_pRetain = nullptr;
};

class KEJDB_API DIC_CDlgType : public Kejdb_CPopup {
    Q_OBJECT
public:
    DIC_CDlgType(const Kejdata_SDialogArgs& args, QWidget* parent);
    void accept() override;
    void OnBtnSelectType();
    int32_t ResultFlag() const { return m_bChanged; }
    QComboBox* TypeList() const { return m_pType; }
    QLineEdit* Length() const { return m_pLength; }
    QLineEdit* Dimension() const { return m_pDimension; }

    // Positions of the grid's columns: type, string length, dimension (-1
    // none) among the shown columns, type library among all values.
    struct Layout {
        int type, length, dimension, library;
    };
    static Layout LayoutOf(const Ruk_CNodeTree* node, int definedWords);

private:
    void FillControls();
    Layout m_Layout;
    int32_t m_bChanged = 0;
    QComboBox* m_pType = nullptr;
    QLineEdit* m_pLength = nullptr;
    QLineEdit* m_pDimension = nullptr;
    QPushButton* m_pSelect = nullptr;
};

// The factory the data library uses; installed when the library is loaded.
KEJDB_API Kejdata_IDialogs& Kejdb_Dialogs();

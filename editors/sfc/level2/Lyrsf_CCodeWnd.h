#pragma once
// The level-2 grids: a table over the cells of one element's grid
// parameters (the action blocks of a step, the condition of a transition).
// Block k takes the header row 2k-1 (qualifier, language, name) and the code
// row 2k, whose one cell spans the row. The grid owns no cells: several
// grids may show the same element at once.
#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/Nak/Nak_Types.h"
#include "debugger/reader/Wib_IReadVarWindow.h"

class Lyrsf_CDoc;
class Lyrsf_CElt;
class Lyrsf_CGXLd;
class Lyrsf_CParam;
class Wib_CReadVar;

// The cells of a Lyrsf_CParam as a table model; table row r and column c
// are the parameter cell (r + 1, c + 1).
class Lyrsf_CParamModel : public QAbstractTableModel {
    Q_OBJECT
public:
    Lyrsf_CParamModel(Lyrsf_CParam& param, int columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The rows follow the parameter's block count again.
    void Reload();
    Lyrsf_CParam& Param() const { return m_param; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }

private:
    Lyrsf_CParam& m_param;
    int m_nColumns;
    int m_nRows = 0;
    bool m_bReadOnly = false;
};

// The cell controls: the tabbed combo of qualifiers and languages, the
// multi-line code edit (tabs become 8 blanks when it is left, the arrow
// keys never leave it), a plain edit for names.
class Lyrsf_CGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The choice values of a tabbed choice list (the first column of each line).
    static QStringList ChoiceValues(const std::string& choices);
    // The text that a code edit stores: every tab becomes 8 blanks.
    static QString ExpandTabs(QString text);
};

// The bitmap button inside a cell control: the button face, a raised or
// (pressed) sunken frame unless flat, the picture centred and cut at the
// right and bottom, never moved left or up.
class Lyrsf_CGXBmpBt : public QAbstractButton {
    Q_OBJECT
public:
    Lyrsf_CGXBmpBt(QWidget* owner, const char* bitmap);
    bool GetFlat() const { return m_bFlat; }
    void SetFlat(bool flat) { m_bFlat = flat; }
    // The named picture of the program ("BOOBMPCTRL": 17 x 9 pixels).
    void SetBitmap(const char* bitmap);
    const QPixmap& GetBitmap() const { return m_bitmap; }
    // The top-left corner of the picture in a rectangle of `size`.
    static QPoint BitmapOrigin(const QSize& size, const QSize& bitmap, bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bFlat = false;
    QPixmap m_bitmap;
};

// The name edit of a Boolean action: a one-line edit with the variable
// button over its rightmost 24 pixels; a click on the button asks the grid
// for a variable.
class Lyrsf_CGXEdLg : public QLineEdit {
    Q_OBJECT
public:
    enum : int { kButtonWidth = 24 };
    explicit Lyrsf_CGXEdLg(QWidget* parent);
    Lyrsf_CGXBmpBt* GetButton() const { return m_pButton; }

signals:
    void ButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Lyrsf_CGXBmpBt* m_pButton;
};

// The tabbed drop-down cell (control 289) the step grid offers: its list
// opens 200 pixels taller than the combo box would make it.
class Lyrsf_CGXEdCBB : public QComboBox {
    Q_OBJECT
public:
    enum : int { kWindowId = 52541, kExtraListHeight = 200 };
    explicit Lyrsf_CGXEdCBB(QWidget* parent);
    void showPopup() override;
};

// While the editor debugs, a grid with an LD cell watches the variables of
// its LD program through a variable reader of its own and passes their
// values to the cell; opening a contact or coil then forces its variable.
class Lyrsf_CCodeWnd : public QTableView, public Wib_IReadVarWindow {
    Q_OBJECT
public:
    using QTableView::edit;
    // `createFlag` 1: a grid of its own (list mode, header rows 16 pixels);
    // 0: the pane of a code view (the first code row fills the grid).
    Lyrsf_CCodeWnd(QWidget* parent, Lyrsf_CElt* element, Lyrsf_CParam& param, int columns, int createFlag);
    ~Lyrsf_CCodeWnd() override;
    Lyrsf_CElt* GetElement() const { return m_pElement; }
    Lyrsf_CParamModel* Model() const { return m_pModel; }
    void SetDocument(Lyrsf_CDoc* doc) { m_pDocument = doc; }
    Lyrsf_CDoc* GetDocument() const { return m_pDocument; }
    // The code of block `headerRow` (row 2k-1); the LD cell's for block 1
    // when it has one.
    std::string GetCode(int headerRow) const;
    // Hosts the LD control in the code cell of block 1.
    void SetLdCell(Lyrsf_CGXLd* cell);
    Lyrsf_CGXLd* GetLdCell() const { return m_pLdCell; }
    virtual int GetToolBarKind() const { return 3; }
    // Spans, heights and widths after the rows or the current cell changed.
    void Relayout();
    // Detail mode (1): the code rows show; list mode (0): only the header
    // rows, one line per block.
    int IsDetailMode() const { return m_nDetailMode; }
    void SetDetailMode(int detail);
    // A new empty block: 0 at the end, 1 after the current block, -1
    // before it. False when nothing was inserted.
    virtual bool InsertBlock(int where) {
        (void)where;
        return false;
    }
    bool IsInserting() const { return m_nInserting != 0; }
    // The block operations of a step grid (nothing in a condition's).
    virtual bool DeleteBlock() { return false; }
    virtual bool MoveBlock(int direction) {
        (void)direction;
        return false;
    }
    virtual bool CanMoveBlock(int direction) const {
        (void)direction;
        return false;
    }
    virtual bool CanDeleteBlock() const { return false; }
    bool InsertBlockBefore() { return InsertBlock(-1); }
    // The code cell of block `block` (from 1) becomes current with the
    // focus; the caret goes to the start of line `line` (from 1) of a code
    // edit, the LD cursor to (column, line) of the LD cell. Nothing when
    // the grid has no such block.
    void GoToBlockLine(int block, int column, int line);
    // Replace in the grid. Mode 0: the selection of the open edit when it
    // is `find` (1, or 0 without an open edit). Another mode without `all`:
    // the code cell of the current block becomes current (block 1 without
    // one) and the next occurrence there is replaced, from the caret when
    // that cell was current already (1 when replaced). With `all`: every
    // name cell of a step grid, then from block 1 on every code cell
    // shorter than 1024 characters holding `find`, each becoming current;
    // 1 when `keepGoing` answers no after a cell, 0 past the last row.
    int ReplaceText(const std::string& find, const std::string& replacement, const std::function<bool()>& keepGoing,
                    int mode, bool all, bool matchCase, bool forward);
    // The block named `name` (or, for "_<step>_<r>", the block of header
    // row r) as GoToBlockLine; a condition's grid goes to its one block.
    virtual void GoTo(const std::string& name, int column, int line) {
        (void)name;
        GoToBlockLine(1, column, line);
    }
    // Whether the current cell is a code cell that can be edited now.
    bool CanEditCurrentCode() const;
    // A condition's grid writes the name into its name cell; a step grid
    // has none.
    virtual void SetConditionName(const std::string& name) { (void)name; }
    // A header cell's edit was taken: a name (after its checks), a language.
    virtual void OnNameAccepted(int headerRow) { (void)headerRow; }
    virtual void OnLanguageEdited(int headerRow) { (void)headerRow; }
    // The code cell follows its block's language (LD cell or code edit,
    // read-only for Boo and child charts); a condition's code becomes the
    // default rung when it turns to LD and empty when it leaves LD.
    void FollowLanguage(int headerRow);
    // The first default language, which Delete puts into a language cell.
    const std::string& GetDefaultLanguage() const { return m_strDefaultLanguage; }
    // A default language: `functionBlock` 0 sets the first default and, in
    // a program, gives it to the current block if its code is empty; 1 the
    // second, applied the same way in a function block.
    void SetDefaultLanguage(const std::string& language, int functionBlock);
    // The right button's menu: command and text, 0 for a separator.
    static const std::vector<std::pair<int, const char*>>& PopupEntries();
    // Shows that menu at `global` for `owner`; the command chosen goes to
    // the main frame's active view. Nothing without a main frame.
    static void RunPopupMenu(QWidget* owner, const QPoint& global);
    // The variable button of a Boolean action's name edit was clicked.
    virtual void OnNameButton(int headerRow, QLineEdit* editor) {
        (void)headerRow;
        (void)editor;
    }
    // The name check of a header row's name cell; empty when taken, else
    // the refusal shown. `text` may be changed (a made unique name).
    virtual std::string ValidateName(int headerRow, std::string& text) = 0;
    // The text of `editor` on `index` was refused: the cell stays current
    // and the edit open (with the text the check left) until a text is
    // taken or Esc gives it up; leaving the grid gives the edit the focus
    // back.
    void RefuseCell(const QModelIndex& index, QWidget* editor);
    bool HasRefusedCell() const { return m_refusedCell.isValid(); }
    // Whether a cell's edit is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // ---- the LD cell while debugging ----
    // Debug mode started or ended: every grid with an LD cell follows.
    static void NotifyDebugMode();
    // A grid on its way out (deleted later) takes no more notices.
    void Retire();
    // The LD cell shows states while the editor debugs; the reader starts
    // (and registers the LD program's variables) or goes.
    void UpdateMode();
    // The grid became the active window of its parent (the focus came in
    // from outside): editable unless the document is read-only or the grid
    // is shown inside the chart, whose view then stays the active one.
    void OnActivated();
    bool IsShownInChart() const;
    bool IsReading() const { return m_pReader != nullptr; }
    // A grid inside the chart view takes the mouse itself only once the
    // chart began editing in it; until then a click goes to the chart.
    void SetActivatedByChart(bool activated) { m_bActivated = activated; }
    bool IsActivatedByChart() const { return m_bActivated; }
    // Every header cell enabled or disabled (shown disabled, not edited).
    void SetHeadersEnabled(bool enabled);
    int GetHeadersEnabled() const { return m_nHeadersEnabled; }
    // The reader watches the variables of the LD program again: every name
    // that is no constant and is a local (named with its POU) or a global
    // of the document.
    void RegisterLdVariables();
    const std::vector<std::string>& GetRegisteredLdNames() const { return m_ldRegistered; }
    // A value the reader reports: kept in the variable-state map and given
    // to the LD cell (all states again when the variable was shown before).
    void OnLdValueChanged(const std::string& name, const std::string& value);
    const std::unordered_map<std::string, str_ldvarstate>& GetVarStates() const { return m_varStates; }
    // What forcing an element's variable asks of the reader: the name the
    // target knows (upper case; empty: nothing is forced), the instance
    // levels of the name and the instance flag (a generated instance on
    // the way, or a member that cannot be locked).
    struct ForceTarget {
        std::string name;
        int depth = 0;
        int instanceFlag = 0;
    };
    // The variable of an element: the name up to its first "." or "[" is a
    // local (named with its POU), a parameter (under the POU's instance
    // path) or a global; members and indices follow in the form the data
    // server displays them. Nothing for a constant, TRUE, FALSE, a name the
    // document does not know, or a member of an elementary variable.
    ForceTarget ResolveDebugVariable(const std::string& elementName) const;
    // The parameter rows of a block as the block selector gives them.
    struct BlockParam {
        std::string name, shortName;
        int32_t direction = 0;  // 3: an output
    };
    // The text of an LD block element: "(*block*)(*instance*)(params)", the
    // instance part "(**)" when `startName` is the block's own name. POU
    // type 5 (extensible inputs) names its pins i1.., o1.. after the first
    // named input and output; other blocks list each parameter as
    // "short name", a blank and name, ";" before the first output.
    static std::string BuildBlockElement(const std::string& blockName, const std::string& startName,
                                         const std::vector<BlockParam>& params, int32_t pouType, int32_t inputs,
                                         int32_t outputs);
    // Opening the element under the LD selection while editing: a rung
    // comment in its dialog, a variable or block through the selectors.
    // True when the element was written.
    bool EditLdElement();
    // Opening the element under the LD selection while debugging: forces
    // the variable of a contact, coil or pin, or opens the instance of a
    // block. True when the reader or the document was asked.
    bool ForceLdElement();
    // The block an LD element calls opens for its instance (Debug FB).
    bool DebugFunctionBlock(const _EltRef& element);
    // The name the LD compile gives the code of the grid's current block
    // (the owner of the instances it makes); empty in the base.
    virtual std::string GetDebugName() const { return {}; }
    void OnReadVarMessage(int32_t message, const std::string& text) override;


protected:
    void resizeEvent(QResizeEvent* event) override;
    // An edited header cell's column widens while its editor is open.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Tab from a name to its code (in a condition from its language to its
    // name); Delete puts the default into a choice cell.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A current header cell gives way to the code cell below it, without
    // the focus.
    void LeaveHeaderRow();
    // The refused cell current again and its edit focused.
    void KeepRefusedEdit();
    void OnLdNotify(int code);
    QPersistentModelIndex m_refusedCell;
    QPointer<QWidget> m_pRefusedEdit;
    bool m_bActivated = false;
    bool m_bForwarding = false;
    // The last press passed on to the chart, to tell the second of a double click.
    QPointF m_lastForwardedPress;
    quint64 m_nLastForwardedPressTime = 0;
    std::string m_strDefaultLanguage = "ST";
    std::string m_strSecondDefaultLanguage = "ST";
    int m_nDetailMode = 1;
    int m_nHeadersEnabled = 1;
    int m_nInserting = 0;
    bool InDebugMode() const;
    Lyrsf_CElt* m_pElement;
    Lyrsf_CParamModel* m_pModel;
    Lyrsf_CDoc* m_pDocument = nullptr;
    Lyrsf_CGXLd* m_pLdCell = nullptr;
    int m_nCreateFlag;
    std::unique_ptr<Wib_CReadVar> m_pReader;
    QTimer* m_pLinkTimer = nullptr;  // retries the failed links while reading
    QMetaObject::Connection m_focusConnection;
    std::string m_strConfiguration, m_strResource;
    std::vector<std::string> m_ldRegistered;
    std::unordered_map<std::string, str_ldvarstate> m_varStates;
};

class Lyrsf_CStepCodeWnd : public Lyrsf_CCodeWnd {
    Q_OBJECT
public:
    Lyrsf_CStepCodeWnd(QWidget* parent, Lyrsf_CElt* step, int createFlag);
    std::string ValidateName(int headerRow, std::string& text) override;
    // The action's name as it is written: its own, else "_" + the step's
    // name + "_" + the header row of the block (in the step's whole list
    // when the grid is a block of a code view).
    std::string GetDebugName() const override;
    bool InsertBlock(int where) override;
    bool DeleteBlock() override;
    bool MoveBlock(int direction) override;
    bool CanMoveBlock(int direction) const override;
    bool CanDeleteBlock() const override { return !m_pModel->IsReadOnly(); }
    void GoTo(const std::string& name, int column, int line) override;
    void OnNameAccepted(int headerRow) override;
    void OnLanguageEdited(int headerRow) override;
    void OnNameButton(int headerRow, QLineEdit* editor) override;
    // A name was taken and its block not yet left: the grid's transaction
    // "Add BA" is open until the cell is left.
    bool IsBlockAddedPending() const { return m_nBlockAddedPending != 0; }
    const std::string& GetOpenTransaction() const { return m_strTransaction; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The variable selector (kind 2 for a Boolean action's variable, 0 for
    // the button) after the project save check: 1 chosen, 0 cancelled, -1
    // refused by the save check.
    int ChooseVariable(short kind, std::string& chosen);
    int m_nBlockAddedPending = 0;
    std::string m_strTransaction;
};

class Lyrsf_CTransCodeWnd : public Lyrsf_CCodeWnd {
    Q_OBJECT
public:
    Lyrsf_CTransCodeWnd(QWidget* parent, Lyrsf_CElt* transition, int createFlag);
    std::string ValidateName(int headerRow, std::string& text) override;
    // The transition's name.
    std::string GetDebugName() const override;
    void SetConditionName(const std::string& name) override;

protected:
    // Leaving the name cell while a code view is the active view gives
    // that view the name as its caption.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

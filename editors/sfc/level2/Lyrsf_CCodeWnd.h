#pragma once
// The level-2 grids: a table over the cells of one element's grid
// parameters (the action blocks of a step, the condition of a transition).
// Block k takes the header row 2k-1 (qualifier, language, name) and the code
// row 2k, whose one cell spans the row. The grid owns no cells: several
// grids may show the same element at once.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <string>

class Lyrsf_CDoc;
class Lyrsf_CElt;
class Lyrsf_CGXLd;
class Lyrsf_CParam;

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

class Lyrsf_CCodeWnd : public QTableView {
    Q_OBJECT
public:
    // `createFlag` 1: a grid of its own (list mode, header rows 16 pixels);
    // 0: the pane of a code view (the first code row fills the grid).
    Lyrsf_CCodeWnd(QWidget* parent, Lyrsf_CElt* element, Lyrsf_CParam& param, int columns, int createFlag);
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
    // Spans and heights after the rows changed.
    void Relayout();
    // The name check of a header row's name cell; empty when taken, else
    // the refusal shown. `text` may be changed (a made unique name).
    virtual std::string ValidateName(int headerRow, std::string& text) = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    Lyrsf_CElt* m_pElement;
    Lyrsf_CParamModel* m_pModel;
    Lyrsf_CDoc* m_pDocument = nullptr;
    Lyrsf_CGXLd* m_pLdCell = nullptr;
    int m_nCreateFlag;
};

class Lyrsf_CStepCodeWnd : public Lyrsf_CCodeWnd {
    Q_OBJECT
public:
    Lyrsf_CStepCodeWnd(QWidget* parent, Lyrsf_CElt* step, int createFlag);
    std::string ValidateName(int headerRow, std::string& text) override;
    // "_" + the step's name + "_" + the header row of the current block.
    std::string GetDebugName() const;
};

class Lyrsf_CTransCodeWnd : public Lyrsf_CCodeWnd {
    Q_OBJECT
public:
    Lyrsf_CTransCodeWnd(QWidget* parent, Lyrsf_CElt* transition, int createFlag);
    std::string ValidateName(int headerRow, std::string& text) override;
};

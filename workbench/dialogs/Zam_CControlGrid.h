#pragma once
// Zam_CControlGrid: the grid the property pages place on their dialogs for
// lists of parameters. Row 0 holds the column titles and column 0 is the
// (hidden) row header, so cells are addressed from (1, 1) as the pages
// count them. Read-only cells are drawn in the workbench's normal
// background colour; the others are edited in place.
//
// Two answers differ from a plain table: no drag starts from the grid, and
// the current cell shows its frame while the grid has the focus, or always
// when the force flag is set (the diagnosis page's system variables).
#include <QString>
#include <QTableView>
#include <string>

class QStandardItemModel;

class Zam_CControlGrid : public QTableView {
    Q_OBJECT
public:
    explicit Zam_CControlGrid(QWidget* parent = nullptr);
    ~Zam_CControlGrid() override;

    void SetForceFlag(int flag) { m_forceFlag = flag; }
    int GetForceFlag() const { return m_forceFlag; }

    // Rows and columns below and right of the titles and row header.
    void SetRowCount(int rows);
    int GetRowCount() const;
    void SetColCount(int columns);
    int GetColCount() const;
    void SetColWidth(int column, int width);
    void SetTitle(int column, const QString& title);
    QString GetTitle(int column) const;
    // Row and column from 1.
    void SetCell(int row, int column, const QString& text, bool readOnly);
    QString GetCellText(int row, int column) const;
    bool IsCellReadOnly(int row, int column) const;
    // Ends the edit of the current cell, keeping what was typed.
    void CommitCurrentCell();

    // Whether a drag may start at cell (row, column) with `flags`: never.
    int CanStartDrag(int row, int column, int flags) const;
    // Whether the current cell shows its frame, `hasFocus` telling whether
    // the grid has the focus.
    bool ShowsCurrentCell(bool hasFocus) const { return m_forceFlag || hasFocus; }

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    QStandardItemModel* m_pModel;
    int m_forceFlag = 0;
};

// The grid of a parameter page: columns "Name", "Value" and "Comment" of
// the given widths, titles in row 0.
void Zam_SetupParameterGrid(Zam_CControlGrid& grid, int nameWidth, int valueWidth, int commentWidth);
// Row `row` of a parameter grid: name and comment read-only; the value
// read-only too when the parameter is fixed.
void Zam_SetParameterRow(Zam_CControlGrid& grid, int row, const std::string& name, const std::string& comment);
void Zam_SetParameterValue(Zam_CControlGrid& grid, int row, const std::string& value, bool fixed);
// The access code of a parameter whose value is fixed.
inline constexpr int ZAM_PARAMETER_ACCESS_FIXED = 3;

#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_Level2Names.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "editors/sfc/model/Lyrsf_CParam.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// The code edit of a grid cell: Up on the first line and Down on the last
// stay in the cell; Tab is typed as text.
class Lyrsf_GridCodeEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QTextCursor c = textCursor();
        if (event->key() == Qt::Key_Up && document()->findBlock(c.selectionStart()).blockNumber() == 0) return;
        if (event->key() == Qt::Key_Down &&
            document()->findBlock(c.selectionEnd()).blockNumber() == document()->blockCount() - 1)
            return;
        if (event->key() == Qt::Key_Tab) {
            insertPlainText(QStringLiteral("\t"));
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

QString GridText(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }
std::string GridBytes(const QString& s) {
    const QByteArray b = s.toLatin1();
    return {b.constData(), size_t(b.size())};
}

}  // namespace

// ---- Lyrsf_CParamModel ---------------------------------------------------------------------

Lyrsf_CParamModel::Lyrsf_CParamModel(Lyrsf_CParam& param, int columns, QObject* parent)
    : QAbstractTableModel(parent), m_param(param), m_nColumns(columns), m_nRows(2 * param.GetBlockCount()) {}

int Lyrsf_CParamModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nRows; }
int Lyrsf_CParamModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nColumns; }

void Lyrsf_CParamModel::Reload() {
    beginResetModel();
    m_nRows = 2 * m_param.GetBlockCount();
    endResetModel();
}

QVariant Lyrsf_CParamModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Lyrsf_CParam::Cell* cell = m_param.GetCell(index.row() + 1, index.column() + 1);
    if (!cell) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return GridText(cell->value);
    case Qt::ToolTipRole: return cell->hint.empty() ? QVariant() : GridText(cell->hint);
    case Qt::UserRole: return cell->control;
    case Qt::UserRole + 1: return GridText(cell->choices);
    default: return {};
    }
}

bool Lyrsf_CParamModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    m_param.CellAt(index.row() + 1, index.column() + 1).value = GridBytes(value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags Lyrsf_CParamModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const int row = index.row() + 1;
    const Lyrsf_CParam::Cell* cell = m_param.GetCell(row, index.column() + 1);
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    // The code of a Boolean action or a child chart cannot become current.
    const std::string language = m_param.GetLanguage(row % 2 ? row : row - 1);
    const bool noCode = row % 2 == 0 && (language == "Boo" || language == "SFC Child");
    if (!noCode) f |= Qt::ItemIsSelectable;
    if (!m_bReadOnly && cell && !cell->readOnly && cell->enabled && !noCode) f |= Qt::ItemIsEditable;
    // The language of a block that has code stays.
    if (row % 2 && index.column() + 1 == m_param.GetLanguageColumn() && !m_param.GetCode(row).empty())
        f &= ~Qt::ItemIsEditable;
    return f;
}

// ---- Lyrsf_CGridDelegate -------------------------------------------------------------------

QStringList Lyrsf_CGridDelegate::ChoiceValues(const std::string& choices) {
    QStringList values;
    size_t at = 0;
    while (at < choices.size()) {
        size_t end = choices.find('\n', at);
        if (end == std::string::npos) end = choices.size();
        const std::string line = choices.substr(at, end - at);
        values << GridText(line.substr(0, line.find('\t')));
        at = end + 1;
    }
    return values;
}

QString Lyrsf_CGridDelegate::ExpandTabs(QString text) {
    return text.replace(QLatin1Char('\t'), QStringLiteral("        "));
}

QWidget* Lyrsf_CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    const int control = index.data(Qt::UserRole).toInt();
    if (control == Lyrsf_CParam::CELL_COMBO) {
        auto* combo = new QComboBox(parent);
        combo->addItems(ChoiceValues(GridBytes(index.data(Qt::UserRole + 1).toString())));
        return combo;
    }
    if (control == Lyrsf_CParam::CELL_CODE || control == Lyrsf_CParam::CELL_LD)
        return new Lyrsf_GridCodeEdit(parent);
    return new QLineEdit(parent);
}

void Lyrsf_CGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentIndex(std::max(0, combo->findText(text)));
    else if (auto* code = qobject_cast<QPlainTextEdit*>(editor)) code->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
}

void Lyrsf_CGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
    else if (auto* code = qobject_cast<QPlainTextEdit*>(editor)) text = ExpandTabs(code->toPlainText());
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) text = line->text();
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(parent());
    const int row = index.row() + 1;
    if (text == QLatin1String("xxx")) {
        plat::usermsg::MessageBox("Please enter an Exact value", "Lyrsfc", plat::usermsg::MB_OK);
        return;
    }
    if (grid && row % 2 && index.column() + 1 == grid->Model()->Param().GetNameColumn()) {
        std::string value = GridBytes(text);
        const std::string refusal = grid->ValidateName(row, value);
        if (!refusal.empty()) {
            plat::usermsg::MessageBox(refusal, "Lyrsfc", plat::usermsg::MB_OK);
            if (value == GridBytes(text)) return;
        }
        text = GridText(value);
    }
    model->setData(index, text, Qt::EditRole);
    if (grid && grid->GetDocument()) grid->GetDocument()->SetModifiedFlag(true);
    if (grid && row % 2 && index.column() + 1 == grid->Model()->Param().GetLanguageColumn()) {
        // The code cell's control follows the language.
        Lyrsf_CParam& param = grid->Model()->Param();
        Lyrsf_CParam::Cell& code = param.CellAt(row + 1, 1);
        const std::string language = GridBytes(text);
        code.control = language == "LD" ? Lyrsf_CParam::CELL_LD : Lyrsf_CParam::CELL_CODE;
        code.readOnly = language == "Boo" || language == "SFC Child";
    }
}

// ---- Lyrsf_CCodeWnd ------------------------------------------------------------------------

Lyrsf_CCodeWnd::Lyrsf_CCodeWnd(QWidget* parent, Lyrsf_CElt* element, Lyrsf_CParam& param, int columns,
                               int createFlag)
    : QTableView(parent), m_pElement(element), m_pModel(new Lyrsf_CParamModel(param, columns, this)),
      m_nCreateFlag(createFlag) {
    setModel(m_pModel);
    setItemDelegate(new Lyrsf_CGridDelegate(this));
    // The kit's own header row and column are never shown.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &Lyrsf_CCodeWnd::Relayout);
    Relayout();
}

std::string Lyrsf_CCodeWnd::GetCode(int headerRow) const {
    if (m_pLdCell && headerRow == 1) return m_pLdCell->GetCode();
    return m_pModel->Param().GetCode(headerRow);
}

void Lyrsf_CCodeWnd::SetLdCell(Lyrsf_CGXLd* cell) {
    m_pLdCell = cell;
    cell->LoadCode(m_pModel->Param().GetCode(1));
    setIndexWidget(m_pModel->index(1, 0), cell);
}

void Lyrsf_CCodeWnd::Relayout() {
    clearSpans();
    const int rows = m_pModel->rowCount();
    const int columns = m_pModel->columnCount();
    const int client = viewport()->height();
    for (int r = 0; r < rows; ++r) {
        if (r % 2) {
            setSpan(r, 0, 1, columns);
            int height = m_nCreateFlag ? client - 17 : (r == 1 ? client - 1 : 0);
            if (height <= 0) height = 17;
            setRowHeight(r, height);
        } else {
            setRowHeight(r, m_nCreateFlag ? 16 : (rows == 2 ? 0 : 16));
        }
    }
    if (columns == 3) {
        setColumnWidth(0, 40);
        setColumnWidth(1, 72);
    } else {
        setColumnWidth(0, 40);
    }
    horizontalHeader()->setStretchLastSection(true);
}

void Lyrsf_CCodeWnd::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    Relayout();
}

// ---- Lyrsf_CStepCodeWnd --------------------------------------------------------------------

Lyrsf_CStepCodeWnd::Lyrsf_CStepCodeWnd(QWidget* parent, Lyrsf_CElt* step, int createFlag)
    : Lyrsf_CCodeWnd(parent, step, static_cast<Lyrsf_CStep*>(step)->GetParam(), 3, createFlag) {}

std::string Lyrsf_CStepCodeWnd::ValidateName(int headerRow, std::string& text) {
    std::string name;
    std::string comment;
    lyrsf_level2::SplitNameComment(text, name, comment);
    const Lyrsf_CParam& param = m_pModel->Param();
    if (!name.empty() && m_pDocument) {
        if (const int number = m_pDocument->CheckName(name)) return m_pDocument->MessageText(number);
    }
    const std::string language = param.GetLanguage(headerRow);
    if (language == "SFC Child" && name.empty()) return "The name is empty!";
    if (language != "Boo" && language != "SFC Child" && !name.empty() &&
        lyrsf_level2::JoinNameComment(name, comment) != param.GetBlockName(headerRow)) {
        const std::string free =
            lyrsf_level2::ProposeFreeName(name, lyrsf_level2::CollectChartActionNames(m_pDocument));
        if (!free.empty()) {
            text = lyrsf_level2::JoinNameComment(free, comment);
            return "Action name already exists.";
        }
    }
    return {};
}

std::string Lyrsf_CStepCodeWnd::GetDebugName() const {
    int row = currentIndex().isValid() ? currentIndex().row() + 1 : 1;
    if (row % 2 == 0) --row;
    return "_" + m_pElement->GetName() + "_" + std::to_string(row);
}

// ---- Lyrsf_CTransCodeWnd -------------------------------------------------------------------

Lyrsf_CTransCodeWnd::Lyrsf_CTransCodeWnd(QWidget* parent, Lyrsf_CElt* transition, int createFlag)
    : Lyrsf_CCodeWnd(parent, transition, static_cast<Lyrsf_CTrs*>(transition)->GetParam(), 2, createFlag) {}

std::string Lyrsf_CTransCodeWnd::ValidateName(int, std::string& text) {
    std::string name;
    std::string comment;
    lyrsf_level2::SplitNameComment(text, name, comment);
    if (name.empty()) return "The name is empty!";
    if (m_pDocument)
        if (const int number = m_pDocument->CheckName(name)) return m_pDocument->MessageText(number);
    return {};
}

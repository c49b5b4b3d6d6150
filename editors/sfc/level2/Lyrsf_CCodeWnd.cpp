#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "controls/Bosk/BoskEditor.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "editors/sfc/level2/Lyrsf_Level2Names.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "editors/sfc/model/Lyrsf_CParam.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"
#include "shared/checks/LIT_Literals.h"
#include "shared/editor/Lyrsf_Filter.h"

namespace {

// Every grid alive, for the debug mode notices of the frame.
std::vector<Lyrsf_CCodeWnd*>& LiveCodeGrids() {
    static std::vector<Lyrsf_CCodeWnd*> grids;
    return grids;
}

// A state record of the LD cell: the texts cut to fit, the state from the
// value's first letter.
str_ldvarstate MakeLdVarState(const std::string& name, const std::string& value) {
    str_ldvarstate state;
    std::memcpy(state.name, name.data(), std::min(name.size(), sizeof state.name - 1));
    std::memcpy(state.value, value.data(), std::min(value.size(), sizeof state.value - 1));
    const char first = value.empty() ? '\0' : value[0];
    state.state = first == 'T' ? 1 : first == 'F' ? 0 : 2;
    return state;
}

// The code edit of a grid cell: Up on the first line and Down on the last
// stay in the cell; Tab is typed as text, and a character the code page
// cannot hold is refused.
class Lyrsf_GridCodeEdit : public QPlainTextEdit {
public:
    explicit Lyrsf_GridCodeEdit(QWidget* parent) : QPlainTextEdit(parent) {
        plat::codepage::Guard(this, Bosk_RefusalTeller(this));
    }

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
    // The right button shows the grid's menu.
    void contextMenuEvent(QContextMenuEvent* event) override {
        Lyrsf_CCodeWnd::RunPopupMenu(this, event->globalPos());
    }
};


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
    case Qt::DisplayRole: {
        // Code shows without the line break that ends its last line: a
        // one-line condition fits its row instead of showing cut.
        QString text = plat::codepage::ToQString(cell->value);
        if (cell->control == Lyrsf_CParam::CELL_CODE)
            while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
        return text;
    }
    case Qt::EditRole: return plat::codepage::ToQString(cell->value);
    case Qt::ToolTipRole: return cell->hint.empty() ? QVariant() : plat::codepage::ToQString(cell->hint);
    case Qt::UserRole: return cell->control;
    case Qt::UserRole + 1: return plat::codepage::ToQString(cell->choices);
    default: return {};
    }
}

bool Lyrsf_CParamModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    std::string bytes;
    if (!plat::codepage::FromQString(value.toString(), bytes)) return false;
    m_param.CellAt(index.row() + 1, index.column() + 1).value = std::move(bytes);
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

// ---- Lyrsf_CGXEdCBB ------------------------------------------------------------------------

Lyrsf_CGXEdCBB::Lyrsf_CGXEdCBB(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("CTRL_CMBB"));
    setProperty("windowId", int(kWindowId));
}

void Lyrsf_CGXEdCBB::showPopup() {
    QComboBox::showPopup();
    // The list's frame is the popup window that the combo box placed.
    if (QWidget* popup = view() ? view()->window() : nullptr; popup && popup != window())
        popup->resize(popup->width(), popup->height() + kExtraListHeight);
}

// ---- Lyrsf_CGridDelegate -------------------------------------------------------------------

QStringList Lyrsf_CGridDelegate::ChoiceValues(const std::string& choices) {
    QStringList values;
    size_t at = 0;
    while (at < choices.size()) {
        size_t end = choices.find('\n', at);
        if (end == std::string::npos) end = choices.size();
        const std::string line = choices.substr(at, end - at);
        values << plat::codepage::ToQString(line.substr(0, line.find('\t')));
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
    if (control == Lyrsf_CParam::CELL_COMBO || control == Lyrsf_CParam::CELL_CMBB) {
        QComboBox* combo = control == Lyrsf_CParam::CELL_CMBB ? new Lyrsf_CGXEdCBB(parent) : new QComboBox(parent);
        combo->addItems(ChoiceValues(plat::codepage::GuardedBytes(index.data(Qt::UserRole + 1).toString())));
        return combo;
    }
    // LD code is edited only in an LD cell, never as the program's text.
    if (control == Lyrsf_CParam::CELL_LD) return nullptr;
    if (control == Lyrsf_CParam::CELL_CODE) return new Lyrsf_GridCodeEdit(parent);
    if (control == Lyrsf_CParam::CELL_EDLG) {
        auto* edit = new Lyrsf_CGXEdLg(parent);
        plat::codepage::Guard(edit, Bosk_RefusalTeller(edit));
        const int row = index.row() + 1;
        if (auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(this->parent()))
            connect(edit, &Lyrsf_CGXEdLg::ButtonClicked, grid, [grid, edit, row] { grid->OnNameButton(row, edit); });
        return edit;
    }
    auto* line = new QLineEdit(parent);
    plat::codepage::Guard(line, Bosk_RefusalTeller(line));
    return line;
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
    else if (auto* code = qobject_cast<QPlainTextEdit*>(editor)) text = ExpandTabs(plat::codepage::PlainText(*code->document()));
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) text = line->text();
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(parent());
    const int row = index.row() + 1;
    if (text == QLatin1String("xxx")) {
        plat::usermsg::MessageBox("Please enter an Exact value", "Lyrsfc", plat::usermsg::MB_OK);
        if (grid) grid->RefuseCell(index, editor);
        return;
    }
    // A cell left as it was leaves the chart unmodified.
    const bool changed = text != index.data(Qt::EditRole).toString();
    bool nameTaken = false;
    if (grid && !grid->IsInserting() && row % 2 && index.column() + 1 == grid->Model()->Param().GetNameColumn()) {
        nameTaken = true;
        std::string value = plat::codepage::GuardedBytes(text);
        const std::string refusal = grid->ValidateName(row, value);
        if (!refusal.empty()) {
            // The cell stays current with its edit open, showing what the
            // check left for the user to correct.
            plat::usermsg::MessageBox(refusal, "Lyrsfc", plat::usermsg::MB_OK);
            if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(plat::codepage::ToQString(value));
            grid->RefuseCell(index, editor);
            return;
        }
        text = plat::codepage::ToQString(value);
    }
    model->setData(index, text, Qt::EditRole);
    if (changed && grid && grid->GetDocument()) grid->GetDocument()->SetModifiedFlag(true);
    if (grid && row % 2 && index.column() + 1 == grid->Model()->Param().GetLanguageColumn()) {
        grid->FollowLanguage(row);
        // The selector of a Boolean action opens once the edit is over.
        QMetaObject::invokeMethod(grid, [grid, row] { grid->OnLanguageEdited(row); }, Qt::QueuedConnection);
    }
    if (nameTaken) grid->OnNameAccepted(row);
}

// ---- Lyrsf_CGXBmpBt, Lyrsf_CGXEdLg ---------------------------------------------------------

namespace {

// The program's pictures by name: "BOOBMPCTRL", the variable button's
// 17 x 9 picture (three dots, as a "choose" sign).
QPixmap BmpBtPicture(const char* bitmap) {
    if (!bitmap || std::strcmp(bitmap, "BOOBMPCTRL") != 0) return {};
    QPixmap picture(17, 9);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int x : {3, 7, 11}) painter.drawRect(x, 5, 2, 2);
    return picture;
}

}  // namespace

Lyrsf_CGXBmpBt::Lyrsf_CGXBmpBt(QWidget* owner, const char* bitmap) : QAbstractButton(owner) {
    SetBitmap(bitmap);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void Lyrsf_CGXBmpBt::SetBitmap(const char* bitmap) {
    m_bitmap = BmpBtPicture(bitmap);
    update();
}

QPoint Lyrsf_CGXBmpBt::BitmapOrigin(const QSize& size, const QSize& bitmap, bool pressed) {
    // The rectangle loses 2 pixels at its top and bottom.
    const int height = size.height() - 4;
    QPoint at(std::max(0, (size.width() - bitmap.width()) / 2), 2 + std::max(0, (height - bitmap.height()) / 2));
    if (pressed) at += QPoint(1, 1);
    return at;
}

void Lyrsf_CGXBmpBt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    const bool pressed = isDown();
    painter.fillRect(r, palette().color(QPalette::Button));
    if (!m_bFlat) {
        // Raised: light top-left, dark bottom-right; sunken the other way.
        const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        painter.setPen(pressed ? dark : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(pressed ? light : dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (m_bitmap.isNull()) return;
    const QPoint at = BitmapOrigin(r.size(), m_bitmap.size(), pressed && !m_bFlat);
    // At most the rectangle's width and height less one.
    const int w = std::min(m_bitmap.width(), r.width() - 1), h = std::min(m_bitmap.height(), r.height() - 1);
    if (w > 0 && h > 0) painter.drawPixmap(at, m_bitmap, QRect(0, 0, w, h));
}

Lyrsf_CGXEdLg::Lyrsf_CGXEdLg(QWidget* parent)
    : QLineEdit(parent), m_pButton(new Lyrsf_CGXBmpBt(this, "BOOBMPCTRL")) {
    setTextMargins(0, 0, kButtonWidth, 0);
    connect(m_pButton, &QAbstractButton::clicked, this, &Lyrsf_CGXEdLg::ButtonClicked);
}

void Lyrsf_CGXEdLg::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The rightmost 24 pixels, 1 pixel in from the top and bottom.
    const QRect r = rect();
    m_pButton->setGeometry(QRect(r.right() + 1 - kButtonWidth, r.top() + 1, kButtonWidth, r.height() - 2) & r);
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
    // Rows of 16 pixels and code rows of none.
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    // A grid of its own fits its columns to its width.
    if (createFlag) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &Lyrsf_CCodeWnd::Relayout);
    // The focus leaving the grid (not for a dialog or a menu the grid
    // opened) takes the current cell from a header row to its code cell.
    // A grid in the zoomed-in chart leaves its cells to the chart's clicks.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (!inside(old) && inside(now)) {
            OnActivated();
            return;
        }
        if (!inside(old) || inside(now)) return;
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
        // A refused cell keeps the grid: its edit takes the focus back.
        if (m_refusedCell.isValid()) {
            KeepRefusedEdit();
            return;
        }
        if (qobject_cast<Lyrsf_CView*>(parentWidget())) return;
        LeaveHeaderRow();
    });
    Relayout();
    LiveCodeGrids().push_back(this);
}

int Lyrsf_CCodeWnd::ReplaceText(const std::string& find, const std::string& replacement,
                                const std::function<bool()>& keepGoing, int mode, bool all, bool matchCase,
                                bool forward) {
    const QString pattern = plat::codepage::ToQString(find);
    const QString with = plat::codepage::ToQString(replacement);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The edit open on the current cell, if any.
    QWidget* editor = nullptr;
    for (QWidget* w : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))) editor = w;
    if (mode == 0) {
        if (!editor) return 0;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (line->selectedText().compare(pattern, cs) == 0) line->insert(with);
        } else if (auto* code = qobject_cast<QPlainTextEdit*>(editor)) {
            QTextCursor c = code->textCursor();
            if (c.selectedText().compare(pattern, cs) == 0) c.insertText(with);
        }
        return 1;
    }
    if (pattern.isEmpty()) return 0;
    const auto replaceAllIn = [&](const QModelIndex& cell) {
        QString text = cell.data(Qt::EditRole).toString();
        if (!text.contains(pattern, cs)) return false;
        text.replace(pattern, with, cs);
        if (!m_pModel->setData(cell, text, Qt::EditRole)) return false;
        if (m_pDocument) m_pDocument->SetModifiedFlag(true);
        return true;
    };
    if (!all) {
        const QModelIndex current = currentIndex();
        const bool wasCode = current.isValid() && current.row() % 2;
        const int codeRow = current.isValid() ? current.row() / 2 * 2 + 1 : 1;
        if (codeRow >= m_pModel->rowCount()) return 0;
        const QModelIndex cell = m_pModel->index(codeRow, 0);
        if (!wasCode) setCurrentIndex(cell);
        if (auto* code = qobject_cast<QPlainTextEdit*>(editor); code && wasCode) {
            const QString text = code->toPlainText();
            const int caret = code->textCursor().position();
            const int at = forward ? text.indexOf(pattern, caret, cs) : text.lastIndexOf(pattern, caret - 1, cs);
            if (at < 0) return 0;
            QTextCursor c = code->textCursor();
            c.setPosition(at);
            c.setPosition(at + int(pattern.size()), QTextCursor::KeepAnchor);
            c.insertText(with);
            code->setTextCursor(c);
            return 1;
        }
        QString text = cell.data(Qt::EditRole).toString();
        const int at = forward ? text.indexOf(pattern, 0, cs) : text.lastIndexOf(pattern, -1, cs);
        if (at < 0) return 0;
        text.replace(at, pattern.size(), with);
        if (!m_pModel->setData(cell, text, Qt::EditRole)) return 0;
        if (m_pDocument) m_pDocument->SetModifiedFlag(true);
        return 1;
    }
    if (m_pModel->columnCount() == 3)
        for (int row = 0; row < m_pModel->rowCount(); row += 2)
            replaceAllIn(m_pModel->index(row, m_pModel->Param().GetNameColumn() - 1));
    for (int row = 1; row < m_pModel->rowCount(); row += 2) {
        const QModelIndex cell = m_pModel->index(row, 0);
        const QString text = cell.data(Qt::EditRole).toString();
        if (!text.contains(pattern, cs)) continue;
        setCurrentIndex(cell);
        if (text.size() < 1024) replaceAllIn(cell);
        if (keepGoing && !keepGoing()) return 1;
    }
    return 0;
}

void Lyrsf_CCodeWnd::LeaveHeaderRow() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() % 2 || current.row() + 1 >= m_pModel->rowCount()) return;
    const QModelIndex code = m_pModel->index(current.row() + 1, 0);
    // The code of a Boolean action or a child chart never becomes current.
    if (!(m_pModel->flags(code) & Qt::ItemIsSelectable)) return;
    // The open edit gives its text to the cell as the current cell moves.
    selectionModel()->setCurrentIndex(code, QItemSelectionModel::ClearAndSelect);
}

Lyrsf_CCodeWnd::~Lyrsf_CCodeWnd() {
    disconnect(m_focusConnection);
    auto& grids = LiveCodeGrids();
    grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
    // The reader goes first: its callback thread may still tell this grid.
    m_pReader.reset();
}

std::string Lyrsf_CCodeWnd::GetCode(int headerRow) const {
    if (m_pLdCell && headerRow == 1) return m_pLdCell->GetCode();
    return m_pModel->Param().GetCode(headerRow);
}

void Lyrsf_CCodeWnd::SetLdCell(Lyrsf_CGXLd* cell) {
    m_pLdCell = cell;
    cell->LoadCode(m_pModel->Param().GetCode(1));
    setIndexWidget(m_pModel->index(1, 0), cell);
    connect(cell, &CEdLdGridWnd::Notify, this, &Lyrsf_CCodeWnd::OnLdNotify);
    if (InDebugMode()) UpdateMode();
}

// ---- the LD cell while debugging -----------------------------------------------------------

void Lyrsf_CCodeWnd::Retire() {
    auto& grids = LiveCodeGrids();
    grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
}

void Lyrsf_CCodeWnd::NotifyDebugMode() {
    const std::vector<Lyrsf_CCodeWnd*> grids = LiveCodeGrids();
    for (Lyrsf_CCodeWnd* grid : grids) grid->UpdateMode();
}

bool Lyrsf_CCodeWnd::InDebugMode() const {
    const Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app && app->m_nTestMode != 0;
}

void Lyrsf_CCodeWnd::SetHeadersEnabled(bool enabled) {
    m_nHeadersEnabled = enabled ? 1 : 0;
    Lyrsf_CParam& param = m_pModel->Param();
    for (int row = 1; row <= 2 * param.GetBlockCount(); row += 2)
        for (int column = 1; column <= m_pModel->columnCount(); ++column)
            if (param.GetCell(row, column)) param.CellAt(row, column).enabled = enabled;
    viewport()->update();
}

bool Lyrsf_CCodeWnd::IsShownInChart() const { return qobject_cast<Lyrsf_CView*>(parentWidget()) != nullptr; }

void Lyrsf_CCodeWnd::OnActivated() {
    // In the chart the chart view stays the active view: its grids show
    // the code, the code views edit it.
    const bool readOnly = (m_pDocument && m_pDocument->IsReadOnlyNow()) || IsShownInChart();
    m_pModel->SetReadOnly(readOnly);
    SetHeadersEnabled(!readOnly);
    if (m_pLdCell) m_pLdCell->SetReadOnly(readOnly ? 1 : 0);
}

void Lyrsf_CCodeWnd::UpdateMode() {
    if (m_nCreateFlag) {
        // A grid of its own takes no edit while editing is blocked (the
        // document read-only, debugging among others), nor while it is
        // active in the chart.
        const Lyrsf_CApp* app = Lyrsf_CApp::Get();
        const QWidget* focus = QApplication::focusWidget();
        const bool active = focus && (focus == this || isAncestorOf(focus));
        const bool blocked = (app && app->IsEditingBlocked()) || (m_pDocument && m_pDocument->IsReadOnlyNow()) ||
                             (active && IsShownInChart());
        m_pModel->SetReadOnly(blocked);
        SetHeadersEnabled(!blocked);
    }
    if (!m_pLdCell) return;
    const bool debugging = InDebugMode();
    // The cell draws states only in its debug mode with states shown.
    m_pLdCell->SetDebugMode(debugging ? 1 : 0);
    m_pLdCell->SetDebugging(debugging);
    m_pLdCell->DisplayState(debugging ? 1 : 0);
    if (debugging) {
        if (!m_pReader && m_pDocument) {
            std::string folder, folderName, pou;
            DCL_CCommonLib::SplitPOUPath(m_pDocument->GetPathName(), folder, folderName, m_strConfiguration,
                                         m_strResource, pou);
            m_pReader = std::make_unique<Wib_CReadVar>();
            // The grid takes the reader's messages to the frame's output.
            m_pReader->InitRead(this, folder, this);
            RegisterLdVariables();
            // Opened before the program runs on the target, the variables
            // are linked as soon as it does.
            if (!m_pLinkTimer) {
                m_pLinkTimer = new QTimer(this);
                m_pLinkTimer->setInterval(250);
                connect(m_pLinkTimer, &QTimer::timeout, this, [this] {
                    if (m_pReader) m_pReader->LinkPending();
                });
            }
            m_pLinkTimer->start();
        }
        return;
    }
    if (m_pLinkTimer) m_pLinkTimer->stop();
    if (m_pReader) {
        m_pReader->RemoveAllVar();
        m_pReader.reset();
    }
    m_ldRegistered.clear();
    m_varStates.clear();
    m_pLdCell->RemoveOutputParam();
    viewport()->update();
}

void Lyrsf_CCodeWnd::RegisterLdVariables() {
    if (!m_pReader || !m_pLdCell || !m_pDocument) return;
    m_pReader->RemoveAllVar();
    m_ldRegistered.clear();
    Bosk_CListVar variables;
    m_pDocument->LoadPOUListVar(variables);
    const std::string names = m_pLdCell->GetVariableNames(0);
    size_t counted = 0;
    for (size_t at = 0; at < names.size();) {
        size_t end = names.find(',', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (name.empty() || LIT_IsConstant(name)) continue;
        ++counted;
        const Ruk_SymbolMembers* symbol = variables.GetLocalVar(name);
        std::string debugName = name;
        if (symbol) debugName = m_pDocument->QualifyInstance(name);
        else symbol = variables.GetGlobalVar(name);
        if (!symbol) continue;
        const uint16_t io = symbol->m_RefDirection == 1 || symbol->m_RefDirection == 2 ? 1 : 0;
        if (m_pReader->AddVarInList(debugName, m_strResource, m_strConfiguration, std::string(),
                                    m_pDocument->m_lPOUNumber, io))
            m_ldRegistered.push_back(debugName);
    }
    if (counted) {
        m_varStates.clear();
        m_varStates.rehash(static_cast<size_t>(static_cast<double>(counted) * 1.75));
    }
}

void Lyrsf_CCodeWnd::OnLdValueChanged(const std::string& name, const std::string& value) {
    if (!m_pReader || !m_pLdCell || !InDebugMode()) return;
    const str_ldvarstate state = MakeLdVarState(name, value);
    auto [it, added] = m_varStates.try_emplace(name, state);
    if (added) {
        m_pLdCell->SetVarState(&state, nullptr);
        return;
    }
    it->second = state;
    for (const auto& [shown, record] : m_varStates) m_pLdCell->SetVarState(&record, nullptr);
}

void Lyrsf_CCodeWnd::OnReadVarMessage(int32_t message, const std::string& text) {
    if (message == WIB_MSG_READVAR_ERROR) {
        QMetaObject::invokeMethod(
            this,
            [text] {
                Lyrsf_CApp* app = Lyrsf_CApp::Get();
                Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
                if (Lyrsf_COutputBar* output = frame ? frame->GetOutputBar() : nullptr) output->ShowReaderMessage(text);
            },
            Qt::QueuedConnection);
        return;
    }
    if (message != WIB_MSG_READVAR_CHANGED) return;
    // One notice per queued change, taken on the grid's thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_pReader) return;
            const std::string name = m_pReader->GetVarName();
            const std::string value = m_pReader->GetValue();
            OnLdValueChanged(name, value);
        },
        Qt::QueuedConnection);
}

Lyrsf_CCodeWnd::ForceTarget Lyrsf_CCodeWnd::ResolveDebugVariable(const std::string& elementName) const {
    ForceTarget target;
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!m_pDocument || !app) return target;
    const size_t cut = elementName.find_first_of(".[");
    const std::string name = elementName.substr(0, cut);
    const std::string rest = cut == std::string::npos ? std::string() : elementName.substr(cut);
    if (name.empty() || LIT_IsConstant(name)) return target;
    Bosk_CListVar variables;
    if (!m_pDocument->LoadPOUListVar(variables)) return target;
    constexpr int32_t kBlockInstance = 2;
    int32_t type = 0, library = 0, symbol = 0, parameterRef = 0;
    bool instance = false;
    std::string qualifier;  // the "@" part that ends the name
    std::string head = name;
    // The name under the POU's instance path, its "@" part apart.
    const auto qualify = [&] {
        const std::string qualified = m_pDocument->QualifyInstance(name);
        const size_t at = qualified.find('@');
        head = qualified.substr(0, at);
        if (at != std::string::npos) qualifier = qualified.substr(at);
    };
    if (const Ruk_SymbolMembers* local = variables.GetLocalVar(name)) {
        type = local->m_RefDefType, library = local->m_RefLibrary, symbol = local->m_RefSymbols;
        instance = local->m_RefVarInstance == kBlockInstance;
        qualify();
    } else if (const Ruk_CQParameterOfFFB* parameter = variables.GetParameter(name)) {
        type = parameter->m_RefDefType, library = parameter->m_RefLibrary;
        parameterRef = parameter->m_RefParameter;
        instance = parameter->m_RefParamInstance == kBlockInstance;
        // Under the instance path, one level per part of it.
        const std::string& path = m_pDocument->m_strInstance;
        if (!path.empty()) {
            qualify();
            const std::string plain = path.substr(0, path.find('@'));
            target.depth = static_cast<int>(std::count(plain.begin(), plain.end(), '.')) + 1;
            if (path.find("__") != std::string::npos) target.instanceFlag = 1;
        }
    } else if (const Ruk_SymbolMembers* global = variables.GetGlobalVar(name)) {
        type = global->m_RefDefType, library = global->m_RefLibrary, symbol = global->m_RefSymbols;
        instance = global->m_RefVarInstance == kBlockInstance;
    } else {
        return target;
    }
    std::string display;
    if (instance) {
        // A member of a block instance: its type, its levels and whether it
        // may be locked; an index after the last member is the display's.
        int32_t memberType = 0, memberLibrary = 0;
        std::string member;
        int depth = 0;
        if (!variables.GetFBParameterDepthAndLockability(type, library, name + rest, memberType, member, depth,
                                                         memberLibrary))
            target.instanceFlag = 1;
        target.depth += depth;
        const size_t last = rest.rfind('.');
        const size_t index = rest.find('[', last == std::string::npos ? 0 : last);
        std::string out = "\x01";
        if (!member.empty())
            app->GetDataServer().DsGetDisplayMemberForRefDefType(
                memberType, memberLibrary, out, index == std::string::npos ? std::string() : rest.substr(index), 0,
                0, 0);
        display = rest + (out == "\x01" ? std::string() : out);
    } else {
        // The data server leaves the text alone for an elementary type,
        // which has no members nor indices to show.
        std::string out = "\x01";
        app->GetDataServer().DsGetDisplayMemberForRefDefType(type, library, out, rest, symbol, parameterRef, library);
        if (out == "\x01") {
            if (!rest.empty()) return target;
            out.clear();
        }
        display = rest + out;
    }
    std::string forced = plat::text::ToUpperAscii(head + display + qualifier);
    if (forced == "TRUE" || forced == "FALSE") return target;
    target.name = std::move(forced);
    return target;
}

bool Lyrsf_CCodeWnd::ForceLdElement() {
    if (!m_pReader || !m_pLdCell) return false;
    NakRect at;
    m_pLdCell->GetSel(&at);
    _EltRef ref;
    const int32_t kind = m_pLdCell->GetProg().GetRef(at, &ref);
    if (kind == nak_kind::kBlock) return DebugFunctionBlock(ref);
    if (!nak_kind::IsContact(kind) && !nak_kind::IsCoil(kind) && !nak_kind::IsPin(kind) && kind != nak_kind::kLink)
        return false;
    const ForceTarget target = ResolveDebugVariable(ref.text);
    if (target.name.empty()) return false;
    return m_pReader->ForceVarValue(m_strConfiguration, m_strResource, target.name, QeshIsFennrickMode(),
                                    target.depth, 1, target.instanceFlag, 0, std::string()) == 1;
}

bool Lyrsf_CCodeWnd::DebugFunctionBlock(const _EltRef& element) {
    if (!m_pDocument || !m_pLdCell) return false;
    return m_pDocument->BuildInstancePathsFrom(element.Alias(), element.text, GetDebugName(), element.number,
                                               m_pLdCell->GetProg());
}

void Lyrsf_CCodeWnd::OnLdNotify(int code) {
    if (!m_pLdCell) return;
    // An edit in the cell (not a move of its selection) changes the chart.
    if (code == nak_notify::kChanged) {
        if (m_pLdCell->TakeChange() && m_pDocument) m_pDocument->SetModifiedFlag(true);
        return;
    }
    if (!InDebugMode()) {
        if (code == nak_notify::kOpen) EditLdElement();
        return;
    }
    if (code == nak_notify::kOpen) ForceLdElement();
    else if (code == nak_notify::kScrolled) RegisterLdVariables();
}

// ---- the LD cell while editing -------------------------------------------------------------

std::string Lyrsf_CCodeWnd::BuildBlockElement(const std::string& blockName, const std::string& startName,
                                              const std::vector<BlockParam>& params, int32_t pouType,
                                              int32_t inputs, int32_t outputs) {
    std::string list = "(";
    // The last "," of a part becomes `end`; a part without any gets it.
    const auto close = [&list](char end) {
        if (list.size() > 1 && list.back() == ',') list.back() = end;
        else list += end;
    };
    if (pouType == 5) {
        const bool first = !params.empty() && !params[0].name.empty();
        if (first) list += params[0].shortName + " " + params[0].name + ",";
        for (int32_t n = 1; n <= inputs - (first ? 1 : 0); ++n)
            list += "i" + std::to_string(n) + " i" + std::to_string(n) + ",";
        close(';');
        const size_t row = first ? 2 : 1;
        const bool output = row < params.size() && !params[row].name.empty();
        if (output) list += params[row].shortName + " " + params[row].name + ",";
        for (int32_t n = 1; n <= outputs - (output ? 1 : 0); ++n)
            list += "o" + std::to_string(n) + " o" + std::to_string(n) + ",";
        close(')');
    } else {
        bool outputs = false;
        for (size_t i = 0; i < params.size(); ++i) {
            // A block whose first parameter is an output gets no inputs.
            if (params[i].direction == 3 && !outputs) {
                outputs = true;
                list += ';';
            } else if (i > 0) {
                list += ',';
            }
            list += params[i].shortName + " " + params[i].name;
        }
        list += ')';
    }
    std::string text = startName != blockName ? "(*" + blockName + "*)(*" + startName + "*)" + list
                                              : "(*" + blockName + "*)(**)" + list;
    // The element's text holds at most 259 characters.
    if (text.size() > 259) text.resize(259);
    return text;
}

bool Lyrsf_CCodeWnd::EditLdElement() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!m_pLdCell || !m_pDocument || !app || m_pLdCell->IsReadOnly() || m_pModel->IsReadOnly()) return false;
    NakRect at;
    m_pLdCell->GetSel(&at);
    _EltRef ref;
    const int32_t kind = m_pLdCell->GetProg().GetRef(at, &ref);
    _EltRef out;
    out.x = at.left;
    out.y = at.top;
    bool chosen = false;
    if (kind == nak_kind::kRungComment) {
        Vek_CDlgRungComment dialog(this);
        dialog.m_strComment = plat::codepage::ToQString(ref.text);
        if (dialog.exec() == QDialog::Accepted && plat::codepage::FromQString(dialog.m_strComment, out.text)) {
            out.code = nak_set::kRungComment;
            chosen = true;
        }
    } else if (nak_kind::IsContact(kind) || nak_kind::IsCoil(kind) || kind == nak_kind::kLink ||
               nak_kind::IsPin(kind)) {
        if (!m_pDocument->SaveModifiedProject()) return false;
        Gwi_CInterface& selector = app->GetVariableSelector();
        const short type = nak_kind::IsPin(kind) ? 0 : 2;
        if (selector.Gwi_ShowModalDialog(&app->GetDataServer(), ref.text, m_pDocument->GetPathName(), type, 0, 0, 0,
                                         m_pDocument->GetTargetFeatures()) == 1) {
            out.text = selector.Gwi_GetSelectedSymbolName();
            out.SetAlias(selector.Gwi_GetSelectedSymbolAlias());
            out.code = nak_kind::IsPin(kind) ? nak_set::kPinVariable : nak_set::kVariable;
            chosen = true;
        }
    } else if (kind == nak_kind::kBlock) {
        std::string start = ref.Alias().empty() ? ref.text : ref.Alias();
        if (!m_pDocument->SaveModifiedProject()) return false;
        window()->raise();
        Tuvy_CObBlock description;
        description.AssignNbInputParameter(ref.inputs);
        Tuvy_CInterface& selector = app->GetBlockSelector();
        selector.SetMustCreateInstance(0);
        // The selector is shown under the document's title; its scope is the
        // document's resource.
        selector.SetRefConfig(m_pDocument->m_lRefConfiguration);
        selector.SetRefResource(m_pDocument->m_lRefResource);
        if (selector.Tuvy_ShowDialog(start, m_pDocument->GetTitle(), &description, 0) == 1) {
            if (Tuvy_CObBlock* block = selector.GetBlock()) {
                std::vector<BlockParam> params;
                for (const auto& row : *block->GetParameterList())
                    params.push_back({row->m_Name, row->m_ShortName, row->m_RefParDirection});
                // A function block called without an instance of its own is
                // numbered with its element's number: the LD compile makes
                // the instance of that number, the one debugging opens.
                constexpr int32_t kFunctionBlockPou = 3;
                std::string instance = start;
                if (block->GetPOUType() == kFunctionBlockPou && ref.number > 0 &&
                    (instance.empty() || plat::text::EqualsNoCase(instance, block->GetName())))
                    instance = std::to_string(ref.number);
                out.text = BuildBlockElement(block->GetName(), instance, params, block->GetPOUType(),
                                             description.GetNbInputParameter(), description.GetNbOutputParameter());
                out.code = nak_set::kBlock;
                out.inputs = 2;
                chosen = true;
            }
        }
    } else if (kind == nak_kind::kJump || kind == nak_kind::kJump2) {
        std::vector<std::string> labels;
        m_pLdCell->GetJumpLabels(labels);
        QStringList names;
        for (const std::string& label : labels) names << plat::codepage::ToQString(label);
        Lyrsf_CBddPicker dialog(Lyrsf_CBddPicker::kLabel, names, this);
        dialog.GetEdit()->setText(plat::codepage::ToQString(ref.text));
        if (dialog.exec() == QDialog::Accepted && plat::codepage::FromQString(dialog.GetChosenText(), out.text)) {
            out.code = kind;
            chosen = true;
        }
    }
    bool written = false;
    if (chosen) {
        written = m_pLdCell->GetProg().SetRef(at, &out) != 0;
        if (written) m_pDocument->SetModifiedFlag(true);
    }
    m_pLdCell->ChangeSize();
    m_pLdCell->viewport()->update();
    return written;
}

void Lyrsf_CCodeWnd::Relayout() {
    clearSpans();
    const int rows = m_pModel->rowCount();
    const int columns = m_pModel->columnCount();
    const int client = viewport()->height();
    for (int r = 0; r < rows; ++r) {
        if (r % 2) {
            setSpan(r, 0, 1, columns);
            // The height left under the header row; 17 when none is left.
            const auto left = [](int height) { return height > 0 ? height : 17; };
            int height = 0;
            if (m_nCreateFlag) height = m_nDetailMode ? left(client - 17) : 0;
            else height = r == 1 ? left(client - 1) : 0;
            setRowHeight(r, height);
        } else {
            setRowHeight(r, m_nCreateFlag ? 16 : (rows == 2 ? 0 : 16));
        }
    }
    if (!m_nCreateFlag) {
        setColumnWidth(0, 40);
        if (columns == 3) setColumnWidth(1, 72);
        horizontalHeader()->setStretchLastSection(true);
        return;
    }
    // A grid of its own: a header cell's column is wider while it is edited
    // (only being current, as a new grid's first cell is, it keeps its
    // width and leaves the name its room).
    horizontalHeader()->setStretchLastSection(false);
    const QModelIndex current = currentIndex();
    const bool header =
        current.isValid() && current.row() % 2 == 0 && state() == QAbstractItemView::EditingState;
    const int width = viewport()->width();
    if (columns == 3) {
        setColumnWidth(0, header && current.column() == 0 ? 40 : 20);
        setColumnWidth(1, header && current.column() == 1 ? 40 : 28);
        int name = width + (this->width() > width + 10 ? 16 : 0);
        if (m_nDetailMode) name -= rows > 2 ? 64 : 48;
        else name -= client < rows * 16 / 2 ? 68 : 50;
        setColumnWidth(2, std::max(name, 0));
    } else {
        setColumnWidth(0, header && current.column() == 0 ? 40 : 20);
        setColumnWidth(1, std::max(width - 22, 0));
    }
}

namespace {

// The code of a condition that turns to LD: one rung, as the LD control
// writes it.
constexpr const char* kDefaultLdCondition =
    "BOF (**) SOR  [0,1]  (**) (**)  OTE  [1,0]  (**) (**) EOR [2,0]  EOF ";

}  // namespace

void Lyrsf_CCodeWnd::FollowLanguage(int headerRow) {
    Lyrsf_CParam& param = m_pModel->Param();
    Lyrsf_CParam::Cell& code = param.CellAt(headerRow + 1, 1);
    const std::string language = param.GetLanguage(headerRow);
    const bool ld = language == "LD";
    // A language chosen here is the grid's own: a block read as an LD
    // diagram stays one only while its language is left as it was.
    Lyrsf_CParam::Cell& languageCell = param.CellAt(headerRow, param.GetLanguageColumn());
    if (Lyrsf_CParam::LanguageName(languageCell.languageKind) != language) languageCell.languageKind = -1;
    // A condition's code follows too: the default rung into LD, nothing out of it.
    if (m_pModel->columnCount() == 2) {
        if (ld && code.control != Lyrsf_CParam::CELL_LD) code.value = kDefaultLdCondition;
        else if (!ld && code.control == Lyrsf_CParam::CELL_LD) code.value.clear();
    }
    code.control = ld ? Lyrsf_CParam::CELL_LD : Lyrsf_CParam::CELL_CODE;
    code.readOnly = language == "Boo" || language == "SFC Child";
    viewport()->update();
}

void Lyrsf_CCodeWnd::SetDefaultLanguage(const std::string& language, int functionBlock) {
    (functionBlock ? m_strSecondDefaultLanguage : m_strDefaultLanguage) = language;
    const bool isBlock = m_pDocument && m_pDocument->IsFunctionBlock();
    if ((functionBlock != 0) != isBlock) return;
    const QModelIndex current = currentIndex();
    Lyrsf_CParam& param = m_pModel->Param();
    const int header = current.isValid() ? current.row() - current.row() % 2 + 1 : 1;
    if (header > 2 * param.GetBlockCount() || !param.GetCode(header).empty()) return;
    // The language cell takes it as if chosen there, the current cell stays.
    const QModelIndex cell = m_pModel->index(header - 1, param.GetLanguageColumn() - 1);
    setCurrentIndex(cell);
    param.CellAt(header, param.GetLanguageColumn()).value = language;
    FollowLanguage(header);
    if (current.isValid()) setCurrentIndex(current);
}

void Lyrsf_CCodeWnd::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    Lyrsf_CParam& param = m_pModel->Param();
    if (current.isValid() && current.row() % 2 == 0) {
        const int column = current.column() + 1;
        const int headerRow = current.row() + 1;
        if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier)) {
            // From a name down to its code; in a condition from its language to its name.
            if (column == param.GetNameColumn()) {
                setCurrentIndex(m_pModel->index(current.row() + 1, 0));
                return;
            }
            if (m_pModel->columnCount() == 2 && column == param.GetLanguageColumn()) {
                setCurrentIndex(m_pModel->index(current.row(), param.GetNameColumn() - 1));
                return;
            }
        }
        const Lyrsf_CParam::Cell* cell = param.GetCell(headerRow, column);
        if (event->key() == Qt::Key_Delete && cell && cell->control == Lyrsf_CParam::CELL_COMBO) {
            // The default straight into the cell: "N" for a qualifier, the
            // first default language for a language.
            const bool qualifier = column == param.GetQualifierColumn();
            if (m_pModel->setData(current, plat::codepage::ToQString(qualifier ? "N" : m_strDefaultLanguage),
                                  Qt::EditRole)) {
                if (!qualifier) FollowLanguage(headerRow);
                if (m_pDocument) m_pDocument->SetModifiedFlag(true);
            }
            setCurrentIndex(current);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

namespace {

// The same button event for `target` at the same screen point.
void ForwardGridMouse(QWidget* target, QMouseEvent* event) {
    QMouseEvent copy(event->type(), target->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(target, &copy);
}

}  // namespace

void Lyrsf_CCodeWnd::mousePressEvent(QMouseEvent* event) {
    // In the chart, a grid that the chart has not activated yet passes the
    // click on: the chart selects its element and begins editing in it.
    auto* chart = qobject_cast<Lyrsf_CView*>(parentWidget());
    if (chart && !m_bActivated && event->button() == Qt::LeftButton) {
        m_bForwarding = true;
        ForwardGridMouse(chart, event);
        // The chart answers the second press of a double click as a double
        // click, also when the press came here with no double click after.
        const QPointF moved = event->globalPosition() - m_lastForwardedPress;
        const bool second = m_nLastForwardedPressTime && event->timestamp() >= m_nLastForwardedPressTime &&
                            event->timestamp() - m_nLastForwardedPressTime <
                                static_cast<quint64>(QApplication::doubleClickInterval()) &&
                            moved.manhattanLength() < QApplication::startDragDistance();
        m_lastForwardedPress = event->globalPosition();
        m_nLastForwardedPressTime = second ? 0 : event->timestamp();
        if (second) {
            QMouseEvent twice(QEvent::MouseButtonDblClick, chart->mapFromGlobal(event->globalPosition()),
                              event->globalPosition(), event->button(), event->buttons(), event->modifiers());
            QApplication::sendEvent(chart, &twice);
        }
        return;
    }
    QTableView::mousePressEvent(event);
    if (m_refusedCell.isValid()) selectionModel()->select(m_refusedCell, QItemSelectionModel::ClearAndSelect);
}

void Lyrsf_CCodeWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bForwarding && event->button() == Qt::LeftButton) {
        m_bForwarding = false;
        if (auto* chart = qobject_cast<Lyrsf_CView*>(parentWidget())) ForwardGridMouse(chart, event);
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void Lyrsf_CCodeWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    // In the chart, a double click opens the element's code as one on the
    // element itself does.
    auto* chart = qobject_cast<Lyrsf_CView*>(parentWidget());
    if (chart && event->button() == Qt::LeftButton) {
        m_nLastForwardedPressTime = 0;
        ForwardGridMouse(chart, event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void Lyrsf_CCodeWnd::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    // Editing in the grid ends when the focus goes elsewhere than its cells.
    QWidget* now = QApplication::focusWidget();
    if (now && now != this && !isAncestorOf(now)) m_bActivated = false;
}

void Lyrsf_CCodeWnd::contextMenuEvent(QContextMenuEvent* event) { RunPopupMenu(this, event->globalPos()); }

void Lyrsf_CCodeWnd::RunPopupMenu(QWidget* owner, const QPoint& global) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame) return;
    QMenu menu(owner);
    for (const auto& [id, text] : PopupEntries()) {
        if (!id) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setEnabled(frame->IsCommandEnabled(id));
    }
    if (QAction* chosen = menu.exec(global); chosen && chosen->data().toInt())
        frame->RouteCommand(chosen->data().toInt());
}

const std::vector<std::pair<int, const char*>>& Lyrsf_CCodeWnd::PopupEntries() {
    static const std::vector<std::pair<int, const char*>> entries = {
        {57643, "&Undo"}, {0, ""},     {57635, "Cu&t"}, {57634, "&Copy"}, {57637, "&Paste"},
        {782, "&Delete"}, {0, ""},     {907, "Debug FB\tF11"}};
    return entries;
}

void Lyrsf_CCodeWnd::GoToBlockLine(int block, int column, int line) {
    if (block < 1 || m_pModel->rowCount() < 2 * block) return;
    const QModelIndex code = m_pModel->index(2 * block - 1, 0);
    setCurrentIndex(code);
    setFocus();
    if (m_pLdCell && block == 1) {
        m_pLdCell->SetNewSel({});
        m_pLdCell->SetCursorPosition({column, line});
        return;
    }
    const Lyrsf_CParam::Cell* cell = m_pModel->Param().GetCell(2 * block, 1);
    if (!cell || cell->control != Lyrsf_CParam::CELL_CODE) {
        // Neither a code edit nor the LD cell: no line to go to; the
        // current cell goes to the hidden row above the first block.
        selectionModel()->clear();
        return;
    }
    edit(code);
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>()) {
        if (!text->isVisible()) continue;  // an edit on its way out
        QTextCursor c(text->document()->findBlockByNumber(std::max(0, line - 1)));
        text->setTextCursor(c);
        text->ensureCursorVisible();
    }
}

bool Lyrsf_CCodeWnd::CanEditCurrentCode() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() % 2 == 0) return false;
    // The code of the block at the grid's top, not read-only.
    return current.row() == rowAt(0) + 1 && (m_pModel->flags(current) & Qt::ItemIsEditable);
}

void Lyrsf_CCodeWnd::SetDetailMode(int detail) {
    m_nDetailMode = detail ? 1 : 0;
    Relayout();
    // In list mode the header rows scroll back to the first when they do
    // not fit.
    if (!m_nDetailMode && m_pModel->rowCount() * 16 / 2 > viewport()->height()) scrollToTop();
}

void Lyrsf_CCodeWnd::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Leaving a cell whose text was refused: the cell stays current.
    if (m_refusedCell.isValid() && current != m_refusedCell) {
        KeepRefusedEdit();
        return;
    }
    if (m_nCreateFlag) Relayout();
    // The user moving in an enabled grid: the main frame shows the grid's bar.
    if (current.isValid() && m_nHeadersEnabled && (hasFocus() || viewport()->hasFocus())) {
        Lyrsf_CApp* app = Lyrsf_CApp::Get();
        if (Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr) frame->ShowLanguageBar(GetToolBarKind());
    }
    // Entering the language of a block that has code: it stays, and says why.
    const Lyrsf_CParam& param = m_pModel->Param();
    if (current.isValid() && current.row() % 2 == 0 && current.column() + 1 == param.GetLanguageColumn() &&
        !param.GetCode(current.row() + 1).empty() && !m_pModel->IsReadOnly() && m_nCreateFlag)
        plat::usermsg::MessageBox("Code zone must be empty to change level 2 language", "Lyrsfc",
                                  plat::usermsg::MB_OK);
}

bool Lyrsf_CCodeWnd::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing && m_nCreateFlag) Relayout();
    return editing;
}

void Lyrsf_CCodeWnd::RefuseCell(const QModelIndex& index, QWidget* editor) {
    m_refusedCell = index;
    m_pRefusedEdit = editor;
}

void Lyrsf_CCodeWnd::KeepRefusedEdit() {
    if (!m_refusedCell.isValid()) return;
    if (currentIndex() != m_refusedCell)
        selectionModel()->setCurrentIndex(m_refusedCell, QItemSelectionModel::ClearAndSelect);
    // Given back once the focus change that took it away is over.
    QTimer::singleShot(0, this, [edit = m_pRefusedEdit] {
        if (edit && edit->isVisible()) edit->setFocus();
    });
}

void Lyrsf_CCodeWnd::commitData(QWidget* editor) {
    // Every text taken is checked afresh.
    m_refusedCell = QPersistentModelIndex();
    QTableView::commitData(editor);
}

void Lyrsf_CCodeWnd::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // A refused text keeps its edit open (Esc alone gives up the text).
    if (m_refusedCell.isValid() && editor == m_pRefusedEdit && hint != QAbstractItemDelegate::RevertModelCache) {
        KeepRefusedEdit();
        return;
    }
    m_refusedCell = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
    if (m_nCreateFlag) Relayout();
}

void Lyrsf_CCodeWnd::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    Relayout();
}

// ---- Lyrsf_CStepCodeWnd --------------------------------------------------------------------

Lyrsf_CStepCodeWnd::Lyrsf_CStepCodeWnd(QWidget* parent, Lyrsf_CElt* step, int createFlag)
    : Lyrsf_CCodeWnd(parent, step, static_cast<Lyrsf_CStep*>(step)->GetParam(), 3, createFlag) {
    // A grid of its own starts in list mode: one line per block.
    if (createFlag && m_pModel->Param().GetBlockCount() > 0) {
        SetDetailMode(0);
        setCurrentIndex(m_pModel->index(0, 0));
    }
    // The grid scrolls by whole blocks: one row becomes two, any other
    // count is rounded down to an even number of rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, [bar](int) {
        int delta = bar->sliderPosition() - bar->value();
        delta = delta == 1 || delta == -1 ? 2 * delta : delta - delta % 2;
        bar->setSliderPosition(bar->value() + delta);
    });
    // Then the code of the block now at the top becomes current.
    connect(bar, &QAbstractSlider::valueChanged, this, [this](int top) {
        const QModelIndex code = m_pModel->index(top - top % 2 + 1, 0);
        if (code.isValid() && (m_pModel->flags(code) & Qt::ItemIsSelectable)) setCurrentIndex(code);
    });
}

bool Lyrsf_CStepCodeWnd::InsertBlock(int where) {
    Lyrsf_CParam& param = m_pModel->Param();
    const int rows = m_pModel->rowCount();
    const QModelIndex current = currentIndex();
    int header = 0;  // the new block's header row, from 1
    if (where == 0) {
        header = rows + 1;
    } else if (where == 1) {
        int code = current.isValid() ? current.row() + 1 : rows;
        if (code % 2) ++code;
        header = code + 1;
    } else {
        if (!current.isValid() && rows < 2) return false;
        header = current.isValid() ? (current.row() % 2 ? current.row() : current.row() + 1) : 1;
    }
    m_nInserting = 1;
    // New rows take the qualifier and language choices of a block read.
    param.InsertBlock("", "", "", "N", header);
    m_pModel->Reload();
    setCurrentIndex(m_pModel->index(header - 1 + (m_nDetailMode ? 1 : 0), m_nDetailMode ? 0 : 2));
    setColumnWidth(0, 20);
    m_nInserting = 0;
    return true;
}

bool Lyrsf_CStepCodeWnd::DeleteBlock() {
    Lyrsf_CParam& param = m_pModel->Param();
    if (m_pModel->rowCount() == 0) InsertBlock(0);
    // The current block in list mode, else the one at the grid's top.
    const QModelIndex current = currentIndex();
    int row = !m_nDetailMode && current.isValid() ? current.row() : rowAt(0);
    if (row < 0) return false;
    const int header = row % 2 ? row : row + 1;  // from 1
    param.RemoveBlock(header);
    m_pModel->Reload();
    if (param.GetBlockCount() == 0) {
        m_nInserting = 1;
        param.InsertBlock("", "", "", "N", 1);
        m_pModel->Reload();
        m_nInserting = 0;
    }
    int at = header;
    if (at > m_pModel->rowCount() && at > 2) at -= 2;
    if (at < 1) at = 1;
    setCurrentIndex(m_pModel->index(at - 1 + (m_nDetailMode ? 1 : 0), m_nDetailMode ? 0 : 2));
    if (m_pDocument) m_pDocument->SetModifiedFlag(true);
    return true;
}

bool Lyrsf_CStepCodeWnd::CanMoveBlock(int direction) const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return false;
    const int block = current.row() / 2 + 1;
    return direction > 0 ? block < m_pModel->Param().GetBlockCount() : block > 1;
}

bool Lyrsf_CStepCodeWnd::MoveBlock(int direction) {
    if (!CanMoveBlock(direction)) return false;
    // The text being edited goes into its cell first; a refused one stays.
    if (state() == QAbstractItemView::EditingState) setFocus();
    if (m_refusedCell.isValid()) return false;
    const QModelIndex current = currentIndex();
    const int header = current.row() - current.row() % 2 + 1;
    Lyrsf_CParam& param = m_pModel->Param();
    param.SwapWithNextBlock(direction > 0 ? header : header - 2);
    m_pModel->Reload();
    setCurrentIndex(m_pModel->index(current.row() + 2 * (direction > 0 ? 1 : -1), current.column()));
    if (direction < 0) scrollTo(currentIndex());
    if (m_pDocument) m_pDocument->SetModifiedFlag(true);
    return true;
}

void Lyrsf_CStepCodeWnd::GoTo(const std::string& name, int column, int line) {
    setFocus();
    const Lyrsf_CParam& param = m_pModel->Param();
    for (int row = 1; row <= 2 * param.GetBlockCount(); row += 2) {
        if (param.GetBlockName(row) != name) continue;
        const Lyrsf_CParam::Cell* code = param.GetCell(row + 1, 1);
        // A Boolean action's or a child chart's code cannot become current.
        const bool editable = code && !code->readOnly &&
                              (code->control == Lyrsf_CParam::CELL_CODE ||
                               (code->control == Lyrsf_CParam::CELL_LD && m_pLdCell));
        if (!editable) {
            setCurrentIndex(m_pModel->index(row, 0));
            plat::usermsg::MessageBox("Can Reach the line ", "Lyrsfc", plat::usermsg::MB_OK);
            return;
        }
        GoToBlockLine((row + 1) / 2, column, line);
        return;
    }
    // "_<step>_<r>": the block of header row r.
    const size_t last = name.rfind('_');
    if (name.empty() || name[0] != '_' || last == 0 || last == std::string::npos) return;
    const int row = std::atoi(name.c_str() + last + 1);
    if (row >= 1 && row % 2) GoToBlockLine((row + 1) / 2, column, line);
}

int Lyrsf_CStepCodeWnd::ChooseVariable(short kind, std::string& chosen) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app || !m_pDocument || !m_pDocument->SaveModifiedProject()) return -1;
    Gwi_CInterface& selector = app->GetVariableSelector();
    if (selector.Gwi_ShowModalDialog(&app->GetDataServer(), std::string(), m_pDocument->GetPathName(), kind, 0, 0, 0,
                                     m_pDocument->GetTargetFeatures()) != 1)
        return 0;
    chosen = selector.Gwi_GetSelectedSymbolName();
    return 1;
}

void Lyrsf_CStepCodeWnd::OnNameAccepted(int headerRow) {
    (void)headerRow;
    // The block's name and what follows from it are one step of the grid.
    m_strTransaction = "Add BA";
    m_nBlockAddedPending = 1;
}

void Lyrsf_CStepCodeWnd::OnLanguageEdited(int headerRow) {
    Lyrsf_CParam& param = m_pModel->Param();
    if (m_pModel->IsReadOnly() || headerRow < 1 || headerRow > 2 * param.GetBlockCount()) return;
    const std::string language = param.GetLanguage(headerRow);
    Lyrsf_CParam::Cell& name = param.CellAt(headerRow, param.GetNameColumn());
    Lyrsf_CParam::Cell& code = param.CellAt(headerRow + 1, 1);
    if (language != "Boo") {
        if (name.control == Lyrsf_CParam::CELL_EDLG) {
            name.control = Lyrsf_CParam::CELL_EDIT;
            name.hint = "Action Name";
        }
        code.readOnly = language == "SFC Child";
    } else if (name.control != Lyrsf_CParam::CELL_EDLG) {
        std::string chosen;
        const int answer = ChooseVariable(2, chosen);
        // Refused by the project save check: the cells stay as they are.
        if (answer < 0) return;
        name.control = Lyrsf_CParam::CELL_EDLG;
        name.hint = "Action Name";
        code.readOnly = true;
        if (answer == 1) {
            name.value = chosen;
            m_pDocument->SetModifiedFlag(true);
            if (headerRow == 2 * param.GetBlockCount() - 1) {
                setCurrentIndex(m_pModel->index(headerRow - 1, 2));
                InsertBlock(1);
            }
        }
    }
    viewport()->update();
}

void Lyrsf_CStepCodeWnd::OnNameButton(int headerRow, QLineEdit* editor) {
    std::string chosen;
    QPointer<QLineEdit> alive(editor);
    if (ChooseVariable(0, chosen) == 1) {
        const QString text = plat::codepage::ToQString(chosen);
        // The selector took the focus: an edit that closed meanwhile
        // has left its cell, which takes the name itself.
        if (alive && alive->isVisible()) {
            alive->setText(text);
        } else {
            m_pModel->setData(m_pModel->index(headerRow - 1, m_pModel->Param().GetNameColumn() - 1), text,
                              Qt::EditRole);
            if (m_pDocument) m_pDocument->SetModifiedFlag(true);
        }
    }
    viewport()->update();
}

void Lyrsf_CStepCodeWnd::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    Lyrsf_CCodeWnd::currentChanged(current, previous);
    if (currentIndex() != current) return;  // the cell was not left
    if (!m_nBlockAddedPending || !previous.isValid()) return;
    const Lyrsf_CParam& param = m_pModel->Param();
    const int row = previous.row() + 1;
    const bool nameCell = row % 2 && previous.column() + 1 == param.GetNameColumn();
    if (!nameCell) return;
    // Leaving a named last block appends an empty one; the step is over.
    m_nBlockAddedPending = 0;
    const bool readOnly = m_pModel->IsReadOnly() || (m_pDocument && m_pDocument->IsReadOnlyNow());
    const bool last = row == 2 * param.GetBlockCount() - 1;
    if (!param.GetBlockName(row).empty() && !readOnly && last) {
        const QModelIndex kept = current;
        InsertBlock(0);
        if (kept.isValid()) setCurrentIndex(kept);
    }
    m_strTransaction.clear();
}

std::string Lyrsf_CStepCodeWnd::ValidateName(int headerRow, std::string& text) {
    std::string name;
    std::string comment;
    lyrsf_level2::SplitNameComment(text, name, comment);
    const Lyrsf_CParam& param = m_pModel->Param();
    if (!name.empty() && m_pDocument) {
        if (const int number = m_pDocument->CheckName(name)) return m_pDocument->MessageText(number);
    }
    const std::string language = param.GetLanguage(headerRow);
    if (language == "SFC Child" && name.empty()) {
        text = param.GetBlockName(headerRow);
        return "The name is empty!";
    }
    if (language != "Boo" && language != "SFC Child" && !name.empty() &&
        lyrsf_level2::JoinNameComment(name, comment) != param.GetBlockName(headerRow)) {
        // The block's own name is not taken by it: a comment given to it, or
        // its letters' case changed, keep the name.
        std::vector<std::string> taken = lyrsf_level2::CollectChartActionNames(m_pDocument);
        const std::string own = param.GetBlockName(headerRow);
        if (!own.empty())
            if (auto at = std::find(taken.begin(), taken.end(),
                                    Lyrsf_CFilter::GetLeadingName(lyrsf_level2::Upper(own)));
                at != taken.end())
                taken.erase(at);
        const std::string free = lyrsf_level2::ProposeFreeName(name, taken);
        if (!free.empty()) {
            text = lyrsf_level2::JoinNameComment(free, comment);
            return "Action name already exists.";
        }
    }
    return {};
}

std::string Lyrsf_CStepCodeWnd::GetDebugName() const {
    // A block of a code view: its name as the view writes it back.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* code = qobject_cast<Lyrsf_CVwCode*>(w)) {
            const int index = code->GetBlockList()->IndexOfView(this);
            if (index >= 0) return code->ActionNames()[size_t(index)];
            break;
        }
    int row = currentIndex().isValid() ? currentIndex().row() + 1 : 1;
    if (row % 2 == 0) --row;
    std::string name, comment;
    lyrsf_level2::SplitNameComment(m_pModel->Param().GetBlockName(row), name, comment);
    return name.empty() ? "_" + m_pElement->GetName() + "_" + std::to_string(row) : name;
}

// ---- Lyrsf_CTransCodeWnd -------------------------------------------------------------------

Lyrsf_CTransCodeWnd::Lyrsf_CTransCodeWnd(QWidget* parent, Lyrsf_CElt* transition, int createFlag)
    : Lyrsf_CCodeWnd(parent, transition, static_cast<Lyrsf_CTrs*>(transition)->GetParam(), 2, createFlag) {}

void Lyrsf_CTransCodeWnd::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    Lyrsf_CCodeWnd::currentChanged(current, previous);
    if (currentIndex() != current) return;  // the cell was not left
    if (!previous.isValid() || previous.row() != 0 || previous.column() + 1 != m_pModel->Param().GetNameColumn())
        return;
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (Lyrsf_CVwCode* code = frame ? frame->GetActiveCodeView() : nullptr)
        code->SetCaption(m_pModel->Param().GetBlockName(1));
}

std::string Lyrsf_CTransCodeWnd::GetDebugName() const { return m_pElement->GetName(); }

void Lyrsf_CTransCodeWnd::SetConditionName(const std::string& name) {
    Lyrsf_CParam& param = m_pModel->Param();
    if (param.GetBlockCount() < 1) return;
    param.CellAt(1, param.GetNameColumn()).value = name;
    viewport()->update();
}

std::string Lyrsf_CTransCodeWnd::ValidateName(int headerRow, std::string& text) {
    std::string name;
    std::string comment;
    lyrsf_level2::SplitNameComment(text, name, comment);
    std::string refusal;
    if (name.empty()) refusal = "The name is empty!";
    else if (const int number = m_pDocument ? m_pDocument->CheckName(name) : 0)
        refusal = m_pDocument->MessageText(number);
    // A refused name gives way to the stored one.
    if (!refusal.empty()) text = m_pModel->Param().GetBlockName(headerRow);
    return refusal;
}

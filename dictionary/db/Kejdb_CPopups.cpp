// The attribute and type pop-ups, shown under the cell being edited.
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "dictionary/db/Kejdb_Dialogs.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/text/Text.h"
#include "selectors/Tuvy/Tuvy_CBlockListCtrl.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"

namespace {

using kejdb_text::Q;
using kejdb_text::S;
using kejdb_text::T;

}  // namespace

// Qt sends a popup window the mouse presses made outside it as well, which is what mousePressEvent
// depends on to close the dialog.
Kejdb_CPopup::Kejdb_CPopup(const Kejdata_SDialogArgs& args, QWidget* parent)
    : QDialog(parent, Qt::Popup), Kejdb_CChecks(args) {}

// Prefers the spot below the cell, left edges aligned, and flips to the other side where that
// would leave the screen. On a 1024 by 768 screen, a 200 by 100 pop-up for a cell from (900, 740)
// to (1000, 760) moves to x = 1000 - 200 = 800 and y = 740 - 100 = 640.
QPoint Kejdb_CPopup::Place(const Kejdata_SRect& cell, const QSize& size, const QRect& screen) {
    int x = cell.left;
    int y = cell.bottom;
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    if (x + size.width() > right) x = cell.right - size.width();
    if (y + size.height() > bottom) y = cell.top - size.height();
    // Catches a cell that itself lies partly beyond the edge, where flipping is not enough: the
    // pop-up is pushed back to the screen's border.
    if (x + size.width() > right) x = right - size.width();
    if (y + size.height() > bottom) y = bottom - size.height();
    return QPoint(std::max(0, x), std::max(0, y));
}

// Placed on show, when the constructors have already run adjustSize and the real size is known.
// The cell must be in screen coordinates, since move takes those for a window. Without a screen,
// the 16384 square keeps ordinary positions from flipping.
void Kejdb_CPopup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 14, 1 << 14);
    move(Place(m_Args.cell, size(), area));
}

void Kejdb_CPopup::mousePressEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        QDialog::mousePressEvent(event);
        return;
    }
    // While the block selector is open or a message is showing, an outside press must not close
    // the pop-up, so it is ignored. So is any button but the left.
    if (m_bHookSuspended || m_bShowingMessage || event->button() != Qt::LeftButton) return;
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // A press elsewhere in the owner's window means the edit is finished and is accepted; one
    // outside that window cancels. The queued call lets this handler return first, so the checks
    // in accept run from the event loop and not inside the mouse event.
    if (owner && owner->frameGeometry().contains(event->globalPosition().toPoint()))
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    else
        reject();
}

// Enter goes straight to accept, whichever control has the focus, instead of through QDialog's
// search for a default button. Other keys keep their usual meaning, such as Escape to cancel.
void Kejdb_CPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- attribute, direction and retain -------------------------------------------

namespace {
// Positions among the shown columns, as _GetFieldInfo and _GetDataValue expect. focusIndex is
// compared with them, so it counts the same way.
constexpr int kAttribute = 7, kDirection = 9, kRetain = 10;
}

DIC_CDlgMem::DIC_CDlgMem(const Kejdata_SDialogArgs& args, QWidget* parent) : Kejdb_CPopup(args, parent) {
    m_bNumberFirst = true;
    auto* layout = new QGridLayout(this);
    m_pAttribute = new QComboBox(this);
    m_pAttribute->setObjectName("2025");
    m_pDirection = new QComboBox(this);
    m_pDirection->setObjectName("2028");
    m_pRetain = new QCheckBox(T(Kejdb_Text(KEJDB_TEXT_RETAIN, "&Retain")), this);
    m_pRetain->setObjectName("2031");
    auto* attributeLabel = new QLabel(T(Kejdb_Text(KEJDB_TEXT_ATTRIBUTE, "&Attribute:")), this);
    attributeLabel->setBuddy(m_pAttribute);
    auto* directionLabel = new QLabel(T(Kejdb_Text(KEJDB_TEXT_DIRECTION, "&Direction:")), this);
    directionLabel->setBuddy(m_pDirection);
    layout->addWidget(attributeLabel, 0, 0);
    layout->addWidget(m_pAttribute, 0, 1);
    layout->addWidget(directionLabel, 1, 0);
    layout->addWidget(m_pDirection, 1, 1);
    layout->addWidget(m_pRetain, 2, 1);
    // Comes last because it fills the widgets made above and sizes the window from the finished
    // layout.
    FillControls();
}

void DIC_CDlgMem::FillControls() {
    auto fill = [this](QComboBox* list, int shown) {
        const Ruk_CFieldInfo* field = _GetFieldInfo(shown);
        const Kejdata_CValue* value = _GetDataValue(shown);
        if (field)
            for (auto* choice : field->m_Choices.OfType<Ruk_CParameter>()) list->addItem(Q(choice->m_strName));
        // Text that is not in the list clears the selection. With no value at all this is skipped,
        // and the first choice, which Qt selects when it enters an empty list, remains.
        if (value) list->setCurrentIndex(list->findText(Q(value->m_strText), Qt::MatchExactly));
    };
    fill(m_pAttribute, kAttribute);
    fill(m_pDirection, kDirection);
    // A disabled direction is shown as internal, added to the list if it is not among the choices.
    // accept does not look at m_bEnabled, so when the row holds another text, this one is checked
    // and stored like a choice of the user.
    if (const Kejdata_CValue* direction = _GetDataValue(kDirection); direction && !direction->m_bEnabled) {
        const QString internal = Q(Kejdb_String(KEJDB_STR_INTERNAL));
        if (m_pDirection->findText(internal) < 0) m_pDirection->addItem(internal);
        m_pDirection->setCurrentIndex(m_pDirection->findText(internal));
        m_pDirection->setEnabled(false);
    }
    if (const Kejdata_CValue* retain = _GetDataValue(kRetain)) {
        m_pRetain->setChecked(plat::text::EqualsNoCase(retain->m_strText, Kejdata_Host().GetString(KEJDATA_STR_YES)));
        // A retain that may not be edited shows as unchecked even if the row says yes, and accept
        // then stores the host's word for no.
        if (!retain->m_bEnabled) {
            m_pRetain->setChecked(false);
            m_pRetain->setEnabled(false);
        }
    }
    m_pAttribute->setFocus();
    if (m_Args.focusIndex == kDirection) m_pDirection->setFocus();
    if (m_Args.focusIndex == kRetain) m_pRetain->setFocus();
    adjustSize();
}

// Handles the two lists, then retain, then the whole line. The first failed cell check puts the
// focus on its control and keeps the pop-up open; what was stored before it stays in the row.
void DIC_CDlgMem::accept() {
    for (auto [list, shown] : {std::pair{m_pAttribute, kAttribute}, std::pair{m_pDirection, kDirection}}) {
        const Ruk_CFieldInfo* field = _GetFieldInfo(shown);
        Kejdata_CValue* value = _GetDataValue(shown);
        if (!field || !value || !field->m_bHasChoices) continue;
        std::string text = S(list->currentText());
        if (text == value->m_strText) continue;
        if (ControlCell(text, static_cast<int>(field->m_lCheckKind), std::string()) != 0) {
            list->setFocus();
            return;
        }
        value->m_strText = text;
        value->m_lValue = field->GetParameterReference(text);
    }
    if (Kejdata_CValue* retain = _GetDataValue(kRetain)) {
        std::string text = Kejdata_Host().GetString(m_pRetain->isChecked() ? KEJDATA_STR_YES : KEJDATA_STR_NO);
        // This comparison is exact, though the box was filled ignoring case. A row with YES, where
        // the host says Yes, shows as checked and is rewritten as Yes here.
        if (text != retain->m_strText) {
            const Ruk_CFieldInfo* field = _GetFieldInfo(kRetain);
            if (ControlCell(text, field ? static_cast<int>(field->m_lCheckKind) : 0, std::string()) != 0) {
                m_pRetain->setFocus();
                return;
            }
            retain->m_strText = text;
        }
    }
    if (_ControlLine() != 0) return;
    QDialog::accept();
}

// --- type, string length and dimension -------------------------------------------

DIC_CDlgType::Layout DIC_CDlgType::LayoutOf(const Ruk_CNodeTree* node, int definedWords) {
    // The first three numbers are shown positions for type, length and dimension, with -1 for a
    // grid that has no dimension. The fourth counts all columns and is the place of the type's
    // library reference; the constructor of Kejdb_CDlgRow holds the same numbers.
    const std::string grid = node ? node->m_strGridSource : std::string();
    if (grid == "Parameters of a function and FB") return {2, 5, 6, 12};
    if (grid == "Fields for a structure") return {1, 2, -1, 6};
    if (grid == "Array types") return {1, 2, 3, 7};
    return {2, 3, 5, definedWords ? 4 : 16};
}

namespace {
// The mark before a type that comes from a library: the block selector's.
const QIcon& LibraryMark() {
    // Made on the first call and then shared. It cannot be built while the library loads, since Qt
    // needs its application object before it can create pixmaps.
    static const QIcon mark(Tuvy_CBlockListCtrl::LibraryMark());
    return mark;
}
}  // namespace

// m_Layout is set in the initializer list because FillControls, called at the end, finds its
// columns through it.
DIC_CDlgType::DIC_CDlgType(const Kejdata_SDialogArgs& args, QWidget* parent)
    : Kejdb_CPopup(args, parent), m_Layout(LayoutOf(args.node, args.definedWords)) {
    m_bDimensionByText = true;
    auto* layout = new QGridLayout(this);
    m_pType = new QComboBox(this);
    m_pType->setObjectName("2027");
    m_pLength = new QLineEdit(this);
    m_pLength->setObjectName("2030");
    m_pDimension = new QLineEdit(this);
    m_pDimension->setObjectName("2032");
    plat::codepage::Guard(m_pLength);
    plat::codepage::Guard(m_pDimension);
    m_pSelect = new QPushButton("...", this);
    m_pSelect->setObjectName("2076");
    m_pSelect->setAutoDefault(false);
    layout->addWidget(m_pType, 0, 0);
    layout->addWidget(new QLabel("(", this), 0, 1);
    layout->addWidget(m_pLength, 0, 2);
    layout->addWidget(new QLabel(")", this), 0, 3);
    layout->addWidget(new QLabel("[", this), 0, 4);
    layout->addWidget(m_pDimension, 0, 5);
    layout->addWidget(new QLabel("]", this), 0, 6);
    layout->addWidget(m_pSelect, 0, 7);
    connect(m_pSelect, &QPushButton::clicked, this, [this] { OnBtnSelectType(); });
    FillControls();
}

void DIC_CDlgType::FillControls() {
    const Ruk_CFieldInfo* field = _GetFieldInfo(m_Layout.type);
    const Kejdata_CValue* type = _GetDataValue(m_Layout.type);
    if (field)
        for (auto* choice : field->m_Choices.OfType<Ruk_CParameter>()) {
            // Each entry goes in at the top, so choices A, B, C appear as C, B, A. The library
            // reference travels as the item's data, and accept reads it from there.
            if (choice->m_bElementary && choice->m_bFromLibrary) continue;
            if (!m_Args.internalStateAllowed && choice->m_strSource == "Function blocks for a project") continue;
            if (choice->m_lRefLibrary != 0)
                m_pType->insertItem(0, LibraryMark(), Q(choice->m_strName), choice->m_lRefLibrary);
            else
                m_pType->insertItem(0, Q(choice->m_strName), choice->m_lRefLibrary);
        }
    if (type) m_pType->setCurrentIndex(m_pType->findText(Q(type->m_strText), Qt::MatchExactly));
    if (const Kejdata_CValue* length = _GetDataValue(m_Layout.length)) m_pLength->setText(Q(length->m_strText));
    const Kejdata_CValue* dimension = m_Layout.dimension >= 0 ? _GetDataValue(m_Layout.dimension) : nullptr;
    // Covers both a grid without the column and a row without the value. accept tests the same two
    // conditions, so the hidden field is not read.
    if (!dimension) {
        m_pDimension->hide();
    } else {
        std::string text = dimension->m_strText;
        // The brackets are drawn as labels, so the field holds just the inside: [0..9] becomes
        // 0..9. accept puts them back.
        if (!text.empty() && text.front() == '[') text.erase(0, 1);
        if (!text.empty() && text.back() == ']') text.pop_back();
        m_pDimension->setText(Q(text));
    }
    m_pType->setFocus();
    // Opens on the part of the cell the user was editing, with its text selected so that typing
    // replaces it. For other positions the focus stays on the type.
    if (m_Args.focusIndex == m_Layout.length) {
        m_pLength->selectAll();
        m_pLength->setFocus();
    } else if (m_Layout.dimension >= 0 && m_Args.focusIndex == m_Layout.dimension) {
        m_pDimension->selectAll();
        m_pDimension->setFocus();
    }
    adjustSize();
}

void DIC_CDlgType::OnBtnSelectType() {
    if (!m_Args.blockSelector) return;
    // Set around the selector, because a press outside the pop-up would otherwise reach
    // mousePressEvent and close it while the selector is still in use.
    m_bHookSuspended = true;
    std::string chosen = S(m_pType->currentText());
    if (m_Args.blockSelector->Tuvy_ShowDialog(chosen, S(m_pType->currentText()), nullptr, 0) == 1)
        m_pType->setCurrentIndex(m_pType->findText(Q(chosen), Qt::MatchExactly));
    m_bHookSuspended = false;
}

// The type comes first, since its text is handed to the checks of length and dimension. Each part
// is stored once it passes, and the line check follows when all parts are in the row.
void DIC_CDlgType::accept() {
    auto check = [this](std::string& text, const Ruk_CFieldInfo* field, const std::string& typeText) {
        const int result = ControlCell(text, field ? static_cast<int>(field->m_lCheckKind) : 0, typeText);
        // Every check overwrites the flag, so it reflects the last one made; if no part differs,
        // it is not touched here.
        m_bChanged = result == 0 ? 1 : 0;
        return result;
    };
    const Ruk_CFieldInfo* typeField = _GetFieldInfo(m_Layout.type);
    Kejdata_CValue* type = _GetDataValue(m_Layout.type);
    // With nothing selected the text is empty. A row whose type is missing from the list therefore
    // counts as changed and goes through the check with empty text.
    std::string typeText = m_pType->currentIndex() >= 0 ? S(m_pType->currentText()) : std::string();
    bool typeChanged = false;
    if (type && typeText != type->m_strText) {
        typeChanged = true;
        if (check(typeText, typeField, typeText) != 0) {
            m_pType->setFocus();
            return;
        }
        if (Kejdata_CValue* library = _GetDataValueFromIndex(m_Layout.library))
            library->m_lValue = m_pType->currentData().toInt();
        type->m_strText = typeText;
    }
    if (Kejdata_CValue* length = _GetDataValue(m_Layout.length)) {
        std::string text = S(m_pLength->text());
        if (text != length->m_strText) {
            if (check(text, _GetFieldInfo(m_Layout.length), typeText) != 0) {
                m_pLength->setFocus();
                return;
            }
            length->m_strText = text;
        }
    }
    if (m_Layout.dimension >= 0)
        if (Kejdata_CValue* dimension = _GetDataValue(m_Layout.dimension)) {
            std::string text = S(m_pDimension->text());
            // Restores the stored form: 0..9 becomes [0..9], text typed with a bracket is kept,
            // and empty stays empty, so that no dimension does not turn into a pair of brackets.
            if (!text.empty() && text.find('[') == std::string::npos) text = "[" + text + "]";
            // A new type makes the dimension be checked again even if its text is the same,
            // because the result can depend on the type.
            if (typeChanged || text != dimension->m_strText) {
                if (check(text, _GetFieldInfo(m_Layout.dimension), typeText) != 0) {
                    m_pDimension->setFocus();
                    return;
                }
                dimension->m_strText = text;
            }
        }
    const std::string grid = m_Args.node ? m_Args.node->m_strGridSource : std::string();
    const bool variables = grid != "Parameters of a function and FB" && grid != "Fields for a structure" &&
                           grid != "Array types";
    // Only the variables grid has an initial value at position 4. It is emptied while the line is
    // checked and put back before the result is tested, so the row gets it back on failure too.
    Kejdata_CValue* initial = variables ? _GetDataValue(4) : nullptr;
    const std::string aside = initial ? initial->m_strText : std::string();
    if (initial) initial->m_strText.clear();
    const int line = _ControlLine();
    if (initial) initial->m_strText = aside;
    if (line != 0) return;
    QDialog::accept();
}

// --- the factory ---------------------------------------------------------------------

namespace {

// Lets the data library run a Qt dialog through its own interface, where 1 stands for accepted and
// 2 for anything else. The second needs translating because QDialog reports a rejection as 0.
class Adapter : public Kejdata_IDialog {
public:
    Adapter(std::unique_ptr<QDialog> dialog, Kejdata_EDialog kind) : m_pDialog(std::move(dialog)), m_Kind(kind) {}
    int DoModal() override { return m_pDialog->exec() == QDialog::Accepted ? 1 : 2; }
    // done closes the dialog directly. It does not pass through the overridden accept, so a result
    // of 1 given here stores and checks nothing.
    void EndDialog(int result) override { m_pDialog->done(result == 1 ? QDialog::Accepted : QDialog::Rejected); }
    int32_t GetResultFlag() const override {
        // The casts are unchecked and rely on m_Kind alone, so the kind must be the one the dialog
        // was created for. The row dialog has no flag here and gives 0.
        if (m_Kind == KEJDATA_DLG_TYPE) return static_cast<DIC_CDlgType*>(m_pDialog.get())->ResultFlag();
        if (m_Kind == KEJDATA_DLG_MEMBER) return static_cast<DIC_CDlgMem*>(m_pDialog.get())->ResultFlag();
        return 0;
    }

private:
    // The dialog may also have a Qt parent, which deletes its children. This adapter must
    // therefore go before the parent does, so that the dialog is deleted once.
    std::unique_ptr<QDialog> m_pDialog;
    Kejdata_EDialog m_Kind;
};

class Factory : public Kejdata_IDialogs {
public:
    std::unique_ptr<Kejdata_IDialog> Create(Kejdata_EDialog kind, const Kejdata_SDialogArgs& args) override {
        // The cast is not checked, so the caller must pass a QWidget or null.
        auto* parent = static_cast<QWidget*>(args.parent);
        std::unique_ptr<QDialog> dialog;
        switch (kind) {
            case KEJDATA_DLG_ROW: dialog = std::make_unique<Kejdb_CDlgRow>(args, parent); break;
            case KEJDATA_DLG_TYPE: dialog = std::make_unique<DIC_CDlgType>(args, parent); break;
            case KEJDATA_DLG_MEMBER: dialog = std::make_unique<DIC_CDlgMem>(args, parent); break;
        }
        // A kind without a case leaves dialog empty and gives null, which callers have to expect.
        return dialog ? std::make_unique<Adapter>(std::move(dialog), kind) : nullptr;
    }
};

// Loading the library makes its dialogs the data library's.
struct Install {
    Install() {
        // Dialogs registered earlier are kept; these step in only if there are none.
        if (!Kejdata_Dialogs()) Kejdata_SetDialogs(&Kejdb_Dialogs());
    }
} g_install;

}  // namespace

Kejdata_IDialogs& Kejdb_Dialogs() {
    // Built on the first call, so Install can use it during loading whatever the order of the
    // globals. It lasts until the program ends, which the address handed to Kejdata_SetDialogs
    // needs.
    static Factory factory;
    return factory;
}

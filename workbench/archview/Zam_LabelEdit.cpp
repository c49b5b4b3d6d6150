/*
 * Edits the label of a program or variable group in place. BeginLabelEdit lays a line editor over
 * the tree item; EndLabelEdit removes it and hands the typed text on to be split and applied as a
 * rename. The editor decides nothing itself: its key and focus events call EndLabelEdit on the
 * view. The view's label members are set while an edit runs and cleared when it ends, so one edit
 * is open at a time.
 */
#include "workbench/archview/Zam_LabelEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "projectmodel/Zam_CProgram.h"
#include "workbench/shell/Zam_QtText.h"
#include "platform/codepage/QtEditGuard.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // Text of blanks only must leave here: substr would throw with npos as its start.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The editor over the label: Enter keeps the text, Escape drops it, and
// leaving it keeps it too.
class LabelEditor : public QLineEdit {
public:
    LabelEditor(Zam_CViewArchitecture* view, QWidget* parent) : QLineEdit(parent), m_pView(view) {
        plat::codepage::Guard(this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            m_pView->EndLabelEdit(false);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_pView->EndLabelEdit(true);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // The editor's own context menu takes the focus with the popup reason; the edit has to
        // survive that.
        if (event->reason() != Qt::PopupFocusReason) m_pView->EndLabelEdit(true);
    }

private:
    Zam_CViewArchitecture* m_pView;
};

}  // namespace

// In "Main (* start *)" the marks are found at 5 and 14: the seven characters between them trim to
// "start", and "Main " loses its blank. Text after the closing mark is dropped. Without a complete
// pair the whole text is the name, blanks included.
void Zam_SplitLabel(const std::string& text, std::string& name, std::string& comment) {
    const size_t open = text.find("(*");
    // Searching from open + 2 keeps "(*)" from counting as a closed comment.
    const size_t close = open == std::string::npos ? open : text.find("*)", open + 2);
    if (close == std::string::npos) {
        name = text;
        comment.clear();
        return;
    }
    comment = Trim(text.substr(open + 2, close - open - 2));
    name = text.substr(0, open);
    // For a name of blanks only, npos + 1 wraps to 0 and the whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
}

bool Zam_RenameFromLabel(const std::string& text, Zam_CDocArchitecture& document,
                         Zam_CProjectElement* element) {
    if (text.empty() || !element) return true;
    std::string name;
    std::string comment;
    Zam_SplitLabel(text, name, comment);
    // Typing just "Main" over a label that had a comment counts as a difference, so the rename is
    // asked for with an empty comment.
    if (name == element->GetName() && comment == element->GetSingleLineComment()) return true;
    return document.RenameElementTo(element, name, comment);
}

// ---------------------------------------------------------------------------
// The view's editor

bool Zam_CViewArchitecture::BeginLabelEdit(Zam_CBoxItem* box, Zam_CTreeCtrl::Item* item) {
    // An edit still open is finished and kept first, even when the new one is then refused.
    EndLabelEdit(true);
    if (!box || !item || !item->element || box->GetView() != this) return false;
    // The dictionary shows the names too: it is closed first.
    if (Zam_IsDictionaryOpen()) {
        Zam_ShowOpenDocumentsRefusal(Zam_GetDocString(ZAM_IDS_CLOSE_BEFORE_RENAME), Zam_DocCaption());
        return false;
    }
    CZamApp* app = Zam_GetApp();
    if (app && app->IsBusy(1)) return false;
    const uint16_t type = item->element->GetType();
    if (type != ZAM_TYPE_PROGRAM && type != ZAM_TYPE_VARIABLE_GROUP) return false;
    if (auto* program = dynamic_cast<Zam_CProgram*>(item->element)) {
        const int status = program->GetAccessibilityStatus(1);
        if (status == ZAM_ACCESS_LOCKED_BY_USER || status == ZAM_ACCESS_LOCKED_BY_PASSWORD)
            return false;
        if (Zam_IsProgramOpenInEditor(program, true, "rename")) return false;
    }
    Zam_CTreeCtrl& tree = box->GetTree();
    tree.SelectElement(item->element);
    box->Redraw();
    const QRect text = tree.TextRect(item);
    const QRect area = box->TreeRect();
    const QPoint client = ViewToClient(area.topLeft() + text.topLeft());
    auto* editor = new LabelEditor(this, viewport());
    editor->setFont(Zam_CTreeCtrl::Font());
    editor->setText(zam_qttext::Db(item->text));
    editor->setGeometry(client.x(), client.y(), std::max(text.width() + 24, 80), text.height());
    editor->selectAll();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    m_pLabelEditor = editor;
    m_pLabelBox = box;
    m_pLabelElement = item->element;
    return true;
}

bool Zam_CViewArchitecture::EndLabelEdit(bool accept) {
    if (!m_pLabelEditor) return false;
    QLineEdit* editor = m_pLabelEditor;
    // Cleared before hide(): hiding a focused editor sends focusOutEvent, which calls back here
    // with true. The null pointer ends that inner call at once; otherwise Escape would still
    // rename.
    m_pLabelEditor = nullptr;
    const std::string text = zam_qttext::DbBytes(editor->text());
    Zam_CProjectElement* element = m_pLabelElement;
    m_pLabelBox = nullptr;
    m_pLabelElement = nullptr;
    // Enter and Escape give the keys back to the view; a click elsewhere
    // keeps the focus where it went.
    const bool focused = editor->hasFocus();
    editor->hide();
    // Enter, Escape and focus loss arrive from the editor's own event handlers, so it must outlive
    // this call.
    editor->deleteLater();
    if (focused) setFocus(Qt::OtherFocusReason);
    if (!accept) return false;
    return Zam_RenameFromLabel(text, *m_pDocument, element);
}

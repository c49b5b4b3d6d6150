/*
 * Shows and edits the code blocks of one SFC step or transition. Lyrsf_CVwCode loads the element's
 * grid rows into a COutlookStyleView, which stacks the blocks as buttons and displays the view of
 * the current one; SaveToElement goes the other way and rebuilds the grid from the list. Edits
 * stay in the views until that write-back, so it has to run before the element is read or
 * exchanged. Each block keeps its name, and for a step its qualifier, in a tab-separated label
 * that painting, renaming and saving all take apart. Commands arrive as numeric ids, pass
 * IsCommandEnabled and are then carried out by OnCommand on the current block's text view or LD
 * cell.
 */
#include "editors/sfc/level2/Lyrsf_CVwCode.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_CPropertiesDlg.h"
#include "editors/sfc/level2/Lyrsf_Level2Names.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "editors/sfc/model/Lyrsf_CParam.h"
#include "editors/sfc/model/Lyrsf_CTextHelpers.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"
#include "shared/checks/LIT_Literals.h"

namespace {


// Label parts of a step's block: the qualifier (before the first tab, "N"
// without a tab) and the name part (after the last tab).
void SplitStepLabel(const std::string& label, std::string& qualifier, std::string& namePart) {
    // "P\tST\t\tFill" gives the qualifier "P" and the name part "Fill"; the language between the
    // tabs is not returned. A label without a tab, such as a transition's, comes back whole as the
    // name part.
    const auto first = label.find('\t');
    qualifier = first == std::string::npos ? "N" : label.substr(0, first);
    const auto last = label.rfind('\t');
    namePart = last == std::string::npos ? label : label.substr(last + 1);
}

// These two languages share one view class. Callers cast a block's view to Lyrsfc_CRichEditColor
// without a check once this returns true, so a language added here must also get that view in
// MakeBlockView.
bool IsTextLanguage(const std::string& language) { return language == "ST" || language == "IL"; }

}  // namespace

// ---- Lyrsfc_CRichEditColor ---------------------------------------------------------------

Lyrsfc_CRichEditColor::Lyrsfc_CRichEditColor(Lyrsf_CVwCode* owner, QWidget* parent)
    : CBaseRichEditColor(parent), m_pOwner(owner) {
    plat::codepage::Guard(this, Bosk_RefusalTeller(this));
}

Lyrsfc_CRichEditColor::~Lyrsfc_CRichEditColor() = default;

// The text replaces a selection, if there is one, and the blank keeps it apart from what is typed
// next. The read-only test is needed here because a QTextCursor edits the document even when the
// widget itself is read-only. The identifier and block selectors insert their result through this
// method too.
void Lyrsfc_CRichEditColor::InsertKeyword(QString text) {
    if (!m_pOwner || m_pOwner->IsReadOnly()) return;
    textCursor().insertText(text + QLatin1Char(' '));
}

// The mode picks between the IL settings and the general text settings, so SetMode has to be
// called first; MakeBlockView and ShowProperties keep that order.
void Lyrsfc_CRichEditColor::ApplyFont() {
    const Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return;
    const bool il = GetMode() == kModeIL;
    const Lyrsf_FontDesc& desc = app->GetTextFont(il);
    QFont font = this->font();
    if (!desc.face.empty()) font.setFamily(QString::fromStdString(desc.face));
    // The height is in tenths of a point: 95 gives 9.5 points. Zero or a negative height leaves
    // the size as it is.
    if (desc.height > 0) font.setPointSizeF(desc.height / 10.0);
    // Just the weight 700 shows as bold; any other value gives the normal weight.
    font.setBold(desc.weight == 700);
    setFont(font);
    const uint32_t background = app->GetTextBackground(il);
    QPalette colours = palette();
    // The colour is packed with red in the lowest byte: 0xC0FFFF becomes red 255, green 255 and
    // blue 192.
    colours.setColor(QPalette::Base, QColor(int(background & 0xFF), int((background >> 8) & 0xFF),
                                            int((background >> 16) & 0xFF)));
    setPalette(colours);
    // The character formats carry a font of their own, so they are rebuilt with the new one.
    // Without a face name they stay as they were, and only the widget's font and background
    // change.
    if (!desc.face.empty()) {
        // Black text, then the keyword, comment, number and string colours.
        static constexpr QRgb kFormatColours[kFormatCount] = {qRgb(0, 0, 0), qRgb(255, 0, 255), qRgb(0, 128, 0),
                                                              qRgb(128, 64, 0), qRgb(128, 64, 0)};
        for (int i = 0; i < kFormatCount; ++i) {
            // The index picks both the format and its colour, so the colour table must keep the
            // order of the Format values.
            QTextCharFormat& format = CharFormat(Format(i));
            format = QTextCharFormat();
            format.setFont(font);
            format.setForeground(QColor(kFormatColours[i]));
        }
    }
    // Comes last, after the formats it depends on have been rebuilt.
    ColorizeAll();
}

// Widens the selection to the whole word when it touches an underscore. In "a MY_VAR b" with "MY"
// selected, the character after the selection is an underscore, so the right side runs on to the
// blank and "MY_VAR" is selected. A selection with no underscore next to it only loses its
// trailing blanks.
void Lyrsfc_CRichEditColor::SelectWord() {
    QTextCursor c = textCursor();
    const QString all = toPlainText();
    int start = c.selectionStart();
    // Blanks at the end of the selection are cut off next, so that the character tested at `end`
    // is the one directly after the word.
    int end = c.selectionEnd();
    while (end > start && all[end - 1] == QLatin1Char(' ')) --end;
    // Widening runs to the nearest blank; a line end met on the way leaves
    // that side as it was.
    const auto widenLeft = [&] {
        // The search runs on a local index, so giving up leaves `start` untouched.
        int i = start;
        while (i > 0 && all[i - 1] != QLatin1Char(' ') && all[i - 1] != QChar(QChar::ParagraphSeparator) &&
               all[i - 1] != QLatin1Char('\n'))
            --i;
        // A run that reaches the start of the text is accepted like one ended by a blank; only a
        // line end makes it give up.
        if (i > 0 && all[i - 1] != QLatin1Char(' ')) return;
        start = i;
    };
    const auto widenRight = [&] {
        int i = end;
        while (i < all.size() && all[i] != QLatin1Char(' ') && all[i] != QLatin1Char('\n')) ++i;
        if (i < all.size() && all[i] == QLatin1Char('\n')) return;
        end = i;
    };
    // Reads the character without a range check, so the callers test `start > 0` or `end <
    // all.size()` first.
    const auto stop = [&](int i) { return all[i] == QLatin1Char(' ') || all[i] == QLatin1Char('\n'); };
    // A selected single underscore touches a word on either side, so both sides are widened: "_"
    // within "A_B" becomes "A_B". An underscore standing alone between blanks or line ends stays
    // as it is.
    const bool lone = end - start == 1 && all[start] == QLatin1Char('_');
    if (lone) {
        const bool left = start > 0 && !stop(start - 1);
        const bool right = end < all.size() && !stop(end);
        if (left || right) {
            widenLeft();
            widenRight();
        }
    } else {
        if (start > 0 && all[start - 1] == QLatin1Char('_')) widenLeft();
        if (end < all.size() && all[end] == QLatin1Char('_')) widenRight();
    }
    // The first call drops the old anchor and sets the new one at the start; the second drags the
    // selection to the end.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void Lyrsfc_CRichEditColor::contextMenuEvent(QContextMenuEvent* event) {
    Lyrsf_CCodeWnd::RunPopupMenu(this, event->globalPos());
}

namespace {
// A test mode other than zero counts as on line. Without an application object the answer is no.
bool IsOnLine() {
    const Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app && app->m_nTestMode != 0;
}
}  // namespace

// The base class makes the word selection, so it has to run before SelectWord widens it. While on
// line the word then goes to WriteVariable, which turns down an empty text and a constant.
void Lyrsfc_CRichEditColor::mouseDoubleClickEvent(QMouseEvent* event) {
    CBaseRichEditColor::mouseDoubleClickEvent(event);
    SelectWord();
    if (IsOnLine() && m_pOwner)
        m_pOwner->WriteVariable(plat::codepage::GuardedBytes(GetSelectedText().trimmed()));
}

void Lyrsfc_CRichEditColor::keyPressEvent(QKeyEvent* event) {
    // While on line Enter writes the variable instead of breaking the line, which is why the event
    // ends here and does not reach the base class.
    if (IsOnLine() && m_pOwner &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QTextCursor c = textCursor();
        // Without a selection the word at the cursor is taken. It must be set on the widget at
        // once, because SelectWord starts from the widget's own cursor.
        if (!c.hasSelection()) {
            c.select(QTextCursor::WordUnderCursor);
            setTextCursor(c);
        }
        SelectWord();
        m_pOwner->WriteVariable(plat::codepage::GuardedBytes(GetSelectedText().trimmed()));
        return;
    }
    CBaseRichEditColor::keyPressEvent(event);
}

// ---- COutlookStyleView -------------------------------------------------------------------

COutlookStyleView::COutlookStyleView(Lyrsf_CVwCode* owner)
    : QWidget(owner), m_pHoverTimer(new QTimer(this)), m_pOwner(owner) {
    setObjectName(QStringLiteral("ActionBlockList"));
    // Without tracking, move events would come only while a mouse button is held, and no button of
    // the list could turn hot under a passing cursor.
    setMouseTracking(true);
    // While an item is hot the timer looks whether the cursor left it.
    m_pHoverTimer->setInterval(200);
    // Just the case of no item is passed on; changes from one item to another come with the move
    // events. TrackMouse then stops the timer, so it runs only while something is hot.
    connect(m_pHoverTimer, &QTimer::timeout, this, [this] {
        const int item = HitTest(mapFromGlobal(QCursor::pos()));
        if (item == kItemNone) TrackMouse(item);
    });
}

// With item 2 pressed and the cursor on it, item 2 is drawn pressed. Dragging off clears m_nHover
// while m_nPressed stays 2, so it falls back to hot; moving back presses it again.
int COutlookStyleView::ItemStyle(int item) const {
    if (item == m_nHover) return m_bButtonDown ? kStylePressed : kStyleHot;
    return m_bButtonDown && item == m_nPressed ? kStyleHot : kStyleNormal;
}

// The two arrows have no button rectangle, so the entire list is repainted for them; kItemNone
// repaints nothing.
void COutlookStyleView::RepaintItem(int item) {
    if (item >= 0 && item < GetBlockCount()) update(GetButtonRect(item).adjusted(-1, -1, 1, 1));
    else if (item == kItemUp || item == kItemDown) update(QRect(0, 0, width(), height()));
}

// Follows the item under the cursor. With the button up, m_nHover and m_nPressed move together;
// with it down, m_nPressed stays on the item where the press began and only m_nHover changes.
void COutlookStyleView::TrackMouse(int item) {
    if (item == kItemNone) {
        if (m_nPressed != kItemNone) RepaintItem(m_bButtonDown ? m_nPressed : m_nHover);
        m_pHoverTimer->stop();
        m_nHover = kItemNone;
        return;
    }
    // Move events come for each small step of the mouse, and nothing needs repainting while the
    // cursor stays on one item.
    if (item == m_nHover) return;
    if (m_bButtonDown) {
        // Back on the pressed item it is pressed again; elsewhere only hot.
        if (item == m_nPressed) {
            RepaintItem(item);
            m_nHover = item;
        } else if (m_nHover != kItemNone) {
            RepaintItem(m_nPressed);
            m_nHover = kItemNone;
        }
        return;
    }
    // Both the item left and the one entered need a new look. update() merely queues the painting,
    // so they can be marked before the state changes and are still drawn with the new values.
    RepaintItem(m_nHover);
    RepaintItem(item);
    m_nPressed = m_nHover = item;
    if (!m_pHoverTimer->isActive()) m_pHoverTimer->start();
}

void COutlookStyleView::mouseMoveEvent(QMouseEvent* event) {
    TrackMouse(HitTest(event->pos()));
    QWidget::mouseMoveEvent(event);
}

void COutlookStyleView::leaveEvent(QEvent* event) {
    // A press goes on outside the widget, since Qt keeps sending the mouse events to the widget
    // that got the press. Clearing the hot item here would end the pressed look too early.
    if (!m_bButtonDown) TrackMouse(kItemNone);
    QWidget::leaveEvent(event);
}

// Only the look is reset here, because the block was already selected when the button went down.
// Both the pressed item and the one under the cursor are repainted, as they can differ after a
// drag.
void COutlookStyleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const int item = HitTest(event->pos());
    RepaintItem(m_nPressed);
    RepaintItem(item);
    m_nPressed = item;
    m_bButtonDown = false;
    QWidget::mouseReleaseEvent(event);
}

// Takes over the view as a child of the list and returns the index of the new block. A null view,
// which MakeBlockView returns for a language it has no view for, adds nothing and gives -1. `copy`
// is the cloned element an LD view works on and is kept in the block beside that view.
int COutlookStyleView::AddBlock(const std::string& label, const std::string& language, QWidget* view,
                                std::shared_ptr<Lyrsf_CElt> copy) {
    if (!view) return -1;
    view->setParent(this);
    view->show();
    m_blocks.push_back({label, language, view, std::move(copy), {}});
    // The first block becomes current by itself. Later ones do not, so a caller who wants to show
    // them calls SetCurrentBlock.
    if (m_nCurrent < 0) m_nCurrent = 0;
    Relayout();
    m_pOwner->UpdateLanguageBar();
    return int(m_blocks.size()) - 1;
}

int COutlookStyleView::IndexOfView(const QWidget* view) const {
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i].view == view) return int(i);
    return -1;
}

// Removes the block and its view, and returns 1, or 0 for an index outside the list. The element
// is not written here, so an editing command must call NotifyChanged afterwards.
int COutlookStyleView::DeleteBlock(int index) {
    if (index < 0 || index >= GetBlockCount()) return 0;
    m_bModified = true;
    QWidget* view = m_blocks[size_t(index)].view;
    const bool wasLastAndCurrent = index == GetBlockCount() - 1 && index == m_nCurrent;
    m_blocks.erase(m_blocks.begin() + index);
    if (m_blocks.empty()) {
        m_nCurrent = -1;
    } else {
        // With four blocks and block 3 current, deleting 3 makes 2 current. Deleting 1 instead
        // also moves the index to 2, because the same block has slid down one place. When a
        // current block in the middle goes, the index stays and the next block takes over.
        if (wasLastAndCurrent) --m_nCurrent;
        if (index < m_nCurrent) SetCurrentBlock(m_nCurrent - 1);
    }
    // The view is destroyed after its entry has left the list. Painting or placement set off by
    // the change therefore no longer finds a pointer to it.
    delete view;
    Relayout();
    return 1;
}

// Exchanges the view and its element copy but leaves label and language alone; the callers set
// those. A null view or a bad index changes nothing, so the old view survives.
void COutlookStyleView::ReplaceBlockView(int index, QWidget* view, std::shared_ptr<Lyrsf_CElt> copy) {
    if (index < 0 || index >= GetBlockCount() || !view) return;
    Block& b = m_blocks[size_t(index)];
    delete b.view;
    view->setParent(this);
    view->show();
    b.view = view;
    b.copy = std::move(copy);
    Relayout();
}

// Makes another block current and returns the previous index. The new index is not checked against
// the count, so callers pass one inside the list. The layout is redone even when the index stays
// the same.
int COutlookStyleView::SetCurrentBlock(int index) {
    const int previous = m_nCurrent;
    // The text cursor of the block being left goes back to the start, so that the block begins at
    // its top when it is shown again.
    if (previous >= 0 && previous < GetBlockCount() && index >= 0)
        if (auto* text = qobject_cast<QPlainTextEdit*>(m_blocks[size_t(previous)].view)) {
            QTextCursor c = text->textCursor();
            c.setPosition(0);
            text->setTextCursor(c);
        }
    m_nCurrent = index;
    Relayout();
    if (index != previous) m_pOwner->UpdateLanguageBar();
    return previous;
}

// Lines count from 1. Returns false when there is no current block, when the line lies outside the
// text, or when the view holds neither text nor an LD cell.
bool COutlookStyleView::GotoPosition(int column, int line) {
    if (m_nCurrent < 0 || m_nCurrent >= GetBlockCount() || line < 1) return false;
    QWidget* view = m_blocks[size_t(m_nCurrent)].view;
    // An LD block: the cell the message names becomes the current cell.
    if (auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(view); grid && grid->GetLdCell()) {
        Lyrsf_CGXLd* ld = grid->GetLdCell();
        ld->SetCursorPosition(ld->CellOfCompilerPosition(column, line));
        ld->setFocus();
        return true;
    }
    auto* text = qobject_cast<QPlainTextEdit*>(view);
    if (!text) return false;
    // Qt numbers the text blocks from 0, the message its lines from 1.
    const QTextBlock block = text->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return false;
    QTextCursor c = text->textCursor();
    // A block's length includes its separator: a line of 10 characters has length 11, so column 40
    // is cut to 10, the end of that line.
    c.setPosition(block.position() + std::clamp(column, 0, std::max(0, block.length() - 1)));
    text->setTextCursor(c);
    text->setFocus();
    return true;
}

// Up to three blocks show all their buttons. From four on, only the current one and its direct
// neighbours do: with six blocks and block 3 current, 2 are hidden above (0 and 1) and 1 below
// (5), which leaves buttons 2, 3 and 4.
void COutlookStyleView::UpdateScroll() {
    const int n = GetBlockCount();
    if (n < 4) {
        m_nHiddenAbove = m_nHiddenBelow = 0;
        return;
    }
    m_nHiddenAbove = std::max(0, m_nCurrent - 2 + 1);
    m_nHiddenBelow = std::max(0, n - (1 + m_nCurrent + 1));
}

// Buttons up to the current one stack downwards from the 16-pixel caption strip, later ones
// upwards from the bottom edge, and the current view fills the gap. A hidden button gives a null
// rectangle, as does any button of a transition, which shows none. With two blocks hidden above,
// button 2 starts at y = 28: 16 for the strip and 12 for the arrow.
QRect COutlookStyleView::GetButtonRect(int i) const {
    if (m_nKind == 2) return {};
    const int n = GetBlockCount();
    const int h = kButtonHeight;
    const int up = m_nHiddenAbove > 0 ? 12 : 0;
    const int down = m_nHiddenBelow > 0 ? 12 : 0;
    const int right = width() - 1;
    const int bottom = height() - 1;
    if (i <= m_nCurrent) {
        if (i < m_nHiddenAbove) return {};
        return QRect(QPoint(0, h * (i - m_nHiddenAbove) + up + 16), QPoint(right, h * (i - m_nHiddenAbove + 1) + up + 15));
    }
    // n - i - 1 is the number of blocks after this one. With six blocks and one hidden below,
    // block 5 has none after it and is hidden, while block 4 has one and sits lowest.
    if (n - i - 1 < m_nHiddenBelow) return {};
    return QRect(QPoint(0, bottom - h * (n - m_nHiddenBelow - i) - down),
                 QPoint(right, bottom - h * (n - m_nHiddenBelow - i - 1) - down - 1));
}

// The area between the button of block `a` and the buttons after it. In a step of three blocks
// with button height h, the view of block 1 starts at 2h + 16, one pixel under its button. The
// hidden counts belong to the current block, so the result fits that block only.
QRect COutlookStyleView::GetViewRect(int a) const {
    const int n = GetBlockCount();
    if (n == 0) return rect();
    int top = 0;
    if (n >= 4 && m_nHiddenAbove > 0) top += 12;
    top += m_nKind == 2 ? 16 : kButtonHeight * (a - m_nHiddenAbove + 1) + 15;
    top += 1;
    int bottom = height() - 1;
    if (n >= 4 && m_nHiddenBelow > 0) bottom -= 12;
    if (m_nKind != 2) bottom -= kButtonHeight * (n - m_nHiddenBelow - a - 1);
    return QRect(QPoint(0, top), QPoint(width() - 1, bottom));
}

// Reads the hidden counts, so UpdateScroll has to run before it whenever the number of blocks or
// the current index has changed.
void COutlookStyleView::PlaceViews() {
    for (int i = 0; i < GetBlockCount(); ++i) {
        QWidget* v = m_blocks[size_t(i)].view;
        if (i == m_nCurrent) {
            v->setGeometry(GetViewRect(i));
            v->show();
        } else {
            v->hide();
        }
    }
}

// The order matters: the view's rectangle depends on the counts UpdateScroll sets. Call this after
// any change to the list or to m_nCurrent.
void COutlookStyleView::Relayout() {
    UpdateScroll();
    PlaceViews();
    update();
}

// The button rectangles are grown by one pixel, so neighbours overlap, and the first match, the
// lower index, wins. Hidden buttons are skipped by their null rectangle.
int COutlookStyleView::HitTest(const QPoint& p) const {
    int hit = kItemNone;
    for (int i = 0; i < GetBlockCount(); ++i) {
        const QRect r = GetButtonRect(i);
        if (!r.isNull() && r.adjusted(-1, -1, 1, 1).contains(p)) {
            hit = i;
            break;
        }
    }
    if (GetBlockCount() > 3 && m_nKind != 2) {
        // The arrows are tested after the buttons and override them where they overlap. Their
        // rectangles must stay equal to those paintEvent draws.
        if (m_nHiddenAbove > 0 && QRect(QPoint(0, 16), QPoint(width() - 1, 28)).contains(p)) hit = kItemUp;
        if (m_nHiddenBelow > 0 && QRect(QPoint(0, height() - 12), QPoint(width() - 1, height() - 2)).contains(p))
            hit = kItemDown;
    }
    return hit;
}

void COutlookStyleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The owner's caption strip.
    p.fillRect(QRect(0, 0, width(), 16), m_pOwner->GetCaptionColor());
    p.setPen(m_pOwner->GetCaptionTextColor());
    // The text area ends 20 pixels before the right edge, which keeps the caption clear of the
    // close button the owner lays over the strip.
    p.drawText(QRect(4, 0, width() - 24, 16), Qt::AlignVCenter | Qt::AlignLeft, plat::codepage::ToQString(m_pOwner->GetCaption()));
    p.fillRect(QRect(0, 16, width(), height() - 16), palette().color(QPalette::Dark));
    if (m_blocks.empty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, 16, width(), height() - 16), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("There is no action block. \nRight Click here to create one."));
        return;
    }
    for (int i = GetBlockCount() - 1; i >= 0; --i) {
        const QRect r = GetButtonRect(i);
        if (r.isNull()) continue;
        // Pressed: the button-shadow face, the frame and the text one pixel
        // down and right, a sunken 3-D edge; else a raised one.
        const bool pressed = ItemStyle(i) & kStylePressed;
        const int o = pressed ? 1 : 0;
        p.fillRect(r, palette().color(pressed ? QPalette::Dark : QPalette::Button));
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(r.adjusted(2 + o, 2 + o, -1, -1));
        p.drawLine(r.left() + 30 + o, r.top() + 2, r.left() + 30 + o, r.bottom() - 2);
        p.drawLine(r.left() + 80 + o, r.top() + 2, r.left() + 80 + o, r.bottom() - 2);
        const QColor topLeft = palette().color(pressed ? QPalette::Shadow : QPalette::Light);
        const QColor bottomRight = palette().color(pressed ? QPalette::Dark : QPalette::Shadow);
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(Qt::black);
        // Tab stops every 5 characters: qualifier, language, name.
        QString label = plat::codepage::ToQString(m_blocks[size_t(i)].label);
        // A step's label "N\tST\t\tFill" splits into four parts, the third of them empty. Empty
        // parts are counted but not drawn, so the name has column 3, which std::min brings back to
        // the last position, x = 90.
        const QStringList parts = label.split(QLatin1Char('\t'));
        const int x[] = {10, 40, 90};
        int column = 0;
        for (const QString& part : parts) {
            if (!part.isEmpty())
                p.drawText(QRect(r.left() + x[std::min(column, 2)] + o, r.top() + o, r.width() - x[std::min(column, 2)],
                                 r.height()),
                           Qt::AlignVCenter | Qt::AlignLeft, part);
            ++column;
        }
    }
    // Draws one scroll arrow across the full width, with its triangle near the right edge. It
    // shares ItemStyle with the buttons, so it sinks in the same way when pressed.
    const auto arrow = [&](const QRect& r, bool upwards) {
        const bool pressed = ItemStyle(upwards ? kItemUp : kItemDown) & kStylePressed;
        p.fillRect(r, palette().color(pressed ? QPalette::Dark : QPalette::Button));
        QPolygon tri;
        if (upwards) tri << QPoint(r.right() - 5, r.bottom() - 4) << QPoint(r.right() - 17, r.bottom() - 4) << QPoint(r.right() - 11, r.top() + 1);
        else tri << QPoint(r.right() - 5, r.top() + 1) << QPoint(r.right() - 17, r.top() + 1) << QPoint(r.right() - 11, r.bottom() - 4);
        if (pressed) tri.translate(1, 1);
        p.setBrush(Qt::black);
        p.drawPolygon(tri);
    };
    if (GetBlockCount() > 3 && m_nKind != 2) {
        if (m_nHiddenAbove > 0) arrow(QRect(QPoint(0, 16), QPoint(width() - 1, 28)), true);
        if (m_nHiddenBelow > 0) arrow(QRect(QPoint(0, height() - 12), QPoint(width() - 1, height() - 2)), false);
    }
}

void COutlookStyleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The hidden counts depend on the blocks and not on the size, so placing the views again is
    // enough.
    PlaceViews();
}

// The block changes as soon as the button goes down; the release only ends the pressed look.
void COutlookStyleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int item = HitTest(event->pos());
    m_bButtonDown = true;
    m_nPressed = m_nHover = item;
    RepaintItem(item);
    if (item >= 0) {
        SetCurrentBlock(item);
    } else if (item == kItemUp || item == kItemDown) {
        // Whole buttons that fit in the current view scroll in.
        const int d = GetViewRect(m_nCurrent).height() / kButtonHeight;
        // When not even one button fits, the list moves to the nearest hidden block: with block 4
        // current, 3 are hidden above and the up arrow selects block 2. Otherwise it moves by d
        // blocks and stops at the first or last one; with d = 3, up from block 5 gives block 2.
        if (d == 0) SetCurrentBlock(item == kItemUp ? m_nHiddenAbove - 1 : GetBlockCount() - m_nHiddenBelow);
        else SetCurrentBlock(item == kItemUp ? std::max(0, m_nCurrent - d) : std::min(GetBlockCount() - 1, m_nCurrent + d));
    }
}

void COutlookStyleView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_lastClicked = event->pos();
    // A double click beside the buttons still opens the properties, because ShowProperties then
    // takes the first block.
    if (!m_bReadOnly) ShowProperties(HitTest(event->pos()));
}

// Properties is offered away from the buttons as well, since it falls back to the first block. The
// other entries are for steps only, as a transition has a single condition. MoveUp needs a block
// before the clicked one and MoveDown a block after it.
bool COutlookStyleView::IsMenuEntryEnabled(int id, const QPoint& point) const {
    const int item = HitTest(point);
    const bool onBlock = item >= 0;
    const bool step = m_nKind == 1;
    switch (id) {
    case 10501: return !m_bReadOnly && (onBlock || !m_blocks.empty());
    case 10504: return step && !m_bReadOnly;
    case 10505: return step && !m_bReadOnly && onBlock;
    case 10502: return step && !m_bReadOnly && onBlock && item > 0;
    case 10503: return step && !m_bReadOnly && onBlock && item < GetBlockCount() - 1;
    default: return false;
    }
}

// Finds the item again from the point, so it must get the same position that IsMenuEntryEnabled
// was asked with. The index is checked here, but the read-only state is not; contextMenuEvent lets
// only enabled entries through.
void COutlookStyleView::OnMenuCommand(int id, const QPoint& point) {
    m_lastClicked = point;
    const int item = HitTest(point);
    switch (id) {
    case 10504: AddBlockWithDialog(); break;
    case 10505:
        if (item >= 0) {
            // DeleteBlock leaves the element alone, hence the write-back after it. The two move
            // methods do their own.
            DeleteBlock(item);
            NotifyChanged();
        }
        break;
    case 10502:
        if (item > 0) MoveBlockUp(item);
        break;
    case 10503:
        if (item >= 0 && item < GetBlockCount() - 1) MoveBlockDown(item);
        break;
    case 10501: ShowProperties(item); break;
    default: break;
    }
}

void COutlookStyleView::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint at = event->pos();
    QMenu menu(this);
    const std::pair<int, const char*> entries[] = {{10501, "Properties"},
                                                   {10504, "Add Action Block"},
                                                   {10505, "Delete Action Block"},
                                                   {10502, "MoveUp"},
                                                   {10503, "MoveDown"}};
    for (const auto& [id, text] : entries) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        a->setEnabled(IsMenuEntryEnabled(id, at));
        a->setData(id);
    }
    // exec returns null when the menu is closed without a choice. The clicked position is handed
    // on, not the position of the mouse at the time of the choice.
    if (QAction* chosen = menu.exec(event->globalPos())) OnMenuCommand(chosen->data().toInt(), at);
}

// The new block goes to the end of the list with empty code. The element gets it through
// NotifyChanged, and m_bModified must be set before that, because the write-back marks the
// document as modified only when the flag is on.
void COutlookStyleView::AddBlockWithDialog() {
    Lyrsf_CElt* element = m_pOwner->GetElement();
    if (!element) return;
    Lyrsf_CPropertiesDlg dialog(this, m_pOwner->GetDocument(), m_nKind);
    auto* step = dynamic_cast<Lyrsf_CStep*>(element);
    // IL is ruled out for the steps of a function block.
    dialog.SetILAllowed(!(step && step->IsFunctionBlock()));
    dialog.SetCaption("Add Action Block");
    dialog.SetNewBlock(true);
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    // The configured default language is used if there is one, else ST.
    dialog.SetInitialType(app && !app->GetDefaultStepLanguage().empty() ? app->GetDefaultStepLanguage() : "ST");
    dialog.exec();
    if (!dialog.IsAccepted()) return;
    m_bModified = true;
    const std::string label =
        Lyrsf_CVwCode::StepLabel(dialog.GetQualifier(), dialog.GetType(),
                                 lyrsf_level2::JoinNameComment(dialog.GetName(), dialog.GetComment()));
    std::shared_ptr<Lyrsf_CElt> copy;
    QWidget* view = m_pOwner->MakeBlockView(dialog.GetType(), dialog.GetName(), "", dialog.GetQualifier(), copy);
    const int index = AddBlock(label, dialog.GetType(), view, copy);
    // Block 0 is already current after AddBlock, and -1 means that no view could be made.
    if (index > 0) SetCurrentBlock(index);
    NotifyChanged();
}

// Edits name, comment, type and qualifier of a block, which need not be the current one. An arrow
// is ignored, and no item at all means the first block. A block in a language of another editor
// has no properties here.
void COutlookStyleView::ShowProperties(int index) {
    if (index == kItemUp || index == kItemDown) return;
    if (index < 0) {
        if (m_blocks.empty()) return;
        index = 0;
    }
    Block& block = m_blocks[size_t(index)];
    if (Lyrsf_CParam::IsForeignLanguage(block.language)) return;
    Lyrsf_CPropertiesDlg dialog(this, m_pOwner->GetDocument(), m_nKind);
    dialog.SetCaption("Properties");
    std::string qualifier;
    std::string namePart = block.label;
    if (m_nKind == 1) {
        auto* step = dynamic_cast<Lyrsf_CStep*>(m_pOwner->GetElement());
        dialog.SetILAllowed(!(step && step->IsFunctionBlock()));
        // A step's name stands behind the tabs, so a step label without any tab counts as having
        // no name. A transition's label is the name part itself.
        if (block.label.find('\t') != std::string::npos) SplitStepLabel(block.label, qualifier, namePart);
        else namePart.clear();
    }
    std::string name;
    std::string comment;
    lyrsf_level2::SplitNameComment(namePart, name, comment);
    dialog.SetName(name);
    dialog.SetComment(comment);
    if (m_nKind == 1) dialog.SetInitialQualifier(qualifier);
    dialog.SetInitialType(block.language);
    dialog.exec();
    if (!dialog.IsAccepted()) return;
    m_bModified = true;
    const std::string full = lyrsf_level2::JoinNameComment(dialog.GetName(), dialog.GetComment());
    const std::string label = m_nKind == 1 ? Lyrsf_CVwCode::StepLabel(dialog.GetQualifier(), dialog.GetType(), full) : full;
    const std::string old = block.language;
    const std::string type = dialog.GetType();
    block.language = type;
    if (type != old) {
        // Between ST and IL the view and its text are kept, and only mode, language and colours
        // change. SetMode comes before ApplyFont, which chooses the font by the mode.
        if (IsTextLanguage(type) && IsTextLanguage(old)) {
            auto* text = static_cast<Lyrsfc_CRichEditColor*>(block.view);
            text->SetMode(type == "IL" ? 2 : 0);
            text->SetLanguage(plat::codepage::ToQString(type));
            text->ApplyFont();
        } else {
            // Any other change of type needs another kind of view, which starts with empty code;
            // the text of the old view is not carried over.
            std::shared_ptr<Lyrsf_CElt> copy;
            ReplaceBlockView(index, m_pOwner->MakeBlockView(type, dialog.GetName(), "", dialog.GetQualifier(), copy),
                             copy);
        }
    }
    m_blocks[size_t(index)].label = label;
    update();
    NotifyChanged();
}

// The swap takes label, view and kept data along together. An action without a name is named by
// its position in ActionNames, so moving one also changes the name the element gets.
void COutlookStyleView::MoveBlockUp(int i) {
    if (i <= 0 || i >= GetBlockCount()) return;
    std::swap(m_blocks[size_t(i)], m_blocks[size_t(i - 1)]);
    if (i == m_nCurrent) SetCurrentBlock(i - 1);
    // Needed even when the current index stays. With A, B, C and B current, moving C up puts C at
    // index 1, so C's view must be placed and B's hidden.
    Relayout();
    m_bModified = true;
    NotifyChanged();
}

// Mirror image of MoveBlockUp: the last block cannot move, and the current index follows the moved
// block.
void COutlookStyleView::MoveBlockDown(int i) {
    if (i < 0 || i + 1 >= GetBlockCount()) return;
    std::swap(m_blocks[size_t(i)], m_blocks[size_t(i + 1)]);
    if (i == m_nCurrent) SetCurrentBlock(i + 1);
    Relayout();
    m_bModified = true;
    NotifyChanged();
}

// Writes the whole list to the element, which also clears the list's modified flag; callers set
// that flag first.
void COutlookStyleView::NotifyChanged() { m_pOwner->SaveToElement(); }

// ---- Lyrsf_CVwCode -----------------------------------------------------------------------

Lyrsf_CVwCode::Lyrsf_CVwCode(Lyrsf_CDoc* doc, QWidget* parent)
    : QWidget(parent), m_pDoc(doc), m_pList(new COutlookStyleView(this)), m_pClose(new QToolButton(this)) {
    setObjectName(QStringLiteral("Level2CodeView"));
    m_captionColor = palette().color(QPalette::Mid);
    m_captionTextColor = palette().color(QPalette::Window);
    // The caption shows whether the focus is inside the view.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only crossing the border of the view counts; a move between its own children changes
        // nothing. A null `now`, as when the application loses the focus, counts as outside.
        const bool was = old && (old == this || isAncestorOf(old));
        const bool is = now && (now == this || isAncestorOf(now));
        if (is && !was) SetCaptionActive(1);
        else if (was && !is) SetCaptionActive(0);
    });
    m_pClose->setText(QStringLiteral("x"));
    m_pClose->setAutoRaise(true);
    connect(m_pClose, &QToolButton::clicked, this, [this] {
        // The write-back comes before the signal, since the receiver may drop the view.
        SaveToElement();
        emit CloseRequested(this);
    });
    // The document lists the view until the destructor takes it out. ConvertCurrentBlocks reaches
    // the other views through that list.
    if (m_pDoc) m_pDoc->AddCodeView(this);
    if (const Lyrsf_CApp* app = Lyrsf_CApp::Get(); app && !app->m_strProfileName.empty()) {
        const std::string& profile = app->m_strProfileName;
        m_nShowGrid = plat::profile::GetInt(profile, "LDSettings", "ShowGrid", 1) != 0 ? 1 : 0;
        // Values outside the range are pulled to its nearest end: a stored zoom of 400 becomes
        // 300. Without a profile none of these members is touched here.
        m_nZoom = std::clamp(plat::profile::GetInt(profile, "LDSettings", "Zoom", 100), 50, 300);
        m_nContactCoils = std::clamp(plat::profile::GetInt(profile, "LDSettings", "ContactCoilsSettings", 3), 1, 3);
        m_nXYRatio = std::clamp(plat::profile::GetInt(profile, "LDSettings", "XYRatio", 2), 1, 5);
    }
}

// The clamped mode fits the two lowest bits, so it can be joined with 0x0C without touching it:
// mode 1 gives 0x0D, mode 3 gives 0x0F. The LD cell of the current block takes it at once;
// MakeBlockView applies it to cells made later.
void Lyrsf_CVwCode::SetContactCoilSettings(int mode) {
    m_nContactCoils = std::clamp(mode, 1, 3);
    // The naming bits the LD control takes beside the mode.
    if (Lyrsf_CGXLd* cell = GetCurrentLdCell()) cell->SetModeInfo(0x0C | m_nContactCoils);
    update();
}

// Gives the zoom in percent at which the whole program, or just the selected columns, fills the
// width of the view. With ratio 2, ten cells are 800 pixels wide, so a view of 1000 pixels gives
// 125. The result is 0 without an LD cell and is not limited to the zoom range.
int Lyrsf_CVwCode::FitLdZoom(bool pageWidth) const {
    const Lyrsf_CGXLd* cell = GetCurrentLdCell();
    if (!cell) return 0;
    int cells = 0;
    if (pageWidth) {
        NakPoint size;
        cell->GetProg().GiveSize(size);
        cells = size.x;
    } else {
        NakRect selection;
        cell->GetSel(&selection);
        // Both ends belong to the selection: columns 2 to 4 are three cells.
        cells = selection.right - selection.left + 1;
    }
    // A cell is 40 pixels times the X/Y ratio wide at 100 %.
    const int wide = cells * 40 * m_nXYRatio;
    return wide > 0 ? width() * 100 / wide : 0;
}

Lyrsf_CVwCode::~Lyrsf_CVwCode() {
    // The focus moves while the window goes.
    disconnect(m_focusConnection);
    // No write-back happens here; the close button does it before it asks for the closing.
    if (m_pDoc) m_pDoc->RemoveCodeView(this);
}

bool Lyrsf_CVwCode::IsNewRungKey(const QKeyEvent* key) const {
    return key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier) && GetCurrentLdCell() &&
           !IsReadOnly();
}

// Accepting the override makes Qt deliver the key as an ordinary key press instead of firing a
// shortcut; keyPressEvent then handles it.
bool Lyrsf_CVwCode::event(QEvent* event) {
    // Ctrl+R is the code view's (a new rung in an LD block, nothing in
    // another), never the chart's renaming of a step.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// F11 is taken only when debugging is possible for the current selection; otherwise it goes on to
// the base class like any other key.
void Lyrsf_CVwCode::keyPressEvent(QKeyEvent* event) {
    if (IsNewRungKey(event)) {
        OnCommand(876);
        return;
    }
    // F11: Debug FB.
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier && IsCommandEnabled(907)) {
        OnCommand(907);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The list fills the view, caption strip included. The close button is its sibling and must be
// raised to stay visible above it.
void Lyrsf_CVwCode::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pList->setGeometry(rect());
    m_pClose->setGeometry(width() - 14, 2, 12, 12);
    m_pClose->raise();
}

// "N", "SFC Child" and "Run" give "N\tSFC\t\tRun". SplitStepLabel cuts at the first and the last
// tab, so neither the qualifier nor the name may contain one. The shortened word is for display;
// the block keeps the full language in its own field.
std::string Lyrsf_CVwCode::StepLabel(const std::string& qualifier, const std::string& language,
                                     const std::string& name) {
    return qualifier + "\t" + (language == "SFC Child" ? std::string("SFC") : language) + "\t\t" + name;
}

// Removes the line ends from BOF up to EOF and leaves the rest alone: "x\r\nBOF\r\nA\r\nEOF\r\n"
// becomes "x\r\nBOFAEOF\r\n". Without EOF the code comes back unchanged; without a BOF before it
// the joining begins at the first character.
std::string Lyrsf_CVwCode::JoinLdLines(const std::string& code) {
    const auto eof = code.find("EOF");
    if (eof == std::string::npos) return code;
    auto bof = code.find("BOF");
    if (bof == std::string::npos || bof > eof) bof = 0;
    std::string middle;
    for (size_t i = bof; i < eof; ++i)
        if (code[i] != '\n' && code[i] != '\r') middle += code[i];
    return code.substr(0, bof) + middle + code.substr(eof);
}

// Builds the view for one block: an editor for ST and IL, a grid with an LD cell for LD, an empty
// view for the languages that have no editor here. Other languages give null, which callers must
// expect. The view is a child of the list, and `copy` is set for LD only.
QWidget* Lyrsf_CVwCode::MakeBlockView(const std::string& language, const std::string& name, const std::string& code,
                                      const std::string& qualifier, std::shared_ptr<Lyrsf_CElt>& copy) {
    if (IsTextLanguage(language)) {
        auto* text = new Lyrsfc_CRichEditColor(this, m_pList);
        text->SetMode(language == "IL" ? 2 : 0);
        text->SetLanguage(plat::codepage::ToQString(language));
        // The view keeps LF line ends; the element CR LF.
        QString shown = plat::codepage::ToQString(code);
        shown.remove(QLatin1Char('\r'));
        text->setPlainText(shown);
        text->ApplyFont();
        // Filling and colouring are not edits. Left set, these flags would make BlockCode mark the
        // document as modified as soon as the block was read.
        text->ClearTextChanged();
        text->document()->setModified(false);
        text->setReadOnly(IsReadOnly());
        // Cut and Copy of the frame follow the selection as it comes and goes.
        connect(text, &QPlainTextEdit::copyAvailable, this, [] {
            if (Lyrsf_CApp* app = Lyrsf_CApp::Get(); app && app->GetMainFrame()) app->GetMainFrame()->UpdateCommandStates();
        });
        return text;
    }
    if (language == "LD" && m_pElement) {
        // The LD cell works on a clone whose grid is emptied and given this one block. The element
        // itself stays unchanged until SaveToElement reads the code back.
        copy.reset(m_pElement->Clone().release());
        Lyrsf_CCodeWnd* grid = nullptr;
        if (auto* step = dynamic_cast<Lyrsf_CStep*>(copy.get())) {
            step->GetParam() = Lyrsf_CParamStep(step->IsFunctionBlock());
            step->AddActionRow(name, Lyrsf_CParam::LANGUAGE_KIND_RUNGS, code, qualifier);
            grid = new Lyrsf_CStepCodeWnd(m_pList, step, 0);
        } else if (auto* trs = dynamic_cast<Lyrsf_CTrs*>(copy.get())) {
            trs->GetParam() = Lyrsf_CParam();
            trs->AddCodeRow(name, Lyrsf_CParam::LANGUAGE_KIND_RUNGS, code);
            grid = new Lyrsf_CTransCodeWnd(m_pList, trs, 0);
        }
        if (grid) {
            auto* cell = new Lyrsf_CGXLd(grid);
            if (dynamic_cast<Lyrsf_CTrs*>(copy.get())) cell->SetLimit(1);
            cell->SetReadOnly(IsReadOnly());
            // A protected POU's rungs go to the clipboard scrambled under its
            // key (settled when the chart was read): they pass between the
            // POUs of that key only. A key not given keeps the cell shut.
            try {
                const std::optional<std::string> key = m_pDoc ? m_pDoc->GetPOUPassword() : std::nullopt;
                cell->SetClipboardKey(key ? *key : std::string());
            } catch (const Vek_CUserException&) {
                cell->setEnabled(false);
            }
            grid->SetLdCell(cell);
            grid->SetDocument(m_pDoc);
            grid->Model()->SetReadOnly(IsReadOnly());
            // A new LD block takes the view's zoom and cell ratio, and shows
            // its grid lines unless the settings turn them off.
            ApplyLdZoom(cell);
            cell->m_nZoomFactor = m_nZoom / 100;
            cell->SetModeInfo(0x0C | m_nContactCoils);
            const Lyrsf_CApp* app = Lyrsf_CApp::Get();
            if (app && !app->m_strProfileName.empty() &&
                plat::profile::GetInt(app->m_strProfileName, "LDSettings", "ShowGrid", 1) == 0)
                cell->SetGridType(nak_grid::kHidden);
        }
        return grid;
    }
    // An empty view still gives the block its button, so it can be moved, deleted and written back
    // with the others.
    if (language == "Boo" || language == "SFC Child" || Lyrsf_CParam::IsForeignLanguage(language))
        return new Lyrsf_EmptyView(m_pList);
    return nullptr;
}

// Writes the old element back, empties the list and loads the new one. The old element must
// therefore still exist at the time of the call. Elements other than steps and transitions are
// ignored, and null just empties the view.
void Lyrsf_CVwCode::SetElement(Lyrsf_CElt* element) {
    if (element && element->GetKind() != Lyrsf_CElt::KIND_STEP && element->GetKind() != Lyrsf_CElt::KIND_TRANSITION)
        return;
    if (element == m_pElement && element) return;
    // Must run before the list is emptied and m_pElement changes: a step saved from an empty list
    // would lose its rows.
    SaveToElement();
    while (m_pList->GetBlockCount() > 0) m_pList->DeleteBlock(m_pList->GetBlockCount() - 1);
    // DeleteBlock has set the flag, though no user edit took place.
    m_pList->SetModified(false);
    // Set before any view is built, since MakeBlockView clones this element for LD blocks.
    m_pElement = element;
    if (!element) {
        m_strCaption.clear();
        m_pList->update();
        return;
    }
    m_strCaption = element->GetName();
    if (auto* step = dynamic_cast<Lyrsf_CStep*>(element)) {
        m_pList->SetKind(1);
        const Lyrsf_CParamStep& grid = step->GetParam();
        // A block takes two rows of the grid, and its data is read from the odd one: three blocks
        // are at rows 1, 3 and 5.
        for (int r = 1; r <= 2 * grid.GetBlockCount(); r += 2) {
            const std::string language = grid.GetLanguage(r);
            const std::string name = grid.GetBlockName(r);
            std::shared_ptr<Lyrsf_CElt> copy;
            QWidget* view = MakeBlockView(language, name, grid.GetCode(r), grid.GetQualifier(r), copy);
            if (!view) continue;
            const int index = m_pList->AddBlock(StepLabel(grid.GetQualifier(r), language, name), language, view, copy);
            // Blocks of another editor keep their code as it was read.
            if (Lyrsf_CParam::IsForeignLanguage(language)) m_pList->GetBlock(index).keptCode = grid.GetCode(r);
            // Needs the block in the list already, because KeepDiagram reads the code back out of
            // its view.
            if (grid.IsReadDiagram(r)) KeepDiagram(m_pList->GetBlock(index), grid.GetCode(r));
            TakeKept(m_pList->GetBlock(index), grid, r);
        }
    } else if (auto* trs = dynamic_cast<Lyrsf_CTrs*>(element)) {
        m_pList->SetKind(2);
        const Lyrsf_CParam& grid = trs->GetParam();
        if (grid.GetBlockCount() == 1) {
            const std::string language = grid.GetLanguage(1);
            const std::string name = grid.GetBlockName(1);
            std::shared_ptr<Lyrsf_CElt> copy;
            if (QWidget* view = MakeBlockView(language, name, grid.GetCode(1), "", copy)) {
                const int index = m_pList->AddBlock(name, language, view, copy);
                if (grid.IsReadDiagram(1)) KeepDiagram(m_pList->GetBlock(index), grid.GetCode(1));
                TakeKept(m_pList->GetBlock(index), grid, 1);
            }
        }
    }
    SetReadOnly(IsReadOnly());
    m_pList->SetModified(false);
    m_pList->update();
    UpdateLanguageBar();
}

void Lyrsf_CVwCode::ConvertCurrentBlocks(int kind, const std::string& language) {
    if (!m_pDoc) {
        ConvertCurrentBlock(kind, language);
        return;
    }
    // The loop runs over a copy of the document's list. Every view is asked, and those of the
    // other kind refuse in ConvertCurrentBlock.
    const std::vector<Lyrsf_CVwCode*> rows = m_pDoc->GetCodeViews();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) (*it)->ConvertCurrentBlock(kind, language);
}

// Changes the language of the current block, provided it has no code that could be lost. Name and
// qualifier stay. Only the list is changed here; the element follows with the next SaveToElement.
void Lyrsf_CVwCode::ConvertCurrentBlock(int kind, const std::string& language) {
    if (!m_pElement || m_pList->GetKind() != kind) return;
    const int current = m_pList->GetCurrentBlock();
    if (current < 0 || current >= m_pList->GetBlockCount()) return;
    COutlookStyleView::Block& block = m_pList->GetBlock(current);
    if (block.language == language) return;
    // Only a block without code: the text of a text view, an LD cell's
    // program; the other languages have none here.
    std::string code;
    if (auto* text = qobject_cast<QPlainTextEdit*>(block.view)) code = plat::codepage::GuardedBytes(plat::codepage::PlainText(*text->document()));
    else if (auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(block.view); grid && grid->GetLdCell())
        code = grid->GetLdCell()->GetCode();
    if (!code.empty()) return;
    const size_t tab = block.label.find('\t');
    const std::string qualifier = tab == std::string::npos ? std::string() : block.label.substr(0, tab);
    const size_t last = block.label.rfind('\t');
    const std::string name = last == std::string::npos ? block.label : block.label.substr(last + 1);
    std::shared_ptr<Lyrsf_CElt> copy;
    // A new LD block of its own: an empty name, LD and an empty code.
    QWidget* view = MakeBlockView(language, std::string(), std::string(), std::string(), copy);
    // Tested before label and language are touched, so a language without a view leaves the block
    // as it was.
    if (!view) return;
    // "N\tST\t\tFill" becomes "N\tLD\t\tFill". A transition's label is just its name and needs no
    // change.
    if (kind == 1) block.label = qualifier + "\t" + language + "\t\t" + name;
    block.language = language;
    m_pList->ReplaceBlockView(current, view, copy);
    UpdateLanguageBar();
}

// Without a current block or a main frame the bar stays as it is. Languages other than IL, ST and
// LD give 0.
void Lyrsf_CVwCode::UpdateLanguageBar() {
    const int current = m_pList->GetCurrentBlock();
    if (current < 0 || current >= m_pList->GetBlockCount()) return;
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame) return;
    const std::string& language = m_pList->GetBlock(current).language;
    frame->ShowLanguageBar(language == "IL" ? 1 : language == "ST" ? 2 : language == "LD" ? 3 : 0);
}

// Returns the block's code in the form the element stores. For a text block this has a side
// effect: an edit found in it is reported to the document and its flags are cleared, so a second
// call no longer reports it. Languages that are neither text, LD nor foreign have no code.
std::string Lyrsf_CVwCode::BlockCode(COutlookStyleView::Block& block) {
    if (IsTextLanguage(block.language)) {
        auto* text = static_cast<Lyrsfc_CRichEditColor*>(block.view);
        if (text->document()->isModified() || text->IsTextChanged()) {
            if (m_pDoc) m_pDoc->SetModifiedFlag(true);
            text->document()->setModified(false);
            text->ClearTextChanged();
        }
        return lyrsf::CrLf(plat::codepage::GuardedBytes(plat::codepage::PlainText(*text->document())));
    }
    if (block.language == "LD") {
        auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(block.view);
        if (!grid) return {};
        std::string code = JoinLdLines(grid->GetCode(1));
        // A diagram that still reads the same as right after loading is returned in its original
        // text, so opening and saving a chart does not rewrite it. Any edit makes the texts
        // differ, and the cell's code is used.
        return block.readDiagram && code == block.shownCode ? block.keptCode : code;
    }
    if (Lyrsf_CParam::IsForeignLanguage(block.language)) return block.keptCode;
    return {};
}

// Stores the original text and, beside it, what the LD cell makes of it. That second text comes
// from BlockCode as well, so the later comparison sees a difference only after an edit.
void Lyrsf_CVwCode::KeepDiagram(COutlookStyleView::Block& block, const std::string& code) {
    block.keptCode = code;
    block.readDiagram = true;
    block.shownCode = BlockCode(block);
}

// `code` must be what BlockCode returned for the same block. If it is the kept text, the diagram
// was not edited and stays a diagram; otherwise LanguageCode makes it rungs.
int32_t Lyrsf_CVwCode::LanguageKindOf(const COutlookStyleView::Block& block, const std::string& code) {
    if (block.language == "LD" && block.readDiagram && code == block.keptCode)
        return Lyrsf_CParam::LANGUAGE_KIND_DIAGRAM;
    return LanguageCode(block.language);
}

// -1 tells PutBlock to store the language word itself instead of a number. Whatever matches none
// of the tests gets 1.
int32_t Lyrsf_CVwCode::LanguageCode(const std::string& language) {
    if (language == "ST") return 0;
    if (language == "IL") return 2;
    // The LD cell's code is rungs.
    if (language == "LD") return Lyrsf_CParam::LANGUAGE_KIND_RUNGS;
    if (language == "FBD") return 5;
    if (language == "FC") return 6;
    if (language == "Boo") return 7;
    // A word read that is none of the editor's has no number.
    if (Lyrsf_CParam::IsForeignLanguage(language)) return -1;
    return 1;
}

void Lyrsf_CVwCode::PutBlock(Lyrsf_CParam& param, const COutlookStyleView::Block& block, const std::string& name,
                             const std::string& code, const std::string& qualifier) {
    // Computed before the block is added, because adding raises the count: with two blocks present
    // the new one starts at row 5.
    const int32_t row = 2 * param.GetBlockCount() + 1;
    const int32_t kind = LanguageKindOf(block, code);
    if (kind < 0) param.AddBlock(name, block.language, code, qualifier);
    else param.AddBlockByLanguageCode(name, kind, code, qualifier);
    // The two add methods do not take the diagram ids and the kept blocks, so they are put into
    // the new language cell afterwards.
    Lyrsf_CParam::Cell& language = param.CellAt(row, param.GetLanguageColumn());
    language.diagramIds = block.diagramIds;
    language.keptBlocks = block.keptBlocks;
}

// Counterpart of the end of PutBlock. It saves the extra data of the language cell, which would
// otherwise be gone once SaveToElement replaces the grid.
void Lyrsf_CVwCode::TakeKept(COutlookStyleView::Block& block, const Lyrsf_CParam& param, int32_t row) {
    if (const Lyrsf_CParam::Cell* language = param.GetCell(row, param.GetLanguageColumn())) {
        block.diagramIds = language->diagramIds;
        block.keptBlocks = language->keptBlocks;
    }
}

// Rebuilds the element's grid from the list. Nothing of the old grid survives unless a block
// carries it, which is what keptCode, diagramIds and keptBlocks are for. A transition with an
// empty list keeps its grid, whereas a step with an empty list gets an empty one.
void Lyrsf_CVwCode::SaveToElement() {
    if (!m_pElement) return;
    if (m_pList->IsModified() && m_pDoc) m_pDoc->SetModifiedFlag(true);
    if (auto* step = dynamic_cast<Lyrsf_CStep*>(m_pElement)) {
        // The names run parallel to the blocks and include the generated ones. The labels are not
        // changed, so an unnamed action goes on showing no name in the list.
        const std::vector<std::string> names = ActionNames();
        step->GetParam() = Lyrsf_CParamStep(step->IsFunctionBlock());
        for (int i = 0; i < m_pList->GetBlockCount(); ++i) {
            COutlookStyleView::Block& block = m_pList->GetBlock(i);
            const std::string code = BlockCode(block);
            std::string qualifier, namePart, name, comment;
            SplitStepLabel(block.label, qualifier, namePart);
            // Only the comment is needed from the split, as the name comes from ActionNames.
            // Without both comment marks it stays empty.
            if (namePart.find("(*") != std::string::npos && namePart.find("*)") != std::string::npos)
                lyrsf_level2::SplitNameComment(namePart, name, comment);
            PutBlock(step->GetParam(), block, lyrsf_level2::JoinNameComment(names[size_t(i)], comment), code,
                     qualifier);
        }
    } else if (auto* trs = dynamic_cast<Lyrsf_CTrs*>(m_pElement)) {
        if (m_pList->GetBlockCount() > 0) {
            COutlookStyleView::Block& block = m_pList->GetBlock(0);
            const auto last = block.label.rfind('\t');
            const std::string name = last == std::string::npos ? block.label : block.label.substr(last + 1);
            const std::string code = BlockCode(block);
            trs->GetParam() = Lyrsf_CParam();
            PutBlock(trs->GetParam(), block, name, code, "");
        }
    }
    m_pList->SetModified(false);
}

// Selects the block of the named action, ignoring case, and puts the cursor at the position. An
// empty or unknown name stays with the current block, and an invalid index falls back to block 0.
// Returns false if there is no block or the position cannot be reached.
bool Lyrsf_CVwCode::ShowCodePosition(const std::string& action, int column, int line) {
    const int count = m_pList->GetBlockCount();
    if (count == 0) return false;
    int index = m_pList->GetCurrentBlock();
    if (!action.empty()) {
        const std::vector<std::string> names = ActionNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (plat::text::EqualsNoCase(names[i], action)) index = static_cast<int>(i);
    }
    if (index < 0 || index >= count) index = 0;
    if (index != m_pList->GetCurrentBlock()) m_pList->SetCurrentBlock(index);
    return m_pList->GotoPosition(column, line);
}

// Gives one name per block, in list order. An unnamed action is called after the element and its
// grid row: the second block of step "S1" becomes "_S1_3". If an earlier block already has that
// name, a number is added: "_S1_3_1".
std::vector<std::string> Lyrsf_CVwCode::ActionNames() const {
    std::vector<std::string> written;
    if (!m_pElement) return written;
    for (int i = 0; i < m_pList->GetBlockCount(); ++i) {
        std::string qualifier, namePart;
        SplitStepLabel(m_pList->GetBlock(i).label, qualifier, namePart);
        std::string name = namePart, comment;
        if (namePart.find("(*") != std::string::npos && namePart.find("*)") != std::string::npos)
            lyrsf_level2::SplitNameComment(namePart, name, comment);
        if (name.empty()) {
            const std::string base = "_" + m_pElement->GetName() + "_" + std::to_string(2 * i + 1);
            name = base;
            for (int k = 1; std::find(written.begin(), written.end(), name) != written.end(); ++k)
                name = base + "_" + std::to_string(k);
        }
        written.push_back(name);
    }
    return written;
}

void Lyrsf_CVwCode::SetCaption(const std::string& text) {
    m_strCaption = text;
    m_pList->update();
    m_pList->repaint();
}

void Lyrsf_CVwCode::SetCaptionActive(int flag) {
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    int rows = 0;
    for (int i = 0; splitter && i < splitter->count(); ++i) rows += splitter->widget(i)->isVisible() ? 1 : 0;
    // The caption follows the focus only when exactly one pane of the surrounding splitter is
    // visible. Outside a splitter the count is 0, and nothing changes either.
    if (rows != 1) return;
    if (flag) {
        if (m_pDoc) {
            // The new active view is entered before the old one is told. The old one asks the
            // document whether it is still active, and in the other order it would keep its
            // highlight.
            Lyrsf_CVwCode* before = m_pDoc->GetActiveCodeView();
            m_pDoc->SetActiveCodeView(this);
            if (before && before != this) before->SetCaptionActive(0);
        }
        m_captionColor = palette().color(QPalette::Active, QPalette::Highlight);
        m_captionTextColor = palette().color(QPalette::Active, QPalette::HighlightedText);
    } else {
        // The view that was active last keeps the highlighted strip when the focus leaves, so it
        // can still be recognised; only its text colour changes.
        m_captionColor = m_pDoc && m_pDoc->GetActiveCodeView() == this
                             ? palette().color(QPalette::Active, QPalette::Highlight)
                             : palette().color(QPalette::Mid);
        m_captionTextColor = palette().color(QPalette::Window);
    }
    m_pList->repaint(0, 0, m_pList->width(), 16);
}

// Only ST and IL blocks use these fonts; the other views are skipped by the cast.
void Lyrsf_CVwCode::RefreshFonts() {
    for (int i = 0; i < m_pList->GetBlockCount(); ++i)
        if (auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(m_pList->GetBlock(i).view)) text->ApplyFont();
}

void Lyrsf_CVwCode::RefreshCaption() {
    if (!m_pElement) return;
    // A transition's block carries the condition's name cell (name and
    // comment) as its label, which the write-back stores: it takes the new
    // name too, and so does the name cell of the block's grid.
    if (auto* trs = dynamic_cast<Lyrsf_CTrs*>(m_pElement); trs && m_pList->GetBlockCount() > 0) {
        COutlookStyleView::Block& block = m_pList->GetBlock(0);
        block.label = trs->GetNameCell();
        if (auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(block.view)) grid->SetConditionName(block.label);
    }
    // For a step the caption is all that changes, because its labels hold the names of the actions
    // and not its own.
    SetCaption(m_pElement->GetName());
}

// Passes the state to the existing views and to the list. Views made later ask IsReadOnly
// themselves in MakeBlockView.
void Lyrsf_CVwCode::SetReadOnly(bool readOnly) {
    for (int i = 0; i < m_pList->GetBlockCount(); ++i) {
        QWidget* v = m_pList->GetBlock(i).view;
        if (auto* text = qobject_cast<QPlainTextEdit*>(v)) text->setReadOnly(readOnly);
        else if (auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(v)) {
            grid->Model()->SetReadOnly(readOnly);
            if (Lyrsf_CGXLd* cell = grid->GetLdCell()) cell->SetReadOnly(readOnly ? 1 : 0);
        }
    }
    m_pList->SetReadOnly(readOnly);
}

// A view without a document counts as writable.
bool Lyrsf_CVwCode::IsReadOnly() const { return m_pDoc && m_pDoc->IsReadOnlyNow(); }

// Selects the ids that OnCommand sends to the LD cell. An id added here also needs its case in the
// LD switches of IsCommandEnabled and OnCommand.
bool Lyrsf_CVwCode::IsLdCommand(int id) {
    return (id >= 883 && id <= 890) || id == 892 || id == 876 || id == 879 || id == 881;
}

void Lyrsf_CVwCode::AddToSpyList(const std::string& name) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    Yim_CTextDebugList* list = frame ? frame->GetSpyList() : nullptr;
    if (!list || !m_pDoc || name.empty()) return;
    list->InitAndAddVariable(SpyRecordOf(name), m_pDoc->m_lRefLibrary);
}

// True only if the spy list reports 1. A constant is refused, as there is no variable behind it to
// write.
bool Lyrsf_CVwCode::WriteVariable(const std::string& name) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    Yim_CTextDebugList* list = frame ? frame->GetSpyList() : nullptr;
    if (!list || !m_pDoc || name.empty() || LIT_IsConstant(name)) return false;
    return list->InitAndWriteVariable(SpyRecordOf(name), m_pDoc->m_lRefLibrary) == 1;
}

// m_pDoc must be set; both callers test it first. The resource name is filled only when the
// document has a resource row.
_s_spy Lyrsf_CVwCode::SpyRecordOf(const std::string& name) const {
    _s_spy record;
    record.strPouName = m_pDoc->GetPOUName();
    record.strProjectPath = m_pDoc->m_strProjectPath;
    record.strConfName = m_pDoc->GetConfigurationName();
    if (const Ruk_CTResource* resource = m_pDoc->GetResourceRow()) record.strResName = resource->m_Name;
    record.lConfRef = m_pDoc->m_lRefConfiguration;
    record.lResRef = m_pDoc->m_lRefResource;
    record.lPouRef = m_pDoc->m_lRefPOU;
    record.strVarName = name;
    return record;
}

void Lyrsf_CVwCode::AddSelectionToSpyList() {
    // This test also guarantees a valid current block, which the direct GetBlock below relies on.
    if (!IsCommandEnabled(995)) return;
    std::string name;
    QWidget* pane = m_pList->GetBlock(m_pList->GetCurrentBlock()).view;
    if (auto* text = qobject_cast<QPlainTextEdit*>(pane)) {
        name = plat::codepage::GuardedBytes(text->textCursor().selectedText().trimmed());
    } else if (Lyrsf_CGXLd* cell = GetCurrentLdCell()) {
        _EltRef ref;
        // Only a contact or a coil gives a name. For other elements it stays empty, and
        // AddToSpyList then adds nothing.
        const int32_t kind = cell->GetSelectedElementRef(&ref);
        if (cell->IsTypeContact(kind) || cell->IsTypeCoil(kind)) name = ref.text;
    }
    AddToSpyList(name);
    if (Lyrsf_CApp* app = Lyrsf_CApp::Get(); app && app->GetMainFrame()) app->GetMainFrame()->RouteCommand(958);
}

// Null stands for no element, no current block or a block that is not LD. Callers use it as the
// test for an LD block.
Lyrsf_CGXLd* Lyrsf_CVwCode::GetCurrentLdCell() const {
    const int current = m_pList->GetCurrentBlock();
    if (!m_pElement || current < 0 || current >= m_pList->GetBlockCount()) return nullptr;
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(m_pList->GetBlock(current).view);
    return grid ? grid->GetLdCell() : nullptr;
}

// Packs the height into the upper 16 bits and the width into the lower: ratio 2 at 150 % gives 60
// high and 120 wide, that is 60 * 65536 + 120 = 3932280.
uint32_t Lyrsf_CVwCode::LdCellSize(int ratio, int zoom) {
    return static_cast<uint32_t>(40 * zoom / 100) * 65536u + static_cast<uint32_t>(40 * zoom * ratio / 100);
}

// The ratio is taken as given; the commands 879 and 881 are enabled only while the step stays
// within 1 to 5.
void Lyrsf_CVwCode::SetLdCellSize(int ratio) {
    Lyrsf_CGXLd* cell = GetCurrentLdCell();
    if (!cell) return;
    m_nXYRatio = ratio;
    cell->SetSizeCell(LdCellSize(ratio, m_nZoom));
    cell->viewport()->update();
    update();
}

namespace {

struct VwKeyword {
    int id;
    const char* text;
};
const VwKeyword kVwKeywords[] = {
    {837, "TRUE"}, {990, "FALSE"}, {991, "LD"},      {840, "ST"},   {841, "AND"},   {842, "OR"},
    {843, "XOR"},  {844, "ADD"},   {845, "SUB"},     {846, "MUL"},  {847, "DIV"},   {848, "LT"},
    {849, "LE"},   {850, "EQ"},    {851, "NE"},      {852, "GE"},   {853, "GT"},    {854, "CAL"},
    {855, "JMP"},  {856, "RET"},   {857, ":="},      {861, "RETURN;"}, {862, "IF"}, {863, "THEN"},
    {864, "ELSE"}, {865, "ELSIF"}, {866, "END_IF;"}, {867, "CASE"}, {868, "END_CASE;"},
};

}  // namespace

// Null also serves as the test whether an id is a keyword command at all. The command methods ask
// this first, so an id in the table can have no other meaning.
const char* Lyrsf_CVwCode::KeywordOf(int id) {
    for (const VwKeyword& k : kVwKeywords)
        if (k.id == id) return k.text;
    return nullptr;
}

// Each id here and in the ST bar needs its entry in kVwKeywords, or the command would not be
// recognised as a keyword.
const std::vector<int>& Lyrsf_CVwCode::ILBarKeywords() {
    static const std::vector<int> bar = {837, 990, 991, 840, 841, 842, 843, 844, 845, 846,
                                         847, 848, 849, 850, 851, 852, 853, 854, 855, 856};
    return bar;
}

const std::vector<int>& Lyrsf_CVwCode::STBarKeywords() {
    static const std::vector<int> bar = {857, 837, 990, 841, 842, 843, 861, 862, 863, 864, 865, 866, 867, 868};
    return bar;
}

// Decides whether a command can run now. OnCommand calls it first and relies on the answer, for
// instance when it uses the LD cell for 769 without testing the pointer. A new command needs its
// condition here, otherwise it falls to the final default and never runs.
bool Lyrsf_CVwCode::IsCommandEnabled(int id) const {
    if (KeywordOf(id)) {
        // A keyword goes into the block whose text view or LD cell has the focus.
        const int block = m_pList->GetCurrentBlock();
        QWidget* focus = QApplication::focusWidget();
        return !IsReadOnly() && m_pElement && block >= 0 && block < m_pList->GetBlockCount() &&
               (qobject_cast<Lyrsfc_CRichEditColor*>(focus) || qobject_cast<Lyrsf_CGXLd*>(focus));
    }
    const bool step = m_pElement && m_pList->GetKind() == 1;
    const int current = m_pList->GetCurrentBlock();
    const bool writable = !IsReadOnly();
    switch (id) {
    case 769: case 754: case 774: return GetCurrentLdCell() != nullptr;
    case 907: {
        const Lyrsf_CApp* app = Lyrsf_CApp::Get();
        if (!app || !app->m_nTestMode) return false;
        if (const Lyrsfc_CRichEditColor* text = CurrentTextView())
            return text->textCursor().hasSelection() && SelectionNamesBlockInstance(*text);
        Lyrsf_CGXLd* cell = GetCurrentLdCell();
        _EltRef ref;
        return cell && cell->GetSelectedElementRef(&ref) == nak_kind::kBlock;
    }
    // An LD block has no identifier cell: its variables come from the
    // cell's own selector.
    case 869: case 999: return writable && IsCurrentTextBlock();
    case 57637: return writable;
    case 57634: case 57635: case 782: {
        // They take the selection of a text; the LD cell copies and cuts its
        // own. Copy changes nothing: it is offered on a read-only chart too.
        if (!writable && id != 57634) return false;
        if (const Lyrsfc_CRichEditColor* text = CurrentTextView()) return text->textCursor().hasSelection();
        return GetCurrentLdCell() != nullptr;
    }
    case 57643: case 57644: {
        if (id == 57643 && !writable) return false;
        Lyrsf_CGXLd* cell = GetCurrentLdCell();
        return cell && cell->GetProg().UndoRequest(id == 57643 ? nak_undo::kCanUndo : nak_undo::kCanRedo, 0) != 0;
    }
    case 57653: return false;
    default: break;
    }
    if (id == 995) {
        const Lyrsf_CApp* app = Lyrsf_CApp::Get();
        if (!app || !app->m_nTestMode || current < 0 || current >= m_pList->GetBlockCount()) return false;
        if (auto* text = qobject_cast<QPlainTextEdit*>(m_pList->GetBlock(current).view))
            return text->textCursor().hasSelection();
        Lyrsf_CGXLd* cell = GetCurrentLdCell();
        if (!cell) return false;
        _EltRef ref;
        const int32_t kind = cell->GetSelectedElementRef(&ref);
        return cell->IsTypeContact(kind) || cell->IsTypeCoil(kind) || kind == nak_kind::kBlock ||
               kind > 99 || kind < -99;
    }
    if (IsLdCommand(id)) {
        Lyrsf_CGXLd* cell = GetCurrentLdCell();
        if (!cell) return false;
        // Both the chart and the cell itself have to allow the edit.
        const bool editable = writable && !cell->IsReadOnly();
        // The LD bar acts where the keyboard is: the LD cell (or, for the
        // inserts, a text block).
        QWidget* focus = QApplication::focusWidget();
        bool focusOnLd = false, focusOnText = false;
        // Goes up from the focused widget to this view, so a child widget inside the LD cell
        // counts as the cell.
        for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
            if (qobject_cast<Lyrsf_CGXLd*>(w)) focusOnLd = true;
            if (qobject_cast<Lyrsfc_CRichEditColor*>(w)) focusOnText = true;
        }
        switch (id) {
        // Keeps the ratio between 1 and 5 together with the next case: a step up is offered to 4,
        // a step down from 2.
        case 879: return m_nXYRatio <= 4;
        case 881: return m_nXYRatio >= 2;
        case 876: return editable;
        // A coil belongs to a step's action; a condition takes none.
        case 886: return editable && step && focusOnLd;
        // A limited program (a condition) takes no jump.
        case 890: return editable && focusOnLd && !cell->GetProg().IsLimited();
        case 892: {
            if (!focusOnLd) return false;
            _EltRef ref;
            const int32_t kind = cell->GetSelectedElementRef(&ref);
            return editable && ((cell->IsTypeCoil(kind) && step) || cell->IsTypeContact(kind));
        }
        case 883: case 884: case 885: case 887: case 888: case 889: return editable && (focusOnLd || focusOnText);
        default: return editable;
        }
    }
    switch (id) {
    // These act on the list of blocks and exist for steps only. Moving needs a neighbour in the
    // direction of the move.
    case 814: return writable && step;
    case 871: return writable && step && current >= 0;
    case 834: return writable && step && current > 0;
    case 836: return writable && step && current >= 0 && current < m_pList->GetBlockCount() - 1;
    default: return false;
    }
}

// Says whether an id is this view's business, not whether it is enabled at the moment. Undo and
// redo are claimed only while the current block is a code grid.
bool Lyrsf_CVwCode::RoutesCommand(int id) const {
    if (KeywordOf(id)) return true;
    switch (id) {
    case 814: case 871: case 834: case 836: case 995:
    case 769: case 754: case 774: case 907: case 869: case 999:
    case 57634: case 57635: case 782: case 57637: case 57653: return true;
    case 57643: case 57644: return CurrentCodeGrid() != nullptr;
    default: return IsLdCommand(id);
    }
}

// Handles, in this order, keywords, the general commands, the LD commands and those of the block
// list. Each group returns when done, so an id reaches the next group only if none before it took
// it.
void Lyrsf_CVwCode::OnCommand(int id) {
    if (!IsCommandEnabled(id)) return;
    Lyrsf_CGXLd* ld = GetCurrentLdCell();
    Lyrsfc_CRichEditColor* text = CurrentTextView();
    if (const char* keyword = KeywordOf(id)) {
        // An LD block takes no keyword.
        if (text) text->InsertKeyword(plat::codepage::ToQString(keyword));
        return;
    }
    switch (id) {
    case 995: AddSelectionToSpyList(); return;
    case 769:
        if (ld->GetGridType() == nak_grid::kHidden) {
            ld->SetGridType(nak_grid::kShown);
            m_nShowGrid = 1;
        } else {
            ld->SetGridType(nak_grid::kHidden);
            m_nShowGrid = 0;
        }
        update();
        return;
    case 754: ZoomLd(20); return;
    case 774: ZoomLd(-20); return;
    case 907: DebugFB(); return;
    case 869: InsertIdentifier(); return;
    case 999: InsertBlock(); return;
    case 57634:
        if (ld) ld->Copy();
        else if (text) text->copy();
        return;
    case 57635: case 782:
        if (ld) ld->Cut();
        // Delete takes the selection away without the clipboard.
        else if (text && id == 782) text->textCursor().removeSelectedText();
        else if (text) text->cut();
        return;
    case 57637: {
        const QString clip = QApplication::clipboard()->text();
        if (clip.isEmpty()) return;
        // The rungs of an LD clipboard go into the LD cell only; a protected
        // POU's cell reads its clipboard block unscrambled with its key.
        if (ld && (clip.startsWith(QLatin1String("BOF")) || ld->ClipboardText().rfind("BOF", 0) == 0)) ld->Paste();
        else if (text) text->paste();
        return;
    }
    case 57643: case 57644: return;  // the LD control undoes by its own keys
    default: break;
    }
    const int current = m_pList->GetCurrentBlock();
    // The pointer is null for any id that is not an LD command, so the list commands pass on to
    // the switch below even when an LD block is current.
    if (Lyrsf_CGXLd* cell = IsLdCommand(id) ? GetCurrentLdCell() : nullptr) {
        switch (id) {
        case 883: cell->InsertCtc(1, 0); break;
        case 884: cell->InsertCtc(1, 1); break;
        case 885: cell->InsertCtc(0, 0); break;
        case 886: cell->InsertCoil(0, 1); break;
        case 887: cell->InsertFbd(1, 0); break;
        case 888: cell->InsertFbd(1, 1); break;
        case 889: cell->InsertFbd(0, 0); break;
        case 890: cell->InsertJump(0, 0); break;
        case 892: cell->NextKind(); break;
        case 876: cell->InsertRung(); break;
        // The cell ratio is a matter of display. The two cases return early so that the document
        // is not marked as modified.
        case 879: SetLdCellSize(m_nXYRatio + 1); return;
        case 881: SetLdCellSize(m_nXYRatio - 1); return;
        default: return;
        }
        // The insert has changed only the cell's own program, so the document is told here; the
        // element follows at the next write-back.
        if (m_pDoc) m_pDoc->SetModifiedFlag(true);
        cell->viewport()->update();
        return;
    }
    switch (id) {
    case 814: m_pList->AddBlockWithDialog(); break;
    case 871:
        m_pList->DeleteBlock(current);
        m_pList->NotifyChanged();
        break;
    case 834: m_pList->MoveBlockUp(current); break;
    case 836: m_pList->MoveBlockDown(current); break;
    default: break;
    }
}

// ---- the LD display, debugging, the selectors ------------------------------------------------

Lyrsfc_CRichEditColor* Lyrsf_CVwCode::CurrentTextView() const {
    const int current = m_pList->GetCurrentBlock();
    if (!m_pElement || current < 0 || current >= m_pList->GetBlockCount()) return nullptr;
    return qobject_cast<Lyrsfc_CRichEditColor*>(m_pList->GetBlock(current).view);
}

Lyrsf_CCodeWnd* Lyrsf_CVwCode::CurrentCodeGrid() const {
    const int current = m_pList->GetCurrentBlock();
    if (!m_pElement || current < 0 || current >= m_pList->GetBlockCount()) return nullptr;
    return qobject_cast<Lyrsf_CCodeWnd*>(m_pList->GetBlock(current).view);
}

bool Lyrsf_CVwCode::IsCurrentTextBlock() const {
    const int current = m_pList->GetCurrentBlock();
    return m_pElement && current >= 0 && current < m_pList->GetBlockCount() &&
           IsTextLanguage(m_pList->GetBlock(current).language);
}

// Here the upper 16 bits hold the side multiplied by the ratio, the other way round than in
// LdCellSize: ratio 2 at 150 % gives 120 in the upper and 60 in the lower half.
uint32_t Lyrsf_CVwCode::LdZoomSize(int ratio, int zoom) {
    return static_cast<uint32_t>(ratio * 40 * zoom / 100) * 65536u + static_cast<uint32_t>(40 * zoom / 100);
}

void Lyrsf_CVwCode::ApplyLdZoom(Lyrsf_CGXLd* cell) {
    cell->zoom(LdZoomSize(m_nXYRatio, m_nZoom), 2);
    cell->viewport()->update();
}

// Starts from the number in the zoom box, so a typed value counts even if it was not applied yet:
// "120%" and a step of 20 give 140. Text that is not a positive number falls back to the current
// zoom. The result stays within 50 to 300, so 290 and 20 give 300.
void Lyrsf_CVwCode::ZoomLd(int delta) {
    Lyrsf_CGXLd* cell = GetCurrentLdCell();
    if (!cell) return;
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    Vek_COptionBar* bar = frame ? frame->GetOptionBar() : nullptr;
    // The value the box shows, typed or chosen ("120%").
    bool read = false;
    const int typed =
        bar ? bar->GetZoomBox()->currentText().remove(QLatin1Char('%')).trimmed().toInt(&read) : 0;
    const int shown = read && typed > 0 ? typed : m_nZoom;
    // The zoom box's range.
    m_nZoom = std::clamp(shown + delta, 50, 300);
    if (bar) bar->ShowZoom(m_nZoom);
    ApplyLdZoom(cell);
    update();
}

// Takes the zoom as sent, without the limits of ZoomLd. It is ignored without a current LD cell,
// when the zoom is not positive or when `second` is not 0; the return value is 0 in each case.
int Lyrsf_CVwCode::OnZoomMessage(int zoom, int second) {
    Lyrsf_CGXLd* cell = GetCurrentLdCell();
    if (second != 0 || !cell || zoom <= 0) return 0;
    m_nZoom = zoom;
    ApplyLdZoom(cell);
    cell->m_nZoomFactor = zoom / 100;
    update();
    return 0;
}

bool Lyrsf_CVwCode::SelectionNamesBlockInstance(const Lyrsfc_CRichEditColor& text) const {
    // The database is read once per selected text, not at each update.
    const QString selected = text.GetSelectedText();
    // The answer is kept until another text is selected. The second flag is needed for the very
    // first question, when the stored text and the selection may both be empty.
    if (selected != m_debugFbText || !m_bDebugFbKnown) {
        m_debugFbText = selected;
        m_bDebugFbKnown = true;
        m_bDebugFbInstance =
            m_pDoc && m_pDoc->NamesBlockInstance(plat::codepage::GuardedBytes(selected));
    }
    return m_bDebugFbInstance;
}

// A text block hands its selected text to the document, an LD block its selected element to the
// grid. In LD nothing happens unless that element is a block.
void Lyrsf_CVwCode::DebugFB() {
    if (!m_pDoc) return;
    if (Lyrsfc_CRichEditColor* text = CurrentTextView()) {
        m_pDoc->BuildInstancePaths(plat::codepage::GuardedBytes(text->GetSelectedText()));
        return;
    }
    Lyrsf_CCodeWnd* grid = CurrentCodeGrid();
    Lyrsf_CGXLd* cell = grid ? grid->GetLdCell() : nullptr;
    if (!cell) return;
    _EltRef ref;
    if (cell->GetSelectedElementRef(&ref) == nak_kind::kBlock) grid->DebugFunctionBlock(ref);
}

void Lyrsf_CVwCode::InsertIdentifier() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    // The selector opens only after the project's changes have been saved; if SaveModifiedProject
    // returns false, the command ends here.
    if (!app || !m_pDoc || !m_pDoc->SaveModifiedProject()) return;
    Gwi_CInterface& selector = app->GetVariableSelector();
    if (selector.Gwi_ShowModalDialog(&app->GetDataServer(), std::string(), m_pDoc->GetPathName(), 0, 0, 0, 0,
                                     m_pDoc->GetTargetFeatures()) != 1)
        return;
    // The block may have changed while the selector was up.
    if (Lyrsfc_CRichEditColor* text = CurrentTextView())
        text->InsertKeyword(plat::codepage::ToQString(selector.Gwi_GetSelectedSymbolName()));
}

// Lets the user choose a block and writes the result into the current text view, followed by a
// blank like a keyword.
void Lyrsf_CVwCode::InsertBlock() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app || !m_pDoc || !m_pDoc->SaveModifiedProject()) return;
    // Each override has to be matched by one restore, so no return may be placed between here and
    // the end of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window()->raise();
    Tuvy_CObBlock description;
    Tuvy_CInterface& selector = app->GetBlockSelector();
    selector.SetMustCreateInstance(1);
    std::string chosen;
    const int result = selector.Tuvy_ShowDialog(chosen, m_pDoc->GetPathName(), &description, 0);
    if (result == 1)
        if (Lyrsfc_CRichEditColor* text = CurrentTextView()) text->InsertKeyword(plat::codepage::ToQString(chosen));
    QApplication::restoreOverrideCursor();
}

// The LD control: grid window, drawing, keys, mouse and the calls of its owner.
#include "controls/Nak/Nak_CEDLdCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// characters above 127 have where char is signed. Debug names, states and locked variables are all
// keyed by this upper-case form, so their lookups ignore case.
std::string NakUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Red lies in the lowest byte, then green, then blue, as NakRgb packs them: NakRgb(180, 205, 255)
// is 0xFFCDB4 and comes back here as 180, 205, 255. Bits above the third byte are ignored.
QColor NakColorRef(uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

constexpr uint32_t NakRgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// Visits every element in text order.
template <typename F>
void NakWalk(const std::vector<NakElement>& list, F&& visit) {
    // A branch is not visited itself, only the elements of its paths, the first path first and to
    // any depth. A visitor that needs the branch's own position has to go through the list itself,
    // as PaintList does.
    for (const NakElement& e : list) {
        if (e.type == NakElement::Type::Branch) {
            for (const std::vector<NakElement>& child : e.branches) NakWalk(child, visit);
        } else {
            visit(e);
        }
    }
}

// Only white space parts words. A dot or an underscore belongs to the word, so "Motor" is not a
// whole word in "Motor.Run".
bool NakIsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool NakMatches(std::string text, std::string what, bool matchCase, bool wholeWord) {
    if (what.empty()) return false;
    if (!matchCase) {
        text = NakUpper(text);
        what = NakUpper(what);
    }
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
        if (!wholeWord) return true;
        const bool before = p == 0 || NakIsSeparator(text[p - 1]);
        const size_t end = p + what.size();
        if (before && (end >= text.size() || NakIsSeparator(text[end]))) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- grid window

CEdLdGridWnd::CEdLdGridWnd(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
}

CEdLdGridWnd::~CEdLdGridWnd() = default;

// Hands back the previous flag so that a caller can silence the grid for a while and then restore
// what was set before.
int32_t CEdLdGridWnd::EnableMessageNotification(int32_t flag) {
    const int32_t previous = m_notify;
    m_notify = flag;
    return previous;
}

void CEdLdGridWnd::SendNotify(int32_t code) {
    if (m_notify) emit Notify(code);
}

// Puts the corners in order, so that the rest of the code may count on left <= right and top <=
// bottom: {5, 3, 2, 7} becomes {2, 3, 5, 7}. The anchor for a later Shift extension becomes the
// upper left corner, whichever corner the caller gave first.
void CEdLdGridWnd::SetNewSel(const NakRect& rect) {
    m_sel = rect;
    if (m_sel.right < m_sel.left) std::swap(m_sel.left, m_sel.right);
    if (m_sel.bottom < m_sel.top) std::swap(m_sel.top, m_sel.bottom);
    m_anchor = {m_sel.left, m_sel.top};
    viewport()->update();
}

void CEdLdGridWnd::GetCursorPosition(NakPoint* point, int32_t) const { *point = {m_sel.left, m_sel.top}; }

void CEdLdGridWnd::SetCursorPosition(const NakPoint& point, int32_t) {
    SetNewSel({point.x, point.y, point.x, point.y});
    const int x = point.x * m_cellW, y = point.y * m_cellH;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Scrolls only when the cell is not wholly in view, and then asks for its left edge at the
    // left of the viewport. With cells 60 wide, column 10 starts at 600; in a viewport of 500 at
    // scroll 0 its end, 660, is out of sight and the scroll bar is set to 600, as far as its range
    // allows.
    if (x < h->value() || x + m_cellW > h->value() + viewport()->width()) h->setValue(x);
    // The row shows with the strip of its block names above it.
    if (y < v->value() || y + TopMargin() + m_cellH > v->value() + viewport()->height()) v->setValue(y);
}

void CEdLdGridWnd::GetOffset(NakPoint* point) const {
    *point = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The reverse of the translation in paintEvent; the two must change together. With a top margin of
// 20 and a vertical scroll of 100, a click at y 50 becomes 130. A click in the margin strip at
// scroll 0 gives a negative y.
void CEdLdGridWnd::clicktologic(NakPoint* point) const {
    point->x += horizontalScrollBar()->value();
    point->y += verticalScrollBar()->value() - TopMargin();
}

void CEdLdGridWnd::SetScrollhor(QWidget*, int32_t, int32_t position) { horizontalScrollBar()->setValue(position); }
void CEdLdGridWnd::SetScrollver(QWidget*, int32_t, int32_t position) { verticalScrollBar()->setValue(position); }

// The width is in the low 16 bits and the height in the high ones, the reverse of zoom: 0x00280050
// means 80 wide and 40 high here, but 40 wide and 80 high there. The minimum of 8 also keeps the
// divisions by the cell size, in CellAt and PaintArea, away from zero.
void CEdLdGridWnd::SetSizeCell(uint32_t packed) {
    m_cellW = std::max(8, static_cast<int32_t>(packed & 0xFFFF));
    m_cellH = std::max(8, static_cast<int32_t>(packed >> 16));
    OnCellSizeChanged();
    viewport()->update();
}

void CEdLdGridWnd::zoom(uint32_t packed, int32_t) {
    m_cellH = std::max(8, static_cast<int32_t>(packed & 0xFFFF));
    m_cellW = std::max(8, static_cast<int32_t>(packed >> 16));
    OnCellSizeChanged();
    viewport()->update();
}

void CEdLdGridWnd::SetGridType(int32_t type) {
    m_gridType = type;
    viewport()->update();
}

// ---------------------------------------------------------------- control

CEDLdCtrl::CEDLdCtrl(QWidget* parent) : CEdLdGridWnd(parent) {
    // Selection, lines, background, TRUE, FALSE, block fill, shadow.
    const uint32_t defaults[8] = {0,
                                  NakRgb(180, 205, 255),
                                  NakRgb(0, 0, 0),
                                  NakRgb(255, 255, 255),
                                  NakRgb(0, 170, 0),
                                  NakRgb(200, 0, 0),
                                  NakRgb(255, 255, 255),
                                  NakRgb(190, 190, 190)};
    std::copy(std::begin(defaults), std::end(defaults), m_colors.colors);
    m_font.setPixelSize(11);
}

CEDLdCtrl::~CEDLdCtrl() { SetClipboardKey(std::string()); }

// Sets the scroll ranges, in pixels, from the program's size in cells. It has to run whenever the
// program, the cell size or the viewport changes, or the bars would stop short of the last rungs
// or run past them.
void CEDLdCtrl::ChangeSize() {
    NakPoint size;
    m_prog.GiveSize(size);
    // One spare column and row beyond the program, for insertions below it.
    horizontalScrollBar()->setRange(0, std::max(0, (size.x + 1) * m_cellW - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, TopMargin() + (size.y + 1) * m_cellH - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(m_cellW);
    verticalScrollBar()->setSingleStep(m_cellH);
    viewport()->update();
}

// Only the low byte counts: 13, 14 and 15 give 1, 2 and 3, and anything else falls back to 1. The
// label code in PaintElement then shows the name for 1, the alias in its place for 2, and both for
// 3; a variable without an alias shows its name in all three.
void CEDLdCtrl::SetModeInfo(int32_t mode) {
    const int32_t naming = (mode & 0xFF) - 12;
    m_nModeInfo = naming >= 1 && naming <= 3 ? naming : 1;
    viewport()->update();
}

void CEDLdCtrl::SetPolice(const std::string& faceName) { m_font.setFamily(QString::fromStdString(faceName)); }
void CEDLdCtrl::SetFontSize(int32_t size) {
    if (size > 0) m_font.setPixelSize(size);
}
// The comment settings are read again even when no colours are given, so a call with null serves
// to refresh them alone.
void CEDLdCtrl::SetColorDraw(const Colortype* colors) {
    ReadCommentSettings();
    if (!colors) return;
    // Slot 0 is the caller's to leave empty.
    std::copy(std::begin(colors->colors) + 1, std::end(colors->colors), m_colors.colors + 1);
    viewport()->update();
}
void CEDLdCtrl::SetShadowOffset(int16_t x, int16_t y) {
    m_shadowX = x;
    m_shadowY = y;
}
void CEDLdCtrl::SetDebugMode(int32_t flag) {
    m_bDebug = flag != 0;
    viewport()->update();
}
void CEDLdCtrl::DisplayState(int32_t flag) {
    m_bShowState = flag != 0;
    viewport()->update();
}

QColor CEDLdCtrl::Color(int slot) const { return NakColorRef(m_colors.colors[slot]); }

// ---------------------------------------------------------------- edits

void CEDLdCtrl::AfterEdit() {
    ChangeSize();
    SendNotify(nak_notify::kChanged);
}

// The reasons of the single-coil mode's refusals.
namespace nak_single_coil {
const char* const kNoOtherCoil = "A test has a single coil, its result: no other coil is added";
const char* const kNoJump = "A test has no jump or return: its coil gives its result";
const char* const kResultKept = "The coil of a test is its result: it is kept";
}  // namespace nak_single_coil

CLDProg::Outputs CEDLdCtrl::OutputsBeforeEdit() const {
    // Only the single-coil mode weighs an edit by its outputs: another
    // program is not walked at each key.
    return m_bSingleCoil ? m_prog.CountOutputs() : CLDProg::Outputs();
}

// Weighs an edit that has already been made against the counts taken before it. Only a change for
// the worse is refused: going from one coil to two is, going from none to one is not, and a
// program that already holds a jump can still be edited elsewhere. Going from some coils to none
// is refused as well.
bool CEDLdCtrl::EditStands(const CLDProg::Outputs& before) {
    if (!m_bSingleCoil) return true;
    const CLDProg::Outputs after = m_prog.CountOutputs();
    const char* reason = nullptr;
    if (after.jumps > before.jumps || after.returns > before.returns)
        reason = nak_single_coil::kNoJump;
    else if (after.coils > before.coils && after.coils > 1)
        reason = nak_single_coil::kNoOtherCoil;
    else if (after.coils == 0 && before.coils > 0)
        reason = nak_single_coil::kResultKept;
    if (!reason) return true;
    // Takes back the last action, so nothing else may be recorded between the edit and this call.
    // Callers run EditStands right after the edit and before AfterEdit, so a refused edit sends no
    // change notification.
    m_prog.WithdrawLastAction();
    ChangeSize();
    emit EditRefused(QString::fromLatin1(reason));
    return false;
}

// Returns 1 only when a coil had to be added, so the caller can tell that the program was changed.
// No notification is sent for it, since AfterEdit is not called.
int32_t CEDLdCtrl::SetSingleCoil(int32_t flag) {
    m_bSingleCoil = flag != 0;
    if (!m_bSingleCoil || m_prog.CountOutputs().coils > 0) return 0;
    // The result coil ends the last rung, whose power flow is then the
    // test's result; an empty program gets a rung for it.
    const int32_t last = m_prog.RungCount() - 1;
    // RungCount() - 1 is -1 for an empty program; the insertion is then asked for at row 0.
    const NakPoint beside{0, last < 0 ? 0 : m_prog.RungElementRow(last)};
    if (m_prog.Insert(beside, nak_kind::kCoil, true, true).x < 0) return 0;
    m_prog.UndoRequest(nak_undo::kNewHistory, 0);
    ChangeSize();
    return 1;
}

bool CEDLdCtrl::HoldsOnlyResultCoil() const {
    if (!m_bSingleCoil) return false;
    int32_t elements = 0;
    bool unnamedCoil = false;
    for (int32_t r = 0; r < m_prog.RungCount(); ++r) {
        // A comment or a label is the user's own text, so a rung with either means that the
        // program holds more than the coil.
        if (!m_prog.Rung(r).comment.empty() || !m_prog.Rung(r).label.empty()) return false;
        NakWalk(m_prog.Rung(r).elements, [&](const NakElement& e) {
            ++elements;
            // Overwritten at each element, so it describes the last one visited. That is enough,
            // because the result also asks for exactly one element: a contact followed by an
            // unnamed coil leaves it true, but the count is 2.
            unnamedCoil = e.type == NakElement::Type::Io && e.keyword == "OTE" && e.name.empty();
        });
    }
    return elements == 1 && unnamedCoil;
}

// The pattern of the inserting calls: count the outputs, edit, let EditStands judge, and only then
// move the cursor and tell the owner. A negative x from Insert means that nothing was inserted.
// The cursor moves before AfterEdit, so the owner already finds the new element selected when it
// is notified.
int32_t CEDLdCtrl::InsertKind(int32_t kind, int32_t series, int32_t after) {
    if (m_bReadOnly) return 0;
    const CLDProg::Outputs before = OutputsBeforeEdit();
    NakPoint at = m_prog.Insert({m_sel.left, m_sel.top}, kind, series != 0, after != 0);
    if (at.x < 0 || !EditStands(before)) return 0;
    // A block's first column holds its input pins: the block is its body.
    if (kind == nak_kind::kBlock) ++at.x;
    SetCursorPosition(at);
    AfterEdit();
    return 1;
}

// An output (a coil, a jump, a return) ends the rung of the selection.
int32_t CEDLdCtrl::InsertOutput(int32_t kind) {
    if (m_bReadOnly) return 0;
    const CLDProg::Outputs before = OutputsBeforeEdit();
    // The column of the selection plays no part: the insertion is asked for from column 0 of the
    // rung's element row. Where the selection stands on no rung, its own row is used.
    const int32_t r = m_prog.RungAtRow(m_sel.top);
    const NakPoint at =
        m_prog.Insert({0, r < 0 ? m_sel.top : m_prog.RungElementRow(r)}, kind, true, true);
    if (at.x < 0 || !EditStands(before)) return 0;
    SetCursorPosition(at);
    AfterEdit();
    return 1;
}

int32_t CEDLdCtrl::InsertCtc(int32_t series, int32_t after) { return InsertKind(nak_kind::kContact, series, after); }
int32_t CEDLdCtrl::InsertLinkCtc(int32_t series, int32_t after) { return InsertKind(nak_kind::kLink, series, after); }
int32_t CEDLdCtrl::InsertCoil(int32_t series, int32_t after) {
    // A coil on a coil goes in parallel; elsewhere it ends the rung.
    int32_t kind = 0;
    m_prog.ElementAt({m_sel.left, m_sel.top}, &kind);
    if (!nak_kind::IsCoil(kind)) return InsertOutput(nak_kind::kCoil);
    return InsertKind(nak_kind::kCoil, series, after);
}
int32_t CEDLdCtrl::InsertFbd(int32_t series, int32_t after) { return InsertKind(nak_kind::kBlock, series, after); }
int32_t CEDLdCtrl::InsertJump(int32_t, int32_t) { return InsertOutput(nak_kind::kJump); }
int32_t CEDLdCtrl::InsertReturn(int32_t, int32_t) { return InsertOutput(nak_kind::kReturn); }

int32_t CEDLdCtrl::InsertRung() {
    if (m_bReadOnly) return 0;
    const int32_t r = m_prog.InsertRung({m_sel.left, m_sel.top});
    SetCursorPosition({0, m_prog.RungTop(r)});
    AfterEdit();
    return 1;
}

int32_t CEDLdCtrl::InsertComment() {
    if (m_bReadOnly) return 0;
    const int32_t r = m_prog.RungAtRow(m_sel.top);
    // A rung that already has a comment is left alone, so this never overwrites a text with the
    // placeholder word set below.
    if (r < 0 || !m_prog.Rung(r).comment.empty()) return 0;
    _EltRef ref;
    ref.text = "Comment";
    ref.code = nak_set::kRungComment;
    const NakRect cell{0, m_prog.RungTop(r), 0, m_prog.RungTop(r)};
    if (!m_prog.SetRef(cell, &ref)) return 0;
    SetNewSel(cell);
    AfterEdit();
    return 1;
}

int32_t CEDLdCtrl::ChangeType(NakRect rect, int32_t kind) {
    if (m_bReadOnly || !m_prog.ChangeType({rect.left, rect.top}, kind)) return 0;
    AfterEdit();
    return 1;
}

void CEDLdCtrl::DeleteSel() {
    if (m_bReadOnly) return;
    const CLDProg::Outputs before = OutputsBeforeEdit();
    // In single-coil mode a deletion that takes the last coil is done first and then withdrawn as
    // a whole, together with the other elements it removed.
    if (!m_prog.DeleteRect(m_sel) || !EditStands(before)) return;
    AfterEdit();
}

void CEDLdCtrl::AlignRungRight() {
    if (m_bReadOnly) return;
    bool any = false;
    for (int32_t i = 0; i < m_prog.RungCount(); ++i) {
        if (m_prog.AlignRungRight(i)) {
            // All rungs aligned together are one undo step.
            if (any) m_prog.ReleaseOneAction();
            any = true;
        }
    }
    if (any) AfterEdit();
}

// Copies whole rungs, even when the selection covers a single cell. A selection that starts on no
// rung leaves the clipboard as it is; one that ends below the last rung copies up to that rung.
void CEDLdCtrl::PutInCBoard(int32_t, int32_t) {
    int32_t first = m_prog.RungAtRow(m_sel.top);
    int32_t last = m_prog.RungAtRow(m_sel.bottom);
    if (first < 0) return;
    if (last < 0) last = m_prog.RungCount() - 1;
    std::string text = m_prog.RungsText(first, last);
    if (m_clipboardKey.empty()) {
        QApplication::clipboard()->setText(plat::codepage::ToQString(text));
        return;
    }
    // The block's bytes are the clipboard's text as they stand.
    QzC_CCryptFile crypt;
    std::unique_ptr<char[]> block;
    const uint32_t n =
        crypt.EncryptBuffer(text.data(), static_cast<uint32_t>(text.size()), block, m_clipboardKey.c_str());
    // The readable copy is overwritten as soon as the encrypted block exists, also when the
    // encryption gave nothing.
    std::fill(text.begin(), text.end(), '\0');
    if (n == 0) return;  // nothing leaves in clear
    auto* data = new QMimeData;
    // The length is passed on because the block may contain zero bytes. ClipboardText asks for the
    // same format, so the two must agree on it. The clipboard takes ownership of the data object.
    data->setData(QStringLiteral("text/plain"), QByteArray(block.get(), static_cast<qsizetype>(n)));
    QApplication::clipboard()->setMimeData(data);
}

// The old key's bytes are overwritten before the new one is assigned, because an assignment alone
// may leave them in memory. The destructor passes an empty key for the same reason.
void CEDLdCtrl::SetClipboardKey(const std::string& key) {
    std::fill(m_clipboardKey.begin(), m_clipboardKey.end(), '\0');
    m_clipboardKey = key;
}

// An empty result has several causes: no clipboard, a block that does not decrypt with the key, or
// a text outside the code page. A caller that must tell the user which one, as Paste does for the
// last, has to convert the text itself.
std::string CEDLdCtrl::ClipboardText() const {
    const QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) return {};
    if (!m_clipboardKey.empty()) {
        const QMimeData* data = clipboard->mimeData();
        const QByteArray block = data ? data->data(QStringLiteral("text/plain")) : QByteArray();
        QzC_CCryptFile crypt;
        std::unique_ptr<char[]> text;
        const uint32_t n =
            crypt.DecryptBuffer(block.constData(), static_cast<uint32_t>(block.size()), text, m_clipboardKey.c_str());
        return n ? std::string(text.get(), n) : std::string();
    }
    std::string text;
    return plat::codepage::FromQString(clipboard->text(), text, nullptr) ? text : std::string();
}

void CEDLdCtrl::Paste(int32_t mode, int32_t) {
    if (m_bReadOnly) return;
    std::string text;
    if (!m_clipboardKey.empty()) {
        // A failed decryption gives an empty text, which the test for BOF below then turns away.
        text = ClipboardText();
    } else {
        // Rungs are 8-bit text: a clipboard text with a character the code
        // page cannot hold is refused with a word, not pasted in part.
        char32_t refused = 0;
        if (!plat::codepage::FromQString(QApplication::clipboard()->text(), text, &refused)) {
            QToolTip::showText(viewport()->mapToGlobal(QPoint(0, 0)), plat::codepage::QRefusalMessage(refused),
                               viewport());
            return;
        }
    }
    // rfind with position 0 looks at the start of the text only. Other clipboard text is ignored
    // without a message, before anything is recorded for undo.
    if (text.rfind("BOF", 0) != 0) return;
    const CLDProg::Outputs before = OutputsBeforeEdit();
    if (!m_prog.PasteRungs({m_sel.left, m_sel.top}, text, mode) || !EditStands(before)) return;
    AfterEdit();
}

// With `query` other than 0 this only reports, for instance to grey or tick a menu entry; with 0
// it sets the mode too. `checked` is worked out before the change, so it tells the state the
// element had. Both results are written first, so they are 0 on each early return.
void CEDLdCtrl::AnalyseSelectedElementForComment(NakRect rect, int32_t query, const char* what, int& enabled,
                                                  int& checked) {
    enabled = 0;
    checked = 0;
    const std::string mode = what ? what : "";
    const NakPoint cell{rect.left, rect.top};
    int32_t kind = 0;
    const NakElement* e = m_prog.ElementAt(cell, &kind);
    if (!e || e->type != NakElement::Type::Io || e->name.empty() || m_bReadOnly) return;
    enabled = 1;
    checked = e->commentMode == mode ? 1 : 0;
    if (query == 0 && m_prog.SetCommentMode(cell, mode)) AfterEdit();
}

void CEDLdCtrl::SetSettingsFile(const std::string& path) {
    m_strSettingsFile = path;
    ReadCommentSettings();
}

void CEDLdCtrl::SetCommentSource(CommentSource source) {
    m_commentSource = std::move(source);
    viewport()->update();
}

void CEDLdCtrl::ReadCommentSettings() {
    // Without a settings file the flags keep their present values; with one, a missing entry
    // counts as 0 and switches that comment off.
    if (m_strSettingsFile.empty()) return;
    m_bShowIOComments = plat::profile::GetInt(m_strSettingsFile, "Settings", "ShowIOVariableCommentsLD", 0) != 0;
    m_bShowInternalComments =
        plat::profile::GetInt(m_strSettingsFile, "Settings", "ShowInternalVariableCommentsLD", 0) != 0;
    viewport()->update();
}

// The element's own mode goes before the settings: "H" hides the comment without the source being
// asked, and "S" shows it whatever the settings say. With another mode the source's `io` answer
// picks the setting, so an I/O variable's comment stays hidden while m_bShowIOComments is off,
// even if internal ones are shown.
std::string CEDLdCtrl::ShownComment(const NakElement& e) const {
    std::string comment;
    bool io = false;
    if (e.type != NakElement::Type::Io || e.name.empty() || e.commentMode == "H" || !m_commentSource ||
        !m_commentSource(e.name, comment, io))
        return {};
    if (e.commentMode == "S" || (io ? m_bShowIOComments : m_bShowInternalComments)) return comment;
    return {};
}

std::string CEDLdCtrl::ShownCommentAt(NakPoint cell) const {
    int32_t kind = 0;
    const NakElement* e = m_prog.ElementAt(cell, &kind);
    return e ? ShownComment(*e) : std::string();
}

// ---------------------------------------------------------------- search

int32_t CEDLdCtrl::Search(_EltRef* ref, int32_t mode, int32_t matchCase, int32_t wholeWord, bool, int32_t wrap) {
    if (!ref) return 0;
    // The searchable cells in program order.
    struct Cell {
        NakPoint at;
        std::string text;
    };
    // Collected anew at each search, so the positions fit the program as it is now, after any
    // edit.
    std::vector<Cell> cells;
    for (int32_t r = 0; r < m_prog.RungCount(); ++r) {
        const NakRung& rung = m_prog.Rung(r);
        const int32_t row0 = m_prog.RungElementRow(r);
        if (!rung.comment.empty()) cells.push_back({{0, m_prog.RungTop(r)}, rung.comment});
        NakWalk(rung.elements, [&](const NakElement& e) {
            if (e.type == NakElement::Type::Block) {
                const std::string instance = e.NamedInstance();
                // A block covers three columns: for one at column 4 the inputs are found in column
                // 4, the body in 5 and the outputs in 6, each pin one row below the one before.
                // Name and instance are joined by a space, so that a whole-word search finds
                // either.
                cells.push_back({{e.x + 1, row0 + e.y}, e.name + (instance.empty() ? "" : " " + instance)});
                for (size_t i = 0; i < e.inputs.size(); ++i)
                    cells.push_back({{e.x, row0 + e.y + static_cast<int32_t>(i)}, e.inputs[i].variable});
                for (size_t i = 0; i < e.outputs.size(); ++i)
                    cells.push_back({{e.x + 2, row0 + e.y + static_cast<int32_t>(i)}, e.outputs[i].variable});
            } else {
                cells.push_back({{e.x, row0 + e.y}, e.name});
            }
        });
    }
    if (cells.empty()) return 0;
    const bool backward = mode == 3;
    const int n = static_cast<int>(cells.size());
    // Start beside the selection: beside its cell in the rung's order (an
    // element after a branch, the coil, lies above the branch's lower
    // row), or, on no cell, beside its place.
    int start = backward ? n - 1 : 0;
    const auto selected = std::find_if(cells.begin(), cells.end(), [this](const Cell& c) {
        return c.at.y == m_sel.top && c.at.x == m_sel.left;
    });
    if (selected != cells.end()) {
        const int at = static_cast<int>(selected - cells.begin());
        // Leaves out the selected cell itself, or repeating the search would stop at the same hit
        // again. The result may be -1 or n, which the search loop takes as having passed an end.
        start = backward ? at - 1 : at + 1;
    }
    // Runs only when no searchable cell is selected. With cells in rows 0, 1 and 4 and the
    // selection in row 3, the third cell is the first one past it: a forward search starts there,
    // at index 2, and a backward search one before, at index 1. If no cell lies past the
    // selection, forward starts at n and backward keeps the last cell.
    for (int i = 0; i < n && selected == cells.end(); ++i) {
        const NakPoint& p = cells[static_cast<size_t>(i)].at;
        const bool past = p.y > m_sel.top || (p.y == m_sel.top && p.x > m_sel.left);
        const bool at = p.y == m_sel.top && p.x == m_sel.left;
        if (!backward && (past)) {
            start = i;
            break;
        }
        if (!backward && i == n - 1) start = n;
        if (backward && (past || at)) {
            start = i - 1;
            break;
        }
    }
    for (int k = 0; k < n; ++k) {
        int i = backward ? start - k : start + k;
        if (i < 0 || i >= n) {
            if (!wrap) return 0;
            // i lies between -n and 2n - 1 here, so adding n once is enough to keep the remainder
            // from being negative: with 5 cells, -1 becomes 4 and 5 becomes 0. With wrapping, the
            // n steps test each cell once, the selected one last.
            i = (i + n) % n;
        }
        const Cell& c = cells[static_cast<size_t>(i)];
        if (NakMatches(c.text, ref->text, matchCase != 0, wholeWord != 0)) {
            SetCursorPosition(c.at);
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- debug

std::string CEDLdCtrl::GetDebugName(const std::string& name) const {
    const auto it = m_debugNames.find(NakUpper(name));
    return it == m_debugNames.end() ? std::string() : it->second;
}

void CEDLdCtrl::SetDebugName(const std::string& name, const std::string& debugName) {
    m_debugNames[NakUpper(name)] = debugName;
}

void CEDLdCtrl::SetVarState(const str_ldvarstate* state, const char* debugName) {
    if (!state) return;
    // The name field may fill its 256 characters without a closing zero, so its length is bounded;
    // the value is read in the same way. A given debugName replaces the name as the key, and
    // StateOf reaches it again through m_debugNames.
    const std::string key = NakUpper(debugName ? debugName : std::string(state->name, strnlen(state->name, 256)));
    m_states[key] = {state->state, std::string(state->value, strnlen(state->value, 256))};
    viewport()->update();
}

void CEDLdCtrl::ProcessLockedVarsList(const std::string&, const std::string&, Bosk_CListVar*,
                                      const std::vector<std::string>& locked) {
    // Each call replaces the whole list; names from an earlier call do not stay locked.
    m_locked.clear();
    for (const std::string& name : locked) m_locked.push_back(NakUpper(name));
    viewport()->update();
}

// The debug names are kept, so states that arrive later are still found under them.
void CEDLdCtrl::RemoveOutputParam() {
    m_states.clear();
    m_locked.clear();
    viewport()->update();
}

// Looks the name up in two steps. If "Start" has the debug name "R1.Start", the key START leads to
// R1.START, and the state is read there; without a debug name the variable's own name is the key.
// -1 means that there is nothing to show, which is also the answer for state 2.
int32_t CEDLdCtrl::StateOf(const std::string& name) const {
    if (name.empty()) return -1;
    std::string key = NakUpper(name);
    const auto d = m_debugNames.find(key);
    if (d != m_debugNames.end() && !d->second.empty()) key = NakUpper(d->second);
    const auto it = m_states.find(key);
    if (it == m_states.end() || it->second.first == 2) return -1;
    return it->second.first;
}

// For the pin "Q" of the instance "T1" this is "T1.Q". It is empty when a variable takes the
// output, since that variable is then the thing to watch, and when the instance or the pin has no
// name.
std::string CEDLdCtrl::OutputName(const NakElement& block, const NakPin& pin) {
    const std::string instance = block.NamedInstance();
    if (!pin.variable.empty() || instance.empty() || pin.name.empty()) return {};
    return instance + "." + pin.name;
}

std::string CEDLdCtrl::OutputValueOf(const NakElement& block, const NakPin& pin) const {
    if (!m_bDebug || !m_bShowState) return {};
    const std::string name = OutputName(block, pin);
    if (name.empty()) return {};
    std::string key = NakUpper(name);
    // The same detour over the debug name as in StateOf; both must build the key alike, or
    // SetVarState's entry is missed.
    if (const auto d = m_debugNames.find(key); d != m_debugNames.end() && !d->second.empty()) key = NakUpper(d->second);
    const auto it = m_states.find(key);
    return it == m_states.end() ? std::string() : it->second.second;
}

// Each name is followed by a comma, the last one too, and names that differ only in case are
// listed once in the spelling met first: Start, START and Lamp give "Start,Lamp,".
std::string CEDLdCtrl::GetVariableNames(int32_t) {
    std::string out;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(NakUpper(name)).second) out += name + ",";
    };
    for (int32_t r = 0; r < m_prog.RungCount(); ++r)
        NakWalk(m_prog.Rung(r).elements, [&](const NakElement& e) {
            if (e.type == NakElement::Type::Io) add(e.name);
            if (e.type == NakElement::Type::Block) {
                for (const NakPin& p : e.inputs) add(p.variable);
                // An output no variable takes is watched on the instance.
                for (const NakPin& p : e.outputs) add(p.variable.empty() ? OutputName(e, p) : p.variable);
            }
        });
    return out;
}

void CEDLdCtrl::GetJumpLabels(std::vector<std::string>& labels) {
    labels.clear();
    for (int32_t r = 0; r < m_prog.RungCount(); ++r)
        if (!m_prog.Rung(r).label.empty()) labels.push_back(m_prog.Rung(r).label);
}

int32_t CEDLdCtrl::GetSelectedElementRef(_EltRef* ref) { return m_prog.GetRef(m_sel, ref); }

// ---------------------------------------------------------------- rung marks

int32_t CEDLdCtrl::GetSelectedRungPos() const {
    const int32_t r = m_prog.RungAtRow(m_sel.top);
    // Rungs count from 1 for the owner and from 0 in the program; GetRungBreakpoint and
    // SetRungBreakpoint convert in the same way.
    return r < 0 ? -1 : r + 1;
}

int32_t CEDLdCtrl::GetRungBreakpoint(int32_t rung) const {
    // A number past the last rung has an answer of its own, so a caller can go up from 1 until it
    // gets kPastLast without asking for the count.
    if (rung > m_prog.RungCount()) return nak_mark::kPastLast;
    if (rung < 1) return nak_mark::kNoState;
    return m_prog.Rung(rung - 1).mark;
}

void CEDLdCtrl::SetRungBreakpoint(int32_t state, int32_t rung) {
    if (rung < 1 || rung > m_prog.RungCount() || state < 0 || state > 6) return;
    m_prog.SetRungMark(rung - 1, state);
    viewport()->update();
}

// ---------------------------------------------------------------- drawing

void CEDLdCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int ox = horizontalScrollBar()->value(), oy = verticalScrollBar()->value();
    // Puts the corner of cell (0, 0) at the logical origin, with the margin strip at negative y.
    // With a scroll of 100 and a margin of 20 the shift is -80, and the visible area handed on
    // starts at y 80.
    painter.translate(-ox, -oy + TopMargin());
    PaintArea(painter, QRect(ox, oy - TopMargin(), viewport()->width(), viewport()->height()));
}

void CEDLdCtrl::PaintArea(QPainter& painter, const QRect& logical) {
    painter.fillRect(logical, Color(nak_colour::kBackground));
    painter.setFont(m_font);
    // The extra column and row cover cells that show only in part at the right and lower edges.
    const int c0 = std::max(0, logical.left() / m_cellW), c1 = logical.right() / m_cellW + 1;
    const int r0 = std::max(0, logical.top() / m_cellH), r1 = logical.bottom() / m_cellH + 1;
    if (GridShown()) {
        painter.setPen(Color(nak_colour::kShadow));
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) painter.drawPoint(c * m_cellW, r * m_cellH);
    }
    // The selection.
    const NakRect& s = m_sel;
    // A light fill of the selection colour with its outline, so that the
    // selected elements stay readable whatever colour the set gives.
    const QRect selected(s.left * m_cellW, s.top * m_cellH, (s.right - s.left + 1) * m_cellW,
                         (s.bottom - s.top + 1) * m_cellH);
    QColor selection = Color(nak_colour::kSelection);
    painter.setPen(selection);
    // Set after the pen has taken the colour, so the outline stays opaque and only the fill is
    // light. The selection is painted before the rungs, whose wires and texts then lie over it.
    selection.setAlpha(70);
    painter.fillRect(selected, selection);
    painter.drawRect(selected.adjusted(0, 0, -1, -1));
    int32_t first = m_prog.RungAtRow(r0);
    // The topmost visible row can lie above the first rung, where RungAtRow finds none; drawing
    // then starts with rung 0. In any other case without a rung there is nothing to draw.
    if (first < 0 && m_prog.RungCount() > 0 && r0 < m_prog.RungTop(0)) first = 0;
    if (first < 0) return;
    for (int32_t i = first; i < m_prog.RungCount() && m_prog.RungTop(i) <= r1; ++i) PaintRung(painter, i, logical);
}

// Column 0 belongs to the number, the label and the mark. The left rail stands at the start of
// column 1 and the right one at the rung's endX; the elements lie between them.
void CEDLdCtrl::PaintRung(QPainter& painter, int32_t index, const QRect&) {
    const NakRung& rung = m_prog.Rung(index);
    const int W = m_cellW, H = m_cellH;
    const int top = m_prog.RungTop(index) * H;
    const int32_t row0 = m_prog.RungElementRow(index);
    const int height = m_prog.RungHeight(index) * H;
    const QColor wire = Color(nak_colour::kLines), text = Color(nak_colour::kLines);
    // Rung number, label and mark in column 0.
    painter.setPen(text);
    QString number = QString::number(index + 1);
    if (!rung.label.empty()) number += "\n" + plat::codepage::ToQString(rung.label) + ":";
    painter.drawText(QRect(2, row0 * H, W - 4, H), Qt::AlignLeft | Qt::AlignVCenter, number);
    const int mark = rung.mark;
    const QRect dot(W - 16, row0 * H + H / 2 - 6, 12, 12);
    const bool onBreakpoint =
        mark == nak_mark::kCurrentOnBreakpoint || mark == nak_mark::kCurrentSecondOnBreakpoint;
    if (mark == nak_mark::kBreakpoint || onBreakpoint) {
        painter.setBrush(QColor(200, 0, 0));
        painter.setPen(QColor(200, 0, 0));
        painter.drawEllipse(dot);
    } else if (mark == nak_mark::kBreakpointNotStanding) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QColor(200, 0, 0));
        painter.drawEllipse(dot);
    }
    // Counts on the order of the mark values: the current-position marks must follow one another
    // from kCurrent to kCurrentSecondOnBreakpoint, with the second kind at the end, because the
    // arrow's colour is chosen by comparison as well.
    if (mark >= nak_mark::kCurrent && mark <= nak_mark::kCurrentSecondOnBreakpoint) {
        const QColor arrow = mark >= nak_mark::kCurrentSecond ? QColor(0, 160, 0) : QColor(230, 200, 0);
        painter.setBrush(arrow);
        painter.setPen(Qt::black);
        // Beside a breakpoint's disc when the cell has room for both, so
        // that the disc stays in sight under the current position.
        constexpr int kRoomForBoth = 48;
        // In a cell 60 wide the disc starts at 44; the shift of 16 puts the arrow's tip at 42,
        // just before it. In a cell 40 wide there is no shift and the arrow is painted over the
        // disc.
        const int shift = onBreakpoint && W >= kRoomForBoth ? dot.width() + 4 : 0;
        const QPoint tip(W - 2 - shift, row0 * H + H / 2);
        const QPoint pts[3] = {tip, QPoint(tip.x() - 12, tip.y() - 7),
                               QPoint(tip.x() - 12, tip.y() + 7)};
        painter.drawPolygon(pts, 3);
    }
    painter.setBrush(Qt::NoBrush);
    if (!rung.comment.empty()) {
        QFont italic = m_font;
        italic.setItalic(true);
        painter.setFont(italic);
        painter.setPen(text);
        painter.drawText(QRect(W, top, std::max(rung.endX, 4) * W, H), Qt::AlignLeft | Qt::AlignVCenter,
                         plat::codepage::ToQString(rung.comment));
        painter.setFont(m_font);
    }
    // Rails.
    painter.setPen(QPen(wire, 2));
    painter.drawLine(W, row0 * H, W, top + height);
    painter.drawLine(rung.endX * W, row0 * H, rung.endX * W, top + height);
    PaintList(painter, rung.elements, row0, rung.endX, true);
}

void CEDLdCtrl::PaintList(QPainter& painter, const std::vector<NakElement>& list, int32_t row0, int32_t endX,
                          bool top) {
    // Needed before front() below, which must not be called on an empty list.
    if (list.empty()) return;
    const int W = m_cellW, H = m_cellH;
    const QColor wire = Color(nak_colour::kLines);
    const int y = (row0 + list.front().y) * H + H / 2;
    // x is the column up to which the wire has been drawn. The rung's own list starts at the left
    // rail, a branch path at its first element. The whole list lies on the row of its first
    // element, so one y serves for all its wires.
    int x = top ? 1 : list.front().x;
    for (const NakElement& e : list) {
        painter.setPen(QPen(wire, 1));
        if (e.x > x) painter.drawLine(x * W, y, e.x * W, y);
        if (e.type == NakElement::Type::Branch) {
            int32_t end = e.x;
            for (const std::vector<NakElement>& child : e.branches) {
                // The branch closes at the right edge of its widest path, counting nested ones; a
                // block takes 3 columns and any other element 1. With a contact in one path and a
                // block in another, both at column 2, the edges are 3 and 5, so the branch ends at
                // 5 and the contact's path is drawn on from 3 to 5.
                int32_t right = e.x;
                NakWalk(child, [&](const NakElement& c) {
                    right = std::max(right, c.x + (c.type == NakElement::Type::Block ? 3 : 1));
                });
                end = std::max(end, right);
            }
            // Relies on the branch having at least one path, and on its first and last paths
            // having an element.
            const int yFirst = (row0 + e.branches.front().front().y) * H + H / 2;
            const int yLast = (row0 + e.branches.back().front().y) * H + H / 2;
            painter.setPen(QPen(wire, 1));
            painter.drawLine(e.x * W, yFirst, e.x * W, yLast);
            painter.drawLine(end * W, yFirst, end * W, yLast);
            // The common end is passed down as endX, which makes the shorter paths run on to the
            // closing line.
            for (const std::vector<NakElement>& child : e.branches) PaintList(painter, child, row0, end, false);
            x = end;
        } else {
            PaintElement(painter, e, row0);
            x = e.x + (e.type == NakElement::Type::Block ? 3 : 1);
        }
    }
    painter.setPen(QPen(wire, 1));
    if (endX > x) painter.drawLine(x * W, y, endX * W, y);
}

void CEDLdCtrl::PaintElement(QPainter& painter, const NakElement& e, int32_t row0) {
    const int W = m_cellW, H = m_cellH;
    const int px = e.x * W, py = (row0 + e.y) * H, my = py + H / 2;
    const QColor wire = Color(nak_colour::kLines), text = Color(nak_colour::kLines);
    // Used for variables and for block pins alike, so the naming mode set by SetModeInfo applies
    // to both.
    const auto label = [&](const std::string& name, const std::string& alias) {
        QString shown = plat::codepage::ToQString(name);
        if (m_nModeInfo == 2 && !alias.empty()) shown = plat::codepage::ToQString(alias);
        if (m_nModeInfo == 3 && !alias.empty()) shown += "\n" + plat::codepage::ToQString(alias);
        return shown;
    };
    const auto lockMark = [&](const std::string& name) {
        if (std::find(m_locked.begin(), m_locked.end(), NakUpper(name)) != m_locked.end())
            painter.fillRect(QRect(px + W - 8, py + 2, 6, 6), QColor(230, 120, 0));
    };
    if (e.type == NakElement::Type::Io) {
        int32_t kind = nak_kind::kNone;
        // Both the debug mode and the state display must be on; otherwise the element is drawn as
        // one without a state.
        const int32_t state = m_bDebug && m_bShowState ? StateOf(e.name) : -1;
        const bool coil = e.keyword.rfind("OT", 0) == 0;
        // A contact shows the power it passes: a negated one passes while
        // its variable is FALSE. A coil shows its variable.
        const int32_t flow = !coil && e.keyword == "XIO" && state >= 0 ? 1 - state : state;
        const QColor pen = flow == 1 ? Color(nak_colour::kTrue) : flow == 0 ? Color(nak_colour::kFalse) : wire;
        // Here `kind` only says that a letter is to be drawn. The words must be the same as in
        // kLetters below, or the letter would be missing.
        for (const char* k : {"XIO", "XIP", "XIF", "OTO", "OTS", "OTR", "OTP", "OTF"})
            if (e.keyword == k) kind = 1;
        const int a = px + W * 35 / 100, b = px + W * 65 / 100, h = H / 5;
        painter.setPen(QPen(wire, 1));
        if (e.keyword == "XIL") {
            painter.drawLine(px, my, px + W, my);
        } else {
            painter.drawLine(px, my, a, my);
            painter.drawLine(b, my, px + W, my);
            painter.setPen(QPen(pen, state >= 0 ? 3 : 2));
            if (coil) {
                // Qt counts arc angles in sixteenths of a degree. The first arc runs from 100 to
                // 260 degrees and the second from -80 to 80, which gives the two round brackets of
                // a coil.
                painter.drawArc(QRect(a, my - h, 2 * h, 2 * h), 100 * 16, 160 * 16);
                painter.drawArc(QRect(b - 2 * h, my - h, 2 * h, 2 * h), -80 * 16, 160 * 16);
            } else {
                painter.drawLine(a, my - h, a, my + h);
                painter.drawLine(b, my - h, b, my + h);
            }
            // Only a contact is filled; a coil shows its state by the colour and width of its
            // brackets.
            const bool filled = flow == 1 && !coil;
            if (filled) painter.fillRect(QRect(a + 2, my - h + 2, b - a - 3, 2 * h - 3), Color(nak_colour::kTrue));
            if (kind) {
                // The mark stays readable over the filled contact.
                if (filled) painter.setPen(QPen(text, 2));
                static const std::pair<const char*, const char*> kLetters[] = {
                    {"XIO", "/"}, {"OTO", "/"}, {"XIP", "P"}, {"OTP", "P"},
                    {"XIF", "N"}, {"OTF", "N"}, {"OTS", "S"}, {"OTR", "R"}};
                for (const auto& [word, letter] : kLetters)
                    if (e.keyword == word)
                        painter.drawText(QRect(a, my - h, b - a, 2 * h), Qt::AlignCenter, letter);
            }
            painter.setPen(text);
            painter.drawText(QRect(px + 1, py + 1, W - 2, my - h - py - 1), Qt::AlignHCenter | Qt::AlignBottom,
                             label(e.name, e.alias));
            if (const std::string comment = ShownComment(e); !comment.empty()) {
                QFont small = m_font;
                // QFontInfo gives the size really in use, whichever way the font was set. At 11
                // pixels the comment gets 11 * 4 / 5 = 8, and it never goes below 6.
                small.setPixelSize(std::max(6, QFontInfo(m_font).pixelSize() * 4 / 5));
                small.setItalic(true);
                painter.setFont(small);
                const QRect below(px + 1, my + h + 1, W - 2, py + H - my - h - 2);
                painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                                 QFontMetrics(small).elidedText(plat::codepage::ToQString(comment), Qt::ElideRight,
                                                                below.width()));
                painter.setFont(m_font);
            }
        }
        lockMark(e.name);
        return;
    }
    if (e.type == NakElement::Type::Block) {
        // One row for each pin of the longer side, and at least one, so that a block without pins
        // still has a body. Two inputs and one output give two rows.
        const int rows = std::max<int>(1, static_cast<int>(std::max(e.inputs.size(), e.outputs.size())));
        const QRect body(px + W + 4, py + 4, W - 8, rows * H - 8);
        // Painted before the body, which then covers all but the offset edge.
        if (m_shadowX != 0 || m_shadowY != 0) painter.fillRect(body.translated(m_shadowX, m_shadowY), Color(nak_colour::kShadow));
        painter.setPen(QPen(wire, 2));
        painter.setBrush(Color(nak_colour::kBlockFill));
        painter.drawRect(body);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(text);
        QFont bold = m_font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(body.left(), body.top() + 1, body.width(), H / 3), Qt::AlignHCenter | Qt::AlignTop,
                         plat::codepage::ToQString(e.name));
        painter.setFont(m_font);
        // The instance name above the block, clear of its pin names; a
        // block only numbered shows none.
        if (const std::string instance = e.NamedInstance(); !instance.empty())
            painter.drawText(QRect(px, py - H / 3, 3 * W, H / 3 + 3), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                             plat::codepage::ToQString(instance));
        for (size_t i = 0; i < e.inputs.size(); ++i) {
            const int y = py + static_cast<int>(i) * H + H / 2;
            painter.setPen(QPen(wire, 1));
            // The first input without a variable is where the rung's wire enters, so its line
            // covers the full column and meets the wire that PaintList draws up to the block. The
            // other pins get a short line, with the variable's name at its outer side.
            if (i > 0 || !e.inputs[i].variable.empty()) painter.drawLine(px + W / 2, y, body.left(), y);
            else painter.drawLine(px, y, body.left(), y);
            painter.setPen(text);
            painter.drawText(QRect(body.left() + 2, y - 7, body.width() / 2, 14), Qt::AlignLeft | Qt::AlignVCenter,
                             plat::codepage::ToQString(e.inputs[i].name));
            painter.drawText(QRect(px, y - H / 2, W / 2 + W / 3, H / 2), Qt::AlignRight | Qt::AlignBottom,
                             label(e.inputs[i].variable, e.inputs[i].alias));
        }
        for (size_t i = 0; i < e.outputs.size(); ++i) {
            const int y = py + static_cast<int>(i) * H + H / 2;
            painter.setPen(QPen(wire, 1));
            // As on the input side: the first output without a variable carries the wire on to the
            // end of the third column, where PaintList goes on drawing.
            if (i > 0 || !e.outputs[i].variable.empty()) painter.drawLine(body.right(), y, px + 2 * W + W / 2, y);
            else painter.drawLine(body.right(), y, px + 3 * W, y);
            painter.setPen(text);
            painter.drawText(QRect(body.left() + body.width() / 2, y - 7, body.width() / 2 - 2, 14),
                             Qt::AlignRight | Qt::AlignVCenter, plat::codepage::ToQString(e.outputs[i].name));
            painter.drawText(QRect(px + 2 * W + W / 6, y - H / 2, W - W / 6, H / 2), Qt::AlignLeft | Qt::AlignBottom,
                             label(e.outputs[i].variable, e.outputs[i].alias));
            // While debugging, an output no variable takes shows the value
            // of the instance's output.
            if (const std::string value = OutputValueOf(e, e.outputs[i]); !value.empty())
                painter.drawText(QRect(px + 2 * W + W / 6, y, W - W / 6, H / 2), Qt::AlignLeft | Qt::AlignTop,
                                 plat::codepage::ToQString(value));
        }
        return;
    }
    // Reached by whatever is neither an Io element nor a block; of these, a jump shows its target
    // and any other is drawn as a return.
    painter.setPen(QPen(wire, 1));
    painter.drawLine(px, my, px + W / 4, my);
    painter.setPen(text);
    const QString shown = e.type == NakElement::Type::Jump ? ">>" + plat::codepage::ToQString(e.name) : "<RET>";
    painter.drawText(QRect(px + W / 4, py, W * 3 / 4, H), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---------------------------------------------------------------- events

void CEDLdCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size, so they are worked out again after the base class
    // has handled the resize.
    ChangeSize();
}

void CEDLdCtrl::scrollContentsBy(int, int) {
    viewport()->update();
    SendNotify(nak_notify::kScrolled);
}

NakPoint CEDLdCtrl::CellAt(QPoint client) const {
    NakPoint p{client.x(), client.y()};
    clicktologic(&p);
    // The division rounds towards zero, so a click in the margin strip above row 0 still gives row
    // 0 while the strip is lower than a cell: -15 / 40 is 0.
    return {p.x / m_cellW, p.y / m_cellH};
}

void CEDLdCtrl::MoveSelection(int dx, int dy, bool extend) {
    // When extending, the corner that moves is the one opposite the anchor. With the anchor at
    // column 2 and columns 2 to 4 selected, Shift+Left takes the right edge from 4 to 3; with
    // columns 0 to 2 selected it is the left edge that moves. The cursor never goes below 0.
    NakPoint cursor = extend ? NakPoint{m_sel.left == m_anchor.x ? m_sel.right : m_sel.left,
                                        m_sel.top == m_anchor.y ? m_sel.bottom : m_sel.top}
                             : NakPoint{m_sel.left, m_sel.top};
    cursor.x = std::max(0, cursor.x + dx);
    cursor.y = std::max(0, cursor.y + dy);
    if (!extend) {
        SetCursorPosition(cursor);
    } else {
        const NakPoint anchor = m_anchor;
        // Written directly and not through SetNewSel, which would move the anchor to the new upper
        // left corner.
        m_sel = {std::min(anchor.x, cursor.x), std::min(anchor.y, cursor.y), std::max(anchor.x, cursor.x),
                 std::max(anchor.y, cursor.y)};
        viewport()->update();
    }
    // The same code announces a moved selection and an edit, so an owner that gets it cannot
    // conclude that the program has changed.
    SendNotify(nak_notify::kChanged);
}

void CEDLdCtrl::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: MoveSelection(-1, 0, shift); return;
    case Qt::Key_Right: MoveSelection(1, 0, shift); return;
    case Qt::Key_Up: MoveSelection(0, -1, shift); return;
    case Qt::Key_Down: MoveSelection(0, 1, shift); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: SendNotify(nak_notify::kOpen); return;
    case Qt::Key_Space: SendNotify(nak_notify::kTypeKey); return;
    case Qt::Key_Delete: DeleteSel(); return;
    // F2, F3 and F4 insert in series before, in series after and in parallel; F6 to F8 do the same
    // for blocks. The read-only test is made inside the insert functions, so the keys need none
    // here.
    case Qt::Key_F2: InsertCtc(1, 0); return;
    case Qt::Key_F3: InsertCtc(1, 1); return;
    case Qt::Key_F4: InsertCtc(0, 1); return;
    case Qt::Key_F5:
        // A limited program takes no coil from the keys; in single-coil
        // mode the refusal is told.
        if (!m_prog.IsLimited() || m_bSingleCoil) InsertCoil(0, 1);
        return;
    case Qt::Key_F6: InsertFbd(1, 0); return;
    case Qt::Key_F7: InsertFbd(1, 1); return;
    case Qt::Key_F8: InsertFbd(0, 1); return;
    case Qt::Key_F9:
        if (!m_prog.IsLimited() || m_bSingleCoil) InsertJump(0, 1);
        return;
    case Qt::Key_F10: InsertReturn(0, 1); return;
    default: break;
    }
    // In a read-only program none of the Ctrl keys below is taken; they go on to the base class.
    if (ctrl && !m_bReadOnly) {
        const auto undo = [&](int32_t code) {
            // UndoRequest returning 0 leaves the size as it is and the owner untold.
            if (m_prog.UndoRequest(code, 0)) AfterEdit();
        };
        switch (event->key()) {
        case Qt::Key_Z: undo(nak_undo::kUndo); return;
        case Qt::Key_Y: undo(nak_undo::kRedo); return;
        case Qt::Key_C: PutInCBoard(0); return;
        case Qt::Key_X:
            PutInCBoard(0);
            DeleteSel();
            return;
        case Qt::Key_V: Paste(nak_paste::kParallel); return;
        case Qt::Key_R: InsertRung(); return;
        default: break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CEDLdCtrl::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const NakPoint cell = CellAt(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier) {
        const NakPoint anchor = m_anchor;
        // The anchor stays where the last plain click or cursor move put it: with the anchor at
        // (3, 2), a Shift click on (1, 5) selects columns 1 to 3 and rows 2 to 5.
        m_sel = {std::min(anchor.x, cell.x), std::min(anchor.y, cell.y), std::max(anchor.x, cell.x),
                 std::max(anchor.y, cell.y)};
        viewport()->update();
    } else {
        SetNewSel({cell.x, cell.y, cell.x, cell.y});
    }
    SendNotify(nak_notify::kChanged);
}

void CEDLdCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const NakPoint cell = CellAt(event->position().toPoint());
    // A double click always ends with a single cell selected, also when Shift is held, so that the
    // owner opens the element under the mouse.
    SetNewSel({cell.x, cell.y, cell.x, cell.y});
    SendNotify(nak_notify::kOpen);
}

void CEDLdCtrl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

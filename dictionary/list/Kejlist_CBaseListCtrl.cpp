/*
 * Runs a tree-like grid of declared variables, parameters and types. Rows are built from database
 * records; a composite row makes its element rows when first opened, and its initial value is
 * split among them and joined again from them. SetServer, SetPaths and _InitAllLists come first,
 * since rows are classed by the type caches. While debugging, rows on screen are declared with the
 * reader, whose changes come back by variable name and are led to their rows through maps; lock
 * marks are worked out from a list of locked names. m_Columns tells which cell holds what, a
 * negative index meaning no such column.
 */
#include "dictionary/list/Kejlist_CBaseListCtrl.h"

#include <fstream>
#include <istream>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QDrag>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <utility>
#include <cstdlib>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "selectors/Tuvy/Tuvy_CBlockListCtrl.h"
#include "dictionary/list/Kejlist_Transfer.h"
#include "dictionary/list/Kejlist_Values.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

namespace {

// Starts at 1 and gives each constructed list its own number. The number travels in the drag
// records, so a drop can tell which list the rows came from.
std::atomic<uint32_t> g_nextListSerial{1};

constexpr uint32_t kGrey = 0xC0C0C0;
// Colours are held with red in the lowest byte, as ToQColor reads them, so 0x0000FF is pure red
// and 0xFF0000 would be blue.
constexpr uint32_t kRed = 0x0000FF;
// Compared with a type reference, not with an elementary code: a value of this type may be a
// string literal even when LIT_IsConstant refuses it.
constexpr int32_t kTypeString = 6;
constexpr int kLibraryImage = 6;
// The name of an SFC block's child block among its members follows "__".
const std::string kChildMarker = "__";

// The debug maps and the locked-name sets are keyed by this form, so a name must go through it
// both when stored and when looked up.
std::string Upper(const std::string& text) { return plat::text::ToUpperAscii(text); }

}  // namespace

// Takes a serial number and hooks the base list's callbacks to this class. The hooks call members
// of this object, which is why the destructor undoes them before the base class takes the rows
// down.
Kejlist_CBaseListCtrl::Kejlist_CBaseListCtrl(QWidget* parent)
    : CListCtrlEx(parent), m_uListSerial(g_nextListSerial++) {
    SetExtendedStyle(LVS_EX_MULTI_SELECT);
    SetLineMode(0);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    OnBeginDrag = [this] { OnListBeginDrag(); };
    // Opening is the moment the element rows are made: until then a composite row holds a
    // placeholder child that OnListExpanding replaces.
    OnRowOpening = [this](int item) { OnListExpanding(item); };
    // A deleted row's variables leave the reader with it.
    OnDeleteItem = [this](CRowObj* row) {
        // The row is on its way out, so its cells are not cleared (false). The test for an empty
        // map keeps deletions cheap outside debugging.
        if (!m_DeclaredRows.empty()) _WithdrawRow(static_cast<CDicRowObj*>(row), false);
    };
    SetImageList(ListImages());
    // Tab reaches the list's own keys (OnKeyDownTab) instead of leaving it.
    setTabKeyNavigation(true);
    // While debugging, the reader follows the rows on screen once the list
    // has rested for the timer delay after a scroll, a resize, or a row
    // opening or closing.
    m_pScrollTimer = new QTimer(this);
    // Single shot, and started again by each scroll: a burst of scroll events ends in one timeout,
    // after the last of them.
    m_pScrollTimer->setSingleShot(true);
    connect(m_pScrollTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnListScroll(); });
    // Opening a row both moves the rows below it and adds rows without lock marks, so it needs the
    // delayed declaration and a new lock pass. The locked names are handed over as a copy because
    // SetVarLockedFlags overwrites m_lockedVars.
    connect(this, &QTreeView::expanded, this, [this] {
        OnListScroll();
        // The elements just made show their locks from the last locked list.
        if (_m_bDebug && m_bLockedListInit) SetVarLockedFlags(std::vector<std::string>(m_lockedVars), 0);
    });
    connect(this, &QTreeView::collapsed, this, [this] { OnListScroll(); });
}

// Tab moves between cells unless a cell is being edited or Ctrl or Alt is held; those cases go to
// the base class, so an open editor keeps its own Tab handling.
void Kejlist_CBaseListCtrl::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && state() != EditingState && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Qt reports Shift+Tab as Key_Backtab on its own; the Shift test also covers a plain
        // Key_Tab that arrives with the modifier.
        OnKeyDownTab(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    CListCtrlEx::keyPressEvent(event);
}

// Moves the selection by one cell, or by one row in line mode, and wraps at the ends. The special
// empty row at the bottom is not entered by Tab, though the move may start on it. With five rows,
// the last one special, lastRow is 3: Tab in the last column of row 3 goes to row 0, first column.
void Kejlist_CBaseListCtrl::OnKeyDownTab(bool backward) {
    const QModelIndex current = currentIndex();
    int row = -1;
    // Turns the current index into a display line by searching from the top. Without a current
    // index, row stays -1 and the method returns below.
    for (int i = 0; current.isValid() && i < GetItemCount(); ++i)
        if (GetRow(i) == RowOf(current)) {
            row = i;
            break;
        }
    int lastRow = GetItemCount() - 1;  // the last row Tab enters
    // When the special row is the sole row, lastRow becomes -1 here and there is nothing to move
    // to.
    if (lastRow >= 0 && GetRow(lastRow)->IsSpecialEmptyRow()) --lastRow;
    const int lastPosition = GetColumnCount() - 1;
    if (row < 0 || lastRow < 0 || lastPosition < 0) return;
    // Works on the visual position, since the user may have moved columns; the logical index is
    // looked up again just before the cell is selected.
    int position = header()->visualIndex(std::max(0, current.column()));
    if (m_bLineMode) {
        // With five rows and a special last one, row 4 is past lastRow 3 and Tab stays put. In a
        // list without the special row, row equals lastRow and the wrap to 0 below applies.
        if (!backward && row == GetItemCount() - 1 && row > lastRow) return;  // on the special line
        row = backward ? (row <= 0 ? lastRow : row - 1) : (row >= lastRow ? 0 : row + 1);
    } else if (!backward) {
        // The second condition sends Tab from any cell of the special row straight to the first
        // cell of row 0 instead of along that row.
        if (position < lastPosition && row <= lastRow) {
            ++position;
        } else {
            row = row >= lastRow ? 0 : row + 1;
            position = 0;
        }
    } else if (position > 0) {
        --position;
    } else {
        // From the first cell of row 0 or of the special row, going back lands in the last column
        // of lastRow.
        row = row <= 0 || row > lastRow ? lastRow : row - 1;
        position = lastPosition;
    }
    // Cleared before the new selection, because the list allows multiple selection and the old
    // cell would otherwise stay marked.
    DeselectAll();
    CRowObj* target = GetRow(row);
    if (m_bLineMode) {
        EnsureVisible(target);
        SelectItem(target);
        return;
    }
    const int column = header()->logicalIndex(position);
    SelectCell(target, column);
    scrollTo(IndexOf(target, column));
}

// Takes the live-value machinery down while the rows and this class's members still exist.
Kejlist_CBaseListCtrl::~Kejlist_CBaseListCtrl() {
    // Must come first: withdrawing the variables reads names from the rows and clears cells in
    // them.
    FreeReadVar();
    // The base class deletes the rows after this class's members are gone; the hook would then
    // read a destroyed m_DeclaredRows.
    OnDeleteItem = nullptr;
    // The list module's part goes after ours and takes the rows away, which
    // moves the scroll bar and closes rows: none of that reaches us then.
    verticalScrollBar()->disconnect(this);
    disconnect(this, &QTreeView::expanded, this, nullptr);
    disconnect(this, &QTreeView::collapsed, this, nullptr);
}

std::vector<QPixmap> Kejlist_CBaseListCtrl::ListImages() {
    // Images 16 pixels wide; the dictionary shows image 6, the mark of a
    // type from a library (the block selector's). The others are null, so a
    // cell of their index shows no image.
    std::vector<QPixmap> images(kLibraryImage + 1);
    QPixmap& library = images[kLibraryImage];
    library = QPixmap(16, 16);
    // A new QPixmap has undefined content, so it is made transparent before the smaller mark is
    // drawn on it.
    library.fill(Qt::transparent);
    const QPixmap mark = Tuvy_CBlockListCtrl::LibraryMark();
    QPainter painter(&library);
    // Centres the mark: one 10 pixels wide starts at (16 - 10) / 2 = 3.
    painter.drawPixmap((16 - mark.width()) / 2, (16 - mark.height()) / 2, mark);
    return images;
}

// Keeps the pointer without taking ownership and drops the configuration list, which
// _IsConfigVelmora3 reads again from the new server when next asked. The type and block caches
// still hold the old server's data until _InitAllLists runs.
void Kejlist_CBaseListCtrl::SetServer(Ruk_CDataServer* server) {
    m_pDataServer = server;
    m_configurations.clear();
}

// The font and the timer delay come from the settings file, the colours and column widths from the
// project's own file. It has to run before columns are inserted, since _InsertCol uses default
// widths while m_sListFile is empty.
void Kejlist_CBaseListCtrl::SetPaths(const std::string& settingsFile, const std::string& projectFolder) {
    m_sSettingsFile = settingsFile;
    m_sProjectFolder = projectFolder;
    m_sListFile = projectFolder + "/DDCconf.ini";
    _ReadFont();
    _ReadColors();
    // Milliseconds, as QTimer takes them; OnListScroll raises a negative setting to 0.
    m_nTimerDelay = plat::profile::GetInt(m_sSettingsFile, "Settings", "DICTimerDelay", 5);
}

namespace {

constexpr const char* kColorsSection = "COLORS";
constexpr const char* kFontSection = "DICFONT";
constexpr const char* kDefaultFace = "MS Sans Serif";

// The lowest byte is red: 0xFFFF00 gives red 0, green 255, blue 255, which is cyan. FromQColor is
// the exact inverse for 24-bit colours.
QColor ToQColor(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }
uint32_t FromQColor(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

}  // namespace

// Overwrites a colour when its key holds a plain decimal number; a missing or malformed key leaves
// the colour the list already has. The read-only text colour is not stored in the file and is set
// to its fixed value on each call.
void Kejlist_CBaseListCtrl::_ReadColors() {
    m_crReadOnlyText = 0x969696;
    if (m_sListFile.empty()) return;
    const std::pair<const char*, uint32_t*> keys[] = {{"Scope", &m_crScope},
                                                      {"Text", &m_crText},
                                                      {"Instance", &m_crInstance},
                                                      {"DebugTrue", &m_crDebugTrue},
                                                      {"DebugFalse", &m_crDebugFalse}};
    for (const auto& [key, colour] : keys) {
        const std::string text = plat::profile::GetString(m_sListFile, kColorsSection, key, "");
        char* end = nullptr;
        const unsigned long value = std::strtoul(text.c_str(), &end, 10);
        // The whole text must be a number: "255x" is ignored, not read as 255. The mask keeps the
        // 24 colour bits, so 16776960 becomes 0xFFFF00.
        if (!text.empty() && end && *end == '\0') *colour = static_cast<uint32_t>(value & 0xFFFFFF);
    }
}

// Writes decimal numbers under the same keys that _ReadColors parses. The background and the
// read-only text colour are not written.
void Kejlist_CBaseListCtrl::_WriteColors() const {
    if (m_sListFile.empty()) return;
    const std::pair<const char*, uint32_t> keys[] = {
        {"Scope", m_crScope}, {"Text", m_crText}, {"Instance", m_crInstance},
        {"DebugTrue", m_crDebugTrue}, {"DebugFalse", m_crDebugFalse}};
    for (const auto& [key, colour] : keys)
        plat::profile::WriteString(m_sListFile, kColorsSection, key, std::to_string(colour));
}

void Kejlist_CBaseListCtrl::_ReadFont() {
    // A missing file, section or key gives the list's own default font.
    std::string face = plat::profile::GetString(m_sSettingsFile, kFontSection, "FaceName", "");
    if (face.empty()) face = kDefaultFace;
    // The sign is dropped when the pixel size is set, so -12 and 12 both give 12 pixels; a height
    // of 0 becomes 1, because Qt refuses a pixel size of 0.
    const int height = plat::profile::GetInt(m_sSettingsFile, kFontSection, "Height", -12);
    // No more than the first 31 bytes of the face name are used.
    QFont chosen(QString::fromStdString(face.substr(0, 31)));
    // The height is the character height in pixels, kept negative.
    chosen.setPixelSize(std::max(1, std::abs(height)));
    // A Bold entry above 0 means bold, so a stored weight such as 700 works as well as 1. Italic
    // is stricter and wants exactly 1.
    chosen.setWeight(plat::profile::GetInt(m_sSettingsFile, kFontSection, "Bold", 0) > 0 ? QFont::Bold
                                                                                        : QFont::Normal);
    chosen.setItalic(plat::profile::GetInt(m_sSettingsFile, kFontSection, "Italic", 0) == 1);
    setFont(chosen);
}

// Writes the font in the form _ReadFont expects, with a negative pixel height.
void Kejlist_CBaseListCtrl::_WriteFont() const {
    if (m_sSettingsFile.empty()) return;
    const QFont current = font();
    // A font set by point size, as SetColorsAndFont does, reports a pixel size of -1; QFontInfo
    // then gives the size really used on screen.
    const int pixels = current.pixelSize() > 0 ? current.pixelSize() : QFontInfo(current).pixelSize();
    plat::profile::WriteString(m_sSettingsFile, kFontSection, "FaceName", current.family().toStdString());
    plat::profile::WriteString(m_sSettingsFile, kFontSection, "Height", std::to_string(-pixels));
    plat::profile::WriteString(m_sSettingsFile, kFontSection, "Italic", current.italic() ? "1" : "0");
    plat::profile::WriteString(m_sSettingsFile, kFontSection, "Bold", current.weight() == QFont::Bold ? "1" : "0");
}

// Recolours the top-level rows and repaints once at the end. Element rows are not visited; they
// take the colours in force when they are made.
void Kejlist_CBaseListCtrl::_UpdateColors() {
    for (CDicRowObj* row : GetDataRows()) _SetRowObjColors(row);
    viewport()->update();
}

// Applies a full set of colours and a font and stores them, apart from the background and
// read-only text colours, which _WriteColors leaves out. faceName works both ways: an empty name
// is replaced by the default face, and the caller sees that name afterwards. A point size of 0 or
// less becomes 12.
void Kejlist_CBaseListCtrl::SetColorsAndFont(uint32_t text, uint32_t readOnlyText, uint32_t background,
                                             uint32_t scope, uint32_t instance, uint32_t debugTrue,
                                             uint32_t debugFalse, std::string& faceName, int pointSize, int bold) {
    m_crText = text;
    m_crReadOnlyText = readOnlyText;
    m_crBackground = background;
    m_crScope = scope;
    m_crInstance = instance;
    m_crDebugTrue = debugTrue;
    m_crDebugFalse = debugFalse;
    _UpdateColors();
    if (faceName.empty()) faceName = kDefaultFace;
    QFont chosen(QString::fromStdString(faceName));
    chosen.setPointSize(pointSize > 0 ? pointSize : 12);
    chosen.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(chosen);
    _WriteColors();
    _WriteFont();
}

// Changes the three colours for this list in memory; nothing is written to a file here.
void Kejlist_CBaseListCtrl::SetEditColors(uint32_t text, uint32_t scope, uint32_t instance) {
    m_crText = text;
    m_crScope = scope;
    m_crInstance = instance;
    _UpdateColors();
}

// Lets the user edit copies of three colours and hands them to SetEditColors on OK, so Cancel
// leaves the list as it was. The lambdas may refer to local variables because exec() does not
// return before the dialog is closed.
void Kejlist_CBaseListCtrl::ChangeColors() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Color"));
    auto* grid = new QGridLayout(&dialog);
    uint32_t colours[3] = {m_crText, m_crScope, m_crInstance};
    // Red is the lowest byte here too: the defaults are black, cyan and a light yellow (red 255,
    // green 255, blue 128).
    const uint32_t defaults[3] = {0x000000, 0xFFFF00, 0x80FFFF};
    const char* const titles[3] = {"Text", "Scope", "Instance"};
    QLabel* swatches[3] = {};
    auto paint = [&](int i) {
        swatches[i]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                       .arg(ToQColor(colours[i]).name()));
    };
    for (int i = 0; i < 3; ++i) {
        swatches[i] = new QLabel(&dialog);
        swatches[i]->setMinimumSize(60, 20);
        paint(i);
        auto* choose = new QPushButton(QString::fromUtf8(titles[i]), &dialog);
        auto* reset = new QPushButton(QStringLiteral("Default"), &dialog);
        // i is captured by value, since the loop variable has moved on by the time a button is
        // clicked; the arrays are captured by reference so that the dialog's choice reaches the
        // code after exec().
        connect(choose, &QPushButton::clicked, &dialog, [&, i] {
            const QColor picked = QColorDialog::getColor(ToQColor(colours[i]), &dialog);
            // A cancelled colour dialog returns an invalid colour, and the swatch keeps the colour
            // it had.
            if (!picked.isValid()) return;
            colours[i] = FromQColor(picked);
            paint(i);
        });
        connect(reset, &QPushButton::clicked, &dialog, [&, i] {
            colours[i] = defaults[i];
            paint(i);
        });
        grid->addWidget(choose, i, 0);
        grid->addWidget(swatches[i], i, 1);
        grid->addWidget(reset, i, 2);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 3);
    if (dialog.exec() == QDialog::Accepted) SetEditColors(colours[0], colours[1], colours[2]);
}

// Changes the font on screen and does not store it.
void Kejlist_CBaseListCtrl::SelectFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font(), this);
    if (ok) setFont(chosen);
}

// Switches between selecting whole rows and single cells, keeping the flag here and the base
// class's mode in step. Without a current row, as in the constructor, there is no selection to
// convert.
void Kejlist_CBaseListCtrl::SetLineMode(int on) {
    m_bLineMode = on ? 1 : 0;
    CListCtrlEx::SetLineMode(on != 0);
    // The selection follows the mode: the current line whole, or its first cell.
    CRowObj* current = RowOf(currentIndex());
    if (!current) return;
    DeselectAll();
    if (on)
        SelectItem(current);
    else
        SelectCell(current, 0);
    viewport()->update();
}

namespace {

constexpr const char* kWidthSection = "COLWIDTH";
constexpr int kDefaultWidth = 60;
constexpr int kMinWidth = 5;

}  // namespace

// Adds a column with the width stored for it, or the default, and returns the new number of
// columns, not the index of the new one. The stored width is found by prefix plus title, so the
// same title may have another width under another prefix.
int Kejlist_CBaseListCtrl::_InsertCol(const std::string& prefix, int index, const std::string& title, uint32_t type,
                                      int defaultWidth) {
    const std::string key = prefix + title;
    // A missing entry reads as an empty text and so as 0, which is below the minimum of 5 and
    // falls back to the default. A stored 3 does the same, while 120 is taken as it is.
    int width = m_sListFile.empty() ? defaultWidth
                                    : static_cast<int>(std::strtoul(
                                          plat::profile::GetString(m_sListFile, kWidthSection, key, "").c_str(), nullptr, 10));
    if (width < kMinWidth) width = defaultWidth;
    const int at = InsertColumn(index, title, type, 0, width);
    // The column is remembered by its info and not by its index, because inserting another column
    // before it would shift the index.
    m_mapColumnWidths.emplace_back(key, GetColumnInfo(at));
    return GetColumnCount();
}

// Room for 20 average characters and 16 pixels more, at least 60: with an average of 7 pixels, 20
// * 7 + 16 = 156.
int Kejlist_CBaseListCtrl::NameColumnWidth() const {
    return std::max(kDefaultWidth, fontMetrics().averageCharWidth() * 20 + 16);
}

// Fits the title with the style's header margin on both sides and 4 spare pixels: a 50-pixel title
// with a margin of 4 needs 50 + 8 + 4 = 62. Narrow titles get 60.
int Kejlist_CBaseListCtrl::TitleColumnWidth(const std::string& title) const {
    const QHeaderView* bar = header();
    const int margin = bar->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, bar);
    return std::max(kDefaultWidth,
                    bar->fontMetrics().horizontalAdvance(QString::fromStdString(title)) + 2 * margin + 4);
}

// Stores the current width of the columns added by _InsertCol. It must run while those columns are
// still in the list, as it finds them by comparing column infos. A width below 5 is stored as 60,
// so a column squeezed to nothing comes back visible. The memory is emptied at the end, and a
// second call writes nothing.
void Kejlist_CBaseListCtrl::_WriteColWidths() {
    for (const auto& [key, column] : m_mapColumnWidths) {
        for (int i = 0; i < GetColumnCount(); ++i) {
            if (GetColumnInfo(i) != column) continue;
            const int width = GetColumnWidth(i);
            if (!m_sListFile.empty())
                plat::profile::WriteString(m_sListFile, kWidthSection, key,
                                           std::to_string(width < kMinWidth ? kDefaultWidth : width));
        }
    }
    m_mapColumnWidths.clear();
}

// Lists the logical column index found at each visual position: with the last of three columns
// dragged to the front the text is "2,0,1".
std::string Kejlist_CBaseListCtrl::GetColOrderString() const {
    std::string text;
    for (int visual = 0; visual < GetColumnCount(); ++visual)
        text += std::string(visual ? "," : "").append(std::to_string(header()->logicalIndex(visual)));
    return text;
}

// Reverses GetColOrderString. The numbers are read first and checked as a whole before any column
// moves, so a bad text leaves the order untouched.
void Kejlist_CBaseListCtrl::SetColOrderFromString(const std::string& text) {
    std::vector<int> order;
    size_t start = 0;
    while (start <= text.size() && static_cast<int>(order.size()) < GetColumnCount()) {
        const size_t comma = text.find(',', start);
        // On the last number comma is npos, and the length npos - start simply reaches to the end
        // of the text.
        order.push_back(std::atoi(text.substr(start, comma - start).c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Only a permutation of the columns is applied; the columns it does not
    // name keep their places after it.
    std::vector<bool> seen(static_cast<size_t>(GetColumnCount()), false);
    // An index out of range or named twice, as in "0,0,1", ends the method here.
    for (int logical : order)
        if (logical < 0 || logical >= GetColumnCount() || seen[static_cast<size_t>(logical)]) return;
        else seen[static_cast<size_t>(logical)] = true;
    // Filling the positions from left to right keeps the ones already placed: a later column is
    // taken from further right and goes in behind them. "2,0" with three columns gives 2, 0, 1.
    for (size_t visual = 0; visual < order.size(); ++visual)
        header()->moveSection(header()->visualIndex(order[visual]), static_cast<int>(visual));
}

// Widths go by logical column, not by position on screen, so they stay right whatever order the
// columns have.
std::string Kejlist_CBaseListCtrl::GetColWidthString() const {
    std::string text;
    for (int column = 0; column < GetColumnCount(); ++column)
        text += std::string(column ? "," : "").append(std::to_string(GetColumnWidth(column)));
    return text;
}

// Sets widths column by column until the text or the columns run out; columns without a number
// keep their width.
void Kejlist_CBaseListCtrl::SetColWidthsFromString(const std::string& text) {
    size_t start = 0;
    for (int column = 0; column < GetColumnCount() && start <= text.size(); ++column) {
        const size_t comma = text.find(',', start);
        const unsigned long value = std::strtoul(text.substr(start, comma - start).c_str(), nullptr, 10);
        // Takes the low 16 bits of the number: 65636 sets a width of 100.
        SetColumnWidth(column, static_cast<int>(value % 65536));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

namespace {

// Used both to write the line and to find it again; a changed text would no longer match the files
// already saved.
constexpr const char* kOrderLine = "ColOrderArray=";
constexpr const char* kWidthLine = "ColWidthArray=";

// The text after the first "=" of the first line that begins with the key;
// the file is rewound before and after.
bool ReadKeyLine(std::iostream& file, const char* key, std::string& value) {
    // An earlier read to the end leaves the stream's fail state set, and seekg does nothing on a
    // failed stream.
    file.clear();
    file.seekg(0);
    bool found = false;
    for (std::string line; !found && std::getline(file, line);) {
        // Files with CR LF line ends leave a trailing CR after getline, which would end up in the
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Searching backwards from position 0 can match at the very start alone: the key must
        // begin the line.
        if (line.rfind(key, 0) != 0) continue;
        value = line.substr(line.find('=') + 1);
        found = true;
    }
    // Leaves the stream usable for the caller's next read or write, even if the search ran to the
    // end of the file.
    file.clear();
    file.seekg(0);
    return found;
}

}  // namespace

// Opens the file in append mode, so its present content is kept and a missing file is created. An
// empty name or a list without columns writes nothing.
void Kejlist_CBaseListCtrl::SaveColOrder(const std::string& fileName, const std::string&) const {
    if (fileName.empty() || GetColumnCount() == 0) return;
    std::fstream file(fileName, std::ios::in | std::ios::out | std::ios::app);
    if (file) SaveColOrder(file);
}

void Kejlist_CBaseListCtrl::SaveColOrder(std::iostream& file) const {
    if (GetColumnCount() > 0) file << kOrderLine << GetColOrderString() << "\n";
}

void Kejlist_CBaseListCtrl::SaveColWidth(std::iostream& file) const {
    if (GetColumnCount() > 0) file << kWidthLine << GetColWidthString() << "\n";
}

// Without such a line in the file the columns stay as they are.
void Kejlist_CBaseListCtrl::LoadColOrder(std::iostream& file) {
    std::string text;
    if (ReadKeyLine(file, kOrderLine, text)) SetColOrderFromString(text);
}

void Kejlist_CBaseListCtrl::LoadColWidth(std::iostream& file) {
    std::string text;
    if (ReadKeyLine(file, kWidthLine, text)) SetColWidthsFromString(text);
}

int Kejlist_CBaseListCtrl::CanDrop() const { return _m_bDebug || m_bReadOnly ? 0 : 1; }

// ------------------------------------------------------------------ caches

std::string Kejlist_CBaseListCtrl::Key(int32_t library, int32_t type) {
    // Type references are unique within one library alone, so the key carries the library too:
    // type 27 of library 3 is "3:27". The project's own types use library 0.
    return std::to_string(library) + ":" + std::to_string(type);
}

// The name goes in unchanged, which makes look-ups by type or block name case-sensitive, unlike
// the debugger's keys.
std::string Kejlist_CBaseListCtrl::NameKey(int32_t library, const std::string& name) {
    return std::to_string(library) + ":" + name;
}

void Kejlist_CBaseListCtrl::AddType(SType type) {
    const std::string key = Key(type.library, type.type);
    if (m_mapTypes.count(key)) return;  // the first record of a key wins
    // Must come before the move below, which may leave type.name empty.
    m_mapTypesByName.emplace(NameKey(type.library, type.name), key);
    m_mapTypes.emplace(key, std::move(type));
}

// Returns null for an unknown type. The pointer leads into the cache and ends with the next
// _DeleteAllLists, so it is not to be kept.
const Kejlist_CBaseListCtrl::SType* Kejlist_CBaseListCtrl::FindType(int32_t type, int32_t library) const {
    const auto it = m_mapTypes.find(Key(library, type));
    return it == m_mapTypes.end() ? nullptr : &it->second;
}

void Kejlist_CBaseListCtrl::_DeleteAllLists() {
    m_mapTypes.clear();
    m_mapTypesByName.clear();
    m_mapBlocksByName.clear();
    m_arrayDimensions.clear();
    m_pousAndFathers.clear();
    // No resource is loaded now: with -1 here PousAndFathersOf reads its list again for a real
    // resource reference.
    m_nPousResource = -1;
}

// Rebuilds the caches of types, blocks and array dimensions from the server. The resource, target
// and configuration must be set beforehand, because they decide which blocks are asked for.
// _GetObjectType and the element builders depend on the result.
void Kejlist_CBaseListCtrl::_InitAllLists() {
    if (!m_pDataServer) return;
    // The flag belongs to the server and is shared with its other users: it is saved here,
    // switched during the reads, and put back at the end.
    const int libraries = m_pDataServer->DsGetAddLibrariesObjectsInListsFlag();
    m_pDataServer->DsSetAddLibrariesObjectsInListsFlag(1);
    _DeleteAllLists();
    // The checksums kept with the types are the ones the server compares
    // stored initial values with: missing ones are computed first.
    m_pDataServer->GetTypesAndFBsCRCLists(0);
    Ruk_CObList types;
    m_pDataServer->DsGetTypes(types, nullptr);
    int32_t generated = 19;  // codes of plain types that are not elementary
    for (size_t i = 0; i < types.GetCount(); ++i) {
        const auto* record = types.GetAt<Ruk_CTDefinitionType>(i);
        if (!record) continue;
        SType type;
        type.type = record->m_RefDefType;
        type.name = record->m_Name;
        type.kind = record->m_RefDataType;
        type.elementType = record->m_RefDefType1;
        type.stringSize = record->m_StringSize;
        type.elementLibrary = record->m_RefLibrary;
        type.library = record->m_lLibraryReference;
        type.crc = record->m_CRC;
        type.elementary = record->m_lElementaryReference;
        int32_t code = 0;
        // A type that is no array or structure and whose name is not elementary gets a code of its
        // own, so two such types get 19 and 20. Testing the cache first keeps a repeated record
        // from using up a number.
        if (type.kind != RUK_DATATYPE_ARRAY && type.kind != RUK_DATATYPE_STRUCTURE &&
            !Ruk_CDataServer::GetElementaryReferenceFromName(type.name, code) &&
            !m_mapTypes.count(Key(type.library, type.type)))
            type.elementType = generated++;
        AddType(std::move(type));
    }
    Ruk_CObList blocks;
    // The standard blocks of the configuration's generation.
    m_pDataServer->DsGetPOUFunctionBlocksStd(_IsConfigVelmora3(_m_sGlobalConfigName), blocks);
    m_pDataServer->DsGetPOUFunctionBlocks(blocks, m_nResourceRef);
    // Target blocks and those of the libraries are read when a target is known; a negative
    // reference means there is none.
    if (m_nTargetRef >= 0) {
        m_pDataServer->DsGetPOUFunctionBlocksForTarget(blocks, m_nTargetRef);
        m_pDataServer->DsGetPOUFunctionBlocksOfAllLibs(blocks, m_nTargetRef, m_nResourceRef);
    }
    for (size_t i = 0; i < blocks.GetCount(); ++i) {
        const auto* record = blocks.GetAt<Ruk_CPOUFunctionBlocks>(i);
        if (!record) continue;
        // emplace keeps the first block found for a library and name; later records of the same
        // pair are dropped.
        m_mapBlocksByName.emplace(NameKey(record->m_lRefLibrary, record->m_Name),
                                  SBlock{record->m_RefPOUs, record->m_lRefLibrary, record->m_CRC, record->m_Name});
    }
    // The dimensions of each array type under its own library: a library's
    // type references are its own and may equal the project's.
    auto addDimensions = [this](const Ruk_CObList& rows, int32_t library) {
        // The ranges of a type are appended in the order of the rows: [1..3,0..1] becomes (1,3),
        // (0,1). _CreateArrayElements takes the first as the outermost dimension.
        for (const auto* d : rows.OfType<Ruk_CTArrayDimension>())
            m_arrayDimensions[Key(library, d->m_RefDefType)].emplace_back(d->m_Start, d->m_End);
    };
    // From here project and libraries are read one after the other, so each dimension can be filed
    // under the library it came from.
    m_pDataServer->DsSetAddLibrariesObjectsInListsFlag(0);
    Ruk_CObList dimensions;
    m_pDataServer->DsGetDimensionForArrays(dimensions);
    addDimensions(dimensions, 0);
    Ruk_CObList linked;
    m_pDataServer->DsGetLibraries(linked);
    for (const auto* library : linked.OfType<Ruk_CTLibraries>()) {
        // A library in any other state adds no dimensions, and array types of it then open without
        // elements.
        if (m_pDataServer->DsGetLibraryStatusFromPath(library->m_FullPath) != RUK_LIB_LINKED) continue;
        Ruk_CObList rows;
        if (m_pDataServer->DsGetDimensionForArraysForlib(rows, library->m_RefLibrary))
            addDimensions(rows, library->m_RefLibrary);
    }
    m_pDataServer->DsSetAddLibrariesObjectsInListsFlag(libraries);
}

// Tells whether a configuration, found without regard to case, carries the generation flag. The
// configurations are read once and kept until SetServer clears them; an unknown name gives 0.
int Kejlist_CBaseListCtrl::_IsConfigVelmora3(const std::string& configuration) {
    if (m_configurations.empty() && m_pDataServer) {
        Ruk_CObList rows;
        m_pDataServer->DsGetConfigurations(rows, 1);
        for (const auto* row : rows.OfType<Ruk_CTConfiguration>())
            m_configurations.emplace_back(row->m_Name, row->m_IsVelmora3 ? 1 : 0);
    }
    int gen3 = 0;
    for (const auto& [name, flag] : m_configurations)
        if (plat::text::EqualsNoCase(name, configuration)) gen3 = flag;
    return gen3;
}

// Classes a type reference by the cached types. Block references are not among the types, so a
// reference that is not found counts as a block instance; with empty caches every reference except
// 0 and -1 would look like one.
int Kejlist_CBaseListCtrl::_GetObjectType(int32_t type, int32_t library) const {
    if (type == 0 || type == -1) return CDicRowObj::kSimple;
    const SType* found = FindType(type, library);
    if (!found) return CDicRowObj::kInstance;
    if (found->kind == RUK_DATATYPE_ARRAY) return CDicRowObj::kArray;
    if (found->kind == RUK_DATATYPE_STRUCTURE) return CDicRowObj::kStructure;
    return CDicRowObj::kSimple;
}

// Types are found by key, but blocks are cached by name, so their reference has to be searched
// for. A reference found in neither shows as question marks.
std::string Kejlist_CBaseListCtrl::_GetDefinitionTypeName(int32_t type, int32_t library) const {
    if (const SType* found = FindType(type, library)) return found->name;
    for (const auto& [key, block] : m_mapBlocksByName)
        if (block.pou == type && block.library == library) return block.name;
    return "????";
}

// Looks a type name up and returns 1 for a block and 0 otherwise. Since 0 covers both a plain type
// and an unknown name, the caller must test type, which stays -1 when nothing was found. For a
// block, kind and elementary stay -1.
int Kejlist_CBaseListCtrl::_GetReferencesFromString(int32_t library, int32_t& type, const std::string& name,
                                                    int32_t* kind, int32_t& elementary) const {
    type = -1;
    elementary = -1;
    if (kind) *kind = -1;
    const auto byName = m_mapTypesByName.find(NameKey(library, name));
    if (byName != m_mapTypesByName.end()) {
        const SType& found = m_mapTypes.at(byName->second);
        type = found.type;
        // The elementary type the values of the type are checked against.
        elementary = found.elementary > 0 ? found.elementary : found.elementType;
        if (kind) *kind = found.kind;
        return 0;
    }
    // The other kinds of list do not accept blocks as types, so there a block's name counts as
    // unknown.
    if (m_nListKind == KEJLIST_VARIABLES || m_nListKind == KEJLIST_PARAMETERS || m_nListKind == KEJLIST_FIFTH) {
        const auto block = m_mapBlocksByName.find(NameKey(library, name));
        if (block != m_mapBlocksByName.end()) {
            type = block->second.pou;
            return 1;
        }
    }
    return 0;
}

// Gives the checksum of the type named in the row's type cell, looking at types before blocks.
// Unknown names, other kinds of list and a missing type column give 0.
int32_t Kejlist_CBaseListCtrl::_GetCRCTypeFromString(const CDicRowObj* row) const {
    if (m_nListKind != KEJLIST_VARIABLES || !row || m_Columns.type < 0) return 0;
    const std::string key = NameKey(row->m_lRefLibrary, row->GetCellText(m_Columns.type));
    if (const auto byName = m_mapTypesByName.find(key); byName != m_mapTypesByName.end())
        return m_mapTypes.at(byName->second).crc;
    if (const auto block = m_mapBlocksByName.find(key); block != m_mapBlocksByName.end()) return block->second.crc;
    return 0;
}

// Follows the array to its element type, which may lie in another library, and returns that type's
// string size; 0 if the reference is no array or the element type is unknown.
int32_t Kejlist_CBaseListCtrl::_GetArrayElementStringSize(int32_t type, int32_t library) const {
    const SType* array = FindType(type, library);
    if (!array || array->kind != RUK_DATATYPE_ARRAY) return 0;
    const SType* element = FindType(array->elementType, array->elementLibrary);
    return element ? element->stringSize : 0;
}

// -------------------------------------------------------------------- rows

CDicRowObj* Kejlist_CBaseListCtrl::AddDicRow(int visible, uint32_t objectType, Ruk_CRowInfo* row,
                                             const std::vector<std::string>* texts, CDicRowObj* parent, int readOnly,
                                             int32_t type, int direction, int position, int32_t library,
                                             int32_t referenceType) {
    // Fills the row completely before the list takes it over. At least one cell is made even when
    // the list has no columns yet. The raw pointer stays good after ownership moves to the list in
    // InsertRowObject.
    auto owned = std::make_unique<CDicRowObj>(std::max(1, GetColumnCount()));
    CDicRowObj* object = owned.get();
    object->m_strGlobalWord = m_sGlobalWord;
    object->SetRowInfo(row);
    object->SetReadOnly(readOnly);
    object->SetRefType(type);
    object->m_lRefLibrary = library;
    object->SetReferenceType(referenceType);
    // An element follows its parent's direction, and the direction argument is then not used.
    object->SetDirection(parent ? parent->GetDirection() : direction);
    if (texts) {
        const int cells = object->GetCellCount();
        for (int i = 0; i < cells && i < static_cast<int>(texts->size()); ++i) object->SetCellText(i, (*texts)[i]);
        if (m_nListKind == KEJLIST_VARIABLES || m_nListKind == KEJLIST_PARAMETERS) {
            if (objectType == CDicRowObj::kInstance) object->SetDisplayType(CDicRowObj::kDisplayInstance);
            const int scope = m_Columns.scope;
            // A scope other than the global word is the name of the POU the variable belongs to.
            // This display type replaces the instance one set just before, and an element's
            // replaces both further down.
            if (scope >= 0 && scope < static_cast<int>(texts->size()) && (*texts)[scope] != m_sGlobalWord) {
                object->SetPOUName((*texts)[scope]);
                object->SetDisplayType(CDicRowObj::kDisplayLocal);
            }
        }
    }
    // Elements have no database record of their own: reference, resource, configuration, wiring
    // and checksums come from the parent, so debugger names are built for the right resource.
    if (parent) {
        object->SetParent(parent);  // the list takes it as the parent's child below
        object->SetDisplayType(CDicRowObj::kDisplayElement);
        object->SetRefVar(parent->GetRefVar());
        object->m_strResName = parent->m_strResName;
        object->m_strConfigName = parent->m_strConfigName;
        object->m_lResRef = parent->m_lResRef;
        object->m_lConfigRef = parent->m_lConfigRef;
        object->m_strWiring = parent->m_strWiring;
        object->m_lCRCType = parent->m_lCRCType;
        object->m_lCRCDimension = parent->m_lCRCDimension;
    } else {
        object->m_strResName = _m_sGlobalResName;
        object->m_strConfigName = _m_sGlobalConfigName;
        object->m_lResRef = m_nResourceRef;
        object->m_lConfigRef = m_nConfigRef;
    }
    object->SetCollapsed(1);
    object->SetHidden(visible ? 0 : 1);
    // Every cell starts editable; _SetDicRowObjectType may then fix the initial value cell, so it
    // has to come after this loop.
    for (int i = 0; i < object->GetCellCount(); ++i) object->SetCellType(i, KEJLIST_CELL_EDITABLE);
    _SetDicRowObjectType(object, objectType);
    _SetRowObjColors(object);
    int at = position;
    // A new top row goes in above the special empty row, which stays last: with three data rows
    // and the special one the position is 4 - 1 = 3.
    if (!parent && at < 0 && m_pSpecialRow) at = std::max(0, static_cast<int>(GetTopRows().size()) - 1);
    InsertRowObject(std::move(owned), parent, at);
    IndexRowInfo(object);
    // Gives a composite row a child at once, so that it can be opened before its elements exist.
    AddPlaceholder(object);
    return object;
}

// Both kinds of empty row carry the same mark; the parent tells them apart, as the line for new
// entries at the bottom has none.
bool Kejlist_CBaseListCtrl::IsPlaceholder(const CRowObj* row) { return row && row->IsSpecialEmptyRow() && row->GetParent(); }

// Does nothing for a row that cannot open or already has a child, so it may be called again after
// a row's object type changes.
void Kejlist_CBaseListCtrl::AddPlaceholder(CDicRowObj* row) {
    if (!row || !row->IsExpandable() || row->HasChild()) return;
    auto placeholder = std::make_unique<CDicRowObj>(std::max(1, GetColumnCount()));
    placeholder->SetSpecialEmptyRow();
    InsertRowObject(std::move(placeholder), row);
}

// Makes the element rows at the first opening. Later openings find real children in place of the
// placeholder and return at once, which keeps the values the user has entered there.
void Kejlist_CBaseListCtrl::OnListExpanding(int item) {
    auto* row = static_cast<CDicRowObj*>(GetRow(item));
    if (!row || !row->HasChild() || !IsPlaceholder(row->GetChildList().front())) return;
    RemoveRow(row->GetChildList().front());
    // A type already found among the row's ancestors is not opened again, since a block that
    // contains itself would go on without end. The row is left without children.
    if (_IsRecursivityFound(row, row->GetRefType(), row->m_lRefLibrary)) return;
    // Redrawing is off while the elements go in, as a large array can add thousands of rows.
    SetRedraw(false);
    switch (row->GetObjectType()) {
        case CDicRowObj::kInstance: _CreateFBInstanceElements(row); break;
        case CDicRowObj::kStructure: _CreateStructElements(row); break;
        case CDicRowObj::kArray: _CreateArrayElements(row); break;
        case CDicRowObj::kArrayParameter: _CreateOneDimension(row); break;
        default: break;
    }
    SetRedraw(true);
    if (m_nListKind == KEJLIST_VARIABLES && m_Columns.initialValue >= 0) {
        // The value held by the closed row is now shared out among its new elements. The copy is
        // needed because the decoder consumes the text it is given.
        std::string text = row->m_strInitialValue;
        if (!text.empty()) _DecodeInitialValueString(row, text);
    }
}

namespace {

// The row of the current item, else the first selected one.
CRowObj* CurrentRow(const Kejlist_CBaseListCtrl& list) {
    if (CRowObj* row = list.RowOf(list.currentIndex())) return row;
    return list.GetFirstSelectedRow();
}

}  // namespace

int Kejlist_CBaseListCtrl::CanExpandSelection() const {
    const CRowObj* row = CurrentRow(*this);
    return row && row->IsExpandable() && row->IsCollapsed() ? 1 : 0;
}

int Kejlist_CBaseListCtrl::CanCollapseSelection() const {
    const CRowObj* row = CurrentRow(*this);
    return row && row->IsExpandable() && row->HasChild() && !row->IsCollapsed() ? 1 : 0;
}

// The row may have come from the selection instead of the current index, so it is made the current
// one after opening.
void Kejlist_CBaseListCtrl::ExpandSelection() {
    if (!CanExpandSelection()) return;
    CRowObj* row = CurrentRow(*this);
    Expand(row);
    setCurrentIndex(IndexOf(row));
}

// Opens a row and everything below it, depth first. Each Expand makes the children that the loop
// then visits. The test for a repeated type bounds the descent.
void Kejlist_CBaseListCtrl::ExpandAll(CDicRowObj* row) {
    if (!row) return;
    if (row->IsExpandable() && row->IsCollapsed() && !_IsRecursivityFound(row, row->GetRefType(), row->m_lRefLibrary))
        Expand(row);
    for (CRowObj* child : row->GetChildList()) {
        auto* element = static_cast<CDicRowObj*>(child);
        if (_IsRecursivityFound(element, element->GetRefType(), element->m_lRefLibrary)) break;
        ExpandAll(element);
    }
}

void Kejlist_CBaseListCtrl::CollapseSelection() {
    if (!CanCollapseSelection()) return;
    CRowObj* row = CurrentRow(*this);
    Collapse(row);
    setCurrentIndex(IndexOf(row));
}

// Climbs from the row to the top and reports an ancestor of the given type and library. If block A
// has a parameter of type A, the row x of type A opens, but x.a finds x above it and gives 1. A
// top-level row has no ancestor and gives 0. Dimension rows of an array parameter are passed over
// as ancestors, because they carry the same type reference as their own elements.
int Kejlist_CBaseListCtrl::_IsRecursivityFound(CDicRowObj* row, int32_t type, int32_t library) const {
    if (!row || type == -1) return 0;
    for (CDicRowObj* current = row; current->GetParent(); current = current->GetParent()) {
        const CDicRowObj* parent = current->GetParent();
        const uint32_t kind = current->GetObjectType();
        if (parent->GetRefType() == type && parent->m_lRefLibrary == library &&
            parent->GetObjectType() != CDicRowObj::kArrayParameter &&
            (kind == CDicRowObj::kInstance || kind == CDicRowObj::kStructure || kind == CDicRowObj::kArray))
            return 1;
    }
    return 0;
}

// Adds an element under its parent, starting from a copy of the parent's cell texts and then
// replacing those that are the element's own. What is not replaced, such as the scope, reads the
// same as in the parent. The element also shares the parent's database row.
CDicRowObj* Kejlist_CBaseListCtrl::AddElementRow(CDicRowObj* parent, const std::string& name, int32_t type,
                                                 int32_t library, int32_t stringSize, uint32_t objectType) {
    const SType* definition = FindType(type, library);
    std::vector<std::string> texts;
    for (int c = 0; c < GetColumnCount(); ++c) texts.push_back(parent->GetCellText(c));
    CDicRowObj* element = AddDicRow(1, objectType, parent->GetRowInfo(), &texts, parent,
                                    parent->IsReadOnly() || m_bReadOnly, type, parent->GetDirection(), -1, library,
                                    definition ? definition->elementary : -1);
    element->SetPOUName(parent->GetPOUName());
    // Below a child block of an SFC block the debugger knows the elements
    // by the parent's own debugger name: the part of the name that differs
    // from the parent's takes the place of the parent's tail.
    const std::string parentTGX = parent->GetChildTGXName();
    if (parentTGX.find("__") != std::string::npos) {
        const std::string parentName = parent->GetCellText(m_Columns.name >= 0 ? m_Columns.name : 0);
        size_t common = 0;
        while (common < parentName.size() && common < name.size() && parentName[common] == name[common]) ++common;
        // Example: parent shown as "a.c.v[1]" and known as "a.__c.v[1]", element "a.c.v[1,2]". The
        // names agree up to "a.c.v[1", the parent's tail "]" is cut from its debugger name, and
        // ",2]" is added: "a.__c.v[1,2]".
        const std::string tail = parentName.substr(common);
        std::string head = parentTGX;
        if (head.size() >= tail.size() && head.compare(head.size() - tail.size(), tail.size(), tail) == 0)
            head.resize(head.size() - tail.size());
        element->SetChildTGXName(head + name.substr(common));
    }
    // These cells were copied from the parent and belong to it alone: the element gets its own
    // name, and the alias, second name, initial value and dimension start empty.
    element->SetCellText(m_Columns.name >= 0 ? m_Columns.name : 0, name);
    for (int cell : {m_Columns.alias, m_Columns.secondName, m_Columns.initialValue, m_Columns.dimension})
        if (cell >= 0) element->SetCellText(cell, std::string());
    if (m_Columns.type >= 0) element->SetCellText(m_Columns.type, _GetDefinitionTypeName(type, library));
    if (m_Columns.stringSize >= 0)
        element->SetCellText(m_Columns.stringSize, stringSize != 0 ? std::to_string(stringSize) : std::string());
    return element;
}

// Makes one row for each field, named "variable.field", with the field's own type, string size and
// comment. A type the server reports no fields for opens empty.
void Kejlist_CBaseListCtrl::_CreateStructElements(CDicRowObj* row) {
    if (!m_pDataServer) return;
    Ruk_CObList fields;
    if (!m_pDataServer->DsGetFieldsOfStructure(fields, row->GetRefType(), row->m_lRefLibrary)) return;
    const std::string prefix = row->GetCellText(m_Columns.name >= 0 ? m_Columns.name : 0);
    for (size_t i = 0; i < fields.GetCount(); ++i) {
        const auto* field = fields.GetAt<Ruk_CTFields>(i);
        if (!field) continue;
        const uint32_t type = static_cast<uint32_t>(_GetObjectType(field->m_RefDefType1, field->m_RefLibrary));
        CDicRowObj* element =
            AddElementRow(row, prefix + "." + field->m_Name, field->m_RefDefType1, field->m_RefLibrary,
                          field->m_StringSize, type);
        if (m_Columns.comment >= 0) element->SetCellText(m_Columns.comment, field->m_SingleTextLine);
    }
}

// Converts a value written in IEC form to the form kept in the dictionary. A structure goes
// through the server, which can look up its fields; any other row, or a structure while there is
// no server, takes the general conversion.
int Kejlist_CBaseListCtrl::_InitialValueInDictionaryForm(CDicRowObj* row, const std::string& text,
                                                         std::string& out, std::string& error) {
    // Only a structure's value is placed by the names of its fields.
    if (row && row->GetObjectType() == CDicRowObj::kStructure && m_pDataServer)
        return m_pDataServer->DsInitialValueInDictionaryForm(text, row->GetRefType(),
                                                             row->m_lRefLibrary, out, error);
    return Ruk_CRowInfo::IecInitialValueToDictionaryForm(text, nullptr, out, &error);
}

// Makes a row for each combination of indexes: [1..2,0..1] on v gives v[1,0], v[1,1], v[2,0],
// v[2,1]. An array type without cached dimensions opens empty.
void Kejlist_CBaseListCtrl::_CreateArrayElements(CDicRowObj* row) {
    const SType* array = FindType(row->GetRefType(), row->m_lRefLibrary);
    const auto found = m_arrayDimensions.find(Key(row->m_lRefLibrary, row->GetRefType()));
    if (!array || found == m_arrayDimensions.end()) return;
    const std::vector<std::pair<int32_t, int32_t>>& ranges = found->second;
    const uint32_t type = static_cast<uint32_t>(_GetObjectType(array->elementType, array->elementLibrary));
    const std::string prefix = row->GetCellText(m_Columns.name >= 0 ? m_Columns.name : 0);
    SElementWiring wiring = _ElementWiring(row);
    // Index by index of every dimension, the last one running fastest.
    std::function<void(size_t, const std::string&)> build = [&](size_t dimension, const std::string& name) {
        const auto [start, end] = ranges[dimension];
        // A 64-bit index, since a range may end at the largest 32-bit number, where a 32-bit
        // counter would overflow at the last step.
        for (int64_t index = start; index <= end; ++index) {
            const std::string part = name + (dimension == 0 ? "[" : ",") + std::to_string(index);
            if (dimension + 1 < ranges.size()) {
                build(dimension + 1, part);
                continue;
            }
            // Tested before the row is made; an element left out still uses up its channel in the
            // wiring.
            if (_ElementLeftOut(wiring, part + "]")) continue;
            // The string size is the array type's; without one a variable's
            // elements show the variable's own.
            CDicRowObj* added = AddElementRow(row, part + "]", array->elementType, array->elementLibrary,
                                              array->stringSize, type);
            if (array->stringSize <= 0 && m_nListKind == KEJLIST_VARIABLES && m_Columns.stringSize >= 0)
                added->SetCellText(m_Columns.stringSize, row->GetCellText(m_Columns.stringSize));
            _CalcWiring(added, wiring);
        }
    };
    // build reads ranges[0] straight away, so an empty list of ranges must not reach it.
    if (!ranges.empty()) build(0, prefix);
}

// Opens an array parameter by one dimension. For v with "[1..2,0..1]" it makes v[1] and v[2] and
// gives both the rest, "0..1]"; opening v[1] then makes v[1,0] and v[1,1]. A text that does not
// parse makes no rows.
void Kejlist_CBaseListCtrl::_CreateOneDimension(CDicRowObj* row) {
    // The first range of the dimension text; the rest is the children's.
    const std::string text = row->GetDimension();
    size_t at = !text.empty() && text[0] == '[' ? 1 : 0;
    auto number = [&](int64_t& out) {
        bool negative = at < text.size() && text[at] == '-';
        if (negative) ++at;
        int64_t n = 0;
        bool any = false;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            // The clamp stops an overlong number at the 32-bit maximum before the multiplication
            // can overflow.
            n = std::min<int64_t>(INT32_MAX, n * 10 + (text[at++] - '0'));
            any = true;
        }
        out = negative ? -n : n;
        return any;
    };
    int64_t start = 0, end = 0;
    if (!number(start) || text.compare(at, 2, "..") != 0) return;
    at += 2;
    // Ranges that run backwards or hold more than kMaxDimensionRows elements are not opened; the
    // count is taken in 64 bits.
    if (!number(end) || end < start || end - start + 1 > kMaxDimensionRows) return;
    const std::string rest = at < text.size() && text[at] == ',' ? text.substr(at + 1) : text.substr(at);
    // What is left is "]" or nothing when no further dimension follows.
    const bool last = rest.size() <= 1;
    // An element of an outer dimension goes on with ",".
    std::string prefix = row->GetCellText(m_Columns.name >= 0 ? m_Columns.name : 0);
    if (row->GetParent() && !prefix.empty() && prefix.back() == ']')
        prefix.back() = ',';
    else
        prefix += "[";
    // Below the last dimension come real elements, classed by their type; before it come further
    // dimension rows.
    const uint32_t elementKind =
        last ? static_cast<uint32_t>(_GetObjectType(row->GetRefType(), row->m_lRefLibrary)) : CDicRowObj::kArrayParameter;
    const SType* definition = FindType(row->GetRefType(), row->m_lRefLibrary);
    SElementWiring wiring = _ElementWiring(row);
    for (int64_t index = start; index <= end; ++index) {
        const std::string name = prefix + std::to_string(index) + "]";
        // The filter and the wiring apply to real elements, not to the rows of outer dimensions,
        // which stand for several elements.
        if (last && _ElementLeftOut(wiring, name)) continue;
        CDicRowObj* element = AddElementRow(row, name, row->GetRefType(), row->m_lRefLibrary,
                                            definition ? definition->stringSize : 0, elementKind);
        if (!last) {
            // The element keeps the ranges not opened yet and works them off in the same way when
            // it is opened.
            element->SetDimension(rest);
            AddPlaceholder(element);
        } else {
            _CalcWiring(element, wiring);
        }
    }
}

// Prepares the channel count for the elements of a wired variable. "%IX1.0.3" splits at the last
// dot into the head "%IX1.0." and channel 3, so the elements take %IX1.0.3, %IX1.0.4 and so on. A
// wiring without a dot is not counted.
Kejlist_CBaseListCtrl::SElementWiring Kejlist_CBaseListCtrl::_ElementWiring(
    const CDicRowObj* row) const {
    SElementWiring wiring;
    // Only the elements of a wired top-level variable take consecutive
    // channels; an element further down keeps its parent's wiring.
    if (row->GetParent()) return wiring;
    const size_t dot = row->m_strWiring.rfind('.');
    if (dot == std::string::npos) return wiring;
    wiring.head = row->m_strWiring.substr(0, dot + 1);
    wiring.channel = std::atoll(row->m_strWiring.c_str() + dot + 1);
    wiring.counted = true;
    wiring.filtered = _ElementDisplayFilter() != 0;
    const std::string scope =
        m_Columns.scope >= 0 ? row->GetCellText(m_Columns.scope) : std::string();
    // Locked names of a local variable end in "@" and its scope; a global one has no ending.
    wiring.suffix = scope.empty() || plat::text::EqualsNoCase(scope, m_sGlobalWord) ? std::string()
                                                                                    : "@" + scope;
    return wiring;
}

// Decides by the display filter whether an element is skipped, taking it as locked if its own name
// or its input/output name is in the list. A skipped element still moves the channel on: if
// channel 4 of 3, 4, 5 is left out, the rows show 3 and 5.
bool Kejlist_CBaseListCtrl::_ElementLeftOut(SElementWiring& wiring, const std::string& name) const {
    if (!wiring.filtered) return false;
    const std::string io = _GetIOVarNameFromWiring(wiring.head + std::to_string(wiring.channel));
    const std::unordered_set<std::string>& locked = _LockedNamesWithoutField();
    if (!_FilterLeavesOut(locked.count(Upper(name + wiring.suffix)) || locked.count(Upper(io))))
        return false;
    ++wiring.channel;
    return true;
}

// Gives the element the current channel and moves the counter on, so it must be called once for
// each element, in index order.
void Kejlist_CBaseListCtrl::_CalcWiring(CDicRowObj* element, SElementWiring& wiring) {
    if (!element || !wiring.counted) return;
    element->m_strWiring = wiring.head + std::to_string(wiring.channel++);
    if (m_Columns.wiring >= 0) element->SetCellText(m_Columns.wiring, element->m_strWiring);
}

// Makes the parameters of a block instance, with the child blocks of an SFC block as further
// parameters. Nested blocks become instance rows that open in the same way.
void Kejlist_CBaseListCtrl::_CreateFBInstanceElements(CDicRowObj* row) {
    if (!m_pDataServer) return;
    Ruk_CObList parameters;
    if (!m_pDataServer->DsGetParameterFromPOU(parameters, row->GetRefType(), row->m_lRefLibrary)) return;
    const std::string prefix = row->GetCellText(m_Columns.name >= 0 ? m_Columns.name : 0);
    constexpr int32_t kBlockParameter = 2;
    // While debugging with a display filter, a parameter is kept or left out
    // by the locked names cut as deep as it lies.
    const bool filtered = _ElementDisplayFilter() != 0;
    const std::string scope = m_Columns.scope >= 0 ? row->GetCellText(m_Columns.scope) : std::string();
    const std::string suffix =
        scope.empty() || plat::text::EqualsNoCase(scope, m_sGlobalWord) ? std::string() : "@" + scope;
    // Counts how many dots a parameter's full name will have: under "a.b" it is 2, and the locked
    // names are cut to the form "a.b.c" for the comparison.
    const int levels = static_cast<int>(std::count(prefix.begin(), prefix.end(), '.')) + 1;
    // The child blocks of an SFC block are its further parameters, named
    // "__" and the child's name, typed by the child's POU.
    constexpr int32_t kFunctionBlockPOU = 3, kSFC = 1;
    for (const SPouAndFather& pou : PousAndFathersOf(row->m_lResRef)) {
        if (pou.type != kFunctionBlockPOU || pou.language != kSFC || pou.father != row->GetRefType()) continue;
        auto child = std::make_unique<Ruk_CQParameterOfFFB>();
        child->m_Name = "__" + pou.name;
        child->m_RefDefType = pou.reference;
        // Marked as a block parameter, so the loop below treats the child as an instance and looks
        // up its POU's name.
        child->m_RefParamInstance = kBlockParameter;
        parameters.AddTail(std::move(child));
    }
    for (size_t i = 0; i < parameters.GetCount(); ++i) {
        const auto* parameter = parameters.GetAt<Ruk_CQParameterOfFFB>(i);
        if (!parameter) continue;
        const std::string fullName = prefix + "." + parameter->m_Name;
        // Compared by the full name, "__" included, before the mark is taken out for display.
        if (filtered && _FilterLeavesOut(_LockedNamesCutTo(levels).count(Upper(fullName + suffix)) != 0))
            continue;
        const bool block = parameter->m_RefParamInstance == kBlockParameter;
        const uint32_t type = block ? CDicRowObj::kInstance
                                    : static_cast<uint32_t>(_GetObjectType(parameter->m_RefDefType, parameter->m_RefLibrary));
        // The shown name goes without the "__"; the debugger knows a child
        // block by its full name, unless the parent's own debugger name
        // already leads there.
        std::string shown = fullName;
        // The search starts behind the prefix: a "__" within the parent's name stays, and
        // "fb.__step" becomes "fb.step".
        const size_t mark = shown.find("__", prefix.size());
        if (mark != std::string::npos) shown.erase(mark, 2);
        CDicRowObj* element = AddElementRow(row, shown, parameter->m_RefDefType, parameter->m_RefLibrary,
                                            parameter->m_StringSize, type);
        // If the parent's debugger name already contains "__", AddElementRow has worked out the
        // element's name from it, and setting it here would lose the outer marks.
        if (mark != std::string::npos && row->GetChildTGXName().find("__") == std::string::npos)
            element->SetChildTGXName(fullName);
        // A block parameter shows the name of its block.
        Ruk_CObList pous;
        if (block && m_Columns.type >= 0 &&
            m_pDataServer->DsGetAPOU(pous, parameter->m_RefDefType, parameter->m_RefLibrary) && pous.GetCount())
            if (const auto* pou = dynamic_cast<const Ruk_POUColumns*>(pous.GetAt(0)))
                element->SetCellText(m_Columns.type, pou->m_Name);
        // Comes last, since it may turn the finished row into an array parameter that opens by
        // dimensions.
        _SetParameterDimension(element, parameter->m_RefParameter, row->m_lRefLibrary);
    }
}

// Turns the element into an array parameter if the parameter has dimensions. Two ranges 1..2 and
// 0..1 give the text "[1..2,0..1]", which _CreateOneDimension takes apart again. The caller must
// have checked that there is a server.
void Kejlist_CBaseListCtrl::_SetParameterDimension(CDicRowObj* element, int32_t parameter, int32_t library) {
    Ruk_CObList dimensions;
    if (!m_pDataServer->DsGetDimensionForParameter(dimensions, parameter, library) || dimensions.GetCount() == 0)
        return;
    // An array parameter: "[" and its ranges, opened one dimension at a time.
    std::string text = "[";
    for (size_t i = 0; i < dimensions.GetCount(); ++i)
        if (const auto* range = dimensions.GetAt<Ruk_CTFFBParameterDimension>(i))
            text.append(i ? "," : "").append(std::to_string(range->m_Start)).append("..").append(
                std::to_string(range->m_End));
    text += "]";
    if (m_Columns.dimension >= 0 && (m_nListKind == KEJLIST_VARIABLES || m_nListKind == KEJLIST_PARAMETERS))
        element->SetCellText(m_Columns.dimension, text);
    element->SetDimension(text);
    // The row's type reference stays that of the elements; the object type alone now says that it
    // is an array.
    _SetDicRowObjectType(element, CDicRowObj::kArrayParameter);
    AddPlaceholder(element);
}

// Adds the "..." line at the bottom. It has no type and no parent, and AddDicRow uses
// m_pSpecialRow to put new rows above it.
void Kejlist_CBaseListCtrl::_AddSpecialEmptyRow() {
    auto owned = std::make_unique<CDicRowObj>(std::max(1, GetColumnCount()), "...");
    owned->SetSpecialEmptyRow();
    owned->SetRefType(-1);
    owned->SetReferenceType(-1);
    owned->m_lCRCDimension = 0;
    m_pSpecialRow = owned.get();
    InsertRowObject(std::move(owned));
}

// Sets the kind of a row and, in an editable variable list, whether its initial value can be typed
// in directly. Instances, structures and arrays take their value through their elements or by
// other ways than the cell editor, so the cell is fixed. The comparison relies on kInstance to
// kArray being consecutive.
void Kejlist_CBaseListCtrl::_SetDicRowObjectType(CDicRowObj* row, uint32_t type) {
    row->SetObjectType(type);
    const int cell = m_Columns.initialValue;
    if (m_nListKind != KEJLIST_VARIABLES || _m_bDebug || row->IsReadOnly() || m_bReadOnly || cell < 0) return;
    if (type >= CDicRowObj::kInstance && type <= CDicRowObj::kArray) {
        row->SetCellType(cell, KEJLIST_CELL_FIXED);
        if (type != CDicRowObj::kInstance) row->SetCellBkColor(cell, kGrey);
    } else {
        row->SetCellType(cell, KEJLIST_CELL_EDITABLE);
        row->SetCellBkColor(cell, m_crBackground);
    }
}

// Colours a row by the first rule that fits: read-only rows and elements are grey, block instances
// have their own colour, the rest the list's background. The row's object type and scope text must
// be set before.
void Kejlist_CBaseListCtrl::_SetRowObjColors(CDicRowObj* row) {
    uint32_t background = m_crBackground;
    if (row->IsReadOnly() || row->GetParent())
        background = kGrey;
    else if (row->GetObjectType() == CDicRowObj::kInstance)
        background = m_crInstance;
    for (int i = 0; i < row->GetCellCount(); ++i) {
        row->SetCellBkColor(i, background);
        row->SetCellTextColor(i, m_crText);
    }
    if (m_nListKind == KEJLIST_VARIABLES || m_nListKind == KEJLIST_FIFTH) {
        const int scope = m_Columns.scope;
        // A scope that is not the global word stands out in the scope colour, whatever the rest of
        // the row has.
        if (scope >= 0 && !plat::text::EqualsNoCase(row->GetCellText(scope), m_sGlobalWord))
            row->SetCellBkColor(scope, m_crScope);
    }
    if (m_Columns.type >= 0)
        row->SetCellIndexImage(m_Columns.type,
                               row->m_lRefLibrary != 0 && row->GetReferenceType() < 1 ? kLibraryImage : -1);
    // Cells the database row marks read-only show in the read-only colour.
    const Ruk_CRowInfo* info = row->GetRowInfo();
    if (!info || info->m_lRowState != 2) return;
    // Counts visible cells, because hidden database cells have no column: with the second of three
    // cells hidden, the third one colours column 1.
    int shown = 0;
    for (const auto& cell : info->m_Cells) {
        if (cell->m_bHidden) continue;
        row->SetCellTextColor(shown++, cell->m_bLocked ? m_crReadOnlyText : m_crText);
    }
}

// Finds the top-level row of a database row through the index. An indexed pointer may be out of
// date, so HasRow is asked before the row is touched, and the row must still carry the same info.
CDicRowObj* Kejlist_CBaseListCtrl::FindRowInfo(const Ruk_CRowInfo* info) const {
    if (!info) return nullptr;
    CDicRowObj* const* found = m_RowsByInfo.find(info);
    if (!found) return nullptr;
    CDicRowObj* row = *found;
    return HasRow(row) && !row->GetParent() && row->GetRowInfo() == info ? row : nullptr;
}

// Elements share their parent's database row; indexing them too would let an element take the
// place of the variable itself.
void Kejlist_CBaseListCtrl::IndexRowInfo(CDicRowObj* row) {
    if (row && !row->GetParent() && row->GetRowInfo()) m_RowsByInfo[row->GetRowInfo()] = row;
}

// The index entry goes first, while the row still exists. The special line and unknown infos are
// left alone.
void Kejlist_CBaseListCtrl::RemoveItem(const Ruk_CRowInfo* info) {
    CDicRowObj* row = FindRowInfo(info);
    if (!row || row->IsSpecialEmptyRow()) return;
    m_RowsByInfo.erase(info);
    // Its declared variables are withdrawn as it goes (OnDeleteItem).
    RemoveRow(row);
}

int Kejlist_CBaseListCtrl::_GetListCtrlLineFromDataLine(int dataLine) const {
    if (dataLine == -1) return 0;
    int top = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        CRowObj* row = GetRow(i);
        if (row->GetParent()) continue;
        if (top++ == dataLine) return row->IsSpecialEmptyRow() ? GetItemCount() - 1 : i;
    }
    return -1;
}

int Kejlist_CBaseListCtrl::_GetDataLineFromListCtrlLine(int line) const {
    if (line == -1) return -1;
    int top = 0;
    for (int i = 0; i < line && i < GetItemCount(); ++i)
        if (!GetRow(i)->GetParent()) ++top;
    return top;
}

std::vector<CDicRowObj*> Kejlist_CBaseListCtrl::GetDataRows() const {
    std::vector<CDicRowObj*> rows;
    for (CRowObj* row : GetTopRows())
        if (!row->IsSpecialEmptyRow()) rows.push_back(static_cast<CDicRowObj*>(row));
    return rows;
}

// ----------------------------------------------------------- initial values

int Kejlist_CBaseListCtrl::_DecodeInitialValueString(const std::string& text, std::vector<std::string>& out,
                                                     int32_t maxValues) {
    // maxValues bounds the number of values a text may expand to, so that a huge repeat count
    // cannot fill the memory; any result but ok gives 0.
    return kejlist::DecodeInitialValues(text, out, maxValues) == kejlist::DecodeResult::ok ? 1 : 0;
}

void Kejlist_CBaseListCtrl::_EncodeInitialValueString(const std::vector<std::string>& values, std::string& out) {
    out = kejlist::EncodeInitialValues(values);
}

namespace {

// The rows that take the values of a composite row, and how many each takes.
std::vector<CDicRowObj*> ValueChildren(CDicRowObj* row, int32_t& perChild) {
    std::vector<CDicRowObj*> children;
    perChild = 1;
    if (row->GetObjectType() == CDicRowObj::kArrayParameter) {
        row->GetChildListForDim(children);
        // For an array parameter the values are shared evenly among the rows of its first
        // dimension: 6 values over 2 rows make 3 for each.
        if (!children.empty()) perChild = std::max<int32_t>(1, row->GetChildren() / int32_t(children.size()));
    } else {
        // The placeholder is no value holder, so a row that was not opened yet returns no
        // children; the callers use that to tell that it is still closed.
        for (CRowObj* child : row->GetChildList())
            if (!child->IsSpecialEmptyRow()) children.push_back(static_cast<CDicRowObj*>(child));
    }
    return children;
}

}  // namespace

// Keeps the POUs of one resource at a time and reads them again when another resource is asked
// for. The returned reference is to the shared list, whose content changes with such a call, so it
// should not be held across one.
const std::vector<Kejlist_CBaseListCtrl::SPouAndFather>& Kejlist_CBaseListCtrl::PousAndFathersOf(int32_t resource) {
    if (m_nPousResource != resource && m_pDataServer) {
        m_pousAndFathers.clear();
        Ruk_CObList pous;
        m_pDataServer->DsGetPOUsAndFather(pous, resource);
        for (const auto* pou : pous.OfType<Ruk_CPOUAndFather>())
            m_pousAndFathers.push_back({pou->m_RefPOUs, pou->m_Name, pou->m_RefPOUtype, pou->m_RefLanguage,
                                        pou->m_FBRefFather});
        m_nPousResource = resource;
    }
    return m_pousAndFathers;
}

bool Kejlist_CBaseListCtrl::IsSfcBlockInstance(CDicRowObj* row) {
    if (!row || row->GetObjectType() != CDicRowObj::kInstance) return false;
    constexpr int32_t kFunctionBlockPOU = 3, kSFC = 1;
    // The first POU with the row's type reference decides; a reference not found in the row's
    // resource is no SFC block.
    for (const SPouAndFather& pou : PousAndFathersOf(row->m_lResRef))
        if (pou.reference == row->GetRefType()) return pou.type == kFunctionBlockPOU && pou.language == kSFC;
    return false;
}

// Tells how many values a row can take: 1 for a simple row, the sum over its children once it is
// open, and the element count from the dimension text for a closed array. For other closed rows
// the general upper limit applies.
int32_t Kejlist_CBaseListCtrl::_GetValueCapacity(CDicRowObj* row) {
    if (!row || row->GetObjectType() <= CDicRowObj::kSimple) return 1;
    int32_t perChild = 1;
    const std::vector<CDicRowObj*> children = ValueChildren(row, perChild);
    if (!children.empty()) return static_cast<int32_t>(children.size()) * perChild;
    if (row->GetObjectType() == CDicRowObj::kArray || row->GetObjectType() == CDicRowObj::kArrayParameter)
        return CDicRowObj::GetDimensionChildren(row->GetDimension());
    return RUK_MAX_INITIAL_VALUES;
}

// Shares a value text out among the direct children of a row. A simple row takes the part before
// the first comma and leaves the rest in text: from "1,2,3" it takes 1 and hands back "2,3".
// Returns 0 if the text cannot be decoded; a closed row returns 1 and keeps its text until it is
// opened.
int Kejlist_CBaseListCtrl::_DecodeInitialValueString(CDicRowObj* row, std::string& text) {
    const int cell = m_Columns.initialValue;
    if (row->GetObjectType() <= CDicRowObj::kSimple) {
        const size_t comma = text.find(',');
        row->m_strInitialValue = text.substr(0, comma);
        text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
        if (cell >= 0) SetCellText(row, cell, row->m_strInitialValue);
        return 1;
    }
    int32_t perChild = 1;
    const std::vector<CDicRowObj*> children = ValueChildren(row, perChild);
    if (children.empty()) return 1;
    // An SFC block's stored value starts with "," (the place of its chart's
    // own data): its parameters' values follow it.
    if (IsSfcBlockInstance(row) && !text.empty() && text.front() == ',') text.erase(0, 1);
    // Plain values are bounded by the text itself; repeat counts by what
    // the row can take.
    std::vector<std::string> values;
    // The halved maximum keeps the sum within 32 bits. A text of 5 bytes for a row of 4 values
    // gives a limit of 9.
    const int32_t limit = _GetValueCapacity(row) + static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX / 2));
    if (!_DecodeInitialValueString(text, values, limit)) return 0;
    size_t next = 0;
    for (CDicRowObj* child : children) {
        std::vector<std::string> own;
        // When the values run out, the remaining children get an empty list, which replaces
        // whatever they held before.
        for (int32_t k = 0; k < perChild && next < values.size(); ++k) own.push_back(values[next++]);
        _EncodeInitialValueString(own, child->m_strInitialValue);
        if (cell >= 0) SetCellText(child, cell, child->m_strInitialValue);
    }
    _UpdateInitialValueDisplayForChilds(row);
    return 1;
}

// Builds a row's value text from its children, the reverse of decoding. Equal neighbours are
// joined with a repeat count: 0, 0, 0, 7 becomes "3(0),7". The recursion lets open children build
// their text first, while closed ones give the text they hold.
std::string Kejlist_CBaseListCtrl::_ConstructInitialValueString(CDicRowObj* row) {
    if (!row) return std::string();
    if (row->GetObjectType() <= CDicRowObj::kSimple || !row->HasChild()) return row->m_strInitialValue;
    int32_t perChild = 1;
    const std::vector<CDicRowObj*> children = ValueChildren(row, perChild);
    // A row not opened yet holds only its opening mark: its text stands.
    if (children.empty()) return row->m_strInitialValue;
    struct Group {
        std::string text, type;
        int count = 0;
    };
    std::vector<Group> groups;
    const int typeCell = m_Columns.type;
    for (CDicRowObj* child : children) {
        const std::string text = _ConstructInitialValueString(child);
        const std::string type = typeCell >= 0 ? child->GetCellText(typeCell) : std::string();
        // The types must agree as well as the texts, so that fields of different types in a
        // structure are not put under one count.
        if (!groups.empty() && groups.back().text == text && plat::text::EqualsNoCase(groups.back().type, type))
            ++groups.back().count;
        else
            groups.push_back({text, type, 1});
    }
    std::string out;
    std::string pending;  // separators of empty groups, written once a value follows
    for (const Group& group : groups) {
        if (group.text.empty()) {
            if (!out.empty()) pending += std::string(static_cast<size_t>(group.count), ',');
            continue;
        }
        // With 1, two empty elements and 5, the "1" is followed by this comma, the two pending
        // ones and the 5: "1,,,5". Empty elements at the end leave no commas.
        if (!out.empty()) out += ",";
        out += pending;
        pending.clear();
        out += group.count >= 2 ? std::to_string(group.count) + "(" + group.text + ")" : group.text;
    }
    CDicRowObj* parent = row->GetParent();
    // Puts back the leading comma that decoding takes off for an SFC block.
    if (!out.empty() && IsSfcBlockInstance(row)) out = "," + out;
    // A nested composite is enclosed so that its values count as one for the parent. Inner
    // dimensions of the same array parameter are not: their values run on flat, as decoding shares
    // them out by number.
    if (!out.empty() && parent &&
        (row->GetObjectType() != CDicRowObj::kArrayParameter || parent->GetObjectType() != CDicRowObj::kArrayParameter))
        out = "(" + out + ")";
    return out;
}

// Returns 0 for a good value and a message number for a bad one. An empty text is good. The type
// reference is needed beside the code, because string literals are accepted for the string type
// alone.
int Kejlist_CBaseListCtrl::_CheckSimpleValue(int32_t code, int32_t type,
                                             const std::string& text) const {
    if (text.empty()) return 0;
    if (!LIT_IsConstant(text) && !(type == kTypeString && kejlist::IsStringLiteral(text)))
        return DCR_MSG_NOT_CONSTANT;
    return kejlist::CheckRefType(code, text, 1);
}

// Checks the stored value of a simple row. The result is the other way round from
// _CheckSimpleValue: 1 is good and 0 is bad, with the reason in message, which is left alone on
// success. Composite rows pass here; _VerifyInitialValue checks them.
int Kejlist_CBaseListCtrl::_VerifyInitValueOfField(CDicRowObj* row, int* message) {
    if (!row || row->GetObjectType() > CDicRowObj::kSimple || row->m_strInitialValue.empty()) return 1;
    const std::string& text = row->m_strInitialValue;
    int failed = 0;
    if (!LIT_IsConstant(text) && !(row->GetRefType() == kTypeString && kejlist::IsStringLiteral(text)))
        failed = DCR_MSG_NOT_CONSTANT;
    if (!failed) {
        // The elementary code goes first; a row without one (negative) is checked by its own type
        // reference.
        const int32_t code = row->GetReferenceType() >= 0 ? row->GetReferenceType() : row->GetRefType();
        failed = kejlist::CheckRefType(code, text, _GetValueCapacity(row));
    }
    if (message && failed) *message = failed;
    return failed ? 0 : 1;
}

namespace {

// An element that is itself composite, without its enclosing parentheses.
std::string WithoutParentheses(const std::string& text) {
    // At least two characters, so a lone parenthesis is not taken for a pair: "(1,2)" becomes
    // "1,2".
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

// Lists what a composite type consists of, from the definitions and not from the rows, so a value
// can be checked while the row is closed. An unknown type or a missing server gives an empty list.
std::vector<Kejlist_CBaseListCtrl::SMember> Kejlist_CBaseListCtrl::_CompositeMembers(
    uint32_t objectType, int32_t type, int32_t library, const std::string& dimension) {
    std::vector<SMember> members;
    auto member = [this](int32_t memberType, int32_t memberLibrary, uint32_t kind) {
        // The value code starts as the type reference and is replaced by the elementary code when
        // the type has one, as for a type derived from an elementary one.
        SMember m{memberType, memberLibrary, kind, memberType};
        if (const SType* definition = FindType(memberType, memberLibrary))
            if (definition->elementary > 0) m.code = definition->elementary;
        return m;
    };
    switch (objectType) {
        case CDicRowObj::kArray: {
            const SType* array = FindType(type, library);
            const auto found = m_arrayDimensions.find(Key(library, type));
            if (!array || found == m_arrayDimensions.end()) break;
            // Multiplies the lengths of the ranges: [1..3,0..1] has 3 * 2 = 6 members. A range
            // that runs backwards counts 0, and the list is cut at RUK_MAX_INITIAL_VALUES.
            int64_t count = 1;
            for (const auto& [start, end] : found->second)
                count *= std::max<int64_t>(0, int64_t{end} - start + 1);
            const SMember element = member(
                array->elementType, array->elementLibrary,
                static_cast<uint32_t>(_GetObjectType(array->elementType, array->elementLibrary)));
            members.assign(static_cast<size_t>(std::min<int64_t>(count, RUK_MAX_INITIAL_VALUES)),
                           element);
            break;
        }
        case CDicRowObj::kStructure: {
            Ruk_CObList fields;
            if (!m_pDataServer || !m_pDataServer->DsGetFieldsOfStructure(fields, type, library))
                break;
            for (const auto* field : fields.OfType<Ruk_CTFields>())
                members.push_back(member(field->m_RefDefType1, field->m_RefLibrary,
                                         static_cast<uint32_t>(_GetObjectType(
                                             field->m_RefDefType1, field->m_RefLibrary))));
            break;
        }
        case CDicRowObj::kInstance: {
            Ruk_CObList parameters;
            if (!m_pDataServer || !m_pDataServer->DsGetParameterFromPOU(parameters, type, library))
                break;
            constexpr int32_t kBlockParameter = 2;
            for (const auto* parameter : parameters.OfType<Ruk_CQParameterOfFFB>()) {
                const uint32_t kind = parameter->m_RefParamInstance == kBlockParameter
                                          ? CDicRowObj::kInstance
                                          : static_cast<uint32_t>(_GetObjectType(
                                                parameter->m_RefDefType, parameter->m_RefLibrary));
                members.push_back(member(parameter->m_RefDefType, parameter->m_RefLibrary, kind));
            }
            break;
        }
        case CDicRowObj::kArrayParameter: {
            const int32_t count = CDicRowObj::GetDimensionChildren(dimension);
            // The row's type reference is that of the elements, so the members take it directly;
            // the clamp keeps a negative count from becoming a huge size.
            members.assign(
                static_cast<size_t>(std::clamp<int32_t>(count, 0, RUK_MAX_INITIAL_VALUES)),
                member(type, library, static_cast<uint32_t>(_GetObjectType(type, library))));
            break;
        }
        default:
            break;
    }
    return members;
}

// Decodes a value and checks each part against the member in the same place, going down into
// nested composites. Returns 1 if it fits, else 0 with a message. text is changed when a structure
// was given too many values, so a caller that must keep its text passes a copy.
int Kejlist_CBaseListCtrl::_CheckCompositeInitialValue(uint32_t objectType, int32_t type,
                                                       int32_t library,
                                                       const std::string& dimension,
                                                       std::string& text, int depth, int* message) {
    if (text.empty()) return 1;
    const std::vector<SMember> members = _CompositeMembers(objectType, type, library, dimension);
    std::vector<std::string> values;
    // At least one value is allowed for even if no members are known, and the size of the text is
    // added as in _DecodeInitialValueString.
    const int32_t limit = static_cast<int32_t>(std::max<size_t>(members.size(), 1)) +
                          static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX / 2));
    if (!_DecodeInitialValueString(text, values, limit)) {
        if (message) *message = DCR_MSG_NOT_CONSTANT;
        return 0;
    }
    // A structure takes as many values as it has fields: the others go.
    if (objectType == CDicRowObj::kStructure && values.size() > members.size()) {
        // "1,2,3" for a structure of two fields keeps its first two values, and the text is
        // written anew to match.
        values.resize(members.size());
        _EncodeInitialValueString(values, text);
    }
    // A block too deeply nested in itself is not followed further.
    constexpr int kMaxDepth = 32;
    for (size_t i = 0; i < values.size() && i < members.size(); ++i) {
        // An empty place is a value left out and passes.
        if (values[i].empty()) continue;
        const SMember& m = members[i];
        int failed = 0;
        if (m.kind <= CDicRowObj::kSimple) {
            failed = _CheckSimpleValue(m.code, m.type, values[i]);
        } else if (depth < kMaxDepth) {
            // A nested value is checked on a copy, so cutting it does not reach the outer text.
            std::string inner = WithoutParentheses(values[i]);
            if (!_CheckCompositeInitialValue(m.kind, m.type, m.library, std::string(), inner,
                                             depth + 1, &failed) &&
                failed == 0)
                failed = DCR_MSG_NOT_CONSTANT;
        }
        if (failed) {
            if (message) *message = failed;
            return 0;
        }
    }
    return 1;
}

int Kejlist_CBaseListCtrl::_VerifyInitialValue(CDicRowObj* row, int* message) {
    if (!row) return 1;
    if (row->GetObjectType() <= CDicRowObj::kSimple) return _VerifyInitValueOfField(row, message);
    // A composite row's values are checked against its members, whether its
    // element rows are shown or not.
    std::string text = row->m_strInitialValue;
    // text is a local copy, which means that checking does not shorten the value stored in the
    // row.
    return _CheckCompositeInitialValue(row->GetObjectType(), row->GetRefType(), row->m_lRefLibrary,
                                       row->GetDimension(), text, 0, message);
}

// Checks a composite value and returns the verdict. With display set it also cuts the row's text
// and colours its cell; with 0 the row is left as it is, which the pass over the children uses
// because it sets the colours itself.
int Kejlist_CBaseListCtrl::_UpdateCompositeInitialValueDisplay(const std::string& text,
                                                               CDicRowObj* row, int display) {
    std::string checked = text;
    const int valid =
        _CheckCompositeInitialValue(row->GetObjectType(), row->GetRefType(), row->m_lRefLibrary,
                                    row->GetDimension(), checked, 0, nullptr);
    if (!display) return valid;
    const int cell = m_Columns.initialValue;
    // The values a structure has no field for are cut from its cell.
    if (checked != text && cell >= 0) {
        row->m_strInitialValue = checked;
        SetCellText(row, cell, checked);
    }
    if (cell >= 0) row->SetCellTextColor(cell, valid ? m_crText : kRed);
    return valid;
}

// This and the three methods after it do the same work; the row's object type decides in
// _CheckCompositeInitialValue which members are compared.
int Kejlist_CBaseListCtrl::_UpdateArrayInitialValueDisplay(const std::string& text, CDicRowObj* row,
                                                           int display) {
    return _UpdateCompositeInitialValueDisplay(text, row, display);
}
int Kejlist_CBaseListCtrl::_UpdateStructInitialValueDisplay(const std::string& text,
                                                            CDicRowObj* row, int display) {
    return _UpdateCompositeInitialValueDisplay(text, row, display);
}
int Kejlist_CBaseListCtrl::_UpdateFBInitialValueDisplay(const std::string& text, CDicRowObj* row,
                                                        int display) {
    return _UpdateCompositeInitialValueDisplay(text, row, display);
}
int Kejlist_CBaseListCtrl::_UpdateDimInitialValueDisplay(const std::string& text, CDicRowObj* row,
                                                         int display) {
    return _UpdateCompositeInitialValueDisplay(text, row, display);
}

// Checks the text in the initial value cell, colours it red if it is bad, and goes on to the
// children. An empty cell is valid. Lists without such a column are skipped.
void Kejlist_CBaseListCtrl::_UpdateInitialValueDisplay(CDicRowObj* row) {
    const int cell = m_Columns.initialValue;
    if (!row || cell < 0) return;
    const std::string text = row->GetCellText(cell);
    int valid = 1;
    if (!text.empty()) {
        switch (row->GetObjectType()) {
            case CDicRowObj::kInstance:
                valid = _UpdateFBInitialValueDisplay(text, row, 1);
                break;
            case CDicRowObj::kStructure:
                valid = _UpdateStructInitialValueDisplay(text, row, 1);
                break;
            case CDicRowObj::kArrayParameter:
                valid = _UpdateDimInitialValueDisplay(text, row, 1);
                break;
            case CDicRowObj::kArray:
                valid = _UpdateArrayInitialValueDisplay(text, row, 1);
                break;
            default: {
                const int32_t code =
                    row->GetReferenceType() >= 0 ? row->GetReferenceType() : row->GetRefType();
                valid = _CheckSimpleValue(code, row->GetRefType(), text) == 0 ? 1 : 0;
                break;
            }
        }
    }
    row->SetCellTextColor(cell, valid ? m_crText : kRed);
    // A top row's verdict is its database row's; element rows share it.
    if (Ruk_CRowInfo* info = row->GetRowInfo(); info && !row->GetParent())
        info->m_bInitValueConsistent = valid;
    _UpdateInitialValueDisplayForChilds(row);
}

// Checks and colours the element rows at every open level. The colour is set after both tests, so
// the flag of the database row can turn a value red that passed on its own.
void Kejlist_CBaseListCtrl::_UpdateInitialValueDisplayForChilds(CDicRowObj* row) {
    const int cell = m_Columns.initialValue;
    if (!row || cell < 0) return;
    for (CRowObj* child : row->GetChildList()) {
        if (child->IsSpecialEmptyRow()) continue;
        auto* element = static_cast<CDicRowObj*>(child);
        const std::string text = element->GetCellText(cell);
        int valid = 1;
        if (!text.empty())
            valid = element->GetObjectType() <= CDicRowObj::kSimple
                        ? _CheckSimpleValue(element->GetReferenceType() >= 0
                                                ? element->GetReferenceType()
                                                : element->GetRefType(),
                                            element->GetRefType(), text) == 0
                        : _UpdateCompositeInitialValueDisplay(text, element, 0);
        // An element of a variable whose database row has its second
        // recompute flag clear shows its value in red too.
        const Ruk_CRowInfo* info = element->GetRowInfo();
        if (info && !info->m_bNewRow2) valid = 0;
        element->SetCellTextColor(cell, valid ? m_crText : kRed);
        _UpdateInitialValueDisplayForChilds(element);
    }
}

// ---------------------------------------------------------------- debugging

void Kejlist_CBaseListCtrl::SetDebugInfos(const std::string& resource, const std::string& configuration,
                                          int32_t resourceReference, int32_t configReference) {
    // Rows added from now on take these names and references (AddDicRow); rows already in the list
    // keep theirs.
    _m_sGlobalResName = resource;
    _m_sGlobalConfigName = configuration;
    m_nResourceRef = resourceReference;
    m_nConfigRef = configReference;
    // Cleared before the early return, so a list without a resource does not keep the flag of the
    // previous one.
    m_bVelmora3 = 0;
    if (!m_pDataServer || resourceReference == -1) return;
    Ruk_CObList targets;
    m_pDataServer->DsGetTargetFromResource(targets, resourceReference);
    if (const auto* target = targets.GetAt<Ruk_CTTarget>(0)) m_bVelmora3 = target->m_IsVelmora3 ? 1 : 0;
}

// ------------------------------------------------------------- live values

// The reader's owner window: its change notices come on the reader's
// callback thread and are taken on the list's (a notice still queued when
// the list goes is dropped with it).
class Kejlist_CBaseListCtrl::ReaderWindow : public Wib_IReadVarWindow {
public:
    // Holds a plain reference: the list owns this window and removes the reader, which calls it,
    // before the window goes.
    explicit ReaderWindow(Kejlist_CBaseListCtrl& list) : m_list(list) {}
    void OnReadVarMessage(int32_t message, const std::string&) override {
        if (message != WIB_MSG_READVAR_CHANGED) return;
        // The lambda captures the list and not this window, which FreeReadVar may delete while a
        // notice is still queued.
        QMetaObject::invokeMethod(
            &m_list, [list = &m_list] { list->OnVarChange(); }, Qt::QueuedConnection);
    }

private:
    Kejlist_CBaseListCtrl& m_list;
};

// Forms the key of the debug maps: Conf, Res and x give "CONF:RES:X". Names from the reader and
// from the rows meet in this form whatever their case.
std::string Kejlist_CBaseListCtrl::_DebugKey(const std::string& configuration, const std::string& resource,
                                             const std::string& name) {
    return Upper(configuration + ":" + resource + ":" + name);
}

// Takes over a new reader and declares the rows on screen. The old reader is withdrawn and freed
// first; passing null does no more than that.
void Kejlist_CBaseListCtrl::SetReadVar(std::unique_ptr<Wib_CReadVar> reader, const std::string& projectFolder) {
    FreeReadVar();
    if (!reader) return;
    // Created before InitRead, which receives its address and may start sending notices.
    m_pReaderWindow = std::make_unique<ReaderWindow>(*this);
    m_pReadVar = std::move(reader);
    m_pReadVar->InitRead(m_pReaderWindow.get(), projectFolder.empty() ? m_sProjectFolder : projectFolder, nullptr);
    // A format of 0 was not set by anyone and leaves the reader's own in place.
    if (m_nIntFormat != 0)
        m_pReadVar->PutFormat(static_cast<uint16_t>(m_nIntFormat), static_cast<uint16_t>(m_nRealFormat));
    m_bReadAllowed = 1;
    _UpdateDebugVariables();
}

// Remembers the formats for a reader that comes later through SetReadVar, and while debugging
// passes them on and shows the changes waiting in the reader.
void Kejlist_CBaseListCtrl::SetFormatValue(int intFormat, int realFormat) {
    m_nIntFormat = intFormat;
    m_nRealFormat = realFormat;
    if (!_m_bDebug || !m_pReadVar) return;
    m_pReadVar->PutFormatValue(static_cast<uint16_t>(intFormat), static_cast<uint16_t>(realFormat));
    OnVarChange();
}

// Ends live reading in a fixed order: the timer, so that it declares nothing more; then the
// variables, while the reader can still remove them; then the reader; and last the window, which
// the reader's thread may call until it has ended.
void Kejlist_CBaseListCtrl::FreeReadVar() {
    if (m_pScrollTimer) m_pScrollTimer->stop();
    m_bScrollTimer = 0;
    _WithdrawAll();
    // The reader waits for its callback thread to end before it goes.
    m_pReadVar.reset();
    m_pReaderWindow.reset();
}

// Takes a row's variables out of the reader and both maps. clearCells is false when the row is
// being deleted. The row must still be alive, as its configuration and resource names form the
// keys.
void Kejlist_CBaseListCtrl::_WithdrawRow(CDicRowObj* row, bool clearCells) {
    const auto declared = m_DeclaredRows.find(row);
    if (declared == m_DeclaredRows.end()) return;
    const std::string& configuration = row->m_strConfigName;
    const std::string& resource = row->m_strResName;
    if (!declared->second.name.empty()) {
        if (m_pReadVar) m_pReadVar->RemoveVar(configuration, resource, declared->second.name);
        m_mapDebugVars.erase(_DebugKey(configuration, resource, declared->second.name));
        if (clearCells && m_Columns.logicalValue >= 0 && m_Columns.logicalValue < row->GetCellCount())
            SetCellText(row, m_Columns.logicalValue, std::string());
    }
    if (!declared->second.physicalName.empty()) {
        if (m_pReadVar) m_pReadVar->RemoveVar(configuration, resource, declared->second.physicalName);
        m_mapPhysDebugVars.erase(_DebugKey(configuration, resource, declared->second.physicalName));
    }
    // Not tied to a physical name of its own, because a change of the logical variable fills this
    // cell too (_ShowVarChange).
    if (clearCells && m_Columns.physicalValue >= 0 && m_Columns.physicalValue < row->GetCellCount())
        SetCellText(row, m_Columns.physicalValue, std::string());
    // Last, since the names used above are read through this entry.
    m_DeclaredRows.erase(declared);
}

void Kejlist_CBaseListCtrl::_WithdrawAll() {
    std::vector<CDicRowObj*> rows;
    rows.reserve(m_DeclaredRows.size());
    // The rows are collected first, because _WithdrawRow erases from the map and would break a
    // loop over it.
    for (const auto& [row, names] : m_DeclaredRows) rows.push_back(const_cast<CDicRowObj*>(row));
    for (CDicRowObj* row : rows) _WithdrawRow(row, HasRow(row));
    m_mapDebugVars.clear();
    m_mapPhysDebugVars.clear();
    m_DeclaredRows.clear();
}

// Walks the view's indexes downwards from the top left corner and stops at the first row below the
// viewport, so the cost depends on the rows on screen and not on the size of the list.
std::vector<CDicRowObj*> Kejlist_CBaseListCtrl::_VisibleRows() const {
    std::vector<CDicRowObj*> rows;
    const QRect shown = viewport()->rect();
    for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
        const QRect place = visualRect(index);
        if (place.top() >= shown.bottom()) break;
        if (CRowObj* row = RowOf(index.siblingAtColumn(0)); row && !row->IsSpecialEmptyRow() && !IsPlaceholder(row))
            rows.push_back(static_cast<CDicRowObj*>(row));
    }
    return rows;
}

// Returns the name under which the reader knows the row, declaring the variable on first use;
// empty if the reader takes none. The name is stored by row for the withdrawal and by key for
// incoming changes, and the two entries must be kept together.
std::string Kejlist_CBaseListCtrl::_DeclaredName(CDicRowObj* row) {
    if (!row || !m_pReadVar || row->IsSpecialEmptyRow()) return std::string();
    const auto declared = m_DeclaredRows.find(row);
    if (declared != m_DeclaredRows.end() && !declared->second.name.empty()) return declared->second.name;
    const std::string debugName = row->GetDebugVar();
    if (debugName.empty()) return std::string();
    const uint16_t ioFlag = row->GetDirection() != 3 ? 1 : 0;
    // A local is known as its name, "@" and its POU, a global by its name;
    // a row of a POU the reader does not know that way is tried by its name.
    std::string linked;
    for (const std::string& name : {debugName, row->GetCellText(0)}) {
        const std::string upper = Upper(name);
        if (m_pReadVar->AddVarInList(upper, row->m_strResName, row->m_strConfigName, "", row->m_lResRef, ioFlag) ==
            1) {
            linked = upper;
            break;
        }
        // A row without a POU name has no second form to try.
        if (row->GetPOUName().empty()) break;
    }
    if (linked.empty()) return linked;
    m_DeclaredRows[row].name = linked;
    m_mapDebugVars[_DebugKey(row->m_strConfigName, row->m_strResName, linked)] = row;
    return linked;
}

// Brings the reader's variables in line with the screen: rows that scrolled away are withdrawn,
// new ones are declared. It does nothing while scrolling is in progress or in lists of other
// kinds.
void Kejlist_CBaseListCtrl::_UpdateDebugVariables() {
    if (!m_pReadVar || !m_bReadAllowed) return;
    if (m_nListKind != KEJLIST_VARIABLES && m_nListKind != KEJLIST_FIFTH) return;
    const std::vector<CDicRowObj*> visible = _VisibleRows();
    const std::unordered_set<const CDicRowObj*> onScreen(visible.begin(), visible.end());
    // Collected before withdrawing, for the same reason as in _WithdrawAll.
    std::vector<CDicRowObj*> gone;
    for (const auto& [row, names] : m_DeclaredRows)
        if (!onScreen.count(row)) gone.push_back(const_cast<CDicRowObj*>(row));
    for (CDicRowObj* row : gone) _WithdrawRow(row, true);
    const int logical = m_Columns.logicalValue, physical = m_Columns.physicalValue;
    bool refused = false;
    for (CDicRowObj* row : visible) {
        // Rows that open have no single value to read, and rows already declared or once refused
        // are passed over.
        if (row->IsExpandable() || row->HasChild() > 0 || !row->IsVarToBeDeclaredInDebugger() ||
            m_DeclaredRows.count(row) || row->GetDebugVar().empty())
            continue;
        if (logical >= 0 && logical < row->GetCellCount()) SetCellText(row, logical, std::string());
        if (_DeclaredName(row).empty()) {
            // Not tried again until the row is made anew.
            for (int i = 0; i < row->GetCellCount(); ++i) row->SetCellTextColor(i, kRed);
            row->SetVarToBeDeclaredInDebugger(0);
            refused = true;
            continue;
        }
        const std::string physicalName = row->GetDirection() != 3 ? row->GetPhysDebugVar() : std::string();
        if (physicalName.empty()) continue;
        const std::string upper = Upper(physicalName);
        const std::string key = _DebugKey(row->m_strConfigName, row->m_strResName, upper);
        // Several rows can lead to the same physical variable; the map has room for one, and the
        // first declared keeps it.
        if (m_mapPhysDebugVars.count(key)) continue;
        if (physical >= 0 && physical < row->GetCellCount()) SetCellText(row, physical, std::string());
        if (m_pReadVar->AddVarInList(upper, row->m_strResName, row->m_strConfigName, "", row->m_lResRef, 1) != 1)
            continue;
        m_DeclaredRows[row].physicalName = upper;
        m_mapPhysDebugVars[key] = row;
    }
    if (refused) RefreshRows();
}

// Puts off declaring until the list has come to rest. Each call restarts the running timer, and
// the cleared flag keeps _UpdateDebugVariables from working in between. Outside debugging it does
// nothing.
void Kejlist_CBaseListCtrl::OnListScroll() {
    if (!_m_bDebug || !m_pScrollTimer) return;
    m_pScrollTimer->start(std::max(0, m_nTimerDelay));
    m_bScrollTimer = 1;
    m_bReadAllowed = 0;
}

// Debugging may have ended while the timer ran; then the flag is cleared and nothing is declared.
void Kejlist_CBaseListCtrl::OnTimer() {
    if (_m_bDebug) {
        m_bReadAllowed = 1;
        _UpdateDebugVariables();
    }
    m_bScrollTimer = 0;
}

// The base class lays the list out first; a taller list shows rows that are not declared yet.
void Kejlist_CBaseListCtrl::resizeEvent(QResizeEvent* event) {
    CListCtrlEx::resizeEvent(event);
    OnListScroll();
}

// Expects "configuration:resource:name" in any case and returns null for an unknown key.
CDicRowObj* Kejlist_CBaseListCtrl::FindDebugVar(const std::string& key) const {
    const auto found = m_mapDebugVars.find(Upper(key));
    return found == m_mapDebugVars.end() || found->second->IsSpecialEmptyRow() ? nullptr : found->second;
}

CDicRowObj* Kejlist_CBaseListCtrl::FindPhysDebugVar(const std::string& key) const {
    const auto found = m_mapPhysDebugVars.find(Upper(key));
    return found == m_mapPhysDebugVars.end() || found->second->IsSpecialEmptyRow() ? nullptr : found->second;
}

int Kejlist_CBaseListCtrl::FindDebugVar(const CDicRowObj* row) const {
    if (!row || row->IsSpecialEmptyRow()) return 0;
    const auto declared = m_DeclaredRows.find(row);
    return declared != m_DeclaredRows.end() && !declared->second.name.empty() ? 1 : 0;
}

int Kejlist_CBaseListCtrl::FindPhysDebugVar(const CDicRowObj* row) const {
    if (!row || row->IsSpecialEmptyRow()) return 0;
    const auto declared = m_DeclaredRows.find(row);
    return declared != m_DeclaredRows.end() && !declared->second.physicalName.empty() ? 1 : 0;
}

// Takes changes from the reader until none is left, oldest first, so the newest value of a
// variable is the one that stays in its cell. A queued notice may find nothing, if an earlier one
// has emptied the reader.
void Kejlist_CBaseListCtrl::OnVarChange() {
    if (!m_pReadVar) return;
    while (std::unique_ptr<Wib_CVarChange> change = m_pReadVar->TakeOldestChange()) {
        std::string value, physical;
        m_pReadVar->FormatChange(*change, value, physical);
        _ShowVarChange(change->GetConfName(), change->GetResName(), change->GetVarName(), value, physical);
    }
}

// Other values, numbers for example, leave the cell's colour as it was.
void Kejlist_CBaseListCtrl::_ColourLiveValue(CDicRowObj* row, int cell, const std::string& value) const {
    if (plat::text::EqualsNoCase(value, "TRUE"))
        row->SetCellTextColor(cell, m_crDebugTrue);
    else if (plat::text::EqualsNoCase(value, "FALSE"))
        row->SetCellTextColor(cell, m_crDebugFalse);
}

// Fills cells that are still empty after the waiting changes were shown, by asking the reader for
// the value directly. This covers variables whose value has not changed since they were declared.
void Kejlist_CBaseListCtrl::ShowPendingValues() {
    OnVarChange();
    const int cell = m_Columns.logicalValue;
    if (!m_pReadVar || cell < 0) return;
    for (const auto& [row, names] : m_DeclaredRows) {
        if (names.name.empty() || cell >= row->GetCellCount() || !row->GetCellText(cell).empty()) continue;
        std::string value, physical;
        if (m_pReadVar->ReadVarValue(row->m_strConfigName, row->m_strResName, names.name, value, physical) == 1)
            _ShowVarChange(row->m_strConfigName, row->m_strResName, names.name, value, physical);
    }
}

// Writes one reported value into its row. A name that starts with "%PHY" belongs to the physical
// cell; other names fill the logical cell and, for some rows, the physical one as well. Values for
// rows that are no longer declared are dropped.
void Kejlist_CBaseListCtrl::_ShowVarChange(const std::string& configuration, const std::string& resource,
                                           const std::string& name, const std::string& value,
                                           const std::string& physical) {
    auto colour = [this](CDicRowObj* row, int cell, const std::string& text) { _ColourLiveValue(row, cell, text); };
    const std::string key = _DebugKey(configuration, resource, name);
    const int logicalCell = m_Columns.logicalValue, physicalCell = m_Columns.physicalValue;
    if (Upper(name).rfind("%PHY", 0) == 0) {
        CDicRowObj* row = FindPhysDebugVar(key);
        if (!row || physicalCell < 0 || physicalCell >= row->GetCellCount()) return;
        colour(row, physicalCell, value);
        SetCellText(row, physicalCell, value);
        return;
    }
    CDicRowObj* row = FindDebugVar(key);
    if (!row) return;
    if (logicalCell >= 0 && logicalCell < row->GetCellCount()) {
        colour(row, logicalCell, value);
        SetCellText(row, logicalCell, value);
    }
    // For wired variables, and with the m_bVelmora3 flag set, a change of the logical value does
    // not touch the physical cell.
    if (m_bVelmora3 || !row->m_strWiring.empty() || physicalCell < 0 || physicalCell >= row->GetCellCount()) return;
    const int lockedCell = m_Columns.locked;
    const bool unlocked = lockedCell >= 0 && lockedCell < row->GetCellCount() && row->GetCellText(lockedCell) == m_sNo;
    if (unlocked) {
        // Takes back the colour that an earlier TRUE or FALSE may have left in the cell before it
        // is emptied.
        if (plat::text::EqualsNoCase(value, "TRUE") || plat::text::EqualsNoCase(value, "FALSE"))
            row->SetCellTextColor(physicalCell, m_crText);
        SetCellText(row, physicalCell, std::string());
    } else {
        colour(row, physicalCell, physical);
        SetCellText(row, physicalCell, physical);
    }
    // Kept even if the cell stays empty: SetVarLockedFlags shows this value as soon as the
    // variable reads as locked.
    row->m_strDebugValue = physical;
}

// ----------------------------------------------------------------- dragging

std::unique_ptr<QMimeData> Kejlist_CBaseListCtrl::MakeDragData() const {
    // Offers the selected rows in two forms: their cell texts as plain text, and records for a
    // dictionary list. With no row that can be dragged the result is null and no drag starts.
    std::vector<kejlist::DragRecord> records;
    std::vector<std::vector<std::string>> texts;
    for (CRowObj* selected : GetSelectedRows()) {
        auto* row = static_cast<CDicRowObj*>(selected);
        // Elements, the special line and rows without a database row cannot be dragged, as they
        // are no records of their own.
        if (row->IsSpecialEmptyRow() || row->GetParent() || !row->GetRowInfo()) continue;
        std::vector<std::string> cells;
        for (int i = 0; i < GetColumnCount(); ++i) cells.push_back(row->GetCellText(i));
        texts.push_back(cells);
        kejlist::DragRecord record;
        const Ruk_CRowInfo* info = row->GetRowInfo();
        record.rowReference = info->GetCell(0) ? info->GetCell(0)->m_lValue : 0;
        record.listSerial = m_uListSerial;
        const std::string scope = m_Columns.scope >= 0 ? row->GetCellText(m_Columns.scope) : std::string();
        // A global variable travels with an empty POU name instead of the global word.
        record.pouName = scope == m_sGlobalWord ? std::string() : scope;
        record.projectPath = m_sProjectFolder;
        record.configName = row->m_strConfigName;
        record.resName = row->m_strResName;
        record.configRef = row->m_lConfigRef;
        record.resRef = row->m_lResRef;
        record.varName = m_Columns.name >= 0 ? row->GetCellText(m_Columns.name) : row->GetCellText(0);
        record.source = kejlist::ListIdentity(m_uListSerial);
        record.refResourcePOU = row->m_lRefResourcePOU;
        records.push_back(std::move(record));
    }
    if (records.empty()) return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setText(plat::codepage::ToQString(kejlist::RowsAsText(texts)));  // cells: database texts
    kejlist::SetFormatData(*data, kejlist::kDragFormat, kejlist::EncodeDragRecords(records));
    return data;
}

// Grabs the smallest rectangle around the selected top-level rows, which also shows unselected
// rows lying between them. The part scrolled out of view is cut off, and a null pixmap results if
// nothing is left.
QPixmap Kejlist_CBaseListCtrl::_CreateDragImage() const {
    QRect area;
    for (CRowObj* row : GetSelectedRows()) {
        if (row->IsSpecialEmptyRow() || row->GetParent()) continue;
        const QModelIndex first = IndexOf(row, 0);
        const QModelIndex last = IndexOf(row, std::max(0, GetColumnCount() - 1));
        area |= visualRect(first).united(visualRect(last));
    }
    area &= viewport()->rect();
    if (area.isEmpty()) return QPixmap();
    return viewport()->grab(area);
}

namespace {

// The window in which the platform shows a drag's pixmap under the cursor:
// the drag looks for its target under it.
QWindow* PlatformDragImageWindow() {
    // Found by its class name, because the class is internal to Qt; a platform that shows the
    // image in another way gives null.
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->inherits("QShapedPixmapWindow")) return window;
    return nullptr;
}

}  // namespace

// Sets the drag's image and remembers whether there is one to show. The way to find the image's
// window can be passed in; by default the platform's window is searched for. Without a drag or an
// image GiveFeedback does nothing.
Kejlist_CDicDragSource::Kejlist_CDicDragSource(QDrag* drag, QPixmap image, std::function<QWindow*()> imageWindow)
    : m_ImageWindow(imageWindow ? std::move(imageWindow) : PlatformDragImageWindow) {
    if (!drag || image.isNull()) return;
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(8, 8));
    m_bImage = m_bImageShown = true;
}

// Hides the image where a drop is refused and shows it again where one is possible. The state is
// updated once a window has been found, so a call that comes too early is made up for by a later
// one.
void Kejlist_CDicDragSource::GiveFeedback(Qt::DropAction action) {
    const bool show = action != Qt::IgnoreAction;
    if (!m_bImage || show == m_bImageShown) return;
    QWindow* window = m_ImageWindow();
    if (!window) return;
    m_bImageShown = show;
    window->setVisible(show);
}

void Kejlist_CBaseListCtrl::OnListBeginDrag() {
    std::unique_ptr<QMimeData> data = MakeDragData();
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    // Shared with the connection below, which keeps it alive as long as the drag object may send
    // its signal.
    auto source = std::make_shared<Kejlist_CDicDragSource>(drag, _CreateDragImage());
    QObject::connect(drag, &QDrag::actionChanged, drag,
                     [source](Qt::DropAction action) { source->GiveFeedback(action); });
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// ------------------------------------------------------------- locked variables

namespace {

// A locked name's variable part and its scope part with the "@" (empty
// when the name has none).
std::pair<std::string, std::string> SplitAtScope(const std::string& name) {
    // "x.y@POU" gives "x.y" and "@POU"; the two parts can be joined again without adding anything.
    const size_t at = name.find('@');
    if (at == std::string::npos) return {name, std::string()};
    return {name.substr(0, at), name.substr(at)};
}

}  // namespace

// Cuts a locked name to a given depth and keeps its scope. Level 0 leaves the variable alone:
// "a[3].b@P" becomes "a@P". Level 1 keeps one member: "a.b.c@P" becomes "a.b@P". A name with fewer
// dots than levels is returned unchanged.
std::string Kejlist_CBaseListCtrl::_StripComplexInfoFromVarName(const std::string& name, int levels) {
    const auto [base, scope] = SplitAtScope(name);
    if (levels <= 0) return base.substr(0, base.find_first_of(".[")) + scope;
    size_t dot = std::string::npos;
    for (int k = 0; k < levels; ++k) {
        dot = base.find('.', dot == std::string::npos ? 0 : dot + 1);
        if (dot == std::string::npos) return name;
    }
    if (dot + 1 >= base.size()) return name;
    const size_t end = base.find_first_of(".[", dot + 1);
    return base.substr(0, end) + scope;
}

// Makes the name of an input/output variable from its wiring: "%IX1.0.3" loses the "%" and becomes
// "_IO_IX1_0_3". The first and the last dot are replaced, which may be the same one.
std::string Kejlist_CBaseListCtrl::_GetIOVarNameFromWiring(const std::string& wiring) {
    if (wiring.size() < 2) return std::string();
    std::string text = wiring.substr(1);
    const size_t first = text.find('.'), last = text.rfind('.');
    if (first != std::string::npos) text[first] = '_';
    if (last != std::string::npos) text[last] = '_';
    return "_IO_" + text;
}

// The way back: "_IO_IX1_0_3" gives "%IX1.0.3". An index or member at the end is cut off first.
// Names without the prefix, or too short, give an empty text, which the callers take as "not an
// input/output variable".
std::string Kejlist_CBaseListCtrl::_GetWiringFromIOVarName(const std::string& name) {
    if (name.rfind("_IO_", 0) != 0) return std::string();
    const std::string cut = name.substr(0, name.find_first_of(".["));
    if (cut.size() < 9) return std::string();
    std::string rest = cut.substr(5);
    std::replace(rest.begin(), rest.end(), '_', '.');
    return std::string("%") + cut[4] + rest;
}

// Returns 1 for locked, 2 for not locked, and 0 for an instance with a locked member. An instance
// is not called locked here, since one member's name does not tell about the others;
// _InstanceLockState counts them.
int Kejlist_CBaseListCtrl::_LockState(const std::string& name, const std::string& scope, const std::string& wiring,
                                      bool instance) const {
    const bool global = scope.empty() || plat::text::EqualsNoCase(scope, m_sGlobalWord);
    const std::string key = Upper(global ? name : name + "@" + scope);
    if (instance) return m_lockedMemberKeys.count(key) ? 0 : 2;
    if (m_lockedKeys.count(key)) return 1;
    return !wiring.empty() && m_lockedWirings.count(Upper(wiring)) ? 1 : 2;
}

// The sets are built when first needed and kept for each level; SetVarLockedFlags empties them
// when a new list comes.
const std::unordered_set<std::string>& Kejlist_CBaseListCtrl::_LockedNamesCutTo(int levels) const {
    auto [it, added] = m_lockedByLevels.try_emplace(levels);
    if (added)
        for (const std::string& entry : m_lockedVars) it->second.insert(Upper(_StripComplexInfoFromVarName(entry, levels)));
    return it->second;
}

const std::unordered_set<std::string>& Kejlist_CBaseListCtrl::_LockedNamesWithoutField() const {
    // Kept beside the cut names, under a level no name has.
    auto [it, added] = m_lockedByLevels.try_emplace(-1);
    if (added)
        for (const std::string& entry : m_lockedVars) {
            // Keeps an index, unlike level 0 of the cut names: "a[2].x@P" becomes "a[2]@P", so a
            // single array element can be looked up.
            const auto [base, scope] = SplitAtScope(entry);
            it->second.insert(Upper(base.substr(0, base.find('.')) + scope));
        }
    return it->second;
}

// Filter 1 shows the locked names, filter 2 the others; with any other value nothing is left out.
bool Kejlist_CBaseListCtrl::_FilterLeavesOut(bool locked) const {
    const int filter = _ElementDisplayFilter();
    return (filter == 1 && !locked) || (filter == 2 && locked);
}

// Counts how many parameters of the instance are locked: of three, none gives 2, all three give 1,
// and one or two give 0. Without parameters to count, the instance's own name decides.
int Kejlist_CBaseListCtrl::_InstanceLockState(const std::string& name, const std::string& scope, int32_t type,
                                              int32_t library) const {
    Ruk_CObList parameters;
    if (!m_pDataServer || !m_pDataServer->DsGetParameterFromPOU(parameters, type, library) || !parameters.GetCount())
        return _LockState(name, scope, std::string(), true);
    const bool global = scope.empty() || plat::text::EqualsNoCase(scope, m_sGlobalWord);
    const std::string suffix = global ? std::string() : "@" + scope;
    const int levels = static_cast<int>(std::count(name.begin(), name.end(), '.')) + 1;
    const std::unordered_set<std::string>& cut = _LockedNamesCutTo(levels);
    size_t count = 0, locked = 0;
    for (size_t i = 0; i < parameters.GetCount(); ++i) {
        const auto* parameter = parameters.GetAt<Ruk_CQParameterOfFFB>(i);
        if (!parameter) continue;
        ++count;
        if (cut.count(Upper(name + "." + parameter->m_Name + suffix))) ++locked;
    }
    return locked == 0 ? 2 : locked == count ? 1 : 0;
}

// Tells how deep a locked name reaches into a shown block instance, 0 if it does not. For
// "fb.sub.x" with sub a block inside fb, the count starts at 1 and becomes 2 at sub; x is no block
// and ends the walk.
int Kejlist_CBaseListCtrl::_IsFBParameter(const std::string& name,
                                          const std::unordered_map<std::string, const CDicRowObj*>& instances) const {
    if (name.find('.') == std::string::npos) return 0;
    const auto [base, scoped] = SplitAtScope(name);
    const std::string scope = scoped.empty() ? std::string() : Upper(scoped.substr(1));
    const std::string upper = Upper(base);
    std::string path = upper.substr(0, upper.find_first_of(".["));
    // The instances are keyed by their debugger names, so a local one needs its scope added to be
    // found.
    const auto found = instances.find(scope.empty() ? path : path + "@" + scope);
    if (found == instances.end()) return 0;
    int levels = 1;
    int32_t type = found->second->GetRefType(), library = found->second->m_lRefLibrary;
    constexpr int32_t kBlockParameter = 2;
    // Each level is one parameter longer than the path: the walk ends
    // after as many steps as the name has dots.
    while (m_pDataServer) {
        Ruk_CObList parameters;
        if (!m_pDataServer->DsGetParameterFromPOU(parameters, type, library)) break;
        const Ruk_CQParameterOfFFB* next = nullptr;
        for (size_t i = 0; i < parameters.GetCount() && !next; ++i) {
            const auto* parameter = parameters.GetAt<Ruk_CQParameterOfFFB>(i);
            if (parameter && parameter->m_RefParamInstance == kBlockParameter &&
                upper.rfind(path + "." + Upper(parameter->m_Name), 0) == 0)
                next = parameter;
        }
        if (next) {
            ++levels;
            path += "." + Upper(next->m_Name);
            type = next->m_RefDefType;
            library = next->m_RefLibrary;
            continue;
        }
        // An SFC block's child blocks are members named "__" and the child's
        // name; the walk goes on in the child.
        Ruk_CObList children;
        m_pDataServer->DsGetChildSFCBlock(children, m_nResourceRef, type);
        const Ruk_CPOUAndFather* child = nullptr;
        for (const Ruk_CPOUAndFather* candidate : children.OfType<Ruk_CPOUAndFather>())
            if (upper.rfind(path + "." + Upper(kChildMarker + candidate->m_Name), 0) == 0) {
                child = candidate;
                break;
            }
        if (!child) break;
        ++levels;
        path += "." + Upper(kChildMarker + child->m_Name);
        type = child->m_RefPOUs;
    }
    return levels;
}

// Takes a new list of locked names, sorts it into look-up sets and writes the lock mark and, where
// it applies, the physical value of the rows shown. firstTime blanks the marks of rows that are
// not locked, instead of working them out from what the row showed before.
void Kejlist_CBaseListCtrl::SetVarLockedFlags(const std::vector<std::string>& locked, int firstTime) {
    // Stored before anything else, because the sets cut by level are built from this member; those
    // of the old list are cleared below.
    m_lockedVars = locked;
    m_bLockedListInit = 1;
    m_lockedKeys.clear();
    m_lockedMemberKeys.clear();
    m_lockedWirings.clear();
    m_lockedByLevels.clear();
    m_lockedLevels.clear();
    // The rows shown, parameters of open instances and elements included.
    std::vector<CDicRowObj*> shown;
    for (int i = 0; i < GetItemCount(); ++i)
        if (CRowObj* row = GetRow(i); row && !row->IsSpecialEmptyRow()) shown.push_back(static_cast<CDicRowObj*>(row));
    std::unordered_map<std::string, const CDicRowObj*> instances;
    for (const CDicRowObj* row : shown)
        if (row->GetObjectType() == CDicRowObj::kInstance) instances.emplace(Upper(row->GetDebugVar()), row);
    for (const std::string& entry : locked) {
        // An input/output name locks a channel, not a variable, and goes into the wiring set
        // alone.
        const std::string wiring = _GetWiringFromIOVarName(entry);
        if (!wiring.empty()) {
            m_lockedWirings.insert(Upper(wiring));
            continue;
        }
        const std::string key = Upper(_StripComplexInfoFromVarName(entry, 0));
        m_lockedKeys.insert(key);
        // A name with a member part also tells that something inside the variable is locked, which
        // is what an instance row asks for.
        if (entry.find('.') != std::string::npos) m_lockedMemberKeys.insert(key);
        if (const int levels = _IsFBParameter(entry, instances); levels > 0) m_lockedLevels.insert(levels);
    }
    if (m_nListKind != KEJLIST_VARIABLES && m_nListKind != KEJLIST_FIFTH) return;
    const int lockedCell = m_Columns.locked, physicalCell = m_Columns.physicalValue;
    if (lockedCell < 0 || physicalCell < 0) return;
    std::vector<CDicRowObj*> rows;
    // With -1 the list covers all resources; otherwise rows of other resources keep their marks.
    for (CDicRowObj* row : shown)
        if (m_nLockedListResource == -1 || m_nLockedListResource == row->m_lResRef) rows.push_back(row);
    auto opens = [](const CDicRowObj* row) { return row->HasChild() > 0 || row->IsExpandable(); };
    std::vector<std::string> texts(rows.size());
    // A local copy, extended in the loop with the channels of rows locked by name. The pass after
    // the loop then marks other rows wired to the same channel, wherever they stand in the list.
    std::unordered_set<std::string> lockedWirings = m_lockedWirings;
    for (size_t i = 0; i < rows.size(); ++i) {
        CDicRowObj* row = rows[i];
        const bool instance = row->GetObjectType() == CDicRowObj::kInstance;
        const bool wired = !row->m_strWiring.empty();
        if (firstTime) {
            texts[i] = std::string();
        } else if (instance || (wired && opens(row))) {
            texts[i] = std::string();
        } else {
            const std::string physical = row->GetCellText(physicalCell);
            // A row that showed "no", or has a physical value, reads "no"; one with an empty or
            // "..." physical value and no such mark stays blank.
            texts[i] = row->GetCellText(lockedCell) == m_sNo || !(physical.empty() || physical == "...")
                           ? m_sNo
                           : std::string();
        }
        // Rows that stand for several variables carry no mark of their own.
        if (instance || (wired && opens(row))) continue;
        const std::string scope = m_Columns.scope >= 0 ? row->GetCellText(m_Columns.scope) : std::string();
        const std::string name = m_Columns.name >= 0 ? row->GetCellText(m_Columns.name) : row->GetCellText(0);
        // A parameter row of a block instance is locked by the names that
        // reach into that instance as deep as it is.
        bool parameterLocked = false;
        if (!wired)
            for (const int levels : m_lockedLevels)
                if (_LockedNamesCutTo(levels).count(Upper(_StripComplexInfoFromVarName(row->GetDebugVar(), levels)))) {
                    parameterLocked = true;
                    break;
                }
        // The first locked reason is enough: a parameter reached by a cut name, the variable's own
        // name, or its channel.
        if (parameterLocked || _LockState(name, scope, row->m_strWiring, false) == 1) {
            texts[i] = m_sYes;
            if (wired) lockedWirings.insert(Upper(row->m_strWiring));
        }
    }
    // Every row of a locked channel reads locked.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i]->m_strWiring.empty() && !opens(rows[i]) && lockedWirings.count(Upper(rows[i]->m_strWiring)))
            texts[i] = m_sYes;
    for (size_t i = 0; i < rows.size(); ++i) {
        CDicRowObj* row = rows[i];
        // Written when the text differs, which spares the list needless updates.
        if (row->GetCellText(lockedCell) != texts[i]) SetCellText(row, lockedCell, texts[i]);
        // The physical value of a wired row does not follow its lock mark and is left alone.
        if (!row->m_strWiring.empty()) continue;
        // An unlocked variable shows no physical value; a locked one shows
        // the physical value last reported.
        const std::string shown = row->GetCellText(physicalCell);
        if (texts[i] == m_sNo) {
            if (!shown.empty()) SetCellText(row, physicalCell, std::string());
        } else if (shown.empty() && !row->m_strDebugValue.empty()) {
            // The value was kept by _ShowVarChange while the cell was empty, so the row need not
            // wait for the next change to show it.
            _ColourLiveValue(row, physicalCell, row->m_strDebugValue);
            SetCellText(row, physicalCell, row->m_strDebugValue);
        }
    }
}

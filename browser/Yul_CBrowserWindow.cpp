/*
 * Drives the window that lists a project's names, shows where each is used and runs the browse
 * that collects them. Open reads existing browse files, while StartBrowse hands jobs to an engine
 * whose worker answers through queued calls and ends in RunEnded; both paths feed RebuildTree.
 * Tree nodes and the references box hold plain pointers into the entries, so the files in m_opened
 * or in the engine must outlive them. The run, block and update flags take effect on the controls
 * only through UpdateButtons. The layout is read in the constructor, applied at the first show and
 * written on closing.
 */
#include "browser/Yul_CBrowserWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_map>
#include <utility>

#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"

namespace {

constexpr const char* kCategories[5] = {"Variables", "Programs", "Functions", "Functions blocks", "Defined words"};

// Turns every backslash into a slash, also those in the folder: "CONF1\RES1\RES1.brw" under "/p"
// becomes "/p/CONF1/RES1/RES1.brw". FolderOf relies on this, as it looks for slashes only.
std::string Join(const std::string& folder, const std::string& relative) {
    std::string path = folder + "/" + relative;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// These numbers select what ButtonStrip draws: the lists value gives six pictures, the pinned
// value a pressed pin and the find picture, and any other value the same two with a plain pin.
constexpr int kPinBitmap = 1802, kPinnedBitmap = 1804, kListsBitmap = 1822;
// The item data that holds the path of a tree entry's browse file.
constexpr int kBrowseFileRole = Qt::UserRole + 1;
// The item data that holds the place of a tree name's references.
constexpr int kReferencesRole = Qt::UserRole + 2;
// The two section names of the settings file, shared by ReadLayout and WriteLayout; a change to
// only one side would lose the stored layout.
constexpr const char* kDialog = "DIALOG";
constexpr const char* kSplit = "SPLIT_POS";

// The tooltip of each caption-bar button, by its command.
QString CommandText(int id) {
    switch (id) {
    case Yul_CBrowserWindow::ID_KEEP_VISIBLE: return QStringLiteral("Keep visible");
    case Yul_CBrowserWindow::ID_FIND: return QStringLiteral("Find (F3)");
    case Yul_CBrowserWindow::ID_BROWSE: return QStringLiteral("Browse (Ctrl+B)");
    case Yul_CBrowserWindow::ID_PRINT: return QStringLiteral("Print (Ctrl+P)");
    case Yul_CBrowserWindow::ID_CLEAR_OUTPUT: return QStringLiteral("Clear output");
    case Yul_CBrowserWindow::ID_SHOW_TREE: return QStringLiteral("Show tree bar");
    case Yul_CBrowserWindow::ID_SHOW_OUTPUT: return QStringLiteral("Show output bar");
    case Yul_CBrowserWindow::ID_FILTER: return QStringLiteral("Filter (Ctrl+F)");
    default: return {};
    }
}

enum class Picture { Pin, Find, Browse, Print, Clear, Tree, Output, Filter };

// One button's picture in a square cell of `side` pixels, drawn in `ink`.
void DrawPicture(QPainter& p, Picture picture, const QRectF& cell, const QColor& ink) {
    const qreal s = cell.width();
    // Maps fractions of the cell to pixels. Both axes are scaled by the width, so the cell must be
    // square: with left 1 and width 14, x = 0.5 lands on 8.
    const auto at = [&](qreal x, qreal y) {
        return QPointF(cell.left() + x * s, cell.top() + y * s);
    };
    // The pen grows with the cell but never gets thinner than 1.5 pixels: a 14-pixel cell would
    // give 1.4 and so uses 1.5.
    p.setPen(QPen(ink, std::max<qreal>(1.5, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (picture) {
        case Picture::Pin:  // a drawing pin seen from the side
            p.setBrush(ink);
            p.drawRect(QRectF(at(0.35, 0.15), at(0.65, 0.5)));
            p.drawLine(at(0.22, 0.5), at(0.78, 0.5));
            p.drawLine(at(0.5, 0.5), at(0.5, 0.88));
            break;
        case Picture::Find:  // a magnifying glass
            p.drawEllipse(QRectF(at(0.15, 0.15), at(0.6, 0.6)));
            p.drawLine(at(0.55, 0.55), at(0.85, 0.85));
            break;
        case Picture::Browse: {  // a page with a circular arrow: read again
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
            // The arc starts at 30 degrees and runs 280, which leaves a gap of 80 on the right;
            // the filled head sits at the starting end.
            p.drawArc(QRectF(at(0.2, 0.2), at(0.8, 0.8)), 30 * 16, 280 * 16);
            p.setBrush(ink);
            const QPointF head[3] = {at(0.86, 0.22), at(0.86, 0.5), at(0.6, 0.4)};
            p.drawPolygon(head, 3);
            break;
        }
        case Picture::Print:  // a printer with its sheet
            p.drawRect(QRectF(at(0.3, 0.12), at(0.7, 0.4)));
            p.drawRect(QRectF(at(0.15, 0.4), at(0.85, 0.72)));
            p.drawRect(QRectF(at(0.3, 0.6), at(0.7, 0.88)));
            break;
        case Picture::Clear:  // a cross over lines of text
            for (qreal y : {0.25, 0.45, 0.65}) p.drawLine(at(0.12, y), at(0.6, y));
            p.drawLine(at(0.55, 0.5), at(0.88, 0.85));
            p.drawLine(at(0.88, 0.5), at(0.55, 0.85));
            break;
        case Picture::Tree:  // a root with three branches
            p.drawLine(at(0.25, 0.15), at(0.25, 0.8));
            for (qreal y : {0.3, 0.55, 0.8}) {
                p.drawLine(at(0.25, y), at(0.5, y));
                p.drawRect(QRectF(at(0.55, y - 0.08), at(0.85, y + 0.08)));
            }
            break;
        case Picture::Output:  // a window with a pane at its foot
            p.drawRect(QRectF(at(0.12, 0.15), at(0.88, 0.85)));
            p.setBrush(ink);
            p.drawRect(QRectF(at(0.12, 0.6), at(0.88, 0.85)));
            break;
        case Picture::Filter: {  // a funnel
            const QPointF funnel[6] = {at(0.12, 0.18), at(0.88, 0.18), at(0.58, 0.52),
                                       at(0.58, 0.85), at(0.42, 0.75), at(0.42, 0.52)};
            p.drawPolygon(funnel, 6);
            break;
        }
    }
}

// A bar's pictures side by side; the pressed pin of the kept-visible bar is
// drawn light on dark.
QImage ButtonStrip(int bitmap) {
    // The order of the pictures is the order of the buttons. The constructor asks for six buttons
    // from ID_BROWSE and two from ID_KEEP_VISIBLE, so a new command needs its picture at the
    // matching place and a larger count there.
    const std::vector<Picture> pictures =
        bitmap == kListsBitmap
            ? std::vector<Picture>{Picture::Browse, Picture::Print,  Picture::Clear,
                                   Picture::Tree,   Picture::Output, Picture::Filter}
            : std::vector<Picture>{Picture::Pin, Picture::Find};
    const int side = CPaneCaptionBar::ImageSide;
    QImage image(side * int(pictures.size()), side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < int(pictures.size()); ++i) {
        const QRect cell(side * i, 0, side, side);
        const bool pressedPin = bitmap == kPinnedBitmap && i == 0;
        if (pressedPin) painter.fillRect(cell.adjusted(1, 1, -1, -1), QColor(0, 0, 128));
        DrawPicture(painter, pictures[i], QRectF(cell).adjusted(1, 1, -1, -1),
                    pressedPin ? QColor(Qt::white) : QColor(0, 0, 128));
    }
    return image;
}

// "RES1 of CONF1" for the browse file "CONF1\\RES1\\RES1.brw".
std::string ResourceText(const std::string& relative) {
    std::vector<std::string> parts(1);
    for (char c : relative) {
        if (c == '\\' || c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    // A path with fewer than three parts has no configuration and resource to name and is returned
    // as it is, so "RES1.brw" stays "RES1.brw".
    return parts.size() >= 3 ? parts[1] + " of " + parts[0] : relative;
}

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

// Compares the browse file's time with that of each .stf file lying directly in the folder;
// subfolders are not entered. One newer source is enough for true, and equal times count as up to
// date. A folder that cannot be listed ends the loop and gives false.
bool Yul_IsOutOfDate(const std::string& resourceFolder, const std::string& browseFile) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(browseFile, error);
    // Without a readable time there is nothing to compare with, so a missing browse file counts as
    // out of date.
    if (error) return true;
    for (fs::directory_iterator it(resourceFolder, error), end; !error && it != end; it.increment(error)) {
        std::string ext = it->path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".stf") continue;
        // A separate error code: a single file whose time cannot be read is passed over, while an
        // error in the outer code would end the loop.
        std::error_code e;
        if (fs::last_write_time(it->path(), e) > written && !e) return true;
    }
    return false;
}

// Draws all seven pictures at the first call and hands out copies afterwards. Numbers 0 to 4 are
// the categories in tree order, 5 is a name in use; any other number, such as -1 or 9, gives the
// picture of an unused name. Pixmaps need a running GUI application, so the first call must not
// come before it exists.
QIcon Yul_CBrowserWindow::TreeImage(int number) {
    static std::vector<QIcon> pictures;
    if (pictures.empty()) {
        for (int i = 0; i <= 6; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor ink(0, 0, 128);
            p.setPen(QPen(ink, 1.5));
            switch (i) {
                case 0:  // a variable: a cell holding a value
                    p.drawRect(QRectF(2.5, 2.5, 11, 11));
                    p.setBrush(ink);
                    p.drawEllipse(QPointF(8, 8), 2, 2);
                    break;
                case 1:  // a program: a page of lines
                    p.drawRect(QRectF(3.5, 1.5, 9, 13));
                    for (qreal y : {5.0, 8.0, 11.0}) p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
                    break;
                case 2:  // a function: a box, one input, one output
                    p.drawRect(QRectF(4.5, 3.5, 7, 9));
                    p.drawLine(QPointF(1, 8), QPointF(4.5, 8));
                    p.drawLine(QPointF(11.5, 8), QPointF(15, 8));
                    break;
                case 3:  // a function block: a box, two inputs, two outputs
                    p.drawRect(QRectF(4.5, 2.5, 7, 11));
                    for (qreal y : {5.5, 10.5}) {
                        p.drawLine(QPointF(1, y), QPointF(4.5, y));
                        p.drawLine(QPointF(11.5, y), QPointF(15, y));
                    }
                    break;
                case 4: {  // a defined word: a label
                    const QPointF tag[5] = {{2, 4}, {10, 4}, {14, 8}, {10, 12}, {2, 12}};
                    p.drawPolygon(tag, 5);
                    break;
                }
                case 5:  // a name in use
                    p.setPen(QPen(QColor(0, 110, 0), 1.5));
                    p.setBrush(QColor(0, 170, 0));
                    p.drawEllipse(QPointF(8, 8), 5, 5);
                    break;
                default:  // a name nothing uses
                    p.setPen(QPen(QColor(128, 128, 128), 1.5));
                    p.drawEllipse(QPointF(8, 8), 5, 5);
                    break;
            }
            // The painter has to let go of the pixmap before the icon takes its share of it.
            p.end();
            pictures.emplace_back(pixmap);
        }
    }
    return pictures[number >= 0 && number <= 5 ? static_cast<size_t>(number) : 6];
}

// Keeps two icons, made at the first call: index 0 is the plain picture, index 1 the same with the
// red mark on top.
QIcon Yul_CBrowserWindow::StateIcon(bool mustUpdate) {
    static std::vector<QIcon> icons;
    if (icons.empty()) {
        for (int i = 0; i < 2; ++i) {
            QPixmap pixmap(32, 32);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // A page under a magnifying glass.
            p.setPen(QPen(QColor(0, 0, 128), 2));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 3, 18, 24));
            for (qreal y : {9.0, 14.0, 19.0}) p.drawLine(QPointF(8, y), QPointF(18, y));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(19, 17), 6, 6);
            p.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(23.5, 21.5), QPointF(29, 27));
            if (i == 1) {  // must be made again: a red mark
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(200, 0, 0));
                p.drawEllipse(QPointF(25, 7), 6, 6);
                p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(25, 4), QPointF(25, 8));
                p.drawPoint(QPointF(25, 10.5));
            }
            p.end();
            icons.emplace_back(pixmap);
        }
    }
    return icons[mustUpdate ? 1 : 0];
}

// ---- the references list -------------------------------------------------------

Yul_CRefListBox::Yul_CRefListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
}

// Shows an entry with just its own references. A null entry leaves the list empty, which is how
// RebuildTree drops the old pointers.
void Yul_CRefListBox::ShowReferences(const DBP_CResultEntry* entry) {
    std::vector<const DBM_CRefInPou*> refs;
    if (entry)
        for (const auto& ref : entry->GetReferences()) refs.push_back(ref.get());
    ShowReferences(entry, refs);
}

// Fills the list from borrowed pointers, which may come from several entries that share one tree
// node. The box owns none of them, so it has to be emptied or refilled before the entries behind
// them are used no more.
void Yul_CRefListBox::ShowReferences(const DBP_CResultEntry* entry, const std::vector<const DBM_CRefInPou*>& refs) {
    clear();
    m_refs.clear();
    m_entry = entry;
    if (!entry) return;
    for (const DBM_CRefInPou* ref : refs) {
        // The raw line is the fallback; the two known kinds of reference replace it with a text
        // meant for reading.
        std::string text = ref->GetLine();
        if (const auto* position = dynamic_cast<const CRefInPouPosition*>(ref))
            text = position->GetReadableText();
        else if (const auto* numbered = dynamic_cast<const CRefInPouNumbered*>(ref))
            text = numbered->GetReadableText();
        auto* item = new QListWidgetItem(plat::codepage::ToQString(text), this);
        // The record as the browse file keeps it.
        item->setToolTip(plat::codepage::ToQString(ref->GetLine()));
        // Each row carries its index in m_refs, taken before the push, so the first row gets 0.
        // SelectedReference and mimeData go back from row to reference through this number.
        item->setData(Qt::UserRole, static_cast<qulonglong>(m_refs.size()));
        m_refs.push_back(ref);
    }
}

// Gives null when there is no current row or when the current row is not selected, so callers must
// test the result.
const DBM_CRefInPou* Yul_CRefListBox::SelectedReference() const {
    const QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected()) return nullptr;
    const size_t index = item->data(Qt::UserRole).toULongLong();
    return index < m_refs.size() ? m_refs[index] : nullptr;
}

QStringList Yul_CRefListBox::mimeTypes() const {
    return {plat::codepage::Utf8ToQString(kYulDragMimeType)};
}

// Makes one drag record for each dragged row. Returning null, for no entry or no row with a valid
// index, makes Qt start no drag at all.
QMimeData* Yul_CRefListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    if (!m_entry) return nullptr;
    std::vector<DBP_CDragItem> records;
    for (const QListWidgetItem* item : items) {
        const size_t index = item->data(Qt::UserRole).toULongLong();
        if (index >= m_refs.size()) continue;
        const DBM_CRefInPou* ref = m_refs[index];
        DBP_CDragItem record;
        record.pou = ref->GetPouName();
        record.projectFolder = projectFolder;
        // Configuration and resource come from the reference and not from the entry, because a
        // merged node lists references of several resources under the entry of the first one.
        record.configuration = ref->m_strConfiguration;
        record.resource = ref->m_strResource;
        record.entryName = m_entry->GetName();
        records.push_back(std::move(record));
    }
    if (records.empty()) return nullptr;
    QMimeData* data = Yul_MakeDragData(records);
    data->setText(items.front()->text());
    return data;
}

// ---- the window -----------------------------------------------------------------

Yul_CBrowserWindow::Yul_CBrowserWindow(std::string projectFolder,
                                       std::vector<std::string> resources, JobSource jobs,
                                       QWidget* parent)
    : Yul_CBrowserWindow(
          std::move(projectFolder),
          [resources = std::move(resources)]() -> std::optional<std::vector<std::string>> {
              return resources;
          },
          std::move(jobs), parent) {}

// Settings come first, because the panes, the pin and the splitters are set up from them. The
// widgets follow, and the tree is filled only at the end, since filling it selects a node and so
// runs ShowEntry, which needs the properties and references lists.
Yul_CBrowserWindow::Yul_CBrowserWindow(std::string projectFolder, ResourceSource resources,
                                       JobSource jobs, QWidget* parent)
    : QWidget(parent),
      m_projectFolder(std::move(projectFolder)),
      m_resourceSource(std::move(resources)),
      m_jobs(std::move(jobs)),
      m_engine(std::make_unique<DBP_CBrowseEngine>()) {
    // For a folder without a separator, find_last_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is the name.
    const std::string folderName = m_projectFolder.substr(m_projectFolder.find_last_of("/\\") + 1);
    setWindowTitle(plat::codepage::ToQString(folderName) + QStringLiteral(" - Browser"));
    setMinimumSize(215, 170);
    m_filter.ReadSettings(IniPath());
    ReadLayout();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    // Makes a caption bar with `count` buttons whose commands begin at `firstId`. Each bar reports
    // its clicks to the same OnCommand, so a command works alike whichever bar or key sends it.
    auto makeBar = [this](int firstId, int count, int bitmap) {
        auto* bar = new CPaneCaptionBar(this);
        bar->setFixedHeight(CPaneCaptionBar::MaxButtonHeight + 4);
        bar->SetTextSource(CommandText);
        bar->SetImageSource(ButtonStrip);
        bar->AddLeftButtons(firstId, count, bitmap, firstId);
        bar->OnCommand = [this](int id) { OnCommand(id); };
        return bar;
    };
    // Two bars with the same two commands that differ only in the pin's picture; UpdateButtons
    // keeps one of them visible according to m_keepVisible.
    m_pinBar = makeBar(ID_KEEP_VISIBLE, 2, kPinBitmap);
    m_pinnedBar = makeBar(ID_KEEP_VISIBLE, 2, kPinnedBitmap);
    m_bar = makeBar(ID_BROWSE, 6, kListsBitmap);
    m_pinBar->setFixedWidth(3 * CPaneCaptionBar::ButtonWidth);
    m_pinnedBar->setFixedWidth(3 * CPaneCaptionBar::ButtonWidth);
    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("YulSearch"));
    m_search->setEditable(true);
    // Find adds texts to the history itself, so the box must not insert them on its own.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMinimumWidth(120);
    // Enter in the box finds (taken here: the box would hand it on twice).
    m_search->lineEdit()->installEventFilter(this);
    top->addWidget(m_pinBar);
    top->addWidget(m_pinnedBar);
    top->addWidget(m_search);
    top->addWidget(m_bar, 1);
    m_status = new QLabel(this);
    top->addWidget(m_status);
    // The activity indicator: a ring of dots whose bright half turns.
    for (int i = 0; i < 2; ++i) {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int dot = 0; dot < 8; ++dot) {
            // The dots go in pairs: picture 0 has dots 0, 1, 4 and 5 bright, picture 1 has dots 2,
            // 3, 6 and 7. Swapping the two labels makes the ring seem to turn.
            const bool bright = (dot / 2 + i) % 2 == 0;
            p.setBrush(bright ? QColor(0, 0, 128) : QColor(176, 176, 208));
            // Eight dots, each an eighth of a circle (45 degrees) further on.
            const qreal angle = dot * 3.14159265358979 / 4;
            p.drawEllipse(QPointF(8 + 5.5 * std::cos(angle), 8 + 5.5 * std::sin(angle)), 1.6, 1.6);
        }
        p.end();
        m_indicator[i] = new QLabel(this);
        m_indicator[i]->setObjectName(i == 0 ? QStringLiteral("YulIndicator1") : QStringLiteral("YulIndicator2"));
        m_indicator[i]->setPixmap(picture);
        m_indicator[i]->setVisible(false);
        top->addWidget(m_indicator[i]);
    }
    m_blink = new QTimer(this);
    m_blink->setInterval(1000);
    connect(m_blink, &QTimer::timeout, this, [this] {
        // isVisibleTo asks whether the label would show if the window did. isVisible would answer
        // no in a hidden window, and the two pictures would stop taking turns.
        const bool first = m_indicator[0]->isVisibleTo(this);
        m_indicator[0]->setVisible(!first);
        m_indicator[1]->setVisible(first);
    });
    // Offered while a selected resource has never been browsed.
    m_browseNow = new QPushButton(QStringLiteral("Browse now"), this);
    m_browseNow->setObjectName(QStringLiteral("YulBrowseNow"));
    m_browseNow->setToolTip(
        QStringLiteral("Read the POUs of the selected resources and list their names"));
    m_browseNow->setVisible(false);
    connect(m_browseNow, &QPushButton::clicked, this, [this] { Browse(false); });
    top->addWidget(m_browseNow);
    layout->addLayout(top);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(m_split);
    m_tree->setHeaderHidden(true);
    m_right = new QSplitter(Qt::Vertical, m_split);
    m_properties = new QListWidget(m_right);
    m_references = new Yul_CRefListBox(m_right);
    m_references->projectFolder = m_projectFolder;
    m_outer = new QSplitter(Qt::Vertical, this);
    m_outer->addWidget(m_split);
    m_output = new QListWidget(m_outer);
    m_output->setObjectName(QStringLiteral("1817"));
    for (QSplitter* s : {m_split, m_right, m_outer}) {
        s->setHandleWidth(3);
        s->setChildrenCollapsible(false);
    }
    layout->addWidget(m_outer, 1);
    for (CPaneCaptionBar* bar : {m_pinBar, m_pinnedBar, m_bar}) bar->Attach();
    m_tree->setVisible(m_showTree);
    m_output->setVisible(m_showOutput);
    // Set before the window is first shown, so there is no need to show it again as SetKeepVisible
    // must.
    if (m_keepVisible) setWindowFlag(Qt::WindowStaysOnTopHint, true);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { ShowEntry(item); });
    connect(m_references, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenSelectedReference(); });
    m_references->installEventFilter(this);
    m_tree->installEventFilter(this);
    // The keys of the window act on their release, whichever of its
    // controls has the focus.
    qApp->installEventFilter(this);
    // Puts up the five empty categories, so the tree has its shape before any file is read.
    RebuildTree({});
    UpdateButtons();
}

Yul_CBrowserWindow::~Yul_CBrowserWindow() {
    // The worker is asked to stop and joined; its queued calls find the
    // window gone and do nothing, so the end of a run told as started is
    // told here, as stopped: nobody waits for it.
    m_engine.reset();
    if (m_endOwed) Notify(0, DBP_RUN_FAILED);
}

// Tells the listener of a start (1) or an end (0) and notes whether an end is still due. The
// destructor reads that note, so a start must go through here and not straight to m_notice.
void Yul_CBrowserWindow::Notify(int32_t started, int32_t status) {
    m_endOwed = started != 0;
    if (m_notice) m_notice(started, status);
}

std::vector<std::string> Yul_CBrowserWindow::SelectedResources() const {
    return m_filter.Selected(m_resources, m_single);
}

// Reads the project's resources anew. Having no source counts as a failed read, and a failure
// empties the list instead of leaving the old one in use. A project that can be read but has no
// resources returns true.
bool Yul_CBrowserWindow::ReloadResources() {
    std::optional<std::vector<std::string>> read =
        m_resourceSource ? m_resourceSource() : std::nullopt;
    if (!read) AddOutput("(E):Problem to access to the project database");
    m_resources = read ? std::move(*read) : std::vector<std::string>();
    return read.has_value();
}

// Reads the browse files of the selected resources into the tree and returns whether a browse
// should be made. One bad file does not stop the others: it is left out and the rest are shown. An
// outdated file is shown too, with a message that it must be made again.
bool Yul_CBrowserWindow::Open() {
    m_opened.clear();
    m_output->clear();
    // A project left wholly checked in the filter leaves no resource out.
    if (m_filter.project) m_filter.excluded.clear();
    // Nothing was read when the resources could not be: no success.
    bool unreadable = !ReloadResources(), outOfDate = false, notBrowsed = false;
    for (const std::string& relative : SelectedResources()) {
        const std::string path = Join(m_projectFolder, relative);
        auto file = std::make_unique<DBP_CBrowseFile>(path);
        const int result = file->Read();
        // No browse file yet is the usual state of a resource never browsed.
        if (result == -1) {
            // This result sets both flags: notBrowsed chooses the status text and offers the
            // "Browse now" button, and the general test below marks the set as not fully read.
            AddOutput("(I):" + ResourceText(relative) +
                      " has not been browsed yet: press Browse (Ctrl+B)");
            notBrowsed = true;
        }
        if (result == -2) AddOutput("(E):Syntax error in browse file (re-generate it)     " + path);
        if (result != 0) {
            unreadable = true;
            continue;
        }
        // The tests stop at the first yes: once one resource is outdated, neither the change test
        // nor the search through the folder runs for the later ones.
        outOfDate = outOfDate || (m_changeTest && m_changeTest(relative, path)) ||
                    Yul_IsOutOfDate(FolderOf(path), path);
        // Moving the owning pointer does not move the file object, so the pointers collected below
        // stay valid as long as m_opened keeps it.
        m_opened.push_back(std::move(file));
    }
    std::vector<const DBP_CBrowseFile*> files;
    for (const auto& f : m_opened) files.push_back(f.get());
    RebuildTree(files);
    if (!unreadable) AddOutput(kDbpBrowseSucceeded);
    m_mustUpdate = unreadable || outOfDate;
    m_notBrowsed = notBrowsed;
    if (outOfDate) AddOutput("(I):Browse must be updated (re-generate it)");
    UpdateButtons();
    // The user goes on from the first category.
    m_tree->setFocus();
    // From here on RunEnded tells the end of a run and may close a hidden window; before the first
    // Open it does neither.
    m_initialised = true;
    return m_mustUpdate;
}

// Starts a run on the engine and returns at once; the result comes later through RunEnded. A
// second call during a run does nothing. The filter is saved and the resources are read again
// first, so the jobs match what the user now sees selected.
void Yul_CBrowserWindow::StartBrowse() {
    if (m_browsing) return;
    // Started while a build blocks the window (the browse that follows a
    // build): the run's own block takes over, and its end frees the window.
    m_buildBlocked = false;
    m_output->clear();
    m_filter.WriteSettings(IniPath());
    // Without the project's resources the run has nothing to browse: it
    // ends as failed, without the success line.
    m_resourcesUnread = !ReloadResources();
    // Without a job source the run gets an empty list of jobs.
    std::vector<DBP_ResourceJob> jobs = m_jobs ? m_jobs(SelectedResources()) : std::vector<DBP_ResourceJob>{};
    // The worker's lines and its end come back as queued calls.
    QPointer<Yul_CBrowserWindow> self(this);
    // Meant to be called from the worker, so it touches no widget. The line is posted to the
    // application object, which outlives the window, and the guarded pointer is looked at only
    // when the posted call runs in the GUI thread.
    auto report = [self](const std::string& line) {
        QMetaObject::invokeMethod(
            qApp,
            [self, line] {
                // The engine may report success for an empty set of jobs; with the resources
                // unread that line would contradict the error already shown, so it is dropped.
                if (self && !(self->m_resourcesUnread && line == kDbpBrowseSucceeded))
                    self->AddOutput(line);
            },
            Qt::QueuedConnection);
    };
    auto done = [self](int status) {
        // Queued like the lines, so the end is handled after the lines that were reported before
        // it.
        QMetaObject::invokeMethod(
            qApp, [self, status] { if (self) self->RunEnded(status); }, Qt::QueuedConnection);
    };
    // Told before the engine starts, so the listener hears of the start ahead of the end, also
    // when the run cannot begin.
    Notify(1, 0);
    m_browsing = m_engine->Start(std::move(jobs), m_filter.flags, DBM_ReadShowDirectionOption(), report, done);
    m_blocked = m_browsing;
    if (m_browsing) StartIndicator();
    UpdateButtons();
    // A run that could not start ends here, so that nobody waits for it.
    if (!m_browsing) Notify(0, DBP_RUN_FAILED);
}

// Shows the second picture at once and lets the timer swap the pair each second, so the user sees
// activity before the first tick.
void Yul_CBrowserWindow::StartIndicator() {
    m_indicator[1]->setVisible(true);
    m_indicator[0]->setVisible(false);
    m_blink->start();
}

void Yul_CBrowserWindow::StopIndicator() {
    m_indicator[0]->setVisible(false);
    m_indicator[1]->setVisible(false);
    m_blink->stop();
}

// Only asks the engine to stop. The run counts as going on, with m_browsing still set, until its
// queued end reaches RunEnded.
void Yul_CBrowserWindow::StopBrowse() {
    if (m_browsing) m_engine->Stop();
}

// One command for both directions: it starts a run in a free window and stops a run that is going
// on. `forced` stops without asking.
void Yul_CBrowserWindow::Browse(bool forced) {
    // A browse or the question to stop one starts on an empty output pane.
    m_output->clear();
    if (m_browsing) {
        StopIndicator();
        // The question runs its own event loop, so the queued end of the run can arrive while it
        // is open. After a Yes, StopBrowse tests m_browsing again and then does nothing.
        if (!forced && QMessageBox::question(this, QStringLiteral("Stop browse"),
                                             QStringLiteral("Do you want to stop the current browse?"),
                                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            // The run ended while the question was up: nothing to go on with.
            if (m_browsing) StartIndicator();
            return;
        }
        StopBrowse();
        return;
    }
    if (!IsBlocked()) StartBrowse();
}

// Handles a packed message: the low 16 bits of `w` are a kind, the high 16 bits a state. Kinds
// other than 0 and 1 are ignored. State 0 stops a run and blocks the window. State 2 frees it
// whatever `l` is, and other states free it only when `l` is at least 65536. So 0x00020001 is kind
// 1 with state 2 and frees the window, while 0x00010001 with a small `l` changes nothing.
void Yul_CBrowserWindow::Block(uint32_t w, uint32_t l) {
    const uint32_t kind = w & 0xFFFF, state = w >> 16;
    if (kind != 0 && kind != 1) return;
    if (state != 0) {
        if (state == 2 || l >= 65536) {
            m_buildBlocked = false;
            UpdateButtons();
        }
        return;
    }
    // Kept apart from the run's own block, which the stopped run's end
    // clears.
    StopBrowse();
    m_buildBlocked = true;
    UpdateButtons();
}

// Runs in the GUI thread once the worker has reported its end, and moves the window from the old
// files to those the engine made. A hidden window closes itself afterwards; that is queued and
// tested again, because the listener told here may show the window in between.
void Yul_CBrowserWindow::RunEnded(int status) {
    // A run without the project's resources is reported as failed even if the engine itself came
    // through.
    if (m_resourcesUnread) status = DBP_RUN_FAILED;
    // The report comes from inside the worker, which may still be finishing; its files are read
    // only after this wait.
    m_engine->Wait();
    StopIndicator();
    m_browsing = false;
    m_blocked = false;
    // The tree now shows the engine's files, which the engine goes on owning, so those read by
    // Open are given up.
    m_opened.clear();
    std::vector<const DBP_CBrowseFile*> files;
    for (const auto& f : m_engine->Files()) files.push_back(f.get());
    RebuildTree(files);
    m_mustUpdate = status != DBP_RUN_DONE || m_resourcesUnread;
    // A failed or stopped run does not clear this flag, so the offer to browse stays for a
    // resource that still has no file.
    if (status == DBP_RUN_DONE) m_notBrowsed = false;
    UpdateButtons();
    if (!m_initialised) return;
    Notify(0, status);
    // Shown in the meantime, it stays.
    if (!isVisible())
        QMetaObject::invokeMethod(this, [this] { if (!isVisible()) close(); }, Qt::QueuedConnection);
}

// Opens the output pane if it is hidden, so a message cannot go unseen. Because of this a mere
// message can change the layout and the focus-free state of the buttons.
void Yul_CBrowserWindow::AddOutput(const std::string& line) {
    if (!m_showOutput) ShowOutput(true);
    // Our own messages around the project's names, which are 8-bit texts.
    m_output->addItem(plat::codepage::ToQString(line));
    m_output->scrollToBottom();
}

QStringList Yul_CBrowserWindow::OutputLines() const {
    QStringList lines;
    for (int i = 0; i < m_output->count(); ++i) lines << m_output->item(i)->text();
    return lines;
}

// Rebuilds the whole tree from the given files, which the caller must keep alive while the nodes
// exist. Each lower node holds its entry, the path of its browse file and an index into
// m_nodeReferences. If two resources both have "TON", with 2 and 3 references, there is one node
// with 5, while its properties and its browse file are those of the first resource in the list.
void Yul_CBrowserWindow::RebuildTree(const std::vector<const DBP_CBrowseFile*>& files) {
    m_tree->clear();
    m_properties->clear();
    // The box and the node lists hold pointers to references of the former files and are emptied
    // before new ones go in.
    m_references->ShowReferences(nullptr);
    m_nodeReferences.clear();
    for (int32_t kind = 1; kind <= 5; ++kind) {
        auto* category = new QTreeWidgetItem(m_tree, QStringList(kCategories[kind - 1]));
        category->setIcon(0, TreeImage(kind - 1));
        // A name of the same text in several resources (a standard block, a
        // defined word) is one node that lists the references of all.
        std::unordered_map<std::string, QTreeWidgetItem*> byText;
        for (const DBP_CBrowseFile* file : files)
            for (const auto& [name, entry] : file->Entries(kind)) {
                // Inserts a null placeholder for a new text and finds the existing node for a
                // known one; the placeholder is filled in at the end of this round.
                const auto [at, fresh] = byText.try_emplace(entry->GetDisplayText(), nullptr);
                if (!fresh) {
                    auto& refs = m_nodeReferences[at->second->data(0, kReferencesRole).toULongLong()];
                    for (const auto& ref : entry->GetReferences()) refs.push_back(ref.get());
                    // The node took its icon from the first entry. If that one was unused and a
                    // later resource does use the name, the icon has to change to the picture of a
                    // name in use.
                    if (!refs.empty()) at->second->setIcon(0, TreeImage(5));
                    continue;
                }
                auto* item = new QTreeWidgetItem(
                    category, QStringList(plat::codepage::ToQString(entry->GetDisplayText())));
                // Stored as an untyped pointer; readers must cast it back to DBP_CResultEntry, as
                // ShowEntry and Find do. Category nodes carry no such data, and the null read from
                // them is what marks them as categories.
                item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry.get())));
                item->setData(0, kBrowseFileRole, plat::codepage::Utf8ToQString(file->GetPath()));
                // The size before the new list is added is the index that list will get.
                item->setData(0, kReferencesRole, static_cast<qulonglong>(m_nodeReferences.size()));
                item->setIcon(0, TreeImage(entry->GetImage()));
                auto& refs = m_nodeReferences.emplace_back();
                for (const auto& ref : entry->GetReferences()) refs.push_back(ref.get());
                at->second = item;
            }
        // Sorting comes after the merge, since the names of a later file are appended behind those
        // of an earlier one.
        category->sortChildren(0, Qt::AscendingOrder);
    }
    // Selecting the first category also runs ShowEntry, which finds no entry and leaves both lists
    // empty.
    if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

// Shows the properties of the node's own entry, but the references collected from all entries
// merged into the node. A category or a null item clears both lists.
void Yul_CBrowserWindow::ShowEntry(QTreeWidgetItem* item) {
    m_properties->clear();
    const auto* entry = item ? static_cast<const DBP_CResultEntry*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
    const size_t node = entry ? item->data(0, kReferencesRole).toULongLong() : 0;
    // With no valid index the box falls back to the entry's own references, or to an empty list
    // for a null entry.
    if (!entry || node >= m_nodeReferences.size()) {
        m_references->ShowReferences(entry);
    } else {
        m_references->ShowReferences(entry, m_nodeReferences[node]);
    }
    if (!entry) return;
    for (const std::string& line : entry->PropertyLines())
        m_properties->addItem(plat::codepage::ToQString(line));
    m_properties->scrollToBottom();
}

void Yul_CBrowserWindow::OpenSelectedReference() {
    // A cast from null gives null, so this one test covers no selection as well as a reference of
    // a kind without a position, which cannot be opened.
    const auto* ref = dynamic_cast<const CRefInPouPosition*>(m_references->SelectedReference());
    if (!ref || !m_opener) return;
    m_opener(*ref, m_projectFolder);
}

// The toggles work from the window's own flags and not from the state of the button, which
// UpdateButtons sets afterwards.
void Yul_CBrowserWindow::OnCommand(int id) {
    switch (id) {
    case ID_KEEP_VISIBLE: SetKeepVisible(!m_keepVisible); break;
    case ID_FIND: Find(); break;
    case ID_BROWSE: Browse(false); break;
    case ID_PRINT: Print(); break;
    case ID_CLEAR_OUTPUT: m_output->clear(); break;
    case ID_SHOW_TREE: ShowTree(!m_showTree); break;
    case ID_SHOW_OUTPUT:
        ShowOutput(!m_showOutput);
        // The button gives the focus back to the names, or to the references.
        (m_showTree ? static_cast<QWidget*>(m_tree) : m_references)->setFocus();
        break;
    case ID_FILTER: ShowFilterPopup(); break;
    default: break;
    }
}

// Derives the state of all buttons, panes and texts from the flags, so it has to be called after
// each change to one of them. Tree and references are disabled during a run or a block, which
// keeps the user off entries that are about to be replaced.
void Yul_CBrowserWindow::UpdateButtons() {
    const bool free = !m_browsing && !IsBlocked();
    m_pinBar->setVisible(!m_keepVisible);
    m_pinnedBar->setVisible(m_keepVisible);
    for (CPaneCaptionBar* bar : {m_pinBar, m_pinnedBar}) {
        bar->SetButtonCheck(ID_KEEP_VISIBLE, m_keepVisible);
        bar->EnableButton(ID_KEEP_VISIBLE, free);
        bar->EnableButton(ID_FIND, free);
    }
    m_bar->SetButtonCheck(ID_BROWSE, m_browsing);
    m_bar->SetButtonCheck(ID_SHOW_TREE, m_showTree);
    m_bar->SetButtonCheck(ID_SHOW_OUTPUT, m_showOutput);
    // Counts through the command numbers, so the commands from ID_PRINT to ID_FILTER must stay
    // consecutive.
    for (int id = ID_PRINT; id <= ID_FILTER; ++id) m_bar->EnableButton(id, free);
    // Browse stops a run, or starts one when nothing blocks the window.
    m_bar->EnableButton(ID_BROWSE, m_browsing || !IsBlocked());
    m_tree->setEnabled(free);
    m_references->setEnabled(free);
    // The first matching state wins. After Open meets a resource without a browse file, both
    // m_notBrowsed and m_mustUpdate are set, and the text is "Not browsed yet".
    m_status->setText(m_browsing     ? QStringLiteral("Browsing...")
                      : m_notBrowsed ? QStringLiteral("Not browsed yet")
                      : m_mustUpdate ? QStringLiteral("Browse must be updated")
                                     : QStringLiteral("Up to date"));
    m_browseNow->setVisible(m_notBrowsed && !m_browsing);
    setWindowIcon(StateIcon(m_mustUpdate || m_notBrowsed));
    m_browseNow->setEnabled(free);
}

namespace {

// The kinds of the filter tree's nodes: the project, the seven choices of
// the filter (in their order), a configuration and a resource.
constexpr int kProjectNode = 0, kConfigurationNode = 8, kResourceNode = 9;
constexpr int kKindRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;

// The popup of the filter: it tells when it goes (a click outside closes it).
class FilterPopup : public QWidget {
public:
    FilterPopup(QWidget* owner, std::function<void()> closing)
        : QWidget(owner, Qt::Popup), m_closing(std::move(closing)) {}

protected:
    void hideEvent(QHideEvent* event) override {
        // The callback is taken out before it is called, so it runs once even if the popup is
        // hidden again on its way to being destroyed.
        if (m_closing) std::exchange(m_closing, {})();
        QWidget::hideEvent(event);
    }

private:
    std::function<void()> m_closing;
};

// The check boxes of the filter tree: a click or the space bar on a partly
// checked node unchecks it and all below it (the box's own rule would
// check them).
class FilterCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // The state has to be read before the base class handles the event, because that turns a
        // partly checked node into a checked one.
        const bool partly = index.data(Qt::CheckStateRole).toInt() == Qt::PartiallyChecked;
        const bool toggled = QStyledItemDelegate::editorEvent(event, model, option, index);
        // Undoes just that step. Writing Unchecked to a node with automatic states passes it down
        // to the children, so the whole branch ends up unchecked.
        if (toggled && partly && index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            model->setData(index, Qt::Unchecked, Qt::CheckStateRole);
        return toggled;
    }
};

// The image of a node of the filter tree: the project, a configuration, a
// resource, and one for the seven choices.
QIcon FilterImage(int kind) {
    const QStyle* style = QApplication::style();
    switch (kind) {
        case kProjectNode:
            return style->standardIcon(QStyle::SP_DriveHDIcon);
        case kConfigurationNode:
            return style->standardIcon(QStyle::SP_DirIcon);
        case kResourceNode:
            return style->standardIcon(QStyle::SP_FileIcon);
        default:
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    }
}

// Makes a checkable node. A branch takes its state from its children by itself; for a leaf the
// caller must set the state, or no check box is drawn.
QTreeWidgetItem* FilterNode(QTreeWidgetItem* parent, const QString& text, int kind, bool branch) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, kKindRole, kind);
    item->setIcon(0, FilterImage(kind));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   (branch ? Qt::ItemIsAutoTristate : Qt::NoItemFlags));
    return item;
}

}  // namespace

// Drops trailing separators first: "/work/PLANT/" gives "PLANT", where the last separator alone
// would leave an empty name.
std::string Yul_CBrowserWindow::ProjectName() const {
    std::string folder = m_projectFolder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const size_t slash = folder.find_last_of("/\\");
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// Builds the tree from the filter's present state. Only the leaves are given a check state; the
// project and the configurations work out theirs from the nodes below them.
void Yul_CBrowserWindow::FillFilterTree(QTreeWidget& tree) const {
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, QStringList{plat::codepage::ToQString(ProjectName())});
    root->setData(0, kKindRole, kProjectNode);
    root->setIcon(0, FilterImage(kProjectNode));
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   Qt::ItemIsAutoTristate);
    // Raised before each use, so the first choice gets kind 1, which ReadFilterState maps back to
    // index 0.
    int kind = kProjectNode;
    for (const Yul_FilterChoice& c : Yul_FilterChoices())
        FilterNode(root, plat::codepage::Utf8ToQString(c.text), ++kind, false)
            ->setCheckState(0, m_filter.flags.*c.flag ? Qt::Checked : Qt::Unchecked);
    // In single-resource mode the one resource is browsed: no other is offered.
    if (m_single.empty()) {
        QTreeWidgetItem* configuration = nullptr;
        std::string configurationName;
        for (const std::string& path : m_resources) {
            // For "CONF1\RES1\RES1.brw" the separators are at 5 and 10: the name is "CONF1" and
            // the resource the 4 characters from 6, "RES1". A path without a separator serves as
            // both names.
            const size_t slash = path.find('\\');
            const std::string name = path.substr(0, slash);
            const size_t next =
                slash == std::string::npos ? std::string::npos : path.find('\\', slash + 1);
            const std::string resource =
                slash == std::string::npos
                    ? path
                    : path.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
            // Only neighbours are compared, so the resources of one configuration must follow each
            // other in the list to share a node.
            if (!configuration || name != configurationName) {
                configuration =
                    FilterNode(root, plat::codepage::ToQString(name), kConfigurationNode, true);
                configurationName = name;
            }
            QTreeWidgetItem* node = FilterNode(configuration, plat::codepage::ToQString(resource),
                                               kResourceNode, false);
            // The node keeps the full path, because the shown name may occur in several
            // configurations and the filter excludes by path.
            node->setData(0, kPathRole, plat::codepage::ToQString(path));
            node->setCheckState(0, m_filter.IsBrowsed(path) ? Qt::Checked : Qt::Unchecked);
        }
    }
    tree.expandAll();
}

// Writes the state of the tree into the filter and returns whether anything differs from before.
// The old values are set aside first for that comparison. Configuration nodes are passed over, as
// their state follows from their resources.
bool Yul_CBrowserWindow::ReadFilterState(const QTreeWidget& tree) {
    const DBP_BrowseFlags flags = m_filter.flags;
    const bool project = m_filter.project;
    const std::vector<std::string> excluded = std::move(m_filter.excluded);
    // A vector that was moved from has an unspecified content, so it is emptied explicitly before
    // new paths are added.
    m_filter.excluded.clear();
    // A partly checked node counts as unchecked.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        const bool checked = item->checkState(0) == Qt::Checked;
        const int kind = item->data(0, kKindRole).toInt();
        if (kind == kProjectNode) {
            m_filter.project = checked;
        } else if (kind <= static_cast<int>(Yul_FilterChoices().size())) {
            // The project node has been dealt with above, so the kind is at least 1 here and the
            // index cannot fall below 0.
            m_filter.flags.*Yul_FilterChoices()[static_cast<size_t>(kind - 1)].flag = checked;
        } else if (kind == kResourceNode && !checked) {
            std::string path;
            plat::codepage::FromQString(item->data(0, kPathRole).toString(), path);
            m_filter.excluded.push_back(std::move(path));
        }
    }
    bool changed = project != m_filter.project || excluded != m_filter.excluded;
    for (const Yul_FilterChoice& c : Yul_FilterChoices())
        changed = changed || flags.*c.flag != m_filter.flags.*c.flag;
    return changed;
}

void Yul_CBrowserWindow::OnFilterChanged() {
    // The browse no longer matches the filter: it must be made again.
    m_filter.WriteSettings(IniPath());
    m_mustUpdate = true;
    UpdateButtons();
}

// Opens the popup unless one is there already. Its check marks are not applied one by one: the
// filter is read from the tree when the popup hides, and only a real change is saved and marks the
// browse as outdated.
void Yul_CBrowserWindow::ShowFilterPopup() {
    if (findChild<QWidget*>(QStringLiteral("YulFilterPopup"))) return;
    // Read again so that the popup offers the resources the project has now.
    ReloadResources();
    auto* popup = new FilterPopup(this, [this] {
        // Runs while the popup is being hidden, before the deletion that its close brings about,
        // so the tree can still be read.
        if (m_filterTree && ReadFilterState(*m_filterTree)) OnFilterChanged();
    });
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("YulFilterPopup"));
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(0, 0, 0, 0);
    auto* view = new QTreeWidget(popup);
    view->setObjectName(QStringLiteral("YulFilterTree"));
    view->setHeaderHidden(true);
    view->setBackgroundRole(QPalette::Button);
    view->setItemDelegate(new FilterCheckDelegate(view));
    box->addWidget(view);
    FillFilterTree(*view);
    m_filterTree = view;
    popup->resize(260, 320);
    popup->move(mapToGlobal(rect().topLeft() + QPoint(190, 25)));
    popup->show();
    view->setFocus();
}

// Handles keys for the whole window, as it is installed on the application and on three of the
// controls. Releases go to KeyReleased; of the presses only Enter is taken, and what it does
// depends on the control. Returning true keeps the event from the control, so nothing acts on it
// twice.
bool Yul_CBrowserWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        // Seen before the focused control of this window: a release with
        // Ctrl held never reaches it.
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf holds only within one window, so keys released in the filter popup or in a
        // message box pass through untouched.
        if (widget && (widget == this || isAncestorOf(widget)) && KeyReleased(*static_cast<QKeyEvent*>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    // A double-click in the search box finds, as Enter does there.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_search->lineEdit()) {
        Find();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QWidget::eventFilter(watched, event);
    if (watched == m_references) {
        OpenSelectedReference();
        return true;
    }
    if (watched == m_search->lineEdit()) {
        Find();
        return true;
    }
    if (watched == m_tree && m_tree->currentItem()) {
        // A name goes to its references; a category opens.
        QTreeWidgetItem* item = m_tree->currentItem();
        // A node with children is a category. A name without references, or an empty category,
        // does nothing, but the key is still taken.
        if (item->childCount() > 0) {
            item->setExpanded(true);
        } else if (m_references->count() > 0) {
            m_references->setFocus();
            m_references->setCurrentRow(0);
        }
        return true;
    }
    // Elsewhere in the window Enter finds; in the properties and output
    // lists it does nothing. Taken as it reaches the focused control.
    auto* widget = qobject_cast<QWidget*>(watched);
    // A key press that a control ignores is offered to its parents in turn, and the filter sees it
    // each time. The test for the focused control makes Enter act once.
    if (widget && widget == QApplication::focusWidget() && (widget == this || isAncestorOf(widget))) {
        const auto in = [widget](const QWidget* list) { return widget == list || list->isAncestorOf(widget); };
        if (!in(m_properties) && !in(m_output) && !in(m_tree) && !in(m_references)) Find();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether the release is used up. With Ctrl held every key is, also those without a
// command; without it only F3 is. Since the release counts, Ctrl must still be down when the
// letter is let go.
bool Yul_CBrowserWindow::KeyReleased(const QKeyEvent& event) {
    const bool control = event.modifiers() & Qt::ControlModifier;
    if (!control) {
        if (event.key() != Qt::Key_F3) return false;
        Find();
        return true;
    }
    // Print and Filter act as their buttons do: only in a free window.
    const bool free = !m_browsing && !IsBlocked();
    // Browse is passed on during a run as well, because there it offers to stop; the other tests
    // for a busy window are made in the methods called.
    if (event.key() == Qt::Key_N) OpenBrowseFileInEditor();
    else if (event.key() == Qt::Key_B) OnCommand(ID_BROWSE);
    else if (event.key() == Qt::Key_P && free) OnCommand(ID_PRINT);
    else if (event.key() == Qt::Key_F && free) OnCommand(ID_FILTER);
    return true;
}

// Opens the browse file of the current node in the text editor. A category has no path, so nothing
// happens there; for a name merged from several resources it is the file of the first one.
void Yul_CBrowserWindow::OpenBrowseFileInEditor() {
    QTreeWidgetItem* item = m_tree->currentItem();
    const std::string path =
        item ? plat::codepage::QStringToUtf8(item->data(0, kBrowseFileRole).toString())
             : std::string();
    if (m_browsing || path.empty()) return;
    // The path is one argument as it stands, never through a shell.
    const bool started = m_launcher
                             ? m_launcher(m_editor, {path})
                             : QProcess::startDetached(plat::codepage::Utf8ToQString(m_editor),
                                                       {plat::codepage::Utf8ToQString(path)});
    if (!started) AddOutput("(E):The text editor " + m_editor + " cannot be started for " + path);
}

// Looks for the next name that begins with the text, whatever its case, starting after the current
// node and also inside closed categories. At the end of the tree it asks whether to go on from the
// top, and it gives up when it is back at the start.
void Yul_CBrowserWindow::Find() {
    if (m_browsing) return;
    const QString text = m_search->currentText();
    if (text.isEmpty()) {
        m_search->setFocus();
        return;
    }
    // The history leaves out a text only if it equals the newest one; an older repeat is added
    // again.
    if (m_search->count() == 0 || m_search->itemText(m_search->count() - 1) != text) m_search->addItem(text);
    m_search->setEditText(text);
    // Names are 8-bit texts: one with a character the code page has no byte
    // for names nothing.
    std::string wanted;
    if (!plat::codepage::FromQString(text, wanted)) return;
    auto matches = [&](const QTreeWidgetItem* item) {
        const auto* entry = static_cast<const DBP_CResultEntry*>(item->data(0, Qt::UserRole).value<void*>());
        // Categories have no entry and so never match.
        return entry && entry->BeginsWith(wanted);
    };
    // Tree order: the first child, else the next sibling, else the parent's next sibling.
    auto next = [this](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        // The loop below climbs until some ancestor has a next sibling, and returns null after the
        // last node of the tree.
        if (item->childCount() > 0) return item->child(0);
        for (; item; item = item->parent()) {
            QTreeWidgetItem* parent = item->parent();
            const int index = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
            QTreeWidgetItem* sibling = parent ? parent->child(index + 1) : m_tree->topLevelItem(index + 1);
            if (sibling) return sibling;
        }
        return nullptr;
    };
    QTreeWidgetItem* start = m_tree->currentItem() ? m_tree->currentItem() : m_tree->topLevelItem(0);
    // The starting node counts as found if it matches. When "MOTOR" is the only match and already
    // selected, the walk comes round to it and ends without the "not found" message.
    bool found = start && matches(start);
    for (QTreeWidgetItem* item = start; item;) {
        item = next(item);
        if (!item) {
            const auto answer = QMessageBox::question(this, QApplication::applicationName(),
                                                      QStringLiteral("Passed end of tree, continue searching?"),
                                                      QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes) break;
            item = m_tree->topLevelItem(0);
        }
        if (item == start) break;
        if (matches(item)) {
            m_tree->scrollToItem(item);
            m_tree->setCurrentItem(item);
            found = true;
            break;
        }
    }
    if (!found) {
        m_search->setFocus();
        QMessageBox::information(this, QApplication::applicationName(),
                                 QStringLiteral("String not found: \"%1\"").arg(text));
    }
    m_tree->setFocus();
}

// The dialog offers no selection, page range or print to file, because PrintBrowseFiles sends the
// complete files of the selected resources.
void Yul_CBrowserWindow::Print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() == QDialog::Accepted) PrintBrowseFiles(printer);
}

// Prints the browse files as they are on disk, not what the tree shows. Returns 1 when all went
// out and 0 otherwise. A file that cannot be opened is reported and skipped; a page that cannot be
// started ends the printing.
int Yul_CBrowserWindow::PrintBrowseFiles(QPrinter& printer) {
    QPainter painter;
    int result = 1;
    bool first = true;
    for (const std::string& relative : SelectedResources()) {
        const std::string path = Join(m_projectFolder, relative);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            result = 0;
            AddOutput("Something wrong with print process");
            continue;
        }
        // Painting begins with the first file that can be opened, so no job is started when there
        // is none. Each later file begins on a new page.
        if (first ? !painter.begin(&printer) : !printer.newPage()) {
            AddOutput("Something wrong with print process");
            return 0;
        }
        first = false;
        const QRect area = painter.viewport();
        int y = area.top();
        auto print = [&](const QString& text, int flags) {
            // Measures the wrapped text before drawing, since a long line may take up several
            // rows.
            const QRect box = painter.boundingRect(QRect(area.left(), y, area.width(), area.height()),
                                                   flags | Qt::TextWordWrap, text);
            // With a bottom of 999, a box of 30 at y = 980 would reach 1010 and moves to a new
            // page. The second test stops a box taller than a page from asking for a new page
            // while it is already at the top.
            if (y + box.height() > area.bottom() && y > area.top()) {
                printer.newPage();
                y = area.top();
            }
            painter.drawText(QRect(area.left(), y, area.width(), box.height()), flags | Qt::TextWordWrap, text);
            y += box.height();
        };
        print(plat::codepage::Utf8ToQString(path), Qt::AlignHCenter);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // An empty text has no height, so a space is printed to keep the blank line.
            print(plat::codepage::ToQString(line.empty() ? std::string(" ") : line), Qt::AlignLeft);
        }
    }
    if (painter.isActive()) painter.end();
    return result;
}

void Yul_CBrowserWindow::SetKeepVisible(bool on) {
    m_keepVisible = on;
    // Asked before the flag is changed, because the change itself hides the window.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window flag hides the window; it comes back where it was.
    if (shown) show();
    UpdateButtons();
}

namespace {

// Puts a splitter's first pane at `at` (window coordinates of the
// splitter's left or top edge plus the pane), keeping 50 pixels to the
// sides of the splitter.
void Place(QSplitter* splitter, QWidget* window, int at) {
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2) return;
    // Only the share between the two panes changes; their sum stays the same, so the splitter
    // keeps its size.
    const int total = sizes[0] + sizes[1];
    const QPoint origin = splitter->mapTo(window, QPoint(0, 0));
    const int first = (splitter->orientation() == Qt::Horizontal ? at - origin.x() : at - origin.y());
    // With a total of 400 and a wish of 8 the first pane gets 50. With a total of 60 both limits
    // become 30, so the panes share equally; without the halves the lower limit would exceed the
    // upper one, which std::clamp does not allow.
    const int limited = std::clamp(first, std::min(50, total / 2), std::max(total - 50, total / 2));
    splitter->setSizes({limited, total - limited});
}

// Where a splitter's bar begins, in window coordinates.
int BarAt(const QSplitter* splitter, const QWidget* window) {
    const QList<int> sizes = splitter->sizes();
    const QPoint origin = splitter->mapTo(window, QPoint(0, 0));
    const int first = sizes.isEmpty() ? 0 : sizes[0];
    return (splitter->orientation() == Qt::Horizontal ? origin.x() : origin.y()) + first;
}

}  // namespace

// These three measure the real bar only when the layout has been applied and, for tree and output,
// the pane is shown. Otherwise the splitter gives no useful place and the remembered value is
// returned.
int Yul_CBrowserWindow::SplitX1() const { return m_placed && m_showTree ? BarAt(m_split, this) : m_x1; }
int Yul_CBrowserWindow::SplitY1() const { return m_placed && m_showOutput ? BarAt(m_outer, this) : m_y1; }
int Yul_CBrowserWindow::SplitY2() const { return m_placed ? BarAt(m_right, this) : m_y2; }

// Shows or hides a pane and keeps the place of its bar. The caller passes the members to work on,
// and `shown` refers to the same flag that `measure` consults, so the order of the steps matters.
void Yul_CBrowserWindow::ShowPane(bool on, bool& shown, QWidget* pane, QSplitter* splitter, int& hiddenAt,
                                  int& place, int (Yul_CBrowserWindow::*measure)() const) {
    if (on == shown) return;
    // Measured while the pane is still visible; afterwards the bar is gone.
    if (!on) hiddenAt = (this->*measure)();
    shown = on;
    pane->setVisible(on);
    // Before the first show there are no real sizes, so only the flags change and ApplyLayout
    // places the bars later.
    if (on && m_placed) {
        // The splitter takes the pane back first; then it goes to its place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout()->activate();
        Place(splitter, this, hiddenAt);
        // Read back after placing, because Place may have limited the wish.
        place = (this->*measure)();
    }
    UpdateButtons();
}

void Yul_CBrowserWindow::ShowTree(bool on) {
    ShowPane(on, m_showTree, m_tree, m_split, m_treeHidden, m_x1, &Yul_CBrowserWindow::SplitX1);
    // The focus goes to a control that is visible, so the keyboard keeps working when the tree
    // disappears.
    if (on) m_tree->setFocus();
    else m_references->setFocus();
}

void Yul_CBrowserWindow::ShowOutput(bool on) {
    ShowPane(on, m_showOutput, m_output, m_outer, m_outputHidden, m_y1, &Yul_CBrowserWindow::SplitY1);
}

// Restores the frame and the flags from the settings file. The stored right and bottom are left +
// width and top + height, so a plain difference gives the size back. The size is held to the
// minimum of the window: LEFT 100 and RIGHT 200 give a width of 215, not 100.
void Yul_CBrowserWindow::ReadLayout() {
    using plat::profile::GetInt;
    const std::string ini = IniPath();
    const int left = GetInt(ini, kDialog, "LEFT", 0), right = GetInt(ini, kDialog, "RIGHT", 600);
    const int top = GetInt(ini, kDialog, "TOP", 0), bottom = GetInt(ini, kDialog, "BOTTOM", 500);
    move(left, top);
    resize(std::max(right - left, 215), std::max(bottom - top, 170));
    m_keepVisible = GetInt(ini, kDialog, "KEEPVISIBLE", 0) != 0;
    m_showTree = GetInt(ini, kDialog, "SHOWTREE", 1) != 0;
    m_showOutput = GetInt(ini, kDialog, "SHOWOUTPUT", 0) != 0;
    // The splitters' places are checked against the client area when the
    // window is first shown; -1 stands for "not stored".
    m_x1 = GetInt(ini, kSplit, "X1", -1);
    m_y1 = GetInt(ini, kSplit, "Y1", -1);
    m_y2 = GetInt(ini, kSplit, "Y2", -1);
    m_treeHidden = GetInt(ini, kSplit, "POSTREE_HIDDEN", -1);
    m_outputHidden = GetInt(ini, kSplit, "POSOUTPUT_HIDDEN", -1);
}

// Checks the stored bar places against the real client area and puts the splitters there. It needs
// the final size of the window, which is why it waits for the first show. In an area of 600 by 500
// an X1 from 53 to 546 is kept, and anything else, such as the -1 for "not stored", becomes 100.
void Yul_CBrowserWindow::ApplyLayout() {
    layout()->activate();
    const QRect c = rect();
    const int x1Default = c.left() + 100, y1Default = c.bottom(), y2Default = c.top() + 200;
    if (c.right() < 53 || c.bottom() < 28) {
        m_x1 = x1Default;
        m_y1 = y1Default;
        m_y2 = y2Default;
    } else {
        if (m_x1 < c.left() + 53 || m_x1 > c.right() - 53) m_x1 = x1Default;
        // An unusable Y2 resets Y1 as well. With nothing stored, Y2 becomes 200 and Y1 the bottom
        // edge, from where Place pulls it up to leave room for the output pane.
        if (m_y2 < c.top() + 51) {
            m_y2 = y2Default;
            m_y1 = y1Default;
        } else if (m_y1 < 0 || m_y1 > c.bottom()) {
            m_y1 = y1Default;
        }
    }
    // A pane that has never been hidden gets a place for its return: the tree the present bar, the
    // output pane 50 pixels above the bottom.
    if (m_treeHidden < 0) m_treeHidden = m_x1;
    if (m_outputHidden < 0) m_outputHidden = c.bottom() - 50;
    if (m_showTree) Place(m_split, this, m_x1);
    if (m_showOutput) Place(m_outer, this, m_y1);
    Place(m_right, this, m_y2);
    // Set last: from now on the Split methods measure the real bars instead of returning the
    // stored numbers.
    m_placed = true;
}

void Yul_CBrowserWindow::WriteLayout() const {
    using plat::profile::WriteString;
    const std::string ini = IniPath();
    // Where the window's frame stands, with the size of its client area
    // (the size it is given back).
    const QRect r = (isMinimized() || isMaximized()) ? normalGeometry()
                                                     : QRect(frameGeometry().topLeft(), geometry().size());
    const std::pair<const char*, int> dialog[] = {
        {"LEFT", r.left()}, {"RIGHT", r.left() + r.width()}, {"TOP", r.top()}, {"BOTTOM", r.top() + r.height()},
        {"KEEPVISIBLE", m_keepVisible}, {"SHOWTREE", m_showTree}, {"SHOWOUTPUT", m_showOutput}};
    for (const auto& [key, value] : dialog) WriteString(ini, kDialog, key, std::to_string(value));
    // The Split methods measure visible panes and fall back on the remembered numbers, so a hidden
    // pane keeps its place from one session to the next.
    const std::pair<const char*, int> split[] = {{"X1", SplitX1()},
                                                 {"Y1", SplitY1()},
                                                 {"Y2", SplitY2()},
                                                 {"POSTREE_HIDDEN", m_showTree ? SplitX1() : m_treeHidden},
                                                 {"POSOUTPUT_HIDDEN", m_showOutput ? SplitY1() : m_outputHidden}};
    for (const auto& [key, value] : split) WriteString(ini, kSplit, key, std::to_string(value));
}

void Yul_CBrowserWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as the one after a change of the pin, leave the splitters where the user
    // put them.
    if (!m_placed) ApplyLayout();
}

// Stops a run and waits for the worker, so closing can take as long as the engine needs to stop.
// The queued end of the run may still arrive later if the window object lives on.
void Yul_CBrowserWindow::closeEvent(QCloseEvent* event) {
    StopBrowse();
    m_engine->Wait();
    StopIndicator();
    m_browsing = false;
    // The file holds exactly the window's layout and the filter afterwards;
    // a window never shown has no layout of its own and keeps the one kept.
    if (m_placed) {
        std::error_code error;
        // Removing the file first gets rid of entries that are no longer written. The filter lives
        // in the same file, so it must be written after this, or it would be lost.
        std::filesystem::remove(IniPath(), error);
        WriteLayout();
    }
    m_filter.WriteSettings(IniPath());
    QWidget::closeEvent(event);
}

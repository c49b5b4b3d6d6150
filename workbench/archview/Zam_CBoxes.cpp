/*
 * Paints and drives the configuration and resource boxes of the architecture view, a caption strip
 * above a tree of child elements. A box keeps its rectangle in view pixels, while the stored
 * layout holds zoom 1 values, so sizes are multiplied by the zoom on the way in and divided by it
 * on the way out. Construction makes the tree first, then title and contents, then the pixel
 * rectangle. Moving and sizing change the pixels, and EndMove or EndSizing carries the result to
 * the stored layout. Redraw also refreshes the tree's images, and for a Zam_CDlgResource it makes
 * the box the current one.
 */
#include "workbench/archview/Zam_CBoxes.h"
#include "platform/codepage/CodePage.h"
#include "platform/profile/Profile.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/requests/Zam_ArchHookMenus.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <set>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/archview/Zam_Icons.h"
#include "workbench/archview/Zam_TreeMenus.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// Does not own the box. Zam_CDlgResource::Redraw sets it, so it names the resource box redrawn
// last, selected or not. Unselect and the destructor clear it, but only while it still points at
// the box concerned, so that another box's claim is left alone.
Zam_CDlgResource* g_pCurrentResourceBox = nullptr;

// Menu entries: command id and text; id 0 is a separator.
using MenuEntries = std::vector<std::pair<int, const char*>>;

// Configuration box ("Pop Config").
const MenuEntries kConfigurationMenu = {
    {57635, "Cu&t\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "&Paste\tCtrl+V"},
    {943, "&Rename Configuration"},
    {816, "&Delete\tDEL"},
    {0, nullptr},
    {956, "Edit De&scription"},
    {801, "Edit &Project Description\tCtrl+K"},
    {941, "Properties"},
    {0, nullptr},
    {7122, "Find / Replace in POUs\tCtrl+F"},
    {0, nullptr},
    {991, "Check-in Configuration"},
    {995, "View Configuration History"},
};

// Configuration tree ("Pop Hard"); positions 2 to 8 go when the tree is
// empty.
const MenuEntries kHardwareTreeMenu = {
    {57634, "&Copy\tCtrl+C"},
    {57637, "&Paste\tCtrl+V"},
    {57635, "Cu&t\tCtrl+X"},
    {0, nullptr},
    {713, "Clean &stored code"},
    {973, "S&ave Code on target"},
    {980, "Sto&p"},
    {979, "Start"},
    {715, "E&xport resource"},
    {874, "&Rename Resource"},
    {816, "&Delete\tDEL"},
    {0, nullptr},
    {910, "Properties"},
    {733, "Enter password"},
};

// Resource box ("Pop Res").
const MenuEntries kResourceMenu = {
    {870, "Maximize"},
    {0, nullptr},
    {57635, "Cu&t\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "&Paste\tCtrl+V"},
    {874, "&Rename Resource"},
    {816, "&Delete\tDEL"},
    {0, nullptr},
    {768, "Show current step"},
    {715, "E&xport resource"},
    {0, nullptr},
    {792, "&Variables"},
    {802, "&Edit Description"},
    {801, "Edit &Project Description\tCtrl+K"},
    {910, "Properties"},
    {733, "Enter password"},
    {0, nullptr},
    {7122, "Find / Replace in POUs\tCtrl+F"},
    {0, nullptr},
    {992, "Check-in Resource"},
    {996, "View Resource History"},
    {0, nullptr},
    {979, "&Start"},
    {980, "Sto&p"},
    {973, "S&ave Code on target"},
    {713, "C&lean stored code"},
};

}  // namespace

Zam_CDlgResource* Zam_GetCurrentResourceBox() { return g_pCurrentResourceBox; }
void Zam_SetCurrentResourceBox(Zam_CDlgResource* box) { g_pCurrentResourceBox = box; }

// ---------------------------------------------------------------------------
// What both boxes share

Zam_CBoxItem::Zam_CBoxItem(Zam_CViewArchitecture* view, Zam_CProjectElement* element, uint16_t kind)
    : Zam_CGraphItem(view), m_pZoom(view->GetZoomPointer()) {
    m_nItemKind = kind;
    m_pElement = element;
}

// The tree is reported as destroyed while m_pTree still holds it, as members are released only
// after this body has run. The view is then told to repaint the place and to forget the box, so
// that its selection keeps no pointer to it.
Zam_CBoxItem::~Zam_CBoxItem() {
    if (m_pTree) Zam_TreeDestroyed(m_pTree.get());
    if (m_pView) {
        m_pView->RedrawRect(GetRect().adjusted(-10, -10, 10, 10));
        m_pView->ForgetSelection(this);
    }
}

// The margin of 10 takes in what is painted outside the rectangle: DrawTracker's frame lies up to
// 3 pixels out and its corner handles reach 3 further. A smaller margin than that would leave
// pieces of the handles behind when a mark is removed.
void Zam_CBoxItem::Redraw() { m_pView->RedrawRect(GetRect().adjusted(-10, -10, 10, 10)); }

QRect Zam_CBoxItem::CaptionRect() const {
    if (!m_bShowCaption) return {};
    return {m_nX + 2, m_nY + 2, m_nWidth - 4, kCaptionHeight};
}

// The caption starts 2 pixels down and is kCaptionHeight high, so the tree begins one pixel below
// it, at kCaptionHeight + 3. In a box collapsed to its caption strip the height comes out
// negative; Draw tests for that and leaves the tree out.
QRect Zam_CBoxItem::TreeRect() const {
    const int top = m_bShowCaption ? kCaptionHeight + 3 : 2;
    return QRect(m_nX + kBorder, m_nY + top, m_nWidth - 2 * kBorder, m_nHeight - top - kBorder);
}

QColor Zam_CBoxItem::CaptionBackground() const {
    return m_bSelected ? QColor(0, 0, 128) : QColor(240, 240, 240);
}

// An empty path is not read at all, and a name that is missing or empty gives Arial, so the result
// is never an empty string.
std::string Zam_BoxCaptionFontFamily(const std::string& iniFile) {
    constexpr size_t kLongestName = 49;  // the name is read into 50 characters
    std::string name = iniFile.empty() ? std::string() : plat::profile::GetString(iniFile, "FONT", "ZamFont");
    if (name.size() > kLongestName) name.resize(kLongestName);
    return name.empty() ? std::string("Arial") : name;
}

namespace {

// The caption face name of the running workbench, read once per ini file.
QString CaptionFontFamily() {
    // The two statics start in agreement: an empty path goes with Arial, so nothing is read until
    // there is an application with an ini file. Only the path is compared, so a new font name
    // written to the same file shows after a restart.
    static std::string readFrom;
    static QString family = QStringLiteral("Arial");
    CZamApp* app = Zam_GetApp();
    const std::string iniFile = app ? app->GetIniFile() : std::string();
    if (iniFile != readFrom) {
        readFrom = iniFile;
        family = QString::fromStdString(Zam_BoxCaptionFontFamily(iniFile));
    }
    return family;
}

// The caption's font at `zoom`, on the face of the workbench's settings.
QFont CaptionFont(QFont font, float zoom) {
    font.setFamily(CaptionFontFamily());
    // The text shrinks with the zoom but does not grow beyond 12 pixels, and it stops shrinking at
    // 6. A zoom of 0.75 gives 9, 0.4 gives 4 and is raised to 6, and 2.0 gives 12.
    font.setPixelSize(std::max(6, static_cast<int>(12 * std::min(1.0f, zoom))));
    return font;
}

// The caption text's room: right of the icon, a little inside the caption.
constexpr int kCaptionTextLeft = Zam_CBoxItem::kCaptionHeight + 4;
constexpr int kCaptionTextRight = 2;

}  // namespace

// Measures at zoom 1 whatever the view's zoom is, since ApplyZoom multiplies the width afterwards.
// The sum repeats the insets of CaptionRect and PaintCaption; if those change, this has to change
// with them or the text is cut off.
int Zam_CBoxItem::CaptionWidth() const {
    const QFontMetrics metrics(CaptionFont(QFont(), 1.0f));
    // The caption lies 2 inside the box on either side.
    return 2 + kCaptionTextLeft + metrics.horizontalAdvance(zam_qttext::Db(m_strWindowText)) + kCaptionTextRight + 2;
}

void Zam_CBoxItem::PaintCaption(QPainter& painter) const {
    const QRect caption = CaptionRect();
    if (caption.isEmpty()) return;
    painter.fillRect(caption, CaptionBackground());
    // Icon: a square of the caption height.
    const int size = std::min(caption.height(), kCaptionHeight) - 2;
    // The text below keeps its left offset even where no icon is drawn, so it stays in place when
    // a box stops showing its caption icon.
    if (ShowsCaptionIcon() && size > 4)
        Zam_DrawCaptionIcon(painter, QRect(caption.left() + 1, caption.top() + 1, size, size),
                            CaptionIcon());
    painter.setFont(CaptionFont(painter.font(), *m_pZoom));
    painter.setPen(m_bSelected ? Qt::white : Qt::black);
    painter.drawText(caption.adjusted(kCaptionTextLeft, 0, -kCaptionTextRight, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, zam_qttext::Db(m_strWindowText));
}

void Zam_CBoxItem::Draw(QPainter& painter, const QRect& clip) {
    const QRect rect = BoxRect();
    // Tests the box itself and not GetRect, which for a collapsed resource also takes in the icon
    // underneath. What lies outside BoxRect is painted by the derived Draw methods with tests of
    // their own.
    if (!rect.intersects(clip)) return;
    painter.save();
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(QColor(240, 240, 240));
    // With a pen one pixel wide, drawRect paints one pixel beyond the given width and height,
    // hence the -1 on the right and bottom to stay within the box.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawLine(rect.left() + 1, rect.top() + 1, rect.right() - 1, rect.top() + 1);
    PaintCaption(painter);
    const QRect tree = TreeRect();
    if (tree.height() > 0) {
        painter.setFont(QFont("Arial", 9));
        m_pTree->Paint(painter, tree, m_bSelected != 0);
    }
    painter.restore();
}

// A box counts as marked only when the rectangle holds all of GetRect; touching it is not enough.
// A repaint is asked for only when the mark changes, so dragging a selection rectangle does not
// repaint the boxes at every step.
int Zam_CBoxItem::MarkIfInside(const QRect& rect) {
    const int marked = rect.contains(GetRect()) ? 1 : 0;
    if (marked != m_bMarked) {
        m_bMarked = marked;
        // The qualified name keeps the derived versions out. Zam_CDlgResource's Redraw would make
        // this box the current resource box just because a selection rectangle has reached it.
        Zam_CBoxItem::Redraw();
    }
    return m_bMarked;
}

void Zam_CBoxItem::DrawTracker(QPainter& painter) const {
    // Resize handles outside the rectangle.
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QRect rect = GetRect().adjusted(-3, -3, 2, 2);
    painter.drawRect(rect);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    for (const QPoint& corner :
         {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
        painter.drawRect(QRect(corner - QPoint(3, 3), QSize(6, 6)));
    painter.restore();
}

// Returns a combination of edge flags: a point in the lower right corner gives right and bottom
// together, and 0 means that there is nothing to drag here. The top band is only 2 pixels deep
// because the caption begins there, and a deeper one would take away part of the area for moving
// the box.
int Zam_CBoxItem::SizingEdgesAt(const QPoint& view) const {
    const QRect rect = BoxRect();
    if (!HasSizingBorder() || !rect.contains(view)) return 0;
    int edges = 0;
    if (view.x() < rect.left() + kBorder) edges |= kEdgeLeft;
    if (view.x() > rect.right() - kBorder) edges |= kEdgeRight;
    if (view.y() < rect.top() + 2) edges |= kEdgeTop;
    if (view.y() > rect.bottom() - kBorder) edges |= kEdgeBottom;
    return edges;
}

QSize Zam_CBoxItem::MinimumTrackSize() const {
    return {2 * kCaptionHeight + 2 * kBorder, kCaptionHeight + 3 * kBorder};
}

// The first call repaints the place the box leaves and the second the place it takes. Both are
// needed, as a box may shrink, grow or shift its origin. The stored layout is not changed here;
// that is left to EndSizing.
void Zam_CBoxItem::SizeTo(const QRect& rect) {
    Redraw();
    SetRect(rect);
    Redraw();
}

int Zam_CBoxItem::SelectElement(Zam_CProjectElement* element) {
    const int found = m_pTree->SelectElement(element);
    if (found) Redraw();
    return found;
}

Zam_CProjectElement* Zam_CBoxItem::GetSelectedElement() const { return m_pTree->GetSelectedData(); }

std::unique_ptr<QMenu> Zam_CBoxItem::MakeMenu(const MenuEntries& entries) const {
    return Zam_MakeCommandMenu(*m_pView->GetDocument(), entries);
}

std::unique_ptr<QMenu> Zam_CBoxItem::MakeTreeMenu() { return MakeBoxMenu(); }

void Zam_CBoxItem::TrackElementMenu(const QPoint& globalPoint, Zam_CProjectElement* element) {
    // Has to come before the menu is made, because a resource box builds its tree menu from the
    // tree's selected element. With a null element the earlier selection stays and decides the
    // menu.
    if (element) m_pTree->SelectElement(element);
    Redraw();
    std::unique_ptr<QMenu> menu = MakeTreeMenu();
    // The configuration tree's menu offers the hook module's resource entries.
    if (GetItemKind() == ZAM_ITEM_CONFIGURATION)
        Zam_AppendArchHookEntries(menu.get(), Zam_EArchHookMenu::Resource, *m_pView->GetDocument());
    m_pView->ShowMenu(std::move(menu), globalPoint);
}

// ---------------------------------------------------------------------------
// Configuration boxes

Zam_CDlg1499Config::Zam_CDlg1499Config(Zam_CConfiguration* configuration,
                                       Zam_CViewArchitecture* view, int keepSize)
    : Zam_CBoxItem(view, configuration, ZAM_ITEM_CONFIGURATION), m_bKeepSize(keepSize) {
    // The tree has to exist before UpdateTitle, whose Redraw goes through the tree's root items to
    // refresh the resource images.
    m_pTree = std::make_unique<Zam_CTreeConfig>(this);
    Zam_SGraphConfiguration& layout = configuration->GetGraphLayout();
    // Without keepSize the stored size is only borrowed: it is remembered here and put back by the
    // destructor, so size changes made in the meantime do not last. With keepSize they stay in the
    // model.
    if (!keepSize) {
        m_fSavedWidth = layout.expandedWidth;
        m_fSavedHeight = layout.expandedHeight;
    }
    UpdateTitle();
    FillTree();
    LoadPicture();
    // Comes after UpdateTitle because a new configuration's width is taken from CaptionWidth,
    // which measures the window text set there.
    ApplyZoom();
}

// A folder name takes precedence over everything else, including a bitmap file set by hand.
// Without one the bitmap file is used as it stands, and if that is empty too the configuration's
// name serves as the folder: project folder /p and name C1 give /p/C1/Config.bmp.
std::string Zam_CDlg1499Config::GetBitmapPath() const {
    Zam_CConfiguration* configuration = GetConfiguration();
    Zam_CProject* project = configuration->GetProject();
    const std::string projectFolder = project ? project->GetProjectFolder() : std::string();
    if (configuration->GetFolderName().empty()) {
        if (!configuration->GetBitmapFile().empty()) return configuration->GetBitmapFile();
        return projectFolder + "/" + configuration->GetName() + "/Config.bmp";
    }
    return projectFolder + "/" + configuration->GetFolderName() + "/Config.bmp";
}

// A file that is missing or unreadable leaves the pixmap null and raises no error. ShowsPicture
// tests for that, and the box then falls back to its tree.
void Zam_CDlg1499Config::LoadPicture() {
    m_Picture = QPixmap();
    m_Picture.load(QString::fromStdString(GetBitmapPath()));
}

bool Zam_CDlg1499Config::ShowsPicture() const {
    return m_pView->IsShowBitmaps() && GetConfiguration()->UseBitmap() && !m_Picture.isNull();
}

void Zam_CDlg1499Config::ShowPictureOrTree() { Redraw(); }

void Zam_CDlg1499Config::UpdateResourceImages() {
    // Looks at the root items only. Elements that are not resources, and null ones, drop out
    // through the dynamic_cast.
    for (const auto& item : m_pTree->GetRoots())
        if (auto* resource = dynamic_cast<Zam_CResource*>(item->element))
            GetConfigTree().UpdateResourceImage(resource);
}

void Zam_CDlg1499Config::Redraw() {
    // The resources' images follow their states.
    UpdateResourceImages();
    Zam_CBoxItem::Redraw();
}

void Zam_CDlg1499Config::SetBitmapFile(const std::string& path) {
    GetConfiguration()->SetBitmapFile(path);
    // Repaints the old rectangle before the picture's size replaces it; the Redraw inside
    // ShowPictureOrTree then covers the new one.
    Redraw();
    m_Picture = QPixmap();
    m_Picture.load(QString::fromStdString(path));
    if (!m_Picture.isNull()) {
        // The picture's pixel size is taken as it is, without the zoom. The stored layout is not
        // changed, so the next ApplyZoom returns to the size kept there. If loading failed, the
        // box keeps its present size.
        m_nWidth = m_Picture.width();
        m_nHeight = m_Picture.height();
    }
    ShowPictureOrTree();
}

void Zam_CDlg1499Config::Draw(QPainter& painter, const QRect& clip) {
    // Entering or leaving debugging changes the images without a
    // notification of the model.
    UpdateResourceImages();
    if (!ShowsPicture()) return Zam_CBoxItem::Draw(painter, clip);
    const QRect rect = BoxRect();
    if (!rect.intersects(clip)) return;
    if (!m_bSelected) {
        // Unselected: the picture in place of the whole box.
        painter.drawPixmap(rect, m_Picture);
        return;
    }
    // Selected: the caption over the picture in the client area.
    painter.save();
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    PaintCaption(painter);
    // The picture is stretched to the target rectangle, so it looks smaller while the box is
    // selected, when the caption and the borders take their share.
    painter.drawPixmap(TreeRect(), m_Picture);
    painter.restore();
}

// Writes through the element, so for a box made without keepSize the configuration has to outlive
// its box.
Zam_CDlg1499Config::~Zam_CDlg1499Config() {
    if (!m_bKeepSize) {
        Zam_SGraphConfiguration& layout = GetConfiguration()->GetGraphLayout();
        layout.expandedWidth = m_fSavedWidth;
        layout.expandedHeight = m_fSavedHeight;
    }
}

int Zam_CDlg1499Config::CaptionIcon() const {
    Zam_CConfiguration* configuration = GetConfiguration();
    // A status is passed on only while the project is under version control; otherwise 0 stands
    // in, so that a status left in the element has no effect on the icon.
    const int versionControl = Zam_IsVersionControlled(this) ? configuration->GetVSCStatus() : 0;
    return Zam_ConfigCaptionIcon(Zam_IsDebugging(), configuration->GetAccessState(), versionControl);
}

// A state flag of 0 turns the caption red, in a darker shade while the box is selected. Any other
// value leaves the shared colours.
QColor Zam_CDlg1499Config::CaptionBackground() const {
    if (GetConfiguration()->GetStateFlag() != 0) return Zam_CBoxItem::CaptionBackground();
    return m_bSelected ? QColor(180, 0, 0) : QColor(255, 0, 0);
}

// The cast is unchecked. It rests on the constructor, which takes nothing but a Zam_CConfiguration
// as the element.
Zam_CConfiguration* Zam_CDlg1499Config::GetConfiguration() const {
    return static_cast<Zam_CConfiguration*>(m_pElement);
}

namespace {
// Doubles as the mark of a width that nobody has chosen. ApplyZoom compares with it exactly, which
// works because 160 has an exact float value. A stored width of 0 or less is treated as this one.
constexpr float kNewWidth = 160.0f;  // a new configuration's box width at zoom 1
}  // namespace

void Zam_CDlg1499Config::ApplyZoom() {
    Zam_SGraphConfiguration& layout = GetConfiguration()->GetGraphLayout();
    const float zoom = *m_pZoom;
    float width = layout.expandedWidth > 0 ? layout.expandedWidth : kNewWidth;
    // A box of a new configuration's width is as wide as its caption needs,
    // so that its name and comment show whole; a width the user gave stays.
    // The model takes the width where it keeps the box's size, so that a
    // configuration added beside the box is placed clear of it.
    if (width == kNewWidth) {
        // If the caption needs 210, a stored 160 becomes 210, and at zoom 0.5 the box is 105
        // pixels wide. Once 210 is in the model it no longer equals kNewWidth and counts as a
        // chosen width, so a longer name does not widen the box again. A caption that needs 120
        // leaves the width at 160.
        width = std::max(width, static_cast<float>(CaptionWidth()));
        if (m_bKeepSize && layout.expandedWidth == kNewWidth) layout.expandedWidth = width;
    }
    const float height = layout.expandedHeight > 0 ? layout.expandedHeight : 85.0f;
    m_nX = static_cast<int>(zoom * layout.x);
    m_nY = static_cast<int>(zoom * layout.y);
    m_nWidth = static_cast<int>(zoom * width);
    m_nHeight = static_cast<int>(zoom * height);
}

// With reanchor the connections of this box settle their place again through EndMove; without it
// they are merely repainted. The shortcut for marked boxes skips the loop, so it must not be taken
// when reanchoring, or the plugs would keep their place on the old rectangle.
void Zam_CDlg1499Config::RedrawAttachedConnections(bool reanchor) {
    // Marked boxes move together: the whole view is painted once.
    if (m_bMarked && !reanchor) return m_pView->RedrawRect();
    for (Zam_CGraphItem* item : m_pView->GetLineItems())
        if (auto* connection = dynamic_cast<Zam_CGraphConnect*>(item); connection && connection->GetBox() == this) {
            if (reanchor)
                connection->EndMove();
            else
                connection->Redraw();
        }
}

void Zam_CDlg1499Config::MoveBy(const QPoint& offset) {
    // The plugs hang from the box: their place is painted before and after.
    RedrawAttachedConnections(false);
    Redraw();
    // The box stops at the left and top edges of the view: at x 5 an offset of -20 gives 0, not
    // -15. The model keeps the old position until EndMove.
    m_nX = std::max(0, m_nX + offset.x());
    m_nY = std::max(0, m_nY + offset.y());
    Redraw();
    RedrawAttachedConnections(false);
}

void Zam_CDlg1499Config::SizeTo(const QRect& rect) {
    RedrawAttachedConnections(false);
    Zam_CBoxItem::SizeTo(rect);
    // A plug keeps within the box's new width.
    RedrawAttachedConnections(true);
}

// Changes the text but not the width; CaptionWidth is asked again only when ApplyZoom runs. The
// status text is renewed too if the box is selected, as it shows the same name and comment.
void Zam_CDlg1499Config::UpdateTitle() {
    m_strWindowText =
        GetConfiguration()->GetName() + Zam_CommentPart(GetConfiguration()->GetSingleLineComment());
    Redraw();
    if (m_bSelected) ShowStatus();
}

void Zam_CDlg1499Config::FillTree() {
    // The selection is remembered as an element because the tree's items are thrown away by the
    // refill. Resources in the deleted state are left out of the new tree.
    Zam_CProjectElement* selected = m_pTree->GetSelectedData();
    m_pTree->DeleteAllItems();
    for (Zam_CResource* resource :
         Zam_ChildrenOfType<Zam_CResource>(*GetConfiguration(), ZAM_TYPE_RESOURCE))
        if (!resource->IsDeletedState()) {
            GetConfigTree().AddResourceItem(resource);
            GetConfigTree().UpdateResourceItem(resource);
        }
    if (selected) m_pTree->SelectElement(selected);
}

std::unique_ptr<QMenu> Zam_CDlg1499Config::MakeBoxMenu() { return MakeMenu(kConfigurationMenu); }

std::unique_ptr<QMenu> Zam_CDlg1499Config::MakeTreeMenu() {
    if (!m_pTree->GetRoots().empty()) return MakeMenu(kHardwareTreeMenu);
    // An empty tree has nothing to export, start, stop, save, clean or cut.
    MenuEntries entries = kHardwareTreeMenu;
    // Takes out the seven entries from Cut to Export resource, including the separator between
    // them. The end position is exclusive, so entry 9, Rename Resource, stays. Both numbers depend
    // on the order of kHardwareTreeMenu and have to follow any change to it.
    entries.erase(entries.begin() + 2, entries.begin() + 9);
    return MakeMenu(entries);
}

Zam_CDlgConfig::Zam_CDlgConfig(Zam_CConfiguration* configuration, Zam_CViewArchitecture* view)
    : Zam_CDlg1499Config(configuration, view, 1) {}

bool Zam_CDlgConfig::HasSizingBorder() const { return !ShowsPicture() && !Zam_IsDebugging(); }

void Zam_CDlgConfig::EndSizing() {
    Zam_SGraphConfiguration& layout = GetConfiguration()->GetGraphLayout();
    const float zoom = *m_pZoom;
    // Dragging the left or top edge moves the origin as well, so position and size are both
    // written. Dividing by the zoom leads back to zoom 1 values: 100 pixels at zoom 0.5 are stored
    // as 200.
    layout.x = static_cast<float>(m_nX) / zoom;
    layout.y = static_cast<float>(m_nY) / zoom;
    layout.expandedWidth = static_cast<float>(m_nWidth) / zoom;
    layout.expandedHeight = static_cast<float>(m_nHeight) / zoom;
    GetConfiguration()->SetPositionModified(1);
    // The new size is saved with the project.
    m_pView->GetDocument()->SetModifiedFlag(1);
}

namespace {

// The version-control state a box's status text ends with while the
// project is under version control: locally modified or up to date.
std::string VersionStatePart(const Zam_CGraphItem& box, const Zam_CProjectElement& element) {
    if (!Zam_IsVersionControlled(&box)) return {};
    if (element.GetVSCStatus() == 1) return Zam_GetDocString(ZAM_IDS_VSC_MODIFIED);
    if (element.GetVSCStatus() == 2) return Zam_GetDocString(ZAM_IDS_VSC_UP_TO_DATE);
    return {};
}

}  // namespace

void Zam_CDlgConfig::ShowStatus() {
    Zam_CConfiguration* configuration = GetConfiguration();
    // Only the texts from the database go through the code page conversion; the version state is
    // appended outside it.
    m_pView->SetStatusText(plat::codepage::ToUtf8(configuration->GetName() + " (* " +  // database texts
                                                  configuration->GetSingleLineComment() + " *) ") +
                           VersionStatePart(*this, *configuration));
}

void Zam_CDlgConfig::UpdatePosition(bool move) {
    (void)move;
    // Takes only the position from the model. The pixel size stays as it is until ApplyZoom.
    const Zam_SGraphConfiguration& layout = GetConfiguration()->GetGraphLayout();
    m_nX = static_cast<int>(*m_pZoom * layout.x);
    m_nY = static_cast<int>(*m_pZoom * layout.y);
}

void Zam_CDlgConfig::Draw(QPainter& painter, const QRect& clip) {
    Zam_CDlg1499Config::Draw(painter, clip);
    // Runs even if the box itself lies outside the clip, because the tracker reaches a few pixels
    // beyond it.
    if (m_bMarked) DrawTracker(painter);
}

int Zam_CDlgConfig::SelectInRect(const QRect& rect) { return MarkIfInside(rect); }

void Zam_CDlgConfig::EndMove() {
    Zam_SGraphConfiguration& layout = GetConfiguration()->GetGraphLayout();
    layout.x = static_cast<float>(m_nX) / *m_pZoom;
    layout.y = static_cast<float>(m_nY) / *m_pZoom;
    GetConfiguration()->SetPositionModified(1);
}

// ---------------------------------------------------------------------------
// Resource boxes

Zam_CDlg1499Resource::Zam_CDlg1499Resource(Zam_CResource* resource, Zam_CViewArchitecture* view)
    : Zam_CBoxItem(view, resource, ZAM_ITEM_RESOURCE) {
    m_pTree = std::make_unique<Zam_CTreeResource>(this);
    m_bSingleResource = view->IsSingleResourceView() ? 1 : 0;
    m_bShowCaption = !m_bSingleResource;
    // A provisional size, so that the redraw started by UpdateTitle has a rectangle to work with.
    // Zam_CDlgResource replaces it from the stored layout in its own constructor.
    m_nWidth = 230;
    m_nHeight = 220;
    // The Redraw reached from here is not the one of Zam_CDlgResource, as that part of the object
    // is not constructed yet. Making a box therefore does not turn it into the current one.
    UpdateTitle();
    FillTree();
}

int Zam_CDlg1499Resource::CaptionIcon() const {
    Zam_CResource* resource = GetResource();
    const int versionControl = Zam_IsVersionControlled(this) ? resource->GetVSCStatus() : 0;
    return Zam_ResourceCaptionIcon(Zam_IsDebugging(), IsDefined(), resource->GetDebugState(),
                                   resource->GetAccessibilityStatus(1), versionControl);
}

bool Zam_CDlg1499Resource::IsDefined() const {
    // A resource found on a target only has neither a database row nor the
    // section titles of a project's resource.
    return GetResource()->GetReference() != 0 || !GetResource()->GetChildren().empty();
}

Zam_CResource* Zam_CDlg1499Resource::GetResource() const {
    return static_cast<Zam_CResource*>(m_pElement);
}

void Zam_CDlg1499Resource::UpdateTitle() {
    Zam_CResource* resource = GetResource();
    const std::string state =
        Zam_IsDebugging() ? Zam_GetStateText(resource->GetDebugState()) : std::string();
    // Number 2 and name Pump give "2: Pump", followed by the state while debugging and the
    // comment. CollapsedWidth measures this text, but a collapsed box takes on the new width only
    // when its size is next worked out.
    m_strWindowText = std::to_string(resource->GetResourceNumber()) + ": " + resource->GetName() +
                      Zam_StatePart(state) + Zam_CommentPart(resource->GetSingleLineComment());
    Redraw();
    if (m_bSelected) ShowStatus();
}

// Rebuilds the tree from the model and carries over two things the rebuild would lose, the
// selection and the last inserted item. Both are remembered as elements, since pointers to items
// do not survive DeleteAllItems.
void Zam_CDlg1499Resource::FillTree() {
    Zam_CProjectElement* selected = m_pTree->GetSelectedData();
    // The element that the tree did not hold yet (added since the last
    // fill) stays the last inserted one, as when it is inserted alone.
    std::set<const Zam_CProjectElement*> before;
    std::function<void(const std::vector<std::unique_ptr<Zam_CTreeCtrl::Item>>&)> note =
        [&](const auto& items) {
            for (const auto& item : items) {
                before.insert(item->element);
                note(item->children);
            }
        };
    note(m_pTree->GetRoots());
    const Zam_CTreeCtrl::Item* lastItem = GetResourceTree().GetLastInsertedItem();
    Zam_CProjectElement* last = lastItem ? lastItem->element : nullptr;
    m_pTree->DeleteAllItems();
    std::function<void(Zam_CProjectElement*)> add = [&](Zam_CProjectElement* parent) {
        for (Zam_CNode* node : parent->GetChildren()) {
            auto* element = dynamic_cast<Zam_CProjectElement*>(node);
            // An element that is not shown takes everything below it along, because the recursive
            // call is skipped too.
            if (!Zam_CTreeResource::Shows(element)) continue;
            GetResourceTree().InsertElement(element);
            // If the tree held A and B and the model now has A, C, B, this picks C, although B is
            // inserted after it. With several new elements the last one in walking order wins. On
            // the first fill there is nothing to compare with, so the test is skipped and the last
            // inserted item is left as the insertions set it.
            if (!before.empty() && !before.count(element)) last = element;
            add(element);
        }
    };
    add(GetResource());
    if (!before.empty()) GetResourceTree().SetLastInsertedItem(m_pTree->FindItem(last));
    if (selected) m_pTree->SelectElement(selected);
}

QRect Zam_CDlg1499Resource::CaptionRect() const { return Zam_CBoxItem::CaptionRect(); }

QRect Zam_CDlg1499Resource::TreeRect() const { return Zam_CBoxItem::TreeRect(); }

// A selected variable group counts as a program here. Any other selection, or none, gives null.
Zam_CProjectElement* Zam_CDlg1499Resource::GetCurrentProgram() const {
    Zam_CProjectElement* element = m_pTree->GetSelectedData();
    if (element &&
        (element->GetType() == ZAM_TYPE_PROGRAM || element->GetType() == ZAM_TYPE_VARIABLE_GROUP))
        return element;
    return nullptr;
}

std::unique_ptr<QMenu> Zam_MakeResourceBoxMenu(Zam_CDocArchitecture& document, bool singleResource,
                                               bool maximized) {
    // Works on a copy, so the shared list stays as it is. The changes below go by position:
    // Maximize has to stay first in kResourceMenu, and the entries for a box among several have to
    // remain the first seven.
    MenuEntries entries = kResourceMenu;
    if (singleResource) {
        // One resource: no maximizing, no cut, copy, paste, rename or
        // delete.
        entries.erase(entries.begin(), entries.begin() + 7);
    } else if (maximized) {
        entries.front().second = "Normal Size";
    }
    return Zam_MakeCommandMenu(document, entries);
}

std::unique_ptr<QMenu> Zam_CDlg1499Resource::MakeBoxMenu() {
    return Zam_MakeResourceBoxMenu(*m_pView->GetDocument(), m_bSingleResource, m_bMaximized);
}

namespace {

// An id of 0 has two meanings: without entries of its own it is a separator, with entries it is a
// submenu, which is filled by a recursive call.
void AddEntries(QMenu& menu, Zam_CDocArchitecture& document,
                const std::vector<Zam_SMenuEntry>& entries) {
    for (const Zam_SMenuEntry& entry : entries) {
        if (entry.id == 0 && entry.entries.empty()) {
            menu.addSeparator();
        } else if (entry.id == 0) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(entry.text).remove('&'));
            AddEntries(*submenu, document, entry.entries);
            // A submenu none of whose entries can run (adding programs on
            // line, for one) is disabled.
            const QList<QAction*> actions = submenu->actions();
            // Evaluated after the recursive call, so a nested submenu that was disabled counts as
            // disabled for its parent too. Separators are excluded because they are enabled
            // actions and would keep an otherwise dead submenu open.
            submenu->menuAction()->setEnabled(std::any_of(actions.begin(), actions.end(), [](QAction* action) {
                return action->isEnabled() && !action->isSeparator();
            }));
        } else {
            QAction* action = Zam_AddCommandEntry(menu, document, entry.id, QString::fromStdString(entry.text));
            // Greying can only disable: a command that is already disabled is not switched on by
            // an entry without the flag.
            if (entry.greyed) action->setEnabled(false);
        }
    }
}

}  // namespace

std::unique_ptr<QMenu> Zam_CDlg1499Resource::MakeTreeMenu() {
    Zam_CProjectElement* element = m_pTree->GetSelectedData();
    if (!element) return MakeBoxMenu();
    auto menu = std::make_unique<QMenu>();
    AddEntries(*menu, *m_pView->GetDocument(), Zam_ResourceTreeMenu(element));
    return menu;
}

// Lays the box over the visible part of the view, with the scroll position as its origin. Only the
// pixel rectangle changes, so the layout needed by Restore survives. While m_bMaximized is set,
// ApplyZoom and UpdatePosition come back here instead of using that layout.
void Zam_CDlg1499Resource::Maximize() {
    m_bMaximized = 1;
    const QSize client = m_pView->ClientSize();
    const QPoint scroll = m_pView->GetScrollPosition();
    m_nX = scroll.x();
    m_nY = scroll.y();
    m_nWidth = client.width();
    m_nHeight = client.height();
    Redraw();
}

void Zam_CDlg1499Resource::Restore() {
    // Has to be cleared before UpdatePosition, which would otherwise maximize the box again.
    m_bMaximized = 0;
    UpdatePosition(true);
    Redraw();
}

Zam_CDlgResource::Zam_CDlgResource(Zam_CResource* resource, Zam_CViewArchitecture* view)
    : Zam_CDlg1499Resource(resource, view) {
    ReadLayout();
    ApplyZoom();
}

Zam_CDlgResource::~Zam_CDlgResource() {
    if (g_pCurrentResourceBox == this) g_pCurrentResourceBox = nullptr;
}

void Zam_CDlgResource::ReadLayout() {
    int display = 1;
    // The vertical coordinate comes before the horizontal one, here as in the call of Save in
    // SaveLayout. The two calls have to keep the same order, or the values change places between
    // saving and reading.
    GetResource()->GetGraphResource().Read(display, m_fLayoutY, m_fLayoutX, m_fLayoutWidth,
                                           m_fLayoutHeight, m_fRestoreWidth, m_fRestoreHeight);
    m_bExpanded = display;
    m_nLayoutState = display;
}

void Zam_CDlgResource::SaveLayout(int refresh) {
    GetResource()->GetGraphResource().Save(m_bExpanded, m_fLayoutY, m_fLayoutX, m_fLayoutWidth,
                                           m_fLayoutHeight, m_fRestoreWidth, m_fRestoreHeight,
                                           refresh);
}

// Does more than ask for a repaint: it makes this the current resource box and brings the tree in
// line with the resource's access state. Code that wants only the repaint calls
// Zam_CBoxItem::Redraw.
void Zam_CDlgResource::Redraw() {
    g_pCurrentResourceBox = this;
    const int status = GetResource()->GetAccessibilityStatus(1);
    const bool locked = status == ZAM_ACCESS_LOCKED_BY_USER || status == ZAM_ACCESS_LOCKED_BY_PASSWORD;
    m_pTree->SetEnabled(!locked);
    // The programs' images follow their protection (a password entered or
    // forgotten); a locked resource shows none of its programs. Its folders
    // close on the screen only: the expanded state stored for them stays.
    const bool versionControl = Zam_IsVersionControlled(this);
    std::vector<Zam_CTreeCtrl::Item*> pending;
    for (const auto& root : m_pTree->GetRoots()) pending.push_back(root.get());
    while (!pending.empty()) {
        Zam_CTreeCtrl::Item* item = pending.back();
        pending.pop_back();
        if (item->element && item->element->GetType() == ZAM_TYPE_PROGRAM)
            item->image = Zam_CTreeResource::GetProgramImage(item->element, versionControl);
        // Closing the root items is enough, since whatever lies below them is hidden with them.
        if (locked && !item->parent) item->expanded = false;
        for (const auto& child : item->children) pending.push_back(child.get());
    }
    Zam_CBoxItem::Redraw();
}

void Zam_CDlgResource::Unselect() {
    if (g_pCurrentResourceBox == this) g_pCurrentResourceBox = nullptr;
    m_bSelected = 0;
    // The class's own Redraw would make this box the current one again, right after the pointer
    // was cleared.
    Zam_CBoxItem::Redraw();
}

void Zam_CDlgResource::ShowStatus() {
    Zam_CResource* resource = GetResource();
    std::string text = "Resource " + std::to_string(resource->GetResourceNumber()) + ": ";
    if (Zam_CConfiguration* configuration = resource->GetConfiguration())
        text += configuration->GetName();
    // Resource 2 named Pump in configuration Plant reads "Resource 2: Plant\Pump (* comment *) ".
    // Without a configuration the part before the backslash is empty.
    text += "\\" + resource->GetName() + " (* " + resource->GetSingleLineComment() + " *) ";
    // Names and comments: database texts.
    m_pView->SetStatusText(plat::codepage::ToUtf8(text) + VersionStatePart(*this, *resource));
}

// A collapsed box has its icon below the strip, in GetIconRect, and so shows none in the caption.
bool Zam_CDlgResource::ShowsCaptionIcon() const { return !IsCollapsed(); }

bool Zam_CDlgResource::HasSizingBorder() const {
    return !IsCollapsed() && !m_bMaximized && !m_bSingleResource && (*m_pZoom >= 1.0f || m_bOpenedHere);
}

QSize Zam_CDlgResource::MinimumTrackSize() const {
    return {Zam_CBoxItem::MinimumTrackSize().width(), 60};
}

void Zam_CDlgResource::EndSizing() {
    const float zoom = *m_pZoom;
    m_fLayoutX = m_nX / zoom;
    m_fLayoutY = m_nY / zoom;
    // The restore size is not updated here. It takes over the layout size when the box is next
    // collapsed by a double click at zoom 1 or more.
    m_fLayoutWidth = m_nWidth / zoom;
    m_fLayoutHeight = m_nHeight / zoom;
    m_pView->GetDocument()->SetModifiedFlag(1);
    SaveLayout(0);
}

std::string Zam_CDlgResource::CaptionToolTip(const QPoint& view) const {
    if (!IsDefined() || m_bSingleResource || !CaptionRect().contains(view)) return {};
    const auto text = [](uint32_t id, const char* fallback) {
        std::string found = Zam_GetAppString(id);
        return found.empty() ? std::string(fallback) : found;
    };
    switch (CaptionPartAt(view)) {
        case kCaptionDataLink:
            // CaptionPartAt divides the strip by position alone, whether or not a button is shown
            // there, so the button's presence has to be tested here.
            if (ShowsDataLinkButton() && !m_pView->GetDocument()->IsReadOnly())
                return text(254, "Data Link");
            return {};
        case kCaptionMaximize:
            return m_bMaximized ? text(256, "Normal Size") : text(255, "Maximize");
        default:
            return {};
    }
}

// Below zoom 1 a box is collapsed even if m_bExpanded is set; from zoom 1 up m_bExpanded decides.
// A maximized box, or one opened in place with m_bOpenedHere, is not collapsed at any zoom.
bool Zam_CDlgResource::IsCollapsed() const {
    return !m_bMaximized && !m_bOpenedHere && (*m_pZoom < 1.0f || !m_bExpanded);
}

// A width for zoom 1, which the callers multiply by the zoom. The two caption heights leave room
// for the buttons that Draw puts at the right end of the strip.
int Zam_CDlgResource::CollapsedWidth() const {
    return QFontMetrics(QFont()).horizontalAdvance(zam_qttext::Db(m_strWindowText)) +
           2 * kCaptionHeight + 5;
}

void Zam_CDlgResource::ApplyZoom() {
    // Reset before IsCollapsed is asked, as that reads it. A box opened in place below zoom 1
    // therefore closes again whenever the layout is applied afresh.
    m_bOpenedHere = 0;
    if (m_bMaximized) {
        Maximize();
        return;
    }
    const float zoom = *m_pZoom;
    m_nX = static_cast<int>(zoom * m_fLayoutX);
    m_nY = static_cast<int>(zoom * m_fLayoutY);
    if (!IsCollapsed()) {
        m_nWidth = static_cast<int>(zoom * m_fLayoutWidth);
        m_nHeight = static_cast<int>(zoom * m_fLayoutHeight);
    } else {
        m_nWidth = std::max(static_cast<int>(zoom * CollapsedWidth()),
                            static_cast<int>(2 * zoom * kCaptionHeight));
        // The strip shrinks with the zoom but does not grow: at zoom 0.5 it is half a caption
        // height, at zoom 2 still one.
        m_nHeight = zoom < 1.0f ? static_cast<int>(zoom * kCaptionHeight) : kCaptionHeight;
    }
}

// Goes back to the size kept from before the collapse: a restore width of 400 at zoom 0.5 gives
// 200 pixels and a layout width of 400. Saving and repainting are left to the caller. Below zoom 1
// the caller also has to set m_bOpenedHere, or IsCollapsed still treats the box as collapsed.
void Zam_CDlgResource::Expand() {
    if (!IsDefined()) return;
    const float zoom = *m_pZoom;
    m_nWidth = static_cast<int>(zoom * m_fRestoreWidth);
    m_nHeight = static_cast<int>(zoom * m_fRestoreHeight);
    m_fLayoutWidth = m_fRestoreWidth;
    m_fLayoutHeight = m_fRestoreHeight;
    m_bExpanded = 1;
    m_nLayoutState = 1;
}

void Zam_CDlgResource::AutoExpand() {
    if (m_bMaximized || !IsDefined() || m_pView->GetDocument()->GetActiveView() != m_pView) return;
    if (!IsCollapsed()) return;
    // Set at any zoom, while OnCaptionDoubleClick sets it only below zoom 1. It holds until the
    // next ApplyZoom or until a double click closes the box.
    m_bOpenedHere = 1;
    Expand();
    SaveLayout(0);
    Redraw();
}

void Zam_CDlgResource::OnCaptionDoubleClick() {
    // A resource found on the target only keeps its caption strip.
    if (m_bMaximized || m_bSingleResource || !IsDefined()) return;
    // Has to run before anything changes, so that the area repainted is the old one, including the
    // icon under a collapsed strip.
    Redraw();
    const float zoom = *m_pZoom;
    if (!IsCollapsed()) {
        m_bOpenedHere = 0;
        if (zoom >= 1.0f) {
            // The open size has to be put aside before the layout fields take the size of the
            // strip. Below zoom 1 neither happens: the box closes in this view only, and
            // m_bExpanded and the layout size stay as they were.
            m_fRestoreWidth = m_fLayoutWidth;
            m_fRestoreHeight = m_fLayoutHeight;
        }
        m_nWidth = std::max(static_cast<int>(zoom * CollapsedWidth()),
                            static_cast<int>(2 * zoom * kCaptionHeight));
        m_nHeight = zoom < 1.0f ? static_cast<int>(zoom * kCaptionHeight) : kCaptionHeight;
        if (zoom >= 1.0f) {
            m_fLayoutWidth = m_nWidth / zoom;
            m_fLayoutHeight = kCaptionHeight;
            m_bExpanded = 0;
            m_nLayoutState = 0;
        }
    } else {
        if (zoom < 1.0f) m_bOpenedHere = 1;
        Expand();
    }
    SaveLayout(0);
    Redraw();
}

QRect Zam_CDlgResource::GetIconRect() const {
    if (!IsCollapsed()) return {};
    const int size = static_cast<int>(*m_pZoom * 2 * kCaptionHeight);
    // Centred under the strip with a gap of 2 pixels. The side is two caption heights at zoom 1
    // and one at zoom 0.5.
    return {m_nX + (m_nWidth - size) / 2, m_nY + m_nHeight + 2, size, size};
}

QRect Zam_CDlgResource::GetRect() const {
    QRect rect = BoxRect();
    // Takes in the icon, the 2 pixels above it and 4 below. Repainting and marking use this larger
    // rectangle, while HitTest keeps to the strip, so a click on the icon does not hit the box.
    if (IsCollapsed()) rect.setBottom(rect.bottom() + GetIconRect().height() + 6);
    return rect;
}

int Zam_CDlgResource::HitTest(const QPoint& point) const {
    return BoxRect().contains(point) ? 1 : 0;
}

void Zam_CDlgResource::UpdatePosition(bool move) {
    (void)move;
    if (m_bMaximized) {
        Maximize();
        return;
    }
    // Reads the layout from the model again, so a move not yet saved by EndMove is dropped.
    ReadLayout();
    ApplyZoom();
}

void Zam_CDlgResource::MoveBy(const QPoint& offset) {
    Redraw();
    m_nX = std::max(0, m_nX + offset.x());
    m_nY = std::max(0, m_nY + offset.y());
    // The layout fields follow at every step, but they reach the model only through SaveLayout in
    // EndMove.
    m_fLayoutX = m_nX / *m_pZoom;
    m_fLayoutY = m_nY / *m_pZoom;
    Redraw();
}

void Zam_CDlgResource::EndMove() {
    // A maximized box sits at the scroll position, which is not a place to keep; the stored one is
    // what Restore reads back.
    if (m_bMaximized) return;
    SaveLayout(0);
}

int Zam_CDlgResource::SelectInRect(const QRect& rect) { return MarkIfInside(rect); }

// The height of the caption strip as it appears, which the buttons and CaptionPartAt are based on:
// scaled for a box collapsed by a zoom below 1, otherwise kCaptionHeight or the box's height if
// that is smaller.
int Zam_CDlgResource::CaptionTextHeight() const {
    if (*m_pZoom < 1.0f && !m_bMaximized && !m_bOpenedHere)
        return static_cast<int>(*m_pZoom * kCaptionHeight);
    return std::min(m_nHeight, kCaptionHeight);
}

// Looks at the horizontal position only, so the caller has to make sure that the point is in the
// caption. For a width of 200 and h of 20, x below 157 moves the box, 157 to 178 is the maximize
// button and anything above is the data link. Without a defined resource the whole strip moves the
// box.
int Zam_CDlgResource::CaptionPartAt(const QPoint& view) const {
    const int h = CaptionTextHeight();
    const int x = view.x() - m_nX;
    if (x < m_nWidth - 2 * h - 3 || !IsDefined()) return kCaptionMove;
    if (x > m_nWidth - h - 2) return kCaptionDataLink;
    return kCaptionMaximize;
}

// For a width of 200 and h of 20 the button is 16 wide and covers 179 to 194, and
// MaximizeButtonRect gives 160 to 175. Both lie within the parts that CaptionPartAt assigns to
// them, so the two sets of formulas have to be changed together.
QRect Zam_CDlgResource::DataLinkButtonRect() const {
    const int h = CaptionTextHeight();
    const int b = 4 * h / 5;
    return {m_nX + m_nWidth - b - 5, m_nY + 3 + h / 10, b, b};
}

QRect Zam_CDlgResource::MaximizeButtonRect() const {
    const int h = CaptionTextHeight();
    const int b = 4 * h / 5;
    return {m_nX + m_nWidth - 2 * b - 8, m_nY + 3 + h / 10, b, b};
}

bool Zam_CDlgResource::ShowsDataLinkButton() const {
    if (m_bSingleResource || m_bMaximized || !m_bShowCaption) return false;
    CZamApp* app = Zam_GetApp();
    return !app || app->IsWorkbenchLocked() == 0;
}

void Zam_CDlgResource::SetDataLinkPressed(int pressed) {
    if (m_bDataLinkPressed == pressed) return;
    m_bDataLinkPressed = pressed;
    // Goes to the view directly instead of through Redraw, so pressing the button repaints just
    // the caption and does not change the current resource box.
    m_pView->RedrawRect(CaptionRect());
}

namespace {

// A caption button: raised, or sunken while pressed.
void DrawCaptionButton(QPainter& painter, const QRect& button, bool pressed) {
    const QRect frame = button.adjusted(-1, -1, 1, 1);
    painter.fillRect(frame, QColor(240, 240, 240));
    painter.setPen(pressed ? Qt::darkGray : Qt::white);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(pressed ? Qt::white : Qt::darkGray);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
}

}  // namespace

void Zam_CDlgResource::Draw(QPainter& painter, const QRect& clip) {
    // Comes first because it paints the caption text across the full width; the buttons'
    // background then covers the end of a long text.
    Zam_CBoxItem::Draw(painter, clip);
    if (m_bShowCaption && !m_bSingleResource && CaptionTextHeight() >= 5) {
        painter.save();
        // The buttons' place ends the caption text, shown or not.
        const QRect caption = CaptionRect();
        painter.fillRect(QRect(QPoint(m_nX + m_nWidth - (2 * CaptionTextHeight() + 2), caption.top()),
                               caption.bottomRight()),
                         CaptionBackground());
        if (ShowsDataLinkButton()) {
            // An arrow leaving the box.
            const QRect r = DataLinkButtonRect();
            DrawCaptionButton(painter, r, m_bDataLinkPressed != 0);
            painter.setPen(QPen(Qt::black, 1));
            const int y = r.center().y();
            painter.drawLine(r.left() + 2, y, r.right() - 2, y);
            painter.drawLine(r.right() - 2, y, r.right() - 4, y - 2);
            painter.drawLine(r.right() - 2, y, r.right() - 4, y + 2);
        }
        // A window outline; two while maximized (back to normal size). A
        // resource found on the target only has none.
        if (IsDefined()) {
            const QRect r = MaximizeButtonRect();
            DrawCaptionButton(painter, r, false);
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            if (m_bMaximized) {
                painter.drawRect(r.adjusted(4, 2, -2, -4));
                painter.drawRect(r.adjusted(2, 4, -4, -2));
            } else {
                painter.drawRect(r.adjusted(2, 2, -2, -2));
            }
        }
        painter.restore();
    }
    if (m_bMarked) DrawTracker(painter);
    const QRect icon = GetIconRect();
    // The icon needs its own test against the clip, as it lies below BoxRect, the area tested by
    // the base. For a box that is not collapsed the rectangle is empty and drawing ends here.
    if (icon.isEmpty() || !icon.intersects(clip)) return;
    Zam_DrawCaptionIcon(painter, icon, CaptionIcon());
}

void Zam_CDlgResource::Maximize() { Zam_CDlg1499Resource::Maximize(); }

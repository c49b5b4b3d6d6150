/*
 * Shows the project window's two trees: Programs, built here from the project model, and
 * Equipment, filled from the I/O controllers' data. Each Programs item carries its element's
 * pointer and m_items maps the element back to its item, so the two have to change together. The
 * model's notices alter the Programs tree while its tab is in front; coming back from Equipment
 * rebuilds it. SelectTab is the common path for tab changes, whether the person clicked a tab, an
 * architecture frame came forward or the Equipment tab goes away. OnProjectOpened must run before
 * notices count, and OnProjectClosed takes the state down again in a fixed order.
 */
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/requests/Zam_CServicesRequests.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "workbench/content/Zam_CFrameIOConfig.h"
#include "workbench/content/Zam_ContentParts.h"
#include "workbench/content/Zam_IController.h"

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "workbench/archview/Zam_CTreeCtrl.h"
#include "workbench/archview/Zam_Icons.h"
#include "workbench/archview/Zam_LabelEdit.h"
#include "workbench/archview/Zam_TreeMenus.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/requests/Zam_CHookMenu.h"
#include "workbench/requests/Zam_CHookMenuItem.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"
#include "xml/Quenxml_CIOConfigTree.h"

namespace usermsg = plat::usermsg;
using namespace zam_qttext;
using namespace zam_content;

namespace {

// Bits, not plain numbers: GetOpenFindCapabilities joins them with |, so 3 means both commands are
// offered, and callers test one with &.
enum { kOpen = 1, kFind = 2 };

// Leaves its black pen and the fill brush set on the painter, so a caller that draws more
// afterwards has to choose its own pen and brush again.
void DrawBox(QPainter& p, const QRectF& r, const QColor& fill) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRect(r);
}

// A small padlock (locked) or key (unlocked by its password) at the lower
// left, a tick (up to date) or a pencil mark (locally modified) at the
// lower right.
void DrawAccessMark(QPainter& p, int access) {
    // The value is the image offset modulo 3; 0 matches neither branch and leaves the corner
    // empty.
    if (access == 1) {  // unlocked by its password: a key
        p.setPen(QPen(QColor(0, 120, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 15, 5, 5));
        p.drawLine(QPointF(6, 17.5), QPointF(11, 17.5));
        p.drawLine(QPointF(10, 17.5), QPointF(10, 20));
    } else if (access == 2) {  // locked: a padlock
        p.setPen(QPen(QColor(160, 0, 0), 1.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0
        // to 180 * 16 is the upper half circle: the shackle, whose ends meet the body drawn next.
        p.drawArc(QRectF(2.5, 12, 6, 7), 0, 180 * 16);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(1.5, 16, 8, 6));
    }
}

// State 0 draws nothing, which is the look of a configuration that is neither unchanged nor
// locally modified.
void DrawVersionMark(QPainter& p, int state) {
    if (state == 1) {  // up to date: a tick
        p.setPen(QPen(QColor(0, 140, 0), 2.5));
        p.drawLine(QPointF(14, 18), QPointF(17, 21));
        p.drawLine(QPointF(17, 21), QPointF(23, 13));
    } else if (state == 2) {  // locally modified: a red mark
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(QPointF(15, 22), QPointF(22, 14));
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(QPointF(14, 23), QPointF(16, 21));
    }
}

// The project icon and the project-level and configuration images.
void DrawProjectImage(QPainter& p, int index) {
    // The numbers 0 to 4 are the ones GetProgramsImage returns for the project and the section
    // titles; a change in one place needs the same change in the other.
    switch (index) {
        case 0: {  // the project: a folder with a sheet
            p.setPen(QPen(QColor(120, 90, 0), 1));
            p.setBrush(QColor(250, 210, 90));
            QPainterPath path;
            path.moveTo(2, 7);
            path.lineTo(9, 7);
            path.lineTo(11, 9);
            path.lineTo(22, 9);
            path.lineTo(22, 21);
            path.lineTo(2, 21);
            path.closeSubpath();
            p.drawPath(path);
            DrawBox(p, QRectF(6, 4, 10, 9), Qt::white);
            // DrawBox has left a white brush behind, so the folder colour is set again. The front
            // is drawn last to cover the lower edge of the sheet: the sheet ends at y 13 and the
            // front starts at y 11.
            p.setBrush(QColor(250, 210, 90));
            p.drawRect(QRectF(2, 11, 20, 10));
            return;
        }
        case 1: {  // hardware architecture: boxes on a network line
            DrawBox(p, QRectF(2, 3, 8, 8), QColor(180, 200, 240));
            DrawBox(p, QRectF(14, 3, 8, 8), QColor(180, 200, 240));
            p.setPen(QPen(QColor(0, 0, 160), 2));
            p.drawLine(QPointF(1, 18), QPointF(23, 18));
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(6, 11), QPointF(6, 18));
            p.drawLine(QPointF(18, 11), QPointF(18, 18));
            return;
        }
        case 2: {  // link architecture: two resources linked
            DrawBox(p, QRectF(2, 2, 9, 8), QColor(200, 230, 200));
            DrawBox(p, QRectF(13, 14, 9, 8), QColor(200, 230, 200));
            p.setPen(QPen(QColor(160, 0, 0), 1.5));
            p.drawLine(QPointF(6.5, 10), QPointF(6.5, 18));
            p.drawLine(QPointF(6.5, 18), QPointF(13, 18));
            return;
        }
        case 3: {  // I/O wiring: a terminal strip
            DrawBox(p, QRectF(3, 5, 18, 14), QColor(220, 220, 220));
            p.setBrush(QColor(60, 60, 60));
            for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(5 + i * 5.5, 9, 4, 4));
            p.setPen(QPen(QColor(0, 0, 200), 1.5));
            p.drawLine(QPointF(7, 19), QPointF(7, 23));
            p.drawLine(QPointF(17, 19), QPointF(17, 23));
            return;
        }
        case 4: {  // binding list: a list with arrows
            DrawBox(p, QRectF(3, 2, 18, 20), Qt::white);
            p.setPen(QPen(QColor(0, 0, 160), 1));
            for (int y = 6; y <= 18; y += 4) {
                p.drawLine(QPointF(6, y), QPointF(13, y));
                p.drawLine(QPointF(13, y), QPointF(17, y));
                p.drawLine(QPointF(15, y - 1.5), QPointF(17, y));
                p.drawLine(QPointF(15, y + 1.5), QPointF(17, y));
            }
            return;
        }
        default: {  // a configuration: a controller rack, with its marks
            // The offset packs two marks into one number: version state times 3 plus access state.
            // Offset 7, for example, gives version state 2 (7 >= 6) and access state 1 (7 % 3), so
            // the rack gets the modified mark and the key.
            const int offset = index - kConfigurationImage;
            DrawBox(p, QRectF(3, 2, 18, 16), QColor(170, 170, 190));
            p.setBrush(QColor(90, 200, 90));
            for (int i = 0; i < 3; ++i) p.drawRect(QRectF(5 + i * 5.5, 5, 3, 10));
            DrawVersionMark(p, offset >= 6 ? 2 : offset >= 3 ? 1 : 0);
            DrawAccessMark(p, offset % 3);
            return;
        }
    }
}

// Draws one image on a white ground and then cuts the white out. White areas inside a drawing,
// such as the sheet of the project folder, turn transparent as well, since the mask goes by colour
// alone.
QPixmap MakeImage(int index) {
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // mask is set; a pixmap must not be given a mask while it is being painted on.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect rect(0, 0, kImageSize, kImageSize);
        // The index space is three ranges in a row: project and configuration images, then the
        // resource strip, then the program strip. The tests rely on that order, and subtracting
        // the start of the strip gives the index within it.
        if (index < kResourceStrip)
            DrawProjectImage(painter, index);
        else if (index < kProgramStrip)
            Zam_DrawTreeImage(painter, rect, 2, index - kResourceStrip);
        else
            Zam_DrawTreeImage(painter, rect, 1, index - kProgramStrip);
    }
    // White is the transparent colour of the images.
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pixmap;
}

// Gives -1 for null and for elements that are not titles, so callers can compare section numbers
// without testing the type first.
int SectionOf(Zam_CProjectElement* element) {
    return element && element->GetType() == ZAM_TYPE_TITLE ? element->GetSectionNumber() : -1;
}

// The tree of the Programs tab: label edits pass the window's checks, and
// Enter on an item that is not being edited opens it. A slow second click
// on the selected item edits its label, once no double click followed it
// (a double click opens).
class ProgramsTree : public QTreeWidget {
public:
    // The timer is the delay between the slow second click and the edit. When it fires, the
    // clicked item must still be the current one, so moving to another item in the meantime
    // cancels the rename.
    ProgramsTree(CZamIOConfigView* owner, QWidget* parent) : QTreeWidget(parent), m_pOwner(owner) {
        m_renameTimer.setSingleShot(true);
        QObject::connect(&m_renameTimer, &QTimer::timeout, this, [this] {
            // The base class is named because the three-argument override below hides this
            // one-argument form. Qt passes the call on to that override with AllEditTriggers, so
            // the window's check still applies to an edit started by the timer.
            if (m_clicked.isValid() && m_clicked == currentIndex()) QTreeWidget::edit(m_clicked);
        });
    }

    // A label edit under way ends as with Return: the typed label is taken.
    void FinishEdit() {
        // Does nothing unless an editor is open. The data is committed before the editor closes,
        // since closing alone would drop the typed text; the commit runs
        // LabelDelegate::setModelData and with it the rename.
        if (state() != EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // Every event passes here; only the triggers that start an edit
        // are checked (a double click opens instead).
        if (trigger == DoubleClicked) return false;
        // AllEditTriggers marks an edit asked for by code (the timer, or editItem in
        // EditNewElement); otherwise the trigger must be among the enabled ones. Without this
        // filter MayBeginLabelEdit, which can put up a refusal message, would be asked on ordinary
        // clicks and moves too.
        const bool starts = trigger == AllEditTriggers || (editTriggers() & trigger);
        if (starts && state() != EditingState && !m_pOwner->MayBeginLabelEdit(itemFromIndex(index)))
            return false;
        return QTreeWidget::edit(index, trigger, event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Enter opens the item only while no label is being edited. OpenElement tests what the
        // element offers, so Enter on an item that can merely be found has no effect.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
            if (QTreeWidgetItem* item = currentItem()) m_pOwner->OpenElement(CZamIOConfigView::ElementOf(item));
            return;
        }
        // Taken here, so that it does not go on to the windows around.
        if (event->key() == Qt::Key_Delete) {
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A new press ends a pending rename. The item counts as a candidate only if it was current
        // and selected before this press, so this is worked out before the base class handles the
        // event and moves the selection; tested afterwards, a first click would qualify too.
        m_renameTimer.stop();
        const QModelIndex index = indexAt(event->position().toPoint());
        m_pressedSelected = event->button() == Qt::LeftButton && index.isValid() &&
                                    index == currentIndex() &&
                                    selectionModel()->isSelected(index) && state() != EditingState
                                ? QPersistentModelIndex(index)
                                : QPersistentModelIndex();
        QTreeWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QTreeWidget::mouseReleaseEvent(event);
        // Press and release must be on the same item, so dragging off it starts no edit. The wait
        // is the system's double click time: a second click within it arrives as a double click
        // and stops the timer.
        if (m_pressedSelected.isValid() &&
            indexAt(event->position().toPoint()) == m_pressedSelected) {
            m_clicked = m_pressedSelected;
            m_renameTimer.start(QApplication::doubleClickInterval());
        }
        m_pressedSelected = QPersistentModelIndex();
    }
    // Qt sends the second press of a double click here and not to mousePressEvent.
    // m_pressedSelected was cleared by the first release and is not set here, so the release that
    // follows does not start the timer again.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_renameTimer.stop();
        m_clicked = QPersistentModelIndex();
        QTreeWidget::mouseDoubleClickEvent(event);
    }

private:
    CZamIOConfigView* m_pOwner;
    QTimer m_renameTimer;
    // Persistent indexes, because the tree may be changed or rebuilt between the press and the
    // timer: they follow their row when it moves and turn invalid when it is removed, where a
    // plain index would point at something else.
    QPersistentModelIndex m_pressedSelected;
    QPersistentModelIndex m_clicked;
};

// The end of a label edit goes to the rename of the document; the label
// is written only when the rename is accepted (the model's notice writes
// it then), otherwise it stays as it was.
class LabelDelegate : public QStyledItemDelegate {
public:
    // The window is made the parent because a view does not take ownership of its item delegate.
    LabelDelegate(CZamIOConfigView* owner) : QStyledItemDelegate(owner), m_pOwner(owner) {}
    // The base class is not called, since it would write the typed text into the item whether or
    // not the rename was accepted.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        (void)model;
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = m_pOwner->GetProgramsTree()->itemFromIndex(index);
        Zam_CProjectElement* element = CZamIOConfigView::ElementOf(item);
        Zam_CDocArchitecture* document = m_pOwner->GetDocument();
        if (!line || !element || !document) return;
        // The item's text is built again from the element and not copied from the editor, so a
        // program gets its full form with the comment, however the person spaced it.
        if (m_pOwner->RenameFromLabel(DbBytes(line->text()), *document, element))
            item->setText(0, Db(CZamIOConfigView::GetElementLabel(element)));
    }

private:
    CZamIOConfigView* m_pOwner;
};

// What the hook entries of the project window need: the selection is the
// architecture document's.
class ProjectWindowHookContext : public Zam_IHookMenuContext {
public:
    // Keeps a reference to the window, so it must not outlive it; the window creates it once, in
    // AddHookItems, and holds it in m_pHookContext.
    explicit ProjectWindowHookContext(CZamIOConfigView& window) : m_window(window) {}
    std::string GetSelectedConfigurationName() override {
        Zam_CConfiguration* configuration = m_window.GetSelectedConfiguration();
        return configuration ? configuration->GetName() : std::string();
    }
    // The cast gives null when the active element is something other than a resource, and the same
    // result stands for no main frame.
    Zam_CResource* GetActiveResource() override {
        Zam_CMainFrame* frame = MainFrame();
        return frame ? dynamic_cast<Zam_CResource*>(frame->GetActiveElement()) : nullptr;
    }
    bool HasSelection() override { return m_window.GetProgramsTree()->currentItem() != nullptr; }
    void SaveArchitectureDocument() override {
        if (Zam_CDocArchitecture* document = m_window.GetDocument()) document->SaveProjectDocument(0);
    }
    // Without an application object the answer is false, that is, neither locked nor busy.
    bool IsWorkbenchLockedOrBusy() override {
        CZamApp* app = Zam_GetApp();
        return app && (app->IsWorkbenchLocked() || app->IsBusy(1));
    }
    intptr_t GetMainWindow() override { return MainFrame() ? static_cast<intptr_t>(MainFrame()->winId()) : 0; }

private:
    CZamIOConfigView& m_window;
};

// The text of the project window's hook menu in the language module.
constexpr int kHookMenuTitle = 251;

}  // namespace

// Builds the widgets once for the life of the window; the contents come with OnProjectOpened. Both
// trees start as children of the tab widget, but Programs alone becomes a tab here, and
// UpdateEquipmentTab adds the other when a configuration has a controller.
CZamIOConfigView::CZamIOConfigView(QWidget* parent) : QWidget(parent), m_pEvents(MakeControllerEvents()) {
    setObjectName(QStringLiteral("ProjectContentWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    layout->addWidget(m_pTabs);

    m_pPrograms = new ProgramsTree(this, m_pTabs);
    m_pPrograms->setObjectName(QStringLiteral("ProgramsTree"));
    m_pPrograms->setHeaderHidden(true);
    m_pPrograms->setIconSize(QSize(kImageSize, kImageSize));
    // F2, or the platform's edit key, is the one trigger Qt handles by itself. The slow second
    // click is the work of ProgramsTree's timer, and a double click opens.
    m_pPrograms->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_pPrograms->setItemDelegate(new LabelDelegate(this));
    m_pPrograms->setContextMenuPolicy(Qt::CustomContextMenu);
    // Delete there is Edit > Delete of the element the tree shows selected
    // (the architecture views follow the tree while it has the keys).
    m_pEquipment = new QTreeWidget(m_pTabs);
    m_pEquipment->setObjectName(QStringLiteral("EquipmentTree"));
    m_pEquipment->setHeaderHidden(true);
    m_pEquipment->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pEquipment->installEventFilter(this);
    // Delete on the Equipment tab is the control's, not Edit > Delete.
    m_pEquipment->setProperty("zamOwnDelete", true);
    // The filter goes on both objects because Qt delivers keys to the tree itself and mouse
    // presses to its viewport; eventFilter tells them apart by the watched object.
    m_pEquipment->viewport()->installEventFilter(this);
    // Shown by its tab only.
    m_pEquipment->hide();
    m_pTabs->addTab(m_pPrograms, Text(7131, "Programs"));

    // Opening comes before finding: a program offers both and is opened, while a configuration or
    // a resource offers finding alone and is shown in the architecture.
    connect(m_pPrograms, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        Zam_CProjectElement* element = ElementOf(item);
        const int offered = GetOpenFindCapabilities(element);
        if (offered & kOpen)
            OpenElement(element);
        else if (offered & kFind)
            FindElement(element);
    });
    connect(m_pPrograms, &QWidget::customContextMenuRequested, this, &CZamIOConfigView::ShowContextMenu);
    // The first build expands items before m_bInitialised is set, and these expansions are not
    // passed on to the elements; from then on the model is told of each change.
    connect(m_pPrograms, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (Zam_CProjectElement* element = ElementOf(item); element && m_bInitialised) element->ModifyExpand(1);
    });
    connect(m_pPrograms, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (Zam_CProjectElement* element = ElementOf(item); element && m_bInitialised) element->ModifyExpand(0);
    });
    // Connected after the Programs tab was added, as adding the first tab emits currentChanged and
    // would run OnTabChanged on a half-built window.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CZamIOConfigView::OnTabChanged);
    connect(m_pEquipment, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnEquipmentSelChanged(current); });
    connect(m_pEquipment, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnEquipmentExpanded(item, true); });
    connect(m_pEquipment, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnEquipmentExpanded(item, false); });
    connect(m_pEquipment, &QWidget::customContextMenuRequested, this, &CZamIOConfigView::OnEquipmentContextMenu);
}

bool CZamIOConfigView::eventFilter(QObject* watched, QEvent* event) {
    if (m_nCurrentTab == 1 && watched == m_pEquipment && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The control deletes the node of the selected item (once for a
        // key press).
        CControllerInfo* controller = ControllerOfData(m_pCurrentData);
        Zam_IController* control = controller ? controller->GetControl() : nullptr;
        if (CTreeItemData* itemData = ItemDataOf(m_pEquipment->currentItem()); control && itemData)
            control->DeleteTreeItem(itemData->id);
        // The key is consumed even when there is no control or no item to delete, so Delete on
        // this tab does not travel on to another handler.
        return true;
    }
    if (m_nCurrentTab == 1 && watched == m_pEquipment->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click brings the frame of the control to the top first.
        CControllerInfo* controller = ControllerOfData(m_pCurrentData ? m_pCurrentData : m_pRememberedData);
        if (controller) BringToTop(controller->GetFrame());
    }
    return QWidget::eventFilter(watched, event);
}

// The hook entries go first, while the Programs tree and the maps they are looked up in still
// exist. Documents are released before the data that holds them, and the controllers go after
// both.
CZamIOConfigView::~CZamIOConfigView() {
    RemoveHookItems();
    // The project's documents were written when it closed; a model that
    // may be gone is not written to again.
    m_pCurrentData = nullptr;
    for (const auto& data : m_ioData) data->document.reset();
    m_ioData.clear();
    m_controllers.clear();
    m_items.clear();
}

// ---------------------------------------------------------------------------
// Opening and closing

Zam_CDocArchitecture* CZamIOConfigView::GetDocument() const {
    CZamApp* app = Zam_GetApp();
    return app ? dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument()) : nullptr;
}

// Runs once per project: m_bInitialised turns further calls away until OnProjectClosed lowers it.
void CZamIOConfigView::OnProjectOpened() {
    if (m_bInitialised) return;
    m_nCurrentTab = 0;
    m_pTabs->setCurrentIndex(0);
    m_bFilter = false;
    m_lFilterResource = m_lFilterConfiguration = 0;
    // When the document is for a single resource, the tree is narrowed to that resource and its
    // configuration. The references are kept and not the pointers, and IsFilteredOut compares
    // against them.
    if (auto* single = dynamic_cast<Zam_CDocSingleRes*>(GetDocument()); single && single->GetCurrentResource()) {
        Zam_CResource* resource = single->GetCurrentResource();
        m_bFilter = true;
        m_lFilterResource = resource->GetReference();
        Zam_CConfiguration* configuration = resource->GetConfiguration();
        m_lFilterConfiguration = configuration ? configuration->GetReference() : 0;
    }
    // Built while m_bInitialised is still false, so AddHookItems returns early and the project
    // stands alone in the tree; hook entries come with a later build, such as the return from the
    // Equipment tab.
    BuildProgramsTree();
    // The image list doubles as the mark that the plug-ins are loaded. OnProjectClosed empties it
    // along with the controllers, so the next project loads them again.
    if (m_equipmentImages.empty()) LoadControllerPlugins();
    if (Zam_CProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr)
        for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*project, ZAM_TYPE_CONFIGURATION))
            if (!configuration->IsDeletedState()) CreateConfigData(configuration->GetReference(), true);
    // Set once the tree and the configurations' data are there. From here the notices
    // OnElementAdded and OnElementRemoved are acted on, and OnFrameActivated may switch tabs.
    m_bInitialised = true;
    UpdateEquipmentTab(HasControllers());
    // Made when a main frame with an MDI area is first found and kept across projects; a second
    // connection would call OnFrameActivated twice for one activation.
    if (!m_frameActivation)
        if (Zam_CMainFrame* frame = MainFrame(); frame && frame->GetMdiArea())
            m_frameActivation = connect(frame->GetMdiArea(), &QMdiArea::subWindowActivated, this,
                                        &CZamIOConfigView::OnFrameActivated);
}

void CZamIOConfigView::OnProjectClosed() {
    // Each document is written before its controller goes; the controls'
    // windows are hidden (their frames close with the document).
    m_pCurrentData = nullptr;
    // Both plain pointers refer to entries of m_ioData and are dropped before it is emptied. The
    // same holds for the items in the equipment tree, which is cleared before m_itemData.
    m_pRememberedData = nullptr;
    m_ioData.clear();
    for (const CControllerInfo& controller : m_controllers) controller.HideView();
    m_controllers.clear();
    // Clearing the tree can change its current item and so call OnEquipmentSelChanged; the flag is
    // up for just that time.
    m_bRefreshing = true;
    m_pEquipment->clear();
    m_bRefreshing = false;
    m_itemData.clear();
    m_pVariableSelector.reset();
    // Lowered before UpdateEquipmentTab, which may go back to the Programs tab and rebuild its
    // tree: with the flag down that build makes no hook entries and does not tell the elements
    // that they were expanded.
    m_bInitialised = false;
    m_equipmentImages.clear();
    m_pLastSelected = nullptr;
    m_nSelectedControllerItem = -1;
    m_pRememberedFrame = nullptr;
    UpdateEquipmentTab(false);
    // Has to come before m_items is cleared, because it finds the tree items of the hook entries
    // through that map.
    RemoveHookItems();
    m_items.clear();
    m_pPrograms->clear();
    m_nCurrentTab = 0;
}

void CZamIOConfigView::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    SetControllerReadOnly(readOnly);
}

// ---------------------------------------------------------------------------
// Tabs

void CZamIOConfigView::SelectTab(int tab, bool quiet) {
    // Quiet means the program asked for the tab and not the person. The count test also refuses
    // tab 1 while the Equipment tab is not inserted, as the widget then has one tab.
    if (tab < 0 || tab >= m_pTabs->count()) return;
    // Raised for the whole call: bringing an architecture frame to the top below activates it, and
    // OnFrameActivated would otherwise call back into this method to select tab 0. The rollback
    // object restores the old value on each return.
    const QScopedValueRollback<bool> choosing(m_bSettingTab, true);
    if (m_pTabs->currentIndex() != tab) {
        // Not the person's choice: the tab's notice stays out.
        const QSignalBlocker blocker(m_pTabs);
        m_pTabs->setCurrentIndex(tab);
    }
    // Compared with m_nCurrentTab and not with the widget, because on the person's click the
    // widget has already changed by the time OnTabChanged gets here.
    if (tab != m_nCurrentTab) {
        m_nCurrentTab = tab;
        if (tab == 0) {
            // The tree is rebuilt because OnElementAdded and OnElementRemoved leave it alone while
            // the Equipment tab is in front, so its items may be out of date.
            BuildProgramsTree();
            DeactivateCurrentController();
            m_pCurrentData = nullptr;
            if (!quiet) {
                // Returns to the architecture frame that was active when the Equipment tab was
                // chosen. With none remembered, the link architecture is asked for.
                if (m_pRememberedFrame)
                    BringToTop(m_pRememberedFrame);
                else if (CZamApp* app = Zam_GetApp(); app && app->GetMainFrame())
                    app->GetMainFrame()->ActivateDocumentFrame(Zam_CMultiDocTemplate::kLinkResource);
            }
        } else {
            QMdiSubWindow* active = ActiveFrame();
            RemoveHookItems();
            // Another kind of active frame leaves the remembered one unchanged, so an earlier
            // hardware or link frame can still be returned to.
            if (qobject_cast<Zam_CFrameHard*>(active) || qobject_cast<Zam_CFrameLink*>(active))
                m_pRememberedFrame = active;
            BuildEquipmentTree();
        }
    }
    // Only a quiet switch to Equipment goes on to choose an item here. After the person's own
    // click, OnTabChanged restores the former selection through RestoreEquipmentSelection.
    if (tab != 1 || !quiet) return;
    // The configuration of the architecture's selection.
    Zam_CConfiguration* configuration = GetSelectedConfiguration();
    CIOConfigTreeData* data = configuration ? GetConfigData(configuration->GetReference(), false) : nullptr;
    if (data && data != m_pCurrentData) {
        // The remembered node number belongs to the configuration left behind, so it is reset to
        // -1, which selects the configuration's own item below.
        m_nSelectedControllerItem = -1;
        m_pCurrentData = data;
    }
    if (!m_pCurrentData) {
        if (QTreeWidgetItem* root = m_pEquipment->topLevelItem(0)) m_pEquipment->setCurrentItem(root);
        return;
    }
    if (CControllerInfo* controller = ControllerOfData(m_pCurrentData)) BringToTop(controller->GetFrame());
    QTreeWidgetItem* item = m_pCurrentData->configurationItem;
    if (m_nSelectedControllerItem != -1) {
        CTreeItemData* itemData = FindItemData(m_pCurrentData, m_nSelectedControllerItem);
        // A node number that is no longer found gives null, and the tree's selection then stays as
        // it is.
        item = itemData ? itemData->item : nullptr;
    }
    if (item) m_pEquipment->setCurrentItem(item);
}

// Qt also sends a null frame when no window is active; both casts then fail and the tab stays. The
// switch is quiet, so it does not bring another frame forward in answer to the activation.
void CZamIOConfigView::OnFrameActivated(QMdiSubWindow* frame) {
    // The architecture in front: the project's programs are shown.
    if (!m_bSettingTab && m_bInitialised &&
        (qobject_cast<Zam_CFrameHard*>(frame) || qobject_cast<Zam_CFrameLink*>(frame)))
        SelectTab(0, true);
}

void CZamIOConfigView::OnTabChanged(int tab) {
    // The tab widget reports -1 when it has no tab left.
    if (tab < 0) return;
    // Must come before SelectTab, which sets m_pCurrentData to null on the way to the Programs
    // tab.
    if (tab == 0) m_pRememberedData = m_pCurrentData;
    SelectTab(tab, false);
    if (tab == 1) RestoreEquipmentSelection();
}

// Answers false for a single-resource workbench, without a project, and when no configuration that
// is not deleted has a controller; one such configuration is enough for true.
bool CZamIOConfigView::HasControllers() const {
    CZamApp* app = Zam_GetApp();
    Zam_CDocArchitecture* document = GetDocument();
    if ((app && app->IsSingleResource()) || !document || !document->GetProject()) return false;
    for (auto* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*document->GetProject(), ZAM_TYPE_CONFIGURATION))
        if (!configuration->IsDeletedState() && ControllerOf(configuration)) return true;
    return false;
}

void CZamIOConfigView::UpdateEquipmentTab(bool show) {
    CZamApp* app = Zam_GetApp();
    const bool single = app && app->IsSingleResource();
    if (!single && show) {
        // A count of 1 means that Programs stands alone; the test keeps a repeated call from
        // inserting the tab twice.
        if (m_pTabs->count() == 1) m_pTabs->insertTab(1, m_pEquipment, Text(7130, "Equipment"));
        return;
    }
    if (m_pTabs->count() > 1) {
        // Moves to Programs before the tab is removed. Otherwise the widget would choose the other
        // tab by itself and report it through OnTabChanged as if the person had clicked.
        if (m_pTabs->currentIndex() == 1) SelectTab(0, true);
        m_pTabs->removeTab(1);
        // removeTab takes the page out without deleting it. The tree goes back under the tab
        // widget, so it keeps an owner, and stays hidden until it is inserted again.
        m_pEquipment->setParent(m_pTabs);
        m_pEquipment->hide();
    }
}

// ---------------------------------------------------------------------------
// The Programs tree

Zam_CProjectElement* CZamIOConfigView::ElementOf(const QTreeWidgetItem* item) {
    // The pointer is stored as an integer in the item and is not owned by it, so an item must be
    // gone from the tree before its element is destroyed.
    return item ? reinterpret_cast<Zam_CProjectElement*>(item->data(0, kElementRole).value<quintptr>()) : nullptr;
}

// The reverse of ElementOf. It returns null for elements that have no item, such as filtered ones,
// and does not read the element, so a pointer to one already removed can be looked up too.
QTreeWidgetItem* CZamIOConfigView::FindItem(const Zam_CProjectElement* element) const {
    const auto found = m_items.find(element);
    return found == m_items.end() ? nullptr : found->second;
}

void CZamIOConfigView::BuildProgramsTree() {
    // Emptied together with the tree: AddHookItems below calls RemoveHookItems, which deletes the
    // items it finds in this map, and an old entry would lead it to an item that clear has already
    // deleted.
    m_items.clear();
    m_pPrograms->clear();
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    if (project) {
        InsertElementItem(nullptr, project, true);
        AddHookItems();
        // The hook entries stand at the top level after the project. The signal that follows is
        // emitted even when there is no project and the tree is left empty.
        for (const auto& hook : m_hookItems) InsertElementItem(nullptr, hook.get(), false);
    }
    emit programsTreeBuilt();
}

// Undoes AddHookItems in reverse: the structure lets go of the entry, then its tree item goes, and
// after the loop the entries are destroyed before the menu they were created with.
void CZamIOConfigView::RemoveHookItems() {
    for (const auto& hook : m_hookItems) {
        if (m_pHookStructure) m_pHookStructure->RemoveChildren(hook.get());
        if (QTreeWidgetItem* item = FindItem(hook.get())) {
            ForgetItem(item);
            delete item;
        }
    }
    m_hookItems.clear();
    m_pHookMenu.reset();
    m_pHookStructure = nullptr;
}

void CZamIOConfigView::AddHookItems() {
    RemoveHookItems();
    CZamApp* app = Zam_GetApp();
    Zam_CProjectStructure* structure = app ? app->GetProjectStructure() : nullptr;
    if (!m_bInitialised || !structure) return;
    if (!m_pHookContext) m_pHookContext = std::make_unique<ProjectWindowHookContext>(*this);
    // Its entries run from the tree, not from a menu: no command routing.
    m_pHookMenu = std::make_unique<Zam_CHookMenu>(nullptr, *m_pHookContext);
    m_pHookMenu->Create(ZAM_HOOKMENU_PROJECT, kHookMenuTitle, structure->GetMDBFullName());
    m_pHookStructure = structure;
    // The entries belong to m_hookItems, while the structure is handed a plain pointer as a child.
    // That is why RemoveHookItems takes them out of the structure before destroying them.
    for (const Zam_SHookMenuEntry& entry : m_pHookMenu->GetEntries()) {
        m_hookItems.push_back(std::make_unique<Zam_CHookMenuItem>(structure, *m_pHookMenu, entry));
        structure->AddChildren(m_hookItems.back().get());
    }
}

// Without a filter everything passes. With one, a configuration or resource is hidden unless its
// reference matches, and so is the binding list. What lies below a hidden element is hidden as
// well, because InsertElementItem returns before reaching its children.
bool CZamIOConfigView::IsFilteredOut(Zam_CProjectElement* element) const {
    if (!m_bFilter) return false;
    switch (element->GetType()) {
        case ZAM_TYPE_CONFIGURATION:
            return element->GetReference() != m_lFilterConfiguration;
        case ZAM_TYPE_RESOURCE:
            return element->GetReference() != m_lFilterResource;
        case ZAM_TYPE_TITLE:
            return element->GetSectionNumber() == ZAM_SECTION_BINDING_LIST;
        default:
            return false;
    }
}

int CZamIOConfigView::PlaceAmongItems(QTreeWidgetItem* parent, const Zam_CProjectElement* element) const {
    // Before the item of the first element that follows it among its
    // parent's children in the model (an element put back in its place, as a
    // resource read again from the database, keeps it); else last.
    if (const Zam_CNode* owner = element->GetParent()) {
        const auto& siblings = owner->GetChildren();
        auto at = std::find(siblings.begin(), siblings.end(), element);
        // With model children A, B, C and items for A and C, adding B starts the search after B,
        // meets C at row 1 and returns 1. Followers without an item, or with one under another
        // parent, are passed over.
        if (at != siblings.end())
            for (++at; at != siblings.end(); ++at)
                if (QTreeWidgetItem* next = FindItem(dynamic_cast<const Zam_CProjectElement*>(*at));
                    next && next->parent() == parent)
                    return parent->indexOfChild(next);
    }
    return parent->childCount();
}

// Returns null when the filter hides the element. A negative place means at the end; it has no
// effect at the top level, where items are appended.
QTreeWidgetItem* CZamIOConfigView::InsertElementItem(QTreeWidgetItem* parent, Zam_CProjectElement* element,
                                                     bool withChildren, int place) {
    if (IsFilteredOut(element)) return nullptr;
    auto* item = new QTreeWidgetItem();
    item->setText(0, Db(GetElementLabel(element)));
    item->setData(0, kElementRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
    item->setIcon(0, ProgramsIcon(GetProgramsImage(element, IsDebugging(), IsVersionControlled())));
    // Items of each kind are made editable, titles included; MayBeginLabelEdit decides at the
    // moment of editing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent)
        parent->insertChild(place < 0 ? parent->childCount() : place, item);
    else
        m_pPrograms->addTopLevelItem(item);
    m_items[element] = item;
    if (withChildren) {
        // The item is already in the tree at this point, which setExpanded needs to reach the
        // view, and the children go in before it is expanded.
        InsertChildren(item, element);
        item->setExpanded(true);
    }
    return item;
}

void CZamIOConfigView::InsertChildren(QTreeWidgetItem* item, Zam_CProjectElement* element) {
    Zam_ForEachElement(element->GetChildren(), [&](Zam_CProjectElement* child) {
        // A child without a name is left out, and its own children with it.
        if (child->GetName().empty()) return;
        if (child->GetType() == ZAM_TYPE_TITLE) {
            const int section = child->GetSectionNumber();
            if (section == ZAM_SECTION_PARAMETERS) {
                // "Parameters" stands for its first title, "I/O Wiring".
                Zam_CProjectElement* first = nullptr;
                Zam_ForEachElement(child->GetChildren(), [&](Zam_CProjectElement* title) {
                    // The walk over the children goes on to the end, so the test keeps the first
                    // title and ignores those after it.
                    if (!first) first = title;
                });
                if (first && !first->GetName().empty()) InsertElementItem(item, first, true);
                return;
            }
            // Two ranges of section numbers have items, and titles outside them are left out with
            // their contents. The test depends on the numeric order of the section constants.
            const bool shown = (section >= ZAM_SECTION_PROGRAMS && section <= ZAM_SECTION_FUNCTION_BLOCKS) ||
                               (section >= ZAM_SECTION_LINK_ARCHITECTURE && section <= ZAM_SECTION_BINDING_LIST);
            if (!shown) return;
        }
        InsertElementItem(item, child, true);
    });
}

// A program named Pump with the comment main loop is labelled "Pump (* main loop *)". Other
// elements show the name alone even if they have a comment, a case RenameFromLabel has to allow
// for.
std::string CZamIOConfigView::GetElementLabel(Zam_CProjectElement* element) {
    if (!element) return {};
    if (element->GetType() == ZAM_TYPE_PROGRAM && !element->GetSingleLineComment().empty())
        return element->GetName() + " (* " + element->GetSingleLineComment() + " *)";
    return element->GetName();
}

int CZamIOConfigView::GetProgramsImage(Zam_CProjectElement* element, bool debugging, bool versionControl) {
    if (!element) return 0;
    switch (element->GetType()) {
        case ZAM_TYPE_PROJECT:
            return 0;
        case ZAM_TYPE_CONFIGURATION: {
            // Adds 3 or 6 for the version state and 1 or 2 for the access state, which
            // DrawProjectImage takes apart again. Locally modified and locked gives 6 + 2 = 8,
            // drawn with the red mark and the padlock.
            int image = kConfigurationImage;
            if (element->GetVSCStatus() == ZAM_VSC_UNCHANGED) image += 3;
            if (element->GetVSCStatus() == ZAM_VSC_LOCALLY_MODIFIED) image += 6;
            const int access = element->GetAccessibilityStatus(1);
            if (access == ZAM_ACCESS_LOCKED_BY_USER || access == ZAM_ACCESS_LOCKED_BY_PASSWORD) image += 2;
            if (access == ZAM_ACCESS_PASSWORD_UNLOCKED) image += 1;
            return image;
        }
        case ZAM_TYPE_RESOURCE:
            if (auto* resource = dynamic_cast<Zam_CResource*>(element))
                return kResourceStrip + Zam_CTreeConfig::GetResourceImage(resource, debugging, versionControl);
            return kResourceStrip;
        case ZAM_TYPE_PROGRAM:
            return kProgramStrip + Zam_CTreeResource::GetProgramImage(element, versionControl);
        case ZAM_TYPE_TITLE:
            switch (element->GetSectionNumber()) {
                case ZAM_SECTION_PROGRAMS:
                case ZAM_SECTION_FUNCTIONS:
                case ZAM_SECTION_FUNCTION_BLOCKS:
                    return kProgramStrip + Zam_CTreeResource::GetProgramImage(element, versionControl);
                case ZAM_SECTION_PARAMETERS:
                    return 3;
                case ZAM_SECTION_LINK_ARCHITECTURE:
                    return 2;
                case ZAM_SECTION_HARDWARE_ARCHITECTURE:
                    return 1;
                case ZAM_SECTION_BINDING_LIST:
                    return 4;
                default:
                    return kNoImage;
            }
        default:
            return 0;
    }
}

// Images are drawn on first use and then kept in a table shared by the callers. An index outside
// the table gives an empty icon.
QIcon CZamIOConfigView::ProgramsIcon(int index) {
    if (index < 0 || index >= kImageCount) return {};
    static std::array<QIcon, kImageCount> icons;
    if (icons[index].isNull()) icons[index] = QIcon(MakeImage(index));
    return icons[index];
}

bool CZamIOConfigView::IsDebugging() const { return Zam_IsDebugging(); }

bool CZamIOConfigView::IsVersionControlled() const {
    Zam_CDocArchitecture* document = GetDocument();
    return document && document->IsVersionControlEnabled();
}

void CZamIOConfigView::UpdateElementItem(QTreeWidgetItem* item, bool labels) {
    Zam_CProjectElement* element = ElementOf(item);
    if (!element) return;
    const QString label = Db(GetElementLabel(element));
    // Text that has not changed is not written again, as setText reports a change of the item even
    // when the result looks the same.
    if (labels && item->text(0) != label) item->setText(0, label);
    item->setIcon(0, ProgramsIcon(GetProgramsImage(element, IsDebugging(), IsVersionControlled())));
}

void Zam_RefreshContentStates() {
    CZamApp* app = Zam_GetApp();
    if (Zam_CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        if (CZamIOConfigView* content = frame->GetProjectContent()) content->RefreshStates();
}

void CZamIOConfigView::RefreshStates() {
    Zam_CDocArchitecture* document = GetDocument();
    if (!document) return;
    // Only the tree in front is refreshed. The Programs items need nothing here while Equipment is
    // shown, because SelectTab rebuilds them on the way back.
    if (m_nCurrentTab == 1) {
        // The configurations' images; their labels stay.
        Zam_CProject* project = document->GetProject();
        for (const auto& data : m_ioData) {
            Zam_CProjectElement* configuration =
                project ? project->FindElement(data->configurationRef, ZAM_TYPE_CONFIGURATION) : nullptr;
            if (!configuration || !data->configurationItem) continue;
            const int image = GetProgramsImage(configuration, IsDebugging(), IsVersionControlled());
            // The equipment images are looked up with the same number as the Programs images; a
            // number past the end of the loaded list leaves the old icon in place.
            if (image < static_cast<int>(m_equipmentImages.size()))
                data->configurationItem->setIcon(0, m_equipmentImages[static_cast<size_t>(image)]);
        }
        return;
    }
    // Walks the tree with its own stack instead of recursion. Children are pushed last to first,
    // so they come off in the order in which they are displayed.
    std::vector<QTreeWidgetItem*> pending;
    for (int i = m_pPrograms->topLevelItemCount() - 1; i >= 0; --i) pending.push_back(m_pPrograms->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        UpdateElementItem(item, true);
        for (int i = item->childCount() - 1; i >= 0; --i) pending.push_back(item->child(i));
    }
}

// ---------------------------------------------------------------------------
// The model's notices

void CZamIOConfigView::AddElementItem(Zam_CProjectElement* element) {
    // Handles one added element. These two kinds get no item, and neither do the four title
    // sections tested below.
    if (element->GetName().empty() || element->GetType() == ZAM_TYPE_VARIABLE_GROUP) return;
    Zam_CProjectElement* parent = dynamic_cast<Zam_CProjectElement*>(element->GetParent());
    const int section = SectionOf(element);
    if (section == ZAM_SECTION_VARIABLE_GROUPS || section == ZAM_SECTION_LINK_ARCHITECTURE ||
        section == ZAM_SECTION_HARDWARE_ARCHITECTURE || section == ZAM_SECTION_BINDING_LIST)
        return;
    if (section == ZAM_SECTION_PARAMETERS) {
        if (element->GetName() != Zam_GetDocString(ZAM_IDS_IO_WIRING)) return;
        // "Parameters" has no item: "I/O Wiring" goes under the resource.
        parent = parent ? dynamic_cast<Zam_CProjectElement*>(parent->GetParent()) : nullptr;
    }
    // A notice for an element already shown refreshes its label and icon instead of adding a
    // second item.
    if (QTreeWidgetItem* item = FindItem(element)) {
        UpdateElementItem(item, true);
        return;
    }
    QTreeWidgetItem* parentItem = FindItem(parent);
    // A parent without an item, for instance one hidden by the filter, means the new element is
    // not shown either.
    if (!parentItem) return;
    InsertElementItem(parentItem, element, !element->GetChildren().empty(), PlaceAmongItems(parentItem, element));
    parentItem->setExpanded(true);
}

// A new resource updates the equipment entries whichever tab is in front, while the two trees
// change only if their own tab is. The one behind is rebuilt when its tab is selected.
void CZamIOConfigView::OnElementAdded(Zam_CProjectElement* element) {
    if (!element || !m_bInitialised || !GetDocument()) return;
    if (element->GetType() == ZAM_TYPE_RESOURCE) UpdateResourceEntries(element, true);
    if (element->GetType() == ZAM_TYPE_CONFIGURATION && m_nCurrentTab == 1) BuildEquipmentTree();
    if (m_nCurrentTab == 0) AddElementItem(element);
}

// Has to run before the item is deleted: it reads the elements from the item and its children, and
// deleting a tree item deletes its children with it. Entries left in m_items would point at
// deleted items.
void CZamIOConfigView::ForgetItem(QTreeWidgetItem* item) {
    m_items.erase(ElementOf(item));
    for (int i = 0; i < item->childCount(); ++i) ForgetItem(item->child(i));
}

// The element is still read here for its type and reference, so the notice has to come before the
// element is destroyed.
void CZamIOConfigView::OnElementRemoved(Zam_CProjectElement* element) {
    if (!element || !m_bInitialised || !GetDocument()) return;
    if (element->GetType() == ZAM_TYPE_RESOURCE) UpdateResourceEntries(element, false);
    if (element->GetType() == ZAM_TYPE_CONFIGURATION) {
        // Its controller's frame shows it no more.
        CIOConfigTreeData* data = GetConfigData(element->GetReference(), false);
        if (CControllerInfo* controller = ControllerOfData(data); controller && controller->GetFrame())
            controller->SetFrameSelection(0, -1);
        // Neither pointer may go on naming the data of a removed configuration; they are cleared
        // before the equipment tree is rebuilt.
        if (m_pCurrentData == data) m_pCurrentData = nullptr;
        if (m_pRememberedData == data) m_pRememberedData = nullptr;
        if (m_nCurrentTab == 1) BuildEquipmentTree();
    }
    if (m_nCurrentTab != 0) return;
    QTreeWidgetItem* item = FindItem(element);
    if (!item) return;
    ForgetItem(item);
    delete item;
}

// ---------------------------------------------------------------------------
// Open, Find and labels

int CZamIOConfigView::GetOpenFindCapabilities(Zam_CProjectElement* element) {
    if (!element) return 0;
    switch (element->GetType()) {
        case ZAM_TYPE_PROGRAM:
            return kOpen | kFind;
        case ZAM_TYPE_TITLE: {
            const int section = element->GetSectionNumber();
            if (section == ZAM_SECTION_PARAMETERS) return kOpen | kFind;
            // Relies on the order of the section numbers: from the link architecture upwards a
            // title stands for something that can be opened, while the remaining titles can just
            // be found. "Parameters" is dealt with before this and offers both.
            if (section >= ZAM_SECTION_LINK_ARCHITECTURE) return kOpen;
            return kFind;
        }
        case ZAM_TYPE_CONFIGURATION:
        case ZAM_TYPE_RESOURCE:
        case ZAM_TYPE_VARIABLE_GROUP:
            return kFind;
        default:
            return 0;
    }
}

void CZamIOConfigView::FindElement(Zam_CProjectElement* element) {
    Zam_CDocArchitecture* document = GetDocument();
    if (!document || !element) return;
    document->ShowElementBox(element);
}

void CZamIOConfigView::OpenElement(Zam_CProjectElement* element) {
    Zam_CDocArchitecture* document = GetDocument();
    // A hook entry has to pass this test too, so it runs only if its element type offers Open.
    if (!document || !element || !(GetOpenFindCapabilities(element) & kOpen)) return;
    if (auto* hook = dynamic_cast<Zam_CHookMenuItem*>(element)) {
        // A hook command runs.
        hook->Open();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The element is shown in the architecture first and then opened. The wait cursor spans both
    // steps, and its restore must pair with the set, because Qt keeps override cursors on a stack.
    FindElement(element);
    document->OpenElement(element, this);
    QApplication::restoreOverrideCursor();
}

std::vector<Zam_SMenuEntry> CZamIOConfigView::GetInsertEntries(Zam_CProjectElement* element) {
    const int section = SectionOf(element);
    // Only the three program section titles take new programs; other elements give an empty list,
    // and the context menu then shows no submenu.
    if (section < ZAM_SECTION_PROGRAMS || section > ZAM_SECTION_FUNCTION_BLOCKS) return {};
    // The "Add Program" submenu of the resource's tree, with the languages
    // the target takes in that section.
    std::vector<Zam_SMenuEntry> inserts;
    for (Zam_SMenuEntry& entry : Zam_ResourceTreeMenu(element))
        if (entry.id == 0 && !entry.entries.empty()) inserts.push_back(std::move(entry));
    return inserts;
}

void CZamIOConfigView::InsertProgram(int commandId, Zam_CProjectElement* where) {
    Zam_CDocArchitecture* document = GetDocument();
    if (!document) return;
    // Null means that nothing was added. The label edit counts on the added element having its
    // item by now, as EditNewElement looks it up and does nothing without one.
    if (Zam_CProjectElement* added = document->AddProgramTo(commandId, where))
        EditNewElement(added);
}

void CZamIOConfigView::FinishLabelEdit() { static_cast<ProgramsTree*>(m_pPrograms)->FinishEdit(); }

void CZamIOConfigView::EditNewElement(Zam_CProjectElement* element) {
    QTreeWidgetItem* item = FindItem(element);
    if (!item || m_nCurrentTab != 0) return;
    m_pPrograms->setCurrentItem(item);
    m_pPrograms->scrollToItem(item);
    m_pPrograms->setFocus();
    // Once the menu that asked for it has given the keys back.
    QTimer::singleShot(0, m_pPrograms, [this, element] {
        if (QTreeWidgetItem* edited = FindItem(element);
            edited && edited == m_pPrograms->currentItem())
            m_pPrograms->editItem(edited);
    });
}

void CZamIOConfigView::ShowContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = m_pPrograms->itemAt(at);
    if (!item) return;
    // The item under the pointer becomes current before the menu opens, so the commands and the
    // selection agree.
    m_pPrograms->setCurrentItem(item);
    Zam_CProjectElement* element = ElementOf(item);
    const int offered = GetOpenFindCapabilities(element);
    const std::vector<Zam_SMenuEntry> inserts = GetInsertEntries(element);
    if (!offered && inserts.empty()) return;
    QMenu menu(this);
    const QString name = Db(element->GetName());
    if (offered & kOpen)
        connect(menu.addAction(Text(7097, "Open") + ' ' + name), &QAction::triggered, this,
                [this, element] { OpenElement(element); });
    if (offered & kFind)
        connect(menu.addAction(Text(7098, "Find") + ' ' + name), &QAction::triggered, this,
                [this, element] { FindElement(element); });
    Zam_CDocArchitecture* document = GetDocument();
    if (!inserts.empty() && document) menu.addSeparator();
    // Without a document the loop runs over an empty list, which is why the body can use the
    // document without a test.
    for (const Zam_SMenuEntry& insert : document ? inserts : std::vector<Zam_SMenuEntry>{}) {
        QMenu* submenu = menu.addMenu(QString::fromStdString(insert.text).remove('&'));
        bool any = false;
        for (const Zam_SMenuEntry& language : insert.entries) {
            QAction* action = submenu->addAction(QString::fromStdString(language.text).remove('&'));
            action->setData(language.id);
            action->setEnabled(document->CanAddProgramTo(language.id, element));
            any = any || action->isEnabled();
            const int id = language.id;
            connect(action, &QAction::triggered, this,
                    [this, id, element] { InsertProgram(id, element); });
        }
        // Nothing can be added (on line, or a locked resource): it says so by
        // being disabled.
        submenu->menuAction()->setEnabled(any);
    }
    // The call returns when the menu has closed, so the menu and the list of entries can live on
    // the stack. The position came in viewport coordinates and is mapped from there.
    menu.exec(m_pPrograms->viewport()->mapToGlobal(at));
}

// Decides whether a label edit may start; ProgramsTree::edit asks it for the key, the slow click
// and newly added elements alike. The dictionary refusal tells the person why, the other tests
// here just answer false.
bool CZamIOConfigView::MayBeginLabelEdit(QTreeWidgetItem* item) {
    if (m_nCurrentTab != 0 || m_bReadOnly) return false;
    CZamApp* app = Zam_GetApp();
    if (Zam_IsDictionaryOpen()) {
        Zam_ShowOpenDocumentsRefusal(Zam_GetDocString(ZAM_IDS_CLOSE_BEFORE_RENAME), Zam_DocCaption());
        return false;
    }
    if (app && app->IsBusy(1)) return false;
    Zam_CProjectElement* element = ElementOf(item);
    // Titles are fixed names of the tree and cannot be renamed, although their items carry the
    // editable flag.
    if (!element || element->GetType() == ZAM_TYPE_TITLE) return false;
    if (auto* program = dynamic_cast<Zam_CProgram*>(element)) {
        // Both kinds of lock stop the edit, whereas a program unlocked by its password goes on to
        // the next test, which refuses it while it is open in an editor.
        const int status = program->GetAccessibilityStatus(1);
        if (status == ZAM_ACCESS_LOCKED_BY_USER || status == ZAM_ACCESS_LOCKED_BY_PASSWORD) return false;
        if (Zam_IsProgramOpenInEditor(program, true, "rename")) return false;
    }
    return true;
}

bool CZamIOConfigView::RenameFromLabel(const std::string& text, Zam_CDocArchitecture& document,
                                       Zam_CProjectElement* element) {
    // A label that shows the name alone (a configuration, a resource) was
    // edited without the comment: one typed in it is taken, none keeps the
    // element's own.
    if (element && GetElementLabel(element) == element->GetName() &&
        !element->GetSingleLineComment().empty() && text.find("(*") == std::string::npos)
        return Zam_RenameFromLabel(text + " (* " + element->GetSingleLineComment() + " *)",
                                   document, element);
    return Zam_RenameFromLabel(text, document, element);
}


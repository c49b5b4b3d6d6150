/*
 * Shows the project's configurations as boxes and adds the picture switch and the rule that a
 * project keeps a configuration to the hardware view it derives from. Model announcements arrive
 * through OnElementAdded and OnElementStateChanged, which look up the matching line or box first.
 * SelectAll fills m_commandElements, and DeleteSelectedElements consumes and empties it. The loops
 * over m_items and m_lines start at 1 and leave out slot 0.
 */
#include "workbench/archview/Zam_CViewArchiHard.h"

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_Strings.h"

namespace {

constexpr uint32_t kIdsLastConfiguration = 313;
constexpr int kConfigurationProperties = 941;
constexpr int kHideBitmaps = 7094;

}  // namespace

Zam_CViewArchiHard::Zam_CViewArchiHard(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CView1499ArchiHard(document, parent) {}

Zam_CViewArchiHard::~Zam_CViewArchiHard() = default;

void Zam_CViewArchiHard::ToggleBitmaps() {
    m_bShowBitmaps = m_bShowBitmaps ? 0 : 1;
    // New views and the next start take the choice.
    if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->SetShowBitmaps(m_bShowBitmaps != 0);
    // Items that are not configuration boxes fail the cast and are passed over.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (auto* box = dynamic_cast<Zam_CDlgConfig*>(m_items[i])) box->ShowPictureOrTree();
}

bool Zam_CViewArchiHard::OnViewCommand(int commandId) {
    if (commandId != kHideBitmaps) return Zam_CView1499ArchiHard::OnViewCommand(commandId);
    ToggleBitmaps();
    return true;
}

// The first item standing for the element decides; if that item is not a Zam_CDlgConfig, the
// result is null.
Zam_CDlgConfig* Zam_CViewArchiHard::FindConfigurationBox(
    const Zam_CProjectElement* configuration) const {
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetElement() == configuration)
            return dynamic_cast<Zam_CDlgConfig*>(m_items[i]);
    return nullptr;
}

void Zam_CViewArchiHard::AddConfigurationBox(Zam_CConfiguration* configuration) {
    // A configuration announced twice keeps its one box.
    if (FindConfigurationBox(configuration)) return;
    auto* box = new Zam_CDlgConfig(configuration, this);
    AddItem(box);
    m_pLastCreatedItem = box;
    // A size of -1 by -1 is below the current extent, so with growOnly false both axes are
    // measured again from the items, the new box included. It comes before EnsureVisible so that
    // the scroll range already reaches the box.
    UpdateExtent(false, {-1, -1});
    EnsureVisible(box);
    RedrawRect();
}

int Zam_CViewArchiHard::OnElementAdded(uint32_t kind, Zam_CProjectElement* element) {
    // Networks are dealt with here; other kinds go to the direct base class.
    if (kind != ZAM_TYPE_NETWORK) return Zam_CView1499ArchiHard::OnElementAdded(kind, element);
    // The line keeps the position the model stores for it.
    if (auto* network = dynamic_cast<Zam_CNetwork*>(element); network && !FindNetworkLine(network))
        AddNetworkLine(network, false);
    // Goes past the direct base to Zam_CViewArchitecture, which just redraws, so the direct base's
    // own handling does not run for a network.
    return Zam_CViewArchitecture::OnElementAdded(kind, element);
}

int Zam_CViewArchiHard::OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) {
    (void)kind;
    // Only a resource whose configuration has a box here changes the tree; for other elements just
    // the content states are refreshed.
    if (auto* resource = dynamic_cast<Zam_CResource*>(element))
        if (Zam_CDlgConfig* box = FindConfigurationBox(resource->GetConfiguration())) {
            box->GetConfigTree().UpdateResourceImage(resource);
            box->GetConfigTree().UpdateResourceItem(resource);
            box->Redraw();
        }
    Zam_RefreshContentStates();
    return 1;
}

void Zam_CViewArchiHard::SelectAll() {
    // Starting empty keeps an element from being listed twice. AddCommandElement inserts at the
    // front, so the elements of the lines end up before those of the boxes.
    m_commandElements.clear();
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i]) {
            m_items[i]->SetMarked(1);
            AddCommandElement(m_items[i]);
        }
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i]) {
            m_lines[i]->SetMarked(1);
            AddCommandElement(m_lines[i]);
        }
    RedrawRect();
}

void Zam_CViewArchiHard::DeleteSelectedElements() {
    // A list left by SelectAll is used as it is; otherwise the selected element is taken.
    if (m_commandElements.empty()) CollectCommandElements();
    if (m_commandElements.empty()) return;
    size_t configurations = 0;
    Zam_CProjectElement* locked = nullptr;
    for (Zam_CProjectElement* element : m_commandElements) {
        if (element->GetType() == ZAM_TYPE_CONFIGURATION) ++configurations;
        if (!locked && !element->IsCanChangeDisposition()) locked = element;
    }
    // The two counts decide on the refusal: with two boxes and both configurations in the list, 2
    // equals 2 and nothing is deleted, while one of the two goes through. The test on the list's
    // size and first element lets a single network go through when both counts are 0.
    size_t boxes = 0;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetItemKind() == ZAM_ITEM_CONFIGURATION) ++boxes;
    if (locked) {
        plat::usermsg::MessageBox(Zam_LockedElementMessage(locked), "Velmora",
                                  plat::usermsg::MB_OK);
    } else if (configurations == boxes &&
               (m_commandElements.size() > 1 ||
                m_commandElements.front()->GetType() == ZAM_TYPE_CONFIGURATION)) {
        // A project keeps at least one configuration.
        std::string text = Zam_GetAppString(kIdsLastConfiguration);
        // The built-in wording stands in when the string table gives no text.
        if (text.empty())
            text =
                "Unable to delete configuration.\nA project must contain at least one "
                "configuration!";
        plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
    } else {
        m_pDocument->OnCommand(ZAM_CMD_EDIT_DELETE);
    }
    // Emptied after a refusal as well, so the next command starts from the selection of its own
    // time.
    m_commandElements.clear();
}

void Zam_CViewArchiHard::OnDoubleClick(const QPoint& client) {
    // The qualified call skips overrides of ItemAtPoint. It takes a client point, while
    // CaptionRect is compared with a view point, hence the conversion in the next line.
    auto* box = dynamic_cast<Zam_CDlgConfig*>(Zam_CViewArchitecture::ItemAtPoint(client));
    if (box && box->CaptionRect().contains(ClientToView(client))) {
        m_pDocument->OnCommand(kConfigurationProperties);
        return;
    }
    Zam_CView1499ArchiHard::OnDoubleClick(client);
}

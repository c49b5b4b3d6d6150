/*
 * Records the user's changes to the project tree as commands and steps back and forth through
 * them. AddCommand builds a command, which captures the former state, then runs it and puts it on
 * the undo list; Undo and Redo move commands between the two lists through TakeStep. Adds and
 * deletes keep plain element pointers and are reversed by calling Delete or Add, while renames and
 * moves keep one item per element and exchange its stored values with the current ones. Neither
 * list owns the elements, so RemoveCommandsOf has to be called before an element is destroyed.
 */
#include "projectmodel/Zam_CUndoRedo.h"

#include <algorithm>
#include <cmath>

#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// The kinds whose commands keep what each element was, to swap it back.
// A changed descriptor is among them, as a rename is: undoing the change
// gives the user back the text the element had, rather than leaving the
// step on the list with nothing to undo.
bool KeepsItems(uint16_t kind) {
    // Decides which of a command's two lists is filled. SwapAll works on items only, so a kind
    // that is missing here has nothing to swap on undo, while adds and deletes need the plain
    // pointers that AddBack and DeleteAll walk through.
    switch (kind) {
        case ZAM_CMD_RENAME:
        case ZAM_CMD_DESCRIPTOR:
        case ZAM_CMD_MOVE:
        case ZAM_CMD_MOVE_RESOURCE_GRAPH:
        case ZAM_CMD_MOVE_PROGRAM:
        case ZAM_CMD_MOVE_NETWORK:
        case ZAM_CMD_MOVE_CONFIGURATIONS:
        case ZAM_CMD_MOVE_CONNECTION:
            return true;
        default:
            return false;
    }
}

// A float position kept as a whole number, the way the swaps store it.
float Truncated(float value) { return std::trunc(value); }

// The workbench's project tree shows a program made or removed by a
// command (and by its undo and redo) at once; the other elements are
// announced when the project is saved.
void AnnounceProgram(Zam_CProjectElement* element, bool present) {
    if (element->GetType() != ZAM_TYPE_PROGRAM) return;
    if (present)
        Zam_GetWorkbench().OnElementAdded(element);
    else
        Zam_GetWorkbench().OnElementRemoved(element);
}

// Shared by Do and SwapName, so that a rename and its undo take the same path for programs and for
// other elements.
void ModifyElement(Zam_CProjectElement* element, const std::string* name, const std::string* text) {
    if (auto* program = dynamic_cast<Zam_CProgram*>(element))
        program->Modify(name, text);
    else
        element->Modify(name, text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Element helpers added for undo

void Zam_CProjectElement::RestoreVSCStatusWord(uint16_t status) { m_nVSCStatus = status; }

// ---------------------------------------------------------------------------
// Zam_CCommandItem

Zam_CCommandItem::Zam_CCommandItem(Zam_CProjectElement* element, intptr_t first, intptr_t second)
    : m_pElement(element),
      m_pParent(element ? element->GetParent() : nullptr),
      m_strName(element ? element->GetName() : std::string()),
      m_strText(element ? element->GetSingleLineComment() : std::string()),
      m_strDescription(element ? element->GetDescription() : std::string()),
      m_nPlace(element && element->GetParent() ? element->GetParent()->FindIndexChild(element) : 0) {
    // Without an element the item keeps empty texts, no parent and place 0.
    if (!element) return;
    switch (element->GetType()) {
        case ZAM_TYPE_RESOURCE:
            // For a resource the caller supplies the graph position that undo will write: first is
            // the graph's second coordinate, second its first one. Only SwapGraphPosition reads
            // these two values for a resource, so they play no part when it is renamed or moved to
            // another configuration.
            m_fValueA = static_cast<float>(first);
            m_fValueB = static_cast<float>(second);
            break;
        case ZAM_TYPE_CONFIGURATION:
            if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(element)) {
                // Read from the element itself, here and for networks and connections, so the item
                // holds the position found at construction.
                m_fValueA = configuration->GetGraphLayout().x;
                m_fValueB = configuration->GetGraphLayout().y;
            }
            break;
        case ZAM_TYPE_NETWORK:
            if (auto* network = dynamic_cast<Zam_CNetwork*>(element)) m_fValueB = network->GetGraphLayout().position;
            break;
        case ZAM_TYPE_CONNECTION:
            if (auto* connection = dynamic_cast<Zam_CConnection*>(element)) m_fValueA = connection->GetGraphPosition();
            break;
        default:
            break;
    }
}

// Exchanges name and comment with the stored ones. Because the item afterwards holds what it
// replaced, the same call serves undo and redo: with "B" on the element and "A" stored, one call
// gives "A" and stores "B", the next reverses it.
void Zam_CCommandItem::SwapName() {
    const std::string name = m_pElement->GetName();
    const std::string text = m_pElement->GetSingleLineComment();
    // The status word is put back at the end, so the exchange leaves it as found whatever Modify
    // does to it. Status changes that belong to undo go through ExchangeSnapshotStatus instead.
    const uint16_t status = m_pElement->GetVSCStatus();
    ModifyElement(m_pElement, &m_strName, &m_strText);
    m_strName = name;
    m_strText = text;
    m_pElement->RestoreVSCStatusWord(status);
}

void Zam_CCommandItem::SwapDescription() {
    const std::string description = m_pElement->GetDescription();
    const uint16_t status = m_pElement->GetVSCStatus();
    m_pElement->ModifyDescriptor(&m_strDescription);
    m_strDescription = description;
    m_pElement->RestoreVSCStatusWord(status);
}

// Moves a resource or program back to the stored parent and place, then stores where it came from.
// Other element types, or a stored parent that is not a project element, leave both the element
// and the item unchanged.
void Zam_CCommandItem::SwapPlace() {
    Zam_CNode* currentParent = m_pElement->GetParent();
    // Must be read before ModifyPosition, which changes the parent and the place.
    const int currentPlace = currentParent ? currentParent->FindIndexChild(m_pElement) : 0;
    auto* target = dynamic_cast<Zam_CProjectElement*>(m_pParent);
    if (!target) return;
    if (auto* resource = dynamic_cast<Zam_CResource*>(m_pElement)) {
        // A resource goes back to its configuration without a neighbour; its stored place is not
        // used.
        resource->ModifyPosition(target, nullptr);
    } else if (auto* program = dynamic_cast<Zam_CProgram*>(m_pElement)) {
        const std::vector<Zam_CNode*>& children = target->GetChildren();
        const int n = static_cast<int>(children.size());
        const int k = m_nPlace;
        // Finds the sibling that should come just before the program; null means the first place.
        // Places count from 1. If X stood third in A, B, X, C and now leads X, A, B, C, then k is
        // 3 and the current place 1, so children[2], B, is taken. If X now stands last in A, B, C,
        // X, nothing before place 3 has shifted and children[1], again B, is right.
        Zam_CNode* neighbour = nullptr;
        if (n == 0 || k <= 1)
            neighbour = nullptr;
        else if (k > n)
            neighbour = children.back();
        else if (m_pParent == currentParent && currentPlace < k)
            neighbour = children[static_cast<size_t>(k - 1)];
        else
            neighbour = children[static_cast<size_t>(k - 2)];
        // The program itself cannot be its own neighbour: it is taken off its
        // list before being put back.
        if (neighbour == program) {
            // Reached when the stored place lies beyond the end and the program is itself the last
            // child: with place 5 and three children the second child is used, and with a single
            // child none.
            const auto it = std::find(children.begin(), children.end(), neighbour);
            neighbour = it == children.begin() ? nullptr : *(it - 1);
        }
        program->ModifyPosition(target, dynamic_cast<Zam_CProjectElement*>(neighbour));
    } else {
        return;
    }
    m_pParent = currentParent;
    m_nPlace = currentPlace;
}

// Exchanges the resource's graph position. The display flag and the four sizes are read first and
// written back as they were, because Save takes the whole record.
void Zam_CCommandItem::SwapGraphPosition() {
    auto* resource = dynamic_cast<Zam_CResource*>(m_pElement);
    if (!resource) return;
    Zam_CGraphResource& graph = resource->GetGraphResource();
    int display = 0;
    float position1 = 0, position2 = 0, size1 = 0, size2 = 0, size3 = 0, size4 = 0;
    graph.Read(display, position1, position2, size1, size2, size3, size4);
    // The stored values go in crosswise, B as first and A as second coordinate; the two
    // assignments at the end keep to the same pairing, and changing one side alone would swap the
    // axes.
    graph.Save(display, m_fValueB, m_fValueA, size1, size2, size3, size4, 0);
    resource->RefreshPosition(&graph);
    // The value taken from the graph loses its fraction here, so 12.75 is kept as 12 for the next
    // swap.
    m_fValueA = Truncated(position2);
    m_fValueB = Truncated(position1);
}

void Zam_CCommandItem::SwapNetworkPosition() {
    if (auto* network = dynamic_cast<Zam_CNetwork*>(m_pElement))
        m_fValueB = Truncated(network->GetGraphLayout().position);
}

void Zam_CCommandItem::SwapConfigurationPosition() {
    if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(m_pElement)) {
        m_fValueA = Truncated(configuration->GetGraphLayout().x);
        m_fValueB = Truncated(configuration->GetGraphLayout().y);
    }
}

void Zam_CCommandItem::SwapConnectionPosition() {
    auto* connection = dynamic_cast<Zam_CConnection*>(m_pElement);
    if (!connection) return;
    // A reference into the connection: assigning to it moves the connection, which is why the
    // former value is copied out first.
    float& position = connection->GetGraphPosition();
    const float former = position;
    position = m_fValueA;
    m_fValueA = Truncated(former);
    // The message carries the connection's parent, not the connection itself.
    if (Zam_CProject* project = connection->GetProject())
        project->SendMessageA(ZAM_MSG_ELEMENT_CHANGED, ZAM_TYPE_CONNECTION,
                              dynamic_cast<Zam_CProjectElement*>(connection->GetParent()), 1);
}

// ---------------------------------------------------------------------------
// Zam_CCommand

Zam_CCommand::Zam_CCommand(uint16_t kind, const std::vector<Zam_CProjectElement*>& elements, Zam_CProject* project,
                           intptr_t first, intptr_t second, const std::vector<Zam_CProjectElement*>* hierarchy)
    : m_nKind(kind), m_pProject(project) {
    // Null elements are dropped in both branches, so the other methods use the stored pointers
    // without a test.
    if (KeepsItems(kind)) {
        for (Zam_CProjectElement* element : elements)
            if (element) m_Items.push_back(std::make_unique<Zam_CCommandItem>(element, first, second));
    } else {
        for (Zam_CProjectElement* element : elements)
            if (element) m_Elements.push_back(element);
    }
    // These are copies, so their status words stay as they are now while the live elements change;
    // ExchangeSnapshotStatus later trades them.
    if (hierarchy)
        for (Zam_CProjectElement* element : *hierarchy)
            if (element) m_Snapshots.push_back(std::make_unique<Zam_CProjectElement>(*element));
}

Zam_CCommand::~Zam_CCommand() = default;

// Undoes a delete by calling Add on the same objects that DeleteAll worked on, so they must still
// exist. Programs are announced to the workbench last, once the project has handled the whole set.
void Zam_CCommand::AddBack() {
    bool program = false;
    for (Zam_CProjectElement* element : m_Elements) {
        element->Add();
        if (element->GetType() == ZAM_TYPE_PROGRAM) program = true;
    }
    if (!m_pProject) return;
    // Programs are added across the project before their parents are reported as changed, so a
    // receiver of the message finds all of them back in place.
    if (m_nKind == ZAM_CMD_DELETE && program) {
        m_pProject->AddAllType(ZAM_TYPE_PROGRAM);
        for (Zam_CProjectElement* element : m_Elements)
            if (element->GetType() == ZAM_TYPE_PROGRAM)
                m_pProject->SendMessageA(ZAM_MSG_ELEMENT_CHANGED, ZAM_TYPE_PROGRAM,
                                         dynamic_cast<Zam_CProjectElement*>(element->GetParent()), 1);
    }
    m_pProject->AddAll();
    for (Zam_CProjectElement* element : m_Elements) AnnounceProgram(element, true);
}

// Serves the delete itself, its redo and the undo of an add. The pointers are kept, because a
// later undo or redo calls Add on them.
void Zam_CCommand::DeleteAll() {
    for (Zam_CProjectElement* element : m_Elements) {
        element->Delete();
        AnnounceProgram(element, false);
    }
}

// Each swap stores what it replaces, so running this twice brings back the earlier state; Undo and
// Redo can therefore both call it. Group markers keep no items and pass through without effect.
void Zam_CCommand::SwapAll() {
    for (const auto& item : m_Items) {
        switch (m_nKind) {
            case ZAM_CMD_RENAME: item->SwapName(); break;
            case ZAM_CMD_DESCRIPTOR: item->SwapDescription(); break;
            case ZAM_CMD_MOVE:
            case ZAM_CMD_MOVE_PROGRAM: item->SwapPlace(); break;
            case ZAM_CMD_MOVE_RESOURCE_GRAPH: item->SwapGraphPosition(); break;
            case ZAM_CMD_MOVE_NETWORK: item->SwapNetworkPosition(); break;
            case ZAM_CMD_MOVE_CONFIGURATIONS: item->SwapConfigurationPosition(); break;
            case ZAM_CMD_MOVE_CONNECTION: item->SwapConnectionPosition(); break;
            default: break;
        }
    }
}

// Carries out the change when the command is created. The meaning of first and second depends on
// the kind: string pointers for a rename or descriptor, element pointers for a move, plain numbers
// for a resource number or connection position. The pointers are used only during this call. A
// delete covers all elements, the other kinds only the first one. Kinds not listed, such as an
// add, change nothing here.
void Zam_CCommand::Do(intptr_t first, intptr_t second) {
    Zam_CProjectElement* element = !m_Items.empty() ? m_Items.front()->m_pElement
                                   : !m_Elements.empty() ? m_Elements.front()
                                                         : nullptr;
    switch (m_nKind) {
        case ZAM_CMD_DELETE:
            DeleteAll();
            break;
        case ZAM_CMD_RENAME:
            if (element)
                ModifyElement(element, reinterpret_cast<const std::string*>(first),
                              reinterpret_cast<const std::string*>(second));
            break;
        case ZAM_CMD_MOVE:
            if (element && element->GetType() == ZAM_TYPE_RESOURCE)
                MoveResource(first, second);
            else if (auto* program = dynamic_cast<Zam_CProgram*>(element))
                program->ModifyPosition(reinterpret_cast<Zam_CProjectElement*>(first),
                                        reinterpret_cast<Zam_CProjectElement*>(second));
            break;
        case ZAM_CMD_MOVE_PROGRAM:
            if (auto* program = dynamic_cast<Zam_CProgram*>(element))
                program->ModifyPosition(reinterpret_cast<Zam_CProjectElement*>(first),
                                        reinterpret_cast<Zam_CProjectElement*>(second));
            break;
        case ZAM_CMD_DESCRIPTOR:
            if (element) element->ModifyDescriptor(reinterpret_cast<const std::string*>(first));
            break;
        case ZAM_CMD_RESOURCE_NUMBER:
            if (auto* resource = dynamic_cast<Zam_CResource*>(element))
                resource->ModifyResNb(static_cast<int32_t>(first));
            break;
        case ZAM_CMD_MOVE_CONNECTION:
            if (auto* connection = dynamic_cast<Zam_CConnection*>(element))
                connection->GetGraphPosition() = static_cast<float>(first);
            break;
        default:
            break;
    }
}

// Moves a resource under another configuration together with its network parameters and source
// folder. Do calls it only when the first element is a resource, and a move keeps items, so
// front() is valid here.
void Zam_CCommand::MoveResource(intptr_t first, intptr_t second) {
    auto* resource = dynamic_cast<Zam_CResource*>(m_Items.front()->m_pElement);
    auto* configuration = reinterpret_cast<Zam_CProjectElement*>(first);
    Zam_CProject* project = m_pProject ? m_pProject : (resource ? resource->GetProject() : nullptr);
    if (!resource || !configuration || !project) return;
    project->SaveProject(0, 1, 0, 1, 1, nullptr);
    Ruk_CDataServer* server = project->GetDataServer();
    // Asked before the model is touched: any answer other than compatible leaves the resource
    // where it is, with only the save done.
    if (!server || server->DsCanMoveResource(resource->GetReference(),
                                             configuration->GetReference(), RUK_MOVE_APPLY) != RUK_COMPATIBLE)
        return;
    Zam_GetWorkbench().OnElementRemoved(resource);
    resource->ModifyPosition(configuration, reinterpret_cast<Zam_CProjectElement*>(second));
    // Emptied before being read again from the data server, so that no parameters from before the
    // move stay in the list.
    resource->GetResNetParameters().RemoveAll();
    server->DsGetInstanceOfResNetPara(resource->GetResNetParameters(), resource->GetReference());

    const std::string oldFolder = resource->GetFolderName();
    // No folder under a name that cannot be one (the user is told): the
    // old folder stays where it is.
    const std::string newFolder = resource->FolderPath(true).value_or(std::string());
    // Nothing is copied when the folder does not change or no valid path could be formed.
    if (!newFolder.empty() && newFolder != oldFolder) {
        resource->RemoveFiles(project, 0);
        project->CreateDir(newFolder);
        // The old folder is destroyed only after CopyDir has succeeded, and the resource takes the
        // new folder name last. A resource that had no folder skips the copy and simply takes the
        // new one.
        if (oldFolder.empty() || project->CopyDir(oldFolder, newFolder)) {
            if (!oldFolder.empty()) project->DestroyDir(oldFolder);
            resource->SetFolderName(newFolder);
        } else {
            // The old folder is the only complete copy of the sources: it
            // stays, and the user is told.
            plat::usermsg::MessageBox("The files of resource \"" + resource->GetName() + "\" could not be copied to \"" +
                                          newFolder + "\"; they stay in \"" + oldFolder + "\".",
                                      Zam_GetWorkbench().GetApplicationName(),
                                      plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        }
    }
    // Announced only now, when parent and folder are settled, to match the removal announced
    // before the move.
    Zam_GetWorkbench().OnElementAdded(resource);
    project->SaveProject(0, 1, 0, 1, 1, nullptr);
}

// An add is undone by deleting and a delete by adding back; the remaining kinds exchange their
// stored values.
void Zam_CCommand::Undo() {
    switch (m_nKind) {
        case ZAM_CMD_ADD: DeleteAll(); break;
        case ZAM_CMD_DELETE: AddBack(); break;
        default: SwapAll(); break;
    }
}

void Zam_CCommand::Redo() {
    switch (m_nKind) {
        case ZAM_CMD_ADD:
            for (Zam_CProjectElement* element : m_Elements) element->Add();
            if (m_pProject) m_pProject->AddAll();
            for (Zam_CProjectElement* element : m_Elements) AnnounceProgram(element, true);
            break;
        case ZAM_CMD_DELETE: DeleteAll(); break;
        default: SwapAll(); break;
    }
}

// Trades the status words of the copies with those of the live elements. A second call restores
// the first state, so calls have to come in step with undo and redo.
void Zam_CCommand::ExchangeSnapshotStatus() {
    if (!m_pProject) return;
    for (const auto& snapshot : m_Snapshots) {
        // The copy is not the live object, so that one is looked up by reference and type; the
        // project stands for itself. An element that is no longer found is skipped.
        Zam_CProjectElement* live = snapshot->GetType() == ZAM_TYPE_PROJECT
                                        ? m_pProject
                                        : m_pProject->FindElement(snapshot->GetReference(), snapshot->GetType());
        if (!live) continue;
        const uint16_t status = live->GetVSCStatus();
        live->RestoreVSCStatusWord(snapshot->GetVSCStatus());
        snapshot->RestoreVSCStatusWord(status);
    }
}

// True when one of the elements is in either list of the command. The comparison is by address,
// and snapshots do not count, being copies.
bool Zam_CCommand::ActsOn(const std::vector<Zam_CProjectElement*>& elements) const {
    auto listed = [&elements](const Zam_CProjectElement* element) {
        return std::find(elements.begin(), elements.end(), element) != elements.end();
    };
    return std::any_of(m_Elements.begin(), m_Elements.end(), listed) ||
           std::any_of(m_Items.begin(), m_Items.end(), [&](const auto& item) { return listed(item->m_pElement); });
}

// ---------------------------------------------------------------------------
// Zam_CUndoRedo

Zam_CUndoRedo::Zam_CUndoRedo() = default;
Zam_CUndoRedo::~Zam_CUndoRedo() = default;

void Zam_CUndoRedo::AddCommand(uint16_t kind, const std::vector<Zam_CProjectElement*>& elements,
                               Zam_CProject* project, intptr_t first, intptr_t second,
                               const std::vector<Zam_CProjectElement*>* hierarchy) {
    // Has to be built before Do runs: the items read name, texts, parent and place from the
    // elements, and after the change they would hold the new state.
    auto command = std::make_unique<Zam_CCommand>(kind, elements, project, first, second, hierarchy);
    // The action runs before the command is listed: a resource move saves
    // the project, and every save empties the lists.
    command->Do(first, second);
    // A changed resource number is not listed, so it cannot be undone here; its command is
    // destroyed on return.
    if (kind != ZAM_CMD_RESOURCE_NUMBER) m_undo.push_back(std::move(command));
}

// Going backwards, a group is met at its end marker first, so that one opens it. With keep at zero
// the undone command is dropped and cannot be redone. The result counts the commands left,
// including group markers, not the steps.
int Zam_CUndoRedo::Undo(int keep) {
    TakeStep(m_undo, keep ? &m_redo : nullptr, ZAM_CMD_GROUP_END, ZAM_CMD_GROUP_BEGIN, &Zam_CCommand::Undo);
    return static_cast<int>(m_undo.size());
}

// Undo has pushed a group in reverse order, so here its begin marker is met first and the two
// marker kinds change roles.
int Zam_CUndoRedo::Redo() {
    TakeStep(m_redo, &m_undo, ZAM_CMD_GROUP_BEGIN, ZAM_CMD_GROUP_END, &Zam_CCommand::Redo);
    return static_cast<int>(m_redo.size());
}

// Performs one user step: a single command, or a whole group. For an undo list of begin, rename,
// move, end, the end marker opens the group, move and rename are undone in that order, and begin
// closes it; all four land on the other list, ready for redo.
void Zam_CUndoRedo::TakeStep(CommandList& from, CommandList* to, uint16_t groupOpener, uint16_t groupCloser,
                             void (Zam_CCommand::*action)()) {
    bool groupOpen = false;
    while (!from.empty()) {
        std::unique_ptr<Zam_CCommand> command = std::move(from.back());
        from.pop_back();
        const uint16_t kind = command->GetKind();
        if (kind == groupOpener) groupOpen = true;
        // Outside a group the first command is also the last. Inside one the loop runs on to the
        // closing marker, or until the list is empty.
        const bool last = kind == groupCloser || !groupOpen;
        ((*command).*action)();
        if (to) to->push_back(std::move(command));
        if (last) break;
    }
}

// Destroys the commands and their snapshots; the elements they point to are left alone.
void Zam_CUndoRedo::RemoveAll() {
    m_undo.clear();
    m_redo.clear();
}

// Purges both lists of commands that point to these elements, since a later undo or redo would
// otherwise use the pointers. A group marker without elements never matches, so the rest of a
// group is still taken as one step.
void Zam_CUndoRedo::RemoveCommandsOf(const std::vector<Zam_CProjectElement*>& elements) {
    if (elements.empty()) return;
    for (CommandList* list : {&m_undo, &m_redo})
        std::erase_if(*list, [&elements](const std::unique_ptr<Zam_CCommand>& command) {
            return command->ActsOn(elements);
        });
}

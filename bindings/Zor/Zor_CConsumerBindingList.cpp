/*
 * Edits one imported binding group: the variables that a resource of the current project consumes
 * from a group another project exports. The choices run downwards: the producer folder fills the
 * resource numbers, a resource number fills the group ids, and a group id gives the network, the
 * comment and the matching rows. The edited rows live in m_variables; BuildItems derives display
 * items from them and FillGrid puts these in the grid, so the two run as a pair after a change.
 * The database is written only on saving: SaveGroup stores the group and its variables in one
 * transaction, then SaveErrorVariable uses the group key this produced.
 */
#include "bindings/Zor/Zor_CConsumerBindingList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_Images.h"
#include "bindings/Zor/Zor_Panes.h"
#include "bindings/Zor/Zor_SaveGuard.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/Zor/Zor_CImportedVarBinding.h"
#include "bindings/Zor/Zor_CTypeChecker.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// Marks the last grid row, which stands for a variable still to be created. GetCurrentDataRow gets
// the same text to tell that row from the variable rows.
constexpr const char* kPlaceholderRow = "...";
// Background of the type and network columns, whose texts are derived and not entered here.
constexpr uint32_t kConsumerGrey = 0x00C0C0C0;

QString ConsumerText(int number) { return plat::codepage::ToQString(Zor_Text(number)); }

// The folder part of a path ("\" or "/" separated); empty without one.
std::string ParentOfPath(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
// Without a separator the whole text counts as the last part: "..\LINE2" and "LINE2" both give
// "LINE2". Projects are compared by this name in several places below.
std::string LastOfPath(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Qt text in the byte form that the paths and the database strings here use.
std::string Bytes(const QString& text) {
    std::string bytes;
    plat::codepage::FromQString(text, bytes);
    return bytes;
}

}  // namespace

// Builds the widgets, reads the project's lists, then replays the stored choice through the same
// handlers the user triggers. m_bInitialised stays false meanwhile, so the handlers do not pick a
// lone entry by themselves or fill the error variables too early. A null server leaves the lists
// empty.
Zor_CConsumerBindingList::Zor_CConsumerBindingList(
    QWidget* parent, const std::string& currentFolder, const std::string& producerPath,
    Zor_ExternalProjectCache* cache, Ruk_CDataServer* server, int32_t consumerResource,
    int32_t groupId, int32_t resourceNumber, int32_t groupKey, int groupInvalid, int readOnly)
    : QDialog(parent),
      m_pProject(new QLineEdit(this)),
      m_pBrowse(new QPushButton(QStringLiteral("..."), this)),
      m_pResource(new QComboBox(this)),
      m_pGroup(new QComboBox(this)),
      m_pComment(new QLineEdit(this)),
      m_pErrorVariable(new QComboBox(this)),
      m_pCaption(new CPaneCaptionBar(this)),
      m_pGrid(new CGridCtrl(this)),
      m_pDescription(new QLabel(this)),
      m_pNetwork(new QLabel(this)),
      m_pStatus(new QLabel(this)),
      m_strCurrentFolder(currentFolder),
      m_strProducerPath(producerPath),
      m_pProjectCache(cache),
      m_pDataServer(server),
      m_nConsumerResource(consumerResource),
      m_nGroupId(groupId),
      m_nResourceNumber(resourceNumber),
      m_nGroupKey(groupKey),
      m_bGroupInvalid(groupInvalid),
      m_bReadOnly(readOnly) {
    setWindowTitle(ConsumerText(ZOR_STR_CONSUMER_LIST_TITLE));
    resize(560, 380);
    m_pProject->setObjectName("project");
    m_pBrowse->setObjectName("browse");
    m_pResource->setObjectName("resourceNumber");
    m_pGroup->setObjectName("groupId");
    m_pComment->setObjectName("comment");
    m_pGrid->setObjectName("variables");
    m_pStatus->setObjectName("status");
    // The path changes only through ChooseProducerFolder, which also normalises it, and the
    // comment belongs to the producer's group, so neither can be typed.
    m_pProject->setReadOnly(true);
    m_pComment->setReadOnly(true);
    auto label = [this](int text, int x, int y) {
        auto* l = new QLabel(ConsumerText(text), this);
        l->setGeometry(x, y, 100, 22);
    };
    label(ZOR_STR_PROJECT, 8, 8);
    m_pProject->setGeometry(110, 8, 400, 22);
    m_pBrowse->setGeometry(515, 8, 35, 22);
    label(ZOR_STR_RESOURCE_HASH, 8, 36);
    m_pResource->setGeometry(110, 36, 100, 22);
    label(ZOR_STR_GROUP_ID, 230, 36);
    m_pGroup->setGeometry(330, 36, 100, 22);
    label(ZOR_STR_GROUP_COMMENT, 8, 64);
    m_pComment->setGeometry(110, 64, 440, 22);
    m_pDescription->setGeometry(8, 92, 200, 22);
    m_pErrorVariable->setGeometry(210, 92, 150, 22);
    m_pErrorVariable->setObjectName("errorVariable");
    m_pNetwork->setGeometry(370, 92, 180, 22);
    m_pCaption->setGeometry(8, 118, 544, 30);
    m_pGrid->setGeometry(8, 150, 544, 150);
    m_pStatus->setGeometry(8, 304, 544, 36);
    m_pStatus->setWordWrap(true);
    m_pStatus->setText(ConsumerText(ZOR_STR_HELP_NOT_BUILT));
    Zor_AddOkCancel(this, 390, 344);
    // Push buttons in a QDialog are auto default; without this, Enter could open the file dialog
    // instead of confirming the dialog.
    m_pBrowse->setAutoDefault(false);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pResource, qOverload<int>(&QComboBox::activated), this,
            [this](int) { OnResourceNumber(); });
    connect(m_pGroup, qOverload<int>(&QComboBox::activated), this, [this](int) { OnGroup(); });

    Zor_SetUpCaptionBar(m_pCaption, CmdNewVariable, CmdHelp, [this](int id) {
        if (id == CmdDeleteVariable) DeleteVariable();
        if (id == CmdNewVariable) EditVariable(true);
        if (id == CmdEditVariable && IsVariableRow()) {
            EditVariable(false);
            m_pGrid->setFocus();
        }
        // Runs after whichever command was handled, because deleting or editing rebuilds the grid
        // and may change the current row.
        UpdateButtons();
    });
    Zor_SetUpListGrid(m_pGrid, this);
    m_pGrid->OnSelChange = [this](int, int) { UpdateButtons(); };
    m_pGrid->OnActivate = [this](int, int) {
        // A variable row opens that variable, the placeholder row a new one.
        if (IsVariableRow())
            EditVariable(false);
        else if (!m_bReadOnly)
            EditVariable(true);
        UpdateButtons();
    };
    m_pGrid->SetNbLinesPerCell(1);
    // Narrow first column for the error image of a variable row or the dots of the placeholder
    // row.
    m_pGrid->InsertColumn(0, "", GRID_TEXT_COLUMN, 2, 20);
    m_pGrid->SetColumnWidth(0, 20);
    const int titles[4] = {ZOR_STR_VARIABLE_FROM, ZOR_STR_VARIABLE_TO, ZOR_STR_TYPE,
                           ZOR_STR_NETWORK};
    // The network takes the rest of the grid.
    const int widths[4] = {160, 160, 100, GRID_WIDTH_FIT_HEADER};
    for (int i = 0; i < 4; ++i) {
        m_pGrid->InsertColumn(i + 1, Zor_Text(titles[i]), GRID_TEXT_COLUMN, 2, 80);
        m_pGrid->SetColumnWidth(i + 1, widths[i]);
    }
    m_pGrid->SetImageList(Zor_ImageList(ZOR_BMP_LIST));
    // Read-only locks the choices but leaves the grid usable, so that a variable can still be
    // opened for viewing.
    if (m_bReadOnly) {
        m_pResource->setEnabled(false);
        m_pGroup->setEnabled(false);
        m_pBrowse->setEnabled(false);
        m_pErrorVariable->setEnabled(false);
    }

    if (m_pDataServer) {
        Ruk_CDataServer& s = *m_pDataServer;
        Ruk_CObList projects, configurations;
        if (s.DsGetProjects(projects) && !projects.OfType<Ruk_CTProject>().empty())
            m_strDbVersion = projects.OfType<Ruk_CTProject>().front()->m_DBVersion;
        // Both lists hold the rows of the whole project, not just of this group. The other groups
        // are needed to find group ids and consuming variables that are already in use.
        s.DsGetImportedBindingGroups(m_groups);
        s.DsGetImportedBindingVars(m_variables);
        s.DsGetConfigurations(configurations, 1);
        // Collects the resource numbers of the current project over its configurations.
        // OnResourceNumber compares the producer's number with them.
        for (const Ruk_CTConfiguration* c : configurations.OfType<Ruk_CTConfiguration>()) {
            Ruk_CObList resources;
            s.DsGetResources(resources, c->m_RefConfiguration);
            for (const Ruk_CTResource* r : resources.OfType<Ruk_CTResource>())
                m_resourceNumbers.push_back(r->m_ResourceNb);
        }
        s.DsGetPOUs(m_pous, m_nConsumerResource);
        s.DsGetGlobalVariablesFromResource(m_consumerVariables, m_nConsumerResource);
        // The candidates for consuming variables are the resource's globals followed by the locals
        // of its POUs. The locals are moved into the one list, which owns them from then on.
        for (const Ruk_CTPOU* pou : m_pous.OfType<Ruk_CTPOU>()) {
            Ruk_CObList locals;
            s.DsGetLocalVariablesFromAPOU(locals, pou->m_RefPOUs);
            m_consumerVariables.AddTail(std::move(locals));
        }
        for (const Ruk_CTImportedBindingGroups* g :
             m_groups.OfType<Ruk_CTImportedBindingGroups>()) {
            // A key above 0 means that the dialog edits a stored group. Its identity is noted here
            // so that SaveGroup can skip writing the group row when nothing in it changed.
            if (m_nGroupKey > 0 && g->m_RefImportedBindingGroup == m_nGroupKey) {
                m_bHasGroupAtStart = true;
                m_nStartGroupId = g->m_GroupId;
                m_nStartResourceNumber = g->m_ResourceNumber;
                m_strStartPath = g->m_ProjectRelPath;
            }
        }
    }
    if (!m_strProducerPath.empty()) {
        m_pProject->setText(plat::codepage::ToQString(m_strProducerPath));
        // OpenProducer returns at once unless the path is marked as modified.
        m_bPathModified = true;
        // The handlers below reset the group id; the caller's one is kept.
        const int32_t groupId = m_nGroupId;
        OpenProducer();
        const int resourceEntry =
            m_pResource->findText(QString::number(m_nResourceNumber), Qt::MatchExactly);
        if (resourceEntry >= 0) {
            // setCurrentIndex does not emit activated, so the handler has to be called by hand. It
            // must run before the group id is looked up, because it fills that box.
            m_pResource->setCurrentIndex(resourceEntry);
            OnResourceNumber();
        }
        const int groupEntry = m_pGroup->findText(QString::number(groupId), Qt::MatchExactly);
        if (groupEntry >= 0) {
            m_pGroup->setCurrentIndex(groupEntry);
            OnGroup();
        } else {
            // The stored group is not on offer, for example because the producer could not be
            // opened or no longer exports it. With id 0, MatchingGroup finds nothing and
            // EditVariable asks for a group first.
            m_nGroupId = 0;
        }
    }
    UpdateTexts();
    // Comes after the group is selected, since the error variables are listed only for a matching
    // exported group.
    FillErrorVariables();
    BuildItems();
    FillGrid();
    m_pCaption->Attach();
    m_bInitialised = true;
    UpdateButtons();
}

Zor_CConsumerBindingList::~Zor_CConsumerBindingList() = default;

// Keeps the text as well as showing it, so the last message can still be read after the box is
// closed.
void Zor_CConsumerBindingList::Message(const std::string& text) {
    m_strLastMessage = text;
    plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
}

// ---- the producer, its resource number and group

void Zor_CConsumerBindingList::OnBrowse() {
    // Starts one level above the current project, where its sibling projects lie. The database
    // file only serves to point at a folder; its own name is dropped.
    const QString start = plat::codepage::ToQString(ParentOfPath(m_strCurrentFolder));
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), start, QStringLiteral("Project Database (PRJLIBRARY.MDB)"));
    if (file.isEmpty()) return;
    const std::string folder = ParentOfPath(Bytes(file));
    if (!folder.empty()) ChooseProducerFolder(folder);
}

// Returns false when read-only or when the folder has the current project's name. Only the last
// parts are compared, without regard to case, so a folder of that name in another place is refused
// too.
bool Zor_CConsumerBindingList::ChooseProducerFolder(const std::string& folder) {
    if (m_bReadOnly) return false;
    if (plat::text::EqualsNoCase(LastOfPath(folder), LastOfPath(m_strCurrentFolder))) {
        Message(Zor_Text(ZOR_STR_CURRENT_PROJECT_REFUSED));
        return false;
    }
    const std::string producerParent = plat::text::ToUpperAscii(ParentOfPath(folder));
    const std::string currentParent = plat::text::ToUpperAscii(ParentOfPath(m_strCurrentFolder));
    // A sibling is stored relative to the current project, other folders in full, both in upper
    // case. With the current project in C:\PRJ\LINE1, choosing C:\Prj\Line2 gives "..\LINE2",
    // while D:\Old\Line2 gives "D:\OLD\LINE2". Equal spelling matters because OnResourceNumber
    // compares stored paths exactly.
    m_strProducerPath = plat::text::ToUpperAscii(
        producerParent == currentParent ? "..\\" + LastOfPath(folder) : folder);
    m_pComment->clear();
    m_pProject->setText(plat::codepage::ToQString(m_strProducerPath));
    m_bPathModified = true;
    BuildItems();
    FillGrid();
    OpenProducer();
    UpdateTexts();
    UpdateButtons();
    return true;
}

// Opens the project behind m_strProducerPath and offers the resource numbers that export a group.
// It does nothing when the path is unchanged, when it names the current project or when there is
// no cache. m_bPathModified is cleared only after success, so a refused path is tried again by the
// next call.
void Zor_CConsumerBindingList::OpenProducer() {
    if (!m_bPathModified) return;
    if (plat::text::EqualsNoCase(LastOfPath(m_strProducerPath), LastOfPath(m_strCurrentFolder)) ||
        !m_pProjectCache)
        return;
    Zor_CExternalProjectResolver resolver(m_strCurrentFolder);
    int flag = 0;
    std::string text;
    Zor_CExternalProject* producer =
        resolver.OpenProject(m_strProducerPath, m_pProjectCache, &flag, &text, m_strDbVersion);
    if (!producer) {
        // The refusal names the stored path, whatever the cause.
        char message[1024];
        std::snprintf(message, sizeof message, Zor_Text(ZOR_STR_PRODUCER_NOT_VALID).c_str(),
                      m_strProducerPath.c_str());
        Message(message);
        return;
    }
    m_pProducer = producer;
    m_pResource->clear();
    m_pGroup->clear();
    for (const Ruk_CTExportedBindingGroups* g :
         producer->ExportedGroups().OfType<Ruk_CTExportedBindingGroups>()) {
        const QString number = QString::number(producer->GetResourceNumber(g->m_RefResource));
        // A resource with several exported groups is listed once: groups of resources numbered 1,
        // 1 and 3 give the entries 1 and 3.
        if (m_pResource->findText(number, Qt::MatchExactly) < 0) m_pResource->addItem(number);
    }
    // Adding the first entry to an empty combo box selects it. This undoes that, so that a number
    // counts as chosen only when the user or the code below picks it.
    m_pResource->setCurrentIndex(-1);
    m_bPathModified = false;
    // A lone number is chosen right away. During construction this is left out, because the
    // constructor looks for the stored number itself.
    if (m_pResource->count() == 1 && m_bInitialised) {
        m_pResource->setCurrentIndex(0);
        OnResourceNumber();
    }
}

// Takes the number from the box (0 when it is empty), offers the group ids still free for it and
// resets what depended on the former group. It ends by rebuilding the grid, as the change can
// alter the error mark of the rows.
void Zor_CConsumerBindingList::OnResourceNumber() {
    m_nResourceNumber = m_pResource->currentText().toInt();
    m_pGroup->clear();
    if (m_pProducer) {
        for (const Ruk_CTExportedBindingGroups* g :
             m_pProducer->ExportedGroups().OfType<Ruk_CTExportedBindingGroups>()) {
            if (m_pProducer->GetResourceNumber(g->m_RefResource) != m_nResourceNumber) continue;
            bool taken = false;
            // A group id is taken when another imported group already brings the same id and
            // resource number from the same path into this consumer resource. The group being
            // edited is left out of the comparison, otherwise its own id would vanish from the
            // box.
            for (const Ruk_CTImportedBindingGroups* other :
                 m_groups.OfType<Ruk_CTImportedBindingGroups>())
                if (other->m_RefImportedBindingGroup != m_nGroupKey &&
                    other->m_GroupId == g->m_GroupID &&
                    other->m_ResourceNumber == m_nResourceNumber &&
                    other->m_RefResource == m_nConsumerResource &&
                    other->m_ProjectRelPath == m_strProducerPath)
                    taken = true;
            const QString id = QString::number(g->m_GroupID);
            if (!taken && m_pGroup->findText(id, Qt::MatchExactly) < 0) m_pGroup->addItem(id);
        }
    }
    m_pGroup->setCurrentIndex(-1);
    m_nGroupId = 0;
    m_pComment->clear();
    // The number must be unique among the communicating projects. It is marked invalid if the
    // current project has a resource of that number, or if a group from a differently named
    // project uses it: with a group of resource 5 imported from ..\LINE2, choosing 5 of ..\LINE3
    // sets the flag. BuildItems then shows an error on each row; saving is not blocked.
    m_bGroupInvalid = 0;
    if (std::find(m_resourceNumbers.begin(), m_resourceNumbers.end(), m_nResourceNumber) !=
        m_resourceNumbers.end())
        m_bGroupInvalid = 1;
    for (const Ruk_CTImportedBindingGroups* other : m_groups.OfType<Ruk_CTImportedBindingGroups>())
        if (other->m_ResourceNumber == m_nResourceNumber &&
            !plat::text::EqualsNoCase(LastOfPath(other->m_ProjectRelPath),
                                      LastOfPath(m_strProducerPath)))
            m_bGroupInvalid = 1;
    UpdateTexts();
    // A lone group id is taken without asking, except during construction, where the stored id has
    // to be found first.
    if (m_pGroup->count() == 1 && m_bInitialised) {
        m_pGroup->setCurrentIndex(0);
        OnGroup();
    }
    BuildItems();
    FillGrid();
}

// Applies the chosen group id: shows the exported group's comment, then refreshes the texts and
// the rows that depend on the group.
void Zor_CConsumerBindingList::OnGroup() {
    m_nGroupId = m_pGroup->currentText().toInt();
    std::string comment;
    if (m_pProducer)
        for (const Ruk_CTExportedBindingGroups* g :
             m_pProducer->ExportedGroups().OfType<Ruk_CTExportedBindingGroups>())
            if (g->m_GroupID == m_nGroupId) {
                comment = g->m_GroupComment;
                break;
            }
    m_pComment->setText(plat::codepage::ToQString(comment));
    UpdateTexts();
    // The box stays empty as long as no group matches, and once filled it holds at least the
    // "none" entry. A count of 0 therefore means that it has never been filled.
    if (m_bInitialised && m_pErrorVariable->count() == 0) FillErrorVariables();
    BuildItems();
    FillGrid();
}

// The exported group the two boxes name, or null without a producer or with a group id below 1.
// The producer stores its groups by resource key, so the number shown to the user is translated
// first. Callers use null as the sign that there is no network and no error variable to handle.
const Ruk_CTExportedBindingGroups* Zor_CConsumerBindingList::MatchingGroup() const {
    if (!m_pProducer || m_nGroupId < 1) return nullptr;
    return m_pProducer->FindExportedGroup(m_nGroupId,
                                          m_pProducer->GetResourceKey(m_nResourceNumber));
}

// Composes the line that reads on through the error variable box into the network name at its
// right. It asks the boxes' current index and not the stored numbers, because these can outlast a
// cleared box.
void Zor_CConsumerBindingList::UpdateTexts() {
    std::string description;
    if (m_pResource->currentIndex() >= 0) {
        description = Zor_Text(ZOR_STR_RESOURCE) + " " + std::to_string(m_nResourceNumber);
        if (m_pGroup->currentIndex() >= 0)
            description += " " + Zor_Text(ZOR_STR_FROM_GROUP) + " " + std::to_string(m_nGroupId);
        description += " " + Zor_Text(ZOR_STR_WITH);
    }
    m_pDescription->setText(plat::codepage::ToQString(description));
    const Ruk_CTExportedBindingGroups* group = MatchingGroup();
    m_pNetwork->setText(
        group ? plat::codepage::ToQString(m_pProducer->GetNetworkName(group->m_RefNet))
              : QString());
}

// ---- the consumer error variable

void Zor_CConsumerBindingList::FillErrorVariables() {
    // Offers the variables that can still serve as this group's error variable and keeps the
    // user's choice if possible. Without a matching group the box is left as it is.
    if (!m_pDataServer || !MatchingGroup()) return;
    // Entry 0 is "none" and -1 is no selection, so only an index above 0 carries a symbol key.
    const int32_t selected = m_pErrorVariable->currentIndex() > 0 ? m_pErrorVariable->currentData().toInt() : 0;
    Ruk_CObList consumed, exported, errors;
    m_pDataServer->DsGetConsummedVariablesForResource(consumed, m_nConsumerResource);
    m_pDataServer->DsGetExportedBindingVars(exported);
    m_pDataServer->DsGetBindingErrorSymbolsForResource(errors, m_nConsumerResource);
    std::set<int32_t> taken;
    for (const Ruk_CTSymbols* s : consumed.OfType<Ruk_CTSymbols>()) taken.insert(s->m_RefSymbols);
    for (const Ruk_CTExportedBindingVars* e : exported.OfType<Ruk_CTExportedBindingVars>()) taken.insert(e->m_RefSymbol);
    // Uses the edited list and not the database, so a variable assigned in this dialog but not yet
    // saved is blocked, and one freed by a deletion is on offer again.
    for (const Ruk_CTImportedBindingVars* v : m_variables.OfType<Ruk_CTImportedBindingVars>())
        taken.insert(v->m_RefSymbolVarTo);
    int32_t current = -1;
    for (const Ruk_CBindingErrorSymbols* e : errors.OfType<Ruk_CBindingErrorSymbols>()) {
        // The group's own error variable must stay on offer. A group not yet stored has no key and
        // so no error variable of its own; the existing ones then all count as taken.
        if (m_nGroupKey > 0 && e->m_RefImportedBindingGroup == m_nGroupKey)
            current = e->m_RefSymbols;
        else
            taken.insert(e->m_RefSymbols);  // of another group, or of an internal binding
    }
    m_pErrorVariable->clear();
    m_pErrorVariable->addItem(ConsumerText(ZOR_STR_NONE), 0);
    for (const Ruk_CTSymbols* s : m_consumerVariables.OfType<Ruk_CTSymbols>())
        if (s->m_RefDefType == 3 && s->m_RefScope == 1 && !s->m_HasDimension && !taken.count(s->m_RefSymbols))
            m_pErrorVariable->addItem(plat::codepage::ToQString(s->m_Name), s->m_RefSymbols);
    // The selection made before the refill wins, even if unsaved. If it is no longer on offer, the
    // stored error variable is selected, and failing that "none".
    const int before = selected ? m_pErrorVariable->findData(selected) : -1;
    if (before > 0) {
        m_pErrorVariable->setCurrentIndex(before);
        return;
    }
    const int stored = current >= 0 ? m_pErrorVariable->findData(current) : -1;
    m_pErrorVariable->setCurrentIndex(stored > 0 ? stored : 0);
    // m_nErrorSymbol stands for the stored symbol and not for the selected one; SaveErrorVariable
    // compares the two to decide what to write.
    if (stored > 0) m_nErrorSymbol = current;
}

// Brings the stored error variable in line with the box. It must run after SaveGroup, which gives
// a new group its key; without a key, a matching group or a network reference it does nothing. A
// failure is only reported: the group is already committed and the dialog closes all the same.
void Zor_CConsumerBindingList::SaveErrorVariable() {
    const Ruk_CTExportedBindingGroups* group = MatchingGroup();
    if (!m_pDataServer || !group || group->m_RefNet == -1 || m_nGroupKey <= 0) return;
    const int32_t chosen = m_pErrorVariable->currentIndex() > 0 ? m_pErrorVariable->currentData().toInt() : 0;
    bool written = true;
    if (chosen > 0 && chosen != m_nErrorSymbol) {
        // The old assignment is removed before the new one is added, and a failed removal stops
        // the adding. m_nErrorSymbol moves on only when both steps worked.
        if (m_nErrorSymbol >= 0) written = m_pDataServer->DsDeleteBindingErrorSymbols(m_nErrorSymbol, 0) == 1;
        Ruk_CBindingErrorSymbols row;
        row.m_RefSymbols = chosen;
        row.m_RefResource = m_nConsumerResource;
        row.m_RefNet = group->m_RefNet;
        row.m_RefImportedBindingGroup = m_nGroupKey;
        written = written && m_pDataServer->DsAddBindingError(&row, 1) == 1;
        if (written) m_nErrorSymbol = chosen;
    } else if (chosen == 0 && m_nErrorSymbol >= 0) {
        written = m_pDataServer->DsDeleteBindingErrorSymbols(m_nErrorSymbol, 0) == 1;
        if (written) m_nErrorSymbol = 0;
    }
    if (!written) Message(Zor_Text(ZOR_STR_ERROR_VARIABLE_FAILED));
}

// ---- the variables

void Zor_CConsumerBindingList::BuildItems() {
    // Derives one display item per row of this group from m_variables. Clearing the items
    // invalidates the pointers the grid rows hold, so FillGrid has to follow before the grid's row
    // data is used again.
    m_items.clear();
    const Ruk_CTExportedBindingGroups* group = MatchingGroup();
    const std::string network = group ? m_pProducer->GetNetworkName(group->m_RefNet) : std::string();
    std::unique_ptr<Zor_CTypeChecker> checker;
    // Without a producer there is no checker, and the rows are then marked as errors.
    if (m_pProducer) checker = std::make_unique<Zor_CTypeChecker>(m_pDataServer, m_pProducer);
    for (const Ruk_CTImportedBindingVars* v : m_variables.OfType<Ruk_CTImportedBindingVars>()) {
        if (v->m_RefImportedBindingGroup != m_nGroupKey) continue;
        Item item;
        item.key = v->m_RefImportedBindingVar;
        item.producing = v->m_SymbolFrom;
        item.network = network;
        // The producing variable: the first of the exported group's
        // variables of that name.
        const Ruk_CTSymbols* producing = nullptr;
        if (group)
            for (const Ruk_CTExportedBindingVars* e :
                 m_pProducer->ExportedVariables().OfType<Ruk_CTExportedBindingVars>()) {
                if (e->m_RefExportedBindingGroup != group->m_RefExportedBindingGroup) continue;
                // An imported variable refers to its producer by name only, so the name is looked
                // up within the matching group. A variable renamed or no longer exported there is
                // not found, and its row gets the error image.
                if (m_pProducer->GetSymbolName(e->m_RefSymbol) != v->m_SymbolFrom) continue;
                producing = m_pProducer->FindSymbol(e->m_RefSymbol);
                if (producing) item.type = m_pProducer->GetTypeName(producing->m_RefDefType, producing->m_RefLibrary);
                break;
            }
        const Ruk_CTSymbols* consuming = nullptr;
        for (const Ruk_CTSymbols* symbol : m_consumerVariables.OfType<Ruk_CTSymbols>())
            if (symbol->m_RefSymbols == v->m_RefSymbolVarTo) {
                consuming = symbol;
                break;
            }
        if (consuming) {
            item.consuming = consuming->m_Name;
            // Locals of different POUs can share a name, so the POU's name is added to a local
            // variable.
            if (consuming->m_RefScope == 2)
                for (const Ruk_CTPOU* pou : m_pous.OfType<Ruk_CTPOU>())
                    if (pou->m_RefPOUs == consuming->m_RefResourcePOU) item.consuming += Zor_Text(ZOR_STR_AT) + pou->m_Name;
            // The type column shows the consuming variable's type in place of the producer's;
            // without a consuming variable it stays empty.
            if (checker) item.type = checker->GetTypeName(consuming->m_RefDefType, consuming->m_RefLibrary);
        } else {
            item.type.clear();
        }
        std::string message;
        // The order of the tests matters: both variables must be found and the checker be usable
        // before they are dereferenced. The checker's message is not shown here, only the image.
        const bool compatible = producing && consuming && checker && checker->IsUsable() &&
                                checker->CheckCompatibility(*producing, *consuming, message);
        item.error = (!compatible || m_bGroupInvalid) ? 1 : 0;
        m_items.push_back(std::move(item));
    }
}

void Zor_CConsumerBindingList::FillGrid() {
    CGridCtrl* g = m_pGrid;
    g->ClearCellDatas();
    g->Clear();
    for (const Item& item : m_items) {
        const int row = g->AddRow(kPlaceholderRow, 1, nullptr);
        // The row points straight into m_items, so that vector must not change while the grid
        // shows it. DeleteVariable and EditVariable read the item back through this pointer.
        g->SetRowData(row, const_cast<Item*>(&item));
        g->SetCellText(row, 0, "");
        if (item.error) g->SetCellImage(row, 0, kInvalidImage);
        g->SetCellText(row, 1, item.producing);
        g->SetCellText(row, 2, item.consuming);
        g->SetCellText(row, 3, item.type);
        g->SetCellText(row, 4, item.network);
        g->SetCellBkColor(row, 3, kConsumerGrey);
        g->SetCellBkColor(row, 4, kConsumerGrey);
    }
    // The placeholder comes last and has no item behind it. Variable rows keep column 0 blank,
    // while this one shows the dots there.
    const int placeholder = g->AddRow(kPlaceholderRow, 0, nullptr);
    g->SetCellText(placeholder, 0, kPlaceholderRow);
    g->SetSpecialEmptyRow(placeholder);
}

bool Zor_CConsumerBindingList::IsVariableRow() const {
    return m_pGrid->GetCurrentDataRow(kPlaceholderRow) >= 0;
}

// Removes the current variable from the edited list only. The database row goes when SaveGroup
// finds a stored key that is no longer listed, so cancelling the dialog keeps it.
void Zor_CConsumerBindingList::DeleteVariable() {
    const int row = m_pGrid->GetCurrentDataRow(kPlaceholderRow);
    if (m_bReadOnly || row < 0) return;
    const auto* item = static_cast<const Item*>(m_pGrid->GetRowData(row));
    if (!item) return;
    // Copied because the item dies in BuildItems below, while the key identifies the row in the
    // list.
    const int32_t key = item->key;
    auto& rows = m_variables.Items();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [key](const Ruk_CObList::Item& o) {
                                  const auto* v =
                                      dynamic_cast<const Ruk_CTImportedBindingVars*>(o.get());
                                  return v && v->m_RefImportedBindingVar == key;
                              }),
               rows.end());
    m_bModified = true;
    // Runs again because the variable that was the target of the deleted binding may now serve as
    // error variable.
    FillErrorVariables();
    BuildItems();
    FillGrid();
    m_pGrid->setFocus();
}

// Runs the variable dialog on a row of m_variables, which that dialog edits in place by key. A new
// row is put into the list beforehand and taken out again if it comes back without a producing
// variable. In read-only mode an existing variable can still be viewed.
void Zor_CConsumerBindingList::EditVariable(bool create) {
    if (create && m_bReadOnly) return;
    if (m_nGroupId < 1 || !m_pProducer) {
        Message(Zor_Text(ZOR_STR_ADD_VARIABLE_FIRST));
        return;
    }
    const int row = m_pGrid->GetCurrentDataRow(kPlaceholderRow);
    const auto* item = row >= 0 ? static_cast<const Item*>(m_pGrid->GetRowData(row)) : nullptr;
    if (!create && !item) return;
    Zor_CImportedVarBinding dialog(this, m_pDataServer, m_pProducer, m_nConsumerResource);
    std::string comment;
    plat::codepage::FromQString(m_pComment->text(), comment);
    dialog.SetGroup(m_nGroupId, m_nResourceNumber, m_nGroupKey, comment);
    dialog.SetErrorSymbols(m_nErrorSymbol,
                           m_pErrorVariable->currentIndex() > 0 ? m_pErrorVariable->currentData().toInt() : -1);
    dialog.SetReadOnly(m_bReadOnly);
    int32_t key = 0;
    Ruk_CTImportedBindingVars noted;
    if (create) {
        // New rows use provisional keys that count downwards; SaveGroup treats a key below 0 as
        // not stored yet. The counter moves on only when the row is kept, so after a kept -1 the
        // next row gets -2, while a cancelled -1 is used again.
        key = m_nNextVarKey;
        auto fresh = std::make_unique<Ruk_CTImportedBindingVars>();
        fresh->m_RefImportedBindingVar = key;
        fresh->m_RefImportedBindingGroup = m_nGroupKey;
        fresh->m_LastValue = 1;
        m_variables.AddTail(std::move(fresh));
        dialog.SetVariable(key, &m_variables, {}, {});
    } else {
        key = item->key;
        // Copy of the row before the dialog runs. As the dialog works on the list itself,
        // comparing with this copy is how a real change is told from a mere look.
        for (const Ruk_CTImportedBindingVars* v : m_variables.OfType<Ruk_CTImportedBindingVars>())
            if (v->m_RefImportedBindingVar == key) noted = *v;
        dialog.SetVariable(key, &m_variables, item->producing, item->consuming);
    }
    dialog.exec();
    Ruk_CTImportedBindingVars* edited = nullptr;
    for (Ruk_CTImportedBindingVars* v : m_variables.OfType<Ruk_CTImportedBindingVars>())
        if (v->m_RefImportedBindingVar == key) edited = v;
    if (create) {
        // The producing variable's name decides, not the dialog's result: a row without it is
        // treated as cancelled.
        if (edited && !edited->m_SymbolFrom.empty()) {
            --m_nNextVarKey;
            m_bModified = true;
        } else {
            auto& rows = m_variables.Items();
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [key](const Ruk_CObList::Item& o) {
                                          const auto* v = dynamic_cast<const Ruk_CTImportedBindingVars*>(o.get());
                                          return v && v->m_RefImportedBindingVar == key;
                                      }),
                       rows.end());
        }
    } else if (edited && (edited->m_DefaultValue != noted.m_DefaultValue || edited->m_SymbolFrom != noted.m_SymbolFrom ||
                          edited->m_RefSymbolVarTo != noted.m_RefSymbolVarTo ||
                          edited->m_LastValue != noted.m_LastValue ||
                          edited->m_RefImportedBindingGroup != noted.m_RefImportedBindingGroup)) {
        m_bModified = true;
    }
    FillErrorVariables();
    BuildItems();
    FillGrid();
}

void Zor_CConsumerBindingList::UpdateButtons() {
    m_pCaption->EnableButton(CmdNewVariable, !m_bReadOnly);
    // Editing stays enabled in read-only mode, since the dialog it opens is then read-only as
    // well.
    m_pCaption->EnableButton(CmdEditVariable, IsVariableRow());
    m_pCaption->EnableButton(CmdHelp, false);
    m_pCaption->EnableButton(CmdDeleteVariable, !m_bReadOnly && IsVariableRow());
}

// ---- saving and closing

int Zor_CConsumerBindingList::SaveGroup() {
    // Writes the group and its variables, returning 1 when the dialog may close and 0 when it must
    // stay open. With no producer path or no server there is nothing to save, which counts as
    // success.
    if (m_strProducerPath.empty() || !m_pDataServer) return 1;
    Ruk_CTImportedBindingGroups group;
    group.m_GroupId = m_pGroup->currentText().toInt();
    group.m_ResourceNumber = m_pResource->currentText().toInt();
    group.m_ProjectRelPath = m_strProducerPath;
    // An empty selection converts to 0, so this catches a group that was never chosen.
    if (group.m_GroupId == 0) {
        Message(Zor_Text(ZOR_STR_GROUP_ID_MISSING));
        return 0;
    }
    group.m_RefResource = m_nConsumerResource;
    // Key 0 asks for a new group. The stored key is read back from the same object after the call.
    group.m_RefImportedBindingGroup = m_nGroupKey > 0 ? m_nGroupKey : 0;
    const bool unchanged = m_bHasGroupAtStart && m_nStartGroupId == group.m_GroupId &&
                           m_nStartResourceNumber == group.m_ResourceNumber &&
                           plat::text::EqualsNoCase(m_strStartPath, group.m_ProjectRelPath);
    // A refused call leaves the block through Zor_SaveRefused before Commit is reached. The
    // members are updated only after the commit, so the user can correct the data and save again.
    try {
        Ruk_CDataServer::Transaction transaction(*m_pDataServer);
        if (!unchanged) {
            Zor_Require(m_pDataServer->DsAddOrPutImportedBindingGroup(group));
            // A changed or new group forces the variables to be written too, because their rows
            // carry the group's key.
            m_bModified = true;
        }
        std::vector<std::pair<Ruk_CTImportedBindingVars*, int32_t>> keys;  // row -> stored key
        if (m_bModified) {
            const int32_t key = group.m_RefImportedBindingGroup;
            Ruk_CObList stored;
            Zor_Require(m_pDataServer->DsGetImportedBindingVars(stored));
            std::set<int32_t> listed;
            for (const Ruk_CTImportedBindingVars* v : m_variables.OfType<Ruk_CTImportedBindingVars>())
                listed.insert(v->m_RefImportedBindingVar);
            for (const Ruk_CTImportedBindingVars* row :
                 stored.OfType<Ruk_CTImportedBindingVars>()) {
                // Deletes what the user removed, along with stored rows that belong to no group.
                // With rows 4, 5 and 6 stored for the group and 4, 6 and -1 listed, row 5 is
                // deleted here; the loop below then rewrites 4 and 6 and adds the third.
                const bool kept = listed.count(row->m_RefImportedBindingVar) > 0;
                if ((row->m_RefImportedBindingGroup == key && !kept) ||
                    row->m_RefImportedBindingGroup == 0)
                    Zor_Require(
                        m_pDataServer->DsDeleteImportedBindingVar(row->m_RefImportedBindingVar, 0));
            }
            // The group's rows are written from copies, so that a refused
            // save leaves the list as it was.
            for (Ruk_CTImportedBindingVars* v : m_variables.OfType<Ruk_CTImportedBindingVars>()) {
                // Rows made before the group had a key carry group 0. They are adopted only when
                // the group was created just now: with m_nGroupKey 0 and a new key 7, the rows of
                // group 0 are written with 7. When an existing group is saved they are skipped.
                if (v->m_RefImportedBindingGroup != key && !(v->m_RefImportedBindingGroup == 0 && key != m_nGroupKey))
                    continue;
                Ruk_CTImportedBindingVars written = *v;
                // A provisional key becomes 0, the request for a new row, and the key then stored
                // is noted for the list.
                if (written.m_RefImportedBindingVar < 0) written.m_RefImportedBindingVar = 0;
                written.m_RefImportedBindingGroup = key;
                Zor_Require(m_pDataServer->DsAddOrPutImportedBindingVar(written));
                keys.emplace_back(v, written.m_RefImportedBindingVar);
            }
        }
        transaction.Commit();
        // The list takes over the stored keys, so that a later save updates these rows instead of
        // adding them again.
        for (auto& [row, stored] : keys) {
            row->m_RefImportedBindingVar = stored;
            row->m_RefImportedBindingGroup = group.m_RefImportedBindingGroup;
        }
        // From here on the group counts as stored. SaveErrorVariable, which runs next, depends on
        // this key.
        m_nGroupKey = group.m_RefImportedBindingGroup;
        m_bHasGroupAtStart = true;
        m_nStartGroupId = group.m_GroupId;
        m_nStartResourceNumber = group.m_ResourceNumber;
        m_strStartPath = group.m_ProjectRelPath;
    } catch (const Zor_SaveRefused&) {
        Message(Zor_Text(ZOR_STR_CONSUMER_SAVE_FAILED));
        return 0;
    }
    // Sent after the commit, so that a listener finds the new data. It also goes out when the save
    // had nothing to write.
    QeshNotifyVSCResourceModified(m_nConsumerResource);
    return 1;
}

// OK closes the dialog only if the group could be saved; after a refusal it stays open with the
// edits intact. The error variable comes second because it needs the group's key. m_bClosing tells
// closeEvent not to ask again.
void Zor_CConsumerBindingList::accept() {
    if (m_bReadOnly) {
        m_bClosing = true;
        QDialog::accept();
    } else if (SaveGroup() == 1) {
        SaveErrorVariable();
        m_bClosing = true;
        QDialog::accept();
    }
}

void Zor_CConsumerBindingList::closeEvent(QCloseEvent* event) {
    if (m_bClosing || m_bReadOnly) {
        QDialog::closeEvent(event);
        return;
    }
    // A save through the close box still ends the dialog as cancelled.
    const int choice = Zor_AskSaveOnClose([this] {
        // A refused save returns false, and the error variable is then left alone.
        if (SaveGroup() != 1) return false;
        SaveErrorVariable();
        return true;
    });
    // A negative answer means that the dialog stays open.
    if (choice < 0) {
        event->ignore();
        return;
    }
    m_bClosing = true;
    QDialog::reject();
}

bool Zor_CConsumerBindingList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pGrid &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Handles arrow keys while the grid has no current row. The buttons are refreshed because
        // a row may have become current.
        if (Zor_ArrowWithoutCurrentRow(m_pGrid, event)) {
            UpdateButtons();
            return true;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            // Deletes on release only, so a key held down does not act repeatedly on its presses.
            // The press is consumed as well, which keeps the grid from handling it.
            if (event->type() == QEvent::KeyRelease) DeleteVariable();
            UpdateButtons();
            return true;
        }
        // Both keys are swallowed, so the grid never sees them.
        if (key == Qt::Key_F1 || key == Qt::Key_Space) return true;
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Shows the consumer and producer binding groups of one resource in two grids side by side and
 * lets the user open, create and delete them. Init has to come first: it reads the settings,
 * builds the columns and loads the groups. The load methods fill m_imported and m_exported from
 * the server, and the fill methods hang pointers to those elements on the grid rows, so a load
 * must be followed by its fill before a row is used. Buttons and row activation go through
 * OnCommand, the Delete key straight to OnDelete; after a change the pane concerned is loaded
 * again.
 */
#include "bindings/Zor/Zor_CExtBindingList.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cstdio>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_Images.h"
#include "bindings/Zor/Zor_Panes.h"
#include "bindings/Zor/Zor_CConsumerBindingList.h"
#include "bindings/Zor/Zor_CProducerBindingList.h"
#include "bindings/Zor/Zor_Items.h"
#include "bindings/Zor/Zor_Strings.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/WindowPlacement.h"

namespace {

constexpr const char* kExtSection = "EXT_BINDING";
// The last row of both grids carries this text, and IsRealRow knows the row by it, so no group row
// may show it in column 0.
constexpr const char* kClosingRow = "...";
// The widths kept in the settings: consumer columns 1 to 4, producer
// columns 0 and 1.
const char* const kExtWidthKeys[6] = {"ColumnWidthImpGroup",   "ColumnWidthImpGroupCom",
                                      "ColumnWidthImpRes",     "ColumnWidthImpProject",
                                      "ColumnWidthExpGroup",   "ColumnWidthExpGroupCom"};
const int kExtWidthDefaults[6] = {50, 100, 40, 90, 50, 300};

// Takes both kinds of separator: "..\Plant/Line1" gives "Line1", a name without a separator comes
// back whole, and a path ending in one gives an empty text.
std::string LastComponent(const std::string& path) {
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ProjectFolderOf(const std::string& database) {
    const auto at = database.find_last_of("\\/");
    return at == std::string::npos ? std::string(".") : database.substr(0, at);
}



QString ExtText(const std::string& text) { return plat::codepage::ToQString(text); }

}  // namespace

Zor_CExtBindingList::Zor_CExtBindingList(QWidget* parent)
    : QDialog(parent),
      m_pConsumers(new CGridCtrl(this)),
      m_pProducers(new CGridCtrl(this)),
      m_pConsumerBar(new CPaneCaptionBar(this)),
      m_pProducerBar(new CPaneCaptionBar(this)),
      m_pConsumerBox(new QLabel(this)),
      m_pProducerBox(new QLabel(this)),
      m_pStatus(new QLabel(this)) {
    setSizeGripEnabled(true);
    setMinimumSize(400, 220);
    m_pConsumers->setObjectName("consumers");
    m_pProducers->setObjectName("producers");
    m_pStatus->setObjectName("status");
    m_pStatus->setWordWrap(true);
    m_pConsumerBox->setText(ExtText(Zor_Text(ZOR_STR_CONSUMER_GROUPS)));
    m_pProducerBox->setText(ExtText(Zor_Text(ZOR_STR_PRODUCER_GROUPS)));
    for (QLabel* box : {m_pConsumerBox, m_pProducerBox}) {
        box->setFrameShape(QFrame::Box);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Sibling widgets created later lie on top, so without this the frames would cover the
        // grids and bars made before them.
        box->lower();
    }
    Zor_SetUpCaptionBar(m_pConsumerBar, CmdNewConsumer, CmdHelpConsumer, [this](int id) { OnCommand(id); });
    Zor_SetUpCaptionBar(m_pProducerBar, CmdNewProducer, CmdHelpProducer, [this](int id) { OnCommand(id); });
    for (CGridCtrl* grid : {m_pConsumers, m_pProducers}) {
        Zor_SetUpListGrid(grid, this);
        grid->OnFocus = [this](CGridCtrl* g) {
            m_pActive = g;
            UpdateButtons();
        };
        grid->OnSelChange = [this, grid](int row, int column) {
            m_pActive = grid;
            (void)row;
            (void)column;
            UpdateButtons();
        };
        grid->OnActivate = [this, grid](int, int) {
            // A group row opens that group, the closing row a new one.
            const bool producers = grid == m_pProducers;
            m_pActive = grid;
            if (IsRealRow(grid))
                OnCommand(producers ? CmdEditProducer : CmdEditConsumer);
            else if (!m_bReadOnly)
                OnCommand(producers ? CmdNewProducer : CmdNewConsumer);
            UpdateButtons();
        };
    }
    // The help is not part of this build.
    m_pStatus->setText(ExtText(Zor_Text(ZOR_STR_HELP_NOT_BUILT)));
}

Zor_CExtBindingList::~Zor_CExtBindingList() = default;

// Returns 0 without a server and then builds nothing; a missing project is only reported in a
// message and still gives 1. To be called once, since the resource numbers and columns are added
// to whatever is there.
int Zor_CExtBindingList::Init(const std::string& database, int32_t resource, const std::string& resourceFolder,
                              Ruk_CDataServer* server, int readOnly) {
    m_bReadOnly = readOnly;
    m_lResource = resource;
    m_pDataServer = server;
    m_strResourceFolder = LastComponent(resourceFolder);
    m_strProjectFolder = ProjectFolderOf(database);
    m_strIniPath = Zor_SettingsFile(m_strProjectFolder);
    if (!server) return 0;
    Ruk_CObList projects;
    if (server->DsGetProjects(projects) && !projects.OfType<Ruk_CTProject>().empty()) {
        m_bHasProject = true;
        m_strDbVersion = projects.OfType<Ruk_CTProject>().front()->m_DBVersion;
    }
    Ruk_CObList configurations;
    server->DsGetConfigurations(configurations, 1);
    // Numbers are gathered from every configuration read, because ResourceNumberClashes compares a
    // producer's number with those of the whole project and not only with m_lResource.
    for (const Ruk_CTConfiguration* c : configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        server->DsGetResources(resources, c->m_RefConfiguration);
        for (const Ruk_CTResource* r : resources.OfType<Ruk_CTResource>()) m_resourceNumbers.push_back(r->m_ResourceNb);
    }
    OnInitDialog();
    return 1;
}

void Zor_CExtBindingList::OnInitDialog() {
    // Comes first, because the column widths set below come from m_widths and Layout does nothing
    // before the settings are read.
    ReadSettings();
    m_pConsumers->SetNbLinesPerCell(1);
    m_pProducers->SetNbLinesPerCell(1);
    m_pConsumers->InsertColumn(0, "", GRID_STATUS_COLUMN, 2, 80);
    m_pConsumers->SetColumnWidth(0, 20);
    m_pConsumers->SetColumnFixedWidth(0, 1);
    const int consumerTitles[4] = {ZOR_STR_GROUP_NUMBER, ZOR_STR_GROUP_COMMENT, ZOR_STR_RESOURCE_NUMBER,
                                   ZOR_STR_PROJECT};
    // Column 0 holds the status image, so title and width i belong to column i + 1. The producer
    // grid has no such column and starts at 0, with its widths from index 4 on.
    for (int i = 0; i < 4; ++i) {
        m_pConsumers->InsertColumn(i + 1, Zor_Text(consumerTitles[i]), GRID_TEXT_COLUMN, 2, 80);
        m_pConsumers->SetColumnWidth(i + 1, m_widths[i]);
    }
    m_pConsumers->SetImageList(Zor_ImageList(ZOR_BMP_LIST));
    const int producerTitles[2] = {ZOR_STR_GROUP_NUMBER, ZOR_STR_GROUP_COMMENT};
    for (int i = 0; i < 2; ++i) {
        m_pProducers->InsertColumn(i, Zor_Text(producerTitles[i]), GRID_TEXT_COLUMN, 2, 80);
        m_pProducers->SetColumnWidth(i, m_widths[4 + i]);
    }
    // Without a project nothing is loaded, but the fill calls still run and each grid gets its
    // closing row.
    if (!m_bHasProject) {
        plat::usermsg::MessageBox(Zor_Text(ZOR_STR_PROJECT_NOT_FOUND), "Velmora", plat::usermsg::MB_OK);
    } else {
        LoadConsumerGroups(true);
        LoadProducerGroups();
    }
    FillConsumers();
    FillProducers();
    m_pConsumerBar->Attach();
    m_pProducerBar->Attach();
    Layout();
    char title[512];
    // The title text serves as a printf format with one string argument, so it must hold no
    // placeholder but one %s. Longer results are cut to 511 bytes.
    std::snprintf(title, sizeof title, Zor_Text(ZOR_STR_EXT_BINDING_TITLE).c_str(), m_strResourceFolder.c_str());
    setWindowTitle(plat::codepage::ToQString(title));
    UpdateButtons();
}

// ---- the groups

bool Zor_CExtBindingList::ResourceNumberClashes(const ImportedGroup& group,
                                                const std::vector<Ruk_CObject*>& imported) const {
    // A number clashes when this project already uses it, or when another producer project does.
    // Number 3 from "..\PlantA" clashes with 3 from "..\PlantB", but two groups from "..\PlantA"
    // with number 3 do not clash with each other.
    const int32_t number = std::atoi(group.resourceNumber.c_str());
    if (std::find(m_resourceNumbers.begin(), m_resourceNumbers.end(), number) != m_resourceNumbers.end())
        return true;
    // Only the last folder name is compared, without regard to case, so the group's own row among
    // the imported ones is no clash.
    const std::string folder = LastComponent(group.projectPath);
    for (Ruk_CObject* object : imported) {
        const auto* other = static_cast<const Ruk_CTImportedBindingGroups*>(object);
        if (other->m_ResourceNumber == number && !plat::text::EqualsNoCase(LastComponent(other->m_ProjectRelPath), folder))
            return true;
    }
    return false;
}

void Zor_CExtBindingList::LoadConsumerGroups(bool showMessages) {
    m_imported.clear();
    Ruk_CObList rows;
    if (!m_pDataServer->DsGetImportedBindingGroups(rows)) return;
    std::vector<Ruk_CObject*> all;
    // Rows of all resources go in, before the filter below, so a clash with a group of another
    // resource is found too. The pointers are borrowed from rows.
    for (Ruk_CTImportedBindingGroups* row : rows.OfType<Ruk_CTImportedBindingGroups>()) all.push_back(row);
    Zor_CExternalProjectResolver resolver(m_strProjectFolder);
    // Flag and text are shared by all rows, so however many projects fail, one message at most
    // follows the loop.
    int flag = 0;
    std::string text;
    for (const Ruk_CTImportedBindingGroups* row : rows.OfType<Ruk_CTImportedBindingGroups>()) {
        if (row->m_RefResource != m_lResource) continue;
        ImportedGroup group;
        group.projectPath = row->m_ProjectRelPath;
        group.group = std::to_string(row->m_GroupId);
        group.resourceNumber = std::to_string(row->m_ResourceNumber);
        group.key = row->m_RefImportedBindingGroup;
        group.resource = row->m_RefResource;
        Zor_CExternalProject* producer =
            resolver.OpenProject(row->m_ProjectRelPath, &m_projects, &flag, &text, m_strDbVersion);
        const Ruk_CTExportedBindingGroups* found =
            producer ? producer->FindExportedGroup(row->m_GroupId, producer->GetResourceKey(row->m_ResourceNumber))
                     : nullptr;
        // A project that did not open and a group that is not in it end alike: the row is kept,
        // marked invalid and without a comment.
        if (!found) {
            group.invalid = 1;
        } else {
            group.comment = found->m_GroupComment;
            group.invalid = ResourceNumberClashes(group, all) ? 1 : 0;
        }
        m_imported.push_back(std::move(group));
    }
    m_strLastMessage = flag ? text : std::string();
    // OnInitDialog asks for the message; the reloads after an edit or a deletion pass false and
    // stay silent.
    if (showMessages && flag && !text.empty())
        plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
}

// Everything comes from this project's own server, so no other project is opened and there is no
// invalid mark to work out.
void Zor_CExtBindingList::LoadProducerGroups() {
    m_exported.clear();
    Ruk_CObList rows;
    if (!m_pDataServer->DsGetExportedBindingGroups(rows)) return;
    for (const Ruk_CTExportedBindingGroups* row : rows.OfType<Ruk_CTExportedBindingGroups>()) {
        if (row->m_RefResource != m_lResource) continue;
        m_exported.push_back({row->m_GroupComment, std::to_string(row->m_GroupID), row->m_RefExportedBindingGroup,
                              row->m_RefResource});
    }
}

void Zor_CExtBindingList::FillConsumers() {
    CGridCtrl* g = m_pConsumers;
    g->ClearCellDatas();
    g->Clear();
    for (size_t i = 0; i < m_imported.size(); ++i) {
        const ImportedGroup& group = m_imported[i];
        const int row = g->AddRow(kClosingRow, 1, nullptr);
        // The row points into m_imported and owns nothing. The const_cast only satisfies
        // SetRowData; the readers cast back to a const pointer.
        g->SetRowData(row, const_cast<ImportedGroup*>(&group));
        g->SetCellText(row, 0, "");
        if (group.invalid) g->SetCellImage(row, 0, kInvalidImage);
        g->SetCellText(row, 1, group.group);
        g->SetCellText(row, 2, group.comment);
        g->SetCellText(row, 3, group.resourceNumber);
        g->SetCellText(row, 4, group.projectPath);
    }
    // Added even when there are no groups, so a writable dialog still has a row whose activation
    // creates one.
    const int closing = g->AddRow(kClosingRow, 0, nullptr);
    g->SetCellText(closing, 0, kClosingRow);
    g->SetSpecialEmptyRow(closing);
}

void Zor_CExtBindingList::FillProducers() {
    CGridCtrl* g = m_pProducers;
    g->ClearCellDatas();
    g->Clear();
    for (const ExportedGroup& group : m_exported) {
        const int row = g->AddRow(kClosingRow, 1, nullptr);
        // There is no status column here: the group number stands in column 0, where IsRealRow
        // looks for the closing text, and a number never equals it.
        g->SetRowData(row, const_cast<ExportedGroup*>(&group));
        g->SetCellText(row, 0, group.group);
        g->SetCellText(row, 1, group.comment);
    }
    const int closing = g->AddRow(kClosingRow, 0, nullptr);
    g->SetCellText(closing, 0, kClosingRow);
    g->SetSpecialEmptyRow(closing);
}

bool Zor_CExtBindingList::IsRealRow(const CGridCtrl* grid) const {
    int row = -1, column = -1;
    grid->GetCurrentSelection(row, column);
    return row >= 0 && row < grid->GetItemCount() && grid->GetCellText(row, 0) != kClosingRow;
}

// ---- commands

void Zor_CExtBindingList::OnCommand(int id) {
    if (id == CmdDeleteConsumer || id == CmdDeleteProducer) OnDelete();
    if (id == CmdNewProducer || id == CmdEditProducer) OpenProducerGroup(id == CmdNewProducer);
    if (id == CmdNewConsumer || id == CmdEditConsumer) OpenConsumerGroup(id == CmdNewConsumer);
    UpdateButtons();
}

// Gives the lowest free number from 1 up, counted over the groups of all resources. From {4, 1, 2}
// it gives 3; without a server, or when the read fails, 1.
int32_t Zor_CExtBindingList::NextProducerGroupNumber() const {
    Ruk_CObList rows;
    std::vector<int32_t> used;
    if (m_pDataServer && m_pDataServer->DsGetExportedBindingGroups(rows))
        for (const Ruk_CTExportedBindingGroups* row : rows.OfType<Ruk_CTExportedBindingGroups>())
            used.push_back(row->m_GroupID);
    // One pass is enough only in ascending order: unsorted {2, 1} would end at 2, which is taken.
    // A duplicate is passed over, since next has already moved on.
    std::sort(used.begin(), used.end());
    int32_t next = 1;
    for (int32_t number : used)
        if (number == next) ++next;
    return next;
}

void Zor_CExtBindingList::OpenProducerGroup(bool create) {
    // Read-only blocks creating but not opening; the dialog gets the flag, so an existing group
    // can still be looked at.
    if (!m_pDataServer || (create && m_bReadOnly)) return;
    int32_t number = 0, key = 0;
    std::string comment;
    if (create) {
        number = NextProducerGroupNumber();
    } else {
        if (!IsRealRow(m_pProducers)) return;
        int row = -1, column = -1;
        m_pProducers->GetCurrentSelection(row, column);
        const auto* group = static_cast<const ExportedGroup*>(m_pProducers->GetRowData(row));
        if (!group) return;
        // Number, comment and key are copied out, because the reload after the dialog destroys the
        // element that group points to.
        number = std::atoi(group->group.c_str());
        comment = group->comment;
        key = group->key;
    }
    Zor_CProducerBindingList dialog(this, m_pDataServer, m_lResource, number, comment, key, m_bReadOnly);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() == QDialog::Accepted && !create) QeshNotifyVSCResourceModified(m_lResource);
    LoadProducerGroups();
    FillProducers();
    m_pProducers->setFocus();
}

void Zor_CExtBindingList::OpenConsumerGroup(bool create) {
    if (!m_pDataServer || (create && m_bReadOnly)) return;
    std::string path;
    int32_t groupId = 0, resourceNumber = 0, key = 0;
    int invalid = 0;
    if (!create) {
        if (!IsRealRow(m_pConsumers)) return;
        int row = -1, column = -1;
        m_pConsumers->GetCurrentSelection(row, column);
        const auto* group = static_cast<const ImportedGroup*>(m_pConsumers->GetRowData(row));
        if (!group) return;
        path = group->projectPath;
        groupId = std::atoi(group->group.c_str());
        resourceNumber = std::atoi(group->resourceNumber.c_str());
        key = group->key;
        invalid = group->invalid;
    }
    Zor_CConsumerBindingList dialog(this, m_strProjectFolder, path, &m_projects, m_pDataServer, m_lResource,
                                    groupId, resourceNumber, key, invalid, m_bReadOnly);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    // The dialog's result is not looked at: the list is read again after OK and Cancel alike.
    LoadConsumerGroups(false);
    FillConsumers();
    m_pConsumers->setFocus();
}

void Zor_CExtBindingList::OnDelete() {
    if (m_bReadOnly || !m_pDataServer) return;
    if (m_pActive == m_pConsumers && IsRealRow(m_pConsumers)) {
        int row = -1, column = -1;
        m_pConsumers->GetCurrentSelection(row, column);
        const auto* group = static_cast<const ImportedGroup*>(m_pConsumers->GetRowData(row));
        if (!group) return;
        // The key must be read before LoadConsumerGroups, which clears the vector that group
        // points into.
        m_pDataServer->DsDeleteImportedBindingGroup(group->key, 0);
        LoadConsumerGroups(false);
        FillConsumers();
        m_pConsumers->setFocus();
        QeshNotifyVSCResourceModified(m_lResource);
    } else if (IsRealRow(m_pProducers)) {
        int row = -1, column = -1;
        m_pProducers->GetCurrentSelection(row, column);
        const auto* group = static_cast<const ExportedGroup*>(m_pProducers->GetRowData(row));
        if (!group) return;
        const int32_t key = group->key;
        // The group's variables and the parameter values of each go first.
        Ruk_CObList variables, values;
        // Neither read takes a group key, so the loops pick by reference: for group 7 with
        // variables 20 and 21, only values pointing at 20 or 21 go.
        m_pDataServer->DsGetExportedBindingVars(variables);
        m_pDataServer->DsGetInstanceOfExportedVarNetPara(values);
        for (const Ruk_CTExportedBindingVars* v : variables.OfType<Ruk_CTExportedBindingVars>()) {
            if (v->m_RefExportedBindingGroup != key) continue;
            m_pDataServer->DsDeleteExportedBindingVar(v->m_RefExportedBindingVar, 0);
            for (const Ruk_CTInstanceOfExportedVarNetPara* p : values.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
                if (p->m_RefExportedBindingVar == v->m_RefExportedBindingVar)
                    m_pDataServer->DsDeleteInstanceOfExportedVarNetPara(p->m_RefInstance, 0);
        }
        m_pDataServer->DsDeleteExportedBindingGroup(key, 0);
        LoadProducerGroups();
        FillProducers();
        m_pProducers->setFocus();
        QeshNotifyVSCResourceModified(m_lResource);
    }
}

void Zor_CExtBindingList::UpdateButtons() {
    const bool writable = !m_bReadOnly;
    m_pConsumerBar->EnableButton(CmdHelpConsumer, false);
    m_pProducerBar->EnableButton(CmdHelpProducer, false);
    m_pConsumerBar->EnableButton(CmdNewConsumer, writable);
    // In a writable dialog a selected group is enough; in a read-only one its grid must also be
    // the active one, so at most one Edit button is on.
    m_pConsumerBar->EnableButton(CmdEditConsumer, IsRealRow(m_pConsumers) && (writable || m_pActive == m_pConsumers));
    m_pProducerBar->EnableButton(CmdNewProducer, writable);
    m_pProducerBar->EnableButton(CmdEditProducer, IsRealRow(m_pProducers) && (writable || m_pActive == m_pProducers));
    m_pConsumerBar->EnableButton(CmdDeleteConsumer, writable && IsRealRow(m_pConsumers));
    m_pProducerBar->EnableButton(CmdDeleteProducer, writable && IsRealRow(m_pProducers));
}

bool Zor_CExtBindingList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pConsumers || watched == m_pProducers) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete) {
                m_pActive = static_cast<CGridCtrl*>(watched);
                // The press is swallowed so that the grid does not handle it; the deletion itself
                // waits for the release.
                if (type == QEvent::KeyRelease) OnDelete();
                UpdateButtons();
                return true;
            }
            if (key == Qt::Key_F1) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- layout and settings

void Zor_CExtBindingList::ReadSettings() {
    namespace pf = plat::profile;
    const std::string& ini = m_strIniPath;
    const int x = pf::GetInt(ini, kExtSection, "PosX", 0);
    const int y = pf::GetInt(ini, kExtSection, "PosY", 0);
    const int w = pf::GetInt(ini, kExtSection, "Width", 610);
    const int h = pf::GetInt(ini, kExtSection, "Height", 300);
    for (int i = 0; i < 6; ++i) m_widths[i] = pf::GetInt(ini, kExtSection, kExtWidthKeys[i], kExtWidthDefaults[i]);
    // The kept place is the frame's, as move() takes it.
    resize(std::max(w, 400), std::max(h, 220));
    move(std::max(0, x), std::max(0, y));
    placement::PlaceBeside(*this, parentWidget());
    m_bLayoutReady = true;
}

void Zor_CExtBindingList::WriteSettings() {
    namespace pf = plat::profile;
    const std::string& ini = m_strIniPath;
    auto put = [&ini](const char* key, int value) { pf::WriteString(ini, kExtSection, key, std::to_string(value)); };
    const QRect r = placement::KeptGeometry(*this);
    put("PosX", r.x());
    put("PosY", r.y());
    put("Width", r.width());
    put("Height", r.height());
    // Read from the grids and not from m_widths, so that changed widths are kept; keys 0 to 3 map
    // to consumer columns 1 to 4.
    for (int i = 0; i < 4; ++i) put(kExtWidthKeys[i], m_pConsumers->GetColumnWidth(i + 1));
    for (int i = 0; i < 2; ++i) put(kExtWidthKeys[4 + i], m_pProducers->GetColumnWidth(i));
}

void Zor_CExtBindingList::Layout() {
    if (!m_bLayoutReady) return;
    // At 610 by 300, half is 305 and bottom 263: the grids start at 57, are 285 wide and 196 high,
    // and the status text begins at 266. For an odd width the right pane gets the extra pixel, as
    // it takes w - half.
    const int w = width(), h = height(), half = w / 2;
    const int statusHeight = 32;
    const int bottom = h - 5 - statusHeight;
    m_pConsumerBox->setGeometry(5, 5, half - 10, bottom - 5);
    m_pProducerBox->setGeometry(half + 5, 5, w - half - 10, bottom - 5);
    m_pConsumerBar->setGeometry(10, 22, half - 20, 30);
    m_pProducerBar->setGeometry(half + 10, 22, w - half - 20, 30);
    const int top = 22 + 30 + 5;
    m_pConsumers->setGeometry(10, top, half - 20, bottom - 10 - top);
    m_pProducers->setGeometry(half + 10, top, w - half - 20, bottom - 10 - top);
    m_pStatus->setGeometry(5, h - statusHeight - 2, w - 10, statusHeight);
}

void Zor_CExtBindingList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at the first show only; later shows leave the focus and the active pane as they were.
    if (!m_bStarted) {
        m_bStarted = true;
        UpdateButtons();
        m_pConsumers->setFocus();
        m_pActive = m_pConsumers;
    }
    Layout();
}

void Zor_CExtBindingList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Layout();
}

void Zor_CExtBindingList::Stop() {
    // Dialogs over this one run nested event loops through exec, so they are ended before this
    // dialog itself is finished.
    Zor_CancelDialogsOver(this);
    // Set before done, so that a close event from then on does not write the settings.
    m_bStopped = true;
    done(QDialog::Accepted);
}

void Zor_CExtBindingList::closeEvent(QCloseEvent* event) {
    // Runs before the base class handles the close, while window and columns still have the state
    // to keep.
    if (!m_bStopped) WriteSettings();
    QDialog::closeEvent(event);
}

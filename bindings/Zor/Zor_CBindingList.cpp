/*
 * Runs a dialog that shows the links between a project's resources as a matrix (source by row,
 * destination by column) beside a list of the variable bindings those links carry. Init comes
 * first: it loads the recordsets and then builds both grids. Link items own their binding items,
 * while the list's rows carry plain pointers to them, so the list is refilled whenever a link
 * goes. Selecting in the matrix refills the list through ShowBindings, and the grid that last had
 * the focus decides what New, Edit and Delete act on. Changes go to the data server and are
 * mirrored in memory and in the grids.
 */
#include "bindings/Zor/Zor_CBindingList.h"

#include <QApplication>
#include <QHeaderView>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <algorithm>
#include <map>

#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_Images.h"
#include "bindings/Zor/Zor_Panes.h"
#include "bindings/Zor/Zor_Strings.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/WindowPlacement.h"

namespace {

constexpr const char* kSection = "BINDING";
constexpr int kHeaderHeight = 25;
constexpr int kGap = 3;

// The columns of the binding list: the setting of each text column's width.
enum : int { ColFrom, ColFromVar, ColState, ColTo, ColToVar, ColType, ColNetwork };
// Runs parallel to kWidthColumns below and to the defaults in ReadSettings: entry i of each speaks
// of the same column. ColState is left out because its width is fixed.
const char* const kWidthKeys[6] = {"ColumnWidthFrom",  "ColumnWidthFromVar", "ColumnWidthTo",
                                   "ColumnWidthToVar", "ColumnWidthType",    "ColumnWidthNetwork"};
const int kWidthColumns[6] = {ColFrom, ColFromVar, ColTo, ColToVar, ColType, ColNetwork};

// The text up to the last separator (none: the text itself).
std::string FolderOf(const std::string& path) {
    // Takes either kind of separator: "dir/sub/file" gives "dir/sub", and "/file" gives an empty
    // text.
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(0, at);
}

}  // namespace

// Builds the widgets and wires their callbacks; no data is loaded here. The grids, the caption and
// the header are children of the dialog, which deletes them.
Zor_CBindingList::Zor_CBindingList(QWidget* parent)
    : QDialog(parent),
      m_pMatrix(new CGridCtrl(this)),
      m_pList(new CGridCtrl(this)),
      m_pCaption(new CPaneCaptionBar(this)),
      m_pHeader(new QLabel(this)) {
    setWindowTitle(plat::codepage::ToQString(Zor_Text(ZOR_STR_BINDING_LIST_TITLE)));
    setSizeGripEnabled(true);
    setMouseTracking(true);
    m_strDeleteQuestion = Zor_Text(ZOR_STR_DELETE_BINDING_QUESTION);
    m_pHeader->setObjectName("header");
    m_pMatrix->setObjectName("matrix");
    m_pList->setObjectName("bindings");
    m_pHeader->setAlignment(Qt::AlignCenter);
    m_pHeader->setFrameShape(QFrame::Panel);
    m_pHeader->setFrameShadow(QFrame::Sunken);
    m_pCaption->SetTextSource([](int n) { return plat::codepage::ToQString(Zor_Text(n)); });
    m_pCaption->SetImageSource(Zor_Bitmap);
    m_pCaption->AddLeftButtons(CmdNew, 3, ZOR_BMP_LIST, ZOR_STR_NEW_BINDING);
    m_pCaption->AddRightButtons(CmdToggleMatrix, 2, ZOR_BMP_CAPTION_RIGHT, ZOR_STR_TOGGLE_GRID);
    m_pCaption->OnCommand = [this](int id) { OnCommand(id); };
    for (CGridCtrl* grid : {m_pMatrix, m_pList}) {
        // Lets eventFilter see the keys before the grid does, which is how Delete, F1 and Ctrl+H
        // are kept from it.
        grid->installEventFilter(this);
        grid->OnFocus = [this](CGridCtrl* g) { OnGridFocus(g); };
    }
    // The list is refilled before the buttons are set, because UpdateButtons also reads the list's
    // selection.
    m_pMatrix->OnSelChange = [this](int row, int column) {
        ShowBindings(row, column);
        UpdateButtons();
    };
    m_pMatrix->OnActivate = [this](int row, int column) { OnMatrixActivate(row, column); };
    m_pList->OnSelChange = [this](int, int) { UpdateButtons(); };
    m_pList->OnActivate = [this](int row, int column) { OnListActivate(row, column); };
}

Zor_CBindingList::~Zor_CBindingList() = default;

// ---- start

int Zor_CBindingList::Init(const std::string& database, const std::string& firstFolder,
                           const std::string& secondFolder, Ruk_CDataServer* server, int readOnly) {
    // The server is kept as a plain pointer that later commands use, so it must outlive the
    // dialog's work. Init returns 1 when everything was loaded and the dialog was built, else 0.
    m_pDataServer = server;
    m_bReadOnly = readOnly ? 1 : 0;
    m_strFirstFolder = firstFolder;
    m_strSecondFolder = secondFolder;
    m_strIniPath = Zor_SettingsFile(FolderOf(database));
    if (!server) return 0;
    Ruk_CObList projects;
    server->DsGetProjects(projects);
    // The first project row is the one shown. Without a project the dialog still opens, with empty
    // grids and a header text saying so.
    if (const auto rows = projects.OfType<Ruk_CTProject>(); !rows.empty()) {
        m_bHasProject = true;
        m_strProjectName = rows[0]->m_Name;
        m_lRefProject = rows[0]->m_RefProject;
    }
    // The chain stops at the first load that does not return 1. Both type loads fill the one
    // m_types, which is why TypeNameOf has to compare the library as well as the type.
    // Configurations are asked for by project, so they are skipped when there is none.
    const bool loaded =
        server->DsGetElementaryAndArrayTypes(m_types) == 1 &&
        server->DsGetElementaryAndArrayTypesOfAllLibs(m_types) == 1 &&
        server->DsGetNetwork(m_networks) == 1 &&
        (!m_bHasProject || server->DsGetConfigurations(m_configurations, m_lRefProject) == 1) &&
        server->DsGetAllBindedVariablesForProject(m_boundVariables) == 1 &&
        server->DsGetDimensionForSymbols(m_dimensions) == 1 &&
        server->DsGetVarNetParameters(m_netParameters) == 1;
    if (!loaded) return 0;
    OnInitDialog();
    return 1;
}

// The order matters. LoadResources yields the titles and the column width BuildMatrix uses;
// ReadSettings yields the widths BuildListColumns uses; LoadLinks puts pictures into matrix cells
// that must exist by then; Preselect needs the links to fill the list.
void Zor_CBindingList::OnInitDialog() {
    m_pCaption->EnableButton(CmdHelp, false);  // no help module is installed
    if (m_bHasProject) {
        LoadResources();
        m_pMatrix->SetImageList(Zor_ImageList(ZOR_BMP_MATRIX));
        m_pList->SetImageList(Zor_ImageList(ZOR_BMP_LIST));
        ReadSettings();
        BuildMatrix();
        BuildListColumns();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LoadLinks();
        QApplication::restoreOverrideCursor();
        m_pList->SelectCell(0, 0);
        Preselect();
    } else {
        // Without a project the place, the size and the splitter are still wanted, as Layout runs
        // in either case.
        ReadSettings();
    }
    m_pCaption->Attach();
    // The matrix may have been hidden when the settings were kept, so the button is brought in
    // step with the flag just read.
    m_pCaption->SetButtonCheck(CmdToggleMatrix, m_bMatrixHidden != 0);
    Layout();
    UpdateButtons();
}

// A resource's index in m_resources is also its row and its column in the matrix, so the order
// must not change once the matrix is built. The items are held by pointer because links keep their
// addresses.
void Zor_CBindingList::LoadResources() {
    for (const auto* configuration : m_configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList rows;
        m_pDataServer->DsGetResources(rows, configuration->m_RefConfiguration);
        for (const auto* row : rows.OfType<Ruk_CTResource>()) {
            auto item = std::make_unique<Zor_CResourceItem>();
            item->m_strName = row->m_Name;
            item->m_strNumber = std::to_string(row->m_ResourceNb);
            item->m_strConfigName = configuration->m_Name;
            item->m_lRefResource = row->m_RefResource;
            item->m_lRefConfiguration = row->m_RefConfiguration;
            m_resources.push_back(std::move(item));
        }
    }
    // Shares 150 pixels among the resources and the row header, but gives no column less than 30:
    // two resources get 150 / 3 = 50, nine would get 15 and so get 30.
    m_nMatrixColumnWidth = std::max(30, 150 / (static_cast<int>(m_resources.size()) + 1));
    // The matrix is titled with the resources' names (with the
    // configuration's where two configurations have a resource of one
    // name), each column wide enough for its title.
    std::map<std::string, int> named;
    // Counted without regard to case, so "Res" and "RES" count as one name used twice and both get
    // their configuration's name in front.
    for (const auto& item : m_resources) ++named[plat::text::ToUpperAscii(item->m_strName)];
    const QFontMetrics metrics(m_pMatrix->font());
    constexpr int kTitleMargin = 12;
    for (auto& item : m_resources) {
        item->m_strTitle = named[plat::text::ToUpperAscii(item->m_strName)] > 1
                               ? item->m_strConfigName + "." + item->m_strName
                               : item->m_strName;
        // The widest title sets the one width all matrix columns share; it grows from item to item
        // and never shrinks.
        m_nMatrixColumnWidth = std::max(
            m_nMatrixColumnWidth,
            metrics.horizontalAdvance(plat::codepage::ToQString(item->m_strTitle)) + kTitleMargin);
    }
}

// Adds one column and one row per resource in the same pass, which makes the grid square with
// equal indexes for a resource on both sides.
void Zor_CBindingList::BuildMatrix() {
    CGridCtrl& m = *m_pMatrix;
    m.SetRowHeaderMinimumSize(m_nMatrixColumnWidth);
    m.SetRowHeaderSize(m_nMatrixColumnWidth);
    m.SetRowHeaderImageList(Zor_ImageList(ZOR_BMP_MATRIX));
    m.SetBkColor(kGrey);
    for (int i = 0; i < static_cast<int>(m_resources.size()); ++i) {
        const std::string& title = m_resources[i]->m_strTitle;
        m.InsertColumn(i, title, GRID_STATUS_COLUMN, 0, m_nMatrixColumnWidth);
        m.SetColumnFixedWidth(i, 1);
        const int row = m.AddRow("...", 1);
        m.SetRowHeaderText(row, title);
        // The diagonal is grey because a resource is not linked with itself; the commands and the
        // state counts leave these cells out too.
        m.SetCellBkColor(i, i, kGrey);
    }
    // Off-diagonal cells are white until linked.
    for (int i = 0; i < m.GetItemCount(); ++i)
        for (int j = 0; j < m.GetColCount(); ++j)
            if (i != j) m.SetCellBkColor(i, j, 0x00FFFFFF);
    m.SetRowHeaderImage(-1, 0);
    // The row headers hold each resource's picture before its name: as wide
    // as their contents need, however narrow the columns.
    m.SetRowHeaderSize(std::max(m_nMatrixColumnWidth, m.verticalHeader()->sizeHint().width()));
    m.SetNbLinesPerCell(1);
}

void Zor_CBindingList::BuildListColumns() {
    CGridCtrl& l = *m_pList;
    // Indexed by column. The 0 stands at ColState, which has no title and is handled before the
    // table is read.
    const int titles[7] = {ZOR_STR_FROM, ZOR_STR_VARIABLE, 0, ZOR_STR_TO, ZOR_STR_VARIABLE,
                           ZOR_STR_TYPE, ZOR_STR_NETWORK};
    // c counts columns and w counts kept widths. w stands still at ColState, so ColTo (column 3)
    // takes m_nColumnWidth[2], matching the order of kWidthKeys.
    for (int c = 0, w = 0; c < 7; ++c) {
        if (c == ColState) {
            l.InsertColumn(c, "", GRID_STATUS_COLUMN, 0, 25);
            l.SetColumnFixedWidth(c, 1);
            continue;
        }
        l.InsertColumn(c, Zor_Text(titles[c]), GRID_TEXT_COLUMN, 0, m_nColumnWidth[w++]);
    }
    l.SetRowHeaderSize(0);
    // The placeholder row. Its text "..." is what IsBindingRow tests to tell it from a binding, so
    // the two must stay the same.
    l.AddRow("...", 1);
    l.SetNbLinesPerCell(1);
}

// ---- links and bindings

int Zor_CBindingList::FindResource(int32_t key) const {
    // The index found serves as matrix row or column; -1 says that no loaded resource has this
    // key.
    for (size_t i = 0; i < m_resources.size(); ++i)
        if (m_resources[i]->m_lRefResource == key) return static_cast<int>(i);
    return -1;
}

// Runs after BuildMatrix, since it sets the picture of each link's cell, and after the types,
// symbols and networks are loaded, since MakeBinding looks them up.
void Zor_CBindingList::LoadLinks() {
    Ruk_CObList links;
    m_pDataServer->DsGetResourceLinks(links, m_lRefProject);
    for (const auto* row : links.OfType<Ruk_CTResourceLinks>()) {
        const int source = FindResource(row->m_RefStartResource);
        const int destination = FindResource(row->m_RefDesResource);
        if (source < 0 || destination < 0) break;
        auto link =
            Zor_CResourceLinkItem::Create(m_pDataServer, 1, m_resources[source].get(),
                                          m_resources[destination].get(), source, destination);
        // The stored key is needed before the next query, which fetches the link's bindings by it.
        link->m_lKey = row->m_RefResourceLink;
        // The kind of the link doubles as the index of its picture in the matrix's image list.
        m_pMatrix->SetCellImage(source, destination, link->m_nKind);
        Ruk_CObList rows;
        m_pDataServer->DsGetExchangeDataFromResourceLink(rows, link->m_lKey);
        for (const auto* exchange : rows.OfType<Ruk_CTExchangeData>())
            link->m_bindings.push_back(MakeBinding(*exchange, link.get()));
        // Moving the owner leaves the link at its address, so the back pointers its bindings were
        // given above stay good.
        m_links.push_back(std::move(link));
    }
}

// A network can serve a link when the targets of both configurations offer it, as a local network
// inside one configuration and as a distributed one between two.
bool Zor_CBindingList::NetworkUsable(int32_t network, const Zor_CResourceLinkItem& link) const {
    // Gives the target of a configuration, or -1 for a configuration that was not loaded; the
    // caller then treats the network as not offered.
    auto targetOf = [this](int32_t configuration) -> int32_t {
        for (const auto* row : m_configurations.OfType<Ruk_CTConfiguration>())
            if (row->m_RefConfiguration == configuration) return row->m_RefTarget;
        return -1;
    };
    const bool local = link.m_nKind == Zor_CResourceLinkItem::SameConfiguration;
    auto offers = [&](int32_t configuration) {
        const int32_t target = targetOf(configuration);
        if (target < 0) return false;
        Ruk_CObList rows;
        // A query that fails counts as a network that is not offered.
        if (m_pDataServer->DsGetNetworkForTarget(rows, target) != 1) return false;
        for (const auto* row : rows.OfType<Ruk_CQNetwork>())
            if (row->m_RefNet == network && (local ? row->m_LocalNet : row->m_DistributedNet))
                return true;
        return false;
    };
    return offers(link.m_pSrc->m_lRefConfiguration) && offers(link.m_pDest->m_lRefConfiguration);
}

// Network text and parameter flag of a binding for `network`; the network
// flag goes to the ok flag's caller through the item's text being set.
void Zor_CBindingList::SetNetwork(Zor_CVarBindingItem& binding, int32_t network) const {
    // Needs binding.m_pLink to be set already, because the link decides which networks are usable.
    // It leaves m_bOk alone; callers settle that themselves.
    binding.m_lRefNet = network;
    binding.m_bParam = 0;
    for (const auto* row : m_netParameters.OfType<Ruk_CTVarNetParameters>())
        if (row->m_RefNet == network) binding.m_bParam = 1;
    if (!binding.m_pLink || !NetworkUsable(network, *binding.m_pLink)) {
        // An empty text is the mark of a network that cannot be used; MakeBinding reads it as a
        // reason to flag the binding.
        binding.m_strNetwork.clear();
        return;
    }
    // Stays when the target offers the network but m_networks has no row for it, so the text is
    // not empty and does not count as unusable.
    binding.m_strNetwork = "Unknown";
    for (const auto* row : m_networks.OfType<Ruk_CTNetwork>())
        if (row->m_RefNet == network) {
            binding.m_strNetwork = row->m_Name;
            if (!row->m_LocalNet && !row->m_DistributedNet) binding.m_strNetwork.clear();
            return;
        }
}

// Gives an item in every case. A symbol that is not among the bound variables yields one whose
// m_lRefSymbol is 0 and whose texts are not filled in. After new bindings were made,
// ReloadBoundVariables must run first.
std::unique_ptr<Zor_CVariableItem> Zor_CBindingList::MakeVariable(int32_t symbol) const {
    auto item = std::make_unique<Zor_CVariableItem>();
    item->m_lRefSymbol = 0;
    for (const auto* row : m_boundVariables.OfType<Ruk_CQSymbolsForProject>())
        if (row->m_RefSymbols == symbol) {
            // A variable of a POU is shown with its place: "Count" in "Main" becomes "Count@Main".
            // One without a POU name stands alone.
            item->m_strName =
                row->m_POUName.empty() ? row->m_Name : row->m_Name + "@" + row->m_POUName;
            item->m_strType = TypeNameOf(symbol);
            item->m_lRefSymbol = symbol;
            break;
        }
    return item;
}

std::string Zor_CBindingList::TypeNameOf(int32_t symbol) const {
    for (const auto* row : m_boundVariables.OfType<Ruk_CQSymbolsForProject>())
        if (row->m_RefSymbols == symbol) {
            // A type is told by its reference together with its library's. When nothing matches,
            // the name is empty.
            for (const auto* type : m_types.OfType<Ruk_CQElemAndArrayTypes>())
                if (type->m_RefDefType == row->m_RefDefType &&
                    type->m_lLibraryReference == row->m_RefLibrary)
                    return type->m_Name;
            return {};
        }
    return {};
}

// Two variables fit when both are known, their type names agree apart from case, their string
// sizes are equal and their array dimensions have the same extents.
bool Zor_CBindingList::TypesCompatible(int32_t producer, int32_t consumer) const {
    const Ruk_CQSymbolsForProject* first = nullptr;
    const Ruk_CQSymbolsForProject* second = nullptr;
    for (const auto* row : m_boundVariables.OfType<Ruk_CQSymbolsForProject>()) {
        // Two separate tests rather than an else, so that one row can fill both when producer and
        // consumer are the same symbol. The first row found counts.
        if (row->m_RefSymbols == producer && !first) first = row;
        if (row->m_RefSymbols == consumer && !second) second = row;
    }
    if (!first || !second) return false;
    if (!plat::text::EqualsNoCase(TypeNameOf(producer), TypeNameOf(consumer))) return false;
    if (first->m_StringSize != second->m_StringSize) return false;
    if (!first->m_HasDimension && !second->m_HasDimension) return true;
    // The extent is the end less the start, so the bounds themselves may differ; 0 means there is
    // no row for this order.
    auto size = [this](int32_t symbol, int32_t order) {
        for (const auto* row : m_dimensions.OfType<Ruk_CTDimension>())
            if (row->m_RefSymbols == symbol && row->m_Order == order)
                return row->m_End - row->m_Start;
        return 0;
    };
    // Compares the dimensions one by one until both sides run out. 1..10 against 0..9 gives 9 and
    // 9, then 0 and 0 at order 2, so they fit; 1..10 against 1..5 gives 9 and 4, so they do not.
    for (int32_t order = 1;; ++order) {
        const int32_t a = size(producer, order);
        const int32_t b = size(consumer, order);
        if (a != b) return false;
        if (a == 0) return true;
    }
}

std::unique_ptr<Zor_CVarBindingItem> Zor_CBindingList::MakeBinding(const Ruk_CTExchangeData& row,
                                                                   Zor_CResourceLinkItem* link) {
    auto item = std::make_unique<Zor_CVarBindingItem>();
    item->m_lKey = row.m_RefDataLink;
    // Set before SetNetwork, which would clear the network's text for a binding without a link.
    item->m_pLink = link;
    SetNetwork(*item, row.m_RefNet);
    item->m_pSrc = MakeVariable(row.m_RefSymbolSrc);
    item->m_pDest = MakeVariable(row.m_RefSymbolDest);
    // Comes after SetNetwork because an empty network text makes the binding not ok, even when the
    // types fit.
    item->m_bOk =
        TypesCompatible(row.m_RefSymbolSrc, row.m_RefSymbolDest) && !item->m_strNetwork.empty();
    item->m_b1499 = row.m_Is1499 ? 1 : 0;
    return item;
}

// Compares addresses, which works because links are created with the pointers held in m_resources.
// The pointer returned belongs to m_links and ends with DeleteLink.
Zor_CResourceLinkItem* Zor_CBindingList::FindLink(int source, int destination) const {
    // A whole row, a whole column or the corner comes in as -1 and finds no link.
    if (source < 0 || destination < 0 || source >= static_cast<int>(m_resources.size()) ||
        destination >= static_cast<int>(m_resources.size()))
        return nullptr;
    for (const auto& link : m_links)
        if (link->m_pSrc == m_resources[source].get() &&
            link->m_pDest == m_resources[destination].get())
            return link.get();
    return nullptr;
}

// ---- display

void Zor_CBindingList::ShowBindings(int row, int column) {
    // Rebuilds the list for a matrix selection, where -1 stands for all sources or all
    // destinations. The pairs of resources are collected first, and then the bindings of those
    // that have a link are listed.
    CGridCtrl& l = *m_pList;
    l.ClearCellDatas();
    l.DeleteAllItems();
    const int n = static_cast<int>(m_resources.size());
    std::vector<std::pair<int, int>> pairs;
    if (row >= 0 && column >= 0) {
        // A diagonal cell leaves the pairs empty, so the list shows just the placeholder.
        if (row != column) pairs.emplace_back(row, column);
    } else if (row < 0 && column >= 0) {
        for (int i = 0; i < n; ++i) pairs.emplace_back(i, column);
    } else if (row >= 0) {
        for (int j = 0; j < n; ++j) pairs.emplace_back(row, j);
    } else {
        // Goes column by column, so the bindings of everything are grouped by destination: with
        // two resources the pairs are (0,0), (1,0), (0,1), (1,1).
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) pairs.emplace_back(i, j);
    }
    int count = 0;
    for (const auto& [source, destination] : pairs) {
        // Whole rows and columns were collected with their diagonal cell, which is dropped here.
        if (source == destination) continue;
        Zor_CResourceLinkItem* link = FindLink(source, destination);
        if (!link) continue;
        const std::string from = link->m_pSrc->m_strNumber + ":" + link->m_pSrc->m_strName;
        const std::string to = link->m_pDest->m_strNumber + ":" + link->m_pDest->m_strName;
        for (const auto& binding : link->m_bindings) {
            if (!binding->m_pSrc || !binding->m_pDest || !binding->m_pLink) continue;
            const int r = l.AddRow("...", 1);
            // The row borrows the binding from its link. EditBinding and OnDelete cast this
            // pointer back, so it must be a Zor_CVarBindingItem, and the list must be refilled
            // once a link is deleted.
            l.SetRowData(r, binding.get());
            l.SetCellText(r, ColFrom, from);
            l.SetCellText(r, ColFromVar, binding->m_pSrc->m_strName);
            l.SetCellBkColor(r, ColState, kGrey);
            // Two questions pick one of four pictures: whether the binding's network has
            // parameters, and whether the binding is ok.
            const int image = binding->m_bParam ? (binding->m_bOk ? ImageOkParam : ImageErrParam)
                                                : (binding->m_bOk ? ImageOk : ImageErr);
            l.SetCellImage(r, ColState, image);
            l.SetCellText(r, ColTo, to);
            l.SetCellText(r, ColToVar, binding->m_pDest->m_strName);
            l.SetCellText(r, ColType, binding->m_pDest->m_strType);
            l.SetCellBkColor(r, ColType, kGrey);
            l.SetCellText(r, ColNetwork, binding->m_strNetwork);
            l.SetCellBkColor(r, ColNetwork, kGrey);
            for (int c : {ColFrom, ColFromVar, ColTo, ColToVar, ColType, ColNetwork})
                l.SetCellTextAlign(r, c, GRID_ALIGN_LEFT);
            // Comes after the other colours and covers the resource and variable columns; state,
            // type and network keep their grey.
            if (binding->m_b1499)
                for (int c : {ColFrom, ColFromVar, ColTo, ColToVar})
                    l.SetCellBkColor(r, c, m_crBinding1499);
            ++count;
        }
    }
    // The placeholder closes the list. UpdateButtons offers New from the list when this row is
    // selected, which is why its index is handed to the grid.
    const int placeholder = l.AddRow("...", 0);
    l.SetCellTextAlign(placeholder, 0, GRID_ALIGN_LEFT);
    l.SetSpecialEmptyRow(placeholder);
    // The list was emptied above, so count is the placeholder's index: three bindings take rows 0
    // to 2 and the placeholder is row 3.
    l.SelectCell(count, 0);
    // Gives the focus back to the pane that last had it; while neither has had it, the focus is
    // left where it is.
    if (m_focus == Focus::List)
        l.setFocus();
    else if (m_focus == Focus::Matrix)
        m_pMatrix->setFocus();
}

int Zor_CBindingList::FindResourceOfFolder(const std::string& folder) const {
    const auto last = folder.find_last_of("\\/");
    // Ends here for a separator at position 0 as well, since last - 1 would then wrap round and
    // the next search would cover the whole text.
    if (last == std::string::npos || last == 0) return -1;
    // The last two parts of the path name the configuration and the resource. In "P/Cfg/Res1" the
    // separators are at 5 and 1, which gives "Res1" and the three characters "Cfg". "Cfg/Res1" has
    // one separator and finds nothing. The names are compared with regard to case.
    const auto before = folder.find_last_of("\\/", last - 1);
    if (before == std::string::npos) return -1;
    const std::string resource = folder.substr(last + 1);
    const std::string configuration = folder.substr(before + 1, last - before - 1);
    for (size_t i = 0; i < m_resources.size(); ++i)
        if (m_resources[i]->m_strName == resource &&
            m_resources[i]->m_strConfigName == configuration)
            return static_cast<int>(i);
    return -1;
}

// The first folder chooses the source row and the second the destination column. A folder that
// names no resource gives -1 and so widens the selection to a whole column, a whole row or
// everything.
void Zor_CBindingList::Preselect() {
    const int row = FindResourceOfFolder(m_strFirstFolder);
    const int column = FindResourceOfFolder(m_strSecondFolder);
    m_pMatrix->DeselectAll();
    m_pMatrix->SelectCell(row, column);
    // Called directly, so that the list is filled without relying on the grid to report the
    // selection.
    ShowBindings(row, column);
}

// Guards the casts of the row data: a row counts when it exists, does not hold the placeholder's
// text and carries a pointer.
bool Zor_CBindingList::IsBindingRow(int row) const {
    return row >= 0 && row < m_pList->GetItemCount() && m_pList->GetCellText(row, 0) != "..." &&
           m_pList->GetRowData(row) != nullptr;
}

// ---- states of the matrix

int Zor_CBindingList::ColumnState(int column) const {
    // Gives 0 when no cell of the column is linked, 1 when all are and -1 when some are. With
    // three resources, column 1 has the cells of rows 0 and 2; one link among them gives -1. The
    // diagonal is not counted, and a single resource gives 0.
    int linked = 0, cells = 0;
    for (int i = 0; i < static_cast<int>(m_resources.size()); ++i) {
        if (i == column) continue;
        ++cells;
        if (HasLink(i, column)) ++linked;
    }
    if (linked == 0) return 0;
    return linked == cells ? 1 : -1;
}

int Zor_CBindingList::RowState(int row) const {
    // The same three answers as ColumnState, for the destinations of one source.
    int linked = 0, cells = 0;
    for (int j = 0; j < static_cast<int>(m_resources.size()); ++j) {
        if (j == row) continue;
        ++cells;
        if (HasLink(row, j)) ++linked;
    }
    if (linked == 0) return 0;
    return linked == cells ? 1 : -1;
}

int Zor_CBindingList::MatrixState() const {
    // Sums up the row states. A partly linked row (-1) rules out both "all" and "none", as does a
    // mixture of full and empty rows, so either gives -1.
    const int n = static_cast<int>(m_resources.size());
    if (n == 0) return 0;
    bool all = true, none = true;
    for (int i = 0; i < n; ++i) {
        const int state = RowState(i);
        if (state != 1) all = false;
        if (state != 0) none = false;
    }
    return all ? 1 : none ? 0 : -1;
}

// ---- commands

void Zor_CBindingList::CreateLink(int source, int destination) {
    // The picture and the entry in m_links follow only once an item was made. Callers check
    // beforehand that the pair has no link yet.
    auto link = Zor_CResourceLinkItem::Create(m_pDataServer, 0, m_resources[source].get(),
                                              m_resources[destination].get(), source, destination);
    if (!link) return;
    m_pMatrix->SetCellImage(source, destination, link->m_nKind);
    m_links.push_back(std::move(link));
}

void Zor_CBindingList::DeleteLink(int source, int destination) {
    m_pMatrix->SetCellImage(source, destination, -1);
    Zor_CResourceLinkItem* link = FindLink(source, destination);
    if (!link) return;
    // The link stays in memory unless the server reports that it deleted the stored one.
    if (m_pDataServer->DsDeleteResourceLinks(link->m_lKey, link->m_pSrc->m_lRefResource,
                                             link->m_pDest->m_lRefResource) != 1)
        return;
    // Erasing the owner destroys the link with all its bindings. Rows of the list may still point
    // to them, so ShowBindings has to follow.
    m_links.erase(std::find_if(m_links.begin(), m_links.end(),
                               [link](const auto& l) { return l.get() == link; }));
}

// Creates links (deleteFlag 0) or deletes them for a cell, a column, a row or the whole matrix.
// The callers refill the list afterwards.
void Zor_CBindingList::ApplyLinks(int deleteFlag, int row, int column) {
    const int n = static_cast<int>(m_resources.size());
    // Stands last in each condition below, so the question is put only when there is something to
    // delete. Its text follows the focus, see OnGridFocus.
    auto confirmed = [this] {
        return Zor_CDeleteQuestion::Ask(m_strDeleteQuestion) == plat::usermsg::IDYES;
    };
    if (row >= 0 && column >= 0) {
        if (row != column) {
            // An existing link is not made a second time; activating its cell changes nothing.
            if (!deleteFlag && !HasLink(row, column))
                CreateLink(row, column);
            else if (deleteFlag && HasLink(row, column) && confirmed())
                DeleteLink(row, column);
        }
    } else if (column >= 0) {
        // A whole column is filled only when it is empty and cleared only when it is full. A mixed
        // column (-1) is left alone either way, which also keeps CreateLink from meeting an
        // existing link. Rows and the whole matrix follow the same rule.
        if (!deleteFlag && ColumnState(column) == 0) {
            for (int i = 0; i < n; ++i)
                if (i != column) CreateLink(i, column);
        } else if (deleteFlag && ColumnState(column) == 1 && confirmed()) {
            for (int i = 0; i < n; ++i)
                if (i != column) DeleteLink(i, column);
        }
    } else if (row >= 0) {
        if (!deleteFlag && RowState(row) == 0) {
            for (int j = 0; j < n; ++j)
                if (j != row) CreateLink(row, j);
        } else if (deleteFlag && RowState(row) == 1 && confirmed()) {
            for (int j = 0; j < n; ++j)
                if (j != row) DeleteLink(row, j);
        }
    } else {
        if (!deleteFlag && MatrixState() == 0) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (i != j) CreateLink(i, j);
        } else if (deleteFlag && MatrixState() == 1 && confirmed()) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (i != j) DeleteLink(i, j);
        }
    }
    m_pMatrix->setFocus();
}

int Zor_CBindingList::ReloadBoundVariables() {
    // Emptied first, so that the symbols are not held twice. The reload is needed after the
    // binding dialog because MakeVariable and TypesCompatible know only the symbols in this set.
    m_boundVariables.RemoveAll();
    return m_pDataServer->DsGetAllBindedVariablesForProject(m_boundVariables);
}

// Creates a binding in the selected matrix cell or edits the one selected in the list, and gives 1
// when something was made or changed. Editing is allowed in read-only mode, with the mode passed
// on to the dialog.
int Zor_CBindingList::EditBinding(int create) {
    if (m_bReadOnly && create) return 0;
    int row = -1, column = -1;
    m_pMatrix->GetCurrentSelection(row, column);
    int listRow = -1, listColumn = -1;
    m_pList->GetCurrentSelection(listRow, listColumn);
    Zor_CVarBindingItem* binding = nullptr;
    int source = row, destination = column;
    if (create) {
        // A new binding needs one linked cell off the diagonal; OnNew makes the link before it
        // calls.
        if (row < 0 || column < 0 || row == column || !HasLink(row, column)) return 0;
    } else {
        if (!IsBindingRow(listRow)) return 0;
        binding = static_cast<Zor_CVarBindingItem*>(m_pList->GetRowData(listRow));
        // The resources come from the binding's own link, since the matrix may have a whole row, a
        // whole column or everything selected.
        source = FindResource(binding->m_pLink->m_pSrc->m_lRefResource);
        destination = FindResource(binding->m_pLink->m_pDest->m_lRefResource);
        if (source < 0 || destination < 0) return 0;
    }
    const Zor_CResourceItem& src = *m_resources[source];
    const Zor_CResourceItem& dest = *m_resources[destination];

    QApplication::setOverrideCursor(Qt::WaitCursor);
    Fum_CCreateBinding dialog(nullptr);
    dialog.PutDataServer(m_pDataServer);
    dialog.PutPrjNameAndRef(m_strProjectName, m_lRefProject);
    dialog.PutResSrcNameAndRef(src.m_strName, src.m_lRefResource);
    dialog.PutConfigSrcNameAndRef(src.m_strConfigName, src.m_lRefConfiguration);
    dialog.PutResDestNameAndRef(dest.m_strName, dest.m_lRefResource);
    dialog.PutConfigDestNameAndRef(dest.m_strConfigName, dest.m_lRefConfiguration);
    dialog.PutDebug(m_bReadOnly);
    dialog.PutCreate(create ? 1 : 0);
    // Declared outside the block because the dialog is handed a pointer to it. The rows fetched
    // below end with their block, hence the copy, which lasts until the dialog has run.
    std::unique_ptr<Ruk_CTExchangeData> edited;
    if (!create) {
        Ruk_CObList rows;
        m_pDataServer->DsGetExchangeDataFromResourceLink(rows, binding->m_pLink->m_lKey);
        for (const auto* exchange : rows.OfType<Ruk_CTExchangeData>())
            if (exchange->m_RefDataLink == binding->m_lKey)
                edited = std::make_unique<Ruk_CTExchangeData>(*exchange);
        dialog.PutExchangeData(edited.get());
    }
    QApplication::restoreOverrideCursor();
    // Lets Stop reach the dialog while exec runs; cleared straight afterwards because the dialog
    // is local to this call.
    m_pRunningBinding = &dialog;
    const int result = dialog.exec();
    m_pRunningBinding = nullptr;
    // Stop may have ended this dialog while the binding dialog was running. Nothing is then
    // changed in the grids.
    if (result == QDialog::Rejected || !isVisible()) return 0;

    if (create) {
        // Must come before MakeBinding, which takes the names and types of the new binding's
        // variables from this set.
        ReloadBoundVariables();
        Zor_CResourceLinkItem* link = FindLink(row, column);
        if (!link) return 0;
        Ruk_CObList rows;
        m_pDataServer->DsGetExchangeDataFromResourceLink(rows, link->m_lKey);
        const Ruk_CTExchangeData* found = nullptr;
        for (const auto* exchange : rows.OfType<Ruk_CTExchangeData>())
            if (exchange->m_RefDataLink == dialog.m_lRefDataLink) found = exchange;
        // The binding is taken from what the server stored, not from the dialog's fields; without
        // a stored row nothing is added.
        if (!found) return 0;
        link->m_bindings.push_back(MakeBinding(*found, link));
        binding = link->m_bindings.back().get();
    } else {
        if (!dialog.m_bChanged) return 0;
        ReloadBoundVariables();
        // The item is updated in place, so its address and its position in the link stay the same
        // and the row selected below is the same binding.
        binding->m_lKey = dialog.m_lRefDataLink;
        // A first value: ShareNetwork sets it again from the types when it finds the stored row of
        // this binding.
        binding->m_bOk = 1;
        SetNetwork(*binding, dialog.m_lRefNet);
        binding->m_pSrc = MakeVariable(dialog.m_lRefSymbolSrc);
        binding->m_pDest = MakeVariable(dialog.m_lRefSymbolDest);
    }
    ShareNetwork(*binding);
    // Drawing is held back while the list is emptied, filled and selected anew.
    m_pList->SetRedraw(false);
    // row and column are still the matrix selection, so the list shows the same range as before
    // the edit.
    ShowBindings(row, column);
    m_pList->DeselectAll();
    // A new binding is the last of its link and stands just above the placeholder: four bindings
    // and the placeholder make five items, so the row is 5 - 2 = 3. An edited one keeps its row.
    m_pList->SelectCell(create ? m_pList->GetItemCount() - 2 : listRow, std::max(0, listColumn));
    m_pList->SetRedraw(true);
    m_pList->setFocus();
    return 1;
}

// All bindings of one link go over one network: the others take the
// edited binding's, in memory and in the database.
void Zor_CBindingList::ShareNetwork(Zor_CVarBindingItem& binding) {
    Zor_CResourceLinkItem* link = binding.m_pLink;
    Ruk_CObList rows;
    m_pDataServer->DsGetExchangeDataFromResourceLink(rows, link->m_lKey);
    // In memory first: SetNetwork also renews the network's text and the parameter flag of the
    // other bindings.
    for (const auto& other : link->m_bindings)
        if (other.get() != &binding && other->m_lRefNet != binding.m_lRefNet)
            SetNetwork(*other, binding.m_lRefNet);
    for (auto* row : rows.OfType<Ruk_CTExchangeData>()) {
        // FindBinding takes the destination's symbol before the source's, the reverse of
        // TypesCompatible.
        if (Zor_CVarBindingItem* item =
                link->FindBinding(row->m_RefSymbolDest, row->m_RefSymbolSrc))
            item->m_bOk = TypesCompatible(row->m_RefSymbolSrc, row->m_RefSymbolDest);
        // Rows that already have the network are not written again.
        if (row->m_RefNet != binding.m_lRefNet) {
            row->m_RefNet = binding.m_lRefNet;
            m_pDataServer->DsAddOrPutExchangeData(*row, 0);
        }
    }
}

void Zor_CBindingList::OnNew() {
    if (m_bReadOnly) return;
    int row = -1, column = -1;
    m_pMatrix->GetCurrentSelection(row, column);
    if (row < 0 || column < 0) return;
    // Remembered before ApplyLinks, since afterwards it could no longer be told whether the link
    // was there before or was made by this call.
    const bool linked = HasLink(row, column);
    if (!linked) {
        ApplyLinks(0, row, column);
        ShowBindings(row, column);
    }
    // EditBinding needs the link in place, which is why it is created ahead of the dialog and
    // taken back below if no binding came of it.
    if (EditBinding(1) == 1) {
        m_pList->setFocus();
        return;
    }
    // The link made for a binding that was not made (the binding dialog
    // cancelled) goes again, so that the matrix shows what it showed and New
    // stays at hand.
    Zor_CResourceLinkItem* made = linked ? nullptr : FindLink(row, column);
    Ruk_CObList stored;
    // The link goes only when it has no bindings in memory and the server confirms that none are
    // stored; a failed query keeps it. It goes without a question, as the user made nothing in it.
    if (made && made->m_bindings.empty() &&
        m_pDataServer->DsGetExchangeDataFromResourceLink(stored, made->m_lKey) == 1 &&
        stored.IsEmpty()) {
        DeleteLink(row, column);
        ShowBindings(row, column);
        m_pMatrix->setFocus();
    }
}

void Zor_CBindingList::OnEdit() {
    int row = -1, column = -1;
    m_pList->GetCurrentSelection(row, column);
    // Read-only mode is not tested here, so a binding can still be opened and looked at.
    if (!IsBindingRow(row)) return;
    EditBinding(0);
    m_pList->setFocus();
}

void Zor_CBindingList::OnDelete() {
    if (m_bReadOnly) return;
    // The pane that last had the focus decides whether links or a binding are deleted; before
    // either had it, nothing is.
    if (m_focus == Focus::Matrix) {
        int row = -1, column = -1;
        m_pMatrix->GetCurrentSelection(row, column);
        ApplyLinks(1, row, column);
        // Refilling is a must here: the rows may point to bindings that went with their link.
        ShowBindings(row, column);
        return;
    }
    if (m_focus != Focus::List) return;
    int row = -1, column = -1;
    m_pList->GetCurrentSelection(row, column);
    if (!IsBindingRow(row)) return;
    if (Zor_CDeleteQuestion::Ask(m_strDeleteQuestion) != plat::usermsg::IDYES) return;
    auto* binding = static_cast<Zor_CVarBindingItem*>(m_pList->GetRowData(row));
    Zor_CResourceLinkItem* link = binding->m_pLink;
    // Found by address, as the row's pointer is the one the link owns.
    auto it = std::find_if(link->m_bindings.begin(), link->m_bindings.end(),
                           [binding](const auto& b) { return b.get() == binding; });
    // The erase frees the item, so binding must not be used after it; the key is read before.
    if (it != link->m_bindings.end() && m_pDataServer->DsDeleteExchangeData(binding->m_lKey) == 1)
        link->m_bindings.erase(it);
    // The whole row is selected so that RemoveSelectedItems takes this one.
    m_pList->SelectItem(row);
    m_pList->RemoveSelectedItems();
    // The same index now holds the next binding or the placeholder. The column is -1 after a whole
    // row was selected and becomes 0.
    m_pList->SelectCell(row, std::max(0, column));
    m_pList->setFocus();
}

void Zor_CBindingList::ToggleMatrix() {
    m_bMatrixHidden = m_bMatrixHidden ? 0 : 1;
    m_pCaption->SetButtonCheck(CmdToggleMatrix, m_bMatrixHidden != 0);
    Layout();
}

void Zor_CBindingList::OnCommand(int id) {
    switch (id) {
        case CmdNew:
            OnNew();
            break;
        case CmdEdit:
            OnEdit();
            break;
        case CmdDelete:
            OnDelete();
            break;
        case CmdToggleMatrix:
            ToggleMatrix();
            break;
        default:
            break;  // help: no help module
    }
    // A command can change links, bindings, the selection or the focus, and the buttons depend on
    // all four.
    UpdateButtons();
}

void Zor_CBindingList::OnMatrixActivate(int row, int column) {
    if (m_bReadOnly) return;
    // Activating creates and never deletes: an unlinked cell gets its link, and an empty row,
    // column or matrix is filled. For anything else the list is just shown again.
    ApplyLinks(0, row, column);
    ShowBindings(row, column);
    UpdateButtons();
}

void Zor_CBindingList::OnListActivate(int row, int) {
    if (row < 0) return;
    // A binding opens for editing, in read-only mode too; the placeholder stands for a new
    // binding.
    if (IsBindingRow(row))
        OnEdit();
    else if (!m_bReadOnly)
        OnNew();
    UpdateButtons();
}

void Zor_CBindingList::OnGridFocus(CGridCtrl* grid) {
    // Keeps the last grid that had the focus. It is not reset when a caption button or a question
    // takes the focus, so a command still knows its pane.
    m_focus = grid == m_pList ? Focus::List : Focus::Matrix;
    // The question must fit what Delete would remove, bindings in the list and links in the
    // matrix.
    m_strDeleteQuestion = Zor_Text(m_focus == Focus::List ? ZOR_STR_DELETE_BINDING_QUESTION
                                                          : ZOR_STR_DELETE_LINK_QUESTION);
    UpdateButtons();
}

void Zor_CBindingList::Stop() {
    // The dialogs over this one end first (the binding dialog and what it
    // shows), so that their runs return and this one's can.
    Zor_CancelDialogsOver(this);
    if (m_pRunningBinding && m_pRunningBinding->isVisible()) m_pRunningBinding->reject();
    // Hides the dialog, which EditBinding checks after its own dialog has returned, so an
    // interrupted edit leaves the data as it was.
    done(QDialog::Accepted);
}

void Zor_CBindingList::SetDebug(int readOnly) {
    m_bReadOnly = readOnly ? 1 : 0;
    UpdateButtons();
}

// Sets New, Edit and Delete from the focus, both selections and the read-only flag. It must run
// after a change to any of them.
void Zor_CBindingList::UpdateButtons() {
    int row = -1, column = -1;
    m_pMatrix->GetCurrentSelection(row, column);
    int listRow = -1, listColumn = -1;
    m_pList->GetCurrentSelection(listRow, listColumn);
    const bool cell = row >= 0 && column >= 0 && row != column;
    const bool bindingRow = IsBindingRow(listRow);
    bool canNew = false;
    if (!m_bReadOnly && cell) {
        // From the matrix, New is for a cell without a link. From the list it is for the
        // placeholder row, with one cell off the diagonal selected in the matrix.
        if (m_focus == Focus::Matrix)
            canNew = !HasLink(row, column);
        else
            canNew = listRow >= 0 && listColumn >= 0 && listRow == m_pList->GetSpecialEmptyRow();
    }
    bool canDelete = false;
    if (!m_bReadOnly) {
        // The same conditions as in ApplyLinks, so the button is enabled just when a delete would
        // find something: a linked cell, or a row, column or matrix that is fully linked.
        if (m_focus == Focus::Matrix) {
            if (row >= 0 && column >= 0)
                canDelete = row != column && HasLink(row, column);
            else if (column >= 0)
                canDelete = ColumnState(column) == 1;
            else if (row >= 0)
                canDelete = RowState(row) == 1;
            else
                canDelete = MatrixState() == 1;
        } else {
            canDelete = bindingRow;
        }
    }
    m_pCaption->EnableButton(CmdNew, canNew);
    // Not tied to read-only mode, as the binding dialog can show a binding without changing it.
    m_pCaption->EnableButton(CmdEdit, m_focus == Focus::List && bindingRow);
    m_pCaption->EnableButton(CmdDelete, canDelete);
}

// ---- keys

bool Zor_CBindingList::OnKeyRelease(int key, Qt::KeyboardModifiers modifiers) {
    // Gives true when the key is used up, so that eventFilter keeps the release from the grid.
    int row = -1, column = -1;
    m_pMatrix->GetCurrentSelection(row, column);
    switch (key) {
        case Qt::Key_Space:
            if (m_focus != Focus::Matrix) return false;
            ShowBindings(row, column);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (m_focus == Focus::Matrix) {
                // A whole row or column (-1) is shown as its first cell: the selection (-1, 2)
                // lists the bindings of cell (0, 2).
                ShowBindings(std::max(row, 0), std::max(column, 0));
            } else if (m_focus == Focus::List) {
                int listRow = -1, listColumn = -1;
                m_pList->GetCurrentSelection(listRow, listColumn);
                // Without a current row the arrows start at the first one, in the current column
                // if there is one.
                if (listRow < 0) m_pList->SelectCell(0, std::max(listColumn, 0));
            }
            return true;
        case Qt::Key_Delete:
            if (!m_bReadOnly) OnDelete();
            return true;
        case Qt::Key_F1:
            return true;  // no help module
        case Qt::Key_H:
            // A plain H is left to the grid.
            if (!(modifiers & Qt::ControlModifier)) return false;
            ToggleMatrix();
            return true;
        default:
            return false;
    }
}

bool Zor_CBindingList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pMatrix || watched == m_pList) {
        // The work is done on release, when the grid has already moved its selection on the press;
        // the arrow keys rely on this.
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool consumed = OnKeyRelease(key->key(), key->modifiers());
            // Runs for every released key, consumed or not, because the grid may have changed its
            // selection by itself.
            UpdateButtons();
            if (consumed) return true;
        } else if (event->type() == QEvent::KeyPress) {
            // The keys handled on release do nothing of the grid's own.
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Without this, the grid could act on the press of Delete itself, and OnDelete would
            // run on the release as well.
            if (key == Qt::Key_Delete || key == Qt::Key_F1 ||
                (key == Qt::Key_H &&
                 (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- layout, splitter and settings

void Zor_CBindingList::Layout() {
    // Places everything from m_nHeaderRight and the hidden flag. With the matrix hidden, right is
    // -3, so right + kGap is 0 and the list takes the full width; with 155 the list starts at 158.
    const int w = width();
    const int h = height();
    const int right = m_bMatrixHidden ? -kGap : m_nHeaderRight;
    const int left = m_bMatrixHidden ? -kGap : 0;
    m_pHeader->setText(plat::codepage::ToQString(
        m_bHasProject ? m_strProjectName : Zor_Text(ZOR_STR_PROJECT_NOT_FOUND)));
    m_pHeader->setGeometry(left, 0, right - left, kHeaderHeight);
    m_pHeader->setVisible(!m_bMatrixHidden);
    m_pMatrix->setGeometry(left, kHeaderHeight + kGap, right - left, h - kHeaderHeight - kGap);
    m_pMatrix->setVisible(!m_bMatrixHidden);
    m_pCaption->setGeometry(right + kGap, 0, w - right - kGap, kHeaderHeight);
    m_pList->setGeometry(right + kGap, kHeaderHeight + kGap, w - right - kGap,
                         h - kHeaderHeight - kGap);
}

// The splitter's x for a pointer at x: it keeps both panes on screen.
static int SplitterX(int x, int width) { return std::clamp(x, 9, std::max(9, width - 12)); }

void Zor_CBindingList::MoveSplitter(int x) {
    // Keeps the pointer between 9 and the width less 12: in a dialog 610 wide, 700 becomes 598.
    // The outer max keeps the range valid in a very narrow dialog.
    x = SplitterX(x, width());
    // Puts the pointer in the middle of the gap: for x = 200 the panes end before 199, the gap is
    // 199 to 201 and the list starts at 202.
    m_nHeaderRight = x - 1;
    Layout();
}

void Zor_CBindingList::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    // The gap between the panes is the handle. The dialog gets the press there because no child
    // widget covers it.
    if (event->button() == Qt::LeftButton && !m_bMatrixHidden &&
        x >= m_pMatrix->geometry().right() && x <= m_pList->x()) {
        m_bDragging = true;
        setCursor(Qt::SplitHCursor);
        // Made at the first drag and then used again; it belongs to the dialog.
        if (!m_pDragLine) m_pDragLine = new QRubberBand(QRubberBand::Line, this);
        m_pDragLine->setGeometry(SplitterX(x, width()), 0, 2, height());
        m_pDragLine->show();
        m_pDragLine->raise();
        return;
    }
    QDialog::mousePressEvent(event);
}

void Zor_CBindingList::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    const bool inGap = !m_bMatrixHidden && x >= m_pMatrix->geometry().right() && x <= m_pList->x();
    // Mouse tracking, set in the constructor, brings moves here without a pressed button, so the
    // cursor changes as soon as the pointer is over the gap.
    setCursor(m_bDragging || inGap ? Qt::SplitHCursor : Qt::ArrowCursor);
    // Just the line follows the pointer; the panes are laid out once, on release.
    if (m_bDragging && m_pDragLine) m_pDragLine->move(SplitterX(x, width()), 0);
    QDialog::mouseMoveEvent(event);
}

void Zor_CBindingList::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = false;
        if (m_pDragLine) m_pDragLine->hide();
        MoveSplitter(event->position().toPoint().x());
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

// Runs before BuildListColumns and Layout, which use the widths, the splitter and the hidden flag
// read here.
void Zor_CBindingList::ReadSettings() {
    namespace pf = plat::profile;
    const std::string& ini = m_strIniPath;
    const int x = pf::GetInt(ini, kSection, "PosX", 0);
    const int y = pf::GetInt(ini, kSection, "PosY", 0);
    const int w = pf::GetInt(ini, kSection, "Width", 610);
    const int h = pf::GetInt(ini, kSection, "Height", 300);
    // Kept as a decimal number. When the setting is missing or empty, the colour the member
    // already has stays.
    const std::string colour = pf::GetString(ini, kSection, "1499BindingColor", "");
    if (!colour.empty())
        m_crBinding1499 = static_cast<uint32_t>(std::atoi(colour.substr(0, 100).c_str()));
    // In the order of kWidthKeys, so the state column has no entry.
    const int defaults[6] = {80, 70, 80, 70, 45, 55};
    for (int i = 0; i < 6; ++i)
        m_nColumnWidth[i] = pf::GetInt(ini, kSection, kWidthKeys[i], defaults[i]);
    m_nHeaderRight = pf::GetInt(ini, kSection, "WidthGlobBind", 155);
    m_bMatrixHidden = pf::GetInt(ini, kSection, "GlobBindHidden", 0) ? 1 : 0;
    // Used when there is no primary screen to ask.
    QRect screen(0, 0, 1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    // Pulls the window back onto the screen: x = 1800 with a width of 610 on a screen 1920 wide
    // becomes 1310. The max with 0 comes last, so a window wider than the screen starts at its
    // left edge.
    const int px = std::max(0, std::min(x, screen.width() - std::max(w, 100)));
    const int py = std::max(0, std::min(y, screen.height() - std::max(h, 100)));
    // The kept place is the frame's, as move() takes it.
    resize(w, h);
    move(px, py);
    // Over the view that asked, unless the kept place is over it already.
    placement::PlaceBeside(*this, parentWidget());
    // From here on resizeEvent lays out the panes; before this the splitter and the hidden flag
    // had not been read.
    m_bLayoutReady = 1;
}

void Zor_CBindingList::WriteSettings() {
    namespace pf = plat::profile;
    const std::string& ini = m_strIniPath;
    auto put = [&ini](const char* key, int value) {
        pf::WriteString(ini, kSection, key, std::to_string(value));
    };
    // The place is taken from the same helper set that ReadSettings uses for placing, so both
    // speak of the same geometry.
    const QRect r = placement::KeptGeometry(*this);
    put("PosX", r.x());
    put("PosY", r.y());
    put("Width", r.width());
    put("Height", r.height());
    // Taken from the grid and not from m_nColumnWidth, which holds the widths as they were read,
    // so columns the user has resized are kept.
    for (int i = 0; i < 6; ++i) put(kWidthKeys[i], m_pList->GetColumnWidth(kWidthColumns[i]));
    put("WidthGlobBind", m_nHeaderRight);
    put("GlobBindHidden", m_bMatrixHidden);
}

void Zor_CBindingList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at the first show only, so that showing the dialog again does not take the focus from
    // the list. The focus also makes OnGridFocus record the matrix as the active pane.
    if (!m_bStarted) {
        m_bStarted = true;
        m_pMatrix->setFocus();
    }
    Layout();
}

void Zor_CBindingList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_bLayoutReady) Layout();
}

void Zor_CBindingList::closeEvent(QCloseEvent* event) {
    // Written while the dialog still has its geometry and its columns, before the base class
    // handles the close.
    WriteSettings();
    QDialog::closeEvent(event);
}

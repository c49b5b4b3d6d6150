/*
 * Runs one selection dialog that is built once and reset for each showing. Show refreshes the
 * catalogue, Open finds the context of the edited POU, loads the blocks and preselects the start
 * name, and accept or reject ends in EndShowing. m_Rows mirrors the tree row by row and holds raw
 * pointers to blocks the catalogue owns, so list and rows are refilled together. The name edit
 * decides what is confirmed; the selected row and the instance box write into it, and m_bBusy
 * keeps those writes from being taken for user input. m_bInstanceState with m_iInstanceRow says
 * that the name is an instance of that row's block rather than a block.
 */
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/codepage/QtEditGuard.h"
#include "platform/codepage/QtCodePage.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_CBlockListCtrl.h"
#include "selectors/Tuvy/Tuvy_CDiaNewInstance.h"
#include "selectors/Tuvy/Tuvy_Help.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_Operators.h"
#include "shared/settings/VelmoraSettings.h"

namespace {

using plat::text::EqualsNoCase;
using plat::usermsg::IDCANCEL;
using plat::usermsg::IDOK;

// Folder index that LayoutFile asks the settings for.
constexpr int kUserFolder = 14;
// Kinds of check that CreateInstance hands to ControlCell; the second is used for a generation-3
// target.
constexpr int kCheckIdentifier = 6, kCheckShortIdentifier = 12;
// The ControlCell result that gets a message of its own in CreateInstance.
constexpr int kReservedWord = 18;
// Last entry of the instance box, after the block's own instances. OnInstancePicked recognises it
// by that position, or by its text when an instance is required.
constexpr const char* kNone = "None";

// Block, type, group and resource names and comments are database texts, in
// the code page; the name edit keeps to it.
std::string Text(const QString& s) { return plat::codepage::GuardedBytes(s); }
// The way back from Text: database bytes to what Qt shows. Names compared with m_Rows or given to
// the catalogue go through Text first.
QString Q(const std::string& s) { return plat::codepage::ToQString(s); }

}  // namespace

// Only the widgets are made here. Everything that depends on the target, the resource or the POU
// is set in Open, because the same dialog object serves many showings.
Tuvy_CDiaBlock::Tuvy_CDiaBlock() : QDialog(nullptr) {
    setWindowTitle("Select Blocks");
    BuildControls();
}

Tuvy_CDiaBlock::~Tuvy_CDiaBlock() = default;

void Tuvy_CDiaBlock::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_pName = new QLineEdit(this);
    plat::codepage::Guard(m_pName);
    m_pName->setObjectName("name");
    m_pResource = new QComboBox(this);
    m_pResource->setObjectName("resource");
    m_pHelp = new QPushButton("Help", this);
    m_pHelp->setObjectName("help");
    // An auto-default button with the focus would take the Enter key for itself. With this off
    // here and on Cancel, Enter goes to OK, which accept relies on for its field-by-field
    // handling.
    m_pHelp->setAutoDefault(false);
    top->addWidget(m_pName, 2);
    top->addWidget(m_pResource, 1);
    top->addWidget(m_pHelp);
    layout->addLayout(top);

    m_pTabs = new QTabWidget(this);
    auto* blocksPage = new QWidget(m_pTabs);
    auto* blocksLayout = new QHBoxLayout(blocksPage);
    m_pGroups = new QListWidget(blocksPage);
    m_pGroups->setObjectName("groups");
    // The box sorts its entries, so a row number here says nothing about the position in
    // GroupTexts; groups are looked up by text.
    m_pGroups->setSortingEnabled(true);
    m_pGroups->setFixedWidth(133);
    m_pBlocks = new Tuvy_CBlockListCtrl(blocksPage);
    m_pBlocks->setObjectName("blocks");
    m_pBlocks->setHeaderLabels({"Name", "Type", "Comment"});
    blocksLayout->addWidget(m_pGroups);
    blocksLayout->addWidget(m_pBlocks, 1);
    m_pTabs->addTab(blocksPage, "Blocks");
    m_pParamPage = new QWidget(m_pTabs);
    auto* paramLayout = new QVBoxLayout(m_pParamPage);
    m_pParams = new QTreeWidget(m_pParamPage);
    m_pParams->setObjectName("parameters");
    m_pParams->setRootIsDecorated(false);
    m_pParams->setHeaderLabels({"Name", "Value", "Comment", "Type"});
    paramLayout->addWidget(m_pParams);
    m_pTabs->addTab(m_pParamPage, "Parameters");
    layout->addWidget(m_pTabs, 1);
    m_pTakes = new QLabel(this);
    m_pTakes->setObjectName("takes");
    m_pTakes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pTakes);

    auto* bottom = new QHBoxLayout;
    m_pInputsLabel = new QLabel("Inputs:", this);
    m_pInputs = new QSpinBox(this);
    m_pInputs->setObjectName("inputs");
    // The lower bound is not fixed: ShowDetails drops it to 1 for operators without extensible
    // inputs and raises it to 2 again for extensible ones.
    m_pInputs->setRange(2, 128);
    m_pValue = new QLineEdit(this);
    m_pValue->setObjectName("value");
    m_pInstanceLabel = new QLabel("Instance:", this);
    m_pInstance = new QComboBox(this);
    m_pInstance->setObjectName("instance");
    m_pInstance->setEditable(true);
    // A typed name must not become an entry of its own, since OnInstancePicked takes the last
    // entry for "None".
    m_pInstance->setInsertPolicy(QComboBox::NoInsert);
    bottom->addWidget(m_pInputsLabel);
    bottom->addWidget(m_pInputs);
    bottom->addWidget(m_pValue);
    bottom->addStretch(1);
    bottom->addWidget(m_pInstanceLabel);
    bottom->addWidget(m_pInstance, 1);
    layout->addLayout(bottom);
    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("ok");
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_pHelp, &QPushButton::clicked, this, &Tuvy_CDiaBlock::OnHelp);
    connect(m_pOk, &QPushButton::clicked, this, &Tuvy_CDiaBlock::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &Tuvy_CDiaBlock::reject);
    // textChanged also fires for setText, so code that writes the name without wanting a search
    // sets m_bBusy around it. Open leaves the flag off on purpose to get the start name searched.
    connect(m_pName, &QLineEdit::textChanged, this, &Tuvy_CDiaBlock::OnNameChanged);
    connect(m_pBlocks, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnRowClicked(item); });
    connect(m_pBlocks, &QTreeWidget::itemSelectionChanged, this, &Tuvy_CDiaBlock::OnSelectionChanged);
    // A double click confirms like OK, but must respect ApplyOkRule, which may have disabled the
    // button.
    connect(m_pBlocks, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_pOk->isEnabled()) accept();
    });
    // activated and, below, textEdited fire for user actions and not for setCurrentIndex or
    // setText, so ShowDetails and Open can fill the box without entering instance state.
    connect(m_pInstance, QOverload<int>::of(&QComboBox::activated), this, &Tuvy_CDiaBlock::OnInstancePicked);
    connect(m_pInstance->lineEdit(), &QLineEdit::textEdited, this, &Tuvy_CDiaBlock::OnInstanceTyped);
    connect(m_pGroups, &QListWidget::itemClicked, this, [this] { OnGroupPicked(); });
    connect(m_pResource, QOverload<int>::of(&QComboBox::activated), this, &Tuvy_CDiaBlock::OnResourcePicked);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &Tuvy_CDiaBlock::OnTabChanged);
    connect(m_pParams, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (focusWidget() == m_pParams) ShowValue();  // only while the list has the focus
    });
    connect(m_pValue, &QLineEdit::editingFinished, this, [this] {
        if (!m_bBusy) ApplyValue();
    });
    // The spin box counts as a value field on the Parameters tab alone; on the Blocks tab its
    // number is read in accept.
    connect(m_pInputs, &QSpinBox::editingFinished, this, [this] {
        if (m_pTabs->currentIndex() == 1 && !m_bBusy) ApplyValue();
    });
}

// Without a server, settings or a folder the result is the bare "Tuvy.ini", a relative path. A
// folder that ends in neither slash gets one, so "/data/user" gives "/data/user/Tuvy.ini".
std::string Tuvy_CDiaBlock::LayoutFile() const {
    std::string folder;
    Ruk_SettingsHandle settings;
    if (m_Catalogue.m_pServer && m_Catalogue.m_pServer->DsGetSettings(settings) && settings)
        settings->GetFolder(kUserFolder, folder);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "Tuvy.ini";
}

// Called from accept and reject alike, so a cancelled showing keeps its size too. The keys must
// match those RestoreLayout reads.
void Tuvy_CDiaBlock::SaveLayout() {
    const std::string file = LayoutFile();
    auto put = [&](const char* section, const char* key, int value) {
        plat::profile::WriteString(file, section, key, std::to_string(value));
    };
    put("Layout", "Width", width());
    put("Layout", "Height", height());
    const char* blockKeys[] = {"BlockName", "BlockType", "BlockComment"};
    for (int i = 0; i < 3; ++i) put("ColWidths", blockKeys[i], m_pBlocks->columnWidth(i));
    const char* paramKeys[] = {"ParamName", "ParamValue", "ParamComment", "ParamType"};
    for (int i = 0; i < 4; ++i) put("ColWidths", paramKeys[i], m_pParams->columnWidth(i));
}

// Sizes the dialog first because the default column widths are worked out from the resulting
// width.
void Tuvy_CDiaBlock::RestoreLayout() {
    const std::string file = LayoutFile();
    resize(plat::profile::GetInt(file, "Layout", "Width", 503), plat::profile::GetInt(file, "Layout", "Height", 406));
    // With the default width of 503, w is 336 and the block columns default to 81, 81 and 158. p
    // is then 473, and 473 / 12 = 39 gives parameter columns of 156, 78, 156 and 78.
    const int w = width() - 137 - 30, p = width() - 30;
    // The "Type" column reads the block's kind in words ("Function block
    // (library)"), not a three-letter code, so it takes a quarter of the list
    // like the name, and the comment the half that remains.
    const int blockDefaults[] = {(w - 10) / 4, (w - 10) / 4, (w - 10) / 2 - 5};
    const char* blockKeys[] = {"BlockName", "BlockType", "BlockComment"};
    for (int i = 0; i < 3; ++i)
        m_pBlocks->setColumnWidth(i, plat::profile::GetInt(file, "ColWidths", blockKeys[i], blockDefaults[i]));
    const int paramDefaults[] = {p / 12 * 4, p / 12 * 2, p / 12 * 4, p / 12 * 2};
    const char* paramKeys[] = {"ParamName", "ParamValue", "ParamComment", "ParamType"};
    for (int i = 0; i < 4; ++i)
        m_pParams->setColumnWidth(i, plat::profile::GetInt(file, "ColWidths", paramKeys[i], paramDefaults[i]));
}

// The parts go through locals, so the members change together and only when the whole path could
// be split.
void Tuvy_CDiaBlock::SplitPath() {
    std::string folder, project, conf, res, pou;
    if (DCL_CCommonLib::SplitPOUPath(m_strPOUPath, folder, project, conf, res, pou)) {
        m_strFolder = folder;
        m_strProjectName = project;
        m_strConfName = conf;
        m_strResName = res;
        m_strPOUName = pou;
    }
}

// Blocks until the dialog closes and returns IDOK or IDCANCEL. name is written back on IDOK alone,
// so a caller's text survives a cancel.
int Tuvy_CDiaBlock::Show(std::string& name, const std::string& pouPath, Tuvy_CObBlock* startBlock,
                         int showParameters) {
    // Comes before anything is loaded or shown, as it drops blocks of the last showing. m_pChosen,
    // which may point to one of them, is cleared below for the same reason.
    m_Catalogue.RefreshForShowing();
    m_strChosenName = name;
    m_strPOUPath = pouPath;
    m_pStartBlock = startBlock;
    m_bShowParameters = showParameters;
    m_pChosen = nullptr;
    Open();
    const int result = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    if (result == IDOK) name = m_strChosenName;
    return result;
}

// Resets the controls, resolves the context, loads the catalogue and then applies the start name,
// in that order: each stage uses what the one before has set.
void Tuvy_CDiaBlock::Open() {
    Tuvy_CCatalogue& c = m_Catalogue;
    // Held until the lists are filled. OnTabChanged returns at once meanwhile, so switching to tab
    // 0 does not restore the controls; that is done by hand below.
    m_bBusy = true;
    m_bInstanceState = false;
    m_iInstanceRow = m_iParamRow = -1;
    c.ReadTarget();
    const bool dataTypes = c.m_uDictionaryKind >= 1 && c.m_uDictionaryKind <= 5;
    setWindowTitle(dataTypes ? "Select Data Type" : "Select Blocks");
    // removeTab at the end of an earlier Open detaches the page without deleting it, so the same
    // page can be put back here.
    if (m_pTabs->count() < 2) m_pTabs->addTab(m_pParamPage, "Parameters");
    m_pTabs->setTabText(0, dataTypes ? "Data Types" : "Blocks");
    m_pTabs->setCurrentIndex(0);
    RestoreLayout();
    // A neutral start value. A start block replaces it further down with its own input count.
    m_pInputs->setValue(2);
    m_pInstanceLabel->setEnabled(false);
    m_pInstance->setEnabled(false);
    m_pInputsLabel->setEnabled(false);
    m_pInputs->setEnabled(false);
    m_pInputsLabel->setText("Inputs:");
    m_pInputsLabel->setVisible(!c.m_bIec61499);
    m_pInputs->setVisible(!c.m_bIec61499);
    m_pResource->setVisible(c.m_bIec61499);
    m_pResource->setEnabled(c.m_bIec61499 && !c.m_bCompositeFB);
    m_pValue->hide();
    // Help needs the help module, which the program may not have installed.
    m_pHelp->setEnabled(Tuvy_GetHelp() != nullptr);
    // A showing confirmed on the Parameters tab left its controls so.
    m_pName->setEnabled(true);
    m_pInstanceLabel->show();
    m_pInstance->show();

    // The context of the showing.
    if (c.m_uDictionaryKind == 0) SplitPath();
    // The references are found from the outside in: the configuration's is needed to find the
    // resource, and the resource's to find the POU below.
    if (!c.m_bIec61499 && !dataTypes && c.m_pServer) {
        DCL_CCommonLib::GetConfAccData(c.m_pServer, 0, m_strConfName, c.m_lRefConfig);
        std::string password;
        int32_t useProjectPassword = 0;
        DCL_CCommonLib::GetResAccData(c.m_pServer, 0, c.m_lRefConfig, m_strResName, c.m_lRefResource, password,
                                      useProjectPassword);
    }
    if (c.m_uDictionaryKind == 0 && c.m_pServer) {
        std::string password;
        int32_t debug = 0, useResourcePassword = 0;
        DCL_CCommonLib::GetPOUAccData(c.m_pServer, 0, c.m_lRefResource, m_strPOUName, c.m_lRefPOU, c.m_iPOUType,
                                      debug, password, useResourcePassword);
    }
    c.ReadResourceContext();
    // Read a second time because the context found since then may name another target, and the
    // loaders must work with the features of that one.
    c.ReadTarget();
    m_pResource->clear();
    m_ResourceNames.clear();
    if (c.m_bIec61499 && c.m_pServer) {
        // The list stays alive for the whole showing, since OnResourcePicked looks up the picked
        // name's references in it. EndShowing frees it.
        m_pResources = std::make_unique<Ruk_CObList>();
        c.m_pServer->DsGetAllResourcesOfProject(*m_pResources);
        for (auto* row : m_pResources->OfType<Ruk_CQAllResourceOfProject>()) {
            m_pResource->addItem(Q(row->m_ResourcesName));
            if (row->m_RefResource == c.m_lRefResource) m_pResource->setCurrentIndex(m_pResource->count() - 1);
        }
    }
    c.LoadForShowing();
    // Starts with the unfiltered list; FillGroupBox replaces it when a remembered group or the
    // data types group applies.
    FillBlockList(std::string());
    FillGroupBox(!m_strChosenName.empty());
    // From here on setText runs OnNameChanged again, which is how a start name finds and selects
    // its row.
    m_bBusy = false;

    // The start selection.
    m_pName->clear();
    if (!m_strChosenName.empty()) {
        const std::string name = m_strChosenName;
        int exact = -1;
        // Looks for a block of that name, ignoring case. If there is none, the name may still be
        // an instance, which is tried below unless the list holds functions only.
        for (size_t i = 0; i < m_Rows.size() && exact < 0; ++i)
            if (EqualsNoCase(m_Rows[i].name, name)) exact = static_cast<int>(i);
        if (exact >= 0) {
            m_pName->setText(Q(name));
            if (m_pStartBlock) {
                Tuvy_CCatalogue::CarryOverValues(m_pStartBlock, *m_Rows[static_cast<size_t>(exact)].block);
                // Follows setText, because the search it sets off may run ShowDetails, which
                // changes the spin box's minimum and for some operators its value.
                m_pInputs->setValue(m_pStartBlock->GetNbInputParameter());
            }
        } else if (c.m_bFunctionsOnly) {
            m_pName->setText(Q(name));
        } else {
            m_pName->setText(Q(name));
            short index = -1;
            Tuvy_CObBlock* block = c.FindInstanceBlock(name, index);
            // The name is an instance, so its block's row is selected instead of a row found by
            // spelling. The row is found by pointer, as two blocks may share a name.
            for (size_t i = 0; block && i < m_Rows.size(); ++i) {
                if (m_Rows[i].block != block) continue;
                SelectRow(static_cast<int>(i), false);
                // Set after setText, since OnNameChanged does nothing in instance state.
                m_bInstanceState = true;
                m_iInstanceRow = static_cast<int>(i);
                ShowDetails(static_cast<int>(i));
                // The index from FindInstanceBlock counts in the block's instance list, and
                // ShowDetails has just added the instances in that order.
                m_pInstance->setCurrentIndex(index);
                Tuvy_CCatalogue::CarryOverValues(m_pStartBlock, *block);
                break;
            }
        }
    } else {
        ShowDetails(c.m_bIec61499 ? 0 : FirstSelectedRow());
    }
    // Takes the Parameters page away when the caller did not ask for it. The first part of the
    // next Open adds it again.
    if (!m_bShowParameters && m_pTabs->count() > 1) m_pTabs->removeTab(1);
    ApplyOkRule();
    m_pName->setFocus();
}

// Replaces rows and tree items together, so that item i shows m_Rows[i]; the other methods use one
// index for both. An empty filter lists everything.
void Tuvy_CDiaBlock::FillBlockList(const std::string& filter) {
    // Saves and restores the flag rather than clearing it, since Open calls this while busy and
    // OnGroupPicked while not.
    const bool busy = m_bBusy;
    m_bBusy = true;
    m_Rows = m_Catalogue.ListRows(filter);
    m_pBlocks->clear();
    for (const auto& row : m_Rows) {
        auto* item = new QTreeWidgetItem(m_pBlocks, {Q(row.name), Q(row.kind), Q(row.comment)});
        item->setData(0, Tuvy_CBlockListCtrl::kLibraryRole, row.library);
    }
    // The name edit is left alone, so what the user typed there survives a change of group.
    if (!m_Rows.empty()) SelectRow(0, false);
    m_bBusy = busy;
    if (m_Catalogue.m_bIec61499 && !m_Rows.empty()) ShowDetails(0);
}

// Fills the groups and picks one. A given start name overrides the remembered filter, because a
// filtered list might not contain that block.
void Tuvy_CDiaBlock::FillGroupBox(bool startNameGiven) {
    Tuvy_CCatalogue& c = m_Catalogue;
    m_pGroups->clear();
    const auto texts = c.GroupTexts();
    for (const auto& text : texts) m_pGroups->addItem(Q(text));
    // Falls back to the first entry when the text is missing. Changing the current item does not
    // fire itemClicked, so OnGroupPicked does not run and a filter has to be applied explicitly.
    auto select = [&](const QString& text) {
        const auto found = m_pGroups->findItems(text, Qt::MatchExactly);
        m_pGroups->setCurrentItem(found.isEmpty() ? m_pGroups->item(0) : found.front());
    };
    if (c.m_strGroupFilter.empty() || startNameGiven) {
        if (c.m_uDictionaryKind <= 2)
            select(TUVY_GROUP_ALL);
        else
            m_pGroups->setCurrentRow(0);
        // back() tests the order in which GroupTexts delivers, not the sorted order of the box.
        if (c.m_uDictionaryKind == 5 && !texts.empty() && texts.back() == TUVY_GROUP_DATA_TYPES) {
            select(TUVY_GROUP_DATA_TYPES);
            FillBlockList(TUVY_GROUP_DATA_TYPES);
        }
        return;
    }
    const auto found = m_pGroups->findItems(Q(c.m_strGroupFilter), Qt::MatchStartsWith);
    if (found.isEmpty()) {
        m_pGroups->setCurrentRow(0);
        return;
    }
    m_pGroups->setCurrentItem(found.front());
    FillBlockList(c.m_strGroupFilter);
}

void Tuvy_CDiaBlock::OnGroupPicked() {
    if (!m_pGroups->currentItem()) return;
    // Remembered in the catalogue, so the next showing without a start name opens on the same
    // group.
    m_Catalogue.m_strGroupFilter = Text(m_pGroups->currentItem()->text());
    FillBlockList(m_Catalogue.m_strGroupFilter);
    ShowDetails(0);
}

// Gives -1 when nothing is selected, which RowBlock turns into null and ShowDetails into empty
// details.
int Tuvy_CDiaBlock::FirstSelectedRow() const {
    const auto items = m_pBlocks->selectedItems();
    return items.isEmpty() ? -1 : m_pBlocks->indexOfTopLevelItem(items.front());
}

Tuvy_CObBlock* Tuvy_CDiaBlock::RowBlock(int row) const {
    return row >= 0 && row < static_cast<int>(m_Rows.size()) ? m_Rows[static_cast<size_t>(row)].block : nullptr;
}

// A row beyond the list is ignored. The selection is changed while busy, so OnSelectionChanged
// neither rewrites the name nor leaves instance state; callers call ShowDetails themselves when
// they need it.
void Tuvy_CDiaBlock::SelectRow(int row, bool scrollToTop) {
    QTreeWidgetItem* item = m_pBlocks->topLevelItem(row);
    if (!item) return;
    const bool busy = m_bBusy;
    m_bBusy = true;
    m_pBlocks->clearSelection();
    m_pBlocks->setCurrentItem(item);
    item->setSelected(true);
    m_pBlocks->scrollToItem(item, scrollToTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
    m_bBusy = busy;
}

// Fits the instance box, the input count and the hint to the row's block and ends with the OK
// rule. A row without a block, such as -1 or row 0 of an empty list, disables both fields.
void Tuvy_CDiaBlock::ShowDetails(int row) {
    const bool busy = m_bBusy;
    m_bBusy = true;
    m_pInstance->clear();
    m_pInstanceLabel->setEnabled(false);
    m_pInstance->setEnabled(false);
    const Tuvy_CCatalogue& c = m_Catalogue;
    const bool dataTypes = c.m_uDictionaryKind >= 1 && c.m_uDictionaryKind <= 5;
    Tuvy_CObBlock* block = RowBlock(row);
    ShowTakes(row);
    if (block && block->GetPOUType() == TUVY_POU_FUNCTION_BLOCK) {
        if (!dataTypes) {
            m_pInstanceLabel->setEnabled(true);
            m_pInstance->setEnabled(true);
        }
        int shown = plat::profile::GetInt(c.m_strIniFile, "Settings", "NbInstInSelectBlock", 10);
        // Keeps the setting within 3 to 50: a stored 1 shows 3 entries, a stored 100 shows 50, and
        // no entry at all gives 10.
        m_pInstance->setMaxVisibleItems(std::clamp(shown, 3, 50));
        for (const auto& instance : block->GetInstanceList()) m_pInstance->addItem(Q(instance));
        m_pInstance->addItem(kNone);
        // "None" is preselected, so confirming straight away takes the block itself and not one of
        // its instances.
        if (!dataTypes) m_pInstance->setCurrentIndex(m_pInstance->count() - 1);
    } else if (block && block->GetPOUType() == TUVY_POU_OPERATOR) {
        const std::string name = block->GetName();
        const bool extensible = tuvy::IsExtensibleOperator(name);
        m_pInputsLabel->setEnabled(extensible);
        m_pInputs->setEnabled(extensible);
        if (!extensible) {
            // The minimum has to drop first; with it still at 2, the spin box would turn the 1 of
            // a single-input operator into 2.
            m_pInputs->setMinimum(1);
            m_pInputs->setValue(tuvy::IsSingleInputOperator(name) ? 1 : 2);
        } else {
            // Also raises a 1 left by a single-input operator to 2, while a larger count the user
            // has set stays.
            m_pInputs->setMinimum(2);
        }
    } else {
        m_pInputsLabel->setEnabled(false);
        m_pInputs->setEnabled(false);
    }
    m_bBusy = busy;
    ApplyOkRule();
}

// Matters when the caller requires an instance. A function block row then blocks OK until
// OnInstancePicked or OnInstanceTyped has a name and enables the button itself. ShowDetails runs
// this again, so a change of row withdraws that permission.
void Tuvy_CDiaBlock::ApplyOkRule() {
    if (!m_Catalogue.m_bMustCreateInstance) {
        m_pOk->setEnabled(true);
        return;
    }
    const int row = FirstSelectedRow();
    if (row < 0) {
        m_pOk->setEnabled(false);
        return;
    }
    // The first three letters of the row's type decide, so longer types that begin with one of
    // these codes count as well.
    const std::string code = m_Rows[static_cast<size_t>(row)].type.substr(0, 3);
    m_pOk->setEnabled(code != "CFB" && code != "IFB" && code != "SFB");
}

// Searches while the user types: the first row that begins with the text, in any case, is
// selected. With rows ABS, ADD and AND, "a" selects ABS and "an" moves on to AND. Text that
// matches no row leaves the selection where it was.
void Tuvy_CDiaBlock::OnNameChanged(const QString& qtext) {
    if (m_bBusy || m_bInstanceState) return;
    const int row = FirstSelectedRow();
    if (row < 0) return;
    const std::string text = Text(qtext);
    if (text.empty()) return;
    // The selected row already has this name, so it is kept, even if another row of the same name
    // comes earlier. "*" goes through the search regardless.
    if (EqualsNoCase(text, m_Rows[static_cast<size_t>(row)].name) && text != "*") return;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (!plat::text::StartsWithNoCase(m_Rows[i].name, text)) continue;
        SelectRow(static_cast<int>(i), true);
        ShowDetails(static_cast<int>(i));
        return;
    }
}

// A click on a row ends instance state: the name becomes the block's own again.
void Tuvy_CDiaBlock::OnRowClicked(QTreeWidgetItem* item) {
    m_bInstanceState = false;
    m_iInstanceRow = -1;
    const int row = m_pBlocks->indexOfTopLevelItem(item);
    if (row < 0) return;
    m_bBusy = true;
    // Written while busy, or OnNameChanged would search for the name and might scroll the list
    // under the mouse.
    m_pName->setText(Q(m_Rows[static_cast<size_t>(row)].name));
    m_bBusy = false;
    ShowDetails(row);
}

// Serves selection changes by keyboard as well as by mouse. Instance state ends for each change
// made outside m_bBusy, but the name follows only while the list has the focus.
void Tuvy_CDiaBlock::OnSelectionChanged() {
    if (m_bBusy) return;
    m_bInstanceState = false;
    m_iInstanceRow = -1;
    if (focusWidget() != m_pBlocks) return;
    const int row = FirstSelectedRow();
    if (row < 0) return;
    const std::string& name = m_Rows[static_cast<size_t>(row)].name;
    if (!name.empty() && !EqualsNoCase(name, Text(m_pName->text()))) {
        m_bBusy = true;
        m_pName->setText(Q(name));
        m_bBusy = false;
    }
    ShowDetails(row);
}

// Puts the picked instance into the name edit and notes the row of its block, because accept
// cannot find that block by the instance's name.
void Tuvy_CDiaBlock::OnInstancePicked(int index) {
    m_iInstanceRow = FirstSelectedRow();
    const std::string text = Text(m_pInstance->itemText(index));
    m_bBusy = true;
    // With an instance required, "None" stands in the name edit but keeps OK disabled; there is no
    // way back to the plain block here.
    if (m_Catalogue.m_bMustCreateInstance) {
        m_pName->setText(Q(text));
        m_bInstanceState = true;
        m_pOk->setEnabled(!text.empty() && !EqualsNoCase(text, kNone));
    } else if (index == m_pInstance->count() - 1) {
        if (m_iInstanceRow >= 0) m_pName->setText(Q(m_Rows[static_cast<size_t>(m_iInstanceRow)].name));
        m_bInstanceState = false;
        m_iInstanceRow = -1;
    } else {
        m_pName->setText(Q(text));
        m_bInstanceState = true;
    }
    m_bBusy = false;
}

// Each keystroke makes the text the name to confirm. Whether such an instance exists is not looked
// at until accept, which offers to create it.
void Tuvy_CDiaBlock::OnInstanceTyped(const QString& text) {
    m_bInstanceState = true;
    m_pOk->setEnabled(!text.isEmpty());
    m_iInstanceRow = FirstSelectedRow();
    m_bBusy = true;
    m_pName->setText(text);
    m_bBusy = false;
}

// Moves the whole catalogue to another resource, in the IEC 61499 mode that shows this box. The
// references are set before loading, as the loader depends on them.
void Tuvy_CDiaBlock::OnResourcePicked(int index) {
    Tuvy_CCatalogue& c = m_Catalogue;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyOkRule();
    m_bBusy = true;
    m_pName->clear();
    m_bBusy = false;
    const std::string name = Text(m_pResource->itemText(index));
    if (m_pResources)
        for (auto* row : m_pResources->OfType<Ruk_CQAllResourceOfProject>())
            if (row->m_ResourcesName == name) {
                c.m_lRefResource = row->m_RefResource;
                c.m_lRefConfig = row->m_RefConfiguration;
                c.m_lRefTarget = row->m_RefTarget;
                break;
            }
    c.Clear();
    m_pBlocks->clear();
    // The rows point to blocks that Clear has just destroyed, so they go before anything can look
    // one up.
    m_Rows.clear();
    m_pInstance->clear();
    Ruk_CObList pous;
    // The edited POU has a reference of its own in each resource, so it is looked up again by
    // name, ignoring case, among the IEC 61499 POUs.
    if (c.m_pServer && c.m_pServer->DsGetPOUs(pous, c.m_lRefResource) == 1)
        for (auto* pou : pous.OfType<Ruk_CTPOU>())
            if (pou->m_Is1499 && EqualsNoCase(pou->m_Name, m_strPOUName)) c.m_lRefPOU = pou->m_RefPOUs;
    c.LoadFunctionBlocksWithInstances();
    c.SortByName();
    FillBlockList(std::string());
    QApplication::restoreOverrideCursor();
}

// Two blocks may share a name (the operator AND and the function AND): the
// selected row's block when it has the name, else the first of that name.
// The name is compared as spelt: the editors take the chosen name as it
// stands, so "abs" typed for ABS names no block.
Tuvy_CObBlock* Tuvy_CDiaBlock::NamedBlock(const std::string& name) const {
    Tuvy_CObBlock* selected = RowBlock(FirstSelectedRow());
    if (selected && name == selected->GetName()) return selected;
    return m_Catalogue.FindBlock(name);
}

// The hint under the list: the selected block's kind and the types it
// takes and gives, also the row's tooltip.
void Tuvy_CDiaBlock::ShowTakes(int row) {
    if (row < 0 || row >= static_cast<int>(m_Rows.size())) {
        m_pTakes->clear();
        return;
    }
    Tuvy_ListRow& listRow = m_Rows[static_cast<size_t>(row)];
    // Worked out when a row is first shown and kept in the row until the list is refilled. The
    // hint then reads kind, colon, types, as in "Operator: IN1: ANY_BIT, IN2: ANY_BIT... ->
    // ANY_BIT"; without types, as for a data type, the kind stands alone.
    if (listRow.takes.empty() && listRow.block) listRow.takes = m_Catalogue.Takes(*listRow.block);
    const QString kind = Q(listRow.kind);
    m_pTakes->setText(listRow.takes.empty() ? kind : kind + ": " + Q(listRow.takes));
    if (QTreeWidgetItem* item = m_pBlocks->topLevelItem(row)) item->setToolTip(0, m_pTakes->text());
}

// Also tells OnTabChanged whose parameters to list. A listed name goes before instance state, and
// outside that state an unlisted name gives null.
Tuvy_CObBlock* Tuvy_CDiaBlock::HelpBlock() const {
    const std::string name = Text(m_pName->text());
    for (const auto& row : m_Rows)
        if (EqualsNoCase(row.name, name)) return NamedBlock(name);
    return m_bInstanceState ? RowBlock(m_iInstanceRow) : nullptr;
}

// The help of the named block (by its name as spelt, else the instance's
// block); a beep when the name names neither.
void Tuvy_CDiaBlock::OnHelp() {
    Tuvy_IHelp* help = Tuvy_GetHelp();
    const std::string name = Text(m_pName->text());
    if (!help || name.empty()) {
        QApplication::beep();
        return;
    }
    const bool listed = std::any_of(m_Rows.begin(), m_Rows.end(),
                                    [&](const Tuvy_ListRow& row) { return EqualsNoCase(row.name, name); });
    Tuvy_CObBlock* block = HelpBlock();
    if (!block) {
        // A name that differs from a row's in case alone, such as "abs" for ABS, is listed but
        // yields no block; it ends without a beep.
        if (!listed) QApplication::beep();
        return;
    }
    std::string text, comment;
    block->GetHelp(text);
    // The comment is fetched as a substitute and stays empty when the block has a help text.
    if (text.empty()) block->GetComment(comment);
    help->ShowSpecificHelp(this, text, comment);
}

// The two tabs share the bottom line: label and field show the input count on Blocks and a
// parameter's value on Parameters. The first branch sets it up for parameters, the rest turns it
// back.
void Tuvy_CDiaBlock::OnTabChanged(int tab) {
    if (m_bBusy) return;
    if (tab == 1) {
        if (m_pName->text().isEmpty()) {
            m_pTabs->setCurrentIndex(0);
            return;
        }
        m_pName->setEnabled(false);
        m_pInstanceLabel->hide();
        m_pInstance->hide();
        m_pInputsLabel->setText("Value:");
        m_pInputsLabel->show();
        // Saved before both are enabled for the value, so the return to Blocks brings back the
        // state ShowDetails chose for the block.
        m_bSavedInputsEnabled[0] = m_pInputsLabel->isEnabled();
        m_bSavedInputsEnabled[1] = m_pInputs->isEnabled();
        m_pInputsLabel->setEnabled(true);
        m_pInputs->setEnabled(true);
        m_pValue->setEnabled(true);
        m_pParams->clear();
        m_pParams->setFocus();
        Tuvy_CObBlock* block = HelpBlock();
        bool any = false;
        if (block)
            for (const auto& parameter : *block->GetParamArray()) {
                if (!parameter) continue;
                std::string name, value, comment, type;
                parameter->GetParamName(name);
                parameter->GetInitValue(value);
                parameter->GetSingleTextLine(comment);
                parameter->GetTypeName(type);
                new QTreeWidgetItem(m_pParams, {Q(name), Q(value), Q(comment), Q(type)});
                any = true;
            }
        if (!any) {
            m_pInputs->setEnabled(false);
            m_pValue->setEnabled(false);
        }
        if (QTreeWidgetItem* first = m_pParams->topLevelItem(0)) {
            m_pParams->setCurrentItem(first);
            ShowValue();
        }
        return;
    }
    m_pName->setEnabled(true);
    m_pInstanceLabel->show();
    m_pInstance->show();
    m_pInputsLabel->setText("Inputs:");
    m_pInputsLabel->setEnabled(m_bSavedInputsEnabled[0]);
    m_pInputs->setEnabled(m_bSavedInputsEnabled[1]);
    m_pInputs->show();
    m_pValue->hide();
    if (m_Catalogue.m_bIec61499) {
        m_pInputsLabel->hide();
        m_pInputs->hide();
    }
}

// Loads the current parameter's value into the edit and puts that edit in place of the spin box.
// m_iParamRow remembers the row ApplyValue will write to.
void Tuvy_CDiaBlock::ShowValue() {
    QTreeWidgetItem* item = m_pParams->currentItem();
    if (!item) return;
    m_iParamRow = m_pParams->indexOfTopLevelItem(item);
    m_bBusy = true;
    m_pValue->setText(item->text(1));
    m_bBusy = false;
    m_pValue->show();
    m_pInputs->hide();
}

// Stores the edited value and moves on to the next parameter, so a user can go through them with
// Enter. A row past the end of the array, or one with no parameter, is ignored.
void Tuvy_CDiaBlock::ApplyValue() {
    Tuvy_CObBlock* block = RowBlock(FirstSelectedRow());
    if (!block || m_iParamRow < 0) return;
    auto& parameters = *block->GetParamArray();
    if (m_iParamRow >= static_cast<int>(parameters.size()) || !parameters[static_cast<size_t>(m_iParamRow)]) return;
    Tuvy_CObParameter& parameter = *parameters[static_cast<size_t>(m_iParamRow)];
    const std::string text = Text(m_pValue->text());
    std::string old;
    parameter.GetInitValue(old);
    // An empty text or one that differs in case alone is no change: neither the value nor the
    // update mark is touched and the row stays current.
    if (text.empty() || EqualsNoCase(text, old)) return;
    if (QTreeWidgetItem* item = m_pParams->topLevelItem(m_iParamRow)) item->setText(1, Q(text));
    if (QTreeWidgetItem* next = m_pParams->topLevelItem(m_iParamRow + 1)) {
        m_pParams->setCurrentItem(next);
        m_pParams->setFocus();
        // Overwrites m_pValue and m_iParamRow with the next row's. The text and the parameter
        // reference were taken before, so the value stored below still belongs to the old row.
        ShowValue();
    } else {
        // After the last parameter the focus goes to OK, so a further Enter confirms the dialog.
        m_pOk->setFocus();
    }
    parameter.AssignInitValue(text);
    parameter.AssignUpdate(1);
}

// Checks the name and then lets the new-instance dialog create it. True means that dialog was
// confirmed; after false, accept leaves the selection open.
bool Tuvy_CDiaBlock::CreateInstance(Tuvy_CObBlock& block, const std::string& name) {
    Tuvy_CCatalogue& c = m_Catalogue;
    // Made on first need and kept for further attempts in the same showing. If it cannot take the
    // server it is dropped, so the next attempt starts afresh.
    if (!m_pNameCheck) {
        m_pNameCheck = std::make_unique<DCR_CCtrInterface>(m_strProjectName);
        if (!m_pNameCheck->SetDataServer(c.m_pServer)) {
            m_pNameCheck.reset();
            return false;
        }
    }
    std::string value = name, message;
    const int check = m_pNameCheck->ControlCell(value, std::string(), c.m_bGeneration3 ? kCheckShortIdentifier : kCheckIdentifier, message);
    // Tested before the general case, as a reserved word is also a nonzero result and would
    // otherwise get the less exact message.
    if (check == kReservedWord) {
        plat::usermsg::MessageBox(
            Tuvy_Text(TUVY_TEXT_RESERVED_INSTANCE, "Warning: Instance name '%s' is a reserved word.", name));
        return false;
    }
    if (check != 0) {
        plat::usermsg::MessageBox(Tuvy_Text(TUVY_TEXT_INVALID_INSTANCE, "'%s' is an invalid instance name.", name));
        return false;
    }
    Tuvy_CDiaNewInstance dialog(this, c.m_pServer, name, block.GetName(), c.m_lRefResource, c.m_lRefPOU,
                                block.GetRefPOU(), block.GetRefLib());
    return dialog.exec() == IDOK;
}

// Reached by Enter as well as by the button, so the focus is looked at first: Enter in a field
// finishes that field and keeps the dialog open.
void Tuvy_CDiaBlock::accept() {
    SaveLayout();
    QWidget* focus = focusWidget();  // the dialog's focus child, active or not
    // The focus may sit in a child of the spin box, such as its line edit, so descendants count
    // too.
    const bool inInputs = focus && (focus == m_pInputs || m_pInputs->isAncestorOf(focus));
    if (focus == m_pValue || (inInputs && m_pTabs->currentIndex() == 1)) {
        ApplyValue();
        return;
    }
    if (inInputs && m_pTabs->currentIndex() == 0) {
        m_pOk->setFocus();
        return;
    }
    const std::string text = Text(m_pName->text());
    if (text.empty()) return;
    // A block of that exact name wins over instance state, so a typed instance name equal to a
    // block's name confirms the block.
    Tuvy_CObBlock* block = NamedBlock(text);
    if (block) {
        m_strChosenName = text;
    } else {
        // The name is neither a block nor meant as an instance: the dialog stays open without a
        // message.
        if (!m_bInstanceState) return;
        m_strChosenName = text;
        block = RowBlock(m_iInstanceRow);
        if (block) {
            short index = -1;
            // A known instance is taken as it is. An unknown one must first be created, and a
            // refusal or cancel there returns to the selection.
            if (!block->IsInstance(text, index)) {
                if (!CreateInstance(*block, text)) return;
                block->AssignInstanceName(text);
            }
        }
    }
    if (block) {
        // Operators take their input count from the spin box; functions and function blocks have
        // their parameters built by the catalogue.
        if (block->GetPOUType() == TUVY_POU_OPERATOR)
            tuvy::SetOperatorCounts(*block, m_pInputs->value());
        else
            m_Catalogue.BuildParameterList(*block);
    }
    // For an instance the row noted when it was picked or typed counts. The pointer belongs to the
    // catalogue, and the next Show may free the block.
    m_pChosen = m_iInstanceRow >= 0 ? RowBlock(m_iInstanceRow) : RowBlock(FirstSelectedRow());
    EndShowing(IDOK);
}

// Qt also comes here for Escape and for closing the window, so those save the layout and clean up
// as well.
void Tuvy_CDiaBlock::reject() {
    SaveLayout();
    EndShowing(IDCANCEL);
}

namespace {
// One help provider for the whole program, null until it is set and not owned here: it has to
// outlive its registration.
Tuvy_IHelp* g_pHelp = nullptr;
}  // namespace

// Null withdraws the provider. Open reads it for the button's state and OnHelp again at the click,
// so a change during a showing is met with a beep instead of a call on null.
void Tuvy_SetHelp(Tuvy_IHelp* help) { g_pHelp = help; }
Tuvy_IHelp* Tuvy_GetHelp() { return g_pHelp; }

// The common end of accept and reject. It drops what belonged to this showing but leaves the
// blocks, so m_pChosen stays usable for the caller. done ends the exec in Show.
void Tuvy_CDiaBlock::EndShowing(int result) {
    m_Catalogue.EmptyInstanceLists();
    m_pResources.reset();
    m_pNameCheck.reset();
    done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

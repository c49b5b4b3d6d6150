/*
 * Shows the variables of a Gwi_CDataServer in a filtered, expandable list and reports the one the
 * user confirms to the selector that opened the dialog. StartModal and StartModeless both run
 * InitBox, RestoreLayout and ControlSetup; the last sets the filter boxes and calls Fill, which
 * builds the rows. The name edit and the list follow each other: typing runs FollowName, which
 * opens and selects a row, and selecting a row runs PickSelectedRow, which writes the name.
 * m_bBusy breaks that circle, so code that changes controls sets it first and puts it back after.
 * Confirming and cancelling both end in HideAndReport, which notifies the selector and closes or
 * hides the dialog.
 */
#include "selectors/Gwi/Gwi_CDialogVariables.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "platform/codepage/QtEditGuard.h"
#include "platform/codepage/QtCodePage.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Quillist/CListCtrlEx.h"
#include "platform/Vok/Vok.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageTexts.h"
#include "selectors/Gwi/Gwi_CDataServer.h"
#include "selectors/Gwi/Gwi_CDiaNewVariable.h"
#include "selectors/Gwi/Gwi_CEntries.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "shared/settings/VelmoraSettings.h"
#include "shared/views/WindowPlacement.h"

namespace {

using plat::text::EqualsNoCase;

constexpr int kUserFolder = 14;
constexpr int kCheckIdentifier = 6, kCheckShortIdentifier = 11, kCheckLiteral = 5;
constexpr int kReservedWord = 18;
constexpr int kMinWidth = 520, kMinHeight = 320;
// An opened array with more elements than this is named with "[]" when its row is picked; see
// PickSelectedRow.
constexpr int kManyChildren = 32;
// Columns of the list from which the resource and POU names are read back to build a qualified
// key.
constexpr int kResourceCell = 6, kPOUCell = 7;
constexpr uint32_t kListStyle = 0x530;

// Names, types, groups and directions are database texts, in the code page;
// the name edit keeps to it, so S never meets a character without a byte.
QString Q(const std::string& s) { return plat::codepage::ToQString(s); }
std::string S(const QString& s) { return plat::codepage::GuardedBytes(s); }


void FillBox(QComboBox* box, const std::vector<std::string>& texts) {
    box->clear();
    for (const auto& text : texts) box->addItem(Q(text));
}

// Also true for an empty text. FollowName relies on this to read a name that ends in a dot as the
// start of a bit number.
bool IsAllDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

Gwi_CDialogVariables::Gwi_CDialogVariables() : QDialog(nullptr) {
    setWindowTitle("Select variable");
    BuildControls();
}

Gwi_CDialogVariables::~Gwi_CDialogVariables() = default;

void Gwi_CDialogVariables::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_pName = new QLineEdit(this);
    plat::codepage::Guard(m_pName);
    m_pName->setObjectName("name");
    m_pType = new QComboBox(this);
    m_pType->setObjectName("type");
    m_pGroup = new QComboBox(this);
    m_pGroup->setObjectName("group");
    m_pDirection = new QComboBox(this);
    m_pDirection->setObjectName("direction");
    m_pGlobal = new QRadioButton("Global + local", this);
    m_pLocal = new QRadioButton("Local", this);
    m_pGlobal->setChecked(true);
    top->addWidget(m_pName, 0, 0);
    top->addWidget(new QLabel("Type:", this), 0, 1);
    top->addWidget(m_pType, 0, 2);
    top->addWidget(m_pGlobal, 1, 0);
    top->addWidget(new QLabel("Group:", this), 1, 1);
    top->addWidget(m_pGroup, 1, 2);
    top->addWidget(m_pLocal, 2, 0);
    top->addWidget(new QLabel("Direction:", this), 2, 1);
    top->addWidget(m_pDirection, 2, 2);
    layout->addLayout(top);
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName("variables");
    m_pList->SetExtendedStyle(kListStyle & ~LVS_EX_MULTI_SELECT);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_pList, 1);
    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton("OK", this);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    buttons->addStretch(1);
    buttons->addWidget(m_pCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setMinimumSize(kMinWidth, kMinHeight);

    connect(m_pOk, &QPushButton::clicked, this, &Gwi_CDialogVariables::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &Gwi_CDialogVariables::reject);
    // Runs after the user changes a filter box. With defined words alone the list does not depend
    // on the boxes, so only the layout is saved. The save comes before the refill because the
    // widths belong to the columns still shown.
    auto filterChanged = [this] {
        if (m_bBusy) return;
        SaveLayout();
        if (m_bDefinedWords && !m_bParameters) return;
        FillFromControls();
    };
    // The activated signal comes only from a user's choice, so filling the boxes or setting their
    // index in code does not start a refill.
    for (QComboBox* box : {m_pType, m_pGroup, m_pDirection})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, filterChanged);
    // The type the user chose in the box, which a later showing keeps.
    connect(m_pType, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (!m_bBusy) m_nChosenType = index;
    });
    for (QRadioButton* radio : {m_pGlobal, m_pLocal})
        connect(radio, &QRadioButton::clicked, this, [this] {
            if (!m_bBusy) FillFromControls();
        });
    // textEdited is not sent for setText, so names written by the dialog do not come back here.
    // The busy flag keeps the row selected by FollowName from overwriting what the user is typing.
    connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_bBusy) return;
        m_bBusy = true;
        FollowName(S(text), false);
        m_bBusy = false;
    });
    m_pList->OnSelection = [this] {
        if (!m_bBusy) PickSelectedRow();
    };
    // Confirming a row that stands for a page of array elements opens that page; another row is
    // confirmed as if OK had been pressed.
    m_pList->OnConfirm = [this](CRowObj* row) {
        if (m_bBusy) return;
        if (auto* page = PageOf(row)) return ShowElementPage(*page, row);
        accept();
    };
    m_pList->OnRowOpening = [this](int index) { ExpandRow(index); };
}

std::string Gwi_CDialogVariables::Qualified(const std::string& name) const {
    return m_bConfigMode ? name + "@" + m_strPOUCell + "." + m_strResourceCell : name;
}

// --- starts -----------------------------------------------------------------

void Gwi_CDialogVariables::InitBox(const Start& start) {
    // Compared before m_pServer is replaced; StartModeless uses the result to decide whether the
    // boxes must be filled again.
    m_bServerChanged = start.server != m_pServer;
    m_pSelector = start.selector;
    m_pServer = start.server;
    m_pDb = start.db;
    m_pOwner = start.owner;
    m_pName->setText(Q(start.text));
    m_iTypeCode = start.typeCode;
    m_iDirection = start.direction;
    m_pFeatures = start.features;
    m_bDefinedWords = start.definedWordsMode;
    m_bParameters = start.parametersMode;
    m_strRequiredType = start.requiredType;
    m_bConfigMode = start.configurationMode;
    m_bHideWired = start.configurationMode;
    m_bLocalsOnly = start.localsOnly;
    // Names from an earlier showing must not qualify a new key. The cells are set again when a row
    // is followed or picked.
    m_strPOUCell.clear();
    m_strResourceCell.clear();
    m_bCancelled = 1;
    std::string folder;
    Ruk_SettingsHandle settings;
    if (m_pDb && m_pDb->DsGetSettings(settings) && settings) settings->GetFolder(kUserFolder, folder);
    // The separator is added only when the folder lacks one. Without a folder the path is just the
    // file name.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    m_strSettingsPath = folder + "gwi.ini";
    // Written before the first Fill, which hands this settings file to FillHeader and AddRow.
    const char* shown = m_bConfigMode ? "1" : "0";
    plat::profile::WriteString(m_strSettingsPath, "DIALOG", "ShowPOUCol", shown);
    plat::profile::WriteString(m_strSettingsPath, "DIALOG", "ShowResourceCol", shown);
    // Made anew for each showing, since it is bound to the server's project; HideAndReport
    // releases it.
    m_pNameCheck = std::make_unique<DCR_CCtrInterface>(m_pServer ? m_pServer->GetProjectName() : std::string());
    if (!m_pNameCheck->SetDataServer(m_pDb))
        plat::usermsg::MessageBox("Gwi_CDialogVariables::InitBox, error on connection to DCR");
}

// Returns at once; the choice arrives later through the selector's notification. The filter boxes
// are refilled only for another server or reloaded data, otherwise they keep their entries and the
// user's filters.
void Gwi_CDialogVariables::StartModeless(const Start& start) {
    m_bModal = 0;
    InitBox(start);
    RestoreLayout();
    show();
    ControlSetup(m_bServerChanged || (m_pServer && m_pServer->IsReloaded()));
}

// Blocks until the dialog ends. HideAndReport has notified the selector by the time the result is
// returned.
int Gwi_CDialogVariables::StartModal(const Start& start) {
    m_bModal = 1;
    InitBox(start);
    RestoreLayout();
    ControlSetup(true);
    return exec() == QDialog::Accepted ? plat::usermsg::IDOK : plat::usermsg::IDCANCEL;
}

// --- filling ----------------------------------------------------------------

void Gwi_CDialogVariables::ControlSetup(bool refill) {
    if (!m_pServer) return;
    m_bBusy = true;
    Gwi_CDataServer& s = *m_pServer;
    // The filters the user left at the last showing; a requested type or
    // direction replaces its own.
    const int keptType = m_iTypeCode != 0 ? -1 : m_nChosenType;
    // The indexes are read before the refill, because FillBox clears the boxes and would lose
    // them. A value of -1 means nothing is kept.
    const int keptGroup = m_pGroup->currentIndex();
    const int keptDirection = m_iDirection > 0 ? -1 : m_pDirection->currentIndex();
    if (refill) {
        std::vector<std::string> types;
        if (m_bDefinedWords) {
            if (m_bParameters) types.push_back(GWI_TEXT_PARAMETERS);
            types.push_back(GWI_TEXT_DEFINED_WORDS);
        } else {
            s.GetTypeList(types);
        }
        // Entries the target does not enable are removed before the box is filled, so a later
        // search for such a type falls back to the first entry.
        if (m_pFeatures)
            types.erase(std::remove_if(types.begin(), types.end(),
                                       [&](const std::string& t) { return !m_pFeatures->IsTypeEnabled(t); }),
                        types.end());
        FillBox(m_pType, types);
        std::vector<std::string> groups, directions;
        s.GetGroupList(groups);
        Gwi_CDataServer::GetDirectionList(directions);
        FillBox(m_pGroup, groups);
        FillBox(m_pDirection, directions);
    }
    std::string type = s.GetDefaultType(), group = GWI_TEXT_ALL_GROUPS, direction = GWI_TEXT_ALL_DIRECTIONS;
    m_strFallbackType = s.GetDefaultType();
    bool local = m_pLocal->isChecked();
    const std::string name = S(m_pName->text());
    // Only the part before the first separator names a variable of the server: "Motor.Speed[3]" is
    // looked up as "Motor".
    const size_t cut = name.find_first_of(".[");
    std::string base = Qualified(name.substr(0, cut));
    const bool compound = cut != std::string::npos;
    if (m_iTypeCode == 0) {
        // A start name that exists chooses the category its row is listed under. Parameter scope
        // is tested first, so an array that is a parameter is found under the parameters.
        if (Gwi_CContainedItem* entry = s.IsVariable(base) ? s.FindVariable(base) : nullptr) {
            type = entry->IsParameterScope()     ? GWI_TEXT_PARAMETERS
                   : entry->IsElementArray()     ? GWI_TEXT_ARRAYS
                   : entry->IsElementStructure() ? GWI_TEXT_STRUCTURES
                                                 : entry->GetTypeName();
            local = entry->IsLocalScope();
        } else if (!m_strRequiredType.empty() && s.IsTypeName(m_strRequiredType)) {
            type = m_strRequiredType;
        }
    } else {
        type = Gwi_CDataServer::GetTypeText(m_iTypeCode);
        // The requested type describes the member, not the variable that holds it. For
        // "Motor.Speed" the default type is used, so that the row of "Motor" can be in the list
        // for FollowName to open.
        if (compound && !name.empty()) type = m_strFallbackType;
    }
    // The direction texts are looked up at the code plus 30: direction 2 reads index 32. The check
    // in accept uses the same offset.
    if (m_iDirection > 0) direction = Gwi_CDataServer::GetDirectionText(m_iDirection + 30);
    m_pGlobal->setEnabled(!m_bLocalsOnly);
    if (m_bLocalsOnly) local = true;
    // The order matters from here: a defined words mode replaces the type found above, and the
    // parameters mode replaces that again and forces the local list.
    if (m_bDefinedWords) type = GWI_TEXT_DEFINED_WORDS;
    if (m_bParameters) {
        type = GWI_TEXT_PARAMETERS;
        m_pGlobal->setEnabled(false);
        local = true;
    }
    (local ? m_pLocal : m_pGlobal)->setChecked(true);
    // A start name chooses the filters; without one a box keeps the entry
    // the user chose before (its default when none or the first was).
    auto select = [&name](QComboBox* box, const std::string& text, int kept) {
        // Index 0 is not treated as a choice of the user, so it gives way to the default text. The
        // upper bound covers a box that became shorter after a refill.
        if (name.empty() && kept > 0 && kept < box->count()) {
            box->setCurrentIndex(kept);
            return;
        }
        const int index = box->findText(Q(text), Qt::MatchStartsWith);
        box->setCurrentIndex(index < 0 ? 0 : index);
    };
    select(m_pType, type, m_bDefinedWords || m_bParameters ? -1 : keptType);
    select(m_pGroup, group, keptGroup);
    select(m_pDirection, direction, keptDirection);
    m_bBusy = false;
    // Fill returns 0 when the start name has no row under the chosen type. The list is then filled
    // once more with the default type, unless that was the type just used.
    if (!Fill(S(m_pType->currentText()), local, S(m_pGroup->currentText()), S(m_pDirection->currentText()), true) &&
        !name.empty() && S(m_pType->currentText()) != m_strFallbackType)
        Fill(m_strFallbackType, local, S(m_pGroup->currentText()), S(m_pDirection->currentText()), true);
    // Without a name to follow, the list shows its first rows.
    if (name.empty()) m_pList->scrollToTop();
    m_pName->setFocus();
}

void Gwi_CDialogVariables::FillFromControls() {
    Fill(S(m_pType->currentText()), m_pLocal->isChecked(), S(m_pGroup->currentText()), S(m_pDirection->currentText()),
         true);
}

// Rebuilds the list for the given filters; empty texts stand for all types, groups or directions.
// The result is that of FollowName, thus 1 when the row of the edited name was selected, and 0
// when follow is false.
int Gwi_CDialogVariables::Fill(const std::string& type, bool local, const std::string& group,
                               const std::string& direction, bool follow) {
    if (!m_pServer) return 0;
    // The former state is put back at the end instead of false, because FollowName calls Fill
    // while it is busy itself.
    const bool busy = m_bBusy;
    m_bBusy = true;
    m_pList->setUpdatesEnabled(false);
    std::vector<Gwi_CContainedItem*> entries;
    // The returned entry serves as a pattern for the whole list: it sets up the columns here and
    // is passed to SetListFiller below. It is used even when no entries were found.
    Gwi_CContainedItem* prototype =
        m_pServer->GetVariables(entries, local, m_bLocalsOnly, type.empty() ? GWI_TEXT_ALL_TYPES : type,
                                group.empty() ? GWI_TEXT_ALL_GROUPS : group,
                                direction.empty() ? GWI_TEXT_ALL_DIRECTIONS : direction);
    prototype->FillHeader(*m_pList, m_strSettingsPath);
    // SaveLayout needs this to store the widths under the keys of the columns really shown.
    m_bWordsShown = dynamic_cast<Gwi_CDefinedWord*>(prototype) != nullptr;
    {
        // The quiet object lives only while the rows are added; its block ends before the list is
        // sorted and followed.
        Gwi_CQuietList quiet(*m_pList);
        for (Gwi_CContainedItem* entry : entries) {
            // In configuration mode a variable that already has a wiring is left out. Entries that
            // are not variables pass.
            if (m_bHideWired)
                if (auto* variable = dynamic_cast<Gwi_CVariable*>(entry); variable && !variable->GetWiring().empty())
                    continue;
            entry->AddRow(*m_pServer, m_pDb, *m_pList, nullptr, m_strSettingsPath);
        }
    }
    Gwi_CContainedItem::SetListFiller(*m_pList, *prototype);
    m_pList->setUpdatesEnabled(true);
    // Sorting comes before the name is followed, because FollowName finds bit rows by their
    // position in the list.
    m_pList->Sort(0);
    int result = 0;
    if (follow) result = FollowName(S(m_pName->text()), false);
    m_bBusy = busy;
    return result;
}

// Selects the row a typed name means, opening the trees on the way, and returns 0 when a part of
// it has no row. The name is taken apart from its end by recursion: "A.B[3]" first follows "A.B",
// which first follows "A", and each of those rows is opened so that the next one exists.
int Gwi_CDialogVariables::FollowName(const std::string& text, bool openRow) {
    if (text.empty()) return 0;
    const bool busy = m_bBusy;
    m_bBusy = true;
    std::string base = text;
    bool bit = false, open = openRow;
    int n = 0;
    const size_t dot = text.rfind('.');
    // Digits after the last dot are a bit number: "Word.5" gives base "Word" and n = 5. A dot with
    // nothing after it, as in "Word.", opens the bits and means bit 0.
    if (dot != std::string::npos && IsAllDigits(text.substr(dot + 1))) {
        bit = true;
        base = text.substr(0, dot);
        n = dot + 1 < text.size() ? std::atoi(text.c_str() + dot + 1) : 0;
        if (!m_pList->FindItem(base, true)) {
            // The list widens to every type, group and direction so that the
            // bit's variable is found; it stays so until the user changes a
            // filter: filling it again from the boxes here would drop the row
            // just opened and select a row of the other list by its index.
            Fill(m_strFallbackType.empty() ? GWI_TEXT_ALL_TYPES : m_strFallbackType, m_pLocal->isChecked(),
                 GWI_TEXT_ALL_GROUPS, GWI_TEXT_ALL_DIRECTIONS, false);
        }
    } else if (!text.empty() && text.back() == '[') {
        // A bracket just typed, as in "Arr[", means the array itself, opened to show its elements.
        base = text.substr(0, text.size() - 1);
        open = true;
    }
    // A separator at position 0 has no name before it, so it starts no recursion.
    const size_t inner = base.find_last_of(".[");
    if (inner != std::string::npos && inner > 0) {
        if (!FollowName(base.substr(0, inner), true)) {
            m_bBusy = busy;
            return 0;
        }
    }
    // An element of a paged array may lie on a page that is not loaded, so FindElement goes first
    // and loads it. For other rows it returns null and the search by name follows.
    CRowObj* row = inner != std::string::npos && inner > 0 ? FindElement(base.substr(0, inner), base) : nullptr;
    if (!row) row = m_pList->FindItem(base, true);
    if (!row) {
        m_bBusy = busy;
        return 0;
    }
    m_pList->DeselectAll();
    bool expanded = false;
    if (open) {
        m_pList->Expand(row);
        expanded = true;
    }
    if (bit) {
        m_pList->ExpandAlways(row);
        expanded = true;
    }
    // The row can only be seen and selected when its parent is open.
    if (row->GetParent()) m_pList->Expand(row->GetParent());
    if (openRow && !expanded) m_pList->Expand(row);
    // The bit rows follow the variable's row directly: for a row at index 4, bit 3 is at 4 + 3 + 1
    // = 8. When there is no row at that index, the variable's own row is selected.
    CRowObj* target = bit ? m_pList->GetRow(row->GetIndexInList() + n + 1) : row;
    if (!target) target = row;
    if (m_bConfigMode) {
        // The row followed tells which POU and resource the typed name means.
        m_strResourceCell = target->GetCellText(kResourceCell);
        m_strPOUCell = target->GetCellText(kPOUCell);
    }
    m_pList->SelectItem(target);
    m_pList->EnsureVisible(target);
    m_pList->UpdateInternalTree();
    m_bBusy = busy;
    return 1;
}

// Gives the page entry behind a row, or null for a null row, a row without data and a row of
// another kind. Callers use it as a test as well.
Gwi_CElementPage* Gwi_CDialogVariables::PageOf(CRowObj* row) {
    auto* entry = row ? static_cast<Gwi_CContainedItem*>(row->GetRowData()) : nullptr;
    return entry ? dynamic_cast<Gwi_CElementPage*>(entry) : nullptr;
}

// Finds the row of an array element whose page may not be loaded yet. Null means that the tree is
// not paged or that the text names no element, and the caller then searches by name.
CRowObj* Gwi_CDialogVariables::FindElement(const std::string& treeName, const std::string& text) {
    CRowObj* treeRow = m_pList->FindItem(treeName, false);
    auto* entry = treeRow ? static_cast<Gwi_CContainedItem*>(treeRow->GetRowData()) : nullptr;
    auto* tree = entry ? dynamic_cast<Gwi_CTree*>(entry) : nullptr;
    if (!tree || !tree->IsPaged() || !m_pServer) return nullptr;
    const int64_t ordinal = m_pServer->ElementOrdinal(*tree, text);
    if (ordinal < 0) return nullptr;
    // The loaded page covers kElementPage ordinals from its start, so the start plus kElementPage
    // is already outside. Another page is read only in that case.
    if (ordinal < tree->GetLoadedPage() || ordinal >= tree->GetLoadedPage() + Gwi_CTree::kElementPage)
        tree->ShowPage(*m_pServer, m_pDb, *m_pList, treeRow, ordinal);
    // The ordinal is turned back into the element's full name, because the typed text may be
    // unfinished. The search is limited to the rows below this tree.
    return m_pList->FindItem(m_pServer->ElementName(*tree, ordinal), false, treeRow);
}

// Replaces the loaded elements with the chosen page and selects its first one. Tree, parent row
// and start are taken beforehand because Show destroys both the page entry and its row.
void Gwi_CDialogVariables::ShowElementPage(Gwi_CElementPage& page, CRowObj* row) {
    Gwi_CTree& tree = page.GetTree();
    CRowObj* treeRow = row->GetParent();
    const int64_t start = page.GetStart();
    page.Show(*m_pServer, m_pDb, *m_pList, row);  // the page's row and entry are gone
    m_pList->UpdateInternalTree();
    if (CRowObj* first = m_pList->FindItem(m_pServer->ElementName(tree, start), false, treeRow)) {
        m_pList->SelectItem(first);
        m_pList->EnsureVisible(first);
    }
}

void Gwi_CDialogVariables::PickSelectedRow() {
    // One row at most is selected: its index tells it without a walk over the list.
    const QModelIndexList selected = m_pList->selectionModel()->selectedIndexes();
    CRowObj* row = selected.isEmpty() ? nullptr : m_pList->RowOf(selected.front());
    // A page row stands for a range of elements, not for a variable, so picking it leaves the name
    // as it was.
    if (!row || !m_pServer || PageOf(row)) return;
    std::string name = row->GetCellText(0);
    // The cells are stored before Qualified is called below, which builds the key from them.
    m_strResourceCell = row->GetCellText(kResourceCell);
    m_strPOUCell = row->GetCellText(kPOUCell);
    if (auto* entry = m_pServer->FindVariable(Qualified(name))) {
        auto* tree = dynamic_cast<Gwi_CTree*>(entry);
        // Children exist only once the array was opened. A paged tree holds just a part of its
        // elements as children, so its element count is compared instead: 32 elements leave the
        // name plain, 33 add "[]".
        if (tree && !tree->GetDimension().empty() && !tree->GetChildren().empty() &&
            (tree->IsPaged() ? tree->GetElementCount() : static_cast<int64_t>(tree->GetChildren().size())) >
                kManyChildren)
            name += "[]";
    }
    // Setting the text does not send textEdited, so the name is not followed back into the list.
    m_pName->setText(Q(name));
}

// Called when a row opens. Children are requested only while the row still has its placeholder;
// without one the row is left as it is.
void Gwi_CDialogVariables::ExpandRow(int index) {
    if (index < 0 || index >= m_pList->GetItemCount() || !m_pServer) return;
    CRowObj* row = m_pList->GetRow(index);
    auto* entry = row ? static_cast<Gwi_CContainedItem*>(row->GetRowData()) : nullptr;
    if (!entry) return;
    if (entry->HasPlaceholder(*m_pList, row)) entry->OnExpand(*m_pServer, m_pDb, *m_pList, row);
}

// --- confirming -------------------------------------------------------------

void Gwi_CDialogVariables::accept() {
    // Each way of confirming passes here: OK, a confirmed row and the Enter key. The layout is
    // saved first, while the list still has its columns, even if the name is refused afterwards.
    SaveLayout();
    // HideAndReport reads this flag, so it is cleared before the checks. Paths that end without a
    // choice set it to 1 again.
    m_bCancelled = 0;
    if (!m_pServer) return;
    std::string text = plat::text::Trim(S(m_pName->text()));
    // An element is checked through its array: "Arr[3]" is looked up as "Arr". A member without
    // brackets, such as "Motor.Speed", keeps its full name.
    text = text.substr(0, text.find('['));
    std::string key = Qualified(text);
    // The key is passed by reference, so the look-up after it uses whatever FindVariableName left
    // there.
    if (m_pServer->FindVariableName(key)) {
        Gwi_CContainedItem* entry = m_pServer->FindVariable(key);
        // Only configuration mode compares type and direction with the request. A mismatch shows
        // its message and keeps the dialog open; in the other modes a name that was found is
        // reported at once.
        if (m_bConfigMode && entry) {
            if (auto* variable = dynamic_cast<Gwi_CVariable*>(entry))
                m_pName->setText(m_pName->text() + Q(variable->GetDimension()));
            if (!m_strRequiredType.empty() && !EqualsNoCase(entry->GetTypeName(), m_strRequiredType)) {
                plat::usermsg::MessageBox(LanguageTexts::Fill(Gwi_Text(2871,
                                                             "Error: The selected variable data type '%s' is not "
                                                             "compatible with the requested data type '%s'.\n\n"
                                                             "Please select another variable."),
                                                    {entry->GetTypeName(), m_strRequiredType}));
                return;
            }
            auto* variable = dynamic_cast<Gwi_CVariable*>(entry);
            const std::string wanted = Gwi_CDataServer::GetDirectionText(m_iDirection + 30);
            if (m_iDirection > 0 && variable && !EqualsNoCase(variable->GetDirection(), wanted)) {
                plat::usermsg::MessageBox(LanguageTexts::Fill(Gwi_Text(2872,
                                                             "Error: The selected variable direction '%s' is not "
                                                             "compatible with the requested direction '%s'.\n\n"
                                                             "Please select another variable."),
                                                    {variable->GetDirection(), wanted}));
                return;
            }
        }
        HideAndReport();
        return;
    }
    // Confirming with an empty name closes the dialog and is reported as cancelled.
    if (S(m_pName->text()).empty()) {
        m_bCancelled = 1;
        HideAndReport();
        return;
    }
    std::string name = S(m_pName->text());
    if (m_pNameCheck && m_pSelector) {
        std::string value = name, message;
        const int code = m_pNameCheck->ControlCell(
            value, std::string(), m_pSelector->IsVelmora3() ? kCheckShortIdentifier : kCheckIdentifier, message);
        // A name that is no valid identifier may still be a literal value, which is tested in
        // lower case and reported as typed when it passes.
        if (code != 0) {
            std::string lower = plat::text::ToLowerAscii(name);
            const int literal = m_pNameCheck->ControlCell(lower, std::string(), kCheckLiteral, message);
            if (literal != 0) {
                // When the literal test fails too, only a reserved word that spells TRUE or FALSE
                // gets through, rewritten in capitals: "true" becomes "TRUE". Other reserved words
                // get the warning and the rest the error, and the dialog stays open.
                const bool boolean = EqualsNoCase(name, "TRUE") || EqualsNoCase(name, "FALSE");
                if (code != kReservedWord) {
                    plat::usermsg::MessageBox(Gwi_Text(2846, "Incorrect variable name"));
                    return;
                }
                if (!boolean) {
                    plat::usermsg::MessageBox(Gwi_Text(2845, "Warning: Name is a reserved word."));
                    return;
                }
                m_pName->setText(Q(plat::text::ToUpperAscii(name)));
            }
            HideAndReport();
            return;
        }
    }
    // The name is a valid identifier but unknown. A defined word cannot be created from here, so
    // this mode refuses it instead of offering a new variable.
    if (m_bDefinedWords) {
        plat::usermsg::MessageBox(Gwi_Text(2846, "Incorrect variable name"));
        return;
    }
    // The first entry of the box counts as no particular type; the empty text makes the new
    // variable dialog start at its own first type.
    const std::string type = m_pType->currentIndex() > 0 ? S(m_pType->currentText()) : std::string();
    Gwi_CDiaNewVariable dialog(this);
    dialog.Start(m_pGlobal->isChecked(), name, m_pServer->GetConfigurationRef(), m_pServer->GetResourceRef(), m_pDb,
                 m_pServer->GetPOURef(), type);
    if (dialog.exec() == QDialog::Accepted) {
        // The server must know the variable before FindVariable can return its entry, from which
        // the row is made.
        m_pServer->AddNewVariable(dialog.GetRow(), m_pDb);
        m_bBusy = true;
        if (Gwi_CContainedItem* entry = m_pServer->FindVariable(Qualified(name)))
            entry->AddRow(*m_pServer, m_pDb, *m_pList, nullptr, m_strSettingsPath);
        FollowName(name, false);
        m_bBusy = false;
    }
    // Creating a variable does not confirm it: the dialog stays open with the new row selected,
    // and the user has to confirm again to report it.
    m_bCancelled = 1;
}

// The base class is not called; HideAndReport ends a modal run or hides a modeless dialog itself,
// after telling the selector.
void Gwi_CDialogVariables::reject() {
    SaveLayout();
    m_bCancelled = 1;
    HideAndReport();
}

// Asks the external hook whether the choice may stand. Without a server or database, or for a name
// that is neither a local nor a global variable, the hook is not called and the choice is allowed.
bool Gwi_CDialogVariables::UserHookAllows() {
    if (!m_pServer || !m_pDb) return true;
    std::string text = S(m_pName->text());
    // Both cuts leave the plain variable name: "S.x[2]" becomes "S.x" and then "S". The hook still
    // receives the full text.
    std::string base = text.substr(0, text.find('['));
    base = base.substr(0, base.find('.'));
    int32_t symbol = -1;
    bool found = false;
    Ruk_CObList locals;
    m_pDb->DsGetLocalVarFromPOU(locals, m_pServer->GetPOURef());
    // Locals are searched first, so a local variable hides a global one of the same name. Its text
    // is marked with the POU: "Arr[3]" becomes "Arr[3]@Main".
    for (auto* row : locals.OfType<Ruk_CSymbolsAndDimension>())
        if (row->m_Name == base) {
            symbol = row->m_RefSymbols;
            text += "@" + m_pServer->GetPOUName();
            found = true;
            break;
        }
    if (!found) {
        Ruk_CObList globals;
        m_pDb->DsGetGlobalVarFromResource(globals, m_pServer->GetResourceRef());
        for (auto* row : globals.OfType<Ruk_CSymbolsAndDimension>())
            if (row->m_Name == base) {
                symbol = row->m_RefSymbols;
                found = true;
                break;
            }
    }
    if (!found) return true;
    // Stays -1 and is passed on as such when the resource row cannot be read.
    int32_t number = -1;
    Ruk_CObList resources;
    if (m_pDb->DsGetAResource(resources, m_pServer->GetResourceRef()) == 1)
        if (auto* row = resources.GetAt<Ruk_CTResource>(0)) number = row->m_ResourceNb;
    // A result of 0 from the hook allows the choice; another value makes HideAndReport report a
    // cancel.
    return ProHookOnVariableSelector(number, m_pServer->GetPOUName().c_str(), text.c_str(), symbol) == 0;
}

// The common end of confirming and cancelling. The hook is asked only for a confirmed choice and
// can still turn it into a cancelled one before the selector hears of it.
void Gwi_CDialogVariables::HideAndReport() {
    if (m_pSelector) {
        if (!m_bCancelled && !UserHookAllows()) m_bCancelled = 1;
        const std::string key = Qualified(S(m_pName->text()));
        Gwi_CContainedItem* entry = m_pServer && m_pServer->IsVariable(key) ? m_pServer->FindVariable(key) : nullptr;
        // The entry is null when the name is no variable of the server, for example a literal, so
        // the text is passed along with it. The owner is passed only in modeless use.
        m_pSelector->Gwi_NotifySymbolSelection(m_bModal ? nullptr : m_pOwner, m_bCancelled, entry,
                                               S(m_pName->text()));
    }
    m_pNameCheck.reset();
    // For a modal run done makes exec return with the matching result. A modeless dialog is only
    // hidden, so its boxes and list are still there at the next showing.
    if (m_bModal)
        done(m_bCancelled ? QDialog::Rejected : QDialog::Accepted);
    else
        hide();
}

// --- layout -----------------------------------------------------------------

void Gwi_CDialogVariables::SaveLayout() {
    // The path is empty until InitBox has run, and there is nowhere to save to before that.
    if (m_strSettingsPath.empty()) return;
    const std::string& f = m_strSettingsPath;
    auto put = [&](const char* section, const char* key, int value) {
        plat::profile::WriteString(f, section, key, std::to_string(value));
    };
    put("DIALOG", "PosX", x());
    put("DIALOG", "PosY", y());
    put("DIALOG", "Width", width());
    put("DIALOG", "Height", height());
    // The keys of the columns the list shows: a changed type box has not
    // filled the list yet when the layout is saved.
    const bool words = m_bWordsShown;
    // The keys are in column order: column 0 of a word list is saved as "DefWords_Word", column 0
    // of a variable list as "Variable_Name".
    static const char* const kVariables[] = {"Variable_Name",      "Variable_Alias",     "Variable_Type",
                                             "Variable_Direction", "Variable_Dimension", "Variable_Comment"};
    static const char* const kWords[] = {"DefWords_Word", "DefWords_Equiv", "DefWords_Comment"};
    const int count = words ? 3 : 6;
    // Bounded by the columns present as well, since the list may have fewer than there are keys.
    for (int i = 0; i < count && i < m_pList->GetColumnCount(); ++i)
        put("COLWIDTH", words ? kWords[i] : kVariables[i], m_pList->GetColumnWidth(i));
}

void Gwi_CDialogVariables::RestoreLayout() {
    const std::string& f = m_strSettingsPath;
    // A stored size below the minimum is raised to it: a width of 300 becomes 520. A missing key
    // gives the minimum too.
    const int w = std::max(kMinWidth, plat::profile::GetInt(f, "DIALOG", "Width", kMinWidth));
    const int h = std::max(kMinHeight, plat::profile::GetInt(f, "DIALOG", "Height", kMinHeight));
    QSize screen(1920, 1080);
    if (QScreen* primary = QApplication::primaryScreen()) screen = primary->size();
    // Keeps the whole window on the primary screen: with a stored position of 1800, a width of 520
    // and a screen of 1920, left becomes 1400. The inner maximum holds the upper bound at 0 for a
    // window wider than the screen, as clamp needs a range that is not reversed.
    const int left = std::clamp(plat::profile::GetInt(f, "DIALOG", "PosX", 0), 0, std::max(0, screen.width() - w));
    const int top = std::clamp(plat::profile::GetInt(f, "DIALOG", "PosY", 0), 0, std::max(0, screen.height() - h));
    resize(w, h);
    move(left, top);
    // Beside the editor that asked (the active window for a modal choice),
    // unless the kept place is over it already.
    placement::PlaceBeside(*this, m_pOwner);
}

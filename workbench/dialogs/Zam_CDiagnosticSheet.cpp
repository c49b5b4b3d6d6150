/*
 * Shows the live state of one resource in tabbed pages and keeps two of them moving with a timer.
 * Each tick of the sheet fetches the system variables once, hands the same records to the grid and
 * to the timing page, and rereads the locked variables only while their page is in front. The
 * locked-variables page turns the target's raw names into project names by way of tables read from
 * the database, the device model and, for deleted variables, a symbols file. Breakpoints and
 * versions are read once, when their page is initialised. The pages need their names and resource
 * set before they are shown, and closing or destroying the sheet stops the timer and tells the
 * debugger once that the diagnosis is over.
 */
#include "workbench/dialogs/Zam_CDiagnosticSheet.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>
#include <utility>

#include "debugger/debug/Wib_CDebug.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CResDiagnostic.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "platform/folders/Folders.h"
#include "platform/text/Text.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "shared/symbols/SymbolFile.h"
#include "workbench/dialogs/Zam_CControlGrid.h"
#include "workbench/dialogs/Zam_CPropTiming.h"

namespace {

// The debugger's answers of a locked-variable list: complete, more left on
// the target than were returned, not read.
constexpr uint16_t kLockListMore = 21;
constexpr uint16_t kLockListNotRead = 22;
// This row stands for no raw name, so the list can be one row longer than m_rawNames; OnUnlock
// relies on that when it checks the row.
const char* const kMoreItem = "......";

}  // namespace

// ---- system variables -----------------------------------------------------------------------

Zam_CDiagSystemVar::Zam_CDiagSystemVar() : Zam_CPropertyPage("System Variables") {
    auto* layout = new QVBoxLayout(this);
    m_grid = new Zam_CControlGrid(this);
    m_grid->setObjectName("systemVariables");
    m_grid->SetRowCount(1);
    m_grid->SetColCount(2);
    m_grid->SetColWidth(1, 120);
    m_grid->SetColWidth(2, 120);
    m_grid->SetTitle(1, "Name");
    m_grid->SetTitle(2, "Value");
    // Keeps the frame of the current cell visible while the focus is elsewhere.
    m_grid->SetForceFlag(1);
    layout->addWidget(m_grid);
}

// Rewrites the whole grid from the given records. The row count leaves out the title row, which is
// why the cells start at 1: three records fill rows 1 to 3, and an empty list leaves only the
// titles. The records are read during the call and not kept.
void Zam_CDiagSystemVar::FillGrid(const std::vector<const Wib_CVarSystemData*>& list) {
    m_grid->SetRowCount(static_cast<int>(list.size()));
    int row = 1;
    for (const Wib_CVarSystemData* record : list) {
        m_grid->SetCell(row, 1, QString::fromStdString(record->GetVarSystemName()), true);
        m_grid->SetCell(row, 2, QString::fromStdString(record->GetVarSystemValue()), true);
        ++row;
    }
}

// ---- locked variables -----------------------------------------------------------------------

Zam_CLockUnLockVar::Zam_CLockUnLockVar(std::string configuration, std::string resource,
                                       Zam_DiagnosisDebugger debugger)
    : Zam_CPropertyPage("Locked Variables"),
      m_configuration(std::move(configuration)),
      m_resource(std::move(resource)),
      m_devices(std::make_unique<Hux_CDbiDevices>()),
      m_debugger(std::move(debugger)) {
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("lockedVariables");
    // Long names scroll sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setWordWrap(false);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    m_unlockAll = new QPushButton("Unlock &All", this);
    m_unlock = new QPushButton("&Unlock", this);
    buttons->addStretch();
    buttons->addWidget(m_unlockAll);
    buttons->addWidget(m_unlock);
    layout->addLayout(buttons);
    // Nothing can be unlocked yet; RefreshList enables both buttons once the list has a row.
    m_unlockAll->setEnabled(false);
    m_unlock->setEnabled(false);
    connect(m_unlock, &QPushButton::clicked, this, [this] { OnUnlock(); });
    connect(m_unlockAll, &QPushButton::clicked, this, [this] { OnUnlockAll(); });
}

// Defined here, where the device model and the symbols file are complete types; the header only
// declares them, and unique_ptr needs the full type to delete its object.
Zam_CLockUnLockVar::~Zam_CLockUnLockVar() = default;

// Without a debugger the page stays uninitialised, and RefreshList, OnUnlock and OnUnlockAll
// return at once; that check is also what keeps them from using a null m_debug. The tables are
// loaded before the first refresh because Resolve answers nothing without them.
void Zam_CLockUnLockVar::OnInitDialog() {
    m_debug = m_debugger ? m_debugger() : nullptr;
    if (!m_debug) return;
    LoadTables();
    m_initialised = true;
    RefreshList();
}

void Zam_CLockUnLockVar::LoadTables() {
    Zam_CProject* project = m_resourceElement ? m_resourceElement->GetProject() : nullptr;
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    const int32_t reference = m_resourceElement->GetReference();
    Ruk_CObList variables, parameters;
    std::vector<Ruk_CDataServer::Ruk_SPOUAndFather> pous;
    m_variables.clear();
    m_parameters.clear();
    m_pous.clear();
    // The reads stop at the first one that fails. m_tablesLoaded is then false, Resolve reports
    // every name as unresolved, and the list falls back to raw names, which OnUnlock leaves
    // locked.
    m_tablesLoaded = server->DsGetAllVariablesFromResource(variables, reference) != 0 &&
                     server->DsGetFFBParameterForResource(parameters, reference) != 0 &&
                     server->DsGetPOUsAndFatherColumns(pous, reference) != 0;
    // The rows are copied into plain structs because the record lists are local and end with this
    // method, while Resolve needs the data at each refresh.
    for (Ruk_CTSymbols* row : variables.OfType<Ruk_CTSymbols>())
        m_variables.push_back({row->m_Name, row->m_RefScope, row->m_RefVarInstance, row->m_RefDirection,
                               row->m_RefDefType, row->m_RefSymbols});
    for (Ruk_CQParameterOfFFB* row : parameters.OfType<Ruk_CQParameterOfFFB>())
        m_parameters.push_back({row->m_RefPOUs, row->m_Name, row->m_RefParamInstance, row->m_RefDefType});
    for (const auto& row : pous)
        m_pous.push_back({row.m_RefPOUs, row.m_Name, row.m_RefPOUtype, row.m_RefLanguage, row.m_FBRefFather});
    // Must be set before the device model is loaded, which uses it when the resource has no folder
    // of its own. ResolveDeleted also opens the symbols file from it.
    m_projectFolder = project->GetProjectFolder();
    LoadDeviceModel(server);
}

// Builds a fresh device model, which Resolve later asks for the display names of channels. The
// override cursor is a stack in Qt, so a return added before the end has to restore it as well.
void Zam_CLockUnLockVar::LoadDeviceModel(Ruk_CDataServer* server) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_devices = std::make_unique<Hux_CDbiDevices>();
    // The resource's folder lies two levels below the project's, whose last
    // component is the project's name; a resource whose name can be no
    // folder has none, and the project's own folder stands in.
    const std::string resourceFolder = m_resourceElement->GetFolderName();
    std::string projectFolder = resourceFolder.empty() ? m_projectFolder : resourceFolder;
    for (int level = 0; level < 2 && !resourceFolder.empty(); ++level) {
        const std::size_t slash = projectFolder.find_last_of('/');
        projectFolder = slash == std::string::npos ? std::string() : projectFolder.substr(0, slash);
    }
    const std::size_t slash = projectFolder.find_last_of('/');
    const std::string projectName = slash == std::string::npos ? projectFolder : projectFolder.substr(slash + 1);
    m_devices->PutResPath(resourceFolder);
    m_devices->PutDataServer(server);
    m_devices->PutConfResName(projectName, m_configuration, m_resource);
    m_devices->PutPrjPath(projectFolder);
    // Computer and user joined by a dot, such as "PC7.anna"; when the user name can't be had, the
    // part after the dot stays empty.
    m_devices->PutUserName(plat::folders::ComputerName() + "." + plat::folders::UserName().value_or(""));
    m_devices->UpdateRef();
    m_devices->InitInstOfDeviceForResource();
    QApplication::restoreOverrideCursor();
}

// Replaces the tables without a database and marks them as loaded. The cached symbols file and the
// note of a failed open belong to the former project folder, so both are dropped and the next
// deleted name opens the file afresh. The device model is left as it is.
void Zam_CLockUnLockVar::SetTables(std::vector<LockedVariable> variables, std::vector<BlockParameter> parameters,
                                   std::vector<Pou> pous, std::string projectFolder) {
    m_variables = std::move(variables);
    m_parameters = std::move(parameters);
    m_pous = std::move(pous);
    m_projectFolder = std::move(projectFolder);
    m_tablesLoaded = true;
    m_symbols.reset();
    m_symbolsFailed = false;
}

namespace locked_names {
namespace {

const char* const kDeleted = "__DEL__";

// The part of `name` from `start` up to its next ".", "[" or "@".
std::string PartFrom(const std::string& name, std::size_t start) {
    // With "Pump.Ctl[3].Out" and start 5 this gives "Ctl"; a separator right at the start, or a
    // start at the very end, gives an empty string.
    const std::size_t end = name.find_first_of(".[@", start);
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace
}  // namespace locked_names

using namespace locked_names;

// Starts at 1 because the first part is itself an instance, then follows the parts after each dot
// for as long as they name a further block. For "Tank.Ctl.Out" with Tank of block 7, a parameter
// "Ctl" of block 7 with instance 2 and type 9 raises the depth to 2 and makes 9 the current block;
// "Out" is no instance there, so the walk ends with 2.
int Zam_CLockUnLockVar::CountDepth(const std::string& name, int32_t type) const {
    int depth = 1;
    int32_t current = type;
    for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
        const std::string part = PartFrom(name, dot + 1);
        if (part.empty()) break;
        bool found = false;
        // "__<name>": a child block of an SFC function block.
        if (part.rfind("__", 0) == 0)
            for (const Pou& pou : m_pous)
                if (pou.kind == 3 && pou.language == 1 && pou.father == current &&
                    plat::text::EqualsNoCase(pou.name, part.substr(2))) {
                    current = pou.reference;
                    found = true;
                    break;
                }
        // A "__" part that matched no child block is still tried here, with its underscores, as an
        // ordinary parameter.
        if (!found)
            for (const BlockParameter& parameter : m_parameters)
                if (parameter.block == current && parameter.instance == 2 &&
                    plat::text::EqualsNoCase(parameter.name, part)) {
                    // For an instance the type is the reference of its block's POU, so the next
                    // part is looked up among that block's parameters and children.
                    current = parameter.type;
                    found = true;
                    break;
                }
        // The first part that is no block is taken as the member, and whatever follows it does not
        // count.
        if (!found) break;
        ++depth;
    }
    return depth;
}

bool Zam_CLockUnLockVar::ResolveDeleted(const std::string& base, const std::string& suffix, const std::string& raw,
                                        Resolved& resolved, int& depth) {
    // The file is opened at the first deleted name and kept for later ones. A failed open is
    // remembered too, otherwise each refresh would try again for each such name.
    if (!m_symbols && !m_symbolsFailed) {
        m_symbols = std::make_unique<SYM_CSymbolFile>();
        if (!m_symbols->Open(m_projectFolder, m_configuration, m_resource, "xtc", SYM_CSymbolFile::kLoadFull)) {
            m_symbols.reset();
            m_symbolsFailed = true;
        }
    }
    if (!m_symbols) return false;
    // First the variable itself is looked up without its member path: "__DEL__Pump.Ctl@Prog" is
    // sought as "__DEL__Pump@Prog". If its type is a block that the project still has, the member
    // path can be counted as for a living variable, and io stays false.
    if (const SYM_SVarInfo* variable = m_symbols->FindVariableByName(base + suffix)) {
        const SYM_SPouEntry* block = m_symbols->FindPouByName(variable->typeName);
        if (block && block->kind == 'B')
            for (const Pou& pou : m_pous)
                if (plat::text::EqualsNoCase(pou.name, variable->typeName)) {
                    depth = CountDepth(raw, pou.reference);
                    return true;
                }
    }
    // Reached when the variable is missing, is no block instance, or has a block the project no
    // longer knows. The whole raw name is then looked up; depth stays 0, so Resolve shows the name
    // without its member path.
    const SYM_SVarInfo* variable = m_symbols->FindVariableByName(raw);
    if (!variable) return false;
    resolved.io = variable->attr1 == 'R' || variable->attr1 == 'W';
    return true;
}

// Splits the raw name into a base, a member path and a suffix from "@" on: "Pump.Ctl.Out@Prog" has
// base "Pump" and suffix "@Prog". ok turns true only at the end, so an early return means
// unresolved, even if io has been set by then. Callers must check ok before they use io or
// display.
Zam_CLockUnLockVar::Resolved Zam_CLockUnLockVar::Resolve(const std::string& raw) {
    Resolved resolved;
    if (!m_tablesLoaded || raw.empty()) return resolved;
    const std::string base = raw.substr(0, raw.find_first_of("@.["));
    const std::size_t at = raw.find('@');
    const std::string suffix = at == std::string::npos ? std::string() : raw.substr(at);
    // The nesting of a member of a block instance; 0 for another variable.
    int depth = 0;
    std::string name = base;
    // A prefix test: a search from the back limited to position 0 can only match at the start of
    // the name.
    if (raw.rfind(kDeleted, 0) != 0) {
        const LockedVariable* found = nullptr;
        // Variables of scope 2 match only names with an "@" suffix, and those of other scopes only
        // names without one, so equal names on the two sides are not mixed up. Case is ignored and
        // the first match wins.
        for (const LockedVariable& v : m_variables)
            if (plat::text::EqualsNoCase(v.name, base) && (v.scope == 2) == !suffix.empty()) {
                found = &v;
                break;
            }
        if (!found) return resolved;
        // Gives at least 1, so a depth of 0 below always means a variable that is no block
        // instance.
        if (found->kind == 2) depth = CountDepth(raw, found->type);
        resolved.io = found->direction == 1 || found->direction == 2;
        // The implicit variable of a channel goes by the channel's name.
        if (found->kind == 4)
            if (std::string channel = m_devices->GetIOVarDisplayName(found->symbol); !channel.empty())
                name = std::move(channel);
    } else if (!ResolveDeleted(base, suffix, raw, resolved, depth)) {
        return resolved;
    }
    // Members and indexes are left out here: "Arr[3]@Prog" is shown as "Arr@Prog".
    if (depth == 0) {
        resolved.display = name + suffix;
    } else {
        // The path down to the innermost block, then its member.
        std::size_t dot = std::string::npos;
        // Steps to the dot behind the innermost block. For "Tank.Ctl.Out[1]@Prog" and depth 2 that
        // is the dot at position 8, which gives "Tank.Ctl", the member "Out" and the suffix, so
        // "Tank.Ctl.Out@Prog". A name with fewer dots than blocks, such as "Tank.Ctl" where Ctl is
        // an instance, names no member and stays unresolved.
        for (int walked = 0; walked < depth; ++walked) {
            dot = raw.find('.', dot == std::string::npos ? 0 : dot + 1);
            if (dot == std::string::npos) return resolved;
        }
        resolved.display = raw.substr(0, dot) + "." + PartFrom(raw, dot + 1) + suffix;
    }
    resolved.ok = true;
    return resolved;
}

void Zam_CLockUnLockVar::RefreshList() {
    if (!m_initialised) return;
    // Taken before the items change; both positions are row numbers, not names, so they stay on
    // the same row even if another variable moves into it.
    const int top = m_list->count() ? m_list->indexAt(QPoint(0, 0)).row() : -1;
    int selection = m_list->currentRow();
    Wib_CStringList names;
    const uint16_t answer = m_debug->GetIOLockVarList(m_configuration, m_resource, &names, 0);
    // A failed read leaves the list, the raw names and the buttons as they were, still matching
    // each other.
    if (answer == kLockListNotRead) return;
    m_rawNames.assign(names.begin(), names.end());
    // Items and raw names stay aligned: an item shows its raw name.
    int n = 0;
    for (const std::string& raw : m_rawNames) {
        const Resolved resolved = Resolve(raw);
        // Unresolved names and I/O variables show what the target reported; only a resolved
        // internal variable shows its project name.
        std::string shown = resolved.ok && !resolved.io ? resolved.display : raw;
        // An I/O variable shows its raw name without its member part.
        if (resolved.ok && resolved.io && raw[0] != '%' && raw.find('.') != std::string::npos) {
            const std::size_t at = raw.find('@');
            shown = raw.substr(0, raw.find('.')) + (at == std::string::npos ? std::string() : raw.substr(at));
        }
        const QString text = QString::fromStdString(shown);
        // Existing items are rewritten and only missing ones added, so the list is never emptied
        // in between. A "......" row from the last read is either overwritten here or removed as
        // surplus below.
        if (n < m_list->count())
            m_list->item(n)->setText(text);
        else
            m_list->addItem(text);
        ++n;
    }
    while (m_list->count() > n) delete m_list->takeItem(n);
    // Added last, after the surplus rows are gone, so that the rows before it keep the index of
    // their raw name.
    if (answer == kLockListMore) m_list->addItem(kMoreItem);
    const bool any = m_list->count() > 0;
    if (any) {
        if (selection < 0) selection = 0;
        // If row 4 was selected and only three rows remain, row 2 is selected.
        if (selection >= m_list->count()) selection = m_list->count() - 1;
        m_list->setCurrentRow(selection);
        // Done after the selection, since setting the current row can itself scroll the list.
        if (top >= 0 && top < m_list->count())
            m_list->scrollToItem(m_list->item(top), QAbstractItemView::PositionAtTop);
    }
    m_unlock->setEnabled(any);
    m_unlockAll->setEnabled(any);
}

void Zam_CLockUnLockVar::OnUnlock() {
    if (!m_initialised) return;
    const int row = m_list->currentRow();
    // Also turns away the "......" row, whose index equals the number of raw names.
    if (row < 0 || row >= static_cast<int>(m_rawNames.size())) return;
    const QString text = m_list->item(row)->text();
    if (text.isEmpty() || text.compare(kMoreItem, Qt::CaseInsensitive) == 0) return;
    // An internal variable is unlocked by its name in the project, an I/O
    // variable by the target's; a name that neither the project nor the
    // symbols file can tell is left locked.
    const Resolved resolved = Resolve(m_rawNames[row]);
    if (!resolved.ok) return;
    const bool unlocked = resolved.io ? m_debug->UnlockIO(m_configuration, m_resource, m_rawNames[row])
                                      : m_debug->UnlockNonIO(m_configuration, m_resource, resolved.display);
    if (!unlocked) return;
    // Item and raw name go together, and before the refresh: should that read fail, it returns
    // early and the two must still match. takeItem hands the item over to the caller, hence the
    // delete.
    delete m_list->takeItem(row);
    m_rawNames.erase(m_rawNames.begin() + row);
    // Selects the row that moved up into the gap, or the last one; RefreshList picks the selection
    // up from there.
    if (m_list->count()) m_list->setCurrentRow(row < m_list->count() ? row : m_list->count() - 1);
    RefreshList();
}

void Zam_CLockUnLockVar::OnUnlockAll() {
    if (!m_initialised) return;
    // Both unlocks are asked for: a refused I/O unlock still lets the
    // internal variables go. The list stays when either fails.
    const bool io = m_debug->UnlockAllIO(m_configuration, m_resource);
    const bool nonIo = m_debug->UnlockAllNonIO(m_configuration, m_resource);
    if (!io || !nonIo) return;
    // Emptied before the refresh so that the released names are gone even if the new read fails.
    m_list->clear();
    m_rawNames.clear();
    RefreshList();
}

// ---- breakpoints ----------------------------------------------------------------------------

Zam_CDiagBreakpoints::Zam_CDiagBreakpoints() : Zam_CPropertyPage("Breakpoints") {
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("breakpoints");
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list);
}

void Zam_CDiagBreakpoints::SetNames(const std::string& configuration, const std::string& resource) {
    m_configurationName = configuration;
    m_resourceName = resource;
}

void Zam_CDiagBreakpoints::OnInitDialog() {
    // The project comes from the sheet, so the page has to be added to one first; without a sheet,
    // a project or a step debugger the list stays empty.
    Zam_CProject* project = GetSheet() ? GetSheet()->GetOpenProject() : nullptr;
    Zam_CStepDebug* steps = project ? project->GetStepDebug() : nullptr;
    if (!steps) return;
    const int32_t configuration = steps->GetConfigRef(m_configurationName);
    const int32_t resource = steps->GetResourceRef(configuration, m_resourceName);
    Zam_SBreakPoint** breakpoints = nullptr;
    const int count = steps->GetBreakpoints(configuration, resource, -1, breakpoints);
    for (int i = 0; breakpoints && i < count; ++i) {
        const Zam_SBreakPoint& breakpoint = *breakpoints[i];
        // Declared inside the loop so that a name can't carry over from the breakpoint before.
        std::string pou;
        steps->GetPOUName(configuration, resource, breakpoint.lPOURef, pou, nullptr);
        const char* suffix = breakpoint.nStatus != ZAM_BKP_SET ? "**disabled**" : "";
        m_list->addItem(QString("%1: line %2 %3")
                            .arg(QString::fromStdString(pou))
                            .arg(breakpoint.lNumber1)
                            .arg(suffix));
    }
    // The array from GetBreakpoints is released here, after the last item has copied what it
    // needs; a return added inside the loop would have to release it too.
    Zam_CStepDebug::FreeBreakpoints(breakpoints);
}

// ---- versions ------------------------------------------------------------------------------

Zam_CDiagVersions::Zam_CDiagVersions(Zam_DiagnosisDebugger debugger)
    : Zam_CPropertyPage("Version information"), m_debugger(std::move(debugger)) {
    auto* layout = new QVBoxLayout(this);
    const char* const rows[] = {"Compiled", "Running", "Stored"};
    const char* const names[] = {"version", "date", "crc"};
    // One box per version, with its three values below each other: the second index of m_texts is
    // therefore the row within the box. The labels are named "0.version" to "2.crc", by which they
    // can be found.
    for (int row = 0; row < 3; ++row) {
        auto* group = new QGroupBox(rows[row], this);
        auto* grid = new QGridLayout(group);
        const char* const labels[] = {"Version:", "Date:", "CRC:"};
        for (int column = 0; column < 3; ++column) {
            m_texts[row][column] = new QLabel(group);
            m_texts[row][column]->setObjectName(QString("%1.%2").arg(row).arg(names[column]));
            m_texts[row][column]->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(new QLabel(labels[column], group), column, 0);
            grid->addWidget(m_texts[row][column], column, 1);
        }
        grid->setColumnStretch(1, 1);
        layout->addWidget(group);
    }
    layout->addStretch(1);
}

void Zam_CDiagVersions::SetNames(const std::string& configuration, const std::string& resource) {
    m_configurationName = configuration;
    m_resourceName = resource;
}

// Uses its own month names, so the text does not change with the locale. In a zone at UTC, 86400
// gives "00:00:00 02-Jan-1970". A time that can't be converted gives an empty string.
std::string Zam_CDiagVersions::FormatDate(uint32_t seconds) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t instant = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&instant, &local)) return std::string();
    const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "";
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %02d-%s-%d", local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_mday, month, local.tm_year + 1900);
    return text;
}

// Both indexes must lie between 0 and 2; they are not checked.
std::string Zam_CDiagVersions::Text(int row, int column) const {
    return m_texts[row][column]->text().toStdString();
}

void Zam_CDiagVersions::OnInitDialog() {
    // The information's values: the data-base CRC first, the date third and
    // the version fourth.
    constexpr int kCrc = 0, kDate = 2, kVersion = 3;
    Wib_RES_VERSION_INFO records[3];
    uint8_t flag = 0;
    Wib_CDebug* debug = m_debugger ? m_debugger() : nullptr;
    // Without a debugger nothing can be read: shown as versions that could
    // not be.
    if (debug) debug->GetResourceVersions(m_configurationName, m_resourceName, records[0], records[1], records[2], flag);
    // The date of the compiled version decides for all three boxes: if it is 0, none of them shows
    // values.
    const bool available = records[0].values[kDate] != 0;
    for (int row = 0; row < 3; ++row) {
        // The stored version is shown only while the flag is 0; the other two do not depend on it.
        const bool shown = available && (row < 2 || flag == 0);
        const Wib_RES_VERSION_INFO& record = records[row];
        char crc[16];
        // Eight digits with leading zeros, so 0x1A2B reads "00001A2B".
        std::snprintf(crc, sizeof crc, "%08X", static_cast<uint32_t>(record.values[kCrc]));
        // When there is nothing to show, the date field of the first two boxes says "Not
        // available", while the stored box stays blank.
        const std::string texts[3] = {
            shown ? std::to_string(record.values[kVersion]) : std::string(),
            shown ? FormatDate(static_cast<uint32_t>(record.values[kDate])) : row < 2 ? "Not available" : "",
            shown ? std::string(crc) : std::string()};
        for (int column = 0; column < 3; ++column) m_texts[row][column]->setText(QString::fromStdString(texts[column]));
    }
}

// ---- the sheet ------------------------------------------------------------------------------

Zam_CDiagnosticSheet::Zam_CDiagnosticSheet(const std::string& configuration,
                                           Zam_CResource* resource, const QString& caption,
                                           Zam_DiagnosisDebugger debugger)
    : Zam_CPropertySheet(caption, nullptr),
      m_configurationName(configuration),
      m_resourceName(resource ? resource->GetName() : std::string()),
      m_resource(resource),
      m_debugger(std::move(debugger)) {
    // The order of the AddPropertyPage calls is the order of the pages. A null resource is
    // allowed: its name is then empty, the locked page loads no tables, and the timing page is not
    // refreshed.
    m_timingPage = new Zam_CPropTiming;
    AddPropertyPage(m_timingPage);
    m_sysVarPage = new Zam_CDiagSystemVar;
    m_lockedPage = new Zam_CLockUnLockVar(m_configurationName, m_resourceName, m_debugger);
    // Has to come before the page is initialised, because LoadTables reaches the project and its
    // database through the resource.
    m_lockedPage->SetResource(resource);
    AddPropertyPage(m_sysVarPage);
    AddPropertyPage(m_lockedPage);
    m_breakpointsPage = new Zam_CDiagBreakpoints;
    m_breakpointsPage->SetNames(m_configurationName, m_resourceName);
    AddPropertyPage(m_breakpointsPage);
    m_versionsPage = new Zam_CDiagVersions(m_debugger);
    m_versionsPage->SetNames(m_configurationName, m_resourceName);
    AddPropertyPage(m_versionsPage);
    // Wide enough for the five tabs side by side.
    setMinimumWidth(600);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnRefreshTimer(); });
}

// Covers a sheet that is destroyed without passing through done(); after a normal close this does
// nothing more.
Zam_CDiagnosticSheet::~Zam_CDiagnosticSheet() { EndDiagnosis(); }

Zam_CProjectElement* Zam_CDiagnosticSheet::GetElement() { return m_resource; }

void Zam_CDiagnosticSheet::showEvent(QShowEvent* event) {
    Zam_CPropertySheet::showEvent(event);
    // A sheet that is hidden and shown again keeps its running timer, and one whose diagnosis has
    // ended does not start again.
    if (m_timer.isActive() || m_ended) return;
    // One millisecond, so the first refresh runs as soon as the event loop gets to it, after the
    // sheet has been opened.
    m_refreshPeriod = 1;
    m_timer.start(m_refreshPeriod);
}

void Zam_CDiagnosticSheet::OnRefreshTimer() {
    // Asked for at each tick, since the debugger is there only while debugging; without one the
    // pages keep their last contents.
    Wib_CDebug* debug = m_debugger ? m_debugger() : nullptr;
    if (debug) {
        ++m_refreshes;
        // Borrowed pointers into the debugger's list, used only within this call. If there is no
        // list the vector stays empty and the grid loses its rows.
        std::vector<const Wib_CVarSystemData*> records;
        if (const Wib_CVarSystemList* list =
                debug->GetSysVarListForResource(m_configurationName, m_resourceName))
            for (const auto& record : *list) records.push_back(record.get());
        m_sysVarPage->FillGrid(records);
        if (m_resource)
            m_timingPage->RefreshTiming(records, m_resource->GetStoredState() != 0, m_resource->IsTargetVelmora3() != 0,
                                        debug, m_configurationName, m_resourceName);
        // The locked list costs a request to the debugger, so it is left out while another page is
        // in front.
        if (GetActivePage() == m_lockedPage) m_lockedPage->RefreshList();
    }
    // The first tick switches from 1 to 2000 milliseconds, with or without a debugger; later ticks
    // skip this and the repeating timer runs on.
    if (m_refreshPeriod < 2000) {
        m_refreshPeriod = 2000;
        m_timer.start(m_refreshPeriod);
    }
}

void Zam_CDiagnosticSheet::done(int result) {
    // Ended before the base class closes the sheet, so no further tick reaches the pages after
    // that.
    EndDiagnosis();
    Zam_CPropertySheet::done(result);
}

// May be called more than once: done() and the destructor both come here, and m_ended lets only
// the first call through to the debugger. The flag is set before the debugger is asked for, so if
// there is none at that moment the notice is not sent later.
void Zam_CDiagnosticSheet::EndDiagnosis() {
    m_timer.stop();
    if (m_ended) return;
    m_ended = true;
    if (Wib_CDebug* debug = m_debugger ? m_debugger() : nullptr)
        debug->EndDiagnostic(m_configurationName, m_resourceName);
}

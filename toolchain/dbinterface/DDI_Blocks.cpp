// Blocks and functions from the database: loading the project's, the
// resources', the targets' and the libraries' blocks and functions, and
// declaring them as compiler symbols (BuildSymbolTables).
#include "toolchain/dbinterface/DDI_SymbolBuilder.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace gclb;
using plat::text::ToUpperAscii;

namespace {

// The key of a block reference in one library.
int64_t ReferenceAndLibrary(int32_t reference, int32_t library) {
    // The cast to uint32_t keeps a negative library number from spreading its sign bits over the
    // reference in the upper half. Reference 80 in library 2 gives 80 * 4294967296 + 2 =
    // 343597383682.
    return (static_cast<int64_t>(reference) << 32) | static_cast<uint32_t>(library);
}

constexpr int32_t kLocalizationC = 2;
// AddAllFunctionBlocks has already reported its error when it returns this code, so
// BuildSymbolTables adds no general LOAD_FAILED to it.
constexpr int32_t kResultBlocks = ddi_msg::BLOCKS_UNRESOLVED;

// Block rows and function rows keep their POU reference in differently named members. These
// overloads let one set of templates walk both.
int32_t LibraryOf(const Ruk_CFBAndParameter& r) { return r.m_lLibraryReference; }
int32_t LibraryOf(const Ruk_CFunctionAndParameter& r) { return r.m_lLibraryReference; }
int32_t PouOf(const Ruk_CFBAndParameter& r) { return r.m_FBRefPOUs; }
int32_t PouOf(const Ruk_CFunctionAndParameter& r) { return r.m_FunctionsRefPOUs; }

// The end of the rows of one block or function (same library, same POU).
template <class Row>
size_t BlockEnd(const std::vector<const Row*>& rows, size_t begin) {
    // The search starts after `begin`, so `begin` must be a valid index and the run has at least
    // one row. Rows of one block must stand next to each other; a second, separate run would count
    // as another block.
    size_t end = begin + 1;
    while (end < rows.size() && LibraryOf(*rows[end]) == LibraryOf(*rows[begin]) &&
           PouOf(*rows[end]) == PouOf(*rows[begin]))
        ++end;
    return end;
}

// The end of the rows of one block or function in a row list.
template <class Row>
size_t ListBlockEnd(std::vector<Ruk_CObList::Item>& items, size_t begin) {
    // The static_cast relies on the caller having removed rows of other types. Only the POU is
    // compared, so equal POU numbers of two libraries must not meet in the stretch that is walked.
    auto row = [&](size_t i) { return static_cast<const Row*>(items[i].get()); };
    size_t end = begin + 1;
    while (end < items.size() && PouOf(*row(end)) == PouOf(*row(begin))) ++end;
    return end;
}

// A null list gives an empty vector. The pointers are borrowed: the list goes on owning the rows
// and must outlive the result.
template <class Row>
std::vector<const Row*> RowsOf(const Ruk_CObList* list) {
    std::vector<const Row*> out;
    if (list)
        for (const auto* row : list->OfType<Row>()) out.push_back(row);
    return out;
}

template <class Row>
void Append(std::vector<const Row*>& out, const Ruk_CObList* list) {
    for (const Row* row : RowsOf<Row>(list)) out.push_back(row);
}

// Moves the row at `from` to the place `to` (not after it) of the list.
void KeepAt(std::vector<Ruk_CObList::Item>& items, size_t to, size_t from) {
    // As long as nothing has been dropped, both places are the same and the row stays where it is.
    if (to != from) items[to] = std::move(items[from]);
}

// Keeps from a newly appended run of rows (from `first`) the blocks whose
// names no earlier library took.
template <class Row>
void KeepFirstLibraryWins(Ruk_CObList& list, size_t first, std::set<std::string>& taken) {
    auto& items = list.Items();
    // The casts below need rows of this type only. The rows before `first` went through the same
    // filter in the calls for earlier libraries, so removing rows here does not shift `first`.
    std::erase_if(items, [](const Ruk_CObList::Item& i) { return !dynamic_cast<const Row*>(i.get()); });
    // The new names are collected apart from `taken` until the walk is over. Two blocks of the
    // same name within one library therefore both stay; only names from earlier libraries push a
    // block out.
    std::set<std::string> added;
    // The kept rows close up in the same walk: a block dropped at a time
    // would move every row after it.
    size_t kept = std::min(first, items.size());
    // Writing at `kept` cannot overwrite a row still to be read, because `kept` never passes
    // `begin`. With first = 4 and blocks at 4-5 and 6-8, dropping the first one moves rows 6-8 to
    // 4-6 and leaves kept = 7.
    for (size_t begin = kept; begin < items.size();) {
        const size_t end = ListBlockEnd<Row>(items, begin);
        const std::string name = ToUpperAscii(static_cast<const Row*>(items[begin].get())->m_POUsName);
        if (!taken.count(name)) {
            added.insert(name);
            for (size_t i = begin; i < end; ++i) KeepAt(items, kept++, i);
        }
        begin = end;
    }
    // What lies behind `kept` is either moved from or dropped, and the resize frees it.
    items.resize(kept);
    taken.insert(added.begin(), added.end());
}

// Moves the rows of blocks of localization C to the list of their target
// (by the target POU list); such a block that no target offers goes.
template <class Row>
void SplitTargetRows(Ruk_CObList& rows, std::map<std::string, Ruk_CObList>& byTarget,
                     const Ruk_CObList& targetPouList, const DDI_CDbInterface& ddi) {
    auto& items = rows.Items();
    std::erase_if(items, [](const Ruk_CObList::Item& i) { return !dynamic_cast<const Row*>(i.get()); });
    // The target of each POU the target POU list names (its first row).
    std::map<int32_t, int32_t> targetOfPou;
    // emplace does not replace an existing entry, which is how the first row of a POU decides its
    // target.
    for (const auto* t : targetPouList.OfType<Ruk_CTTargetPOUList>()) targetOfPou.emplace(t->m_RefPOU, t->m_RefTarget);
    // The rows that stay close up in the same walk: a block taken out at a
    // time would move every row after it.
    size_t kept = 0;
    for (size_t begin = 0; begin < items.size();) {
        const size_t end = ListBlockEnd<Row>(items, begin);
        const Row& head = *static_cast<const Row*>(items[begin].get());
        // The first row speaks for the whole block: its localization decides whether all rows of
        // the run stay or move.
        if (head.m_RefLocalization != kLocalizationC) {
            for (size_t i = begin; i < end; ++i) KeepAt(items, kept++, i);
            begin = end;
            continue;
        }
        const auto entry = targetOfPou.find(PouOf(head));
        // The target is missing either when the POU list has no entry for the block or when
        // FindTarget does not know the reference. In both cases the rows are left behind and
        // vanish with the overwriting or the final resize.
        const Ruk_CTTarget* target = entry != targetOfPou.end() ? ddi.FindTarget(entry->second) : nullptr;
        if (target)
            for (size_t i = begin; i < end; ++i) byTarget[target->m_Name].AddTail(std::move(items[i]));
        begin = end;
    }
    items.resize(kept);
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading

void DDI_CDbInterface::LoadProjectBlocks() {
    if (!m_bConnected) return;
    QuietThread quiet(*this);
    dao::ReadRun reads(m_server.GetDatabase());
    Ruk_CObList& blocks = m_resourceBlocks[0];
    Ruk_CObList& functions = m_resourceFunctions[0];
    m_server.DsGetFBAndParametersFromResource(blocks, 0);
    m_server.DsGetFunctionsAndParametersFromResource(functions, 0);
    // The split uses m_targetPouList, which has to be filled before this call: with an empty list
    // every localization C row would be dropped. Afterwards slot 0 holds just the rows that belong
    // to no single target.
    SplitTargetRows<Ruk_CFBAndParameter>(blocks, m_targetBlocks, m_targetPouList, *this);
    SplitTargetRows<Ruk_CFunctionAndParameter>(functions, m_targetFunctions, m_targetPouList, *this);
    // The simulator's library blocks are loaded along with the project because LibraryRows also
    // offers them to resources of other targets.
    LoadLibraryBlocksForTarget(DDI_SIMULATOR_TARGET, true);
}

void DDI_CDbInterface::LoadTargetLibraryBlocks(const std::string& targetName) {
    QuietThread quiet(*this);
    LoadLibraryBlocksForTarget(targetName, false);
}

// Fills the block and function lists of one target from the libraries in the order of m_libraries.
// That order is the precedence: for a name found in two libraries the earlier one wins.
void DDI_CDbInterface::LoadLibraryBlocksForTarget(const std::string& targetName, bool simulator) {
    // A target is loaded once. The operator[] below creates its entry even if no library has a
    // block for it, so a second call with the same name returns here.
    if (!HasLibraries() || m_targetLibraryBlocks.count(targetName)) return;
    Ruk_CObList& blocks = m_targetLibraryBlocks[targetName];
    Ruk_CObList& functions = m_targetLibraryFunctions[targetName];
    // Blocks and functions have separate name sets, so a function does not push out a block of the
    // same name in another library.
    std::set<std::string> takenBlocks, takenFunctions;
    for (const auto& library : m_libraries) {
        const int32_t target = simulator ? library->m_lSimulatorTarget : library->GetTargetRef(targetName);
        // `first` marks where this library's rows begin in the shared list; KeepFirstLibraryWins
        // judges only the rows from there on.
        size_t first = blocks.GetCount();
        m_server.DsGetFBAndParametersForLibForTarget(blocks, library->m_lRefLibrary, target);
        KeepFirstLibraryWins<Ruk_CFBAndParameter>(blocks, first, takenBlocks);
        first = functions.GetCount();
        m_server.DsGetFunctionsAndParametersForLibForTarget(functions, library->m_lRefLibrary, target);
        KeepFirstLibraryWins<Ruk_CFunctionAndParameter>(functions, first, takenFunctions);
    }
}

// BuildResourceLevel reads these two slots for the resource's own blocks and functions, so they
// have to be loaded before the symbol tables of that resource are built.
void DDI_CDbInterface::LoadResourceBlocks(int32_t resourceReference) {
    QuietThread quiet(*this);
    m_server.DsGetFBAndParametersFromResource(m_resourceBlocks[resourceReference], resourceReference);
    m_server.DsGetFunctionsAndParametersFromResource(m_resourceFunctions[resourceReference], resourceReference);
}

// MakeDescriptor fills the map. Null means that no symbol was recorded for the number; a returned
// vector belongs to the map and goes when the descriptor of that number is made anew.
const std::vector<cls_gclb0smb*>* DDI_CDbInterface::GetDescriptorUsers(int32_t descriptorNumber) const {
    auto it = m_descriptorUsers.find(descriptorNumber);
    return it == m_descriptorUsers.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// BuildSymbolTables

int32_t DDI_CDbInterface::BuildSymbolTables(const SymbolBuild& build) {
    if (!build.types || !build.symbols || !build.blocks) return ddi_msg::LOAD_FAILED;
    // The layout is copied into the interface, and a type table without one gives the default
    // layout.
    m_descriptorLayout = build.types->GetLayout() ? *build.types->GetLayout() : gclb::TargetLayout{};
    // Reports made during the build carry this source name and library. The context is cleared
    // again below whatever the result, so that later reports do not inherit it.
    SetReportContext(build.sourceName, build.libraryIndex);
    const int32_t result = DDI_CBlockBuilder(*this, build).Run();
    if (result != 0 && result != kResultBlocks) ReportError(ddi_msg::LOAD_FAILED);
    SetReportContext("", 0);
    return result;
}

// Chooses the level of the build. Resource 0 with POU 0 declares the project's blocks and
// functions; another resource with POU 0 declares the resource's blocks, functions and variables;
// a POU other than 0 builds its variables alone.
int32_t DDI_CBlockBuilder::Run() {
    // FindBlockSymbol walks these lists in order. The project's blocks come first, and
    // BuildResourceLevel appends those of the target and the resource.
    m_search = {ddi_rows::Slot(m_ddi.m_resourceBlocks, 0)};
    int32_t result = 0;
    if (m_b.resource == 0 && m_b.pou == 0) {
        DDI_BlockRows blocks = RowsOf<Ruk_CFBAndParameter>(ddi_rows::Slot(m_ddi.m_resourceBlocks, 0));
        // The table's count before and after the call bounds the block types declared in between,
        // so no other types may be added to m_types before SetTypeRange.
        const int32_t start = m_types.GetCount();
        result = AddFunctionBlocks(blocks);
        m_types.SetTypeRange(cls_gclb0tsy::PROJECT_BLOCK_TYPES, {start, m_types.GetCount()});
        DDI_FunctionRows functions =
            RowsOf<Ruk_CFunctionAndParameter>(ddi_rows::Slot(m_ddi.m_resourceFunctions, 0));
        AddFunctions(functions);
        return result;
    }
    if (m_b.pou == 0) result = BuildResourceLevel();
    // The variables can be of the block types declared just before, so they are built only if that
    // step succeeded.
    if (result == 0) result = BuildVariables();
    return result;
}

int32_t DDI_CBlockBuilder::BuildResourceLevel() {
    auto targetBlocks = m_ddi.m_targetBlocks.find(m_b.targetName);
    const Ruk_CObList* targetList = targetBlocks == m_ddi.m_targetBlocks.end() ? nullptr : &targetBlocks->second;
    // The pointer may be null when the target has no blocks of its own; FindBlockSymbol skips such
    // an entry.
    m_search.push_back(targetList);
    m_search.push_back(ddi_rows::Slot(m_ddi.m_resourceBlocks, m_b.resource));
    const int32_t start = m_types.GetCount();
    if (targetList) {
        DDI_BlockRows rows = RowsOf<Ruk_CFBAndParameter>(targetList);
        if (int32_t result = AddFunctionBlocks(rows)) return result;
    }
    if (m_ddi.HasLibraries()) {
        DDI_BlockRows rows;
        // Library blocks are declared before the resource's own, so an own block that holds an
        // instance of a library block finds its type in the table.
        SelectLibraryBlocks(rows);
        if (int32_t result = AddAllFunctionBlocks(rows)) return result;
    }
    DDI_BlockRows own = RowsOf<Ruk_CFBAndParameter>(ddi_rows::Slot(m_ddi.m_resourceBlocks, m_b.resource));
    if (int32_t result = AddAllFunctionBlocks(own)) return result;
    // The range covers the target's, the libraries' and the resource's own blocks together, since
    // `start` was taken before the first of them.
    m_types.SetTypeRange(cls_gclb0tsy::RESOURCE_BLOCK_TYPES, {start, m_types.GetCount()});

    auto targetFunctions = m_ddi.m_targetFunctions.find(m_b.targetName);
    DDI_FunctionRows functions;
    if (targetFunctions != m_ddi.m_targetFunctions.end()) Append(functions, &targetFunctions->second);
    // Target and own functions go in before the library functions. AddFunctions skips a name that
    // is already declared, so they win over a library function of the same name.
    Append(functions, ddi_rows::Slot(m_ddi.m_resourceFunctions, m_b.resource));
    AddFunctions(functions);
    if (m_ddi.HasLibraries()) {
        DDI_FunctionRows libraryFunctions;
        SelectLibraryFunctions(libraryFunctions);
        AddFunctions(libraryFunctions);
    }
    return 0;
}

namespace {

// Blocks of `rows` that hold instances of each other, in the order one holds
// the next (the last holds the first); empty when none do.
std::vector<std::string> InstanceCycle(const DDI_BlockRows& rows) {
    // Only blocks in `rows` get a name here. An instance of a block that is already declared finds
    // no entry below and cannot become part of a cycle.
    std::map<int32_t, std::string> names;
    for (const Ruk_CFBAndParameter* row : rows)
        names[row->m_FBRefPOUs] = ToUpperAscii(row->m_POUsName);
    std::map<std::string, std::vector<std::string>> holds;
    for (const Ruk_CFBAndParameter* row : rows)
        if (row->m_RefParameter != 0 && row->m_RefParamInstance != 1)
            if (const auto held = names.find(row->m_RefDefType); held != names.end())
                holds[ToUpperAscii(row->m_POUsName)].push_back(held->second);
    std::vector<std::string> path;
    std::set<std::string> done;
    // A depth-first walk: `path` is the chain of blocks now being followed, `done` holds the
    // blocks entered so far. The function returns true as soon as a block turns up again on its
    // own chain.
    const std::function<bool(const std::string&)> walk = [&](const std::string& block) {
        if (const auto at = std::find(path.begin(), path.end(), block); at != path.end()) {
            // The blocks that merely lead to the cycle are cut off. If A holds B, B holds C and C
            // holds B, the path A, B, C becomes B, C.
            path.erase(path.begin(), at);
            return true;
        }
        // A block entered before and no longer on the path led to no cycle and is not walked
        // again. The path test must come first, since blocks on the path are in `done` too.
        if (!done.insert(block).second) return false;
        path.push_back(block);
        for (const std::string& held : holds[block])
            if (walk(held)) return true;
        path.pop_back();
        return false;
    };
    for (const auto& [reference, name] : names)
        if (walk(name)) return path;
    return {};
}

}  // namespace

// Repeats AddFunctionBlocks until no rows are left. A pass removes the blocks it could declare,
// which may let blocks holding them succeed in the next one; the order of the rows therefore does
// not matter.
int32_t DDI_CBlockBuilder::AddAllFunctionBlocks(DDI_BlockRows& rows) {
    while (!rows.empty()) {
        const size_t before = rows.size();
        if (int32_t result = AddFunctionBlocks(rows)) return result;
        // A pass that removes nothing would repeat without end, so this is where the loop gives
        // up.
        if (rows.size() == before) {
            // Blocks that hold instances of each other never resolve: IEC
            // 61131-3 allows no recursion, and the blocks of the cycle are
            // named.
            const std::vector<std::string> cycle = InstanceCycle(rows);
            if (!cycle.empty()) {
                std::string through;
                // The message names the first two blocks apart and the rest as text: A, B, C, D
                // gives A, B and "through C, D". For two blocks the text stays empty, and a block
                // that holds itself is named twice.
                for (size_t k = 2; k < cycle.size(); ++k)
                    through += (k > 2 ? ", " : "through ") + cycle[k];
                m_ddi.ReportErrorValues(
                    ddi_msg::RECURSIVE_INSTANCE,
                    {cycle.front(), cycle.size() > 1 ? cycle[1] : cycle.front(), through});
                return kResultBlocks;
            }
            // No cycle was found, so the blocks wait for something else; the first one left stands
            // for all of them in the message.
            m_ddi.ReportErrorText(ddi_msg::BLOCKS_UNRESOLVED, ToUpperAscii(rows.front()->m_POUsName));
            return kResultBlocks;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Library variants of a resource

namespace {

// The library rows of a resource's target, and of the simulator when the
// target is another one.
template <class Row>
std::vector<const Row*> LibraryRows(const std::map<std::string, Ruk_CObList>& byTarget,
                                    const DDI_CDbInterface::SymbolBuild& b) {
    std::vector<const Row*> rows;
    auto add = [&](const std::string& name) {
        auto it = byTarget.find(name);
        if (it != byTarget.end()) Append(rows, &it->second);
    };
    // The target's rows come before the simulator's. SelectVariants keeps the first block of a
    // name, so the simulator's variant is used only where the target has none.
    add(b.targetName);
    // Both the reference and the name are compared, so that the simulator's rows are not added a
    // second time for a resource that runs on the simulator itself.
    if (b.resourceTarget != b.simulatorTarget && b.targetName != DDI_SIMULATOR_TARGET) add(DDI_SIMULATOR_TARGET);
    return rows;
}

// Keeps the library blocks (or functions) a resource can use: not one of
// its own, not one of its POUs, not one kept already.
template <class Row, class Warn>
std::vector<const Row*> SelectVariants(const std::vector<const Row*>& candidates, const Ruk_CObList* own,
                                       const DDI_CDbInterface::SymbolBuild& b, Warn&& warn) {
    std::set<std::string> ownNames, kept;
    for (const Row* row : RowsOf<Row>(own)) ownNames.insert(ToUpperAscii(row->m_POUsName));
    std::vector<const Row*> out;
    for (size_t begin = 0; begin < candidates.size();) {
        // The candidates mix several libraries, whose POU numbers may be equal; BlockEnd compares
        // the library as well and so keeps their blocks apart.
        const size_t end = BlockEnd(candidates, begin);
        const Row& head = *candidates[begin];
        const std::string name = ToUpperAscii(head.m_POUsName);
        bool keep = true;
        if (ownNames.count(name)) {
            warn(name, LibraryOf(head));
            keep = false;
        } else if (b.pouEntries) {
            // Only a POU of the project hides a library block: a library's
            // own POU entries carry the library's resource numbers, which
            // may equal this resource's.
            auto entry = b.pouEntries->find(name);
            if (entry != b.pouEntries->end() && entry->second->m_lRefLibrary == 0 &&
                entry->second->m_lRefResource == b.resource) {
                warn(entry->second->m_strName, LibraryOf(head));
                keep = false;
            }
        }
        // A name enters `kept` only if nothing of the resource hides it. A second variant of a
        // kept name goes without a warning, as this is the normal case for blocks offered for both
        // target and simulator.
        if (keep && !kept.insert(name).second) keep = false;
        if (keep) out.insert(out.end(), candidates.begin() + static_cast<std::ptrdiff_t>(begin),
                             candidates.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
    return out;
}

}  // namespace

void DDI_CBlockBuilder::WarnLibraryBlockHidden(const std::string& name, int32_t library) {
    std::string path;
    m_ddi.GetLibraryPath(library, path);
    m_ddi.ReportWarning(ddi_msg::LIBRARY_BLOCK_HIDDEN, {name, path, ""});
}

void DDI_CBlockBuilder::SelectLibraryBlocks(DDI_BlockRows& out) {
    auto warn = [&](const std::string& name, int32_t library) { WarnLibraryBlockHidden(name, library); };
    // The result holds pointers into the lists of m_targetLibraryBlocks, which must stay unchanged
    // while the rows are in use.
    out = SelectVariants(LibraryRows<Ruk_CFBAndParameter>(m_ddi.m_targetLibraryBlocks, m_b),
                         ddi_rows::Slot(m_ddi.m_resourceBlocks, m_b.resource), m_b, warn);
}

void DDI_CBlockBuilder::SelectLibraryFunctions(DDI_FunctionRows& out) {
    auto warn = [&](const std::string& name, int32_t library) { WarnLibraryBlockHidden(name, library); };
    out = SelectVariants(LibraryRows<Ruk_CFunctionAndParameter>(m_ddi.m_targetLibraryFunctions, m_b),
                         ddi_rows::Slot(m_ddi.m_resourceFunctions, m_b.resource), m_b, warn);
}

// ---------------------------------------------------------------------------
// Helpers

uint32_t DDI_CBlockBuilder::OriginOf(int32_t localization, const std::string& name) {
    // Indexed by localization less one: 2 gives ORG_C and 5 gives ORG_STD. Any other number is
    // reported and gives 0, with which AddFunctions still declares the function, without origin
    // bits.
    static constexpr uint32_t kOrigins[] = {ORG_SYS, ORG_C, ORG_LIB, ORG_PRJ, ORG_STD};
    if (localization >= 1 && localization <= 5) return kOrigins[localization - 1];
    m_ddi.ReportErrorText(ddi_msg::BAD_LOCALIZATION, name);
    return 0;
}

std::string DDI_CBlockBuilder::LibraryText(int32_t library) const {
    // Library 0 stands for a block outside the libraries, and messages then show no path.
    if (library == 0) return {};
    std::string path;
    m_ddi.GetLibraryPath(library, path);
    return "(" + path + ")";
}

// Appends one dimension to each given symbol and skips null ones. Bounds 1..10 on a new array fill
// index 0 and make the count 1; a further row 0..3 fills index 1 and makes it 2. False means that
// a symbol already had GCLB_MAX_DIMENSIONS.
bool DDI_CBlockBuilder::AddDimension(std::initializer_list<cls_gclb0smb*> symbols, const std::string& name,
                                     int32_t start, int32_t end, int32_t stringSize) {
    for (cls_gclb0smb* s : symbols) {
        if (!s) continue;
        const int32_t n = s->GetCount();
        if (n >= GCLB_MAX_DIMENSIONS) {
            m_ddi.ReportErrorText(ddi_msg::TOO_MANY_DIMENSIONS, name);
            return false;
        }
        s->SetLowBound(n, start);
        s->SetHighBound(n, end);
        s->SetCount(n + 1);
        if (stringSize > 0) s->SetLength(stringSize);
        // The size depends on the bounds and the string length, so it is computed anew after each
        // dimension.
        s->ComputeSize();
    }
    return true;
}

// Makes the array type that describes `array` and records the symbols using it. Everything is
// copied from `array`, so its bounds, length and size must be final, and it may be deleted
// afterwards.
cls_gclb0smb* DDI_CBlockBuilder::MakeDescriptor(const std::string& name, const cls_gclb0smb& array,
                                                std::initializer_list<cls_gclb0smb*> users) {
    cls_gclb0tsy& table = m_ddi.DescriptorTable();
    // A descriptor of that name from an earlier build is made anew in place.
    cls_gclb0smb* d = table.FindByName(name);
    if (d) {
        // The descriptor keeps its number, but the recorded users are symbols of the earlier build
        // and must not be mixed with the new ones.
        m_ddi.m_descriptorUsers.erase(d->GetNumber());
    } else {
        d = table.NewSymbol(OBJ_A);
        d->put_text(name);
        d->SetNumber(table.GetCount());
    }
    d->SetCode(OBJ_A | (array.GetCode() & MASK_TYPE));
    d->SetTypeSymbol(array.GetTypeSymbol());
    d->SetCount(0);
    for (int i = 0; i < array.GetCount(); ++i) {
        d->SetLowBound(i, array.GetLowBound(i));
        d->SetHighBound(i, array.GetHighBound(i));
    }
    d->SetCount(array.GetCount());
    // A string array's length (its strings' length and their header units,
    // as arrays store it): the array type of a STRING[20] array is one of
    // strings of 20; an array without a length gives none to it either.
    d->SetLength(array.GetLength() - 3);
    d->SetSize(array.GetSize());
    table.Add(d);
    for (cls_gclb0smb* user : users)
        if (user) m_ddi.m_descriptorUsers[d->GetNumber()].push_back(user);
    return d;
}

// Finds the declared symbol of a block type. References up to 75 are looked up by number alone in
// m_search, whatever the library. Higher ones need the library to match: 120 in library 3 is
// sought in that library's own list, 120 in library 0 in m_search.
cls_gclb0smb* DDI_CBlockBuilder::FindBlockSymbol(int32_t typeReference, int32_t libraryIndex, cls_gclb0tsy& table) {
    constexpr int32_t kLastStandardBlock = 75;
    DDI_SearchLists libraryList;
    const DDI_SearchLists* lists = &m_search;
    if (libraryIndex != 0 && typeReference > kLastStandardBlock) {
        const Ruk_CObList* library = ddi_rows::Slot(m_ddi.m_libraryBlocks, libraryIndex);
        if (!library) {
            m_ddi.ReportErrorValue(ddi_msg::LIBRARY_BLOCKS_MISSING, libraryIndex, libraryIndex);
            return nullptr;
        }
        // `libraryList` is declared outside this branch because `lists` points to it until the end
        // of the search.
        libraryList = {library};
        lists = &libraryList;
    }
    for (const Ruk_CObList* list : *lists) {
        if (!list) continue;
        // The first row that fits: the lists hold every block of the
        // resource with its parameters.
        const RowIndex& index = IndexOf(*list);
        const Ruk_CFBAndParameter* row = nullptr;
        if (typeReference > kLastStandardBlock) {
            const auto it = index.byReferenceAndLibrary.find(ReferenceAndLibrary(typeReference, libraryIndex));
            if (it != index.byReferenceAndLibrary.end()) row = it->second;
        } else if (const auto it = index.byReference.find(typeReference); it != index.byReference.end()) {
            row = it->second;
        }
        // The first list that has the row ends the search. If its block is not declared in
        // `table`, the result is null, without a look at the lists that follow.
        if (row) return table.FindByName(ToUpperAscii(row->m_POUsName));
    }
    return nullptr;
}

// Builds the index of a list on first use and finds it again by the list's address. The index
// holds pointers to the rows, so a list must not change or go away while this builder uses it.
const DDI_CBlockBuilder::RowIndex& DDI_CBlockBuilder::IndexOf(const Ruk_CObList& list) {
    const auto [it, made] = m_rowIndexes.try_emplace(&list);
    if (made) {
        for (size_t i = 0; i < list.GetCount(); ++i) {
            const auto* row = ddi_rows::RowAs<Ruk_CFBAndParameter>(list.GetAt(i));
            if (!row) continue;
            // emplace leaves an existing entry alone, so of a block's many rows the first one in
            // list order is found.
            it->second.byReference.emplace(row->m_FBRefPOUs, row);
            it->second.byReferenceAndLibrary.emplace(ReferenceAndLibrary(row->m_FBRefPOUs, row->m_lLibraryReference),
                                                     row);
        }
    }
    return it->second;
}

// ---------------------------------------------------------------------------
// Functions

void DDI_CBlockBuilder::AddFunctions(DDI_FunctionRows& rows) {
    cls_gclb0smb* typva = m_types.FindByName("__TYPVA");
    for (size_t begin = 0; begin < rows.size();) {
        const size_t end = BlockEnd(rows, begin);
        const Ruk_CFunctionAndParameter& head = *rows[begin];
        const std::string name = ToUpperAscii(head.m_POUsName);
        const size_t next = end;
        // A name that is already declared skips the whole function, so the order of the
        // AddFunctions calls decides which of two functions of that name is used.
        if (m_symbols.FindByName(name)) {
            begin = next;
            continue;
        }
        const uint32_t origin = OriginOf(head.m_RefLocalization, name);
        const uint32_t storage = origin == ORG_LIB || origin == ORG_PRJ ? STO_G : 0;
        // The function symbol is filled while its parameters are read, but joins the table only
        // after them. Its number is taken at that point and so follows theirs.
        cls_gclb0smb* function = m_symbols.NewSymbol(OBJ_F);
        function->SetCode(OBJ_F | origin | storage | ACC_W);
        function->put_text(name);
        // A standard function's number: the calls name it (value C), the
        // object file's function record and the image's list of used
        // functions carry it (the symbol number of the link).
        if (origin == ORG_STD) {
            function->SetValueC(head.m_IdentifierNb);
            function->SetNum(head.m_IdentifierNb);
        }
        // In the function being compiled a parameter goes by its bare name, RS; elsewhere it is
        // F.RS. Both POU and library must match, as POU numbers may repeat between libraries.
        const bool compiled = head.m_FunctionsRefPOUs == m_b.pou && LibraryOf(head) == m_b.libraryIndex;
        const bool dateFunction = name == "SUB_DATE_DATE" || name == "CURRENT_VMO_DATE";
        // Counts the inputs and internal parameters, not the outputs. It is both the parameter's
        // order and its index in SetPar, so the two must advance together.
        int32_t count = 0;
        cls_gclb0smb* array = nullptr;
        std::string arrayName;
        // An array's dimensions are spread over several rows, so its descriptor can be made only
        // when the next parameter begins or the rows end.
        auto finishArray = [&] {
            if (array) MakeDescriptor("__" + arrayName, *array, {array});
            array = nullptr;
        };
        for (size_t i = begin; i < end; ++i) {
            const Ruk_CFunctionAndParameter& row = *rows[i];
            // A function without parameters still has one row, with parameter reference 0.
            if (row.m_RefParameter == 0) continue;
            // A row with the same parameter as the one before adds a dimension. For outputs and
            // refused parameters `array` is null, and the extra rows are passed over.
            if (i > begin && rows[i - 1]->m_RefParameter == row.m_RefParameter) {
                if (array && !AddDimension({array}, arrayName, row.m_Start, row.m_End, row.m_StringSize))
                    array = nullptr;
                continue;
            }
            finishArray();
            const std::string parameter = ToUpperAscii(row.m_ParamName);
            const int32_t direction = row.m_RefParDirection;
            if (direction < 1 || direction > 8) {
                m_ddi.ReportErrorValues(ddi_msg::BAD_DIRECTION, {std::to_string(direction), parameter});
                continue;
            }
            // These directions describe the function's result: they set type and size of the
            // function symbol and create no parameter symbol.
            const bool output = direction == 3 || direction == 6 || direction == 8;
            // Bounds of 0 and 0 mean that the parameter is no array.
            const bool isArray = row.m_Start != 0 || row.m_End != 0;
            // The row's own library tells where the type comes from; where it is 0 the type is
            // sought in the library of the function.
            const int32_t library = row.m_RefLibrary != 0 ? row.m_RefLibrary : LibraryOf(row);
            const int32_t typeRef = m_ddi.MapByteTypes(row.m_ParamRefDefType, library);
            m_ddi.NoteTypeUse(typeRef, library, !dateFunction);
            cls_gclb0smb* type = m_types.GetAt(m_ddi.GetCompilerTypeRef(typeRef, library));
            // A parameter of a generic type (ANY_NUM ...) belongs to a standard
            // operator: it is declared without a type.
            // The name of the generic type goes with the symbol: a call gives
            // the parameter, and the result that follows it, its argument's type.
            const std::string generic = type ? std::string() : m_ddi.GenericTypeName(typeRef, library);
            if (!type && generic.empty()) {
                m_ddi.ReportErrorValues(ddi_msg::PARAMETER_TYPE_NOT_FOUND,
                                        {parameter, name, LibraryText(LibraryOf(row))});
                continue;
            }
            // The limit counts only if the parameter is marked as extensible and allows more than
            // one. A maximum of 16 gives 16, while a maximum of 1 or a missing mark gives 0.
            const int32_t repeatLimit = row.m_Extend != 0 && row.m_NbMaxExtend > 1 ? row.m_NbMaxExtend : 0;
            if (!generic.empty()) {
                if (output) {
                    function->SetGenericType(generic);
                    continue;
                }
                cls_gclb0smb* p = m_symbols.NewSymbol(OBJ_V);
                p->SetCode(OBJ_V | storage | (direction == 4 ? ATT_INTERN : ATT_INPUT) | DC_PARAM | ACC_R);
                p->put_text(compiled ? parameter : name + "." + parameter);
                p->SetNumber(m_symbols.GetCount());
                p->SetOrder(count);
                p->SetGenericType(generic);
                p->SetRepeatLimit(repeatLimit);
                m_symbols.Add(p);
                function->SetPar(count++, p);
                continue;
            }
            if (output) {
                cls_gclb0smb* result = type;
                if (isArray) {
                    // The array is shaped on a scratch table so that this helper symbol does not
                    // enter m_types. MakeDescriptor copies what it needs, after which the shape is
                    // deleted.
                    cls_gclb0tsy scratch(m_types.GetLayout(), nullptr);
                    cls_gclb0smb* shape = scratch.NewSymbol(OBJ_A);
                    shape->SetCode(OBJ_A | type->GetType());
                    shape->put_text(name + "__" + parameter);
                    shape->SetTypeSymbol(type);
                    // All dimensions of the result are read here at once, because the outer loop
                    // passes over the remaining rows of this parameter.
                    for (size_t d = i; d < end && rows[d]->m_RefParameter == row.m_RefParameter; ++d)
                        AddDimension({shape}, name, rows[d]->m_Start, rows[d]->m_End, 0);
                    // No length is taken from the rows for a string result: it gets 255, as a
                    // single string does below. It has to be set before ComputeSize.
                    if (type->GetType() == T_STRING) shape->SetLength(255);
                    shape->ComputeSize();
                    result = MakeDescriptor("__" + name + "__" + parameter, *shape, {function});
                    delete shape;
                    function->SetStoredTypeNumber(typeRef);
                    function->SetTypeSymbol(result);
                    function->SetSize(result->GetSize());
                } else {
                    function->SetType(type->GetType());
                    function->SetTypeSymbol(type);
                    function->SetSize(type->GetType() == T_STRING ? 255 : type->GetSize());
                }
                function->SetCode(function->GetCode() | DC_PARAM);
                function->SetPrimitive(ACC_W);
                continue;
            }
            const std::string symbolName = compiled ? parameter : name + "." + parameter;
            // A parameter is declared under its function's name ("F.RS"), or
            // under its own in the function being compiled, where it hides a
            // block of that name as a local does: neither clashes with a block.
            // Refusing it here stopped every POU of the resource.
            const uint32_t kind = isArray ? OBJ_A : OBJ_V;
            cls_gclb0smb* p = m_symbols.NewSymbol(kind);
            p->SetCode(kind | storage | (direction == 4 ? ATT_INTERN : ATT_INPUT) | type->GetType() | DC_PARAM | ACC_R);
            p->put_text(symbolName);
            p->SetNumber(m_symbols.GetCount());
            p->SetOrder(count);
            p->SetTypeSymbol(type);
            // The length must be known before ComputeSize; without one in the row the symbol keeps
            // the length it has.
            if (row.m_StringSize > 0) p->SetLength(row.m_StringSize);
            if (type->GetType() == 0 || isArray) p->SetPointed(typva);
            p->ComputeSize();
            p->SetRepeatLimit(isArray ? 0 : repeatLimit);
            m_symbols.Add(p);
            function->SetPar(count++, p);
            if (isArray) {
                array = p;
                arrayName = symbolName;
                // Only the first dimension comes from this row. The following rows of the
                // parameter add theirs above, and finishArray then makes the descriptor.
                AddDimension({p}, symbolName, row.m_Start, row.m_End, row.m_StringSize);
            }
        }
        // An array that is the last parameter has no successor to close it, so its descriptor is
        // made here.
        finishArray();
        function->SetCount(count);
        function->SetNumber(m_symbols.GetCount());
        m_symbols.Add(function);
        begin = next;
    }
    // Empties the caller's vector of pointers; the rows themselves stay in their lists.
    rows.clear();
}

#include "toolchain/image/Dxi_Symbols.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <numeric>

#include "toolchain/core/Gclb_Table.h"
#include "toolchain/image/Dxi_KeptSymbols.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/core/Tov_ThreadLocal.h"
#include "platform/text/Text.h"

namespace dxi_symbols {

// What the names of the skipped elements of an I/O array begin with.
constexpr const char* kPhysicalPrefix = "__PHY_";

// The type a symbol stands for in the type list: a function block by its
// instance type.
const cls_gclb0smb* Listed(const cls_gclb0smb* type) {
    return type && type->GetObject() == gclb::OBJ_B ? type->GetTypeSymbol() : type;
}

bool IsInputOrOutput(const Dlk_CVariable& v) {
    return v.m_sDirection == DLK_DIR_INPUT || v.m_sDirection == DLK_DIR_OUTPUT;
}

// A temporary of a POU: the linker marks it as living in the temporary area
// or gives it the temporary scope.
bool IsTemporary(const Dlk_CVariable& v) {
    return v.m_lTemporary != 0 || v.m_sScope == DLK_SCOPE_TEMPORARY;
}

// The wiring test of an I/O variable: its I/O flag.
bool IsWired(const Dlk_CVariable& v) { return v.GetIoValue(3) != 0; }

// The linker's mark of a system variable without a fixed address.
bool HasTargetFlag(const Dlk_CVariable& v) { return v.m_lTarget != 0; }

// Elements of an array type (0 for another type).
int32_t ArrayElements(const cls_gclb0smb* type) {
    return type && type->GetObject() == gclb::OBJ_A ? type->GetElementCount() : 0;
}

// The byte-wise order of the multibyte names.
bool NameBefore(const Dlk_CVariable* a, const Dlk_CVariable* b) {
    if (a->m_strName != b->m_strName) return a->m_strName < b->m_strName;
    return a->m_strOwner < b->m_strOwner;
}

// The ranks (from 1) of the places of `list` in the order `sorted` gives
// them, each a run of places whose variables are `Same`, in `ranks` by
// place. A variable that stands at more than one place of the list takes at
// each the rank of its last place in that order, as a rank kept by variable
// would be; its places are all in one run. True when every run is one
// place: the ranks then follow from what the variables hold alone.
template <class Same>
bool RankPlaces(const Dlk_VariableList& list, const std::vector<uint32_t>& sorted, Same same,
                std::vector<int32_t>& ranks) {
    struct Placed {
        const Dlk_CVariable* variable;
        int32_t rank;
        uint32_t place;
    };
    ranks.assign(list.size(), 0);
    std::vector<Placed> run;
    bool single = true;
    size_t end = 0;
    for (size_t begin = 0; begin < sorted.size(); begin = end) {
        end = begin + 1;
        while (end < sorted.size() && same(*list[sorted[begin]], *list[sorted[end]])) ++end;
        for (size_t k = begin; k < end; ++k) ranks[sorted[k]] = static_cast<int32_t>(k + 1);
        if (end - begin == 1) continue;
        single = false;
        run.clear();
        for (size_t k = begin; k < end; ++k)
            run.push_back({list[sorted[k]], static_cast<int32_t>(k + 1), sorted[k]});
        std::sort(run.begin(), run.end(), [](const Placed& a, const Placed& b) {
            return std::less<const Dlk_CVariable*>()(a.variable, b.variable) ||
                   (a.variable == b.variable && a.rank < b.rank);
        });
        for (size_t k = run.size(); k-- > 0;)
            if (k + 1 < run.size() && run[k + 1].variable == run[k].variable)
                ranks[run[k].place] = ranks[run[k + 1].place];
    }
    return single;
}

}  // namespace dxi_symbols

using namespace dxi_symbols;

bool DXI_CSymbolsTable::WriteListing(std::FILE* file, uint32_t&, int32_t) const {
    return WriteTexts(file);
}

DXI_CGenerateSymbols::DXI_CGenerateSymbols() = default;

// The tables refer to the item lists of the generator: they go first.
DXI_CGenerateSymbols::~DXI_CGenerateSymbols() { GetTables().clear(); }

void DXI_CGenerateSymbols::SetNames(const std::string& targetName, const std::string& resourceName,
                                    const std::string& formatVersion, uint32_t generationDate,
                                    uint32_t versionNumber) {
    m_strTarget = targetName;
    m_strResource = resourceName;
    m_strVersion = formatVersion;
    m_ulDate = generationDate;
    m_ulVersion = versionNumber;
}

void DXI_CGenerateSymbols::SetTypeTable(const cls_gclb0tsy* types, DXI_TypeRange first,
                                        DXI_TypeRange second) {
    m_pTypeTable = types;
    m_typeRanges[0] = first;
    m_typeRanges[1] = second;
}

void DXI_CGenerateSymbols::SetDevices(const dri_CItemList* deviceTypes,
                                      const dri_CItemList* devices, int32_t deviceTypeCount,
                                      int32_t deviceCount) {
    m_pDeviceTypes = deviceTypes;
    m_pDevices = devices;
    m_lDeviceTypeCount = deviceTypeCount;
    m_lDeviceCount = deviceCount;
}

void DXI_CGenerateSymbols::Reset() {
    GetTables().clear();
    m_variables.clear();
    m_temporaries.clear();
    m_variableOrders = {};
    m_temporaryOrders = {};
    m_pous.clear();
    m_pPouNumbers.reset();
    m_types.clear();
    m_typeNumbers.clear();
    m_excluded.clear();
    for (dri_CItemList& texts : m_texts) texts.clear();
    for (std::string& joined : m_joined) joined.clear();
    m_stringTypes.clear();
    m_bLreal = m_bLint = m_bNewDataType = false;
}

void DXI_CGenerateSymbols::BuildTables() {
    Reset();
    _AimVariablesToGenerate();
    _ComputeOrders(m_variables, m_variableOrders, 'V');
    _ComputeOrders(m_temporaries, m_temporaryOrders, 'T');
    _MakePouList();
    _MakeTypeList();
    _MainSection();
    _PouSection();
    _TypeSection();
    if (IsDebug()) {
        _DeviceTypeSection();
        _DeviceSection();
    }
    _VariableSection();
    _CreateModule();
}

bool DXI_CGenerateSymbols::_HasType(const Dlk_CVariable& v) const {
    if (v.m_pTypeSymbol) return true;
    DXI_TraceText("DXI_CGenerateSymbols::_AimVariablesToGenerate -> the variable " + v.m_strName +
                  " has no type");
    return false;
}

// An input or output variable of an array type is listed with its elements
// left out: the linked variables that follow it for its other elements, and
// the physical variables named after them.
DXI_CGenerateSymbols::IoRule DXI_CGenerateSymbols::_IoArrayRule(size_t& at) {
    const Dlk_VariableList& all = *m_pVariables;
    const Dlk_CVariable& v = *all[at];
    if (!IsInputOrOutput(v)) return IoRule::Pass;
    if (v.m_strName.rfind(kPhysicalPrefix, 0) == 0)
        return m_excluded.count(v.m_strName) ? IoRule::LeftOut : IoRule::Pass;
    const int32_t elements = ArrayElements(v.m_pTypeSymbol);
    if (elements == 0) return IoRule::Pass;
    m_variables.push_back(all[at]);
    for (int32_t k = 1; k < elements && at + 1 < all.size(); ++k)
        m_excluded.insert(kPhysicalPrefix + all[++at]->m_strName);
    return IoRule::Listed;
}

void DXI_CGenerateSymbols::_AimVariablesToGenerate() {
    if (!m_pVariables) return;
    const Dlk_VariableList& all = *m_pVariables;
    // Made at their most once, not grown place by place.
    m_variables.reserve(all.size());
    if (m_lWithTemporaries == 1 || m_ucSelectionMode == DXI_SELECT_ALL)
        m_temporaries.reserve(all.size());
    for (size_t at = 0; at < all.size(); ++at) {
        Dlk_CVariable* v = all[at];
        if (IsDebug()) {
            if (_HasType(*v)) (IsTemporary(*v) ? m_temporaries : m_variables).push_back(v);
            continue;
        }
        if (m_ucSelectionMode == DXI_SELECT_ALL) {
            if (_IoArrayRule(at) != IoRule::Pass) continue;
            if (IsInputOrOutput(*v) && !IsWired(*v) && !m_lKeepUnwiredIo) continue;
            if (_HasType(*v)) (IsTemporary(*v) ? m_temporaries : m_variables).push_back(v);
            continue;
        }
        if (v->m_lUserAddress != 0) {
            if (_IoArrayRule(at) != IoRule::Pass) continue;
            if (IsInputOrOutput(*v) && !IsWired(*v)) continue;
            if (_HasType(*v)) m_variables.push_back(v);
        } else if (HasTargetFlag(*v) && m_lTargetFlagSwitch && v->m_pTypeSymbol) {
            m_variables.push_back(v);
        }
    }
}

// The lists keep the linker's order; the ranks are kept beside them, by
// place. A list sorted as the one kept under its key was takes the kept
// ranks.
void DXI_CGenerateSymbols::_ComputeOrders(const Dlk_VariableList& list, Orders& orders,
                                          char which) const {
    const std::string key = _KeptKey(which);
    dxi_kept_symbols::Ranks kept = dxi_kept_symbols::TakeRanks(key);
    if (kept.SortedFrom(list)) {
        orders.alpha = kept.alpha;
        orders.userAddress = kept.userAddress;
        dxi_kept_symbols::PutRanks(key, std::move(kept));
        return;
    }
    if (!IsDebug()) {
        // The target's list is most often the debug generator's, whose
        // ranks were just computed: taken when sorted from the same list.
        const std::string debugKey = _KeptKey(which, DXI_SYMBOLS_DEBUG);
        dxi_kept_symbols::Ranks debug = dxi_kept_symbols::TakeRanks(debugKey);
        const bool same = debug.SortedFrom(list);
        if (same) {
            orders.alpha = debug.alpha;
            orders.userAddress = debug.userAddress;
        }
        dxi_kept_symbols::PutRanks(debugKey, std::move(debug));
        if (same) return;
    }
    std::vector<uint32_t> places(list.size());
    std::iota(places.begin(), places.end(), 0u);
    std::stable_sort(places.begin(), places.end(),
                     [&](uint32_t a, uint32_t b) { return NameBefore(list[a], list[b]); });
    const bool namesAlone = RankPlaces(
        list, places,
        [](const Dlk_CVariable& a, const Dlk_CVariable& b) {
            return a.m_strName == b.m_strName && a.m_strOwner == b.m_strOwner;
        },
        orders.alpha);
    places.clear();
    for (uint32_t k = 0; k < list.size(); ++k)
        if (list[k]->m_lUserAddress != 0) places.push_back(k);
    std::stable_sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) {
        return list[a]->m_lUserAddress < list[b]->m_lUserAddress;
    });
    const bool addressesAlone = RankPlaces(
        list, places,
        [](const Dlk_CVariable& a, const Dlk_CVariable& b) {
            return a.m_lUserAddress == b.m_lUserAddress;
        },
        orders.userAddress);
    if (!namesAlone || !addressesAlone) return;
    kept.names.resize(list.size());
    kept.owners.resize(list.size());
    kept.userAddresses.resize(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        kept.names[k] = list[k]->m_strName;
        kept.owners[k] = list[k]->m_strOwner;
        kept.userAddresses[k] = list[k]->m_lUserAddress;
    }
    kept.alpha = orders.alpha;
    kept.userAddress = orders.userAddress;
    dxi_kept_symbols::PutRanks(key, std::move(kept));
}

std::string DXI_CGenerateSymbols::_KeptKey(char which, int32_t kind) const {
    std::string key = m_strResource;
    key += '\0';
    key += static_cast<char>('0' + (kind ? kind : m_lKind));
    key += which;
    return key;
}

void DXI_CGenerateSymbols::ForgetKept() { dxi_kept_symbols::Forget(); }

void DXI_CGenerateSymbols::_MakePouList() {
    const auto copy = [](const Drb_CImagePou& pou) {
        return PouLine{pou.m_strName, pou.m_ucKind, pou.m_ucLanguage, pou.m_ucFurther,
                       pou.m_lNumber};
    };
    if (OwnerPousOnly()) {
        if (m_pPous) {
            // The first POU of each name, found without regard to case.
            std::unordered_map<std::string, const Drb_CImagePou*> byName;
            for (const Drb_CImagePou* pou : *m_pPous)
                byName.emplace(plat::text::ToLowerAscii(pou->m_strName), pou);
            std::unordered_set<std::string> listed;
            for (const Dlk_CVariable* v : m_variables) {
                if (v->m_sScope != DLK_SCOPE_LOCAL) continue;
                std::string owner = plat::text::ToLowerAscii(v->m_strOwner);
                if (listed.count(owner)) continue;
                auto found = byName.find(owner);
                if (found == byName.end()) continue;
                m_pous.push_back(copy(*found->second));
                listed.insert(std::move(owner));
            }
        }
    } else {
        if (m_pPous)
            for (const Drb_CImagePou* pou : *m_pPous) m_pous.push_back(copy(*pou));
        if (IsDebug()) {
            constexpr uint8_t kCLanguage = 6;
            constexpr uint8_t kCSection = 2;
            if (m_pFunctions)
                for (const auto& [name, function] : *m_pFunctions)
                    m_pous.push_back(
                        {name, DRB_POU_FUNCTION, kCLanguage, kCSection, function.m_lValue});
            if (m_pClasses)
                for (const auto& [name, block] : *m_pClasses)
                    if (block && block->m_lFlag == 0)
                        m_pous.push_back({name, DRB_POU_FUNCTION_BLOCK, kCLanguage, kCSection,
                                          block->m_lNumber});
        }
    }
    // A list gathered as the one kept under its key was takes the kept
    // sorted list and P numbers.
    const std::string key = _KeptKey('L');
    dxi_kept_symbols::PouList kept = dxi_kept_symbols::TakePouList(key);
    if (kept.numbers && kept.gathered == m_pous) {
        m_pous = kept.sorted;
        m_pPouNumbers = kept.numbers;
        dxi_kept_symbols::PutPouList(key, std::move(kept));
        return;
    }
    kept.gathered = m_pous;
    // Sorted by name as a stable sort of the lines would sort them: their
    // places are sorted, and the lines then moved once each.
    std::vector<uint32_t> order(m_pous.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return m_pous[a].name < m_pous[b].name; });
    std::vector<PouLine> sorted;
    sorted.reserve(m_pous.size());
    for (uint32_t k : order) sorted.push_back(std::move(m_pous[k]));
    m_pous.swap(sorted);
    auto numbers = std::make_shared<std::unordered_map<std::string, int32_t>>();
    numbers->reserve(m_pous.size());
    for (size_t k = 0; k < m_pous.size(); ++k)
        numbers->emplace(plat::text::ToLowerAscii(m_pous[k].name), static_cast<int32_t>(k + 1));
    m_pPouNumbers = std::move(numbers);
    kept.sorted = m_pous;
    kept.numbers = m_pPouNumbers;
    dxi_kept_symbols::PutPouList(key, std::move(kept));
}

// The P number of a POU (0 when it is not listed).
int32_t DXI_CGenerateSymbols::_PouNumber(const std::string& name) const {
    // The name in lower case, as ToLowerAscii gives it, in a text reused
    // from one look-up to the next.
    TOV_INITIAL_EXEC thread_local std::string lower;
    lower.resize(name.size());
    std::transform(name.begin(), name.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    if (!m_pPouNumbers) return 0;
    auto found = m_pPouNumbers->find(lower);
    return found == m_pPouNumbers->end() ? 0 : found->second;
}

void DXI_CGenerateSymbols::_MakeTypeList() {
    DXI_CLookingType walker;
    dxi_CStringTypeCollector collector;
    collector.SetOutputList(&m_stringTypes);
    DXI_CLookingType& visit = OwnerPousOnly() ? walker : collector;
    visit.SetVisitedList(&m_types);
    visit.SetTypeTable(m_pTypeTable);
    // The walker only reads the types it lists.
    for (const Dlk_VariableList* list : {&m_variables, &m_temporaries})
        for (const Dlk_CVariable* v : *list)
            visit.Visit(const_cast<cls_gclb0smb*>(v->m_pTypeSymbol));
    if (!OwnerPousOnly() && m_pTypeTable) {
        for (const DXI_TypeRange& range : m_typeRanges)
            for (int32_t n = std::max(range.start - 1, 0); n < range.end; ++n) {
                cls_gclb0smb* type = m_pTypeTable->GetAt(n);
                if (type && type->GetName().find('.') == std::string::npos) visit.Visit(type);
            }
    }
    if (IsDebug() && m_lDownloadInformation == 1) _ComputeDataTypeFlags();
    // The T number of each listed type: the place of its first listing.
    m_typeNumbers.reserve(m_types.size());
    for (size_t k = 0; k < m_types.size(); ++k)
        m_typeNumbers.emplace(m_types[k], static_cast<int32_t>(k + 1));
}

void DXI_CGenerateSymbols::_ComputeDataTypeFlags() {
    for (const cls_gclb0smb* type : m_types) {
        if (type->GetObject() == gclb::OBJ_S || type->GetObject() == gclb::OBJ_A) continue;
        switch (type->GetType()) {
            case gclb::T_LREAL:
                m_bLreal = m_bNewDataType = true;
                break;
            case gclb::T_LINT:
            case gclb::T_ULINT:
                m_bLint = m_bNewDataType = true;
                break;
            case gclb::T_USINT:
            case gclb::T_INT:
            case gclb::T_UINT:
            case gclb::T_UDINT:
            case gclb::T_DATE:
                m_bNewDataType = true;
                break;
            default:
                break;
        }
    }
}

// The T number of a type (0 when it is not listed).
int32_t DXI_CGenerateSymbols::_TypeNumber(const cls_gclb0smb* type) const {
    if (!type) return 0;
    const auto it = m_typeNumbers.find(Listed(type));
    return it == m_typeNumbers.end() ? 0 : it->second;
}

void DXI_CGenerateSymbols::_CreateModule() {
    auto* header = AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    auto* main = AddTable(std::make_unique<DXI_CSymbolsTable>(DXI_KIND_SYMBOLS_MAIN));
    struct Encoded {
        uint8_t kind;
        TextTable texts;
    };
    constexpr Encoded kEncoded[] = {{DXI_KIND_SYMBOLS_POU, POU},
                                    {DXI_KIND_SYMBOLS_TYPE, TYPE},
                                    {DXI_KIND_SYMBOLS_DEVICE_TYPE, DEVICE_TYPE},
                                    {DXI_KIND_SYMBOLS_DEVICE, DEVICE},
                                    {DXI_KIND_SYMBOLS_VARIABLE, VARIABLE}};
    for (const Encoded& e : kEncoded) {
        _JoinedItems(e.texts);
        AddTable(std::make_unique<DXI_CSymbolsTable>(e.kind))->CreateFromList(m_texts[e.texts]);
    }
    if (IsDebug()) m_ulCheckSum = dxi_CModuleCheckSum(GetTables(), GetTables()[2].get()).Compute();
    const std::string text = _HexText(m_ulCheckSum);
    m_texts[MAIN][m_checkSumItem] = std::make_unique<dri_CItemText>(
        DXI_TAG_TEXT, static_cast<uint16_t>(text.size()), text, DXI_DATA_TEXT);
    main->CreateFromList(m_texts[MAIN]);
    dxi_CModuleHeader::SetResourceCheckSum(m_ulCheckSum);
    header->CreateHeader(0, DXI_MODULE_SYMBOLS, GetTables(), main);
}

int32_t DXI_CGenerateSymbols::CreateSymbX(const std::string& folder, const std::string& extension,
                                          int32_t listing, const std::string& suffix) {
    return WriteResourceModule(0, GetTables().size(), folder, suffix, extension, listing,
                               " DXI_CGenerateSymbols::CreateSymbX 1 ; File could not be created",
                               " DXI_CGenerateSymbols::CreateSymbX 2 ; File could not be created");
}

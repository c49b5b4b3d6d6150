// What other programs are told about variables: the cross-reference
// browser's variable list with the names of their types, the display member
// of a structured or array variable, and the one-line description of a
// variable handed to the variable hook.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CQDimension.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/variables/Ruk_CQVariableAndInstanceInfoForBrowser.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// Sets the add-library-objects-in-lists flag for one scope.
class LibraryObjectsInLists {
public:
    explicit LibraryObjectsInLists(Ruk_CDataServer& ds)
        : ds_(ds), saved_(ds.DsGetAddLibrariesObjectsInListsFlag()) {
        ds_.DsSetAddLibrariesObjectsInListsFlag(1);
    }
    ~LibraryObjectsInLists() { ds_.DsSetAddLibrariesObjectsInListsFlag(saved_); }
    LibraryObjectsInLists(const LibraryObjectsInLists&) = delete;
    LibraryObjectsInLists& operator=(const LibraryObjectsInLists&) = delete;

private:
    Ruk_CDataServer& ds_;
    int32_t saved_;
};

}  // namespace

// --- browser ----------------------------------------------------------------------------

int Ruk_CDataServer::DsGetVariableAndInstanceInfoForBrowser(Ruk_CObList& list, int32_t target,
                                                            int32_t resource) {
    if (!_IsOpen()) return 0;
    const size_t first = list.GetCount();
    Ruk_CQVariableAndInstanceInfoForBrowser reader(GetDatabase(), this);
    if (!reader.GetInfoFromSource(&list, resource, "Resources", "Variable and instance info for browser",
                                  RUK_SOURCE_QUERY)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                           {ruk_ds::Qualified("DsGetVariableAndInstanceInfoForBrowser")});
        return 0;
    }
    Ruk_CObList types, blocks;
    {
        LibraryObjectsInLists scope(*this);
        if (!DsGetTypes(types, nullptr) || !DsGetPOUFunctionBlocks(blocks, resource) ||
            !DsGetPOUFunctionBlocksOfAllLibs(blocks, target, resource))
            return 0;
        // Then the blocks of the target and the standard ones, so that their
        // instances are named too; the resource's own blocks come first.
        DsGetPOUFunctionBlocksForTarget(blocks, target);
        DsGetPOUFunctionBlocksStd(0, blocks);
    }
    // The blocks and types by (reference, library); the first one listed
    // wins, as a walk of the lists would find it.
    using Key = std::pair<int32_t, int32_t>;
    std::map<Key, const Ruk_CPOUFunctionBlocks*> blockOf;
    for (const auto* block : blocks.OfType<Ruk_CPOUFunctionBlocks>())
        blockOf.emplace(Key{block->m_RefPOUs, block->m_lRefLibrary}, block);
    std::map<Key, const Ruk_CTDefinitionType*> typeOf;
    for (const auto* type : types.OfType<Ruk_CTDefinitionType>())
        typeOf.emplace(Key{type->m_RefDefType, type->m_lLibraryReference}, type);
    for (size_t i = first; i < list.GetCount(); ++i) {
        auto* row = list.GetAt<Ruk_CQVariableAndInstanceInfoForBrowser>(i);
        if (!row) continue;
        const Key key{row->m_RefDefType, row->m_RefLibrary};
        if (row->m_RefVarInstance == 2) {
            const auto found = blockOf.find(key);
            if (found != blockOf.end()) row->m_strTypeName = found->second->m_Name;
            continue;
        }
        const auto found = typeOf.find(key);
        if (found != typeOf.end()) {
            row->m_strTypeName = found->second->m_Name;
            row->m_lTypeKind = found->second->m_RefDataType;
        }
    }
    return 1;
}

// --- display member ---------------------------------------------------------------------------

// The types the display member walks, by (reference, library): editors ask
// for the member of every pin and variable they show, so the lists are read
// once and indexed, and read again when the database may have changed since
// (any write through the server's connection or a commit through another
// one, another program's included) or when the library lists were emptied.
// Lists read inside a transaction are not kept.
struct Ruk_CDisplayMemberTypes {
    using Key = std::pair<int32_t, int32_t>;
    using Bounds = std::vector<const Ruk_CTArrayDimension*>;

    struct Index {
        ruk_ds::DatabaseProbe::State state;
        uint64_t libraryLists = 0;
        Ruk_CObList types, structures;
        // The first row of each type, as a walk of the list finds it.
        std::map<Key, const Ruk_CTDefinitionType*> typeOf;
        // The fields of each structure, in list order.
        std::map<Key, std::vector<const Ruk_StructureMembers*>> fieldsOf;
        // Array bounds per library, read on first need (the rows themselves
        // do not name their library), ordered by their Order.
        std::map<int32_t, Ruk_CObList> dimensionRows;
        std::map<int32_t, std::map<int32_t, Bounds>> boundsOf;
    };

    ruk_ds::DatabaseProbe probe;
    std::shared_ptr<Index> index;
};

namespace {

// The lists read now and indexed; null when one cannot be read.
std::shared_ptr<Ruk_CDisplayMemberTypes::Index> ReadDisplayMemberTypes(Ruk_CDataServer& ds) {
    auto index = std::make_shared<Ruk_CDisplayMemberTypes::Index>();
    {
        LibraryObjectsInLists scope(ds);
        if (!ds.DsGetTypes(index->types, nullptr) || !ds.DsGetStructureTypes(index->structures)) return nullptr;
    }
    for (const auto* t : index->types.OfType<Ruk_CTDefinitionType>())
        index->typeOf.emplace(Ruk_CDisplayMemberTypes::Key{t->m_RefDefType, t->m_lLibraryReference}, t);
    for (const auto* f : index->structures.OfType<Ruk_CQStructures>())
        index->fieldsOf[{f->m_Struct_RefDefType, f->m_lLibraryReference}].push_back(f);
    return index;
}

// The bounds of an array of the library (0: the project), in their order.
const Ruk_CDisplayMemberTypes::Bounds& BoundsOf(Ruk_CDataServer& ds, Ruk_CDisplayMemberTypes::Index& index,
                                                int32_t array, int32_t library) {
    auto found = index.boundsOf.find(library);
    if (found == index.boundsOf.end()) {
        Ruk_CObList& rows = index.dimensionRows[library];
        if (library == 0)
            ruk_ds::Read<Ruk_CTArrayDimension>(ds, rows, "Get dimension for array", RUK_SOURCE_QUERY);
        else
            ds.DsGetDimensionForArraysForlib(rows, library);
        found = index.boundsOf.emplace(library, std::map<int32_t, Ruk_CDisplayMemberTypes::Bounds>()).first;
        for (const auto* row : rows.OfType<Ruk_CTArrayDimension>()) found->second[row->m_RefDefType].push_back(row);
        for (auto& [reference, bounds] : found->second)
            std::stable_sort(bounds.begin(), bounds.end(),
                             [](const auto* a, const auto* b) { return a->m_Order < b->m_Order; });
    }
    static const Ruk_CDisplayMemberTypes::Bounds kNone;
    const auto bounds = found->second.find(array);
    return bounds == found->second.end() ? kNone : bounds->second;
}

}  // namespace

void Ruk_CDataServer::DsGetDisplayMemberForRefDefType(int32_t type, int32_t library, std::string& out,
                                                      const std::string& path, int32_t symbol,
                                                      int32_t parameter, int32_t parameterLibrary) {
    if (!_IsOpen()) return;
    if (!m_bTypesToStdFilled) {
        Ruk_CObList projectTypes;
        const int32_t saved = m_bAddLibrariesObjectsInLists;
        m_bAddLibrariesObjectsInLists = 0;
        DsGetTypes(projectTypes, nullptr);
        m_bAddLibrariesObjectsInLists = saved;
        DsGetTypesConversionToRuk_STD(projectTypes, m_mapTypesToStd);
        m_bTypesToStdFilled = 1;
    }
    if (m_mapTypesToStd.count(type)) return;

    out.clear();
    dao::Database& db = *GetDatabase();
    if (!m_pDisplayMemberTypes) m_pDisplayMemberTypes = std::make_shared<Ruk_CDisplayMemberTypes>();
    std::shared_ptr<Ruk_CDisplayMemberTypes::Index> index;
    bool known = false;
    ruk_ds::DatabaseProbe::State now;
    try {
        now = m_pDisplayMemberTypes->probe.Now(db);
        known = true;
    } catch (const dao::Exception&) {
        // The state cannot be told: the lists are read for this call only.
    }
    const auto& kept = m_pDisplayMemberTypes->index;
    if (known && kept && kept->state == now && kept->libraryLists == m_nAllLibsListsGeneration)
        index = kept;
    else
        index = ReadDisplayMemberTypes(*this);
    m_pDisplayMemberTypes->index = known && ruk_ds::DatabaseProbe::MayKeep(db) ? index : nullptr;
    if (!index) return;
    index->state = now;
    index->libraryLists = m_nAllLibsListsGeneration;

    // The variable's own dimensions.
    std::string own;
    if (parameter > 0) {
        Ruk_CTFFBParameterDimension reader(GetDatabase(), this);
        own = reader.GetFirstPosition(parameter, parameterLibrary);
    }
    if (symbol > 0) {
        Ruk_CQDimension reader(GetDatabase(), this);
        own = reader.GetFirstPosition(symbol, "Dimension for a symbol");
    }
    bool reading = !path.empty();
    size_t position = 0;
    bool lastWasIndex = false;
    if (!own.empty()) {
        const size_t close = path.find(']');
        const size_t dot = path.find('.');
        if (path.find('[') != std::string::npos && close != std::string::npos &&
            (dot == std::string::npos || close < dot))
            position = close + 1;
        else
            out += own;
    }

    // A type that contains itself would never end the walk: bound it.
    for (int step = 0; step < 256; ++step) {
        const auto found = index->typeOf.find({type, library});
        if (found == index->typeOf.end()) break;
        const Ruk_CTDefinitionType* row = found->second;
        if (row->m_RefDataType == RUK_DATATYPE_ARRAY) {
            const auto& bounds = BoundsOf(*this, *index, type, library);
            if (bounds.empty()) {
                out.clear();
                break;
            }
            std::string text = "[";
            for (size_t i = 0; i < bounds.size(); ++i)
                text += std::string(i ? "," : "").append(std::to_string(bounds[i]->m_Start));
            text += "]";
            out += text;
            if (reading) {
                const size_t close = path.find(']', position);
                if (close != std::string::npos) {
                    // The path gives the index.
                    out.erase(out.size() - text.size());
                    position = close + 1;
                    lastWasIndex = true;
                } else {
                    reading = false;
                }
            }
            // A type of a library naming library 0 lies in that same library.
            type = row->m_RefDefType1;
            if (row->m_RefLibrary != 0) library = row->m_RefLibrary;
            continue;
        }
        if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
            static const std::vector<const Ruk_StructureMembers*> kNoFields;
            const auto listed = index->fieldsOf.find({type, library});
            const auto& fields = listed == index->fieldsOf.end() ? kNoFields : listed->second;
            const Ruk_StructureMembers* next = nullptr;
            if (reading) {
                const size_t dot = path.find('.', position);
                if (dot != std::string::npos) {
                    const size_t end = path.find_first_of(".[@", dot + 1);
                    const std::string name =
                        path.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
                    for (const auto* f : fields)
                        if (ruk_ds::NamesEqualNoCase(f->m_Field_Name, name)) {
                            next = f;
                            break;
                        }
                    if (next) {
                        position = dot + 1;
                        lastWasIndex = false;
                    }
                }
                if (!next) reading = false;
            }
            if (!next) {
                for (const auto* f : fields)
                    if ((f->m_Field_Order == 0 ? 1 : f->m_Field_Order) == row->m_zOrderOfFieldToDisplay) {
                        next = f;
                        break;
                    }
                if (!next) {
                    out.clear();
                    break;
                }
                out += "." + next->m_Field_Name;
            }
            type = next->m_Field_RefDefType1;
            if (next->m_Field_RefLibrary != 0) library = next->m_Field_RefLibrary;
            continue;
        }
        break;
    }
    if (!path.empty() && lastWasIndex) out.clear();
}

// --- variable description -------------------------------------------------------------------

void Ruk_CDataServerInternal::_GetSymbolInfo(const Ruk_CTSymbols& symbol, std::string& out) {
    dao::Database* db = ds.GetDatabase();
    const int32_t saved = ds.m_bAllowErrorMessage;
    ds.m_bAllowErrorMessage = 0;
    int32_t resource = symbol.m_RefResourcePOU;
    std::string pouName;
    if (symbol.m_RefScope != 1) {
        Ruk_CObList pous;
        if (db) ds.DsGetAPOU(pous, symbol.m_RefResourcePOU);
        if (const auto* pou = pous.GetAt<Ruk_CTPOU>(0)) {
            pouName = pou->m_Name;
            resource = pou->m_RefResource;
        }
        // Hidden POUs carry a "~~~~~" prefix that is no part of their name.
        if (pouName.rfind("~~~~~", 0) == 0) pouName.erase(0, 5);
    }
    int32_t resourceNumber = 0;
    {
        Ruk_CObList resources;
        if (db) ds.DsGetAResource(resources, resource);
        if (const auto* row = resources.GetAt<Ruk_CTResource>(0)) resourceNumber = row->m_ResourceNb;
    }
    ds.m_bAllowErrorMessage = saved;

    const char* attribute = symbol.m_RefAttribute == 1   ? "Read"
                            : symbol.m_RefAttribute == 2 ? "Write"
                            : symbol.m_RefAttribute == 3 ? "Free"
                                                         : "";
    std::string text = std::to_string(resourceNumber) + ":" + symbol.m_Name;
    int32_t scope = 1;
    if (symbol.m_RefScope != 1) {
        text += "@" + pouName;
        scope = symbol.m_RefScope;
    }
    text += std::string("/").append(std::to_string(symbol.m_HasDimension)) + "/" + std::to_string(symbol.m_RefDefType) + "/" +
            std::to_string(symbol.m_RefVarInstance) + "/" + attribute + "/" + std::to_string(scope) + "/" +
            std::to_string(symbol.m_Hook);
    out = text;
}

// Channels of device instances ("I/O Symbols") and the wiring of variables
// to them: the lists of wirable variables, wiring and unwiring, the channel
// rows, the type map of the channel names, the count of channels and the
// check that inputs and outputs are wired.
//
// A channel row names one symbol: the channel's free-channel symbol (an
// implicit variable "_IO_..." of kind 4) while nobody is wired to it, or the
// user's variable wired to it. Wiring moves the row to the variable and
// deletes the free-channel symbol; unwiring makes a new free-channel symbol
// from the variable's wiring text and moves the row back to it.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/base/Ruk_CName.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/types/Ruk_CQCountArrayDimension.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimensionAndType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::Qualified;
using ruk_ds::ReadQuery;
using ruk_ds::ReadQuery2;

namespace {

// Marks the project as a whole, for channel rows that were stored without a resource being found
// for them. Where the resource is known, _MarkResource is used instead.
void WiringMarkProject(Ruk_CDataServer& ds) { Ruk_CDataServerInternal(ds)._ManageIncCompile(2, "", "", ""); }

// Reads a stored query with three long parameters.
template <class T>
int ReadQuery3(Ruk_CDataServer& ds, Ruk_CObList& list, const char* query, const char* name1, int32_t value1,
               const char* name2, int32_t value2, const char* name3, int32_t value3) {
    // A closed database gives 0 before a record set is built on it. Some callers rely on this
    // function adding behind the rows already in the list: they note the count first and then work
    // on the new rows alone.
    if (!ds._IsOpen()) return 0;
    T rs(ds.GetDatabase(), &ds);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = ds.GetDatabase();
    qp.m_strSource = query;
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    qp.m_strParamName1 = name1;
    qp.m_lParamValue1 = value1;
    qp.m_strParamName2 = name2;
    qp.m_lParamValue2 = value2;
    qp.m_strParamName3 = name3;
    qp.m_lParamValue3 = value3;
    qp.m_pResultList = &list;
    return rs.GetInfo(qp);
}

// Removes the rows at the marked positions.
void RemoveMarked(Ruk_CObList& list, const std::vector<bool>& remove, size_t from) {
    // remove[k] speaks of items[from + k], so the vector needs one mark for each row from `from`
    // to the end. Kept rows slide down in order and the tail is cut off. With rows a b c d e, from
    // = 2 and marks 1 0 1, d moves to position 2 and the list ends as a b d.
    auto& items = list.Items();
    size_t kept = from;
    for (size_t i = from; i < items.size(); ++i) {
        if (remove[i - from]) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}

// The rows of symbols with their own dimensions and their type's kind and
// array dimension (rows from `from` on, the rows of one symbol together):
// keeps one row per wirable symbol. A symbol with more than one row has more
// than one dimension of its own, or a project array type of more than one
// dimension, and is dropped. A library type's columns are taken from the
// libraries; a library array of more than one dimension is dropped too.
template <class Row>
void KeepWirableRows(Ruk_CDataServer& ds, Ruk_CObList& list, size_t from, int32_t Row::*arrayStart,
                     int32_t Row::*arrayEnd, int32_t Row::*arrayOrder) {
    // Positions in this function are relative to `from`. Rows before it belong to the caller and
    // are neither read nor changed.
    const size_t count = list.GetCount() - from;
    std::vector<bool> remove(count, false);
    bool anyLibrary = false;
    int32_t previousKey = 0;
    bool havePrevious = false;
    size_t previousKept = 0;
    bool previousKeptValid = false;
    for (size_t i = 0; i < count; ++i) {
        Row* row = list.GetAt<Row>(from + i);
        if (row == nullptr) continue;
        // The first row of a symbol starts a new group. This compares with the preceding key
        // alone, so a symbol whose rows were not adjacent would count as several. The havePrevious
        // flag lets a first key of 0 start a group too.
        if (!havePrevious || row->m_RefSymbols != previousKey) {
            havePrevious = true;
            previousKey = row->m_RefSymbols;
            previousKept = i;
            previousKeptValid = true;
            // The type columns are cleared here and filled from the libraries further down. A row
            // whose library type is not found there stays in the list with these zeros.
            if (row->m_RefLibrary > 0) {
                anyLibrary = true;
                row->m_RefDataType = 0;
                row->m_RefDefType1 = 0;
                row->*arrayStart = 0;
                row->*arrayEnd = 0;
                row->*arrayOrder = 0;
            }
            continue;
        }
        // A repeated row is dropped whatever its type. The group's first row goes as well for a
        // project type or a symbol with its own dimension. With three rows of a project symbol,
        // the second row marks itself and the first, the third only itself. A library symbol
        // without its own dimension keeps its first row, and the library pass below decides on it.
        remove[i] = true;
        if (previousKeptValid) {
            const Row* kept = list.GetAt<Row>(from + previousKept);
            if (kept->m_RefLibrary == 0 || kept->m_HasDimension != 0) remove[previousKept] = true;
            // The first row's fate is settled at the second row, so later rows of the group need
            // not look at it again.
            previousKeptValid = false;
        }
    }

    // The library lists are read only when at least one group began with a library row. Both maps
    // below point into these lists, so the lists have to live as long as the maps do.
    if (anyLibrary) {
        Ruk_CObList types;
        Ruk_CObList dimensions;
        ds.DsGetTypesOfAllLibs(types);
        ds.DsGetDimensionForArraysOfAllLibs(dimensions);
        // The library types by (reference, library), the first listed
        // winning; the bounds of each array reference as its first run of
        // rows in the list (what _GetNbDimAndDimOfArrayInLib counts): each
        // row then finds both at once.
        std::map<std::pair<int32_t, int32_t>, const Ruk_CTDefinitionType*> typeOf;
        for (const auto* candidate : types.OfType<Ruk_CTDefinitionType>())
            typeOf.emplace(std::make_pair(candidate->m_RefDefType, candidate->m_RefLibrary), candidate);
        struct Run {
            const Ruk_CTArrayDimension* first = nullptr;
            int32_t count = 0;
        };
        // `open` points at a value inside this map while more entries are added. That holds
        // because an unordered_map keeps its elements in place when it rehashes.
        std::unordered_map<int32_t, Run> runOf;
        Run* open = nullptr;
        bool inRun = false;
        int32_t runReference = 0;
        for (const auto* dimension : dimensions.OfType<Ruk_CTArrayDimension>()) {
            // A change of reference closes the run. If the reference was met before, emplace adds
            // nothing, `open` becomes null and the rows of the later run are not counted.
            // References 12, 12, 15, 12 give a count of 2 for 12 and 1 for 15.
            if (!inRun || dimension->m_RefDefType != runReference) {
                inRun = true;
                runReference = dimension->m_RefDefType;
                const auto [entry, added] = runOf.emplace(runReference, Run{dimension, 0});
                open = added ? &entry->second : nullptr;
            }
            if (open) ++open->count;
        }
        for (size_t i = 0; i < count; ++i) {
            if (remove[i]) continue;
            Row* row = list.GetAt<Row>(from + i);
            if (row == nullptr || row->m_RefLibrary <= 0) continue;
            const auto found = typeOf.find(std::make_pair(row->m_RefDefType, row->m_RefLibrary));
            if (found == typeOf.end()) continue;
            const Ruk_CTDefinitionType* type = found->second;
            // A library type that is no array supplies just its kind and its base reference; the
            // three array columns keep the zeros set in the first pass.
            if (type->m_RefDataType != RUK_DATATYPE_ARRAY) {
                row->m_RefDataType = type->m_RefDataType;
                row->m_RefDefType1 = type->m_RefDefType1;
                continue;
            }
            const auto run = runOf.find(type->m_RefDefType);
            const Ruk_CTArrayDimension* first = run != runOf.end() ? run->second.first : nullptr;
            // Two or more rows in the run mean two or more dimensions, so the symbol cannot be
            // wired. An array reference without a run is kept, with its bounds left at 0.
            if (run != runOf.end() && run->second.count >= 2) {
                remove[i] = true;
                continue;
            }
            row->m_RefDataType = type->m_RefDataType;
            row->m_RefDefType1 = type->m_RefDefType1;
            if (first != nullptr) {
                row->*arrayStart = first->m_Start;
                row->*arrayEnd = first->m_End;
                row->*arrayOrder = first->m_Order;
            }
        }
    }
    // The marks are positions, so the rows are taken out only after both passes; removing them
    // earlier would shift the rows that later marks speak of.
    RemoveMarked(list, remove, from);
}

// The resource of a tree node: the nearest node at or above it whose class
// is a resource's.
int32_t ResourceOfNode(const Ruk_CNodeTree* node) {
    // The node itself is tested before its parents. A null node, or a branch without a resource,
    // gives 0, which makes _UnWireVariableSteps look the resource up from the variable.
    for (; node != nullptr; node = node->m_pParent)
        if (node->m_strClass == "Resources" || node->m_strClass == "Resources1") return node->m_lReference;
    return 0;
}

// The whole number of a grid cell: its number value, else its text.
int32_t CellNumber(const Ruk_CFieldValue* cell) {
    // A number value of 0 counts as not set, and the text is read instead. Text is read up to its
    // first character that is no digit: "12abc" gives 12, "abc" and an empty text give 0.
    if (cell == nullptr) return 0;
    if (cell->m_lValue != 0) return cell->m_lValue;
    const char* text = cell->m_strValue.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise spoil a
    // good number. The range test below is needed too, as long is wider than 32 bits on some
    // platforms.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

// --- channel lists --------------------------------------------------------------------------

int Ruk_CDataServer::DsGetIOSymbolsForDeviceInstance(Ruk_CObList& list, int32_t instance) {
    return ReadQuery<Ruk_CTIOSymbols>(*this, list, "Get I/O symbols for a device instance", "Instance", instance);
}

// The wiring steps use this to learn which channel a symbol sits on. Success with an empty list
// means it has none, so callers test the result and the first row separately.
int Ruk_CDataServer::DsGetAnIOSymbol(Ruk_CObList& list, int32_t symbol) {
    return ReadQuery<Ruk_CTIOSymbols>(*this, list, "Select an I/O symbol", "Symbols", symbol);
}

int Ruk_CDataServer::DsGetIOSymbolsForComplexDevice(Ruk_CObList& list, int32_t instance, int32_t device) {
    // A closed database returns 0 silently; the message is kept for a query that fails on an open
    // one.
    if (!_IsOpen()) return 0;
    if (!ReadQuery2<Ruk_CTIOSymbols>(*this, list, "Get I/O symbols for complex device", "Instance", instance,
                                     "Device", device)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsGetIOSymbolsForComplexDevice")});
        return 0;
    }
    return 1;
}

int Ruk_CDataServer::DsGetIOSymbolsAndSymbolsForDeviceInstance(Ruk_CObList& list, int32_t instance) {
    return ReadQuery<Ruk_CQIOSymbolsAndSymbols>(*this, list, "Get I/O symbols and symbols for a device instance",
                                                "Instance", instance);
}

int Ruk_CDataServer::DsGetIOSymbolsAndSymbolsAndTypeForDeviceInstance(Ruk_CObList& list, int32_t instance) {
    // Noted before the query, so that rows the caller already had in the list stay out of the
    // filtering below.
    const size_t from = list.GetCount();
    if (!_IsOpen() ||
        !ReadQuery<Ruk_CQIOSymbolsAndSymbolsAndType>(
            *this, list, "Get I/O symbols and symbols and type for a device instance", "Instance", instance)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                           {Qualified("DsGetIOSymbolsAndSymbolsAndTypeForDeviceInstance")});
        return 0;
    }
    // The filter is shared with DsGetUnWiredVariablesForResource. The two row classes name their
    // array columns differently, which is why the members are passed as pointers.
    KeepWirableRows<Ruk_CQIOSymbolsAndSymbolsAndType>(*this, list, from,
                                                      &Ruk_CQIOSymbolsAndSymbolsAndType::m_ArrayDimensionStart,
                                                      &Ruk_CQIOSymbolsAndSymbolsAndType::m_ArrayDimensionEnd,
                                                      &Ruk_CQIOSymbolsAndSymbolsAndType::m_ArrayDimensionOrder);
    return 1;
}

int Ruk_CDataServer::DsGetIOSymbolsUsingConversion(Ruk_CObList& list, int32_t pou) {
    return ReadQuery<Ruk_CTIOSymbols>(*this, list, "Get IOSymbols from conversion", "POUs", pou);
}

int Ruk_CDataServer::DsGetConversionForTypeDirectionAndTarget(Ruk_CObList& list, int32_t type, int32_t direction,
                                                              int32_t target) {
    if (!_IsOpen()) return 0;
    if (!ReadQuery3<Ruk_CPOUFunctions>(*this, list, "Get conversion from type direction and target",
                                       "DefinitionType", type, "Direction", direction, "Target", target)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsGetConversionForTypeDirectionAndTarget")});
        return 0;
    }
    return 1;
}

// --- wirable variables ----------------------------------------------------------------------

int Ruk_CDataServer::DsGetUnWiredVariables(Ruk_CObList& list, int32_t resource, int32_t type, int32_t direction) {
    if (!_IsOpen()) return 0;
    const size_t from = list.GetCount();
    if (ReadQuery3<Ruk_CSymbolsAndDimension>(*this, list, "Unwired variables", "Resources", resource,
                                             "DefinitionType", type, "Direction", direction)) {
        // A variable with more than one dimension row is not wirable.
        const size_t count = list.GetCount() - from;
        // The query gives one row for each dimension, with the rows of a variable together. The
        // second row of a variable marks itself and the first; a third marks only itself. Variable
        // rows 8, 9, 9, 11 leave 8 and 11.
        std::vector<bool> remove(count, false);
        bool havePrevious = false;
        int32_t previousKey = 0;
        size_t previousKept = 0;
        bool previousKeptValid = false;
        for (size_t i = 0; i < count; ++i) {
            const auto* row = list.GetAt<Ruk_CSymbolsAndDimension>(from + i);
            if (row == nullptr) continue;
            if (havePrevious && row->m_RefSymbols == previousKey) {
                remove[i] = true;
                if (previousKeptValid) remove[previousKept] = true;
                previousKeptValid = false;
            } else {
                havePrevious = true;
                previousKey = row->m_RefSymbols;
                previousKept = i;
                previousKeptValid = true;
            }
        }
        // The first query's rows are thinned out before the second query runs, so the arrays it
        // adds are not part of this count of rows by variable.
        RemoveMarked(list, remove, from);
    } else {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsGetUnWiredVariables")});
    }
    int result = 1;
    if (!ReadQuery3<Ruk_CSymbolsAndDimension>(*this, list, "Unwired array type variables", "Resources", resource,
                                              "DefinitionType", type, "Direction", direction)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsGetUnWiredVariables Array")});
        result = 0;
    }
    // Arrays of more than one dimension are not wirable.
    const size_t count = list.GetCount() - from;
    std::vector<bool> remove(count, false);
    for (size_t i = 0; i < count; ++i) {
        const auto* row = list.GetAt<Ruk_CSymbolsAndDimension>(from + i);
        // Type references up to 6 are kept without asking for dimensions, which saves a query for
        // those rows.
        if (row == nullptr || row->m_RefDefType <= 6) continue;
        // A fresh list for each row, so that position 0 holds the count for this type and not one
        // left from an earlier pass. A type for which no count comes back is kept.
        Ruk_CObList counts;
        Internal()._CountArrayDimension(counts, row->m_RefDefType);
        const auto* first = counts.GetAt<Ruk_CQCountArrayDimension>(0);
        if (first != nullptr && first->m_NbDim > 1) remove[i] = true;
    }
    RemoveMarked(list, remove, from);
    return result;
}

int Ruk_CDataServer::DsGetUnWiredVariablesForResource(Ruk_CObList& list, int32_t resource) {
    if (!_IsOpen()) return 0;
    const size_t from = list.GetCount();
    if (!ReadQuery<Ruk_CSymbolsAndDimensionAndType>(*this, list, "Unwired variables for resource", "Resources",
                                                    resource)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsGetUnWiredVariablesForResource")});
        return 0;
    }
    KeepWirableRows<Ruk_CSymbolsAndDimensionAndType>(*this, list, from,
                                                     &Ruk_CSymbolsAndDimensionAndType::m_ArrayTypeDimensionStart,
                                                     &Ruk_CSymbolsAndDimensionAndType::m_ArrayTypeDimensionEnd,
                                                     &Ruk_CSymbolsAndDimensionAndType::m_ArrayTypeDimensionOrder);
    return 1;
}

// --- wiring ---------------------------------------------------------------------------------

int32_t Ruk_CDataServerInternal::_ResourceOfVariable(const Ruk_CTSymbols& variable) {
    // m_RefResourcePOU has two meanings. For a local variable it is the POU, whose own resource
    // must be looked up; in other scopes it is the resource itself. A POU that cannot be read
    // gives 0.
    if (variable.m_RefScope != RUK_SCOPE_LOCAL) return variable.m_RefResourcePOU;
    Ruk_CObList pous;
    ds.DsGetAPOU(pous, variable.m_RefResourcePOU);
    const auto* pou = pous.GetAt<Ruk_CTPOU>(0);
    return pou != nullptr ? pou->m_RefResource : 0;
}

// Returns the reference of the new free-channel symbol, or 0. A 0 can come after the variable has
// already been rewritten, so this has to run inside a transaction that the caller rolls back on 0.
int32_t Ruk_CDataServerInternal::_UnWireVariableSteps(int32_t variable, int32_t resource) {
    dao::Database* db = ds.GetDatabase();
    Ruk_CObList variables;
    if (!ds.DsGetASymbol(variables, variable)) return 0;
    auto* row = variables.GetAt<Ruk_CTSymbols>(0);
    // A symbol of the implicit kind is the free-channel symbol itself, so there is no wiring to
    // take off it.
    if (row == nullptr || row->m_RefVarInstance == RUK_VAR_IMPLICIT_IO) return 0;

    Ruk_CObList channels;
    if (!ds.DsGetAnIOSymbol(channels, variable)) return 0;
    const auto* channel = channels.GetAt<Ruk_CTIOSymbols>(0);
    // A copy, because the member is cleared below while the text is still needed to create the
    // free-channel symbol.
    const std::string wiring = row->m_Wiring;
    // Without a channel there is nothing to free; a channel row whose
    // variable has lost its wiring text cannot be given an address.
    if (channel == nullptr || wiring.empty()) return 0;

    row->m_Wiring.clear();
    Ruk_CTSymbols writer(db, &ds);
    if (writer.AddOrPutSymbols(db, *row) != 1) return 0;

    // The free-channel symbol takes the channel's type; when the device is
    // gone, the variable's own type.
    int32_t type = row->m_RefDefType;
    Ruk_CObList devices;
    ds.DsGetAnIODevice(devices, channel->m_RefDevice);
    if (const auto* device = devices.GetAt<Ruk_CTIODevice>(0)) type = device->m_RefDefType;

    // A resource given by the caller is used as it is; the lookup, which may cost another query,
    // runs only for 0.
    if (resource == 0) resource = _ResourceOfVariable(*row);
    // The steps above leave the channel row alone. Moving it to the new symbol is left to this
    // call, which is why it is given the variable.
    return writer.CreateNewIOSymbol(db, wiring, resource, type, row->m_RefDirection, variable, 0, 0);
}

// Returns 1 when done and 0 when the caller must roll back, since some rows may have been written
// by then. Wiring variable 70 to free-channel symbol 50 gives 70 the wiring text of 50, puts the
// channel row on 70 and deletes symbol 50.
int Ruk_CDataServerInternal::_WireVariableSteps(int32_t variable, int32_t channelSymbol, int32_t& resource) {
    dao::Database* db = ds.GetDatabase();
    Ruk_CObList variables;
    if (!ds.DsGetASymbol(variables, variable)) return 0;
    auto* target = variables.GetAt<Ruk_CTSymbols>(0);
    if (target == nullptr) return 0;
    // Set before the first write, so that the caller has the resource to mark, also when the
    // variable turns out to be on the channel already.
    resource = _ResourceOfVariable(*target);
    if (variable == channelSymbol) return 1;  // already on that channel

    Ruk_CObList holders;
    // The holder is read before anything is written, because its wiring text is the address the
    // variable takes over.
    if (!ds.DsGetASymbol(holders, channelSymbol)) return 0;
    auto* holder = holders.GetAt<Ruk_CTSymbols>(0);
    if (holder == nullptr) return 0;

    // A variable sits on one channel at most: it leaves its old channel
    // first, which gets its free-channel symbol back.
    Ruk_CObList ownChannels;
    if (!ds.DsGetAnIOSymbol(ownChannels, variable)) return 0;
    if (ownChannels.GetAt<Ruk_CTIOSymbols>(0) != nullptr) {
        // If the old channel cannot be freed, for instance because the variable has lost its
        // wiring text, the new wiring is given up as well. Otherwise the old channel would be left
        // without a symbol.
        if (_UnWireVariableSteps(variable, resource) == 0) return 0;
    }

    Ruk_CObList channels;
    if (!ds.DsGetAnIOSymbol(channels, channelSymbol)) return 0;
    auto* channel = channels.GetAt<Ruk_CTIOSymbols>(0);

    Ruk_CTSymbols writer(db, &ds);
    // Read again: unwiring above rewrote the variable.
    variables.RemoveAll();
    // RemoveAll dropped the row `target` pointed to, so the pointer is set again here. Writing the
    // earlier copy would bring back values from before the unwiring.
    if (!ds.DsGetASymbol(variables, variable) || (target = variables.GetAt<Ruk_CTSymbols>(0)) == nullptr) return 0;
    target->m_Wiring = holder->m_Wiring;
    if (writer.AddOrPutSymbolsWiring(db, *target) != 1) return 0;

    // Decides what becomes of the holder: a free-channel symbol is deleted at the end, while a
    // user's variable loses its wiring text and stays.
    const bool freeChannel = holder->m_RefVarInstance == RUK_VAR_IMPLICIT_IO;
    if (!freeChannel) {
        // The channel was held by a variable of the user: it is unwired and
        // kept.
        holder->m_Wiring.clear();
        if (writer.AddOrPutSymbols(db, *holder) != 1) return 0;
    }
    if (channel != nullptr) {
        // The row is stored under the variable first. Whatever still names channelSymbol is then
        // deleted, so that the channel is not listed under two symbols.
        channel->m_RefSymbols = variable;
        Ruk_CTIOSymbols channelWriter(db, &ds);
        if (channelWriter.AddOrPutIOSymbols(db, *channel) != 1) return 0;
        if (channelWriter.DeleteInfoFromSource(channelSymbol, "Symbols", "Select an I/O symbol", RUK_SOURCE_QUERY,
                                               0) != 1)
            return 0;
    }
    // Deleted last, when the variable has taken over the wiring text and the channel row no longer
    // names this symbol.
    if (freeChannel) {
        Ruk_CQueryParameter qp;
        qp.m_pDatabase = db;
        if (Ruk_Cascade::DeleteSymbols(writer, channelSymbol, qp, 0) != 1) return 0;
    }
    return 1;
}

int Ruk_CDataServer::DsWireVariable(int32_t variable, int32_t channelSymbol) {
    if (!_IsOpen()) return 0;
    int32_t resource = 0;
    int result = 0;
    {
        // The steps write several rows that belong together, so they are committed as one or not
        // at all. The block ends the transaction before the resource is marked.
        dao::Transaction transaction(*GetDatabase());
        result = Internal()._WireVariableSteps(variable, channelSymbol, resource);
        if (result == 1)
            transaction.Commit();
        else
            transaction.Rollback();
    }
    // Marked only after a commit; a wiring that was rolled back has changed nothing that would
    // need it.
    if (result == 1) Internal()._MarkResource(resource);
    return result;
}

int32_t Ruk_CDataServer::DsUnWireVariable(int32_t variable, int32_t resource) {
    if (!_IsOpen()) return 0;
    int32_t created = 0;
    {
        dao::Transaction transaction(*GetDatabase());
        created = Internal()._UnWireVariableSteps(variable, resource);
        // The new symbol's reference doubles as the success flag, so 0 leads to the rollback and
        // is also what the caller gets.
        if (created != 0)
            transaction.Commit();
        else
            transaction.Rollback();
    }
    if (created != 0) {
        // Without a resource from the caller, it is read from the new free-channel symbol. That
        // symbol was created with the resource found by the steps, so its m_RefResourcePOU can be
        // used directly.
        if (resource == 0) {
            Ruk_CObList rows;
            DsGetASymbol(rows, created);
            if (const auto* row = rows.GetAt<Ruk_CTSymbols>(0)) resource = row->m_RefResourcePOU;
        }
        Internal()._MarkResource(resource);
    }
    return created;
}

int Ruk_CDataServer::DsUnWireVariableFromDico(Ruk_CObject* selectedNode, Ruk_CObList* selectedRow) {
    if (selectedNode == nullptr || selectedRow == nullptr) {
        Internal()._ShowStringMessage(RUK_STR_PARAMETER_IS_NULL,
                           {Qualified("DsUnWireVariableFromDico"), "pSelectNode or pRowList = NULL"});
        return 0;
    }
    // A node that is no tree node becomes null in the cast and gives resource 0, which leaves the
    // lookup to the unwiring.
    const int32_t resource = ResourceOfNode(dynamic_cast<const Ruk_CNodeTree*>(selectedNode));
    const Ruk_CFieldValue* cell = nullptr;
    // The list may hold a whole grid row or the bare cells. Either way the first cell carries the
    // variable's reference.
    if (const auto* row = selectedRow->GetAt<Ruk_CRowInfo>(0))
        cell = row->GetCell(0);
    else
        cell = selectedRow->GetAt<Ruk_CFieldValue>(0);
    // The outcome of the unwiring is not passed on: the 1 returned below says that both arguments
    // were given, not that a channel was freed.
    DsUnWireVariable(CellNumber(cell), resource);
    return 1;
}

// --- channel rows ---------------------------------------------------------------------------

int Ruk_CDataServer::DsPutIOSymbols(Ruk_CTIOSymbols& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTIOSymbols rs(GetDatabase(), this);
    if (rs.AddOrPutIOSymbols(GetDatabase(), row) != 1) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsPutIOSymbols")});
        return 0;
    }
    // The row is stored by now. The instance is read only to learn which resource to mark; if that
    // fails, the project is marked instead and 0 is returned although the row was written.
    Ruk_CObList instances;
    if (!ReadQuery<Ruk_CTInstanceOfDevice>(*this, instances, "Select an instance of device", "Instance",
                                           row.m_RefInstance)) {
        WiringMarkProject(*this);
        return 0;
    }
    const auto* instance = instances.GetAt<Ruk_CTInstanceOfDevice>(0);
    if (instance == nullptr) {
        WiringMarkProject(*this);
        return 0;
    }
    Internal()._MarkResource(instance->m_RefResource);
    return 1;
}

int Ruk_CDataServer::DsAddIOSymbols(Ruk_CTIOSymbols& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTIOSymbols rs(GetDatabase(), this);
    if (rs.AddOrPutIOSymbols(GetDatabase(), row) != 1) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddIOSymbols")});
        return 0;
    }
    // No instance is looked up here, unlike in DsPutIOSymbols, so the mark goes to the project and
    // not to one resource.
    WiringMarkProject(*this);
    return 1;
}

void Ruk_CDataServer::RefreshWiringsSymbolsTable(Ruk_CTInstanceOfDevice* instance, int32_t index, int32_t position) {
    if (instance == nullptr || GetDatabase() == nullptr) return;
    // The row object may have been filled elsewhere, so it is given this server and its database
    // before it runs queries of its own.
    instance->SetDatabase(GetDatabase());
    instance->SetDataServerPtr(this);
    instance->m_pDatabase = GetDatabase();
    instance->RefreshWiringsSymbolsTable(GetDatabase(), index, position);
}

// --- type map, count and check --------------------------------------------------------------

int Ruk_CDataServer::DsGetTypesConversionToRuk_STD(std::map<int32_t, int32_t>& map) {
    // Cleared first, so that a failed read of the types leaves an empty map and not entries from
    // an earlier call. The overload that takes the type list does the rest.
    map.clear();
    Ruk_CObList types;
    if (!DsGetTypes(types, nullptr)) return 0;
    return DsGetTypesConversionToRuk_STD(types, map);
}

// Borrows the record set of the dimension count because it reads a single number; m_NbDim holds
// the number of channels here. A failed query and a project without channels both give 0.
int32_t Ruk_CDataServer::DsCountNbIOInProject(int32_t project) {
    Ruk_CObList rows;
    if (!ReadQuery<Ruk_CQCountArrayDimension>(*this, rows, "Count Nb IOSymbols", "Project", project)) return 0;
    const auto* first = rows.GetAt<Ruk_CQCountArrayDimension>(0);
    return first != nullptr ? first->m_NbDim : 0;
}

// Returns 105 when at least one input or output is unwired, and 0 when there is none or the query
// fails.
int32_t Ruk_CDataServer::DsCheckInputOutputWired(int32_t resource, const std::string& first,
                                                 const std::string& second, std::vector<std::string>* out) {
    Ruk_CObList rows;
    Ruk_CName rs(GetDatabase());
    if (!rs.GetInfoFromSource(&rows, resource, "Resources", "Unwired Input and Output variables",
                              RUK_SOURCE_QUERY))
        return 0;
    if (rows.IsEmpty()) return 0;
    for (const auto* row : rows.OfType<Ruk_CName>()) {
        // Without an output vector the names are skipped, but the result still tells that
        // something is unwired. With one, three strings are added for each variable, so two
        // unwired variables add six: first, second, name, twice over.
        if (out == nullptr) break;
        out->push_back(first);
        out->push_back(second);
        out->push_back(row->m_strName);
    }
    return 105;
}

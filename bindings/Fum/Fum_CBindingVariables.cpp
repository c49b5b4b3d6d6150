// The binding model's variables: the variables of the two resources, their
// descriptions and keys from the texts the dialogs show, the consumed
// variables, one line of the binding list and the checks of a binding.
#include <algorithm>
#include <map>
#include <utility>

#include "bindings/Fum/Fum_CBinding.h"
#include "bindings/Fum/Fum_Strings.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"

namespace {

// Compared with m_RefVarInstance of a symbol row. GetVarFromResSrc and GetVarFromResDest refuse a
// row with another value, which keeps it out of both variable boxes.
constexpr int32_t kVariable = 1;
// Values of m_RefDirection. An input may produce but not consume, and _DirectionText has a word
// for the other two alone, giving an empty text for an input.
constexpr int32_t kInput = 1, kOutput = 2, kInternal = 3;
// The cell check of a text of at most 255 characters.
constexpr int kCheckText255 = 8;

}  // namespace

// --- the variables of a resource -------------------------------------------------

int Fum_CBinding::_GetListVarFromRes(int32_t resource, Ruk_CObList& list) {
    // The list is emptied first, so a failed read leaves no rows of an earlier resource. The
    // globals go in before the locals of the POUs, and _GetRefSymb depends on that order when it
    // looks up a bare name.
    list.RemoveAll();
    if (!m_pDataServer || !m_pDataServer->DsGetGlobalVariablesFromResource(list, resource))
        return 0;
    // Failures weigh differently from here on. Without a readable POU list the globals alone count
    // as success, while one POU whose locals cannot be read makes the whole call return 0.
    Ruk_CObList pous;
    if (!m_pDataServer->DsGetPOUs(pous, resource)) return 1;
    for (const auto* pou : pous.OfType<Ruk_CTPOU>())
        if (!m_pDataServer->DsGetLocalVariablesFromAPOU(list, pou->m_RefPOUs)) return 0;
    return 1;
}

// Refills the list that GetVarDataOfResSrc and GetRefSymbSrc search. While it is empty, they
// answer 0 and -1 for any text.
int Fum_CBinding::GetListVarFromResSrc() {
    return _GetListVarFromRes(m_lRefResSrc, m_lstVarResSrc);
}

int Fum_CBinding::GetListVarFromResDest() {
    return _GetListVarFromRes(m_lRefResDest, m_lstVarResDest);
}

// A local "Count" of the POU "Main" becomes "Count", the FUM_STR_AT text and "Main"; any other
// scope shows the bare name. _GetRefSymb splits the text at the same separator, so the two must
// change together.
std::string Fum_CBinding::_DisplayText(const Ruk_CTSymbols& row) {
    if (row.m_RefScope != RUK_SCOPE_LOCAL) return row.m_Name;
    return row.m_Name + Fum_Text(FUM_STR_AT) + GetPouName(row.m_RefResourcePOU);
}

// The result says whether the row may be offered as a producer. The text is set either way, with
// the bare name for a refused row.
int Fum_CBinding::GetVarFromResSrc(const Ruk_CTSymbols& row, std::string& text) {
    if (row.m_RefVarInstance != kVariable) {
        text = row.m_Name;
        return 0;
    }
    text = _DisplayText(row);
    return 1;
}

int Fum_CBinding::GetVarFromResDest(const Ruk_CTSymbols& row, std::string& text) {
    // Unlike for a producer, an input is refused here: a consuming variable is written by the
    // binding.
    if (row.m_RefVarInstance != kVariable || row.m_RefDirection == kInput) {
        text = row.m_Name;
        return 0;
    }
    text = _DisplayText(row);
    return 1;
}

std::string Fum_CBinding::_DirectionText(int32_t direction) const {
    if (direction == kOutput) return Fum_Text(FUM_STR_OUTPUT);
    if (direction == kInternal) return Fum_Text(FUM_STR_INTERNAL);
    return {};
}

int Fum_CBinding::GetVarData(int32_t symbol, std::string& text, std::string& typeName,
                             std::string& direction, std::string& comment, std::string& alias) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetASymbol(rows, symbol)) return 0;
    const auto* row = rows.GetAt<Ruk_CTSymbols>(0);
    // A query that succeeds but finds no row returns 1 and leaves the output strings as the caller
    // passed them. 0 is kept for a missing server or a failed query.
    if (!row) return 1;
    text = _DisplayText(*row);
    typeName = GetTypeName(row->m_RefDefType, row->m_RefLibrary);
    if (row->m_RefDirection == kOutput || row->m_RefDirection == kInternal)
        direction = _DirectionText(row->m_RefDirection);
    comment = row->m_SingleTextLine;
    alias = row->m_Alias;
    return 1;
}

int Fum_CBinding::_GetVarDataOfRes(const std::string& text, int32_t resource,
                                   const Ruk_CObList& list, Fum_SVarData& data) {
    // By the key the text names (its POU part included), so that a global
    // variable and a POU variable of the same name are told apart.
    const int32_t key = _GetRefSymb(text, resource, list);
    if (key == -1) return 0;
    for (const auto* row : list.OfType<Ruk_CTSymbols>()) {
        // The key came from this same list, so the row is searched again only to copy its fields.
        // A text without a key has already returned 0 with `data` untouched.
        if (row->m_RefSymbols != key) continue;
        data.symbol = key;
        data.typeKey = row->m_RefDefType;
        data.typeName = GetTypeName(row->m_RefDefType, row->m_RefLibrary);
        data.direction = _DirectionText(row->m_RefDirection);
        data.comment = row->m_SingleTextLine;
        data.alias = row->m_Alias;
        data.stringSize = row->m_StringSize;
        data.shape = GetShapeOfSymbol(key);
        data.dimension = data.shape.empty() ? -1 : data.shape.front();
        return 1;
    }
    return 0;
}

int Fum_CBinding::GetVarDataOfResSrc(const std::string& text, Fum_SVarData& data) {
    return _GetVarDataOfRes(text, m_lRefResSrc, m_lstVarResSrc, data);
}

int Fum_CBinding::GetVarDataOfResDest(const std::string& text, Fum_SVarData& data) {
    return _GetVarDataOfRes(text, m_lRefResDest, m_lstVarResDest, data);
}

// Each entry is the difference of the bounds, so 1..10 and 0..9 both give 9 and count as the same
// shape. An empty result stands for a variable without dimensions and for a failed query alike.
std::vector<int32_t> Fum_CBinding::GetShapeOfSymbol(int32_t symbol) {
    std::vector<int32_t> shape;
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetDimensionForSymbols(rows, symbol)) return shape;
    // The server gives the dimensions in their order.
    for (const auto* row : rows.OfType<Ruk_CTDimension>())
        shape.push_back(row->m_End - row->m_Start);
    return shape;
}

int32_t Fum_CBinding::GetDimensionOfSymbol(int32_t symbol) {
    const std::vector<int32_t> shape = GetShapeOfSymbol(symbol);
    return shape.empty() ? -1 : shape.front();
}

std::map<std::pair<int32_t, int32_t>, std::string> Fum_CBinding::_ReadTypeNames() {
    std::map<std::pair<int32_t, int32_t>, std::string> names;
    if (!m_pDataServer) return names;
    // The flag belongs to the server and outlives this call. It is raised so that the types of
    // libraries are listed too, and its former value is put back below whether or not the query
    // succeeded; a return in between would change later queries of other callers.
    const int before = m_pDataServer->DsGetAddLibrariesObjectsInListsFlag();
    m_pDataServer->DsSetAddLibrariesObjectsInListsFlag(1);
    Ruk_CObList rows;
    // The first type of a key and library names it.
    if (m_pDataServer->DsGetTypes(rows, nullptr))
        for (const auto* row : rows.OfType<Ruk_CTDefinitionType>())
            names.emplace(std::make_pair(row->m_RefDefType, row->m_lLibraryReference), row->m_Name);
    m_pDataServer->DsSetAddLibrariesObjectsInListsFlag(before);
    return names;
}

std::string Fum_CBinding::GetTypeName(int32_t type, int32_t library) {
    // Each call reads the whole type table again. A loop over many variables should hold one map
    // from _ReadTypeNames, as GetFittingConsumers does.
    const auto names = _ReadTypeNames();
    const auto found = names.find(std::make_pair(type, library));
    return found == names.end() ? std::string() : found->second;
}

std::string Fum_CBinding::GetPouName(int32_t pou) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetAPOU(rows, pou)) return {};
    const auto* row = rows.GetAt<Ruk_CTPOU>(0);
    return row ? row->m_Name : std::string();
}

int32_t Fum_CBinding::_GetRefSymb(const std::string& text, int32_t resource,
                                  const Ruk_CObList& list) {
    const std::string at = Fum_Text(FUM_STR_AT);
    const size_t split = text.find(at);
    if (split == std::string::npos) {
        // A bare name takes the first row that carries it. Because the globals come first in the
        // list, a global wins over a local of the same name.
        for (const auto* row : list.OfType<Ruk_CTSymbols>())
            if (row->m_Name == text) return row->m_RefSymbols;
        return -1;
    }
    // The first separator divides the text: the part before it is the variable's name, the part
    // after it the POU's. The POU name is then turned into its key within this resource, since the
    // rows hold the key and not the name.
    const std::string name = text.substr(0, split);
    const std::string pouName = text.substr(split + at.size());
    int32_t pouKey = 0;
    Ruk_CObList pous;
    if (m_pDataServer && m_pDataServer->DsGetPOUs(pous, resource))
        for (const auto* pou : pous.OfType<Ruk_CTPOU>())
            if (pou->m_Name == pouName) {
                pouKey = pou->m_RefPOUs;
                break;
            }
    for (const auto* row : list.OfType<Ruk_CTSymbols>())
        if (row->m_Name == name && row->m_RefScope == RUK_SCOPE_LOCAL &&
            row->m_RefResourcePOU == pouKey)
            return row->m_RefSymbols;
    return -1;
}

int32_t Fum_CBinding::GetRefSymbSrc(const std::string& text) {
    return _GetRefSymb(text, m_lRefResSrc, m_lstVarResSrc);
}

int32_t Fum_CBinding::GetRefSymbDest(const std::string& text) {
    return _GetRefSymb(text, m_lRefResDest, m_lstVarResDest);
}

// --- one line of the binding list ---------------------------------------------------

int Fum_CBinding::GetDataBindingList(const Ruk_CTExchangeData& binding, std::string& producer,
                                     std::string& producerPou, std::string& consumer,
                                     std::string& consumerPou, std::string& network,
                                     std::string& status) {
    // What is compared of one end of the binding. `found` stays false when the symbol has no row,
    // so that two missing variables with equal default values do not pass as a fit.
    struct Side {
        bool found = false;
        int32_t type = 0, stringSize = 0;
        std::vector<int32_t> shape;
    };
    int result = 1;
    // Reads one end into the caller's texts and its Side. A failed query clears `result` but does
    // not stop the line: the other end, the status and the network are still filled in. pouPart is
    // written for a local variable alone, so a global leaves the caller's text there.
    auto read = [&](int32_t symbol, std::string& name, std::string& pouPart, Side& side) {
        Ruk_CObList rows;
        if (!m_pDataServer || !m_pDataServer->DsGetASymbol(rows, symbol)) {
            result = 0;
            return;
        }
        const auto* row = rows.GetAt<Ruk_CTSymbols>(0);
        // A symbol without a row is no failed read: the name shows as unknown and `result` stays
        // 1, but the status becomes an error because `found` is false.
        if (!row) {
            name = Fum_Text(FUM_STR_UNKNOWN);
            return;
        }
        name = row->m_Name;
        if (row->m_RefScope == RUK_SCOPE_LOCAL)
            pouPart = Fum_Text(FUM_STR_AT) + GetPouName(row->m_RefResourcePOU);
        side.found = true;
        side.type = row->m_RefDefType;
        side.stringSize = row->m_StringSize;
        side.shape = GetShapeOfSymbol(symbol);
    };
    Side src, dest;
    read(binding.m_RefSymbolSrc, producer, producerPou, src);
    read(binding.m_RefSymbolDest, consumer, consumerPou, dest);
    // Type keys are compared here, whereas ClashOfPair compares type names. The string size counts
    // for every type in this test, not just for strings.
    const bool fit = src.found && dest.found && src.type == dest.type &&
                     src.stringSize == dest.stringSize && src.shape == dest.shape;
    status = Fum_Text(fit ? FUM_STR_OK : FUM_STR_ERR);
    // A network that IsNetInTwoConfig does not confirm is shown as unknown without touching the
    // status. One that is confirmed but has no readable name turns both the status and the result
    // into a failure.
    if (IsNetInTwoConfig(binding.m_RefNet) == 1) {
        if (!GetNetWorkName(binding.m_RefNet, network)) {
            status = Fum_Text(FUM_STR_ERR);
            result = 0;
        }
    } else {
        network = Fum_Text(FUM_STR_UNKNOWN);
    }
    return result;
}

// --- consumed variables ---------------------------------------------------------------

int Fum_CBinding::IsVarConsumerUsed(int32_t symbol) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetConsummedVariablesForResource(rows, m_lRefResDest))
        return 0;
    for (const auto* row : rows.OfType<Ruk_CTSymbols>())
        if (row->m_RefSymbols == symbol) return 1;
    return 0;
}

// Loads m_lstConsummedVar for the consuming resource. GetConsummedVariablesForProdResource fills
// the same list for the producing one, so the answers of IsVarDestConsumerUsed depend on which of
// the two ran last.
int Fum_CBinding::GetConsummedVariablesForResource() {
    return m_pDataServer && m_pDataServer->DsGetConsummedVariablesForResource(m_lstConsummedVar,
                                                                              m_lRefResDest) == 1
               ? 1
               : 0;
}

int Fum_CBinding::GetConsummedVariablesForProdResource() {
    return m_pDataServer && m_pDataServer->DsGetConsummedVariablesForResource(m_lstConsummedVar,
                                                                              m_lRefResSrc) == 1
               ? 1
               : 0;
}

// Searches the loaded list without a query, which suits a loop over many variables. One of the
// loading methods must have run before.
int Fum_CBinding::IsVarDestConsumerUsed(int32_t symbol) const {
    for (const auto* row : m_lstConsummedVar.OfType<Ruk_CTSymbols>())
        if (row->m_RefSymbols == symbol) return 1;
    return 0;
}

// The resource is ignored; what is searched is whatever resource m_lstConsummedVar was last loaded
// for.
int Fum_CBinding::IsVarUsedAsConsummed(int32_t /*resource*/, int32_t symbol) const {
    return IsVarDestConsumerUsed(symbol);
}

// --- the checks of a binding ---------------------------------------------------------------

int Fum_CBinding::CheckDefaultValueFormat(int32_t typeKey, const std::string& defaultValue) {
    DCR_CCtrInterface check(m_strPrjName);
    // The check works on a copy, because ControlCell and ControlValue take a variable and the
    // caller's text is const. Both answer 0 for a valid value, the reverse of this method's own
    // result.
    std::string value = defaultValue, message;
    if (check.ControlCell(value, "", kCheckText255, message) != 0) return 0;
    if (check.ControlValue(typeKey, value) != 0) return 0;
    return 1;
}

namespace {

// Type also covers strings of different length. The kinds are kept apart because
// CheckCompatibilityOfVar stops at once on Shape but goes on to the error variable after Type.
enum class PairClash { None, Type, Shape };

// The checks of a pair of variables, each failure shown through `fail` in
// turn: another type or string length, then another shape.
template <class Fail>
PairClash ClashOfPair(const Fum_SVarData& src, const Fum_SVarData& dest, Fail&& fail) {
    // A pair can fail twice. With another type and another shape, `fail` is called for both and
    // Shape, set last, is returned. The string length is looked at only when the type names agree,
    // so one type clash never gives two messages.
    PairClash clash = PairClash::None;
    if (src.typeName != dest.typeName) {
        fail(FUM_STR_INCOMPATIBLE_TYPES);
        clash = PairClash::Type;
    } else if (src.typeName == Fum_Text(FUM_STR_STRING) && src.stringSize != dest.stringSize) {
        fail(FUM_STR_STRING_LENGTH);
        clash = PairClash::Type;
    }
    // Arrays fit when they have the same number of dimensions and each
    // dimension the same length.
    if (src.shape != dest.shape) {
        fail(FUM_STR_DIMENSION);
        clash = PairClash::Shape;
    }
    return clash;
}

// Shows each failed check and keeps its number in `failures` when given.
auto Failing(std::vector<int>* failures) {
    // The returned function keeps the pointer, not the vector, so the vector must live as long as
    // the function is used. With null the messages are only shown.
    return [failures](int number) {
        Fum_Message(number);
        if (failures) failures->push_back(number);
    };
}

}  // namespace

// The descriptions of both variables; false (the database error shown)
// when either is unknown.
template <class Fail>
bool Fum_CBinding::_DataOfPair(const std::string& producer, const std::string& consumer,
                               Fum_SVarData& src, Fum_SVarData& dest, Fail&& fail) {
    // The producer is looked up first. When it is unknown the consumer is not read at all, and one
    // database message covers either case.
    if (GetVarDataOfResSrc(producer, src) && GetVarDataOfResDest(consumer, dest)) return true;
    fail(FUM_STR_DATABASE_ERROR);
    return false;
}

int Fum_CBinding::CheckPairOfVar(const std::string& producer, const std::string& consumer,
                                 std::vector<int>* failures) {
    const auto fail = Failing(failures);
    Fum_SVarData src, dest;
    if (!_DataOfPair(producer, consumer, src, dest, fail)) return 0;
    return ClashOfPair(src, dest, fail) == PairClash::None ? 1 : 0;
}

std::vector<int32_t> Fum_CBinding::GetFittingConsumers(const Fum_SVarData& producer) {
    std::vector<int32_t> fitting;
    // The type names are read once for the whole list; GetTypeName would read the table for every
    // row.
    const auto names = _ReadTypeNames();
    for (const auto* row : m_lstVarResDest.OfType<Ruk_CTSymbols>()) {
        Fum_SVarData consumer;
        const auto name = names.find(std::make_pair(row->m_RefDefType, row->m_RefLibrary));
        if (name != names.end()) consumer.typeName = name->second;
        consumer.stringSize = row->m_StringSize;
        // The dimensions are queried just for rows marked as having some; the others keep the
        // empty shape, which compares equal to that of a scalar producer.
        if (row->m_HasDimension) consumer.shape = GetShapeOfSymbol(row->m_RefSymbols);
        // The same rules as in CheckPairOfVar, but with a `fail` that does nothing, so that
        // filtering the list shows no messages.
        if (ClashOfPair(producer, consumer, [](int) {}) == PairClash::None)
            fitting.push_back(row->m_RefSymbols);
    }
    return fitting;
}

int Fum_CBinding::CheckCompatibilityOfVar(const std::string& producer, const std::string& consumer,
                                          int32_t errorVariable, int useDefault,
                                          const std::string& defaultValue,
                                          std::vector<int>* failures) {
    const auto fail = Failing(failures);
    Fum_SVarData src, dest;
    if (!_DataOfPair(producer, consumer, src, dest, fail)) return 0;
    const PairClash clash = ClashOfPair(src, dest, fail);
    if (clash == PairClash::Shape) return 0;
    // -1 means that no error variable is chosen. This test runs even after a type clash, so that
    // both messages appear; the pair is then refused below in any case.
    if (errorVariable != -1 && errorVariable == dest.symbol) {
        fail(FUM_STR_CONSUMER_ERR_VAR);
        return 0;
    }
    if (clash != PairClash::None) return 0;
    int32_t typeKey = 0;
    // The default value is checked against the consumer's type, as that is the variable which
    // receives it. An elementary type is looked up by its name, any other keeps the key of its
    // row.
    if (!Ruk_IDataServerServices::GetElementaryReferenceFromName(dest.typeName, typeKey))
        typeKey = dest.typeKey;
    if (useDefault && !CheckDefaultValueFormat(typeKey, defaultValue)) {
        fail(FUM_STR_DEFAULT_VALUE);
        return 0;
    }
    return 1;
}

// Reads of project elements: configurations, resources, links, groups, POUs
// with their kind rows, parameters and variables. Almost every read is one
// stored query (or table) with at most one long parameter, read through the
// record-set class whose objects are also the rows handed back.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPOUType.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CHiddenParameters.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "platform/dao/ColumnReads.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// Per-library query kinds of the library forms of the readers.
constexpr int kLibHiddenParameters = 21;
// The kind picks the query, while the row class and the parameter name are chosen separately at
// the call, so the three have to change together: 22 goes with Ruk_CQParameterOfFFB and "POUs", 26
// with Ruk_CTResource and "Resources", 31 with Ruk_CTConfiguration and "Project".
constexpr int kLibParametersOfPOU = 22;
constexpr int kLibAPOU = 25;
constexpr int kLibAResource = 26;
constexpr int kLibAConfiguration = 27;
constexpr int kLibResources = 29;
constexpr int kLibPOUs = 30;
constexpr int kLibConfigurations = 31;
constexpr int kLibLocalVariables = 32;

// Types beyond the built-in ones: a typed parameter above 6, a block
// instance parameter above 75.
constexpr int32_t kLastBuiltInType = 6;
// Both limits are inclusive. A typed parameter of type 6 or an instance of block 75 counts as
// built-in; 7 and 76 are the first ones treated as belonging to a library.
constexpr int32_t kLastBuiltInBlock = 75;

// The columns a record set of class Row binds, named as its field exchange
// names them (without the brackets, as the record set looks them up), in
// binding order: the values its RowFromValues takes.
template <class Row>
const std::vector<const char*>& ElementsReadBoundColumns() {
    // Built once per Row class, on first use. The strings live here because the pointer list below
    // points into them; after this initialisation the vector must not change, since moving or
    // growing a string would leave those pointers dangling.
    static const std::vector<std::string> names = [] {
        // A throwaway row without a database is enough, because the exchange runs in Columns mode
        // just to collect names. Row therefore has to be default constructible.
        Row row;
        Ruk_CFieldExchange fx(Ruk_CFieldExchange::Columns, &row);
        row.DoFieldExchange(fx);
        std::vector<std::string> out;
        // One outer pair of brackets is cut: [Name] becomes Name, and a column without them passes
        // as it is. The size test comes first because front and back may not be called on an empty
        // string.
        for (const std::string& column : fx.GetColumns())
            out.push_back(column.size() >= 2 && column.front() == '[' && column.back() == ']'
                              ? column.substr(1, column.size() - 2)
                              : column);
        return out;
    }();
    // These pointers borrow the text held in names, which is also static, so callers may keep or
    // copy the pointers without copying the strings. The order is that of the exchange and must
    // not be sorted or filtered here.
    static const std::vector<const char*> columns = [] {
        std::vector<const char*> out;
        for (const std::string& name : names) out.push_back(name.c_str());
        return out;
    }();
    return columns;
}

// The rows of a stored query with one long parameter, read straight from
// its statement into the rows its record set (class Row) appends; when that
// cannot be done, through the record set, which shows why.
template <class Row>
int ElementsReadStraight(Ruk_CDataServer& server, Ruk_CObList& list, const char* query, const char* parameter,
                         int32_t value) {
    // A missing database and a missing stored query both skip the direct read and end in ReadOne
    // below, so reporting the failure is left to one place.
    dao::Database* db = ruk_ds::OpenDatabase(server);
    if (const dao::StoredQuery* stored = db ? db->FindQuery(query) : nullptr) {
        // The list may already hold rows of the caller, as reads append to it. This count marks
        // where the rows of this read begin.
        const size_t before = list.GetCount();
        try {
            // The statement is the stored query's own text, so its filter and its ORDER BY still
            // apply. The values reach RowFromValues in the order of ElementsReadBoundColumns, and
            // both have to come from the same Row class for the positions to agree.
            if (dao::ReadColumns(*db, stored->sql, {{parameter, dao::Value(value)}}, ElementsReadBoundColumns<Row>(),
                                 [&](const dao::Value* values) { list.AddTail(Row::RowFromValues(values)); }))
                return 1;
        } catch (const dao::Exception&) {
        }
        // Reached when the direct read returned false or threw, perhaps after adding some rows.
        // With 4 rows before and 10 added, the list of 14 is cut back to 4, so that the second
        // attempt below does not deliver the first 10 twice.
        list.Items().resize(before);
    }
    return ruk_ds::ReadOne<Row>(server, list, query, parameter, value);
}

// `rows` in the order of an ORDER BY of their `keys` (one array of sort
// values per row, compared as SQLite compares them), rows of equal keys in
// the order they came: SQLite's own sort keeps that order too.
template <class Row, size_t N>
std::vector<Row> ElementsReadInOrder(std::vector<Row> rows, const std::vector<std::array<dao::Value, N>>& keys) {
    // Positions are sorted, not the rows themselves. keys stays untouched and is looked up by a
    // row's original position, so it must hold exactly one entry per row, in the same sequence.
    // Rows are then moved just once, which also suits rows held by unique_ptr.
    std::vector<uint32_t> order(rows.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // The first key that differs decides. Keys (2,5), (1,9), (2,3) at positions 0, 1, 2 give the
    // order 1, 2, 0: 1 sorts before 2 on the first key, then 3 before 5 on the second.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        for (size_t k = 0; k < N; ++k)
            if (const int c = dao::CompareAsSorted(keys[a][k], keys[b][k]); c != 0) return c < 0;
        // Equal keys must compare as not less in both directions. stable_sort requires that, and
        // it is what lets rows with the same keys keep their incoming order.
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in order, so no row is read again after it has been moved out. The
    // vector passed in holds only emptied rows afterwards, which is why it is taken by value.
    for (uint32_t at : order) sorted.push_back(std::move(rows[at]));
    return sorted;
}

}  // namespace

using ruk_ds::ReadAll;
using ruk_ds::ReadOne;

// A stored query with two long parameters, run through the generic read; a
// failure shows 1012 naming the operation `who`.
template <class T>
static int ReadTwo(Ruk_CDataServer& server, Ruk_CObList& list, const char* who,
                   const std::string& source, const std::string& name1, int32_t value1,
                   const std::string& name2, int32_t value2) {
    // Without an open database the result is 0 and no message is shown; the message further down
    // is for reads that were tried and failed.
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return 0;
    T rs(db, &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    qp.m_strSource = source;
    qp.m_strParamName1 = name1;
    qp.m_lParamValue1 = value1;
    // Values are tied to the query by name, not by position, so both names must be spelled as the
    // stored query declares its parameters.
    qp.m_strParamName2 = name2;
    qp.m_lParamValue2 = value2;
    qp.m_pResultList = &list;
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    // Only a result of exactly 1 counts as success. Anything else shows the message and is turned
    // into 0, so callers of ReadTwo see just 0 or 1.
    if (rs.GetInfo(qp) == 1) return 1;
    Ruk_CDataServerInternal(server)._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                              {std::string("Ruk_CDataServer::") + who});
    return 0;
}

// The library's prepared query of `kind`, read with one long parameter
// (none when `paramName` is empty). 0 without a database or a query.
template <class T>
static int ReadLibrary(Ruk_CDataServer& server, Ruk_CObList& list, int kind,
                       int32_t libraryReference, const std::string& paramName, int32_t value) {
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return 0;
    // The definition depends on both the kind and the library. It is borrowed: this function uses
    // it for one read and does not delete it. When there is none, 0 is returned without a message
    // from here.
    dao::QueryDef* def = Ruk_CDataServerInternal(server)._GetLibraryDynamicQuery(kind, libraryReference);
    if (!def) return 0;
    T rs(db, &server);
    // In this branch value is ignored. Unlike ReadTwo, the record set's result is handed back as
    // it comes.
    if (paramName.empty()) return rs.GetInfoFromDynamicQuery(&list, *def);
    return rs.GetInfoFromDynamicQuery(&list, *def, value, paramName);
}

// ---------------------------------------------------------------------------
// Configurations and resources

int Ruk_CDataServer::DsGetConfigurations(Ruk_CObList& list, int32_t projectReference) {
    return ReadOne<Ruk_CTConfiguration>(*this, list, "DsConfigurations", "Project", projectReference);
}

// A library reference of 0 selects the plain overload, which reads a stored query of the open
// database; any other value selects the library's prepared query. The other overloads with a
// libraryReference split the same way, so 0 can't be used as the reference of a real library.
int Ruk_CDataServer::DsGetConfigurations(Ruk_CObList& list, int32_t projectReference,
                                         int32_t libraryReference) {
    if (libraryReference == 0) return DsGetConfigurations(list, projectReference);
    return ReadLibrary<Ruk_CTConfiguration>(*this, list, kLibConfigurations, libraryReference,
                                            "Project", projectReference);
}

int Ruk_CDataServer::DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference) {
    return ReadOne<Ruk_CTConfiguration>(*this, list, "Select a configuration", "Configuration",
                                        configurationReference);
}

int Ruk_CDataServer::DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference,
                                         int32_t libraryReference) {
    if (libraryReference == 0) return DsGetAConfiguration(list, configurationReference);
    return ReadLibrary<Ruk_CTConfiguration>(*this, list, kLibAConfiguration, libraryReference,
                                            "Configuration", configurationReference);
}

int Ruk_CDataServer::DsGetResources(Ruk_CObList& list, int32_t configurationReference) {
    return ReadOne<Ruk_CTResource>(*this, list, "DsResources", "Configuration", configurationReference);
}

int Ruk_CDataServer::DsGetResources(Ruk_CObList& list, int32_t configurationReference,
                                    int32_t libraryReference) {
    if (libraryReference == 0) return DsGetResources(list, configurationReference);
    return ReadLibrary<Ruk_CTResource>(*this, list, kLibResources, libraryReference, "Configuration",
                                       configurationReference);
}

// The parameter is called "Resources" although it takes a single reference. The names are part of
// the stored queries, so they are not to be tidied on this side alone; the library overload passes
// the same name.
int Ruk_CDataServer::DsGetAResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTResource>(*this, list, "Select a Resource", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetAResource(Ruk_CObList& list, int32_t resourceReference,
                                    int32_t libraryReference) {
    if (libraryReference == 0) return DsGetAResource(list, resourceReference);
    return ReadLibrary<Ruk_CTResource>(*this, list, kLibAResource, libraryReference, "Resources",
                                       resourceReference);
}

int Ruk_CDataServer::DsGetAllResourcesOfProject(Ruk_CObList& list) {
    return ReadAll<Ruk_CQAllResourceOfProject>(*this, list, "Get all resources of project");
}

int Ruk_CDataServer::DsGetResourceProperties(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTResourceProperties>(*this, list, "Get resource properties", "Resources",
                                             resourceReference);
}

// ---------------------------------------------------------------------------
// Resource links and groups

int Ruk_CDataServer::DsGetResourceLinks(Ruk_CObList& list, int32_t /*unused*/) {
    // The table itself is the source here, not a stored query, and the second argument has no
    // effect: the same rows come back whatever is passed. DsGetAllResourceLinks fills the same row
    // class from a query instead.
    return ReadAll<Ruk_CTResourceLinks>(*this, list, "Resource links", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetAllResourceLinks(Ruk_CObList& list) {
    return ReadAll<Ruk_CTResourceLinks>(*this, list, "Get all resource links");
}

int Ruk_CDataServer::DsGetAResourceLinks(Ruk_CObList& list, int32_t resourceLink) {
    return ReadOne<Ruk_CTResourceLinks>(*this, list, "Select a resource link", "ResourceLink",
                                        resourceLink);
}

// Runs the same stored query as DsGetAResourceLinks but reads it into another record-set class. A
// change to the columns of "Select a resource link" therefore has to suit both classes.
int Ruk_CDataServer::DsGetAResourceLinksAndNames(Ruk_CObList& list, int32_t resourceLink) {
    return ReadOne<Ruk_CQResourceLinksAndNames>(*this, list, "Select a resource link", "ResourceLink",
                                                resourceLink);
}

int Ruk_CDataServer::DsGetResourceLinkFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTResourceLinks>(*this, list, "Get resource links from resource", "Resources",
                                        resourceReference);
}

int Ruk_CDataServer::DsGetGroups(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTGroup>(*this, list, "DsGroups", "Resources", resourceReference);
}

// ---------------------------------------------------------------------------
// POUs

int Ruk_CDataServer::DsGetPOUs(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTPOU>(*this, list, "DsPOUs", "Resources", resourceReference);
}

// Takes the same key as DsGetPOUs but delivers Ruk_CQPOUNameAndKind rows, so a caller that walks
// the list by type must ask for that class and not for Ruk_CTPOU.
int Ruk_CDataServer::DsGetPOUNamesAndKinds(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CQPOUNameAndKind>(*this, list, "POU names and kinds", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetPOUs(Ruk_CObList& list, int32_t resourceReference, int32_t libraryReference) {
    if (libraryReference == 0) return DsGetPOUs(list, resourceReference);
    return ReadLibrary<Ruk_CTPOU>(*this, list, kLibPOUs, libraryReference, "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetAPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTPOU>(*this, list, "Select a POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetAPOU(Ruk_CObList& list, int32_t pouReference, int32_t libraryReference) {
    if (libraryReference == 0) return DsGetAPOU(list, pouReference);
    return ReadLibrary<Ruk_CTPOU>(*this, list, kLibAPOU, libraryReference, "POUs", pouReference);
}

int Ruk_CDataServer::DsGetStandardAndCPOU(Ruk_CObList& list) {
    return ReadAll<Ruk_CTPOU>(*this, list, "Get standard and C POUs");
}

int Ruk_CDataServer::DsGetPOUType(Ruk_CObList& list) {
    return ReadAll<Ruk_CTPOUType>(*this, list, "POU type in Zam");
}

// Delivers the full rows. DsGetPOUsAndFatherColumns falls back on this read when its own statement
// can't be used, so the two must agree on filter, joins and order.
int Ruk_CDataServer::DsGetPOUsAndFather(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CPOUAndFather>(*this, list, "Get POUs and father", "Resources", resourceReference);
}

// Fills plain structs instead of record-set objects. It replaces the content of rows, whereas the
// readers taking a Ruk_CObList add to the list. Without a database the result is 0 and rows is
// empty.
int Ruk_CDataServer::DsGetPOUsAndFatherColumns(std::vector<Ruk_SPOUAndFather>& rows, int32_t resourceReference) {
    rows.clear();
    dao::Database* db = ruk_ds::OpenDatabase(*this);
    if (!db) return 0;
    // The rows of "Get POUs and father" (its tables, joins and filter) with
    // only the columns a build takes, put in the query's order here: the
    // other columns cost the reads of their values and SQLite's sort more
    // than the rest of the read. Its sort is stable, as this one is, and the
    // statement hands the rows in the order its sort takes them.
    static const char* const kSql =
        "SELECT [POUs].[RefPOUs] AS [RefPOUs], [POUs].[Name] AS [Name], [POUs].[RefPOUtype] AS [RefPOUtype], "
        "[POUs].[RefLanguage] AS [RefLanguage], [Programs].[RefFather] AS [Programs.RefFather], "
        "[Function blocks].[RefFather] AS [Function blocks.RefFather], "
        "[POUs].[GenerateDebugInfo] AS [GenerateDebugInfo], [POUs].[GenerateSymbMon] AS [GenerateSymbMon], "
        "[POUs].[Password] AS [Password], [POUs].[UseResPassword] AS [UseResPassword], "
        "[POUs].[Order] AS [DsPOUs.Order], [POUs].[RefPOUGroup] AS [RefPOUGroup] "
        "FROM [POUs] "
        "LEFT JOIN [Programs] ON [Programs].[RefPOUs] = [POUs].[RefPOUs] "
        "LEFT JOIN [Function blocks] ON [Function blocks].[RefPOUs] = [POUs].[RefPOUs] "
        "WHERE [POUs].[RefResource] = :Resources";
    // The positions in this list are the indexes used on v below, so inserting a name in the
    // middle shifts the ones after it. The dotted names are the aliases given in kSql; they keep
    // the two RefFather columns apart.
    static const std::vector<const char*> kColumns = {"RefPOUs",           "Name",
                                                      "RefPOUtype",        "RefLanguage",
                                                      "Programs.RefFather", "Function blocks.RefFather",
                                                      "GenerateDebugInfo", "GenerateSymbMon",
                                                      "Password",          "UseResPassword",
                                                      "DsPOUs.Order",      "RefPOUGroup"};
    // As the field exchange converts them.
    const auto number = dao::ColumnNumber;
    const auto flag = dao::ColumnFlag;
    // The query's ORDER BY: the POU's order, then its key.
    std::vector<std::array<dao::Value, 2>> keys;
    // Stays false if the read throws, so an exception and a plain refusal both lead to the
    // fallback.
    bool read = false;
    try {
        read = dao::ReadColumns(*db, kSql, {{"Resources", dao::Value(resourceReference)}}, kColumns,
                                [&](const dao::Value* v) {
                                    // Key and row are added in the same callback, which keeps the
                                    // two vectors parallel as the sort needs. The keys hold the
                                    // raw values, not the converted numbers, because they are
                                    // compared by SQLite's rules, where null and text have their
                                    // own place.
                                    keys.push_back({v[10], v[0]});
                                    // Filled by position, so this sequence must match the member
                                    // order of Ruk_SPOUAndFather. v[10], the POU's order, serves
                                    // only as a sort key and is left out, hence the step from v[9]
                                    // to v[11]. Through the left joins, v[4] is null for a POU
                                    // without a Programs row and v[5] for one without a Function
                                    // blocks row.
                                    rows.push_back({number(v[0]), v[1].AsText(), number(v[2]), number(v[3]),
                                                    number(v[4]), number(v[5]), flag(v[6]), flag(v[7]),
                                                    v[8].AsText(), flag(v[9]), number(v[11])});
                                });
    } catch (const dao::Exception&) {
    }
    // Rows come from the statement unsorted. POUs with order and key (2,7), (1,9), (2,4) end up as
    // 9, 4, 7. After a failed read this is skipped, since rows and keys may then be incomplete.
    if (read) rows = ElementsReadInOrder(std::move(rows), keys);
    if (read) return 1;
    // A read that broke off may have left some rows behind; they go before the full read starts,
    // or those POUs would appear twice.
    rows.clear();
    Ruk_CObList list;
    const int result = DsGetPOUsAndFather(list, resourceReference);
    // The values are copied out because list owns the row objects and destroys them when the
    // method returns. The sequence repeats the one used with v above, so a new member has to be
    // added in both places.
    for (const auto* row : list.OfType<Ruk_CPOUAndFather>())
        rows.push_back({row->m_RefPOUs, row->m_Name, row->m_RefPOUtype, row->m_RefLanguage, row->m_ProgramsRefFather,
                        row->m_FBRefFather, row->m_GenerateDebugInfo, row->m_GenerateSymbMon, row->m_Password,
                        row->m_UseResPassword, row->m_RefPOUGroup});
    return result;
}

int Ruk_CDataServer::DsGetPrograms(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTPrograms>(*this, list, "Select a program", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetFunctionBlocks(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTFunctionBlocks>(*this, list, "Select a FB", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetPOUFunctions(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CPOUFunctions>(*this, list, "POUFunctions", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetPOUFunctionBlocks(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CPOUFunctionBlocks>(*this, list, "POUFunctionBlocks", "Resources",
                                           resourceReference);
}

int Ruk_CDataServer::DsGetAllFunctionBlocks(Ruk_CObList& list) {
    return ReadAll<Ruk_CQRefName>(*this, list, "Function blocks for a project");
}

int Ruk_CDataServer::DsGetPOUForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CTPOU>(*this, list, "Get POUs for target", "Target", target);
}

int Ruk_CDataServer::DsGetTargetFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTTarget>(*this, list, "Get target from POU", "POUs", pouReference);
}

// ---------------------------------------------------------------------------
// Parameters

int Ruk_CDataServer::DsGetParameterFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Parameters of a function and FB", "POUs",
                                         pouReference);
}

// The library query's rows are corrected after the read: a definition type beyond the built-in
// range has a meaning only together with its library, so the reference is written into the row. If
// the read fails, no row is touched.
int Ruk_CDataServer::DsGetParameterFromPOU(Ruk_CObList& list, int32_t pouReference,
                                           int32_t libraryReference) {
    if (libraryReference == 0) return DsGetParameterFromPOU(list, pouReference);
    if (!ReadLibrary<Ruk_CQParameterOfFFB>(*this, list, kLibParametersOfPOU, libraryReference, "POUs",
                                           pouReference))
        return 0;
    // Types beyond the built-in ones belong to the library the POU comes
    // from.
    for (auto* row : list.OfType<Ruk_CQParameterOfFFB>()) {
        // The limit depends on the kind of parameter. A typed one with type 7 is stamped and one
        // with type 6 is not; a block instance with type 60 is left alone although 60 is above 6,
        // because its limit is 75. The loop runs over the whole list, including rows present
        // before the call.
        if ((row->m_RefParamInstance == RUK_PARAM_TYPED && row->m_RefDefType > kLastBuiltInType) ||
            (row->m_RefParamInstance == RUK_PARAM_FB_INSTANCE && row->m_RefDefType > kLastBuiltInBlock))
            row->m_RefLibrary = libraryReference;
    }
    return 1;
}

int Ruk_CDataServer::DsGetFFBParameterFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get parameters from a POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetFFBParameterForResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get functions and FB parameters for a resource",
                                         "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetParametersInstanceOfPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get parameters instance of POU", "POUs",
                                         pouReference);
}

int Ruk_CDataServer::DsGetAllPOUsAndParameters(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get all parameters for a resource", "Resources",
                                         resourceReference);
}

// ElementsReadStraight runs the stored query's own SQL, so nothing is sorted again here; the
// difference from a ReadOne call lies in how the rows are built.
int Ruk_CDataServer::DsGetFBAndParametersFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ElementsReadStraight<Ruk_CFBAndParameter>(*this, list, "FB and parameters for a resource", "Resources",
                                                     resourceReference);
}

int Ruk_CDataServer::DsGetFunctionsAndParametersFromResource(Ruk_CObList& list,
                                                             int32_t resourceReference) {
    return ElementsReadStraight<Ruk_CFunctionAndParameter>(*this, list, "Functions and parameters for a resource",
                                                           "Resources", resourceReference);
}

// Goes through ReadTwo, so a failure shows the message with the operation name given here as text.
// That text does not follow a rename of the method. The library overload below goes through
// ReadLibrary, which shows no such message itself.
int Ruk_CDataServer::DsGetHiddenParametersOfPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadTwo<Ruk_CHiddenParameters>(*this, list, "DsGetHiddenParametersOfPOU", "Hidden parameters",
                                          "POUs", pouReference, "", 0);
}

int Ruk_CDataServer::DsGetHiddenParametersOfPOU(Ruk_CObList& list, int32_t pouReference,
                                                int32_t libraryReference) {
    if (libraryReference == 0) return DsGetHiddenParametersOfPOU(list, pouReference);
    return ReadLibrary<Ruk_CHiddenParameters>(*this, list, kLibHiddenParameters, libraryReference, "POUs",
                                              pouReference);
}

// ---------------------------------------------------------------------------
// Variables

int Ruk_CDataServer::DsGetGlobalVarFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CSymbolsAndDimension>(*this, list, "Global variables for a resourcePOU", "Resources",
                                             resourceReference);
}

int Ruk_CDataServer::DsGetLocalVarFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CSymbolsAndDimension>(*this, list, "Local variables and dimension for a POU", "POUs",
                                             pouReference);
}

// Delivers one row per variable and dimension: an array with two dimensions appears twice, and a
// variable without any appears once with null dimension columns. Code that counts variables must
// therefore count distinct keys, not rows.
int Ruk_CDataServer::DsGetLocalVarFromPOUsOfResource(Ruk_CObList& list, int32_t resourceReference) {
    // The name serves twice, to test that the query exists and to run it in the fallback. The
    // statement below repeats that query's tables, joins and filter, so a change to the stored
    // query has to be made there too.
    static const char* const kQuery = "Local variables and dimension for the POUs of a resource";
    // The rows of the stored query (its tables, joins and filter) read
    // straight from a statement into the rows the record set would make,
    // then put in the query's order here: SQLite's sort of these wide rows
    // costs more than the whole read. Its sort is stable, as this one is,
    // and the statement hands the rows in the order its sort takes them.
    // When that cannot be done, the record set reads the query, and shows
    // why.
    static const char* const kSql =
        "SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance], "
        "[Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine], "
        "[Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize], "
        "[Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup], "
        "[Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain], "
        "[Symbols].[InitialValue], [Symbols].[Order], [Dimension].[Start], [Dimension].[End], "
        "[Symbols].[HasDimension], [Symbols].[RefLibrary], [Symbols].[Hook], "
        "[Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim], "
        "[Dimension].[Order] AS [Dimension.Order] "
        "FROM [Symbols] "
        "LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols] "
        "WHERE [Symbols].[RefScope] = 2 "
        "AND [Symbols].[RefResourcePOU] IN (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)";
    // The class's own columns come first and the extra sort column last, so the positions that
    // RowFromValues reads are not shifted. The shared vector is copied before the addition; adding
    // to it directly would change the columns for other reads of this class.
    static const std::vector<const char*> kColumns = [] {
        std::vector<const char*> columns = ElementsReadBoundColumns<Ruk_CSymbolsAndDimension>();
        columns.push_back("Dimension.Order");
        return columns;
    }();
    // The query's ORDER BY: owner, order, key, then the dimension's order.
    constexpr size_t kOwner = 3, kOrder = 16, kKey = 0;
    // Derived from the size, so it follows when the class binds one more column. The three fixed
    // positions do not: they rely on RefSymbols, RefResourcePOU and Order staying at 0, 3 and 16
    // in the binding order.
    const size_t kDimensionOrder = kColumns.size() - 1;
    dao::Database* db = ruk_ds::OpenDatabase(*this);
    // The stored query must exist even though its text is not used here. Without it the fallback
    // runs and reports the failure, as it does for the other reads.
    if (db && db->FindQuery(kQuery)) {
        std::vector<std::array<dao::Value, 4>> keys;
        // Rows are collected here and not in the list, so a read that fails halfway leaves the
        // caller's list as it was. That is why no cut back to an earlier size is needed, as it is
        // in ElementsReadStraight.
        std::vector<std::unique_ptr<Ruk_CSymbolsAndDimension>> rows;
        bool read = false;
        try {
            read = dao::ReadColumns(*db, kSql, {{"Resources", dao::Value(resourceReference)}}, kColumns,
                                    [&](const dao::Value* v) {
                                        // Taken from v before the row is built, since the
                                        // dimension's order is not one of the class's bound
                                        // columns. It puts the rows of one array in dimension
                                        // order: with the same owner, order and key, dimension 1
                                        // precedes dimension 2.
                                        keys.push_back({v[kOwner], v[kOrder], v[kKey], v[kDimensionOrder]});
                                        rows.push_back(Ruk_CSymbolsAndDimension::RowFromValues(v));
                                    });
        } catch (const dao::Exception&) {
        }
        if (read) {
            // Ownership of each row passes from the sorted vector to the list. Returning right
            // after the loop matters, as falling through to ReadOne would append the same
            // variables again.
            for (auto& row : ElementsReadInOrder(std::move(rows), keys)) list.AddTail(std::move(row));
            return 1;
        }
    }
    return ReadOne<Ruk_CSymbolsAndDimension>(*this, list, kQuery, "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetAllVariablesFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "All variables for a resource", "Resources", resourceReference);
}

// Yields Ruk_CTSymbols rows, while DsGetGlobalVarFromResource yields Ruk_CSymbolsAndDimension rows
// from another query. The names are close, but a caller must look for the class that matches the
// method it called.
int Ruk_CDataServer::DsGetGlobalVariablesFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Global variable for a resource", "Resources",
                                  resourceReference);
}

int Ruk_CDataServer::DsGetLocalVariablesFromAPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Local variables for a POU", "POUs", pouReference);
}

// In contrast to the library form of DsGetParameterFromPOU, the library reference is written
// without a test on the definition type, because here the variable itself comes from the library.
int Ruk_CDataServer::DsGetLocalVariablesFromAPOU(Ruk_CObList& list, int32_t pouReference,
                                                 int32_t libraryReference) {
    if (libraryReference == 0) return DsGetLocalVariablesFromAPOU(list, pouReference);
    if (!ReadLibrary<Ruk_CTSymbols>(*this, list, kLibLocalVariables, libraryReference, "POUs", pouReference))
        return 0;
    // The whole list is stamped, rows the caller had before included.
    for (auto* row : list.OfType<Ruk_CTSymbols>()) row->m_RefLibrary = libraryReference;
    return 1;
}

int Ruk_CDataServer::DsGetLocalVarOfArrayTypeFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Local variables of array type from POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetLocalVarOfStructTypeFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Local variables of structure type from POU", "POUs",
                                  pouReference);
}

int Ruk_CDataServer::DsGetVariablesInstanceOfResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Get variable instances for a resource", "Resources",
                                  resourceReference);
}

int Ruk_CDataServer::DsGetAllPOUsAndLocalVariables(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Get all local variables for a resource", "Resources",
                                  resourceReference);
}

// Calls the record set directly instead of using ReadTwo, so the result is passed on as it is and
// ReadTwo's message is not shown. In this call each value stands before its name, the reverse of
// ReadTwo.
int Ruk_CDataServer::DsGetGlobalAndLocalInstanceSymbolsForPOU(Ruk_CObList& list, int32_t pouReference,
                                                              int32_t resourceReference) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTSymbols rs(db, this);
    return rs.GetInfoFromSource(&list, pouReference, "POUs", resourceReference, "Resources",
                                "Get global and local instance symbols for a POU", RUK_SOURCE_QUERY);
}

// ---------------------------------------------------------------------------
// Reads with two parameters

int Ruk_CDataServer::DsGetInstanceOfPOU(Ruk_CObList& list, int32_t definitionType, int32_t pouReference) {
    return ReadTwo<Ruk_CQInstanceOfPOU>(*this, list, "DsGetInstanceOfPOU", "Get instance of POU",
                                        "DefinitionType", definitionType, "POUs", pouReference);
}

int Ruk_CDataServer::DsGetParametersInstanceForFBOfPOU(Ruk_CObList& list, int32_t definitionType,
                                                       int32_t pouReference) {
    return ReadTwo<Ruk_CQParameterOfFFB>(*this, list, "DsGetParametersInstanceForFBOfPOU",
                                         "Get parameters instance for FB of POU", "DefinitionType",
                                         definitionType, "POUs", pouReference);
}

int Ruk_CDataServer::DsGetAllInstanceOfPOUForResource(Ruk_CObList& list, int32_t definitionType,
                                                      int32_t resourceReference) {
    return ReadTwo<Ruk_CQAllInstanceOfPOU>(*this, list, "DsGetAllInstanceOfPOUForResource",
                                           "Get all instances of a POU for a resource", "DefinitionType",
                                           definitionType, "Resources", resourceReference);
}

// The resource comes first and the type second, while DsGetAllInstanceOfPOUForResource takes the
// type first. Both are int32_t, so swapped arguments compile without a warning and simply select
// other rows.
int Ruk_CDataServer::DsGetGlobalVarFromResourceForType(Ruk_CObList& list, int32_t resourceReference,
                                                       int32_t definitionType) {
    return ReadTwo<Ruk_CTSymbols>(*this, list, "DsGetGlobalVarFromResourceForType",
                                  "Global variables from resource for type", "Resources", resourceReference,
                                  "DefinitionType", definitionType);
}

int Ruk_CDataServer::DsGetLocalVarFromPOUForType(Ruk_CObList& list, int32_t pouReference,
                                                 int32_t definitionType) {
    return ReadTwo<Ruk_CTSymbols>(*this, list, "DsGetLocalVarFromPOUForType", "Local variables from POU for type",
                                  "POUs", pouReference, "DefinitionType", definitionType);
}

// ---------------------------------------------------------------------------
// Standard and system POUs, whole-project reads

int Ruk_CDataServer::DsGetPOUFunctionsStd(int filter, Ruk_CObList& list) {
    // filter acts as a switch: 0 keeps what the query returned. Otherwise the filter is given the
    // whole list after a successful read, so rows that the caller already had in it pass through
    // the filter as well.
    const int result = ReadAll<Ruk_CPOUFunctions>(*this, list, "POUFunctionsStd");
    if (result && filter) Internal()._FilterVmo3FunctionsStd(list);
    return result;
}

int Ruk_CDataServer::DsGetPOUFunctionBlocksStd(int filter, Ruk_CObList& list) {
    const int result = ReadAll<Ruk_CPOUFunctionBlocks>(*this, list, "POUFunctionBlocksStd");
    if (result && filter) Internal()._FilterVmo3FunctionBlocksStd(list);
    return result;
}

// Reads system POUs through the same row class as DsGetPOUFunctionsStd and shares its filter, so a
// change to that filter affects both methods.
int Ruk_CDataServer::DsGetPOUFunctionsSYS(int filter, Ruk_CObList& list) {
    const int result = ReadAll<Ruk_CPOUFunctions>(*this, list, "Get System POUs");
    if (result && filter) Internal()._FilterVmo3FunctionsStd(list);
    return result;
}

// Both reads append to the same list, global variables first and local ones after them. If the
// first fails, the second is not started; if the second fails, the result is 0 but the global
// variables remain in the list.
int Ruk_CDataServer::DsGetAllVariablesForProject(Ruk_CObList& list) {
    int result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All global variables of project");
    if (result) result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All local variables of project");
    return result;
}

int Ruk_CDataServer::DsGetAllBindedVariablesForProject(Ruk_CObList& list) {
    int result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All binded global variables of project");
    if (result) result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All binded local variables of project");
    return result;
}

int Ruk_CDataServer::DsGetPOUsOfProject(Ruk_CObList& list) {
    // The resources go into a list of their own, so that the caller's list receives POUs and no
    // resource rows.
    Ruk_CObList resources;
    DsGetAllResourcesOfProject(resources);
    // Runs one query per resource, so the POUs arrive grouped by resource, in the order the
    // resources were read. A project without resources adds nothing, and the result is still 1.
    for (auto* resource : resources.OfType<Ruk_CQAllResourceOfProject>())
        DsGetPOUs(list, resource->m_RefResource);
    return 1;
}

int Ruk_CDataServer::DsGetPOUsOfProjectNamed(const std::string& name, Ruk_CObList& list) {
    dao::Database* db = ruk_ds::OpenDatabase(*this);
    if (!db) return 0;
    // ReadOne and ReadTwo carry long values, but this search is by text, so the stored query is
    // opened as a definition and run through the overload that takes a string. The name is passed
    // as a parameter value and does not become part of the SQL text.
    dao::QueryDef def(db);
    // The definition has to be opened on its query before the reader runs it. It is a local object
    // that lives until the read has finished, so nothing needs to be released by the caller.
    def.Open("Get POUs of project named");
    Ruk_CTPOU reader(db, this);
    return reader.GetInfoFromDynamicQuery(&list, def, name, "Name");
}

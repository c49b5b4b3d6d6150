// Automatic unique names for unnamed elements of an imported document
// ("Symbol***" and so on). One counter per kind lives for the process and
// only grows. Every call compares its candidates with the names the project
// holds at that moment, so a name handed out is neither one that existed
// when the import began nor one written since; names are compared as IEC
// identifiers are, without regard to case.
#include <unordered_set>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"

namespace quenxml_names {

// The counters of the process, one per kind.
struct Counters {
    // Each counter holds the next number to try. A zero here never shows in a name, because
    // AutoName raises it to 1 first, so the first symbol tried is "Symbol1". The kinds count apart
    // from each other: "POU1" and "Field1" can both be handed out.
    int32_t symbol = 0, pou = 0, field = 0, type = 0, resource = 0, define = 0, group = 0,
            config = 0, ffbParam = 0, sarnelEvent = 0, sarnelDevice = 0;
};
// The counters are created on the first call and then live as long as the process. The result is a
// reference, so that a getter can pass a single field on to AutoName and have it advanced in
// place. The template of the same name below is told apart by its argument and its explicit row
// type.
Counters& NamesOf() {
    static Counters counters;
    return counters;
}

// The names of the rows of one list, upper-cased.
template <class Row>
std::vector<std::string> NamesOf(const Ruk_CObList& rows) {
    // The upper-casing here and the one in AutoName must stay the same function, or names that
    // differ only in case would no longer meet.
    std::vector<std::string> names;
    for (const Row* row : rows.OfType<Row>()) names.push_back(plat::text::ToUpperAscii(row->m_Name));
    return names;
}

// The names of a list that the data server reads (none without a server
// or when the read fails).
template <class Row, class Read>
std::vector<std::string> Used(Ruk_CDataServer* server, Read read) {
    // Row is named by the caller and Read is deduced from the lambda, so a getter supplies only
    // its query. The result of the read is not looked at: whatever rows the list then holds are
    // used.
    if (!server) return {};
    Ruk_CObList rows;
    read(*server, rows);
    return NamesOf<Row>(rows);
}

// The names of one column of the rows of a table of the alarm and event
// product that belong to an owner; a database error reaches the caller.
std::vector<std::string> ColumnNames(dao::Database* db, const char* table, const char* column, const char* owner,
                                     int32_t ref) {
    // Table, column and owner go into the query as text and must be plain identifiers. Only the
    // reference is bound as a parameter.
    std::vector<std::string> names;
    if (!db) return names;
    dao::Recordset rows(db);
    // With the owner column "RefConfiguration" the filter reads "[RefConfiguration] = :Owner", and
    // ref is the value bound to it.
    rows.OpenTable(table, std::string("[") + owner + "] = :Owner", "", {{"Owner", ref}});
    for (; !rows.IsEOF(); rows.MoveNext())
        names.push_back(plat::text::ToUpperAscii(rows.GetFieldValue(column).AsText()));
    return names;
}

}  // namespace quenxml_names

using quenxml_names::NamesOf;

// Sets all counters back to zero, so numbering starts again at 1. Names still in the project are
// not handed out again by this, since each getter reads them anew and AutoName steps over them.
void Quenxml_CWBTree::ResetAutoNameCounters() { NamesOf() = quenxml_names::Counters(); }
using quenxml_names::Used;

// Counts upwards until prefix plus number is not in use, then traces the warning and returns the
// name. With the prefix "Symbol", a counter of 3 and the used names SYMBOL3 and SYMBOL4, it passes
// over 3 and 4, returns "Symbol5" and leaves the counter at 6. The used names must arrive
// upper-cased.
std::string Quenxml_CWBTree::AutoName(const char* prefix, int32_t& counter, const char* warning,
                                      const std::vector<std::string>& used) {
    // A set keeps each try cheap in a large project, and duplicate names in the list do no harm.
    // As it is finite, the loop below finds a free number.
    const std::unordered_set<std::string> taken(used.begin(), used.end());
    std::string name;
    for (;;) {
        if (counter <= 0) counter = 1;
        name = prefix + std::to_string(counter);
        // Advanced before the test, so a number is not tried twice whether it was taken or
        // accepted. Two calls in a row give different names even if the first element has not been
        // written in between.
        ++counter;
        // Only the copy used for the comparison is folded; the name returned keeps the case of its
        // prefix.
        if (!taken.count(plat::text::ToUpperAscii(name))) break;
    }
    std::string line = warning;
    // Only the first placeholder is filled in; a text without one is traced as it stands.
    if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, name);
    TraceErr(line);
    return name;
}

// The query takes no owner, so a symbol's name is compared across the project and not within one
// POU.
std::string Quenxml_CWBTree::GetAutoIncrementSymbolName() {
    return AutoName("Symbol", NamesOf().symbol,
                    "Warning: The symbol does not have a name, importing data using default name '%s'",
                    Used<Ruk_CQSymbolsForProject>(m_pDataServer, [](Ruk_CDataServer& s, Ruk_CObList& l) {
                        s.DsGetAllVariablesForProject(l);
                    }));
}

// Only the POUs read for this resource are compared, but the counter is shared by all resources:
// after "POU1" in one resource, the next unnamed POU in another is tried as "POU2".
std::string Quenxml_CWBTree::GetAutoIncrementPOUName(int32_t resourceRef) {
    return AutoName("POU", NamesOf().pou,
                    "Warning: The POU does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CTPOU>(m_pDataServer,
                                    [&](Ruk_CDataServer& s, Ruk_CObList& l) { s.DsGetPOUs(l, resourceRef); }));
}

// The comparison covers the fields of the given structure, while the number runs on from one
// structure to the next.
std::string Quenxml_CWBTree::GetAutoIncrementFieldName(int32_t structureRef) {
    return AutoName("Field", NamesOf().field,
                    "Warning: The Field does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CTFields>(m_pDataServer, [&](Ruk_CDataServer& s, Ruk_CObList& l) {
                        s.DsGetFieldsOfStructure(l, structureRef);
                    }));
}

std::string Quenxml_CWBTree::GetAutoIncrementTypeName() {
    return AutoName("Type", NamesOf().type,
                    "Warning: The Type does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CTDefinitionType>(m_pDataServer,
                                               [](Ruk_CDataServer& s, Ruk_CObList& l) { s.DsGetTypes(l, nullptr); }));
}

// Compared with the resources of the given configuration.
std::string Quenxml_CWBTree::GetAutoIncrementResourceName(int32_t configRef) {
    return AutoName("Resource", NamesOf().resource,
                    "Warning: The Resource does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CTResource>(m_pDataServer,
                                         [&](Ruk_CDataServer& s, Ruk_CObList& l) { s.DsGetResources(l, configRef); }));
}

std::string Quenxml_CWBTree::GetAutoIncrementDefineName() {
    return AutoName("Define", NamesOf().define,
                    "Warning: The Define Word does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CTDefines>(m_pDataServer,
                                        [](Ruk_CDataServer& s, Ruk_CObList& l) { s.DsGetDefinedWords(l); }));
}

// Groups are compared within one resource, as POUs are, but have a counter of their own.
std::string Quenxml_CWBTree::GetAutoIncrementGroupName(int32_t resourceRef) {
    return AutoName("Group", NamesOf().group,
                    "Warning: The Group does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CTGroup>(m_pDataServer,
                                      [&](Ruk_CDataServer& s, Ruk_CObList& l) { s.DsGetGroups(l, resourceRef); }));
}

std::string Quenxml_CWBTree::GetAutoIncrementConfigName(int32_t projectRef) {
    return AutoName(
        "Config", NamesOf().config,
        "Warning: The Configuration does not have a name, importing data using default name '%s'.",
        Used<Ruk_CTConfiguration>(m_pDataServer,
                                  [&](Ruk_CDataServer& s, Ruk_CObList& l) { s.DsGetConfigurations(l, projectRef); }));
}

// Compared with the parameters of the given POU; the number runs on across POUs.
std::string Quenxml_CWBTree::GetAutoIncrementFFBParamName(int32_t pouRef) {
    return AutoName("FFBParam", NamesOf().ffbParam,
                    "Warning: The Parameter does not have a name, importing data using default name '%s'.",
                    Used<Ruk_CQParameterOfFFB>(m_pDataServer, [&](Ruk_CDataServer& s, Ruk_CObList& l) {
                        s.DsGetParameterFromPOU(l, pouRef);
                    }));
}

// Reads its names through the document's database connection and not through the data server. The
// names are collected before AutoName runs, so an error while reading leaves the counter as it
// was.
std::string Quenxml_CWBTree::GetAutoIncrementSarnelEventName(int32_t configRef) {
    return AutoName(
        "SarnelEvent", NamesOf().sarnelEvent,
        "Warning: The Sarnel System Event ID does not have a name, importing data using default name '%s'.",
        quenxml_names::ColumnNames(GetDaoDatabase(), "SarnelSystemEventIDs", "TagName", "RefConfiguration", configRef));
}

// Works as the event names do, with the field equipment as the owner of the rows.
std::string Quenxml_CWBTree::GetAutoIncrementSarnelDeviceName(int32_t fieldEquipmentRef) {
    return AutoName("SarnelDevice", NamesOf().sarnelDevice,
                    "Warning: The Sarnel Device does not have a name, importing data using default name '%s'.",
                    quenxml_names::ColumnNames(GetDaoDatabase(), "SarnelDevice", "DeviceName", "RefFieldEquipment",
                                               fieldEquipmentRef));
}

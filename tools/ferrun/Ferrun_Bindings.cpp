/*
 * Carries binding rows over a replacement of the variables by turning each numeric symbol
 * reference into a name and, later, the name into a new reference. Take copies the rows and the
 * names into memory, so it needs the old symbols still in the database; PutBack needs the new ones
 * there and resolves the copied names against them. Without works on the copy alone and can tell
 * beforehand what would be lost. Both sides build their keys from the same upper-cased full name,
 * which is what makes a variable match itself again.
 */
#include "tools/ferrun/Ferrun_Bindings.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "tools/ferrun/Ferrun_Project.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace {

// An empty `pou` drops its dot as well: "C1.R1.Count" for a resource variable, "C1.R1.Main.Count"
// for a local one.
std::string FullName(const std::string& configuration, const std::string& resource, const std::string& pou,
                     const std::string& name) {
    return configuration + "." + resource + "." + (pou.empty() ? std::string() : pou + ".") + name;
}

// The variables with the names of their configuration, resource and, for a
// local variable, POU (fields ref, c, r, pou, n).
const char* const kNamedVariables =
    "SELECT s.\"RefSymbols\" AS ref, c.\"Name\" AS c, r.\"Name\" AS r, "
    "CASE WHEN s.\"RefScope\" = 1 THEN '' ELSE coalesce(p.\"Name\", '') END AS pou, s.\"Name\" AS n "
    "FROM \"Symbols\" s LEFT JOIN \"POUs\" p ON s.\"RefScope\" <> 1 AND p.\"RefPous\" = s.\"RefResourcePOU\" "
    "JOIN \"Resources\" r ON r.\"RefResource\" = CASE WHEN s.\"RefScope\" = 1 THEN s.\"RefResourcePOU\" "
    "ELSE p.\"RefResource\" END "
    "JOIN \"Configurations\" c ON c.\"RefConfiguration\" = r.\"RefConfiguration\" ";

std::string NamedVariable(const Rows& r) {
    return FullName(r["c"].AsText(), r["r"].AsText(), r["pou"].AsText(), r["n"].AsText());
}

// Both tables must exist; with just one of them, neither is read.
bool HasBoundVariables(dao::Database& db) {
    return db.TableExists("ExportedBindingVars") && db.TableExists("ImportedBindingVars");
}

}  // namespace

std::string BindingText(const std::string& producer, const std::string& consumer) {
    return producer + " -> " + consumer;
}

std::string VariableKey(const std::string& configuration, const std::string& resource, const std::string& pou,
                        const std::string& name) {
    return Upper(FullName(configuration, resource, pou, name));
}

void KeptBindings::Take(dao::Database& db) {
    // A second Take replaces the first copy instead of adding to it.
    exchanges_.clear();
    errors_.clear();
    bound_.clear();
    const bool bound = HasBoundVariables(db);
    // The names of the variables the binding rows refer to, read at once.
    std::string referred =
        "SELECT \"RefSymbolSrc\" FROM \"Exchange data\" UNION SELECT \"RefSymbolDest\" FROM \"Exchange data\" "
        "UNION SELECT \"RefSymbols\" FROM \"Binding error symbols\"";
    // Added only when the tables exist, because a query naming a missing table would fail as a
    // whole.
    if (bound)
        referred += " UNION SELECT \"RefSymbol\" FROM \"ExportedBindingVars\" "
                    "UNION SELECT \"RefSymbolVarTo\" FROM \"ImportedBindingVars\"";
    std::unordered_map<int32_t, Variable> names;
    for (Rows r(db, kNamedVariables + std::string("WHERE s.\"RefSymbols\" IN (") + referred + ")"); !r.AtEnd();
         r.Next()) {
        const std::string text = NamedVariable(r);
        names[r["ref"].AsLong()] = {text, Upper(text)};
    }
    // A reference without a named row yields an empty Variable, whose empty key PutBack resolves
    // to no symbol.
    const auto variable = [&names](const dao::Value& ref) {
        const auto found = names.find(ref.AsLong());
        return found == names.end() ? Variable() : found->second;
    };
    // The LEFT JOIN keeps an exchange row even when its resource link has no row. The order by
    // reference is also the order in which PutBack inserts.
    for (Rows r(db, "SELECT e.*, l.\"RefStartResource\" AS producer, l.\"RefDesResource\" AS consumer "
                    "FROM \"Exchange data\" e LEFT JOIN \"Resource links\" l "
                    "ON l.\"RefResourceLink\" = e.\"RefResourceLink\" ORDER BY e.\"RefDataLink\"");
         !r.AtEnd(); r.Next())
        exchanges_.push_back({r["RefDataLink"].AsInt64(), r["producer"].AsLong(), r["consumer"].AsLong(),
                              variable(r["RefSymbolSrc"]), variable(r["RefSymbolDest"]), r["RefNet"],
                              r["RefResourceLink"], r["Order"], r["LastValue"], r["DefaultValue"], r["Is1499"]});
    for (Rows r(db, "SELECT * FROM \"Binding error symbols\""); !r.AtEnd(); r.Next())
        errors_.push_back({variable(r["RefSymbols"]), r["RefResource"], r["RefNet"], r["RefProdResource"],
                           r["RefImportedBindingGroup"]});
    // bound_ stays empty here, so PutBack issues no update against tables that do not exist.
    if (!bound) return;
    // The constant column `exported` records which table a row came from, since the two have
    // separate keys.
    for (Rows r(db, "SELECT \"RefExportedBindingVar\" AS row, \"RefSymbol\" AS symbol, 1 AS exported "
                    "FROM \"ExportedBindingVars\" UNION ALL "
                    "SELECT \"RefImportedBindingVar\", \"RefSymbolVarTo\", 0 FROM \"ImportedBindingVars\"");
         !r.AtEnd(); r.Next())
        bound_.push_back(
            {r["exported"].AsLong() != 0, r["row"].AsInt64(), r["symbol"].AsLong(), variable(r["symbol"])});
}

std::vector<std::string> KeptBindings::Without(const std::set<std::string>& held) const {
    std::vector<std::string> lost;
    // One missing end is enough: with only "C1.R1.COUNT" held, "C1.R1.Count -> C1.R2.Copy" is
    // listed.
    for (const Exchange& e : exchanges_)
        if (!held.count(e.producer.key) || !held.count(e.consumer.key))
            lost.push_back(BindingText(e.producer.text, e.consumer.text));
    std::sort(lost.begin(), lost.end());
    return lost;
}

std::vector<std::string> KeptBindings::PutBack(dao::Database& db) const {
    // The variables of now by their names; of two alike the older.
    std::unordered_map<std::string, int32_t> now;
    // emplace leaves an existing key alone, so the ascending order decides which of two equal
    // names wins.
    for (Rows r(db, kNamedVariables + std::string("ORDER BY s.\"RefSymbols\"")); !r.AtEnd(); r.Next())
        now.emplace(Upper(NamedVariable(r)), r["ref"].AsLong());
    // Returns 0 for a variable that is not there; the loops below test for that value.
    const auto find = [&now](const Variable& v) {
        const auto found = v.key.empty() ? now.end() : now.find(v.key);
        return found == now.end() ? 0 : found->second;
    };
    // The links (producer, consumer, network; consumer 0 for every link of
    // the producer) that had bindings, and those that keep one.
    using Link = std::tuple<int32_t, int32_t, int32_t>;
    // Both sets must be complete before the error symbols are judged, so the exchange loop has to
    // run first.
    std::set<Link> had, kept;
    std::vector<std::string> lost;
    for (const Exchange& e : exchanges_) {
        const int32_t producer = find(e.producer), consumer = find(e.consumer);
        const int32_t net = e.net.AsLong();
        // A binding from resource 3 to resource 5 on network 1 counts for {3,5,1} and {3,0,1}. If
        // it is lost while one from 3 to 6 survives, {3,5,1} is no longer kept but {3,0,1} still
        // is.
        for (const Link& link : {Link{e.producerResource, e.consumerResource, net}, Link{e.producerResource, 0, net}}) {
            had.insert(link);
            if (producer && consumer) kept.insert(link);
        }
        if (producer == 0 || consumer == 0) {
            lost.push_back(BindingText(e.producer.text, e.consumer.text));
            db.Execute("DELETE FROM \"Instance of VarNetPara\" WHERE \"RefDataLink\" = :l", {{"l", e.link}});
            continue;
        }
        // The row keeps its reference: the network parameter values of the
        // binding are kept by it.
        db.Execute("INSERT INTO \"Exchange data\" (\"RefDataLink\", \"RefSymbolSrc\", \"RefSymbolDest\", \"RefNet\", "
                   "\"RefResourceLink\", \"Order\", \"LastValue\", \"DefaultValue\", \"Is1499\") "
                   "VALUES (:l, :p, :c, :net, :link, :o, :last, :def, :i)",
                   {{"l", e.link}, {"p", producer}, {"c", consumer}, {"net", e.net}, {"link", e.resourceLink},
                    {"o", e.order}, {"last", e.lastValue}, {"def", e.defaultValue}, {"i", e.is1499}});
    }
    for (const BindingError& e : errors_) {
        // A producer's row (no producer resource) names the producer as its
        // resource; an imported group's row belongs to no link here.
        const int32_t producer = e.producer.AsLong();
        // With producer 3, resource 5 and network 1 the row maps to {3,5,1}; with no producer and
        // resource 3 it maps to {3,0,1}, matching the two entries made above.
        const Link link = producer ? Link{producer, e.resource.AsLong(), e.net.AsLong()}
                                   : Link{e.resource.AsLong(), 0, e.net.AsLong()};
        // A link that had no binding to begin with is not in `had`, so its error symbols are still
        // written back.
        if (e.group.AsLong() == 0 && had.count(link) && !kept.count(link)) continue;
        // An error symbol whose variable is gone is dropped without an entry in the returned list.
        if (const int32_t symbol = find(e.variable))
            db.Execute("INSERT INTO \"Binding error symbols\" (\"RefSymbols\", \"RefResource\", \"RefNet\", "
                       "\"RefProdResource\", \"RefImportedBindingGroup\") VALUES (:s, :r, :n, :p, :g)",
                       {{"s", symbol}, {"r", e.resource}, {"n", e.net}, {"p", e.producer}, {"g", e.group}});
    }
    for (const BoundVariable& b : bound_) {
        const int32_t symbol = find(b.variable);
        // These rows are updated in place, not inserted. A row whose variable is missing is left
        // as it stands, and one whose reference did not change needs no write.
        if (symbol == 0 || symbol == b.symbol) continue;
        // Holds everything from the table name to the key column; the statement below completes it
        // with the key parameter.
        const std::string set =
            b.exported ? "\"ExportedBindingVars\" SET \"RefSymbol\" = :s WHERE \"RefExportedBindingVar\""
                       : "\"ImportedBindingVars\" SET \"RefSymbolVarTo\" = :s WHERE \"RefImportedBindingVar\"";
        db.Execute("UPDATE " + set + " = :k", {{"s", symbol}, {"k", b.row}});
    }
    std::sort(lost.begin(), lost.end());
    return lost;
}

}  // namespace ferrun

// The process-wide caches of the document layer: the project's definition
// types, variables and resources as the data server lists them, each
// refilled when it is stale. Every document construction and every delete
// of elements marks them stale; a refill replaces the whole content, so rows
// of elements deleted since are never found. A writer that adds or changes
// one type, variable or POU puts that row into the cache instead, and a POU
// emptied for its replacement keeps the caches unless its variables were
// wired, so writes and look-ups that alternate do not read the project
// again each time.
// One import or export runs at a time in a process; nothing here is locked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

#include <unordered_set>

class Ruk_CDataServer;
class Ruk_CTDefinitionType;
struct Ruk_SymbolMembers;
class Ruk_CQSymbolsForProject;
class Ruk_CQAllResourceOfProject;
class Ruk_CTPOU;

namespace quenxml_caches {

class CachesOfProcess {
public:
    std::vector<Ruk_CTDefinitionType*> Types(Ruk_CDataServer& server);
    std::vector<Ruk_CQSymbolsForProject*> Variables(Ruk_CDataServer& server);
    std::vector<Ruk_CQAllResourceOfProject*> Resources(Ruk_CDataServer& server);
    // The same rows by key: types by reference and by upper-case name,
    // variables by reference and by (scope kind, owner, name); where several
    // rows match, the last one listed.
    Ruk_CTDefinitionType* TypeByRef(Ruk_CDataServer& server, int32_t ref);
    Ruk_CTDefinitionType* TypeByName(Ruk_CDataServer& server, const std::string& name);
    Ruk_CQSymbolsForProject* VariableByRef(Ruk_CDataServer& server, int32_t ref);
    Ruk_CQSymbolsForProject* VariableByOwner(Ruk_CDataServer& server, int32_t scopeKind, int32_t owner,
                                             const std::string& name);
    // The variable groups of a resource: name by reference, reference by
    // upper-case name.
    struct Groups {
        std::map<int32_t, std::string> names;
        std::map<std::string, int32_t> refs;
    };
    const Groups& GroupsOf(Ruk_CDataServer& server, int32_t resource);
    // The POUs a resource can name, by upper-case name, in the order they
    // are looked for: its own, the standard blocks and functions, those of
    // its target. `target` is the resource's target (0 for none).
    struct POUs {
        std::map<std::string, int32_t> own, blocks, functions, target;
    };
    const POUs& POUsOf(Ruk_CDataServer& server, int32_t resource, int32_t target);
    // The POUs of a resource when they were read already, else null.
    const POUs* KnownPOUsOf(int32_t resource) const {
        const auto found = pous_.find(resource);
        return found == pous_.end() ? nullptr : &found->second;
    }
    // The child POUs of `father` of a kind (program or function block) in
    // the resource's POU list order, with their order below the father;
    // the POUs and their fathers are read once per resource.
    struct ChildPOU {
        const Ruk_CTPOU* pou;
        int32_t order;
    };
    const std::vector<ChildPOU>& ChildPOUsOf(Ruk_CDataServer& server, int32_t resource, int32_t kind,
                                             int32_t father);
    // A type or variable just written (added or changed), and a variable
    // just deleted; nothing to do while the cache is stale.
    void PutType(const Ruk_CTDefinitionType& row);
    void PutVariable(const Ruk_SymbolMembers& row, const std::string& pouName);
    void ForgetVariable(int32_t ref);
    // A POU just added to `resource`, when its POUs were read already.
    void PutPOU(int32_t resource, const std::string& name, int32_t ref);
    // POU `ref` just emptied for its replacement. Its rows and those of its
    // variables stay as they were, except that a wired local variable hands
    // its channel to a new channel variable and loses its wiring: only then
    // are the variables read again.
    void POUEmptied(int32_t ref);
    void SetStale() {
        typesStale_ = variablesStale_ = resourcesStale_ = true;
        groups_.clear();
        pous_.clear();
        children_.clear();
    }
    void SetTypesStale() { typesStale_ = true; }
    void SetVariablesStale() { variablesStale_ = true; }
    void Clear() {
        types_.RemoveAll();
        variables_.RemoveAll();
        resources_.RemoveAll();
        forgotten_.clear();
        SetStale();
    }

private:
    // Refill what is stale, and its indexes.
    void EnsureTypes(Ruk_CDataServer& server);
    void EnsureVariables(Ruk_CDataServer& server);
    void IndexVariable(Ruk_CQSymbolsForProject* row);

    Ruk_CObList types_, variables_, resources_;
    // Rows replaced or deleted since the last refill (still owned by their
    // list, no longer indexed).
    std::unordered_set<const Ruk_CObject*> forgotten_;
    template <class Row>
    std::vector<Row*> WithoutForgotten(std::vector<Row*> rows) const {
        if (!forgotten_.empty())
            std::erase_if(rows, [&](const Row* row) { return forgotten_.count(row) != 0; });
        return rows;
    }
    bool typesStale_ = true, variablesStale_ = true, resourcesStale_ = true;
    std::map<int32_t, Ruk_CTDefinitionType*> typesByRef_;
    std::map<std::string, Ruk_CTDefinitionType*> typesByName_;
    std::map<int32_t, Ruk_CQSymbolsForProject*> variablesByRef_;
    std::map<std::tuple<int32_t, int32_t, std::string>, Ruk_CQSymbolsForProject*> variablesByOwner_;
    std::map<int32_t, Groups> groups_;
    std::map<int32_t, POUs> pous_;
    struct Children {
        Ruk_CObList pous;
        std::map<std::tuple<int32_t, int32_t>, std::vector<ChildPOU>> byFather;  // (kind, father)
    };
    std::map<int32_t, Children> children_;
};

CachesOfProcess& Caches();

}  // namespace quenxml_caches

#pragma once
// The bindings of the project's variables across a Replace import. Emptying
// the variables deletes the bindings between resources with them, and the
// file's rows give the variables back under new references: the bindings
// are taken beforehand by what names their variables across the import
// (configuration, resource, POU of a local variable, name) and written
// again between the variables that exist anew.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"

namespace ferrun {

// How a binding is named to the user: "C1.R1.Count -> C1.R2.Copy", a local
// variable with its POU ("C1.R1.Main.Count").
std::string BindingText(const std::string& producer, const std::string& consumer);
// What names a variable across an import, case-blind: the upper-cased full
// name of BindingText; `pou` empty for a variable of the resource.
std::string VariableKey(const std::string& configuration, const std::string& resource, const std::string& pou,
                        const std::string& name);

class KeptBindings {
public:
    // Reads the binding rows of every variable: the exchange data between
    // resources, the binding error symbols, the variables exported to and
    // imported from other projects. Before the variables are deleted.
    void Take(dao::Database& db);
    // The bindings (BindingText, sorted) a variable of which is none of
    // `held` (VariableKey): those the file cannot give back.
    std::vector<std::string> Without(const std::set<std::string>& held) const;
    // Writes again, within the caller's transaction, each binding whose
    // variables exist again, with their references of now and every other
    // field as it was; the bindings that stay lost (BindingText, sorted)
    // lose their network parameter values too. A binding error symbol and
    // a variable bound with another project follow their variable when it
    // is there again; the error symbols of a link all of whose bindings
    // are lost go with them, as when the last binding of a link is deleted.
    std::vector<std::string> PutBack(dao::Database& db) const;

private:
    struct Variable {
        std::string text;  // "C1.R1.Count", "" for a reference that names no variable
        std::string key;   // upper-cased text
    };
    struct Exchange {
        int64_t link = 0;
        int32_t producerResource = 0, consumerResource = 0;  // of its resource link
        Variable producer, consumer;
        dao::Value net, resourceLink, order, lastValue, defaultValue, is1499;
    };
    struct BindingError {
        Variable variable;
        dao::Value resource, net, producer, group;
    };
    // A row of "ExportedBindingVars" or "ImportedBindingVars" by its key.
    struct BoundVariable {
        bool exported = false;
        int64_t row = 0;
        int32_t symbol = 0;
        Variable variable;
    };
    std::vector<Exchange> exchanges_;
    std::vector<BindingError> errors_;
    std::vector<BoundVariable> bound_;
};

}  // namespace ferrun

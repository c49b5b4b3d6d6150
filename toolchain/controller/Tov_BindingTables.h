#pragma once
// The binding data of one project as the binding step of a resource build
// reads it: the bindings between variables of two resources (one record
// per bound variable and network), the variables they name, the binding
// error variables, the exported and imported binding groups, and the
// network parameters a group or a variable is given.
//
// Takes: a loaded compiler database interface (Tov_LoadBindingTables) or
// records a caller puts in. Leaves: look-ups by reference and by name that
// the binding step and the binding-group checks use. Needs before: the
// interface's network and binding tables loaded.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DDI_CDbInterface;

// Scopes of a variable.
enum : int32_t { TOV_SCOPE_GLOBAL = 1, TOV_SCOPE_LOCAL = 2 };

// Type codes of the elementary types a binding names; others are user types.
enum : int32_t {
    TOV_TYPE_BOOL = 1,
    TOV_TYPE_SINT = 2,
    TOV_TYPE_DINT = 3,
    TOV_TYPE_REAL = 4,
    TOV_TYPE_TIME = 5,
    TOV_TYPE_STRING = 6,
};

// A variable a binding names.
struct Tov_CBindingSymbol {
    std::string name;
    int32_t ref = 0;
    int32_t scope = TOV_SCOPE_GLOBAL;
    int32_t pou = 0;       // the owner POU of a local variable
    int32_t typeCode = 0;  // TOV_TYPE_*, or a user type's reference
    int32_t size = 0;      // the string length of a STRING, else the stored size
    bool hasDimensions = false;
    int32_t further = 0;  // handed to the binding compiler as the variable's option
    int32_t typeRef = 0;
    int32_t varInstance = 1;  // 1 a variable; other kinds cannot be bound
    int32_t direction = 0;    // 1 an input
};

// One bound variable: a producer variable sent over a network to a
// consumer variable.
struct Tov_CBindingLink {
    int32_t dataLink = 0;  // the record's own reference (its attribute parameters)
    std::string network;
    int32_t networkRef = 0;
    int32_t producerSymbol = 0;
    int32_t consumerSymbol = 0;
    int32_t producerResource = 0;
    int32_t consumerResource = 0;
    bool lastValue = false;  // the consumer keeps the last value received: no default value
    std::string defaultValue;
};

// A parameter value paired with its definition.
struct Tov_CBindingParameter {
    int32_t number = 0;
    int32_t format = 0;
    std::string name;
    std::string value;
};

// A variable of a consumer resource that receives the state of the bindings
// with one partner (a producer resource, or an imported binding group).
struct Tov_CBindingErrorSymbol {
    int32_t symbol = 0;
    int32_t partnerResource = 0;
    int32_t importedGroup = 0;
};

struct Tov_CExportedGroup {
    int32_t groupId = 0;
    int32_t ref = 0;
    int32_t resource = 0;
    int32_t networkRef = 0;
};

struct Tov_CExportedVariable {
    int32_t group = 0;  // the exported group's reference
    int32_t symbol = 0;
    int32_t ref = 0;
};

struct Tov_CImportedGroup {
    int32_t groupId = 0;
    std::string projectPath;  // the producer project
    int32_t ref = 0;
    int32_t resourceNumber = 0;  // the producer resource
    int32_t resource = 0;        // the consumer resource
};

struct Tov_CImportedVariable {
    int32_t group = 0;  // the imported group's reference
    int32_t symbolTo = 0;
    std::string symbolFrom;  // the producer variable's name ("V" or "V@POU")
    bool lastValue = false;
    std::string defaultValue;
};

struct Tov_CBindingResource {
    int32_t ref = 0;
    std::string name;
    int32_t number = 0;
    int32_t configuration = 0;
    int32_t target = 0;
};

// What a bound variable is handed to the binding compiler with.
struct Tov_CBindingVariableShape {
    std::string typeText;
    std::string pouName;  // the owner POU of a local variable
    int32_t size = 0;
    bool structured = false;
    std::vector<int32_t> low, high;
};

// The names and numbers the check of a resource's bindings gives back.
struct Tov_CBindingCheckTexts {
    std::string producerResource, consumerResource, network, producerVariable, consumerVariable;
};

class Tov_CBindingTables {
public:
    // ---- look-ups --------------------------------------------------------
    const Tov_CBindingSymbol* Symbol(int32_t ref) const;
    const Tov_CBindingResource* Resource(int32_t ref) const;
    const Tov_CBindingResource* ResourceOfNumber(int32_t number) const;
    std::string PouName(int32_t pou) const;
    // The name of an elementary type code, else of the type the reference
    // names; "" when unknown.
    std::string TypeText(int32_t typeCode, int32_t typeRef) const;
    bool IsElementary(int32_t typeCode) const;
    // The low and high bounds of every dimension of the variable's type.
    std::vector<std::pair<int32_t, int32_t>> Dimensions(int32_t symbol) const;
    int32_t NetworkRef(const std::string& name) const;
    // false when the network is not known.
    bool NetworkName(int32_t networkRef, std::string& out) const;
    std::vector<Tov_CBindingErrorSymbol> ErrorSymbols(int32_t resource) const;
    // The bindings in which the resource produces or consumes a variable.
    std::vector<const Tov_CBindingLink*> LinksOfResource(int32_t resource) const;
    bool HasBindingGroups() const {
        return !exportedVariables.empty() || !importedVariables.empty();
    }
    // The resource's values of the parameters a network defines for its
    // resources.
    std::vector<Tov_CBindingParameter> GroupParameters(int32_t networkRef, int32_t resource) const;
    std::vector<Tov_CBindingParameter> LinkParameters(int32_t dataLink) const;
    std::vector<Tov_CBindingParameter> ExportParameters(int32_t exportedVariable) const;

    // ---- the records -----------------------------------------------------
    std::map<int32_t, Tov_CBindingSymbol> symbols;
    std::map<int32_t, Tov_CBindingResource> resources;
    std::vector<int32_t> configurations;
    std::map<int32_t, std::string> pous;
    std::map<int32_t, std::string> userTypes;  // type reference to name
    std::set<int32_t> elementaryTypes;         // further elementary types (INT, LREAL ...)
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> dimensions;
    std::map<int32_t, std::string> networks;  // network reference to name
    std::vector<Tov_CBindingLink> links;
    std::map<int32_t, std::vector<Tov_CBindingErrorSymbol>> errorSymbolsByResource;
    std::vector<Tov_CExportedGroup> exportedGroups;
    std::vector<Tov_CExportedVariable> exportedVariables;
    std::vector<Tov_CImportedGroup> importedGroups;
    std::vector<Tov_CImportedVariable> importedVariables;
    std::map<std::pair<int32_t, int32_t>, std::vector<Tov_CBindingParameter>>
        groupParameters;  // network, resource
    std::map<int32_t, std::vector<Tov_CBindingParameter>> linkParameters;
    std::map<int32_t, std::vector<Tov_CBindingParameter>> exportParameters;
    std::map<int32_t, std::string> targetNetworks;  // resource to its target-access network

    // The check of a resource's bindings: 0, 16 (a warning) or an error
    // code, with the names it concerns.
    std::function<int32_t(int32_t resource, Tov_CBindingCheckTexts& texts)> check;
    // The interface the records were read from (its target records), if any.
    DDI_CDbInterface* source = nullptr;
};

// Fills `tables` from the interface's loaded lists.
void Tov_LoadBindingTables(DDI_CDbInterface& db, Tov_CBindingTables& tables);

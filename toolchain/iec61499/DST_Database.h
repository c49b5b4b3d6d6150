#pragma once
// The database side of the generated programs: each program's POU row in its
// resource, the FB types of the instances with their parameters, and a
// symbol for every border variable ("<network>_<instance>_<parameter>").
//
// Needs: the resources' references (DST_ResolveResource).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class DDI_CDbInterface;
class DST_CError;
class DST_CResource;
class DST_CVariable;
class Ruk_CTPOU;

// One parameter of an FB type.
struct DST_CParameter {
    int32_t m_lRef = 0;
    std::string m_strName;
    int32_t m_lType = 0;
    int32_t m_lDirection = 0;
    int32_t m_lStringSize = 0;
    int32_t m_lLibrary = 0;
    bool IsInput() const { return m_lDirection == 1 || m_lDirection == 5 || m_lDirection == 7; }
    bool IsOutput() const { return m_lDirection == 3 || m_lDirection == 6 || m_lDirection == 8; }
};

// An FB type as used on one resource: a POU of the project, or a block of a
// library (m_lRefLibrary not 0, m_lRefPou the block's reference there).
class DST_CFBType {
public:
    std::string m_strName, m_strResource;
    int32_t m_lRefPou = -1;
    int32_t m_lRefLibrary = 0;
    std::vector<DST_CParameter> m_parameters;
    // The names (upper case) of the resource's instances declared of this type.
    std::unordered_set<std::string> m_declared;
};

// Symbols of generated programs that no border variable needs any more:
// symbol reference to the POU that holds it.
using DST_StaleSymbols = std::map<int32_t, int32_t>;

class DST_CPouRows {
public:
    DST_CPouRows();
    ~DST_CPouRows();
    // Every POU row of the project marked as IEC 61499: those of no
    // resource first, then those of each resource.
    void Load(DDI_CDbInterface& ddi);
    // The row named `name` (upper case) in the resource, or in no resource
    // when `orNone`.
    Ruk_CTPOU* Find(const std::string& name, int32_t resource, bool orNone = false) const;
    // The last row of that name in any resource.
    Ruk_CTPOU* FindAny(const std::string& name) const;
    // The rows of that name (upper case), in the order of m_rows.
    const std::vector<Ruk_CTPOU*>& Named(const std::string& name) const;
    // Rows are only ever appended.
    std::vector<std::unique_ptr<Ruk_CTPOU>> m_rows;

private:
    // The rows by upper-case name, as they stood when `m_indexed` rows were
    // held; brought up to date by Named.
    mutable std::unordered_map<std::string, std::vector<Ruk_CTPOU*>> m_byName;
    mutable size_t m_indexed = 0;
};

class DST_CSymbolUpdate {
public:
    DST_CSymbolUpdate(DDI_CDbInterface& ddi, DST_CPouRows& pous) : m_ddi(ddi), m_pous(pous) {}

    // The instances' FB types with their parameters: the library block of an
    // instance declared in the resource with a library, else the IEC 61499
    // POU of the type's name in the resource or in none (a type found in
    // neither stays unresolved). 0, or 6 (reported through `reporter`) for a
    // resource the project does not have.
    int32_t ResolveTypes(DST_CResource& resource, DST_CError& reporter);
    // Every instance must be declared in its resource with its type; 0, or 4
    // (reported at the first instance that is not).
    int32_t CheckInstances(DST_CResource& resource);
    // The program's POU row (added when only another resource has one) and a
    // symbol for each border variable, its alias the border name; local
    // variables of the program left over join `stale`. 0, or 3, 6 or 900
    // (reported and counted by the caller).
    int32_t UpdateDataBaseWithPouAndVar(DST_CResource& resource, DST_StaleSymbols& stale);
    // Deletes the stale symbols of the resource's programs that have no
    // compiled object ("<resource>_Pou_<name>.x*" in the resource's folder).
    void DeleteStaleSymbols(const DST_CResource& resource, const DST_StaleSymbols& stale);

    // The POU rows of the programs handled (for the exchange data).
    std::set<int32_t> m_programPous;
    std::vector<std::unique_ptr<DST_CFBType>> m_types;
    // The types by name and resource ("<name>\0<resource>").
    std::unordered_map<std::string, DST_CFBType*> m_typeByKey;

private:
    int32_t SymbolData(DST_CResource& resource, DST_CVariable& variable);
    // The library of a border symbol: none for an elementary type, else the
    // parameter's (a library block's own when the parameter names none).
    int32_t LibraryOf(const DST_CFBType& type, const DST_CParameter& parameter) const;
    void SetAlias(int32_t symbol, const std::string& alias, int32_t resource);
    // The resource's declared function-block instances (read once).
    struct Declared {
        int32_t m_lType, m_lLibrary;
    };
    struct DeclaredInstances {
        // The first instance of each name (upper case).
        std::unordered_map<std::string, Declared> m_byName;
        // The names of the instances of each (library, type).
        std::map<std::pair<int32_t, int32_t>, std::vector<std::string>> m_namesByType;
    };
    const DeclaredInstances& DeclaredIn(int32_t resource);
    std::map<int32_t, DeclaredInstances> m_declared;

    DDI_CDbInterface& m_ddi;
    DST_CPouRows& m_pous;
};

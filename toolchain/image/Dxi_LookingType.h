#pragma once
// The type walker (DXI_CLookingType): lists user types in dependency order,
// each type after the types it is made of (the field types of a structure,
// the element type of an array, the instance type of a function block), each
// once. The symbols files number their types by this order and the C sources
// declare them in it. Its collector (dxi_CStringTypeCollector) gathers on the
// way the STRING types and every type that holds one.
//
// Takes: the caller's list of visited types (given before use, appended to),
// and optionally the compiler's table of user types, through which array
// members of a structure are resolved by type number. Leaves: the types
// appended to the list, OnDependency called for each type with each type it
// depends on (or with none for a type that depends on nothing). A type that
// holds itself, directly or through other types, is traced, the looping
// dependency skipped, and Visit answers DXI_LOOKING_CYCLE.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class cls_gclb0smb;
class cls_gclb0tsy;

// Results of DXI_CLookingType::Visit.
inline constexpr int32_t DXI_LOOKING_DONE = 0;
inline constexpr int32_t DXI_LOOKING_CYCLE = 1;

using DXI_TypeList = std::vector<cls_gclb0smb*>;

// The type listed for an array member of a structure or block, found in the
// type table: the member's own entry there, an array type of its bounds and
// element type; for a member the table does not hold so, the type of its
// type number (its element type). Null without a table.
cls_gclb0smb* DXI_ArrayMemberType(const cls_gclb0tsy* table, const cls_gclb0smb& field);

// The types of a list that only grows at its end, told in constant time:
// the types appended since the last question are taken in first. A list
// found shorter than before (emptied) is taken in anew.
class DXI_CListedTypes {
public:
    bool Holds(const DXI_TypeList& list, const cls_gclb0smb* type);

private:
    const DXI_TypeList* m_pList = nullptr;
    size_t m_taken = 0;
    std::unordered_set<const cls_gclb0smb*> m_types;
};

class DXI_CLookingType {
public:
    DXI_CLookingType() = default;
    virtual ~DXI_CLookingType();
    DXI_CLookingType(const DXI_CLookingType&) = delete;
    DXI_CLookingType& operator=(const DXI_CLookingType&) = delete;

    void SetVisitedList(DXI_TypeList* visited) { m_pVisited = visited; }
    void SetTypeTable(const cls_gclb0tsy* types) { m_pTypeTable = types; }

    // Appends `type` (a function block: its instance type) to the visited
    // list after the types it depends on; a type already there is left.
    int32_t Visit(cls_gclb0smb* type);

    // `type` depends on `dependency` (none: on nothing). Nothing here.
    virtual void OnDependency(cls_gclb0smb* type, cls_gclb0smb* dependency) {}

protected:
    int32_t VisitArray(cls_gclb0smb* array);
    int32_t _LookingStructureField(cls_gclb0smb* structure);

    // Whether the visited list holds `type`.
    bool IsVisited(const cls_gclb0smb* type);

private:
    // Visits `dependency` of `holder` (reached through `name`) and tells the
    // hook, unless the dependency is being expanded further up: a cycle,
    // traced and skipped.
    int32_t VisitDependency(cls_gclb0smb* holder, cls_gclb0smb* dependency, const std::string& name,
                            const char* where);
    // Expands a structure or an array (with `expand`) while it is open.
    template <class F>
    int32_t Expand(cls_gclb0smb* type, F&& expand);
    bool IsOpen(const cls_gclb0smb* type) const;

    DXI_TypeList* m_pVisited = nullptr;
    DXI_CListedTypes m_visited;
    const cls_gclb0tsy* m_pTypeTable = nullptr;
    // The types being expanded, outermost first.
    std::vector<const cls_gclb0smb*> m_open;
};

// The walker that also gathers, in `output` (the caller's list), the STRING
// types met and every type that holds one, each after the types it holds.
class dxi_CStringTypeCollector : public DXI_CLookingType {
public:
    void SetOutputList(DXI_TypeList* output) { m_pOutput = output; }
    void OnDependency(cls_gclb0smb* type, cls_gclb0smb* dependency) override;

private:
    DXI_TypeList* m_pOutput = nullptr;
    DXI_CListedTypes m_output;
};

/*
 * Walks user types depth first and appends each to the caller's list once its dependencies are in.
 * Visit expands structures, blocks and arrays through VisitDependency, which calls Visit again, so
 * the recursion follows the type graph. Two states steer it: the visited list stops repeats, and
 * the stack of open types stops loops. A virtual hook runs after each dependency, and the STRING
 * collector builds its own list from it.
 */
#include "toolchain/image/Dxi_LookingType.h"

#include <algorithm>
#include <string>

#include "toolchain/core/Gclb_Table.h"
#include "platform/trace/QzCTrace.h"

namespace {

// The type a symbol stands for in the list: a function block by its
// instance type.
cls_gclb0smb* Recorded(cls_gclb0smb* type) {
    return type->GetObject() == gclb::OBJ_B ? type->GetTypeSymbol() : type;
}

}  // namespace

DXI_CLookingType::~DXI_CLookingType() = default;

bool DXI_CListedTypes::Holds(const DXI_TypeList& list, const cls_gclb0smb* type) {
    // A different list object or a shrunken list drops the set. Otherwise only the new tail is
    // read: with 3 taken and 5 in the list, entries 3 and 4 are inserted.
    if (&list != m_pList || list.size() < m_taken) {
        m_pList = &list;
        m_taken = 0;
        m_types.clear();
    }
    for (; m_taken < list.size(); ++m_taken) m_types.insert(list[m_taken]);
    return m_types.count(type) != 0;
}

bool DXI_CLookingType::IsVisited(const cls_gclb0smb* type) {
    return m_visited.Holds(*m_pVisited, type);
}

bool DXI_CLookingType::IsOpen(const cls_gclb0smb* type) const {
    return std::find(m_open.begin(), m_open.end(), type) != m_open.end();
}

cls_gclb0smb* DXI_ArrayMemberType(const cls_gclb0tsy* table, const cls_gclb0smb& field) {
    if (!table) return nullptr;
    cls_gclb0smb* own = table->GetAt(field.GetNumber());
    if (own == &field) return own;
    return table->GetAt(field.GetTypeNumber());
}

int32_t DXI_CLookingType::Visit(cls_gclb0smb* type) {
    if (!type || !m_pVisited || IsVisited(type)) return DXI_LOOKING_DONE;
    cls_gclb0smb* recorded = Recorded(type);
    if (!recorded || IsVisited(recorded)) return DXI_LOOKING_DONE;
    int32_t result = DXI_LOOKING_DONE;
    switch (type->GetObject()) {
        case gclb::OBJ_S:
        case gclb::OBJ_B:
            result = Expand(recorded, [&] { return _LookingStructureField(recorded); });
            break;
        case gclb::OBJ_A:
            result = Expand(type, [&] { return VisitArray(type); });
            break;
        default:
            OnDependency(type, nullptr);
            break;
    }
    // Appending after the expansion gives the dependency order: a structure with an array of
    // STRING yields STRING, array, structure. A type with a loop is listed too, so a second Visit
    // of it answers DXI_LOOKING_DONE.
    if (!IsVisited(recorded)) m_pVisited->push_back(recorded);
    return result;
}

template <class F>
int32_t DXI_CLookingType::Expand(cls_gclb0smb* type, F&& expand) {
    m_open.push_back(type);
    const int32_t result = expand();
    m_open.pop_back();
    return result;
}

int32_t DXI_CLookingType::VisitArray(cls_gclb0smb* array) {
    cls_gclb0smb* element = array->GetTypeSymbol();
    if (!element) return DXI_LOOKING_DONE;
    return VisitDependency(array, element, element->GetName(), "DXI_CLookingType::VisitArray");
}

int32_t DXI_CLookingType::_LookingStructureField(cls_gclb0smb* structure) {
    int32_t result = DXI_LOOKING_DONE;
    // A loop in one field does not end the scan: later fields are still visited, and the result
    // stays DXI_LOOKING_CYCLE.
    for (int32_t i = 0; i < structure->GetFieldCount(); ++i) {
        const cls_gclb0smb* field = structure->GetField(i);
        if (!field) continue;
        cls_gclb0smb* type = nullptr;
        if (field->GetObject() != gclb::OBJ_A) {
            type = field->GetTypeSymbol();
        } else {
            type = DXI_ArrayMemberType(m_pTypeTable, *field);
        }
        if (!type) continue;
        if (VisitDependency(structure, type, field->GetName(),
                            "DXI_CLookingType::_LookingStructureField") != DXI_LOOKING_DONE)
            result = DXI_LOOKING_CYCLE;
    }
    return result;
}

int32_t DXI_CLookingType::VisitDependency(cls_gclb0smb* holder, cls_gclb0smb* dependency,
                                          const std::string& name, const char* where) {
    cls_gclb0smb* recorded = Recorded(dependency);
    if (!recorded) return DXI_LOOKING_DONE;
    // Must come before Visit: an open type is not listed yet, so Visit would expand it again
    // without end. With X holding Y and Y holding X, the inner X is skipped and the list becomes
    // Y, X.
    if (IsOpen(recorded)) {
        QzCTrace_CTrace().Trace(std::string(where) + ", recursivity on <" + name + "> of <" +
                                holder->GetName() + ">");
        return DXI_LOOKING_CYCLE;
    }
    const int32_t result = Visit(dependency);
    // The hook sees the dependency as the list holds it.
    OnDependency(holder, recorded);
    return result;
}

void dxi_CStringTypeCollector::OnDependency(cls_gclb0smb* type, cls_gclb0smb* dependency) {
    // Relies on the hook running after the dependency's own visit, when the output already shows
    // whether it holds a STRING. For a second STRING field of the same structure the call returns
    // here, which keeps entries unique.
    if (!m_pOutput || m_output.Holds(*m_pOutput, type)) return;
    const bool holdsString =
        dependency ? m_output.Holds(*m_pOutput, dependency) : type->GetType() == gclb::T_STRING;
    if (holdsString) m_pOutput->push_back(type);
}

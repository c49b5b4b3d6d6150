/*
 * Walks a type depth first and appends each elementary leaf with its absolute offset and path. Two
 * stacks run in parallel, one of name parts and one of offsets, and a third list of open types
 * stops recursion. A structure pushes and pops an entry for each field, whereas an array uses up
 * the entry its caller pushed for it. Only the first element of an array is walked; the others are
 * copied from its leaves.
 */
#include "toolchain/image/Dtf_FlatType.h"

#include <algorithm>

#include "toolchain/core/Gclb_Symbols.h"
#include "platform/trace/QzCTrace.h"

namespace {

constexpr const char* kFlatArrow = " -> ";

// Offset of field `number` (from 1) in a structure's layout; 0 without one.
int32_t FlatFieldOffset(const cls_gclb0smb& structure, int32_t number) {
    // A symbol without a structure layout gives -1, which the maximum turns into 0, as it does any
    // negative offset.
    const auto* s = dynamic_cast<const cls_gclb0str*>(&structure);
    const int32_t offset = s ? s->GetFieldOffset(number) : -1;
    return std::max(offset, 0);
}

}  // namespace

DTF_CFlatTypeTool::~DTF_CFlatTypeTool() = default;

int32_t DTF_CFlatTypeTool::Processing(cls_gclb0smb* type, DTF_LeafList* leaves) {
    m_pLeaves = leaves;
    m_lResult = DTF_FLAT_DONE;
    ClearStacks();
    if (!type || !leaves) return m_lResult;
    // For an array this is the entry _ProcessingForArray pops; in the other cases it stays until
    // ClearStacks.
    Push(type->GetName(), 0);
    switch (type->GetObject()) {
        case gclb::OBJ_S:
            _ProcessingForStructure(type);
            break;
        case gclb::OBJ_A:
            _ProcessingForArray(type);
            break;
        default:
            OnLeaf(type, nullptr);
            break;
    }
    ClearStacks();
    return m_lResult;
}

void DTF_CFlatTypeTool::_ProcessingForStructure(cls_gclb0smb* structure) {
    m_open.push_back(structure);
    for (int32_t i = 0; i < structure->GetFieldCount(); ++i) {
        cls_gclb0smb* field = structure->GetField(i);
        if (!field) continue;
        // The offset on top is that of the enclosing object, so the sum is absolute: a structure
        // at 8 with a field at 4 gives 12. It must be read before the push.
        const int32_t offset = TopOffset() + FlatFieldOffset(*structure, i + 1);
        Push(field->GetName(), offset);
        if (field->GetObject() == gclb::OBJ_A) {
            // An array member is its own array type.
            Push(field->GetName(), offset);
            _ProcessingForArray(field);
        } else if (cls_gclb0smb* type = field->GetTypeSymbol();
                   type &&
                   !IsCycle(type, structure, "DTF_CFlatTypeTool::_ProcessingForStructure")) {
            if (type->GetObject() == gclb::OBJ_S) {
                _ProcessingForStructure(type);
            } else if (type->GetObject() == gclb::OBJ_A) {
                // A second entry on top of the field's own: the array pops this one, and the Pop
                // at the end of the loop takes the field's.
                Push(type->GetName(), offset);
                _ProcessingForArray(type);
            } else {
                OnLeaf(type, field);
            }
        }
        Pop();
    }
    m_open.pop_back();
}

void DTF_CFlatTypeTool::_ProcessingForArray(cls_gclb0smb* array) {
    m_open.push_back(array);
    // The list may already hold leaves of earlier fields or of the caller; those from here on
    // belong to this array.
    const size_t first = m_pLeaves->size();
    OnArrayBegin();
    cls_gclb0smb* element = array->GetTypeSymbol();
    bool elementIsLeaf = false;
    if (element && !IsCycle(element, array, "DTF_CFlatTypeTool::_ProcessingForArray")) {
        if (element->GetObject() == gclb::OBJ_S) {
            _ProcessingForStructure(element);
        } else if (element->GetObject() == gclb::OBJ_A) {
            Push(element->GetName(), TopOffset());
            _ProcessingForArray(element);
        } else {
            OnLeaf(element, array);
            elementIsLeaf = true;
        }
    }
    // The part and offset the caller pushed for this array.
    Pop();
    OnFirstElementDone();
    const int32_t count = array->GetElementCount();
    if (elementIsLeaf) OnArrayCount(count, element);
    // The test for a positive count also avoids a division by zero. An array of size 40 with 10
    // elements has a step of 4.
    const int32_t elementSize = count > 0 ? array->GetSize() / count : 0;
    // Fixed before copying, because each copy lengthens the list and would otherwise be copied
    // again.
    const size_t last = m_pLeaves->size();
    for (int32_t i = 1; i < count; ++i) {
        // Inner arrays are complete by now. For 2 elements of 3 values of size 4, the leaves at 0,
        // 4 and 8 are copied to 12, 16 and 20, and the inner index stands before the outer one in
        // the path.
        for (size_t k = first; k < last; ++k) CopyLeaf((*m_pLeaves)[k], i, elementSize);
        // Copies do not pass through OnLeaf, so a derived tool learns of them only here.
        OnElementCopied();
    }
    OnArrayEnd();
    m_open.pop_back();
}

void DTF_CFlatTypeTool::OnLeaf(cls_gclb0smb* leaf, cls_gclb0smb*) {
    std::string path;
    for (const std::string& part : m_parts) path += part;
    AddLeaf(TopOffset(), leaf, path + leaf->GetName());
}

void DTF_CFlatTypeTool::AddLeaf(int32_t offset, cls_gclb0smb* leaf, const std::string& path) {
    m_pLeaves->push_back(DTF_CFlatLeaf{offset, leaf, path});
}

void DTF_CFlatTypeTool::CopyLeaf(const DTF_CFlatLeaf& leaf, int32_t index, int32_t elementSize) {
    // The leaf is an entry of the list that grows here: take a copy first.
    DTF_CFlatLeaf copy = leaf;
    // Multiplied in 64 bits so that the product cannot overflow before it is narrowed.
    copy.m_lOffset = static_cast<int32_t>(copy.m_lOffset + int64_t{index} * elementSize);
    copy.m_strPath += "[ " + std::to_string(index) + " ]";
    m_pLeaves->push_back(std::move(copy));
}

void DTF_CFlatTypeTool::Push(const std::string& name, int32_t offset) {
    m_parts.push_back(name + kFlatArrow);
    m_offsets.push_back(offset);
}

void DTF_CFlatTypeTool::Pop() {
    if (!m_parts.empty()) m_parts.pop_back();
    if (!m_offsets.empty()) m_offsets.pop_back();
}

void DTF_CFlatTypeTool::ClearStacks() {
    m_parts.clear();
    m_offsets.clear();
    m_open.clear();
}

bool DTF_CFlatTypeTool::IsCycle(const cls_gclb0smb* type, const cls_gclb0smb* holder,
                                const char* where) {
    // Compares symbol pointers, not names, and only with types still open: a type used by two
    // fields side by side is no cycle.
    if (std::find(m_open.begin(), m_open.end(), type) == m_open.end()) return false;
    std::string text = std::string(where) + ", recursivity on <";
    text += type == holder ? holder->GetName() + ">"
                           : type->GetName() + "> in <" + holder->GetName() + ">";
    QzCTrace_CTrace().Trace(text);
    // Stays set for the rest of the run, while the caller merely skips this member and goes on.
    m_lResult = DTF_FLAT_CYCLE;
    return true;
}

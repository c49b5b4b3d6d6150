#pragma once
// The flattened type tool (DTF_CFlatTypeTool): lays a structure, array or
// function block instance type out as the list of its elementary leaves, each
// with its offset from the start of the object and its path, the names met on
// the way joined by " -> " ("T -> T.A -> INT"); the elements of an array
// after the first are copies of the first's leaves, moved by the element
// size, with "[ i ]" added to their paths.
//
// Takes: a type symbol of the compiler's type table (structures with their
// layout computed, arrays with their size). Leaves: the leaves appended to
// the caller's list, and the hooks called on the way, which a derived tool
// uses to note more of each leaf. A type that holds itself, directly or
// through other types, is traced and answered with DTF_FLAT_CYCLE; the
// leaves of the rest of the type are still listed.
#include <cstdint>
#include <string>
#include <vector>

class cls_gclb0smb;

// Results of DTF_CFlatTypeTool::Processing.
inline constexpr int32_t DTF_FLAT_DONE = 0;
inline constexpr int32_t DTF_FLAT_CYCLE = 1;

// One leaf: where it lies in the flattened object, its type symbol and path.
struct DTF_CFlatLeaf {
    int32_t m_lOffset = 0;
    cls_gclb0smb* m_pSymbol = nullptr;
    std::string m_strPath;
};
using DTF_LeafList = std::vector<DTF_CFlatLeaf>;

class DTF_CFlatTypeTool {
public:
    DTF_CFlatTypeTool() = default;
    virtual ~DTF_CFlatTypeTool();
    DTF_CFlatTypeTool(const DTF_CFlatTypeTool&) = delete;
    DTF_CFlatTypeTool& operator=(const DTF_CFlatTypeTool&) = delete;

    // Appends the leaves of `type` to `leaves` (the caller's list); a type
    // that is neither a structure nor an array is one leaf itself.
    int32_t Processing(cls_gclb0smb* type, DTF_LeafList* leaves);

    // A leaf met in `container` (the structure field or the array that holds
    // it; none for a type that is a leaf itself). The base lists it.
    virtual void OnLeaf(cls_gclb0smb* leaf, cls_gclb0smb* container);
    // An array of `count` elements of the elementary type `elementType`.
    virtual void OnArrayCount(int32_t count, cls_gclb0smb* elementType) {}
    // Before an array's first element is flattened.
    virtual void OnArrayBegin() {}
    // After the leaves of an element after the first were copied.
    virtual void OnElementCopied() {}
    // After the first element of an array was flattened.
    virtual void OnFirstElementDone() {}
    // After all elements of an array were listed.
    virtual void OnArrayEnd() {}

protected:
    // Appends a leaf at `offset` with `path`.
    void AddLeaf(int32_t offset, cls_gclb0smb* leaf, const std::string& path);
    // Appends the copy of `leaf` for element `index` of an array whose
    // elements are `elementSize` units apart.
    void CopyLeaf(const DTF_CFlatLeaf& leaf, int32_t index, int32_t elementSize);

    void _ProcessingForStructure(cls_gclb0smb* structure);
    void _ProcessingForArray(cls_gclb0smb* array);

private:
    void Push(const std::string& name, int32_t offset);
    void Pop();
    void ClearStacks();
    int32_t TopOffset() const { return m_offsets.empty() ? 0 : m_offsets.back(); }
    // True when `type` is being flattened further up (a cycle); traces it.
    bool IsCycle(const cls_gclb0smb* type, const cls_gclb0smb* holder, const char* where);

    std::vector<std::string> m_parts;
    std::vector<int32_t> m_offsets;
    // The structures and arrays being flattened, outermost first.
    std::vector<const cls_gclb0smb*> m_open;
    DTF_LeafList* m_pLeaves = nullptr;
    int32_t m_lResult = DTF_FLAT_DONE;
};

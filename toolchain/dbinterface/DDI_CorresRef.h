#pragma once
// DDI_CManageCorresRef: which compiler type reference stands for which type
// of which library.
//
// Every database (the project and each attached library) numbers its types
// by its own reference; the compilers need one numbering for the whole
// build. References 1 to 18 are the elementary types with their fixed
// numbers; every other type gets a number from 19 upward as the type table
// is built. Library index 0 is the project.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Compiler type references of the elementary types (the database's fixed
// numbering of the elementary types).
inline constexpr int32_t DDI_FIRST_USER_TYPE_REF = 19;
// The elementary reference of a type name (BOOL 1 ... LWORD 18), 0 for
// another name; the name is compared without regard to case.
int32_t DDI_ElementaryReferenceOfName(const std::string& name);

class DDI_CManageCorresRef {
public:
    struct Entry {
        int32_t libraryTypeRef = 0;
        int32_t libraryIndex = 0;
        int32_t compilerRef = 0;
    };

    DDI_CManageCorresRef();

    // The compiler type reference of a library type, -1 (with a trace line)
    // when none was recorded.
    int32_t GetRefTypeInCompiler(int32_t libraryIndex, int32_t libraryTypeRef) const;
    // Records a new correspondence; refused (trace) when the compiler
    // reference is taken already.
    void AddTypeCorres(int32_t libraryTypeRef, int32_t libraryIndex, int32_t compilerRef);
    // Records a correspondence without that check: two library types may
    // then share one compiler reference.
    void SetTypeCorres(int32_t libraryTypeRef, int32_t libraryIndex, int32_t compilerRef);
    // For an elementary row (data type 1) named like an elementary type, its
    // elementary reference; otherwise the next free compiler reference.
    int32_t NextCompilerRef(int32_t refDataType, const std::string& name) const;
    // The library of the entry at a compiler reference, -1 when none.
    int32_t GetLibraryOfCompilerRef(int32_t compilerRef) const;
    void Clear();

private:
    void Record(int32_t libraryTypeRef, int32_t libraryIndex, int32_t compilerRef);

    // By compiler reference: points into the per-library arrays.
    std::vector<Entry*> m_byCompiler;
    // By library index, then library type reference; owns the entries.
    std::vector<std::vector<std::unique_ptr<Entry>>> m_byLibrary;
};

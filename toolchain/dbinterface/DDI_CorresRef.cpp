/*
 * Translates the type numbers of the project and its libraries into one compiler numbering,
 * through two linked views of the same entries: m_byLibrary owns them and answers
 * GetRefTypeInCompiler, m_byCompiler points at them and answers GetLibraryOfCompilerRef.
 * AddTypeCorres and SetTypeCorres both end in Record, which keeps the two views in step.
 * NextCompilerRef proposes a number but reserves nothing, so asking twice without a record in
 * between can give the same number. A failed lookup returns -1.
 */
#include "toolchain/dbinterface/DDI_CorresRef.h"

#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

#include <array>

namespace {

constexpr std::array<const char*, 18> kElementaryNames = {
    "BOOL",  "SINT", "DINT",  "REAL", "TIME", "STRING", "INT",  "LINT", "USINT",
    "UINT", "UDINT", "ULINT", "DATE", "LREAL", "BYTE",  "WORD", "DWORD", "LWORD"};

using plat::trace::Trace;

}  // namespace

int32_t DDI_ElementaryReferenceOfName(const std::string& name) {
    // The reference is the place in the table plus one, so the order of the names is part of the
    // numbering: "dint" matches index 2 and gives 3.
    for (size_t i = 0; i < kElementaryNames.size(); ++i)
        if (plat::text::EqualsNoCase(name, kElementaryNames[i])) return static_cast<int32_t>(i + 1);
    return 0;
}

DDI_CManageCorresRef::DDI_CManageCorresRef() { Clear(); }

void DDI_CManageCorresRef::Clear() {
    m_byLibrary.clear();
    // Leaves places 0 to 18 empty, so the first number NextCompilerRef takes from the size is 19
    // even when no elementary type is recorded.
    m_byCompiler.assign(DDI_FIRST_USER_TYPE_REF, nullptr);
}

int32_t DDI_CManageCorresRef::GetRefTypeInCompiler(int32_t libraryIndex, int32_t libraryTypeRef) const {
    const std::string library = std::to_string(libraryIndex);
    const std::string type = std::to_string(libraryTypeRef);
    if (libraryIndex < 0 || static_cast<size_t>(libraryIndex) >= m_byLibrary.size()) {
        Trace("DDI_CManageCorresRef::GetRefInCompiler (size): the library: " + library + " is not referenced");
        return -1;
    }
    const auto& types = m_byLibrary[static_cast<size_t>(libraryIndex)];
    if (types.empty()) {
        Trace("DDI_CManageCorresRef::GetRefTypeInCompiler: the library: " + library + " is not referenced");
        return -1;
    }
    if (libraryTypeRef < 0 || static_cast<size_t>(libraryTypeRef) >= types.size()) {
        Trace("DDI_CManageCorresRef::GetRefTypeInCompiler (size): the type: " + type +
              " is not referenced in the library: " + library);
        return -1;
    }
    const auto& entry = types[static_cast<size_t>(libraryTypeRef)];
    if (!entry) {
        Trace("DDI_CManageCorresRef::GetRefTypeInCompiler: the type: " + type + " is not referenced in the library: " +
              library);
        return -1;
    }
    return entry->compilerRef;
}

void DDI_CManageCorresRef::AddTypeCorres(int32_t libraryTypeRef, int32_t libraryIndex, int32_t compilerRef) {
    // A number past the end of the array counts as free; Record then grows the array to fit.
    if (compilerRef >= 0 && static_cast<size_t>(compilerRef) < m_byCompiler.size() &&
        m_byCompiler[static_cast<size_t>(compilerRef)]) {
        Trace("DDI_CManageCorresRef::AddTypeCorres: the type reference: " + std::to_string(compilerRef) +
              " exists in the compiler");
        return;
    }
    Record(libraryTypeRef, libraryIndex, compilerRef);
}

void DDI_CManageCorresRef::SetTypeCorres(int32_t libraryTypeRef, int32_t libraryIndex, int32_t compilerRef) {
    Record(libraryTypeRef, libraryIndex, compilerRef);
}

// When two types share a number, the compiler array holds the one recorded last, while both keep
// their library slots and still resolve. A negative number is dropped without a trace line.
void DDI_CManageCorresRef::Record(int32_t libraryTypeRef, int32_t libraryIndex, int32_t compilerRef) {
    if (compilerRef < 0 || libraryIndex < 0 || libraryTypeRef < 0) return;
    auto entry = std::make_unique<Entry>(Entry{libraryTypeRef, libraryIndex, compilerRef});
    if (static_cast<size_t>(compilerRef) >= m_byCompiler.size())
        m_byCompiler.resize(static_cast<size_t>(compilerRef) + 1, nullptr);
    m_byCompiler[static_cast<size_t>(compilerRef)] = entry.get();
    if (static_cast<size_t>(libraryIndex) >= m_byLibrary.size())
        m_byLibrary.resize(static_cast<size_t>(libraryIndex) + 1);
    auto& types = m_byLibrary[static_cast<size_t>(libraryIndex)];
    if (static_cast<size_t>(libraryTypeRef) >= types.size()) types.resize(static_cast<size_t>(libraryTypeRef) + 1);
    auto& slot = types[static_cast<size_t>(libraryTypeRef)];
    // An entry replaced in its library slot must not stay behind in the
    // by-compiler array.
    if (slot)
        for (Entry*& p : m_byCompiler)
            if (p == slot.get()) p = nullptr;
    m_byCompiler[static_cast<size_t>(compilerRef)] = entry.get();
    // Frees the replaced entry, so it comes after the loop that clears the pointers to it.
    slot = std::move(entry);
}

int32_t DDI_CManageCorresRef::NextCompilerRef(int32_t refDataType, const std::string& name) const {
    if (refDataType == 1)
        if (int32_t elementary = DDI_ElementaryReferenceOfName(name)) return elementary;
    // The size is one past the highest place in use, so gaps below it are not filled.
    return m_byCompiler.empty() ? 1 : static_cast<int32_t>(m_byCompiler.size());
}

int32_t DDI_CManageCorresRef::GetLibraryOfCompilerRef(int32_t compilerRef) const {
    if (compilerRef < 0 || static_cast<size_t>(compilerRef) >= m_byCompiler.size()) return -1;
    const Entry* e = m_byCompiler[static_cast<size_t>(compilerRef)];
    return e ? e->libraryIndex : -1;
}

// The type table from the database: the elementary, array and structure
// types of the project and its libraries declared as compiler symbols in
// the order their dependencies allow, numbered through the type-reference
// correspondence and compared with types of the same name.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"

#include <algorithm>

using namespace gclb;
using plat::text::EqualsNoCase;
using plat::text::ToUpperAscii;

namespace {

constexpr int32_t kElementary = 1;

// Ties a named type to the name its row carries in the database and to the compiler code its
// symbol gets. The references differ by library, so FindNamedTypes looks them up by name.
struct NamedType {
    DDI_ENamedType type;
    const char* name;
    uint32_t code;
};
// BYTE, WORD, DWORD and LWORD share the codes of USINT, UINT, UDINT and ULINT, which is why
// MapByteTypes can put one reference in place of the other.
constexpr NamedType kNamedTypes[] = {
    {DDI_USINT, "USINT", T_USINT}, {DDI_INT, "INT", T_INT},       {DDI_UINT, "UINT", T_UINT},
    {DDI_UDINT, "UDINT", T_UDINT}, {DDI_LINT, "LINT", T_LINT},    {DDI_ULINT, "ULINT", T_ULINT},
    {DDI_DATE, "DATE", T_DATE},    {DDI_LREAL, "LREAL", T_LREAL}, {DDI_BYTE, "BYTE", T_USINT},
    {DDI_WORD, "WORD", T_UINT},    {DDI_DWORD, "DWORD", T_UDINT}, {DDI_LWORD, "LWORD", T_ULINT},
};
// The byte types and the types whose references replace theirs.
constexpr std::pair<DDI_ENamedType, DDI_ENamedType> kByteTypes[] = {
    {DDI_BYTE, DDI_USINT}, {DDI_WORD, DDI_UINT}, {DDI_DWORD, DDI_UDINT}, {DDI_LWORD, DDI_ULINT}};
// The codes of the basic types by their fixed reference (1 to 6).
constexpr uint32_t kBasicCodes[] = {T_BOOL, T_SINT, T_DINT, T_REAL, T_TIME, T_STRING};

using ElemRow = Ruk_CQElemAndArrayTypes;
using StructRow = Ruk_CQStructures;
using Items = std::vector<Ruk_CObList::Item>;

template <class Row>
Row* RowAt(Items& items, size_t i) {
    // The cast is unchecked: it relies on BuildLibrary having dropped the rows of other classes
    // from the list first.
    return static_cast<Row*>(items[i].get());
}

// The end of the run of rows from `begin` that share `key(row)`.
template <class Row, class Key>
size_t RunEnd(Items& items, size_t begin, Key&& key) {
    // `begin` must be a valid index; the run then has at least one row, so the callers' loops
    // advance. Only neighbours count: references 12, 12, 12, 15 from 0 give 3, while a 12 after
    // the 15 would start a new run.
    size_t end = begin + 1;
    while (end < items.size() && key(*RowAt<Row>(items, end)) == key(*RowAt<Row>(items, begin))) ++end;
    return end;
}

// The rows a build has declared leave its working list; they stay the
// interface's (BuildTypeTable gives them back to their lists).
void Erase(Items& items, size_t begin, size_t end) {
    // Erasing an item that still owns its row would delete the row, and the pointers
    // BuildTypeTable and m_elemTypesByRef hold to it would dangle.
    for (size_t i = begin; i < end; ++i) (void)items[i].release();
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end));
}

// Reads either class of row, so one function serves both kinds of list; a null or empty list
// counts as 0.
int32_t MaxReference(const Ruk_CObList* rows) {
    int32_t largest = 0;
    if (!rows) return 0;
    for (const auto& item : *rows) {
        if (const auto* e = dynamic_cast<const ElemRow*>(item.get())) largest = std::max(largest, e->m_RefDefType);
        if (const auto* s = dynamic_cast<const StructRow*>(item.get()))
            largest = std::max(largest, s->m_Struct_RefDefType);
    }
    return largest;
}

}  // namespace

// One run of BuildTypeTable over the interface's loaded type lists.
class DDI_CTypeBuilder {
public:
    // Keeps references to both arguments, so a builder must not outlive them; BuildTypeTable uses
    // it as a temporary for a single Run.
    DDI_CTypeBuilder(DDI_CDbInterface& ddi, cls_gclb0tsy& table) : m_ddi(ddi), m_table(table) {}

    int32_t Run();

private:
    int32_t BuildLibrary(int32_t library, Ruk_CObList& elem, Ruk_CObList& structures);
    // Both Add methods make one pass: they declare what they can, take those rows out of `items`
    // and leave the rows that wait for another type. 0 means no error, not that the list is empty.
    int32_t AddElemAndArrayTypes(Items& items, int32_t library);
    int32_t AddStructures(Items& items, int32_t library);
    // The compiler code of a type's own reference (basic or named), 0 when
    // it has none.
    uint32_t OwnCode(int32_t reference, int32_t library);
    // The type symbol of a reference of a library, null when not declared.
    cls_gclb0smb* TypeSymbol(int32_t reference, int32_t library) const {
        // Two steps: the correspondence turns the database reference into the compiler number, and
        // the table is asked for that number. A null result is what makes a type wait for a later
        // pass.
        return m_table.GetAt(m_ddi.GetCompilerTypeRef(reference, library));
    }
    // A type whose name is declared already; 0, or 8 after an error.
    int32_t Duplicate(const std::string& name, cls_gclb0smb* existing, cls_gclb0smb* candidate, int32_t dataType,
                      int32_t access, int32_t reference, int32_t library);
    // Adds a dimension to an array symbol; false (reported) beyond ten.
    bool AddDimension(cls_gclb0smb& array, int32_t start, int32_t end, int32_t stringSize);
    // A new array or simple type symbol of a row, not added to any table.
    cls_gclb0smb* MakeType(cls_gclb0tsy& owner, const ElemRow& row, bool array, uint32_t code,
                           cls_gclb0smb* base, int32_t number);

    DDI_CDbInterface& m_ddi;
    cls_gclb0tsy& m_table;
    // The number of the next structure field. Fields have no entry in the correspondence, so their
    // numbers start above the bound Run works out from all database references.
    int32_t m_lNextField = 0;
};

void DDI_CDbInterface::LoadTypes() {
    if (!m_bConnected) return;
    QuietThread quiet(*this);
    m_server.DsGetElementaryAndArrayTypes(m_projectElemTypes);
    // The index points at rows owned by the lists, so it is valid only while those rows live.
    // Arrays are left out, and so IsElementaryTypeRef and GetTypeName do not take them for
    // elementary types.
    for (const auto* row : m_projectElemTypes.OfType<ElemRow>())
        if (row->m_RefDataType == kElementary) m_elemTypesByRef[0][row->m_RefDefType] = row;
    m_server.DsGetStructureTypes(m_projectStructures);
    for (const auto& library : m_libraries) {
        const int32_t reference = library->m_lRefLibrary;
        Ruk_CObList& elem = m_libraryElemTypes[reference];
        m_server.DsGetElementaryAndArrayTypesForLib(elem, reference);
        for (const auto* row : elem.OfType<ElemRow>())
            if (row->m_RefDataType == kElementary) m_elemTypesByRef[reference][row->m_RefDefType] = row;
        m_server.DsGetStructureTypesForLib(m_libraryStructures[reference], reference);
    }
}

int DDI_CDbInterface::IsElementaryTypeRef(int32_t typeReference) const {
    auto it = m_elemTypesByRef.find(0);
    return it != m_elemTypesByRef.end() && it->second.count(typeReference) ? 1 : 0;
}

int32_t DDI_CDbInterface::GetCompilerTypeRef(int32_t typeReference, int32_t libraryReference) const {
    // The six basic types have the same number on both sides in every library, so they need no
    // entry in the correspondence.
    if (typeReference >= 1 && typeReference <= 6) return typeReference;
    return m_corres.GetRefTypeInCompiler(libraryReference, typeReference);
}

int32_t DDI_CDbInterface::MapByteTypes(int32_t typeReference, int32_t libraryIndex) {
    // A named type that a library lacks has reference 0, so a 0 passed in would match the first
    // missing byte type; it is returned before the comparison.
    if (typeReference <= 0) return typeReference;
    for (const auto& [byteType, wordType] : kByteTypes)
        if (typeReference == GetNamedTypeRef(byteType, libraryIndex)) {
            const int32_t mapped = GetNamedTypeRef(wordType, libraryIndex);
            // With BYTE at 20 and USINT at 7, 20 becomes 7. If the library has no USINT the
            // reference stays 20. Mapping 7 again changes nothing, so rows may pass through here
            // on each build.
            return mapped ? mapped : typeReference;
        }
    return typeReference;
}

// Only raises flags, never clears them. LINT, ULINT and LREAL count as extended in any case, the
// other named types only when `extendedCounts` is set.
void DDI_CDbInterface::NoteTypeUse(int32_t typeReference, int32_t libraryIndex, bool extendedCounts) {
    if (typeReference <= 6) return;
    auto is = [&](DDI_ENamedType t) { return typeReference == GetNamedTypeRef(t, libraryIndex); };
    if (is(DDI_LINT)) m_bLIntUsed = m_bExtendedUsed = 1;
    if (is(DDI_ULINT)) m_bULIntUsed = m_bExtendedUsed = 1;
    if (is(DDI_LREAL)) m_bLRealUsed = m_bExtendedUsed = 1;
    if (extendedCounts)
        for (DDI_ENamedType t :
             {DDI_USINT, DDI_INT, DDI_UINT, DDI_UDINT, DDI_DATE, DDI_BYTE, DDI_WORD, DDI_DWORD, DDI_LWORD})
            if (is(t)) m_bExtendedUsed = 1;
}

void DDI_CDbInterface::FindNamedTypes() {
    for (const auto& [library, rows] : m_elemTypesByRef)
        for (const auto& [reference, object] : rows) {
            if (reference < 7) continue;
            // The cast holds because LoadTypes puts nothing but ElemRow objects into this index.
            const auto* row = static_cast<const ElemRow*>(object);
            for (const NamedType& named : kNamedTypes)
                if (EqualsNoCase(row->m_Name, named.name)) SetNamedTypeRef(named.type, reference, library);
        }
    // Has to follow the loop above: MapByteTypes compares with the named references that loop has
    // just set. It changes the cached symbols in place.
    for (auto& [reference, symbol] : m_symbolCache)
        if (symbol) symbol->m_RefDefType = MapByteTypes(symbol->m_RefDefType, symbol->m_RefLibrary);
}

int32_t DDI_CDbInterface::BuildTypeTable(cls_gclb0tsy& typeTable) {
    m_pTypeTable = &typeTable;
    // The layout is copied, with a default one for a table without layout, but the table itself is
    // kept by address and must live as long as m_pTypeTable is used.
    m_descriptorLayout = typeTable.GetLayout() ? *typeTable.GetLayout() : gclb::TargetLayout{};
    // The builder takes the rows out of the lists as it declares them; the
    // lists get them back in their order, for the next code kind or resource.
    std::vector<Ruk_CObList*> lists = {&m_projectElemTypes, &m_projectStructures};
    for (const auto& library : m_libraries) {
        lists.push_back(&m_libraryElemTypes[library->m_lRefLibrary]);
        lists.push_back(&m_libraryStructures[library->m_lRefLibrary]);
    }
    // Plain pointers that remember the full content and order of each list. They stay valid
    // because the builder releases rows and never deletes them; code that drops a row in any other
    // way would break the restore below.
    std::vector<std::vector<Ruk_CObject*>> rows;
    for (Ruk_CObList* list : lists) {
        rows.emplace_back();
        for (const auto& item : list->Items()) rows.back().push_back(item.get());
    }
    const int32_t result = DDI_CTypeBuilder(*this, typeTable).Run();
    for (size_t i = 0; i < lists.size(); ++i) {
        Items& items = lists[i]->Items();
        // Rows still in the list, such as those left after an error, are in the snapshot too. They
        // are released first so that each row ends up with one owner, whatever the result was.
        for (auto& item : items) (void)item.release();
        items.clear();
        for (Ruk_CObject* row : rows[i]) items.emplace_back(row);
    }
    return result;
}

int32_t DDI_CTypeBuilder::Run() {
    // A first free number above every database reference.
    int32_t elemBound = MaxReference(&m_ddi.m_projectElemTypes);
    // The maxima are added up, which can't fall below any single one. Elementary maxima of 40, 30
    // and 25 give 95, structure maxima of 10, 20 and 0 give 30, and the first free number is 96.
    int32_t structBound = MaxReference(&m_ddi.m_projectStructures);
    for (const auto& library : m_ddi.m_libraries) {
        elemBound += MaxReference(ddi_rows::Slot(m_ddi.m_libraryElemTypes, library->m_lRefLibrary));
        structBound += MaxReference(ddi_rows::Slot(m_ddi.m_libraryStructures, library->m_lRefLibrary));
    }
    m_lNextField = std::max(elemBound, structBound) + 1;
    m_table.SetNextNumber(m_lNextField);
    // Must come before any library is built: OwnCode, MapByteTypes and the skipping of byte types
    // all compare with the references it sets.
    m_ddi.FindNamedTypes();

    int32_t result = 0;
    std::vector<int32_t> libraries;
    for (const auto& library : m_ddi.m_libraries) libraries.push_back(library->m_lRefLibrary);
    // Sorting through reverse iterators gives descending order, 5, 3, 1 for instance. A type can
    // use types of its own library or of one built earlier, so the project, built last, can use
    // those of every library.
    std::sort(libraries.rbegin(), libraries.rend());
    // Whether the basic types will come from a library: the library built
    // first (the highest reference) defines elementary or array types.
    const bool basicFromLibrary = !libraries.empty() && !m_ddi.m_libraryElemTypes[libraries.front()].IsEmpty();
    for (int32_t library : libraries) {
        // The first failing library ends the run; the project's types are then not tried, and the
        // error below is reported on top of the specific one.
        result = BuildLibrary(library, m_ddi.m_libraryElemTypes[library], m_ddi.m_libraryStructures[library]);
        if (result != 0) break;
    }
    if (result == 0) {
        // The basic types came from the libraries already: the project's
        // built-in rows of them go, wherever they stand in its list.
        if (basicFromLibrary)
            std::erase_if(m_ddi.m_projectElemTypes.Items(), [](Ruk_CObList::Item& item) {
                // Reference and name must agree: a row with reference 3 goes only if its name also
                // yields 3. A row with another name stays and is declared like the rest.
                const auto* row = dynamic_cast<const ElemRow*>(item.get());
                const bool basic = row && row->m_RefDataType == kElementary && row->m_RefDefType <= 6 &&
                                   DDI_ElementaryReferenceOfName(row->m_Name) == row->m_RefDefType;
                // Released, not deleted, since BuildTypeTable puts the row back into the project's
                // list afterwards.
                if (basic) (void)item.release();
                return basic;
            });
        result = BuildLibrary(0, m_ddi.m_projectElemTypes, m_ddi.m_projectStructures);
    }
    // Fields took their numbers from m_lNextField and not from the table, so the table's counter
    // is moved past them; otherwise later symbols could get the number of a field.
    m_table.SetNextNumber(std::max(m_table.GetNextNumber(), m_lNextField));
    if (result != 0) m_ddi.ReportError(ddi_msg::LOAD_FAILED);
    return result;
}

// Repeats passes over both lists until they are empty. An array of a structure waits in the first
// pass, the structure is declared after it, and the second pass declares the array.
int32_t DDI_CTypeBuilder::BuildLibrary(int32_t library, Ruk_CObList& elem, Ruk_CObList& structures) {
    Items& elemItems = elem.Items();
    Items& structItems = structures.Items();
    std::erase_if(elemItems, [](Ruk_CObList::Item& i) {
        // The comma expression lets go of the row and yields true, so erase_if removes the item
        // without deleting a row that BuildTypeTable will restore.
        return !dynamic_cast<const ElemRow*>(i.get()) && (i.release(), true);
    });
    std::erase_if(structItems, [](Ruk_CObList::Item& i) {
        return !dynamic_cast<const StructRow*>(i.get()) && (i.release(), true);
    });
    while (!elemItems.empty() || !structItems.empty()) {
        const size_t elemBefore = elemItems.size(), structBefore = structItems.size();
        int32_t result = AddElemAndArrayTypes(elemItems, library);
        if (result == 0) result = AddStructures(structItems, library);
        if (result != 0) return result;
        // Each pass must take out at least one row. Types that wait for each other or for an
        // undeclared type therefore end in an error instead of an endless loop.
        if (elemItems.size() == elemBefore && structItems.size() == structBefore) {
            if (library == 0) {
                m_ddi.ReportError(ddi_msg::PROJECT_TYPES_UNRESOLVED);
            } else {
                std::string path;
                m_ddi.GetLibraryPath(library, path);
                m_ddi.ReportErrorText(ddi_msg::LIBRARY_TYPES_UNRESOLVED, path);
            }
            return ddi_msg::LOAD_FAILED;
        }
    }
    return 0;
}

uint32_t DDI_CTypeBuilder::OwnCode(int32_t reference, int32_t library) {
    // The basic references are the same in all libraries and index the table directly: 3 gives
    // kBasicCodes[2], T_DINT. The named ones depend on the library.
    if (reference >= 1 && reference <= 6) return kBasicCodes[reference - 1];
    for (const NamedType& named : kNamedTypes)
        if (reference == m_ddi.GetNamedTypeRef(named.type, library)) return named.code;
    return 0;
}

bool DDI_CTypeBuilder::AddDimension(cls_gclb0smb& array, int32_t start, int32_t end, int32_t stringSize) {
    const int32_t n = array.GetCount();
    // The count is also the index of the next dimension, so the test has to come before the bounds
    // are written. A symbol with two dimensions gets its third at index 2.
    if (n >= GCLB_MAX_DIMENSIONS) {
        m_ddi.ReportErrorText(ddi_msg::TOO_MANY_DIMENSIONS, array.GetName());
        return false;
    }
    array.SetLowBound(n, start);
    array.SetHighBound(n, end);
    array.SetCount(n + 1);
    // The length goes in before ComputeSize so that the new size takes it into account; 0 leaves
    // the length as it was.
    if (stringSize > 0) array.SetLength(stringSize);
    array.ComputeSize();
    return true;
}

cls_gclb0smb* DDI_CTypeBuilder::MakeType(cls_gclb0tsy& owner, const ElemRow& row, bool array, uint32_t code,
                                         cls_gclb0smb* base, int32_t number) {
    cls_gclb0smb* s = owner.NewSymbol(array ? OBJ_A : OBJ_V);
    s->SetCode((array ? OBJ_A : OBJ_V) | GEN_T | code);
    // Names are stored in upper case because the callers search the table with upper-case names; a
    // name stored as written could escape the test for duplicates.
    s->put_text(ToUpperAscii(row.m_Name));
    s->SetNumber(number);
    s->SetOrder(row.m_Order);
    // A basic or named type has no base and is its own type symbol; for an array or a derived type
    // this is the element or base type.
    s->SetTypeSymbol(base ? base : s);
    if (!array && row.m_StringSize > 0) s->SetLength(row.m_StringSize);
    s->ComputeSize();
    return s;
}

int32_t DDI_CTypeBuilder::AddElemAndArrayTypes(Items& items, int32_t library) {
    for (size_t begin = 0; begin < items.size();) {
        // An array has one row per dimension, all with the same reference, so a run is one type:
        // bounds 1 to 10 and 0 to 3 under reference 12 make one symbol with two dimensions.
        const size_t end = RunEnd<ElemRow>(items, begin, [](const ElemRow& r) { return r.m_RefDefType; });
        ElemRow& row = *RowAt<ElemRow>(items, begin);
        // The first row decides for the whole run; bounds of 0 and 0 mark a simple type.
        const bool array = row.m_Start != 0 || row.m_End != 0;
        const int32_t rowLibrary = row.m_RefLibrary != 0 ? row.m_RefLibrary : library;
        if (!array && (row.m_RefDefType == m_ddi.GetNamedTypeRef(DDI_BYTE, library) ||
                       row.m_RefDefType == m_ddi.GetNamedTypeRef(DDI_WORD, library) ||
                       row.m_RefDefType == m_ddi.GetNamedTypeRef(DDI_DWORD, library) ||
                       row.m_RefDefType == m_ddi.GetNamedTypeRef(DDI_LWORD, library))) {
            // Byte types get no symbol of their own, since their uses are mapped to the unsigned
            // types. `begin` stays put, because erasing moves the next run to that index.
            Erase(items, begin, end);
            continue;
        }
        // Done before the base is looked up: a byte type has no symbol, so an unmapped reference
        // to one would wait forever.
        row.m_RefDefType1 = m_ddi.MapByteTypes(row.m_RefDefType1, rowLibrary);
        if (array) m_ddi.NoteTypeUse(row.m_RefDefType1, rowLibrary);
        const std::string name = ToUpperAscii(row.m_Name);
        uint32_t code = array ? 0 : OwnCode(row.m_RefDefType, library);
        cls_gclb0smb* base = nullptr;
        if (code == 0) {
            base = TypeSymbol(row.m_RefDefType1, rowLibrary);
            if (!base) {
                begin = end;  // waits for its base type
                continue;
            }
            code = base->GetType();
        }
        if (cls_gclb0smb* existing = m_table.FindByName(name)) {
            cls_gclb0tsy scratch(m_table.GetLayout(), nullptr);
            cls_gclb0smb* candidate = MakeType(scratch, row, array, code, base, 0);
            // Added at once so that the scratch table owns the candidate on every way out, the
            // early return for too many dimensions included.
            scratch.Add(candidate);
            for (size_t i = begin; array && i < end; ++i) {
                const ElemRow& dim = *RowAt<ElemRow>(items, i);
                if (!AddDimension(*candidate, dim.m_Start, dim.m_End, dim.m_StringSize)) return ddi_msg::LOAD_FAILED;
            }
            const int32_t result = Duplicate(name, existing, candidate, row.m_RefDataType, row.m_RefTypeAccess,
                                             row.m_RefDefType, library);
            if (result != 0) return result;
            Erase(items, begin, end);
            continue;
        }
        auto& corres = m_ddi.Correspondence();
        const int32_t number = corres.NextCompilerRef(row.m_RefDataType, row.m_Name);
        cls_gclb0smb* symbol = MakeType(m_table, row, array, code, base, number);
        // Basic types are entered under library 0 whichever library brings them; all others under
        // their own library, as the same reference can mean another type elsewhere.
        if (OwnCode(row.m_RefDefType, library) != 0 && row.m_RefDefType <= 6)
            corres.AddTypeCorres(row.m_RefDefType, 0, number);
        else
            corres.AddTypeCorres(row.m_RefDefType, library, number);
        // Added before the dimensions, so the table already owns the symbol if one of them is
        // refused.
        m_table.Add(symbol);
        for (size_t i = begin; array && i < end; ++i) {
            const ElemRow& dim = *RowAt<ElemRow>(items, i);
            if (!AddDimension(*symbol, dim.m_Start, dim.m_End, dim.m_StringSize)) return ddi_msg::LOAD_FAILED;
        }
        Erase(items, begin, end);
    }
    return 0;
}

int32_t DDI_CTypeBuilder::AddStructures(Items& items, int32_t library) {
    for (size_t begin = 0; begin < items.size();) {
        const size_t end = RunEnd<StructRow>(items, begin, [](const StructRow& r) { return r.m_Struct_RefDefType; });
        const StructRow& head = *RowAt<StructRow>(items, begin);
        const std::string name = ToUpperAscii(head.m_Struct_Name);
        cls_gclb0smb* existing = m_table.FindByName(name);
        cls_gclb0tsy scratch(m_table.GetLayout(), nullptr);
        // If the name is taken, the structure is still built in full, but in the scratch table,
        // just to be compared with the declared one.
        cls_gclb0tsy& owner = existing ? scratch : m_table;
        cls_gclb0smb* structure = owner.NewSymbol(OBJ_S);
        structure->SetCode(OBJ_S | GEN_T);
        structure->put_text(name);
        // A structure compared with one of its name lives in a scratch table
        // numbered from 0.
        structure->SetNumber(existing ? 0 : m_ddi.Correspondence().NextCompilerRef(5, name));
        int32_t scratchNumber = 1;
        std::vector<cls_gclb0smb*> fields;
        bool waiting = false;
        for (size_t i = begin; i < end; ++i) {
            StructRow& row = *RowAt<StructRow>(items, i);
            // A row without a field only carries the structure itself; a structure made of such
            // rows alone is declared with no fields.
            if (row.m_Field_RefField == 0) continue;
            const int32_t fieldLibrary = row.m_Field_RefLibrary != 0 ? row.m_Field_RefLibrary : library;
            row.m_Field_RefDefType1 = m_ddi.MapByteTypes(row.m_Field_RefDefType1, fieldLibrary);
            m_ddi.NoteTypeUse(row.m_Field_RefDefType1, fieldLibrary);
            cls_gclb0smb* type = TypeSymbol(row.m_Field_RefDefType1, fieldLibrary);
            if (!type) {
                waiting = true;
                break;
            }
            // Fields are table symbols too, under their qualified name, such as POINT.X, so equal
            // field names in different structures do not clash.
            const std::string fieldName = name + "." + ToUpperAscii(row.m_Field_Name);
            if (!existing && m_table.FindByName(fieldName)) {
                m_ddi.ReportErrorText(ddi_msg::DUPLICATE_NAME, fieldName);
                continue;
            }
            cls_gclb0smb* field = owner.NewSymbol(OBJ_V);
            field->SetCode(OBJ_V | GEN_T | type->GetType());
            field->put_text(fieldName);
            // Numbers taken by a structure that then has to wait are not given back; the retry
            // takes new ones, so field numbers can have gaps.
            field->SetNumber(existing ? scratchNumber++ : m_lNextField++);
            field->SetOrder(row.m_Field_Order);
            field->SetTypeSymbol(type);
            if (row.m_Field_StringSize > 0) field->SetLength(row.m_Field_StringSize);
            field->ComputeSize();
            // The position is the count of fields kept so far, not the row index, so skipped rows
            // leave no hole.
            structure->AddField(static_cast<int32_t>(fields.size()), field);
            fields.push_back(field);
        }
        if (waiting) {
            // No table has been given these symbols yet, so they are deleted by hand. The rows
            // stay in the list and the structure is built anew in the next pass.
            for (cls_gclb0smb* f : fields) delete f;
            delete structure;
            begin = end;
            continue;
        }
        structure->SetFieldCount(static_cast<int32_t>(fields.size()));
        if (!fields.empty()) structure->ComputeSize();
        if (existing) {
            for (cls_gclb0smb* f : fields) scratch.Add(f);  // the scratch table deletes them
            scratch.Add(structure);
            const int32_t result = Duplicate(name, existing, structure, head.m_Struct_RefDataType,
                                             head.m_Struct_RefTypeAccess, head.m_Struct_RefDefType, library);
            if (result != 0) return result;
            Erase(items, begin, end);
            continue;
        }
        m_table.Add(structure);
        for (cls_gclb0smb* f : fields) m_table.Add(f);
        // From here on TypeSymbol finds the structure, so a later one in the same pass can already
        // have a field of this type.
        m_ddi.Correspondence().AddTypeCorres(head.m_Struct_RefDefType, library, structure->GetNumber());
        Erase(items, begin, end);
    }
    return 0;
}

int32_t DDI_CTypeBuilder::Duplicate(const std::string& name, cls_gclb0smb* existing, cls_gclb0smb* candidate,
                                    int32_t dataType, int32_t access, int32_t reference, int32_t library) {
    // Only non-elementary types with access 1 are reported. For the rest the existing symbol is
    // taken without comparison or message.
    const bool reported = dataType != kElementary && access == 1;
    // Without libraries the other definition must be the project's own, so even an equal one is an
    // error. With libraries an equal one costs only a warning.
    if (!m_ddi.HasLibraries()) {
        if (reported) {
            m_ddi.ReportErrorText(ddi_msg::TYPE_REDEFINED, name);
            return ddi_msg::LOAD_FAILED;
        }
    } else if (reported) {
        std::string existingPath, thisPath;
        m_ddi.GetLibraryPath(m_ddi.Correspondence().GetLibraryOfCompilerRef(existing->GetNumber()), existingPath);
        m_ddi.GetLibraryPath(library, thisPath);
        // Asked from both sides, so a match that holds in one direction only still counts as a
        // clash.
        const bool same = existing->IsEquivalent(candidate) && candidate->IsEquivalent(existing);
        if (!same) {
            if (library != 0)
                m_ddi.ReportErrorValues(ddi_msg::LIBRARY_TYPE_CLASH, {name, existingPath, thisPath});
            else
                m_ddi.ReportErrorValues(ddi_msg::PROJECT_TYPE_CLASH, {name, existingPath});
            return ddi_msg::LOAD_FAILED;
        }
        if (library != 0)
            m_ddi.ReportWarning(ddi_msg::LIBRARY_TYPE_REPEATED, {name, existingPath, thisPath});
        else
            m_ddi.ReportWarning(ddi_msg::PROJECT_TYPE_REPEATED, {name, existingPath});
    }
    // Ties this reference to the symbol already declared. If library 2 repeats a type numbered 31
    // under its reference 14, then 14 in library 2 leads to 31, and types that use it do not wait.
    m_ddi.Correspondence().SetTypeCorres(reference, library, existing->GetNumber());
    return 0;
}

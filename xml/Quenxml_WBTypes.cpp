// Data types (arrays and structures of the project) and defined words as
// elements of a document, and back.
#include <algorithm>
#include <memory>

#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/server/Ruk_CDataServer.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Caches.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

namespace quenxml_types {

// The tags of the built-in base types 1 to 6.
constexpr unsigned kBuiltInTags[] = {85, 86, 87, 88, 89, 90};

// An element made under `parent` and put into the document at once; it
// leaves memory with the holder, its node stays when it has attributes or
// children by then.
std::unique_ptr<Quenxml_CElement> Child(Quenxml_CTree& tree, Quenxml_CElement* parent, int type, long ref = 0) {
    // Callers hand the raw pointer of the result on as the parent of further elements, so the
    // returned holder has to outlive the elements made under it.
    auto element = std::make_unique<Quenxml_CElement>(parent, type, ref);
    tree.AddElement(element.get());
    return element;
}

}  // namespace quenxml_types

using namespace quenxml_types;

// Writes a type reference as one child of `element`. References 1 to 6 become an empty built-in
// tag; other references become tag 84 with the type's name, which GetBaseType looks up again on
// import. It returns 0 for a null element, and 1 even when nothing was written.
int Quenxml_CWBTree::MakeBaseType(Quenxml_CElement* element, int32_t typeRef) {
    if (!element) return 0;
    // The built-in references start at 1 and the table at 0, so typeRef 3 takes kBuiltInTags[2],
    // which is 87.
    if (typeRef >= 1 && typeRef <= 6) {
        // Empty, yet it stays in the document.
        Quenxml_CElement builtIn(element, static_cast<int>(kBuiltInTags[typeRef - 1]), 0);
        AddElement(&builtIn);
        // This element has neither attributes nor children, so its node would go when the local is
        // destroyed. Clearing the parent first detaches the element from it and the node stays.
        builtIn.SetParent(nullptr);
        return 1;
    }
    const std::string name = GetDefType(typeRef);
    // A reference that yields no name writes no child at all, and the caller still gets 1.
    if (name.empty()) return 1;
    Quenxml_CElement derived(element, 84, 0);
    derived.AddAttribute(2u, name);
    AddElement(&derived);
    return 1;
}

// The reverse of MakeBaseType. The result is 1 to 6 for a built-in tag, the key found for a named
// type, or 0. `name` is filled only for a named type, so a 0 together with a filled `name` means a
// type that is referred to but not found yet.
int32_t Quenxml_CWBTree::GetBaseType(Quenxml_CElement* typeElement, std::string& name) {
    if (!typeElement) return 0;
    // The position in the table gives the reference back: tag 87 is at index 2 and returns 3. Both
    // directions depend on the order of kBuiltInTags, so reordering it would change the meaning of
    // existing documents.
    for (int i = 0; i < 6; ++i)
        if (typeElement->GetElement(kBuiltInTags[i], 1, nullptr, nullptr, 0, 0)) return i + 1;
    if (Quenxml_CElement* derived = typeElement->GetElement(84u, 1, nullptr, nullptr, 0, 0)) {
        name = derived->GetAttribute(2u);
        // `name` is set before the lookup, so it survives a result of 0. The array and structure
        // writers keep it with their pending entry for a type that has no key yet.
        return FindRefType(name);
    }
    return 0;
}

// Builds the type section: tag 11, in it tag 13, and under that one tag 14 for each exported type.
// When `exportAll` is 0, a type is exported if its reference is in m_TypeArray. The result is 1 on
// every path, also when there is nothing to export.
int Quenxml_CWBTree::MakeAllTypesFromDatabase(Quenxml_CElement* parent, int exportAll) {
    if (!parent || !m_pDataServer) return 1;
    TraceTitle("Reading Definition Types...");
    Ruk_CObList types;
    // Leaving here, before the elements 11 and 13 are made, keeps an empty type section out of the
    // document.
    if (!m_pDataServer->DsGetTypes(types, nullptr) || types.IsEmpty()) return 1;
    Ruk_CObList dimensions;
    // The dimensions of the arrays are read in one call before the loop; each array then picks its
    // own rows by m_RefDefType, which saves a query per array.
    m_pDataServer->DsGetDimensionForArrays(dimensions);
    auto typesElement = Child(*this, parent, 11);
    auto dataTypes = Child(*this, typesElement.get(), 13);
    const auto rows = types.OfType<Ruk_CTDefinitionType>();
    SetProgress(static_cast<int>(rows.size()));
    for (const Ruk_CTDefinitionType* type : rows) {
        const bool exported =
            exportAll || std::find(m_TypeArray.begin(), m_TypeArray.end(), type->m_RefDefType) != m_TypeArray.end();
        // `exportAll` widens only the m_TypeArray test. Rows with another access value than 1, or
        // with a library reference, stay out of the document in either mode.
        if (type->m_RefTypeAccess != 1 || !exported || type->m_lLibraryReference != 0) continue;
        Quenxml_CElement dataType(dataTypes.get(), 14, type->m_RefDefType);
        dataType.AddAttribute(2u, type->m_Name);
        dataType.AddAttribute(3u, type->m_SingleTextLine);
        AddElement(&dataType);
        // Locals are destroyed in reverse order, so `baseType` and what is made after it go before
        // `dataType`, their parent. Keep the declarations in this order.
        auto baseType = Child(*this, &dataType, 15);
        // Kind 4 is an array and kind 5 a structure. Another kind gets its name and comment but
        // neither tag 17 nor tag 19, so the import writes no type for it.
        if (type->m_RefDataType == 4) {
            Quenxml_CElement array(baseType.get(), 17, type->m_RefDefType);
            array.AddAttribute(42u, static_cast<long>(type->m_StringSize));
            array.AddAttribute(47u, static_cast<long>(type->m_Order));
            // The library goes out as a path because the import finds it again with
            // FindRefLibrary. A type with no library gets an empty attribute.
            array.AddAttribute(52u, type->m_RefLibrary > 0 ? GetLibraryFullPath(type->m_RefLibrary) : std::string());
            AddElement(&array);
            for (const Ruk_CTArrayDimension* row : dimensions.OfType<Ruk_CTArrayDimension>()) {
                if (row->m_RefDefType != type->m_RefDefType) continue;
                Quenxml_CElement dimension(&array, 92, 0);
                // The bounds of an array type use attributes 234, 235 and 47. The dimensions of a
                // variable have the same tag 92 but use 53, 54 and 55, so the two readers cannot
                // be exchanged.
                dimension.AddAttribute(234u, static_cast<long>(row->m_Start));
                dimension.AddAttribute(235u, static_cast<long>(row->m_End));
                dimension.AddAttribute(47u, static_cast<long>(row->m_Order));
                AddElement(&dimension);
            }
            // This second tag 15 sits inside the array and holds the type of its items; the outer
            // one holds the array itself. WriteTypeArrayToDatabase asks the array element for it.
            auto arrayBase = Child(*this, &array, 15);
            MakeBaseType(arrayBase.get(), type->m_RefDefType1);
        } else if (type->m_RefDataType == 5) {
            Quenxml_CElement structure(baseType.get(), 19, type->m_RefDefType);
            structure.AddAttribute(165u, static_cast<long>(type->m_zOrderOfFieldToDisplay));
            structure.AddAttribute(47u, static_cast<long>(type->m_Order));
            AddElement(&structure);
            Ruk_CObList fields;
            m_pDataServer->DsGetFieldsOfStructure(fields, type->m_RefDefType);
            for (const Ruk_CTFields* field : fields.OfType<Ruk_CTFields>()) {
                Quenxml_CElement variable(&structure, 41, field->m_RefField);
                variable.AddAttribute(2u, field->m_Name);
                variable.AddAttribute(3u, field->m_SingleTextLine);
                variable.AddAttribute(42u, static_cast<long>(field->m_StringSize));
                variable.AddAttribute(47u, static_cast<long>(field->m_Order));
                variable.AddAttribute(52u,
                                      field->m_RefLibrary > 0 ? GetLibraryFullPath(field->m_RefLibrary) : std::string());
                AddElement(&variable);
                // The type of a field is wrapped in tag 12, where an array uses tag 15. The
                // content below is the same, so MakeBaseType and GetBaseType serve both.
                auto fieldType = Child(*this, &variable, 12);
                MakeBaseType(fieldType.get(), field->m_RefDefType1);
            }
        }
        UpdateProgress(0);
    }
    return 1;
}

// The switch for importing types. With m_bTypesImport off it returns 1, so skipped types count as
// success; 0 is left for a null element or a stopped import.
int Quenxml_CWBTree::WriteTypesToDatabase(Quenxml_CElement* element) {
    if (!element || m_bStop) return 0;
    return m_bTypesImport ? WriteAllTypesToDatabase(element) : 1;
}

// Walks the children of tag 13 in document order. A type may refer to one that comes later; the
// two writers store it with base type 0 and queue the name in m_PendingArrayBaseTypes or
// m_PendingFields.
int Quenxml_CWBTree::WriteAllTypesToDatabase(Quenxml_CElement* element) {
    if (!element || m_bStop) return 0;
    TraceTitle("Importing Definition Types");
    Quenxml_CElement* dataTypes = element->GetElement(13u, 1, nullptr, nullptr, 0, 0);
    // A document without a type section is valid and counts as success.
    if (!dataTypes) return 1;
    SetProgress(static_cast<int>(dataTypes->GetChildList().size()));
    for (Quenxml_CElement* dataType : dataTypes->GetChildList()) {
        if (dataType->GetTag() == "dataType") {
            std::string name = dataType->GetAttribute(2u);
            // Three asterisks anywhere in the name ask for a generated one, so "T***" is replaced
            // as a whole, not completed.
            if (name.find("***") != std::string::npos) name = GetAutoIncrementTypeName();
            const std::string comment = dataType->GetAttribute(3u);
            if (Quenxml_CElement* array = dataType->GetElement(17u, 1, nullptr, nullptr, 0, 0))
                WriteTypeArrayToDatabase(array, name, comment);
            if (Quenxml_CElement* structure = dataType->GetElement(19u, 1, nullptr, nullptr, 0, 0))
                WriteTypeStructureToDatabase(structure, name, comment);
        }
        UpdateProgress(0);
    }
    return 1;
}

// Stores one array type with its dimensions. An array whose name exists already is replaced under
// its old key, so references to that key still lead to it. The result is 1 even if the database
// refuses the row.
int Quenxml_CWBTree::WriteTypeArrayToDatabase(Quenxml_CElement* array, const std::string& name,
                                              const std::string& comment) {
    if (!array || !m_pDataServer) return 0;
    std::string baseName;
    Quenxml_CElement* baseElement = array->GetElement(15u, 0, nullptr, nullptr, 0, 0);
    // 0 stands for a base type that is missing in the document or not found yet. The row is stored
    // with it all the same, and the pending entry below remembers what is open.
    const int32_t baseType = baseElement ? GetBaseType(baseElement, baseName) : 0;
    const int32_t existing = FindRefType(name);
    const int32_t library = FindRefLibrary(array->GetAttribute(52u));
    Ruk_CTDefinitionType row;
    // 0 for a new name. After the database call the key is read back from this same field, for a
    // new array as well as a replaced one.
    row.m_RefDefType = existing;
    row.m_Name = name;
    row.m_RefDataType = 4;
    row.m_RefDefType1 = baseType;
    row.m_SingleTextLine = comment;
    row.m_StringSize = Number(array->GetAttribute(42u));
    row.m_Order = Number(array->GetAttribute(47u));
    row.m_RefTypeAccess = 1;
    row.m_RefLibrary = library;
    // The new dimensions are added, not matched with the old ones. Without this step, replacing
    // [1..10] by [1..5] would leave both rows on the array.
    if (existing) m_pDataServer->DsDeleteDimensionsForArray(existing);
    if (m_pDataServer->DsAddOrPutDefinitionType(row)) {
        quenxml_caches::Caches().PutType(row);
        for (Quenxml_CElement* child : array->GetChildList()) {
            if (child->GetTag() != "dimension") continue;
            Ruk_CTArrayDimension dimension;
            dimension.m_RefDefType = row.m_RefDefType;
            dimension.m_Start = Number(child->GetAttribute(234u));
            dimension.m_End = Number(child->GetAttribute(235u));
            dimension.m_Order = Number(child->GetAttribute(47u));
            m_pDataServer->DsAddArrayDimension(dimension);
        }
        Trace(Format(existing ? "Replacing Array '%s'." : "Adding Array '%s'.", name));
        // The pending entry carries the key of the stored row and the base type's name, along with
        // the values just written, so the row can be completed once that name has a key.
        if (baseType == 0) {
            auto pending = std::make_unique<structPendingType>();
            pending->m_strName = name;
            pending->m_strComment = comment;
            pending->m_lKey = row.m_RefDefType;
            pending->m_lStringSize = row.m_StringSize;
            pending->m_lOrder = row.m_Order;
            pending->m_lRefLibrary = library;
            pending->m_strTypeName = baseName;
            m_PendingArrayBaseTypes.push_back(std::move(pending));
        }
        DeclareImportedElement(row.m_RefDefType, 0, IMP_TMPTABLE_ROWT_DEFTYPE);
    }
    return 1;
}

// Stores one structure type, then its fields in document order. The type's row has to come first
// because the fields carry its key. A field that the database refuses is skipped and the others go
// on.
int Quenxml_CWBTree::WriteTypeStructureToDatabase(Quenxml_CElement* structure, const std::string& name,
                                                  const std::string& comment) {
    if (!structure || !m_pDataServer) return 0;
    const int32_t existing = FindRefType(name);
    // The old fields are removed while the old key is known. Otherwise fields that the document no
    // longer has would remain in the replaced structure.
    if (existing) m_pDataServer->DsDeleteFieldsForStructure(existing);
    Ruk_CTDefinitionType row;
    row.m_RefDefType = existing;
    row.m_Name = name;
    row.m_RefDataType = 5;
    row.m_RefTypeAccess = 1;
    row.m_zOrderOfFieldToDisplay = Number(structure->GetAttribute(165u));
    row.m_SingleTextLine = comment;
    row.m_Order = Number(structure->GetAttribute(47u));
    if (m_pDataServer->DsAddOrPutDefinitionType(row)) {
        quenxml_caches::Caches().PutType(row);
        Trace(Format(existing ? "Replacing Structure '%s'." : "Adding Structure '%s'.", name));
        DeclareImportedElement(row.m_RefDefType, 0, IMP_TMPTABLE_ROWT_DEFTYPE);
        for (Quenxml_CElement* variable : structure->GetChildList()) {
            if (variable->GetTag() != "variable") continue;
            std::string fieldName = variable->GetAttribute(2u);
            // The structure's key is passed along because a generated field name belongs to one
            // structure; that is another reason to store the structure before its fields.
            if (fieldName.find("***") != std::string::npos) fieldName = GetAutoIncrementFieldName(row.m_RefDefType);
            std::string typeName;
            Quenxml_CElement* typeElement = variable->GetElement(12u, 0, nullptr, nullptr, 0, 0);
            // A field without a type element falls back to the first built-in type, 1. That
            // differs from 0, which means a type was named but not found, or that no known tag was
            // there, and which queues the field below.
            const int32_t fieldType = typeElement ? GetBaseType(typeElement, typeName) : 1;
            Ruk_CTFields field;
            field.m_RefDefType = row.m_RefDefType;
            field.m_Name = fieldName;
            field.m_RefDefType1 = fieldType;
            field.m_StringSize = Number(variable->GetAttribute(42u));
            field.m_SingleTextLine = variable->GetAttribute(3u);
            field.m_Order = Number(variable->GetAttribute(47u));
            field.m_RefLibrary = FindRefLibrary(variable->GetAttribute(52u));
            if (!m_pDataServer->DsAddOrPutField(field)) continue;
            Trace(Format("Inserting field '%s'.", fieldName));
            // The field is already stored with type 0. The entry keeps both its own key and that
            // of its structure, since a field name alone does not tell which structure it belongs
            // to.
            if (fieldType == 0) {
                auto pending = std::make_unique<structPendingType>();
                pending->m_strName = fieldName;
                pending->m_lStructure = row.m_RefDefType;
                pending->m_lStringSize = field.m_StringSize;
                pending->m_strComment = field.m_SingleTextLine;
                pending->m_lOrder = field.m_Order;
                pending->m_lRefLibrary = field.m_RefLibrary;
                pending->m_lKey = field.m_RefField;
                pending->m_strTypeName = typeName;
                m_PendingFields.push_back(std::move(pending));
            }
        }
    }
    return 1;
}

// Writes the defined words as tag 43 under one list, tag 42. The list is made after the check for
// rows, so a project without words gets no empty list. The result is 1 on every path.
int Quenxml_CWBTree::MakeDefineWord(Quenxml_CElement* parent) {
    if (!parent || !m_pDataServer) return 1;
    Ruk_CObList rows;
    if (m_pDataServer->DsGetDefinedWords(rows) != 1 || rows.IsEmpty()) return 1;
    const auto words = rows.OfType<Ruk_CTDefines>();
    SetProgress(static_cast<int>(words.size()));
    auto list = Child(*this, parent, 42);
    for (const Ruk_CTDefines* word : words) {
        Quenxml_CElement element(list.get(), 43, word->m_RefDefine);
        element.AddAttribute(2u, word->m_Name);
        element.AddAttribute(56u, word->m_Define);
        // The comment of a word goes to attribute 4, whereas types and fields use 3.
        // WriteDefineWord reads it from 4 too.
        element.AddAttribute(4u, word->m_SingleTextLine);
        AddElement(&element);
        UpdateProgress(0);
    }
    return 1;
}

// Reads the list of tag 42 back. It returns 0 for a null element, a stopped import or no data
// server, and 1 otherwise, also when the list is missing or empty.
int Quenxml_CWBTree::WriteDefineWord(Quenxml_CElement* element) {
    if (!element || m_bStop || !m_pDataServer) return 0;
    Quenxml_CElement* list = element->GetElement(42u, 1, nullptr, nullptr, 0, 0);
    TraceTitle("Importing Define Words");
    if (!list || list->GetChildList().empty()) return 1;
    SetProgress(static_cast<int>(list->GetChildList().size()));
    for (Quenxml_CElement* word : list->GetChildList()) {
        if (word->GetTag() == "defineWord") {
            std::string name = word->GetAttribute(2u);
            if (name.find("***") != std::string::npos) name = GetAutoIncrementDefineName();
            const int32_t existing = FindRefDefine(name);
            // A word that exists is deleted and added anew, not updated in place. The old row has
            // to go first, and `existing` is kept because it later picks between the two messages.
            if (existing) m_pDataServer->DsDeleteDefinedWord(existing);
            Ruk_CQDefinedWords row;
            row.m_Name = name;
            row.m_Define = word->GetAttribute(56u);
            row.m_SingleTextLine = word->GetAttribute(4u);
            row.m_Order = 0;
            int32_t check = 0;
            std::string error;
            if (m_pDataServer->DsAddDefines(row, check, error))
                Trace(Format(existing ? "Replacing Define Word '%s'." : "Adding Define Word '%s'.", name));
        }
        UpdateProgress(0);
    }
    return 1;
}

#pragma once
// Ruk_CQStructures: a structure type with one of its fields per row (stored
// query "Get structure types"). Ruk_CStructuresForLib reads those of an
// attached library into rows of this class.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

struct Ruk_StructureMembers {
    int32_t m_Struct_RefDefType = 0;
    std::string m_Struct_Name;
    int32_t m_Struct_RefDataType = 0;
    int32_t m_Struct_RefDefType1 = 0;
    std::string m_Struct_SingleTextLine;
    int32_t m_Struct_StringSize = 0;
    int32_t m_Struct_Order = 0;
    int32_t m_Struct_RefTypeAccess = 1;
    int32_t m_Field_RefField = 0;
    int32_t m_Field_RefDefType = 0;
    std::string m_Field_Name;
    int32_t m_Field_RefDefType1 = 0;
    int32_t m_Field_StringSize = 0;
    std::string m_Field_SingleTextLine;
    int32_t m_Field_Order = 1;
    int32_t m_Field_RefLibrary = 0;
    // Not bound: filled by the data server for rows of attached libraries.
    int32_t m_lLibraryReference = 0;
    std::string m_strLibraryName;

    // Binds the structure columns ("<typePrefix>RefDefType" ... up to
    // "<typePrefix>RefTypeAccess") and the field columns ("<fieldPrefix>RefField"
    // ... "<fieldPrefix>RefLibrary"); a null access kind reads as
    // `typeAccessWhenNull`, a null field order as 1.
    void ExchangeStructureColumns(Ruk_CFieldExchange& fx, const std::string& typePrefix,
                                  const std::string& fieldPrefix, int32_t typeAccessWhenNull);
    // Appends a Ruk_CQStructures row with these members (the library
    // reference and name left empty).
    void AppendStructureRow(Ruk_CQueryParameter& qp) const;
};

class Ruk_CQStructures : public Ruk_CGrid, public Ruk_StructureMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQStructures)
    explicit Ruk_CQStructures(dao::Database* db = nullptr,
                              Ruk_IDataServerServices* server = nullptr);
    explicit Ruk_CQStructures(const Ruk_CQStructures& other);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

// Per-library form (columns "DefType_..." and "Fields_..."); a null access
// kind reads as 2 and a null field order as 1.
class Ruk_CStructuresForLib : public Ruk_CGrid, public Ruk_StructureMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CStructuresForLib)
    explicit Ruk_CStructuresForLib(dao::Database* db = nullptr, int32_t parameterCount = 0);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CQStructures row.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

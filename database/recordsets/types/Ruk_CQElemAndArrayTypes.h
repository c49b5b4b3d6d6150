#pragma once
// Ruk_CQElemAndArrayTypes: elementary and array types, an array type once
// per dimension (stored query "Get elementary and array types").
// Ruk_CQElemAndArrayTypesForLib reads those of an attached library into rows
// of this class.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

struct Ruk_ElemAndArrayTypeMembers {
    std::string m_s_GUID;
    int32_t m_RefDefType = 0;
    std::string m_Name;
    int32_t m_RefDataType = 0;
    int32_t m_RefDefType1 = 0;
    std::string m_SingleTextLine;
    int32_t m_StringSize = 0;
    int32_t m_Order = 0;
    int32_t m_RefTypeAccess = 0;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_RefLibrary = 0;
    // Not bound: filled by the data server for rows of attached libraries.
    int32_t m_lLibraryReference = 0;
    std::string m_strLibraryName;

    // Appends a Ruk_CQElemAndArrayTypes row with these members (the GUID,
    // library reference and library name left empty).
    void AppendTypeRow(Ruk_CQueryParameter& qp) const;
};

class Ruk_CQElemAndArrayTypes : public Ruk_CGrid, public Ruk_ElemAndArrayTypeMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQElemAndArrayTypes)
    explicit Ruk_CQElemAndArrayTypes(dao::Database* db = nullptr,
                                     Ruk_IDataServerServices* server = nullptr);
    explicit Ruk_CQElemAndArrayTypes(const Ruk_CQElemAndArrayTypes& other);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

// Per-library form (columns "DefType_..." and "ArrDim_..."); a null access
// kind reads as 2.
class Ruk_CQElemAndArrayTypesForLib : public Ruk_CGrid, public Ruk_ElemAndArrayTypeMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQElemAndArrayTypesForLib)
    explicit Ruk_CQElemAndArrayTypesForLib(dao::Database* db = nullptr, int32_t parameterCount = 0);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CQElemAndArrayTypes row.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

#pragma once
// Ruk_CQStructureTypes: the structure types of the project for the tree of
// types (stored query "Structure types").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CQStructureTypes : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQStructureTypes)
    explicit Ruk_CQStructureTypes(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefDefType = 0;
    std::string m_Name;
    std::string m_SingleTextLine;
    int32_t m_RefTypeAccess = 0;
};

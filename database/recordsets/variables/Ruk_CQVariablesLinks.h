#pragma once
// Ruk_CQVariablesLinks: the links between variables of a configuration
// (stored query "Variables links").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CQVariablesLinks : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQVariablesLinks)
    explicit Ruk_CQVariablesLinks(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefSymbolSrc = 0;
    int32_t m_RefSymbolDest = 0;
    int32_t m_RefNet = 0;
    std::string m_Name;
};

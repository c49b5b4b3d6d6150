#pragma once
// Ruk_CHiddenParameters: the hidden parameters of a POU with the name of
// their type (stored query "Hidden parameters").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CHiddenParameters : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CHiddenParameters)
    explicit Ruk_CHiddenParameters(dao::Database* db = nullptr,
                                   Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefParameter = 0;
    int32_t m_RefPOUs = 0;
    std::string m_Name;
    int32_t m_Order = 0;
    int32_t m_RefDefType = 0;
    int32_t m_RefParDirection = 0;
    std::string m_ShortName;
    int32_t m_Extend = 0;
    int32_t m_NbMaxExtend = 0;
    std::string m_SingleTextLine;
    std::string m_InitValue;
    int32_t m_StringSize = 0;
    int32_t m_RefParamInstance = 0;
    std::string m_TypeName;
};

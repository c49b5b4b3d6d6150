#pragma once
// Ruk_CHiddenParameters: the hidden parameters of a POU with the name of
// their type (stored query "Hidden parameters").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CHiddenParameters : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CHiddenParameters)
    explicit Ruk_CHiddenParameters(dao::Database* db = nullptr,
                                   Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CHIDDENPARAMETERS_COLUMNS(COLUMN)              \
    COLUMN(Long, m_RefParameter, "[RefParameter]")         \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")                   \
    COLUMN(Text, m_Name, "[Name]")                         \
    COLUMN(Long, m_Order, "[Order]")                       \
    COLUMN(Long, m_RefDefType, "[RefDefType]")             \
    COLUMN(Long, m_RefParDirection, "[RefParDirection]")   \
    COLUMN(Text, m_ShortName, "[ShortName]")               \
    COLUMN(Long, m_Extend, "[Extend]")                     \
    COLUMN(Long, m_NbMaxExtend, "[NbMaxExtend]")           \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")     \
    COLUMN(Text, m_InitValue, "[InitValue]")               \
    COLUMN(Long, m_StringSize, "[StringSize]")             \
    COLUMN(Long, m_RefParamInstance, "[RefParamInstance]") \
    COLUMN(Text, m_TypeName, "[TypeName]")
    RUK_COLUMNS(RUK_CHIDDENPARAMETERS_COLUMNS, 3)
};

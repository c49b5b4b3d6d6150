#pragma once
// Ruk_CQParameterOfFFB: the record set of table "Functions and FB
// Parameters" (the interface of functions and function blocks) and of the
// stored queries that return parameter rows.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

// Kinds of parameter (RefParamInstance).
inline constexpr int32_t RUK_PARAM_TYPED = 1;
inline constexpr int32_t RUK_PARAM_FB_INSTANCE = 2;
// The hidden parameter direction (RefParDirection).
inline constexpr int32_t RUK_PARDIR_HIDDEN = 2;

class Ruk_CQParameterOfFFB : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQParameterOfFFB)
    explicit Ruk_CQParameterOfFFB(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Add-or-update by "RefParameter = %ld"; the new key goes into the row
    // on an add.
    int AddOrPutParameters(dao::Database* db, Ruk_CQParameterOfFFB& row);

#define RUK_CQPARAMETEROFFFB_COLUMNS(COLUMN)                                                           \
    COLUMN(Long, m_RefParameter, "[RefParameter]")                                                     \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")                                                               \
    COLUMN(Text, m_Name, "[Name]")                                                                     \
    COLUMN(Text, m_ShortName, "[ShortName]")                                                           \
    COLUMN(Long, m_RefDefType, "[RefDefType]") /* type, or the block's POU of an instance parameter */ \
    COLUMN(Long, m_RefParDirection, "[RefParDirection]") /* 2 hidden */                                \
    COLUMN(Long, m_Extend, "[Extend]")                                                                 \
    COLUMN(Long, m_NbMaxExtend, "[NbMaxExtend]")                                                       \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                                                 \
    COLUMN(Long, m_StringSize, "[StringSize]")                                                         \
    COLUMN(Long, m_Order, "[Order]")                                                                   \
    COLUMN(Long, m_RefParamInstance, "[RefParamInstance]") /* 1 typed, 2 block instance */             \
    COLUMN(Text, m_InitValue, "[InitValue]")                                                           \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")
    RUK_COLUMNS(RUK_CQPARAMETEROFFFB_COLUMNS, 3)
};

#pragma once
// Ruk_CQParameterOfFFB: the record set of table "Functions and FB
// Parameters" (the interface of functions and function blocks) and of the
// stored queries that return parameter rows.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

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

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Add-or-update by "RefParameter = %ld"; the new key goes into the row
    // on an add.
    int AddOrPutParameters(dao::Database* db, Ruk_CQParameterOfFFB& row);

    int32_t m_RefParameter = 0;
    int32_t m_RefPOUs = 0;
    std::string m_Name;
    std::string m_ShortName;
    int32_t m_RefDefType = 0;       // type, or the block's POU of an instance parameter
    int32_t m_RefParDirection = 0;  // 2 hidden
    int32_t m_Extend = 0;
    int32_t m_NbMaxExtend = 0;
    std::string m_SingleTextLine;
    int32_t m_StringSize = 0;
    int32_t m_Order = 0;
    int32_t m_RefParamInstance = 0;  // 1 typed, 2 block instance
    std::string m_InitValue;
    int32_t m_RefLibrary = 0;
};

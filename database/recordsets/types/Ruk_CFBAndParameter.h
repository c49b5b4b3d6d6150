#pragma once
// Ruk_CFBAndParameter: a function block with one of its parameters and one
// bound of that parameter per row (stored query "FB and parameters for a
// resource"); callers group the rows by block and parameter. The library
// classes read the function blocks of an attached library through the
// per-library queries that the data server builds, into rows of this class
// with the library reference set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"

struct Ruk_FBAndParameterMembers {
    std::string m_POUsName;  // [POUs.Name]
    int32_t m_RefLocalization = 0;
    int32_t m_RefLanguage = 0;
    std::string m_s_GUID;     // bound, never copied
    int32_t m_FBRefPOUs = 0;  // [Function blocks.RefPOUs]
    int32_t m_IdentifierNb = 0;
    std::string m_Help;
    std::string m_Keyword;
    int32_t m_InitInstance = 0;
    int32_t m_RefFather = 0;
    int32_t m_FBOrder = 0;  // [Function blocks.Order]
    int32_t m_SFCFactor = 32;
    int32_t m_SymbMonExtraBytes = 128;
    int32_t m_RefParameter = 0;
    int32_t m_ParamRefPOUs = 0;  // [Functions and FB Parameters.RefPOUs]
    std::string m_ParamName;     // [Functions and FB Parameters.Name]
    int32_t m_ParamOrder = 0;    // [Functions and FB Parameters.Order]
    int32_t m_RefDefType = 0;
    int32_t m_RefParDirection = 0;
    std::string m_ShortName;
    int32_t m_Extend = 0;
    int32_t m_NbMaxExtend = 0;
    std::string m_SingleTextLine;
    int32_t m_StringSize = 0;
    int32_t m_RefParamInstance = 0;
    int32_t m_RefLibrary = 0;
    std::string m_InitValue;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Is1499 = 0;
    // Not bound.
    int32_t m_lLibraryReference = 0;  // 0 for project rows
    std::string m_strTargetName;      // set by the C variant (upper case)
};

class Ruk_CFBAndParameter : public Ruk_CGrid, public Ruk_FBAndParameterMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFBAndParameter)
    explicit Ruk_CFBAndParameter(dao::Database* db = nullptr,
                                 Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // A straight read of the same rows (dao::ReadColumns): the row a read
    // appends for the values of the bound columns, in binding order,
    // converted as the field exchange converts them.
    static std::unique_ptr<Ruk_CFBAndParameter> RowFromValues(const dao::Value* values);
};

// Function blocks of a library for all targets (no parameter) or for one
// target (parameter "Target").
class Ruk_CFBAndParameterForLib : public Ruk_CGrid, public Ruk_FBAndParameterMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFBAndParameterForLib)
    explicit Ruk_CFBAndParameterForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                       int32_t parameterCount = 0);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CFBAndParameter row with the library reference.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_lRefLibraryOfQuery = 0;  // the library the query reads
};

// Function blocks that the target [Target] implements itself, with the
// target's name in upper case; language, IEC 61499 flag and library
// reference of the parameter stay 0.
class Ruk_CCFBAndParameterForLib : public Ruk_CFBAndParameterForLib {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCFBAndParameterForLib)
    explicit Ruk_CCFBAndParameterForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                        int32_t parameterCount = 1);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    std::string m_TargetName;
};

#pragma once
// Ruk_CFunctionAndParameter: a function with one of its parameters and one
// bound of that parameter per row (stored query "Functions and parameters
// for a resource"); callers group the rows by function and parameter. The
// library classes read the functions of an attached library through the
// per-library queries that the data server builds, into rows of this class
// with the library reference set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"

struct Ruk_FunctionAndParameterMembers {
    std::string m_POUsName;  // [POUs.Name]
    int32_t m_RefLocalization = 0;
    std::string m_s_GUID;               // bound, never copied
    int32_t m_FunctionsRefPOUs = 0;     // [Functions.RefPOUs]
    int32_t m_FunctionsRefDefType = 0;  // [Functions.RefDefType]
    int32_t m_IdentifierNb = 0;
    std::string m_Help;
    std::string m_Keyword;
    int32_t m_RefParameter = 0;
    int32_t m_ParamRefPOUs = 0;  // [Functions and FB Parameters.RefPOUs]
    std::string m_ParamName;     // [Functions and FB Parameters.Name]
    int32_t m_Order = 0;
    int32_t m_ParamRefDefType = 0;  // [Functions and FB Parameters.RefDefType]
    int32_t m_RefParDirection = 0;
    std::string m_ShortName;
    int32_t m_Extend = 0;
    int32_t m_NbMaxExtend = 0;
    std::string m_SingleTextLine;
    int32_t m_StringSize = 0;
    int32_t m_RefParamInstance = 0;
    std::string m_InitValue;
    int32_t m_RefLibrary = 0;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    // Not bound.
    int32_t m_lLibraryReference = 0;  // 0 for project rows
    std::string m_strTargetName;      // set by the C variant
};

class Ruk_CFunctionAndParameter : public Ruk_CGrid, public Ruk_FunctionAndParameterMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFunctionAndParameter)
    explicit Ruk_CFunctionAndParameter(dao::Database* db = nullptr,
                                       Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // A straight read of the same rows (dao::ReadColumns): the row a read
    // appends for the values of the bound columns, in binding order,
    // converted as the field exchange converts them.
    static std::unique_ptr<Ruk_CFunctionAndParameter> RowFromValues(const dao::Value* values);
};

// Functions of a library for all targets (no parameter) or for one target
// (parameter "Target").
class Ruk_CFunctionAndParameterForLib : public Ruk_CGrid, public Ruk_FunctionAndParameterMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFunctionAndParameterForLib)
    explicit Ruk_CFunctionAndParameterForLib(int32_t libraryReference = 0,
                                             dao::Database* db = nullptr,
                                             int32_t parameterCount = 0);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CFunctionAndParameter row with the library reference.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_lRefLibraryOfQuery = 0;  // the library the query reads
    int32_t m_ConvDirection = 0;       // bound, not carried into the rows

protected:
    void ExchangeLibraryColumns(Ruk_CFieldExchange& fx);
};

// Functions that the target [Target] implements itself, with the target's
// name.
class Ruk_CCFunctionAndParameterForLib : public Ruk_CFunctionAndParameterForLib {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCFunctionAndParameterForLib)
    explicit Ruk_CCFunctionAndParameterForLib(int32_t libraryReference = 0,
                                              dao::Database* db = nullptr,
                                              int32_t parameterCount = 1);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    std::string m_TargetName;
};

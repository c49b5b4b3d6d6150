#pragma once
// Ruk_CQVariableAndInstanceInfoForBrowser: the variables of a resource with
// their I/O channel, group and POU names and the device instances of the
// channel, for the cross-reference browser (stored query "Variable and
// instance info for browser").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_JoinedSymbolColumns.h"

// The 40 bound columns of a browser row.
struct Ruk_BrowserRowMembers : Ruk_JoinedSymbolColumns {
    // The variable (columns 1 to 20): its key, then the joined columns.
    int32_t m_SymbolsRefSymbols = 0;  // [Symbols.RefSymbols]
    // Its I/O row (columns 21 to 31).
    int32_t m_IOSymbolsRefSymbols = 0;  // [I/O Symbols.RefSymbols]
    int32_t m_Gaina = 0;
    int32_t m_Gainb = 0;
    int32_t m_Offset = 0;
    int32_t m_RefConvFunction = 0;
    int32_t m_RefInstance = 0;
    int32_t m_IOSymbolsOrder = 0;  // [I/O Symbols.Order]
    int32_t m_RefDevice = 0;
    float m_Gainaf = 0;
    float m_Gainbf = 0;
    float m_Offsetf = 0;
    // Group and POU names, device instances and channel indexes (32 to 40).
    std::string m_GroupName;
    std::string m_POUName;
    int32_t m_RefCpxInstance = 0;
    int32_t m_RefSpleInstance = 0;
    int32_t m_SimpleIndexLevel1 = 0;
    int32_t m_ComplexIndexLevel1 = 0;
    int32_t m_IndexLevel2 = 0;
    std::string m_SimpleDeviceName;
    std::string m_ComplexDeviceName;
};

class Ruk_CQVariableAndInstanceInfoForBrowser : public Ruk_CGrid, public Ruk_BrowserRowMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQVariableAndInstanceInfoForBrowser)
    explicit Ruk_CQVariableAndInstanceInfoForBrowser(dao::Database* db = nullptr,
                                                     Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the bound columns; type kind and name stay 0 and
    // empty.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Not bound: filled by the data server after the read (for a block
    // instance the block's POU name, else the type's name and kind).
    int32_t m_lTypeKind = 0;
    std::string m_strTypeName;
};

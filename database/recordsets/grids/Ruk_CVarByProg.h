#pragma once
// Ruk_CVarByProg: the variables grid of the dictionary: the variables of a
// resource, of one program or function, or whatever set of variables the
// stored query of the selected tree node returns. Read as a grid it gives
// the columns and one row per variable; ListInfo writes an edited grid back
// to table "Symbols" (with the dimension rows in "Dimension"), calls the
// variable-change hook of the data server for each written variable, and
// tells which parts of the project must be recompiled.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

class Ruk_CNodeTree;

// Lines of the marks text of a write-back.
inline constexpr const char* RUK_MARK_POU = "#POU:";  // followed by the POU's key
inline constexpr const char* RUK_MARK_RESOURCE = "#Resource";
inline constexpr const char* RUK_MARK_ALL = "#All";

class Ruk_CVarByProg : public Ruk_CGridColumns, public Ruk_SymbolMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CVarByProg)

    // The layout of the grid, shared with the dictionary editor, which
    // addresses columns and the cells of a row by these positions: a read
    // lists the columns in this order and gives every row one cell per
    // column in the same order; the write-back reads the cells by them.
    enum Cell : int {
        kRef = 0,       // key of the variable (hidden)
        kName,          // name
        kAlias,         // alias
        kType,          // choice of the type or function block
        kStringSize,    // length of a string type
        kInitialValue,  // initial value
        kDimension,     // dimension text "low..high,..."
        kGroup,         // choice of the group
        kAttribute,     // choice of the attribute
        kScope,         // choice of the scope: global, or the POU
        kDirection,     // choice of the direction
        kRetain,        // retain flag
        kWiring,        // wiring (read-only)
        kAddress,       // user address
        kComment,       // one-line comment
        kOrder,         // order (hidden)
        kLibrary,       // library of the type (hidden)
        kHook,          // hook (hidden)
        kCrcDim,        // checksum of the initial value's dimension (hidden)
        kCrcType,       // checksum of the initial value's type (hidden)
        kCellCount
    };
    // The field of table "Symbols" each column shows, by cell position; the
    // dimension column shows no field (its text comes from table
    // "Dimension") and has none.
    static constexpr std::array<const char*, kCellCount> kCellFields = {
        "RefSymbols",   "Name",       "Alias",    "RefDefType",      "StringSize",
        "InitialValue", nullptr,      "RefGroup", "RefAttribute",    "RefScope",
        "RefDirection", "IsRetain",   "Wiring",   "UserAddress",     "SingleTextLine",
        "Order",        "RefLibrary", "Hook",     "CRCInitValueDim", "CRCInitValueType"};

    explicit Ruk_CVarByProg(dao::Database* db = nullptr, int32_t resourceReference = 0,
                            Ruk_IDataServerServices* server = nullptr);

    // The 22 columns, then the first and second parameters.
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // One row of kCellCount cells per variable.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // The kCellCount columns with their choices; 0 without a result list.
    int AfterRecordSetOpen(Ruk_CQueryParameter& qp) override;

    // Function mode: the grid shows the variables of POU `pouReference` and
    // its scope choices are those of that POU. `function` tells that the POU
    // is a function (its internal state is then disabled unless the
    // resource enables it). Set before the read.
    void SetIfFunction(int32_t pouReference, bool function);
    // The resource's property that enables the internal state of functions
    // is set. Set before the read.
    void SetResPropEnableFunctionInternalState();

    // Writes the grid back for resource `resourceReference` and fills
    // `marks` with what must be recompiled: "#POU:<key>\r\n" lines, or
    // "#Resource\r\n", or "#All\r\n". Always returns 0. All or nothing: when
    // a step fails the database is left as it was and the rows keep their
    // edits.
    int32_t ListInfo(Ruk_CNodeTree* node, Ruk_CObList& rows, int32_t resourceReference,
                     std::string& marks, Ruk_IDataServerServices* server, int keepMainRecord);
    // Writes the current members as one variable (a new one, `newRow` set,
    // gets its initial-value checksums computed); its key becomes the
    // written reference. 1 on success.
    int UpdateSymbolTable(int newRow);
    // Adds one dimension range of a variable. 1 on success.
    int UpdateDimensionTable(int32_t symbolReference, int32_t low, int32_t high, int32_t position);

    int32_t m_lResourceReference = 0;
    int32_t m_lFunctionPOU = 0;
    bool m_bFunctionMode = false;
    bool m_bFunction = false;
    bool m_bResPropEnableFunctionInternalState = false;
    bool m_bInternalStateDisabled = false;
    std::vector<Ruk_CFieldInfo*> m_Columns;
    // Working values of the write-back.
    std::string m_strDimension;
    int32_t m_lWrittenReference = 0;

private:
    // The choices of the type, group and scope columns by what a variable
    // record holds, made once per read (the rows of a large resource would
    // otherwise each walk as many choices as there are types, groups and
    // POUs): type by source, reference and library; group by reference;
    // scope by source and reference; attribute and direction by identifier.
    // The first choice of a key answers.
    using TypeKey = std::tuple<std::string, int32_t, int32_t>;
    using ScopeKey = std::pair<std::string, int32_t>;
    std::map<TypeKey, const Ruk_CParameter*> m_TypeChoices;
    std::map<int32_t, const Ruk_CParameter*> m_GroupChoices;
    std::map<ScopeKey, const Ruk_CParameter*> m_ScopeChoices;
    std::map<int32_t, const Ruk_CParameter*> m_AttributeChoices;
    std::map<int32_t, const Ruk_CParameter*> m_DirectionChoices;

    // The resource's functions, read at the first row that needs them.
    bool m_bFunctionPOUsRead = false;
    std::set<int32_t> m_FunctionPOUs;

    bool _IsDisableInternalState() const;
    void _VerifyInternalStateSetting(int32_t pouReference);
    // The kind (RefVarInstance) of the stored symbol, 0 when it is not found.
    int32_t _StoredKind(int32_t symbolReference);
};

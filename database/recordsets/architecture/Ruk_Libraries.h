#pragma once
// The libraries a project uses (table "Libraries") and the record sets that
// read the functions and function blocks of one attached library through
// the query definitions that the data server prepares per library (read
// with GetInfoFromDynamicQuery):
// - four build lists, whose rows are Ruk_CLibraryFFBEntry objects: every
//   function, every function block, and the C functions and C function
//   blocks that the library's targets offer;
// - three block-choice lists, whose rows are Ruk_CPOUFunctions and
//   Ruk_CPOUFunctionBlocks objects: the functions and function blocks usable
//   on a target (text parameter "TargetName").
#include <cstdint>
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

// Table "Libraries": one row per library used by the project.
class Ruk_CTLibraries : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTLibraries)
    explicit Ruk_CTLibraries(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds a library; afterwards the members hold the new row, its generated
    // key included. 1 on success.
    int AddLibrary(dao::Database* db, const std::string& name, const std::string& fullPath);
    // Rewrites name and folder of the library with the row's key; 0 when no
    // library has it.
    int PutLibrary(dao::Database* db, Ruk_CTLibraries& row);
    // Deletes the library's row; 1 also when no row has the reference, 0 only
    // when the database fails.
    int DeleteLibrary(dao::Database* db, int32_t libraryReference);

#define RUK_CTLIBRARIES_COLUMNS(COLUMN)                                                                          \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]") /* key (generated); "%08lx" of it prefixes the attached tables */ \
    COLUMN(Text, m_Name, "[Name]")                                                                               \
    COLUMN(Text, m_FullPath, "[FullPath]") /* folder of the library's project database */
    RUK_COLUMNS(RUK_CTLIBRARIES_COLUMNS, 1)
};

// A function or function block of a library as the build needs it.
class Ruk_CLibraryFFBEntry : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CLibraryFFBEntry)
    Ruk_CLibraryFFBEntry() = default;
    ~Ruk_CLibraryFFBEntry() override = default;

    int32_t m_lRefPOU = 0;
    std::string m_strPOUName;
    int32_t m_lRefResource = 0;
    std::string m_strResourceName;
    int32_t m_lRefConfiguration = 0;
    std::string m_strConfigurationName;
    int32_t m_lRefTarget = 0;
    std::string m_strTargetName;  // upper case
    int32_t m_lLanguage = 0;
    int32_t m_lRefLibrary = 0;
    int32_t m_lCRC = 0;
    int32_t m_lFBRefFather = 0;
    int32_t m_lFBOrder = 0;
    int32_t m_lFBSFCFactor = 0;
    int32_t m_bResGenerateDebugInfo = 0;
    int32_t m_bPOUGenerateDebugInfo = 0;
    int32_t m_bPOUGenerateSymbMon = 0;
    int32_t m_lFBSymbMonExtraBytes = 0;
    int32_t m_lKind = 0;  // 2 function, 3 function block
};

// The columns that all four build lists of a library read, with the
// library reference given to their constructors.
struct Ruk_LibEntryColumns {
    int32_t m_RefPOUs = 0;
    int32_t m_RefLanguage = 0;
    int32_t m_RefTarget = 0;
    std::string m_TargetName;
    int32_t m_POUGenerateDebugInfo = 0;
    int32_t m_POUGenerateSymbMon = 0;
    int32_t m_lRefLibrary = 0;

protected:
    // An entry of `kind` named `pouName` with the columns above and the
    // library reference; the target name is upper-cased first (in the
    // member too).
    std::unique_ptr<Ruk_CLibraryFFBEntry> NewEntry(int32_t kind, const std::string& pouName);
};

// The columns that the build lists of every function and every function
// block of a library add, and the entry they make of a record.
struct Ruk_LibFFBColumns : Ruk_LibEntryColumns {
    int32_t m_RefResource = 0;
    std::string m_FunctionName;
    int32_t m_RefConfiguration = 0;
    std::string m_ResourceName;
    std::string m_ConfigurationName;
    int32_t m_ResGenerateDebugInfo = 0;

    // Binds the POU, resource, configuration and target columns.
    void ExchangeLocationColumns(Ruk_CFieldExchange& fx);
    // Binds the three debug flags.
    void ExchangeDebugColumns(Ruk_CFieldExchange& fx);
    // An entry of `kind` with the columns above and the library reference;
    // the target name is upper-cased first (in the member too).
    std::unique_ptr<Ruk_CLibraryFFBEntry> MakeEntry(int32_t kind);
};

// The block columns that the build lists of function blocks add, and their
// copy into an entry.
struct Ruk_LibFBBuildColumns {
    int32_t m_CRC = 0;
    int32_t m_FB_RefFather = 0;
    int32_t m_FB_Order = 0;
    int32_t m_FB_SFCFactor = 0;
    int32_t m_FB_SymbMonExtraBytes = 0;

    // Null block columns were read as 0.
    void CopyTo(Ruk_CLibraryFFBEntry& e) const;
};

// The column that the build lists of the C functions and C function blocks
// of a library add, and the entry they make of a record.
struct Ruk_LibCFFBColumns : Ruk_LibEntryColumns {
    std::string m_POUName;

    // Binds the name, language, target and debug columns (after the key and,
    // for blocks, the block columns).
    void ExchangeNameAndTargetColumns(Ruk_CFieldExchange& fx);
    // An entry of `kind` with the columns above and the library reference;
    // the target name is upper-cased first (in the member too).
    std::unique_ptr<Ruk_CLibraryFFBEntry> MakeEntry(int32_t kind);
};

// Every function of a library with its resource, configuration and target.
class Ruk_CFunctionsForLib : public Ruk_CGrid, public Ruk_LibFFBColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFunctionsForLib)
    explicit Ruk_CFunctionsForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CLibraryFFBEntry (kind 2) with the library reference.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

};

// Every function block of a library with its resource, configuration and
// target.
class Ruk_CFunctionBlocksForLib : public Ruk_CGrid,
                                  public Ruk_LibFFBColumns,
                                  public Ruk_LibFBBuildColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFunctionBlocksForLib)
    explicit Ruk_CFunctionBlocksForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                       Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CLibraryFFBEntry (kind 3) with the library reference.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

// The functions of a library that one of its targets offers.
class Ruk_CCFunctionsForLib : public Ruk_CGrid, public Ruk_LibCFFBColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCFunctionsForLib)
    explicit Ruk_CCFunctionsForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                   Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

// The function blocks of a library that one of its targets offers.
class Ruk_CCFunctionBlocksForLib : public Ruk_CGrid,
                                   public Ruk_LibCFFBColumns,
                                   public Ruk_LibFBBuildColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCFunctionBlocksForLib)
    explicit Ruk_CCFunctionBlocksForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                        Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

// The POU columns shared by the three block-choice lists.
struct Ruk_LibPOUColumns {
    int32_t m_POUs_RefPOUs = 0;
    std::string m_POUs_Name;
    int32_t m_POUs_RefResource = 0;
    int32_t m_POUs_RefPOUtype = 0;
    std::string m_POUs_SingleTextLine;
    std::string m_POUs_Comment;
    int32_t m_POUs_RefLanguage = 0;
    int32_t m_POUs_RefLocalization = 0;
    int32_t m_POUs_Order = 0;
};

// The function block columns shared by the two block-choice lists of
// function blocks, with the library reference given to their constructors.
struct Ruk_LibFBChoiceColumns {
#define RUK_LIBFBCHOICECOLUMNS_COLUMNS(COLUMN)           \
    COLUMN(Long, m_FB_RefPOUs, "[FB_RefPOUs]")           \
    COLUMN(Long, m_FB_IdentifierNb, "[FB_IdentifierNb]") \
    COLUMN(Text, m_FB_Help, "[FB_Help]")                 \
    COLUMN(Text, m_FB_Keyword, "[FB_Keyword]")           \
    COLUMN(Bool, m_FB_InitInstance, "[FB_InitInstance]") \
    COLUMN(Long, m_FB_RefFather, "[FB_RefFather]")       \
    COLUMN(Long, m_FB_Order, "[FB_Order]")               \
    COLUMN(Long, m_FB_SFCFactor, "[FB_SFCFactor]", 32)
    RUK_COLUMN_MEMBERS(RUK_LIBFBCHOICECOLUMNS_COLUMNS)
    int32_t m_FB_SymbMonExtraBytes = 128;
    int32_t m_lRefLibrary = 0;

    // Binds the block columns from FB_RefPOUs to FB_SFCFactor.
    void ExchangeBlockColumns(Ruk_CFieldExchange& fx);
};

// The functions of a library usable on a target; rows are Ruk_CPOUFunctions
// with the location "configuration\resource" (their library reference is
// left 0: the data server sets it).
class Ruk_CPOUFunctionsForLib : public Ruk_CGrid, public Ruk_LibPOUColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CPOUFunctionsForLib)
    explicit Ruk_CPOUFunctionsForLib(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CPOUFUNCTIONSFORLIB_COLUMNS(COLUMN)                        \
    COLUMN(Long, m_Functions_RefPOUs, "[Functions_RefPOUs]")           \
    COLUMN(Long, m_Functions_RefDefType, "[Functions_RefDefType]")     \
    COLUMN(Long, m_Functions_IdentifierNb, "[Functions_IdentifierNb]") \
    COLUMN(Text, m_Functions_Help, "[Functions_Help]")                 \
    COLUMN(Text, m_Functions_Keyword, "[Functions_Keyword]")           \
    COLUMN(Text, m_Configurations_Name, "[Configurations_Name]")       \
    COLUMN(Text, m_Resources_Name, "[Resources_Name]")
    RUK_COLUMN_MEMBERS(RUK_CPOUFUNCTIONSFORLIB_COLUMNS)
};

// The function blocks of a library usable on a target; rows are
// Ruk_CPOUFunctionBlocks with the library reference and the location
// "configuration\resource".
class Ruk_CPOUFunctionBlocksForLib : public Ruk_CGrid,
                                     public Ruk_LibPOUColumns,
                                     public Ruk_LibFBChoiceColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CPOUFunctionBlocksForLib)
    explicit Ruk_CPOUFunctionBlocksForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                          Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    std::string m_Configurations_Name;
    std::string m_Resources_Name;
};

// The C function blocks of a library usable on a target, found through the
// targets' POU lists; rows are Ruk_CPOUFunctionBlocks with the library
// reference and an empty location.
class Ruk_CCPOUFunctionBlocksForLib : public Ruk_CGrid,
                                      public Ruk_LibPOUColumns,
                                      public Ruk_LibFBChoiceColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCPOUFunctionBlocksForLib)
    explicit Ruk_CCPOUFunctionBlocksForLib(int32_t libraryReference = 0, dao::Database* db = nullptr,
                                           Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
};

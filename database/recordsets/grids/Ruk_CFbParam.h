#pragma once
// Ruk_CFbParam: the parameters of a function or function block (table
// "Functions and FB Parameters" and the stored queries that select the
// parameters of one POU). Read as a grid it gives the columns and one row
// per parameter; ListInfoParameters writes an edited grid back, with the
// dimension rows of each parameter in "FFB parameters dimension". It also
// names the special event parameters of IEC 61499 function blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CFbParam : public Ruk_CGridColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFbParam)
    // `pouKind` "Functions1" makes the grid that of a function's parameters.
    explicit Ruk_CFbParam(dao::Database* db = nullptr, const std::string& pouKind = "FB",
                          int32_t resourceReference = 0, Ruk_IDataServerServices* server = nullptr,
                          int extra = 0);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Deletes the parameter's dimension rows.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;
    // The thirteen columns; 0 without a result list.
    int AfterRecordSetOpen(Ruk_CQueryParameter& qp) override;

    // --- event parameter names -----------------------------------------------
    static const char* GetLocalEventInput();  // "LocalEventInput"
    static int GetLocalEventInputLength();
    static int IsLocalEventInputParamName(const std::string& name);
    // "LocalEventInput_" and the name. The text is built in a buffer of 500
    // bytes that the next call overwrites; a longer result is cut to fit.
    static const char* GetLocalEventInputParamName(const std::string& name);
    static const char* GetINITEventParamName();   // "INIT"
    static const char* GetINIT0EventParamName();  // "INIT0"
    // The name is "INIT" or "INIT0" (case-blind).
    static int IsINITEventParamName(const std::string& name);

    // --- write-back -----------------------------------------------------------
    // Writes the grid of POU `pouReference` (named `pouName`, of resource
    // `resourceReference`) back; 1 when at least one row was written or
    // deleted. All or nothing: when a step fails the database is left as it
    // was and the rows keep their edits. A parameter keeps its stored initial
    // value (the grid has no column for it).
    int32_t ListInfoParameters(Ruk_CObList& rows, int32_t pouReference, const std::string& pouName,
                               int32_t resourceReference, int keepMainRecord);
    // Writes the current members as one parameter; its key becomes the
    // written reference. 1 on success.
    int UpdateParametersTable();
    // Add-or-update of `source` by "RefParameter = %ld"; the key of an added
    // record goes back into `source`. Errors are shown directly. 1 on success.
    int AddOrPutParameters(dao::Database* db, Ruk_CFbParam& source);
    // Adds one dimension range of a parameter. 1 on success.
    int UpdateFFBParameterDimensionTable(int32_t parameterReference, int32_t low, int32_t high,
                                         int32_t position);

#define RUK_CFBPARAM_COLUMNS(COLUMN)                          \
    /* Columns. */                                            \
    COLUMN(Long, m_RefParameter, "[RefParameter]")            \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")                      \
    COLUMN(Text, m_Name, "[Name]")                            \
    COLUMN(Text, m_ShortName, "[ShortName]")                  \
    COLUMN(Long, m_Order, "[Order]")                          \
    COLUMN(Long, m_RefDefType, "[RefDefType]")                \
    COLUMN(Long, m_RefParDirection, "[RefParDirection]")      \
    COLUMN(Long, m_Extend, "[Extend]")                        \
    COLUMN(Long, m_NbMaxExtend, "[NbMaxExtend]")              \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")        \
    COLUMN(Long, m_StringSize, "[StringSize]")                \
    COLUMN(Long, m_RefParamInstance, "[RefParamInstance]", 1) \
    COLUMN(Text, m_InitValue, "[InitValue]")                  \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")
    RUK_COLUMNS(RUK_CFBPARAM_COLUMNS, 1)

    // Library whose dimension rows the grid reads (0: the project).
    int32_t m_lLibraryReference = 0;
    int32_t m_lWrittenReference = 0;
    int32_t m_lResourceReference = 0;
    int m_iExtra = 0;
    bool m_bFunction = false;
    std::vector<Ruk_CFieldInfo*> m_Columns;
};

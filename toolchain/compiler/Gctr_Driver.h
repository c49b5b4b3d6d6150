#pragma once
// The compile driver cls_gctr0int: the one object through which the build
// reaches the compiler core.
//
// Takes: the build's compile context, type table, symbol table and block
// table (InitTables), then per POU the compile request, the message service,
// the target entry, the defined words and the POU's instances
// (gctr0cmp_compile). Leaves: the keyword, operator, separator and label
// tables of the build installed in the context until FreeTables; per POU the
// object files of the target's object code kinds (and, for code kind 5, the
// C file and its object file) and the counts of the last compile.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "shared/protect/QzCCryptFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cls_gctr0pou;
class DDI_CTargetEntry;

class cls_gctr0int {
public:
    explicit cls_gctr0int(cls_gclb0ctx& ctx);
    virtual ~cls_gctr0int();
    cls_gctr0int(const cls_gctr0int&) = delete;
    cls_gctr0int& operator=(const cls_gctr0int&) = delete;

    // Creates and installs the tables of the build; always 0.
    int32_t InitTables(const std::string& name, Tov_IOutputSink* sink, cls_gclb0tsy* typeTable,
                       cls_gclb0tsy* symbolTable, cls_gclb0tsy* blockTable);
    void FreeTables();
    void SetCompileRequest(const cls_gctr0cmd* request) { m_rCtx.Init(request); }

    // Compiles one POU; the error count (the warning count is kept).
    int32_t gctr0cmp_compile(cls_gctr0cmd& request, ERR_CError* errors, const DDI_CTargetEntry& target,
                             const DDI_DefinedWordMap* words, const std::vector<std::string>* instances);

    // Installs the three tables in the context and lists the global-variable
    // object file "<base>.rws" of a simulator build into "<base>.unc" in the
    // target's address mode; true when listed. Without the file nothing is
    // listed and nothing said.
    bool ListGlobalVariableFile(cls_gclb0tsy* typeTable, cls_gclb0tsy* blockTable, cls_gclb0tsy* symbolTable,
                                const std::string& basePath, const DDI_CTargetEntry& target);

    int32_t GetErrorCount() const { return m_lErrors; }
    int32_t GetWarningCount() const { return m_lWarnings; }
    void SetListingFlag(int32_t value) { m_lListing = value; }
    // The folder of the operator table the diagram translations read
    // ("PyxOperators.dat"), given once for the build: the installation's
    // program folder. Every POU compiler made afterwards gets it.
    void SetOperatorFolder(const std::string& folder) { m_strOperatorFolder = folder; }
    const std::string& GetOperatorFolder() const { return m_strOperatorFolder; }

    // One trace line "SMB :" and the text, cut to 254 characters.
    static void Trace(const std::string& text);

protected:
    // The POU compiler of object code for one compile.
    virtual std::unique_ptr<cls_gctr0pou> NewPouCompiler();
    cls_gclb0ctx& Context() const { return m_rCtx; }

private:
    Tov_IOutputSink* m_pSink = nullptr;
    cls_gclb0ctx& m_rCtx;
    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;
    int32_t m_lListing = 0;
    std::string m_strOperatorFolder;
    QzC_CCryptFile m_oStream;
    std::unique_ptr<cls_gclb0stk> m_pKeywords;
    std::unique_ptr<cls_gclb0cio> m_pCiOperators;
    std::unique_ptr<cls_gclb0lab> m_pLabels;
    std::unique_ptr<cls_gclb0ilo> m_pIlSeparators;
    std::unique_ptr<cls_gclb0ilo> m_pIlOperators;
};

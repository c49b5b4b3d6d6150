#include "toolchain/compiler/Gctr_Driver.h"

#include "toolchain/codegen/Scc_CObjectGen.h"
#include "toolchain/compiler/Gctr_Listing.h"
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/compiler/Gctr_PouCompiler.h"
#include "toolchain/compiler/Gctr_PouCompilerScc.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "platform/trace/QzCTrace.h"
#include "shared/messages/ERR_Error.h"

#include <algorithm>
#include <filesystem>

cls_gctr0int::cls_gctr0int(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}

cls_gctr0int::~cls_gctr0int() = default;

void cls_gctr0int::Trace(const std::string& text) { QzCTrace_CTrace().Trace("SMB :" + text.substr(0, 254)); }

int32_t cls_gctr0int::InitTables(const std::string&, Tov_IOutputSink* sink, cls_gclb0tsy* typeTable,
                                 cls_gclb0tsy* symbolTable, cls_gclb0tsy* blockTable) {
    m_pSink = sink;
    m_rCtx.SetOutputSink(sink);
    m_pKeywords = std::make_unique<cls_gclb0stk>();
    m_rCtx.SetKeywordTable(m_pKeywords.get());
    m_rCtx.SetSymbolTable(symbolTable);
    m_pCiOperators = std::make_unique<cls_gclb0cio>();
    m_rCtx.SetCiOperatorTable(m_pCiOperators.get());
    m_rCtx.SetTypeTable(typeTable);
    m_pLabels = std::make_unique<cls_gclb0lab>(nullptr, &m_rCtx);
    m_rCtx.SetLabelTable(m_pLabels.get());
    m_pIlSeparators = std::make_unique<cls_gclb0ilo>();
    m_rCtx.SetIlSeparatorTable(m_pIlSeparators.get());
    m_pIlOperators = std::make_unique<cls_gclb0ilo>();
    m_rCtx.SetIlOperatorTable(m_pIlOperators.get());
    m_rCtx.SetBlockTable(blockTable);
    m_pKeywords->FillTable2();
    m_pIlOperators->FillTable2();
    m_pIlSeparators->FillTable3();
    m_pCiOperators->FillTable1();
    return 0;
}

void cls_gctr0int::FreeTables() {
    for (cls_gclb0tsy* table : std::initializer_list<cls_gclb0tsy*>{m_pKeywords.get(), m_pIlOperators.get(),
                                                                    m_pIlSeparators.get(), m_pCiOperators.get(),
                                                                    m_pLabels.get()})
        if (table) table->DeleteAll();
    m_rCtx.SetSymbolTable(nullptr);
    m_rCtx.SetKeywordTable(nullptr);
    m_rCtx.SetCiOperatorTable(nullptr);
    m_rCtx.SetLabelTable(nullptr);
    m_rCtx.SetIlSeparatorTable(nullptr);
    m_rCtx.SetIlOperatorTable(nullptr);
    m_pKeywords.reset();
    m_pCiOperators.reset();
    m_pLabels.reset();
    m_pIlSeparators.reset();
    m_pIlOperators.reset();
}

bool cls_gctr0int::ListGlobalVariableFile(cls_gclb0tsy* typeTable, cls_gclb0tsy* blockTable, cls_gclb0tsy* symbolTable,
                                          const std::string& basePath, const DDI_CTargetEntry& target) {
    m_rCtx.SetTypeTable(typeTable);
    m_rCtx.SetBlockTable(blockTable);
    m_rCtx.SetSymbolTable(symbolTable);
    return GCTR_ListGlobalVariableFile(m_rCtx, target, basePath);
}

std::unique_ptr<cls_gctr0pou> cls_gctr0int::NewPouCompiler() { return std::make_unique<cls_gctr0pou>(m_rCtx); }

int32_t cls_gctr0int::gctr0cmp_compile(cls_gctr0cmd& request, ERR_CError* errors, const DDI_CTargetEntry& target,
                                       const DDI_DefinedWordMap* words,
                                       const std::vector<std::string>* instances) {
    m_lErrors = m_lWarnings = 0;
    m_rCtx.SetErrorService(errors);
    bool objectCode = false, structuredC = false;
    for (const DDI_CCodeKind& kind : target.m_codeKinds) {
        if (kind.m_sKind == DDI_CODE_C) {
            structuredC = true;
            break;
        }
        objectCode = true;
    }
    request.m_lOptimisationPasses = 1;
    if (request.m_strPouName.empty()) {
        Trace("gctr0int : gctr0cmp_compile : name of input file is empty");
        return 0;
    }
    if (objectCode) {
        std::unique_ptr<cls_gctr0pou> pou = NewPouCompiler();
        pou->SetMessageService(errors);
        pou->SetListingFlag(m_lListing);
        if (!m_strOperatorFolder.empty()) pou->SetOperatorFolder(m_strOperatorFolder);
        m_rCtx.SetStructuredC(false);
        pou->Run(m_oStream, request, target, words, instances);
        m_lErrors += pou->GetErrorCount();
        m_lWarnings += pou->GetWarningCount();
    }
    if (structuredC) {
        cls_gctr0pouscc pou(m_rCtx);
        pou.SetMessageService(errors);
        pou.SetListingFlag(m_lListing);
        pou.SetOperatorFolder(m_strOperatorFolder);
        m_rCtx.SetStructuredC(true);
        // The files of an earlier build never pass for this compile's.
        for (const char* extension : {".c", ".rcc"}) {
            std::error_code ignored;
            std::filesystem::remove(request.m_strOutputFolder + request.m_strPouName + extension, ignored);
        }
        pou.Run(m_oStream, request, target, words, instances);
        m_rCtx.SetStructuredC(false);
        // Written while the sections compiled; the C file took its names.
        Scc_DeleteLocalVarFile(m_rCtx);
        // Both compiles read the same source, so their counts are not added;
        // but a failed object compile is never hidden by a clean C compile.
        m_lErrors = std::max(m_lErrors, pou.GetErrorCount());
        m_lWarnings = std::max(m_lWarnings, pou.GetWarningCount());
    }
    return m_lErrors;
}

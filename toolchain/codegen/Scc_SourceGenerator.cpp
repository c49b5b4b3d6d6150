#include "toolchain/codegen/Scc_SourceGenerator.h"

#include <algorithm>

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/Gcsc_Sfc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"

using namespace gclb;

Scc_CSourceGenerator::Scc_CSourceGenerator(cls_gclb0ctx& ctx, std::string pouName)
    : m_rCtx(ctx), m_strPou(std::move(pouName)) {}

Scc_CSourceGenerator::~Scc_CSourceGenerator() = default;

void Scc_CSourceGenerator::WriteHead(const std::vector<std::string>& names) {
    // The used mark is also on variables and constants: only POUs have a
    // header of their own.
    std::vector<std::string> pous = {m_strPou};
    const cls_gclb0tsy* symbols = m_rCtx.GetSymbolTable();
    for (const std::string& name : names) {
        const cls_gclb0smb* s = symbols ? symbols->FindByName(name) : nullptr;
        const uint32_t object = s ? s->GetObject() : 0;
        const uint32_t origin = s ? s->GetOriginField() : 0;
        const bool pou = object == OBJ_F || object == OBJ_B || object == OBJ_X;
        if (pou && (origin == ORG_PRJ || origin == ORG_LIB) &&
            std::find(pous.begin(), pous.end(), name) == pous.end())
            pous.push_back(name);
    }
    m_oFile.WriteStandardIncludes();
    m_oFile.WriteIncludes(pous);
    m_oFile.WriteAppliInclude();
}

void Scc_CSourceGenerator::BeginFunction(const std::string& name,
                                         const std::vector<std::string>* parameters, int kind) {
    m_oFile.WriteFunctionHead(name, parameters ? *parameters : std::vector<std::string>(), kind);
}

void Scc_CSourceGenerator::DeclareStepAction(const std::string& step, int kind) {
    m_oFile.WriteStepFunctionHead(m_strPou, kind, step, true);
}

void Scc_CSourceGenerator::BeginStepAction(const std::string& step, int kind) {
    m_oFile.WriteStepFunctionHead(m_strPou, kind, step, false);
}

void Scc_CSourceGenerator::DeclareTransition(const std::string& name) {
    m_oFile.WriteElementFunctionHead(m_strPou, name, true);
}

void Scc_CSourceGenerator::BeginTransition(const std::string& name) {
    m_oFile.WriteElementFunctionHead(m_strPou, name, false);
}

void Scc_CSourceGenerator::DeclareInstance(const std::string& pouName) {
    m_oFile.Write(gcsc0scc_CScc::GetFbInstanceHeader(pouName));
}

void Scc_CSourceGenerator::WriteParameterFetch(const cls_gclb0smb& parameter) {
    if (!m_pGen) m_pGen = std::make_unique<gcsc0scc_CScc>(m_rCtx);
    m_oFile.Write(m_pGen->GetParameterCopyLine(parameter));
}

void Scc_CSourceGenerator::WriteLine(const std::string& text) {
    m_oFile.Write(!text.empty() && text.back() == '\n' ? text : text + "\n");
}

void Scc_CSourceGenerator::AddDispatchEntry(const std::string& element, bool isStep) {
    m_dispatch.emplace_back(element, isStep);
}

void Scc_CSourceGenerator::WriteDispatch(const std::string& selector) {
    gcsc0scc_CSfcSwitch dispatcher(m_oFile, selector == "SfcFbStpTrsOff", m_strPou);
    for (const auto& [element, isStep] : m_dispatch)
        dispatcher.AddCase().Build(
            m_strPou, element, isStep ? GCSC_CASE_STEP : GCSC_CASE_TRANSITION, element == "__GT0");
    dispatcher.Write();
    m_oFile.WriteFunctionEnd();
    m_dispatch.clear();
}

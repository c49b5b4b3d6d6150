#include "toolchain/codegen/Scc_PouWriter.h"

#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <unordered_set>

using namespace gclb;

namespace {

// The transition that is always true has no function of its own.
const char* const kAlwaysTrue = "__GT0";

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

bool IsEmptyLine(const std::string& text) { return text.empty() || text == "\n" || text == "\r\n"; }

}  // namespace

std::string Scc_CPouWriter::PouName() const {
    const cls_gctr0cmd* request = m_rCtx.GetCompileRequest();
    const cls_gclb0smb* pou = m_rCtx.GetPou();
    return pou ? pou->GetName() : request ? request->m_strPouName : std::string();
}

std::string Scc_CPouWriter::CName(const std::string& variable) const { return "_SCC_" + PouName() + "_" + variable; }

std::vector<std::string> Scc_CPouWriter::HeadNames() const {
    std::vector<std::string> names;
    if (const cls_gclb0tsy* table = m_rCtx.GetSymbolTable()) {
        table->ForEach([&](cls_gclb0smb* s) {
            if ((s->GetUsed() & USED_OPT_MARK) && std::find(names.begin(), names.end(), s->GetName()) == names.end())
                names.push_back(s->GetName());
        });
    }
    return names;
}

bool Scc_CPouWriter::WritePou(const std::vector<Scc_CElement>& elements, bool isSfcBlock) {
    const cls_gctr0cmd* request = m_rCtx.GetCompileRequest();
    const std::string folder = request ? request->m_strOutputFolder : std::string();
    if (!m_rGen.OpenSource(plat::paths::Join(folder, PouName() + ".c"))) return false;
    m_rGen.WriteHead(HeadNames());
    const bool sfc = !elements.empty() && elements.front().element &&
                     (elements.front().element->m_bIsStep || elements.front().element->m_bIsTransition);
    if (sfc)
        WriteSfc(elements, isSfcBlock);
    else if (!elements.empty())
        WriteBody(elements.front());
    m_rGen.CloseSource();
    return true;
}

void Scc_CPouWriter::WriteLocals(const std::vector<std::string>& names, const std::string& end) {
    if (!names.empty()) m_rGen.WriteLine("\ttypVa " + Joined(names) + end);
}

void Scc_CPouWriter::WriteBody(const Scc_CElement& body) {
    m_rGen.BeginFunction(PouName(), nullptr, 1);
    WriteLocals(body.p1.locals, ";\n");
    const cls_gclb0smb* pou = m_rCtx.GetPou();
    if (!pou) {
        m_rGen.WriteLine("\n");
    } else if (pou->GetObject() == OBJ_B) {
        m_rGen.DeclareInstance(pou->GetName());
    } else if (pou->GetObject() == OBJ_F) {
        std::vector<std::string> parameters;
        for (int32_t i = 0; i < pou->GetCount(); ++i)
            if (const cls_gclb0smb* p = pou->get_par(i); p && !gcsc0scc_CScc::IsCopiedStringInput(*p))
                parameters.push_back(CName(p->GetName()));
        // A function without parameters declares none (a STRING input is a
        // place of the function's data, which its header names).
        if (!parameters.empty()) m_rGen.WriteLine("\ttypVa " + Joined(parameters) + ";\n\n");
        for (int32_t i = 0; i < pou->GetCount(); ++i)
            if (const cls_gclb0smb* p = pou->get_par(i)) m_rGen.WriteParameterFetch(*p);
        // Each call's result starts at its type's initial value.
        if (!gcsc0scc_State().functionResultStart.empty())
            m_rGen.WriteLine("\t" + gcsc0scc_State().functionResultStart + "\n");
    }
    if (body.p1.lines)
        for (const gcsc0scc_CLine& line : *body.p1.lines)
            if (!IsEmptyLine(line.m_strText)) m_rGen.WriteLine(line.m_strText);
    // A function hands its result back.
    if (pou && pou->GetObject() == OBJ_F) m_rGen.WriteLine("\t_SCC_VA_RET_SUB = " + CName(pou->GetName()) + ";\n");
    m_rGen.WriteReturn(0);
    m_rGen.EndFunction();
}

void Scc_CPouWriter::WriteCode(const Scc_CCode& code, bool emptyLineAfterLocals, bool instancePointer) {
    WriteLocals(code.locals, emptyLineAfterLocals ? ";\n\n" : ";\n");
    if (code.lines && instancePointer) {
        const std::string self = CName("__" + PouName());
        m_rGen.WriteLine("\ttypVa " + self + ";\n");
        m_rGen.WriteLine("\n");
        m_rGen.WriteLine("\t" + self + " = _SCC_TB_PARAMVA[ 0 ].Va;\n");
    }
    if (code.lines)
        for (const gcsc0scc_CLine& line : *code.lines)
            if (!IsEmptyLine(line.m_strText)) m_rGen.WriteLine(line.m_strText);
}

void Scc_CPouWriter::WriteSfc(const std::vector<Scc_CElement>& elements, bool isSfcBlock) {
    // Whether each element is the first of its name (a step's actions come
    // in several blocks), each name looked at once.
    std::vector<bool> first(elements.size());
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < elements.size(); ++i) first[i] = seen.insert(elements[i].element->m_strName).second;
    auto firstTime = [&](size_t i) { return first[i]; };
    m_rGen.WriteBlankLines();
    for (size_t i = 0; i < elements.size(); ++i) {
        const DCP_CSfcObject& e = *elements[i].element;
        if (!firstTime(i)) continue;
        if (e.m_bIsStep) {
            for (int kind = 1; kind <= 3; ++kind) m_rGen.DeclareStepAction(e.m_strName, kind);
        } else if (e.m_strName != kAlwaysTrue) {
            m_rGen.DeclareTransition(e.m_strName);
        }
    }

    const std::vector<std::string> parameters = {"typVa SfcStpTrsVa", "uchar cuCodeType"};
    m_rGen.BeginFunction(PouName(), &parameters, 2);
    for (size_t i = 0; i < elements.size(); ++i) {
        const DCP_CSfcObject& e = *elements[i].element;
        if ((e.m_bIsStep || e.m_bIsTransition) && firstTime(i)) m_rGen.AddDispatchEntry(e.m_strName, e.m_bIsStep);
    }
    m_rGen.WriteDispatch(isSfcBlock ? "SfcFbStpTrsOff" : "SfcStpTrsVa");

    m_rGen.WriteBlankLines();
    for (size_t i = 0; i < elements.size(); ++i) {
        const Scc_CElement& e = elements[i];
        const std::string& name = e.element->m_strName;
        if (!firstTime(i)) continue;
        if (e.element->m_bIsStep) {
            const Scc_CCode* actions[] = {&e.p1, &e.n, &e.p0};
            for (int kind = 1; kind <= 3; ++kind) {
                m_rGen.BeginStepAction(name, kind);
                WriteCode(*actions[kind - 1], true, isSfcBlock);
                m_rGen.WriteReturn(0);
                m_rGen.EndFunction();
            }
        } else if (name != kAlwaysTrue) {
            m_rGen.BeginTransition(name);
            WriteCode(e.p1, false, isSfcBlock);
            if (!e.p1.lines) m_rGen.WriteReturn(1);
            m_rGen.EndFunction();
        }
    }
}

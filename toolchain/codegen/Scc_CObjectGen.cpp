#include "toolchain/codegen/Scc_CObjectGen.h"

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unordered_set>
#include <utility>

template <class Generator>
Scc_CObjectGen<Generator>::Scc_CObjectGen(cls_gclb0ctx& ctx) : Generator(ctx), m_oFilterWriter(ctx.Out().GetFile()) {
    m_oFilterWriter.SetContext(&ctx);
}

template <class Generator>
int32_t Scc_CObjectGen<Generator>::WriteRcc(GCOB_BlockList* blocks, const std::string& pouName) {
    cls_gclb0ctx& ctx = this->GetContext();
    const cls_gctr0cmd* request = ctx.GetCompileRequest();
    const std::string path = plat::paths::Join(request ? request->m_strOutputFolder : std::string(), pouName + ".rcc");
    if (!ctx.OpenOutput(path, "wb")) return -1;
    // Every writer of the generator writes into the object file: the
    // generator was made while another file was current.
    std::FILE* file = ctx.Out().GetFile();
    this->Writer().SetFile(file);
    this->CodeWriter().SetFile(file);
    m_oFilterWriter.SetFile(file);
    const int32_t result = this->GenCiToObj(pouName, blocks);
    const bool closed = ctx.CloseOutput();
    return result == 0 && closed ? 0 : -1;
}

template class Scc_CObjectGen<gcob0gpc>;
template class Scc_CObjectGen<GPC_CSfcFbGpc>;

void Scc_ReadLines(cls_gclb0ctx& ctx, std::list<gcsc0scc_CLine>& lines) {
    std::FILE* file = ctx.Out().GetFile();
    if (!file) return;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') lines.emplace_back(std::exchange(line, {}));
    }
    if (!line.empty()) lines.emplace_back(line);
}

bool Scc_ReadLocalVarFile(const cls_gclb0ctx& ctx, std::vector<std::string>& names) {
    const std::string path = gcsc0scc_LocalVarFilePath(ctx);
    std::ifstream in;
    if (!path.empty()) in.open(path);
    if (!in) {
        cls_gcob0obj::Trace("No file for structured C local variable");
        return false;
    }
    std::unordered_set<std::string> held(names.begin(), names.end());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && held.insert(line).second) names.push_back(line);
    }
    return true;
}

void Scc_DeleteLocalVarFile(const cls_gclb0ctx& ctx) {
    const std::string path = gcsc0scc_LocalVarFilePath(ctx);
    if (!path.empty() && plat::paths::Exists(path)) std::remove(path.c_str());
}

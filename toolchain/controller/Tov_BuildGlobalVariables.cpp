// The global variable file of a resource's code kind and the freshness of
// the resource against the libraries it uses.
#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_CodeKinds.h"
#include "toolchain/linker/Dri_Crwof.h"
#include "platform/paths/Paths.h"

namespace {

// The symbol filter of the global variable file.
constexpr uint8_t kGlobalVariableFilter = 1;
// Message of module 3: a used library has no compiled state.
constexpr int32_t kLibraryNotCompiled = 40;

// The last name of a library folder: after its last "\", else its last "/".
std::string LibraryFolderName(const std::string& folder) {
    size_t cut = folder.rfind('\\');
    if (cut == std::string::npos) cut = folder.rfind('/');
    return cut == std::string::npos ? folder : folder.substr(cut + 1);
}

}  // namespace

int32_t Tov_CBuild::_GeneGlobalVarFile(const std::string& extension) {
    Tov_CBuildLock lock;
    const std::string base = plat::paths::Join(m_strResourcePath, "GlobalVariable");
    cls_gclb0ctx ctx;
    _PrepareConfigurationContext(ctx);
    // Beside the trace line, a file that cannot be created is posted with its
    // path: the link that reads the file fails next, and the line says why.
    DDC_CDataFile file(&ctx, base + extension, "Tov_CBuild::_GeneGlobalVarFile");
    file.SetTraceSeparator(" -> ");
    dri_Crwof writer;
    writer.SetContext(&ctx);
    writer.SetSymbTable(m_pGlobalTable.get());
    if (m_pCurrentCode) writer.SetAddressMode(static_cast<uint16_t>(m_pCurrentCode->AddressMode()));
    if (!file.Open(writer)) return 0;
    writer.PutName("Global variables");
    writer.GenBinSymbTable(kGlobalVariableFilter);
    writer.PutBeginSymb();
    writer.PutEndOfFile();
    if (!file.Close()) return 0;
    const Tov_CCodeKind* kind = Tov_FindCodeKind(extension);
    if (kind && kind->simulator && m_bTraceFile && m_pCurrentCode)
        m_Compiler.ListGlobalVariableFile(m_pTypeTable.get(), m_pFunctionTable.get(),
                                          m_pGlobalTable.get(), base, *m_pCurrentCode);
    return 1;
}

void Tov_CBuild::_CheckLibraryStates() {
    Tov_CBuildLock lock;
    const bool generation3 = _IsConfigVmo3() != 0;
    bool simulator = false, targetCode = false;
    if (m_pCompileRequest)
        for (const auto& entry : m_pCompileRequest->m_targetEntries) {
            if (!entry) continue;
            if (entry->IsSimulatorCode())
                simulator = true;
            else
                targetCode = true;
        }
    // The resource is out of date; its state files go unless only checked.
    const auto outOfDate = [&](int32_t upToDate) {
        m_bResourceUpToDate = upToDate;
        if (!m_bCheckOnly) m_CompileState.ClearResourceState(m_strConfigName, m_strResourceName);
    };
    for (const auto& library : m_Db.GetLibraries()) {
        std::time_t libraryTime = 0;
        if (!INC_IsProjectFolderCompiled(library->m_strFullPath, libraryTime)) {
            _ReportMessage(kLibraryNotCompiled, LibraryFolderName(library->m_strFullPath));
            outOfDate(g_nLibraryChangeValue);
            continue;
        }
        if (generation3) continue;
        for (const int sim : {0, 1}) {
            if (!(sim ? simulator : targetCode)) continue;
            std::time_t resourceTime = 0;
            if (!m_CompileState.IsResourceCompiled(m_strConfigName, m_strResourceName, sim,
                                                   resourceTime, 0))
                outOfDate(0);
            else if (resourceTime < libraryTime)
                outOfDate(g_nLibraryChangeValue);
        }
    }
}

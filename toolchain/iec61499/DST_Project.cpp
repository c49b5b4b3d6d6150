/*
 * Run drives the step: it lists the network files, loads and converts those due, lets the database
 * pass work on the result and then writes the programs. m_lErrorCount ties the phases together,
 * since any error stops further reading and keeps the database and the programs untouched. Folder,
 * reporters, message file and database must be set before Run, because the networks receive them
 * as they are listed.
 */
#include "toolchain/iec61499/DST_Project.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/iec61499/DST_DatabasePass.h"
#include "platform/paths/Paths.h"
#include "shared/compilestate/CompileState.h"

namespace {

constexpr const char* kNetworkFolder = "DATA_IEC61499";
constexpr const char* kNoWarnings = "0";

}  // namespace

// The body runs before the members are destroyed, so m_networks still exists while these raw
// pointers are followed.
DST_CProject1499::~DST_CProject1499() {
    for (DST_CResource* resource : m_allResources) resource->m_reporter.CloseFile();
}

void DST_CProject1499::SetDatabase(DDI_CDbInterface& ddi) {
    // Both callbacks share one pass object, which lives as long as either of them does.
    auto pass = std::make_shared<DST_CDatabasePass>(ddi);
    m_databasePass = [pass](DST_CProject1499& project) { return pass->Run(project, project.StepReporter()); };
    m_lostShares = [pass](DST_CDiagram1499& network) { return pass->WriteLostShares(network); };
    int32_t consistent = 0;
    // Replaces words given earlier through SetDefinedWords.
    m_definedWords.clear();
    for (const auto& [word, definition] : ddi.LoadDefinedWords(consistent)) m_definedWords[word] = definition.m_strText;
}

bool DST_CProject1499::IsProjectCompiled() const {
    INC_CCompileState state;
    state.SetProjectPath(m_strProjectFolder);
    return state.IsProjectCompiled() != 0;
}

std::string DST_CProject1499::NetworkStatePath(const std::string& name) const {
    return plat::paths::Join(plat::paths::Join(m_strProjectFolder, kNetworkFolder), "Compile_" + name + ".ic");
}

bool DST_CProject1499::ClearNetworkState(const std::string& name) {
    const std::string path = NetworkStatePath(name);
    // A file that does not exist is as good as deleted, so ENOENT is no error.
    if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
    m_reporter.TraceAndShowError(dst_msg::STATE_NOT_DELETED, {path});
    ++m_lErrorCount;
    return false;
}

bool DST_CProject1499::IsNetworkToCompile(const std::string& name) const {
    INC_CCompileState state;
    state.SetProjectPath(m_strProjectFolder);
    return state.IsIec61499ToCompile(name) != 0;
}

void DST_CProject1499::LoadNetworkList() {
    std::vector<std::string> files;
    INC_ListFiles(plat::paths::Join(m_strProjectFolder, kNetworkFolder), "stf", files);
    for (const std::string& path : files) {
        auto network = std::make_unique<DST_CDiagram1499>(path, plat::paths::FileName(path), m_strProjectFolder);
        network->SetReporting(m_pBuildErrors, m_pWindow, &m_reporter, m_strMessageFile);
        // The networks get a pointer to the project's own map, not a copy of their own.
        network->SetDefinedWords(&m_definedWords);
        m_networks.push_back(std::move(network));
    }
}

int32_t DST_CProject1499::WritePrograms() {
    INC_CCompileState state;
    state.SetProjectPath(m_strProjectFolder);
    for (auto& network : m_networks) {
        const std::string name = plat::paths::StemName(network->m_strFileName);
        if (!IsNetworkToCompile(name)) continue;
        if (const int32_t result = network->WritePrograms()) return result;
        // The callback is optional; calling an empty std::function would throw.
        if (m_lostShares)
            if (const int32_t result = m_lostShares(*network)) return result;
        // Marked only after the programs and the lost shares are written, so a failure leaves the
        // network's state as it was.
        state.SetIec61499Compiled(name);
    }
    return 0;
}

int32_t DST_CProject1499::Run(int32_t force) {
    LoadNetworkList();
    for (auto& network : m_networks) {
        if (m_lErrorCount != 0) break;
        const std::string name = plat::paths::StemName(network->m_strFileName);
        if (!force && !IsNetworkToCompile(name)) continue;
        network->Load();
        m_lErrorCount += network->m_lErrorCount;
        if (m_lErrorCount == 0) {
            // The errors of Load are already in the total, so only those that Convert adds are
            // counted: going from 0 to 2 adds 2.
            const int32_t before = network->m_lErrorCount;
            network->Convert(m_allResources);
            m_lErrorCount += network->m_lErrorCount - before;
        }
        m_processed.push_back(network.get());
        // The count was 0 when this round began, so the errors belong to this network.
        if (m_lErrorCount > 0) ClearNetworkState(name);
    }
    if (m_lErrorCount == 0) {
        if (!m_databasePass) {
            m_reporter.TraceAndShowError(dst_msg::NO_DATABASE_PASS, {});
            // The pass must succeed before any program is written; it also finds the passwords the
            // programs are protected with. A failure of either counts as one error.
            ++m_lErrorCount;
        } else if (m_databasePass(*this) != 0 || WritePrograms() != 0) {
            ++m_lErrorCount;
        }
    }
    // Sent on success and failure alike, before the resources' error files are closed.
    m_reporter.TraceAndShowError(dst_msg::STEP_END, {std::to_string(m_lErrorCount), kNoWarnings});
    for (DST_CResource* resource : m_allResources) resource->m_reporter.CloseFile();
    return m_lErrorCount;
}

#pragma once
// The build, download and on-line change commands of the architecture
// document (their handlers: Zam_DocBuild.cpp), their texts, and the
// workbench's busy test of builds.
#include <cstdint>
#include <string>

namespace zam_buildcmd {

enum Zam_EBuildCommand : int {
    ZAM_CMD_BUILD_PROGRAM = 886,
    ZAM_CMD_BUILD_PROJECT = 888,
    ZAM_CMD_REBUILD_PROJECT = 987,
    ZAM_CMD_BUILD_RESOURCE = 889,
    ZAM_CMD_REBUILD_RESOURCE = 988,
    ZAM_CMD_BUILD_DOWNLOAD_DEBUG = 7134,
    ZAM_CMD_BUILD_SIMULATE = 7135,
    ZAM_CMD_DOWNLOAD = 927,
    ZAM_CMD_ONLINE_CHANGE = 969,
    ZAM_CMD_CLEAN_RESOURCE_STORED_CODE = 713,
    ZAM_CMD_CLEAN_PROJECT = 797,
    ZAM_CMD_CLEAN_RESOURCE = 798,
    // Routed without menu entries: "Build Project", "Build Resource
    // Noconfig", "Download NoConfig", "Debug NoConfig".
    ZAM_CMD_BUILD_PROJECT_ROUTE = 903,
    ZAM_CMD_BUILD_RESOURCE_ROUTE = 904,
    ZAM_CMD_DOWNLOAD_ROUTE = 905,
    ZAM_CMD_FINISH_ONLINE_CHANGE = 906,
};

}  // namespace zam_buildcmd

enum : uint32_t {
    ZAM_IDS_NOT_COMPILED = 271,
    ZAM_IDS_MUST_RECOMPILE = 469,
    ZAM_IDS_EMBED_ZIP = 7064,
};
std::string Zam_GetBuildString(uint32_t id);

// A build runs, or an HMI screen build is pending.
bool Zam_IsBuildBusy();

// The progress window that a build opened for its exports goes: the build
// and its exports are over.
void Zam_CloseBuildProgress();

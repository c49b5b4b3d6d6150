#include "toolchain/linker/Drb_DownloadInfo.h"

#include "toolchain/linker/Dlk_MapFile.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "platform/paths/Paths.h"

std::string Drb_DownloadInfoPath(const std::string& folder) {
    const auto parts = plat::paths::Components(folder);
    return plat::paths::Join(folder, (parts.empty() ? std::string() : parts.back()) + "_Dwl.txt");
}

bool Drb_WriteDownloadInfo(const std::string& folder, const Drb_DownloadInfo& info, Dlk_CMessageOutput& output) {
    auto line = [](const char* key, bool value) { return std::string(key) + " = " + (value ? "1" : "0") + "\r\n"; };
    const std::string text = "[VARIABLE]\r\n" + line("VarWithLREALType", info.lrealVariable) +
                             line("VarWithLINTType", info.lintVariable) +
                             line("VarWithNewDataType", info.newDataTypeVariable) + "[FUNCTION]\r\n" +
                             line("UseExtGstartGrst", info.externalStartRestart) +
                             line("TgtSuprtOptimizedTic", info.optimizedTic);
    const std::string path = Drb_DownloadInfoPath(folder);
    if (Dlk_WriteWholeFile(path, text)) return true;
    output.CountError();
    output._MessageFormat(dlk_msg::DOWNLOAD_INFO_WRITE, path);
    return false;
}

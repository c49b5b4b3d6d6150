#pragma once
// Helpers the linker's tests share: the numbers of the posted message lines
// and the check lines of a link report.
#include "toolchain/core/Tov_Output.h"
#include "toolchain/linker/Dlk_LinkReport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace linker_test {

inline std::vector<int32_t> MessageNumbers(const Tov_CCollectingSink& sink) {
    std::vector<int32_t> n;
    for (const auto& line : sink.lines) n.push_back(line.number);
    return n;
}

// Ends the report and gives its part before "[RESULT]".
inline std::string CheckLines(Dlk_CLinkReport& report, const std::filesystem::path& folder, bool onLine) {
    report.ReportResult(onLine);
    report.ReportImage("0", "0", "0", "");
    std::ifstream in(folder / (folder.filename().string() + "_MdfLinkReport.mtc"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.substr(0, text.find("\r\n\r\n[RESULT]"));
}

}  // namespace linker_test

#pragma once
// The road of the on-line change: the data server program and the
// simulator target; Resource1 runs, Resource2 has been downloaded but does
// not run, and the link reports of both show a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/online/tests/ScriptedOnlineView.h"

namespace wib_online_test {

using namespace wib_debug_test;
namespace fs = std::filesystem;

class OnlineChangeRoadFixture : public DebugRoadFixture {
protected:
    void SetUp() override {
        DebugRoadFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(StartResource1());
        // Both resources have been downloaded (the download keeps a copy of
        // their symbols).
        for (const auto& [folder, name] :
             {std::pair{res1, "Resource1"}, std::pair{res2, "Resource2"}})
            std::ofstream(folder + "/" + name + "_SymbolsDebug.d.xtc") << "[MAIN]\r\n";
        running = RunningInfo();
    }
    // What the link report of Resource1 says of its change.
    enum class Report {
        kNothingToChange,  // the change cannot be told: nothing to send
        kOtherCode,        // built for other code than the one Resource1 runs
    };
    // The link reports of both resources show a change.
    void WriteReports(Report report) {
        const uint32_t crc = static_cast<uint32_t>(running.dataBaseCrc) + 1;
        char text[160];
        if (report == Report::kNothingToChange)
            std::snprintf(text, sizeof text, "CRC_OLD=%u\r\nCRC_NEW=7\r\n", crc);
        else
            std::snprintf(text, sizeof text, "ON_LINE=y\r\nCRC_OLD=0x%X\r\nCRC_NEW=7\r\n", crc);
        WriteReport(res1 + "/Resource1_MdfLinkReport.mtc",
                    std::string(text) + "CRC_ALL_OLD=1\r\nCRC_ALL_NEW=1\r\n");
        WriteReport(res2 + "/Resource2_MdfLinkReport.mtc",
                    "CRC_OLD=1\r\nCRC_NEW=2\r\nCRC_ALL_OLD=3\r\nCRC_ALL_NEW=3\r\n");
    }
    static void WriteReport(const std::string& path, const std::string& result) {
        WriteLinkReport(path, result);
    }
    Qip_SResourceInfo RunningInfo() { return ActiveResourceInfo(kResource1, Configuration()); }
    bool Has(const std::string& line) {
        const auto lines = output.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    Qip_SResourceInfo running;
};

}  // namespace wib_online_test

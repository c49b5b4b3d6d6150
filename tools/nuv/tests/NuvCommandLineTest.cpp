/*
 * Runs a table of argument lists through NUV_CCommandLineInfo::Parse and compares the switch,
 * resource, filter and window title that come out.
 */
#include <gtest/gtest.h>

#include "tools/nuv/NUV_CommandLine.h"

namespace {

TEST(NuvCommandLine, FolderSwitchAndResource) {
    const struct {
        std::vector<std::string> args;
        int bResource;
        const char* strResource;
        // -1 when no resource is given, 0 when its text is not a number, as with "x1".
        int nResource;
        // Equals nResource only with the switch; without it -2, even where "2" was given.
        int filter;
        // The folder's last part in capitals; a path ending in a slash gives "None".
        const char* title;
    } cases[] = {
        {{"/p/myproj", "/RES", "2"}, 1, "2", 2, 2, "I/O Panel Simulation - MYPROJ - 2"},
        {{"-res", "/p/myproj", "3"}, 1, "3", 3, 3, "I/O Panel Simulation - MYPROJ - 3"},
        {{"/p/myproj", "2"}, 0, "2", 2, -2, "I/O Panel Simulation - MYPROJ"},
        {{"/res", "/p/myproj"}, 1, "-1", -1, -1, "I/O Panel Simulation - MYPROJ - -1"},
        {{"/p/myproj", "/res", "x1"}, 1, "x1", 0, 0, "I/O Panel Simulation - MYPROJ - x1"},
        {{"/p/myproj/"}, 0, "-1", -1, -2, "I/O Panel Simulation - None"},
        {{}, 0, "-1", -1, -2, "I/O Panel Simulation - None"},
        // A folder right under the root is a folder, not a switch.
        {{"/tmp", "/res", "4"}, 1, "4", 4, 4, "I/O Panel Simulation - TMP - 4"},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no value carries over from the last one.
        NUV_CCommandLineInfo info;
        info.Parse(c.args);
        // The empty list has no args[0] to name the case by.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(info.m_bResource, c.bResource) << what;
        EXPECT_EQ(info.m_strResource, c.strResource) << what;
        EXPECT_EQ(info.m_nResource, c.nResource) << what;
        EXPECT_EQ(info.ResourceFilter(), c.filter) << what;
        EXPECT_EQ(NUV_MainTitle(info), c.title) << what;
    }
}

}  // namespace

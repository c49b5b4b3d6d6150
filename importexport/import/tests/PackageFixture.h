#pragma once
// A text resource package around an exchange text, made as the export makes
// it (a header naming no resource).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"

namespace package_fixture {

// Writes "<folder>/p.rxf" holding "Jal_RES.TXT" with the text; its path.
inline std::string PackageOf(const std::string& text, const std::string& folder) {
    std::filesystem::create_directories(folder + "/files");
    std::ofstream(folder + "/files/Jal_RES.TXT", std::ios::binary) << text;
    Jal_CGroupFile group;
    EXPECT_EQ(JAL_GROUP_OK, group.Group(folder + "/files/*", folder + "/p.grp"));
    EXPECT_EQ(JAL_GROUP_OK, group.Compress(folder + "/p.grp", folder + "/p.zpp"));
    Jal_CModuleHeaderRecord header;
    header.m_strModuleName = Jal_CModuleHeader::kModuleName;
    header.m_strPath = "\\\\";
    EXPECT_EQ(JAL_GROUP_OK, Jal_WritePackage(folder + "/p.zpp", folder + "/p.rxf", header, JAL_LITTLE_ENDIAN));
    return folder + "/p.rxf";
}

}  // namespace package_fixture

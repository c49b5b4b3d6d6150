/*
 * Writes a small description file, reads one section of it back through XalReadDescription and
 * checks the property and variable records that come out. The fixture mixes regular entries with
 * lines that must be skipped, and the checks follow the order of the entries in the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hmi/controls/common/XalDescription.h"

using namespace xal;

TEST(XalDescription, TheSectionOfTheObjectTypeGivesPropertiesAndVariablesInFileOrder) {
    // The process id keeps test processes running at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("XalPoly-" + std::to_string(::getpid()) + ".INI");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(file) << "[XalPolyline]\nP48=Line colour;COL;1,2,3\n"
                           "[xalpolygon]\r\n"
                           "P101=Width;NUM;2\r\n"
                           "comment line\n"
                           "=no key\n"
                           "P100=Shadow;ENU;Bottom right;None:bottom right::Top left\n"
                           "V3=Fill;Analog\n"
                           "P7x=Partial\n"
                           "Q1=ignored\n"
                           "[Other]\nP1=Never;NUM;0\n";
    const XalDescription d = XalReadDescription(file.string(), "XALPOLYGON");
    // ASSERT ends the test here, before a shorter list could be indexed past its end.
    ASSERT_EQ(d.properties.size(), 3u);
    EXPECT_EQ(d.properties[0].id, 101);
    // Exactly "2": the carriage return of the line's ending is not part of the text.
    EXPECT_EQ(d.properties[0].defaultText, "2");
    EXPECT_FALSE(d.properties[0].Enumerated());
    const XalPropertyRecord& shadow = d.properties[1];
    EXPECT_TRUE(shadow.Enumerated());
    EXPECT_EQ(shadow.enumValues, (std::vector<std::string>{"None", "bottom right", "Top left"}));
    EXPECT_EQ(shadow.enumText, "None\nbottom right\nTop left");
    EXPECT_EQ(shadow.enumIndex, 1);  // the default, without regard to case
    // The id P7x is read as far as its digits go.
    EXPECT_EQ(d.properties[2].id, 7);
    EXPECT_EQ(d.properties[2].name, "Partial");
    EXPECT_EQ(d.properties[2].type, "");
    ASSERT_EQ(d.variables.size(), 1u);
    EXPECT_EQ(d.variables[0].id, 3);
    EXPECT_EQ(d.variables[0].first, "Fill");
    EXPECT_EQ(d.variables[0].second, "Analog");

    EXPECT_TRUE(XalReadDescription(file.string(), "Missing").properties.empty());
    EXPECT_TRUE(XalReadDescription((file.string() + ".none"), "XalPolygon").properties.empty());
    std::filesystem::remove(file);
}

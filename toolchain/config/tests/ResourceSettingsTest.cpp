// A resource's settings and OEM parameters read from the project database
// into its resource definition data file.
#include "toolchain/config/DDC_ResourceSettings.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "toolchain/config/tests/SampleProject.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ddc_test;

namespace {

// The sample project's settings and resource parameters (SampleProject.h).
struct ResourceSettingsTest : SampleProjectTest {
    ResourceSettingsTest() { SettingsRows(); }
    std::string path = project_ + "/ResPar.cnf";
};

TEST_F(ResourceSettingsTest, SettingsAndTheParametersWithAValueAreWritten) {
    ProjectSql("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 903, '16#20'), "
               "(1, 901, 'FF'), (2, 902, '5')");
    auto server = ConnectedServer();
    EXPECT_EQ(DDC_WriteResourceDefinition(*server, 1, 1, &ctx, path), DDC_WRITTEN);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(ReadRecords(path), SampleResParRecords());
}

TEST_F(ResourceSettingsTest, ParameterErrorsAreCountedAndNoFileIsWritten) {
    ProjectSql("UPDATE [Resource properties] SET TrigCycles = 0, ExecMode = 1 WHERE RefResource = 1");
    ProjectSql("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 901, 'FG')");
    auto server = ConnectedServer();
    DrsCResourceSettings settings;
    DopCOemList list;
    EXPECT_EQ(DDC_GetResourceSettings(*server, 1, 1, &ctx, settings, list), 1);
    EXPECT_EQ(settings.cycleTiming, 0);
    EXPECT_EQ(settings.startMode, 0);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, 14);
    EXPECT_EQ(sink.lines[0].number, 2);
    EXPECT_NE(sink.lines[0].text.find("Mask"), std::string::npos);

    EXPECT_EQ(DDC_WriteResourceDefinition(*server, 1, 1, &ctx, path), DDC_VALUE_REFUSED);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ctx.GetErrorCount(), 2);
}

}  // namespace

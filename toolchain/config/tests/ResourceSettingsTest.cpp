// A resource's settings and OEM parameters read from the project database
// into its resource definition data file.
#include "toolchain/config/DDC_ResourceSettings.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "toolchain/config/tests/SampleProject.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/testsupport/LinearGrowth.h"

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

// A target of many resource parameters, each with its value: the list is
// built in the definitions' order in time that grows with them, and the
// second definition of a number is refused.
TEST(ResourceParameterGrowthTest, ManyParametersAreListedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            Ruk_CObList definitions, values;
            for (int i = 0; i < count; ++i) {
                auto d = std::make_unique<Ruk_CTResParameters>();
                d->m_RefPara = 1000 + i;
                d->m_Name = "P" + std::to_string(i);
                d->m_Number = i == count - 1 ? 0 : i;  // the last one repeats the first number
                d->m_RefFormat = DOP_FORMAT_LONG;
                definitions.AddTail(std::move(d));
                // The values come in the opposite order.
                auto v = std::make_unique<Ruk_CTInstanceOfResParameters>();
                v->m_RefPara = 1000 + count - 1 - i;
                v->m_Value = std::to_string(count - 1 - i);
                values.AddTail(std::move(v));
            }
            DopCOemList list;
            int32_t errors = -1;
            const double seconds = plat::testsupport::SecondsOf(
                [&] { errors = DDC_BuildResourceParameters(definitions, values, nullptr, list); });
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(list.size(), static_cast<size_t>(count - 1));
            EXPECT_EQ(list.back()->m_strValue, std::to_string(count - 2));
            return seconds;
        },
        3000);
}

}  // namespace

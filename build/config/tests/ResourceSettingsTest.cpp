// A resource's settings and OEM parameters read from the project database
// into its resource definition data file.
#include "build/config/DDC_ResourceSettings.h"
#include "build/config/tests/DDC_TestSupport.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ddc_test;

namespace {

// Resource1 (reference 1) of the template project, on target 1.
struct ResourceSettingsTest : ruk_test::ServerProjectTest {
    ResourceSettingsTest() {
        errors.SetErrorFilePath(kMessageFile);
        ctx.SetErrorService(&errors);
        ctx.SetOutputSink(&sink);
        // The values differ from each other so that a swapped column shows in the file. TrigCycles
        // = 1 lets CyTiming through as 50, and ExecMode = 0 is written as start mode 1.
        ProjectSql("UPDATE [Resource properties] SET TrigCycles = 1, CyTiming = 50, NbStErrors = 12, ExecMode = 0, "
                   "SFCGain = 3, SFCOffset = 4, OnLineMemory = 70000 WHERE RefResource = 1");
        // Mask has format 2, whose value text is read as hexadecimal without a prefix: FF gives
        // 255. Mode has format 1, where 16#20 gives 32.
        ProjectSql("INSERT INTO ResPara (RefPara, Name, RefTarget, Number, RefFormat, \"Default\", RefAccess) VALUES "
                   "(901, 'Mask', 1, 1, 2, '0', 1), (902, 'Unset', 1, 2, 1, '0', 1), (903, 'Mode', 1, 3, 1, '0', 1)");
    }
    std::string path = project_ + "/ResPar.cnf";
    // The context is handed the addresses of errors and sink, so both are declared before it and
    // destroyed after it.
    ERR_CError errors;
    Tov_CCollectingSink sink;
    cls_gclb0ctx ctx;
};

TEST_F(ResourceSettingsTest, SettingsAndTheParametersWithAValueAreWritten) {
    // Mode is inserted before Mask, yet the file lists Mask first. The value of Unset belongs to
    // resource 2, so that parameter must not appear for resource 1.
    ProjectSql("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 903, '16#20'), "
               "(1, 901, 'FF'), (2, 902, '5')");
    auto server = ConnectedServer();
    EXPECT_EQ(DDC_WriteResourceDefinition(*server, 1, 1, &ctx, path), DDC_WRITTEN);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(ReadRecords(path),
              (std::vector<Rec>{Name("DEFRES"),
                                V16(12), Txt("  * Error checking"),
                                V16(1), Txt("  * Start mode"),
                                V16(50), Txt("  * Cycle timing"),
                                V16(3), Txt("  * SFC Dynamic Evolution Gain factor"),
                                V16(4), Txt("  * SFC Dynamic Evolution Offset factor"),
                                V16(0), Txt("  * Offset to extended OEM parameters"),
                                V32(70000), Txt("  * Memory for on line modification"),
                                V16(255), Txt(" * OEM parameter : Mask ; Value : FF"),
                                V16(32), Txt(" * OEM parameter : Mode ; Value : 16#20"),
                                End()}));
}

TEST_F(ResourceSettingsTest, ParameterErrorsAreCountedAndNoFileIsWritten) {
    // With these two columns flipped, cycle timing and start mode both read 0, although CyTiming
    // is still 50.
    ProjectSql("UPDATE [Resource properties] SET TrigCycles = 0, ExecMode = 1 WHERE RefResource = 1");
    // G is no hexadecimal digit, so Mask is refused.
    ProjectSql("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 901, 'FG')");
    auto server = ConnectedServer();
    DrsCResourceSettings settings;
    DopCOemList list;
    // The return value is the number of errors; the settings are filled in all the same, and the
    // refused parameter stays out of the list.
    EXPECT_EQ(DDC_GetResourceSettings(*server, 1, 1, &ctx, settings, list), 1);
    EXPECT_EQ(settings.cycleTiming, 0);
    EXPECT_EQ(settings.startMode, 0);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, 14);
    EXPECT_EQ(sink.lines[0].number, 2);
    EXPECT_NE(sink.lines[0].text.find("Mask"), std::string::npos);

    // Reads the parameters again and reports the same error a second time, which brings the
    // context's count to 2.
    EXPECT_EQ(DDC_WriteResourceDefinition(*server, 1, 1, &ctx, path), DDC_VALUE_REFUSED);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ctx.GetErrorCount(), 2);
}

}  // namespace

// The I/O Parameters dialog on its own: its place, size and column widths
// kept in the project's "Hux.ini", and each failed check of a value shown.
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "iowiring/Hux_CIOParameters.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/profile/Profile.h"

namespace io_parameters_test {

class IOParametersTest : public hux_test::WiringTest {
protected:
    void SetUp() override {
        hux_test::WiringTest::SetUp();
        hux_test::App();
        instance_.Name = "DI8";
        auto label = std::make_unique<Hux_COemParameterValue>();
        label->Name = "Label";
        label->RefFormat = 7;  // STRING
        label->RefAccess = 1;
        label->Value = "abc";
        instance_.OemValues.push_back(std::move(label));
    }
    Hux_CDeviceInstance instance_;
};

TEST_F(IOParametersTest, PlaceSizeAndColumnsAreKeptAndRaisedToTheirLeast) {
    const std::string file = project_ + "/Hux.ini";
    {
        Hux_CIOParameters dialog(instance_, project_);
        EXPECT_EQ(dialog.SettingsFile(), file);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // A first opening: four equal columns.
        for (int column = 1; column < 4; ++column)
            EXPECT_EQ(dialog.Table()->columnWidth(column), dialog.Table()->columnWidth(0));
        dialog.reject();
    }
    for (const char* key : {"DlgPosx", "DlgPosy", "DlgWidth", "DlgHeight", "ColNameWidth", "ColValueWidth",
                            "ColCommentWidth", "ColFormatWidth"})
        EXPECT_TRUE(plat::profile::Find(file, "DevParamDlg", key).has_value()) << key;

    for (const auto& [key, value] : {std::pair{"DlgPosx", "10"}, std::pair{"DlgPosy", "20"},
                                     std::pair{"DlgWidth", "300"}, std::pair{"DlgHeight", "500"},
                                     std::pair{"ColNameWidth", "5"}, std::pair{"ColValueWidth", "90"}})
        plat::profile::WriteString(file, "DevParamDlg", key, value);
    Hux_CIOParameters dialog(instance_, project_);
    EXPECT_EQ(dialog.width(), 440);
    EXPECT_EQ(dialog.height(), 500);
    EXPECT_EQ(dialog.Table()->columnWidth(0), 15);
    EXPECT_EQ(dialog.Table()->columnWidth(1), 90);
}

TEST_F(IOParametersTest, EachFailedCheckShowsItsOwnMessage) {
    struct Case {
        std::string value;
        std::vector<std::string> messages;
    };
    const std::string tooLong = std::string(HUX_STR_OEM_STRING_TOO_LONG) + ": Label";
    const std::string notValid = std::string(HUX_STR_OEM_FORMAT_NOT_VALID) + ": Label";
    const Case cases[] = {
        {std::string(15, 'x'), {}},
        {std::string(16, 'x'), {tooLong}},
        {std::string(300, 'x'), {tooLong, notValid}},  // beyond the 255 characters of the format too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.size());
        install_.Messages().Clear();
        Hux_CIOParameters dialog(instance_, project_);
        dialog.Table()->item(0, 1)->setText(QString::fromStdString(c.value));
        EXPECT_EQ(dialog.OnOk(), c.messages.empty());
        std::vector<std::string> shown;
        for (const auto& entry : install_.Messages().Entries()) shown.push_back(entry.text);
        EXPECT_EQ(shown, c.messages);
    }
}

}  // namespace io_parameters_test

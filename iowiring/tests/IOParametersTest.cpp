// The I/O Parameters dialog on its own: its place, size and column widths
// kept in the project's "Hux.ini", and each failed check of a value shown.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <string>
#include <vector>

#include "iowiring/Hux_CIOParameters.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"

namespace io_parameters_test {

class IOParametersTest : public hux_test::WiringTest {
protected:
    void SetUp() override {
        hux_test::WiringTest::SetUp();
        hux_test::App();
        instance_.Name = "DI8";
        AddParameter("Label", 7, 1, "abc");  // STRING
    }
    void AddParameter(const std::string& name, int32_t format, int32_t access, const std::string& value) {
        auto parameter = std::make_unique<Hux_COemParameterValue>();
        parameter->Name = name;
        parameter->RefFormat = format;
        parameter->RefAccess = access;
        parameter->Value = value;
        instance_.OemValues.push_back(std::move(parameter));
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

// Activating a row, by a double click on any of its cells or by Return,
// edits its value in place, never the dialog's OK; a parameter that may not
// be changed opens no editor. Every cell is centred.
TEST_F(IOParametersTest, ActivatingARowEditsItsValueUnlessItIsFixed) {
    AddParameter("Rate", 3, 3, "9600");  // LONG, fixed
    Hux_CIOParameters dialog(instance_, project_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* table = dialog.Table();
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(table->item(row, column)->textAlignment(), Qt::AlignCenter) << row << column;
    auto editing = [table] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; };

    const QPoint name = table->visualRect(table->model()->index(0, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    EXPECT_TRUE(editing());
    EXPECT_EQ(table->currentColumn(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(editing());

    table->setFocus();
    table->setCurrentCell(0, 2);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(editing());
    EXPECT_EQ(table->currentColumn(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    const QPoint rate = table->visualRect(table->model()->index(1, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rate);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rate);
    EXPECT_FALSE(editing());
    table->setFocus();
    table->setCurrentCell(1, 1);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_TRUE(dialog.isVisible());
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "hux-io-parameters-centred.png").string()));
}

// A value typed into its cell is kept in the code page: 15 characters are
// 15 bytes, however many UTF-8 would take, and pass the length check; "Ω",
// which has no byte, is refused as it is typed, with the message. The
// stored bytes show as they were typed when the dialog opens again.
TEST_F(IOParametersTest, ATypedValueIsKeptInTheCodePage) {
    Hux_CIOParameters dialog(instance_, project_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* table = dialog.Table();
    table->setFocus();
    table->setCurrentCell(0, 1);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    testsupport::TypeText(editor, QString::fromUtf8("Motor_é € café!Ω"));
    EXPECT_EQ(QToolTip::text(), plat::codepage::QRefusalMessage(U'Ω'));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view takes an edit once the key is handled
    EXPECT_TRUE(dialog.OnOk());
    ASSERT_EQ(dialog.Values().size(), 1u);
    EXPECT_EQ(dialog.Values()[0].second, "Motor_\xE9 \x80 caf\xE9!");
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "hux-io-parameters-typed.png").string()));

    instance_.OemValues[0]->Value = dialog.Values()[0].second;
    Hux_CIOParameters again(instance_, project_);
    EXPECT_EQ(again.Table()->item(0, 1)->text(), QString::fromUtf8("Motor_é € café!"));
}

}  // namespace io_parameters_test

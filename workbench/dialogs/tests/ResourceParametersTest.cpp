// The Network and Extended tabs of a resource's sheet on the sample project
// with two networks on the simulator and parameters added by the target:
// what the grids show, what survives switching networks and tabs, the
// format check on OK, and what the database holds afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

namespace resourceparameters {

using namespace zamsheet;

// Positions of the tabs, counted from 0. Open and ClickTab both take them.
constexpr int kTargetTab = 1;
constexpr int kSettingsTab = 3;
constexpr int kNetworkTab = 4;
constexpr int kExtendedTab = 5;

class ResourceParametersTest : public SampleSheetTest {
protected:
    // Each test leans on these rows. Address has a stored value (12) that differs from its default
    // (0), while Port and Baud have only defaults. Watchdog and Serial repeat that pair for the
    // target's own parameters, and the second target, PLC2, has none.
    void SetUp() override {
        // Formats: 1 16-bit number, 3 32-bit number, 7 text; access 3 is fixed.
        Execute(install_.SampleDatabase(),
                std::string(kOnlyTheTestsNetworks) +
                    "INSERT INTO \"Network\" (\"RefNet\", \"Name\", \"SingleTextLine\") VALUES "
                    "(1, 'ETCP', 'Ethernet TCP/IP network'), (2, 'SERIAL', 'Serial link');"
                    "INSERT INTO \"NetworkList\" (\"RefTarget\", \"RefNet\") VALUES (1, 1), (1, 2);"
                    "INSERT INTO \"ResNetPara\" (\"RefResNetPara\", \"Name\", \"RefNet\", "
                    "\"Number\", \"RefFormat\", "
                    "\"Default\", \"RefAccess\", \"SingleTextLine\") VALUES "
                    "(1, 'Address', 1, 1, 3, '0', 1, 'Address of the resource'), "
                    "(2, 'Port', 1, 2, 1, '1100', 3, 'Port of the resource'), "
                    "(3, 'Baud', 2, 1, 3, '9600', 1, 'Speed of the link');"
                    "INSERT INTO \"Instance of ResNetPara\" VALUES (1, 1, '12');"
                    "INSERT INTO \"Target\" (\"RefTarget\", \"Name\", \"TargetDescription\", "
                    "\"CodeType\", \"Model\", "
                    "\"SingleTextLine\", \"IsVelmora3\", \"Features\") VALUES (2, 'PLC2', 'Second "
                    "controller', '', 1, "
                    "'Controller of the second kind', 0, 'FeatureLReal=Yes');"
                    "INSERT INTO \"ResPara\" (\"RefPara\", \"Name\", \"RefTarget\", \"Number\", "
                    "\"RefFormat\", "
                    "\"Default\", \"RefAccess\", \"SingleTextLine\") VALUES "
                    "(1, 'Watchdog', 1, 1, 3, '100', 1, 'Watchdog time in ms'), "
                    "(2, 'Serial', 1, 2, 7, 'ABC', 3, 'Serial number');"
                    "INSERT INTO \"Instance of ResPara\" VALUES (1, 1, '250');");
        OpenSample();
    }

    // The caller owns the sheet. Events are processed before it is returned, so clicks and keys
    // can follow at once.
    std::unique_ptr<Zam_CProperties> Open(int tab) {
        auto sheet = std::make_unique<Zam_CProperties>(resource_, "Properties", nullptr, tab);
        sheet->show();
        Settle();
        return sheet;
    }
    static Zam_CControlGrid& Grid(Zam_CProperties& sheet, const char* name) {
        auto* grid = sheet.findChild<Zam_CControlGrid*>(name);
        EXPECT_NE(grid, nullptr) << name;
        return *grid;
    }
    // The key moves the choice by one entry: Down goes from ETCP to SERIAL, Up goes back. The
    // events are then processed, so the grid can be read straight after.
    static void PickNetwork(Zam_CProperties& sheet, Qt::Key key) {
        auto* list = sheet.findChild<QComboBox*>("ZamNetworkList");
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(list, key);
        Settle();
    }
    // Reads the database itself, not the open project, so a test saves the project before it calls
    // this. Each entry is the parameter's number and its value, such as "1=34" for Address.
    std::vector<std::string> StoredNetworkValues() {
        return QueryTexts(install_.SampleDatabase(),
                          "SELECT \"RefResNetPara\" || '=' || \"Value\" FROM \"Instance of ResNetPara\" "
                          "WHERE \"RefResource\" = 1 ORDER BY \"RefResNetPara\"");
    }
};

TEST_F(ResourceParametersTest, NetworkValuesOfEveryNetworkVisitedAreStoredOnOk) {
    auto sheet = Open(kNetworkTab);
    ASSERT_EQ(sheet->GetPageTitle(kNetworkTab), "Network");
    Zam_CControlGrid& grid = Grid(*sheet, "ZamNetworkGrid");
    auto* list = sheet->findChild<QComboBox*>("ZamNetworkList");
    // The order of the entries matters to PickNetwork, which moves by keys: ETCP comes first and
    // is the one selected at the start.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText().toStdString(), "ETCP");
    EXPECT_EQ(sheet->findChild<QLabel*>("ZamNetworkDescription")->text().toStdString(), "Ethernet TCP/IP network");
    EXPECT_EQ(grid.GetTitle(1).toStdString(), "Name");
    EXPECT_EQ(grid.GetTitle(2).toStdString(), "Value");
    EXPECT_EQ(grid.GetTitle(3).toStdString(), "Comment");
    EXPECT_EQ(ColumnTexts(grid, 1), (std::vector<std::string>{"Address", "Port"}));
    // The resource's stored value, else the default.
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"12", "1100"}));
    EXPECT_EQ(ColumnTexts(grid, 3), (std::vector<std::string>{"Address of the resource", "Port of the resource"}));
    // Only the value of a parameter that is not fixed can be edited. Port has access 3, so its
    // value is locked, and the name column is locked even for Address.
    EXPECT_FALSE(grid.IsCellReadOnly(1, 2));
    EXPECT_TRUE(grid.IsCellReadOnly(2, 2));  // a fixed parameter
    EXPECT_TRUE(grid.IsCellReadOnly(1, 1));
    Screenshot(*sheet, "sheet-resource-network");

    EditCell(grid, 1, 2, "34");
    EXPECT_EQ(grid.GetCellText(1, 2).toStdString(), "34");
    // Enter on the grid's current cell leaves the sheet open.
    ASSERT_TRUE(grid.hasFocus());
    // A Qt dialog presses its default button on an Enter that the focused widget does not use,
    // which would close the sheet in the middle of an edit. The focus check above makes sure the
    // grid itself gets the key.
    QTest::keyClick(&grid, Qt::Key_Return);
    Settle();
    ASSERT_TRUE(sheet->isVisible());

    // The 34 typed for Address has not been accepted yet, so leaving this network must not lose
    // it.
    PickNetwork(*sheet, Qt::Key_Down);
    ASSERT_EQ(list->currentText().toStdString(), "SERIAL");
    EXPECT_EQ(sheet->findChild<QLabel*>("ZamNetworkDescription")->text().toStdString(), "Serial link");
    EXPECT_EQ(ColumnTexts(grid, 2), std::vector<std::string>{"9600"});
    EditCell(grid, 1, 2, "19200");
    PickNetwork(*sheet, Qt::Key_Up);
    // Back on the first network the grid shows the typed 34, not the stored 12.
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"34", "1100"}));

    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    // The query below reads the database file, so the accepted values have to be saved first. The
    // test takes a result of 2 as a failed save.
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    // The default of the fixed port is stored as the resource's value too.
    EXPECT_EQ(StoredNetworkValues(), (std::vector<std::string>{"1=34", "2=1100", "3=19200"}));
}

// In single-resource mode a resource's network values are read-only, as its
// name and number are: the tab stays locked when the user comes back to it.
TEST_F(ResourceParametersTest, SingleResourceModeKeepsTheNetworkTabLocked) {
    // The mode is set before the sheet is built. TearDown puts the whole property environment
    // back, so it does not reach the next test.
    Zam_GetPropertyEnvironment().isSingleResourceMode = [] { return 1; };
    // The sheet starts on another tab, so the Network tab is first shown by a click, as a user
    // would reach it.
    auto sheet = Open(0);
    ClickTab(*sheet, kNetworkTab);
    ASSERT_EQ(sheet->GetActiveIndex(), kNetworkTab);
    auto* list = sheet->findChild<QComboBox*>("ZamNetworkList");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Grid(*sheet, "ZamNetworkGrid").isEnabled());
    // Leaving and coming back shows the tab a second time, which must not enable the list or the
    // grid again.
    ClickTab(*sheet, 0);
    ClickTab(*sheet, kNetworkTab);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Grid(*sheet, "ZamNetworkGrid").isEnabled());
    Screenshot(*sheet, "sheet-resource-network-single-resource");
}

TEST_F(ResourceParametersTest, AValueNotOfItsFormatKeepsTheSheetOnTheNetworkTab) {
    auto sheet = Open(kNetworkTab);
    Zam_CControlGrid& grid = Grid(*sheet, "ZamNetworkGrid");
    // Address has format 3, a 32-bit number, so a word cannot be its value. The edit itself is
    // accepted by the grid, and the complaint comes only with OK.
    EditCell(grid, 1, 2, "twelve");
    // OK is clicked from a different tab, so the check below proves that the sheet goes back to
    // the tab holding the wrong value.
    ClickTab(*sheet, kSettingsTab);
    ClickOk(*sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActiveIndex(), kNetworkTab);
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"Address: The parameter format is not valid!"});
    // The refused OK left the sheet usable: the same cell can be corrected and OK tried again.
    EditCell(grid, 1, 2, "77");
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    // There is no entry for Baud, because the second network was never picked in this sheet.
    // Port's default is stored, since its network was shown.
    EXPECT_EQ(StoredNetworkValues(), (std::vector<std::string>{"1=77", "2=1100"}));
}

// A value typed for a parameter the resource holds no value of is stored
// too, so it is checked as well.
TEST_F(ResourceParametersTest, ATypedValueWithoutAStoredOneIsCheckedToo) {
    auto sheet = Open(kNetworkTab);
    // Baud belongs to the second network and has no row among the stored values, only its default
    // of 9600.
    PickNetwork(*sheet, Qt::Key_Down);
    Zam_CControlGrid& grid = Grid(*sheet, "ZamNetworkGrid");
    ASSERT_EQ(ColumnTexts(grid, 1), std::vector<std::string>{"Baud"});
    EditCell(grid, 1, 2, "fast");
    ClickOk(*sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"Baud: The parameter format is not valid!"});
    EditCell(grid, 1, 2, "19200");
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    // The first network was shown when the sheet opened, so its values are stored as well: the
    // unchanged 12 and Port's default.
    EXPECT_EQ(StoredNetworkValues(), (std::vector<std::string>{"1=12", "2=1100", "3=19200"}));
}

// A configuration without networks shows an empty tab, and the sheet still
// closes with OK after it was shown.
TEST_F(ResourceParametersTest, AConfigurationWithoutNetworksLetsTheSheetClose) {
    // Only the links between target and networks go; the networks themselves stay. The project is
    // already open at this point, but the sheet is not, so the tab is filled after the deletion.
    Execute(install_.SampleDatabase(), "DELETE FROM \"NetworkList\";");
    auto sheet = Open(kNetworkTab);
    EXPECT_EQ(sheet->findChild<QComboBox*>("ZamNetworkList")->count(), 0);
    EXPECT_EQ(Grid(*sheet, "ZamNetworkGrid").GetRowCount(), 0);
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(Texts(messages_).empty());
}

TEST_F(ResourceParametersTest, ExtendedTabShowsTheTargetsParametersAndStoresEveryValue) {
    auto sheet = Open(kExtendedTab);
    ASSERT_EQ(sheet->GetPageTitle(kExtendedTab), "Extended");
    Zam_CControlGrid& grid = Grid(*sheet, "ZamOEMGrid");
    EXPECT_EQ(ColumnTexts(grid, 1), (std::vector<std::string>{"Watchdog", "Serial"}));
    // Watchdog shows its stored 250 instead of the default 100. Serial has no stored value and
    // shows its default.
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"250", "ABC"}));
    EXPECT_TRUE(grid.IsCellReadOnly(2, 2));
    Screenshot(*sheet, "sheet-resource-extended");
    EditCell(grid, 1, 2, "300");
    // The edit survives another tab.
    ClickTab(*sheet, kSettingsTab);
    ClickTab(*sheet, kExtendedTab);
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"300", "ABC"}));
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    // Serial was never edited and is fixed, yet its default is now stored for the resource, next
    // to the edited Watchdog.
    EXPECT_EQ(QueryTexts(install_.SampleDatabase(),
                         "SELECT \"RefPara\" || '=' || \"Value\" FROM \"Instance of ResPara\" "
                         "WHERE \"RefResource\" = 1 ORDER BY \"RefPara\""),
              (std::vector<std::string>{"1=300", "2=ABC"}));
}

TEST_F(ResourceParametersTest, AnotherTargetOnTheTargetTabShowsItsOwnParameters) {
    auto sheet = Open(kExtendedTab);
    Zam_CControlGrid& grid = Grid(*sheet, "ZamOEMGrid");
    // An edit that is not accepted, made so that the last check can tell a kept value (300) from
    // the stored one (250).
    EditCell(grid, 1, 2, "300");
    ClickTab(*sheet, kTargetTab);
    auto* targets = sheet->findChild<QComboBox*>("ZamTargetList");
    ASSERT_NE(targets, nullptr);
    // The focus is set first so that the key goes to this list. Down moves from the simulator to
    // PLC2, the second target.
    targets->setFocus();
    QTest::keyClick(targets, Qt::Key_Down);
    Settle();
    ASSERT_EQ(targets->currentText().toStdString(), "PLC2");
    // The second target adds no parameters.
    ClickTab(*sheet, kExtendedTab);
    EXPECT_EQ(grid.GetRowCount(), 0);
    // Back on the simulator the grid shows the stored values again.
    ClickTab(*sheet, kTargetTab);
    // The clicks on the tabs have moved the focus, so the list needs it again before the Up key.
    targets->setFocus();
    QTest::keyClick(targets, Qt::Key_Up);
    Settle();
    ClickTab(*sheet, kExtendedTab);
    // Changing the target drops the pending 300, whereas switching tabs alone keeps it, as the
    // test before this one shows.
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"250", "ABC"}));
}

}  // namespace resourceparameters

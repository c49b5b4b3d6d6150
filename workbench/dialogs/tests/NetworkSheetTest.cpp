// The sheets of a workbench network and of its connections on the sample
// project with kinds of network added to the simulator: the kinds offered,
// the parameter values shown and stored, and a refused value.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "projectmodel/Zam_CLinks.h"
#include "workbench/dialogs/Zam_CPropConnect.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

namespace networksheet {

using namespace zamsheet;

// Adds three kinds of network to the sample project's database. ETCP has two network parameters
// and two connection parameters, SERIAL has one network parameter, and LOCAL has none. In the
// tests, a parameter with access 3 is shown but cannot be edited.
class NetworkSheetTest : public SampleSheetTest {
protected:
    // The rows go in before the sample is opened. All three kinds are linked to target 1, so when
    // LOCAL is missing from a list, its DistributedNet of 0 is the reason and not a missing link.
    void SetUp() override {
        // LOCAL cannot be distributed; formats 1 16-bit number, 7 text.
        Execute(install_.SampleDatabase(),
                std::string(kOnlyTheTestsNetworks) +
                    "INSERT INTO \"Network\" (\"RefNet\", \"Name\", \"SingleTextLine\", "
                    "\"DistributedNet\") VALUES "
                    "(1, 'ETCP', 'Ethernet TCP/IP network', 1), (2, 'LOCAL', 'Inside one "
                    "controller', 0), "
                    "(3, 'SERIAL', 'Serial link', 1);"
                    "INSERT INTO \"NetworkList\" (\"RefTarget\", \"RefNet\") VALUES (1, 1), (1, "
                    "2), (1, 3);"
                    "INSERT INTO \"Net parameters\" (\"RefNetParameters\", \"Name\", \"RefNet\", "
                    "\"Number\", "
                    "\"RefFormat\", \"Default\", \"RefAccess\", \"SingleTextLine\") VALUES "
                    "(1, 'Timeout', 1, 1, 1, '500', 1, 'Answer time in ms'), "
                    "(2, 'Protocol', 1, 2, 7, 'TCP', 3, 'Transport'), "
                    "(3, 'Parity', 3, 1, 7, 'None', 1, 'Parity of the link');"
                    "INSERT INTO \"ConnectPara\" (\"RefConnectPara\", \"Name\", \"RefNet\", "
                    "\"Number\", \"RefFormat\", "
                    "\"Default\", \"RefAccess\", \"SingleTextLine\") VALUES "
                    "(1, 'Station', 1, 1, 1, '1', 1, 'Station number'), "
                    "(2, 'Mode', 1, 2, 7, 'AUTO', 3, 'Fixed mode');");
        OpenSample();
    }

    std::unique_ptr<Zam_CProperties> OpenSheet(Zam_CProjectElement* element) {
        auto sheet = std::make_unique<Zam_CProperties>(element, "Network - Properties", nullptr, 0);
        sheet->show();
        Settle();
        return sheet;
    }
    // Gives the network its kind by number, 1 for ETCP, 2 for LOCAL and 3 for SERIAL, but no
    // parameter values. Those come from the sheet when OK is clicked.
    Zam_CNetwork* NewNetwork(int32_t kind) {
        Zam_CNetwork* network = Project().AddNetwork(nullptr);
        network->SetNetworkRef(kind);
        return network;
    }
    // Config1 tied to a new ETCP network.
    Zam_CConnection* NewConnection() {
        Zam_CProjectElement* configuration = Project().FindElement("Config1", ZAM_TYPE_CONFIGURATION);
        // A failed EXPECT does not stop the helper, so the tests check the returned connection
        // themselves before they open a sheet on it.
        EXPECT_NE(configuration, nullptr);
        return Project().AddConnect(configuration, NewNetwork(1), 20);
    }
    static std::vector<std::string> Values(Zam_CConnection& connection) {
        std::vector<std::string> values;
        // Each text reads order:parameter=value. Order 0 holds the connection's own values, and 1
        // upwards the mirror targets, so "2:1=33" is Station of mirror 2.
        for (auto* value : connection.GetParameters().OfType<Ruk_CTInstanceOfConnectPara>())
            values.push_back(std::to_string(value->m_Order) + ":" + std::to_string(value->m_RefConnectPara) + "=" +
                             value->m_Value);
        // Sorting makes the comparison independent of the order in which the connection keeps its
        // values.
        std::sort(values.begin(), values.end());
        return values;
    }
    // Reads the whole table and not just one network's rows; a test that needs to know whose rows
    // they are has to ask for that separately.
    std::vector<std::string> StoredValues() {
        return QueryTexts(install_.SampleDatabase(),
                          "SELECT \"RefNetParameters\" || '=' || \"Value\" FROM \"Instance of Net parameters\" "
                          "ORDER BY \"RefNetParameters\"");
    }
};

// The grid starts with the defaults from the database, 500 and TCP, and only Timeout is changed.
// The untouched default must be stored as well, not just the edited value.
TEST_F(NetworkSheetTest, ANewNetworkGetsTheValuesOfItsKindsParameters) {
    Zam_CNetwork* network = NewNetwork(1);
    auto sheet = OpenSheet(network);
    EXPECT_EQ(Titles(*sheet), std::vector<std::string>{"Network"});
    auto* types = sheet->findChild<QComboBox*>("ZamGenNetworkTypes");
    ASSERT_NE(types, nullptr);
    // Only the kinds that can be distributed.
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0).toStdString(), "ETCP");
    EXPECT_EQ(types->itemText(1).toStdString(), "SERIAL");
    EXPECT_EQ(types->currentText().toStdString(), "ETCP");
    EXPECT_EQ(sheet->findChild<QLabel*>("ZamGenNetworkDescription")->text().toStdString(), "Ethernet TCP/IP network");
    auto& grid = *sheet->findChild<Zam_CControlGrid*>("ZamGenNetworkGrid");
    EXPECT_EQ(ColumnTexts(grid, 1), (std::vector<std::string>{"Timeout", "Protocol"}));
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"500", "TCP"}));
    // Row 2 is Protocol, which was inserted with access 3. Rows count from 1, and column 2 holds
    // the values.
    EXPECT_TRUE(grid.IsCellReadOnly(2, 2));
    Screenshot(*sheet, "sheet-network");
    EditCell(grid, 1, 2, "750");
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    EXPECT_EQ(network->GetNetworkRef(), 1);
    // The values are looked up in the database only after this explicit save of the project.
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"1=750", "2=TCP"}));
    // StoredValues does not look at the owner, so this count makes sure that both rows belong to
    // the network just edited.
    EXPECT_EQ(Query(install_.SampleDatabase(), "SELECT COUNT(*) FROM \"Instance of Net parameters\" WHERE "
                                               "\"RefZamNetwork\" = " + std::to_string(network->GetReference())),
              2);
}

// The values are checked before the network is given another kind: a
// refused value leaves the kind as it was.
TEST_F(NetworkSheetTest, ARefusedValueLeavesTheKindAndValuesAsTheyWere) {
    // The network starts as SERIAL, second in the box, so that one press of Up changes it to ETCP.
    // The choice exists only in the sheet until OK is accepted.
    Zam_CNetwork* network = NewNetwork(3);
    auto sheet = OpenSheet(network);
    auto* types = sheet->findChild<QComboBox*>("ZamGenNetworkTypes");
    auto& grid = *sheet->findChild<Zam_CControlGrid*>("ZamGenNetworkGrid");
    ASSERT_EQ(types->currentText().toStdString(), "SERIAL");
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Up);
    Settle();
    ASSERT_EQ(types->currentText().toStdString(), "ETCP");
    // The grid follows the box at once: the row of SERIAL's Parity has given way to the defaults
    // of ETCP.
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"500", "TCP"}));
    EditCell(grid, 1, 2, "70000");  // beyond a 16-bit number
    ClickOk(*sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"Timeout: The parameter format is not valid!"});
    EXPECT_EQ(network->GetNetworkRef(), 3);
    // Not even Protocol, whose value was valid, has been taken over: one refused value holds back
    // the whole set.
    EXPECT_EQ(network->GetParameters().GetCount(), 0u);
    // The sheet stayed open with the chosen kind, so a corrected number is enough. Now the kind
    // and both values are taken over together.
    EditCell(grid, 1, 2, "700");
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    EXPECT_EQ(network->GetNetworkRef(), 1);
    EXPECT_EQ(network->GetParameters().GetCount(), 2u);
}

// LOCAL cannot be distributed and is not in the box, so nothing is selected and the grid has no
// rows. OK must then leave the kind at 2 and not replace it with the first one offered.
TEST_F(NetworkSheetTest, ANetworkOfAKindNotOfferedOpensWithNothingAndWritesNothing) {
    Zam_CNetwork* network = NewNetwork(2);
    auto sheet = OpenSheet(network);
    EXPECT_EQ(sheet->findChild<QComboBox*>("ZamGenNetworkTypes")->currentIndex(), -1);
    EXPECT_EQ(sheet->findChild<Zam_CControlGrid*>("ZamGenNetworkGrid")->GetRowCount(), 0);
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(network->GetNetworkRef(), 2);
    EXPECT_EQ(network->GetParameters().GetCount(), 0u);
}

// The parameters come from the connection's network, which is of kind ETCP. Station is edited and
// Mode, with access 3, keeps its default; both are stored under order 0.
TEST_F(NetworkSheetTest, AConnectionsOwnValuesAreItsKindsDefaultsUntilEdited) {
    Zam_CConnection* connection = NewConnection();
    ASSERT_NE(connection, nullptr);
    auto sheet = OpenSheet(connection);
    EXPECT_EQ(Titles(*sheet), (std::vector<std::string>{"Network Parameters", "Mirror targets"}));
    auto& grid = *sheet->findChild<Zam_CControlGrid*>("ZamConnectGrid");
    EXPECT_EQ(ColumnTexts(grid, 1), (std::vector<std::string>{"Station", "Mode"}));
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"1", "AUTO"}));
    EXPECT_TRUE(grid.IsCellReadOnly(2, 2));
    Screenshot(*sheet, "sheet-connection");
    EditCell(grid, 1, 2, "7");
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    EXPECT_EQ(Values(*connection), (std::vector<std::string>{"0:1=7", "0:2=AUTO"}));
    // The page saved the project itself.
    EXPECT_EQ(QueryTexts(install_.SampleDatabase(),
                         "SELECT \"Order\" || ':' || \"RefConnectPara\" || '=' || \"Value\" FROM "
                         "\"Instance of ConnectPara\" ORDER BY 1"),
              (std::vector<std::string>{"0:1=7", "0:2=AUTO"}));
}

TEST_F(NetworkSheetTest, MirrorTargetsAreAddedEditedAndDeletedByNumber) {
    Zam_CConnection* connection = NewConnection();
    ASSERT_NE(connection, nullptr);
    auto sheet = OpenSheet(connection);
    ClickTab(*sheet, 1);
    auto& grid = *sheet->findChild<Zam_CControlGrid*>("ZamMirrorGrid");
    auto* number = sheet->findChild<QSpinBox*>("ZamMirrorNumber");
    auto* add = sheet->findChild<QPushButton*>("ZamMirrorAdd");
    auto* remove = sheet->findChild<QPushButton*>("ZamMirrorDelete");
    // No mirror yet: an empty, read-only value column.
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(grid.IsCellReadOnly(1, 2));
    // Adding also moves on to the new mirror and fills it with the kind's defaults, and the value
    // column can be edited from then on. The three different Station numbers, 11, 22 and 33, later
    // show which mirror is which.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(number->value(), 1);
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"1", "AUTO"}));
    EXPECT_FALSE(grid.IsCellReadOnly(1, 2));
    EditCell(grid, 1, 2, "11");
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(number->value(), 2);
    EditCell(grid, 1, 2, "22");
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(number->value(), 3);
    EditCell(grid, 1, 2, "33");
    // Back to mirror 2 with the arrow key: its values were kept.
    number->setFocus();
    // Down lowers the number from 3 to 2. The 33 typed last must not be carried into mirror 2 by
    // the switch.
    QTest::keyClick(number, Qt::Key_Down);
    Settle();
    ASSERT_EQ(number->value(), 2);
    EXPECT_EQ(grid.GetCellText(1, 2).toStdString(), "22");
    Screenshot(*sheet, "sheet-connection-mirrors");
    // Typed into mirror 2, then mirror 2 deleted: the former mirror 3
    // becomes 2, mirror 1 is shown, and the typing is gone with it.
    EditCell(grid, 1, 2, "99");
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(number->value(), 1);
    // The number box ends at the count of mirrors, so deleting one of three lowers its maximum to
    // 2.
    EXPECT_EQ(number->maximum(), 2);
    EXPECT_EQ(grid.GetCellText(1, 2).toStdString(), "11");
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    // Neither 22 nor 99 is left, and 33 has moved up to order 2. The connection's own values under
    // order 0 still have the default Station 1: editing mirrors does not touch them.
    EXPECT_EQ(Values(*connection),
              (std::vector<std::string>{"0:1=1", "0:2=AUTO", "1:1=11", "1:2=AUTO", "2:1=33", "2:2=AUTO"}));
}

TEST_F(NetworkSheetTest, NoMoreThanAHundredMirrorTargets) {
    Zam_CConnection* connection = NewConnection();
    ASSERT_NE(connection, nullptr);
    auto sheet = OpenSheet(connection);
    ClickTab(*sheet, 1);
    auto* add = sheet->findChild<QPushButton*>("ZamMirrorAdd");
    // One click more than the limit allows. The last one must change nothing: maximum, shown
    // number and count all stay at 100.
    for (int i = 0; i < 101; ++i) QTest::mouseClick(add, Qt::LeftButton);
    auto* number = sheet->findChild<QSpinBox*>("ZamMirrorNumber");
    EXPECT_EQ(number->maximum(), 100);
    EXPECT_EQ(number->value(), 100);
    // The count is asked of the page itself as well, since the number box alone could be capped
    // while the page kept a further mirror.
    EXPECT_EQ(sheet->findChild<Zam_CPropConnectMirror*>()->GetMirrorCount(), 100);
}

}  // namespace networksheet

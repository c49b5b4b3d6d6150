// What a person chooses in the sheets reaches the build: the configuration's
// target from its Hardware tab, the code type from the resource's Code tab,
// the compiler switches from the compiler options and a new network's
// parameter values, read back by the build's database interface from the
// saved project.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include <algorithm>

#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace buildrequest {

using namespace zamsheet;

constexpr int kHardwareTab = 1;
constexpr int kCodeTab = 2;

// Gives each test the sample project together with a second target, "PLC2" with reference 2, so
// that a choice made in a sheet can differ from what the sample starts with.
class BuildRequestTest : public SampleSheetTest {
protected:
    void SetUp() override {
        // A second installed target, with TIC code among its code types.
        Execute(install_.SampleDatabase(),
                "INSERT INTO \"Target\" (\"RefTarget\", \"Name\", \"TargetDescription\", \"CodeType\", \"Model\", "
                "\"SingleTextLine\", \"IsVelmora3\", \"Features\") VALUES (2, 'PLC2', 'Second controller', '', 1, "
                "'Controller of the second kind', 0, 'FeatureLReal=Yes');"
                "INSERT INTO \"Code for target\" (\"RefTarget\", \"RefTypeCode\") VALUES (2, 1);");
        // Opened after the inserts, so the second target is in the database by the time the
        // project is read.
        OpenSample();
    }
};

// Follows the choices along their whole way: the configuration's sheet sets the target, the
// resource's sheet sets code type and switches, the project is saved, and a separate build
// interface opens it by path. The values compared at the end come from that interface and not from
// the dialogs.
TEST_F(BuildRequestTest, TheBuildCompilesForTheTargetCodeAndSwitchesChosenInTheSheets) {
    Zam_CConfiguration* configuration = resource_->GetConfiguration();
    ASSERT_NE(configuration, nullptr);
    {
        Zam_CProperties sheet(configuration, "Properties", nullptr, kHardwareTab);
        sheet.show();
        Settle();
        auto* targets = sheet.findChild<QComboBox*>("ZamTargetList");
        ASSERT_NE(targets, nullptr);
        targets->setFocus();
        QTest::keyClick(targets, Qt::Key_Down);
        Settle();
        // One key press moves one entry down. The check stops the test here if the list is ordered
        // differently, before a wrong target is accepted.
        ASSERT_EQ(targets->currentText().toStdString(), "PLC2");
        ClickOk(sheet);
        // A sheet that is still visible has refused OK; the message texts then tell the reason.
        ASSERT_FALSE(sheet.isVisible()) << ::testing::PrintToString(Texts(messages_));
    }
    // The target must be in place before the Code tab opens, since the code list checked below is
    // the one of PLC2.
    ASSERT_EQ(configuration->GetTargetRef(), 2);
    // The function given to Click works on the options dialog while the resource's sheet stays
    // open beneath it. Both need their own OK: the options here, the sheet further down.
    auto sheet = Click(kCodeTab, "ZamCodeCompilerOptions", [](QDialog& options) {
        ClickBox(options.findChild<QCheckBox*>("ZamCompilerCheckArray"));
        ClickTab(static_cast<Zam_CPropertySheet&>(options), 2);
        ClickBox(options.findChild<QCheckBox*>("ZamLinkMapFile"));
        ClickOk(static_cast<Zam_CPropertySheet&>(options));
    });
    // PLC2's TIC code, and no code for the simulator.
    auto* codes = sheet->findChild<QListWidget*>("ZamCodeList");
    ASSERT_EQ(codes->count(), 1);
    ASSERT_EQ(codes->item(0)->text().toStdString(), "TIC code");
    // Item rectangles are in viewport coordinates, so the click goes to the viewport. It makes the
    // row current, and Space then acts on that row.
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->visualItemRect(codes->item(0)).center());
    QTest::keyClick(codes, Qt::Key_Space);
    ClickBox(sheet->findChild<QCheckBox*>("ZamCodeSimulation"));
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible()) << ::testing::PrintToString(Texts(messages_));
    // The build interface reads the saved project, so changes held in the open model have to be
    // written first. The check treats 2 as the failing result.
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);

    DDI_CDbInterface build;
    Tov_CCollectingSink sink;
    ERR_CError errors;
    build.SetMessageService(&errors);
    int32_t hasLibraries = 0, status = 0;
    ASSERT_EQ(build.OpenProject(install_.SampleProject(), &sink, hasLibraries, status), 1);
    cls_gctr0cmd request;
    DDI_ConfigurationBuildList builds;
    int32_t simulator = 0, embed = 0, embedType = 0, targetReference = 0;
    std::string targetName;
    build.PrepareResourceCompile(request, resource_->GetReference(), "Build", configuration->GetReference(), &builds,
                                 simulator, embed, embedType, targetName, targetReference, nullptr);
    EXPECT_EQ(targetName, "PLC2");
    EXPECT_EQ(targetReference, 2);
    EXPECT_EQ(request.m_target.m_lCheckArrays, 1);
    EXPECT_EQ(request.m_target.m_lMapFile, 1);
    // One entry, PLC2's, with TIC code only.
    ASSERT_EQ(request.m_targetEntries.size(), 1u);
    ASSERT_EQ(request.m_targetEntries[0]->m_codeKinds.size(), 1u);
    EXPECT_EQ(request.m_targetEntries[0]->m_codeKinds[0].m_strObjectExtension, ".rtc");
    ASSERT_EQ(builds.size(), 1u);
    int32_t simulation = 0, tic = 0, c = 0;
    builds[0]->GetCodeFlags(simulation, tic, c);
    EXPECT_EQ(simulation, 0);
    EXPECT_EQ(tic, 1);
    EXPECT_EQ(c, 0);
}

// A new network's parameter values, given in its sheet, are those the build
// reads for it.
TEST_F(BuildRequestTest, TheBuildReadsTheParameterValuesOfANewNetwork) {
    Execute(install_.SampleDatabase(),
            std::string(kOnlyTheTestsNetworks) +
                "INSERT INTO \"Network\" (\"RefNet\", \"Name\", \"SingleTextLine\") VALUES (1, "
                "'ETCP', 'Ethernet');"
                "INSERT INTO \"NetworkList\" (\"RefTarget\", \"RefNet\") VALUES (1, 1);"
                "INSERT INTO \"Net parameters\" (\"RefNetParameters\", \"Name\", \"RefNet\", "
                "\"Number\", "
                "\"RefFormat\", \"Default\", \"RefAccess\", \"SingleTextLine\") VALUES "
                "(1, 'Timeout', 1, 1, 1, '500', 1, 'Answer time in ms'), (2, 'Protocol', 1, 2, 7, "
                "'TCP', 3, 'Transport');");
    Zam_CNetwork* network = Project().AddNetwork(nullptr);
    // Ties the new network to the 'ETCP' row with RefNet 1 and so to the two parameters inserted
    // for it.
    network->SetNetworkRef(1);
    {
        Zam_CProperties sheet(network, "Network - Properties", nullptr, 0);
        sheet.show();
        Settle();
        // Replaces the Timeout default of 500. Protocol is left untouched, so the build should
        // find its default: the expected texts are "1=750" and "2=TCP".
        EditCell(*sheet.findChild<Zam_CControlGrid*>("ZamGenNetworkGrid"), 1, 2, "750");
        ClickOk(sheet);
        ASSERT_FALSE(sheet.isVisible()) << ::testing::PrintToString(Texts(messages_));
    }
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    // The build looks the network up by this reference, so a positive one is needed before going
    // on.
    ASSERT_GT(network->GetReference(), 0);

    DDI_CDbInterface build;
    Tov_CCollectingSink sink;
    ERR_CError errors;
    build.SetMessageService(&errors);
    int32_t hasLibraries = 0, status = 0;
    ASSERT_EQ(build.OpenProject(install_.SampleProject(), &sink, hasLibraries, status), 1);
    Ruk_CObList parameters, values;
    build.LoadNetworkParameters(parameters, values, 1, network->GetReference());
    EXPECT_EQ(parameters.GetCount(), 2u);
    std::vector<std::string> texts;
    for (auto* value : values.OfType<Ruk_CTInstanceOfNetParameters>())
        texts.push_back(std::to_string(value->m_RefNetParameters) + "=" + value->m_Value);
    // Sorted so that the comparison does not depend on the order in which the values were loaded.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"1=750", "2=TCP"}));
}

}  // namespace buildrequest

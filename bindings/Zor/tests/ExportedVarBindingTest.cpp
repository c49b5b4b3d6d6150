// A variable of a producer group of Res1 in its own dialog, opened from the
// group's dialog with the mouse: the variables offered (none that the group
// exports already), a name typed in other letter case, an unknown name, the
// parameter values of the group's network changed through the value dialog
// (a wrong format keeps it open, a read-only parameter is refused), and
// what the group keeps and writes afterwards. The picture is kept as
// artifacts/zor-exported-variable.png.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CExportedVarBinding.h"
#include "bindings/Zor/Zor_CProducerBindingList.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/Zor/tests/ZorDriving.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace zor_exported_var_binding_test {

using namespace fumtest;
using fumdrive::CaptionButton;
using fumdrive::Click;
using fumdrive::ClickCell;
using fumdrive::DoubleClickCell;
using fumdrive::Items;
using fumdrive::OnModalOf;
using fumdrive::OkButton;
using fumdrive::TypeAndLeave;
using seltest::OnModal;

class ZorExportedVarBindingTest : public fumdrive::WindowTest {
protected:
    void SetUp() override {
        fumdrive::WindowTest::SetUp();
        // Ethernet has a read-only Slot (default 4) beside its Timeout.
        Sql("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet, Number, RefFormat, \"Default\", RefAccess, "
            "SingleTextLine) VALUES (22, 'Slot', 2, 2, 3, '4', 2, 'Fixed slot')");
        Sql("INSERT INTO \"Zam Network\" (RefNet) VALUES (2)");
        // Res1 exports group 3 over Ethernet: Count (Timeout 700, no Slot
        // stored) and MaxCount.
        Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupComment, GroupID, RefResource, "
            "RefNet) VALUES (31, 'to others', 3, 1, 2)");
        Sql("INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) VALUES "
            "(301, 31, " + N(kCount) + "), (302, 31, " + N(kMaxCount) + ")");
        Sql("INSERT INTO \"Instance of Exported VarNetPara\" (RefInstance, RefExportedBindingVar, RefVarNetPara, "
            "Value) VALUES (901, 301, 21, '700')");
    }
    static QStringList Lines(QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    static void DoubleClickLine(QListWidget* list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    std::string Stored() {
        return Query("SELECT group_concat(v.RefSymbol || ':' || p.RefVarNetPara || '=' || p.Value, ' ') FROM "
                     "(SELECT * FROM \"Instance of Exported VarNetPara\" ORDER BY RefExportedBindingVar, "
                     "RefVarNetPara) p JOIN ExportedBindingVars v ON v.RefExportedBindingVar = "
                     "p.RefExportedBindingVar");
    }
};

// New in the group's bar: "wrapped" typed and left selects Wrapped and
// shows its information and the network's defaults; the Timeout line opened
// with a double click refuses "fast" and takes " 900 " as 900; Slot is read-only. OK
// lists Wrapped in the group, and the group's save writes it with its two
// values.
TEST_F(ZorExportedVarBindingTest, ANewVariableIsChosenByNameAndItsValuesAreSet) {
    Zor_CProducerBindingList group(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    bool ran = false;
    OnModalOf<Zor_CExportedVarBinding>(&group, ran, [&](Zor_CExportedVarBinding* dialog) {
        const QStringList offered = Items(dialog->VariableBox());
        EXPECT_FALSE(offered.contains("Count"));
        EXPECT_FALSE(offered.contains("MaxCount"));
        EXPECT_TRUE(offered.contains("Wrapped"));
        EXPECT_TRUE(offered.contains("Increment@Counter"));
        EXPECT_TRUE(offered.contains("Lamp@Main"));
        EXPECT_EQ(dialog->BindingFrom()->text(), "to others");
        EXPECT_EQ(dialog->ParameterList()->count(), 0);

        install_.Messages().Clear();
        TypeAndLeave(dialog->VariableBox(), "wrapped");
        EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
        EXPECT_EQ(dialog->VariableBox()->currentText(), "Wrapped");
        EXPECT_EQ(dialog->Info().type->text(), "BOOL");
        EXPECT_EQ(dialog->Info().direction->text(), "INTERNAL");
        EXPECT_EQ(Lines(dialog->ParameterList()),
                  (QStringList{"Timeout = 500 (* Timeout in ms *) ", "Slot = 4 (* Fixed slot *) "}));

        // The read-only Slot.
        install_.Messages().Clear();
        DoubleClickLine(dialog->ParameterList(), 1);
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_READ_ONLY_PARAMETER));

        bool valueRan = false;
        OnModal(
            [&](QDialog* value) {
                auto* parameter = dynamic_cast<Zor_CBindingParameter*>(value);
                ASSERT_NE(parameter, nullptr);
                valueRan = true;
                EXPECT_EQ(parameter->ValueEdit()->text(), "500");
                install_.Messages().Clear();
                parameter->ValueEdit()->selectAll();
                QTest::keyClicks(parameter->ValueEdit(), "fast");
                QTest::keyClick(parameter->ValueEdit(), Qt::Key_Return);
                EXPECT_TRUE(parameter->isVisible());
                ASSERT_EQ(MessageTexts().size(), 1u);
                EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_PARAMETER_FORMAT));
                // Blanks around the value are not kept.
                parameter->ValueEdit()->selectAll();
                QTest::keyClicks(parameter->ValueEdit(), " 900 ");
                QTest::keyClick(parameter->ValueEdit(), Qt::Key_Return);
                EXPECT_FALSE(parameter->isVisible());
            },
            dialog);
        DoubleClickLine(dialog->ParameterList(), 0);
        EXPECT_TRUE(valueRan);
        EXPECT_EQ(dialog->ParameterList()->item(0)->text(), "Timeout = 900 (* Timeout in ms *) ");
        EXPECT_TRUE(seltest::SaveScreenshot(*dialog, "zor-exported-variable"));
        Click(OkButton(*dialog));
        EXPECT_FALSE(dialog->isVisible());
    });
    Click(CaptionButton(group.CaptionBar(), Zor_CProducerBindingList::CmdNewVariable));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran) << ::testing::PrintToString(MessageTexts());
    ASSERT_EQ(group.Grid()->GetItemCount(), 4);
    EXPECT_EQ(group.Grid()->GetCellText(2, 0), "Wrapped");
    EXPECT_EQ(group.Grid()->GetCellText(2, 1), "BOOL");
    EXPECT_EQ(group.IsModified(), 1);
    EXPECT_EQ(Stored(), "1:21=700");  // nothing written yet
    Click(OkButton(group));
    EXPECT_FALSE(group.isVisible()) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(Stored(), "1:21=700 3:21=900 3:22=4");
}

// An unknown name is told when the box is left and OK then refuses; Cancel
// leaves no trace of the new entry in the group.
TEST_F(ZorExportedVarBindingTest, AnUnknownNameIsRefusedAndCancelLeavesNoTrace) {
    Zor_CProducerBindingList group(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    bool ran = false;
    OnModalOf<Zor_CExportedVarBinding>(&group, ran, [&](Zor_CExportedVarBinding* dialog) {
        install_.Messages().Clear();
        TypeAndLeave(dialog->VariableBox(), "Nowhere");
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_NOT_IN_DICTIONARY));
        EXPECT_EQ(dialog->VariableBox()->currentIndex(), -1);
        EXPECT_EQ(dialog->VariableBox()->currentText(), "Nowhere");
        Click(OkButton(*dialog));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(MessageTexts().back(), Zor_Text(ZOR_STR_PRODUCING_NOT_DECLARED));
        TypeAndLeave(dialog->VariableBox(), "Wrapped");
        EXPECT_EQ(dialog->ParameterList()->count(), 2);
        Click(dialog->findChild<QPushButton*>("cancel"));
    });
    // The closing row "..." opened with a double click.
    DoubleClickCell(group.Grid(), 2, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(group.Variables().size(), 2u);
    EXPECT_EQ(group.ParameterValues().size(), 1u);
    EXPECT_EQ(group.IsModified(), 0);
}

// Count opened from its row: its variable stays, its stored Timeout is
// shown (and cut at its "(" for change) and the Slot it lacks shows the
// default, kept on OK; the same
// symbol exported by another group is offered to a new entry. Read-only,
// the parameter list is disabled.
TEST_F(ZorExportedVarBindingTest, AnExistingEntryKeepsItsVariableAndShowsItsValues) {
    Sql("UPDATE \"Instance of Exported VarNetPara\" SET Value = '70(0)' WHERE RefInstance = 901");
    Zor_CProducerBindingList group(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    bool ran = false;
    std::string opened;
    OnModalOf<Zor_CExportedVarBinding>(&group, ran, [&](Zor_CExportedVarBinding* dialog) {
        EXPECT_EQ(dialog->VariableBox()->currentText(), "Count");
        EXPECT_FALSE(dialog->VariableBox()->isEnabled());
        EXPECT_EQ(dialog->Info().type->text(), "DINT");
        EXPECT_EQ(Lines(dialog->ParameterList()),
                  (QStringList{"Timeout = 70(0) (* Timeout in ms *) ", "Slot = 4 (* Fixed slot *) "}));
        // The value is cut at its "(" when it is opened for change.
        OnModal(
            [&](QDialog* value) {
                if (auto* parameter = dynamic_cast<Zor_CBindingParameter*>(value))
                    opened = parameter->ValueEdit()->text().toStdString();
                value->reject();
            },
            dialog);
        DoubleClickLine(dialog->ParameterList(), 0);
        Click(OkButton(*dialog));
    });
    ClickCell(group.Grid(), 0, 0);
    Click(CaptionButton(group.CaptionBar(), Zor_CProducerBindingList::CmdEditVariable));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(opened, "70");
    EXPECT_EQ(group.IsModified(), 1);  // the Slot default is new
    Click(OkButton(group));
    EXPECT_EQ(Stored(), "1:21=70(0) 1:22=4");

    // A new group of Res1 may export Count too; read-only, its entries'
    // parameter lists are disabled.
    Zor_CProducerBindingList second(nullptr, server_.get(), kRes1, 4, "second", 0, 0);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    OnModalOf<Zor_CExportedVarBinding>(&second, ran, [&](Zor_CExportedVarBinding* dialog) {
        EXPECT_TRUE(Items(dialog->VariableBox()).contains("Count"));
        EXPECT_TRUE(dialog->ParameterList()->isEnabled());
    });
    Click(CaptionButton(second.CaptionBar(), Zor_CProducerBindingList::CmdNewVariable));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);

    Zor_CProducerBindingList readOnly(nullptr, server_.get(), kRes1, 3, "to others", 31, 1);
    readOnly.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&readOnly));
    EXPECT_FALSE(CaptionButton(readOnly.CaptionBar(), Zor_CProducerBindingList::CmdNewVariable)->isEnabled());
    OnModalOf<Zor_CExportedVarBinding>(&readOnly, ran, [&](Zor_CExportedVarBinding* dialog) {
        EXPECT_FALSE(dialog->ParameterList()->isEnabled());
        EXPECT_EQ(dialog->ParameterList()->count(), 2);
    });
    DoubleClickCell(readOnly.Grid(), 0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace zor_exported_var_binding_test

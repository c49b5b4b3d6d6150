// A variable of a group that Res2 imports from the producer project beside
// it, in its own dialog opened from the group's dialog: the producer
// group's variables that no other entry receives, the consuming variables
// the type check accepts for the chosen one (type, string length and array
// shape) and none that is bound, exported or reports errors already, the
// parameter values stored in the producer, the default value checks, and
// what the group writes afterwards. The picture is kept as
// artifacts/zor-imported-variable.png.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CConsumerBindingList.h"
#include "bindings/Zor/Zor_CImportedVarBinding.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/Zor/tests/ZorDriving.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace zor_imported_var_binding_test {

using namespace fumtest;
using fumdrive::CaptionButton;
using fumdrive::Click;
using fumdrive::ClickCell;
using fumdrive::DoubleClickCell;
using fumdrive::Items;
using fumdrive::OnModalOf;
using fumdrive::OkButton;
using fumdrive::TypeAndLeave;

enum : int32_t { kText = 50, kTable = 51 };

class ZorImportedVarBindingTest : public fumdrive::WindowTest {
protected:
    void SetUp() override {
        fumdrive::WindowTest::SetUp();
        // The producer's Res1 (number 5) exports group 7 over Plantnet:
        // Count (DINT, Cycle 30 stored, Retries not), Text (STRING 80) and
        // Table (DINT [0..3, 0..1]).
        ProducerSql("UPDATE Resources SET ResourceNb = 5 WHERE RefResource = 1");
        ProducerSql("INSERT OR REPLACE INTO Network (RefNet, Name, LocalNet, DistributedNet, UsedForBinding) "
                    "VALUES (1, 'Plantnet', 0, 1, 1)");
        ProducerSql("DELETE FROM VarNetPara");
        ProducerSql("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet, Number, RefFormat, \"Default\", RefAccess, "
                    "SingleTextLine) VALUES (51, 'Cycle', 1, 1, 3, '20', 1, 'Cycle time'), (52, 'Retries', 1, 2, 3, "
                    "'3', 1, 'Retries')");
        ProducerSql("INSERT OR REPLACE INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, "
                    "RefDefType, RefAttribute, RefDirection, StringSize, [Order], HasDimension) VALUES (" +
                    N(kText) + ", 'Text', 1, 1, 1, " + N(kSTRING) + ", 3, 3, 80, 9, 0), (" + N(kTable) +
                    ", 'Table', 1, 1, 1, " + N(kDINT) + ", 3, 3, 0, 9, 1)");
        ProducerSql("INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (" + N(kTable) +
                    ", 0, 3, 1), (" + N(kTable) + ", 0, 1, 2)");
        ProducerSql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupComment, GroupID, "
                    "RefResource, RefNet) VALUES (71, 'counts', 7, 1, 1)");
        ProducerSql("INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) "
                    "VALUES (701, 71, " + N(kCount) + "), (702, 71, " + N(kText) + "), (703, 71, " + N(kTable) +
                    ")");
        ProducerSql("INSERT INTO \"Instance of Exported VarNetPara\" (RefInstance, RefExportedBindingVar, "
                    "RefVarNetPara, Value) VALUES (1, 701, 51, '30')");
        Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, ResourceNumber, "
            "RefResource) VALUES (1, 7, '..\\PRODUCER', 5, " + N(kRes2) + ")");
    }
    void ProducerSql(const std::string& sql) const {
        ruk_test::ServerTestInstall::Execute(producer_ + "/PrjLibrary.mdb", sql);
    }
    std::unique_ptr<Zor_CConsumerBindingList> Group(int readOnly = 0) {
        return std::make_unique<Zor_CConsumerBindingList>(nullptr, project_, "..\\PRODUCER", &cache_, server_.get(),
                                                          kRes2, 7, 5, 1, 0, readOnly);
    }
    std::string Stored() {
        return Query("SELECT group_concat(RefImportedBindingGroup || ':' || SymbolFrom || ':' || RefSymbolVarTo || "
                     "':' || DefaultValue || ':' || LastValue, ' ') FROM (SELECT * FROM ImportedBindingVars ORDER "
                     "BY RefImportedBindingVar)");
    }

    std::string producer_ = install_.MakeProject("Projects/Producer", "../Sample");
    Zor_ExternalProjectCache cache_;
};

// New in the group's bar: Count chosen by its name, CountCopy the only
// consuming variable of its type and shape; the producer's stored Cycle
// and its missing Retries; "Use default value" with an empty and a wrong
// default is refused, 12 is taken; the group's OK writes the entry.
TEST_F(ZorImportedVarBindingTest, ANewVariableIsChosenCheckedAndWrittenWithTheGroup) {
    auto group = Group();
    group->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(group.get()));
    bool ran = false;
    OnModalOf<Zor_CImportedVarBinding>(group.get(), ran, [&](Zor_CImportedVarBinding* dialog) {
        EXPECT_EQ(Items(dialog->ProducingBox()), (QStringList{"Count", "Text", "Table"}));
        EXPECT_EQ(dialog->NetworkText()->text(), "Plantnet");
        EXPECT_EQ(dialog->ResourceText()->text(), "Res2");
        EXPECT_TRUE(dialog->LastValueButton()->isChecked());
        EXPECT_FALSE(dialog->DefaultValueEdit()->isEnabled());

        TypeAndLeave(dialog->ProducingBox(), "count");
        EXPECT_EQ(dialog->ProducingBox()->currentText(), "Count");
        EXPECT_EQ(dialog->ProducingInfo().type->text(), "DINT");
        ASSERT_EQ(dialog->ParameterList()->count(), 2);
        EXPECT_EQ(dialog->ParameterList()->item(0)->text(), "Cycle = 30 (* Cycle time *) ");
        EXPECT_EQ(dialog->ParameterList()->item(1)->text(), "Retries = ??? (* Retries *) ");
        EXPECT_EQ(Items(dialog->ConsumingBox()), (QStringList{"CountCopy"}));
        TypeAndLeave(dialog->ConsumingBox(), "CountCopy");
        EXPECT_EQ(dialog->ConsumingInfo().type->text(), "DINT");

        // On its round mark.
        Click(dialog->DefaultValueButton(), QPoint(8, dialog->DefaultValueButton()->height() / 2));
        EXPECT_TRUE(dialog->DefaultValueEdit()->isEnabled());
        struct Case {
            const char* typed;
            int message;
        };
        for (const Case& c : {Case{"", ZOR_STR_DEFAULT_EMPTY}, Case{"abc", ZOR_STR_DEFAULT_WRONG_TYPE}}) {
            SCOPED_TRACE(c.typed);
            dialog->DefaultValueEdit()->clear();
            QTest::keyClicks(dialog->DefaultValueEdit(), c.typed);
            install_.Messages().Clear();
            Click(OkButton(*dialog));
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_EQ(MessageTexts().size(), 1u);
            EXPECT_EQ(MessageTexts()[0], Zor_Text(c.message));
        }
        dialog->DefaultValueEdit()->clear();
        QTest::keyClicks(dialog->DefaultValueEdit(), "12");
        EXPECT_TRUE(seltest::SaveScreenshot(*dialog, "zor-imported-variable"));
        Click(OkButton(*dialog));
        EXPECT_FALSE(dialog->isVisible()) << ::testing::PrintToString(MessageTexts());
    });
    Click(CaptionButton(group->CaptionBar(), Zor_CConsumerBindingList::CmdNewVariable));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran) << ::testing::PrintToString(MessageTexts());
    ASSERT_EQ(group->Items().size(), 1u);
    EXPECT_EQ(group->Items()[0].consuming, "CountCopy");
    EXPECT_EQ(group->Items()[0].error, 0);
    EXPECT_EQ(Stored(), "");  // not written yet
    Click(OkButton(*group));
    EXPECT_FALSE(group->isVisible()) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(Stored(), "1:Count:" + N(copy_) + ":12:0");
}

// Which consuming variables each producing variable is offered: the same
// type, string length and array shape (an array of eight elements in one
// dimension does not take a 4 x 2 one); never an input, an exported
// variable, another entry's, one that reports errors, nor the group's
// chosen error variable. Count, imported by another entry, is offered to
// that entry only, which keeps its consuming choice.
TEST_F(ZorImportedVarBindingTest, OnlyVariablesOfTheSameTypeLengthAndShapeAreOffered) {
    AddVariable(kRes2, kGlobal, "Text40", kSTRING, 3, 40);
    AddVariable(kRes2, kGlobal, "Text80", kSTRING, 3, 80);
    const int32_t flat = AddVariable(kRes2, kGlobal, "Flat", kDINT);
    AddDimension(flat, 0, 7);
    const int32_t grid = AddVariable(kRes2, kGlobal, "Grid", kDINT);
    AddDimension(grid, 0, 3);
    AddDimension(grid, 0, 1);
    const int32_t wide = AddVariable(kRes2, kGlobal, "Wide", kDINT);
    AddDimension(wide, 1, 4);
    AddDimension(wide, 0, 1);
    AddVariable(kRes2, kGlobal, "Input", kDINT, 1);
    const int32_t sent = AddVariable(kRes2, kGlobal, "Sent", kDINT);
    const int32_t fault = AddVariable(kRes2, kGlobal, "Fault", kDINT);
    AddVariable(kRes2, kGlobal, "Spare", kDINT);
    AddVariable(kRes2, kGlobal, "Chosen", kDINT);
    Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupComment, GroupID, RefResource, RefNet) "
        "VALUES (31, 'out', 3, 2, 2)");
    Sql("INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefSymbol) VALUES (31, " + N(sent) + ")");
    AddErrorRow(fault, kRes2, kLocalNet, kRes1);
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingVar, RefImportedBindingGroup, SymbolFrom, "
        "RefSymbolVarTo, DefaultValue, LastValue) VALUES (11, 1, 'Count', " + N(copy_) + ", '0', 1)");

    auto group = Group();
    group->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(group.get()));
    const int entry = group->ErrorVariableBox()->findText("Chosen");
    ASSERT_GT(entry, 0);
    group->ErrorVariableBox()->setCurrentIndex(entry);
    bool ran = false;
    OnModalOf<Zor_CImportedVarBinding>(group.get(), ran, [&](Zor_CImportedVarBinding* dialog) {
        EXPECT_EQ(Items(dialog->ProducingBox()), (QStringList{"Text", "Table"}));
        // Before a producing choice every free variable is offered.
        const QStringList all = Items(dialog->ConsumingBox());
        EXPECT_TRUE(all.contains("Spare"));
        for (const char* never : {"Input", "Sent", "Fault", "Chosen", "CountCopy"})
            EXPECT_FALSE(all.contains(never)) << never;
        struct Offer {
            const char* producing;
            QStringList consuming;
        };
        const Offer offers[] = {{"Text", {"Text80"}}, {"Table", {"Grid"}}};
        for (const Offer& o : offers) {
            SCOPED_TRACE(o.producing);
            TypeAndLeave(dialog->ProducingBox(), o.producing);
            EXPECT_EQ(Items(dialog->ConsumingBox()), o.consuming);
        }
        Click(dialog->findChild<QPushButton*>("cancel"));
    });
    Click(CaptionButton(group->CaptionBar(), Zor_CConsumerBindingList::CmdNewVariable));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(group->Items().size(), 1u);  // the cancelled entry left no trace

    OnModalOf<Zor_CImportedVarBinding>(group.get(), ran, [&](Zor_CImportedVarBinding* dialog) {
        EXPECT_EQ(Items(dialog->ProducingBox()), (QStringList{"Count", "Text", "Table"}));
        EXPECT_EQ(dialog->ProducingBox()->currentText(), "Count");
        EXPECT_EQ(dialog->ConsumingBox()->currentText(), "CountCopy");
        EXPECT_TRUE(Items(dialog->ConsumingBox()).contains("Spare"));
        EXPECT_FALSE(Items(dialog->ConsumingBox()).contains("Grid"));
        Click(OkButton(*dialog));
    });
    DoubleClickCell(group->Grid(), 0, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// Read-only, every control that changes the entry is disabled and OK
// leaves it as it was; the stored error variable cannot receive a binding;
// the default value is checked only when it is to be used.
TEST_F(ZorImportedVarBindingTest, ReadOnlyChangesNothingAndTheErrorVariableIsRefused) {
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingVar, RefImportedBindingGroup, SymbolFrom, "
        "RefSymbolVarTo, DefaultValue, LastValue) VALUES (11, 1, 'Count', " + N(copy_) + ", '7', 0)");
    Ruk_CObList rows;
    ASSERT_EQ(server_->DsGetImportedBindingVars(rows), 1);
    Zor_CExternalProject* producer = Zor_CExternalProjectResolver(project_).OpenProject("..\\PRODUCER", &cache_, "");
    ASSERT_NE(producer, nullptr);
    {
        Zor_CImportedVarBinding dialog(nullptr, server_.get(), producer, kRes2);
        dialog.SetGroup(7, 5, 1, "counts");
        dialog.SetVariable(11, &rows, "Count", "CountCopy");
        dialog.SetReadOnly(1);
        dialog.Start();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(dialog.DefaultValueButton()->isChecked());
        EXPECT_EQ(dialog.DefaultValueEdit()->text(), "7");
        for (QWidget* w : std::initializer_list<QWidget*>{dialog.ProducingBox(), dialog.ConsumingBox(),
                                                          dialog.LastValueButton(), dialog.DefaultValueButton(),
                                                          dialog.DefaultValueEdit()})
            EXPECT_FALSE(w->isEnabled());
        Click(OkButton(dialog));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const auto* row = rows.OfType<Ruk_CTImportedBindingVars>().front();
    EXPECT_EQ(row->m_DefaultValue, "7");
    EXPECT_EQ(row->m_LastValue, 0);

    Zor_CImportedVarBinding dialog(nullptr, server_.get(), producer, kRes2);
    dialog.SetGroup(7, 5, 1, "counts");
    dialog.SetVariable(11, &rows, "Count", "CountCopy");
    dialog.SetErrorSymbols(copy_, -1);
    dialog.Start();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    install_.Messages().Clear();
    Click(OkButton(dialog));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_ERROR_VARIABLE_FAILED));

    // Keeping the last value, a default that is no DINT is not looked at.
    Ruk_CTImportedBindingVars* edited = rows.OfType<Ruk_CTImportedBindingVars>().front();
    edited->m_LastValue = 1;
    edited->m_DefaultValue = "abc";
    Zor_CImportedVarBinding lastValue(nullptr, server_.get(), producer, kRes2);
    lastValue.SetGroup(7, 5, 1, "counts");
    lastValue.SetVariable(11, &rows, "Count", "CountCopy");
    lastValue.Start();
    lastValue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lastValue));
    EXPECT_TRUE(lastValue.LastValueButton()->isChecked());
    install_.Messages().Clear();
    Click(OkButton(lastValue));
    EXPECT_EQ(lastValue.result(), QDialog::Accepted) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(edited->m_LastValue, 1);
}

}  // namespace zor_imported_var_binding_test

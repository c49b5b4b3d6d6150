// The binding dialog driven offscreen with the keyboard and the mouse on the
// sample project: a new binding of Count (Res1) to a new consumer variable
// of Res2 over LocalNet, a write the database refuses (the dialog stays open
// and says so), typed names matched on leaving a box, parameter values and
// the consuming error variable. The pictures are kept as
// artifacts/fum-binding.png and fum-binding-parameter.png.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Fum/Fum_Strings.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace fum_dialog_test {

using namespace fumtest;
using seltest::OnModal;

class FumDialogTest : public fumdrive::WindowTest {
protected:
    void Prepare(Fum_CCreateBinding& dialog, int create = 1) {
        dialog.PutDataServer(server_.get());
        dialog.PutPrjNameAndRef("Sample", 1);
        dialog.PutConfigSrcNameAndRef("Config1", kConfig1);
        dialog.PutConfigDestNameAndRef("Config1", kConfig1);
        dialog.PutResSrcNameAndRef("Res1", kRes1);
        dialog.PutResDestNameAndRef("Res2", kRes2);
        dialog.PutCreate(create);
    }
    static void Activate(QWidget* window) { fumdrive::Activate(window); }
    static void Click(QWidget* widget) { fumdrive::Click(widget); }
    // A radio button takes a click on its circle.
    static void ClickRadio(QRadioButton* button) {
        Activate(button->window());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static void TypeAndLeave(QComboBox* box, const char* text) {
        fumdrive::TypeAndLeave(box, text);
    }
    static QStringList Lines(const QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    // Double-clicks the parameter line that starts with `name`.
    static void DoubleClickParameter(QListWidget* list, const QString& name) {
        const auto items = list->findItems(name, Qt::MatchStartsWith);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QRect rect = list->visualItemRect(items[0]);
        // What a double click delivers: press and release, the double
        // click, the second release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Opens the parameter `name` by a double click and types `value` into
    // "Binding Parameter", confirmed with Return; the value it showed.
    // With `picture`, the dialog's picture is kept under that name.
    static QString EditParameter(Fum_CCreateBinding& dialog, QDialog* outer, const QString& name,
                                 const char* value, const char* picture = nullptr) {
        QString shown;
        OnModal(
            [&](QDialog* inner) {
                auto* parameter = static_cast<Fum_CBindingParameter*>(inner);
                shown = parameter->ValueField()->text();
                parameter->ValueField()->selectAll();
                QTest::keyClicks(parameter->ValueField(), value);
                if (picture) {
                    EXPECT_TRUE(seltest::SaveScreenshot(*parameter, picture));
                }
                QTest::keyClick(parameter->ValueField(), Qt::Key_Return);
            },
            outer);
        DoubleClickParameter(dialog.ParameterList(), name);
        return shown;
    }
    std::string Bindings() {
        return Query(
            "SELECT group_concat(RefSymbolSrc || '>' || RefSymbolDest || '@' || RefNet || ',' || "
            "LastValue, ';') FROM \"Exchange data\"");
    }
    std::string ErrorRows() {
        return Query(
            "SELECT group_concat(RefSymbols || ',' || RefResource || ',' || RefNet || ',' || "
            "RefProdResource, ';') FROM \"Binding error symbols\"");
    }
    std::string Values() {
        return Query(
            "SELECT group_concat(p.Name || '=' || i.Value, ';') FROM (SELECT * FROM \"Instance of "
            "VarNetPara\" ORDER BY RefVarNetPara) i JOIN VarNetPara p ON p.RefVarNetPara = "
            "i.RefVarNetPara");
    }
};

// Count to CountCopy over LocalNet chosen with the keys: the first OK meets a
// refused write, which is reported while the dialog stays open with the
// choices; the second OK writes one binding with a value row per parameter
// of the network at its default.
TEST_F(FumDialogTest, NewBindingIsWrittenAtOkAndARefusedWriteKeepsTheDialogOpen) {
    RefuseInserts("Exchange data");
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    bool stayedOpen = false;
    std::vector<std::string> messagesAtRefusal;
    OnModal([&](QDialog*) {
        EXPECT_EQ(dialog.NetworkBox()->count(),
                  1);  // LocalNet; the serial line is not for bindings
        TypeAndLeave(dialog.ProducerBox(), "count");  // the case is ignored
        EXPECT_EQ(dialog.ProducerBox()->currentText(), "Count");
        EXPECT_EQ(dialog.InfoLabel(0, 0)->text(), "DINT");
        TypeAndLeave(dialog.ConsumerBox(), "CountCopy");
        EXPECT_EQ(dialog.InfoLabel(1, 0)->text(), "DINT");
        // Both variables chosen: the first network is taken with its parameters.
        EXPECT_EQ(dialog.NetworkBox()->currentText(), "LocalNet");
        EXPECT_EQ(Lines(dialog.ParameterList()),
                  QStringList({"Mode = 0 (* Fixed mode *) ", "Period = 100 (* Period in ms *) "}));
        EXPECT_EQ(dialog.ErrorVariableBox()->currentText(), "None");
        EXPECT_TRUE(dialog.LastValueButton()->isChecked());
        QApplication::processEvents();  // the layout follows the texts shown
        EXPECT_TRUE(seltest::SaveScreenshot(dialog, "fum-binding"));

        Click(dialog.OkButton());
        stayedOpen = dialog.isVisible();
        messagesAtRefusal = MessageTexts();
        EXPECT_EQ(dialog.ConsumerBox()->currentText(), "CountCopy");
        Sql("DROP TRIGGER refuse_insert");
        install_.Messages().Clear();
        Click(dialog.OkButton());
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(messagesAtRefusal.empty());
    EXPECT_EQ(messagesAtRefusal.back(), Fum_Text(FUM_STR_CREATE_FAILED));
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];  // the read-only Mode is left alone
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@1,1");
    EXPECT_EQ(Values(), "Period=100;Mode=0");
    EXPECT_EQ(dialog.m_lRefSymbolSrc, kCount);
    EXPECT_EQ(dialog.m_lRefSymbolDest, copy_);
    EXPECT_EQ(dialog.m_lRefNet, kLocalNet);
    EXPECT_EQ(Query("SELECT RefDataLink FROM \"Exchange data\""), N(dialog.m_lRefDataLink));
}

// Return in a box whose text was typed matches the text and commits
// nothing; a name no entry has is reported and left as typed; a network
// that is not offered is reported too.
TEST_F(FumDialogTest, TypedNamesAreMatchedOnLeavingAndReturnDoesNotCommit) {
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    OnModal([&](QDialog*) {
        TypeAndLeave(dialog.ProducerBox(), "NoSuchVariable");
        EXPECT_EQ(dialog.ProducerBox()->currentText(), "NoSuchVariable");
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{Fum_Text(FUM_STR_NOT_DECLARED)});
        install_.Messages().Clear();

        TypeAndLeave(dialog.NetworkBox(), "Serial");
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{Fum_Text(FUM_STR_NETWORK_NOT_SUPPORTED)});
        install_.Messages().Clear();

        TypeAndLeave(dialog.ConsumerBox(), "countcopy");
        Click(dialog.ProducerBox()->lineEdit());
        dialog.ProducerBox()->lineEdit()->selectAll();
        QTest::keyClicks(dialog.ProducerBox()->lineEdit(), "COUNT");
        QTest::keyClick(dialog.ProducerBox()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ProducerBox()->currentText(), "Count");
        EXPECT_EQ(dialog.ConsumerBox()->currentText(), "CountCopy");
        EXPECT_EQ(Bindings(), "");
        EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
        // A second Return there commits nothing either.
        QTest::keyClick(dialog.ProducerBox()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());  // not on OK: Return only matches
        // The OK button's own click commits wherever the focus is.
        dialog.OkButton()->click();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@1,1");
}

// A value edited before the binding exists is written with it; a read-only
// parameter opens no dialog; a default value the consumer's type does not
// take keeps the dialog open.
TEST_F(FumDialogTest, EditedParameterValueAndDefaultValueAreCheckedAndWritten) {
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    std::vector<std::string> readOnly, badDefault;
    OnModal([&](QDialog* outer) {
        TypeAndLeave(dialog.ProducerBox(), "Count");
        TypeAndLeave(dialog.ConsumerBox(), "CountCopy");
        EXPECT_EQ(EditParameter(dialog, outer, "Period", "50", "fum-binding-parameter"), "100");
        EXPECT_EQ(Lines(dialog.ParameterList()),
                  QStringList({"Mode = 0 (* Fixed mode *) ", "Period = 50 (* Period in ms *) "}));
        DoubleClickParameter(dialog.ParameterList(), "Mode");
        readOnly = MessageTexts();
        install_.Messages().Clear();

        ClickRadio(dialog.DefaultValueButton());
        Click(dialog.DefaultValueField());
        QTest::keyClicks(dialog.DefaultValueField(), "abc");
        Click(dialog.OkButton());
        badDefault = MessageTexts();
        EXPECT_TRUE(dialog.isVisible());
        dialog.DefaultValueField()->selectAll();
        QTest::keyClicks(dialog.DefaultValueField(), "-7");
        QTest::keyClick(dialog.DefaultValueField(), Qt::Key_Return);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(readOnly, std::vector<std::string>{Fum_Text(FUM_STR_READ_ONLY_PARAMETER)});
    EXPECT_EQ(badDefault, std::vector<std::string>{Fum_Text(FUM_STR_DEFAULT_VALUE)});
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@1,0");
    EXPECT_EQ(Query("SELECT DefaultValue FROM \"Exchange data\""), "-7");
    EXPECT_EQ(Values(), "Period=50;Mode=0");
}

// A double click in the parameter list without a line under it asks for one.
TEST_F(FumDialogTest, DoubleClickWithoutAParameterLineAsksForOne) {
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    std::vector<std::string> shown;
    int lines = -1;
    OnModal([&](QDialog*) {
        // No network chosen yet: the list holds no line.
        QListWidget* list = dialog.ParameterList();
        lines = list->count();
        Activate(&dialog);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        shown = MessageTexts();
        EXPECT_TRUE(seltest::SaveScreenshot(dialog, "fum-binding-no-parameter-line"));
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(shown, std::vector<std::string>{Fum_Text(FUM_STR_SELECT_PARAMETER)});
}

// A parameter value the database refuses while the new binding is written
// undoes the binding: no half-written binding, the dialog stays open.
TEST_F(FumDialogTest, RefusedParameterValueUndoesTheNewBinding) {
    Sql("CREATE TRIGGER refuse_value BEFORE UPDATE ON \"Instance of VarNetPara\" BEGIN SELECT "
        "RAISE(ABORT, 'refused'); END");
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    bool stayedOpen = false;
    OnModal([&](QDialog* outer) {
        TypeAndLeave(dialog.ProducerBox(), "Count");
        TypeAndLeave(dialog.ConsumerBox(), "CountCopy");
        EditParameter(dialog, outer, "Period", "70");
        Click(dialog.OkButton());
        stayedOpen = dialog.isVisible();
        Click(dialog.CancelButton());
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), Fum_Text(FUM_STR_CREATE_FAILED));
    EXPECT_EQ(Bindings(), "");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Instance of VarNetPara\""), "0");
}

}  // namespace fum_dialog_test

namespace fum_dialog_test {

// The consuming error variable is stored as it is chosen: choosing A, then
// B, then "None" leaves none; the consuming variable itself is refused as
// its own error variable at OK.
TEST_F(FumDialogTest, ConsumingErrorVariableIsStoredAsItIsChosen) {
    AddVariable(kRes2, kGlobal, "ErrA", kDINT);
    const int32_t errB = AddVariable(kRes2, kGlobal, "ErrB", kDINT);
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    std::string afterB, afterNone;
    std::vector<std::string> atOk;
    bool stayedOpen = false;
    OnModal([&](QDialog*) {
        TypeAndLeave(dialog.ProducerBox(), "Count");
        TypeAndLeave(dialog.ConsumerBox(), "CountCopy");
        QComboBox* errors = dialog.ErrorVariableBox();
        EXPECT_GE(errors->findText("ErrA"), 0);
        Click(errors);  // the focus, then the keys
        errors->hidePopup();
        auto choose = [&](const QString& name) {
            while (errors->currentText() != name && errors->currentIndex() + 1 < errors->count())
                QTest::keyClick(errors, Qt::Key_Down);
            while (errors->currentText() != name && errors->currentIndex() > 0)
                QTest::keyClick(errors, Qt::Key_Up);
            EXPECT_EQ(errors->currentText(), name);
        };
        choose("ErrA");
        choose("ErrB");
        afterB = ErrorRows();
        choose("None");
        afterNone = ErrorRows();
        choose("CountCopy");
        install_.Messages().Clear();
        Click(dialog.OkButton());
        atOk = MessageTexts();
        stayedOpen = dialog.isVisible();
        choose("ErrB");
        Click(dialog.OkButton());
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(afterB, N(errB) + ",2,1,1");
    EXPECT_EQ(afterNone, "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(atOk, std::vector<std::string>{Fum_Text(FUM_STR_CONSUMER_ERR_VAR)});
    EXPECT_EQ(ErrorRows(), N(errB) + ",2,1,1");
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@1,1");
}

// A global Speed and a local Speed@Main: the dialog describes and checks
// the one chosen, and the binding takes that one.
TEST_F(FumDialogTest, TheChosenOfTwoVariablesOfOneNameIsDescribedAndBound) {
    const int32_t global = AddVariable(kRes1, kGlobal, "Speed", kDINT);
    AddVariable(kMain, kLocal, "Speed", kSINT);
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    std::vector<std::string> local, atChoice;
    OnModal([&](QDialog*) {
        TypeAndLeave(dialog.ConsumerBox(), "CountCopy");
        TypeAndLeave(dialog.ProducerBox(), "speed@main");
        EXPECT_EQ(dialog.ProducerBox()->currentText(), "Speed@Main");
        EXPECT_EQ(dialog.InfoLabel(0, 0)->text(), "SINT");
        // The clash is said as soon as the pair is chosen, and again at OK.
        atChoice = MessageTexts();
        Click(dialog.OkButton());
        local = MessageTexts();
        TypeAndLeave(dialog.ProducerBox(), "speed");
        EXPECT_EQ(dialog.InfoLabel(0, 0)->text(), "DINT");
        Click(dialog.OkButton());
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(atChoice, std::vector<std::string>{Fum_Text(FUM_STR_INCOMPATIBLE_TYPES)});
    EXPECT_EQ(local, std::vector<std::string>(2, Fum_Text(FUM_STR_INCOMPATIBLE_TYPES)));
    EXPECT_EQ(Bindings(), N(global) + ">" + N(copy_) + "@1,1");
}

// A DINT producer chosen for a BOOL consumer: the clash is said when the
// pair is chosen, before any question of the network (here the link can
// use none), and nothing is bound.
TEST_F(FumDialogTest, ATypeClashIsSaidWhenThePairIsChosenBeforeTheNetwork) {
    Sql("DELETE FROM NetworkList");
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    std::vector<std::string> atChoice, atOk;
    OnModal([&](QDialog*) {
        TypeAndLeave(dialog.ProducerBox(), "Count");
        EXPECT_TRUE(MessageTexts().empty());
        TypeAndLeave(dialog.ConsumerBox(), "Lamp");
        atChoice = MessageTexts();
        EXPECT_TRUE(seltest::SaveScreenshot(dialog, "fum-type-clash-at-choice"));
        Click(dialog.OkButton());
        atOk = MessageTexts();
        Click(dialog.CancelButton());
    });
    dialog.exec();
    EXPECT_EQ(atChoice, std::vector<std::string>{Fum_Text(FUM_STR_INCOMPATIBLE_TYPES)});
    ASSERT_GE(atOk.size(), 2u);
    EXPECT_EQ(atOk[1], Fum_Text(FUM_STR_NO_NETWORK));
    EXPECT_EQ(Bindings(), "");
}

// Once a producing variable is chosen, the consuming variables that a
// binding from it cannot take (another type, another string length, another
// shape) are greyed: the keys pass over them, and a name typed in full still
// finds its entry and says why it does not fit.
TEST_F(FumDialogTest, OnlyTheConsumersTheProducerFitsAreOffered) {
    const int32_t counts = AddVariable(kRes2, kGlobal, "Counts", kDINT);
    AddDimension(counts, 0, 9);
    AddVariable(kRes1, kGlobal, "Label", kSTRING, 3, 80);
    AddVariable(kRes2, kGlobal, "Text80", kSTRING, 3, 80);
    AddVariable(kRes2, kGlobal, "Text40", kSTRING, 3, 40);
    Fum_CCreateBinding dialog;
    Prepare(dialog);
    const auto offered = [&dialog] {
        QStringList texts;
        QComboBox* box = dialog.ConsumerBox();
        for (int i = 0; i < box->count(); ++i)
            if (box->model()->flags(box->model()->index(i, 0)) & Qt::ItemIsEnabled)
                texts << box->itemText(i);
        return texts.join(',').toStdString();
    };
    std::string all, forCount, forLabel;
    QString byKeys;
    std::vector<std::string> typedGreyed;
    OnModal([&](QDialog*) {
        all = offered();
        TypeAndLeave(dialog.ProducerBox(), "Count");
        forCount = offered();
        QComboBox* consumer = dialog.ConsumerBox();
        Click(consumer->lineEdit());
        QTest::keyClick(consumer, Qt::Key_Down);
        byKeys = consumer->currentText();
        TypeAndLeave(dialog.ProducerBox(), "Label");
        forLabel = offered();
        install_.Messages().Clear();
        TypeAndLeave(consumer, "text40");
        typedGreyed = MessageTexts();
        consumer->showPopup();
        EXPECT_TRUE(seltest::SaveScreenshot(*consumer->view()->window(), "fum-consumers-offered"));
        consumer->hidePopup();
        Click(dialog.CancelButton());
    });
    dialog.exec();
    EXPECT_EQ(all, "CountCopy,Counts,Lamp,Period,Text40,Text80");
    EXPECT_EQ(forCount, "CountCopy");
    EXPECT_EQ(byKeys, "CountCopy");
    EXPECT_EQ(forLabel, "Text80");
    EXPECT_EQ(typedGreyed, std::vector<std::string>{Fum_Text(FUM_STR_STRING_LENGTH)});
    EXPECT_EQ(Bindings(), "");
}

class FumEditDialogTest : public FumDialogTest {
protected:
    void SetUp() override {
        FumDialogTest::SetUp();
        ASSERT_EQ(model_.CreateExchgtData(kCount, copy_, kLocalNet, &key_, 1, ""), 1);
        ASSERT_EQ(model_.ChangeParamVal(kLocalNet, key_, "Period", "40"), 1);
        Ruk_CObList rows;
        ASSERT_EQ(server_->DsGetExchangeDataFromResourceLink(rows, kLink12), 1);
        ASSERT_EQ(rows.GetCount(), 1);
        row_ = *rows.GetAt<Ruk_CTExchangeData>(0);
        install_.Messages().Clear();
    }
    void PrepareEdit(Fum_CCreateBinding& dialog) {
        Prepare(dialog, 0);
        dialog.PutExchangeData(&row_);
    }
    int32_t key_ = -1;
    Ruk_CTExchangeData row_;
};

// An edited binding opens with its choices and stored values; OK with
// nothing changed writes nothing, and a value edited in "Binding
// Parameter" is stored at once.
TEST_F(FumEditDialogTest, OpensWithTheBindingAndStoresAnEditedValueAtOnce) {
    Fum_CCreateBinding dialog;
    PrepareEdit(dialog);
    OnModal([&](QDialog* outer) {
        EXPECT_EQ(dialog.ProducerBox()->currentText(), "Count");
        EXPECT_EQ(dialog.ConsumerBox()->currentText(), "CountCopy");
        // The binding's own consuming variable among the others, in order.
        QStringList consumers;
        for (int i = 0; i < dialog.ConsumerBox()->count(); ++i)
            consumers << dialog.ConsumerBox()->itemText(i);
        QStringList sorted = consumers;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(consumers, sorted);
        EXPECT_EQ(dialog.NetworkBox()->currentText(), "LocalNet");
        EXPECT_TRUE(dialog.LastValueButton()->isChecked());
        EXPECT_EQ(Lines(dialog.ParameterList()),
                  QStringList({"Mode = 0 (* Fixed mode *) ", "Period = 40 (* Period in ms *) "}));
        EXPECT_EQ(EditParameter(dialog, outer, "Period", "45"), "40");
        EXPECT_EQ(Values(), "Period=45;Mode=0");
        Click(dialog.OkButton());
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_bChanged, 0);
    EXPECT_EQ(dialog.m_lRefDataLink, key_);
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@1,1");
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
}

// Another consuming variable rewrites the binding at OK; a rewrite the
// database refuses is reported, the dialog stays open and the next OK
// stores the change.
TEST_F(FumEditDialogTest, RefusedRewriteKeepsTheChangeForTheNextOk) {
    const int32_t other = AddVariable(kRes2, kGlobal, "CountMirror", kDINT);
    Sql("CREATE TRIGGER refuse_update BEFORE UPDATE ON \"Exchange data\" BEGIN SELECT "
        "RAISE(ABORT, 'refused'); END");
    Fum_CCreateBinding dialog;
    PrepareEdit(dialog);
    std::vector<std::string> atRefusal;
    bool stayedOpen = false;
    OnModal([&](QDialog*) {
        TypeAndLeave(dialog.ConsumerBox(), "countmirror");
        Click(dialog.OkButton());
        stayedOpen = dialog.isVisible();
        atRefusal = MessageTexts();
        Sql("DROP TRIGGER refuse_update");
        Click(dialog.OkButton());
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(atRefusal.empty());
    EXPECT_EQ(atRefusal.back(), Fum_Text(FUM_STR_CREATE_FAILED));
    EXPECT_EQ(dialog.m_bChanged, 1);
    // One binding, the edited one, rewritten; its values kept.
    EXPECT_EQ(Query("SELECT RefDataLink || ',' || RefSymbolDest FROM \"Exchange data\""),
              N(key_) + "," + N(other));
    EXPECT_EQ(dialog.m_lRefSymbolDest, other);
    EXPECT_EQ(Values(), "Period=40;Mode=0");
}

// Moving the binding to another network with the keys replaces its
// parameter values by that network's defaults at OK; a value edited after
// that is stored.
TEST_F(FumEditDialogTest, AnotherNetworkGivesItsDefaultsAndALaterEditIsStored) {
    Sql("INSERT INTO Network (RefNet, Name, LocalNet, DistributedNet, UsedForBinding) VALUES (4, "
        "'Backplane', 1, 0, 1)");
    Sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, 4)");
    Sql("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet, Number, RefFormat, \"Default\", "
        "RefAccess, SingleTextLine) VALUES (41, 'Slot', 4, 1, 3, '3', 1, 'Slot number')");
    Fum_CCreateBinding dialog;
    PrepareEdit(dialog);
    OnModal([&](QDialog*) {
        QComboBox* networks = dialog.NetworkBox();
        ASSERT_EQ(networks->count(), 2);
        Click(networks->lineEdit());
        QTest::keyClick(networks->lineEdit(), Qt::Key_Up);  // "Backplane" sorts first
        EXPECT_EQ(networks->currentText(), "Backplane");
        Click(dialog.OkButton());
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_bChanged, 1);
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@4,1");
    EXPECT_EQ(Values(), "Slot=3");

    // Opened again, the new network's value is edited and stored at once.
    Ruk_CObList rows;
    ASSERT_EQ(server_->DsGetExchangeDataFromResourceLink(rows, kLink12), 1);
    row_ = *rows.GetAt<Ruk_CTExchangeData>(0);
    Fum_CCreateBinding again;
    PrepareEdit(again);
    OnModal([&](QDialog* outer) {
        EXPECT_EQ(Lines(again.ParameterList()), QStringList({"Slot = 3 (* Slot number *) "}));
        EXPECT_EQ(EditParameter(again, outer, "Slot", "6"), "3");
        Click(again.OkButton());
    });
    ASSERT_EQ(again.exec(), QDialog::Accepted);
    EXPECT_EQ(Values(), "Slot=6");
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
}

// In debug mode OK is disabled and Cancel deletes nothing.
TEST_F(FumEditDialogTest, DebugModeCommitsNothing) {
    Fum_CCreateBinding dialog;
    PrepareEdit(dialog);
    dialog.PutDebug(1);
    OnModal([&](QDialog*) {
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        ClickRadio(dialog.DefaultValueButton());
        QTest::keyClick(dialog.DefaultValueField(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog.CancelButton());
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(Bindings(), N(kCount) + ">" + N(copy_) + "@1,1");
}

}  // namespace fum_dialog_test

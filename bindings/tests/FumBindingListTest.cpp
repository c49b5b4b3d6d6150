// The binding list of one link driven offscreen: its lines and the
// parameters of the selected binding, the column widths of a line, deleting
// the link's last binding through the confirmation (only that link's error
// variables go), a new binding through the binding dialog, and the read-only
// list. The picture is kept as artifacts/fum-binding-list.png.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "bindings/Fum/Fum_CBindingList.h"
#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Fum/Fum_Strings.h"
#include "bindings/tests/DialogDriving.h"

namespace fum_binding_list_test {

using namespace fumtest;
using fumdrive::Click;
using seltest::OnModal;

class FumBindingListTest : public fumdrive::WindowTest {
protected:
    std::string Folder(const char* resource) const { return project_ + "/Config1/" + resource; }
    static QStringList Lines(const QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    std::string ErrorRows() {
        return Query(
            "SELECT group_concat(RefSymbols || ':' || RefResource || ':' || RefProdResource, ',') "
            "FROM "
            "(SELECT * FROM \"Binding error symbols\" ORDER BY RefSymbols)");
    }
};

TEST(FumBindingListFormat, ColumnsAreFittedToTheirTabs) {
    const std::string a20(20, 'a'), a21(21, 'a'), a30(30, 'a'), a31(31, 'a');
    for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{
             {a20, a20 + "\t\t"}, {a21, a21 + "\t"}, {a30, a30 + "\t"}, {a31, a30 + "...\t"}}) {
        std::string column = text;
        Fum_CBindingList::_FormatVariableDisplay(column);
        EXPECT_EQ(column, expected) << text.size();
    }
}

// Opening shows a line per binding and the first binding's parameters; the
// link's last binding deleted with Yes takes the consumer's error variable
// of this link and leaves that of Res3 -> Res2.
TEST_F(FumBindingListTest, DeletingTheLastBindingTakesOnlyThisLinksErrorVariables) {
    const int32_t res3 = AddResource("Res3", 3);
    AddResourceLink(2, res3, kRes2);
    const int32_t from3 = AddVariable(res3, kGlobal, "Out3", kDINT);
    const int32_t into32 = AddVariable(kRes2, kGlobal, "In32", kDINT);
    const int32_t err12 = AddVariable(kRes2, kGlobal, "Err12", kDINT);
    const int32_t err32 = AddVariable(kRes2, kGlobal, "Err32", kDINT);
    const int32_t binding = AddBinding(kCount, copy_);
    AddBinding(from3, into32, kLocalNet, 2);
    Sql("INSERT INTO \"Instance of VarNetPara\" (RefDataLink, RefVarNetPara, Value) VALUES (" +
        N(binding) + ", 11, '100'), (" + N(binding) + ", 12, '0')");
    AddErrorRow(err12, kRes2, kLocalNet, kRes1);
    AddErrorRow(err32, kRes2, kLocalNet, res3);

    Fum_CBindingList dialog(0);
    dialog.PutResNameFrom(Folder("Res1"));
    dialog.PutResNameTo(Folder("Res2"));
    QStringList opened, parameters, afterDelete;
    OnModal([&](QDialog*) {
        opened = Lines(dialog.BindingList());
        parameters = Lines(dialog.ParameterList());
        EXPECT_TRUE(seltest::SaveScreenshot(dialog, "fum-binding-list"));
        Click(dialog.BindingList()->viewport(),
              dialog.BindingList()->visualItemRect(dialog.BindingList()->item(0)).center());
        OnModal(
            [&](QDialog* confirm) { Click(static_cast<Fum_CConfirmDel*>(confirm)->YesButton()); },
            &dialog);
        Click(dialog.DeleteButton());
        afterDelete = Lines(dialog.BindingList());
        Click(dialog.CloseButton());
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(opened, QStringList({"Count\t\tCountCopy\t\tLocalNet\tOK"}));
    EXPECT_EQ(parameters,
              QStringList({"Mode = 0 (* Fixed mode *) ", "Period = 100 (* Period in ms *) "}));
    EXPECT_TRUE(afterDelete.isEmpty());
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefResourceLink = 1"), "0");
    EXPECT_EQ(ErrorRows(), N(err32) + ":" + N(kRes2) + ":" + N(res3));
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
}

// No keeps the binding; a delete the database refuses is told with 3009
// and the list is read again; deleting one of two bindings keeps the
// link's error variable. Enter in the list edits the selected binding,
// Enter elsewhere closes the dialog.
TEST_F(FumBindingListTest, NoAFailedDeleteAndNotTheLastBinding) {
    const int32_t into = AddVariable(kRes2, kGlobal, "MaxCopy", kDINT);
    const int32_t err12 = AddVariable(kRes2, kGlobal, "Err12", kDINT);
    AddBinding(kCount, copy_);
    AddBinding(kMaxCount, into);
    AddErrorRow(err12, kRes2, kLocalNet, kRes1);
    Fum_CBindingList dialog(0);
    dialog.PutResNameFrom(Folder("Res1"));
    dialog.PutResNameTo(Folder("Res2"));
    auto deleteFirst = [&](bool yes) {
        Click(dialog.BindingList()->viewport(),
              dialog.BindingList()->visualItemRect(dialog.BindingList()->item(0)).center());
        OnModal(
            [&](QDialog* confirm) {
                auto* c = static_cast<Fum_CConfirmDel*>(confirm);
                Click(yes ? c->YesButton() : c->NoButton());
            },
            &dialog);
        Click(dialog.DeleteButton());
    };
    QStringList afterNo, afterRefused, afterYes;
    std::vector<std::string> refusedTexts;
    bool edited = false;
    OnModal([&](QDialog*) {
        deleteFirst(false);
        afterNo = Lines(dialog.BindingList());
        Sql("CREATE TRIGGER refuse_delete BEFORE DELETE ON \"Exchange data\" BEGIN SELECT RAISE(ABORT, "
            "'refused'); END");
        install_.Messages().Clear();
        deleteFirst(true);
        refusedTexts = MessageTexts();
        afterRefused = Lines(dialog.BindingList());
        Sql("DROP TRIGGER refuse_delete");
        deleteFirst(true);
        afterYes = Lines(dialog.BindingList());

        OnModal(
            [&](QDialog* inner) {
                edited = dynamic_cast<Fum_CCreateBinding*>(inner) != nullptr;
                inner->reject();
            },
            &dialog);
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        dialog.BindingList()->setFocus();
        dialog.BindingList()->setCurrentRow(0);
        QTest::keyClick(dialog.BindingList(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        dialog.ParameterList()->setFocus();
        QTest::keyClick(dialog.ParameterList(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(afterNo.size(), 2);
    ASSERT_FALSE(refusedTexts.empty());
    EXPECT_EQ(refusedTexts.back(), Fum_Text(FUM_STR_DELETE_FAILED));
    EXPECT_EQ(afterRefused.size(), 2);
    EXPECT_EQ(afterYes, QStringList({"MaxCount\t\tMaxCopy\t\tLocalNet\tOK"}));
    EXPECT_TRUE(edited);
    EXPECT_EQ(ErrorRows(), N(err12) + ":" + N(kRes2) + ":" + N(kRes1));
}

// New opens the binding dialog on the link; its binding is listed last.
// Without a selection, Edit and Delete say what is missing.
TEST_F(FumBindingListTest, NewBindingIsListedAndNothingSelectedIsReported) {
    Fum_CBindingList dialog(0);
    dialog.PutResNameFrom(Folder("Res1"));
    dialog.PutResNameTo(Folder("Res2"));
    QStringList lines;
    std::vector<std::string> missing;
    OnModal([&](QDialog*) {
        Click(dialog.EditButton());
        Click(dialog.DeleteButton());
        missing = MessageTexts();
        OnModal(
            [&](QDialog* inner) {
                auto* binding = dynamic_cast<Fum_CCreateBinding*>(inner);
                ASSERT_NE(binding, nullptr) << inner->windowTitle().toStdString();
                fumdrive::TypeAndLeave(binding->ProducerBox(), "count");
                fumdrive::TypeAndLeave(binding->ConsumerBox(), "CountCopy");
                Click(binding->OkButton());
            },
            &dialog);
        Click(dialog.NewButton());
        lines = Lines(dialog.BindingList());
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(missing, (std::vector<std::string>{Fum_Text(FUM_STR_SELECT_TO_EDIT),
                                                 Fum_Text(FUM_STR_SELECT_TO_DELETE)}));
    EXPECT_EQ(lines, QStringList({"Count\t\tCountCopy\t\tLocalNet\tOK"}));
    EXPECT_EQ(dialog.BindingList()->currentRow(), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Exchange data\""), "1");
}

// Print opens the project's print dialog over the list.
TEST_F(FumBindingListTest, PrintOpensThePrintDialog) {
    Fum_CBindingList dialog(0);
    dialog.PutResNameFrom(Folder("Res1"));
    dialog.PutResNameTo(Folder("Res2"));
    QString printTitle;
    OnModal([&](QDialog*) {
        OnModal([&](QDialog* print) { printTitle = print->windowTitle(); }, &dialog);
        Click(dialog.PrintButton());
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(printTitle, "Print");
}

// Read-only: New and Delete are disabled; a link that cannot be found ends
// the dialog at once with 3018.
TEST_F(FumBindingListTest, ReadOnlyAndUnknownLinks) {
    Fum_CBindingList readOnly(1);
    readOnly.PutResNameFrom(Folder("Res1"));
    readOnly.PutResNameTo(Folder("Res2"));
    ASSERT_TRUE(readOnly.OnInitDialog());
    EXPECT_FALSE(readOnly.NewButton()->isEnabled());
    EXPECT_FALSE(readOnly.DeleteButton()->isEnabled());
    EXPECT_TRUE(readOnly.EditButton()->isEnabled());
    EXPECT_TRUE(readOnly.PrintButton()->isEnabled());
    EXPECT_FALSE(readOnly.HelpButton()->isEnabled());

    Fum_CBindingList unknown(0);
    unknown.PutResNameFrom(Folder("Res2"));
    unknown.PutResNameTo(Folder("Res1"));  // no link this way
    EXPECT_EQ(unknown.exec(), Fum_CBindingList::kConnectionFailed);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Fum_Text(FUM_STR_CONNECTION_FAILED)});
}

}  // namespace fum_binding_list_test

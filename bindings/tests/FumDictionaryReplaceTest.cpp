// The road of a user who exports every variable of the sample to a CSV
// file and imports that same file again with Replace, Yes, in the
// dictionary exchange tool's Import window: the binding Count (Res1) ->
// CountCopy (Res2) is in the link's Binding List again, with its network
// parameter value, and the window names no binding removed. The pictures
// are kept as artifacts/fum-replace-import.png and
// fum-replace-binding-list.png.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include "bindings/Fum/Fum_CBindingList.h"
#include "bindings/tests/DialogDriving.h"
#include "tools/ferrun/Ferrun_Export.h"
#include "tools/ferrun/Ferrun_Forms.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace fum_dictionary_replace_test {

using namespace fumtest;
using fumdrive::Click;
using seltest::OnModal;

class FumDictionaryReplace : public fumdrive::WindowTest {
protected:
    std::string Folder(const char* resource) const { return project_ + "/Config1/" + resource; }
    std::string Database() const { return project_ + "/PrjLibrary.mdb"; }
    // The link's lines and the first binding's parameters as the Binding
    // List shows them, a line each.
    void ReadBindingList(std::string& lines, std::string& parameters, const char* picture = nullptr) {
        Fum_CBindingList dialog(0);
        dialog.PutResNameFrom(Folder("Res1"));
        dialog.PutResNameTo(Folder("Res2"));
        OnModal([&](QDialog*) {
            for (int i = 0; i < dialog.BindingList()->count(); ++i)
                lines += dialog.BindingList()->item(i)->text().toStdString() + "\n";
            for (int i = 0; i < dialog.ParameterList()->count(); ++i)
                parameters += dialog.ParameterList()->item(i)->text().toStdString() + "\n";
            if (picture) EXPECT_TRUE(seltest::SaveScreenshot(dialog, picture));
            Click(dialog.CloseButton());
        });
        dialog.exec();
    }
};

TEST_F(FumDictionaryReplace, TheBindingOfVariablesThatComeBackIsListedAgain) {
    const int32_t binding = AddBinding(kCount, copy_);
    Sql("INSERT INTO \"Instance of VarNetPara\" (RefDataLink, RefVarNetPara, Value) VALUES (" + N(binding) +
        ", 11, '250')");
    std::string before, beforeParameters;
    ReadBindingList(before, beforeParameters);
    ASSERT_EQ(before, "Count\t\tCountCopy\t\tLocalNet\tOK\n");

    // File > Export > Variables: every resource to CSV.
    const ferrun::ColumnTable columns(false);
    const std::string csv = env_.Path("Sample.csv");
    {
        ferrun::Project project;
        std::string error;
        ASSERT_TRUE(project.Open(Database(), nullptr, error)) << error;
        ferrun::ExportOptions o;
        o.fileName = csv;
        ASSERT_TRUE(ferrun::RunExport(project, columns, o).written);
    }

    // File > Import > Variables of that file, Replace, Import, Yes.
    std::string error;
    ferrun::ImportForm form(Database(), columns, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    form.SetShowLog(false);
    form.SetFileName(csv);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto tick = [](const char* name, QWidget& in) {
        auto* option = in.findChild<QRadioButton*>(name);
        ASSERT_NE(option, nullptr) << name;
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    };
    tick("OptCsv", form);
    tick("OptReplace", form);
    std::string question;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        answer.stop();
        question = box->text().toStdString();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answer.start();
    QSignalSpy ended(&form, &ferrun::ImportForm::RunEnded);
    auto* import = form.findChild<QPushButton*>("CmdImport");
    ASSERT_NE(import, nullptr);
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(60000));
    auto* summary = form.findChild<QLabel*>("ImportSummary");
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->isVisible(); }, 5000));
    EXPECT_TRUE(seltest::SaveScreenshot(form, "fum-replace-import"));
    // Both variables came back: nothing warns of their binding, nothing
    // says it was removed.
    EXPECT_EQ(question.find(ferrun::Str(286).substr(0, 20)), std::string::npos) << question;
    const std::string text = summary->text().toStdString();
    EXPECT_EQ(text.find(ferrun::Str(285)), std::string::npos) << text;
    EXPECT_NE(text.find(ferrun::Str(279)), std::string::npos) << text;
    form.close();

    // The variables have new references, and the binding goes between them.
    const std::string count =
        Query("SELECT RefSymbols FROM Symbols WHERE Name = 'Count' AND RefScope = 1 AND RefResourcePOU = " + N(kRes1));
    const std::string copy = Query("SELECT RefSymbols FROM Symbols WHERE Name = 'CountCopy'");
    EXPECT_NE(count, N(kCount));
    EXPECT_NE(copy, N(copy_));
    EXPECT_EQ(Query("SELECT RefDataLink || ':' || RefSymbolSrc || '>' || RefSymbolDest || ' ' || RefNet || ' ' || "
                    "RefResourceLink FROM \"Exchange data\""),
              N(binding) + ":" + count + ">" + copy + " " + N(kLocalNet) + " " + N(kLink12));
    std::string after, afterParameters;
    ReadBindingList(after, afterParameters, "fum-replace-binding-list");
    EXPECT_EQ(after, before);
    EXPECT_EQ(afterParameters, beforeParameters);
    EXPECT_EQ(afterParameters, "Mode = 0 (* Fixed mode *) \nPeriod = 250 (* Period in ms *) \n");
}

}  // namespace fum_dictionary_replace_test

// The option dialogs of a resource's Settings and Code tabs, driven by mouse
// and keys: the SFC limits and on-line change memory, the kind of symbol
// table, and which programs get debug information.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "projectmodel/Zam_CProgram.h"
#include "workbench/dialogs/Zam_CDlgResourceOptions.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

namespace resourceoptions {

using namespace zamsheet;
using plat::usermsg::IDCANCEL;
using plat::usermsg::IDOK;

// Tab numbers count from 0, as the Zam_CProperties constructor takes them to choose the tab it
// opens on.
constexpr int kCodeTab = 2;
constexpr int kSettingsTab = 3;

// The tests compare the whole message, so its line breaks and spacing count too. It is a question:
// the scripted IDOK or IDCANCEL decides whether the dialog closes.
const char* const kLowLimits =
    "WARNING:The entered values are less than the default ones (8,18).\nThis may lead to hazardous kernel behaviour "
    "if an SFC program has too many tokens\n(unless kernel is built with DEF_SFCEVOCHECK mode).\nAsk your kernel "
    "supplier for more details.\nConfirm operation anyway?";
// Unlike the message above, this one comes without a scripted answer: the values are refused
// outright.
const char* const kNullLimits =
    "Entered values are null and must be as close as possible to the default limits (8, 18).\nAsk your kernel "
    "supplier for more details.";

// The dialog must own a button box with an OK button. It may still be visible afterwards, since a
// refused OK leaves it open, so callers check that themselves.
void ClickDialogOk(QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    Settle();
}

class ResourceOptionsTest : public SampleSheetTest {
protected:
    // The row goes in before OpenSample so that the opened project already has it.
    // DebugInformationIsChosenProgramByProgram relies on it, expecting two entries in the code
    // list.
    void SetUp() override {
        // The simulator's code types: its TIC code, and Structured C.
        Execute(install_.SampleDatabase(),
                "INSERT INTO \"Code for target\" (\"RefTarget\", \"RefTypeCode\") VALUES (1, 2);");
        OpenSample();
    }
};

TEST_F(ResourceOptionsTest, AdvancedSettingsAskBelowTheDefaultLimitsAndRefuseNullOnes) {
    // One round of the dialog: what is typed, the answers given to message boxes, the messages
    // expected, and whether OK closes the dialog.
    struct Case {
        const char* gain;
        const char* offset;
        std::vector<int> answers;
        std::vector<std::string> messages;
        bool closed;
        int32_t storedGain;  // the row afterwards
        int32_t storedOffset;
    };
    // The limits themselves pass silently. One below on either side asks, even if the other value
    // is above its limit (9, 17). A zero is refused without a question, although 40 is well above
    // 18.
    const std::vector<Case> cases = {
        {"8", "18", {}, {}, true, 8, 18},
        {"7", "18", {IDCANCEL}, {kLowLimits}, false, 8, 18},
        {"9", "17", {IDOK}, {kLowLimits}, true, 9, 17},
        {"0", "40", {}, {kNullLimits}, false, 8, 18},
    };
    Ruk_CTResourceProperties* row = resource_->GetPropertiesRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gain) + "," + c.offset);
        // The row is shared by all rounds and an accepted round changes it (the third leaves 9 and
        // 17), so the limits are put back before the dialog reads them.
        row->m_SFCGain = 8;
        row->m_SFCOffset = 18;
        messages_.Clear();
        // The answers must be in place before Click, because the dialog and its message boxes run
        // and finish inside that call.
        messages_.ScriptAnswers(c.answers);
        // The returned sheet is dropped without its own OK being clicked, so the checks on the row
        // below show that the dialog's OK alone writes the values.
        Click(kSettingsTab, "ZamSettingsAdvanced", [&](QDialog& dialog) {
            // The size is changed in every round, so that a refused or cancelled OK can be seen to
            // put 32000 back and an accepted one to store 40000.
            Retype(dialog, "ZamAdvancedCodeSize", "40000");
            auto* gain = dialog.findChild<QSpinBox*>("ZamAdvancedGain");
            auto* offset = dialog.findChild<QSpinBox*>("ZamAdvancedOffset");
            ASSERT_TRUE(gain && offset);
            EXPECT_EQ(gain->value(), 8);
            EXPECT_EQ(offset->maximum(), 32767);
            // Retype finds only line edits by name and these are spin boxes, so the same steps are
            // done here: click, select all, type over the old number.
            for (auto [spin, text] : {std::pair{gain, c.gain}, std::pair{offset, c.offset}}) {
                QTest::mouseClick(spin, Qt::LeftButton);
                QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(spin, text);
            }
            // Only the first case has no answers and also closes, so the picture is taken once,
            // with 8 and 18 in the fields.
            if (c.answers.empty() && c.closed) Screenshot(dialog, "dialog-advanced-settings");
            ClickDialogOk(dialog);
            // A refused OK leaves the dialog open. WhenModalShown rejects it after this function
            // returns, which lets the click that opened it come back.
            EXPECT_EQ(dialog.isVisible(), !c.closed);
            if (!c.closed) {
                // The row's factors and the size shown at first come back.
                EXPECT_EQ(gain->value(), 8);
                EXPECT_EQ(offset->value(), 18);
                EXPECT_EQ(dialog.findChild<QLineEdit*>("ZamAdvancedCodeSize")->text().toStdString(), "32000");
            }
        });
        EXPECT_EQ(Texts(messages_), c.messages);
        EXPECT_EQ(row->m_SFCGain, c.storedGain);
        EXPECT_EQ(row->m_SFCOffset, c.storedOffset);
        EXPECT_EQ(row->m_OnLineMemory, c.closed ? 40000 : 32000);
        // The loop's start resets only the two factors. Without this line the 40000 of an accepted
        // round would be the size shown at first in the next, and the check for 32000 would fail.
        row->m_OnLineMemory = 32000;
    }
}

TEST_F(ResourceOptionsTest, UnchangedAdvancedSettingsLeaveTheResourceUnmodified) {
    // The flag is cleared first, so a nonzero value at the end can only come from opening the
    // dialog and accepting it untouched.
    resource_->SetModified(0);
    Click(kSettingsTab, "ZamSettingsAdvanced", [&](QDialog& dialog) { ClickDialogOk(dialog); });
    EXPECT_EQ(resource_->IsModified(), 0);
}

TEST_F(ResourceOptionsTest, SymbolTableOptionsChooseTheKindOfTable) {
    Ruk_CTResourceProperties* row = resource_->GetPropertiesRow();
    // Kind 2 is the complete table and 1 the reduced one, as the checked button and the stored
    // value below show. Starting from 2 makes the click on the other button a real change.
    ASSERT_EQ(row->m_TypeEmbedTable, 2);
    resource_->SetModified(0);
    Click(kCodeTab, "ZamCodeSymbolOptions", [&](QDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("ZamSymbolComplete")->isChecked());
        ClickBox(dialog.findChild<QRadioButton*>("ZamSymbolReduced"));
        Screenshot(dialog, "dialog-symbol-table");
        ClickDialogOk(dialog);
    });
    EXPECT_EQ(row->m_TypeEmbedTable, 1);
    EXPECT_EQ(resource_->IsModified(), 1);
    // A busy workbench shows the choice read-only.
    Zam_GetPropertyEnvironment().isWorkbenchBusy = [] { return 1; };
    // The dialog below is given a page that belongs to this sheet. Being declared later, the
    // dialog is destroyed first, while that page still exists.
    auto sheet = std::make_unique<Zam_CProperties>(resource_, "Properties", nullptr, kCodeTab);
    sheet->show();
    Settle();
    // The dialog is built directly and never run, since the enabled state of its buttons can be
    // read without showing it.
    Zam_CDlgSymbol dialog(row, sheet->findChild<Zam_CPropertyPage*>("ZamPropCode"));
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("ZamSymbolReduced")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

// The programs' flags change only when the resource's sheet is accepted.
TEST_F(ResourceOptionsTest, DebugInformationIsChosenProgramByProgram) {
    auto* counter = dynamic_cast<Zam_CProgram*>(Project().FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->GetGenerateDebugInfo(), 0);
    // The sheet is kept this time, because the programs' flags wait for its own OK. The second
    // function runs before the button is clicked and checks the TIC code.
    std::unique_ptr<Zam_CProperties> sheet = Click(kCodeTab, "ZamCodeDebugPrograms", [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("ZamDebugInfoList");
        ASSERT_NE(list, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
        EXPECT_NE(std::find(names.begin(), names.end(), "Counter"), names.end());
        // "Toggle Select" needs a selected line.
        QTest::mouseClick(dialog.findChild<QPushButton*>("ZamDebugInfoToggle"), Qt::LeftButton);
        // Nothing has been selected in the list yet, so the toggle answers with a message instead
        // of changing a check mark.
        EXPECT_EQ(Texts(messages_), std::vector<std::string>{"You must select a POU."});
        QTest::mouseClick(dialog.findChild<QPushButton*>("ZamDebugInfoAll"), Qt::LeftButton);
        QList<QListWidgetItem*> found = list->findItems("Counter", Qt::MatchExactly);
        // A failed ASSERT leaves only this function, not the test. The dialog is then rejected by
        // WhenModalShown and the test goes on.
        ASSERT_EQ(found.size(), 1);
        // A click on the middle of the line selects it without changing its check mark, so the
        // toggle that follows acts on Counter alone.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        QTest::mouseClick(dialog.findChild<QPushButton*>("ZamDebugInfoToggle"), Qt::LeftButton);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), list->item(i) == found[0] ? Qt::Unchecked : Qt::Checked);
        // The same steps from the opposite start: with all marks cleared, the toggle leaves
        // Counter as the only checked program. This is the state that OK accepts.
        QTest::mouseClick(dialog.findChild<QPushButton*>("ZamDebugInfoNone"), Qt::LeftButton);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        QTest::mouseClick(dialog.findChild<QPushButton*>("ZamDebugInfoToggle"), Qt::LeftButton);
        Screenshot(dialog, "dialog-debug-information");
        ClickDialogOk(dialog);
    }, [](Zam_CProperties& sheet) {
        // Debug information exists for TIC code only.
        auto* codes = sheet.findChild<QListWidget*>("ZamCodeList");
        ASSERT_EQ(codes->count(), 2);
        ASSERT_EQ(codes->item(0)->text().toStdString(), "TIC code");
        // The click makes the first line current and gives the list the focus, which the space key
        // needs to flip that line's check mark.
        QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->visualItemRect(codes->item(0)).center());
        QTest::keyClick(codes, Qt::Key_Space);
        Settle();
        ASSERT_EQ(codes->item(0)->checkState(), Qt::Checked);
    });
    // The dialog has been accepted but the sheet has not, so the program still has its old flag.
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 0);
    // With a program chosen, the sheet's own box shows the option as on and cannot be switched by
    // hand.
    auto* debug = sheet->findChild<QCheckBox*>("ZamCodeDebugInfo");
    EXPECT_TRUE(debug->isChecked());
    EXPECT_FALSE(debug->isEnabled());
    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(resource_->GetGenerateDebugInfo(), 1);
    // The function is called on the spot, and the vector it returns lives as long as the loop
    // does.
    for (Zam_CProjectElement* element : [&] {
             std::vector<Zam_CProjectElement*> programs;
             resource_->FindAllElementsOfType(ZAM_TYPE_PROGRAM, &programs);
             return programs;
         }()) {
        auto* program = dynamic_cast<Zam_CProgram*>(element);
        // Only programs whose language number is 2, 3 or 4 are compared. The others are passed
        // over, whatever their flag.
        if (program != counter && program->GetLanguage() >= 2 && program->GetLanguage() <= 4)
            EXPECT_EQ(program->GetGenerateDebugInfo(), 0) << program->GetName();
    }
}

TEST_F(ResourceOptionsTest, LocalDriverOffersTheConfigurationsLocalNetworksAndKeepsAnUnlistedName) {
    Execute(install_.SampleDatabase(),
            std::string(kOnlyTheTestsNetworks) +
                "INSERT INTO \"Network\" (\"RefNet\", \"Name\", \"SingleTextLine\", \"LocalNet\") "
                "VALUES "
                "(7, 'QUEUE', 'Queues', 1), (8, 'ALOCAL', 'Local', 1), (9, 'ETCP', 'Ethernet', 0);"
                "INSERT INTO \"NetworkList\" (\"RefTarget\", \"RefNet\") VALUES (1, 7), (1, 8), "
                "(1, 9);");
    // SetUp has already opened the sample, before these networks existed. Opening it again also
    // looks up resource_ anew, so the calls below use the current object.
    OpenSample();
    // Network 7 is QUEUE, which is why the box must start on that name in each round.
    resource_->SetTGDNetRef(7);
    resource_->SetModified(0);
    struct Case {
        std::function<void(QComboBox&)> act;
        int32_t stored;
        bool modified;
    };
    // The rounds share one resource and nothing is reset between them, so the only one that
    // changes it comes last. From QUEUE, the second name offered, the Up key reaches ALOCAL, which
    // is network 8.
    const std::vector<Case> cases = {
        {[](QComboBox&) {}, 7, false},  // unchanged
        {[](QComboBox& box) { QTest::keyClicks(box.lineEdit(), "ETCP"); }, 7, false},  // not offered
        {[](QComboBox& box) { QTest::keyClick(&box, Qt::Key_Up); }, 8, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> offered;
        std::string selected;
        // This has to be queued before exec, which returns only when the dialog has closed. The
        // timer fires inside exec's own event loop.
        WhenModalShown([&](QDialog& dialog) {
            auto* box = dialog.findChild<QComboBox*>("ZamLocalDriver");
            ASSERT_NE(box, nullptr);
            for (int row = 0; row < box->count(); ++row) offered.push_back(box->itemText(row).toStdString());
            selected = box->currentText().toStdString();
            // The box starts with QUEUE in its edit, so it is emptied first and the typed text is
            // exactly ETCP.
            if (i == 1) box->lineEdit()->clear();
            box->setFocus();
            cases[i].act(*box);
            if (i == 2) Screenshot(dialog, "dialog-local-driver");
            ClickDialogOk(dialog);
        });
        Zam_CDlgLocalDriver dialog(resource_, Project().GetDataServer(), nullptr, nullptr);
        // An unlisted name does not stop OK: the dialog is accepted and the stored network stays
        // 7.
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        // ETCP is linked to the target like the other two, but its LocalNet is 0, so it is left
        // out. The names come in alphabetical order, not in that of their numbers.
        EXPECT_EQ(offered, (std::vector<std::string>{"ALOCAL", "QUEUE"}));
        EXPECT_EQ(selected, "QUEUE");
        EXPECT_EQ(resource_->GetTGDNetRef(), cases[i].stored);
        EXPECT_EQ(resource_->IsModified() != 0, cases[i].modified);
    }
}

}  // namespace resourceoptions

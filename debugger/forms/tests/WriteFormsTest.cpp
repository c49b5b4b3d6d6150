// The write forms: each button's answer, the layout the options give, the
// refusals that keep a form open; and on the whole road a refused value
// and a good one sent to a stopped resource's counter.
#include <QMessageBox>
#include <QTest>
#include <QToolTip>
#include <filesystem>

#include "debugger/dialogs/Wib_WriteDialogs.h"
#include "debugger/forms/tests/FormsTestSupport.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"

namespace write_forms_test {

using namespace wib_forms_test;

enum : int { kCancel = 2, kName = 5308, kEdit = 5274 };
constexpr uint16_t kBool = 1, kDint = 3, kString = 6, kUdint = 11;
constexpr const char* kMismatch = "Variable and value have not the same type! ";

Wib_SWriteDialog Dialog(Wib_EWriteDialog form, uint16_t type, const char* value) {
    Wib_SWriteDialog dialog;
    dialog.dialog = form;
    dialog.type = type;
    dialog.value = value;
    dialog.name = "COUNT";
    dialog.title = type == kBool ? "Write BOOL" : "Write DINT";
    return dialog;
}

// The text of the box in front, closed with "OK".
void CloseBox(QWidget& window, std::string& text) {
    auto& box = static_cast<QMessageBox&>(window);
    text = box.text().toStdString();
    box.accept();
}

TEST(WriteForms, EachFormAnswersWithTheButtonPressed) {
    InstalledForms forms;
    using A = Wib_SWriteAnswer;
    struct Case {
        Wib_SWriteDialog dialog;
        const char* typed;  // into the edit first (nullptr: nothing)
        int pressed;
        const char* box;  // the box the press opens, which keeps the form open
        const char* retyped;
        int then;  // pressed after the box
        A::Kind kind;
        const char* text;
        int hidden, down;  // a button hidden, a button shown pushed (0: none)
    };
    Wib_SWriteDialog noLocks = Dialog(WIB_DLG_WRITE_BOOL, kBool, "FALSE");
    noLocks.lockB = 1;
    Wib_SWriteDialog hex = Dialog(WIB_DLG_WRITE_BINDING_VALUE, kUdint, "16#0");
    hex.base = 16;
    const Case cases[] = {
        {Dialog(WIB_DLG_WRITE_BOOL, kBool, "TRUE"), nullptr, WIB_BTN_FALSE, nullptr, nullptr, 0,
         A::WriteFalse, "", 0, WIB_BTN_TRUE},
        {Dialog(WIB_DLG_WRITE_BOOL, kBool, "FALSE"), nullptr, 5311, nullptr, nullptr, 0, A::Lock,
         "", 0, WIB_BTN_FALSE},
        {noLocks, nullptr, kCancel, nullptr, nullptr, 0, A::Cancel, "", 5304, 0},
        {Dialog(WIB_DLG_WRITE_BINDING_BOOL, kBool, "TRUE"), nullptr, 5311, "Not yet Implemented!",
         nullptr, WIB_BTN_TRUE, A::WriteTrue, "", 0, 0},
        {Dialog(WIB_DLG_WRITE_VALUE, kDint, "7"), nullptr, 5305, nullptr, nullptr, 0, A::Unlock, "",
         0, 0},
        {Dialog(WIB_DLG_WRITE_VALUE, kDint, "7"), "x7", WIB_BTN_WRITE, kMismatch, "-8",
         WIB_BTN_WRITE, A::WriteText, "-8", 0, 0},
        {hex, "ff", WIB_BTN_WRITE, nullptr, nullptr, 0, A::WriteText, "ff", 0, 0},
        // "Lock" locks the value typed, checked as "&Write" checks it; an
        // emptied edit locks the current value.
        {Dialog(WIB_DLG_WRITE_VALUE, kDint, "7"), "x7", 5272, kMismatch, "12", 5272, A::Lock, "12",
         0, 0},
        {Dialog(WIB_DLG_WRITE_VALUE, kDint, "7"), "", 5272, nullptr, nullptr, 0, A::Lock, "", 0, 0},
        {Dialog(WIB_DLG_WRITE_DEVBIND_VALUE, kDint, "7"), "", WIB_BTN_WRITE, "Enter a new value ",
         nullptr, kCancel, A::Cancel, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog.dialog << " pressing " << c.pressed);
        std::string name, box;
        bool keptOpen = false, hidden = false, down = false;
        OnModal(Titled(QString::fromStdString(c.dialog.type == kBool ? "Write BOOL variable"
                                                                     : c.dialog.title)),
                [&](QWidget& form) {
                    name = Text(form, kName);
                    if (c.hidden) hidden = Find<QAbstractButton>(form, c.hidden)->isHidden();
                    if (c.down) down = Find<QAbstractButton>(form, c.down)->isDown();
                    if (c.typed) Type(form, kEdit, c.typed);
                    if (c.box) OnModal(AMessageBox(), [&](QWidget& b) { CloseBox(b, box); });
                    Press(form, c.pressed);
                    if (!c.box) return;
                    keptOpen = form.isVisible();
                    if (c.retyped) Type(form, kEdit, c.retyped);
                    Press(form, c.then);
                });
        const A answer = Wib_GetReadVarDialogs().AskWrite(c.dialog);
        EXPECT_EQ(name, "COUNT");
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.text, c.text);
        EXPECT_EQ(box, c.box ? c.box : "");
        EXPECT_EQ(keptOpen, c.box != nullptr);
        EXPECT_EQ(hidden, c.hidden != 0);
        EXPECT_EQ(down, c.down != 0);
    }
}

// A STRING's value is its bytes in the code page, both ways: the current
// value with é shows as é; what is typed as keys is answered as the code
// page's bytes, counted in them against the 255 a STRING holds; "Ω", which
// has no byte, is refused as it is typed, with the message.
TEST(WriteForms, AStringValueIsShownAndTypedInTheCodePage) {
    InstalledForms forms;
    struct Case {
        QString typed;
        std::string answered;  // empty: the form stays open on a box, then is cancelled
    };
    const Case cases[] = {
        {QString::fromUtf8("'café Ω€'"), "'caf\xE9 \x80'"},
        {QString(253, QChar(0xE9)).prepend('\'').append('\''), "'" + std::string(253, '\xE9') + "'"},
        {QString(254, QChar(0xE9)).prepend('\'').append('\''), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        Wib_SWriteDialog dialog = Dialog(WIB_DLG_WRITE_VALUE, kString, "'caf\xE9'");
        dialog.title = "Write STRING";
        QString shown, told, box;
        OnModal(Titled("Write STRING"), [&](QWidget& form) {
            auto* edit = Find<QLineEdit>(form, kEdit);
            if (!edit) return;
            shown = edit->text();
            edit->setFocus();
            edit->selectAll();
            QToolTip::hideText();
            testsupport::TypeText(edit, c.typed);
            told = QToolTip::text();
            const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
            std::filesystem::create_directories(folder);
            form.grab().save(QString::fromStdString((folder / "wib-write-string.png").string()));
            // A refusal's box is closed; the form it leaves open is cancelled.
            QTimer::singleShot(50, &form, [&box] {
                if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box = b->text();
                    b->accept();
                }
            });
            Press(form, WIB_BTN_WRITE);
            if (form.isVisible()) Press(form, kCancel);
        });
        const Wib_SWriteAnswer answer = Wib_GetReadVarDialogs().AskWrite(dialog);
        EXPECT_EQ(shown, QString::fromUtf8("'café'"));
        EXPECT_EQ(told, c.typed.contains(QChar(0x3A9)) ? plat::codepage::QRefusalMessage(U'Ω') : QString());
        EXPECT_EQ(answer.kind, c.answered.empty() ? Wib_SWriteAnswer::Cancel : Wib_SWriteAnswer::WriteText);
        EXPECT_EQ(answer.text, c.answered);
        EXPECT_EQ(box.isEmpty(), !c.answered.empty()) << box.toStdString();
    }
}

class WriteFormRoadTest : public read_var_road::ReadVarRoadTest {
protected:
    // The reader, with the counter of the Clock program linked.
    void LinkPeriods() {
        ASSERT_EQ(reader.InitRead(&owner, project_, &messages), 1);
        ASSERT_EQ(
            reader.AddVarInList(read_var_road::kPeriods, "Resource1", Configuration(), "", 0, 0),
            1);
    }
    std::string Read() {
        std::string value, physical;
        reader.ReadVarValue(Configuration(), "Resource1", read_var_road::kPeriods, value, physical);
        return value;
    }
    InstalledForms forms;
    read_var_road::RecordingWindow owner, messages;
    Wib_CReadVar reader;
};

TEST_F(WriteFormRoadTest, ARefusedValueKeepsTheFormOpenAndAGoodOneIsSent) {
    ASSERT_NO_FATAL_FAILURE(LinkPeriods());
    ASSERT_EQ(resources.StopResource(kResource), 0);

    std::string name;
    std::vector<std::string> boxes;
    bool keptOpen = true;
    OnModal(Titled("Write DINT"), [&](QWidget& form) {
        name = Text(form, kName);
        for (const char* bad : {"abc", "1.5"}) {
            Type(form, kEdit, bad);
            OnModal(AMessageBox(), [&](QWidget& box) { CloseBox(box, boxes.emplace_back()); });
            Press(form, WIB_BTN_WRITE);
            keptOpen = keptOpen && form.isVisible();
        }
        Type(form, kEdit, "16#FF");
        Press(form, WIB_BTN_WRITE);
    });
    EXPECT_EQ(reader.ForceVarValue(Configuration(), "Resource1", read_var_road::kPeriods, 0, 0, 0,
                                   0, 0, ""),
              1);
    EXPECT_EQ(name, "PERIODS");
    EXPECT_EQ(boxes, (std::vector<std::string>{kMismatch, kMismatch}));
    EXPECT_TRUE(keptOpen);
    // The reader's wait cursor is gone with the form.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(read_var_road::WaitFor([&] { return Read() == "255"; }, 5000)) << Read();
    EXPECT_TRUE(messages.Texts(WIB_MSG_READVAR_ERROR).empty());
}

// A running counter locked at the value typed keeps that value, cycle
// after cycle, until it is unlocked.
TEST_F(WriteFormRoadTest, LockKeepsTheTypedValueAgainstTheCode) {
    ASSERT_NO_FATAL_FAILURE(LinkPeriods());
    auto force = [&](int button, const char* typed) {
        OnModal(Titled("Write DINT"), [&](QWidget& form) {
            if (typed) Type(form, kEdit, typed);
            Press(form, button);
        });
        return reader.ForceVarValue(Configuration(), "Resource1", read_var_road::kPeriods, 0, 0,
                                    0, 0, 0, "");
    };
    ASSERT_EQ(force(5272, "-500"), 1);
    EXPECT_TRUE(read_var_road::WaitFor([&] { return Read() == "-500"; }, 5000)) << Read();
    // Still locked a few cycles later.
    QTest::qWait(600);
    EXPECT_EQ(Read(), "-500");
    ASSERT_EQ(force(5305, nullptr), 1);
    EXPECT_TRUE(read_var_road::WaitFor([&] { return Read() != "-500"; }, 5000)) << Read();
    EXPECT_TRUE(messages.Texts(WIB_MSG_READVAR_ERROR).empty())
        << ::testing::PrintToString(messages.Texts(WIB_MSG_READVAR_ERROR));
}

}  // namespace write_forms_test

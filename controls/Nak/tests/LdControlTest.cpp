// The LD control, offscreen: keys and mouse, notifications, the clipboard,
// live states and rung marks as drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <functional>

#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "platform/profile/Profile.h"

namespace ldctrl_test {

QApplication& App() {
    static QApplication* application = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "nak_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

const char* const kGolden =
    "PROGRAM Main\n#info= RVL\nBOF\n"
    "(*Lamp follows Start*) SOR [0,1] (**) (**) XIC [1,0] (*Start*) (**) OTE [2,0] (*Lamp*) (**) EOR [3,0]\n"
    "(*Delay*) SOR [0,2] (**) (**) XIC [1,0] (*Start*) (**) FB [2,0] (*TON*) (*T1*) ( (*IN*) (**) (**) , "
    "(*PT*) (*T#2s*) (**) ; (*Q*) (**) (**) , (*ET*) (*Elapsed*) (**) ) OTE [5,0] (*Done*) (**) EOR [6,0]\n"
    "EOF\n#end_info\n#info= ID_MAX\nNextId=1\n#end_info\nEND_PROGRAM\n";

struct ControlFixture : ::testing::Test {
    ControlFixture() {
        ctrl.resize(640, 480);
        ctrl.SetSizeCell(80 | (80u << 16));
        QObject::connect(&ctrl, &CEdLdGridWnd::Notify, [this](int code) { codes.push_back(code); });
        ctrl.show();
    }
    void Load(const std::string& text) {
        ASSERT_TRUE(ctrl.GetProg().LoadSourceText(text)) << ctrl.GetProg().GetLastError();
        ctrl.GetProg().UndoRequest(nak_undo::kNewHistory, 0);
        ctrl.ChangeSize();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&ctrl, static_cast<Qt::Key>(key), modifiers);
    }
    QPoint CellCentre(int x, int y) const {
        return {x * ctrl.CellWidth() + ctrl.CellWidth() / 2, y * ctrl.CellHeight() + ctrl.CellHeight() / 2};
    }
    // The program's cells drawn into an image.
    QImage Draw(int columns, int rows) {
        QImage image(columns * ctrl.CellWidth(), rows * ctrl.CellHeight(), QImage::Format_RGB32);
        QPainter painter(&image);
        ctrl.PaintArea(painter, image.rect());
        return image;
    }
    // Pixels of that colour inside a cell.
    int Count(const QImage& image, int x, int y, QColor colour) const {
        int n = 0;
        for (int py = y * ctrl.CellHeight(); py < (y + 1) * ctrl.CellHeight(); ++py)
            for (int px = x * ctrl.CellWidth(); px < (x + 1) * ctrl.CellWidth(); ++px)
                if (image.pixelColor(px, py) == colour) ++n;
        return n;
    }
    void Shot(const char* name) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        ctrl.grab().save(QString::fromStdString((folder / name).string()));
    }
    NakRect Sel() const {
        NakRect r;
        ctrl.GetSel(&r);
        return r;
    }

    // The application exists before the control.
    struct WithApp {
        WithApp() { App(); }
    } app;
    CEDLdCtrl ctrl;
    std::vector<int> codes;
};

}  // namespace ldctrl_test

using namespace ldctrl_test;

TEST_F(ControlFixture, FunctionKeysInsertContactCoilAndBlockAndUndoRedoThem) {
    Load("PROGRAM P\n#info= LD\n#end_info\nEND_PROGRAM\n");
    Key(Qt::Key_F2);
    EXPECT_EQ(Sel(), (NakRect{1, 0, 1, 0}));
    Key(Qt::Key_F5);
    EXPECT_EQ(Sel(), (NakRect{2, 0, 2, 0}));
    // Back on the contact: a block after it (F7), before the coil; the
    // block is selected by its body, right of its input pins.
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    Key(Qt::Key_F7);
    EXPECT_EQ(Sel(), (NakRect{3, 0, 3, 0}));
    _EltRef selected;
    EXPECT_EQ(ctrl.GetProg().GetRef(Sel(), &selected), nak_kind::kBlock);
    EXPECT_EQ(ctrl.GetProg().RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (**) (**) FB [2,0] (**) (**) ( (**) (**) (**) ; (**) (**) (**) ) "
              "OTE [5,0] (**) (**) EOR [6,0]\nEOF\n");
    EXPECT_EQ(std::count(codes.begin(), codes.end(), nak_notify::kChanged), 4);  // three edits, one click
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ctrl.GetProg().Rung(0).elements.size(), 2u);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ctrl.GetProg().Rung(0).elements.size(), 3u);
    // Names as the selectors give them.
    _EltRef ref;
    ref.text = "Start";
    ref.code = nak_set::kVariable;
    ASSERT_EQ(ctrl.GetProg().SetRef({1, 0, 1, 0}, &ref), 1);
    ref.text = "Lamp";
    ASSERT_EQ(ctrl.GetProg().SetRef({5, 0, 5, 0}, &ref), 1);
    ref.text = "(*TON*)(*T1*)(IN IN,PT PT;Q Q,ET ET)";
    ref.code = nak_set::kBlock;
    ASSERT_EQ(ctrl.GetProg().SetRef({3, 0, 3, 0}, &ref), 1);
    ctrl.ChangeSize();
    Shot("nak_ld_control_keys.png");
}

// A limited program takes contacts and blocks from the keys, but F5 (coil)
// and F9 (jump) add nothing; unlimited again, F5 ends the rung with a coil.
TEST_F(ControlFixture, ALimitedProgramTakesNoCoilOrJumpFromTheKeys) {
    Load("PROGRAM P\n#info= LD\n#end_info\nEND_PROGRAM\n");
    ctrl.GetProg().SetLimit(1);
    Key(Qt::Key_F2);
    ASSERT_EQ(Sel(), (NakRect{1, 0, 1, 0}));
    const std::string contact = ctrl.GetProg().GetSourceText();
    for (int key : {Qt::Key_F5, Qt::Key_F9}) {
        Key(key);
        EXPECT_EQ(ctrl.GetProg().GetSourceText(), contact) << key;
    }
    ctrl.GetProg().SetLimit(0);
    Key(Qt::Key_F5);
    EXPECT_EQ(ctrl.GetProg().RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (**) (**) OTE [2,0] (**) (**) EOR [3,0]\nEOF\n");
}

// Single-coil mode (a test's code): an empty program gets its result coil,
// which stays the only output whatever a user does; each refusal leaves the
// program and its undo history as they were and gives its reason.
TEST_F(ControlFixture, SingleCoilModeKeepsTheResultCoilTheOnlyOutput) {
    Load("PROGRAM P\n#info= LD\n#end_info\nEND_PROGRAM\n");
    std::vector<QString> reasons;
    QObject::connect(&ctrl, &CEdLdGridWnd::EditRefused,
                     [&](const QString& why) { reasons.push_back(why); });
    ASSERT_EQ(ctrl.SetSingleCoil(1), 1);
    EXPECT_EQ(ctrl.GetProg().RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) OTE [1,0] (**) (**) EOR [2,0]\nEOF\n");
    EXPECT_TRUE(ctrl.HoldsOnlyResultCoil());
    EXPECT_EQ(ctrl.GetProg().UndoRequest(nak_undo::kCanUndo, 0), 0)
        << "the result coil is no user edit";
    // A contact before the coil is what a condition is made of.
    ctrl.SetCursorPosition({1, 0});
    Key(Qt::Key_F2);
    const std::string condition = ctrl.GetProg().GetSourceText();
    ASSERT_NE(condition.find("XIC [1,0] (**) (**) OTE [2,0]"), std::string::npos) << condition;
    EXPECT_FALSE(ctrl.HoldsOnlyResultCoil());

    const char* const coilRung =
        "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*B*) (**) EOR [3,0]\nEOF\n";
    const char* const jumpRung =
        "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) JMP [2,0] (*L1*) (**) EOR [3,0]\nEOF\n";
    struct Case {
        const char* what;
        NakPoint at;
        std::function<void()> edit;
    };
    const std::vector<Case> refused = {
        {"F5 on the contact", {1, 0}, [&] { Key(Qt::Key_F5); }},
        {"F5 on the coil (parallel)", {2, 0}, [&] { Key(Qt::Key_F5); }},
        {"F9 (jump)", {1, 0}, [&] { Key(Qt::Key_F9); }},
        {"F10 (return)", {1, 0}, [&] { Key(Qt::Key_F10); }},
        {"owner's coil", {1, 0}, [&] { ctrl.InsertCoil(0, 1); }},
        {"owner's jump", {1, 0}, [&] { ctrl.InsertJump(0, 1); }},
        {"owner's return", {1, 0}, [&] { ctrl.InsertReturn(0, 1); }},
        {"paste of a coil",
         {1, 0},
         [&] {
             QApplication::clipboard()->setText(coilRung);
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"paste of a jump",
         {1, 0},
         [&] {
             QApplication::clipboard()->setText(jumpRung);
             ctrl.Paste(nak_paste::kAfter);
         }},
        {"delete of the coil", {2, 0}, [&] { Key(Qt::Key_Delete); }},
        {"delete of its rung", {0, 0}, [&] { Key(Qt::Key_Delete); }},
        {"cut of its rung", {0, 0}, [&] { Key(Qt::Key_X, Qt::ControlModifier); }},
    };
    for (const Case& c : refused) {
        ctrl.SetCursorPosition(c.at);
        reasons.clear();
        c.edit();
        EXPECT_EQ(ctrl.GetProg().GetSourceText(), condition) << c.what;
        ASSERT_EQ(reasons.size(), 1u) << c.what;
        EXPECT_FALSE(reasons[0].isEmpty()) << c.what;
        EXPECT_EQ(ctrl.GetProg().UndoRequest(nak_undo::kCanRedo, 0), 0) << c.what;
    }
    Shot("nak_ld_single_coil.png");
    // What a condition may hold is still taken: a pasted rung of contacts,
    // the contact deleted again; one undo each.
    ctrl.SetCursorPosition({1, 0});
    QApplication::clipboard()->setText(
        "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*C*) (**) EOR [2,0]\nEOF\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ctrl.GetProg().RungCount(), 2);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(ctrl.HoldsOnlyResultCoil());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ctrl.GetProg().GetSourceText(), condition);
    // A program that has its coil gets none; out of the mode, F5 adds one.
    EXPECT_EQ(ctrl.SetSingleCoil(1), 0);
    ctrl.SetSingleCoil(0);
    reasons.clear();
    ctrl.SetCursorPosition({1, 0});
    Key(Qt::Key_F5);
    EXPECT_EQ(ctrl.GetProg().CountOutputs().coils, 2);
    EXPECT_TRUE(reasons.empty());
}

TEST_F(ControlFixture, ReadOnlyRefusesEditsAndSaysNothing) {
    Load(kGolden);
    const std::string before = ctrl.GetProg().GetSourceText();
    ctrl.SetReadOnly(1);
    codes.clear();
    EXPECT_EQ(ctrl.InsertCtc(1, 0), 0);
    Key(Qt::Key_F5);
    Key(Qt::Key_Delete);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ctrl.GetProg().GetSourceText(), before);
    EXPECT_TRUE(codes.empty());
}

TEST_F(ControlFixture, CopiedRungsStartWithBofAndPasteBack) {
    Load(kGolden);
    ctrl.SetNewSel({1, 3, 1, 3});  // in rung 2
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.rfind("BOF\n(*Delay*) SOR [0,2]", 0), 0u) << copied;
    EXPECT_EQ(copied.substr(copied.size() - 4), "EOF\n");
    ctrl.SetNewSel({1, 1, 1, 1});  // rung 1: paste before it
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(ctrl.GetProg().RungCount(), 3);
    EXPECT_EQ(ctrl.GetProg().Rung(0).comment, "Delay");
    EXPECT_EQ(ctrl.GetProg().Rung(1).comment, "Lamp follows Start");
    // Cut takes the rung away; a text that is no program pastes nothing.
    ctrl.SetNewSel({0, 0, 0, 0});
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ctrl.GetProg().RungCount(), 2);
    QApplication::clipboard()->setText("BO");
    ctrl.Paste(nak_paste::kParallel);
    EXPECT_EQ(ctrl.GetProg().RungCount(), 2);
}

TEST_F(ControlFixture, NotificationsOfMouseAndKeys) {
    Load(kGolden);
    codes.clear();
    QTest::mouseDClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    EXPECT_EQ(Sel(), (NakRect{1, 1, 1, 1}));
    EXPECT_NE(std::find(codes.begin(), codes.end(), nak_notify::kOpen), codes.end());
    codes.clear();
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    EXPECT_EQ(codes, (std::vector<int>{nak_notify::kTypeKey, nak_notify::kOpen}));
    codes.clear();
    ctrl.resize(640, 240);
    ctrl.ChangeSize();
    ctrl.verticalScrollBar()->setValue(80);
    EXPECT_EQ(codes, (std::vector<int>{nak_notify::kScrolled}));
    // Shift+Right extends the selection from its anchor.
    ctrl.SetNewSel({1, 1, 1, 1});
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Sel(), (NakRect{1, 1, 2, 1}));
    EXPECT_EQ(ctrl.EnableMessageNotification(0), 1);
    codes.clear();
    Key(Qt::Key_Space);
    ctrl.InsertRung();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(ctrl.EnableMessageNotification(1), 0);
}

TEST_F(ControlFixture, LiveStatesColourContactsAndCoils) {
    Load(kGolden);
    Colortype colours;
    colours.colors[nak_colour::kSelection] = 0xFFE0C0;
    colours.colors[nak_colour::kLines] = 0x800000;
    colours.colors[nak_colour::kBackground] = 0xFFFFFF;
    colours.colors[nak_colour::kTrue] = 0x00C000;   // green (0x00BBGGRR)
    colours.colors[nak_colour::kFalse] = 0x0000D0;  // red
    colours.colors[nak_colour::kBlockFill] = 0xFFFFFF;
    colours.colors[nak_colour::kShadow] = 0xEEEEEE;
    ctrl.SetColorDraw(&colours);
    ctrl.SetNewSel({0, 9, 0, 9});
    const QColor green(0, 0xC0, 0), red(0xD0, 0, 0);
    ctrl.SetDebugName("Start", "START@MAIN");
    str_ldvarstate on;
    std::strcpy(on.name, "START@MAIN");
    std::strcpy(on.value, "TRUE");
    on.state = 1;
    str_ldvarstate off;
    std::strcpy(off.name, "LAMP@MAIN");
    std::strcpy(off.value, "FALSE");
    off.state = 0;
    ctrl.SetVarState(&on, "START@MAIN");
    ctrl.SetVarState(&off, nullptr);
    ctrl.SetDebugName("Lamp", "LAMP@MAIN");
    // Edit mode shows no states.
    QImage edit = Draw(7, 5);
    EXPECT_EQ(Count(edit, 1, 1, green), 0);
    ctrl.SetDebugMode(1);
    ctrl.DisplayState(1);
    QImage live = Draw(7, 5);
    EXPECT_GT(Count(live, 1, 1, green), 20);  // contact Start, TRUE
    EXPECT_EQ(Count(live, 1, 1, red), 0);
    EXPECT_GT(Count(live, 2, 1, red), 5);  // coil Lamp, FALSE
    EXPECT_EQ(Count(live, 2, 1, green), 0);
    EXPECT_GT(Count(live, 1, 3, green), 20);  // the same variable in rung 2
    EXPECT_EQ(Count(live, 5, 3, green) + Count(live, 5, 3, red), 0);  // Done: no value
    ctrl.RemoveOutputParam();
    EXPECT_EQ(Count(Draw(7, 5), 1, 1, green), 0);
    ctrl.SetVarState(&on, "START@MAIN");
    Shot("nak_ld_control_live.png");
}

// While debugging, a negated contact shows the power it passes: nothing
// while its variable is TRUE, the TRUE colour while it is FALSE, its "/"
// drawn over the colour. An output of a block instance that no variable
// takes (T1.Q) is watched on the instance and shows its value by the pin.
TEST_F(ControlFixture, NegatedContactsShowTheirFlowAndInstanceOutputsTheirValues) {
    std::string negated = kGolden;
    negated.replace(negated.find("XIC [1,0] (*Start*) (**) OTE"), 3, "XIO");
    Load(negated);
    Colortype colours;
    colours.colors[nak_colour::kSelection] = 0xFFE0C0;
    colours.colors[nak_colour::kLines] = 0x800000;  // blue
    colours.colors[nak_colour::kBackground] = 0xFFFFFF;
    colours.colors[nak_colour::kTrue] = 0x00C000;
    colours.colors[nak_colour::kFalse] = 0x0000D0;
    colours.colors[nak_colour::kBlockFill] = 0xFFFFFF;
    colours.colors[nak_colour::kShadow] = 0xEEEEEE;
    ctrl.SetColorDraw(&colours);
    ctrl.SetNewSel({0, 9, 0, 9});
    const QColor green(0, 0xC0, 0), red(0xD0, 0, 0);
    ctrl.SetDebugMode(1);
    ctrl.DisplayState(1);
    ctrl.SetDebugName("Start", "START@MAIN");
    const auto set = [this](const char* name, const char* value) {
        str_ldvarstate state;
        std::strcpy(state.name, name);
        std::strcpy(state.value, value);
        state.state = value[0] == 'T' ? 1 : value[0] == 'F' ? 0 : 2;
        ctrl.SetVarState(&state, name);
    };
    set("START@MAIN", "TRUE");
    const QImage open = Draw(7, 5);
    EXPECT_EQ(Count(open, 1, 1, green), 0);
    EXPECT_GT(Count(open, 1, 1, red), 5);
    set("START@MAIN", "FALSE");
    const QImage passing = Draw(7, 5);
    EXPECT_GT(Count(passing, 1, 1, green), 20);
    // Pixels of neither the background nor the TRUE colour in a cell: the
    // "/" stays drawn over the filled contact, as the wires around it.
    const auto inked = [this](const QImage& image, int x, int y) {
        return ctrl.CellWidth() * ctrl.CellHeight() - Count(image, x, y, Qt::white) - Count(image, x, y, QColor(0, 0xC0, 0));
    };
    const int w = ctrl.CellWidth(), h = ctrl.CellHeight();
    int mark = 0;
    for (int y = h + h / 2 - h / 5 + 3; y < h + h / 2 + h / 5 - 2; ++y)
        for (int x = w + w * 35 / 100 + 3; x < w + w * 65 / 100 - 2; ++x)
            if (passing.pixelColor(x, y) != green && passing.pixelColor(x, y) != Qt::white) ++mark;
    EXPECT_GT(mark, 5);

    const std::string names = ctrl.GetVariableNames(1);
    EXPECT_NE(names.find("T1.Q,"), std::string::npos) << names;
    EXPECT_EQ(names.find("T1.ET,"), std::string::npos) << names;  // Elapsed takes it
    const int before = inked(Draw(7, 5), 4, 3);
    ctrl.SetDebugName("T1.Q", "T1.Q@MAIN");
    set("T1.Q@MAIN", "TRUE");
    EXPECT_GT(inked(Draw(7, 5), 4, 3), before + 20);
    Shot("nak_ld_negated_live.png");
}

// Variable comments under contacts and coils: those of I/O variables and
// those of the others after the two settings, each element shown or hidden
// on its own; the choice is one undo step and stays in the source.
TEST_F(ControlFixture, VariableCommentsFollowTheSettingsAndEachElementsChoice) {
    Load(kGolden);
    const auto settings = std::filesystem::temp_directory_path() / "nak-comments.ini";
    std::filesystem::remove(settings);
    plat::profile::WriteString(settings.string(), "Settings", "ShowIOVariableCommentsLD", "1");
    plat::profile::WriteString(settings.string(), "Settings", "ShowInternalVariableCommentsLD", "0");
    ctrl.SetCommentSource([](const std::string& name, std::string& comment, bool& io) {
        if (name == "Start") comment = "push button", io = true;
        else if (name == "Lamp") comment = "indicator", io = false;
        return !comment.empty();
    });
    ctrl.SetSettingsFile(settings.string());
    // Rung 1: its comment row, then Start (1, 1) and Lamp (2, 1).
    const NakPoint start{1, 1}, lamp{2, 1};
    EXPECT_EQ(ctrl.ShownCommentAt(start), "push button");
    EXPECT_EQ(ctrl.ShownCommentAt(lamp), "");
    int enabled = -1, checked = -1;
    ctrl.AnalyseSelectedElementForComment({2, 1, 2, 1}, 1, "S", enabled, checked);
    EXPECT_EQ((std::pair{enabled, checked}), (std::pair{1, 0}));
    ctrl.AnalyseSelectedElementForComment({2, 1, 2, 1}, 0, "S", enabled, checked);
    EXPECT_EQ(ctrl.ShownCommentAt(lamp), "indicator");
    ctrl.AnalyseSelectedElementForComment({2, 1, 2, 1}, 1, "S", enabled, checked);
    EXPECT_EQ(checked, 1);
    ctrl.AnalyseSelectedElementForComment({1, 1, 1, 1}, 0, "H", enabled, checked);
    EXPECT_EQ(ctrl.ShownCommentAt(start), "");
    EXPECT_EQ(std::count(codes.begin(), codes.end(), nak_notify::kChanged), 2);
    // Neither a rung comment nor a block takes a choice.
    for (const NakRect cell : {NakRect{0, 0, 0, 0}, NakRect{3, 3, 3, 3}}) {
        ctrl.AnalyseSelectedElementForComment(cell, 1, "S", enabled, checked);
        EXPECT_EQ(enabled, 0);
    }
    Shot("nak_ld_control_comments.png");
    // Saved and read back: both choices; the settings changed: the choices
    // hold, the rest follows.
    const std::string text = ctrl.GetProg().GetSourceText();
    EXPECT_NE(text.find("NextId=1\nCommentMode=1,1,0,H\nCommentMode=1,2,0,S\n#end_info"), std::string::npos) << text;
    Load(text);
    plat::profile::WriteString(settings.string(), "Settings", "ShowIOVariableCommentsLD", "0");
    plat::profile::WriteString(settings.string(), "Settings", "ShowInternalVariableCommentsLD", "1");
    ctrl.SetColorDraw(nullptr);
    EXPECT_EQ(ctrl.ShownCommentAt(start), "");
    EXPECT_EQ(ctrl.ShownCommentAt(lamp), "indicator");
    // Back to the settings: one undo step each.
    ctrl.AnalyseSelectedElementForComment({1, 1, 1, 1}, 0, "", enabled, checked);
    EXPECT_EQ(ctrl.ShownCommentAt(start), "");
    ctrl.GetProg().UndoRequest(nak_undo::kUndo, 0);
    ctrl.AnalyseSelectedElementForComment({1, 1, 1, 1}, 1, "H", enabled, checked);
    EXPECT_EQ(checked, 1);
    std::filesystem::remove(settings);
}

TEST_F(ControlFixture, RungMarksAndTheCurrentRung) {
    Load(kGolden);
    EXPECT_EQ(ctrl.GetRungBreakpoint(0), nak_mark::kNoState);
    EXPECT_EQ(ctrl.GetRungBreakpoint(1), nak_mark::kNone);
    EXPECT_EQ(ctrl.GetRungBreakpoint(3), nak_mark::kPastLast);
    ctrl.SetNewSel({3, 4, 3, 4});
    EXPECT_EQ(ctrl.GetSelectedRungPos(), 2);
    ctrl.SetNewSel({0, 9, 0, 9});
    EXPECT_EQ(ctrl.GetSelectedRungPos(), -1);
    const QColor mark(200, 0, 0), arrow(230, 200, 0);
    EXPECT_EQ(Count(Draw(7, 5), 0, 1, mark), 0);
    ctrl.SetRungBreakpoint(nak_mark::kBreakpoint, 1);
    ctrl.SetRungBreakpoint(nak_mark::kCurrent, 2);
    EXPECT_EQ(ctrl.GetRungBreakpoint(1), nak_mark::kBreakpoint);
    EXPECT_EQ(ctrl.GetRungBreakpoint(2), nak_mark::kCurrent);
    QImage image = Draw(7, 5);
    EXPECT_GT(Count(image, 0, 1, mark), 30);
    EXPECT_EQ(Count(image, 0, 1, arrow), 0);
    EXPECT_GT(Count(image, 0, 3, arrow), 20);
    EXPECT_EQ(Count(image, 0, 3, mark), 0);
    // States outside 0..6 and rungs that do not exist are not taken.
    ctrl.SetRungBreakpoint(7, 1);
    ctrl.SetRungBreakpoint(1, 3);
    EXPECT_EQ(ctrl.GetRungBreakpoint(1), nak_mark::kBreakpoint);
    // Marks do not reach the text.
    EXPECT_EQ(ctrl.GetProg().GetSourceText(), kGolden);
    ctrl.SetCursorPosition({1, 3});
    Shot("nak_ld_control_marks.png");
}

// Each mark state of a rung draws its own picture in the rung's number
// cell: a breakpoint that stands a red disc, one that does not a red ring,
// the current position a yellow arrow that leaves the disc of a breakpoint
// under it in sight.
TEST_F(ControlFixture, EveryRungMarkStateHasItsOwnPicture) {
    Load(kGolden);
    const QColor red(200, 0, 0), yellow(230, 200, 0);
    const auto drawn = [this](int32_t state) {
        ctrl.SetRungBreakpoint(state, 1);
        return Draw(7, 5).copy(0, 0, ctrl.CellWidth(), 2 * ctrl.CellHeight());
    };
    const auto count = [this](const QImage& image, QColor colour) {
        return Count(image, 0, 1, colour);
    };
    std::vector<QImage> pictures;
    for (int32_t state = nak_mark::kNone; state <= nak_mark::kCurrentSecondOnBreakpoint; ++state)
        pictures.push_back(drawn(state));
    const QImage& standing = pictures[nak_mark::kBreakpoint];
    const QImage& notStanding = pictures[nak_mark::kBreakpointNotStanding];
    EXPECT_NE(standing, notStanding);
    EXPECT_GT(count(standing, red), 2 * count(notStanding, red));  // a disc, a ring
    EXPECT_GT(count(notStanding, red), 20);
    // Under the current position the whole disc is still there.
    EXPECT_EQ(count(pictures[nak_mark::kCurrentOnBreakpoint], red), count(standing, red));
    EXPECT_EQ(count(pictures[nak_mark::kCurrent], red), 0);
    EXPECT_GT(count(pictures[nak_mark::kCurrentOnBreakpoint], yellow), 20);
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " and " << b;
    ctrl.SetRungBreakpoint(nak_mark::kBreakpointNotStanding, 2);
    ctrl.SetRungBreakpoint(nak_mark::kCurrentOnBreakpoint, 1);
    Shot("nak_ld_control_mark_states.png");
}

TEST_F(ControlFixture, SearchWalksTheElementsInOrder) {
    Load(kGolden);
    // From below the program the search comes round to the first match.
    ctrl.SetNewSel({0, 9, 0, 9});
    _EltRef ref;
    ref.text = "start";
    ASSERT_EQ(ctrl.Search(&ref, 2, 0, 0, true, 1), 1);
    EXPECT_EQ(Sel(), (NakRect{0, 0, 0, 0}));  // the comment "Lamp follows Start"
    ASSERT_EQ(ctrl.Search(&ref, 2, 0, 1, true, 1), 1);
    EXPECT_EQ(Sel(), (NakRect{1, 1, 1, 1}));
    ASSERT_EQ(ctrl.Search(&ref, 2, 0, 1, true, 1), 1);
    EXPECT_EQ(Sel(), (NakRect{1, 3, 1, 3}));
    // Case matters when asked; no wrap stops at the end.
    EXPECT_EQ(ctrl.Search(&ref, 2, 1, 0, true, 1), 0);
    EXPECT_EQ(ctrl.Search(&ref, 2, 0, 1, true, 0), 0);
    ASSERT_EQ(ctrl.Search(&ref, 3, 0, 1, true, 1), 1);
    EXPECT_EQ(Sel(), (NakRect{1, 1, 1, 1}));
    // The output Q of T1 that no variable takes is watched on the instance.
    EXPECT_EQ(ctrl.GetVariableNames(1), "Start,Lamp,T#2s,T1.Q,Elapsed,Done,");
}

TEST_F(ControlFixture, ZoomSetsTheCellSizeAndTheScrollRange) {
    Load(kGolden);
    ctrl.resize(200, 200);
    ctrl.SetSizeCell(80 | (80u << 16));
    const int wide = ctrl.horizontalScrollBar()->maximum();
    // Zoom packs the height low and the width high: 40 x 2 x 50 / 100 = 40
    // high, 40 x 1 x 50 / 100 = 20 low.
    ctrl.zoom(20 | (40u << 16), 2);
    EXPECT_EQ(ctrl.CellWidth(), 40);
    EXPECT_EQ(ctrl.CellHeight(), 20);
    // Eight columns of 40 pixels less the viewport: the range shrinks with the cells.
    EXPECT_LT(ctrl.horizontalScrollBar()->maximum(), wide);
    EXPECT_EQ(ctrl.horizontalScrollBar()->maximum(), std::max(0, 8 * 40 - ctrl.viewport()->width()));
    ctrl.SetSizeCell(100 | (60u << 16));
    EXPECT_EQ(ctrl.CellWidth(), 100);
    EXPECT_EQ(ctrl.CellHeight(), 60);
}

// The instance name of a block on the first rung shows above the block in
// the strip over the first row, not cut off at the window's top edge.
TEST_F(ControlFixture, TheInstanceNameOfABlockOnTheFirstRungShows) {
    Load("PROGRAM Main\n#info= RVL\nBOF\n"
         "(**) SOR [0,2] (**) (**) XIC [1,0] (*Start*) (**) FB [2,0] (*TON*) (*DelayTimer*) ( (*IN*) (**) (**) , "
         "(*PT*) (*T#2s*) (**) ; (*Q*) (**) (**) , (*ET*) (**) (**) ) OTE [5,0] (*Done*) (**) EOR [6,0]\n"
         "EOF\n#end_info\n#info= ID_MAX\nNextId=1\n#end_info\nEND_PROGRAM\n");
    ctrl.SetBoxFillColor(0x00C0FFFF);  // pale yellow, as the editor gives it
    QApplication::processEvents();
    const QImage image = ctrl.viewport()->grab().toImage();
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 110; };
    // The block's body is the middle of its three cells, filled pale
    // yellow; its top edge is where the fill starts down its middle.
    const int middle = 3 * ctrl.CellWidth() + ctrl.CellWidth() / 2;
    const auto filled = [&image, middle](int y) {
        const QColor c = image.pixelColor(middle, y);
        return c.red() > 230 && c.green() > 230 && c.blue() < 215;
    };
    int edge = 0;
    while (edge < image.height() && !filled(edge)) ++edge;
    ASSERT_LT(edge, image.height());
    EXPECT_GE(edge, ctrl.CellHeight() / 3) << "the first row starts at the window's top";
    int name = 0;
    for (int y = 0; y < edge - 1; ++y)
        for (int x = 2 * ctrl.CellWidth(); x < 5 * ctrl.CellWidth(); ++x) name += dark(x, y) ? 1 : 0;
    EXPECT_GT(name, 20) << "no instance name above the block";
    Shot("ld-first-rung-instance-name.png");
    // A click in the middle of the contact's cell still selects it.
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {},
                      QPoint(ctrl.CellWidth() + ctrl.CellWidth() / 2, ctrl.TopMargin() + ctrl.CellHeight() / 2));
    EXPECT_EQ(Sel().left, 1);
    EXPECT_EQ(Sel().top, 0);
}

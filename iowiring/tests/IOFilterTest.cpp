// The checks of a channel's gain and offset texts.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/Hux_CIOFilter.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/tests/HuxFixture.h"

namespace io_filter_test {

using IOFilterTest = hux_test::WiringTest;

// CheckTexts is called directly on a filter that is never shown, so the checks need no open
// window. The table covers acceptance and the message; the block after it covers the numbers that
// are read out.
TEST_F(IOFilterTest, TextsAreCheckedForTheChannelsTypeAndAZeroDenominatorIsRefused) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    struct Case {
        int32_t type;  // the channel's type reference
        const char* gain;
        const char* denominator;
        const char* offset;
        const char* message;  // "" when accepted
    };
    // A zero denominator is refused for REAL and INT however it is spelt, "0" or "0.0", yet the
    // BOOL row passes with "0" and two empty texts.
    const Case cases[] = {
        {4, "3", "2.5", "-1.5", ""},                            // REAL: read as reals
        {4, "2.5", "0", "0", HUX_STR_GAIN_NOT_CORRECT},         // no zero denominator
        {4, "2.5", "0.0", "0", HUX_STR_GAIN_NOT_CORRECT},
        {7, "2", "0", "1", HUX_STR_GAIN_NOT_CORRECT},           // INT
        {7, "2", "3", "1", ""},
        {7, "x", "3", "1", HUX_STR_GAIN_NOT_CORRECT},
        {7, "2", "3", "40000", HUX_STR_OFFSET_NOT_CORRECT},     // beyond INT
        {5, "2", "3", "100", ""},                               // TIME: checked as DINT
        {1, "", "0", "", ""},                                   // BOOL: nothing to check
    };
    for (const Case& c : cases) {
        // All rows share the same two expectations, so the trace names the failing one, for
        // example "7 2/3 40000".
        SCOPED_TRACE(std::to_string(c.type) + " " + c.gain + "/" + c.denominator + " " + c.offset);
        Hux_CChannel channel;
        channel.RefDefType = c.type;
        const Hux_CIOFilter filter(model, channel);
        // Values and message are built anew for each row, so an accepted row cannot show the text
        // left by a refused one.
        Hux_CFilterValues values;
        std::string message;
        // The first character of an empty text is its terminating zero, so the right side is true
        // just for the rows that must be accepted.
        EXPECT_EQ(filter.CheckTexts(c.gain, c.denominator, c.offset, values, message), *c.message == 0);
        EXPECT_EQ(message, c.message);
    }

    // 3, 2.5 and -1.5 have exact float representations, so they can be compared with EXPECT_EQ
    // without a tolerance.
    Hux_CChannel real;
    real.RefDefType = 4;
    Hux_CFilterValues values;
    std::string message;
    ASSERT_TRUE(Hux_CIOFilter(model, real).CheckTexts("3", "2.5", "-1.5", values, message));
    EXPECT_EQ(values.Gainaf, 3.0f);
    EXPECT_EQ(values.Gainbf, 2.5f);
    EXPECT_EQ(values.Offsetf, -1.5f);
    EXPECT_EQ(values.Gaina, 1);  // the integer values stay untouched
}

TEST_F(IOFilterTest, TheDialogKeepsAZeroDenominatorOutAndItsValuesBecomeAnEdit) {
    hux_test::App();
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    Hux_CMdiChildWnd frame(server_.get(), place);
    frame.show();
    // Channel 0 of the BYTE part BI2 of the board.
    frame.DeviceTree()->setCurrentIndex(frame.DeviceTree()->FindNode(2, 1, 0));
    int refusals = 0;
    // OnEditFilter does not return until the dialog is closed, so the steps are queued before it
    // and run inside the dialog's own event loop. Placed after the call, they would come too late
    // to close it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Hux_CIOFilter*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GainEdit()->text().toStdString(), "1");
        dialog->GainEdit()->setText("2");
        dialog->DenominatorEdit()->setText("0");
        dialog->OffsetEdit()->setText("5");
        // The first OnOk has to refuse 2/0 and leave the dialog in use, because the next lines
        // correct the denominator in the same dialog and try again.
        if (!dialog->OnOk()) ++refusals;
        dialog->DenominatorEdit()->setText("3");
        // Should 2/3 be refused as well, reject() still closes the dialog, so the test fails
        // instead of waiting for ever.
        if (!dialog->OnOk()) dialog->reject();
    });
    ASSERT_EQ(frame.OnEditFilter(), 1);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(install_.Messages().Entries().back().text, HUX_STR_GAIN_NOT_CORRECT);
    // The node is looked up again because a QModelIndex must not be kept across changes of its
    // model, and the edit changes what stands below the channel.
    const QModelIndex channel = frame.DeviceTree()->FindNode(2, 1, 0);
    ASSERT_TRUE(channel.isValid());
    EXPECT_EQ(channel.model()->index(0, 0, channel).data().toString().toStdString(), "Gain=2/3");
    EXPECT_EQ(channel.model()->index(1, 0, channel).data().toString().toStdString(), "Offset=5");
    // The refused attempt leaves no record: one accepted OK gives one undo step.
    ASSERT_EQ(frame.Editor().UndoList().size(), 1u);
    EXPECT_EQ(frame.Editor().UndoList()[0]->Kind, HUX_UNDO_PART_GAIN_OFFSET);
}

// Records the help asked for.
class RecordingHelp : public Hux_IHelp {
public:
    // The two general help calls record nothing, so just the specific help shows up in the list.
    void ShowHelpContent(QWidget*, int32_t) override {}
    void ShowHelpSearch(QWidget*, int32_t) override {}
    // The bar keeps both arguments visible in one text: "clip.htm|" came with an empty comment,
    // "|scales" with an empty help reference.
    void ShowSpecificHelp(QWidget*, const std::string& help, const std::string& comment) override {
        asked.push_back(help + "|" + comment);
    }
    std::vector<std::string> asked;
};

TEST_F(IOFilterTest, HelpFollowsTheConversionAndReturnWalksToOkBeforeTheChecks) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    // Conversions of INT inputs on the resource's target.
    const std::string target = std::to_string(model.GetRefTarget());
    // SCALE has a comment and CLIP has none, which gives the help button one conversion of each
    // kind. The rows have to be there before the dialog is built, since its list offers them.
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Comment]) VALUES "
        "(950, 'SCALE', 0, 4, 'scales'), (951, 'CLIP', 0, 4, '')");
    // Both functions carry type 7, the type of the channel below, and both directions, 1 and 3,
    // are offered to an input.
    Sql("INSERT INTO [Functions] ([RefPOUs], [RefDefType], [Help], [ConvDirection]) VALUES "
        "(950, 7, 'scale.htm', 1), (951, 7, 'clip.htm', 3)");
    Sql("INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (" + target + ", 950), (" + target + ", 951)");
    RecordingHelp help;
    Hux_SetHelp(&help);
    Hux_CChannel channel;
    channel.RefDefType = 7;
    channel.RefDirection = HUX_DIRECTION_INPUT;
    // The channel names the second function inserted, so the selection of CLIP must come from this
    // reference.
    channel.RefConvFunction = 951;
    Hux_CIOFilter dialog(model, channel);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // None, CLIP, SCALE: CLIP is the channel's.
    EXPECT_EQ(dialog.ConversionList()->currentText(), "CLIP");
    EXPECT_TRUE(dialog.HelpButton()->isEnabled());
    // The conversion and the values stand in their framed groups.
    auto* conversionGroup = qobject_cast<QGroupBox*>(dialog.ConversionList()->parentWidget());
    auto* filterGroup = qobject_cast<QGroupBox*>(dialog.GainEdit()->parentWidget());
    ASSERT_TRUE(conversionGroup && filterGroup);
    EXPECT_EQ(conversionGroup->title().toStdString(), "   Conversion    ");
    EXPECT_EQ(filterGroup->title().toStdString(), "   Filter   ");
    QTest::mouseClick(dialog.HelpButton(), Qt::LeftButton);
    dialog.ConversionList()->setFocus();
    // The list stands on CLIP, and one step down reaches SCALE; the second click on help must
    // therefore ask for another text than the first.
    QTest::keyClick(dialog.ConversionList(), Qt::Key_Down);
    QTest::mouseClick(dialog.HelpButton(), Qt::LeftButton);
    // A comment, when there is one, is shown instead of the help reference.
    EXPECT_EQ(help.asked, (std::vector<std::string>{"clip.htm|", "|scales"}));
    // Home goes to the first entry, which stands for no conversion, so there is nothing to show
    // help for.
    QTest::keyClick(dialog.ConversionList(), Qt::Key_Home);
    EXPECT_FALSE(dialog.HelpButton()->isEnabled());
    // The recorder is a local of this test, so it is taken out of use once the help checks are
    // done.
    Hux_SetHelp(nullptr);

    dialog.GainEdit()->setFocus();
    QTest::keyClick(dialog.GainEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.DenominatorEdit());
    // Without the selection the typed 0 would join the text already in the field, and the
    // denominator need not become zero.
    dialog.DenominatorEdit()->selectAll();
    QTest::keyClicks(dialog.DenominatorEdit(), "0");
    QTest::keyClick(dialog.DenominatorEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.OffsetEdit());
    QTest::keyClick(dialog.OffsetEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.OkButton());
    // The zero has been typed and left behind by now, so an empty list proves that moving on with
    // Return checks nothing.
    EXPECT_TRUE(install_.Messages().Entries().empty());
    // On the OK button Return does start the check: one message appears and the dialog stays open
    // for a correction.
    QTest::keyClick(dialog.OkButton(), Qt::Key_Return);
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
    EXPECT_EQ(install_.Messages().Entries()[0].text, HUX_STR_GAIN_NOT_CORRECT);
    EXPECT_TRUE(dialog.isVisible());
    // The picture is kept for viewing; no expectation depends on it.
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "hux-io-filter.png").string()));
}

// The spins start at the values' integer parts and write the stepped value
// in the channel's format; the denominator stops at 1, the others at
// -32767 and 32767; a read-only channel's spins do nothing.
TEST_F(IOFilterTest, TheSpinsStepTheValuesWithinTheirRanges) {
    hux_test::App();
    Hux_CDbiDevices& model = Open();
    Hux_CChannel real;
    real.RefDefType = 4;  // REAL
    real.Gainaf = 2.5f;
    real.Gainbf = 1.0f;
    // The denominator and the offset both start at their lower limits, so a step down must leave
    // their values as they are.
    real.Offsetf = -32767.0f;
    Hux_CIOFilter filter(model, real);
    filter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filter));
    EXPECT_EQ(filter.GainEdit()->text().toStdString(), "2.500000");
    // The spin holds 2 for 2.5, so one step up gives 3.000000 and not 3.500000.
    EXPECT_EQ(filter.GainSpin()->Position(), 2);
    QTest::keyClick(filter.GainEdit(), Qt::Key_Up);
    EXPECT_EQ(filter.GainEdit()->text().toStdString(), "3.000000");
    QTest::keyClick(filter.DenominatorEdit(), Qt::Key_Down);
    EXPECT_EQ(filter.DenominatorEdit()->text().toStdString(), "1.000000");
    QTest::keyClick(filter.OffsetEdit(), Qt::Key_Down);
    EXPECT_EQ(filter.OffsetEdit()->text().toStdString(), "-32767.000000");

    Hux_CChannel integer;
    integer.RefDefType = 7;  // INT
    integer.Gaina = 32767;
    integer.Gainb = 4;
    Hux_CIOFilter ints(model, integer);
    // The gain already stands at its upper limit, so the step changes nothing. This dialog is not
    // shown; the spins are stepped directly.
    ints.GainSpin()->Step(1);
    EXPECT_EQ(ints.GainEdit()->text().toStdString(), "32767");
    ints.DenominatorSpin()->Step(-1);
    EXPECT_EQ(ints.DenominatorEdit()->text().toStdString(), "3");
    // The offset was left at its default, and two steps down from 0 give -2: unlike the
    // denominator, it may pass below 1.
    ints.OffsetSpin()->Step(-1);
    ints.OffsetSpin()->Step(-1);
    EXPECT_EQ(ints.OffsetEdit()->text().toStdString(), "-2");

    Hux_CChannel boolean;
    // A BOOL channel has no gain to step, so its field must stay empty and not receive a first
    // number.
    boolean.RefDefType = 1;
    Hux_CIOFilter none(model, boolean);
    none.GainSpin()->Step(1);
    EXPECT_TRUE(none.GainEdit()->text().isEmpty());
    EXPECT_FALSE(none.GainSpin()->isEnabled());
}

}  // namespace io_filter_test

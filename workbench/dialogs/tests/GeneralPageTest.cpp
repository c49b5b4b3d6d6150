// The General tab of the sample project's elements with the architecture
// document open: which open documents hold a rename back for each kind of
// element, the "(Disabled)" label of a configuration, and the step
// breakpoint a program without debug information gives up when its tab is
// written.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolTip>

#include "platform/codepage/QtCodePage.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"

namespace generalpage {

using namespace zamsheet;

// The test compares these texts whole with the messages the sheet reports, so the wording, the
// line break in the second one included, is part of what is checked.
const char* const kCloseDocuments = "Please close all documents before renaming!";
const char* const kDocumentOpen = "Cannot perform this operation.\nDocument is currently open.";

// Fixture that lets a test decide what counts as open in the workbench. SetUp points the
// environment's callbacks at the fields below, and the callbacks read those fields when they are
// called, not when they are set. A test therefore changes a field, builds a sheet, and the sheet
// sees the new state without a new SetUp.
class GeneralPageTest : public SampleSheetTest {
protected:
    void SetUp() override {
        OpenSample();
        window_.setCentralWidget(area_);
        window_.show();
        ASSERT_NE(template_.OpenNewDocument(true), nullptr);
        Zam_PropertyEnvironment& environment = Zam_GetPropertyEnvironment();
        environment.findArchitectureDocument = [this] { return template_.GetArchitectureDocument(); };
        environment.isEditorOpen = [this] { return editorOpen_; };
        environment.isDictionaryOpen = [this] { return dictionaryOpen_; };
        // Matches by name: with programOpen_ at "Counter" only a program of that name counts as
        // open. An empty programOpen_ stands for no open program, and a null program gives 0
        // instead of being dereferenced.
        environment.isProgramOpenInEditor = [this](Zam_CProgram* program) {
            return program && program->GetName() == programOpen_ ? 1 : 0;
        };
        environment.isHardwareViewHidingBitmaps = [this] { return bitmapsHidden_; };
    }
    // Null when the element is not found or is not a Zam_CProgram, so a caller asserts the result
    // before using it.
    Zam_CProgram* Counter() { return dynamic_cast<Zam_CProgram*>(Project().FindElement("Counter", ZAM_TYPE_PROGRAM)); }

    int editorOpen_ = 0;
    int dictionaryOpen_ = 0;
    std::string programOpen_;
    int bitmapsHidden_ = 0;
    // Declared before area_, whose initializer takes this window as its parent. The window owns
    // the area and deletes it, so the fixture has no delete of its own.
    QMainWindow window_;
    QMdiArea* area_ = new QMdiArea(&window_);
    // Comes last because its callbacks reach into the other members. Members are destroyed in
    // reverse order, so the template goes while window_ and area_ still exist.
    Zam_CMultiDocTemplate template_{
        Zam_CMultiDocTemplate::kHardwareResource, Zam_CMultiDocTemplate::kLinkResource,
        [this] { return std::make_unique<Zam_CDocArchitecture>(&structure_, "pc1.anna"); }, [this] { return area_; }};
};

// A program waits for its own editor and for the dictionary; a resource or
// configuration for any editor program or the dictionary.
TEST_F(GeneralPageTest, EachKindOfElementWaitsForItsOwnOpenDocuments) {
    // One row is one state of the workbench. An empty messages list means that the change of tab
    // must go through.
    struct Case {
        const char* element;
        uint16_t type;
        int editorOpen;
        int dictionaryOpen;
        const char* programOpen;
        std::vector<std::string> messages;
    };
    // The rows that expect no message mark the limits: Counter is not held back by an open editor
    // when the program open there is "Other", and Res1 is not held back by programOpen "Counter"
    // while the general editor flag is 0.
    const std::vector<Case> cases = {
        {"Counter", ZAM_TYPE_PROGRAM, 0, 0, "Counter", {kDocumentOpen}},
        {"Counter", ZAM_TYPE_PROGRAM, 0, 1, "", {kCloseDocuments}},
        {"Counter", ZAM_TYPE_PROGRAM, 1, 0, "Other", {}},
        {"Res1", ZAM_TYPE_RESOURCE, 1, 0, "", {kCloseDocuments}},
        {"Res1", ZAM_TYPE_RESOURCE, 0, 1, "", {kCloseDocuments}},
        {"Res1", ZAM_TYPE_RESOURCE, 0, 0, "Counter", {}},
        {"Config1", ZAM_TYPE_CONFIGURATION, 1, 0, "", {kCloseDocuments}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " editor " + std::to_string(c.editorOpen) + " dictionary " +
                     std::to_string(c.dictionaryOpen) + " program " + c.programOpen);
        // The state is set before the sheet is built, so the row's values hold whenever the sheet
        // asks for them.
        editorOpen_ = c.editorOpen;
        dictionaryOpen_ = c.dictionaryOpen;
        programOpen_ = c.programOpen;
        // Without this, a message of the row before would be counted for this one.
        messages_.Clear();
        Zam_CProjectElement* element = Project().FindElement(c.element, c.type);
        ASSERT_NE(element, nullptr);
        Zam_CProperties sheet(element, "Properties", nullptr, 0);
        sheet.show();
        Settle();
        // Only the comment is edited, yet the messages about renaming are expected: the wait
        // applies to a changed comment on this tab, not just to a new name.
        Retype(sheet, "ZamGeneralComment", "renamed soon");
        ClickTab(sheet, 1);
        EXPECT_EQ(Texts(messages_), c.messages);
        // The sheet starts on tab 0. A refusal keeps it there, and only a row without messages
        // arrives at tab 1.
        EXPECT_EQ(sheet.GetActiveIndex(), c.messages.empty() ? 1 : 0);
        sheet.reject();
    }
}

TEST_F(GeneralPageTest, TheDisabledLabelShowsWhileTheHardwareViewHidesBitmaps) {
    Zam_CProjectElement* configuration = Project().FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    ASSERT_NE(configuration, nullptr);
    for (int hidden : {0, 1}) {
        SCOPED_TRACE(hidden);
        bitmapsHidden_ = hidden;
        Zam_CProperties sheet(configuration, "Properties", nullptr, 0);
        sheet.show();
        Settle();
        // The label exists in both rounds and only its visibility changes. Qt reports a child as
        // visible only while its parents are shown, which is why show() comes first.
        auto* label = sheet.findChild<QLabel*>("ZamGeneralBitmapsDisabled");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isVisible(), hidden == 1);
        EXPECT_EQ(label->text().toStdString(), "(Disabled)");
        EXPECT_EQ(label->toolTip().toStdString(),
                  "To enable bitmap display, uncheck 'Hide Bitmaps' in 'Options' menu.");
        if (hidden) Screenshot(sheet, "sheet-configuration-general-disabled");
    }
    // Never for a resource.
    Zam_CProperties sheet(resource_, "Properties", nullptr, 0);
    // bitmapsHidden_ is still 1 from the last round, so the label stays hidden here because of the
    // kind of element, not because of the flag.
    sheet.show();
    Settle();
    EXPECT_FALSE(sheet.findChild<QLabel*>("ZamGeneralBitmapsDisabled")->isVisible());
}

TEST_F(GeneralPageTest, WritingAProgramWithoutDebugInformationRemovesItsStepBreakpoint) {
    Zam_CProgram* counter = Counter();
    ASSERT_NE(counter, nullptr);
    Zam_CStepDebug* debug = Project().GetStepDebug();
    ASSERT_NE(debug, nullptr);
    Zam_SBreakPoint breakpoint;
    breakpoint.lConfigRef = resource_->GetConfiguration()->GetReference();
    breakpoint.lResourceRef = resource_->GetReference();
    breakpoint.lPOURef = counter->GetReference();
    breakpoint.lNumber1 = 3;
    // Counts by the three references alone; lNumber1 takes no part in the lookup. GetBreakpoints
    // hands back an array that is released through FreeBreakpoints, so the number is kept before
    // the array goes.
    const auto count = [&] {
        Zam_SBreakPoint** found = nullptr;
        const int n = debug->GetBreakpoints(breakpoint.lConfigRef, breakpoint.lResourceRef, breakpoint.lPOURef, found);
        Zam_CStepDebug::FreeBreakpoints(found);
        return n;
    };
    // With debug information the breakpoint stays; without it, it goes.
    for (int debugInfo : {1, 0}) {
        SCOPED_TRACE(debugInfo);
        counter->SetGenerateDebugInfo(debugInfo);
        debug->AddBreakpoint(breakpoint, 0);
        // The first round ends with the breakpoint still present and the second adds the same one
        // again, but the count expected is 1, not 2.
        ASSERT_EQ(count(), 1);
        Zam_CProperties sheet(counter, "Properties", nullptr, 0);
        sheet.show();
        Settle();
        // The number makes the text differ in each round, "counts up 1" and then "counts up 0", so
        // the second sheet also has a change to write.
        Retype(sheet, "ZamGeneralComment", "counts up " + std::to_string(debugInfo));
        ClickOk(sheet);
        // A sheet that is still visible after OK has refused to close; the recorded messages are
        // printed to show why.
        ASSERT_FALSE(sheet.isVisible()) << ::testing::PrintToString(Texts(messages_));
        EXPECT_EQ(counter->GetSingleLineComment(), "counts up " + std::to_string(debugInfo));
        EXPECT_EQ(count(), debugInfo);
    }
}

// A comment typed on the tab is kept in the code page (é and € as their
// bytes); "Ω", which it has not, is refused as it is typed, with the message.
TEST_F(GeneralPageTest, ACommentIsWrittenInTheCodePageAndACharacterWithoutAByteIsRefused) {
    const struct {
        const char* element;
        uint16_t type;
    } cases[] = {{"Config1", ZAM_TYPE_CONFIGURATION}, {"Res1", ZAM_TYPE_RESOURCE}, {"Counter", ZAM_TYPE_PROGRAM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Zam_CProjectElement* element = Project().FindElement(c.element, c.type);
        ASSERT_NE(element, nullptr);
        Zam_CProperties sheet(element, "Properties", nullptr, 0);
        sheet.show();
        Settle();
        // Only the "Ω" drops out. The space before it and the "*)" typed after it stay, so one
        // refused character does not end the input.
        Retype(sheet, "ZamGeneralComment", "(* café € Ω*)");
        EXPECT_EQ(QToolTip::text(), plat::codepage::QRefusalMessage(U'Ω'));
        EXPECT_EQ(sheet.findChild<QLineEdit*>("ZamGeneralComment")->text(), QString::fromUtf8("(* café € *)"));
        if (c.type == ZAM_TYPE_CONFIGURATION) Screenshot(sheet, "sheet-general-code-page");
        ClickOk(sheet);
        ASSERT_FALSE(sheet.isVisible()) << ::testing::PrintToString(Texts(messages_));
        // One byte for each character: "é" is E9 and "€" is 80, as in Windows-1252, where UTF-8
        // would need two and three bytes. The space after \xE9 in the literal also ends that hex
        // escape.
        EXPECT_EQ(element->GetSingleLineComment(), "(* caf\xE9 \x80 *)");
    }
}

}  // namespace generalpage

// The on-line change form on the whole road: "Download and Update" with a
// resource that does not run keeps the form open with that line unchecked
// and "Update only" chosen.
#include <QListWidget>
#include <QRadioButton>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/forms/tests/FormsTestSupport.h"
#include "debugger/online/tests/OnlineChangeRoadFixture.h"

namespace online_change_form_test {

using namespace wib_online_test;
using namespace wib_forms_test;

enum : int {
    kCancel = 2,
    kRun = 5330,
    kList = 5334,
    kSaveAndUpdate = 5336,
    kDownloadAndUpdate = 5337,
    kUpdateOnly = 5339,
};

class OnlineChangeFormTest : public OnlineChangeRoadFixture {
protected:
    InstalledForms forms;
};

std::vector<bool> Checks(QWidget& form) {
    std::vector<bool> checks;
    if (auto* list = Find<QListWidget>(form, kList))
        for (int i = 0; i < list->count(); ++i)
            checks.push_back(list->item(i)->checkState() == Qt::Checked);
    return checks;
}

bool Chosen(QWidget& form, int id) {
    auto* radio = Find<QRadioButton>(form, id);
    return radio && radio->isChecked();
}

TEST_F(OnlineChangeFormTest, AFailedDownloadAndUpdateKeepsTheFormOpenWithUpdateOnly) {
    WriteReports(Report::kNothingToChange);
    Wib_CDebug& debug = StartDebugger();
    std::vector<bool> atStart, afterFailure;
    bool savesAtStart = false, stillOpen = false, updateOnly = false, downloadAndUpdate = false;
    OnModal(Titled(QString::fromStdString(Wib_LoadString(WIB_STR_OLC_CAPTION))),
            [&](QWidget& form) {
                atStart = Checks(form);
                savesAtStart = Chosen(form, kSaveAndUpdate);
                if (auto* radio = wib_forms_test::Find<QRadioButton>(form, kDownloadAndUpdate))
                    radio->click();
                Press(form, kRun);
                // The run kept the form open and shows what it left.
                stillOpen = form.isVisible();
                afterFailure = Checks(form);
                updateOnly = Chosen(form, kUpdateOnly);
                downloadAndUpdate = Chosen(form, kDownloadAndUpdate);
                Press(form, kCancel);
            });
    debug.OnlineChangeDialog();

    EXPECT_EQ(atStart, (std::vector<bool>{true, true}));
    EXPECT_TRUE(savesAtStart);
    EXPECT_TRUE(stillOpen);
    // Resource2 does not run: its line is unchecked; Resource1's stays.
    EXPECT_EQ(afterFailure, (std::vector<bool>{true, false}));
    EXPECT_TRUE(updateOnly);
    EXPECT_FALSE(downloadAndUpdate);
    EXPECT_TRUE(Has("RESOURCE2:" + Wib_LoadString(WIB_STR_OLC_NOT_RUNNING)))
        << testing::PrintToString(output.Lines());
    EXPECT_FALSE(Has("Download completed successfully"));
}

}  // namespace online_change_form_test

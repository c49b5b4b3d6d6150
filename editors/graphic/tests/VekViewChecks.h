#pragma once
// Checks the LD and FBD view tests share: what an activated view shows in
// the main frame's bars, the types the variable selector offers for a
// target without LREAL, the block selector answered and the zoom box's
// entries picked as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"

namespace vektest {

// The block selector (modal) is answered once it shows: `type` typed in its
// name field, then OK (or Cancel when `ok` is false); `shown` tells that it
// showed, and `seen` gets the dialog before the answer (for a picture).
// Looked for every 50 ms, for five seconds at most.
inline void ChooseBlockWhenShown(const QString& type, bool* shown, bool ok = true,
                                 std::function<void(QWidget*)> seen = {}, int tries = 100) {
    QTimer::singleShot(50, [type, shown, ok, seen, tries] {
        auto* dialog = dynamic_cast<Tuvy_CDiaBlock*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0) ChooseBlockWhenShown(type, shown, ok, seen, tries - 1);
            return;
        }
        dialog->NameField()->selectAll();
        QTest::keyClicks(dialog->NameField(), type);
        *shown = true;
        if (seen) seen(dialog);
        if (ok) QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        // A name the selector does not offer leaves OK disabled: cancelled.
        if (dialog->isVisible()) dialog->reject();
    });
}

// The target's features: no LREAL, with the 64-bit and extended integer
// types.
inline constexpr const char* kTargetWithoutLReal =
    "UPDATE Target SET Features = 'FeatureLReal=No,FeatureLInt=Yes,FeatureUnsigned=Yes';";

// The shown selector offers every type but LREAL.
inline void ExpectTypesOfTheTargetWithoutLReal(Gwi_CInterface& selector) {
    ASSERT_NE(selector.Dialog(), nullptr);
    const QComboBox* box = selector.Dialog()->TypeBox();
    QStringList types;
    for (int i = 0; i < box->count(); ++i) types << box->itemText(i);
    EXPECT_FALSE(types.contains("LREAL")) << types.join(',').toStdString();
    for (const char* kept : {"BOOL", "INT", "LINT", "REAL"})
        EXPECT_TRUE(types.contains(kept)) << kept << ": " << types.join(',').toStdString();
}

// `document`, of `language`, shown at 150 %, is activated after the text
// POU Counter, with the zoom box at 100 % and disabled: its language's bar
// alone shows and the zoom box, enabled, shows 150 %.
inline void ExpectActivatedViewShowsItsBarAndZoom(Vek_CApp& app, Vek_CBaseDocument* document, int32_t language,
                                                  const std::string& counterPath) {
    Vek_CMainFrame* frame = app.GetMainFrame();
    frame->m_bLanguageBarsShown = 1;
    Vek_CBaseDocument* counter = app.OpenDocumentFile(counterPath);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(frame->GetActiveDocument(), document);
    frame->GetOptionBar()->ShowZoom(100);
    frame->GetOptionBar()->GetZoomBox()->setEnabled(false);
    frame->GetMdiArea()->setActiveSubWindow(document->GetFrame());
    ASSERT_EQ(frame->GetActiveDocument(), document);
    for (int32_t other : {VEK_LANG_ST, VEK_LANG_IL, VEK_LANG_LD, VEK_LANG_FBD})
        EXPECT_EQ(frame->GetLanguageBar(other)->isHidden(), other != language) << other;
    EXPECT_TRUE(frame->GetOptionBar()->GetZoomBox()->isEnabled());
    EXPECT_TRUE(frame->GetOptionBar()->GetZoomBox()->currentText().startsWith("150"))
        << frame->GetOptionBar()->GetZoomBox()->currentText().toStdString();
}

// An entry of the option bar's zoom box picked with the keys, as a user
// would: the entry before it, then Down.
inline void PickZoomEntry(Vek_CMainFrame& frame, const char* entry) {
    QComboBox* box = frame.GetOptionBar()->GetZoomBox();
    box->setCurrentIndex(box->findText(QString::fromLatin1(entry)) - 1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
}

}  // namespace vektest

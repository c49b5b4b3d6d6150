#pragma once
// Checks the LD and FBD view tests share: what an activated view shows in
// the main frame's bars, and the types the variable selector offers for a
// target without LREAL.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMdiArea>
#include <QStringList>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"

namespace vektest {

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

}  // namespace vektest

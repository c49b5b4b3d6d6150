/*
 * Saves an LD diagram and keeps its display formats without holding the diagram itself: the
 * registered views own the content, so SaveViews asks each of them to write it. The plain save and
 * the save before a build or on close reach the file through it. A display-format command changes
 * this document first and, in test mode, goes on to the views, the main frame and the profile. The
 * views are plain pointers, so a view must be removed before it is destroyed.
 */
#include "editors/graphic/Vek_CDocLD.h"

#include <algorithm>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_Strings.h"
#include "platform/Qesh/Qesh.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace um = plat::usermsg;

namespace {

// The display-format commands: the DINT bases and the REAL formats (0 the
// exponent form, else the number of decimals).
struct DisplayFormat {
    int id;
    bool dint;
    int32_t value;
};
constexpr DisplayFormat kDisplayFormats[] = {
    {844, true, 10}, {845, true, 16}, {846, false, 0}, {848, false, 0}, {852, false, 1},
    {851, false, 2}, {850, false, 3}, {849, false, 4}, {847, false, 5},
};

const DisplayFormat* FindDisplayFormat(int id) {
    for (const DisplayFormat& f : kDisplayFormats)
        if (f.id == id) return &f;
    return nullptr;
}

Vek_CMainFrame* MainFrame() {
    Vek_CApp* app = Vek_CApp::Get();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

bool Vek_DisplayFormatOfCommand(int id, bool& dint, int32_t& value) {
    const DisplayFormat* format = FindDisplayFormat(id);
    if (!format) return false;
    dint = format->dint;
    value = format->value;
    return true;
}

Vek_CDocLD::Vek_CDocLD() {
    if (Vek_CMainFrame* frame = MainFrame()) {
        m_nDintBase = frame->m_nDintDisplay;
        m_nRealFormat = frame->m_nRealDisplay;
    }
}

void Vek_CDocLD::RemoveView(Vek_ILadderView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

bool Vek_CDocLD::SaveViews() {
    // Each view is asked even after one has failed, because the call stands left of the &&.
    // Without a view nothing can write the source, so the result is then false.
    bool saved = !m_views.empty();
    for (Vek_ILadderView* view : m_views) saved = view->SaveThroughControl() && saved;
    return saved;
}

bool Vek_CDocLD::OnSaveDocument(const std::string& path) {
    (void)path;  // the LD control knows its file
    const bool saved = SaveViews();
    QeshNotifyVSCPOUModified(m_lRefPOU);
    return saved;
}

bool Vek_CDocLD::SaveModified() {
    Vek_CMainFrame* frame = MainFrame();
    // With m_bSaveOnClose cleared, or without a main frame, closing goes on with neither a
    // question nor a save.
    if (frame && frame->m_bSaveOnClose) return SaveBeforeBuild(1) != 0;
    return true;
}

int Vek_CDocLD::SaveBeforeBuild(int ask) {
    if (!SaveModifiedProject()) return 0;
    if (!IsModified()) return 1;
    Vek_CMainFrame* frame = MainFrame();
    // The question is left out when m_bAskOnClose is off, or when ask and m_bConfirmSave are both
    // off. A No still returns 1, so the caller goes on with the changes unsaved.
    const bool askOnClose = !frame || frame->m_bAskOnClose;
    const bool confirm = frame && frame->m_bConfirmSave;
    int result = 1;
    if (!askOnClose || (!ask && !confirm)) {
        result = SaveViews() ? 1 : 0;
    } else {
        const int answer = um::MessageBox(Vek_Str(VEK_IDS_SAVE_CURRENT), SaveQuestionCaption(),
                                          um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
        if (answer == um::IDYES)
            result = SaveViews() ? 1 : 0;
        else if (answer == um::IDNO)
            s_nNotifyBeforeBuild = 0;
        else
            result = 0;
    }
    // The POU counts as modified for version control whatever was answered.
    QeshNotifyVSCPOUModified(m_lRefPOU);
    return result;
}

void Vek_CDocLD::SetModifiedFlag(bool modified) {
    for (Vek_ILadderView* view : m_views) view->OnDocumentModified(modified);
    Vek_CBaseDocument::SetModifiedFlag(modified);
}

bool Vek_CDocLD::OnCommand(int id) {
    const DisplayFormat* format = FindDisplayFormat(id);
    if (!format) return false;
    (format->dint ? m_nDintBase : m_nRealFormat) = format->value;
    // Outside test mode the choice is only remembered here: no view is told and the profile stays
    // as it was.
    if (!IsTestMode()) return true;
    for (Vek_ILadderView* view : m_views)
        view->OnDisplayFormats(static_cast<int16_t>(m_nDintBase), static_cast<int16_t>(m_nRealFormat));
    if (Vek_CMainFrame* frame = MainFrame()) {
        frame->SetNumericalDisplay(m_nDintBase, m_nRealFormat);
        const std::string profile = frame->GetProfileFile();
        plat::profile::WriteString(profile, "NumericalDisplay", "DINT", std::to_string(m_nDintBase));
        plat::profile::WriteString(profile, "NumericalDisplay", "REAL", std::to_string(m_nRealFormat));
    }
    return true;
}

bool Vek_CDocLD::IsCommandEnabled(int id) const { return FindDisplayFormat(id) && IsTestMode(); }

bool Vek_CDocLD::IsCommandChecked(int id) const {
    const DisplayFormat* format = FindDisplayFormat(id);
    // 846 and 848 both carry REAL format 0, so both are checked while that format is current.
    return format && (format->dint ? m_nDintBase : m_nRealFormat) == format->value;
}

/*
 * Fetches what the link windows need from the document, the main frame and the application, with a
 * fallback where one of the latter two is absent: display flags all false, default colours,
 * editing allowed. Texts fall back to a built-in English table. The frame and the application are
 * looked up anew at each call; only the default objects are kept between calls.
 */
#include "workbench/linkview/Zam_LinkTexts.h"

#include <QWidget>
#include <utility>

#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

const std::pair<uint32_t, const char*> kTexts[] = {
    {292, "Architecture Layer"},
    {293, "Base Layer"},
    {294, "61499 Layer"},
    {868, "Link architecture"},
    {869, "Hardware architecture"},
    {446,
     "Before connection,\nplease use the \"Properties\" command to select the target for the "
     "configuration."},
    {447,
     "Unable to connect!\n The network protocol is not implemented on the configuration (target)."},
};

// The cast goes across from the observer interface to QWidget, so observers that are not widgets
// are passed over.
QWidget* FirstWidget(const std::vector<Zam_IProjectObserver*>& views) {
    for (Zam_IProjectObserver* view : views)
        if (auto* widget = dynamic_cast<QWidget*>(view)) return widget;
    return nullptr;
}

}  // namespace

std::string Zam_LinkText(uint32_t id) {
    // The program's string wins; the table counts only when that is empty, and an id in neither
    // gives an empty text.
    std::string text = Zam_GetAppString(id);
    if (!text.empty()) return text;
    for (const auto& [number, english] : kTexts)
        if (number == id) return english;
    return {};
}

// Without a line feed, find returns npos and the whole text comes back.
std::string Zam_FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

QWidget* Zam_LinkHardwareViewWidget(Zam_CDocArchitecture& document) {
    return FirstWidget(document.GetHardwareViews());
}

QWidget* Zam_LinkLinkViewWidget(Zam_CDocArchitecture& document) {
    return FirstWidget(document.GetLinkViews());
}

void Zam_LinkDeselectItem(Zam_CDocArchitecture& document) { document.DeselectItem(); }

Zam_SLinkDisplay Zam_GetLinkDisplay() {
    Zam_SLinkDisplay display;
    if (Zam_CMainFrame* frame = Zam_GetMainFrame()) {
        display.hideAll = frame->GetHideLinks();
        display.hide1499 = frame->GetHide61499Links();
        display.hideRegular = frame->GetHideRegularLinks();
    }
    return display;
}

Zam_COLORREF Zam_GetLinkColour(int kind) {
    static const Zam_CSettings defaults;
    CZamApp* app = Zam_GetApp();
    const Zam_CSettings& settings = app ? app->GetWorkbenchSettings() : defaults;
    if (kind == 1) return settings.m_Iec61499LinkColour;
    if (kind == 2) return settings.m_MixedLinkColour;
    return settings.m_RegularLinkColour;
}

const Zam_CColor& Zam_GetDiagramColours() {
    // Static because a reference to it is returned and must stay valid after the call.
    static const Zam_CColor defaults;
    CZamApp* app = Zam_GetApp();
    return app ? app->GetColors() : defaults;
}

bool Zam_IsEditingAllowed() {
    CZamApp* app = Zam_GetApp();
    return !app || app->IsWorkbenchLocked() == 0;
}

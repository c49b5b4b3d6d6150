#include "projectmodel/Zam_CBaseDocument.h"

#include <mutex>

#include "projectmodel/Zam_CProjectElement.h"

int Zam_CBaseDocument::IsProcessReadOnly(int process) {
    (void)process;
    return 1;
}

std::string Zam_CBaseDocument::GetUsername() {
    static std::once_flag once;
    static std::string name;
    // The running program's string 401; a program without that string
    // shows the text it carries by default.
    std::call_once(once, [] {
        name = Zam_LoadString(401);
        if (name.empty()) name = "_Hzapcwn_Fustq_";
    });
    return name;
}

void Zam_CBaseDocument::DeleteContents() {
    if (m_bResourcesLocked) UnlockUsedResources();
    m_bModified = 0;
}

void Zam_CBaseDocument::OnUpdateIndicatorUsername(std::string& paneText) {
    if (m_bUpdateIndicatorUsername) paneText = GetUsername();
}

/*
 * Walks the project tree by element type and turns what it finds into typed lists, which the debug
 * mode loops over. Configurations and Resources share one template that does the search. The other
 * helpers take a missing resource, an unterminated text or a debug state.
 */
#include "workbench/debugmode/Zam_DebugModeSupport.h"

#include <cstring>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/debugmode/Zam_CDebugMode.h"

namespace zam_debugmode {

namespace {

template <class T>
std::vector<T*> ChildrenOfType(Zam_CProjectElement* parent, uint16_t type) {
    std::vector<T*> found;
    if (!parent) return found;
    // Indexes start at 1 and the first null ends the search. A deleted element is skipped but does
    // not end it, so later ones are still found.
    for (int index = 1;; ++index) {
        int n = index;
        Zam_CProjectElement* element = parent->FindElementByIndex(n, type);
        if (!element) break;
        if (auto* typed = dynamic_cast<T*>(element); typed && !element->IsDeletedState())
            found.push_back(typed);
    }
    return found;
}

}  // namespace

std::vector<Zam_CConfiguration*> Configurations(Zam_CProject* project) {
    return ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION);
}

std::vector<Zam_CResource*> Resources(Zam_CProjectElement* configuration) {
    return ChildrenOfType<Zam_CResource>(configuration, ZAM_TYPE_RESOURCE);
}

std::string ConfigurationName(Zam_CResource* resource) {
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    return configuration ? configuration->GetName() : std::string();
}

std::string BoundedText(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

bool IsSteppingState(int state) {
    return state >= ZAM_DEBUG_STEPPING && state <= ZAM_DEBUG_STEPPING_ERROR_LAST;
}

}  // namespace zam_debugmode

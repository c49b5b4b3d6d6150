/*
 * Answers for one heading of the project tree: which dragged elements may be dropped under it, in
 * which views it shows, and how an add or delete is passed on to its children. The section number
 * given at construction steers these answers, and program details are reached by casting a node to
 * Zam_IProgramInfo, which gives null for other elements. SetPosition must have supplied the
 * control and the title's item before SetElementInPlaceState can find an element; until then that
 * call does nothing.
 */
#include "projectmodel/Zam_CTreeTitle.h"

#include <algorithm>

#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_IProjectObserver.h"

namespace {

// Returns 0 for a node that is not a program. As 0 is neither chart language, such a node also
// ends a run of charts in AddSFCProgram.
int32_t LanguageOf(const Zam_CNode* node) {
    auto* info = dynamic_cast<const Zam_IProgramInfo*>(node);
    return info ? info->GetLanguage() : 0;
}

bool IsChartLanguage(int32_t language) {
    return language == ZAM_LANGUAGE_SFC || language == ZAM_LANGUAGE_FLOW_CHART;
}

}  // namespace

Zam_CTreeTitle::Zam_CTreeTitle(Zam_CNode* parent, const std::string& heading, uint16_t section)
    : Zam_CProjectElement(parent, 0, heading, "", "", ZAM_TYPE_TITLE), m_nSection(section) {}

int Zam_CTreeTitle::IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) {
    if (!dragged || IsLocked()) return 0;
    auto* draggedElement = const_cast<Zam_CProjectElement*>(dragged);
    if (checkDragged && draggedElement->IsLocked()) return 0;
    // Variable groups are accepted before the section is looked at, so every unlocked title takes
    // them; only programs depend on the section.
    if (dragged->GetType() == ZAM_TYPE_VARIABLE_GROUP) return 1;
    if (dragged->GetType() != ZAM_TYPE_PROGRAM) return 0;
    // Leaves sections 1 to 3, the ones that hold POUs; the data server then decides on language
    // and target features.
    if (m_nSection == ZAM_SECTION_VARIABLE_GROUPS || m_nSection > ZAM_SECTION_FUNCTION_BLOCKS) return 0;
    auto* info = dynamic_cast<const Zam_IProgramInfo*>(dragged);
    if (!info) return 0;
    int ok = Ruk_CDataServer::DsIsAvailablePOULanguage(IsTargetVelmora3(), m_nSection, info->GetLanguage(),
                                                       info->IsComposite61499(), info->IsBasic61499(), 0,
                                                       info->GetTargetFeatures());
    return ok ? 1 : 0;
}

std::string Zam_CTreeTitle::GetClassNameA() {
    uint32_t id = 0;
    const char* english = "";
    switch (m_nSection) {
        case ZAM_SECTION_PROGRAMS: id = 310, english = "Program"; break;
        case ZAM_SECTION_FUNCTIONS: id = 303, english = "Function"; break;
        case ZAM_SECTION_FUNCTION_BLOCKS: id = 304, english = "Function Block"; break;
        default: return Zam_CProjectElement::GetClassNameA();
    }
    std::string text = Zam_LoadString(id);
    return text.empty() ? std::string(english) : text;
}

int Zam_CTreeTitle::IsArchitectureViewTreeTitle() {
    return (m_nSection >= ZAM_SECTION_LINK_ARCHITECTURE && m_nSection <= ZAM_SECTION_BINDING_LIST) ? 0 : 1;
}

int Zam_CTreeTitle::IsProjectViewTreeTitle() {
    // Sections 1 to 3 belong to both views, 5 to 7 to this one only, and 0 and 4 to the
    // architecture view only.
    switch (m_nSection) {
        case ZAM_SECTION_PROGRAMS:
        case ZAM_SECTION_FUNCTIONS:
        case ZAM_SECTION_FUNCTION_BLOCKS:
        case ZAM_SECTION_LINK_ARCHITECTURE:
        case ZAM_SECTION_HARDWARE_ARCHITECTURE:
        case ZAM_SECTION_BINDING_LIST: return 1;
        default: return 0;
    }
}

void Zam_CTreeTitle::Add() {
    // Only these two headings become shown and announce themselves; children are added under any
    // heading.
    if (m_nSection == ZAM_SECTION_FUNCTIONS || m_nSection == ZAM_SECTION_FUNCTION_BLOCKS) {
        m_nState = ZAM_STATE_SHOWN;
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, m_nType, this, 1);
    }
    for (Zam_CNode* child : m_children)
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(child)) element->AddChild();
}

void Zam_CTreeTitle::Delete() {
    if (IsDeletedState()) return;
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        // Nested titles are passed over, and the title's own state is left as it is.
        if (element && element->GetType() != ZAM_TYPE_TITLE) element->DeleteChild();
    }
}

std::string Zam_CTreeTitle::GetAbsoluteDirectory() {
    if (auto* parent = dynamic_cast<Zam_CProjectElement*>(m_pParent)) return parent->GetAbsoluteDirectory();
    return ".";
}

void Zam_CTreeTitle::AddSFCProgram(Zam_CProjectElement* program) {
    if (!program) return;
    auto first = std::find_if(m_children.begin(), m_children.end(), [](Zam_CNode* child) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        return element && !element->IsDeletedState() && IsChartLanguage(LanguageOf(child));
    });
    // Without a live chart, or with the first one in last place, the end of the list is already
    // the right spot.
    if (first == m_children.end() || first + 1 == m_children.end()) {
        AddChildren(program);
        return;
    }
    // With languages 2, 1, 7, 3 the first chart is at index 1, the run ends at index 3, and the
    // new program goes in there, before the 3.
    auto it = first + 1;
    while (it != m_children.end() && IsChartLanguage(LanguageOf(*it))) ++it;
    m_children.insert(it, program);
    SetFollowingChildrenDirty(program, 1);
}

void Zam_CTreeTitle::SetElementInPlaceState(Zam_CProjectElement* element, int inPlace) {
    if (!m_pTree || !element) return;
    Zam_ITreeControl::Item item = GetElementPosition(m_pTree, m_hItem, element);
    int image = 0;
    if (!item || !m_pTree->GetItemImage(item, image)) return;
    auto* info = dynamic_cast<const Zam_IProgramInfo*>(element);
    // Every IEC 61499 POU has those images, the programs of the programs
    // section as well as the blocks.
    const bool iec61499 = info && info->GetIEC61499Kind() != 0;
    const int limit = iec61499 ? 152 : 32;
    const int shift = iec61499 ? 24 : 32;
    // The limit tells whether the image is already a cut one, so it is not shifted again: an
    // ordinary image 5 becomes 37 when cut, stays 37 on a second call, and returns to 5.
    int wanted = image;
    if (inPlace && image < limit)
        wanted = image + shift;
    else if (!inPlace && image >= limit)
        wanted = image - shift;
    if (wanted != image) m_pTree->SetItemImage(item, wanted, wanted);
}

Zam_ITreeControl::Item Zam_CTreeTitle::GetElementPosition(Zam_ITreeControl* tree, Zam_ITreeControl::Item item,
                                                         const Zam_CProjectElement* element) {
    if (!tree) return nullptr;
    // The tree is finite; the bound only protects against a control that
    // hands back a cycle.
    for (int depth = 0; item && depth < 4096; ++depth) {
        auto* data = tree->GetItemData(item);
        if (!data || data->GetType() != ZAM_TYPE_TITLE) break;
        item = tree->GetChildItem(item);
    }
    // Depth-first search over the siblings; an item is compared before its descendants, and null
    // means the element is not shown.
    for (; item; item = tree->GetNextSiblingItem(item)) {
        if (tree->GetItemData(item) == element) return item;
        if (Zam_ITreeControl::Item child = tree->GetChildItem(item)) {
            if (Zam_ITreeControl::Item found = GetElementPosition(tree, child, element)) return found;
        }
    }
    return nullptr;
}

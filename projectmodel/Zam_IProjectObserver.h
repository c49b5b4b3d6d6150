#pragma once
// What the project model tells the views that show it. A view registers
// with the project; the elements send their announcements up the tree and
// the project hands them to its observers.
#include <cstdint>
#include <string>

class Zam_CProjectElement;

// Announcement numbers (kept from the workbench's message numbers).
enum Zam_EProjectMessage : int {
    ZAM_MSG_ELEMENT_DELETED = 1025,      // wParam: element type
    ZAM_MSG_ELEMENT_ADDED = 1026,        // wParam: element type (3 for links re-announced)
    ZAM_MSG_ELEMENT_CHANGED = 1027,      // wParam: change code (4 expanded state)
    ZAM_MSG_ELEMENT_RENAMED = 1028,      // wParam: element type
    ZAM_MSG_ELEMENT_REPORT = 1029,
    ZAM_MSG_RESOURCE_STATE = 1030,
    ZAM_MSG_ELEMENT_VSC_STATUS = 1032,   // wParam: element type (0 for the project)
};

class Zam_IProjectObserver {
public:
    virtual ~Zam_IProjectObserver() = default;
    virtual void OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement* element) = 0;
    // Announcements that carry a text instead of an element (1029: a line
    // to report).
    virtual void OnProjectText(int message, uint32_t wParam, const std::string& text) {
        (void)message, (void)wParam, (void)text;
    }
};

#pragma once
// The context menu of a resource tree's element ("Pop ResTree"), shaped
// for the element: the variable groups title, a variable group, a
// parameter title, a section title or a program.
#include <string>
#include <vector>

class Zam_CConfiguration;
class Zam_CProjectElement;

struct Zam_SMenuEntry {
    int id = 0;  // 0: a separator (or a submenu when it has entries)
    std::string text;
    std::vector<Zam_SMenuEntry> entries;  // the entries of a submenu
    bool greyed = false;
};

// The entries for the element.
std::vector<Zam_SMenuEntry> Zam_ResourceTreeMenu(Zam_CProjectElement* element);

/*
 * Builds the context menu of a resource tree's element by starting from one full template and
 * cutting it down by position. Zam_ResourceTreeMenu picks the cuts from the element's type and
 * section; section titles and programs go on to BuildProgramMenu, which also inserts entries and
 * passes the Add submenu through the data server's language test. The cuts are index based, so
 * their order is part of the logic: a step counts positions in the list as the step before left
 * it. The template is built afresh for a call, so menus share no state.
 */
#include "workbench/archview/Zam_TreeMenus.h"

#include <algorithm>

#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/shell/Zam_CAppQesh.h"

namespace {

using Entries = std::vector<Zam_SMenuEntry>;

// The index just behind the Add submenu once Add Variable Group is gone: Open is 0, the submenu 1,
// so a child entry goes in at 2.
constexpr int kAddProgramPosition = 2;
constexpr int kLocalVariables = 753;
constexpr int kParameters = 754;
constexpr int kAddChild = 751;
constexpr int kCheckInPou = 993;
constexpr int kViewPouHistory = 997;

// The removal steps count on these positions, from 0 for Open to 15 for Find / Replace. An entry
// added, dropped or moved here shifts the indexes used in BuildProgramMenu and
// Zam_ResourceTreeMenu.
Entries LoadedMenu() {
    return {
        {907, "&Open", {}},
        {824, "Add &Variable Group", {}},
        {0,
         "Add &Program",
         {{840, "SFC", {}},
          {947, "FC", {}},
          {836, "ST", {}},
          {837, "LD", {}},
          {838, "FBD", {}},
          {998, "FBD IEC 61499", {}},
          {7099, "Basic IEC 61499", {}},
          {999, "Composite IEC 61499", {}},
          {839, "IL", {}}}},
        {0, "", {}},
        {57635, "Cu&t", {}},
        {57634, "&Copy", {}},
        {57637, "&Paste", {}},
        {875, "&Rename", {}},
        {816, "&Delete", {}},
        {0, "", {}},
        {956, "&Edit Description", {}},
        {801, "Edit &Project Description", {}},
        {911, "Properties", {}},
        {733, "Enter password", {}},
        {0, "", {}},
        {7122, "Find / Replace in POUs", {}},
    };
}

void RemoveAt(Entries& menu, std::initializer_list<int> positions) {
    // From the highest position down, so the others keep their places.
    std::vector<int> sorted(positions);
    // Sorting through reverse iterators gives descending order: for {10, 2} entry 10 goes first
    // and 2 still names the entry the caller meant. Positions outside the menu are skipped.
    std::sort(sorted.rbegin(), sorted.rend());
    for (int position : sorted)
        if (position >= 0 && position < static_cast<int>(menu.size()))
            menu.erase(menu.begin() + position);
}

void RemoveRange(Entries& menu, int from, int to) {
    for (int position = to; position >= from; --position) RemoveAt(menu, {position});
}

// Looks into an entry's submenu before testing the entry itself, and goes on from the iterator
// that erase returns because the old one is invalid by then. An id of 0 would match separators and
// submenus alike.
void RemoveCommand(Entries& menu, int id) {
    for (auto at = menu.begin(); at != menu.end();) {
        RemoveCommand(at->entries, id);
        at = at->id == id ? menu.erase(at) : at + 1;
    }
}

bool IsSubmenu(const Zam_SMenuEntry& entry) { return entry.id == 0 && !entry.entries.empty(); }

// The language test of the data server for an entry of the Add Program
// submenu.
struct AddRule {
    int id;
    int section;  // 0: any
    int language;
    int composite;
    int basic;
    int fbd1499;
};
// Looked up by id, so an id stands here once; a submenu entry without a rule is dropped. The
// section column ties 998 to section 1 and 999 to section 3.
constexpr AddRule kAddRules[] = {
    {7099, 0, 1, 0, 1, 0}, {840, 0, 1, 0, 0, 0}, {836, 0, 2, 0, 0, 0},
    {839, 0, 3, 0, 0, 0},  {837, 0, 4, 0, 0, 0}, {838, 0, 5, 0, 0, 0},
    {998, 1, 5, 0, 0, 1},  {999, 3, 5, 1, 0, 0}, {947, 0, 7, 0, 0, 0},
};

void BuildProgramMenu(Entries& menu, Zam_CProjectElement* element, bool title) {
    auto* program = title ? nullptr : dynamic_cast<Zam_CProgram*>(element);
    Zam_CConfiguration* configuration = element->GetConfiguration();
    const int generation3 = configuration ? configuration->IsVelmora3() : 0;
    Ruk_CTTargetFeatures* features = configuration ? &configuration->GetTargetFeatures() : nullptr;
    Zam_CProjectElement* sectionTitle = title ? element : element->GetTitle();
    const int section = sectionTitle ? sectionTitle->GetSectionNumber() : 0;
    const int access = element->GetAccessibilityStatus(1);
    const bool greyCheckIn = access == 1 || access == 2 || access == 4;

    RemoveAt(menu, {1});  // Add Variable Group; Add Program is now at 1
    if (title) {
        // With Add Variable Group gone, 7 to 10 are Delete, a separator and the two description
        // entries, and 3 to 5 are Cut, Copy and Paste. Taking the higher range first keeps the
        // lower numbers right; what stays is Add, separator, Rename, Properties, password,
        // separator, Find.
        RemoveRange(menu, 7, 10);
        RemoveRange(menu, 3, 5);
        RemoveAt(menu, {0});
    } else if (program) {
        // Before "Enter password" (position 12).
        Entries inserted;
        if (section == ZAM_SECTION_PROGRAMS) inserted = {{kLocalVariables, "Local Variables", {}}};
        if (section == ZAM_SECTION_FUNCTIONS)
            inserted = {{kParameters, "Parameters", {}}, {kLocalVariables, "Local Variables", {}}};
        if (section == ZAM_SECTION_FUNCTION_BLOCKS)
            inserted = {{kParameters, "Parameters / Local Variables", {}}};
        // This insertion comes before the child entry's at position 2, which would push "Enter
        // password" from 12 to 13.
        menu.insert(menu.begin() + std::min<size_t>(12, menu.size()), inserted.begin(),
                    inserted.end());
        const int32_t language = program->GetLanguage();
        const int composite = program->IsComposite61499();
        const int basic = program->GetIEC61499Kind() != 0 && !composite ? 1 : 0;
        const auto offers = [&](int32_t lang) {
            return Ruk_CDataServer::DsIsAvailablePOULanguage(generation3, section, lang, composite,
                                                             basic, 0, features) != 0;
        };
        if (language == ZAM_LANGUAGE_SFC && offers(language) &&
            !(program->GetIEC61499Kind() != 0 && section == ZAM_SECTION_FUNCTION_BLOCKS))
            menu.insert(menu.begin() + kAddProgramPosition, {kAddChild, "Add Child SFC ", {}});
        else if (language == ZAM_LANGUAGE_FLOW_CHART && offers(language))
            menu.insert(menu.begin() + kAddProgramPosition, {kAddChild, "Add FC Sub-program", {}});
        // The program's own language is asked about again with the 61499 flags set, and the two
        // 61499 kinds leave the submenu when the server says no. RemoveCommand reaches them there
        // because it descends into submenus.
        if (section == ZAM_SECTION_PROGRAMS) {
            if (!Ruk_CDataServer::DsIsAvailablePOULanguage(generation3, section, language, 1, 1, 0,
                                                           features))
                RemoveCommand(menu, 999);
            if (!Ruk_CDataServer::DsIsAvailablePOULanguage(generation3, section, language, 0, 1, 0,
                                                           features))
                RemoveCommand(menu, 7099);
        }
    }
    for (Zam_SMenuEntry& entry : menu) {
        if (!IsSubmenu(entry)) continue;
        // The submenu adds to the section of the title or of the program, and
        // says what it adds: a function or a function block outside the
        // programs section.
        if (title || section == ZAM_SECTION_FUNCTIONS || section == ZAM_SECTION_FUNCTION_BLOCKS) {
            const char* what = section == ZAM_SECTION_FUNCTIONS         ? "Function"
                               : section == ZAM_SECTION_FUNCTION_BLOCKS ? "Function Block"
                                                                        : "Program";
            entry.text = std::string("Add ") + what;
        }
        Entries kept;
        for (const Zam_SMenuEntry& add : entry.entries) {
            const auto rule = std::find_if(std::begin(kAddRules), std::end(kAddRules),
                                           [&](const AddRule& r) { return r.id == add.id; });
            if (rule == std::end(kAddRules)) continue;
            if (rule->section != 0 && rule->section != section) continue;
            if (!Ruk_CDataServer::DsIsAvailablePOULanguage(generation3, section, rule->language,
                                                           rule->composite, rule->basic,
                                                           rule->fbd1499, features))
                continue;
            kept.push_back(add);
        }
        // The submenu is replaced by the entries that passed, in template order.
        entry.entries = kept;
    }
    // In this mode IL, ST, FC and SFC go, whatever the language test allowed.
    if (ZAM_QESH(QeshIsFennrickMode))
        for (int id : {839, 836, 947, 840}) RemoveCommand(menu, id);
    if (program) {
        menu.push_back({0, "", {}});
        menu.push_back({kCheckInPou, "Check-in " + program->GetName(), {}, greyCheckIn});
        menu.push_back({kViewPouHistory, "View " + program->GetName() + " History", {}});
    }
}

}  // namespace

std::vector<Zam_SMenuEntry> Zam_ResourceTreeMenu(Zam_CProjectElement* element) {
    Entries menu = LoadedMenu();
    // Without an element the whole template comes back uncut.
    if (!element) return menu;
    const uint16_t type = element->GetType();
    const int section = element->GetSectionNumber();
    if (type == ZAM_TYPE_TITLE && section == ZAM_SECTION_VARIABLE_GROUPS) {
        // Traced: 10 and 2 take Edit Description and Add Program; 6 to 9 then hold Rename, Delete,
        // a separator and Edit Project Description; 4 and 3 are Copy and Cut; 0 is Open. Left are
        // Add Variable Group, separator, Paste, Properties, password, separator, Find.
        RemoveAt(menu, {10, 2});
        RemoveRange(menu, 6, 9);
        RemoveAt(menu, {4, 3});
        RemoveAt(menu, {0});
    } else if (type == ZAM_TYPE_VARIABLE_GROUP) {
        RemoveAt(menu, {10, 2});
    } else if (type == ZAM_TYPE_TITLE && section == ZAM_SECTION_PARAMETERS) {
        // Leaves Open, Properties, password, separator and Find; Open goes too when the title has
        // children.
        RemoveRange(menu, 1, 11);
        if (!element->GetChildren().empty()) RemoveAt(menu, {0});
    } else if (type == ZAM_TYPE_TITLE && section >= ZAM_SECTION_PROGRAMS &&
               section <= ZAM_SECTION_FUNCTION_BLOCKS) {
        BuildProgramMenu(menu, element, true);
    } else if (type == ZAM_TYPE_PROGRAM) {
        BuildProgramMenu(menu, element, false);
    }
    return menu;
}

/*
 * Supplies the About box layout by laying text templates over a map of items keyed by id.
 * Cebabout_DialogTemplate first enters the ids, then applies the built-in text and last the
 * translated one, so later values win. A bad line in a translation leaves the earlier item in
 * place.
 */
#include "install/about/Cebabout_Template.h"

#include <sstream>

#include "install/about/Cebabout_Product.h"

const char* Cebabout_BuiltInTemplate() {
    return "3770 0 0 215 290 About\n"
           "3752 7 7 200 185\n"
           "3748 7 7 201 181\n"
           "3750 14 20 187 10\n"
           "3749 14 32 187 10\n"
           "3765 17 46 181 139\n"
           "-1 7 198 201 60\n"
           "3747 14 224 187 10\n"
           "3745 7 268 50 14 Info\n"
           "1 158 268 50 14 OK\n";
}

void Cebabout_ApplyTemplate(const std::string& text, std::map<int, CDialogItem>& items) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        int id = 0;
        CDialogItem item;
        if (!(fields >> id >> item.x >> item.y >> item.width >> item.height)) continue;
        if (item.x < 0 || item.y < 0 || item.x > 1000 || item.y > 1000) continue;
        if (item.width < 1 || item.height < 1 || item.width > 1000 || item.height > 1000) continue;
        auto known = items.find(id);
        if (known == items.end()) continue;
        std::string rest;
        std::getline(fields, rest);
        const size_t start = rest.find_first_not_of(' ');
        // A line without text changes only the geometry: "3745 7 268 60 14" widens the button and
        // keeps "Info".
        item.text = start == std::string::npos ? known->second.text : rest.substr(start);
        known->second = item;
    }
}

std::map<int, CDialogItem> Cebabout_DialogTemplate() {
    std::map<int, CDialogItem> items;
    // Every item of the built-in layout is known.
    std::istringstream lines(Cebabout_BuiltInTemplate());
    std::string line;
    while (std::getline(lines, line)) {
        int id = 0;
        // The ids must be entered first, because Cebabout_ApplyTemplate skips unknown ones and
        // would leave the map empty.
        if (std::istringstream(line) >> id) items[id];
    }
    Cebabout_ApplyTemplate(Cebabout_BuiltInTemplate(), items);
    const std::string translated = Cebabout_Text(kIddAbout);
    if (!translated.empty()) Cebabout_ApplyTemplate(translated, items);
    return items;
}

#pragma once
// The layout of the About box (dialog 3770) in dialog units, as the
// program's resources hold it and a language module may replace it: one
// line per item, "<id> <x> <y> <width> <height>" and, after a blank, the
// item's text (UTF-8). The dialog's own line (id 3770) gives its size and title;
// the lower frame has id -1.
#include <map>
#include <string>

struct CDialogItem {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
};

inline constexpr int kIddAbout = 3770;
inline constexpr int kIdcStatic = -1;

// The built-in layout.
const char* Cebabout_BuiltInTemplate();

// The items of `text` laid over `items`: each well-formed line with a
// known id replaces that item (its text too, when the line has one);
// other lines, and sizes outside 1 to 1000 units, are left out.
void Cebabout_ApplyTemplate(const std::string& text, std::map<int, CDialogItem>& items);

// The layout to use: the built-in one, with the language module's text of
// number 3770 over it when the module has one.
std::map<int, CDialogItem> Cebabout_DialogTemplate();

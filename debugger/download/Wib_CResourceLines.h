#pragma once
// The resource list of the download and on-line change dialogs: one line
// per resource entry ("CONF:number:name:rest") with its check box, the
// selected line and the selection buttons.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Wib_CResourceLines {
public:
    struct Line {
        std::string conf;    // as the entry gives it
        std::string number;  // resource number in decimal
        std::string res;
        std::string rest;
        bool checked = false;
    };

    // One line per entry that `keep` (when given) keeps; in single-resource
    // mode only the first such entry with the resource number `number`.
    void Load(const std::vector<std::string>& entries, int singleRes, int32_t number,
              const std::function<bool(Line&)>& keep = {});

    const std::vector<Line>& Lines() const { return m_lines; }
    // The text of a line of the list: "CONF:  number:name:rest".
    std::string LineText(size_t index) const;
    void SetCheck(size_t index, bool checked);
    void Select(int index) { m_iSelected = index; }
    // "Toggle Select": false when no line is selected (the dialog then
    // shows "There is no resource selected! ").
    bool ToggleSelect();
    void SelectAll();
    void UnselectAll();

private:
    std::vector<Line> m_lines;
    int m_iSelected = -1;
};

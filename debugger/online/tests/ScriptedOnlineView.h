#pragma once
// A view of the on-line change dialog that answers it as a script says, and
// the link report of a change built for the code a resource runs.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "debugger/link/Qip_ObjsList.h"

#include "debugger/online/Wib_COnlineChangeDlg.h"
#include "debugger/online/Wib_IOnlineChangeView.h"

namespace wib_online_test {

// What the view saw each time the dialog asked it to choose.
struct Shown {
    std::vector<bool> checked;
    int32_t operation = 0;
};

// Presses "Download/Update" with the operations of `presses` in turn (0:
// keeps the dialog's; kUncheckAll: unchecks every line first), then
// "Cancel".
constexpr int32_t kUncheckAll = -1;
class ScriptedView : public Wib_IOnlineChangeView {
public:
    ScriptedView() { Wib_SetOnlineChangeView(this); }
    ~ScriptedView() override { Wib_SetOnlineChangeView(nullptr); }
    bool Choose(Wib_COnlineChangeDlg& dialog) override {
        Shown now;
        for (const auto& line : dialog.Lines()) now.checked.push_back(line.checked);
        now.operation = dialog.GetOperation();
        shown.push_back(now);
        if (shown.size() > presses.size()) return false;
        const int32_t press = presses[shown.size() - 1];
        if (press == kUncheckAll)
            dialog.UnselectAll();
        else if (press != 0)
            dialog.SetOperation(press);
        return true;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<int32_t> presses;
    std::vector<Shown> shown;
    std::vector<std::string> messages;
};

// A link report of `result` lines under its [RESULT] section.
inline void WriteLinkReport(const std::string& path, const std::string& result) {
    std::ofstream(path, std::ios::trunc) << "[MODIF]\r\nPOU=Y\r\n\r\n[RESULT]\r\n" << result;
}

// The result lines of a change that can be made on-line to the code of
// `running`, giving the code the check sum `newCrc`.
inline std::string ChangeOfRunningCode(const Qip_SResourceInfo& running, uint32_t newCrc) {
    char result[200];
    std::snprintf(result, sizeof result,
                  "ON_LINE=y\r\nCRC_OLD=0x%X\r\nDAT_OLD=%u\r\nVER_OLD=0%o\r\nCRC_NEW=0x%X\r\n"
                  "TBL_CONF=N\r\nCRC_ALL_OLD=1\r\nCRC_ALL_NEW=1\r\n",
                  static_cast<uint32_t>(running.dataBaseCrc), static_cast<uint32_t>(running.values[1]),
                  static_cast<uint32_t>(running.values[2]), newCrc);
    return result;
}

}  // namespace wib_online_test

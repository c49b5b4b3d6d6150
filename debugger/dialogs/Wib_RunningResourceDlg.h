#pragma once
// The question "Resource already running" of a download: the resource is
// stopped and downloaded, or left alone. The download asks it through the
// program's view; headless (no view set), the answer is "No Stop, No
// Download".
#include <cstdint>
#include <string>
#include <utility>

// The dialog's choices (its buttons).
enum Wib_EResRunningChoice : int32_t {
    WIB_RESRUNNING_STOP_AND_DOWNLOAD = 5296,  // "Stop and download"
    WIB_RESRUNNING_NO_STOP = 5275,            // "No Stop, No Download"
};
// What the dialog closes with, whichever button was used.
inline constexpr int32_t WIB_RESRUNNING_CLOSED = 5119;

class Wib_CResRunningDlg {
public:
    // `text`: the resource name, " in " and the configuration.
    explicit Wib_CResRunningDlg(std::string text) : m_strText(std::move(text)) {}

    const std::string& GetText() const { return m_strText; }
    // Set by "Stop and download"; read by the caller after the dialog.
    bool GetStop() const { return m_bStop; }

    // A button: sets the stop flag for "Stop and download"; gives the
    // dialog's closing code.
    int32_t OnButton(Wib_EResRunningChoice choice) {
        m_bStop = choice == WIB_RESRUNNING_STOP_AND_DOWNLOAD;
        return WIB_RESRUNNING_CLOSED;
    }

    // Shows the dialog through the program's view; gives the stop flag.
    bool DoModal();

private:
    std::string m_strText;
    bool m_bStop = false;  // false at opening
};

// What shows the question: calls OnButton with the person's choice.
// Headless (the default): no button, the stop flag stays clear.
class Wib_IResRunningView {
public:
    virtual ~Wib_IResRunningView() = default;
    virtual void ShowResRunning(Wib_CResRunningDlg& dialog) { (void)dialog; }
};

// The process-wide view (not owned; nullptr goes back to the headless one).
void Wib_SetResRunningView(Wib_IResRunningView* view);
Wib_IResRunningView& Wib_GetResRunningView();

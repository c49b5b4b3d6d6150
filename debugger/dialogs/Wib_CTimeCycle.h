#pragma once
// The cycle time dialog ("Cycle time"): the resource's cycle time in
// milliseconds, changed by steps of 100 with the spin control or typed in.
// This is the dialog's logic; the form that shows it is the program's
// (Wib_ITimeCycleView), and without one the dialog answers Cancel.
#include <cstdint>
#include <string>

class Wib_CTimeCycle {
public:
    // Step of one spin notch, in milliseconds; the spin's own range.
    static constexpr int32_t kSpinStep = 100;
    static constexpr int32_t kSpinMin = 0, kSpinMax = 1000, kSpinBase = 10;

    Wib_CTimeCycle() = default;
    virtual ~Wib_CTimeCycle() = default;

    void PutResName(const std::string& name) { m_strResName = name; }
    const std::string& GetResName() const { return m_strResName; }
    // Set by the caller before showing.
    void PutInitialTime(const std::string& text) { m_strInitialTime = text; }
    // Read by the caller after OK.
    const std::string& GetEnteredTime() const { return m_strEnteredTime; }

    // Opening: the entered text starts as the initial one; gives the text
    // for the edit control.
    const std::string& OnInitDialog();
    // A spin notification of `delta` notches: the entered text (the initial
    // one or the last step's, never what was typed) plus delta * 100, not
    // below 0; gives the edit control's new text.
    const std::string& OnDeltaposSpintime(int32_t delta);
    // OK: the edit control's text becomes the entered text.
    void OnOK(const std::string& editText) { m_strEnteredTime = editText; }

    // Shows the dialog through the program's view: true after OK.
    bool DoModal();

private:
    std::string m_strResName;
    std::string m_strInitialTime;
    std::string m_strEnteredTime;
};

// What shows the cycle time dialog: the form calls OnInitDialog, then
// OnDeltaposSpintime for each spin notch and OnOK with the edit text when
// the person confirms. Headless (the default): Cancel.
class Wib_ITimeCycleView {
public:
    virtual ~Wib_ITimeCycleView() = default;
    // true when the person confirmed with OK.
    virtual bool ShowTimeCycle(Wib_CTimeCycle& dialog) {
        (void)dialog;
        return false;
    }
};

// The process-wide view (not owned; nullptr goes back to the headless one).
void Wib_SetTimeCycleView(Wib_ITimeCycleView* view);
Wib_ITimeCycleView& Wib_GetTimeCycleView();

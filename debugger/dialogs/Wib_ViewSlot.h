#pragma once
// The process-wide view of one dialog: the program's view when it set one,
// else the interface's own headless defaults.
#include <atomic>

template <class View>
class Wib_CViewSlot {
public:
    // Not owned; nullptr goes back to the headless view.
    void Set(View* view) { m_view = view; }
    View& Get() {
        View* view = m_view.load();
        return view ? *view : m_headless;
    }

private:
    View m_headless;
    std::atomic<View*> m_view{nullptr};
};

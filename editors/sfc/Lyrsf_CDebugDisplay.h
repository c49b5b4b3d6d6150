#pragma once
// The debug display of a chart: while the editor is in test mode the steps
// the target reports active and the breakpoints it reports are kept in the
// document's context lists (the elements draw themselves from them), and
// breakpoints are asked of the workbench (message 1048). The values come
// from a variable reader: one or two variables per step, one per
// transition. Nothing is repainted but on the reader's notices.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debugger/reader/Wib_IReadVarWindow.h"
#include "editors/sfc/model/Lyrsf_CElt.h"

class QMenu;
class Lyrsf_CDoc;
class Lyrsf_CView;
class Wib_CReadVar;

class Lyrsf_CDebugDisplay : public QObject, public Wib_IReadVarWindow {
    Q_OBJECT
public:
    // The breakpoint commands and the codes of their requests.
    enum : int32_t {
        kCmdRemove = 901,
        kCmdSetActivation = 902,
        kCmdSetDeactivation = 903,
        kCmdClearTransition = 904,
        kCmdSetTransition = 905,
        kCmdRemoveAll = 906,
    };
    static constexpr uint32_t kBreakpointRequest = 1048;
    // How a request reaches the workbench (message, code, text).
    using Sender = std::function<int32_t(uint32_t, int32_t, const std::string&)>;

    // The display of `view`'s document; a child of the view.
    explicit Lyrsf_CDebugDisplay(Lyrsf_CView* view);
    ~Lyrsf_CDebugDisplay() override;

    // The display of the view, null when it has none.
    static Lyrsf_CDebugDisplay* Of(const Lyrsf_CView* view);
    // Debug mode started or ended for every open chart. 1.
    static int32_t NotifyDebugMode(bool entering);
    // Where requests go (the services module when none is set).
    static void SetSender(Sender sender);

    // Debug mode of the editor started (the select tool is taken and the
    // display starts) or ended (the display stops); the view is repainted.
    // 1.
    int32_t OnDebugMode(bool entering);
    // Registers the chart's variables with a new reader.
    void Start();
    // Empties the active and breakpoint lists and drops the reader; marks
    // and the breakpoint count stay.
    void Stop();
    bool IsRunning() const { return m_pReader != nullptr; }

    // Packed debug variables: one per element, its state in the bits of a
    // number.
    void SetPacked(bool packed) { m_bPacked = packed; }
    bool IsPacked() const { return m_bPacked; }

    // A value the reader reports (its name without the "@" part): applies
    // activity and breakpoint state and repaints. Nothing happens without a
    // reader or outside debug mode.
    void OnValueChanged(const std::string& name, const std::string& value);
    // The first step (kind 2) or transition (kind 3) of that debug name;
    // without "@" in `name` only the part of each debug name before it is
    // compared.
    Lyrsf_CElt* FindByDebugName(int32_t kind, const std::string& name) const;

    // The breakpoint commands.
    bool IsCommandEnabled(int id) const;
    // Sends the command's request when it applies; true when it was sent.
    bool OnCommand(int id);
    // The text a command sends for the current selection (empty when the
    // command does not apply to it).
    std::string RequestText(int id) const;
    // The debug mode context menu for the selection; false when no menu
    // opens.
    bool BuildContextMenu(QMenu& menu);

    const Lyrsf_CEltList& GetActiveList() const { return m_active; }
    const Lyrsf_CEltList& GetBreakpointList() const { return m_breakpoints; }
    int32_t GetBreakpointCount() const { return m_nBreakpointCount; }
    // The names registered with the reader by the last start, in order.
    const std::vector<std::string>& GetRegisteredNames() const { return m_registered; }
    const std::string& GetConfigurationName() const { return m_strConfiguration; }
    const std::string& GetResourceName() const { return m_strResource; }

    // The reader's notices (its callback thread).
    void OnReadVarMessage(int32_t message, const std::string& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InDebugMode() const;
    // Takes the oldest change of the reader (the view's thread).
    void OnReaderChanged();
    // The one step or transition of the selection (kind 2 or 3), null when
    // the selection is not just that.
    Lyrsf_CElt* SelectedOne(int32_t kind) const;
    void Repaint(Lyrsf_CElt* hint);
    void Register(const std::string& name);

    Lyrsf_CView* m_pView;
    std::unique_ptr<Wib_CReadVar> m_pReader;
    std::string m_strConfiguration, m_strResource, m_strProjectPath;
    Lyrsf_CEltList m_active, m_breakpoints;
    std::vector<std::string> m_registered;
    // Links what could not be linked yet (debugging started before the
    // program was on the target).
    QTimer m_linkTimer;
    int32_t m_nBreakpointCount = 0;
    bool m_bPacked = false;
};

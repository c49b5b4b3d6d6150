#pragma once
// Live values of an FBD view while the program debugs: the variables and
// block outputs inside the window are registered with a variable reader
// under the names the target knows them by, each change the reader reports
// is shown on the elements that show that variable (TRUE and FALSE colour
// them and the links they feed), the locked variables of the resource mark
// their elements, and forcing a variable opens the debugger's write dialog.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "debugger/reader/Wib_IReadVarWindow.h"
#include "editors/graphic/fbd/EDFB_Geometry.h"

class EDFB_CDoc;
class EDFB_CElt;
class EDFB_CView;
class Wib_CReadVar;
class Ruk_CDataServer;

class EDFB_CViewMonitor : public QObject, public Wib_IReadVarWindow {
public:
    EDFB_CViewMonitor(EDFB_CDoc& doc, EDFB_CView& view);
    ~EDFB_CViewMonitor() override;

    // Debug mode starts: the reader opens on the project, unnamed block
    // outputs take their names, the visible variables are registered and
    // the locked-variables timer runs. False when the reader cannot start.
    bool Start(const std::string& projectPath);
    // Debug mode ends: the reader forgets every variable, the locked marks
    // are cleared, the timer stops. Also when the view is gone.
    void Stop();
    bool IsMonitoring() const { return m_bMonitoring; }

    // Registers what the window shows: only the difference to the names
    // registered so far is added to or removed from the reader.
    void RegisterVisibleVariables();
    // The name under which the target knows the variable of the element
    // shows ("" for a constant); upper case, local names with "@" and the
    // POU's name.
    std::string MonitoringName(const std::string& name) const;
    // Every variable the window shows is read again (after a change of the
    // number formats); a failed read empties its value.
    void ReadVisibleValues();
    // The number formats of live values: the reader takes them, the shown
    // values are read again.
    void SetDisplayFormats(int32_t dintBase, int32_t realFormat);
    // The names registered, each with the elements that show it.
    const std::multimap<std::string, EDFB_CElt*>& Registered() const { return m_registered; }

    // Takes one change from the reader and shows it (the value-change
    // message); false when none was pending.
    bool TakeValueChange();
    // Shows a variable's new value on the elements that show it; only what
    // they cover is drawn again. The resource and configuration tell apart
    // the outputs of IEC 61499 blocks.
    void ShowValueChange(const std::string& name, const std::string& value, const std::string& resource,
                         const std::string& configuration);
    // The locked variables of the document's resource: the locked mark of
    // every variable follows the list. The list is asked for every 5
    // seconds through the hook (the program's debugger) while monitoring.
    void UpdateLockedVariables(const std::vector<std::string>& list);
    void SetLockedListHook(std::function<void()> ask) { m_askLocked = std::move(ask); }
    // Opens the write dialog of the element's variable through the reader;
    // false for a constant or when the reader refuses.
    bool ForceVariable(EDFB_CElt& element);

    Wib_CReadVar& Reader() { return *m_pReader; }

    // ---- Wib_IReadVarWindow ----
    void OnReadVarMessage(int32_t message, const std::string& text) override;

private:
    struct Place {
        std::string configuration, resource;
        int32_t number = 0;
    };
    Place DocumentPlace() const;
    EDFB_SRect VisibleUnits() const;
    void PlaceElement(EDFB_CElt& element, EDFB_CElt* block1499) const;
    // The visible IEC 61499 block of that name on that resource, if any.
    EDFB_CElt* VisibleBlock1499(const std::string& name, int32_t resource, const EDFB_SRect& visible) const;
    // Whether the first block instance of that name among the resource's
    // is local to a POU.
    static bool IsLocalInstanceOfResource(Ruk_CDataServer& server, const std::string& name, int32_t resource);
    static std::string ReadKey(const std::string& name, const EDFB_CElt& element);
    void ReadAtOnce(const std::string& name, EDFB_CElt& element);
    bool DefinitionOf(const EDFB_CElt& element, std::string& definition) const;
    void NameBlockOutputs();
    void RedrawAll();
    bool IsLockedName(const std::string& name, const std::vector<std::string>& list) const;

    EDFB_CDoc& m_doc;
    // The document may outlive its view.
    QPointer<EDFB_CView> m_view;
    std::unique_ptr<Wib_CReadVar> m_pReader;
    bool m_bMonitoring = false;
    bool m_bViewWasReadOnly = false;
    std::multimap<std::string, EDFB_CElt*> m_registered;
    // What the reader was asked for: name, configuration and resource, and
    // which element showed which name (never read through: an element may
    // have left the diagram since).
    std::set<std::string> m_registeredKeys;
    std::set<std::pair<std::string, const EDFB_CElt*>> m_registeredShown;
    std::vector<std::string> m_lastLocked;
    QTimer m_lockTimer;
    // Links what could not be linked yet (debugging started before the
    // program was on the target).
    QTimer m_linkTimer;
    qint64 m_lastLockRequest = 0;
    std::function<void()> m_askLocked;
};

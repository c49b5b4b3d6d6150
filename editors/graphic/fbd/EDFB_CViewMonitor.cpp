/*
 * Shows live values on an FBD diagram while it is on line. Start opens the reader, makes the view
 * read-only, names the block outputs and registers what is visible; Stop undoes the registration
 * and the view's state. The reader's notices pass from OnReadVarMessage through the event queue to
 * TakeValueChange, and ShowValueChange then writes the value into the matching elements and
 * redraws them. RegisterVisibleVariables keeps the reader's list in step with the visible part of
 * the diagram. Locked marks take a separate path: a timer asks for the list through a callback,
 * and UpdateLockedVariables applies it.
 */
#include "editors/graphic/fbd/EDFB_CViewMonitor.h"

#include <QDateTime>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <set>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_Force.h"
#include "shared/checks/LIT_Literals.h"

namespace {

constexpr int kLockTimerMs = 1000;
constexpr int kLinkTimerMs = 250;
// The timer ticks every second, but a request needs a difference of more than 4 whole seconds, so
// requests made by the timer are at least 5 counted seconds apart.
constexpr qint64 kLockRequestSeconds = 4;

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool IsVariableKind(int32_t kind) { return kind == EDFB_KIND_VARIABLE || kind == EDFB_KIND_CONTACT; }

// The elements watched under a name of their own: variables, contacts and
// coils, and LD vertical connections, whose state the links leaving them
// carry on.
bool IsWatchedByName(int32_t kind) { return IsVariableKind(kind) || kind == EDFB_KIND_VERTICAL; }

// Null for an element that cannot show a value; callers test for it.
EDFB_CEltMonitor* AsMonitored(EDFB_CElt* e) { return dynamic_cast<EDFB_CEltMonitor*>(e); }

}  // namespace

// The timers are only set up here. Start and Stop run them, and the test of m_bMonitoring covers a
// tick that comes outside that time.
EDFB_CViewMonitor::EDFB_CViewMonitor(EDFB_CDoc& doc, EDFB_CView& view)
    : m_doc(doc), m_view(&view), m_pReader(std::make_unique<Wib_CReadVar>()) {
    m_lockTimer.setInterval(kLockTimerMs);
    connect(&m_lockTimer, &QTimer::timeout, this, [this] {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (!m_bMonitoring || now - m_lastLockRequest <= kLockRequestSeconds) return;
        // Noted before the callback runs, so that a missing or slow answer does not bring a new
        // request at every tick.
        m_lastLockRequest = now;
        if (m_askLocked) m_askLocked();
    });
    m_linkTimer.setInterval(kLinkTimerMs);
    connect(&m_linkTimer, &QTimer::timeout, this, [this] {
        if (m_bMonitoring) m_pReader->LinkPending();
    });
}

EDFB_CViewMonitor::~EDFB_CViewMonitor() {
    // Stop still uses the reader, and it may go through the document's elements to clear locked
    // marks. It must therefore run before the reset and while the document exists.
    Stop();
    // The reader's thread may still hand notices over; none reaches us.
    m_pReader.reset();
}

// Without a resource row only the configuration is filled in; resource and number keep the
// defaults of Place.
EDFB_CViewMonitor::Place EDFB_CViewMonitor::DocumentPlace() const {
    Place place;
    place.configuration = m_doc.GetConfigurationName();
    if (const Ruk_CTResource* resource = m_doc.GetResourceRow()) {
        place.resource = resource->m_Name;
        place.number = resource->m_ResourceNb;
    }
    return place;
}

// Returns true when monitoring already runs. If the reader cannot be opened it returns false
// before the view or its context is touched.
bool EDFB_CViewMonitor::Start(const std::string& projectPath) {
    if (m_bMonitoring) return true;
    if (!m_view) return false;
    if (m_pReader->InitRead(this, projectPath, this) != 1) return false;
    // Set before the calls below, because RegisterVisibleVariables returns at once while this is
    // false.
    m_bMonitoring = true;
    // On line the diagram is not edited, also when it was open before.
    m_bViewWasReadOnly = m_view->IsReadOnly();
    m_view->SetReadOnly(true);
    m_view->Context().SetDebugMode(1);
    // Forcing names a local variable after its POU, and a parameter after
    // the instance the POU is shown for.
    m_view->Context().SetPouName(m_doc.GetPOUName());
    m_view->Context().SetInstancePath(m_doc.m_strInstance);
    m_view->SelectTool();
    m_pReader->PutFormat(static_cast<uint16_t>(m_doc.GetDintBase()), static_cast<uint16_t>(m_doc.GetRealFormat()));
    m_doc.RereadForMonitoring();
    // Must come before the registration, which skips every output pin whose monitoring name is
    // empty.
    NameBlockOutputs();
    RegisterVisibleVariables();
    // Zero lies far enough back for the first tick of the lock timer to ask at once.
    m_lastLockRequest = 0;
    m_lockTimer.start();
    m_linkTimer.start();
    RedrawAll();
    return true;
}

void EDFB_CViewMonitor::Stop() {
    if (!m_bMonitoring) return;
    // Cleared first, so that value changes still waiting in the event queue are dropped by
    // TakeValueChange when they arrive.
    m_bMonitoring = false;
    // These records mirror the reader's list and must be emptied together with it. Keys left
    // behind would make the next Start take the variables for registered and never add them.
    m_registered.clear();
    m_registeredKeys.clear();
    m_registeredShown.clear();
    m_pReader->RemoveAllVar();
    // An empty list takes away the locked marks set while on line.
    UpdateLockedVariables({});
    m_lockTimer.stop();
    m_linkTimer.stop();
    if (m_view) {
        m_view->Context().SetDebugMode(0);
        m_view->SetReadOnly(m_bViewWasReadOnly);
    }
    RedrawAll();
}

// A block output that no variable takes is kept by the compiler under
// "__MO_" and the block's number when the POU is compiled with monitoring
// symbols; an instance output is read as the instance's member.
void EDFB_CViewMonitor::NameBlockOutputs() {
    const Ruk_CTPOU* pou = m_doc.GetPOURow();
    const bool symbols = pou != nullptr && pou->m_GenerateSymbMon;
    for (EDFB_CElt* e : m_doc.GetElements()) {
        if (!EDFB_IsBlockKind(e->GetKind())) continue;
        for (EDFB_CElt* pin : e->OutputPins()) {
            EDFB_CEltMonitor* out = AsMonitored(pin);
            if (out == nullptr) continue;
            const std::string& name = out->GetMonitorName();
            // A name that is already there is kept. Block 12 gives an unnamed output "__MO_12";
            // when the POU has no monitoring symbols, names with that prefix are cleared again, so
            // the pin is not registered.
            if (symbols && name.empty()) {
                out->SetValueText("");
                out->SetState(EDFB_CEltMonitor::kNormal);
                out->SetMonitorName("__MO_" + std::to_string(e->GetNumber()));
            } else if (!symbols && name.rfind("__MO_", 0) == 0) {
                out->SetMonitorName("");
                out->SetValueText("");
                out->SetState(EDFB_CEltMonitor::kNormal);
            }
            if (auto* point = dynamic_cast<EDFB_CEltConnect*>(pin)) {
                // No value counts as received until ShowValueChange delivers one.
                point->SetOutputDrawn(0);
                point->SetValueReceived(0);
            }
        }
    }
}

std::string EDFB_CViewMonitor::MonitoringName(const std::string& name) const {
    Vek_CApp* app = Vek_CApp::Get();
    EDFB_CListVarLookup lookup(m_doc.GetListVar(), app ? &app->GetDataServer() : nullptr);
    return EDFB_ComputeMonitoringName(name, m_doc.m_strInstance, m_doc.GetPOUName(), lookup).name;
}

// Where the variable an element shows is read: an output of an IEC 61499
// block is on the resource the block is mapped to; everything else on the
// document's resource.
void EDFB_CViewMonitor::PlaceElement(EDFB_CElt& element, EDFB_CElt* block1499) const {
    Place place = DocumentPlace();
    Vek_CApp* app = Vek_CApp::Get();
    // A reference of -1 means the block is not mapped, and the document's place stays. If a query
    // finds no row, the document's name for that part stays too, while the number still comes from
    // the block.
    if (block1499 != nullptr && block1499->GetResourceReference() != -1 && app != nullptr) {
        Ruk_CDataServer& server = app->GetDataServer();
        Ruk_CObList resources, configurations;
        if (server.DsGetAResource(resources, block1499->GetResourceReference(), m_doc.m_lRefLibrary))
            for (const auto* row : resources.OfType<Ruk_CTResource>()) place.resource = row->m_Name;
        if (server.DsGetAConfiguration(configurations, block1499->GetConfigurationReference(), m_doc.m_lRefLibrary))
            for (const auto* row : configurations.OfType<Ruk_CTConfiguration>()) place.configuration = row->m_Name;
        place.number = block1499->GetResourceReference();
    }
    element.SetConfigurationName(place.configuration);
    element.SetResourceName(place.resource);
    element.SetResourceNumber(place.number);
}

// Ignores the case of the name and returns the first match in element order. A block scrolled out
// of sight is not found, so the result depends on the visible rectangle.
EDFB_CElt* EDFB_CViewMonitor::VisibleBlock1499(const std::string& name, int32_t resource,
                                               const EDFB_SRect& visible) const {
    for (EDFB_CElt* e : m_doc.GetElements())
        if (e->GetKind() == EDFB_KIND_BLOCK1499 && e->GetResourceReference() == resource &&
            Upper(e->GetName()) == Upper(name) && e->IntersectsRect(visible))
            return e;
    return nullptr;
}

bool EDFB_CViewMonitor::IsLocalInstanceOfResource(Ruk_CDataServer& server, const std::string& name,
                                                  int32_t resource) {
    Ruk_CObList instances;
    if (!server.DsGetVariablesInstanceOfResource(instances, resource)) return false;
    // The first symbol with this name decides, whatever its scope. A failed query or an unknown
    // name gives false.
    for (const auto* symbol : instances.OfType<Ruk_CTSymbols>())
        if (Upper(symbol->m_Name) == Upper(name)) return symbol->m_RefScope == 2;
    return false;
}

// Identifies one registration as name, configuration and resource, parted by line feeds.
// RegisterVisibleVariables splits the key again, so this order and the separator must stay the
// same in both places. The element must have been through PlaceElement before.
std::string EDFB_CViewMonitor::ReadKey(const std::string& name, const EDFB_CElt& element) {
    return name + '\n' + element.GetConfigurationName() + '\n' + element.GetResourceName();
}

// When the read fails, the element keeps the text it has.
void EDFB_CViewMonitor::ReadAtOnce(const std::string& name, EDFB_CElt& element) {
    EDFB_CEltMonitor* shown = AsMonitored(&element);
    if (shown == nullptr) return;
    std::string value, physical;
    if (m_pReader->ReadVarValue(element.GetConfigurationName(), element.GetResourceName(), name, value, physical) ==
        1)
        shown->SetValueText(value);
}

bool EDFB_CViewMonitor::DefinitionOf(const EDFB_CElt& element, std::string& definition) const {
    EDFB_IView* view = m_view ? m_view->Context().GetView() : nullptr;
    return view != nullptr && view->GetDefinedWord(element.GetName(), &definition);
}

// Uses m_view without a test, so callers check it first. The right and lower edges get one unit
// more: origin 10 and width 40 give a right edge of 51.
EDFB_SRect EDFB_CViewMonitor::VisibleUnits() const {
    EDFBCtx& ctx = m_view->Context();
    const QPoint origin = ctx.DeviceToUnits(m_view->GetScrollPosition());
    const QPoint size = ctx.DeviceToUnits(QPoint(m_view->GetClientSize().width(), m_view->GetClientSize().height()));
    return {origin.x(), origin.y(), origin.x() + size.x() + 1, origin.y() + size.y() + 1};
}

// Works in three passes: collect the visible elements under their resolved names, remove from the
// reader what is gone, then add what is new. The records of the last call are replaced only at the
// end, because the passes compare against them.
void EDFB_CViewMonitor::RegisterVisibleVariables() {
    if (!m_bMonitoring || !m_view) return;
    const EDFB_SRect visible = VisibleUnits();
    Vek_CApp* app = Vek_CApp::Get();
    EDFB_CListVarLookup lookup(m_doc.GetListVar(), app ? &app->GetDataServer() : nullptr);
    // A multimap, since several elements may show the same variable.
    std::multimap<std::string, EDFB_CElt*> ready;
    std::map<EDFB_CElt*, uint16_t> ioFlags;
    // Resolves the name, sets the element's place and notes it for registration. An empty result
    // means that the name could not be resolved and the element is left out.
    const auto take = [&](EDFB_CElt& element, const std::string& shownName, EDFB_CElt* block1499) {
        EDFB_SMonitorName resolved =
            EDFB_ComputeMonitoringName(shownName, m_doc.m_strInstance, m_doc.GetPOUName(), lookup);
        if (resolved.name.empty()) return resolved.name;
        // A variable that names a visible IEC 61499 block of its resource
        // lives on that block's resource; a block instance local to a POU
        // there is read after the POU.
        const int32_t resource =
            element.GetResourceReference() != -1 ? element.GetResourceReference() : m_doc.m_lRefResource;
        if (EDFB_CElt* carrier = VisibleBlock1499(resolved.lookupName, resource, visible)) {
            // A name that already carries a POU part does not get a second one. An instance "FB1"
            // local to POU "Main" becomes "FB1@MAIN".
            if (resolved.name.find('@') == std::string::npos && app != nullptr &&
                IsLocalInstanceOfResource(app->GetDataServer(), resolved.lookupName, resource))
                resolved.name += "@" + Upper(m_doc.GetPOUName());
            block1499 = carrier;
        }
        PlaceElement(element, block1499);
        ioFlags[&element] = resolved.ioFlag;
        ready.emplace(resolved.name, &element);
        return resolved.name;
    };
    for (EDFB_CElt* e : m_doc.GetElements()) {
        if (!e->IntersectsRect(visible)) continue;
        if (IsWatchedByName(e->GetKind())) {
            EDFB_CEltMonitor* shown = AsMonitored(e);
            if (shown == nullptr) continue;
            const std::string name = take(*e, e->GetName(), nullptr);
            // The resolved name is stored because ShowValueChange compares it directly with the
            // name of a change.
            if (!name.empty()) shown->SetMonitorName(name);
        } else if (EDFB_IsBlockKind(e->GetKind())) {
            EDFB_CElt* block1499 = e->GetKind() == EDFB_KIND_BLOCK1499 ? e : nullptr;
            for (EDFB_CElt* pin : e->OutputPins()) {
                EDFB_CEltMonitor* out = AsMonitored(pin);
                if (out == nullptr || out->GetMonitorName().empty()) continue;
                // Copied before take runs, which chooses the resource by the pin's own reference.
                if (block1499 != nullptr) {
                    pin->SetConfigurationReference(e->GetConfigurationReference());
                    pin->SetResourceReference(e->GetResourceReference());
                }
                // The resolved name is not stored in the pin: the next pass starts from the pin's
                // own name again, and ShowValueChange resolves it for each change.
                take(*pin, out->GetMonitorName(), block1499);
            }
        }
    }
    // Only the difference goes to the reader: what no longer shows is
    // removed, what newly shows is added once per name and resource. The
    // elements registered before may have left the diagram: only their
    // keys are used.
    std::set<std::string> after;
    for (const auto& [name, e] : ready) after.insert(ReadKey(name, *e));
    for (const std::string& key : m_registeredKeys) {
        if (after.count(key)) continue;
        // For "V1\nCfg\nRes" the separators are at 2 and 6, which gives "V1", "Cfg" and "Res"
        // back. RemoveVar takes the name last, unlike the key.
        const size_t first = key.find('\n'), second = key.find('\n', first + 1);
        m_pReader->RemoveVar(key.substr(first + 1, second - first - 1), key.substr(second + 1), key.substr(0, first));
    }
    std::set<std::string> added;
    std::set<std::pair<std::string, const EDFB_CElt*>> shownNow;
    for (const auto& [name, e] : ready) {
        const std::string key = ReadKey(name, *e);
        shownNow.emplace(name, e);
        std::string definition;
        if (m_registeredKeys.count(key)) {
            // The reader has the variable already: an element that newly
            // shows it reads the value now rather than at its next change.
            if (!m_registeredShown.count({name, e})) ReadAtOnce(name, *e);
        } else if (added.insert(key).second) {
            // Only the first element with a new key gets here; others with the same key share its
            // registration. AddVarInList takes the resource before the configuration, the reverse
            // of RemoveVar and ReadVarValue.
            if (m_pReader->AddVarInList(name, e->GetResourceName(), e->GetConfigurationName(), "",
                                        e->GetResourceNumber(), ioFlags[e]) != 1) {
                // A name the target does not know shows what it stands for.
                const auto [first, last] = ready.equal_range(name);
                for (auto it = first; it != last; ++it)
                    if (EDFB_CEltMonitor* shown = AsMonitored(it->second))
                        shown->SetValueText(DefinitionOf(*it->second, definition) ? definition : "???");
                continue;
            }
        }
        // Until a value arrives, an element without text shows its definition, if it has one.
        EDFB_CEltMonitor* shown = AsMonitored(e);
        if (shown != nullptr && shown->GetValueText().empty() && DefinitionOf(*e, definition))
            shown->SetValueText(definition);
    }
    m_registeredKeys = std::move(after);
    m_registeredShown = std::move(shownNow);
    m_registered = std::move(ready);
}

// Reads the visible variables and contacts directly instead of waiting for changes. Names that are
// not declared keep their text, while a failed read empties it. Block outputs and vertical
// connections are not read here.
void EDFB_CViewMonitor::ReadVisibleValues() {
    if (!m_bMonitoring || !m_view) return;
    Vek_CApp* app = Vek_CApp::Get();
    EDFB_CListVarLookup lookup(m_doc.GetListVar(), app ? &app->GetDataServer() : nullptr);
    const Place place = DocumentPlace();
    const EDFB_SRect visible = VisibleUnits();
    for (EDFB_CElt* e : m_doc.GetElements()) {
        if (!IsVariableKind(e->GetKind()) || !e->IntersectsRect(visible)) continue;
        const EDFB_SMonitorName resolved =
            EDFB_ComputeMonitoringName(e->GetName(), m_doc.m_strInstance, m_doc.GetPOUName(), lookup);
        EDFB_CEltMonitor* shown = AsMonitored(e);
        if (shown == nullptr || !resolved.declared) continue;
        std::string value, physical;
        if (m_pReader->ReadVarValue(place.configuration, place.resource, resolved.name, value, physical) != 1)
            value.clear();
        shown->SetValueText(value);
    }
    RedrawAll();
}

void EDFB_CViewMonitor::SetDisplayFormats(int32_t dintBase, int32_t realFormat) {
    // The reader gets the formats first, so that the values read next come back in them. When
    // monitoring is off, only this step has an effect.
    m_pReader->PutFormatValue(static_cast<uint16_t>(dintBase), static_cast<uint16_t>(realFormat));
    ReadVisibleValues();
}

// Takes one change from the reader; an empty name means there was none. The POU is joined on as in
// the resolved names, so "X" of "MAIN" is looked up as "X@MAIN".
bool EDFB_CViewMonitor::TakeValueChange() {
    if (!m_bMonitoring || !m_view) return false;
    std::string name, value, pou, resource, configuration, physical;
    m_pReader->GetVarChange(name, value, pou, resource, configuration, physical);
    if (name.empty()) return false;
    if (!pou.empty()) name += "@" + pou;
    ShowValueChange(name, value, resource, configuration);
    return true;
}

void EDFB_CViewMonitor::ShowValueChange(const std::string& changed, const std::string& value,
                                        const std::string& resource, const std::string& configuration) {
    if (!m_view) return;
    const std::string name = Upper(changed);
    // What is drawn, before and after the value changes: a TRUE or FALSE
    // value colours the links that leave too, and the old colour goes.
    std::vector<EDFB_CElt*> drawn;
    // Collected first and changed later, so that the redraw before the change covers every element
    // concerned. The second pointer is null for variables, which have no output point to mark.
    std::vector<std::pair<EDFB_CEltMonitor*, EDFB_CEltConnect*>> taking;
    for (EDFB_CElt* e : m_doc.GetElements()) {
        EDFB_CEltMonitor* variable = IsWatchedByName(e->GetKind()) ? AsMonitored(e) : nullptr;
        if (variable != nullptr && Upper(variable->GetMonitorName()) == name) {
            taking.emplace_back(variable, nullptr);
            drawn.push_back(e);
        } else if (EDFB_IsBlockKind(e->GetKind())) {
            const bool block1499 = e->GetKind() == EDFB_KIND_BLOCK1499;
            for (EDFB_CElt* pin : e->OutputPins()) {
                EDFB_CEltMonitor* out = AsMonitored(pin);
                // The resolved name is compared without folding its case, so this relies on
                // MonitoringName returning capitals.
                if (out == nullptr || MonitoringName(out->GetMonitorName()) != name) continue;
                // Blocks mapped to different resources can have outputs of the same name, so these
                // pins must match in place as well.
                if (block1499 && (Upper(pin->GetResourceName()) != Upper(resource) ||
                                  Upper(pin->GetConfigurationName()) != Upper(configuration)))
                    continue;
                taking.emplace_back(out, dynamic_cast<EDFB_CEltConnect*>(pin));
                drawn.push_back(pin);
            }
        } else if (e->GetKind() == EDFB_KIND_CONTACT) {
            // Its power may follow other values.
            drawn.push_back(e);
        }
    }
    // A change that no element shows causes no redraw, not even of the contacts gathered above.
    if (taking.empty()) return;
    m_view->RedrawElements(drawn);
    for (auto& [shown, point] : taking) {
        shown->SetValueText(value);
        if (point != nullptr) {
            point->SetValueReceived(1);
            point->SetOutputDrawn(0);
        }
    }
    m_view->RedrawElements(drawn);
    m_view->DrawOutputValues();
}

bool EDFB_CViewMonitor::IsLockedName(const std::string& name, const std::vector<std::string>& list) const {
    // The index is cut off before resolving, so "Tab[3]" is looked up as "Tab".
    const std::string key = MonitoringName(name.substr(0, name.find('[')));
    if (key.empty()) return false;
    for (const std::string& entry : list) {
        // An element of an array counts as its array; the POU part stays.
        const size_t at = entry.find('@');
        // In "TAB[3]@MAIN" the bracket is at 3 and the POU part at 6, so head and tail join to
        // "TAB@MAIN". With neither sign present, the whole entry is the head.
        const std::string head = entry.substr(0, std::min(entry.find('['), at));
        const std::string tail = at == std::string::npos ? std::string() : entry.substr(at);
        if (Upper(head + tail) == key) return true;
    }
    return false;
}

void EDFB_CViewMonitor::UpdateLockedVariables(const std::vector<std::string>& list) {
    // An unchanged list ends here, which saves resolving the name of every variable and contact
    // again.
    if (list == m_lastLocked) return;
    m_lastLocked = list;
    // Restarts the wait from this answer, so the timer does not ask again shortly after a new
    // list.
    m_lastLockRequest = QDateTime::currentSecsSinceEpoch();
    bool changed = false;
    for (EDFB_CElt* e : m_doc.GetElements()) {
        const int32_t locked = IsVariableKind(e->GetKind()) && IsLockedName(e->GetName(), list) ? 1 : 0;
        if (auto* variable = dynamic_cast<EDFB_CEltVariable*>(e)) {
            // The comma puts both actions under the one if, so the view is redrawn only when a
            // mark really changed.
            if (variable->GetLocked() != locked) variable->SetLocked(locked), changed = true;
        } else if (auto* contact = dynamic_cast<EDFB_CEltContact*>(e)) {
            if (contact->GetLocked() != locked) contact->SetLocked(locked), changed = true;
        }
    }
    if (changed) RedrawAll();
}

// True only when the reader reports the forcing as done. The target is worked out from the POU
// name and instance path that Start put into the view's context.
bool EDFB_CViewMonitor::ForceVariable(EDFB_CElt& element) {
    if (!m_bMonitoring || !m_view || !IsVariableKind(element.GetKind())) return false;
    Vek_CApp* app = Vek_CApp::Get();
    EDFB_CListVarLookup lookup(m_doc.GetListVar(), app ? &app->GetDataServer() : nullptr);
    const EDFB_SForceTarget target = EDFB_ComputeForceTarget(m_view->Context(), element.GetName(), lookup);
    // Ends without a message, since nothing was sent to the reader.
    if (!target.force) return false;
    const Place place = DocumentPlace();
    const int forced = m_pReader->ForceVarValue(place.configuration, place.resource, target.name, 0, 0, 0, 0, 0, "");
    if (forced != 1)
        m_doc.PostOutputMessage(m_pReader->ForceFailureText(target.name, place.resource));
    // The locked marks follow at once, not after the timer's wait.
    if (m_askLocked) m_askLocked();
    return forced == 1;
}

void EDFB_CViewMonitor::RedrawAll() {
    if (m_view) m_view->InvalidateView();
}

// May be called on the reader's thread, so it touches no element itself. The queued call runs on
// this object's thread and is dropped if the object is destroyed first. TakeValueChange takes a
// single change, so joining several notices into one call would leave changes waiting in the
// reader.
void EDFB_CViewMonitor::OnReadVarMessage(int32_t message, const std::string&) {
    if (message != WIB_MSG_READVAR_CHANGED) return;
    // One notice per queued change, taken on the view's thread.
    QMetaObject::invokeMethod(this, [this] { TakeValueChange(); }, Qt::QueuedConnection);
}

/*
 * Takes one waiting answer from the workbench link, picks the receivers by its kind and passes the
 * raw bytes on. Stepping notices and resource states are also parsed here, to find the views of
 * the right resource, to show a stepping error once and to ask again for the active view's call
 * stack. Between answers the class keeps nothing but its references to the frame and the link.
 */
#include "editors/graphic/Vek_DebugAnswers.h"

#include <cstring>
#include <new>

#include "editors/graphic/Vek_DebugTexts.h"
#include "platform/codepage/CodePage.h"
#include "platform/usermsg/UserMessages.h"

namespace {

constexpr const char* kCaption = "Vek";
constexpr uint16_t kCallStackMax = 1000;
// The cycle time answer: the resource name at 128, the time text at 256.
constexpr size_t kCycleTimeResource = 128;
constexpr size_t kCycleTimeText = 256;
constexpr size_t kCycleTimeSize = 306;

// FBD views are left out: they get neither breakpoint lists nor resolved steps, and a resource
// shown only in them causes no new list request.
bool TextView(Vek_IDebugView::Kind kind) {
    return kind == Vek_IDebugView::kIL || kind == Vek_IDebugView::kST || kind == Vek_IDebugView::kLD;
}

}  // namespace

Vek_CDebugAnswers::Vek_CDebugAnswers(Vek_IDebugFrame& frame, Vek_IWorkbenchLink& link)
    : m_frame(frame), m_link(link) {}

// The answer is fetched whatever its kind, even one that Dispatch then ignores or does not know.
// Without memory for the buffer, or with a failed or empty fetch, nothing is dispatched.
int Vek_CDebugAnswers::OnAnswerWaiting(int32_t kind) {
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(size_t(kVekAnswerBuffer), 0);
    } catch (const std::bad_alloc&) {
        plat::usermsg::MessageBox(Vek_DebugStr(VEK_IDS_MEMORY_ERROR), kCaption);
        return 0;
    }
    int32_t received = 0;
    if (m_link.GetMessage(buffer.data(), kVekAnswerBuffer, &received) != 1 || received <= 0) return 0;
    Dispatch(kind, buffer.data(), std::min(size_t(received), buffer.size()));
    return 0;
}

void Vek_CDebugAnswers::Dispatch(int32_t kind, const uint8_t* data, size_t size) {
    switch (kind) {
    case VEK_ANS_BREAKPOINT_LIST:
        // The list goes to the breakpoints dialog first and then falls through to the loop over
        // the text views that resolved steps use too.
        m_link.ListArrived();
        m_frame.FillBreakpointsDialog(data, size);
        [[fallthrough]];
    case VEK_ANS_RESOLVED_STEP:
        for (Vek_IDebugView* view : m_frame.GetDebugViews()) {
            if (!TextView(view->GetViewKind())) continue;
            if (kind == VEK_ANS_BREAKPOINT_LIST) {
                view->OnBreakpointList(data, size);
            } else {
                view->OnResolvedStep(data, size);
            }
        }
        break;
    case VEK_ANS_STEPPING: OnStepping(data, size); break;
    case VEK_ANS_CALL_STACK: m_frame.ShowCallStack(data, size); break;
    case VEK_ANS_RESOURCE_STATE: OnResourceState(data, size); break;
    case VEK_ANS_CYCLE_TIME: {
        // OnCycleTime writes the new time into the record it sends back, so it gets a copy of the
        // const data.
        std::vector<uint8_t> copy(data, data + size);
        OnCycleTime(copy.data(), copy.size());
        break;
    }
    case VEK_ANS_IGNORED: break;
    default: plat::usermsg::MessageBox("Vek -> UNKNOWN MESSAGE", kCaption); break;
    }
}

void Vek_CDebugAnswers::OnStepping(const uint8_t* data, size_t size) {
    const auto notice = vek_debug::ParseSteppingNotice(data, size);
    if (!notice) return;
    bool shown = false;
    for (Vek_IDebugView* view : m_frame.GetDebugViews()) {
        // Views of other resources get the notice too: a breakpoint table compares the resource
        // number itself and drops what is not its own.
        view->OnSteppingNotice(data, size);
        const Vek_SDocumentRefs refs = view->GetDocumentRefs();
        // Without the flag, two views of one resource would each bring up a box for the same
        // error.
        if (!shown && refs.resourceNumber == notice->resourceNumber) {
            shown = ShowSteppingError(view->GetResourceName(), refs.resourceNumber, notice->state);
        }
    }
    RequestCallStackOfActiveView();
}

// The state goes to the documents of the resource the answer names only:
// a state of another resource must not change their debug buttons.
void Vek_CDebugAnswers::OnResourceState(const uint8_t* data, size_t size) {
    const auto state = vek_debug::ParseResourceState(data, size);
    if (!state) return;
    bool shown = false;
    bool marks = false;  // a view of the resource shows breakpoint marks
    for (Vek_IDebugView* view : m_frame.GetDebugViews()) {
        const Vek_SDocumentRefs refs = view->GetDocumentRefs();
        if (refs.configRef != state->configRef || refs.resourceRef != state->resourceRef) continue;
        if (view->GetViewKind() == Vek_IDebugView::kFBD) {
            view->OnResourceState(data, size);
        } else {
            view->SetDocumentDebugState(state->state);
        }
        // Only remembered here, so three text views of the resource lead to one list request after
        // the loop, not three.
        marks = marks || TextView(view->GetViewKind());
        if (!shown) shown = ShowSteppingError(view->GetResourceName(), refs.resourceNumber, state->state);
    }
    // A resource that starts or stops may have had its breakpoints set on
    // the target since the views took their list (at the start of debugging,
    // after a download): the list, which reaches every view, says how they
    // stand now.
    if (marks) vek_debug::RequestBreakpoints(m_link);
    RequestCallStackOfActiveView();
}

void Vek_CDebugAnswers::OnCycleTime(uint8_t* data, size_t size) {
    if (size < kCycleTimeSize) return;
    auto text = [&](size_t offset, size_t end) {
        const char* field = reinterpret_cast<const char*>(data + offset);
        // The length is bounded by the field, so a text that fills it without a closing zero does
        // not run on into the next one.
        return std::string(field, strnlen(field, end - offset));
    };
    const std::string resource = text(kCycleTimeResource, kCycleTimeText);
    std::string cycleTime = text(kCycleTimeText, kCycleTimeSize);
    if (!m_frame.RunCycleTimeDialog(resource, cycleTime)) return;
    // One byte is kept for the closing zero: 306 - 256 - 1 = 49, so a time of 60 characters is cut
    // to 49. Clearing the field first leaves no tail of a longer old text; the bytes before it go
    // back as they came.
    const size_t room = kCycleTimeSize - kCycleTimeText - 1;
    std::memset(data + kCycleTimeText, 0, kCycleTimeSize - kCycleTimeText);
    std::memcpy(data + kCycleTimeText, cycleTime.data(), std::min(room, cycleTime.size()));
    m_link.PutMessage(VEK_REQ_CYCLE_TIME, data, int32_t(kCycleTimeSize));
}

bool Vek_CDebugAnswers::ShowSteppingError(const std::string& resourceName, int32_t number, int32_t state) {
    int text = 0;
    switch (state) {
    case 15: text = VEK_IDS_STEP_ERROR_GENERIC; break;
    case 16: text = VEK_IDS_STEP_ERROR_DIVIDE; break;
    case 17: text = VEK_IDS_STEP_ERROR_BOUND; break;
    default: return false;
    }
    m_frame.BringToForeground();
    // The resource's name is the database's 8-bit text; the message is UTF-8.
    plat::usermsg::MessageBox(std::to_string(number) + ": " + plat::codepage::ToUtf8(resourceName) + ": " +
                                  Vek_DebugStr(text),
                              kCaption);
    return true;
}

void Vek_CDebugAnswers::RequestCallStackOfActiveView() {
    // Cleared before the request, so the old stack does not stand while the answer is awaited, and
    // the bar stays empty when no view is active.
    m_frame.ClearCallStack();
    if (Vek_IDebugView* view = m_frame.GetActiveDebugView()) {
        const Vek_SDocumentRefs refs = view->GetDocumentRefs();
        vek_debug::RequestCallStack(m_link, refs.configRef, refs.resourceRef, 0, kCallStackMax);
    }
}

/*
 * Advances SFC charts one cycle at a time, holding a Chart record per POU while step activity and
 * times stay in the host's memory. AddChart has to be called in hierarchy order, because the
 * father search and SetTree read the tree from positions and levels in m_charts. RunCycle walks
 * that list, and for a chart it adopts the state found in memory, does a pending clear, then
 * starts or evolves it. Control and StartAt change states that RunCycle acts on when it next
 * reaches the chart. m_host is set only while RunCycle runs, which is how a kill decides between
 * clearing steps at once and leaving a flag.
 */
#include "simulator/kernel/Sim_Sfc.h"

#include <algorithm>

namespace sim_sfc {

// TIME values wrap at a day, as the interpreter's TIME arithmetic does.

// Codes of the SFC controls of a child.
constexpr uint16_t kStart = 187, kFreeze = 188, kKill = 189, kRestart = 190;

bool Contains(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The order of first insertion is kept, so Evolve activates the reached steps in the order their
// transitions cleared.
void AddOnce(std::vector<uint32_t>& list, uint32_t value) {
    if (!Contains(list, value)) list.push_back(value);
}

// Every VA of the links (from `base`) is one of the chart's steps (`steps`
// true) or transitions.
bool LinksInside(const std::vector<Sim_SfcElementLinks>& elements, const std::vector<uint32_t>& steps,
                 const std::vector<uint32_t>& transitions, bool ofSteps, uint32_t base) {
    for (const Sim_SfcElementLinks& e : elements) {
        const std::vector<uint32_t>& other = ofSteps ? transitions : steps;
        for (uint32_t va : e.predecessors)
            if (!Contains(other, base + va)) return false;
        for (uint32_t va : e.successors)
            if (!Contains(other, base + va)) return false;
    }
    return true;
}

// Turns instance offsets into VAs: with base 0x1000 the offset 40 becomes 0x1028.
std::vector<uint32_t> Moved(const std::vector<uint32_t>& vas, uint32_t base) {
    std::vector<uint32_t> moved;
    moved.reserve(vas.size());
    for (uint32_t va : vas) moved.push_back(base + va);
    return moved;
}

}  // namespace sim_sfc

using namespace sim_sfc;

// Builds the chart in a local and stores it only after the link check, so a refused chart leaves
// m_charts as it was.
bool Sim_CSfcEngine::AddChart(uint32_t pouNumber, uint16_t level, bool program, const Sim_CPouCode& code,
                              uint32_t base) {
    const Sim_SfcLinks& links = code.SfcLinks();
    Chart chart;
    chart.pou = pouNumber;
    chart.level = level;
    chart.program = program;
    // Only the address is kept, and Evolve and RunStepBlock read through it later, so the code
    // object must live as long as the chart is used.
    chart.code = &code;
    chart.base = base;
    // VAs are computed from the element's position. With base 0 and firstStep 1000, the third step
    // lies at 1000 + 2 * 40 = 1080.
    for (size_t i = 0; i < links.steps.size(); ++i)
        chart.steps.push_back(base + links.firstStep + static_cast<uint32_t>(i) * SIM_SFC_STEP_SIZE);
    for (size_t i = 0; i < links.transitions.size(); ++i)
        chart.transitions.push_back(base + links.firstTransition + static_cast<uint32_t>(i) * SIM_SFC_TRANSITION_SIZE);
    // A step may link only to transitions and a transition only to steps. This is checked up front
    // because Evolve later writes activity and time at the linked addresses without checking them
    // again.
    if (!LinksInside(links.steps, chart.steps, chart.transitions, true, base) ||
        !LinksInside(links.transitions, chart.steps, chart.transitions, false, base))
        return false;
    // The initial steps: those that follow a transition without preceding
    // steps.
    for (const Sim_SfcElementLinks& t : links.transitions)
        if (t.predecessors.empty())
            for (uint32_t step : t.successors) AddOnce(chart.initial, base + step);
    // The father: the nearest chart before it one level up.
    if (level > 0)
        for (size_t i = m_charts.size(); i-- > 0;)
            if (m_charts[i].level + 1 == level) {
                // The search runs backwards so the nearest candidate wins. With levels 0, 1, 2, 1
                // the last chart skips the two before it and gets index 0. Without a match the
                // father stays -1.
                chart.father = static_cast<int32_t>(i);
                break;
            }
    // This state is provisional: adopted is still false, so the first RunCycle replaces it with
    // what Adopt reads from the steps in memory.
    chart.state = program ? State::Starting : State::Inactive;
    m_charts.push_back(std::move(chart));
    return true;
}

// Marks the charts as adopted so that the next cycle takes the states set here and does not derive
// them from step activity in memory.
void Sim_CSfcEngine::Reset() {
    for (Chart& chart : m_charts) {
        chart.state = chart.program ? State::Starting : State::Inactive;
        chart.adopted = true;
    }
    // The next cycle then counts an elapsed time of 0 instead of the gap since the last cycle
    // before the reset.
    m_clockSet = false;
}

int32_t Sim_CSfcEngine::Find(uint32_t pouNumber) const {
    for (size_t i = 0; i < m_charts.size(); ++i)
        if (m_charts[i].pou == pouNumber) return static_cast<int32_t>(i);
    return -1;
}

// A base of 0 belongs to programs, so it matches no chart even though their records hold that
// value.
bool Sim_CSfcEngine::ChartAt(uint32_t base, uint32_t& pouNumber) const {
    for (const Chart& chart : m_charts)
        if (chart.base == base && base != 0) {
            pouNumber = chart.pou;
            return true;
        }
    return false;
}

bool Sim_CSfcEngine::IsStep(uint32_t va) const {
    return std::any_of(m_charts.begin(), m_charts.end(), [&](const Chart& c) { return Contains(c.steps, va); });
}

// A chart that is still Starting falls into the default case and reads as active, so code that has
// just started a child sees 1 before the child has run. On false, status is left untouched.
bool Sim_CSfcEngine::Status(uint32_t pouNumber, int32_t& status) const {
    const int32_t i = Find(pouNumber);
    if (i < 0) return false;
    switch (m_charts[static_cast<size_t>(i)].state) {
    case State::Inactive: status = SIM_SFC_INACTIVE; break;
    case State::Frozen: status = SIM_SFC_FROZEN; break;
    default: status = SIM_SFC_ACTIVE; break;
    }
    return true;
}

// ---- memory

bool Sim_CSfcEngine::Active(Sim_ISfcHost& host, uint32_t stepVa) {
    // Memory the host does not have counts as an inactive step, and a value other than 0 counts as
    // active.
    const uint8_t* x = host.SfcBytes(stepVa + SIM_SFC_STEP_X, 1);
    return x && *x != 0;
}

void Sim_CSfcEngine::SetActive(Sim_ISfcHost& host, uint32_t stepVa, bool active) {
    if (uint8_t* x = host.SfcBytes(stepVa + SIM_SFC_STEP_X, 1)) *x = active ? 1 : 0;
}

uint32_t Sim_CSfcEngine::Time(Sim_ISfcHost& host, uint32_t stepVa) {
    const uint8_t* t = host.SfcBytes(stepVa + SIM_SFC_STEP_T, 4);
    if (!t) return 0;
    uint32_t v = 0;
    // Byte i has weight 8 * i bits and is fetched from the mirrored place on a big-endian target.
    // 1000 ms is stored there as 00 00 03 E8, so i = 0 reads t[3] = E8 and i = 1 reads t[2] = 03.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(t[m_bigEndian ? 3 - i : i]) << (8 * i);
    return v;
}

void Sim_CSfcEngine::SetTime(Sim_ISfcHost& host, uint32_t stepVa, uint32_t ms) {
    uint8_t* t = host.SfcBytes(stepVa + SIM_SFC_STEP_T, 4);
    if (!t) return;
    for (int i = 0; i < 4; ++i) t[m_bigEndian ? 3 - i : i] = static_cast<uint8_t>(ms >> (8 * i));
}

// ---- control of the children

void Sim_CSfcEngine::SetTree(size_t index, State from, State to, Sim_ISfcHost* host) {
    // The descendants follow their chart in the hierarchy order.
    for (size_t i = index; i < m_charts.size(); ++i) {
        // The subtree ends at the first chart that is not deeper than its root. With levels 0, 1,
        // 2, 1 and index 1, the charts 1 and 2 are handled and chart 3 ends the loop.
        if (i > index && m_charts[i].level <= m_charts[index].level) break;
        Chart& chart = m_charts[i];
        // Without this, a chart not yet met in a cycle would have its new state overwritten by
        // Adopt.
        chart.adopted = true;
        if (to == State::Inactive) {
            chart.state = State::Inactive;
            // With no host there is no memory to write, so the clearing is left to the next
            // RunCycle.
            chart.clear = !host;
            if (host)
                for (uint32_t step : chart.steps) SetActive(*host, step, false);
        } else if (chart.state == from || (from == State::Active && chart.state == State::Starting)) {
            // Charts in other states keep theirs: a freeze leaves an inactive descendant inactive,
            // and a restart wakes only frozen ones.
            chart.state = to;
        }
    }
}

// Programs are refused like unknown POUs, since only children are controlled this way. m_host is
// passed on as it stands, null outside a cycle.
Sim_VmStatus Sim_CSfcEngine::Control(uint16_t code, uint32_t child) {
    const int32_t found = Find(child);
    if (found < 0 || m_charts[static_cast<size_t>(found)].program) return Sim_VmStatus::BadParameter;
    const size_t index = static_cast<size_t>(found);
    Chart& chart = m_charts[index];
    switch (code) {
    case kStart:
        chart.adopted = true;
        // A child that is running or frozen is left alone, and the request still answers Ok.
        if (chart.state == State::Inactive) chart.state = State::Starting;
        return Sim_VmStatus::Ok;
    case kFreeze: SetTree(index, State::Active, State::Frozen, m_host); return Sim_VmStatus::Ok;
    case kKill:
        // Forgets a start step that was not used yet, so that a later plain start begins at the
        // initial steps.
        chart.startAt.clear();
        SetTree(index, State::Active, State::Inactive, m_host);
        return Sim_VmStatus::Ok;
    case kRestart: SetTree(index, State::Frozen, State::Active, m_host); return Sim_VmStatus::Ok;
    default: return Sim_VmStatus::Unsupported;
    }
}

Sim_VmStatus Sim_CSfcEngine::StartAt(uint32_t child, uint32_t stepVa) {
    const int32_t found = Find(child);
    if (found < 0 || m_charts[static_cast<size_t>(found)].program) return Sim_VmStatus::BadParameter;
    Chart& chart = m_charts[static_cast<size_t>(found)];
    if (!Contains(chart.steps, stepVa)) return Sim_VmStatus::BadParameter;
    chart.adopted = true;
    if (chart.state == State::Inactive) {
        chart.state = State::Starting;
        // RunCycle takes this step in place of the initial ones and empties the list, so it serves
        // one start.
        chart.startAt = {stepVa};
    }
    return Sim_VmStatus::Ok;
}

// ---- cycle

void Sim_CSfcEngine::Adopt(Sim_ISfcHost& host, Chart& chart) {
    chart.adopted = true;
    const bool any = std::any_of(chart.steps.begin(), chart.steps.end(), [&](uint32_t s) { return Active(host, s); });
    // A program without an active step begins afresh, while a child in the same position waits to
    // be started.
    if (any) chart.state = State::Active;
    else chart.state = chart.program ? State::Starting : State::Inactive;
}

// Charts are handled in list order, so a child started by its father's code, standing later in the
// list, starts in the same cycle.
Sim_VmStatus Sim_CSfcEngine::RunCycle(Sim_ISfcHost& host, uint32_t nowMs) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const uint32_t elapsed = m_clockSet ? nowMs - m_lastMs : 0;
    m_clockSet = true;
    m_lastMs = nowMs;
    m_host = &host;
    Sim_VmStatus status = Sim_VmStatus::Ok;
    for (Chart& chart : m_charts) {
        if (!chart.adopted) Adopt(host, chart);
        // This comes before the start below, so that a chart killed and started again between two
        // cycles loses its old steps first.
        if (chart.clear)
            for (uint32_t step : chart.steps) SetActive(host, step, false);
        chart.clear = false;
        if (chart.state == State::Starting) {
            // Set before the actions run, because RunActions stops as soon as the state is not
            // Active.
            chart.state = State::Active;
            // A copy is needed, as startAt is emptied on the next line while the steps are still
            // to be activated.
            const std::vector<uint32_t> first = chart.startAt.empty() ? chart.initial : chart.startAt;
            chart.startAt.clear();
            for (uint32_t step : chart.steps) SetActive(host, step, false);
            for (uint32_t step : first) {
                SetActive(host, step, true);
                SetTime(host, step, 0);
            }
            status = RunActions(host, chart, {}, first);
        } else if (chart.state == State::Active) {
            status = Evolve(host, chart, elapsed);
        }
        // A status that is not fatal is dropped and the following charts still run.
        if (status != Sim_VmStatus::Ok && host.Fatal(status)) break;
        status = Sim_VmStatus::Ok;
    }
    m_host = nullptr;
    return status;
}

// An unknown VA gives steps.size(), which RunStepBlock tests for.
size_t Sim_CSfcEngine::StepIndex(const Chart& chart, uint32_t stepVa) const {
    return static_cast<size_t>(std::find(chart.steps.begin(), chart.steps.end(), stepVa) - chart.steps.begin());
}

Sim_VmStatus Sim_CSfcEngine::Evolve(Sim_ISfcHost& host, Chart& chart, uint32_t elapsed) {
    const Sim_SfcLinks& links = chart.code->SfcLinks();
    // A snapshot taken before the transitions are looked at. Steps reached below do not enter it,
    // so a token passes one transition per cycle at most.
    std::vector<uint32_t> active;
    for (uint32_t step : chart.steps)
        if (Active(host, step)) {
            active.push_back(step);
            // A step's time is a TIME: it wraps in its 32 bits.
            SetTime(host, step, Time(host, step) + elapsed);
        }
    // The transitions that follow active steps, in the chart's order; a step
    // taken by one is not taken again by the next.
    std::vector<uint32_t> left, reached;
    for (size_t j = 0; j < links.transitions.size(); ++j) {
        // A program's links are VAs already; an SFC block's are moved to its
        // instance.
        std::vector<uint32_t> moved;
        // The assignment yields a reference to moved, which is declared outside the expression so
        // that before stays valid for the rest of the iteration.
        const std::vector<uint32_t>& before =
            chart.base ? (moved = Moved(links.transitions[j].predecessors, chart.base))
                       : links.transitions[j].predecessors;
        // all_of is true for an empty list, so without this line a start transition would clear in
        // every cycle.
        if (before.empty()) continue;
        // Where two transitions follow the same step, the first to clear puts it in left, and the
        // second is then neither enabled nor has its condition run.
        const bool enabled = std::all_of(before.begin(), before.end(), [&](uint32_t s) {
            return Contains(active, s) && !Contains(left, s);
        });
        if (!enabled) continue;
        const uint32_t va = chart.transitions[j];
        // Elements are numbered steps first, then transitions: with 5 steps, the transition j = 2
        // is element 7.
        const uint32_t element = static_cast<uint32_t>(links.steps.size() + j);
        // A transition without a condition (no code) is always TRUE, as in
        // the C target's code of a chart.
        const Sim_CodeBlock* condition = chart.code->FindBlock(Sim_BlockKind::Transition, element);
        const bool always = !condition || condition->count == 0;
        if (!always) {
            const Sim_VmStatus status = host.RunSfcBlock(*chart.code, *condition, va, true, chart.base);
            if (status != Sim_VmStatus::Ok && host.Fatal(status)) return status;
        }
        const uint8_t* r = host.SfcBytes(va + SIM_SFC_TRANSITION_R, 1);
        // The force is asked for last, so a forced clearing, which is taken once, is not used up
        // when the condition is true by itself.
        if (!always && (!r || *r == 0) && !host.ForcedClearing(va)) continue;
        if (!host.SfcEvent(chart.pou, va, SIM_SFC_CLEARING)) return Sim_VmStatus::Stopped;
        // The moves are only collected here. Memory changes after the loop, so the conditions of
        // later transitions still see the activity from before.
        for (uint32_t s : before) AddOnce(left, s);
        for (uint32_t s : links.transitions[j].successors) AddOnce(reached, chart.base + s);
    }
    // A step both left and reached stays active and starts again.
    for (uint32_t s : left)
        if (!Contains(reached, s)) {
            SetActive(host, s, false);
            if (!host.SfcEvent(chart.pou, s, SIM_SFC_DEACTIVATION)) return Sim_VmStatus::Stopped;
        }
    for (uint32_t s : reached) {
        SetActive(host, s, true);
        SetTime(host, s, 0);
        if (!host.SfcEvent(chart.pou, s, SIM_SFC_ACTIVATION)) return Sim_VmStatus::Stopped;
    }
    return RunActions(host, chart, left, reached);
}

Sim_VmStatus Sim_CSfcEngine::RunStepBlock(Sim_ISfcHost& host, const Chart& chart, Sim_BlockKind kind,
                                          uint32_t stepVa) {
    const size_t index = StepIndex(chart, stepVa);
    if (index >= chart.steps.size()) return Sim_VmStatus::Ok;
    // Action blocks are found by the step's position in the chart, not by its VA. A step without
    // such a block has nothing to run and counts as Ok.
    const Sim_CodeBlock* block = chart.code->FindBlock(kind, static_cast<uint32_t>(index));
    return block ? host.RunSfcBlock(*chart.code, *block, stepVa, false, chart.base) : Sim_VmStatus::Ok;
}

Sim_VmStatus Sim_CSfcEngine::RunActions(Sim_ISfcHost& host, const Chart& chart, const std::vector<uint32_t>& left,
                                        const std::vector<uint32_t>& reached) {
    struct Pass {
        Sim_BlockKind kind;
        const std::vector<uint32_t>* steps;  // nullptr: every active step
    };
    // Each pass covers the whole chart before the next begins, so a P1 action can rely on the P0
    // actions of the steps left having run.
    const Pass passes[] = {{Sim_BlockKind::StepP0, &left}, {Sim_BlockKind::StepP1, &reached}, {Sim_BlockKind::StepN, nullptr}};
    for (const Pass& pass : passes)
        for (uint32_t step : chart.steps) {
            // A chart frozen or killed by its own actions stops running them.
            if (chart.state != State::Active) return Sim_VmStatus::Ok;
            // P0 and P1 go by the collected lists, but N reads the activity at that moment, so a
            // step reached in this cycle already runs its N action.
            if (pass.steps ? !Contains(*pass.steps, step) : !Active(host, step)) continue;
            const Sim_VmStatus status = RunStepBlock(host, chart, pass.kind, step);
            if (status != Sim_VmStatus::Ok && host.Fatal(status)) return status;
        }
    return Sim_VmStatus::Ok;
}

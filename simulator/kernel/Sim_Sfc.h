#pragma once
// The SFC engine of a resource (Sim_CSfcEngine): the token evolution of its
// SFC programs and of their SFC children, once per cycle, between the cyclic
// programs that run before the SFC and those that run after it.
//
// Takes: the SFC POUs of the image's hierarchy ("__DEFHIE", in its order: a
// chart at level n + 1 is a child of the nearest chart before it at level
// n), each with its decoded code (its chart: steps, transitions and their
// links, by the VAs of their state variables; its step actions and
// transition conditions as code blocks). Leaves: the state variables kept
// up to date in the resource memory (a step's activity X and its time T in
// ms; a transition's receptivity R is what its condition wrote), the
// actions run.
//
// A cycle of an active chart: the step times grow by the time since the
// last cycle; every transition whose preceding steps are all active (and
// not taken by a transition before it in the chart's order) has its
// condition evaluated; the transitions found true clear their preceding
// steps and set their following ones (time 0); then the P0 actions of the
// steps left run, the P1 actions of the steps reached, and the N actions of
// every active step. A chart that starts (a program at the first cycle, a
// child at GSTART) activates its initial steps, the steps that follow a
// transition without preceding steps ("__GT0"), and runs their actions,
// with no transition evaluated in that cycle.
//
// The children are controlled from the code of their parents: GSTART starts
// an inactive child, GKILL makes it and its descendants inactive (every step
// cleared; at the next cycle when it comes from outside one), GFREEZE
// freezes it and its descendants (nothing evolves or runs, the steps keep
// their activity and their times stand still), GRST restarts a frozen child from where it
// was frozen. GSTATUS answers 0 inactive, 1 active, 2 frozen.
//
// The activity of the steps lives in the memory only: a chart met again
// after an on-line change goes on from the steps the memory has active.
#include <cstdint>
#include <vector>

#include "simulator/vm/Sim_PouCode.h"
#include "simulator/vm/Sim_VmInterfaces.h"

// The layout of the state variables for the simulator's memory model:
// offsets of the fields the engine keeps.
inline constexpr uint32_t SIM_SFC_STEP_X = 0;        // BOOL activity
inline constexpr uint32_t SIM_SFC_STEP_T = 8;        // TIME since activation, ms
inline constexpr uint32_t SIM_SFC_STEP_S = 17;       // SINT breakpoint state
inline constexpr uint32_t SIM_SFC_TRANSITION_R = 0;  // BOOL receptivity
inline constexpr uint32_t SIM_SFC_TRANSITION_S = 3;  // SINT breakpoint state
// The sizes of a step's and a transition's state variable: the variables of
// one chart follow each other in the order of its elements.
inline constexpr uint32_t SIM_SFC_STEP_SIZE = 40;
inline constexpr uint32_t SIM_SFC_TRANSITION_SIZE = 20;

// Values of GSTATUS.
enum Sim_ESfcStatus : int32_t { SIM_SFC_INACTIVE = 0, SIM_SFC_ACTIVE = 1, SIM_SFC_FROZEN = 2 };

// What the engine needs of the kernel.
class Sim_ISfcHost {
public:
    virtual ~Sim_ISfcHost() = default;
    // The bytes [va, va + size) of the resource memory, nullptr outside.
    virtual uint8_t* SfcBytes(uint32_t va, uint32_t size) = 0;
    // Runs one block of an SFC POU: an action of the step at `elementVa` or
    // the condition of the transition there; `instanceVa` is the instance
    // of an SFC block's chart (0 for a program). A status other than Ok that
    // `Fatal` answers true for ends the cycle.
    virtual Sim_VmStatus RunSfcBlock(const Sim_CPouCode& pou, const Sim_CodeBlock& block, uint32_t elementVa,
                                     bool transition, uint32_t instanceVa) = 0;
    virtual bool Fatal(Sim_VmStatus status) const = 0;
    // An event the debugger may stop at: kind 1 the step at `elementVa`
    // activated, 2 deactivated, 3 the transition there cleared. False ends
    // the cycle.
    virtual bool SfcEvent(uint32_t pouNumber, uint32_t elementVa, uint8_t kind) { return true; }
    // Whether the debugger forced the transition at `va` to clear (taken once).
    virtual bool ForcedClearing(uint32_t va) { return false; }
};

// Kinds of the SFC events.
enum : uint8_t { SIM_SFC_ACTIVATION = 1, SIM_SFC_DEACTIVATION = 2, SIM_SFC_CLEARING = 3 };

class Sim_CSfcEngine {
public:
    explicit Sim_CSfcEngine(bool bigEndian) : m_bigEndian(bigEndian) {}

    // Adds an SFC POU at its hierarchy level; `program` for an SFC program
    // (started with the resource), else an SFC child. In hierarchy order.
    // False (the chart is left out) when its links name a VA that is not
    // one of its steps and transitions. The chart of an SFC function block
    // lies in an instance: its links are offsets from `base`, the
    // instance's VA.
    bool AddChart(uint32_t pouNumber, uint16_t level, bool program, const Sim_CPouCode& code, uint32_t base = 0);
    size_t ChartCount() const { return m_charts.size(); }

    // A cold start: the programs start again from their initial steps at
    // the next cycle, the children are inactive (the memory was reset).
    void Reset();

    // One cycle of every chart at the time `nowMs`; the first fatal status
    // of a block ends it (Ok otherwise).
    Sim_VmStatus RunCycle(Sim_ISfcHost& host, uint32_t nowMs);

    // GSTART, GFREEZE, GKILL, GRST (187-190) of the child POU `child`;
    // Unsupported for another code, BadParameter for a POU that is not an
    // SFC child.
    Sim_VmStatus Control(uint16_t code, uint32_t child);
    // GSTART of the child POU `child` at the step whose state variable is at
    // `stepVa` instead of its initial steps; BadParameter for a POU that is
    // not an SFC child or a VA that is not one of its steps.
    Sim_VmStatus StartAt(uint32_t child, uint32_t stepVa);
    // The GSTATUS of an SFC POU; false when it is none.
    bool Status(uint32_t pouNumber, int32_t& status) const;
    // The POU of the chart that lies at `base` (an SFC block's instance);
    // false when none does.
    bool ChartAt(uint32_t base, uint32_t& pouNumber) const;
    // Whether `va` is the state variable of a step of a chart.
    bool IsStep(uint32_t va) const;

private:
    enum class State { Inactive, Starting, Active, Frozen };
    struct Chart {
        uint32_t pou = 0;
        uint16_t level = 0;
        bool program = false;
        const Sim_CPouCode* code = nullptr;
        uint32_t base = 0;    // added to the links' values
        int32_t father = -1;  // index of the father chart
        State state = State::Inactive;
        bool adopted = false;  // the state was taken from the memory
        bool clear = false;    // killed outside a cycle: its steps are cleared at the next
        std::vector<uint32_t> steps, transitions;  // VAs in element order
        std::vector<uint32_t> initial;  // steps that follow a start transition
        std::vector<uint32_t> startAt;  // the step of a start at a given step
    };

    int32_t Find(uint32_t pouNumber) const;
    void Adopt(Sim_ISfcHost& host, Chart& chart);
    // Sets every state of the chart and its descendants to `state` (Kill
    // also clears their steps).
    void SetTree(size_t chart, State from, State to, Sim_ISfcHost* host);
    Sim_VmStatus Evolve(Sim_ISfcHost& host, Chart& chart, uint32_t elapsed);
    Sim_VmStatus RunActions(Sim_ISfcHost& host, const Chart& chart, const std::vector<uint32_t>& left,
                            const std::vector<uint32_t>& reached);
    Sim_VmStatus RunStepBlock(Sim_ISfcHost& host, const Chart& chart, Sim_BlockKind kind, uint32_t stepVa);
    size_t StepIndex(const Chart& chart, uint32_t stepVa) const;

    bool Active(Sim_ISfcHost& host, uint32_t stepVa);
    void SetActive(Sim_ISfcHost& host, uint32_t stepVa, bool active);
    uint32_t Time(Sim_ISfcHost& host, uint32_t stepVa);
    void SetTime(Sim_ISfcHost& host, uint32_t stepVa, uint32_t ms);

    bool m_bigEndian;
    std::vector<Chart> m_charts;
    bool m_clockSet = false;
    uint32_t m_lastMs = 0;
    Sim_ISfcHost* m_host = nullptr;  // during a cycle
};

#pragma once
// The TIC interpreter (Sim_CVm): runs the blocks of a decoded POU code
// module over the resource memory. What each instruction does is described
// in simulator/docs/instructions.md.
//
// Takes: the environment (memory, call handlers, kernel), a decoded POU and
// the frame its caller gives. Leaves: the memory changed, the status of the
// run and the instruction it stopped at. Keeps between runs: the previous
// values of the edge detections (per POU, place and instance).
#include "simulator/vm/Sim_PouCode.h"
#include "simulator/vm/Sim_VmInterfaces.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

class Sim_CVm {
public:
    explicit Sim_CVm(const Sim_VmEnvironment& environment) : m_env(environment) {}

    // Runs one block until its end block, a return or its last instruction.
    Sim_VmStatus Run(const Sim_CPouCode& pou, const Sim_CodeBlock& block, Sim_VmFrame& frame);
    // Runs the POU's body (its first block); Ok for a POU without code.
    Sim_VmStatus RunBody(const Sim_CPouCode& pou, Sim_VmFrame& frame);

    // The most instructions one run executes (0: no limit); beyond it the run
    // stops with InstructionLimit.
    void SetInstructionLimit(uint64_t limit) { m_limit = limit; }
    // The instruction index of the last run's stop, and a text on a fault.
    size_t GetStopIndex() const { return m_stop; }
    const std::string& GetError() const { return m_error; }
    // Forgets the previous values of the edge detections.
    void ResetEdges() { m_edges.clear(); }

private:
    struct Num;
    class Run_;
    friend class Run_;

    Sim_VmEnvironment m_env;
    uint64_t m_limit = 0;
    size_t m_stop = 0;
    std::string m_error;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, bool> m_edges;
    // The pushed parameter lists of the runs under way, one for each depth
    // of calls (each list stays where it is when a deeper call adds one).
    std::vector<std::unique_ptr<Sim_VmParams>> m_pushed;
    size_t m_depth = 0;
    // The memory's view as last taken (linear or not), for the runs and
    // calls while its stamp holds.
    Sim_VmLinearView m_view;
    bool m_viewLinear = false;
    Sim_VmParams& TakePushed() {
        if (m_depth == m_pushed.size()) m_pushed.push_back(std::make_unique<Sim_VmParams>());
        Sim_VmParams& pushed = *m_pushed[m_depth++];
        pushed.clear();
        return pushed;
    }
};

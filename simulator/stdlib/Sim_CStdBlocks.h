#pragma once
// The standard function blocks (bistables, edge detectors, counters,
// timers), executed over the bytes of an instance in the resource's memory.
//
// An instance holds exactly what the build lays out for the class: its
// inputs then its outputs, in parameter order, each at the next offset
// aligned for its type (alignment capped at the target's largest
// alignment), in the target's byte order. The block's own memory that the
// instance has no member for (the previous value of an edge input, a
// timer's running time) is kept here, per instance, under a key the caller
// chooses (the instance's address): a cold start or a download forgets it
// (ForgetAll), an on-line change that moves an instance carries it (Move).
//
// Timers read the kernel's millisecond clock passed to each call; elapsed
// times are counted between calls, so the clock may wrap.
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "simulator/stdlib/Sim_StdStatus.h"
#include "simulator/stdlib/Sim_Value.h"

// Class numbers of the standard blocks (the numbers of "__DEFFBL").
enum Sim_StdBlockNumber : int32_t {
    SIM_FBL_SR = 1,
    SIM_FBL_RS = 2,
    SIM_FBL_R_TRIG = 3,
    SIM_FBL_F_TRIG = 4,
    SIM_FBL_CTU = 5,
    SIM_FBL_CTD = 6,
    SIM_FBL_CTUD = 7,
    SIM_FBL_TP = 8,
    SIM_FBL_TON = 9,
    SIM_FBL_TOF = 10,
};

// A member of a standard block's instance, in layout order.
struct Sim_StdMember {
    const char* name;
    Sim_TicType type;
    bool output;
};

struct Sim_StdBlockInfo {
    int32_t number;
    const char* name;
    std::span<const Sim_StdMember> members;
};

// What lays out an instance: the target's largest alignment (its alignment
// number) and its byte order.
struct Sim_InstanceModel {
    uint32_t maxAlign = 4;
    Sim_ByteOrder byteOrder = Sim_ByteOrder::Little;
};

class Sim_CStdBlocks {
public:
    explicit Sim_CStdBlocks(Sim_InstanceModel model = {}) : m_model(model) {}

    // The class of a number or of a name (case-blind); nullptr when none.
    static const Sim_StdBlockInfo* Find(int32_t number);
    static const Sim_StdBlockInfo* FindByName(std::string_view name);
    static std::span<const Sim_StdBlockInfo> All();

    // The members' offsets, in member order, and the instance size (the
    // end of the last member rounded up to the largest member alignment).
    std::vector<uint32_t> Offsets(const Sim_StdBlockInfo& block) const;
    uint32_t InstanceSize(const Sim_StdBlockInfo& block) const;
    const Sim_InstanceModel& GetModel() const { return m_model; }

    // Runs one call of the block over its instance: reads the inputs,
    // writes the outputs. A class that is not a standard block gives
    // SIM_STD_UNKNOWN, an instance shorter than the layout
    // SIM_STD_SHORT_INSTANCE; neither touches the instance.
    Sim_StdResult Execute(int32_t classNumber, uint32_t instanceKey, std::span<uint8_t> instance, uint32_t nowMs);
    Sim_StdResult Execute(std::string_view className, uint32_t instanceKey, std::span<uint8_t> instance,
                          uint32_t nowMs);

    // Forget the blocks' own memory: all of it, or one instance's.
    void ForgetAll() { m_hidden.clear(); }
    void Forget(uint32_t instanceKey) { m_hidden.erase(instanceKey); }
    // The memory of the instance at `from` is now that of `to`.
    void Move(uint32_t from, uint32_t to);

    // What a block keeps between calls beside its instance.
    struct Hidden {
        int32_t classNumber = 0;
        bool previous[2] = {false, false};  // edge inputs (CU/CLK/IN, CD)
        bool running = false;               // a timer that is timing
        uint32_t last = 0;                  // clock at the previous call of a running timer
        uint64_t elapsed = 0;               // time counted since the timer started
    };

private:
    Sim_InstanceModel m_model;
    std::unordered_map<uint32_t, Hidden> m_hidden;
};

/*
 * Runs one call of a bistable, edge detector, counter or timer directly on the bytes of its
 * instance. Execute finds the class in kBlocks, computes the member offsets, loads the members
 * into a Frame, runs the body for the class and writes the outputs back. State that shows as an
 * output, such as Q1 or CV, lives in the instance, while edge memory and timer state live in
 * m_hidden under the caller's key. The bodies address members by index, which ties them to the
 * order of the member tables.
 */
#include "simulator/stdlib/Sim_CStdBlocks.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/text/Text.h"

namespace sim_fbl {

constexpr bool kIn = false, kOut = true;

// The members of each class: inputs, then outputs, in parameter order.
constexpr Sim_StdMember kSr[] = {{"S1", SIM_TIC_BOOL, kIn}, {"R", SIM_TIC_BOOL, kIn}, {"Q1", SIM_TIC_BOOL, kOut}};
// Set comes first and reset second, as in kSr, so Bistable can use the same indices for both
// classes.
constexpr Sim_StdMember kRs[] = {{"S", SIM_TIC_BOOL, kIn}, {"R1", SIM_TIC_BOOL, kIn}, {"Q1", SIM_TIC_BOOL, kOut}};
constexpr Sim_StdMember kTrig[] = {{"CLK", SIM_TIC_BOOL, kIn}, {"Q", SIM_TIC_BOOL, kOut}};
constexpr Sim_StdMember kCtu[] = {{"CU", SIM_TIC_BOOL, kIn},
                                  {"R", SIM_TIC_BOOL, kIn},
                                  {"PV", SIM_TIC_INT, kIn},
                                  {"Q", SIM_TIC_BOOL, kOut},
                                  {"CV", SIM_TIC_INT, kOut}};
constexpr Sim_StdMember kCtd[] = {{"CD", SIM_TIC_BOOL, kIn},
                                  {"LD", SIM_TIC_BOOL, kIn},
                                  {"PV", SIM_TIC_INT, kIn},
                                  {"Q", SIM_TIC_BOOL, kOut},
                                  {"CV", SIM_TIC_INT, kOut}};
// The order fixes both the byte layout and the indices in Ctud: PV is 4, QU 5, QD 6 and CV 7.
// Moving a member here means changing the body too.
constexpr Sim_StdMember kCtud[] = {{"CU", SIM_TIC_BOOL, kIn}, {"CD", SIM_TIC_BOOL, kIn},  {"R", SIM_TIC_BOOL, kIn},
                                   {"LD", SIM_TIC_BOOL, kIn}, {"PV", SIM_TIC_INT, kIn},   {"QU", SIM_TIC_BOOL, kOut},
                                   {"QD", SIM_TIC_BOOL, kOut}, {"CV", SIM_TIC_INT, kOut}};
// Shared by TP, TON and TOF, whose bodies all rely on IN, PT, Q and ET being 0 to 3.
constexpr Sim_StdMember kTimer[] = {{"IN", SIM_TIC_BOOL, kIn},
                                    {"PT", SIM_TIC_TIME, kIn},
                                    {"Q", SIM_TIC_BOOL, kOut},
                                    {"ET", SIM_TIC_TIME, kOut}};

constexpr Sim_StdBlockInfo kBlocks[] = {
    {SIM_FBL_SR, "SR", kSr},       {SIM_FBL_RS, "RS", kRs},       {SIM_FBL_R_TRIG, "R_TRIG", kTrig},
    {SIM_FBL_F_TRIG, "F_TRIG", kTrig}, {SIM_FBL_CTU, "CTU", kCtu}, {SIM_FBL_CTD, "CTD", kCtd},
    {SIM_FBL_CTUD, "CTUD", kCtud}, {SIM_FBL_TP, "TP", kTimer},    {SIM_FBL_TON, "TON", kTimer},
    {SIM_FBL_TOF, "TOF", kTimer},
};

// A type aligns to its own size, capped at maxAlign. The result is at least 1 even for a zero size
// or a zero maxAlign, because RoundUp divides by it.
uint32_t AlignmentOf(Sim_TicType type, uint32_t maxAlign) {
    const uint32_t size = std::max<uint32_t>(Sim_StorageSize(type), 1);
    return std::max<uint32_t>(std::min(size, maxAlign), 1);
}

// Next multiple of `align` at or above `offset`: 5 with alignment 4 gives (5 + 3) / 4 * 4 = 8, and
// 8 stays 8.
uint32_t RoundUp(uint32_t offset, uint32_t align) { return (offset + align - 1) / align * align; }

// The members of one call as values, read from and written back to the
// instance. Members are named by their index in the class's member list.
class Frame {
public:
    Frame(const Sim_StdBlockInfo& block, std::vector<uint32_t> offsets, std::span<uint8_t> bytes,
          Sim_ByteOrder order)
        : m_block(block), m_offsets(std::move(offsets)), m_bytes(bytes), m_order(order) {}

    // Has to succeed before any accessor is used, since it sizes m_values and gives each value its
    // type. False means a member could not be read from the bytes; nothing has been written by
    // then.
    bool Load() {
        m_values.resize(m_block.members.size());
        for (size_t k = 0; k < m_values.size(); ++k)
            if (!Sim_LoadValue(m_bytes, m_offsets[k], m_block.members[k].type, m_order, m_values[k])) return false;
        return true;
    }
    // Inputs are skipped, so the caller's input bytes stay as they were.
    void StoreOutputs() const {
        for (size_t k = 0; k < m_values.size(); ++k)
            if (m_block.members[k].output) Sim_StoreValue(m_bytes, m_offsets[k], m_values[k], m_order);
    }

    bool Bool(size_t k) const { return m_values[k].AsBool(); }
    int64_t Int(size_t k) const { return m_values[k].AsSigned(); }
    uint32_t Time(size_t k) const { return static_cast<uint32_t>(m_values[k].Bits()); }
    void SetBool(size_t k, bool v) { m_values[k] = Sim_Value::Bool(v); }
    // Reuses the type the member was loaded with, so a counter's CV stays an INT.
    void SetInt(size_t k, int64_t v) { m_values[k] = Sim_Value::Integer(m_values[k].GetType(), v); }
    // A count beyond the 32 bits of TIME is held at the largest TIME rather than wrapped.
    void SetTime(size_t k, uint64_t v) {
        m_values[k] = Sim_Value::Time(static_cast<uint32_t>(std::min<uint64_t>(v, UINT32_MAX)));
    }
    // The largest and smallest values of an integer member's type.
    int64_t Highest(size_t k) const { return Limit(k, true); }
    int64_t Lowest(size_t k) const { return Limit(k, false); }

private:
    // Two's complement range from the width: 16 bits give top = 32767 and a lowest value of
    // -32768. A type without an entry is treated as 16 bits wide.
    int64_t Limit(size_t k, bool high) const {
        const Sim_TypeInfo* info = Sim_FindType(m_values[k].GetType());
        const int32_t bits = info ? std::min(info->bits, 63) : 16;
        const int64_t top = (int64_t{1} << (bits - 1)) - 1;
        return high ? top : -top - 1;
    }

    const Sim_StdBlockInfo& m_block;
    std::vector<uint32_t> m_offsets;
    std::span<uint8_t> m_bytes;
    Sim_ByteOrder m_order;
    std::vector<Sim_Value> m_values;
};

using Hidden = Sim_CStdBlocks::Hidden;

// A rising edge of an input, remembered in `previous`.
bool Rising(bool now, bool& previous) {
    // `previous` is updated on each call, edge or not. An input that stays TRUE therefore gives
    // one edge and must be seen FALSE before it can give another.
    const bool edge = now && !previous;
    previous = now;
    return edge;
}

void Bistable(Frame& f, bool resetDominant) {
    const bool set = f.Bool(0), reset = f.Bool(1), q = f.Bool(2);
    // With both inputs TRUE, RS gives FALSE and SR gives TRUE. With both FALSE, each returns the
    // old Q1, which was read from the instance, so no Hidden state is needed.
    f.SetBool(2, resetDominant ? !reset && (set || q) : set || (!reset && q));
}

void RTrig(Frame& f, Hidden& h) { f.SetBool(1, Rising(f.Bool(0), h.previous[0])); }

// The memory starts FALSE and holds NOT CLK: a first call with CLK FALSE
// gives a pulse, as the standard's definition of the block does.
void FTrig(Frame& f, Hidden& h) {
    const bool clk = f.Bool(0);
    f.SetBool(1, !clk && !h.previous[0]);
    h.previous[0] = !clk;
}

// CU R PV | Q CV
void Ctu(Frame& f, Hidden& h) {
    // Evaluated before R is looked at, so an edge that arrives during a reset is used up and is
    // not counted once R falls.
    const bool up = Rising(f.Bool(0), h.previous[0]);
    int64_t cv = f.Int(4);
    if (f.Bool(1))
        cv = 0;
    else if (up && cv < f.Highest(4))
        ++cv;
    // CV is stored before Q is derived, and Q compares the new count: with PV = 3, the call that
    // moves CV from 2 to 3 already sets Q. At the highest INT the count stops instead of wrapping.
    f.SetInt(4, cv);
    f.SetBool(3, cv >= f.Int(2));
}

// CD LD PV | Q CV
void Ctd(Frame& f, Hidden& h) {
    const bool down = Rising(f.Bool(0), h.previous[0]);
    int64_t cv = f.Int(4);
    // While LD is TRUE, CV follows PV on each call and count edges are dropped.
    if (f.Bool(1))
        cv = f.Int(2);
    else if (down && cv > f.Lowest(4))
        --cv;
    f.SetInt(4, cv);
    // Counting goes on below zero down to the lowest INT, and Q stays TRUE there. An instance
    // whose CV is 0 reports Q on its first call unless LD loads a positive PV.
    f.SetBool(3, cv <= 0);
}

// CU CD R LD PV | QU QD CV
void Ctud(Frame& f, Hidden& h) {
    // Both edge memories are updated before any branch, so neither input can leave a stale edge
    // for a later call when R, LD or the other edge decides this one.
    const bool up = Rising(f.Bool(0), h.previous[0]);
    const bool down = Rising(f.Bool(1), h.previous[1]);
    int64_t cv = f.Int(7);
    // R wins over LD, and LD over counting. Rising edges on CU and CD in the same call cancel and
    // leave CV unchanged.
    if (f.Bool(2))
        cv = 0;
    else if (f.Bool(3))
        cv = f.Int(4);
    else if (up && !down && cv < f.Highest(7))
        ++cv;
    else if (down && !up && cv > f.Lowest(7))
        --cv;
    f.SetInt(7, cv);
    f.SetBool(5, cv >= f.Int(4));
    f.SetBool(6, cv <= 0);
}

// Timers: IN PT | Q ET.
void StartTiming(Hidden& h, uint32_t now) {
    h.running = true;
    h.elapsed = 0;
    h.last = now;
}

// Counts the time since the previous call; true when PT is reached (the
// timer stops then).
bool Elapse(Hidden& h, uint32_t now, uint32_t pt) {
    // The unsigned 32-bit difference is right across a clock wrap: last = 4294967290 and now = 10
    // give 16 ms. This needs calls less than one full clock period apart. The sum is held at the
    // largest TIME, which PT can still equal.
    h.elapsed = std::min<uint64_t>(h.elapsed + static_cast<uint32_t>(now - h.last), UINT32_MAX);
    h.last = now;
    // A PT of 0 is reached on the very call that starts the timer, as 0 < 0 is false.
    if (h.elapsed < pt) return false;
    // Overshoot from a long gap between calls is cut, so ET ends exactly at PT.
    h.elapsed = pt;
    h.running = false;
    return true;
}

void Tp(Frame& f, Hidden& h, uint32_t now) {
    const bool in = f.Bool(0);
    const uint32_t pt = f.Time(1);
    // Rising stands first in the condition so that the edge memory is updated even while a pulse
    // runs. A new edge during the pulse is consumed and does not restart it.
    if (Rising(in, h.previous[0]) && !h.running) StartTiming(h, now);
    if (h.running) {
        const bool done = Elapse(h, now, pt);
        f.SetBool(2, !done);
        f.SetTime(3, h.elapsed);
    }
    // Also reached in the call where Elapse has just ended the pulse. ET keeps PT while IN stays
    // TRUE and returns to 0 once IN is FALSE, even if IN fell during the pulse.
    if (!h.running) {
        f.SetBool(2, false);
        if (!in) f.SetTime(3, 0);
    }
}

void Ton(Frame& f, Hidden& h, uint32_t now) {
    const bool in = f.Bool(0);
    const uint32_t pt = f.Time(1);
    const bool rising = Rising(in, h.previous[0]);
    // Any call with IN FALSE abandons the timing, so the next rising edge starts again from 0.
    if (!in) {
        h.running = false;
        f.SetBool(2, false);
        f.SetTime(3, 0);
        return;
    }
    if (rising) StartTiming(h, now);
    // Once PT is reached the timer holds Q until IN falls.
    const bool done = !h.running || Elapse(h, now, pt);
    f.SetBool(2, done);
    // After the timer is done, ET shows the PT of the current call, so a PT changed while IN is
    // held shows at once.
    f.SetTime(3, done ? pt : h.elapsed);
}

void Tof(Frame& f, Hidden& h, uint32_t now) {
    const bool in = f.Bool(0);
    const uint32_t pt = f.Time(1);
    const bool wasIn = h.previous[0];
    h.previous[0] = in;
    // IN going TRUE again before PT is reached cancels the delay, and Q never drops.
    if (in) {
        h.running = false;
        f.SetBool(2, true);
        f.SetTime(3, 0);
        return;
    }
    // The delay starts at the first call that sees IN FALSE after TRUE, not at the moment IN
    // really changed between calls.
    if (wasIn) StartTiming(h, now);
    // Idle or finished: ET is left as it is, so after a delay it keeps PT until IN is TRUE again.
    if (!h.running) {
        f.SetBool(2, false);
        return;
    }
    const bool done = Elapse(h, now, pt);
    f.SetBool(2, !done);
    f.SetTime(3, h.elapsed);
}

void Run(int32_t number, Frame& f, Hidden& h, uint32_t now) {
    switch (number) {
    case SIM_FBL_SR: Bistable(f, false); break;
    case SIM_FBL_RS: Bistable(f, true); break;
    case SIM_FBL_R_TRIG: RTrig(f, h); break;
    case SIM_FBL_F_TRIG: FTrig(f, h); break;
    case SIM_FBL_CTU: Ctu(f, h); break;
    case SIM_FBL_CTD: Ctd(f, h); break;
    case SIM_FBL_CTUD: Ctud(f, h); break;
    case SIM_FBL_TP: Tp(f, h, now); break;
    case SIM_FBL_TON: Ton(f, h, now); break;
    case SIM_FBL_TOF: Tof(f, h, now); break;
    default: break;
    }
}

}  // namespace sim_fbl

using namespace sim_fbl;

const Sim_StdBlockInfo* Sim_CStdBlocks::Find(int32_t number) {
    const auto* it = std::find_if(std::begin(kBlocks), std::end(kBlocks),
                                  [number](const Sim_StdBlockInfo& b) { return b.number == number; });
    return it == std::end(kBlocks) ? nullptr : it;
}

const Sim_StdBlockInfo* Sim_CStdBlocks::FindByName(std::string_view name) {
    for (const Sim_StdBlockInfo& b : kBlocks)
        if (plat::text::EqualsNoCase(b.name, name)) return &b;
    return nullptr;
}

std::span<const Sim_StdBlockInfo> Sim_CStdBlocks::All() { return kBlocks; }

std::vector<uint32_t> Sim_CStdBlocks::Offsets(const Sim_StdBlockInfo& block) const {
    std::vector<uint32_t> offsets;
    uint32_t offset = 0;
    for (const Sim_StdMember& m : block.members) {
        // With a one-byte BOOL, a two-byte INT and maxAlign 4, CTU lands at CU 0, R 1, PV 2, Q 4
        // and CV 6.
        offset = RoundUp(offset, AlignmentOf(m.type, m_model.maxAlign));
        offsets.push_back(offset);
        offset += Sim_StorageSize(m.type);
    }
    return offsets;
}

uint32_t Sim_CStdBlocks::InstanceSize(const Sim_StdBlockInfo& block) const {
    const std::vector<uint32_t> offsets = Offsets(block);
    if (offsets.empty()) return 0;
    uint32_t align = 1;
    for (const Sim_StdMember& m : block.members) align = std::max(align, AlignmentOf(m.type, m_model.maxAlign));
    // The end is padded to the largest member alignment: CTU's last INT ends at 8, which is
    // already a multiple of 2.
    return RoundUp(offsets.back() + Sim_StorageSize(block.members.back().type), align);
}

Sim_StdResult Sim_CStdBlocks::Execute(int32_t classNumber, uint32_t instanceKey, std::span<uint8_t> instance,
                                      uint32_t nowMs) {
    const Sim_StdBlockInfo* block = Find(classNumber);
    if (!block) return {SIM_STD_UNKNOWN, 0};
    Frame frame(*block, Offsets(*block), instance, m_model.byteOrder);
    // Checked before m_hidden is touched, so a failed call neither creates nor resets an entry.
    if (!frame.Load()) return {SIM_STD_SHORT_INSTANCE, 0};
    Hidden& hidden = m_hidden[instanceKey];
    // A key now used by another class starts from fresh memory, as does a new key, whose
    // classNumber 0 matches no block. Old edge or timer state would mean nothing to the new class.
    if (hidden.classNumber != classNumber) hidden = Hidden{classNumber};
    Run(classNumber, frame, hidden, nowMs);
    frame.StoreOutputs();
    return {SIM_STD_OK, 0};
}

Sim_StdResult Sim_CStdBlocks::Execute(std::string_view className, uint32_t instanceKey, std::span<uint8_t> instance,
                                      uint32_t nowMs) {
    const Sim_StdBlockInfo* block = FindByName(className);
    if (!block) return {SIM_STD_UNKNOWN, 0};
    return Execute(block->number, instanceKey, instance, nowMs);
}

void Sim_CStdBlocks::Move(uint32_t from, uint32_t to) {
    const auto it = m_hidden.find(from);
    if (it == m_hidden.end() || from == to) return;
    // Copied out first because erase invalidates `it`. Whatever `to` held is overwritten, so in a
    // chain such as 100 to 104 and 104 to 108 the second move has to be made first.
    Hidden hidden = it->second;
    m_hidden.erase(it);
    m_hidden[to] = hidden;
}

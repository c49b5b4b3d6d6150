#pragma once
// The resource slots of the HMI data server: a table of resource numbers,
// each bound to a named connection that names a target driver. The slot
// and connection records come from the server's block pool; the planning of
// a run of variables into requests follows the rule of the slot's driver
// (platform/Zgx). This server sends no requests to targets: no slot becomes
// ready, so a one-time request stays waiting and planning only marks the
// first variable of each request it would form.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/VmoSys/VmoSys.h"
#include "platform/Zgx/ZgxPlan.h"
#include "platform/Zgx/ZgxPool.h"

namespace qordts {

enum : uint32_t {
    kSlotExists = 0x10001,
    kSlotNoMemory = 0x10002,
    kSlotUnknownConnection = 0x10003,
    kSlotNone = 0x10004,
    kSlotOpen = 0x10005,
    kSlotNoConnectionMemory = 0x10008,
    kSlotNoDriver = 0x10009,
    kSlotNumberZero = 0x1000A,
    kSlotReady = 0x1000C,
    kSlotClosed = 0x1000F,
    kSlotNoFunctions = 0x10010,
    kSlotNumberTooLarge = 0x50001,
};

// The fixed information of a resource (no slot reaches a target here).
struct SlotInformation {
    std::string name = "RESNAMENOTSET";
    uint32_t value = 0;
    uint8_t state = 3;
    uint32_t word = 0x70000;
};

class ResourceSlots {
public:
    // `settings` reads the connection keys of section "ZGX" (dsysArgGet
    // unless a test gives its own).
    explicit ResourceSlots(zgxPool& pool, dsysArgReader settings = dsysArgGet);
    ~ResourceSlots();
    ResourceSlots(const ResourceSlots&) = delete;
    ResourceSlots& operator=(const ResourceSlots&) = delete;

    // Opens slot `number` on the connection of that name (empty: the
    // default connection, made for "Local" when there is none).
    uint32_t Open(uint32_t number, const std::string& connection);
    // Closes slot `number` (0: every slot); closed slots stay in the table.
    uint32_t Close(uint32_t number);
    // The numbers of the first slots not closed, ascending, at most
    // `maximum`; how many slots are not closed in `total`.
    std::vector<uint32_t> List(uint32_t maximum, uint32_t& total) const;
    static uint32_t Info(uint32_t number, SlotInformation& info);
    // The state of the slot of `number`, kSlotNone when there is none.
    uint32_t State(uint32_t number) const;
    // The driver name of the slot's connection; empty when there is none.
    std::string Driver(uint32_t number) const;
    // Plans the descriptor's run by the rule of the slot's driver; `mark`
    // is called at the first variable of every request.
    uint32_t Plan(uint32_t number, zgxReqDesc& desc, zgxPlanStartFn mark) const;
    // A request for the descriptor's run (its cnxId is the resource
    // number): true when one was made. Otherwise the reason is in the
    // descriptor's error: kSlotNoFunctions, kSlotNone when the resource has
    // no slot, or the slot's state when it is not ready. No slot becomes
    // ready here, so no request is ever made.
    bool RequestCreate(zgxReqDesc& desc) const;
    // Gives every slot and connection back to the pool.
    void FreeAll();

private:
    struct Connection;
    struct Slot;
    Connection* FindConnection(const std::string& name) const;
    uint32_t DefaultConnection(const std::string& name, Connection*& out);
    const Slot* Find(uint32_t number) const;

    zgxPool& m_pool;
    dsysArgReader m_settings;
    Connection* m_connections = nullptr;  // newest first
    Connection* m_default = nullptr;
    Slot* m_slots = nullptr;  // by number
};

}  // namespace qordts

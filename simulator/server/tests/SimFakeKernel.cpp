/*
 * Keeps a small kernel in memory for the tests: variable bytes, strings, files, downloads,
 * breakpoints and locks sit in containers guarded by lock_. Many calls also append a text line to
 * calls_, which a test reads back with Calls() to see what reached the kernel and in what order.
 * Log takes lock_ itself, and the mutex is not recursive, so a method must log before it takes the
 * lock. Nearly every method ignores the target number, so all targets share one state and one set
 * of data.
 */
#include "simulator/server/tests/SimFakeKernel.h"

#include <algorithm>
#include <cstring>

namespace sim_fake_kernel {

SimFakeKernel::SimFakeKernel() : memory_(kMemorySize) {
    // Each byte is its address times 7, cut to 8 bits: address 16 holds 112, address 40 holds 280
    // - 256 = 24. The pattern repeats only after 256 bytes, so a read at a slightly wrong address
    // gives other values.
    for (uint32_t i = 0; i < kMemorySize; ++i) memory_[i] = static_cast<uint8_t>(i * 7);
    strings_[0x200] = "abc";
}

// Must not be called with lock_ held: the second lock in the same thread would never be granted.
void SimFakeKernel::Log(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(line);
}

std::vector<std::string> SimFakeKernel::Calls() const {
    std::lock_guard<std::mutex> guard(lock_);
    // A copy made under the lock, so the caller can compare it while other threads go on logging.
    return calls_;
}

std::vector<uint8_t> SimFakeKernel::Downloaded(uint8_t kind) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = downloaded_.find(kind);
    // A kind that was never sent and one that got no bytes both read as empty.
    return it == downloaded_.end() ? std::vector<uint8_t>{} : it->second;
}

// Places a file at once, without FileSendInit and its packets, and replaces one of the same name.
void SimFakeKernel::Hold(const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    files_[name] = std::move(bytes);
}

std::vector<uint8_t> SimFakeKernel::File(const std::string& name) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = files_.find(name);
    return it == files_.end() ? std::vector<uint8_t>{} : it->second;
}

uint8_t SimFakeKernel::Memory(uint32_t va) const {
    std::lock_guard<std::mutex> guard(lock_);
    // An address at or beyond kMemorySize throws std::out_of_range, which fails the test instead
    // of reading past the end.
    return memory_.at(va);
}

std::string SimFakeKernel::String(uint32_t va) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = strings_.find(va);
    return it == strings_.end() ? std::string() : it->second;
}

Sim_Status SimFakeKernel::DialogStart(uint16_t, uint16_t processId) {
    // As a byte, -9 is 256 - 9 = 247 = 0xF7, the status the frame test expects in the refusal of
    // the dialog.
    return processId == refusedProcess ? static_cast<Sim_Status>(-9) : SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::KernelState(uint16_t, uint8_t& out) {
    // Not logged, so polls of the state don't show up in Calls().
    out = state;
    return SIM_STATUS_OK;
}

// Only Start and Stop change the state. Any other control succeeds too, and its log line is its
// only effect.
Sim_Status SimFakeKernel::Control(uint16_t target, Sim_EControl what, uint32_t value) {
    Log("Control " + std::to_string(target) + " " + std::to_string(static_cast<int>(what)) + " " +
        std::to_string(value));
    if (what == Sim_EControl::Start) state = SIM_STATE_RUNNING;
    if (what == Sim_EControl::Stop) state = SIM_STATE_STOPPED;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ResourceInfo(uint16_t target, uint16_t resource, Sim_ResourceInfo& info) {
    // A resource answers only for itself: target 3 asked about resource 4 fails and info stays as
    // it was.
    if (resource != target) return SIM_STATUS_FAILED;
    info.number = resource;
    info.name = "PRJ\\CONF\\RES" + std::to_string(resource);
    info.values[Sim_ResourceInfo::kVersion] = 3;
    info.values[Sim_ResourceInfo::kResourceChecksum] = kChecksum;
    info.bytes[Sim_ResourceInfo::kStateByte] = state;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ChecksumCheck(uint16_t, uint32_t checksum) {
    return checksum == kChecksum ? SIM_STATUS_OK : SIM_STATUS_FAILED;
}

Sim_Status SimFakeKernel::RdccVersion(uint16_t, uint32_t& version) {
    version = kRdccVersion;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::Capabilities(uint16_t, Sim_Capabilities& caps) {
    caps.major = 5;
    caps.minor = 1;
    caps.values[0] = SIM_CAP_DEBUGGING | SIM_CAP_LINT | SIM_CAP_LREAL;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::DownloadPrepare(uint16_t, uint32_t value, uint32_t&) {
    Log("Prepare " + std::to_string(value));
    std::lock_guard<std::mutex> guard(lock_);
    // A new preparation drops the bytes of every kind, those of the deltas included. The unnamed
    // output parameter is not written, so the caller keeps the value it put there.
    downloaded_.clear();
    return SIM_STATUS_OK;
}

// Takes the packets of a kind strictly in order. After 100 bytes only offset 100 is accepted; a
// repeat at 0 or a gap at 150 fails and adds nothing. The line is logged before this check, so
// refused packets appear in Calls() too.
Sim_Status SimFakeKernel::DownloadPacket(uint16_t, const Sim_Packet& p) {
    Log("Packet " + std::to_string(static_cast<int>(p.kind)) + " " + std::to_string(p.number) +
        " " + std::to_string(p.offset) + " " + std::to_string(p.data.size()));
    std::lock_guard<std::mutex> guard(lock_);
    // Makes an empty entry for a new kind, so its first packet must have offset 0.
    std::vector<uint8_t>& bytes = downloaded_[static_cast<uint8_t>(p.kind)];
    if (p.offset != bytes.size()) return SIM_STATUS_FAILED;
    bytes.insert(bytes.end(), p.data.begin(), p.data.end());
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::DownloadPouAlloc(uint16_t) {
    Log("PouAlloc");
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::DownloadOptionInit(uint16_t, uint8_t kind, uint32_t value,
                                             uint32_t& bufferSize) {
    Log("OptionInit " + std::to_string(kind) + " " + std::to_string(value));
    bufferSize = 4096;
    return SIM_STATUS_OK;
}

// Only logged: the bytes received so far and the state stay.
Sim_Status SimFakeKernel::DownloadAbort(uint16_t) {
    Log("Abort");
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::DownloadLink(uint16_t, uint32_t value) {
    Log("Link " + std::to_string(value));
    // Linking sets the state to loaded whatever was downloaded before, even nothing.
    state = SIM_STATE_LOADED;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ModifyNewDelta(uint16_t, uint8_t kind, uint32_t value, uint16_t& number,
                                         uint32_t&) {
    Log("NewDelta " + std::to_string(kind) + " " + std::to_string(value));
    // Every delta gets the number 7, so a test can expect it in the packets that follow.
    // ModifyDeltaPacket does not check it.
    number = 7;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ModifyDeltaPacket(uint16_t, uint16_t number, uint32_t offset,
                                            std::span<const uint8_t> data) {
    Log("Delta " + std::to_string(number) + " " + std::to_string(offset));
    std::lock_guard<std::mutex> guard(lock_);
    // Delta bytes are collected under kind 32 in the order they arrive, where Downloaded(32) finds
    // them. Unlike DownloadPacket, the offset is only logged.
    downloaded_[32].insert(downloaded_[32].end(), data.begin(), data.end());
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ModifyClean(uint16_t) {
    Log("Clean");
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ModifyAccept(uint16_t, uint32_t value) {
    Log("Accept " + std::to_string(value));
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ModifyChecksumAdd(uint16_t, uint32_t checksum) {
    Log("CrcAdd " + std::to_string(checksum));
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::Breakpoint(uint16_t, bool set, uint16_t pou, uint32_t position) {
    std::lock_guard<std::mutex> guard(lock_);
    // Setting a breakpoint that is already set fails, and so does clearing one that is not there.
    // The same position in two POUs makes two breakpoints.
    if (set) return breakpoints_.insert({pou, position}).second ? SIM_STATUS_OK : SIM_STATUS_FAILED;
    return breakpoints_.erase({pou, position}) ? SIM_STATUS_OK : SIM_STATUS_FAILED;
}

// Lists from index start among the matches, where pou 0 matches all. The total is counted before
// start is applied: with 5 matches and start 3, total is 5 and 2 entries follow. The unnamed
// parameter is ignored, so the rest comes whole, and a start past the end gives no entries.
// Entries are appended, so the caller should pass an empty list.
Sim_Status SimFakeKernel::BreakpointList(uint16_t, uint16_t start, uint16_t, uint16_t pou,
                                         Sim_BreakpointList& list) {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Sim_Breakpoint> all;
    for (const auto& [p, position] : breakpoints_)
        if (pou == 0 || p == pou) all.push_back({p, position});
    list.value = 0x55;
    list.total = static_cast<uint16_t>(all.size());
    for (size_t i = start; i < all.size(); ++i) list.entries.push_back(all[i]);
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::DebugExecute(uint16_t, uint8_t command) {
    // Relies on the command codes from SIM_DBG_NEXT_CYCLE to SIM_DBG_SKIP_CYCLE being consecutive.
    // A refused command is not logged.
    if (command < SIM_DBG_NEXT_CYCLE || command > SIM_DBG_SKIP_CYCLE) return SIM_STATUS_FAILED;
    Log("Execute " + std::to_string(command));
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::CallStack(uint16_t, uint16_t, uint16_t, Sim_CallStack& stack) {
    stack.value = 1;
    stack.total = 2;
    stack.status = 9;
    // The answer is fixed, and total above must stay equal to the number of entries here.
    stack.entries = {{3, {0x100, 4, 0x200}}, {5, {0x300, 6, 0x400}}};
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::SfcBreakpoint(uint16_t, Sim_ESfcBreakpoint what, uint32_t element,
                                        uint8_t kind) {
    Log("Sfc " + std::to_string(static_cast<int>(what)) + " " + std::to_string(element) + " " +
        std::to_string(kind));
    return SIM_STATUS_OK;
}

// Only the address is kept; the value goes to the log line alone. Locking twice or unlocking a
// free address succeeds, unlike Breakpoint.
Sim_Status SimFakeKernel::Lock(uint16_t, bool lock, uint32_t address, uint32_t value) {
    Log(std::string(lock ? "Lock " : "Unlock ") + std::to_string(address) + " " +
        std::to_string(value));
    std::lock_guard<std::mutex> guard(lock_);
    if (lock)
        locked_.insert(address);
    else
        locked_.erase(address);
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::IsLocked(uint16_t, uint32_t address, bool& locked) {
    std::lock_guard<std::mutex> guard(lock_);
    locked = locked_.count(address) != 0;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::OutWrite(uint16_t, uint32_t address, const Sim_OutValue& value) {
    Log("OutWrite " + std::to_string(address) + " " + std::to_string(value.type) + " " +
        std::to_string(value.number) + " " + value.text);
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::LockedList(uint16_t, uint16_t start, uint16_t, Sim_LockedList& list) {
    std::lock_guard<std::mutex> guard(lock_);
    list.total = static_cast<uint16_t>(locked_.size());
    size_t i = 0;
    for (const uint32_t a : locked_)
        if (i++ >= start) list.addresses.push_back(a);
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::CmgLaunch(uint16_t, uint16_t resource, const std::string& name) {
    Log("Launch " + std::to_string(resource) + " " + name);
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::CmgResource(uint16_t, Sim_ECmgAction what, uint16_t resource) {
    Log("Cmg " + std::to_string(static_cast<int>(what)) + " " + std::to_string(resource));
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::CmgResourceList(uint16_t, bool isActive, std::vector<uint16_t>& list) {
    list = isActive ? active : stored;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::CmgCleanup(uint16_t) {
    Log("Cleanup");
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::CmgSystemInfo(uint16_t, Sim_SystemInfo& info) {
    info.text1 = "SIMULATOR-LINUX-X86";  // longer than the field: cut to 15
    info.value = 42;
    info.text2 = "V1";
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::FileSendInit(uint16_t, const std::string& name) {
    std::lock_guard<std::mutex> guard(lock_);
    // Creates the file, or empties one of that name. FilePacket refuses a name that is not held,
    // so a transfer has to begin here.
    files_[name].clear();
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::FilePacket(uint16_t, const std::string& name, uint32_t offset, uint32_t,
                                     std::span<const uint8_t> data) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = files_.find(name);
    // Packets only append: the offset must equal the bytes held, so a lost or repeated packet
    // fails without changing the file.
    if (it == files_.end() || it->second.size() != offset) return SIM_STATUS_FAILED;
    it->second.insert(it->second.end(), data.begin(), data.end());
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::FileDelete(uint16_t, const std::string& name) {
    std::lock_guard<std::mutex> guard(lock_);
    // Deleting the same name a second time fails, as nothing is erased then.
    return files_.erase(name) ? SIM_STATUS_OK : SIM_STATUS_FAILED;
}

Sim_Status SimFakeKernel::StoredFiles(uint16_t, std::vector<Sim_StoredFile>& files) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [name, bytes] : files_)
        files.push_back({name, static_cast<uint32_t>(bytes.size())});
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::StoredFileRead(uint16_t, const std::string& name, uint32_t offset,
                                         uint32_t maximum, std::vector<uint8_t>& data,
                                         uint32_t& total) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = files_.find(name);
    if (it == files_.end()) return SIM_STATUS_FAILED;
    // Set before the offset is checked, so the caller learns the size even when the offset is
    // refused.
    total = static_cast<uint32_t>(it->second.size());
    if (offset > total) return SIM_STATUS_MALFORMED;
    // The check above keeps total - offset from wrapping below zero. For a file of 10 bytes,
    // offset 8 and maximum 4 give min(4, 2) = 2 bytes; offset 10 gives none and still succeeds,
    // which marks the end.
    const uint32_t n = std::min(maximum, total - offset);
    data.assign(it->second.begin() + offset, it->second.begin() + offset + n);
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::ServerCommand(uint16_t, uint32_t command,
                                        const std::array<uint32_t, 4>& values,
                                        Sim_ServerAnswer& answer) {
    answer.result1 = command;
    // Adding up all four values shows that each arrived, though not in which order. The sum wraps
    // at 32 bits.
    answer.result2 = values[0] + values[1] + values[2] + values[3];
    const std::string text = "Running";
    answer.data.assign(text.begin(), text.end());
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::PasswordCheck(uint16_t, const Sim_PasswordForm& form) {
    // Until the first change the form is compared with the built-in password; from then on only
    // the exact form stored by PasswordChange passes.
    const bool same = passwordChanged_ ? form == newForm_ : Sim_SamePasswordForm(form, kPassword);
    return same ? SIM_STATUS_OK : SIM_STATUS_FAILED;
}

Sim_Status SimFakeKernel::PasswordChange(uint16_t target, const Sim_PasswordForm& oldForm,
                                         const Sim_PasswordForm& newForm) {
    // Checked before anything is stored, so a wrong old password leaves the current one in force.
    if (PasswordCheck(target, oldForm) != SIM_STATUS_OK) return SIM_STATUS_FAILED;
    passwordChanged_ = true;
    newForm_ = newForm;
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::Warnings(uint16_t, uint16_t, Sim_WarningLog& log) {
    log.more = 1;
    Sim_Warning w;
    // The numbers differ from field to field, so two fields swapped in an answer show up.
    w.value1 = 11;
    w.value2 = 12;
    w.value3 = 13;
    w.byte1 = 14;
    w.byte2 = 15;
    w.value4 = 16;
    w.bytes = {1, 2, 3};
    w.text = "Division by zero in POU";
    log.entries = {w, w};
    // The list holds copies of w, so only the second entry gets the short text.
    log.entries[1].text = "short";
    return SIM_STATUS_OK;
}

Sim_Status SimFakeKernel::WarningsFlush(uint16_t) {
    Log("Flush");
    return SIM_STATUS_OK;
}

// Appends one block of bytes per variable, in the order asked. A failure stops at that variable
// and leaves the blocks before it in values, so the caller must go by the status.
Sim_Status SimFakeKernel::ReadVariables(uint16_t, const std::vector<Sim_VarRef>& vars,
                                        std::vector<std::vector<uint8_t>>& values) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Sim_VarRef& v : vars) {
        std::vector<uint8_t> bytes;
        if (v.type == SIM_TYPE_STRING) {
            // An address without a string gets an empty one here and does not fail. Each element
            // then reads as the maximum, 0 and the closing zero; "hi" reads as the maximum, 2,
            // 'h', 'i', 0. With a count of 2 the same string comes twice.
            const std::string& s = strings_[v.va];
            for (uint32_t e = 0; e < v.count; ++e) {
                bytes.push_back(kStringMax);
                bytes.push_back(static_cast<uint8_t>(s.size()));
                bytes.insert(bytes.end(), s.begin(), s.end());
                bytes.push_back(0);
            }
        } else {
            // Counted in 64 bits, as count times element size could wrap in 32 and slip under the
            // limit. The address is tested first so that kMemorySize - v.va can't go below zero.
            const uint64_t n = uint64_t{v.count} * Sim_ElementSize(v.type);
            if (v.va > kMemorySize || n > kMemorySize - v.va) return SIM_STATUS_FAILED;
            bytes.assign(memory_.begin() + v.va, memory_.begin() + static_cast<long>(v.va + n));
        }
        values.push_back(std::move(bytes));
    }
    return SIM_STATUS_OK;
}

// Writes are applied one after the other, so when one is refused those before it stay written.
Sim_Status SimFakeKernel::WriteVariables(uint16_t, const std::vector<Sim_VarValue>& values) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Sim_VarValue& v : values) {
        // Strings live in their own map and not in memory_, so the address is only a key here and
        // is not held against kMemorySize.
        if (v.ref.type == SIM_TYPE_STRING) {
            if (v.bytes.size() < 3) return SIM_STATUS_FAILED;
            strings_[v.ref.va].assign(v.bytes.begin() + 2, v.bytes.begin() + 2 + v.bytes[1]);
            continue;
        }
        if (v.ref.va > kMemorySize || v.bytes.size() > kMemorySize - v.ref.va)
            return SIM_STATUS_FAILED;
        // The data pointer of an empty vector may be null, which memcpy must not be given even for
        // a length of 0.
        if (!v.bytes.empty())
            std::memcpy(memory_.data() + v.ref.va, v.bytes.data(), v.bytes.size());
    }
    return SIM_STATUS_OK;
}

}  // namespace sim_fake_kernel

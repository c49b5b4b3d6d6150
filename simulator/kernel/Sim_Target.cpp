/*
 * Serves the requests of a simulated target: control, download, on-line change, debugging,
 * variables, files and password. State is held in one Entry per resource number, which joins the
 * running resource, the modules it was built from, a saved copy and the data of unfinished
 * transfers. Downloads and on-line changes collect bytes over several calls, and the builder turns
 * them into code only at DownloadLink or ModifyAccept, so the running code stays until then.
 * m_mutex guards the entries, and helpers such as Find, Make, Install, Store and Locked expect the
 * caller to hold it already. Where a password is required, handlers usually look the resource up
 * first, then test Locked, then act.
 */
#include "simulator/kernel/Sim_Target.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/VmoSys/VmoSys.h"

// A status missing from the table still gives a usable text, for example "status 77" if 77 is not
// listed.
std::string Sim_StatusText(Sim_Status status) {
    struct Known {
        Sim_Status status;
        const char* text;
    };
    static constexpr Known kKnown[] = {
        {SIM_STATUS_OK, "done"},
        {SIM_STATUS_FAILED, "refused by the target"},
        {SIM_STATUS_MALFORMED, "the request is not whole or not well formed"},
        {SIM_STATUS_NO_RESOURCE, "no such resource"},
        {SIM_STATUS_NO_CODE, "the resource has no code"},
        {SIM_STATUS_SEQUENCE, "a request out of its sequence"},
        {SIM_STATUS_BAD_MODULE, "a module the target cannot run"},
        {SIM_STATUS_NOT_HALTED, "the resource is not halted"},
        {SIM_STATUS_BAD_ADDRESS, "outside the resource's memory"},
        {SIM_STATUS_FILE, "a file that cannot be stored"},
        {SIM_STATUS_CHECKSUM, "the resource's check sum differs"},
        {SIM_STATUS_PASSWORD, "the configuration password is wanted"},
        {SIM_STATUS_UNSUPPORTED, "the target does not serve the request"},
    };
    for (const Known& known : kKnown)
        if (known.status == status) return known.text;
    return "status " + std::to_string(status);
}

namespace sim_target {

namespace fs = std::filesystem;

// The largest module, delta or file the target takes.
constexpr uint64_t kLargest = 64u << 20;
// The option module of a download that carries the resource's exchange file.
constexpr uint16_t kExchangeOption = 3;
// The value type for which OutWrite takes the text instead of the number.
constexpr uint8_t kStringType = 6;
// The value of a download's link that also saves the code on the target.
constexpr uint32_t kLinkAndSave = 1;
// The address of an unlock that releases every lock of the resource.
constexpr uint32_t kEveryVariable = 0;

// ok tells whether the file could be opened, not whether it holds something: an empty file gives
// an empty vector with ok true.
std::vector<uint8_t> ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passwords are kept and compared in this form only. PasswordChange also uses the form of an empty
// password to recognise that protection is being removed.
Sim_PasswordForm FormOf(const std::string& password) {
    Sim_PasswordForm form{};
    dsysEncryptPassword8(password.c_str(), form.data());
    return form;
}

// Differences are gathered over the full length without an early exit, so the work done does not
// depend on where the forms first differ.
bool SameForm(const Sim_PasswordForm& a, const Sim_PasswordForm& b) {
    uint8_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<uint8_t>(a[i] ^ b[i]);
    return differ == 0;
}

// A counted list: the entries from `start`, at most `maximum` of them, into
// `entries`; the list's total and the index after its last entry.
template <class List, class T>
void Window(List& list, std::vector<T>& entries, const std::vector<T>& all, uint16_t start, uint16_t maximum) {
    // With 10 entries, start 4 and maximum 3, the entries 4 to 6 are returned, total is 10 and
    // value is 7, which is the start for the next request. A start past the end returns no
    // entries.
    entries.clear();
    if (start < all.size()) {
        const size_t n = std::min<size_t>(maximum, all.size() - start);
        entries.assign(all.begin() + start, all.begin() + static_cast<std::ptrdiff_t>(start + n));
    }
    // Both counters are 16 bits wide in the reply, so larger counts are held at 65535 instead of
    // wrapping.
    list.total = static_cast<uint16_t>(std::min<size_t>(all.size(), 0xFFFF));
    list.value = static_cast<uint16_t>(std::min<size_t>(start + entries.size(), 0xFFFF));
}

}  // namespace sim_target

using namespace sim_target;

// An empty password leaves m_hasPassword as it is, and no form is made.
Sim_CTarget::Sim_CTarget(std::unique_ptr<Sim_ICodeBuilder> builder, std::string folder, std::string password)
    : m_builder(std::move(builder)), m_folder(std::move(folder)) {
    if (!password.empty()) {
        m_hasPassword = true;
        m_passwordForm = FormOf(password);
        // The parameter is a copy of its own, overwritten once the form has been made from it.
        // This has to stay after FormOf.
        std::fill(password.begin(), password.end(), '\0');
    }
}

Sim_CTarget::~Sim_CTarget() { Shutdown(); }

// Clears the flag first, so that a resource made later by Make is not shared. Sharing of a
// resource is stopped before its code is unloaded.
void Sim_CTarget::Shutdown() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_shareAreas = false;
    for (auto& [number, entry] : m_resources) {
        entry.resource->StopSharing();
        entry.resource->Unload();
    }
}

bool Sim_CTarget::ShareDataAreas() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_shareAreas = true;
    bool all = true;
    // ShareMemory stands to the left of && so that it is called for each resource even after one
    // has failed. Swapping the operands would skip the rest after the first failure.
    for (auto& [number, entry] : m_resources) all = entry.resource->ShareMemory() && all;
    return all;
}

// Gives null for an unknown number. The pointer leads into the shared table, so it is to be used
// under m_mutex.
Sim_CTarget::Entry* Sim_CTarget::Find(uint16_t number) {
    const auto it = m_resources.find(number);
    return it == m_resources.end() ? nullptr : &it->second;
}

// The download target has an entry of its own outside m_resources, so it does not show up in the
// resource lists.
Sim_CTarget::Entry* Sim_CTarget::FindDownload(uint16_t number) {
    return number == SIM_TARGET_DOWNLOAD ? &m_daemon : Find(number);
}

// Finds or creates an entry. A new resource receives the stop log and the sharing that were set up
// before it existed, so the order of those calls and of adding resources does not matter.
Sim_CTarget::Entry& Sim_CTarget::Make(uint16_t number) {
    Entry& entry = m_resources[number];
    if (!entry.resource) {
        entry.resource = std::make_unique<Sim_CResource>(number, m_warnings);
        if (m_stopLog) entry.resource->SetStopLog(m_stopLog);
        if (m_shareAreas) entry.resource->ShareMemory();
    }
    return entry;
}

// Keeps the function for resources made later and also hands it to those that exist.
void Sim_CTarget::SetStopLog(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_stopLog = std::move(log);
    for (auto& [number, entry] : m_resources)
        if (entry.resource) entry.resource->SetStopLog(m_stopLog);
}

void Sim_CTarget::AddResource(uint16_t number) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Make(number);
}

// The target keeps ownership. The lock ends with this call, so the caller works on the resource
// without m_mutex.
Sim_CResource* Sim_CTarget::Resource(uint16_t number) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(number);
    return entry ? entry->resource.get() : nullptr;
}

// Builds everything in locals and touches the entry only after the build has succeeded, so a
// refused module leaves the loaded code and its modules in place. The entry must already have its
// resource.
Sim_Status Sim_CTarget::Install(uint16_t number, Entry& entry, const Sim_Modules& given) {
    // The POU modules are kept by the POU number their header carries.
    Sim_Modules modules;
    modules.configuration = given.configuration;
    for (const auto& [key, bytes] : given.pous) {
        Sim_ModuleInfo info;
        // A number above 16 bits is refused because the cast below would cut it: 0x10001 would
        // become 1 and take another POU's place.
        if (!m_builder->Inspect(bytes, info) || info.moduleId > 0xFFFF) return SIM_STATUS_BAD_MODULE;
        modules.pous[static_cast<uint16_t>(info.moduleId)] = bytes;
    }
    std::shared_ptr<Sim_IResourceCode> code;
    // The test relies on SIM_STATUS_OK being zero: any other status is returned as it is. The same
    // form is used further down.
    if (const Sim_Status status = m_builder->Build(number, modules, code)) return status;
    if (!code) return SIM_STATUS_BAD_MODULE;
    entry.resource->Load(std::move(code));
    // The modules are kept beside the code, since Store, PouInfo and ModifyAccept work from them.
    entry.modules = std::move(modules);
    return SIM_STATUS_OK;
}

// Loads a resource from two files whose names are built from its number in hexadecimal. Number 26
// gives QUN01A, so the configuration is read from QUN01A03 and the POUs from QUN01A01.
Sim_Status Sim_CTarget::LoadFiles(const std::string& folder, uint16_t number) {
    char name[16];
    std::snprintf(name, sizeof name, "QUN%03X", static_cast<unsigned>(number));
    bool haveConf = false, havePous = false;
    Sim_Modules modules;
    modules.configuration = ReadFile(folder + "/" + name + "03", haveConf);
    const std::vector<uint8_t> pous = ReadFile(folder + "/" + name + "01", havePous);
    if (!haveConf || !havePous) return SIM_STATUS_NO_CODE;
    std::vector<std::vector<uint8_t>> split;
    if (!m_builder->Split(pous, split)) return SIM_STATUS_BAD_MODULE;
    // These keys, counted from 1, are placeholders. Install replaces them with the numbers in the
    // module headers.
    for (size_t i = 0; i < split.size(); ++i) modules.pous[static_cast<uint16_t>(i + 1)] = std::move(split[i]);
    // The lock is taken only now, so reading and splitting the files does not hold up other
    // requests, and no resource is made when the files are missing or cannot be split.
    std::lock_guard<std::mutex> guard(m_mutex);
    return Install(number, Make(number), modules);
}

// ---------------------------------------------------------------------------
// Control and information

Sim_Status Sim_CTarget::KernelState(uint16_t target, uint8_t& state) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // These two targets have no entry in m_resources and would otherwise be answered as unknown
    // resources.
    if (target == SIM_TARGET_CMG || target == SIM_TARGET_DOWNLOAD) {
        state = SIM_STATE_RUNNING;
        return SIM_STATUS_OK;
    }
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    state = entry->resource->State();
    return SIM_STATUS_OK;
}

// An unknown resource is reported before the password is asked for, and the handlers that look up
// an entry and test the password follow the same order.
Sim_Status Sim_CTarget::Control(uint16_t target, Sim_EControl what, uint32_t) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    Sim_CResource& resource = *entry->resource;
    switch (what) {
    case Sim_EControl::Start: return resource.Start() ? SIM_STATUS_OK : SIM_STATUS_NO_CODE;
    case Sim_EControl::Stop: return resource.Stop() ? SIM_STATUS_OK : SIM_STATUS_NO_CODE;
    case Sim_EControl::Save: return Store(*entry);
    case Sim_EControl::Restore: {
        // Code loaded already stays; otherwise the stored code is loaded
        // with its retained values (when their layout is the code's).
        if (resource.State() != SIM_RES_NO_CODE) return SIM_STATUS_OK;
        if (!entry->hasStored) return SIM_STATUS_NO_CODE;
        if (const Sim_Status status = Install(target, *entry, entry->stored)) return status;
        const std::shared_ptr<Sim_IResourceCode> code = resource.Code();
        // The values go back as plain bytes, type 1 with the block's size as count, just as Store
        // read them. When the check sums differ they are skipped, and the request still succeeds
        // with the code loaded.
        if (code && code->RetainCheckSum() == entry->retainCheckSum)
            for (const auto& [va, bytes] : entry->retained)
                resource.WriteValue(va, 1, static_cast<uint32_t>(bytes.size()), bytes);
        return SIM_STATUS_OK;
    }
    case Sim_EControl::Unload:
    case Sim_EControl::ShutDown:
        // The modules go with the code, so that PouInfo does not describe code that is no longer
        // loaded. The stored copy stays and can be brought back by Restore.
        resource.Unload();
        entry->modules = {};
        return SIM_STATUS_OK;
    }
    return SIM_STATUS_UNSUPPORTED;
}

// Takes a copy into the entry itself, so it lasts as long as this object. Restore and CmgLaunch
// load from it.
Sim_Status Sim_CTarget::Store(Entry& entry) {
    // The code and the retained values.
    Sim_CResource& resource = *entry.resource;
    const std::shared_ptr<Sim_IResourceCode> code = resource.Code();
    if (!code) return SIM_STATUS_NO_CODE;
    entry.stored = entry.modules;
    entry.hasStored = true;
    entry.storedCheckSum = code->CheckSum();
    entry.retained.clear();
    // Remembered so that Restore can tell whether the retained blocks still fit the layout of the
    // code it loads.
    entry.retainCheckSum = code->RetainCheckSum();
    for (const auto& [va, size] : code->RetainedBlocks()) {
        std::vector<uint8_t> bytes;
        // Blocks of size 0 and blocks that cannot be read are left out, and the save still
        // succeeds.
        if (size && resource.ReadValue(va, 1, size, bytes)) entry.retained.emplace_back(va, std::move(bytes));
    }
    return SIM_STATUS_OK;
}

// Describes either the saved copy or the loaded code, taking name, versions and check sum from the
// same one of the two.
void Sim_CTarget::FillInfo(uint16_t number, Entry& entry, bool stored, Sim_ResourceInfo& info) {
    info = {};
    info.number = number;
    Sim_ModuleInfo module;
    const std::shared_ptr<Sim_IResourceCode> code = entry.resource->Code();
    const bool known = stored ? entry.hasStored : code != nullptr;
    // If there is no code, or its configuration cannot be inspected, the name and values stay
    // empty and only the number and the state byte are filled. Where stored is false, known also
    // ensures that code is not null for the CheckSum call below.
    if (known && m_builder->Inspect(stored ? entry.stored.configuration : entry.modules.configuration, module)) {
        info.name = module.name;
        info.values[Sim_ResourceInfo::kVersion] = module.formatVersion;
        info.values[Sim_ResourceInfo::kResourceChecksum] = stored ? entry.storedCheckSum : code->CheckSum();
        info.values[Sim_ResourceInfo::kInfo1] = module.date;
        info.values[Sim_ResourceInfo::kInfo2] = module.version;
    }
    if (stored)
        info.bytes[Sim_ResourceInfo::kStateByte] = entry.hasStored ? SIM_STATE_STORED : SIM_STATE_NO_CODE;
    else
        info.bytes[Sim_ResourceInfo::kStateByte] = entry.resource->State();
}

Sim_Status Sim_CTarget::ResourceInfo(uint16_t target, uint16_t resource, Sim_ResourceInfo& info) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // A resource number of 0 means the addressed target itself.
    Entry* entry = Find(resource ? resource : target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // The configuration manager tells of the code saved on the target.
    FillInfo(resource ? resource : target, *entry, target == SIM_TARGET_CMG, info);
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::PouInfo(uint16_t target, uint16_t resource, uint32_t pou, Sim_ResourceInfo& info) {
    std::lock_guard<std::mutex> guard(m_mutex);
    const uint16_t number = resource ? resource : target;
    Entry* entry = Find(number);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    // The range is tested before the cast, as the POU number 0x10001 would otherwise find POU 1.
    const auto it = pou <= 0xFFFF ? entry->modules.pous.find(static_cast<uint16_t>(pou)) : entry->modules.pous.end();
    Sim_ModuleInfo module;
    if (it == entry->modules.pous.end() || !m_builder->Inspect(it->second, module)) return SIM_STATUS_NO_CODE;
    // The POU's name, its module's check sum (in the resource check sum's
    // place) and its number.
    info = {};
    info.number = number;
    info.name = module.name;
    info.values[Sim_ResourceInfo::kVersion] = module.formatVersion;
    info.values[Sim_ResourceInfo::kResourceChecksum] = module.moduleCheckSum;
    info.values[3] = module.moduleId;
    info.bytes[Sim_ResourceInfo::kStateByte] = entry->resource->State();
    return SIM_STATUS_OK;
}

// Compares with the code that is loaded, not with the saved copy. No code and a different check
// sum are told apart in the answer.
Sim_Status Sim_CTarget::ChecksumCheck(uint16_t target, uint32_t checksum) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    const std::shared_ptr<Sim_IResourceCode> code = entry->resource->Code();
    if (!code) return SIM_STATUS_NO_CODE;
    return code->CheckSum() == checksum ? SIM_STATUS_OK : SIM_STATUS_CHECKSUM;
}

Sim_Status Sim_CTarget::RdccVersion(uint16_t, uint32_t& version) {
    version = 8;
    return SIM_STATUS_OK;
}

// An unknown target still gets the basic capabilities and OK, since the lookup only decides
// whether physical values are added.
Sim_Status Sim_CTarget::Capabilities(uint16_t target, Sim_Capabilities& capabilities) {
    capabilities = {};
    capabilities.major = 1;
    capabilities.values[0] = SIM_CAP_DEBUGGING | SIM_CAP_LINT | SIM_CAP_LREAL;
    // Physical values are those of the I/O channels: a resource whose code
    // has some offers them.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (const Entry* entry = Find(target)) {
        const std::shared_ptr<Sim_IResourceCode> code = entry->resource->Code();
        if (code && code->HasChannels()) capabilities.values[0] |= SIM_CAP_PHYSICAL_VALUES;
    }
    return SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// Download

Sim_Status Sim_CTarget::Place(std::vector<uint8_t>& into, uint32_t offset, std::span<const uint8_t> data) {
    // The sum is made in 64 bits: offset 0xFFFFFFFF with 16 bytes would wrap to 15 in 32 bits and
    // pass the limit.
    const uint64_t end = uint64_t{offset} + data.size();
    if (end > kLargest) return SIM_STATUS_BAD_MODULE;
    // The buffer only grows, so packets may come in different orders. 50 bytes at offset 100 in an
    // empty buffer make it 150 long, with zeros in the first 100 until their packet arrives.
    if (into.size() < end) into.resize(static_cast<size_t>(end));
    std::copy(data.begin(), data.end(), into.begin() + offset);
    return SIM_STATUS_OK;
}

// Opens a download: after it come the configuration packets, DownloadPouAlloc, the POU packets, an
// announced exchange file if there is one, and DownloadLink. Calling it again throws away what had
// arrived. The loaded code is not touched.
Sim_Status Sim_CTarget::DownloadPrepare(uint16_t target, uint32_t value, uint32_t&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = FindDownload(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (value > kLargest) return SIM_STATUS_BAD_MODULE;
    entry->downloading = true;
    entry->pousAllocated = false;
    entry->incoming = {};
    entry->exchangeAnnounced = false;
    entry->exchange.clear();
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::DownloadPacket(uint16_t target, const Sim_Packet& packet) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = FindDownload(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // Packets count only between DownloadPrepare and the link or abort that ends the download.
    if (!entry->downloading) return SIM_STATUS_SEQUENCE;
    switch (packet.kind) {
    case Sim_EPacket::Configuration:
        // Once the POUs have been allocated the configuration is closed and takes no more bytes.
        if (entry->pousAllocated) return SIM_STATUS_SEQUENCE;
        return Place(entry->incoming.configuration, packet.offset, packet.data);
    case Sim_EPacket::PouCode:
        if (!entry->pousAllocated || packet.number == 0) return SIM_STATUS_SEQUENCE;
        if (entry->incoming.pous.size() >= 0x10000) return SIM_STATUS_BAD_MODULE;
        // The first packet for a POU number creates its buffer, and later ones are placed into the
        // same buffer.
        return Place(entry->incoming.pous[packet.number], packet.offset, packet.data);
    case Sim_EPacket::OptionModule:
        // The exchange file is kept; the other option modules (symbol
        // tables) are not needed to run the code: taken and dropped.
        if (packet.number != kExchangeOption) return SIM_STATUS_OK;
        // The file must have been announced by DownloadOptionInit, and a packet may not reach past
        // the announced size. With size 1000, 100 bytes at offset 900 fit and at offset 901 they
        // do not.
        if (!entry->exchangeAnnounced || uint64_t{packet.offset} + packet.data.size() > entry->exchangeSize)
            return SIM_STATUS_SEQUENCE;
        return Place(entry->exchange, packet.offset, packet.data);
    }
    return SIM_STATUS_MALFORMED;
}

Sim_Status Sim_CTarget::DownloadPouAlloc(uint16_t target) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = FindDownload(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // At least one configuration packet must have arrived, as this call ends the configuration
    // phase.
    if (!entry->downloading || entry->incoming.configuration.empty()) return SIM_STATUS_SEQUENCE;
    entry->pousAllocated = true;
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::DownloadOptionInit(uint16_t target, uint8_t kind, uint32_t value, uint32_t&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = FindDownload(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (!entry->downloading) return SIM_STATUS_SEQUENCE;
    if (value > kLargest) return SIM_STATUS_BAD_MODULE;
    // Only the exchange file is remembered. Other kinds are accepted so that the sender can go on,
    // and their packets are dropped later. A second announcement starts the file over.
    if (kind == kExchangeOption) {
        entry->exchangeAnnounced = true;
        entry->exchangeSize = value;
        entry->exchange.clear();
    }
    return SIM_STATUS_OK;
}

// Resets the same fields as DownloadPrepare but leaves the download closed. It also succeeds when
// no download was open.
Sim_Status Sim_CTarget::DownloadAbort(uint16_t target) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = FindDownload(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    entry->downloading = false;
    entry->pousAllocated = false;
    entry->incoming = {};
    entry->exchangeAnnounced = false;
    entry->exchange.clear();
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::DownloadLink(uint16_t target, uint32_t value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = FindDownload(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (!entry->downloading || entry->incoming.configuration.empty()) return SIM_STATUS_SEQUENCE;
    // The collected data is moved out and the flags are reset before anything can fail, so a link
    // that passes the checks above ends the download whatever its result. After an error the
    // sender has to begin again with DownloadPrepare.
    Sim_Modules modules = std::move(entry->incoming);
    entry->incoming = {};
    entry->downloading = false;
    entry->pousAllocated = false;
    const bool withExchange = entry->exchangeAnnounced;
    std::vector<uint8_t> exchange = std::move(entry->exchange);
    entry->exchangeAnnounced = false;
    entry->exchange.clear();
    // The exchange file has to be complete before the code is installed, so a short one leaves the
    // running code as it was.
    if (withExchange && exchange.size() != entry->exchangeSize) return SIM_STATUS_BAD_MODULE;
    // This has to come before Install, which works on entry.resource: FindDownload hands out the
    // daemon's entry without making a resource for it.
    if (entry == &m_daemon) {
        // The configuration itself: kept as the daemon's, nothing to run.
        m_daemon.modules = std::move(modules);
        return SIM_STATUS_OK;
    }
    if (const Sim_Status status = Install(target, *entry, modules)) return status;
    // The file is kept after the code has been installed. If that fails, the error is returned
    // with the new code already loaded and the save below is not done.
    if (withExchange)
        if (const Sim_Status status = KeepExchangeFile(modules, exchange)) return status;
    // Only the lowest bit is looked at: 1 and 3 also save, 0 and 2 do not.
    return value & kLinkAndSave ? Store(*entry) : SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// On-line change

Sim_Status Sim_CTarget::ModifyClean(uint16_t target) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // Starts an on-line change from nothing. Then come the check sum, one ModifyNewDelta for each
    // delta, its packets, and ModifyAccept.
    entry->deltas.clear();
    entry->newCheckSum = 0;
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::ModifyChecksumAdd(uint16_t target, uint32_t checksum) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (entry->resource->State() == SIM_RES_NO_CODE) return SIM_STATUS_NO_CODE;
    // Kept until ModifyAccept passes it to the builder together with the deltas.
    entry->newCheckSum = checksum;
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::ModifyNewDelta(uint16_t target, uint8_t kind, uint32_t value, uint16_t& number,
                                       uint32_t&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (entry->resource->State() == SIM_RES_NO_CODE) return SIM_STATUS_NO_CODE;
    // The limit on the count keeps the number given out below within 16 bits.
    if (kind < 1 || kind > 4 || value > kLargest || entry->deltas.size() >= 0xFFFF) return SIM_STATUS_BAD_MODULE;
    entry->deltas.push_back({kind, value, {}});
    // Delta numbers count from 1, so the first delta is 1 and 0 is free to mean none.
    // ModifyDeltaPacket subtracts the 1 again.
    number = static_cast<uint16_t>(entry->deltas.size());
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::ModifyDeltaPacket(uint16_t target, uint16_t number, uint32_t offset,
                                          std::span<const uint8_t> data) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (number == 0 || number > entry->deltas.size()) return SIM_STATUS_SEQUENCE;
    Sim_Delta& delta = entry->deltas[number - 1];
    // A packet must stay within the size announced for this delta, which may be far below the
    // general limit that Place checks.
    if (uint64_t{offset} + data.size() > delta.size) return SIM_STATUS_BAD_MODULE;
    return Place(delta.bytes, offset, data);
}

Sim_Status Sim_CTarget::ModifyAccept(uint16_t target, uint32_t) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    const std::shared_ptr<Sim_IResourceCode> current = entry->resource->Code();
    if (!current) return SIM_STATUS_NO_CODE;
    if (entry->deltas.empty()) return SIM_STATUS_SEQUENCE;
    // A delta that has not reached its announced size stops the change before anything is built,
    // and the missing packets can still be sent.
    for (const Sim_Delta& delta : entry->deltas)
        if (delta.bytes.size() != delta.size) return SIM_STATUS_SEQUENCE;
    // The builder writes its results into these locals. The entry is changed only after Replace
    // has succeeded, so on failure the old code, its modules and the deltas are all still there.
    Sim_Modules changed;
    std::shared_ptr<Sim_IResourceCode> code;
    std::function<bool(const std::vector<uint8_t>&, std::vector<uint8_t>&)> convert;
    if (const Sim_Status status =
            m_builder->Modify(target, entry->modules, *current, entry->deltas, entry->newCheckSum, changed, code,
                              convert))
        return status;
    // Replace needs both the new code and the conversion, so a build that leaves one of them out
    // is refused here.
    if (!code || !convert) return SIM_STATUS_BAD_MODULE;
    if (!entry->resource->Replace(code, convert)) return SIM_STATUS_BAD_MODULE;
    // The next on-line change starts from these modules. The saved copy still holds the former
    // code until a Save is requested.
    entry->modules = std::move(changed);
    entry->deltas.clear();
    entry->newCheckSum = 0;
    return SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// Debugging

Sim_Status Sim_CTarget::Breakpoint(uint16_t target, bool set, uint16_t pou, uint32_t position) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // Removing answers OK whether or not a breakpoint was there, while setting one can be refused.
    if (!set) {
        entry->resource->RemoveBreakpoint(pou, position);
        return SIM_STATUS_OK;
    }
    return entry->resource->SetBreakpoint(pou, position) ? SIM_STATUS_OK : SIM_STATUS_NO_CODE;
}

Sim_Status Sim_CTarget::BreakpointList(uint16_t target, uint16_t start, uint16_t maximum, uint16_t pou,
                                       Sim_BreakpointList& list) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    std::vector<Sim_Breakpoint> all;
    // POU 0 asks for the breakpoints of the whole resource. The filter comes before Window, so
    // start and total count only the matching entries.
    for (const auto& [p, position] : entry->resource->Breakpoints())
        if (pou == 0 || p == pou) all.push_back({p, position});
    list = {};
    Window(list, list.entries, all, start, maximum);
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::DebugExecute(uint16_t target, uint8_t command) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    // Noted before the checks below, so a command that is then refused is recorded too.
    m_lastDebugCommand = command;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (command < 1 || command > 5) return SIM_STATUS_MALFORMED;
    return entry->resource->Execute(command) ? SIM_STATUS_OK : SIM_STATUS_NOT_HALTED;
}

Sim_Status Sim_CTarget::CallStack(uint16_t target, uint16_t start, uint16_t maximum, Sim_CallStack& stack) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    // Innermost first: the point where the code stands, then its callers.
    std::vector<Sim_StackEntry> all;
    // The resource lists its points from the outermost caller inwards, so they are walked
    // backwards to put the innermost at index 0.
    const auto points = entry->resource->CallStack();
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        all.push_back({it->pou, {it->elementVa, it->position, it->instanceVa}});
    stack = {};
    Window(stack, stack.entries, all, start, maximum);
    // The reply's status byte tells that the stack holds more levels than
    // those sent (the editors show "overflow"), not that there is a stack.
    stack.status = stack.total > stack.value ? 1 : 0;
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::SfcBreakpoint(uint16_t target, Sim_ESfcBreakpoint what, uint32_t element, uint8_t kind) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    switch (what) {
    case Sim_ESfcBreakpoint::Set:
        // The range is that of the event kinds the SFC engine reports: 1 activation, 2
        // deactivation, 3 clearing. The kind matters only when setting.
        if (kind < 1 || kind > 3) return SIM_STATUS_MALFORMED;
        return entry->resource->SetSfcBreakpoint(element, kind) ? SIM_STATUS_OK : SIM_STATUS_NO_CODE;
    case Sim_ESfcBreakpoint::Remove: entry->resource->RemoveSfcBreakpoint(element); return SIM_STATUS_OK;
    case Sim_ESfcBreakpoint::ForceClearing:
        return entry->resource->ForceClearing(element) ? SIM_STATUS_OK : SIM_STATUS_NO_CODE;
    }
    return SIM_STATUS_MALFORMED;
}

// ---------------------------------------------------------------------------
// Locks and forced writes

uint32_t Sim_CTarget::SizeOf(const Sim_CResource& resource, uint32_t va) {
    // Without code there are no variables, so the size is 0, and Lock takes a size of 0 as a bad
    // address.
    const std::shared_ptr<Sim_IResourceCode> code = resource.Code();
    return code ? code->VariableSize(va) : 0;
}

Sim_Status Sim_CTarget::Lock(uint16_t target, bool lock, uint32_t address, uint32_t) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    if (!lock) {
        // The unlock of every variable of the resource names no variable:
        // address 0 (where no variable starts).
        if (address == kEveryVariable)
            entry->resource->UnlockAll();
        else
            entry->resource->Unlock(address);
        return SIM_STATUS_OK;
    }
    // The request carries only an address, so the number of bytes to lock is taken from the code.
    // A size of 0 ends the test below before the resource is asked.
    const uint32_t size = SizeOf(*entry->resource, address);
    return size && entry->resource->Lock(address, size) ? SIM_STATUS_OK : SIM_STATUS_BAD_ADDRESS;
}

Sim_Status Sim_CTarget::IsLocked(uint16_t target, uint32_t address, bool& locked) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    locked = entry->resource->IsLocked(address);
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::OutWrite(uint16_t target, uint32_t address, const Sim_OutValue& value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    std::vector<uint8_t> bytes;
    // WriteValue gets the same type that picks the layout of the bytes here, so a new case has to
    // agree with both.
    uint8_t type = value.type;
    switch (value.type) {
    case 1:
    case 2: bytes = {static_cast<uint8_t>(value.number)}; break;
    case 3:
    case 4:
    case 5:
        bytes.resize(4);
        // Copies the four bytes in the order the simulator's own machine holds them.
        std::memcpy(bytes.data(), &value.number, 4);
        break;
    case kStringType: {
        // The length has to fit in one byte, so longer texts are cut to 255 characters.
        const size_t n = std::min<size_t>(value.text.size(), 255);
        // [0, length, text..., 0], sized at once.
        bytes.assign(n + 3, 0);
        bytes[1] = static_cast<uint8_t>(n);
        std::copy_n(value.text.begin(), n, bytes.begin() + 2);
        break;
    }
    default: return SIM_STATUS_MALFORMED;
    }
    return entry->resource->WriteValue(address, type, 1, bytes) ? SIM_STATUS_OK : SIM_STATUS_BAD_ADDRESS;
}

Sim_Status Sim_CTarget::LockedList(uint16_t target, uint16_t start, uint16_t maximum, Sim_LockedList& list) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    const std::vector<uint32_t> all = entry->resource->LockedList();
    list = {};
    // The list is fetched anew for each request, so a lock set or released between two windows
    // shifts the entries that follow.
    Window(list, list.addresses, all, start, maximum);
    return SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// Configuration manager

Sim_Status Sim_CTarget::CmgLaunch(uint16_t, uint16_t resource, const std::string&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Unlike the other requests, this one creates a resource that is not known yet. Code that is
    // loaded already stays, and a resource with neither loaded nor saved code is still answered
    // with OK.
    Entry& entry = Make(resource);
    if (entry.resource->State() == SIM_RES_NO_CODE && entry.hasStored)
        return Install(resource, entry, entry.stored);
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::CmgResource(uint16_t, Sim_ECmgAction what, uint16_t resource) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(resource);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // Remove drops the saved copy and leaves the running code. Other actions do the opposite: they
    // unload the code and keep the saved copy.
    if (what == Sim_ECmgAction::Remove) {
        entry->stored = {};
        // Restore and CmgLaunch test this flag before they touch the saved modules, so it has to
        // be cleared together with them.
        entry->hasStored = false;
    } else {
        entry->resource->Unload();
        entry->modules = {};
    }
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::CmgResourceList(uint16_t, bool active, std::vector<uint16_t>& list) {
    std::lock_guard<std::mutex> guard(m_mutex);
    list.clear();
    // active picks the resources with code loaded, otherwise those with a saved copy. A resource
    // can be in both lists.
    for (const auto& [number, entry] : m_resources)
        if (active ? entry.resource->State() != SIM_RES_NO_CODE : entry.hasStored) list.push_back(number);
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::CmgCleanup(uint16_t) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (Locked()) return SIM_STATUS_PASSWORD;
    // Drops the saved copies of all resources. Loaded code goes on running.
    for (auto& [number, entry] : m_resources) {
        entry.stored = {};
        entry.hasStored = false;
    }
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::CmgSystemInfo(uint16_t, Sim_SystemInfo& info) {
    info = {"SIMULATOR", 1, "5.2"};
    return SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// Files sent to the configuration manager: "<name>.part" while they arrive,
// renamed to their name once whole.

Sim_Status Sim_CTarget::FileSendInit(uint16_t, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (Locked()) return SIM_STATUS_PASSWORD;
    std::error_code error;
    // The error is not looked at here, because a folder that could not be made shows itself when
    // the file below fails to open.
    fs::create_directories(m_folder, error);
    // Truncating makes a repeated request start the file over.
    std::ofstream part(m_folder + "/" + name + ".part", std::ios::binary | std::ios::trunc);
    if (!part) return SIM_STATUS_FILE;
    // FilePacket accepts only names in this set, so this request has to come first and must have
    // succeeded.
    m_filesReceiving.insert(name);
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::FilePacket(uint16_t, const std::string& name, uint32_t offset, uint32_t total,
                                   std::span<const uint8_t> data) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_filesReceiving.count(name)) return SIM_STATUS_SEQUENCE;
    // Made in 64 bits so that a large offset cannot wrap and slip under the total.
    const uint64_t end = uint64_t{offset} + data.size();
    if (end > total || total > kLargest) return SIM_STATUS_MALFORMED;
    const std::string part = m_folder + "/" + name + ".part";
    // Opening for both reading and writing keeps the bytes of earlier packets, where opening for
    // writing alone would empty the file. It also fails when the file is missing instead of
    // creating it.
    std::fstream out(part, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) return SIM_STATUS_FILE;
    out.seekp(offset);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) return SIM_STATUS_FILE;
    // Closed before the rename, since Windows refuses to rename a file that is open this way, and
    // so that the buffered bytes are written out.
    out.close();
    // The packet whose end meets the total completes the file: with a total of 1000 that is 100
    // bytes at offset 900.
    if (end == total) {
        std::error_code error;
        fs::rename(part, m_folder + "/" + name, error);
        // After a failed rename the name stays in the set, so the last packet can be sent again.
        if (error) return SIM_STATUS_FILE;
        m_filesReceiving.erase(name);
    }
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::FileDelete(uint16_t, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (Locked()) return SIM_STATUS_PASSWORD;
    // The errors of both removals are ignored, so deleting a file that is not there succeeds.
    // Removing the partial file and the name from the set also ends a transfer under way.
    std::error_code error;
    fs::remove(m_folder + "/" + name + ".part", error);
    fs::remove(m_folder + "/" + name, error);
    m_filesReceiving.erase(name);
    return SIM_STATUS_OK;
}

// The resource's name from its configuration module, as a file name of
// the target's list (at most 31 characters with ".PXF").
Sim_Status Sim_CTarget::KeepExchangeFile(const Sim_Modules& modules, const std::vector<uint8_t>& bytes) {
    Sim_ModuleInfo info;
    if (!m_builder->Inspect(modules.configuration, info)) return SIM_STATUS_BAD_MODULE;
    const std::string& name = info.name;
    // The four characters of the extension are taken off, which leaves 27 for the name.
    constexpr size_t kLongestName = 31 - 4;
    // The name becomes part of a path, so only letters, digits and underscores pass. Dots and
    // separators are refused, which keeps the file directly inside the folder.
    const bool plain = !name.empty() && name.size() <= kLongestName &&
                       std::all_of(name.begin(), name.end(), [](char ch) {
                           return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
                       });
    if (!plain) return SIM_STATUS_FILE;
    std::error_code error;
    fs::create_directories(m_folder, error);
    // Writing goes to a second name first, so an exchange file from an earlier download stays
    // whole until the new one replaces it by the rename.
    const std::string path = m_folder + "/" + name + ".PXF", part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            // The stream is closed first because Windows does not remove a file that is still
            // open.
            out.close();
            fs::remove(part, error);
            return SIM_STATUS_FILE;
        }
    }
    fs::rename(part, path, error);
    if (!error) return SIM_STATUS_OK;
    // The partial file is not left behind when the rename fails, and the error of this removal
    // does not change the answer.
    fs::remove(part, error);
    return SIM_STATUS_FILE;
}

// ---------------------------------------------------------------------------
// Files held for upload: what the folder holds, read where it lies.

namespace {

// Accepts a bare file name: no separators, no directory entries and no transfer still arriving.
// "A.PXF" passes and "A.PXF.part" does not. Used both for listing and for reading, so a file that
// is not listed for its name cannot be read by it either.
bool PlainStoredName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return false;
    constexpr std::string_view kPart = ".part";
    return !(name.size() > kPart.size() && name.compare(name.size() - kPart.size(), kPart.size(), kPart) == 0);
}

// The size of a plain regular file of the folder (a link is not followed).
std::optional<uint32_t> StoredSize(const fs::path& path) {
    // The overloads with an error code report failure without throwing, so a file that vanishes
    // between two calls simply has no size.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    const uintmax_t size = fs::file_size(path, error);
    // Besides limiting what is offered, this bound of 64 MiB ensures that the cast below loses
    // nothing.
    if (error || size > kLargest) return std::nullopt;
    return static_cast<uint32_t>(size);
}

}  // namespace

Sim_Status Sim_CTarget::StoredFiles(uint16_t, std::vector<Sim_StoredFile>& files) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (Locked()) return SIM_STATUS_PASSWORD;
    std::error_code error;
    // A folder that does not exist sets error at once and gives an empty list with OK. An error on
    // the way ends the loop with the files found so far.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!PlainStoredName(name)) continue;
        if (const std::optional<uint32_t> size = StoredSize(it->path())) files.push_back({name, *size});
    }
    // Directory iteration has no defined order, so sorting gives the reader a stable list.
    std::sort(files.begin(), files.end(),
              [](const Sim_StoredFile& a, const Sim_StoredFile& b) { return a.name < b.name; });
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::StoredFileRead(uint16_t, const std::string& name, uint32_t offset, uint32_t maximum,
                                       std::vector<uint8_t>& data, uint32_t& total) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (Locked()) return SIM_STATUS_PASSWORD;
    // The name comes with the request, so it has to pass the same test as in the listing before it
    // is joined to the folder.
    if (!PlainStoredName(name)) return SIM_STATUS_FAILED;
    const fs::path path = fs::path(m_folder) / name;
    const std::optional<uint32_t> size = StoredSize(path);
    if (!size) return SIM_STATUS_FAILED;
    total = *size;
    // An offset equal to the total is allowed and gives no bytes, so a reader that has everything
    // gets OK and an empty answer.
    if (offset > total) return SIM_STATUS_MALFORMED;
    // The subtraction cannot wrap after the test above. With a total of 1000, offset 900 and
    // maximum 256, the last 100 bytes are returned.
    data.resize(std::min(maximum, total - offset));
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // read sets the failure state when fewer bytes come than asked for, for instance when the file
    // has shrunk since its size was taken. No partial data is returned then.
    if (!in) {
        data.clear();
        return SIM_STATUS_FILE;
    }
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::ServerCommand(uint16_t, uint32_t, const std::array<uint32_t, 4>&, Sim_ServerAnswer& answer) {
    // The commands that follow file transfers (25, 32) and the mirror
    // dialog's (24) need nothing of the simulator.
    answer = {};
    return SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// Password

bool Sim_CTarget::Locked() const {
    // Access is granted per client, so one client's password does not open the target for another.
    // Calls made outside a client share the single flag m_passwordChecked. The caller holds
    // m_mutex.
    if (!m_hasPassword) return false;
    const int32_t client = Sim_CurrentClient();
    return client == kSim_NoClient ? !m_passwordChecked : m_grantedClients.count(client) == 0;
}

// The grant ends with the connection, so a later client that gets the same number has to give the
// password itself.
void Sim_CTarget::ClientEnded(int32_t client) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_grantedClients.erase(client);
}

// Records the grant in the place where Locked looks for it, so the two have to change together.
void Sim_CTarget::Granted() {
    const int32_t client = Sim_CurrentClient();
    if (client == kSim_NoClient)
        m_passwordChecked = true;
    else
        m_grantedClients.insert(client);
}

Sim_Status Sim_CTarget::PasswordCheck(uint16_t, const Sim_PasswordForm& form) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Without a password the check succeeds for whatever form is sent, and no grant is recorded.
    if (!m_hasPassword) return SIM_STATUS_OK;
    if (!SameForm(form, m_passwordForm)) return SIM_STATUS_PASSWORD;
    Granted();
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::PasswordChange(uint16_t, const Sim_PasswordForm& oldForm, const Sim_PasswordForm& newForm) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // The old form is only compared while a password is set, so the first one can be given without
    // it.
    if (m_hasPassword && !SameForm(oldForm, m_passwordForm)) return SIM_STATUS_PASSWORD;
    // A new form equal to that of the empty password removes the protection.
    m_hasPassword = !SameForm(newForm, FormOf(""));
    m_passwordForm = newForm;
    // The others are asked for the new password.
    m_passwordChecked = false;
    m_grantedClients.clear();
    // Comes after the grants were cleared, so the client that made the change keeps its access
    // while the others lose theirs.
    if (m_hasPassword) Granted();
    return SIM_STATUS_OK;
}

// ---------------------------------------------------------------------------
// Warning log and variables

Sim_Status Sim_CTarget::Warnings(uint16_t, uint16_t maximum, Sim_WarningLog& log) {
    size_t more = 0;
    log = {};
    for (const Sim_KernelWarning& w : m_warnings.Peek(maximum, &more)) {
        Sim_Warning entry;
        entry.value1 = w.number;
        entry.value2 = w.argument;
        entry.value3 = w.resource;
        entry.byte1 = w.kind;
        entry.byte2 = w.command;
        entry.value4 = w.pou;
        entry.text = w.component;
        log.entries.push_back(std::move(entry));
    }
    // The reply has 16 bits for this count, so 70000 is sent as 65535.
    log.more = static_cast<uint16_t>(std::min<size_t>(more, 0xFFFF));
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::WarningsFlush(uint16_t) {
    m_warnings.Flush();
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::ReadVariables(uint16_t target, const std::vector<Sim_VarRef>& vars,
                                      std::vector<std::vector<uint8_t>>& values) {
    // Holding the lock over the whole loop keeps other requests that take it, such as
    // WriteVariables, from changing values between two reads.
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    values.clear();
    for (const Sim_VarRef& var : vars) {
        std::vector<uint8_t> bytes;
        if (!entry->resource->ReadValue(var.va, var.type, var.count, bytes)) {
            // One bad reference fails the request as a whole, and the values read so far are
            // dropped so that the caller does not match a short list to its references.
            values.clear();
            return SIM_STATUS_BAD_ADDRESS;
        }
        values.push_back(std::move(bytes));
    }
    return SIM_STATUS_OK;
}

Sim_Status Sim_CTarget::WriteVariables(uint16_t target, const std::vector<Sim_VarValue>& values) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry* entry = Find(target);
    if (!entry) return SIM_STATUS_NO_RESOURCE;
    if (Locked()) return SIM_STATUS_PASSWORD;
    // Values are written in the order given and the first refusal ends the request. The writes
    // before it stay in effect.
    for (const Sim_VarValue& value : values)
        if (!entry->resource->WriteValue(value.ref.va, value.ref.type, value.ref.count, value.bytes))
            return SIM_STATUS_BAD_ADDRESS;
    return SIM_STATUS_OK;
}

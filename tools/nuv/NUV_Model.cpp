// The viewer's tree model (see NUV_Model.h).
#include "tools/nuv/NUV_Model.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolFile.h"
#include "tools/nuv/NUV_NetworkConf.h"
#include "tools/nuv/NUV_Settings.h"
#include "tools/nuv/NUV_Strings.h"

namespace {

void ToStandardError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
NUV_MessageSink g_sink = ToStandardError;

constexpr uint32_t kClientArg = 4064;

// The exchange client walks the chains through these.
void* NextRecord(void* cursor) { return static_cast<NUV_SRequest*>(cursor)->next; }
// The item carries the record's pointer, which AppendReadRequests and AppendWriteRequests aim at
// the element's own m_readValue or m_writeValue. The elements therefore have to outlive a running
// request.
void FillRecord(void* cursor, zgxItem* item) {
    const auto* r = static_cast<NUV_SRequest*>(cursor);
    item->va = static_cast<uint32_t>(r->varNumber);
    item->type = static_cast<uint8_t>(r->type);
    item->count = 1;
    item->value = r->value;
    item->size = NUV_VALUE_SIZE;
}
void NoStart(void*, uint16_t, uint32_t, uint32_t) {}

// Runs only once the chain is complete: the links are addresses inside the vector, and a later
// push_back could move the records and leave the links dangling. The last record's null ends the
// walk in NextRecord and StartBlock.
void Link(std::vector<NUV_SRequest>& chain) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].next = &chain[i + 1];
    if (!chain.empty()) chain.back().next = nullptr;
}

// A free channel's own variable, "_IO_...".
bool IsChannelName(const std::string& name) {
    return name.size() >= 4 && plat::text::EqualsNoCase(name.substr(0, 4), "_IO_");
}

// Turns a free channel's variable name into its address form: "_IO_Q1_0_3" loses its first four
// characters, gets a "%" and has its remaining underscores made dots, giving "%Q1.0.3". Other
// names pass through unchanged, underscores included.
std::string RowName(const std::string& name) {
    if (!IsChannelName(name)) return name;
    std::string out = "%" + name.substr(4);
    for (char& c : out)
        if (c == '_') c = '.';
    return out;
}

// Builds the element and, by recursion, one child for each member of a structured variable. Each
// child keeps its own address and type and is exchanged as a variable of its own.
std::unique_ptr<NUV_CChannelElement> MakeElement(const SYM_SVarInfo& var) {
    auto e = std::make_unique<NUV_CChannelElement>();
    e->SetName(var.name);
    e->SetType(var.typeCode);
    e->m_nVarNumber = static_cast<int>(var.address);
    for (const auto& member : var.elements) e->GetChildren().push_back(MakeElement(*member));
    return e;
}

// A generation-3 resource has a folder of its name under "VMO3/Apl".
bool IsGeneration3(const std::string& project, const std::string& resource) {
    // With the error code given, a project without this folder yields an empty loop and the answer
    // false instead of an exception.
    std::error_code ec;
    const std::filesystem::path apl = std::filesystem::path(project) / "VMO3" / "Apl";
    for (const auto& entry : std::filesystem::directory_iterator(apl, ec))
        if (entry.is_directory(ec) &&
            plat::text::EqualsNoCase(entry.path().filename().string(), resource))
            return true;
    return false;
}

// The resource's configuration module ("<resource>_Conf.xws" in its build
// folder) names, in its first 16 bytes, the target it was built for; the
// viewer shows the devices of resources built for the simulator or the
// local target only.
bool BuiltForALocalTarget(const std::string& project, const std::string& configuration,
                          const std::string& resource) {
    using plat::paths::Join;
    // The path as built is kept when no file matches it without regard to case; opening it then
    // fails and the resource counts as not local.
    std::string path = Join(Join(Join(project, configuration), resource), resource + "_Conf.xws");
    if (auto found = plat::paths::FindNoCase(path)) path = *found;
    std::ifstream in(path, std::ios::binary);
    // One byte more than is read, all zero, so a name that fills all 16 bytes is still terminated.
    // A shorter name ends at its first zero byte.
    char name[17] = {};
    if (!in.read(name, 16)) return false;
    const std::string target(name);
    return target == "NT-TARGET_L" || target == "SIMULATOR";
}

}  // namespace

// A null sink brings back the standard error output, so g_sink can be called without a test.
void NUV_SetMessageSink(NUV_MessageSink sink) { g_sink = sink ? sink : ToStandardError; }

// ---------------------------------------------------------------- elements

std::string NUV_CElement::ItemText() const {
    // Number and name are joined as in "3:Card", the form that SplitNumberedName takes apart when
    // Matches compares a key with an element.
    if (m_nKind == NUV_KIND_COMPLEX || m_nKind == NUV_KIND_SIMPLE)
        return std::to_string(m_nNumber) + ":" + m_strName;
    return m_strName;
}

// An element of kind NONE gets no item of its own; its children are hung directly under the parent
// item.
void NUV_CElement::AddToTree(NUV_STreeItem& parent) {
    NUV_STreeItem* item = &parent;
    if (m_nKind != NUV_KIND_NONE) {
        parent.children.push_back(std::make_unique<NUV_STreeItem>());
        item = parent.children.back().get();
        item->kind = m_nKind;
        item->text = ItemText();
    }
    for (auto& child : m_children) child->AddToTree(*item);
}

// Each child picks the part of the identity that belongs to its level through GetKey. The first
// child whose name equals that part takes over the search, and 0 means that none did.
int NUV_CElement::Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) {
    for (auto& child : m_children)
        if (child->GetName() == child->GetKey(id)) return child->Collect(id, rows, resource);
    return 0;
}

// Cuts the number off in place: "2:Card" returns 2 and leaves "Card". Only the first colon counts,
// so "2:7:Card" leaves "7:Card". Without a colon the text stays whole and 65535 is returned.
int NUV_CElement::SplitNumberedName(std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return 65535;
    const int n = std::atoi(text.substr(0, colon).c_str());
    text = text.substr(colon + 1);
    return n;
}

// The key is taken by value because the split changes it; the caller's identity stays intact. Both
// number and name must agree, so two devices of the same name are told apart by their numbers.
bool NUV_CElement::Matches(const NUV_CElement& e, std::string key) {
    const int n = SplitNumberedName(key);
    return n == e.GetNumber() && key == e.GetName();
}

void NUV_CElement::AppendReadRequests(std::vector<NUV_SRequest>& chain) {
    for (auto& child : m_children) child->AppendReadRequests(chain);
}

void NUV_CElement::AppendWriteRequests(std::vector<NUV_SRequest>& chain) {
    for (auto& child : m_children) child->AppendWriteRequests(chain);
}

int NUV_CElement::DropPendingWrites() {
    int dropped = 0;
    for (auto& child : m_children) dropped += child->DropPendingWrites();
    return dropped;
}

// Clearing the hold along with the pending mark makes GetShownValue return to the value last read.
// The result counts this element and its members, and the resource adds it to its lost writes.
int NUV_CChannelElement::DropPendingWrites() {
    int dropped = NUV_CElement::DropPendingWrites();
    if (m_bWritePending) {
        m_bWritePending = 0;
        m_nHoldReads = 0;
        ++dropped;
    }
    return dropped;
}

// NUV_VALUE_SIZE bytes are copied whatever the variable's type, so the caller's buffer must be at
// least that long.
void NUV_CChannelElement::SetWriteValue(const uint8_t* value) {
    std::memcpy(m_writeValue, value, NUV_VALUE_SIZE);
    m_bWritePending = 1;
    // The new sequence number makes the answer to an earlier write of this element recognisable as
    // outdated in WriteAcknowledged and WriteFailed.
    ++m_writeSeq;
}

// The typed value is shown while it waits to be written and during the hold after its
// acknowledgement. Otherwise the display would jump back to the old read value for a moment.
const uint8_t* NUV_CChannelElement::GetShownValue() const {
    if (m_bWritePending) return m_writeValue;
    return m_nHoldReads == 0 ? m_readValue : m_writeValue;
}

// A structured element answers with the type of its first member, followed down to an element
// without children.
int NUV_CChannelElement::GetType() const {
    return m_children.empty() ? m_nType : m_children.front()->GetType();
}

void NUV_CChannelElement::WriteAcknowledged(uint32_t seq) {
    // A value typed again meanwhile is still to be written.
    if (seq != m_writeSeq) return;
    m_bWritePending = 0;
    // The next read pass lowers the hold to 1 and the one after it to 0. By then the first of
    // these passes has ended, so the read value that replaces the typed one was requested after
    // the write.
    m_nHoldReads = 2;
}

// With no hold set, the read value shows again at once. If a newer value was typed meanwhile, the
// numbers differ and that value stays pending.
void NUV_CChannelElement::WriteFailed(uint32_t seq) {
    if (seq != m_writeSeq) return;
    m_bWritePending = 0;
    m_nHoldReads = 0;
}

void NUV_CChannelElement::AppendReadRequests(std::vector<NUV_SRequest>& chain) {
    if (m_bReadEnabled) {
        // Counted when a read pass gathers its chain, not when its answer arrives. While reading
        // is disabled for the element the count stands still, and a held value stays shown.
        if (m_nHoldReads > 0 && !m_bWritePending) --m_nHoldReads;
        chain.push_back({m_nVarNumber, GetType(), m_readValue, nullptr, this, 0});
    }
    NUV_CElement::AppendReadRequests(chain);
}

// The record takes along the sequence number of this moment. A value typed while the pass runs
// raises the element's number, so the answer no longer matches and the next write pass sends the
// newer value.
void NUV_CChannelElement::AppendWriteRequests(std::vector<NUV_SRequest>& chain) {
    if (m_bWritePending)
        chain.push_back({m_nVarNumber, GetType(), m_writeValue, nullptr, this, m_writeSeq});
    NUV_CElement::AppendWriteRequests(chain);
}

int NUV_CChannelElement::MakeRows(int channel, NUV_Rows& rows, NUV_SChannelRow* parent) {
    auto row = std::make_unique<NUV_SChannelRow>();
    row->type = m_nType;
    row->channel = channel;
    row->parent = parent;
    // The row keeps a plain pointer to the element, so rows must be dropped before the model that
    // owns the elements is cleared.
    row->element = this;
    row->name = RowName(m_strName);
    std::memset(m_writeValue, 0, sizeof m_writeValue);
    // Taken before the row is moved into the list. The row object itself stays where it is, so the
    // members' rows can keep this address as their parent.
    NUV_SChannelRow* made = row.get();
    rows.push_back(std::move(row));
    for (auto& child : m_children)
        static_cast<NUV_CChannelElement*>(child.get())->MakeRows(channel, made->children, made);
    return 1;
}

int NUV_CChannel::MakeChannelRows(NUV_Rows& rows) {
    for (auto& child : m_children)
        static_cast<NUV_CChannelElement*>(child.get())->MakeRows(m_nChannel, rows, nullptr);
    return 1;
}

// The item ends the branch: channels are not added to the tree and become visible only as rows
// through Collect. The parent's kind decides whether the device counts as standing alone or as
// part of a complex one.
void NUV_CSimpleDevice::AddToTree(NUV_STreeItem& parent) {
    parent.children.push_back(std::make_unique<NUV_STreeItem>());
    NUV_STreeItem& item = *parent.children.back();
    item.kind = parent.kind == NUV_KIND_COMPLEX ? NUV_KIND_SIMPLE_IN_COMPLEX : NUV_KIND_SIMPLE;
    item.text = ItemText();
}

// The identity is not looked at again, because the caller has already found the device by it. The
// resource pointer is left as NUV_CResource::Collect set it.
int NUV_CSimpleDevice::Collect(const NUV_Identity&, NUV_Rows& rows, NUV_CResource**) {
    for (auto& child : m_children) static_cast<NUV_CChannel*>(child.get())->MakeChannelRows(rows);
    return 1;
}

void NUV_CSimpleDevice::AddChannels(const SYM_SChannelGroup& group, SYM_CSymbolFile& symbols,
                                    const NUV_SpellName& spell) {
    // Only real variable names go through the speller. Empty names, channel names and the case of
    // no speller leave the text as it is.
    const auto declared = [&spell](const std::string& name) {
        return spell && !name.empty() && !IsChannelName(name) ? spell(name) : name;
    };
    m_nTypeOfChannels = group.typeCode;
    SetType(group.typeCode);
    for (const SYM_SChannel& ch : group.channels) {
        auto channel = std::make_unique<NUV_CChannel>();
        channel->m_nChannel = ch.index;
        channel->SetDirection(ch.output);
        // The channel shows and sets its physical value, as an I/O panel
        // does: the input that the input scan hands to the wired variable,
        // the output that the output scan took from it.
        // A channel wired to a variable is named by it, its address beside.
        SYM_SVarInfo plain;
        // The lookup uses the plain address; the flag for the physical value is added only
        // afterwards, to the number the element is exchanged with.
        const SYM_SVarInfo* var = symbols.FindVariable(ch.address);
        plain.name = declared(ch.name.empty() && var ? var->name : ch.name);
        // For a channel "_IO_I1_0_2" wired to "PUMP" the row reads "PUMP (%I1.0.2)", with the
        // variable spelled as declared. When both names are the same apart from case, the name is
        // shown once, without the brackets.
        if (var && !var->name.empty() && !IsChannelName(var->name) && !ch.name.empty() &&
            !plat::text::EqualsNoCase(var->name, ch.name))
            plain.name = declared(var->name) + " (" + RowName(ch.name) + ")";
        plain.address = ch.address | NUV_PHYSICAL_VALUE;
        // A wired variable's own type goes before the group's, as the two may differ. Only name,
        // address and type are set here, so the channel gets a single element without members.
        plain.typeCode = var ? var->typeCode : group.typeCode;
        channel->GetChildren().push_back(MakeElement(plain));
        m_children.push_back(std::move(channel));
    }
}

NUV_CSimpleDevice* NUV_CComplexDevice::FindSimpleDevice(const std::string& key) {
    for (auto& child : m_children)
        if (Matches(*child, key)) return static_cast<NUV_CSimpleDevice*>(child.get());
    return nullptr;
}

// The fifth part of the identity is the simple device's key; the size test keeps a shorter
// identity from being read past its end.
int NUV_CComplexDevice::Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) {
    NUV_CSimpleDevice* d = FindSimpleDevice(id.size() > 4 ? id[4] : "");
    return d ? d->Collect(id, rows, resource) : 0;
}

namespace {
// A simple device of a channel group; `number` is its own number or its
// place inside its complex device.
std::unique_ptr<NUV_CSimpleDevice> MakeSimpleDevice(const SYM_SChannelGroup& g, int number,
                                                    SYM_CSymbolFile& symbols, const NUV_SpellName& spell) {
    auto d = std::make_unique<NUV_CSimpleDevice>();
    // The driver's name stands in where the group has no description. This name is part of the key
    // by which Matches finds the device again.
    d->SetName(!g.descriptionName.empty() ? g.descriptionName : g.driverName);
    d->SetNumber(number);
    d->SetDirection(g.output);
    d->AddChannels(g, symbols, spell);
    return d;
}
}  // namespace

void NUV_CComplexDevice::AddSimpleDevice(const SYM_SChannelGroup& group, SYM_CSymbolFile& symbols,
                                         const NUV_SpellName& spell) {
    // The number is the place inside the complex device, so it is unique at most within it;
    // FindDevice therefore needs the complex device's key as well.
    m_children.push_back(MakeSimpleDevice(group, group.level2Position, symbols, spell));
}

// ---------------------------------------------------------------- resource

NUV_CResource::~NUV_CResource() {
    // The requests go before the connection they run on. The close is made only for a connection
    // that zgxCnxOpen reported as open with 0.
    zgxReqFree(m_hReadRequest);
    zgxReqFree(m_hWriteRequest);
    if (m_nConnectStatus == 0) zgxCnxClose(static_cast<uint32_t>(m_nNumber));
}

bool NUV_CResource::Load(const std::string& project, const std::string& configuration,
                         const std::string& resource, const NUV_SpellName& spell) {
    // A resource built for another target is no failure: it stays in the tree, but without
    // devices.
    if (!BuiltForALocalTarget(project, configuration, resource)) return true;
    SYM_CSymbolFile symbols;
    // The symbols file of the simulator's code kind, the one the build
    // always writes for a resource.
    if (!symbols.Open(project, configuration, resource, "xws", SYM_CSymbolFile::kLoadFull)) {
        g_sink(NUV_Str(NUV_IDS_NO_SYMBOLS));
        return false;
    }
    // The complex devices are made first, since the groups below look for them by number. A device
    // without second-level places gets none.
    for (const SYM_SDeviceInfo* device : symbols.GetDeviceList()) {
        if (device->level2Count <= 0) continue;
        auto complex = std::make_unique<NUV_CComplexDevice>();
        complex->SetName(device->complexName);
        complex->SetNumber(device->level1Position);
        AddComplexDevice(std::move(complex));
    }
    for (const SYM_SChannelGroup* group : symbols.GetChannelGroupList()) {
        if (!group->complex) {
            AddSimpleDevice(MakeSimpleDevice(*group, group->level1Position, symbols, spell));
            continue;
        }
        // A group joins the complex device whose number equals its first-level position; when
        // there is none, the group is left out.
        for (auto& complex : m_complexDevices)
            if (complex->GetNumber() == group->level1Position)
                complex->AddSimpleDevice(*group, symbols, spell);
    }
    return true;
}

NUV_CSimpleDevice* NUV_CResource::AddSimpleDevice(std::unique_ptr<NUV_CSimpleDevice> device) {
    m_simpleDevices.push_back(std::move(device));
    return m_simpleDevices.back().get();
}

NUV_CComplexDevice* NUV_CResource::AddComplexDevice(std::unique_ptr<NUV_CComplexDevice> device) {
    m_complexDevices.push_back(std::move(device));
    return m_complexDevices.back().get();
}

// The result is kept because Cycle and the destructor go by it: 0 means open, and any other value
// keeps the resource out of the exchange.
void NUV_CResource::Connect(const std::string& configuration) {
    m_nConnectStatus = zgxCnxOpen(configuration.c_str(), static_cast<uint32_t>(m_nNumber));
}

void NUV_CResource::AddToTree(NUV_STreeItem& parent) {
    parent.children.push_back(std::make_unique<NUV_STreeItem>());
    NUV_STreeItem& item = *parent.children.back();
    item.kind = NUV_KIND_RESOURCE;
    item.text = m_strName;
    for (auto& d : m_simpleDevices) d->AddToTree(item);
    for (auto& d : m_complexDevices) d->AddToTree(item);
}

// The fourth part of the identity is the complex device's key and is empty for a device standing
// directly in the resource. With "2:Rack" and "1:Card" the search goes through Rack only; with an
// empty fourth part and "1:Card" it goes through the simple devices only.
NUV_CSimpleDevice* NUV_CResource::FindDevice(const NUV_Identity& id) {
    if (id.size() < 5) return nullptr;
    if (!id[3].empty()) {
        for (auto& c : m_complexDevices)
            if (Matches(*c, id[3])) return c->FindSimpleDevice(id[4]);
        return nullptr;
    }
    for (auto& d : m_simpleDevices)
        if (Matches(*d, id[4])) return d.get();
    return nullptr;
}

int NUV_CResource::Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) {
    // Set before the search, so the caller learns the resource even when the device is not found
    // and the result is 0.
    if (resource) *resource = this;
    NUV_CSimpleDevice* d = FindDevice(id);
    return d ? d->Collect(id, rows, resource) : 0;
}

// Exchange states: 0 idle; a read pass 1 (send a block), 2 (poll, more to
// send), 3 (poll the last block), 4 (end); a write pass 5, 7, 8 and 6 the
// same way. Both steps share the state, so a pass of one kind starts only
// when no pass of the other runs; the write step goes first.
uint32_t NUV_CResource::Cycle() {
    // Without a connection a typed value cannot reach the target: it is
    // given up (and said) rather than sent whenever the target comes back.
    const auto dropWrites = [this] {
        for (auto& d : m_simpleDevices) m_nWritesLost += d->DropPendingWrites();
        for (auto& d : m_complexDevices) m_nWritesLost += d->DropPendingWrites();
    };
    if (m_nConnectStatus != 0) {
        dropWrites();
        return m_nConnectStatus;
    }
    m_nLastStatus = zgxCnxInfoGet(static_cast<uint32_t>(m_nNumber), nullptr, nullptr, nullptr);
    if (m_nLastStatus != ZGX_ST_CONNECTED) {
        dropWrites();
        return m_nLastStatus;
    }
    // With nothing to write, the state stays 0 and ReadStep may start a read pass in the same
    // cycle. When a write pass ends here, ReadStep likewise gets its turn at once, so steady
    // typing does not shut out the reads.
    WriteStep();
    return static_cast<uint32_t>(ReadStep());
}

void NUV_CResource::StartBlock(bool write) {
    // A reference to the member, so advancing it at the end of this method moves the whole pass on
    // to its next block.
    NUV_SRequest*& cursor = write ? m_pWriteCursor : m_pReadCursor;
    m_request = zgxReqDesc{};
    m_request.cnxId = static_cast<uint32_t>(m_nNumber);
    m_request.cursor = cursor;
    m_request.next = NextRecord;
    m_request.fill = FillRecord;
    zgxReqPlan(&m_request, 100, NoStart, 1);
    // A variable beyond a request's limits alone still goes, by itself.
    if (m_request.count == 0) m_request.count = 1;
    // Start and length are noted before the cursor moves on, because PassStep walks this block
    // again to tell its elements how the write went.
    m_pBlockStart = cursor;
    m_nBlockCount = m_request.count;
    if (write)
        m_hWriteRequest = zgxWriteStart(&m_request, nullptr, nullptr);
    else
        m_hReadRequest = zgxReadStart(&m_request, nullptr, nullptr);
    // With five records and a planned block of three, the cursor stops at the fourth and PassStep
    // expects more. After the next block of two it is null, which marks the last block.
    for (uint16_t i = 0; i < m_nBlockCount && cursor; ++i) cursor = cursor->next;
}

// The cursor points into the chain, so both are cleared together. State 0 then opens the way for a
// pass of either kind.
void NUV_CResource::EndPass(bool write) {
    zgxRequest*& request = write ? m_hWriteRequest : m_hReadRequest;
    zgxReqFree(request);
    request = nullptr;
    (write ? m_writeChain : m_readChain).clear();
    (write ? m_pWriteCursor : m_pReadCursor) = nullptr;
    m_nState = 0;
}

// Does one step for each call and never waits, so the timer tick stays short. A read pass of two
// blocks goes through the states 0, 1, 2, 1, 3, 4, 0, and a write pass of two through 0, 5, 7, 5,
// 8, 6, 0. The result is 1 when a pass is under way and 0 when there was nothing to do.
int NUV_CResource::PassStep(bool write) {
    const int base = write ? 4 : 0;  // 1..4 read, 5..8 write
    const int send = base + 1, more = write ? 7 : 2, last = write ? 8 : 3, end = write ? 6 : 4;
    std::vector<NUV_SRequest>& chain = write ? m_writeChain : m_readChain;
    zgxRequest*& request = write ? m_hWriteRequest : m_hReadRequest;
    if (m_nState == 0) {
        chain.clear();
        auto append = [&](NUV_CElement& d) {
            if (write)
                d.AppendWriteRequests(chain);
            else
                d.AppendReadRequests(chain);
        };
        for (auto& d : m_simpleDevices) append(*d);
        for (auto& d : m_complexDevices) append(*d);
        // The state stays 0 here, so an empty pass does not block the other kind.
        if (chain.empty()) return 0;
        Link(chain);
        (write ? m_pWriteCursor : m_pReadCursor) = chain.data();
        m_nState = send;
        return 1;
    }
    if (m_nState == send) {
        StartBlock(write);
        m_nState = (write ? m_pWriteCursor : m_pReadCursor) ? more : last;
        return 1;
    }
    if (m_nState == more || m_nState == last) {
        const uint32_t status = zgxReqStatus(request);
        // The state is unchanged, so the same block is asked about again in the next cycle.
        if (status == ZGX_PENDING) return 1;
        if (write) {
            // Only an acknowledged block ends the writes it carried; a
            // refused one gives them up, so the values read show again.
            NUV_SRequest* r = m_pBlockStart;
            for (uint16_t i = 0; i < m_nBlockCount && r; ++i, r = r->next) {
                if (status == 0) {
                    r->element->WriteAcknowledged(r->writeSeq);
                } else {
                    r->element->WriteFailed(r->writeSeq);
                    ++m_nWritesLost;
                }
            }
        }
        zgxReqFree(request);
        request = nullptr;
        // An error ends the pass early. The writes of blocks not yet sent stay pending and are
        // gathered again by the next write pass.
        m_nState = (status == 0 && m_nState == more) ? send : end;
        return 1;
    }
    if (m_nState == end) {
        EndPass(write);
        return 1;
    }
    return 0;
}

int NUV_CResource::WriteStep() {
    // States 1 to 4 belong to a read pass, which is left to finish first.
    if (m_nState != 0 && m_nState < 5) return 0;
    return PassStep(true);
}

int NUV_CResource::ReadStep() {
    if (m_nState > 4) return 0;
    return PassStep(false);
}

// ---------------------------------------------------------------- configuration

void NUV_CConfiguration::Connect() {
    // The value is split at its first comma: "A,B,C" gives the address "A" and the options "B,C".
    // Without a comma the whole value is the address and the options are empty.
    const std::string value = IniGetString(m_strName, "HSD", "DRIVER");
    const size_t comma = value.find(',');
    char name[64], address[64], options[64];
    std::snprintf(name, sizeof name, "%s", m_strName.c_str());
    std::snprintf(address, sizeof address, "%s", value.substr(0, comma).c_str());
    std::snprintf(options, sizeof options, "%s",
                  comma == std::string::npos ? "" : value.substr(comma + 1).c_str());
    // The configuration is made known before its resources open their connections under its name.
    zgxConfAdd(name, address, options);
    for (auto& child : m_children) static_cast<NUV_CResource*>(child.get())->Connect(m_strName);
}

// Each resource moves on by its own state, so one that waits for an answer does not hold up the
// others.
void NUV_CConfiguration::Cycle() {
    for (auto& child : m_children) static_cast<NUV_CResource*>(child.get())->Cycle();
}

// ---------------------------------------------------------------- model

NUV_CTreeModel::~NUV_CTreeModel() { Clear(); }

void NUV_CTreeModel::Clear() {
    // Destroying the resources frees their requests and closes their connections, which has to
    // happen before zgxExit ends the exchange client.
    m_configurations.clear();
    if (m_connected) zgxExit();
    m_connected = false;
}

// Adds to the configurations already present, so building anew needs Clear first. An empty path or
// an unreadable network configuration leaves the model unconnected, and Cycle then does nothing.
void NUV_CTreeModel::Build(const std::string& projectPath, int onlyResource) {
    if (projectPath.empty()) return;
    NUV_CNetworkConf conf;
    if (!conf.Load(projectPath, "xws")) return;
    for (const NUV_CNetworkConf::Group& group : conf.GetGroups()) {
        bool generation3 = false;
        for (const auto& entry : group.entries)
            generation3 |= IsGeneration3(projectPath, entry.name);
        // One generation-3 resource is enough to leave out the whole configuration.
        if (generation3) continue;
        auto configuration = std::make_unique<NUV_CConfiguration>();
        configuration->SetName(group.name);
        for (const auto& entry : group.entries) {
            // The value -2 stands for all resources; any other number keeps just the resource with
            // that number, and configurations left empty by this are dropped below.
            if (onlyResource != -2 && entry.number != onlyResource) continue;
            auto resource = std::make_unique<NUV_CResource>();
            resource->SetName(entry.name);
            resource->SetNumber(entry.number);
            configuration->GetChildren().push_back(std::move(resource));
        }
        if (!configuration->GetChildren().empty())
            m_configurations.push_back(std::move(configuration));
    }
    for (auto& c : m_configurations)
        for (auto& r : c->GetChildren()) {
            NUV_SpellName spell;
            if (m_declaredNames)
                spell = [this, conf = c->GetName(), res = r->GetName()](const std::string& name) {
                    return m_declaredNames(conf, res, name);
                };
            // The result is not used: a resource whose symbols cannot be opened stays in the tree
            // without devices, and the others are still loaded.
            static_cast<NUV_CResource*>(r.get())->Load(projectPath, c->GetName(), r->GetName(), spell);
        }
    ConnectAll();
}

void NUV_CTreeModel::ConnectAll() {
    // Comes before the configurations connect, since they register and open their connections with
    // the client started here. The flag set next tells Clear to end it again.
    zgxInit(kClientArg, nullptr);
    m_connected = true;
    for (auto& c : m_configurations) c->Connect();
}

std::unique_ptr<NUV_STreeItem> NUV_CTreeModel::MakeTree(const std::string& projectName) {
    auto root = std::make_unique<NUV_STreeItem>();
    root->kind = NUV_KIND_PROJECT;
    root->text = projectName.empty() ? NUV_Str(NUV_IDS_NONE) : projectName;
    for (auto& c : m_configurations) c->AddToTree(*root);
    return root;
}

int NUV_CTreeModel::FindDevice(const NUV_Identity& id, int* resource, int* type, int* direction,
                               int* number) {
    if (id.size() < 5) return 0;
    for (auto& c : m_configurations) {
        if (c->GetName() != id[1]) continue;
        for (auto& r : c->GetChildren()) {
            if (r->GetName() != id[2]) continue;
            auto* res = static_cast<NUV_CResource*>(r.get());
            // Given out before the device is looked for, so a result of 0 can still come with a
            // valid resource number. Each of the output pointers may be null.
            if (resource) *resource = res->GetNumber();
            NUV_CSimpleDevice* d = res->FindDevice(id);
            if (!d) return 0;
            if (type) *type = d->m_nTypeOfChannels;
            if (direction) *direction = d->GetDirection();
            if (number) *number = d->GetNumber();
            return 1;
        }
        return 0;
    }
    return 0;
}

int NUV_CTreeModel::CollectRows(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) {
    for (auto& c : m_configurations)
        if (c->GetKey(id) == c->GetName()) return c->Collect(id, rows, resource);
    return 0;
}

// Reading the counts also resets them, so each lost write is reported once.
int NUV_CTreeModel::TakeWritesLost() {
    int lost = 0;
    for (auto& c : m_configurations)
        for (auto& r : c->GetChildren()) {
            auto* resource = static_cast<NUV_CResource*>(r.get());
            lost += resource->m_nWritesLost;
            resource->m_nWritesLost = 0;
        }
    return lost;
}

void NUV_CTreeModel::Cycle() {
    if (!m_connected) return;
    // The client gets its turn before the resources poll their connections and requests in the
    // same tick.
    zgxCycle();
    for (auto& c : m_configurations) c->Cycle();
}

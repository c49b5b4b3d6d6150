#pragma once
// The viewer's tree model: the project's configurations, their resources,
// the I/O devices of each resource (complex devices and simple devices),
// the channels of each simple device and the variable of each channel with
// its members or elements. Built once from the project folder (the network
// configuration file and each resource's symbols file); the resources run
// the cyclic exchange with their targets through the exchange client.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Zgx/Zgx.h"
#include "tools/nuv/NUV_ValueText.h"

class SYM_CSymbolFile;
struct SYM_SChannelGroup;
struct SYM_SVarInfo;
class NUV_CResource;
class NUV_CChannelElement;

// A device's identity: project, configuration, resource, complex device
// text and simple device text ("<number>:<name>", the complex one empty for
// a device directly under its resource).
using NUV_Identity = std::vector<std::string>;

// The address bit under which the local targets serve a channel's physical
// value (the value of the I/O device, which the I/O scans exchange with the
// wired variable).
constexpr uint32_t NUV_PHYSICAL_VALUE = 0x80000000u;

// Kinds of elements and tree items.
enum NUV_EKind : int {
    NUV_KIND_NONE = -1,
    NUV_KIND_PROJECT = 1,
    NUV_KIND_CONFIGURATION = 2,
    NUV_KIND_RESOURCE = 3,
    NUV_KIND_COMPLEX = 4,
    NUV_KIND_SIMPLE = 5,
    NUV_KIND_SIMPLE_IN_COMPLEX = 6,
};

// The display row of a document: one per channel element below its device.
struct NUV_SChannelRow {
    int32_t type = -1;
    int32_t channel = 0;
    std::string name;
    uint8_t value[NUV_VALUE_SIZE] = {};
    std::string text;
    NUV_SChannelRow* parent = nullptr;
    NUV_CChannelElement* element = nullptr;
    std::vector<std::unique_ptr<NUV_SChannelRow>> children;
};
using NUV_Rows = std::vector<std::unique_ptr<NUV_SChannelRow>>;

// A tree item made from an element, for the tree bar.
struct NUV_STreeItem {
    int kind = 0;
    std::string text;
    std::vector<std::unique_ptr<NUV_STreeItem>> children;
};

// One variable of an exchange chain.
struct NUV_SRequest {
    int32_t varNumber = 0;
    int32_t type = 0;
    uint8_t* value = nullptr;
    NUV_SRequest* next = nullptr;
    NUV_CChannelElement* element = nullptr;
    uint32_t writeSeq = 0;  // the write this record carries
};

class NUV_CElement {
public:
    virtual ~NUV_CElement() = default;
    void SetName(const std::string& name) { m_strName = name; }
    const std::string& GetName() const { return m_strName; }
    std::vector<std::unique_ptr<NUV_CElement>>& GetChildren() { return m_children; }
    void SetNumber(int n) { m_nNumber = n; }
    int GetNumber() const { return m_nNumber; }
    void SetDirection(int d) { m_nDirection = d; }
    int GetDirection() const { return m_nDirection; }
    void SetType(int t) { m_nType = t; }
    virtual int GetType() const { return m_nType; }
    int GetKind() const { return m_nKind; }
    // The item of this element under `parent` and its children's items.
    virtual void AddToTree(NUV_STreeItem& parent);
    // Appends the rows of the identity's device; 0 when no child matches.
    virtual int Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource);
    virtual std::string GetKey(const NUV_Identity&) const { return {}; }
    // "<n>:<name>": answers n and leaves the name; 65535 without a colon.
    static int SplitNumberedName(std::string& text);
    virtual void AppendReadRequests(std::vector<NUV_SRequest>& chain);
    virtual void AppendWriteRequests(std::vector<NUV_SRequest>& chain);
    // Gives up every write still waiting below this element (the target
    // cannot take it); answers how many there were.
    virtual int DropPendingWrites();
    std::string ItemText() const;

protected:
    explicit NUV_CElement(int kind) : m_nKind(kind) {}
    // True when the child's numbered key names it.
    static bool Matches(const NUV_CElement& e, std::string key);

    std::string m_strName;
    std::vector<std::unique_ptr<NUV_CElement>> m_children;
    int m_nKind = -1;
    int m_nNumber = 65535;
    int m_nDirection = 1;
    int m_nType = -1;
};

class NUV_CChannelElement : public NUV_CElement {
public:
    NUV_CChannelElement() : NUV_CElement(NUV_KIND_NONE) {}
    int m_nVarNumber = 0;
    uint8_t m_writeValue[NUV_VALUE_SIZE] = {};
    int m_bReadEnabled = 0;
    uint8_t m_readValue[NUV_VALUE_SIZE] = {};
    int m_bWritePending = 0;
    int m_nHoldReads = 0;
    uint32_t m_writeSeq = 0;  // counts the values handed to write

    void SetWriteValue(const uint8_t* value);
    const uint8_t* GetShownValue() const;
    void SetReadEnabled(int flag) { m_bReadEnabled = flag; }
    // A structure or array answers its first member's type (to any depth).
    int GetType() const override;
    int MakeRows(int channel, NUV_Rows& rows, NUV_SChannelRow* parent);
    // The write of the record `seq` was acknowledged by the target.
    void WriteAcknowledged(uint32_t seq);
    // The write of the record `seq` failed: the value read is shown again.
    void WriteFailed(uint32_t seq);
    int DropPendingWrites() override;
    void AppendReadRequests(std::vector<NUV_SRequest>& chain) override;
    void AppendWriteRequests(std::vector<NUV_SRequest>& chain) override;
};

class NUV_CChannel : public NUV_CElement {
public:
    NUV_CChannel() : NUV_CElement(NUV_KIND_NONE) {}
    int m_nChannel = 0;
    int MakeChannelRows(NUV_Rows& rows);
    void AddToTree(NUV_STreeItem&) override {}
};

// The name of a variable of a resource as the project declares it, for
// the name the symbols file gives (in upper case); none: the name given.
using NUV_SpellName = std::function<std::string(const std::string& name)>;
// The same for any resource of any configuration.
using NUV_DeclaredNames =
    std::function<std::string(const std::string& configuration, const std::string& resource, const std::string& name)>;

class NUV_CSimpleDevice : public NUV_CElement {
public:
    NUV_CSimpleDevice() : NUV_CElement(NUV_KIND_SIMPLE) {}
    void AddToTree(NUV_STreeItem& parent) override;
    int Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) override;
    std::string GetKey(const NUV_Identity& id) const override { return id.size() > 4 ? id[4] : ""; }
    // Channels and their elements from a channel group of the symbols file.
    void AddChannels(const SYM_SChannelGroup& group, SYM_CSymbolFile& symbols, const NUV_SpellName& spell = {});
    int m_nTypeOfChannels = -1;
};

class NUV_CComplexDevice : public NUV_CElement {
public:
    NUV_CComplexDevice() : NUV_CElement(NUV_KIND_COMPLEX) {}
    int Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) override;
    std::string GetKey(const NUV_Identity& id) const override { return id.size() > 3 ? id[3] : ""; }
    void AddSimpleDevice(const SYM_SChannelGroup& group, SYM_CSymbolFile& symbols, const NUV_SpellName& spell = {});
    NUV_CSimpleDevice* FindSimpleDevice(const std::string& key);
};

// A resource: its devices, its connection and its cyclic exchange.
class NUV_CResource : public NUV_CElement {
public:
    NUV_CResource() : NUV_CElement(NUV_KIND_RESOURCE) {}
    ~NUV_CResource() override;
    // Builds the devices from the resource's symbols file; false when it
    // cannot be read (and the user is told). A resource built for another
    // target than the simulator or the local target keeps no devices and
    // tells nothing.
    // The variables are named as `spell` gives.
    bool Load(const std::string& projectFolder, const std::string& configuration,
              const std::string& resource, const NUV_SpellName& spell = {});
    // Opens the resource's connection under the configuration.
    void Connect(const std::string& configuration);
    // One step of the exchange (see the .cpp).
    uint32_t Cycle();
    void AddToTree(NUV_STreeItem& parent) override;
    int Collect(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource) override;
    std::string GetKey(const NUV_Identity& id) const override { return id.size() > 2 ? id[2] : ""; }
    NUV_CSimpleDevice* FindDevice(const NUV_Identity& id);
    // A device directly under the resource, or a complex device.
    NUV_CSimpleDevice* AddSimpleDevice(std::unique_ptr<NUV_CSimpleDevice> device);
    NUV_CComplexDevice* AddComplexDevice(std::unique_ptr<NUV_CComplexDevice> device);

    uint32_t m_nConnectStatus = static_cast<uint32_t>(-1);
    uint32_t m_nLastStatus = 0;
    int m_nState = 0;
    // Writes the target did not take since the main frame last asked.
    int m_nWritesLost = 0;

private:
    int ReadStep();
    int WriteStep();
    // One pass state machine over a chain; `write` selects the kind.
    int PassStep(bool write);
    void EndPass(bool write);
    void StartBlock(bool write);

    std::vector<std::unique_ptr<NUV_CComplexDevice>> m_complexDevices;
    std::vector<std::unique_ptr<NUV_CSimpleDevice>> m_simpleDevices;
    std::vector<NUV_SRequest> m_readChain, m_writeChain;
    NUV_SRequest* m_pReadCursor = nullptr;
    NUV_SRequest* m_pWriteCursor = nullptr;
    NUV_SRequest* m_pBlockStart = nullptr;  // first record of the write block in flight
    uint16_t m_nBlockCount = 0;
    zgxReqDesc m_request{};
    zgxRequest* m_hReadRequest = nullptr;
    zgxRequest* m_hWriteRequest = nullptr;
};

class NUV_CConfiguration : public NUV_CElement {
public:
    NUV_CConfiguration() : NUV_CElement(NUV_KIND_CONFIGURATION) {}
    std::string GetKey(const NUV_Identity& id) const override { return id.size() > 1 ? id[1] : ""; }
    // Registers the configuration's driver (settings section "DRIVER") and
    // connects its resources.
    void Connect();
    void Cycle();
};

// Tells the user that a resource's symbols file cannot be read (a message
// box in the program, recorded in tests; null: the standard error).
using NUV_MessageSink = void (*)(const std::string& text);
void NUV_SetMessageSink(NUV_MessageSink sink);

class NUV_CTreeModel {
public:
    ~NUV_CTreeModel();
    // Builds the tree from the project folder; `onlyResource` >= 0 keeps only
    // that resource number (-2: every resource).
    void Build(const std::string& projectPath, int onlyResource = -2);
    // How the next Build names the variables (none: as the symbols files).
    void SetDeclaredNames(NUV_DeclaredNames names) { m_declaredNames = std::move(names); }
    void ConnectAll();
    std::unique_ptr<NUV_STreeItem> MakeTree(const std::string& projectName);
    int FindDevice(const NUV_Identity& id, int* resource, int* type, int* direction, int* number);
    int CollectRows(const NUV_Identity& id, NUV_Rows& rows, NUV_CResource** resource);
    void Cycle();
    // The writes that did not reach a target since the last call.
    int TakeWritesLost();
    std::vector<std::unique_ptr<NUV_CConfiguration>>& Configurations() { return m_configurations; }
    // Every simple device's identity below a tree item path (for opening).
    void Clear();

private:
    std::vector<std::unique_ptr<NUV_CConfiguration>> m_configurations;
    bool m_connected = false;
    NUV_DeclaredNames m_declaredNames;
};

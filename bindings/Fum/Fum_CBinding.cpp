// The binding model's context (project, configurations, resources, resource
// link) and the networks that can carry a binding of the link.
#include "bindings/Fum/Fum_CBinding.h"

#include <filesystem>
#include <unordered_set>

#include "bindings/Fum/Fum_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"

// Turns two resource folders, or names set one by one, into the database keys a binding needs, and
// works out which networks can carry it. InitBinding runs the whole chain: it splits the folders
// into names, connects, finds the project, then configurations, resources and link, and last reads
// the link's bindings. Each look-up needs the key found before it, and -1 ends the chain. The
// network methods share m_lstNetworks, which GetNetworkOfConfig rebuilds from the targets of the
// two configurations, so the project key, configuration names and configuration keys must be set
// before it runs.
Fum_CBinding::Fum_CBinding() = default;

Fum_CBinding::~Fum_CBinding() = default;

// --- context ----------------------------------------------------------------

void Fum_CBinding::PutPrjData(const std::string& name, int32_t key) {
    m_strPrjName = name;
    m_lRefPrj = key;
}

void Fum_CBinding::PutConfigSrcNameAndRef(const std::string& name, int32_t key) {
    m_strConfigSrcName = name;
    m_lRefConfigSrc = key;
}

void Fum_CBinding::PutConfigDestNameAndRef(const std::string& name, int32_t key) {
    m_strConfigDestName = name;
    m_lRefConfigDest = key;
}

void Fum_CBinding::PutResSrcNameAndRef(const std::string& name, int32_t key) {
    m_strResSrcName = name;
    m_lRefResSrc = key;
}

void Fum_CBinding::PutResDestNameAndRef(const std::string& name, int32_t key) {
    m_strResDestName = name;
    m_lRefResDest = key;
}

int Fum_CBinding::_IsSameName(const std::string& a, const std::string& b) {
    return plat::text::EqualsNoCase(a, b) ? 1 : 0;
}

void Fum_CBinding::_InitResName(const std::string& producerFolder,
                                const std::string& consumerFolder) {
    namespace fs = std::filesystem;
    m_strResSrcPath = producerFolder;
    m_strResDestPath = consumerFolder;
    // <project>/<configuration>/<resource>; a trailing separator is no part.
    // A component is a name whole, dots included: read as a file name it
    // would lose the text after its last dot, and the project, configuration
    // or resource "Line.A" would be looked for as "Line".
    const fs::path producer = fs::path(producerFolder).lexically_normal();
    const fs::path consumer = fs::path(consumerFolder).lexically_normal();
    // With a trailing separator the file name of "P/C/R/" is empty, so the separator is stripped
    // through parent_path first; both "P/C/R" and "P/C/R/" give "R".
    auto last = [](const fs::path& p) {
        return p.has_filename() ? p.filename().string() : p.parent_path().filename().string();
    };
    // The result never ends in a separator below the root: "P/C/R" and "P/C/R/" both give "P/C",
    // from which last takes "C".
    auto parent = [](const fs::path& p) {
        return p.has_filename() ? p.parent_path() : p.parent_path().parent_path();
    };
    m_strResSrcName = last(producer);
    m_strConfigSrcName = last(parent(producer));
    m_strResDestName = last(consumer);
    m_strConfigDestName = last(parent(consumer));
}

// Goes up two levels from the producer folder, so "/w/P/C/R" gives "/w/P". The consumer folder
// supplies only its configuration and resource names, never the project.
std::string Fum_CBinding::_FindPrjPath() const {
    namespace fs = std::filesystem;
    fs::path resource = fs::path(m_strResSrcPath).lexically_normal();
    if (!resource.has_filename()) resource = resource.parent_path();
    return resource.parent_path().parent_path().string();
}

int Fum_CBinding::InitBinding(const std::string& producerFolder,
                              const std::string& consumerFolder) {
    // Must come first: Connect derives the project path from the producer folder stored here, and
    // GetRefOfResLink reads the configuration names.
    _InitResName(producerFolder, consumerFolder);
    if (!Connect()) return 0;
    const int32_t project = GetRefOfPrjName();
    if (project == -1) return 0;
    // Stored before the link is sought because the later target look-ups read the project key from
    // the member.
    m_lRefPrj = project;
    if (GetRefOfResLink(m_lRefPrj, m_strResSrcName, m_strResDestName) == -1) return 0;
    return GetExchgtBindingList(m_lRefResLink);
}

int Fum_CBinding::Connect() {
    m_strPrjPath = _FindPrjPath();
    // The folder is opened as given (names of folders count their case
    // here); the project name is compared without regard to case.
    std::string name = std::filesystem::path(m_strPrjPath).filename().string();
    name = plat::text::ToUpperAscii(name);
    // A server given through PutDataServer, or made by an earlier Connect, is used again.
    // m_pDataServer is the pointer all calls go through; m_pOwnDataServer only keeps a server made
    // here alive.
    if (!m_pDataServer) {
        m_pOwnDataServer = std::make_unique<Ruk_CDataServer>(RUK_HOOKS_BOUND, nullptr);
        m_pDataServer = m_pOwnDataServer.get();
    }
    std::string initFile;
    if (m_pDataServer->DsInitialization(initFile) != 1) return 0;
    if (!m_pDataServer->DsConnect(m_strPrjPath, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING,
                                  nullptr, nullptr, RUK_CHECKSUMS_REFRESH))
        return 0;
    // Set only once the connection stands, so a failed Connect keeps the former project name
    // although m_strPrjPath has already changed.
    m_strPrjName = name;
    return 1;
}

void Fum_CBinding::Disconnect() {
    // The server object and the keys found so far are kept; a later Connect works on the same
    // server.
    if (m_pDataServer) m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
}

// --- look-ups ----------------------------------------------------------------

int32_t Fum_CBinding::GetRefOfPrjName() {
    // Matches against the name left by Connect or PutPrjData, ignoring case, and takes the first
    // hit. -1 stands alike for no server, a failed read and no match.
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetProjects(rows)) return -1;
    for (const auto* row : rows.OfType<Ruk_CTProject>())
        if (_IsSameName(row->m_Name, m_strPrjName)) return row->m_RefProject;
    return -1;
}

int32_t Fum_CBinding::GetRefOfConfName(const std::string& name, int32_t project) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetConfigurations(rows, project)) return -1;
    for (const auto* row : rows.OfType<Ruk_CTConfiguration>())
        if (_IsSameName(row->m_Name, name)) return row->m_RefConfiguration;
    return -1;
}

namespace {

// Same search as GetRefOfConfName, but it yields the target of the configuration instead of its
// key.
int32_t TargetOfConfiguration(Ruk_CDataServer* server, int32_t project, const std::string& name) {
    Ruk_CObList rows;
    if (!server || !server->DsGetConfigurations(rows, project)) return -1;
    for (const auto* row : rows.OfType<Ruk_CTConfiguration>())
        if (plat::text::EqualsNoCase(row->m_Name, name)) return row->m_RefTarget;
    return -1;
}

}  // namespace

// Goes by m_lRefPrj and the configuration's name, not by m_lRefConfigSrc, so a caller using the
// Put methods must supply the name as well as the key.
int32_t Fum_CBinding::GetRefTargetSrcOfConf() {
    return TargetOfConfiguration(m_pDataServer, m_lRefPrj, m_strConfigSrcName);
}

int32_t Fum_CBinding::GetRefTargetDestOfConf() {
    return TargetOfConfiguration(m_pDataServer, m_lRefPrj, m_strConfigDestName);
}

// The search stays within one configuration, so resources of the same name in two configurations
// resolve to different keys.
int32_t Fum_CBinding::GetRefOfResName(const std::string& name, int32_t configuration) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetResources(rows, configuration)) return -1;
    for (const auto* row : rows.OfType<Ruk_CTResource>())
        if (_IsSameName(row->m_Name, name)) return row->m_RefResource;
    return -1;
}

// Direction counts: a link from resource 5 to resource 8 does not answer a search for 8 to 5.
int32_t Fum_CBinding::_FindConcernResLink(const Ruk_CObList& links, int32_t producer,
                                          int32_t consumer) {
    for (const auto* link : links.OfType<Ruk_CTResourceLinks>())
        if (link->m_RefStartResource == producer && link->m_RefDesResource == consumer)
            return link->m_RefResourceLink;
    return -1;
}

int32_t Fum_CBinding::GetRefOfResLink(int32_t project, const std::string& producer,
                                      const std::string& consumer) {
    Ruk_CObList links;
    if (!m_pDataServer || !m_pDataServer->DsGetResourceLinks(links, project)) return -1;
    // The configuration names come from the members, not the arguments, and their keys must be
    // known before a resource can be looked up. Both keys are stored only when both are found.
    const int32_t configSrc = GetRefOfConfName(m_strConfigSrcName, project);
    const int32_t configDest = GetRefOfConfName(m_strConfigDestName, project);
    if (configSrc == -1 || configDest == -1) return -1;
    m_lRefConfigSrc = configSrc;
    m_lRefConfigDest = configDest;
    m_lRefResSrc = GetRefOfResName(producer, m_lRefConfigSrc);
    m_lRefResDest = GetRefOfResName(consumer, m_lRefConfigDest);
    // The resource keys are already stored here, even as -1, while m_lRefResLink is not touched
    // yet. Callers should go by the returned value to know whether the link was found.
    if (m_lRefResSrc == -1 || m_lRefResDest == -1) return -1;
    m_lRefResLink = _FindConcernResLink(links, m_lRefResSrc, m_lRefResDest);
    return m_lRefResLink;
}

// --- networks ------------------------------------------------------------------

int Fum_CBinding::GetNetworkOfConfig() {
    m_lstNetworks.RemoveAll();
    if (!m_pDataServer ||
        !m_pDataServer->DsGetNetworkUsedForBindingForTarget(m_lstNetworks, GetRefTargetSrcOfConf()))
        return 0;
    // Across two configurations a network must be known to both targets and be distributed. With
    // producer networks 1, 2, 3 and consumer networks 2, 3, 4, the shared ones are 2 and 3, and
    // SelectDistributedNet then drops whichever of them is not distributed.
    if (m_lRefConfigSrc != m_lRefConfigDest) {
        Ruk_CObList consumerNetworks;
        if (m_pDataServer->DsGetNetworkUsedForBindingForTarget(consumerNetworks,
                                                               GetRefTargetDestOfConf())) {
            std::unordered_set<int32_t> shared;
            for (const auto* net : consumerNetworks.OfType<Ruk_CQNetwork>())
                shared.insert(net->m_RefNet);
            auto& items = m_lstNetworks.Items();
            // The producer's rows are filtered in place, so the remaining ones keep their order
            // and still describe the producer's target.
            std::erase_if(items, [&](const Ruk_CObList::Item& item) {
                const auto* net = dynamic_cast<const Ruk_CQNetwork*>(item.get());
                return !net || !shared.count(net->m_RefNet);
            });
            SelectDistributedNet();
            // Tested after both filters, so the message also appears when the configurations share
            // networks but none of them is distributed.
            if (m_lstNetworks.IsEmpty()) Fum_Message(FUM_STR_NO_NETWORK_BETWEEN_CONFIGS);
        }
    } else {
        // Within one configuration both resources have the same target, so there is nothing to
        // intersect; only the local flag decides.
        SelectLocalNet();
    }
    return 1;
}

// Narrows the current list and cannot bring rows back. Calling this and SelectLocalNet in turn
// leaves only networks with both flags; GetNetworkOfConfig has to run again to start afresh.
void Fum_CBinding::SelectDistributedNet() {
    std::erase_if(m_lstNetworks.Items(), [](const Ruk_CObList::Item& item) {
        const auto* net = dynamic_cast<const Ruk_CQNetwork*>(item.get());
        return !net || !net->m_DistributedNet;
    });
}

void Fum_CBinding::SelectLocalNet() {
    std::erase_if(m_lstNetworks.Items(), [](const Ruk_CObList::Item& item) {
        const auto* net = dynamic_cast<const Ruk_CQNetwork*>(item.get());
        return !net || !net->m_LocalNet;
    });
}

// Networks are compared by key, so rows from separate reads match; a null network matches nothing.
int Fum_CBinding::IsSameNetwork(const Ruk_CQNetwork* network, const Ruk_CObList& networks) const {
    if (!network) return 0;
    for (const auto* net : networks.OfType<Ruk_CQNetwork>())
        if (net->m_RefNet == network->m_RefNet) return 1;
    return 0;
}

int Fum_CBinding::IsNetInTwoConfig(int32_t network) {
    // Rebuilds the shared list as a side effect: positions taken earlier for GetRefNet may no
    // longer fit, and the no-network message may be shown.
    GetNetworkOfConfig();
    for (const auto* net : m_lstNetworks.OfType<Ruk_CQNetwork>())
        if (net->m_RefNet == network) return 1;
    return 0;
}

// For a known network the name is filled in even when the result is 0, which then means the
// network is neither local nor distributed. A key without a row gives the unknown text and 1; a
// failed read gives 0 and leaves the name alone.
int Fum_CBinding::GetNetWorkName(int32_t network, std::string& name) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetNetwork(rows)) return 0;
    for (const auto* net : rows.OfType<Ruk_CTNetwork>())
        if (net->m_RefNet == network) {
            name = net->m_Name;
            return net->m_LocalNet || net->m_DistributedNet ? 1 : 0;
        }
    name = Fum_Text(FUM_STR_UNKNOWN);
    return 1;
}

int32_t Fum_CBinding::GetRefNet(int position) const {
    // Positions count from 0. A negative one is refused before the cast, which would turn it into
    // a huge unsigned index.
    if (position < 0) return -1;
    const auto* net = m_lstNetworks.GetAt<Ruk_CQNetwork>(static_cast<size_t>(position));
    return net ? net->m_RefNet : -1;
}

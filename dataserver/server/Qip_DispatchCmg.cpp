// The dispatcher's side of the configuration managers: the link of a
// configuration-manager path, the requests of the CMG group, and the
// configuration download asked on a configuration-manager handle.
#include <algorithm>
#include <vector>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_Dispatcher.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"

namespace qip_dispatch_cmg {

// The client's words of the configuration download, on its command pipe.
class CommandPipeWords : public Qip_IDownloadClient {
public:
    explicit CommandPipeWords(PipeHandle* pipe) : m_pipe(pipe) {}
    int32_t WriteWord(int32_t word) override { return Ok(WritePipeLong(m_pipe, word)); }
    int32_t ReadWord(int32_t& word) override { return Ok(ReadPipeLong(m_pipe, &word)); }

private:
    static int32_t Ok(int32_t pipeResult) {
        return pipeResult == QIP_PIPE_OK ? 0 : QIP_ERR_PIPE_BROKEN;
    }
    PipeHandle* m_pipe;
};

// The stored resource's record after its STATUS 0 (request 0x8033), in
// the order of the active resource's information (0x8019) without the
// number: name, data-base checksum, module checksum, compile date, compile
// version, a byte and the resource's state (a signed byte).
int32_t WriteStoredInfo(PipeHandle* pipe, const strTgxResInfo& record) {
    if (WritePipeString(pipe, record.szName) != QIP_PIPE_OK) return QIP_ERR_PIPE_BROKEN;
    std::vector<int32_t> longs;
    for (const size_t value : {2, 3, 5, 6})
        longs.push_back(static_cast<int32_t>(record.ulValue[value]));
    longs.push_back(record.ucByte[1]);
    longs.push_back(static_cast<int8_t>(record.ucByte[2]));
    for (const int32_t value : longs)
        if (WritePipeLong(pipe, value) != QIP_PIPE_OK) return QIP_ERR_PIPE_BROKEN;
    return 0;
}

}  // namespace qip_dispatch_cmg

using namespace qip_dispatch_cmg;

int32_t Qip_CDispatcher::LinkConfig(const QipObjectPath& path, const QipRequest& request) {
    const int32_t userId = request.items[1].number;
    const std::string& block = request.items[4].bytes;
    const bool generation3 = path.kind == QipPathKind::Gen3ConfigurationManager;
    std::string configuration = path.fields[0];
    std::string resource = path.fields[1];
    const std::string g3Resource = generation3 ? path.fields[2] : std::string();
    const std::string folder = generation3 ? path.fields[3] : std::string();
    if (generation3)
        Trace(QIP_TRACE_DIALOG, "Link object Velmora3 -> P[%s] C[%s], R[%s]\n", folder.c_str(),
              configuration.c_str(), g3Resource.c_str());
    else
        Trace(QIP_TRACE_DIALOG, "Link object C[%s], R[%s]\n", configuration.c_str(),
              resource.c_str());

    std::string network;
    std::vector<uint8_t> address;
    int32_t number = 0;
    const int32_t solved = m_network.LocalizeResource(configuration, resource, network, address,
                                                      number, QIP_LINK_CONFIGURATION, g3Resource,
                                                      generation3, ResCacheSettings().simulation);
    if (solved != 0) return Status(solved);
    if (!block.empty())
        std::copy_n(block.begin(), std::min(block.size(), address.size()), address.begin());

    // The link's value is the generation-3 resource number.
    const auto g3Number = static_cast<uint8_t>(generation3 ? request.items[3].number : 0);
    const int32_t handle =
        GetOrCreateConfig(configuration, network, address, g3Number, g3Resource, folder);
    if (handle < 0) return Status(handle);
    if (m_linked.count(handle) != 0) {
        ConsolePrint("ERROR: ObjHandle (%X) already in Qip Object Handle List.\n",
                     static_cast<unsigned>(handle));
        // The client holds one link of the configuration for the handle.
        ReleaseConfig(handle);
        return Status(handle);
    }
    if (m_handles.size() >= QIP_MAX_CLIENT_OBJECTS) {
        ConsolePrint("ERROR: Pipe memory limited to %d objects\n",
                     static_cast<int>(QIP_MAX_CLIENT_OBJECTS));
        ReleaseConfig(handle);
        return QIP_ERR_PIPE_BROKEN;
    }
    m_handles.push_back(handle);
    m_linked.insert(handle);
    Trace(QIP_TRACE_DIALOG, "Link HDL=%x UsrID=%x type=%x\n", handle, userId,
          QIP_LINK_CONFIGURATION);
    return Status(handle);
}

int32_t Qip_CDispatcher::ConfigGroup(const QipRequest& request) {
    const int32_t handle = request.items[0].number;
    if (QipClassifyHandle(handle) != QipHandleKind::ConfigurationManager)
        return Refuse(request.code, QIP_ERR_NOT_FOUND);
    std::shared_ptr<Qip_Config> config;
    if (const int32_t found = LookupConfig(handle, config)) return Refuse(request.code, found);
    Qip_Config& c = *config;
    const auto& items = request.items;
    int32_t result = 0;
    switch (request.code) {
        case 0x8030:
        case 0x8031: {
            const bool active = request.code == 0x8030;
            Trace(QIP_TRACE_DIALOG,
                  active ? "CMG: Get active Resource List\n" : "CMG: Get stored Resource List\n");
            std::string list;
            result = active ? c.GetActiveResourceList(list) : c.GetStoredResourceList(list);
            if (WritePipeString(m_pipe, result == 0 ? list.c_str() : "") != QIP_PIPE_OK)
                return QIP_ERR_PIPE_BROKEN;
            break;
        }
        case 0x8032:
            Trace(QIP_TRACE_DIALOG, "CMG: Launch kernel %s.\n", items[1].bytes.c_str());
            result = c.LaunchResource(items[1].bytes);
            break;
        case 0x8033: {
            const auto number = static_cast<uint16_t>(items[1].number);
            Trace(QIP_TRACE_DIALOG, "CMG: Get info on stored Resource %d\n", number);
            strTgxResInfo record{};
            record.usNumber = number;
            result = c.GetInfoStoredResource(record);
            if (result != 0) break;
            Trace(QIP_TRACE_DIALOG, "ResInfo(x).tcResName=%s\n", record.szName);
            Trace(QIP_TRACE_DIALOG, "ResInfo(x).luRDtaBaseCrc=0x%X\n", record.ulValue[2]);
            if (Status(0) != 0 || WriteStoredInfo(m_pipe, record) != 0) return QIP_ERR_PIPE_BROKEN;
            break;
        }
        case 0x8034:
            Trace(QIP_TRACE_DIALOG, "CMG: Terminate kernel %s\n", items[1].bytes.c_str());
            result = c.TerminateResource(items[1].bytes);
            break;
        case 0x8049:
            Trace(QIP_TRACE_DIALOG, "CMG: Remove stored Resource %d\n", items[1].number);
            result = c.ResStoredRemove(static_cast<uint16_t>(items[1].number));
            break;
        case 0x804A:
            Trace(QIP_TRACE_DIALOG, "CMG: Check configuration password of %s\n", c.Name().c_str());
            c.SetGeneration3(static_cast<uint8_t>(items[2].number));
            result = c.PasswordCheck(items[1].bytes.empty() ? nullptr : &items[1].bytes);
            break;
        case 0x804B:
            Trace(QIP_TRACE_DIALOG, "CMG: Change configuration password of %s\n", c.Name().c_str());
            result = c.PasswordChange(items[1].bytes, items[2].bytes);
            break;
        case 0x804D:
            Trace(QIP_TRACE_DIALOG, "CMG: Cleanup target\n");
            result = c.CleanTarget();
            break;
        default:
            return Refuse(request.code, QIP_ERR_NOT_POSSIBLE);
    }
    return Status(result, c.LastError());
}

int32_t Qip_CDispatcher::ConfigResourceRequest(const QipRequest& request) {
    std::shared_ptr<Qip_Config> config;
    if (const int32_t found = LookupConfig(request.items[0].number, config))
        return Refuse(request.code, found);
    if (request.code != 0x800D) return Refuse(request.code, QIP_ERR_NOT_SUPPORTED);
    Trace(QIP_TRACE_DIALOG, "Start configuration download (%s)\n", config->Name().c_str());
    const auto option = static_cast<uint32_t>(request.items[1].number);
    config->SetPassword(request.items[2].bytes);
    config->SetGeneration3(static_cast<uint8_t>(request.items[3].number));
    CommandPipeWords client(m_pipe);
    const int32_t result = config->ConfigDownload(client, m_projectFolder, option);
    if (result == QIP_ERR_PIPE_BROKEN) return result;
    return Status(result, config->LastError());
}

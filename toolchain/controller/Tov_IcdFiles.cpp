// The IEC 61850 step of a project build: one device description for every
// configuration that supports IEC 61850 (Tov_IcdWriter.h).
#include <unordered_map>
#include <vector>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_IcdWriter.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"

int32_t Tov_CBuild::_GeneIEC61850Files() {
    Tov_CBuildLock lock;
    int32_t failures = 0;
    Tov_CIcdWriter writer(g_strDbText, g_strProjectPath);
    // The resources of each configuration, in the order of the list, found
    // in one pass over it.
    std::unordered_map<int32_t, std::vector<Tov_CIcdResource>> resourcesOf;
    for (const auto* resource : m_Db.GetResourceList().OfType<Ruk_CTResource>())
        resourcesOf[resource->m_RefConfiguration].push_back({resource->m_Name, resource->m_ResourceNb});
    for (const auto* configuration : m_Db.GetConfigurationList().OfType<Ruk_CTConfiguration>()) {
        if (!configuration->m_SupportIEC61850) continue;
        const auto found = resourcesOf.find(configuration->m_RefConfiguration);
        if (found == resourcesOf.end()) continue;
        const std::vector<Tov_CIcdResource>& resources = found->second;
        const int32_t result = writer._GeneIcdFile(configuration->m_Name, resources);
        if (result == TOV_ICD_OK) {
            _ReportMessage(TOV_ICD_WRITTEN, configuration->m_Name);
        } else if (result != TOV_ICD_NO_INSTANCE) {
            _ReportMessage(result, configuration->m_Name);
            ++failures;
        }
    }
    return failures;
}

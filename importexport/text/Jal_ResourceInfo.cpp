/*
 * Gathers what a package's module header needs by following the references from the resource to
 * its configuration and on to that configuration's target, then builds the header record from the
 * names found. Read has to run before Header, which only formats the members; in a fresh object, a
 * name that Read did not find stays empty.
 */
#include "importexport/text/Jal_ResourceInfo.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"

namespace {

constexpr size_t kMaxPath = 255;
constexpr size_t kMaxTargetName = 15;

}  // namespace

bool Jal_CResourceInfo::Read(Ruk_CDataServer& server, int32_t resource) {
    int32_t configuration = 0;
    Ruk_CObList resources;
    // Marks only a failed call. A call that succeeds without a row leaves this false, and Read
    // then returns false because no configuration is known.
    m_bResourceCallFailed = !server.DsGetAResource(resources, resource);
    if (!m_bResourceCallFailed)
        if (const auto* r = resources.GetAt<Ruk_CTResource>(0)) {
            configuration = r->m_RefConfiguration;
            m_strResourceName = r->m_Name;
            m_nResourceNumber = r->m_ResourceNb;
        }
    bool found = false;
    Ruk_CObList configurations;
    if (configuration > 0 && server.DsGetAConfiguration(configurations, configuration))
        if (const auto* c = configurations.GetAt<Ruk_CTConfiguration>(0)) {
            m_strConfigurationName = c->m_Name;
            Ruk_CObList targets;
            if (c->m_RefTarget > 0 && server.DsGetATarget(targets, c->m_RefTarget))
                if (const auto* t = targets.GetAt<Ruk_CTTarget>(0)) {
                    m_strTargetName = plat::text::ToUpperAscii(t->m_Name);
                    m_nByteOrder = t->m_ByteOrder;
                    found = true;
                }
        }
    Ruk_CObList projects;
    if (server.DsGetProjects(projects))
        if (const auto* p = projects.GetAt<Ruk_CTProject>(0)) m_strProjectName = p->m_Name;
    return found;
}

Jal_CModuleHeaderRecord Jal_CResourceInfo::Header(uint32_t contentFlag, uint32_t resourceChecksum) const {
    Jal_CModuleHeaderRecord record;
    record.m_strModuleName = Jal_CModuleHeader::kModuleName;
    // For example, project Plant, configuration Line1 and resource Pump give PLANT\LINE1\PUMP. The
    // cut comes after joining, so a path that is too long loses the end of the resource name
    // first.
    record.m_strPath =
        plat::text::ToUpperAscii(m_strProjectName + "\\" + m_strConfigurationName + "\\" + m_strResourceName)
            .substr(0, kMaxPath);
    record.m_strTargetName = m_strTargetName.substr(0, kMaxTargetName);
    record.m_nFormatVersion = Jal_CModuleHeader::kFormatVersion;
    record.m_nResourceChecksum = resourceChecksum;
    record.m_nModuleId = static_cast<uint32_t>(m_nResourceNumber);
    record.m_nContentFlag = contentFlag;
    return record;
}

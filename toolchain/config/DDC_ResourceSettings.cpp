/*
 * Reads a resource's properties and parameter rows from the data server and turns them into the
 * input of the resource definition file. DDC_WriteResourceDefinition runs the whole path:
 * DDC_GetResourceSettings fills the settings, DDC_BuildResourceParameters joins definitions with
 * values and hands them to Dop_BuildList, and DrsCDefRes writes the result. An error count other
 * than 0 stops the path before the file is touched.
 */
#include "toolchain/config/DDC_ResourceSettings.h"

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/trace/QzCTrace.h"

#include <unordered_map>

int32_t DDC_GetResourceSettings(Ruk_CDataServer& server, int32_t resource, int32_t target, cls_gclb0ctx* ctx,
                                DrsCResourceSettings& settings, DopCOemList& parameters) {
    Ruk_CObList rows;
    server.DsGetResourceProperties(rows, resource);
    const auto* p = rows.GetAt<Ruk_CTResourceProperties>(0);
    // Without a property row the function leaves before changing settings or parameters; -1 cannot
    // be confused with an error count, which starts at 0.
    if (!p) {
        QzCTrace_CTrace().Trace("DDC_GetResourceSettings -> no properties for the resource " + std::to_string(resource));
        return -1;
    }
    settings.errorChecking = p->m_NbStErrors;
    // The sense is inverted: an m_ExecMode of 0 is stored as 1 and any other mode as 0.
    settings.startMode = p->m_ExecMode == 0 ? 1 : 0;
    settings.cycleTiming = p->m_TrigCycles ? p->m_CyTiming : 0;
    settings.sfcGain = p->m_SFCGain;
    settings.sfcOffset = p->m_SFCOffset;
    settings.extendedOemOffset = 0;
    settings.onLineMemory = p->m_OnLineMemory;

    Ruk_CObList definitions, values;
    server.DsGetAllResParameters(definitions, target);
    server.DsGetInstanceOfResParametersForAResource(values, resource);
    return DDC_BuildResourceParameters(definitions, values, ctx, parameters);
}

int32_t DDC_BuildResourceParameters(const Ruk_CObList& definitions, const Ruk_CObList& values, cls_gclb0ctx* ctx,
                                    DopCOemList& parameters) {
    // The first value of each definition.
    std::unordered_map<int32_t, const Ruk_CTInstanceOfResParameters*> valueOf;
    // emplace keeps the entry already present, which is what makes the first row win over a
    // duplicate. The map holds pointers into `values`, so those rows must stay alive until the
    // entries are built.
    for (const auto* v : values.OfType<Ruk_CTInstanceOfResParameters>()) valueOf.emplace(v->m_RefPara, v);
    std::vector<DopCOemEntry> entries;
    for (const auto* d : definitions.OfType<Ruk_CTResParameters>()) {
        const auto v = valueOf.find(d->m_RefPara);
        // A definition without an instance row is left out silently; its default is not used and
        // no error is counted.
        if (v == valueOf.end()) continue;
        // The inner braces fill DopCOemDefinition by position, so their order must follow its
        // field order.
        entries.push_back({{d->m_RefPara, d->m_Name, d->m_RefTarget, d->m_Number, d->m_RefFormat, d->m_Default,
                            d->m_RefAccess, d->m_SingleTextLine},
                           v->second->m_Value});
    }
    return Dop_BuildList(entries, ctx, parameters);
}

int32_t DDC_WriteResourceDefinition(Ruk_CDataServer& server, int32_t resource, int32_t target, cls_gclb0ctx* ctx,
                                    const std::string& path) {
    DrsCResourceSettings settings;
    DopCOemList parameters;
    // Covers both -1 and a positive count, so a single bad parameter prevents the file from being
    // written.
    if (DDC_GetResourceSettings(server, resource, target, ctx, settings, parameters) != 0) return DDC_VALUE_REFUSED;
    DrsCDefRes writer;
    writer.SetContext(ctx);
    return writer.GenerateResParFile(path, settings, parameters);
}

#include "build/iec61499/DST_Database.h"

#include <algorithm>

#include "build/dbinterface/DDI_DbInterface.h"
#include "build/iec61499/DST_Network.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kNoResource = 0;
constexpr int32_t kScopeLocal = 2;

std::unique_ptr<Ruk_CTPOU> CopyOf(const Ruk_CTPOU& row) {
    auto copy = std::make_unique<Ruk_CTPOU>();
    copy->m_RefPOUs = row.m_RefPOUs;
    copy->m_Name = row.m_Name;
    copy->m_RefResource = row.m_RefResource;
    copy->m_Password = row.m_Password;
    copy->m_UseResPassword = row.m_UseResPassword;
    copy->m_SingleTextLine = row.m_SingleTextLine;
    copy->m_Comment = row.m_Comment;
    copy->m_RefLanguage = row.m_RefLanguage;
    copy->m_Order = row.m_Order;
    copy->m_RefLocalization = row.m_RefLocalization;
    copy->m_GenerateSymbMon = row.m_GenerateSymbMon;
    copy->m_Is1499 = row.m_Is1499;
    copy->m_RefPOUGroup = row.m_RefPOUGroup;
    copy->m_RefPOUtype = row.m_RefPOUtype;
    return copy;
}

}  // namespace

DST_CPouRows::DST_CPouRows() = default;
DST_CPouRows::~DST_CPouRows() = default;

void DST_CPouRows::Load(DDI_CDbInterface& ddi) {
    std::vector<int32_t> owners = {kNoResource};
    for (const auto* resource : ddi.GetResourceList().OfType<Ruk_CTResource>()) owners.push_back(resource->m_RefResource);
    for (int32_t owner : owners) {
        Ruk_CObList rows;
        ddi.Server().DsGetPOUs(rows, owner);
        for (const auto* row : rows.OfType<Ruk_CTPOU>())
            if (row->m_Is1499 && row->m_RefResource == owner) m_rows.push_back(CopyOf(*row));
    }
}

Ruk_CTPOU* DST_CPouRows::Find(const std::string& name, int32_t resource, bool orNone) const {
    for (const auto& row : m_rows)
        if (plat::text::ToUpperAscii(row->m_Name) == name &&
            (row->m_RefResource == resource || (orNone && row->m_RefResource == kNoResource)))
            return row.get();
    return nullptr;
}

Ruk_CTPOU* DST_CPouRows::FindAny(const std::string& name) const {
    Ruk_CTPOU* last = nullptr;
    for (const auto& row : m_rows)
        if (plat::text::ToUpperAscii(row->m_Name) == name) last = row.get();
    return last;
}

int32_t DST_CSymbolUpdate::ResolveTypes(DST_CResource& resource, DST_CError& reporter) {
    for (DST_CFBInstance* box : resource.m_instances) {
        if (box->m_pType) continue;
        for (const auto& type : m_types)
            if (type->m_strName == box->m_strTypeName && type->m_strResource == resource.m_strFullName)
                box->m_pType = type.get();
        if (box->m_pType) continue;
        const Ruk_CTPOU* row = m_pous.Find(plat::text::ToUpperAscii(box->m_strTypeName), resource.m_lRefResource, true);
        if (!row || resource.m_lRefResource < 0) {
            reporter.TraceAndShowError(dst_msg::UNKNOWN_TYPE, {box->m_strTypeName, resource.m_strFullName});
            return dst_msg::UNKNOWN_TYPE;
        }
        auto type = std::make_unique<DST_CFBType>();
        type->m_strName = box->m_strTypeName;
        type->m_strResource = resource.m_strFullName;
        type->m_lRefPou = row->m_RefPOUs;
        Ruk_CObList parameters;
        m_ddi.Server().DsGetFFBParameterFromPOU(parameters, row->m_RefPOUs);
        for (const auto* p : parameters.OfType<Ruk_CQParameterOfFFB>())
            type->m_parameters.push_back(
                {p->m_RefParameter, p->m_Name, p->m_RefDefType, p->m_RefParDirection, p->m_StringSize, p->m_RefLibrary});
        box->m_pType = type.get();
        m_types.push_back(std::move(type));
    }
    return 0;
}

int32_t DST_CSymbolUpdate::SymbolData(DST_CResource& resource, DST_CVariable& variable) {
    const DST_CFBType* type = variable.m_pElement ? variable.m_pElement->m_pType : nullptr;
    if (!type || type->m_lRefPou < 0) {
        resource.m_reporter.m_strText = resource.m_strNetworkFile;
        resource.m_reporter.TraceAndShowTypeError(type ? type->m_strName : std::string(), resource.m_strName);
        return dst_msg::TYPE_WITHOUT_POU;
    }
    const DST_CParameter* parameter = nullptr;
    if (variable.m_lDirection == DST_DIR_INPUT) {
        if (variable.m_lPin >= 0 && static_cast<size_t>(variable.m_lPin) < type->m_parameters.size() &&
            type->m_parameters[variable.m_lPin].IsInput())
            parameter = &type->m_parameters[variable.m_lPin];
    } else {
        size_t first = 0;
        while (first < type->m_parameters.size() && !type->m_parameters[first].IsOutput()) ++first;
        if (first + variable.m_lPin < type->m_parameters.size()) parameter = &type->m_parameters[first + variable.m_lPin];
    }
    if (!parameter) {
        resource.m_reporter.TraceAndShowError(dst_msg::UNKNOWN_TYPE, {type->m_strName, resource.m_strNetworkFile});
        return dst_msg::UNKNOWN_TYPE;
    }
    if (variable.m_bNewSymbol) {
        variable.m_strSymbolName =
            resource.m_strNetworkName + "_" + variable.m_pElement->m_strName + "_" + parameter->m_strName;
        variable.m_lRefType = parameter->m_lType;
        variable.m_lRefParameter = parameter->m_lRef;
        variable.m_lStringSize = parameter->m_lStringSize;
        variable.m_lRefLibrary = parameter->m_lLibrary;
    } else {
        variable.m_strSymbolName = variable.m_strName;
    }
    return 0;
}

int32_t DST_CSymbolUpdate::UpdateDataBaseWithPouAndVar(DST_CResource& resource, std::set<int32_t>& stale) {
    const std::string& network = resource.m_strNetworkName;
    Ruk_CTPOU* row = m_pous.Find(network, resource.m_lRefResource);
    if (!row) {
        if (const Ruk_CTPOU* other = m_pous.FindAny(network); other && resource.m_lRefResource > 0) {
            auto added = CopyOf(*other);
            added->m_RefPOUs = 0;
            added->m_RefResource = resource.m_lRefResource;
            Ruk_CTPrograms program;
            int32_t check = 0, owner = 0;
            std::string text;
            if (m_ddi.AddPous(*added, &program, check, text, owner, 0, 0, "") == 1 && added->m_RefPOUs > 0) {
                row = added.get();
                m_pous.m_rows.push_back(std::move(added));
            }
        }
    }
    if (!row) {
        resource.m_reporter.Trace("DST_CResource::UpdateDataBaseWithPouAndVar -> " + network + " is not in POU table");
        resource.m_reporter.TraceAndShowError(dst_msg::NO_POU_ROW, {network, resource.m_strFullName});
        return dst_msg::NO_POU_ROW;
    }
    m_programPous.insert(row->m_RefPOUs);
    resource.m_strProgramPassword = row->m_Password;
    Ruk_CObList locals;
    m_ddi.Server().DsGetLocalVarFromPOU(locals, row->m_RefPOUs);
    std::vector<const Ruk_SymbolMembers*> left;
    for (const auto& item : locals)
        if (const auto* symbol = dynamic_cast<const Ruk_SymbolMembers*>(item.get())) left.push_back(symbol);
    for (auto& variable : resource.m_variables) {
        if (const int32_t error = SymbolData(resource, *variable)) return error;
        if (!variable->m_bNewSymbol) continue;
        auto known = std::find_if(left.begin(), left.end(),
                                  [&](const Ruk_SymbolMembers* s) { return s->m_Name == variable->m_strSymbolName; });
        if (known != left.end()) {
            variable->m_lRefSymbol = (*known)->m_RefSymbols;
            left.erase(known);
            continue;
        }
        variable->m_lRefSymbol =
            m_ddi.AddSymbol(variable->m_strSymbolName, row->m_RefPOUs, kScopeLocal, variable->m_lRefType,
                            variable->m_lStringSize, variable->m_lRefLibrary, resource.m_lRefResource, "",
                            variable->m_lRefParameter);
        variable->m_bCreated = 1;
    }
    for (const Ruk_SymbolMembers* symbol : left)
        if (symbol->m_RefVarInstance == 1) stale.insert(symbol->m_RefSymbols);
    return 0;
}

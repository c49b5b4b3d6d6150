// Comparisons of a resource's device instances with the "device" elements
// of an I/O configuration document: an instance that a document describes
// as it stands is kept, any other is written anew.
#include <string>

#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Number;

namespace {
float Single(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }
}  // namespace

int Quenxml_CWBTree::AreChannelsIdentical(const Ruk_CQIOSymbolsAndSymbols* channel, Quenxml_CElement* element) {
    if (!channel || !element) return 0;
    return Number(element->GetAttribute(std::string("order"))) == channel->m_Order &&
           Number(element->GetAttribute(std::string("physicalOrder"))) == channel->m_PhysicalOrder &&
           Number(element->GetAttribute(std::string("gainA"))) == channel->m_Gaina &&
           Number(element->GetAttribute(std::string("gainB"))) == channel->m_Gainb &&
           Number(element->GetAttribute(std::string("offset"))) == channel->m_Offset &&
           Single(element->GetAttribute(std::string("gainAf"))) == channel->m_Gainaf &&
           Single(element->GetAttribute(std::string("gainBf"))) == channel->m_Gainbf &&
           Single(element->GetAttribute(std::string("offsetF"))) == channel->m_Offsetf &&
           FindRefPOU(element->GetAttribute(std::string("convFunction")), 0) == channel->m_RefConvFunction;
}

int Quenxml_CWBTree::AreOEMParamsIdentical(const Ruk_CTOemParameters* parameter, Quenxml_CElement* element) {
    if (!parameter || !element) return 0;
    return plat::text::EqualsNoCase(element->GetAttribute(std::string("name")), parameter->m_Name);
}

int Quenxml_CWBTree::AreDevicesIdentical(const Ruk_CQDeviceForResource* device, Quenxml_CElement* element,
                                         int32_t targetRef) {
    if (!device || !element || !m_pDataServer) return 0;
    if (device->m_RefTarget != targetRef) return 0;
    using plat::text::EqualsNoCase;
    if (Number(element->GetAttribute(std::string("index"))) != device->m_Index ||
        !EqualsNoCase(element->GetAttribute(std::string("name")), device->m_Name) ||
        !EqualsNoCase(element->GetAttribute(std::string("driverName")), device->m_DriverName) ||
        !EqualsNoCase(element->GetAttribute(std::string("packageName")), device->m_PackageName) ||
        Number(element->GetAttribute(std::string("nbChannels"))) != device->m_NbOfChannels ||
        Number(element->GetAttribute(std::string("isVirtual"))) != device->m_Virtual)
        return 0;
    // The channels and OEM parameters the element describes take part: a
    // device whose channel settings changed, or that names a channel or an
    // OEM parameter the instance does not have, is not the same device.
    Ruk_CObList channels;
    m_pDataServer->DsGetIOSymbolsAndSymbolsForDeviceInstance(channels, device->m_RefInstance);
    std::map<int32_t, const Ruk_CQIOSymbolsAndSymbols*> byOrder;
    for (const auto* channel : channels.OfType<Ruk_CQIOSymbolsAndSymbols>()) byOrder.emplace(channel->m_Order, channel);
    for (Quenxml_CElement* list : element->GetChildList()) {
        if (list->GetTag() != "ioSymbols") continue;
        for (Quenxml_CElement* item : list->GetChildList()) {
            if (item->GetTag() != "ioSymbol") continue;
            const auto found = byOrder.find(Number(item->GetAttribute(std::string("order"))));
            if (found == byOrder.end() || !AreChannelsIdentical(found->second, item)) return 0;
        }
    }
    Ruk_CObList parameters;
    m_pDataServer->DsGetOemParameters(parameters, device->m_RefDevice);
    for (Quenxml_CElement* list : element->GetChildList()) {
        if (list->GetTag() != "oemParameters") continue;
        for (Quenxml_CElement* item : list->GetChildList()) {
            if (item->GetTag() != "oemParameter") continue;
            bool found = false;
            for (const auto* parameter : parameters.OfType<Ruk_CTOemParameters>())
                if (AreOEMParamsIdentical(parameter, item)) found = true;
            if (!found) return 0;
        }
    }
    return 1;
}

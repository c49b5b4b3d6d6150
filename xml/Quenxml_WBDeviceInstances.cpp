// The device instances of a resource in the documents: each "device" with
// its channels ("ioSymbols") and OEM parameter values ("oemParameters"), a
// complex device with its parts under "deviceList"; written back by
// matching devices by package, driver and name against the target's
// definitions and instances by device and index. Also the wiring of a
// variable to the channel that a wiring text names.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

namespace {

// The vocabulary's number of a tag or an attribute name.
unsigned Tag(const char* name) {
    for (int i = 1; i < kXmlTagCount; ++i)
        if (std::string(XmlTagNameTable[i]) == name) return static_cast<unsigned>(i);
    return 0;
}
unsigned Attr(const char* name) {
    for (int i = 1; i < kXmlAttributeCount; ++i)
        if (std::string(XmlAttributeNameTable[i]) == name) return static_cast<unsigned>(i);
    return 0;
}

float Real(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

// The first direct child of that tag, or null.
Quenxml_CElement* ChildOf(Quenxml_CElement* element, const char* tag) {
    if (!element) return nullptr;
    for (Quenxml_CElement* child : element->GetChildList())
        if (child->GetTag() == tag) return child;
    return nullptr;
}

// The channels of an instance by channel number (the last row of a number
// wins, as in every look-up).
std::map<int32_t, Ruk_CTIOSymbols*> ChannelsByOrder(Ruk_CDataServer& server, Ruk_CObList& rows, int32_t instance) {
    server.DsGetIOSymbolsForDeviceInstance(rows, instance);
    std::map<int32_t, Ruk_CTIOSymbols*> byOrder;
    for (Ruk_CTIOSymbols* channel : rows.OfType<Ruk_CTIOSymbols>()) byOrder[channel->m_Order] = channel;
    return byOrder;
}

}  // namespace

struct Quenxml_CWBTree::DeviceLookups {
    struct Definition {
        int32_t ref = 0, isSimple = 1, minChannels = 0, maxChannels = 0;
    };
    int32_t target = -1;
    std::map<std::tuple<std::string, std::string, std::string>, Definition> definitions;  // package, driver, name
    int32_t resource = -1;
    Ruk_CObList instanceRows;                       // Ruk_CQDeviceForResource
    std::map<int32_t, const Ruk_CQDeviceForResource*> byInstance;
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> byIndex;  // index -> (device, instance), Order != 0
    Ruk_CObList partRows;                           // Ruk_CTComplexInstList
    std::set<int32_t> parts;                        // instances that are parts of complex instances
};

void Quenxml_CWBTree::ForgetDevices() { m_pDevices.reset(); }

Quenxml_CWBTree::DeviceLookups& Quenxml_CWBTree::DevicesOf(int32_t resourceRef, int32_t targetRef) {
    if (!m_pDevices) m_pDevices = std::make_shared<DeviceLookups>();
    DeviceLookups& lookups = *m_pDevices;
    if (targetRef != 0 && lookups.target != targetRef && m_pDataServer) {
        lookups.target = targetRef;
        lookups.definitions.clear();
        Ruk_CObList rows;
        m_pDataServer->DsGetDeviceForTarget(rows, targetRef);
        for (const Ruk_CTIODevice* row : rows.OfType<Ruk_CTIODevice>())
            lookups.definitions[{row->m_PackageName, row->m_DriverName, row->m_Name}] = {
                row->m_RefDevice, row->m_IsSimple, row->m_NbMinChannel, row->m_NbMaxChannel};
    }
    if (resourceRef != 0 && lookups.resource != resourceRef && m_pDataServer) {
        lookups.resource = resourceRef;
        lookups.instanceRows.RemoveAll();
        lookups.byInstance.clear();
        lookups.byIndex.clear();
        lookups.partRows.RemoveAll();
        lookups.parts.clear();
        m_pDataServer->DsGetDevicesForResource(lookups.instanceRows, resourceRef);
        for (const Ruk_CQDeviceForResource* row : lookups.instanceRows.OfType<Ruk_CQDeviceForResource>()) {
            lookups.byInstance[row->m_RefInstance] = row;
            if (row->m_Order != 0) lookups.byIndex[row->m_Index].emplace_back(row->m_RefDevice, row->m_RefInstance);
        }
        m_pDataServer->DsGetComplexInstanceListForResource(lookups.partRows, resourceRef);
        for (const Ruk_CTComplexInstList* row : lookups.partRows.OfType<Ruk_CTComplexInstList>())
            lookups.parts.insert(row->m_RefSpleInstance);
    }
    return lookups;
}

const Ruk_CQDeviceForResource* Quenxml_CWBTree::InstanceOf(int32_t resourceRef, int32_t instanceRef) {
    if (!m_pDataServer) return nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        const DeviceLookups& lookups = DevicesOf(resourceRef, 0);
        const auto found = lookups.byInstance.find(instanceRef);
        if (found != lookups.byInstance.end()) return found->second;
        ForgetDevices();
    }
    return nullptr;
}

// ----- look-ups ------------------------------------------------------------

int32_t Quenxml_CWBTree::FindRefDevice(const std::string& packageName, const std::string& driverName,
                                       const std::string& name, int32_t& isSimple, int32_t targetRef) {
    if (targetRef == 0 || !m_pDataServer) return 0;
    const DeviceLookups& lookups = DevicesOf(0, targetRef);
    const auto found = lookups.definitions.find({packageName, driverName, name});
    isSimple = found == lookups.definitions.end() ? 1 : found->second.isSimple;
    return found == lookups.definitions.end() ? 0 : found->second.ref;
}

int32_t Quenxml_CWBTree::FindChannelNumber(const std::string& packageName, const std::string& driverName,
                                           const std::string& name, int32_t count, int32_t targetRef) {
    if (targetRef == 0 || !m_pDataServer) return 0;
    const DeviceLookups& lookups = DevicesOf(0, targetRef);
    const auto found = lookups.definitions.find({packageName, driverName, name});
    if (found == lookups.definitions.end()) return 0;
    if (count < found->second.minChannels) return found->second.minChannels;
    if (count > found->second.maxChannels) return found->second.maxChannels;
    return count;
}

int32_t Quenxml_CWBTree::FindRefDeviceInstance(int32_t deviceRef, int32_t index, int32_t resourceRef,
                                               int32_t& indexUsed) {
    indexUsed = 0;
    if (!m_pDataServer || resourceRef == 0) return 0;
    const DeviceLookups& lookups = DevicesOf(resourceRef, 0);
    const auto found = lookups.byIndex.find(index);
    if (found == lookups.byIndex.end()) return 0;
    int32_t result = 0;
    for (const auto& [device, instance] : found->second) {
        indexUsed = 1;
        if (device == deviceRef) result = instance;
    }
    return result;
}

int32_t Quenxml_CWBTree::FindRefIOSymbol(int32_t order, int32_t instanceRef) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    const auto channels = ChannelsByOrder(*m_pDataServer, rows, instanceRef);
    const auto found = channels.find(order);
    return found == channels.end() ? 0 : found->second->m_RefSymbols;
}

int32_t Quenxml_CWBTree::_FindRefOEMParameter(const std::string& name, int32_t deviceRef, int32_t, int) {
    if (deviceRef == 0 || !m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetAllOemParametersForADevice(rows, deviceRef);
    for (const Ruk_CTOemParameters* row : rows.OfType<Ruk_CTOemParameters>())
        if (row->m_Name == name) return row->m_RefOemParameter;
    return 0;
}

std::string Quenxml_CWBTree::GetOEMParameterName(int32_t parameterRef) {
    if (!m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetOemParametersInfos(rows, parameterRef);
    const auto* row = rows.GetAt<Ruk_CTOemParameters>(0);
    return row && row->m_RefOemParameter == parameterRef ? row->m_Name : std::string();
}

int Quenxml_CWBTree::IsSimpleOfComplexDevice(int32_t resourceRef, int32_t instanceRef) {
    if (!m_pDataServer) return 0;
    return DevicesOf(resourceRef, 0).parts.count(instanceRef) ? 1 : 0;
}

int Quenxml_CWBTree::IsIOSymbolWired(int32_t variable) {
    if (!m_pDataServer) return 1;
    Ruk_CObList rows;
    m_pDataServer->DsGetASymbol(rows, variable);
    const auto* row = rows.GetAt<Ruk_CTSymbols>(0);
    return !row || row->m_RefVarInstance != 4 ? 1 : 0;
}

// ----- export --------------------------------------------------------------

int Quenxml_CWBTree::MakeDeviceFromDatabase(Quenxml_CElement* element, const Ruk_CQDeviceForResource* row,
                                            int32_t resourceRef) {
    if (!element || !row) return 0;
    if (IsSimpleOfComplexDevice(resourceRef, row->m_RefInstance)) return 1;
    element->AddAttribute(Attr("packageName"), row->m_PackageName);
    element->AddAttribute(Attr("driverName"), row->m_DriverName);
    element->AddAttribute(2u, row->m_Name);
    element->AddAttribute(Attr("index"), static_cast<long>(row->m_Index));
    element->AddAttribute(Attr("nbChannels"), static_cast<long>(row->m_NbOfChannels));
    element->AddAttribute(Attr("isVirtual"), static_cast<long>(row->m_Virtual));
    element->AddAttribute(Attr("order"), static_cast<long>(row->m_Order));
    AddElement(element);
    if (!row->m_IsSimple) return MakeComplexDeviceFromDatabase(element, resourceRef);
    MakeIOSymbolsFromDatabase(element, resourceRef);
    MakeOEMParamsFromDatabase(element);
    return 1;
}

int Quenxml_CWBTree::MakeComplexDeviceFromDatabase(Quenxml_CElement* element, int32_t resourceRef) {
    if (!element || !m_pDataServer) return 0;
    DeviceLookups& lookups = DevicesOf(resourceRef, 0);
    const int32_t instance = static_cast<int32_t>(element->GetRef());
    if (!lookups.partRows.IsEmpty()) {
        Quenxml_CElement list(element, static_cast<int>(Tag("deviceList")), 0);
        AddElement(&list);
        for (const Ruk_CTComplexInstList* part : lookups.partRows.OfType<Ruk_CTComplexInstList>()) {
            if (part->m_RefCpxInstance != instance) continue;
            const auto found = lookups.byInstance.find(part->m_RefSpleInstance);
            if (found == lookups.byInstance.end()) continue;
            const Ruk_CQDeviceForResource* row = found->second;
            Quenxml_CElement device(&list, static_cast<int>(Tag("device")), part->m_RefSpleInstance);
            device.AddAttribute(Attr("nbChannels"), static_cast<long>(row->m_NbOfChannels));
            device.AddAttribute(Attr("index"), static_cast<long>(row->m_Index));
            device.AddAttribute(Attr("order"), static_cast<long>(row->m_Order));
            device.AddAttribute(Attr("simpleOfComplexOrder"), static_cast<long>(part->m_Order));
            AddElement(&device);
            if (!MakeIOSymbolsFromDatabase(&device, resourceRef) || !MakeOEMParamsFromDatabase(&device)) return 0;
        }
    }
    MakeIOSymbolsFromDatabase(element, resourceRef);
    MakeOEMParamsFromDatabase(element);
    return 1;
}

int Quenxml_CWBTree::MakeIOSymbolsFromDatabase(Quenxml_CElement* element, int32_t resourceRef) {
    if (!element || !m_pDataServer) return 0;
    Ruk_CObList channels;
    if (!m_pDataServer->DsGetIOSymbolsForDeviceInstance(channels, static_cast<int32_t>(element->GetRef())))
        return 0;
    if (channels.IsEmpty()) return 1;
    Quenxml_CElement list(element, static_cast<int>(Tag("ioSymbols")), 0);
    AddElement(&list);
    for (const Ruk_CTIOSymbols* channel : channels.OfType<Ruk_CTIOSymbols>()) {
        Ruk_CObList rows;
        m_pDataServer->DsGetASymbol(rows, channel->m_RefSymbols);
        const auto* variable = rows.GetAt<Ruk_CTSymbols>(0);
        if (!variable || variable->m_RefVarInstance != 1) continue;
        Quenxml_CElement symbol(&list, static_cast<int>(Tag("ioSymbol")), channel->m_RefSymbols);
        symbol.AddAttribute(Attr("gainA"), static_cast<long>(channel->m_Gaina));
        symbol.AddAttribute(Attr("gainB"), static_cast<long>(channel->m_Gainb));
        symbol.AddAttribute(Attr("offset"), static_cast<long>(channel->m_Offset));
        symbol.AddAttribute(Attr("order"), static_cast<long>(channel->m_Order));
        symbol.AddAttribute(Attr("gainAf"), channel->m_Gainaf);
        symbol.AddAttribute(Attr("gainBf"), channel->m_Gainbf);
        symbol.AddAttribute(Attr("offsetF"), channel->m_Offsetf);
        symbol.AddAttribute(Attr("physicalOrder"), static_cast<long>(channel->m_PhysicalOrder));
        symbol.AddAttribute(Attr("convFunction"), GetPOUName(channel->m_RefConvFunction));
        symbol.AddAttribute(Attr("symbolName"), variable->m_Name);
        if (variable->m_RefScope == 2) symbol.AddAttribute(Attr("scope"), GetPOUName(variable->m_RefResourcePOU));
        AddElement(&symbol);
    }
    (void)resourceRef;
    return 1;
}

int Quenxml_CWBTree::MakeOEMParamsFromDatabase(Quenxml_CElement* element) {
    if (!element || !m_pDataServer) return 0;
    Ruk_CObList values;
    if (!m_pDataServer->DsGetInstanceOfOemParameters(values, static_cast<int32_t>(element->GetRef()))) return 0;
    if (values.IsEmpty()) return 1;
    Quenxml_CElement list(element, static_cast<int>(Tag("oemParameters")), 0);
    AddElement(&list);
    for (const Ruk_CTInstanceOfOemParameters* value : values.OfType<Ruk_CTInstanceOfOemParameters>()) {
        Quenxml_CElement parameter(&list, static_cast<int>(Tag("oemParameter")), value->m_RefOemParameter);
        parameter.AddAttribute(2u, GetOEMParameterName(value->m_RefOemParameter));
        parameter.AddAttribute(Attr("value"), value->m_Value);
        AddElement(&parameter);
    }
    return 1;
}

// ----- import --------------------------------------------------------------

int Quenxml_CWBTree::WriteDeviceToDatabase(Quenxml_CElement* element, int32_t resourceRef, int32_t targetRef,
                                           int wire, int) {
    return WriteDeviceInstance(element, resourceRef, targetRef, wire, 0);
}

int Quenxml_CWBTree::WriteDeviceInstance(Quenxml_CElement* element, int32_t resourceRef, int32_t targetRef,
                                         int wire, int refuseUsedIndex) {
    if (!element || element->GetTag() != "device" || !m_pDataServer) return 1;
    const int32_t index = Number(element->GetAttribute(Attr("index")));
    const int32_t channels = Number(element->GetAttribute(Attr("nbChannels")));
    const std::string packageName = element->GetAttribute(Attr("packageName"));
    const std::string driverName = element->GetAttribute(Attr("driverName"));
    const std::string name = element->GetAttribute(2u);
    int32_t isSimple = 1;
    const int32_t device = FindRefDevice(packageName, driverName, name, isSimple, targetRef);
    if (device == 0) {
        TraceErr(Format("Warning: Device '%s' was not found in project. Skipped device instance creation.", name));
        return 1;
    }
    Ruk_CTInstanceOfDevice row;
    row.m_RefDevice = device;
    row.m_RefResource = resourceRef;
    row.m_Index = index;
    row.m_NbOfChannels = FindChannelNumber(packageName, driverName, name, channels, targetRef);
    row.m_Virtual = Number(element->GetAttribute(Attr("isVirtual"))) != 0;
    row.m_Order = Number(element->GetAttribute(Attr("order")));
    int32_t indexUsed = 0;
    row.m_RefInstance = FindRefDeviceInstance(device, index, resourceRef, indexUsed);
    if (refuseUsedIndex && row.m_RefInstance == 0 && indexUsed) {
        std::string text = "Warning: A Device Instance with the '" + std::to_string(index) +
                           "' index already exists in the '%s' Resource, skipping import of the '%s' device instance.";
        TraceErr(Format(text.c_str(), GetResourceName(resourceRef), name));
        return 1;
    }
    const bool isNew = row.m_RefInstance == 0;
    if (!m_pDataServer->DsAddOrPutDevice(row, 0)) return 0;
    Trace(Format("Updating Device Instance '%s'.", name));
    DeclareImportedElement(row.m_RefInstance, 0, IMP_TMPTABLE_ROWT_DEVINST);
    // The instance is one more of the resource's for the look-ups that follow.
    DeviceLookups& lookups = DevicesOf(resourceRef, 0);
    if (isNew && row.m_Order != 0) lookups.byIndex[index].emplace_back(device, row.m_RefInstance);
    if (isSimple) {
        const int channelsWritten =
            WriteIOSymbolsToDatabase(element, device, row.m_RefInstance, resourceRef, 1, wire, -1);
        const int valuesWritten = WriteOEMParamsToDatabase(element, device, row.m_RefInstance, 1, -1);
        return channelsWritten && valuesWritten;
    }
    return WriteComplexDeviceToDatabase(element, device, row.m_RefInstance, resourceRef, wire);
}

int Quenxml_CWBTree::WriteComplexDeviceToDatabase(Quenxml_CElement* element, int32_t deviceRef,
                                                  int32_t instanceRef, int32_t resourceRef, int wire) {
    if (!element || !m_pDataServer) return 0;
    (void)deviceRef;
    // The parts of this instance in their order: order, instance, device.
    std::vector<int32_t> orders, instances, devices;
    Ruk_CObList parts;
    m_pDataServer->DsGetComplexInstance(parts, instanceRef);
    for (const Ruk_CQSpleDeviceInstance* part : parts.OfType<Ruk_CQSpleDeviceInstance>()) {
        orders.push_back(part->m_Order);
        instances.push_back(part->m_RefSpleInstance);
        devices.push_back(part->m_RefDevice);
    }
    Quenxml_CElement* list = ChildOf(element, "deviceList");
    if (!list) return 1;
    int result = 1;
    for (Quenxml_CElement* child : list->GetChildList()) {
        if (child->GetTag() != "device") continue;
        const int32_t position = Number(child->GetAttribute(Attr("simpleOfComplexOrder")));
        if (position < 0 || position >= static_cast<int32_t>(instances.size())) {
            // A part the instance does not have: the device is not written
            // as the document describes it.
            TraceErr(Format("Warning: Could not add I/O Device '%s'.", element->GetAttribute(2u)));
            return 0;
        }
        Ruk_CTInstanceOfDevice row;
        row.m_RefInstance = instances[position];
        row.m_RefDevice = devices[position];
        row.m_RefResource = resourceRef;
        row.m_Index = Number(child->GetAttribute(Attr("index")));
        row.m_NbOfChannels = Number(child->GetAttribute(Attr("nbChannels")));
        row.m_Order = Number(child->GetAttribute(Attr("order")));
        row.m_Virtual = Number(element->GetAttribute(Attr("isVirtual"))) != 0;
        if (!m_pDataServer->DsAddOrPutDevice(row, 0)) result = 0;
        DeclareImportedElement(row.m_RefInstance, 0, IMP_TMPTABLE_ROWT_DEVINST);
        m_pDataServer->RefreshWiringsSymbolsTable(&row, Number(element->GetAttribute(Attr("index"))),
                                                  orders[position]);
        if (!WriteIOSymbolsToDatabase(child, row.m_RefDevice, row.m_RefInstance, resourceRef, 1, wire, position))
            result = 0;
        if (!WriteOEMParamsToDatabase(child, row.m_RefDevice, row.m_RefInstance, 1, position)) result = 0;
    }
    if (!WriteIOSymbolsToDatabase(element, deviceRef, instanceRef, resourceRef, 0, wire, -1)) result = 0;
    if (!WriteOEMParamsToDatabase(element, deviceRef, instanceRef, 0, -1)) result = 0;
    return result;
}

int Quenxml_CWBTree::WriteIOSymbolsToDatabase(Quenxml_CElement* element, int32_t deviceRef, int32_t instanceRef,
                                              int32_t resourceRef, int part, int wire, int32_t partOrder) {
    (void)part;
    (void)partOrder;
    if (!element || !m_pDataServer) return 0;
    Quenxml_CElement* list = ChildOf(element, "ioSymbols");
    if (!list) return 1;
    Ruk_CObList rows;
    const auto channels = ChannelsByOrder(*m_pDataServer, rows, instanceRef);
    int result = 1;
    for (Quenxml_CElement* child : list->GetChildList()) {
        if (child->GetTag() != "ioSymbol") continue;
        int32_t variable = 0;
        if (wire) {
            const std::string symbolName = child->GetAttribute(Attr("symbolName"));
            variable = FindRefSymbol(symbolName, resourceRef, child->GetAttribute(Attr("scope")));
            if (variable == 0) TraceErr(Format("Warning: Symbol %s not found in project.", symbolName));
        }
        const auto found = channels.find(Number(child->GetAttribute(Attr("order"))));
        if (found == channels.end()) continue;
        Ruk_CTIOSymbols row;
        row.m_RefSymbols = found->second->m_RefSymbols;
        if (variable != 0 && variable != row.m_RefSymbols) {
            if (m_pDataServer->DsWireVariable(variable, row.m_RefSymbols)) row.m_RefSymbols = variable;
        }
        row.m_Gaina = Number(child->GetAttribute(Attr("gainA")));
        row.m_Gainb = Number(child->GetAttribute(Attr("gainB")));
        row.m_Offset = Number(child->GetAttribute(Attr("offset")));
        row.m_Order = Number(child->GetAttribute(Attr("order")));
        row.m_PhysicalOrder = Number(child->GetAttribute(Attr("physicalOrder")));
        row.m_Gainaf = Real(child->GetAttribute(Attr("gainAf")));
        row.m_Gainbf = Real(child->GetAttribute(Attr("gainBf")));
        row.m_Offsetf = Real(child->GetAttribute(Attr("offsetF")));
        row.m_RefConvFunction = FindRefPOU(child->GetAttribute(Attr("convFunction")), 0);
        row.m_RefInstance = instanceRef;
        row.m_RefDevice = deviceRef;
        if (!m_pDataServer->DsPutIOSymbols(row)) result = 0;
    }
    return result;
}

int Quenxml_CWBTree::WriteOEMParamsToDatabase(Quenxml_CElement* element, int32_t deviceRef, int32_t instanceRef,
                                              int part, int32_t partOrder) {
    if (!element || !m_pDataServer) return 0;
    Quenxml_CElement* list = ChildOf(element, "oemParameters");
    if (!list || instanceRef == 0) return 1;
    int result = 1;
    for (Quenxml_CElement* child : list->GetChildList()) {
        if (child->GetTag() != "oemParameter") continue;
        const std::string name = child->GetAttribute(2u);
        const int32_t parameter = _FindRefOEMParameter(name, deviceRef, partOrder, part);
        if (parameter == 0) {
            TraceErr(Format("Warning: OEM Parameter '%s' was not found in project. Skipped this OEM Parameter "
                            "instance creation.",
                            name));
            continue;
        }
        Ruk_CTInstanceOfOemParameters row;
        row.m_RefInstance = instanceRef;
        row.m_RefOemParameter = parameter;
        row.m_Value = child->GetAttribute(Attr("value"));
        if (!m_pDataServer->DsAddOrPutInstanceOfOemParameters(row)) result = 0;
    }
    return result;
}

int Quenxml_CWBTree::WriteWiringToDatabase(Ruk_CObList* devices, Ruk_CObList* parts, const std::string& wiring,
                                           int32_t variable, const std::string&) {
    if (!devices || wiring.empty() || variable == 0 || !m_pDataServer) return 0;
    // "%IX" and the numbers: instance index, [part order,] channel.
    std::vector<int32_t> numbers;
    const std::string rest = wiring.size() > 3 ? wiring.substr(3) : std::string();
    if (rest.find('.') == std::string::npos) return 0;
    for (size_t from = 0;;) {
        const size_t point = rest.find('.', from);
        numbers.push_back(Number(rest.substr(from, point == std::string::npos ? std::string::npos : point - from)));
        if (point == std::string::npos) break;
        from = point + 1;
    }
    if (numbers.size() < 2 || numbers.size() > 3) return 0;
    const int32_t index = numbers[0];
    const int32_t partOrder = numbers.size() == 3 ? numbers[1] : -1;
    const int32_t channel = numbers.back();
    const Ruk_CQDeviceForResource* instance = nullptr;
    for (const Ruk_CQDeviceForResource* row : devices->OfType<Ruk_CQDeviceForResource>())
        if (row->m_Order != 0 && row->m_Index == index) {
            instance = row;
            break;
        }
    if (!instance) return 0;
    if (!instance->m_IsSimple && partOrder >= 0) {
        int32_t partInstance = 0;
        if (parts)
            for (const Ruk_CTComplexInstList* part : parts->OfType<Ruk_CTComplexInstList>())
                if (part->m_RefCpxInstance == instance->m_RefInstance && part->m_Order == partOrder)
                    partInstance = part->m_RefSpleInstance;
        instance = nullptr;
        for (const Ruk_CQDeviceForResource* row : devices->OfType<Ruk_CQDeviceForResource>())
            if (partInstance != 0 && row->m_RefInstance == partInstance) instance = row;
        if (!instance) return 0;
    }
    Ruk_CObList channels;
    m_pDataServer->DsGetIOSymbolsForDeviceInstance(channels, instance->m_RefInstance);
    for (const Ruk_CTIOSymbols* row : channels.OfType<Ruk_CTIOSymbols>()) {
        if (row->m_Order != channel) continue;
        if (row->m_RefSymbols != variable && IsIOSymbolWired(row->m_RefSymbols)) continue;
        if (row->m_RefSymbols == variable) return 1;
        return m_pDataServer->DsWireVariable(variable, row->m_RefSymbols) ? 1 : 0;
    }
    return 0;
}

// ----- variables by wiring text ----------------------------------------------

void Quenxml_CWBTree::IndexWiring(int32_t resourceRef) {
    if (m_lWiredResource == resourceRef) return;
    m_lWiredResource = resourceRef;
    m_WiredByText.clear();
    m_TextOfWired.clear();
    Ruk_CObList rows;
    m_pDataServer->DsGetAllVariablesFromResource(rows, resourceRef);
    for (const Ruk_CTSymbols* row : rows.OfType<Ruk_CTSymbols>())
        if (!row->m_Wiring.empty())
            SetWired({row->m_RefSymbols, row->m_RefDefType, row->m_RefVarInstance, row->m_RefScope,
                      row->m_RefResourcePOU, row->m_Name},
                     row->m_Wiring);
}

void Quenxml_CWBTree::SetWired(const WiredVariable& variable, const std::string& wiring) {
    SetUnwired(variable.ref);
    const std::string text = plat::text::ToUpperAscii(wiring);
    m_WiredByText[text].push_back(variable);
    m_TextOfWired[variable.ref] = text;
}

void Quenxml_CWBTree::SetUnwired(int32_t variable) {
    const auto found = m_TextOfWired.find(variable);
    if (found == m_TextOfWired.end()) return;
    auto& list = m_WiredByText[found->second];
    for (auto at = list.begin(); at != list.end(); ++at)
        if (at->ref == variable) {
            list.erase(at);
            break;
        }
    m_TextOfWired.erase(found);
}

int32_t Quenxml_CWBTree::FindRefWiredSymbol(const std::string& wiring, int32_t resourceRef, int32_t& type,
                                            std::string& name, std::string& scope, int32_t& count,
                                            int32_t& ioFlag) {
    count = 0;
    if (!m_pDataServer) return -1;
    IndexWiring(resourceRef);
    const auto found = m_WiredByText.find(plat::text::ToUpperAscii(wiring));
    if (found == m_WiredByText.end() || found->second.empty()) return -1;
    const WiredVariable& first = found->second.front();
    const WiredVariable& last = found->second.back();
    name = first.name;
    scope = first.scopeKind == 2 ? GetPOUName(first.owner) : std::string();
    type = last.type;
    ioFlag = last.kind == 4 ? 1 : 0;
    count = static_cast<int32_t>(found->second.size());
    return last.ref;
}

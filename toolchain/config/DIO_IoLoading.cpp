/*
 * Reads a resource's devices, their OEM values and their wired variables from the data server and
 * feeds them to the I/O compiler, posting a message for what is refused. Loader::Run indexes the
 * device rows and complex memberships first, registers each device together with its OEM values,
 * attaches the pending level 2 devices, lets the compiler count devices and build types, and loads
 * channels at the end. A refused device or OEM value ends the run, while a refused channel does
 * not. Checking the channels and writing the file is a separate, later step on the same compiler
 * object.
 */
#include "toolchain/config/DIO_IoLoading.h"

#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/DIO_Messages.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/server/Ruk_CDataServer.h"

#include <map>

namespace dio_msg {

// A number added to the header has to be added here by hand as well, or the test that walks this
// list will not see it.
std::vector<std::pair<int32_t, int32_t>> IoMessageNumbers() {
    return {{MODULE_DEVICES, DEVICE_OEM_NUMBER_TWICE}, {MODULE_DEVICES, DEVICE_OEM_STRING_CUT},
            {MODULE_DEVICES, DEVICE_LEVEL2_TAKEN},     {MODULE_IO, IO_ARRAY_TOO_LONG},
            {MODULE_IO, IO_DIMENSIONS},                {MODULE_IO, IO_CHANNEL_COVERED},
            {MODULE_IO, IO_ZERO_DIVISOR},              {MODULE_IO, IO_CHANNEL_OUTSIDE},
            {MODULE_IO, IO_CHANNEL_TWICE}};
}

}  // namespace dio_msg

namespace {

// Serves one loading: the maps are filled by Run and not cleared, so DIO_LoadDevices makes a new
// object for each call. It keeps references to the server and the compiler, which have to outlive
// it.
class Loader {
public:
    Loader(Ruk_CDataServer& server, int32_t resource, cls_gclb0ctx* ctx, dioCIOCompiler& io)
        : m_server(server), m_resource(resource), m_pCtx(ctx), m_io(io) {}

    int32_t Run();

private:
    std::string TypeName(int32_t type);
    std::string ProgramName(int32_t pou);
    int32_t Register(const Ruk_CQDeviceForResource& row);
    int32_t LoadOem(dioCDevice& device, int32_t deviceReference, int32_t instance);
    void LoadChannels(const dioCSimpleDevice& device);

    Ruk_CDataServer& m_server;
    int32_t m_resource;
    cls_gclb0ctx* m_pCtx;
    dioCIOCompiler& m_io;
    // Device rows by instance, so that a level 2 device finds the row of its complex device. The
    // pointers come from a list local to Run and are of use only while Run executes.
    std::map<int32_t, const Ruk_CQDeviceForResource*> m_rows;
    std::map<int32_t, std::pair<int32_t, int32_t>> m_members;  // member instance -> complex instance, order
    std::map<int32_t, std::string> m_typeNames;
    // Kept apart from m_typeNames being empty, so that an empty answer from the server is not
    // asked for again at each lookup.
    bool m_bTypesRead = false;
    std::string m_strCut;  // a device whose OEM value was cut
};

// The first call reads the whole type list, later ones only search the map. A reference listed
// twice keeps its first name, and an unknown one gives an empty string.
std::string Loader::TypeName(int32_t type) {
    if (!m_bTypesRead) {
        m_bTypesRead = true;
        Ruk_CObList types;
        m_server.DsGetElementaryAndArrayTypes(types);
        for (size_t i = 0; i < types.GetCount(); ++i)
            if (const auto* t = types.GetAt<Ruk_CQElemAndArrayTypes>(i)) m_typeNames.emplace(t->m_RefDefType, t->m_Name);
    }
    auto it = m_typeNames.find(type);
    return it == m_typeNames.end() ? std::string() : it->second;
}

// Asks the server at each call and returns an empty name when there is no such POU.
std::string Loader::ProgramName(int32_t pou) {
    Ruk_CObList pous;
    m_server.DsGetAPOU(pous, pou);
    const auto* p = pous.GetAt<Ruk_CTPOU>(0);
    if (!p) return {};
    std::string name = p->m_Name;
    // Hidden POUs carry a prefix that is no part of their name.
    if (name.rfind("~~~~~", 0) == 0) name.erase(0, 5);
    return name;
}

// Joins the device's parameter definitions with the instance's values on m_RefOemParameter.
// Parameters are added in the order of the definitions: definitions 1, 2, 3 with values for 3 and
// 1 add 1, then 3. The first refusal ends the join and its code goes up to Run.
int32_t Loader::LoadOem(dioCDevice& device, int32_t deviceReference, int32_t instance) {
    Ruk_CObList definitions, values;
    m_server.DsGetAllOemParametersForADevice(definitions, deviceReference);
    m_server.DsGetInstanceOfOemParameters(values, instance);
    for (size_t i = 0; i < definitions.GetCount(); ++i) {
        const auto* d = definitions.GetAt<Ruk_CTOemParameters>(i);
        if (!d) continue;
        // The first matching value counts, because the break below ends the search; a definition
        // without a value adds nothing.
        for (size_t j = 0; j < values.GetCount(); ++j) {
            const auto* v = values.GetAt<Ruk_CTInstanceOfOemParameters>(j);
            if (!v || v->m_RefOemParameter != d->m_RefOemParameter) continue;
            const DopCOemDefinition definition{d->m_RefOemParameter, d->m_Name,      0,           d->m_Number,
                                               d->m_RefFormat,       d->m_Default,   d->m_RefAccess, d->m_SingleTextLine};
            int32_t checkError = 0;
            const int32_t code = m_io.AddOemParameter(device, definition, v->m_Value, checkError);
            const std::string number = std::to_string(d->m_Number);
            if (code == DIO_OEM_NUMBER_TWICE) {
                DDC_PostMessage(m_pCtx, dio_msg::MODULE_DEVICES, dio_msg::DEVICE_OEM_NUMBER_TWICE,
                                {device.m_strKey, number});
                return code;
            }
            if (code == DIO_OEM_VALUE_REFUSED) {
                // The message number is the one AddOemParameter left in checkError, posted under
                // the OEM module and not under the device module.
                DDC_PostMessage(m_pCtx, ddc_msg::MODULE_OEM, checkError, {d->m_Name, number});
                return code;
            }
            // A cut value does not stop the loading. Only the first device concerned is
            // remembered, so three devices with cut values lead to one warning at the end of Run.
            if (code == DIO_OEM_STRING_CUT && m_strCut.empty()) m_strCut = device.m_strKey;
            break;
        }
    }
    return DIO_OK;
}

// An instance found in m_members is a level 2 device and is added under its complex device; any
// other goes straight under its driver. In both cases the OEM values follow at once, since they
// need the device just created.
int32_t Loader::Register(const Ruk_CQDeviceForResource& r) {
    const std::string defaultType = TypeName(r.m_RefDefType);
    auto member = m_members.find(r.m_RefInstance);
    if (member != m_members.end()) {
        auto complex = m_rows.find(member->second.first);
        // A member whose complex device has no row in this resource is passed over without a
        // message, and the loading goes on.
        if (complex == m_rows.end()) return DIO_OK;
        const Ruk_CQDeviceForResource& c = *complex->second;
        // The parts are joined without a separator: "PKG", "DRV" and "IO1" give "PKGDRVIO1". They
        // come from the row and not from a registered device, because the member may stand before
        // its complex device in the list.
        const std::string complexKey = c.m_PackageName + c.m_DriverName + c.m_Name;
        dioCSimpleDevice* device = nullptr;
        const int32_t code = m_io.AddLevel2Device(complexKey, r.m_Name, c.m_Index, member->second.second,
                                                  r.m_Virtual, r.m_RefInstance, r.m_RefDirection, defaultType,
                                                  r.m_NbOfChannels, device);
        if (code != DIO_OK) {
            DDC_PostMessage(m_pCtx, dio_msg::MODULE_DEVICES, dio_msg::DEVICE_LEVEL2_TAKEN, {complexKey});
            return code;
        }
        return LoadOem(*device, r.m_RefDevice, r.m_RefInstance);
    }
    dioCDriver* driver = m_io.FindOrAddDriver(r.m_PackageName, r.m_DriverName);
    // The cast gives both arms of the conditional the common base pointer that LoadOem takes.
    dioCDevice* device =
        r.m_IsSimple == 0
            ? static_cast<dioCDevice*>(m_io.AddComplexDevice(driver, r.m_Name, r.m_Index, r.m_Virtual, r.m_RefInstance))
            : m_io.AddSimpleDevice(driver, r.m_Name, r.m_Index, r.m_Virtual, r.m_RefInstance, r.m_RefDirection,
                                   defaultType, r.m_NbOfChannels);
    return LoadOem(*device, r.m_RefDevice, r.m_RefInstance);
}

// Returns nothing on purpose of its callers: each refusal is posted here and the next row is still
// tried.
void Loader::LoadChannels(const dioCSimpleDevice& device) {
    Ruk_CObList rows;
    m_server.DsGetIOSymbolsAndSymbolsForDeviceInstance(rows, device.m_lInstance);
    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const auto* s = rows.GetAt<Ruk_CQIOSymbolsAndSymbols>(i);
        if (!s) continue;
        // Only a row of scope 2 has an owning program to look up; the others get an empty table
        // name and cost no query.
        const dioCChannelRow row = DIO_ChannelRow(*s, s->m_RefScope == 2 ? ProgramName(s->m_RefResourcePOU) : "");
        switch (m_io.AddChannel(device.m_lInstance, row)) {
        case DIO_CHANNEL_ZERO_DIVISOR:
            // An implicit channel variable is better known by its address.
            DDC_PostMessage(m_pCtx, dio_msg::MODULE_IO, dio_msg::IO_ZERO_DIVISOR,
                            {row.variableName.rfind("_IO_", 0) == 0 ? row.address : row.variableName});
            break;
        case DIO_CHANNEL_OUTSIDE:
            DDC_PostMessage(m_pCtx, dio_msg::MODULE_IO, dio_msg::IO_CHANNEL_OUTSIDE,
                            {row.address, row.variableName, device.m_strKey});
            break;
        case DIO_CHANNEL_TWICE:
            // The device comes before the variable here, the other way round from
            // IO_CHANNEL_OUTSIDE.
            DDC_PostMessage(m_pCtx, dio_msg::MODULE_IO, dio_msg::IO_CHANNEL_TWICE,
                            {row.address, device.m_strKey, row.variableName});
            break;
        default: break;
        }
    }
}

int32_t Loader::Run() {
    Ruk_CObList rows, members;
    m_server.DsGetDevicesForResource(rows, m_resource);
    m_server.DsGetComplexInstanceListForResource(members, m_resource);
    // Both maps must be complete before the first Register call, which decides by them what kind
    // of device it has and where its complex device is.
    for (size_t i = 0; i < members.GetCount(); ++i)
        if (const auto* m = members.GetAt<Ruk_CTComplexInstList>(i))
            m_members[m->m_RefSpleInstance] = {m->m_RefCpxInstance, m->m_Order};
    for (size_t i = 0; i < rows.GetCount(); ++i)
        if (const auto* r = rows.GetAt<Ruk_CQDeviceForResource>(i)) m_rows[r->m_RefInstance] = r;

    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const auto* r = rows.GetAt<Ruk_CQDeviceForResource>(i);
        if (!r) continue;
        const int32_t code = Register(*r);
        // Register or LoadOem has already posted the message, so the code is only passed on.
        if (code != DIO_OK) return code;
    }
    std::string complexKey;
    // Possible only once all rows are registered. The call fills complexKey, which names the
    // device in the message.
    if (m_io.AttachPendingLevel2(complexKey) != DIO_OK) {
        DDC_PostMessage(m_pCtx, dio_msg::MODULE_DEVICES, dio_msg::DEVICE_LEVEL2_TAKEN, {complexKey});
        return DIO_LEVEL2_TAKEN;
    }
    m_io.FindTwins();
    m_io.CountDevices();
    m_io.BuildDeviceTypes();
    for (const dioCSimpleDevice* device : m_io.SimpleDevicesByInstance()) LoadChannels(*device);
    if (!m_strCut.empty())
        DDC_PostMessage(m_pCtx, dio_msg::MODULE_DEVICES, dio_msg::DEVICE_OEM_STRING_CUT, {m_strCut}, false);
    // Refused channels do not show in this result; they are known only by their messages.
    return DIO_OK;
}

}  // namespace

// Copies both the integer and the real scaling and leaves the choice to the receiver. Two fields
// change name on the way: mappingKind comes from m_RefDirection and rowKind from m_RefVarInstance.
dioCChannelRow DIO_ChannelRow(const Ruk_CQIOSymbolsAndSymbols& s, const std::string& programName) {
    dioCChannelRow row;
    row.variableName = s.m_Name;
    row.address = s.m_Wiring;
    row.multiplier = s.m_Gaina;
    row.divisor = s.m_Gainb;
    row.offset = s.m_Offset;
    row.conversionFunction = s.m_RefConvFunction;
    row.variableType = s.m_RefDefType;
    row.tableName = programName;
    row.mappingKind = s.m_RefDirection;
    row.realMultiplier = s.m_Gainaf;
    row.realDivisor = s.m_Gainbf;
    row.realOffset = s.m_Offsetf;
    row.rowKind = s.m_RefVarInstance;
    row.order = s.m_PhysicalOrder;
    return row;
}

int32_t DIO_LoadDevices(Ruk_CDataServer& server, int32_t resource, cls_gclb0ctx* ctx, dioCIOCompiler& io) {
    io.SetContext(ctx);
    return Loader(server, resource, ctx, io).Run();
}

int32_t DIO_GenerateIoFile(dioCIOCompiler& io, const cls_gclb0tsy* symbols, cls_gclb0ctx* ctx,
                           const std::string& path) {
    io.SetContext(ctx);
    std::string device, variable;
    const int32_t code = io.CheckChannels(symbols, device, variable);
    if (code != DIO_OK) {
        // The check's code is used as the message number unchanged, so a new check code needs a
        // message of the same number.
        DDC_PostMessage(ctx, dio_msg::MODULE_IO, code, {variable, device});
        return code;
    }
    // The layout is computed only for channels that passed the check, and before the file is
    // generated from it.
    io.ComputeLayout();
    return io.FileGeneration(path);
}

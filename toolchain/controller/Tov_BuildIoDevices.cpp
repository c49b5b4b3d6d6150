// The I/O device step of a resource build: the resource's device instances
// handed to the I/O compiler (simple devices, complex devices, the devices
// inside complex devices and their OEM parameters), then every variable
// wired to a device channel checked against its device and added to the
// compiler.
#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/DIO_IoLoading.h"
#include "toolchain/controller/Tov_BindingMessages.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_IoDeviceStep.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"

namespace {

constexpr int32_t kModuleIo = 13;
constexpr int32_t kMaxDeviceIndex = 65535;
constexpr const char* kIndexOutOfRange = "The device index (%d) is out of range --> [0..65535]";

// Messages of module 3 the step sends.
constexpr int32_t kMsgOemError = 19;
constexpr int32_t kMsgOemWarning = 22;
constexpr int32_t kMsgDeviceStop = 24;

// Messages of module 13.
constexpr int32_t kMsgTypeDiffers = 1;
constexpr int32_t kMsgDirectionDiffers = 2;
constexpr int32_t kMsgSecondTextOnly = 6;
constexpr int32_t kMsgVariableRefused = 7;
constexpr int32_t kMsgChannelOutside = 8;
constexpr int32_t kMsgChannelTwice = 9;

// Results of the step.
constexpr int32_t kResultOemError = 9;
constexpr int32_t kResultDeviceStop = 10;
constexpr int32_t kResultVariableRefused = 11;

// Linear search by m_RefInstance in which the first match wins. The result points into the
// caller's list, and null means that no device of this resource has the instance.
const Ruk_CQDeviceForResource* FindInstance(const Tov_CBuild::Tov_IoDeviceList& devices,
                                            int32_t instance) {
    for (const Ruk_CQDeviceForResource* d : devices)
        if (d->m_RefInstance == instance) return d;
    return nullptr;
}

// The three parts are joined with no separator: "P", "D" and "N" give "PDN". _BuildIoModel names a
// parent to the I/O compiler by this string, and the messages name devices by it, so both change
// together if the format does.
std::string FullName(const Ruk_CQDeviceForResource& d) {
    return d.m_PackageName + d.m_DriverName + d.m_Name;
}

}  // namespace

// Runs three stages in a fixed order: index check, device model, wired variables. The variable
// stage walks the simple devices that the model stage put into the I/O compiler, so it cannot come
// first. Each failure counts one resource error and ends the step, and the variable stage reports
// its own error before returning false.
int32_t Tov_CBuild::_CompileIoDevices(DDI_PouEntryList* pouList, int32_t traceFile) {
    Tov_CBuildLock lock;
    dioCIOCompiler& io = *m_pIoCompiler;
    // Either the build's own trace option or the caller's flag turns the listing on.
    io.SetListing(m_bTraceFile ? true : traceFile != 0);

    Tov_IoDeviceList devices;
    for (const auto* d : m_Db.GetDeviceList().OfType<Ruk_CQDeviceForResource>())
        devices.push_back(d);
    Tov_IoSubDeviceLinks links;
    for (const auto* l : m_Db.GetComplexInstances().OfType<Ruk_CQSpleDeviceInstance>())
        links.push_back(l);

    // All indexes are checked before anything is added to the I/O compiler, including those of
    // devices inside complex devices. 0 and 65535 pass, while -1 and 65536 stop the step at the
    // first offender.
    for (const Ruk_CQDeviceForResource* d : devices)
        if (d->m_Index < 0 || d->m_Index > kMaxDeviceIndex) {
            // The result below is 0, the same as for a successful run, so a caller learns of this
            // failure from m_nResErrors and not from the return value.
            ++m_nResErrors;
            _SendLine(std::string(), TOV_KIND_MESSAGE, TOV_LINE_NUMBER_PLAIN,
                      m_strResourceName + ":  " +
                          ERR_FormatText(kIndexOutOfRange, {std::to_string(d->m_Index)}));
            return 0;
        }

    std::string text;
    // On TOV_IO_MODEL_STOP, text holds the name to report. The other outcomes are reported without
    // it.
    const int32_t code = _BuildIoModel(devices, links, text);
    if (code == TOV_IO_MODEL_ERROR) {
        _ReportMessage(kMsgOemError);
        ++m_nResErrors;
        return kResultOemError;
    }
    if (code == TOV_IO_MODEL_STOP) {
        _ReportMessage(kMsgDeviceStop, text);
        ++m_nResErrors;
        return kResultDeviceStop;
    }
    if (!_CheckIoVariables(pouList, devices)) return kResultVariableRefused;
    // The warning does not stop the step and is held back until the variables have passed, so a
    // refused variable is reported without it.
    if (code == TOV_IO_MODEL_WARNING) {
        _ReportMessage(kMsgOemWarning);
        ++m_nResWarnings;
    }
    return 0;
}

// The first link naming the instance decides. If the complex device it points to is not in the
// list, the answer is false although position is already set, and _BuildIoModel then adds the
// device as a top-level one.
bool Tov_CBuild::_FindParentDevice(int32_t instance, const Tov_IoSubDeviceLinks& links,
                                   const Tov_IoDeviceList& devices,
                                   const Ruk_CQDeviceForResource*& parent,
                                   int32_t& position) const {
    for (const Ruk_CQSpleDeviceInstance* link : links) {
        if (link->m_RefSpleInstance != instance) continue;
        parent = FindInstance(devices, link->m_RefCpxInstance);
        position = link->m_Order;
        return parent != nullptr;
    }
    return false;
}

// Joins the device's parameter definitions with the instance's values on m_RefOemParameter and
// hands over each match, in definition order. A definition without a value is passed over
// silently, and so is a value without a definition. If either list is missing there is nothing to
// add, which counts as OK.
int32_t Tov_CBuild::_AddIoOemParameters(dioCDevice& device, const Ruk_CQDeviceForResource& d) {
    const Ruk_CObList* definitions = m_Db.GetDeviceOemParameters(d.m_RefDevice);
    const Ruk_CObList* values = m_Db.GetInstanceOemParameters(d.m_RefInstance);
    if (!definitions || !values) return TOV_IO_MODEL_OK;
    int32_t result = TOV_IO_MODEL_OK;
    for (const auto* p : definitions->OfType<Ruk_CTOemParameters>())
        for (const auto* v : values->OfType<Ruk_CTInstanceOfOemParameters>()) {
            if (v->m_RefOemParameter != p->m_RefOemParameter) continue;
            const DopCOemDefinition definition{
                p->m_RefOemParameter, p->m_Name,          0,
                p->m_Number,          p->m_RefFormat,     p->m_Default,
                p->m_RefAccess,       p->m_SingleTextLine};
            int32_t checkError = 0;
            const int32_t code =
                m_pIoCompiler->AddOemParameter(device, definition, v->m_Value, checkError);
            // A shortened string is still accepted, so the loop goes on. The warning sticks
            // because later successes do not reset result. Any other code except DIO_OK ends the
            // work at once, leaving the parameters added so far in place.
            if (code == DIO_OEM_STRING_CUT)
                result = TOV_IO_MODEL_WARNING;
            else if (code != DIO_OK)
                return TOV_IO_MODEL_ERROR;
        }
    return result;
}

// Adds each device as a sub-device, a complex device or a simple device, followed directly by its
// OEM parameters, and then completes the model as a whole. An error or a stop returns early and
// leaves a partly filled compiler, so _CompileIoDevices does not go on to the variables in those
// cases.
int32_t Tov_CBuild::_BuildIoModel(const Tov_IoDeviceList& devices,
                                  const Tov_IoSubDeviceLinks& links, std::string& text) {
    Tov_CBuildLock lock;
    dioCIOCompiler& io = *m_pIoCompiler;
    bool warning = false;
    for (const Ruk_CQDeviceForResource* d : devices) {
        const std::string typeName = _IoTypeName(d->m_RefDefType);
        const Ruk_CQDeviceForResource* parent = nullptr;
        int32_t position = 0;
        dioCDevice* device = nullptr;
        // A link to a parent takes precedence over m_IsSimple: a device with a parent is added as
        // a level 2 device and that flag is not looked at.
        if (_FindParentDevice(d->m_RefInstance, links, devices, parent, position)) {
            dioCSimpleDevice* sub = nullptr;
            if (io.AddLevel2Device(FullName(*parent), d->m_Name, parent->m_Index, position,
                                   d->m_Virtual, d->m_RefInstance, d->m_RefDirection, typeName,
                                   d->m_NbOfChannels, sub) != DIO_OK) {
                // The message names the complex device, not the inner one that failed to go in.
                text = FullName(*parent);
                return TOV_IO_MODEL_STOP;
            }
            device = sub;
        } else {
            dioCDriver* driver = io.FindOrAddDriver(d->m_PackageName, d->m_DriverName);
            // A complex device is added without direction, type or channel count. Those are passed
            // for simple devices and for the ones inside a complex device.
            if (d->m_IsSimple == 0)
                device = io.AddComplexDevice(driver, d->m_Name, d->m_Index, d->m_Virtual,
                                             d->m_RefInstance);
            else
                device = io.AddSimpleDevice(driver, d->m_Name, d->m_Index, d->m_Virtual,
                                            d->m_RefInstance, d->m_RefDirection, typeName,
                                            d->m_NbOfChannels);
        }
        const int32_t oem = _AddIoOemParameters(*device, *d);
        if (oem == TOV_IO_MODEL_ERROR) return oem;
        // The warning is collected over all devices, so one shortened string anywhere makes the
        // whole model end in TOV_IO_MODEL_WARNING.
        warning = warning || oem == TOV_IO_MODEL_WARNING;
    }
    // Must follow the loop, when every device of the list has been handed over. On failure this
    // call fills text itself.
    if (io.AttachPendingLevel2(text) != DIO_OK) return TOV_IO_MODEL_STOP;
    io.FindTwins();
    io.CountDevices();
    io.BuildDeviceTypes();
    return warning ? TOV_IO_MODEL_WARNING : TOV_IO_MODEL_OK;
}

// Translates the database type reference into the compiler's one before looking it up. Without a
// type table or a matching entry the name is empty, and the device is still added with it.
std::string Tov_CBuild::_IoTypeName(int32_t typeRef) const {
    const cls_gclb0smb* type =
        m_pTypeTable ? m_pTypeTable->GetAt(m_Db.GetCompilerTypeRef(typeRef, 0)) : nullptr;
    return type ? type->GetName() : std::string();
}

// False means refused, with code holding the message number of module 13. True has two meanings,
// told apart by inUse: the connection is accepted, or the instance is not among the devices and
// the caller must skip the variable. Since inUse is only ever set to true here, the caller has to
// clear it first.
bool Tov_CBuild::_CheckIoConnection(const Ruk_CQIOSymbolsAndSymbols& variable, int32_t variableType,
                                    int32_t instance, int32_t& code, std::string& deviceName,
                                    const Tov_IoDeviceList& devices,
                                    const std::optional<Tov_IoTypePairs>& pairs, bool& inUse) const {
    const Ruk_CQDeviceForResource* d = FindInstance(devices, instance);
    if (!d) return true;
    inUse = true;
    deviceName = FullName(*d);
    const int32_t deviceType = m_Db.GetCompilerTypeRef(d->m_RefDefType, 0);
    // Types are compared before directions, so a variable wrong in both is reported for its type.
    // With device type 5 and variable type 7 the code is 1, unless a pair lists 7, this channel
    // and 5. Such a pair accepts the variable at once, without the direction test.
    if (deviceType != variableType) {
        // Without a list of accepted pairs only the device's own type is
        // accepted.
        if (pairs)
            for (const Tov_CIoTypePair& pair : *pairs)
                if (pair.variableType == variableType && pair.channel == variable.m_Order &&
                    pair.deviceType == deviceType)
                    return true;
        code = kMsgTypeDiffers;
        return false;
    }
    if (d->m_RefDirection != variable.m_RefDirection) {
        code = kMsgDirectionDiffers;
        return false;
    }
    return true;
}

// Stops at the first refused variable, after its error has been reported and counted, so one run
// shows at most one wiring error. Channels added before that stay in the compiler.
bool Tov_CBuild::_CheckIoVariables(DDI_PouEntryList* pouList, const Tov_IoDeviceList& devices) {
    Tov_CBuildLock lock;
    const std::optional<Tov_IoTypePairs> pairs = _GetAcceptedTypePairs();
    for (dioCSimpleDevice* device : m_pIoCompiler->SimpleDevicesInOrder()) {
        // A device without channels has nothing to wire, which also passes over its symbol list.
        if (device->m_lCapacity <= 0) continue;
        const Ruk_CObList* wired = m_Db.GetDeviceInstanceSymbols(device->m_lInstance);
        if (!wired) continue;
        for (const auto* v : wired->OfType<Ruk_CQIOSymbolsAndSymbols>()) {
            const int32_t type = m_Db.GetCompilerTypeRef(v->m_RefDefType, 0);
            int32_t code = 0;
            std::string deviceName;
            bool inUse = false;
            if (!_CheckIoConnection(*v, type, device->m_lInstance, code, deviceName, devices, pairs,
                                    inUse)) {
                _ReportIoError(code, v->m_Name, deviceName);
                return false;
            }
            if (!inUse) continue;
            // The POU name is looked up only for a variable of scope 2. Any other scope gives an
            // empty name.
            const dioCChannelRow row = DIO_ChannelRow(
                *v, v->m_RefScope == 2 ? _PouNameOf(pouList, v->m_RefResourcePOU) : "");
            // The conversion function is registered before the result is examined, so it is listed
            // even when the channel is refused.
            const int32_t added = m_pIoCompiler->AddChannel(device->m_lInstance, row);
            _RegisterConversion(v->m_RefConvFunction);
            if (added != DIO_CHANNEL_ADDED) {
                _ReportRefusedChannel(added, *v, device->m_strKey);
                return false;
            }
        }
    }
    return true;
}

// Message 6 is formatted with text2 as its first argument, while every other number gets text1 and
// then text2.
void Tov_CBuild::_ReportIoError(int32_t number, const std::string& text1,
                                const std::string& text2) {
    Tov_CBuildLock lock;
    _ReportModuleMessage(kModuleIo, number,
                         number == kMsgSecondTextOnly ? std::vector<std::string>{text2}
                                                      : std::vector<std::string>{text1, text2},
                         TOV_KIND_MESSAGE, number);
    ++m_nResErrors;
}

void Tov_CBuild::_ReportRefusedChannel(int32_t added, const Ruk_CQIOSymbolsAndSymbols& v,
                                       const std::string& device) {
    Tov_CBuildLock lock;
    // The two messages take the same three texts in different order: 8 expects wiring, variable,
    // device, and 9 expects wiring, device, variable. Swapping them would still format but name
    // the wrong things.
    if (added == DIO_CHANNEL_OUTSIDE || added == DIO_CHANNEL_TWICE) {
        // The compiler names why it refused the channel.
        const int32_t number = added == DIO_CHANNEL_OUTSIDE ? kMsgChannelOutside : kMsgChannelTwice;
        _ReportModuleMessage(kModuleIo, number,
                             added == DIO_CHANNEL_OUTSIDE
                                 ? std::vector<std::string>{v.m_Wiring, v.m_Name, device}
                                 : std::vector<std::string>{v.m_Wiring, device, v.m_Name},
                             TOV_KIND_MESSAGE, number);
        ++m_nResErrors;
        return;
    }
    // An implicit channel variable is better known by its address.
    _ReportIoError(kMsgVariableRefused, v.m_Name.rfind("_IO_", 0) == 0 ? v.m_Wiring : v.m_Name, "");
}

// A reference of zero or less means that the variable has no conversion. The check for an existing
// entry keeps a function shared by several channels from being added again.
void Tov_CBuild::_RegisterConversion(int32_t conversionFunction) {
    Tov_CBuildLock lock;
    if (conversionFunction <= 0 || m_pCnvFctCompiler->HasConversionFunction(conversionFunction))
        return;
    // A function that the database cannot find is still registered, with an empty name.
    const Ruk_CTPOU* pou = nullptr;
    m_pCnvFctCompiler->AddConversionFunction(
        conversionFunction, m_Db.FindTargetPou(conversionFunction, pou) && pou ? pou->m_Name : "");
}

// The database interface holds the conversion functions of the targets of
// every resource checked since the start of the run. One listed already (a
// channel uses it) is not listed twice.
void Tov_CBuild::_PassConversionNames() {
    Tov_CBuildLock lock;
    if (!m_pCnvFctCompiler) return;
    std::vector<const Ruk_CTPOU*> functions;
    m_Db.CollectTargetPous(functions);
    for (const Ruk_CTPOU* pou : functions)
        if (pou && !m_pCnvFctCompiler->HasConversionFunction(pou->m_RefPOUs))
            m_pCnvFctCompiler->AddConversionFunction(pou->m_RefPOUs, pou->m_Name);
}

std::optional<Tov_CBuild::Tov_IoTypePairs> Tov_CBuild::_GetAcceptedTypePairs() const {
    // The project and the installation record no types a channel accepts
    // besides its device's own.
    return std::nullopt;
}

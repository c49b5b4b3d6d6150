// The device model of a resource: binding, loading, look-ups and the display
// names of channels.
#include "iowiring/Hux_CDbiDevices.h"

#include <algorithm>
#include <map>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimensionAndType.h"
#include "database/server/Ruk_CDataServer.h"
#include "iowiring/Hux_Strings.h"
#include "platform/text/Text.h"

// --- labels and addresses ------------------------------------------------------

char Hux_SizeLetter(int32_t elementaryType) {
    // BOOL SINT DINT REAL TIME STRING INT LINT USINT UINT UDINT ULINT DATE LREAL BYTE WORD DWORD LWORD
    static constexpr char kLetters[] = "XBDRTSWLBWDLDLBWDL";
    // Type numbers start at 1, so type 1 takes the first letter, X, and type 7 takes W. The 0 that
    // ConvertToDefinedRefDefType returns for an unknown type ends here as U. The letters must stay
    // in the order of the type numbers.
    if (elementaryType < 1 || elementaryType > HUX_TYPE_LAST) return 'U';
    return kLetters[elementaryType - 1];
}

std::string Hux_CDevice::ShortLabel() const {
    return PackageName + HUX_STR_SEPARATOR + DriverName + HUX_STR_SEPARATOR + Name;
}

std::string Hux_CDevice::LongLabel() const {
    return ShortLabel() + HUX_STR_COMMENT_OPEN + SingleTextLine + HUX_STR_COMMENT_CLOSE;
}

void Hux_CDeviceInstance::SetTexts(const std::string& package, const std::string& driver,
                                   const std::string& name, const std::string& text) {
    PackageName = package;
    DriverName = driver;
    Name = name;
    SingleTextLine = text;
}

void Hux_CDeviceInstance::SetLimits(int32_t minimum, int32_t maximum, int32_t count) {
    NbMinChannel = minimum;
    NbMaxChannel = maximum;
    NbOfChannels = count;
}

// Builds the part of an address before the channel number. An input of elementary type 1 at index
// 3 gives "%IX3."; as the second part of a complex device, with Order 1, it gives "%IX3.1.". Any
// direction other than input is written as Q.
std::string Hux_CDeviceInstance::GetAddressPrefix() const {
    const int32_t elementary = Owner ? Owner->ConvertToDefinedRefDefType(RefDefType) : 0;
    std::string prefix = "%";
    prefix += RefDirection == HUX_DIRECTION_INPUT ? 'I' : 'Q';
    prefix += Hux_SizeLetter(elementary);
    prefix += std::to_string(Index) + ".";
    // The order of a top-level instance is its place among the devices;
    // only a part's position is part of the address.
    const bool topLevel = Owner && Owner->FindInstWithIndex(Index) == this;
    // A part shares the Index of its complex instance, so the look-up by index finds that instance
    // and not the part. An Order of -1 adds nothing to the address.
    if (Order != -1 && !topLevel) prefix += std::to_string(Order) + ".";
    return prefix;
}

void Hux_CDeviceInstance::CreateChannels(int32_t count, int32_t isStructure) {
    AppendChannels(0, count, isStructure);
}

// Adds the channels from first up to but not including end: 4 and 6 add channels 4 and 5. The
// prefix is computed once, so Owner, Index, Order, RefDirection and RefDefType must be set before.
// Each new channel starts with a physical order equal to its number.
void Hux_CDeviceInstance::AppendChannels(int32_t first, int32_t end, int32_t isStructure) {
    const std::string prefix = GetAddressPrefix();
    for (int32_t i = first; i < end; ++i) {
        auto channel = std::make_unique<Hux_CChannel>();
        channel->Address = prefix + std::to_string(i);
        channel->RefDirection = RefDirection;
        channel->RefDefType = RefDefType;
        channel->Number = i;
        channel->PhysicalOrder = i;
        channel->IsStructure = isStructure;
        Channels.push_back(std::move(channel));
    }
}

// The cast relies on the parts of an instance being instances themselves, as
// _SortInstanceListWithCplx puts them there. The parts of a catalogue device are plain Hux_CDevice
// objects and must not be cast this way.
Hux_CDeviceInstance* Hux_CDeviceInstance::FindPart(int32_t position) const {
    for (const auto& part : Parts)
        if (part->Order == position) return static_cast<Hux_CDeviceInstance*>(part.get());
    return nullptr;
}

// Searches by the channel's Number, not by its place in the vector, and gives null when no channel
// has it.
Hux_CChannel* Hux_CDeviceInstance::FindChannel(int32_t number) const {
    for (const auto& channel : Channels)
        if (channel->Number == number) return channel.get();
    return nullptr;
}

// Copies the instance's own fields one by one, so a field added to the class must be added here
// too. Channels, Parts and the OEM lists are not copied. The copy points to the same Owner and
// carries the same RefInstance, so it stands for the same database row.
std::unique_ptr<Hux_CDeviceInstance> Hux_CDeviceInstance::Snapshot() const {
    auto copy = std::make_unique<Hux_CDeviceInstance>();
    copy->Comment = Comment;
    copy->Help = Help;
    copy->IsSimple = IsSimple;
    copy->IsHidden = IsHidden;
    copy->ComplexOption = ComplexOption;
    copy->RefDevice = RefDevice;
    copy->SingleTextLine = SingleTextLine;
    copy->Name = Name;
    copy->DriverName = DriverName;
    copy->PackageName = PackageName;
    copy->NbMinChannel = NbMinChannel;
    copy->NbMaxChannel = NbMaxChannel;
    copy->RefDirection = RefDirection;
    copy->RefDefType = RefDefType;
    copy->Order = Order;
    copy->Label = Label;
    copy->Virtual = Virtual;
    copy->Index = Index;
    copy->DisplayLabel = DisplayLabel;
    copy->NbOfChannels = NbOfChannels;
    copy->RefInstance = RefInstance;
    copy->Owner = Owner;
    copy->StoredOrder = StoredOrder;
    return copy;
}

// --- the model -------------------------------------------------------------------

Hux_CDbiDevices::Hux_CDbiDevices() = default;
Hux_CDbiDevices::~Hux_CDbiDevices() = default;

// The type conversions are loaded at once, because address prefixes need them to find their size
// letter. With a null server the loading does nothing.
void Hux_CDbiDevices::PutDataServer(Ruk_CDataServer* server) {
    m_pDataServer = server;
    _LoadElemDataRefTypes();
}

// Only stores the names; the database references that the loading methods depend on are looked up
// by UpdateRef.
void Hux_CDbiDevices::PutConfResName(const std::string& project, const std::string& configuration,
                                     const std::string& resource) {
    m_strProjectName = project;
    m_strConfigName = configuration;
    m_strResourceName = resource;
}

// The order matters: the configuration is searched by the project's reference, the resource by the
// configuration's, and the target name by the target reference found with the configuration. A
// step whose starting reference is -1 does nothing.
void Hux_CDbiDevices::UpdateRef() {
    _GetRefOfPrj();
    _GetRefOfConfAndTarget();
    _GetRefOfResource();
    _GetTargetName();
}

std::string Hux_CDbiDevices::GetTargetName() {
    UpdateRef();
    return m_strTargetName;
}

// Ignores case for ASCII letters, so "Main" and "MAIN" are the same name.
bool Hux_CDbiDevices::_IsSameName(const std::string& a, const std::string& b) {
    return plat::text::ToUpperAscii(a) == plat::text::ToUpperAscii(b);
}

void Hux_CDbiDevices::_GetRefOfPrj() {
    if (!m_pDataServer) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetProjects(rows);
    for (const auto* row : rows.OfType<Ruk_CTProject>()) {
        if (!_IsSameName(row->m_Name, m_strProjectName)) continue;
        m_lRefProject = row->m_RefProject;
        // The description uses the name as given to PutConfResName, whose case may differ from the
        // name in the row.
        m_strProjectDesc = m_strProjectName + HUX_STR_COMMENT_OPEN + row->m_SingleTextLine + HUX_STR_COMMENT_CLOSE;
        return;
    }
}

void Hux_CDbiDevices::_GetRefOfConfAndTarget() {
    if (!m_pDataServer || m_lRefProject == -1) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetConfigurations(rows, m_lRefProject);
    for (const auto* row : rows.OfType<Ruk_CTConfiguration>()) {
        if (!_IsSameName(row->m_Name, m_strConfigName)) continue;
        m_lRefConfiguration = row->m_RefConfiguration;
        // The target is a column of the configuration row, so both references come from this one
        // match.
        m_lRefTarget = row->m_RefTarget;
        return;
    }
}

void Hux_CDbiDevices::_GetRefOfResource() {
    if (!m_pDataServer || m_lRefConfiguration == -1) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetResources(rows, m_lRefConfiguration);
    for (const auto* row : rows.OfType<Ruk_CTResource>()) {
        if (!_IsSameName(row->m_Name, m_strResourceName)) continue;
        m_lRefResource = row->m_RefResource;
        m_lResourceNb = row->m_ResourceNb;
        // Reads as the resource number, the separator, the name and then the comment between its
        // opening and closing texts.
        m_strResourceDesc = std::to_string(m_lResourceNb) + HUX_STR_SEPARATOR + m_strResourceName +
                            HUX_STR_COMMENT_OPEN + row->m_SingleTextLine + HUX_STR_COMMENT_CLOSE;
        return;
    }
}

void Hux_CDbiDevices::_GetTargetName() {
    if (!m_pDataServer || m_lRefTarget == -1) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetTarget(rows);
    for (const auto* row : rows.OfType<Ruk_CTTarget>()) {
        if (row->m_RefTarget != m_lRefTarget) continue;
        m_strTargetName = row->m_Name;
        return;
    }
}

// --- types -------------------------------------------------------------------------

int Hux_CDbiDevices::GetListType() {
    // The types are loaded once and then reused by the type queries below. An empty list still
    // counts as success when the server answers 1.
    if (!Types.IsEmpty()) return 1;
    if (!m_pDataServer) return 0;
    const int result = m_pDataServer->DsGetTypes(Types, nullptr);
    return !Types.IsEmpty() || result == 1 ? 1 : 0;
}

void Hux_CDbiDevices::_LoadElemDataRefTypes() {
    if (!m_pDataServer || !GetListType()) return;
    // The server works out the conversions from the loaded types, so GetListType has to succeed
    // first. The result maps a type's RefDefType to the elementary type number that Hux_SizeLetter
    // takes.
    std::map<int32_t, int32_t> map;
    m_pDataServer->DsGetTypesConversionToRuk_STD(Types, map);
    ElementaryTypes.clear();
    ElementaryTypes.insert(map.begin(), map.end());
}

// Gives 0 for a type without an elementary counterpart, such as one the conversion left out; 0 is
// below the valid type numbers.
int32_t Hux_CDbiDevices::ConvertToDefinedRefDefType(int32_t refDefType) const {
    const auto found = ElementaryTypes.find(refDefType);
    return found == ElementaryTypes.end() ? 0 : found->second;
}

const Ruk_CTDefinitionType* Hux_CDbiDevices::_FindType(int32_t refDefType) const {
    for (const auto* row : Types.OfType<Ruk_CTDefinitionType>())
        if (row->m_RefDefType == refDefType) return row;
    return nullptr;
}

int Hux_CDbiDevices::IsSimpleType(int32_t refDefType) const {
    for (const auto* row : Types.OfType<Ruk_CTDefinitionType>())
        if (row->m_RefDefType == refDefType && row->m_RefDataType == HUX_DATA_ELEMENTARY) return 1;
    return 0;
}

int Hux_CDbiDevices::IsStructType(int32_t refDefType) const {
    for (const auto* row : Types.OfType<Ruk_CTDefinitionType>())
        if (row->m_RefDefType == refDefType && row->m_RefDataType == HUX_DATA_STRUCTURE) return 1;
    return 0;
}

// Writes elementType only when the type is an array; otherwise the caller's value stays as it was.
int Hux_CDbiDevices::IsArrayType(int32_t refDefType, int32_t& elementType) const {
    for (const auto* row : Types.OfType<Ruk_CTDefinitionType>())
        if (row->m_RefDefType == refDefType && row->m_RefDataType == HUX_DATA_ARRAY) {
            elementType = row->m_RefDefType1;
            return 1;
        }
    return 0;
}

// Returns the number of dimensions of the array type, 0 also when the rows cannot be read. The
// bounds are written only when there is exactly one dimension, so a caller must look at the result
// or set start and end beforehand.
int Hux_CDbiDevices::GetDimensionForArray(int32_t refDefType, int32_t& start, int32_t& end) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    if (!m_pDataServer->DsGetDimensionForArrays(rows)) return 0;
    int count = 0;
    const Ruk_CTArrayDimension* only = nullptr;
    for (const auto* row : rows.OfType<Ruk_CTArrayDimension>())
        if (row->m_RefDefType == refDefType) {
            ++count;
            only = row;
        }
    if (count == 1) {
        start = only->m_Start;
        end = only->m_End;
    }
    return count;
}

std::string Hux_CDbiDevices::GetStringType(int32_t refDefType) const {
    const Ruk_CTDefinitionType* row = _FindType(refDefType);
    return row ? row->m_Name : std::string();
}

std::string Hux_CDbiDevices::GetStringDirection(int32_t direction) {
    // Only the output direction gives the outputs text; any other value gives the inputs text.
    return direction == HUX_DIRECTION_OUTPUT ? HUX_STR_OUTPUTS : HUX_STR_INPUTS;
}

std::string Hux_CDbiDevices::FindFirstFieldOfStructureData(int32_t refSymbol) {
    // Gives the path to the first elementary value inside a structure variable, without the
    // variable's own name. If the first field is Pos, an array from 1 to 3 of an elementary type,
    // the result is "Pos[1]". An unknown symbol or a structure without fields gives an empty text.
    if (!m_pDataServer) return {};
    Ruk_CObList symbols;
    m_pDataServer->DsGetASymbolAndDimension(symbols, refSymbol);
    const auto* symbol = symbols.GetAt<Ruk_CSymbolsAndDimension>(0);
    if (!symbol) return {};
    Ruk_CObList fields;
    m_pDataServer->DsGetFieldsOfStructure(fields, symbol->m_RefDefType);
    const auto* field = fields.GetAt<Ruk_CTFields>(0);
    if (!field) return {};
    std::string path = field->m_Name;
    if (!IsSimpleType(field->m_RefDefType1)) path += _FindTypeDecomp(field->m_RefDefType1);
    return path;
}

std::string Hux_CDbiDevices::_FindTypeDecomp(int32_t refDefType) {
    // Follows the first element or first field downwards until the type is elementary. An array
    // from 2 to 5 of a structure whose first field is the elementary Speed gives "[2].Speed".
    std::string suffix;
    // Each step goes one level down; a walk longer than the number of types
    // would be a cycle of types.
    for (size_t steps = 0; steps <= Types.GetCount() && !IsSimpleType(refDefType); ++steps) {
        int32_t element = 0;
        if (IsArrayType(refDefType, element)) {
            int32_t start = 0;
            int32_t end = 0;
            GetDimensionForArray(refDefType, start, end);
            suffix += std::string("[").append(std::to_string(start)) + "]";
            refDefType = element;
        } else if (IsStructType(refDefType) && m_pDataServer) {
            Ruk_CObList fields;
            m_pDataServer->DsGetFieldsOfStructure(fields, refDefType);
            const auto* field = fields.GetAt<Ruk_CTFields>(0);
            if (!field) break;
            suffix += "." + field->m_Name;
            refDefType = field->m_RefDefType1;
        } else {
            // A type that is neither elementary, array nor readable structure ends the walk, and
            // the path found so far is returned.
            break;
        }
    }
    return suffix;
}

int Hux_CDbiDevices::GetConversionForTypeDirectionAndTarget(int32_t refDefType, int32_t direction) {
    // The old list is dropped before the query, so Conversions is empty, not left from an earlier
    // type, when there is no server.
    Conversions = Ruk_CObList();
    if (!m_pDataServer) return 0;
    return m_pDataServer->DsGetConversionForTypeDirectionAndTarget(Conversions, refDefType, direction,
                                                                   m_lRefTarget) != 0
               ? 1
               : 0;
}

// --- catalogue ---------------------------------------------------------------------

namespace {

// Shared by devices and their parts. It copies the definition with its default; the values set for
// an instance are read by _LoadOemValues.
std::unique_ptr<Hux_COemParameter> OemDefinition(const Ruk_CTOemParameters& row) {
    auto parameter = std::make_unique<Hux_COemParameter>();
    parameter->Name = row.m_Name;
    parameter->Default = row.m_Default;
    parameter->RefOemParameter = row.m_RefOemParameter;
    parameter->SingleTextLine = row.m_SingleTextLine;
    parameter->RefAccess = row.m_RefAccess;
    parameter->RefFormat = row.m_RefFormat;
    return parameter;
}

// Copies only the columns that devices and parts take alike from their rows. Help, Comment,
// IsHidden and ComplexOption are left to the caller, because a part inherits the last two from its
// complex device.
void CopyDeviceColumns(const Ruk_CTIODevice& row, Hux_CDevice& device) {
    device.Name = row.m_Name;
    device.RefDevice = row.m_RefDevice;
    device.PackageName = row.m_PackageName;
    device.DriverName = row.m_DriverName;
    device.SingleTextLine = row.m_SingleTextLine;
    device.RefDirection = row.m_RefDirection;
    device.NbMaxChannel = row.m_NbMaxChannel;
    device.NbMinChannel = row.m_NbMinChannel;
    device.RefDefType = row.m_RefDefType;
    device.IsSimple = row.m_IsSimple;
}

}  // namespace

void Hux_CDbiDevices::UpdateDeviceForTarget() {
    // Fills the catalogue of device types for the target found by UpdateRef. The entries are
    // appended, so RemoveListForChangeRes must empty the catalogue before it is loaded again.
    if (!m_pDataServer || m_lRefTarget == -1) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetDeviceForTarget(rows, m_lRefTarget);
    for (const auto* row : rows.OfType<Ruk_CTIODevice>()) {
        auto device = std::make_unique<Hux_CDevice>();
        CopyDeviceColumns(*row, *device);
        device->Help = row->m_Help;
        device->Comment = row->m_Comment;
        device->IsHidden = row->m_IsHidden;
        device->ComplexOption = row->m_ComplexOption;
        if (!device->IsSimple) {
            Ruk_CObList parts;
            m_pDataServer->DsGetSimpleDevicesOfComplex(parts, device->RefDevice);
            bool first = true;
            for (const auto* partRow : parts.OfType<Ruk_CTIODevice>()) {
                auto part = std::make_unique<Hux_CDevice>();
                CopyDeviceColumns(*partRow, *part);
                part->IsHidden = device->IsHidden;
                part->ComplexOption = device->ComplexOption;
                // A complex device takes its channel limits from its first part, replacing those
                // of its own row. With parts of up to 8 and up to 16 channels, in that order, its
                // maximum becomes 8.
                if (first) {
                    device->NbMaxChannel = part->NbMaxChannel;
                    device->NbMinChannel = part->NbMinChannel;
                    first = false;
                }
                Ruk_CObList definitions;
                m_pDataServer->DsGetOemParameters(definitions, part->RefDevice);
                for (const auto* definition : definitions.OfType<Ruk_CTOemParameters>())
                    part->OemParameters.push_back(OemDefinition(*definition));
                device->Parts.push_back(std::move(part));
            }
        }
        // The device's own list leaves hidden parameters out, while the lists of the parts above
        // keep them.
        Ruk_CObList definitions;
        m_pDataServer->DsGetOemParameters(definitions, device->RefDevice);
        for (const auto* definition : definitions.OfType<Ruk_CTOemParameters>())
            if (definition->m_RefAccess != HUX_ACCESS_HIDDEN)
                device->OemParameters.push_back(OemDefinition(*definition));
        Catalogue.push_back(std::move(device));
    }
}

void Hux_CDbiDevices::_FindHelpAndDescOfDevice(int32_t refDevice, std::string& help,
                                               std::string& comment) const {
    // Help and comment are not in the instance rows, so they are taken from the catalogue. A
    // device that is not found leaves both texts untouched.
    for (const auto& device : Catalogue)
        if (device->RefDevice == refDevice) {
            help = device->Help;
            comment = device->Comment;
            return;
        }
}

// --- instances ---------------------------------------------------------------------

void Hux_CDbiDevices::InitInstOfDeviceForResource() {
    // Builds the instances of the resource with their values and channels. UpdateDeviceForTarget
    // should run first, since the help and comment texts come from the catalogue it fills.
    if (m_pDataServer && m_lRefResource != -1) {
        Ruk_CObList rows;
        m_pDataServer->DsGetDevicesForResource(rows, m_lRefResource);
        for (const auto* row : rows.OfType<Ruk_CQDeviceForResource>()) {
            auto instance = std::make_unique<Hux_CDeviceInstance>();
            instance->Owner = this;
            instance->PackageName = row->m_PackageName;
            instance->SingleTextLine = row->m_SingleTextLine;
            instance->Name = row->m_Name;
            instance->RefDirection = row->m_RefDirection;
            instance->DriverName = row->m_DriverName;
            instance->Index = row->m_Index;
            instance->NbOfChannels = row->m_NbOfChannels;
            instance->NbMaxChannel = row->m_NbMaxChannel;
            instance->NbMinChannel = row->m_NbMinChannel;
            instance->RefDevice = row->m_RefDevice;
            instance->RefDefType = row->m_RefDefType;
            instance->IsSimple = row->m_IsSimple;
            instance->RefInstance = row->m_RefInstance;
            instance->Virtual = row->m_Virtual;
            instance->Order = row->m_Order;
            // Keeps the order as read from the database. _SortInstanceListWithCplx later renumbers
            // Order for parts but leaves StoredOrder alone.
            instance->StoredOrder = row->m_Order;
            // LongLabel puts together the package, driver, device name and comment, so these must
            // be set before this line. Parts get a shorter label later.
            instance->DisplayLabel = std::to_string(instance->Index) + HUX_STR_SEPARATOR + instance->LongLabel();
            _FindHelpAndDescOfDevice(instance->RefDevice, instance->Help, instance->Comment);
            // Both loaders query by the instance's RefInstance, which therefore has to be set
            // already.
            _LoadOemValues(*instance);
            _LoadChannels(*instance);
            // The plain pointer is taken before ownership moves into Instances. Moving a
            // unique_ptr does not move the object, so it stays valid, also when the instance later
            // moves into a complex one.
            AllInstances.push_back(instance.get());
            Instances.push_back(std::move(instance));
        }
    }
    // Runs only after every row is loaded, because a part can come before or after its complex
    // instance in the rows.
    _SortInstanceListWithCplx();
}

// A value row holds only the reference of its parameter, so the definition is queried for each
// value to supply name, format, access and default. Values with no definition or a hidden one are
// skipped. The server isn't checked here; the caller has done it.
void Hux_CDbiDevices::_LoadOemValues(Hux_CDeviceInstance& instance) {
    Ruk_CObList values;
    m_pDataServer->DsGetInstanceOfOemParameters(values, instance.RefInstance);
    for (const auto* value : values.OfType<Ruk_CTInstanceOfOemParameters>()) {
        Ruk_CObList definitions;
        m_pDataServer->DsGetOemParametersInfos(definitions, value->m_RefOemParameter);
        const auto* definition = definitions.GetAt<Ruk_CTOemParameters>(0);
        if (!definition || definition->m_RefAccess == HUX_ACCESS_HIDDEN) continue;
        auto item = std::make_unique<Hux_COemParameterValue>();
        item->RefOemParameter = value->m_RefOemParameter;
        item->Value = value->m_Value;
        item->RefInstance = value->m_RefInstance;
        item->RefAccess = definition->m_RefAccess;
        item->SingleTextLine = definition->m_SingleTextLine;
        item->Default = definition->m_Default;
        item->RefFormat = definition->m_RefFormat;
        item->Name = definition->m_Name;
        instance.OemValues.push_back(std::move(item));
    }
}

// Gives an empty text when the program is not found. The caller must have checked the server.
std::string Hux_CDbiDevices::_ProgramName(int32_t refPou) {
    Ruk_CObList pous;
    m_pDataServer->DsGetAPOU(pous, refPou);
    const auto* pou = pous.GetAt<Ruk_CTPOU>(0);
    return pou ? pou->m_Name : std::string();
}

void Hux_CDbiDevices::_FillChannelVariable(Hux_CChannel& channel, const Ruk_CQIOSymbolsAndSymbolsAndType& row) {
    channel.VariableName = row.m_Name;
    // A local variable gets its program's name after HUX_STR_AT, which tells apart variables of
    // the same name in different programs. RefreshDisplayNames later splits the name at that mark
    // to put the array index before it.
    if (row.m_RefScope == HUX_SCOPE_LOCAL) {
        const std::string program = _ProgramName(row.m_RefResourcePOU);
        if (!program.empty()) channel.VariableName += HUX_STR_AT + program;
    }
    // A dimension on the variable itself comes first; bounds that differ count as one even without
    // the flag. Only otherwise is the dimension of an array type used.
    if (row.m_HasDimension || row.m_DimensionStart != row.m_DimensionEnd) {
        channel.IsArray = 1;
        channel.DimStart = row.m_DimensionStart;
        channel.DimEnd = row.m_DimensionEnd;
    } else if (row.m_RefDataType == HUX_DATA_ARRAY) {
        channel.IsArray = 1;
        channel.DimStart = row.m_ArrayDimensionStart;
        channel.DimEnd = row.m_ArrayDimensionEnd;
        // The channel carries one element, so it takes the element type and not the array type.
        channel.RefDefType = row.m_RefDefType1;
    } else {
        channel.IsArray = 0;
    }
    // RefreshDisplayNames treats any value other than -1 here as a wired channel.
    channel.RefWiredVariable = row.m_RefSymbols;
    channel.VariableAlias = row.m_Alias;
    channel.VariableText = row.m_SingleTextLine;
}

// Channels are numbered from 0 in the order of the rows, which must therefore come in channel
// order. The address is the stored wiring text and is not rebuilt from GetAddressPrefix.
void Hux_CDbiDevices::_LoadChannels(Hux_CDeviceInstance& instance) {
    Ruk_CObList rows;
    m_pDataServer->DsGetIOSymbolsAndSymbolsAndTypeForDeviceInstance(rows, instance.RefInstance);
    int32_t number = 0;
    for (const auto* row : rows.OfType<Ruk_CQIOSymbolsAndSymbolsAndType>()) {
        auto channel = std::make_unique<Hux_CChannel>();
        channel->RefDirection = row->m_RefDirection;
        channel->Address = row->m_Wiring;
        channel->RefDefType = row->m_RefDefType;
        channel->Number = number++;
        // The row's own RefSymbols is the channel's: the joined variable's key
        // is the same column.
        channel->RefSymbols = row->Ruk_IOChannelColumns::m_RefSymbols;
        channel->Gaina = row->m_Gaina;
        channel->Gainaf = row->m_Gainaf;
        channel->Gainb = row->m_Gainb;
        channel->Gainbf = row->m_Gainbf;
        channel->Offset = row->m_Offset;
        channel->Offsetf = row->m_Offsetf;
        channel->PhysicalOrder = row->m_PhysicalOrder;
        channel->RefConvFunction = row->m_RefConvFunction;
        channel->IsStructure = row->m_RefDataType == HUX_DATA_STRUCTURE ? 1 : 0;
        // Only channels wired to a declared variable take its name and bounds; for the others the
        // variable fields keep their initial values.
        if (row->m_RefVarInstance == HUX_VAR_DECLARED) _FillChannelVariable(*channel, *row);
        instance.Channels.push_back(std::move(channel));
    }
}

// Moves the simple instances that belong to a complex one out of Instances and into its Parts, so
// that Instances holds the top level only. AllInstances still lists them.
void Hux_CDbiDevices::_SortInstanceListWithCplx() {
    if (!m_pDataServer) return;
    std::vector<int32_t> nested;
    for (auto& complex : Instances) {
        // An instance already moved into a complex one leaves a null pointer in its place, so each
        // place is tested before use.
        if (!complex || complex->IsSimple) continue;
        Ruk_CObList rows;
        m_pDataServer->DsGetComplexInstance(rows, complex->RefInstance);
        // Counts only the parts that are found: if the second of three rows has no instance, the
        // other two still get positions 0 and 1.
        int32_t position = 0;
        for (const auto* row : rows.OfType<Ruk_CQSpleDeviceInstance>()) {
            auto found = std::find_if(Instances.begin(), Instances.end(), [&](const auto& instance) {
                return instance && instance->RefInstance == row->m_RefSpleInstance;
            });
            if (found == Instances.end()) continue;
            // Refers to the object and not to its place in the vector, so it outlives the move
            // below.
            Hux_CDeviceInstance& part = **found;
            part.DisplayLabel = part.Name + HUX_STR_COMMENT_OPEN + part.SingleTextLine + HUX_STR_COMMENT_CLOSE;
            part.Order = position++;
            // The part takes over the index of its complex instance; its position then tells it
            // apart in the address, as in "%IX3.0." and "%IX3.1.".
            part.Index = complex->Index;
            nested.push_back(part.RefInstance);
            complex->Parts.push_back(std::move(*found));
        }
    }
    // The parts moved into their complex instances left empty places.
    std::erase_if(Instances, [](const auto& instance) { return !instance; });
}

void Hux_CDbiDevices::RemoveListForChangeRes() {
    // Empties what was loaded for a resource and its target. AllInstances and Conflicts hold plain
    // pointers to objects that Instances owns, so they have to go together with it. The loaded
    // types stay, as they are not read per resource.
    Catalogue.clear();
    Instances.clear();
    UnwiredVariables.clear();
    Conversions = Ruk_CObList();
    AllInstances.clear();
    Conflicts.clear();
}

void Hux_CDbiDevices::InitUnwireVariable() {
    if (!m_pDataServer || m_lRefResource == -1) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetUnWiredVariablesForResource(rows, m_lRefResource);
    for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimensionAndType>()) {
        auto variable = std::make_unique<Hux_CUnwiredVariable>();
        variable->RefSymbols = row->m_RefSymbols;
        variable->Name = row->m_Name;
        variable->RefDefType = row->m_RefDefType;
        variable->Alias = row->m_Alias;
        variable->SingleTextLine = row->m_SingleTextLine;
        variable->RefDirection = row->m_RefDirection;
        // Follows the same rule as _FillChannelVariable: the variable's own dimension first, then
        // that of its array type, with the element type in place of the array type.
        if (row->m_HasDimension || row->m_DimensionStart != row->m_DimensionEnd) {
            variable->IsArray = 1;
            variable->DimStart = row->m_DimensionStart;
            variable->DimEnd = row->m_DimensionEnd;
        } else if (row->m_RefDataType == HUX_DATA_ARRAY) {
            variable->IsArray = 1;
            variable->DimStart = row->m_ArrayTypeDimensionStart;
            variable->DimEnd = row->m_ArrayTypeDimensionEnd;
            variable->RefDefType = row->m_RefDefType1;
        }
        // The program name is kept in a field of its own here, not joined to the variable name as
        // it is for channels.
        if (row->m_RefScope == HUX_SCOPE_LOCAL) variable->PouName = _ProgramName(row->m_RefResourcePOU);
        UnwiredVariables.push_back(std::move(variable));
    }
}

// --- queries on instances --------------------------------------------------------------

Hux_CDeviceInstance* Hux_CDbiDevices::FindInstWithIndex(int32_t index) const {
    // Searches the top level only. GetAddressPrefix depends on this: a part has the same index as
    // its complex instance but is not found here.
    for (const auto& instance : Instances)
        if (instance->Index == index) return instance.get();
    return nullptr;
}

int32_t Hux_CDbiDevices::GetMaxIndexDevice() {
    // Gives the index after that of the last instance, or 0 when there is none: indexes 0, 1, 4
    // give 5, and the gap at 2 is not filled. This relies on Instances being kept in rising index
    // order.
    MaxIndex = Instances.empty() ? 0 : Instances.back()->Index + 1;
    return MaxIndex;
}

int Hux_CDbiDevices::IsFreeIndexDevice(int32_t index) const { return FindInstWithIndex(index) ? 0 : 1; }

// Makes the channels of an instance visible to GetIOVarDisplayName. The parts must already be
// attached, as only those present now are added.
void Hux_CDbiDevices::RegisterInstance(Hux_CDeviceInstance* instance) {
    AllInstances.push_back(instance);
    for (const auto& part : instance->Parts) AllInstances.push_back(static_cast<Hux_CDeviceInstance*>(part.get()));
}

// Drops the plain pointers to the instance and its parts from both lists. It reads the instance's
// Parts, so call it before the instance is destroyed and while its parts are still attached.
void Hux_CDbiDevices::ForgetInstance(Hux_CDeviceInstance* instance) {
    std::erase_if(AllInstances, [&](Hux_CDeviceInstance* known) {
        if (known == instance) return true;
        for (const auto& part : instance->Parts)
            if (known == part.get()) return true;
        return false;
    });
    std::erase_if(Conflicts, [&](const Hux_CWiringConflict& conflict) {
        if (conflict.Instance == instance) return true;
        for (const auto& part : instance->Parts)
            if (conflict.Instance == part.get()) return true;
        return false;
    });
}

// --- display names -----------------------------------------------------------------------

std::string Hux_CDbiDevices::GetIOVarDisplayName(int32_t refSymbol) {
    // Finds the channel that holds the symbol, searching top-level instances and parts alike, and
    // returns its display name. An unknown symbol gives an empty text.
    Hux_CDeviceInstance* holder = nullptr;
    Hux_CChannel* target = nullptr;
    for (Hux_CDeviceInstance* instance : AllInstances) {
        for (const auto& channel : instance->Channels)
            if (channel->RefSymbols == refSymbol) target = channel.get();
        if (target) {
            holder = instance;
            break;
        }
    }
    if (!target) return {};
    // The names of an instance are built at the first request for one of its channels, and all of
    // them at once, because an array's name runs over several channels. After that the stored
    // names are returned; once the wiring changes, RefreshDisplayNames has to be called for new
    // ones.
    if (std::find(NamedInstances.begin(), NamedInstances.end(), holder->RefInstance) == NamedInstances.end()) {
        NamedInstances.push_back(holder->RefInstance);
        RefreshDisplayNames(*holder);
    }
    return target->DisplayName;
}

// Array variables are wired to consecutive channels: the first channel holds
// the variable and the following DimEnd - DimStart channels show its
// elements. A channel among them that holds a variable of its own is a
// conflict: it is reported, never unwired here.
void Hux_CDbiDevices::RefreshDisplayNames(Hux_CDeviceInstance& instance) {
    // Old conflicts of this instance are removed first, so repeated calls do not list the same one
    // twice. Those of other instances stay.
    std::erase_if(Conflicts, [&](const Hux_CWiringConflict& conflict) { return conflict.Instance == &instance; });
    bool insideArray = false;
    int32_t running = 0;
    int32_t first = -1;
    int32_t last = 0;
    std::string base;
    std::string suffix;
    for (const auto& channel : instance.Channels) {
        if (channel->IsArray) {
            insideArray = true;
            // With Tab from 1 to 3 on the first channel, the first three channels show Tab[1],
            // Tab[2] and Tab[3], and the fourth shows its own name again. If the instance has
            // fewer channels than elements, the names stop at its last channel.
            running = first = channel->DimStart;
            last = channel->DimEnd;
            // The index belongs to the variable and not to its program, so the name is split at
            // HUX_STR_AT and the index goes in between.
            const size_t at = channel->VariableName.find(HUX_STR_AT);
            base = channel->VariableName.substr(0, at);
            suffix = at == std::string::npos ? std::string() : channel->VariableName.substr(at);
        }
        if (!insideArray) {
            // Outside an array an unwired channel shows its address and a wired one its variable.
            channel->DisplayName = channel->RefWiredVariable == -1 ? channel->Address : channel->VariableName;
            continue;
        }
        channel->DisplayName = base + "[" + std::to_string(running) + "]" + suffix;
        // The first channel of the run is wired to the array itself, so only the later ones can
        // conflict. A conflicting channel shows the array element's name but keeps its
        // RefWiredVariable; AutoUnwired merely records that a conflict was found.
        if (channel->RefWiredVariable != -1 && running != first) {
            Conflicts.push_back({&instance, channel.get()});
            AutoUnwired = 1;
        }
        if (running == last)
            insideArray = false;
        else
            ++running;
    }
}

// --- configuration and resource lists ----------------------------------------------------

int Hux_CDbiDevices::GetListOfConfig(std::vector<std::string>& list) {
    // Names are appended to the caller's list, which is not cleared. The result is 0 when the
    // project is unknown or the query fails.
    if (!m_pDataServer || m_lRefProject == -1) return 0;
    Ruk_CObList rows;
    if (!m_pDataServer->DsGetConfigurations(rows, m_lRefProject)) return 0;
    for (const auto* row : rows.OfType<Ruk_CTConfiguration>()) list.push_back(row->m_Name);
    return 1;
}

int Hux_CDbiDevices::_IsLockedByUser(const std::string& userName) const {
    // A resource is locked only when both names are known and differ: for user "A", a row of "B"
    // is locked, while a row of "A" or without a name is not. Without a current user nothing
    // counts as locked.
    if (m_strUserName.empty()) return 0;
    return !userName.empty() && userName != m_strUserName ? 1 : 0;
}

int Hux_CDbiDevices::GetListOfResourceForConfig(const std::string& configuration, std::vector<std::string>& list) {
    if (!m_pDataServer || m_lRefProject == -1) return 0;
    Ruk_CObList configurations;
    if (!m_pDataServer->DsGetConfigurations(configurations, m_lRefProject)) return 0;
    int32_t reference = -1;
    // The name has to match exactly here, case included, unlike in UpdateRef. The method does not
    // touch the model's own configuration reference.
    for (const auto* row : configurations.OfType<Ruk_CTConfiguration>())
        if (row->m_Name == configuration) reference = row->m_RefConfiguration;
    if (reference == -1) return 0;
    Ruk_CObList resources;
    if (!m_pDataServer->DsGetResources(resources, reference)) return 0;
    // Resources held by another user are left out of the list. The result is still 1 when that
    // leaves it empty, so 0 means that the configuration or its resources could not be read.
    for (const auto* row : resources.OfType<Ruk_CTResource>())
        if (!_IsLockedByUser(row->m_UserName)) list.push_back(row->m_Name);
    return 1;
}

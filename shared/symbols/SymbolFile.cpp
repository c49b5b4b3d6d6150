#include "shared/symbols/SymbolFile.h"

#include <cstdio>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolText.h"

using plat::text::EqualsNoCase;
using sym::FirstChar;
using sym::NextField;
using sym::ReadDecimal;
using sym::ReadHex;
using sym::ReadSigned;
using sym::SplitField;
using sym::Trim;

namespace {

// Signed number of an optional field: `missing` when the field is empty.
int32_t OptionalSigned(const std::string& field, int32_t missing) {
    return field.empty() ? missing : ReadSigned(field);
}

// Number after the key's leading letter ("P12" gives 12).
int32_t KeyNumber(const std::string& key) { return key.size() > 1 ? ReadSigned(key.substr(1)) : 0; }

const SYM_SVarInfo* FindNameIn(const SYM_SVarInfo& rec, const std::string& a, const std::string& b) {
    for (const auto& e : rec.elements) {
        if (EqualsNoCase(e->name, a) || EqualsNoCase(e->name, b)) return e.get();
        if (const SYM_SVarInfo* hit = FindNameIn(*e, a, b)) return hit;
    }
    return nullptr;
}

}  // namespace

SYM_CSymbolFile::SYM_CSymbolFile() = default;
SYM_CSymbolFile::~SYM_CSymbolFile() = default;

int SYM_CSymbolFile::Open(const std::string& projectFolder, const std::string& firstFolder,
                          const std::string& secondFolder, const std::string& extension,
                          int loadMode) {
    m_direct = 0;
    m_directPath.clear();
    m_projectFolder = projectFolder;
    m_firstFolder = firstFolder;
    m_secondFolder = secondFolder;
    m_extension = extension;
    if (m_extension.size() > 1 && m_extension[0] == '.') m_extension.erase(0, 1);
    m_loadMode = loadMode;
    m_loaded = Load();
    return m_loaded;
}

int SYM_CSymbolFile::OpenPath(const std::string& fullPath, int loadMode) {
    m_direct = 1;
    m_directPath = fullPath;
    m_loadMode = loadMode;
    m_loaded = Load();
    return m_loaded;
}

std::string SYM_CSymbolFile::FilePath() const {
    if (m_direct) return m_directPath;
    using plat::paths::Join;
    std::string folder = Join(Join(m_projectFolder, m_firstFolder), m_secondFolder);
    return Join(folder, m_secondFolder + "_SymbolsDebug." + m_extension);
}

void SYM_CSymbolFile::Clear() {
    m_variables.clear();
    m_temporaries.clear();
    m_currentType = nullptr;
    m_currentDeviceType = nullptr;
    m_currentDevice = nullptr;
    m_types.types.clear();
    m_types.elementBudget = m_recordLimit;
    m_deviceTypes.clear();
    m_devices.clear();
    m_pous.clear();
    m_pouByNumber.clear();
    m_pouByName.clear();
    m_typeByName.clear();
    m_variableNames = {};
    m_pouNamesIndexed = m_typeNamesIndexed = m_variableNamesIndexed = false;
    m_variableByAddress.clear();
    m_addressesIndexed = 0;
    m_varList.clear();
    m_typeList.clear();
    m_pouList.clear();
    m_deviceList.clear();
    m_complexList.clear();
    m_groupList.clear();
    m_channelList.clear();
    m_tempList.clear();
    m_varListFilled = m_typeListFilled = m_deviceListFilled = m_complexListFilled = false;
    m_groupListFilled = m_channelListFilled = m_tempListFilled = false;
    m_stamp = m_info1 = m_info2 = 0;
    m_hasTemporaryTable = 0;
    m_channelBudget = m_recordLimit;
}

int SYM_CSymbolFile::Load() {
    Clear();
    if (!m_direct && m_projectFolder.empty() && m_firstFolder.empty() && m_secondFolder.empty())
        return 0;
    std::string path = FilePath();
    if (path.empty()) return 0;
    // The build folders may differ in case from the names we are given.
    if (auto found = plat::paths::FindNoCase(path)) path = *found;
    if (!plat::paths::IsFile(path)) return 0;
    FILE* f = std::fopen(plat::paths::ToNative(path).c_str(), "rb");
    if (!f) return 0;

    Section section = Section::None;
    std::string line;
    line.reserve(kMaxLineLength);
    bool go = true;
    char buf[4096];
    size_t n;
    while (go && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        for (size_t i = 0; i < n && go; ++i) {
            char c = buf[i];
            if (c == '\r' || c == '\n') {
                if (!line.empty()) go = ProcessLine(line, section);
                line.clear();
                continue;
            }
            if (line.size() == kMaxLineLength) {  // an over-long line goes on as the next one
                go = ProcessLine(line, section);
                line.clear();
                if (!go) break;
            }
            line += c;
        }
    }
    if (go && !line.empty()) ProcessLine(line, section);
    std::fclose(f);
    for (const auto& p : m_pous) m_pouList.push_back(p.get());
    return 1;
}

bool SYM_CSymbolFile::EnsureLoaded() {
    if (!m_loaded) m_loaded = Load();
    return m_loaded != 0;
}

bool SYM_CSymbolFile::ProcessLine(const std::string& raw, Section& section) {
    std::string line = Trim(sym::CutComment(raw));
    if (line.empty()) return true;
    if (line[0] == '[') {
        static const struct {
            const char* header;
            Section section;
        } kHeaders[] = {{"[MAIN]", Section::Main},         {"[POU]", Section::Pou},
                        {"[TYPE]", Section::Type},         {"[VARIABLE]", Section::Variable},
                        {"[DEVTYP]", Section::DevType},    {"[DEVICE]", Section::Device},
                        {"[TEMPORARY]", Section::Temporary}};
        section = Section::None;
        for (const auto& h : kHeaders)
            if (EqualsNoCase(line, h.header)) section = h.section;
        return true;
    }
    if (section == Section::None) return true;
    if (m_loadMode & kLoadMainOnly) {
        if (section == Section::Pou) return false;
        if (section != Section::Main) return true;
    }
    std::string key = Trim(SplitField(line, '='));
    switch (section) {
        case Section::Main: ParseMain(key, line); break;
        case Section::Pou: ParsePou(key, line); break;
        case Section::Type: ParseType(key, line); break;
        case Section::Variable: ParseVariable(key, line, false); break;
        case Section::DevType: ParseDevType(key, line); break;
        case Section::Device: ParseDevice(key, line); break;
        case Section::Temporary: ParseVariable(key, line, true); break;
        case Section::None: break;
    }
    return true;
}

void SYM_CSymbolFile::ParseMain(const std::string& key, std::string values) {
    if (EqualsNoCase(key, "RESOURCE")) {
        NextField(values);
        m_stamp = ReadHex(NextField(values));
    } else if (EqualsNoCase(key, "INFO")) {
        NextField(values);
        m_info1 = ReadHex(NextField(values));
        m_info2 = ReadHex(NextField(values));
    } else if (EqualsNoCase(key, "TEMPORARY")) {
        m_hasTemporaryTable = 1;
    }
}

void SYM_CSymbolFile::ParsePou(const std::string& key, std::string values) {
    if (FirstChar(key) != 'P') return;
    auto entry = std::make_unique<SYM_SPouEntry>();
    entry->number = KeyNumber(key);
    entry->name = NextField(values);
    entry->kind = FirstChar(NextField(values));
    entry->a = ReadSigned(NextField(values));
    entry->b = ReadSigned(NextField(values));
    entry->c = ReadSigned(NextField(values));
    if (entry->number <= 0 || entry->name.empty()) return;
    m_pouByNumber.try_emplace(entry->number, entry.get());  // the first one of a number wins
    m_pous.push_back(std::move(entry));
}

void SYM_CSymbolFile::ParseType(const std::string& key, std::string values) {
    char c = FirstChar(key);
    if (c == 'T') {
        int32_t number = KeyNumber(key);
        std::string name = NextField(values);
        int32_t kind = ReadSigned(NextField(values));
        if (number <= 0 || m_types.Find(number)) return;  // the first one wins
        std::unique_ptr<SYM_CType> type;
        switch (kind) {
            case 0: type = std::make_unique<SYM_CSimpleType>(number, &m_types); break;
            case 1: type = std::make_unique<SYM_CArrayType>(number, &m_types); break;
            case 2: type = std::make_unique<SYM_CStructType>(number, &m_types); break;
            default: type = std::make_unique<SYM_CType>(number, &m_types); break;
        }
        if (!name.empty()) type->SetName(name);
        type->Parse(values);
        m_currentType = type.get();
        m_types.types[SYM_CTypeTable::Key(number)] = std::move(type);
    } else if (c == 'F') {
        if (!m_currentType) return;
        std::string name = NextField(values);
        int32_t typeNumber = ReadSigned(NextField(values));
        int32_t offset = static_cast<int32_t>(ReadDecimal(NextField(values)));
        int32_t length = static_cast<int32_t>(ReadDecimal(NextField(values)));
        m_currentType->AddField(name, typeNumber, offset, length);
    }
}

const SYM_SPouEntry* SYM_CSymbolFile::FindPouByNumber(int32_t number) const {
    const auto it = m_pouByNumber.find(number);
    return it == m_pouByNumber.end() ? nullptr : it->second;
}

void SYM_CSymbolFile::ParseVariable(const std::string& key, std::string values, bool temporary) {
    if (temporary) m_hasTemporaryTable = 1;
    if (FirstChar(key) != 'V') return;
    auto var = std::make_unique<SYM_CVariable>();
    std::string name = NextField(values);
    int32_t pou = ReadSigned(NextField(values));
    var->va = ReadHex(NextField(values));
    var->alphaOrder = static_cast<int32_t>(ReadDecimal(NextField(values)));
    var->userAddress = ReadHex(NextField(values));
    var->userAddressOrder = static_cast<int32_t>(ReadDecimal(NextField(values)));
    int32_t typeNumber = ReadSigned(NextField(values));
    var->direction = FirstChar(NextField(values));
    var->attr1 = FirstChar(NextField(values));
    var->attr2 = FirstChar(NextField(values));
    var->length = static_cast<int32_t>(ReadDecimal(NextField(values)));
    var->attr3 = FirstChar(NextField(values));
    for (int32_t& v : var->values) v = static_cast<int32_t>(ReadDecimal(NextField(values)));

    if (name.empty()) return;
    var->type = m_types.Find(typeNumber);
    if (!var->type) return;
    if ((m_loadMode & kLoadSkipInternal) && name[0] == '_' && name.rfind("_IO_", 0) != 0) return;
    if (pou > 0)
        if (const SYM_SPouEntry* entry = FindPouByNumber(pou)) name += "@" + entry->name;
    var->name = name;
    (temporary ? m_temporaries : m_variables).push_back(std::move(var));
}

void SYM_CSymbolFile::ParseDevType(const std::string& key, std::string values) {
    char c = FirstChar(key);
    if (c == 'D') {
        int32_t number = KeyNumber(key);
        if (number <= 0 || m_deviceTypes.count(SYM_CTypeTable::Key(number))) {
            // Description lines of a rejected device type belong to no type.
            m_currentDeviceType = nullptr;
            return;
        }
        auto type = std::make_unique<SYM_CDeviceType>();
        std::string package = NextField(values), driver = NextField(values);
        std::string complexName = NextField(values);
        if (!package.empty()) type->packageName = package;
        if (!driver.empty()) type->driverName = driver;
        if (!complexName.empty()) type->complexName = complexName;
        type->level2Count = OptionalSigned(NextField(values), -1);
        m_currentDeviceType = type.get();
        m_deviceTypes[SYM_CTypeTable::Key(number)] = std::move(type);
    } else if (c == 'S') {
        if (!m_currentDeviceType ||
            m_currentDeviceType->descriptions.size() >= m_currentDeviceType->Slots())
            return;
        SYM_SChannelDesc d;
        d.number = KeyNumber(key);
        d.name = NextField(values);
        d.type = m_types.Find(ReadSigned(NextField(values)));
        d.output = FirstChar(NextField(values)) == 'O' ? 1 : 0;
        d.level2Position = OptionalSigned(NextField(values), -1);
        m_currentDeviceType->descriptions.push_back(std::move(d));
    }
}

void SYM_CSymbolFile::ParseDevice(const std::string& key, std::string values) {
    char c = FirstChar(key);
    if (c == 'D') {
        int32_t number = KeyNumber(key);
        // Group lines of a device that is not created belong to no device.
        m_currentDevice = nullptr;
        if (number <= 0) return;
        int32_t level1 = ReadSigned(NextField(values));
        int32_t typeNumber = ReadSigned(NextField(values));
        auto it = m_deviceTypes.find(SYM_CTypeTable::Key(typeNumber));
        if (it == m_deviceTypes.end()) return;
        auto device = std::make_unique<SYM_CDevice>();
        device->level1Position = level1;
        device->type = it->second.get();
        device->level2Count = OptionalSigned(NextField(values), -1);
        device->reader = this;
        m_currentDevice = device.get();
        m_devices.push_back(std::move(device));
    } else if (c == 'S') {
        if (!m_currentDevice || m_currentDevice->groups.size() >= m_currentDevice->Slots()) return;
        SYM_SGroupLine g;
        g.number = KeyNumber(key);
        g.valueA = ReadHex(NextField(values));
        g.valueB = ReadHex(NextField(values));
        g.channelCount = ReadSigned(NextField(values));
        g.valueD = OptionalSigned(NextField(values), -1);
        m_currentDevice->groups.push_back(g);
    }
}

// ---- look-ups ----

const SYM_SVarInfo* SYM_CSymbolFile::FindVariable(uint32_t address) {
    if (!EnsureLoaded()) return nullptr;
    // The variables are expanded in file order and only as far as needed to
    // find the address: what the record limit leaves to later expansions is
    // what a scan from the first variable leaves. An indexed record never
    // changes: a record without elements after its expansion gets none later.
    auto hit = m_variableByAddress.find(address);
    while (hit == m_variableByAddress.end() && m_addressesIndexed < m_variables.size()) {
        IndexAddresses(*m_variables[m_addressesIndexed++]->GetRecord(true));
        hit = m_variableByAddress.find(address);
    }
    return hit == m_variableByAddress.end() ? nullptr : hit->second;
}

void SYM_CSymbolFile::IndexAddresses(const SYM_SVarInfo& record) {
    // A variable wins over its first element.
    m_variableByAddress.try_emplace(record.address, &record);
    for (const auto& e : record.elements) IndexAddresses(*e);
}

const SYM_SVarInfo* SYM_CSymbolFile::FindVariableByName(const std::string& name) {
    if (!EnsureLoaded()) return nullptr;
    std::string rest = name;
    std::string pouPart;
    if (size_t at = rest.find('@'); at != std::string::npos) {
        pouPart = rest.substr(at);
        rest.erase(at);
    }
    std::string elementPath;
    if (rest.size() > 1) {
        if (size_t pos = rest.find_first_of("[.", 1); pos != std::string::npos) {
            elementPath = rest.substr(pos);
            rest.erase(pos);
        }
    }
    // An element of a local variable may also be named after the variable's
    // full name, element path last ("A@P[1]").
    if (elementPath.empty() && pouPart.size() > 1) {
        if (size_t pos = pouPart.find_first_of("[.", 1); pos != std::string::npos) {
            elementPath = pouPart.substr(pos);
            pouPart.erase(pos);
        }
    }
    const std::string wanted = rest + pouPart;
    IndexVariableNames();
    for (size_t at = m_variableNames.First(wanted); at != SYM_CNameChains::kNone; at = m_variableNames.Next(at)) {
        const auto& var = m_variables[at];
        const SYM_SVarInfo* rec = var->GetRecord(true);
        if (elementPath.empty()) return rec;
        // The records carry the second form; the first one ("A[1]@P") is
        // matched through the variable's name followed by the element path.
        if (const SYM_SVarInfo* hit = FindNameIn(*rec, name, var->name + elementPath)) return hit;
    }
    return nullptr;
}

const SYM_STypeInfo* SYM_CSymbolFile::FindTypeByName(const std::string& name) {
    if (!EnsureLoaded()) return nullptr;
    IndexTypeNames();
    // The first type of the name in number order answers, a bare one too.
    const auto it = m_typeByName.find(name);
    return it == m_typeByName.end() ? nullptr : it->second->GetResult();
}

const SYM_SPouEntry* SYM_CSymbolFile::FindPouByName(const std::string& name) {
    if (!EnsureLoaded()) return nullptr;
    IndexPouNames();
    const auto it = m_pouByName.find(name);
    return it == m_pouByName.end() ? nullptr : it->second;
}

void SYM_CSymbolFile::IndexPouNames() {
    if (m_pouNamesIndexed) return;
    m_pouByName.reserve(m_pous.size());
    for (const auto& p : m_pous) m_pouByName.try_emplace(p->name, p.get());
    m_pouNamesIndexed = true;
}

void SYM_CSymbolFile::IndexTypeNames() {
    if (m_typeNamesIndexed) return;
    m_typeByName.reserve(m_types.types.size());
    for (const auto& [key, type] : m_types.types)
        m_typeByName.try_emplace(type->Name(), type.get());
    m_typeNamesIndexed = true;
}

void SYM_CSymbolFile::IndexVariableNames() {
    if (m_variableNamesIndexed) return;
    m_variableNames = SYM_CNameChains(m_variables, [](const auto& variable) -> const std::string& { return variable->name; });
    m_variableNamesIndexed = true;
}

const std::vector<const SYM_SPouEntry*>& SYM_CSymbolFile::GetPouList() {
    EnsureLoaded();
    return m_pouList;
}

const std::vector<const SYM_STypeInfo*>& SYM_CSymbolFile::GetTypeList() {
    if (!m_typeListFilled && EnsureLoaded()) {
        for (const auto& [key, type] : m_types.types) m_typeList.push_back(type->GetResult());
        m_typeListFilled = true;
    }
    return m_typeList;
}

const std::vector<const SYM_SVarInfo*>& SYM_CSymbolFile::GetVariableList(bool expand) {
    if (!m_varListFilled && EnsureLoaded()) {
        for (const auto& var : m_variables) m_varList.push_back(var->GetRecord(expand));
        m_varListFilled = true;
    }
    return m_varList;
}

const std::vector<const SYM_SVarInfo*>& SYM_CSymbolFile::GetTemporaryList(int& hasTemporaryTable,
                                                                          bool expand) {
    if (!m_tempListFilled && EnsureLoaded()) {
        for (const auto& var : m_temporaries) m_tempList.push_back(var->GetRecord(expand));
        m_tempListFilled = true;
    }
    hasTemporaryTable = m_hasTemporaryTable;
    return m_tempList;
}

void SYM_CSymbolFile::GetMainInfo(uint32_t& stamp, uint32_t& info1, uint32_t& info2) {
    EnsureLoaded();
    stamp = m_stamp;
    info1 = m_info1;
    info2 = m_info2;
}

const std::vector<const SYM_SDeviceInfo*>& SYM_CSymbolFile::GetDeviceList() {
    if (!m_deviceListFilled && EnsureLoaded()) {
        for (const auto& d : m_devices) m_deviceList.push_back(d->GetRecord());
        m_deviceListFilled = true;
    }
    return m_deviceList;
}

const std::vector<const SYM_SDeviceInfo*>& SYM_CSymbolFile::GetComplexDeviceList() {
    if (!m_complexListFilled && EnsureLoaded()) {
        for (const auto& d : m_devices)
            if (d->level2Count >= 0) m_complexList.push_back(d->GetRecord());
        m_complexListFilled = true;
    }
    return m_complexList;
}

const std::vector<const SYM_SChannelGroup*>& SYM_CSymbolFile::GetChannelGroupList() {
    if (!m_groupListFilled && EnsureLoaded()) {
        for (const auto& d : m_devices)
            for (const SYM_SChannelGroup& g : d->GetRecord()->groups) m_groupList.push_back(&g);
        m_groupListFilled = true;
    }
    return m_groupList;
}

const std::vector<const SYM_SChannel*>& SYM_CSymbolFile::GetChannelList() {
    if (!m_channelListFilled && EnsureLoaded()) {
        for (const auto& d : m_devices)
            for (const SYM_SChannelGroup& g : d->GetRecord()->groups)
                for (const SYM_SChannel& ch : g.channels) m_channelList.push_back(&ch);
        m_channelListFilled = true;
    }
    return m_channelList;
}

void SYM_CSymbolFile::AppendChannelVariables() {
    if (!EnsureLoaded()) return;
    std::vector<std::unique_ptr<SYM_CVariable>> added;
    for (const auto& d : m_devices) {
        const SYM_SDeviceInfo* rec = d->GetRecord();
        for (size_t gi = 0; gi < rec->groups.size() && gi < d->groups.size(); ++gi) {
            const SYM_SChannelGroup& g = rec->groups[gi];
            const SYM_SChannelDesc* desc = d->type ? d->type->FindDescription(d->groups[gi].number) : nullptr;
            for (const SYM_SChannel& ch : g.channels) {
                auto var = std::make_unique<SYM_CVariable>();
                var->name = ch.name;
                var->type = desc ? desc->type : nullptr;
                var->va = ch.address;
                var->attr1 = 'X';
                var->direction = ch.output ? 'O' : 'I';
                var->attr2 = 'X';
                var->attr3 = 'N';
                var->length = g.valueD;
                added.push_back(std::move(var));
            }
        }
    }
    for (auto& v : added) m_variables.push_back(std::move(v));
    // The index is made again, with the channels, at the next look-up.
    m_variableNames = {};
    m_variableNamesIndexed = false;
}

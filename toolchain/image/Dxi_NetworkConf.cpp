#include "toolchain/image/Dxi_NetworkConf.h"

#include "toolchain/image/Dxi_ModuleId.h"
#include "toolchain/image/Dxi_ResDefItems.h"
#include "toolchain/linker/Dxi_Header.h"
#include "platform/paths/Paths.h"

namespace dxi_network_conf {

// Positions of the two table addresses in the data list and of the
// comment behind the second one.
constexpr size_t kConfInfoAddress = 1;
constexpr size_t kRoutingAddress = 3;
constexpr size_t kRoutingComment = 4;
// Section passes over the data strings.
constexpr int kSectionPasses = 2;
// Characters of a data string from the first OEM parameter of a section on.
constexpr uint16_t kOemStringSize = 16;
// The head of an OEM parameter's comment.
constexpr char kOemComment[] = " * OEM";

using dxi_res_def::IsText;
bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The value of a value item by its width.
uint32_t ValueOf(const dri_CItem& item) {
    switch (item.GetTag()) {
        case DXI_TAG_BYTE:
        case DXI_TAG_PAD:
            return item.GetByte();
        case DXI_TAG_FLAG:
            return item.GetFlag();
        case DXI_TAG_SHORT:
            return item.GetShort();
        default:
            return item.GetLong();
    }
}

void MoveAddress(dri_CItem& item, uint32_t units) {
    if (item.GetTag() == DXI_TAG_SHORT)
        item.SetShort(static_cast<uint16_t>(item.GetShort() + units));
    else
        item.SetLong(item.GetLong() + units);
}

// One section from `at`: its data strings become data texts (16 characters
// from the first one followed by an OEM parameter's comment on), each with
// the comment behind it passed over; ends behind the next title. The text
// right behind a value (or a pad run) is that value's comment: it stays a
// listing comment, or the module would carry the comments of its values
// in among the bytes its offsets count.
size_t SectionPass(dri_CItemList& items, size_t at) {
    bool oem = false;
    while (at < items.size()) {
        const dri_CItem& item = *items[at];
        if (!IsText(item)) {
            ++at;
            if (at < items.size() && IsText(*items[at]) && !StartsWith(items[at]->TextRef(), "******")) ++at;
            continue;
        }
        const std::string text = item.GetText();
        if (StartsWith(text, "******")) return at + 1;
        // An OEM parameter written without a value record (a format that
        // takes no storage) leaves only its comment: no data of its own.
        if (StartsWith(text, kOemComment)) {
            oem = true;
            ++at;
            continue;
        }
        const size_t next = at + 1;
        if (next < items.size() && StartsWith(items[next]->TextRef(), kOemComment)) oem = true;
        items[at] = std::make_unique<dri_CItemText>(
            item.GetTag(), oem ? kOemStringSize : item.GetSize(), text, DXI_DATA_TEXT);
        at = next + 1;
    }
    return at;
}

}  // namespace dxi_network_conf

using namespace dxi_network_conf;

int32_t dxi_CNetworkConfTable::CreateFromList(dri_CItemList& items) {
    AttachItems(items);
    dri_CItemList& list = *GetItems();
    const auto units = static_cast<uint32_t>(m_lHeaderSize / GetUnitFactor());
    for (size_t at : {kConfInfoAddress, kRoutingAddress})
        if (at < list.size()) MoveAddress(*list[at], units);
    size_t at = kRoutingComment + 1;
    while (at < list.size() && !IsText(*list[at])) ++at;
    ++at;
    for (int pass = 0; pass < kSectionPasses; ++pass) at = SectionPass(list, at);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

std::string DXI_CGenerateNetworkConf::NameFromPath(const std::string& path) const {
    return plat::paths::FileName(plat::paths::DirName(path));
}

int32_t DXI_CGenerateNetworkConf::Generate(const std::string& path, dri_CItemList& data,
                                           int32_t listing) {
    m_strPath = path;
    m_strName = NameFromPath(path);
    if (!data.empty()) {
        OnLastItem(*data.back());
        data.pop_back();
    }
    auto* header = AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    // Only the name of the header values changes.
    dxi_CHeader::SetIdentityFromHeaderData({}, m_strName);
    auto table = std::make_unique<dxi_CNetworkConfTable>();
    table->SetHeaderSize(dxi_CModuleHeader::GetHeaderSize(ModuleKind(), GetTables(), nullptr));
    table->CreateFromList(data);
    const dxi_CBinTable* first = AddTable(std::move(table));
    header->CreateHeader(ModuleId(), ModuleKind(), GetTables(), first);
    return _GenFile(listing);
}

int32_t DXI_CGenerateNetworkConf::_GenFile(int32_t listing) {
    // "x" or "t" in place of the data file extension's first letter.
    const std::string extension = plat::paths::Extension(m_strPath);
    const std::string base =
        m_strPath.substr(0, m_strPath.size() - (extension.empty() ? 0 : extension.size() + 1));
    const std::string rest = extension.empty() ? std::string() : extension.substr(1);
    return WriteModuleFile(0, GetTables().size(), base + ".x" + rest,
                           listing == DXI_WITH_LISTING ? base + ".t" + rest : std::string(),
                           " DXI_CGenerateNetworkConf::_GenFile 1 ; File could not be created",
                           "DXI_CGenerateNetworkConf::_GenFile 2 ; File could not be created");
}

std::string DXI_CGenerateNetworkConfC::NameFromPath(const std::string& path) const {
    const std::string folder = plat::paths::DirName(path);
    return plat::paths::FileName(plat::paths::DirName(folder)) + "\\" +
           plat::paths::FileName(folder);
}

void DXI_CGenerateNetworkConfC::OnLastItem(const dri_CItem& item) {
    m_lFlag = (ValueOf(item) & 0xFF) != 0 ? 1 : 0;
}

uint32_t DXI_CGenerateNetworkConfC::ModuleId() const {
    dxi_CModuleIdParameter parameter;
    parameter.SetFlag(m_lFlag);
    return parameter.Get();
}

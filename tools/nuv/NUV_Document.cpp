// A viewer document (see NUV_Document.h).
#include "tools/nuv/NUV_Document.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "tools/nuv/NUV_Settings.h"

namespace {

constexpr uint32_t kLightGrey = 0xC0C0C0, kWhite = 0xFFFFFF, kNavy = 0x800000, kBlue = 0xFF0000,
                   kRed = 0x0000FF;

// Depth first, a row before its children. The callback may change a row but must not add or remove
// rows in the list being walked.
void Walk(NUV_Rows& rows, const std::function<void(NUV_SChannelRow&)>& f) {
    for (auto& row : rows) {
        f(*row);
        Walk(row->children, f);
    }
}

// The main frame builds the same name for the window's rectangle, so both must change together.
std::string Section(int index) { return "DOC_" + std::to_string(index); }

}  // namespace

// Reaches into the elements through the rows, so a document has to go before the model is cleared.
NUV_CDocument::~NUV_CDocument() { ClearRefreshFlags(); }

NUV_Identity NUV_CDocument::Identity() const {
    return {m_szProject, m_szConfig, m_szResource, m_szDevice_C, m_szDevice_S};
}

bool NUV_CDocument::OpenFromIdentity(const NUV_Identity& id) {
    if (id.size() < 5) return false;
    m_szProject = id[0];
    m_szConfig = id[1];
    m_szResource = id[2];
    m_szDevice_C = id[3];
    m_szDevice_S = id[4];
    const NUV_Identity list = Identity();
    // The names are already stored here, so a failed lookup leaves them set, with m_bLoaded still
    // 0 on a new document.
    if (!m_model.FindDevice(list, &m_iResource, &m_nDeviceType, &m_nDeviceDirection,
                            &m_nDeviceNumber))
        return false;
    m_model.CollectRows(list, m_rows, &m_pResource);
    Walk(m_rows, [this](NUV_SChannelRow& row) {
        // Set before FormatValue reads the value, so that the first text is made from these two
        // bytes.
        if (row.type == NUV_STRING) {
            row.value[0] = 255;
            row.value[1] = 0;
        }
        FormatValue(row);
    });
    m_bLoaded = 1;
    return true;
}

void NUV_CDocument::SaveToIni(int index) const {
    const std::string s = Section(index);
    IniWriteString("m_szProject", m_szProject, s);
    IniWriteString("m_szConfig", m_szConfig, s);
    IniWriteInt("m_iResource", m_iResource, s);
    IniWriteString("m_szResource", m_szResource, s);
    IniWriteString("m_szDevice_C", m_szDevice_C, s);
    IniWriteString("m_szDevice_S", m_szDevice_S, s);
}

// A missing key gives an empty name, so the identity has five entries even for an absent section;
// only the model's lookup can then refuse it.
bool NUV_CDocument::LoadFromIni(int index) {
    const std::string s = Section(index);
    m_iResource = IniGetInt("m_iResource", -1, s);
    NUV_Identity id;
    for (const char* key :
         {"m_szProject", "m_szConfig", "m_szResource", "m_szDevice_C", "m_szDevice_S"})
        id.push_back(IniGetString(key, "", s));
    return OpenFromIdentity(id);
}

void NUV_CDocument::FormatValue(NUV_SChannelRow& row) const {
    NUV_FormatValue(row.type, row.value, m_options, row.text);
}

void NUV_CDocument::ReformatAllRows() {
    Walk(m_rows, [this](NUV_SChannelRow& row) { FormatValue(row); });
}

void NUV_CDocument::RefreshAllRows() {
    if (m_bLoaded) ClearRefreshFlags();
}

void NUV_CDocument::ClearRefreshFlags() {
    Walk(m_rows, [](NUV_SChannelRow& row) {
        if (row.element) row.element->SetReadEnabled(0);
    });
}

void NUV_CDocument::SetRowRefresh(NUV_SChannelRow& row, int flag) {
    if (row.element) row.element->SetReadEnabled(flag);
}

const std::string& NUV_CDocument::RefreshRow(NUV_SChannelRow& row) {
    if (row.element) std::memcpy(row.value, row.element->GetShownValue(), NUV_VALUE_SIZE);
    FormatValue(row);
    return row.text;
}

std::string NUV_CDocument::GetRowLabel(const NUV_SChannelRow& row) const {
    const std::string name = m_showNames ? row.name : std::string();
    if (row.parent) return name;
    char label[16];
    // At least three digits: channel 7 gives "(007) ". The longest int takes 14 characters and the
    // terminator, which fits.
    std::snprintf(label, sizeof label, "(%03d) ", static_cast<int>(row.channel));
    return label + name;
}

void NUV_CDocument::GetRowColours(int kind, const NUV_SChannelRow& row, uint32_t& text,
                                  uint32_t& back) const {
    back = row.parent ? kLightGrey : kWhite;
    text = kNavy;
    // Goes by the formatted text, so the row must be formatted first; a BOOL text other than
    // "TRUE" turns blue.
    if (kind == 2 && row.type == NUV_BOOL) text = row.text == "TRUE" ? kRed : kBlue;
}

bool NUV_CDocument::WriteRowText(NUV_SChannelRow& row, const std::string& text) {
    // Parsing works on a copy, so a refused text cannot leave row.value half changed.
    uint8_t value[NUV_VALUE_SIZE];
    std::memcpy(value, row.value, sizeof value);
    if (!NUV_ParseValue(row.type, text, value)) return false;
    std::memcpy(row.value, value, sizeof value);
    FormatValue(row);
    if (row.element) row.element->SetWriteValue(row.value);
    return true;
}

bool NUV_CDocument::IsConnected() const {
    // m_pResource stays null until a device is opened, so the document of a dropped file counts as
    // not connected.
    return m_pResource && m_pResource->m_nLastStatus == ZGX_ST_CONNECTED;
}

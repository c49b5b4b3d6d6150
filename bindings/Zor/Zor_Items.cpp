/*
 * Finds the settings file, builds resource links with their database row, looks up bindings in a
 * link and asks before deletions. A link points to its two resources without owning them, so they
 * must outlive it, while it owns its bindings.
 */
#include "bindings/Zor/Zor_Items.h"

#include <filesystem>

#include "bindings/Zor/Zor_Strings.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

// A folder that cannot be opened yields no entries because of `ec`, so the default path is
// returned; the file need not exist.
std::string Zor_SettingsFile(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (plat::text::EqualsNoCase(entry.path().filename().string(), "Zor.ini"))
            return entry.path().string();
    return folder + "/Zor.ini";
}

std::unique_ptr<Zor_CResourceLinkItem> Zor_CResourceLinkItem::Create(
    Ruk_CDataServer* server, int exists, Zor_CResourceItem* source, Zor_CResourceItem* destination,
    int sourceIndex, int destinationIndex) {
    if (!server || !source || !destination) return nullptr;
    auto item = std::make_unique<Zor_CResourceLinkItem>();
    item->m_pSrc = source;
    item->m_pDest = destination;
    item->m_nSrcIndex = sourceIndex;
    item->m_nDestIndex = destinationIndex;
    item->m_nKind = source->m_lRefConfiguration == destination->m_lRefConfiguration
                        ? SameConfiguration
                        : TwoConfigurations;
    // The item is returned even when the write is refused, with m_lKey still -1. For a link that
    // exists already the key is not set here either, so the caller has to fill it in.
    if (!exists) {
        Ruk_CTResourceLinks row;
        row.m_RefStartResource = source->m_lRefResource;
        row.m_RefDesResource = destination->m_lRefResource;
        row.m_RefNet = 0;
        row.m_FirstConfig.clear();
        if (server->DsAddResourceLinks(row) == 1) item->m_lKey = row.m_RefResourceLink;
    }
    return item;
}

// Bindings lacking either side are passed over. The result still belongs to the link and dies with
// its binding.
Zor_CVarBindingItem* Zor_CResourceLinkItem::FindBinding(int32_t destinationSymbol,
                                                        int32_t sourceSymbol) const {
    for (const auto& binding : m_bindings)
        if (binding->m_pDest && binding->m_pSrc &&
            binding->m_pDest->m_lRefSymbol == destinationSymbol &&
            binding->m_pSrc->m_lRefSymbol == sourceSymbol)
            return binding.get();
    return nullptr;
}

int Zor_CDeleteQuestion::Ask(const std::string& text) {
    namespace um = plat::usermsg;
    return um::MessageBox(text, Zor_Text(ZOR_STR_DELETE_CAPTION),
                          um::MB_YESNO | um::MB_ICONEXCLAMATION);
}

#include "toolchain/linker/Dlk_LinkData.h"

#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_KeptObjects.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <typeinfo>

Dlk_CLinkData::Dlk_CLinkData() { m_variableMap.reserve(10000); }

Dlk_CLinkData::~Dlk_CLinkData() { GiveKept(); }

void Dlk_CLinkData::_Trace(const std::string& text) const { QzCTrace_CTrace().Trace("Dlk_CLinkData : " + text); }

bool Dlk_CLinkData::Tracing() { return !plat::trace::TraceFile().empty(); }

template <class Reader>
void Dlk_CLinkData::PrepareReader(Reader& reader) const {
    reader.SetMemoryModel(m_pModel);
    reader.SetCodeTable(m_pCodes);
}

namespace {

// The item sizes a reader takes from the memory model.
std::array<uint16_t, 4> ReaderSizes(const DDM_CMemoryModel* model) {
    const DDM_CMemoryModel fallback;
    const DDM_CMemoryModel& m = model ? *model : fallback;
    return {static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_SHORT)), static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_LONG)),
            static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_BYTE)),
            static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_LONGLONG))};
}

// The item counts of a POU file's code, SFC link and end lists.
std::array<size_t, 3> ItemCounts(dri_CPouFile& pou) {
    return {pou.GetObjectList().size(), pou.GetLinkList()->size(), pou.GetEndList()->size()};
}

// The item as a symbol reference, or null. The items of a POU's code are
// almost all of exactly one of the classes below, which their type's
// identity tells at once: a reference, or a plain item that no reference
// derives from. An item of any other class (or whose type is known to the
// process twice) is cast through the class tree.
dri_CObject* AsSymbolReference(dri_CItem& item) {
    static const std::type_info* const kPlainItems[] = {
        &typeid(dri_CItemCode), &typeid(dri_CItemLong),     &typeid(dri_CItemShort), &typeid(dri_CItemByte),
        &typeid(dri_CItemText), &typeid(dri_CItemLongLong), &typeid(dri_CItemFlag),
    };
    const std::type_info* type = &typeid(item);
    if (type == &typeid(dri_CObject)) return static_cast<dri_CObject*>(&item);
    for (const std::type_info* plain : kPlainItems)
        if (type == plain) return nullptr;
    return dynamic_cast<dri_CObject*>(&item);
}

}  // namespace

void Dlk_CLinkData::TakeKept(const std::string& key, bool globalsRead, std::string bytes) {
    m_keptKey = key;
    m_kept = dlk_kept::Take(key);
    if (!globalsRead) {
        m_kept.reset();
        return;
    }
    const std::array<uint16_t, 4> sizes = ReaderSizes(m_pModel);
    const bool hasLayout = m_pLayout != nullptr;
    m_bRebindKept = false;
    if (m_kept && m_kept->hasLayout == hasLayout && (!hasLayout || m_kept->layout == *m_pLayout) &&
        m_kept->sizes == sizes && m_kept->hasCodeTable == (m_pCodes != nullptr)) {
        if (m_kept->globalBytes == bytes) return;
        m_kept->globals.reset();
        m_kept->globalBytes = std::move(bytes);
        m_bRebindKept = true;
        return;
    }
    m_kept = std::make_unique<Dlk_CKeptResource>();  // what was kept is dropped
    m_kept->hasLayout = hasLayout;
    if (hasLayout) m_kept->layout = *m_pLayout;
    m_kept->sizes = sizes;
    m_kept->hasCodeTable = m_pCodes != nullptr;
    m_kept->globalBytes = std::move(bytes);
}

const gclb::TargetLayout* Dlk_CLinkData::ReaderLayout() const {
    if (!m_kept) return m_pLayout;
    return m_kept->hasLayout ? &m_kept->layout : nullptr;
}

std::unique_ptr<dri_CPouFile> Dlk_CLinkData::TakeKeptPou(const std::string& path, int* flag1, int* flag2) {
    if (!m_kept) return nullptr;
    const auto place = m_kept->pous.try_emplace(path).first;
    const dlk_kept::ReadResult read = dlk_kept::Reread(path, place->second.read);
    if (read == dlk_kept::ReadResult::kUnreadable) {
        m_kept->pous.erase(place);
        return nullptr;
    }
    Dlk_KeptPou& kept = place->second;
    kept.taken = true;
    if (kept.file && read == dlk_kept::ReadResult::kSame && (!m_bRebindKept || RebindToGlobals(*kept.file))) {
        if (kept.flag1 && flag1) *flag1 = 1;
        if (kept.flag2 && flag2) *flag2 = 1;
        std::unique_ptr<dri_CPouFile> file = std::move(kept.file);
        PrepareReader(*file);
        if (kept.plan) m_resolvePlans[file.get()] = std::move(kept.plan);
        return file;
    }
    kept.file.reset();
    kept.plan.reset();
    kept.flag1 = kept.flag2 = 0;
    return nullptr;
}

const std::string* Dlk_CLinkData::KeptBytes(const std::string& path) const {
    if (!m_kept) return nullptr;
    const auto it = m_kept->pous.find(path);
    return it == m_kept->pous.end() ? nullptr : &it->second.read.bytes;
}

bool Dlk_CLinkData::RebindToGlobals(dri_CPouFile& pou) const {
    // The references the file's own table did not hold when it was read are
    // the only ones the global table gave: those are looked up again, each
    // found at its place with its number. A list that no longer matches
    // what the read noted is walked whole.
    for (const dri_CFallbackReference& noted : pou.FallbackReferences()) {
        dri_CItemList& list = noted.endList ? *pou.GetEndList() : pou.GetObjectList();
        dri_CObject* reference = noted.index < list.size() ? AsSymbolReference(*list[noted.index]) : nullptr;
        if (!reference || reference->GetNumber() != noted.number) return RebindEveryReference(pou);
        if (!reference->GetSymbol()) return false;
        cls_gclb0smb* global = m_pGlobalData ? m_pGlobalData->GetAt(static_cast<int32_t>(noted.number)) : nullptr;
        if (!global) return false;
        reference->SetSymbol(global);
    }
    return true;
}

bool Dlk_CLinkData::RebindEveryReference(dri_CPouFile& pou) const {
    const cls_gclb0tsy* own = pou.GetTable();
    // The SFC link part is read before the global table is known to the reader.
    for (dri_CItemList* list : {&pou.GetObjectList(), pou.GetEndList()}) {
        for (const auto& item : *list) {
            dri_CObject* reference = AsSymbolReference(*item);
            if (!reference) continue;
            // A reference found nowhere ended the reading of its list.
            if (!reference->GetSymbol()) return false;
            const auto number = static_cast<int32_t>(reference->GetNumber());
            if (own && own->GetAt(number)) continue;
            cls_gclb0smb* global = m_pGlobalData ? m_pGlobalData->GetAt(number) : nullptr;
            if (!global) return false;
            reference->SetSymbol(global);
        }
    }
    return true;
}

void Dlk_CLinkData::RecordReadPou(dri_CPouFile& pou, const std::string& path, int code, int flag1, int flag2) {
    if (!m_kept) return;
    const auto it = m_kept->pous.find(path);
    if (it == m_kept->pous.end()) return;
    if (code != 0 || it->second.file) {
        m_kept->pous.erase(it);
        return;
    }
    it->second.flag1 = flag1;
    it->second.flag2 = flag2;
    it->second.counts = ItemCounts(pou);
    pou.SetKept(true);
}

void Dlk_CLinkData::GiveKept() {
    if (!m_kept) return;
    for (auto& file : m_pouFiles) {
        if (!file || !file->IsKept()) continue;
        const auto it = m_kept->pous.find(file->GetPath());
        if (it == m_kept->pous.end() || it->second.file) continue;
        for (dri_CItemList* list : {&file->GetObjectList(), file->GetLinkList(), file->GetEndList()})
            std::erase_if(*list, [](const std::unique_ptr<dri_CItem>& item) { return item->IsInserted(); });
        if (ItemCounts(*file) != it->second.counts) continue;
        const auto plan = m_resolvePlans.find(file.get());
        if (plan != m_resolvePlans.end()) it->second.plan = std::move(plan->second);
        it->second.file = std::move(file);
    }
    // The files of POUs this link did not take leave (they may still point
    // into a global table that is gone).
    for (auto it = m_kept->pous.begin(); it != m_kept->pous.end();) {
        if (!it->second.file || !it->second.taken) {
            it = m_kept->pous.erase(it);
            continue;
        }
        it->second.taken = false;
        ++it;
    }
    if (!m_globalFiles.empty() && m_globalFiles.front()) m_kept->globals = std::move(m_globalFiles.front());
    dlk_kept::Give(m_keptKey, std::move(m_kept));
}

int32_t Dlk_CLinkData::Load(const std::string& folder, const std::string& dataExtension, int* flag1, int* flag2) {
    // The kept files' identity checks and reads of the files in the folder
    // go through one descriptor of it (the kernel walks one component).
    const plat::paths::FolderScope folderScope(folder);
    int32_t result = _CreateAllCFUList();

    auto io = std::make_unique<dri_CObjectFileWithManyTAndL>();
    PrepareReader(*io);
    const std::string ioPath = plat::paths::Join(folder, "IO" + dataExtension);
    if (const int code = io->GetObjectFile(ioPath)) {
        m_output._ModuleMessage(code, ioPath);
        return result + code;
    }
    m_ioFiles.push_back(std::move(io));
    if (const int32_t failed = _CreateIOVars(*m_ioFiles.back())) {
        m_output.CountError();
        m_output._Message(dlk_msg::IO_VARIABLES_NOT_CREATED);
        result += failed;
    }

    const std::string globalPath = plat::paths::Join(folder, "GlobalVariable" + dataExtension);
    std::string globalBytes;
    const bool globalsRead = dlk_kept::ReadBytes(globalPath, globalBytes);
    TakeKept(folder + "|" + dataExtension, globalsRead, std::move(globalBytes));
    std::unique_ptr<dri_CObjectFileWithSymb> globals;
    if (m_kept && m_kept->globals) {
        globals = std::move(m_kept->globals);
        PrepareReader(*globals);
    } else {
        globals = std::make_unique<dri_CObjectFileWithSymb>(ReaderLayout());
        PrepareReader(*globals);
        if (const int code = globals->GetObjectFile(globalPath)) {
            m_kept.reset();
            return result + code;
        }
    }
    m_pGlobalData = globals->GetTable();
    m_globalFiles.push_back(std::move(globals));
    for (const auto& file : m_globalFiles) result += _CreateGlobalVar(*file->GetTable());

    int32_t counted = 0;
    if (m_pPous) {
        for (const Drb_CResourcePou& entry : *m_pPous) {
            if (entry.m_strPath.empty()) {
                ++counted;
                continue;
            }
            std::unique_ptr<dri_CPouFile> pou = TakeKeptPou(entry.m_strPath, flag1, flag2);
            if (!pou) {
                pou = std::make_unique<dri_CPouFile>(ReaderLayout());
                PrepareReader(*pou);
                pou->SetName(entry.m_strName);
                int set1 = 0, set2 = 0;
                // The bytes TakeKeptPou has just compared, when it has them,
                // are what the file is read from.
                const std::string* bytes = KeptBytes(entry.m_strPath);
                const int code = bytes ? pou->GetObjectFile(entry.m_strPath, *bytes, m_pGlobalData, &set1, &set2)
                                       : pou->GetObjectFile(entry.m_strPath, m_pGlobalData, &set1, &set2);
                if (set1 && flag1) *flag1 = 1;
                if (set2 && flag2) *flag2 = 1;
                RecordReadPou(*pou, entry.m_strPath, code, set1, set2);
                if (code) {
                    m_output.CountError();
                    m_output._ModuleMessage(code, entry.m_strPath, entry.m_strName);
                    ++counted;
                    continue;
                }
            }
            pou->SetName(plat::paths::StemName(entry.m_strPath));
            m_pouFiles.push_back(std::move(pou));
        }
    }
    if (counted == 0) result += _ExtractPouData();
    return result + counted;
}

void Dlk_CLinkData::NumberPous() {
    for (const auto& file : m_pouFiles) file->SetPouNumber(m_numbering.PouNumber(file->GetName()));
    std::sort(m_pouFiles.begin(), m_pouFiles.end(),
              [](const auto& a, const auto& b) { return a->GetPouNumber() < b->GetPouNumber(); });
    m_pouRecords.clear();
    m_pouNumbers.clear();
    for (const auto& file : m_pouFiles) {
        m_pouRecords.push_back({file->GetName(), file->GetPouNumber()});
        m_pouNumbers.emplace(plat::text::ToUpperAscii(file->GetName()), file->GetPouNumber());
    }
}

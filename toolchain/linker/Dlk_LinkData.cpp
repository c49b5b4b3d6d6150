#include "toolchain/linker/Dlk_LinkData.h"

#include "toolchain/core/Gclb_Table.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>

Dlk_CLinkData::Dlk_CLinkData() { m_variableMap.reserve(10000); }

Dlk_CLinkData::~Dlk_CLinkData() = default;

void Dlk_CLinkData::_Trace(const std::string& text) const { QzCTrace_CTrace().Trace("Dlk_CLinkData : " + text); }

template <class Reader>
void Dlk_CLinkData::PrepareReader(Reader& reader) const {
    reader.SetMemoryModel(m_pModel);
    reader.SetCodeTable(m_pCodes);
}

int32_t Dlk_CLinkData::Load(const std::string& folder, const std::string& dataExtension, int* flag1, int* flag2) {
    int32_t result = _CreateAllCFUList();

    auto io = std::make_unique<dri_CObjectFileWithManyTAndL>();
    PrepareReader(*io);
    if (const int code = io->GetObjectFile(plat::paths::Join(folder, "IO" + dataExtension))) {
        m_output._ModuleMessage(code);
        return result + code;
    }
    m_ioFiles.push_back(std::move(io));
    if (const int32_t failed = _CreateIOVars(*m_ioFiles.back())) {
        m_output.CountError();
        m_output._Message(dlk_msg::IO_VARIABLES_NOT_CREATED);
        result += failed;
    }

    auto globals = std::make_unique<dri_CObjectFileWithSymb>(m_pLayout);
    PrepareReader(*globals);
    if (const int code = globals->GetObjectFile(plat::paths::Join(folder, "GlobalVariable" + dataExtension)))
        return result + code;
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
            auto pou = std::make_unique<dri_CPouFile>(m_pLayout);
            PrepareReader(*pou);
            pou->SetName(entry.m_strName);
            if (const int code = pou->GetObjectFile(entry.m_strPath, m_pGlobalData, flag1, flag2)) {
                m_output.CountError();
                m_output._ModuleMessage(code);
                ++counted;
                continue;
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

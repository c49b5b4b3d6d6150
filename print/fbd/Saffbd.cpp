#include "print/fbd/Saffbd.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CPainter.h"
#include "editors/graphic/fbd/EDFB_Diagram.h"
#include "print/common/Saf_Bands.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// One loaded POU: its elements, the part of the drawing they cover and
// what its folio count fixed.
struct FbdPrintDocument {
    ~FbdPrintDocument() {
        for (EDFB_CElt* element : elements) delete element;
    }
    EDFB_CEltList elements;
    EDFB_SRect extent{0, 0, 0, 0};
    Saf_Folios folios;
    bool counted = false;
};

std::map<std::string, std::unique_ptr<FbdPrintDocument>>& FbdDocuments() {
    static std::map<std::string, std::unique_ptr<FbdPrintDocument>> documents;
    return documents;
}

FbdPrintDocument* FindFbd(const s_pog* job) {
    auto found = FbdDocuments().find(job->sourcePath);
    return found == FbdDocuments().end() ? nullptr : found->second.get();
}

// The blocks' types as the POU sees them in its project: the variables and
// blocks it may use, from the project's database, which is open while the
// diagram is built.
class FbdBlockTypes {
public:
    explicit FbdBlockTypes(const s_pog& job) {
        if (job.projectFolder.empty() || job.pouId == 0) return;
        std::string init;
        m_server.DsInitialization(init);
        try {
            m_connected = m_server.DsConnect(job.projectFolder, 1, 0, nullptr, nullptr, 0) == 1;
            m_known =
                m_connected && m_variables.GetVarFromAPOU(m_server, 0, job.resourceId, job.pouId);
        } catch (const Ruk_CDataServer::DatabaseError&) {
            m_known = false;
        }
    }
    ~FbdBlockTypes() {
        m_variables.Remove();
        if (m_connected) m_server.DsDisconnect(0);
    }
    FbdBlockTypes(const FbdBlockTypes&) = delete;
    FbdBlockTypes& operator=(const FbdBlockTypes&) = delete;

    // The parameter rows of the block `name` and what it denotes, as the
    // editor finds them; none when the project is not at hand.
    EDFB_ParamRows Rows(const std::string& name, int32_t& category) {
        category = 0;
        int32_t library = 0, pou = 0;
        if (!m_known || !EDFB_ResolveBlockType(m_variables, name, category, library, pou))
            return {};
        try {
            return EDFB_ReadParameterRows(m_server, pou, library);
        } catch (const Ruk_CDataServer::DatabaseError&) {
            return {};
        }
    }

private:
    Ruk_CDataServer m_server{0};
    Bosk_CListVar m_variables;
    bool m_connected = false;
    bool m_known = false;
};

// A block at its stored size, with its pins named after its type's
// parameters as the editor shows them (unnamed when the type is unknown).
EDFB_CElt* BuildPrintedElement(const EDFB_SRecord& record, FbdBlockTypes& types) {
    if (record.kind != EDFB_ERecord::Block && record.kind != EDFB_ERecord::Block1499)
        return EDFB_BuildPlainElement(record, false);
    const int32_t mark =
        record.hasInstanceLine && record.instance != "0" && !record.instance.empty() ? 1 : 0;
    int32_t category = 0;
    const EDFB_ParamRows rows =
        record.kind == EDFB_ERecord::Block ? types.Rows(record.name, category) : EDFB_ParamRows{};
    return new EDFB_CEltFB(record.number, record.name, record.x, record.y, record.width,
                           record.height, record.counts[0], record.counts[1], rows, category, "", 0,
                           mark);
}

// The size the elements cover on the editor's screen at 100 %, from the
// origin (where the editor's view starts) to their right and bottom edges,
// and a margin.
EDFB_SRect Extent(const EDFB_CEltList& elements) {
    const EDFBCtx ctx;
    const QSize size = ctx.SizeToDevice(EDFBCtx::GetElementsExtent(elements));
    return {0, 0, size.width() + kSaffbdMargin, size.height() + kSaffbdMargin};
}

}  // namespace

extern "C" int PogPrnLoad(s_pog* job) {
    if (!job) return 0;
    std::vector<std::string> lines;
    try {
        QzC_CCryptFile stream;
        if (!stream.Open(job->sourcePath, qzc::CFile::modeRead | qzc::CFile::typeText, nullptr,
                         job->keyText.empty() ? nullptr : job->keyText.c_str())) {
            job->error = "The diagram could not be read: " + job->sourcePath + " does not open";
            return 0;
        }
        for (std::string line; stream.ReadString(line);) lines.push_back(line);
        stream.Close();
    } catch (const qzc::CFileException&) {
        job->error = "The diagram could not be read: " + job->sourcePath;
        return 0;
    }
    auto document = std::make_unique<FbdPrintDocument>();
    {
        FbdBlockTypes types(*job);
        EDFB_BuildDiagram(
            EDFB_ReadRecords(lines).records,
            [&types](const EDFB_SRecord& record) { return BuildPrintedElement(record, types); },
            document->elements);
    }
    document->extent = Extent(document->elements);
    FbdDocuments()[job->sourcePath] = std::move(document);
    return 1;
}

extern "C" int PogPrnGetNbFolio(s_pog* job) {
    if (!job) return 0;
    FbdPrintDocument* document = FindFbd(job);
    if (!document) return 0;
    document->folios =
        Saf_LayOutFolios(*job, document->extent.right, document->extent.bottom, {}, kSaffbdMargin);
    document->counted = true;
    return static_cast<int>(document->folios.bands.size());
}

extern "C" void PogPrnDrawFolio(s_pog* job) {
    if (!job || !job->painter) return;
    FbdPrintDocument* document = FindFbd(job);
    if (!document || !document->counted || job->folio >= document->folios.bands.size()) return;
    const QRect band = Saf_BeginFolio(*job, document->folios);
    QPainter& painter = *job->painter;
    EDFBCtx ctx;
    EDFB_ApplyColours(ctx, kEDFB_DefaultColours);
    ctx.SetElementList(&document->elements);
    // Texts as large against the drawing as on the screen (96 dots to the
    // inch), whatever the device's resolution.
    EDFB_CQPainter adapter(painter, {band.left(), band.top(), band.right() + 1, band.bottom() + 1}, 96);
    ctx.PrepareDC(&adapter);
    EDFB_PaintElements(ctx, document->elements);
    ctx.SetDC(nullptr);
    painter.restore();
}

extern "C" void PogPrnRelease(s_pog* job) {
    if (!job) return;
    FbdDocuments().erase(job->sourcePath);
}

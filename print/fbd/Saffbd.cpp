#include "print/fbd/Saffbd.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// A block as the source gives it: its name and pins at their stored size
// (its pins' names come from libraries the print job does not open).
EDFB_CElt* BuildPrintedElement(const EDFB_SRecord& record) {
    if (record.kind != EDFB_ERecord::Block && record.kind != EDFB_ERecord::Block1499)
        return EDFB_BuildPlainElement(record, false);
    const int32_t mark =
        record.hasInstanceLine && record.instance != "0" && !record.instance.empty() ? 1 : 0;
    return new EDFB_CEltFB(record.number, record.name, record.x, record.y, record.width,
                           record.height, record.counts[0], record.counts[1], {}, 0, "", 0, mark);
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
    EDFB_BuildDiagram(EDFB_ReadRecords(lines).records, BuildPrintedElement, document->elements);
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

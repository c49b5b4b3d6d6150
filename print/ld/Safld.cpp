#include "print/ld/Safld.h"

#include <QPainter>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "controls/Nak/Nak_CLDProg.h"
#include "print/common/Saf_Bands.h"

namespace {

// One loaded POU: the LD control that holds and draws its rungs, and what
// its folio count fixed.
struct LdPrintDocument {
    std::unique_ptr<CEDLdCtrl> control;
    NakPoint cells{0, 0};
    Saf_Folios folios;
    bool counted = false;
};

std::map<std::string, std::unique_ptr<LdPrintDocument>>& LdDocuments() {
    static std::map<std::string, std::unique_ptr<LdPrintDocument>> documents;
    return documents;
}

LdPrintDocument* FindLd(const s_pog* job) {
    auto found = LdDocuments().find(job->sourcePath);
    return found == LdDocuments().end() ? nullptr : found->second.get();
}

// The control as the editor sets it up, offscreen: its cells at 100 %, no
// grid, paper white, no selection to be seen.
std::unique_ptr<CEDLdCtrl> MakeLdControl(int32_t naming) {
    auto control = std::make_unique<CEDLdCtrl>();
    control->SetSizeCell(static_cast<uint32_t>(kSafldCellWidth) |
                         (static_cast<uint32_t>(kSafldCellHeight) << 16));
    control->SetModeInfo(12 + (naming >= 1 && naming <= 3 ? naming : 3));
    control->SetGridType(nak_grid::kHidden);
    control->SetBackgroundColor(0xFFFFFF);
    control->SetDrawColor(nak_colour::kSelection, 0xFFFFFF);
    control->SetNewSel({-10, -10, -10, -10});
    return control;
}

// The strip the editor keeps above the first row for the instance name of
// a block on the first rung, kept on paper when that rung's elements start
// on the first row (a rung comment's row gives the name room otherwise).
int32_t TopRoom(const CEDLdCtrl& control) {
    const CLDProg& prog = control.GetProg();
    return prog.RungCount() > 0 && prog.RungElementRow(0) == 0 ? control.TopMargin() : 0;
}

}  // namespace

extern "C" int PogPrnLoad(s_pog* job) {
    if (!job) return 0;
    auto document = std::make_unique<LdPrintDocument>();
    document->control = MakeLdControl(job->ldNaming);
    CLDProg& prog = document->control->GetProg();
    if (!prog.Load(job->sourcePath, job->keyText.empty() ? nullptr : job->keyText.c_str())) {
        job->error = "The diagram could not be read: " + prog.GetLastError();
        return 0;
    }
    prog.GiveSize(document->cells);
    LdDocuments()[job->sourcePath] = std::move(document);
    return 1;
}

extern "C" int PogPrnGetNbFolio(s_pog* job) {
    if (!job) return 0;
    LdPrintDocument* document = FindLd(job);
    if (!document) return 0;
    // The diagram's size on screen, its rung column and the one beyond the
    // last element included, as the editor shows it; cut between rungs.
    const CLDProg& prog = document->control->GetProg();
    const int32_t room = TopRoom(*document->control);
    std::vector<int32_t> cuts;
    for (int32_t rung = 1; rung < prog.RungCount(); ++rung)
        cuts.push_back(room + prog.RungTop(rung) * kSafldCellHeight);
    document->folios =
        Saf_LayOutFolios(*job, (document->cells.x + 1) * kSafldCellWidth,
                         room + document->cells.y * kSafldCellHeight, std::move(cuts), kSafldCellHeight);
    document->counted = true;
    return static_cast<int>(document->folios.bands.size());
}

extern "C" void PogPrnDrawFolio(s_pog* job) {
    if (!job || !job->painter) return;
    LdPrintDocument* document = FindLd(job);
    if (!document || !document->counted || job->folio >= document->folios.bands.size()) return;
    const QRect band = Saf_BeginFolio(*job, document->folios);
    QPainter& painter = *job->painter;
    const int32_t room = TopRoom(*document->control);
    painter.translate(0, room);
    document->control->PaintArea(painter, band.translated(0, -room));
    painter.restore();
}

extern "C" void PogPrnRelease(s_pog* job) {
    if (!job) return;
    LdDocuments().erase(job->sourcePath);
}

#include "print/fc/Saffc.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/qtpaint/Orkfc_CQtPainter.h"
#include "platform/codepage/QtCodePage.h"
#include "print/common/Saf_Bands.h"

namespace {

// The font the chart is measured and drawn with: the editor's view font,
// sized in pixels so that it scales with the drawing.
QFont ChartFont() {
    QFont font = QApplication::font();
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5)));
    return font;
}

// The document's measures of texts, as the editor's view gives them.
class PrintHost : public Orkfc_IDocHost {
public:
    explicit PrintHost(const QFont& font) : m_metrics(font) {}
    int32_t AverageCharWidth() override { return m_metrics.averageCharWidth(); }
    int32_t FontHeight() override { return m_metrics.height(); }
    int32_t TextWidth(const std::string& text) override {
        return m_metrics.horizontalAdvance(plat::codepage::ToQString(text));
    }

private:
    QFontMetrics m_metrics;
};

// One line of what the chart's actions and tests do, printed below the
// chart: the folio it falls on, its baseline there, and whether it is the
// title of an item's code.
struct FcCodeLine {
    uint32_t folio = 0;
    int32_t y = 0;
    std::string text;
    bool title = false;
};

// One loaded chart and what its folio count fixed.
struct FcPrintDocument {
    QFont font = ChartFont();
    PrintHost host{font};
    Orkfc_CDoc chart{&host};
    // The hidden LD control that draws the rungs of LD items' code.
    std::unique_ptr<CEDLdCtrl> ladder = std::make_unique<CEDLdCtrl>();
    Orkfc_Rect extent;
    Saf_Folios folios;
    std::vector<FcCodeLine> code;
    uint32_t folioCount = 0;
    bool counted = false;
};

std::map<std::string, std::unique_ptr<FcPrintDocument>>& FcDocuments() {
    static std::map<std::string, std::unique_ptr<FcPrintDocument>> documents;
    return documents;
}

FcPrintDocument* FindFc(const s_pog* job) {
    auto found = FcDocuments().find(job->sourcePath);
    return found == FcDocuments().end() ? nullptr : found->second.get();
}

// How far right and below its item the model draws an item's shadow on
// paper at the editor's size (the screen's offset and the paper's own).
constexpr int32_t kFcPaperShadow = 20;

// An item with its shadow on paper.
Orkfc_Rect WithShadow(const Orkfc_Rect& box) {
    return {box.left, box.top, box.right + kFcPaperShadow, box.bottom + kFcPaperShadow};
}

// The chart's extent from its top: every item with its shadow and the
// margin the editor scrolls to.
Orkfc_Rect ExtentOf(const Orkfc_CDoc& chart) {
    Orkfc_Rect extent{0, 0, 0, 0};
    bool first = true;
    for (const Orkfc_CItem* item : chart.Items()) {
        const Orkfc_Rect box = item->Region().Box();
        if (box.IsEmpty()) continue;
        const Orkfc_Rect grown = WithShadow(box).Grown(10);
        extent.left = first ? grown.left : std::min(extent.left, grown.left);
        extent.right = first ? grown.right : std::max(extent.right, grown.right);
        extent.bottom = std::max(extent.bottom, grown.bottom);
        first = false;
    }
    return extent;
}

// Where the chart may be cut: just above an item or below its shadow, where
// no item or shadow but a link is crossed (chart units from the extent's
// top).
std::vector<int32_t> CutsOf(const Orkfc_CDoc& chart, const Orkfc_Rect& extent) {
    std::vector<Orkfc_Rect> boxes;
    for (const Orkfc_CItem* item : chart.Items())
        if (!item->Is(Orkfc_Kind::link) && !item->Region().Box().IsEmpty())
            boxes.push_back(WithShadow(item->Region().Box()));
    std::vector<int32_t> cuts;
    for (const Orkfc_Rect& box : boxes)
        for (int32_t y : {box.top - 3, box.bottom + 3}) {
            const bool free = std::none_of(
                boxes.begin(), boxes.end(),
                [y](const Orkfc_Rect& other) { return other.top - 2 < y && y < other.bottom + 2; });
            if (free && y > extent.top && y < extent.bottom) cuts.push_back(y - extent.top);
        }
    return cuts;
}

const char* LanguageName(int32_t language) {
    switch (language) {
        case ORKFC_LANG_ST: return "ST";
        case ORKFC_LANG_LD: return "LD";
        case ORKFC_LANG_IL: return "IL";
        default: return "";
    }
}

// The print font's measures on the device the job draws on.
QFontMetrics FcDeviceMetrics(const s_pog& job) {
    return job.painter && job.painter->device() ? QFontMetrics(job.font, job.painter->device())
                                                : QFontMetrics(job.font);
}

// The code of the chart's items that have some, in the chart's order (top
// to bottom, then left to right): a title line ("S02   Fill   ST") and the
// code's lines, from a line below the chart on, a further folio when a line
// does not fit.
std::vector<FcCodeLine> LayOutCode(const Orkfc_CDoc& chart, const s_pog& job, uint32_t chartFolios) {
    std::vector<FcCodeLine> lines;
    const QFontMetrics metrics = FcDeviceMetrics(job);
    const int32_t height = std::max(1, metrics.height());
    uint32_t folio = chartFolios > 0 ? chartFolios - 1 : 0;
    int32_t y = job.lastChartArea.bottom + height;
    int32_t bottom = folio == 0 ? job.firstArea.bottom : job.nextArea.bottom;
    const auto place = [&](const std::string& text, bool title) {
        if (y + height > bottom && y > job.nextArea.top) {
            ++folio;
            y = job.nextArea.top;
            bottom = job.nextArea.bottom;
        }
        y += height;
        lines.push_back({folio, y - metrics.descent(), text, title});
    };
    for (const Orkfc_CItem* item : chart.GetSortedItems()) {
        const std::string code = item->GetCode();
        if (code.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        place(item->GetRefName(true) + "   " + item->GetName() + "   " + LanguageName(item->GetLanguage()), true);
        for (size_t at = 0; at < code.size();) {
            size_t end = code.find('\n', at);
            if (end == std::string::npos) end = code.size();
            std::string line = code.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            place(line, false);
            at = end + 1;
        }
    }
    return lines;
}

void DrawCode(const FcPrintDocument& document, const s_pog& job, QPainter& painter) {
    painter.save();
    QFont bold = job.font;
    bold.setBold(true);
    const Pog_SRect& area = Saf_FolioArea(job);
    const int32_t indent = FcDeviceMetrics(job).averageCharWidth() * 2;
    painter.setPen(Qt::black);
    for (const FcCodeLine& line : document.code) {
        if (line.folio != job.folio) continue;
        painter.setFont(line.title ? bold : job.font);
        painter.drawText(area.left + (line.title ? 0 : indent), line.y, plat::codepage::ToQString(line.text));
    }
    painter.restore();
}

}  // namespace

extern "C" int PogPrnLoad(s_pog* job) {
    if (!job) return 0;
    auto document = std::make_unique<FcPrintDocument>();
    document->ladder->hide();
    if (!document->chart.LoadFromFile(job->sourcePath,
                                      job->keyText.empty() ? "" : job->keyText.c_str())) {
        job->error = "The flow chart could not be read from " + job->sourcePath + ".";
        return 0;
    }
    document->chart.UpdateExtent();
    FcDocuments()[job->sourcePath] = std::move(document);
    return 1;
}

extern "C" int PogPrnGetNbFolio(s_pog* job) {
    if (!job) return 0;
    FcPrintDocument* document = FindFc(job);
    if (!document) return 0;
    document->extent = ExtentOf(document->chart);
    document->folios = Saf_LayOutFolios(*job, document->extent.Width(), document->extent.Height(),
                                        CutsOf(document->chart, document->extent), 1);
    document->counted = true;
    const auto chartFolios = static_cast<uint32_t>(document->folios.bands.size());
    document->code.clear();
    if (job->folio != kPogChartFoliosOnly) document->code = LayOutCode(document->chart, *job, chartFolios);
    document->folioCount = document->code.empty() ? chartFolios : std::max(chartFolios, document->code.back().folio + 1);
    return static_cast<int>(document->folioCount);
}

extern "C" void PogPrnDrawFolio(s_pog* job) {
    if (!job || !job->painter) return;
    FcPrintDocument* document = FindFc(job);
    if (!document || !document->counted || job->folio >= document->folioCount) return;
    DrawCode(*document, *job, *job->painter);
    if (job->folio >= document->folios.bands.size()) return;
    const Saf_Band& band = document->folios.bands[job->folio];
    const Pog_SRect& area = Saf_FolioArea(*job);
    const Orkfc_Rect& extent = document->extent;
    const int32_t top = extent.top + band.start, bottom = extent.top + band.end;
    // The chart is zoomed, not the painter: the paper's shadows and margins
    // stay in device units, as the model draws them for a printer.
    const int32_t zoom = std::max(1, static_cast<int32_t>(document->folios.scale * 100 + 0.5));
    auto z = [zoom](int32_t v) { return Orkfc_MulDiv(v, zoom, 100); };
    QPainter& painter = *job->painter;
    painter.save();
    painter.translate(area.left - z(extent.left), area.top - z(top));
    painter.setClipRect(QRect(z(extent.left), z(top), z(extent.Width()), z(bottom - top)));
    QFont font = document->font;
    font.setPixelSize(std::max(1, z(font.pixelSize())));
    painter.setFont(font);
    Orkfc_CQtPainter surface(painter, document->ladder.get());
    Orkfc_DrawContext dc;
    dc.painter = &surface;
    dc.printing = true;
    dc.zoom = zoom;
    document->chart.DrawItems(dc, {extent.left, top, extent.right, bottom});
    painter.restore();
}

extern "C" void PogPrnRelease(s_pog* job) {
    if (!job) return;
    FcDocuments().erase(job->sourcePath);
}

#include "print/sfc/Safsfc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>

#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "controls/Nak/Nak_CLDProg.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/usermsg/UserMessages.h"
#include "print/sfc/Safsfc_Layout.h"
#include "print/sfc/Safsfc_PrnDraw.h"

namespace {

// One line of the code printed below the chart: the folio it falls on and
// its baseline there.
struct CodeLine {
    uint32_t folio;
    int32_t y;
    std::string text;
    bool title;
    // A graphic LD block drawn as its diagram: `text` is its source, `y`
    // the top of the part on this folio, `height` that part's height and
    // `shown` the height of the diagram printed on the folios before.
    bool diagram = false;
    int32_t height = 0;
    int32_t shown = 0;
    // The key text of the block the line belongs to.
    std::string key;
};

// One code block: its title line, its code lines, and the source of a
// graphic LD block (empty for the others), which is drawn as a diagram.
struct CodeBlock {
    std::string title;
    std::vector<std::string> lines;
    std::string diagram;
    // "%d,%s" of the block's place in the print order and its code text,
    // by which the code printer knows the block on every folio.
    std::string key;
};

// The cells of a printed LD diagram, in device units at 300 dpi.
constexpr int32_t kLdCellWidth = 60, kLdCellHeight = 40;

// One loaded POU: its chart elements and what its folio count fixed.
struct PrintDocument {
    Lyrsf_CEltList elements;
    Safsfc_Rect extent;
    Safsfc_Layout layout;
    std::vector<CodeLine> code;
    int32_t folios = 0;
    bool counted = false;
    ~PrintDocument() {
        for (Lyrsf_CElt* e : elements) delete e;
    }
};

std::map<std::string, std::unique_ptr<PrintDocument>>& Documents() {
    static std::map<std::string, std::unique_ptr<PrintDocument>> documents;
    return documents;
}

PrintDocument* Find(const s_pog* job) {
    auto found = Documents().find(job->sourcePath);
    return found == Documents().end() ? nullptr : found->second.get();
}

Safsfc_Rect RectOf(const Pog_SRect& r) { return {r.left, r.top, r.right, r.bottom}; }
Pog_SRect PogRectOf(const Safsfc_Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// An element's rectangle on paper, in chart units; false when it has
// none. Steps and transitions are one cell (the editor adds the room of
// their actions and conditions, which are printed below the chart); a
// link covers its points, a jump two units lower for its arrow.
bool PrintRect(Lyrsf_CElt& element, Lyrsf_Rect& r) {
    switch (element.GetKind()) {
    case Lyrsf_CElt::KIND_STEP:
    case Lyrsf_CElt::KIND_TRANSITION: {
        const Lyrsf_Point at = element.GetPosition();
        r = {at.x, at.y, at.x + Lyrsf_CCtx::CELL_WIDTH, at.y + Lyrsf_CCtx::CELL_HEIGHT};
        return true;
    }
    case Lyrsf_CElt::KIND_LINK: {
        const auto& link = static_cast<const Lyrsf_CLnk&>(element);
        if (link.GetPoints().empty()) return false;
        r = {10000, 10000, 0, 0};
        for (const Lyrsf_Point& p : link.GetPoints()) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
        if (link.IsJump()) r.bottom += 2;
        return true;
    }
    default:
        return element.GetRect(r, nullptr) != 0;
    }
}

// The chart's extent over the rectangles of all its elements.
Safsfc_Rect ExtentOf(PrintDocument& document) {
    Safsfc_Rect extent;
    bool first = true;
    for (Lyrsf_CElt* element : document.elements) {
        Lyrsf_Rect r;
        if (!PrintRect(*element, r)) continue;
        if (first) {
            extent = {r.left, r.top, r.right, r.bottom};
            first = false;
            continue;
        }
        extent.left = std::min(extent.left, r.left);
        extent.top = std::min(extent.top, r.top);
        extent.right = std::max(extent.right, r.right);
        extent.bottom = std::max(extent.bottom, r.bottom);
    }
    return extent;
}

// A step on paper: its box with a shadow, a second box inside for the
// initial step, the name centred in the inner box, and the stubs of its
// links above and below. Its actions are printed as code below the chart.
void DrawPrintedStep(const Lyrsf_CStep& step, Lyrsf_CPrnDraw& context) {
    constexpr int32_t w = Lyrsf_CCtx::CELL_WIDTH, h = Lyrsf_CCtx::CELL_HEIGHT;
    const Lyrsf_Point at = step.GetPosition();
    const int32_t x = at.x, y = at.y;
    Lyrsf_Rect inner{x + 2, y + 2, x + w - 2, y + h - 2};
    context.DrawBox(inner.left, inner.top, inner.right, inner.bottom, 0, 1);
    if (step.GetType()) {
        inner = {x + 3, y + 3, x + w - 3, y + h - 3};
        context.DrawBox(inner.left, inner.top, inner.right, inner.bottom, 0, 0);
    }
    context.DrawBoxedText(step.GetName(), inner, Lyrsf_CDraw::ALIGN_CENTRE);
    context.DrawLine(x + w / 2, y + 1, x + w / 2, y + 2, 0);
    context.DrawLine(x + w / 2, y + h - 1, x + w / 2, y + h - 2, 0);
}

// The first line of a transition's condition, " ..." after it when more
// follow; empty when it has none.
std::string ConditionLine(const Lyrsf_CTrs& transition) {
    const Lyrsf_CParam& param = transition.GetParam();
    if (param.GetBlockCount() < 1) return std::string();
    const std::string code = param.GetCode(1);
    const size_t start = code.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return std::string();
    const size_t end = code.find_first_of("\r\n", start);
    std::string line = code.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (end != std::string::npos && code.find_first_not_of(" \t\r\n", end) != std::string::npos) line += " ...";
    return line;
}

// The words of `text` in lines narrower than `width` device units; a word
// wider than that stands whole on a line of its own.
std::vector<std::string> WrapWords(const std::string& text, int32_t width,
                                   const QFontMetrics& metrics) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() &&
            metrics.horizontalAdvance(plat::codepage::ToQString(longer)) >= width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The font's measures on the device the job draws on (a printer's far
// finer than the screen's).
QFontMetrics DeviceMetrics(const s_pog& job) {
    return job.painter && job.painter->device() ? QFontMetrics(job.font, job.painter->device())
                                                : QFontMetrics(job.font);
}

// The device units from a folio area's left edge to the chart's x 0: the
// chart is centred when it is narrower than the first folio's area.
int32_t ChartOffset(const PrintDocument& document, const s_pog& job) {
    const int32_t zoom = document.layout.zoom;
    const int32_t slack =
        (job.firstArea.right - job.firstArea.left) - zoom * document.extent.Width();
    return slack > 0 ? slack / 2 - zoom * document.extent.left : -zoom * document.extent.left;
}

// A transition's condition as printed beside it, whole: its first line on
// as many lines as its box needs, the box reaching right up to the nearest
// element on the transition's row, or to the folios' right edge.
struct PrintedCondition {
    std::vector<std::string> lines;
    int32_t left = 0;      // device units from the chart's origin
    int32_t baseline = 0;  // of the first line, beside the transition's name
    int32_t height = 1;    // from one line to the next
    // The chart row below its last line, in chart units.
    int32_t Bottom(const QFontMetrics& metrics, int32_t zoom) const {
        const int32_t last =
            baseline + height * static_cast<int32_t>(std::max<size_t>(lines.size(), 1) - 1);
        return (last + metrics.descent() + zoom - 1) / zoom;
    }
};

PrintedCondition ConditionOf(const PrintDocument& document, const Lyrsf_CTrs& transition,
                             const s_pog& job, const QFontMetrics& metrics) {
    constexpr int32_t w = Lyrsf_CCtx::CELL_WIDTH, h = Lyrsf_CCtx::CELL_HEIGHT;
    const int32_t zoom = std::max(document.layout.zoom, 1);
    const Lyrsf_Point at = transition.GetPosition();
    const int32_t areaWidth =
        std::min(job.firstArea.right - job.firstArea.left, job.nextArea.right - job.nextArea.left);
    int32_t right = (areaWidth - ChartOffset(document, job)) / zoom;
    for (Lyrsf_CElt* element : document.elements) {
        Lyrsf_Rect r;
        if (element == &transition || !PrintRect(*element, r)) continue;
        if (r.left > at.x + w && r.left < right && r.top < at.y + h && r.bottom > at.y)
            right = r.left;
    }
    PrintedCondition condition;
    condition.height = std::max(1, metrics.height());
    condition.left = (at.x + w + 4) * zoom + 1;
    // Its first line in the middle of the name's box, below the bar.
    condition.baseline =
        (at.y + h / 2) * zoom + (4 * zoom - condition.height) / 2 - 1 + metrics.ascent();
    condition.lines =
        WrapWords(ConditionLine(transition), std::max(right - (at.x + w + 4), 1) * zoom, metrics);
    return condition;
}

// The chart's bottom row with the conditions wrapped below their
// transitions, in chart units.
int32_t BottomWithConditions(const PrintDocument& document, const s_pog& job) {
    const QFontMetrics metrics = DeviceMetrics(job);
    int32_t bottom = document.extent.bottom;
    for (Lyrsf_CElt* element : document.elements)
        if (element->GetKind() == Lyrsf_CElt::KIND_TRANSITION)
            bottom = std::max(
                bottom,
                ConditionOf(document, static_cast<const Lyrsf_CTrs&>(*element), job, metrics)
                    .Bottom(metrics, document.layout.zoom));
    return bottom;
}

// A transition on paper: its line, its bar, its name left of the bar's
// right end and its condition beside it, where the editor shows it. The
// whole condition is also printed as code below the chart.
void DrawPrintedTransition(const Lyrsf_CTrs& transition, const PrintedCondition& condition,
                           Lyrsf_CPrnDraw& context) {
    constexpr int32_t w = Lyrsf_CCtx::CELL_WIDTH, h = Lyrsf_CCtx::CELL_HEIGHT;
    const Lyrsf_Point at = transition.GetPosition();
    const int32_t x = at.x, y = at.y;
    context.DrawLine(x + w / 2, y + 1, x + w / 2, y + h - 1, 0);
    context.DrawLine(x + w / 2 + 3, y + h / 2, x + w / 2 - 3, y + h / 2, 0);
    context.DrawBoxedText(transition.GetName(), {x + w / 2 + 1, y + h / 2, x + w + 3, y + h / 2 + 4},
                          Lyrsf_CDraw::ALIGN_LEFT);
    int32_t line = 0;
    for (const std::string& text : condition.lines)
        context.DrawTextLine(condition.left, condition.baseline + condition.height * line++, text);
}

// Draws the chart band of the job's folio with `painter`; true when an
// element lay in the band.
bool DrawChart(PrintDocument& document, const s_pog& job, QPainter& painter, const QPoint& shift) {
    const Safsfc_Layout& layout = document.layout;
    const Safsfc_Rect first = RectOf(job.firstArea), next = RectOf(job.nextArea);
    const int32_t zoom = layout.zoom;
    const int32_t offset = ChartOffset(document, job);
    int32_t start = 0, end = 0;
    Safsfc_Band(layout, job.folio, start, end);
    const Safsfc_Rect& area = job.folio == 0 ? first : next;

    painter.save();
    painter.setFont(job.font);
    const QFontMetrics metrics = painter.fontMetrics();
    // The band of the folio's rows, at the top of its area; lines one dot
    // wide at the reference resolution, as wide on paper on a finer printer.
    Lyrsf_CPrnDraw context(job.font);
    context.SetZoom(zoom, zoom);
    context.SetPainter(&painter, QPen(Qt::black, Safsfc_Dots(1, layout.dpi)));
    context.SetOrigin(QPoint(area.left + offset - shift.x(), area.top - shift.y()));
    context.SetBand(start, end);
    context.SetShadowOffset(Safsfc_Dots(20, layout.dpi));
    // A jump names its target from the chart's elements.
    context.SetElementList(&document.elements);
    bool drawn = false;
    for (Lyrsf_CElt* element : document.elements) {
        Lyrsf_Rect r;
        if (!PrintRect(*element, r)) continue;
        const bool transition = element->GetKind() == Lyrsf_CElt::KIND_TRANSITION;
        PrintedCondition condition;
        if (transition) {
            condition =
                ConditionOf(document, static_cast<const Lyrsf_CTrs&>(*element), job, metrics);
            r.bottom = std::max(r.bottom, condition.Bottom(metrics, zoom));
        }
        if (zoom * r.bottom > start && zoom * r.top < end) {
            if (element->GetKind() == Lyrsf_CElt::KIND_STEP)
                DrawPrintedStep(static_cast<const Lyrsf_CStep&>(*element), context);
            else if (transition)
                DrawPrintedTransition(static_cast<const Lyrsf_CTrs&>(*element), condition, context);
            else
                element->Draw(context);
            drawn = true;
        }
    }
    painter.restore();
    return drawn;
}

// The steps and transitions met along the chart's flow from `start`: each
// element goes on with its first successor, a divergence with each of its
// branches in order; the walk stops at an element already met (by this
// walk or an earlier one, whose walk went on from there already).
void CollectFlow(const Lyrsf_CElt* start, std::unordered_set<const Lyrsf_CElt*>& met,
                 std::vector<const Lyrsf_CElt*>& flow) {
    std::vector<const Lyrsf_CElt*> stack{start};
    while (!stack.empty()) {
        const Lyrsf_CElt* e = stack.back();
        stack.pop_back();
        if (!e || !met.insert(e).second) continue;
        const int32_t kind = e->GetKind();
        if (kind == Lyrsf_CElt::KIND_STEP || kind == Lyrsf_CElt::KIND_TRANSITION) flow.push_back(e);
        if (kind == Lyrsf_CElt::KIND_AND_DIV || kind == Lyrsf_CElt::KIND_OR_DIV) {
            const std::vector<Lyrsf_CElt*> branches = e->NameSuccessors();
            stack.insert(stack.end(), branches.rbegin(), branches.rend());
        } else {
            stack.push_back(e->FirstNext());
        }
    }
}

// The name of a code block's language in its title line.
std::string LanguageTitle(const std::string& language) {
    if (language == "Boo") return "BOOL";
    if (language == "SFC Child") return "SFC";
    return language;
}

// The code blocks of the chart: those of the first step or transition of
// the chart's text, then those of the elements that follow it along the
// flow, and so on from the first element not yet met. Each is a title line
// ("S3   N ST P1" for an action, "T1   ST" for a condition) and its code
// lines; an empty code prints as one blank.
std::vector<CodeBlock> CodeBlocks(const PrintDocument& document) {
    // The walks start, in turn, from the elements with code in the order of
    // their place in the chart: row by row from the top, each row from the
    // left (the chart's text may list them in any order).
    std::vector<const Lyrsf_CElt*> starts;
    for (const Lyrsf_CElt* e : document.elements) {
        const int32_t kind = e->GetKind();
        if (kind == Lyrsf_CElt::KIND_STEP ? static_cast<const Lyrsf_CStep*>(e)->GetParam().GetBlockCount() > 0
            : kind == Lyrsf_CElt::KIND_TRANSITION
                ? static_cast<const Lyrsf_CTrs*>(e)->GetParam().GetBlockCount() > 0
                : false)
            starts.push_back(e);
    }
    std::stable_sort(starts.begin(), starts.end(), [](const Lyrsf_CElt* a, const Lyrsf_CElt* b) {
        const Lyrsf_Point pa = a->GetPosition(), pb = b->GetPosition();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    std::vector<const Lyrsf_CElt*> order;
    std::unordered_set<const Lyrsf_CElt*> met;
    for (const Lyrsf_CElt* e : starts)
        if (!met.count(e)) CollectFlow(e, met, order);
    std::vector<CodeBlock> blocks;
    for (const Lyrsf_CElt* e : order) {
        const bool step = e->GetKind() == Lyrsf_CElt::KIND_STEP;
        const Lyrsf_CParam& param = step ? static_cast<const Lyrsf_CStep*>(e)->GetParam()
                                         : static_cast<const Lyrsf_CTrs*>(e)->GetParam();
        for (int32_t block = 0; block < param.GetBlockCount(); ++block) {
            const int32_t row = 2 * block + 1;
            const std::string language = LanguageTitle(param.GetLanguage(row));
            std::string title = step ? e->GetName() + "   " + param.GetQualifier(row) + " " + language + " " +
                                           param.GetBlockName(row)
                                     : e->GetName() + "   " + language;
            std::vector<std::string> lines;
            std::string code = param.GetCode(row);
            if (code.empty()) code = " ";
            size_t at = 0;
            while (at <= code.size()) {
                size_t end = code.find('\n', at);
                if (end == std::string::npos) end = code.size();
                std::string line = code.substr(at, end - at);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty() || end < code.size()) lines.push_back(line);
                at = end + 1;
            }
            // Rungs ("BOF" ... "EOF") are drawn as their diagram; an LD
            // diagram of the other kind is printed as its text.
            std::string diagram;
            if (param.GetLanguageKind(row) == Lyrsf_CParam::LANGUAGE_KIND_RUNGS)
                diagram = code.rfind("#info=", 0) == 0 ? code : "#info= RVL\n" + code + "\n#end_info\n";
            std::string key = std::to_string(blocks.size()) + "," + code;
            blocks.push_back({std::move(title), std::move(lines), std::move(diagram), std::move(key)});
        }
    }
    return blocks;
}

// Places the code lines below the chart, from the last chart area's bottom
// on, a further folio when a line does not fit; the folios in all.
int32_t LayOutCode(PrintDocument& document, const s_pog& job) {
    document.code.clear();
    // The lines are as high as the font on the device they are drawn on
    // (a printer's far finer than the screen's).
    const QFontMetrics metrics = DeviceMetrics(job);
    const int32_t height = std::max(1, metrics.height());
    const Pog_SRect& next = job.nextArea;
    uint32_t folio = document.layout.folios > 0 ? static_cast<uint32_t>(document.layout.folios - 1) : 0;
    int32_t y = job.lastChartArea.bottom;
    int32_t bottom = folio == 0 ? job.firstArea.bottom : next.bottom;
    auto room = [&](int32_t needed) {
        // A further folio when it does not fit; what is higher than a whole
        // folio starts at its top and is cut at its bottom.
        if (y + needed > bottom && y > next.top) {
            ++folio;
            y = next.top;
            bottom = next.bottom;
        }
    };
    for (const CodeBlock& block : CodeBlocks(document)) {
        auto place = [&](const std::string& text, bool isTitle) {
            room(height);
            y += height;
            document.code.push_back({folio, y - metrics.descent(), text, isTitle, false, 0, 0, block.key});
        };
        place(block.title, true);
        CLDProg rungs;
        NakPoint cells{0, 0};
        if (!block.diagram.empty() && rungs.LoadSourceText(block.diagram)) rungs.GiveSize(cells);
        if (cells.y > 0) {
            // A diagram goes whole onto a folio when one can hold it; a
            // taller one is cut between its rows and goes on at the top of
            // the next folios.
            const int32_t cellHeight = Safsfc_Dots(kLdCellHeight, document.layout.dpi);
            const int32_t diagramHeight = cells.y * cellHeight;
            const int32_t folioRows = std::max(1, (next.bottom - next.top) / cellHeight);
            if (cells.y <= folioRows) room(diagramHeight);
            else room(cellHeight);
            for (int32_t shown = 0; shown < diagramHeight;) {
                if (shown > 0) {
                    ++folio;
                    y = next.top;
                    bottom = next.bottom;
                }
                const int32_t rows = std::max(1, (bottom - y) / cellHeight);
                const int32_t part = std::min(diagramHeight - shown, rows * cellHeight);
                document.code.push_back({folio, y, block.diagram, false, true, part, shown, block.key});
                y += part;
                shown += part;
            }
            continue;
        }
        for (const std::string& line : block.lines) place(line, false);
    }
    if (document.code.empty()) return document.layout.folios;
    return static_cast<int32_t>(document.code.back().folio) + 1;
}

void DrawCode(const PrintDocument& document, const s_pog& job, QPainter& painter) {
    painter.save();
    QFont bold = job.font;
    bold.setBold(true);
    const int32_t left = job.folio == 0 ? job.firstArea.left : job.nextArea.left;
    std::unique_ptr<CEDLdCtrl> ladder;
    for (const CodeLine& line : document.code) {
        if (line.folio != job.folio) continue;
        if (line.diagram) {
            if (!ladder) {
                // The LD control draws offscreen: names only, no grid, and a
                // selection in the background's colour.
                ladder = std::make_unique<CEDLdCtrl>();
                const int32_t dpi = document.layout.dpi;
                ladder->zoom((static_cast<uint32_t>(Safsfc_Dots(kLdCellWidth, dpi)) << 16) |
                                 static_cast<uint32_t>(Safsfc_Dots(kLdCellHeight, dpi)),
                             2);
                ladder->SetModeInfo(13);
                ladder->SetGridType(nak_grid::kHidden);
                ladder->SetBackgroundColor(0xFFFFFF);
                ladder->SetDrawColor(nak_colour::kSelection, 0xFFFFFF);
            }
            if (!ladder->GetProg().LoadSourceText(line.text)) continue;
            const int32_t width = (job.folio == 0 ? job.firstArea.right : job.nextArea.right) - left;
            const int32_t bottom = job.folio == 0 ? job.firstArea.bottom : job.nextArea.bottom;
            painter.save();
            painter.setClipRect(QRect(left, line.y, width, std::min(line.height, bottom - line.y)));
            painter.translate(left, line.y - line.shown);
            ladder->PaintArea(painter, QRect(0, line.shown, width, line.height));
            painter.restore();
            continue;
        }
        painter.setFont(line.title ? bold : job.font);
        painter.setPen(Qt::black);
        painter.drawText(left + (line.title ? 0 : Safsfc_Dots(20, document.layout.dpi)), line.y,
                         plat::codepage::ToQString(line.text));
    }
    painter.restore();
}

// The file part of a path.
std::string FileName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

namespace {

// What the chart's reading has to say while printing (a graphic element
// of a kind the print does not know) goes to the user in a plain box.
class PrintReadingHost : public Lyrsf_ICtxHost {
public:
    void ShowMessage(const std::string& text) override {
        plat::usermsg::MessageBox(text, "", plat::usermsg::MB_OK);
    }
};

}  // namespace

extern "C" int PogPrnLoad(s_pog* job) {
    if (!job) return 0;
    auto document = std::make_unique<PrintDocument>();
    const char* key = job->keyText.empty() ? nullptr : job->keyText.c_str();
    PrintReadingHost host;
    if (!Lyrsf_CChartText::ReadText(job->sourcePath, key, document->elements, &host)) {
        job->error = "could not open " + job->sourcePath;
        return 0;
    }
    Documents()[job->sourcePath] = std::move(document);
    return 1;
}

extern "C" int PogPrnGetNbFolio(s_pog* job) {
    if (!job) return 0;
    PrintDocument* document = Find(job);
    if (!document) return 0;
    document->extent = ExtentOf(*document);
    // The layout's sizes follow the resolution of the device printed on (a
    // job without one is laid out for the reference resolution).
    const int32_t dpi = job->painter && job->painter->device()
                            ? job->painter->device()->logicalDpiX()
                            : kSafsfcReferenceDpi;
    document->layout =
        Safsfc_LayOut(document->extent, RectOf(job->firstArea), RectOf(job->nextArea), dpi);
    // Conditions wrapped below their transitions lengthen the chart (its
    // width, and so its zoom, stay).
    if (document->layout.error.empty()) {
        const int32_t bottom = BottomWithConditions(*document, *job);
        if (bottom > document->extent.bottom) {
            document->extent.bottom = bottom;
            document->layout =
                Safsfc_LayOut(document->extent, RectOf(job->firstArea), RectOf(job->nextArea), dpi);
        }
    }
    document->counted = true;
    job->lastChartArea = PogRectOf(document->layout.lastChartArea);
    if (!document->layout.error.empty()) {
        job->error = document->layout.error;
        return -1;
    }
    document->folios = document->layout.folios;
    if (job->folio == kPogChartFoliosOnly) {
        document->code.clear();
        return document->folios;
    }
    document->folios = LayOutCode(*document, *job);
    return document->folios;
}

extern "C" void PogPrnDrawFolio(s_pog* job) {
    if (!job) return;
    PrintDocument* document = Find(job);
    if (!document || !document->counted || !document->layout.error.empty()) return;
    if (job->folio >= static_cast<uint32_t>(document->folios)) return;
    // The code is drawn on the device in every mode.
    if (job->painter) DrawCode(*document, *job, *job->painter);
    if (job->folio >= static_cast<uint32_t>(document->layout.folios)) return;
    if (job->outputMode == POG_OUTPUT_DEVICE) {
        if (job->painter) DrawChart(*document, *job, *job->painter, {});
        return;
    }
    // A picture holds the folio's chart area alone. Pictures are vector
    // drawings in SVG files (named ".svg" after their content) and images
    // on the clipboard: the platform has no enhanced metafile to write or to
    // paste, nor a document application driven through automation.
    const Pog_SRect& area = job->folio == 0 ? job->firstArea : job->nextArea;
    const QSize size(std::max(1, area.right - area.left), std::max(1, area.bottom - area.top));
    const QPoint shift(area.left, area.top);
    if (job->outputMode == POG_OUTPUT_PICTURE) {
        const std::string path = job->picturePath + std::to_string(job->pictureCounter) + ".svg";
        QBuffer svg;
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(plat::codepage::Utf8ToQString(FileName(job->sourcePath)));
        bool drawn = false;
        {
            QPainter painter(&generator);
            drawn = DrawChart(*document, *job, painter, shift);
        }
        if (!drawn) return;
        QFile file(plat::codepage::Utf8ToQString(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(svg.data()) != svg.data().size())
            job->error = "The picture " + path + " cannot be written";
        if (job->pictureSink) *job->pictureSink << "<" << FileName(path) << ">\n";
        ++job->pictureCounter;
        return;
    }
    if (job->outputMode == POG_OUTPUT_CLIPBOARD) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            DrawChart(*document, *job, painter, shift);
        }
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);
    }
}

extern "C" void PogPrnRelease(s_pog* job) {
    if (!job) return;
    Documents().erase(job->sourcePath);
}

std::vector<std::string> Safsfc_CodeKeys(const s_pog& job) {
    std::vector<std::string> keys;
    if (const PrintDocument* document = Find(&job))
        for (const CodeLine& line : document->code)
            if (line.title) keys.push_back(line.key);
    return keys;
}

std::vector<std::string> Safsfc_CodeTitles(const s_pog& job) {
    std::vector<std::string> titles;
    if (const PrintDocument* document = Find(&job))
        for (const CodeBlock& block : CodeBlocks(*document)) titles.push_back(block.title);
    return titles;
}

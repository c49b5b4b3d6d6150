/*
 * Turns build and check messages into rows of the output list and computes the zoom values the
 * option bar applies. A message comes in live through OnBuildLine or from a stored file through
 * ShowPouMessages; both let ParseLine rewrite it in place and store its kind on the row, which
 * decides whether a double click passes the row on. ShowPouMessages also sets the POU path such a
 * double click sends. FittedZoom and ZoomSection both ask the main frame for a zoomed code view
 * first and the chart second, so the fit and the settings section concern the same view.
 */
#include "editors/sfc/Lyrsf_CBars.h"

#include <QListWidgetItem>
#include <algorithm>
#include <fstream>

#include "editors/graphic/Vek_COutputBar.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "platform/text/Text.h"

namespace {

constexpr int kKindRole = Qt::UserRole + 1;

// What follows the first "::"; without one, all but the first character.
std::string AfterDoubleColon(const std::string& text) {
    const size_t at = text.find("::");
    const size_t from = at == std::string::npos ? 1 : at + 2;
    // substr throws when the start lies past the end, as it would for an empty text, where the
    // start is 1.
    return from >= text.size() ? std::string() : text.substr(from);
}

std::string Drop(const std::string& text, size_t count) { return count >= text.size() ? std::string() : text.substr(count); }

// A path as the message lines name it, for comparing: one kind of
// separator, lower case.
std::string Comparable(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return path;
}

// The number of an output line's kind: its leading digits (0 without).
int LineKindNumber(const std::string& text) {
    long value = 0;
    size_t i = 0;
    // The cap on the value stops a long run of digits before it can overflow: at most seven digits
    // are taken, which fits an int.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(value);
}

}  // namespace

Lyrsf_COutputBar::Lyrsf_COutputBar(QWidget* parent) : CBuildBar(parent) {
    setWindowTitle(QString::fromStdString(Lyrsf_Str(LYRSF_IDS_OUTPUT)));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && item->data(kKindRole).toInt() == 2)
            emit messageActivated(m_strPouPath, item->text().toStdString());
    });
}

int Lyrsf_COutputBar::ParseLine(std::string& line) {
    if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        line.clear();
        return -1;
    }
    const int kind = LineKindNumber(line.substr(0, colon)) & 0xFFFF;
    switch (kind) {
    case 0:
    // These kinds keep only what follows the path: "0:c:/p/a::Ready" loses "0:c" here, then
    // everything up to the "::", and leaves "Ready".
    case 3: line = AfterDoubleColon(Drop(line, 3)); break;
    case 1: line = AfterDoubleColon(Drop(line, 2)); break;
    case 2: {
        size_t at = std::string::npos;
        // Finds the third colon, counting the one after the kind and the one of a drive letter.
        // "2:C:/p/a:12,5:E10:Bad name" thus leaves "12,5:E10:Bad name", which is put together
        // again as "Err E10:(12,5):Bad name". With fewer than three colons the line is emptied and
        // so not shown.
        for (size_t i = 0, from = 0; i < 3; ++i, from = at + 1)
            if ((at = line.find(':', from)) == std::string::npos) break;
        if (at == std::string::npos) {
            line.clear();
            break;
        }
        const std::string rest = line.substr(at + 1);
        const size_t comma = rest.find(',');
        const std::string first = rest.substr(0, comma);
        const std::string afterComma = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const size_t secondEnd = afterComma.find(':');
        const std::string second = afterComma.substr(0, secondEnd);
        const std::string tail = secondEnd == std::string::npos ? std::string() : afterComma.substr(secondEnd + 1);
        const size_t codeEnd = tail.find(':');
        const std::string code = codeEnd == std::string::npos ? tail : tail.substr(0, codeEnd + 1);
        const std::string message = codeEnd == std::string::npos ? std::string() : tail.substr(codeEnd + 1);
        line = "Err " + code + "(" + first + "," + second + "):" + message;
        break;
    }
    default: line.clear(); break;
    }
    return kind;
}

void Lyrsf_COutputBar::AddLine(const std::string& text, int kind) {
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setData(kKindRole, kind);
    m_pList->addItem(item);
}

void Lyrsf_COutputBar::Clear() { m_pList->clear(); }

int Lyrsf_COutputBar::KindOf(int row) const {
    const QListWidgetItem* item = m_pList->item(row);
    return item ? item->data(kKindRole).toInt() : -1;
}

void Lyrsf_COutputBar::OnBuildLine(const std::string& text) {
    std::string line = text;
    const int kind = ParseLine(line);
    // A negative kind means the line held no colon; an empty text means ParseLine found nothing to
    // show in it.
    if (kind < 0 || line.empty()) return;
    AddLine(line, kind);
    m_pList->scrollToBottom();
    if (isHidden()) show();
}

void Lyrsf_COutputBar::ShowPouMessages(const std::string& path) {
    Clear();
    m_strPouPath = path;
    m_strMessageFile = Vek_CBuildBar::GetMessageFilePath(path);
    std::string pou = path;
    // The item and the ".stf" ending are cut so that the bare path can be matched:
    // "C:\P\A.stf::S1" is compared as "c:/p/a".
    if (const size_t item = pou.find("::"); item != std::string::npos) pou.resize(item);
    if (pou.size() > 4 && plat::text::EqualsNoCase(pou.substr(pou.size() - 4), ".stf")) pou.resize(pou.size() - 4);
    const std::string prefix = Comparable(pou);
    std::ifstream file(m_strMessageFile, std::ios::binary);
    std::string line;
    while (file && std::getline(file, line)) {
        // The path is expected right after a one-digit kind and its colon, hence the offset 2; the
        // length test keeps substr from throwing. This check has to come before ParseLine, which
        // removes the path from the line.
        if (line.size() < 2 || Comparable(line.substr(2)).compare(0, prefix.size(), prefix) != 0) continue;
        const int kind = ParseLine(line);
        if (kind >= 0 && !line.empty()) AddLine(line, kind);
    }
}

// ---- the computed zooms --------------------------------------------------------------

int Lyrsf_COptionBar::PageWidthZoom(int clientWidth, int rightCell, int current) {
    if (rightCell <= 0) return current;
    // The cast applies before the division by 12, so both steps round down: a width of 1000 and a
    // rightmost cell of 200 give 1250 + 350 = 1600, and 1600 / 12 = 133.
    return static_cast<int>(double(clientWidth) / rightCell * 250 + 350) / 12;
}

int Lyrsf_COptionBar::SelectionZoom(int clientWidth, int clientHeight, int cellsWide, int cellsHigh, int current) {
    if (cellsWide <= 0 || cellsHigh <= 0) return current;
    const int fx = static_cast<int>(double(clientWidth) * 250 / cellsWide + 350) / 12;
    const int fy = static_cast<int>(double(clientHeight) * 250 / cellsHigh + 300) / 16;
    // The smaller zoom wins so that both directions fit: 800 by 600 pixels for 100 by 100 cells
    // gives 2350 / 12 = 195 across and 1800 / 16 = 112 down, hence 112.
    return std::min(fx, fy);
}

int Lyrsf_COptionBar::FittedZoom(bool pageWidth) const {
    auto* frame = qobject_cast<Lyrsf_CMainFrame*>(window());
    if (const Lyrsf_CVwCode* code = frame ? frame->GetZoomedCodeView() : nullptr) {
        const int fit = code->FitLdZoom(pageWidth);
        // A fit of 0 or less counts as no answer, and the code view then keeps its own zoom.
        return std::clamp(fit > 0 ? fit : code->GetZoom(), 50, 300);
    }
    Lyrsf_CView* view = frame ? frame->GetActiveChartView() : nullptr;
    if (!view || !view->GetDocument()) return 100;
    Lyrsf_CCtx& context = view->GetDocument()->GetContext();
    const int current = view->GetZoom();
    int zoom = current;
    if (pageWidth) {
        zoom = PageWidthZoom(view->width(), context.GetElementsExtent(view->GetDocument()->GetElements()).x, current);
    } else if (context.HasSelection()) {
        // Extent minus origin is the size of the selection in cells; without a selection the
        // current zoom stays, though it still passes through the clamp below.
        const Lyrsf_Point extent = context.GetElementsExtent(context.GetSelection());
        const Lyrsf_Point origin = context.GetElementsOrigin(context.GetSelection());
        zoom = SelectionZoom(view->width(), view->height(), extent.x - origin.x, extent.y - origin.y, current);
    }
    return std::clamp(zoom, 50, 300);
}


const char* Lyrsf_COptionBar::ZoomSection() const {
    auto* frame = qobject_cast<Lyrsf_CMainFrame*>(window());
    if (!frame) return nullptr;
    if (frame->GetZoomedCodeView()) return "LDSettings";
    return frame->GetActiveChartView() ? "Layout" : nullptr;
}

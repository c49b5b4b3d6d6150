#include "editors/fc/Orkfc_CView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <climits>
#include <cstdlib>
#include <QPainter>
#include <algorithm>
#include <unordered_set>

#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "editors/fc/Orkfc_CQtPainter.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "debugger/reader/Wib_CReadVar.h"

namespace {

bool HasCode(const Orkfc_CItem* item) {
    return item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io) || item->Is(Orkfc_Kind::test);
}

}  // namespace

Orkfc_CView::Orkfc_CView(Orkfc_CEditorDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    if (Orkfc_CApp* app = Orkfc_CApp::Get(); app && !app->m_strProfileName.empty()) {
        m_nZoom = std::clamp(plat::profile::GetInt(app->m_strProfileName, "Layout", "Zoom", 100), 50, 300);
        m_bGrid = plat::profile::GetInt(app->m_strProfileName, "Layout", "ShowGrid", 0) != 0;
    }
    m_pEdit = new Orkfc_CEditCtrl(this);
    m_pEdit->SetLockTest([] { return Orkfc_IsEditingLocked(); });
    connect(m_pEdit, &Orkfc_CEditCtrl::editEnded, this, [this] {
        m_bInPlace = false;
        setFocus();
    });
}

Orkfc_CView::~Orkfc_CView() = default;

void Orkfc_CView::SetZoom(int percent) {
    m_nZoom = percent;
    UpdateChartSize();
    update();
}

void Orkfc_CView::ShowGrid(bool show) {
    m_bGrid = show;
    update();
}

void Orkfc_CView::UpdateChartSize() {
    const Orkfc_CDoc& chart = m_pDocument->GetChart();
    setMinimumSize(chart.ChartWidth() * m_nZoom / 100, chart.ChartHeight() * m_nZoom / 100);
}

QPoint Orkfc_CView::ToChart(const QPoint& pixel) const {
    return QPoint(pixel.x() * 100 / m_nZoom, pixel.y() * 100 / m_nZoom);
}

QRect Orkfc_CView::ToPixels(int left, int top, int right, int bottom) const {
    return QRect(QPoint(left * m_nZoom / 100, top * m_nZoom / 100),
                 QPoint(right * m_nZoom / 100 - 1, bottom * m_nZoom / 100 - 1));
}

bool Orkfc_CView::SelectItemAt(int x, int y) {
    m_selection.clear();
    if (Orkfc_CItem* item = m_pDocument->GetChart().ItemFromPoint(x, y)) m_selection.push_back(item);
    update();
    return !m_selection.empty();
}

void Orkfc_CView::Select(Orkfc_CItem* item, bool select) {
    if (!item) return;
    auto at = std::find(m_selection.begin(), m_selection.end(), item);
    if (select && at == m_selection.end()) m_selection.push_back(item);
    if (!select && at != m_selection.end()) m_selection.erase(at);
    update();
}

void Orkfc_CView::ClearSelection() {
    m_selection.clear();
    update();
}

Orkfc_C2ndView* Orkfc_CView::ShowSelectedCode() {
    Orkfc_CChildFrame* frame = m_pDocument->GetFrame();
    if (!frame) return nullptr;
    for (Orkfc_CItem* item : m_selection)
        if (HasCode(item)) return frame->ShowCodeInPane(item);
    return nullptr;
}

void Orkfc_CView::EditCommentInPlace(Orkfc_CComment* comment) {
    const Orkfc_Rect& r = comment->ItemRect();
    m_bInPlace = true;
    Orkfc_CEditorDoc* document = m_pDocument;
    m_pEdit->StartEdit(ToPixels(r.left, r.top, r.right, r.bottom), comment->GetName(),
                       [comment, document](const std::string& text) {
                           if (text == comment->GetName()) return;
                           comment->SetName(text, true);
                           document->SetModifiedFlag(true);
                       });
}

void Orkfc_CView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_bGrid) {
        // A dot every 10 chart units.
        painter.setPen(QColor(160, 160, 160));
        const int step = std::max(10 * m_nZoom / 100, 2);
        const QRect area = event->rect();
        for (int x = area.left() - area.left() % step; x <= area.right(); x += step)
            for (int y = area.top() - area.top() % step; y <= area.bottom(); y += step) painter.drawPoint(x, y);
    }
    Orkfc_CQtPainter surface(painter);
    Orkfc_DrawContext dc;
    dc.painter = &surface;
    dc.zoom = m_nZoom;
    dc.highlightAllowed = hasFocus();
    dc.editingLocked = Orkfc_IsEditingLocked();
    for (Orkfc_CItem* item : m_selection) dc.selection.push_back(item);
    const QRect area = event->rect();
    const QPoint topLeft = ToChart(area.topLeft());
    const QPoint bottomRight = ToChart(area.bottomRight() + QPoint(1, 1));
    m_pDocument->GetChart().DrawItems(dc, {topLeft.x(), topLeft.y(), bottomRight.x() + 1, bottomRight.y() + 1});
}

// ---- the mouse ----------------------------------------------------------------------------

bool Orkfc_CView::IsReadOnly() const { return m_pDocument->CheckReadOnly(); }

namespace {

int32_t CurrentTool() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    return frame ? frame->GetTool() : CMainFrame::kToolSelect;
}

void SetTool(int32_t tool) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr) frame->SetTool(tool);
}

// The links leave and reach their items again after the items moved.
void RerouteLinks(Orkfc_CDoc& chart) {
    for (Orkfc_CItem* item : chart.Items())
        if (item->Is(Orkfc_Kind::link)) static_cast<Orkfc_CLink*>(item)->Route();
}

}  // namespace

void Orkfc_CView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bButtonDown = true;
    if (m_bPasting) return;
    const QPoint p = ToChart(event->position().toPoint());
    setFocus();
    if (IsReadOnly()) {
        SelectItemAt(p.x(), p.y());
        return;
    }
    // A click while a comment is edited in place stores its text first.
    if (m_bInPlace) m_pEdit->EndEdit();
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* item = chart.ItemFromPoint(p.x(), p.y());
    m_pressPoint = m_lastPoint = p;
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int32_t tool = CurrentTool();
    switch (tool) {
        case CMainFrame::kToolSelect: {
            const bool selected = item && std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
            if (item && !selected) {
                if (!adding) m_selection.clear();
                m_selection.push_back(item);
            } else if (item && adding) {
                Select(item, false);
            } else if (item) {
                m_bDragging = true;
            } else {
                m_selection.clear();
                m_bRubberBand = true;
            }
            update();
            break;
        }
        case CMainFrame::kToolIfThenElse:
        case CMainFrame::kToolDoWhile:
        case CMainFrame::kToolWhileDo:
            if (!InsertWithTool(tool, p)) QApplication::beep();
            break;
        case CMainFrame::kToolFlow:
            if (item && !item->Is(Orkfc_Kind::connector) && !item->Is(Orkfc_Kind::comment) &&
                !item->Is(Orkfc_Kind::link) && item != chart.End()) {
                m_pLinkSource = item;
                m_bLinking = true;
            }
            break;
        case CMainFrame::kToolParallel: break;
        default: m_bDragging = true; break;
    }
}

void Orkfc_CView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bButtonDown) return;
    const QPoint p = ToChart(event->position().toPoint());
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->GetStatusBarEx()->SetPaneText(2, QString("pos=%1,%2").arg(std::max(p.x(), 0)).arg(std::max(p.y(), 0)));
    m_lastPoint = p;
}

void Orkfc_CView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bButtonDown || event->button() != Qt::LeftButton) return;
    m_bButtonDown = false;
    const QPoint p = ToChart(event->position().toPoint());
    if (m_bPasting) {
        DropPaste(p);
    } else if (!IsReadOnly()) {
        const int32_t tool = CurrentTool();
        if (tool == CMainFrame::kToolSelect) {
            if (m_bRubberBand) {
                const QRect band = QRect(m_pressPoint, p).normalized();
                m_selection.clear();
                for (Orkfc_CItem* item : m_pDocument->GetChart().Items()) {
                    const Orkfc_Rect& r = item->ItemRect();
                    if (!item->Is(Orkfc_Kind::link) && band.contains(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom))))
                        m_selection.push_back(item);
                }
                update();
            } else if (m_bDragging) {
                DropMove(p);
            }
        } else if (tool == CMainFrame::kToolFlow) {
            if (m_bLinking) DropLink(p);
        } else if (m_bDragging && !InsertWithTool(tool, p)) {
            QApplication::beep();
        }
    }
    m_bDragging = m_bRubberBand = m_bLinking = false;
    m_pLinkSource = nullptr;
}

bool Orkfc_CView::InsertWithTool(int32_t tool, const QPoint& p) {
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* hit = chart.ItemFromPoint(p.x(), p.y());
    auto* link = hit && hit->Is(Orkfc_Kind::link) ? static_cast<Orkfc_CLink*>(hit) : nullptr;
    const bool onFreePlace = !hit || link;
    Orkfc_CItem* inserted = nullptr;
    switch (tool) {
        case CMainFrame::kToolAction: inserted = onFreePlace ? chart.InsertStep(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolTest: inserted = onFreePlace ? chart.InsertTest(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolIoAction: inserted = onFreePlace ? chart.InsertIo(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolSubProgram:
            inserted = onFreePlace ? chart.InsertSubProg(link, p.x(), p.y()) : nullptr;
            break;
        case CMainFrame::kToolIfThenElse:
            inserted = onFreePlace ? chart.InsertIfThenElse(link, p.x(), p.y()) : nullptr;
            break;
        case CMainFrame::kToolDoWhile: inserted = onFreePlace ? chart.InsertDoWhile(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolWhileDo: inserted = onFreePlace ? chart.InsertWhileDo(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolConnector: inserted = hit ? nullptr : chart.InsertConnector(p.x(), p.y()); break;
        case CMainFrame::kToolComment: inserted = hit ? nullptr : chart.InsertComment(p.x(), p.y()); break;
        default: break;
    }
    if (!inserted) return false;
    m_selection.assign(1, inserted);
    m_pDocument->SetModifiedFlag(true);
    chart.UpdateExtent();
    update();
    return true;
}

void Orkfc_CView::DropMove(const QPoint& p) {
    const int dx = p.x() - m_pressPoint.x(), dy = p.y() - m_pressPoint.y();
    if (dx == 0 && dy == 0) return;
    std::vector<Orkfc_CItem*> moved;
    for (Orkfc_CItem* item : m_selection)
        if (!item->Is(Orkfc_Kind::link)) moved.push_back(item);
    if (moved.empty()) return;
    // A move that would leave the chart is refused.
    for (Orkfc_CItem* item : moved)
        if (item->ItemRect().left + dx <= 0 || item->ItemRect().top + dy <= 0) {
            QApplication::beep();
            return;
        }
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    chart.PushUndoSnapshot();
    for (Orkfc_CItem* item : moved) item->MoveBy(dx, dy);
    RerouteLinks(chart);
    chart.RemoveDanglingLinks();
    chart.UpdateExtent();
    m_pDocument->SetModifiedFlag(true);
    update();
}

void Orkfc_CView::DropLink(const QPoint& p) {
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* target = chart.ItemFromPoint(p.x(), p.y());
    Orkfc_CItem* source = m_pLinkSource;
    if (!target || !source || target == source) return;
    // BEGIN is never a target.
    if (target->Is(Orkfc_Kind::beginEnd) && target != chart.End()) return;
    if (target->Is(Orkfc_Kind::link) || target->Is(Orkfc_Kind::comment) || target->GetPrevious()) {
        QApplication::beep();
        return;
    }
    int32_t exitSide = 0;
    auto* test = source->Is(Orkfc_Kind::test) ? static_cast<Orkfc_CTest*>(source) : nullptr;
    if (test) {
        const bool normalFree = !test->GetNext();
        if (!normalFree && test->SideLink()) return;
        exitSide = normalFree ? 0 : 1;
    } else if (source->GetNext()) {
        return;
    }
    chart.PushUndoSnapshot();
    Orkfc_CLink* link = chart.AddLink(source, target, exitSide);
    if (test && exitSide == 1) test->SetSideLink(link);
    m_pDocument->SetModifiedFlag(true);
    chart.RemoveDanglingLinks();
    update();
}

void Orkfc_CView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = ToChart(event->position().toPoint());
    if (!SelectItemAt(p.x(), p.y())) return;
    const uint32_t flags = (event->modifiers() & Qt::ControlModifier) ? ORKFC_MK_CONTROL : 0;
    m_selection.front()->Edit(this, flags, p.x(), p.y());
}

void Orkfc_CView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int command = 0;
    if (event->matches(QKeySequence::Copy)) command = 57634;
    else if (event->matches(QKeySequence::Cut)) command = 57635;
    else if (event->matches(QKeySequence::Paste)) command = 57637;
    else if (event->matches(QKeySequence::Undo)) command = 57643;
    else if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)) command = 57644;
    else if (event->key() == Qt::Key_Delete) command = 846;
    else if (ctrl && event->key() == Qt::Key_G) command = 854;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) command = ctrl ? 806 : 805;
    else if (event->key() == Qt::Key_Escape) command = 873;
    if (command && OnCommand(command)) return;
    QWidget::keyPressEvent(event);
}

// ---- editing commands ------------------------------------------------------------------------

void Orkfc_CView::OnCopy() {
    if (IsReadOnly() || m_selection.empty()) return;
    m_pDocument->PutClipboardText(m_pDocument->GetChart().CopyText(m_selection, false));
}

void Orkfc_CView::OnCut() {
    if (IsReadOnly() || m_selection.empty()) return;
    m_pDocument->PutClipboardText(m_pDocument->GetChart().CopyText(m_selection, true));
    DeleteSelection();
}

void Orkfc_CView::OnPaste() {
    if (IsReadOnly() || m_bPasting) return;
    SetTool(CMainFrame::kToolSelect);
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    const std::unordered_set<const Orkfc_CItem*> before(chart.Items().begin(), chart.Items().end());
    if (!m_pDocument->PasteFromClipboard()) return;
    m_selection.clear();
    for (Orkfc_CItem* item : chart.Items())
        if (!before.count(item)) m_selection.push_back(item);
    if (m_selection.empty()) return;
    m_pDocument->SetModifiedFlag(true);
    m_bPasting = true;
    update();
}

void Orkfc_CView::DropPaste(const QPoint& p) {
    // The pasted items keep their layout; their top-left item goes to the
    // point of the click.
    int left = INT32_MAX, top = INT32_MAX;
    for (Orkfc_CItem* item : m_selection)
        if (!item->Is(Orkfc_Kind::link)) {
            left = std::min(left, item->ItemRect().left);
            top = std::min(top, item->ItemRect().top);
        }
    m_bPasting = false;
    if (left == INT32_MAX) return;
    const int dx = p.x() - left, dy = p.y() - top;
    for (Orkfc_CItem* item : m_selection)
        if (!item->Is(Orkfc_Kind::link)) item->MoveBy(dx, dy);
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    RerouteLinks(chart);
    chart.RemoveDanglingLinks();
    chart.UpdateExtent();
    update();
}

void Orkfc_CView::DeleteSelection() {
    if (IsReadOnly()) return;
    const std::vector<Orkfc_CItem*> chosen = m_selection;
    m_selection.clear();
    m_pDocument->GetChart().DeleteItems(chosen);
    m_pDocument->SetModifiedFlag(true);
    update();
}

void Orkfc_CView::OnChangeYesNo() {
    if (IsReadOnly() || m_selection.size() != 1 || !m_selection.front()->Is(Orkfc_Kind::test)) return;
    static_cast<Orkfc_CTest*>(m_selection.front())->ToggleYesDown();
    m_pDocument->SetModifiedFlag(true);
    update();
}

void Orkfc_CView::OnEditLevel2(bool separatePane) {
    if (m_selection.size() != 1 || !HasCode(m_selection.front())) return;
    Orkfc_CItem* item = m_selection.front();
    item->Edit(this, separatePane ? ORKFC_MK_CONTROL : 0, item->ItemRect().left, item->ItemRect().top);
}

bool Orkfc_CView::GoToItem(int32_t number, bool editCode) {
    Orkfc_CItem* item = number > 0 ? m_pDocument->GetChart().FindItemById(number, -1) : nullptr;
    if (!item) return false;
    m_selection.assign(1, item);
    update();
    if (editCode) item->Edit(this, 0, item->ItemRect().left, item->ItemRect().top);
    return true;
}

void Orkfc_CView::OnCancel() {
    SetTool(CMainFrame::kToolSelect);
    if (m_bInPlace) m_pEdit->EndEdit();
    if (m_bPasting) {
        m_bPasting = false;
        const std::vector<Orkfc_CItem*> pasted = m_selection;
        m_selection.clear();
        m_pDocument->GetChart().DeleteItems(pasted);
    }
    m_bButtonDown = m_bDragging = m_bRubberBand = m_bLinking = false;
    update();
}

bool Orkfc_CView::IsCommandEnabled(int id) const {
    const bool writable = !m_pDocument->CheckReadOnly();
    const bool one = m_selection.size() == 1;
    switch (id) {
        case 57634:
        case 57635: return !m_bPasting && writable && !m_selection.empty();
        case 57637: return !m_bPasting && writable;
        case 846: {
            Orkfc_CDoc& chart = m_pDocument->GetChart();
            return !m_bPasting && writable &&
                   (m_selection.size() > 1 ||
                    (one && m_selection.front() != chart.Begin() && m_selection.front() != chart.End()));
        }
        case 899: return !m_bPasting && writable && one && m_selection.front()->Is(Orkfc_Kind::test);
        case 805:
        case 806: return !m_bPasting && one && HasCode(m_selection.front());
        case 57643: return writable && m_pDocument->GetChart().CanUndo();
        case 57644: return writable && m_pDocument->GetChart().CanRedo();
        default: return true;
    }
}

bool Orkfc_CView::OnCommand(int id) {
    switch (id) {
        case 57634: OnCopy(); return true;
        case 57635: OnCut(); return true;
        case 57637: OnPaste(); return true;
        case 846:
            if (IsCommandEnabled(846)) DeleteSelection();
            return true;
        case 899: OnChangeYesNo(); return true;
        case 805: OnEditLevel2(false); return true;
        case 806: OnEditLevel2(true); return true;
        case 873: OnCancel(); return true;
        case 57643:
        case 57644:
            if (!IsCommandEnabled(id)) return true;
            m_selection.clear();
            id == 57643 ? m_pDocument->GetChart().Undo() : m_pDocument->GetChart().Redo();
            m_pDocument->SetModifiedFlag(true);
            m_pDocument->UpdateAllViews();
            return true;
        case 854: {
            const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
            Orkfc_CGotoDlg dialog(m_pDocument->GetChart().Items(), this);
            if (dialog.exec() == QDialog::Accepted && !dialog.m_strChosen.empty())
                GoToItem(dialog.GetChosenNumber(), ctrl);
            return true;
        }
        default: return false;
    }
}

// ---- debug display -------------------------------------------------------------------------

std::vector<std::string> Orkfc_CView::GetDebugVariables() const {
    const std::string suffix = "@" + m_pDocument->m_strPOUName;
    std::vector<std::string> names{"__ORKFCBEGIN" + suffix, "__ORKFCEND" + suffix};
    for (const Orkfc_CItem* item : m_pDocument->GetChart().Items()) {
        const char* prefix = item->Is(Orkfc_Kind::test) ? "__Orkfc_T"
                             : item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io) || item->Is(Orkfc_Kind::subProg)
                                 ? "__Orkfc_S"
                                 : nullptr;
        if (prefix) names.push_back(prefix + std::to_string(item->Number()) + suffix);
    }
    return names;
}

bool Orkfc_CView::OnValueChanged(const std::string& variable, const std::string& value) {
    const std::string name = variable.substr(0, variable.find('@'));
    const bool on = plat::text::EqualsNoCase(value, "TRUE");
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* item = nullptr;
    if (plat::text::EqualsNoCase(name, "__ORKFCBEGIN"))
        item = chart.Begin();
    else if (plat::text::EqualsNoCase(name, "__ORKFCEND"))
        item = chart.End();
    else if (name.rfind("__Orkfc_", 0) == 0 && name.size() > 9 && (name[8] == 'S' || name[8] == 'T'))
        item = chart.FindItemById(std::atoi(name.c_str() + 9), -1);
    if (!item) return false;
    item->SetDebugActive(on);
    update();
    return true;
}

void Orkfc_CView::OnDebugDisplay(int debugMode) {
    if (!debugMode) {
        if (m_pReader) m_pReader->RemoveAllVar();
        m_pReader.reset();
        for (Orkfc_CItem* item : m_pDocument->GetChart().Items()) item->SetDebugActive(false);
        update();
        return;
    }
    if (m_pReader) {
        m_pReader->RemoveAllVar();
    } else {
        m_pReader = std::make_unique<Wib_CReadVar>();
        Orkfc_CApp* app = Orkfc_CApp::Get();
        m_pReader->InitRead(this, (app ? app->m_strProjectFolder : std::string()) + "/", nullptr);
    }
    const std::string resource = m_pDocument->GetResourceRow() ? m_pDocument->GetResourceRow()->m_Name : "";
    for (const std::string& name : GetDebugVariables())
        m_pReader->AddVarInList(name, resource, m_pDocument->GetConfigurationName(), "",
                                m_pDocument->m_nResourceNumber, 0);
}

void Orkfc_CView::OnReadVarMessage(int32_t message, const std::string&) {
    if (message < WIB_MSG_READVAR_CHANGED || message > WIB_MSG_READVAR_CHANGED_LAST) return;
    QMetaObject::invokeMethod(this, [this] { TakeValueChanges(); }, Qt::QueuedConnection);
}

void Orkfc_CView::TakeValueChanges() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!m_pReader || !app || !app->m_nDebugMode) return;
    // The reader gives the oldest change each time, and an empty name when
    // none is left.
    for (;;) {
        std::string name, value, pou, physical;
        m_pReader->GetVarChange(name, value, pou, physical);
        if (name.empty()) break;
        OnValueChanged(name, value);
    }
}

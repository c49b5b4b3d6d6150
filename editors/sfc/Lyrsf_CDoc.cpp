/*
 * Holds one SFC chart as a list of elements it owns and carries it through opening, showing,
 * saving and closing. Opening finds the POU, its parents and its configuration, and then reads the
 * chart text into m_elements, which the context reaches by pointer. Code views and grids point at
 * elements too, so they must let go before an element is deleted; ReadChart and
 * ReleaseGoneElements see to that. Saving and the questions on closing end in OnSaveDocument,
 * which composes the text anew from the elements. The rest builds debug names and finds the
 * function block that a text in the code names.
 */
#include "editors/sfc/Lyrsf_CDoc.h"

#include <algorithm>
#include <unordered_set>

#include "editors/sfc/level2/Lyrsf_CVwCode.h"

#include <QApplication>
#include <QFileDialog>
#include <cstdio>
#include <cstdlib>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "controls/Bosk/BoskEditor.h"
#include "platform/Qesh/Qesh.h"
#include "controls/Zoph/Zoph.h"
#include "editors/graphic/ld/Vek_LdBlockCalls.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "platform/Vok/Vok.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

namespace {

constexpr int32_t kFunctionBlock = 3;
constexpr int kEnteredWrite = 1;
constexpr int kEnteredWriteToo = 5;

// Entered attributes that leave the POU writable.
bool GivesWrite(int32_t attribute) { return attribute == kEnteredWrite || attribute == kEnteredWriteToo; }

std::string Caption() { return Lyrsf_Str(LYRSF_IDS_APP_NAME); }

Lyrsf_CMainFrame* MainFrame() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

Lyrsf_CDoc::Lyrsf_CDoc() {
    // Read-only is the starting state, so the first writable answer of IsReadOnlyNow differs from
    // it and refreshes the title.
    m_nReadOnlyState = 1;
    m_context.SetHost(this);
    // The context keeps the address of the list. ReadChart moves new content into this same list,
    // so the address stays good when a chart is read again.
    m_context.SetElementList(&m_elements);
}

Lyrsf_CDoc::~Lyrsf_CDoc() {
    // The commands first: they may own elements taken out of the chart.
    m_undo.Clear();
    for (Lyrsf_CElt* e : m_elements) delete e;
    m_elements.clear();
}

bool Lyrsf_CDoc::IsFunctionBlock() const { return m_pPOU && m_pPOU->m_RefPOUtype == kFunctionBlock; }

std::string Lyrsf_CDoc::ComposeText() const {
    return Lyrsf_CChartText::WriteString(m_elements, m_strPOUName, IsFunctionBlock() ? 1 : 0);
}

void Lyrsf_CDoc::ShowMessage(const std::string& text) { um::MessageBox(text, Caption(), um::MB_OK); }

// The message text is dropped here: the caller gets the number, which MessageText turns into
// words. Without an application the check runs with no data server.
int Lyrsf_CDoc::CheckName(const std::string& name) {
    CBaseWinApp* app = CBaseWinApp::Get();
    std::string message;
    return Lyrsf_CheckElementName(name, app ? &app->GetDataServer() : nullptr, message);
}

std::string Lyrsf_CDoc::MessageText(int number) {
    // A number of 0 or less has no text to look up, and a positive one may have none: -1 gives
    // "Error -1".
    const std::string text = number > 0 ? Lyrsf_NameCheckMessage(number) : std::string();
    return text.empty() ? "Error " + std::to_string(number) : text;
}

void Lyrsf_CDoc::UpdateAllViews(QWidget* sender, intptr_t hint, QObject* object) {
    (void)hint, (void)object;
    // Repaints the chart views of the frame except `sender`; null repaints both. The hint is not
    // used, so a view is updated as a whole. A document without a chart frame has nothing to
    // repaint.
    auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(m_pFrame);
    if (!frame) return;
    for (Lyrsf_CView* view : {frame->GetChartView(), frame->GetSecondChartView()})
        if (view && view != sender) view->update();
}

void Lyrsf_CDoc::UpdateViews(Lyrsf_CElt* hint) {
    (void)hint;
    // Views let go of elements that have left the chart before the repaint is asked for.
    ReleaseGoneElements();
    UpdateAllViews(nullptr, 0, nullptr);
}

// ---- opening ---------------------------------------------------------------------------

bool Lyrsf_CDoc::OnOpenDocument(const std::string& path) {
    // The path may name an item after "::": "Main.stf::fb1" is opened as "Main.stf". The instance
    // is not taken from here but from the application's m_strItem below.
    std::string file = path;
    if (const size_t item = file.find("::"); item != std::string::npos) file.resize(item);
    // Rows, title of the POU itself and the check that the source opens
    // with the POU's key (message 267 otherwise).
    if (!Vek_CSourceDocument::OnOpenDocument(file)) return false;
    // Emptied first, so that a program, or a block without parents, keeps no chain from an earlier
    // opening.
    m_POUChain.clear();
    if (m_pPOU && m_pPOU->m_RefPOUtype == kFunctionBlock) BuildPOUChain();
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    m_strInstance = app ? app->m_strItem : std::string();
    if (!m_strInstance.empty() && m_pResource) {
        // Resource 2 named Res, POU Valve and instance Pump@Main give "2: Res - Valve::Pump@Main".
        // snprintf cuts a longer title to the buffer. Without an instance the title stays as it
        // was set before.
        char title[1024];
        std::snprintf(title, sizeof title, "%d: %s - %s::%s", m_nResourceNumber, m_pResource->m_Name.c_str(),
                      m_strPOUName.c_str(), m_strInstance.c_str());
        m_strTitle = title;
    }
    m_lPOUNumber = m_pPOU ? m_pPOU->m_RefPOUs : 0;
    // ReadConfigurationFlag and ReadChart both work from this path, so it is set before them.
    m_strChartPath = GetPathName();
    ReadConfigurationFlag(m_strChartPath);
    if (!ReadChart()) return false;
    SetTitle(m_strTitle);
    return true;
}

// Walks from the block to its father, and on to the father's father, putting each name in front,
// so the outermost block comes first and the POU itself last. For C within B within A the chain is
// A, B, C. A block without a parent gets no chain at all, not one with just its own name.
// BuildDebugName relies on this order.
void Lyrsf_CDoc::BuildPOUChain() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app || !m_pPOU) return;
    Ruk_CDataServer& server = app->GetDataServer();
    std::vector<std::string> parents;
    int32_t pou = m_pPOU->m_RefPOUs;
    // A chain of parents ends at a record without one; a loop in the rows
    // ends it too.
    for (size_t guard = 0; guard < 1000; ++guard) {
        Ruk_CObList records;
        server.DsGetFunctionBlocks(records, pou);
        auto* record = records.GetAt<Ruk_CTFunctionBlocks>(0);
        if (!record || record->m_RefFather == 0) break;
        Ruk_CObList rows;
        server.DsGetAPOU(rows, record->m_RefFather);
        auto* parent = rows.GetAt<Ruk_CTPOU>(0);
        if (!parent) break;
        parents.insert(parents.begin(), parent->m_Name);
        pou = record->m_RefFather;
    }
    if (parents.empty()) return;
    m_POUChain = std::move(parents);
    m_POUChain.push_back(m_pPOU->m_Name);
}

void Lyrsf_CDoc::ReadConfigurationFlag(const std::string& path) {
    // Stays 0 when the path cannot be split or no configuration has the name. GoToMessage chooses
    // by this flag whether it looks for an element by name or by position.
    m_lGeneration3 = 0;
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    std::string folder, folderName, configuration, resource, pou;
    if (!app || !DCL_CCommonLib::SplitPOUPath(path, folder, folderName, configuration, resource, pou)) return;
    // The configuration whose folder holds the POU (names compared without
    // regard to case).
    Ruk_CObList configurations;
    app->GetDataServer().DsGetAConfiguration(configurations, m_lRefConfiguration);
    for (auto* c : configurations.OfType<Ruk_CTConfiguration>())
        if (plat::text::EqualsNoCase(c->m_Name, configuration)) {
            m_lGeneration3 = c->m_IsVelmora3 ? 1 : 0;
            return;
        }
}

bool Lyrsf_CDoc::ReadChart() {
    if (m_strChartPath.empty()) return false;
    try {
        const std::optional<std::string> key = GetPOUPassword();
        // The chart is read into a list of its own, so a failed read leaves the present elements,
        // the selection and the undo history as they are.
        Lyrsf_CEltList elements;
        // The reader's own word for a source it cannot open is not shown:
        // the editor's message is. What it says about the chart it read
        // (a block it does not know, a record it skips) is.
        struct Opening : Lyrsf_ICtxHost {
            explicit Opening(Lyrsf_CDoc& doc) : m_doc(doc) {}
            void ShowMessage(const std::string& text) override {
                if (text != Lyrsf_CChartText::kCouldNotOpen) m_doc.ShowMessage(text);
            }
            void Beep() override { QApplication::beep(); }
            Lyrsf_CDoc& m_doc;
        } opening(*this);
        // Without a password the reader gets a null key, not an empty one.
        if (!Lyrsf_CChartText::ReadText(m_strChartPath, key ? key->c_str() : nullptr, elements, &opening)) {
            um::MessageBox(Lyrsf_Str(LYRSF_IDS_CANNOT_OPEN_POU), Caption(), um::MB_OK);
            return false;
        }
        // Selection, undo commands, code views and grids can all refer to the old elements, so
        // they are cleared before the elements are deleted. ReleaseCodeWindows gets null here and
        // not a set of present elements, because none of the old ones stays.
        m_context.ClearSelection();
        m_undo.Clear();
        // The code views and the chart's grids let go of the elements that go.
        for (Lyrsf_CVwCode* view : m_codeViews) view->DropElement();
        if (auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(m_pFrame))
            for (Lyrsf_CView* view : {frame->GetChartView(), frame->GetSecondChartView()})
                if (view) view->ReleaseCodeWindows(nullptr);
        for (Lyrsf_CElt* e : m_elements) delete e;
        m_elements = std::move(elements);
    } catch (const Vek_CUserException&) {
        // Ends the opening without a message from here; the present chart is untouched, as the
        // exception comes before the lists are exchanged.
        return false;
    }
    return true;
}

bool Lyrsf_CDoc::GoToMessage(const std::string& message) {
    const size_t colon = message.find(':');
    if (colon == std::string::npos || colon < 4) return false;
    const std::string name = message.substr(4, colon - 4);
    const size_t open = message.find('(', colon);
    const size_t comma = open == std::string::npos ? open : message.find(',', open);
    const size_t close = comma == std::string::npos ? comma : message.find(')', comma);
    // The brackets with the position are required in both branches, though the search by name does
    // not use the numbers.
    if (close == std::string::npos) return false;
    Lyrsf_CElt* found = nullptr;
    if (m_lGeneration3) {
        // A step's name holds an "S" and no "T"; a transition's no "S".
        const bool step = name.find('S') != std::string::npos && name.find('T') == std::string::npos;
        const bool transition = name.find('S') == std::string::npos;
        for (Lyrsf_CElt* e : m_elements)
            if (((step && e->GetKind() == Lyrsf_CElt::KIND_STEP) ||
                 (transition && e->GetKind() == Lyrsf_CElt::KIND_TRANSITION)) &&
                plat::text::EqualsNoCase(e->GetName(), name)) {
                found = e;
                break;
            }
    } else {
        const int x = std::atoi(message.substr(open + 1, comma - open - 1).c_str());
        const int y = std::atoi(message.substr(comma + 1, close - comma - 1).c_str());
        // The code position, when the message has one: "):<column>,<line>:".
        int32_t column = 0, line = 0;
        // Without the second colon, or without a comma in the place, column and line stay 0 and
        // GoToCode selects the element without opening its code.
        if (close + 1 < message.size() && message[close + 1] == ':') {
            const size_t end = message.find(':', close + 2);
            const std::string place = message.substr(close + 2, end == std::string::npos ? end : end - close - 2);
            const size_t between = place.find(',');
            if (between != std::string::npos && end != std::string::npos) {
                column = std::atoi(place.substr(0, between).c_str());
                line = std::atoi(place.substr(between + 1).c_str());
            }
        }
        // GoToCode takes the line before the column, the other way round than the message has
        // them.
        return GoToCode(x, y, name, line, column);
    }
    if (!found) return false;
    m_context.SelectList({found});
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool Lyrsf_CDoc::GoToLine(int32_t x, int32_t y, int32_t line, int32_t column, int32_t extra) {
    (void)extra;
    // There is no action name here, so an empty one is passed on.
    return GoToCode(x, y, std::string(), line, column);
}

bool Lyrsf_CDoc::GoToCode(int32_t x, int32_t y, const std::string& action, int32_t line, int32_t column) {
    // The first step or transition at exactly this position is taken; false means that none is
    // there. Once the element is selected the result is true, even if the line is 0 or less, the
    // frame is missing or no code view comes up.
    Lyrsf_CElt* found = nullptr;
    for (Lyrsf_CElt* e : m_elements)
        if ((e->GetKind() == Lyrsf_CElt::KIND_STEP || e->GetKind() == Lyrsf_CElt::KIND_TRANSITION) &&
            e->GetPosition() == Lyrsf_Point{x, y}) {
            found = e;
            break;
        }
    if (!found) return false;
    m_context.SelectList({found});
    UpdateAllViews(nullptr, 0, nullptr);
    auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(m_pFrame);
    if (line <= 0 || !frame) return true;
    // The row the user works in shows the code, else the first.
    int row = 0;
    if (m_pActiveCodeView && frame->GetCodeView(1) == m_pActiveCodeView) row = 1;
    if (Lyrsf_CVwCode* view = frame->ShowLevel2(found, row)) view->ShowCodePosition(action, column, line);
    return true;
}

// ---- saving ----------------------------------------------------------------------------

std::string Lyrsf_CDoc::WriteChartFile(const std::string& path, const std::string& text) {
    // An empty result means the file was written; a failure gives the reason, which the callers
    // keep in m_strSaveError. The password is asked for at each write, and a Vek_CUserException
    // becomes an error text like any other failure.
    try {
        const std::optional<std::string> key = GetPOUPassword();
        return QzC_WriteFileReplacing(path, text, key);
    } catch (const Vek_CUserException&) {
        return "the POU's password was not given";
    }
}

void Lyrsf_CDoc::ReportSaveError(const std::string& path) const {
    char text[2048];
    // The text of LYRSF_IDS_SAVE_FAILED is the format: it must take two strings, the path first
    // and then the reason. snprintf cuts a message too long for the buffer.
    std::snprintf(text, sizeof text, Lyrsf_Str(LYRSF_IDS_SAVE_FAILED).c_str(), path.c_str(),
                  m_strSaveError.c_str());
    um::MessageBox(text, Caption(), um::MB_OK | um::MB_ICONERROR);
}

bool Lyrsf_CDoc::OnSaveDocument(const std::string& path) {
    if (Lyrsf_CMainFrame* frame = MainFrame()) frame->ShowSavingStatus();
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    const std::string projectFolder = app ? app->m_strProjectFolder : std::string();
    // A document without a path is written as SFC1.STF in the current folder.
    const std::string target = path.empty() ? std::string("SFC1.STF") : path;
    // This hook comes before the outcome is known, so it also runs for a save that fails;
    // ProHookAfterSavePOU runs only after the file was written.
    ProHookBeforeSavePOU(projectFolder.c_str(), m_nResourceNumber, target.c_str(), "SFC");
    // Must come before ComposeText, so that what PrepareSave changes in the elements is part of
    // the written text.
    PrepareCodeViews();
    m_strSaveError = WriteChartFile(target, ComposeText());
    if (!m_strSaveError.empty()) {
        // The chart, its modified flag and its undo history stay, so that
        // the user can save elsewhere or try again; nobody is told of a
        // save that did not happen.
        ReportSaveError(target);
        return false;
    }
    SetModifiedFlag(false);
    // Code views and grids let go before the undo history is cleared: its commands may own
    // elements taken out of the chart, and these can go with them.
    ReleaseGoneElements();
    ClearUndoHistory();
    QeshUpdateResource(m_lRefResource);
    ProHookAfterSavePOU(projectFolder.c_str(), m_nResourceNumber, target.c_str(), "SFC");
    QeshNotifyVSCPOUModified(m_lPOUNumber);
    return true;
}

void Lyrsf_CDoc::RemoveCodeView(Lyrsf_CVwCode* view) {
    // The view is not deleted here. The active pointer is reset too, or it would go on pointing to
    // a view that has left the list.
    m_codeViews.erase(std::remove(m_codeViews.begin(), m_codeViews.end(), view), m_codeViews.end());
    if (m_pActiveCodeView == view) m_pActiveCodeView = nullptr;
}

void Lyrsf_CDoc::RefreshCodeViewCaptions(const Lyrsf_CElt* renamed) {
    // With null the caption of each view that shows an element is refreshed, otherwise just the
    // views of the renamed one.
    for (Lyrsf_CVwCode* view : m_codeViews)
        if (view->GetElement() && (!renamed || view->GetElement() == renamed)) view->RefreshCaption();
}

void Lyrsf_CDoc::PrepareCodeViews() {
    // Done first, so that PrepareSave is not called on a view that still shows an element taken
    // out of the chart.
    ReleaseGoneElements();
    for (Lyrsf_CVwCode* view : m_codeViews) view->PrepareSave();
}

bool Lyrsf_CDoc::HasChanges() {
    // More than a query: the code views are prepared before the flag is read, so that an edit they
    // hand over now still counts as a change. Views of elements that are gone are closed on the
    // way.
    PrepareCodeViews();
    return IsModified();
}

void Lyrsf_CDoc::ReleaseGoneElements() {
    // Elements are compared by address and not read through the pointer. Building the set once
    // spares a search of the whole list for each view.
    const std::unordered_set<const Lyrsf_CElt*> present(m_elements.begin(), m_elements.end());
    auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(m_pFrame);
    // The grids of the zoomed-in chart views too.
    if (frame)
        for (Lyrsf_CView* view : {frame->GetChartView(), frame->GetSecondChartView()})
            if (view) view->ReleaseCodeWindows(&present);
    // A code view of an element that left the chart shows nothing and its
    // pane closes, as its own close button does.
    for (Lyrsf_CVwCode* view : std::vector<Lyrsf_CVwCode*>(m_codeViews)) {
        // The loop walks a copy of the list, because closing a pane may lead to RemoveCodeView,
        // which changes m_codeViews. Views without an element are passed over.
        if (!view->GetElement() || present.count(view->GetElement())) continue;
        view->DropElement();
        if (frame && !view->isHidden()) frame->CloseCodeView(view);
    }
}

bool Lyrsf_CDoc::SaveAsText(const std::string& path) {
    // Writes a copy under another path: the document's path, modified flag and undo history stay,
    // so the chart still counts as unsaved afterwards.
    PrepareCodeViews();
    m_strSaveError = WriteChartFile(path, ComposeText());
    if (m_strSaveError.empty()) return true;
    ReportSaveError(path);
    return false;
}

void Lyrsf_CDoc::OnSaveAsText() {
    const QString chosen =
        QFileDialog::getSaveFileName(MainFrame(), QString(), QStringLiteral("Test.Txt"), QStringLiteral("*.Txt"));
    if (chosen.isEmpty()) return;
    std::string path = chosen.toStdString();
    // The point is looked for after the last slash, so one in a folder name does not count:
    // "/a.b/chart" becomes "/a.b/chart.Txt", while "/a.b/chart.stf" stays.
    if (path.find('.', path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/')) == std::string::npos)
        path += ".Txt";
    SaveAsText(path);
}

void Lyrsf_CDoc::OnSave() {
    AskSave(0);
    SetTitle(m_strTitle);
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
    QeshNotifyVSCPOUModified(m_lPOUNumber);
}

// ---- closing ---------------------------------------------------------------------------

bool Lyrsf_CDoc::SaveModified() {
    Lyrsf_CMainFrame* frame = MainFrame();
    // When the frame is set not to save on close, the document closes with no question and its
    // changes are dropped.
    if (frame && !frame->m_bSaveOnClose) return true;
    // An answer of No gives 1 and lets the close go on; Cancel or a failed save gives 0 and stops
    // it.
    return AskSave(1) != 0;
}

int Lyrsf_CDoc::AskSave(int ask) {
    // The project comes first: if SaveModifiedProject refuses, the chart is not looked at. The
    // result is 0 when the caller has to stop and 1 when it may go on, which includes no changes
    // and the answer No.
    if (!SaveModifiedProject()) return 0;
    if (!HasChanges()) return 1;
    // Named before the question, so that the question and the save use the same path.
    if (m_strPathName.empty()) m_strPathName = "Default.stf";
    Lyrsf_CMainFrame* frame = MainFrame();
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    const bool askOnClose = !frame || frame->m_bAskOnClose;
    // Closing (`ask` 1) wants the question; a plain save (`ask` 0) wants it only if the
    // application's m_nAskBeforeBuildSave is set. The frame's m_bAskOnClose must allow it in both
    // cases; without the question the chart is saved at once.
    const bool wanted = ask == 1 || (app && app->m_nAskBeforeBuildSave);
    if (askOnClose && wanted) {
        const int answer = Lyrsf_AskSaveModifications(m_strPathName);
        if (answer == um::IDCANCEL) return 0;
        if (answer == um::IDNO) {
            // The modified flag stays set here, unlike in CanCloseFrame, so the changes are still
            // there to be saved later.
            m_nSaveAccepted = 0;
            return 1;
        }
    }
    // A save that failed keeps the document open: it was reported.
    return OnSaveDocument(m_strPathName) ? 1 : 0;
}

bool Lyrsf_CDoc::CanCloseFrame() {
    // Tested before anything else: while this fails the frame stays open, whether or not the chart
    // has changes.
    if (!Tov_VerifyOwnThreadComplete(1)) return false;
    Lyrsf_CMainFrame* frame = MainFrame();
    // The workbench closes the editor without saving.
    if (frame && !frame->m_bSaveOnClose) return true;
    if (!HasChanges()) return true;
    if (m_strPathName.empty()) m_strPathName = "Default.stf";
    if (!frame || frame->m_bAskOnClose) {
        const int answer = Lyrsf_AskSaveModifications(m_strPathName);
        if (answer == um::IDCANCEL) return false;
        if (answer == um::IDNO) {
            // The frame closes without a further question.
            SetModifiedFlag(false);
            return true;
        }
    }
    // A failed save gives false, so the frame stays open with the changes in it.
    return OnSaveDocument(m_strPathName);
}

// ---- state -----------------------------------------------------------------------------

void Lyrsf_CDoc::SetModifiedFlag(bool modified) {
    Vek_CBaseDocument::SetModifiedFlag(modified);
    // Done after the flag is stored, so that the title is made from the new state.
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
}

bool Lyrsf_CDoc::IsTestMode() const {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app && app->m_nTestMode != 0;
}

bool Lyrsf_CDoc::IsReadOnlyNow() {
    // Not a plain query: a changed answer is passed on to the code views and the title. The tests
    // run in order and each can only turn the answer to read-only: the document's own flags, the
    // attribute entered for the POU, the one entered for the project, and a busy application.
    bool readOnly = IsReadOnly() || m_nForcedReadOnly != 0;
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!readOnly) {
        char password[256] = {};
        int32_t attribute = 0;
        bool decided = false;
        // Attributes 1 and 5 leave the POU writable, others make it read-only. The password buffer
        // is there for the call; its content is not used.
        if (m_pPOU && QeshGetPOUEnteredAttributes(0, m_pPOU->m_RefPOUs, password, sizeof password, &attribute) &&
            !GivesWrite(attribute)) {
            readOnly = true;
            decided = true;
        }
        if (!decided && QeshGetProjectEnteredAttributes(password, sizeof password, &attribute) &&
            !GivesWrite(attribute))
            readOnly = true;
        if (!readOnly && app && app->IsBusy()) readOnly = true;
    }
    const int state = readOnly ? 1 : 0;
    // The code views follow: their text views, grids and LD cells.
    if (state != m_nViewsReadOnly) {
        // The views have a state of their own, apart from the title's, so that each is told only
        // when its own state changes. Both are stored before the calls that follow from them.
        m_nViewsReadOnly = state;
        for (Lyrsf_CVwCode* view : m_codeViews) view->SetReadOnly(readOnly);
    }
    if (state != m_nReadOnlyState) {
        m_nReadOnlyState = state;
        RefreshTitle();
    }
    return readOnly;
}

std::string Lyrsf_CDoc::GetHeaderLine() const {
    const bool block = m_pPOU && m_pPOU->m_RefPOUtype == kFunctionBlock;
    // POU types other than a function block are headed PROGRAM: "PROGRAM Main".
    return std::string(block ? "FUNCTION_BLOCK " : "PROGRAM ") + m_strPOUName;
}

std::string Lyrsf_CDoc::BuildDebugName(const std::string& elementName, const std::string& suffix) const {
    // Without an instance, S1 with suffix X in POU Main gives "S1.X@Main". For instance fb1@Main
    // and the chain A, B it gives "fb1.__B.__S1.X@Main". The "@" is there even when nothing
    // follows it, and Lyrsf_CDebugDisplay::FindByDebugName cuts names at it.
    std::string name, resource;
    auto append = [&name](const std::string& part) {
        if (!name.empty()) name += '.';
        name += part;
    };
    if (m_strInstance.empty()) {
        // The steps and transitions of the POU itself are its locals: the
        // data server knows a local by its name, "@" and its POU's name.
        name = elementName;
        resource = m_strPOUName;
    } else {
        // An instance without "@" is used whole, and the part after the "@" of the result stays
        // empty.
        const size_t at = m_strInstance.find('@');
        name = m_strInstance.substr(0, at);
        if (at != std::string::npos) resource = m_strInstance.substr(at + 1);
        // Starts at 1, as the first name of the chain, the outermost parent, is the type of the
        // instance itself, whose name is there already.
        for (size_t i = 1; i < m_POUChain.size(); ++i) append("__" + m_POUChain[i]);
        append("__" + elementName);
    }
    if (!suffix.empty()) append(suffix);
    return name + "@" + resource;
}

std::string Lyrsf_CDoc::QualifyInstance(const std::string& name) const {
    return Vek_CViewIL::QualifiedInstance(name, m_strInstance, m_strPOUName);
}

bool Lyrsf_CDoc::OpenBlockInstance(int32_t library, int32_t type, const std::string& instance) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    // A block without a path, or whose path does not exist, is not opened and gives false.
    const std::string path = GetPOUPath(library, type);
    if (!app || path.empty() || !QeshExistFBPath(path.c_str())) return false;
    int32_t kind = 0;
    const int32_t info = Zoph_CInterface::Zoph_GetInfo(&app->GetDataServer(), library, path, kind);
    return EditFB(info, path, instance) != 0;
}

bool Lyrsf_CDoc::FindBlockInstance(const std::string& text, int32_t& library, int32_t& type,
                                   std::string& instance) {
    std::string name;
    // Only the part before the first "." or "[" names the instance, and blanks, tabs and line ends
    // are left out: " fb1 .Q" and "fb1[2]" both give fb1. Nothing left means no instance.
    for (char c : text.substr(0, text.find_first_of(".[")))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') name += c;
    if (name.empty()) return false;
    Bosk_CListVar variables;
    if (!LoadPOUListVar(variables)) return false;
    constexpr int32_t kBlockInstance = 2;
    // A variable that is no block instance gives false and leaves the output values alone.
    const auto found = [&](const Ruk_SymbolMembers& symbol, std::string path) {
        if (symbol.m_RefVarInstance != kBlockInstance) return false;
        library = symbol.m_RefLibrary;
        type = symbol.m_RefDefType;
        instance = std::move(path);
        return true;
    };
    // A local hides a global of the same name: once it is found, its answer stands, even if it is
    // no block instance. A local belongs to the POU, so its name is qualified with the present
    // instance; a global's name is passed as it is.
    if (const Ruk_SymbolMembers* local = variables.GetLocalVar(name)) return found(*local, QualifyInstance(name));
    if (const Ruk_SymbolMembers* global = variables.GetGlobalVar(name)) return found(*global, name);
    // A block of the resource by its own name, for the POU's instance.
    instance = m_strInstance;
    return variables.GetFBOrFn(name, library, type);
}

bool Lyrsf_CDoc::BuildInstancePaths(const std::string& text) {
    int32_t library = 0, type = 0;
    std::string instance;
    // The text must name a block before anything is opened; false also comes back when the block
    // was found but could not be opened.
    return FindBlockInstance(text, library, type, instance) && OpenBlockInstance(library, type, instance);
}

bool Lyrsf_CDoc::NamesBlockInstance(const std::string& text) {
    int32_t library = 0, type = 0;
    std::string instance;
    // The same search as in BuildInstancePaths, with the results dropped: it tells whether there
    // is something to open, and opens nothing.
    return FindBlockInstance(text, library, type, instance);
}

bool Lyrsf_CDoc::BuildInstancePathsFrom(const std::string& instance, const std::string& type,
                                        const std::string& owner, int32_t number, const CLDProg& code) {
    // An instance of one to nine digits, such as "12", counts as a call number and not as a name.
    // It goes the way of an empty instance: the block is then found by `type`.
    Bosk_CListVar variables;
    if (!LoadPOUListVar(variables)) return false;
    // An LD call without an instance carries its number in its place.
    const bool numbered = !instance.empty() && instance.size() < 10 &&
                          instance.find_first_not_of("0123456789") == std::string::npos;
    if (!instance.empty() && !numbered) {
        // The order is local, parameter, global, and the first hit decides. Locals and parameters
        // are qualified with the present instance, globals are not. A name found nowhere gives
        // false and is not tried as a type.
        if (const Ruk_SymbolMembers* local = variables.GetLocalVar(instance))
            return OpenBlockInstance(local->m_RefLibrary, local->m_RefDefType, QualifyInstance(instance));
        if (const Ruk_CQParameterOfFFB* parameter = variables.GetParameter(instance))
            return OpenBlockInstance(parameter->m_RefLibrary, parameter->m_RefDefType, QualifyInstance(instance));
        if (const Ruk_SymbolMembers* global = variables.GetGlobalVar(instance))
            return OpenBlockInstance(global->m_RefLibrary, global->m_RefDefType, instance);
        return false;
    }
    int32_t library = 0, block = 0;
    // A block number of 0 counts as not found, even if the search itself succeeded.
    if (!variables.GetFBOrFn(type, library, block) || block == 0) return false;
    // The instance name is worked out from the owner, the block calls in the code and the number
    // of this call, so `code` must be the program that `number` counts in. An empty name means
    // that there is no such instance, and nothing is opened.
    const std::string made =
        vek_ldrules::ImplicitInstanceOfBlock(owner, vek_ldrules::BlockCallsOf(code, variables), number);
    return !made.empty() && OpenBlockInstance(library, block, QualifyInstance(made));
}

void Lyrsf_CDoc::EditDescription() {
    if (Lyrsf_CApp* app = Lyrsf_CApp::Get()) EditDescriptionWith(app->GetDataServer(), app->GetMainFrame());
}

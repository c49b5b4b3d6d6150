/*
 * Hosts the ladder control CEDLdCtrl and joins it to the document, the variable list, the value
 * reader and the breakpoints. Keys and menu items meet in OnCommand, which lets the control's
 * program change the diagram and then marks the document modified. OnInitialUpdate has to come
 * first: it loads the variables, then the diagram, then the display settings. In test mode
 * OnTestModeChanged starts the reader and two timers, RegisterVisibleVariables keeps m_monitored
 * in step with the names shown, and changed values come back through OnReadVarMessage to
 * SetVarState. Zoom and the two cell factors together give the cell size.
 */
#include "editors/graphic/ld/Vek_CViewLD.h"
#include "editors/graphic/ld/Vek_LdBlockCalls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_DebugStateLog.h"
#include "editors/graphic/Vek_DlgBreakpoints.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/Vek_Strings.h"
#include "editors/graphic/ld/Vek_LdRules.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Zoph/Zoph.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"
#include "platform/codepage/QtCodePage.h"
#include "shared/checks/LIT_Literals.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

namespace lr = vek_ldrules;

// The commands of the LD view.
enum LdCommand : int {
    // The numbers leave this file: contextMenuEvent hands them to the frame's RouteCommand, so a
    // value changed here alone would no longer match what the frame routes.
    kLdSave = 57603,
    kLdPrint = 57607,
    kLdUndo = 57643,
    kLdRedo = 57644,
    kLdSelectAll = 57642,
    kLdCut = 57635,
    kLdCopy = 57634,
    kLdPaste = 57637,
    kLdFind = 57641,
    kLdContactLeft = 881,
    kLdContactRight = 882,
    kLdContactParallel = 883,
    kLdCoil = 884,
    kLdBlockLeft = 885,
    kLdBlockRight = 886,
    kLdBlockParallel = 887,
    kLdJump = 888,
    kLdReturn = 766,
    kLdLink = 827,
    kLdAlignCoils = 828,
    kLdChangeType = 889,
    kLdInsertRung = 781,
    kLdInsertComment = 909,
    kLdDelete = 771,
    kLdSpecialPaste = 787,
    kLdIdentifier = 764,
    kLdGrid = 868,
    kLdZoomTool = 870,
    kLdZoomMinus = 869,
    kLdWider = 871,
    kLdNarrower = 872,
    kLdTaller = 915,
    kLdLower = 916,
    kLdZoomIn = 982,
    kLdZoomOut = 866,
    kLdModeName = 784,
    kLdModeAlias = 756,
    kLdModeBoth = 786,
    kLdShowComment = 906,
    kLdHideComment = 907,
    kLdResetComment = 908,
    kLdMatchingName = 778,
    kLdMatchingCoil = 779,
    kLdSpy = 873,
    kLdDebugFB = 829,
    kLdToggleBreakpoint = 832,
    kLdBreakpoints = 833,
    kLdFullScreen = 911,
    kLdTargetSettings = 775,
    kLdShowIOComments = 891,
    kLdHideIOComments = 892,
    kLdShowInternalComments = 904,
    kLdHideInternalComments = 905,
};

// Cell side at zoom 100 and factor 1. With the factors held to 1..5 a cell measures 40 to 200 at
// zoom 100, which fits the 16-bit halves the sizes are packed into.
constexpr int kLdCellBase = 40;
// Two ids for OnLockTimer: the first is the periodic tick, which is held back by kLdLockSeconds,
// the second asks at once, as after a successful force.
constexpr int kLdLockTimer = 999;
constexpr int kLdLockNow = 998;
// Compared with "<=" on whole seconds, so a tick 4 seconds after the last request is still skipped
// and the one at 5 seconds asks.
constexpr qint64 kLdLockSeconds = 4;
constexpr int kLdLinkTimerMs = 250;
constexpr int32_t kLdFunctionBlockPou = 3;

// Both helpers can return null, and the callers test for it: a view without a frame still edits,
// but reads default settings and stores none.
Vek_CApp* LdApp() { return Vek_CApp::Get(); }
Vek_CMainFrame* LdMainFrame() {
    Vek_CApp* app = LdApp();
    return app ? app->GetMainFrame() : nullptr;
}

std::string LdUpper(std::string s) { return plat::text::ToUpperAscii(std::move(s)); }

// The insertions: the control's operation and its two flags.
struct LdInsertion {
    int id;
    int32_t (CEDLdCtrl::*insert)(int32_t, int32_t);
    // Passed on as they stand to the control's insert operation. Right of the selection is {1, 1},
    // left of it {1, 0}, and a parallel branch {0, 1}.
    int32_t series, after;
};
// Being in this table is what makes an id an insertion: IsCommandEnabled and OnCommand look here
// before their switches, so a new insertion needs a row here and no case there.
constexpr LdInsertion kLdInsertions[] = {
    {kLdContactLeft, &CEDLdCtrl::InsertCtc, 1, 0},     {kLdContactRight, &CEDLdCtrl::InsertCtc, 1, 1},
    {kLdContactParallel, &CEDLdCtrl::InsertCtc, 0, 1}, {kLdCoil, &CEDLdCtrl::InsertCoil, 0, 1},
    {kLdBlockLeft, &CEDLdCtrl::InsertFbd, 1, 0},       {kLdBlockRight, &CEDLdCtrl::InsertFbd, 1, 1},
    {kLdBlockParallel, &CEDLdCtrl::InsertFbd, 0, 1},   {kLdJump, &CEDLdCtrl::InsertJump, 0, 1},
    {kLdReturn, &CEDLdCtrl::InsertReturn, 0, 1},       {kLdLink, &CEDLdCtrl::InsertLinkCtc, 1, 0},
};
// Null means that the id is not an insertion, which the callers use as a test.
const LdInsertion* FindLdInsertion(int id) {
    for (const LdInsertion& i : kLdInsertions)
        if (i.id == id) return &i;
    return nullptr;
}

// The keys of the insertions (F2 to F10).
struct LdKey {
    int key;
    int command;
};
// Matched in eventFilter when Shift, Ctrl and Alt are all up, so Alt+F2 and Alt+F5 stay free for
// the matching searches.
constexpr LdKey kLdKeys[] = {{Qt::Key_F2, kLdContactLeft}, {Qt::Key_F3, kLdContactRight},
                             {Qt::Key_F4, kLdContactParallel}, {Qt::Key_F5, kLdCoil},
                             {Qt::Key_F6, kLdBlockLeft}, {Qt::Key_F7, kLdBlockRight},
                             {Qt::Key_F8, kLdBlockParallel}, {Qt::Key_F9, kLdJump},
                             {Qt::Key_F10, kLdReturn}};

// The zoom tool's cursor: a magnifying glass, its hot spot the lens's centre.
QCursor LdMagnifierCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lens and handle are drawn twice, a wide white stroke under a narrower black one, so that
    // the cursor keeps an outline on dark and on light diagrams.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(QPoint(12, 12), 8, 8);
    painter.drawLine(18, 18, 28, 28);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(255, 255, 255, 96));
    painter.drawEllipse(QPoint(12, 12), 8, 8);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(18, 18, 28, 28);
    // The painter must let go of the pixmap before the cursor is made from it.
    painter.end();
    return QCursor(pixmap, 12, 12);
}

// The wait cursor while a view's work lasts.
struct LdWaitCursor {
    // Qt keeps override cursors on a stack, so these objects may nest. Copying is deleted because
    // a second destructor would pop a cursor that another scope had pushed.
    LdWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~LdWaitCursor() { QApplication::restoreOverrideCursor(); }
    LdWaitCursor(const LdWaitCursor&) = delete;
    LdWaitCursor& operator=(const LdWaitCursor&) = delete;
};

// What reaches the armed zoom tool and is not its click: swallowed.
bool IsLdZoomSwallowed(QEvent::Type type) {
    // The left button release that performs the zoom is in this list too; eventFilter makes the
    // exception for it before it swallows the rest.
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

// Packs a name and its value for SetVarState, with the state worked out from the value text.
// Longer texts are cut to the field size less one.
str_ldvarstate LdState(const std::string& name, const std::string& value) {
    str_ldvarstate state;
    // strncpy writes no terminator when the text fills the count, so the last byte of each field
    // has to be zero from the structure's own initialisation.
    std::strncpy(state.name, name.c_str(), sizeof state.name - 1);
    std::strncpy(state.value, value.c_str(), sizeof state.value - 1);
    state.state = lr::ValueState(value);
    return state;
}

// The POU's variable list and the project database, as the debug names ask.
class LdListVarLookup : public lr::INameLookup {
public:
    // Holds a reference to the list, not a copy, so the list must outlive the lookup. The callers
    // make it on the stack for a single name resolution.
    LdListVarLookup(Bosk_CListVar& list, int32_t documentLibrary) : m_list(list), m_nLibrary(documentLibrary) {}
    bool Local(const std::string& name, Variable& found) const override {
        return FromSymbol(m_list.GetLocalVar(name), found);
    }
    bool Global(const std::string& name, Variable& found) const override {
        return FromSymbol(m_list.GetGlobalVar(name), found);
    }
    bool Parameter(const std::string& name, Variable& found) const override {
        const Ruk_CQParameterOfFFB* parameter = m_list.GetParameter(name);
        if (!parameter) return false;
        found.type = parameter->m_RefDefType;
        found.library = parameter->m_RefLibrary;
        found.parameter = parameter->m_RefParameter;
        // An instance is told by a different field and value for a parameter than for a symbol, so
        // the two rows cannot share FromSymbol.
        found.instance = parameter->m_RefParamInstance == RUK_PARAM_FB_INSTANCE;
        return true;
    }
    bool MemberOfInstance(int32_t type, int32_t library, const std::string& path, int32_t& typeOut,
                          std::string& member, int& depth, int32_t& libraryOut) const override {
        return m_list.GetFBParameterDepthAndLockability(type, library, path, typeOut, member, depth, libraryOut);
    }
    // Gives an empty string when there is no application object, and so no data server to ask.
    std::string DisplayMember(int32_t type, int32_t library, const std::string& path, int32_t symbol,
                              int32_t parameter) const override {
        std::string text;
        if (Vek_CApp* app = LdApp())
            app->GetDataServer().DsGetDisplayMemberForRefDefType(type, library, text, path, symbol, parameter,
                                                                 m_nLibrary);
        return text;
    }

private:
    // Returns false and leaves the result untouched for a null symbol, which lets Local and Global
    // pass the list's answer straight in.
    static bool FromSymbol(const Ruk_SymbolMembers* symbol, Variable& found) {
        if (!symbol) return false;
        found.type = symbol->m_RefDefType;
        found.library = symbol->m_RefLibrary;
        found.symbol = symbol->m_RefSymbols;
        found.instance = symbol->m_RefVarInstance == 2;
        found.direction = symbol->m_RefDirection;
        return true;
    }
    Bosk_CListVar& m_list;
    int32_t m_nLibrary;
};

}  // namespace

Vek_CViewLD::Vek_CViewLD(Vek_CDocLD& document, QWidget* parent)
    : QWidget(parent), m_doc(document), m_breakpoints(*this, Vek_WorkbenchLink()) {
    setObjectName(QStringLiteral("LadderView"));
    m_pCtrl = new CEDLdCtrl(this);
    m_pCtrl->setObjectName(QStringLiteral("LadderControl"));
    // Filtered twice because keys go to the control while mouse events go to its viewport;
    // eventFilter compares the watched object with the viewport to tell a click in the diagram.
    m_pCtrl->installEventFilter(this);
    m_pCtrl->viewport()->installEventFilter(this);
    if (Vek_CMainFrame* frame = LdMainFrame())
        m_nZoom = plat::profile::GetInt(frame->GetProfileFile(), "Layout", "Zoom", 100);
    Vek_CApp* app = LdApp();
    m_nMode = vek_ld::ReadModeInfo(app ? app->m_strProjectFolder : std::string());
    m_lastLockRequest = QDateTime::currentSecsSinceEpoch();
    // Both timers are only set up here. They are started and stopped by OnTestModeChanged, so a
    // view in edit mode has no periodic work.
    m_lockTimer.setInterval(1000);
    connect(&m_lockTimer, &QTimer::timeout, this, [this] { OnLockTimer(kLdLockTimer); });
    m_linkTimer.setInterval(kLdLinkTimerMs);
    connect(&m_linkTimer, &QTimer::timeout, this, [this] {
        // Retries the links the reader still has pending. Both tests are needed, since the reader
        // does not exist before the first test mode and stays alive after it.
        if (m_pReader && IsTestMode()) m_pReader->LinkPending();
    });
    connect(m_pCtrl, &CEdLdGridWnd::Notify, this, [this](int code) { OnNotify(code); });
    // Focus given to the view goes to the control, which is where the keys have to arrive.
    setFocusProxy(m_pCtrl);
    m_doc.AddView(this);
}

Vek_CViewLD::~Vek_CViewLD() {
    // The timers stop first so that no tick can meet a reader or document link that is already
    // gone. The reader then drops its variables before it is destroyed.
    m_lockTimer.stop();
    m_linkTimer.stop();
    m_doc.RemoveView(this);
    Vek_ForgetMarks(this);
    if (m_pReader) m_pReader->RemoveAllVar();
    m_pReader.reset();
}

// ---- first display, update, activation ------------------------------------------------

void Vek_CViewLD::OnInitialUpdate() {
    Vek_CApp* app = LdApp();
    Vek_CMainFrame* frame = LdMainFrame();
    // The variables come before anything else: the control is given this list below, and comments
    // and debug names are looked up in it.
    if (app) m_listVar.GetVarFromAPOU(app->GetDataServer(), m_doc.m_lRefLibrary, m_doc.m_lRefResource, m_doc.GetPOURef());
    if (app) m_pCtrl->SetSettingsFile(app->m_strSettingsFile);
    // Notifications are off while the diagram loads, otherwise OnNotify could take the loading for
    // a user's edit. The former setting is kept for the end of the method.
    const int32_t notify = m_pCtrl->EnableMessageNotification(0);
    m_pCtrl->SetListVarPointer(&m_listVar);
    // Gives the control the comment of a variable. A local variable hides a global one of the same
    // name, and a variable without a comment answers false, like an unknown name. The io flag, set
    // for directions 1 and 2, lets the two comment settings treat such variables apart.
    m_pCtrl->SetCommentSource([this](const std::string& name, std::string& comment, bool& io) {
        const Ruk_SymbolMembers* v = m_listVar.GetLocalVar(name);
        if (!v) v = m_listVar.GetGlobalVar(name);
        if (!v || v->m_SingleTextLine.empty()) return false;
        comment = v->m_SingleTextLine;
        io = v->m_RefDirection == 1 || v->m_RefDirection == 2;
        return true;
    });
    m_pCtrl->setGeometry(rect());
    // The function blocks of the resource, then the standard ones.
    std::vector<std::string> blocks;
    const Ruk_CTPOU* pou = m_doc.GetPOURow();
    if (app && pou) {
        Ruk_CObList rows;
        app->GetDataServer().DsGetPOUFunctionBlocks(rows, pou->m_RefResource);
        for (const auto* row : rows.OfType<Ruk_CTPOU>()) blocks.push_back(row->m_Name);
        Ruk_CObList standard;
        app->GetDataServer().DsGetPOUFunctionBlocksStd(m_doc.IsGeneration3Configuration() ? 1 : 0, standard);
        for (const auto* row : standard.OfType<Ruk_CTPOU>()) blocks.push_back(row->m_Name);
    }
    CLDProg& prog = m_pCtrl->GetProg();
    prog.SetGenerateSymbMon(pou ? pou->m_GenerateSymbMon : 0);
    // The block names are set before Load, so the program has them at hand while it reads the
    // rungs.
    prog.SetFBList(blocks);
    try {
        // GetPOUPassword can throw Vek_CUserException. The load is then skipped, but the catch
        // lets the rest of the setup run, so the view still gets its sizes, colours and mode.
        const std::optional<std::string> key = m_doc.GetPOUPassword();
        // A protected POU's rungs go to the clipboard scrambled under its own
        // key, not the installation's default one (which may not exist): they
        // pass between the POUs of that key only.
        m_pCtrl->SetClipboardKey(key ? *key : std::string());
        if (!prog.Load(m_doc.GetPathName(), key ? key->c_str() : nullptr)) {
            // The control keeps the file from being written over; the user
            // learns why the diagram is empty.
            char text[2048];
            std::snprintf(text, sizeof text, Vek_Str(VEK_IDS_WHEN_LOADING).c_str(), m_doc.GetPathName().c_str());
            plat::usermsg::MessageBox(prog.GetLastError() + "\n" + text, Vek_Str(VEK_IDS_APP_NAME), plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        }
    } catch (const Vek_CUserException&) {
    }
    m_pCtrl->ChangeSize();
    // The cell size at 100 %: factors outside 1..5 become 2 and are kept.
    const std::string profile = frame ? frame->GetProfileFile() : std::string();
    const int packed = vek_ld::ReadCellSize(profile, 1);
    // Both factors are taken over before either is corrected, because SetCellFactor writes the
    // pair. With a stored width of 0 and height of 7, the first correction stores 2 and 7, the
    // second 2 and 2.
    m_nX = vek_ld::WidthFactorOf(packed);
    m_nY = vek_ld::HeightFactorOf(packed);
    if (m_nX < 1 || m_nX > 5) SetCellWidthFactor(2);
    if (m_nY < 1 || m_nY > 5) SetCellHeightFactor(2);
    // The size at zoom 100, width in the low half and height in the high half. A stored zoom other
    // than 100 is applied further down by SetZoom.
    m_pCtrl->SetSizeCell(static_cast<uint32_t>(kLdCellBase * m_nX) | (static_cast<uint32_t>(kLdCellBase * m_nY) << 16));
    m_pCtrl->SetDebugMode(IsTestMode() ? 1 : 0);
    // Starts a fresh undo history, so that undo cannot step back behind the diagram as it was
    // loaded.
    prog.UndoRequest(nak_undo::kNewHistory, 0);
    m_breakpoints.SetDocument(GetDocumentRefs());
    m_breakpoints.Reset();
    // The mode occupies the low two bits beside a fixed 12: mode 3 gives 15, the same as the sum
    // 12 + 3 that SetNamingMode passes.
    m_pCtrl->SetModeInfo(12 | m_nMode);
    // ToggleGrid flips the state, so it is called just when the stored choice differs from the
    // current one; calling it regardless would turn a correct grid setting round and store that.
    if ((plat::profile::GetInt(profile, "LD", "ShowGrid", 1) != 0) != (m_nGrid != 0)) ToggleGrid();
    if (m_nZoom != 100) SetZoom(m_nZoom);
    m_nMode = plat::profile::GetInt(profile, "LD", "ContactCoilsSettings", 1);
    OnUpdate();
    m_pCtrl->SetReadOnly(IsReadOnlyNow() ? 1 : 0);
    // Ends with notifications on in any case: a former setting of 0 becomes 1, since without them
    // the control's own edits would not reach the document.
    m_pCtrl->EnableMessageNotification(notify ? notify : 1);
    // For a view opened while test mode is already on. It comes last because registering the
    // variables needs the loaded diagram and the variable list.
    if (IsTestMode()) OnTestModeChanged();
}

// Takes over the frame's font, colours and shadow and the current read-only state. It can be
// called at any time, and SetCommentSetting calls it on all open ladder views.
void Vek_CViewLD::OnUpdate() {
    Vek_CMainFrame* frame = LdMainFrame();
    if (!frame) return;
    if (!frame->m_fontLD.family().isEmpty()) m_pCtrl->SetPolice(frame->m_fontLD.family().toStdString());
    if (frame->m_fontLD.pointSize() > 0) m_pCtrl->SetFontSize(frame->m_fontLD.pointSize());
    Colortype colours;
    // The frame's colour numbers in the order the control wants them, placed from index 1 on:
    // frame colour 3 goes to colors[1], colour 11 to colors[7]. Index 0 keeps its default.
    const int colourSlots[] = {3, 1, 2, 5, 6, 9, 11};
    for (size_t i = 0; i < std::size(colourSlots); ++i)
        colours.colors[i + 1] = frame->m_colorsLD.GetColor(colourSlots[i]);
    m_pCtrl->SetColorDraw(&colours);
    // The offsets follow the zoom by integer division: an offset of 3 at zoom 50 becomes 1.
    m_pCtrl->SetShadowOffset(static_cast<int16_t>(m_nZoom * frame->m_nShadowOffsetX / 100),
                             static_cast<int16_t>(frame->m_nShadowOffsetY * m_nZoom / 100));
    m_pCtrl->SetReadOnly(IsReadOnlyNow() ? 1 : 0);
}

void Vek_CViewLD::OnActivateView() {
    Vek_CMainFrame* frame = LdMainFrame();
    if (!frame) return;
    frame->ShowViewBars(VEK_LANG_LD, m_nZoom);
    if (auto* output = dynamic_cast<Vek_CBuildBar*>(frame->GetOutputBar()))
        if (output->isVisible()) output->ShowMessagesOf(m_doc.GetSourcePath(), VEK_LANG_LD);
}

void Vek_CViewLD::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pCtrl->setGeometry(rect());
}

void Vek_CViewLD::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_pCtrl->setFocus();
}

// ---- state ----------------------------------------------------------------------------

bool Vek_CViewLD::IsReadOnlyNow() const { return const_cast<Vek_CDocLD&>(m_doc).IsReadOnlyNow(); }

// The flag belongs to the application, so all views enter and leave test mode together. Without an
// application the answer is no.
bool Vek_CViewLD::IsTestMode() const {
    Vek_CApp* app = LdApp();
    return app && app->m_nTestModeFlag != 0;
}

bool Vek_CViewLD::IsAutoInput() const {
    Vek_CMainFrame* frame = LdMainFrame();
    return frame && frame->m_bAutoInput != 0;
}

void Vek_CViewLD::MarkModified() { m_doc.SetModifiedFlag(true); }

// A changed diagram may have changed the text in which the last hit was found, so the remembered
// offset is dropped.
void Vek_CViewLD::OnDocumentModified(bool modified) {
    if (modified) m_nFindPos = 0;
}

// Reads the selection afresh from the control: first its cells, then the kind and contents of the
// element there. The result is a snapshot and goes stale with the next edit or search.
Vek_CViewLD::Selection Vek_CViewLD::GetSelection() {
    Selection s;
    m_pCtrl->GetSel(&s.rect);
    s.kind = m_pCtrl->GetProg().GetRef(s.rect, &s.ref);
    return s;
}

Vek_SDocumentRefs Vek_CViewLD::GetDocumentRefs() const {
    return {m_doc.m_lRefConfiguration, m_doc.m_lRefResource, m_doc.GetPOURef(), m_doc.GetResourceNumber()};
}

std::string Vek_CViewLD::GetResourceName() const {
    return m_doc.GetResourceRow() ? m_doc.GetResourceRow()->m_Name : std::string();
}

// ---- save -----------------------------------------------------------------------------

bool Vek_CViewLD::SaveThroughControl() {
    Vek_CApp* app = LdApp();
    Vek_CMainFrame* frame = LdMainFrame();
    if (frame) frame->ShowSaving();
    // Noted before the flag is cleared below, since the second resource update depends on whether
    // there was something to save.
    const bool wasModified = m_doc.IsModified();
    const std::string project = app ? app->m_strProjectFolder : std::string();
    const std::string pou = m_doc.GetPOUName();
    // Runs before the file is written, and its counterpart after a successful write; a failed save
    // returns without reaching the second hook.
    ProHookBeforeSavePOU(project.c_str(), m_doc.GetResourceNumber(), pou.c_str(), "LD");
    bool saved = false;
    try {
        const std::optional<std::string> key = m_doc.GetPOUPassword();
        // Lives in the try block, so the normal cursor is back before the failure message opens.
        const LdWaitCursor wait;
        saved = m_pCtrl->GetProg().Generate(m_doc.GetPathName(), key ? key->c_str() : nullptr, 1);
    } catch (const Vek_CUserException&) {
        return false;
    }
    if (!saved) {
        // The diagram stays in the control and the document modified, so
        // that closing asks again.
        char text[2048];
        std::snprintf(text, sizeof text, Vek_Str(VEK_IDS_SAVE_FAILED).c_str(), m_doc.GetPathName().c_str(),
                      m_pCtrl->GetProg().GetLastError().c_str());
        plat::usermsg::MessageBox(text, Vek_Str(VEK_IDS_APP_NAME), plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        return false;
    }
    // The steps from here on need a written file: the flag is cleared, the undo history starts
    // anew, so undo does not reach behind a save, and the resource and the other tools are told.
    m_doc.SetModifiedFlag(false);
    m_pCtrl->GetProg().UndoRequest(nak_undo::kNewHistory, 0);
    QeshUpdateResource(m_doc.m_lRefResource);
    QeshNotifyVSCPOUModified(m_doc.GetPOURef());
    vek_debug::SaveBreakpoints(Vek_WorkbenchLink());
    ProHookAfterSavePOU(project.c_str(), m_doc.GetResourceNumber(), pou.c_str(), "LD");
    if (wasModified) {
        // Built as project, configuration and resource, so "C:\P", "CONF" and "RES" give
        // "C:\P\CONF\RES".
        const std::string folder = project + "\\" + m_doc.GetConfigurationName() + "\\" + GetResourceName();
        QeshUpdateResource2(m_doc.m_lRefResource, folder.c_str());
    }
    m_doc.SetTitle(m_doc.m_strTitle);
    return true;
}

// The reader gets the new formats first, because the loop then asks it for the value texts again.
// A value it cannot give leaves the old text on screen.
void Vek_CViewLD::OnDisplayFormats(int16_t dintBase, int16_t realFormat) {
    if (!m_pReader) return;
    m_pReader->PutFormat(static_cast<uint16_t>(dintBase), static_cast<uint16_t>(realFormat));
    // The shown values again in the new formats.
    for (const std::string& name : m_monitored) {
        std::string value, physical;
        if (m_pReader->ReadVarValue(m_doc.GetConfigurationName(), GetResourceName(), name, value, physical) == 1) {
            const str_ldvarstate state = LdState(name, value);
            m_pCtrl->SetVarState(&state, name.c_str());
        }
    }
    RepaintControl();
}

// ---- commands -------------------------------------------------------------------------

bool Vek_CViewLD::IsCommandEnabled(int id) {
    const bool writable = !IsReadOnlyNow();
    // A read-only or on-line diagram takes no element.
    if (FindLdInsertion(id)) return writable;
    CLDProg& prog = m_pCtrl->GetProg();
    switch (id) {
        case kLdCut:
        case kLdCopy:
            return writable;
        case kLdPrint:
            return true;
        case kLdSave:
        case kLdDelete:
        case kLdInsertRung:
        case kLdInsertComment:
        case kLdIdentifier:
        case kLdAlignCoils:
            return writable;
        case kLdUndo:
            // Two conditions, because a read-only diagram may still have an undo history from
            // before it became read-only.
            return writable && prog.UndoRequest(nak_undo::kCanUndo, 0) != 0;
        case kLdRedo:
            return writable && prog.UndoRequest(nak_undo::kCanRedo, 0) != 0;
        case kLdPaste:
        case kLdSpecialPaste:
            return IsPasteEnabled();
        case kLdChangeType: {
            if (!writable) return false;
            const Selection s = GetSelection();
            return lr::IsContactKind(s.kind) || lr::IsCoilKind(s.kind);
        }
        // The limits match the range 1..5 that SetCellFactor accepts, so the menu greys out at the
        // point where the command would have no effect.
        case kLdWider: return m_nX < 5;
        case kLdNarrower: return m_nX > 1;
        case kLdTaller: return m_nY < 5;
        case kLdLower: return m_nY > 1;
        case kLdShowComment:
        case kLdHideComment:
        case kLdResetComment: {
            if (!writable) return false;
            NakRect rect;
            m_pCtrl->GetSel(&rect);
            int enabled = 0, checked = 0;
            // "S" shows the comment, "H" hides it, and the empty code goes back to the default.
            // The argument 1 before it makes the call a query; OnCommand passes 0 to carry the
            // change out.
            const char* code = id == kLdShowComment ? "S" : id == kLdHideComment ? "H" : "";
            m_pCtrl->AnalyseSelectedElementForComment(rect, 1, code, enabled, checked);
            return enabled != 0;
        }
        case kLdSpy: {
            if (!IsTestMode()) return false;
            const Selection s = GetSelection();
            // A block needs an alias to be spied on. A number counts as one here, because
            // SpySelected turns it into the instance made for that block.
            return m_pCtrl->IsTypeContact(s.kind) || m_pCtrl->IsTypeCoil(s.kind) ||
                   (s.kind == lr::kKindBlock && !s.ref.Alias().empty());
        }
        case kLdDebugFB:
            return IsTestMode() && GetSelection().kind == lr::kKindBlock;
        case kLdToggleBreakpoint:
            return m_doc.m_bBreakpointsAllowed;
        default:
            return true;
    }
}

// Stores one of the two application-wide comment settings, in memory and in the settings file, so
// it holds for the next session as well.
void Vek_CViewLD::SetCommentSetting(int id) {
    Vek_CApp* app = LdApp();
    if (!app) return;
    const bool io = id == kLdShowIOComments || id == kLdHideIOComments;
    const int shown = id == kLdShowIOComments || id == kLdShowInternalComments ? 1 : 0;
    (io ? app->m_nShowIOVariableCommentsLD : app->m_nShowInternalVariableCommentsLD) = shown;
    plat::profile::WriteString(app->m_strSettingsFile, "Settings",
                               io ? "ShowIOVariableCommentsLD" : "ShowInternalVariableCommentsLD", shown ? "1" : "0");
    // Every LD view shows the choice.
    for (Vek_CBaseDocument* document : app->GetDocuments())
        for (QWidget* widget : document->GetViews())
            if (auto* view = qobject_cast<Vek_CViewLD*>(widget)) {
                view->OnUpdate();
                view->RepaintControl();
            }
}

bool Vek_CViewLD::IsCommandChecked(int id) const {
    if (Vek_CApp* app = LdApp()) {
        // Show and Hide share one flag and are each other's opposite: with the flag at 0 the
        // comparison is false for Show, and for Hide it is false == false, so Hide carries the
        // mark.
        if (id == kLdShowIOComments || id == kLdHideIOComments)
            return (app->m_nShowIOVariableCommentsLD != 0) == (id == kLdShowIOComments);
        if (id == kLdShowInternalComments || id == kLdHideInternalComments)
            return (app->m_nShowInternalVariableCommentsLD != 0) == (id == kLdShowInternalComments);
    }
    if (id == kLdShowComment || id == kLdHideComment || id == kLdResetComment) {
        if (IsReadOnlyNow()) return false;
        NakRect rect;
        m_pCtrl->GetSel(&rect);
        int enabled = 0, checked = 0;
        m_pCtrl->AnalyseSelectedElementForComment(rect, 1, id == kLdShowComment ? "S" : id == kLdHideComment ? "H" : "",
                                                  enabled, checked);
        return checked != 0;
    }
    switch (id) {
        case kLdModeName: return m_nMode == 1;
        case kLdModeAlias: return m_nMode == 2;
        case kLdModeBoth: return m_nMode == 3;
        default: return false;
    }
}

// Returns true for any id that belongs to this view, even when the command is disabled and nothing
// happens; false tells the caller that the id is unknown here. The enabling is tested again
// because eventFilter calls this directly, without a greyed menu item in between.
bool Vek_CViewLD::OnCommand(int id) {
    CLDProg& prog = m_pCtrl->GetProg();
    if (FindLdInsertion(id)) {
        if (IsCommandEnabled(id)) InsertElement(id);
        return true;
    }
    switch (id) {
        case kLdSave:
            if (IsCommandEnabled(id)) SaveThroughControl();
            return true;
        case kLdPrint:
            m_doc.PrintAsShown(window(), [] { return QeshIsFennrickMode() != 0; }, {},
                               [this] { return SaveThroughControl(); });
            return true;
        case kLdUndo:
        case kLdRedo:
            if (!IsCommandEnabled(id)) return true;
            prog.UndoRequest(id == kLdUndo ? nak_undo::kUndo : nak_undo::kRedo, 0);
            // An undone or redone step can change the extent of the diagram, so the scroll range
            // is worked out again before the repaint.
            m_pCtrl->ChangeSize();
            RepaintControl();
            MarkModified();
            return true;
        case kLdSelectAll: {
            NakPoint size;
            prog.GiveSize(size);
            NakRect all{0, 0, size.x, size.y};
            m_pCtrl->SetNewSel(all);
            return true;
        }
        case kLdInsertRung:
            if (IsCommandEnabled(id)) InsertRung();
            return true;
        case kLdInsertComment:
            if (!IsCommandEnabled(id)) return true;
            m_pCtrl->InsertComment();
            RepaintControl();
            MarkModified();
            return true;
        case kLdAlignCoils:
            if (!IsCommandEnabled(id)) return true;
            m_pCtrl->AlignRungRight();
            MarkModified();
            return true;
        case kLdChangeType:
            if (IsCommandEnabled(id)) ChangeKindOfSelection(false);
            return true;
        case kLdDelete:
            if (!IsCommandEnabled(id)) return true;
            m_pCtrl->DeleteSel();
            MarkModified();
            return true;
        case kLdCut:
            if (!IsCommandEnabled(id)) return true;
            // The copy has to come before the deletion, which takes the selected cells away.
            m_pCtrl->PutInCBoard(0, 0);
            m_pCtrl->DeleteSel();
            MarkModified();
            // Breakpoints are held by rung number, and a cut can shift the rungs below it, so they
            // are matched with the diagram again. Pasting does the same.
            m_breakpoints.SyncRungBreakpoints(true);
            return true;
        case kLdCopy:
            if (IsCommandEnabled(id)) m_pCtrl->PutInCBoard(0, 0);
            return true;
        case kLdPaste:
            if (!IsCommandEnabled(id)) return true;
            m_pCtrl->Paste(nak_paste::kParallel, 0);
            MarkModified();
            m_breakpoints.SyncRungBreakpoints(true);
            return true;
        case kLdSpecialPaste:
            if (IsCommandEnabled(id)) SpecialPaste();
            return true;
        case kLdIdentifier:
            if (IsCommandEnabled(id)) SetIdentifier(false);
            return true;
        case kLdGrid:
            ToggleGrid();
            return true;
        case kLdZoomTool:
            m_bZoomTool = true;
            setCursor(LdMagnifierCursor());
            // The viewport has its own cursor, so it is set there as well as on the view.
            // DisarmZoomTool takes back both.
            m_pCtrl->viewport()->setCursor(cursor());
            return true;
        case kLdZoomMinus:
        case kLdTargetSettings:
            return true;
        case kLdWider:
        case kLdNarrower:
            // No enabling test here: at factor 5 this asks for 6, which SetCellFactor ignores.
            SetCellWidthFactor(m_nX + (id == kLdWider ? 1 : -1));
            return true;
        case kLdTaller:
        case kLdLower:
            SetCellHeightFactor(m_nY + (id == kLdTaller ? 1 : -1));
            return true;
        case kLdZoomIn:
        case kLdZoomOut:
            // Goes through the option bar rather than to SetZoom, so that the bar keeps charge of
            // the zoom steps.
            if (Vek_CMainFrame* frame = LdMainFrame(); frame && frame->GetOptionBar())
                id == kLdZoomIn ? frame->GetOptionBar()->ZoomIn() : frame->GetOptionBar()->ZoomOut();
            return true;
        case kLdModeName:
        case kLdModeAlias:
        case kLdModeBoth:
            SetNamingMode(id == kLdModeName ? 1 : id == kLdModeAlias ? 2 : 3);
            return true;
        case kLdShowComment:
        case kLdHideComment:
        case kLdResetComment: {
            if (!IsCommandEnabled(id)) return true;
            NakRect rect;
            m_pCtrl->GetSel(&rect);
            int enabled = 0, checked = 0;
            const char* code = id == kLdShowComment ? "S" : id == kLdHideComment ? "H" : "";
            m_pCtrl->AnalyseSelectedElementForComment(rect, 0, code, enabled, checked);
            RepaintControl();
            MarkModified();
            return true;
        }
        case kLdShowIOComments:
        case kLdHideIOComments:
        case kLdShowInternalComments:
        case kLdHideInternalComments:
            SetCommentSetting(id);
            return true;
        case kLdFind:
            OpenFindDialog();
            return true;
        case kLdMatchingName:
        case kLdMatchingCoil:
            FindMatching(id == kLdMatchingCoil);
            return true;
        case kLdSpy:
            if (IsCommandEnabled(id)) SpySelected();
            return true;
        case kLdDebugFB:
            if (IsCommandEnabled(id)) DebugBlockInstance(GetSelection().ref);
            return true;
        case kLdToggleBreakpoint:
            // Debug information is offered only if a breakpoint was really toggled, hence the
            // order of the two tests.
            if (IsCommandEnabled(id) && m_breakpoints.ToggleSelectedRung()) m_doc.OfferDebugInformation();
            return true;
        case kLdBreakpoints:
            if (Vek_CMainFrame* frame = LdMainFrame())
                if (Vek_CDlgBreakpoints* dialog = frame->GetBreakpointsDialog()) dialog->exec();
            return true;
        case kLdFullScreen:
            if (Vek_CMainFrame* frame = LdMainFrame()) frame->OnFullScreenMode();
            return true;
        default:
            return false;
    }
}

void Vek_CViewLD::InsertRung() {
    m_pCtrl->InsertRung();
    RepaintControl();
    MarkModified();
}

// Does nothing when the tool is not armed, so the editing methods can call it without asking
// first.
void Vek_CViewLD::DisarmZoomTool() {
    if (!m_bZoomTool) return;
    m_bZoomTool = false;
    unsetCursor();
    m_pCtrl->viewport()->unsetCursor();
}

// Sees the control's events before the control does. Returning true consumes an event; what falls
// through to the end goes on to the control, including its own keys.
bool Vek_CViewLD::eventFilter(QObject* watched, QEvent* event) {
    // The armed zoom tool takes every key and click, accelerators too, until
    // its left button release.
    if (m_bZoomTool && event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut, and the test below then swallows that press.
        event->accept();
        return true;
    }
    if (m_bZoomTool && IsLdZoomSwallowed(event->type()) &&
        !(event->type() == QEvent::MouseButtonRelease && watched == m_pCtrl->viewport() &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Masking leaves out the keypad modifier, so Delete on the numeric keypad matches "no
        // modifier" too.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_F12 && mods == Qt::AltModifier && m_doc.m_bBreakpointsAllowed) {
            if (m_breakpoints.ToggleSelectedRung()) m_doc.OfferDebugInformation();
            return true;
        }
        if (mods == Qt::NoModifier)
            for (const LdKey& k : kLdKeys)
                if (k.key == key->key()) {
                    OnCommand(k.command);
                    return true;
                }
        if (mods == Qt::ControlModifier) {
            // The view's own commands; the control's keys stay its own
            // (their edits reach the document by its notifications).
            switch (key->key()) {
                case Qt::Key_S: OnCommand(kLdSave); return true;
                case Qt::Key_Z: OnCommand(kLdUndo); return true;
                case Qt::Key_Y: OnCommand(kLdRedo); return true;
                case Qt::Key_A: OnCommand(kLdSelectAll); return true;
                case Qt::Key_X: OnCommand(kLdCut); return true;
                case Qt::Key_C: OnCommand(kLdCopy); return true;
                case Qt::Key_V: OnCommand(kLdPaste); return true;
                case Qt::Key_R: OnCommand(kLdInsertRung); return true;
                case Qt::Key_I: OnCommand(kLdIdentifier); return true;
                case Qt::Key_F: OnCommand(kLdFind); return true;
                default: break;
            }
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            OnCommand(kLdDelete);
            return true;
        }
        if (mods == Qt::AltModifier && (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F5)) {
            OnCommand(key->key() == Qt::Key_F2 ? kLdMatchingName : kLdMatchingCoil);
            return true;
        }
    }
    if (m_bZoomTool && event->type() == QEvent::MouseButtonRelease && watched == m_pCtrl->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The clicked cell is worked out before the zoom, while the cells still have the size the
        // user aimed at. Adding the scroll offset turns the place in the window into a place in
        // the diagram.
        NakPoint clicked{mouse->position().toPoint().x(), mouse->position().toPoint().y()};
        m_pCtrl->clicktologic(&clicked);
        NakPoint offset;
        m_pCtrl->GetOffset(&offset);
        clicked.x += offset.x;
        clicked.y += offset.y;
        ApplyZoom();
        DisarmZoomTool();
        // The middle of the window is measured after the zoom, in the new cell size and without
        // the scroll offset.
        NakPoint centre{m_pCtrl->viewport()->width() / 2, m_pCtrl->viewport()->height() / 2};
        m_pCtrl->clicktologic(&centre);
        m_pCtrl->ChangeSize();
        // The difference is the scroll position that brings the clicked cell to the middle: a
        // click on column 20 with the middle at 8 gives 12. A negative result means the click was
        // too near the left or top edge to be centred, and that direction is left alone.
        const int dx = clicked.x - centre.x, dy = clicked.y - centre.y;
        if (dx >= 0) m_pCtrl->SetScrollhor(m_pCtrl, 4, dx);
        if (dy >= 0) m_pCtrl->SetScrollver(m_pCtrl, 4, dy);
        RepaintControl();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Vek_CViewLD::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    struct Item {
        int id;
        const char* text;
        bool separatorAfter;
    };
    static const Item kItems[] = {
        {kLdUndo, "&Undo", false},          {kLdRedo, "&Redo", true},
        {kLdCut, "Cu&t", false},             {kLdCopy, "&Copy", false},
        {kLdPaste, "&Paste", false},         {kLdDelete, "&Delete", true},
        {kLdSelectAll, "Select A&ll", true}, {kLdShowComment, "Sh&ow Comment", false},
        {kLdHideComment, "&Hide Comment", false}, {kLdResetComment, "R&eset Default", true},
        {kLdIdentifier, "Insert/Set Identifier", false}, {kLdInsertRung, "Insert Rung", true},
        {kLdToggleBreakpoint, "Toggle Breakpoint", false}, {kLdBreakpoints, "Breakpoints ...", true},
        {kLdSpy, "&Spy selection", false},   {kLdDebugFB, "Debug FB", true},
        {830, "&Browser", false},            {kLdFullScreen, "&Full screen\tCtrl+1", false},
    };
    for (const Item& item : kItems) {
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setEnabled(IsCommandEnabled(item.id));
        if (IsCommandChecked(item.id)) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // A copy for the lambda, which is also the reason the menu can use one handler body for
        // all of its items.
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] {
            // The frame comes first, because some ids, such as 830, have no case in OnCommand.
            if (Vek_CMainFrame* frame = LdMainFrame())
                frame->RouteCommand(id);
            else
                OnCommand(id);
        });
        if (item.separatorAfter) menu.addSeparator();
    }
    // A menu opened by the keyboard has no useful mouse position, so it appears near the view's
    // top left corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    menu.exec(at);
}

// ---- notifications --------------------------------------------------------------------

void Vek_CViewLD::OnNotify(int code) {
    // Three situations: an editable diagram reacts to changes and opening, test mode to opening
    // and scrolling, and a read-only diagram outside test mode to nothing.
    if (!IsTestMode() && !IsReadOnlyNow()) {
        if (code == nak_notify::kChanged) {
            m_nFindPos = 0;
            // The control's own edits (keys, drag) make the document modified.
            if (m_pCtrl->GetProg().UndoRequest(nak_undo::kCanUndo, 0) != 0 && !m_doc.IsModified()) MarkModified();
        }
        if (code == nak_notify::kOpen) SetIdentifier(true);
        if (code == nak_notify::kTypeKey) ChangeKindOfSelection(true);
    } else if (IsTestMode()) {
        if (code == nak_notify::kOpen) ForceSelected();
        // Scrolling brings other variables into sight, so the set being read has to follow.
        if (code == nak_notify::kScrolled) RegisterVisibleVariables();
    }
}

// ---- display options ------------------------------------------------------------------

void Vek_CViewLD::GoToPosition(int flag, int x, int y) {
    (void)flag;
    const NakPoint cell = CellOfCompilerPosition(x, y);
    SetCursorPosition(cell.x, cell.y);
}

NakPoint Vek_CViewLD::CellOfCompilerPosition(int x, int y) const {
    return m_pCtrl->GetProg().CellOfCompilerPosition(x, y);
}

void Vek_CViewLD::ToggleGrid() {
    m_nGrid = m_nGrid ? 0 : 1;
    m_pCtrl->SetGridType(m_nGrid ? nak_grid::kShown : nak_grid::kHidden);
    if (Vek_CMainFrame* frame = LdMainFrame())
        plat::profile::WriteString(frame->GetProfileFile(), "LD", "ShowGrid", std::to_string(m_nGrid));
    RepaintControl();
}

// Passes height in the low half and width in the high half, the opposite of SetSizeCell. With
// width factor 3, height factor 2 and zoom 50 the halves are 40 and 60.
void Vek_CViewLD::ApplyZoom() {
    const uint32_t low = static_cast<uint32_t>(kLdCellBase * m_nY * m_nZoom / 100);
    const uint32_t high = static_cast<uint32_t>(kLdCellBase * m_nX * m_nZoom / 100);
    m_pCtrl->zoom(low | (high << 16), 2);
}

// Takes the percentage unchecked. The order matters: the cell size is applied first, then the
// scroll range is worked out from it, then the shadow is scaled to match.
void Vek_CViewLD::SetZoom(int percent) {
    m_nZoom = percent;
    ApplyZoom();
    m_pCtrl->ChangeSize();
    if (Vek_CMainFrame* frame = LdMainFrame())
        m_pCtrl->SetShadowOffset(static_cast<int16_t>(m_nZoom * frame->m_nShadowOffsetX / 100),
                                 static_cast<int16_t>(m_nZoom * frame->m_nShadowOffsetY / 100));
    RepaintControl();
}

// Keeps the choice in two places, with the project and in the user's profile, besides showing it
// at once.
void Vek_CViewLD::SetNamingMode(int mode) {
    m_nMode = mode;
    SetModeInfo(12 + mode);
    WriteLDModeInfo(mode);
    RepaintControl();
    if (Vek_CMainFrame* frame = LdMainFrame())
        plat::profile::WriteString(frame->GetProfileFile(), "LD", "ContactCoilsSettings", std::to_string(mode));
}

void Vek_CViewLD::SetModeInfo(int info) { m_pCtrl->SetModeInfo(info); }

void Vek_CViewLD::WriteLDModeInfo(int mode) {
    if (Vek_CApp* app = LdApp()) vek_ld::WriteModeInfo(app->m_strProjectFolder, mode);
}

void Vek_CViewLD::RepaintControl() {
    // Asks for a repaint by the event loop, so several calls in one command cost one painting.
    m_pCtrl->viewport()->update();
    if (!Vek_IsStateLogOn()) return;
    // What the rungs show, for a program that watches this editor from outside.
    std::vector<std::pair<int32_t, int32_t>> marks;
    // Rungs count from 1 and the control marks the end by answering kPastLast, so the loop needs
    // no rung count. Rungs without a mark answer 0 or less and are left out.
    for (int32_t rung = 1;; ++rung) {
        const int32_t state = m_pCtrl->GetRungBreakpoint(rung);
        if (state == nak_mark::kPastLast) break;
        if (state > 0) marks.emplace_back(rung, state);
    }
    Vek_LogRungMarks(this, m_doc.GetPOUName(), marks);
}

// The reference is to m_nX or m_nY themselves, so it must be assigned before the size is computed
// from both. A value outside 1..5 changes nothing and stores nothing. Width factor 2 at zoom 150
// gives cells 120 wide.
void Vek_CViewLD::SetCellFactor(int& factor, int value) {
    if (value < 1 || value > 5) return;
    factor = value;
    m_pCtrl->SetSizeCell(static_cast<uint32_t>(kLdCellBase * m_nZoom * m_nX / 100) |
                         (static_cast<uint32_t>(m_nY * kLdCellBase * m_nZoom / 100) << 16));
    RepaintControl();
    // The cell size at 100 %, whatever the zoom.
    if (Vek_CMainFrame* frame = LdMainFrame()) vek_ld::WriteCellSize(frame->GetProfileFile(), m_nX, m_nY);
}

void Vek_CViewLD::SetCellWidthFactor(int factor) { SetCellFactor(m_nX, factor); }

void Vek_CViewLD::SetCellHeightFactor(int factor) { SetCellFactor(m_nY, factor); }

// The diagram's width at zoom 100, whatever the current zoom: 10 columns at factor 2 give 2 * 40 *
// 10 = 800.
double Vek_CViewLD::GetFitWidth() const {
    NakPoint size;
    m_pCtrl->GetProg().GiveSize(size);
    return static_cast<double>(m_nX) * kLdCellBase * size.x;
}

// For the page width, a window 1200 wide and a diagram 800 wide give 150. An empty diagram or
// selection has nothing to divide by and gives 50.
int Vek_CViewLD::GetFittedZoom(bool pageWidth) const {
    if (pageWidth) {
        const long product = static_cast<long>(GetFitWidth());
        return product != 0 ? static_cast<int>(static_cast<long>(width()) * 100 / product) : 50;
    }
    NakRect sel;
    m_pCtrl->GetSel(&sel);
    // The selection includes its last row and column, hence the + 1: from column 2 to column 4
    // makes 3 columns.
    const long columns = sel.right - sel.left + 1, rows = sel.bottom - sel.top + 1;
    if (columns <= 0 || rows <= 0) return 50;
    return static_cast<int>(std::min(static_cast<long>(width()) * 100 / (columns * m_nX * kLdCellBase),
                                     static_cast<long>(height()) * 100 / (rows * kLdCellBase)));
}

// ---- editing --------------------------------------------------------------------------

void Vek_CViewLD::InsertElement(int id) {
    const LdInsertion* insertion = FindLdInsertion(id);
    DisarmZoomTool();
    if (!insertion) return;
    const int32_t inserted = (m_pCtrl->*insertion->insert)(insertion->series, insertion->after);
    if (id == kLdReturn) {
        RepaintControl();
        if (inserted) MarkModified();
        return;
    }
    if (!inserted) return;
    const bool block = id == kLdBlockLeft || id == kLdBlockRight || id == kLdBlockParallel;
    if (id == kLdJump) {
        RepaintControl();
        MarkModified();
        if (IsAutoInput()) {
            const Selection s = GetSelection();
            EditJumpLabel(s.ref, s.rect, lr::kKindJump);
        }
        return;
    }
    // A link contact is left out of the automatic input because it carries no variable to choose.
    if (IsAutoInput() && id != kLdLink) {
        Selection s = GetSelection();
        if (block) {
            // The new selection may lie on the block's input side, so it is moved to the body
            // before the block is named.
            s.rect = BlockRefAt(s.rect, s.ref);
            if (SelectBlockForElement(s.ref, s.rect)) {
                m_pCtrl->GetProg().ReleaseOneAction();
                m_pCtrl->ChangeSize();
            } else {
                // Without a chosen type a new block would stay nameless in the diagram, so a
                // refused or cancelled dialog takes it out again.
                m_pCtrl->DeleteSel();
            }
        } else {
            SelectVariableForElement(s.ref, s.rect, s.kind);
        }
    }
    RepaintControl();
    MarkModified();
}

void Vek_CViewLD::ChangeKindOfSelection(bool fromKey) {
    if (!fromKey) DisarmZoomTool();
    const Selection s = GetSelection();
    // The command has been checked by IsCommandEnabled, but the key comes straight from the
    // control, so the kind and the read-only state are tested here for it.
    if (fromKey && (!(lr::IsContactKind(s.kind) || lr::IsCoilKind(s.kind)) || IsReadOnlyNow() || IsTestMode()))
        return;
    m_pCtrl->ChangeType(s.rect, lr::NextKind(s.kind));
    MarkModified();
}

// An exception from the password lookup counts as protected: the key cannot be had, but the POU
// does ask for one.
bool Vek_CViewLD::IsProtectedPou() const {
    try {
        return const_cast<Vek_CDocLD&>(m_doc).GetPOUPassword().has_value();
    } catch (const Vek_CUserException&) {
        return true;
    }
}

bool Vek_CViewLD::IsPasteEnabled() const {
    if (IsReadOnlyNow()) return false;
    // A protected POU's clipboard text is unscrambled with its key first.
    return lr::IsPastableText(m_pCtrl->ClipboardText(), IsProtectedPou());
}

void Vek_CViewLD::SpecialPaste() {
    Vek_CDlgPasteSpecial dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    const int mode = dialog.m_nWhere == Vek_CDlgPasteSpecial::kBefore  ? nak_paste::kBefore
                     : dialog.m_nWhere == Vek_CDlgPasteSpecial::kAfter ? nak_paste::kAfter
                                                                       : nak_paste::kParallel;
    m_pCtrl->Paste(mode, 0);
    MarkModified();
}

// ---- identifiers ----------------------------------------------------------------------

void Vek_CViewLD::SetIdentifier(bool opened) {
    const Selection s = GetSelection();
    if (lr::IsContactKind(s.kind) || lr::IsCoilKind(s.kind) || lr::IsPinVariableKind(s.kind)) {
        SelectVariableForElement(s.ref, s.rect, s.kind);
    } else if (s.kind == lr::kKindBlock) {
        SelectBlockForElement(s.ref, s.rect);
        if (!opened) m_pCtrl->ChangeSize();
    } else if (opened && s.kind == lr::kKindComment) {
        EditRungComment(s.ref, s.rect);
    } else if (opened && (s.kind == lr::kKindJump || s.kind == lr::kKindJump2)) {
        EditJumpLabel(s.ref, s.rect, s.kind);
    }
}

// The selector answers later through a callback, so the cells, the old contents and the filter are
// parked in the m_pending members until OnVariableChosen takes and clears them.
void Vek_CViewLD::SelectVariableForElement(const _EltRef& ref, const NakRect& rect, int32_t kind) {
    Vek_CApp* app = LdApp();
    if (!app) return;
    const LdWaitCursor wait;
    m_pendingRect = rect;
    m_pendingRef = ref;
    // Kinds below 100 in size are contacts and coils, the rest are variables at block pins. The
    // number serves as the dialog's filter and later as the code for SetRef.
    m_nPendingFilter = std::abs(kind) < 100 ? 2 : 0;
    if (!m_doc.SaveModifiedProject()) return;
    Gwi_CInterface& selector = app->GetVariableSelector();
    selector.OnSymbolSelected = [](QWidget* owner, int cancelled, Gwi_CInterface* chosen) {
        // The callback keeps no pointer of its own to the view: it takes the owner the selector
        // hands back and ignores one that is not a ladder view.
        if (auto* view = qobject_cast<Vek_CViewLD*>(owner)) view->OnVariableChosen(cancelled != 0, chosen);
    };
    selector.Gwi_ShowDialog(&app->GetDataServer(), this, m_doc.IsGeneration3Configuration() ? 1 : 0, ref.text,
                            m_doc.GetPathName(), static_cast<short>(m_nPendingFilter), 0, 0, 0,
                            m_doc.GetTargetFeatures());
}

void Vek_CViewLD::OnVariableChosen(bool cancelled, Gwi_CInterface* selector) {
    if (cancelled) {
        // Cancelling removes the element only if it had no name yet, which is the case of a fresh
        // insertion. An element that was already named keeps its variable.
        if (m_pendingRef && m_pendingRef->text.empty()) {
            m_pCtrl->SetNewSel(m_pendingRect);
            m_pCtrl->DeleteSel();
            RepaintControl();
        }
    } else if (selector && m_pendingRef) {
        _EltRef chosen;
        chosen.x = m_pendingRect.left;
        chosen.y = m_pendingRect.top;
        chosen.text = selector->Gwi_GetSelectedSymbolName();
        chosen.SetAlias(selector->Gwi_GetSelectedSymbolAlias());
        chosen.code = m_nPendingFilter;
        chosen.text3 = selector->Gwi_GetSelectedSymbolComment();
        m_pCtrl->GetProg().SetRef(m_pendingRect, &chosen);
        // The element's naming and the insertion are one undo step.
        RepaintControl();
        MarkModified();
    }
    m_pendingRect = NakRect{};
    m_pendingRef.reset();
    m_nPendingFilter = 0;
}

// True means a block was chosen and written into the cells. Cancelling, a project that was not
// saved or a missing application give false, on which InsertElement deletes its new block.
bool Vek_CViewLD::SelectBlockForElement(const _EltRef& ref, const NakRect& rect) {
    Vek_CApp* app = LdApp();
    if (!app) return false;
    // A block only numbered is offered by its type: the number is no name.
    std::string name = ref.Alias().empty() || lr::IsBlockNumber(ref.Alias()) ? ref.text : ref.Alias();
    if (!m_doc.SaveModifiedProject()) return false;
    Tuvy_CObBlock description;
    description.AssignNbInputParameter(ref.inputs);
    Tuvy_CInterface& selector = app->GetBlockSelector();
    if (selector.Tuvy_ShowDialog(name, m_doc.GetPathName(), &description, 0) != 1 || !selector.GetBlock())
        return false;
    SetBlockElement(rect, *selector.GetBlock(), name);
    return true;
}

// Fills the reference and returns the cells of the block's body. A selection at column 4 whose
// right neighbour is a block gives column 5, in the top row of the selection. If neither is a
// block, the cells come back as they were.
NakRect Vek_CViewLD::BlockRefAt(const NakRect& rect, _EltRef& ref) {
    // A block is three cells wide: its input variables, its body, its output
    // variables; a selection on its inputs means the block.
    if (m_pCtrl->GetProg().GetRef(rect, &ref) == lr::kKindBlock) return rect;
    const NakRect body{rect.left + 1, rect.top, rect.left + 1, rect.top};
    _EltRef right;
    if (m_pCtrl->GetProg().GetRef(body, &right) == lr::kKindBlock) {
        ref = right;
        return body;
    }
    return rect;
}

// Turns the selector's description into the one text the program understands, made of type,
// instance and parameters, and sets it as a single reference.
void Vek_CViewLD::SetBlockElement(const NakRect& rect, Tuvy_CObBlock& block, const std::string& instance) {
    lr::BlockDescription d;
    d.type = block.GetName();
    d.pouType = block.GetPOUType();
    d.inputs = block.GetNbInputParameter();
    d.outputs = block.GetNbOutputParameter();
    for (const auto& row : *block.GetParameterList())
        if (row) d.parameters.push_back({row->m_ShortName, row->m_Name, row->m_RefParDirection});
    for (const auto& p : *block.GetParamArray()) {
        if (!p) continue;
        lr::BlockParameter entry;
        p->GetShortName(entry.shortName);
        p->GetParamName(entry.name);
        d.extension.push_back(entry);
    }
    // A function block called without an instance of its own is numbered
    // with its element's number: the compiler makes the instance of that
    // number, the name debugging looks for.
    std::string named = instance;
    // Only function blocks need an instance, so functions keep an empty name. A block of element
    // number 12 whose name is empty or just its type becomes "12"; without a number yet it stays
    // as it is.
    if ((named.empty() || plat::text::EqualsNoCase(named, d.type)) && d.pouType == kLdFunctionBlockPou) {
        _EltRef current;
        BlockRefAt(rect, current);
        if (current.number > 0) named = std::to_string(current.number);
    }
    _EltRef ref;
    ref.x = rect.left;
    ref.y = rect.top;
    ref.text = lr::EncodeBlockText(d.type, named, lr::BlockParametersText(d));
    ref.code = nak_set::kBlock;
    ref.inputs = 1;
    m_pCtrl->GetProg().SetRef(rect, &ref);
    RepaintControl();
    MarkModified();
}

void Vek_CViewLD::EditRungComment(const _EltRef& ref, const NakRect& rect) {
    Vek_CDlgRungComment dialog(this);
    dialog.m_strComment = plat::codepage::ToQString(ref.text);
    if (dialog.exec() != QDialog::Accepted) return;
    _EltRef comment;
    comment.x = rect.left;
    comment.y = rect.top;
    // The conversion fails for characters the code page cannot hold, and the comment in the
    // diagram then stays unchanged. Jump labels are treated alike.
    if (!plat::codepage::FromQString(dialog.m_strComment, comment.text)) return;
    comment.code = nak_set::kRungComment;
    m_pCtrl->GetProg().SetRef(rect, &comment);
    m_pCtrl->ChangeSize();
    RepaintControl();
    MarkModified();
}

void Vek_CViewLD::EditJumpLabel(const _EltRef& ref, const NakRect& rect, int32_t code) {
    (void)ref;
    std::vector<std::string> labels;
    m_pCtrl->GetJumpLabels(labels);
    QStringList names;
    for (const std::string& label : labels) names.push_back(plat::codepage::ToQString(label));
    Vek_CDlgJump dialog(names, this);
    if (dialog.exec() != QDialog::Accepted) return;
    _EltRef jump;
    jump.x = rect.left;
    jump.y = rect.top;
    if (!plat::codepage::FromQString(dialog.m_strLabel, jump.text)) return;
    // The element's own kind goes back as the code, so each of the two jump kinds stays what it
    // was.
    jump.code = code;
    m_pCtrl->GetProg().SetRef(rect, &jump);
    RepaintControl();
    MarkModified();
}

// ---- find and replace -----------------------------------------------------------------

void Vek_CViewLD::OpenFindDialog() {
    Vek_CMainFrame* frame = LdMainFrame();
    if (!frame) return;
    _EltRef ref;
    m_pCtrl->GetSelectedElementRef(&ref);
    const std::string& path = m_doc.GetPathName();
    const size_t at = m_doc.m_strProjectPath.empty() ? std::string::npos : path.find(m_doc.m_strProjectPath);
    // Cuts the file path just behind the project path. With "PROJ" as project path,
    // "C:\W\PROJ\CONF\A" becomes "C:\W\PROJ"; if it does not occur, the scope is empty.
    const std::string scope = at == std::string::npos ? std::string() : path.substr(0, at + m_doc.m_strProjectPath.size());
    QeshShowFindReplaceDialog(scope.c_str(), m_doc.GetConfigurationName().c_str(), GetResourceName().c_str(),
                              m_doc.GetPOUName().c_str(), ref.text.c_str(), 3, static_cast<intptr_t>(window()->winId()));
}

int32_t Vek_CViewLD::SearchControl(const std::string& text, int mode, bool matchCase, bool wholeWord, int wrap) {
    _EltRef ref;
    ref.text = text;
    return m_pCtrl->Search(&ref, mode, matchCase ? 1 : 0, wholeWord ? 1 : 0, true, wrap);
}

// Searches the selected element's text and keeps the hit in m_nFindPos, where FindNext and Replace
// pick it up; -1 says that the element has no further hit.
bool Vek_CViewLD::FindInSelectedElement(const std::string& search, bool matchCase, bool wholeWord, int start) {
    const Selection s = GetSelection();
    m_nFindPos = lr::FindInText(s.ref.text, search, matchCase, wholeWord, start);
    return m_nFindPos != -1;
}

// Works in two stages: first the rest of the selected element, then the next element the control
// finds. After a hit at 4 the first stage looks from 5 on; once it gives -1, the control moves the
// selection and the new text is searched from 0.
int Vek_CViewLD::FindNext(const std::string& text, bool matchCase, bool wholeWord, bool wrap, bool forward) {
    if (m_nFindPos != -1) {
        // A stored -2 becomes -1 so that the + 1 below starts the search at the first character.
        if (m_nFindPos == -2) m_nFindPos = -1;
        if (FindInSelectedElement(text, matchCase, wholeWord, m_nFindPos + 1)) return 1;
    }
    m_nFindPos = -1;
    // The control searches down in mode 2, up in mode 3.
    if (!SearchControl(text, forward ? 2 : 3, matchCase, wholeWord, wrap ? 1 : 0)) return 0;
    return FindInSelectedElement(text, matchCase, wholeWord, 0) ? 1 : 0;
}

void Vek_CViewLD::Replace(const std::string& text, bool matchCase, const std::string& replacement, bool wholeWord) {
    const Selection s = GetSelection();
    lr::Replaced out;
    // No hit at the remembered place means that nothing is written, and the document is not marked
    // modified.
    if (!lr::ReplaceFrom(s.ref.text, text, replacement, matchCase, wholeWord, m_nFindPos, out)) return;
    _EltRef ref = s.ref;
    ref.text = out.text;
    // The code tells SetRef how to read the text, so it has to fit the kind of the selected
    // element.
    ref.code = s.kind == lr::kKindBlock ? nak_set::kBlock : s.kind == lr::kKindComment ? nak_set::kRungComment
               : lr::IsPinVariableKind(s.kind)                                         ? nak_set::kPinVariable
                                                                                       : nak_set::kVariable;
    m_pCtrl->GetProg().SetRef(s.rect, &ref);
    RepaintControl();
    MarkModified();
    // Set last, so that a reset by a modification notice on the way does not overwrite the place
    // where the next search goes on.
    m_nFindPos = out.position;
}

void Vek_CViewLD::ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase,
                             bool wholeWord) {
    // The search wraps round, and a replacement that contains the text, such as "AB" for "A", is
    // found again. Coming back to the cells of the first hit ends the loop, so the elements are
    // not lengthened a second time.
    std::optional<NakRect> first;
    for (int32_t found = SearchControl(text, 2, matchCase, wholeWord, 1); found;
         found = SearchControl(text, 2, matchCase, wholeWord, 1)) {
        const Selection s = GetSelection();
        if (!first)
            first = s.rect;
        else if (*first == s.rect)
            break;
        _EltRef ref = s.ref;
        ref.text = matchCase ? lr::ReplaceEvery(s.ref.text, text, replacement)
                             : lr::ReplaceNoCase(s.ref.text, text, replacement);
        ref.code = s.kind == lr::kKindComment ? nak_set::kRungComment
                   : lr::IsPinVariableKind(s.kind) ? nak_set::kPinVariable
                                                   : nak_set::kVariable;
        m_pCtrl->GetProg().SetRef(s.rect, &ref);
    }
    RepaintControl();
    MarkModified();
}

void Vek_CViewLD::FindMatching(bool coil) {
    const std::string name = GetSelection().ref.text;
    if (!coil) {
        SearchControl(name, 2, false, false, 1);
        return;
    }
    // Searching moves the selection, so the place is remembered and restored when neither
    // direction leads to a coil.
    NakPoint cursor;
    m_pCtrl->GetCursorPosition(&cursor, 0);
    for (int mode : {0, 1}) {
        while (SearchControl(name, mode, false, false, 1))
            if (lr::IsCoilKind(GetSelection().kind)) return;
    }
    m_pCtrl->SetCursorPosition(cursor, 0);
}

// ---- breakpoints ----------------------------------------------------------------------

void Vek_CViewLD::SetRungBreakpoint(int state, int rung) {
    m_pCtrl->SetRungBreakpoint(state, rung);
    RepaintControl();
}

void Vek_CViewLD::SetCursorOnRung(int column, int rung) {
    const auto& prog = m_pCtrl->GetProg();
    // Rungs count from 1 for the callers and from 0 in the program. A rung outside the diagram
    // puts the cursor in row 0 instead of reading past the rung table.
    const int row = rung >= 1 && rung <= prog.RungCount() ? prog.RungElementRow(rung - 1) : 0;
    SetCursorPosition(column, row);
}

void Vek_CViewLD::OnBreakpointList(const void* data, size_t size) {
    m_breakpoints.SetDocument(GetDocumentRefs());
    m_breakpoints.LoadRungBreakpoints(data, size);
    RepaintControl();
}

void Vek_CViewLD::OnResolvedStep(const void* data, size_t size) {
    m_breakpoints.ShowCurrentPosition(data, size);
    RepaintControl();
}

void Vek_CViewLD::OnSteppingNotice(const void* data, size_t size) {
    // The document takes over the state only from a notice the breakpoints accept; one they turn
    // down leaves it as it was.
    if (m_breakpoints.OnDebugState(data, size)) m_doc.m_nDebugState = m_breakpoints.GetDebugState();
    RepaintControl();
}

// ---- monitoring -----------------------------------------------------------------------

void Vek_CViewLD::OnTestModeChanged() {
    m_pCtrl->SetReadOnly(IsReadOnlyNow() ? 1 : 0);
    m_pCtrl->DisplayState(IsTestMode() ? 1 : 0);
    Vek_CApp* app = LdApp();
    if (IsTestMode()) {
        // Made on the first test mode and kept afterwards, so a later one skips the initialisation
        // and only registers its variables again.
        if (!m_pReader) {
            m_pReader = std::make_unique<Wib_CReadVar>();
            m_pReader->InitRead(this, app ? app->m_strProjectFolder : std::string(), this);
        }
        m_pReader->PutFormat(static_cast<uint16_t>(m_doc.GetDintBase()), static_cast<uint16_t>(m_doc.GetRealFormat()));
        // The POU's row as the database holds it now: its symbols may have
        // been switched on since the view opened.
        if (const Ruk_CTPOU* pou = m_doc.GetPOURow()) {
            int32_t generate = pou->m_GenerateSymbMon;
            if (app) {
                Ruk_CObList rows;
                // A library's POU is read in its library.
                app->GetDataServer().DsGetAPOU(rows, pou->m_RefPOUs, m_doc.m_lRefLibrary);
                if (const auto* row = rows.GetAt<Ruk_CTPOU>(0)) generate = row->m_GenerateSymbMon;
            }
            m_pCtrl->GetProg().SetGenerateSymbMon(generate);
        }
        // Likewise its variables: one declared since is watched under the name the target knows.
        if (app) m_listVar.GetVarFromAPOU(app->GetDataServer(), m_doc.m_lRefLibrary, m_doc.m_lRefResource, m_doc.GetPOURef());
        // Debug mode and the fresh variable list come before the registration, which resolves the
        // shown names through that list.
        m_pCtrl->SetDebugMode(1);
        RegisterVisibleVariables();
        if (Vek_CMainFrame* frame = LdMainFrame(); frame && frame->GetSpyList())
            frame->GetSpyList()->SetFormatValue(m_doc.GetDintBase(), m_doc.GetRealFormat());
        // Zero is long past, so the first tick of the timer asks for the locked variables without
        // the usual wait.
        m_lastLockRequest = 0;
        m_lockTimer.start();
        m_linkTimer.start();
    } else {
        if (m_pReader) m_pReader->RemoveAllVar();
        // Cleared together with the reader's list. Names left here would pass for registered at
        // the next start and would not be added to the reader.
        m_monitored.clear();
        m_breakpoints.ClearCurrentPosition();
        // An empty list takes the lock marks off the diagram, and is remembered so that the next
        // real list counts as a change.
        UpdateLockedVariables({});
        m_lockTimer.stop();
        m_linkTimer.stop();
        m_pCtrl->RemoveOutputParam();
        m_pCtrl->SetDebugMode(0);
    }
    RepaintControl();
}

// The name the target knows for a name in the diagram. It also tells whether to register it as an
// input or output, and whether to give up the whole registration. The cast is needed because the
// lookup holds the list as non-const.
std::string Vek_CViewLD::ResolveDebugName(const std::string& name, int& ioFlag, bool& stop) const {
    const LdListVarLookup lookup(const_cast<Bosk_CListVar&>(m_listVar), m_doc.m_lRefLibrary);
    const lr::MonitoredName resolved = lr::ResolveMonitoredName(name, m_doc.m_strInstance, m_doc.GetPOUName(), lookup);
    ioFlag = resolved.ioFlag;
    stop = resolved.stop;
    return resolved.name;
}

std::string Vek_CViewLD::DebugNameOf(const std::string& name) const {
    int io = 0;
    bool stop = false;
    return ResolveDebugName(name, io, stop);
}

// Brings the reader's variables in line with the names now on screen, in three steps: resolve the
// shown names, remove those out of sight, then refresh the ones already registered and add the new
// ones. Reading only what is visible keeps the traffic small on large diagrams.
void Vek_CViewLD::RegisterVisibleVariables() {
    if (!m_pReader || !IsTestMode()) return;
    const LdWaitCursor wait;
    const std::string configuration = m_doc.GetConfigurationName();
    const std::string resource = GetResourceName();
    std::vector<std::string> names;
    std::vector<int> ioFlags;
    for (const std::string& shown : lr::SplitShownNames(m_pCtrl->GetVariableNames(1))) {
        int io = 0;
        bool stop = false;
        std::string debug = m_pCtrl->GetDebugName(shown);
        // A debug name the control remembers is reused while it is registered. Otherwise it is
        // resolved again, which also gives the io flag; a reused name keeps 0 here, which does no
        // harm because the flag is used just for new names.
        if (debug.empty() || std::find(m_monitored.begin(), m_monitored.end(), debug) == m_monitored.end()) {
            debug = ResolveDebugName(shown, io, stop);
            // Leaves before anything is removed or added, so the former registration stays in
            // force.
            if (stop) return;
            m_pCtrl->SetDebugName(shown, debug);
        }
        // Several elements can show one variable. It is registered once, with the flag of its
        // first appearance.
        if (debug.empty() || std::find(names.begin(), names.end(), debug) != names.end()) continue;
        names.push_back(debug);
        ioFlags.push_back(io);
    }
    for (const std::string& registered : m_monitored)
        if (std::find(names.begin(), names.end(), registered) == names.end())
            m_pReader->RemoveVar(configuration, resource, registered);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& debug = names[i];
        if (std::find(m_monitored.begin(), m_monitored.end(), debug) != m_monitored.end()) {
            std::string value, physical;
            // A variable already registered reports only changes, so an element that has just
            // scrolled into view gets its current value from here.
            if (m_pReader->ReadVarValue(configuration, resource, debug, value, physical) == 1) {
                const str_ldvarstate state = LdState(debug, value);
                m_pCtrl->SetVarState(&state, debug.c_str());
            } else if (const Ruk_CTDefines* word = m_listVar.GetDefinedWord(debug)) {
                // A defined word has no place on the target: its text is its value.
                const str_ldvarstate state = LdState(debug, word->m_Define);
                m_pCtrl->SetVarState(&state, debug.c_str());
            }
        } else {
            m_pReader->AddVarInList(debug, resource, configuration, "", m_doc.GetResourceNumber(),
                                    static_cast<uint16_t>(ioFlags[i]));
        }
    }
    // Replaced last, since the steps above compare the new names with the old ones.
    m_monitored = std::move(names);
}

// Takes one change from the reader's queue and shows it. The name is put into the form the control
// was given: "Start" from POU "Main" becomes "START@MAIN". False means the queue was empty or test
// mode is over.
bool Vek_CViewLD::TakeValueChange() {
    if (!m_pReader || !IsTestMode()) return false;
    std::string name, value, pou, physical;
    m_pReader->GetVarChange(name, value, pou, physical);
    if (name.empty()) return false;
    if (!pou.empty()) name += "@" + pou;
    name = LdUpper(name);
    const str_ldvarstate state = LdState(name, value);
    m_pCtrl->SetVarState(&state, name.c_str());
    RepaintControl();
    return true;
}

// Takes a change off the queue without showing it, so that the number of notices and of queued
// changes stays the same.
bool Vek_CViewLD::DropValueChange() {
    if (!m_pReader || !IsTestMode()) return false;
    std::string name, value, pou, physical;
    m_pReader->GetVarChange(name, value, pou, physical);
    return !name.empty();
}

void Vek_CViewLD::OnReadVarMessage(int32_t message, const std::string& text) {
    (void)text;
    // One notice per queued change, taken on the view's thread; the last
    // message of the range drops a change unseen.
    if (message == WIB_MSG_READVAR_CHANGED)
        QMetaObject::invokeMethod(this, [this] { TakeValueChange(); }, Qt::QueuedConnection);
    else if (message == WIB_MSG_READVAR_CHANGED_LAST)
        QMetaObject::invokeMethod(this, [this] { DropValueChange(); }, Qt::QueuedConnection);
}

// Asks which variables are locked. The periodic tick waits until the last request is old enough;
// the immediate id passes that test, but not the one for test mode.
void Vek_CViewLD::OnLockTimer(int id) {
    if (!IsTestMode()) return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (id == kLdLockTimer && now - m_lastLockRequest <= kLdLockSeconds) return;
    m_lastLockRequest = now;
    // A callback that has been set replaces the direct question to the debugger; its answer is
    // expected to come in through UpdateLockedVariables.
    if (m_askLocked) {
        m_askLocked();
        return;
    }
    Vek_CMainFrame* frame = LdMainFrame();
    Wib_CDebug* debugger = frame ? frame->GetDebugger() : nullptr;
    if (!debugger) return;
    Wib_CStringList locked;
    // On this result the answer is not used, and the lock marks on screen stay as they are.
    if (debugger->GetIOLockVarList(m_doc.GetConfigurationName(), GetResourceName(), &locked, 0) == 22) return;
    UpdateLockedVariables(locked);
}

void Vek_CViewLD::UpdateLockedVariables(const std::vector<std::string>& list) {
    // The list is asked for every few seconds and seldom differs, so an equal one ends here
    // without wait cursor or repaint.
    if (list == m_lastLocked) return;
    const LdWaitCursor wait;
    m_lastLocked = list;
    // The waiting time counts again from the arrival of a new list, not from the question.
    m_lastLockRequest = QDateTime::currentSecsSinceEpoch();
    m_pCtrl->ProcessLockedVarsList(m_doc.m_strInstance, m_doc.GetPOUName(), &m_listVar, m_lastLocked);
    RepaintControl();
}

// ---- forcing, spying, block debugging -------------------------------------------------

void Vek_CViewLD::ForceSelected() {
    const Selection s = GetSelection();
    if (s.kind == lr::kKindBlock) {
        DebugBlockInstance(s.ref);
        return;
    }
    if (!(lr::IsContactKind(s.kind) || lr::IsCoilKind(s.kind) || lr::IsPinVariableKind(s.kind)) || !m_pReader) return;
    const LdListVarLookup lookup(m_listVar, m_doc.m_lRefLibrary);
    const lr::ForceTarget target = lr::ResolveForcedName(s.ref.text, m_doc.m_strInstance, m_doc.GetPOUName(), lookup);
    if (!target.force) return;
    const int forced = m_pReader->ForceVarValue(m_doc.GetConfigurationName(), GetResourceName(), target.name,
                                                QeshIsFennrickMode(), target.depth, 1, target.lockRefused, 0, "");
    if (forced != 1) {
        // No dialog without its value, or a write or lock the target refused:
        // the output bar says why.
        Vek_CMainFrame* frame = LdMainFrame();
        if (frame && frame->GetOutputBar())
            frame->GetOutputBar()->DisplayMessage(
                m_pReader->ForceFailureText(s.ref.text, GetResourceName()));
        return;
    }
    // Forcing can lock the variable, so the locked list is fetched now rather than at a later
    // tick.
    OnLockTimer(kLdLockNow);
}

// Contacts, coils and pin variables are spied under their text, blocks under their instance.
// Afterwards a hidden spy list is brought up, so the new entry can be seen.
void Vek_CViewLD::SpySelected() {
    const Selection s = GetSelection();
    if (m_pCtrl->IsTypeContact(s.kind) || m_pCtrl->IsTypeCoil(s.kind) || std::abs(s.kind) >= 100)
        SpyVariable(s.ref.text);
    else if (s.kind == lr::kKindBlock && !s.ref.Alias().empty())
        SpyVariable(BlockInstanceOf(s.ref));  // a numbered block: the instance made for it
    Vek_CMainFrame* frame = LdMainFrame();
    if (frame && frame->GetSpyList() && frame->GetSpyList()->isHidden()) frame->RouteCommand(763);
}

void Vek_CViewLD::SpyVariable(const std::string& name) {
    Vek_CApp* app = LdApp();
    Vek_CMainFrame* frame = LdMainFrame();
    if (name.empty() || !app || !frame || !frame->GetSpyList()) return;
    _s_spy record;
    record.strPouName = m_doc.GetPOUName();
    record.strProjectPath = app->m_strProjectFolder;
    record.strConfName = m_doc.GetConfigurationName();
    record.strResName = GetResourceName();
    record.lResRef = m_doc.m_lRefResource;
    record.lPouRef = m_doc.GetPOURef();
    record.lConfRef = m_doc.m_lRefConfiguration;
    record.strVarName = name;
    record.strInstance = m_doc.m_strInstance;
    frame->GetSpyList()->InitAndAddVariable(record, m_doc.m_lRefLibrary);
}

std::vector<LCPr_SBlockCall> Vek_CViewLD::BlockCalls() { return lr::BlockCallsOf(m_pCtrl->GetProg(), m_listVar); }

// A real alias is the instance itself. An empty alias or a bare number means that the compiler
// made the instance, whose name is then worked out from the block calls and the element number.
std::string Vek_CViewLD::BlockInstanceOf(const _EltRef& ref) {
    const std::string alias = ref.Alias();
    if (!alias.empty() && !lr::IsBlockNumber(alias)) return alias;
    return lr::ImplicitBlockInstance(BlockCalls(), ref.number);
}

void Vek_CViewLD::DebugBlockInstance(const _EltRef& ref) {
    Vek_CApp* app = LdApp();
    if (!app || ref.code != lr::kKindBlock) return;
    std::string instance = ref.Alias();
    int32_t library = 0, type = 0;
    if (instance.empty() || lr::IsBlockNumber(instance)) {
        // Called without an instance of its own: the one the compiler made.
        instance = BlockInstanceOf(ref);
        // An instance made by the compiler is not among the declared variables, so its type is
        // looked up by the block's type name instead.
        if (instance.empty() || !m_listVar.GetFB(ref.text, library, type)) return;
    } else if (const Ruk_SymbolMembers* local = m_listVar.GetLocalVar(instance)) {
        library = local->m_RefLibrary;
        type = local->m_RefDefType;
    } else if (const Ruk_CQParameterOfFFB* parameter = m_listVar.GetParameter(instance)) {
        library = parameter->m_RefLibrary;
        type = parameter->m_RefDefType;
    } else {
        // An instance that is neither a local variable nor a parameter has no known type here, so
        // nothing is opened.
        return;
    }
    const std::string path = m_doc.GetPOUPath(library, type);
    // In a POU opened without an instance path, "T1" in "MAIN" becomes "T1@MAIN". Inside an
    // instance the name is added to that path, so nested blocks can be opened one after the other.
    const std::string full = m_doc.m_strInstance.empty() ? instance + "@" + m_doc.GetPOUName()
                                                          : lr::InsertInInstancePath(m_doc.m_strInstance, instance);
    // Tested before the block's information is fetched, since a block without a source on disk has
    // no diagram to show.
    if (path.empty() || !QeshExistFBPath(path.c_str())) return;
    int32_t flag = 0;
    const int32_t info = Zoph_CInterface::Zoph_GetInfo(&app->GetDataServer(), library, path, flag);
    m_doc.EditFB(info, path, full);
}

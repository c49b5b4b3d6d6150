#include "iowiring/Hux_CMdiChildWnd.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/Hux_Strings.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

Hux_CMdiChildWnd::Hux_CMdiChildWnd(Ruk_CDataServer* server, const Hux_CResourcePlace& place, QWidget* parent)
    : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pTree = new Hux_CView(m_pSplitter);
    m_pVariables = new Hux_CVarDataView(m_pSplitter);
    m_pSplitter->addWidget(m_pTree);
    m_pSplitter->addWidget(m_pVariables);
    m_pSplitter->setStretchFactor(0, 3);
    m_pSplitter->setStretchFactor(1, 2);
    setWidget(m_pSplitter);
    m_Document.SetFrame(this);
    m_pEditor = std::make_unique<Hux_CWiringEditor>(m_Model);
    m_pEditor->OnModifiedChanged = [this](bool modified) {
        m_Document.SetModifiedFlag(modified ? 1 : 0);
        _ResetTitle();
    };
    m_pTree->OnVariableDropped = [this](const Hux_CNodeTarget& target, int32_t variable) { _Wire(target, variable); };
    _Open(server, place);
}

Hux_CMdiChildWnd::~Hux_CMdiChildWnd() { m_Document.SetFrame(nullptr); }

void Hux_CMdiChildWnd::_Open(Ruk_CDataServer* server, const Hux_CResourcePlace& place) {
    m_Model.PutResPath(place.ProjectFolder + "/" + place.Configuration + "/" + place.Resource);
    m_Model.PutDataServer(server);
    m_Model.PutConfResName(place.ProjectName, place.Configuration, place.Resource);
    m_Model.PutPrjPath(place.ProjectFolder);
    m_Model.PutUserName(place.UserName);
    m_Model.UpdateRef();
    m_Model.AutoUnwired = 0;
    m_Model.UpdateDeviceForTarget();
    m_Model.InitInstOfDeviceForResource();
    m_Model.InitUnwireVariable();
    m_Document.ResourceName = place.Resource;
    RefreshViews();
    _ResetTitle();
    _AskAboutConflicts();
}

// Opening never unwires anything: the channels found holding variables of
// their own inside a wired array are freed only when the person agrees, as
// an edit that the next save writes.
void Hux_CMdiChildWnd::_AskAboutConflicts() {
    if (m_Model.Conflicts.empty()) return;
    const int answer = usermsg::MessageBox(HUX_STR_WIRING_CONFLICT, "Velmora",
                                           usermsg::MB_YESNO | usermsg::MB_ICONQUESTION);
    if (answer != usermsg::IDYES) return;
    m_pEditor->UnwireConflicts();
    RefreshViews();
}

void Hux_CMdiChildWnd::_ResetTitle() {
    std::string title = "Wiring tool - " + m_Model.GetResourceDesc();
    if (m_Document.IsModified()) title += " *";
    setWindowTitle(QString::fromStdString(title));
}

void Hux_CMdiChildWnd::RefreshViews() {
    m_pTree->Refresh(m_Model);
    m_pVariables->Refresh(m_Model);
}

void Hux_CMdiChildWnd::_Wire(const Hux_CNodeTarget& target, int32_t variable) {
    if (target.Channel == -1) return;
    if (m_pEditor->WireVariable(target.Index, target.Part, target.Channel, variable)) RefreshViews();
}

int Hux_CMdiChildWnd::Save() {
    const int saved = m_pEditor->Save();
    _ResetTitle();
    return saved;
}

int Hux_CMdiChildWnd::AskForSave() {
    if (!m_Document.IsModified()) return usermsg::IDNO;
    const int answer = usermsg::MessageBox(HUX_STR_SAVE_QUESTION, "Velmora",
                                           usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
    if (answer == usermsg::IDYES && !Save()) return usermsg::IDCANCEL;
    return answer;
}

bool Hux_CMdiChildWnd::IsCommandEnabled(int command) const {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    switch (command) {
    case kUndo: return m_pEditor->CanUndo();
    case kRedo: return m_pEditor->CanRedo();
    case kSave: return m_pEditor->IsModified();
    case kDeleteDevice: return selected.Index != -1 && selected.Part == -1 && selected.Channel == -1;
    case kFreeAllChannels: return selected.Index != -1 && selected.Channel == -1;
    default: return false;
    }
}

int Hux_CMdiChildWnd::OnCommand(int command) {
    if (!IsCommandEnabled(command)) return 0;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    switch (command) {
    case kUndo: m_pEditor->OnUndo(); break;
    case kRedo: m_pEditor->OnRedo(); break;
    case kSave: return Save();
    case kDeleteDevice: m_pEditor->DeleteInstance(selected.Index); break;
    case kFreeAllChannels: m_pEditor->FreeAllChannels(selected.Index, selected.Part); break;
    default: return 0;
    }
    RefreshViews();
    return 1;
}

void Hux_CMdiChildWnd::keyPressEvent(QKeyEvent* event) {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    if (event->matches(QKeySequence::Undo)) {
        OnCommand(kUndo);
    } else if (event->matches(QKeySequence::Redo)) {
        OnCommand(kRedo);
    } else if (event->matches(QKeySequence::Save)) {
        OnCommand(kSave);
    } else if (event->key() == Qt::Key_Delete && selected.Channel != -1) {
        // Delete on a channel frees it.
        if (m_pEditor->UnwireChannel(selected.Index, selected.Part, selected.Channel)) RefreshViews();
    } else if (event->key() == Qt::Key_Delete) {
        OnCommand(kDeleteDevice);
    } else {
        QMdiSubWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Hux_CMdiChildWnd::closeEvent(QCloseEvent* event) {
    if (AskForSave() == usermsg::IDCANCEL) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void Hux_CMdiChildWnd::OnHelpContents() {
    if (Hux_IHelp* help = Hux_GetHelp())
        help->ShowHelpContent(this, m_bDebugging ? HUX_HELP_CONTENT_DEBUG : HUX_HELP_CONTENT);
}

void Hux_CMdiChildWnd::OnHelpSearch() {
    if (Hux_IHelp* help = Hux_GetHelp()) help->ShowHelpSearch(this, HUX_HELP_SEARCH);
}

void Hux_CMdiChildWnd::OnDeviceHelp() {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    Hux_CDeviceInstance* instance = m_Model.FindInstWithIndex(selected.Index);
    if (instance) Hux_ShowSpecificHelp(this, instance->Help, instance->Comment);
}

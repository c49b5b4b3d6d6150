/*
 * Runs the window in which the wiring of one resource is shown and edited: the device tree on the
 * left, the unwired variables or the debug values on the right, with menus and tool bars of its
 * own. Menu items, buttons and keys end in OnCommand, which asks IsCommandEnabled, passes edits to
 * m_pEditor and refreshes the views; drops and activated variables go through _Wire instead.
 * Opening a resource needs the editor first, then the model's paths, then _Load. The flag
 * m_bDebugging decides which right pane, tool bar and display commands apply. The modified state
 * travels from the editor to the document and the title.
 */
#include "iowiring/Hux_CMdiChildWnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/Pog/Pog.h"
#include "iowiring/Hux_CChannelsMap.h"
#include "iowiring/Hux_CDeviceSelect.h"
#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/Hux_CIOFilter.h"
#include "iowiring/Hux_CIOParameters.h"
#include "iowiring/Hux_CResourceOpenDlg.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/Hux_Toolbars.h"
#include "platform/Vok/Vok.h"
#include "platform/codepage/CodePage.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {
// Holds the tree width, the tool bar switch and the two display formats.
constexpr const char* kChildSettingsSection = "IOWiringWindow";

// The REAL format each format command sets (0: the exponent form).
int RealFormatOf(int command) {
    // The result for any other command is -1, since 0 is itself a format. Callers use that to tell
    // whether a command is a format command at all.
    switch (command) {
    case Hux_CMdiChildWnd::kExp: return 0;
    case Hux_CMdiChildWnd::kFormat1: return 1;
    case Hux_CMdiChildWnd::kFormat2: return 2;
    case Hux_CMdiChildWnd::kFormat3: return 3;
    case Hux_CMdiChildWnd::kFormat4: return 4;
    case Hux_CMdiChildWnd::kFormat5: return 5;
    case Hux_CMdiChildWnd::kFormat6: return 6;
    default: return -1;
    }
}

// The commands whose items and buttons carry a check mark.
bool IsCheckCommand(int command) {
    return command == Hux_CMdiChildWnd::kShowToolbar || command == Hux_CMdiChildWnd::kDecimal ||
           command == Hux_CMdiChildWnd::kHexa || RealFormatOf(command) != -1;
}

// The about box of the about-box library's "View", given the program's
// path and the library's name; nothing without the library.
void ShowAbout() {
    // Loaded for each call and held in this local, so the library stays in place until its box has
    // returned.
    const auto about = plat::modules::Module::Load("Cebabout");
    if (!about) return;
    using View = int32_t (*)(const char* program, const char* name);
    auto view = about->Entry<View>("View");
    if (!view) return;
    // The named array keeps the bytes alive while the library reads them through the bare pointer.
    const QByteArray program = QCoreApplication::applicationFilePath().left(260).toLocal8Bit();
    view(program.constData(), "HUX");
}
}  // namespace

Hux_CMdiChildWnd::Hux_CMdiChildWnd(Ruk_CDataServer* server, const Hux_CResourcePlace& place, QWidget* parent)
    : QMdiSubWindow(parent) {
    // Closing leaves the object alive, so the destructor, which writes the settings, runs when the
    // owner deletes the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pTree = new Hux_CView(m_pSplitter);
    // The right pane: the caption over the variable list (or, in debug
    // mode, the debug list).
    m_pVarPane = new QWidget(m_pSplitter);
    auto* pane = new QVBoxLayout(m_pVarPane);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(1);
    m_pCaption = new Hux_CCaptionBar(place.InitFile, m_pVarPane);
    m_pVariables = new Hux_CVarDataView(m_pVarPane);
    pane->addWidget(m_pCaption);
    pane->addWidget(m_pVariables);
    m_pCaption->SetText(m_pVariables->Caption());
    // In debug mode the caption belongs to the spied variables, so a change in the hidden list is
    // ignored. SetDebugging asks for the current caption again on the way back.
    m_pVariables->OnCaptionChanged = [this](const QString& caption) {
        if (!m_bDebugging) m_pCaption->SetText(caption);
    };
    m_pSplitter->addWidget(m_pTree);
    m_pSplitter->addWidget(m_pVarPane);
    // The tree keeps its width when the window is resized; the variables
    // take what the window gains or loses.
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    // The tool bars above the splitter.
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _MakeMenuBar();
    column->setMenuBar(m_pMenuBar);
    m_pEditBar = _MakeToolbar(HUX_TOOLBAR_EDIT);
    m_pDebugBar = _MakeToolbar(HUX_TOOLBAR_DEBUG);
    column->addWidget(m_pEditBar);
    column->addWidget(m_pDebugBar);
    column->addWidget(m_pSplitter);
    setWidget(client);
    m_bConfirmSave = place.ConfirmSave;
    m_bSingleResource = place.SingleResource;
    // Must be set before _ReadSettings, which does nothing while the path is empty.
    m_strSettings = place.SettingsFile;
    _ReadSettings();
    m_Document.SetFrame(this);
    // The editor must exist before _Open, because loading a resource already calls it.
    _MakeEditor();
    // Delete is the device tree's key: on a channel it frees it, on a
    // device it deletes the device (other panes keep the key to themselves).
    m_pTree->OnDeleteKey = [this] {
        OnCommand(m_pTree->Selected().Channel != -1 ? kFreeChannel : kDeleteDevice);
    };
    m_pTree->OnVariableDropped = [this](const Hux_CNodeTarget& target, int32_t variable) { _Wire(target, variable); };
    // Rows of the dictionary: the first that is an unwired variable of the
    // resource goes to the channel, found by its reference, else by its name.
    m_pTree->OnDictionaryRowsDropped =
        [this](const Hux_CNodeTarget& target,
               const std::vector<std::pair<std::string, int32_t>>& rows) {
            // The dropped rows are the outer loop, so their order decides, not the order of the
            // model's list. The return ends both loops after one match: a drop wires at most one
            // variable, and the list is not walked further once the wiring may have changed it.
            for (const auto& [name, reference] : rows)
                for (const auto& variable : m_Model.UnwiredVariables) {
                    // A variable that belongs to a POU is compared as its name, HUX_STR_AT and the
                    // POU's name, and one without a POU by its name alone.
                    const std::string full = variable->PouName.empty()
                                                 ? variable->Name
                                                 : variable->Name + HUX_STR_AT + variable->PouName;
                    if (variable->RefSymbols == reference || plat::text::EqualsNoCase(full, name))
                        return _Wire(target, variable->RefSymbols);
                }
        };
    m_pVariables->OnVariableActivated = [this](int32_t variable) { _WireToSelection(variable); };
    connect(m_pTree, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { EditItem(); });
    // The right pane follows the selected node in both modes, with values while debugging and
    // fitting variables otherwise.
    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_bDebugging)
            _ShowDebugValues();
        else
            _ShowUnwiredForSelection();
    });
    // Runs after the tree's callbacks are in place and before the window states are watched, so
    // activation first reaches a window that is fully loaded.
    _Open(server, place);
    _UpdateToolbar();
    // The main window's bars give way while this window is active.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // The exclusive or keeps only the states that changed. Maximizing an active window changes
        // another bit and reports nothing; gaining or losing the active bit does.
        if ((before ^ now) & Qt::WindowActive) OnMDIActivate((now & Qt::WindowActive) != 0);
    });
    // The buttons follow the selection in the tree.
    if (QItemSelectionModel* selection = m_pTree->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { _UpdateToolbarStates(); });
}

// Switches the right pane, the caption and the tool bar between editing and debugging. A call with
// the present mode returns at once, which keeps the selection from jumping to the first device.
void Hux_CMdiChildWnd::SetDebugging(bool debugging) {
    if (debugging == m_bDebugging) return;
    m_bDebugging = debugging;
    _UpdateToolbar();
    m_pCaption->SetText(debugging ? QString::fromUtf8(HUX_STR_SPY_VARIABLES) : m_pVariables->Caption());
    // The debug list is made on the first switch to debugging and then kept, hidden or shown,
    // until the window goes. Without MakeVarReader it gets a null reader.
    if (debugging && !m_pDebugList) {
        m_pDebugList = new Hux_CVarListCtrl(m_Model, MakeVarReader ? MakeVarReader() : nullptr, m_pVarPane);
        m_pVarPane->layout()->addWidget(m_pDebugList);
    }
    if (!m_pDebugList) return;
    m_pDebugList->SetDebugMode(debugging ? 1 : 0);
    // The list of the mode shows under the caption; the other is hidden.
    m_pVariables->setVisible(!debugging);
    m_pDebugList->setVisible(debugging);
    m_pVarPane->layout()->activate();
    // Each mode starts on the first device (its channels spied, or its
    // commands offered).
    if (m_pTree->Items()->rowCount() > 0) m_pTree->setCurrentIndex(m_pTree->Items()->index(0, 0));
    if (debugging) {
        // The list may have just been made, and _SetDisplayFormat reaches only a list that exists,
        // so the formats in force are handed over on each entry.
        m_pDebugList->SetFormatValue(static_cast<uint16_t>(m_nIntegerBase), static_cast<uint16_t>(m_nRealFormat));
        // Called directly as well, because the tree sends no change when the first device was
        // already the current one.
        _ShowDebugValues();
    } else {
        _ShowUnwiredForSelection();
        // Back from debugging in the active window: the tree takes the focus.
        if (mdiArea() && mdiArea()->activeSubWindow() == this && m_pTree) m_pTree->setFocus();
    }
}

// The variables that fit the selected channel, simple device or part:
// same direction and type; none for any other node.
void Hux_CMdiChildWnd::_ShowUnwiredForSelection() {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    const Hux_CDeviceInstance* holder = _SelectedHolder();
    // Both stay -1 unless a channel is found or the holder is a simple device or part. A complex
    // device therefore asks for direction -1 and type -1.
    int32_t direction = -1;
    int32_t type = -1;
    if (holder && (selected.IsDevice() || selected.IsChannel())) {
        if (selected.Channel != -1) {
            if (const Hux_CChannel* channel = holder->FindChannel(selected.Channel)) {
                direction = channel->RefDirection;
                type = channel->RefDefType;
            }
        } else if (holder->IsSimple) {
            direction = holder->RefDirection;
            type = holder->RefDefType;
        }
    }
    m_pVariables->ShowUnwiredVariables(m_Model, direction, type);
}

// Needs the debug list, so it may be called only in debug mode, after SetDebugging has made the
// list. With no device selected the list gets no channels. The pointers passed on still belong to
// the holder.
void Hux_CMdiChildWnd::_ShowDebugValues() {
    Hux_CDeviceInstance* holder = _SelectedHolder();
    std::vector<Hux_CChannel*> channels;
    if (holder)
        for (const auto& channel : holder->Channels) channels.push_back(channel.get());
    m_pDebugList->ShowChannelValues(channels);
}

Hux_CMdiChildWnd::~Hux_CMdiChildWnd() {
    // The frame's base must not report a state change to the half-destroyed
    // window. (Whoever deletes an active window gives the bars back first,
    // with OnMDIActivate(false): the main window may be going too.)
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    // The splitter must still be alive here, as the tree's width is read from it.
    _WriteSettings();
    // The debug list keeps its widths through the model: it goes before it.
    delete m_pDebugList.data();
    m_Document.SetFrame(nullptr);
}

// Without a settings file the members keep the values they started with. A missing key gives a
// shown tool bar, base 10 and REAL format 1.
void Hux_CMdiChildWnd::_ReadSettings() {
    namespace profile = plat::profile;
    if (!m_strSettings.empty()) {
        m_nTreeWidth = profile::GetInt(m_strSettings, kChildSettingsSection, "TreeWidth", m_nTreeWidth);
        m_bShowToolbar = profile::GetInt(m_strSettings, kChildSettingsSection, "ShowToolbar", 1) != 0;
        m_nIntegerBase = profile::GetInt(m_strSettings, kChildSettingsSection, "DINT", 10);
        m_nRealFormat = profile::GetInt(m_strSettings, kChildSettingsSection, "REAL", 1);
    }
}

void Hux_CMdiChildWnd::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // Runs once only, so hiding and showing the window again keeps the place where the person left
    // the splitter.
    if (m_bSizesSet) return;
    // Once laid out, the tree's column takes its width, the variables the rest.
    m_bSizesSet = true;
    // With a splitter 800 wide, a handle of 5 and a tree of 250, the variables get 545. When the
    // tree's width alone exceeds the window the floor of 1 avoids a negative size.
    m_pSplitter->setSizes({m_nTreeWidth, std::max(1, m_pSplitter->width() - m_pSplitter->handleWidth() - m_nTreeWidth)});
}

// Builds a bar from a list of command numbers in which 0 is a separator. The label falls back from
// the prompt to the menu text and then to the number itself, so no button is left without a text.
QToolBar* Hux_CMdiChildWnd::_MakeToolbar(int toolbar) {
    auto* bar = new QToolBar(QString::fromUtf8(HUX_STR_TOOLBAR_TITLE), this);
    bar->setObjectName(QString::number(toolbar));
    for (const int id : Hux_ToolbarCommands(toolbar)) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        const Hux_CCommandTexts texts = Hux_CommandTexts(id);
        std::string label = texts.Prompt.empty() ? Hux_MenuText(id) : texts.Prompt;
        if (label.empty()) label = std::to_string(id);
        QAction* action = bar->addAction(QString::fromStdString(label));
        // The action keeps its own number, even kSaveButton, and the state updates translate it.
        // Only the command it triggers is replaced by kSave.
        action->setData(id);
        action->setCheckable(IsCheckCommand(id));
        action->setToolTip(QString::fromStdString(texts.ToolTip));
        action->setStatusTip(QString::fromStdString(texts.Prompt));
        const int command = id == kSaveButton ? kSave : id;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return bar;
}

// Turns the flat item lists into nested menus and refreshes their states whenever a top menu
// opens.
void Hux_CMdiChildWnd::_MakeMenuBar() {
    m_pMenuBar = new QMenuBar(this);
    for (const Hux_CMenu& menu : Hux_MenuBar()) {
        // The back of this stack is the menu being filled. An item of -2 pushes a submenu, -1
        // returns to its parent and 0 draws a separator. Each -1 must close an earlier -2, because
        // the top menu has to remain in front for the code after the loop.
        std::vector<QMenu*> open{m_pMenuBar->addMenu(QString::fromUtf8(menu.Title))};
        for (const Hux_CMenuItem& item : menu.Items) {
            if (item.Id == -2) {
                open.push_back(open.back()->addMenu(QString::fromUtf8(item.Text)));
            } else if (item.Id == -1) {
                open.pop_back();
            } else if (item.Id == 0) {
                open.back()->addSeparator();
            } else {
                QAction* action = open.back()->addAction(QString::fromUtf8(item.Text));
                action->setData(item.Id);
                action->setCheckable(IsCheckCommand(item.Id));
                const int command = item.Id == kSaveButton ? kSave : item.Id;
                connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            }
        }
        QMenu* top = open.front();
        // States are worked out on opening, so they fit the selection of that moment. Only the top
        // menu is connected; its submenus are reached through findChildren, which also finds
        // nested ones.
        connect(top, &QMenu::aboutToShow, this, [this, top] {
            std::vector<QMenu*> menus{top};
            for (QMenu* sub : top->findChildren<QMenu*>()) menus.push_back(sub);
            for (QMenu* each : menus)
                for (QAction* action : each->actions()) {
                    // An action that opens a submenu carries no command number, so it is left
                    // enabled.
                    if (action->isSeparator() || action->menu()) continue;
                    const int id = action->data().toInt();
                    action->setEnabled(IsCommandEnabled(id == kSaveButton ? kSave : id));
                    if (action->isCheckable()) action->setChecked(IsCommandChecked(id));
                    // The open menu names what Save writes.
                    if (id == kSaveButton) action->setText(QString::fromUtf8(HUX_STR_SAVE_ITEM));
                }
        });
    }
}

// Null for any other number, and also once the bar itself is gone, since the members are guarded
// pointers.
QToolBar* Hux_CMdiChildWnd::Toolbar(int toolbar) const {
    return toolbar == HUX_TOOLBAR_EDIT ? m_pEditBar.data() : toolbar == HUX_TOOLBAR_DEBUG ? m_pDebugBar.data() : nullptr;
}

// The bar of the other mode is hidden first, so the two are not shown together. The bar of the
// present mode still obeys the person's switch in m_bShowToolbar.
void Hux_CMdiChildWnd::_UpdateToolbar() {
    QToolBar* shown = m_bDebugging ? m_pDebugBar : m_pEditBar;
    QToolBar* other = m_bDebugging ? m_pEditBar : m_pDebugBar;
    if (other) other->setVisible(false);
    if (shown) shown->setVisible(m_bShowToolbar);
    _UpdateToolbarStates();
}

// Covers the hidden bar too, so it is already right when the mode changes.
void Hux_CMdiChildWnd::_UpdateToolbarStates() {
    for (QToolBar* bar : {m_pEditBar.data(), m_pDebugBar.data()}) {
        if (!bar) continue;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            const int id = action->data().toInt();
            action->setEnabled(IsCommandEnabled(id == kSaveButton ? kSave : id));
            if (action->isCheckable()) action->setChecked(IsCommandChecked(id));
        }
    }
}

// The integer base and the REAL format are separate groups, so one of each can be checked at once.
// For kExp the format 0 matches a stored 0, while a command without a format gives -1 and stays
// unchecked.
bool Hux_CMdiChildWnd::IsCommandChecked(int command) const {
    if (command == kShowToolbar) return m_bShowToolbar;
    if (command == kDecimal) return m_nIntegerBase == 10;
    if (command == kHexa) return m_nIntegerBase == 16;
    const int format = RealFormatOf(command);
    return format != -1 && format == m_nRealFormat;
}

// Takes the full pair: a caller that changes one half passes the present value of the other.
void Hux_CMdiChildWnd::_SetDisplayFormat(int base, int realFormat) {
    // Compared before the members are overwritten, so that only a real change is written to the
    // settings.
    const bool baseChanged = base != m_nIntegerBase;
    const bool realChanged = realFormat != m_nRealFormat;
    m_nIntegerBase = base;
    m_nRealFormat = realFormat;
    if (m_pDebugList)
        m_pDebugList->SetFormatValue(static_cast<uint16_t>(m_nIntegerBase), static_cast<uint16_t>(m_nRealFormat));
    if (!m_strSettings.empty()) {
        namespace profile = plat::profile;
        if (baseChanged) profile::WriteString(m_strSettings, kChildSettingsSection, "DINT", std::to_string(base));
        if (realChanged) profile::WriteString(m_strSettings, kChildSettingsSection, "REAL", std::to_string(realFormat));
    }
    // Needed even when nothing changed: clicking a checked action has just unchecked it, and this
    // puts the mark back.
    _UpdateToolbarStates();
}

// The display formats are missing here because _SetDisplayFormat writes them as they change.
void Hux_CMdiChildWnd::_WriteSettings() {
    if (m_strSettings.empty() || !m_pSplitter) return;
    // Never shown, the column keeps the width it was given.
    const int treeWidth = m_bSizesSet ? m_pSplitter->sizes().value(0) : m_nTreeWidth;
    namespace profile = plat::profile;
    profile::WriteString(m_strSettings, kChildSettingsSection, "TreeWidth", std::to_string(treeWidth));
    profile::WriteString(m_strSettings, kChildSettingsSection, "ShowToolbar", m_bShowToolbar ? "1" : "0");
}

// A new journal for a newly shown resource.
void Hux_CMdiChildWnd::_MakeEditor() {
    // Replacing the editor drops the steps of the previous resource, which must not be undone on
    // the new one.
    m_pEditor = std::make_unique<Hux_CWiringEditor>(m_Model);
    m_pEditor->OnModifiedChanged = [this](bool modified) {
        m_Document.SetModifiedFlag(modified ? 1 : 0);
        _ResetTitle();
    };
    // The callback reports changes only, so the flag left by the previous editor is cleared by
    // hand.
    m_Document.SetModifiedFlag(0);
}

// Gives the model everything that names the resource before _Load reads it. The project's name is
// kept as well, since OpenResource stays within the project and needs it again.
void Hux_CMdiChildWnd::_Open(Ruk_CDataServer* server, const Hux_CResourcePlace& place) {
    // For project folder P, configuration C and resource R the path is P/C/R.
    m_Model.PutResPath(place.ProjectFolder + "/" + place.Configuration + "/" + place.Resource);
    m_Model.PutDataServer(server);
    m_Model.PutConfResName(place.ProjectName, place.Configuration, place.Resource);
    m_Model.PutPrjPath(place.ProjectFolder);
    m_Model.PutUserName(place.UserName);
    m_strProjectName = place.ProjectName;
    m_pVariables->LoadSettings(place.ProjectFolder);
    _Load();
}

// Shared by the first opening and by OpenResource. The model's references, devices, instances and
// unwired variables are prepared in this order before the editor numbers the devices and the views
// read them.
void Hux_CMdiChildWnd::_Load() {
    m_Model.UpdateRef();
    m_Model.AutoUnwired = 0;
    m_Model.UpdateDeviceForTarget();
    m_Model.InitInstOfDeviceForResource();
    m_Model.InitUnwireVariable();
    m_Document.ResourceName = m_Model.GetResourceName();
    // A filter chosen for the previous resource does not carry over.
    m_pVariables->ResetFilter();
    // The devices are numbered in their shown order, and a new numbering is
    // saved at once.
    if (!IsReadOnly()) m_pEditor->ApplyOrder();
    RefreshViews();
    // The first device starts selected.
    if (m_pTree->Items()->rowCount() > 0) m_pTree->setCurrentIndex(m_pTree->Items()->index(0, 0));
    // The selection alone may not bring this about: a resource without devices selects nothing.
    _ShowUnwiredForSelection();
    _ResetTitle();
    // Comes last, because a yes edits the loaded model through the editor and refreshes views that
    // must already be filled.
    _AskAboutConflicts();
}

// Gives 1 once the new resource is loaded. With unsaved edits, only a Yes followed by a successful
// save goes on; No, Cancel and a failed save keep the present resource.
int Hux_CMdiChildWnd::OpenResource(const std::string& configuration, const std::string& resource) {
    if (m_pEditor->IsModified() && AskForSave() != usermsg::IDYES) return 0;
    // The old lists go and a new editor comes before the model is pointed at the other resource,
    // so no edit step can refer to devices that are gone.
    m_Model.RemoveListForChangeRes();
    _MakeEditor();
    m_Model.PutConfResName(m_strProjectName, configuration, resource);
    _Load();
    return 1;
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

// The star follows the document's modified flag, so this is called wherever that flag or the
// resource may have changed.
void Hux_CMdiChildWnd::_ResetTitle() {
    // names: database texts
    std::string title = plat::codepage::ToUtf8(m_Model.GetProjectDesc()) + HUX_STR_TITLE_SEPARATOR +
                        plat::codepage::ToUtf8(m_Model.GetResourceDesc());
    if (m_Document.IsModified()) title += " *";
    setWindowTitle(QString::fromStdString(title));
}

// To be called after each edit of the model, as the edit itself does not touch the tree, the list
// or the buttons. Look nodes up again afterwards, as _Wire does, instead of keeping an index
// across it.
void Hux_CMdiChildWnd::RefreshViews() {
    m_pTree->Refresh(m_Model);
    m_pVariables->Refresh(m_Model);
    _UpdateToolbarStates();
}

void Hux_CMdiChildWnd::_Wire(const Hux_CNodeTarget& target, int32_t variable) {
    // A drop on a device or a part names no channel, so there is nothing to wire.
    if (target.Channel == -1 || IsReadOnly()) return;
    // Tells the one failure that is explained to the person from the others, which end quietly.
    bool arrayDoesNotFit = false;
    if (!m_pEditor->WireVariable(target.Index, target.Part, target.Channel, variable,
                                 &arrayDoesNotFit)) {
        if (arrayDoesNotFit)
            usermsg::MessageBox(HUX_STR_ARRAY_DOES_NOT_FIT, "Velmora", usermsg::MB_OK);
        return;
    }
    RefreshViews();
    // The selection goes on to the channel after those just wired.
    const Hux_CDeviceInstance* instance = m_Model.FindInstWithIndex(target.Index);
    const Hux_CDeviceInstance* holder =
        instance && target.Part != -1 ? instance->FindPart(target.Part) : instance;
    const Hux_CChannel* channel = holder ? holder->FindChannel(target.Channel) : nullptr;
    // An array fills a run of channels: bounds 1 to 4 give a span of 4, so after wiring channel 3
    // the selection looks for channel 7. Anything else moves on by one.
    const int32_t span = channel && channel->IsArray ? channel->DimEnd - channel->DimStart + 1 : 1;
    // After the last channel there is no next node, and the selection then returns to the channel
    // just wired.
    const QModelIndex next = m_pTree->FindNode(target.Index, target.Part, target.Channel + span);
    m_pTree->setCurrentIndex(
        next.isValid() ? next : m_pTree->FindNode(target.Index, target.Part, target.Channel));
}

// The action of a double click, chosen by the kind of the selected node. The result is 1 when
// something was changed; a node without an editor of its own, such as a complex device, gives 0.
int Hux_CMdiChildWnd::EditItem() {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    if (IsReadOnly()) return 0;
    switch (selected.Kind()) {
        case HUX_NODE_SIMPLE:
        case HUX_NODE_SIMPLE_VIRTUAL:
            return EditNbChannels();
        case HUX_NODE_PARAMETERS:
        case HUX_NODE_PARAMETER:
            return OnEditParameters();
        case HUX_NODE_FREE_CHANNEL:
        case HUX_NODE_WIRED_CHANNEL:
        case HUX_NODE_FILTER:
            return OnEditFilter();
        case HUX_NODE_DIRECT:
            return ToggleDirectReverse();
        default:
            return 0;
    }
}

int Hux_CMdiChildWnd::EditNbChannels() {
    if (IsReadOnly()) return 0;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    Hux_CDeviceInstance* holder = _SelectedHolder();
    // The number of channels belongs to a simple device or part, and the device node itself must
    // be selected, not one of its channels.
    if (!holder || !holder->IsSimple || selected.Channel != -1) return 0;
    Hux_CDeviceSelect dialog(m_Model, *holder, this);
    // Accepting the same number is no edit, and so the question about unwiring is not asked.
    if (dialog.exec() != QDialog::Accepted || dialog.ChannelCount() == holder->NbOfChannels)
        return 0;
    if (usermsg::MessageBox(HUX_STR_UNWIRE_DEVICE, "Velmora",
                            usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) != usermsg::IDYES)
        return 0;
    // A part is addressed by its device's index and its own number; -1 means the device itself.
    const int done = selected.Part == -1
                         ? m_pEditor->ChangeChannelCount(selected.Index, dialog.ChannelCount())
                         : m_pEditor->ChangePartChannelCount(selected.Index, selected.Part,
                                                             dialog.ChannelCount());
    if (done) RefreshViews();
    return done;
}

int Hux_CMdiChildWnd::ToggleDirectReverse() {
    if (IsReadOnly()) return 0;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    // Checked here as well as in EditItem, so that a call from elsewhere does nothing on another
    // node.
    if (selected.Kind() != HUX_NODE_DIRECT) return 0;
    if (!m_pEditor->ToggleDirectReverse(selected.Index, selected.Part, selected.Channel)) return 0;
    RefreshViews();
    return 1;
}

// An activated row goes to the selected channel: a free one takes it; a
// wired one is freed first, unless the variable is an array.
void Hux_CMdiChildWnd::_WireToSelection(int32_t variable) {
    // A read-only wiring frees nothing on the way.
    if (IsReadOnly()) return;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    Hux_CDeviceInstance* holder = _SelectedHolder();
    // The filter node under a channel carries the channel's number too, but a variable activated
    // while it is selected wires nothing.
    const Hux_CChannel* channel =
        holder && selected.Channel != -1 && !selected.IsFilter ? holder->FindChannel(selected.Channel) : nullptr;
    if (!channel) return;
    // The new variable is checked before the old one is freed, so an array or a variable no longer
    // in the list costs the channel nothing.
    if (channel->RefWiredVariable != -1) {
        const auto& list = m_Model.UnwiredVariables;
        const auto found =
            std::find_if(list.begin(), list.end(), [variable](const auto& item) { return item->RefSymbols == variable; });
        // The iterator is not used beyond this line, since freeing the channel may change the list
        // it points into.
        if (found == list.end() || (*found)->IsArray) return;
        if (!m_pEditor->UnwireChannel(selected.Index, selected.Part, selected.Channel)) return;
    }
    _Wire(selected, variable);
    // Repeated here because _Wire returns before its own refresh when the wiring fails, and by
    // then the channel may already have been freed.
    RefreshViews();
}

// Saves without a question; OnSave and AskForSave ask first where one is wanted. The title is
// reset whatever the outcome.
int Hux_CMdiChildWnd::Save() {
    const int saved = m_pEditor->Save();
    _ResetTitle();
    // A failed save wrote nothing: version control has nothing to hear.
    if (saved && OnResourceSaved) OnResourceSaved(m_Model.GetRefResource());
    return saved;
}

void Hux_CMdiChildWnd::OnPrint() {
    // Any answer of the hook other than 1 ends the printing here.
    if (ProHookOnPrint() != 1) return;
    Pog_CPrnInterface pog(m_Model.GetPrjPath());
    pog.CheckIOWiring(m_Model.GetRefPrj(), m_Model.GetRefConf(), m_Model.GetResourceNb());
    // The services module is the workbench's, looked up by name.
    static const std::unique_ptr<plat::modules::Module> services = plat::modules::Module::Load("Qesh");
    // History is activated unless the module says that the mode is on, so a missing module or
    // entry counts as off. The module is looked for once, on the first print, and that result is
    // kept for later ones.
    const auto fennrick = services ? services->Entry<int32_t (*)()>("QeshIsFennrickMode") : nullptr;
    if (!fennrick || fennrick() == 0) pog.ActivateHistory();
    pog.PrnShowDialog(this);
}

int Hux_CMdiChildWnd::OnSave() {
    // Without the setting the save goes ahead at once. Any answer but Yes leaves the edits unsaved
    // and returns 0.
    if (m_bConfirmSave &&
        usermsg::MessageBox(HUX_STR_SAVE_QUESTION, "Velmora", usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) !=
            usermsg::IDYES)
        return 0;
    return Save();
}

void Hux_CMdiChildWnd::OnMDIActivate(bool activate) {
    // Hiding a bar that has the focus (the project tree after a double click)
    // moves the focus, and with it the active window, while the bars change:
    // that change is carried out once they have, never in the middle, where
    // it would give back the bars half hidden and have them saved as hidden.
    if (m_bChangingBars) {
        // Only the latest change is remembered: 1 to activate, 0 to give way, and -1 for none
        // waiting.
        m_nLateActivation = activate ? 1 : 0;
        return;
    }
    // A repeated activation must stop here; it would record the bars already hidden by the first
    // one as the state to restore.
    if (activate == m_bActive) return;
    m_bActive = activate;
    if (m_pMainWindow) {
        m_bChangingBars = true;
        using Main = Hux_IMainWindow;
        // The order is tied to m_SavedBars: entry i is stored at i + 1, because slot 0 holds the
        // debug tool bar.
        static constexpr int kRestored[] = {Main::kMainToolbar, Main::kStatusBar, Main::kOptionBar,
                                            Main::kVersionControlBar, Main::kContentWindow};
        Main& main = *m_pMainWindow;
        if (activate) {
            // The states are read before anything is hidden, as they are what deactivation brings
            // back.
            m_SavedBars[0] = m_bDebugging && main.IsBarVisible(Main::kDebugToolbar);
            // While debugging, the main tool bar's state comes from what the main window
            // remembers, not from whether the bar is visible now.
            m_SavedBars[1] = m_bDebugging ? main.RememberedMainToolbar() : main.IsBarVisible(Main::kMainToolbar);
            for (int i = 1; i < 5; ++i) m_SavedBars[i + 1] = main.IsBarVisible(kRestored[i]);
            main.OnWiringWindowActivated();
            for (const int bar : kRestored) main.ShowBar(bar, false);
            // The window's menus take the main menu bar's place, as its
            // tool bar takes the main tool bar's.
            if (main.ShowMenus(m_pMenuBar)) m_pMenuBar->hide();
            _UpdateToolbar();
            main.SetWiringWindowActive(1);
            // The main tool bar was just hidden, so its earlier state is handed back to the main
            // window to remember.
            main.SetRememberedMainToolbar(m_SavedBars[1]);
        } else {
            // Needs debugging to be still on: if it ended while this window was active, the bar
            // does not come back.
            main.ShowBar(Main::kWiringDebugBar, m_bDebugging && m_SavedBars[0]);
            main.ShowBar(Main::kWiringBar, false);
            for (int i = 0; i < 5; ++i) main.ShowBar(kRestored[i], m_SavedBars[i + 1]);
            // Null takes this window's menus out of the main window, and its own menu bar is then
            // shown inside it again.
            main.ShowMenus(nullptr);
            m_pMenuBar->show();
            main.SetWiringWindowActive(0);
        }
        m_bChangingBars = false;
    }
    _ResetTitle();
    // The waiting change is cleared before the call, or the nested call would find it again. If
    // losing the focus reported 0 during an activation, the window is first fully active and is
    // then deactivated from complete saved states; a change that matches the present state ends at
    // once.
    if (m_nLateActivation != -1) {
        const bool late = m_nLateActivation == 1;
        m_nLateActivation = -1;
        OnMDIActivate(late);
    }
}

// IDYES lets the caller go on, IDCANCEL tells it to stay, and IDNO means the person gives up the
// changes.
int Hux_CMdiChildWnd::AskForSave() {
    // Nothing to save: the window may close.
    if (!m_Document.IsModified()) return usermsg::IDYES;
    // With confirmation turned off the edits are saved unasked, and a failed save counts as
    // Cancel.
    if (!m_bConfirmSave) return Save() ? usermsg::IDYES : usermsg::IDCANCEL;
    // The question is about this window: it comes forward first.
    if (mdiArea()) mdiArea()->setActiveSubWindow(this);
    const int answer = usermsg::MessageBox(HUX_STR_SAVE_QUESTION, "Velmora",
                                           usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
    // A failed save after Yes also becomes Cancel, so the window does not close over edits that
    // were not written.
    if (answer == usermsg::IDYES && !Save()) return usermsg::IDCANCEL;
    return answer;
}

// Asked anew each time, so the answer may change while the window is open. Without a callback the
// wiring can be edited.
bool Hux_CMdiChildWnd::IsReadOnly() const { return ReadOnly && ReadOnly(); }

// The single source for menus, buttons and OnCommand, so a key cannot run what the menu shows as
// disabled.
bool Hux_CMdiChildWnd::IsCommandEnabled(int command) const {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    // A read-only wiring takes no edit.
    static constexpr int kEdits[] = {kUndo,         kRedo,       kSave,        kAddDevice, kDeleteDevice,
                                     kFreeAllChannels, kFreeChannel, kRealVirtual, kMoveUp,    kMoveDown};
    // Mapping channels is not in the list: its dialog opens on a read-only wiring too and is told
    // so.
    if (std::find(std::begin(kEdits), std::end(kEdits), command) != std::end(kEdits) && IsReadOnly()) return false;
    switch (command) {
    case kUndo: return m_pEditor->CanUndo();
    case kRedo: return m_pEditor->CanRedo();
    case kSave: return m_pEditor->IsModified();
    case kAddDevice: return !m_Model.Catalogue.empty();
    case kOpen:
        return !m_bSingleResource;
    case kShowToolbar: return true;
    case kPrint: return true;
    case kClose:
    case kContents:
    case kSearch: return true;
    case kCascade:
    // OnCommand uses the area without a test of its own and relies on this one.
    case kTile: return mdiArea() != nullptr;
    case kDeviceHelp:
    case kRealVirtual:
        return selected.IsDevice();
    case kMapChannels:
    case kFreeAllChannels: {
        // A complex device has no channels of its own: its parts have them.
        const bool complexDevice = selected.Part == -1 && (selected.Image == HUX_NODE_COMPLEX ||
                                                           selected.Image == HUX_NODE_COMPLEX_VIRTUAL);
        return selected.IsDevice() && !complexDevice;
    }
    case kDeleteDevice:
        // A part cannot be deleted apart from its device.
        return selected.IsDevice() && selected.Part == -1;
    case kFreeChannel:
        return selected.Image == HUX_NODE_WIRED_CHANNEL;
    case kMoveUp:
    case kMoveDown: {
        // A device moves past a neighbour: the first has none above, the
        // last none below.
        const int row = m_pTree->currentIndex().row();
        // The row counts among the devices. With 3 devices, row 2 has a neighbour above but none
        // below, since 2 + 1 is not less than 3.
        const bool neighbour = command == kMoveUp ? row > 0 : row + 1 < m_pTree->Items()->rowCount();
        // Moving also waits until there are no unsaved edits. The row test has a meaning only
        // together with the device test beside it, as a channel's row counts within its own
        // parent.
        return selected.IsDevice() && selected.Part == -1 && neighbour && !m_pEditor->IsModified();
    }
    case kAbout: return true;
    case kDecimal:
    case kHexa: return m_bDebugging;
    default: return RealFormatOf(command) != -1 && m_bDebugging;
    }
}

// Returns 0 when the command is disabled, cancelled or refused. Cases that end with break are
// edits or view changes and share the refresh at the end; the others return by themselves.
int Hux_CMdiChildWnd::OnCommand(int command) {
    if (!IsCommandEnabled(command)) return 0;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    switch (command) {
    case kUndo: m_pEditor->OnUndo(); break;
    case kRedo: m_pEditor->OnRedo(); break;
    case kSave: return OnSave();
    case kShowToolbar:
        m_bShowToolbar = !m_bShowToolbar;
        _UpdateToolbar();
        break;
    case kDeviceHelp: OnDeviceHelp(); return 1;
    case kPrint: OnPrint(); return 1;
    // Goes through closeEvent, so unsaved edits are still asked about.
    case kClose: close(); return 1;
    case kContents: OnHelpContents(); return 1;
    case kSearch: OnHelpSearch(); return 1;
    case kCascade: mdiArea()->cascadeSubWindows(); return 1;
    case kTile: mdiArea()->tileSubWindows(); return 1;
    case kAbout: ShowAbout(); return 1;
    case kDecimal:
    case kHexa: _SetDisplayFormat(command == kDecimal ? 10 : 16, m_nRealFormat); return 1;
    case kExp:
    case kFormat1:
    case kFormat2:
    case kFormat3:
    case kFormat4:
    case kFormat5:
    case kFormat6: _SetDisplayFormat(m_nIntegerBase, RealFormatOf(command)); return 1;
    case kMapChannels: {
        // The channels of the selected simple device or part; a save follows the new map at once.
        Hux_CDeviceInstance* holder = _SelectedHolder();
        if (!holder || holder->Channels.empty()) return 0;
        std::vector<Hux_CChannel*> channels;
        for (const auto& channel : holder->Channels) channels.push_back(channel.get());
        // Drops the comment part of the label. When there is none, find gives npos and substr
        // keeps the whole label.
        std::string text = holder->DisplayLabel.substr(0, holder->DisplayLabel.find("(*"));
        Hux_CChannelsMap dialog(channels, text, holder->RefDirection, m_bDebugging, this, IsReadOnly());
        if (dialog.exec() != QDialog::Accepted || !dialog.Changed()) return 0;
        if (!m_pEditor->MapChannels(selected.Index, selected.Part, dialog.Numbers())) return 0;
        RefreshViews();
        // The result is that of the save, so a mapping that was made but could not be saved also
        // gives 0.
        return Save();
    }
    case kOpen: {
        Hux_CResourceOpenDlg dialog(m_Model, m_strProjectName, this);
        if (dialog.exec() != QDialog::Accepted) return 0;
        return OpenResource(dialog.Configuration(), dialog.Resource());
    }
    case kAddDevice: {
        Hux_CDeviceSelect dialog(m_Model, this, m_strSettings);
        if (dialog.exec() != QDialog::Accepted || !dialog.SelectedDevice()) return 0;
        if (!m_pEditor->AddInstance(*dialog.SelectedDevice(), dialog.ChannelCount(), dialog.DeviceIndex())) return 0;
        // A user hook that judges new devices sees the device saved.
        if (ProHookExistFunction("ProHookOnNewDevice") == 0 && Save())
            _OnNewDeviceHook(*dialog.SelectedDevice(), dialog.DeviceIndex(), dialog.ChannelCount());
        // After the hook, which may have changed the new device's values or deleted it.
        RefreshViews();
        // The new device is selected (unless the hook refused it).
        const QModelIndex added = m_pTree->FindNode(dialog.DeviceIndex(), -1, -1);
        if (added.isValid()) m_pTree->setCurrentIndex(added);
        return 1;
    }
    case kDeleteDevice:
        if (usermsg::MessageBox(HUX_STR_DELETE_DEVICE, "Delete device", usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) !=
            usermsg::IDYES)
            return 0;
        m_pEditor->DeleteInstance(selected.Index);
        break;
    case kFreeAllChannels: m_pEditor->FreeAllChannels(selected.Index, selected.Part); break;
    case kFreeChannel:
        if (!m_pEditor->UnwireChannel(selected.Index, selected.Part, selected.Channel)) return 0;
        break;
    case kRealVirtual:
        if (!m_pEditor->ToggleRealVirtual(selected.Index, selected.Part)) return 0;
        break;
    case kMoveUp:
    case kMoveDown:
        if (!m_pEditor->MoveDevice(selected.Index, command == kMoveUp)) return 0;
        break;
    default: return 0;
    }
    RefreshViews();
    return 1;
}

// The window's own Ctrl keys: the command of one, 0 for another key.
int Hux_CMdiChildWnd::ControlKeyCommand(const QKeyEvent& event) {
    // The modifiers must be Ctrl alone, so Ctrl+Shift+Z finds nothing here and is left to the
    // platform's key for redo.
    static const std::pair<int, Command> kControlKeys[] = {
        {Qt::Key_A, kAddDevice}, {Qt::Key_R, kFreeAllChannels}, {Qt::Key_H, kRealVirtual}, {Qt::Key_U, kMoveUp},
        {Qt::Key_D, kMoveDown},  {Qt::Key_O, kOpen},            {Qt::Key_Z, kUndo},        {Qt::Key_Y, kRedo},
        {Qt::Key_S, kSave},      {Qt::Key_F, kFreeChannel},     {Qt::Key_P, kPrint}};
    if (event.modifiers() != Qt::ControlModifier) return 0;
    for (const auto& [key, command] : kControlKeys)
        if (event.key() == key) return command;
    return 0;
}

bool Hux_CMdiChildWnd::event(QEvent* event) {
    // The window's own keys come before the main window's, whose Ctrl+O,
    // Ctrl+D, Ctrl+U and Ctrl+R mean other commands.
    if (event->type() == QEvent::ShortcutOverride && ControlKeyCommand(*static_cast<QKeyEvent*>(event)) != 0) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which
        // keyPressEvent then handles, instead of firing a shortcut. This holds for a disabled
        // command too, so its key does not fall through to the main window.
        event->accept();
        return true;
    }
    return QMdiSubWindow::event(event);
}

void Hux_CMdiChildWnd::keyPressEvent(QKeyEvent* event) {
    // The window's own keys, whatever the platform binds to undo and redo
    // (X11 redoes with Ctrl+Shift+Z, which also works).
    if (const int command = ControlKeyCommand(*event)) {
        OnCommand(command);
        event->accept();
        return;
    }
    // Platform bindings that the table does not hold, tried only after it so that the window's own
    // keys win.
    if (event->matches(QKeySequence::Undo)) {
        OnCommand(kUndo);
    } else if (event->matches(QKeySequence::Redo)) {
        OnCommand(kRedo);
    } else if (event->matches(QKeySequence::Save)) {
        OnCommand(kSave);
    } else {
        QMdiSubWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Hux_CMdiChildWnd::closeEvent(QCloseEvent* event) {
    // No closes the window without saving; only Cancel, chosen or standing for a failed save,
    // keeps it open.
    if (AskForSave() == usermsg::IDCANCEL) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void Hux_CMdiChildWnd::OnHelpContents() {
    // Debugging has contents of its own. Without a help object the command does nothing.
    if (Hux_IHelp* help = Hux_GetHelp())
        help->ShowHelpContent(this, m_bDebugging ? HUX_HELP_CONTENT_DEBUG : HUX_HELP_CONTENT);
}

void Hux_CMdiChildWnd::OnHelpSearch() {
    if (Hux_IHelp* help = Hux_GetHelp()) help->ShowHelpSearch(this, HUX_HELP_SEARCH);
}

void Hux_CMdiChildWnd::OnDeviceHelp() {
    // A selected part gives its own help.
    const Hux_CDeviceInstance* holder = _SelectedHolder();
    if (holder) Hux_ShowSpecificHelp(this, holder->Help, holder->Comment);
}

int Hux_CMdiChildWnd::OnEditFilter() {
    if (IsReadOnly()) return 0;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    Hux_CDeviceInstance* holder = _SelectedHolder();
    // A channel's filter node gives the same channel, so the dialog opens from either.
    Hux_CChannel* channel = holder && selected.Channel != -1 ? holder->FindChannel(selected.Channel) : nullptr;
    if (!channel) return 0;
    Hux_CIOFilter dialog(m_Model, *channel, this);
    // OK without a change is no edit and leaves the document unmodified.
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed()) return 0;
    const Hux_CFilterValues& v = dialog.Values();
    // The dialog fills only the values of the channel's kind, so the same test must choose which
    // set is read.
    const int done = dialog.IsReal()
                         ? m_pEditor->SetRealGainOffset(selected.Index, selected.Part, selected.Channel, v.Gainaf,
                                                        v.Gainbf, v.Offsetf, dialog.ConversionRef(),
                                                        dialog.ConversionName())
                         : m_pEditor->SetGainOffset(selected.Index, selected.Part, selected.Channel, v.Gaina, v.Gainb,
                                                    v.Offset, dialog.ConversionRef(), dialog.ConversionName());
    if (done) RefreshViews();
    return done;
}

// The hook keeps the device (0), keeps it with the OEM values it wrote (1)
// or refuses it; each outcome is saved at once.
void Hux_CMdiChildWnd::_OnNewDeviceHook(const Hux_CDevice& device, int32_t index, int32_t channels) {
    // Room for each value, including its closing zero. The hook is not told this size, so it is a
    // fixed agreement with it.
    constexpr size_t kValueSize = 256;
    std::vector<const char*> names;
    for (const auto& parameter : device.OemParameters) names.push_back(parameter->Name.c_str());
    // The number of buffers is final before their addresses are taken below; adding one later
    // could move the vector's contents. The names likewise point into the device, which must
    // outlive the call.
    std::vector<std::vector<char>> buffers(names.size(), std::vector<char>(kValueSize, '\0'));
    std::vector<char*> values;
    for (auto& buffer : buffers) values.push_back(buffer.data());
    const std::string label = device.ShortLabel();
    const int32_t answer = ProHookOnNewDevice(m_Model.GetResourceNb(), label.c_str(), index, channels,
                                              static_cast<int32_t>(names.size()), names.data(), values.data());
    // Looked up by index after the hook has run, since the caller passes the catalogue's device
    // and not the instance made from it.
    Hux_CDeviceInstance* instance = m_Model.FindInstWithIndex(index);
    // The caller saved the device before asking, so an answer of 0 leaves nothing to do.
    if (!instance || answer == 0) return;
    if (answer == 1) {
        if (instance->OemValues.empty()) return;
        std::vector<std::pair<std::string, std::string>> pairs;
        // Values are paired with names by position, and the shorter of the two lists sets the end.
        for (size_t i = 0; i < instance->OemValues.size() && i < buffers.size(); ++i) {
            // Ends the text even if the hook filled the whole buffer, which then yields 255 bytes.
            buffers[i].back() = '\0';
            pairs.emplace_back(instance->OemValues[i]->Name, buffers[i].data());
        }
        m_pEditor->SetOemValues(index, -1, pairs);
    } else {
        // Any answer other than 0 and 1 counts as a refusal. The device was already saved, so the
        // save below must write its removal.
        m_pEditor->DeleteInstance(index);
    }
    Save();
}

int Hux_CMdiChildWnd::OnEditParameters() {
    if (IsReadOnly()) return 0;
    const Hux_CNodeTarget selected = m_pTree->Selected();
    // Parameters belong to a device or a part, not to a channel.
    if (selected.Channel != -1) return 0;
    Hux_CDeviceInstance* holder = _SelectedHolder();
    if (!holder || holder->OemValues.empty()) return 0;
    Hux_CIOParameters dialog(*holder, m_Model.GetPrjPath(), this);
    if (dialog.exec() != QDialog::Accepted) return 0;
    bool changed = false;
    // Compared by position, which works because the dialog returns one entry for each value in the
    // same order. Pressing OK on unchanged values is therefore no edit.
    for (size_t i = 0; i < holder->OemValues.size() && i < dialog.Values().size(); ++i)
        changed = changed || holder->OemValues[i]->Value != dialog.Values()[i].second;
    if (!changed || !m_pEditor->SetOemValues(selected.Index, selected.Part, dialog.Values())) return 0;
    RefreshViews();
    return 1;
}

// Gives the part when one is selected and otherwise the device, or null when neither is found.
// Callers test for null before using it, and the object stays owned by the model.
Hux_CDeviceInstance* Hux_CMdiChildWnd::_SelectedHolder() const {
    const Hux_CNodeTarget selected = m_pTree->Selected();
    Hux_CDeviceInstance* instance = m_Model.FindInstWithIndex(selected.Index);
    return instance && selected.Part != -1 ? instance->FindPart(selected.Part) : instance;
}

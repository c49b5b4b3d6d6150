/*
 * Edits the compiler and linker switches of one resource row on three pages. The pages share the
 * row pointer but work on their own copies: constructors read the columns, OnInitDialog shows
 * them, and OnApply takes the boxes back and writes the row. A write is followed by
 * Zam_MarkCompilerOptionsChanged, which flags the element and the document. The sheet finds its
 * element through the sheet it was opened from, so its parent matters for more than window
 * placement.
 */
#include "workbench/dialogs/Zam_CPropCompiler.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/profile/Profile.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CProperties.h"

namespace {

// Whether the internal state of functions is offered: -1 until read.
int g_nInternalStateOption = -1;

int InternalStateOption(Zam_CProjectElement* element) {
    // The answer is cached for the process, whichever element asked first. It starts as 1, so a
    // missing project, structure or settings file also leaves the option on until
    // ForgetInternalStateOption resets it to -1.
    if (g_nInternalStateOption < 0) {
        g_nInternalStateOption = 1;
        Zam_CProject* project = element ? element->GetProject() : nullptr;
        Zam_CProjectStructure* structure = project ? project->GetStructure() : nullptr;
        if (structure && !structure->GetSettingsFile().empty()) {
            const std::string text =
                plat::profile::GetString(structure->GetSettingsFile(), "Settings", "FunctionInternalStateOption", "1")
                    .substr(0, 99);
            // Only text that atoi turns into 0 switches the option off: "0" does, and so does text
            // without leading digits, while "1" and an empty entry keep it on.
            if (!text.empty() && std::atoi(text.c_str()) == 0) g_nInternalStateOption = 0;
        }
    }
    return g_nInternalStateOption;
}

QCheckBox* AddBox(QWidget* page, QLayout* layout, const char* text, const char* name) {
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

// Used by the Optimizer and Link pages to decide whether their boxes are disabled.
int IsPageLocked(Zam_CPropertyPage& page) {
    return page.IsElementLockedByUser() || page.IsWorkbenchBusy() || page.IsOpenProjectReadOnly();
}

}  // namespace

void Zam_MarkCompilerOptionsChanged(Zam_CPropertyPage& page) {
    // The document and the element are looked up separately, so one is still marked when the other
    // is not found.
    if (Zam_CDocArchitecture* document = page.FindArchitectureDocument()) document->SetModifiedFlag(1);
    if (Zam_CProjectElement* element = page.GetElement()) element->SetDirtyFlag(1);
}

// ---------------------------------------------------------------------------
// General

Zam_CPropGenCompiler::Zam_CPropGenCompiler(Ruk_CTResourceProperties* row)
    : Zam_CPropertyPage("General"),
      m_pRow(row),
      m_bReadableImage(row->m_ReadableImage),
      m_bRealImage(row->m_RealImage),
      m_bCheckArray(row->m_CheckArray),
      m_bInternalState(row->m_FunctionInternalStateEnable),
      m_bFbdOrder(row->m_FBDBehaviorMode == 1 ? 1 : 0) {
    // The members were copied from the row above. The FBD column counts as on only when it is
    // exactly 1; other values show as an empty box.
    setObjectName("ZamCompilerGeneral");
    auto* layout = new QVBoxLayout(this);
    m_pReadable = AddBox(this, layout, "Rea&dable image", "ZamCompilerReadable");
    m_pReal = AddBox(this, layout, "Rea&l image", "ZamCompilerReal");
    m_pCheckArray = AddBox(this, layout, "Check &Array index", "ZamCompilerCheckArray");
    m_pInternalState =
        AddBox(this, layout, "&Enable internal state information for functions", "ZamCompilerInternalState");
    m_pFbdOrder = AddBox(this, layout, "&Use the absolute FBD execution order", "ZamCompilerFbdOrder");
    auto* diagnostics = new QGroupBox("Generate Diagnostic files from POU object files", this);
    layout->addWidget(diagnostics);
    layout->addStretch();
}

void Zam_CPropGenCompiler::ForgetInternalStateOption() { g_nInternalStateOption = -1; }

void Zam_CPropGenCompiler::ShowMembers() {
    m_pReadable->setChecked(m_bReadableImage != 0);
    m_pReal->setChecked(m_bRealImage != 0);
    m_pCheckArray->setChecked(m_bCheckArray != 0);
    m_pInternalState->setChecked(m_bInternalState != 0);
    m_pFbdOrder->setChecked(m_bFbdOrder != 0);
}

// Counterpart of ShowMembers. It brings the members to plain 0 or 1, whatever non-zero number the
// row held.
void Zam_CPropGenCompiler::TakeMembers() {
    m_bReadableImage = m_pReadable->isChecked() ? 1 : 0;
    m_bRealImage = m_pReal->isChecked() ? 1 : 0;
    m_bCheckArray = m_pCheckArray->isChecked() ? 1 : 0;
    m_bInternalState = m_pInternalState->isChecked() ? 1 : 0;
    m_bFbdOrder = m_pFbdOrder->isChecked() ? 1 : 0;
}

void Zam_CPropGenCompiler::OnInitDialog() {
    ShowMembers();
    Zam_CProjectElement* element = GetElement();
    Zam_CProject* project = element ? element->GetProject() : nullptr;
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    // Without a project or data server the FBD mode counts as disabled, and its box is hidden
    // below.
    const bool fbdMode = server && server->DsIsFBDBehaviorModeEnabled();
    if (IsElementLockedByUser() || IsWorkbenchBusy())
        for (QCheckBox* box : {m_pReadable, m_pReal, m_pCheckArray, m_pInternalState}) box->setEnabled(false);
    // Without the internal-state box the FBD order box takes its place
    // (the layout closes the gap).
    if (!InternalStateOption(element)) m_pInternalState->hide();
    if (!fbdMode) m_pFbdOrder->hide();
}

int Zam_CPropGenCompiler::OnApply() {
    TakeMembers();
    const int fbdColumn = m_bFbdOrder ? 1 : 0;
    // The row is written and marked only if a column differs, so accepting untouched 0 and 1
    // values leaves the resource unmarked. The comparison uses the raw column: a check-array value
    // of 2 shows as ticked, is taken as 1, and therefore counts as a change.
    if (m_bReadableImage != m_pRow->m_ReadableImage || m_bRealImage != m_pRow->m_RealImage ||
        m_bCheckArray != m_pRow->m_CheckArray || m_bInternalState != m_pRow->m_FunctionInternalStateEnable ||
        fbdColumn != m_pRow->m_FBDBehaviorMode) {
        m_pRow->m_ReadableImage = m_bReadableImage;
        m_pRow->m_RealImage = m_bRealImage;
        m_pRow->m_CheckArray = m_bCheckArray;
        m_pRow->m_FunctionInternalStateEnable = m_bInternalState;
        m_pRow->m_FBDBehaviorMode = fbdColumn;
        Zam_MarkCompilerOptionsChanged(*this);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Optimizer

namespace {

// These names index both m_Flags and kOptimizerColumns, so the three must keep the same order. A
// column inserted in one place alone would make the page read and write the wrong switch.
enum { kLocExp, kUnlab, kAriOpe, kBooOpe, kBooExp, kGloExp, kVarCpy, kUnCod, kArrStr };

// Pointers to members let the constructor and OnApply copy the nine columns in a loop.
int32_t Ruk_CTResourceProperties::*const kOptimizerColumns[9] = {
    &Ruk_CTResourceProperties::m_LocExp, &Ruk_CTResourceProperties::m_Unlab,  &Ruk_CTResourceProperties::m_AriOpe,
    &Ruk_CTResourceProperties::m_BooOpe, &Ruk_CTResourceProperties::m_BooExp, &Ruk_CTResourceProperties::m_GloExp,
    &Ruk_CTResourceProperties::m_VarCpy, &Ruk_CTResourceProperties::m_UnCod,  &Ruk_CTResourceProperties::m_ArrStr};

}  // namespace

Zam_CPropOptimizer::Zam_CPropOptimizer(Ruk_CTResourceProperties* row) : Zam_CPropertyPage("Optimizer"), m_pRow(row) {
    setObjectName("ZamCompilerOptimizer");
    for (int i = 0; i < 9; ++i) m_Flags[i] = row->*kOptimizerColumns[i];
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Optimization", this);
    auto* boxes = new QVBoxLayout(group);
    m_pOptimize = AddBox(group, boxes, "Enable Code Optimization", "ZamOptimizerEnable");
    m_pTicCodes = AddBox(group, boxes, "Target Supports Optimized TIC Codes", "ZamOptimizerTicCodes");
    layout->addWidget(group);
    layout->addStretch();
    // The order matters. TakeMembers reads both boxes, EnableOptTicCodes may then clear the TIC
    // flag, and ShowMembers puts the result on screen. Unticking optimization gives LocExp 0, so
    // the TIC box is disabled, its flag becomes 0 and its tick disappears. ShowMembers cannot
    // trigger this handler again, since setChecked emits no clicked.
    connect(m_pOptimize, &QCheckBox::clicked, this, [this] {
        TakeMembers();
        EnableOptTicCodes();
        ShowMembers();
    });
}

void Zam_CPropOptimizer::ShowMembers() {
    // One box stands for the eight switches; it shows the last of them.
    m_pOptimize->setChecked(m_Flags[kArrStr] != 0);
    m_pTicCodes->setChecked(m_Flags[kUnlab] != 0);
}

void Zam_CPropOptimizer::TakeMembers() {
    const int optimize = m_pOptimize->isChecked() ? 1 : 0;
    // The eight switches all receive the one box's state, so a row with mixed values becomes
    // uniform: LocExp 0 with ArrStr 1 shows a tick and is taken back as 1 for all eight.
    for (int column : {kLocExp, kAriOpe, kBooOpe, kBooExp, kGloExp, kVarCpy, kUnCod, kArrStr}) m_Flags[column] = optimize;
    m_Flags[kUnlab] = m_pTicCodes->isChecked() ? 1 : 0;
}

int Zam_CPropOptimizer::IsOptCodeSupported() {
    // The element sheet this sheet was opened from keeps the Target tab's
    // answer; the architecture document's sheet is the same one.
    Zam_CPropertySheet* sheet = GetSheet();
    // The parent is asked first. The document's sheet is the fallback, and 0 is the answer when
    // neither is found, which keeps the TIC box disabled.
    if (auto* properties = dynamic_cast<Zam_CProperties*>(sheet ? sheet->parentWidget() : nullptr))
        return properties->IsOptCodeSupported();
    Zam_CDocArchitecture* document = FindArchitectureDocument();
    Zam_CProperties* properties = document ? document->GetProperties() : nullptr;
    return properties ? properties->IsOptCodeSupported() : 0;
}

void Zam_CPropOptimizer::EnableOptTicCodes() {
    // Expects m_Flags to be current. It changes the flag but not the tick, so callers run
    // ShowMembers afterwards.
    if (m_Flags[kLocExp] == 1 && IsOptCodeSupported() == 1) {
        m_pTicCodes->setEnabled(true);
    } else {
        m_pTicCodes->setEnabled(false);
        m_Flags[kUnlab] = 0;
    }
}

void Zam_CPropOptimizer::OnInitDialog() {
    ShowMembers();
    // A locked page skips EnableOptTicCodes, so the TIC flag is shown as stored even where the
    // target does not support it.
    if (IsPageLocked(*this)) {
        m_pOptimize->setEnabled(false);
        m_pTicCodes->setEnabled(false);
    } else {
        EnableOptTicCodes();
    }
    // Shown again because EnableOptTicCodes may have cleared the TIC flag since the first call.
    ShowMembers();
}

int Zam_CPropOptimizer::OnApply() {
    TakeMembers();
    for (int i = 0; i < 9; ++i) m_pRow->*kOptimizerColumns[i] = m_Flags[i];
    Zam_MarkCompilerOptionsChanged(*this);
    return 1;
}

// ---------------------------------------------------------------------------
// Link

namespace {

// The order here fixes the meaning of each index in m_Flags and m_pBoxes; the constructor has to
// create the boxes in the same sequence, from the map file at 0 to the network dump at 3.
int32_t Ruk_CTResourceProperties::*const kLinkColumns[4] = {
    &Ruk_CTResourceProperties::m_MapFile, &Ruk_CTResourceProperties::m_DumpPOU,
    &Ruk_CTResourceProperties::m_DumpConfiguration, &Ruk_CTResourceProperties::m_DumpNetwork};

}  // namespace

Zam_CPropLink::Zam_CPropLink(Ruk_CTResourceProperties* row) : Zam_CPropertyPage("Link"), m_pRow(row) {
    setObjectName("ZamCompilerLink");
    for (int i = 0; i < 4; ++i) m_Flags[i] = row->*kLinkColumns[i];
    auto* layout = new QVBoxLayout(this);
    m_pBoxes[0] = AddBox(this, layout, "Generate map file", "ZamLinkMapFile");
    auto* group = new QGroupBox("Generate diagnostic files", this);
    auto* dumps = new QVBoxLayout(group);
    m_pBoxes[1] = AddBox(group, dumps, "Dump POU files", "ZamLinkDumpPou");
    m_pBoxes[2] = AddBox(group, dumps, "Dump configuration files", "ZamLinkDumpConfiguration");
    m_pBoxes[3] = AddBox(group, dumps, "Dump network files", "ZamLinkDumpNetwork");
    layout->addWidget(group);
    layout->addStretch();
}

void Zam_CPropLink::OnInitDialog() {
    for (int i = 0; i < 4; ++i) m_pBoxes[i]->setChecked(m_Flags[i] != 0);
    if (IsPageLocked(*this))
        for (QCheckBox* box : m_pBoxes) box->setEnabled(false);
}

int Zam_CPropLink::OnApply() {
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        // The flag is stored before the comparison, which stops being evaluated once a difference
        // is found. All four flags are thus current when the second loop writes them.
        m_Flags[i] = m_pBoxes[i]->isChecked() ? 1 : 0;
        changed = changed || m_Flags[i] != m_pRow->*kLinkColumns[i];
    }
    if (changed) {
        for (int i = 0; i < 4; ++i) m_pRow->*kLinkColumns[i] = m_Flags[i];
        Zam_MarkCompilerOptionsChanged(*this);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Sheet

Zam_CPropCompiler::Zam_CPropCompiler(Ruk_CTResourceProperties* row, Zam_CPropertyPage* owner, const QString& caption)
    : Zam_CPropertySheet(caption, owner ? owner->GetSheet() : nullptr),
      m_pGeneral(new Zam_CPropGenCompiler(row)),
      m_pOptimizer(new Zam_CPropOptimizer(row)),
      m_pLink(new Zam_CPropLink(row)) {
    // The pages keep the row pointer they were given, so the row has to stay alive until the sheet
    // is done with. Without an owner the sheet has no parent, and GetElement then returns null.
    setObjectName("ZamPropCompiler");
    AddPropertyPage(m_pGeneral);
    AddPropertyPage(m_pOptimizer);
    AddPropertyPage(m_pLink);
}

Zam_CPropCompiler::~Zam_CPropCompiler() = default;

Zam_CProjectElement* Zam_CPropCompiler::GetElement() {
    // The element is not stored here but asked of the parent sheet at each call, so both sheets
    // speak of the same one.
    auto* sheet = dynamic_cast<Zam_CPropertySheet*>(parentWidget());
    return sheet ? sheet->GetElement() : nullptr;
}

void Zam_CPropCompiler::showEvent(QShowEvent* event) {
    // Evaluated each time the sheet is shown, so the OK button follows locks and the busy state as
    // they are at that moment.
    GetOkButton()->setEnabled(!IsElementLockedByUser() && !IsWorkbenchBusy() && !IsOpenProjectReadOnly());
    Zam_CPropertySheet::showEvent(event);
}

/*
 * Keeps a function block diagram in memory and moves it between drawn elements, flat records and
 * the text of its source file. Loading fills the variable list first and then turns lines into
 * records and records into elements, because blocks are resolved against that list while they are
 * built. Saving runs the other way: elements become records, formatting numbers them, and the
 * numbers are handed back to the elements. The execution order calculation takes the same way to
 * text and finds its elements again through those numbers. Undo, redo and save share the history
 * and its two flags, and a monitor, when one is set, follows test mode as the views are updated.
 */
#include "editors/graphic/fbd/EDFB_CDoc.h"

#include <QApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unordered_map>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_Strings.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_CViewMonitor.h"
#include "editors/graphic/fbd/EDFB_Diagram.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

namespace {

// The pause before the workbench hears of the programs IEC 61499 blocks
// added.
constexpr int kPending1499PauseMs = 2000;

// The document's commands.
constexpr int kSave = 57603, kUndo = 57643, kRedo = 57644;

// The project's own row in the project database.
constexpr int32_t kProjectReference = 1;

// The text with its one "%s" replaced.
std::string Format(const std::string& pattern, const std::string& value) {
    const std::size_t at = pattern.find("%s");
    // Without a "%s" the pattern comes back unchanged and the value is dropped. Otherwise the
    // first one is replaced, and at + 2 steps over its two characters: "%s not found" with "C\R\T"
    // gives "C\R\T not found". The value is joined as plain text, so percent signs inside it have
    // no effect.
    return at == std::string::npos ? pattern
                                   : pattern.substr(0, at) + value + pattern.substr(at + 2);
}

// The project folder of the running program, empty without one.
std::string ProjectFolder() {
    Vek_CApp* app = Vek_CApp::Get();
    return app ? app->m_strProjectFolder : std::string();
}

}  // namespace

// Both number formats start from the main frame's present settings; later changes come in through
// SetDisplayFormats. Without an application or a main frame the two members keep their initial
// values.
EDFB_CDoc::EDFB_CDoc()
    : Vek_CDocIL(VEK_LANG_FBD), m_pUndoRedo(std::make_unique<EDFB_CUndoRedo>(this)) {
    Vek_CApp* app = Vek_CApp::Get();
    if (const Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr) {
        m_nDintBase = frame->m_nDintDisplay;
        m_nRealFormat = frame->m_nRealDisplay;
    }
}

// Stores the formats whether or not a monitor exists, but passes them on only while one is
// running.
void EDFB_CDoc::SetDisplayFormats(int32_t dintBase, int32_t realFormat) {
    m_nDintBase = dintBase;
    m_nRealFormat = realFormat;
    if (m_pMonitor && m_pMonitor->IsMonitoring()) m_pMonitor->SetDisplayFormats(dintBase, realFormat);
}

// Fills the variable list again and refreshes a single flag of the POU row already held, the one
// that decides on symbol monitoring names in TakeNumbers and on how elements are built. The rest
// of that row is left as it was, and so is the flag when the database read fails.
void EDFB_CDoc::RereadForMonitoring() {
    LoadPOUListVar(m_listVar);
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !m_pPOU) return;
    Ruk_CObList rows;
    if (!app->GetDataServer().DsGetAPOU(rows, m_lRefPOU, m_lRefLibrary)) return;
    if (const auto* row = rows.GetAt<Ruk_CTPOU>(0)) m_pPOU->m_GenerateSymbMon = row->m_GenerateSymbMon;
}

// Appends to the caller's list without clearing it. On a false result nothing has been added,
// since rows are copied only after the read has answered 1.
bool EDFB_CDoc::ReadParameters(std::vector<EDFB_SPouParameter>& parameters) const {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return false;
    Ruk_CObList rows;
    Ruk_CDataServer& server = app->GetDataServer();
    // A library's POU has its parameters in its library.
    const int read = m_lRefLibrary == 0 ? server.DsGetFFBParameterFromPOU(rows, m_lRefPOU)
                                        : server.DsGetParameterFromPOU(rows, m_lRefPOU, m_lRefLibrary);
    if (read != 1) return false;
    for (const auto* row : rows.OfType<Ruk_CQParameterOfFFB>())
        parameters.push_back({row->m_Name, row->m_RefDefType, row->m_RefParDirection, row->m_RefLibrary});
    return true;
}

// States arrive with a resource number, and one meant for another resource is ignored. The same
// happens while the document has no resource row.
void EDFB_CDoc::SetResourceState(int32_t state, int32_t resourceNumber) {
    if (m_pResource && m_pResource->m_ResourceNb == resourceNumber) m_nResourceState = state;
}

// Both resets are done by hand because members are destroyed only after this body has run. Left to
// that, the monitor and the history would outlive the elements deleted in the loop below. The
// document owns the elements in its list through plain pointers.
EDFB_CDoc::~EDFB_CDoc() {
    // The monitor forgets its variables while the view still stands.
    m_pMonitor.reset();
    // The history first: its records may hold elements that are out of the
    // diagram.
    m_pUndoRedo.reset();
    for (EDFB_CElt* element : m_elements) delete element;
}

// ---- files ---------------------------------------------------------------------------------

bool EDFB_CDoc::OnOpenDocument(const std::string& path) {
    // Looks for a copy of the file under the project folder: for project "P" and path "x/MAIN.abc"
    // the candidate is MAIN.abc inside P's DATA_IEC61499 folder. The member stays filled only when
    // that file exists, and an empty value then means "use the document's own path" for both
    // loading and saving.
    const std::string folder = ProjectFolder();
    m_strIec61499Path = folder.empty()
                            ? std::string()
                            : plat::paths::Join(plat::paths::Join(folder, "DATA_IEC61499"),
                                                plat::paths::FileName(path));
    if (m_strIec61499Path.empty() || !plat::paths::IsFile(m_strIec61499Path))
        m_strIec61499Path.clear();
    // A failed open of the POU (its rows, its file or its key) is a failed
    // open, whichever copy the diagram is then read from.
    if (!Vek_CSourceDocument::OnOpenDocument(path)) return false;
    // The program sets the kind after the open; until then the POU row's.
    if (m_nPOUKind == 0 && m_pPOU) m_nPOUKind = m_pPOU->m_RefPOUtype;
    // The blocks the diagram's names are resolved against: a list that
    // cannot be read is said and reading goes on; a generation-3 target
    // has only its own standard blocks.
    m_listVar.SetReadFailureReport([](const std::string& request) {
        um::MessageBox(request + " failed!", Vek_Str(VEK_IDS_APP_NAME), um::MB_OK);
    });
    // The report and the target's generation are set before the list is filled, so that they are
    // in force during that read. The list in turn has to be filled before the source file is
    // loaded, because ResolveBlock searches it for each block record.
    m_listVar.SetGeneration3StandardBlocks(IsGeneration3Target());
    LoadPOUListVar(m_listVar);
    return LoadSourceFile(GetSourceFilePath());
}

std::string EDFB_CDoc::GetSourceFilePath() const {
    return m_strIec61499Path.empty() ? GetPathName() : m_strIec61499Path;
}

// Reads the complete file into lines before touching the diagram, so a failed open or an exception
// halfway leaves the elements as they were. A failed open shows a message; the two caught
// exceptions just give false.
bool EDFB_CDoc::LoadSourceFile(const std::string& path) {
    std::vector<std::string> lines;
    try {
        const std::optional<std::string> key = GetPOUPassword();
        QzC_CCryptFile stream;
        if (!stream.Open(path, qzc::CFile::modeRead | qzc::CFile::typeText, nullptr,
                         key ? key->c_str() : nullptr)) {
            um::MessageBox(Vek_Str(VEK_IDS_CANNOT_OPEN_POU), Vek_Str(VEK_IDS_APP_NAME), um::MB_OK);
            return false;
        }
        for (std::string line; stream.ReadString(line);) lines.push_back(line);
        stream.Close();
    } catch (const Vek_CUserException&) {
        return false;
    } catch (const qzc::CFileException&) {
        return false;
    }
    // The elements built here go straight into the document's own list, which makes the document
    // responsible for deleting them.
    ReadElements(lines, m_elements);
    // The diagram read anew: the window's index is made again.
    if (m_pContext) m_pContext->ForgetElementIndex();
    return true;
}

// Produces the text of the whole diagram, and changes the document while doing so: the elements
// take the numbers found in the records after formatting, and the counter moves on to the next
// free one. WriteSourceFile therefore remembers the counter before calling this.
std::string EDFB_CDoc::GetSourceText() {
    std::vector<EDFB_CElt*> owners;
    std::vector<std::string> misses;
    // The list of misses is passed only here, so blocks whose place cannot be found are reported
    // when the source is produced and not when GetDiagramText or WriteElements makes records. A
    // miss is a warning; the text is still written.
    EDFB_SSource source{m_nPOUKind, m_strPOUName, ToRecords(m_elements, owners, &misses),
                        m_nNumberCounter};
    // "WARNING: CONFIG\RESOURCE\TYPE not found when saving POU"
    for (const std::string& miss : misses)
        PostOutputMessage(Format(Vek_Str(VEK_IDS_WARNING_NOT_FOUND), miss) + " " +
                          Format(Vek_Str(VEK_IDS_WHEN_SAVING), m_strPOUName));
    std::string text = EDFB_FormatSource(source);
    // Has to come after the formatting, which puts the final numbers into the records. The owners
    // list runs parallel to the records and tells which element each number belongs to.
    TakeNumbers(source.records, owners);
    m_nNumberCounter = source.nextId;
    return text;
}

// Records the outcome in m_strSaveFailure: empty means the file was written, otherwise it holds
// the reason. The key is fetched first, so that without it neither the diagram's numbers nor the
// file is touched.
bool EDFB_CDoc::WriteSourceFile(const std::string& path) {
    m_strSaveFailure.clear();
    std::optional<std::string> key;
    try {
        key = GetPOUPassword();
    } catch (const Vek_CUserException&) {
        m_strSaveFailure = "no key";
        return false;
    }
    // The counter only moves once the file is written, so that a failed
    // save numbers the same way when it is tried again.
    const int32_t counter = m_nNumberCounter;
    const std::string text = GetSourceText();
    m_strSaveFailure = Vek_WriteSourceFile(path, text, key);
    if (m_strSaveFailure.empty()) return true;
    m_nNumberCounter = counter;
    char message[2048];
    // The text from the string table is itself the format, so it has to take two strings, the path
    // first and the reason second. A message longer than 2047 characters is cut to fit the buffer.
    std::snprintf(message, sizeof message, Vek_Str(VEK_IDS_SAVE_FAILED).c_str(), path.c_str(),
                  m_strSaveFailure.c_str());
    um::MessageBox(message, Vek_Str(VEK_IDS_APP_NAME), um::MB_OK | um::MB_ICONERROR);
    return false;
}

bool EDFB_CDoc::OnSaveDocument(const std::string& path) {
    // What is being typed in place belongs to the diagram that is written,
    // and the execution order shown is the one of the diagram before.
    for (QWidget* widget : GetViews())
        if (auto* view = dynamic_cast<EDFB_CView*>(widget)) {
            if (view->IsExecutionOrderShown()) view->ToggleExecutionOrder();
            view->EndInPlaceEdit(true);
        }
    // Read after the in-place edits have ended, so that a change made by accepting typed text can
    // count, and before the flag is cleared further down. The resource is updated only when the
    // diagram really was modified.
    const bool wasModified = IsModified();
    const std::string folder = ProjectFolder();
    ProHookBeforeSavePOU(folder.c_str(), m_nResourceNumber, m_strPOUName.c_str(), "FBD");
    // The IEC 61499 copy, when there is one, is the file that is saved.
    const std::string file = m_strIec61499Path.empty() ? path : m_strIec61499Path;
    // Leaving here keeps the modified flag, the undo history and the pending programs, so the user
    // can try the save again. The steps below depend on a file that has been written.
    if (!WriteSourceFile(file)) return false;
    SetModifiedFlag(false);
    // A save ends the history: both flags are cleared together with the records, since the flags
    // alone decide whether the undo and redo commands are enabled. Nothing from before a
    // successful save can be undone.
    m_bCanUndo = m_bCanRedo = false;
    m_pUndoRedo->Clear();
    ProHookAfterSavePOU(folder.c_str(), m_nResourceNumber, m_strPOUName.c_str(), "FBD");
    if (wasModified && m_pResource) {
        const std::string resourceFolder = plat::paths::Join(
            plat::paths::Join(folder, m_strConfigurationName), m_pResource->m_Name);
        QeshUpdateResource2(m_lRefResource, resourceFolder.c_str());
    }
    QeshNotifyVSCPOUModified(m_lRefPOU);
    // Comes last, as it may hold the calling thread for two seconds when new IEC 61499 programs
    // are waiting.
    AddPending1499Programs();
    return true;
}

// ---- the text format -------------------------------------------------------------------

std::string EDFB_CDoc::GetDiagramText() {
    std::vector<EDFB_CElt*> owners;
    std::vector<EDFB_SRecord> records = ToRecords(m_elements, owners);
    std::string text = EDFB_FormatDiagramText(records, m_nNumberCounter);
    TakeNumbers(records, owners);
    return text;
}

// Turns a given list of elements into record text without changing them: TakeNumbers is not
// called, so numbers handed out here exist in the text alone. Numbering starts from at least 1,
// even when the counter is still 0.
std::string EDFB_CDoc::WriteElements(const EDFB_CEltList& elements) {
    std::vector<EDFB_CElt*> owners;
    std::vector<EDFB_SRecord> records = ToRecords(elements, owners);
    // The numbers as they stand; an element without one takes a number
    // above the counter, which does not move.
    EDFB_CNumbering numbering(std::max<int32_t>(m_nNumberCounter, 1));
    return EDFB_FormatRecords(records, numbering);
}

// Links are passed over because TakeNumbers does not give them a number. The first match wins, and
// null means that no element in the list has the number.
EDFB_CElt* EDFB_CDoc::FindElementByNumber(int32_t number, const EDFB_CEltList& list) {
    for (EDFB_CElt* element : list)
        if (element->GetKind() != EDFB_KIND_LINK && element->GetNumber() == number) return element;
    return nullptr;
}

// A point that is not in the list gives the list's size, not -1: with three points the indexes are
// 0 to 2 and a miss gives 3. Callers have to compare with the size to notice a miss.
int32_t EDFB_CDoc::GetConnectionIndex(const EDFB_CElt* point, const Lyrsf_CNode::NodeList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == point) return static_cast<int32_t>(i);
    return static_cast<int32_t>(list.size());
}

// Works in two passes, because a link may stand in the list before the elements it joins. The
// first pass makes the records and notes their positions, the second fills in the link ends. On
// return records and owners have the same length and order, which TakeNumbers relies on.
std::vector<EDFB_SRecord> EDFB_CDoc::ToRecords(const EDFB_CEltList& elements,
                                               std::vector<EDFB_CElt*>& owners,
                                               std::vector<std::string>* misses) {
    std::vector<EDFB_SRecord> records;
    std::unordered_map<const EDFB_CElt*, int32_t> index;
    records.reserve(elements.size());
    owners.clear();
    // The instance rows read by PlaceBlock1499 are kept for one pass only. Clearing them here
    // makes the next pass see instances that were added or renamed in the database meanwhile.
    m_instancesOfResource.clear();
    for (EDFB_CElt* element : elements) {
        EDFB_SRecord record;
        // Elements of a kind that is not recorded, or a contact without a tag, are left out here,
        // so a record's position can differ from its element's position in the list.
        if (!DescribeElement(*element, record)) continue;
        if (const auto* block = dynamic_cast<const EDFB_CEltFB1499*>(element);
            block && record.kind == EDFB_ERecord::Block1499 && !IsIec61499CompositeBlock() &&
            !PlaceBlock1499(*block, record) && misses)
            misses->push_back(record.configuration + "\\" + record.resource + "\\" +
                              record.instance);
        // Stores the position the record is about to get, so this has to run before the push_back
        // below.
        index.emplace(element, static_cast<int32_t>(records.size()));
        records.push_back(std::move(record));
        owners.push_back(element);
    }
    // Link ends: the owner of the connection point and the point's index
    // in its owner's list; rails stand for themselves.
    const auto end = [&](EDFB_CElt* node, bool start, int32_t& record, int32_t& pin) {
        // Starts from "no end": the record stays -1 when the link has no node, when the connection
        // point has no owner, or when the owner is not among the elements being written, as can
        // happen with part of a diagram.
        record = -1;
        pin = 0;
        if (!node) return;
        EDFB_CElt* owner = node;
        if (EDFB_IsConnectKind(node->GetKind())) {
            // A link starts at an output point, whose owner lies upstream of it, and ends at an
            // input point, whose owner lies downstream. So a link leaving the second point of a
            // block's downstream list gets that block's record and fromPin 1.
            owner = start ? node->FirstUpstream() : node->FirstDownstream();
            if (!owner) return;
            pin = GetConnectionIndex(node,
                                     start ? owner->GetDownstreamList() : owner->GetUpstreamList());
        }
        const auto found = index.find(owner);
        if (found != index.end()) record = found->second;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].kind != EDFB_ERecord::Link) continue;
        // The plain cast holds because DescribeElement gives the Link kind to links alone.
        const auto* link = static_cast<const EDFB_CLnk*>(owners[i]);
        end(link->GetSource(), true, records[i].from, records[i].fromPin);
        end(link->GetDestination(), false, records[i].to, records[i].toPin);
    }
    return records;
}

void EDFB_CDoc::ReadElements(const std::vector<std::string>& lines, EDFB_CEltList& list) {
    EDFB_SReadResult read = EDFB_ReadRecords(lines, IsIec61499());
    // Text without a counter of its own leaves the document's counter as it stands.
    if (read.hasNextId) m_nNumberCounter = read.nextId;
    EDFB_BuildDiagram(
        read.records, [this](const EDFB_SRecord& record) { return BuildElement(record); }, list);
}

// ---- execution order ----------------------------------------------------------------

int32_t EDFB_CDoc::ComputeExecutionOrder() {
    for (EDFB_CElt* element : m_elements) element->SetExecutionOrder(0);
    const std::string text = GetDiagramText();
    const int32_t count = m_nNumberCounter;
    if (text.empty() || count <= 0) return 0;
    std::string path = GetPathName();
    // Cuts the last four characters, the length of a dot and a three-letter extension:
    // "dir/MAIN.abc" becomes "dir/MAIN". Shorter paths are passed on unchanged.
    if (path.size() >= 4) path.resize(path.size() - 4);
    // Both arrays have room for as many entries as the counter says, and that size is passed along
    // with them. The loops below stop at the same limit, even if a larger count is reported.
    std::vector<int32_t> order(static_cast<std::size_t>(count), 0),
        other(static_cast<std::size_t>(count), 0);
    int32_t others = 0;
    const int32_t filled = Tov_CmpFbdComputeOrder(text.c_str(), path.c_str(), order.data(),
                                                  other.data(), count, &others);
    // Has to be built after GetDiagramText, which may have just given the elements their numbers.
    // Links stay out, as they have none of their own.
    std::unordered_map<int32_t, EDFB_CElt*> byNumber;
    for (EDFB_CElt* element : m_elements)
        if (element->GetKind() != EDFB_KIND_LINK) byNumber.emplace(element->GetNumber(), element);
    const auto set = [&](int32_t number, int32_t value) {
        const auto found = byNumber.find(number);
        if (found != byNumber.end()) found->second->SetExecutionOrder(value);
    };
    // The array holds element numbers in order of execution: with order {7, 3}, element 7 gets 1
    // and element 3 gets 2. Numbers that match no element are skipped.
    for (int32_t i = 0; i < filled && i < count; ++i)
        set(order[static_cast<std::size_t>(i)], i + 1);
    for (int32_t i = 0; i < others && i < count; ++i) set(other[static_cast<std::size_t>(i)], -1);
    return filled;
}

// ---- history ------------------------------------------------------------------------

void EDFB_CDoc::OnEditUndo() {
    if (IsReadOnlyNow() || !m_bCanUndo) return;
    m_bCanRedo = true;
    if (m_pUndoRedo->Undo() == 0) m_bCanUndo = false;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0, nullptr);
}

void EDFB_CDoc::OnEditRedo() {
    if (IsReadOnlyNow() || !m_bCanRedo) return;
    m_bCanUndo = true;
    if (m_pUndoRedo->Redo() == 0) m_bCanRedo = false;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0, nullptr);
}

// True means that the command was dealt with, even if nothing happened because the document is
// read-only. False leaves other commands to the caller.
bool EDFB_CDoc::OnCommand(int id) {
    switch (id) {
        case kUndo:
            OnEditUndo();
            return true;
        case kRedo:
            OnEditRedo();
            return true;
        case kSave:
            if (!IsReadOnlyNow()) OnFileSave();
            return true;
        default:
            return false;
    }
}

// Save is enabled whenever the document can be written to, modified or not; undo and redo follow
// their flags. Commands that this document does not handle are reported as disabled.
bool EDFB_CDoc::IsCommandEnabled(int id) {
    if (id != kUndo && id != kRedo && id != kSave) return false;
    if (IsReadOnlyNow()) return false;
    return id == kUndo ? m_bCanUndo : id == kRedo ? m_bCanRedo : true;
}

// A name counts as declared if it is a block, a local variable, a global variable or a parameter.
// The references filled in by the block lookup are not needed here. DescribeBlock uses the answer
// to decide whether a block is written with an instance.
bool EDFB_CDoc::IsNameDeclared(const std::string& name) {
    int32_t library = 0, pou = 0;
    return m_listVar.GetFB(name, library, pou) || m_listVar.GetLocalVar(name) ||
           m_listVar.GetGlobalVar(name) || m_listVar.GetParameter(name);
}

// ---- context ------------------------------------------------------------------------

bool EDFB_CDoc::IsIec61499() const { return m_pPOU && m_pPOU->m_Is1499; }

bool EDFB_CDoc::IsOperator(const std::string& name) {
    // The file is read on the first call and the list is kept for the life of the document. The
    // list exists even after a failed read, so the message appears once and later calls simply
    // find no operator.
    if (!m_operators) {
        m_operators.emplace();
        Vek_CApp* app = Vek_CApp::Get();
        std::string folder;
        Ruk_SettingsHandle settings;
        if (app && app->GetDataServer().DsGetSettings(settings) && settings)
            settings->GetFolder(10, folder);
        // A count line, then three lines an operator: its name, its input
        // types and its output types.
        std::ifstream file(plat::paths::Join(folder, "PyxOperators.dat"), std::ios::binary);
        std::string line;
        if (!file || !std::getline(file, line)) {
            um::MessageBox(
                "Tuvy_CPyxBlock::_ReadOperatorsFile, impossible to read PyxOperators.dat file");
            return false;
        }
        // The mask keeps the low 16 bits of the count, so it lies between 0 and 65535. The loop
        // also ends at the end of the file, should it hold fewer operators than announced.
        const int32_t count = std::atoi(line.c_str()) & 0xFFFF;
        for (int32_t i = 0; i < count && std::getline(file, line); ++i) {
            // The file is opened in binary mode, where a Windows line end leaves a carriage return
            // behind. Without this step "ADD\r" would not equal "ADD". Names are stored in upper
            // case, which makes the search ignore case.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_operators->push_back(plat::text::ToUpperAscii(line));
            std::string skipped;
            std::getline(file, skipped);
            std::getline(file, skipped);
        }
    }
    const std::string upper = plat::text::ToUpperAscii(name);
    return std::find(m_operators->begin(), m_operators->end(), upper) != m_operators->end();
}

// References 1 to 6 are returned as they are, whatever the library. Others are looked up by
// library and type together, since the same type number may occur in more than one library; -1
// means unknown. The table is read once, on the first call that needs it.
int32_t EDFB_CDoc::MapParameterType(int32_t typeReference, int32_t libraryReference) {
    if (typeReference >= 1 && typeReference <= 6) return typeReference;
    if (!m_typeCodes) {
        m_typeCodes.emplace();
        Ruk_CObList types;
        if (Vek_CApp* app = Vek_CApp::Get(); app && app->GetDataServer().DsGetTypes(types, nullptr))
            for (const auto* type : types.OfType<Ruk_CTDefinitionType>())
                m_typeCodes->emplace(std::make_pair(type->m_lLibraryReference, type->m_RefDefType),
                                     type->m_lElementaryReference);
    }
    const auto found = m_typeCodes->find({libraryReference, typeReference});
    return found == m_typeCodes->end() ? -1 : found->second;
}

void EDFB_CDoc::AddPending1499Programs() {
    std::vector<EDFB_CElt*> pending;
    for (EDFB_CElt* element : m_elements)
        if (dynamic_cast<EDFB_CEltFB1499*>(element) && element->GetAddedPouFlag())
            pending.push_back(element);
    // Without waiting programs the save goes on at once, with neither the pause nor the wait
    // cursor.
    if (pending.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::this_thread::sleep_for(std::chrono::milliseconds(kPending1499PauseMs));
    for (EDFB_CElt* element : pending) {
        QeshAdd1499ProgramInResourceTree(element->GetAddedPou());
        // Setting the flag to 0 keeps the next save from adding the same program again; the
        // program's own value is kept.
        element->SetAddedPou(element->GetAddedPou(), 0);
    }
    QApplication::restoreOverrideCursor();
}

// For such a POU the blocks carry no configuration or resource of their own: saving leaves both
// out and does not look them up, and loading gives the blocks the document's own place.
bool EDFB_CDoc::IsIec61499CompositeBlock() const {
    return m_pPOU && m_pPOU->m_Is1499 && m_pPOU->m_RefLanguage == 5 && m_pPOU->m_RefPOUtype == 3;
}

void EDFB_CDoc::PostOutputMessage(const std::string& text) {
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame) return;
    const std::string line = "Vek:" + text;
    // Queued, so the message is shown later from the event loop of the frame's thread and the
    // caller does not wait. The lambda holds its own copy of the line, because the caller's text
    // may be gone by then. With the frame as context object, Qt drops the call if the frame is
    // destroyed first.
    QMetaObject::invokeMethod(
        frame,
        [frame, line] {
            if (CBuildBar* output = frame->GetOutputBar()) output->DisplayMessage(line);
        },
        Qt::QueuedConnection);
}

// ---- elements and records -------------------------------------------------------------

bool EDFB_CDoc::DescribeElement(EDFB_CElt& element, EDFB_SRecord& record) const {
    const int32_t kind = element.GetKind();
    record.number = element.GetNumber();
    record.x = element.x();
    record.y = element.y();
    record.width = element.Width();
    record.height = element.Height();
    record.counts[0] = static_cast<int32_t>(element.GetUpstreamList().size());
    record.counts[1] = static_cast<int32_t>(element.GetDownstreamList().size());
    record.name = element.GetName();
    record.commentMode = element.GetCommentOverride();
    switch (kind) {
        case EDFB_KIND_LINK: {
            const auto& link = static_cast<const EDFB_CLnk&>(element);
            record.kind = EDFB_ERecord::Link;
            record.tag = link.IsNegated() ? "NOT" : "ARC";
            // Links are written without a comment mode, so the value copied above is taken out
            // again.
            record.commentMode.clear();
            for (const QPoint& p : link.Points()) record.route.emplace_back(p.x(), p.y());
            return true;
        }
        case EDFB_KIND_BLOCK:
            record.kind = EDFB_ERecord::Block;
            return DescribeBlock(element, record);
        case EDFB_KIND_BLOCK1499:
            record.kind = EDFB_ERecord::Block1499;
            return DescribeBlock(element, record);
        case EDFB_KIND_VARIABLE:
            record.kind = EDFB_ERecord::Variable;
            return true;
        case EDFB_KIND_COMMENT:
            record.kind = EDFB_ERecord::Comment;
            return true;
        case EDFB_KIND_JUMP:
            record.kind = EDFB_ERecord::Jump;
            return true;
        case EDFB_KIND_LABEL:
            record.kind = EDFB_ERecord::Label;
            return true;
        case EDFB_KIND_RETURN:
            record.kind = EDFB_ERecord::Return;
            return true;
        case EDFB_KIND_CORNER:
            record.kind = EDFB_ERecord::Corner;
            return true;
        case EDFB_KIND_LEFT_RAIL:
        case EDFB_KIND_RIGHT_RAIL:
        case EDFB_KIND_VERTICAL:
            record.kind = EDFB_ERecord::PowerRail;
            record.tag = kind == EDFB_KIND_LEFT_RAIL    ? "LPR"
                         : kind == EDFB_KIND_RIGHT_RAIL ? "RPR"
                                                        : "ORR";
            return true;
        case EDFB_KIND_CONTACT:
            record.kind = EDFB_ERecord::ContactCoil;
            return DescribeContact(element, record);
        default:
            return false;
    }
}

bool EDFB_CDoc::DescribeContact(EDFB_CElt& contact, EDFB_SRecord& record) const {
    // An element that is not a contact, or whose variant has no tag, ends with an empty tag and is
    // not recorded.
    const auto* element = dynamic_cast<const EDFB_CEltContact*>(&contact);
    record.tag = element ? EDFB_ContactCoilTag(element->GetVariant()) : std::string();
    return !record.tag.empty();
}

bool EDFB_CDoc::DescribeBlock(EDFB_CElt& block, EDFB_SRecord& record) const {
    if (record.kind == EDFB_ERecord::Block1499) {
        // The upstream and downstream sizes set before do not tell the two sorts of pins apart, so
        // they are counted again. Pins of kind EDFB_KIND_INPUT and EDFB_KIND_OUTPUT go to counts 2
        // and 3, the others to 0 and 1: three input pins, one of them EDFB_KIND_INPUT, give
        // counts[0] = 2 and counts[2] = 1.
        record.counts[0] = record.counts[1] = record.counts[2] = record.counts[3] = 0;
        for (EDFB_CElt* pin : block.InputPins())
            ++record.counts[pin->GetKind() == EDFB_KIND_INPUT ? 2 : 0];
        for (EDFB_CElt* pin : block.OutputPins())
            ++record.counts[pin->GetKind() == EDFB_KIND_OUTPUT ? 3 : 1];
    }
    const auto* fb = dynamic_cast<const EDFB_CEltFB*>(&block);
    if (fb)
        for (const EDFB_CHiddenParam& parameter : fb->HiddenParams())
            record.hidden.push_back({parameter.position, parameter.value});
    if (record.kind == EDFB_ERecord::Block1499) {
        const auto* block1499 = dynamic_cast<const EDFB_CEltFB1499*>(&block);
        // For this kind of record the instance field holds the name of the block's type, while for
        // an ordinary block it holds the block's name or "0". BuildOtherElement reads the field in
        // the same two ways.
        record.instance = block1499 ? block1499->GetTypeName() : std::string();
        if (!IsIec61499CompositeBlock() && block1499) {
            record.configuration = block.GetConfigurationName();
            record.resource = block.GetResourceName();
        }
        return true;
    }
    const std::string& name = record.name;
    // "0" stands for a block without an instance, such as a function, and reading turns it into a
    // mark of 0. A block whose mark is set keeps its instance even if its name is not declared at
    // the moment.
    if (const_cast<EDFB_CDoc*>(this)->IsNameDeclared(name) || block.GetFunctionBlockMark())
        record.instance = name;
    else
        record.instance = "0";
    return true;
}

// Expects records that have been formatted, together with the owners from the same ToRecords call.
// Links are skipped, and monitor names are changed for ordinary blocks only.
void EDFB_CDoc::TakeNumbers(const std::vector<EDFB_SRecord>& records,
                            const std::vector<EDFB_CElt*>& owners) {
    const bool symbolMonitoring = m_pPOU && m_pPOU->m_GenerateSymbMon;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const EDFB_SRecord& record = records[i];
        if (record.kind == EDFB_ERecord::Link) continue;
        EDFB_CElt& element = *owners[i];
        element.SetNumber(record.number);
        if (record.kind != EDFB_ERecord::Block) continue;
        // The pins that name the block's instance take its number; with
        // symbol monitoring a function's result is watched by number.
        const std::string number = std::to_string(record.number);
        // "__Inst0" has seven characters, and the 0 is the place where the number goes: in block
        // 12 "__Inst0.Q" becomes "__Inst12.Q". A name that already has 12 there no longer matches
        // and stays as it is.
        if (record.instance == record.name && record.instance != "0") {
            for (EDFB_CElt* pin : element.OutputPins())
                if (auto* monitor = dynamic_cast<EDFB_CEltMonitor*>(pin);
                    monitor && monitor->GetMonitorName().compare(0, 7, "__Inst0") == 0)
                    monitor->SetMonitorName("__Inst" + number +
                                            monitor->GetMonitorName().substr(7));
        } else if (symbolMonitoring) {
            if (auto* monitor = dynamic_cast<EDFB_CEltMonitor*>(element.FirstOutputPin()))
                monitor->SetMonitorName("__MO_" + number);
        }
    }
}

// Called for each record while a diagram is read. Blocks need the variable list and the database
// to find their parameters; other elements can be made from the record alone.
EDFB_CElt* EDFB_CDoc::BuildElement(const EDFB_SRecord& record) {
    if (record.kind == EDFB_ERecord::Block || record.kind == EDFB_ERecord::Block1499)
        return BuildOtherElement(record);
    return EDFB_BuildPlainElement(record, m_pPOU && m_pPOU->m_GenerateSymbMon);
}

// Looks the name up in the variable list and then reads the parameters of the POU found, with
// their types mapped by MapParameterType. An unknown name gives no rows. Callers set the category
// to 0 beforehand, which lets a 0 afterwards be read as "not found".
EDFB_ParamRows EDFB_CDoc::ResolveBlock(const std::string& name, int32_t& category,
                                       std::string& pouName) {
    pouName.clear();
    int32_t library = 0, pou = 0;
    if (!EDFB_ResolveBlockType(m_listVar, name, category, library, pou)) return {};
    pouName = GetPOUName(library, pou);
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return {};
    EDFB_ParamRows rows = EDFB_ReadParameterRows(app->GetDataServer(), pou, library);
    for (EDFB_SParamRow& row : rows) row.refDefType = MapParameterType(row.refDefType, row.refLibrary);
    return rows;
}

EDFB_CElt* EDFB_CDoc::BuildOtherElement(const EDFB_SRecord& record) {
    const int32_t n = record.number;
    const int symbolMonitoring = m_pPOU && m_pPOU->m_GenerateSymbMon ? 1 : 0;
    switch (record.kind) {
        case EDFB_ERecord::Block: {
            int32_t category = 0;
            std::string pouName;
            const EDFB_ParamRows rows = ResolveBlock(record.name, category, pouName);
            const int32_t mark =
                record.hasInstanceLine && record.instance != "0" && !record.instance.empty() ? 1
                                                                                             : 0;
            // The block is made even if its type was not found; it then has no parameter rows, but
            // keeps the name, size and pin counts of the record.
            auto* block = new EDFB_CEltFB(n, record.name, record.x, record.y, record.width,
                                          record.height, record.counts[0], record.counts[1], rows,
                                          category, m_strPOUName, symbolMonitoring, mark);
            for (const EDFB_SHiddenParameter& parameter : record.hidden)
                block->HiddenParams().push_back({parameter.value, parameter.parameter});
            return block;
        }
        case EDFB_ERecord::Block1499: {
            int32_t category = 0;
            std::string pouName;
            // The type is what has to be resolved, not the block's own name: a block "V1" of type
            // "VALVE" is looked up as VALVE. A record without a type uses its name for both.
            const std::string type = record.instance.empty() ? record.name : record.instance;
            const EDFB_ParamRows rows = ResolveBlock(type, category, pouName);
            if (category == 0) {
                // "WARNING: CONFIG\RESOURCE\TYPE not found when loading POU"
                const std::string configuration = plat::text::ToUpperAscii(
                    record.configuration.empty() ? m_strConfigurationName : record.configuration);
                const std::string resource = plat::text::ToUpperAscii(
                    record.resource.empty() && m_pResource ? m_pResource->m_Name : record.resource);
                PostOutputMessage(Format(Vek_Str(VEK_IDS_WARNING_NOT_FOUND),
                                         configuration + "\\" + resource + "\\" + type) +
                                  " " + Format(Vek_Str(VEK_IDS_WHEN_LOADING), m_strPOUName));
            }
            auto* block = new EDFB_CEltFB1499(n, record.name, record.x, record.y, record.width,
                                              record.height, record.counts[0], record.counts[1],
                                              record.counts[2], record.counts[3], rows, category,
                                              m_strPOUName, symbolMonitoring, 1);
            block->SetTypeName(record.instance);
            block->SetConfigurationName(record.configuration);
            block->SetResourceName(record.resource);
            int32_t configuration = -1, resource = -1;
            // Turns the names in the record into references, which PlaceBlock1499 turns back into
            // names on saving. A configuration or resource renamed in between is thus written
            // under its new name.
            FindPlaceOfBlock1499(record, type, configuration, resource);
            block->SetConfigurationReference(configuration);
            block->SetResourceReference(resource);
            for (const EDFB_SHiddenParameter& parameter : record.hidden)
                block->HiddenParams().push_back({parameter.value, parameter.parameter});
            return block;
        }
        default:
            return nullptr;
    }
}

// Gives the document's own place to blocks of a composite, to records that name no place, and to
// blocks whose name equals their type apart from case. Others are searched by name; -1 marks what
// was not found, and a known configuration may come back with an unknown resource.
void EDFB_CDoc::FindPlaceOfBlock1499(const EDFB_SRecord& record, const std::string& type,
                                     int32_t& configuration, int32_t& resource) const {
    configuration = resource = -1;
    if (IsIec61499CompositeBlock() || (record.configuration.empty() && record.resource.empty()) ||
        plat::text::ToUpperAscii(record.name) == plat::text::ToUpperAscii(type)) {
        configuration = m_lRefConfiguration;
        resource = m_lRefResource;
        return;
    }
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    Ruk_CDataServer& server = app->GetDataServer();
    const std::string wantedConfiguration = plat::text::ToUpperAscii(record.configuration);
    const std::string wantedResource = plat::text::ToUpperAscii(record.resource);
    Ruk_CObList configurations;
    if (!server.DsGetConfigurations(configurations, kProjectReference)) return;
    for (const auto* row : configurations.OfType<Ruk_CTConfiguration>()) {
        if (plat::text::ToUpperAscii(row->m_Name) != wantedConfiguration) continue;
        configuration = row->m_RefConfiguration;
        Ruk_CObList resources;
        if (server.DsGetResources(resources, configuration))
            for (const auto* place : resources.OfType<Ruk_CTResource>())
                if (plat::text::ToUpperAscii(place->m_Name) == wantedResource) {
                    resource = place->m_RefResource;
                    break;
                }
        return;
    }
}

// Replaces the type, configuration and resource in the record by what the database says now. The
// three are looked up separately, and a part that is not found keeps the value from DescribeBlock,
// which must therefore have run before. The result is true only if all three were found.
bool EDFB_CDoc::PlaceBlock1499(const EDFB_CEltFB1499& block, EDFB_SRecord& record) {
    Vek_CApp* app = Vek_CApp::Get();
    Ruk_CDataServer* server = app ? &app->GetDataServer() : nullptr;
    bool found = true;
    // The type: that of the instance of the block's name in its resource.
    const int32_t resource = block.GetResourceReference();
    const Ruk_SymbolMembers* instance = nullptr;
    if (server && resource != -1) {
        auto cached = m_instancesOfResource.find(resource);
        if (cached == m_instancesOfResource.end()) {
            // The entry is made before the read, so a resource that gives no rows is not asked for
            // again in the same pass. Several blocks of one resource share a single read.
            auto& rows = m_instancesOfResource[resource];
            server->DsGetVariablesInstanceOfResource(rows, resource);
            cached = m_instancesOfResource.find(resource);
        }
        const std::string name = plat::text::ToUpperAscii(block.GetName());
        for (const auto* row : cached->second.OfType<Ruk_CTSymbols>())
            if (plat::text::ToUpperAscii(row->m_Name) == name) {
                instance = row;
                break;
            }
    }
    const std::string type = instance ? GetPOUName(instance->m_RefLibrary, instance->m_RefDefType)
                                      : std::string();
    if (type.empty()) found = false;
    else record.instance = type;
    // The configuration and the resource by their references.
    const int32_t configuration = block.GetConfigurationReference();
    // The document knows the names of its own configuration and resource, so the database is asked
    // only about other places.
    if (configuration != -1 && configuration == m_lRefConfiguration) {
        record.configuration = m_strConfigurationName;
    } else {
        Ruk_CObList rows;
        std::string name;
        if (server && configuration != -1 &&
            server->DsGetAConfiguration(rows, configuration, m_lRefLibrary))
            for (const auto* row : rows.OfType<Ruk_CTConfiguration>()) name = row->m_Name;
        if (name.empty()) found = false;
        else record.configuration = name;
    }
    if (resource != -1 && resource == m_lRefResource && m_pResource) {
        record.resource = m_pResource->m_Name;
    } else {
        Ruk_CObList rows;
        std::string name;
        if (server && resource != -1 && server->DsGetAResource(rows, resource, m_lRefLibrary))
            for (const auto* row : rows.OfType<Ruk_CTResource>()) name = row->m_Name;
        if (name.empty()) found = false;
        else record.resource = name;
    }
    return found;
}

// Takes over the monitor and destroys the one held before; a null pointer leaves the document
// without one.
void EDFB_CDoc::SetMonitor(std::unique_ptr<EDFB_CViewMonitor> monitor) { m_pMonitor = std::move(monitor); }

// The base class runs first, then the diagram's own view is refreshed unless it sent the change
// itself. Last, the monitor is brought in line with test mode. Since its present state is checked
// too, repeated updates neither start it twice nor stop it twice.
void EDFB_CDoc::UpdateAllViews(QWidget* sender, intptr_t hint, QObject* object) {
    Vek_CDocIL::UpdateAllViews(sender, hint, object);
    // The diagram's window shows the change (an undo, a redo) and lets go of
    // elements no longer in the diagram.
    if (auto* view = GetFrame() ? dynamic_cast<EDFB_CView*>(GetFrame()->GetView()) : nullptr)
        if (view != sender) view->OnUpdate();
    if (!m_pMonitor) return;
    if (IsTestMode() && !m_pMonitor->IsMonitoring())
        m_pMonitor->Start(m_strProjectPath);
    else if (!IsTestMode() && m_pMonitor->IsMonitoring())
        m_pMonitor->Stop();
}

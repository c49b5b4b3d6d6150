// The level-2 view's LD code: the LD control that edits it, the code text
// it gives the item, its insertion and type commands, the element editors
// and the LD search of find and replace.
#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "controls/Zoph/Zoph.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "editors/fc/Orkfc_Force.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Items.h"
#include "editors/graphic/ld/Vek_LdBlockCalls.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"
#include "shared/checks/LIT_Literals.h"

namespace {

// These ids share one range with the bare numbers in RunLdCommand and LdKeyCommand. LdKeyCommand
// computes 791 to 798 from F2 to F9, so renumbering a command in that run also changes which key
// reaches it.
constexpr int kLdCmdSetIdentifier = 823;
constexpr int kLdCmdNewRung = 824;
constexpr int kLdCmdTypeCycle = 799;
constexpr int kLdCmdCoil = 794;
constexpr int kLdCmdJump = 798;
constexpr int kLdCmdReturn = 906;

// The empty LD block of an item without code.
constexpr const char* kLdEmptyProgram = "#info= LD\n#end_info\n";

// How a changed element is written back: the variable of a contact or a
// coil, of a block pin, or the element's own kind (labels, comments).
int32_t LdSetCodeOf(int32_t kind) {
    // Contacts and coils are tested before pins, and a kind in neither group is its own set code.
    // Callers that already know the code, such as the rung comment and jump editors, fill it in
    // without this function.
    if (nak_kind::IsContact(kind) || nak_kind::IsCoil(kind)) return nak_set::kVariable;
    if (nak_kind::IsPin(kind)) return nak_set::kPinVariable;
    return kind;
}

// The state record of a shown value: 1 for a text beginning with "T", 0
// with "F", else 2; texts cut to the record's fields.
str_ldvarstate LdVarState(const std::string& name, const std::string& value) {
    // The record starts zeroed and each copy stops one byte short of its field, so a name or value
    // that is too long is cut and still ends in a null.
    str_ldvarstate state{};
    std::strncpy(state.name, name.c_str(), sizeof state.name - 1);
    std::strncpy(state.value, value.c_str(), sizeof state.value - 1);
    // The test looks at the first character alone and is case-sensitive: "TRUE" gives 1, "FALSE"
    // gives 0, while "12", "true" and an empty value give 2.
    state.state = value.rfind('T', 0) == 0 ? 1 : value.rfind('F', 0) == 0 ? 0 : 2;
    return state;
}

// The number an LD block element carries in place of an instance name.
bool LdIsBlockNumber(const std::string& instance) {
    // One to eight digits count as a number, so "12" does and "T12" does not. Nine digits or more
    // are taken as a name. DebugLdBlock relies on this to keep such numbers out of its variable
    // lookups.
    return !instance.empty() && instance.size() < 9 &&
           std::all_of(instance.begin(), instance.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Spaces, tabs and line ends count as no code, so LoadLdCode loads the empty program for them
// instead of handing the parser a blank text.
bool LdIsEmptyCode(const std::string& code) { return code.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// False without an item as well, so callers that pass this test may use GetItem() without a null
// check of their own.
bool Orkfc_CLevel2View::IsLdShown() const {
    return GetItem() && GetItem()->GetLanguage() == ORKFC_LANG_LD;
}

// Rewrites the control's text with CRLF line ends, whichever ends it came with. "a\nb" becomes
// "a\r\nb\r\n": a last line without an end gets one, while a text already ending in a line feed
// gains no extra empty line. Empty text stays empty.
std::string Orkfc_CLevel2View::LdItemCode(const std::string& controlText) {
    std::string code;
    // Room for one added carriage return per 16 characters, which spares most reallocation. It is
    // an estimate and the string still grows when lines are shorter.
    code.reserve(controlText.size() + controlText.size() / 16 + 2);
    size_t start = 0;
    while (start < controlText.size()) {
        size_t end = controlText.find('\n', start);
        if (end == std::string::npos) end = controlText.size();
        std::string line = controlText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The ID_MAX block follows the LD block after an empty line, as a
        // chart's source holds it.
        if (line.rfind("#info= ID_MAX", 0) == 0 && !code.empty()) code += "\r\n";
        code += line + "\r\n";
        // When the last line has no line feed, end is the text's size, so this steps past it and
        // ends the loop.
        start = end + 1;
    }
    return code;
}

// Puts an item's code into the control and takes the baseline that StoreCode and OnLdNotify
// compare against. m_bLdUnread must be set here first, because the read-only state below and the
// later store both depend on it.
void Orkfc_CLevel2View::LoadLdCode(const std::string& code) {
    CLDProg& prog = m_pLd->GetProg();
    m_bLdUnread = !prog.LoadSourceText(LdIsEmptyCode(code) ? std::string(kLdEmptyProgram) : code);
    if (m_bLdUnread) {
        // Shown empty and read-only; the item keeps the code it has.
        ShowStatus(QStringLiteral("The LD code of this item cannot be read: %1")
                       .arg(QString::fromStdString(prog.GetLastError())));
    }
    prog.UndoRequest(nak_undo::kNewHistory, 0);
    // The baseline is read back from the program, not copied from the code passed in. StoreCode
    // compares program text with program text, so a difference in layout or line ends between the
    // two forms does not count as an edit.
    m_strLdShown = prog.GetSourceText();
    m_pLd->SetReadOnly(IsReadOnly() || m_bLdUnread);
    m_pLd->ChangeSize();
    m_pLd->viewport()->update();
}

// The text the item should hold for what is shown. Unread code comes back as the item has it, and
// a program whose rungs are all empty gives an empty string, so an item without LD elements does
// not end up holding a bare header.
std::string Orkfc_CLevel2View::LdCodeText() const {
    Orkfc_CItem* item = GetItem();
    if (!item) return {};
    if (m_bLdUnread) return item->GetCode();
    const CLDProg& prog = m_pLd->GetProg();
    bool any = false;
    for (int32_t r = 0; r < prog.RungCount() && !any; ++r) any = !prog.Rung(r).elements.empty();
    // A test whose program is still only its result coil has no code yet.
    if (m_pLd->HoldsOnlyResultCoil()) any = false;
    return any ? LdItemCode(prog.GetSourceText()) : std::string();
}

void Orkfc_CLevel2View::ApplySingleCoil(bool test) {
    // Compared before SetSingleCoil runs, since that call can change the program. If the user
    // already had unsaved edits, the baseline is left alone so that StoreCode still sees them.
    const bool unchanged = m_pLd->GetProg().GetSourceText() == m_strLdShown;
    // The result coil a test's program is given is no edit of the user's.
    if (m_pLd->SetSingleCoil(test && !m_bLdUnread ? 1 : 0) && unchanged)
        m_strLdShown = m_pLd->GetProg().GetSourceText();
    m_pLd->viewport()->update();
}

void Orkfc_CLevel2View::StoreCode() {
    Orkfc_CItem* item = GetItem();
    if (!item || item->GetLanguage() != ORKFC_LANG_LD) {
        Orkfc_C2ndView::StoreCode();
        return;
    }
    // Code that could not be read is never written over.
    if (m_bLdUnread) return;
    // The comparison makes repeated calls cheap and harmless: leaving the control without an edit
    // neither rewrites the item nor marks the chart as modified.
    std::string text = m_pLd->GetProg().GetSourceText();
    if (text == m_strLdShown) return;
    // The text is moved away here and must not be used below. The baseline moves forward with it,
    // so a second call without a further edit returns early.
    m_strLdShown = std::move(text);
    // LdCodeText runs over the program again instead of using the compared text, because the item
    // receives the CRLF form, or an empty string when no element is left.
    item->SetCode(LdCodeText());
    if (Orkfc_CDoc* chart = item->Document()) chart->SetModifiedFlag(true);
}

// The common end of the edits made through this view: resize, repaint, mark and refresh the
// commands. It does not write to the item; StoreCode does that later, for example when the control
// loses the focus.
void Orkfc_CLevel2View::LdEdited() {
    m_pLd->ChangeSize();
    m_pLd->viewport()->update();
    MarkModified();
    UpdateCommands();
}

// ---- commands ------------------------------------------------------------------------

bool Orkfc_CLevel2View::IsLdCommandEnabled(int id) const {
    Orkfc_CItem* item = GetItem();
    // IsLdShown is false without an item, so the early return below also protects the use of item
    // after it.
    const bool editable = !IsReadOnly() && IsLdShown() && !m_bLdUnread;
    if (!editable) return false;
    const bool test = item->Is(Orkfc_Kind::test);
    switch (id) {
        case kLdCmdCoil:
        case kLdCmdJump:
        case kLdCmdReturn: return !test;
        case kLdCmdTypeCycle: {
            NakRect range;
            m_pLd->GetSel(&range);
            _EltRef ref;
            const int32_t kind = m_pLd->GetProg().GetRef(range, &ref);
            // In a test the type command is offered for a coil but not for a contact. CycleLdType
            // repeats the same rule for calls that come from the command.
            return nak_kind::IsCoil(kind) || (nak_kind::IsContact(kind) && !test);
        }
        default: return true;
    }
}

void Orkfc_CLevel2View::RunLdCommand(int id) {
    // A test's coil, jump and return commands are disabled; reached through
    // their keys, the LD control refuses them and says why.
    const bool told = (id == kLdCmdCoil || id == kLdCmdJump || id == kLdCmdReturn) &&
                      !IsReadOnly() && IsLdShown() && !m_bLdUnread && m_pLd->IsSingleCoil();
    // A told command goes on although it is disabled, so that the control's insert method can give
    // its message. A refused insertion returns 0 and so skips LdEdited below.
    if (!IsLdCommandEnabled(id) && !told) return;
    int32_t inserted = 0;
    switch (id) {
        // Contacts and blocks each have three insertions that differ in the same argument pairs:
        // (1, 0), (1, 1) and (0, 1). Coils, jumps and returns use (0, 1) alone.
        case 791: inserted = m_pLd->InsertCtc(1, 0); break;
        case 792: inserted = m_pLd->InsertCtc(1, 1); break;
        case 793: inserted = m_pLd->InsertCtc(0, 1); break;
        case kLdCmdCoil: inserted = m_pLd->InsertCoil(0, 1); break;
        case 795: inserted = m_pLd->InsertFbd(1, 0); break;
        case 796: inserted = m_pLd->InsertFbd(1, 1); break;
        case 797: inserted = m_pLd->InsertFbd(0, 1); break;
        case kLdCmdJump: inserted = m_pLd->InsertJump(0, 1); break;
        case kLdCmdReturn:
            inserted = m_pLd->InsertReturn(0, 1);
            break;
        case kLdCmdNewRung:
            m_pLd->InsertRung();
            // No result is taken from InsertRung, so the edit is recorded unconditionally.
            inserted = 1;
            break;
        // CycleLdType calls LdEdited itself when the type changes, hence the return instead of the
        // shared end below.
        case kLdCmdTypeCycle: CycleLdType(false); return;
        default: return;
    }
    if (inserted) LdEdited();
}

void Orkfc_CLevel2View::CycleLdType(bool fromKey) {
    Orkfc_CItem* item = GetItem();
    // Checked again here because the control's type key arrives through OnLdNotify without passing
    // IsLdCommandEnabled.
    if (!item || IsReadOnly() || !IsLdShown() || m_bLdUnread) return;
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    int32_t kind = m_pLd->GetProg().GetRef(range, &ref);
    const bool contact = nak_kind::IsContact(kind);
    if (!contact && !nak_kind::IsCoil(kind)) return;
    // The command leaves a test's contacts alone, as its enabled state says; the control's own key
    // may still change them.
    if (!fromKey && contact && item->Is(Orkfc_Kind::test)) return;
    // Each family comes round: coils 5 to 10, contacts 11 to 14.
    ++kind;
    // Tested after the increment: contact 14 becomes 15 and returns to 11, and coil 10 becomes 11
    // and returns to 5. The else matters, since a contact just set back to 11 would otherwise fall
    // into the coil branch and become 5. A contact 11 is already 12 by now, so 11 here can come
    // from a coil only.
    if (kind == 15)
        kind = 11;
    else if (kind == 11)
        kind = 5;
    if (m_pLd->ChangeType(range, kind)) LdEdited();
}

void Orkfc_CLevel2View::OnLdNotify(int code) {
    // While debugging, opening an element forces its value or debugs its block, scrolling renews
    // the monitored names, and every other notification is dropped so that none leads to an edit.
    if (IsDebugging()) {
        if (code == nak_notify::kOpen && !m_bLdUnread) ForceLdElement();
        // Other names came into view: the reader (made again when it went)
        // reads the program's names.
        if (code == nak_notify::kScrolled) UpdateLdMonitoring();
        return;
    }
    switch (code) {
        case nak_notify::kTypeKey: CycleLdType(true); break;
        case nak_notify::kOpen:
            if (!IsReadOnly() && !m_bLdUnread) EditLdElement(true);
            break;
        case nak_notify::kChanged:
            // Edits made by the control's own keys (delete, undo, paste).
            if (!m_bLdUnread && !IsReadOnly() && m_pLd->GetProg().GetSourceText() != m_strLdShown) MarkModified();
            UpdateCommands();
            break;
        default: break;
    }
}

// ---- element editors -----------------------------------------------------------------

void Orkfc_CLevel2View::EditLdElement(bool opened) {
    // Chooses an editor by the kind of the selected element. With opened set, the element was
    // opened in the control, and rung comments and jumps have their dialogs too; without it,
    // variables and blocks are the choices offered.
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    const int32_t kind = m_pLd->GetProg().GetRef(range, &ref);
    // Kinds from 100 up occur with either sign, so they are judged by magnitude: -103 leads to the
    // variable selector just as 103 does. The 5 to 14 range is tested on the signed kind.
    const int32_t magnitude = kind < 0 ? -kind : kind;
    // Kinds 100 and 101 reach the selector only when opened is false. Opened from the control,
    // they match none of the branches below and nothing happens.
    if ((kind >= 5 && kind <= 14) || magnitude >= 102 || (!opened && (magnitude == 100 || magnitude == 101))) {
        ChooseLdVariable(kind, range, ref.text);
        return;
    }
    if (kind == nak_kind::kBlock) {
        ChooseLdBlock(range, ref);
        return;
    }
    if (!opened) return;
    if (kind == nak_kind::kRungComment) {
        Orkfc_CDlgRungComment dialog(ref.text, window());
        if (dialog.exec() != QDialog::Accepted) return;
        _EltRef comment;
        // SetRef is given the position twice, in the range and in the reference, so both must come
        // from the same selection.
        comment.x = range.left;
        comment.y = range.top;
        comment.text = dialog.GetText();
        comment.code = nak_set::kRungComment;
        if (m_pLd->GetProg().SetRef(range, &comment)) LdEdited();
    } else if (kind == nak_kind::kJump || kind == nak_kind::kJump2) {
        // The labels are collected at the moment of opening, so the dialog offers those the
        // program has now.
        std::vector<std::string> labels;
        m_pLd->GetJumpLabels(labels);
        Orkfc_CDlgJump dialog(labels, window());
        if (dialog.exec() != QDialog::Accepted) return;
        _EltRef jump;
        jump.x = range.left;
        jump.y = range.top;
        jump.text = dialog.GetLabel();
        // The kind is passed back as it was read, so each of the two jump kinds stays what it is
        // when its label changes.
        jump.code = kind;
        if (m_pLd->GetProg().SetRef(range, &jump)) LdEdited();
    }
}

void Orkfc_CLevel2View::ChooseLdVariable(int32_t kind, const NakRect& range, const std::string& start) {
    const int32_t magnitude = kind < 0 ? -kind : kind;
    // Kinds of magnitude 100 and above open the selector in mode 0, contacts and coils (5 to 14)
    // in mode 2. True marks the choice as meant for an LD element, not for the text cursor.
    OpenVariableSelector(start, magnitude >= 100 ? 0 : 2, true, kind, range);
}

void Orkfc_CLevel2View::ChooseTextVariable() { OpenVariableSelector(std::string(), 0, false, 0, {}); }

// The variable selector beside the view once the project is saved, with
// what the choice is for; a refused save leaves everything as it was.
void Orkfc_CLevel2View::OpenVariableSelector(const std::string& start, short mode, bool pending, int32_t kind,
                                             const NakRect& range) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Orkfc_CChildFrame* frame = ChildFrame();
    if (!app || !frame) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool agreed = frame->GetDocument()->SaveModifiedProject() != 0;
    QApplication::restoreOverrideCursor();
    if (!agreed) return;
    // Set after the save is agreed, so a refused save does not disturb what an earlier, still open
    // selector is waiting to fill in.
    m_bPendingId = pending;
    if (pending) {
        m_nPendingKind = kind;
        // The choice arrives through the callback, when the selection may have moved. The range
        // remembered here decides which element receives it.
        m_pendingRange = range;
    }
    Gwi_CInterface& selector = app->GetVariableSelector();
    selector.OnSymbolSelected = [](QWidget* owner, int cancelled, Gwi_CInterface* chosen) {
        // The handler captures nothing and finds its view through the owner, which is the this
        // passed to Gwi_ShowDialog; an owner of another class is ignored.
        if (auto* view = qobject_cast<Orkfc_CLevel2View*>(owner)) view->OnVariableChosen(cancelled, chosen);
    };
    Orkfc_CEditorDoc* document = frame->GetDocument();
    selector.Gwi_ShowDialog(&app->GetDataServer(), this, document->IsGeneration3Configuration() ? 1 : 0, start,
                            document->GetPathName(), mode, 0, 0, 0, document->GetTargetFeatures());
}

void Orkfc_CLevel2View::OnVariableChosen(int cancelled, Gwi_CInterface* selector) {
    // The read-only state and the item are tested again, as both can have changed between opening
    // the selector and choosing.
    if (cancelled || !selector || IsReadOnly() || !GetItem()) return;
    const std::string& name = selector->Gwi_GetSelectedSymbolName();
    if (m_bPendingId) {
        // An element's choice is dropped if the view no longer shows readable LD code; it does not
        // fall through to the text insertion below.
        if (!IsLdShown() || m_bLdUnread) return;
        _EltRef ref;
        ref.x = m_pendingRange.left;
        ref.y = m_pendingRange.top;
        ref.code = LdSetCodeOf(m_nPendingKind);
        ref.text = name;
        ref.SetAlias(selector->Gwi_GetSelectedSymbolAlias());
        if (m_pLd->GetProg().SetRef(m_pendingRange, &ref)) LdEdited();
        return;
    }
    QTextCursor cursor = textCursor();
    // Replaces the text selection, if there is one, or inserts at the cursor.
    cursor.insertText(plat::codepage::ToQString(name));
    setTextCursor(cursor);
    // This empties the editor's whole undo history, so neither the insertion nor the typing before
    // it can be undone afterwards.
    document()->clearUndoRedoStacks();
    MarkModified();
    setFocus();
}

// Builds the one-line description that SetRef takes for a block: block name, instance name, then
// the pins as pairs of short name and name, with a semicolon between inputs and outputs. Operators
// with a variable pin count get numbered pins; other blocks list their parameters in order.
std::string Orkfc_CLevel2View::LdBlockText(const std::string& block, const std::string& instance,
                                           const std::vector<SLdParameter>& parameters, bool isOperator,
                                           int32_t inputs, int32_t outputs) {
    std::string p;
    if (isOperator) {
        const auto named = [&](size_t index) { return index < parameters.size() && !parameters[index].name.empty(); };
        const auto write = [&](size_t index) { p += parameters[index].shortName + " " + parameters[index].name + ","; };
        // Writes pins such as "i1 i1,i2 i2," for a count of 2. A count of zero or less writes
        // nothing.
        const auto numbered = [&](char letter, int32_t count) {
            for (int32_t i = 1; i <= count; ++i) {
                const std::string pin = letter + std::to_string(i);
                p += pin + " " + pin + ",";
            }
        };
        p = "(";
        // A named first parameter is written under its own name and takes one of the inputs. With
        // 3 inputs and a first pin "en EN" the text is "(en EN,i1 i1,i2 i2"; without a name it is
        // "(i1 i1,i2 i2,i3 i3".
        const bool first = named(0);
        if (first) write(0);
        numbered('i', first ? inputs - 1 : inputs);
        // Overwrites the comma after the last input, so at least one input must have been written.
        // The closing bracket replaces the last output's comma in the same way. Two inputs and one
        // output, all unnamed, give "(i1 i1,i2 i2;o1 o1)".
        p.back() = ';';
        // A named first input moves the place where a named output is looked for from index 1 to
        // index 2.
        const size_t outIndex = first ? 2 : 1;
        const bool out = named(outIndex);
        if (out) write(outIndex);
        numbered('o', out ? outputs - 1 : outputs);
        p.back() = ')';
    } else {
        bool outputsBegun = false;
        for (size_t i = 0; i < parameters.size(); ++i) {
            const SLdParameter& parameter = parameters[i];
            // The first parameter with direction 3 gets the semicolon in place of a comma, once.
            // Inputs "a A" and "b B" with outputs "q Q" and "r R" give "(a A,b B;q Q,r R)".
            if (parameter.direction == 3 && !outputsBegun) {
                outputsBegun = true;
                p += ";";
            } else {
                p += i == 0 ? "(" : ",";
            }
            p += parameter.shortName + " " + parameter.name;
        }
        p += ")";
    }
    // An instance name equal to the block's own name means there is none, and its comment stays
    // empty: "(*TON*)(**)" against "(*TON*)(*T1*)" for an instance T1.
    return "(*" + block + "*)(*" + (instance == block ? std::string() : instance) + "*)" + p;
}

void Orkfc_CLevel2View::ChooseLdBlock(const NakRect& range, const _EltRef& element) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Orkfc_CChildFrame* frame = ChildFrame();
    if (!app || !frame) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The instance name goes to the selector if the element has one, otherwise the block's name,
    // which LdBlockText then recognises as no instance.
    std::string name = element.Alias().empty() ? element.text : element.Alias();
    const bool agreed = frame->GetDocument()->SaveModifiedProject() != 0;
    QApplication::restoreOverrideCursor();
    if (!agreed) return;
    if (CMainFrame* main = MainFrame()) main->activateWindow();
    Tuvy_CObBlock description;
    // The element's present input count goes into the description handed to the selector.
    description.AssignNbInputParameter(element.inputs);
    Tuvy_CInterface& selector = app->GetBlockSelector();
    if (selector.Tuvy_ShowDialog(name, frame->GetDocument()->GetPathName(), &description, 0) != 1) return;
    Tuvy_CObBlock* chosen = selector.GetBlock();
    if (!chosen) return;
    std::vector<SLdParameter> parameters;
    for (const auto& row : *chosen->GetParameterList())
        if (row) parameters.push_back({row->m_Name, row->m_ShortName, row->m_RefParDirection});
    _EltRef written;
    written.x = range.left;
    written.y = range.top;
    written.code = nak_set::kBlock;
    written.inputs = 2;
    // POU type 5 takes the operator form with numbered pins; every other type is written from its
    // parameter list.
    written.text = LdBlockText(chosen->GetName(), name, parameters, chosen->GetPOUType() == 5,
                               chosen->GetNbInputParameter(), chosen->GetNbOutputParameter());
    if (m_pLd->GetProg().SetRef(range, &written)) LdEdited();
}

// ---- keys ----------------------------------------------------------------------------

int Orkfc_CLevel2View::LdKeyCommand(const QKeyEvent* key) const {
    // Returns the command for a key of the LD control: a positive id to run, 0 for a key the
    // control should handle itself, or -1 for a key to swallow without running anything.
    // eventFilter depends on these three cases.
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    if (ctrl && key->key() == Qt::Key_R) return kLdCmdNewRung;
    if (ctrl && key->key() == Qt::Key_I) return kLdCmdSetIdentifier;
    // The clipboard, delete and undo keys are the Edit menu's commands.
    if (ctrl && key->key() == Qt::Key_C) return 57634;
    if (ctrl && key->key() == Qt::Key_X) return 57635;
    if (ctrl && key->key() == Qt::Key_V) return 57637;
    if (ctrl && key->key() == Qt::Key_Z) return 57643;
    if (!ctrl && key->key() == Qt::Key_Delete) return 846;
    // F10 is no LD key here (Shift+F9 gives a return): the control's own
    // use of it is kept from it.
    if (!ctrl && key->key() == Qt::Key_F10) return -1;
    if (ctrl || key->key() < Qt::Key_F2 || key->key() > Qt::Key_F9) return 0;
    // Must come before the general rule, which would turn F9 into a jump whatever Shift says.
    // Shift has no effect on F2 to F8.
    if ((mods & Qt::ShiftModifier) && key->key() == Qt::Key_F9) return kLdCmdReturn;
    // Qt numbers the function keys in sequence, so F2 gives 791, F5 gives 794 (coil) and F9 gives
    // 798 (jump).
    return 791 + (key->key() - Qt::Key_F2);
}

// Returning true keeps an event from the LD control and false lets it through. Events of other
// watched objects go to the base class.
bool Orkfc_CLevel2View::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pLd) return Orkfc_C2ndView::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool closing = (key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_F4;
            const int command = closing ? 0 : LdKeyCommand(key);
            if (!closing && !command) return false;
            // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead
            // of triggering a shortcut. The command runs on that KeyPress alone; acting on both
            // events would run it twice.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (closing)
                    OnCommand(751);
                else if (command > 0)
                    OnCommand(command);
            }
            return true;
        }
        case QEvent::FocusIn:
            if (Orkfc_CItem* item = GetItem()) {
                // The former view is kept in a guarded pointer and s_pActive is changed before
                // either title is repainted, so both repaints already see the new active view.
                QPointer<Orkfc_CLevel2View> previous = s_pActive;
                s_pActive = this;
                if (previous && previous != this) previous->RepaintTitle();
                SetLevel2ToolBar(MainFrame(), item->GetLanguage(), item->Is(Orkfc_Kind::test));
                RepaintTitle();
                UpdateCommands();
            }
            return false;
        case QEvent::FocusOut: {
            // Leaving the LD code for another window part writes it into
            // the item.
            auto* focus = static_cast<QFocusEvent*>(event);
            QWidget* next = QApplication::focusWidget();
            // A popup such as a context menu, or a move to a widget inside this view, is not
            // leaving. With no next focus widget, as when the application loses the focus, the
            // code is stored.
            if (focus->reason() == Qt::PopupFocusReason || (next && (next == this || isAncestorOf(next))))
                return false;
            if (!IsReadOnly()) StoreCode();
            return false;
        }
        default: return false;
    }
}

// ---- find and replace ----------------------------------------------------------------

int Orkfc_CLevel2View::FindNextLd(const QString& text, bool matchCase, bool wholeWord, int wrap) {
    _EltRef ref;
    // Only the text of the reference is filled in, since it is the search pattern and not an
    // element to be written.
    ref.text = plat::codepage::GuardedBytes(text);
    return m_pLd->Search(&ref, 0, matchCase ? 1 : 0, wholeWord ? 1 : 0, true, wrap) ? 1 : 0;
}

bool Orkfc_CLevel2View::ReplaceLd(const QString& find, const QString& replace, bool matchCase, bool wholeWord) {
    // Works on the selected element alone, so a search must have selected the match first. False
    // means that nothing was replaced.
    if (IsReadOnly() || !IsLdShown() || m_bLdUnread) return false;
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    const int32_t kind = m_pLd->GetProg().GetRef(range, &ref);
    const QString current = plat::codepage::ToQString(ref.text);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString changed;
    if (wholeWord) {
        // A whole word here is the element's entire text: "Start" does not match "Start_1".
        // Without this option every occurrence inside the text is replaced, so "a" to "b" turns
        // "aXa" into "bXb".
        if (current.compare(find, cs) != 0) return false;
        changed = replace;
    } else {
        if (find.isEmpty() || !current.contains(find, cs)) return false;
        changed = current;
        changed.replace(find, replace, cs);
    }
    // Rails, returns, rung comments and blocks keep their text.
    if (kind == 0 || kind == 1 || kind == 3 || kind == 15 || kind == 20) return false;
    _EltRef written;
    written.x = range.left;
    written.y = range.top;
    written.code = LdSetCodeOf(kind);
    // Converted before the program is touched, so a replacement that fails the conversion leaves
    // the element as it was.
    if (!plat::codepage::FromQString(changed, written.text)) return false;
    // The alias is carried over from the element read, because SetRef receives a fresh reference
    // that would otherwise have none.
    written.SetAlias(ref.Alias());
    if (!m_pLd->GetProg().SetRef(range, &written)) return false;
    LdEdited();
    // LdEdited only marks the change. Storing at once gives the item the replaced text without
    // waiting for the control to lose the focus.
    StoreCode();
    return true;
}

std::string Orkfc_CLevel2View::SelectedLdText() const {
    if (!IsLdShown() || m_bLdUnread) return {};
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    // An element of kind 0 gives an empty string, whatever the reference holds.
    return m_pLd->GetProg().GetRef(range, &ref) ? ref.text : std::string();
}

bool Orkfc_CLevel2View::IsLdContactOrCoilSelected() const {
    if (!IsLdShown() || m_bLdUnread) return false;
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    const int32_t kind = m_pLd->GetProg().GetRef(range, &ref);
    return m_pLd->IsTypeContact(kind) || m_pLd->IsTypeCoil(kind);
}

// ---- cells ---------------------------------------------------------------------------

namespace {
constexpr uint32_t kLdCellUnit = 40;
}  // namespace

// Packs both cell sizes into one value, the one scaled by the ratio in the low 16 bits and the
// plain one in the high 16. Zoom 150 and ratio 2 give 40*150*2/100 = 120 low and 40*150/100 = 60
// high. Each must stay below 65536 to keep its half.
void Orkfc_CLevel2View::SetCellRatio(int32_t ratio) {
    m_nLdRatio = ratio;
    const uint32_t z = static_cast<uint32_t>(m_nLdZoom);
    const uint32_t r = static_cast<uint32_t>(ratio);
    m_pLd->SetSizeCell((kLdCellUnit * z * r / 100) | ((kLdCellUnit * z / 100) << 16));
    m_pLd->viewport()->update();
}

void Orkfc_CLevel2View::SetLdZoom(int32_t percent) {
    m_nLdZoom = percent;
    const uint32_t z = static_cast<uint32_t>(percent);
    const uint32_t r = static_cast<uint32_t>(m_nLdRatio);
    // Here the plain size is in the low half and the one scaled by the ratio in the high half, the
    // reverse of SetCellRatio: zoom 150 and ratio 2 give 60 low and 120 high.
    m_pLd->zoom((kLdCellUnit * z / 100) | ((r * kLdCellUnit * z / 100) << 16), 2);
    // Integer division, so the shadow grows in whole steps: 100 to 199 percent give factor 1, 200
    // gives 2, and below 100 the factor and both offsets are 0.
    const int16_t factor = static_cast<int16_t>(percent / 100);
    m_pLd->SetShadowOffset(static_cast<int16_t>(factor * m_nShadowX), static_cast<int16_t>(factor * m_nShadowY));
    m_pLd->viewport()->update();
}

void Orkfc_CLevel2View::ShowLdGrid(bool show) {
    m_bLdGrid = show;
    m_pLd->SetGridType(m_bLdGrid ? nak_grid::kShown : nak_grid::kHidden);
    m_pLd->viewport()->update();
}

void Orkfc_CLevel2View::SetLdMode(int32_t mode) {
    // Values outside 1 to 3 become 3. This also keeps the mode within the two lowest bits, so
    // joining it with 0x0C below cannot disturb the upper bits: mode 2 gives 14.
    m_nLdMode = mode >= 1 && mode <= 3 ? mode : 3;
    // The control takes the naming mode above 12.
    m_pLd->SetModeInfo(0x0C | m_nLdMode);
}

bool Orkfc_CLevel2View::GetLdSize(int32_t& clientWidth, int32_t& cells) const {
    // Without LD code the two outputs are left untouched. With a program of zero width they are
    // written, but the result is still false, so a caller must test it before dividing by cells.
    if (!IsLdShown()) return false;
    NakPoint size;
    m_pLd->GetProg().GiveSize(size);
    clientWidth = m_pLd->viewport()->width();
    cells = size.x;
    return size.x > 0;
}

void Orkfc_CLevel2View::ApplyFirstLdActivation() {
    // Hands the settings kept in the members to the control. SetCellRatio and SetLdZoom each also
    // read the other's member, so both values must be set before this runs.
    m_bFirstLdActivation = false;
    SetCellRatio(m_nLdRatio);
    SetLdZoom(m_nLdZoom);
    m_pLd->SetGridType(m_bLdGrid ? nak_grid::kShown : nak_grid::kHidden);
    SetLdMode(m_nLdMode);
}

// ---- live values ---------------------------------------------------------------------

void Orkfc_CLevel2View::UpdateLdMonitoring() {
    Orkfc_CChildFrame* frame = ChildFrame();
    // Starts, renews or ends the live display, depending on the state at the time of the call. It
    // can be called repeatedly, as scrolling does.
    const bool watch = IsDebugging() && IsLdShown() && !m_bLdUnread && frame;
    m_pLd->SetDebugMode(watch ? 1 : 0);
    m_pLd->DisplayState(watch ? 1 : 0);
    if (!watch) {
        // The timer is stopped before the reader it calls is released, and the list is cleared so
        // that it does not describe a reader that no longer exists.
        if (m_pLdLinkTimer) m_pLdLinkTimer->stop();
        if (m_pLdReader) m_pLdReader->RemoveAllVar();
        m_pLdReader.reset();
        m_ldMonitored.clear();
        m_pLd->RemoveOutputParam();
        return;
    }
    Orkfc_CEditorDoc* doc = frame->GetDocument();
    // The names the program shows, each followed by a comma.
    std::vector<std::string> monitored;
    Bosk_CListVar variables;
    // If the variable list cannot be loaded, no name can be resolved and the loop below leaves the
    // monitored list empty.
    const bool listed = doc->LoadPOUListVar(variables);
    const std::string names = m_pLd->GetVariableNames(1);
    for (size_t start = 0; start < names.size();) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty() || !listed) continue;
        // A member of a structure, an array or a block instance is read
        // through its variable.
        const std::string base = name.substr(0, name.find_first_of(".["));
        // Locals are tried first, so a local hides a global of the same name. In a POU called Main
        // a local Run is monitored as "Run@Main", a global one as plain "Run".
        if (variables.GetLocalVar(base)) {
            monitored.push_back(name + "@" + doc->m_strPOUName);
        } else if (variables.GetGlobalVar(base)) {
            monitored.push_back(name);
        } else if (const Ruk_CTDefines* word = variables.GetDefinedWord(name)) {
            // A defined word never changes: its text is shown at once.
            const str_ldvarstate state = LdVarState(name, word->m_Define);
            m_pLd->SetVarState(&state, name.c_str());
        }
    }
    // Scrolling that shows the same names stops here, so the reader keeps its links. Defined words
    // have already been shown by the loop above.
    if (m_pLdReader && monitored == m_ldMonitored) return;
    if (m_pLdReader) {
        // An existing reader is emptied and filled again instead of being replaced; a new one is
        // made and initialised only after the old one was released.
        m_pLdReader->RemoveAllVar();
    } else {
        m_pLdReader = std::make_unique<Wib_CReadVar>();
        Orkfc_CApp* app = Orkfc_CApp::Get();
        m_pLdReader->InitRead(this, (app ? app->m_strProjectFolder : std::string()) + "/", nullptr);
    }
    m_ldMonitored = std::move(monitored);
    const std::string resource = doc->GetResourceRow() ? doc->GetResourceRow()->m_Name : std::string();
    for (const std::string& name : m_ldMonitored) {
        // The POU suffix has to be cut off as well here: "Motor.Speed@Main" and "Run@Main" are
        // looked up as "Motor" and "Run".
        const std::string plain = name.substr(0, name.find_first_of(".[@"));
        const Ruk_SymbolMembers* var = variables.GetLocalVar(plain);
        if (!var) var = variables.GetGlobalVar(plain);
        // Directions 1 and 2 set the flag; any other direction, or a name that is not found, gives
        // 0.
        const uint16_t io = var && (var->m_RefDirection == 1 || var->m_RefDirection == 2) ? 1 : 0;
        m_pLdReader->AddVarInList(name, resource, doc->GetConfigurationName(), "", doc->m_nResourceNumber, io);
    }
    // Shown before the program runs on the target, the contacts are linked
    // as soon as it does.
    if (!m_pLdLinkTimer) {
        m_pLdLinkTimer = new QTimer(this);
        m_pLdLinkTimer->setInterval(250);
        connect(m_pLdLinkTimer, &QTimer::timeout, this, [this] {
            if (m_pLdReader) m_pLdReader->LinkPending();
        });
    }
    m_pLdLinkTimer->start();
}

void Orkfc_CLevel2View::OnReadVarMessage(int32_t message, const std::string&) {
    if (message < WIB_MSG_READVAR_CHANGED || message > WIB_MSG_READVAR_CHANGED_LAST) return;
    // Changes come on the reader's thread; they are taken on this one.
    QMetaObject::invokeMethod(this, [this] { TakeLdValueChanges(); }, Qt::QueuedConnection);
}

void Orkfc_CLevel2View::TakeLdValueChanges() {
    // The call was queued, so debugging may have ended and the reader may be gone by the time it
    // runs.
    if (!m_pLdReader || !IsDebugging() || !IsLdShown()) return;
    for (;;) {
        std::string name, value, pou, physical;
        // Takes one change per call until an empty name says that none is left. One run can
        // therefore use up the changes of several messages, and the later queued calls find
        // nothing to do.
        m_pLdReader->GetVarChange(name, value, pou, physical);
        if (name.empty()) break;
        const str_ldvarstate state = LdVarState(name, value);
        // The reader gives the name as the code shows it.
        m_pLd->SetVarState(&state, nullptr);
    }
}

// ---- forcing, block debugging --------------------------------------------------------

bool Orkfc_CLevel2View::IsLdBlockSelected() const {
    if (!IsLdShown() || m_bLdUnread) return false;
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    return m_pLd->GetProg().GetRef(range, &ref) == nak_kind::kBlock;
}

void Orkfc_CLevel2View::ForceLdElement() {
    Orkfc_CChildFrame* frame = ChildFrame();
    if (!frame) return;
    NakRect range;
    m_pLd->GetSel(&range);
    _EltRef ref;
    const int32_t kind = m_pLd->GetProg().GetRef(range, &ref);
    // Blocks have no value to force, so opening one while debugging opens its POU instead. This
    // needs no reader and comes before the test for one.
    if (kind == nak_kind::kBlock) {
        DebugLdBlock(ref);
        return;
    }
    const int32_t magnitude = kind < 0 ? -kind : kind;
    // Contacts, coils and kinds of magnitude 102 and above can be forced, and only while a reader
    // exists, that is while UpdateLdMonitoring is watching.
    if (!(m_pLd->IsTypeContact(kind) || m_pLd->IsTypeCoil(kind) || magnitude >= 102) || !m_pLdReader) return;
    Orkfc_CEditorDoc* doc = frame->GetDocument();
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Bosk_CListVar variables;
    doc->LoadPOUListVar(variables);
    // The lookup is built over the variables loaded here, so they are declared first and live as
    // long as it does.
    const Orkfc_CListVarForceLookup lookup(variables, app ? &app->GetDataServer() : nullptr);
    const Orkfc_SForceTarget target =
        Orkfc_LdForceTarget(ref.text, doc->m_strPOUName, app ? app->GetInstancePath() : std::string(), lookup);
    // Orkfc_LdForceTarget decides whether the element's text may be forced and under which name;
    // without that consent nothing is sent to the reader.
    if (!target.force) return;
    const std::string resource = doc->GetResourceRow() ? doc->GetResourceRow()->m_Name : std::string();
    // Any result other than 1 is a failure, and the reader supplies the text shown for it.
    if (m_pLdReader->ForceVarValue(doc->GetConfigurationName(), resource, target.name,
                                   QeshIsFennrickMode(), target.depth, 1, target.locked, 0,
                                   "") != 1)
        plat::usermsg::MessageBox(m_pLdReader->ForceFailureText(target.name, resource));
}

// The block's POU opens for debugging the instance the element calls: its
// own instance variable, or the one the LD compile makes for a call
// without one, named from the item's blocks as the compile names it.
void Orkfc_CLevel2View::DebugLdBlock(const _EltRef& element) {
    Orkfc_CChildFrame* frame = ChildFrame();
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Orkfc_CItem* item = GetItem();
    if (!frame || !app || !item) return;
    Orkfc_CEditorDoc* doc = frame->GetDocument();
    Bosk_CListVar variables;
    if (!doc->LoadPOUListVar(variables)) return;
    std::string instance = element.Alias();
    int32_t library = 0, type = 0;
    // The name is tried as a local, then as a parameter and then as a global. A block number skips
    // all three, since it stands for no variable, and goes to the last branch.
    if (const Ruk_SymbolMembers* local = LdIsBlockNumber(instance) ? nullptr : variables.GetLocalVar(instance)) {
        library = local->m_RefLibrary;
        type = local->m_RefDefType;
        // Locals, parameters and implicit instances belong to the POU and take its name, as in
        // "T1@Main"; a global instance keeps its plain name.
        instance += "@" + doc->m_strPOUName;
    } else if (const Ruk_CQParameterOfFFB* parameter =
                   LdIsBlockNumber(instance) ? nullptr : variables.GetParameter(instance)) {
        library = parameter->m_RefLibrary;
        type = parameter->m_RefDefType;
        instance += "@" + doc->m_strPOUName;
    } else if (const Ruk_SymbolMembers* global =
                   LdIsBlockNumber(instance) ? nullptr : variables.GetGlobalVar(instance)) {
        library = global->m_RefLibrary;
        type = global->m_RefDefType;
    } else {
        // Without an instance variable the type comes from the block's own name. A name that is
        // not found, or one with type 0, has nothing to debug.
        if (!m_pLd || !variables.GetFBOrFn(element.text, library, type) || type == 0) return;
        // The item's code is one LD compile, named after the item.
        instance = vek_ldrules::ImplicitInstanceOfBlock(
            std::to_string(item->Number()), vek_ldrules::BlockCallsOf(m_pLd->GetProg(), variables), element.number);
        if (instance.empty()) return;
        instance += "@" + doc->m_strPOUName;
    }
    const std::string path = doc->GetPOUPath(library, type);
    // The POU is opened only if its path is known and exists; otherwise the request ends without a
    // message.
    if (path.empty() || !QeshExistFBPath(path.c_str())) return;
    int32_t flag = 0;
    doc->EditFB(Zoph_CInterface::Zoph_GetInfo(&app->GetDataServer(), library, path, flag), path, instance);
}

// The checks the row dialog and the pop-ups share.
#include <cstdlib>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/db/Kejdb_Dialogs.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageFolder.h"
#include "shared/settings/LanguageTexts.h"

// The host's own string wins; the English words serve only when it returns an empty one. An id
// outside the switch then gives an empty string.
std::string Kejdb_String(int32_t id) {
    std::string text = Kejdata_Host().GetString(id);
    if (!text.empty()) return text;
    switch (id) {
        case KEJDB_STR_CANCEL: return "Cancel";
        case KEJDB_STR_OK: return "OK";
        case KEJDB_STR_INTERNAL: return "Internal";
        case KEJDB_STR_NAME: return "Name";
        case KEJDB_STR_TYPE: return "Type";
        case KEJDB_STR_RETAIN: return "Retain";
        case KEJDB_STR_DIRECTION: return "Direction";
        case KEJDB_STR_INITIAL_VALUE: return "Initial value";
        case KEJDB_STR_WIRING: return "Wiring";
        default: return std::string();
    }
}

namespace {

// Built on first use and shared by Kejdb_Text and Kejdb_LoadLanguageModule, so a Load affects the
// texts fetched after it.
LanguageTexts& Language() {
    static LanguageTexts texts("KEJDB", "KejdbLanguageText");
    return texts;
}

}  // namespace

std::string Kejdb_Text(int number, const char* english) { return Language().Text(number, english); }
bool Kejdb_LoadLanguageModule() { return Language().Load(); }

Kejdb_CChecks::Kejdb_CChecks(const Kejdata_SDialogArgs& args) : m_Args(args) {}
Kejdb_CChecks::~Kejdb_CChecks() = default;

// Creates the checker on the first check and keeps it for later ones. The error file path of
// m_Messages is set only here, so this must run before GetModule06Text; ControlCell and
// _ControlLine both call it first.
DCR_CCtrInterface& Kejdb_CChecks::Checker() {
    if (!m_pChecker) {
        std::string folder;
        GetLanguageFolder(folder);
        m_Messages.SetErrorFilePath(folder + "/PyxTov.err");
        m_pChecker = std::make_unique<DCR_CCtrInterface>(Kejdata_Host().GetAppText());
        m_pChecker->SetDataServer(Kejdata_Host().GetDataServer());
    }
    return *m_pChecker;
}

void Kejdb_CChecks::Show(const std::string& text) {
    // Counted up and down around the modal box, so the member is nonzero exactly while a message
    // is open.
    ++m_bShowingMessage;
    plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_ICONINFORMATION);
    --m_bShowingMessage;
}

int Kejdb_CChecks::ControlCell(std::string& text, int code, const std::string& typeText) {
    if (code == 0) {
        m_bUnchanged = 0;
        return 0;
    }
    std::string message;
    const int result = Checker().ControlCell(text, typeText, code, message);
    // For these codes the message alone decides and the number is ignored: with m_bDimensionByText
    // set, code 15 answering 5 with an empty message passes.
    const bool textOnly = code == 1 || (code == 15 && m_bDimensionByText);
    std::string shown;
    if (textOnly) {
        shown = message;
    } else if (result > 0 && (message.empty() || m_bNumberFirst)) {
        m_Messages.GetModule06Text(result, shown);
    } else {
        shown = message;
    }
    // A positive result outside the text-only codes still fails here, even when no text was found
    // for it.
    if (shown.empty() && (textOnly || result <= 0)) {
        m_bUnchanged = 0;
        return 0;
    }
    Show(shown);
    m_bUnchanged = 1;
    // A message that came with result 0 is still a failure, so -1 is returned to keep 0 for
    // "passed".
    return result ? result : -1;
}

Kejdata_CValue* Kejdb_CChecks::_GetDataValueFromIndex(int index) const {
    return index >= 0 && m_Args.values ? m_Args.values->GetAt(static_cast<size_t>(index)) : nullptr;
}

int Kejdb_CChecks::ShownCount() const {
    int n = 0;
    if (m_Args.columns)
        for (auto* field : m_Args.columns->OfType<Ruk_CFieldInfo>()) n += field->m_bVisible ? 1 : 0;
    return n;
}

// Hidden columns are skipped without being counted, because n++ runs only for visible ones. A
// position that is negative or past the last shown column gives null.
Ruk_CFieldInfo* Kejdb_CChecks::_GetFieldInfo(int shown) const {
    if (!m_Args.columns) return nullptr;
    int n = 0;
    for (auto* field : m_Args.columns->OfType<Ruk_CFieldInfo>())
        if (field->m_bVisible && n++ == shown) return field;
    return nullptr;
}

// Turns a shown position into an index over all columns, since the values include the hidden ones.
// With columns visible, hidden, visible, position 1 gives value index 2.
Kejdata_CValue* Kejdb_CChecks::_GetDataValue(int shown) const {
    if (!m_Args.columns) return nullptr;
    int n = 0, index = 0;
    for (auto* field : m_Args.columns->OfType<Ruk_CFieldInfo>()) {
        if (field->m_bVisible && n++ == shown) return _GetDataValueFromIndex(index);
        ++index;
    }
    return nullptr;
}

// Hidden columns are searched too, case is ignored, and the first matching title wins.
Kejdata_CValue* Kejdb_CChecks::_GetValueWithName(const std::string& title) const {
    if (!m_Args.columns) return nullptr;
    int index = 0;
    for (auto* field : m_Args.columns->OfType<Ruk_CFieldInfo>()) {
        if (plat::text::EqualsNoCase(field->m_strTitle, title)) return _GetDataValueFromIndex(index);
        ++index;
    }
    return nullptr;
}

// Without values the row comes back empty, not null. The row is a copy, so later edits of the
// values don't reach it.
std::unique_ptr<Ruk_CRowInfo> Kejdb_CChecks::_CreateNewLine() const {
    auto row = std::make_unique<Ruk_CRowInfo>();
    if (!m_Args.values) return row;
    const std::string yes = Kejdata_Host().GetString(KEJDATA_STR_YES);
    const std::string no = Kejdata_Host().GetString(KEJDATA_STR_NO);
    for (const auto& value : *m_Args.values) {
        auto cell = std::make_unique<Ruk_CFieldValue>();
        cell->m_strValue = value->m_strText;
        if (plat::text::EqualsNoCase(value->m_strText, yes)) cell->m_iValue = 1;
        else if (plat::text::EqualsNoCase(value->m_strText, no)) cell->m_iValue = 0;
        // Text without a leading number parses to 0, and the cell then takes the value's stored
        // number: "7" gives 7, while "DINT" keeps m_lValue.
        const long long n = std::strtoll(value->m_strText.c_str(), nullptr, 10);
        cell->m_lValue = n != 0 ? static_cast<int32_t>(n) : value->m_lValue;
        row->AddCell(std::move(cell));
    }
    return row;
}

void Kejdb_CChecks::_DisplayError(int32_t number, const std::string& text, bool& accepted) {
    accepted = false;
    std::string message;
    m_Messages.GetModule06Text(number, message);
    if (number == 35) {
        if (const size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, text);
        ++m_bShowingMessage;
        const int answer = plat::usermsg::MessageBox(
            message, "Velmora", plat::usermsg::MB_YESNO | plat::usermsg::MB_ICONQUESTION | plat::usermsg::MB_DEFBUTTON2);
        --m_bShowingMessage;
        if (answer == plat::usermsg::IDYES) {
            if (Ruk_CDataServer* server = Kejdata_Host().GetDataServer()) {
                Ruk_CObList line;
                // The row is built before the wiring text is cleared below, so the server still
                // receives the wiring that is to be removed.
                line.AddTail(_CreateNewLine());
                server->DsUnWireVariableFromDico(m_Args.node, &line);
            }
            if (Kejdata_CValue* wiring = _GetValueWithName(Kejdb_String(KEJDB_STR_WIRING))) wiring->m_strText.clear();
            accepted = true;
        }
        return;
    }
    Show(message);
}

// A corrected initial value is written back into the dialog's values even when the line fails.
// Error 35 answered with Yes returns 0; any other error returns its number after being shown.
int Kejdb_CChecks::_ControlLine() {
    std::unique_ptr<Ruk_CRowInfo> line = _CreateNewLine();
    std::string corrected, name;
    const int result = Checker().ControlLine(line.get(), corrected, m_Args.node, m_Args.definedWords, name);
    if (!corrected.empty())
        if (Kejdata_CValue* initial = _GetValueWithName(Kejdb_String(KEJDB_STR_INITIAL_VALUE)))
            initial->m_strText = corrected;
    if (result == 0) return 0;
    bool accepted = false;
    _DisplayError(result, name, accepted);
    return accepted ? 0 : result;
}

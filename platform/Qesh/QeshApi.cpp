// The C entry points of the services library.
#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Qesh/Qesh.h"
#include "platform/Qesh/QeshClient.h"
#include "platform/Qesh/QeshEditors.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

using namespace qesh;

namespace {

// Addressee of the workbench's messages in the calls below. The service finds a program by its
// registered name, so this must equal the name the workbench registers with.
constexpr const char* kWorkbench = "Zam";
constexpr const char* kBrowser = "YUL";
// Longest accepted program name in bytes, without the terminator. Registered() reads names back
// with a limit of 64.
constexpr size_t kMaxName = 63;

// The one client shared by all entry points. Poll leaves the current notification in it, and the
// getters further down read it from there.
Client& C() { return Client::Instance(); }

// A caller's text, bounded.
std::string In(const char* s) { return s ? std::string(s, ::strnlen(s, kMaxText)) : std::string(); }

// Copies at most size - 1 bytes and terminates the result: "Ferrun" into a buffer of 4 gives
// "Fer". The cut is not reported. A null buffer or a size of 0 or less is ignored, which lets
// callers pass null for outputs they don't want.
void Out(const std::string& s, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    size_t n = std::min(s.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
}

// Looking at no more than 64 bytes is enough to decide: 63 characters pass, 64 are refused, and a
// missing terminator does not make the scan run on.
bool ValidName(const char* name) {
    return name && name[0] && ::strnlen(name, kMaxName + 1) <= kMaxName;
}

using Start = Client::Start;

// The first 32-bit value of a reply, 0 when the call failed. Only the calls
// that open a session start the service.
int32_t CallI32(Op op, Writer& w, Start start = Start::IfNeeded) {
    auto reply = C().Call(op, w, false, start);
    if (!reply) return 0;
    Reader r(reply->data(), reply->size());
    int32_t v = r.I32();
    // A reply too short for the value also gives 0, so callers cannot tell a failed call from a 0
    // sent by the service.
    return r.Ok() ? v : 0;
}

// The defaults describe a message that reached nobody, which is also what a failed call returns.
// The answer means something only when status is 1.
struct Delivery {
    int32_t status = 0;  // 0 no such program, 1 delivered, 2 skipped (the sender itself)
    int32_t answer = 0;
};

// Sends one message to one registered program. The numbers travel in wParam and lParam, texts and
// bytes in ctx. Callers must test status before they use the answer.
Delivery Deliver(const std::string& addressee, uint32_t message, int64_t wParam, int64_t lParam,
                 uint32_t flags, const Context& ctx = {}) {
    Writer w;
    w.Str(addressee).U32(message).I64(wParam).I64(lParam).U32(flags).Ctx(ctx);
    // Only kWaitAnswer makes the call wait for the addressee. Without it the answer carries no
    // result and just the status is of use.
    auto reply = C().Call(Op::Deliver, w, (flags & kWaitAnswer) != 0, Start::IfNeeded);
    Delivery d;
    if (!reply) return d;
    Reader r(reply->data(), reply->size());
    d.status = r.I32();
    d.answer = r.I32();
    // Drops a half-read reply as a whole, so that a status of 1 never stands beside an answer that
    // was not received.
    if (!r.Ok()) d = Delivery{};
    return d;
}

// Like Deliver, but without an addressee and with an empty context, so a broadcast can carry
// nothing beyond its two numbers.
int32_t BroadcastMessage(uint32_t message, int64_t wParam, int64_t lParam, uint32_t flags) {
    Writer w;
    w.U32(message).I64(wParam).I64(lParam).U32(flags).Ctx(Context{});
    return CallI32(Op::Broadcast, w);
}

// The session's state; without a service, that of a new session.
State GetState() {
    Writer w;
    auto reply = C().Call(Op::GetState, w, false, Start::IfNeeded);
    if (!reply) return State{};
    Reader r(reply->data(), reply->size());
    State s = r.St();
    return r.Ok() ? s : State{};
}

// The names of all registered programs. An empty list can mean no programs, no service or a broken
// reply.
std::vector<std::string> Registered() {
    Writer w;
    auto reply = C().Call(Op::ListRegistered, w, false, Start::IfNeeded);
    std::vector<std::string> names;
    if (!reply) return names;
    Reader r(reply->data(), reply->size());
    uint32_t n = r.U32();
    // Testing r.Ok() on each round ends the loop as soon as the reply runs out, even if the
    // announced count is far larger than the data.
    for (uint32_t i = 0; i < n && r.Ok(); ++i) names.push_back(r.Str(64));
    // A list cut short is discarded, so callers work on the full list or on none.
    if (!r.Ok()) names.clear();
    return names;
}

// Keeps the registrations that belong to editors. The names are returned unchanged and can go
// straight to Deliver as addressees. The list is a snapshot: an editor that registers later is not
// in it.
std::vector<std::string> RegisteredEditors() {
    std::vector<std::string> editors;
    for (const std::string& name : Registered())
        if (IsEditorRegistration(name)) editors.push_back(name);
    return editors;
}

// Opens a file in the editor program: hands it to the registered program,
// or starts the program with the command line.
int32_t EditWith(const EditorInfo* editor, const std::string& path, int64_t wParam,
                 const Context& ctx, const std::vector<std::string>& switches) {
    // Callers pass the result of their editor lookup unchecked. An unknown language or editor name
    // arrives here as null and ends as 0.
    if (!editor || path.empty()) return 0;
    Writer w;
    w.Str(editor->registration).Str(path).I64(wParam).Ctx(ctx);
    // Waits for the outcome and, unlike most calls here, may start the service, since opening a
    // file can be the first act of a session.
    auto reply = C().Call(Op::Edit, w, true, Start::Yes);
    if (!reply) return 0;
    Reader r(reply->data(), reply->size());
    // The number is taken as it comes. One that matches no known action falls through to the
    // default branch and counts as failure.
    auto action = static_cast<EditAction>(r.I32());
    if (!r.Ok()) return 0;
    switch (action) {
        case EditAction::Delivered:
        // Queued counts as success too, so a result of 1 does not prove that the editor already
        // shows the file.
        case EditAction::Queued:
            return 1;
        case EditAction::Launch: {
            // Stays 0 when the program is not found, and is then reported as a failed launch.
            int32_t pid = 0;
            if (auto program = FindProgram(editor->program)) {
                // The program's own path comes first, as argument zero, then the file, then the
                // options. A function block instance opened read-only gives: program, path,
                // /readonly, /I, instance.
                std::vector<std::string> args{*program, path};
                // Bit 0 of the edit mode means read-only. The mode is asked for at launch time,
                // because a new process learns it from its command line.
                if (GetState().editMode & 1) args.push_back("/readonly");
                args.insert(args.end(), switches.begin(), switches.end());
                pid = SpawnDetached(*program, args, false);
            }
            // Reported on failure as well. The service left the launch to this process and learns
            // here whether it produced a pid.
            Writer done;
            done.Str(editor->registration).I32(pid);
            C().Call(Op::LaunchResult, done);
            return pid > 0 ? 1 : 0;
        }
        default:
            return 0;
    }
}

// The notification the Get functions below read from. It is null when there is none, so each use
// needs a check.
const Notification* Current() { return C().Current(); }

// Kind, library and reference together say whose attributes are meant. The Get and Free helpers
// send the same three values in the same order. A null password or second text is sent as an empty
// string.
int32_t SetAttributes(AttrKind kind, int32_t library, int32_t reference, const char* password,
                      const char* second, int32_t status) {
    Writer w;
    w.I32(static_cast<int32_t>(kind)).I32(library).I32(reference);
    w.Str(In(password)).Str(In(second)).I32(status);
    return CallI32(Op::AttrSet, w);
}

// Sets many entries in one go and returns how many were accepted. A result below count says that
// some failed, not which ones. Null entries or a count of 0 or less sets nothing.
int32_t SetAttributesList(const QeshEnteredAttribute* entries, int32_t count) {
    if (!entries || count <= 0) return 0;
    std::vector<Writer> payloads(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const QeshEnteredAttribute& e = entries[i];
        // The fields must keep the order used in SetAttributes, because both send the same
        // operation.
        payloads[i].I32(e.kind).I32(e.library).I32(e.reference);
        payloads[i].Str(In(e.password)).Str(In(e.second)).I32(e.status);
    }
    int32_t set = 0;
    for (auto& reply : C().CallEach(Op::AttrSet, payloads, Start::IfNeeded)) {
        // An entry without a reply is left out of the count, and the remaining replies are still
        // examined.
        if (!reply) continue;
        Reader r(reply->data(), reply->size());
        // The read has to come before r.Ok(), which reports on reads already made. The &&
        // guarantees that order.
        if (r.I32() != 0 && r.Ok()) ++set;
    }
    return set;
}

// Writes the outputs only when the entry was found and the reply was complete. Otherwise the
// caller's buffers and status keep their old contents, so the return value must be checked first.
int32_t GetAttributes(AttrKind kind, int32_t library, int32_t reference, char* password,
                      int32_t size, char* second, int32_t secondSize, int32_t* status) {
    Writer w;
    w.I32(static_cast<int32_t>(kind)).I32(library).I32(reference);
    auto reply = C().Call(Op::AttrGet, w, false, Start::IfNeeded);
    if (!reply) return 0;
    Reader r(reply->data(), reply->size());
    int32_t found = r.I32();
    std::string pwd = r.Str(), sec = r.Str();
    int32_t st = r.I32();
    // The raw reply still holds the password after the strings are read from it. Clearing it
    // before the result is tested covers the not-found and broken cases as well.
    Wipe(reply->data(), reply->size());
    if (r.Ok() && found) {
        Out(pwd, password, size);
        Out(sec, second, secondSize);
        if (status) *status = st;
    }
    // These local copies are cleared after Out has used them. An early return added above this
    // point would leave them in memory.
    WipeString(pwd);
    WipeString(sec);
    return r.Ok() && found ? 1 : 0;
}

// Takes the same kind, library and reference that were used to set the entry.
int32_t FreeAttributes(AttrKind kind, int32_t library, int32_t reference) {
    Writer w;
    w.I32(static_cast<int32_t>(kind)).I32(library).I32(reference);
    return CallI32(Op::AttrFree, w);
}

int32_t SetFlag(Flag which, int32_t value) {
    Writer w;
    w.U32(static_cast<uint32_t>(which)).I32(value);
    return CallI32(Op::SetFlag, w);
}

// A notice to the workbench that nobody waits for.
int32_t TellWorkbench(uint32_t message, int64_t wParam, int64_t lParam, const Context& ctx = {},
                      uint32_t flags = 0) {
    // With the default flags this does not wait. Status 2, the sender itself being the workbench,
    // counts as not delivered and gives 0.
    return Deliver(kWorkbench, message, wParam, lParam, flags, ctx).status == 1 ? 1 : 0;
}

// Names of a configuration, resource or POU that may go into a path.
bool PlainName(const std::string& name) {
    // Keeps each name to a single path level: "Main.1" passes, while "..", "a/b" and "a\b" are
    // refused, as is an empty name.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

extern "C" {

// ---- Registration and notifications ----------------------------------------

int32_t QeshInitExeA(const char* name, intptr_t window) {
    (void)window;
    if (!ValidName(name)) return 0;
    return C().Register(name) ? 1 : 0;
}

int32_t QeshExitExe(const char* name) {
    if (!ValidName(name)) return 0;
    return C().Unregister(name) ? 1 : 0;
}

int32_t QeshIsProgramRegistered(const char* name) {
    if (!ValidName(name)) return 0;
    Writer w;
    w.Str(name);
    return CallI32(Op::IsRegistered, w);
}

int32_t QeshGetNotifyFd(void) { return C().NotifyFd(); }

// Takes the next notification and makes it the current one for QeshGetFileName, QeshGetParam,
// QeshGetMessage and the like. Returns 0 when nothing is waiting.
int32_t QeshPollNotification(QeshNotification* out) {
    Notification n;
    // The check of out comes first, so that a null pointer does not use up a notification.
    if (!out || !C().Poll(n)) return 0;
    const Notification* cur = Current();
    out->id = n.id;
    out->message = n.message;
    out->wParam = n.wParam;
    out->lParam = n.lParam;
    out->needsAnswer = n.needsAnswer ? 1 : 0;
    Out(n.addressee, out->addressee, sizeof out->addressee);
    // Points into the client's current notification, not into the local n, which is gone after the
    // return. The caller must copy the text if it is to outlive that notification.
    out->text = cur ? cur->context.text.c_str() : "";
    return 1;
}

// The id is the one QeshPollNotification returned. An answer is expected where needsAnswer was 1.
void QeshAnswerNotification(uint32_t id, int32_t result) { C().Answer(id, result); }

void QeshDisconnect(void) { C().Disconnect(); }

int32_t QeshGetServicePid(void) { return C().ServicePid(); }

// ---- Modes ---------------------------------------------------------------------

int32_t QeshSetEditMode(int32_t mode) {
    Writer w;
    w.I32(mode);
    return CallI32(Op::SetEditMode, w);
}

int32_t QeshGetModes(int32_t* modes, int32_t* testMode, int32_t* simulate) {
    // One request supplies all three values, so they belong to the same moment. Without a service
    // they are those of a new session, and the result is still 1.
    State s = GetState();
    if (modes) *modes = s.editMode;
    if (testMode) *testMode = s.testMode;
    if (simulate) *simulate = s.simulate;
    return 1;
}

int32_t QeshTestMode(int32_t start, int32_t simulate) {
    Writer w;
    // The start value is reduced to 0 or 1, while simulate is passed on as given.
    w.I32(start ? 1 : 0).I32(simulate);
    // May start the service, whereas QeshSetEditMode and the flag setters do not ask for that.
    return CallI32(Op::SetTestMode, w, Start::Yes);
}

int32_t QeshSetAdvancedOptions(int32_t on) { return SetFlag(Flag::AdvancedOptions, on ? 1 : 0); }

int32_t QeshIsAdvancedOptions(void) { return GetState().advancedOptions; }

int32_t QeshSet1499CompositeFB(int32_t flag) { return SetFlag(Flag::Composite1499, flag ? 1 : 0); }

int32_t QeshIs1499CompositeFB(void) { return GetState().composite1499; }

int32_t QeshIsFennrickMode(void) { return 0; }

int32_t QeshGetIsValidatePassword(void) { return 0; }

int32_t QeshSetProjectPath(const char* databasePath) {
    Writer w;
    w.Str(In(databasePath));
    return CallI32(Op::SetProjectPath, w);
}

int32_t QeshEnableWorkbench(int32_t enable) {
    return TellWorkbench(QESH_MSG_ENABLE, enable ? 1 : 0, 0);
}

int32_t QeshUpdateWorkbench(void) {
    // The sender does not get its own update. The result is 1 whether or not anybody received the
    // message.
    BroadcastMessage(QESH_MSG_UPDATE_DOCUMENTS, 0, 0, kSkipSelf);
    return 1;
}

int32_t QeshReadTamberlIniParameter(const char* key, char* buffer, int32_t size) {
    // Empties the buffer first, so that every failing return below leaves an empty string and not
    // old contents.
    Out("", buffer, size);
    auto ini = FindTamberlIni();
    if (!ini || !key || !key[0]) return 0;
    auto value = plat::profile::Find(*ini, "Settings", In(key));
    // A missing key returns 0, while a key with an empty value returns 1. The buffer is empty in
    // both cases, and only the result tells them apart.
    if (!value) return 0;
    Out(*value, buffer, size);
    return 1;
}

int32_t QeshWriteTamberlIniParameter(const char* key, const char* text) {
    auto ini = FindTamberlIni();
    if (!ini || !key || !key[0]) return 0;
    // A null text is written as an empty value.
    return plat::profile::WriteString(*ini, "Settings", In(key), In(text)) ? 1 : 0;
}

// ---- Editors -------------------------------------------------------------------

int32_t QeshEdit(int32_t language, const char* path, const char* password) {
    // The password is not handed on: it would be visible on the command line,
    // and the editors read the session's entered passwords themselves.
    (void)password;
    Context ctx;
    ctx.fileName = In(path);
    // The 0 marks a plain open. QeshEditFB sends 1 and QeshEditPosition 2 in the same place.
    return EditWith(EditorOfLanguage(language), ctx.fileName, 0, ctx, {});
}

int32_t QeshEditFB(int32_t language, const char* path, const char* resourceSourcePath,
                   const char* instance) {
    // The instance is passed in two ways: in the context for a program that is already running,
    // and as a switch for one that has to be started.
    Context ctx;
    ctx.fileName = In(path);
    ctx.param = In(instance);
    ctx.param2 = In(resourceSourcePath);
    std::vector<std::string> switches;
    // Without an instance the switch is left out altogether, because /I needs a value after it.
    if (!ctx.param.empty()) switches = {"/I", ctx.param};
    return EditWith(EditorOfLanguage(language), ctx.fileName, 1, ctx, switches);
}

int32_t QeshEditPosition(const char* editorName, const char* path, int32_t p1, int32_t p2,
                         int32_t p3, int32_t p4, int32_t p5) {
    Context ctx;
    ctx.fileName = In(path);
    // The context carries the five numbers as they are. The command line needs them as one text:
    // 3, 0, 0, 12, 5 becomes "3,0,0,12,5" after /P.
    ctx.position = {p1, p2, p3, p4, p5};
    std::string numbers = std::to_string(p1) + "," + std::to_string(p2) + "," + std::to_string(p3) +
                          "," + std::to_string(p4) + "," + std::to_string(p5);
    return EditWith(EditorByName(In(editorName)), ctx.fileName, 2, ctx, {"/P", numbers});
}

int32_t QeshConvertLangToEditorName(int32_t language, char* editorName, int32_t size,
                                    char* programName, int32_t programSize) {
    const EditorInfo* e = EditorOfLanguage(language);
    // An unknown language empties both texts, so no old name remains in the caller's buffers.
    Out(e ? e->word : "", editorName, size);
    Out(e ? e->program : "", programName, programSize);
    return e ? 1 : 0;
}

int32_t QeshIsEditorOpen(int32_t flag) {
    (void)flag;
    return RegisteredEditors().empty() ? 0 : 1;
}

// Writes the program names separated by line feeds. The count covers all of them, even when the
// buffer was too small for the whole list.
int32_t QeshGetOpenEditors(char* programs, int32_t size) {
    std::string list;
    int32_t count = 0;
    for (const std::string& registration : RegisteredEditors()) {
        const EditorInfo* e = EditorByName(registration);
        // A registration with no entry in the editor table is neither listed nor counted.
        if (!e) continue;
        // The line feed goes before each name but the first, so two editors give "A\nB" with
        // nothing at the end.
        if (count++ > 0) list += '\n';
        list += e->program;
    }
    Out(list, programs, size);
    return count;
}

int32_t QeshActivateEditor(const char* editorName) {
    const EditorInfo* e = EditorByName(In(editorName));
    if (!e) return 0;
    // Success means that the message reached the editor. Its answer is not looked at.
    return Deliver(e->registration, QESH_MSG_ACTIVATE, 0, 0, kWaitAnswer).status == 1 ? 1 : 0;
}

int32_t QeshIsFileOpen(const char* path, const char* editorName) {
    const EditorInfo* e = EditorByName(In(editorName));
    if (!e || !path) return 0;
    Context ctx;
    ctx.fileName = In(path);
    Delivery d = Deliver(e->registration, QESH_MSG_IS_FILE_OPEN, 0, 0, kWaitAnswer, ctx);
    // An editor that is not running gives 0, just like one that is running without this file.
    return d.status == 1 && d.answer ? 1 : 0;
}

// Asks the editors one after another and waits for each. The result is 1 even if an editor did not
// answer, so it does not prove that everything was saved.
int32_t QeshSaveAllEditorDoc(int32_t flag) {
    for (const std::string& editor : RegisteredEditors())
        Deliver(editor, QESH_MSG_SAVE_ALL, flag, 0, kWaitAnswer);
    return 1;
}

int32_t QeshSaveFiles(int32_t flag) { return QeshSaveAllEditorDoc(flag); }

int32_t QeshCloseAllEditors(int32_t flag) {
    (void)flag;
    // The names were collected before the first message, so editors that unregister while closing
    // do not disturb the loop.
    for (const std::string& editor : RegisteredEditors())
        Deliver(editor, QESH_MSG_CLOSE, 0, 0, kWaitAnswer);
    return 1;
}

// Puts up to three messages to each editor in turn. A result of 0 does not mean that nothing was
// closed: editors earlier in the list may have been closed before a later one stopped the walk.
int32_t QeshCloseUnmodifiedEditors(int32_t flag) {
    (void)flag;
    for (const std::string& editor : RegisteredEditors()) {
        Delivery free = Deliver(editor, QESH_MSG_MODES, 1, 0, kWaitAnswer);
        // An editor that answers 0 here ends the whole call. One that could not be reached does
        // not, and is passed over.
        if (free.status == 1 && free.answer == 0) return 0;
        Delivery modified = Deliver(editor, QESH_MSG_IS_MODIFIED, 0, 0, kWaitAnswer);
        // Needs a delivered message and an explicit 0. An unreachable editor also has answer 0, so
        // without the status test it would count as unmodified.
        if (modified.status == 1 && modified.answer == 0)
            Deliver(editor, QESH_MSG_CLOSE_UNMODIFIED, 0, 0, kWaitAnswer);
    }
    return 1;
}

int32_t QeshExistFBPath(const char* path) {
    if (!path || !path[0]) return 0;
    // Looks the path up without regard to case and then tests the spelling found on disk, since
    // the caller's own spelling may not exist there. A folder does not count.
    auto found = plat::paths::FindNoCase(In(path));
    return found && plat::paths::IsFile(*found) ? 1 : 0;
}

int32_t QeshFindReplaceSendToActiveApp(int32_t language, const char* path, int32_t code,
                                       const char* find, const char* replace, int32_t matchCase,
                                       int32_t wholeWord, int32_t forward, int32_t open) {
    const EditorInfo* e = EditorOfLanguage(language);
    // The accepted codes are the whole range from QESH_MSG_FIND_NEXT to QESH_MSG_REPLACE_ALL, so
    // any message numbered in between is let through to the editor.
    if (!e || !path || code < QESH_MSG_FIND_NEXT || code > QESH_MSG_REPLACE_ALL) return 0;
    Context ctx;
    ctx.fileName = In(path);
    ctx.search = In(find);
    ctx.replace = In(replace);
    // Separates three cases: file open, editor running without the file, and editor not reached.
    // The first two can go on to the search.
    Delivery isOpen = Deliver(e->registration, QESH_MSG_IS_FILE_OPEN, 0, 0, kWaitAnswer, ctx);
    if (isOpen.status != 1 || !isOpen.answer) {
        if (!open) return 0;
        if (isOpen.status != 1) {
            // The editor is not running: starting it opens the file.
            QeshEdit(language, path, nullptr);
            // The search itself is not sent in this case. The caller gets 0 and has to repeat the
            // request once the editor is running.
            return 0;
        }
        // Waited for, so that the search below is sent after the editor has dealt with the open
        // request.
        Deliver(e->registration, QESH_MSG_OPEN_FILE, 0, 0, kWaitAnswer, ctx);
    }
    // Match case takes the low 16 bits and whole word the next 16: both set to 1 give 0x10001. The
    // cast before the shift keeps a large value from overflowing a 32-bit int.
    int64_t wParam = (matchCase & 0xFFFF) | (static_cast<int64_t>(wholeWord & 0xFFFF) << 16);
    // The low half is the direction, the high half "from the start".
    int64_t lParam = static_cast<uint32_t>(forward) & (0xFFFF | QESH_FIND_FROM_START);
    Delivery d =
        Deliver(e->registration, static_cast<uint32_t>(code), wParam, lParam, kWaitAnswer, ctx);
    return d.status == 1 ? d.answer : 0;
}

// ---- Requests between programs -----------------------------------------------------

int32_t QeshPutMessage(int32_t code, const void* data, int32_t length, const char* addressee) {
    if (!ValidName(addressee) || length < 0 || length > QESH_MAX_MESSAGE || (length > 0 && !data))
        return 0;
    Context ctx;
    if (length > 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        ctx.data.assign(p, p + length);
    }
    Delivery d = Deliver(addressee, QESH_MSG_REQUEST, code, 0, kWaitAnswer, ctx);
    // Clears the local copy of the bytes. This has to follow Deliver, which still reads them.
    Wipe(ctx.data.data(), ctx.data.size());
    return d.status == 1 ? d.answer : 0;
}

// Hands out the bytes of the current notification if it is a request addressed to receiver, with
// case ignored. Any other notification gives 0.
int32_t QeshGetMessage(void* buffer, int32_t capacity, int32_t* length, const char* receiver) {
    const Notification* n = Current();
    if (!n || !receiver || n->message != QESH_MSG_REQUEST ||
        !plat::text::EqualsNoCase(n->addressee, In(receiver)))
        return 0;
    const std::vector<uint8_t>& data = n->context.data;
    // Set before the capacity is tested, so a caller can learn the needed size from a failed call.
    // With 5 bytes waiting, a capacity of 0 returns 0 and sets the length to 5.
    if (length) *length = static_cast<int32_t>(data.size());
    if (capacity < 0 || data.size() > static_cast<size_t>(capacity) || (capacity > 0 && !buffer))
        return 0;
    if (capacity > 0) {
        if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
        // Fills the rest of the buffer with zeros: 5 bytes in a buffer of 8 are followed by 3 zero
        // bytes.
        std::memset(static_cast<uint8_t*>(buffer) + data.size(), 0, capacity - data.size());
    }
    return 1;
}

int32_t QeshSendMessage(uint32_t message, int32_t wParam, const char* text) {
    Context ctx;
    ctx.text = In(text);
    // The workbench fetches a request's path (the dictionary's scope) with
    // QeshGetFileName.
    ctx.fileName = ctx.text;
    Delivery d = Deliver(kWorkbench, message, wParam, 0, kWaitAnswer, ctx);
    // An answer of 0 and an unreachable workbench look the same to the caller.
    return d.status == 1 ? d.answer : 0;
}

int32_t QeshCopyData(const char* addressee, uint32_t dataKind, const void* data, int32_t length) {
    if (!ValidName(addressee) || length < 0 || length > static_cast<int32_t>(kMaxText) ||
        (length > 0 && !data))
        return 0;
    Context ctx;
    // Copied by length and not up to a terminator, so zero bytes inside the data are kept. The
    // length also travels in lParam.
    ctx.text.assign(static_cast<const char*>(data), static_cast<size_t>(length));
    Delivery d = Deliver(addressee, QESH_MSG_COPYDATA, dataKind, length, kWaitAnswer, ctx);
    return d.status == 1 ? d.answer : 0;
}

int32_t QeshFireCompleteEvent(const char* name) {
    if (!ValidName(name)) return 0;
    Writer w;
    w.Str(name);
    // The service's reply is ignored. The result of 1 says only that the name was valid.
    CallI32(Op::FireComplete, w);
    return 1;
}

int32_t QeshGetFileName(char* buffer, int32_t size) {
    const Notification* n = Current();
    Out(n ? n->context.fileName : "", buffer, size);
    // An empty name counts as none here, whereas QeshGetParam and QeshGetParam2 return 1 for any
    // current notification, even with an empty text.
    return n && !n->context.fileName.empty() ? 1 : 0;
}

int32_t QeshGetParam(char* buffer, int32_t size) {
    const Notification* n = Current();
    Out(n ? n->context.param : "", buffer, size);
    return n ? 1 : 0;
}

int32_t QeshGetParam2(char* buffer, int32_t size) {
    const Notification* n = Current();
    Out(n ? n->context.param2 : "", buffer, size);
    return n ? 1 : 0;
}

int32_t QeshGetPosition(int32_t* p1, int32_t* p2, int32_t* p3, int32_t* p4, int32_t* p5) {
    const Notification* n = Current();
    // Without a current notification the caller's five numbers stay untouched. Otherwise null
    // pointers are skipped and the rest filled.
    if (!n) return 0;
    int32_t* out[5] = {p1, p2, p3, p4, p5};
    for (int i = 0; i < 5; ++i)
        if (out[i]) *out[i] = n->context.position[static_cast<size_t>(i)];
    return 1;
}

int32_t QeshGetSearchReplaceStrings(char* find, int32_t findSize, char* replace,
                                    int32_t replaceSize) {
    const Notification* n = Current();
    Out(n ? n->context.search : "", find, findSize);
    Out(n ? n->context.replace : "", replace, replaceSize);
    return n ? 1 : 0;
}

int32_t QeshSplitFileName(const char* path, char* folder, int32_t folderSize, char* configuration,
                          int32_t configurationSize, char* resource, int32_t resourceSize,
                          char* pou, int32_t pouSize) {
    auto s = SplitPouPath(In(path));
    // A path that cannot be split empties all four parts, so results of an earlier call do not
    // linger.
    Out(s ? s->folder : "", folder, folderSize);
    Out(s ? s->configuration : "", configuration, configurationSize);
    Out(s ? s->resource : "", resource, resourceSize);
    Out(s ? s->pou : "", pou, pouSize);
    return s ? 1 : 0;
}

int32_t QeshGetDownloadedResNum(void) { return 0; }

int32_t QeshGetDownloadedPath(char* buffer, int32_t size) {
    Out("", buffer, size);
    return 0;
}

// ---- Notices to the workbench and the other programs --------------------------------

int32_t QeshUpdateResource(int32_t resource) {
    // Only a number: the workbench cannot tell which resource folder changed,
    // and the database server's own notice (QeshUpdateResource2) names it.
    (void)resource;
    return 1;
}

int32_t QeshUpdateResource2(int32_t resource, const char* resourceFolder) {
    (void)resource;
    Context ctx;
    ctx.fileName = In(resourceFolder);
    // Without a folder there is nothing to name, so no notice goes out, but the call still counts
    // as done.
    if (ctx.fileName.empty()) return 1;
    // The workbench's own database writes are already in its model.
    TellWorkbench(QESH_MSG_REFRESH_DATABASE, 2, 0, ctx, kSkipSelf);
    return 1;
}

int32_t QeshNotifyVSCPOUModified(int32_t pou) {
    // Delivery is not checked, here or in the similar notices below: they return 1 with or without
    // a workbench.
    TellWorkbench(QESH_MSG_POU_VSC_MODIFIED, pou, 0);
    return 1;
}

int32_t QeshNotifyVSCResourceModified(int32_t resource) {
    TellWorkbench(QESH_MSG_RES_VSC_MODIFIED, resource, 0);
    return 1;
}

int32_t QeshDescriptionChange(const char* path) {
    Context ctx;
    ctx.fileName = In(path);
    TellWorkbench(QESH_MSG_POU_COMMENT, 0, 0, ctx);
    return 1;
}

int32_t QeshAdd1499ProgramInResourceTree(int32_t program) {
    TellWorkbench(QESH_MSG_LOAD_1499_POU, program, 0);
    return 1;
}

int32_t QeshBuildCurrentProject(int32_t a, int32_t b) {
    // Not waited for: the workbench asks the editors to save before its
    // build, which an editor waiting here could not answer.
    return TellWorkbench(QESH_MSG_BUILD_REQUEST, a, b, {}, kSkipSelf);
}

namespace {

// A code settings request about one POU source, waited for: the
// workbench's answer, 0 without a workbench.
int32_t CodeSettingsRequest(const char* path, int64_t what) {
    Context ctx;
    ctx.fileName = In(path);
    if (ctx.fileName.empty()) return 0;
    // With kSkipSelf, a call from the workbench itself comes back with status 2, and so with 0,
    // instead of waiting for its own answer.
    Delivery d = Deliver(kWorkbench, QESH_MSG_CODE_SETTINGS, what, 0, kWaitAnswer | kSkipSelf, ctx);
    return d.status == 1 ? d.answer : 0;
}

}  // namespace

// The number selects the question put to the workbench: 0 here, 1 in QeshGenerateDebugInfo.
int32_t QeshTargetCode(const char* path) { return CodeSettingsRequest(path, 0); }

int32_t QeshGenerateDebugInfo(const char* path) { return CodeSettingsRequest(path, 1); }

int32_t QeshRefreshConfig(const char* projectFolder, const char* configuration, int32_t reserved,
                          int32_t oldTarget, int32_t newTarget) {
    (void)reserved;
    Context ctx;
    // The configuration's folder names what changed. The old target goes in wParam and the new one
    // in lParam.
    ctx.fileName = plat::paths::Join(In(projectFolder), In(configuration));
    TellWorkbench(QESH_MSG_TARGET_REPLACED, oldTarget, newTarget, ctx);
    return 1;
}

int32_t QeshNotifyTovThreadStateChange(int32_t kind, int32_t state, int32_t warnings,
                                       int32_t errors) {
    // Packs two 16-bit values into each number. State 2 and kind 1 give 0x20001; 3 errors and 5
    // warnings give 0x30005. The masks keep a negative value from spilling into its neighbour, and
    // counts wrap at 65536.
    int64_t wParam = (static_cast<int64_t>(state & 0xFFFF) << 16) | (kind & 0xFFFF);
    int64_t lParam = (static_cast<int64_t>(errors & 0xFFFF) << 16) | (warnings & 0xFFFF);
    BroadcastMessage(QESH_MSG_BUILD_STATE, wParam, lParam, 0);
    return 1;
}

int32_t QeshShowFindReplaceDialog(const char* projectFolder, const char* configuration,
                                  const char* resource, const char* pou, const char* text,
                                  int32_t scope, intptr_t owner) {
    // The parts are joined by hand so that all three separators remain: folder "/p" and
    // configuration "C" with nothing else give "/p/C//", and each part keeps its place.
    Context ctx;
    // The workbench splits this name as a POU source path (parts may be empty).
    ctx.fileName = In(projectFolder) + "/" + In(configuration) + "/" + In(resource) + "/" + In(pou);
    ctx.search = In(text);
    Delivery d = Deliver(kWorkbench, QESH_MSG_FIND_REPLACE, scope, owner, kWaitAnswer, ctx);
    return d.status == 1 ? d.answer : 0;
}

// ---- Browser and tools -------------------------------------------------------------

namespace {

// Shared by the browse calls below. A folder is required except for the stop request, which passes
// null. The request is not waited for, so 1 means that the workbench received it, not that it has
// been carried out.
int32_t BrowseRequest(int32_t kind, const char* folder, int32_t flag) {
    Context ctx;
    ctx.fileName = In(folder);
    if (kind != QESH_BROWSE_STOP && ctx.fileName.empty()) return 0;
    Delivery d = Deliver(kWorkbench, QESH_MSG_BROWSE_REQUEST, kind, flag != 0 ? 1 : 0, 0, ctx);
    return d.status == 1 ? 1 : 0;
}

}  // namespace

int32_t QeshBrowse(const char* folder, int32_t flag) { return BrowseRequest(QESH_BROWSE_SHOW, folder, flag); }

int32_t QeshBrowseStartHidden(const char* folder, int32_t flag) {
    return BrowseRequest(QESH_BROWSE_HIDDEN, folder, flag);
}

int32_t QeshBrowseUpdate(const char* folder, int32_t flag) {
    return BrowseRequest(QESH_BROWSE_UPDATE, folder, flag);
}

int32_t QeshBrowseUpdateStop(void) { return BrowseRequest(QESH_BROWSE_STOP, nullptr, 0); }

int32_t QeshIsBrowserOpen(int32_t flag) {
    (void)flag;
    // The browser counts as open while it is registered with the service, so without a service the
    // result is 0.
    return QeshIsProgramRegistered(kBrowser);
}

int32_t QeshBrowseInfo(int32_t wParam, int32_t lParam) {
    BroadcastMessage(QESH_MSG_BROWSE_INFO, wParam, lParam, 0);
    return 1;
}

int32_t QeshIsEventsViewerOpen(int32_t flag) {
    (void)flag;
    return 0;
}

int32_t QeshEventsLogger(const char* projectFolder) {
    (void)projectFolder;
    return 0;
}

int32_t QeshEventsViewer(const char* projectFolder) {
    (void)projectFolder;
    return 0;
}

int32_t QeshFerrunVariables(const char* projectFolder, const char* mode, int32_t advancedOptions) {
    std::string m = In(mode);
    // The mode must be exactly "e" or "i". A null or longer text is refused before the program is
    // looked for.
    if (!projectFolder || !projectFolder[0] || (m != "e" && m != "i")) return 0;
    auto program = FindProgram("Ferrun");
    if (!program) return 0;
    // Everything goes into one argument separated by commas. Mode "e" with option 1 gives the path
    // of PrjLibrary.mdb followed by ",e,1".
    std::string argument = plat::paths::Join(In(projectFolder), "PrjLibrary.mdb") + "," + m + "," +
                           std::to_string(advancedOptions);
    // The result of SpawnChild is returned as it is, not reduced to 0 or 1 as in EditWith.
    return SpawnChild(*program, {*program, argument});
}

// ---- Entered attributes ------------------------------------------------------------

int32_t QeshSetProjectEnteredAttributes(const char* password, int32_t status) {
    // The project needs no numbers to identify it, so library and reference are 0, here and in the
    // matching Get and Free calls.
    return SetAttributes(AttrKind::Project, 0, 0, password, nullptr, status);
}

int32_t QeshGetProjectEnteredAttributes(char* password, int32_t size, int32_t* status) {
    // There is no second text for a project. Out ignores the null buffer.
    return GetAttributes(AttrKind::Project, 0, 0, password, size, nullptr, 0, status);
}

int32_t QeshFreeProjectEnteredAttributes(void) { return FreeAttributes(AttrKind::Project, 0, 0); }

int32_t QeshSetResourceEnteredAttributes(int32_t library, int32_t resource, const char* password,
                                         const char* second, int32_t status) {
    // The kind is sent along with the numbers, so resource 5 and POU 5 of the same library remain
    // separate requests.
    return SetAttributes(AttrKind::Resource, library, resource, password, second, status);
}

int32_t QeshGetResourceEnteredAttributes(int32_t library, int32_t resource, char* password,
                                         int32_t size, char* second, int32_t secondSize,
                                         int32_t* status) {
    return GetAttributes(AttrKind::Resource, library, resource, password, size, second, secondSize,
                         status);
}

int32_t QeshFreeResourceEnteredAttributes(int32_t library, int32_t resource) {
    return FreeAttributes(AttrKind::Resource, library, resource);
}

int32_t QeshSetPOUEnteredAttributes(int32_t library, int32_t pou, const char* password,
                                    int32_t status) {
    return SetAttributes(AttrKind::Pou, library, pou, password, nullptr, status);
}

int32_t QeshGetPOUEnteredAttributes(int32_t library, int32_t pou, char* password, int32_t size,
                                    int32_t* status) {
    return GetAttributes(AttrKind::Pou, library, pou, password, size, nullptr, 0, status);
}

int32_t QeshFreePOUEnteredAttributes(int32_t library, int32_t pou) {
    return FreeAttributes(AttrKind::Pou, library, pou);
}

int32_t QeshSetEnteredAttributesList(const QeshEnteredAttribute* entries, int32_t count) {
    return SetAttributesList(entries, count);
}

int32_t QeshIsValidPOUSourcePassword(const char* projectFolder, const char* protection,
                                     const char* configuration, const char* resource,
                                     const char* pou, const char* password) {
    (void)protection;
    if (!password || !password[0] || !projectFolder || !projectFolder[0] ||
        !PlainName(In(configuration)) || !PlainName(In(resource)) || !PlainName(In(pou)))
        return 0;
    // Builds folder, configuration, resource and POU as nested levels with ".stf" added to the
    // last. The PlainName checks must come first, because they ensure that each name adds exactly
    // one level.
    std::string source = plat::paths::Join(
        plat::paths::Join(plat::paths::Join(In(projectFolder), In(configuration)), In(resource)),
        In(pou) + ".stf");
    return QeshExistFBPath(source.c_str());
}

}  // extern "C"

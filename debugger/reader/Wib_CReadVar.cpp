/*
 * Links variables of a debugged target into a Wib_CReadVarList, keeps a record per linked variable
 * and passes value changes to an owner window. An add asks the list first, then stores the record
 * under an upper-case key of configuration, resource and name. QipCallback copies an event's texts
 * into a queue guarded by m_lock and messages the owner, which takes entries from the front.
 * Forcing reads the variable, asks a process-wide dialog object and then writes or locks through
 * the list. After an end event RenewBrokenLink replaces the list, and item ids start again at 0.
 * InitRead supplies the project and the windows.
 */
#include "debugger/reader/Wib_CReadVar.h"

#include "debugger/debug/Wib_Strings.h"
#include "debugger/reader/Wib_DeclaredNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/settings/LanguageFolder.h"

namespace wib_readvar {

// Separators and markers of the reader's texts.
constexpr std::string_view kKeySeparator = ":";
constexpr char kPouSeparator = '@';
constexpr std::string_view kHexPrefix = "16#";
constexpr std::string_view kOctPrefix = "8#";
constexpr std::string_view kBinPrefix = "2#";
// Put before a variable's name to address its physical twin, which has an item and a record of its
// own.
constexpr std::string_view kIoPrefix = "__PHY_";
// Passed through as it is by _FormatVarValue, whatever the type of the variable.
constexpr std::string_view kRefresh = "??REFRESH??";
constexpr const char* kDebugFileName = "Debug.txt";
constexpr const char* kErrorFileName = "PyxWib.err";
constexpr const char* kWriteTitle = "Write ";

// Statuses of an add that are not reported: the resource has no such
// variable, or it cannot be linked, or the data server does not run yet
// (debugging is starting: the variable is linked once it runs).
constexpr int32_t kUnknownVariable = -541;
constexpr int32_t kNotLinkable = -553;
constexpr int32_t kNoServer = -518;
bool IsQuietAddFailure(int32_t status) {
    return status == kUnknownVariable || status == kNotLinkable || status == kNoServer;
}
// The I/O flag of a variable and of its physical twin.
constexpr uint16_t kIoVariable = 1;

// Type names of the base type codes (BOOL has its own dialogs).
constexpr const char* kTypeNames[] = {
    "",     "",      "SINT", "DINT",  "REAL",  "TIME", "STRING", "INT",
    "LINT", "USINT", "UINT", "UDINT", "ULINT", "DATE", "LREAL",
};

// The server's type codes and their base codes (others are kept).
constexpr std::pair<int32_t, uint16_t> kTargetTypes[] = {
    {1, WIB_TYPE_BOOL},  {2, WIB_TYPE_SINT},   {3, WIB_TYPE_DINT},  {4, WIB_TYPE_TIME},
    {5, WIB_TYPE_REAL},  {6, WIB_TYPE_STRING}, {8, WIB_TYPE_USINT}, {9, WIB_TYPE_INT},
    {10, WIB_TYPE_UINT}, {11, WIB_TYPE_UDINT}, {12, WIB_TYPE_LINT}, {13, WIB_TYPE_ULINT},
    {14, WIB_TYPE_DATE}, {15, WIB_TYPE_LREAL},
};

// How an integer type's literals are turned into decimal text.
enum class IntegerKind { None, Signed32, Signed64, Unsigned32, Unsigned64 };
// The short unsigned types share the signed 32-bit group because their values, at most 65535, fit
// in it; UDINT reaches 4294967295 and needs the unsigned one. None also means "not an integer" to
// IsIntegerType, so a new integer type has to be added here before it is displayed or converted as
// one.
IntegerKind IntegerKindOf(uint16_t type) {
    switch (type) {
        case WIB_TYPE_SINT:
        case WIB_TYPE_DINT:
        case WIB_TYPE_INT:
        case WIB_TYPE_USINT:
        case WIB_TYPE_UINT:
        case WIB_TYPE_SIGNED_A:
        case WIB_TYPE_SIGNED_B:
            return IntegerKind::Signed32;
        case WIB_TYPE_LINT:
            return IntegerKind::Signed64;
        case WIB_TYPE_UDINT:
        case WIB_TYPE_UNSIGNED_32:
            return IntegerKind::Unsigned32;
        case WIB_TYPE_ULINT:
        case WIB_TYPE_UNSIGNED_64:
            return IntegerKind::Unsigned64;
        default:
            return IntegerKind::None;
    }
}
// The integer types whose server text is hexadecimal digits followed by the
// decimal value in parentheses.
bool IsIntegerType(uint16_t type) { return IntegerKindOf(type) != IntegerKind::None; }
// The types that a new display format changes.
bool IsNumericType(uint16_t type) {
    return IsIntegerType(type) || type == WIB_TYPE_REAL || type == WIB_TYPE_LREAL;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Value texts are at most this long, as the callers' buffers are.
constexpr size_t kMaxValueText = Qip_ObjsList::kValueTextSize - 1;
void CutToValueText(std::string& text) {
    if (text.size() > kMaxValueText) text.resize(kMaxValueText);
}

// A REAL (float) or LREAL (double) text in the display form.
template <class Real>
struct RealFormat {
    // A printf format for one double, which Scientific passes for both types. The number of digits
    // suits the precision of Real.
    const char* mantissaFormat;
    Real tenth;
};

// Scientific notation: a mantissa of one digit before the point.
template <class Real>
std::string Scientific(Real value, const RealFormat<Real>& format) {
    // The value must be finite, since infinity times a tenth stays infinite and the loop would not
    // end. As a float, 1234.5 is scaled to 1.2345 in three steps and gives "1.23450E+3".
    Real magnitude = std::fabs(value);
    int exponent = 0;
    while (magnitude >= Real(10)) {
        magnitude *= format.tenth;
        ++exponent;
    }
    // Zero never reaches 1 by multiplying, so it is left out here and comes out with exponent 0.
    while (magnitude < Real(1) && magnitude != Real(0)) {
        magnitude *= Real(10);
        --exponent;
    }
    // The sign was dropped for the scaling and is put back before printing.
    if (value < 0) magnitude = -magnitude;
    char mantissa[64];
    std::snprintf(mantissa, sizeof mantissa, format.mantissaFormat, double(magnitude));
    return std::string(mantissa) + (exponent < 0 ? "E-" : "E+") +
           std::to_string(std::abs(exponent));
}

// `text` with exactly `decimals` digits after its point: cut (no rounding)
// or padded with zeros.
std::string FixedDecimals(std::string text, size_t decimals) {
    // With two decimals "3.14159" becomes "3.14" and "3" becomes "3.00"; with three, "3.1" becomes
    // "3.100". resize does the cutting and the padding in one step.
    const size_t point = text.find('.');
    if (point == std::string::npos) return text + "." + std::string(decimals, '0');
    text.resize(point + decimals + 1, '0');
    return text;
}

// A value in exponent form "m.mmmE-e" written with its point moved e places
// to the left and `decimals` digits after it (no rounding).
std::string ShiftedLeft(const std::string& text, size_t exponentAt, long exponent,
                        size_t decimals) {
    // Works on the digits as text, so no binary rounding gets in. "1.25E-2" with 3 decimals: the
    // digits are 125 with the point after 1, the new point is 1 - 2 = -1, which gives "0.0125",
    // cut to "0.012".
    std::string mantissa = text.substr(0, exponentAt);
    std::string sign;
    // The sign is set aside so that it does not count as a digit before the point; a plus sign is
    // dropped.
    if (!mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == '+')) {
        if (mantissa[0] == '-') sign = "-";
        mantissa.erase(0, 1);
    }
    const size_t point = mantissa.find('.');
    const long whole = long(point == std::string::npos ? mantissa.size() : point);
    if (point != std::string::npos) mantissa.erase(point, 1);
    const long newPoint = whole - exponent;
    // At or left of the first digit, zeros fill the gap after "0."; otherwise the point goes
    // between the digits, so "12.5E-1" becomes "1.25".
    std::string fixed = newPoint <= 0 ? "0." + std::string(size_t(-newPoint), '0') + mantissa
                                      : mantissa.substr(0, size_t(newPoint)) + "." +
                                            mantissa.substr(size_t(newPoint));
    return sign + FixedDecimals(fixed, decimals);
}

// Chooses the display form from the text received. A plain number gets fixed decimals, or
// scientific notation when decimals is 0. A negative exponent is written out as a fixed number if
// decimals are wanted, and other exponent forms are returned in upper case.
template <class Real>
std::string FormatReal(const std::string& received, uint16_t decimals,
                       const RealFormat<Real>& format) {
    const std::string text = plat::text::ToUpperAscii(received);
    // Keeps the marker and three letters after it and drops what follows: "1.#INF00" becomes
    // "1.#INF".
    if (const size_t hash = text.find(".#"); hash != std::string::npos)
        return text.substr(0, hash + 5);
    // Infinities and non-numbers are shown as the server wrote them.
    const double read = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(read)) return text;
    const size_t plus = received.find("E+");
    const size_t minus = received.find("E-");
    if (plus == std::string::npos && minus == std::string::npos) {
        if (decimals == 0) return Scientific(Real(read), format);
        return FixedDecimals(text, decimals);
    }
    if (minus == std::string::npos || decimals == 0) return text;
    const long exponent = std::strtol(text.c_str() + minus + 2, nullptr, 10);
    // With one digit before the point, such a value is too small to show a digit: 9.9E-4 with 3
    // decimals is 0.00099, cut to "0.000". The sign is not kept.
    if (exponent > long(decimals)) return "0." + std::string(decimals, '0');
    return ShiftedLeft(text, minus, exponent, decimals);
}

// The trace file of a resource's folder; none without a project folder or
// for names that would lead out of it.
std::string DebugFileOf(const std::string& project, const std::string& configuration,
                        const std::string& resource) {
    // An empty result turns tracing off, because _OpenDebugFile gives up on an empty path. The
    // same happens when JoinName yields nothing for either name.
    if (project.empty()) return {};
    const auto conf = plat::paths::JoinName(plat::paths::ToNative(project), configuration);
    const auto res = conf ? plat::paths::JoinName(*conf, resource) : std::nullopt;
    return res ? plat::paths::Join(*res, kDebugFileName) : std::string();
}

constexpr RealFormat<float> kRealFormat{"%.5f", 0.1f};
constexpr RealFormat<double> kLRealFormat{"%.14f", 0.1};

}  // namespace wib_readvar

using namespace wib_readvar;

// ---------------------------------------------------------------------------
// The process-wide dialogs

namespace {
// Used whenever no other dialogs are set, so g_dialogs is never null and the getter can
// dereference it.
Wib_IReadVarDialogs g_headlessDialogs;
Wib_IReadVarDialogs* g_dialogs = &g_headlessDialogs;
}  // namespace

// The pointer is only stored, not owned: the object must live as long as it is set. Passing null
// goes back to the headless dialogs.
void Wib_SetReadVarDialogs(Wib_IReadVarDialogs* dialogs) {
    g_dialogs = dialogs ? dialogs : &g_headlessDialogs;
}
Wib_IReadVarDialogs& Wib_GetReadVarDialogs() { return *g_dialogs; }

// ---------------------------------------------------------------------------
// Life

Wib_CReadVar::Wib_CReadVar() : m_pVarList(std::make_unique<Wib_CReadVarList>()) {}

// The list was given `this` as its callback target, so the callback has to be off before the
// queue, the lock and the records are destroyed.
Wib_CReadVar::~Wib_CReadVar() {
    // The list's callback may run again after a new connection even when the
    // reader learnt that the old one broke: the link's own state decides.
    if (m_pVarList->CallbackActive()) _DeactivateCallBack();
    m_pVarList.reset();
    _DeleteAllDataVar();
    if (m_pDebugFile) std::fclose(m_pDebugFile);
}

// Both windows are kept as plain pointers and must stay alive while the reader can still message
// them. Either may be null, in which case its messages are not sent.
int Wib_CReadVar::InitRead(Wib_IReadVarWindow* owner, const std::string& projectPath,
                           Wib_IReadVarWindow* messages) {
    m_pOwner = owner;
    m_strProjectPath = projectPath;
    m_pMessages = messages;
    m_pVarList->SetProject(projectPath);
    return 1;
}

// InitRead tells the project only to the list that exists at that time, so each later list gets it
// here. Callers switch off the old callback, clear the records and set m_lNextItemId back to 0
// around this call, because item ids belong to one list.
void Wib_CReadVar::_NewVarList() {
    m_pVarList = std::make_unique<Wib_CReadVarList>();
    m_pVarList->SetProject(m_strProjectPath);
}

void Wib_CReadVar::_DeactivateCallBack() {
    // The list receives the step as a function and decides when it runs. It drops the owner's
    // waiting messages; the entries in m_listChanges are not touched here.
    m_pVarList->DeactivateCallback([this] {
        if (m_pOwner) m_pOwner->DropChangeMessages();
    });
}

// ---------------------------------------------------------------------------
// Adding and removing variables

std::string Wib_CReadVar::MakeKey(const std::string& configuration, const std::string& resource,
                                  const std::string& name) {
    // "Conf1", "Res1" and "Count@Main" give "CONF1:RES1:COUNT@MAIN". Upper case makes lookups
    // independent of spelling, so the map must be accessed only with keys built here. The POU
    // stays in the key and keeps equal names of two POUs apart.
    return plat::text::ToUpperAscii(configuration + std::string(kKeySeparator) + resource +
                                    std::string(kKeySeparator) + name);
}

std::string Wib_CReadVar::NameOf(const std::string& name) {
    // "Count@Main" gives "Count". Without a separator find returns npos and substr keeps the whole
    // name.
    return name.substr(0, name.find(kPouSeparator));
}

std::string Wib_CReadVar::PouOf(const std::string& name) {
    const size_t at = name.find(kPouSeparator);
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

std::string Wib_CReadVar::_AddPrefixToIOVar(const std::string& name) {
    return std::string(kIoPrefix) + name;
}

uint16_t Wib_CReadVar::_ConvertTypeTargetToBase(int32_t targetType) {
    // Server code 8 becomes WIB_TYPE_USINT, while 7, which is not in the table, stays 7. An
    // unlisted code is cut to 16 bits.
    for (const auto& [target, base] : kTargetTypes)
        if (target == targetType) return base;
    return static_cast<uint16_t>(targetType);
}

std::string Wib_CReadVar::_ConvertWTypeToStrType(uint16_t type) {
    // The type code is the index, so the order of kTypeNames matters: 3 gives "DINT". Codes beyond
    // the table give an empty name instead of reading past its end.
    return type < std::size(kTypeNames) ? kTypeNames[type] : "";
}

// Links the variable and asks for its type. A negative result from either request means failure,
// and `type` is then left as it was.
int32_t Wib_CReadVar::_AddVarInQipList(const std::string& configuration,
                                       const std::string& resource, const std::string& name,
                                       uint16_t& type) {
    const int32_t status = m_pVarList->AddVariable(m_lNextItemId, configuration, resource, name);
    if (status < 0) return status;
    // The id is used up as soon as the list has accepted the item, even if the type request then
    // fails; otherwise the next variable would be added under an id already in use.
    const int32_t added = m_lNextItemId++;
    int32_t targetType = 0;
    const int32_t typed = m_pVarList->GetVariableType(added, &targetType);
    if (typed >= 0) type = _ConvertTypeTargetToBase(targetType);
    return typed;
}

void Wib_CReadVar::_FillMapDataVar(const std::string& name, const std::string& resource,
                                   const std::string& configuration, uint16_t type,
                                   uint16_t ioFlag) {
    // A record that already exists under the key is filled again rather than replaced, so a
    // variable added anew keeps its user value and pointers to its record stay valid.
    std::unique_ptr<Wib_CDataVar>& record = m_mapDataVar[MakeKey(configuration, resource, name)];
    if (!record) record = std::make_unique<Wib_CDataVar>();
    record->PutVarName(name);
    record->PutResName(resource);
    record->PutConfName(configuration);
    record->PutType(type);
    record->PutIOFlag(ioFlag);
    // The add has already advanced m_lNextItemId, so the new item has the number before it. This
    // must therefore run directly after a successful _AddVarInQipList, with no other add between.
    record->PutItemId(m_lNextItemId - 1);
}

int32_t Wib_CReadVar::_AddOne(const std::string& name, const std::string& resource,
                              const std::string& configuration, uint16_t ioFlag) {
    // The server knows configurations and resources by their names in
    // upper case, and so does the record.
    const std::string conf = plat::text::ToUpperAscii(configuration);
    const std::string res = plat::text::ToUpperAscii(resource);
    uint16_t type = 0;
    const int32_t status = _AddVarInQipList(conf, res, name, type);
    if (status < 0) return status;
    _FillMapDataVar(name, res, conf, type, ioFlag);
    // The flag is set along with each new list, and the callback is requested only now that the
    // list holds a variable.
    if (m_bCallbackPending) _ActiveCallBack();
    return status;
}

int Wib_CReadVar::AddVarInList(const std::string& name, const std::string& resource,
                               const std::string& configuration, const std::string& pou,
                               int32_t unused, uint16_t ioFlag) {
    (void)pou, (void)unused;
    // Selects the trace file for all later TraceDebug calls as well, so the trace follows the
    // resource of the variable last added here.
    m_strDebugFile = DebugFileOf(m_strProjectPath, configuration, resource);
    const int32_t status = _AddOne(name, resource, configuration, ioFlag);
    if (status < 0) {
        TraceDebug("AddVarInList", "Add variable : " + name + " : failed.");
        // Kept after any failure, reported or not, so that LinkPending can try again. The caller
        // gets 0 in both cases; a quiet failure only spares the message.
        _KeepPending({name, resource, configuration, ioFlag, false});
        if (!IsQuietAddFailure(status)) ReadVarError(status, name, WIB_STR_ADD_VARIABLE_FAILED);
        return 0;
    }
    TraceDebug("AddVarInList", "Add variable : " + name + " : success.");
    return 1;
}

int Wib_CReadVar::AddIOVarInList(const std::string& name, const std::string& resource,
                                 const std::string& configuration, int32_t unused) {
    (void)unused;
    int32_t status = _AddOne(name, resource, configuration, kIoVariable);
    const bool quiet = IsQuietAddFailure(status);
    // Marked as I/O so that LinkPending adds the physical twin too once the variable can be
    // linked.
    if (status < 0) _KeepPending({name, resource, configuration, kIoVariable, true});
    if (status >= 0 || quiet) {
        const int32_t twin = _AddOne(_AddPrefixToIOVar(name), resource, configuration, kIoVariable);
        // The twin's status counts only if the variable itself was linked; otherwise the
        // variable's own failure remains the result.
        if (status >= 0) status = twin;
    }
    if (status < 0 && !quiet) {
        ReadVarError(status, name, WIB_STR_ADD_VARIABLE_FAILED);
        return 0;
    }
    return status < 0 ? 0 : 1;
}

void Wib_CReadVar::_KeepPending(const Pending& pending) {
    // Compared by key, so spellings that differ only in case are one variable. The entry kept
    // first wins, with its I/O mark, and repeated adds do not lengthen the list.
    const std::string key = MakeKey(pending.configuration, pending.resource, pending.name);
    for (const Pending& kept : m_pending)
        if (MakeKey(kept.configuration, kept.resource, kept.name) == key) return;
    m_pending.push_back(pending);
}

bool Wib_CReadVar::RenewBrokenLink(bool keepVariables) {
    // The handles belong to the server that went away; the link connects
    // again as a new client with its next link request, once a server
    // answers (the next session's, which may not serve the target yet).
    if (!m_bLinkBroken || !Qip_Link::ServerAnswers()) return false;
    // The names have to be collected before the records are deleted below. Without keepVariables
    // nothing is collected, and the pending names are dropped too.
    std::vector<Pending> again;
    if (keepVariables) {
        // Records with item id -1 belong to removed variables and are not linked again. A physical
        // twin has its own record and comes along by itself, hence `io` is false here; true would
        // add it twice.
        for (const auto& [key, record] : m_mapDataVar)
            if (record && record->GetItemId() >= 0)
                again.push_back({record->GetVarName(), record->GetResName(), record->GetConfName(),
                                 record->GetIOFlag(), false});
        for (const Pending& kept : m_pending) again.push_back(kept);
    }
    // The callback goes off while the old list still exists, then the list and its records go. Ids
    // start at 0 again with the new list, so no record with an old id may survive.
    if (m_pVarList->CallbackActive()) _DeactivateCallBack();
    m_pVarList.reset();
    _DeleteAllDataVar();
    _NewVarList();
    m_bCallbackPending = 1;
    m_bCallbackActive = 0;
    m_lNextItemId = 0;
    m_bLinkBroken = 0;
    m_pending.clear();
    // _KeepPending filters duplicates, so a variable that was both recorded and pending is
    // requested once. Nothing is linked here; that is the work of LinkPending.
    for (const Pending& next : again) _KeepPending(next);
    TraceDebug("RenewBrokenLink", "New variable list after the connection broke");
    return true;
}

// Gives the number of variables linked by this call, and 0 while a broken link cannot be renewed
// yet. It is meant to be called repeatedly until nothing is pending.
int Wib_CReadVar::LinkPending() {
    if (m_bLinkBroken && !RenewBrokenLink(true)) return 0;
    // Each call goes on until a variable still fails: a target that does
    // not answer costs one request per call, not one per variable. The one
    // that failed goes last, so that a name the target never knows keeps
    // none of the others waiting.
    int linked = 0;
    // With A, B, X, C pending and X unknown to the target, the first call links A and B, moves X
    // behind C and stops. The next call links C, fails on X again and stops.
    while (!m_pending.empty()) {
        const Pending next = m_pending.front();
        m_pending.erase(m_pending.begin());
        if (_AddOne(next.name, next.resource, next.configuration, next.ioFlag) < 0) {
            m_pending.push_back(next);
            break;
        }
        // The twin's status is not looked at: the entry is done once the variable itself is
        // linked.
        if (next.io)
            _AddOne(_AddPrefixToIOVar(next.name), next.resource, next.configuration, kIoVariable);
        TraceDebug("LinkPending", "Add variable : " + next.name + " : success.");
        ++linked;
        // Queues the present value like a change, so the owner learns it without depending on an
        // event.
        if (const Wib_CDataVar* record =
                FindDataVar(MakeKey(next.configuration, next.resource, next.name)))
            _QueueCurrentValue(*record);
    }
    return linked;
}

bool Wib_CReadVar::_QueueCurrentValue(const Wib_CDataVar& record) {
    std::string value, physical;
    // A value that cannot be read leaves the queue as it is and sends no message.
    if (_GetValueFromQip(record.GetItemId(), record.GetType(), value, physical) != 0) return false;
    auto change = std::make_unique<Wib_CVarChange>();
    change->PutVarName(record.GetVarName());
    // These texts are already formatted, while QipCallback queues them as received. FormatChange
    // runs over both, and a formatted integer passes unchanged because it has no '(' left: "16#FF"
    // stays "16#FF".
    change->PutValue(value);
    change->PutPhysicalValue(physical);
    change->PutPouName(PouOf(record.GetVarName()));
    change->PutResName(record.GetResName());
    change->PutConfName(record.GetConfName());
    _AppendChange(std::move(change));
    return true;
}

void Wib_CReadVar::_ActiveCallBack() {
    // Cleared before the request, so a failed activation is reported once and not again with each
    // further add.
    m_bCallbackPending = 0;
    TraceDebug("_ActiveCallBack", "Active call back request");
    const int32_t status = m_pVarList->ActivateCallbackObj(this);
    if (status < 0) {
        ReadVarError(status, "", WIB_STR_CALLBACK_FAILED);
        return;
    }
    m_bCallbackActive = 1;
}

void Wib_CReadVar::RemoveVar(const std::string& configuration, const std::string& resource,
                             const std::string& name) {
    struct Removal {
        std::string name;
        const char* function;
        const char* failure;
    };
    // The twin is handled for any variable; one without a twin has no record under that key and is
    // skipped in the loop.
    const Removal removals[] = {
        {name, "RemoveVar", ": remove variable failed!\n"},
        {_AddPrefixToIOVar(name), "RemoveIOVar", ": remove IO variable failed!\n"},
    };
    // The pending entry goes first, or LinkPending would bring the variable back later.
    const std::string removedKey = MakeKey(configuration, resource, name);
    std::erase_if(m_pending, [&](const Pending& p) {
        return MakeKey(p.configuration, p.resource, p.name) == removedKey;
    });
    for (const Removal& removal : removals) {
        const std::string key = MakeKey(configuration, resource, removal.name);
        TraceDebug("RemoveVar", "Remove variable : " + key + " request");
        Wib_CDataVar* record = FindDataVar(key);
        // A variable removed before has no item left; its item id -1 would
        // stand for every item of the list.
        if (!record || record->GetItemId() < 0) continue;
        const int32_t status = m_pVarList->RemoveVariable(record->GetItemId());
        // On failure the record keeps its item id, because the list still holds the item. The loop
        // goes on to the twin.
        if (status < 0) {
            TraceDebug(removal.function, std::to_string(status) + ": " +
                                             std::to_string(record->GetItemId()) + " : " +
                                             removal.name + removal.failure);
            continue;
        }
        // Reset and not erased: the record stays in the map with item id -1, keeps its I/O flag
        // and user value, and is filled again if the variable returns.
        record->Reset();
        TraceDebug("RemoveVar", "Remove variable : " + key + " " + removal.name);
    }
}

int Wib_CReadVar::RemoveAllVar() {
    m_pending.clear();
    // While the link is broken only the pending names go; replacing the list is left to
    // RenewBrokenLink.
    if (m_bLinkBroken) return 0;
    m_pVarList->RemoveAllVariables();
    if (m_pVarList->CallbackActive()) _DeactivateCallBack();
    m_pVarList.reset();
    _DeleteAllDataVar();
    // Makes the next successful add activate the callback on the new list. The old activation
    // ended with the old list.
    m_bCallbackPending = 1;
    _NewVarList();
    m_bCallbackActive = 0;
    m_lNextItemId = 0;
    TraceDebug("RemoveAllVar", "RemoveAll variable \n");
    return 1;
}

void Wib_CReadVar::_DeleteDataVar(const std::string& key) { m_mapDataVar.erase(key); }

void Wib_CReadVar::_DeleteAllDataVar() { m_mapDataVar.clear(); }

// The map keeps ownership. The pointer stays valid through Reset and refilling, and ends when the
// map entry is deleted.
Wib_CDataVar* Wib_CReadVar::FindDataVar(const std::string& key) {
    const auto found = m_mapDataVar.find(key);
    return found == m_mapDataVar.end() ? nullptr : found->second.get();
}

int32_t Wib_CReadVar::FindIdOfVar(const std::string& key) {
    const Wib_CDataVar* record = FindDataVar(key);
    // -1 stands for an unknown variable and also for one whose record was reset by RemoveVar.
    return record ? record->GetItemId() : -1;
}

int Wib_CReadVar::_FindVarToForce(const std::string& key, uint16_t& type, uint16_t& ioFlag,
                                  int32_t& itemId) {
    const Wib_CDataVar* record = FindDataVar(key);
    // The three outputs are left untouched when there is no record.
    if (!record) return 0;
    type = record->GetType();
    ioFlag = record->GetIOFlag();
    itemId = record->GetItemId();
    return 1;
}

// ---------------------------------------------------------------------------
// Changes

void Wib_CReadVar::QipCallback(int32_t userId, int32_t eventKind) {
    // The end event comes without a variable and is handled before the check of userId. It only
    // sets the flags: the list is still in use by this call, so replacing it waits for
    // RenewBrokenLink.
    if (eventKind == QIP_EVENT_END) {
        // The server or the connection went: nothing more comes, and the
        // link's requests fail until it connects again.
        // (A server that stopped in order is the end of debugging, not a fault.)
        ReadVarError(1, "", m_pVarList->EndedByServer() ? WIB_STR_DATA_SERVER_STOPPED
                                                        : WIB_STR_COMMUNICATION_BROKEN);
        m_bCallbackActive = 0;
        m_bLinkBroken = 1;
        return;
    }
    // userId is the item id given at the add, so valid ones run from 0 to m_lNextItemId - 1.
    if (eventKind != QIP_EVENT_VALUE_CHANGE || userId < 0 || userId >= m_lNextItemId) return;
    // The variable's names and texts are copied under the list's event lock, so they belong
    // together. m_lock is taken only after that lock has been released, which means the two are
    // not nested here.
    auto change = m_pVarList->UnderEventLock([&]() -> std::unique_ptr<Wib_CVarChange> {
        char value[Qip_ObjsList::kValueTextSize] = {};
        char physical[Qip_ObjsList::kValueTextSize] = {};
        const Qip_SVariable* variable = m_pVarList->Variable(userId);
        if (!variable ||
            m_pVarList->ReadSharedValue(userId, QIP_SHARED_VALUE_TEXT, value, physical) != 0)
            return nullptr;
        auto entry = std::make_unique<Wib_CVarChange>();
        entry->PutConfName(variable->configuration);
        entry->PutResName(variable->resource);
        entry->PutVarName(variable->name);
        entry->PutPouName(PouOf(variable->name));
        entry->PutValue(value);
        entry->PutPhysicalValue(physical);
        return entry;
    });
    // Empty if the item is gone or its shared value could not be read; then nothing is queued and
    // the owner hears nothing.
    if (!change) return;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // Kept apart from the queue, so GetConfName and GetResName can still answer after the
        // entry has been taken.
        m_strLastConf = change->GetConfName();
        m_strLastRes = change->GetResName();
        m_strLastName = change->GetVarName();
        m_strLastValue = change->GetValue();
        m_strLastPhysical = change->GetPhysicalValue();
    }
    _AppendChange(std::move(change));
}

void Wib_CReadVar::_AppendChange(std::unique_ptr<Wib_CVarChange> change) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_listChanges.push_back(std::move(change));
    }
    // Called after m_lock has been released, so the lock is not held while the window's own code
    // runs.
    _NotifyOwner();
}

void Wib_CReadVar::_NotifyOwner() {
    if (m_pOwner) m_pOwner->OnReadVarMessage(WIB_MSG_READVAR_CHANGED, {});
}

// Moves the oldest entry out to the caller, who then owns it; null means the queue is empty. The
// texts are as queued, and FormatChange gives them their display form.
std::unique_ptr<Wib_CVarChange> Wib_CReadVar::TakeOldestChange() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_listChanges.empty()) return nullptr;
    std::unique_ptr<Wib_CVarChange> oldest = std::move(m_listChanges.front());
    m_listChanges.pop_front();
    return oldest;
}

void Wib_CReadVar::FormatChange(const Wib_CVarChange& change, std::string& value,
                                std::string& physical) {
    // The type comes from the record at the time of this call, and base and decimals are the
    // current ones, so an entry queued before a change of format is shown in the new format.
    value = _FormatVarValue(change.GetConfName(), change.GetResName(), change.GetVarName(),
                            change.GetValue());
    physical = _FormatVarValue(change.GetConfName(), change.GetResName(), change.GetVarName(),
                               change.GetPhysicalValue());
}

// Shows the formatted front entry to `take` under m_lock and removes it only if `take` returns
// true. That lets several getter calls share one entry. With an empty queue `take` is not called,
// so the caller's outputs keep their values.
template <class Take>
bool Wib_CReadVar::_LookAtOldest(Take&& take) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_listChanges.empty()) return false;
    Wib_CVarChange& oldest = *m_listChanges.front();
    std::string value, physical;
    FormatChange(oldest, value, physical);
    if (take(oldest, value, physical)) m_listChanges.pop_front();
    return true;
}

// Marks on the front entry record which parts were fetched. GetValue followed by GetVarName
// removes the entry on the second call. A caller who wants the POU too must ask for it before the
// second of these, or it receives the POU of the next entry.
std::string Wib_CReadVar::_TakePart(ChangePart part) {
    std::string result;
    _LookAtOldest([&](Wib_CVarChange& change, const std::string& value, const std::string&) {
        switch (part) {
            case ChangePart::Value:
            case ChangePart::Physical:
                result = value;
                change.PutValueTaken(1);
                break;
            case ChangePart::Name:
                result = NameOf(change.GetVarName());
                change.PutNameTaken(1);
                break;
            case ChangePart::Pou:
                result = change.GetPouName();
                change.PutPouTaken(1);
                break;
        }
        // The value and the name take the entry; the physical value and the
        // POU wait for the POU too.
        const bool valueAndName = change.GetValueTaken() && change.GetNameTaken();
        if (part == ChangePart::Value || part == ChangePart::Name) return valueAndName;
        return valueAndName && change.GetPouTaken() != 0;
    });
    return result;
}

std::string Wib_CReadVar::GetValue() {
    const std::string value = _TakePart(ChangePart::Value);
    TraceDebug("Get variable value:", value);
    return value;
}

std::string Wib_CReadVar::GetPhysicalValue() { return _TakePart(ChangePart::Physical); }

std::string Wib_CReadVar::GetVarName() {
    const std::string name = _TakePart(ChangePart::Name);
    TraceDebug("Get variable name: ", name);
    return name;
}

std::string Wib_CReadVar::GetPouName() {
    const std::string pou = _TakePart(ChangePart::Pou);
    TraceDebug("Get pou name: ", pou);
    return pou;
}

void Wib_CReadVar::GetChangeDataVar(std::string& configuration, std::string& resource,
                                    std::string& name, std::string& value) {
    _LookAtOldest([&](Wib_CVarChange& change, const std::string& formatted, const std::string&) {
        configuration = change.GetConfName();
        resource = change.GetResName();
        name = NameOf(change.GetVarName());
        value = formatted;
        // Value and name count as taken, but the entry leaves only if the POU was fetched before.
        // Otherwise it stays in front, and a following GetPouName returns its POU and removes it.
        change.PutValueTaken(1);
        change.PutNameTaken(1);
        return change.GetPouTaken() != 0;
    });
}

int Wib_CReadVar::GetVarChange(std::string& name, std::string& value, std::string& pou,
                               std::string& physical) {
    std::string resource, configuration;  // taken and dropped
    return GetVarChange(name, value, pou, resource, configuration, physical);
}

// Takes all parts of the oldest entry in one step and removes it, whatever marks the single
// getters left. The result is 0 with or without an entry; on an empty queue the strings stay as
// the caller set them.
int Wib_CReadVar::GetVarChange(std::string& name, std::string& value, std::string& pou,
                               std::string& resource, std::string& configuration,
                               std::string& physical) {
    _LookAtOldest([&](Wib_CVarChange& change, const std::string& formatted,
                      const std::string& formattedPhysical) {
        name = NameOf(change.GetVarName());
        value = formatted;
        pou = change.GetPouName();
        resource = change.GetResName();
        configuration = change.GetConfName();
        physical = formattedPhysical;
        return true;
    });
    return 0;
}

// Names the configuration of the last value event, not that of the entry at the front of the
// queue. The two differ when several changes are waiting.
std::string Wib_CReadVar::GetConfName() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_strLastConf;
}

std::string Wib_CReadVar::GetResName() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_strLastRes;
}

// ---------------------------------------------------------------------------
// Values

int Wib_CReadVar::IsHexValue(const std::string& text) const {
    // The length asks for at least one digit after the prefix: "16#F" passes and "16#" does not.
    // The octal and binary checks need 3 characters because their prefixes are one shorter.
    return text.size() >= 4 && StartsWith(text, kHexPrefix);
}
int Wib_CReadVar::IsOctValue(const std::string& text) const {
    return text.size() >= 3 && StartsWith(text, kOctPrefix);
}
int Wib_CReadVar::IsBinValue(const std::string& text) const {
    return text.size() >= 3 && StartsWith(text, kBinPrefix);
}

std::string Wib_CReadVar::_FormatVarValue(const std::string& configuration,
                                          const std::string& resource, const std::string& name,
                                          const std::string& value) {
    if (value == kRefresh) return value;
    const Wib_CDataVar* record = FindDataVar(MakeKey(configuration, resource, name));
    // Without a record the type is unknown, so the text is returned as received.
    return record ? _FormatVariableValue(value, record->GetType()) : value;
}

std::string Wib_CReadVar::_FormatVariableValue(const std::string& value, uint16_t type) const {
    // From "FF(255)", base 16 makes "16#FF", and other bases take what lies between the
    // parenthesis and the last character: 255. A text without '(' is returned as it is.
    if (IsIntegerType(type)) {
        const size_t open = value.find('(');
        if (open == std::string::npos) return value;
        if (m_wBase == 16) return std::string(kHexPrefix) + value.substr(0, open);
        const size_t end = value.size() - 1;
        // If '(' is the last character there is no decimal part, and the comparison keeps the
        // length from going below zero.
        return end > open ? value.substr(open + 1, end - open - 1) : std::string();
    }
    if (type == WIB_TYPE_REAL) return _FormatRealValue(value);
    if (type == WIB_TYPE_LREAL) return _FormatLRealValue(value);
    return value;
}

std::string Wib_CReadVar::_FormatRealValue(const std::string& value) const {
    return FormatReal(value, m_wDecimals, kRealFormat);
}

std::string Wib_CReadVar::_FormatLRealValue(const std::string& value) const {
    return FormatReal(value, m_wDecimals, kLRealFormat);
}

int32_t Wib_CReadVar::_GetValueFromQip(int32_t itemId, uint16_t type, std::string& value,
                                       std::string& physical) {
    std::string read, readPhysical;
    const int32_t status = m_pVarList->GetValue(itemId, &read, &readPhysical);
    // Any status other than 0 counts as no value, positive ones included, and leaves both outputs
    // untouched.
    if (status != 0) return status;
    CutToValueText(read);
    CutToValueText(readPhysical);
    value = _FormatVariableValue(read, type);
    physical = _FormatVariableValue(readPhysical, type);
    return 0;
}

// Asks the list directly and bypasses the change queue, so waiting entries are neither used nor
// removed. Gives 0 when the variable has no record or its value cannot be read.
int Wib_CReadVar::ReadVarValue(const std::string& configuration, const std::string& resource,
                               const std::string& name, std::string& value, std::string& physical) {
    uint16_t type = 0, ioFlag = 0;
    int32_t itemId = -1;
    if (!_FindVarToForce(MakeKey(configuration, resource, name), type, ioFlag, itemId)) return 0;
    return _GetValueFromQip(itemId, type, value, physical) == 0 ? 1 : 0;
}

void Wib_CReadVar::PutFormatValue(uint16_t base, uint16_t decimals) {
    PutFormat(base, decimals);
    // Texts the owner has already taken are still in the old format, so the current values are
    // queued again as if they had changed. The new format must be set first, because
    // _QueueCurrentValue formats with it.
    for (const auto& [key, record] : m_mapDataVar)
        if (IsNumericType(record->GetType())) _QueueCurrentValue(*record);
}

// ---------------------------------------------------------------------------
// Forcing

int Wib_CReadVar::ForceVarValue(const std::string& configuration, const std::string& resource,
                                const std::string& name, int lockA, int lockB, int lockC, int lockD,
                                int useGivenValue, std::string value) {
    // Cleared first, so ForceFailureText does not report the error of an earlier attempt.
    m_strForceError.clear();
    // The two literals are not variables; they count as done without a dialog.
    if (plat::text::EqualsNoCase(name, "TRUE") || plat::text::EqualsNoCase(name, "FALSE")) return 1;
    // The dialog and the messages name the variable as it was declared.
    m_strForcedName = name;
    // Done before the lookups that can fail, so the failure text can use the declared spelling as
    // well. Without a source of declared names the given name is shown.
    Wib_IDeclaredNames* names = Wib_GetDeclaredNames();
    m_strForcedShown = names ? names->Spell(configuration, resource, name) : name;
    // Ends the wait cursor on each way out of the function, the early returns included.
    struct WaitCursor {
        WaitCursor() { Wib_GetReadVarDialogs().BeginWaitCursor(); }
        ~WaitCursor() { Wib_GetReadVarDialogs().EndWaitCursor(); }
    } wait;
    const std::string key = MakeKey(configuration, resource, name);
    uint16_t type = 0, ioFlag = 0;
    int32_t itemId = -1;
    if (!_FindVarToForce(key, type, ioFlag, itemId)) return 0;
    std::string current, physical;
    // Returns with m_strForceError still empty, which ForceFailureText turns into the message that
    // the value cannot be read.
    if (_GetValueFromQip(itemId, type, current, physical) != 0) return 0;
    TraceDebug("ForceVarValue", "Force Value: " + resource + "," + name);
    const std::string typeText = std::to_string(type);
    // The value read is needed even when the caller gives one: it proves that the variable can be
    // read. The I/O flag decides between the device form and the ordinary one.
    return _Write(key, name, type, typeText, useGivenValue ? value : current, ioFlag == 1, lockA,
                  lockB, lockC, lockD)
               ? 1
               : 0;
}

std::string Wib_CReadVar::ForceFailureText(const std::string& name,
                                           const std::string& resource) const {
    // A request that failed left its own text here. If it is empty, the variable had no record or
    // could not be read. The declared spelling is used only when the name is the one last forced,
    // compared without case.
    if (!m_strForceError.empty()) return m_strForceError;
    return UnreadableToWriteText(plat::text::EqualsNoCase(name, m_strForcedName) ? m_strForcedShown : name, resource);
}

std::string Wib_CReadVar::UnreadableToWriteText(const std::string& name,
                                                const std::string& resource) {
    return "The variable " + name + " of " + resource +
           " cannot be written: its value cannot be read on the target.";
}

bool Wib_CReadVar::_Write(const std::string& key, const std::string& name, uint16_t type,
                          const std::string& typeText, const std::string& value, bool device,
                          int lockA, int lockB, int lockC, int lockD) {
    // Only the displayed name loses its POU; the key keeps it and is what finds the variable after
    // the dialog.
    const std::string shown = NameOf(plat::text::EqualsNoCase(name, m_strForcedName) ? m_strForcedShown : name);
    if (device) return _WriteDeviceVar(key, shown, type, typeText, value, lockA);
    return _WriteVar(key, shown, type, typeText, value, lockA, lockB, lockC, lockD);
}

namespace wib_readvar {

// The dialog `form` of a variable, titled "Write " and `typeName`.
Wib_SWriteDialog WriteDialog(Wib_EWriteDialog form, const std::string& typeName,
                             const std::string& key, const std::string& name,
                             const std::string& value, uint16_t type) {
    Wib_SWriteDialog dialog;
    dialog.dialog = form;
    dialog.title = kWriteTitle + typeName;
    dialog.name = name;
    dialog.key = key;
    dialog.value = value;
    dialog.type = type;
    return dialog;
}

// The BOOL form of a dialog for BOOL variables, else its value form.
Wib_EWriteDialog FormOf(bool isBool, Wib_EWriteDialog boolForm, Wib_EWriteDialog valueForm) {
    return isBool ? boolForm : valueForm;
}

constexpr std::string_view kBindingBool = "BOOLEAN";

}  // namespace wib_readvar

bool Wib_CReadVar::_WriteVar(const std::string& key, const std::string& name, uint16_t type,
                             const std::string& typeText, const std::string& value, int lockA,
                             int lockB, int lockC, int lockD) {
    (void)typeText;
    Wib_SWriteDialog dialog =
        WriteDialog(FormOf(type == WIB_TYPE_BOOL, WIB_DLG_WRITE_BOOL, WIB_DLG_WRITE_VALUE),
                    _ConvertWTypeToStrType(type), key, name, value, type);
    // Makes _AskAndWrite lock and unlock through the non-I/O requests, which also receive lockB.
    dialog.nonIo = true;
    dialog.lockA = lockA, dialog.lockB = lockB, dialog.lockC = lockC, dialog.lockD = lockD;
    return _AskAndWrite(dialog);
}

bool Wib_CReadVar::_WriteDeviceVar(const std::string& key, const std::string& name, uint16_t type,
                                   const std::string& typeText, const std::string& value,
                                   int lockA) {
    (void)typeText;
    Wib_SWriteDialog dialog =
        WriteDialog(FormOf(type == WIB_TYPE_BOOL, WIB_DLG_WRITE_BOOL, WIB_DLG_WRITE_VALUE),
                    _ConvertWTypeToStrType(type), key, name, value, type);
    dialog.lockA = lockA;
    return _AskAndWrite(dialog);
}

// Here the type arrives as a name and as a number in text form. The name alone decides between the
// BOOL form and the value form; the number becomes the type code, and atoi gives 0 for a text that
// does not start with a number.
bool Wib_CReadVar::_WriteBindingVar(const std::string& key, const std::string& name,
                                    const std::string& typeName, const std::string& typeText,
                                    const std::string& value) {
    return _AskAndWrite(WriteDialog(
        FormOf(typeName == kBindingBool, WIB_DLG_WRITE_BINDING_BOOL, WIB_DLG_WRITE_BINDING_VALUE),
        typeName, key, name, value, static_cast<uint16_t>(std::atoi(typeText.c_str()))));
}

bool Wib_CReadVar::_WriteDeviceBindingVar(const std::string& key, const std::string& name,
                                          const std::string& typeName, const std::string& typeText,
                                          const std::string& value) {
    return _AskAndWrite(WriteDialog(
        FormOf(typeName == kBindingBool, WIB_DLG_WRITE_DEVBIND_BOOL, WIB_DLG_WRITE_DEVBIND_VALUE),
        typeName, key, name, value, static_cast<uint16_t>(std::atoi(typeText.c_str()))));
}

// Turns what was typed into decimal text for integer types and leaves other types alone. For a
// LINT in the plain value dialog, "8#17" goes through OctToInt64, while "42" in base 10 matches no
// prefix and is written as typed.
std::string Wib_CReadVar::_DecimalTextToWrite(const Wib_SWriteDialog& dialog,
                                              std::string text) const {
    const IntegerKind kind = IntegerKindOf(dialog.type);
    if (kind == IntegerKind::None) return text;
    using Convert = void (CConversion::*)(std::string&) const;
    struct Conversions {
        Convert hex, oct, bin;
    };
    // Picks the three converters for the width and sign of the type, so the tests below need
    // writing only once. The default serves the signed 32-bit types, since None has already
    // returned.
    const Conversions conversions = [&]() -> Conversions {
        switch (kind) {
            case IntegerKind::Signed64:
                return {&CConversion::HexToInt64, &CConversion::OctToInt64,
                        &CConversion::BinToInt64};
            case IntegerKind::Unsigned32:
                return {&CConversion::HexToULong, &CConversion::OctToULong,
                        &CConversion::BinToULong};
            case IntegerKind::Unsigned64:
                return {&CConversion::HexToUInt64, &CConversion::OctToUInt64,
                        &CConversion::BinToUInt64};
            default:
                return {&CConversion::HexToLong, &CConversion::OctToLong, &CConversion::BinToLong};
        }
    }();
    const bool valueDialogs = dialog.dialog == WIB_DLG_WRITE_VALUE ||
                              dialog.dialog == WIB_DLG_WRITE_BINDING_VALUE ||
                              dialog.dialog == WIB_DLG_WRITE_DEVBIND_VALUE;
    // In base 16 the typed digits are taken as hexadecimal even without a prefix. The BOOL dialogs
    // are left out.
    if (valueDialogs && dialog.base == 16) (this->*conversions.hex)(text);
    // Only this form accepts a prefix that overrides the display base.
    if (dialog.dialog == WIB_DLG_WRITE_VALUE) {
        if (IsHexValue(text))
            (this->*conversions.hex)(text);
        else if (IsOctValue(text))
            (this->*conversions.oct)(text);
        else if (IsBinValue(text))
            (this->*conversions.bin)(text);
    }
    return text;
}

bool Wib_CReadVar::_AskAndWrite(const Wib_SWriteDialog& asked) {
    Wib_SWriteDialog dialog = asked;
    dialog.projectPath = m_strProjectPath;
    dialog.base = m_wBase;
    dialog.reader = this;
    const Wib_SWriteAnswer answer = Wib_GetReadVarDialogs().AskWrite(dialog);
    // Looked up after the dialog has closed, because the variable may have been removed or linked
    // under another id while it was open.
    const int32_t itemId = FindIdOfVar(dialog.key);
    std::string text;
    switch (answer.kind) {
        case Wib_SWriteAnswer::Cancel:
            // Cancelling is not a failure, so the caller reports nothing.
            return true;
        case Wib_SWriteAnswer::WriteTrue:
            text = "1";
            break;
        case Wib_SWriteAnswer::WriteFalse:
            text = "0";
            break;
        case Wib_SWriteAnswer::WriteText:
            text = _DecimalTextToWrite(dialog, answer.text);
            CutToValueText(text);
            break;
        case Wib_SWriteAnswer::Lock: {
            const int32_t status = dialog.nonIo ? m_pVarList->LockNonIo(itemId, dialog.lockB)
                                                : m_pVarList->LockIo(itemId);
            if (status < 0) {
                // Nothing is written if the lock fails, even if a value was typed.
                m_strForceError = ReadVarError(status, dialog.name, WIB_STR_LOCK_FAILED);
                return false;
            }
            // The typed value is written after the lock: a locked variable
            // keeps what it is written, so the code cannot overwrite it
            // between the two requests.
            if (answer.text.empty()) return true;
            text = _DecimalTextToWrite(dialog, answer.text);
            CutToValueText(text);
            break;
        }
        case Wib_SWriteAnswer::Unlock: {
            const int32_t status = dialog.nonIo ? m_pVarList->UnlockNonIo(itemId, dialog.lockB)
                                                : m_pVarList->UnlockIo(itemId);
            if (status < 0)
                m_strForceError = ReadVarError(status, dialog.name, WIB_STR_UNLOCK_FAILED);
            // Unlocking ends here and writes no value, unlike the lock, which can go on to the
            // write below.
            return status >= 0;
        }
    }
    // Common end of the write answers and of a lock with a typed value. The list gets text of kind
    // QIP_VALUE_KIND_TEXT, so BOOL values arrive as "1" or "0".
    const int32_t status = m_pVarList->SetValue(itemId, QIP_VALUE_KIND_TEXT, text);
    if (status < 0) m_strForceError = ReadVarError(status, "", WIB_STR_FORCE_FAILED);
    return status >= 0;
}

// ---------------------------------------------------------------------------
// Error texts and the trace

bool Wib_CReadVar::_OpenErrFile() {
    // Opens are counted, so nested users share one stream: ReadVarError makes the count 1,
    // FindQipError raises it to 2 and back to 1, and the last close drops the file. The nesting is
    // also why the lock must be recursive.
    std::lock_guard<std::recursive_mutex> hold(m_errLock);
    if (m_nErrFileUsers == 0) {
        std::string folder;
        GetLanguageFolder(folder);
        m_pErrFile = std::make_unique<std::ifstream>(plat::paths::Join(folder, kErrorFileName));
        if (!m_pErrFile->is_open()) m_pErrFile.reset();
        m_bErrFileOpen = m_pErrFile != nullptr;
        // The count stays 0 after a failure, so a caller that got false must not call
        // _CloseErrFile.
        if (!m_pErrFile) return false;
    }
    ++m_nErrFileUsers;
    return true;
}

void Wib_CReadVar::_CloseErrFile() {
    std::lock_guard<std::recursive_mutex> hold(m_errLock);
    // A close without a matching open is ignored, so the count cannot go below zero.
    if (m_nErrFileUsers == 0 || --m_nErrFileUsers > 0) return;
    m_pErrFile.reset();
    m_bErrFileOpen = 0;
}

int Wib_CReadVar::FindQipError(int32_t code, std::string& text) {
    std::lock_guard<std::recursive_mutex> hold(m_errLock);
    if (!_OpenErrFile()) return 0;
    const bool found = Wib_FindMessageLine(*m_pErrFile, code, text);
    _CloseErrFile();
    return found ? 1 : 0;
}

// Builds the message, sends it to the message window and returns it, so the forcing steps can keep
// it for ForceFailureText. Only negative codes are searched in the error file; QipCallback passes
// 1 to get the plain text.
std::string Wib_CReadVar::ReadVarError(int32_t code, const std::string& name, int32_t messageId) {
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> hold(m_errLock);
        if (_OpenErrFile()) {
            text = name + ":" + Wib_LoadString(messageId);
            std::string known;
            if (code < 0 && FindQipError(code, known)) text += known;
            if (code == QIP_SYSTEM_ERROR) {
                char error[16];
                // The cast to uint32_t stops sign extension where long has 64 bits: -1 prints as
                // "ffffffff". Eight digits at most always fit in the buffer.
                std::snprintf(error, sizeof error, "%lx",
                              static_cast<unsigned long>(
                                  static_cast<uint32_t>(m_pVarList->LastSystemError())));
                text += error;
            }
            _CloseErrFile();
        } else {
            // Without the error file the variable's name and the message text are left out, and
            // the bare number is given.
            text = Wib_LoadString(WIB_STR_NO_ERROR_FILE) + Wib_LoadString(WIB_STR_ERROR_NUMBER) + std::to_string(code);
        }
    }
    // Sent after m_errLock has been released, so the window's code does not run under it.
    _TellMessageWindow(text);
    return text;
}

void Wib_CReadVar::_TellMessageWindow(const std::string& text) {
    if (m_pMessages) m_pMessages->OnReadVarMessage(WIB_MSG_READVAR_ERROR, text);
}

bool Wib_CReadVar::_OpenDebugFile() {
    if (m_strDebugFile.empty()) return false;
    const std::string path = plat::paths::FindNoCase(m_strDebugFile).value_or(m_strDebugFile);
    // There is no O_CREAT, so a trace is written only where the file already exists. O_APPEND puts
    // each line at the end, also when something else writes to the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    m_pDebugFile = ::fdopen(fd, "a");
    // fdopen takes over the descriptor only when it succeeds; after a failure it has to be closed
    // here.
    if (!m_pDebugFile) ::close(fd);
    return m_pDebugFile != nullptr;
}

void Wib_CReadVar::TraceDebug(const std::string& function, const std::string& text) {
    // The file is opened and closed for each line, so nothing waits in a buffer between calls, and
    // a change of m_strDebugFile takes effect with the next line.
    if (!_OpenDebugFile()) return;
    std::fprintf(m_pDebugFile, " In Wib_CReadVar: %s: %s\n", function.c_str(), text.c_str());
    std::fclose(m_pDebugFile);
    m_pDebugFile = nullptr;
}

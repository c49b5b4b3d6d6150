/*
 * Links variables by a three-part path and serves their values in two ways: from the shared
 * memory, at a place fetched once at linking, or by requests over the pipe through AskByHandle.
 * The base class keeps the table of entries, and each variable's record hangs on its entry as
 * `data`. Linking, removal and shared reads hold m_eventLock, which is recursive, so that they can
 * call one another and be called again on the same thread. A variable must be linked by
 * AddVariable before the other calls find its record.
 */
#include "debugger/link/Qip_VariablesList.h"

#include <cstring>

#include "debugger/link/Qip_TraceLib.h"

namespace qip_variables_list {

// The text at `text` with its zero, in a buffer of `size`, read no further
// than `end`.
void CopyText(char* out, size_t size, const char* text, const uint8_t* end) {
    // The bytes left before `end` and the buffer both limit the copy, so a text without a zero is
    // cut: with `size` 8, at most 7 characters and the zero. `size` must be at least 1.
    const size_t room = static_cast<size_t>(reinterpret_cast<const char*>(end) - text);
    const size_t length = ::strnlen(text, std::min(room, size - 1));
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace qip_variables_list

using namespace qip_variables_list;

Qip_VariablesList::Qip_VariablesList() {
    QIP_LIB_TRACE("Qip_VariablesList::Qip_VariablesList (this=%X)", QipTraceId(this));
}

int32_t Qip_VariablesList::AddVariable(int32_t userId, std::string_view configuration,
                                       std::string_view resource, std::string_view name) {
    std::string path =
        std::string(configuration) + "!" + std::string(resource) + "!" + std::string(name);
    // Held until the record is in the entry, so other holders of the lock never meet a half-linked
    // variable.
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    const int32_t handle = AddSingleItem(userId, path);
    if (handle < 0) return handle;
    int32_t status = GetSharedPlacement(handle);
    Qip_SPlacement placement;
    if (status == 0) status = CopyPlacement(userId, &placement);
    if (status == 0) {
        FindEntry(userId)->data = std::make_unique<Qip_SVariable>(Qip_SVariable{
            std::string(configuration), std::string(resource), std::string(name), placement});
        status = ValidateObject(handle);
    }
    // The first failure skips the later steps and is what the caller gets; the result of this
    // undoing is dropped.
    if (status < 0) RemoveSingleItem(userId);
    return status;
}

int32_t Qip_VariablesList::RemoveVariable(int32_t userId) {
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    if (!FindEntry(userId)) return QIP_ERR_NOT_LINKED;
    if (m_bCallbackActive && Delivering(userId, QIP_EVENT_VALUE_CHANGE)) {
        // The record is set aside before the entry goes, since the running callback may still hold
        // a pointer to it.
        RemoveAfterDelivery(userId);
        RemoveSingleItem(userId);
        return 0;
    }
    return RemoveSingleItem(userId);
}

int32_t Qip_VariablesList::RemoveAllVariables() {
    int32_t result = 0;
    while (!m_objects.empty()) {
        const int32_t removed = RemoveVariable(m_objects.front().userId);
        // A broken pipe sticks, otherwise the last result counts: 0, -514, 0 gives -514. An empty
        // list gives 0.
        if (result != QIP_ERR_PIPE_BROKEN) result = removed;
    }
    return result;
}

// The entry keeps ownership of the record. An entry linked without AddVariable has none and gives
// nullptr too.
const Qip_SVariable* Qip_VariablesList::Variable(int32_t userId) {
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    const Entry* entry = FindEntry(userId);
    return entry ? entry->data.get() : nullptr;
}

int32_t Qip_VariablesList::GetValue(int32_t userId, std::string* valueText,
                                    std::string* secondText) {
    const int32_t status = AskByHandle(userId, QipRequestCode::GetValue);
    if (status != 0) return status;
    // The texts are read only after status 0, in the order value, then second.
    if (const int32_t read = ReadText(valueText); read < 0) return read;
    if (const int32_t read = ReadText(secondText); read < 0) return read;
    return 0;
}

int32_t Qip_VariablesList::SetValue(int32_t userId, int32_t kind, std::string_view text) {
    if (kind != QIP_VALUE_KIND_TEXT) return QIP_ERR_NOT_SUPPORTED;
    return AskByHandle(userId, QipRequestCode::SetValue, text);
}

int32_t Qip_VariablesList::ReadSharedValue(int32_t userId, int32_t kind, void* out1, void* out2) {
    if (ConnectionState() == QIP_LINK_BROKEN) return QIP_ERR_PIPE_BROKEN;
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    Qip_SPlacement place;
    if (const int32_t found = CopyPlacement(userId, &place); found < 0) return found;
    // The places were checked against the view when they were taken; the
    // texts are read no further than its end.
    switch (kind) {
        case QIP_SHARED_VALUE_BYTES:
            // Both buffers must hold `length` bytes, 4 for a DINT.
            std::memcpy(out1, place.value, static_cast<size_t>(place.length));
            std::memcpy(out2, place.second, static_cast<size_t>(place.length));
            break;
        case QIP_SHARED_VALUE_TEXT:
            CopyText(static_cast<char*>(out1), kValueTextSize, place.valueText,
                     ViewEnd(place.valueText));
            CopyText(static_cast<char*>(out2), kValueTextSize, place.secondText,
                     ViewEnd(place.secondText));
            break;
        // Nothing is copied: the pointers lead into the shared view and must not outlive it.
        case QIP_SHARED_TEXT_PLACES:
            *static_cast<const char**>(out1) = place.valueText;
            *static_cast<const char**>(out2) = place.secondText;
            break;
        // An unknown kind leaves both outputs untouched and still gives 0.
        default:
            break;
    }
    return 0;
}

int32_t Qip_VariablesList::GetVariableType(int32_t userId, int32_t* type) {
    *type = 0;
    const int32_t status = AskByHandle(userId, QipRequestCode::GetVariableType);
    // After any other status, errors included, the type is still read, so that it does not stay in
    // the pipe for the next request. On these three, `type` stays 0.
    if (status == QIP_ERR_PIPE_BROKEN || status == QIP_ERR_NOT_LINKED ||
        status == QIP_ERR_USER_ID_MINUS_ONE)
        return status;
    int32_t value = 0;
    if (const int32_t read = ReadLong(&value); read < 0) return read;
    *type = value & 0xFFFF;
    return status;
}

int32_t Qip_VariablesList::LockIo(int32_t userId) {
    return AskByHandle(userId, QipRequestCode::LockIoByHandle);
}
int32_t Qip_VariablesList::UnlockIo(int32_t userId) {
    return AskByHandle(userId, QipRequestCode::UnlockIoByHandle);
}
// Unlike the I/O pair, both non-I/O requests carry `value` along with the handle.
int32_t Qip_VariablesList::LockNonIo(int32_t userId, int32_t value) {
    return AskByHandle(userId, QipRequestCode::LockNonIoByHandle, value);
}
int32_t Qip_VariablesList::UnlockNonIo(int32_t userId, int32_t value) {
    return AskByHandle(userId, QipRequestCode::UnlockNonIoByHandle, value);
}

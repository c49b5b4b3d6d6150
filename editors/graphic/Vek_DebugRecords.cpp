/*
 * Packs the debugging requests into bytes for a workbench link and turns the bytes of its answers
 * back into structures. The senders hand the link's answer code straight to the caller; asking for
 * the breakpoint list also counts the request on the link, which Vek_CStaleLists relies on to tell
 * outdated lists. The decoders keep no state: they test the length first, then copy fields from
 * fixed offsets, and give nullopt for a null or too short buffer.
 */
#include "editors/graphic/Vek_DebugRecords.h"

#include <cstring>


namespace {

// Copies the bytes instead of casting the pointer, because the offset need not be aligned for an
// int32_t. The value is taken in the machine's own byte order, and the caller must have checked
// that offset + 4 bytes are there.
int32_t ReadI32(const uint8_t* bytes, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

uint16_t ReadU16(const uint8_t* bytes, size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

}  // namespace

namespace vek_debug {

int32_t RequestBreakpoints(Vek_IWorkbenchLink& link) {
    const int32_t all[3] = {-1, -1, -1};
    const int32_t answer = link.PutMessage(VEK_REQ_BREAKPOINT_LIST, all, sizeof all);
    // A positive answer: the list was sent, or the request queued for it.
    if (answer > 0) link.ListAsked();
    return answer;
}

int32_t AddBreakpoint(Vek_IWorkbenchLink& link, const Vek_SBreakPoint& breakpoint) {
    return link.PutMessage(VEK_REQ_ADD_BREAKPOINT, &breakpoint, sizeof breakpoint);
}

int32_t RemoveBreakpoint(Vek_IWorkbenchLink& link, const Vek_SBreakPoint& breakpoint) {
    return link.PutMessage(VEK_REQ_REMOVE_BREAKPOINT, &breakpoint, sizeof breakpoint);
}

int32_t SaveBreakpoints(Vek_IWorkbenchLink& link) {
    return link.PutMessage(VEK_REQ_SAVE_BREAKPOINTS, nullptr, 0);
}

int32_t ResolveStep(Vek_IWorkbenchLink& link, const Vek_SBreakPoint& breakpoint) {
    return link.PutMessage(VEK_REQ_RESOLVE_STEP, &breakpoint, sizeof breakpoint);
}

int32_t RequestCallStack(Vek_IWorkbenchLink& link, int32_t configRef, int32_t resourceRef,
                         uint16_t first, uint16_t maxCount) {
    // Laid out by hand as 12 bytes: the two references at 0 and 4, then the two 16-bit numbers at
    // 8 and 10.
    uint8_t request[12];
    std::memcpy(request, &configRef, 4);
    std::memcpy(request + 4, &resourceRef, 4);
    std::memcpy(request + 8, &first, 2);
    std::memcpy(request + 10, &maxCount, 2);
    return link.PutMessage(VEK_REQ_CALL_STACK, request, sizeof request);
}

std::optional<BreakpointList> ParseBreakpointList(const void* data, size_t received) {
    if (!data || received < kVekBreakpointListHeader) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    BreakpointList list;
    list.sent = ReadI32(bytes, 0);
    list.exist = ReadI32(bytes, 4);
    // Only whole records count: 72 bytes received give (72 - 8) / 32 = 2, but 71 bytes give 1, and
    // an answer claiming 2 records is then refused.
    const size_t room = (received - kVekBreakpointListHeader) / sizeof(Vek_SBreakPoint);
    // These tests must precede the resize and the copy, which both trust `sent`. `exist` is passed
    // on as read, without being compared with `sent`.
    if (list.sent < 0 || size_t(list.sent) > room || list.sent > kVekBreakpointTable) return std::nullopt;
    list.records.resize(size_t(list.sent));
    // An empty vector may return a null data(), which must not be given to memcpy even for zero
    // bytes.
    if (list.sent > 0) {
        std::memcpy(list.records.data(), bytes + kVekBreakpointListHeader,
                    size_t(list.sent) * sizeof(Vek_SBreakPoint));
    }
    return list;
}

std::optional<ResolvedStep> ParseResolvedStep(const void* data, size_t received) {
    // The result takes 4 bytes and the record 32, so anything below 36 is refused; extra bytes are
    // ignored.
    if (!data || received < 4 + sizeof(Vek_SBreakPoint)) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    ResolvedStep step;
    step.result = ReadI32(bytes, 0);
    std::memcpy(&step.breakpoint, bytes + 4, sizeof step.breakpoint);
    return step;
}

std::optional<SteppingNotice> ParseSteppingNotice(const void* data, size_t received) {
    // The last field read starts at byte 28 and ends at 32, which sets the least length; bytes 12
    // to 27 are passed over.
    if (!data || received < 32) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return SteppingNotice{ReadI32(bytes, 0), ReadI32(bytes, 4), ReadI32(bytes, 8), ReadI32(bytes, 28)};
}

std::optional<ResourceState> ParseResourceState(const void* data, size_t received) {
    if (!data || received < 12) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return ResourceState{ReadI32(bytes, 0), ReadI32(bytes, 4), ReadI32(bytes, 8)};
}

std::optional<CallStack> ParseCallStack(const void* data, size_t received) {
    constexpr size_t kHeader = 20;
    if (!data || received < kHeader) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    CallStack stack;
    stack.sent = ReadU16(bytes, 10);
    stack.exist = ReadU16(bytes, 12);
    stack.overflow = ReadI32(bytes, 16);
    const char* text = reinterpret_cast<const char*>(bytes + kHeader);
    // The text ends at its first zero byte or at the end of the received bytes, so it needs no
    // terminator: 25 bytes without a zero give 5 characters, and exactly 20 give an empty text.
    stack.text.assign(text, strnlen(text, received - kHeader));
    return stack;
}

}  // namespace vek_debug

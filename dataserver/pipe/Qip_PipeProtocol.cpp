// Encoders and decoders of the data server's pipe conversation.
#include "dataserver/pipe/Qip_PipeProtocol.h"

#include <algorithm>
#include <cstring>

namespace qip_pipe_protocol {

// The table is built on the first call and never changed afterwards, so references and pointers
// into it stay valid for the rest of the program. Its order is that of QIP_REQUESTS, which must
// stay ascending by code with no duplicates, because QipFindRequest searches it by halving.
const std::vector<QipRequestForm>& Forms() {
    static const std::vector<QipRequestForm> forms = {
#define QIP_REQUEST_FORM(code, name, fields, group) {code, #name, fields, QipGroup::group},
        QIP_REQUESTS(QIP_REQUEST_FORM)
#undef QIP_REQUEST_FORM
    };
    return forms;
}

// Folds every failure into -514, so a pipe's -501 for lack of space also reaches the callers of
// the encoders as a broken pipe.
int32_t PipeErrorOf(int32_t result) { return result == 0 ? 0 : QIP_ERR_PIPE_BROKEN; }

bool IsNumberField(char kind) { return kind == 'H' || kind == 'L' || kind == 'W'; }

// Without a zero byte, find gives npos and the smaller value, the size, keeps the whole text.
std::string_view UpToZero(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// Reads an S or B element's length and bytes.
int32_t ReadCounted(QipSource& source, std::string* bytes) {
    int32_t length = 0;
    if (source.Read(&length, 4) != 0) return QIP_ERR_PIPE_BROKEN;
    // The length comes from the peer, so it is checked before it sizes the string. After a refusal
    // the counted bytes are still unread, and the stream can't be followed any further.
    if (length < 0 || length > QIP_PIPE_MAX_ALLOC) return QIP_ERR_PIPE_BROKEN;
    bytes->assign(static_cast<size_t>(length), '\0');
    return PipeErrorOf(source.Read(bytes->data(), length));
}

// Only the kinds that need special treatment have a case; H and L both fall to the default and go
// out as plain integers. A W value of 0x12345 is sent as 0x2345.
int32_t WriteField(QipSink& sink, char kind, const QipItem& item) {
    switch (kind) {
        case 'W':
            return QipWriteLong(sink, item.number & 0xFFFF);
        case 'S':
            return QipWriteText(sink, item.bytes);
        case 'B':
            return QipWriteBlock(sink, item.bytes);
        default:
            return QipWriteLong(sink, item.number);
    }
}

int32_t ReadField(QipSource& source, char kind, QipItem* item) {
    switch (kind) {
        case 'S':
            return QipReadText(source, &item->bytes);
        case 'B':
            return QipReadBlock(source, &item->bytes);
        default: {
            const int32_t result = QipReadLong(source, &item->number);
            // The mask is applied on reading too, so the high half is dropped even when the peer
            // did not clear it.
            if (kind == 'W') item->number &= 0xFFFF;
            return result;
        }
    }
}

bool IsEventKind(int32_t kind) {
    return kind == QIP_EVENT_VALUE_CHANGE || kind == QIP_EVENT_END || kind == QIP_EVENT_LIST_CHANGE;
}

std::string Join(std::initializer_list<std::string_view> fields) {
    std::string path;
    for (std::string_view field : fields) {
        if (!path.empty()) path += '!';
        path += field;
    }
    return path;
}

}  // namespace qip_pipe_protocol

using namespace qip_pipe_protocol;

const std::vector<QipRequestForm>& QipRequestForms() { return Forms(); }

const QipRequestForm* QipFindRequest(int32_t code) {
    const std::vector<QipRequestForm>& forms = Forms();
    const auto it =
        std::lower_bound(forms.begin(), forms.end(), code,
                         [](const QipRequestForm& form, int32_t c) { return form.code < c; });
    // lower_bound stops at the first code not below the wanted one, which for a gap in the table
    // is the next request: 0x801A lands on 0x8020. Hence the test for equality.
    return it != forms.end() && it->code == code ? &*it : nullptr;
}

// ---------------------------------------------------------------------------
// Streams

int32_t QipPipeStream::Read(void* destination, int32_t length) {
    return PipeErrorOf(ReadPipe(end_, destination, length));
}

int32_t QipPipeStream::Write(const void* source, int32_t length) {
    return PipeErrorOf(WritePipe(end_, source, length));
}

int32_t QipBufferStream::Read(void* destination, int32_t length) {
    // The sign is tested before the cast, which would turn a negative length into a huge one. A
    // read beyond the unread bytes fails as a whole: nothing is copied and the position stays.
    if (length < 0 || static_cast<size_t>(length) > Unread()) return QIP_ERR_PIPE_BROKEN;
    if (length > 0) std::memcpy(destination, bytes_.data() + read_, static_cast<size_t>(length));
    // Only the position moves; the bytes read are kept, so Bytes() still returns everything
    // written.
    read_ += static_cast<size_t>(length);
    return 0;
}

int32_t QipBufferStream::Write(const void* source, int32_t length) {
    if (length < 0) return QIP_ERR_PIPE_BROKEN;
    bytes_.append(static_cast<const char*>(source), static_cast<size_t>(length));
    return 0;
}

// ---------------------------------------------------------------------------
// Elements

int32_t QipWriteLong(QipSink& sink, int32_t value) { return PipeErrorOf(sink.Write(&value, 4)); }

int32_t QipWriteText(QipSink& sink, std::string_view text) {
    // Cutting at the first zero keeps the sent length in step with what the reader will keep:
    // "ab", a zero and "cd" go out as length 3, then "ab" and its zero. Since the limit of 1024
    // includes that zero, the longest text is 1023 bytes.
    const std::string withZero = std::string(UpToZero(text)) + '\0';
    if (withZero.size() > static_cast<size_t>(QIP_PIPE_MAX_ALLOC)) return QIP_ERR_PIPE_BROKEN;
    const int32_t result = QipWriteLong(sink, static_cast<int32_t>(withZero.size()));
    return result != 0 ? result
                       : PipeErrorOf(sink.Write(withZero.data(), static_cast<int32_t>(withZero.size())));
}

int32_t QipWriteBlock(QipSink& sink, std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(QIP_PIPE_MAX_ALLOC)) return QIP_ERR_PIPE_BROKEN;
    const int32_t result = QipWriteLong(sink, static_cast<int32_t>(bytes.size()));
    // An empty block is its length 0 alone, with no second write.
    if (result != 0 || bytes.empty()) return result;
    return PipeErrorOf(sink.Write(bytes.data(), static_cast<int32_t>(bytes.size())));
}

int32_t QipWriteStatus(QipSink& sink, int32_t status, int32_t systemError) {
    const int32_t both[2] = {status, systemError};
    // The array lets status and system error leave in a single write of 8 bytes; for any status
    // but -1 only the first 4 are sent.
    return PipeErrorOf(sink.Write(both, status == QIP_SYSTEM_ERROR ? 8 : 4));
}

// The four bytes are copied as they lie in memory, without swapping, so the little-endian wire
// order relies on a little-endian host.
int32_t QipReadLong(QipSource& source, int32_t* value) { return PipeErrorOf(source.Read(value, 4)); }

int32_t QipReadText(QipSource& source, std::string* text) {
    const int32_t result = ReadCounted(source, text);
    // The peer's count may cover bytes after the first zero; they have been consumed from the
    // stream and are dropped here.
    if (result == 0) text->resize(UpToZero(*text).size());
    return result;
}

int32_t QipReadBlock(QipSource& source, std::string* bytes) { return ReadCounted(source, bytes); }

int32_t QipReadStatus(QipSource& source, int32_t* status, int32_t* systemError) {
    *systemError = 0;
    const int32_t result = QipReadLong(source, status);
    // The second integer exists only after -1. Reading it for another status would take the first
    // bytes of the next element.
    if (result != 0 || *status != QIP_SYSTEM_ERROR) return result;
    return QipReadLong(source, systemError);
}

// ---------------------------------------------------------------------------
// Requests and events

int32_t QipWriteRequest(QipSink& sink, const QipRequest& request) {
    const QipRequestForm* form = QipFindRequest(request.code);
    // One item per field letter is required, so a request with no fields needs an empty list. The
    // encoding loop below relies on this when it indexes the items.
    if (!form || request.items.size() != std::strlen(form->fields)) return QIP_ERR_NOT_FOUND;
    // The request is put together first and goes out in one write when a
    // pipe buffer holds it, field by field when not.
    const auto put = [&](QipSink& to) {
        int32_t result = QipWriteLong(to, request.code);
        for (size_t i = 0; result == 0 && form->fields[i]; ++i)
            result = WriteField(to, form->fields[i], request.items[i]);
        return result;
    };
    QipBufferStream whole;
    // Encoding into memory first also finds a text or block that is too long, so such a request
    // fails before the sink has received anything.
    if (const int32_t result = put(whole); result != 0) return result;
    const std::string& bytes = whole.Bytes();
    // A SetValue with the text "12" takes 4 + 4 + 4 + 3 = 15 bytes and goes out whole. With a text
    // of 1023 bytes it takes 4 + 4 + 4 + 1024 = 1036, above 1024, and is encoded again straight
    // into the sink.
    if (bytes.size() > static_cast<size_t>(QIP_PIPE_BUFFER_SIZE)) return put(sink);
    return sink.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

int32_t QipReadRequest(QipSource& source, QipRequest* request) {
    request->items.clear();
    const int32_t result = QipReadLong(source, &request->code);
    if (result != 0) return result;
    const QipRequestForm* form = QipFindRequest(request->code);
    // The number of fields is known only from the form, so nothing can be read past an unknown
    // code.
    if (!form) return QIP_ERR_NOT_FOUND;
    for (const char* kind = form->fields; *kind; ++kind) {
        request->items.emplace_back();
        if (ReadField(source, *kind, &request->items.back()) != 0) return QIP_ERR_PIPE_BROKEN;
    }
    return 0;
}

// The message length depends on the kind: an end is the kind alone, a value change adds the user
// id, and a list change adds a count and the items.
int32_t QipWriteEvent(QipSink& sink, QipSource& acks, const QipEvent& event) {
    if (!IsEventKind(event.kind)) return QIP_ERR_NOT_FOUND;
    int32_t result = QipWriteLong(sink, event.kind);
    if (result != 0 || event.kind == QIP_EVENT_END) return result;
    result = QipWriteLong(sink, event.userId);
    if (result != 0 || event.kind == QIP_EVENT_VALUE_CHANGE) return result;
    result = QipWriteLong(sink, static_cast<int32_t>(event.items.size()));
    for (size_t i = 0; result == 0 && i < event.items.size(); ++i) {
        int32_t ack = 0;
        // This wait pairs with the acknowledgement QipReadEvent sends before each item; changing
        // the order on one side alone would leave both ends waiting or out of step. Only its
        // arrival counts, the value is not examined.
        result = QipReadLong(acks, &ack);
        if (result == 0) result = QipWriteText(sink, event.items[i]);
    }
    return result;
}

int32_t QipReadEvent(QipSource& source, QipSink& acks, QipEvent* event) {
    // Items and user id are reset so that a reused event carries nothing over from the previous
    // message, as an end event sets neither.
    event->items.clear();
    event->userId = 0;
    int32_t result = QipReadLong(source, &event->kind);
    if (result != 0) return result;
    if (!IsEventKind(event->kind)) return QIP_ERR_PIPE_BROKEN;
    if (event->kind == QIP_EVENT_END) return 0;
    result = QipReadLong(source, &event->userId);
    if (result != 0 || event->kind == QIP_EVENT_VALUE_CHANGE) return result;
    int32_t count = 0;
    result = QipReadLong(source, &count);
    if (result != 0) return result;
    if (count < 0) return QIP_ERR_PIPE_BROKEN;
    // Each item comes only after its acknowledgement: the count alone
    // allocates nothing.
    for (int32_t i = 0; i < count; ++i) {
        std::string item;
        if (QipWriteLong(acks, QIP_ACK) != 0 || QipReadText(source, &item) != 0)
            return QIP_ERR_PIPE_BROKEN;
        event->items.push_back(std::move(item));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Object handles and paths

int32_t QipMakeHandle(int32_t resource, int32_t low) {
    // Bits 0 to 14 hold the low part and bits 15 to 30 the resource, so the result is never
    // negative. Resource 3 with low 5 gives 3 * 32768 + 5 = 98309. Larger inputs are cut to their
    // field, so a low part of 0x8000 becomes 0.
    return ((resource & 0xFFFF) << 15) | (low & 0x7FFF);
}

// Zero in a part means it is absent: 98309 is a variable, 98304 resource 3 itself, 5 a
// configuration manager and 0 invalid. Bit 31 is ignored.
QipHandleKind QipClassifyHandle(int32_t handle) {
    const bool resource = QipHandleResource(handle) != 0;
    const bool low = QipHandleLow(handle) != 0;
    if (resource && low) return QipHandleKind::Variable;
    if (resource) return QipHandleKind::Resource;
    if (low) return QipHandleKind::ConfigurationManager;
    return QipHandleKind::Invalid;
}

QipObjectPath QipParseObjectPath(std::string_view path) {
    QipObjectPath parsed;
    size_t start = 0;
    for (;;) {
        const size_t bang = path.find('!', start);
        // Empty fields are kept, so "a!" gives two fields and an empty path gives one.
        parsed.fields.emplace_back(
            path.substr(start, bang == std::string_view::npos ? bang : bang - start));
        if (bang == std::string_view::npos) break;
        start = bang + 1;
    }
    const size_t n = parsed.fields.size();
    // The size test must come first, since a path without "!" has no second field. Combinations
    // not listed below, such as the marker with three fields, stay Invalid but still return their
    // fields.
    const bool marker = n >= 2 && parsed.fields[1] == QIP_CMG_MARKER;
    if (marker && n == 2)
        parsed.kind = QipPathKind::ConfigurationManager;
    else if (marker && n == 4)
        parsed.kind = QipPathKind::Gen3ConfigurationManager;
    else if (!marker && n == 2)
        parsed.kind = QipPathKind::Resource;
    else if (!marker && n == 3)
        parsed.kind = QipPathKind::Variable;
    return parsed;
}

std::string QipResourcePath(std::string_view configuration, int32_t resource) {
    return Join({configuration, std::to_string(resource)});
}

std::string QipVariablePath(std::string_view configuration, std::string_view resource,
                            std::string_view variable) {
    return Join({configuration, resource, variable});
}

std::string QipCmgPath(std::string_view configuration) {
    return Join({configuration, QIP_CMG_MARKER});
}

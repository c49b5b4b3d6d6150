/*
 * Lets debugger code run without a live workbench: RecordingLink stands behind Vek_IWorkbenchLink,
 * stores what it is sent and replies from values set beforehand. A test can queue return values in
 * answers and put reply data in pending, run the code that uses the link, then read requests back
 * through Kinds and Request::Breakpoint. Reply bytes come from Answer or, for breakpoint lists,
 * from ListAnswer. App and ShownMessages work on process-wide state, the application object and
 * the message sink.
 */
#pragma once
// Helpers of the editor's window tests: the application, screenshots, a
// workbench link that records the requests and answers from a script, and
// answer buffers built field by field.
#include <QApplication>
#include <QListWidget>
#include <QWidget>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/graphic/Vek_DebugRecords.h"
#include "platform/usermsg/UserMessages.h"

namespace vekdbg {

// Creates the application on first use and returns the existing one afterwards. QApplication keeps
// references to argc and argv, so these are static and outlive the call.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "vek-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

struct WithApp {
    WithApp() { App(); }
};

// The texts of a list's lines.
inline std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i) lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Collects the messages shown while it lives.
struct ShownMessages {
    // The sink is a pointer into this object, so it must stay in place while registered. The
    // destructor sets the sink to null rather than back to an earlier one, so two of these should
    // not overlap.
    ShownMessages() { plat::usermsg::SetSink(&messages); }
    ~ShownMessages() { plat::usermsg::SetSink(nullptr); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& entry : messages.Entries()) texts.push_back(entry.text);
        return texts;
    }
    plat::usermsg::CollectingMessages messages;
};

inline bool SaveScreenshot(QWidget& window, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    // grab renders the widget itself, so the window need not be on screen. The result is false
    // when the PNG can't be written.
    return window.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

using Bytes = std::vector<uint8_t>;

struct Request {
    int32_t kind;
    Bytes data;
    // The breakpoint record of a request of 32 bytes.
    Vek_SBreakPoint Breakpoint() const {
        Vek_SBreakPoint record;
        // Data of another size is not copied, and the caller gets a default-constructed record.
        if (data.size() == sizeof record) std::memcpy(&record, data.data(), sizeof record);
        return record;
    }
};

class RecordingLink : public Vek_IWorkbenchLink {
public:
    int32_t PutMessage(int32_t kind, const void* data, int32_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied, so the caller's buffer may go away after the call. Null data is
        // stored as an empty request, whatever the size says.
        requests.push_back({kind, bytes ? Bytes(bytes, bytes + size) : Bytes{}});
        // With answers {3, 1} three calls return 3, 1 and 0; the request is recorded in each case.
        if (answers.empty()) return 0;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int32_t GetMessage(void* buffer, int32_t capacity, int32_t* length) override {
        // Data that doesn't fit returns 0 and leaves buffer and length untouched. A successful
        // read keeps pending, so the next call delivers the same bytes until it is replaced.
        if (pending.size() > size_t(capacity)) return 0;
        std::memcpy(buffer, pending.data(), pending.size());
        *length = int32_t(pending.size());
        return 1;
    }
    std::string GetRequestFile() override { return requestFile; }
    std::string GetRequestParam() override { return requestParam; }
    bool GetSearchReplaceStrings(std::string& find, std::string& replace) override {
        find = findText;
        replace = replaceText;
        return true;
    }
    int32_t EditFB(int32_t language, const std::string& path, const std::string& resourceSource,
                   const std::string& instance) override {
        editedBlocks.push_back({language, path, resourceSource, instance});
        return 1;
    }
    int32_t OpenDictionary(int32_t form, const std::string& path) override {
        dictionaries.emplace_back(form, path);
        return 1;
    }
    std::vector<std::pair<int32_t, std::string>> dictionaries;  // the dictionary requests
    struct EditedBlock {
        int32_t language;
        std::string path, resourceSource, instance;
        bool operator==(const EditedBlock&) const = default;
    };
    std::vector<int32_t> Kinds() const {
        std::vector<int32_t> kinds;
        for (const Request& r : requests) kinds.push_back(r.kind);
        return kinds;
    }
    std::vector<Request> requests;
    std::deque<int32_t> answers;  // then 0 (a breakpoint added is set)
    Bytes pending;                // the data of the answer being handled
    std::string findText, replaceText;
    std::string requestFile, requestParam;  // of the workbench's request being handled
    std::vector<EditedBlock> editedBlocks;
};

// Little-endian writer of an answer buffer.
class Answer {
public:
    Answer& I32(int32_t value) {
        // The bytes are taken as they lie in memory, so the order is the host's: on a
        // little-endian machine 258 becomes 02 01 00 00.
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
        return *this;
    }
    Answer& U16(uint16_t value) {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 2);
        return *this;
    }
    Answer& Record(const Vek_SBreakPoint& record) {
        // Eight values of four bytes make 32 bytes per record, written in exactly this order.
        return I32(record.lConfigRef).I32(record.lResourceRef).I32(record.lPOURef).I32(record.lPOUNumber)
            .I32(record.lElement).I32(record.lLine).I32(record.nStatus).I32(record.lPosition);
    }
    Answer& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        // The terminating zero is written for an empty text too, which therefore takes one byte.
        bytes.push_back(0);
        return *this;
    }
    Answer& Zeros(size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    Bytes bytes;
};

// The POU number, element and position are not set here and keep the record's defaults.
inline Vek_SBreakPoint Breakpoint(int32_t conf, int32_t res, int32_t pou, int32_t line, int32_t status = 0) {
    Vek_SBreakPoint record;
    record.lConfigRef = conf;
    record.lResourceRef = res;
    record.lPOURef = pou;
    record.lLine = line;
    record.nStatus = status;
    return record;
}

// A list answer: count sent, count existing, the records.
inline Bytes ListAnswer(const std::vector<Vek_SBreakPoint>& records, int32_t exist = -1) {
    Answer answer;
    // A negative exist means that all existing records are sent. Two records with exist 5 start
    // with 2 and 5, and take 8 + 2 × 32 = 72 bytes in all; an empty list is just the two counts.
    answer.I32(int32_t(records.size())).I32(exist < 0 ? int32_t(records.size()) : exist);
    for (const Vek_SBreakPoint& record : records) answer.Record(record);
    return answer.bytes;
}

}  // namespace vekdbg

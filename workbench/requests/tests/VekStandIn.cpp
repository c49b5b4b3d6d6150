// A stand-in of the graphic editor for the workbench's tests: registers as
// "Vek", sends each request of its command line to the workbench ("Zam")
// through the services module and records the results and the replies it
// receives.
//
// Arguments: <record file> <code>:<data in hex>...
// Record lines: "result <code> <result>", "reply <code> <data in hex>",
// and "done" at the end ("unregistered" when the name was taken).
//
// Asking for a POU's code settings (arguments: --code-settings <record
// file> <0 or 1> <POU source>) it asks as Target/Code Settings... (0) or a
// Yes to turning debug information on (1) does, and records "code-settings
// <0 or 1> <answer>" and "done".
//
// Sending a window message with a text to the workbench (arguments:
// --send <record file> <message> <wParam> <text>) it sends it as the
// editors' dictionary request does, and records "send <message> <answer>"
// and "done".
//
// As an open editor (arguments: --editor <record file> <milliseconds>) it
// writes "ready" once registered, then records each file it is asked to
// open ("open <wParam> <path>", followed for an instance open, wParam 1, by
// " <instance> <resource source>") and each request it receives ("message
// <code> <data in hex>") until it is asked to close or the time is up.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Qesh/Qesh.h"

namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

std::string ToHex(const uint8_t* data, size_t length) {
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", data[i]);
        hex += digits;
    }
    return hex;
}

// Records the replies that arrive within a short while.
void RecordReplies(int fd, std::ofstream& out) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    std::vector<uint8_t> buffer(QESH_MAX_MESSAGE);
    while (std::chrono::steady_clock::now() < until) {
        pollfd pfd{fd, POLLIN, 0};
        ::poll(&pfd, 1, 50);
        QeshNotification n;
        while (QeshPollNotification(&n)) {
            if (n.message == QESH_MSG_REQUEST) {
                int32_t length = 0;
                if (QeshGetMessage(buffer.data(), QESH_MAX_MESSAGE, &length, "Vek"))
                    out << "reply " << n.wParam << " "
                        << ToHex(buffer.data(), static_cast<size_t>(length)) << "\n";
            }
            if (n.needsAnswer) QeshAnswerNotification(n.id, 1);
        }
    }
}

// `unmodified`: the editor holds no change, and a close of the unmodified
// editors closes it as a close does.
int RunAsEditor(const char* record, int milliseconds, bool unmodified) {
    std::ofstream out(record);
    if (!QeshInitExeA("Vek", 0)) {
        out << "unregistered\n";
        return 1;
    }
    out << "ready\n";
    out.flush();
    const int fd = QeshGetNotifyFd();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<uint8_t> buffer(QESH_MAX_MESSAGE);
    bool closing = false;
    while (!closing && std::chrono::steady_clock::now() < until) {
        pollfd pfd{fd, POLLIN, 0};
        ::poll(&pfd, 1, 50);
        QeshNotification n;
        while (QeshPollNotification(&n)) {
            if (n.message == QESH_MSG_OPEN_FILE) {
                char path[1024] = {};
                QeshGetFileName(path, sizeof path);
                out << "open " << n.wParam << " " << path;
                if (n.wParam == 1) {
                    char instance[1024] = {}, resourceSource[1024] = {};
                    QeshGetParam(instance, sizeof instance);
                    QeshGetParam2(resourceSource, sizeof resourceSource);
                    out << " " << instance << " " << resourceSource;
                }
                out << "\n";
            } else if (n.message == QESH_MSG_REQUEST) {
                int32_t length = 0;
                if (QeshGetMessage(buffer.data(), QESH_MAX_MESSAGE, &length, "Vek"))
                    out << "message " << n.wParam << " "
                        << ToHex(buffer.data(), static_cast<size_t>(length)) << "\n";
            } else if (n.message == QESH_MSG_CLOSE ||
                       (unmodified && n.message == QESH_MSG_CLOSE_UNMODIFIED)) {
                closing = true;
                QeshFireCompleteEvent("Vek");
            }
            out.flush();
            const bool modified = !unmodified;
            if (n.needsAnswer)
                QeshAnswerNotification(n.id, n.message == QESH_MSG_IS_MODIFIED ? modified : 1);
        }
    }
    out << "closed\n";
    out.flush();
    QeshExitExe("Vek");
    QeshDisconnect();
    return 0;
}

}  // namespace

// Registers as "Vek", records the line `ask` gives back and "done".
template <typename Ask>
static int AskOnce(const char* record, Ask ask) {
    std::ofstream out(record);
    if (!QeshInitExeA("Vek", 0)) {
        out << "unregistered\n";
        return 1;
    }
    out << ask() << "\ndone\n";
    out.flush();
    QeshExitExe("Vek");
    QeshDisconnect();
    return 0;
}

static int AskCodeSettings(const char* record, int what, const char* source) {
    return AskOnce(record, [&] {
        const int32_t answer = what == 0 ? QeshTargetCode(source) : QeshGenerateDebugInfo(source);
        return "code-settings " + std::to_string(what) + " " + std::to_string(answer);
    });
}

static int SendMessage(const char* record, uint32_t message, int32_t wParam, const char* text) {
    return AskOnce(record, [&] {
        return "send " + std::to_string(message) + " " + std::to_string(QeshSendMessage(message, wParam, text));
    });
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--editor")
        return RunAsEditor(argv[2], std::atoi(argv[3]), false);
    if (argc == 4 && std::string(argv[1]) == "--unmodified-editor")
        return RunAsEditor(argv[2], std::atoi(argv[3]), true);
    if (argc == 5 && std::string(argv[1]) == "--code-settings")
        return AskCodeSettings(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 6 && std::string(argv[1]) == "--send")
        return SendMessage(argv[2], static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)), std::atoi(argv[4]),
                           argv[5]);
    if (argc < 2) return 2;
    std::ofstream out(argv[1]);
    if (!QeshInitExeA("Vek", 0)) {
        out << "unregistered\n";
        return 1;
    }
    const int fd = QeshGetNotifyFd();
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t colon = argument.find(':');
        const int32_t code = std::atoi(argument.substr(0, colon).c_str());
        const std::vector<uint8_t> data =
            FromHex(colon == std::string::npos ? std::string() : argument.substr(colon + 1));
        const int32_t result =
            QeshPutMessage(code, data.data(), static_cast<int32_t>(data.size()), "Zam");
        out << "result " << code << " " << result << "\n";
        RecordReplies(fd, out);
    }
    out << "done\n";
    out.flush();
    QeshExitExe("Vek");
    QeshDisconnect();
    return 0;
}

// A small program for the services library's tests. It plays one of two
// roles, chosen by the name it was started under:
//
// - "Lyrsfc", "Vek" or "Orkfc" (a link to this program): an editor stand-in.
//   It appends "start <arguments>" to <VELMORA_QESH_TEST_RECORD>/<name>.log,
//   registers under the editor's name and records the open requests it gets.
// - any other name: a peer. Arguments: <registration name> <record file>
//   [<reply-to name>]. It records every notification and answers requests:
//   code 6 is answered with 42; code 99 completes and ends the program; any
//   other code is answered by storing the reversed data for <reply-to name>
//   with code + 100, then completing.
//
// Either role ends on QESH_MSG_CLOSE and after 30 seconds at the latest.
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Qesh/Qesh.h"

namespace {

void Append(const std::string& file, const std::string& line) {
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

std::string Base(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <class Handler>
void Loop(Handler handle) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int fd = QeshGetNotifyFd();
    if (fd < 0) return;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        ::poll(&pfd, 1, 200);
        QeshNotification n;
        while (QeshPollNotification(&n))
            if (!handle(n)) return;
    }
}

int RunEditor(const std::string& program, int argc, char** argv) {
    std::string registration = program == "Lyrsfc" ? "Lyrsf1" : program;
    const char* folder = std::getenv("VELMORA_QESH_TEST_RECORD");
    std::string log = std::string(folder ? folder : ".") + "/" + program + ".log";
    std::string line = "start";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    Append(log, line);
    std::set<std::string> open;
    if (argc > 1) open.insert(argv[1]);
    if (!QeshInitExeA(registration.c_str(), 0)) return 3;
    Loop([&](const QeshNotification& n) {
        char file[260], param[260], param2[260];
        QeshGetFileName(file, sizeof file);
        QeshGetParam(param, sizeof param);
        QeshGetParam2(param2, sizeof param2);
        int32_t p[5] = {};
        QeshGetPosition(&p[0], &p[1], &p[2], &p[3], &p[4]);
        switch (n.message) {
            case QESH_MSG_OPEN_FILE: {
                char text[1200];
                std::snprintf(text, sizeof text, "open %s %d %s %s %d,%d,%d,%d,%d", file,
                              static_cast<int>(n.wParam), param, param2, p[0], p[1], p[2], p[3],
                              p[4]);
                Append(log, text);
                open.insert(file);
                QeshAnswerNotification(n.id, 1);
                return true;
            }
            case QESH_MSG_IS_FILE_OPEN:
                QeshAnswerNotification(n.id, open.count(file) ? 1 : 0);
                return true;
            case QESH_MSG_CLOSE:
            case QESH_MSG_CLOSE_UNMODIFIED:
                Append(log, "close");
                QeshFireCompleteEvent(registration.c_str());
                QeshAnswerNotification(n.id, 1);
                return false;
            case QESH_MSG_MODES:
                QeshAnswerNotification(n.id, 1);
                return true;
            case QESH_MSG_FIND_NEXT:
            case QESH_MSG_REPLACE:
            case QESH_MSG_REPLACE_ALL: {
                char find[260], replace[260];
                QeshGetSearchReplaceStrings(find, sizeof find, replace, sizeof replace);
                Append(log, "find " + std::to_string(n.message) + " " + file + " " + find + " " +
                                replace + " " + std::to_string(n.wParam) + " " +
                                std::to_string(n.lParam));
                QeshAnswerNotification(n.id, static_cast<int32_t>(std::string(find).size()));
                return true;
            }
            default:
                Append(log, "message " + std::to_string(n.message));
                QeshAnswerNotification(n.id, 0);
                return true;
        }
    });
    return 0;
}

int RunPeer(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string name = argv[1], record = argv[2];
    std::string replyTo = argc > 3 ? argv[3] : "";
    if (!QeshInitExeA(name.c_str(), 0)) return 3;
    Append(record, "ready");
    Loop([&](const QeshNotification& n) {
        std::string line = std::to_string(n.message) + " " + std::to_string(n.wParam) + " " +
                           std::to_string(n.lParam) + (n.text[0] ? std::string(" ") + n.text : "");
        // A code settings request names its POU source.
        if (n.message == QESH_MSG_CODE_SETTINGS) {
            char file[4096] = {};
            QeshGetFileName(file, sizeof file);
            line += std::string(" file ") + file;
        }
        Append(record, line);
        if (n.message == QESH_MSG_CLOSE) {
            QeshFireCompleteEvent(name.c_str());
            return false;
        }
        if (n.message != QESH_MSG_REQUEST) {
            QeshAnswerNotification(n.id, 1);
            return true;
        }
        int32_t code = static_cast<int32_t>(n.wParam);
        if (code == 6) {
            QeshAnswerNotification(n.id, 42);
            return true;
        }
        if (code == 99) {
            QeshFireCompleteEvent(name.c_str());
            return false;
        }
        std::vector<char> data(QESH_MAX_MESSAGE);
        int32_t length = 0;
        if (QeshGetMessage(data.data(), QESH_MAX_MESSAGE, &length, name.c_str())) {
            std::reverse(data.begin(), data.begin() + length);
            Append(record, "stored " + std::to_string(QeshPutMessage(code + 100, data.data(),
                                                                     length, replyTo.c_str())));
        }
        QeshFireCompleteEvent(name.c_str());
        QeshAnswerNotification(n.id, 5);
        return true;
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Editor links may be named in any case.
    std::string base = Base(argv[0]);
    for (const char* program : {"Lyrsfc", "Vek", "Orkfc"})
        if (strcasecmp(base.c_str(), program) == 0) return RunEditor(program, argc, argv);
    return RunPeer(argc, argv);
}

/*
 * Exercises the services library against a running session service, with helper programs started
 * as child processes and, in some tests, hand-built frames on the service's socket. The QeshTest
 * fixture gives each test its own environment, starts peers, collects notifications and ends what
 * is left over. Peers write what they receive to record files, and the tests compare whole lines
 * of those files. Where an effect happens in another process after a call has returned, the tests
 * poll for it with WaitFor; where the call itself waits for the peer's answer, they look at once.
 * The later tests check path splitting, ini access and frame reading without a session.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Qesh/Qesh.h"
#include "platform/Qesh/QeshWire.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

namespace fs = std::filesystem;
using plat::testsupport::TestEnv;

namespace {

// Polls the condition every 20 ms. The last check after the deadline catches a change that came
// during the final sleep, or while the machine was too busy to run the loop.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        ::usleep(20000);
    }
    return condition();
}

std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& file, const std::string& line) {
    for (const std::string& l : Lines(file))
        if (l == line) return true;
    return false;
}

std::string FirstLine(const std::string& file) {
    auto lines = Lines(file);
    return lines.empty() ? "" : lines.front();
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test that
    // doesn't search the rest.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// True once the process has ended, and reaps it if it is a child of the test; without that, a dead
// child would linger as a zombie and still answer kill(pid, 0). If it was reaped before, waitpid
// fails and ESRCH from kill confirms the end. A result of 0 from waitpid means that it still runs.
bool Gone(pid_t pid) {
    int status;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    return r < 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Every process the test left behind is a child of the test (it is the
// subreaper of the programs the services library starts detached).
void KillAndReapChildren() {
    pid_t self = ::getpid();
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* e = ::readdir(proc)) {
            // atoi gives 0 for entries that are not process ids, such as "self", and the next line
            // skips them.
            pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
            if (pid <= 0) continue;
            // A process that ends while its entry is read fails the read.
            std::string text;
            try {
                std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
                text.assign(std::istreambuf_iterator<char>(stat), {});
            } catch (const std::exception&) {
                continue;
            }
            // The command name stands in parentheses and may itself contain spaces or a ')', so
            // the fields are counted from the last one.
            size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            // Skips the ") " after the name: from "123 (a b) S 77 ..." it leaves "S 77 ...", which
            // gives state S and parent 77.
            std::istringstream rest(text.substr(close + 2));
            char state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == self) ::kill(pid, SIGKILL);
        }
        ::closedir(proc);
    }
    // WNOHANG keeps this from blocking: it collects the children that have already ended and stops
    // at the first call that finds none.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Fixture for the tests that need a session. Programs started through StartPeer are remembered and
// killed in TearDown; the service, which the library starts itself, is expected to end on its own
// once its last program is gone.
class QeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        char exe[PATH_MAX] = {};
        // readlink writes no terminator; the zeroed array and the byte held back from the size
        // provide it.
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        ASSERT_GT(n, 0);
        bin_ = plat::paths::DirName(exe);
        // Set before any program is started, because a process gets its environment at its start.
        env_.Set("VELMORA_QESH_TEST_RECORD", env_.Path("records"));
        fs::create_directories(env_.Path("records"));
    }

    void TearDown() override {
        // The pid has to be fetched before disconnecting, while there is still a session to ask.
        // The peers are killed next, so that no connected program keeps the service alive while
        // its end is awaited.
        int32_t service = QeshGetServicePid();
        QeshDisconnect();
        for (pid_t pid : started_) ::kill(pid, SIGKILL);
        if (service > 0) {
            EXPECT_TRUE(WaitFor([&] { return Gone(service); }));
        }
        KillAndReapChildren();
    }

    // Starts the helper program with the given arguments and returns its pid at once; callers wait
    // for its registration before they talk to it. The argument array is built before the fork and
    // borrows the strings of `program` and `args`, which outlive it. If execv fails, the child
    // leaves through _exit, so that it doesn't go on running the tests as a second copy.
    pid_t StartPeer(const std::vector<std::string>& args) {
        std::string program = bin_ + "/QeshTestProgram";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        started_.push_back(pid);
        return pid;
    }

    std::string Record(const std::string& name) { return env_.Path("records/" + name); }

    // Takes this program's notifications until one matches.
    std::optional<QeshNotification> WaitNotification(
        const std::function<bool(const QeshNotification&)>& match, int timeoutMs = 5000) {
        // A negative descriptor skips the loop and gives nullopt. Otherwise the library's queue is
        // emptied before each wait, and the wait is cut into slices of 100 ms so that the deadline
        // is noticed.
        int fd = QeshGetNotifyFd();
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (fd >= 0 && std::chrono::steady_clock::now() < end) {
            QeshNotification n;
            while (QeshPollNotification(&n)) {
                // Kept whether it matches or not, so after a successful wait the match is the last
                // entry of seen_ and the notification before it is at size() - 2.
                seen_.push_back(n);
                if (match(n)) return n;
            }
            pollfd pfd{fd, POLLIN, 0};
            ::poll(&pfd, 1, 100);
        }
        return std::nullopt;
    }

    TestEnv env_;
    std::string bin_;
    std::vector<pid_t> started_;
    // Notifications in the order they were taken, over all the waits of one test.
    std::vector<QeshNotification> seen_;
};

TEST_F(QeshTest, RequestReachesTheOtherProgramWhichAnswersAndCompletes) {
    // This process plays "Alpha" and the peer "Zam"; the peer's third argument names the program
    // it sends its answer to.
    ASSERT_EQ(QeshInitExeA("Alpha", 0), 1);
    pid_t peer = StartPeer({"Zam", Record("zam"), "Alpha"});
    // Asked for in lower case although the peer registers as "Zam": names are compared without
    // regard to case.
    ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("zam") == 1; }));
    // The name is taken.
    EXPECT_EQ(QeshInitExeA("Zam", 0), 0);

    const char hello[] = {'h', 'e', 'l', 'l', 'o'};
    // Nobody is registered under this name, so the call returns 0 instead of waiting.
    EXPECT_EQ(QeshPutMessage(5, hello, 5, "Nobody"), 0);
    // The peer stores its answer for us while we wait, then completes.
    EXPECT_EQ(QeshPutMessage(5, hello, 5, "Zam"), 1);
    // Looked for without WaitFor: the call above returns only after the peer has handled the
    // message. The line holds message, wParam and lParam, here 2024, the kind 5 and 0.
    EXPECT_TRUE(HasLine(Record("zam"), "2024 5 0"));
    EXPECT_TRUE(HasLine(Record("zam"), "stored 1"));

    auto answer = WaitNotification([](const QeshNotification& n) { return n.message == 2024; });
    ASSERT_TRUE(answer);
    // The peer answers with the kind raised by 100, 5 + 100 = 105, and with the text reversed.
    EXPECT_EQ(answer->wParam, 105);
    EXPECT_STREQ(answer->addressee, "Alpha");
    char buffer[16];
    int32_t length = 0;
    // Four bytes are too few for the five stored. The call fails but still reports the length
    // needed, and the message stays stored, as the successful read further down shows.
    EXPECT_EQ(QeshGetMessage(buffer, 4, &length, "Alpha"), 0);
    EXPECT_EQ(length, 5);
    // Another program's name doesn't get the message, nor does asking use it up.
    EXPECT_EQ(QeshGetMessage(buffer, sizeof buffer, &length, "Beta"), 0);
    ASSERT_EQ(QeshGetMessage(buffer, sizeof buffer, &length, "alpha"), 1);
    EXPECT_EQ(std::string(buffer, 5), "olleh");
    // The text is terminated behind its five bytes, although the reported length doesn't count the
    // terminator.
    EXPECT_EQ(buffer[5], 0);

    // A handler's answer is the result; a message with a text reaches "Zam".
    EXPECT_EQ(QeshPutMessage(6, nullptr, 0, "Zam"), 42);
    EXPECT_EQ(QeshSendMessage(1089, 3, "attributes"), 1);
    EXPECT_TRUE(HasLine(Record("zam"), "1089 3 0 attributes"));
    // The length alone, one above the maximum, has the call refused.
    EXPECT_EQ(QeshPutMessage(1, nullptr, QESH_MAX_MESSAGE + 1, "Zam"), 0);
    // A tool's line reaches the program as a copy-data message with its kind
    // and length; an oversized or missing block is refused unsent.
    const std::string line = "make: RES1 built";
    EXPECT_EQ(QeshCopyData("Zam", 3, line.data(), static_cast<int32_t>(line.size())), 1);
    // The recorded line ends in "3 16 make: RES1 built": the kind, the 16 bytes of the text, then
    // the text.
    EXPECT_TRUE(HasLine(Record("zam"), std::to_string(QESH_MSG_COPYDATA) + " 3 " +
                                           std::to_string(line.size()) + " " + line));
    // One byte more than kMaxText.
    const std::string huge(4097, 'x');
    EXPECT_EQ(QeshCopyData("Zam", 3, huge.data(), static_cast<int32_t>(huge.size())), 0);
    EXPECT_EQ(QeshCopyData("Zam", 3, nullptr, 4), 0);
    EXPECT_EQ(QeshCopyData("Nobody", 3, line.data(), static_cast<int32_t>(line.size())), 0);

    // Message 99 makes the peer end, yet the call still reports it as delivered. The end of the
    // process and its removal from the service's list are separate events, so each is waited for.
    EXPECT_EQ(QeshPutMessage(99, nullptr, 0, "Zam"), 1);
    EXPECT_TRUE(WaitFor([&] { return Gone(peer); }));
    EXPECT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Zam") == 0; }));
    EXPECT_EQ(QeshPutMessage(5, hello, 5, "Zam"), 0);
    EXPECT_EQ(QeshSendMessage(1089, 0, ""), 0);
}

TEST_F(QeshTest, ModeSwitchesReachEveryProgramAndAKilledProgramIsRemoved) {
    // Here the test itself is "Zam", the workbench, and receives the notifications meant for it.
    ASSERT_EQ(QeshInitExeA("Zam", 0), 1);
    pid_t p1 = StartPeer({"P1", Record("p1")});
    pid_t p2 = StartPeer({"P2", Record("p2")});
    ASSERT_TRUE(
        WaitFor([] { return QeshIsProgramRegistered("P1") && QeshIsProgramRegistered("P2"); }));

    ASSERT_EQ(QeshTestMode(1, 1), 1);
    for (const char* peer : {"p1", "p2"})
        EXPECT_TRUE(WaitFor([&] { return HasLine(Record(peer), "1045 1 1"); })) << peer;
    // The workbench creates its debugger before it switches.
    ASSERT_TRUE(WaitNotification([](const QeshNotification& n) { return n.message == 1045; }));
    // Guards the index size() - 2 below. Switching on, the workbench must get 1046 directly before
    // 1045.
    ASSERT_GE(seen_.size(), 2u);
    EXPECT_EQ(seen_[seen_.size() - 2].message, 1046u);
    EXPECT_EQ(seen_[seen_.size() - 2].lParam, 1);
    // Starts at -1, which none of the expected modes equals, so a value that the call leaves
    // unwritten is noticed.
    int32_t modes = -1, test = -1, simulate = -1;
    ASSERT_EQ(QeshGetModes(&modes, &test, &simulate), 1);
    EXPECT_EQ(test, 1);
    EXPECT_EQ(simulate, 1);

    // Edit mode changes are announced to the other programs.
    ASSERT_EQ(QeshSetEditMode(3), 1);
    EXPECT_TRUE(WaitFor([&] { return HasLine(Record("p1"), "1092 0 0"); }));

    ASSERT_EQ(QeshTestMode(0, 1), 1);
    EXPECT_TRUE(WaitFor([&] { return HasLine(Record("p2"), "1045 0 1"); }));
    ASSERT_TRUE(WaitNotification([](const QeshNotification& n) { return n.message == 1046; }));
    // Switching off reverses the order: 1045 comes first and 1046 last.
    EXPECT_EQ(seen_[seen_.size() - 2].message, 1045u);
    ASSERT_EQ(QeshGetModes(&modes, &test, &simulate), 1);
    EXPECT_EQ(modes, 3);
    EXPECT_EQ(test, 0);
    // The call above passed simulate = 1, and the peers saw that 1 in "1045 0 1", but the stored
    // state has simulation off once test mode has ended.
    EXPECT_EQ(simulate, 0);
    // The program that changed the edit mode gets no 1092 of its own; seen_ covers everything
    // taken since the start of the test.
    for (const QeshNotification& n : seen_) EXPECT_NE(n.message, 1092u);

    // Notices for the workbench, and the build state for everyone.
    QeshNotifyVSCPOUModified(17);
    QeshEnableWorkbench(0);
    QeshNotifyTovThreadStateChange(1, 2, 3, 4);
    auto vsc = WaitNotification([](const QeshNotification& n) { return n.message == 1094; });
    ASSERT_TRUE(vsc);
    EXPECT_EQ(vsc->wParam, 17);
    auto enable = WaitNotification([](const QeshNotification& n) { return n.message == 0x000A; });
    ASSERT_TRUE(enable);
    EXPECT_EQ(enable->wParam, 0);
    // Two 16-bit values share each parameter, the second in the upper half: (2 << 16) | 1 = 131073
    // and (4 << 16) | 3 = 262147.
    EXPECT_TRUE(WaitFor([&] {
        return HasLine(Record("p2"), "1088 " + std::to_string((2 << 16) | 1) + " " +
                                         std::to_string((4 << 16) | 3));
    }));

    ::kill(p1, SIGKILL);
    // A killed program has no chance to unregister; the service must drop its name by itself,
    // without touching P2.
    EXPECT_TRUE(WaitFor([&] { return Gone(p1); }));
    EXPECT_TRUE(WaitFor([] { return QeshIsProgramRegistered("P1") == 0; }));
    EXPECT_EQ(QeshIsProgramRegistered("P2"), 1);
    EXPECT_EQ(QeshPutMessage(1, nullptr, 0, "P1"), 0);

    EXPECT_EQ(QeshPutMessage(99, nullptr, 0, "P2"), 1);
    EXPECT_TRUE(WaitFor([&] { return Gone(p2); }));

    // With the last program gone the service ends and removes its socket.
    int32_t service = QeshGetServicePid();
    ASSERT_GT(service, 0);
    QeshDisconnect();
    EXPECT_TRUE(WaitFor([&] { return Gone(service); }));
    EXPECT_FALSE(fs::exists(env_.Path("run/velmora/qesh.sock")));
}

TEST_F(QeshTest, EditStartsTheEditorOfEachLanguageOnceThenHandsItTheFile) {
    std::string editors = env_.Path("editors");
    fs::create_directories(editors);
    // All three editor names lead to the same helper program, so one binary can stand in for every
    // editor.
    for (const char* link : {"Lyrsfc", "vek", "Orkfc"})
        fs::create_symlink(bin_ + "/QeshTestProgram", editors + "/" + link);
    env_.Set("VELMORA_QESH_EDITOR_DIR", editors);
    std::string res = env_.Path("proj/Config1/Res1");
    auto pou = [&](const std::string& name) { return res + "/" + name + ".stf"; };
    auto log = [&](const std::string& program) { return Record(program + ".log"); };

    // Languages 2 to 5 share one editor: the first of them has to start it and the other three
    // must be handed to the running one. The registration name can differ from the program name,
    // as "Lyrsf1" does for "Lyrsfc".
    struct Case {
        int32_t language;
        const char* pou;
        const char* registration;
    } cases[] = {
        {1, "Chart", "Lyrsf1"}, {7, "Flow", "Orkfc"}, {2, "Text", "Vek"},
        {3, "List", "Vek"},     {4, "Ladder", "Vek"}, {5, "Blocks", "Vek"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(QeshEdit(c.language, pou(c.pou).c_str(), "secret"), 1) << c.pou;
        // Waits for the registration before the next file, so that the next call for the same
        // editor finds it running rather than still starting.
        ASSERT_TRUE(WaitFor([&] { return QeshIsProgramRegistered(c.registration) == 1; }));
    }
    EXPECT_EQ(FirstLine(log("Lyrsfc")), "start " + pou("Chart"));
    EXPECT_EQ(FirstLine(log("Orkfc")), "start " + pou("Flow"));
    EXPECT_EQ(FirstLine(log("Vek")), "start " + pou("Text"));
    // Four files went to this editor but it was started once; the last of them, "Blocks", must
    // show up as an "open" line instead.
    EXPECT_EQ(Count(Lines(log("Vek")), "start"), 1);
    // An "open" line lists file, request kind, instance, second path and position. With the two
    // middle fields empty, three spaces stand between the 0 and the position, and HasLine needs
    // them exactly.
    EXPECT_TRUE(
        WaitFor([&] { return HasLine(log("Vek"), "open " + pou("Blocks") + " 0   0,0,0,0,0"); }));

    // A second call for the same file activates the running editor.
    ASSERT_EQ(QeshEdit(1, pou("Chart").c_str(), nullptr), 1);
    EXPECT_TRUE(
        WaitFor([&] { return HasLine(log("Lyrsfc"), "open " + pou("Chart") + " 0   0,0,0,0,0"); }));
    EXPECT_EQ(Count(Lines(log("Lyrsfc")), "start"), 1);
    // The editor can be named by its language word, as here, or by its program, as on the next
    // line.
    EXPECT_EQ(QeshIsFileOpen(pou("Chart").c_str(), "SFC"), 1);
    EXPECT_EQ(QeshIsFileOpen(pou("Other").c_str(), "Lyrsfc"), 0);
    EXPECT_EQ(QeshIsEditorOpen(1), 1);

    // The open editors by program, for the workbench's Window menu; one of
    // them is asked to come to the front.
    char programs[64] = {};
    // The names come separated by newlines. They are sorted before the comparison, so the test
    // doesn't depend on their order.
    EXPECT_EQ(QeshGetOpenEditors(programs, sizeof programs), 3);
    std::vector<std::string> open;
    std::istringstream names(programs);
    for (std::string name; std::getline(names, name);) open.push_back(name);
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open, (std::vector<std::string>{"Lyrsfc", "Orkfc", "Vek"}));
    // "FC" is the language word for Orkfc, which is the editor that must log the request.
    EXPECT_EQ(QeshActivateEditor("FC"), 1);
    EXPECT_TRUE(WaitFor([&] { return HasLine(log("Orkfc"), "message " + std::to_string(QESH_MSG_ACTIVATE)); }));
    EXPECT_EQ(QeshActivateEditor("nothing"), 0);

    // Instance and position requests to a running editor.
    ASSERT_EQ(QeshEditFB(1, pou("Block").c_str(), pou("Dummy").c_str(), "inst1"), 1);
    ASSERT_EQ(QeshEditPosition("sfc", pou("Chart").c_str(), 9, 8, 7, 6, 5), 1);
    EXPECT_TRUE(WaitFor([&] {
        return HasLine(log("Lyrsfc"),
                       "open " + pou("Block") + " 1 inst1 " + pou("Dummy") + " 0,0,0,0,0") &&
               HasLine(log("Lyrsfc"), "open " + pou("Chart") + " 2   9,8,7,6,5");
    }));

    // Find requests go to the editor that has the file.
    EXPECT_EQ(
        QeshFindReplaceSendToActiveApp(1, pou("Chart").c_str(), 1742, "abc", "xyz", 1, 1, 1, 0), 3);
    // 65537 is (1 << 16) | 1, a 1 in both the lower and the upper 16 bits. The line must be there
    // as soon as the call has returned 3.
    EXPECT_TRUE(HasLine(log("Lyrsfc"), "find 1742 " + pou("Chart") + " abc xyz 65537 1"));
    EXPECT_EQ(QeshFindReplaceSendToActiveApp(1, pou("Nope").c_str(), 1742, "abc", "", 0, 0, 1, 0),
              0);

    // Each editor has logged "close" by the time this returns, but its registration goes away a
    // little later and is therefore waited for.
    ASSERT_EQ(QeshCloseAllEditors(0), 1);
    for (const char* program : {"Lyrsfc", "Vek", "Orkfc"})
        EXPECT_TRUE(HasLine(log(program), "close")) << program;
    EXPECT_TRUE(WaitFor([] { return QeshIsEditorOpen(1) == 0; }));

    // Started again, with the switches of the command line.
    fs::remove(log("Lyrsfc"));
    fs::remove(log("Orkfc"));
    // With edit mode 1 the editors started below must get /readonly on their command line.
    ASSERT_EQ(QeshSetEditMode(1), 1);
    ASSERT_EQ(QeshEditPosition("FC", pou("Flow").c_str(), 1, 2, 3, 4, 5), 1);
    ASSERT_EQ(QeshEditFB(1, pou("Block").c_str(), pou("Dummy").c_str(), "a.b@R"), 1);
    ASSERT_TRUE(WaitFor(
        [] { return QeshIsProgramRegistered("Orkfc") && QeshIsProgramRegistered("Lyrsf1"); }));
    // An editor that isn't running gets the request through its command line: /P carries the
    // position and /I the instance.
    EXPECT_EQ(FirstLine(log("Orkfc")), "start " + pou("Flow") + " /readonly /P 1,2,3,4,5");
    EXPECT_EQ(FirstLine(log("Lyrsfc")), "start " + pou("Block") + " /readonly /I a.b@R");
    QeshCloseAllEditors(0);

    // No editor for the language, or no program: nothing starts, and a
    // failed start does not block the next one.
    EXPECT_EQ(QeshEdit(9, pou("X").c_str(), nullptr), 0);
    // The records folder holds no editor program, so the start itself fails. The second identical
    // call must fail as well, and not be queued behind an editor that never came up.
    env_.Set("VELMORA_QESH_EDITOR_DIR", env_.Path("records"));
    EXPECT_EQ(QeshEdit(2, pou("Text").c_str(), nullptr), 0);
    EXPECT_EQ(QeshEdit(2, pou("Text").c_str(), nullptr), 0);
    // The password given to QeshEdit must not appear in the command lines or requests that the
    // editors logged.
    for (const std::string& file : {log("Lyrsfc"), log("Orkfc"), log("Vek")})
        for (const std::string& line : Lines(file))
            EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST_F(QeshTest, EnteredPasswordsAndFlagsLiveInTheSessionOnly) {
    char pwd[52];
    // A marker value: the failing read below must leave it untouched.
    int32_t status = 77;
    // Without a session nothing is kept, and no service is started.
    EXPECT_EQ(QeshSetProjectEnteredAttributes("early", 1), 0);
    // The fields are kind, library, reference, password, second text and status; kind 2 is a POU
    // and kind 1 a resource.
    const QeshEnteredAttribute early{2, 0, 7, "early", nullptr, 1};
    EXPECT_EQ(QeshSetEnteredAttributesList(&early, 1), 0);
    EXPECT_EQ(QeshGetProjectEnteredAttributes(pwd, sizeof pwd, &status), 0);
    EXPECT_EQ(status, 77);
    // 0 means that there is no service: the calls above failed without starting one.
    EXPECT_EQ(QeshGetServicePid(), 0);
    ASSERT_EQ(QeshInitExeA("Zam", 0), 1);
    EXPECT_EQ(QeshGetProjectEnteredAttributes(pwd, sizeof pwd, &status), 0);

    ASSERT_EQ(QeshSetProjectEnteredAttributes("project-pw", 1), 1);
    ASSERT_EQ(QeshGetProjectEnteredAttributes(pwd, sizeof pwd, &status), 1);
    EXPECT_STREQ(pwd, "project-pw");
    EXPECT_EQ(status, 1);
    // A buffer that is too small still counts as success; four bytes hold "pro" and the
    // terminator.
    ASSERT_EQ(QeshGetProjectEnteredAttributes(pwd, 4, &status), 1);
    EXPECT_STREQ(pwd, "pro");

    ASSERT_EQ(QeshSetResourceEnteredAttributes(0, 12, "res-pw", "holder", 2), 1);
    ASSERT_EQ(QeshSetPOUEnteredAttributes(0, 12, "pou-pw", 5), 1);
    char second[52];
    ASSERT_EQ(
        QeshGetResourceEnteredAttributes(0, 12, pwd, sizeof pwd, second, sizeof second, &status),
        1);
    EXPECT_STREQ(pwd, "res-pw");
    EXPECT_STREQ(second, "holder");
    EXPECT_EQ(status, 2);
    // The same reference in another library is another entry, so library 3 finds nothing.
    EXPECT_EQ(
        QeshGetResourceEnteredAttributes(3, 12, pwd, sizeof pwd, second, sizeof second, &status),
        0);
    // Resource 12 and POU 12 have the same library and reference; the kind alone keeps their
    // passwords apart.
    ASSERT_EQ(QeshGetPOUEnteredAttributes(0, 12, pwd, sizeof pwd, &status), 1);
    EXPECT_STREQ(pwd, "pou-pw");
    EXPECT_EQ(status, 5);

    // Many entries at once (more than one write's worth), kept as one by one.
    std::vector<std::string> passwords;
    // All passwords are stored before the first c_str() is taken below. If this vector grew
    // afterwards, its strings could move and leave the pointers in `list` dangling.
    for (int i = 0; i < 600; ++i) passwords.push_back("pw" + std::to_string(i));
    std::vector<QeshEnteredAttribute> list;
    list.push_back({1, 0, 40, "res-list", "holder2", 3});
    for (int i = 0; i < 600; ++i) list.push_back({2, 0, 1000 + i, passwords[i].c_str(), nullptr, 1 + i % 5});
    // The result counts the entries kept: one resource and 600 POUs.
    ASSERT_EQ(QeshSetEnteredAttributesList(list.data(), static_cast<int32_t>(list.size())), 601);
    ASSERT_EQ(QeshGetResourceEnteredAttributes(0, 40, pwd, sizeof pwd, second, sizeof second, &status), 1);
    EXPECT_STREQ(pwd, "res-list");
    EXPECT_STREQ(second, "holder2");
    EXPECT_EQ(status, 3);
    // Samples the first and last entry and the pair around 256. The status follows from the index:
    // 599 gives 1 + 599 % 5 = 5.
    for (int i : {0, 255, 256, 599}) {
        ASSERT_EQ(QeshGetPOUEnteredAttributes(0, 1000 + i, pwd, sizeof pwd, &status), 1) << i;
        EXPECT_EQ(std::string(pwd), "pw" + std::to_string(i));
        EXPECT_EQ(status, 1 + i % 5);
    }
    // A null list is answered with 0 despite its count of 3.
    EXPECT_EQ(QeshSetEnteredAttributesList(nullptr, 3), 0);

    // Frees the resource entry; the POU with the same reference must survive it.
    QeshFreeResourceEnteredAttributes(0, 12);
    EXPECT_EQ(
        QeshGetResourceEnteredAttributes(0, 12, pwd, sizeof pwd, second, sizeof second, &status),
        0);
    EXPECT_EQ(QeshGetPOUEnteredAttributes(0, 12, pwd, sizeof pwd, &status), 1);
    QeshFreeProjectEnteredAttributes();
    EXPECT_EQ(QeshGetProjectEnteredAttributes(pwd, sizeof pwd, &status), 0);

    EXPECT_EQ(QeshIsAdvancedOptions(), 0);
    QeshSetAdvancedOptions(1);
    QeshSet1499CompositeFB(1);
    EXPECT_EQ(QeshIsAdvancedOptions(), 1);
    EXPECT_EQ(QeshIs1499CompositeFB(), 1);

    // Nothing of it reached a file.
    for (const auto& entry : fs::recursive_directory_iterator(env_.Root())) {
        // Sockets and folders are skipped, as they have no content to read.
        if (!entry.is_regular_file()) continue;
        std::string content = TestEnv::ReadFile(entry.path());
        EXPECT_EQ(content.find("pou-pw"), std::string::npos) << entry.path();
    }
}

TEST_F(QeshTest, StaleSocketsBadFramesAndAKilledServiceAreSurvived) {
    auto folder = qesh::RuntimeFolder();
    ASSERT_TRUE(folder);
    std::string path = qesh::SocketPath(*folder);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    // Opens a plain connection to the service's socket path, past the library. It gives -1 when
    // nobody accepts there, and closes the descriptor first.
    auto raw = [&] {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
                   ? fd
                   : (::close(fd), -1);
    };
    // A socket file nobody listens on, as a crashed service leaves it.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Closing a bound socket leaves its file behind. Connecting to that file then fails, and the
    // start of the session below has to cope with it.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(stale);
    ASSERT_EQ(raw(), -1);

    ASSERT_EQ(QeshInitExeA("Alpha", 0), 1);
    auto dropped = [](int fd, const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        pollfd pfd{fd, POLLIN, 0};
        char c;
        // True only if the service ends the connection within three seconds without a word: read
        // returns 0 at end of stream, while a reply would give 1.
        bool closed = ::poll(&pfd, 1, 3000) == 1 && ::read(fd, &c, 1) == 0;
        ::close(fd);
        return closed;
    };
    // A length beyond the limit, and a request before the greeting.
    EXPECT_TRUE(dropped(raw(), {0xff, 0xff, 0xff, 0xff}));
    qesh::Writer early;
    // A well-formed request: kind 1, sequence number 7 and the operation. What is wrong with it is
    // that no Hello went before.
    early.U8(1).U32(7).U32(static_cast<uint32_t>(qesh::Op::GetState));
    EXPECT_TRUE(dropped(raw(), qesh::MakeFrame(early.Buffer())));
    // A text longer than its field announces.
    qesh::Writer hello, bad;
    hello.U8(1).U32(1).U32(static_cast<uint32_t>(qesh::Op::Hello)).I32(1);
    // The name announces 1000 bytes, which is within the limit for text, but one byte follows. The
    // body must be refused because it is too short, not because of the limit.
    bad.U8(1).U32(2).U32(static_cast<uint32_t>(qesh::Op::Register)).U32(1000).U8('x');
    std::vector<uint8_t> both = qesh::MakeFrame(hello.Buffer());
    std::vector<uint8_t> second = qesh::MakeFrame(bad.Buffer());
    // Both frames go out in one send, so the valid greeting and the bad request can reach the
    // service in a single read.
    both.insert(both.end(), second.begin(), second.end());
    int fd = raw();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, both.data(), both.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(both.size()));
    std::vector<uint8_t> reply;
    EXPECT_TRUE(qesh::ReadFrame(fd, reply));   // the greeting's answer
    EXPECT_FALSE(qesh::ReadFrame(fd, reply));  // then the connection ends
    ::close(fd);

    // The broken connections above must not have disturbed the registration made through the
    // library.
    EXPECT_EQ(QeshIsProgramRegistered("Alpha"), 1);

    // A service that was killed is replaced on the next call, and the
    // program's registration is renewed; its notification descriptor stays.
    int notify = QeshGetNotifyFd();
    int32_t first = QeshGetServicePid();
    ASSERT_GT(first, 0);
    ::kill(first, SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return Gone(first); }));
    EXPECT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Alpha") == 1; }));
    EXPECT_NE(QeshGetServicePid(), first);
    EXPECT_EQ(QeshGetNotifyFd(), notify);
}

// A program that talks to the service frame by frame.
class RawProgram {
public:
    // If the folder can't be found or the connection fails, fd_ stays or becomes -1; sending then
    // fails and Call returns -1.
    RawProgram() {
        auto folder = qesh::RuntimeFolder();
        if (!folder) return;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, qesh::SocketPath(*folder).c_str());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Close();
    }
    ~RawProgram() { Close(); }
    // Resetting fd_ makes a second call harmless, such as the one from the destructor after a
    // failed connect.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int Fd() const { return fd_; }
    // The body of a request of `op` with the arguments already in `args`.
    std::vector<uint8_t> Request(qesh::Op op, qesh::Writer& args) {
        qesh::Writer w;
        // The request header in the order the service expects it: kind, sequence number,
        // operation. The number goes up with each request built, whether or not it is sent.
        w.U8(static_cast<uint8_t>(qesh::FrameKind::Request)).U32(++seq_).U32(static_cast<uint32_t>(op));
        // The arguments are already encoded, so they are appended as they are; writing them with
        // Bytes would put a length in front. `args` itself isn't changed and can be used again.
        w.Buffer().insert(w.Buffer().end(), args.Buffer().begin(), args.Buffer().end());
        return w.Buffer();
    }
    // Sends a request and reads its reply's first answer (-1 none).
    int32_t Call(qesh::Op op, qesh::Writer& args) {
        return qesh::SendFrame(fd_, Request(op, args)) ? NextAnswer(5000) : -1;
    }
    // The first answer of the next reply; -1 when none comes in time.
    int32_t NextAnswer(int timeoutMs) {
        pollfd pfd{fd_, POLLIN, 0};
        std::vector<uint8_t> body;
        // The timeout covers the wait for the first bytes; ReadFrame then blocks until the frame
        // is complete.
        if (::poll(&pfd, 1, timeoutMs) != 1 || !qesh::ReadFrame(fd_, body)) return -1;
        qesh::Reader r(body.data(), body.size());
        // Kind and sequence number are read only to get past them to the first answer.
        r.U8();
        r.U32();
        int32_t answer = r.I32();
        // A body too short to hold an answer counts as no answer.
        return r.Ok() ? answer : -1;
    }

private:
    int fd_ = -1;
    uint32_t seq_ = 0;
};

// The resident memory of a process in KiB, from a line such as "VmRSS:   1234 kB": the label is
// six characters long, and atol skips the blanks and stops at the unit. It gives -1 when the
// process is gone or the line is missing.
long ResidentKiB(pid_t pid) {
    for (const std::string& line : Lines("/proc/" + std::to_string(pid) + "/status"))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Sends `count` copies of a request from another thread while the answers
// are read here; returns how many of each answer came (-1: the replies
// that did not come within a second of the last one).
std::map<int32_t, int> Flood(RawProgram& p, qesh::Op op, qesh::Writer& args, int count) {
    // The same request each time: its sequence number matters to nobody here.
    const std::vector<uint8_t> frame = qesh::MakeFrame(p.Request(op, args));
    // Sending has a thread of its own because both directions have limited buffers. If nobody read
    // the replies meanwhile, the service and the sender could end up waiting for each other.
    std::thread sender([&] {
        for (int i = 0; i < count; ++i)
            if (::send(p.Fd(), frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
                return;
    });
    std::map<int32_t, int> answers;
    for (int i = 0; i < count; ++i) {
        int32_t a = p.NextAnswer(i == 0 ? 10000 : 1000);
        // A missing reply stands for all that are still due: with count = 2500 and nothing more at
        // i = 2480, answers[-1] becomes 20.
        answers[a] += a == -1 ? count - i : 1;
        if (a == -1) break;
    }
    // The thread uses `frame`, `count` and `p` by reference, so it must have ended before this
    // function returns.
    sender.join();
    return answers;
}

// The editors' Target/Code Settings and the offer to turn debug information
// on reach the workbench with the POU source and wait for its answer;
// without a workbench, or without a path, they answer 0.
TEST_F(QeshTest, CodeSettingsRequestsNameThePouAndWaitForTheWorkbench) {
    ASSERT_EQ(QeshInitExeA("Alpha", 0), 1);
    const char* source = "/p/Prj/Config1/Res1/Counter.stf";
    // No "Zam" is registered yet, so both requests return 0.
    EXPECT_EQ(QeshTargetCode(source), 0);
    EXPECT_EQ(QeshGenerateDebugInfo(source), 0);
    StartPeer({"Zam", Record("zam"), "Alpha"});
    ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("zam") == 1; }));
    EXPECT_EQ(QeshTargetCode(source), 1);
    EXPECT_EQ(QeshGenerateDebugInfo(source), 1);
    EXPECT_EQ(QeshTargetCode(""), 0);
    EXPECT_EQ(QeshGenerateDebugInfo(nullptr), 0);
    const std::string code = std::to_string(QESH_MSG_CODE_SETTINGS);
    // The first number after the message tells the requests apart: 0 asks for the code settings, 1
    // for debug information.
    EXPECT_TRUE(HasLine(Record("zam"), code + " 0 0 file " + source));
    EXPECT_TRUE(HasLine(Record("zam"), code + " 1 0 file " + source));
    int requests = 0;
    for (const std::string& line : Lines(Record("zam"))) requests += line.rfind(code + " ", 0) == 0 ? 1 : 0;
    // Two lines for six calls: those made without a workbench and those with an empty or null path
    // sent nothing.
    EXPECT_EQ(requests, 2);
}

// An editor's find request reaches the workbench with its scope and the
// native id of the editor's window whole (ids take more than 32 bits).
TEST_F(QeshTest, AFindRequestReachesTheWorkbenchWithItsOwnerWindow) {
    ASSERT_EQ(QeshInitExeA("Alpha", 0), 1);
    StartPeer({"Zam", Record("zam"), "Alpha"});
    ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("zam") == 1; }));
    // The value needs 35 bits. Cut to 32 anywhere on its way it would arrive as 0x12345678, and
    // the recorded line would not match.
    const intptr_t owner = intptr_t{0x712345678};
    EXPECT_EQ(QeshShowFindReplaceDialog("/p/Prj", "Config1", "Res1", "Counter", "Tank", 3, owner), 1);
    EXPECT_TRUE(HasLine(Record("zam"), std::to_string(QESH_MSG_FIND_REPLACE) + " 3 " + std::to_string(owner)));
}

TEST_F(QeshTest, BrowseRequestsReachTheWorkbenchWithTheirFolderAndBrowseInfoReachesItsSender) {
    ASSERT_EQ(QeshInitExeA("Alpha", 0), 1);
    // Without a workbench nobody gets the request.
    EXPECT_EQ(QeshBrowse("/p/Prj", 0), 0);
    EXPECT_EQ(QeshBrowseUpdateStop(), 0);
    // Leaves the session as "Alpha" and comes back as "Zam", so that this process is the workbench
    // and receives its own requests.
    QeshDisconnect();
    ASSERT_EQ(QeshInitExeA("Zam", 0), 1);
    struct Case {
        // The calls share this signature so that one loop can run them; the one without arguments
        // is wrapped in a lambda that ignores both.
        int32_t (*call)(const char*, int32_t);
        const char* folder;
        int32_t flag;
        int64_t kind, resource;
    };
    const Case cases[] = {
        {QeshBrowse, "/p/Prj", 0, QESH_BROWSE_SHOW, 0},
        {QeshBrowseStartHidden, "/p/Prj", 0, QESH_BROWSE_HIDDEN, 0},
        {QeshBrowseUpdate, "/p/Prj/Config1/Res1", 1, QESH_BROWSE_UPDATE, 1},
        {QeshBrowseUpdate, "/p/Prj/Config1/Res2", 2, QESH_BROWSE_UPDATE, 1},  // the build's resource mode
        {[](const char*, int32_t) { return QeshBrowseUpdateStop(); }, "", 0, QESH_BROWSE_STOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.call(c.folder, c.flag), 1);
        auto n = WaitNotification([](const QeshNotification& x) { return x.message == QESH_MSG_BROWSE_REQUEST; });
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->wParam, c.kind);
        // The flag arrives as 0 or 1: Res2 is sent with flag 2 and still has to give 1.
        EXPECT_EQ(n->lParam, c.resource);
        char folder[256] = {};
        // The folder is not part of the notification; it comes with the request's context and is
        // fetched after the notification has been taken. For the stop request it is empty.
        QeshGetFileName(folder, sizeof folder);
        EXPECT_STREQ(folder, c.folder);
    }
    // A request without a folder is no request.
    EXPECT_EQ(QeshBrowse("", 0), 0);
    EXPECT_EQ(QeshBrowseUpdate(nullptr, 0), 0);
    // The browser window of the workbench tells the workbench itself.
    EXPECT_EQ(QeshBrowseInfo(0, 2), 1);
    auto info = WaitNotification([](const QeshNotification& x) { return x.message == QESH_MSG_BROWSE_INFO; });
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->wParam, 0);
    EXPECT_EQ(info->lParam, 2);
}

TEST_F(QeshTest, AFloodingProgramIsAnsweredBusyAndTheServiceStaysSmall) {
    // Freed memory is handed back to the allocator at once, so that the
    // resident size shows what the service keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended to whatever options are set already, and done before QeshInitExeA, because the
    // service started by that call reads its environment once.
    env_.Set("ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=1");
    ASSERT_EQ(QeshInitExeA("Alpha", 0), 1);
    StartPeer({"Zam", Record("zam"), "Alpha"});
    ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("zam") == 1; }));
    const pid_t service = QeshGetServicePid();
    ASSERT_GT(service, 0);

    // A program that registers and then never reads nor answers.
    RawProgram sink, flooder;
    qesh::Writer hello, name;
    hello.I32(1);
    // The first answer to Hello is the protocol version. The same `hello` arguments serve both
    // connections, since Request copies them.
    ASSERT_EQ(sink.Call(qesh::Op::Hello, hello), static_cast<int32_t>(qesh::kProtocolVersion));
    name.Str("Sink");
    ASSERT_EQ(sink.Call(qesh::Op::Register, name), 1);
    ASSERT_EQ(flooder.Call(qesh::Op::Hello, hello), static_cast<int32_t>(qesh::kProtocolVersion));
    // Measured when every program is connected, so the difference shows what the flood alone adds.
    const long before = ResidentKiB(service);

    qesh::Context big;
    // 60000 bytes stay below kMaxMessageData, so each request is valid and can be refused only for
    // the amount already kept.
    big.data.assign(60000, 0x5a);
    constexpr int kRequests = 2500;  // 150 MB of messages
    // Files for an editor that is starting and never registers.
    qesh::Writer edit;
    edit.Str("Nobody").Str("first.st").I64(0).Ctx(big);
    // The first file for an unknown editor tells the caller to launch it. The flooder never does,
    // so the files that follow pile up in the queue until the service answers kBusy.
    EXPECT_EQ(flooder.Call(qesh::Op::Edit, edit), static_cast<int32_t>(qesh::EditAction::Launch));
    qesh::Writer more;
    more.Str("Nobody").Str("other.st").I64(0).Ctx(big);
    auto edits = Flood(flooder, qesh::Op::Edit, more, kRequests);
    EXPECT_GT(edits[static_cast<int32_t>(qesh::EditAction::Queued)], 0);
    // More than half refused, over 1250 of 2500, shows that the queue is bounded well below the
    // flood.
    EXPECT_GT(edits[qesh::kBusy], kRequests / 2);
    // Busy or queued, each request got a reply.
    EXPECT_EQ(edits[-1], 0);
    // Requests that wait for the program that never answers.
    qesh::Writer deliver;
    // The arguments of Deliver: addressee, message, wParam, lParam, flags, context. kWaitAnswer
    // makes the service hold back its reply until the sink answers, which never happens.
    deliver.Str("Sink").U32(5).I64(0).I64(0).U32(qesh::kWaitAnswer).Ctx(big);
    auto waits = Flood(flooder, qesh::Op::Deliver, deliver, kRequests);
    EXPECT_GT(waits[qesh::kBusy], kRequests / 2);
    // Held requests get no reply, so Flood counts them under -1; there must be few of them, as the
    // rest is turned away at once.
    EXPECT_LT(waits[-1], 100);  // the requests parked for the sink

    const long after = ResidentKiB(service);
    // The limit is 48 MiB, while each of the two floods sent about 150 MB.
    EXPECT_LT(after - before, 48 * 1024) << before << " KiB before, " << after << " KiB after";

    // The other programs are served as before.
    const char text[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(QeshPutMessage(5, text, 5, "Zam"), 1);
    EXPECT_TRUE(HasLine(Record("zam"), "2024 5 0"));
    EXPECT_EQ(QeshIsProgramRegistered("Sink"), 1);
}

// Splits a path from its end into POU, resource, configuration and project folder. The cases cover
// both kinds of separator, an extension in upper case, a "::" suffix that is cut off, and empty
// parts that are still accepted. The last path has no project folder in front and is refused.
TEST(QeshPaths, SplitsPouSourcePaths) {
    struct Case {
        const char* path;
        int32_t ok;
        const char* folder;
        const char* configuration;
        const char* resource;
        const char* pou;
    } cases[] = {
        {"/p/Proj/Cfg/Res/Main.stf", 1, "/p/Proj", "Cfg", "Res", "Main"},
        {"C:\\Prj\\Cfg\\Res\\Main.STF", 1, "C:\\Prj", "Cfg", "Res", "Main"},
        {"/p/Proj/Cfg/Res/Main::Step1", 1, "/p/Proj", "Cfg", "Res", "Main"},
        {"/p/Proj//Res/", 1, "/p/Proj", "", "Res", ""},
        {"Cfg/Res/Main.stf", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Filled with "x" so that the refused path shows whether the outputs are really emptied.
        char folder[64] = "x", cfg[64] = "x", res[64] = "x", pou[64] = "x";
        EXPECT_EQ(QeshSplitFileName(c.path, folder, sizeof folder, cfg, sizeof cfg, res, sizeof res,
                                    pou, sizeof pou),
                  c.ok)
            << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(cfg, c.configuration) << c.path;
        EXPECT_STREQ(res, c.resource) << c.path;
        EXPECT_STREQ(pou, c.pou) << c.path;
    }
}

TEST(QeshPaths, LanguagesNameTheirEditors) {
    struct Case {
        int32_t language;
        const char* word;
        const char* program;
    } cases[] = {{1, "SFC", "Lyrsfc"}, {2, "ST", "Vek"},   {3, "IL", "Vek"}, {4, "LD", "Vek"},
                 {5, "FBD", "Vek"},    {7, "FC", "Orkfc"}, {6, "", ""},      {0, "", ""}};
    for (const Case& c : cases) {
        // Three bytes hold two letters and the terminator, so "Lyrsfc" comes back as "Ly". For the
        // languages without an editor, 6 and 0, both outputs must be empty strings.
        char word[8], program[3];
        EXPECT_EQ(
            QeshConvertLangToEditorName(c.language, word, sizeof word, program, sizeof program),
            c.word[0] ? 1 : 0);
        EXPECT_STREQ(word, c.word);
        EXPECT_EQ(std::string(program), std::string(c.program).substr(0, 2));  // cut to fit
    }
}

TEST(QeshPaths, SourceFilesPasswordsAndTheWorkbenchIni) {
    TestEnv env;
    std::string source = env.WriteFile("proj/Cfg/Res/Main.stf", "PROGRAM Main\n");
    std::string folder = env.Path("proj");
    EXPECT_EQ(QeshExistFBPath(source.c_str()), 1);
    // The lookup ignores case in folder names as well as in the file name, though the file system
    // may not.
    EXPECT_EQ(QeshExistFBPath(env.Path("proj/cfg/res/MAIN.STF").c_str()), 1);
    // A folder is not a source file, even though it exists.
    EXPECT_EQ(QeshExistFBPath(env.Path("proj/Cfg/Res").c_str()), 0);
    EXPECT_EQ(QeshIsValidPOUSourcePassword(folder.c_str(), "", "Cfg", "Res", "Main", "pw"), 1);
    EXPECT_EQ(QeshIsValidPOUSourcePassword(folder.c_str(), "", "Cfg", "Res", "Main", ""), 0);
    EXPECT_EQ(QeshIsValidPOUSourcePassword(folder.c_str(), "", "Cfg", "Res", "Other", "pw"), 0);
    // Put together as text, proj/x/../Cfg/Res/Main.stf would lead to the existing source; a
    // configuration of ".." and a resource containing a separator must still give 0.
    EXPECT_EQ(
        QeshIsValidPOUSourcePassword(env.Path("proj/x").c_str(), "", "..", "Cfg/Res", "Main", "pw"),
        0);
    // Callers load the library by its name.
    auto module = plat::modules::Module::Load("QESH.DLL");
    ASSERT_TRUE(module);
    using Validate =
        int32_t (*)(const char*, const char*, const char*, const char*, const char*, const char*);
    // Looks the function up by its exported name; it must give the same result as the directly
    // linked call above.
    auto validate = module->Entry<Validate>("QeshIsValidPOUSourcePassword");
    ASSERT_NE(validate, nullptr);
    EXPECT_EQ(validate(folder.c_str(), "", "Cfg", "Res", "Main", "pw"), 1);

    // Starts with content, to show that reading from a missing ini file empties the buffer as well
    // as returning 0.
    char value[10] = "junk";
    env.Set("VELMORA_TAMBERL_INI", env.Path("bin/Tamberl.ini"));
    EXPECT_EQ(QeshReadTamberlIniParameter("OpenProjectWithAdvanceOption", value, sizeof value), 0);
    EXPECT_STREQ(value, "");
    env.WriteFile("bin/Tamberl.ini",
                  "[KV377]\r\nPyx=C:\\x\r\n[Settings]\r\nRefreshBrowseInfoAfterBuild=1\r\n");
    ASSERT_EQ(QeshWriteTamberlIniParameter("OpenProjectWithAdvanceOption", "12345678901"), 1);
    // The key is found in lower case. Of the 11 characters written, the 10-byte buffer takes nine
    // and the terminator.
    ASSERT_EQ(QeshReadTamberlIniParameter("openprojectwithadvanceoption", value, sizeof value), 1);
    EXPECT_STREQ(value, "123456789");
    ASSERT_EQ(QeshReadTamberlIniParameter("RefreshBrowseInfoAfterBuild", value, sizeof value), 1);
    EXPECT_STREQ(value, "1");
    // Writing one setting must leave the other section as it was, including its CRLF line end.
    EXPECT_NE(TestEnv::ReadFile(env.Path("bin/Tamberl.ini")).find("Pyx=C:\\x\r\n"),
              std::string::npos);
}

}  // namespace

// Frames that arrive together, one split over two writes, and a bad length.
TEST(QeshWire, AFrameReaderTakesTheFramesThatCameTogetherAndWaitsForAWholeOne) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    auto frame = [](std::initializer_list<uint8_t> bytes) { return qesh::MakeFrame(std::vector<uint8_t>(bytes)); };
    std::vector<uint8_t> sent = frame({1, 2, 3});
    const std::vector<uint8_t> second = frame({4});
    const std::vector<uint8_t> third = frame({5, 6, 7, 8, 9});
    sent.insert(sent.end(), second.begin(), second.end());
    // One write carries 7 + 5 + 6 = 18 bytes: two whole frames and the beginning of the third.
    sent.insert(sent.end(), third.begin(), third.begin() + 6);  // the header and 2 of 5 bytes
    ASSERT_EQ(::write(fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));

    qesh::FrameReader reader(fds[0]);
    std::vector<uint8_t> body;
    ASSERT_TRUE(reader.Next(body));
    EXPECT_EQ(body, (std::vector<uint8_t>{1, 2, 3}));
    // The first Next read everything that had arrived, so the second frame is there without
    // another read.
    EXPECT_TRUE(reader.HasFrame());
    ASSERT_TRUE(reader.Next(body));
    EXPECT_EQ(body, (std::vector<uint8_t>{4}));
    // The third frame's header is buffered and announces five bytes, but two are there, so it
    // doesn't count yet.
    EXPECT_FALSE(reader.HasFrame());
    // Sends the remaining three bytes; Next has to join them to the two it already holds.
    ASSERT_EQ(::write(fds[1], third.data() + 6, third.size() - 6), static_cast<ssize_t>(third.size() - 6));
    ASSERT_TRUE(reader.Next(body));
    EXPECT_EQ(body, (std::vector<uint8_t>{5, 6, 7, 8, 9}));

    const uint8_t empty[4] = {0, 0, 0, 0};
    ASSERT_EQ(::write(fds[1], empty, sizeof empty), 4);
    // The other end is still open, so the failure comes from the announced length of 0 and not
    // from the end of the stream.
    EXPECT_FALSE(reader.Next(body));
    ::close(fds[1]);
    ::close(fds[0]);
}

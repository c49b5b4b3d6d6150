// The run of the generation-3 make tool "VIRNOQ5T": its command line, its
// start as a child process, the relay of the lines it writes and the wait for
// its end; the ending of a running tool on a stop request.
//
// The tool is started with an argument vector (no shell). It writes its
// lines on the descriptor that its "-e=" option names (3), one line each
// "kind<TAB>text"; the line of kind 9 ends its run. The tool runs in a
// process group of its own, so that a stop ends the tool and whatever it
// started, and nothing else.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/paths/Paths.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/OptFunctions.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_SharedState.h"

extern char** environ;

namespace {

constexpr const char* kToolName = "VIRNOQ5T";
constexpr const char* kBinKey = "PyxBin";
constexpr size_t kMaxBinFolder = 256;
constexpr int kLineDescriptor = 3;
constexpr int32_t kMakeToolModule = 18;
constexpr const char* kCompilationAborted = "Compilation aborted";
constexpr auto kToolPollInterval = std::chrono::milliseconds(100);
constexpr auto kToolGoneInterval = std::chrono::milliseconds(500);

// The lines of the tool, cut at their line feeds; a line that is not
// "kind<TAB>text" is a message line (kind 0) as it stands.
class MakeLineReader {
public:
    MakeLineReader(Tov_CBuild& build, int fd) : m_build(build), m_fd(fd) {}
    // Reads what is there; false at the end of the pipe.
    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            m_pending.append(buffer, static_cast<size_t>(n));
            Deliver();
            return true;
        }
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
    // The rest of a line the tool did not end.
    void Flush() {
        if (!m_pending.empty()) Relay(m_pending);
        m_pending.clear();
    }

private:
    void Deliver() {
        size_t from = 0;
        for (size_t end = m_pending.find('\n'); end != std::string::npos;
             end = m_pending.find('\n', from)) {
            Relay(m_pending.substr(from, end + 1 - from));
            from = end + 1;
        }
        m_pending.erase(0, from);
    }
    void Relay(const std::string& raw) {
        int32_t kind = 0;
        std::string text = raw;
        const size_t tab = raw.find('\t');
        if (tab != std::string::npos && tab > 0 &&
            raw.find_first_not_of("0123456789", 0) == tab) {
            kind = std::atoi(raw.substr(0, tab).c_str());
            text = raw.substr(tab + 1);
        }
        Tov_Vmo3Line line;
        line.kind = kind;
        line.length = static_cast<int32_t>(text.size());
        line.text = text.c_str();
        ERR_StartClocks();
        Tov_CVmo3Lock relay;
        m_build._TraceVelmora3Line(line);
    }

    Tov_CBuild& m_build;
    int m_fd;
    std::string m_pending;
};

bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string Tov_CBuild::_Vmo3MakeTool() {
    std::string bin = ".";
    std::string ini;
    if (OPT_GetIniFilePath(ini)) {
        std::string value;
        if (OPT_ReadIniString(ini, OPT_INI_SECTION_FOLDERS, kBinKey, value, kMaxBinFolder))
            bin = value;
    }
    return plat::paths::Join(plat::paths::Join(plat::paths::ToNative(bin), "Vmo3"), kToolName);
}

std::vector<std::string> Tov_CBuild::_Vmo3MakeOptions(const std::string& project,
                                                      const std::string& output,
                                                      int32_t clean) const {
    std::vector<std::string> options;
    if (!project.empty()) options.push_back("-p=" + project);
    if (!output.empty()) options.push_back("-o=" + output);
    if (m_bRebuildAll) options.push_back("-u=R");
    else if (clean) options.push_back("-u=C");
    if (m_hOwnerWnd) {
        char text[16];
        std::snprintf(text, sizeof text, "-e=%X", kLineDescriptor);
        options.push_back(text);
    } else {
        options.push_back("-e");
    }
    return options;
}

void Tov_CBuild::_GetVmo3ApplFile(int32_t codeOption, std::string& out) const {
    const char* name = codeOption == 0 ? "appli.x8m" : codeOption == 1 ? "appli.x6m" : "appli.xws";
    out = plat::paths::Join(plat::paths::Join(plat::paths::Join(g_strProjectPath, "VMO3/Apl"),
                                              m_strResourceName),
                            name);
}

void Tov_CBuild::_GetVmo3PouFile(int32_t kind, std::string& out, const std::string& name) const {
    const char* suffix = kind == 0 ? ".rws" : kind == 1 ? ".r8m" : kind == 2 ? ".r6m" : "";
    out = plat::paths::Join(plat::paths::Join(plat::paths::Join(g_strProjectPath, "VMO3/Apl"),
                                              m_strResourceName),
                            name + suffix);
}

int32_t Tov_CBuild::_RunVmo3Make(const std::string& project, const std::string& output,
                                 int32_t clean) {
    // One tool at a time: a tool still running is ended first.
    if (const pid_t running = Tov_GetShared(TOV_VMO3_PROCESS); running > 0) {
        if (Tov_TerminateVmo3Make()) {
            while (Tov_GetShared(TOV_VMO3_PROCESS) == running && !ProcessGone(running))
                std::this_thread::sleep_for(kToolGoneInterval);
        }
    }
    const std::string tool = _Vmo3MakeTool();
    const std::vector<std::string> options = _Vmo3MakeOptions(project, output, clean);
    // A clean runs the tool too, with its clean option ("-u=C"): the tool
    // removes what it made for the resource.
    {
        Tov_SetShared(TOV_VMO3_RUNNING, 1);
        m_bVmo3NotEnded = 1;
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) == 0) {
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(tool.c_str()));
            for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kLineDescriptor);
            posix_spawnattr_t attributes;
            posix_spawnattr_init(&attributes);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            posix_spawnattr_setpgroup(&attributes, 0);
            pid_t pid = 0;
            const int started =
                ::posix_spawn(&pid, tool.c_str(), &actions, &attributes, argv.data(), environ);
            posix_spawnattr_destroy(&attributes);
            posix_spawn_file_actions_destroy(&actions);
            ::close(pipeFds[1]);
            if (started == 0) {
                Tov_SetShared(TOV_VMO3_PROCESS, static_cast<int32_t>(pid));
                // A stop that came while the tool was being started ends it now.
                if (Tov_GetShared(TOV_STOP_REQUESTED)) Tov_TerminateVmo3Make();
                ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
                MakeLineReader reader(*this, pipeFds[0]);
                bool open = true;
                for (;;) {
                    if (open) {
                        pollfd wait{pipeFds[0], POLLIN, 0};
                        if (::poll(&wait, 1, static_cast<int>(kToolPollInterval.count())) > 0)
                            open = reader.ReadSome();
                    } else {
                        std::this_thread::sleep_for(kToolPollInterval);
                    }
                    siginfo_t info{};
                    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                        info.si_pid == pid)
                        break;
                }
                // The tool ended: the lines it left in the pipe (a helper it
                // started may keep the pipe open, so no wait for its end).
                while (open && reader.ReadSome()) {
                    pollfd wait{pipeFds[0], POLLIN, 0};
                    if (::poll(&wait, 1, 0) <= 0) break;
                }
                reader.Flush();
                // Cleared before the child is reaped, so that its id is never
                // ended once it may belong to another process.
                Tov_SetShared(TOV_VMO3_PROCESS, 0);
                int status = 0;
                ::waitpid(pid, &status, 0);
            }
            ::close(pipeFds[0]);
        }
    }
    int32_t result = 1;
    if (m_bVmo3NotEnded) {
        if (m_pError) {
            m_pError->kind = TOV_KIND_MESSAGE;
            std::string line;
            m_pError->WriteMessage(line, 0, kMakeToolModule, std::string(), kCompilationAborted);
            _PostLine(TOV_KIND_MESSAGE, kMakeToolModule, 0, line);
        }
        result = 0;
    }
    Tov_SetShared(TOV_VMO3_RUNNING, 0);
    return result;
}

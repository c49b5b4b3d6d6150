// The version-control module over the RCS programs. Each call runs the
// programs with an argument vector (no shell) and reads their output
// through pipes.
#include "platform/Ciro/Ciro.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Keeps documents as RCS archives and offers check-in, tagging, history and fetching through C
// functions that answer 1 or 0. The exported functions turn C strings into std::string, check
// names and revisions, and leave the work to the helpers above them. Run starts one RCS program
// and returns its exit code and output, from which HeaderValue and TagRevision pick revision
// numbers. Names must be checked before they reach RcsFile, since they become part of paths and
// arguments. The log path and its mutex are the only state kept between calls; everything else is
// read anew from the archives.
extern char** environ;

namespace {

// Guards g_logPath and also keeps two threads from writing to the log file at once. It is held for
// one append, not for a whole Run, so the lines of parallel calls may alternate.
std::mutex g_logMutex;
std::string g_logPath;

// Opens the file anew for each piece of text, so a changed path takes effect with the next append
// and no handle stays open. An empty path means logging is off.
void AppendLog(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logPath.empty()) return;
    std::ofstream out(g_logPath, std::ios::app | std::ios::binary);
    out << text;
}

bool IsExecutable(const std::string& path) {
    struct stat st {};
    // The regular-file test is needed because access with X_OK also succeeds on a folder that may
    // be entered.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The full path of one RCS program, "" when it cannot be found.
std::string FindTool(const std::string& name) {
    std::string dirs;
    // When the variable is set it replaces PATH altogether: a folder there without the programs
    // makes the lookup fail even if PATH has them. Like PATH it may list several folders separated
    // by ':'.
    if (const char* own = std::getenv("VELMORA_RCS_DIR")) {
        dirs = own;
    } else if (const char* path = std::getenv("PATH")) {
        dirs = path;
    }
    std::size_t start = 0;
    // For "/a::/b" the loop sees "/a", "" and "/b". The empty entry is skipped, so the current
    // folder is not searched. A start equal to the length is still valid for substr and gives an
    // empty last entry.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && IsExecutable(dir + "/" + name)) return dir + "/" + name;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

struct RunResult {
    int status = -1;  // exit code, -1 when the program did not run or was killed
    std::string out;
    std::string err;
};

// Runs one program to its end and collects both output streams. Callers need only test status for
// 0: a missing program, a failed pipe or a failed spawn all leave it at -1.
RunResult Run(const std::string& tool, const std::vector<std::string>& args) {
    RunResult result;
    const std::string program = FindTool(tool);
    std::string line = tool;
    // The quotes only make the log readable. The program gets its arguments through argv, where
    // spaces, quotes and semicolons have no special meaning.
    for (const std::string& a : args) line += " '" + a + "'";
    AppendLog(line + "\n");
    if (program.empty()) {
        AppendLog(tool + ": not found\n");
        return result;
    }
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe ends themselves out of the new program; the copies that dup2 puts
    // on descriptors 1 and 2 do not carry the flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as input, a program that wants to ask something reads end of file instead of
    // waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The pointers refer to the strings in program and args, which must stay unchanged until
    // posix_spawn returns. The closing null marks the end of the vector.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (rc == 0) {
        // Both pipes are watched together. Reading one to its end first could block for good,
        // because the program stops as soon as the other pipe is full. End of file arrives only
        // because the parent has already closed its own copies of the write ends.
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        int open = 2;
        char chunk[8192];
        while (open > 0) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                // A pipe that was merely closed reports POLLHUP without POLLIN, so any event leads
                // to a read, and that read returns 0.
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
                if (n > 0) {
                    sinks[i]->append(chunk, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // poll ignores entries with a negative descriptor, so a finished stream drops
                    // out while the other goes on. The real descriptor stays in outPipe or errPipe
                    // and is closed after the loop.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        // Waiting also reaps the child, which would otherwise remain as a zombie. A signal that
        // interrupts the wait only causes another try.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (!result.err.empty()) AppendLog(result.err);
    return result;
}

// Turns a null pointer from a C caller into "", which the name, tag and folder checks then refuse.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// A document name is a plain file name; anything with a folder part or a
// leading '-' is refused so that it can neither leave the repository nor be
// read as an option.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name[0] != '-';
}

// A path that ends in '/' gives "", which IsPlainName refuses.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Folders given by the callers may begin with '-' only in theory; "./"
// keeps such a path from being read as an option.
std::string SafePath(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

// Does not check the name itself: callers pass it through IsPlainName first.
std::string RcsFile(const std::string& repository, const std::string& name) {
    return SafePath(repository) + "/" + name + ",v";
}

// Revision numbers ("1.3") and symbolic names ("R1-3").
bool IsRevisionOrTag(const std::string& r) {
    if (r.empty()) return false;
    // The first character picks the rule for the rest. "1.3" may hold digits and dots only, so
    // "1.1;x" fails at the ';'. "R1-3" may hold letters, digits, '-' and '_'.
    const bool number = (r[0] >= '0' && r[0] <= '9');
    for (char c : r) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (number ? !(digit || c == '.') : !(digit || letter || c == '-' || c == '_')) return false;
    }
    // The loop alone would let "-q" or "_a" through; this last test demands a letter at the start
    // of a tag.
    return number || ((r[0] >= 'A' && r[0] <= 'Z') || (r[0] >= 'a' && r[0] <= 'z'));
}

// IsRevisionOrTag has to come first, as it refuses the empty text for which t[0] would have no
// character to test.
bool IsTag(const std::string& t) { return IsRevisionOrTag(t) && !(t[0] >= '0' && t[0] <= '9'); }

// Cuts the text so that the terminator fits: "hello" with size 4 becomes "hel" and a zero byte. A
// null buffer or a size of 0 or less is left alone, so callers may pass their arguments on
// unchecked.
void CopyOut(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Creates the missing parents as well. For "/a/b" the search starts after the leading slash, makes
// "/a", then finds no further slash and makes the whole path. Folders that exist already count as
// success.
bool EnsureFolder(const std::string& folder) {
    if (folder.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported when a plain file has the name, so the end result is checked to be a
    // folder.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value after "label" up to the end of its line, "" when missing.
std::string HeaderValue(const std::string& log, const std::string& label) {
    // The label counts only at the start of a line, either the first line or after a newline. In
    // "\nhead: 1.2\n" the label "head: " is found at 0, the value starts at 0 + 1 + 6 = 7 and ends
    // before the next newline.
    const std::size_t at = log.find("\n" + label);
    const std::size_t start = log.compare(0, label.size(), label) == 0 ? label.size()
                              : at == std::string::npos               ? std::string::npos
                                                                      : at + 1 + label.size();
    if (start == std::string::npos) return {};
    // Without a closing newline the length becomes a huge unsigned number, which substr cuts to
    // the rest of the text.
    return log.substr(start, log.find('\n', start) - start);
}

// The revision a tag names in an `rlog -h` header, "" when it has none.
std::string TagRevision(const std::string& header, const std::string& tag) {
    // Each tag stands on its own line after a tab. The newline, tab and ": " around the name force
    // a match of the whole name, so "C1" does not match the entry "C1-1: 1.1".
    const std::string key = "\n\t" + tag + ": ";
    const std::size_t names = header.find("\nsymbolic names:");
    if (names == std::string::npos) return {};
    const std::size_t end = header.find("\nkeyword substitution:", names);
    const std::size_t at = header.find(key, names);
    // A hit beyond the keyword line lies outside the list of names and is not a tag.
    if (at == std::string::npos || (end != std::string::npos && at > end)) return {};
    const std::size_t start = at + key.size();
    return header.substr(start, header.find('\n', start) - start);
}

// Writes beside the target and then renames, so a reader sees either the old file or the complete
// new one. The inner block closes the stream before the rename.
bool WriteFile(const std::string& path, const std::string& content) {
    const std::string temp = path + ".ciro-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool FetchInto(const std::string& repository, const std::string& name, const std::string& revision,
               const std::string& folder) {
    // -p sends the revision to standard output instead of a working file, and -kb keeps keywords
    // such as $Id$ and the line ends as they were stored.
    const RunResult co = Run("co", {"-kb", "-p", "-r" + revision, RcsFile(repository, name)});
    if (co.status != 0) return false;
    // co falls back to the nearest older revision of a number it lacks: the
    // revision it names must be the one asked for.
    const std::size_t told = co.err.find("\nrevision ");
    if (told == std::string::npos) return false;
    // 10 is the length of "\nrevision " with its newline and space.
    const std::size_t start = told + 10;
    const std::string given = co.err.substr(start, co.err.find_first_of("\n\t ", start) - start);
    // For a number the two must be equal: asking for "1.7" when co delivers "1.2" fails, and so
    // does a bare "1". A tag cannot be compared, since co reports the number behind it.
    if (!IsTag(revision) && given != revision) return false;
    return EnsureFolder(folder) && WriteFile(folder + "/" + name, co.out);
}

// Stores one file as a new revision and returns its number in *revision. The repository folder is
// created here when needed, before the file is read.
bool CheckInOne(const std::string& repository, const std::string& filePath, const std::string& comment,
                std::string* revision) {
    const std::string name = BaseName(filePath);
    if (!IsPlainName(name) || !EnsureFolder(repository)) return false;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    // ci consumes its working file: it gets a private copy of the same name,
    // so the caller's file stays as it was.
    char folderTemplate[] = "/tmp/ciro-XXXXXX";
    if (!::mkdtemp(folderTemplate)) return false;
    const std::string folder = folderTemplate;
    const std::string copy = folder + "/" + name;
    // From here failures are kept in ok instead of returning, so that the private copy and its
    // folder are removed on every path.
    bool ok = WriteFile(copy, content.str());
    if (ok) {
        struct stat st {};
        const std::string rcsFile = RcsFile(repository, name);
        // Must be found out before ci runs, because ci creates the archive.
        const bool first = ::stat(rcsFile.c_str(), &st) != 0;
        // -f makes a new revision even when the content has not changed. -t- supplies the
        // description a new archive asks for, and -m the log message, with "-" standing in for an
        // empty one, so ci has nothing left to ask.
        const RunResult ci = Run("ci", {"-q", "-f", "-t-" + name, "-m" + (comment.empty() ? std::string("-") : comment),
                                        copy, rcsFile});
        ok = ci.status == 0;
        // Non-strict locking: the repository's owner checks in without
        // taking a lock first, and the log shows no lock on a revision.
        if (ok && first) ok = Run("rcs", {"-q", "-U", rcsFile}).status == 0;
    }
    ::unlink(copy.c_str());
    ::rmdir(folder.c_str());
    if (!ok) return false;
    // ci runs quietly, so the new number is read from the archive's head, for example "1.2" out of
    // "head: 1.2".
    const RunResult head = Run("rlog", {"-h", RcsFile(repository, name)});
    if (head.status != 0) return false;
    *revision = HeaderValue(head.out, "head: ");
    return !revision->empty();
}

// A null array or a count below 1 gives an empty list. A null entry becomes "", which the callers'
// name check refuses.
std::vector<std::string> Paths(const char* const* filePaths, int32_t count) {
    std::vector<std::string> paths;
    for (int32_t i = 0; filePaths && i < count; ++i) paths.push_back(Text(filePaths[i]));
    return paths;
}

}  // namespace

extern "C" {

// Looks the programs up on every call, so a change of the environment shows at once. One missing
// program is enough for 0.
int32_t Ciro_IsEnabled(const char* /*binFolder*/) {
    return !FindTool("ci").empty() && !FindTool("co").empty() && !FindTool("rlog").empty() &&
           !FindTool("rcs").empty();
}

int32_t Ciro_ViewHistory(const char* repository, const char* fileName, char* buffer, int32_t size,
                         const char* /*workingFolder*/) {
    const std::string name = Text(fileName);
    // The buffer is emptied before any check, so a failed call leaves "" and not the text of an
    // earlier one.
    CopyOut("", buffer, size);
    if (!IsPlainName(name) || !buffer || size <= 0) return 0;
    const RunResult log = Run("rlog", {RcsFile(Text(repository), name)});
    if (log.status != 0) return 0;
    CopyOut(WithCrLf(log.out), buffer, size);
    return 1;
}

int32_t Ciro_GetVersion(const char* repository, const char* fileName, const char* revision,
                        const char* workingFolder, const char* /*workingFolder2*/) {
    const std::string name = Text(fileName);
    const std::string rev = Text(revision);
    if (!IsPlainName(name) || !IsRevisionOrTag(rev)) return 0;
    return FetchInto(Text(repository), name, rev, Text(workingFolder)) ? 1 : 0;
}

int32_t Ciro_GetMultiple(const char* repository, const char* tag, const char* workingFolder,
                         const char* /*workingFolder2*/) {
    const std::string repo = Text(repository);
    const std::string t = Text(tag);
    // Only a tag makes sense across documents, as their revision numbers advance separately.
    if (!IsTag(t)) return 0;
    DIR* dir = ::opendir(repo.c_str());
    if (!dir) return 0;
    // The names are gathered and the folder closed before the first program runs.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        // "Cfg1.xml,v" yields "Cfg1.xml". A file called just ",v" is passed over, since no name
        // would be left.
        if (file.size() > 2 && file.compare(file.size() - 2, 2, ",v") == 0) names.push_back(file.substr(0, file.size() - 2));
    }
    ::closedir(dir);
    int32_t fetched = 0;
    for (const std::string& name : names) {
        if (!IsPlainName(name)) continue;
        const RunResult head = Run("rlog", {"-h", RcsFile(repo, name)});
        // A document without the tag is skipped, whereas one that has it but cannot be fetched
        // fails the whole call. Documents written before that stay in the working folder.
        if (head.status != 0 || TagRevision(head.out, t).empty()) continue;
        if (!FetchInto(repo, name, t, Text(workingFolder))) return 0;
        ++fetched;
    }
    return fetched > 0 ? 1 : 0;
}

int32_t Ciro_GetFileStatus(const char* repository, const char* fileName, const char* tagOrRevision,
                           char* buffer, int32_t size, const char* /*workingFolder*/) {
    const std::string name = Text(fileName);
    const std::string rev = Text(tagOrRevision);
    CopyOut("", buffer, size);
    if (!IsPlainName(name) || !IsRevisionOrTag(rev)) return 0;
    const RunResult head = Run("rlog", {"-h", RcsFile(Text(repository), name)});
    if (head.status != 0) return 0;
    // A tag is resolved through the header, C1-1 to 1.1 for instance. One the document does not
    // carry gives "" and the call ends with an empty buffer.
    const std::string working = IsTag(rev) ? TagRevision(head.out, rev) : rev;
    if (working.empty()) return 0;
    CopyOut("File:\t" + name + "\r\nWorking revision:\t" + working + "\t\r\nRepository revision:\t" +
                HeaderValue(head.out, "head: ") + "\t\r\n",
            buffer, size);
    return 1;
}

int32_t Ciro_CheckIn(const char* repository, const char* filePath, const char* comment,
                     int32_t /*protectedFile*/, char* label, int32_t labelSize, const char* /*workingFolder*/) {
    std::string revision;
    CopyOut("", label, labelSize);
    if (!CheckInOne(Text(repository), Text(filePath), Text(comment), &revision)) return 0;
    CopyOut(revision, label, labelSize);
    return 1;
}

int32_t Ciro_CheckInMultiple(const char* repository, const char* const* filePaths, int32_t count,
                             const char* comment, const char* /*workingFolder*/) {
    if (count <= 0) return 0;
    // Files checked in before a failure keep their new revisions; nothing is rolled back.
    for (const std::string& path : Paths(filePaths, count)) {
        std::string revision;
        if (!CheckInOne(Text(repository), path, Text(comment), &revision)) return 0;
    }
    return 1;
}

int32_t Ciro_AddTag(const char* repository, const char* tag, const char* const* filePaths, int32_t count,
                    const char* /*workingFolder*/) {
    const std::string t = Text(tag);
    if (!IsTag(t) || count <= 0) return 0;
    for (const std::string& path : Paths(filePaths, count)) {
        const std::string name = BaseName(path);
        if (!IsPlainName(name)) return 0;
        // The colon with nothing after it means the newest revision; without the colon rcs would
        // delete the tag. -N moves a tag that exists, where -n would refuse. Only the base name of
        // each path counts, so the file itself need not exist.
        if (Run("rcs", {"-q", "-N" + t + ":", RcsFile(Text(repository), name)}).status != 0) return 0;
    }
    return 1;
}

void Ciro_SetProgressOutput(void* /*window*/, const char* logPath) {
    // Shares the lock with AppendLog, so the path cannot change in the middle of an append. A null
    // path becomes "" and ends the logging.
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logPath = Text(logPath);
}

}  // extern "C"

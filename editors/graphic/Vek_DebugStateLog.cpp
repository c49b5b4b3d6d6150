/*
 * Appends lines describing the views' marks and the spy rows to the file named by an environment
 * variable, leaving out repeats. Each public logger builds its whole line and passes it to
 * WriteOnce with a key, which compares it with the last line remembered for that key. That memory
 * is one map shared by the loggers, so a view's entry has to be dropped with Vek_ForgetMarks when
 * the view goes.
 */
#include "editors/graphic/Vek_DebugStateLog.h"

#include <cstdlib>
#include <fstream>
#include <map>

std::string Vek_MarksLine(const std::string& pouName, const std::vector<Vek_CDebugMargin::Mark>& marks) {
    std::string line = "marks " + pouName;
    for (const Vek_CDebugMargin::Mark& mark : marks)
        line += std::string(" ").append(std::to_string(mark.line)) + ":" + std::to_string(int(mark.kind));
    return line;
}

namespace {

// Keyed by address alone: a new view created at the address of an old one would be compared with
// the old one's line unless that was forgotten.
std::map<const void*, std::string>& Written() {
    static std::map<const void*, std::string> written;
    return written;
}

}  // namespace

void Vek_ForgetMarks(const void* view) { Written().erase(view); }

bool Vek_IsStateLogOn() {
    const char* file = std::getenv("VEK_DEBUG_STATE_LOG");
    return file && *file;
}

namespace {

// Appends `line` unless it is the last one written for `key`.
void WriteOnce(const void* key, const std::string& line) {
    // Nothing is remembered while the log is off, so it comes before the map is touched.
    if (!Vek_IsStateLogOn()) return;
    // Stores the line only when the key is new; for a known key `it` points to the earlier line,
    // which is compared and then replaced.
    auto [it, added] = Written().try_emplace(key, line);
    if (!added) {
        if (it->second == line) return;
        it->second = line;
    }
    // Opened for appending and closed again for each line, so the line has left the stream's
    // buffer when the function returns.
    std::ofstream out(std::getenv("VEK_DEBUG_STATE_LOG"), std::ios::app);
    out << line << '\n';
}

}  // namespace

void Vek_LogMarks(const void* view, const std::string& pouName, const std::vector<Vek_CDebugMargin::Mark>& marks) {
    WriteOnce(view, Vek_MarksLine(pouName, marks));
}

void Vek_LogRungMarks(const void* view, const std::string& pouName,
                      const std::vector<std::pair<int32_t, int32_t>>& marks) {
    std::string line = "rungs " + pouName;
    for (const auto& [rung, state] : marks) line += std::string(" ").append(std::to_string(rung)) + ":" + std::to_string(state);
    WriteOnce(view, line);
}

void Vek_LogSpyValues(const std::vector<std::pair<std::string, std::string>>& rows) {
    // Only the address matters: it gives the spy list a key that no view can share.
    static const char kSpyKey = 0;
    std::string line = "spy";
    for (const auto& [name, value] : rows) line += " " + name + "=" + value;
    WriteOnce(&kSpyKey, line);
}

#include "editors/graphic/Vek_DebugStateLog.h"

#include <cstdlib>
#include <fstream>
#include <map>

std::string Vek_MarksLine(const std::string& pouName, const std::vector<Vek_CDebugMargin::Mark>& marks) {
    std::string line = "marks " + pouName;
    for (const Vek_CDebugMargin::Mark& mark : marks)
        line += " " + std::to_string(mark.line) + ":" + std::to_string(int(mark.kind));
    return line;
}

namespace {

std::map<const void*, std::string>& Written() {
    static std::map<const void*, std::string> written;
    return written;
}

}  // namespace

void Vek_ForgetMarks(const void* view) { Written().erase(view); }

void Vek_LogMarks(const void* view, const std::string& pouName, const std::vector<Vek_CDebugMargin::Mark>& marks) {
    const char* file = std::getenv("VEK_DEBUG_STATE_LOG");
    if (!file || !*file) return;
    const std::string line = Vek_MarksLine(pouName, marks);
    auto [it, added] = Written().try_emplace(view, line);
    if (!added) {
        if (it->second == line) return;
        it->second = line;
    }
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
}

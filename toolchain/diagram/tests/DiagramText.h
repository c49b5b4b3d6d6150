#pragma once
// Lines of diagram texts for the diagram tests, in the editor's format.
#include <sstream>
#include <string>

namespace diagram_text {

// One element line: kind letters, number, position, input and output count, name.
inline std::string El(const char* kind, int n, int x, int y, int in, int out, const std::string& name = "") {
    std::ostringstream s;
    s << "@" << kind << ":" << n << ",P=(" << x << "," << y << "),S=(16,12),C=(" << in << "," << out << ")";
    if (!name.empty()) s << ",X=" << name;
    s << "\n";
    return s.str();
}

// A link from output o of element s to input i of element t.
inline std::string Arc(int s, int o, int t, int i, bool negated = false) {
    return std::string(negated ? "@NOT" : "@ARC") + ":D=0,Z=(0,0),F=(" + std::to_string(s) + "," +
           std::to_string(o) + "),T=(" + std::to_string(t) + "," + std::to_string(i) + ")\n";
}

inline std::string Diagram(int count, const std::string& elements, const std::string& links) {
    return "@@NBID=" + std::to_string(count) + "\n" + elements + links + "\n";
}

}  // namespace diagram_text

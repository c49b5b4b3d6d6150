// The FBD program of one resource's share of an IEC 61499 network, in the
// FBD editor's source format, written as a POU source in the resource's
// folder.
#include <cinttypes>
#include <cstdio>

#include "toolchain/iec61499/DST_Network.h"
#include "platform/paths/Paths.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

template <class... Args>
std::string Line(const char* format, Args... args) {
    // Longer text is cut at 511 characters. The formats used here hold only numbers and short
    // fixed text; names of any length are appended outside this function.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// The variable end of a wire is written with pin 0, whatever the arc holds for it. A wire from
// variable 12 to pin 3 of box 5 gives "F=(12,0),T=(5,3)"; other kinds write both pins as stored.
std::string Wire(const DST_CArc& wire) {
    switch (wire.m_kind) {
        case DST_ARC_VAR_TO_BOX:
            return Line("@ARC:D=0,Z=(0,0),F=(%" PRId32 ",0),T=(%" PRId32 ",%" PRId32 ")\nP=(0.0;0.0)\n", wire.m_lFrom,
                        wire.m_lTo, wire.m_lToPin);
        case DST_ARC_BOX_TO_VAR:
            return Line("@ARC:D=0,Z=(0,0),F=(%" PRId32 ",%" PRId32 "),T=(%" PRId32 ",0)\nP=(0.0;0.0)\n", wire.m_lFrom,
                        wire.m_lFromPin, wire.m_lTo);
        default:
            return Line("@ARC:D=0,Z=(0,0),F=(%" PRId32 ",%" PRId32 "),T=(%" PRId32 ",%" PRId32 ")\nP=(0.0;0.0)\n",
                        wire.m_lFrom, wire.m_lFromPin, wire.m_lTo, wire.m_lToPin);
    }
}

}  // namespace

std::string DST_CResource::ProgramText() const {
    const std::string head = "PROGRAM " + m_strNetworkName + "\n#info= FBD\n";
    // A share without boxes and variables gives a program with no element count and NextId 0. Its
    // wires are not looked at.
    if (m_instances.empty() && m_variables.empty())
        return head + "#end_info\n#info= ID_MAX\nNextId=0\n#end_info\nEND_PROGRAM";
    // Names go in as data: a "%" in a name is written as it stands.
    std::string text = head + "@@NBID=" + std::to_string(m_instances.size() + m_variables.size()) + "\n";
    // The number written after @@NBID covers boxes and variables together, so both loops must
    // write every element: 2 boxes and 3 variables give 5. Wires are not counted.
    for (const DST_CFBInstance* box : m_instances) {
        text += Line("@BOX:%" PRId32 ",P=(%" PRId32 ",%" PRId32 "),S=(%" PRId32 ",%" PRId32 "),C=(%" PRId32
                     ",%" PRId32 "),X=",
                     box->m_lNumber, box->m_lX, box->m_lY, box->m_lWidth, box->m_lHeight, box->m_lInputs,
                     box->m_lOutputs);
        text += box->m_strName + "\nT=" + box->m_strTypeName + "\n";
    }
    // Variables carry their symbol name here, not m_strName, and have no position or size.
    for (const auto& variable : m_variables)
        text += Line("@VAR:%" PRId32 ",P=(0,0),S=(0,0),C=(1,1),X=", variable->m_lNumber) +
                variable->m_strSymbolName + "\n";
    for (const DST_CArc& wire : m_wires) text += Wire(wire);
    text += "#end_info\n#info= ID_MAX\nNextId=" + std::to_string(m_lLastNumber) + "\n#end_info\nEND_PROGRAM";
    return text;
}

std::string DST_CResource::Folder() const {
    const std::string named = plat::paths::Join(m_strProjectFolder, plat::paths::ToNative(m_strFullName));
    return plat::paths::FindNoCase(named).value_or(named);
}

std::string DST_CResource::ProgramPath() const { return plat::paths::Join(Folder(), m_strNetworkFile); }

// The path is worked out once, and the folder to create is taken from it. Both therefore agree in
// spelling even when the folder did not exist before.
int32_t DST_CResource::WriteProgram(const std::string* password) {
    QzC_CCryptFile file;
    const std::string path = ProgramPath();
    plat::paths::CreateDirectories(plat::paths::DirName(path));
    // A null or empty password selects the plain way of opening the file.
    const int opened = password && !password->empty()
                           ? file.Create(nullptr, path, nullptr, password->c_str())
                           : file.Open(path, qzc::CFile::modeCreate | qzc::CFile::modeWrite, nullptr, "");
    // Only 1 counts as opened. On failure the resource's own reporter gets the message and nothing
    // is written.
    if (opened != 1) {
        m_reporter.TraceAndShowProgramError(m_strName);
        return dst_msg::PROGRAM_FILE;
    }
    file.WriteString(ProgramText());
    file.Close();
    return 0;
}

#include "toolchain/linker/Dlk_MapFile.h"

#include <cinttypes>
#include <cstdio>

#include "platform/paths/Paths.h"

namespace {

std::string Format(const char* format, uint32_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string KindText(const Dlk_CVariable& v) {
    const std::string type = Dlk_CMapFile::TypeName(v.m_sTypeCode);
    if (v.m_sTypeCode >= DLK_TYPE_STEP && v.m_sTypeCode <= DLK_TYPE_INSTANCE) return type + "(" + v.m_strTypeName + ")";
    if (v.m_lConstant) return "CONSTANT(" + type + "," + v.m_strValue + ")";
    if (v.m_lTemporary) return "TEMPORARY(" + type + ")";
    return "VARIABLE(" + type + ")";
}

const char* DirectionText(int16_t direction) {
    return direction == DLK_DIR_INPUT ? "INPUT" : direction == DLK_DIR_OUTPUT ? "OUTPUT" : "INTERNAL";
}

std::string ScopeText(const Dlk_CVariable& v) {
    if (v.m_sScope == DLK_SCOPE_GLOBAL) return "GLOBAL";
    if (v.m_sScope == DLK_SCOPE_LOCAL) return "LOCAL(" + v.m_strOwner + ")";
    return "TEMP";
}

}  // namespace

const char* Dlk_CMapFile::TypeName(int16_t code) {
    static const char* const kNames[] = {"",          "BOOLEAN", "DINT",  "REAL",   "TIME",   "STRING",
                                         "STEP",      "TRANS",   "ARRAY", "STRUCTURE", "INSTANCE", "SINT",
                                         "__TYPVA",   "",        "USINT", "INT",    "UINT",   "UDINT",
                                         "LINT",      "ULINT",   "DATE",  "LREAL"};
    if (code < 0 || code >= static_cast<int16_t>(sizeof kNames / sizeof kNames[0])) return "";
    return kNames[code];
}

bool Dlk_WriteWholeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

int32_t Dlk_CMapFile::WriteMapFile(const std::string& folder, std::string& name, const Dlk_LinkResults& link,
                                   const std::string& extension) {
    const std::string ending = extension.size() >= 2 ? extension.substr(extension.size() - 2) : extension;
    if (ending == "tc")
        name += "_TC";
    else if (ending == "ws")
        name += "_WS";
    else
        return DLK_MAP_NONE;

    const std::time_t now = m_clock != 0 ? m_clock : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64] = "";
    std::strftime(date, sizeof date, "%A, %B %d, %Y", &local);

    const char* const eol = "\r\n";
    std::string t;
    t += std::string("** This file contents data about variable & POU of one resource ") + eol;
    t += "** Resource name \t : " + name + eol;
    t += std::string("** Create        \t : ") + date + eol;
    t += std::string(eol) + eol + "**************************   DATA PROGRAM    ************************** " + eol + eol;
    t += "** Number of POU \t : " + std::to_string(link.pous.size()) + eol + eol;
    uint32_t position = 0;
    for (const Dlk_CPouNumber& pou : link.pous) t += "@0x" + Format("%08" PRIx32, ++position) + ": " + pou.m_strName + eol;

    uint32_t total = 0;
    for (uint32_t size : link.blockSizes) total += size;
    t += std::string(eol) + "**************************   DATA VARIABLE   ************************** " + eol + eol;
    t += "** Number of block data\t : " + std::to_string(link.blockSizes.size()) + eol;
    t += "** Size of block \t : 0x" + Format("%" PRIX32, total) + eol;
    t += "** Number of variable \t : " + std::to_string(link.variables.size()) + eol + eol;
    for (const Dlk_CVariable* v : link.variables) {
        t += "@0x" + Format("%08" PRIX32, v->m_ulAddress) + ": " + v->m_strName + eol;
        t += "\t" + KindText(*v) + ", " + DirectionText(v->m_sDirection) + ", " +
             (v->m_lRetain ? "RETAIN" : "NO RETAIN") + ", SizeOf = " + std::to_string(v->m_ulSize) + ", " +
             ScopeText(*v) + eol;
    }
    return Dlk_WriteWholeFile(plat::paths::Join(folder, name + ".map"), t) ? DLK_MAP_WRITTEN : DLK_MAP_NOT_WRITTEN;
}

bool Dlk_CMapFile::WriteDownloadOrder(const std::string& folder, const Dlk_LinkResults& link, bool skip) {
    if (skip) return true;
    std::string t;
    for (const Dlk_CPouNumber& pou : link.pous) t += pou.m_strName + "\r\n";
    return Dlk_WriteWholeFile(plat::paths::Join(folder, "DwlOrder.txt"), t);
}

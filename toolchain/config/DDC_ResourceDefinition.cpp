/*
 * Writes two tagged record files, one with a resource's settings and parameters and one with the
 * module header. GenerateResParFile works in two passes: it checks the settings and parameters and
 * posts what it refuses, and it opens the file only if nothing was refused. GenerateHeaderFile has
 * no such check and goes straight to writing. In both, the order of the Put calls is the layout of
 * the file, and success depends on the result of Close.
 */
#include "toolchain/config/DDC_ResourceDefinition.h"

#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/DDC_Messages.h"

#include <atomic>
#include <ctime>

namespace {

// Ties a settings field, through a member pointer, to the name used in messages and the comment
// used in the file, so one table serves both the check and the writing.
struct Setting {
    const char* name;
    int32_t DrsCResourceSettings::*value;
    const char* comment;
};
// The 16-bit settings in the order of the file.
const Setting kShortSettings[] = {
    {"error checking", &DrsCResourceSettings::errorChecking, "  * Error checking"},
    {"start mode", &DrsCResourceSettings::startMode, "  * Start mode"},
    {"cycle timing", &DrsCResourceSettings::cycleTiming, "  * Cycle timing"},
    {"SFC gain factor", &DrsCResourceSettings::sfcGain, "  * SFC Dynamic Evolution Gain factor"},
    {"SFC offset factor", &DrsCResourceSettings::sfcOffset, "  * SFC Dynamic Evolution Offset factor"},
    {"offset to extended OEM parameters", &DrsCResourceSettings::extendedOemOffset,
     "  * Offset to extended OEM parameters"},
};

// Accepts the signed and the unsigned 16-bit range together; -1 and 65535 therefore end up as the
// same record, 0xFFFF.
bool FitsShort(int32_t v) { return v >= -32768 && v <= 65535; }

}  // namespace

int32_t DrsCDefRes::GenerateResParFile(const std::string& path, const DrsCResourceSettings& settings,
                                       const DopCOemList& parameters) {
    bool refused = false;
    for (const Setting& s : kShortSettings) {
        if (FitsShort(settings.*s.value)) continue;
        DDC_PostMessage(m_pCtx, ddc_msg::MODULE_OEM, ddc_msg::SETTING_OUT_OF_RANGE,
                        {s.name, std::to_string(settings.*s.value)});
        // The loop goes on after a refusal, so one run reports the other bad values too.
        refused = true;
    }
    for (const auto& p : parameters) {
        uint64_t bits = 0;
        const int32_t error = p->ConvertedValue(bits);
        if (error == 0) continue;
        DDC_PostMessage(m_pCtx, ddc_msg::MODULE_OEM, error, {p->m_strName, std::to_string(p->m_lNumber)});
        refused = true;
    }
    if (refused) return DDC_VALUE_REFUSED;

    DDC_CDataFile file(m_pCtx, path, "DrsCDefRes::GenerateResParFile");
    if (!file.Open()) return DDC_FILE_FAILED;
    dri_Crwof& w = file.Writer();
    w.PutName("DEFRES");
    for (const Setting& s : kShortSettings) {
        w.PutShort(static_cast<uint16_t>(settings.*s.value));
        w.PutComment(s.comment);
    }
    w.PutLong(static_cast<uint32_t>(settings.onLineMemory));
    w.PutComment("  * Memory for on line modification");
    // Generate's result can be ignored because the same conversion succeeded for these parameters
    // in the first pass.
    for (const auto& p : parameters) p->Generate(w);
    w.PutEndOfFile();
    return file.Close() ? DDC_WRITTEN : DDC_FILE_FAILED;
}

namespace {
// Shared by the headers of the whole process and atomic, so it can be set while another thread is
// writing a header.
std::atomic<std::time_t (*)(std::time_t*)> g_headerDefaultClock{nullptr};
}  // namespace

void DhcCHeader::SetDefaultClock(std::time_t (*clock)(std::time_t*)) { g_headerDefaultClock = clock; }

int32_t DhcCHeader::GenerateHeaderFile(const std::string& path, const std::string& targetName, int32_t formatVersion,
                                       int32_t compilationVersion, int32_t userVersion) {
    DDC_CDataFile file(m_pCtx, path, "DhcCHeader::GenerateHeaderFile");
    if (!file.Open()) return DDC_FILE_FAILED;
    dri_Crwof& w = file.Writer();
    w.PutName("RDCC_MODULE_ID");
    w.PutComment(targetName);
    w.PutLong(static_cast<uint32_t>(formatVersion));
    // The header's own clock wins over the process default. Loading the default once into a local
    // keeps the null test and the call on the same pointer.
    std::time_t (*clock)(std::time_t*) = m_clock ? m_clock : g_headerDefaultClock.load();
    // With neither clock set the system time is used; the cast keeps the low 32 bits of the
    // seconds.
    w.PutLong(static_cast<uint32_t>(clock ? clock(nullptr) : std::time(nullptr)));
    w.PutLong(static_cast<uint32_t>(compilationVersion));
    w.PutLong(static_cast<uint32_t>(userVersion));
    w.PutEndOfFile();
    return file.Close() ? DDC_WRITTEN : DDC_FILE_FAILED;
}

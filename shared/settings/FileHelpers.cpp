/*
 * Reads sectioned text files and gives access to the entry points of a module loaded by name. The
 * reader's ReadString and GetValue share one stream position, and a lookup starts again from the
 * top of the file. An entry point asks the holder to load the module, looks its symbol up once and
 * keeps the answer. The holder remembers a failed load, so that later requests do not repeat it.
 */
#include "shared/settings/FileHelpers.h"

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

// ---------------------------------------------------------------------------
// CStdioFileReader

CStdioFileReader::~CStdioFileReader() { Close(); }

void CStdioFileReader::Close() {
    if (m_File.is_open()) m_File.close();
    m_bOpen = 0;
}

int32_t CStdioFileReader::Open(const std::string& fullName) {
    Close();
    // Drops the end-of-file and fail bits that reading the previous file may have left.
    m_File.clear();
    std::string path = plat::paths::ToNative(fullName);
    if (!plat::paths::IsFile(path)) {
        if (auto found = plat::paths::FindNoCase(path)) path = *found;
    }
    // Checked again because the case-blind search may have found something other than a regular
    // file.
    if (plat::paths::IsFile(path)) m_File.open(path, std::ios::in);
    m_bOpen = m_File.is_open() ? 1 : 0;
    return m_bOpen;
}

int32_t CStdioFileReader::Open(const std::string& folder, const std::string& name,
                               const std::string& suffix, const std::string& extension) {
    return Open(folder + "/" + name + suffix + extension);
}

bool CStdioFileReader::ReadString(std::string& line) {
    if (!m_bOpen || !std::getline(m_File, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

int32_t CStdioFileReader::GetValue(const std::string& section, const std::string& key,
                                   std::string& value) {
    if (!m_bOpen) return 0;
    // A lookup that finds nothing leaves value empty, whereas a closed file leaves it untouched.
    value.clear();
    // After a read up to the end the stream is in a failed state, in which seekg would do nothing;
    // the bits must go first.
    m_File.clear();
    m_File.seekg(0);

    std::string wantedKey = key;
    if (!wantedKey.empty() && wantedKey.back() == '=') wantedKey.pop_back();
    const std::string header = "[" + section + "]";

    std::string line;
    bool haveLine = ReadString(line);
    // A section that appears twice is searched in both places: after the first block ends without
    // a match, the scan goes on to later headers.
    while (haveLine) {
        if (!plat::text::EqualsNoCase(line, header)) {
            haveLine = ReadString(line);
            continue;
        }
        // Inside the section, up to the next line that begins with '['; that
        // line is then examined as a possible section line again.
        while ((haveLine = ReadString(line)) && !(line.size() > 0 && line[0] == '[')) {
            // Only the first '=' splits the line, so "A=1=2" has the key "A" and the value "1=2".
            // Blanks are not trimmed.
            size_t eq = line.find('=');
            if (eq == std::string::npos) {
                if (plat::text::EqualsNoCase(line, wantedKey)) return 1;
            } else if (plat::text::EqualsNoCase(line.substr(0, eq), wantedKey)) {
                value = line.substr(eq + 1);
                return 1;
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// QeshModuleHolder

QeshModuleHolder::QeshModuleHolder(std::string moduleName) : m_DefaultName(std::move(moduleName)) {}

QeshModuleHolder::~QeshModuleHolder() { Exit(); }

void QeshModuleHolder::Start() {
    m_bOwnsModule = 1;
    // Exit drops the name, and EnsureLoaded does nothing without one, so after Exit only Start
    // brings the module back.
    if (!m_Name) m_Name = m_DefaultName;
    if (!m_Module) {
        // Forgetting the old error lets Start try again after a failure, which EnsureLoaded
        // refuses to do.
        m_LoadError = 0;
        TryLoad();
    }
}

void QeshModuleHolder::Exit() {
    // The holder always owns what it loaded; the module goes with it.
    m_Module.reset();
    m_bOwnsModule = 0;
    m_Name.reset();
}

void QeshModuleHolder::TryLoad() {
    ++m_LoadAttempts;
    int error = 0;
    m_Module = plat::modules::Module::Load(*m_Name, &error);
    // A failure must leave a non-zero code: 0 means "no failure yet" to EnsureLoaded, which would
    // then repeat the load on every call.
    if (!m_Module) m_LoadError = error != 0 ? error : kNoSystemCode;
}

bool QeshModuleHolder::EnsureLoaded() {
    if (!m_Module && m_Name && !m_Name->empty() && m_LoadError == 0) TryLoad();
    return m_Module != nullptr;
}

namespace settings_detail {
// The process's one holder, whichever library's copy of this code asks
// first (the static of an inline function has one definition for all).
struct StartedQeshModule {
    QeshModuleHolder holder;
    StartedQeshModule() { holder.Start(); }
};
inline QeshModuleHolder& StartedQesh() {
    static StartedQeshModule started;
    return started.holder;
}
}  // namespace settings_detail

QeshModuleHolder& QeshModule() { return settings_detail::StartedQesh(); }

// ---------------------------------------------------------------------------
// QeshEntryPoint

void* QeshEntryPoint::Resolve(QeshModuleHolder& holder) {
    // The first answer is final, present or missing; later calls do not ask the holder again.
    if (m_State == State::NotResolved) {
        m_Address = holder.EnsureLoaded() ? holder.GetModule()->Symbol(m_Name) : nullptr;
        m_State = m_Address ? State::Present : State::Missing;
    }
    return m_Address;
}

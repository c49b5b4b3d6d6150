// Import results, the project backup and the local file of an upload.
#include "tools/kwup/Kwup_Import.h"

#include "tools/kwup/Kwup_Language.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A single folder or file name: not empty, not "." or "..", no separator,
// no drive colon and no control character.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

void Kwup_CImportResult::Add(int32_t result) {
    if (result == 3) m_reselect = true;
    if (result != 1 && result != 3 && m_result == 1) m_result = result;
}

std::string Kwup_CheckBackupName(const std::string& folder, const std::string& name) {
    if (name.empty()) return Kwup_Text(4487, "Name cannot be empty.");
    if (!IsPlainName(name)) return "The backup name must be one folder name, without \\, / or :, and not . or ..";
    std::error_code ec;
    if (fs::exists(fs::path(folder) / name, ec) || ec) return Kwup_Text(4486, "Project already exists.");
    return "";
}

bool Kwup_BackupProject(const std::string& project, const std::string& folder, const std::string& name,
                        std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (const std::string refused = Kwup_CheckBackupName(folder, name); !refused.empty()) return fail(refused);
    const fs::path target = fs::path(folder) / name;
    const fs::path temporary = fs::path(folder) / ("." + name + ".backup-in-progress");
    std::error_code ec;
    fs::remove_all(temporary, ec);
    if (ec) return fail("The old temporary copy " + temporary.string() + " cannot be removed: " + ec.message());
    fs::copy(project, temporary, fs::copy_options::recursive, ec);
    if (!ec) fs::rename(temporary, target, ec);
    if (ec) {
        const std::string message = ec.message();
        fs::remove_all(temporary, ec);
        return fail("The project cannot be copied to " + target.string() + ": " + message);
    }
    return true;
}

bool Kwup_LocalUploadPath(const std::string& projectFolder, const std::string& configuration,
                          const std::string& targetName, std::string* path, std::string* elementName) {
    if (!IsPlainName(configuration)) return false;
    if (targetName.empty() || targetName.front() == '/' || targetName.find(':') != std::string::npos) return false;
    std::string last;
    size_t start = 0;
    for (;;) {
        const size_t end = targetName.find_first_of("\\/", start);
        last = targetName.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (last == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!IsPlainName(last)) return false;
    const bool exchange = targetName.find(".PXF") != std::string::npos;
    if (elementName) *elementName = last;
    if (path) *path = (fs::path(projectFolder) / configuration / (exchange ? last : last + ".pxf")).string();
    return true;
}

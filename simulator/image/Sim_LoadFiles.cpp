/*
 * Builds a resource image from the two load files in a project folder: both are read whole, the
 * code file is cut into its modules, and the first status other than Ok ends the work.
 */
#include "simulator/image/Sim_LoadFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace sim_load_files {

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Opened at its end, the stream's position is the file's size, which is checked before memory
    // is taken for it.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > SIM_MAX_MEMORY_BYTES) return false;
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    // An empty file counts as read.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size)) || size == 0;
}

}  // namespace sim_load_files

std::string Sim_LoadFilePath(const std::string& projectFolder, uint32_t resourceNumber, const char* suffix) {
    char name[32];
    // Resource 26 with suffix 03 gives QUN01A03.
    std::snprintf(name, sizeof name, "QUN%03X%s", resourceNumber, suffix);
    if (projectFolder.empty()) return name;
    const char last = projectFolder.back();
    // A folder already ending in either separator gets no second one.
    return projectFolder + (last == '/' || last == '\\' ? "" : "/") + name;
}

Sim_EImageStatus Sim_LoadFiles(const std::string& projectFolder, uint32_t resourceNumber,
                               Sim_CResourceImage& image) {
    std::vector<uint8_t> configuration, code;
    if (!sim_load_files::ReadWhole(Sim_LoadFilePath(projectFolder, resourceNumber, "03"), configuration) ||
        !sim_load_files::ReadWhole(Sim_LoadFilePath(projectFolder, resourceNumber, "01"), code))
        return Sim_EImageStatus::MissingFile;
    std::vector<std::vector<uint8_t>> pous;
    const Sim_EImageStatus status = Sim_SplitModules(code, pous);
    if (status != Sim_EImageStatus::Ok) return status;
    return Sim_BuildImage(configuration, pous, image);
}

#pragma once
// Guarded calls into the version-control module Ciro. The module is loaded
// by name on the first call; while it or an entry is missing every call
// answers 0 (failure), and the progress output does nothing.
#include <cstdint>
#include <string>
#include <vector>

// Size of the text buffers handed to the module (1 MiB).
constexpr int32_t kZamCiroBuffer = 0x100000;

int32_t Zam_CiroIsEnabled(const std::string& binFolder);
// The history log of `fileName` in `log`; 0 when there is none.
int32_t Zam_CiroViewHistory(const std::string& repository, const std::string& fileName, std::string& log,
                            const std::string& workingFolder);
int32_t Zam_CiroGetVersion(const std::string& repository, const std::string& fileName, const std::string& revision,
                           const std::string& workingFolder);
int32_t Zam_CiroGetMultiple(const std::string& repository, const std::string& tag, const std::string& workingFolder);
// The status text in `status` (empty when unknown).
int32_t Zam_CiroGetFileStatus(const std::string& repository, const std::string& fileName,
                              const std::string& tagOrRevision, std::string& status,
                              const std::string& workingFolder);
// The new revision's label in `label`.
int32_t Zam_CiroCheckIn(const std::string& repository, const std::string& filePath, const std::string& comment,
                        bool protectedFile, std::string& label, const std::string& workingFolder);
int32_t Zam_CiroCheckInMultiple(const std::string& repository, const std::vector<std::string>& filePaths,
                                const std::string& comment, const std::string& workingFolder);
int32_t Zam_CiroAddTag(const std::string& repository, const std::string& tag,
                       const std::vector<std::string>& filePaths, const std::string& workingFolder);
void Zam_CiroSetProgressOutput(void* window, const char* logPath);

// Whether the protected-file stream takes the file at `path` for a
// password-scrambled one.
bool Zam_IsProtectedFile(const std::string& path);

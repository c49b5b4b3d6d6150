// What the parts of the system layer share: failing with an error number,
// the user's private runtime folder and the layer's own settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vmosys {

inline constexpr uint16_t kFail16 = 0xFFFF;
inline constexpr uint32_t kFail32 = 0xFFFFFFFF;

// Sets the calling thread's error number and gives the 16-bit failure.
uint16_t Fail(uint32_t code);

// The user's private runtime folder (the one the session service uses),
// created owner-only when missing; nullopt when it cannot be used.
std::optional<std::string> RuntimeFolder();
// The prefix of this user's host object names: "velmora-<uid>-<tag>-", the
// tag naming the runtime folder, so that sessions (and test runs) with
// runtime folders of their own never meet.
std::string ObjectPrefix();

// The settings file of the installation and a value of the layer's own
// section "VmoSys" (def when missing or empty).
std::string SettingsFile();
std::string Setting(const std::string& key, const std::string& def);
// The folder of libVmoSys.so.
std::string LibraryFolder();

}  // namespace vmosys

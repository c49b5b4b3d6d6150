#pragma once
// The installation's scrambling constants of protected POU sources: the
// seed, step and modulus with which every key block is scrambled and from
// which every key's parameters start. Every deliverable of one installation
// must use the same values, or it cannot read the others' files.
//
// The values come, in this order of precedence, from
//   1. QzC_SetDefaultParameters (tests, tools),
//   2. "Tamberl.ini", section "Settings", key "ProtectionKey": three
//      hexadecimal bytes seed, step, modulus separated by commas, for example
//      "3B,6D,71" (blanks around the values allowed; the modulus must not be 0),
//   3. the built-in values below.
// A missing, empty or malformed ini value falls back to the built-in values.
// The ini is read once per process, on first use, until
// QzC_ResetDefaultParameters asks for a new reading.
#include <cstdint>
#include <string>

struct QzC_ScrambleParameters {
    uint8_t seed = 0;
    uint8_t step = 0;
    uint8_t modulus = 0;
    bool operator==(const QzC_ScrambleParameters&) const = default;
};

inline constexpr QzC_ScrambleParameters kQzCBuiltInParameters{0x3B, 0x6D, 0x71};
inline constexpr const char* kQzCProtectionSection = "Settings";
inline constexpr const char* kQzCProtectionKeyName = "ProtectionKey";

// Parses the ini text form; false (out unchanged) when malformed.
bool QzC_ParseProtectionParameters(const std::string& text, QzC_ScrambleParameters& out);
// The ini text form ("3B,6D,71").
std::string QzC_FormatProtectionParameters(const QzC_ScrambleParameters& params);

// The parameters an installation's ini file gives (built-in values when the
// file or key is missing, empty or malformed). Reads the file every call.
QzC_ScrambleParameters QzC_ReadProtectionParameters(const std::string& iniPath);

// The parameters in force (see above).
QzC_ScrambleParameters QzC_CurrentDefaultParameters();

// Overrides the parameters for this process. A modulus of 0 is refused
// (false, nothing changed).
bool QzC_SetDefaultParameters(const QzC_ScrambleParameters& params);
// Drops the override and the cached ini reading; the next use reads the ini
// file again.
void QzC_ResetDefaultParameters();

#pragma once
// Whether a classic target can run what the build produced for a resource:
// the resource's download switches ("<resource>_Dwl.txt", written by the
// build) say which language features it uses, the target's RDCC version
// and capability flags which it supports.
//
// Takes: the resource folder and name, the target's answers through
// Qip_ITargetQueries (the resource cache's connection, with the password
// retry), the "EnableRdccValidation" setting and the module extension.
// Leaves: 0 or the refusal's code; nothing is sent for the download itself.
#include <cstdint>
#include <string>

// Refusals of the check.
inline constexpr int32_t QIP_ERR_NO_MEMORY = -505;
inline constexpr int32_t QIP_ERR_NO_NETWORK_MODULE = -549;
inline constexpr int32_t QIP_ERR_TARGET_TOO_OLD = -559;
inline constexpr int32_t QIP_ERR_NO_CAPABILITIES = -569;
inline constexpr int32_t QIP_ERR_NO_LREAL = -570;
inline constexpr int32_t QIP_ERR_NO_LINT = -571;
inline constexpr int32_t QIP_ERR_NO_EXT_GSTART = -572;
inline constexpr int32_t QIP_ERR_NO_NEW_TYPES = -573;
inline constexpr int32_t QIP_ERR_NO_OPTIMIZED_TIC = -574;

// Capability flags of a target.
inline constexpr uint32_t QIP_CAP_LINT = 0x10, QIP_CAP_LREAL = 0x20, QIP_CAP_OPTIMIZED_TIC = 0x800;

// The switches of "<resource>_Dwl.txt".
struct Qip_SDownloadOptions {
    bool lreal = false, lint = false, extGstartGrst = false, newDataType = false, optimizedTic = false;
};

// The target's capabilities record: major and minor version, flags.
struct Qip_SCapabilities {
    uint8_t major = 0, minor = 0;
    uint32_t flags = 0;
};

// What the check asks of the target.
class Qip_ITargetQueries {
public:
    virtual ~Qip_ITargetQueries() = default;
    // The target's RDCC version, 0 when it cannot be read.
    virtual uint32_t GetTargetRdccVersion() = 0;
    // 0 and the record, or QIP_ERR_NO_CAPABILITIES.
    virtual int32_t GetTargetCapabilities(Qip_SCapabilities& capabilities) = 0;
};

// Reads the switches of "<folder>/<name>_Dwl.txt" (missing: all off); 0.
int32_t ReadDownloadOptions(const std::string& folder, const std::string& name, Qip_SDownloadOptions& options);

// The check before a classic resource download or on-line change, in the
// order of its rules.
int32_t CheckTargetCapabilities(const std::string& folder, const std::string& name, Qip_ITargetQueries& target,
                                bool rdccValidation, const std::string& moduleExtension);

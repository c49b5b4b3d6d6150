#pragma once
// What the module header of a resource's package carries: the names of the
// resource, its configuration, their target and the project, the resource
// number and the target's byte order, read from the project database.
#include <cstdint>
#include <string>

#include "importexport/package/Jal_CModuleHeader.h"

class Ruk_CDataServer;

struct Jal_CResourceInfo {
    std::string m_strResourceName, m_strConfigurationName, m_strTargetName, m_strProjectName;
    int32_t m_nResourceNumber = 0;
    int32_t m_nByteOrder = 0;
    // Set when the database could not be asked for the resource.
    bool m_bResourceCallFailed = false;

    // True when the resource's configuration and its target were found
    // (the target name then in capitals); the project name is read always.
    bool Read(Ruk_CDataServer& server, int32_t resource);
    // The header of a package of these names (its payload size and module
    // checksum come with the payload): path PROJECT\CONFIGURATION\RESOURCE
    // in capitals ("\\" without names), at most 255 characters, and at most
    // 15 of the target name.
    Jal_CModuleHeaderRecord Header(uint32_t contentFlag, uint32_t resourceChecksum) const;
    // The byte order the header is written in: big-endian for byte order 1.
    int32_t HeaderByteOrder() const { return m_nByteOrder == 1 ? JAL_BIG_ENDIAN : JAL_LITTLE_ENDIAN; }
};

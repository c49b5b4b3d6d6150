#pragma once
// What the services module recorded of the passwords the user entered in
// this session (the "entered attributes" of the project, a resource and a
// POU), the lock holder text of this computer and user, and the password
// dialog of a protected element, as the editor programs' documents use them.
// Header only: the programs that include it link the services module.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Qesh/Qesh.h"
#include "controls/Zoph/Zoph.h"
#include "platform/folders/Folders.h"
#include "platform/usermsg/UserMessages.h"

namespace bosk {

// The codes of an entered attribute: write access, read access, write
// access granted with the project's.
inline constexpr int32_t kEnteredWrite = 1;
inline constexpr int32_t kEnteredRead = 2;
inline constexpr int32_t kEnteredWriteToo = 5;
// The message that tells every program of the session that entered
// attributes changed.
inline constexpr uint32_t kAttributesChangedMessage = 1089;

inline bool GivesAccess(int32_t attribute) {
    return attribute == kEnteredWrite || attribute == kEnteredRead || attribute == kEnteredWriteToo;
}
inline bool GivesWrite(int32_t attribute) { return attribute == kEnteredWrite || attribute == kEnteredWriteToo; }

inline std::optional<int32_t> ProjectEnteredAttribute() {
    char password[256] = {};
    int32_t attribute = 0;
    if (!QeshGetProjectEnteredAttributes(password, sizeof password, &attribute)) return std::nullopt;
    return attribute;
}

inline std::optional<int32_t> ResourceEnteredAttribute(int32_t resource) {
    char password[256] = {}, holder[256] = {};
    int32_t attribute = 0;
    if (!QeshGetResourceEnteredAttributes(0, resource, password, sizeof password, holder, sizeof holder,
                                          &attribute))
        return std::nullopt;
    return attribute;
}

inline std::optional<int32_t> POUEnteredAttribute(int32_t pou) {
    char password[256] = {};
    int32_t attribute = 0;
    if (!QeshGetPOUEnteredAttributes(0, pou, password, sizeof password, &attribute)) return std::nullopt;
    return attribute;
}

// The local computer and user as a resource's lock holder is written:
// "<computer>.<user>", each name at most 255 characters.
inline std::string LocalLockHolder() {
    std::string computer = plat::folders::ComputerName();
    if (computer.empty()) computer = "Computer";
    std::string user = plat::folders::UserName().value_or("");
    if (user.empty()) user = "User";
    return computer.substr(0, 255) + "." + user.substr(0, 255);
}

// The password dialog of a protected element: true only when the text typed
// matches the stored form. Without an installed dialog nobody can type it.
inline bool AskElementPassword(intptr_t owner, const std::string& element, const std::string& stored) {
    return Zoph_AskPassword(owner, element, stored) == plat::usermsg::IDOK;
}

}  // namespace bosk

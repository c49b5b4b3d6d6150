#pragma once
// Where protected POU sources get their keys from. A program may install a
// key source of its own; otherwise the built-in source is used, which knows
// no default key (so that nothing is protected unless a key or an owner is
// given), forms an owner's key from the owner text and the installation's
// scrambling constants ("Tamberl.ini", see ProtectionSettings.h), accepts a
// password text as it stands and gives an empty protection value.
//
// Keys and passwords are secrets: implementations keep them in memory only
// and never write them to traces or logs.
#include <string>

class QzC_IKeySource {
public:
    virtual ~QzC_IKeySource() = default;

    // The installation's default key (at most 20 characters are used);
    // false when there is none.
    virtual bool DefaultKey(std::string& key) = 0;
    // The key that belongs to an owner text; false when there is none.
    virtual bool OwnerKey(const std::string& owner, std::string& key) = 0;
    // The installation's check of a protected POU's password text; the text
    // to accept, or "" to refuse.
    virtual std::string CheckPassword(const std::string& keyMaterial,
                                      const std::string& password) = 0;
    // The project's protection value handed to the services module (at most
    // 11 characters are used; may be empty).
    virtual std::string ProtectionValue(const std::string& keyMaterial,
                                        const std::string& projectFolder) = 0;
};

// The built-in key source described above.
class QzC_CBuiltInKeySource : public QzC_IKeySource {
public:
    bool DefaultKey(std::string& key) override;
    bool OwnerKey(const std::string& owner, std::string& key) override;
    std::string CheckPassword(const std::string& keyMaterial, const std::string& password) override;
    std::string ProtectionValue(const std::string& keyMaterial,
                                const std::string& projectFolder) override;
};

// Installs the process-wide key source (not owned); nullptr returns to the
// built-in one.
void QzC_SetKeySource(QzC_IKeySource* source);
QzC_IKeySource& QzC_GetKeySource();

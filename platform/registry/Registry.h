#pragma once
// A small registry store in place of the platform's: a machine-wide and a
// per-user hive, each kept as an ini-style file under a root folder
// (VELMORA_REGISTRY_ROOT, default "$XDG_CONFIG_HOME/velmora/registry").
// Key paths keep their Windows names ("SOFTWARE\\BrimsteadVelmora"...),
// compared without case. Values are strings or 32-bit numbers.
// Result codes follow the platform's: 0 success, 2 not found, 5 access denied,
// 13 invalid data, 234 more data.
#include <cstdint>
#include <optional>
#include <string>

namespace plat::registry {

enum class Hive { LocalMachine, CurrentUser };

constexpr int32_t kSuccess = 0;
constexpr int32_t kNotFound = 2;
constexpr int32_t kAccessDenied = 5;
constexpr int32_t kInvalidData = 13;
constexpr int32_t kMoreData = 234;

// Root folder of the store and the file of a hive.
std::string RootFolder();
std::string HiveFile(Hive hive);

class Key {
public:
    Key() = default;
    ~Key() = default;
    Key(const Key&) = default;
    Key& operator=(const Key&) = default;

    // Opens an existing key (kNotFound when missing); with `create` the key
    // is created when missing.
    int32_t Open(Hive hive, const std::string& subKey, bool forWriting, bool create = false);
    void Close();
    bool IsOpen() const { return open_; }
    const std::string& Path() const { return path_; }

    // An empty value name stands for the key's default value. A string value
    // longer than `maxChars` gives kMoreData (0 = no limit).
    int32_t QueryString(const std::string& valueName, std::string& out, size_t maxChars = 0) const;
    int32_t QueryDword(const std::string& valueName, uint32_t& out) const;
    int32_t SetString(const std::string& valueName, const std::string& value);
    int32_t SetDword(const std::string& valueName, uint32_t value);
    int32_t DeleteValue(const std::string& valueName);

private:
    Hive hive_ = Hive::LocalMachine;
    std::string path_;
    bool open_ = false;
    bool writable_ = false;
};

// Convenience: read a string or number value in one call.
std::optional<std::string> ReadString(Hive hive, const std::string& subKey,
                                      const std::string& valueName);
std::optional<uint32_t> ReadDword(Hive hive, const std::string& subKey,
                                  const std::string& valueName);
bool WriteString(Hive hive, const std::string& subKey, const std::string& valueName,
                 const std::string& value);
bool WriteDword(Hive hive, const std::string& subKey, const std::string& valueName,
                uint32_t value);
bool KeyExists(Hive hive, const std::string& subKey);
// Deletes a key with every key below it and all their values, in one write
// of the hive: kSuccess, kNotFound when the key is missing, kAccessDenied
// when the hive cannot be written (then nothing is deleted).
int32_t DeleteKeyTree(Hive hive, const std::string& subKey);

}  // namespace plat::registry

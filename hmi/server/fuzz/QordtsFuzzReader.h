#pragma once
// The variable reader of the HMI data server's fuzz targets: it reports the
// same change of every variable it was given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Subscriptions.h"

namespace qordts_fuzz {

class EchoReader : public qordts::VariableReader {
public:
    bool Add(const std::string&, const std::string&, const std::string&, uint32_t,
             int32_t user) override {
        users.push_back(user);
        return true;
    }
    void Remove(const std::string&, const std::string&, const std::string&) override {}
    bool TakeChange(std::string& value, int32_t& user) override {
        if (next >= users.size()) return false;
        user = users[next++];
        value = "T#1s";
        return true;
    }
    int32_t Write(const std::string&, const std::string&, const std::string&,
                  const std::string&) override {
        return 0;
    }
    std::vector<int32_t> users;
    size_t next = 0;
};

// A data folder of the process's own, made once.
inline const std::string& DataFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qordts-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    static const bool removedAtExit = [] {
        std::atexit([] { std::filesystem::remove_all(DataFolder()); });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace qordts_fuzz

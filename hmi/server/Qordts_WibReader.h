#pragma once
// The variable reader of the server: the debugger client's process-wide
// reader, reached through its plain entry points.
#include <string>

#include "debugger/reader/Wib_ReadVarEntries.h"
#include "hmi/server/Qordts_Subscriptions.h"

namespace qordts {

class WibReader : public qordts::VariableReader {
public:
    bool Add(const std::string& name, const std::string& resource, const std::string& configuration,
             uint32_t resourceNumber, int32_t userValue) override {
        return WibAddVarInList(name.c_str(), resource.c_str(), configuration.c_str(), "",
                               static_cast<int32_t>(resourceNumber), 0, userValue) == 1;
    }
    void Remove(const std::string& name, const std::string& resource, const std::string& configuration) override {
        WibRemoveVar(name.c_str(), resource.c_str(), configuration.c_str());
    }
    bool TakeChange(std::string& value, int32_t& userValue) override {
        char name[256], text[256], pou[256], resource[256], configuration[256], physical[256];
        if (WibGetVarChange(name, text, pou, resource, configuration, physical, &userValue) != 1) return false;
        value = text;
        return true;
    }
    int32_t Write(const std::string& name, const std::string& resource, const std::string& configuration,
                  const std::string& text) override {
        return WibWriteVarValue(name.c_str(), resource.c_str(), configuration.c_str(), text.c_str());
    }
};

}  // namespace qordts

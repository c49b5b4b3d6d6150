// Test stand-in for the services module: confirms a password that equals
// the protection value followed by the configuration, resource and POU names.
#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int QeshIsValidPOUSourcePassword(
    const char* projectFolder, const char* protectionValue, const char* configuration,
    const char* resource, const char* pou, const char* password) {
    if (!projectFolder || !*projectFolder || !protectionValue || !configuration || !resource ||
        !pou || !password)
        return 0;
    std::string expected = std::string(protectionValue) + configuration + resource + pou;
    return expected == password ? 1 : 0;
}

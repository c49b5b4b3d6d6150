/*
 * Keeps the browse filter in section FILTER of an INI file and works out which resources a run
 * covers. One table ties each choice's key to its flag through a member pointer, and both reading
 * and writing loop over it, so the two use the same keys. The resources left out are stored as a
 * count and numbered keys. Selected then applies these exclusions, or a single path in their
 * place.
 */
#include "browser/Yul_CFilter.h"

#include <algorithm>
#include <cctype>

#include "platform/profile/Profile.h"

namespace {

constexpr const char* kSection = "FILTER";
constexpr const char* kProjectKey = "PROJECT";

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has; the
// casts keep toupper defined for bytes above 127.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::vector<Yul_FilterChoice>& Yul_FilterChoices() {
    static const std::vector<Yul_FilterChoice> choices = {
        {"Variables", "VARIABLE", &DBP_BrowseFlags::variables},
        {"Programs", "PROGRAM", &DBP_BrowseFlags::programs},
        {"Functions", "FUNCTION", &DBP_BrowseFlags::functions},
        {"Functions blocks", "FUNCTIONBLOCK", &DBP_BrowseFlags::fbs},
        {"Defined words", "WORD", &DBP_BrowseFlags::words},
        {"Unused", "UNUSED", &DBP_BrowseFlags::unused},
        {"Used", "USED", &DBP_BrowseFlags::used},
    };
    return choices;
}

void Yul_CFilter::ReadSettings(const std::string& iniPath) {
    project = plat::profile::GetInt(iniPath, kSection, kProjectKey, 1) != 0;
    // The default of 1 leaves a choice switched on when its key is missing.
    for (const Yul_FilterChoice& f : Yul_FilterChoices()) flags.*f.flag = plat::profile::GetInt(iniPath, kSection, f.key, 1) != 0;
    excluded.clear();
    const int count = plat::profile::GetInt(iniPath, kSection, "NBRES", 0);
    for (int n = 1; n <= count; ++n) {
        std::string path = plat::profile::GetString(iniPath, kSection, "RES" + std::to_string(n));
        if (!path.empty()) excluded.push_back(std::move(path));
    }
}

bool Yul_CFilter::WriteSettings(const std::string& iniPath) const {
    bool ok = plat::profile::WriteString(iniPath, kSection, kProjectKey, project ? "1" : "0");
    // `&=` does not short-circuit, so the remaining keys are still tried after one fails.
    for (const Yul_FilterChoice& f : Yul_FilterChoices()) ok &= plat::profile::WriteString(iniPath, kSection, f.key, flags.*f.flag ? "1" : "0");
    // Two excluded paths give NBRES=2, RES1 and RES2; a RES3 left from a longer list is not read
    // back, as the count bounds the reader's loop.
    ok &= plat::profile::WriteString(iniPath, kSection, "NBRES", std::to_string(excluded.size()));
    for (size_t i = 0; i < excluded.size(); ++i)
        ok &= plat::profile::WriteString(iniPath, kSection, "RES" + std::to_string(i + 1), excluded[i]);
    return ok;
}

bool Yul_CFilter::IsBrowsed(const std::string& relativePath) const {
    return std::find(excluded.begin(), excluded.end(), relativePath) == excluded.end();
}

std::vector<std::string> Yul_CFilter::Selected(const std::vector<std::string>& all, const std::string& single) const {
    std::vector<std::string> out;
    for (const std::string& path : all) {
        // The one resource the browser was opened on is browsed whatever the
        // project's filter leaves out.
        if (!single.empty() ? SameText(path, single) : IsBrowsed(path)) out.push_back(path);
    }
    return out;
}

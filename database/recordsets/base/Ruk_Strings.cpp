// The string table of the project database library (English), and the
// texts of the user's language when a language module of the library is
// installed for it.
#include "database/recordsets/base/Ruk_Strings.h"

#include <map>
#include <mutex>

#include "shared/settings/LanguageTexts.h"

namespace {

const std::map<int32_t, std::string>& Table() {
    static const std::map<int32_t, std::string> table = {
        {1000, "Name"},
        {1001, "Alias"},
        {1002, "Group"},
        {1003, "Comment"},
        {1004, "Attribute"},
        {1005, "Scope"},
        {1006, "Direction"},
        {1009, "Address"},
        {1010, "Retain"},
        {1011, "Initial value"},
        {1012, "%s : impossible to get the information"},
        {1013, "%s: parameter %s is null"},
        {1014, "%s: database is not opened"},
        {1015, "%s: the database %s is already opened"},
        {1016, "Type"},
        {1017, "Element Type"},
        {1018, "Dimension"},
        {1019, "()"},
        {1020, "Extend"},
        {1021, "Max Ext."},
        {1022, "Short name"},
        {1023, "Order"},
        {1025, "Global"},
        {1026, "None"},
        {1027, "Word"},
        {1028, "Equivalent"},
        {1030, "Short name of '%s' parameter of '%s' truncated to 4 characters."},
        {1033, "Compact database not performed."},
        {1034, "Wiring"},
        {1035,
         "Caution: networks used in binding definition will be deleted.\nYou will have to change networks in "
         "your binding lists.\nNetworks connections will also be deleted.\nContinue?"},
        {1036, "Caution: resource I/O wiring will be deleted. Continue?"},
        {1037,
         "Caution: networks used in binding definition will be deleted.\nYou will have to change networks in "
         "your binding lists.\nContinue?"},
        {1038,
         "Caution: networks used in binding definition will be deleted.\nYou will have to change networks in "
         "your binding lists.\nResource I/O wiring will be also deleted. \nContinue?"},
        {1039,
         "Caution: networks used in binding definition will be deleted.\nYou will have to change networks in "
         "your binding lists.\nNetworks connections will also be deleted.\nResource I/O wiring will be also "
         "deleted. \nContinue?"},
        {1040, "%s: impossible to delete information"},
        {1041, "%s: Impossible to add information"},
        {1042, "Caution: some connections will be deleted. Continue?"},
        {1054, "Defined Word"},
        {1055, "Input"},
        {1056, "Output"},
        {1057, "Internal"},
        {1058, "Read"},
        {1059, "Write"},
        {1060, "Free"},
        {1061, "Local"},
        {1062, "Hidden"},
        {1063,
         "Incremental compilation state is corrupted.\nYou will need to rebuild the project for compilation "
         "to be up to date."},
        {1064, "After change saved, you will need to set again the instances in your IEC 61499 programs."},
        {1065, "Warning: The %s type for the %s symbol is missing on this target"},
        {1066, "Warning: The %s type for the %s parameter is missing on this target"},
        {1068, "Unable to find initialisation file(s)"},
        {1069, "The name %2$s is a keyword or the name of a standard function or block"},
        {1070, "In the resource %2$s, the variable %3$s has the name of a POU"},
        {1043, "Root"},
        {1044, "Variables"},
        {1045, "Any Group"},
        {1046, "All variables"},
        {1047, "Global variables"},
        {1048, "Parameters"},
        {1049, "Functions"},
        {1050, "Function blocks"},
        {1051, "Types"},
        {1052, "Arrays"},
        {1053, "Structures"},
    };
    return table;
}

}  // namespace

namespace {

// The library's language module ("Ruk" of the language folder), chosen at
// the first text.
LanguageTexts& Language() {
    static LanguageTexts texts("Ruk", "RukLanguageText");
    return texts;
}

}  // namespace

bool Ruk_LoadLanguage() { return Language().Load(); }

const std::string& Ruk_GetString(int32_t id) {
    static const std::string empty;
    auto it = Table().find(id);
    if (it == Table().end()) return empty;
    std::string text = Language().Text(id, it->second.c_str());
    if (text == it->second) return it->second;
    // Callers keep the reference: each translated text has its own place,
    // which a later choice of language only overwrites.
    static std::mutex mutex;
    static std::map<int32_t, std::string> translated;
    std::lock_guard<std::mutex> lock(mutex);
    std::string& kept = translated[id];
    if (kept != text) kept = std::move(text);
    return kept;
}

std::string Ruk_FormatText(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // "%N$s" takes argument N (from 1) and leaves the order of the others
        // alone, so that a text can skip an argument its callers pass.
        size_t position = 0;
        if (format[j] >= '1' && format[j] <= '9' && j + 2 < format.size() && format[j + 1] == '$') {
            position = size_t(format[j] - '0');
            j += 2;
        }
        if (format[j] == 'l' && j + 1 < format.size()) ++j;
        char conv = format[j];
        if (conv == 's' || conv == 'd' || conv == 'i' || conv == 'u') {
            if (position) {
                if (position <= args.size()) out += args[position - 1];
            } else {
                if (next < args.size()) out += args[next];
                ++next;
            }
            i = j;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Ruk_FormatString(int32_t id, const std::vector<std::string>& args) {
    return Ruk_FormatText(Ruk_GetString(id), args);
}

// The argument string of the import wizard, written by the workbench and
// read by the wizard. Fields are escaped, so the reader splits at the raw
// delimiters only and unescapes each field afterwards.
#include "tools/kwup/Kwup_Arguments.h"

#include <cstring>

namespace {

constexpr const char* kEscaped = "%/()*[];,\"";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the text up to `stop` from `pos`; false when `stop` is missing.
bool Until(const std::string& text, size_t& pos, char stop, std::string& out) {
    const size_t end = text.find(stop, pos);
    if (end == std::string::npos) return false;
    out = Kwup_UnescapeField(text.substr(pos, end - pos));
    pos = end + 1;
    return true;
}

bool Expect(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// '"', the field, '"', ';'.
bool QuotedField(const std::string& text, size_t& pos, std::string& out) {
    size_t at = pos;
    std::string field;
    if (!Expect(text, at, '"') || !Until(text, at, '"', field) || !Expect(text, at, ';')) return false;
    out = field;
    pos = at;
    return true;
}

// The project tree between its quotes: configuration "(" resources ")," with
// each resource "[" its POUs each followed by "," "],".
void ReadTree(const std::string& tree, Kwup_SArguments& into) {
    size_t pos = 0;
    std::string configuration, resource, pou;
    while (pos < tree.size() && Until(tree, pos, '(', configuration)) {
        while (pos < tree.size() && tree[pos] != ')') {
            if (!Until(tree, pos, '[', resource)) return;
            const std::string entry = Kwup_ResourceEntry(resource, configuration);
            while (pos < tree.size() && tree[pos] != ']') {
                if (!Until(tree, pos, ',', pou)) return;
                into.pous.push_back(Kwup_PouEntry(pou, entry));
            }
            if (!Expect(tree, pos, ']') || !Expect(tree, pos, ',')) return;
            into.resources.push_back(entry);
        }
        if (!Expect(tree, pos, ')') || !Expect(tree, pos, ',')) return;
        into.configurations.push_back(configuration);
    }
}

// One entry's text between "[" and "];": name, "(*" comment "*)", network,
// connection parameters, network parameters, password, resource number.
bool ReadConnection(const std::string& entry, Kwup_SConnectionFields& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = entry.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(entry.substr(start, slash - start));
    parts.push_back(entry.substr(start));
    if (parts.size() != 7) return false;
    const std::string& comment = parts[1];
    if (comment.size() < 4 || comment.compare(0, 2, "(*") != 0 || comment.compare(comment.size() - 2, 2, "*)") != 0)
        return false;
    std::string name = parts[0];
    const size_t stars = name.find_first_not_of('*');
    out.current = stars != 0;
    name.erase(0, stars == std::string::npos ? name.size() : stars);
    out.name = Kwup_UnescapeField(name);
    out.comment = Kwup_UnescapeField(comment.substr(2, comment.size() - 4));
    out.network = Kwup_UnescapeField(parts[2]);
    out.connectParams = Kwup_UnescapeField(parts[3]);
    out.netParams = Kwup_UnescapeField(parts[4]);
    out.password = Kwup_UnescapeField(parts[5]);
    out.resourceNb = Kwup_UnescapeField(parts[6]);
    return true;
}

}  // namespace

std::string Kwup_EscapeField(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\0' && std::strchr(kEscaped, c)) {
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Kwup_UnescapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Kwup_ResourceEntry(const std::string& resource, const std::string& configuration) {
    return resource + " (" + configuration + ")";
}

std::string Kwup_PouEntry(const std::string& pou, const std::string& resourceEntry) {
    return pou + " - " + resourceEntry;
}

std::string Kwup_WriteArguments(const std::string& projectFolder, const std::string& temporaryFolder,
                                const std::string& settingsFolder,
                                const std::vector<Kwup_STreeConfiguration>& tree,
                                const std::vector<Kwup_SConnectionFields>& connections) {
    std::string out;
    for (const std::string* folder : {&projectFolder, &temporaryFolder, &settingsFolder})
        out += '"' + Kwup_EscapeField(*folder) + "\";";
    if (!tree.empty()) {
        out += '"';
        for (const auto& configuration : tree) {
            out += Kwup_EscapeField(configuration.name) + '(';
            for (const auto& resource : configuration.resources) {
                out += Kwup_EscapeField(resource.name) + '[';
                for (const auto& pou : resource.pous) out += Kwup_EscapeField(pou) + ',';
                out += "],";
            }
            out += "),";
        }
        out += "\";";
    }
    for (const auto& c : connections) {
        out += '[' + std::string(c.current ? "*" : "") + Kwup_EscapeField(c.name) + "/(*" + Kwup_EscapeField(c.comment) +
               "*)/" + Kwup_EscapeField(c.network) + '/' + Kwup_EscapeField(c.connectParams) + '/' +
               Kwup_EscapeField(c.netParams) + '/' + Kwup_EscapeField(c.password) + '/' +
               Kwup_EscapeField(c.resourceNb) + "];";
    }
    return out;
}

Kwup_SArguments Kwup_ReadArguments(const std::string& text) {
    Kwup_SArguments args;
    size_t pos = 0;
    for (std::string* folder : {&args.projectFolder, &args.temporaryFolder, &args.settingsFolder})
        if (!QuotedField(text, pos, *folder)) return args;
    // The project tree, only when the project has a configuration.
    if (pos < text.size() && text[pos] == '"') {
        const size_t end = text.find('"', pos + 1);
        if (end == std::string::npos) return args;
        ReadTree(text.substr(pos + 1, end - pos - 1), args);
        pos = end + 1;
        if (!Expect(text, pos, ';')) return args;
    }
    while (pos < text.size() && text[pos] == '[') {
        const size_t end = text.find("];", pos);
        if (end == std::string::npos) break;
        Kwup_SConnectionFields fields;
        if (ReadConnection(text.substr(pos + 1, end - pos - 1), fields)) args.connections.emplace_back(std::move(fields));
        pos = end + 2;
    }
    return args;
}

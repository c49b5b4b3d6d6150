// Variable list files (".hpf") of the HMI data server's data folder.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "hmi/server/Qordts_Subscriptions.h"

namespace qordts {

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

namespace {

// Walks the file's text: numbers end at the first other character, which
// is consumed and kept in `stop`.
class Scanner {
public:
    explicit Scanner(std::string text) : m_text(std::move(text)) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Next() { return AtEnd() ? '\0' : m_text[m_pos++]; }
    // False, and nothing moves, for a position past the end of the text.
    bool Seek(size_t pos) {
        if (pos > m_text.size()) return false;
        m_pos = pos;
        return true;
    }
    bool Expect(const std::string& s) {
        if (m_pos > m_text.size() || m_text.compare(m_pos, s.size(), s) != 0) return false;
        m_pos += s.size();
        return true;
    }
    bool Number(uint32_t& value, char& stop) {
        std::string token;
        while (!AtEnd()) {
            const char c = m_text[m_pos];
            const bool x = token.size() == 1 && (c == 'x' || c == 'X');
            if (!std::isxdigit(static_cast<unsigned char>(c)) && !x) break;
            if (token.size() >= 30) return false;
            token += c;
            ++m_pos;
        }
        stop = Next();
        if (token.empty()) return false;
        value = static_cast<uint32_t>(std::strtoul(token.c_str(), nullptr, token.size() > 1 && (token[1] == 'x' || token[1] == 'X') ? 16 : 10));
        return true;
    }
    // The first of `stops` met from here on, without moving; '\0' for none.
    char FirstOf(const char* stops) const {
        const size_t at = m_pos < m_text.size() ? m_text.find_first_of(stops, m_pos) : std::string::npos;
        return at == std::string::npos ? '\0' : m_text[at];
    }
    bool Name(std::string& name, char& stop) {
        name.clear();
        while (!AtEnd()) {
            const char c = m_text[m_pos++];
            if (c == ':' || c == ',') {
                stop = c;
                return true;
            }
            if (name.size() < 254) name += c;
        }
        return false;
    }

private:
    std::string m_text;
    size_t m_pos = 0;
};

bool ReadVariable(Scanner& in, Descriptor& d, VariableNames& names) {
    uint32_t kind, type, target, address, bit = 0;
    char stop;
    if (!in.Number(kind, stop) || stop != ',' || (kind != kKindPlain && kind != kKindBit)) return false;
    if (!in.Number(type, stop) || stop != ',' || !in.Number(target, stop) || stop != ',') return false;
    if (!in.Number(address, stop) || stop != ',') return false;
    if (kind == kKindBit && (!in.Number(bit, stop) || stop != ',')) return false;
    // A bit item may come without its variable's names: its link settings
    // follow the bit number then, and the names stay empty.
    const bool named = kind != kKindBit || in.FirstOf(":,)") == ':';
    if (named && (!in.Name(names.configuration, stop) || stop != ':' || !in.Name(names.resource, stop) || stop != ':' ||
        !in.Name(names.variable, stop) || stop != ','))
        return false;
    d.kind = static_cast<uint8_t>(kind);
    d.type = static_cast<uint8_t>(type);
    d.targetType = static_cast<uint8_t>(target);
    d.address = address;
    d.bit = static_cast<uint8_t>(bit);
    return true;
}

bool ReadLinkSettings(Scanner& in, LinkSettings& s) {
    uint32_t ref, period, mode;
    char stop;
    if (!in.Number(ref, stop) || stop != ',' || !in.Number(period, stop) || stop != ',') return false;
    if (!in.Number(mode, stop) || stop != ')') return false;
    s.clientReference = ref;
    s.periodMs = period;
    s.notifyMode = static_cast<uint8_t>(mode);
    return true;
}

}  // namespace

uint32_t VariableListApply(Subscriptions& subs, const std::string& dataFolder, ListMode mode, uint16_t subscriber,
                           const std::string& listName, uint32_t key, uint32_t entry) {
    if (dataFolder.empty() || !IsPlainFileName(listName)) return kListBadName;
    std::string path = dataFolder;
    if (path.back() != '/') path += '/';
    path += listName + ".hpf";
    if (path.size() >= 260) return kListBadName;
    std::ifstream file(path, std::ios::binary);
    if (!file) return kListNoFile;
    Scanner in{std::string(std::istreambuf_iterator<char>(file), {})};

    uint32_t value, count;
    char stop;
    if (!in.Expect("#HPF=") || !in.Number(value, stop)) return kListFormat;
    if (value != key) return kListKeyMismatch;
    if (!in.Expect(listName + ",") || !in.Number(count, stop)) return kListFormat;
    uint32_t offset = 0;
    if (count > entry) {
        for (uint32_t i = 0; i <= entry; ++i)
            if (!in.Number(offset, stop)) return kListFormat;
    }
    // The entry's offset is the file's word: one past its end is refused.
    if (!in.Seek(offset)) return kListFormat;
    uint32_t number, items;
    if (!in.Expect("{") || !in.Number(number, stop) || stop != ',' || number != entry) return kListFormat;
    if (!in.Number(items, stop)) return kListFormat;

    bool group = false;
    ResourceKey resource;
    uint32_t result = 0;
    bool lastWasItem = false;
    while (items > 0 && !in.AtEnd()) {
        const char c = in.Next();
        lastWasItem = false;
        if (c == '<') {
            if (!in.Number(resource.number, stop) || stop != ',' || !in.Number(resource.qualifier, stop))
                return kListFormat;
            group = true;
        } else if (c == '>') {
            group = false;
        } else if (c == '(') {
            if (!group) return kListFormat;
            Descriptor d;
            VariableNames names;
            if (!ReadVariable(in, d, names)) return kListFormat;
            LinkSettings settings;
            if (!ReadLinkSettings(in, settings)) continue;
            if (mode == ListMode::kAdd) {
                uint32_t handle = 0;
                const uint32_t status = subs.Subscribe(subscriber, resource, d, settings, &names, handle);
                result = status == kSubLinkReused ? 0 : status;
            } else {
                subs.Release(subscriber, resource, d, settings);
                result = 0;
            }
            --items;
            lastWasItem = true;
            if (result != 0) return result;
        }
    }
    if (items > 0 && !lastWasItem) return kListFormat;
    return result;
}

}  // namespace qordts

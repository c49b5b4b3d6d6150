// The symbol file reader: the whole file is read and checked when it is
// opened, so that the look-ups and the walk never meet a bad record.
#include "platform/Qor34/Qor34.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

// The header promises callers fixed byte offsets in these structs, so the layout is pinned at
// compile time: resizing a reserved array or moving a field stops the build instead of shifting
// what callers read.
static_assert(sizeof(Qor34_VarDesc) == 64);
static_assert(offsetof(Qor34_VarDesc, ulType) == 0);
static_assert(offsetof(Qor34_VarDesc, ulAddress) == 36);
static_assert(offsetof(Qor34_VarDesc, ulReference) == 48);
static_assert(sizeof(Qor34_ResDesc) == 136);

// The owner pointer and the index let asGetNextVar step from a bare variable to its neighbour
// without a handle. They hold only while the file object stays at its address and its variables
// keep their order.
struct Qor34_Var {
    Qor34_File* owner = nullptr;
    size_t index = 0;
    std::string name;
    Qor34_VarDesc desc{};
};

// Parse fills this object, and the C functions afterwards only read or delete it. Adding to vars
// later could move its elements and leave AS_VAR pointers dangling.
struct Qor34_File {
    std::string application;
    std::string configuration;
    std::string resource;
    uint32_t crc = 0;
    std::vector<Qor34_Var> vars;
    // The value is an index and not a pointer, because vars may move its elements while
    // ReadVariable is still appending.
    std::unordered_map<std::string, size_t> byName;  // upper-case name -> index
};

namespace qor34 {

// Counted without the LF or CR LF that ends the line.
constexpr size_t kMaxLine = 1023;
constexpr size_t kMaxFile = 64u << 20;
constexpr std::string_view kHeaderWord = "QOR34";
constexpr size_t kHeaderFields = 5;
constexpr size_t kVarFields = 5;

// The blank-separated fields of a line.
std::vector<std::string_view> Fields(std::string_view line) {
    // The fields are views into the caller's text, so whatever outlives that text must be copied,
    // as the readers do by assigning to std::string.
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ' ' || line[pos] == '\t') {
            ++pos;
            continue;
        }
        size_t end = line.find_first_of(" \t", pos);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(pos, end - pos));
        // The blank at end is skipped on the next pass, so a run of blanks separates two fields
        // and never yields an empty one.
        pos = end;
    }
    return fields;
}

// A name of 1 to maxSize-1 bytes without control characters.
bool IsName(std::string_view name, size_t maxSize) {
    // maxSize counts the NUL: with 64, a name of 63 bytes passes and one of 64 fails. The
    // unchecked copies of size() + 1 bytes further down rely on this.
    if (name.empty() || name.size() >= maxSize) return false;
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b == 0x7F) return false;
    }
    return true;
}

// An unsigned 32-bit number: decimal, or "0x" and 1 to 8 hex digits.
std::optional<uint32_t> Number(std::string_view text) {
    int base = 10;
    // A bare "0x" fails the size test and is read as decimal, where parsing stops at the "x" and
    // the number is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        // Leading zeros count as digits: "0x000000001" has nine and is refused although its value
        // is 1.
        if (text.size() > 8) return std::nullopt;
        base = 16;
    }
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // The whole text must be used up: "12z" stops at the "z", "4294967296" is out of range, and
    // from_chars accepts no sign for an unsigned type.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The header line into `file`; false when malformed.
bool ReadHeader(std::string_view line, Qor34_File& file) {
    std::vector<std::string_view> f = Fields(line);
    if (f.size() != kHeaderFields || f[0] != kHeaderWord) return false;
    if (!IsName(f[1], QOR34_SHORT_NAME_SIZE) || !IsName(f[2], QOR34_SHORT_NAME_SIZE) ||
        !IsName(f[3], QOR34_NAME_SIZE))
        return false;
    std::optional<uint32_t> crc = Number(f[4]);
    if (!crc) return false;
    file.application = f[1];
    file.configuration = f[2];
    file.resource = f[3];
    file.crc = *crc;
    return true;
}

// One variable line appended to `file`; false when malformed or a repeated name.
bool ReadVariable(std::string_view line, Qor34_File& file) {
    std::vector<std::string_view> f = Fields(line);
    if (f.size() != kVarFields || !IsName(f[0], QOR34_NAME_SIZE)) return false;
    std::optional<uint32_t> type = Number(f[1]), count = Number(f[2]), address = Number(f[3]),
                            reference = Number(f[4]);
    if (!type || !count || !address || !reference) return false;
    Qor34_Var var;
    // Parse creates the file on the heap, so this address stays right when ownership passes to the
    // caller.
    var.owner = &file;
    var.index = file.vars.size();
    var.name = f[0];
    var.desc.ulType = *type;
    var.desc.ulCount = *count;
    var.desc.ulAddress = *address;
    var.desc.ulReference = *reference;
    // An existing key makes emplace fail, so "Va" followed by "VA" is refused. The new entry
    // points one past the end of vars until the push_back below, which therefore has to follow
    // directly.
    if (!file.byName.emplace(plat::text::ToUpperAscii(var.name), var.index).second) return false;
    file.vars.push_back(std::move(var));
    return true;
}

// The whole file's text, or nothing when it cannot be read or is too large.
std::optional<std::string> ReadFileText(const char* path) {
    std::optional<std::string> real = plat::paths::FindNoCase(path);
    if (!real || !plat::paths::IsFile(*real)) return std::nullopt;
    std::ifstream in(*real, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[65536];
    // A short last read sets the fail state but still delivers bytes, hence the gcount test: a
    // file of 70000 bytes comes as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxFile) return std::nullopt;
    }
    // Reaching the end sets only the eof and fail bits; bad means a real read error, and a partial
    // text must not be parsed.
    if (in.bad()) return std::nullopt;
    return text;
}

// Parses the text of a symbol file; nothing when any line is malformed.
std::unique_ptr<Qor34_File> Parse(std::string_view text) {
    auto file = std::make_unique<Qor34_File>();
    bool haveHeader = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When the last line has no LF, end is npos and end + 1 would wrap to 0, removing nothing
        // and looping forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Tested before the blank-line skip, so an overlong line of blanks is refused too.
        if (line.size() > kMaxLine) return nullptr;
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        bool ok = haveHeader ? ReadVariable(line, *file) : ReadHeader(line, *file);
        if (!ok) return nullptr;
        haveHeader = true;
    }
    if (!haveHeader) return nullptr;
    return file;
}

}  // namespace qor34

extern "C" {

HPLC_HANDLE hplcOpenExt(const char* path, int32_t mode) {
    if (!path || mode != QOR34_OPEN_READ) return nullptr;
    std::optional<std::string> text = qor34::ReadFileText(path);
    if (!text) return nullptr;
    // The caller now owns the object and gives it back through hplcClose. The text dies here,
    // which is fine because the file holds copies.
    return qor34::Parse(*text).release();
}

void hplcClose(HPLC_HANDLE handle) { delete handle; }

uint32_t hplcGetResCRC(HPLC_HANDLE handle) { return handle ? handle->crc : 0; }

int32_t hplcGetVarDescription(HPLC_HANDLE handle, const char* name, Qor34_VarDesc* description) {
    if (!handle || !name || !description) return 0;
    // The name must be folded exactly as ReadVariable folds the keys.
    auto it = handle->byName.find(plat::text::ToUpperAscii(name));
    if (it == handle->byName.end()) return 0;
    *description = handle->vars[it->second].desc;
    return 1;
}

int32_t asGetResDescription(HPLC_HANDLE handle, Qor34_ResDesc* description) {
    if (!handle || !description) return 0;
    // Zeroed first, so the bytes behind each name's NUL are zero in the caller's copy.
    Qor34_ResDesc d{};
    // Both names were checked to fit with their NUL when the file was read.
    std::memcpy(d.szApplication, handle->application.c_str(), handle->application.size() + 1);
    std::memcpy(d.szConfiguration, handle->configuration.c_str(), handle->configuration.size() + 1);
    d.ulResCrc = handle->crc;
    d.ulVarCount = static_cast<uint32_t>(handle->vars.size());
    *description = d;
    return 1;
}

int32_t asGetResNameFromSymbolTable(HPLC_HANDLE handle, char* buffer, int32_t size) {
    if (!handle || !buffer || size <= 0) return 0;
    // Equality is refused to leave room for the NUL: "Press" needs a size of at least 6. The size
    // check above keeps a negative value from becoming huge in the cast.
    if (handle->resource.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(buffer, handle->resource.c_str(), handle->resource.size() + 1);
    return 1;
}

AS_VAR asGetFirstVar(HPLC_HANDLE handle) {
    if (!handle || handle->vars.empty()) return nullptr;
    return &handle->vars.front();
}

AS_VAR asGetNextVar(AS_VAR variable) {
    if (!variable) return nullptr;
    Qor34_File* file = variable->owner;
    size_t next = variable->index + 1;
    if (next >= file->vars.size()) return nullptr;
    return &file->vars[next];
}

int32_t asGetVarNameAndDesc(AS_VAR variable, char* name, Qor34_VarDesc* description) {
    if (!variable || !name || !description) return 0;
    // Every name was checked to fit QOR34_NAME_SIZE when the file was read.
    std::memcpy(name, variable->name.c_str(), variable->name.size() + 1);
    *description = variable->desc;
    return 1;
}

}  // extern "C"

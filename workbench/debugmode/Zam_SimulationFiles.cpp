/*
 * Produces a resource's two simulator load files, one by a plain copy, the other by joining code
 * files in the sequence a binary order module lists. For the joined file, AppendPouCodeFiles loads
 * the module into memory, OrderedFiles turns it into checked file names, and AppendFile copies
 * each into the target. Both writers take the target path from the caller, and LoadFilePath builds
 * such paths. Nothing is kept between calls; a failure comes back as false with its text in error.
 */
#include "workbench/debugmode/Zam_SimulationFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/text/Text.h"

namespace zam_simfiles {

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeaderSize = 64;
constexpr size_t kTableSizeField = 36, kNameOffsetField = 40, kTableOffsetField = 48;
// Only the first two bytes of an entry are read, as the offset of its name.
constexpr size_t kEntrySize = 4;
constexpr size_t kCopyBlock = 2000;
// No order file of a resource comes near this; a larger one is not read.
constexpr uintmax_t kMaxOrderFileSize = 16u * 1024u * 1024u;

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The limit is checked before the buffer is allocated. An empty file gives an empty vector, not
// nullopt, so the caller must check the length.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path, uintmax_t limit) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!bytes.empty() &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

// Values of the order module in the byte order of its header.
class OrderReader {
public:
    OrderReader(const std::vector<uint8_t>& bytes, bool lowFirst)
        : m_bytes(bytes), m_lowFirst(lowFirst) {}
    std::optional<uint32_t> Value(size_t at, size_t width) const {
        // Testing at first keeps the subtraction from wrapping, and at + width is never formed
        // before it is known to fit.
        if (at > m_bytes.size() || width > m_bytes.size() - at) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            // Builds the value from its highest byte down. The bytes 40 00 00 00 give 64 when the
            // low byte is first, and 0x40000000 otherwise.
            const uint32_t byte = m_bytes[m_lowFirst ? at + width - 1 - i : at + i];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    // Held by reference, so the vector must outlive the reader.
    const std::vector<uint8_t>& m_bytes;
    bool m_lowFirst;
};

// The POU code files named by the order module, in order; nullopt with
// `error` set when the module does not hold a readable table.
std::optional<std::vector<std::string>> OrderedFiles(const std::vector<uint8_t>& order,
                                                     const std::string& resourceName,
                                                     const std::string& orderPath,
                                                     std::string& error) {
    auto bad = [&](const std::string& why) {
        error = "The download order file " + orderPath + " " + why + ".";
        return std::nullopt;
    };
    // With 64 bytes present, the header fields at 36, 40 and 48 exist, so their values can be
    // dereferenced below without a test.
    if (order.size() < kHeaderSize) return bad("is too short");
    // The name offset is the header's size: it tells the byte order.
    std::optional<bool> lowFirst;
    // At most one order can match, because 64 with its bytes reversed is a different number.
    for (bool candidate : {true, false})
        if (OrderReader(order, candidate).Value(kNameOffsetField, 4) == kHeaderSize)
            lowFirst = candidate;
    if (!lowFirst) return bad("has no valid header");
    const OrderReader header(order, *lowFirst);
    const uint32_t tableSize = *header.Value(kTableSizeField, 4);
    const uint32_t tableOffset = *header.Value(kTableOffsetField, 4);
    // The table needs at least four bytes for the two 16-bit values read from its start.
    if (tableOffset > order.size() || tableSize > order.size() - tableOffset || tableSize < 4)
        return bad("has a table outside the file");
    // A copy of the table alone makes its offsets count from zero and stops a name from running on
    // into the rest of the file.
    const std::vector<uint8_t> table(order.begin() + tableOffset,
                                     order.begin() + tableOffset + tableSize);
    const OrderReader in(table, *lowFirst);
    const uint32_t count = *in.Value(0, 2), entries = *in.Value(2, 2);
    // Dividing avoids an overflowing product. A 20-byte table with entries at 4 has room for (20 -
    // 4) / 4 = 4 entries.
    if (entries > table.size() || count > (table.size() - entries) / kEntrySize)
        return bad("has entries outside its table");
    std::vector<std::string> files;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = *in.Value(entries + i * kEntrySize, 2);
        if (at >= table.size()) return bad("names a POU outside its table");
        const char* text = reinterpret_cast<const char*>(table.data() + at);
        // The search stops at the table's end; a length equal to the remaining bytes means no
        // terminator was found.
        const size_t length = strnlen(text, table.size() - at);
        if (length == table.size() - at) return bad("has a POU name without its end");
        const std::string name(text, length);
        // A name stays a file name of the resource folder.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
            name == "..")
            return bad("holds an invalid POU name \"" + name + "\"");
        const std::string prefix = resourceName + "_Pou_";
        // For Res1, "Counter" becomes "Res1_Pou_Counter.xws", while that full name in any letter
        // case is kept as it stands. The size test demands at least one character between prefix
        // and extension.
        const bool fileName = name.size() > prefix.size() + 4 &&
                              plat::text::EqualsNoCase(name.substr(0, prefix.size()), prefix) &&
                              plat::text::EqualsNoCase(name.substr(name.size() - 4), ".xws");
        files.push_back(fileName ? name : prefix + name + ".xws");
    }
    return files;
}

bool AppendFile(std::ofstream& out, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char block[kCopyBlock];
    while (in) {
        in.read(block, sizeof block);
        // The last read usually comes up short and sets the fail state, yet its bytes still count:
        // 5000 bytes arrive as 2000, 2000 and 1000.
        if (in.gcount() > 0) out.write(block, in.gcount());
    }
    return in.eof() && !in.bad() && static_cast<bool>(out);
}

}  // namespace

std::string LoadFilePath(const std::string& projectFolder, int32_t number, Suffix suffix) {
    char hex[16];
    // Three digits are a minimum: 26 gives "01A", and a number above FFF takes more, at most
    // eight, which the buffer holds.
    std::snprintf(hex, sizeof hex, "%03X", static_cast<unsigned>(number));
    return Join(projectFolder, std::string("QUN") + hex + (suffix == Suffix::Code ? "01" : "03"));
}

bool CopyConfigurationCode(const std::string& resourceFolder, const std::string& resourceName,
                           const std::string& target, std::string& error) {
    const std::string source = Join(resourceFolder, resourceName + "_Conf.xws");
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "The configuration code file " + source + " cannot be copied to " + target + ".";
        return false;
    }
    return true;
}

bool AppendPouCodeFiles(const std::string& resourceFolder, const std::string& resourceName,
                        const std::string& target, std::string& error) {
    std::error_code ec;
    // Removed first, so that a failure in reading the order leaves no load file of an earlier run.
    // A missing target is no error here.
    fs::remove(target, ec);
    const std::string orderPath = Join(resourceFolder, resourceName + "_DwlOrder.xws");
    const auto order = ReadWhole(orderPath, kMaxOrderFileSize);
    if (!order) {
        error = "The download order file " + orderPath + " cannot be read.";
        return false;
    }
    const auto files = OrderedFiles(*order, resourceName, orderPath, error);
    if (!files) return false;
    bool written = true;
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "The simulator file " + target + " cannot be written.";
            return false;
        }
        // An order with no entries leaves an empty target and counts as success.
        for (const std::string& file : *files) {
            const std::string path = Join(resourceFolder, file);
            if (!AppendFile(out, path)) {
                error = "The POU code file " + path + " cannot be read.";
                written = false;
                break;
            }
        }
        // Closing flushes the buffered bytes, so a late write error shows in the stream state
        // tested next. That test is skipped after an earlier failure, which keeps the first error
        // text.
        out.close();
        if (written && !out) {
            error = "The simulator file " + target + " cannot be written.";
            written = false;
        }
    }
    if (!written) fs::remove(target, ec);
    return written;
}

}  // namespace zam_simfiles

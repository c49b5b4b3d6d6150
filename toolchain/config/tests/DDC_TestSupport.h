#pragma once
// What the tests of the configuration data files share: a compile context
// with the build's message file and a collecting sink, a temporary folder,
// and records written by hand for the expected files.
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ddc_test {

struct Rec {
    uint16_t tag;
    std::vector<uint8_t> payload;
    bool operator==(const Rec&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
    os << "{tag " << r.tag << ":";
    bool text = !r.payload.empty() && r.payload.back() == 0 && (r.tag == 10 || r.tag == 23);
    if (text)
        os << " \"" << std::string(r.payload.begin(), r.payload.end() - 1) << "\"";
    else
        for (uint8_t b : r.payload) os << " " << int(b);
    return os << "}";
}

inline Rec Text(uint16_t tag, const std::string& s) {
    Rec r{tag, {s.begin(), s.end()}};
    r.payload.push_back(0);
    return r;
}
inline Rec Name(const std::string& s) { return Text(10, s); }
inline Rec Txt(const std::string& s) { return Text(23, s); }
inline Rec V16(uint16_t v) { return {53, {uint8_t(v), uint8_t(v >> 8)}}; }
inline Rec V32(uint32_t v) { return {54, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}}; }
inline Rec V64(uint64_t v) {
    Rec r{57, {0, 0, 0, 0}};
    for (int i = 0; i < 8; ++i) r.payload.push_back(uint8_t(v >> (8 * i)));
    return r;
}
inline Rec B(uint8_t v) { return {20, {v}}; }
inline Rec Pad() { return {21, {}}; }
inline Rec End() { return {11, {}}; }
inline Rec BeginSymb() { return {12, {}}; }

// A global variable record of a symbol table (tag 31): array table
// reference -1, type, size, value length, number, user address 0,
// attribute code, value kind, name and value.
inline Rec SymbolRecord(uint16_t tag, uint32_t type, uint32_t size, uint32_t number, uint16_t attribute,
                        const std::string& name, const std::string& value = "") {
    Rec r{tag, {}};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) r.payload.push_back(uint8_t(v >> (8 * i)));
    };
    put32(0xFFFFFFFF);
    put32(type);
    put32(size);
    put32(static_cast<uint32_t>(value.size()));
    put32(number);
    put32(0);
    r.payload.push_back(uint8_t(attribute));
    r.payload.push_back(0);
    r.payload.push_back(value.empty() ? 0 : 2);
    r.payload.push_back(0);
    r.payload.insert(r.payload.end(), name.begin(), name.end());
    r.payload.push_back(0);
    if (!value.empty()) {
        r.payload.insert(r.payload.end(), value.begin(), value.end());
        r.payload.push_back(0);
    }
    return r;
}

inline Rec Global(uint32_t type, uint32_t size, uint32_t number, uint16_t attribute, const std::string& name,
                  const std::string& value = "") {
    return SymbolRecord(31, type, size, number, attribute, name, value);
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> b = ReadBytes(path);
    return {b.begin(), b.end()};
}

inline std::vector<Rec> ReadRecords(const std::string& path) {
    std::vector<Rec> out;
    const std::vector<uint8_t> b = ReadBytes(path);
    size_t i = 0;
    for (; i + 4 <= b.size();) {
        const uint16_t tag = static_cast<uint16_t>(b[i] | b[i + 1] << 8);
        const uint16_t len = static_cast<uint16_t>(b[i + 2] | b[i + 3] << 8);
        if (i + 4 + len > b.size()) break;
        out.push_back({tag, std::vector<uint8_t>(b.begin() + static_cast<long>(i) + 4,
                                                 b.begin() + static_cast<long>(i + 4 + len))});
        i += 4 + len;
    }
    EXPECT_EQ(i, b.size()) << "trailing bytes in " << path;
    return out;
}

// A context, a temporary folder of the test's own and helpers for paths.
struct DataFileTest : CoreFixture {
    DataFileTest() {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("ddc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~DataFileTest() override {
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder, ec);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // A folder in which no file can be created.
    std::string MissingFolderPath(const std::string& name) const { return (folder / "missing" / name).string(); }

    // The messages posted so far, as (module, number).
    std::vector<std::pair<int32_t, int32_t>> Posted() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Tov_OutputLine& l : sink.lines) out.emplace_back(l.module, l.number);
        return out;
    }
    // True when a posted line names the text.
    bool PostedNames(const std::string& text) const {
        for (const Tov_OutputLine& l : sink.lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path folder;
};

}  // namespace ddc_test

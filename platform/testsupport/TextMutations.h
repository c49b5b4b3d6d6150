// Damaged copies of a good text, for checking that a reader survives what
// a disk, an editor or another tool may leave in a file.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace plat::testsupport {

// The count'th damaged copy of `good`, the same on every run: numbers turned
// to extremes, lines dropped, doubled or swapped, the text cut short, bytes
// changed.
inline std::string MutatedText(const std::string& good, uint32_t count) {
    std::mt19937 random(count * 2654435761u + 17u);
    const auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    static const char* const kNumbers[] = {"2147483647", "-2147483648", "99999999999", "-1", "0",
                                           "1000000000", "65535"};
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = good.find('\n', start);
        lines.push_back(good.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits && !lines.empty(); ++e) {
        std::string& line = lines[pick(lines.size())];
        switch (random() % 7) {
            case 0:
            case 1: {  // a number replaced by an extreme one
                std::vector<size_t> digits;
                for (size_t i = 0; i < line.size(); ++i)
                    if (line[i] >= '0' && line[i] <= '9' && (i == 0 || line[i - 1] < '0' || line[i - 1] > '9'))
                        digits.push_back(i);
                if (digits.empty()) break;
                const size_t at = digits[pick(digits.size())];
                size_t end = at;
                while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
                line.replace(at, end - at, kNumbers[pick(std::size(kNumbers))]);
                break;
            }
            case 2:
                lines.erase(lines.begin() + std::ptrdiff_t(pick(lines.size())));
                break;
            case 3: {
                const std::string copy = line;
                lines.insert(lines.begin() + std::ptrdiff_t(pick(lines.size())), copy);
                break;
            }
            case 4:
                std::swap(line, lines[pick(lines.size())]);
                break;
            case 5:
                if (!line.empty()) line.resize(pick(line.size()));
                break;
            default:
                if (!line.empty()) line[pick(line.size())] = "(),;=.{}\\ \r\n:@#-9"[pick(18)];
                break;
        }
    }
    std::string text;
    for (const std::string& line : lines) text += line;
    if (random() % 8 == 0 && !text.empty()) text.resize(pick(text.size()));
    return text;
}

}  // namespace plat::testsupport

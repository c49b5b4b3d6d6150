#pragma once
// The columns of an exchange sheet: header, check keyword, its parameter and
// the default of each column, and the columns each one needs beside it. Two
// layouts: basic (16 columns, the last one the wiring address) and advanced
// (49 columns, with the driver channel, alarm, event and trend columns).
// Columns are numbered from 1; every row of the tool is indexed that way.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ferrun {

inline constexpr int kMaxColumns = 49;
// The longest text a cell of the dictionary takes (the LENGTH of InitValue).
inline constexpr size_t kLongestCellText = 5000;

struct Column {
    std::string keyword;    // FUNCTION, LENGTH, STRINGS, YESNO, GREATEREQUAL
    std::string parameter;  // validator name, maximum length, word list or minimum
    std::string defaultValue;
    std::string header;
};

// Well-known column numbers.
enum ColumnNo : int {
    kConfig = 1, kResource = 2, kName = 3, kAlias = 4, kDataType = 5, kStringSize = 6,
    kInitValue = 7, kDimension = 8, kGroup = 9, kAttribute = 10, kScope = 11, kDirection = 12,
    kRetain = 13, kAddress = 14, kComment = 15,
    kWiring = 16,  // basic layout
    kDriverNo = 16, kFieldEquipNo = 17, kDeviceNo = 18, kChannel = 19, kDriverWiring = 20,
    kAlarmEnable = 21, kEventEnable = 41, kTrendEnable = 46, kTrendCabSize = 47,
    kTrendFileSize = 48, kTrendHistorical = 49,
};

class ColumnTable {
public:
    explicit ColumnTable(bool advanced);

    bool Advanced() const { return advanced_; }
    int Count() const { return count_; }
    // Column `no` (1..Count()).
    const Column& operator[](int no) const { return columns_.at(no); }
    // The four columns `no` needs beside it (0: none).
    const std::array<int, 4>& Prerequisites(int no) const { return prerequisites_.at(no); }
    // The column whose header equals `header` without regard to case; 0 when none.
    int Find(std::string_view header) const;

private:
    void Set(int no, const char* keyword, const char* parameter, const char* def, const char* header);
    void Need(int no, int a, int b = 0, int c = 0, int d = 0);

    bool advanced_;
    int count_;
    std::array<Column, kMaxColumns + 1> columns_{};
    std::array<std::array<int, 4>, kMaxColumns + 1> prerequisites_{};
};

}  // namespace ferrun

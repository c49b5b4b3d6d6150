/*
 * Fills the column table that drives the import checks and the export layout. The constructor
 * writes fifteen columns common to both layouts and then either the wiring column or the advanced
 * set, with Set giving a column its check and Need the columns it depends on. Afterwards the table
 * is only read, by number or through Find. The numbers are shared with the ColumnNo values and
 * with the level checks, which index a row by them directly, so a column can't be moved here
 * alone.
 */
#include "tools/ferrun/Ferrun_Columns.h"

#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

ColumnTable::ColumnTable(bool advanced) : advanced_(advanced), count_(advanced ? 49 : 16) {
    Set(1, "FUNCTION", "", "", "Config");
    Set(2, "FUNCTION", "", "", "Resource");
    Set(3, "FUNCTION", "ValidName()", "", "Name");
    Set(4, "LENGTH", "127", "", "Alias");
    Set(5, "FUNCTION", "ValidDataType()", "DINT", "Data Type");
    Set(6, "FUNCTION", "ValidStringSize()", "", "StringSize");
    // The temporary string lives until the call ends, and Set copies the text, so passing its
    // c_str() is fine.
    Set(7, "LENGTH", std::to_string(kLongestCellText).c_str(), "", "InitValue");
    Set(8, "FUNCTION", "ValidDimension()", "", "Dimension");
    Set(9, "LENGTH", "50", "", "Group");
    Set(10, "STRINGS", "Free,Write,Read", "Free", "Attribute");
    Set(11, "FUNCTION", "ValidScope()", "Global", "Scope");
    Set(12, "STRINGS", "Input,Output,Internal", "Internal", "Direction");
    Set(13, "YESNO", "", "NO", "Retain");
    Set(14, "LENGTH", "50", "", "Address");
    Set(15, "LENGTH", "252", "", "Comment");
    // Config, Resource and Name each need the other two, so they appear together or not at all.
    Need(1, 2, 3);
    Need(2, 1, 3);
    Need(3, 1, 2);
    for (int no = 4; no <= 15; ++no) Need(no, 1, 2, 3);
    // The basic layout stops after column 16; the higher entries stay empty with no prerequisites.
    // Column 16 therefore means wiring here and the driver number in the advanced layout.
    if (!advanced) {
        Set(16, "FUNCTION", "ValidWiring()", "", "Wiring");
        Need(16, 1, 2, 3);
        return;
    }
    Set(16, "FUNCTION", "ValidDriver()", "", "IODriverIDNum");
    Set(17, "FUNCTION", "ValidFieldEquip()", "", "IOFieldEquipIDNum");
    Set(18, "FUNCTION", "ValidDevice()", "", "IODeviceIDNum");
    Set(19, "FUNCTION", "ValidChannel()", "", "IOChannel");
    Set(20, "YESNO", "", "YES", "DriverWiring");
    Set(21, "YESNO", "", "NO", "AlarmEnable");
    Set(22, "GREATEREQUAL", "0", "0", "AlarmTransFilter");
    Set(23, "GREATEREQUAL", "0", "0", "AlarmDeadBand");
    Set(24, "GREATEREQUAL", "0", "0", "AlarmHysteresis");
    Set(25, "YESNO", "", "NO", "AlarmHHEnable");
    // This one validator compares the values in 28, 30 and 32 as well, which is why those columns
    // carry an empty validator name.
    Set(26, "FUNCTION", "ValidHHValue()", "0", "AlarmHHValue");
    Set(27, "YESNO", "", "NO", "AlarmHEnable");
    Set(28, "FUNCTION", "", "0", "AlarmHValue");
    Set(29, "YESNO", "", "NO", "AlarmLEnable");
    Set(30, "FUNCTION", "", "0", "AlarmLValue");
    Set(31, "YESNO", "", "NO", "AlarmLLEnable");
    Set(32, "FUNCTION", "", "0", "AlarmLLValue");
    Set(33, "YESNO", "", "NO", "AlarmROCEnable");
    Set(34, "GREATEREQUAL", "0", "0", "AlarmROCValue");
    Set(35, "FUNCTION", "ValidPeriod()", "00:00:01:000", "AlarmROCPeriod");
    Set(36, "YESNO", "", "NO", "AlarmHHDevEnable");
    Set(37, "FUNCTION", "ValidHHDevValue()", "0", "AlarmHHDevValue");
    Set(38, "YESNO", "", "NO", "AlarmHDevEnable");
    Set(39, "GREATEREQUAL", "0", "0", "AlarmHDevValue");
    Set(40, "YESNO", "", "NO", "AlarmTransient0-1");
    Set(41, "YESNO", "", "NO", "EventEnable");
    Set(42, "YESNO", "", "NO", "EventAutoDetection");
    Set(43, "GREATEREQUAL", "0", "0", "EventDeadBand");
    Set(44, "YESNO", "", "NO", "EventTransient0-1");
    Set(45, "YESNO", "", "NO", "EventTransient1-0");
    Set(46, "YESNO", "", "NO", "TrendEnable");
    Set(47, "GREATEREQUAL", "10", "100", "TrendCABSize");
    Set(48, "GREATEREQUAL", "100", "10000", "TrendFileSize");
    Set(49, "YESNO", "", "YES", "TrendHistorical");
    // The five I/O columns each name the other four, so a channel is given whole.
    Need(16, 17, 18, 19, 20);
    Need(17, 16, 18, 19, 20);
    Need(18, 16, 17, 19, 20);
    Need(19, 16, 17, 18, 20);
    Need(20, 16, 17, 18, 19);
    Need(21, 1, 2, 3);
    for (int no : {22, 23, 25, 27, 29, 31, 33, 36, 38, 40}) Need(no, 21);
    // The hysteresis follows the high, high-high and low levels only.
    Need(24, 25, 27, 29, 29);
    // Just the direct need is listed: 26 names 25, 25 names 21, and 21 names 1, 2 and 3.
    Need(26, 25);
    Need(28, 27);
    Need(30, 29);
    Need(32, 25);
    // The rate-of-change value and its period need each other as well as their switch.
    Need(34, 33, 35);
    Need(35, 33, 34);
    Need(37, 36);
    Need(39, 38);
    Need(41, 1, 2, 3);
    for (int no = 42; no <= 45; ++no) Need(no, 41);
    Need(46, 1, 2, 3);
    for (int no = 47; no <= 49; ++no) Need(no, 46);
}

void ColumnTable::Set(int no, const char* keyword, const char* parameter, const char* def,
                      const char* header) {
    columns_[no] = Column{keyword, parameter, def, header};
}

// Replaces all four entries, with 0 for those left out, so a second call for the same column does
// not add to the first.
void ColumnTable::Need(int no, int a, int b, int c, int d) { prerequisites_[no] = {a, b, c, d}; }

int ColumnTable::Find(std::string_view header) const {
    std::string wanted = Upper(header);
    // The search ends at the layout's own count. Beyond it the basic table has empty headers,
    // which an empty search text would otherwise match.
    for (int no = 1; no <= count_; ++no)
        if (Upper(columns_[no].header) == wanted) return no;
    return 0;
}

}  // namespace ferrun

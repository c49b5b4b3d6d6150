/*
 * Decides whether a staged import row is acceptable, cell by cell. IsProcessValid walks the
 * sheet's columns and picks a check by each column's keyword; for FUNCTION columns it goes through
 * CallFunction, which maps a validator name to a local function. The validators share one
 * RowCheck, whose project and row must point to live objects before the call. A failing check puts
 * its reason into the error text and returns false, which ends the walk. The walk also rewrites
 * cells in place, for example an empty one to "0" or "NO", so a later step reads the changed text.
 * ParseDimension needs no row and can be called alone.
 */
#include "tools/ferrun/Ferrun_Checks.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "tools/ferrun/Ferrun_Project.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace {

// The cast matters: std::isdigit is undefined for a negative char, which bytes above 127 become
// where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Yes(const Staged& s) { return Upper(s.value) == "YES"; }

// Rounds halves to even, as the sheet's whole-number cells are read.
double RoundEven(double v) { return std::nearbyint(v); }

bool ValidIdentifier(const std::string& v, RowCheck& check);

// A variable's name, or an element or member of it ("a[3]", "s.m",
// "a[1,2].m"): the identifiers are checked, an index holds digits and
// commas.
bool ValidName(const std::string& v, RowCheck& check) {
    // Everything before the first "[" or "." is the variable's own identifier. For "a[1,2].m" the
    // cut is 1, the index runs from there to the "]" at 5, and the loop goes on at the "." at 6.
    size_t cut = v.find_first_of("[.");
    if (cut == std::string::npos) return ValidIdentifier(v, check);
    if (!ValidIdentifier(v.substr(0, cut), check)) return false;
    size_t i = cut;
    while (i < v.size()) {
        if (v[i] == '[') {
            size_t end = v.find(']', i);
            // An index needs a closing bracket and at least one character inside, so "a[3" and
            // "a[]" both fail.
            bool ok = end != std::string::npos && end > i + 1;
            for (size_t k = i + 1; ok && k < end; ++k) ok = IsDigit(v[k]) || v[k] == ',';
            if (!ok) {
                check.error = Str(250);
                return false;
            }
            i = end + 1;
        } else if (v[i] == '.') {
            size_t end = v.find_first_of("[.", i + 1);
            // The member ends at the next "[" or "." or at the end of the text. A trailing dot, as
            // in "a.", hands over an empty string, which ValidIdentifier refuses.
            if (!ValidIdentifier(v.substr(i + 1, end == std::string::npos ? end : end - i - 1), check)) return false;
            i = end == std::string::npos ? v.size() : end;
        } else {
            // Reached when something other than "[" or "." follows a closing bracket, as in
            // "a[3]b".
            check.error = Str(250);
            return false;
        }
    }
    return true;
}

// Tests run from the first character to the length, and the first rule broken gives the reason.
// "_a1" passes, "1a" fails on its start, "a__b" on the double underscore and "a_" on its end; 128
// characters are still accepted. For "a[3].m" each identifier is measured by itself, not the whole
// name.
bool ValidIdentifier(const std::string& v, RowCheck& check) {
    if (v.empty() || !(IsLetter(v[0]) || v[0] == '_')) {
        check.error = Str(249);
        return false;
    }
    bool ok = true;
    for (size_t i = 1; i < v.size(); ++i)
        if (!(IsLetter(v[i]) || IsDigit(v[i]) || v[i] == '_')) {
            check.error = Str(250);
            ok = false;
        }
    if (!ok) return false;
    if (v.find("__") != std::string::npos) {
        check.error = Str(251);
        return false;
    }
    if (v.back() == '_') {
        check.error = Str(252);
        return false;
    }
    if (v.size() > 128) {
        check.error = "Name " + Str(236);
        return false;
    }
    return true;
}

bool ValidDataType(const std::string& v, RowCheck& check) {
    // A defined word passes with any text here, and an empty type is left to pass too. Otherwise
    // one hit among the project's types, POUs and library items is enough; the ids found are
    // dropped.
    if (v.empty() || check.definedWord) return true;
    Project& p = *check.project;
    int32_t crc = 0, library = 0, kind = 0;
    if (p.GetDefTypeRef(v, &crc) || p.GetPouRef(v, 0, &crc) || p.GetLibraryItemRef(v, &crc, &library, &kind))
        return true;
    check.error = Msg(253, {Quoted(v)});
    return false;
}

bool ValidStringSize(const std::string& v, RowCheck& check) {
    if ((*check.row)[kDataType].value != "STRING") return true;
    // The number as the cell reads it, unrounded: the import stores it cut
    // to a whole number, so a size below 1 must not pass as 1.
    const double size = LeadingNumber(v);
    if (size >= 1 && size <= 255) return true;
    check.error = Str(267);
    return false;
}

bool ValidScope(const std::string& v, RowCheck& check) {
    if (Upper(v) == "GLOBAL" || check.definedWord) return true;
    // The POU is looked up within the project's current resource, so that has to be the row's
    // resource by the time the check runs.
    if (check.project->GetPouRef(v, check.project->CurrentRefResource())) return true;
    check.error = Msg(254, {Quoted(v)});
    return false;
}

// A cell read as a number; a text that is no number fails the row.
bool CellNumber(const Staged& cell, const std::string& header, RowCheck& check, double& out) {
    // An empty cell counts as 0 instead of failing, since a level may be enabled without a value
    // being given.
    auto n = WholeNumber(cell.value.empty() ? "0" : cell.value);
    if (!n) {
        check.error = header + " " + Str(239);
        return false;
    }
    out = *n;
    return true;
}

// Compares the enabled levels from high-high down to low-low, and each must lie strictly below the
// enabled one before it. Disabled levels are skipped, so with HH 90, H off and L 90 the test is 90
// < 90, which fails and names AlarmHHValue and AlarmLValue. It reads the neighbouring cells
// straight from the row, where they may not have been through their own keyword check yet; Yes
// ignores case and treats an empty switch as off for that reason. The numbers in the table are
// column numbers and must follow ColumnTable.
bool ValidHHValue(RowCheck& check) {
    const StagedRow& row = *check.row;
    struct Level {
        int enable, value;
        const char* header;
    } levels[] = {{25, 26, "AlarmHHValue"}, {27, 28, "AlarmHValue"}, {29, 30, "AlarmLValue"}, {31, 32, "AlarmLLValue"}};
    bool have = false;
    double before = 0;
    const char* beforeHeader = "";
    for (const Level& l : levels) {
        if (!Yes(row[l.enable])) continue;
        double v;
        if (!CellNumber(row[l.value], l.header, check, v)) return false;
        v = RoundEven(v);
        if (have && !(v < before)) {
            check.error = Msg(255, {Quoted(row[kName].value), beforeHeader, l.header});
            return false;
        }
        have = true;
        before = v;
        beforeHeader = l.header;
    }
    return true;
}

bool ValidPeriod(const std::string& v, RowCheck& check) {
    // Takes two characters at a fixed offset, and 0 when the text is too short. In "00:61:00:000"
    // part(3) reads "61", so the period is refused; the leading field has no upper limit here.
    auto part = [&](size_t from) { return from < v.size() ? RoundEven(LeadingNumber(v.substr(from, 2))) : 0.0; };
    if (part(3) >= 60 || part(6) >= 60 || TimeTextToMs(v) <= 0) {
        check.error = Str(256);
        return false;
    }
    return true;
}

// With both deviations enabled the high-high one must be strictly greater, so 5 and 5 fails. With
// a single one enabled there is nothing to compare, and it must not be negative.
bool ValidHHDevValue(RowCheck& check) {
    const StagedRow& row = *check.row;
    bool hh = Yes(row[36]), h = Yes(row[38]);
    double a = 0, b = 0;
    if (hh && !CellNumber(row[37], "AlarmHHDevValue", check, a)) return false;
    if (h && !CellNumber(row[39], "AlarmHDevValue", check, b)) return false;
    if (hh && h && !(a > b)) {
        check.error = Msg(257, {Quoted(row[kName].value)});
        return false;
    }
    if (hh && !h && a < 0) {
        check.error = Msg(258, {Quoted(row[kName].value), "AlarmHHDevValue"});
        return false;
    }
    if (h && !hh && b < 0) {
        check.error = Msg(258, {Quoted(row[kName].value), "AlarmHDevValue"});
        return false;
    }
    return true;
}

// The I/O numbers have an upper bound only; a row above it is skipped with
// the column and the bound as its reason.
bool AtMost(const std::string& v, int limit, const char* header, RowCheck& check) {
    if (LeadingNumber(v) <= limit) return true;
    check.error = std::string(header) + " " + Msg(281, {std::to_string(limit)});
    return false;
}

// Accepts an optional sign, digits and an optional point. The digit count keeps "", "+" and "."
// from passing, and the final position test refuses trailing text.
bool IsNumberPart(const std::string& part) {
    size_t i = 0;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) ++i;
    size_t digits = 0;
    while (i < part.size() && IsDigit(part[i])) ++i, ++digits;
    if (i < part.size() && part[i] == '.') {
        ++i;
        while (i < part.size() && IsDigit(part[i])) ++i, ++digits;
    }
    return digits > 0 && i == part.size();
}

bool ValidWiring(std::string& v, RowCheck& check) {
    Staged& cell = (*check.row)[kWiring];
    // IsProcessValid turns an empty FUNCTION cell into "0" before calling. Both the row's cell and
    // the passed copy are emptied again, so that a variable without wiring is not stored with the
    // address "0".
    if (cell.value == "0") cell.value.clear();
    if (v == "0") v.clear();
    if (v.empty()) return true;
    // Four characters are the least that leaves something after the three-character prefix, and
    // the size test comes first so that the indexing stays in range.
    bool ok = v.size() >= 4 && v[0] == '%' && (v[1] == 'I' || v[1] == 'Q') &&
              std::string("XDBRTSUJFIEGHKLW").find(v[2]) != std::string::npos;
    if (ok) {
        std::vector<std::string> parts(1);
        for (size_t i = 3; i < v.size(); ++i) {
            if (v[i] == '.') parts.emplace_back();
            else parts.back() += v[i];
        }
        ok = parts.size() <= 3;
        for (const std::string& p : parts) ok = ok && IsNumberPart(p);
    }
    if (!ok) check.error = Msg(259, {Quoted(v)});
    return ok;
}

}  // namespace

// Splits the text into tokens and checks each against the state that says what must come next.
// "[1..10,0..3]" gives lower {1, 0} and upper {10, 3}. On a failure the vectors keep the
// dimensions closed so far, so use them only after a true result. Blanks and signs are no tokens
// and fail.
bool ParseDimension(const std::string& text, std::vector<int32_t>& lower, std::vector<int32_t>& upper,
                    std::string& error) {
    lower.clear();
    upper.clear();
    if (text == "0" || text.empty()) return true;
    auto fail = [&](int id) {
        error = Msg(id, {Quoted(text)});
        return false;
    };
    // 1 "[", 2 lower bound, 3 "..", 4 upper bound, 5 "," or "]". A dimension
    // counts once its "," or "]" closed it.
    int state = 1;
    int32_t low = 0, high = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        std::string token;
        char c = text[pos];
        if (c == '[' || c == ']' || c == ',') {
            token = c;
            ++pos;
        } else if (IsDigit(c)) {
            size_t end = pos;
            while (end < text.size() && IsDigit(text[end])) ++end;
            token = text.substr(pos, end - pos);
            pos = end;
        } else if (text.compare(pos, 2, "..") == 0) {
            token = "..";
            pos += 2;
        } else {
            return fail(262);
        }
        switch (state) {
            case 1:
                if (token != "[") return fail(263);
                break;
            case 2:
            case 4: {
                if (!IsDigit(token[0])) return fail(264);
                // The length test runs first because std::stoll throws on a number too long for
                // it. Ten digits always fit, and the comparison then refuses values such as
                // 2147483648.
                if (token.size() > 10 || std::stoll(token) > std::numeric_limits<int32_t>::max()) return fail(270);
                (state == 2 ? low : high) = static_cast<int32_t>(std::stoll(token));
                break;
            }
            case 3:
                if (token != "..") return fail(265);
                break;
            case 5:
                if (token != "]" && token != ",") return fail(266);
                if (static_cast<int>(lower.size()) >= kMaxDimensions) return fail(270);
                lower.push_back(low);
                upper.push_back(high);
                break;
        }
        // After a comma the next token is a lower bound again, so the state returns to 2 and not
        // to the opening bracket.
        state = state == 5 ? 2 : state + 1;
    }
    return true;
}

// The names must match the parameters set in ColumnTable exactly, brackets included; an unknown
// name fails the row. ValidHHValue and ValidHHDevValue ignore the value and read the row's cells
// instead.
bool CallFunction(const std::string& name, std::string& value, RowCheck& check) {
    if (name.empty()) return true;
    if (name == "ValidName()") return ValidName(value, check);
    if (name == "ValidDataType()") return ValidDataType(value, check);
    if (name == "ValidStringSize()") return ValidStringSize(value, check);
    if (name == "ValidDimension()") {
        std::vector<int32_t> lower, upper;
        // The bounds are thrown away, as this call just tests the form of the text.
        return ParseDimension(value, lower, upper, check.error);
    }
    if (name == "ValidScope()") return ValidScope(value, check);
    if (name == "ValidHHValue()") return ValidHHValue(check);
    if (name == "ValidPeriod()") return ValidPeriod(value, check);
    if (name == "ValidHHDevValue()") return ValidHHDevValue(check);
    if (name == "ValidDriver()") return AtMost(value, 32, "IODriverIDNum", check);
    if (name == "ValidFieldEquip()") return AtMost(value, 256, "IOFieldEquipIDNum", check);
    if (name == "ValidDevice()") return AtMost(value, 256, "IODeviceIDNum", check);
    if (name == "ValidChannel()") return AtMost(value, 256, "IOChannel", check);
    if (name == "ValidWiring()") return ValidWiring(value, check);
    check.error = Str(287) + " " + Shown(name);
    return false;
}

bool IsProcessValid(const ColumnTable& columns, const std::vector<int>& sheetColumns, RowCheck& check) {
    StagedRow& row = *check.row;
    for (int c : sheetColumns) {
        Staged& s = row[c];
        // A defined word carries only its name, value and comment.
        if (!s.set || (check.definedWord && c > kComment)) continue;
        const Column& col = columns[c];
        const std::string& k = col.keyword;
        if (k == "FUNCTION") {
            // An empty cell becomes "0" in the row itself, also for a column without a validator
            // such as AlarmHValue.
            if (s.value.empty()) s.value.push_back('0');
            std::string v = s.value;
            if (!CallFunction(col.parameter, v, check)) return false;
            if (col.parameter == "ValidWiring()") s.value = row[c].value == "0" ? "" : row[c].value;
        } else if (k == "LENGTH") {
            // The limit itself is allowed: an alias of 127 bytes passes and one of 128 fails.
            if (s.value.size() > static_cast<size_t>(LeadingNumber(col.parameter))) {
                check.error = col.header + " " + Str(236);
                return false;
            }
        } else if (k == "STRINGS") {
            // One of the listed words, whole, without regard to case.
            if (s.value.empty()) continue;
            bool found = false;
            std::string wanted = Upper(s.value), list = Upper(col.parameter);
            size_t from = 0;
            while (!found) {
                size_t at = list.find(',', from);
                // Compares one whole word between commas at a time, so "rite" does not match
                // inside "Free,Write,Read" while "write" does. The cell keeps its own spelling.
                found = list.substr(from, at == std::string::npos ? at : at - from) == wanted;
                if (at == std::string::npos) break;
                from = at + 1;
            }
            if (!found) {
                check.error = col.header + " " + Str(237);
                return false;
            }
        } else if (k == "YESNO") {
            // Stores the upper-case form, so "yes" is "YES" for whatever reads the row afterwards.
            s.value = s.value.empty() ? "NO" : Upper(s.value);
            if (s.value != "YES" && s.value != "NO") {
                check.error = col.header + " " + Str(238);
                return false;
            }
        } else if (k == "GREATEREQUAL" || k == "GREATERTHAN") {
            // Compared as numbers: "5" is below "10".
            if (s.value.empty()) s.value.push_back('0');
            auto v = WholeNumber(s.value);
            double minimum = LeadingNumber(col.parameter);
            // A text that is no number gives an empty optional and fails before it is
            // dereferenced. With a minimum of 10, "10" passes and "9" does not.
            bool ok = v && (k == "GREATEREQUAL" ? *v >= minimum : *v > minimum);
            if (!ok) {
                check.error = col.header + " " + Str(k == "GREATEREQUAL" ? 239 : 240);
                return false;
            }
        }
    }
    return true;
}

}  // namespace ferrun

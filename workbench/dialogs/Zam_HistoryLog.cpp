/*
 * Turns the text of a revision log into header and revision records, and builds the pieces a
 * check-in writes into such a log. Zam_ParseHistoryLog reads the header from the whole log, cuts
 * out one block per revision and reads both with Zam_ExtractField, where a missing value is a
 * single blank, not an empty string. Zam_CheckInPasswordField and Zam_RevisionKey belong together:
 * the second recomputes from a typed password what the first wrote.
 */
#include "Zam_HistoryLog.h"

#include <cstdio>
#include <ctime>

#include "controls/Zoph/Zoph.h"
#include "platform/crypto/PasswordHash.h"
#include "projectmodel/Zam_CProtectedElement.h"

namespace {

struct KindWord {
    const char* letter;
    const char* word;
};
// Read in both directions: the parser turns a letter into its word, Zam_HistoryTag a word into its
// letter. Both loops run to the end, so with a duplicate entry the last match would win.
constexpr KindWord kKinds[] = {{"P", "Project"}, {"C", "Configuration"}, {"R", "Resource"}, {"O", "POU"}};

}  // namespace

std::string Zam_LocalTimeOfUtc(const std::string& stamp) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // %n stores the number of characters read and does not count in the result, hence 6. Comparing
    // it with the length turns away a stamp with text behind the seconds.
    if (std::sscanf(stamp.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        static_cast<std::size_t>(used) != stamp.size()) {
        return stamp;
    }
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0: 2024/03/05 becomes 124, 2 and 5.
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    const std::time_t instant = ::timegm(&utc);
    std::tm local{};
    // The error value -1 is also the instant 1969/12/31 23:59:59, so that one stamp comes back
    // unconverted.
    if (instant == static_cast<std::time_t>(-1) || !::localtime_r(&instant, &local)) return stamp;
    char text[64];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

std::string Zam_ExtractField(const std::string& text, const std::string& label, char terminator) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return " ";
    const std::size_t start = at + label.size();
    const std::size_t end = text.find(terminator, start);
    if (end == std::string::npos || end == start) return " ";
    const std::string value = text.substr(start, end - start);
    return label == "date: " ? Zam_LocalTimeOfUtc(value) : value;
}

std::string Zam_ExtractSection(const std::string& text, const std::string& start, const std::string& end,
                               int n, bool keepMarker) {
    std::size_t from = 0;  // the copy begins here
    for (int i = 0; i < n; ++i) {
        // The offset makes the first round pass over a marker at position 0. When fewer than n
        // markers follow, the last one found is used.
        const std::size_t at = text.find(start, from + start.size());
        if (at == std::string::npos) break;
        from = keepMarker ? at : at + start.size();
    }
    const std::size_t stop = text.find(end, from);
    return text.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

std::string Zam_RevisionBlock(const std::string& log, const std::string& working) {
    const std::string marker = "revision " + working;
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const std::size_t after = at + marker.size();
        // The character behind the number tells 1.1 from 1.10: in "revision 1.10" a search for 1.1
        // sees '0' next and moves on. The end of the log counts as a line end.
        const char next = after < log.size() ? log[after] : '\n';
        const bool lineStart = at == 0 || log[at - 1] == '\n';
        if (!lineStart || !(next == '\r' || next == '\n' || next == ' ' || next == '\t')) continue;
        std::size_t stop = log.size();
        for (const char* separator : {"-----", "====="}) {
            const std::size_t s = log.find(separator, after);
            if (s != std::string::npos && s < stop) stop = s;
        }
        return log.substr(at, stop - at);
    }
    return {};
}

void Zam_ParseHistoryLog(const std::string& log, structHeader& header, std::vector<structDetails>& revisions) {
    header.rcsFile = Zam_ExtractField(log, "RCS file: ", '\r');
    header.workingFile = Zam_ExtractField(log, "Working file: ", '\r');
    header.head = Zam_ExtractField(log, "head: ", '\r');
    header.branch = Zam_ExtractField(log, "branch: ", '\r');
    header.accessList = Zam_ExtractField(log, "access list: ", '\r');
    header.keywordSubstitution = Zam_ExtractField(log, "keyword substitution: ", '\r');
    header.totalRevisions = Zam_ExtractField(log, "total revisions: ", ';');
    header.selectedRevisions = Zam_ExtractField(log, "selected revisions: ", '\r');
    header.description = Zam_ExtractField(log, "description: ", '\r');

    revisions.clear();
    int count = 0;
    try {
        std::size_t used = 0;
        // A missing count is " ", for which stoi throws; the log then gives no records.
        count = std::stoi(header.selectedRevisions, &used);
    } catch (...) {
        count = 0;
    }
    // One pass over the log: each block is looked for after the previous one.
    std::size_t from = 0;
    for (int i = 0; i < count; ++i) {
        // 9 is the length of "revision ", so each search starts behind the marker found before.
        const std::size_t at = log.find("revision ", from + 9);
        if (at == std::string::npos) break;
        from = at;
        const std::size_t stop = log.find(i == count - 1 ? "=====" : "-----", at);
        const std::string block = log.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
        structDetails d;
        d.m_index = i;
        d.revision = Zam_ExtractField(block, "revision ", '\r');
        d.author = Zam_ExtractField(block, "author: ", ';');
        d.date = Zam_ExtractField(block, "date: ", ';');
        d.workbenchVersion = Zam_ExtractField(block, "WBVersion: ", ';');
        d.lines = Zam_ExtractField(block, "lines: ", '\r');
        d.password = Zam_ExtractField(block, "PW: ", ';');
        // Two layouts are read. "type: R:1.3|text;" gives kind R and element version 1.3. In
        // "type: R|text ;" the part up to a ':' is missing or longer than one character, so the
        // kind is read up to '|' and the log's own revision serves as the version.
        std::string type = Zam_ExtractField(block, "type: ", ':');
        if (type != " " && type.size() <= 1) {
            d.elementVersion = Zam_ExtractField(block, type + ":", '|');
        } else {
            type = Zam_ExtractField(block, "type: ", '|');
            d.elementVersion = d.revision;
        }
        d.comment = Zam_ExtractField(block, "|", ';');
        // An unknown kind keeps this blank, which equals no word in kKinds, so Zam_HistoryTag
        // returns an empty tag for it.
        d.checkInType.assign(1, ' ');
        for (const KindWord& k : kKinds) {
            if (type == k.letter) d.checkInType = k.word;
        }
        revisions.push_back(std::move(d));
    }
}

std::string Zam_HistoryTag(const structDetails& details) {
    std::string tag;
    for (const KindWord& k : kKinds) {
        if (details.checkInType == k.word) tag = k.letter;
    }
    if (tag.empty()) return {};
    for (char c : details.elementVersion) tag += c == '.' ? '-' : c;
    return tag;
}

std::string Zam_CheckInMessage(const std::string& workbenchVersion, const std::string& password,
                               const std::string& type, const std::string& comment) {
    // The parser depends on these labels and on ';' and '|' as delimiters. The blank before the
    // last ';' is read back as part of the comment.
    return "Comment: 0; WBVersion: " + workbenchVersion + "; PW: " + password + "; type: " + type + "|" + comment + " ;";
}

namespace {
constexpr char kCheckValueMark[] = "H1";
constexpr char kCheckValueText[] = "check-in password";
}  // namespace

std::string Zam_CheckInPasswordField(const std::string& storedForm) {
    if (storedForm.empty()) return {};
    // The stored form is the key and the fixed text the message, so the same password gives the
    // same field each time. Changing the text, or counting its closing zero, would stop fields
    // already in logs from matching.
    const plat::crypto::Sha256Digest digest =
        plat::crypto::HmacSha256(storedForm.data(), storedForm.size(), kCheckValueText, sizeof kCheckValueText - 1);
    return kCheckValueMark + plat::crypto::ToHex(digest.data(), digest.size());
}

std::string Zam_RevisionKey(const std::string& field, const std::string& typed) {
    if (typed.empty() || field.empty()) return {};
    const std::string stored = Zam_PasswordStoredForm(typed);
    // The mark and 64 hex digits, 66 characters in all, select the check value form. Here the key
    // is the stored form of the typed password; in the older forms below it is the field itself.
    if (field.rfind(kCheckValueMark, 0) == 0 && field.size() == 2 + 64)
        return Zam_CheckInPasswordField(stored) == field ? stored : std::string();
    return stored == field || Zoph_CheckPassword(field, typed) ? field : std::string();
}

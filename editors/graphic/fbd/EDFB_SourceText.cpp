/*
 * Turns the records of an FBD diagram into source text and reads such text back into records.
 * Writing goes kind by kind, stores the number given to each record in the record itself, and puts
 * links last because they name their ends by those numbers. Reading passes once over the lines and
 * indexes elements by number and position, so links, hidden parameters and comment settings find
 * only elements that came before them. Comment text is escaped and wrapped on writing, then joined
 * and unescaped on reading, so both halves must change together.
 */
#include "editors/graphic/fbd/EDFB_SourceText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// The place in this table plus one is the subtype number, so "CTD" is 1 and "CTN" is 3. Reordering
// the entries changes the meaning of stored subtypes, and a ninth entry needs the bound of 8
// raised in both lookup functions.
const char* const kContactCoilTags[] = {"CTD", "CTI", "CTN", "CTP", "RLD", "RLI", "RLR", "RLS"};
// Indexed by pouKind - 1, in step with kFooters. The trailing blank separates the keyword from the
// POU name appended to it.
const char* const kHeaders[] = {"PROGRAM ", "FUNCTION ", "FUNCTION_BLOCK "};
const char* const kFooters[] = {"END_PROGRAM", "END_FUNCTION", "END_FUNCTION_BLOCK"};
// A corner is written as a @BOX record, and this name together with a size of zero is how the
// reader tells it from a real block.
const char kCornerName[] = "1 gain";

// A text shorter than the prefix compares unequal, so lines of any length, empty ones too, can be
// tested.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The leading decimal integer of the text, 0 when there is none.
int32_t LeadingInt(const char* text) {
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// The number after the opening parenthesis of "P=(20" or at the head of
// "10)".
int32_t CoordinateOf(const std::string& token) {
    const std::size_t open = token.find('(');
    return LeadingInt(token.c_str() + (open == std::string::npos ? 0 : open + 1));
}

// The attribute lets the compiler check the arguments against the format string, which is argument
// 2, with the values starting at argument 3.
void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* format, ...) {
    // One call adds at most 255 characters. Record names and parameter values have no such limit,
    // so the record writers append them with += instead.
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, not what fitted. Without the
    // minimum below, a cut text would make append read past the buffer.
    if (length > 0)
        out.append(buffer,
                   std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

// "@TAG:n,P=(x,y),S=(w,h),C=(a,b)" for the fields every element record
// starts with.
void AppendHead(std::string& out, const char* tag, const EDFB_SRecord& record) {
    AppendF(out, "@%s:%d,P=(%d,%d),S=(%d,%d),C=(%d,%d)", tag, record.number, record.x, record.y,
            record.width, record.height, record.counts[0], record.counts[1]);
}

// The name goes last because it may contain commas: the reader takes everything after "X=" up to
// the end of the line as the name.
void AppendNamed(std::string& out, const char* tag, const EDFB_SRecord& record) {
    AppendHead(out, tag, record);
    out += ",X=" + record.name + "\n";
}

// Writes one @PAR line for each hidden parameter, at the block's position and with C=(block
// number, parameter). The block must already have its number, since the reader finds the owner by
// it. The parameters keep no number of their own and draw a new one at each writing.
void AppendHidden(std::string& out, const EDFB_SRecord& block, EDFB_CNumbering& numbering) {
    for (const EDFB_SHiddenParameter& parameter : block.hidden) {
        const int32_t number = numbering.Next();
        AppendF(out, "@PAR:%d,P=(%d,%d),S=(0,0),C=(%d,%d),X=", number, block.x, block.y,
                block.number, parameter.parameter);
        out += parameter.value + "\n";
    }
}

// Writes one element with the number it already holds, so numbering.Take has to run first. The
// numbering is passed on only for the hidden parameters, which follow their block directly.
void AppendRecord(std::string& out, EDFB_SRecord& record, EDFB_CNumbering& numbering) {
    switch (record.kind) {
        case EDFB_ERecord::Block1499:
            AppendF(out, "@BOX:%d,P=(%d,%d),S=(%d,%d),C=(%d,%d,%d,%d)", record.number, record.x,
                    record.y, record.width, record.height, record.counts[0], record.counts[1],
                    record.counts[2], record.counts[3]);
            out += ",X=" + record.name + "\n";
            // With neither configuration nor resource the backslash is left out too. The reader
            // sets both fields only when it finds a backslash after "R=", so both come back empty.
            if (record.configuration.empty() && record.resource.empty())
                out += "T=" + record.instance + " R=\n";
            else
                out += "T=" + record.instance + " R=" + record.configuration + "\\" +
                       record.resource + "\n";
            AppendHidden(out, record, numbering);
            break;
        case EDFB_ERecord::Block:
            AppendNamed(out, "BOX", record);
            out += "T=" + record.instance + "\n";
            AppendHidden(out, record, numbering);
            break;
        case EDFB_ERecord::Variable:
            AppendNamed(out, "VAR", record);
            break;
        case EDFB_ERecord::Jump:
            AppendNamed(out, "JMP", record);
            break;
        case EDFB_ERecord::Label:
            AppendNamed(out, "LAB", record);
            break;
        case EDFB_ERecord::Return:
            AppendHead(out, "RET", record);
            out += "\n";
            break;
        case EDFB_ERecord::ContactCoil:
            AppendNamed(out, record.tag.c_str(), record);
            break;
        case EDFB_ERecord::PowerRail:
            AppendHead(out, record.tag.c_str(), record);
            out += "\n";
            break;
        case EDFB_ERecord::Corner:
            // The size is written as zero whatever the record holds, because the reader accepts a
            // corner only with width and height 0.
            AppendF(out, "@BOX:%d,P=(%d,%d),S=(0,0),C=(%d,%d),X=%s\n", record.number, record.x,
                    record.y, record.counts[0], record.counts[1], kCornerName);
            break;
        case EDFB_ERecord::Comment: {
            const std::string escaped = EDFB_EscapeComment(record.name);
            AppendHead(out, "TXT", record);
            // The number before the brace is the length of the escaped text, including the line
            // breaks added by wrapping. The reader here skips it and looks for the brace.
            AppendF(out, ",X=%d{\n", static_cast<int>(escaped.size()));
            out += escaped + "\n}\n";
            break;
        }
        case EDFB_ERecord::Link:
            break;
    }
}

bool IsRail(const EDFB_SRecord& record) { return record.kind == EDFB_ERecord::PowerRail; }

// Writes a link as two lines, the ends and then the route. The link holds its ends as indices into
// records, and these are turned into element numbers here, so all elements must have been numbered
// before.
void AppendLink(std::string& out, const std::vector<EDFB_SRecord>& records,
                const EDFB_SRecord& link) {
    const auto end = [&](int32_t index, int32_t pin, int32_t& number, int32_t& at) {
        number = 0;
        at = 0;
        // An end that points at no record is written as (0,0).
        if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return;
        number = records[static_cast<std::size_t>(index)].number;
        // A rail has no separate pins in the text, so its pin is written as 0 whatever the link
        // holds.
        at = IsRail(records[static_cast<std::size_t>(index)]) ? 0 : pin;
    };
    int32_t fromNumber, fromPin, toNumber, toPin;
    end(link.from, link.fromPin, fromNumber, fromPin);
    end(link.to, link.toPin, toNumber, toPin);
    AppendF(out, "@%s:D=0,Z=(0,0),F=(%d,%d),T=(%d,%d)\nP=(", link.tag == "NOT" ? "NOT" : "ARC",
            fromNumber, fromPin, toNumber, toPin);
    // The points are joined as x.y pairs with semicolons: (20,10) and (60,10) give
    // "P=(20.10;60.10)".
    for (std::size_t i = 0; i < link.route.size(); ++i)
        AppendF(out, "%s%d.%d", i ? ";" : "", link.route[i].first, link.route[i].second);
    // An empty route leaves the line as "P=(". The reader finds nothing after the parenthesis and
    // keeps the route empty.
    out += link.route.empty() ? "\n" : ")\n";
}

// ---- reading ---------------------------------------------------------------------------

// The fields of a record line cut at its commas.
struct Fields {
    int32_t number = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t counts[4] = {0, 0, 0, 0};
    bool hasName = false;
    std::string name;
    std::string c;  // the text after "C=" (comment override lines)
};

// Cutting at each comma splits the pairs as well, so "P=(20,10)" becomes "P=(20" and "10)", and
// the second value is taken from the token after the first. For
// "@BOX:5,P=(20,10),S=(80,40),C=(2,1),X=ADD" this gives number 5, position 20,10, size 80,40,
// counts 2 and 1, and the name ADD. Only the first P=, S= and C= of a line count, and a missing
// field stays 0.
Fields CutFields(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        tokens.push_back(
            line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    Fields fields;
    bool seenNumber = false, seenP = false, seenS = false, seenC = false;
    // Returns a reference, so the case past the last token needs a string that outlives the call.
    // An empty token reads as 0.
    const auto after = [&](std::size_t i) -> const std::string& {
        static const std::string empty;
        return i + 1 < tokens.size() ? tokens[i + 1] : empty;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (!seenNumber && StartsWith(token, "@")) {
            seenNumber = true;
            const std::size_t colon = token.find(':');
            if (colon != std::string::npos) fields.number = LeadingInt(token.c_str() + colon + 1);
        } else if (!seenP && StartsWith(token, "P=")) {
            seenP = true;
            fields.x = CoordinateOf(token);
            fields.y = CoordinateOf(after(i));
        } else if (!seenS && StartsWith(token, "S=")) {
            seenS = true;
            fields.width = CoordinateOf(token);
            fields.height = CoordinateOf(after(i));
        } else if (!seenC && StartsWith(token, "C=")) {
            seenC = true;
            fields.c = token.substr(2);
            // Four values are read whatever the record kind. A record with only two counts fills
            // slots 2 and 3 from the tokens that follow, and only Block1499 records put those two
            // slots to use.
            for (int k = 0; k < 4; ++k)
                fields.counts[k] = CoordinateOf(k ? after(i + k - 1) : token);
        } else if (StartsWith(token, "X=")) {
            fields.hasName = true;
            std::string name = token.substr(2);
            // Puts back the commas at which the name was cut. "X=MAX(a,b)" arrives as "X=MAX(a"
            // and "b)" and becomes "MAX(a,b)" again. The loop over the tokens ends here, so text
            // inside a name is not taken for a field.
            for (std::size_t k = i + 1; k < tokens.size(); ++k) name += "," + tokens[k];
            fields.name = std::move(name);
            break;
        }
    }
    return fields;
}

// The pair (e,i) after "F=" or "T=" of a link record.
std::pair<int32_t, int32_t> LinkEnd(const std::string& line, const char* key) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return {0, 0};
    const char* text = line.c_str() + at + std::strlen(key);
    const int32_t element = LeadingInt(text);
    const char* comma = std::strchr(text, ',');
    return {element, comma ? LeadingInt(comma + 1) : 0};
}

// Positions and sizes of a text are held to a million either way, so that
// the extents and pin places computed from them cannot overflow.
int32_t HeldCoordinate(int32_t value) { return std::clamp(value, -1000000, 1000000); }

// Pin counts of a block are held to 0..4096, far above what any block
// has, so that a damaged count neither overflows nor builds pins without
// end.
int32_t HeldPinCount(int32_t value) { return std::clamp(value, 0, 4096); }

EDFB_SRecord FromFields(EDFB_ERecord kind, const Fields& fields) {
    EDFB_SRecord record;
    record.kind = kind;
    record.number = fields.number;
    record.x = HeldCoordinate(fields.x);
    record.y = HeldCoordinate(fields.y);
    record.width = HeldCoordinate(fields.width);
    record.height = HeldCoordinate(fields.height);
    const bool block = kind == EDFB_ERecord::Block || kind == EDFB_ERecord::Block1499;
    // Only the counts of blocks are held to the pin limit; the other kinds keep the numbers as
    // they were read.
    for (int k = 0; k < 4; ++k)
        record.counts[k] = block ? HeldPinCount(fields.counts[k]) : fields.counts[k];
    record.name = fields.name;
    return record;
}

// The records read so far by element number (the first with a number
// wins) and by position (for the comment display overrides).
class RecordIndex {
public:
    // emplace leaves an existing entry alone, which is what makes the first record with a number
    // or a position win. Links are left out, since neither another link nor a comment setting may
    // refer to them.
    void Add(const EDFB_SRecord& record, int32_t index) {
        if (record.kind == EDFB_ERecord::Link) return;
        m_byNumber.emplace(record.number, index);
        m_byPosition.emplace(Key(record.x, record.y), index);
    }
    int32_t Number(int32_t number) const {
        const auto found = m_byNumber.find(number);
        return found == m_byNumber.end() ? -1 : found->second;
    }
    int32_t Position(int32_t x, int32_t y) const {
        const auto found = m_byPosition.find(Key(x, y));
        return found == m_byPosition.end() ? -1 : found->second;
    }

private:
    // Packs x into the upper and y into the lower 32 bits. The cast to unsigned matters for a
    // negative y: sign extension would otherwise set all the upper bits and wipe out x.
    static int64_t Key(int32_t x, int32_t y) {
        return (static_cast<int64_t>(x) << 32) | static_cast<uint32_t>(y);
    }
    std::unordered_map<int32_t, int32_t> m_byNumber;
    std::unordered_map<int64_t, int32_t> m_byPosition;
};

}  // namespace

// A Block1499 record has four counts in the order inputs, outputs, inputs, outputs. C=(1,2,3,4)
// therefore means 1+3=4 inputs and 2+4=6 outputs. The reader checks the pins of links against
// these sums.
int32_t EDFB_SRecord::InputCount() const {
    return kind == EDFB_ERecord::Block1499 ? counts[0] + counts[2] : counts[0];
}

int32_t EDFB_SRecord::OutputCount() const {
    return kind == EDFB_ERecord::Block1499 ? counts[1] + counts[3] : counts[1];
}

std::string EDFB_ContactCoilTag(int32_t subtype) {
    return subtype >= 1 && subtype <= 8 ? kContactCoilTags[subtype - 1] : std::string();
}

// The reverse of EDFB_ContactCoilTag. 0 stands for an unknown tag, and the reader drops such a
// record.
int32_t EDFB_ContactCoilSubtype(const std::string& tag) {
    for (int32_t i = 0; i < 8; ++i)
        if (tag == kContactCoilTags[i]) return i + 1;
    return 0;
}

// Makes the text fit between the "{" and the closing "}" line of a @TXT record, wrapping it after
// about 70 characters. 150 plain letters get a break after the 70th and the 140th and come out 152
// long. These breaks carry no meaning, because a line break of the comment itself is written as a
// backslash and an n.
std::string EDFB_EscapeComment(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 8);
    int count = 0;
    for (char c : text) {
        switch (c) {
            case '\n':
                out += "\\n";
                count = 0;
                continue;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '}':
                out += "\\}";
                break;
            default:
                out += c;
                // Wrapping happens only after an ordinary character, so an escape pair is never
                // torn apart. A torn pair could leave a line holding nothing but "}", which the
                // reader takes as the end of the comment. The test is >= because escapes also
                // raise the count and may carry it past 70.
                if (++count >= 70) {
                    out += '\n';
                    count = 0;
                }
                continue;
        }
        ++count;
    }
    return out;
}

// Expects the joined lines after the opening brace, with the closing "}" still at the end. The
// text is cut at its backslashes, and the first character of each piece decides what the escape
// stands for.
std::string EDFB_UnescapeComment(const std::string& escaped) {
    std::string out;
    out.reserve(escaped.size());
    std::size_t start = 0;
    std::size_t slash = escaped.find('\\');
    out.append(escaped, 0, slash);
    while (slash != std::string::npos) {
        start = slash + 1;
        slash = escaped.find('\\', start);
        std::string_view piece(escaped.data() + start,
                               (slash == std::string::npos ? escaped.size() : slash) - start);
        if (piece.empty()) {
            // An escaped backslash: the piece after it is taken as it is.
            out += '\\';
            if (slash == std::string::npos) break;
            // The text after an escaped backslash must be copied here. Left to the next round, its
            // first letter would be taken for an escape, and two backslashes followed by "new"
            // would give a line break and "ew" instead of one backslash and "new".
            start = slash + 1;
            slash = escaped.find('\\', start);
            out.append(escaped, start,
                       (slash == std::string::npos ? escaped.size() : slash) - start);
        } else if (piece[0] == 'n' || piece[0] == 'r') {
            out += piece[0] == 'n' ? '\n' : '\r';
            out.append(piece.substr(1));
        } else if (piece[0] == '}') {
            out.append(piece);
        }
    }
    // Drops the "}" that closes the record. It is the last character, as the reader joins the
    // lines up to and including the closing one.
    if (!out.empty()) out.pop_back();
    return out;
}

// A counter of 0 means that nothing was numbered before: numbers start at 1 and every record gets
// a new one. With a counter of 7, existing numbers stay and the next new one is 8.
EDFB_CNumbering::EDFB_CNumbering(int32_t counter)
    : m_nCounter(counter == 0 ? 1 : counter + 1), m_bRenumberAll(counter == 0) {}

// Number 0 marks a record that has none yet. Any other number is kept unless everything is being
// renumbered.
int32_t EDFB_CNumbering::Take(int32_t current) {
    if (!m_bRenumberAll && current != 0) return current;
    return m_nCounter++;
}

// Gives the value of the @@NBID line. Hidden parameters count because each takes a number and a
// line of its own, so a block with three of them counts as 4. Links have no number and do not
// count.
int32_t EDFB_CountNumbered(const std::vector<EDFB_SRecord>& records) {
    int32_t count = 0;
    for (const EDFB_SRecord& record : records)
        if (record.kind != EDFB_ERecord::Link)
            count += 1 + static_cast<int32_t>(record.hidden.size());
    return count;
}

std::string EDFB_FormatRecords(std::vector<EDFB_SRecord>& records, EDFB_CNumbering& numbering,
                               bool with1499) {
    std::string out;
    // The order of the enum values is the order of the groups in the text. A kind must lie from
    // Block1499 up to but not including Link to be written by this loop.
    for (int group = static_cast<int>(EDFB_ERecord::Block1499);
         group < static_cast<int>(EDFB_ERecord::Link); ++group) {
        const auto kind = static_cast<EDFB_ERecord>(group);
        for (EDFB_SRecord& record : records) {
            if (record.kind != kind) continue;
            // The number is stored in the caller's record, where AppendHidden and AppendLink pick
            // it up afterwards. Starting from counter 0, a first block with two hidden parameters
            // is 1, the parameters are 2 and 3, and the next record is 4.
            record.number = numbering.Take(record.number);
            if (kind == EDFB_ERecord::Block1499 && !with1499) {
                // Counted and numbered as in the file, but not written.
                for (std::size_t k = 0; k < record.hidden.size(); ++k) numbering.Next();
                continue;
            }
            AppendRecord(out, record, numbering);
        }
    }
    for (const EDFB_SRecord& record : records)
        if (record.kind == EDFB_ERecord::Link) AppendLink(out, records, record);
    return out;
}

// Writes the POU from header to footer and updates the record numbers and nextId in source on the
// way. A pouKind outside 1 to 3 gets neither header nor footer.
std::string EDFB_FormatSource(EDFB_SSource& source) {
    const bool known = source.pouKind >= 1 && source.pouKind <= 3;
    std::string out;
    if (known) out += kHeaders[source.pouKind - 1] + source.pouName + "\n";
    out += "#info= FBD\n";
    EDFB_CNumbering numbering(source.nextId);
    const int32_t numbered = EDFB_CountNumbered(source.records);
    if (numbered > 0) {
        AppendF(out, "@@NBID=%d\n", numbered);
        out += EDFB_FormatRecords(source.records, numbering);
        // Must come before the ID_MAX section below, which stores the new value. A diagram without
        // numbered elements keeps the nextId it had.
        source.nextId = numbering.Highest();
    }
    out += "#end_info\n";
    AppendF(out, "#info= ID_MAX\nNextId=%d\n#end_info\n", source.nextId);
    std::string modes;
    // The settings name their element by position, not by number. The section comes after the
    // records because the reader can only match positions it has already seen.
    for (const EDFB_SRecord& record : source.records)
        if (!record.commentMode.empty())
            AppendF(modes, "P=(%d,%d),C=%s\n", record.x, record.y, record.commentMode.c_str());
    if (!modes.empty()) out += "#info= COMMENT\n" + modes + "#end_info\n";
    if (known) out += kFooters[source.pouKind - 1];
    return out;
}

// Gives the records alone, without header or info sections. Block1499 records still count in
// @@NBID and use up numbers, though their lines are left out. The counter is both the starting
// point and the result, and stays unchanged when there is nothing to number.
std::string EDFB_FormatDiagramText(std::vector<EDFB_SRecord>& records, int32_t& counter) {
    const int32_t numbered = EDFB_CountNumbered(records);
    if (numbered == 0) return {};
    EDFB_CNumbering numbering(counter);
    std::string out;
    AppendF(out, "@@NBID=%d\n", numbered);
    out += EDFB_FormatRecords(records, numbering, false);
    counter = numbering.Counter();
    return out;
}

// Each branch consumes the extra lines that belong to its record by moving i forward. Lines that
// match no branch, such as the POU header, are passed over, and records that cannot be resolved
// are dropped without stopping the read. iec61499 decides whether a @BOX is read with four counts
// and a resource line.
EDFB_SReadResult EDFB_ReadRecords(const std::vector<std::string>& lines, bool iec61499) {
    EDFB_SReadResult result;
    std::vector<EDFB_SRecord>& records = result.records;
    RecordIndex index;
    // The index of the new record is the size before the push, so Add has to run first, while the
    // record has not yet been moved from.
    const auto keep = [&](EDFB_SRecord&& record) {
        index.Add(record, static_cast<int32_t>(records.size()));
        records.push_back(std::move(record));
    };
    const std::size_t count = lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& line = lines[i];
        const auto next = [&]() -> const std::string* {
            return i + 1 < count ? &lines[i + 1] : nullptr;
        };
        if (StartsWith(line, "@BOX")) {
            const Fields fields = CutFields(line);
            const bool corner = line.find("X=1 gain") != std::string::npos;
            const std::string* instance = next();
            if (!corner && iec61499) {
                EDFB_SRecord record = FromFields(EDFB_ERecord::Block1499, fields);
                if (instance) {
                    // In this mode the line after the @BOX is always taken as the instance line.
                    // For "T=FB1 R=CONF\RES" the blank is at 5, so the instance is the 3
                    // characters from position 2, "FB1".
                    ++i;
                    record.hasInstanceLine = true;
                    const std::size_t t = instance->find("T=");
                    if (t != std::string::npos) {
                        const std::size_t blank = instance->find(' ', t);
                        record.instance = instance->substr(
                            t + 2, blank == std::string::npos ? std::string::npos : blank - t - 2);
                    }
                    const std::size_t r = instance->find("R=");
                    if (r != std::string::npos) {
                        const std::string value = instance->substr(r + 2);
                        const std::size_t slash = value.find('\\');
                        if (slash != std::string::npos) {
                            record.configuration = value.substr(0, slash);
                            record.resource = value.substr(slash + 1);
                        }
                    }
                }
                keep(std::move(record));
                continue;
            }
            // A box that contains the corner name but has a size or a longer name is kept as an
            // ordinary block, without looking for an instance line.
            if (corner && fields.width == 0 && fields.height == 0 && fields.name == kCornerName) {
                keep(FromFields(EDFB_ERecord::Corner, fields));
                continue;
            }
            EDFB_SRecord record = FromFields(EDFB_ERecord::Block, fields);
            // An ordinary block may lack its instance line, so the next line is consumed only when
            // it holds "T=". Otherwise it is left for the loop to read as a record.
            if (!corner && instance && instance->find("T=") != std::string::npos) {
                ++i;
                record.hasInstanceLine = true;
                record.instance = instance->substr(instance->find("T=") + 2);
            }
            keep(std::move(record));
        } else if (StartsWith(line, "@PAR")) {
            const Fields fields = CutFields(line);
            // counts[0] is the number of the owning block and counts[1] the parameter. The @PAR
            // line must follow its block, and one whose number belongs to no block is dropped.
            const int32_t block = index.Number(fields.counts[0]);
            if (block < 0) continue;
            EDFB_SRecord& owner = records[static_cast<std::size_t>(block)];
            if (owner.kind != EDFB_ERecord::Block && owner.kind != EDFB_ERecord::Block1499)
                continue;
            owner.hidden.push_back({fields.counts[1], fields.name});
        } else if (StartsWith(line, "@VAR") || StartsWith(line, "@JMP") ||
                   StartsWith(line, "@LAB") || StartsWith(line, "@RET")) {
            const char c = line[1];
            const EDFB_ERecord kind = c == 'V'   ? EDFB_ERecord::Variable
                                      : c == 'J' ? EDFB_ERecord::Jump
                                      : c == 'L' ? EDFB_ERecord::Label
                                                 : EDFB_ERecord::Return;
            keep(FromFields(kind, CutFields(line)));
        } else if (StartsWith(line, "@ARC") || StartsWith(line, "@NOT")) {
            const std::string* route = next();
            // The route line is consumed before any check can drop the link, so that it always
            // goes with its link.
            if (route) ++i;
            const auto [fromNumber, fromPin] = LinkEnd(line, "F=(");
            const auto [toNumber, toPin] = LinkEnd(line, "T=(");
            EDFB_SRecord link;
            link.kind = EDFB_ERecord::Link;
            link.tag = line.substr(1, 3);
            link.from = index.Number(fromNumber);
            link.to = index.Number(toNumber);
            if (link.from < 0 || link.to < 0) continue;
            // These references point into records, so they must not be used after the push at the
            // end of this branch, which may move the elements.
            const EDFB_SRecord& start = records[static_cast<std::size_t>(link.from)];
            const EDFB_SRecord& stop = records[static_cast<std::size_t>(link.to)];
            // Every rail tag but RPR may start a link and every one but LPR may end it, so an ORR
            // rail can do both. Rails skip the pin checks below and get pin 0.
            const bool startsOnRail = start.kind == EDFB_ERecord::PowerRail && start.tag != "RPR";
            const bool endsOnRail = stop.kind == EDFB_ERecord::PowerRail && stop.tag != "LPR";
            // A link starts on the right edge of a left rail and ends on the
            // left edge of a right rail; a right rail has no start, a left
            // rail no end.
            if (start.tag == "RPR" || stop.tag == "LPR") continue;
            // A link runs from an output pin to an input pin, both counted from 0. A block with 2
            // inputs accepts toPin 0 and 1, and a link to pin 2 is dropped.
            if (!startsOnRail && (fromPin < 0 || fromPin >= start.OutputCount())) continue;
            if (!endsOnRail && (toPin < 0 || toPin >= stop.InputCount())) continue;
            link.fromPin = startsOnRail ? 0 : fromPin;
            link.toPin = endsOnRail ? 0 : toPin;
            if (route && route->size() > 1) {
                const std::size_t open = route->find('(');
                if (open != std::string::npos && open + 1 < route->size()) {
                    // Takes what lies between the opening parenthesis and the last character,
                    // which is the closing one. "P=(20.10;60.10)" is 15 long with the parenthesis
                    // at 2, so 11 characters from position 3 remain.
                    const std::string points =
                        route->substr(open + 1, route->size() - 1 - (open + 1));
                    std::size_t at = 0;
                    while (at < points.size()) {
                        const std::size_t semicolon = points.find(';', at);
                        const std::string point =
                            points.substr(at, semicolon == std::string::npos ? std::string::npos
                                                                             : semicolon - at);
                        const std::size_t stop = point.find('.');
                        link.route.emplace_back(
                            HeldCoordinate(LeadingInt(point.c_str())),
                            stop == std::string::npos
                                ? 0
                                : HeldCoordinate(LeadingInt(point.c_str() + stop + 1)));
                        if (semicolon == std::string::npos) break;
                        at = semicolon + 1;
                    }
                }
            }
            records.push_back(std::move(link));
        } else if (StartsWith(line, "@TXT")) {
            std::string joined = line;
            while (i + 1 < count) {
                // The lines are joined without a separator, which removes the breaks added by
                // wrapping. Only a line that is exactly "}" ends the comment, as a brace within
                // the text has a backslash before it.
                joined += lines[++i];
                if (lines[i] == "}") break;
            }
            const Fields fields = CutFields(joined);
            EDFB_SRecord record = FromFields(EDFB_ERecord::Comment, fields);
            const std::size_t brace = fields.name.find('{');
            record.name = brace == std::string::npos
                              ? std::string()
                              : EDFB_UnescapeComment(fields.name.substr(brace + 1));
            keep(std::move(record));
        } else if (StartsWith(line, "@CT") || StartsWith(line, "@RL")) {
            const std::string tag = line.substr(1, 3);
            if (EDFB_ContactCoilSubtype(tag) == 0) continue;
            EDFB_SRecord record = FromFields(EDFB_ERecord::ContactCoil, CutFields(line));
            record.tag = tag;
            keep(std::move(record));
        } else if (StartsWith(line, "@RPR") || StartsWith(line, "@LPR") ||
                   StartsWith(line, "@ORR")) {
            EDFB_SRecord record = FromFields(EDFB_ERecord::PowerRail, CutFields(line));
            record.tag = line.substr(1, 3);
            keep(std::move(record));
        } else if (StartsWith(line, "#info= ID_MAX")) {
            if (i + 1 >= count) break;
            const std::string& value = lines[++i];
            const std::size_t equals = value.find('=');
            result.hasNextId = true;
            // Held to 2^30, so that numbering from it cannot overflow.
            result.nextId = equals == std::string::npos
                                ? 0
                                : std::clamp(LeadingInt(value.c_str() + equals + 1), 0, 1 << 30);
        } else if (StartsWith(line, "#info= COMMENT")) {
            bool ended = false;
            while (i + 1 < count) {
                const std::string& mode = lines[++i];
                if (mode == "#end_info") {
                    ended = true;
                    break;
                }
                const Fields fields = CutFields(mode);
                // When several elements share a position, the setting goes to the first one read.
                // A setting for a position without an element is ignored.
                const int32_t at = index.Position(fields.x, fields.y);
                if (at >= 0) records[static_cast<std::size_t>(at)].commentMode = fields.c;
            }
            // The lines ran out before "#end_info", so nothing is left to read.
            if (!ended) break;
        }
    }
    return result;
}

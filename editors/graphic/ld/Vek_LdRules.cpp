/*
 * Works out the texts, states and names that editing and debugging an LD diagram need, from the
 * arguments alone and with nothing kept between calls. The block functions turn a description into
 * the parameter text that follows a block's type and instance. Finding and replacing share one
 * search loop, so whole words mean the same in both. The rung functions treat a state from 0 to 6
 * as a breakpoint combined with a current position. The two resolvers try a shown name as local,
 * parameter and global, in that order, and end in an upper-case debug name.
 */
#include "editors/graphic/ld/Vek_LdRules.h"

#include <algorithm>
#include <set>

#include "controls/Bosk/BoskEditor.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"
#include "toolchain/ladder/LCPr_InstanceName.h"

namespace vek_ldrules {

namespace {

bool IsLdWordSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The first whole-word (when asked) match at or after `from`; a failing
// candidate moves the next look on by `skip`. npos when none.
size_t FindSkipping(const std::string& text, const std::string& search, size_t from, bool wholeWord, size_t skip) {
    // An empty search would match at every position, and a caller that passes the search length as
    // `skip` would then never move on.
    if (search.empty()) return std::string::npos;
    for (size_t at = text.find(search, from); at != std::string::npos; at = text.find(search, at + skip)) {
        if (!wholeWord || IsWholeWord(text, at, search.size())) return at;
    }
    return std::string::npos;
}

std::string PinText(const BlockParameter& p) { return p.shortName + " " + p.name; }

// "i1 i1,i2 i2," for `prefix` i and `count` 2.
std::string NumberedPins(char prefix, int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) {
        const std::string pin = prefix + std::to_string(i);
        out += pin + " " + pin + ",";
    }
    return out;
}

// The last character replaced by `c`; a text of only its opening "(" keeps
// it and takes `c` behind.
void EndWith(std::string& text, char c) {
    // Callers leave a comma behind each pin, so the closing character usually overwrites it: "(i1
    // i1," becomes "(i1 i1;".
    if (text.size() > 1)
        text.back() = c;
    else
        text += c;
}

// A named parameter takes the place of one numbered pin, so the counts still hold. With 3 inputs,
// 2 outputs, EN at index 0 and ENO at index 2 the result is "(EN EN,i1 i1,i2 i2;ENO ENO,o1 o1)";
// without names, 2 inputs and 1 output give "(i1 i1,i2 i2;o1 o1)".
std::string NumberedParametersText(const BlockDescription& block) {
    // An index past the end yields an empty parameter, which the name tests below treat as not
    // named.
    const auto entry = [&](size_t i) { return i < block.parameters.size() ? block.parameters[i] : BlockParameter{}; };
    int inputs = block.inputs, outputs = block.outputs;
    const BlockParameter first = entry(0);
    BlockParameter second = entry(1);
    std::string text = "(";
    if (!first.name.empty()) {
        text += PinText(first) + ",";
        --inputs;
        // The named output is looked for at index 2 when the first parameter has a name, otherwise
        // at index 1.
        second = entry(2);
    }
    text += NumberedPins('i', inputs);
    EndWith(text, ';');
    if (!second.name.empty()) {
        text += PinText(second) + ",";
        --outputs;
    }
    text += NumberedPins('o', outputs);
    EndWith(text, ')');
    return text;
}

std::string UpToAt(const std::string& text) { return text.substr(0, text.find('@')); }

bool IsInOutVariable(const INameLookup::Variable& v) { return v.direction == 1 || v.direction == 2; }

}  // namespace

// Kinds run in two rings, 5 to 10 and 11 to 14; the last of each leads back to its first.
int NextKind(int kind) {
    if (kind == 14) return 11;
    if (kind == 10) return 5;
    return kind + 1;
}

// A protected POU needs text behind the "BOF" mark; the bare mark passes only for an unprotected
// one.
bool IsPastableText(const std::string& clipboard, bool protectedPou) {
    return (!protectedPou || clipboard.size() > 3) && clipboard.rfind("BOF", 0) == 0;
}

std::string BlockParametersText(const BlockDescription& block) {
    if (block.pouType == 5) return NumberedParametersText(block);
    std::string extension;
    for (const BlockParameter& p : block.extension) extension.append(1, ',').append(PinText(p));
    std::string text;
    bool outputsMet = false;
    for (size_t i = 0; i < block.parameters.size(); ++i) {
        const BlockParameter& p = block.parameters[i];
        if (i == 0) text = "(";
        // Direction 3 marks an output. The extension pins belong to the inputs, so they go in just
        // before the first output, whose semicolon replaces the comma: input a, extension b and
        // output q give "(a a,b b;q q)" when short and full names agree. Later outputs are parted
        // by commas again.
        if (p.direction == 3 && !outputsMet) {
            outputsMet = true;
            text += extension + ";";
        } else if (i > 0) {
            text += ",";
        }
        text += PinText(p);
    }
    return text + ")";
}

std::string EncodeBlockText(const std::string& type, const std::string& instance, const std::string& parameters) {
    // An instance named like its type, in whatever case, counts as no instance and leaves the
    // second comment empty: "(*ADD*)(**)" against "(*TON*)(*T1*)".
    if (!instance.empty() && !plat::text::EqualsNoCase(instance, type))
        return "(*" + type + "*)(*" + instance + "*)" + parameters;
    return "(*" + type + "*)(**)" + parameters;
}

// Only blanks, tabs, line breaks and the ends of the text bound a word, so "X1" is no whole word
// in "X1,X2".
bool IsWholeWord(const std::string& text, size_t position, size_t length) {
    const bool before = position < 1 || IsLdWordSeparator(text[position - 1]);
    if (position + length >= text.size()) return before;
    return before && IsLdWordSeparator(text[position + length]);
}

// Case is folded on copies, and the position found there is returned for the original text. The
// search moves on by one character after a failed candidate: "X1" as a whole word in "AX1 X1"
// fails at 1 and is found at 4. A negative `start` finds nothing.
int FindInText(const std::string& text, const std::string& search, bool matchCase, bool wholeWord, int start) {
    if (text.empty() || start < 0 || search.empty()) return -1;
    const std::string t = matchCase ? text : plat::text::ToUpperAscii(text);
    const std::string s = matchCase ? search : plat::text::ToUpperAscii(search);
    const size_t at = FindSkipping(t, s, static_cast<size_t>(start), wholeWord, 1);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string ReplaceNoCase(std::string text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    std::string lower = plat::text::ToLowerAscii(text);
    const std::string s = plat::text::ToLowerAscii(search);
    // Both copies get the same replacement so that their offsets stay equal. Searching resumes
    // behind the inserted text, so a replacement that contains the search text is not replaced
    // again and the loop ends.
    for (size_t b = lower.find(s); b != std::string::npos; b = lower.find(s, b + replacement.size())) {
        lower.replace(b, s.size(), replacement);
        text.replace(b, s.size(), replacement);
    }
    return text;
}

std::string ReplaceEvery(std::string text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    for (size_t b = text.find(search); b != std::string::npos; b = text.find(search, b + replacement.size()))
        text.replace(b, search.size(), replacement);
    return text;
}

bool ReplaceFrom(const std::string& text, const std::string& search, const std::string& replacement,
                 bool matchCase, bool wholeWord, int position, Replaced& out) {
    if (text.empty() || search.empty()) return false;
    const auto fold = [matchCase](const std::string& s) { return matchCase ? s : plat::text::ToUpperAscii(s); };
    const std::string s = fold(search);
    const size_t n = FindSkipping(fold(text), s, static_cast<size_t>(std::max(position, 0)), wholeWord, s.size());
    if (n == std::string::npos) return false;
    out.text = text.substr(0, n) + replacement + text.substr(n + search.size());
    const size_t next = FindSkipping(fold(out.text), s, n + replacement.size(), wholeWord,
                                     s.size() + replacement.size());
    // The position is one before the next match, -1 when there is none. A next match at 0 would
    // also come out as -1, hence the separate -2. Replacing "A" by "C" in "A B A" from 0 gives "C
    // B A", the next match at 4 and so position 3.
    out.position = next == std::string::npos ? -1 : next == 0 ? -2 : static_cast<int>(next) - 1;
    return true;
}

// Keeps the order of first appearance and drops empty pieces, repeats and constants. A piece with
// an index is kept without the constant test. "a[1,2],b,b" gives "a[1,2]" and "b".
std::vector<std::string> SplitShownNames(const std::string& text) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    const auto take = [&](const std::string& piece) {
        if (piece.empty()) return;
        if (piece.find('[') == std::string::npos && LIT_IsConstant(piece)) return;
        if (taken.insert(piece).second) names.push_back(piece);
    };
    // Commas inside array indexes do not end a name.
    std::string piece;
    int depth = 0;
    for (char c : text) {
        // A stray "]" can take the depth below zero; the comma still splits there, and the reset
        // keeps the imbalance out of the next name.
        if (c == ',' && depth <= 0) {
            take(piece);
            piece.clear();
            depth = 0;
            continue;
        }
        if (c == '[') ++depth;
        if (c == ']') --depth;
        piece += c;
    }
    take(piece);
    return names;
}

// `depth` receives the number of parts in the instance path, which callers hand to
// Bosk_WithoutLeadingParts to strip them again: "MAIN.FB1" gives 2. Without an instance the name
// stays as it is and the depth is 1.
std::string QualifyWithInstancePath(const std::string& instance, const std::string& name, int& depth) {
    if (instance.empty()) {
        depth = 1;
        return name;
    }
    depth = static_cast<int>(std::count(instance.begin(), instance.end(), '.')) + 1;
    return Bosk_QualifyByInstancePath(name, instance);
}

std::string InsertInInstancePath(const std::string& instance, const std::string& name) {
    return Bosk_QualifyByInstancePath(name, instance);
}

std::string ImplicitBlockInstance(const std::vector<LCPr_SBlockCall>& calls, int number) {
    // Blocks count from 1 and `calls` from 0; without this test, 0 would turn into a huge index.
    if (number < 1) return "";
    return LCPr_ImplicitInstanceOf("", calls, static_cast<size_t>(number - 1));
}

bool IsBlockNumber(const std::string& instance) {
    return instance.size() < 9 && LCPr_IsInstanceNumber(instance);
}

// Only the first character counts, and in upper case: "TRUE" gives 1, "FALSE" 0, and anything
// else, an empty text included, 2.
int ValueState(const std::string& value) {
    if (value.rfind('T', 0) == 0) return 1;
    if (value.rfind('F', 0) == 0) return 0;
    return 2;
}

// Toggling keeps the current position: 3 and 4 differ only in the breakpoint, as do 5 and 6. State
// 2 is cleared to 0, and the next toggle sets 1, not 2.
int ToggledRungState(int state) {
    switch (state) {
        case 0: return 1;
        case 1:
        case 2: return 0;
        case 3: return 4;
        case 4: return 3;
        case 5: return 6;
        case 6: return 5;
        default: return state;
    }
}

bool HasBreakpoint(int state) { return state == 1 || state == 2 || state == 4 || state == 6; }

int WithoutCurrentPosition(int state) {
    if (state == 3 || state == 5) return 0;
    if (state == 4 || state == 6) return 1;
    return state;
}

// States 3 to 6 already carry a position and come back unchanged, so changing a 3 into a 5 takes
// WithoutCurrentPosition first. A breakpoint survives the round trip: 1 becomes 4 or 6 and then 1
// again.
int WithCurrentPosition(int state, bool second) {
    if (state == 0 || state == 2) return second ? 5 : 3;
    if (state == 1) return second ? 6 : 4;
    return state;
}

// Each branch sets `debug`, the name without database help, and `prefix`, the part that member
// text may be appended to. If the database supplies no text, `debug` is used as it stands: local
// "x" in POU "MAIN" gives "X@MAIN".
MonitoredName ResolveMonitoredName(const std::string& shown, const std::string& instance, const std::string& pou,
                                   const INameLookup& lookup) {
    MonitoredName result;
    const std::string base = shown.substr(0, shown.find_first_of(".["));
    // The text the member text follows: the shown path, whose end the
    // database's walk reaches.
    std::string prefix = shown;
    std::string debug, member, suffix;
    INameLookup::Variable v;
    int depth = 0;
    bool local = false, parameter = false, instanceMember = false, qualified = false;
    if (lookup.Local(base, v)) {
        local = true;
        result.ioFlag = IsInOutVariable(v) ? 1 : 0;
        debug = shown + "@" + pou;
        if (v.instance) {
            instanceMember = true;
            lookup.MemberOfInstance(v.type, v.library, debug, v.type, member, depth, v.library);
        }
    } else if (lookup.Parameter(base, v)) {
        parameter = true;
        debug = QualifyWithInstancePath(instance, shown, depth);
        prefix = debug;
        if (v.instance) {
            std::string inner;
            // The walk starts at the parameter's own type, so the instance path in front must go
            // first. If it can't be removed, `stop` is set and the name stays unset.
            if (!Bosk_WithoutLeadingParts(debug, depth, inner)) {
                result.stop = true;
                return result;
            }
            int more = 0;
            std::string path;
            lookup.MemberOfInstance(v.type, v.library, inner, v.type, path, more, v.library);
            // The parts the walk passed count too, so the later strip removes them along with the
            // instance path.
            depth += more;
        }
        // The qualifier is split off so that member text can go in front of it: "M.F.x@R" with
        // ".Q" becomes "M.F.x.Q@R".
        if (const size_t at = prefix.find('@'); at != std::string::npos) {
            qualified = true;
            suffix = prefix.substr(at + 1);
            prefix.erase(at);
        }
    } else if (lookup.Global(base, v)) {
        result.ioFlag = IsInOutVariable(v) ? 1 : 0;
        debug = shown;
        if (v.instance) {
            instanceMember = true;
            lookup.MemberOfInstance(v.type, v.library, debug, v.type, member, depth, v.library);
        }
    } else if (base.rfind("__MO_", 0) == 0) {
        int ignored = 0;
        debug = instance.empty() ? shown + "@" + pou : QualifyWithInstancePath(instance, base, ignored);
        prefix = debug;
    } else {
        int ignored = 0;
        debug = instance.empty() ? shown : QualifyWithInstancePath(instance, UpToAt(shown), ignored);
        prefix = debug;
    }
    std::string path = UpToAt(debug);
    if (parameter && !Bosk_WithoutLeadingParts(path, depth, path)) {
        result.stop = true;
        return result;
    }
    if (instanceMember) path = member;
    const std::string text = v.type < 0 ? std::string() : lookup.DisplayMember(v.type, v.library, path, v.symbol, v.parameter);
    if (!text.empty()) {
        debug = prefix + text;
        // `prefix` holds no qualifier here, so it has to be added again behind the member text.
        if (local) debug += "@" + pou;
        else if (qualified) debug += "@" + suffix;
    }
    result.name = plat::text::ToUpperAscii(debug);
    return result;
}

// Follows the same lookup order as ResolveMonitoredName, but also tells whether locking is
// refused. `force` is set only at the very end, so each early return leaves it as constructed. A
// name that no lookup knows still gets there, with its shown text in upper case.
ForceTarget ResolveForcedName(const std::string& shown, const std::string& instance, const std::string& pou,
                              const INameLookup& lookup) {
    ForceTarget target;
    const std::string base = shown.substr(0, shown.find_first_of(".["));
    if (base.empty() || LIT_IsConstant(base)) return target;
    INameLookup::Variable v;
    std::string resolved = shown, member;
    int depth = 0, instanceDepth = 0;
    bool lockable = true, local = false, parameter = false, instanceMember = false, qualified = false;
    if (lookup.Local(base, v)) {
        local = true;
        resolved = shown + "@" + pou;
        if (v.instance) {
            instanceMember = true;
            lockable = lookup.MemberOfInstance(v.type, v.library, resolved, v.type, member, instanceDepth, v.library);
        }
    } else if (lookup.Parameter(base, v)) {
        parameter = true;
        resolved = QualifyWithInstancePath(instance, shown, depth);
        if (v.instance) {
            std::string inner, path;
            if (!Bosk_WithoutLeadingParts(resolved, depth, inner)) return target;
            int more = 0;
            lockable = lookup.MemberOfInstance(v.type, v.library, inner, v.type, path, more, v.library);
            depth += more;
        }
        qualified = resolved.find('@') != std::string::npos;
    } else if (lookup.Global(base, v)) {
        if (v.instance) {
            instanceMember = true;
            lockable = lookup.MemberOfInstance(v.type, v.library, resolved, v.type, member, instanceDepth, v.library);
        }
    }
    const size_t at = resolved.find('@');
    const std::string start = resolved.substr(0, at);
    // Kept apart before the path is changed, since member text belongs between the two: "x@MAIN"
    // with ".Q" gives "X.Q@MAIN".
    const std::string qualifier = (local || qualified) && at != std::string::npos ? resolved.substr(at) : std::string();
    resolved = plat::text::ToUpperAscii(resolved);
    // Tested after the change to upper case, so that "true" is caught as well.
    if (resolved == "TRUE" || resolved == "FALSE") return target;
    std::string path = UpToAt(resolved);
    if (parameter) {
        // A parameter reached through an instance path containing "__" can't be locked, whatever
        // the member walk reported.
        if (!instance.empty() && instance.find("__") != std::string::npos) target.lockRefused = 1;
        if (!Bosk_WithoutLeadingParts(path, depth, path)) return target;
        if (!lockable) target.lockRefused = 1;
    } else if (instanceMember) {
        depth = instanceDepth;
        if (!lockable) target.lockRefused = 1;
        path = member;
    }
    const std::string text = v.type < 0 ? std::string() : lookup.DisplayMember(v.type, v.library, path, v.symbol, v.parameter);
    target.name = text.empty() ? resolved : plat::text::ToUpperAscii(start + text + qualifier);
    target.depth = depth;
    target.force = true;
    return target;
}

}  // namespace vek_ldrules

#pragma once
// The rules of the LD view that need no LD control: the element kinds the
// control reports, the next kind of a contact or coil, the clipboard test,
// the encoded block text the view writes into a block, the text search
// inside one element, the names the control shows split for monitoring,
// instance paths, and the rung mark states of breakpoints and the current
// position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/ladder/LCPr_InstanceName.h"

namespace vek_ldrules {

// ---- element kinds (as the control's GetRef reports them) ----
inline constexpr int kKindJump = 2;
inline constexpr int kKindComment = 3;
inline constexpr int kKindJump2 = 4;
inline constexpr int kKindBlock = 15;
inline bool IsCoilKind(int kind) { return kind >= 5 && kind <= 10; }
inline bool IsContactKind(int kind) { return kind >= 11 && kind <= 14; }
// A variable attached to a block pin.
inline bool IsPinVariableKind(int kind) { return kind > 101 || kind < -101; }
// Contacts and coils change kind in a ring: 5..10 and 11..14.
int NextKind(int kind);

// ---- clipboard ----
// The control's clipboard text starts with "BOF". A protected POU's text is
// the one unscrambled with its key and must hold more than "BOF" itself.
bool IsPastableText(const std::string& clipboard, bool protectedPou);

// ---- encoded block text ----
struct BlockParameter {
    std::string shortName;
    std::string name;
    int32_t direction = 0;  // 3 an output
};
struct BlockDescription {
    std::string type;
    int32_t pouType = 0;  // 5 a block of numbered pins
    int32_t inputs = 0, outputs = 0;
    std::vector<BlockParameter> parameters;
    std::vector<BlockParameter> extension;  // the block's parameter array
};
std::string BlockParametersText(const BlockDescription& block);
// "(*type*)(*instance*)parameters", or "(*type*)(**)parameters" when the
// instance is empty or the type's name in any case.
std::string EncodeBlockText(const std::string& type, const std::string& instance, const std::string& parameters);

// ---- search inside one element's text ----
bool IsWholeWord(const std::string& text, size_t position, size_t length);
// The first match at or after `start` (whole words only when asked); -1.
int FindInText(const std::string& text, const std::string& search, bool matchCase, bool wholeWord, int start);
// Every occurrence of `search`, case ignored, replaced.
std::string ReplaceNoCase(std::string text, const std::string& search, const std::string& replacement);
// Every occurrence replaced, case kept.
std::string ReplaceEvery(std::string text, const std::string& search, const std::string& replacement);
// Replace in the selected element: the text with the first match at or
// after `position` replaced and the find position that follows; false when
// there is no match.
struct Replaced {
    std::string text;
    int position = -1;
};
bool ReplaceFrom(const std::string& text, const std::string& search, const std::string& replacement,
                 bool matchCase, bool wholeWord, int position, Replaced& out);

// ---- monitoring ----
// The names of the control's text ("A,B[1,2],C,"), in order, each once;
// literals left out.
std::vector<std::string> SplitShownNames(const std::string& text);
// The name as the target knows it for a POU shown for `instance`; `depth`
// the parts of the instance path.
std::string QualifyWithInstancePath(const std::string& instance, const std::string& name, int& depth);
// The block instance `name` inside the instance path.
std::string InsertInInstancePath(const std::string& instance, const std::string& name);
// The instance the LD compiler makes for block `number` (from 1) of
// `calls`, the blocks of the program in the order of its text, when that
// block gives a number in place of an instance or none; empty for a block
// that names its instance or calls no function block.
std::string ImplicitBlockInstance(const std::vector<LCPr_SBlockCall>& calls, int number);
// An instance text of digits only: the number of a block called without an
// instance of its own.
bool IsBlockNumber(const std::string& instance);
// The state record's state of a value: 1 "T...", 0 "F...", 2 otherwise.
int ValueState(const std::string& value);

// ---- debug names of shown and forced variables ----
// What the POU's variable list and the project database say about a name.
class INameLookup {
public:
    struct Variable {
        int32_t type = -1, library = 0;
        int32_t symbol = -1, parameter = -1;  // the variable's or parameter's key
        bool instance = false;                // a function-block instance
        int32_t direction = 0;                // 1 and 2: an input or output variable
    };
    virtual ~INameLookup() = default;
    virtual bool Local(const std::string& name, Variable& found) const = 0;
    virtual bool Parameter(const std::string& name, Variable& found) const = 0;
    virtual bool Global(const std::string& name, Variable& found) const = 0;
    // Walks "<instance>.<member>..." from the instance's block type (type,
    // library): the last member's type and library, the member path, the
    // depth of the members walked; false when the last member is a block
    // instance or no member (it may not be locked).
    virtual bool MemberOfInstance(int32_t type, int32_t library, const std::string& path, int32_t& typeOut,
                                  std::string& member, int& depth, int32_t& libraryOut) const = 0;
    // The text that makes `path`, of type (type, library), reach an
    // elementary member ("[0].Value"); empty when it is elementary.
    virtual std::string DisplayMember(int32_t type, int32_t library, const std::string& path, int32_t symbol,
                                      int32_t parameter) const = 0;
};

// The upper-case name the target's data server knows for a name the
// diagram shows; `stop` when its path has fewer parts than the instance
// path it must skip (the registration pass ends there).
struct MonitoredName {
    std::string name;
    int ioFlag = 0;
    bool stop = false;
};
MonitoredName ResolveMonitoredName(const std::string& shown, const std::string& instance, const std::string& pou,
                                   const INameLookup& lookup);

// What forcing the variable of a contact, coil or pin sends to the reader;
// `force` false for a literal, TRUE or FALSE, or a parameter path shorter
// than the instance path.
struct ForceTarget {
    bool force = false;
    std::string name;
    int depth = 0;
    int lockRefused = 0;
};
ForceTarget ResolveForcedName(const std::string& shown, const std::string& instance, const std::string& pou,
                              const INameLookup& lookup);

// ---- rung marks ----
// 0 none, 1 breakpoint, 2 breakpoint that does not stand, 3 current
// position, 4 current position on a breakpoint, 5 second mark, 6 second
// mark on a breakpoint.
int ToggledRungState(int state);
bool HasBreakpoint(int state);
// A rung that stops showing the current position.
int WithoutCurrentPosition(int state);
// A rung that starts showing it (`second`: the position came without a
// line of its own).
int WithCurrentPosition(int state, bool second);

}  // namespace vek_ldrules

#pragma once
// The base of every rule of the LD compiler: the grammar kit's rule (a
// virtual base) with an error and a warning record that the rule stores when
// it is built and reports as numbered messages of module 8, and the shared
// state of the compile (LCPr_Context.h).
#include <cstdint>
#include <string>

#include "toolchain/ladder/LCPr_Context.h"
#include "shared/grammar/QzPa0Rul.h"

class cls_gclb0smb;
class LCTo0Sym_CSymTableOperator;

inline constexpr int32_t LCPR_MODULE = 8;

// What the LD variable lookup found for a name.
struct LCPr_CLookup {
    int32_t message = 0;  // 0, or the number of a module 0 message
    int32_t matches = 0;  // 1 when found; 2 for a text that is no name at all
    cls_gclb0smb* symbol = nullptr;
    int32_t typeNumber = 0;
    int elementary = 0;
    // A direct address, a member or an element, or a variable that is
    // neither an array nor of an array or structure type.
    bool variable = false;
};

class LCPr0Rul_CLDRule : public virtual QzPa0Rul_CRule {
public:
    explicit LCPr0Rul_CLDRule(LCPr_CContext& ctx) : m_rCtx(ctx) {}
    ~LCPr0Rul_CLDRule() override = default;

    void Reject() override { ReportError(); }

    // Starts a compile: the output text, the caller's kind (names "Diagram"
    // and "DefaultCoil" from it), the listing switch, the two names a flow
    // chart gives, the aliases. 1.
    int InitContext(std::string* output, int32_t kind, int32_t listing, const std::string& name1,
                    const std::string& name2, const DDI_DefinedWordMap* aliases);

    // ---- stored messages
    void SetErrorAt(int32_t x, int32_t y, const std::string& text, int32_t number, int32_t module = LCPR_MODULE);
    void SetError(const std::string& text, int32_t number, int32_t module = LCPR_MODULE) {
        SetErrorAt(0, 0, text, number, module);
    }
    void SetErrorInfoAt(int32_t x, int32_t y, const std::string& text, int32_t number, int32_t module = LCPR_MODULE);
    void SetErrorInfo(const std::string& text, int32_t number, int32_t module = LCPR_MODULE) {
        SetErrorInfoAt(0, 0, text, number, module);
    }
    void SetWarningAt(int32_t x, int32_t y, const std::string& text, int32_t number, int32_t module = LCPR_MODULE);
    void SetWarning(const std::string& text, int32_t number, int32_t module = LCPR_MODULE) {
        SetWarningAt(0, 0, text, number, module);
    }
    void ReportError();
    void ReportWarning();
    // Message `number` of module 8 whose text has one "%s", filled with `argument`.
    void ReportErrorArg(int32_t x, int32_t y, int32_t number, const std::string& text, const std::string& argument);
    // Message whose "%s" is filled with the names of the types of the set
    // bits of `flags` (messages 60, 61, ... of the module), ", " between.
    void ReportErrorList(int32_t x, int32_t y, const std::string& text, int32_t number, uint32_t flags,
                         int32_t module = LCPR_MODULE);
    // A plain text reported as an error line.
    void ReportErrorText(const std::string& text);
    int32_t GetErrorNumber() const;

    // ---- generated names
    // The BOOL temporary or edge memory for a variable text; 1 when nothing
    // new was declared, 0 when a variable was declared now.
    int GetMemoryName(const std::string& variable, std::string& out, int edge);
    // The edge memory of the contact or coil at the current position: named
    // after its variable, its place and the diagram, so that every edge
    // element keeps its own memory and keeps its name when built again.
    // 1 when it existed (a function block's member from an earlier build).
    int GetEdgeMemoryName(const std::string& variable, std::string& out);
    void GetInstanceName(const std::string& type, std::string& out, const std::string& alias);
    int AddOperatorMemory(const std::string& op, std::string& out);
    // Declares the output memories the compile request asks for; writes or
    // deletes the ".fmo" list.
    void CreateOutputMemories();
    void WriteMemoryList();

    int FindOperator(const std::string& name, const LCTo0Sym_CSymTableOperator*& out) const;

    // The text between "(*" and "*)" of a token longer than 4 characters
    // written that way; else the text itself.
    static std::string StripComment(const std::string& text);
    // A token "(*" ... "*)" of at least `minimum` characters.
    static bool IsCommentToken(const std::string& text, size_t minimum = 4);
    // The inside of a comment token with blanks trimmed at both ends.
    static std::string Inside(const std::string& text);

    int32_t m_lValue = 0;

protected:
    LCPr_CContext& Ctx() const { return m_rCtx; }
    cls_gclb0smb* DeclareLocalBool(const std::string& name);
    // A member of the function block being compiled, through the database
    // interface; sets the memory-created flag. Null when the block has no
    // layout to take it.
    cls_gclb0smb* DeclareMember(uint32_t kind, const std::string& name, cls_gclb0smb* type);
    static bool HasMember(const cls_gclb0smb& pou, const std::string& name);
    // The name of the POU being compiled when it is a function block, else empty.
    std::string ContextName() const;
    // Looks a variable text up in the POU's symbols (the function block's
    // own members with a context name).
    LCPr_CLookup LookUp(const std::string& name, const std::string& context) const;
    // The name is an SFC child, or an instance of one.
    bool IsSfcChild(const std::string& name) const;
    // The rules for a member name ("prefix.rest") that was found: in a
    // chart whose prefix is one of its children, the name becomes "__" +
    // name when that is found too (`retry`, when given, gets the look-up's
    // message). 0, or the message to report for a member of an SFC child.
    int32_t ChildMember(std::string& name, const std::string& context, int32_t* retry = nullptr) const;
    cls_gclb0smb* BoolType() const;
    // Fills the function block's instance up with `units` BOOLs.
    void PadToSize(cls_gclb0smb& pou, int32_t units);

private:
    struct Record {
        uint16_t number = 0;
        std::string text;
        int32_t dx = 0, dy = 0;
    };
    void Post(int32_t x, int32_t y, int32_t number, int32_t module, const std::string& detail,
              const std::string& message);
    std::string MessageText(int32_t module, int32_t number) const;

    LCPr_CContext& m_rCtx;
    Record m_error, m_warning;
    uint16_t m_uModule = LCPR_MODULE;
};

#pragma once
// The LD text compile object: a ladder diagram written in the textual rung
// form, compiled into ST text that the POU compiler then compiles as ST.
//
// Takes: the compile context with the POU's tables, POU symbol, compile
// request and message service; the LD text; the compile mode (0 a POU body,
// 1 a step action, 2 a transition, 3 and 4 the pieces of a flow chart); the
// POU's defined words as aliases. Leaves: the generated ST text (empty when
// the text was refused), the counts of errors and warnings, the pulse-coil
// flag, the variables and instances the translation declared in the POU's
// tables, the POU's ".fmo" list of output memories, and with a text path P
// the file P".txt" holding the ST text. Every compile starts from a fresh LD
// state: nothing of one compile reaches the next.
#include <cstdint>
#include <string>

#include "toolchain/dbinterface/DDI_DbInterface.h"

class cls_gclb0ctx;
class cls_gclb0smb;
class cls_gclb0tsy;
class DDI_CTargetEntry;
class INC_AutoInstancation;

class DSI_CPouTextCompiler {
public:
    explicit DSI_CPouTextCompiler(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}
    virtual ~DSI_CPouTextCompiler() = default;
    DSI_CPouTextCompiler(const DSI_CPouTextCompiler&) = delete;
    DSI_CPouTextCompiler& operator=(const DSI_CPouTextCompiler&) = delete;

    // Errors + warnings.
    int32_t Compile(const std::string& text, int32_t mode, const std::string& textPath,
                    INC_AutoInstancation* autoInstances, const DDI_CTargetEntry* target);
    const std::string& GetOutput() const { return m_strOutput; }
    void SetName(const std::string& name, int32_t number) {
        m_strName = name;
        m_strNumber = std::to_string(number);
    }
    void SetDefinedWords(const DDI_DefinedWordMap* words) { m_pWords = words; }
    void SetSteppingValue(int32_t value) { m_lStepping = value; }

    int32_t GetErrorCount() const { return m_lErrors; }
    int32_t GetWarningCount() const { return m_lWarnings; }
    int32_t GetPulseCoilFlag() const { return m_lPulseCoil; }

private:
    cls_gclb0ctx& m_rCtx;
    int32_t m_lPulseCoil = 0;
    std::string m_strName;
    int32_t m_lWarnings = 0;
    std::string m_strOutput;
    int32_t m_lErrors = 0;
    std::string m_strNumber;
    const DDI_DefinedWordMap* m_pWords = nullptr;
    int32_t m_lStepping = 0;
};

// A variable the translations generate: `name` as a BOOL local of
// `symbols`, typed by the BOOL of `types`, numbered and laid out. A symbol
// of that name already there is kept. The symbol; null without a table.
cls_gclb0smb* DSI_DeclareLocalBool(cls_gclb0tsy* symbols, cls_gclb0tsy* types, const std::string& name);

// The box element: its grammar and the ST it writes for a function-block
// call, a function call or an operator, with the rung's power flow as enable.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/ladder/LCPr_Block.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Operators.h"
#include "toolchain/ladder/LCPr_Rules.h"

using namespace lcpr_msg;

// One box as Accept gathers it before any ST is written; the Write methods receive it read-only.
// Both pin lists keep the order of callParameters, and since the generated calls are positional,
// that order decides which argument reaches which pin.
struct LCPr0EFB_CLDEltFB::Call {
    std::string c;         // the rung expression when the box starts ("TRUE" when empty)
    std::string className, instance;
    std::vector<std::pair<std::string, std::string>> inputs, outputs;  // pin name, element
    bool framed = false;   // the rung enables the box through an IF
    bool enableOutput = false;
    // Stays empty without an enable output, and for an unframed function block, whose first output
    // can continue the rung by its own name.
    std::string e;         // temporary that continues the rung
    size_t firstInput = 0; // the enable pair is skipped when framed

    // The values of the inputs, ", " between; an unconnected input takes c.
    std::vector<std::string> Values() const {
        // With c = "r", firstInput = 1 and the inputs (EN, ""), (A, "x"), (B, ""), the result is
        // {"x", "r"}: the enable pair is passed over and the open pin B takes the rung.
        std::vector<std::string> values;
        for (size_t i = firstInput; i < inputs.size(); ++i)
            values.push_back(inputs[i].second.empty() ? c : inputs[i].second);
        return values;
    }
    static std::string Join(const std::vector<std::string>& values, const std::string& separator) {
        std::string text;
        for (size_t i = 0; i < values.size(); ++i) text += (i ? separator : "") + values[i];
        return text;
    }
    // The first connected output's element, empty when none.
    std::string Result() const {
        for (const auto& [pin, element] : outputs)
            if (!element.empty()) return element;
        return std::string();
    }
};

LCPr0EFB_CLDEltFB::LCPr0EFB_CLDEltFB(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0EFB_CLDEltFB"); }
LCPr0EFB_CLDEltFB::~LCPr0EFB_CLDEltFB() = default;

// Builds the grammar once; later calls return at the guard. The class name has to be created
// before the instance, the two pin lists, the semicolon and the closing parenthesis, because each
// of them is given a reference or pointer to it.
void LCPr0EFB_CLDEltFB::Begin() {
    if (m_pDefinition) return;
    LCPr_CContext& ctx = Ctx();
    m_pKeyword = std::make_unique<LCEL0Trm_CTerminal>(ctx, "FB");
    m_pCoordinates = std::make_unique<LCPr0CXY_CCoordXY>(ctx);
    m_pClassName = std::make_unique<LCPr0CNa_CClassName>(ctx);
    m_pClassName->SetErrorInfo(LCPR_INTERNAL_ERROR, CLASS_NAME);
    m_pInstance = std::make_unique<LCPr0INa_CInstanceName>(ctx, *m_pClassName);
    m_pInstance->SetErrorInfo(LCPR_INTERNAL_ERROR, INSTANCE_NAME);
    m_pOpen = std::make_unique<LCEL0Trm_CTerminal>(ctx, "(", OPEN_PARENTHESIS);
    m_pInputs = std::make_unique<LCPr0FPI_CFBParamIn>(ctx, *m_pClassName, false);
    m_pInputs->SetErrorInfo(LCPR_INTERNAL_ERROR, INPUT_LIST);
    m_pSemicolon = std::make_unique<LCEL0Trm_CTerminal>(ctx, ";", SEMICOLON, m_pClassName.get());
    m_pOutputs = std::make_unique<LCPr0FPI_CFBParamIn>(ctx, *m_pClassName, true);
    m_pOutputs->SetErrorInfo(LCPR_INTERNAL_ERROR, OUTPUT_LIST);
    m_pClose = std::make_unique<LCEL0Trm_CTerminal>(ctx, ")", CLOSE_PARENTHESIS, m_pClassName.get());
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pKeyword->Join(*m_pCoordinates)
                                                           .Join(*m_pClassName)
                                                           .Join(*m_pInstance)
                                                           .Join(*m_pOpen)
                                                           .Join(*m_pInputs)
                                                           .Join(*m_pSemicolon)
                                                           .Join(*m_pOutputs)
                                                           .Join(*m_pClose));
    WriteParam(m_pDefinition.get());
}

// Writes the whole box in a fixed order: enable frame, call, ELSE part, output memory. A framed
// function F on rung a, with input p, result q, enable output and temporaries t and e, gives: t :=
// a ; IF t THEN q := F(p) ; e := F(p) ; ELSE e := FALSE ; END_IF ;
void LCPr0EFB_CLDEltFB::Accept() {
    LCPr_CContext& ctx = Ctx();
    // The class name's Check raises this for an unknown name, so such a box writes no ST and
    // leaves the rung expression as it was.
    if (ctx.parameterStop) return;
    ReportWarning();
    Call call;
    ctx.rungStack.TakeCurrent(call.c, false);
    // Nothing stands before the box, so it is powered; the text also keeps the assignment to t
    // complete.
    if (call.c.empty()) call.c = "TRUE";
    call.className = m_pClassName->GetText();
    call.instance = m_pInstance->GetText();
    const std::vector<std::string>& pins = ctx.callParameters;
    // Names and elements alternate, so i / 2 is the pair number. With inputPins = 2, pairs 0 and 1
    // are inputs and pair 2 is the first output. A last name without an element is dropped.
    for (size_t i = 0; i + 1 < pins.size(); i += 2)
        (i / 2 < static_cast<size_t>(ctx.inputPins) ? call.inputs : call.outputs).emplace_back(pins[i], pins[i + 1]);
    call.framed = ctx.explicitEnable == 0;
    call.enableOutput = ctx.enableOutput != 0;
    call.firstInput = call.framed ? 1 : 0;
    const std::string& kind = m_pClassName->GetClass();

    // The rung expression is stored before the box runs and the stored value becomes the current
    // one, so what follows the box does not depend on variables the box has changed meanwhile.
    if (call.framed) {
        std::string t;
        GetMemoryName("", t, 0);
        ctx.WriteLine(t + " := " + call.c + " ;");
        ctx.WriteLine("IF " + t + " THEN");
        ctx.rungStack.SetCurrent(t);
    }
    // Functions and operators have no instance to read a result from later, so their enable output
    // needs a temporary; a function block needs one only when the frame can skip its call.
    if (call.enableOutput && (kind != "FB" || call.framed)) GetMemoryName("", call.e, 0);
    if (kind == "FB") WriteBlock(call);
    if (kind == "F") WriteFunction(call);
    if (kind == "O") WriteOperator(call);
    if (call.framed) {
        // e is otherwise assigned only inside the IF, so without this branch the rung would
        // continue with an old value whenever the box is not enabled.
        if (call.enableOutput) {
            ctx.WriteLine("ELSE");
            ctx.WriteLine(call.e + " := FALSE ;");
        }
        ctx.WriteLine("END_IF ;");
    }
    // Written after END_IF, so the memory is also updated in cycles where the frame skips the box.
    // Without an enable output it takes the current rung value, which is t for a framed box.
    if (!(kind == "FB" && call.enableOutput)) {
        std::string rung;
        ctx.rungStack.TakeCurrent(rung, false);
        WriteOutputMemory(call, call.enableOutput ? call.e : rung);
    }
    ctx.callParameters.clear();
}

// The call has to come first: the instance's outputs hold this cycle's values only after it.
// Instance T1 with values x and y and output Q connected to z gives T1(x, y) ; z := T1.Q ;
void LCPr0EFB_CLDEltFB::WriteBlock(const Call& call) {
    LCPr_CContext& ctx = Ctx();
    if (ctx.listing) ctx.WriteLine("(* FB call: " + call.className + " *)");
    ctx.WriteLine(call.instance + "(" + Call::Join(call.Values(), ", ") + ") ;");
    // The first output pin carries the rung on, whether or not an element is connected to it.
    if (call.enableOutput && !call.outputs.empty()) {
        const std::string first = call.instance + "." + call.outputs.front().first;
        if (call.framed) {
            ctx.WriteLine(call.e + " := " + first + " ;");
            ctx.rungStack.SetCurrent(call.e);
        } else {
            ctx.rungStack.SetCurrent(first);
        }
    }
    for (const auto& [pin, element] : call.outputs)
        if (!element.empty()) ctx.WriteLine(element + " := " + call.instance + "." + pin + " ;");
}

// The result goes to the first connected output only. With neither a connected output nor an
// enable output, no call is written at all.
void LCPr0EFB_CLDEltFB::WriteFunction(const Call& call) {
    LCPr_CContext& ctx = Ctx();
    if (ctx.listing && call.enableOutput)
        ctx.WriteLine("(* Function output on : " + call.className + " with " + call.e + " *)");
    const std::string text = call.className + "(" + Call::Join(call.Values(), ", ") + ")";
    const std::string result = call.Result();
    if (!result.empty()) ctx.WriteLine(result + " := " + text + " ;");
    if (call.enableOutput) {
        ctx.WriteLine(call.e + " := " + text + " ;");
        ctx.rungStack.ClearCurrent();
        ctx.rungStack.SetCurrent(call.e);
    }
}

void LCPr0EFB_CLDEltFB::WriteOperator(const Call& call) {
    LCPr_CContext& ctx = Ctx();
    const LCTo0Sym_CSymTableOperator* op = m_pClassName->GetOperator();
    if (!op) return;
    if (ctx.listing && call.enableOutput)
        ctx.WriteLine("(* Operator output on : " + call.className + " with " + call.e + " *)");
    const std::vector<std::string> values = call.Values();
    std::string expression;
    // NOT reads just its first input, or the rung when it has none. Otherwise one value gives a
    // prefix form and several are chained: the text + with a, b and c gives (a + b + c).
    if (op->m_strName == "NOT")
        expression = "(NOT(" + (values.empty() ? call.c : values.front()) + "))";
    else if (values.size() == 1)
        expression = "(" + op->m_strText + " " + values.front() + ")";
    else
        expression = "(" + Call::Join(values, " " + op->m_strText + " ") + ")";
    const std::string result = call.Result();
    if (!result.empty()) ctx.WriteLine(result + " := " + expression + " ;");
    if (call.enableOutput) {
        ctx.WriteLine(call.e + " := " + expression + " ;");
        ctx.rungStack.SetCurrent(call.e);
    }
}

void LCPr0EFB_CLDEltFB::WriteOutputMemory(const Call& call, const std::string& value) {
    LCPr_CContext& ctx = Ctx();
    const cls_gctr0cmd* request = ctx.compile ? ctx.compile->GetCompileRequest() : nullptr;
    const cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    // Output memories exist only for symbol monitoring, and not in a function, whose variables do
    // not outlive the call.
    if (!request || !request->m_lSymbolMonitoring || (pou && pou->GetObject() == gclb::OBJ_F)) return;
    std::string memory;
    AddOperatorMemory(call.className, memory);
    ctx.WriteLine(memory + " := " + (value.empty() ? "TRUE" : value) + " ;");
}

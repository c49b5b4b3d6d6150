// SFC operations of the C source generator: child SFC control and the
// elapsed time of steps.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Symbol.h"

namespace {

// A name without a dot comes back whole, so a step name works with or without its owner in front.
std::string AfterFirstDot(const std::string& name) {
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string StepInfo(const std::string& type, const std::string& pointer,
                     const std::string& member) {
    return "( ( " + type + " * )KVA_ADDRESS( " + pointer + " ) )->" + member;
}

}  // namespace

// GSTATUS yields a value, so its call is pushed as expression pieces; the other operations are
// complete statements and are written at once. In a block PUMP, GKILL on child C gives
// "evoSfcInstKill( _SCC_PUMP___PUMP + _SCC_PUMP___C );", and outside a block "evoSfcKill( ( uint16
// )_SCC_C );".
void gcsc0scc_CScc::GenSfcControl(const cls_gclb0smb& function, const cls_gclb0smb& child) {
    const std::string& f = function.GetName();
    const bool fb = IsFbMode() != 0;
    const std::string n = GetPouName();
    const std::string pointer = "_SCC_" + n + "___" + n;
    const std::string address = pointer + " + _SCC_" + n + "___" + child.GetName();
    if (f == "GSTATUS") {
        if (fb) {
            PushExpression("evoSfcInstStatusGet( ");
            PushExpression(address + " )");
        } else {
            for (const std::string& piece :
                 {std::string("pdfSfcStatusGet( "), std::string("( uint16 )"), std::string("_SCC_"),
                  child.GetName(), std::string(" )")})
                PushExpression(piece);
        }
        return;
    }
    // Any name other than the three tested here ends up as a restart.
    const std::string verb = f == "GKILL"     ? "Kill"
                             : f == "GSTART"  ? "Start"
                             : f == "GFREEZE" ? "Freeze"
                                              : "ReStart";
    WriteIndent();
    if (fb)
        Write("evoSfcInst" + verb + "( " + address + " );\n");
    else
        Write("evoSfc" + verb + "( ( uint16 )_SCC_" + child.GetName() + " );\n");
}

void gcsc0scc_CScc::GenSfcStartExt(const cls_gclb0smb& function, const cls_gclb0smb& child,
                                   const std::vector<GCSC_SfcParameter>& parameters,
                                   cls_gclb0smb* firstValue) {
    // Outside FB mode no parameters are passed on, and an empty statement holds the place of the
    // call.
    if (!IsFbMode()) {
        WriteIndent();
        Write(";\n");
        return;
    }
    const std::string n = GetPouName();
    int32_t slot = 0;
    const auto put = [&](const std::string& value) {
        WriteIndent();
        // The counter moves on with each value stored, so after the last one it is the number of
        // slots the final call reports.
        Write("_SCC_TB_PARAMVA[ " + std::to_string(slot++) + " ].Va = " + value + ";\n");
    };
    const auto constantValue = [&](cls_gclb0smb& c) {
        std::string open, name;
        GetKbfOpen(c, 0, open, 0);
        GetConstantName(c, name);
        return open + "_SCC_" + name + " )";
    };
    const bool start = function.GetName() == "GSTART";
    if (start && firstValue) put(constantValue(*firstValue));
    // A start without a first value still uses up slot 0, which gets no assignment here, so the
    // parameters begin at slot 1 either way. A restart has no such slot and begins at 0.
    if (start && !firstValue) ++slot;
    // Each parameter takes three slots: its value or address, then two constants. A start with two
    // parameters reports 1 + 6 + 1 = 8 slots, a restart 7. The three pointers of an entry are
    // dereferenced unchecked and must not be null.
    for (const GCSC_SfcParameter& p : parameters) {
        cls_gclb0smb& x = *p.value;
        const std::string& name = x.GetName();
        std::string text;
        if (x.GetObject() == gclb::OBJ_C) {
            GetConstantName(x, text);
            text = "_SCC_" + text;
        } else if (IsTemporary(x)) {
            text = "_SCC_" + n + "_" + name;
        } else if (x.GetDataClass() == gclb::DC_PARAM) {
            // A block's parameter is passed as an address within the instance: "PUMP.SPEED" gives
            // "_SCC_PUMP___PUMP + _SCC_PUMP_SPEED".
            const size_t dot = name.find('.');
            const std::string f = name.substr(0, dot);
            const std::string g = dot == std::string::npos ? std::string() : name.substr(dot + 1);
            text = "_SCC_" + f + "___" + f + " + _SCC_" + f + "_" + g;
        } else {
            GetKbfOpen(x, 0, text, 0);
            text += "_SCC_" + name + " )";
        }
        put(text);
        put(constantValue(*p.first));
        put(constantValue(*p.second));
    }
    // The child itself goes into the last slot, after all parameters.
    put("_SCC_" + child.GetName());
    WriteIndent();
    Write(std::string(start ? "evoSfcInstStartExt( " : "evoSfcInstReStartExt( ") + "_SCC_" + n +
          "___" + n + " + _SCC_" + n + "___" + child.GetName() + ", _SCC_TB_PARAMVA, " +
          std::to_string(slot) + " );\n");
}

// Writes a whole statement that stores steTimeRead's result in the step's luTimeInfo.
// GetOperandText calls this when it meets a step.
void gcsc0scc_CScc::GenStepTimeRefresh(const cls_gclb0smb& step) {
    const std::string s = SymbolText(step);
    WriteIndent();
    Write(StepInfo("strSteInfo", s, "luTimeInfo") + " = steTimeRead( " + s + " );\n");
}

// Does the same for a step of the block being compiled: the time field is reached through the
// block's structure and the step's address through its offset constant. Step S1 of PUMP uses
// "_SCC_mS1.luTimeInfo" and "_SCC_PUMP_S1".
void gcsc0scc_CScc::GenFbStepTimeRefresh(const cls_gclb0smb& step) {
    const std::string x = AfterFirstDot(step.GetName());
    const std::string n = GetPouName();
    const std::string pointer = "_SCC_" + n + "___" + n;
    WriteIndent();
    Write(StepInfo("_SCC_str" + n, pointer, "_SCC_m" + x + ".luTimeInfo") + " = steTimeRead( " +
          pointer + " + _SCC_" + n + "_" + x + " );\n");
}

void gcsc0scc_CScc::GenChildStepTimeRefresh(const cls_gclb0smb& child, const cls_gclb0smb& step) {
    const std::string afterDot = AfterFirstDot(child.GetName());
    // Drops the first two characters after the dot: "PUMP.__CH" gives "CH". The texts below put
    // the underscores back, as "_SCC_m__CH" and "_SCC_PUMP___CH". With two characters or fewer the
    // result is empty.
    const std::string e = afterDot.size() > 2 ? afterDot.substr(2) : std::string();
    const std::string d = AfterFirstDot(step.GetName());
    const std::string n = GetPouName();
    const std::string pointer = "_SCC_" + n + "___" + n;
    WriteIndent();
    // The address adds up two offsets, that of the child in the block and that of the step in the
    // child.
    Write(StepInfo("_SCC_str" + n, pointer, "_SCC_m__" + e + "._SCC_m" + d + ".luTimeInfo") +
          " = steTimeRead( " + pointer + " + _SCC_" + n + "___" + e + " + _SCC_" + e + "_" + d +
          " );\n");
}

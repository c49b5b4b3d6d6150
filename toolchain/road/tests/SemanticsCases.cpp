// The table of the semantics road: small programs and the values their
// variables hold after the given number of cycles, each derived by hand
// from IEC 61131-3 (the comments say how). A new case is a new row; a case
// that fails today because of a known fault stays with the standard's
// values and gets an entry in the list of known faults at the end.
#include "toolchain/road/tests/SemanticsRoad.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace semantics {

namespace {

// The program `name`: an AND at (48,0) and an OR at (orX,48) feeding each
// other, the AND into c and the OR into d; a, b and c start TRUE.
std::string FbdOperatorLoop(const std::string& name, int orX) {
    return "\nPROGRAM " + name +
           "\nVAR a : BOOL := TRUE; b : BOOL := TRUE; c : BOOL := TRUE; d : BOOL; END_VAR\n"
           "#info= FBD\n@@NBID=6\n"
           "@BOX:1,P=(48,0),S=(16,12),C=(2,1),X=AND\n"
           "@BOX:2,P=(" + std::to_string(orX) + ",48),S=(16,12),C=(2,1),X=OR\n"
           "@VAR:3,P=(144,0),S=(16,12),C=(1,1),X=c\n@VAR:4,P=(144,48),S=(16,12),C=(1,1),X=d\n"
           "@VAR:5,P=(0,0),S=(16,12),C=(0,1),X=a\n@VAR:6,P=(0,60),S=(16,12),C=(0,1),X=b\n"
           "@ARC:D=0,Z=(0,0),F=(5,0),T=(1,0)\n@ARC:D=0,Z=(0,0),F=(2,0),T=(1,1)\n"
           "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\n@ARC:D=0,Z=(0,0),F=(6,0),T=(2,1)\n"
           "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\n@ARC:D=0,Z=(0,0),F=(2,0),T=(4,0)\n"
           "#end_info\nEND_PROGRAM\n";
}

// The ACTION blocks of a chart, each with its ST code.
std::string StActions(std::initializer_list<std::pair<const char*, const char*>> actions) {
    std::string text;
    for (const auto& [name, code] : actions)
        text += std::string("ACTION ") + name + " :\n#info= ST\n" + code + "\n#end_info\nEND_ACTION\n";
    return text;
}

// An LD body of rungs one below the other, each a left rail, one contact
// and one coil: {contact kind, its variable, coil kind, its variable}.
struct Rung {
    const char* contact;
    const char* variable;
    const char* coil;
    const char* target;
};

std::string LdRungs(std::initializer_list<Rung> rungs) {
    std::string elements, arcs;
    int n = 0;
    for (const Rung& r : rungs) {
        const std::string y = std::to_string(24 * (n / 3));
        const std::string rail = std::to_string(++n), contact = std::to_string(++n), coil = std::to_string(++n);
        elements += "@LPR:" + rail + ",P=(0," + y + "),S=(16,12),C=(0,1)\n@" + r.contact + ":" + contact + ",P=(16," +
                    y + "),S=(16,12),C=(1,1),X=" + r.variable + "\n@" + r.coil + ":" + coil + ",P=(48," + y +
                    "),S=(16,12),C=(1,1),X=" + r.target + "\n";
        arcs += "@ARC:D=0,Z=(0,0),F=(" + rail + ",0),T=(" + contact + ",0)\n@ARC:D=0,Z=(0,0),F=(" + contact +
                ",0),T=(" + coil + ",0)\n";
    }
    return "#info= LD\n@@NBID=" + std::to_string(n) + "\n" + elements + arcs + "#end_info\n";
}

// A textual LD body of rungs, one a line.
std::string TextLd(std::initializer_list<const char*> rungs) {
    std::string text = "#info= RVL\nBOF\n";
    for (const char* rung : rungs) text += std::string(rung) + "\n";
    return text + "EOF\n#end_info\n";
}

// A pulse coil p on x, a set coil r on p, then x set.
std::string PulseCoilRungs() {
    return TextLd({"(*r1*) SOR [0,0] (**) (**) XIC [1,0] (*x*) (**) OTP [2,0] (*p*) (**) EOR [3,0]",
                   "(*r2*) SOR [0,1] (**) (**) XIC [1,0] (*p*) (**) OTS [2,0] (*r*) (**) EOR [3,0]",
                   "(*r3*) SOR [0,2] (**) (**) OTE [1,0] (*x*) (**) EOR [2,0]"});
}

}  // namespace

// clang-format off
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // --- statements --------------------------------------------------
        {"assignment and DINT arithmetic", "statements", 1, R"(
PROGRAM StAssign
VAR a, b, c, d : DINT; END_VAR
a := 7;
b := a * 3 - 4;     (* 17 *)
c := b / 5;         (* 3: the quotient is truncated *)
d := -b / 5;        (* -3: truncated toward zero *)
END_PROGRAM
)",
         {{"a", "7"}, {"b", "17"}, {"c", "3"}, {"d", "-3"}}},
        {"IF ELSIF ELSE", "statements", 1, R"(
PROGRAM StIf
VAR x, r1, r2, r3 : DINT; END_VAR
x := 5;
IF x > 10 THEN r1 := 1; ELSIF x > 3 THEN r1 := 2; ELSE r1 := 3; END_IF;
IF x < 0 THEN r2 := 1; ELSE r2 := 4; END_IF;
IF x = 5 THEN r3 := 6; END_IF;
END_PROGRAM
)",
         {{"r1", "2"}, {"r2", "4"}, {"r3", "6"}}},
        {"CASE with lists and ELSE", "statements", 1, R"(
PROGRAM StCase
VAR k, r1, r2, r3 : DINT; END_VAR
k := 3;
CASE k OF 1: r1 := 10; 2, 3: r1 := 20; ELSE r1 := 30; END_CASE;
CASE k + 4 OF 1: r2 := 10; ELSE r2 := 30; END_CASE;
CASE k OF 1: r3 := 10; END_CASE;  (* no selection, no ELSE: r3 keeps 0 *)
END_PROGRAM
)",
         {{"r1", "20"}, {"r2", "30"}, {"r3", "0"}}},
        {"WHILE REPEAT and EXIT", "statements", 1, R"(
PROGRAM StLoops
VAR i, w, r, e : DINT; END_VAR
i := 0; WHILE i < 10 DO i := i + 3; w := w + 1; END_WHILE;   (* i 12, w 4 *)
REPEAT r := r + 5; UNTIL r >= 12 END_REPEAT;                  (* 15 *)
i := 0; WHILE TRUE DO i := i + 1; IF i = 7 THEN EXIT; END_IF; END_WHILE;
e := i;
END_PROGRAM
)",
         {{"w", "4"}, {"r", "15"}, {"e", "7"}}},
        {"FOR with DINT counters", "statements", 1, R"(
PROGRAM StFor
VAR i, n1, n2, n3, n4, last : DINT; END_VAR
FOR i := 1 TO 10 DO n1 := n1 + i; END_FOR;          (* 55 *)
FOR i := 1 TO 10 BY 3 DO n2 := n2 + 1; END_FOR;     (* 1 4 7 10: 4 *)
FOR i := 10 TO 1 BY -2 DO n3 := n3 + 1; END_FOR;    (* 10 8 6 4 2: 5 *)
FOR i := 4 TO 4 DO n4 := n4 + 1; END_FOR;           (* start = end: once *)
last := i;                                           (* 5 after the last pass *)
END_PROGRAM
)",
         {{"n1", "55"}, {"n2", "4"}, {"n3", "5"}, {"n4", "1"}, {"last", "5"}}},
        {"FOR with an INT counter and a negative step", "statements", 1, R"(
PROGRAM StForInt
VAR i : INT; k : SINT; cnt, cnt2 : DINT; END_VAR
FOR i := 10 TO 1 BY -2 DO cnt := cnt + 1; END_FOR;   (* 5 *)
FOR k := 10 TO 1 BY -1 DO cnt2 := cnt2 + 1; END_FOR; (* 10 *)
END_PROGRAM
)",
         {{"cnt", "5"}, {"cnt2", "10"}}},

        // --- cycles ------------------------------------------------------
        {"a counter counts once a cycle", "cycles", 3, R"(
PROGRAM CyCount
VAR n : DINT; t : TIME; b : BOOL; END_VAR
n := n + 1;
t := t + T#250ms;
b := NOT b;
END_PROGRAM
)",
         {{"n", "3"}, {"t", "T#750ms"}, {"b", "TRUE"}}},

        // --- operators at their types' limits -----------------------------
        {"integer arithmetic wraps in its type's width", "operators", 1, R"(
PROGRAM OpInt
VAR d1, d2, d3, d4, d5, d6 : DINT; i1, i2 : INT; s1, s2 : SINT; END_VAR
d1 := 2147483647; d2 := d1 + 1;          (* -2147483648 *)
d3 := -2147483647 - 1; d4 := d3 - 1;     (* 2147483647 *)
d5 := -7 / 2;                            (* -3: truncated toward zero *)
d6 := d1 * 2;                            (* 16#FFFFFFFE: -2 *)
i1 := 32767; i2 := i1 + 1;               (* -32768 *)
s1 := 127; s2 := s1 + 1;                 (* -128 *)
END_PROGRAM
)",
         {{"d2", "-2147483648"}, {"d4", "2147483647"}, {"d5", "-3"}, {"d6", "-2"}, {"i2", "-32768"}, {"s2", "-128"}}},
        // The one quotient and the one negation that do not fit their type
        // wrap in its width as the sums do (the standard leaves an overflow
        // to the implementation): the smallest value by -1 is itself, its
        // remainder is 0.
        {"the smallest DINT and LINT divided by -1 and negated", "operators", 1, R"(
PROGRAM OpLowest
VAR d, dm, dq, dn, dr : DINT; l, lm, lq, lng, lr : LINT; END_VAR
d := -2147483647 - 1; dm := -1;
dq := d / dm;            (* -2147483648 *)
dn := -d;                (* -2147483648 *)
dr := MOD(d, dm);        (* 0 *)
l := -9223372036854775807 - 1; lm := -1;
lq := l / lm;
lng := -l;
lr := MOD(l, lm);
END_PROGRAM
)",
         {{"dq", "-2147483648"}, {"dn", "-2147483648"}, {"dr", "0"}, {"lq", "-9223372036854775808"},
          {"lng", "-9223372036854775808"}, {"lr", "0"}}},
        // The bits of a 64-bit integer above 31 are bits of its own.
        {"bits above 31 of LINT and ULINT variables", "operators", 1, R"(
PROGRAM OpBits64
VAR l : LINT; u : ULINT; t, f : BOOL; END_VAR
l.40 := TRUE;       (* 2^40 *)
l.63 := TRUE;       (* -2^63 + 2^40 *)
u.62 := TRUE;       (* 2^62 *)
l.40 := l.40;
t := l.40;
f := l.41;
END_PROGRAM
)",
         {{"l", "-9223370937343148032"}, {"u", "4611686018427387904"}, {"t", "TRUE"}, {"f", "FALSE"}}},
        {"comparisons, boolean operators and precedence", "operators", 1, R"(
PROGRAM OpCmp
VAR a, b, n1, n2, n3 : DINT; c1, c2, c3, c4, c5, c6, b1, b2, b3, b4, b5 : BOOL; END_VAR
a := 3; b := 5;
c1 := a = b; c2 := a <> b; c3 := a < b; c4 := a <= 3; c5 := a > b; c6 := b >= 5;
b1 := c2 AND c3; b2 := c1 OR c5; b3 := c2 XOR c3; b4 := NOT c1; b5 := c1 & c2;
n1 := 2 + 3 * 4;        (* 14 *)
n2 := (2 + 3) * 4;      (* 20 *)
n3 := 20 - 6 - 4;       (* left to right: 10 *)
END_PROGRAM
)",
         {{"c1", "FALSE"}, {"c2", "TRUE"}, {"c3", "TRUE"}, {"c4", "TRUE"}, {"c5", "FALSE"}, {"c6", "TRUE"},
          {"b1", "TRUE"}, {"b2", "FALSE"}, {"b3", "FALSE"}, {"b4", "TRUE"}, {"b5", "FALSE"},
          {"n1", "14"}, {"n2", "20"}, {"n3", "10"}}},

        // --- REAL and LREAL ------------------------------------------------
        {"REAL arithmetic", "reals", 1, R"(
PROGRAM ReArith
VAR r1, r2, r3, r4 : REAL; l1 : LREAL; END_VAR
r1 := 1.5 * 2.0;    (* 3.0 *)
r2 := 10.0 / 4.0;   (* 2.5 *)
r3 := 0.5 - 2.25;   (* -1.75 *)
r4 := r1 + r2;      (* 5.5 *)
l1 := 0.25 + 0.5;   (* 0.75 *)
END_PROGRAM
)",
         {{"r1", "3.0"}, {"r2", "2.5"}, {"r3", "-1.75"}, {"r4", "5.5"}, {"l1", "0.75"}}},
        {"REAL and LREAL literals are the nearest value", "reals", 1, R"(
PROGRAM ReLit
VAR r1, r2, r3, r4 : REAL; l1 : LREAL; END_VAR
r1 := 0.001;
r2 := 1.0E-3;
r3 := 2.61;
r4 := 0.001 * 1000.0;   (* 1.00000005 rounds to 1.0 in single precision *)
l1 := 0.07;
END_PROGRAM
)",
         {{"r1", "0.001"}, {"r2", "0.001"}, {"r3", "2.61"}, {"r4", "1.0"}, {"l1", "0.07"}}},
        {"an LREAL constant expression keeps double precision", "reals", 1, R"(
PROGRAM ReThird
VAR third : LREAL; END_VAR
third := 1.0 / 3.0;
END_PROGRAM
)",
         {{"third", "0.3333333333333333"}}},

        // --- conversions ---------------------------------------------------
        {"conversions between numbers, TIME, BOOL and STRING", "conversions", 1, R"(
PROGRAM CvBasic
VAR d1, d2, d3, d4 : DINT; r1 : REAL; b1, b2 : BOOL; t1 : TIME; s1 : STRING; END_VAR
d1 := ANY_TO_DINT(3.7);     (* 4 *)
d2 := ANY_TO_DINT(-3.7);    (* -4 *)
r1 := ANY_TO_REAL(7);       (* 7.0 *)
b1 := ANY_TO_BOOL(5);       (* TRUE *)
b2 := ANY_TO_BOOL(0);       (* FALSE *)
d3 := ANY_TO_DINT(T#2s);    (* 2000 *)
t1 := ANY_TO_TIME(1500);    (* T#1500ms *)
s1 := ANY_TO_STRING(123);   (* '123' *)
d4 := ANY_TO_DINT('42');    (* 42 *)
END_PROGRAM
)",
         {{"d1", "4"}, {"d2", "-4"}, {"r1", "7.0"}, {"b1", "TRUE"}, {"b2", "FALSE"}, {"d3", "2000"},
          {"t1", "T#1500ms"}, {"s1", "'123'"}, {"d4", "42"}}},
        {"real to integer rounds halves to even", "conversions", 1, R"(
PROGRAM CvHalf
VAR h1, h2, h3, h4 : DINT; END_VAR
h1 := ANY_TO_DINT(2.5);     (* 2 *)
h2 := ANY_TO_DINT(-2.5);    (* -2 *)
h3 := ANY_TO_DINT(0.5);     (* 0 *)
h4 := ANY_TO_DINT(1.5);     (* 2 *)
END_PROGRAM
)",
         {{"h1", "2"}, {"h2", "-2"}, {"h3", "0"}, {"h4", "2"}}},

        // --- TIME ------------------------------------------------------------
        {"TIME arithmetic and comparison", "time", 1, R"(
PROGRAM TiArith
VAR t1, t2 : TIME; c1 : BOOL; END_VAR
t1 := T#1h + T#30m;         (* T#1h30m *)
t2 := T#10s - T#2500ms;     (* T#7500ms *)
c1 := t2 < T#8s;            (* TRUE *)
END_PROGRAM
)",
         {{"t1", "T#1h30m"}, {"t2", "T#7500ms"}, {"c1", "TRUE"}}},
        {"TIME does not wrap at one day", "time", 1, R"(
PROGRAM TiDay
VAR t1, t2, t3 : TIME; END_VAR
t1 := T#23h + T#2h;         (* 25 h: 90,000,000 ms *)
t2 := T#1s - T#2s;          (* -1 s *)
t3 := T#24h + T#1h;         (* 90,000,000 ms again *)
END_PROGRAM
)",
         {{"t1", "T#90000000ms"}, {"t2", "T#-1s"}, {"t3", "T#25h"}}},
        {"IL durations with days and fractions", "time", 1, R"(
PROGRAM IlDays
VAR t1, t2, t3, t4 : TIME; END_VAR
#info= IL
LD T#1d
ST t1
LD t#1d2h
ST t2
LD TIME#1.5s
ST t3
LD time#1d_1ms
ST t4
#end_info
END_PROGRAM
)",
         {{"t1", "T#86400000ms"}, {"t2", "T#93600000ms"}, {"t3", "T#1500ms"}, {"t4", "T#86400001ms"}}},
        // The same durations in ST: days count 86,400,000 ms, and the last
        // unit's fraction is rounded half up to whole milliseconds.
        {"ST durations with days and fractions", "time", 1, R"(
PROGRAM StDays
VAR t1, t2, t3, t4, t5, t6 : TIME; END_VAR
t1 := T#1d;                 (* 86,400,000 ms *)
t2 := t#1d2h;               (* 93,600,000 ms *)
t3 := TIME#1.5s;            (* 1500 ms *)
t4 := time#1d_1ms;          (* 86,400,001 ms *)
t5 := T#1.5ms;              (* 1.5 ms: 2 ms *)
t6 := T#1.49ms;             (* 1 ms *)
END_PROGRAM
)",
         {{"t1", "T#86400000ms"}, {"t2", "T#93600000ms"}, {"t3", "T#1500ms"}, {"t4", "T#86400001ms"},
          {"t5", "T#2ms"}, {"t6", "T#1ms"}}},

        // --- STRING functions ----------------------------------------------
        {"STRING functions", "strings", 1, R"(
PROGRAM StrFns
VAR s1 : STRING; n1, n2 : INT; c1, c2 : BOOL; END_VAR
s1 := CONCAT('ab', 'cd');            (* 'abcd' *)
n1 := LEN('hello');                  (* 5 *)
n2 := FIND('hello', 'll');           (* 3 *)
c1 := 'abc' < 'abd';                 (* TRUE *)
c2 := s1 = 'abcd';                   (* TRUE *)
END_PROGRAM
)",
         {{"s1", "'abcd'"}, {"n1", "5"}, {"n2", "3"}, {"c1", "TRUE"}, {"c2", "TRUE"}}},
        {"LEFT RIGHT MID INSERT DELETE REPLACE", "strings", 1, R"(
PROGRAM StrLrm
VAR s2, s3, s4, s5, s6, s7 : STRING; END_VAR
s2 := LEFT('hello', 2);              (* 'he' *)
s3 := RIGHT('hello', 3);             (* 'llo' *)
s4 := MID('hello', 3, 2);            (* three characters from the second: 'ell' *)
s5 := INSERT('held', 'l', 3);        (* after the third character: 'helld' *)
s6 := DELETE('hello', 2, 2);         (* two characters from the second: 'hlo' *)
s7 := REPLACE('hello', 'XY', 2, 2);  (* two characters from the second: 'hXYlo' *)
END_PROGRAM
)",
         {{"s2", "'he'"}, {"s3", "'llo'"}, {"s4", "'ell'"}, {"s5", "'helld'"}, {"s6", "'hlo'"}, {"s7", "'hXYlo'"}}},
        {"LEFT and MID with INT lengths, CONCAT of three", "strings", 1, R"(
PROGRAM StrInt
VAR s1, s2, s3 : STRING; n : INT; END_VAR
n := 2;
s1 := LEFT('hello', n);              (* 'he' *)
s2 := MID('hello', n, 1);            (* 'he' *)
s3 := CONCAT('a', 'b', 'c');         (* 'abc' *)
END_PROGRAM
)",
         {{"s1", "'he'"}, {"s2", "'he'"}, {"s3", "'abc'"}}},

        // --- standard functions ----------------------------------------------
        {"ABS SQRT MAX MIN LIMIT on REAL", "standard functions", 1, R"(
PROGRAM FnReal
VAR x, a, q, m, n, l : REAL; END_VAR
x := -4.0;
a := ABS(x);                (* 4.0 *)
q := SQRT(16.0);            (* 4.0 *)
m := MAX(x, 1.0);           (* 1.0 *)
n := MIN(x, 1.0);           (* -4.0 *)
l := LIMIT(0.0, 7.5, 5.0);  (* 5.0 *)
END_PROGRAM
)",
         {{"a", "4.0"}, {"q", "4.0"}, {"m", "1.0"}, {"n", "-4.0"}, {"l", "5.0"}}},
        {"LN LOG EXP SIN COS TAN ASIN ACOS ATAN EXPT", "standard functions", 1, R"(
PROGRAM FnMath
VAR ln1, lg, ex, s0, s1, c0, t0, as0, ac1, at0, e : REAL; END_VAR
ln1 := LN(1.0);             (* 0.0 *)
lg := LOG(100.0);           (* 2.0 *)
ex := EXP(0.0);             (* 1.0 *)
s0 := SIN(0.0);             (* 0.0 *)
s1 := SIN(1.0);             (* 0.8414710 *)
c0 := COS(0.0);             (* 1.0 *)
t0 := TAN(0.0);             (* 0.0 *)
as0 := ASIN(0.0);           (* 0.0 *)
ac1 := ACOS(1.0);           (* 0.0 *)
at0 := ATAN(0.0);           (* 0.0 *)
e := EXPT(2.0, 3);          (* 8.0 *)
END_PROGRAM
)",
         {{"ln1", "0.0"}, {"lg", "2.0"}, {"ex", "1.0"}, {"s0", "0.0"}, {"s1", "~0.841471"}, {"c0", "1.0"},
          {"t0", "0.0"}, {"as0", "0.0"}, {"ac1", "0.0"}, {"at0", "0.0"}, {"e", "8.0"}}},
        {"integer MAX MIN LIMIT ABS MOD TRUNC", "standard functions", 1, R"(
PROGRAM FnInt
VAR mx, mn, li, ab, md, tr : DINT; END_VAR
mx := MAX(3, 9);            (* 9 *)
mn := MIN(3, 9);            (* 3 *)
li := LIMIT(0, 12, 10);     (* 10 *)
ab := ABS(-6);              (* 6 *)
md := MOD(17, 5);           (* 2 *)
tr := TRUNC(-2.7);          (* -2 *)
END_PROGRAM
)",
         {{"mx", "9"}, {"mn", "3"}, {"li", "10"}, {"ab", "6"}, {"md", "2"}, {"tr", "-2"}}},
        {"SEL and MUX", "standard functions", 1, R"(
PROGRAM FnSel
VAR s1, s2, m : DINT; END_VAR
s1 := SEL(TRUE, 3, 7);      (* 7 *)
s2 := SEL(FALSE, 3, 7);     (* 3 *)
m := MUX(2, 10, 20, 30);    (* 30 *)
END_PROGRAM
)",
         {{"s1", "7"}, {"s2", "3"}, {"m", "30"}}},
        {"SHL SHR ROL ROR", "standard functions", 1, R"(
PROGRAM FnShift
VAR b, l, r, rl, rr : BYTE; END_VAR
b := 16#81;
l := SHL(b, 2);             (* 16#04: bits shifted out are lost *)
r := SHR(b, 4);             (* 16#08 *)
rl := ROL(b, 1);            (* 16#03 *)
rr := ROR(b, 1);            (* 16#C0 *)
END_PROGRAM
)",
         {{"l", "16#04"}, {"r", "16#08"}, {"rl", "16#03"}, {"rr", "16#C0"}}},
        {"arithmetic and comparison functions", "standard functions", 1, R"(
PROGRAM FnArith
VAR ad, mu, su, di, mo : DINT; g, e, n : BOOL; END_VAR
ad := ADD(2, 3);            (* 5 *)
mu := MUL(4, 5);            (* 20 *)
su := SUB(10, 4);           (* 6 *)
di := DIV(20, 4);           (* 5 *)
mo := MOVE(7);              (* 7 *)
g := GT(3, 2);              (* TRUE *)
e := EQ(3, 2);              (* FALSE *)
n := NE(3, 2);              (* TRUE *)
END_PROGRAM
)",
         {{"ad", "5"}, {"mu", "20"}, {"su", "6"}, {"di", "5"}, {"mo", "7"}, {"g", "TRUE"}, {"e", "FALSE"},
          {"n", "TRUE"}}},

        // --- standard function blocks ------------------------------------
        // clk is TRUE in cycles 1 and 3, n the number of the cycle.
        {"counters, edges and bistables", "standard blocks", 3, R"(
PROGRAM SbCount
VAR clk : BOOL; n : DINT; c1 : CTU; d1 : CTD; u1 : CTUD; re : R_TRIG; fe : F_TRIG; s1 : SR; r1 : RS;
    rc, fc : DINT; END_VAR
n := n + 1;
clk := NOT clk;
c1(CU := clk, R := FALSE, PV := 2);          (* counts in cycles 1 and 3 *)
d1(CD := clk, LD := n = 1, PV := 5);         (* loads 5 in cycle 1, counts down in cycle 3 *)
u1(CU := clk, CD := FALSE, R := FALSE, LD := FALSE, PV := 1);
re(CLK := clk);
IF re.Q THEN rc := rc + 1; END_IF;           (* rising in cycles 1 and 3 *)
fe(CLK := clk);
IF fe.Q THEN fc := fc + 1; END_IF;           (* falling in cycle 2 *)
s1(S1 := n = 1, R := n = 2);                 (* set, then reset *)
r1(S := TRUE, R1 := n = 2);                  (* reset in cycle 2, set again in cycle 3 *)
END_PROGRAM
)",
         {{"c1.CV", "2"}, {"c1.Q", "TRUE"}, {"d1.CV", "4"}, {"d1.Q", "FALSE"}, {"u1.CV", "2"}, {"u1.QU", "TRUE"},
          {"u1.QD", "FALSE"}, {"rc", "2"}, {"fc", "1"}, {"s1.Q1", "FALSE"}, {"r1.Q1", "TRUE"}}},
        {"timers far from their delays", "standard blocks", 2, R"(
PROGRAM SbTimers
VAR n : DINT; on1 : TON; off1 : TOF; p1 : TP; END_VAR
n := n + 1;
on1(IN := TRUE, PT := T#1h);                 (* still timing *)
off1(IN := n = 1, PT := T#1h);               (* IN fell in cycle 2: Q holds *)
p1(IN := TRUE, PT := T#1h);                  (* the pulse lasts *)
END_PROGRAM
)",
         {{"on1.Q", "FALSE"}, {"off1.Q", "TRUE"}, {"p1.Q", "TRUE"}}},

        // PT 0 (the semantics document): TON is TRUE at once, TP gives no
        // pulse, TOF falls as soon as IN does (cycle 2).
        {"timers with no delay", "standard blocks", 2, R"(
PROGRAM SbTimers0
VAR n : DINT; on0 : TON; off0 : TOF; p0 : TP; END_VAR
n := n + 1;
on0(IN := TRUE, PT := T#0s);
off0(IN := n = 1, PT := T#0s);
p0(IN := TRUE, PT := T#0s);
END_PROGRAM
)",
         {{"on0.Q", "TRUE"}, {"on0.ET", "T#0s"}, {"off0.Q", "FALSE"}, {"p0.Q", "FALSE"}}},

        // --- instruction list --------------------------------------------------
        // tick is TRUE in cycles 1 and 3; an edge of it is counted in those.
        {"IL members of an instance and CAL without parameters", "instruction list", 4, R"(
PROGRAM IlBlocks
VAR tick, picked : BOOL; edges : DINT; e1 : R_TRIG; END_VAR
#info= IL
LD tick
STN tick
LD tick
ST e1.CLK
CAL e1
LD e1.Q
ST picked
JMPCN NOEDGE
LD edges
ADD 1
ST edges
NOEDGE: LD picked
#end_info
END_PROGRAM
)",
         {{"edges", "2"}, {"picked", "FALSE"}, {"tick", "FALSE"}}},
        {"IL SINT and DINT through the conversions, LIMIT MAX MIN", "instruction list", 1, R"(
PROGRAM IlConvert
VAR small, neg : SINT; wide, lim, mx, mn : DINT; END_VAR
#info= IL
LD 5
ST small
LD small
ADD 1
ST small
LD small
ST wide
LD -3
ST neg
LD 0
LIMIT wide, 4
ST lim
LD wide
MAX 30
ST mx
LD wide
MIN -2
ST mn
#end_info
END_PROGRAM
)",
         {{"small", "6"}, {"wide", "6"}, {"neg", "-3"}, {"lim", "4"}, {"mx", "30"}, {"mn", "-2"}}},

        // The current result is the first input of a function called as an
        // operator; its other inputs follow the name.
        {"IL ABS and SEL", "instruction list functions", 1, R"(
PROGRAM IlAbsSel
VAR x, a, a2, s1, s2 : DINT; g : BOOL; END_VAR
#info= IL
LD -6
ST x
LD x
ABS
ST a
LD -9
ABS
ST a2
LD TRUE
ST g
LD g
SEL 3, 7
ST s1
LD FALSE
SEL 3, 7
ST s2
#end_info
END_PROGRAM
)",
         {{"x", "-6"}, {"a", "6"}, {"a2", "9"}, {"g", "TRUE"}, {"s1", "7"}, {"s2", "3"}}},
        {"IL ABS and SEL of DINT and REAL variables", "instruction list", 1, R"(
PROGRAM IlAbsSel2
VAR i, ai, lo, hi, si : DINT; rv : REAL := -2.5; ar, rsel : REAL; c : BOOL; END_VAR
#info= IL
LD -300
ST i
ABS
ST ai
LD rv
ABS
ST ar
LD 10
ST lo
LD 20
ST hi
LD i
LT 0
ST c
SEL lo, hi
ST si
LD c
SEL rv, ar
ST rsel
#end_info
END_PROGRAM
)",
         {{"ai", "300"}, {"ar", "2.5"}, {"c", "TRUE"}, {"si", "20"}, {"rsel", "2.5"}}},
        {"IL LIMIT MAX MIN ABS SEL in one program", "instruction list", 1, R"(
PROGRAM IlFive
VAR w, lim, mx, mn, ab, se : DINT; END_VAR
#info= IL
LD 6
ST w
LD 0
LIMIT w, 4
ST lim
LD w
MAX 30
ST mx
LD w
MIN -2
ST mn
LD w
SUB 10
ABS
ST ab
LD w
GT 5
SEL mn, mx
ST se
#end_info
END_PROGRAM
)",
         {{"lim", "4"}, {"mx", "30"}, {"mn", "-2"}, {"ab", "4"}, {"se", "30"}}},

        {"IL real literal", "instruction list functions", 1, R"(
PROGRAM IlRealLit
VAR rv, r2 : REAL; END_VAR
#info= IL
LD 2.5
ST rv
LD -1.25
ST r2
#end_info
END_PROGRAM
)",
         {{"rv", "2.5"}, {"r2", "-1.25"}}},
        // --- user function blocks --------------------------------------------
        // Called without arguments, an instance runs on the inputs it was
        // last given (a3: 2 twice a cycle).
        {"two instances of a user block keep their own state", "user blocks", 3, R"(
FUNCTION_BLOCK Acc
VAR_INPUT x : DINT; END_VAR
VAR_OUTPUT total : DINT; END_VAR
total := total + x;
END_FUNCTION_BLOCK
PROGRAM UbAcc
VAR a1, a2, a3 : Acc; r1, r2 : DINT; END_VAR
a1(x := 2);
a2(x := 5);
a3(x := 2);
a3();
r1 := a1.total;    (* 6 *)
r2 := a2.total;    (* 15 *)
END_PROGRAM
)",
         {{"r1", "6"}, {"r2", "15"}, {"a2.total", "15"}, {"a3.total", "12"}, {"a3.x", "2"}}},
        {"a standard block inside a user block", "user blocks", 3, R"(
FUNCTION_BLOCK Cnt2
VAR_INPUT clk : BOOL; END_VAR
VAR_OUTPUT n : INT; END_VAR
VAR c : CTU; END_VAR
c(CU := clk, R := FALSE, PV := 100);
n := c.CV;
END_FUNCTION_BLOCK
PROGRAM UbNested
VAR clk : BOOL; k : Cnt2; n : INT; END_VAR
clk := NOT clk;
k(clk := clk);
n := k.n;          (* rising edges in cycles 1 and 3: 2 *)
END_PROGRAM
)",
         {{"n", "2"}}},
        {"a user block inside a user block", "user blocks", 3, R"(
FUNCTION_BLOCK Inner
VAR_INPUT x : DINT; END_VAR
VAR_OUTPUT total : DINT; END_VAR
total := total + x;
END_FUNCTION_BLOCK
FUNCTION_BLOCK Outer
VAR_INPUT x : DINT; END_VAR
VAR_OUTPUT out : DINT; END_VAR
VAR i : Inner; END_VAR
i(x := x * 2);
out := i.total;
END_FUNCTION_BLOCK
PROGRAM UbTwoLevels
VAR o : Outer; r : DINT; END_VAR
o(x := 1);
r := o.out;        (* 2 a cycle: 6 *)
END_PROGRAM
)",
         {{"r", "6"}}},

        {"two structure types with a field of one name in a user block", "user blocks", 1, R"(
TYPE PairA : STRUCT k : DINT; v : DINT; END_STRUCT; END_TYPE
TYPE PairB : STRUCT v : DINT; k : DINT; n : DINT; END_STRUCT; END_TYPE
FUNCTION_BLOCK Mix
VAR_INPUT i : DINT; END_VAR
VAR_OUTPUT s : DINT; END_VAR
VAR a : PairA; b : PairB; t : ARRAY[1..3] OF DINT; q : ARRAY[1..2] OF PairA; END_VAR
a.k := i;
a.v := 10 * i;
b.v := 3;
b.k := 4;
t[i] := a.v + b.v;                        (* 23 *)
q[i].v := 1000;
q[1].k := q[i].v + b.k;                   (* 1004 *)
s := a.k + a.v + b.v + b.k * 100 + t[i] + q[1].k;  (* 2 + 20 + 3 + 400 + 23 + 1004 *)
END_FUNCTION_BLOCK
PROGRAM TwoPairs
VAR m : Mix; r : DINT; END_VAR
m(i := 2);
r := m.s;
END_PROGRAM
)",
         {{"r", "1452"}}},
        {"STRING members of a user block", "user blocks", 3, R"(
FUNCTION_BLOCK Tag
VAR_INPUT a : STRING; END_VAR
VAR_OUTPUT r : STRING; n : INT; END_VAR
r := CONCAT(a, 'x');
n := LEN(r);
END_FUNCTION_BLOCK
PROGRAM UbStr
VAR t : Tag; s : STRING; k : INT; END_VAR
t(a := 'ab');
s := t.r;          (* 'abx' *)
k := t.n;          (* 3 *)
END_PROGRAM
)",
         {{"s", "'abx'"}, {"k", "3"}, {"t.r", "'abx'"}}},

        // --- arrays and structures -------------------------------------------
        {"arrays indexed by a DINT", "arrays and structures", 1, R"(
PROGRAM ArPlain
VAR a : ARRAY[0..4] OF DINT; i, s, e : DINT; END_VAR
FOR i := 0 TO 4 DO a[i] := i * i; END_FOR;
FOR i := 0 TO 4 DO s := s + a[i]; END_FOR;    (* 0 + 1 + 4 + 9 + 16 = 30 *)
e := a[3];                                     (* 9 *)
END_PROGRAM
)",
         {{"s", "30"}, {"e", "9"}}},
        // A bit of an integer element or member is written where the
        // element or member lies, the other bits kept.
        {"bits of array elements and structure members are written", "arrays and structures", 1, R"(
TYPE BitRec : STRUCT w : WORD; d : DINT; END_STRUCT; END_TYPE
PROGRAM ArBits
VAR a : ARRAY[1..3] OF WORD; r : ARRAY[0..1] OF BitRec; s : BitRec; i : DINT; b : BOOL := TRUE;
    t, f : BOOL; END_VAR
i := 2;
a[i].3 := TRUE;          (* 16#8 *)
a[1].0 := b;             (* 16#1 *)
a[3] := 16#FF;
a[3].7 := FALSE;         (* 16#7F *)
a[i + 1].8 := NOT FALSE; (* 16#17F *)
s.w.15 := TRUE;          (* 16#8000 *)
s.d.31 := b;             (* -2147483648 *)
r[1].w.2 := TRUE;        (* 16#4 *)
r[i - 1].d.0 := TRUE;    (* 1 *)
t := a[i].3;             (* TRUE *)
f := a[i].2;             (* FALSE *)
END_PROGRAM
)",
         {{"a[1]", "16#1"}, {"a[2]", "16#8"}, {"a[3]", "16#17F"}, {"s.w", "16#8000"}, {"s.d", "-2147483648"},
          {"r[1].w", "16#4"}, {"r[1].d", "1"}, {"r[0].w", "16#0"}, {"t", "TRUE"}, {"f", "FALSE"}}},
        {"a whole array copied from another of the same bounds", "arrays and structures", 1, R"(
PROGRAM ArCopy
VAR a, b : ARRAY[1..3] OF DINT; r : DINT; END_VAR
a[1] := 4;
a[2] := 5;
a[3] := 6;
b := a;
a[2] := 0;         (* b keeps its own copy *)
r := b[1] * 100 + b[2] * 10 + b[3];   (* 456 *)
END_PROGRAM
)",
         {{"r", "456"}}},
        {"an array member before another member of a structure", "arrays and structures", 1, R"(
TYPE Trio : ARRAY[1..3] OF DINT; END_TYPE
TYPE Tagged : STRUCT v : Trio; n : DINT; END_STRUCT; END_TYPE
PROGRAM ArMemberFirst
VAR s : Tagged; i, t : DINT; END_VAR
FOR i := 1 TO 3 DO s.v[i] := i * 10; END_FOR;
s.n := 5;          (* after the three elements, not over the second *)
t := s.v[1] + s.v[2] + s.v[3];   (* 10 + 20 + 30 *)
END_PROGRAM
)",
         {{"t", "60"}, {"s.n", "5"}}},
        {"array elements in a watch list", "arrays and structures", 1, R"(
PROGRAM ArWatch
VAR a : ARRAY[1..3] OF DINT; b : ARRAY[1..2, 0..2] OF INT; END_VAR
a[1] := 10; a[2] := 20; a[3] := 30;
b[1, 2] := 300; b[2, 0] := 5; b[2, 1] := -7; b[2, 2] := 9;
END_PROGRAM
)",
         {{"a[2]", "20"}, {"a[3]", "30"}, {"b[1,2]", "300"}, {"b[2,0]", "5"}, {"b[2,1]", "-7"}, {"b[1,0]", "0"}}},
        {"an array variable starts with its initial values", "arrays and structures", 1, R"(
PROGRAM ArInit
VAR a : ARRAY[1..3] OF DINT := [4, 5, 6]; b : ARRAY[0..4] OF INT := [1, 3(-2), 9]; s : DINT; END_VAR
s := a[1] + a[2] * 10 + a[3] * 100;   (* 4 + 50 + 600 *)
END_PROGRAM
)",
         {{"s", "654"}, {"a[3]", "6"}, {"b[0]", "1"}, {"b[1]", "-2"}, {"b[3]", "-2"}, {"b[4]", "9"}}},
        {"structures with DINT members", "arrays and structures", 1, R"(
TYPE SPt : STRUCT x : DINT; y : DINT; END_STRUCT; END_TYPE
PROGRAM StrDint
VAR p, q : SPt; ry, qx : DINT; END_VAR
p.x := 3;
p.y := p.x * 2 - 1;     (* 5 *)
q := p;
ry := p.y;
qx := q.x;              (* 3 *)
END_PROGRAM
)",
         {{"ry", "5"}, {"qx", "3"}, {"p.y", "5"}}},
        {"structures with INT members", "arrays and structures", 1, R"(
TYPE SPtInt : STRUCT x : INT; y : INT; END_STRUCT; END_TYPE
PROGRAM StrInt16
VAR p : SPtInt; ry : INT; END_VAR
p.x := 3;
p.y := p.x * 2 - 1;     (* 5 *)
ry := p.y;
END_PROGRAM
)",
         {{"ry", "5"}}},
        {"a named array type with REAL elements", "arrays and structures", 1, R"(
TYPE Vec5 : ARRAY[1..5] OF REAL; END_TYPE
PROGRAM ArNamed
VAR v : Vec5; i : DINT; s : REAL; END_VAR
FOR i := 1 TO 5 DO v[i] := ANY_TO_REAL(i) * 0.5; END_FOR;
FOR i := 1 TO 5 DO s := s + v[i] * 2.0; END_FOR;   (* 1 + 2 + 3 + 4 + 5 = 15.0 *)
END_PROGRAM
)",
         {{"s", "15.0"}}},
        {"an array member of a structure", "arrays and structures", 1, R"(
TYPE AVec3 : ARRAY[1..3] OF DINT; END_TYPE
TYPE SHolder : STRUCT v : AVec3; n : DINT; END_STRUCT; END_TYPE
PROGRAM ArInStruct
VAR s : SHolder; k, r : DINT; END_VAR
k := 2;
s.v[k] := 7;
r := s.v[2];        (* 7 *)
END_PROGRAM
)",
         {{"r", "7"}}},

        // --- arrays of arrays ------------------------------------------------
        {"whole rows of an array of arrays are copied", "arrays of arrays", 1, R"(
TYPE Row2 : ARRAY[1..2] OF DINT; END_TYPE
TYPE Mat3 : ARRAY[1..3] OF Row2; END_TYPE
PROGRAM ArRows
VAR m, n : Mat3; w : Row2; r1, r2, r3, r4, r5, r6 : DINT; END_VAR
m[1][1] := 11;
m[1][2] := 12;
m[3] := m[1];      (* the whole row: 11, 12 *)
w := m[1];         (* 11, 12 *)
w[2] := 5;         (* w alone: 11, 5 *)
m[2] := w;         (* 11, 5 *)
n := m;
r1 := m[3][1];
r2 := m[3][2];
r3 := m[2][1];
r4 := m[2][2];
r5 := m[1][2];     (* still 12 *)
r6 := n[2][2];     (* 5 *)
END_PROGRAM
)",
         {{"r1", "11"}, {"r2", "12"}, {"r3", "11"}, {"r4", "5"}, {"r5", "12"}, {"r6", "5"}}},

        {"rows of an array variable whose elements are arrays", "arrays of arrays", 1, R"(
TYPE Pair2 : ARRAY[0..1] OF INT; END_TYPE
PROGRAM ArRowVar
VAR aa, bb : ARRAY[1..3] OF Pair2; p : Pair2; k : DINT; q1, q2, q3, q4 : INT; END_VAR
k := 3;
aa[1][0] := 7;
aa[1][1] := -8;
aa[k] := aa[1];    (* 7, -8 *)
p := aa[3];
p[0] := 100;       (* p alone: 100, -8 *)
aa[2] := p;
bb := aa;
q1 := aa[3][0];    (* 7 *)
q2 := aa[3][1];    (* -8 *)
q3 := bb[2][0];    (* 100 *)
q4 := aa[1][0];    (* 7: the copy leaves its source alone *)
END_PROGRAM
)",
         {{"q1", "7"}, {"q2", "-8"}, {"q3", "100"}, {"q4", "7"}}},

        {"an array member of a structure copied whole", "arrays of arrays", 1, R"(
TYPE Quad : ARRAY[1..4] OF DINT; END_TYPE
TYPE QHolder : STRUCT n : DINT; v : Quad; END_STRUCT; END_TYPE
PROGRAM ArMemberWhole
VAR s : QHolder; w : Quad; i, r1, r2, r3 : DINT; END_VAR
FOR i := 1 TO 4 DO w[i] := i; END_FOR;
s.n := 9;
s.v := w;          (* 1, 2, 3, 4 *)
w[4] := 0;
r1 := s.v[4];      (* 4 *)
w := s.v;          (* 1, 2, 3, 4 again *)
r2 := w[4];        (* 4 *)
r3 := s.n;         (* 9: the copy stays within the member *)
END_PROGRAM
)",
         {{"r1", "4"}, {"r2", "4"}, {"r3", "9"}}},

        // --- the other languages -------------------------------------------
        {"an IL program", "languages", 1, R"(
PROGRAM IlCalc
VAR a, b : DINT; c : BOOL; END_VAR
#info= IL
LD 5
ADD 3
ST a
MUL 2
ST b
GT 10
ST c
#end_info
END_PROGRAM
)",
         {{"a", "8"}, {"b", "16"}, {"c", "TRUE"}}},
        {"a textual LD rung", "languages", 1, R"(
PROGRAM LdRung
VAR x : BOOL := TRUE; m : BOOL; END_VAR
#info= RVL
BOF
(*r*) SOR [0,0] (**) (**) XIC [1,0] (*x*) (**) OTE [2,0] (*m*) (**) EOR [3,0]
EOF
#end_info
END_PROGRAM
)",
         {{"m", "TRUE"}}},
        {"an FBD assignment", "languages", 1, R"(
PROGRAM FbdCopy
VAR a : DINT := 7; b : DINT; END_VAR
#info= FBD
@@NBID=2
@VAR:1,P=(0,0),S=(16,12),C=(0,1),X=a
@VAR:3,P=(96,0),S=(16,12),C=(1,1),X=b
@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)
#end_info
END_PROGRAM
)",
         {{"b", "7"}}},
        // An AND and an OR feeding each other, each also into a variable,
        // built with symbol monitoring: the AND reads the OR's memory of
        // the cycle before (FALSE at the start), the OR and both variables
        // take this cycle's values. The OR stands right of the AND, then
        // below it.
        {"an FBD operator loop with symbol monitoring", "languages", 1, FbdOperatorLoop("FbdLoop", 96),
         {{"c", "FALSE"}, {"d", "TRUE"}},
         /*symbolMonitoring=*/true},
        {"an FBD operator loop of stacked blocks with symbol monitoring", "languages", 1,
         FbdOperatorLoop("FbdStackedLoop", 48),
         {{"c", "FALSE"}, {"d", "TRUE"}},
         /*symbolMonitoring=*/true},

        // A transition-sensing contact compares its variable with the value
        // it had at the contact's own evaluation one cycle before (IEC
        // 61131-3, transition-sensing contacts). The third rung inverts a
        // after both contacts: cycle 1 sees a FALSE (no edge) and leaves it
        // TRUE; cycle 2 sees TRUE after FALSE (rising: r set) and leaves it
        // FALSE; cycle 3 sees FALSE after TRUE (falling: f set) and leaves it
        // TRUE.
        {"edge contacts see the change of a variable written after them", "ladder edges", 3, R"(
PROGRAM LdEdgeLate
VAR a, r, f : BOOL; END_VAR
)" + LdRungs({{"CTP", "a", "RLS", "r"}, {"CTN", "a", "RLS", "f"}, {"CTI", "a", "RLD", "a"}}) + "END_PROGRAM\n",
         {{"a", "TRUE"}, {"r", "TRUE"}, {"f", "TRUE"}}},
        // Each contact keeps its own previous value: the second rung sets a
        // in cycle 1, between the two rising-edge contacts on it. The third
        // rung's contact sees the rise in cycle 1 (r2 set, p2 TRUE for that
        // cycle alone); the first rung's contact sees it in cycle 2, and both
        // coils its branch feeds take the edge (r1 and s1 set). Cycle 3 sees
        // no edge: p2 FALSE.
        {"two edge contacts on one variable each see its rise once", "ladder edges", 3, R"(
PROGRAM LdEdgeTwo
VAR a, r1, s1, r2, p2 : BOOL; END_VAR
#info= LD
@@NBID=10
@LPR:1,P=(0,0),S=(16,12),C=(0,1)
@CTP:2,P=(16,0),S=(16,12),C=(1,1),X=a
@RLS:3,P=(48,0),S=(16,12),C=(1,1),X=r1
@RLS:4,P=(48,12),S=(16,12),C=(1,1),X=s1
@LPR:5,P=(0,36),S=(16,12),C=(0,1)
@RLD:6,P=(48,36),S=(16,12),C=(1,1),X=a
@LPR:7,P=(0,60),S=(16,12),C=(0,1)
@CTP:8,P=(16,60),S=(16,12),C=(1,1),X=a
@RLS:9,P=(48,60),S=(16,12),C=(1,1),X=r2
@RLD:10,P=(48,72),S=(16,12),C=(1,1),X=p2
@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)
@ARC:D=0,Z=(0,0),F=(2,0),T=(3,0)
@ARC:D=0,Z=(0,0),F=(2,0),T=(4,0)
@ARC:D=0,Z=(0,0),F=(5,0),T=(6,0)
@ARC:D=0,Z=(0,0),F=(7,0),T=(8,0)
@ARC:D=0,Z=(0,0),F=(8,0),T=(9,0)
@ARC:D=0,Z=(0,0),F=(8,0),T=(10,0)
#end_info
END_PROGRAM
)",
         {{"a", "TRUE"}, {"r1", "TRUE"}, {"s1", "TRUE"}, {"r2", "TRUE"}, {"p2", "FALSE"}}},
        // The same inside a function block, whose contacts keep their
        // previous values in its instance: v toggles in the third rung, after
        // the first two contacts and before the fourth. Cycle 1 sees v FALSE
        // first, then TRUE (q TRUE); cycle 2 sees TRUE first (r set), then
        // FALSE (q FALSE); cycle 3 sees FALSE first (f set), then TRUE (q
        // TRUE).
        {"edge contacts in a function block see the change of a member written after them", "ladder edges", 3, R"(
FUNCTION_BLOCK LdEdgeBlock
VAR_OUTPUT r, f, q : BOOL; END_VAR
VAR v : BOOL; END_VAR
)" + LdRungs({{"CTP", "v", "RLS", "r"}, {"CTN", "v", "RLS", "f"}, {"CTI", "v", "RLD", "v"}, {"CTP", "v", "RLD", "q"}}) + R"(END_FUNCTION_BLOCK
PROGRAM LdEdgeBlockUse
VAR e : LdEdgeBlock; END_VAR
e();
END_PROGRAM
)",
         {{"e.r", "TRUE"}, {"e.f", "TRUE"}, {"e.q", "TRUE"}}},
        // A rising-edge contact whose own rung writes its variable: the
        // first rung sets a every cycle, the second clears it on a rise. The
        // contact reads a TRUE in every cycle, so it sees one rise (cycle 1)
        // and a stays FALSE from cycle 2 on; a memory given the value the
        // rung wrote (FALSE) would see a new rise in cycle 3.
        {"an edge contact whose rung writes its variable keeps the value it read", "ladder edges", 3, R"(
PROGRAM LdEdgeSelf
VAR a, n : BOOL; END_VAR
)" + LdRungs({{"CTI", "n", "RLD", "a"}, {"CTP", "a", "RLD", "a"}}) + "END_PROGRAM\n",
         {{"a", "FALSE"}}},
        // The same in a function block: the value read is kept in a member.
        {"an edge contact of a function block whose rung writes its member keeps the value it read", "ladder edges",
         3, R"(
FUNCTION_BLOCK LdEdgeSelfBlock
VAR_OUTPUT a : BOOL; END_VAR
VAR n : BOOL; END_VAR
)" + LdRungs({{"CTI", "n", "RLD", "a"}, {"CTP", "a", "RLD", "a"}}) + R"(END_FUNCTION_BLOCK
PROGRAM LdEdgeSelfBlockUse
VAR b : LdEdgeSelfBlock; END_VAR
b();
END_PROGRAM
)",
         {{"b.a", "FALSE"}}},
        // Two LD actions of one step, each with a rising-edge contact on x
        // under the same element number: each keeps its own memory, so both
        // see the rise of x (TRUE from the start) in cycle 1.
        {"edge contacts of two LD actions keep memories of their own", "ladder edges", 2, R"(
PROGRAM LdEdgeActions
VAR x : BOOL := TRUE; r1, r2 : BOOL; END_VAR
TRANSITION __GT0 FROM TO S1: END_TRANSITION
INITIAL_STEP S1 : A1 ( N ); A2 ( N ); END_STEP
ACTION A1 :
)" + LdRungs({{"CTP", "x", "RLS", "r1"}}) + R"(END_ACTION
ACTION A2 :
)" + LdRungs({{"CTP", "x", "RLS", "r2"}}) + R"(END_ACTION
END_PROGRAM
)",
         {{"r1", "TRUE"}, {"r2", "TRUE"}}},
        // The same in textual LD: the third rung sets x after both pulse
        // contacts read it. Cycle 1 sees x FALSE; cycle 2 sees TRUE after
        // FALSE: r set, p TRUE for that cycle; cycle 3 sees no change: p
        // FALSE.
        {"textual LD pulse contacts see the change of a variable written after them", "ladder edges", 3, R"(
PROGRAM LdTextEdge
VAR x, r, p : BOOL; END_VAR
)" + TextLd({"(*r1*) SOR [0,0] (**) (**) XIP [1,0] (*x*) (**) OTS [2,0] (*r*) (**) EOR [3,0]",
             "(*r2*) SOR [0,1] (**) (**) XIP [1,1] (*x*) (**) OTE [2,1] (*p*) (**) EOR [3,1]",
             "(*r3*) SOR [0,2] (**) (**) OTE [2,2] (*x*) (**) EOR [3,2]"}) + "END_PROGRAM\n",
         {{"x", "TRUE"}, {"r", "TRUE"}, {"p", "FALSE"}}},
        // A pulse coil compares its rung with the rung's value at the coil
        // the cycle before: the third rung sets x after the coil read it.
        // Cycle 1 reads x FALSE; cycle 2 reads TRUE: p TRUE that cycle, r
        // set; cycle 3 no change: p FALSE.
        {"textual LD pulse coils see the change of their rung written after them", "ladder edges", 3, R"(
PROGRAM LdTextCoil
VAR x, r, p : BOOL; END_VAR
)" + PulseCoilRungs() + "END_PROGRAM\n",
         {{"x", "TRUE"}, {"r", "TRUE"}, {"p", "FALSE"}}},
        // The same in a function block, whose coil memory is a member.
        {"textual LD pulse coils in a function block see the change of their rung written after them",
         "ladder edges", 3, R"(
FUNCTION_BLOCK LdTextCoilBlock
VAR_OUTPUT p, r : BOOL; END_VAR
VAR x : BOOL; END_VAR
)" + PulseCoilRungs() + R"(END_FUNCTION_BLOCK
PROGRAM LdTextCoilBlockUse
VAR b : LdTextCoilBlock; END_VAR
b();
END_PROGRAM
)",
         {{"b.r", "TRUE"}, {"b.p", "FALSE"}}},
        // --- charts ------------------------------------------------------
        // A cycle evaluates the transitions whose steps are all active, then
        // runs the P0 actions of the steps left, the P1 actions of the steps
        // reached and the N actions of the steps active. S1 is active from
        // the start: a counts 1, 2, 3 in cycles 1-3; T1 (a >= 3) fires in
        // cycle 4 (P1: entered 1, N: b 1); b 2 in cycle 5; T2 (b >= 2) fires
        // in cycle 6 (P0: exited 1, N of S1: a 4); T1 fires again in cycle 7
        // (entered 2, b 3).
        {"an SFC program with N, P1 and P0 actions", "charts", 7, R"(
PROGRAM SfcSeq
VAR a, b, entered, exited : DINT; END_VAR
TRANSITION __GT0
FROM
TO S1:
END_TRANSITION
INITIAL_STEP S1 :
A1 ( N );
END_STEP
STEP S2 :
A2 ( P1 );
A3 ( N );
A4 ( P0 );
END_STEP
)" + StActions({{"A1", "a := a + 1;"}, {"A2", "entered := entered + 1;"}, {"A3", "b := b + 1;"},
                  {"A4", "exited := exited + 1;"}}) + R"(TRANSITION T1
FROM S1
TO S2 :
#info= ST
a >= 3
#end_info
END_TRANSITION
TRANSITION T2
FROM S2
TO S1 :
#info= ST
b >= 2
#end_info
END_TRANSITION
END_PROGRAM
)",
         {{"a", "4"}, {"b", "3"}, {"entered", "2"}, {"exited", "1"}}},
        // A flow chart runs as a chart of three steps: the start (cycle 1),
        // the cycle action from cycle 2 until END is reached, the end. Each
        // object runs at most once a cycle: the step counts n 1, 2, 3 in
        // cycles 2-4, the test loops back to the step until n >= 3, then END
        // is reached and the chart ends in cycle 5; n stays 3.
        {"a flow chart with a step and a test", "charts", 7, R"(
PROGRAM FcLoop
VAR n : DINT; END_VAR
#info= FC
#info= ORKFC_BEGIN
iNb=1
Name=Start
Pos=10,5
Width=4,2
#end_info
STEP S2
#info= ORKFC_STEP
iNb=2
Name=Count
Pos=10,20
Width=4 Height=2
#end_info
#info= ST
n := n + 1;
#end_info
END_STEP
TEST T3
#info= ORKFC_TEST
iNb=3
Name=Enough
Pos=10,30
W=1 H=1 M=0
#end_info
#info= ST
n >= 3
#end_info
END_TEST
#info= ORKFC_END
iNb=4
Name=Stop
Pos=10,40
Width=4,2
#end_info
LINK FROM BEGIN01 TO S2
#info= ORKFC_LINK
ParLnk=0
LnkDir=1
#end_info
END_LINK
LINK FROM S2 TO T3
#info= ORKFC_LINK
ParLnk=0
LnkDir=1
#end_info
END_LINK
LINK FROM T3 , YES TO END04
#info= ORKFC_LINK
ParLnk=0
LnkDir=1
#end_info
END_LINK
LINK FROM T3 , NO TO S2
#info= ORKFC_LINK
ParLnk=0
LnkDir=1
#end_info
END_LINK
#end_info
END_PROGRAM
)",
         {{"n", "3"}}},
        // The chart as the flow-chart editor stores it: "Orkfc_..." info
        // kinds, empty lines, names with blanks, item sizes, a step with
        // I/O and a test whose YES exit leaves at its side (its NO link is
        // written first). Fill adds 40 in cycles 2, 3 and 4 (40, 80, 120);
        // in cycle 4 Full holds and the YES link runs Stop once in the same
        // cycle (Pump FALSE, Stops 1) and reaches END; the chart ends in
        // cycle 5.
        {"a flow chart as the chart editor writes it", "charts", 7, R"(
PROGRAM  Filling
VAR Level, Stops : DINT; Pump : BOOL; END_VAR

#info= FC

STEP S02
#info= Orkfc_STEP
iNb=2
Name=Fill tank
Pos=100,110
ItemSize=80,30
#end_info
#info= ST
Level := Level + 40;
Pump := TRUE;
#end_info
END_STEP

TEST T03
#info= Orkfc_TEST
iNb=3
Name=Tank full
Pos=100,180
ItemSize=80,40
bYDown=0
#end_info
#info= ST
Level >= 100
#end_info
END_TEST

STEP S05
#info= Orkfc_IO
iNb=5
Name=Stop pump
Pos=200,180
ItemSize=80,30
#end_info
#info= ST
Pump := FALSE;
Stops := Stops + 1;
#end_info
END_STEP

#info= Orkfc_BEGIN
iNb=1
Name=Begin
Pos=100,40
ItemSize=60,24
#end_info


#info= Orkfc_END
iNb=4
Name=End
Pos=200,250
ItemSize=60,24
#end_info


LINK 
FROM BEGIN01
TO S02
#info= Orkfc_LINK
ParLnk=0
LnkDir=0
#end_info
END_LINK

LINK 
FROM S02
TO T03
#info= Orkfc_LINK
ParLnk=0
LnkDir=0
#end_info
END_LINK

LINK 
FROM T03,NO
TO S02
#info= Orkfc_LINK
ParLnk=0
LnkDir=0
#end_info
END_LINK

LINK 
FROM T03,YES
TO S05
#info= Orkfc_LINK
ParLnk=0
LnkDir=1
#end_info
END_LINK

LINK 
FROM S05
TO END04
#info= Orkfc_LINK
ParLnk=0
LnkDir=0
#end_info
END_LINK

#info= Orkfc_COMMENT
Pos=300,40
ItemSize=120,30
ComTxt=
:Fills the tank
:
#end_info

#end_info


END_PROGRAM
)",
         {{"Level", "120"}, {"Pump", "FALSE"}, {"Stops", "1"}}},

        // --- user functions ----------------------------------------------
        {"a user function returns its result", "functions", 2, R"(
FUNCTION Sq : DINT
VAR_INPUT x : DINT; END_VAR
Sq := x * x;
END_FUNCTION
PROGRAM FnCall
VAR r, n : DINT; END_VAR
r := Sq(3);
n := n + 1;    (* the caller's own counter: 2 after 2 cycles *)
END_PROGRAM
)",
         {{"r", "9"}, {"n", "2"}}},
        // A call that does not assign the result gives the type's initial
        // value, whatever an earlier call gave.
        {"a function's result starts each call at its initial value, and a STRING result", "functions", 2, R"(
FUNCTION PosOnly : DINT
VAR_INPUT v : DINT; END_VAR
IF v > 0 THEN PosOnly := v; END_IF;
END_FUNCTION
FUNCTION Twice : STRING
VAR_INPUT s : STRING; END_VAR
Twice := CONCAT(s, s);
END_FUNCTION
PROGRAM FnInit
VAR a, b : DINT; t : STRING; END_VAR
a := PosOnly(5);     (* 5 *)
b := PosOnly(-3);    (* 0 *)
t := Twice('ab');    (* 'abab' *)
END_PROGRAM
)",
         {{"a", "5"}, {"b", "0"}, {"t", "'abab'"}}},
        {"a function reads the elements of its ARRAY input", "functions", 1, R"(
FUNCTION SumArr : DINT
VAR_INPUT a : ARRAY[1..3] OF DINT; END_VAR
SumArr := a[1] + a[2] * 10 + a[3] * 100;
END_FUNCTION
PROGRAM FnArr
VAR v : ARRAY[1..3] OF DINT; r : DINT; END_VAR
v[1] := 1; v[2] := 2; v[3] := 4;
r := SumArr(v);      (* 1 + 20 + 400 *)
END_PROGRAM
)",
         {{"r", "421"}}},
        {"a function sums the INT elements of each array it is given", "functions", 1, R"(
FUNCTION SumInt : INT
VAR_INPUT a : ARRAY[1..3] OF INT; END_VAR
SumInt := a[1] + a[2] + a[3];
END_FUNCTION
PROGRAM FnArrInt
VAR u, w : ARRAY[1..3] OF INT; r1, r2 : INT; END_VAR
u[1] := 1; u[2] := 2; u[3] := 3;
w[1] := -5; w[2] := 100; w[3] := 7;
r1 := SumInt(u);     (* 1 + 2 + 3 *)
r2 := SumInt(w);     (* -5 + 100 + 7: the second call reads its own array *)
END_PROGRAM
)",
         {{"r1", "6"}, {"r2", "102"}}},

        // --- blocks inside blocks ----------------------------------------
        {"user blocks inside a user block", "blocks", 4, R"(
FUNCTION_BLOCK Acc
VAR_INPUT Step : DINT; END_VAR
VAR_OUTPUT Total : DINT; END_VAR
Total := Total + Step;
END_FUNCTION_BLOCK
FUNCTION_BLOCK Twice
VAR_INPUT X : DINT; END_VAR
VAR_OUTPUT S1, S2 : DINT; END_VAR
VAR A1, A2 : Acc; END_VAR
A1(Step := X);
A2(Step := X * 2);
S1 := A1.Total;
S2 := A2.Total;
END_FUNCTION_BLOCK
PROGRAM FbInner
VAR t : Twice; k, s1, s2 : DINT; END_VAR
k := k + 1;
t(X := k);
s1 := t.S1;    (* 1 + 2 + 3 + 4 = 10 *)
s2 := t.S2;    (* twice that: 20 *)
END_PROGRAM
)",
         {{"k", "4"}, {"s1", "10"}, {"s2", "20"}, {"t.S1", "10"}}},

        {"an array output of a block read whole", "blocks", 1, R"(
FUNCTION_BLOCK Fill3
VAR_INPUT Base : DINT; END_VAR
VAR_OUTPUT Out : ARRAY[1..3] OF DINT; END_VAR
Out[1] := Base;
Out[2] := Base * 2;
Out[3] := Base * 3;
END_FUNCTION_BLOCK
PROGRAM FbArrOut
VAR f : Fill3; arr : ARRAY[1..3] OF DINT; r : DINT; END_VAR
f(Base := 4);
arr := f.Out;
r := arr[1] * 10000 + arr[2] * 100 + arr[3];   (* 4, 8, 12: 40812 *)
END_PROGRAM
)",
         {{"r", "40812"}, {"arr[3]", "12"}}},

        {"standard functions in a block and in a function", "blocks", 4, R"(
FUNCTION_BLOCK Peak
VAR_INPUT X : DINT; END_VAR
VAR_OUTPUT M : DINT; END_VAR
M := MAX(M, ABS(X));
END_FUNCTION_BLOCK
FUNCTION Dist : DINT
VAR_INPUT a, b : DINT; END_VAR
Dist := ABS(a - b);
END_FUNCTION
PROGRAM FbPeak
VAR pk : Peak; k, d : DINT; END_VAR
k := k + 1;
pk(X := 3 - k * 2);    (* 1, -1, -3, -5: the largest magnitude is 5 *)
d := Dist(2, 9);       (* 7 *)
END_PROGRAM
)",
         {{"pk.M", "5"}, {"d", "7"}}},

        // --- structures and arrays ---------------------------------------
        {"INT members of a structure with literals", "structures", 1, R"(
TYPE PtI : STRUCT x : INT; y : INT; END_STRUCT; END_TYPE
PROGRAM StructInt
VAR p : PtI; r : INT; END_VAR
p.x := 21;
p.y := p.x * 2 - 1;  (* 41 *)
r := p.y;
END_PROGRAM
)",
         {{"p.x", "21"}, {"p.y", "41"}, {"r", "41"}}},
        {"an array member of a structure and a named array type", "structures", 1, R"(
TYPE Vec3 : ARRAY[1..3] OF DINT; END_TYPE
TYPE Holder : STRUCT n : DINT; v : Vec3; END_STRUCT; END_TYPE
PROGRAM ArrNamed
VAR s : Holder; w : Vec3; k, r1, r2 : DINT; END_VAR
k := 2;
s.n := 5;
s.v[k] := 7;
s.v[3] := s.v[k] * 2;  (* 14 *)
w[1] := s.v[3] + 1;    (* 15 *)
r1 := s.v[3];
r2 := w[1];
END_PROGRAM
)",
         {{"s.n", "5"}, {"s.v[2]", "7"}, {"s.v[3]", "14"}, {"w[1]", "15"}, {"r1", "14"}, {"r2", "15"}}},

        {"standard functions of members and elements", "structures", 1, R"(
TYPE PtF : STRUCT x : DINT; y : DINT; END_STRUCT; END_TYPE
PROGRAM StructFn
VAR p : PtF; v : ARRAY[1..3] OF DINT; a, m, e : DINT; END_VAR
p.x := -4;
p.y := 9;
v[2] := -7;
a := ABS(p.x);          (* 4 *)
m := MAX(p.x, p.y);     (* 9 *)
e := ABS(v[2]);         (* 7 *)
END_PROGRAM
)",
         {{"a", "4"}, {"m", "9"}, {"e", "7"}}},

        // --- literals ----------------------------------------------------
        {"real literals and initial values are the nearest value of their type", "literals", 1, R"(
PROGRAM LitNearest
VAR a, b, c, p : REAL; d : LREAL; ia : REAL := 0.001; id : LREAL := 0.07; END_VAR
a := 0.001;          (* the nearest REAL, 0.001000000047497451 *)
b := 1.0E-3;
c := 2.61;           (* 2.6099999 *)
p := 0.001 * 1000.0; (* 1.0000000475 rounds to the REAL 1.0 *)
d := 0.07;           (* the nearest LREAL, 0.070000000000000007 *)
END_PROGRAM
)",
         {{"a", "0.001"}, {"b", "0.001"}, {"c", "2.61"}, {"p", "1.0"}, {"d", "0.07"},
          {"ia", "0.001"}, {"id", "0.07"}}},
        {"a constant expression assigned to an LREAL is computed in LREAL", "literals", 1, R"(
PROGRAM LitLreal
VAR third : LREAL; rthird : REAL; END_VAR
third := 1.0 / 3.0;   (* 0.3333333333333333, not the REAL 0.3333333432674408 *)
rthird := 1.0 / 3.0;  (* the REAL nearest a third *)
END_PROGRAM
)",
         {{"third", "0.3333333333333333"}, {"rthird", "0.33333334"}}},

        // --- standard functions ------------------------------------------
        {"numeric standard functions of REAL", "standard functions", 1, R"(
PROGRAM SfReal
VAR x, a, s, m, n, ex : REAL; t : DINT; END_VAR
x := -4.0;
a := ABS(x);               (* 4 *)
s := SQRT(a);              (* 2 *)
m := MAX(x, 1.0);          (* 1 *)
n := MIN(x, 1.0, 3.0);     (* -4 *)
ex := EXPT(s, 3);          (* 8 *)
t := TRUNC(x + 1.3);       (* TRUNC(-2.7): -2, toward zero *)
END_PROGRAM
)",
         {{"a", "4.0"}, {"s", "2.0"}, {"m", "1.0"}, {"n", "-4.0"}, {"ex", "8.0"}, {"t", "-2"}}},
        {"transcendental standard functions and calls inside an expression", "standard functions", 1, R"(
PROGRAM SfExpr
VAR x, a, y, l, e, sn, cs : REAL; END_VAR
x := -4.0;
a := 4.0;
y := ABS(x) + SQRT(a) + MAX(x, 1.0);  (* 4 + 2 + 1 *)
l := LN(1.0);              (* 0 *)
e := EXP(0.0);             (* 1 *)
sn := SIN(0.0);            (* 0 *)
cs := COS(0.0);            (* 1 *)
END_PROGRAM
)",
         {{"y", "7.0"}, {"l", "0.0"}, {"e", "1.0"}, {"sn", "0.0"}, {"cs", "1.0"}}},
        {"integer and selection standard functions", "standard functions", 1, R"(
PROGRAM SfInt
VAR i, j, k : INT; d, q, lim, g, mu : DINT; END_VAR
i := -7;
j := ABS(i);                  (* 7 *)
k := MOD(i, 3);               (* -7 - (-7 / 3) * 3 = -1 *)
d := 17;
q := MOD(d, 5);               (* 2 *)
lim := LIMIT(0, d, 10);       (* 10 *)
g := SEL(TRUE, 1, 2);         (* G TRUE selects IN1: 2 *)
mu := MUX(2, 10, 20, 30, 40); (* K 2 selects IN2: 30 *)
END_PROGRAM
)",
         {{"j", "7"}, {"k", "-1"}, {"q", "2"}, {"lim", "10"}, {"g", "2"}, {"mu", "30"}}},
        {"bit-string standard functions", "standard functions", 1, R"(
PROGRAM SfBits
VAR w, sl, sh, rl, rr : UDINT; b0, b : USINT; END_VAR
w := 16#80000001;
sl := SHL(w, 1);              (* 16#00000002 *)
sh := SHR(w, 4);              (* 16#08000000 *)
rl := ROL(w, 1);              (* 16#00000003 *)
rr := ROR(w, 4);              (* 16#18000000 *)
b0 := 16#81;
b := ROL(b0, 3);              (* 2#1000_0001 rotated by 3 in 8 bits: 2#0000_1100 *)
END_PROGRAM
)",
         {{"sl", "16#2"}, {"sh", "16#8000000"}, {"rl", "16#3"}, {"rr", "16#18000000"}, {"b", "16#0C"}}},
        {"MOD and LIMIT of INT", "standard functions", 1, R"(
PROGRAM SfSmall3
VAR i, k, m : INT; END_VAR
i := 17;
k := MOD(i, 5);          (* 2 *)
m := LIMIT(0, i, 10);    (* 10 *)
END_PROGRAM
)",
         {{"k", "2"}, {"m", "10"}}},
        {"the other numeric and string functions of the library", "standard functions", 1, R"(
PROGRAM SfRest
VAR lg, tn, asn, acs, atn : REAL; mv : DINT; ln2, fd : INT; r, ins, del, rep : STRING; END_VAR
lg := LOG(100.0);                     (* 2 *)
tn := TAN(0.0);                       (* 0 *)
asn := ASIN(0.0);                     (* 0 *)
acs := ACOS(1.0);                     (* 0 *)
atn := ATAN(0.0);                     (* 0 *)
mv := MOVE(5);                        (* 5 *)
ln2 := LEN('abcdef');                 (* 6 *)
r := RIGHT('abcdef', 2);              (* 'ef' *)
ins := INSERT('abef', 'cd', 2);       (* after the 2nd character: 'abcdef' *)
del := DELETE('abcdef', 2, 3);        (* 2 characters from the 3rd: 'abef' *)
rep := REPLACE('abcdef', 'XY', 3, 2); (* 3 characters from the 2nd become 'XY': 'aXYef' *)
fd := FIND('abcdef', 'cd');           (* 3 *)
END_PROGRAM
)",
         {{"lg", "2.0"}, {"tn", "0.0"}, {"asn", "0.0"}, {"acs", "0.0"}, {"atn", "0.0"}, {"mv", "5"},
          {"ln2", "6"}, {"r", "'ef'"}, {"ins", "'abcdef'"}, {"del", "'abef'"}, {"rep", "'aXYef'"}, {"fd", "3"}}},
        // The library's answers at the edges of its inputs (the simulator's
        // semantics document): a selector beyond the last input selects IN0,
        // lengths beyond the string take what there is, a position beyond it
        // gives '', a shift beyond the width gives 0, a result longer than
        // the variable is cut at its capacity.
        {"standard functions at the edges of their inputs", "standard functions", 1, R"(
PROGRAM SfEdge
VAR k, m : DINT; s1, s2, s3 : STRING; w : STRING(4); b, sh : BYTE; END_VAR
k := 7;
m := MUX(k, 10, 20, 30);     (* 10 *)
s1 := LEFT('abc', 10);       (* 'abc' *)
s2 := MID('abcdef', 5, 3);   (* from the 3rd, fewer at the end: 'cdef' *)
s3 := MID('abc', 1, 4);      (* '' *)
b := 16#81;
sh := SHL(b, 9);             (* 0 *)
w := CONCAT('abc', 'def');   (* 'abcd' *)
END_PROGRAM
)",
         {{"m", "10"}, {"s1", "'abc'"}, {"s2", "'cdef'"}, {"s3", "''"}, {"sh", "0"}, {"w", "'abcd'"}}},
        // AND, OR, XOR and NOT are operator words of ST, not function names.
        {"the operators of the library called as functions", "standard functions", 1, R"(
PROGRAM SfOps
VAR a, m, d, q : DINT; gt3, ge3, eq2, le2, lt3, ne2 : BOOL; END_VAR
a := ADD(1, 2, 3);                    (* 6 *)
m := MUL(2, 3, 4);                    (* 24 *)
d := SUB(10, 4);                      (* 6 *)
q := DIV(17, 5);                      (* 3 *)
gt3 := GT(3, 2, 1);                   (* a decreasing sequence: TRUE *)
ge3 := GE(3, 3, 4);                   (* 3 >= 3 but 3 < 4: FALSE *)
eq2 := EQ(2, 2);                      (* TRUE *)
le2 := LE(1, 2, 2);                   (* TRUE *)
lt3 := LT(1, 2, 2);                   (* 2 < 2 fails: FALSE *)
ne2 := NE(1, 2);                      (* TRUE *)
END_PROGRAM
)",
         {{"a", "6"}, {"m", "24"}, {"d", "6"}, {"q", "3"},
          {"gt3", "TRUE"}, {"ge3", "FALSE"}, {"eq2", "TRUE"}, {"le2", "TRUE"}, {"lt3", "FALSE"}, {"ne2", "TRUE"}}},
        {"string functions with INT counts and CONCAT of four inputs", "standard functions", 1, R"(
PROGRAM SfStr
VAR s, l, m, c : STRING; n : INT; END_VAR
s := 'abcdef';
n := 3;
l := LEFT(s, n);                  (* 'abc' *)
m := MID(s, 2, n);                (* 2 characters from the 3rd: 'cd' *)
c := CONCAT('a', 'b', 'c', 'd');  (* 'abcd' *)
END_PROGRAM
)",
         {{"l", "'abc'"}, {"m", "'cd'"}, {"c", "'abcd'"}}},
        {"user functions leave the caller's inputs and constants alone", "functions", 2, R"(
FUNCTION Sq2 : DINT
VAR_INPUT x : DINT; END_VAR
Sq2 := x * x;
END_FUNCTION
FUNCTION Quad : DINT
VAR_INPUT y : DINT; END_VAR
Quad := Sq2(Sq2(y));   (* a function calling a function: y to the 4th *)
END_FUNCTION
FUNCTION IsBig : BOOL
VAR_INPUT v : DINT; END_VAR
IsBig := v > 1;
END_FUNCTION
PROGRAM FnKeep
VAR c, r, k, q, z : DINT; big : BOOL; END_VAR
c := c + 1;            (* 2 after 2 cycles *)
r := Sq2(3);           (* 9 *)
k := 3;                (* the constant 3 is still 3 after the call *)
q := Sq2(c) + Sq2(2);  (* 4 + 4 *)
z := Quad(2);          (* 16 *)
big := IsBig(c);       (* 2 > 1 *)
END_PROGRAM
)",
         {{"c", "2"}, {"r", "9"}, {"k", "3"}, {"q", "8"}, {"z", "16"}, {"big", "TRUE"}}},
        // A function's VAR variables are its own read/write locals, not
        // parameters of its calls.
        {"a function's local variables are read and written", "functions", 2, R"(
FUNCTION SumTo : DINT
VAR_INPUT n : DINT; END_VAR
VAR i : DINT; s : DINT; END_VAR
s := 0;
FOR i := 1 TO n DO s := s + i; END_FOR;
SumTo := s;
END_FUNCTION
PROGRAM FnLocal
VAR r, r0 : DINT; END_VAR
r := SumTo(4);         (* 1 + 2 + 3 + 4 *)
r0 := SumTo(0);        (* the loop does not run: 0 *)
END_PROGRAM
)",
         {{"r", "10"}, {"r0", "0"}}},
        // A resource keeps its functions' states unless its properties say
        // otherwise: a local starts from its initial value once, and each
        // call goes on from what the previous one left.
        {"a function's locals keep their values from call to call", "functions", 2, R"(
FUNCTION AddTo : DINT
VAR_INPUT d : DINT; END_VAR
VAR acc : DINT := 100; k : DINT; END_VAR
acc := acc + d;
k := k + 1;
AddTo := acc * 10 + k;
END_FUNCTION
PROGRAM FnState
VAR a1, a2 : DINT; END_VAR
a1 := AddTo(5);        (* cycle 1: 105 and 1; cycle 2: 117 and 3 *)
a2 := AddTo(7);        (* cycle 1: 112 and 2; cycle 2: 124 and 4 *)
END_PROGRAM
)",
         {{"a1", "1173"}, {"a2", "1244"}}},
        // A bit of a block's own WORD and DWORD member is written in the
        // instance the block runs for.
        {"bits of a block's own WORD and DWORD members are written", "user blocks", 1, R"(
FUNCTION_BLOCK FBIT
VAR_INPUT b : BOOL; END_VAR
VAR_OUTPUT X : WORD; D : DWORD; t : BOOL; END_VAR
X.0 := b;
X.3 := TRUE;
D.31 := b;
D.1 := NOT b;
t := X.3;
END_FUNCTION_BLOCK
PROGRAM UbBits
VAR i1, i2 : FBIT; END_VAR
i1(b := TRUE);
i2(b := FALSE);
END_PROGRAM
)",
         {{"i1.X", "16#9"}, {"i1.D", "16#80000000"}, {"i1.t", "TRUE"}, {"i2.X", "16#8"},
          {"i2.D", "16#2"}}},
        // An untyped literal takes its type from the call's destination or
        // from the other inputs, as one INT variable among them gives it.
        {"generic functions of literals only take the destination's type", "standard functions", 1, R"(
FUNCTION TwiceD : DINT
VAR_INPUT x : DINT; END_VAR
TwiceD := x * 2;
END_FUNCTION
PROGRAM GenLit
VAR mx, mn, lm, sl, mu, mv, cv : INT; sx : SINT; bx : BYTE; dx : DINT; END_VAR
mx := MAX(3, 5);
mn := MIN(3, -2);
lm := LIMIT(0, 12, 10);
sl := SEL(TRUE, 1, 2);
mu := MUX(2, 10, 20, 30);
mv := MAX(mx, 7) + MIN(100, 200);
sx := MAX(-3, 5);
bx := MAX(16#10, 200);
dx := MAX(70000, 2);
cv := ANY_TO_INT(TwiceD(MAX(3, 5)));   (* in a DINT input, a DINT call *)
END_PROGRAM
)",
         {{"mx", "5"}, {"mn", "-2"}, {"lm", "10"}, {"sl", "2"}, {"mu", "30"}, {"mv", "107"},
          {"sx", "5"}, {"bx", "200"}, {"dx", "70000"}, {"cv", "10"}}},
        // A structured input is handed on to another function as the
        // caller got it, from a function as from a block.
        {"a function hands its structured input on to a function", "functions", 1, R"(
TYPE V3 : STRUCT X : REAL; Y : REAL; Z : REAL; END_STRUCT; END_TYPE
FUNCTION GX : REAL
VAR_INPUT A : V3; END_VAR
GX := A.X + A.Y;
END_FUNCTION
FUNCTION FSTRUCT : REAL
VAR_INPUT A : V3; END_VAR
FSTRUCT := GX(A);
END_FUNCTION
PROGRAM StPass
VAR va : V3; r1, r2 : REAL; END_VAR
va.X := 1.0; va.Y := 2.0; va.Z := 2.0;
r1 := GX(va);          (* 3 *)
r2 := FSTRUCT(va);     (* 3: the same structure, one call further *)
END_PROGRAM
)",
         {{"r1", "3.0"}, {"r2", "3.0"}}},
        {"a block hands its structured members on to a function", "functions", 1, R"(
FUNCTION_BLOCK FbPass
VAR_INPUT A : V3; END_VAR
VAR_OUTPUT R, L : REAL; END_VAR
VAR w : V3; END_VAR
R := GX(A);
w.X := 10.0; w.Y := A.Z * 10.0;
L := GX(w);
END_FUNCTION_BLOCK
PROGRAM FbPassP
VAR va : V3; fb : FbPass; r3, r4 : REAL; END_VAR
va.X := 1.0; va.Y := 2.0; va.Z := 2.0;
fb(A := va);
r3 := fb.R;            (* 3 *)
r4 := fb.L;            (* 10 + 20 *)
END_PROGRAM
)",
         {{"r3", "3.0"}, {"r4", "30.0"}}},
        // Every instance of a block starts with the declared values of its
        // members, instances inside instances as well.
        {"the members of a block start with their declared values", "user blocks", 2, R"(
FUNCTION_BLOCK FBI
VAR_INPUT A : REAL; G : REAL := 2.0; END_VAR
VAR_OUTPUT Y, Z : REAL; END_VAR
VAR s : REAL := 1.5; tag : STRING(8) := 'abc'; END_VAR
Y := A * s;
Z := G;
END_FUNCTION_BLOCK
FUNCTION_BLOCK CntI
VAR_OUTPUT cnt : INT := -1; first, last : DINT; END_VAR
VAR step : DINT := 10; span : TIME := T#2s; on : BOOL := TRUE; END_VAR
VAR row : ARRAY[1..3] OF DINT := [4, 2(7)]; END_VAR
cnt := cnt + 1;
step := step + 1;
first := row[1];
last := row[3];
END_FUNCTION_BLOCK
PROGRAM UbInit
VAR f, f2 : FBI; k1, k2 : CntI; y, z : REAL; n1, n2 : INT; END_VAR
f(A := 2.0, G := 5.0);
y := f.Y;              (* 2 * 1.5 *)
z := f.Z;              (* 5 *)
k1();
n1 := k1.cnt;          (* -1 + 2 *)
n2 := k2.cnt;          (* never called: its declared -1 *)
END_PROGRAM
)",
         {{"y", "3.0"}, {"z", "5.0"}, {"f2.G", "2.0"}, {"f2.s", "1.5"}, {"n1", "1"}, {"n2", "-1"},
          {"k1.step", "12"}, {"k2.on", "TRUE"}, {"k2.span", "T#2s"}, {"f2.tag", "'abc'"},
          {"k1.first", "4"}, {"k1.last", "7"}}},
        {"instances inside a block start with their declared values", "user blocks", 2, R"(
FUNCTION_BLOCK HoldI
VAR_OUTPUT y : REAL; n : INT; END_VAR
VAR inner : FBI; c : CntI; END_VAR
inner(A := 4.0, G := 1.0);
y := inner.Y;
c();
n := c.cnt;
END_FUNCTION_BLOCK
PROGRAM UbInitIn
VAR h : HoldI; END_VAR
h();
END_PROGRAM
)",
         {{"h.y", "6.0"}, {"h.n", "1"}, {"h.c.step", "12"}, {"h.inner.s", "1.5"}}},
        {"TIME wraps in its 32 bits", "time", 1, R"(
PROGRAM TmWrap
VAR a, b, s, d : TIME; END_VAR
a := T#23h;
b := T#2h;
s := a + b;            (* 25 h: 90,000,000 ms, no wrap at one day *)
d := b - a;            (* -21 h: 75,600,000 ms below 2^32 *)
END_PROGRAM
)",
         {{"s", "T#90000000ms"}, {"d", "T#-21h"}}},
        {"more halves and ties of real to integer", "conversions", 1, R"(
PROGRAM CvTies
VAR i1 : INT; d1, d2 : DINT; x : REAL; y : LREAL; END_VAR
x := -3.5;
y := 4.5;
i1 := ANY_TO_INT(x);    (* -4, the even one *)
d1 := ANY_TO_DINT(y);   (* 4 *)
d2 := ANY_TO_DINT(2.6); (* 3, not a half: the nearest *)
END_PROGRAM
)",
         {{"i1", "-4"}, {"d1", "4"}, {"d2", "3"}}},

        // --- arrays of strings ----------------------------------------------
        // An element of an array of strings lies a whole string's storage
        // (its length and its header) after the one before it: every
        // element written holds its own value, and the variables declared
        // around the array keep theirs.
        {"every element of an array of strings in a program", "string arrays", 1, R"(
PROGRAM SaProg
VAR g1 : STRING := 'g1'; sa : ARRAY[0..2] OF STRING; g2 : STRING := 'g2';
    n1 : DINT := 11; s8 : ARRAY[1..3] OF STRING(8); n2 : DINT := 22;
    si : ARRAY[0..2] OF STRING(4) := ['p', 'qq', 'rrr']; n3 : DINT := 33;
    long : STRING := 'abcdefghijk'; s1, s2, s3 : STRING; same1, same2 : BOOL; i : DINT; END_VAR
sa[0] := 'x'; sa[1] := 'yy'; sa[2] := 'zzz';
same1 := sa[1] = 'yy';
s1 := sa[1];
FOR i := 1 TO 3 DO s8[i] := long; END_FOR;   (* each cut at its 8 characters *)
i := 2;
s8[i] := 'k';
same2 := s8[3] = 'abcdefgh';
s2 := si[2];                                 (* an element's initial value *)
s3 := s8[i];
END_PROGRAM
)",
         {{"sa[0]", "'x'"}, {"sa[1]", "'yy'"}, {"sa[2]", "'zzz'"}, {"same1", "TRUE"}, {"s1", "'yy'"},
          {"s8[1]", "'abcdefgh'"}, {"s8[2]", "'k'"}, {"s8[3]", "'abcdefgh'"}, {"same2", "TRUE"}, {"s3", "'k'"},
          {"si[0]", "'p'"}, {"si[1]", "'qq'"}, {"si[2]", "'rrr'"}, {"s2", "'rrr'"},
          {"g1", "'g1'"}, {"g2", "'g2'"}, {"n1", "11"}, {"n2", "22"}, {"n3", "33"}, {"long", "'abcdefghijk'"}}},
        // Two dimensions: the loops write each element the next name of a
        // list read by a variable index, then one element by constants.
        {"every element of a two-dimensional array of strings", "string arrays", 1, R"(
PROGRAM SaGrid
VAR m1 : DINT := 5; sm : ARRAY[1..2, 0..2] OF STRING(5); m2 : DINT := 6;
    names : ARRAY[0..5] OF STRING(3) := ['a', 'bb', 'ccc', 'd', 'ee', 'fff'];
    i, j, k : DINT; c : STRING(5); END_VAR
k := 0;
FOR i := 1 TO 2 DO
    FOR j := 0 TO 2 DO
        sm[i, j] := names[k];
        k := k + 1;
    END_FOR;
END_FOR;
sm[2, 1] := 'const';
c := sm[1, 2];
END_PROGRAM
)",
         {{"sm[1,0]", "'a'"}, {"sm[1,1]", "'bb'"}, {"sm[1,2]", "'ccc'"}, {"sm[2,0]", "'d'"}, {"sm[2,1]", "'const'"},
          {"sm[2,2]", "'fff'"}, {"c", "'ccc'"}, {"m1", "5"}, {"m2", "6"}, {"names[5]", "'fff'"}}},
        // In a function: its locals around the array keep their values; the
        // result counts what the elements hold (1 + 20 + 600 + 1000 + 20000).
        {"every element of an array of strings in a function", "string arrays", 1, R"(
FUNCTION SAFN : DINT
VAR_INPUT k : DINT; END_VAR
VAR g1 : DINT; t : ARRAY[1..3] OF STRING(6); g2 : DINT; j, r : DINT; END_VAR
g1 := 1; g2 := 2; r := 0;
t[1] := 'a';
FOR j := 2 TO 3 DO t[j] := 'bbbbbb'; END_FOR;
t[k] := 'cc';
IF t[1] = 'a' THEN r := r + 1; END_IF;
IF t[2] = 'cc' THEN r := r + 20; END_IF;
IF t[3] = 'bbbbbb' THEN r := r + 600; END_IF;
SAFN := r + g1 * 1000 + g2 * 10000;
END_FUNCTION
PROGRAM SaFnProg
VAR res : DINT; END_VAR
res := SAFN(2);
END_PROGRAM
)",
         {{"res", "21621"}}},
        // In a block: an element by its input's index and one by a constant;
        // the others keep their initial values, and so do the locals around.
        {"every element of an array of strings in a block", "string arrays", 1, R"(
FUNCTION_BLOCK SABLK
VAR_INPUT k : DINT; END_VAR
VAR_OUTPUT first, picked : STRING(6); n : DINT; END_VAR
VAR before : DINT := 7; names : ARRAY[0..3] OF STRING(6) := ['n0', 'n1', 'n2', 'n3']; after : DINT := 8; j : DINT; END_VAR
names[k] := 'kk';
FOR j := 0 TO 3 DO
    IF names[j] = 'kk' THEN n := n + 1; END_IF;
END_FOR;
names[3] := 'last';
first := names[0];
picked := names[k];
END_FUNCTION_BLOCK
PROGRAM SaBlkProg
VAR b : SABLK; m : DINT := 3; END_VAR
b(k := 2);
END_PROGRAM
)",
         {{"b.names[0]", "'n0'"}, {"b.names[1]", "'n1'"}, {"b.names[2]", "'kk'"}, {"b.names[3]", "'last'"},
          {"b.first", "'n0'"}, {"b.picked", "'kk'"}, {"b.n", "1"}, {"b.before", "7"}, {"b.after", "8"}, {"m", "3"}}},
        // A structure's array of strings, in a variable and in an element of
        // an array of structures: the members after it keep their values.
        {"every element of an array of strings in a structure", "string arrays", 1, R"(
TYPE SaNames : ARRAY[1..3] OF STRING(4); END_TYPE
TYPE SaRec : STRUCT id : DINT; names : SaNames; tail : DINT; END_STRUCT; END_TYPE
TYPE SaRecs : ARRAY[1..2] OF SaRec; END_TYPE
PROGRAM SaInRec
VAR r : SaRec; recs : SaRecs; i : DINT; got : STRING(4); after : DINT := 9; END_VAR
r.id := 1; r.tail := 2;
FOR i := 1 TO 3 DO r.names[i] := 'nm'; END_FOR;
r.names[3] := 'zz';
got := r.names[2];
recs[1].tail := 4; recs[2].tail := 5;
FOR i := 1 TO 3 DO recs[2].names[i] := 'ab'; END_FOR;
recs[2].names[1] := 'q';
END_PROGRAM
)",
         {{"r.id", "1"}, {"r.tail", "2"}, {"r.names[1]", "'nm'"}, {"r.names[2]", "'nm'"}, {"r.names[3]", "'zz'"},
          {"got", "'nm'"}, {"recs[2].names[1]", "'q'"}, {"recs[2].names[3]", "'ab'"}, {"recs[1].tail", "4"},
          {"recs[2].tail", "5"}, {"recs[2].id", "0"}, {"recs[1].names[3]", "''"}, {"after", "9"}}},

        // Rows of strings: an array whose elements are arrays of strings, its
        // rows written by a constant and a variable index and copied whole.
        {"every element of an array of rows of strings", "string arrays", 1, R"(
TYPE SaRow : ARRAY[1..2] OF STRING(4); END_TYPE
TYPE SaTab : ARRAY[1..3] OF SaRow; END_TYPE
PROGRAM SaRows
VAR p1 : DINT := 1; tab : SaTab; p2 : DINT := 2; row : SaRow; i, j : DINT; got : STRING(4); END_VAR
FOR i := 1 TO 3 DO
    FOR j := 1 TO 2 DO tab[i][j] := 'ab'; END_FOR;
END_FOR;
tab[2][1] := 'cd';
row := tab[2];
tab[3] := row;
i := 3;
tab[i][2] := 'ef';
got := tab[3][1];
END_PROGRAM
)",
         {{"tab[1][1]", "'ab'"}, {"tab[1][2]", "'ab'"}, {"tab[2][1]", "'cd'"}, {"tab[2][2]", "'ab'"},
          {"tab[3][1]", "'cd'"}, {"tab[3][2]", "'ef'"}, {"row[1]", "'cd'"}, {"got", "'cd'"}, {"p1", "1"}, {"p2", "2"}}},

        // --- eight-byte members ---------------------------------------------
        // LREAL, LINT and ULINT members after 1-, 2- and 4-byte ones lie where
        // the symbols file puts them, in the Structured-C code as in the
        // simulator: a block's with their initial values, a structure's and
        // those of an element of an array of structures.
        {"eight-byte members after shorter ones", "eight-byte members", 1, R"(
TYPE WdRec : STRUCT i : INT; r : LREAL; l : LINT; b : BOOL; u : ULINT; END_STRUCT; END_TYPE
TYPE WdRecs : ARRAY[1..3] OF WdRec; END_TYPE
FUNCTION_BLOCK WDBLK
VAR_OUTPUT i : INT := 7; r : LREAL := 1.25; l : LINT := 123456789012; END_VAR
VAR b : BOOL := TRUE; u : ULINT := 9000000000; d : DINT := -5; r2 : LREAL := -0.5; k : SINT := 3; l2 : LINT; END_VAR
r2 := r * 2.0;       (* 2.5 *)
l2 := l + 1;         (* 123456789013 *)
END_FUNCTION_BLOCK
PROGRAM WdProg
VAR w : WDBLK; rec : WdRec; recs : WdRecs; x : INT := 1; y : LREAL := 1.25; z : LINT := 123456789012;
    rr, r3 : LREAL; ll : LINT; END_VAR
w();
rr := w.r;           (* 1.25 *)
ll := w.l;           (* 123456789012 *)
rec.i := 2; rec.r := y; rec.l := z; rec.b := TRUE; rec.u := 5;
recs[2].r := 0.75; recs[2].l := -3; recs[3].u := 18000000000; recs[1].i := -1;
r3 := recs[2].r + rec.r;   (* 2.0 *)
END_PROGRAM
)",
         {{"rr", "1.25"}, {"ll", "123456789012"}, {"w.r2", "2.5"}, {"w.l2", "123456789013"}, {"w.u", "9000000000"},
          {"w.d", "-5"}, {"w.k", "3"}, {"w.i", "7"}, {"w.b", "TRUE"}, {"rec.i", "2"}, {"rec.r", "1.25"},
          {"rec.l", "123456789012"}, {"rec.b", "TRUE"}, {"rec.u", "5"}, {"recs[2].r", "0.75"}, {"recs[2].l", "-3"},
          {"recs[3].u", "18000000000"}, {"recs[1].i", "-1"}, {"recs[2].u", "0"}, {"r3", "2.0"}, {"x", "1"},
          {"y", "1.25"}, {"z", "123456789012"}}},

        // --- whole structures and arrays copied ---------------------------
        // A structured input of a function is the caller's value: copied
        // whole into a local, a member or an element, it gives the values
        // the caller put into it.
        {"a function copies its structured and array inputs whole", "structure copies", 1, R"(
TYPE P2 : STRUCT A : REAL; B : REAL; END_STRUCT; END_TYPE
TYPE D3 : ARRAY[1..3] OF DINT; END_TYPE
TYPE N2 : STRUCT k : DINT; p : P2; END_STRUCT; END_TYPE
TYPE P2Pair : ARRAY[1..2] OF P2; END_TYPE
FUNCTION SUMP : REAL
VAR_INPUT IN1 : P2; END_VAR
VAR w : P2; END_VAR
w := IN1;
SUMP := w.A + w.B;
END_FUNCTION
FUNCTION SUMD : DINT
VAR_INPUT IN1 : D3; END_VAR
VAR w : D3; END_VAR
w := IN1;
SUMD := w[1] + w[2] * 10 + w[3] * 100;
END_FUNCTION
FUNCTION SUMN : REAL
VAR_INPUT IN1 : P2; END_VAR
VAR n : N2; t : P2Pair; END_VAR
n.k := 4;
n.p := IN1;
t[2] := IN1;
SUMN := n.p.A * 10.0 + t[2].B + ANY_TO_REAL(n.k);
END_FUNCTION
PROGRAM CpFnIn
VAR q : P2; d : D3; r, r2 : REAL; s : DINT; END_VAR
q.A := 1.5; q.B := 2.0;
r := SUMP(q);          (* 1.5 + 2.0 *)
d[1] := 1; d[2] := 2; d[3] := 3;
s := SUMD(d);          (* 1 + 20 + 300 *)
r2 := SUMN(q);         (* 15.0 + 2.0 + 4.0 *)
END_PROGRAM
)",
         {{"r", "3.5"}, {"s", "321"}, {"r2", "21.0"}}},
        // Inside a block: a structured local copied to another, and the
        // structured input to the structured output, which the program reads.
        {"a block copies whole structures", "structure copies", 1, R"(
FUNCTION_BLOCK CpBlk
VAR_INPUT INP : P2; END_VAR
VAR_OUTPUT OUTP : P2; SUM : REAL; END_VAR
VAR a, b : P2; ta, tb : ARRAY[1..3] OF DINT; END_VAR
a.A := INP.B;
a.B := 4.0;
b := a;
a.B := 0.0;            (* b keeps its own copy *)
OUTP := INP;
ta[2] := 30;
tb := ta;
ta[2] := 0;
SUM := b.A + b.B + ANY_TO_REAL(tb[2]);   (* 2.0 + 4.0 + 30.0 *)
END_FUNCTION_BLOCK
PROGRAM CpFb
VAR q, o : P2; f : CpBlk; s, x, y : REAL; END_VAR
q.A := 1.5; q.B := 2.0;
f(INP := q);
o := f.OUTP;
x := o.A;              (* 1.5 *)
y := f.OUTP.B;         (* 2.0 *)
s := f.SUM;
END_PROGRAM
)",
         {{"x", "1.5"}, {"y", "2.0"}, {"s", "36.0"}, {"f.OUTP.A", "1.5"}, {"f.b.B", "4.0"}, {"f.tb[2]", "30"}}},
        // A structured argument that is an element of an array or a member
        // of a structure is passed as a whole variable is, to a function (by
        // name and by position) and to the input of an instance. pa[2] is
        // (3.0, 4.0), h.p (0.5, 0.25).
        {"elements and members as structured arguments", "structure copies", 1, R"(
TYPE ArP2 : ARRAY[1..3] OF P2; END_TYPE
TYPE ArHold : STRUCT k : DINT; p : P2; END_STRUCT; END_TYPE
FUNCTION ARGP : REAL
VAR_INPUT IN1 : P2; END_VAR
ARGP := IN1.A * 10.0 + IN1.B;
END_FUNCTION
FUNCTION_BLOCK ArgBlk
VAR_INPUT INP : P2; END_VAR
VAR_OUTPUT S : REAL; END_VAR
S := INP.A + INP.B * 100.0;
END_FUNCTION_BLOCK
PROGRAM CpArgs
VAR pa : ArP2; h : ArHold; i : DINT; f1, f2 : ArgBlk; r1, r2, r3, r4 : REAL; END_VAR
pa[2].A := 3.0; pa[2].B := 4.0;
h.p.A := 0.5; h.p.B := 0.25;
i := 2;
r1 := ARGP(IN1 := pa[2]);   (* 34.0 *)
r2 := ARGP(h.p);            (* 5.25 *)
r3 := ARGP(pa[i]);          (* 34.0 *)
f1(INP := pa[i]);           (* 403.0 *)
f2(INP := h.p);             (* 25.5 *)
r4 := f1.S + f2.S;          (* 428.5 *)
END_PROGRAM
)",
         {{"r1", "34.0"}, {"r2", "5.25"}, {"r3", "34.0"}, {"f1.S", "403.0"}, {"f2.S", "25.5"}, {"r4", "428.5"},
          {"f1.INP.B", "4.0"}}},
        // The same from inside a block, of its own data, and of the
        // structured output of an instance: ow[2] is (1.0, 2.0), oh.p
        // (0.5, 0.5), g.OUTP (1.5, 2.0) after g's call.
        {"a block passes its own elements and members as structured arguments", "structure copies", 1, R"(
FUNCTION_BLOCK OwnArgs
VAR_OUTPUT R1, R2, R3 : REAL; END_VAR
VAR ow : ArP2; oh : ArHold; k : DINT; inner : ArgBlk; END_VAR
ow[2].A := 1.0; ow[2].B := 2.0;
oh.p.A := 0.5; oh.p.B := 0.5;
k := 2;
R1 := ARGP(ow[k]);          (* 12.0 *)
inner(INP := oh.p);         (* 50.5 *)
R2 := inner.S;
R3 := ARGP(IN1 := oh.p);    (* 5.5 *)
END_FUNCTION_BLOCK
PROGRAM CpOwnArgs
VAR o : OwnArgs; g : CpBlk; q : P2; r5, r6, r7, r8 : REAL; END_VAR
o();
r5 := o.R1; r6 := o.R2; r7 := o.R3;
q.A := 1.5; q.B := 2.0;
g(INP := q);
r8 := ARGP(g.OUTP);         (* 17.0 *)
END_PROGRAM
)",
         {{"r5", "12.0"}, {"r6", "50.5"}, {"r7", "5.5"}, {"r8", "17.0"}}},

        // --- arrays of block instances ------------------------------------
        // Every element of an array of instances starts with the declared
        // values of its block, and so do the instances an element holds.
        {"the elements of an array of instances start with their declared values", "instance arrays", 1, R"(
FUNCTION_BLOCK CNT1
VAR_OUTPUT c : INT := -1; END_VAR
VAR k : DINT := 7; END_VAR
c := c + 1;
END_FUNCTION_BLOCK
FUNCTION_BLOCK POOL2
VAR_OUTPUT n : INT; END_VAR
VAR cs : ARRAY[1..2] OF CNT1; one : CNT1; END_VAR
one();
n := one.c;            (* -1 + 1 *)
END_FUNCTION_BLOCK
PROGRAM InPool
VAR pool : ARRAY[1..3] OF CNT1; pp : ARRAY[1..2] OF POOL2; single : POOL2; m, r : INT; END_VAR
single();
m := single.n;
r := pool[3].c + pp[1].cs[2].c;   (* -1 + -1 *)
END_PROGRAM
)",
         {{"r", "-2"}, {"pool[1].c", "-1"}, {"pool[3].c", "-1"}, {"pool[2].k", "7"}, {"m", "0"}, {"pp[2].cs[1].c", "-1"},
          {"pp[2].one.k", "7"}, {"pp[1].one.c", "-1"}, {"single.cs[2].c", "-1"}, {"single.one.c", "0"}}},
        // Each element of an array of instances is an instance of its own:
        // called by a constant index or by a loop's variable, it counts
        // what it is given. Per cycle cnt[1] gets 1, cnt[2] 10 and 2,
        // cnt[3] 3 twice.
        {"calls of the elements of an array of instances", "instance arrays", 2, R"(
FUNCTION_BLOCK ESTEP
VAR_INPUT step : INT; END_VAR
VAR_OUTPUT c : INT; END_VAR
c := c + step;
END_FUNCTION_BLOCK
FUNCTION_BLOCK EBANK
VAR_OUTPUT total : INT; END_VAR
VAR cs : ARRAY[1..2] OF ESTEP; j : DINT; END_VAR
cs[1](step := 1);
FOR j := 2 TO 2 DO
    cs[j](step := 5);
END_FOR;
total := cs[1].c + cs[2].c;
END_FUNCTION_BLOCK
PROGRAM InCalls
VAR cnt : ARRAY[1..3] OF ESTEP; i : DINT; k, q2 : INT; bank : EBANK; tr : ARRAY[1..2] OF R_TRIG; e : INT; END_VAR
cnt[2](step := 10);
k := 0;
FOR i := 1 TO 3 DO
    k := k + 1;
    cnt[i](step := k);
END_FOR;
q2 := cnt[2].c;
cnt[3]();   (* its input keeps the 3 of the loop *)
bank();
(* An edge of TRUE in the first cycle only; none of FALSE. *)
tr[1](CLK := TRUE);
tr[2](CLK := FALSE);
IF tr[1].Q THEN e := e + 1; END_IF;
IF tr[2].Q THEN e := e + 100; END_IF;
END_PROGRAM
)",
         {{"cnt[1].c", "2"}, {"cnt[2].c", "24"}, {"cnt[3].c", "12"}, {"q2", "24"}, {"cnt[3].step", "3"}, {"k", "3"},
          {"bank.total", "12"}, {"bank.cs[2].c", "10"}, {"e", "1"}, {"tr[1].Q", "FALSE"}}},

        // --- structures handed on inside blocks ---------------------------
        // A block hands its structured input, and a structured local, to the
        // instances it holds; they read the members they are given. With
        // q = (2.0, 1.5): inner gives 2.0 * 10 + 1.5, inner2 (1.0, 0.25)
        // gives 10.25.
        {"a block hands structures to the instances it holds", "structures in blocks", 1, R"(
TYPE NsP : STRUCT A : REAL; B : REAL; END_STRUCT; END_TYPE
FUNCTION_BLOCK NsIn
VAR_INPUT INP : NsP; END_VAR
VAR_OUTPUT S : REAL; END_VAR
S := INP.A * 10.0 + INP.B;
END_FUNCTION_BLOCK
FUNCTION_BLOCK NsOut
VAR_INPUT X : NsP; END_VAR
VAR_OUTPUT R1, R2 : REAL; END_VAR
VAR inner, inner2 : NsIn; loc : NsP; END_VAR
inner(INP := X);
R1 := inner.S;
loc.A := 1.0;
loc.B := 0.25;
inner2(INP := loc);
R2 := inner2.S;
END_FUNCTION_BLOCK
PROGRAM NsProg
VAR q : NsP; o : NsOut; r1, r2 : REAL; END_VAR
q.A := 2.0;
q.B := 1.5;
o(X := q);
r1 := o.R1;
r2 := o.R2;
END_PROGRAM
)",
         {{"r1", "21.5"}, {"r2", "10.25"}, {"o.inner.INP.B", "1.5"}, {"o.inner2.INP.A", "1.0"}}},
        // A whole structure copied into an element of an array of
        // structures, by a constant and by a variable index, in a block:
        // the element keeps its copy when the source changes afterwards.
        // b = (3.0, 1.5) into tb[2], INP = (2.0, 1.5) into tb[3]:
        // 3.0 * 10 + 1.5.
        {"a block copies a structure into an element of an array of structures", "structures in blocks", 1, R"(
FUNCTION_BLOCK NsArr
VAR_INPUT INP : NsP; END_VAR
VAR_OUTPUT S : REAL; END_VAR
VAR b : NsP; tb : ARRAY[1..3] OF NsP; k : DINT; END_VAR
b.A := INP.A + 1.0;
b.B := INP.B;
tb[2] := b;
k := 3;
tb[k] := INP;
b.A := 0.0;
S := tb[2].A * 10.0 + tb[3].B;
END_FUNCTION_BLOCK
PROGRAM NsArrProg
VAR q : NsP; a : NsArr; s : REAL; END_VAR
q.A := 2.0;
q.B := 1.5;
a(INP := q);
s := a.S;
END_PROGRAM
)",
         {{"s", "31.5"}, {"a.tb[2].A", "3.0"}, {"a.tb[3].A", "2.0"}, {"a.tb[1].A", "0.0"}, {"a.b.A", "0.0"}}},
        // An element of an array of instances called with a structure and a
        // STRING, in a program and in a block (by a variable index; the
        // block's single instance beside it): with q = (2.0, 1.5) each
        // gives 2.0 * 10 + 1.5 and the length of its name.
        {"elements of an array of instances take structured and STRING inputs", "structures in blocks", 1, R"(
FUNCTION_BLOCK NsTag
VAR_INPUT INP : NsP; name : STRING(8); END_VAR
VAR_OUTPUT S : REAL; n : INT; END_VAR
S := INP.A * 10.0 + INP.B;
n := LEN(name);
END_FUNCTION_BLOCK
FUNCTION_BLOCK NsTagBank
VAR_INPUT X : NsP; END_VAR
VAR_OUTPUT R : REAL; N : INT; END_VAR
VAR tags : ARRAY[1..2] OF NsTag; j : DINT; one : NsTag; END_VAR
one(INP := X, name := 'xy');
j := 2;
tags[j](INP := X, name := 'abc');
R := tags[2].S;
N := tags[2].n;
END_FUNCTION_BLOCK
PROGRAM NsTagProg
VAR q : NsP; tags : ARRAY[1..2] OF NsTag; bank : NsTagBank; r, rb : REAL; n, nb : INT; END_VAR
q.A := 2.0;
q.B := 1.5;
tags[1](INP := q, name := 'hello');
r := tags[1].S;
n := tags[1].n;
bank(X := q);
rb := bank.R;
nb := bank.N;
END_PROGRAM
)",
         {{"r", "21.5"}, {"n", "5"}, {"rb", "21.5"}, {"nb", "3"}, {"tags[1].name", "'hello'"},
          {"bank.tags[2].INP.B", "1.5"}, {"bank.tags[2].name", "'abc'"}, {"bank.tags[2].S", "21.5"},
          {"bank.tags[1].n", "0"}, {"bank.one.name", "'xy'"}, {"bank.one.S", "21.5"}}},
        // A block writes the STRING member of an element of its own array of
        // structures, beside the INT member, and reads them back: 3 + 7.
        {"a block writes a STRING member of an element of its array of structures", "structures in blocks", 1, R"(
TYPE NsNamed : STRUCT name : STRING(8); v : INT; END_STRUCT; END_TYPE
FUNCTION_BLOCK NsNames
VAR_OUTPUT n : INT; END_VAR
VAR tags : ARRAY[1..2] OF NsNamed; END_VAR
tags[1].name := 'q';
tags[2].name := 'abc';
tags[2].v := 7;
n := LEN(tags[2].name) + tags[2].v;
END_FUNCTION_BLOCK
PROGRAM NsNamesProg
VAR b : NsNames; r : INT; END_VAR
b();
r := b.n;
END_PROGRAM
)",
         {{"r", "10"}, {"b.tags[1].name", "'q'"}, {"b.tags[2].name", "'abc'"}, {"b.tags[2].v", "7"}}},
        // IL calls the elements of an array of instances by a constant and by
        // a variable index, writes their inputs and reads their outputs;
        // CALC on FALSE calls none. pool[2] gets 10, pool[3] 7 twice.
        {"IL calls the elements of an array of instances", "instance arrays in IL", 1, R"(
FUNCTION_BLOCK IlCnt
VAR_INPUT up : BOOL; step : DINT; END_VAR
VAR_OUTPUT c : DINT; END_VAR
IF up THEN c := c + step; END_IF;
END_FUNCTION_BLOCK
PROGRAM IlPool
VAR pool : ARRAY[1..3] OF IlCnt; i, q, k : DINT; END_VAR
#info= IL
LD TRUE
ST pool[2].up
LD 10
ST pool[2].step
CAL pool[2]
LD 3
ST i
LD TRUE
ST pool[i].up
LD 7
ST pool[i].step
CAL pool[i]
CAL pool[i]
LD FALSE
CALC pool[i]
LD pool[2].c
ST q
LD pool[i].c
ADD q
ST k
#end_info
END_PROGRAM
)",
         {{"pool[2].c", "10"}, {"pool[3].c", "14"}, {"pool[1].c", "0"}, {"pool[3].step", "7"}, {"q", "10"},
          {"k", "24"}}},

        // --- IL array elements ---------------------------------------------------
        // An IL element lies at the array's start plus (index - lower bound)
        // times the element's storage, as in ST: every element of arrays of
        // non-zero lower bounds is written by a constant and by a variable
        // index and read back, and the variables declared around each array
        // keep their initial values; a two-dimensional array's elements by
        // constant and variable indexes in each dimension.
        {"IL writes and reads every element of arrays with lower bounds", "IL array elements", 1, R"(
PROGRAM IlBounds
VAR b0 : BOOL := TRUE; bs : ARRAY[2..4] OF BOOL; b9 : BOOL := TRUE;
    d0 : DINT := 11; ds : ARRAY[-1..1] OF DINT; d9 : DINT := 99;
    y0 : SINT := 5; ys : ARRAY[5..7] OF SINT; y9 : SINT := 6;
    s0 : STRING(3) := 'aa'; ss : ARRAY[1..3] OF STRING(3); s9 : STRING(3) := 'zz';
    m0 : DINT := 77; md : ARRAY[1..2, -1..1] OF DINT; m9 : DINT := 88;
    k, j, rm : DINT; rb : BOOL; rd, rd2 : DINT; ry : SINT; rt, rt2 : STRING(3); END_VAR
#info= IL
LD TRUE
ST bs[2]
LD FALSE
ST bs[3]
LD 4
ST k
LD TRUE
ST bs[k]
LD -1
ST k
LD 10
ST ds[k]
LD 20
ST ds[0]
LD 30
ST ds[1]
LD ds[k]
ST rd
LD 1
ST k
LD ds[k]
ADD ds[0]
ST rd2
LD 7
ST ys[5]
LD 8
ST ys[6]
LD 7
ST k
LD 9
ST ys[k]
LD ys[k]
ST ry
LD 'ab'
ST ss[1]
LD 'cd'
ST ss[2]
LD 3
ST k
LD 'ef'
ST ss[k]
LD ss[k]
ST rt
LD ss[2]
ST rt2
LD 4
ST k
LD bs[k]
ST rb
LD 1
ST j
LD 2
ST k
LD 21
ST md[1, -1]
LD 22
ST md[1, j]
LD 23
ST md[k, -1]
LD 24
ST md[k, 0]
LD 25
ST md[2, j]
LD 0
ST j
LD 26
ST md[1, j]
LD md[k, j]
ST rm
#end_info
END_PROGRAM
)",
         {{"bs[2]", "TRUE"}, {"bs[3]", "FALSE"}, {"bs[4]", "TRUE"}, {"b0", "TRUE"}, {"b9", "TRUE"}, {"rb", "TRUE"},
          {"ds[-1]", "10"}, {"ds[0]", "20"}, {"ds[1]", "30"}, {"d0", "11"}, {"d9", "99"}, {"rd", "10"}, {"rd2", "50"},
          {"ys[5]", "7"}, {"ys[6]", "8"}, {"ys[7]", "9"}, {"y0", "5"}, {"y9", "6"}, {"ry", "9"},
          {"ss[1]", "'ab'"}, {"ss[2]", "'cd'"}, {"ss[3]", "'ef'"}, {"s0", "'aa'"}, {"s9", "'zz'"}, {"rt", "'ef'"},
          {"rt2", "'cd'"}, {"md[1,-1]", "21"}, {"md[1,0]", "26"}, {"md[1,1]", "22"}, {"md[2,-1]", "23"},
          {"md[2,0]", "24"}, {"md[2,1]", "25"}, {"m0", "77"}, {"m9", "88"}, {"rm", "24"}}},
        // The elements handed to a function's inputs and to a block's, by a
        // constant and by a variable index: the elements' values (r1 200 +
        // 300, r3 100 + 300, r2 300), not the bytes at the index's distance
        // from the array's start.
        {"IL hands array elements with lower bounds to calls", "IL array elements", 1, R"(
FUNCTION ILADD2 : DINT
VAR_INPUT a, b : DINT; END_VAR
ILADD2 := a + b;
END_FUNCTION
FUNCTION_BLOCK IlKeep
VAR_INPUT x : DINT; END_VAR
VAR_OUTPUT q : DINT; END_VAR
q := x;
END_FUNCTION_BLOCK
PROGRAM IlCallEl
VAR da : ARRAY[3..5] OF DINT := [100, 200, 300]; k, r1, r2, r3 : DINT; kp : IlKeep; END_VAR
#info= IL
LD 4
ST k
LD da[k]
ILADD2 da[5]
ST r1
LD 5
ST k
LD da[3]
ILADD2 da[k]
ST r3
LD da[k]
ST kp.x
CAL kp
LD kp.q
ST r2
#end_info
END_PROGRAM
)",
         {{"r1", "500"}, {"r3", "400"}, {"r2", "300"}, {"da[3]", "100"}, {"da[4]", "200"}, {"da[5]", "300"}}},

        // --- FOR at the ends of its control variable's type ------------------------
        // A loop whose end value is its type's largest (or, counting down, its
        // smallest) value runs up to it and ends there: the step that would
        // pass the end is not taken, so the control variable never wraps.
        // Counts: 250..255 6, 120..127 8, 32760..32767 8, 2147483640..
        // 2147483647 8, 4294967290..4294967295 6, 65530..65535 6, the ULINT
        // and LINT ones 6 each (down to the smallest LINT too); BY 2 from
        // 251 lands on 255 (251, 253, 255: 3), from 250 it stops at 254 (3);
        // 252 to a variable end of 255 4; down to -128 from -120 9, BY -4
        // from -32760 to -32768 3.
        {"FOR up to the largest and down to the smallest value of its type", "FOR at the limits", 1, R"(
PROGRAM ForEnds
VAR b, b2, b3 : USINT; sv, sd : SINT; iv, id : INT; dv : DINT; ud : UDINT; ui : UINT;
    ul, ulTop : ULINT; ll : LINT; top : USINT := 255;
    nb, nb2, nb3, nbv, ns, nsd, ni, nid, nd, nud, nui, nul, nll, nlm : DINT; END_VAR
FOR b := 250 TO 255 DO nb := nb + 1; END_FOR;
FOR sv := 120 TO 127 DO ns := ns + 1; END_FOR;
FOR iv := 32760 TO 32767 DO ni := ni + 1; END_FOR;
FOR dv := 2147483640 TO 2147483647 DO nd := nd + 1; END_FOR;
FOR ud := 4294967290 TO 4294967295 DO nud := nud + 1; END_FOR;
FOR ui := 65530 TO 65535 DO nui := nui + 1; END_FOR;
ulTop := ANY_TO_ULINT('18446744073709551615');
FOR ul := ulTop - 5 TO ulTop DO nul := nul + 1; END_FOR;
FOR ll := -9223372036854775803 TO -9223372036854775807 - 1 BY -1 DO nlm := nlm + 1; END_FOR;
FOR ll := 9223372036854775802 TO 9223372036854775807 DO nll := nll + 1; END_FOR;
FOR b2 := 251 TO 255 BY 2 DO nb2 := nb2 + 1; END_FOR;
FOR b3 := 250 TO 255 BY 2 DO nb3 := nb3 + 1; END_FOR;
FOR b := 252 TO top DO nbv := nbv + 1; END_FOR;
FOR sd := -120 TO -128 BY -1 DO nsd := nsd + 1; END_FOR;
FOR id := -32760 TO -32768 BY -4 DO nid := nid + 1; END_FOR;
END_PROGRAM
)",
         {{"nb", "6"}, {"ns", "8"}, {"ni", "8"}, {"nd", "8"}, {"nud", "6"}, {"nui", "6"}, {"nul", "6"}, {"nll", "6"},
          {"nlm", "6"}, {"nb2", "3"}, {"nb3", "3"}, {"nbv", "4"}, {"nsd", "9"}, {"nid", "3"}}},
        // A step held in a variable counts down when it is negative: 10, 7,
        // 4, 1 (4 passes); 1, 4, 7, 10 with +3; -120, -124, -128 with -4 to
        // the smallest SINT; a zero step's loop that does not start (5 TO 1)
        // runs 0 times.
        {"FOR with a step held in a variable", "FOR at the limits", 1, R"(
PROGRAM ForVarStep
VAR i, k, kp, z, n1, n2, n3, n4, last1 : DINT; sv, ks : SINT; END_VAR
k := -3; kp := 3; ks := -4; z := 0;
FOR i := 10 TO 1 BY k DO n1 := n1 + 1; last1 := i; END_FOR;
FOR i := 1 TO 10 BY kp DO n2 := n2 + 1; END_FOR;
FOR sv := -120 TO -128 BY ks DO n3 := n3 + 1; END_FOR;
FOR i := 5 TO 1 BY z DO n4 := n4 + 1; END_FOR;
END_PROGRAM
)",
         {{"n1", "4"}, {"last1", "1"}, {"n2", "4"}, {"n3", "3"}, {"n4", "0"}}},
        // The FOR of an SFC step's action (N, run once in the first cycle)
        // ends at the largest USINT as well.
        {"FOR to the largest value in an SFC action", "FOR at the limits", 1, R"(
PROGRAM ForSfc
VAR c : USINT; n : DINT; END_VAR
TRANSITION __GT0
FROM
TO S1:
END_TRANSITION
INITIAL_STEP S1 :
A1 ( N );
END_STEP
STEP S2 :
END_STEP
ACTION A1 :
#info= ST
FOR c := 250 TO 255 DO n := n + 1; END_FOR;
#end_info
END_ACTION
TRANSITION T1
FROM S1
TO S2 :
#info= ST
n > 100
#end_info
END_TRANSITION
TRANSITION T2
FROM S2
TO S1 :
#info= ST
FALSE
#end_info
END_TRANSITION
END_PROGRAM
)",
         {{"n", "6"}}},

        // --- integer arithmetic at the ends of the types ------------------------
        // An operation whose value passes the end of its type wraps in the
        // type's width: 200 + 100 is 44 in a USINT, 100 + 100 is -56 in a
        // SINT, 30000 + 30000 is -5536 in an INT, 60000 + 10000 is 4464 in a
        // UINT, 16#F0 + 16#20 is 16 in a BYTE, 16#FFFF + 2 is 1 in a WORD, 16
        // * 17 is 16 in a USINT, -100 - 100 is 56 in a SINT, 2147483647 + 1
        // is the smallest DINT (halved, -1073741824) and 4294967295 + 1 is 0
        // in a UDINT. On USINT variables each operation wraps: (200 + 100) /
        // 2 is 44 / 2 = 22; so does a negation: -(-128) is -128 in a SINT
        // (halved, -64). A CASE on a USINT compares its value with labels
        // of any DINT value: 300 and -1 match no USINT, 44 matches u.
        {"integer operations wrap in the width of their type", "integer wraps", 1, R"(
FUNCTION IntWrapSame : USINT
VAR_INPUT x : USINT; END_VAR
IntWrapSame := x;
END_FUNCTION
PROGRAM IntWrap
VAR u, u2, u4, ua, ub : USINT; s, s2 : SINT; i : INT; ui : UINT; b : BYTE; w : WORD;
    d, d2 : DINT; ud : UDINT; sn, sa : SINT; uf : USINT; uc : DINT; END_VAR
u := 200 + 100;
s := 100 + 100;
i := 30000 + 30000;
ui := 60000 + 10000;
b := 16#F0 + 16#20;
w := 16#FFFF + 2;
u2 := 16 * 17;
s2 := -100 - 100;
d := 2147483647 + 1;
d2 := (2147483647 + 1) / 2;
ud := 4294967295 + 1;
ua := 200; ub := 100;
u4 := (ua + ub) / 2;
sa := -128;
sn := (-sa) / 2;
uf := IntWrapSame(200 + 100);
CASE u OF
    300: uc := 1;
    -1: uc := 2;
    44: uc := 3;
END_CASE;
END_PROGRAM
)",
         {{"u", "44"}, {"s", "-56"}, {"i", "-5536"}, {"ui", "4464"}, {"b", "16"}, {"w", "1"}, {"u2", "16"},
          {"s2", "56"}, {"d", "-2147483648"}, {"d2", "-1073741824"}, {"ud", "0"}, {"u4", "22"}, {"sn", "-64"}, {"uf", "44"}, {"uc", "3"}}},

        // --- conversions of STRING at the ends of the types ---------------------
        // A STRING holding a type's largest or smallest value converts to
        // that value: ULINT up to 2^64 - 1 (above the largest LINT too), the
        // other integer types at both ends; the values back to STRING, and
        // 2^64 - 1 to an LREAL (its nearest value, 2^64).
        {"STRING to every integer type at its ends", "conversions at the ends", 1, R"(
PROGRAM CvEnds
VAR u1, u2, u3 : ULINT; l1, l2 : LINT; ud : UDINT; d1, d2 : DINT; ui : UINT; i1, i2 : INT;
    us : USINT; s1, s2 : SINT; r1 : LREAL; t1, t2, t3 : STRING; END_VAR
u1 := ANY_TO_ULINT('18446744073709551615');
u2 := ANY_TO_ULINT('9223372036854775808');
u3 := ANY_TO_ULINT('12345678901234567890');
l1 := ANY_TO_LINT('-9223372036854775808');
l2 := ANY_TO_LINT('9223372036854775807');
ud := ANY_TO_UDINT('4294967295');
d1 := ANY_TO_DINT('-2147483648');
d2 := ANY_TO_DINT('2147483647');
ui := ANY_TO_UINT('65535');
i1 := ANY_TO_INT('-32768');
i2 := ANY_TO_INT('32767');
us := ANY_TO_USINT('255');
s1 := ANY_TO_SINT('-128');
s2 := ANY_TO_SINT('127');
r1 := ANY_TO_LREAL('18446744073709551615');
t1 := ANY_TO_STRING(u1);
t2 := ANY_TO_STRING(l1);
t3 := ANY_TO_STRING(u3);
END_PROGRAM
)",
         {{"u1", "18446744073709551615"}, {"u2", "9223372036854775808"}, {"u3", "12345678901234567890"},
          {"l1", "-9223372036854775808"}, {"l2", "9223372036854775807"}, {"ud", "4294967295"},
          {"d1", "-2147483648"}, {"d2", "2147483647"}, {"ui", "65535"}, {"i1", "-32768"}, {"i2", "32767"},
          {"us", "255"}, {"s1", "-128"}, {"s2", "127"}, {"r1", "18446744073709551616.0"},
          {"t1", "'18446744073709551615'"}, {"t2", "'-9223372036854775808'"}, {"t3", "'12345678901234567890'"}}},

        // --- zeros, strings and arrays handed to functions -----------------
        // A zero of each type, the empty string and a comparison with it, in
        // a program, a function and a block: every variable starts at a
        // value other than its zero and ends at the zero.
        {"zero literals of every type and the empty string", "zeros and inputs", 1, R"(
FUNCTION ZeroFn : DINT
VAR_INPUT k : DINT; END_VAR
VAR l : LREAL := 2.5; s : STRING := 'fn'; r : DINT; END_VAR
l := 0.0; s := '';
IF l = 0.0 THEN r := r + 1; END_IF;
IF s = '' THEN r := r + 10; END_IF;
ZeroFn := r + k;
END_FUNCTION
FUNCTION_BLOCK ZeroFb
VAR_OUTPUT l : LREAL := 3.5; s : STRING := 'fb'; e : BOOL; END_VAR
l := 0.0; s := ''; e := s = '';
END_FUNCTION_BLOCK
PROGRAM ZeroProg
VAR l : LREAL := 1.5; r : REAL := 1.5; d : DINT := 3; t : TIME := T#1s; b : BOOL := TRUE;
    s : STRING := 'abc'; u : ULINT := 5; e1, e2 : BOOL; n : DINT; z : ZeroFb;
    l2 : LREAL := -2.5; lm : LREAL := 7.5; k : INT := 9; sc : STRING; END_VAR
l := 0.0; r := 0.0; d := 0; t := T#0s; b := FALSE; u := 0;
lm := MAX(l2, 0.0);     (* zeros handed to functions: 0.0 *)
k := LEN('');           (* 0 *)
sc := CONCAT('ab', ''); (* 'ab' *)
e1 := s = '';           (* FALSE: 'abc' *)
s := '';
e2 := s = '';           (* TRUE *)
n := ZeroFn(100);       (* 111 *)
z();
END_PROGRAM
)",
         {{"l", "0.0"}, {"r", "0.0"}, {"d", "0"}, {"t", "T#0s"}, {"b", "FALSE"}, {"u", "0"}, {"s", "''"},
          {"e1", "FALSE"}, {"e2", "TRUE"}, {"n", "111"}, {"z.l", "0.0"}, {"z.s", "''"}, {"z.e", "TRUE"},
          {"lm", "0.0"}, {"k", "0"}, {"sc", "'ab'"}}},
        // A function's input of a named array type and of an array of
        // strings, named and written inline, and a block's inputs of these
        // types and of a structure, which a program's call copies into the
        // instance.
        {"inputs of named array types, of arrays of strings and of structures", "zeros and inputs", 1, R"(
TYPE tZA : ARRAY[1..2] OF DINT; END_TYPE
TYPE tZS : ARRAY[1..2] OF STRING(4); END_TYPE
FUNCTION SumZA : DINT
VAR_INPUT a : tZA; END_VAR
SumZA := a[1] + a[2] * 10;
END_FUNCTION
FUNCTION LenZS : INT
VAR_INPUT n : tZS; END_VAR
LenZS := LEN(n[1]) + LEN(n[2]) * 10;
END_FUNCTION
FUNCTION LenZI : INT
VAR_INPUT n : ARRAY[1..2] OF STRING(4); END_VAR
LenZI := LEN(n[1]) * 100 + LEN(n[2]) * 1000;
END_FUNCTION
TYPE tZP : STRUCT x, y : DINT; END_STRUCT; END_TYPE
FUNCTION_BLOCK ArrInFb
VAR_INPUT a : tZA; n : tZS; p : tZP; i : ARRAY[0..1] OF INT; END_VAR
VAR_OUTPUT r : DINT; q : INT; c : STRING; END_VAR
r := a[1] + a[2] * 10 + p.x * 100 + p.y * 1000;
q := LEN(n[2]) + i[1] * 10;
c := n[2];
END_FUNCTION_BLOCK
PROGRAM ArrInProg
VAR v : tZA; w : tZS; x : ARRAY[1..2] OF STRING(4); r1 : DINT; r2, r3 : INT; b : ArrInFb; pt : tZP;
    ii : ARRAY[0..1] OF INT; END_VAR
v[1] := 3; v[2] := 4;
w[1] := 'a'; w[2] := 'bcd';
x[1] := 'pq'; x[2] := 'rstu';
r1 := SumZA(v);         (* 3 + 40 *)
r2 := LenZS(w);         (* 1 + 30 *)
r3 := LenZI(x);         (* 200 + 4000 *)
pt.x := 5; pt.y := 6; ii[1] := 7;
b(a := v, n := w, p := pt, i := ii);   (* 3 + 40 + 500 + 6000; 3 + 70 *)
END_PROGRAM
)",
         {{"r1", "43"}, {"r2", "31"}, {"r3", "4200"}, {"b.r", "6543"}, {"b.q", "73"}, {"b.c", "'bcd'"}}},
        // A function's STRING(3) input holds at most 3 characters of what it
        // is given, a literal or a variable; the caller's variable keeps its
        // own value.
        {"a function's STRING input is cut to its length", "zeros and inputs", 1, R"(
FUNCTION Cut3 : STRING
VAR_INPUT s : STRING(3); END_VAR
Cut3 := s;
END_FUNCTION
FUNCTION Len3 : INT
VAR_INPUT s : STRING(3); END_VAR
Len3 := LEN(CONCAT(s, 'z')) * 10 + LEN(s);
END_FUNCTION
PROGRAM CutProg
VAR long : STRING := 'abcdefg'; r1, r2 : STRING; n1, n2 : INT; END_VAR
r1 := Cut3('abcde');    (* 'abc' *)
r2 := Cut3(long);       (* 'abc' *)
n1 := Len3('abcde');    (* 43 *)
n2 := Len3(long);       (* 43; long keeps its 7 characters *)
END_PROGRAM
)",
         {{"r1", "'abc'"}, {"r2", "'abc'"}, {"n1", "43"}, {"n2", "43"}, {"long", "'abcdefg'"}}},
        // --- date and time functions ---------------------------------------
        // The date and time functions of IEC 61131-3 over TIME and DATE.
        // A DATE difference TIME cannot hold (negative) is the largest TIME;
        // TIME wraps in its 32 bits; a real factor or divisor rounds the
        // milliseconds to the nearest.
        {"the date and time functions", "date and time functions", 1, R"(
PROGRAM DtFns
VAR d1 : DATE := D#2024-03-01; d2 : DATE := D#2024-03-11;
    t1, t2, t3, t4, t5, t6, t7, t8, t9 : TIME; k : DINT := -2; END_VAR
t1 := SUB_DATE_DATE(d2, d1);          (* 10 days: 864000000 ms *)
t2 := SUB_DATE_DATE(d1, d2);          (* negative: the largest TIME *)
t3 := ADD_TIME(T#1h, T#30m);          (* T#1h30m *)
t4 := SUB_TIME(T#1s, T#3s);           (* wraps: 2^32 - 2000 *)
t5 := MUL_TIME(T#1500ms, 3);          (* T#4500ms *)
t6 := MUL_TIME(T#2s, 1.25);           (* T#2500ms *)
t7 := DIV_TIME(T#10s, 4);             (* T#2500ms *)
t8 := DIV_TIME(T#1s, 0.5);            (* T#2s *)
t9 := MUL_TIME(T#1s, k);              (* wraps: 2^32 - 2000 *)
END_PROGRAM
)",
         {{"t1", "T#864000000ms"}, {"t2", "T#4294967295ms"}, {"t3", "T#1h30m"}, {"t4", "T#4294965296ms"},
          {"t5", "T#4500ms"}, {"t6", "T#2500ms"}, {"t7", "T#2500ms"}, {"t8", "T#2s"}, {"t9", "T#4294965296ms"}}},
        // --- SFC function blocks called by programs --------------------------
        // Each call of the instance is one evolution of the block's chart on
        // the instance, as a cycle is for a program's chart: the first call
        // reaches S1 (a 1); the second evaluates T1 (a >= 2: no) and runs
        // S1 again (a 2); the third fires T1 (S2 reached: e 1, b 1); the
        // fourth fires T2 (b >= 1; S2 left: x 1; S1 again: a 3).
        {"a program calls an SFC function block", "sfc blocks", 4, R"(
FUNCTION_BLOCK SfcCount
VAR_OUTPUT a, b, e, x : DINT; END_VAR
TRANSITION __GT0 FROM TO S1: END_TRANSITION
INITIAL_STEP S1 : A1 ( N ); END_STEP
STEP S2 : A2 ( N ); A3 ( P1 ); A4 ( P0 ); END_STEP
)" + StActions({{"A1", "a := a + 1;"}, {"A2", "b := b + 1;"}, {"A3", "e := e + 1;"}, {"A4", "x := x + 1;"}}) +
         R"(TRANSITION T1 FROM S1 TO S2 :
#info= ST
a >= 2
#end_info
END_TRANSITION
TRANSITION T2 FROM S2 TO S1 :
#info= ST
b >= 1
#end_info
END_TRANSITION
END_FUNCTION_BLOCK
PROGRAM SfcFbProg
VAR c : SfcCount; n : DINT; END_VAR
c();
n := n + 1;
END_PROGRAM
)",
         {{"c.a", "3"}, {"c.b", "1"}, {"c.e", "1"}, {"c.x", "1"}, {"n", "4"}}},
        // The qualifiers the actions of a chart take, each run: a code action
        // with P (as P1), boolean actions with S, R and N. Cycle 1 reaches
        // S1: P counts a 1, S sets f1 and f4, N sets f3. T1 (a >= 1) fires
        // in cycle 2: S1 left (f3 reset by N's end, f4 stays set), S2
        // reached: R resets f1, N sets f2. f2 stays TRUE while S2 is active
        // (cycle 3).
        {"the qualifiers of code and boolean actions run", "sfc qualifiers", 3, R"(
PROGRAM SfcQual
VAR a : DINT; f1, f2, f3, f4 : BOOL; END_VAR
TRANSITION __GT0 FROM TO S1: END_TRANSITION
INITIAL_STEP S1 : A1 ( P ); F1 ( S ); F3 ( N ); F4 ( S ); END_STEP
STEP S2 : F1 ( R ); F2 ( N ); END_STEP
)" + StActions({{"A1", "a := a + 1;"}}) + R"(ACTION F1 :
#info= Boo
#end_info
END_ACTION
ACTION F2 :
#info= Boo
#end_info
END_ACTION
ACTION F3 :
#info= Boo
#end_info
END_ACTION
ACTION F4 :
#info= Boo
#end_info
END_ACTION
TRANSITION T1 FROM S1 TO S2 :
#info= ST
a >= 1
#end_info
END_TRANSITION
END_PROGRAM
)",
         {{"a", "1"}, {"f1", "FALSE"}, {"f2", "TRUE"}, {"f3", "FALSE"}, {"f4", "TRUE"}}},
    };
    return cases;
}
// clang-format on

const std::vector<KnownFault>& KnownFaults() {
    static const std::vector<KnownFault> faults = {
    };
    return faults;
}

const std::vector<KnownFault>& KnownCFaults() {
    static const std::vector<KnownFault> faults = {
    };
    return faults;
}

}  // namespace semantics

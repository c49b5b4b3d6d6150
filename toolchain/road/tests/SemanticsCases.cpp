// The table of the semantics road: small programs and the values their
// variables hold after the given number of cycles, each derived by hand
// from IEC 61131-3 (the comments say how). A new case is a new row; a case
// that fails today because of a known fault stays with the standard's
// values and gets an entry in the list of known faults at the end.
#include "toolchain/road/tests/SemanticsRoad.h"

namespace semantics {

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
VAR w, sl, sr, rl, rr : UDINT; b0, b : USINT; END_VAR
w := 16#80000001;
sl := SHL(w, 1);              (* 16#00000002 *)
sr := SHR(w, 4);              (* 16#08000000 *)
rl := ROL(w, 1);              (* 16#00000003 *)
rr := ROR(w, 4);              (* 16#18000000 *)
b0 := 16#81;
b := ROL(b0, 3);              (* 2#1000_0001 rotated by 3 in 8 bits: 2#0000_1100 *)
END_PROGRAM
)",
         {{"sl", "16#2"}, {"sr", "16#8000000"}, {"rl", "16#3"}, {"rr", "16#18000000"}, {"b", "16#0C"}}},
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
    };
    return cases;
}
// clang-format on

const std::vector<KnownFault>& KnownFaults() {
    static const std::vector<KnownFault> faults = {
        {"a function reads the elements of its ARRAY input",
         "the link finds no variable for a function's ARRAY input (A in SUMARR): its symbol in the object file has no type the linker groups"},
        {"a user function returns its result",
         "the simulator writes a user function's result into its input list and ignores the result address"},
    };
    return faults;
}

}  // namespace semantics

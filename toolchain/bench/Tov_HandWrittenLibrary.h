// A small utility library written by hand for the build benchmark: string
// handling, conversions, timers and small numeric functions of the kind a
// project's library holds. Each POU is its declarations (the rows the
// project database keeps) and its ST body as a person would write it.
#pragma once

#include <string>
#include <vector>

namespace tov_handwritten {

// The types the POUs use, by their names in the project database.
struct Declaration {
    // Comes first in the positional initialisers of Library(). It and type are both const char*,
    // so a swapped pair still compiles and gives a wrong row. The ST body uses the same spelling:
    // renaming SPAN in LIM_SCALE means changing each use in the body text too, and the C++
    // compiler sees that text only as a string.
    const char* name;
    // An ST type name as text. The bodies depend on its width. DINT_TO_BCD stops after seven
    // digits because an eighth would weigh 268435456, and 8 times that is 2147483648, one more
    // than the largest DINT. ISQRT holds its start at 46340 for the same reason: 46341 squared no
    // longer fits, and the closing loop must be able to compute X * X.
    const char* type;
    // Unscoped, so that a row can say D::Input. The functions have no Output rows, as they return
    // through their own name. In a FUNCTION_BLOCK, Output and Local values last from one call to
    // the next: HYSTERESIS needs that for Q, which keeps its state while IN lies from LOW to HIGH.
    // A function's locals do not last, so each function here assigns a local before it reads it.
    enum Where { Input, Output, Local } where;
};

// Filled by position in Library(), so the fields must keep this order. The timed blocks measure
// calls, not a clock: they add T#10ms each time they count, so their times hold only when they are
// called once in each 10 ms cycle. With PT at 30 ms, DEBOUNCE sets ET to 0 in the cycle where IN
// changes, reaches 30 ms three calls later and switches Q in that call; any change of IN before
// then starts the count again.
struct LibraryPou {
    // The body of a FUNCTION assigns its result to this very name, as in GCD_DINT := X, so an
    // entry and its body must be renamed together; a block's body does not mention the name. For
    // 12 and 18, GCD_DINT only swaps the pair in its first pass, then goes from 18, 12 to 12, 6 to
    // 6, 0 and returns 6. Two zeros give 0.
    const char* name;
    // True for the POUs that need memory between calls, and also for the string ones, which hand
    // out results through outputs such as OUT and CUT. Blocks that look for an edge store the
    // input at a point every call reaches. CTU_LIMIT sets EDGE even during RESET, so a CU still on
    // when RESET ends is not counted. ALARM_DELAY likewise sets LAST_ACK while VALUE is above
    // LIMIT, so an ACK held since then does not clear the alarm later.
    bool block;              // FUNCTION_BLOCK, else FUNCTION
    // nullptr for each block, so look at block before using it as a string. The DINT functions
    // work in whole numbers, and division drops the fraction towards zero. That is why
    // TENTHS_C_TO_F adds 2 for a positive IN but subtracts 2 for a negative one: 371 gives 3341 /
    // 5 = 668, plus 320 is 988; -5 gives -47 / 5 = -9, plus 320 is 311.
    const char* resultType;  // the type of a function's result
    // Inputs come first, then outputs, then locals. The rows hold no initial values, so a block's
    // first call starts from the defaults of the types: zero, FALSE and the empty string. BLINK
    // therefore begins with its off time. MOVING_AVG4 raises SEEN before it divides, which keeps
    // the divisor at 1 or more; after a RESET with 10 and then 20, AVG is 30 / 2 = 15.
    std::vector<Declaration> declarations;
    // A raw string, so line breaks and quotes stand as written. The first closing parenthesis
    // directly followed by a double quote ends it, so the ST text must not hold that pair. Loops
    // that build strings carry their own bound: STR_PAD_LEFT stops at 80 characters even for a
    // larger WIDTH, and STR_REPEAT skips a copy that would pass 80, so 30 characters asked for
    // three times give 60.
    const char* body;
};

// Builds the table on the first call, once even with several threads; as the function is inline,
// all files that include it share the one table. The reference stays valid until static objects
// are destroyed at exit. In the bodies the order of arithmetic matters: LIM_SCALE multiplies
// before it divides, so 5 from 0..10 to 0..100 gives 5 * 100 / 10 = 50, where dividing first would
// give 0. BCD_TO_DINT turns 16#123 into 3 + 20 + 100 = 123; 16#1A5 gives 5, as the A sets REST to
// 0 and the later passes add nothing.
inline const std::vector<LibraryPou>& Library() {
    using D = Declaration;
    // clang-format off
    static const std::vector<LibraryPou> pous = {
        {"LIM_SCALE", false, "DINT",
         {{"IN", "DINT", D::Input}, {"IN_MIN", "DINT", D::Input}, {"IN_MAX", "DINT", D::Input},
          {"OUT_MIN", "DINT", D::Input}, {"OUT_MAX", "DINT", D::Input}, {"SPAN", "DINT", D::Local},
          {"X", "DINT", D::Local}},
         R"((* Scales IN from the range IN_MIN..IN_MAX to OUT_MIN..OUT_MAX,
   held to the output range; an empty input range gives OUT_MIN. *)
SPAN := IN_MAX - IN_MIN;
IF SPAN = 0 THEN
    LIM_SCALE := OUT_MIN;
ELSE
    X := IN;
    IF X < IN_MIN THEN
        X := IN_MIN;
    ELSIF X > IN_MAX THEN
        X := IN_MAX;
    END_IF;
    LIM_SCALE := OUT_MIN + (X - IN_MIN) * (OUT_MAX - OUT_MIN) / SPAN;
END_IF;
)"},
        {"BCD_TO_DINT", false, "DINT",
         {{"IN", "DINT", D::Input}, {"REST", "DINT", D::Local}, {"DIGIT", "DINT", D::Local},
          {"WEIGHT", "DINT", D::Local}, {"VALUE", "DINT", D::Local}, {"I", "INT", D::Local}},
         R"((* The value of a packed BCD number, four bits a digit, eight
   digits at most, lowest first; a nibble above 9 ends the number there. *)
REST := IN;
WEIGHT := 1;
VALUE := 0;
FOR I := 1 TO 8 DO
    DIGIT := MOD(REST, 16);
    IF DIGIT > 9 THEN
        REST := 0;
    ELSE
        VALUE := VALUE + DIGIT * WEIGHT;
        WEIGHT := WEIGHT * 10;
        REST := REST / 16;
    END_IF;
END_FOR;
BCD_TO_DINT := VALUE;
)"},
        {"GCD_DINT", false, "DINT",
         {{"A", "DINT", D::Input}, {"B", "DINT", D::Input}, {"X", "DINT", D::Local}, {"Y", "DINT", D::Local},
          {"T", "DINT", D::Local}},
         R"((* Greatest common divisor by Euclid, of the magnitudes. *)
X := ABS(A);
Y := ABS(B);
WHILE Y <> 0 DO
    T := MOD(X, Y);
    X := Y;
    Y := T;
END_WHILE;
GCD_DINT := X;
)"},
        {"DEBOUNCE", true, nullptr,
         {{"IN", "BOOL", D::Input}, {"PT", "TIME", D::Input}, {"Q", "BOOL", D::Output}, {"ET", "TIME", D::Output},
          {"LAST", "BOOL", D::Local}, {"CHANGES", "DINT", D::Local}},
         R"((* Q follows IN once IN has held still for PT; counted in
   cycles of 10 ms. CHANGES counts the changes of Q. *)
IF IN <> LAST THEN
    ET := T#0s;
    LAST := IN;
ELSIF ET < PT THEN
    ET := ET + T#10ms;
END_IF;
IF ET >= PT AND Q <> IN THEN
    Q := IN;
    CHANGES := CHANGES + 1;
    IF CHANGES > 100000 THEN
        CHANGES := 0;
    END_IF;
END_IF;
)"},
        {"PULSE_TIMER", true, nullptr,
         {{"START", "BOOL", D::Input}, {"PT", "TIME", D::Input}, {"Q", "BOOL", D::Output},
          {"ET", "TIME", D::Output}, {"EDGE", "BOOL", D::Local}},
         R"((* A pulse of PT from each rising edge of START that comes
   while no pulse runs; counted in cycles of 10 ms. *)
IF START AND NOT EDGE AND NOT Q THEN
    Q := TRUE;
    ET := T#0s;
END_IF;
EDGE := START;
IF Q THEN
    ET := ET + T#10ms;
    IF ET >= PT THEN
        ET := PT;
        Q := FALSE;
    END_IF;
ELSIF NOT START THEN
    ET := T#0s;
END_IF;
)"},
        {"RAMP_DINT", true, nullptr,
         {{"TARGET", "DINT", D::Input}, {"STEP", "DINT", D::Input}, {"RESET", "BOOL", D::Input},
          {"OUT", "DINT", D::Output}, {"BUSY", "BOOL", D::Output}, {"DELTA", "DINT", D::Local}},
         R"((* OUT moves towards TARGET by at most STEP a cycle. *)
IF RESET THEN
    OUT := TARGET;
    BUSY := FALSE;
ELSE
    DELTA := TARGET - OUT;
    IF DELTA > ABS(STEP) THEN
        OUT := OUT + ABS(STEP);
    ELSIF DELTA < 0 - ABS(STEP) THEN
        OUT := OUT - ABS(STEP);
    ELSE
        OUT := TARGET;
    END_IF;
    BUSY := OUT <> TARGET;
END_IF;
)"},
        {"HYSTERESIS", true, nullptr,
         {{"IN", "DINT", D::Input}, {"HIGH", "DINT", D::Input}, {"LOW", "DINT", D::Input},
          {"Q", "BOOL", D::Output}},
         R"((* Q turns on above HIGH and off below LOW. *)
IF IN > HIGH THEN
    Q := TRUE;
ELSIF IN < LOW THEN
    Q := FALSE;
END_IF;
)"},
        {"STR_FRAME", true, nullptr,
         {{"MSG", "STRING", D::Input}, {"WIDTH", "INT", D::Input}, {"TXT", "STRING", D::Output},
          {"LENGTH", "INT", D::Output}, {"FIRST", "STRING", D::Local}, {"REST", "STRING", D::Local}},
         R"((* MSG in brackets, cut to WIDTH characters (at least 2);
   an empty message shows as '<empty>'. *)
IF LEN(MSG) = 0 THEN
    TXT := '<empty>';
ELSE
    TXT := CONCAT('<', MSG);
    TXT := CONCAT(TXT, '>');
END_IF;
LENGTH := LEN(TXT);
IF WIDTH >= 2 AND LENGTH > WIDTH THEN
    REST := LEFT(TXT, WIDTH - 1);
    TXT := CONCAT(REST, '>');
    LENGTH := WIDTH;
END_IF;
FIRST := LEFT(TXT, 1);
IF FIRST <> '<' THEN
    TXT := CONCAT('<', TXT);
    LENGTH := LENGTH + 1;
END_IF;
)"},
        {"STR_TRIM_LEFT", true, nullptr,
         {{"IN", "STRING", D::Input}, {"OUT", "STRING", D::Output}, {"CUT", "INT", D::Output},
          {"HEAD", "STRING", D::Local}},
         R"((* IN without its leading blanks; CUT counts them. *)
OUT := IN;
CUT := 0;
HEAD := LEFT(OUT, 1);
WHILE LEN(OUT) > 0 AND HEAD = ' ' DO
    OUT := RIGHT(OUT, LEN(OUT) - 1);
    CUT := CUT + 1;
    HEAD := LEFT(OUT, 1);
END_WHILE;
)"},
        {"DINT_TO_BCD", false, "DINT",
         {{"IN", "DINT", D::Input}, {"REST", "DINT", D::Local}, {"WEIGHT", "DINT", D::Local},
          {"VALUE", "DINT", D::Local}, {"I", "INT", D::Local}},
         R"((* The packed BCD form of IN (its magnitude), four bits a
   digit, at most seven digits; a larger value gives the seven lowest. *)
REST := ABS(IN);
WEIGHT := 1;
VALUE := 0;
FOR I := 1 TO 7 DO
    VALUE := VALUE + MOD(REST, 10) * WEIGHT;
    REST := REST / 10;
    WEIGHT := WEIGHT * 16;
END_FOR;
DINT_TO_BCD := VALUE;
)"},
        {"BYTE_SWAP", false, "DWORD",
         {{"IN", "DWORD", D::Input}, {"HIGH", "DWORD", D::Local}, {"LOW", "DWORD", D::Local}},
         R"((* The halves of a double word exchanged, the form of a word
   pair from a device of the other order. *)
HIGH := SHR(IN, 16);
LOW := SHL(IN, 16);
BYTE_SWAP := ROL(LOW, 16);
IF HIGH > 0 THEN
    BYTE_SWAP := ROR(IN, 16);
END_IF;
)"},
        {"STR_PAD_LEFT", true, nullptr,
         {{"IN", "STRING", D::Input}, {"WIDTH", "INT", D::Input}, {"FILL", "STRING", D::Input},
          {"OUT", "STRING", D::Output}, {"ADDED", "INT", D::Output}, {"PAD", "STRING", D::Local}},
         R"((* IN filled on the left with the first character of FILL (a
   blank without one) to WIDTH characters; a longer IN is kept whole. *)
PAD := LEFT(FILL, 1);
IF LEN(PAD) = 0 THEN
    PAD := ' ';
END_IF;
OUT := IN;
ADDED := 0;
WHILE LEN(OUT) < WIDTH AND LEN(OUT) < 80 DO
    OUT := CONCAT(PAD, OUT);
    ADDED := ADDED + 1;
END_WHILE;
)"},
        {"STR_COUNT_CHAR", true, nullptr,
         {{"IN", "STRING", D::Input}, {"CH", "STRING", D::Input}, {"COUNT", "INT", D::Output},
          {"FIRST_AT", "INT", D::Output}, {"I", "INT", D::Local}, {"PART", "STRING", D::Local},
          {"ONE", "STRING", D::Local}},
         R"((* How often the character CH stands in IN, and where it stands
   first (0: nowhere). *)
COUNT := 0;
FIRST_AT := 0;
ONE := LEFT(CH, 1);
IF LEN(ONE) = 1 THEN
    FOR I := 1 TO LEN(IN) DO
        PART := LEFT(IN, I);
        IF RIGHT(PART, 1) = ONE THEN
            COUNT := COUNT + 1;
            IF FIRST_AT = 0 THEN
                FIRST_AT := I;
            END_IF;
        END_IF;
    END_FOR;
END_IF;
)"},
        {"STR_REPEAT", true, nullptr,
         {{"IN", "STRING", D::Input}, {"TIMES", "INT", D::Input}, {"OUT", "STRING", D::Output},
          {"I", "INT", D::Local}},
         R"((* IN written TIMES times, as long as the result stays within
   80 characters. *)
OUT := '';
FOR I := 1 TO TIMES DO
    IF LEN(OUT) + LEN(IN) <= 80 THEN
        OUT := CONCAT(OUT, IN);
    END_IF;
END_FOR;
)"},
        {"TENTHS_C_TO_F", false, "DINT",
         {{"IN", "DINT", D::Input}},
         R"((* A temperature in tenths of a degree Celsius, in tenths of a
   degree Fahrenheit, rounded to the nearest tenth. *)
IF IN >= 0 THEN
    TENTHS_C_TO_F := (IN * 9 + 2) / 5 + 320;
ELSE
    TENTHS_C_TO_F := (IN * 9 - 2) / 5 + 320;
END_IF;
)"},
        {"MEDIAN3", false, "DINT",
         {{"A", "DINT", D::Input}, {"B", "DINT", D::Input}, {"C", "DINT", D::Input}},
         R"((* The middle one of three values. *)
IF A > B THEN
    IF B > C THEN
        MEDIAN3 := B;
    ELSIF A > C THEN
        MEDIAN3 := C;
    ELSE
        MEDIAN3 := A;
    END_IF;
ELSE
    IF A > C THEN
        MEDIAN3 := A;
    ELSIF B > C THEN
        MEDIAN3 := C;
    ELSE
        MEDIAN3 := B;
    END_IF;
END_IF;
)"},
        {"ISQRT", false, "DINT",
         {{"IN", "DINT", D::Input}, {"X", "DINT", D::Local}, {"NEXT", "DINT", D::Local},
          {"I", "INT", D::Local}},
         R"((* The integer square root of IN (0 for a negative IN), by
   Newton's steps; sixteen steps reach it from any start. *)
IF IN <= 0 THEN
    ISQRT := 0;
ELSE
    X := IN;
    IF X > 46340 THEN
        X := 46340;
    END_IF;
    FOR I := 1 TO 16 DO
        NEXT := (X + IN / X) / 2;
        IF NEXT < X THEN
            X := NEXT;
        END_IF;
    END_FOR;
    WHILE X * X > IN DO
        X := X - 1;
    END_WHILE;
    ISQRT := X;
END_IF;
)"},
        {"IPOWER", false, "DINT",
         {{"BASE", "DINT", D::Input}, {"EXPONENT", "INT", D::Input}, {"RESULT", "DINT", D::Local},
          {"I", "INT", D::Local}},
         R"((* BASE to the power EXPONENT (1 for an exponent of 0 or less),
   held at the largest DINT when it would grow beyond. *)
RESULT := 1;
FOR I := 1 TO EXPONENT DO
    IF ABS(RESULT) > 2147483647 / (ABS(BASE) + 1) THEN
        RESULT := 2147483647;
    ELSE
        RESULT := RESULT * BASE;
    END_IF;
END_FOR;
IPOWER := RESULT;
)"},
        {"MOVING_AVG4", true, nullptr,
         {{"IN", "DINT", D::Input}, {"RESET", "BOOL", D::Input}, {"AVG", "DINT", D::Output},
          {"FULL", "BOOL", D::Output}, {"S1", "DINT", D::Local}, {"S2", "DINT", D::Local},
          {"S3", "DINT", D::Local}, {"S4", "DINT", D::Local}, {"SEEN", "DINT", D::Local}},
         R"((* The mean of the last four values of IN; FULL once four were
   seen since the last RESET. *)
IF RESET THEN
    S1 := 0;
    S2 := 0;
    S3 := 0;
    S4 := 0;
    SEEN := 0;
END_IF;
S4 := S3;
S3 := S2;
S2 := S1;
S1 := IN;
IF SEEN < 4 THEN
    SEEN := SEEN + 1;
END_IF;
FULL := SEEN >= 4;
AVG := (S1 + S2 + S3 + S4) / SEEN;
)"},
        {"CTU_LIMIT", true, nullptr,
         {{"CU", "BOOL", D::Input}, {"RESET", "BOOL", D::Input}, {"PV", "DINT", D::Input},
          {"Q", "BOOL", D::Output}, {"CV", "DINT", D::Output}, {"EDGE", "BOOL", D::Local}},
         R"((* Counts the rising edges of CU up to PV; Q once PV is
   reached. RESET sets the count back to 0. *)
IF RESET THEN
    CV := 0;
ELSIF CU AND NOT EDGE AND CV < PV THEN
    CV := CV + 1;
END_IF;
EDGE := CU;
Q := CV >= PV;
)"},
        {"BLINK", true, nullptr,
         {{"ENABLE", "BOOL", D::Input}, {"TON", "TIME", D::Input}, {"TOFF", "TIME", D::Input},
          {"Q", "BOOL", D::Output}, {"ET", "TIME", D::Local}},
         R"((* Q on for TON and off for TOFF by turns while ENABLE; counted
   in cycles of 10 ms. *)
IF NOT ENABLE THEN
    Q := FALSE;
    ET := T#0s;
ELSE
    ET := ET + T#10ms;
    IF Q AND ET >= TON THEN
        Q := FALSE;
        ET := T#0s;
    ELSIF NOT Q AND ET >= TOFF THEN
        Q := TRUE;
        ET := T#0s;
    END_IF;
END_IF;
)"},
        {"ALARM_DELAY", true, nullptr,
         {{"VALUE", "DINT", D::Input}, {"LIMIT", "DINT", D::Input}, {"DELAY", "TIME", D::Input},
          {"ACK", "BOOL", D::Input}, {"ALARM", "BOOL", D::Output}, {"PENDING", "BOOL", D::Output},
          {"ET", "TIME", D::Local}, {"LAST_ACK", "BOOL", D::Local}},
         R"((* An alarm once VALUE has stayed above LIMIT for DELAY; it
   stays until acknowledged (a rising edge of ACK) with VALUE back
   below LIMIT. PENDING while the delay runs. *)
IF VALUE > LIMIT THEN
    IF ET < DELAY THEN
        ET := ET + T#10ms;
    END_IF;
    PENDING := NOT ALARM AND ET < DELAY;
    IF ET >= DELAY THEN
        ALARM := TRUE;
    END_IF;
ELSE
    ET := T#0s;
    PENDING := FALSE;
    IF ALARM AND ACK AND NOT LAST_ACK THEN
        ALARM := FALSE;
    END_IF;
END_IF;
LAST_ACK := ACK;
)"},
    };
    // clang-format on
    return pous;
}

}  // namespace tov_handwritten

/*
 * Maps each instruction code to the family, data type, operator and operand shape by which the
 * interpreter runs it. Seven filling functions, one for each group of instructions, write their
 * entries into a table handed to them through two small helpers. The table is built once, on the
 * first lookup, and only read afterwards. A code that no filling function names keeps the default
 * entry of family None, which the interpreter's general step answers with a BadInstruction fault.
 */
#include "simulator/vm/Sim_TicCodes.h"

#include <array>
#include <initializer_list>

namespace sim_tic_codes {

// The table has one more entry than this, so that the code itself is the index. It must not fall
// below the greatest code listed in the functions below, 876, because they write without a range
// check.
constexpr uint32_t kLastCode = 2306;

// The type comes first, then the code: {I, 299} makes 299 a DINT code. Both are plain integers, so
// a swapped pair still compiles when the code fits in a byte.
struct TypedCode {
    uint8_t type;
    uint16_t code;
};

constexpr uint8_t B = SIM_T_BOOL, I = SIM_T_DINT, R = SIM_T_REAL, T = SIM_T_TIME, M = SIM_T_STRING,
                  NIL = SIM_T_NIL, F = SIM_T_FATHER, C = SIM_T_CHILD, S = SIM_T_SINT, IN = SIM_T_INT,
                  USI = SIM_T_USINT, UIN = SIM_T_UINT, UDI = SIM_T_UDINT, LI = SIM_T_LINT, ULI = SIM_T_ULINT,
                  DAT = SIM_T_DATE, LR = SIM_T_LREAL, SELF = SIM_T_SELF;

using Table = std::array<Sim_TicInfo, kLastCode + 1>;

// Replaces the whole entry of each code, so a code listed twice silently keeps what was written
// last. The entry holds only the pointer to the shape, so the text must live as long as the table,
// as string literals do.
void Put(Table& t, Sim_Family family, uint8_t oper, const char* shape, std::initializer_list<TypedCode> codes) {
    for (const TypedCode& c : codes) t[c.code] = Sim_TicInfo{family, c.type, oper, shape};
}

// Codes with one shape and family, the type given for all.
void PutAll(Table& t, Sim_Family family, uint8_t type, uint8_t oper, const char* shape,
            std::initializer_list<uint16_t> codes) {
    // Type and operator stand side by side as plain bytes here, the type first, whereas Put takes
    // only the operator and finds the type in each pair.
    for (uint16_t c : codes) t[c] = Sim_TicInfo{family, type, oper, shape};
}

void Arithmetic(Table& t) {
    const Sim_Family A = Sim_Family::Binary;
    // The general step tells Negate from Not by the family and does not read the operator of these
    // entries.
    Put(t, Sim_Family::Negate, SIM_OP_SUB, "SS", {{I, 1}, {R, 2}, {S, 245}, {IN, 399}, {LI, 528}, {LR, 650}});
    Put(t, Sim_Family::Not, SIM_OP_NOT, "SS", {{B, 3}, {B, 77}});
    // For STRING the operator joins the two texts. It is the only STRING operator besides the
    // comparisons that the interpreter's Binary accepts.
    Put(t, A, SIM_OP_ADD, "SSS",
        {{I, 8}, {R, 9}, {T, 10}, {M, 11}, {S, 248}, {USI, 359}, {IN, 402}, {UIN, 445}, {UDI, 488}, {LI, 531},
         {ULI, 574}, {LR, 653}});
    Put(t, A, SIM_OP_SUB, "SSS",
        {{I, 12}, {R, 13}, {T, 14}, {S, 249}, {USI, 360}, {IN, 403}, {UIN, 446}, {UDI, 489}, {LI, 532}, {ULI, 575},
         {LR, 654}});
    // TIME has no row here or under division: Arith refuses anything but a sum or difference of
    // TIME, so such a code would end in a fault.
    Put(t, A, SIM_OP_MUL, "SSS",
        {{I, 4}, {R, 5}, {S, 246}, {USI, 357}, {IN, 400}, {UIN, 443}, {UDI, 486}, {LI, 529}, {ULI, 572}, {LR, 651}});
    Put(t, A, SIM_OP_DIV, "SSS",
        {{I, 6}, {R, 7}, {S, 247}, {USI, 358}, {IN, 401}, {UIN, 444}, {UDI, 487}, {LI, 530}, {ULI, 573}, {LR, 652}});
    // Comparisons: plain and in transitions; the BOOL codes only for = and <>.
    struct Cmp {
        uint8_t oper;
        // One code for each operand type. A 0 in boolean means that the row has no BOOL form,
        // which works because code 0 is not used by any list.
        uint16_t dint, real, time, string, sint, usint, int_, uint_, udint, lint, ulint, date, lreal, boolean;
    };
    const Cmp cmps[] = {
        {SIM_OP_LT, 15, 16, 17, 18, 250, 361, 404, 447, 490, 533, 576, 614, 655, 0},
        {SIM_OP_GT, 19, 20, 21, 22, 251, 362, 405, 448, 491, 534, 577, 615, 656, 0},
        {SIM_OP_LE, 23, 24, 25, 26, 252, 363, 406, 449, 492, 535, 578, 616, 657, 0},
        {SIM_OP_GE, 27, 28, 29, 30, 253, 364, 407, 450, 493, 536, 579, 617, 658, 0},
        {SIM_OP_EQ, 31, 32, 33, 34, 254, 365, 408, 451, 494, 537, 580, 618, 659, 35},
        {SIM_OP_NE, 36, 37, 38, 39, 255, 366, 409, 452, 495, 538, 581, 619, 660, 40},
        {SIM_OP_LT, 78, 79, 80, 81, 261, 372, 415, 458, 501, 544, 587, 625, 667, 0},
        {SIM_OP_GT, 82, 83, 84, 85, 262, 373, 416, 459, 502, 545, 588, 626, 668, 0},
        {SIM_OP_LE, 86, 87, 88, 89, 263, 374, 417, 460, 503, 546, 589, 627, 669, 0},
        {SIM_OP_GE, 90, 91, 92, 93, 264, 375, 418, 461, 504, 547, 590, 628, 670, 0},
        {SIM_OP_EQ, 94, 95, 96, 97, 265, 376, 419, 462, 505, 548, 591, 629, 671, 98},
        {SIM_OP_NE, 99, 100, 101, 102, 266, 377, 420, 463, 506, 549, 592, 630, 672, 103},
    };
    for (const Cmp& c : cmps) {
        // The type is that of the two operands compared; Binary stores the result as a BOOL
        // whatever it is. Codes 15 and 78 thus get the same entry, a DINT less-than.
        Put(t, A, c.oper, "SSS",
            {{I, c.dint}, {R, c.real}, {T, c.time}, {M, c.string}, {S, c.sint}, {USI, c.usint}, {IN, c.int_},
             {UIN, c.uint_}, {UDI, c.udint}, {LI, c.lint}, {ULI, c.ulint}, {DAT, c.date}, {LR, c.lreal}});
        // Without this test the rows of the four ordering operators would turn code 0 into a BOOL
        // comparison instead of leaving it at None.
        if (c.boolean) Put(t, A, c.oper, "SSS", {{B, c.boolean}});
    }
    Put(t, A, SIM_OP_OR, "SSS", {{B, 41}, {B, 104}});
    Put(t, A, SIM_OP_AND, "SSS", {{B, 42}, {B, 105}});
    // Binary computes XOR for any BOOL operator that is neither a comparison, OR nor AND, so a
    // wrong operator in a BOOL row would not be noticed there.
    Put(t, A, SIM_OP_XOR, "SSS", {{B, 43}, {B, 106}});
}

void Moves(Table& t) {
    Put(t, Sim_Family::Assign, 0, "SS",
        {{B, 44}, {I, 45}, {R, 46}, {T, 47}, {M, 48}, {S, 256}, {USI, 367}, {IN, 410}, {UIN, 453}, {UDI, 496},
         {LI, 539}, {ULI, 582}, {DAT, 620}, {LR, 661}, {B, 107}, {T, 244}});
    // The operands are result, base and index. The type is that of the element copied; the index
    // is always read as a DINT.
    Put(t, Sim_Family::Index, 0, "SSS",
        {{B, 55}, {I, 56}, {R, 57}, {T, 58}, {M, 59}, {S, 258}, {USI, 369}, {IN, 412}, {UIN, 455}, {UDI, 498},
         {LI, 541}, {ULI, 584}, {DAT, 622}, {LR, 663}, {B, 109}});
    // Two full sets of codes get the same entries: 299 and 311 both read a DINT through the
    // pointer.
    Put(t, Sim_Family::IndexPtr, 0, "SSS",
        {{B, 298}, {I, 299}, {R, 300}, {T, 301}, {M, 302}, {S, 303}, {USI, 695}, {IN, 696}, {UIN, 697}, {UDI, 698},
         {LI, 699}, {ULI, 700}, {DAT, 701}, {LR, 702}, {B, 322},
         {B, 310}, {I, 311}, {R, 312}, {T, 313}, {M, 314}, {S, 315}, {USI, 711}, {IN, 712}, {UIN, 713}, {UDI, 714},
         {LI, 715}, {ULI, 716}, {DAT, 717}, {LR, 718}});
    // NIL because no value of the element is read: the general step stores the computed address
    // itself, as a UDINT.
    Put(t, Sim_Family::AddressOf, 0, "SSS", {{NIL, 293}});
    Put(t, Sim_Family::AddressPtr, 0, "SSS", {{NIL, 294}});
    // The operand order differs from Index: base, index, then the value to store. The family alone
    // does not settle where the value goes, since the general step also looks at the code for a
    // transition's store.
    Put(t, Sim_Family::Store, 0, "SSS",
        {{B, 60}, {I, 61}, {R, 62}, {T, 63}, {M, 64}, {S, 259}, {USI, 370}, {IN, 413}, {UIN, 456}, {UDI, 499},
         {LI, 542}, {ULI, 585}, {DAT, 623}, {LR, 664}, {B, 289}});
    Put(t, Sim_Family::StorePtr, 0, "SSS",
        {{B, 304}, {I, 305}, {R, 306}, {T, 307}, {M, 308}, {S, 309}, {USI, 703}, {IN, 704}, {UIN, 705}, {UDI, 706},
         {LI, 707}, {ULI, 708}, {DAT, 709}, {LR, 710}, {B, 323},
         {B, 316}, {I, 317}, {R, 318}, {T, 319}, {M, 320}, {S, 321}, {USI, 719}, {IN, 720}, {UIN, 721}, {UDI, 722},
         {LI, 723}, {ULI, 724}, {DAT, 725}, {LR, 726}});
    // The N of the three copies is the number of bytes; 0 copies nothing and succeeds.
    PutAll(t, Sim_Family::MemCopy, 0, 0, "SSN", {335});
    PutAll(t, Sim_Family::MemCopyToPtr, 0, 0, "SSN", {336});
    PutAll(t, Sim_Family::MemCopyPtrs, 0, 0, "SSN", {337});
    // The limits come first, as numbers that the interpreter reads as signed 32-bit values, then
    // the index. With limits 1 and 10 an index of 11 is reported to the kernel and stops the POU,
    // while its caller goes on.
    PutAll(t, Sim_Family::BoundCheck, I, 0, "NNS", {341});
}

void Flow(Table& t) {
    // The codes of a list run alike. The interpreter follows the target kept in the decoded
    // instruction, not the raw number operand.
    PutAll(t, Sim_Family::JumpIf, B, 0, "SN", {65, 346, 347});
    PutAll(t, Sim_Family::JumpIfNot, B, 0, "SN", {66, 348, 349});
    PutAll(t, Sim_Family::Jump, 0, 0, "N", {67, 344, 345});
    PutAll(t, Sim_Family::Return, 0, 0, "", {68});
    PutAll(t, Sim_Family::Label, 0, 0, "N", {76});
    PutAll(t, Sim_Family::Nothing, 0, 0, "", {342, 343});
    PutAll(t, Sim_Family::EndBlock, 0, 0, "", {234});
}

// Parameters reach a call through the pushed list: the push codes append to it, and the call that
// follows takes the whole list and leaves it empty.
void Calls(Table& t) {
    // What is pushed is the operand's address together with this type, not its value.
    Put(t, Sim_Family::Push, 0, "S",
        {{C, 69}, {F, 70}, {B, 71}, {I, 72}, {R, 73}, {T, 74}, {M, 75}, {SELF, 243}, {S, 260}, {NIL, 295},
         {USI, 371}, {IN, 414}, {UIN, 457}, {UDI, 500}, {LI, 543}, {ULI, 586}, {DAT, 624}, {LR, 666}});
    Put(t, Sim_Family::PushPtr, 0, "S", {{NIL, 296}});
    // The type is that of the result, which is the first operand; the function is the second.
    Put(t, Sim_Family::Call, 0, "SS",
        {{NIL, 49}, {B, 50}, {I, 51}, {R, 52}, {T, 53}, {M, 54}, {S, 257}, {USI, 368}, {IN, 411}, {UIN, 454},
         {UDI, 497}, {LI, 540}, {ULI, 583}, {DAT, 621}, {LR, 662}, {B, 108},
         {B, 210}, {I, 211}, {R, 212}, {M, 213}, {T, 214}, {B, 215}, {S, 285}, {USI, 395}, {IN, 439}, {UIN, 482},
         {UDI, 524}, {LI, 568}, {ULI, 610}, {DAT, 644}, {LR, 691}});
    Put(t, Sim_Family::CallStd, 0, "SN",
        {{B, 221}, {I, 222}, {R, 223}, {M, 224}, {T, 225}, {B, 226}, {S, 287}, {USI, 397}, {IN, 441}, {UIN, 484},
         {UDI, 526}, {LI, 570}, {ULI, 612}, {DAT, 646}, {LR, 693}});
    PutAll(t, Sim_Family::CallSeq, 0, 0, "S", {350});
    PutAll(t, Sim_Family::CallBlock, 0, 0, "S", {325});
    PutAll(t, Sim_Family::CallStdBlock, 0, 0, "S", {326});
    Put(t, Sim_Family::GetParam, 0, "SN",
        {{B, 170}, {I, 171}, {R, 172}, {T, 173}, {M, 174}, {S, 282}, {NIL, 297}, {USI, 392}, {IN, 436}, {UIN, 479},
         {UDI, 521}, {LI, 565}, {ULI, 607}, {DAT, 641}, {LR, 688}});
    // The number comes first here and second in GetParam, and the general step swaps the two
    // accordingly. The NIL codes of both families pass an address instead of a value.
    Put(t, Sim_Family::PutParam, 0, "NS",
        {{B, 175}, {I, 176}, {R, 177}, {T, 178}, {M, 179}, {B, 180}, {S, 283}, {NIL, 324}, {USI, 393}, {IN, 437},
         {UIN, 480}, {UDI, 522}, {LI, 566}, {ULI, 608}, {DAT, 642}, {LR, 689}});
    Put(t, Sim_Family::GetBlockParam, 0, "SNS",
        {{B, 181}, {I, 182}, {R, 183}, {T, 184}, {M, 185}, {B, 186}, {S, 284}, {USI, 394}, {IN, 438}, {UIN, 481},
         {UDI, 523}, {LI, 567}, {ULI, 609}, {DAT, 643}, {LR, 690}});
    // The type stays 0 because the instruction carries both types as numbers, the target before
    // the source: 3 and 2 convert a DINT to a REAL. The source value is the first one pushed.
    PutAll(t, Sim_Family::Convert, 0, 0, "SNN", {205, 206, 207});
    // TIME is the type of the result; the two DATE values come from the pushed list. Dates 2
    // seconds apart give 2000 milliseconds.
    PutAll(t, Sim_Family::SubDate, T, 0, "S", {648, 649});
}

void Bits(Table& t) {
    struct BitCodes {
        uint8_t type;
        uint16_t read, write, outRead, outWrite;
    };
    const BitCodes bits[] = {
        {S, 327, 328, 331, 332},       {I, 329, 330, 333, 334},       {USI, 727, 728, 739, 740},
        {IN, 729, 730, 741, 742},      {UIN, 731, 732, 743, 744},     {UDI, 733, 734, 745, 746},
        {LI, 735, 736, 747, 748},      {ULI, 737, 738, 749, 750},
    };
    for (const BitCodes& b : bits) {
        // The type is that of the whole word, and N is the bit's number. A bit beyond the word's
        // width reads as FALSE, and a write to it changes nothing.
        Put(t, Sim_Family::BitRead, 0, "SSN", {{b.type, b.read}, {b.type, b.outRead}});
        Put(t, Sim_Family::BitWrite, 0, "SSN", {{b.type, b.write}, {b.type, b.outWrite}});
    }
}

void Enables(Table& t) {
    struct Row {
        uint8_t oper;
        // The list only refers to an array that lives as long as rows does, so a Row must not be
        // kept after the function returns.
        std::initializer_list<TypedCode> codes;
    };
    const Row rows[] = {
        {SIM_OP_LT, {{S, 779}, {USI, 780}, {IN, 781}, {UIN, 782}, {I, 783}, {UDI, 784}, {LI, 785}, {ULI, 786},
                     {DAT, 787}, {T, 788}, {M, 789}, {R, 790}, {LR, 791}}},
        {SIM_OP_GT, {{S, 753}, {USI, 754}, {IN, 755}, {UIN, 756}, {I, 757}, {UDI, 758}, {LI, 759}, {ULI, 760},
                     {DAT, 761}, {T, 762}, {M, 763}, {R, 764}, {LR, 765}}},
        {SIM_OP_LE, {{S, 792}, {USI, 793}, {IN, 794}, {UIN, 795}, {I, 796}, {UDI, 797}, {LI, 798}, {ULI, 799},
                     {DAT, 800}, {T, 801}, {M, 802}, {R, 803}, {LR, 804}}},
        {SIM_OP_GE, {{S, 766}, {USI, 767}, {IN, 768}, {UIN, 769}, {I, 770}, {UDI, 771}, {LI, 772}, {ULI, 773},
                     {DAT, 774}, {T, 775}, {M, 776}, {R, 777}, {LR, 778}}},
        {SIM_OP_EQ, {{B, 805}, {S, 806}, {USI, 807}, {IN, 808}, {UIN, 809}, {I, 810}, {UDI, 811}, {LI, 812},
                     {ULI, 813}, {DAT, 814}, {T, 815}, {M, 816}, {R, 817}, {LR, 818}}},
        {SIM_OP_NE, {{B, 819}, {S, 820}, {USI, 821}, {IN, 822}, {UIN, 823}, {I, 824}, {UDI, 825}, {LI, 826},
                     {ULI, 827}, {DAT, 828}, {T, 829}, {M, 830}, {R, 831}, {LR, 832}}},
        {SIM_OP_ADD, {{S, 833}, {USI, 834}, {IN, 835}, {UIN, 836}, {I, 837}, {UDI, 838}, {LI, 839}, {ULI, 840},
                      {T, 842}, {M, 843}, {R, 844}, {LR, 845}}},
        {SIM_OP_SUB, {{S, 856}, {USI, 857}, {IN, 858}, {UIN, 859}, {I, 860}, {UDI, 861}, {LI, 862}, {ULI, 863},
                      {T, 864}, {R, 865}, {LR, 866}}},
        {SIM_OP_MUL, {{S, 846}, {USI, 847}, {IN, 848}, {UIN, 849}, {I, 850}, {UDI, 851}, {LI, 852}, {ULI, 853},
                      {R, 854}, {LR, 855}}},
        {SIM_OP_DIV, {{S, 867}, {USI, 868}, {IN, 869}, {UIN, 870}, {I, 871}, {UDI, 872}, {LI, 873}, {ULI, 874},
                      {R, 875}, {LR, 876}}},
    };
    // The interpreter works through the list from left to right: dividing 100, 5 and 2 gives 20,
    // then 10, and less-than over 1, 2 and 3 holds because each neighbouring pair does. When the
    // enable is FALSE the result keeps its old value.
    for (const Row& r : rows) Put(t, Sim_Family::Enable, r.oper, "SSL", r.codes);
}

void Sfc(Table& t) {
    PutAll(t, Sim_Family::SfcControl, 0, 0, "", {187, 188, 189, 190});
    PutAll(t, Sim_Family::SfcControl, 0, 0, "SS", {352, 353, 354, 355, 751, 752});
    PutAll(t, Sim_Family::Timer, 0, 0, "", {191, 192});
    PutAll(t, Sim_Family::Status, 0, 0, "S", {193, 200});
    // The same family with another shape is possible because the SFC engine is handed the code and
    // all the operands.
    PutAll(t, Sim_Family::Status, 0, 0, "SSS", {356});
    PutAll(t, Sim_Family::System, 0, 0, "S", {194, 195, 201, 202});
    // Operator 1 is the falling edge and 2 the rising one: with 1, an input that goes from TRUE to
    // FALSE gives TRUE on the second run. The interpreter keeps the previous input itself, so
    // these codes need no SFC engine.
    PutAll(t, Sim_Family::Edge, B, 1, "S", {196, 198, 203});
    PutAll(t, Sim_Family::Edge, B, 2, "S", {197, 199, 204});
    PutAll(t, Sim_Family::StepActivity, 0, 0, "SN", {208, 209});
    PutAll(t, Sim_Family::StepActivity, 0, 0, "SS", {351});
}

const Table& Codes() {
    // A local static is initialized exactly once, even when several threads make the first call,
    // and the reference returned stays valid afterwards.
    static const Table table = [] {
        Table t{};
        Arithmetic(t);
        Moves(t);
        Flow(t);
        Calls(t);
        Bits(t);
        Enables(t);
        Sfc(t);
        return t;
    }();
    return table;
}

}  // namespace sim_tic_codes

// Takes any number: 2306 is the last code looked up in the table, and from 2307 on the answer is a
// shared entry of family None. Both live in static storage, so a caller may keep the address of
// the result.
const Sim_TicInfo& Sim_TicLookup(uint32_t code) {
    static const Sim_TicInfo none{};
    const auto& table = sim_tic_codes::Codes();
    return code < table.size() ? table[code] : none;
}

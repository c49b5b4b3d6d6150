// The keyword, operator and separator lists of the compilers, each written
// once; the tables, the CI text and their tests are derived from them.
#include "toolchain/core/Gclb_Table.h"

using gclb::OPC_ARITH;
using gclb::OPC_COMPARE;

const std::vector<GCLB_KeywordEntry>& GCLB_StKeywords() {
    static const std::vector<GCLB_KeywordEntry> list = {
        {";", 1, 0},         {",", 2, 0},          {":=", 3, 0},        {"(", 4, 0},        {")", 5, 0},
        {"+", 6, 0},         {"-", 7, 0},          {"*", 8, 0},         {"/", 9, 0},        {"AND", 12, 0},
        {"&", 12, 0},        {"OR", 13, 0},        {"XOR", 14, 0},      {"NOT", 15, 0},     {"<", 16, 0},
        {">", 17, 0},        {"<=", 18, 0},        {">=", 19, 0},       {"=", 20, 0},       {"<>", 21, 0},
        {"[", 22, 0},        {"]", 23, 0},         {"RETURN", 30, 0},   {"IF", 31, 0},      {"THEN", 32, 0},
        {"ELSIF", 33, 0},    {"ELSE", 34, 0},      {"END_IF", 35, 0},   {"FOR", 36, 0},     {"DO", 37, 0},
        {"END_FOR", 38, 0},  {"TO", 39, 0},        {"BY", 40, 0},       {"WHILE", 41, 0},   {"END_WHILE", 42, 0},
        {"REPEAT", 43, 0},   {"UNTIL", 44, 0},     {"END_REPEAT", 45, 0}, {"EXIT", 46, 0},  {"CASE", 47, 0},
        {"OF", 48, 0},       {"END_CASE", 49, 0},  {":", 24, 0},        {".", 25, 0},       {"__GJ", 50, 0},
        {"__GL", 51, 0},     {"__STEPPRAGMA", 52, 0}, {"__ENDSTEPPRAGMA", 53, 0},
    };
    return list;
}

const std::vector<GCLB_KeywordEntry>& GCLB_IlOperators() {
    static const std::vector<GCLB_KeywordEntry> list = {
        {"LD", 1, OPC_ARITH},     {"LDN", 2, OPC_ARITH},    {"ST", 3, OPC_ARITH},     {"STN", 4, OPC_ARITH},
        {"S", 5, OPC_ARITH},      {"R", 6, OPC_ARITH},      {"&", 7, OPC_ARITH},      {"&(", 8, OPC_ARITH},
        {"&N", 9, OPC_ARITH},     {"&N(", 12, OPC_ARITH},   {"AND", 7, OPC_ARITH},    {"AND(", 8, OPC_ARITH},
        {"ANDN", 9, OPC_ARITH},   {"ANDN(", 12, OPC_ARITH}, {"OR", 13, OPC_ARITH},    {"OR(", 14, OPC_ARITH},
        {"ORN", 15, OPC_ARITH},   {"ORN(", 16, OPC_ARITH},  {"XOR", 17, OPC_ARITH},   {"XOR(", 18, OPC_ARITH},
        {"XORN", 19, OPC_ARITH},  {"XORN(", 20, OPC_ARITH}, {"ADD", 21, OPC_ARITH},   {"ADD(", 22, OPC_ARITH},
        {"SUB", 23, OPC_ARITH},   {"SUB(", 24, OPC_ARITH},  {"MUL", 25, OPC_ARITH},   {"MUL(", 26, OPC_ARITH},
        {"DIV", 27, OPC_ARITH},   {"DIV(", 28, OPC_ARITH},  {"GT", 29, OPC_ARITH},    {"GT(", 30, OPC_ARITH},
        {"GE", 31, OPC_ARITH},    {"GE(", 32, OPC_ARITH},   {"EQ", 33, OPC_ARITH},    {"EQ(", 34, OPC_ARITH},
        {"LT", 35, OPC_ARITH},    {"LT(", 36, OPC_ARITH},   {"LE", 37, OPC_ARITH},    {"LE(", 38, OPC_ARITH},
        {"NE", 60, OPC_ARITH},    {"NE(", 61, OPC_ARITH},   {"JMP", 39, OPC_ARITH},   {"JMPC", 40, OPC_ARITH},
        {"JMPCN", 41, OPC_ARITH}, {"JMPNC", 42, OPC_ARITH}, {"RET", 43, OPC_ARITH},   {"RETC", 44, OPC_ARITH},
        {"RETCN", 45, OPC_ARITH}, {"RETNC", 46, OPC_ARITH}, {":", 48, 0},             {")", 50, 0},
        {",", 51, 0},             {"\n", 53, 0},            {"CAL", 54, 0},           {"CALC", 55, 0},
        {"CALCN", 56, 0},         {"CALNC", 57, 0},         {"[", 58, 0},             {"]", 59, 0},
    };
    return list;
}

const std::vector<GCLB_KeywordEntry>& GCLB_IlSeparators() {
    static const std::vector<GCLB_KeywordEntry> list = {
        {":", 48, 0}, {",", 51, 0}, {")", 50, 0}, {" ", 52, 0}, {"\t", 47, 0}, {"\n", 53, 0}, {"[", 58, 0}, {"]", 59, 0},
    };
    return list;
}

const std::vector<GCLB_KeywordEntry>& GCLB_CiOperators() {
    static const std::vector<GCLB_KeywordEntry> list = {
        {"_PUSH_CSTK", 30, 0},   {"_POP_CSTK", 31, 0},  {"_STEP", 27, 0},      {"[", 26, 0},
        {"]", 25, 0},            {"_OR", 21, OPC_ARITH}, {"_XOR", 22, OPC_ARITH}, {"_AND", 23, OPC_ARITH},
        {"+", 1, OPC_ARITH},     {"-", 2, OPC_ARITH},   {"*", 3, OPC_ARITH},   {"/", 4, OPC_ARITH},
        {"_NOT", 7, OPC_ARITH},  {"<", 8, OPC_COMPARE}, {">", 9, OPC_COMPARE}, {"<=", 10, OPC_COMPARE},
        {">=", 11, OPC_COMPARE}, {"=", 12, OPC_COMPARE}, {"<>", 13, OPC_COMPARE}, {"_RET", 14, 0},
        {":=", 15, 0},           {"_IF", 16, 0},        {"_GOTO", 17, 0},      {"_PUSH_PAR", 18, 0},
        {"\n", 19, 0},           {":", 20, 0},          {"_CALL", 24, 0},      {"_CALL_IEC_SFC_FB", 28, 0},
    };
    return list;
}

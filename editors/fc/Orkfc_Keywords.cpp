/*
 * Holds the fixed command tables of the language bars and answers lookups by command number. Each
 * table is a static built on the first call and shared by reference afterwards, so pointers into
 * it stay valid while the program runs normally. The lookups search from the front, so a number
 * must stay unique across the ST and IL tables.
 */
#include "editors/fc/Orkfc_Keywords.h"

#include <algorithm>
#include <cstring>

// The trailing space lets the next word follow directly; the entries that end a statement bring
// their semicolon along.
const std::vector<Orkfc_SKeyword>& Orkfc_STKeywords() {
    static const std::vector<Orkfc_SKeyword> keywords = {
        {772, ":=", ":= "},           {812, "TRUE", "TRUE "},     {813, "FALSE", "FALSE "},
        {777, "AND", "AND "},         {776, "OR", "OR "},         {778, "XOR", "XOR "},
        {814, "RETURN", "RETURN; "},  {815, "IF", "IF "},         {816, "THEN", "THEN "},
        {818, "ELSE", "ELSE "},       {817, "ELSIF", "ELSIF "},   {819, "END_IF", "END_IF; "},
        {811, "CASE", "CASE "},       {810, "END_CASE", "END_CASE; "}};
    return keywords;
}

// TRUE and FALSE have other command numbers here than in the ST table, though they type the same
// text.
const std::vector<Orkfc_SKeyword>& Orkfc_ILKeywords() {
    static const std::vector<Orkfc_SKeyword> keywords = {
        {787, "True", "TRUE "}, {882, "False", "FALSE "}, {883, "Ld", "LD "},   {884, "St", "ST "},
        {885, "And", "AND "},   {886, "Or", "OR "},       {887, "Xor", "XOR "}, {888, "Add", "ADD "},
        {889, "Sub", "SUB "},   {890, "Mul", "MUL "},     {891, "Div", "DIV "}, {892, "Lt", "LT "},
        {893, "Le", "LE "},     {894, "Eq", "EQ "},       {876, "Ne", "NE "},   {877, "Ge", "GE "},
        {878, "Gt", "GT "},     {879, "Cal", "CAL "},     {880, "Jmp", "JMP "}, {881, "Ret", "RET "}};
    return keywords;
}

// The nullptr result also serves as the test for a command that types nothing.
const char* Orkfc_KeywordText(int command) {
    for (const auto* list : {&Orkfc_STKeywords(), &Orkfc_ILKeywords()})
        for (const Orkfc_SKeyword& k : *list)
            if (k.command == command) return k.text;
    return nullptr;
}

const std::vector<Orkfc_SLdCommand>& Orkfc_LdCommands() {
    static const std::vector<Orkfc_SLdCommand> commands = {
        {791, "Contact on the left"}, {792, "Contact on the right"}, {793, "Parallel Contact"},
        {794, "Coil"},                {795, "Block on the left"},    {796, "Block on the right"},
        {797, "Parallel Block"},      {798, "Jump"},                 {906, "Return"},
        {799, "Change Coil/Contact type"}, {824, "New Rung"}};
    return commands;
}

bool Orkfc_IsLdCommand(int command) {
    const auto& list = Orkfc_LdCommands();
    return std::any_of(list.begin(), list.end(), [command](const Orkfc_SLdCommand& c) { return c.command == command; });
}

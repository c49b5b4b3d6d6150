#pragma once
// What a CI instruction is, as the code generators ask it: a plain
// instruction, a call of a system, standard, C or project block or function,
// a reserved SFC or timer operator, a conversion, an indexing through a
// pointer.
//
// Takes: an instruction and, through its compile context, the current
// symbol table. Leaves: answers only. Needs before: the instruction's
// context set (an instruction without one has no symbols: every symbol test
// fails).
#include <cstdint>

class cls_gclb0cin;
class cls_gclb0smb;

namespace gcob {

// The symbol with that number in the instruction's symbol table, or nullptr.
const cls_gclb0smb* ArgSymbol(const cls_gclb0cin& ci, int32_t number);

// Classifiers that give a byte, 0 when the condition fails.
uint8_t GetPlainCode(const cls_gclb0cin& ci);
uint8_t GetSfcControlCode(const cls_gclb0cin& ci);
uint8_t GetTimerCode(const cls_gclb0cin& ci);
uint8_t GetSystemCode(const cls_gclb0cin& ci);
uint8_t GetConversionCode(const cls_gclb0cin& ci);
uint8_t IsSubDateDateCall(const cls_gclb0cin& ci);
uint8_t IsCFunctionCall(const cls_gclb0cin& ci);
uint8_t IsStdFunctionCall(const cls_gclb0cin& ci);
uint8_t IsUserBlockCall(const cls_gclb0cin& ci);
uint8_t IsStdBlockCall(const cls_gclb0cin& ci);
uint8_t IsCBlockCall(const cls_gclb0cin& ci);
// The ten above, of an instruction whose called symbol (CalledSymbol) the
// caller looked up once for a walk over several of them.
uint8_t GetPlainCode(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t GetSfcControlCode(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t GetTimerCode(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t GetSystemCode(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t GetConversionCode(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t IsSubDateDateCall(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t IsCFunctionCall(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t IsStdFunctionCall(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t IsUserBlockCall(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t IsStdBlockCall(const cls_gclb0cin& ci, const cls_gclb0smb* called);
uint8_t IsPouInstanceCall(const cls_gclb0cin& ci);

// Classifiers that give a flag.
bool IsAssignmentCode(uint8_t code);
bool IsTypVaIndexing(const cls_gclb0cin& ci);
bool IsVaFromParam(const cls_gclb0cin& ci);
bool IsByAddressPush(const cls_gclb0cin& ci, uint8_t code);
// A variable of a named array or structure type (its type code is its
// element's, or none).
bool IsOfNamedAggregateType(const cls_gclb0smb* s);
// A structured or array input of the function being compiled: its place
// holds the address of the caller's value, not the value.
bool HoldsCallersAddress(const cls_gclb0smb* s);
// A push of such an input: the address it holds is passed on (the push
// through a pointer).
bool IsHeldAddressPush(const cls_gclb0cin& ci);
bool IsByAddressArg(const cls_gclb0cin& ci, int32_t number, uint8_t typeByte);
bool AllArgsByAddress(const cls_gclb0cin& ci);
// Read call (non-zero flag) or write call (0) of an analog bit.
bool IsAnalogBitCallOf(const cls_gclb0cin& ci, int flag);

// 1 for CI codes 9 and 12, else the number of present arguments.
int32_t GetArgCount(const cls_gclb0cin& ci);
// The attribute field and the elementary type of the first argument's
// symbol; false (both 0) without one.
bool GetArg1AttributeAndType(const cls_gclb0cin& ci, uint32_t& attribute, uint32_t& type);

}  // namespace gcob

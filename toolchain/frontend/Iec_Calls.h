#pragma once
// Calls of one POU to another, shared by the ST and the IL compilers (and the
// languages translated into them): the calls recorded in the resource's uses
// file and the refusal of a call that closes a cycle of calls (IEC 61131-3
// allows no recursion of functions and function blocks), and the arrays of
// block instances.
#include <string>

class cls_gclb0ctx;
class cls_gclb0smb;

// Records in the resource's uses that the POU compiled in `ctx` calls
// `called` (`kind` "F" for a function, "FB" for a block type). Returns the
// cycle the call closes, "SELF -> NEXT -> ... -> SELF", when the called POU
// leads back to the POU being compiled through the calls the uses record;
// empty when it does not. Only the uses of POUs compiled since their last
// change are followed; the others are compiled later in the build and check
// their own calls then.
std::string IEC_RecordCall(cls_gclb0ctx& ctx, const std::string& kind, const cls_gclb0smb& called);

// The function block of the compile's symbol table whose instances have the
// layout `type` (the elements of an array of its instances are of that
// type); nullptr for any other type.
cls_gclb0smb* IEC_BlockOfLayout(const cls_gclb0ctx& ctx, const cls_gclb0smb* type);
// True when `symbol` is an array of block instances.
bool IEC_IsInstanceArray(const cls_gclb0ctx& ctx, const cls_gclb0smb& symbol);

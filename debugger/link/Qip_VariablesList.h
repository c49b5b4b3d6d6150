#pragma once
// A link of variables: each variable is linked by its configuration,
// resource and name, keeps its place in the shared memory, and is read,
// written, locked and typed through its handle.
#include <cstdint>
#include <string>
#include <string_view>

#include "debugger/link/Qip_ObjsList.h"

// What ReadSharedValue copies.
enum : int32_t {
    QIP_SHARED_VALUE_BYTES = 1,  // the value bytes (the value's length) of both values
    QIP_SHARED_VALUE_TEXT = 2,   // the two value texts (buffers of kValueTextSize)
    QIP_SHARED_TEXT_PLACES = 3,  // the addresses of the two texts (const char* each)
};
// The value kind that SetValue accepts.
inline constexpr int32_t QIP_VALUE_KIND_TEXT = 2;

class Qip_VariablesList : public Qip_ObjsList {
public:
    Qip_VariablesList();

    // Links "configuration!resource!name", finds its place in the shared
    // memory and validates it; 0, or the first error (the variable is then
    // not kept).
    int32_t AddVariable(int32_t userId, std::string_view configuration, std::string_view resource,
                        std::string_view name);
    // Unlinks the variable; while its change is being delivered, its record
    // goes once the callback has returned.
    int32_t RemoveVariable(int32_t userId);
    int32_t RemoveAllVariables();
    // The variable's record (names and place); nullptr when not linked. A
    // callback may use the record of the variable it is told about even
    // when the owner removes that variable meanwhile.
    const Qip_SVariable* Variable(int32_t userId);

    // Request 0x800A: the STATUS; on 0 the two value texts.
    int32_t GetValue(int32_t userId, std::string* valueText, std::string* secondText);
    // Request 0x8009 with the value as text (kind QIP_VALUE_KIND_TEXT; any
    // other kind gives -511).
    int32_t SetValue(int32_t userId, int32_t kind, std::string_view text);
    // Copies from the shared memory, by `kind` (see above); 0, -513 when the
    // variable has no place, -514 on a broken link (the values are no
    // longer kept up to date).
    int32_t ReadSharedValue(int32_t userId, int32_t kind, void* out1, void* out2);

    // Request 0x8018: the STATUS; the type (low 16 bits) in `type`.
    int32_t GetVariableType(int32_t userId, int32_t* type);
    int32_t LockIo(int32_t userId);                      // 0x8038
    int32_t UnlockIo(int32_t userId);                    // 0x8039
    int32_t LockNonIo(int32_t userId, int32_t value);    // 0x805D
    int32_t UnlockNonIo(int32_t userId, int32_t value);  // 0x805E
};

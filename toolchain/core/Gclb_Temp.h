#pragma once
// Temporaries of the compilers and their names (cls_gclb0tmp).
//
// Takes: the compile context (its name counters, its type table and its
// current symbol table). Leaves: "__EDT", "__TMP" and "__LOOPTMP" names
// numbered per elementary type, temporaries and typed constants made or
// reused by the current symbol table. Needs before: the context's tables.
#include <cstdint>
#include <string>

class cls_gclb0ctx;
class cls_gclb0smb;

class cls_gclb0tmp {
public:
    enum Family { EDT = 0, TMP = 1, LOOP = 2 };

    static void ResetCounters(cls_gclb0ctx& ctx);
    static std::string NewEdtTmpName(cls_gclb0ctx& ctx, uint32_t type) { return NewName(ctx, EDT, type); }
    static std::string NewTmpName(cls_gclb0ctx& ctx, uint32_t type) { return NewName(ctx, TMP, type); }
    static std::string NewLoopTmpName(cls_gclb0ctx& ctx, uint32_t type) { return NewName(ctx, LOOP, type); }
    static std::string NewName(cls_gclb0ctx& ctx, Family family, uint32_t type);
    static bool IsTmpName(const std::string& name) { return name.rfind("__TMP", 0) == 0; }
    static bool IsEdtName(const std::string& name) { return name.rfind("__EDT", 0) == 0; }

    // The number of a new expression temporary (-1 without tables).
    static int32_t NewEdtTmp(cls_gclb0ctx& ctx, uint32_t type, uint32_t kind, bool local, cls_gclb0smb*& symbol);
    static int32_t NewTmpOfType(cls_gclb0ctx& ctx, uint32_t type, uint32_t kind, bool local, cls_gclb0smb*& symbol,
                                bool loop);
    // Pointed temporaries (type __TYPVA only) that point to `related`.
    static int32_t AddNewTmp(cls_gclb0ctx& ctx, uint32_t type, uint32_t kind, bool local, cls_gclb0smb*& symbol,
                             cls_gclb0smb* related);
    // The constant of a type and value: found, declared, or a "__TMP"
    // constant for types without generated names. nullptr when an integer
    // value does not fit the type.
    static cls_gclb0smb* ConstantOfType(cls_gclb0ctx& ctx, uint32_t type, bool local, const std::string& value);
};

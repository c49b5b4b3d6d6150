// What generation-3 targets can run: their basic types and their fixed
// sets of standard functions, standard function blocks and operators.
// Names are looked up in upper case; no database is needed.
#include <map>
#include <memory>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"

namespace {

using NameTable = std::map<std::string, std::string>;

// A local static built by a lambda on the first call, so the table is filled once and the returned
// reference stays valid for the rest of the run.
const NameTable& FunctionBlocks() {
    static const NameTable table = [] {
        NameTable t;
        for (const char* name : {"SR", "SEMA", "TON", "INTEGRAL", "RS", "CTU", "TOF", "AVERAGE", "DERIVATE", "CTD",
                                 "TP", "HYSTER", "BLINK", "CTUD", "CMP", "LIM_ALRM", "SIG_GEN"})
            t[name] = name;
        // The key is in upper case and the value keeps the mixed spelling. IsIn upper-cases the
        // name before it searches, so a key written as "R_Trig" would not be found.
        t["STACKINT"] = "StackInt";
        t["R_TRIG"] = "R_Trig";
        t["F_TRIG"] = "F_Trig";
        return t;
    }();
    return table;
}

// AND_MASK, OR_MASK, XOR_MASK and NOT_MASK also stand in the operator table, so those four names
// pass both tests.
const NameTable& Functions() {
    static const NameTable table = [] {
        NameTable t;
        for (const char* name :
             {"ABS",     "SIN",      "MUX4",     "INSERT",   "ARWRITE", "EXPT",     "TAN",      "MUX8",
              "FIND",    "F_ROPEN",  "POW",      "ROL",      "SEL",     "REPLACE",  "F_WOPEN",  "LOG",
              "ROR",     "ODD",      "LEFT",     "F_CLOSE",  "SQRT",    "SHL",      "RAND",     "MID",
              "F_EOF",   "TRUNC",    "SHR",      "ASCII",    "RIGHT",   "FA_READ",  "ACOS",     "MIN",
              "CHAR",    "DAY_TIME", "FA_WRITE", "ASIN",     "MAX",     "MLEN",     "ARCREATE", "FM_READ",
              "ATAN",    "LIMIT",    "DELETE",   "ARREAD",   "FM_WRITE", "COS",     "MOD",      "AND_MASK",
              "OR_MASK", "XOR_MASK", "NOT_MASK"})
            t[name] = name;
        return t;
    }();
    return table;
}

const NameTable& Operators() {
    static const NameTable table = [] {
        NameTable t;
        for (const char* name : {"1 GAIN", "NEG", "AND", "OR", "XOR", "+", "-", "*", "/", "AND_MASK", "OR_MASK",
                                 "XOR_MASK", "NOT_MASK", "<", "<=", ">", ">=", "=", "<>", "BOO", "VMO3_ANA",
                                 "VMO3_REAL", "VMO3_SYSTEM", "TMR", "MSG", "CAT", "SYSTEM", "OPERATE"})
            t[name] = name;
        return t;
    }();
    return table;
}

// "r_trig" is looked up as "R_TRIG" and gives 1. An unknown name gives 0, as would an entry with
// an empty value.
int IsIn(const NameTable& table, const std::string& name) {
    const auto found = table.find(ruk_ds::NameToUpper(name));
    return found != table.end() && !found->second.empty() ? 1 : 0;
}

// The name of a POU row of any of the classes the POU lists hold.
const std::string* RowName(Ruk_CObject* row) {
    // The classes are tried in turn because each holds its own m_Name. A null row fails the three
    // casts and gives nullptr. The pointer returned points into the row and is good only while the
    // row lives.
    if (auto* pou = dynamic_cast<Ruk_CTPOU*>(row)) return &pou->m_Name;
    if (auto* block = dynamic_cast<Ruk_CPOUFunctionBlocks*>(row)) return &block->m_Name;
    if (auto* function = dynamic_cast<Ruk_CPOUFunctions*>(row)) return &function->m_Name;
    return nullptr;
}

// Deletes the named rows that `accepts` refuses, in one pass; the others
// keep their order.
void Filter(Ruk_CObList& list, int (*accepts)(const std::string&)) {
    // A row without a known name is kept, since there is nothing to judge it by. With the function
    // block test, rows named TON, FOO, SR become TON, SR.
    std::erase_if(list.Items(), [accepts](const Ruk_CObList::Item& item) {
        const std::string* name = RowName(item.get());
        return name && !accepts(*name);
    });
}

}  // namespace

// Accepts 1, 3, 4, 5 and 6. Reference 2 is refused although it lies between accepted ones, as are
// 0, negative values and anything from 7 up.
bool Ruk_CDataServer::DsIsVmo3BasicType(int32_t typeReference) {
    return typeReference == 1 || (typeReference >= 3 && typeReference <= 6);
}

// Returns int and not bool so that its address fits the function pointer Filter takes;
// DsIsVmo3FunctionBlockStd turns the same answer into a bool.
int Ruk_CDataServerInternal::_IsVmo3FunctionBlockStdName(const std::string& name) { return IsIn(FunctionBlocks(), name); }

bool Ruk_CDataServer::DsIsVmo3FunctionBlockStd(const std::string& name) {
    return Internal()._IsVmo3FunctionBlockStdName(name) != 0;
}

int Ruk_CDataServer::DsIsVmo3FunctionStd(const std::string& name) { return IsIn(Functions(), name); }

int Ruk_CDataServer::DsIsVmo3OperStd(const std::string& name) { return IsIn(Operators(), name); }

// The member is static, so its address taken through `ds` is a plain function pointer, which is
// what Filter needs.
void Ruk_CDataServerInternal::_FilterVmo3FunctionsStd(Ruk_CObList& list) { Filter(list, &ds.DsIsVmo3FunctionStd); }

void Ruk_CDataServerInternal::_FilterVmo3FunctionBlocksStd(Ruk_CObList& list) {
    Filter(list, &_IsVmo3FunctionBlockStdName);
}

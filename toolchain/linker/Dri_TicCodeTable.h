#pragma once
// The instruction code table of the object-file readers (TicCodeTable):
// the argument class of every instruction code, taken from the TIC code
// table of the code generators, so that the readers decode exactly the
// argument records the object code generator wrote.
//
// Takes: nothing (it builds its own TIC table). Leaves: GetNbArg, the CI
// class of a code (0 for a code without one). A reader builds one per read.
#include "toolchain/codegen/Gcob_TicTable.h"
#include "toolchain/linker/Dri_ObjectFile.h"

#include <cstdint>

class TicCodeTable : public dri_ICodeTable {
public:
    int GetNbArg(uint32_t code) const override;
    const cls_gcob0tic& Tic() const { return m_tic; }

private:
    cls_gcob0tic m_tic;
};

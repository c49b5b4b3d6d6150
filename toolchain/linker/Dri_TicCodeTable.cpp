/*
 * Each lookup goes to the TIC table this object owns.
 */
#include "toolchain/linker/Dri_TicCodeTable.h"

int TicCodeTable::GetNbArg(uint32_t code) const { return m_tic.GetCodeCi(code); }

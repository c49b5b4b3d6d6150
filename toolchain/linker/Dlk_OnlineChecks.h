#pragma once
// On-line change checks of the link: the POU list against the previous
// build's, the room the added variables need in the reserve, and the end
// address after the layout. Each check writes its report line; a failure is
// one counted error with its numbered message (16, 18, 19, 21, 27 or 30 of
// module 1) and makes the link a full download.
//
// Takes: the previous build's POU list and "__LASTVA" address, the resource
// POU list, the memory model and the memory offsets file. Leaves: check
// results, report lines, and for the memory check the values the on-line
// layout starts from.
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Drb_BuildSwitches.h"

struct SYM_SPouEntry;
class Dlk_CLinkReport;
class Dlk_CMemoryOffsets;
class Dlk_CMessageOutput;

// Type code of a C function in the previous POU list.
inline constexpr int32_t DLK_PREVIOUS_C_FUNCTION = 7;

bool ComparePouKind(uint8_t kind, char previousLetter);
bool ComparePouLanguage(uint8_t language, int32_t previousCode);

// The POUs of the previous build still there with the same kind, language
// and number, no POU more, and every C function of the link known before.
bool ComparePouList(const std::vector<const SYM_SPouEntry*>& previous, const std::vector<Drb_CResourcePou>& pous,
                    const std::vector<std::string>& cFunctions, Dlk_CLinkReport& report, Dlk_CMessageOutput& output);

// The end address must be where the previous build's "__LASTVA" ended.
bool CheckLastAddress(bool hasPreviousLastVa, uint32_t previousLastVa, const DDM_CMemoryModel& model,
                      uint32_t endAddress, Dlk_CLinkReport& report, Dlk_CMessageOutput& output);

// What the memory check needs beyond the model and the offsets file.
struct Dlk_OnlineMemoryInputs {
    uint32_t previousLastVa = 0;  // 0 when the previous symbols have none
    uint32_t freeStart = 0;       // end of the previous main area
    const Dlk_VariableList* addedMain = nullptr;
};

// The added variables fit into the reserve of the previous layout; the
// layout is handed its reserve space, free-region extra, expected start and
// the four offsets.
bool CheckOnlineMemory(const DDM_CMemoryModel& model, Dlk_CMemoryOffsets& offsets,
                       const Dlk_OnlineMemoryInputs& inputs, Dlk_CMemoryLayout& layout, Dlk_CLinkReport& report,
                       Dlk_CMessageOutput& output);

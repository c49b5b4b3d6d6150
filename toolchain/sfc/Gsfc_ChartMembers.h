#pragma once
// The steps and transitions of an SFC function block from a library, as
// members of the block: each becomes a state variable named by the block's
// name, a point and the element's (prefixed, upper-cased) name, a field of
// the block's structure and a local of the block. Steps come first.
//
// Takes: the path of the block's source, the block table and the receiving
// symbol table (holding the block's structure, "_STEP_TYPE" and
// "_TRANSITION_TYPE"). Leaves: the members, numbered on from the receiving
// table's next number (a number in use is passed over), or the reason the
// block could not be declared, for the POU that uses it to report.
#include <cstdint>
#include <string>

#include "toolchain/sfc/Gsfc_Chart.h"

class cls_gclb0smb;
class cls_gclb0tsy;
class Tov_IOutputSink;
class ERR_CError;

namespace gsfc_msg {
// Why a library SFC block was not declared (module 9).
inline constexpr int32_t BLOCK_SOURCE_UNREADABLE = 910;
inline constexpr int32_t BLOCK_NOT_SFC = 911;
inline constexpr int32_t BLOCK_CHART_FAULTY = 912;
inline constexpr int32_t BLOCK_TYPE_MISSING = 913;
}  // namespace gsfc_msg

// 1 when declared; 0 otherwise, with `why` one of the numbers above.
int32_t GSFC_DeclareLibrarySfcBlock(const std::string& path, const std::string& block, cls_gclb0tsy& blocks,
                                    cls_gclb0tsy& receiving, int32_t& why);

// 1 when declared; 0 when the structure or the block is missing (nothing
// changed).
int32_t GSFC_DeclareChartMembers(const std::string& block, const GSFC_Chart& chart, cls_gclb0tsy& blocks,
                                 cls_gclb0tsy& receiving);

// Reports `why` as an error of POU `pou` that uses the block; the line names
// the block and the path.
void GSFC_ReportUndeclaredBlock(Tov_IOutputSink* sink, ERR_CError* errors, const std::string& pou,
                                const std::string& block, const std::string& path, int32_t why);

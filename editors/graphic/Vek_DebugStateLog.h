#pragma once
// A log of the marks the IL and ST views show, for the programs that watch
// the editor from outside (the road tests run it as a separate process):
// when VEK_DEBUG_STATE_LOG names a file, every change of a view's marks
// appends one line "marks <POU> <line>:<kind> ..." to it. It only reports
// what the views show; nothing in the editor depends on it.
#include <string>
#include <utility>
#include <vector>

#include "editors/graphic/Vek_DebugMargin.h"

// `view` tells the views apart; a line is written only when the marks of
// that view differ from the ones it last wrote.
void Vek_LogMarks(const void* view, const std::string& pouName, const std::vector<Vek_CDebugMargin::Mark>& marks);
// The LD view's rung marks as "rungs <POU> <rung>:<state> ..." (states
// as the LD control keeps them, rungs without a mark left out).
void Vek_LogRungMarks(const void* view, const std::string& pouName,
                      const std::vector<std::pair<int32_t, int32_t>>& marks);
// The view is gone: its next marks are written whatever they are.
void Vek_ForgetMarks(const void* view);
// The spy list's rows as "spy <name>=<value> ..." (the same log; a line
// only when it differs from the last one written).
void Vek_LogSpyValues(const std::vector<std::pair<std::string, std::string>>& rows);
// Whether the log is wanted (VEK_DEBUG_STATE_LOG names a file).
bool Vek_IsStateLogOn();
// The line written for `marks` (without its line end).
std::string Vek_MarksLine(const std::string& pouName, const std::vector<Vek_CDebugMargin::Mark>& marks);

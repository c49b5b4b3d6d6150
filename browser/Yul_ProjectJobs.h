#pragma once
// What a browse run reads of a project: its resources, and for each
// selected resource the POU list with the code of every POU source and the
// names to search (variables, programs, functions, function blocks).
#include <string>
#include <vector>

#include "browser/Yul_BrowseEngine.h"

class Ruk_CDataServer;

// The relative browse-file paths ("CONF\RES\RES.brw") of the project's resources.
std::vector<std::string> Yul_ProjectResources(Ruk_CDataServer& server);

// The jobs of the selected resources, read on the window's thread before a
// run starts. The POU sources are read from the project folder; a missing
// source gives a POU without code.
std::vector<DBP_ResourceJob> Yul_ProjectJobs(Ruk_CDataServer& server, const std::string& projectFolder,
                                             const std::vector<std::string>& selected);

// The code blocks of a POU source text ("#info= ST" ... "#end_info" and the
// same for IL, textual LD and FBD), each with its language word; the text is
// read once.
std::vector<std::pair<std::string, std::string>> Yul_SourceCodes(const std::string& text);

// The codes of an SFC chart's actions and transition conditions appended
// to `source`, each with its step or transition; false when the chart
// cannot be read or its text does not parse (what could be read is kept).
bool Yul_ChartCodes(const std::string& path, DBP_PouSource& source);

// The codes of a flow chart's steps and tests appended to `source`, each
// with its object, and a "CALL" code for each subprogram object naming the
// POU it calls; false, with nothing appended, when the chart cannot be read.
bool Yul_FlowChartCodes(const std::string& path, DBP_PouSource& source);

// The codes of the POU source at `path`, read by the POU's language number.
// A source that cannot be opened or read, or a language without a reader
// (C), gives no code and a trace line.
void Yul_PouCodes(const std::string& path, int32_t language, DBP_PouSource& source);

// The searched name of a POU of the resource, by its type (1 program,
// 2 function, 3 function block): a program is referred to by the other
// charts of its language when it is an SFC or FC chart, by no POU
// otherwise; a function or a block by every POU but itself.
DBP_SearchedName Yul_PouName(const DBP_PouScope& pou, int32_t pouType, int32_t refPous, int32_t refFather,
                             const std::string& configuration, const std::string& resource);

// The language word of a POU language number (1 SFC, 2 ST, 3 IL, 4 LD, 5 FBD, 6 C, 7 FC).
std::string Yul_LanguageWord(int32_t language);

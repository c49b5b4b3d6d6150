#pragma once
// What a browse run reads of a project: its resources, and for each
// selected resource the POU list with the code of every POU source and the
// names to search (variables, programs, functions, function blocks).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/Yul_BrowseEngine.h"

class Ruk_CDataServer;

// The relative browse-file paths ("CONF\RES\RES.brw") of the project's
// resources; nullopt when the project database cannot be read.
std::optional<std::vector<std::string>> Yul_ProjectResources(Ruk_CDataServer& server);

// What the runs of one browser window keep of each resource between them:
// its variables, the functions and blocks of the standard, its target and
// the libraries, and its block instances. They are read again when the
// resource's browse file is missing or older than the resource's last
// change; its POU list, its sources and the defined words are read at
// every run.
class Yul_CProjectLists {
public:
    Yul_CProjectLists();
    ~Yul_CProjectLists();
    Yul_CProjectLists(const Yul_CProjectLists&) = delete;
    Yul_CProjectLists& operator=(const Yul_CProjectLists&) = delete;
    // How many times the lists of a resource were read.
    int Reads() const { return m_reads; }

    struct Resource;

private:
    friend std::vector<DBP_ResourceJob> Yul_ProjectJobs(Ruk_CDataServer&, const std::string&,
                                                        const std::vector<std::string>&, Yul_CProjectLists&);
    friend bool Yul_ChangedSinceBrowse(Ruk_CDataServer&, const std::string&, const std::string&);
    // Whether the browse file is missing or was written before `lastChange`
    // (seconds since 1970).
    static bool Changed(const std::string& browseFile, int32_t lastChange);
    std::map<std::string, std::unique_ptr<Resource>> m_resources;
    int m_reads = 0;
};

// Whether the resource of a relative browse-file path changed in the
// project database after its browse file was written: also when the file
// is missing or the database holds no such resource (false when the
// database cannot be read, which the window tells already).
bool Yul_ChangedSinceBrowse(Ruk_CDataServer& server, const std::string& relativePath,
                            const std::string& browseFile);

// The jobs of the selected resources, read on the window's thread before a
// run starts. The POU sources are read from the project folder; a missing
// source gives a POU without code.
std::vector<DBP_ResourceJob> Yul_ProjectJobs(Ruk_CDataServer& server, const std::string& projectFolder,
                                             const std::vector<std::string>& selected, Yul_CProjectLists& lists);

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
// otherwise; a function or a block by every POU but itself. A program's
// numbers line is "RefPOUs(RefFather)(RefPOUGroup)"; a program of group -1
// shows no language word.
DBP_SearchedName Yul_PouName(const DBP_PouScope& pou, int32_t pouType, int32_t refPous, int32_t refFather,
                             const std::string& configuration, const std::string& resource,
                             int32_t refGroup = 0);

// The language word of a POU language number (1 SFC, 2 ST, 3 IL, 4 LD, 5 FBD, 6 C, 7 FC).
std::string Yul_LanguageWord(int32_t language);

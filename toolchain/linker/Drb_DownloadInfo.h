#pragma once
// The download information file of a resource ("<resource>_Dwl.txt"): what
// the downloader must know of the image before it sends it (variables of
// type LREAL, LINT or a new data type; the external start and restart codes
// and the optimized TIC instructions in the code). Written for every
// resource of a build whose download switch is off.
//
// Takes: the build folder and the values met by the symbols generator and
// the link. Leaves: the file (CR LF lines); a file that cannot be written is
// one error and message 902 of module 1 with its path.
#include <string>

class Dlk_CMessageOutput;

struct Drb_DownloadInfo {
    bool lrealVariable = false;
    bool lintVariable = false;
    bool newDataTypeVariable = false;
    bool externalStartRestart = false;  // the link's first code flag
    bool optimizedTic = false;          // the link's second code flag
};

// The file's path: folder + the folder's last component + "_Dwl.txt".
std::string Drb_DownloadInfoPath(const std::string& folder);
bool Drb_WriteDownloadInfo(const std::string& folder, const Drb_DownloadInfo& info, Dlk_CMessageOutput& output);

#pragma once
// The pre-install folder tool: records in the machine-wide registry the two
// shared folders the installed programs use for data common to all users,
// under "SOFTWARE\BrimsteadVelmora":
//   "BrimsteadSharedAppPath"  the shared application-data folder
//   "BrimsteadSharedDocPath"  the shared documents folder
// The documents folder is written only after the application-data folder.
#include <string>

namespace yonpath {

inline constexpr const char* kKey = "SOFTWARE\\BrimsteadVelmora";
inline constexpr const char* kAppPathValue = "BrimsteadSharedAppPath";
inline constexpr const char* kDocPathValue = "BrimsteadSharedDocPath";

// Exit codes of the program: 0 when both values were written; a failure
// code when a value was not, named in `why`.
enum ExitCode { kWritten = 0, kNoKey = 1, kNoAppFolder = 2, kAppPathNotWritten = 3, kNoDocFolder = 4,
                kDocPathNotWritten = 5 };

ExitCode RecordSharedFolders(std::string& why);

}  // namespace yonpath

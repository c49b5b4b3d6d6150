#pragma once
// Installation and user folders in place of the platform's shell folders.
// Every root can be redirected by an environment variable, so that tests and
// `make run` use folders of their own:
//   VELMORA_PROGRAM_FILES     "Program Files"        default /opt
//   VELMORA_COMMON_DOCUMENTS  shared documents        default $XDG_DATA_HOME or ~/.local/share
//   VELMORA_COMMON_APPDATA    shared application data default $XDG_DATA_HOME or ~/.local/share
//   VELMORA_USER_NAME         the logged-on user's name (default: the account name)
//   VELMORA_COMPUTER_NAME     this computer's name (default: the host name)
#include <optional>
#include <string>

namespace plat::folders {

enum class ShellFolder { ProgramFiles, CommonDocuments, CommonAppData };

// The folder of the given kind; with `create` it is created when missing.
std::string GetShellFolder(ShellFolder which, bool create);

// The user's account name ("" when it cannot be found) and the computer name.
std::optional<std::string> UserName();
std::string ComputerName();

// The user's home folder.
std::string HomeFolder();

// A fresh, empty, private temporary folder (mkdtemp under $TMPDIR or /tmp).
std::string MakeTempFolder(const std::string& prefix);

// The folder of the exchange file the user chose last, to export into or
// to import from, kept for the user in the registry store; empty when none
// was chosen or the folder is gone. Remembering takes the folder of `file`.
std::string LastExchangeFolder();
void RememberExchangeFolder(const std::string& file);

}  // namespace plat::folders

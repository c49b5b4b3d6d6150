#pragma once
// Folder helpers of the project model (Cdir) and the start-up of the
// library's language module.
#include <memory>
#include <string>

#include "platform/modules/Module.h"
#include "shared/settings/LanguageFolder.h"

// Folder and file-copy helpers. The folder operations report nothing; the
// copy reports whether the whole file arrived.
class Cdir {
public:
    // Makes the path the process's current folder.
    void Change_Dir(std::string path);
    // Removes the (empty) folder.
    void Erase_Dir(std::string path);
    // Creates the folder.
    void Make_Dir(std::string path);
    // Copies the file: 1 when every byte was written and the target closed
    // cleanly; 0 when the source cannot be read, the target cannot be
    // created, or a read, write or close fails (a partial target is then
    // removed, never left behind as if it were a copy).
    int copyfile(std::string source, std::string target);
};

// The library's own language module ("Zamdata"), loaded on first use and
// kept for the life of the process; nullptr when none applies.
plat::modules::Module* Zamdata_GetLanguageModule();

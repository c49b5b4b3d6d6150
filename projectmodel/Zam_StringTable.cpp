// The English texts of the project model's string table. A language module
// replaces them through Zam_SetStringLoader.
#include <cstdint>
#include <string>

#include "projectmodel/Zam_CProjectElement.h"

// Placeholders such as %s come back unfilled, so a replacement text has to keep their number and
// order for whatever formats it.
std::string Zam_DefaultString(uint32_t id) {
    switch (id) {
        case 254: return "Data Link";
        case 303: return "Function";
        case 304: return "Function Block";
        case 306: return "Configuration";
        case 310: return "Program";
        case 312: return "Network";
        case 443: return "Connection";
        case 444: return "Resource";
        case 445: return "Variable group";
        case 2300: return "Parameters";
        case 2301: return "I/O Wiring";
        case 2303: return "Defined Words";
        case 2304: return "Variable Groups";
        case 2305: return "The project can't be renamed!";
        case 2307: return "Save current modifications?";
        // This text and the next two are pieces of one sentence. They carry no blanks at their
        // ends, so the names and the spacing between them must come from the code that joins them.
        case 2309: return "Connection from configuration";
        case 2310: return "to network";
        case 2311: return "is invalid.";
        case 2312: return "The configuration can't be renamed!";
        case 2313: return "Project has been moved and will not be open if you do not update it.\nDo you want to update it now?";
        // The three plural headings from here on have their singular forms under 310, 303 and 304;
        // changing a term means changing both.
        case 2314: return "Programs";
        case 2315: return "Functions";
        case 2316: return "Function blocks";
        case 2318: return "The workbench failed to change the password of %s.\n\nThe project remains with the old password.";
        case 2319: return "The workbench failed to set a password on %s.\n\nThe project remains without password.";
        case 2320: return "The project database is out of date.\nUpdating the project database is irreversible and can take a few minutes.\nDo you want to update the project database ?";
        case 2321: return "The project database is newer than the product database manager.\nThe project can't be open.";
        case 2322: return "Impossible to load Wumi.DLL";
        case 2324: return "Impossible to load Patch.txt file";
        case 2325: return "Impossible to load FindPatchVersion.txt";
        case 2326: return "Update in progress...";
        case 2327: return "WARNING : Error during update process. The project can't be open.";
        // Opens like 2320 but ends in a statement: it says that read-write access is needed and
        // asks nothing, so it does not suit a yes/no box.
        case 2328: return "The project database is out of date.\nUpdating the project database is irreversible and requires to have a read-write access.";
        case 2339: return "Link architecture";
        case 2340: return "Hardware architecture";
        case 2341: return "Binding list";
        // Holds two %s, each in the place of a program name, so two values are needed even when
        // both are the same.
        case 2343: return "WARNING\nIEC 61499 program %s already exists and has associated source code.\nIEC 61499 program %s source code will be erased.\nContinue ?";
        case 2344: return "After saving the latest change, you will need to reselect the function block instances in your IEC 61499 programs.";
        // Has no placeholder and ends with a colon: the directory has to be appended by the code
        // that shows it.
        case 2346: return "Unable to create the following directory:";
        case 2347: return "Warning: Unable to access the VSC repository path \"%s\". \n\nMake sure the path in the project properties is valid and that it is not read-only.";
        // The first %s is the kind of element and the second its name; swapped values would still
        // format, but read wrongly. The named ids must differ from the numbers above, since
        // duplicate case values do not compile.
        case ZAM_STR_UNUSABLE_NAME: return "The %s \"%s\" has a name that cannot be a file or folder name.\nIts files and folders on disk are left as they are; rename it to work with them.";
        // The placeholder stands last, on a line of its own, so a list of several lines can fill
        // it.
        case ZAM_STR_SAVE_FAILED: return "The project was not saved: nothing of this save was kept, and the project keeps its modifications.\n\nCould not be written:\n%s";
        case ZAM_STR_SAVE_LOCKED: return "The project \"%s\" is being saved by another program.\nNothing was saved: save again when it is done.";
        case ZAM_STR_SAVED_ELSEWHERE: return "The project \"%s\" was saved by another program since it was opened here.\nNothing was saved, so as not to overwrite that save: close the project and open it again to work on the saved version.";
        // An unknown id, such as 2302 or 2306, gives an empty string and no error, so a missing
        // text shows up only as a blank.
        default: return std::string();
    }
}

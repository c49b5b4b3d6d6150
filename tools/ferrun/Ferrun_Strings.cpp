// The string table of the dictionary exchange tool (English).
#include <string>

#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace {

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {100, "Export"},
    {101, "Export File"},
    {102, "Browse"},
    {103, "Resource(s):"},
    {104, "Data to export"},
    {105, "Spreadsheet"},
    {106, "CSV"},
    {107, "Export Templates"},
    {108, "Save..."},
    {109, "Load..."},
    {110, "All"},
    {111, "Default"},
    {112, "Close"},
    {113, "Help"},
    {114, "Import"},
    {115, "Import File"},
    {116, "Import Options"},
    {117, "Dialog"},
    {118, "Replace"},
    {119, "Replace All"},
    {120, "Skip"},
    {121, "Cancel"},
    {122, "Warning"},
    {123, "Set file"},
    {124, "Automatic"},
    {125, "Export Format"},
    {200, "GetIOPoint error: I/O point not found"},
    {201, "GetIOPoint error: device not found"},
    {202, "Wrong parameter: %s"},
    {203, "The project is protected by a password. Password:"},
    {204, "Cannot open %s.%sPlease close the file."},
    {205, "Wrong password."},
    {206, "%s of %s records"},
    {207, "%s error number: %s"},
    {208, "Template Files"},
    {209, "Spreadsheet Files"},
    {210, "All Export Files"},
    {211, "Comma Separated Value Files"},
    {212, "Invalid export file. Please choose another CSV file."},
    {213, "Please check the data areas to export"},
    {214, "Choose the operation on the contents of variable %s"},
    {215, "Skipped records: %s"},
    {216, "File        : "},
    {217, "Database    : "},
    {218, "Date/time   : "},
    {219, "Method      : "},
    {220, "Details"},
    // 15 characters: the 42 blanks after it put "Status" over the statuses.
    {221, "Row   Variables"},
    {222, "Status"},
    {223, "Deleting all variables of the dictionary"},
    {224, "Added"},
    {225, "Replaced"},
    {226, "Skipped records : "},
    {227, "Skip reason: %s"},
    {228, "Unchanged"},
    {229, "Skipped by user"},
    {230, "Configuration %s and/or resource %s not found "},
    {231, "Summary"},
    {232, "Wiring errors"},
    {233, "Skipped in error"},
    {234, "Total"},
    {235, "Import file processed in: %s s"},
    {236, "Length value error"},
    {237, "Strings value error"},
    {238, "'YES/NO' value error"},
    {239, "'Greater or equal' value error"},
    {240, "'Greater than' value error"},
    {241, "%s has a data type not valid for an alarm (%s)"},
    {242, "%s has a data type not valid for an event ( %s )"},
    {243, "%s has a data type not valid for a trend ( %s )"},
    {244, "%s one or more I/O indexes are not numeric ( %s,%s,%s,%s )"},
    {245, "%s has a driver wiring error: with driver number %s, field equipment number %s, device "
          "number %s - I/O channel %s not found"},
    {246, "%s has a gateway wiring error: with driver number %s, field equipment number %s, device "
          "number %s - I/O channel %s not found"},
    {247, "Unknown keyword %s"},
    {248, "Missing prerequisite for keyword %s (%s)"},
    {249, "First character of the name not allowed"},
    {250, "The name contains a character not allowed"},
    {251, "Names cannot hold two underscores in a row"},
    {252, "The last character of a name cannot be an underscore"},
    {253, "Data type value not valid for %s"},
    {254, "Scope value not valid for %s"},
    {255, "%s skipped, since %s is lower than %s"},
    {256, "Wrong value of parameter Time Period"},
    {257, "%s skipped, since AlarmHHDevValue is lower than or equal to AlarmHDevValue"},
    {258, "%s skipped, since %s is below 0"},
    {259, "Wiring '%s' uses a wrong format"},
    {260, "%s does not exist"},
    {261, "Incompatible database (ID %s)"},
    {262, "Wrong dimension '%s'"},
    {263, "'[' of the dimension expected in %s"},
    {264, "Numeric value of the dimension expected in %s"},
    {265, "'..' of the dimension expected in %s"},
    {266, "']' or ',' of the dimension expected in %s"},
    {267, "String size of a STRING must lie between 1 and 255"},
    {268, "Warning: variable %s not wired"},
    {269, "Do you want to replace the contents of %s ?"},
    {270, "Too many dimensions or a bound too large in %s"},
    {271, "The spreadsheet cannot be read: %s"},
    {272, "Import Mode"},
    {273, "Import Format"},
    {274, "Variables"},
    {275, "Defined Words"},
    {276, "The file cannot be written: %s"},
    {277, "Not kept"},
    {278, "Nothing was added: the database did not keep the import (%s)"},
    {279, "Variables removed (Replace)"},
    {280, "The file holds no variables of %s: all their variables are deleted."},
    {281, "'Lower or equal %s' value error"},
    {282, "%s... (%s characters)"},
    {283, "%s more rows are left out of the log, which keeps at most %s MB of row lines"},
    {284, "The log could not be written from row %s on; what follows was written once the run had ended"},
    {285, "Bindings removed (Replace)"},
    {286, "The file holds no row of a variable of these bindings, which may be lost: %s."},
    {2900, "%s is the owner of this device. Remove every wired output of %s%s from this device "
           "to own it alone"},
    {2901, "The output variable belongs to device %s, which has output variables of attribute "
           "Free; the output variables of one specific device %s must have the same attributes"},
    {2902, "The output variable belongs to device %s, which has output variables of attribute "
           "Write; the output variables of one specific device %s must have the same attributes"},
    {2903, "Symbol does not exist"},
    {2904, "The 'Replace' option deletes all current variables.%sDo you want to go on?"},
    {2905, "Warning!"},
};

}  // namespace

std::string Str(int id) {
    for (const StringEntry& e : kStrings)
        if (e.id == id) return e.text;
    return std::string();
}

}  // namespace ferrun

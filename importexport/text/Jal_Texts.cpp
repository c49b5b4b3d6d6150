#include "importexport/text/Jal_Texts.h"

#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageTexts.h"

#include <map>

namespace {

const std::map<int, const char*>& EnglishTexts() {
    static const std::map<int, const char*> texts = {
        {3955, "Error in symbol <%s> (reference: <%ld>)"},
        {3956, "Error in array <%s> (reference: <%ld>)"},
        {3957, "Error in defined word <%s> (reference: <%ld>)"},
        {3958, "Error in IO device instance <%s> (reference: <%ld>)"},
        {3959, "Error in function or function block parameter <%s> (reference: <%ld>)"},
        {3960, "Error in structure field <%s> (reference: <%ld>)"},
        {3961, "Error in variable group <%s> (reference: <%ld>)"},
        {3962, "Error in symbol wiring <%s> (reference: <%ld>)"},
        {3963, "Error in OEM parameter <%s> (reference: <%ld>)"},
        {3964, "Error in POU <%s> (reference: <%ld>)"},
        {3965, "Error in program <%s> (reference: <%ld>)"},
        {3966, "Error in function <%s> (reference: <%ld>)"},
        {3967, "Error in function block <%s> (reference: <%ld>)"},
        {3968, "Error in resource <%s> (reference: <%ld>)"},
        {3969, "Error in structure <%s> (reference: <%ld>)"},
        {3971, "Configuration not found in project"},
        {3972, "No connection to database"},
        {3973, "Database initialisation error"},
        {3974, "Impossible to create temporary workspace"},
        {3975, "Error when copying POU files"},
        {3976, "Error when copying result database"},
        {3977, "Error in database importation"},
        {3978, "Error when making a backup copy of the project database"},
        {3979, "Error when unzipping or ungrouping the resource importation pack file"},
        {3980, "Error when creating the resource exportation text file"},
        {3981, "Deleting resource ref: %ld."},
        {3982, "Deleting definition type ref: %ld."},
        {3983, "Disconnection from database."},
        {3984, "Connection to database."},
        {3985, "Copying database from <%s> to <%s>"},
        {3986, "Creating Array type: <%s>"},
        {3987, "Creating Structure type: <%s>"},
        {3988, "Creating code for resource."},
        {3989, "Creating Defined Word: <%s>"},
        {3990, "Creating instance of device: <%s>."},
        {3991, "Creating variables group: <%s>."},
        {3992, "Creating wiring for symbol: <%s>."},
        {3993, "Creating instance of OEM parameter: <%s>."},
        {3994, "Creating POU function: <%s>."},
        {3995, "Creating POU function block: <%s>."},
        {3996, "Creating POU program: <%s>."},
        {3997, "Creating resource: <%s>."},
        {3998, "Creating variable: <%s>."},
        {3999, "Deleting defined word ref: %ld."},
        {4000, "Creating resource properties."},
        {4001, "Deleteting old resource files."},
        {4002, "Copying importation result files to project directory."},
        {4003, "Deleting importation working files."},
        {4004, "Unzipping and ungrouping importation pack file."},
        {4005, "Copying the POUs source files to the working directory."},
        {4006, "Zipping and grouping files for the export pack file."},
        {4007, "Deleting exportation working files."},
        {4008, "Extracting the Defined Words data for exportation."},
        {4009, "Extracting the Definition Types data for exportation."},
        {4010, "Extracting the Resource and depending data for exportation."},
        {4011, "Writing Defined words data to exportation text file."},
        {4012, "Writing Definition Types data to exportation text file."},
        {4013, "Writing Resource and depending data to exportation text file."},
        {4014, "Merging temporary export text files."},
        {4015, "The resource doesn't exist in database. "},
        {4018, "Making a backup copy of the old resource source files."},
        {4016, "Saving binding information."},
        {4017, "Restoring bindings."},
        {4019, "Error in database exportation!"},
        {4020, "Export completed successfully."},
        {4021, "Exporting data to XML."},
        {4024, "Importing XML Data."},
        {4025, "Import completed successfully."},
        {4026, "Import failed."},
        {4027, "Export failed."},
        {4028, "Starting Import."},
        {4029, "Starting Export."},
        {4030, "Invalid Resource reference number."},
        {4031, "An error occured loading the XML file."},
        {4033, "PXF file does not contain valid sub-project data."},
        // Our own: the working folders are private to a user and one job
        // holds them at a time.
        {4100, "The working folder of import and export cannot be used (another import or export may "
               "be running): %s"},
    };
    return texts;
}

}  // namespace

std::string Jal_Text(int number) {
    static LanguageTexts texts("JAL", "JalLanguageText");
    const auto& english = EnglishTexts();
    const auto it = english.find(number);
    return texts.Text(number, it == english.end() ? "" : it->second);
}

std::string Jal_Format(int number, std::initializer_list<std::string> values) {
    std::string text = Jal_Text(number);
    // Each value fills the next place after the one before, so that a '%'
    // in a value (a folder's name) is never taken for a place.
    size_t from = 0;
    for (const std::string& value : values) {
        size_t at = text.find('%', from);
        while (at != std::string::npos && text.compare(at, 2, "%s") != 0 && text.compare(at, 3, "%ld") != 0)
            at = text.find('%', at + 1);
        if (at == std::string::npos) break;
        text.replace(at, text.compare(at, 2, "%s") == 0 ? 2 : 3, value);
        from = at + value.size();
    }
    return text;
}

void Jal_ShowError(const std::string& text) {
    plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
}

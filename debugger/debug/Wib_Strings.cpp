/*
 * Turns numbers into texts for the debugger in two independent ways. Fixed texts come from a
 * constant table compiled into the program, which Wib_LoadString searches by identifier and copies
 * out. Texts for numeric codes come from a stream of "number,text" lines, which
 * Wib_FindMessageLine reads from the start on each call, keeping nothing between calls. The two
 * report a miss differently: the table lookup gives an empty string, the stream search gives false
 * and leaves the caller's text alone.
 */
#include "debugger/debug/Wib_Strings.h"

#include <map>

#include "platform/text/Text.h"

namespace {

// The map sits inside a function rather than at namespace scope, so it is built on the first
// lookup. A lookup made while another file's static objects are being constructed therefore still
// finds it filled, and C++ guarantees that simultaneous first calls build it once.
const std::map<uint32_t, const char*>& Table() {
    // Values are string literals, which live as long as the program, so the map can hold bare
    // pointers. Blanks at either end belong to a text: " in " or "Impossible to connect to " must
    // keep them to read properly when joined to a name. An identifier entered twice would not be
    // reported: the map keeps the first entry and drops the later one. The tests quote several
    // texts word for word, for example "Resource already running" and "Invalid command! ", so
    // rewording one means changing its test too.
    static const std::map<uint32_t, const char*> table{
        {WIB_STR_CLEAR_TRANSITION, "Clear transition failed."},
        {WIB_STR_ADD_VARIABLE_FAILED, "Adding  variable for spy has failed! "},
        {WIB_STR_FORCE_FAILED, "Forced value has failed! "},
        {WIB_STR_LOCK_FAILED, "Lock variable failed: "},
        {WIB_STR_TYPE_MISMATCH, "Variable and value have not the same type! "},
        {WIB_STR_ENTER_VALUE, "Enter a new value "},
        {WIB_STR_CONF_DOWNLOAD_FAILED, "Error occurred during downloading to configuration!  "},
        {WIB_STR_DOWNLOAD_SUCCEEDED, "Download completed successfully"},
        {WIB_STR_IN, " in "},
        {WIB_STR_PERCENT, "%"},
        {WIB_STR_NO_SELECTION, "There is no resource selected! "},
        {WIB_STR_CODE_EXISTS,
         "resource code already exists on the configuration, do you want to continue?"},
        {WIB_STR_NO_DEBUG_MODE,
         "The target kernel does not support debug mode applications.\nYou must disable debug "
         "information generation for the resource in order to download."},
        {WIB_STR_RES_DOWNLOAD_FAILED, "Error occurred during download of resource: "},
        {WIB_STR_DOWNLOAD_STOPPED, "Download of resource is stopped"},
        {WIB_STR_DOWNLOAD_ABORTED, "The download was aborted."},
        {WIB_STR_NO_NEW_BINDINGS,
         "The target kernel does not support the new bindings.\nYou must enable the Legacy "
         "bindings "
         "in the project properties in order to download."},
        {WIB_STR_CODE_MAY_EXIST,
         "It is possible that resource code already exists on the configuration. Do you want to "
         "continue?"},
        {WIB_STR_CALLBACK_FAILED, "Active call back failed! "},
        {WIB_STR_ALREADY_CYCLE_TO_CYCLE, "Target already in cycle to cycle mode! "},
        {WIB_STR_CLEAN_STORED_FAILED, "'Clean stored code' command failed:"},
        {WIB_STR_STEP_CONTINUE, "Stepping CONTINUE."},
        {WIB_STR_STEP_NEXT_CYCLE, "Stepping CONTINUE TO NEXT CYCLE."},
        {WIB_STR_STEP_NEXT_POU, "Stepping CONTINUE TO NEXT POU."},
        {WIB_STR_STEP_SKIP_CYCLE, "Stepping SKIP TO NEXT CYCLE."},
        {WIB_STR_STEP_STEP, "Stepping STEP."},
        {WIB_STR_STEP_INTO, "Stepping STEP INTO."},
        {WIB_STR_COMMA, ","},
        {WIB_STR_IMPOSSIBLE_TO_CONNECT, "Impossible to connect to "},
        {WIB_STR_PASSWORD_CHANGE_FAILED, "Error changing password: "},
        {WIB_STR_PASSWORD_CHANGED, "Password successfully changed: "},
        {WIB_STR_RESOURCE_LINK_FAILED, "Error occurred during connection to resource.   "},
        {WIB_STR_CONFIGURATION_LINK_FAILED, "Error occurred during connection to configuration!  "},
        {WIB_STR_COMMUNICATION_BROKEN, "The communication with Qip is broken! "},
        {WIB_STR_DATA_SERVER_STOPPED, "The data server has stopped: debugging has ended."},
        {WIB_STR_ERROR_NUMBER, "error number: "},
        {WIB_STR_ACTIVE_LIST_FAILED, " The resources running on the target could not be read: "},
        {WIB_STR_STORED_LIST_FAILED, " The resources stored on the target could not be read: "},
        {WIB_STR_RESOURCE_INFO_FAILED, "Get information on resource failed."},
        {WIB_STR_STORED_INFO_FAILED, "Get information on stored resource failed: "},
        {WIB_STR_INVALID_COMMAND, "Invalid command! "},
        {WIB_STR_KILL_FAILED, "Kill resource has failed! "},
        {WIB_STR_COMMENT_OPEN, " (* "},
        {WIB_STR_RESOURCE_NUMBER_LINK_FAILED,
         "Error occurred during connection to resource number:   "},
        {WIB_STR_NO_ERROR_FILE, "Can't open Qip errors file! "},
        {WIB_STR_COLON, ":"},
        {WIB_STR_COMMENT_CLOSE, " *)"},
        {WIB_STR_ALREADY_REAL_TIME, "Target already in real time mode! "},
        {WIB_STR_REMOVE_ALL_SFC_FAILED, "Remove all SFC breapoints failed."},
        {WIB_STR_REMOVE_SFC_FAILED, "Remove SFC breakpoint failed."},
        {WIB_STR_REMOVE_RESOURCE_LINK_FAILED, "Remove resource link to Qip server failed."},
        {WIB_STR_ALREADY_RUNNING, "Resource already running"},
        {WIB_STR_SFC_ACTIVATION_FAILED, "Set a SFC breakpoint at step activation failed."},
        {WIB_STR_SFC_DEACTIVATION_FAILED, "Set a SFC breakpoint at step de-activation failed."},
        {WIB_STR_SFC_TRANSITION_FAILED, "Set a SFC breakpoint at transition failed."},
        {WIB_STR_START_FAILED, "Start resource has failed! "},
        {WIB_STR_STOP_FAILED, "Stop resource has failed! "},
        {WIB_STR_NOT_ACTIVATED, "Resource is not activated, Stop resource failed."},
        {WIB_STR_NOT_IN_PROJECT, "Resource is not in current project, Stop resource failed."},
        {WIB_STR_NO_CODE_TO_START, "no code available to start resource"},
        // The way back in short lines, each sent as an output line of its
        // own, so that it reads at once in the output bar.
        {WIB_STR_NO_CODE_DOWNLOAD_AGAIN,
         "nothing was started: the target holds no code for the resource (NOCODE).\n"
         "It was downloaded without saving on the target, and has stopped since.\n"
         "Way back: download it again (Debug > Download).\n"
         "Tick \"Save on target after download\" to keep its code across a stop."},
        {WIB_STR_NO_CODE_RESTART_SIMULATION,
         "nothing was started: the simulator holds no code for the resource (NOCODE).\n"
         "Its code was not saved on the target and is gone since it stopped.\n"
         "Way back: restart the simulation (Debug > Simulation off and on again),\n"
         "or download it again (Debug > Download).\n"
         "Tick \"Save on target after download\" to keep its code across a stop."},
        {WIB_STR_NO_DATA_SERVER,
         "nothing was done: the data server does not answer. Start it again (or restart the "
         "simulation), then Refresh Status reconnects"},
        {WIB_STR_LOCKED_LIST_FAILED, "Get back all locked variables failed: "},
        {WIB_STR_DEBUG_MARK, " *** debug ***"},
        {WIB_STR_UNLOCK_ALL_FAILED, "Unlock all variables failed:"},
        {WIB_STR_UNLOCK_FAILED, "Unlocked variable failed: "},
        {WIB_STR_CYCLE_TIME_FAILED, "Change cycle timing has failed!"},
        {WIB_STR_CYCLE_TO_CYCLE_FAILED, "Change to cycle to cycle mode failed!"},
        {WIB_STR_REAL_TIME_FAILED, "Change to real time mode failed!"},
        {WIB_STR_GEN3_REAL_TIME, "Switching to real time mode."},
        {WIB_STR_GEN3_CYCLE_TO_CYCLE, "Switching to cycle to cycle mode."},
        {WIB_STR_GEN3_ONE_CYCLE, "Executing one cycle."},
        {WIB_STR_GEN3_SET_CYCLE_TIME, "Setting cycle time."},
        {WIB_STR_GEN3_CYCLE_INFO, "Reading cycle time data."},
        {WIB_STR_CLEAN_TARGET_FAILED, "'Clean target' command failed:"},
        {WIB_STR_OLC_SAVE_CODE_DONE, "Save code on target completed successfully for "},
        {WIB_STR_OLC_DOWNLOAD_FAILED, "On-line change: Download is not possible. "},
        {WIB_STR_OLC_DOWNLOAD_DONE, "On-line change download completed successfully for "},
        {WIB_STR_OLC_SAVE_NOT_RUNNING, "Save Code: Resource is not running and cannot be saved."},
        {WIB_STR_OLC_SAVE_ERROR, "Save Code: Error"},
        {WIB_STR_OLC_SAVE_CODE_FAILED, "Save code on target has failed for "},
        {WIB_STR_OLC_UPDATE_NOT_AVAILABLE,
         "On-line change: Update. No on-line change available for current resource. Please use "
         "On-line change: Download command."},
        {WIB_STR_OLC_UPDATE_FAILED, "On-line change update has failed for "},
        {WIB_STR_OLC_UPDATE_DONE, "On-line change update completed successfully for "},
        {WIB_STR_OLC_UPDATE_ERROR, "On-line change: Update error."},
        {WIB_STR_OLC_WORKBENCH_CRC,
         "On-line change: Download is not possible. Resource code on Workbench - CRC= "},
        {WIB_STR_OLC_RUNNING_CRC, "Resource code running on the configuration  - CRC= "},
        {WIB_STR_OLC_NOT_RUNNING,
         "On-line change: Download is not possible.The resource is not running. Please use "
         "Download command."},
        {WIB_STR_OLC_NOT_POSSIBLE, "On-line change: Download is not possible."},
        {WIB_STR_OLC_SYMBOLS_TITLE, "Downloading symbol table."},
        {WIB_STR_OLC_SYMBOLS_FAILED, "On-line change: Symbol table download error."},
        {WIB_STR_OLC_SYMBOLS_DONE, "On-line change successfully downloaded symbol table for "},
        {WIB_STR_OLC_PROGRESS_TITLE, "Downloading on-line change"},
        {WIB_STR_OLC_SAVE_AND_UPDATE, "Download, Save on target and Update"},
        {WIB_STR_OLC_DOWNLOAD_AND_UPDATE, "Download and Update"},
        {WIB_STR_OLC_TOGGLE_SELECT, "Toggle Select"},
        {WIB_STR_OLC_SELECT_ALL, "Select All"},
        {WIB_STR_OLC_UNSELECT_ALL, "Unselect All"},
        {WIB_STR_OLC_RUN, "Download/Update"},
        {WIB_STR_OLC_RESOURCES, "Resources with an on-line change:"},
        {WIB_STR_OLC_CAPTION, "Online change: Multiple Download and Update"},
        {WIB_STR_OLC_DOWNLOAD_ONLY, "Download only"},
        {WIB_STR_OLC_HOOK_REFUSED, "On-line change refused by the user hooks for "},
        {WIB_STR_OLC_NOTHING_TO_CHANGE, "On-line change: nothing to change for "},
        {WIB_STR_SIMULATOR_CODE_ONLY,
         "Its resources are built for the simulator only: to debug them on the target, give them the target's "
         "code kind (TIC code) on the Code page of the resource's Properties and build the project again, or "
         "run them with Debug > Simulation."},
    };
    // A reference suffices because the map is never changed after it is built and stays until the
    // process ends, so concurrent lookups need no lock.
    return table;
}

}  // namespace

// An identifier without an entry gives an empty string, not an error, so a caller that must tell
// the two apart has to check for empty. The text is returned as a copy the caller may append to
// without touching the table.
std::string Wib_LoadString(uint32_t id) {
    const auto found = Table().find(id);
    return found == Table().end() ? std::string() : std::string(found->second);
}

// Searches line by line for the first line whose part before the first comma equals the code, and
// hands out what follows that comma. With code 12, the line " 12 ,Bad value, retry" gives "Bad
// value, retry". On false, `text` keeps what it held before, so the caller can preset a default.
// The stream's read position and state flags are changed by each call, so one stream must not be
// searched from two threads at once.
bool Wib_FindMessageLine(std::istream& file, int32_t code, std::string& text) {
    // An earlier search that ran to the end left the stream's end and fail flags set. With the
    // fail flag still set, the rewind below would do nothing and each later search would find no
    // line, so the flags go first.
    file.clear();
    file.seekg(0);
    // The code is compared as decimal text, not as a number: code 7 matches "7" but not "007" or
    // "+7", and a negative code needs its minus sign in the file.
    const std::string wanted = std::to_string(code);
    // A stream that cannot be read, such as a file that did not open, fails at the first getline,
    // so the loop body never runs and the result is false.
    for (std::string line; std::getline(file, line);) {
        // getline removes only the line feed. In a file with CR LF line ends the carriage return
        // would otherwise stay at the end of the returned text.
        line = plat::text::TrimRight(line, "\r");
        // Only the first comma separates; later ones are part of the message.
        const size_t comma = line.find(',');
        // A line without a comma, a blank one included, ends the whole search instead of being
        // skipped. Entries placed after such a line are not reached.
        if (comma == std::string::npos) return false;
        // Trimming applies to the number alone, so blanks around it may be used to align a column.
        // The whole field must match: code 12 does not stop at a line for 120.
        if (plat::text::Trim(line.substr(0, comma)) == wanted) {
            // The message is taken as it stands, including a blank right after the comma. When the
            // comma is the line's last character, substr starts at the end and gives an empty
            // text, still with true.
            text = line.substr(comma + 1);
            return true;
        }
    }
    // Reached when the stream ends without a match, which the caller sees the same way as a line
    // that ended the search early.
    return false;
}

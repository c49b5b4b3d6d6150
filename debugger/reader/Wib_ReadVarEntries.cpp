/*
 * Wraps one process-wide Wib_CReadVar in C functions that take and fill plain character buffers.
 * Variables are addressed by a key that MakeKey builds from configuration, resource and name, so
 * the same three texts must be passed when adding, writing, reading and removing. Changes are
 * fetched by calling WibGetVarChange until it returns 0.
 */
#include "debugger/reader/Wib_ReadVarEntries.h"

#include <cstring>
#include <string>

#include "debugger/reader/Wib_CReadVar.h"

namespace wib_readvar_entries {

// The process-wide reader: made once, also when two threads make their
// first call together, and never destroyed (its callback may still run
// while the process ends).
Wib_CReadVar& Reader() {
    static Wib_CReadVar* const reader = new Wib_CReadVar;
    return *reader;
}

// A null argument counts as an empty text, since building a std::string from a null pointer is
// undefined.
std::string TextOf(const char* text) { return text ? text : ""; }

// Copies `text` with its zero into a caller's 256-byte buffer, cut to 255
// characters.
void CopyOut(char* buffer, const std::string& text) {
    // A caller may pass null for an output it does not want.
    if (!buffer) return;
    const size_t length = std::min(text.size(), Qip_ObjsList::kValueTextSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace wib_readvar_entries

using namespace wib_readvar_entries;

Wib_CReadVar& Wib_GetProcessReader() { return Reader(); }

extern "C" {

int WibInitRead(const char* projectPath) {
    return Reader().InitRead(nullptr, TextOf(projectPath), nullptr);
}

int WibAddVarInList(const char* name, const char* resource, const char* configuration,
                    const char* pou, int32_t unused, int ioFlag, int32_t userValue) {
    Wib_CReadVar& reader = Reader();
    const int added = reader.AddVarInList(TextOf(name), TextOf(resource), TextOf(configuration),
                                          TextOf(pou), unused, static_cast<uint16_t>(ioFlag));
    if (added) {
        const std::string key =
            Wib_CReadVar::MakeKey(TextOf(configuration), TextOf(resource), TextOf(name));
        // The user value is stored in the variable's record, which exists only once the variable
        // has been added; WibGetVarChange reads it back from there.
        if (Wib_CDataVar* record = reader.FindDataVar(key)) record->PutUserValue(userValue);
    }
    return added;
}

int32_t WibWriteVarValue(const char* name, const char* resource, const char* configuration,
                         const char* value) {
    Wib_CReadVar& reader = Reader();
    // The id is looked up anew on each write, and an unknown variable is not caught here: SetValue
    // answers for it.
    const int32_t itemId = reader.FindIdOfVar(
        Wib_CReadVar::MakeKey(TextOf(configuration), TextOf(resource), TextOf(name)));
    return reader.GetVarList()->SetValue(itemId, QIP_VALUE_KIND_TEXT, TextOf(value));
}

int WibReadVarValue(const char* name, const char* resource, const char* configuration, char* value,
                    char* physical) {
    // Reading into local strings first leaves the caller's buffers untouched when the read fails.
    std::string read, readPhysical;
    if (!Reader().ReadVarValue(TextOf(configuration), TextOf(resource), TextOf(name), read,
                               readPhysical))
        return 0;
    CopyOut(value, read);
    CopyOut(physical, readPhysical);
    return 1;
}

int WibPutFormatValue(int base, int decimals) {
    // Both numbers are cut to 16 bits, so 65546 would arrive as 10.
    Reader().PutFormat(static_cast<uint16_t>(base), static_cast<uint16_t>(decimals));
    return 1;
}

int WibRemoveVar(const char* name, const char* resource, const char* configuration) {
    Reader().RemoveVar(TextOf(configuration), TextOf(resource), TextOf(name));
    return 1;
}

int WibRemoveAllVar(void) {
    // Also while the link is broken, when the reader keeps its variables.
    Reader().RemoveAllVar();
    return 1;
}

int WibGetVarChange(char* name, char* value, char* pou, char* resource, char* configuration,
                    char* physical, int32_t* userValue) {
    Wib_CReadVar& reader = Reader();
    // The change now belongs to this call and is gone afterwards, even if the caller passed null
    // buffers.
    const std::unique_ptr<Wib_CVarChange> change = reader.TakeOldestChange();
    if (!change) return 0;
    std::string formatted, formattedPhysical;
    reader.FormatChange(*change, formatted, formattedPhysical);
    // The record may be missing because the variable was removed after its change was queued. The
    // key needs the name as registered, with its "@" part, whereas the caller receives the result
    // of NameOf and the POU in a separate buffer.
    const Wib_CDataVar* record = reader.FindDataVar(
        Wib_CReadVar::MakeKey(change->GetConfName(), change->GetResName(), change->GetVarName()));
    if (userValue) *userValue = record ? record->GetUserValue() : 0;
    CopyOut(name, Wib_CReadVar::NameOf(change->GetVarName()));
    CopyOut(value, formatted);
    CopyOut(pou, change->GetPouName());
    CopyOut(resource, change->GetResName());
    CopyOut(configuration, change->GetConfName());
    CopyOut(physical, formattedPhysical);
    return 1;
}
}

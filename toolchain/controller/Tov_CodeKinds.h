#pragma once
// The code kinds a resource is built for, each with the pair of extensions
// of its files: the object extension of the downloadable modules and the
// data extension of the POU object files, the global variable file and the
// configuration data files ("\Header", "\Hierarchy", "\Binding", "\IO",
// "\CnvFct"). The database interface makes a resource's code kind entries
// with these pairs; the build looks a kind up by its data extension.
#include <cstdint>
#include <string>

struct Tov_CCodeKind {
    const char* name;             // the code named in the target's code list
    const char* objectExtension;  // ".xws"
    const char* dataExtension;    // ".rws"
    int16_t generatorOption;      // 5 for Structured-C code
    bool simulator;
};

inline constexpr Tov_CCodeKind TOV_CODE_KINDS[] = {
    {"SIMULATOR", ".xws", ".rws", 0, true},
    {"TIC code", ".xtc", ".rtc", 0, false},
    {"Structured C source code", ".xcc", ".rcc", 5, false},
};

// The configuration data files a code kind's build leaves in the resource's
// folder, each name followed by the kind's data extension ("Header.rws"):
// the link reads them, so a missing one makes the resource out of date.
inline constexpr const char* TOV_RESOURCE_DATA_FILES[] = {"Header", "Hierarchy", "Binding",
                                                          "IO",     "CnvFct",    "GlobalVariable"};

// The kind of a data extension (with its point); nullptr for none.
inline const Tov_CCodeKind* Tov_FindCodeKind(const std::string& dataExtension) {
    for (const Tov_CCodeKind& kind : TOV_CODE_KINDS)
        if (dataExtension == kind.dataExtension) return &kind;
    return nullptr;
}

// The module header file the resource builder reads for a kind: "Header.r"
// and the last two letters of the object extension.
inline std::string Tov_ModuleHeaderFile(const std::string& objectExtension) {
    return "Header.r" + (objectExtension.size() >= 2
                             ? objectExtension.substr(objectExtension.size() - 2)
                             : std::string());
}

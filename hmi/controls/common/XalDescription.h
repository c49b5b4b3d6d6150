#pragma once
// The description of a display object: its property and variable records,
// read from the description file of the HMI viewer's installation, one
// section per object type.
#include <string>
#include <vector>

namespace xal {

struct XalPropertyRecord {
    int id = 0;
    std::string name, type, defaultText;
    std::vector<std::string> enumValues;
    std::string enumText;  // the values joined with "\n"
    int enumIndex = -1;    // the current value's place in the values, -1 when none
    std::string value;     // the host's value; empty: the default applies (not for "ENU")
    bool Enumerated() const { return type == "ENU"; }
};

struct XalVariableRecord {
    int id = 0;
    std::string first, second;
    long value = 0;
};

struct XalDescription {
    std::vector<XalPropertyRecord> properties;  // in file order
    std::vector<XalVariableRecord> variables;   // in file order
};

// The records of the section `objectType` (compared without regard to
// case) of the file at `path`; none when the file or the section is missing.
XalDescription XalReadDescription(const std::string& path, const std::string& objectType);

// The text of entry `key` of section `section`; empty when missing.
std::string XalReadEntry(const std::string& path, const std::string& section, const std::string& key);

// The description file `fileName` ("XalPoly.INI", "XalArrow.INI") in the
// description folder the registry store names; the bare name in the root
// folder when the store names none. A missing product key is shown as a
// message box ("RegOpenKeyEx returned error").
std::string XalDescriptionPath(const std::string& fileName);

}  // namespace xal

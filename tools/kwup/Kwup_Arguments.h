#pragma once
// The argument string with which the workbench describes its project to the
// import wizard: three quoted folders, the project tree and one entry per
// configuration connection. The workbench writes it and the wizard reads it
// back; every field is escaped, so that a name, comment or parameter holding
// one of the delimiters ("/", "(*", "*)", "];", a quote, a semicolon or the
// tree's brackets) arrives as it was written.
#include <string>
#include <vector>

// One configuration with its resources and their POUs.
struct Kwup_STreeConfiguration {
    struct Resource {
        std::string name;
        std::vector<std::string> pous;
    };
    std::string name;
    std::vector<Resource> resources;
};

// The fields of a connection entry as the workbench knows them; the comment
// without its "(*" and "*)".
struct Kwup_SConnectionFields {
    std::string name;
    bool current = false;  // the configuration of the workbench's selection
    std::string comment, network, connectParams, netParams, password, resourceNb;
};

// A configuration connection entry read back by the wizard.
class Kwup_CConfigConnection {
public:
    explicit Kwup_CConfigConnection(Kwup_SConnectionFields fields) : f_(std::move(fields)) {}
    virtual ~Kwup_CConfigConnection() = default;
    std::string GetName() const { return f_.name; }
    // Kept with its "(*" and "*)".
    std::string GetComment() const { return "(*" + f_.comment + "*)"; }
    std::string GetNetwork() const { return f_.network; }
    std::string GetConnectParams() const { return f_.connectParams; }
    std::string GetNetParams() const { return f_.netParams; }
    std::string GetPassword() const { return f_.password; }
    std::string GetResourceNb() const { return f_.resourceNb; }
    int GetCurrent() const { return f_.current ? 1 : 0; }

private:
    Kwup_SConnectionFields f_;
};

// What the wizard takes from the argument string.
struct Kwup_SArguments {
    std::string projectFolder, temporaryFolder, settingsFolder;
    std::vector<std::string> configurations;  // names
    std::vector<std::string> resources;       // "resource (configuration)"
    std::vector<std::string> pous;            // "pou - resource (configuration)"
    std::vector<Kwup_CConfigConnection> connections;
};

// The escaped form of a field: the delimiter characters and "%" become "%"
// and two hexadecimal digits.
std::string Kwup_EscapeField(const std::string& text);
std::string Kwup_UnescapeField(const std::string& text);

std::string Kwup_WriteArguments(const std::string& projectFolder, const std::string& temporaryFolder,
                                const std::string& settingsFolder,
                                const std::vector<Kwup_STreeConfiguration>& tree,
                                const std::vector<Kwup_SConnectionFields>& connections);

// Reads an argument string; a connection entry with a missing delimiter is
// dropped, the others stay.
Kwup_SArguments Kwup_ReadArguments(const std::string& text);

// "resource (configuration)" and "pou - resource (configuration)".
std::string Kwup_ResourceEntry(const std::string& resource, const std::string& configuration);
std::string Kwup_PouEntry(const std::string& pou, const std::string& resourceEntry);

#pragma once
// The writer of a generation-3 project: for a resource of a generation-3
// configuration the build writes, in a fixed order, every file the
// generation-3 make tool reads (conversion tables, library lists,
// dictionaries, converted sources, application files) and adds up the
// errors of every step; the build controller then starts the make tool.
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/gen3/Vmo3GenCAppliCnx.h"
#include "toolchain/gen3/Vmo3GenCAppliFiles.h"
#include "toolchain/gen3/Vmo3GenCDico.h"
#include "toolchain/gen3/Vmo3GenCLibLists.h"
#include "toolchain/gen3/Vmo3GenReport.h"

class Ruk_CObList;
class Ruk_CVmoIni;

// What the writer reads of the build, in the order the writer takes it.
struct Vmo3_ProjectData {
    std::string projectName;
    int32_t resourceNumber = 0;                // the resource being built
    std::vector<DDI_CPouEntry*> compileList;   // the POUs to convert
    // Of the compiler database interface: the devices of the resource, the
    // global variables and the variable lists of the POUs.
    Vmo3_DeviceSource devices;
    std::vector<Vmo3_Variable> globals;
    Vmo3_PouVariables pouVariables;
    const Ruk_CObList* resourceRecords = nullptr;  // Ruk_CTResourceProperties
    const DDI_DefinedWordMap* definedWords = nullptr;
    const Ruk_CObList* resourcePous = nullptr;     // Ruk_CTPOU of the resource
    Vmo3_PropertyList properties;
    int32_t codeKind = 1;                          // 1 generation-3 kernel, 2 Structured C
    int32_t family68 = 0;
    std::string targetName;
    std::string baseFolder;                        // ends with a separator
    std::vector<Vmo3_MemberRow> functionParameters;
    std::vector<Vmo3_MemberRow> blockMembers;
    std::vector<std::string> resourceList;         // the first is the resource being built
    const Ruk_CObList* targetPous = nullptr;       // Ruk_CTPOU of the target (RefLocalization 2: C)
    int32_t library = 0;
    const Ruk_CObList* deviceInstances = nullptr;  // Ruk_CTInstanceOfDevice
    std::vector<Vmo3_ParamRow> parameters;
    Vmo3_PouItems firstBlocks;
    const Ruk_CObList* complexMembers = nullptr;   // Ruk_CTComplexInstList
    size_t bindingCount = 0;
    Vmo3_PouItems secondBlocks;
    std::string libraryFolderSetting;
    int32_t force = 0;
};

// The three C POU lists of a build.
struct Vmo3_CPouLists {
    Vmo3_PouItems conversions, functions, blocks;
};

class Vmo3GenCProject : public Vmo3GenCReporter {
public:
    Vmo3GenCProject(ERR_CError* error, Tov_IBuildObserver* window);
    // Writes the whole project; 1 when every step succeeded. The errors of
    // the steps are added to `errorCount`.
    int32_t CreateProject(const Ruk_CVmoIni& ini, const Vmo3_ProjectData& data, int32_t* errorCount);

    // The C POUs of the target's rows (Ruk_CTPOU), the kernel's own left out.
    static Vmo3_CPouLists BuildCPouLists(const Ruk_CObList* targetPous);
};

// The application files of a resource: APPLI.HIE, .OPT, .DRC, appli.ruv,
// .EQV, .300, .CNX.
class Vmo3GenCAppliFiles : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;
    int32_t CreateAppliFiles(const std::string& folder, const Vmo3_ProjectData& data);
};

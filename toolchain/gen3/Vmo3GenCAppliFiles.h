#pragma once
// The small application files of a generation-3 project: the hierarchy
// APPLI.HIE (which programs run at the start of the cycle, which are
// sequential, which at its end; the functions and function blocks), the
// target file APPLI.TGT, the options APPLI.OPT, the resource code APPLI.DRC,
// the display options appli.ruv, the equivalences APPLI.EQV and the timer
// file APPLI.300.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/gen3/Vmo3GenReport.h"

class Ruk_CObList;

// A resource property record: key and value.
using Vmo3_PropertyList = std::vector<std::pair<std::string, std::string>>;

class Vmo3GenCAppliHie : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;
    // APPLI.HIE of the entries of resource `resource` (entries whose POU is
    // among the rows, Ruk_CTPOU); 0 when a write failed or a cyclic program
    // lies between sequential programs (message 20).
    int32_t CreateAppliHie(const std::string& folder, int32_t resource,
                           const std::vector<DDI_CPouEntry*>& pous, const Ruk_CObList& rows);
};

class Vmo3GenCAppliTgt {
public:
    // APPLI.TGT; with a library folder also copied into its FNC and FBL
    // folders. 0 when the resource has no record (Ruk_CTResourceProperties)
    // or the file cannot be written.
    static int32_t CreateAppliTgt(const std::string& folder, const Vmo3_PropertyList& properties,
                                  const Ruk_CObList& resources, int32_t resource, int32_t codeKind,
                                  int32_t family68, const std::string& targetName,
                                  const std::string& baseFolder, const std::string& libFolder);
};

class Vmo3GenCAppliOpt : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;
    // APPLI.OPT from the first resource record; 0 when it cannot be written
    // or a value is above its limit (messages 6 and 7).
    int32_t CreateAppliOpt(const std::string& folder, const Ruk_CObList& resources);
};

class Vmo3GenCAppliDrc {
public:
    // APPLI.DRC: the first POU's "DEFINITIONS.RES" when there is one, else
    // two comment lines.
    static int32_t CreateAppliDrc(const std::string& folder, const std::vector<DDI_CPouEntry*>& pous);
};

class Vmo3GenCAppliRuv {
public:
    // appli.ruv, only when the first resource record embeds the source.
    static int32_t CreateAppliRuv(const std::string& folder, const Ruk_CObList& resources);
};

class Vmo3GenCAppliEqv : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;
    // APPLI.EQV of the defined words (none: the file is removed); 0 when a
    // name or a value is too long (message 5) or a write failed.
    int32_t CreateAppliEqv(const std::string& folder, const DDI_DefinedWordMap& words);
};

class Vmo3GenCAppli300 {
public:
    // APPLI.300: "t# timers" at its start.
    static int32_t CreateAppli300(const std::string& folder);
};

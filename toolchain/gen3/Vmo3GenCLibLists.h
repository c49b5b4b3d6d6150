#pragma once
// The numbering, name and parameter files of a generation-3 library folder
// (Vmo3GenCLibLists) and the interface file ".IOP" of every function and
// function block (Vmo3GenCIntf).
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/gen3/Vmo3GenCDico.h"
#include "toolchain/gen3/Vmo3GenReport.h"

class Ruk_CObList;

// A parameter of a function or function block of the target: its POU
// reference, name, type and direction (1 input, 2 in-out, 3 output).
struct Vmo3_ParamRow {
    int32_t pou = 0;
    std::string name;
    int32_t type = 0;
    int32_t direction = 0;
};

// The letter of a parameter type (B A R T M), 0 for another type.
char Vmo3_TypeLetter(int32_t type);

class Vmo3GenCLibLists : public Vmo3GenCDicoWriter {
public:
    using Vmo3GenCDicoWriter::Vmo3GenCDicoWriter;
    // The dictionaries of the library's POUs (rows: Ruk_CTPOU of the
    // project) into the library's "FNC" or "FBL" folder, each folder's old
    // dictionaries deleted first.
    int32_t WriteLibraryDictionaries(const std::string& folder, const Vmo3_PouVariables& variables,
                                     const Ruk_CObList& rows, const Vmo3_TableList& tables,
                                     const Vmo3_PouItems& conversions);
    int32_t WriteNameLists(const std::string& folder, const Vmo3_PouItems& conversions,
                           const Vmo3_PouItems& functions, const Vmo3_PouItems& blocks);
    int32_t WriteIecNameLists(const std::string& folder);
    int32_t WriteParameterFiles(const std::string& folder, const std::vector<Vmo3_ParamRow>& parameters,
                                const Vmo3_PouItems& functions, const Vmo3_PouItems& blocks);
    // The parameter lines of one POU; 0 for a type without a letter
    // (message 4).
    int32_t _WriteParameterLines(int32_t pou, std::string& text,
                                 const std::vector<Vmo3_ParamRow>& parameters);
};

class Vmo3GenCIntf : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;
    // One ".IOP" per function and function block of the rows (Ruk_CTPOU);
    // in library mode in its "FNC" or "FBL" folder and headed by its
    // language. Once an error was reported no further file is written.
    int32_t WriteInterfaces(const std::string& folder, const Ruk_CObList& rows,
                            const std::vector<Vmo3_MemberRow>& functionParameters,
                            const std::vector<Vmo3_MemberRow>& blockMembers,
                            const std::vector<DDI_CPouEntry*>& pous, int32_t libraryMode);
    int32_t _WriteChildInterfaces(const std::string& folder, const std::vector<DDI_CPouEntry*>& children);
};

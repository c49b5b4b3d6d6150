#pragma once
// The diagram translation driver: the text of one FBD or LD POU to ST.
//
// Translate parses the diagram, reads the operator table, checks names and
// pin types, builds the networks and writes the ST text of every network,
// stopping at the first step that fails. On success the text is kept in the
// driver and written to outputPath + ".txt"; the POU compiler then compiles
// it like an ST POU.
//
// Takes: the diagram text of one POU as the POU text reader gives it, the
// folder of the operator table "PyxOperators.dat", the POU's symbols
// (Dft_ISymbols: its declarations, the functions and blocks it may call,
// and the declaration of what the translation adds), the project's defined
// words, the compile request's settings of the POU and the reporter of its
// messages (module 7). Leaves: the ST text (Text, and the ".txt" file), the
// temporaries, edge memories and instances the text uses declared through
// the symbols, the messages and the warning count. Needs before: the POU's
// symbol and type tables loaded from the project database (dbinterface/)
// and the POU text read (frontend/DSI_PouReader.h); after it the ST front
// end compiles the text in the POU's compile context (compiler/).
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/diagram/Dft_StWriter.h"

class Dft_CTranslator {
public:
    // 0 on success; else the failing step's value: the number of faults the
    // checks found, 1 for an unreadable operator table, the link code of the
    // tree, or 1 when an instance could not be declared.
    int32_t Translate(const std::string& text, const dft_msg::Reporter& reporter, const std::string& operatorFolder,
                      const std::string& outputPath, Dft_ISymbols& symbols, const std::string& sourceName = "",
                      const DDI_DefinedWordMap* definedWords = nullptr);

    const std::string& Text() const { return m_text; }
    int32_t Result() const { return m_result; }
    // What the compile request says of the POU (kind, parameter memory, reserve).
    void SetSettings(const Dft_CCompileSettings& settings) { m_settings = settings; }

    // The warnings of the last translation that got as far as the networks.
    int32_t WarningCount() const { return m_warnings; }

    // The execution order of an FBD diagram for the editor: the numbers of
    // the blocks executed as calls go to orderArray (the result is their
    // count), those of the other elements that count for the order to
    // otherArray (their count through outCount). Both arrays hold one entry
    // per element. The networks are ordered and walked by the translation's
    // own passes with this driver's settings (SetSettings, as the POU's
    // compile request gives them), so the order is the one Translate
    // compiles. No check runs, nothing is written or declared; the symbols,
    // when given, tell functions and function blocks from operators.
    int32_t ComputeFbdOrder(const std::string& text, int32_t* orderArray, int32_t* otherArray, void* reserved,
                            int32_t* outCount, Dft_ISymbols* symbols = nullptr);
    // The numbers of the blocks and variables whose statements the last
    // Translate wrote, in the order they run.
    const std::vector<int32_t>& ExecutionOrder() const { return m_executed; }

    // Writes "DFT: " and message to the trace.
    static void TraceError(const std::string& message);

private:
    std::vector<int32_t> m_executed;
    std::string m_text;
    int32_t m_result = 0;
    int32_t m_warnings = 0;
    Dft_CCompileSettings m_settings;
};

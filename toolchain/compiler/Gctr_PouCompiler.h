#pragma once
// The POU compiler cls_gctr0pou: one POU from its source file to its
// object files, for TIC target code or simulator code.
//
// Takes: the compile context with the build's tables installed (compile
// driver), the compile request filled for the POU, the target entry, the
// project's defined words, the POU's function-block instances and the
// protected file stream that reads POU sources. Leaves, in the build folder:
// the POU's ".ic" CI text, one object file per object code kind of the
// target (Gctr_ObjectFiles.h), the ".stp" step file of a POU compiled for
// source stepping, and the folder's ".icp" and ".ain" state files written
// back with the POU's uses. The counts of errors and warnings are the result.
//
// A protected POU (a protection text or the resource's password) leaves no
// clear intermediate text behind on any exit path: its ".ic" and ".txt" are
// deleted when the compile ends, whether it succeeded or failed, and the
// "._st" translation of a protected flow chart is written protected and read
// back through the protected stream (its clear text lives in memory only).
//
// FBD and LD sections are translated to ST (toolchain/diagram), textual LD
// (toolchain/ladder) too, and compiled as ST. An SFC POU is compiled step by
// step and transition by transition (toolchain/sfc/Gctr_SfcCompile.cpp); a flow
// chart is first translated into SFC text. The object file of the
// simulator target is listed when listings are wanted (Gctr_Listing.h).
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/sfc/Gsfc_Chart.h"
#include "shared/compilestate/AutoInstancation.h"
#include "shared/compilestate/CompileState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Dft_CCompileSettings;

class DDI_CTargetEntry;
class DSI_CCreateList;
class QzC_CCryptFile;

// Element kinds of a section: the POU body, a step action, a transition.
enum : int32_t { GCTR_SECTION_BODY = 0, GCTR_SECTION_ACTION = 1, GCTR_SECTION_CONDITION = 2 };

class cls_gctr0pou {
public:
    explicit cls_gctr0pou(cls_gclb0ctx& ctx);
    virtual ~cls_gctr0pou();
    cls_gctr0pou(const cls_gctr0pou&) = delete;
    cls_gctr0pou& operator=(const cls_gctr0pou&) = delete;

    void SetMessageService(ERR_CError* errors) { m_pErrors = errors; }
    void SetListingFlag(int32_t value) { m_lListing = value; }
    // The folder of the operator table of FBD and LD translations; without
    // it, the programs' folder that holds the message file's "Lang" folder.
    void SetOperatorFolder(const std::string& folder) { m_strOperatorFolder = folder; }

    // Compiles the POU; the error count (the warning count beside it).
    int32_t Run(QzC_CCryptFile& stream, cls_gctr0cmd& request, const DDI_CTargetEntry& target,
                const DDI_DefinedWordMap* words, const std::vector<std::string>* instances);

    int32_t GetErrorCount() const { return m_lErrors; }
    int32_t GetWarningCount() const { return m_lWarnings; }

    // Posts message `number` of module 9 at the context's source and block;
    // counts nothing. `named` is what its text names, when not the argument.
    void ReportMessage(int32_t number, const std::string& argument, const std::string& named = {});

    // Compiles one section into the current CI file; the POU's error count.
    int32_t CompileSection(const std::string& text, int16_t language, int32_t elementKind);

protected:
    // ---- steps a derived compiler may replace
    virtual std::unique_ptr<GCOB_CiList> ReadBackInstructions(long position);
    virtual int32_t OptimiseCodeLists(GCOB_BlockList& blocks);
    virtual int32_t EmitCode(GCOB_BlockList& blocks, bool blockInstance);
    virtual int32_t WriteListings();
    virtual void MarkSymbols();
    virtual std::unique_ptr<DCP_CSfcObject> CreateElement(int kind);
    virtual void OnCodeListAttached(DCP_CSfcObject& element, const std::string& qualifier) {}
    // The compile of prepared ST text (initial values in front, defined
    // words replaced) and of IL text into the current CI file; the error
    // count of the compile, its counts added to the POU's.
    virtual int32_t RunStCompile(const std::string& text);
    virtual int32_t RunIlCompile(const std::string& text);
    // The SFC text translation of a flow chart, a whole POU text; the error
    // count of the translation (Dfc_CSfcWriter).
    virtual int32_t TranslateChart(const DSI_CCreateList& chart, std::string& st);
    // The ST translation of an FBD or LD diagram (its ".txt" copy written in
    // the build folder); the translation's faults, each reported, counted as
    // errors of the POU.
    virtual int32_t TranslateDiagram(const std::string& text, std::string& st);

    // Sections in languages not compiled yet: a counted error naming it.
    int32_t NotBuiltYet(const std::string& what);
    // Counts a message posted through ReportMessage or the context.
    void CountError() { ++m_lErrors; }
    void AddCounts(int32_t errors, int32_t warnings) { m_lErrors += errors, m_lWarnings += warnings; }

    cls_gclb0ctx& Context() const { return m_rCtx; }
    const cls_gctr0cmd& Request() const { return *m_pRequest; }
    const DDI_CTargetEntry& Target() const { return *m_pTarget; }
    const DDI_DefinedWordMap* DefinedWords() const { return m_pWords; }
    INC_CCompileState& CompileState() { return m_oState; }
    bool IsProtected() const;
    std::string BuildPath(const std::string& extension) const;
    std::string SourcePath(const std::string& extension) const;

private:
    int32_t Prepare();
    int32_t CompilePou();
    int32_t ParseAndCompile();
    int32_t CompileBody(const DSI_CCreateList& pass, int16_t language);
    // Translates a flow chart, keeps its translation "._st" in the source
    // folder (protected like the POU) and compiles it; the read result.
    int32_t CompileFlowChart(const DSI_CCreateList& chart);

    // ---- the SFC compile (toolchain/sfc/Gctr_SfcCompile.cpp)
    int32_t CompileSfc(const DSI_CCreateList& pass);
    // Sorts and checks the chart; posts its findings; true when it passes.
    bool CheckChart(GSFC_Chart& chart);
    // The state variable of every step and transition; false to stop.
    bool DeclareStateVariables(const GSFC_Chart& chart, bool block);
    void CompileChart(GSFC_Chart& chart, bool block);
    void CompileActionPass(DCP_CSfcObject& step, std::vector<GSFC_Code>& actions, const std::string& q);
    // Refuses the actions of a step whose qualifier no pass takes.
    void RefuseTimedQualifiers(std::vector<GSFC_Code>& actions);
    void ReportAt(const GSFC_Element* element, int32_t number, const std::string& argument);
    // A boolean action: its assignments appended to `actions` (expand) or
    // the check that a code action is no BOOL variable (!expand).
    void CheckBooleanAction(const GSFC_Code& action, std::vector<GSFC_Code>* actions);
    // The child SFC an action names, null for none.
    cls_gclb0smb* FindChildSfc(const std::string& action) const;
    int32_t RenameChartText(std::string& text, const GSFC_Chart& chart);
    bool WriteChartTranslation(const std::string& path, const std::string& st);
    void CompileElement(DCP_CSfcObject& element, const std::string& text, int16_t language,
                        const std::string& owner, const std::string& qualifier);
    int32_t GenerateCode(GCOB_BlockList& blocks);
    void RecordInstances();
    void WriteStateFiles();
    void DeleteClearFiles();
    // Deletes the resource's debug symbols text "<folder name>_SymbolsDebug.stc"
    // of the source folder, when there is one.
    void DeleteDebugSymbolsText();
    void ReportSourceFailure(int32_t result, const std::string& path);
    // Posts a plain line (kind 0) with `text`.
    void PostText(const std::string& text, int32_t number);

    // Section compiles by language.
    // Where an ST text comes from. The user's own text has its markers
    // checked and its defined words replaced. The ST of the diagram
    // translation had its names replaced by the words' texts already: its
    // markers are checked (its names are the user's), its words are not
    // replaced again. The ST of the ladder compiler holds no user text to
    // check either: it is compiled as it stands.
    enum class StOrigin { USER, DIAGRAM, LADDER };
    // An ST text, checked and replaced as its origin says, the initial-value
    // block of a function put in front, then compiled.
    int32_t CompileStText(std::string text, StOrigin origin = StOrigin::USER);
    int32_t CompileIlText(const std::string& text);
    // The textual LD form: its ST translation, compiled as ST when accepted.
    int32_t CompileLdText(const std::string& text, int32_t elementKind);
    int32_t BuildFunctionInitBlock(std::string& block, const std::string* text);
    bool CheckMarker(const std::string& marker, const std::string& text);
    void PrependToTextFile(const std::string& block);

    cls_gclb0ctx& m_rCtx;
    cls_gctr0cmd* m_pRequest = nullptr;
    const DDI_CTargetEntry* m_pTarget = nullptr;
    std::string m_strScratch;
    INC_AutoInstancation m_oAin;
    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;
    ERR_CError* m_pErrors = nullptr;
    const DDI_DefinedWordMap* m_pWords = nullptr;
    int32_t m_lListing = 0;
    std::string m_strOperatorFolder;
    QzC_CCryptFile* m_pStream = nullptr;
    INC_CCompileState m_oState;
    const std::vector<std::string>* m_pInstances = nullptr;
    std::vector<std::unique_ptr<DCP_CSfcObject>> m_elements;
    bool m_bBlock = false;
    // Lines of the source file before the plain body being compiled; -1
    // while no such body is compiled.
    int32_t m_lSourceLine = -1;
    // The FBD and LD bodies of the POU translated so far (its body, or the
    // actions and conditions of its chart).
    int32_t m_lDiagramBodies = 0;
};

// What the compile request tells the diagram translation of the POU: the
// build's translation and the editor's execution order both take it, so
// that they order the networks alike.
Dft_CCompileSettings Gctr_DiagramSettings(const cls_gclb0smb* pou, const cls_gctr0cmd& request,
                                          const DDI_CTargetEntry* target);

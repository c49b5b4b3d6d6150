/*
 * Compiles one POU from its source file to object files. Run loads the state files, prepares the
 * context and drives the compile; the language of the source decides which compiler takes a body,
 * and diagrams and textual LD first become ST. The instructions of each body go to the .ic output
 * file and are read back from there into a code list, and the lists are then optimised on request
 * and turned into object code. All stages share m_lErrors, and a count above zero holds back
 * optimisation and generation, while the removal of clear texts and the writing of the state files
 * still follow.
 */
#include "toolchain/compiler/Gctr_PouCompiler.h"

#include "toolchain/compiler/Gcst_Compile.h"
#include "toolchain/compiler/Gctr_DefinedWords.h"
#include "toolchain/compiler/Gctr_FunctionInit.h"
#include "toolchain/compiler/Gctr_Listing.h"
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/compiler/Gctr_ObjectFiles.h"
#include "toolchain/diagram/Dft_CompilerNames.h"
#include "toolchain/diagram/Dft_Translator.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/frontend/DSI_PouReader.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/ladder/DSI_PouTextCompiler.h"
#include "toolchain/ladder/LCPr_Context.h"
#include "toolchain/optimizer/Gclb_Optimizer.h"
#include "toolchain/sfc/Dfc_SfcWriter.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"
#include "shared/protect/QzCCryptFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gclb;

namespace {

// Both marks are matched in any ASCII case but with exactly this spacing: "#INFO= il" opens an IL
// block, "#info=IL" does not.
constexpr const char* kIlMarker = "#info= IL";
constexpr const char* kEndInfo = "#end_info";
// Extensions of the clear texts of a POU in the build folder.
constexpr const char* kClearTexts[] = {".ic", ".txt"};

// Names of the languages of the POU header, for the not-built seam.
const char* LanguageName(int16_t language) {
    switch (language) {
    case DSI_LANGUAGE_ST: return "ST";
    case DSI_LANGUAGE_SFC: return "SFC";
    case DSI_LANGUAGE_IL: return "IL";
    case DSI_LANGUAGE_LD: return "LD";
    case DSI_LANGUAGE_RVL: return "LD text";
    case DSI_LANGUAGE_FBD: return "FBD";
    case DSI_LANGUAGE_FC: return "Flow chart";
    case DSI_LANGUAGE_BOO: return "Boolean action";
    default: return "unknown language";
    }
}

// Fills the first "%s"; a format without one comes back unchanged and the text is dropped.
std::string FormatWithText(const std::string& format, const std::string& text) {
    std::string out = format;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// A piece of an ST text: ST, or an IL block between "#info= IL" and
// "#end_info"; `line` counts the text's lines before the piece's first one.
struct StPiece {
    bool il = false;
    std::string text;
    int32_t line = 0;
};

std::vector<StPiece> SplitStText(const std::string& text) {
    std::vector<StPiece> pieces;
    // Positions found in the upper-case copy are used to cut the original, so both must have the
    // same length.
    const std::string upper = plat::text::ToUpperAscii(text);
    const std::string marker = plat::text::ToUpperAscii(kIlMarker);
    const std::string end = plat::text::ToUpperAscii(kEndInfo);
    size_t at = 0;
    // Lines before `at`, counted as the walk goes on.
    size_t counted = 0;
    int32_t lines = 0;
    // Counts just the stretch since the last call, so positions must be asked for in rising order;
    // a smaller one would give std::count a reversed range.
    auto linesBefore = [&](size_t position) {
        lines += static_cast<int32_t>(std::count(text.begin() + counted, text.begin() + position, '\n'));
        counted = position;
        return lines;
    };
    while (at < text.size()) {
        const size_t il = upper.find(marker, at);
        if (il == std::string::npos) {
            pieces.push_back({false, text.substr(at), linesBefore(at)});
            break;
        }
        // This piece is pushed even when it is empty, as for a text that starts with the marker.
        pieces.push_back({false, text.substr(at, il - at), linesBefore(at)});
        const size_t close = upper.find(end, il);
        // An IL block without an end mark runs to the end of the text, which also ends the loop.
        const size_t stop = close == std::string::npos ? text.size() : close;
        // The marker and the one character after it (its line end) go.
        const size_t body = std::min(stop, il + marker.size() + 1);
        pieces.push_back({true, text.substr(body, stop - body), linesBefore(body)});
        at = close == std::string::npos ? text.size() : close + end.size();
    }
    return pieces;
}

}  // namespace

cls_gctr0pou::cls_gctr0pou(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}

cls_gctr0pou::~cls_gctr0pou() = default;

// Either the POU's own key or the use of the resource's password makes it protected. Before Run
// has set a request the answer is false.
bool cls_gctr0pou::IsProtected() const {
    return m_pRequest && (!m_pRequest->m_strProtection.empty() || m_pRequest->m_lUsesResourcePassword != 0);
}

// The parts are joined as they are, so the folder in the request must already end with its
// separator.
std::string cls_gctr0pou::BuildPath(const std::string& extension) const {
    return m_pRequest->m_strOutputFolder + m_pRequest->m_strPouName + extension;
}

std::string cls_gctr0pou::SourcePath(const std::string& extension) const {
    return m_pRequest->m_strSourceFolder + m_pRequest->m_strPouName + extension;
}

// ---------------------------------------------------------------- the run

int32_t cls_gctr0pou::Run(QzC_CCryptFile& stream, cls_gctr0cmd& request, const DDI_CTargetEntry& target,
                          const DDI_DefinedWordMap* words, const std::vector<std::string>* instances) {
    // These members point at the caller's objects, which must live until Run returns. The words
    // and the instances may be null.
    m_pStream = &stream;
    m_pRequest = &request;
    m_pTarget = &target;
    m_pWords = words;
    m_pInstances = instances;
    // What is on disk is read before the POU adds its own key, and WriteStateFiles saves both
    // together at the end. A POU "MAIN" with number 3 gets the key "MAIN(3)" here.
    m_oState.ReadIcpFile(request.m_strOutputFolder);
    m_oState.AddIcpKey(request.m_strPouName + "(" + std::to_string(request.m_lPouNumber) + ")");
    m_oAin.Load(request.m_strOutputFolder);
    m_oAin.AddKey(request.m_strPouName);
    // Prepare returns the error count, so a name that is refused there skips the compile but not
    // the steps below.
    if (Prepare() == 0) {
        CompilePou();
        if (cls_gclb0tsy* labels = m_rCtx.GetLabelTable()) labels->DeleteAll();
    }
    // Whatever happened, a protected POU leaves no clear text behind.
    DeleteClearFiles();
    WriteStateFiles();
    return m_lErrors;
}

int32_t cls_gctr0pou::Prepare() {
    m_strScratch.clear();
    m_lDiagramBodies = 0;
    m_rCtx.Init(m_pRequest);
    cls_gclb0tmp::ResetCounters(m_rCtx);
    m_rCtx.PutCstTrue();
    m_rCtx.PutCstFalse();
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    cls_gclb0smb* pou = nullptr;
    if (table) {
        // The name is tried as the request spells it first, then in upper case.
        pou = table->FindByName(m_pRequest->m_strPouName);
        if (!pou) pou = table->FindByName(plat::text::ToUpperAscii(m_pRequest->m_strPouName));
    }
    // A name missing from the table is no error here: pou stays null and the context is given
    // null. A symbol that is found must be of kind OBJ_F or OBJ_B.
    if (pou && !IsKind(pou, OBJ_F) && !IsKind(pou, OBJ_B)) {
        std::string text;
        if (m_pErrors) m_pErrors->GetModuleText(gctr_msg::MODULE_POU, gctr_msg::NAME_NOT_A_POU, text);
        PostText(m_pErrors ? FormatWithText(text, m_pRequest->m_strPouName) : m_pRequest->m_strPouName,
                 gctr_msg::NAME_NOT_A_POU);
        CountError();
    }
    if (pou) pou->SetGenValue2(1);
    m_rCtx.SetPou(pou);
    return m_lErrors;
}

// Runs the stages in order: parse and compile, build the blocks, optimise, generate, list. Each
// stage needs an error count of zero from those before it.
int32_t cls_gctr0pou::CompilePou() {
    ParseAndCompile();
    if (m_lErrors == 0) {
        std::vector<DCP_CSfcObject*> elements;
        // The plain pointers lead to objects owned by m_elements, which is therefore cleared after
        // generation and listing are done.
        for (const auto& e : m_elements) elements.push_back(e.get());
        GCOB_BlockList blocks = DCP_BuildCodeBlocks(elements);
        if (m_pRequest->m_local.m_lEnabled || m_pRequest->m_global.m_lEnabled) OptimiseCodeLists(blocks);
        if (m_lErrors == 0 && GenerateCode(blocks) == 0 && m_lListing && m_pRequest->m_lSourceAccess)
            WriteListings();
    }
    m_elements.clear();
    return m_lErrors;
}

int32_t cls_gctr0pou::ParseAndCompile() {
    // The build names the POU in upper case; its source keeps the name as
    // the project spells it.
    const std::string named = SourcePath(".stf");
    const std::string source = plat::paths::FindNoCase(plat::paths::ToNative(named)).value_or(named);
    DSI_CPouReader reader;
    reader.SetOutput(m_rCtx.GetOutputSink(), m_pErrors);
    // The result doubles as a message number of module 9, which ReportSourceFailure looks up: the
    // 2 set below for a faulty chart gives the SOURCE_SYNTAX text.
    int32_t result = reader.ReadFile(*m_pStream, source);
    if (result == 0) {
        // The mode must allow reading as well as writing, because ReadBackInstructions takes the
        // code back out of this same file.
        if (!m_rCtx.OpenOutput(BuildPath(".ic"), "w+")) {
            // The compile stops: there is nowhere to put its code.
            CountError();
            RecordInstances();
            return m_lErrors;
        }
        const DSI_CCreateList& pass = reader.GetPass();
        const DSI_CPouHeader* header = pass.GetHeader();
        // A source without a header is compiled as ST.
        const int16_t language = header ? header->GetLanguage() : int16_t{DSI_LANGUAGE_ST};
        if (language == DSI_LANGUAGE_FC) {
            // A chart with reading errors is refused.
            result = pass.GetErrorCount() > 0 ? 2 : CompileFlowChart(pass);
        } else if (language == DSI_LANGUAGE_SFC) {
            CompileSfc(pass);
        } else {
            CompileBody(pass, language);
        }
        // The .ic file must be closed before GenerateObjectFiles opens the object files as the
        // context's output.
        if (!m_rCtx.CloseOutput()) CountError();
    }
    if (result != 0) ReportSourceFailure(result, source);
    RecordInstances();
    return m_lErrors;
}

// Makes one plain element for each code record and passes over records of other types. An element
// whose compile failed is kept too, but the error count then stops CompilePou before it builds
// blocks.
int32_t cls_gctr0pou::CompileBody(const DSI_CCreateList& pass, int16_t language) {
    for (const auto& record : pass.GetElementList()) {
        const auto* code = dynamic_cast<const DSI_CPouCode*>(record.get());
        if (!code) continue;
        std::unique_ptr<DCP_CSfcObject> element = CreateElement(DCP_KIND_PLAIN);
        m_rCtx.SetBlockName("");
        // Messages name the lines of the body as its editor shows them: the
        // heading lines of the source file (the POU's first line, the
        // language mark) are not counted.
        m_lSourceLine = language == DSI_LANGUAGE_ST || language == DSI_LANGUAGE_IL ? 0 : -1;
        CompileElement(*element, code->GetText(), language, "", "");
        // With -1 CompileSection leaves the context's line offset alone, while 0 or more makes it
        // set one.
        m_lSourceLine = -1;
        m_elements.push_back(std::move(element));
    }
    return m_lErrors;
}

// Leaves the SFC text of the chart in sfc. The writer's result is added to the error count, so a
// caller must not count it again.
int32_t cls_gctr0pou::TranslateChart(const DSI_CCreateList& chart, std::string& sfc) {
    Dfc_CSfcWriter writer;
    writer.SetLdContext(&m_rCtx);
    const int32_t result =
        writer.TranslateFlowChart(chart, m_pRequest->m_strPouName, m_rCtx.GetTypeTable(), m_rCtx.GetSymbolTable(),
                                  m_rCtx.GetOutputSink(), m_pErrors, m_pRequest->m_lEndRequired > 0, sfc);
    m_lErrors += result;
    return result;
}

// Takes two passes: the chart becomes SFC text in the "._st" file, and that file is read back and
// compiled like an SFC source. The return value is the result of reading it back; faults counted
// here return 0, so that ParseAndCompile does not report them a second time.
int32_t cls_gctr0pou::CompileFlowChart(const DSI_CCreateList& chart) {
    std::string st;
    if (TranslateChart(chart, st) != 0) return 0;  // its own messages were counted
    const std::string path = SourcePath("._st");
    if (!WriteChartTranslation(path, st)) {
        // A chart whose SFC text cannot be written is a failed compile the
        // user is told of, not only a trace line and an empty program.
        ReportMessage(gctr_msg::CHART_FILE_WRITE, path);
        CountError();
        return 0;
    }
    DSI_CPouReader reader;
    reader.SetOutput(m_rCtx.GetOutputSink(), m_pErrors);
    const int32_t result = reader.ReadFile(*m_pStream, path);
    if (result == 0) CompileSfc(reader.GetPass());
    return result;
}

bool cls_gctr0pou::WriteChartTranslation(const std::string& path, const std::string& st) {
    FcTranslationFile file;
    // Protected with the POU's own key (the owner's key when the POU goes by
    // the resource's password); never in clear.
    const char* key = !IsProtected()                          ? ""
                      : m_pRequest->m_strProtection.empty() ? nullptr
                                                            : m_pRequest->m_strProtection.c_str();
    if (file.OpenForWrite(path, key) != 1) return false;
    file.Stream().WriteString(st);
    file.Close();
    return true;
}

// Compiles one section and attaches its code to the element. New code is appended to the shared
// .ic file, so the end position noted beforehand marks where it begins: with 480 bytes already
// written, reading back starts at byte 480. An error, even from an earlier element, leaves the
// element without code.
void cls_gctr0pou::CompileElement(DCP_CSfcObject& element, const std::string& text, int16_t language,
                                  const std::string& owner, const std::string& qualifier) {
    std::FILE* file = m_rCtx.Out().GetFile();
    if (!file) return;
    std::fseek(file, 0, SEEK_END);
    const long position = std::ftell(file);
    CompileSection(text, language, GCTR_SECTION_BODY);
    if (m_lErrors != 0) return;
    std::unique_ptr<GCOB_CiList> list = ReadBackInstructions(position);
    if (m_lErrors != 0) return;
    element.SetCode(std::move(list), owner.empty() ? m_pRequest->m_strPouName : owner, qualifier);
    OnCodeListAttached(element, qualifier);
}

std::unique_ptr<GCOB_CiList> cls_gctr0pou::ReadBackInstructions(long position) {
    auto list = std::make_unique<GCOB_CiList>();
    std::FILE* file = m_rCtx.Out().GetFile();
    // C requires a flush or a seek between writing and reading on one stream, and again before
    // writing resumes, which the seek to the end below provides.
    std::fflush(file);
    std::fseek(file, position, SEEK_SET);
    if (!cls_gclb0cin(&m_rCtx).FileToMem(list.get())) CountError();
    // Later sections write after what was read.
    std::fseek(file, 0, SEEK_END);
    return list;
}

int32_t cls_gctr0pou::OptimiseCodeLists(GCOB_BlockList& blocks) {
    for (DCP_CCodeBlock& block : blocks)
        if (block.m_pCode) gclb0gfc_optimise(m_rCtx, block.m_pCode);
    return 0;
}

// Has an effect just for a cls_gctr0tsy table; for another class, or none, the cast gives null.
void cls_gctr0pou::MarkSymbols() {
    if (auto* table = dynamic_cast<cls_gctr0tsy*>(m_rCtx.GetSymbolTable())) table->MarkAllUsed();
}

std::unique_ptr<DCP_CSfcObject> cls_gctr0pou::CreateElement(int kind) { return DCP_NewSfcElement(kind); }

// Returns the errors added by this stage, not the running total.
int32_t cls_gctr0pou::GenerateCode(GCOB_BlockList& blocks) {
    const int32_t before = m_lErrors;
    MarkSymbols();
    bool blockInstance = false;
    cls_gclb0smb* pou = m_rCtx.GetPou();
    if (IsKind(pou, OBJ_B)) {
        cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
        // This must follow MarkSymbols, which would set the mark again. For a block "VALVE" the
        // symbol is "__VALVE".
        if (cls_gclb0smb* own = table ? table->FindByName("__" + pou->GetName()) : nullptr) own->SetUsed(USED_NOT);
        // A block with an index is generated by the SFC function-block generator, which this flag
        // selects in GenerateObjectFile.
        blockInstance = pou->HasIndex();
    }
    EmitCode(blocks, blockInstance);
    return m_lErrors - before;
}

// A fresh generator starts with zero counts, so adding them to the POU's own counts takes in each
// error once.
int32_t cls_gctr0pou::EmitCode(GCOB_BlockList& blocks, bool blockInstance) {
    cls_gctr0gen generator(m_rCtx);
    generator.GenerateObjectFiles(blocks, *m_pTarget, blockInstance);
    AddCounts(generator.m_lErrors, generator.m_lWarnings);
    return generator.m_lErrors;
}

int32_t cls_gctr0pou::WriteListings() {
    GCTR_ListPouObjectFile(m_rCtx, *m_pTarget, m_pRequest->m_strOutputFolder + m_pRequest->m_strPouName);
    return 0;
}

// Runs after failed compiles as well. Instance names that the symbol table does not know are
// skipped, and the symbol's spelling is recorded rather than the list's.
void cls_gctr0pou::RecordInstances() {
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    if (!m_pInstances || !table) return;
    for (const std::string& name : *m_pInstances)
        if (const cls_gclb0smb* s = table->FindByName(name)) m_oState.AddIcpItem("FB", s->GetName());
}

// An empty path means there is no file to write, and 1 is the success value of both writers. A
// failure is counted, so Run can return errors although the object files were made.
void cls_gctr0pou::WriteStateFiles() {
    if (!m_oState.IcpPath().empty() && m_oState.WriteIcpFile() != 1) {
        PostText(m_oState.IcpPath(), gctr_msg::STATE_FILE_WRITE);
        CountError();
    }
    const std::string ain = m_oAin.FilePath();
    if (!ain.empty() && m_oAin.Save() != 1) {
        PostText(ain, gctr_msg::STATE_FILE_WRITE);
        CountError();
    }
}

void cls_gctr0pou::DeleteDebugSymbolsText() {
    // A pulse coil keeps an edge memory of its own, which the resource's debug
    // symbols text (named after the source folder, in that folder) does not
    // list: the text is stale and goes.
    std::string folder = m_pRequest->m_strSourceFolder;
    while (!folder.empty() && plat::paths::IsSeparator(folder.back())) folder.pop_back();
    if (folder.empty()) return;
    // For the source folder "proj/RES1/" this gives "proj/RES1/RES1_SymbolsDebug.stc". The
    // trailing separator had to go first so that the last part of the path is the folder's name.
    const std::string path = plat::paths::Join(folder, plat::paths::FileName(folder) + "_SymbolsDebug.stc");
    std::error_code ignored;
    std::filesystem::remove(plat::paths::ToNative(path), ignored);
}

void cls_gctr0pou::DeleteClearFiles() {
    if (!IsProtected()) return;
    // An output file may still be open here, and Windows refuses to remove a file that is held
    // open.
    if (m_rCtx.Out().GetFile()) m_rCtx.Out().Close();
    for (const char* extension : kClearTexts) {
        const std::string path = BuildPath(extension);
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        if (!std::filesystem::remove(path, error)) {
            ReportMessage(gctr_msg::CLEAR_FILE_LEFT, path);
            CountError();
        }
    }
}

// ---------------------------------------------------------------- messages

int32_t cls_gctr0pou::NotBuiltYet(const std::string& what) {
    ReportMessage(gctr_msg::LANGUAGE_NOT_BUILT, what);
    CountError();
    return m_lErrors;
}

// The place comes from the context as it stands at the call, so the source and block names must be
// set before a fault is reported. The line is given as 0.
void cls_gctr0pou::ReportMessage(int32_t number, const std::string& argument, const std::string& named) {
    gctr_msg::Place place{m_rCtx.GetSourceName(), m_rCtx.GetObjPos1(), m_rCtx.GetObjPos2(), m_rCtx.GetBlockName(), 0};
    gctr_msg::Post(m_rCtx, number, argument, place, m_pRequest ? m_pRequest->m_strPouName : std::string(), named);
}

// Posts a plain text line rather than an error line and counts nothing; callers add CountError
// themselves.
void cls_gctr0pou::PostText(const std::string& text, int32_t number) {
    Tov_OutputLine out;
    out.kind = TOV_LINE_TEXT;
    out.module = gctr_msg::MODULE_POU;
    out.number = number;
    out.text = text;
    out.pou = m_pRequest ? m_pRequest->m_strPouName : std::string();
    if (Tov_IOutputSink* sink = m_rCtx.GetOutputSink()) sink->Post(out);
}

// Without a message service the bare path is posted, and the failure is counted in both cases.
void cls_gctr0pou::ReportSourceFailure(int32_t result, const std::string& path) {
    std::string text;
    if (m_pErrors) m_pErrors->GetModuleText(gctr_msg::MODULE_POU, result, text);
    PostText(m_pErrors ? "    " + FormatWithText(text, path) + " " : path, result);
    CountError();
}

// ---------------------------------------------------------------- sections

int32_t cls_gctr0pou::CompileSection(const std::string& text, int16_t language, int32_t elementKind) {
    if (text.empty()) return m_lErrors;
    if (m_pErrors) m_pErrors->kind = TOV_LINE_ERROR;
    switch (language) {
    case DSI_LANGUAGE_ST:
        for (const StPiece& piece : SplitStText(text)) {
            if (m_lSourceLine >= 0) m_rCtx.SetSourceLineOffset(m_lSourceLine + piece.line);
            if (piece.il)
                CompileIlText(piece.text);
            else
                CompileStText(piece.text);
        }
        break;
    case DSI_LANGUAGE_IL:
        if (m_lSourceLine >= 0) m_rCtx.SetSourceLineOffset(m_lSourceLine);
        CompileIlText(text);
        break;
    case DSI_LANGUAGE_RVL: CompileLdText(text, elementKind); break;
    case DSI_LANGUAGE_FBD:
    case DSI_LANGUAGE_LD: {
        std::string st;
        if (TranslateDiagram(text, st) == 0) CompileStText(st, StOrigin::DIAGRAM);
        break;
    }
    default: NotBuiltYet(LanguageName(language)); break;
    }
    // The offset is cleared so that it does not carry over to the next section.
    m_rCtx.SetSourceLineOffset(0);
    if (!IsKind(m_rCtx.GetPou(), OBJ_B)) m_oAin.DeletePouInMap(m_pRequest->m_strPouName);
    return m_lErrors;
}

Dft_CCompileSettings Gctr_DiagramSettings(const cls_gclb0smb* pou, const cls_gctr0cmd& request,
                                          const DDI_CTargetEntry* target) {
    // Symbol monitoring keeps the block outputs in memories and sizes the
    // reserve of a function block's instance data, as for textual LD.
    Dft_CCompileSettings settings;
    // Prepare refuses a symbol of another kind, so when TranslateDiagram calls this, the program
    // case stands for a POU without a symbol.
    settings.pouKind = IsKind(pou, OBJ_B)   ? Dft_CCompileSettings::FUNCTION_BLOCK
                       : IsKind(pou, OBJ_F) ? Dft_CCompileSettings::FUNCTION
                                            : Dft_CCompileSettings::PROGRAM;
    settings.parameterMemory = settings.reserve = request.m_lSymbolMonitoring != 0;
    settings.reserveSize = request.m_lSymbolMonitoringExtraBytes;
    settings.simulator = target && target->IsSimulatorCode();
    return settings;
}

int32_t cls_gctr0pou::TranslateDiagram(const std::string& text, std::string& st) {
    // The folder the build named; without one the table is not found, and
    // the translation says so.
    const std::string& folder = m_strOperatorFolder;
    dft_msg::Reporter reporter{m_pErrors, m_rCtx.GetOutputSink(), m_pRequest->m_strPouName};
    reporter.plain = m_pRequest->m_lFoldersDiffer != 0;
    Dft_CCompilerNames names(m_rCtx);
    names.SetDeclarationList(&m_oAin);
    Dft_CTranslator translator;
    Dft_CCompileSettings settings = Gctr_DiagramSettings(m_rCtx.GetPou(), *m_pRequest, m_pTarget);
    // Numbers the diagram bodies of a POU 0, 1, 2 and so on, counting those with faults too.
    // Prepare sets the number back to 0 for each run.
    settings.body = m_lDiagramBodies++;
    translator.SetSettings(settings);
    const int32_t faults =
        translator.Translate(text, reporter, folder, BuildPath(""), names, m_rCtx.GetSourceName(), m_pWords);
    AddCounts(faults, translator.WarningCount());
    st = translator.Text();
    return faults;
}

// Puts a function's initial values in front of the text, replaces defined words in user text and
// runs the ST compile. The markers are looked for before the block is added, since the block
// contains them itself. Text from textual LD passes null and skips that check.
int32_t cls_gctr0pou::CompileStText(std::string text, StOrigin origin) {
    std::string block;
    if (const int32_t failed = BuildFunctionInitBlock(block, origin == StOrigin::LADDER ? nullptr : &text))
        return failed;
    // With a block of 4 lines the context gets 4, the number of lines that now stand before the
    // section's own first line.
    m_rCtx.SetFirstLine(static_cast<int32_t>(std::count(block.begin(), block.end(), '\n')));
    if (!block.empty()) text = block + text;
    // The block is already in front at this point, so defined words in the initial values are
    // replaced as well.
    if (m_pWords && origin == StOrigin::USER) cls_gctr0dfw().Substitute(text, *m_pWords);
    m_rCtx.SetLine(1);
    m_rCtx.SetArrayBoundCheck(m_pRequest->m_target.m_lCheckArrays);
    const int32_t errors = RunStCompile(text);
    // Both settings live in the shared context and are put back so that they hold for this one
    // compile.
    m_rCtx.SetArrayBoundCheck(0);
    m_rCtx.SetFirstLine(0);
    return errors;
}

int32_t cls_gctr0pou::CompileLdText(const std::string& text, int32_t elementKind) {
    DSI_CPouTextCompiler ld(m_rCtx);
    ld.SetName(m_pRequest->m_strPouName, m_pRequest->m_lPouNumber);
    ld.SetDefinedWords(m_pWords);
    ld.SetSteppingValue(m_pRequest->m_lDebugInfo);
    // Section kinds other than action and condition are compiled as a POU body.
    const int32_t mode = elementKind == GCTR_SECTION_ACTION      ? LCPR_KIND_ACTION
                         : elementKind == GCTR_SECTION_CONDITION ? LCPR_KIND_TRANSITION
                                                                 : LCPR_KIND_POU;
    ld.Compile(text, mode, BuildPath(""), &m_oAin, m_pTarget);
    AddCounts(ld.GetErrorCount(), ld.GetWarningCount());
    if (ld.GetPulseCoilFlag()) DeleteDebugSymbolsText();
    // The generated ST is compiled only when the diagram was accepted.
    if (ld.GetErrorCount() != 0) return m_lErrors;
    // Its names already carry the defined words' texts.
    return CompileStText(ld.GetOutput(), StOrigin::LADDER);
}

int32_t cls_gctr0pou::CompileIlText(const std::string& text) {
    if (IsKind(m_rCtx.GetPou(), OBJ_B)) {
        ReportMessage(gctr_msg::IL_IN_FUNCTION_BLOCK, "");
        CountError();
    }
    // The refusal above has just been counted, so IL in a function block ends here, as does IL
    // that follows an earlier error.
    if (m_lErrors != 0) return m_lErrors;
    m_rCtx.SetLine(1);
    // Substitute changes its text in place, so it works on a copy.
    std::string copy = text;
    if (m_pWords) cls_gctr0dfw().Substitute(copy, *m_pWords);
    return RunIlCompile(copy);
}

int32_t cls_gctr0pou::RunStCompile(const std::string& text) {
    cls_gcst0cmp st(m_rCtx);
    st.SetFolder(m_pRequest->m_strOutputFolder);
    st.SetName(m_pRequest->m_strPouName, m_pRequest->m_lPouNumber);
    // Local and global optimisation set the same bit: either or both give 1, neither gives 0.
    const int32_t optimisation = (m_pRequest->m_local.m_lEnabled ? 1 : 0) | (m_pRequest->m_global.m_lEnabled ? 1 : 0);
    const int32_t errors = st.Compile(text, &m_oState, optimisation);
    AddCounts(st.m_lErrors, st.m_lWarnings);
    return errors;
}

int32_t cls_gctr0pou::RunIlCompile(const std::string& text) {
    // The IL compile marks its lines itself when the POU is stepped.
    // Its calls are recorded in the resource's uses, as the ST compile's are.
    cls_gcil0cmp il(&m_rCtx);
    m_rCtx.SetCompileState(&m_oState);
    const int32_t errors = il.Compile(&text);
    // The context holds the state's address for the length of this compile only.
    m_rCtx.SetCompileState(nullptr);
    AddCounts(il.GetErrorCount(), il.GetWarningCount());
    return errors;
}

// Returns 1 after a counted error, otherwise 0. The block stays empty for a POU that is not a
// function, when functions keep their state, and when there is no symbol table.
int32_t cls_gctr0pou::BuildFunctionInitBlock(std::string& block, const std::string* text) {
    if (text && (!CheckMarker(GCTR_BEGIN_INIT, *text) || !CheckMarker(GCTR_END_INIT, *text))) return 1;
    const cls_gclb0smb* pou = m_rCtx.GetPou();
    if (m_pRequest->m_target.m_lFunctionInternalState || !IsKind(pou, OBJ_F)) return 0;
    const cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    if (!table) return 0;
    std::string failed;
    if (!GCTR_BuildInitBlock(*table, block, failed)) {
        // A local without a value to start from: the function is refused
        // rather than compiled without its initial values.
        ReportMessage(gctr_msg::NO_DEFAULT_VALUE, failed);
        CountError();
        return 1;
    }
    if (!block.empty()) PrependToTextFile(block);
    return 0;
}

bool cls_gctr0pou::CheckMarker(const std::string& marker, const std::string& text) {
    const size_t at = GCTR_FindMarkerUse(text, marker);
    if (at == std::string::npos) return true;
    gctr_msg::Place place;
    place.line = 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) +
                 m_rCtx.GetSourceLineOffset();
    gctr_msg::Post(m_rCtx, gctr_msg::RESERVED_MARKER, " \"" + marker + "\" ", place, m_pRequest->m_strPouName);
    CountError();
    return false;
}

// Shows the initial values as an ST comment at the top of the .txt file. The old content is read
// completely before the file is opened again with truncation, and a POU without this file gets
// none.
void cls_gctr0pou::PrependToTextFile(const std::string& block) {
    const std::string path = BuildPath(".txt");
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream old;
    old << in.rdbuf();
    in.close();
    std::string shown = block;
    for (const char* marker : {GCTR_BEGIN_INIT, GCTR_END_INIT}) {
        const size_t at = shown.find(std::string(marker) + ";\n");
        // The 2 covers the ";\n" after the marker: for "__BEG_FCT_INI" 13 + 2 = 15 characters go,
        // which removes the whole line.
        if (at != std::string::npos) shown.erase(at, std::string(marker).size() + 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "(*\n" << shown << "*)\n" << old.str();
}

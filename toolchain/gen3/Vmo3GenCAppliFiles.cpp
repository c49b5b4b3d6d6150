/*
 * Each writer composes its file as text and returns 1 or 0, where 1 can also mean that there was
 * nothing to write. The writers share no state, so they can run in any order. The hierarchy is
 * built in one pass over the entries, and a second pass runs only to name the misplaced programs.
 * A value or program that breaks a rule is reported and turns the result to 0, but the file is
 * still written, so a 0 does not mean that it is missing.
 */
#include "toolchain/gen3/Vmo3GenCAppliFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "platform/paths/Paths.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t {
    kMsgMisplacedProgram = 20,
    kMsgWordTooLong = 5,
    kMsgCycleTime = 6,
    kMsgErrorChecking = 7,
};

constexpr int32_t kLangSfc = 1;
constexpr int32_t kLangFc = 7;
// Indexed by the language number, so the order is fixed: 1 must stay "_SFC" and 7 "_FC" to agree
// with the two constants above.
constexpr const char* kSuffixes[] = {"  ", "_SFC", "_ST", "_IL", "_RVL", "_FBD", "_C", "_FC"};

std::string Section(const char* name) { return std::string("_section=") + name + " {\n"; }
// Closes the section before it, so it may only follow text begun with Section(); the last section
// needs its own closing brace.
std::string NextSection(const char* name) { return "}\n\n" + Section(name); }

std::string Suffix(int32_t language) {
    // A number outside 0 to 7 gives an empty suffix, and the entry then reads "NAME()".
    return language >= 0 && language <= 7 ? kSuffixes[language] : std::string();
}

bool Sequential(const DDI_CPouEntry& e) {
    return e.m_lLanguage == kLangSfc || e.m_lLanguage == kLangFc;
}

// The line of a POU; with its children between braces.
void WriteEntry(const DDI_CPouEntry& e, std::string& out, bool withChildren) {
    // A POU "MAIN" of language 2 becomes "MAIN(_ST)".
    out += e.m_strName + "(" + Suffix(e.m_lLanguage) + ")";
    if (!withChildren || e.m_children.empty()) {
        out += "\n";
        return;
    }
    out += " {\n";
    // The recursion follows the tree to any depth, so a chart's children stand inside its braces
    // and theirs inside their own.
    for (const DDI_CPouEntry* child : e.m_children)
        if (child) WriteEntry(*child, out, true);
    out += "}\n";
}

const Ruk_CTResourceProperties* FirstRecord(const Ruk_CObList& resources) {
    return resources.GetAt<Ruk_CTResourceProperties>(0);
}

std::string In(const std::string& folder, const char* name) { return plat::paths::Join(folder, name); }

}  // namespace

// Filters the entries, then walks them in the caller's order, which decides the section of each
// program. A cyclic program goes to "_begin" until the first sequential one appears and to "_end"
// after it. With A (ST), S (SFC), B (ST) the file has A in "_begin", S in "_sequential" and B in
// "_end".
int32_t Vmo3GenCAppliHie::CreateAppliHie(const std::string& folder, int32_t resource,
                                         const std::vector<DDI_CPouEntry*>& pous,
                                         const Ruk_CObList& rows) {
    std::vector<const DDI_CPouEntry*> own;
    {
        std::vector<int32_t> refs;
        for (size_t i = 0; i < rows.GetCount(); ++i)
            if (const auto* row = rows.GetAt<Ruk_CTPOU>(i)) refs.push_back(row->m_RefPOUs);
        // The binary_search below needs sorted references; the entries themselves keep the order
        // of `pous`.
        std::sort(refs.begin(), refs.end());
        for (const DDI_CPouEntry* e : pous)
            if (e && e->m_lRefResource == resource &&
                std::binary_search(refs.begin(), refs.end(), e->m_lRefPou))
                own.push_back(e);
    }
    std::string text = Section("_begin");
    // The sections can only move forward: `sequential` and `endOpened` record which headers are
    // already in the text, and neither is ever set back.
    bool sequential = false, endOpened = false, misplaced = false;
    for (const DDI_CPouEntry* e : own) {
        if (e->m_ucKind == DDI_POU_FUNCTION || e->m_ucKind == DDI_POU_FUNCTION_BLOCK) continue;
        if (Sequential(*e)) {
            if (endOpened) {
                misplaced = true;
                // The "_sequential" section is closed by now, so the program lands in "_end"
                // without its children, and the result becomes 0 further down. A child chart gets
                // no line of its own here or below; it is written through its parent's children.
                if (e->m_ucKind != DDI_POU_CHILD_CHART) WriteEntry(*e, text, false);
                continue;
            }
            if (!sequential) text += NextSection("_sequential");
            sequential = true;
            if (e->m_ucKind != DDI_POU_CHILD_CHART) WriteEntry(*e, text, true);
        } else if (sequential) {
            if (!endOpened) text += NextSection("_end");
            endOpened = true;
            WriteEntry(*e, text, false);
        } else {
            WriteEntry(*e, text, false);
        }
    }
    // All the sections have to appear even when empty. With cyclic programs only, both headers are
    // added here, in the same order as the loop would give.
    if (!sequential) text += NextSection("_sequential");
    if (!endOpened) text += NextSection("_end");
    text += NextSection("_functions");
    bool blocks = false;
    for (const DDI_CPouEntry* e : own) {
        if (e->m_ucKind == DDI_POU_FUNCTION_BLOCK && !blocks) {
            text += NextSection("_fblocks");
            blocks = true;
        }
        if (e->m_ucKind == DDI_POU_FUNCTION || e->m_ucKind == DDI_POU_FUNCTION_BLOCK)
            WriteEntry(*e, text, false);
    }
    // The + binds before the ?:, so without a block this adds an empty "_fblocks" section and its
    // closing brace, and with one only the brace.
    text += blocks ? "}\n" : NextSection("_fblocks") + "}\n";
    int32_t result = Vmo3_WriteText(In(folder, "APPLI.HIE"), text) ? 1 : 0;
    if (misplaced) {
        result = 0;
        // Reports the cyclic programs of the first gap between sequential ones and stops at the
        // sequential program that ends it. For S1, A, B, S2, C the messages name A and B, but not
        // C.
        bool after = false, reported = false;
        for (const DDI_CPouEntry* e : own) {
            if (e->m_ucKind == DDI_POU_FUNCTION || e->m_ucKind == DDI_POU_FUNCTION_BLOCK) continue;
            if (Sequential(*e)) {
                if (reported) break;
                after = true;
            } else if (after) {
                _ReportError(kMsgMisplacedProgram, e->m_strName);
                reported = true;
            }
        }
    }
    return result;
}

int32_t Vmo3GenCAppliTgt::CreateAppliTgt(const std::string& folder,
                                         const Vmo3_PropertyList& properties,
                                         const Ruk_CObList& resources, int32_t resource,
                                         int32_t codeKind, int32_t family68,
                                         const std::string& targetName,
                                         const std::string& baseFolder,
                                         const std::string& libFolder) {
    const Ruk_CTResourceProperties* record = nullptr;
    for (size_t i = 0; i < resources.GetCount() && !record; ++i) {
        const auto* row = resources.GetAt<Ruk_CTResourceProperties>(i);
        if (row && row->m_RefResource == resource) record = row;
    }
    if (!record) return 0;
    std::string text;
    // Stands beside the line chosen by the code kind, so a simulated resource can have two
    // "Target=" lines.
    if (record->m_SimulationCode) text += "Target=SIMULATE\n";
    if (codeKind == 1) {
        // Base folder and "Vmo3/" are joined as plain strings, so the native base folder has to
        // end with a separator.
        const std::string kernel =
            plat::paths::ToNative(baseFolder) + "Vmo3/" + targetName + ".RSC";
        // Being able to open the kernel file is the test for a target of its own; otherwise the
        // general 68 or 86 name is used.
        std::FILE* probe = std::fopen(kernel.c_str(), "rb");
        if (probe) std::fclose(probe);
        text += "Target=" + (probe ? targetName : std::string(family68 ? "VMO68M" : "VMO86M")) + "\n";
    } else if (codeKind == 2) {
        text += "Target=SCC\n";
    }
    static const std::pair<const char*, const char*> kOptions[] = {
        {"CompilerConstant", "Constant"},     {"CompilerLabel", "Label"},
        {"CompilerCopy", "Copy"},             {"CompilerExpression", "Expression"},
        {"CompilerDeadCode", "DeadCode"},     {"CompilerArithmetic", "Arithmetic"},
        {"CompilerBoolean", "Boolean"},       {"CompilerBDD", "BDD"},
        {"CompilerNoSFC", "NoSFC"}};
    // Lines follow the order of the properties, and unknown keys are passed over. Only the exact
    // value "FALSE" switches an option off: an empty value gives YES, or 2 passes.
    for (const auto& [key, value] : properties) {
        if (key == "CompilerNbPass") {
            text += std::string("NbPass=") + (value == "FALSE" ? "1" : "2") + "\n";
            continue;
        }
        for (const auto& [name, line] : kOptions)
            if (key == name) text += std::string(line) + "=" + (value == "FALSE" ? "NO" : "YES") + "\n";
    }
    const std::string path = In(folder, "APPLI.TGT");
    const int32_t result = Vmo3_WriteText(path, text) ? 1 : 0;
    // The copies are made from the file just written, so they must come after it. Their errors go
    // to `ec` and do not change the result.
    if (!libFolder.empty()) {
        std::error_code ec;
        for (const char* sub : {"FNC", "FBL"})
            fs::copy_file(plat::paths::ToNative(path),
                          plat::paths::ToNative(plat::paths::Join(plat::paths::Join(libFolder, sub), "APPLI.TGT")),
                          fs::copy_options::overwrite_existing, ec);
    }
    return result;
}

int32_t Vmo3GenCAppliOpt::CreateAppliOpt(const std::string& folder, const Ruk_CObList& resources) {
    const Ruk_CTResourceProperties* record = FirstRecord(resources);
    if (!record) return 0;
    // The sense is inverted: a non-zero m_ExecMode writes cc_mode=0.
    std::string text = std::string("cc_mode=") + (record->m_ExecMode ? "0" : "1") + "\n";
    text += "cycle_timing=" + std::to_string(record->m_CyTiming) + "\n";
    text += "error_checking=" + std::to_string(record->m_NbStErrors) + "\n";
    text += "backup=" + record->m_MemRetain + "\n";
    int32_t result = Vmo3_WriteText(In(folder, "APPLI.OPT"), text) ? 1 : 0;
    // The limit itself is allowed: 65535 passes and 65536 is reported, after the file has already
    // taken the value.
    if (record->m_CyTiming > 65535) {
        _ReportText(kMsgCycleTime, {"65535"});
        result = 0;
    }
    if (record->m_NbStErrors > 255) {
        _ReportText(kMsgErrorChecking, {"255"});
        result = 0;
    }
    return result;
}

int32_t Vmo3GenCAppliDrc::CreateAppliDrc(const std::string& folder,
                                         const std::vector<DDI_CPouEntry*>& pous) {
    const std::string target = plat::paths::ToNative(In(folder, "APPLI.DRC"));
    // Only the first entry is looked at; with no entries, or a null one in front, the comment text
    // is written instead.
    if (!pous.empty() && pous.front()) {
        const std::string own = plat::paths::ToNative(pous.front()->GetFolder() + "DEFINITIONS.RES");
        // The file may be stored in another letter case; if no match is found, the plain path goes
        // on to the test below.
        const std::string found = plat::paths::FindNoCase(own).value_or(own);
        std::error_code ec;
        if (fs::is_regular_file(found, ec)) {
            fs::copy_file(found, target, fs::copy_options::overwrite_existing, ec);
            return 1;
        }
    }
    return Vmo3_WriteText(target,
                          "(* Empty Resource File created by Velmora 5 *)\n"
                          "(* You can insert the necessary code in this file and it won't be "
                          "replaced by Velmora 5 *)\n")
               ? 1
               : 0;
}

int32_t Vmo3GenCAppliRuv::CreateAppliRuv(const std::string& folder, const Ruk_CObList& resources) {
    const Ruk_CTResourceProperties* record = FirstRecord(resources);
    // Having nothing to embed counts as success, and no file is written.
    if (!record || !record->m_EmbedSource) return 1;
    std::string text = "RUV=1\n";
    for (const char* key : {"TXT", "DP1", "DRV", "HIS", "PYX", "DLS", "IGP"})
        text += std::string(key) + "=0\n";
    return Vmo3_WriteText(In(folder, "appli.ruv"), text) ? 1 : 0;
}

int32_t Vmo3GenCAppliEqv::CreateAppliEqv(const std::string& folder, const DDI_DefinedWordMap& words) {
    static const char* const kSystemWords[] = {
        "SYS_TALLOWED", "SYS_TCURRENT", "SYS_TMAXIMUM", "SYS_TOVERFLOW", "SYS_TWRITE",
        "SYS_TRESET", "SYS_TCOUNT", "SYS_ERR_TEST", "SYS_ERR_READ", "SYS_ERR_RESET",
        "SYS_INITBOO", "SYS_SAVEBOO", "SYS_RESTBOO", "SYS_INITANA", "SYS_SAVEANA",
        "SYS_RESTANA", "SYS_INITTMR", "SYS_SAVETMR", "SYS_RESTTMR", "SYS_RESTNSTOPTMR",
        "SYS_INITALL", "SYS_SAVEALL", "SYS_RESTALL", "SYS_TMR_STOPALL"};
    // The old file goes first, so an empty word map leaves none behind. A file that was not there
    // is no error for remove().
    const std::string path = plat::paths::ToNative(In(folder, "APPLI.EQV"));
    std::error_code ec;
    fs::remove(path, ec);
    if (words.empty()) return 1;
    int32_t result = 1;
    std::string text;
    for (const auto& [key, word] : words) {
        bool system = false;
        // Names are compared exactly, and a system word is left out without a message, before its
        // length is checked.
        for (const char* name : kSystemWords) system = system || word.m_strName == name;
        if (system) continue;
        // A word the tools cannot take is reported and left out.
        if (word.m_strName.size() > 32) {
            _ReportError(kMsgWordTooLong, word.m_strName, {"32"});
            result = 0;
            continue;
        }
        if (word.m_strText.size() > 255) {
            _ReportError(kMsgWordTooLong, word.m_strText, {"255"});
            result = 0;
            continue;
        }
        text += "#define " + word.m_strName + " " + word.m_strText + " (**)\n";
    }
    // Reached even when every word was left out; the file is then written with empty text.
    if (!Vmo3_WriteText(path, text)) result = 0;
    return result;
}

int32_t Vmo3GenCAppli300::CreateAppli300(const std::string& folder) {
    const std::string path = plat::paths::ToNative(In(folder, "APPLI.300"));
    // "r+b" keeps an existing file and overwrites only its first 9 bytes; "wb" would empty it, so
    // it is used only when the first open fails.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite("t# timers", 1, 9, file) == 9;
    // fclose() is called before `written` is looked at, so the file is closed after a short write
    // too, and a failed flush counts as an error.
    return std::fclose(file) == 0 && written ? 1 : 0;
}

/*
 * Scans ladder text into tokens, parses them as a program whose rules write ST into the output
 * string, then copies the counts out of a context built for that one call. The lexicon, memory
 * file and scan are locals declared ahead of the program, so they stay alive while it works on
 * them. The name, defined words and stepping value must be set before the compile, because they
 * are read during it.
 */
#include "toolchain/ladder/DSI_PouTextCompiler.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Program.h"
#include "shared/grammar/QzPa0Gsc.h"
#include "shared/grammar/QzPa0Lex.h"
#include "shared/protect/File.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// The LD lexicon: keywords, blanks, delimiters and the comment marks.
class LCPr0Lex_CLexicon : public QzPa0Lex_CLexicon {
public:
    LCPr0Lex_CLexicon() {
        PutKeywords({",", ";", "[", "]", "(", ")", "BOF", "EOF", "SOR", "EOR", "BST", "NXB", "BND", "XIC",
                     "XIO", "XIP", "XIF", "XIL", "OTE", "OTO", "OTP", "OTF", "OTS", "OTR", "FB", "JMP", "RET", "="});
        PutBlanks({"\t", "\n", " "});
        PutDelimiters({",", ";", "[", "]", "(", ")", "="});
        PutCommentOpeners({"(*"});
        PutCommentClosers({"*)"});
    }
};

// The scanner appends its end token only below this many tokens.
constexpr uint16_t kTokenLimit = 0xFFFF;

}  // namespace

int32_t DSI_CPouTextCompiler::Compile(const std::string& text, int32_t mode, const std::string& textPath,
                                      INC_AutoInstancation* autoInstances, const DDI_CTargetEntry* target) {
    m_lErrors = m_lWarnings = 0;
    m_strOutput.clear();
    LCPr0Lex_CLexicon lexicon;
    QzPa0Gsc_CGeneralScan scan;
    scan.PutBlankMode(QZPA0_BLANKS_DROP);
    scan.PutCommentMode(QZPA0_COMMENTS_JOIN);
    qzc::CMemoryFile file(text);
    scan.Scan(&lexicon, &file, kTokenLimit);

    LCPr_CContext ctx(&m_rCtx);
    const cls_gctr0cmd* request = m_rCtx.GetCompileRequest();
    // Without a compile request the flag falls back to 0.
    ctx.foldersDiffer = request ? request->m_lFoldersDiffer : 0;
    ctx.memoryCreated = 0;
    ctx.autoInstances = autoInstances;
    ctx.pulseCoil = 0;
    ctx.stepPragmas = m_lStepping;
    ctx.target = target;
    cls_gclb0smb* pou = m_rCtx.GetPou();
    const bool block = pou && pou->GetObject() == gclb::OBJ_B;
    ctx.sfcChildren = block && pou->HasIndex() ? 1 : 0;
    {
        LCPr0Prg_CProgram program(ctx);
        program.PutScan(&scan);
        // When the set-up does not return 1 the parse is skipped, but the counts below are still
        // copied out.
        if (program.InitContext(&m_strOutput, mode, 1, m_strName, m_strNumber, m_pWords) == 1) {
            program.Parse();
            // Members added to the block move its layout: the ST compile of
            // the output and the callers of the block need the new one.
            if (ctx.errors == 0 && ctx.memoryCreated && pou) DDI_CDbInterface::RefreshBlockSize(*pou);
        }
        program.ClearScan();
        m_lWarnings = ctx.warnings;
        m_lErrors = ctx.errors;
        m_lPulseCoil = ctx.pulseCoil;
    }
    // Only errors empty the output. One warning and no errors returns 1 with the ST kept, while
    // two errors and one warning return 3 with no ST, so a caller must test the error count to
    // learn whether text exists. The file below is still rewritten, as an empty one.
    if (m_lErrors != 0) m_strOutput.clear();
    if (!textPath.empty()) {
        std::ofstream out(textPath + ".txt", std::ios::binary | std::ios::trunc);
        out << m_strOutput;
    }
    return m_lErrors + m_lWarnings;
}

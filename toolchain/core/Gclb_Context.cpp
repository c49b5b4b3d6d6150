/*
 * Compilers write through one current output file, whose write errors are remembered until someone
 * asks, and report through one context, which counts each error, builds its text with the message
 * service and posts it to the sink. Opening and closing the output through the context turns file
 * failures into such reports. Init resets the counts and flags for a POU but leaves the services,
 * tables, first line and line offset as they were set.
 */
#include "toolchain/core/Gclb_Context.h"

#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Messages.h"
#include "shared/messages/ERR_Error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------- out file

bool cls_gclb0out::Fopen(const std::string& path, const std::string& mode) {
    // A file still open is closed first, and the error flag is then reset for the new one, so the
    // old file's result must be read before this call.
    Close();
    std::string binaryMode = mode;
    if (binaryMode.find('b') == std::string::npos) binaryMode += 'b';
    m_file = std::fopen(path.c_str(), binaryMode.c_str());
    m_path = path;
    m_writeError = false;
    if (!m_file)
        cls_gclb0smb::Trace("gclb0out : Fopen : file,attr (" + path + "," + mode + "), open faile");
    return m_file != nullptr;
}

void cls_gclb0out::Close() {
    if (m_file) {
        // fclose writes out what is still buffered, so a full disk may show only here.
        if (std::fclose(m_file) != 0) m_writeError = true;
        m_file = nullptr;
    }
}

void cls_gclb0out::PutText(const std::string& text) {
    if (!m_file) {
        m_writeError = true;
        return;
    }
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) m_writeError = true;
}

cls_gclb0out::~cls_gclb0out() {
    Close();
    // getdelim allocates this buffer with malloc, so it is released with free, not delete.
    std::free(m_lineRoom);
}

bool cls_gclb0out::ReadLine(std::string& line) {
    line.clear();
    if (!m_file) return false;
    // The characters up to and with the next '\n' in one read (all that are
    // left when there is none; -1 when none is left), NUL bytes among them.
    const ssize_t got = ::getdelim(&m_lineRoom, &m_lineRoomSize, '\n', m_file);
    if (got <= 0) return false;
    size_t length = static_cast<size_t>(got);
    // "ab\r\n" is read as 4 characters and leaves "ab". A blank line gives an empty string and
    // true, so only the return value marks the end of the file.
    if (m_lineRoom[length - 1] == '\n') --length;
    if (length > 0 && m_lineRoom[length - 1] == '\r') --length;
    line.assign(m_lineRoom, length);
    return true;
}

// ---------------------------------------------------------------- context

void cls_gclb0ctx::Init(const cls_gctr0cmd* request) {
    // Only the pointer is kept: the request must outlive the compile.
    m_pRequest = request;
    m_lLine = 1;
    m_sCodeValue = 1;
    m_bSuppressed = false;
    m_bStatementError = false;
    m_lErrors = 0;
    m_lWarnings = 0;
    m_lExitLabel = -1;
    m_pCurrentVar = nullptr;
    m_lFrontEnd = 0;
    m_strSourceName = request ? request->m_strInputFile : std::string();
}

bool cls_gclb0ctx::LimitReached() const {
    const int32_t limit = m_pRequest ? m_pRequest->m_lErrorLimit : 0;
    return m_lErrors >= limit;
}

bool cls_gclb0ctx::ReportLimit() {
    if (!LimitReached()) return false;
    if (m_bSuppressed) return true;
    // The flag is set after the report, which would otherwise be dropped. With a limit of 100, the
    // 101st error leads here: the limit message raises the count to 101, the decrement restores
    // 100, and later reports return at once.
    ReportError(tov_msg::MODULE_COMPILER, tov_msg::ERROR_LIMIT, "");
    // The limit message is no error of the source.
    --m_lErrors;
    m_bSuppressed = true;
    return true;
}

int32_t cls_gclb0ctx::FindConstantNumber(const char* name) const {
    int32_t number = -1;
    if (!m_pSymbols || !m_pSymbols->Find(name, number, true)) return -1;
    return number;
}

void cls_gclb0ctx::PutCstTrue() {
    if (!m_pSymbols) {
        cls_gclb0smb::Trace("cls_gclb0ctx : PutCstTrue\t: tsy is null");
        return;
    }
    m_lTrue = FindConstantNumber("TRUE");
}

void cls_gclb0ctx::PutCstFalse() {
    if (!m_pSymbols) {
        cls_gclb0smb::Trace("cls_gclb0ctx : PutCstFalse : tsy is null");
        return;
    }
    m_lFalse = FindConstantNumber("FALSE");
}

int32_t cls_gclb0ctx::ReportedLine(int32_t line) const {
    if (line == 0) line = m_lLine;
    if (line < 0) line = 0;
    if (m_lFirstLine > 0 && line > m_lFirstLine) line -= m_lFirstLine;
    if (line > 0 && m_lSourceLineOffset > 0 && line <= INT32_MAX - m_lSourceLineOffset) line += m_lSourceLineOffset;
    return line;
}

bool cls_gclb0ctx::ReportError(int32_t module, int32_t number, const std::string& item, int32_t line) {
    if (m_bSuppressed) return false;
    // Past the request's limit only the limit message itself is shown.
    const int32_t limit = m_pRequest ? m_pRequest->m_lErrorLimit : 0;
    // Letting the limit message through keeps this method and ReportLimit from calling each other
    // endlessly.
    if (limit > 0 && m_lErrors >= limit && !(module == tov_msg::MODULE_COMPILER && number == tov_msg::ERROR_LIMIT)) {
        ReportLimit();
        return false;
    }
    m_bStatementError = true;
    ++m_lErrors;
    const int32_t shown = ReportedLine(line);
    std::string message;
    if (m_pErrors) m_pErrors->GetModuleText(module, number, message);
    Tov_OutputLine out;
    out.module = module;
    out.number = number;
    out.line = shown;
    out.pou = m_pRequest ? m_pRequest->m_strPouName : std::string();
    const bool plain = m_pRequest && m_pRequest->m_lFoldersDiffer != 0;
    if (m_pErrors) {
        if (plain) {
            // The message service is shared, so its kind is changed for one message and then put
            // back.
            const int32_t kind = m_pErrors->kind;
            m_pErrors->kind = TOV_LINE_TEXT;
            m_pErrors->WriteMessage(out.text, 0, 0, "", item + " " + message);
            m_pErrors->kind = kind;
        } else {
            const int32_t kind = m_pErrors->kind;
            m_pErrors->kind = TOV_LINE_ERROR;
            m_pErrors->WriteMessageAt(out.text, m_strSourceName, m_lPos1, m_lPos2, m_strBlockName, 0, shown, number,
                                      module, item, message);
            m_pErrors->kind = kind;
        }
    } else {
        out.text = item + " " + message;
    }
    out.kind = plain ? TOV_LINE_TEXT : TOV_LINE_ERROR;
    // Without a sink the error is still counted and the result is still true.
    if (m_pSink) m_pSink->Post(out);
    return true;
}

bool cls_gclb0ctx::OpenOutput(const std::string& path, const std::string& mode) {
    if (m_out.Fopen(path, mode)) return true;
    ReportError(tov_msg::MODULE_COMPILER, tov_msg::OUTPUT_FILE_OPEN, path, TOV_NO_LINE);
    return false;
}

bool cls_gclb0ctx::CloseOutput() {
    const std::string path = m_out.GetPath();
    m_out.Close();
    // The flag is read after Close because the last buffered text may fail only there.
    if (!m_out.HasWriteError()) return true;
    ReportError(tov_msg::MODULE_COMPILER, tov_msg::OUTPUT_FILE_WRITE, path, TOV_NO_LINE);
    return false;
}

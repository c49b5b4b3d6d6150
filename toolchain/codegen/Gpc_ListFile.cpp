/*
 * Turns an object file into readable text, one record at a time. ListObjectFile pulls records from
 * the context's open file through dri_Crwof, has RawLine format each by its tag, and writes the
 * result to the listing. A record with an unknown tag gets a line of its own and the listing goes
 * on. Write errors are remembered, not acted on at once, so the return value is settled only after
 * the listing is closed.
 */
#include "toolchain/codegen/Gpc_ListFile.h"

#include "toolchain/codegen/Gcob_Listing.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/linker/Dri_Crwof.h"
#include "platform/trace/QzCTrace.h"

#include <cstdio>

namespace {

using plat::trace::Trace;

// The line of one record.
std::string RawLine(const cls_gclb0ctx& ctx, const dri_Record& r, int32_t addressMode) {
    // The symbol fields are decoded before the tag is looked at, and each case prints just those
    // that apply to it. The name and kind pointers refer into f, so f has to live until the line
    // is formatted. Records holding a bare number or text are read from r directly.
    const GCOB_SymbolRecord f = GCOB_ReadSymbolRecord(r);
    const char* name = f.name.c_str();
    const char* kind = f.kind.c_str();
    switch (r.tag) {
    case DRI_TAG_BEGIN: return GCOB_ListLine("[BEGIN]  [%s]\n", r.Text().c_str());
    case DRI_TAG_END: return "[END]\n";
    case DRI_TAG_END_SYMBOL: return "[END SYMBOL]\n\n\n";
    case DRI_TAG_END_LINK: return "[END LINK]\n\n\n";
    case DRI_TAG_VA_OFFSET: return GCOB_ListLine("[VA offset]  [%ld]\n", static_cast<long>(GCOB_LowValue(r, 2)));
    case DRI_TAG_END_CODE: return "[END POU CODE]\n\n\n";
    case DRI_TAG_BYTE: return GCOB_ListLine("[code]  [%.2lX]\n", static_cast<unsigned long>(GCOB_LowValue(r, 1)));
    case DRI_TAG_COMMENT: return GCOB_ListLine("[paragraph]  [%s]\n\n", r.Text().c_str());
    // The precision is a minimum number of digits: 1A2 is shown as 01A2, while 12345 is shown in
    // full.
    case DRI_TAG_CODE: return GCOB_ListLine("[mdcode]  [%.4lX]\n", static_cast<unsigned long>(GCOB_LowValue(r, 4)));
    case DRI_TAG_SYS:
        return GCOB_ListLine("[%s]  [size=%ld]  [syb=%ld]  [%s]\n", "Global", f.size, f.number, name);
    case DRI_TAG_LOCAL_TEMP: case DRI_TAG_GLOBAL_TEMP: case DRI_TAG_GLOBAL: case DRI_TAG_LOCAL: {
        const std::string attribute = dri_Crwof::StrAttr(f.attribute);
        if (f.hasValue)
            return GCOB_ListLine("[%s]  [%s]  [size=%ld]  [syb=%ld]  [%s]  [val=%s]\n", kind, attribute.c_str(),
                                 f.size, f.number, name, f.value.c_str());
        return GCOB_ListLine("[%s]  [%s]  [size=%ld]  [syb=%ld]  [%s]\n", kind, attribute.c_str(), f.size,
                             f.number, name);
    }
    case DRI_TAG_GLOBAL_INSTANCE: case DRI_TAG_LOCAL_INSTANCE: {
        // An instance is described by two numbers: f.type, its place in the type table, and the
        // block number that the lookup in the context's tables returns for the tag and type.
        const GCOB_InstanceClass c = GCOB_FindInstanceClass(ctx, r.tag, f.type);
        const std::string line = GCOB_ListLine(
            "[%s]  [size=%ld]  [%s] [syb=%ld] [syb in FB table=%ld] [syb in type table=%ld]  [%s]", c.kind.c_str(),
            f.size, dri_Crwof::StrAttr(f.attribute).c_str(), f.number, c.blockNumber, f.type, name);
        // The line end comes after the optional value, so the record stays on one line with or
        // without it.
        return line + (f.hasValue ? GCOB_ListLine("  [val=%s]", f.value.c_str()) : std::string()) + "\n";
    }
    case DRI_TAG_C_FUNCTION: case DRI_TAG_LIB_FUNCTION: case DRI_TAG_PRJ_FUNCTION: case DRI_TAG_LIB_BLOCK:
    case DRI_TAG_PRJ_BLOCK: case DRI_TAG_SYS_FUNCTION: case DRI_TAG_SYS_BLOCK: case DRI_TAG_FATHER_CHILD:
        return GCOB_ListLine("[%s]  [syb=%ld]  [%s]\n", kind, f.number, name);
    case DRI_TAG_C_BLOCK: return GCOB_ListLine("[%s]  [syb=%ld]  [%s]  \n", kind, f.number, name);
    case DRI_TAG_LABEL: return GCOB_ListLine("[deflabel]  [syb=%ld]\n", static_cast<long>(GCOB_LowValue(r, 2)));
    case DRI_TAG_STD_BLOCK: case DRI_TAG_STD_FUNCTION:
        return GCOB_ListLine("[%s]  [syb=%ld]  [nb=%ld]  [%s]\n", kind, f.number, f.count, name);
    case DRI_TAG_PRJ_SFC_BLOCK: case DRI_TAG_LIB_SFC_BLOCK: case DRI_TAG_PRJ_1499_BLOCK: case DRI_TAG_LIB_1499_BLOCK:
        return GCOB_ListLine("[%s]  [syb=%ld]  [%s]  [seq. evol. fact=%ld] [bIsEcc=%d]\n", kind, f.number, name,
                             f.evolution, f.ecc);
    case DRI_TAG_SYMBOL_REF:
        // Address mode 2 takes the wider number and reads it as signed, so FFFFFFFF is listed as
        // -1. Any other mode takes the short form.
        return GCOB_ListLine("[mdobject]  [syb=%ld]\n",
                             addressMode == 2 ? static_cast<long>(static_cast<int32_t>(GCOB_LowValue(r, 4)))
                                              : static_cast<long>(GCOB_LowValue(r, 2)));
    // Tags 51 and 52 have a fixed width each, so the address mode plays no part in them.
    case 51: return GCOB_ListLine("[miobject (16) ]  [syb=%ld]\n", static_cast<long>(GCOB_LowValue(r, 2)));
    case 52:
        return GCOB_ListLine("[mlobject]  [syb=%ld]\n", static_cast<long>(static_cast<int32_t>(GCOB_LowValue(r, 4))));
    case DRI_TAG_CONST16: return GCOB_ListLine("[const16]  [%.4lX]\n", static_cast<unsigned long>(GCOB_LowValue(r, 2)));
    case DRI_TAG_CONST32: return GCOB_ListLine("[const32]  [%.8lX]\n", static_cast<unsigned long>(GCOB_LowValue(r, 4)));
    default:
        Trace("GpcCListFile::ListObjectFile -> type not managed  ");
        return GCOB_ListLine("type not managed : %d\n", r.tag);
    }
}

}  // namespace

int32_t GpcCListFile::ListObjectFile(const std::string& path, int32_t addressMode) {
    std::FILE* in = m_rCtx.Out().GetFile();
    // The listing is opened only when there is an input. As "wb" truncates, a missing input thus
    // leaves an earlier listing untouched, and both failures end in the same branch below.
    std::FILE* out = in ? std::fopen(path.c_str(), "wb") : nullptr;
    if (!out) {
        Trace("GpcCListFile::ListObjectFile -> error in file opening  ");
        return 1;
    }
    dri_Crwof reader(in);
    dri_Record r;
    bool written = true;
    while (reader.GetRecord(r)) {
        const std::string line = RawLine(m_rCtx, r, addressMode);
        // A short write clears the flag for good; later records are still written, but the result
        // will be 1.
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) written = false;
    }
    // Buffered text may reach the disk only at this point, so a full disk can show up here first.
    // The input is left open because it belongs to the context.
    if (std::fclose(out) != 0) written = false;
    return written ? 0 : 1;
}

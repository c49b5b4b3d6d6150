/*
 * Reads the tagged records of object files into symbol tables and lists of items, and can write
 * several tables and references to them. Next fetches the records in file order. Where a file has
 * a symbol part it is read first, since later records name symbols by number. MakeSymbol and
 * AddRead fill the tables; ValueItem, Reference and PushReference turn the later records into
 * items. The passes over a file share one reading position, so each goes on where the one before
 * stopped. Damage is noted on the object and outranks the other results of a read.
 */
#include "toolchain/linker/Dri_ObjectFile.h"

#include <algorithm>
#include <cstdio>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Tov_ThreadLocal.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

using namespace gclb;

namespace {

using plat::trace::Trace;

// Offsets of the name in the symbol records (the value text follows it).
constexpr size_t kVariableName = 28;
constexpr size_t kInstanceName = 20;

// The value text that follows the name of a record, if the record has room.
std::string ValueAfterName(const dri_Record& r, size_t nameAt) {
    const std::string name = r.Text(nameAt);
    // One byte is skipped between the two texts: a name of three letters at 28 fills 28 to 30, and
    // the value starts at 32.
    return r.Text(nameAt + name.size() + 1);
}

// Least payload of each symbol record.
size_t LeastPayload(uint16_t tag) {
    // The fixed fields of the record plus one byte of name. MakeSymbol relies on this when it
    // indexes the payload directly, so a field read further on there needs a larger number here.
    // Tag 46, for example, has three 32-bit fields and then the name at 12, hence 13.
    switch (tag) {
        case 25:
        case 26:
        case 27:
        case 31:
        case 32:
            return kVariableName + 1;
        case 33:
        case 34:
            return kInstanceName + 1;
        case 38:
        case 47:
            return 9;
        case 46:
            return 13;
        case 48:
        case 49:
        case 90:
        case 91:
            return 10;
        default:
            return 5;
    }
}

// The gaps matter: 28 to 30, 40 and 41 are not symbols. A tag let in here without a case of its
// own in MakeSymbol is made as a function or a block with its name at offset 4.
bool IsSymbolRecord(uint16_t tag) {
    return (tag >= 25 && tag <= 27) || (tag >= 31 && tag <= 39) || (tag >= 42 && tag <= 49) ||
           tag == 90 || tag == 91;
}

// Used for functions and blocks; variables and instances take their bits from SmbSto or set them
// directly. The default adds no bits to the code.
uint32_t OriginOf(uint16_t tag) {
    switch (tag) {
        case 35:
        case 38:
            return ORG_C;
        case 36:
        case 39:
        case 49:
        case 91:
            return ORG_LIB;
        case 37:
        case 42:
        case 45:
        case 48:
        case 90:
            return ORG_PRJ;
        case 43:
        case 44:
            return ORG_SYS;
        case 46:
        case 47:
            return ORG_STD;
        default:
            return 0;
    }
}

// How the symbol part of a file is read: one table, or many named tables.
enum class SymbolPart { One, Many };

// A symbol of a record, or null for records that declare none here. The
// symbol is made by `table` and not yet added.
cls_gclb0smb* MakeSymbol(const dri_Record& r, cls_gclb0tsy& table, SymbolPart part) {
    const uint16_t tag = r.tag;
    // Tested before any field is read, because the offsets below are fixed. A short record costs
    // only its own symbol: the caller gets null and reads on.
    if (r.payload.size() < LeastPayload(tag)) {
        Trace("dri_Crwof::GetSymbTable -> record " + std::to_string(tag) + " too short");
        return nullptr;
    }
    const bool many = part == SymbolPart::Many;
    cls_gclb0smb* s = nullptr;
    switch (tag) {
        case 25:
        case 26:
        case 27:
        case 31:
        case 32: {
            // Files with many tables take no symbol from tags 25 to 27. The return stands before
            // NewSymbol, so nothing has been made that would need deleting. Tags 31 and 32 go on.
            if (many && tag <= 27) return nullptr;
            const std::string name = r.Text(kVariableName);
            const uint16_t valueKind = r.U16(26);
            const uint32_t bits = dri_Crwof::AttrDescriptor(r.U16(24));
            // Tag 25 is fixed as a global system variable; the attribute bits and the value kind
            // of its record are left aside.
            if (tag == 25) {
                s = table.NewSymbol(OBJ_V);
                s->SetCode(OBJ_V | STO_G | ORG_SYS);
                s->put_text(name);
            } else if (valueKind == 1) {
                s = table.NewSymbol(OBJ_C);
                s->SetCode(OBJ_C | bits | dri_Crwof::SmbSto(tag));
                s->put_text(name);
                s->put_valeur(ValueAfterName(r, kVariableName));
            } else {
                s = table.NewSymbol(OBJ_V);
                s->SetCode(OBJ_V | bits | dri_Crwof::SmbSto(tag));
                if (many) {
                    s->put_text(name);
                } else {
                    // In a file with one table the spelling of the file is kept as the second name
                    // and the main name is in capitals: "Level1" is found as "LEVEL1". Constants
                    // and files with many tables keep the name as written.
                    s->SetSecondName(name);
                    s->put_text(plat::text::ToUpperAscii(name));
                }
                if (valueKind == 2) s->put_valeur(ValueAfterName(r, kVariableName));
            }
            s->SetSize(static_cast<int32_t>(r.U32(8)));
            // AddRead files the symbol under this number, so it must be set before the symbol is
            // returned.
            s->SetNumber(static_cast<int32_t>(r.U32(16)));
            s->SetStoredTypeNumber(static_cast<int32_t>(r.U32(4)));
            s->SetUserAddress(static_cast<int32_t>(r.U32(20)));
            // Tag 25 leaves the array reference as NewSymbol set it, though the record is long
            // enough to hold the field.
            if (tag != 25) s->SetArrayTableRef(static_cast<int32_t>(r.U32(0)));
            if (tag == 26) s->SetLocalMark(1);
            if (tag == 27) s->SetLocalMark(0);
            return s;
        }
        case 33:
        case 34: {
            const std::string name = r.Text(kInstanceName);
            s = table.NewSymbol(OBJ_O);
            s->SetCode(OBJ_O | dri_Crwof::SmbSto(tag));
            if (many) {
                s->put_text(name);
            } else {
                s->SetSecondName(name);
                s->put_text(plat::text::ToUpperAscii(name));
                // The address is taken over for files with one table only. With many tables the
                // field at 12 is passed over, but the later offsets stay the same.
                s->SetUserAddress(static_cast<int32_t>(r.U32(12)));
            }
            s->SetNumber(static_cast<int32_t>(r.U32(0)));
            s->SetStoredTypeNumber(static_cast<int32_t>(r.U32(4)));
            s->SetSize(static_cast<int32_t>(r.U32(8)));
            if (r.U16(16) == 1) s->SetRetain(MASK_RETAIN);
            // LeastPayload asks for 21 bytes here, so bytes 18 and 19 exist. In a file with one
            // table the name prefix marks the instance as not used whatever byte 18 holds. The
            // test uses the name as written, before the change to capitals.
            if (r.payload[18] == 10 || (!many && name.rfind("__FAKECFB_", 0) == 0))
                s->SetUsed(USED_NOT);
            if (r.payload[19] == 2) s->put_valeur(ValueAfterName(r, kInstanceName));
            return s;
        }
        default:
            break;
    }
    // The symbol tags left over here, 38, 39, 42, 44, 46, 48, 49, 90 and 91, become blocks.
    const bool isFunction =
        tag == 35 || tag == 36 || tag == 37 || tag == 43 || tag == 45 || tag == 47;
    s = table.NewSymbol(isFunction ? OBJ_F : OBJ_B);
    s->SetCode((isFunction ? OBJ_F : OBJ_B) | OriginOf(tag));
    s->SetNumber(static_cast<int32_t>(r.U32(0)));
    // The number takes the first four bytes, so the name starts at 4 unless the tag has more
    // fields. Each case below moves nameAt past the fields it reads: tag 46 reads at 4 and at 8,
    // and its name is at 12.
    size_t nameAt = 4;
    switch (tag) {
        case 38:
            s->SetTargetInit(static_cast<int16_t>(r.U32(4))), nameAt = 8;
            break;
        case 46:
            s->SetNum(static_cast<int32_t>(r.U32(4)));
            s->SetTargetInit(static_cast<int16_t>(r.U32(8)));
            nameAt = 12;
            break;
        case 47:
            s->SetNum(static_cast<int32_t>(r.U32(4))), nameAt = 8;
            break;
        case 48:
        case 49:
        case 90:
        case 91:
            s->SetEvolFact(static_cast<int32_t>(r.U32(4)));
            // This is a single byte, so the name begins at 9 and not on a multiple of four.
            s->SetIsEcc(r.payload[8]);
            if (tag >= 90) s->SetIec61499();
            nameAt = 9;
            break;
        default:
            break;
    }
    s->put_text(r.Text(nameAt));
    return s;
}

// Adds a symbol read from a file; a number out of range or already taken
// is refused (traced, the symbol dropped).
void AddRead(cls_gclb0tsy& table, cls_gclb0smb* s) {
    // Null stands for a record that MakeSymbol passed over or refused, so callers can hand on its
    // result unchecked.
    if (!s) return;
    // As unsigned, a negative number is refused by the upper bound too: -1 becomes 4294967295. Of
    // two symbols with the same number the first one read stays.
    const auto n = static_cast<uint32_t>(s->GetNumber());
    if (n > DRI_MAX_SYMBOL_NUMBER || table.GetAt(s->GetNumber())) {
        Trace("dri_Crwof::GetSymbTable -> symbol number " + std::to_string(n) + " refused for " +
              s->GetName());
        // The symbol has not been added to the table yet, so it has to be deleted here. The name
        // is used by the trace above and must be read before this.
        delete s;
        return;
    }
    table.Add(s);
}

}  // namespace

// ------------------------------------------------------------------ base

Dri_CObjectFile::Dri_CObjectFile(uint8_t kind) : m_ucKind(kind) {}

Dri_CObjectFile::~Dri_CObjectFile() { CloseObjectFile(); }

// A file still open is closed first, so one object can read several files in turn. The damage flag
// is cleared here and not on closing, because callers ask for it after they have closed the file.
int Dri_CObjectFile::OpenObjectFile(const std::string& path) {
    CloseObjectFile();
    m_bDamaged = false;
    m_strPath = path;
    m_pStream = std::fopen(path.c_str(), "rb");
    if (!m_pStream) {
        Trace("Dri_CObjectFile:OpenObjectFile -> cannot open the oject file " + path + " ");
        return 0;
    }
    m_rwof.SetFile(m_pStream);
    return 1;
}

int Dri_CObjectFile::OpenObjectBytes(const std::string& path, const std::string& bytes) {
    // No bytes: the file is read as itself (an empty file reads as no
    // records, a missing one is not opened).
    if (bytes.empty()) return OpenObjectFile(path);
    CloseObjectFile();
    m_bDamaged = false;
    m_strPath = path;
    // No stream is opened for bytes, so m_pStream stays null and CloseObjectFile has no file to
    // close.
    m_rwof.SetBytes(bytes);
    return 1;
}

// Can be called again at any time: the pointer is cleared after the close, so the stream is not
// closed twice. The reader is given null as well, or it would keep a pointer to a closed stream.
void Dri_CObjectFile::CloseObjectFile() {
    if (m_pStream) std::fclose(m_pStream);
    m_pStream = nullptr;
    m_rwof.SetFile(nullptr);
}

// Takes the sizes of the basic classes from the memory model. The passes that build items call
// this first, because ValueItem and Reference use the stored sizes and do not ask the model
// themselves.
void Dri_CObjectFile::RefreshSizes() {
    const DDM_CMemoryModel& m = Model();
    m_sSizeShort = static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_SHORT));
    m_sSizeLong = static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_LONG));
    m_sSizeByte = static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_BYTE));
    m_sSizeLongLong = static_cast<uint16_t>(m.GetNbBytes(DDM_CLASS_LONGLONG));
}

// False means there is no further record, whether the file ended properly or inside a record. Only
// the damage flag tells the two apart, so a caller must look at it after its loop.
bool Dri_CObjectFile::Next(dri_Record& record) {
    if (m_rwof.GetRecord(record)) return true;
    if (m_rwof.IsTruncated()) {
        m_bDamaged = true;
        Trace("Dri_CObjectFile -> the file ends inside a record : " + m_strPath);
    }
    return false;
}

// With sizeFromClass the 16-bit and 32-bit constants get the size of the target's class, otherwise
// the length of the record. The other tags ignore the choice: bytes and 64-bit values take the
// class size, and an offset takes the record's length.
std::unique_ptr<dri_CItem> Dri_CObjectFile::ValueItem(const dri_Record& r,
                                                      bool sizeFromClass) const {
    const uint16_t length = r.length;
    switch (r.tag) {
        case DRI_TAG_BYTE:
            return std::make_unique<dri_CItemByte>(DRI_TAG_BYTE, m_sSizeByte,
                                                   r.payload.empty() ? 0 : r.payload[0]);
        // A pad becomes an ordinary byte item of size 1 and value 0, so in the list it carries the
        // byte tag and not its own.
        case DRI_TAG_PAD:
            return std::make_unique<dri_CItemByte>(DRI_TAG_BYTE, 1, 0);
        case DRI_TAG_CONST16:
            return std::make_unique<dri_CItemShort>(r.tag, sizeFromClass ? m_sSizeShort : length,
                                                    r.U16());
        case DRI_TAG_CONST32:
            return std::make_unique<dri_CItemLong>(r.tag, sizeFromClass ? m_sSizeLong : length,
                                                   r.U32());
        case DRI_TAG_CONST64:
            return std::make_unique<dri_CItemLongLong>(r.tag, m_sSizeLongLong, r.U32(4), r.U32(8));
        case DRI_TAG_VA_OFFSET:
            return std::make_unique<dri_CItemLong>(r.tag, length, length == 2 ? r.U16() : r.U32());
        // Null for other tags. The callers push the result unchecked, so they must pass only the
        // tags handled above.
        default:
            return nullptr;
    }
}

std::unique_ptr<dri_CObject> Dri_CObjectFile::Reference(const dri_Record& r,
                                                        const cls_gclb0tsy* table, int& missing,
                                                        bool sizeFromClass) const {
    // The length of the record tells how wide the symbol number is: two bytes are read as 16 bits,
    // any other length as 32.
    const bool narrow = r.length == 2;
    const uint16_t size = sizeFromClass ? (narrow ? m_sSizeShort : m_sSizeLong) : r.length;
    return dri_CObject::PutObjectCode(table, r.tag, size, narrow ? r.U16() : r.U32(), missing,
                                      m_pFallback);
}

void Dri_CObjectFile::PushReference(dri_CItemList& list, const dri_Record& r,
                                    const cls_gclb0tsy* table, int& missing, bool sizeFromClass) {
    // With no list for notes, nothing has to be recorded and Reference does the whole work.
    if (!m_pFallbackNotes) {
        list.push_back(Reference(r, table, missing, sizeFromClass));
        return;
    }
    // Looked up here as Reference looks it up, so that a miss of the own
    // table is known without a second look-up.
    const bool narrow = r.length == 2;
    const uint16_t size = sizeFromClass ? (narrow ? m_sSizeShort : m_sSizeLong) : r.length;
    const uint32_t number = narrow ? r.U16() : r.U32();
    cls_gclb0smb* symbol = table ? table->GetAt(static_cast<int32_t>(number)) : nullptr;
    if (!symbol) {
        // Noted before the reference is pushed, so the size of the list is the place it will get:
        // with five items in the list the note says 5. The first field is 0 for the object's own
        // list and 1 for another one, such as m_ends of a POU file. A number found nowhere is
        // noted as well.
        m_pFallbackNotes->push_back({&list != &GetObjectList() ? 1u : 0u, static_cast<uint32_t>(list.size()), number});
        symbol = m_pFallback ? m_pFallback->GetAt(static_cast<int32_t>(number)) : nullptr;
        // Found nowhere: the reference as Reference leaves it, with its trace.
        if (!symbol) {
            list.push_back(dri_CObject::PutObjectCode(nullptr, r.tag, size, number, missing));
            return;
        }
    }
    // The symbol was found in one of the two tables, so the reference is built directly and
    // `missing` stays as it was.
    list.push_back(std::make_unique<dri_CObject>(r.tag, size, number, symbol));
}

// ------------------------------------------------------------------ code part

namespace {

// Argument records of an instruction: 'r' one reference, 'c' one value.
struct ArgumentPlan {
    // The letters stand in the order of the records in the file: "rcr" is a reference, a value,
    // then a reference.
    const char* records;
    bool flag1 = false;
    bool flag2 = false;
};

bool CodeIn(uint32_t code, std::initializer_list<uint32_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
// Both ends belong to the range.
bool CodeFrom(uint32_t code, uint32_t low, uint32_t high) { return code >= low && code <= high; }

// Tells which records follow an instruction. The argument class decides first, and in a few
// classes the code makes an exception: class 4 has two references, but code 49 in that class has
// one. The plan must match the file exactly, since one record too many or too few shifts the
// reading of what follows.
ArgumentPlan PlanOf(uint32_t code, int argClass) {
    switch (argClass) {
        case 1:
        case 3:
            return {"rr"};
        case 2:
        case 5:
        case 6:
            return {"rrr"};
        case 4:
            return {CodeIn(code, {49, 232, 325, 350}) ? "r" : "rr"};
        case 7:
        case 8:
            return {"rc"};
        case 9:
        case 12:
            return {"c"};
        case 10:
        case 18:
        case 19:
            return {""};
        case 11:
        case 20:
        case 21:
        case 22:
        case 23:
            return {"r"};
        case 13:
        case 14:
        case 15:
        case 16:
            // Codes 187 to 190 take no arguments although the other codes of these classes take
            // two references.
            return {CodeFrom(code, 187, 190) ? "" : "rr"};
        case 17:
            return {code == 356 ? "rrr" : "r"};
        case 45:
        case 46:
            return {"", false, true};
        default:
            break;
    }
    // Reached only for classes without a case above, where the code alone decides. Code 172 gives
    // "rc". A code found in no test gets an empty plan, so the next record is read as a new item.
    if (CodeFrom(code, 170, 174) || CodeIn(code, {208, 209, 282, 287, 288}) ||
        CodeFrom(code, 221, 231))
        return {"rc"};
    if (CodeFrom(code, 175, 180) || code == 283) return {"cr"};
    if (CodeFrom(code, 181, 186) || code == 284) return {"rcr"};
    if (CodeFrom(code, 205, 207)) return {"rcc"};
    if (code == 233) return {"r"};
    if (code == 335) return {"crrc"};
    if (code == 351) return {"rr"};
    if (code == 751 || code == 752) return {"", true, false};
    return {""};
}

}  // namespace

// Takes the next n records as references whatever their tags are. A symbol that is not found does
// not end the loop, so the arguments of the instruction stay complete in the list; the caller's
// loop stops afterwards.
bool Dri_CObjectFile::_GetObjectForIns(const cls_gclb0tsy* table, dri_CItemList& list, int n,
                                       int& missing) {
    dri_Record& r = m_argument;
    for (int i = 0; i < n; ++i) {
        if (!Next(r)) {
            char text[96];
            std::snprintf(
                text, sizeof text,
                "Dri_CObjectFile : _GetObjectForIns :error on the (%d) arguments of code Ci", n);
            Trace(text);
            return false;
        }
        PushReference(list, r, table, missing, true);
    }
    return true;
}

// Reads one value argument; its width comes from the record's length and its size in the item from
// the target's class.
bool Dri_CObjectFile::_GetConstObject(dri_CItemList& list) {
    dri_Record& r = m_argument;
    if (!Next(r)) {
        Trace("Dri_CObjectFile : _GetConstObject :error on val16");
        return false;
    }
    if (r.length == 2)
        list.push_back(std::make_unique<dri_CItemShort>(r.tag, m_sSizeShort, r.U16()));
    else
        list.push_back(std::make_unique<dri_CItemLong>(r.tag, m_sSizeLong, r.U32()));
    return true;
}

// Returns 1 when the code part cannot be read on, and 0 when the instruction and its arguments are
// in the list. A missing symbol is not a failure here: it is told through `missing`.
int Dri_CObjectFile::_GetInstruction(const dri_Record& r, dri_CItemList& list,
                                     const cls_gclb0tsy* table, int& missing, int* flag1,
                                     int* flag2) {
    const bool narrow = r.length == 2;
    const uint32_t code = narrow ? r.U16() : r.U32();
    if (!m_pCodeTable && code != 244) {
        // Without the code table the argument records cannot be told apart
        // from what follows them: the code part cannot be read on.
        Trace("Dri_CObjectFile : _GetInstruction : no code table for the code " +
              std::to_string(code));
        m_bDamaged = true;
        return 1;
    }
    // The code goes into the list before its arguments, so a reader of the list meets them in the
    // order of the file.
    list.push_back(std::make_unique<dri_CItemCode>(code, narrow ? m_sSizeShort : m_sSizeLong));
    // Code 244 is given class 3, two references, without asking the table; that is why it can be
    // read when there is none. For other codes only the low byte of the table's answer is the
    // class.
    const int argClass = code == 244 ? 3 : (m_pCodeTable->GetNbArg(code) & 0xFF);
    const ArgumentPlan plan = PlanOf(code, argClass);
    // The flags are set but not cleared, so they add up over the whole code part. The caller has
    // to start them at 0, or pass null if it does not want them.
    if (plan.flag1 && flag1) *flag1 = 1;
    if (plan.flag2 && flag2) *flag2 = 1;
    for (const char* p = plan.records; *p; ++p) {
        // Equal letters next to each other are read as one run: "crrc" gives one value, a run of
        // two references, then one value. The inner loop leaves p on the last letter of the run,
        // and the outer step moves on to the next kind.
        int run = 1;
        while (p[1] == *p) ++run, ++p;
        bool ok = true;
        if (*p == 'r')
            ok = _GetObjectForIns(table, list, run, missing);
        else
            for (int i = 0; ok && i < run; ++i) ok = _GetConstObject(list);
        if (!ok) return 1;
    }
    return 0;
}

// Reads up to endTag, the end of the file or the first missing symbol, and appends to the list.
// Returns 0 when done, 1 for a missing symbol and 3 for a damaged file; damage wins if both
// happened. The reader stays just past the end mark, so a second call can read the next part.
int Dri_CObjectFile::_GetObjectList(dri_CItemList& list, const cls_gclb0tsy* table, uint16_t endTag,
                                    int* flag1, int* flag2) {
    RefreshSizes();
    int missing = 0;
    dri_Record r;
    // `missing` is tested first, so no further record is taken from the file after a symbol was
    // not found.
    while (!missing && Next(r)) {
        if (r.tag == DRI_TAG_CODE) {
            if (_GetInstruction(r, list, table, missing, flag1, flag2)) break;
            continue;
        }
        if (r.tag == DRI_TAG_SYMBOL_REF || r.tag == 51 || r.tag == 52) {
            PushReference(list, r, table, missing, true);
        } else if (r.tag == DRI_TAG_COMMENT) {
            list.push_back(std::make_unique<dri_CItemText>(r.length, r.Text(), 1));
        } else if (r.tag == DRI_TAG_BYTE || r.tag == DRI_TAG_PAD || r.tag == DRI_TAG_CONST16 ||
                   r.tag == DRI_TAG_CONST32) {
            list.push_back(ValueItem(r, true));
        } else if (r.tag == 22 || (r.tag >= 25 && r.tag <= 49)) {
            // These tags are passed over before endTag is looked at, so an end tag must lie
            // outside them. Tags with no branch at all are skipped in the same way, without a
            // trace.
            continue;
        } else if (r.tag == endTag) {
            break;
        }
    }
    if (IsDamaged()) return 3;
    return missing ? 1 : 0;
}

// ------------------------------------------------------------------ data files

std::string dri_CDataFile::TraceName() const {
    return HoldsOemParameters() ? " dri_CDataFileParOEM::GetBetweenBeginEnd"
                                : "dri_CDataFile::GetBetweenBeginEnd";
}

// Returns 1 when the file was read to its end and 0 otherwise; m_bNotOpened then tells a file that
// could not be opened from a damaged one. The kind of file decides which values count: bytes and
// 64-bit constants belong to OEM parameters, pads to the other files, and 16-bit and 32-bit
// constants to both. A record that does not fit is traced and the reading goes on.
int dri_CDataFile::GetBetweenBeginEnd(const std::string& path, dri_CItemList& list) {
    m_bNotOpened = false;
    if (!OpenObjectFile(path)) {
        Trace(TraceName() + " ->file openning error");
        m_bNotOpened = true;
        return 0;
    }
    RefreshSizes();
    const bool oem = HoldsOemParameters();
    dri_Record r;
    while (Next(r)) {
        switch (r.tag) {
            // The marks are only stepped over. Reading does not stop at the end mark but goes on
            // as long as there are records.
            case DRI_TAG_BEGIN:
            case DRI_TAG_END:
                break;
            case DRI_TAG_COMMENT:
                list.push_back(std::make_unique<dri_CItemText>(r.length, r.Text(), oem ? 1 : 0));
                break;
            case DRI_TAG_BYTE:
                if (oem)
                    list.push_back(ValueItem(r, true));
                else
                    Trace(TraceName() + " -> type not managed");
                break;
            case DRI_TAG_PAD:
                if (!oem)
                    list.push_back(ValueItem(r, true));
                else
                    Trace(TraceName() + " -> type not managed");
                break;
            case DRI_TAG_CONST16:
            case DRI_TAG_CONST32:
                list.push_back(ValueItem(r, true));
                break;
            case DRI_TAG_CONST64:
                if (oem)
                    list.push_back(ValueItem(r, true));
                else
                    Trace(TraceName() + " -> type not managed");
                break;
            default:
                Trace(TraceName() + " -> type not managed");
                break;
        }
    }
    CloseObjectFile();
    return IsDamaged() ? 0 : 1;
}

int dri_CDataFile::GetObjectFile(const std::string& path) {
    if (GetBetweenBeginEnd(path, GetObjectList())) return DRI_READ_OK;
    return m_bNotOpened ? DRI_READ_NOT_OPENED : DRI_READ_DAMAGED;
}

// ------------------------------------------------------------------ one symbol part

dri_CObjectFileWithSymb::dri_CObjectFileWithSymb(const gclb::TargetLayout* layout)
    : Dri_CObjectFile(2), m_pTable(std::make_unique<cls_gclb0tsy>(layout)) {}

dri_CObjectFileWithSymb::~dri_CObjectFileWithSymb() = default;

// Starts again from the beginning of the file and fills the table until the end mark. The reader
// is then just past that mark, which is where the object list begins. Records that are no symbols
// are skipped; 0 means the file ran out before the mark.
int dri_CObjectFileWithSymb::GetSymbTable() {
    if (!GetRwof().Rewind()) {
        Trace("dri_Crwof::GetSymbTable -> can't put on the object code beginning");
        return 1;
    }
    dri_Record r;
    while (Next(r)) {
        if (r.tag == DRI_TAG_END_SYMBOL) return 1;
        if (IsSymbolRecord(r.tag)) AddRead(*m_pTable, MakeSymbol(r, *m_pTable, SymbolPart::One));
    }
    Trace("dri_Crwof::GetSymbTable -> not flag : end symbol table");
    return 0;
}

int dri_CObjectFileWithSymb::GetObjectFile(const std::string& path) {
    if (!OpenObjectFile(path)) return DRI_READ_NOT_OPENED;
    int result = DRI_READ_OK;
    // The list is read only if the symbol part was closed by its mark. Without it the list stays
    // empty.
    if (GetSymbTable() == 1) {
        const int code = _GetObjectList(GetObjectList(), m_pTable.get(), DRI_TAG_END);
        if (code == 1) {
            Trace("dri_CObjectFileWithSymb::GetObjectFile -> pb in :" + path);
            result = DRI_READ_SYMBOL_MISSING;
        }
    }
    // Asked last, so that a damaged file is reported as such even if a symbol was missing too.
    if (IsDamaged()) result = DRI_READ_DAMAGED;
    CloseObjectFile();
    return result;
}

// ------------------------------------------------------------------ POU files

int dri_CPouFile::GetSfcLink(dri_CItemList& list, const cls_gclb0tsy* table) {
    // Reads the links up to their end mark, where the code part starts. References go through
    // Reference and not PushReference, so no notes are made for them. The results are those of
    // _GetObjectList: 0, 1 for a missing symbol, 3 for damage.
    RefreshSizes();
    int missing = 0;
    dri_Record r;
    while (!missing && Next(r)) {
        if (r.tag == DRI_TAG_END_LINK) break;
        switch (r.tag) {
            case DRI_TAG_BYTE:
            case DRI_TAG_CONST16:
            case DRI_TAG_CONST32:
                list.push_back(ValueItem(r, true));
                break;
            case DRI_TAG_COMMENT:
                list.push_back(std::make_unique<dri_CItemText>(r.length, r.Text(), 1));
                break;
            case DRI_TAG_LABEL:
                break;
            case DRI_TAG_SYMBOL_REF:
                list.push_back(Reference(r, table, missing, true));
                break;
            default:
                Trace("dri_Crwof::GetSfcLink -> type not managed");
                break;
        }
    }
    if (IsDamaged()) return 3;
    return missing ? 1 : 0;
}

int dri_CPouFile::GetObjectFile(const std::string& path, const cls_gclb0tsy* globals, int* flag1,
                                int* flag2) {
    if (!OpenObjectFile(path)) {
        Trace("dri_CPouFile::GetObjectFile -> can't open :" + path);
        return DRI_READ_NOT_OPENED;
    }
    return ReadOpenedFile(path, globals, flag1, flag2);
}

int dri_CPouFile::GetObjectFile(const std::string& path, const std::string& bytes, const cls_gclb0tsy* globals,
                                int* flag1, int* flag2) {
    if (!OpenObjectBytes(path, bytes)) {
        Trace("dri_CPouFile::GetObjectFile -> can't open :" + path);
        return DRI_READ_NOT_OPENED;
    }
    return ReadOpenedFile(path, globals, flag1, flag2);
}

// Reads the parts in the order they have in the file: symbols, links, code, then what follows the
// code. Both forms of GetObjectFile end up here once the file or its bytes are open.
int dri_CPouFile::ReadOpenedFile(const std::string& path, const cls_gclb0tsy* globals, int* flag1, int* flag2) {
    // The returns below all pass through this, so the file is closed on each way out and damage
    // replaces any other result.
    auto finish = [this](int result) {
        if (IsDamaged()) result = DRI_READ_DAMAGED;
        CloseObjectFile();
        return result;
    };
    m_fallbacks.clear();
    if (GetSymbTable() != 1) return finish(DRI_READ_OK);
    // Only a missing symbol is handled here; a damaged link part returns 3 and is caught by the
    // test of the flag further down.
    if (GetSfcLink(m_links, m_pTable.get()) == 1) {
        Trace("dri_CPouFile::GetObjectFile 1 -> pb in :" + path);
        return finish(DRI_READ_SYMBOL_MISSING);
    }
    if (IsDamaged()) return finish(DRI_READ_DAMAGED);
    // Set after the links were read, so these globals serve the code part and the part after it,
    // but not the links of this file.
    SetFallbackTable(globals);
    // Noted into a list each reading thread keeps from one file to the
    // next, then copied at its size: one allocation a file.
    TOV_INITIAL_EXEC thread_local std::vector<dri_CFallbackReference> notes;
    // Emptying the vector keeps its memory for the next file, but it must happen before each read
    // or the notes of the file before would be copied too.
    notes.clear();
    SetFallbackNotes(&notes);
    int result = DRI_READ_OK;
    if (_GetObjectList(GetObjectList(), m_pTable.get(), DRI_TAG_END_CODE, flag1, flag2) == 1) {
        Trace("dri_CPouFile::GetObjectFile 2 -> pb in :" + path);
        result = DRI_READ_SYMBOL_MISSING;
    }
    // Goes on behind the code into a list of its own. Notes are still being taken, and those of
    // this part carry 1 in their first field because m_ends is not the object's own list.
    if (!IsDamaged()) _GetObjectList(m_ends, m_pTable.get(), DRI_TAG_END);
    // The vector is shared by all files read on this thread, so the object must not keep a pointer
    // to it after this read.
    SetFallbackNotes(nullptr);
    m_fallbacks.assign(notes.begin(), notes.end());
    return finish(result);
}

// ------------------------------------------------------------------ many tables

dri_CObjectFileWithManyTables::dri_CObjectFileWithManyTables() : Dri_CObjectFile(0) {}

dri_CObjectFileWithManyTables::~dri_CObjectFileWithManyTables() = default;

// Null has two meanings: the index is out of range, or the slot exists but holds no table, as slot
// 0 can.
cls_gclb0tsy* dri_CObjectFileWithManyTables::GetSymbTableAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_tables.size()) return nullptr;
    return m_tables[static_cast<size_t>(index)].get();
}

cls_gclb0tsy* dri_CObjectFileWithManyTables::GetSymbTableAt(int32_t index,
                                                            std::string& name) const {
    name = GetTableName(index);
    return GetSymbTableAt(index);
}

std::string dri_CObjectFileWithManyTables::GetTableName(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_names.size()) return {};
    return m_names[static_cast<size_t>(index)];
}

// A missing table and a missing symbol both give null, so a caller cannot tell them apart here.
cls_gclb0smb* dri_CObjectFileWithManyTables::GetSymbolIn(int32_t number, int32_t index) const {
    const cls_gclb0tsy* t = GetSymbTableAt(index);
    return t ? t->GetAt(number) : nullptr;
}

// Slot 0 belongs to the table without a name and is left out of the search. A miss returns 0,
// which is also a valid index, so `found` has to be asked and not the number.
int32_t dri_CObjectFileWithManyTables::FindTable(const std::string& name, bool& found) const {
    for (size_t i = 1; i < m_names.size(); ++i) {
        if (m_names[i] == name && m_tables[i]) {
            found = true;
            return static_cast<int32_t>(i);
        }
    }
    found = false;
    return 0;
}

cls_gclb0tsy* dri_CObjectFileWithManyTables::GetOrCreateTable(const std::string& name) {
    // Slot 0 is set aside even if the first table asked for has a name. On an empty object "MAIN"
    // gets index 1, and slot 0 stays null until the table without a name is wanted. m_tables and
    // m_names must grow together, since both are read with the same index.
    if (m_tables.empty()) {
        m_tables.resize(1);
        m_names.resize(1);
    }
    if (name.empty()) {
        if (!m_tables[0]) m_tables[0] = std::make_unique<cls_gclb0tsy>(&m_layout);
        return m_tables[0].get();
    }
    bool found = false;
    const int32_t index = FindTable(name, found);
    if (found) return m_tables[static_cast<size_t>(index)].get();
    m_tables.push_back(std::make_unique<cls_gclb0tsy>(&m_layout));
    m_names.push_back(name);
    return m_tables.back().get();
}

// Translates only 0, 6 and 7. Any other value is passed on unchanged and goes into the symbol's
// code as it is.
uint32_t dri_CObjectFileWithManyTables::AttrDescriptor(uint16_t code) {
    switch (code) {
        case 0:
            return ATT_INTERN;
        case 6:
            return ATT_INPUT;
        case 7:
            return ATT_OUTPUT;
        default:
            return code;
    }
}

int32_t dri_CObjectFileWithManyTables::DeclareSymbol(
    int32_t typeNumber, int32_t size, uint16_t attribute, int32_t& number, const std::string& name,
    int32_t arrayTableRef, int32_t userAddress, const std::string& tableName,
    uint32_t descriptorBits, const std::string& valueText, uint32_t moreBits) {
    cls_gclb0tsy* table = GetOrCreateTable(tableName);
    // A name already in the table gives back its number, and the other arguments are ignored: the
    // symbol keeps its first type, size and value.
    if (cls_gclb0smb* known = table->FindByName(name)) return number = known->GetNumber();
    cls_gclb0smb* s = table->NewSymbol(OBJ_V);
    // The table decides the storage: global for the one without a name, local for the named ones.
    s->SetCode(AttrDescriptor(attribute) | descriptorBits | moreBits | OBJ_V |
               (tableName.empty() ? STO_G : STO_L));
    s->put_text(name);
    s->SetStoredTypeNumber(typeNumber);
    s->SetSize(size);
    s->SetArrayTableRef(arrayTableRef);
    s->SetUserAddress(userAddress);
    s->put_valeur(valueText);
    // The count before adding is the new number, so an empty table hands out 0 and then 1. It must
    // be taken before Add.
    s->SetNumber(table->GetCount());
    table->Add(s);
    return number = s->GetNumber();
}

// Gives the number in the target table, which need not be the one the symbol had in its own. As
// with DeclareSymbol, a name already there is left unchanged.
int32_t dri_CObjectFileWithManyTables::AddSymbolCopy(const cls_gclb0smb& symbol,
                                                     const std::string& tableName,
                                                     int32_t& number) {
    cls_gclb0tsy* table = GetOrCreateTable(tableName);
    if (cls_gclb0smb* known = table->FindByName(symbol.GetName()))
        return number = known->GetNumber();
    cls_gclb0smb* s = table->NewSymbol(OBJ_V);
    // Replaces the whole code, so kind and storage come from the source symbol and not from the
    // table it is copied to.
    s->SetCode(symbol.GetCode());
    s->put_text(symbol.GetName());
    s->SetStoredTypeNumber(symbol.GetStoredTypeNumber());
    s->SetSize(symbol.GetSize());
    s->SetArrayTableRef(symbol.GetArrayTableRef());
    s->SetUserAddress(symbol.GetUserAddress());
    if (const std::string* v = symbol.get_valeur(); v && !v->empty()) s->put_valeur(*v);
    s->SetNumber(table->GetCount());
    table->Add(s);
    return number = s->GetNumber();
}

// Writes the tables in index order. GetSymbTables counts them in the same order, and the index
// records written by PutVarRef depend on that.
void dri_CObjectFileWithManyTables::WriteSymbTables() {
    if (m_tables.empty()) return;
    dri_Crwof& w = GetRwof();
    cls_gclb0tsy empty(&m_layout);
    // If slot 0 has no table, an empty one is written in its place. Otherwise the first named
    // table would be read back as index 0 and not 1.
    w.SetSymbTable(m_tables[0] ? m_tables[0].get() : &empty);
    w.PutFirstSymbTable();
    for (size_t i = 1; i < m_tables.size(); ++i) {
        w.SetSymbTable(m_tables[i].get());
        w.PutSymbTable(m_names[i]);
    }
    // `empty` ends with this method, so the writer must not go on pointing to it.
    w.SetSymbTable(nullptr);
}

// The index record goes before the reference, because the reader applies it to the next reference.
// For the table without a name no index is written, and the reader then takes table 0. An unknown
// table returns false with nothing written.
bool dri_CObjectFileWithManyTables::PutVarRef(uint32_t number, const std::string& tableName) {
    if (!tableName.empty()) {
        bool found = false;
        const int32_t index = FindTable(tableName, found);
        if (!found) {
            Trace("dri_CObjectFileWithManyTables::PutVarRef -> no table " + tableName);
            return false;
        }
        GetRwof().PutTableIndex(static_cast<uint16_t>(index));
    }
    GetRwof().PutSymbRef(number);
    return true;
}

bool dri_CObjectFileWithManyTables::PutVarRefByteLong(uint32_t number, const std::string& tableName,
                                                      uint8_t byte, uint32_t value) {
    // If the reference could not be written, its values are not written either; they would be read
    // as belonging to the item before.
    if (!PutVarRef(number, tableName)) return false;
    GetRwof().PutByte(byte);
    GetRwof().PutLong(value);
    return true;
}

bool dri_CObjectFileWithManyTables::PutVarRefLongs(uint32_t number, const std::string& tableName,
                                                   uint32_t a, uint32_t b, uint32_t c, int flag) {
    if (!PutVarRef(number, tableName)) return false;
    GetRwof().PutLong(a);
    GetRwof().PutLong(b);
    GetRwof().PutLong(c);
    // Any flag other than 0 is written as 1.
    GetRwof().PutByte(flag ? 1 : 0);
    return true;
}

// Does not use PutVarRef, because the offset has to stand between the table index and the
// reference. The table is looked up before anything is written, so a failure leaves no half record
// group. GetLinks keeps the chosen table across an offset, so this order reads back correctly.
bool dri_CObjectFileWithManyTables::PutVarRefOffset(uint32_t number, const std::string& tableName,
                                                    uint32_t offset) {
    bool found = tableName.empty();
    const int32_t index = found ? 0 : FindTable(tableName, found);
    if (!found) {
        Trace("dri_CObjectFileWithManyTables::PutVarRefOffset -> no table " + tableName);
        return false;
    }
    if (!tableName.empty()) GetRwof().PutTableIndex(static_cast<uint16_t>(index));
    GetRwof().PutVaOffsetLong(offset);
    GetRwof().PutSymbRef(number);
    return true;
}

// Rebuilds the tables from the start of the file up to the end mark. Returns 0 if the records run
// out before it.
int dri_CObjectFileWithManyTables::GetSymbTables() {
    if (!GetRwof().Rewind()) {
        Trace("dri_Crwof::GetSymbTable -> can't put on the object code beginning");
        return 1;
    }
    // The table the symbol records go to: the one opened last (none before
    // the first table is opened: such records are skipped).
    int32_t current = -1;
    // The slot for the next table to be opened; it moves on at an end of table, while `current`
    // stays on the table opened last. A first table fills slot 0, its end mark makes this 1, and
    // the next table goes to slot 1.
    int32_t index = 0;
    dri_Record r;
    while (Next(r)) {
        switch (r.tag) {
            case DRI_TAG_END_SYMBOL:
                return 1;
            case DRI_TAG_FIRST_TABLE:
            case DRI_TAG_TABLE: {
                if (m_tables.size() <= static_cast<size_t>(index)) {
                    m_tables.resize(static_cast<size_t>(index) + 1);
                    m_names.resize(static_cast<size_t>(index) + 1);
                }
                // A table already in the slot is replaced, so its earlier symbols do not mix with
                // those of the file.
                m_tables[static_cast<size_t>(index)] = std::make_unique<cls_gclb0tsy>(&m_layout);
                current = index;
                // A named table has its name in a record of its own right behind the opening one.
                // It has to be taken here, or the loop would treat it as a record of the table.
                if (r.tag == DRI_TAG_TABLE) {
                    dri_Record name;
                    if (!Next(name)) break;
                    m_names[static_cast<size_t>(index)] = name.Text();
                }
                break;
            }
            case DRI_TAG_END_TABLE:
                ++index;
                break;
            default:
                if (current >= 0 && IsSymbolRecord(r.tag)) {
                    cls_gclb0tsy& t = *m_tables[static_cast<size_t>(current)];
                    AddRead(t, MakeSymbol(r, t, SymbolPart::Many));
                }
                break;
        }
    }
    Trace("dri_Crwof::GetSymbTable -> not flag : end symbol table");
    return 0;
}

// A choice of table holds for one reference only. With index 3 followed by two references, the
// first is looked up in table 3 and the second in table 0. An index without a table gives null.
const cls_gclb0tsy* dri_CObjectFileWithManyTables::ReferenceTable(int32_t& selected) const {
    const cls_gclb0tsy* t = GetSymbTableAt(selected);
    selected = 0;
    return t;
}

// The index is also kept as an item, so the list shows the same sequence as the file.
void dri_CObjectFileWithManyTables::SelectTable(const dri_Record& r, dri_CItemList& list,
                                                int32_t& selected) const {
    selected = r.U16();
    list.push_back(std::make_unique<dri_CItemShort>(r.tag, r.length, r.U16()));
}

// Reads from the present position to the end of the file, as no end mark is looked for. Unknown
// tags are skipped without a trace.
int dri_CObjectFileWithManyTables::GetLinks() {
    RefreshSizes();
    dri_CItemList& list = GetObjectList();
    int missing = 0;
    int32_t selected = 0;
    dri_Record r;
    while (!missing && Next(r)) {
        switch (r.tag) {
            case DRI_TAG_TABLE_INDEX:
                SelectTable(r, list, selected);
                break;
            case DRI_TAG_VA_OFFSET:
            case DRI_TAG_BYTE:
            case DRI_TAG_PAD:
            case DRI_TAG_CONST16:
            case DRI_TAG_CONST32:
            case DRI_TAG_CONST64:
                list.push_back(ValueItem(r, true));
                break;
            case DRI_TAG_COMMENT:
                list.push_back(std::make_unique<dri_CItemText>(r.length, r.Text(), 1));
                break;
            case DRI_TAG_SYMBOL_REF:
                list.push_back(Reference(r, ReferenceTable(selected), missing, true));
                break;
            default:
                break;
        }
    }
    if (IsDamaged()) return 3;
    return missing ? 1 : 0;
}

int dri_CObjectFileWithManyTables::GetObjectFile(const std::string& path) {
    if (!OpenObjectFile(path)) return DRI_READ_NOT_OPENED;
    int result = DRI_READ_OK;
    // The order of the two calls counts: the links start where the tables end, and they are not
    // read if the end mark of the tables was not found.
    if (GetSymbTables() == 1 && GetLinks() == 1) {
        Trace("dri_CObjectFileWithManyTables::GetObjectFile -> pb in :" + path);
        result = DRI_READ_SYMBOL_MISSING;
    }
    if (IsDamaged()) result = DRI_READ_DAMAGED;
    CloseObjectFile();
    return result;
}

// Reads the links in front of the object list into m_links. Unlike GetLinks, references and
// constants keep the length of their record as size, not the class size of the target.
int dri_CObjectFileWithManyTAndL::GetLinksWithManySymbTables() {
    RefreshSizes();
    int missing = 0;
    int32_t selected = 0;
    dri_Record r;
    while (!missing && Next(r)) {
        // Stopping here leaves the reader at the first record of the part that GetLinks then reads
        // into the object's own list.
        if (r.tag == DRI_TAG_END_LINK) break;
        switch (r.tag) {
            case DRI_TAG_TABLE_INDEX:
                SelectTable(r, m_links, selected);
                break;
            case DRI_TAG_BYTE:
                m_links.push_back(ValueItem(r, true));
                break;
            case DRI_TAG_COMMENT:
                m_links.push_back(std::make_unique<dri_CItemText>(r.length, r.Text(), 1));
                break;
            case DRI_TAG_LABEL:
                break;
            case DRI_TAG_SYMBOL_REF:
                m_links.push_back(Reference(r, ReferenceTable(selected), missing, false));
                break;
            case DRI_TAG_CONST16:
            case DRI_TAG_CONST32:
                m_links.push_back(ValueItem(r, false));
                break;
            default:
                Trace(
                    "dri_CObjectFileWithManyTAndL::GetLinksWithManySymbTables -> type not managed");
                break;
        }
    }
    if (IsDamaged()) return 3;
    return missing ? 1 : 0;
}

int dri_CObjectFileWithManyTAndL::GetObjectFile(const std::string& path) {
    if (!OpenObjectFile(path)) return DRI_READ_NOT_OPENED;
    auto finish = [this](int result) {
        if (IsDamaged()) result = DRI_READ_DAMAGED;
        CloseObjectFile();
        return result;
    };
    if (GetSymbTables() != 1) return finish(DRI_READ_OK);
    if (GetLinksWithManySymbTables() == 1) {
        Trace("dri_CObjectFileWithManyTAndL::GetObjectFile 1 -> pb in :" + path);
        return finish(DRI_READ_SYMBOL_MISSING);
    }
    // GetLinksWithManySymbTables returns 3 for damage, which the test above lets through, so the
    // flag is asked before the next part is read.
    if (IsDamaged()) return finish(DRI_READ_DAMAGED);
    if (GetLinks() == 1) {
        Trace("dri_CObjectFileWithManyTAndL::GetObjectFile 2 -> pb in :" + path);
        return finish(DRI_READ_SYMBOL_MISSING);
    }
    return finish(DRI_READ_OK);
}

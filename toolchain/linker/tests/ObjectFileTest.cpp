// Object and data file readers: item lists and symbol tables rebuilt from
// hand-written record streams, and the named tables of the configuration
// compilers written and read back.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/tests/RecordBytes.h"

using namespace gclb;

namespace {

// Fixture that gives the running test one file path of its own in the temporary directory, so
// record streams put together in memory can be read back by path. The path is the same for every
// Write of one test, and the loops over cut files rely on the later bytes taking the place of the
// earlier ones.
struct ObjectFileTest : ::testing::Test {
    // Call this only while a test runs, since gtest has no current test info outside one. The
    // suffix makes a second name beside the test's own file, as ".none" does for a file that is
    // never written.
    std::string Path(const std::string& suffix = "") {
        return ::testing::TempDir() + "obj_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
    }
    // Gives back the path, so the call can stand directly as the argument of GetObjectFile.
    std::string Write(const Bytes& bytes) {
        const std::string p = Path();
        WriteFile(p, bytes);
        return p;
    }
};

// Reduces a list to its tags so that the whole order of items is compared in one expectation. An
// item's tag is the number of the record it came from, the first argument of R in these streams.
std::vector<uint16_t> Tags(const dri_CItemList& list) {
    std::vector<uint16_t> tags;
    for (const auto& i : list) tags.push_back(i->GetTag());
    return tags;
}

// Five records give three items: the name record 10 and the end record 11 leave nothing in the
// list.
TEST_F(ObjectFileTest, DataFileGivesOneItemPerValueRecord) {
    const std::string p = Write(Cat({R(10, Sz("DEFRES")), R(53, Le16(0x1234)),
                                     R(23, Sz("  * Count")), R(54, Le32(0xCAFEBABE)), R(11)}));
    dri_CDataFile file;
    ASSERT_EQ(file.GetObjectFile(p), DRI_READ_OK);
    const dri_CItemList& items = file.GetObjectList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetShort(), 0x1234);
    EXPECT_EQ(items[0]->GetSize(), 2);
    // The leading blanks and the letter case come back as written.
    EXPECT_EQ(items[1]->GetText(), "  * Count");
    EXPECT_EQ(static_cast<dri_CItemText&>(*items[1]).GetTextFlag(), 0);
    // The text has nine characters and the size counts its closing zero too: 9 + 1 = 10.
    EXPECT_EQ(items[1]->GetSize(), 10);
    EXPECT_EQ(items[2]->GetLong(), 0xCAFEBABEu);
}

// Reads one file with two kinds of reader. Record 21 gives no item in either, so the tag lists are
// equal and the difference shows in the sizes and the text flag.
TEST_F(ObjectFileTest, ByteAndPadRecordsDependOnTheKindOfDataFile) {
    const std::string p = Write(Cat({R(10, Sz("RES")), R(53, Le16(1)), R(20, {7}), R(21),
                                     R(23, Sz("x")), R(54, Le32(2)), R(11)}));
    dri_CDataFile plain;
    ASSERT_EQ(plain.GetObjectFile(p), DRI_READ_OK);
    EXPECT_EQ(Tags(plain.GetObjectList()), (std::vector<uint16_t>{53, 20, 23, 54}));
    EXPECT_EQ(plain.GetObjectList()[1]->GetSize(), 1);  // the pad byte
    dri_CDataFileParOEM oem;
    DDM_CMemoryModel model;
    // With a unit factor of 2 the 16-bit value is expected to take 2 * 2 = 4 and the byte 1 * 2 =
    // 2, where the plain reader gives 1 for the same byte.
    model.m_cUnitFactor = 2;
    // The reader gets the address of the model, so the model must be set up before the file is
    // read and must still exist then.
    oem.SetMemoryModel(&model);
    ASSERT_EQ(oem.GetObjectFile(p), DRI_READ_OK);
    const dri_CItemList& items = oem.GetObjectList();
    EXPECT_EQ(Tags(items), (std::vector<uint16_t>{53, 20, 23, 54}));
    EXPECT_EQ(items[0]->GetSize(), 4);
    EXPECT_EQ(items[1]->GetByte(), 7);
    EXPECT_EQ(items[1]->GetSize(), 2);
    // The cast is unchecked and rests on the tag list compared above, which shows record 23, a
    // text, at index 2.
    EXPECT_EQ(static_cast<dri_CItemText&>(*items[2]).GetTextFlag(), 1);
}

TEST_F(ObjectFileTest, LongRecordsReadWholeAndCutFilesAreDamaged) {
    // 19999 characters and the closing zero make the 20000 bytes expected as the size.
    std::string text(19999, 'q');
    // A last character unlike the others shows that the tail of the record was read and not filled
    // from an earlier part.
    text[19998] = 'z';
    const Bytes whole = Cat({R(10, Sz("RES")), R(23, Sz(text)), R(11)});
    dri_CDataFile file;
    ASSERT_EQ(file.GetObjectFile(Write(whole)), DRI_READ_OK);
    ASSERT_EQ(file.GetObjectList().size(), 1u);
    EXPECT_EQ(file.GetObjectList()[0]->GetText(), text);
    EXPECT_EQ(file.GetObjectList()[0]->GetSize(), 20000);

    // The first record is only a few bytes long, so a cut after 5000 bytes falls inside the text
    // record.
    const Bytes cut(whole.begin(), whole.begin() + 5000);
    dri_CDataFile damaged;
    EXPECT_EQ(damaged.GetObjectFile(Write(cut)), DRI_READ_DAMAGED);
    // A file that cannot be opened has a result of its own, apart from one that opens but ends too
    // early.
    dri_CDataFile missing;
    EXPECT_EQ(missing.GetObjectFile(Path(".none")), DRI_READ_NOT_OPENED);
}

// Argument classes of a few instruction codes.
struct FakeCodeTable : dri_ICodeTable {
    // Gives the argument class of a code, from which the reader learns how many records follow an
    // instruction. A code outside the map, such as 205, gives 0; the tests expect 205, 244 and 751
    // to be read in their own way whatever this answers.
    int GetNbArg(uint32_t code) const override {
        static const std::map<uint32_t, int> classes = {{1, 2}, {2, 9}, {244, 11}, {751, 99}};
        auto it = classes.find(code);
        return it == classes.end() ? 0 : it->second;
    }
};

// The symbol part shared by the POU tests: symbols 0 and 1, closed by record 12. Callers add the
// rest of the stream up to the end record 11. Numbers other than 0 and 1 are therefore references
// this file's own table cannot resolve.
Bytes PouSymbols() {
    return Cat({R(10, Sz("PROG1")), VarRecord(32, 3, 4, 0, 0, "Counter"),
                VarRecord(32, 3, 4, 1, 0, "Limit"), R(12), R(40, Le16(65534))});
}

// Follows one file through its parts. Records between 12 and 13 go to the link list, those from 13
// to 19 to the code list and those from 19 to 11 to the end list.
TEST_F(ObjectFileTest, PouFileReadsSymbolsCodeAndEndPart) {
    FakeCodeTable codes;
    // Tag 50 stands both for symbol references and for plain values here, so the reader has to
    // know the current instruction to tell them apart. A wrong argument count would shift the
    // meaning of every record after it.
    const std::string p = Write(Cat({PouSymbols(), R(20, {1}), R(13),
                                     // code 1 (class 2): three references
                                     R(24, Le16(1)), R(50, Le16(0)), R(50, Le16(1)), R(50, Le16(0)),
                                     // code 244: two references whatever the table says
                                     R(24, Le16(244)), R(50, Le16(1)), R(50, Le16(0)),
                                     // code 2 (class 9): one value, whatever its tag
                                     R(24, Le16(2)), R(50, Le32(9)),
                                     // code 205 (by code): a reference and two values
                                     R(24, Le16(205)), R(50, Le16(0)), R(53, Le16(1)), R(50, Le32(8)),
                                     // code 751: no arguments, flag 1
                                     R(24, Le16(751)), R(19), R(53, Le16(3)), R(11)}));
    dri_CPouFile pou;
    pou.SetCodeTable(&codes);
    int flag1 = 0, flag2 = 0;
    ASSERT_EQ(pou.GetObjectFile(p, nullptr, &flag1, &flag2), DRI_READ_OK);
    // The symbol is fetched by its number, and the references in the code are later compared with
    // this same pointer.
    cls_gclb0smb* counter = pou.GetTable()->GetAt(0);
    ASSERT_NE(counter, nullptr);
    // The name is kept in capitals for lookups and the second name keeps the spelling of the file.
    EXPECT_EQ(counter->GetName(), "COUNTER");
    EXPECT_EQ(counter->GetSecondName(), "Counter");
    EXPECT_EQ(counter->GetStorage(), STO_L);
    EXPECT_EQ(counter->GetAttribute(), ATT_INTERN);
    EXPECT_EQ(Tags(*pou.GetLinkList()), (std::vector<uint16_t>{20}));
    const dri_CItemList& code = pou.GetObjectList();
    // The instructions give 1+3, 1+2, 1+1, 1+3 and 1+0 items, 14 together. The indexes used below
    // follow from that: 8 is the value of code 2, and 10 to 12 are the arguments of code 205.
    EXPECT_EQ(Tags(code), (std::vector<uint16_t>{24, 50, 50, 50, 24, 50, 50, 24, 50, 24, 50, 53, 50, 24}));
    EXPECT_EQ(code[1]->GetSymbol(), counter);
    EXPECT_EQ(code[8]->GetLong(), 9u);  // a value item, not a reference
    EXPECT_EQ(code[8]->GetSymbol(), nullptr);
    EXPECT_EQ(code[10]->GetSymbol(), counter);
    EXPECT_EQ(code[12]->GetLong(), 8u);  // the second value, not a reference
    EXPECT_EQ(code[12]->GetSymbol(), nullptr);
    // Code 751 raises the first flag, and the second keeps the 0 it was given before the call.
    EXPECT_EQ(flag1, 1);
    EXPECT_EQ(flag2, 0);
    ASSERT_EQ(pou.GetEndList()->size(), 1u);
    EXPECT_EQ((*pou.GetEndList())[0]->GetShort(), 3);
}

// Cuts a file at every length and reads it with two readers. What matters is that each read comes
// back with one of the known results, whatever field the cut falls in.
TEST_F(ObjectFileTest, EveryCutOfAFileReadsSafely) {
    FakeCodeTable codes;
    // Record 33 holds numbers, single bytes and two strings, so the cuts also fall between and
    // inside the fields of a longer record.
    const Bytes whole = Cat(
        {PouSymbols(), R(13), R(24, Le16(1)), R(50, Le16(0)), R(50, Le16(1)), R(50, Le16(0)),
         R(33, Cat({Le32(4), Le32(9), Le32(12), Le32(0x80), Le16(1), {10}, {2}, Sz("T"), Sz("v")})),
         R(19), R(53, Le16(3)), R(11)});
    // Starts with the empty file and stops one byte short of the whole one.
    for (size_t n = 0; n < whole.size(); ++n) {
        const std::string p = Write(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
        dri_CPouFile pou;
        pou.SetCodeTable(&codes);
        const int result = pou.GetObjectFile(p, nullptr, nullptr, nullptr);
        // Both results are accepted because a cut can fall between two records as well as inside
        // one.
        EXPECT_TRUE(result == DRI_READ_OK || result == DRI_READ_DAMAGED) << n;
        // The same bytes go to a reader of another file kind, which may also answer that a symbol
        // is missing.
        dri_CObjectFileWithManyTAndL many;
        const int other = many.GetObjectFile(p);
        EXPECT_TRUE(other == DRI_READ_OK || other == DRI_READ_DAMAGED ||
                    other == DRI_READ_SYMBOL_MISSING)
            << n;
    }
}

// A POU file read from the bytes read from it before is read as from the
// file itself, whole or cut anywhere: the same result, items, symbols and
// flags.
TEST_F(ObjectFileTest, APouFileReadFromItsBytesIsReadAsFromItsPath) {
    FakeCodeTable codes;
    TargetLayout layout;
    // No symbol is added to this table, so number 7 is found in neither table when the file is
    // whole.
    cls_gclb0tsy globals(&layout);
    const Bytes whole = Cat({PouSymbols(), R(20, {1}), R(13), R(24, Le16(1)), R(50, Le16(0)), R(50, Le16(1)),
                             R(50, Le16(0)), R(24, Le16(244)), R(50, Le16(0)), R(50, Le16(7)), R(24, Le16(751)),
                             R(19), R(53, Le16(3)), R(11)});
    // Everything a read leaves that can be compared across two readers. The defaulted comparison
    // covers every member, so a field added here is compared without further code.
    struct Read {
        int result = -1;
        int flag1 = 0, flag2 = 0;
        std::vector<uint16_t> links, code, ends;
        std::vector<std::string> symbols;  // of the code's references, "-" for none
        std::string path;
        bool operator==(const Read&) const = default;
    };
    // A null `bytes` reads from the path, otherwise the given bytes are read and the path is only
    // passed along. Symbols are noted by name because each reader has its own table and pointers
    // would differ between the two reads.
    const auto read = [&](const std::string& path, const std::string* bytes) {
        dri_CPouFile pou;
        pou.SetCodeTable(&codes);
        Read r;
        r.result = bytes ? pou.GetObjectFile(path, *bytes, &globals, &r.flag1, &r.flag2)
                         : pou.GetObjectFile(path, &globals, &r.flag1, &r.flag2);
        r.links = Tags(*pou.GetLinkList());
        r.code = Tags(pou.GetObjectList());
        r.ends = Tags(*pou.GetEndList());
        for (const auto& item : pou.GetObjectList())
            r.symbols.push_back(item->GetSymbol() ? item->GetSymbol()->GetName() : "-");
        r.path = pou.GetPath();
        return r;
    };
    // Unlike the test of the cuts, this one includes the whole file, hence the <=.
    for (size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string p = Write(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
        const std::string bytes(whole.begin(), whole.begin() + static_cast<long>(n));
        const Read fromFile = read(p, nullptr);
        // Both reads get the same path, so the path kept by the reader must agree too.
        EXPECT_EQ(read(p, &bytes), fromFile);
        if (n == whole.size()) {
            EXPECT_EQ(fromFile.result, DRI_READ_SYMBOL_MISSING);  // number 7 is nowhere
        }
    }
}

// The references a POU file's own table does not hold are noted with their
// list, place and number as the file is read: those are the ones a later
// global table must give again.
TEST_F(ObjectFileTest, APouFileNotesTheReferencesItsOwnTableDoesNotHold) {
    FakeCodeTable codes;
    TargetLayout layout;
    cls_gclb0tsy globals(&layout);
    // Numbers 5 and 6 lie outside the file's own 0 and 1, so a reference to them can be resolved
    // only by this table.
    for (const int32_t number : {5, 6}) {
        cls_gclb0smb* s = globals.NewSymbol(OBJ_V);
        s->SetCode(OBJ_V | T_DINT | STO_G);
        s->put_text("G" + std::to_string(number));
        // The number is set before the symbol joins the table, and the expectations below look it
        // up by that number.
        s->SetNumber(number);
        globals.Add(s);
    }
    struct Case {
        const char* what;
        Bytes code;  // between the symbols and the end records
        Bytes ends;
        std::vector<std::tuple<bool, uint32_t, uint32_t>> noted;  // end list, place, number
        // Cases that read whole leave this out; only the last one gives another result.
        int result = DRI_READ_OK;
    };
    // A place counts every item of its list from 0, instructions included. In the second case the
    // list is 24, 5, 0, 1, 6, so the globals stand at places 1 and 4.
    const Case cases[] = {
        {"own references only", Cat({R(24, Le16(244)), R(50, Le16(0)), R(50, Le16(1))}), {}, {}},
        {"globals among the arguments and alone",
         Cat({R(24, Le16(244)), R(50, Le16(5)), R(50, Le16(0)), R(50, Le16(1)), R(50, Le16(6))}), {},
         {{false, 1, 5}, {false, 4, 6}}},
        {"a global among the end records", Cat({R(50, Le16(0))}), Cat({R(53, Le16(3)), R(50, Le16(5))}),
         {{true, 1, 5}}},
        // Found nowhere: noted too (the file is not read whole).
        {"a number in neither table", Cat({R(50, Le16(6)), R(50, Le16(7))}), {},
         {{false, 0, 6}, {false, 1, 7}}, DRI_READ_SYMBOL_MISSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = Write(Cat({PouSymbols(), R(13), c.code, R(19), c.ends, R(11)}));
        dri_CPouFile pou;
        pou.SetCodeTable(&codes);
        EXPECT_EQ(pou.GetObjectFile(p, &globals, nullptr, nullptr), c.result);
        std::vector<std::tuple<bool, uint32_t, uint32_t>> noted;
        // The flag of a note says which list its index belongs to; the same index in the other
        // list would be another item.
        for (const dri_CFallbackReference& n : pou.FallbackReferences()) {
            noted.emplace_back(n.endList != 0, uint32_t{n.index}, n.number);
            // Each names a reference of that number, which the global table gave.
            const dri_CItemList& list = n.endList ? *pou.GetEndList() : pou.GetObjectList();
            // Checked with ASSERT because the next line uses the index.
            ASSERT_LT(n.index, list.size());
            // The cast gives null for an item that is not a reference, which would mean a value
            // item had been noted.
            const auto* reference = dynamic_cast<const dri_CObject*>(list[n.index].get());
            ASSERT_NE(reference, nullptr);
            EXPECT_EQ(reference->GetNumber(), n.number);
            EXPECT_EQ(reference->GetSymbol(), globals.GetAt(static_cast<int32_t>(n.number)));
        }
        EXPECT_EQ(noted, c.noted);
        // The own references keep the own table's symbols.
        for (const auto& item : pou.GetObjectList())
            if (const auto* reference = dynamic_cast<const dri_CObject*>(item.get()); reference && reference->GetNumber() < 2)
                EXPECT_EQ(reference->GetSymbol(), pou.GetTable()->GetAt(static_cast<int32_t>(reference->GetNumber())));
    }
}

// The symbol numbers of one resource run on from POU to POU: in a resource
// of ten thousand POUs the last ones declare and refer to numbers past a
// million, in their own table and in the global one.
TEST_F(ObjectFileTest, PouFileOfALargeResourceReadsNumbersPastAMillion) {
    FakeCodeTable codes;
    TargetLayout layout;
    cls_gclb0tsy globals(&layout);
    // Both numbers are above 65535, so the records below carry them in 32 bits where the other POU
    // tests use 16.
    constexpr uint32_t kOwn = 1315939, kGlobal = 1315944;
    cls_gclb0smb* g = globals.NewSymbol(OBJ_V);
    g->SetCode(OBJ_V | T_DINT | STO_G);
    g->put_text("__POUSTATUS");
    g->SetNumber(static_cast<int32_t>(kGlobal));
    globals.Add(g);
    const std::string p = Write(Cat({R(10, Sz("R1_P7999")), VarRecord(32, 3, 4, kOwn, 0, "Counter"), R(12),
                                     R(13), R(24, Le32(244)), R(50, Le32(kOwn)), R(50, Le32(kGlobal)),
                                     R(19), R(50, Le32(kOwn)), R(11)}));
    dri_CPouFile pou;
    pou.SetCodeTable(&codes);
    ASSERT_EQ(pou.GetObjectFile(p, &globals, nullptr, nullptr), DRI_READ_OK);
    // Without this check the comparisons with GetAt further down could pass with null on both
    // sides.
    ASSERT_NE(pou.GetTable()->GetAt(static_cast<int32_t>(kOwn)), nullptr);
    const dri_CItemList& code = pou.GetObjectList();
    ASSERT_EQ(code.size(), 3u);
    EXPECT_EQ(code[1]->GetSymbol(), pou.GetTable()->GetAt(static_cast<int32_t>(kOwn)));
    EXPECT_EQ(code[2]->GetSymbol(), g);
    ASSERT_EQ(pou.GetEndList()->size(), 1u);
    EXPECT_EQ((*pou.GetEndList())[0]->GetSymbol(), pou.GetTable()->GetAt(static_cast<int32_t>(kOwn)));
}

// Each block has its own reader and writes its own stream, so the faults do not influence one
// another. A fault does not always mean an error result: the first and the last block expect
// DRI_READ_OK.
TEST_F(ObjectFileTest, PouFileFaults) {
    FakeCodeTable codes;
    {  // no end of the symbol part: nothing read
        // Record 12 is left out here. The reader gets no code table either, as no instruction is
        // reached.
        dri_CPouFile pou;
        EXPECT_EQ(
            pou.GetObjectFile(Write(Cat({R(10, Sz("P")), VarRecord(32, 3, 4, 0, 0, "A"), R(11)})),
                              nullptr, nullptr, nullptr),
            DRI_READ_OK);
        EXPECT_TRUE(pou.GetObjectList().empty());
    }
    {  // a reference in neither table: result 2, the end part still read
        TargetLayout layout;
        cls_gclb0tsy globals(&layout);
        dri_CPouFile pou;
        pou.SetCodeTable(&codes);
        const std::string p = Write(Cat({PouSymbols(), R(13), R(24, Le16(244)), R(50, Le16(0)),
                                         R(50, Le16(7)), R(19), R(53, Le16(5)), R(11)}));
        EXPECT_EQ(pou.GetObjectFile(p, &globals, nullptr, nullptr), DRI_READ_SYMBOL_MISSING);
        // Item 2 is the reference to number 7, after the instruction and the resolved reference to
        // 0. It stays in the list without a symbol.
        EXPECT_EQ(pou.GetObjectList()[2]->GetSymbol(), nullptr);
        ASSERT_EQ(pou.GetEndList()->size(), 1u);
    }
    {  // an instruction without a code table cannot be read on
        // No SetCodeTable call here: code 1 takes its argument count from the table, so without
        // one the reader cannot tell where the next instruction starts.
        dri_CPouFile pou;
        const std::string p =
            Write(Cat({PouSymbols(), R(13), R(24, Le16(1)), R(50, Le16(0)), R(19), R(11)}));
        EXPECT_EQ(pou.GetObjectFile(p, nullptr, nullptr, nullptr), DRI_READ_DAMAGED);
    }
    {  // symbol numbers taken twice or out of range are refused
        dri_CPouFile pou;
        // B repeats number 0 and C has a number that does not fit a positive 32-bit integer. Both
        // are dropped without failing the read, and A keeps number 0 as the first to take it.
        const std::string p = Write(
            Cat({R(10, Sz("P")), VarRecord(32, 3, 4, 0, 0, "A"), VarRecord(32, 3, 4, 0, 0, "B"),
                 VarRecord(32, 3, 4, 0x80000000, 0, "C"), R(12), R(13), R(19), R(11)}));
        EXPECT_EQ(pou.GetObjectFile(p, nullptr, nullptr, nullptr), DRI_READ_OK);
        EXPECT_EQ(pou.GetTable()->GetCount(), 1);
        EXPECT_EQ(pou.GetTable()->GetAt(0)->GetName(), "A");
    }
}

// One record of each symbol kind, with numbers 2 to 6, so every rebuilt symbol can be fetched by
// number and its fields checked against the record.
TEST_F(ObjectFileTest, GlobalFileRebuildsEveryKindOfSymbol) {
    const Bytes sys = R(25, Cat({Le32(0), Le32(3), Le32(4), Le32(0), Le32(2), Le32(0x40), Le16(0),
                                 Le16(0), Sz("__SYSVA_CYCLE")}));
    const Bytes constant = R(31, Cat({Le32(0xFFFFFFFF), Le32(3), Le32(4), Le32(2), Le32(3), Le32(0),
                                      Le16(0), Le16(1), Sz("__CDINT00000010"), Sz("16")}));
    const Bytes instance =
        R(33, Cat({Le32(4), Le32(9), Le32(12), Le32(0x80), Le16(1), {10}, {0}, Sz("Timer1")}));
    // 0xFFFFFFFE is read back as a signed 32-bit value, the -2 expected below.
    const Bytes stdBlock = R(46, Cat({Le32(5), Le32(17), Le32(0xFFFFFFFE), Sz("TON")}));
    const Bytes sfc = R(90, Cat({Le32(6), Le32(3), {1}, Sz("SEQ")}));
    // The symbol part ends at record 12; the reference after it becomes the one item of the object
    // list and must find symbol 4.
    const std::string p = Write(Cat({R(10, Sz("Global variables")), sys, constant, instance,
                                     stdBlock, sfc, R(12), R(50, Le32(4)), R(11)}));
    dri_CObjectFileWithSymb file;
    ASSERT_EQ(file.GetObjectFile(p), DRI_READ_OK);
    const cls_gclb0tsy& t = *file.GetTable();
    EXPECT_EQ(t.GetAt(2)->GetCode(), OBJ_V | STO_G | ORG_SYS);
    EXPECT_EQ(t.GetAt(2)->GetUserAddress(), 0x40);
    // Record 31 also brings ordinary variables, as ERR1 in the test of the named tables; this one
    // must come back as a constant.
    EXPECT_EQ(t.GetAt(3)->GetObject(), OBJ_C);
    EXPECT_EQ(*t.GetAt(3)->get_valeur(), "16");
    EXPECT_EQ(t.GetAt(4)->GetName(), "TIMER1");
    EXPECT_TRUE(t.GetAt(4)->GetRetain());
    EXPECT_EQ(t.GetAt(4)->GetUsed(), USED_NOT);
    EXPECT_EQ(t.GetAt(4)->GetSize(), 12);
    EXPECT_EQ(t.GetAt(5)->GetOriginField(), ORG_STD);
    EXPECT_EQ(t.GetAt(5)->GetNum(), 17);
    EXPECT_EQ(t.GetAt(5)->GetTargetInit(), -2);
    EXPECT_EQ(t.GetAt(6)->GetEvolFact(), 3);
    EXPECT_EQ(t.GetAt(6)->IsIec61499(), 1);
    ASSERT_EQ(file.GetObjectList().size(), 1u);
    EXPECT_EQ(file.GetObjectList()[0]->GetSymbol(), t.GetAt(4));
    EXPECT_EQ(file.GetObjectList()[0]->GetSize(), 4);
}

// Checks the writer and the reader against each other and, in between, the exact bytes, so a
// mistake made alike in both would still show.
TEST_F(ObjectFileTest, NamedTablesAreWrittenAndReadBack) {
    const std::string p = Path();
    {
        dri_CObjectFileWithManyTAndL out;
        std::FILE* f = std::fopen(p.c_str(), "wb");
        out.GetRwof().SetFile(f);
        out.SetAddressMode(2);
        // Filled by DeclareSymbol with the number the symbol got; -1 shows that it has not been
        // set yet.
        int32_t n = -1;
        out.DeclareSymbol(3, 4, 0, n, "ERR1", -1, 0, "", 0, "", 0);
        EXPECT_EQ(n, 0);
        // Numbers run separately in each table: LOCALV is the first symbol of PROG1 and gets 0 as
        // ERR1 did in the unnamed table.
        out.DeclareSymbol(3, 4, 0, n, "LOCALV", -1, 0, "PROG1", 0, "", 0);
        EXPECT_EQ(n, 0);
        out.DeclareSymbol(3, 4, 0, n, "ERR1", -1, 0, "", 0, "",
                          0);  // known: same number, no second symbol
        EXPECT_EQ(n, 0);
        // The repeated ERR1 used up no number, so this second symbol of the unnamed table gets 1.
        out.DeclareSymbol(5, 4, 7, n, "OUTV", -1, 0, "", 0, "", 0);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(out.GetFirstSymbTable()->GetCount(), 2);
        // Starts as true so that the lookup of the unnamed table has to clear it. That table has
        // index 0 and is reported as not found by name.
        bool found = true;
        EXPECT_EQ(out.FindTable("", found), 0);
        EXPECT_FALSE(found);
        EXPECT_EQ(out.FindTable("PROG1", found), 1);
        EXPECT_TRUE(found);
        out.GetRwof().PutName("BINDING");
        out.WriteSymbTables();
        out.GetRwof().PutBeginSymb();
        out.PutVarRef(0, "PROG1");
        out.GetRwof().PutBeginCode();
        // Each reference into a named table is written as a selection of the table, record 17,
        // followed by the reference, record 50.
        EXPECT_TRUE(out.PutVarRef(0, "PROG1"));
        out.GetRwof().PutSymbRef(1);  // back in table 0
        // An unknown table name answers false and leaves no bytes, as the expected stream below
        // has nothing for it.
        EXPECT_FALSE(out.PutVarRef(0, "NOSUCH"));
        out.GetRwof().PutEndOfFile();
        // The test owns the file handle, so it is taken from the writer before it is closed.
        out.GetRwof().SetFile(nullptr);
        std::fclose(f);
    }
    const Bytes expected =
        Cat({R(10, Sz("BINDING")), R(14), VarRecord(31, 3, 4, 0, 0, "ERR1"),
             VarRecord(31, 5, 4, 1, 7, "OUTV"), R(16), R(15), R(23, Sz("PROG1")),
             VarRecord(32, 3, 4, 0, 0, "LOCALV"), R(16), R(12), R(17, Le16(1)), R(50, Le32(0)),
             R(13), R(17, Le16(1)), R(50, Le32(0)), R(50, Le32(1)), R(11)});
    EXPECT_EQ(ReadFile(p), expected);

    dri_CObjectFileWithManyTAndL in;
    ASSERT_EQ(in.GetObjectFile(p), DRI_READ_OK);
    std::string name;
    ASSERT_NE(in.GetSymbTableAt(1, name), nullptr);
    EXPECT_EQ(name, "PROG1");
    // The symbol number comes first and the table index second: symbol 0 of table 1.
    EXPECT_EQ(in.GetSymbolIn(0, 1)->GetName(), "LOCALV");
    EXPECT_EQ(in.GetSymbol(1)->GetName(), "OUTV");
    EXPECT_EQ(in.GetSymbol(1)->GetAttribute(), ATT_OUTPUT);
    const dri_CItemList& links = *in.GetLinkList();
    // The reference written before the code part started lands in the link list, the later ones in
    // the object list.
    ASSERT_EQ(Tags(links), (std::vector<uint16_t>{17, 50}));
    EXPECT_EQ(links[1]->GetSymbol(), in.GetSymbolIn(0, 1));
    const dri_CItemList& rest = in.GetObjectList();
    ASSERT_EQ(Tags(rest), (std::vector<uint16_t>{17, 50, 50}));
    EXPECT_EQ(rest[1]->GetSymbol(), in.GetSymbolIn(0, 1));
    EXPECT_EQ(rest[2]->GetSymbol(), in.GetSymbol(1));  // the selection held for one reference only
}

}  // namespace

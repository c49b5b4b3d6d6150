// Tagged record files: record forms, symbol records and their filters,
// reading records back.
#include "toolchain/linker/Dri_Crwof.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace gclb;

namespace record_file_test {

// One record taken apart by Records(), with its own copy of the payload.
struct Rec {
    uint16_t tag;
    std::vector<uint8_t> payload;
};

// Connects a writer to a fresh file and to the symbol table pou, and reads back what was written.
// The context, the layout and the message sink come from CoreFixture, so they exist before pou is
// built from them. A test that closes file must store a new handle in it, because the destructor
// closes whatever is there.
struct RecordFileTest : CoreFixture {
    RecordFileTest() {
        path = ::testing::TempDir() + "rec_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        file = std::fopen(path.c_str(), "wb");
        writer.SetFile(file);
        writer.SetContext(&ctx);
        writer.SetSymbTable(&pou);
        ctx.SetSymbolTable(&pou);
    }
    ~RecordFileTest() override {
        if (file) std::fclose(file);
    }

    std::vector<uint8_t> Bytes() {
        // The file is still open for writing, so buffered bytes must be pushed out before a second
        // stream can see them. Writing may go on afterwards.
        std::fflush(file);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<Rec> Records() {
        std::vector<Rec> out;
        const std::vector<uint8_t> b = Bytes();
        // Ends when fewer than the 4 header bytes are left. Just the header is checked, so
        // payloads must be complete; cut-off records are tested through GetRecord instead.
        for (size_t i = 0; i + 4 <= b.size();) {
            const uint16_t tag = static_cast<uint16_t>(b[i] | b[i + 1] << 8);
            const uint16_t len = static_cast<uint16_t>(b[i + 2] | b[i + 3] << 8);
            out.push_back({tag, std::vector<uint8_t>(b.begin() + static_cast<long>(i) + 4,
                                                     b.begin() + static_cast<long>(i + 4 + len))});
            // Tag and length aren't counted in len: a record with 12 payload bytes takes 16 bytes
            // in the file.
            i += 4 + len;
        }
        return out;
    }

    std::vector<uint16_t> Tags() {
        std::vector<uint16_t> tags;
        for (const Rec& r : Records()) tags.push_back(r.tag);
        return tags;
    }

    std::string path;
    std::FILE* file = nullptr;
    cls_gctr0tsy pou{&layout, &ctx};
    dri_Crwof writer;
};

TEST_F(RecordFileTest, ValueRecordsAreLittleEndianWithTheirLengths) {
    writer.PutLongLong(0x1122334455667788ull);
    // An empty name still has a payload of one byte, its closing zero.
    writer.PutName("");
    writer.PutComment("ab");
    // In the first address mode an offset keeps its low 16 bits: 0x12345 is written as 45 23,
    // under tag 53.
    writer.PutOffset(0x12345);
    writer.PutCode(0xABCD1234u);
    // Mode 2 widens both records to 4 bytes, but in different ways. The offset moves to tag 54 and
    // keeps all its bits. The code stays under tag 24 and still loses its upper half: 0xABCD1234
    // becomes 34 12 0 0.
    writer.SetAddressMode(2);
    writer.PutCode(0xABCD1234u);
    writer.PutOffset(0x12345);
    writer.PutSymbRef(7);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{57, 0, 12, 0, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                                              10, 0, 1, 0, 0,                    //
                                              23, 0, 3, 0, 'a', 'b', 0,          //
                                              53, 0, 2, 0, 0x45, 0x23,           //
                                              24, 0, 2, 0, 0x34, 0x12,           //
                                              24, 0, 4, 0, 0x34, 0x12, 0, 0,     //
                                              54, 0, 4, 0, 0x45, 0x23, 0x01, 0,  //
                                              50, 0, 4, 0, 7, 0, 0, 0}));
}

TEST_F(RecordFileTest, MarkerRecordsAreFourBytesAndReadBack) {
    writer.PutEndOfFile();
    writer.PutBeginSymb();
    writer.PutBeginCode();
    writer.PutBeginFirstTable();
    writer.PutBeginTable();
    writer.PutEndTable();
    writer.PutEndCode();
    writer.PutPadByte();
    // Eight records of tag and zero length. PutPadByte too writes a full record, not a single
    // byte.
    EXPECT_EQ(Bytes().size(), 32u);
    std::fclose(file);
    // Stored in file again so that the destructor closes the read handle.
    file = std::fopen(path.c_str(), "rb");
    dri_Crwof reader(file);
    dri_Record r;
    std::vector<uint16_t> tags;
    // The end-of-file record, tag 11, was written first, and the seven after it are still read:
    // GetRecord stops at the end of the file, not at that tag.
    while (reader.GetRecord(r)) {
        EXPECT_EQ(r.length, 0);
        tags.push_back(r.tag);
    }
    EXPECT_EQ(tags, (std::vector<uint16_t>{11, 12, 13, 14, 15, 16, 19, 21}));
}

TEST_F(RecordFileTest, RecordsThatTheFileEndsInsideAreTruncated) {
    struct Case {
        std::vector<uint8_t> bytes;
        int result;
        bool truncated;
    };
    // GetRecord returns 0 both at a clean end and inside a record; IsTruncated tells the two
    // apart. In the fourth row the length bytes 0x20, 0x4E are 0x4E20 = 20000.
    const Case cases[] = {
        {{}, 0, false},                     // clean end
        {{53, 0}, 0, true},                 // no length
        {{53, 0, 2, 0, 1}, 0, true},        // short payload
        {{23, 0, 0x20, 0x4E, 'x'}, 0, true},  // 20000 bytes announced, one there
        {{53, 0, 2, 0, 1, 2}, 1, false},
    };
    for (const Case& c : cases) {
        // A separate file, since the fixture holds path open for writing.
        const std::string p = path + ".in";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                 static_cast<std::streamsize>(c.bytes.size()));
        std::FILE* in = std::fopen(p.c_str(), "rb");
        dri_Crwof reader(in);
        dri_Record r;
        EXPECT_EQ(reader.GetRecord(r), c.result);
        EXPECT_EQ(reader.IsTruncated(), c.truncated);
        std::fclose(in);
    }
}

TEST_F(RecordFileTest, ALongTextRecordReadsBackWhole) {
    std::string text(19999, 'a');
    // A changing pattern shows a lost or repeated block that equal letters would hide. A slip of
    // 4096 bytes, for example, shifts the letters by 4096 % 26 = 14.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    writer.PutComment(text);
    writer.PutEndOfFile();
    std::fclose(file);
    file = std::fopen(path.c_str(), "rb");
    dri_Crwof reader(file);
    dri_Record r;
    ASSERT_EQ(reader.GetRecord(r), 1);
    EXPECT_EQ(r.tag, DRI_TAG_COMMENT);
    // 19999 characters and the closing zero; Text() gives the characters without the zero.
    EXPECT_EQ(r.length, 20000);
    EXPECT_EQ(r.Text(), text);
    // Finding the end record shows that the long payload was consumed to its last byte and no
    // further.
    ASSERT_EQ(reader.GetRecord(r), 1);
    EXPECT_EQ(r.tag, DRI_TAG_END);
    EXPECT_EQ(reader.GetRecord(r), 0);
    EXPECT_FALSE(reader.IsTruncated());
}

TEST_F(RecordFileTest, ARecordTooLongForTheLengthFieldIsACompileErrorNamingTheSymbol) {
    cls_gclb0smb* v = Make(pou, OBJ_V, "BIGINIT", STO_G | T_STRING | ATT_INTERN | ACC_F);
    // The value alone fills the largest payload, so the fixed fields and the name push the record
    // over the limit.
    v->put_valeur(std::string(DRI_MAX_PAYLOAD, 'x'));
    writer.GenBinSymbTable(1);
    // Not even a header may reach the file, as its length would not match what follows.
    EXPECT_TRUE(Bytes().empty());
    EXPECT_TRUE(writer.HasWriteError());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, tov_msg::RECORD_TOO_LONG);
    EXPECT_NE(sink.lines[0].text.find("BIGINIT"), std::string::npos);
}

TEST_F(RecordFileTest, AFailedWriteStaysKnownToTheOwner) {
    std::fclose(file);
    file = std::fopen(path.c_str(), "rb");  // not writable
    // The writer was given the handle that has just been closed, so it needs the new one before
    // the next Put.
    writer.SetFile(file);
    writer.PutShort(1);
    writer.PutEndOfFile();
    // The Put calls are made without looking at a result; the writer keeps the failure until its
    // owner asks. ReportWriteError then returns false and sends a message with the path.
    EXPECT_TRUE(writer.HasWriteError());
    EXPECT_FALSE(writer.ReportWriteError(path));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, tov_msg::OUTPUT_FILE_WRITE);
    EXPECT_NE(sink.lines[0].text.find(path), std::string::npos);
}

TEST_F(RecordFileTest, InstancesWriteTheirClassOncePerCall) {
    cls_gclb0smb* fb = Make(pou, OBJ_B, "FB1", ORG_PRJ);
    fb->SetSize(6);
    for (const char* name : {"I1", "I2", "I3"}) Make(pou, OBJ_O, name, STO_G | ATT_INTERN | ACC_F)->SetBlockType(fb);
    // The first instance brings the record of its class, tag 42, and the other two rely on it. The
    // second call writes the class again, so what counts as written starts over with each call.
    writer.GenBinSymbTable(1);
    writer.GenBinSymbTable(1);
    EXPECT_EQ(Tags(), (std::vector<uint16_t>{42, 33, 33, 33, 42, 33, 33, 33}));
    const Rec first = Records()[1];
    // 20 bytes of fields, then the two letters of "I1" and a closing zero. The class number starts
    // at offset 4 and the size at 8; the checks compare their low bytes.
    EXPECT_EQ(first.payload.size(), 21u + 2);
    EXPECT_EQ(first.payload[4], fb->GetNumber());
    EXPECT_EQ(first.payload[8], 6);
}

// Nine symbols go in and four records come out. GLOBAL, the temporary without USED_NOT, TRUE,
// FALSE and the constant without value text are left out.
TEST_F(RecordFileTest, PouObjectFileFilterAndRecordChoice) {
    Make(pou, OBJ_V, "GLOBAL", STO_G | T_DINT | ATT_INTERN | ACC_F);
    cls_gclb0smb* loc = Make(pou, OBJ_V, "LOCAL", STO_L | T_DINT | ATT_INTERN | ACC_R);
    Make(pou, OBJ_V, "__TMPI1", STO_T | T_DINT | ATT_INTERN | ACC_F);  // not handed out
    cls_gclb0smb* used = Make(pou, OBJ_V, "__TMPI2", STO_T | T_DINT | ATT_INTERN | ACC_F | USED_NOT);
    for (const char* name : {"TRUE", "FALSE"}) Make(pou, OBJ_C, name, STO_G | T_BOOL | USED_NOT)->put_valeur("1");
    cls_gclb0smb* k = Make(pou, OBJ_C, "__CDINT00000005", STO_L | T_DINT | ATT_INTERN | USED_NOT);
    k->put_valeur("5");
    Make(pou, OBJ_C, "__CDINT00000006", STO_L | T_DINT | ATT_INTERN | USED_NOT);  // no value text
    cls_gclb0smb* child = Make(pou, OBJ_V, "KID", STO_L | T_CHILD | ATT_INTERN);
    writer.GenBinSymbTable(2);
    const std::vector<Rec> records = Records();
    // Stops the test here if the count is off, since the lines below index four records.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].tag, DRI_TAG_LOCAL);
    EXPECT_EQ(records[0].payload[16], loc->GetNumber());
    EXPECT_EQ(records[0].payload[24], 2);  // Intern-Read
    // 28 bytes of fields, the 5 letters of LOCAL and a closing zero.
    EXPECT_EQ(records[0].payload.size(), 29u + 5);
    EXPECT_EQ(records[1].tag, DRI_TAG_GLOBAL_TEMP);
    EXPECT_EQ(records[1].payload[16], used->GetNumber());
    EXPECT_EQ(records[2].tag, DRI_TAG_GLOBAL);  // a DINT constant is written global
    EXPECT_EQ(records[2].payload[26], 1);       // constant value
    // 28 bytes of fields, 15 letters of the name and its zero, then the value "5" and its zero: 46
    // bytes.
    EXPECT_EQ(records[2].payload.size(), 30u + 15 + 1);
    EXPECT_EQ(records[3].tag, DRI_TAG_FATHER_CHILD);
    EXPECT_EQ(records[3].payload[0], child->GetNumber());
}

TEST_F(RecordFileTest, BlockAndFunctionRecordsFollowTheirOrigin) {
    struct Case {
        uint32_t kind;
        uint32_t origin;
        int32_t evolFact;
        bool iec61499;
        uint16_t tag;
        size_t extra;  // payload bytes beyond number and name
    };
    // The origin picks the tag within a kind. For library blocks an evolFact of 2 instead of -1
    // turns 39 into 49, and the IEC 61499 mark turns that into 91.
    const Case cases[] = {
        {OBJ_B, ORG_SYS, -1, false, 44, 0}, {OBJ_B, ORG_C, -1, false, 38, 4},  {OBJ_B, ORG_LIB, -1, false, 39, 0},
        {OBJ_B, ORG_LIB, 2, false, 49, 5},  {OBJ_B, ORG_LIB, 2, true, 91, 5},  {OBJ_B, ORG_PRJ, 2, true, 90, 5},
        {OBJ_B, ORG_STD, -1, false, 46, 8}, {OBJ_F, ORG_SYS, -1, false, 43, 0}, {OBJ_F, ORG_C, -1, false, 35, 0},
        {OBJ_F, ORG_LIB, -1, false, 36, 0}, {OBJ_F, ORG_PRJ, -1, false, 37, 0}, {OBJ_F, ORG_STD, -1, false, 47, 4},
    };
    for (const Case& c : cases) {
        cls_gclb0smb* s = pou.NewSymbol(c.kind);
        s->SetCode(c.kind | c.origin);
        s->put_text("BLK");
        s->SetEvolFact(c.evolFact);
        if (c.iec61499) s->SetIec61499();
        writer.GenBinSymb(s);
        // The symbol belongs to the test, which may delete it once its record is written.
        delete s;
    }
    const std::vector<Rec> records = Records();
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].tag, cases[i].tag) << i;
        // 4 bytes of number, the extra bytes, then "BLK" with its zero. A standard block has 8
        // extra bytes and so 16 in all.
        EXPECT_EQ(records[i].payload.size(), 4 + cases[i].extra + 4) << i;
    }
}

TEST_F(RecordFileTest, CodeTables) {
    EXPECT_EQ(dri_Crwof::StrBlo(46), "Standard C function block");
    EXPECT_EQ(dri_Crwof::StrAttr(8), "Output-Free-Write");
    EXPECT_EQ(dri_Crwof::AttrDescriptor(4), 0x80188000u);
    EXPECT_EQ(dri_Crwof::AttrDescriptor(9), 0u);
    EXPECT_EQ(dri_Crwof::SmbSto(33), STO_G);
    EXPECT_EQ(dri_Crwof::SmbSto(26), STO_T);
    // 40 comes back unchanged, whereas 33 and 26 are translated to a storage class.
    EXPECT_EQ(dri_Crwof::SmbSto(40), 40u);
}

// The writers' filters as they decide symbol by symbol.
template <class Writer>
struct Probe : Writer {
    using Writer::AcceptSymbol;
};

// A POU file's symbol part is, symbol by symbol, what the writer's filter
// takes, for every kind, storage, use and data class: the walk passes over
// a symbol only where the filter refuses it.
TEST_F(RecordFileTest, ThePouSymbolPartIsWhatTheFilterTakesSymbolBySymbol) {
    // Makes the names unique over the 6 * 3 * 4 * 2 = 144 combinations.
    int32_t n = 0;
    for (uint32_t kind : {OBJ_V, OBJ_A, OBJ_C, OBJ_F, OBJ_B, OBJ_O})
        for (uint32_t storage : {STO_G, STO_L, STO_T})
            for (uint32_t used : {0u, USED_NOT, USED_OPT_MARK, USED_NOT | USED_OPT_MARK})
                for (uint32_t dataClass : {DC_DATA, DC_PARAM}) {
                    cls_gclb0smb* s = Make(pou, kind, "S" + std::to_string(n++), storage | used | dataClass | T_DINT);
                    // A constant without value text gets no record, so without this the constants
                    // would test nothing.
                    if (kind == OBJ_C) s->put_valeur("5");
                }
    // Writes the expected file by asking the probe's filter about each symbol of pou, then lets
    // the real writer walk the table, and compares the bytes. The real writer must write to file,
    // because Bytes() reads that one.
    const auto check = [&](auto& writer, auto& probe, const char* what) {
        SCOPED_TRACE(what);
        const std::string expectedPath = path + "_expected";
        std::FILE* expected = std::fopen(expectedPath.c_str(), "wb");
        ASSERT_NE(expected, nullptr);
        probe.SetFile(expected);
        probe.SetContext(&ctx);
        probe.GenBinSymbTable(2);  // no table: the filter and the temporaries' records set
        size_t taken = 0;
        pou.ForEach([&](cls_gclb0smb* s) {
            if (probe.AcceptSymbol(s) != 1) return;
            probe.GenBinSymb(s);
            ++taken;
        });
        // Closing brings the buffered bytes to disk before the file is read below.
        std::fclose(expected);
        writer.GenBinSymbTable(2);
        std::ifstream in(expectedPath, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Two empty files would also be equal, so at least one symbol has to be taken.
        EXPECT_GT(taken, 0u);
        EXPECT_EQ(Bytes(), bytes);
    };
    Probe<dri_Crwof> plain;
    check(writer, plain, "POU object file");

    std::fclose(file);
    // Opening with "wb" empties the file, so the second comparison sees the bytes of cWriter
    // alone. The fixture's writer was given the old handle and must not write from here on.
    file = std::fopen(path.c_str(), "wb");
    dri_CrwofPou cWriter(file);
    cWriter.SetContext(&ctx);
    cWriter.SetSymbTable(&pou);
    Probe<dri_CrwofPou> c;
    check(cWriter, c, "C code object file");
}

}  // namespace record_file_test

// The IEC 61850 device description: logical nodes and their instances from
// a real symbols file, the type templates cut to what was written, the
// report reference table, the name rules and the files left after a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolchain/controller/Tov_IcdWriter.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"

namespace icd_writer_test {

namespace fs = std::filesystem;

// The tables come from the source tree. Project copies them into its own program folder, so a test
// can replace or delete its copy and leave these files as they are.
const std::string kContent = std::string(VELMORA_SOURCE_ROOT) + "/toolchain/controller/iec61850";

// A file that cannot be opened reads as empty text, not as an error. Binary mode keeps the bytes
// as they are on disk, which the comparison of the address file with its four raw bytes relies on.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, so a test can put a file into the download folder, which the
// Project constructor does not make. An existing file is replaced as a whole.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A symbols file as the image generator writes it: the module header (the
// target name, then values with the text size and the header size) before
// the text.
std::string SymbolsFile(const std::string& text, bool bigEndian = false) {
    // The header is 68 zero bytes with an end mark at its start, and the text follows at offset
    // 68. The header size written at 48 is taken from the module before the text is appended, so
    // it is also the offset of the text.
    std::string module(68, '\0');
    std::memcpy(module.data(), "\n[END]\n", 7);
    // Writes a 32-bit value byte by byte, so the result does not depend on the byte order of the
    // machine running the test. For example put(16, 8) gives 08 00 00 00 at 16 to 19, or 00 00 00
    // 08 with bigEndian.
    const auto put = [&](size_t at, uint32_t value) {
        for (size_t k = 0; k < 4; ++k)
            module[at + k] = static_cast<char>(value >> (bigEndian ? 8 * (3 - k) : 8 * k));
    };
    put(16, 8);
    put(36, static_cast<uint32_t>(text.size()));
    put(48, static_cast<uint32_t>(module.size()));
    return module + text;
}

// Types of a breaker and of the logical node zero; T5 (the position) is
// 12 bytes: a value, a quality and a time stamp.
const char* const kTypes = R"([TYPE]
T1=BOOL,0,1,1
T2=INT,0,2,9
T3=MMSD_QUALITY,2,2,0
F1=v,2,0,
T4=MMSD_TIMESTAMP,2,8,0
F1=s,2,0,
T5=DPC,2,12,0
F1=stValue,2,0,
F2=quality,3,2,
F3=timeStamp,4,4,
T6=INS,2,4,0
F1=stVal,2,0,
F2=q,3,2,
T7=IEC61850_XCBR,2,16,0
F1=Pos,5,0,
F2=OpCnt,6,12,
T8=IEC61850_LLN0,2,4,0
F1=Mod,6,0,
)";

// The project of one configuration "Cfg" with a resource "RES1" (number 1).
class Project {
public:
    // The symbol tables live in memory areas of the runtime folder, which
    // each project of the tests has of its own.
    Project() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the projects of one process apart. A test with several projects, such as one per case,
        // thus starts each in a new folder.
        m_root = fs::path(::testing::TempDir()) /
                 ("icd_" + std::to_string(::getpid()) + "_" + std::to_string(++s_count));
        // A folder left by an earlier process that had the same id would otherwise bring its old
        // files into this test, and copy_file would fail on the tables already there.
        fs::remove_all(m_root);
        fs::create_directories(Program());
        for (const char* file : {kTovIcdTemplate, kTovIcdClasses, kTovIcdNameTable})
            fs::copy_file(kContent + "/" + file, Program() + "/" + file);
        // Only the resource's folder is made. The symbols file is left to Symbols(), and a run
        // without it ends with TOV_ICD_NO_SYMBOLS_FILE.
        fs::create_directories(Config() + "/RES1");
    }
    ~Project() { fs::remove_all(m_root); }

    std::string Program() const { return (m_root / "Bin").string(); }
    std::string ProjectFolder() const { return (m_root / "Prj").string(); }
    std::string Config() const { return ProjectFolder() + "/Cfg"; }
    std::string Download(const std::string& name) const {
        return Config() + "/To Download/" + name;
    }
    std::string Log() const { return Read(Config() + "/" + kTovIcdLogFile); }
    // Writes the current symbols (".xtc") or, with ".s.xtc", the saved ones they are compared
    // with; a second call with the same suffix replaces the file. The last number of a variable
    // line is the number of its type in kTypes, so "V1=XCBR2,0,0x200,0,0,0,7" is a variable of T7,
    // IEC61850_XCBR, at address 0x200.
    void Symbols(const std::string& variables, const std::string& suffix = ".xtc",
                 bool bigEndian = false) const {
        Write(Config() + "/RES1/RES1_SymbolsDebug" + suffix,
              SymbolsFile("[MAIN]\nRESOURCE=RES1,5\n" + std::string(kTypes) + "[VARIABLE]\n" +
                              variables + "[END]\n",
                          bigEndian));
    }
    // Takes the writer from the test when the test has to set a symbol loader before the run or
    // read the counts after it. The other Run() makes a new writer each time, so nothing is
    // carried from one run to the next except the files.
    int32_t Run(Tov_CIcdWriter& writer) const { return writer._GeneIcdFile("Cfg", {{"RES1", 1}}); }
    int32_t Run() const {
        Tov_CIcdWriter writer(Program(), ProjectFolder());
        return Run(writer);
    }
    bool Has(const std::string& name) const { return fs::exists(Download(name)); }

private:
    // Built before the constructor body makes the folders, and destroyed after the destructor body
    // has removed them.
    plat::testsupport::TestEnv m_env;
    static inline int s_count = 0;
    fs::path m_root;
};

// The breakers at lower and higher addresses than the logical node zero.
const char* const kBreakers =
    "V1=XCBR2,0,0x200,0,0,0,7\nV2=LLN0,0,0x180,0,0,0,8\nV3=XCBR1,0,0x100,0,0,0,7\n";

// The piece from the first `from` to the next `to`, both included, or empty text if either is
// missing. As the search for `to` begins at `from`, the same closing tag earlier in the text does
// no harm.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    if (start == std::string::npos) return {};
    const size_t end = text.find(to, start);
    return end == std::string::npos ? std::string() : text.substr(start, end + to.size() - start);
}

}  // namespace icd_writer_test

using namespace icd_writer_test;

// The symbols list XCBR2, LLN0, XCBR1, and the zero node's address lies between those of the
// breakers, so neither the order of the file nor that of the addresses alone gives the expected
// result. The instance number is the one in the variable's name, and the zero node has an empty
// one.
TEST(IcdWriter, LogicalNodeZeroFirstThenNodesByAddress) {
    for (bool bigEndian : {false, true}) {
        Project project;
        project.Symbols(kBreakers, ".xtc", bigEndian);
        Tov_CIcdWriter writer(project.Program(), project.ProjectFolder());
        ASSERT_EQ(project.Run(writer), 0) << project.Log();
        const std::string icd = Read(project.Download(kTovIcdFile));
        // Each address is the variable's address plus the offsets of the fields on the way. XCBR1
        // is at 0x100 = 256; its Pos starts at 0 with value, quality and time stamp at 0, 2 and 4,
        // giving 256, 258 and 260. OpCnt starts at 12, giving 268 and 270. The names stValue,
        // quality and timeStamp come out as stVal, q and t.
        EXPECT_EQ(Between(icd, "<LDevice", "</LDevice>"),
                  "<LDevice inst=\"LD0\" desc=\"Velmora controller\">"
                  "<LN0 lnType=\"LLN0_0\" lnClass=\"LLN0\" inst=\"\">"
                  "<DOI name=\"Mod\"><DAI name=\"stVal\" sAddr=\"9,1,384\"/><DAI name=\"q\" "
                  "sAddr=\"41,1,386\"/></DOI>"
                  "</LN0>"
                  "<LN lnType=\"XCBR_0\" lnClass=\"XCBR\" inst=\"1\">"
                  "<DOI name=\"Pos\"><DAI name=\"stVal\" sAddr=\"9,1,256\"/><DAI name=\"q\" "
                  "sAddr=\"41,1,258\"/>"
                  "<DAI name=\"t\" sAddr=\"60,1,260\"/></DOI>"
                  "<DOI name=\"OpCnt\"><DAI name=\"stVal\" sAddr=\"9,1,268\"/><DAI name=\"q\" "
                  "sAddr=\"41,1,270\"/></DOI>"
                  "</LN>"
                  "<LN lnType=\"XCBR_0\" lnClass=\"XCBR\" inst=\"2\">"
                  "<DOI name=\"Pos\"><DAI name=\"stVal\" sAddr=\"9,1,512\"/><DAI name=\"q\" "
                  "sAddr=\"41,1,514\"/>"
                  "<DAI name=\"t\" sAddr=\"60,1,516\"/></DOI>"
                  "<DOI name=\"OpCnt\"><DAI name=\"stVal\" sAddr=\"9,1,524\"/><DAI name=\"q\" "
                  "sAddr=\"41,1,526\"/></DOI>"
                  "</LN></LDevice>")
            << bigEndian;
        EXPECT_EQ(icd.find("xmlns=\"\""), std::string::npos);
        // Two attributes of the zero node (Mod) and five of each breaker (three in Pos, two in
        // OpCnt): 2 + 5 + 5 = 12.
        EXPECT_EQ(writer.AttributeCount(), 12);
        // The address file begins and ends with this count here: four bytes, low byte first, for
        // either byte order of the module. The length 4 is passed because the text holds zero
        // bytes, at the first of which a plain literal would end.
        EXPECT_EQ(Read(project.Download(kTovIcdAddressFile)), std::string("\x0c\0\0\0", 4));
        // No saved symbols: the instances count as kept.
        EXPECT_FALSE(project.Has(kTovIcdOnlineFile));
        // The log starts and ends with the time, no problem between.
        const std::string log = project.Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    }
}

// The templates come from the installed class library and not from the symbols: Mod gets type
// INC_0 there although the symbols declare it as INS. For the same reason OpCnt stands before Pos,
// while the breaker's type in kTypes has Pos first.
TEST(IcdWriter, TypeTemplatesHoldOnlyWhatWasWritten) {
    Project project;
    project.Symbols(kBreakers);
    ASSERT_EQ(project.Run(), 0) << project.Log();
    const std::string templates =
        Between(Read(project.Download(kTovIcdFile)), "<DataTypeTemplates>", "</DataTypeTemplates>");
    // The breaker's type holds the two data objects written, in library order.
    EXPECT_NE(templates.find(
                  "<LNodeType id=\"XCBR_0\" lnClass=\"XCBR\"><DO name=\"OpCnt\" type=\"INS_0\"/>"
                  "<DO name=\"Pos\" type=\"DPC_0\"/></LNodeType>"),
              std::string::npos)
        << templates;
    EXPECT_NE(templates.find("<LNodeType id=\"LLN0_0\" lnClass=\"LLN0\"><DO name=\"Mod\" "
                             "type=\"INC_0\"/></LNodeType>"),
              std::string::npos);
    EXPECT_EQ(templates.find("GGIO"), std::string::npos);
    // Every type of the used classes' objects, and what they reach.
    for (const char* id :
         {"\"INC_0\" cdc", "\"INS_0\" cdc", "\"SPS_0\" cdc", "\"SPC_0\" cdc", "\"DPC_0\" cdc",
          "\"LPL_0\" cdc", "<EnumType id=\"ctlModel\"><EnumVal ord=\"0\">status-only</EnumVal>"})
        EXPECT_NE(templates.find(id), std::string::npos) << id;
    EXPECT_EQ(templates.find("MV_0"), std::string::npos);
    EXPECT_EQ(templates.find("AnalogueValue_0"), std::string::npos);
}

// "Op" is the beginning of "OpCnt", so a search for part of a name would keep a data object that
// was never written. The small class library made here holds both names, and only OpCnt and Pos
// may remain. The project has no logical node zero, and the run still succeeds.
TEST(IcdWriter, DataObjectNamesAreComparedWhole) {
    Project project;
    Write(project.Program() + "/" + kTovIcdClasses,
          "<SCL><DataTypeTemplates><LNodeType id=\"XCBR_0\" lnClass=\"XCBR\">"
          "<DO name=\"Op\" type=\"ACT_0\"/><DO name=\"OpCnt\" type=\"INS_0\"/><DO name=\"Pos\" "
          "type=\"DPC_0\"/>"
          "</LNodeType></DataTypeTemplates></SCL>");
    Write(project.Program() + "/" + kTovIcdNameTable,
          "<T><N vmo=\"OpCnt\" tmw=\"OpCnt\"/><N vmo=\"stVal\" tmw=\"stVal\"/><N vmo=\"q\" "
          "tmw=\"q\"/>"
          "<N vmo=\"Pos\" tmw=\"Pos\"/><N vmo=\"stValue\" tmw=\"stVal\"/><N vmo=\"quality\" "
          "tmw=\"q\"/>"
          "<N vmo=\"timeStamp\" tmw=\"t\"/></T>");
    project.Symbols("V1=XCBR1,0,0x100,0,0,0,7\n");
    Tov_CIcdWriter writer(project.Program(), project.ProjectFolder());
    ASSERT_EQ(project.Run(writer), 0) << project.Log();
    const std::string icd = Read(project.Download(kTovIcdFile));
    EXPECT_EQ(icd.find("\"Op\""), std::string::npos);
    EXPECT_NE(icd.find("<DO name=\"OpCnt\" type=\"INS_0\"/><DO name=\"Pos\" type=\"DPC_0\"/>"),
              std::string::npos);

    // This writer makes no description; it only shows the record of used names. The second OpCnt
    // is not recorded again, "Cnt" does not match as the end of "OpCnt", and a class that was not
    // added has no used names.
    Tov_CIcdWriter records(project.Program(), project.ProjectFolder());
    records._AddLNClass("XCBR");
    records._AddDOName("XCBR", "OpCnt");
    records._AddDOName("XCBR", "OpCnt");
    records._AddDOName("XCBR", "Pos");
    EXPECT_FALSE(records._IsDONameUsed("XCBR", "Op"));
    EXPECT_FALSE(records._IsDONameUsed("XCBR", "Cnt"));
    EXPECT_TRUE(records._IsDONameUsed("XCBR", "Pos"));
    EXPECT_FALSE(records._IsDONameUsed("XSWI", "Pos"));
    ASSERT_EQ(records.LnClasses().size(), 1u);
    EXPECT_EQ(records.LnClasses()[0].m_strDONames, "OpCnt,Pos");
}

// Only ST is switched on for the data set, so there is one set. Of the fields, Pos is taken, OpCnt
// is switched off, and BlkOpn is switched on but is not a field of the breaker's type, so it must
// not appear. Buffered and Unbuffered each give a control of their own, brcbST and urcbST, over
// the same set.
TEST(IcdWriter, ReportTableAddsDataSetsReportsAndLogs) {
    Project project;
    project.Symbols(kBreakers);
    Write(project.Config() + "/" + kTovIcdReportTable,
          "<Reports><XCBR>"
          "<DataSet check=\"1\" ST=\"1\" MX=\"0\"/>"
          "<Report check=\"1\" Buffered=\"1\" Unbuffered=\"1\"/>"
          "<Log ST=\"1\"/>"
          "<Fields><Pos ST=\"1\"/><OpCnt ST=\"0\"/><BlkOpn ST=\"1\"/></Fields>"
          "</XCBR></Reports>");
    ASSERT_EQ(project.Run(), 0) << project.Log();
    const std::string icd = Read(project.Download(kTovIcdFile));
    const std::string first =
        Between(icd, "<LN lnType=\"XCBR_0\" lnClass=\"XCBR\" inst=\"1\">", "</LN>");
    // The data set and the controls follow the data objects and reach to the end of the node, so
    // this one comparison also shows that nothing else stands among or after them.
    const std::string controls = first.substr(first.find("<DataSet"));
    EXPECT_EQ(controls,
              "<DataSet name=\"ST\"><FCDA ldInst=\"LD0\" prefix=\"\" lnClass=\"XCBR\" lnInst=\"1\" "
              "doName=\"Pos\" fc=\"ST\"/>"
              "</DataSet>"
              "<ReportControl name=\"brcbST\" datSet=\"ST\" intgPd=\"0\" rptID=\"\" confRev=\"1\" "
              "buffered=\"true\" bufTime=\"0\">"
              "<TrgOps dchg=\"true\" qchg=\"true\" dupd=\"true\"/>"
              "<OptFields seqNum=\"true\" timeStamp=\"true\" reasonCode=\"true\" "
              "dataSet=\"true\"/><RptEnabled/>"
              "</ReportControl>"
              "<ReportControl name=\"urcbST\" datSet=\"ST\" intgPd=\"0\" rptID=\"\" confRev=\"1\" "
              "buffered=\"false\" bufTime=\"0\">"
              "<TrgOps dchg=\"true\" qchg=\"true\" dupd=\"true\"/>"
              "<OptFields seqNum=\"true\" timeStamp=\"true\" reasonCode=\"true\" "
              "dataSet=\"true\"/><RptEnabled/>"
              "</ReportControl>"
              "<LogControl name=\"LogST\" datSet=\"ST\" logName=\"TestST\"><TrgOps dchg=\"true\" "
              "qchg=\"true\"/></LogControl>"
              "</LN>");
    // The logical node zero has no entry in the table.
    EXPECT_EQ(Between(icd, "<LN0", "</LN0>").find("DataSet"), std::string::npos);
}

// A name must be the class followed by a number, which is handed back as the suffix: "XCBR12"
// gives "12". A single 0 is accepted but "00" is not. The zero node takes no number: "LLN0" is the
// whole name, and "LLN01" is refused.
TEST(IcdWriter, NameRules) {
    struct Case {
        const char* name;
        bool zero;
        bool accepted;
        const char* suffix;
    };
    const Case cases[] = {{"XCBR0", false, true, "0"},  {"XCBR12", false, true, "12"},
                          {"XCBR", false, false, ""},   {"XCBRa", false, false, ""},
                          {"XCBR00", false, false, ""}, {"XSWI1", false, false, ""},
                          {"LLN0", true, true, ""},     {"LLN01", true, false, ""}};
    for (const Case& c : cases) {
        std::string suffix;
        EXPECT_EQ(
            Tov_CIcdWriter::_CheckIEC61850VarName(c.name, c.zero ? "LLN0" : "XCBR", c.zero, suffix),
            c.accepted)
            << c.name;
        // The suffix is compared only for accepted names; its content after a refusal is left
        // open.
        if (c.accepted) {
            EXPECT_EQ(suffix, c.suffix) << c.name;
        }
    }
}

// In the last case no variable counts as an instance: Plain is of type T2, a plain INT, and
// __DELXCBR1 is passed over because of its name although its type is that of a breaker. The old
// files must go in each case, so that a failed build does not leave a description of an earlier
// one for download.
TEST(IcdWriter, FailuresLeaveNoDescription) {
    struct Case {
        const char* what;
        const char* variables;
        int32_t result;
        const char* logLine;
    };
    const Case cases[] = {
        {"second zero node", "V1=LLN0,0,0x100,0,0,0,8\nV2=LLN0b,0,0x200,0,0,0,8\n",
         TOV_ICD_SECOND_LLN0, "Declare only one instance of the LLNO variable \n"},
        {"bad name", "V1=XCBRa,0,0x100,0,0,0,7\n", TOV_ICD_BAD_NAME,
         "The name of the variable XCBRa  is not correct: The format is <IEC61850type><number> \n"},
        {"no instance", "V1=Plain,0,0x100,0,0,0,2\nV2=__DELXCBR1,0,0x200,0,0,0,7\n",
         TOV_ICD_NO_INSTANCE, "There is no 1850 instances\n"},
    };
    for (const Case& c : cases) {
        Project project;
        // What an earlier build left goes.
        for (const char* name : {kTovIcdFile, kTovIcdAddressFile, kTovIcdOnlineFile})
            Write(project.Download(name), "old");
        project.Symbols(c.variables);
        EXPECT_EQ(project.Run(), c.result) << c.what;
        EXPECT_NE(project.Log().find(c.logLine), std::string::npos)
            << c.what << ": " << project.Log();
        for (const char* name : {kTovIcdFile, kTovIcdAddressFile, kTovIcdOnlineFile})
            EXPECT_FALSE(project.Has(name)) << c.what << " " << name;
    }
    // A missing template leaves the download folder as it was.
    Project project;
    project.Symbols(kBreakers);
    Write(project.Download(kTovIcdFile), "old");
    fs::remove(project.Program() + "/" + kTovIcdTemplate);
    // Here the old description stays, unlike in the cases above: the run ends on the missing
    // template before it clears the download folder. Moving the clearing to an earlier step would
    // break this.
    EXPECT_EQ(project.Run(), TOV_ICD_NO_TEMPLATE);
    EXPECT_EQ(Read(project.Download(kTovIcdFile)), "old");
    // A missing symbols file.
    Project noSymbols;
    EXPECT_EQ(noSymbols.Run(), TOV_ICD_NO_SYMBOLS_FILE);
}

// In the first run the saved symbols differ only in the case of a name, xcbr1, which still counts
// as the same instance. In the second, XCBR2 was saved at 0x220 instead of 0x200 and XCBR1 is
// absent, so the online file is written with the same content as the address file.
TEST(IcdWriter, OnlineFileWhileInstancesMoved) {
    Project project;
    project.Symbols(kBreakers);
    project.Symbols("V1=XCBR2,0,0x200,0,0,0,7\nV2=LLN0,0,0x180,0,0,0,8\nV3=xcbr1,0,0x100,0,0,0,7\n",
                    ".s.xtc");
    ASSERT_EQ(project.Run(), 0) << project.Log();
    EXPECT_FALSE(project.Has(kTovIcdOnlineFile));
    project.Symbols("V1=XCBR2,0,0x220,0,0,0,7\nV2=LLN0,0,0x180,0,0,0,8\n", ".s.xtc");
    ASSERT_EQ(project.Run(), 0) << project.Log();
    EXPECT_EQ(Read(project.Download(kTovIcdOnlineFile)),
              Read(project.Download(kTovIcdAddressFile)));
}

// The check that the saved symbols keep the instance set finds each saved
// variable's instance by its address: a description grows with its nodes.
TEST(IcdWriter, InstanceSetCheckGrowsWithTheNodes) {
    plat::testsupport::ExpectLinearGrowth(
        [](int nodes) {
            Project project;
            // Both files exist but list no variables; the nodes of the run come from the loader
            // below.
            project.Symbols("");
            project.Symbols("", ".s.xtc");
            Tov_CIcdWriter writer(project.Program(), project.ProjectFolder());
            // The loader ignores its arguments and builds an equal table at each call, so the
            // current and the saved symbols hold the same instances. The caller owns the table it
            // gets.
            writer.SetSymbolLoader([nodes](int32_t, const std::string&) {
                auto table = std::make_unique<Tov_CIcdSymbolTable>();
                Tov_CIcdType& zero = table->NewType();
                // The variables keep pointers to these types, and this reference is still used
                // after the next NewType(). A table must therefore leave its earlier types where
                // they are when it adds one.
                zero = {"IEC61850_LLN0", TOV_ICD_STRUCTURE, 0, 4, 0, nullptr, {}};
                Tov_CIcdType& breaker = table->NewType();
                breaker = {"IEC61850_XCBR", TOV_ICD_STRUCTURE, 0, 4, 0, nullptr, {}};
                table->m_Variables.push_back({"LLN0", 0x100, &zero});
                // The nodes lie 4 bytes apart, the size of their type, from 0x104 on, so each has
                // an address of its own and none meets the zero node at 0x100.
                for (int i = 1; i <= nodes; ++i)
                    table->m_Variables.push_back({"XCBR" + std::to_string(i), static_cast<uint32_t>(0x100 + 4 * i), &breaker});
                return table;
            });
            int32_t result = -1;
            // Only the run is timed. Making the project and its files stays outside, as it would
            // blur the growth being measured.
            const double seconds = plat::testsupport::SecondsOf([&] { result = project.Run(writer); });
            EXPECT_EQ(result, 0) << project.Log();
            EXPECT_EQ(writer.InstanceCount(), nodes + 1);
            // The saved symbols keep every instance: no online file.
            EXPECT_TRUE(project.Has(kTovIcdAddressFile));
            EXPECT_FALSE(project.Has(kTovIcdOnlineFile));
            return seconds;
        },
        3000);
}

// Attribute rules over a table built in memory: strings by length, arrays
// of structures and of values, a missing name.
TEST(IcdWriter, AttributeRulesOfNestedTypes) {
    struct Case {
        const char* what;
        uint8_t stringLength;
        const char* fieldName;
        int32_t result;
    };
    const Case cases[] = {{"DU 255", 255, "DU", 0},
                          {"other 255", 255, "d", 0},
                          {"length 32", 32, "d", 0},
                          {"length 80", 80, "d", TOV_ICD_STRING_LENGTH},
                          {"missing name", 32, "zz", TOV_ICD_MISSING_NAME}};
    for (const Case& c : cases) {
        Project project;
        project.Symbols("");
        Write(project.Program() + "/" + kTovIcdNameTable,
              "<T><N vmo=\"NamPlt\" tmw=\"NamPlt\"/><N vmo=\"DU\" tmw=\"dU\"/><N vmo=\"d\" "
              "tmw=\"d\"/>"
              "<N vmo=\"cell\" tmw=\"cell\"/><N vmo=\"v\" tmw=\"v\"/><N vmo=\"vals\" "
              "tmw=\"vals\"/></T>");
        Tov_CIcdWriter writer(project.Program(), project.ProjectFolder());
        // The case is held by reference, which holds good because the writer that keeps the loader
        // ends with this turn of the loop.
        writer.SetSymbolLoader([&c](int32_t, const std::string&) {
            auto table = std::make_unique<Tov_CIcdSymbolTable>();
            Tov_CIcdType& dint = table->NewType();
            dint = {"DINT", TOV_ICD_ELEMENTARY, 3, 4, 0, nullptr, {}};
            Tov_CIcdType& text = table->NewType();
            text = {"STRING", TOV_ICD_ELEMENTARY, kTovIcdStringCode, 0, 0, nullptr, {}};
            Tov_CIcdType& cell = table->NewType();
            // The value lies 8 bytes into a 12-byte cell. With the node at 1000 and the cells at
            // 40, the three elements come to 1048, 1060 and 1072, so a lost offset or a wrong step
            // between elements shows in the addresses.
            cell = {"CELL", TOV_ICD_STRUCTURE, 0, 12, 0, nullptr, {{"v", &dint, 8, 0}}};
            Tov_CIcdType& cells = table->NewType();
            cells = {"CELLS", TOV_ICD_ARRAY, 0, 36, 3, &cell, {}};
            Tov_CIcdType& values = table->NewType();
            // An array of plain values becomes one attribute at its own start, 1000 + 100 = 1100,
            // whereas the array of structures above is written element by element with an index.
            values = {"VALS", TOV_ICD_ARRAY, 0, 8, 2, &dint, {}};
            Tov_CIcdType& plate = table->NewType();
            plate = {"LPL",
                     TOV_ICD_STRUCTURE,
                     0,
                     200,
                     0,
                     nullptr,
                     {{c.fieldName, &text, 0, c.stringLength},
                      {"cell", &cells, 40, 0},
                      {"vals", &values, 100, 0}}};
            Tov_CIcdType& node = table->NewType();
            node = {"IEC61850_LLN0", TOV_ICD_STRUCTURE,         0, 200, 0,
                    nullptr,         {{"NamPlt", &plate, 0, 0}}};
            table->m_Variables.push_back({"LLN0", 1000, &node});
            return table;
        });
        EXPECT_EQ(project.Run(writer), c.result) << c.what << ": " << project.Log();
        // A refused case has no description to look into.
        if (c.result != 0) continue;
        const std::string icd = Read(project.Download(kTovIcdFile));
        // The expected code depends on the length, and for 255 also on the field's name: 30 for
        // length 32, 34 for DU and 33 for another field of 255.
        const std::string code = c.stringLength == 32               ? "30"
                                 : std::string(c.fieldName) == "DU" ? "34"
                                                                    : "33";
        const std::string name = std::string(c.fieldName) == "DU" ? "dU" : "d";
        EXPECT_NE(icd.find("<DOI name=\"NamPlt\"><DAI name=\"" + name + "\" sAddr=\"" + code +
                           ",1,1000\"/>"
                           "<SDI name=\"cell\" ix=\"0\"><DAI name=\"v\" sAddr=\"3,1,1048\"/></SDI>"
                           "<SDI name=\"cell\" ix=\"1\"><DAI name=\"v\" sAddr=\"3,1,1060\"/></SDI>"
                           "<SDI name=\"cell\" ix=\"2\"><DAI name=\"v\" sAddr=\"3,1,1072\"/></SDI>"
                           "<DAI name=\"vals\" sAddr=\"50,1,1100\"/></DOI>"),
                  std::string::npos)
            << c.what << icd;
        // One string, three array elements with one value each, one array.
        EXPECT_EQ(writer.AttributeCount(), 1 + 3 + 3 + 1) << c.what;
    }
}

// Only the empty declaration is cut out, and the space before it stays, hence "<b />" and "<c >".
// A declaration with a value is kept. No temporary file may remain, and a path that does not exist
// gives false.
TEST(IcdWriter, EmptyNamespaceDeclarationsAreRemovedInPlace) {
    const std::string path =
        ::testing::TempDir() + "icd_xmlns_" + std::to_string(::getpid()) + ".icd";
    Write(path, "<a xmlns=\"x\"><b xmlns=\"\"/><c xmlns=\"\">t</c></a>");
    EXPECT_TRUE(Tov_CIcdWriter::_RemoveEmptyXmlns(path));
    EXPECT_EQ(Read(path), "<a xmlns=\"x\"><b /><c >t</c></a>");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    fs::remove(path);
    EXPECT_FALSE(Tov_CIcdWriter::_RemoveEmptyXmlns(path));
}

// Both headers hold 8 at offset 16 and 0x1234 at offset 20, each in its own byte order. After the
// call the two must read alike as native numbers, whichever order they came in.
TEST(IcdWriter, ModuleHeaderOfEitherByteOrder) {
    uint8_t little[64] = {}, big[64] = {};
    little[16] = 8;
    little[20] = 0x34;
    little[21] = 0x12;
    big[19] = 8;
    big[22] = 0x12;
    big[23] = 0x34;
    Tov_CIcdWriter::_SwapModuleHeader(little);
    Tov_CIcdWriter::_SwapModuleHeader(big);
    uint32_t first = 0, second = 0;
    std::memcpy(&first, big + 16, 4);
    std::memcpy(&second, big + 20, 4);
    EXPECT_EQ(first, 8u);
    EXPECT_EQ(second, 0x1234u);
    std::memcpy(&second, little + 20, 4);
    EXPECT_EQ(second, 0x1234u);
}

TEST(IcdWriter, EveryReportedResultHasAMessageText) {
    const std::string messages =
        Read(std::string(VELMORA_SOURCE_ROOT) + "/shared/messages/Lang/English/PyxTov.err");
    // The list is kept by hand: a new result that is reported to the user has to be added here to
    // be checked.
    for (int32_t number :
         {TOV_ICD_NO_TEMPLATE, TOV_ICD_NO_CLASSES, TOV_ICD_NO_REFERENCE_TABLE, TOV_ICD_NO_LDEVICE,
          TOV_ICD_NO_SYMBOLS_FILE, TOV_ICD_NO_SYMBOL_TABLE, TOV_ICD_NOT_SAVED,
          TOV_ICD_NOT_STRUCTURE, TOV_ICD_NESTED_INVALID, TOV_ICD_NO_FIELD_TYPE, TOV_ICD_MMSD_TYPE,
          TOV_ICD_STRING_LENGTH, TOV_ICD_WRITTEN, TOV_ICD_MISSING_NAME, TOV_ICD_SECOND_LLN0,
          TOV_ICD_BAD_NAME}) {
        char key[16];
        // The line break at the front ties the key to the start of a line, so the same digits
        // inside a message text do not count. The number is filled to three digits: 7 would be
        // looked up as "03:007 :".
        std::snprintf(key, sizeof key, "\n03:%03d :", static_cast<int>(number));
        EXPECT_NE(messages.find(key), std::string::npos) << number;
    }
}

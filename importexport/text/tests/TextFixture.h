/*
 * Holds one sample project in two forms, the SQL rows of kFixture and the expected text of
 * kGolden, beside a small loader for text kept on disk. The two constants must change together,
 * because the text is typed by hand and nothing here derives one from the other. The text does not
 * follow row order: Vec2 comes before Point, whose field Pair uses it, FbB before FbA, whose b1 is
 * an FbB, and MAIN before its child CHILD. Type 105 has rows but no line in the text, as no type,
 * field, parameter or variable uses it.
 */
#pragma once
// A project fixture for the exchange text: the rows of a resource with what
// every section carries, and its exchange text written out by hand.
#include <fstream>
#include <sstream>
#include <string>

namespace text_fixture {

// Returns the bytes of a file as one string, which can then be compared with kGolden directly. No
// failure is thrown or reported: a missing or unreadable file gives the empty string, just as an
// empty file does, so a test that depends on the file has to treat an empty result as a failure
// itself. The function is inline, like the two constants below, so that several test sources can
// include this header and still link into one program.
inline std::string Read(const std::string& path) {
    // Binary mode keeps the line ends as they stand on disk. kGolden spells them out as \r\n, and
    // the description of Resource1 holds such a pair inside its text as well. Where text mode
    // turns \r\n into \n, a file equal to kGolden would come back one character shorter for each
    // line end and the comparison would fail. A failed open only marks the stream as failed, and
    // the code below runs on.
    std::ifstream in(path, std::ios::binary);
    // The text is gathered in memory, so the length of the file need not be known beforehand.
    std::stringstream s;
    // Streaming the buffer copies everything in one unformatted step. Blanks therefore survive,
    // such as the one before the line end in "[TYPE] \r\n"; reading with >> would drop them, and
    // reading by getline would hide whether the last line was ended. When there is nothing to
    // copy, the insertion sets the fail state of s, but str() still returns the empty string.
    s << in.rdbuf();
    // No escape is undone here. In kGolden the colon of "Line: two" is written $Qz05$, an
    // apostrophe between double quotes $Qz03$ and one between single quotes $', and the returned
    // string holds such forms just as the file does. The caller owns the copy, and the file is
    // closed on return, so a test may then rewrite or delete it.
    return s.str();
}

// A resource with what every section carries: user types that use one
// another, a defined word, a group, programs with a child listed before its
// father, blocks that instantiate each other in one direction, a function,
// global and local variables, properties with compiler parameters and a
// code kind.
inline constexpr const char* kFixture = R"SQL(
UPDATE Project SET Name = 'Plant';
UPDATE Resources SET Comment = 'Line one' || char(13) || char(10) || 'Line: two' WHERE RefResource = 1;
INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1, SingleTextLine, StringSize, [Order], zOrderOfFieldToDisplay)
VALUES (101, 'Point', 5, 0, 'a point', 0, 1, 2),
       (102, 'Points', 4, 101, '', 0, 3, 1),
       (103, 'Vec2', 4, 4, '', 0, 2, 1),
       (104, 'Grid', 4, 102, 'grid', 0, 4, 1),
       (105, 'Unused', 4, 7, '', 0, 5, 1);
INSERT INTO Fields (RefField, RefDefType, Name, RefDefType1, StringSize, SingleTextLine, [Order])
VALUES (1, 101, 'X', 4, 0, '', 1), (2, 101, 'Pair', 103, 0, 'x: y', 2);
INSERT INTO [Array type dimension] (RefDefType, Start, [End], [Order])
VALUES (102, 1, 3, 1), (103, 0, 1, 1), (104, 0, 1, 1), (104, 0, 4, 2), (105, 0, 7, 1);
INSERT INTO Defines (RefDefine, Name, Define, SingleTextLine, [Order]) VALUES (1, 'MAXV', '100', 'limit', 1);
INSERT INTO [Group] (RefGroup, RefResource, Name, SingleTextLine, [Order]) VALUES (601, 1, 'Inputs', 'in', 1);
INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, Comment, RefLanguage, [Order], Password, Encrypted)
VALUES (1001, 'CHILD', 1, 1, '', '', 2, 1, '', 0),
       (1002, 'MAIN', 1, 1, 'top', 'main (*x*)', 2, 2, 'pw:1', 1),
       (1003, 'FbA', 1, 3, '', '', 2, 3, '', 0),
       (1004, 'FbB', 1, 3, '', '', 2, 4, '', 0),
       (1005, 'Scale', 1, 2, '', '', 3, 5, '', 0);
INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (1001, 10, 1002), (1002, 20, 0);
INSERT INTO [Function blocks] (RefPOUs, IdentifierNb, Help, Keyword, InitInstance, RefFather, [Order], SFCFactor)
VALUES (1003, 7, 'see: manual', 'FBA', 1, 0, 30, 2), (1004, 0, '', '', 0, 0, 40, 1);
INSERT INTO Functions (RefPOUs, RefDefType, IdentifierNb, Help, Keyword, ConvDirection) VALUES (1005, 4, 0, '', '', 0);
INSERT INTO [Functions and FB Parameters] (RefParameter, RefPOUs, Name, ShortName, RefDefType, RefParDirection, Extend, NbMaxExtend, SingleTextLine, StringSize, [Order], RefParamInstance, InitValue, RefLibrary)
VALUES (2001, 1003, 'IN1', 'i', 1, 1, 0, 0, '', 0, 1, 1, 'TRUE', 0),
       (2002, 1003, 'b1', '', 1004, 4, 0, 0, '', 0, 2, 2, '', 0),
       (2003, 1005, 'x', '', 7, 1, 0, 0, '', 0, 1, 1, '', 0),
       (2004, 1005, 'Scale', '', 4, 3, 0, 0, '', 0, 1, 1, '', 0);
INSERT INTO [FFB parameters dimension] (RefParameter, Start, [End], [Order]) VALUES (2001, 1, 2, 1);
INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, SingleTextLine, Alias, RefDefType, StringSize, RefAttribute, RefDirection, RefGroup, Wiring, UserAddress, IsRetain, InitialValue, [Order], HasDimension, RefLibrary, Hook, CRCInitValueType, CRCInitValueDim)
VALUES (3001, 'Count', 1, 1, 1, 'counter: total', 'CNT', 3, 0, 3, 3, 601, '', '', 1, '0', 1, 0, 0, 0, 0, 0),
       (3002, 'Field', 1, 1, 1, '', '', 104, 0, 1, 1, 0, '', '%MW1', 0, '', 2, 0, 0, 5, -7, 11),
       (3003, 'Name', 1, 1, 1, '', '', 6, 80, 2, 2, 0, 'a''b$c', '', 0, '''hi''', 3, 0, 0, 0, 0, 0),
       (3004, 'P', 1, 1002, 2, '', '', 101, 0, 3, 3, 0, '', '', 0, '', 1, 1, 0, 0, 0, 0),
       (3005, 'inst', 2, 1002, 2, '', '', 1003, 0, 3, 3, 0, '', '', 0, '', 2, 0, 0, 0, 0, 0);
INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (3004, 0, 9, 1);
UPDATE [Resource properties] SET Test = 1, TrigCycles = 0, CyTiming = 50, DeErrors = 1, NbStErrors = 16,
    ExecMode = 1, MemRetain = 'ret''ain', EmbedTable = 0, TypeEmbedTable = 2, EmbedSource = 0,
    SimulationCode = 1, SFCGain = 8, SFCOffset = 18, EmbeddedSFC = 1, ReadableImage = 0, RealImage = 0,
    LocExp = 0, Unlab = 1, AriOpe = 0, BooOpe = 0, BooExp = 0, GloExp = 0, VarCpy = 0, UnCod = 0,
    MapFile = 0, DumpPOU = 0, DumpConfiguration = 0, DumpNetwork = 0, CompileIncrementally = 1,
    LinkIncrementally = 0, CheckArray = 1, ArrStr = 0, OnLineMemory = 32000, OnLineMemoryVariable = 2048
WHERE RefResource = 1;
INSERT INTO ResPara (RefPara, Name, RefTarget) VALUES (501, 'CompilerNbPass', 1), (502, 'CompilerConstant', 1);
INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) VALUES (1, 501, 'TRUE'), (1, 502, '');
INSERT INTO [Code for resource] (RefResource, RefTypeCode) VALUES (1, 1);
)SQL";

// The exchange text of the fixture, written out by hand from the format.
inline const std::string kGolden = std::string() +
    "'4.50.01' \r\n"
    "[TYPE] \r\n"
    "ARRAY: Vec2 , REAL , 0 , 0 : 1 : 1 , SINGLETEXTLINE:(**) , 2 , ; \r\n"
    "STRUCTURE: Point , SINGLETEXTLINE:(*a point*) , 2 , \r\n"
    "[FIELDS] \r\n"
    "FIELD: X , REAL , 0 , SINGLETEXTLINE:(**) , 1 , ; \r\n"
    "FIELD: Pair , Vec2 , 0 , SINGLETEXTLINE:(*x$Qz05$ y*) , 2 , ; \r\n"
    "[END_FIELDS] \r\n"
    "; \r\n"
    "ARRAY: Points , Point , 0 , 1 : 3 : 1 , SINGLETEXTLINE:(**) , 3 , ; \r\n"
    "ARRAY: Grid , Points , 0 , 0 : 1 : 1 , 0 : 4 : 2 , SINGLETEXTLINE:(*grid*) , 4 , ; \r\n"
    "[END_TYPE] \r\n"
    "[DEFINE] \r\n"
    "MAXV , \"100\" , SINGLETEXTLINE:(*limit*) ; \r\n"
    "[END_DEFINE] \r\n"
    "[RES] \r\n"
    "TARGET:'SIMULATOR' NAME:Resource1 NUM:1 DESCRIPTION:(*Line one\r\nLine$Qz05$ two*) PASS:(**) "
    "SINGLETEXTLINE:(**) 0 \r\n"
    "[POU] \r\n"
    "FbB , FB \r\n"
    "[FFB_PARAM_LIST] \r\n"
    "[END_FFB_PARAM_LIST] \r\n"
    ", 0 , HELP:,  , 0 , [PRG_ORDER] ORDER:40 FATHER: [END_PRG_ORDER] , 1 , ST , ORDER:4 , DESCRIPTION:(**) , , 0 , "
    "SINGLETEXTLINE:(**) ; \r\n"
    "FbA , FB \r\n"
    "[FFB_PARAM_LIST] \r\n"
    "FFB_PARAM: IN1 , BOOL , 1 : 2 : 1 , ORDER:1 , INPUT , \"i\" , SINGLETEXTLINE:(**) , 0 , 1 , 'TRUE' , 0 , 0 , ; \r\n"
    "FFB_PARAM: b1 , FbB , ORDER:2 , LOCAL , , SINGLETEXTLINE:(**) , 0 , 2 , , 0 , 0 , ; \r\n"
    "[END_FFB_PARAM_LIST] \r\n"
    ", 7 , HELP:\"see$Qz05$ manual\" , FBA , 1 , [PRG_ORDER] ORDER:30 FATHER: [END_PRG_ORDER] , 2 , ST , ORDER:3 , "
    "DESCRIPTION:(**) , , 0 , SINGLETEXTLINE:(**) ; \r\n"
    "MAIN , P [PRG_ORDER] ORDER:20 FATHER: [END_PRG_ORDER] , ST , ORDER:2 , DESCRIPTION:(*main $Qz01$x$Qz02$*) , "
    "\"pw$Qz05$1\" , 1 , SINGLETEXTLINE:(*top*) ; \r\n"
    "Scale , F REAL , , \r\n"
    "[FFB_PARAM_LIST] \r\n"
    "FFB_PARAM: x , INT , ORDER:1 , INPUT , , SINGLETEXTLINE:(**) , 0 , 1 , , 0 , 0 , ; \r\n"
    "[END_FFB_PARAM_LIST] \r\n"
    ", 0 , HELP:,  , 0 , IL , ORDER:5 , DESCRIPTION:(**) , , 0 , SINGLETEXTLINE:(**) ; \r\n"
    "CHILD , P [PRG_ORDER] ORDER:10 FATHER:MAIN [END_PRG_ORDER] , ST , ORDER:1 , DESCRIPTION:(**) , , 0 , "
    "SINGLETEXTLINE:(**) ; \r\n"
    "[END_POU] \r\n"
    "[GROUP] \r\n"
    "Inputs , SINGLETEXTLINE:(*in*) ; \r\n"
    "[END_GROUP] \r\n"
    "[DATA] \r\n"
    "VAR: Count , DINT , \"0\" , FREE , INTERNAL ,  , \"CNT\" , 0 , Inputs , , , 1 , "
    "SINGLETEXTLINE:(*counter$Qz05$ total*) , 1 , 1 , , 0 , 0 , 0 ; \r\n"
    "VAR: Field , Grid , , READ , INPUT ,  , , 0 ,  , '%MW1' , , 1 , SINGLETEXTLINE:(**) , 0 , 2 , , 5 , 11 , -7 ; \r\n"
    "VAR: Name , STRING , \"$Qz03$hi$Qz03$\" , WRITE , OUTPUT ,  , , 80 ,  , , 'a$'b$$c' , 1 , SINGLETEXTLINE:(**) , "
    "0 , 3 , , 0 , 0 , 0 ; \r\n"
    "VAR: P , Point , 0 : 9 : 1 , , FREE , INTERNAL , MAIN , , 0 ,  , , , 1 , SINGLETEXTLINE:(**) , 0 , 1 , , 0 , 0 , "
    "0 ; \r\n"
    "VAR: inst , FbA , , FREE , INTERNAL , MAIN , , 0 ,  , , , 2 , SINGLETEXTLINE:(**) , 0 , 2 , , 0 , 0 , 0 ; \r\n"
    "[END_DATA] \r\n"
    "[DEVICE_USED] \r\n"
    "[END_DEVICE_USED] \r\n"
    "[PROPERTIES] \r\n"
    "PROP: 1 , 0 , 50 , 1 , 16 , 1 , 'ret$'ain' , 0 , 2 , 0 , 1 , 8 , 18 , 1 , 0 , 0 , 0 , 1 , 0 , 0 , 0 , 0 , 0 , 0 , "
    "0 , 0 , 0 , 0 , 1 , 0 ,  , 1 , 0 , 32000 , 2048 ; \r\n"
    "PROPTGT: 'TRUE' , '' , '' , '' , '' , '' , '' , '' , '' , '' ; \r\n"
    "[END_PROPERTIES] \r\n"
    "[CODE] \r\n"
    "\"TIC code\" \r\n"
    "[END_CODE] \r\n"
    "[END_RES] \r\n";

}  // namespace text_fixture

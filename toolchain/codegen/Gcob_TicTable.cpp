/*
 * Turns one CI instruction into its TIC code, and answers the reverse questions about a code: its
 * class, operator and mnemonic. Constant lists at the top feed the table's constructor, which
 * makes one entry per code and then builds two look-up indexes over the finished entries. FindTic
 * asks a chain of classifiers for the instruction's class and genre, works out its treatment, and
 * looks the combination up in one of the indexes. Mnemonics live in separate lists, so a code can
 * have a name without having an entry. Code 0 means "no code" throughout, and most refusals leave
 * a trace line or a dump of the instruction.
 */
#include "toolchain/codegen/Gcob_TicTable.h"

#include "toolchain/codegen/Gcob_CiClass.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "platform/trace/QzCTrace.h"

#include <cstdio>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------- the lists

// TIC data types with their CI data types and mnemonic letters.
const std::vector<GCOB_TicType> kTicTypes = {
    {TIC_T_BOOL, "BOOL", 2, "B"},       {TIC_T_DINT, "DINT", 1, "I"},       {TIC_T_REAL, "REAL", 3, "R"},
    {TIC_T_TIME, "TIME", 4, "T"},       {TIC_T_STRING, "STRING", 5, "M"},   {TIC_T_NIL, "NIL", 9, ""},
    {TIC_T_FATHER, "_FATHER", 6, ""},   {TIC_T_CHILD, "_CHILD", 7, ""},     {TIC_T_NONE, "", 0, ""},
    {TIC_T_SELF, "_SELF", 8, ""},       {TIC_T_SINT, "SINT", 10, "S"},      {TIC_T_INT, "INT", 11, "INT"},
    {TIC_T_USINT, "USINT", 12, "USI"},  {TIC_T_UINT, "UINT", 13, "UIN"},    {TIC_T_UDINT, "UDINT", 14, "UDI"},
    {TIC_T_LINT, "LINT", 15, "LIN"},    {TIC_T_ULINT, "ULINT", 16, "ULI"},  {TIC_T_DATE, "DATE", 17, "DAT"},
    {TIC_T_LREAL, "LREAL", 18, "LRE"},
};

// TIC operators and the CI operator descriptor words they stand for.
struct TicOperator {
    // The operator's number in the entries, 1 to 14; TicOperIns::PutOper accepts just these and
    // TIC_NO_OPERATOR, so a new operator needs its range widened too.
    uint8_t oper;
    // The whole word is compared, not just a part of it, so a descriptor that differs in one bit
    // is not recognised.
    uint32_t descriptor;
};
// Read in both directions: TradOper goes from descriptor to number and CodeOperCi from number to
// descriptor. Both scan from the top and take the first hit, so each column has to stay free of
// duplicates.
const TicOperator kOperators[] = {
    {1, 0x200100A0},  {2, 0x200200A0},  {3, 0x200300A0},  {4, 0x200400A0},  {5, 0x200700A0},
    {6, 0x400800A0},  {7, 0x400900A0},  {8, 0x400A00A0},  {9, 0x400B00A0},  {10, 0x400C00A0},
    {11, 0x400D00A0}, {12, 0x201500A0}, {13, 0x201600A0}, {14, 0x201700A0},
};

// Every defined code's mnemonic: runs of consecutive codes from a first one.
// The odd spellings are the system's own.
struct MnemonicRun {
    // The code of names[0]; names[i] has the code first + i. In the run that starts at 240,
    // TIC_P1S stands at index 3 and so has code 243, the one kOrdinary lists for SELF.
    uint16_t first;
    // Position is meaning here: inserting or removing a name inside a run shifts the code of every
    // name after it.
    std::vector<const char*> names;
};
// Codes between two runs are undefined, such as 235 to 239 or 841, and GetName reports them as
// unknown. FindCode compares the exact spelling, so altering a name here also changes which string
// finds the code.
const std::vector<MnemonicRun> kMnemonics = {
    {1, {"TIC_A1SI", "TIC_A1SR", "TIC_A1NB", "TIC_A2MI", "TIC_A2MR", "TIC_A2DI", "TIC_A2DR", "TIC_A2AI", "TIC_A2AR", "TIC_A2AT", "TIC_A2AM", "TIC_A2SI", "TIC_A2SR", "TIC_A2ST", "TIC_A2LTI", "TIC_A2LTR", "TIC_A2LTT", "TIC_A2LTM", "TIC_A2GTI", "TIC_A2GTR", "TIC_A2GTT", "TIC_A2GTM", "TIC_A2LEI", "TIC_A2LER", "TIC_A2LET", "TIC_A2LEM", "TIC_A2GEI", "TIC_A2GER", "TIC_A2GET", "TIC_A2GEM", "TIC_A2EQI", "TIC_A2EQR", "TIC_A2EQT", "TIC_A2EQM", "TIC_A2EQB", "TIC_A2NEI", "TIC_A2NER", "TIC_A2NET", "TIC_A2NEM", "TIC_A2NEB", "TIC_A2ORB", "TIC_A2ANB", "TIC_A2XOB", "TIC_A3B", "TIC_A3I", "TIC_A3R", "TIC_A3T", "TIC_A3M", "TIC_A4N", "TIC_A4B", "TIC_A4I", "TIC_A4R", "TIC_A4T", "TIC_A4M", "TIC_A5B", "TIC_A5I", "TIC_A5R", "TIC_A5T", "TIC_A5M", "TIC_A6B", "TIC_A6I", "TIC_A6R", "TIC_A6T", "TIC_A6M", "TIC_C1B", "TIC_C2B", "TIC_I1", "TIC_I2", "TIC_P1C", "TIC_P1F", "TIC_P1B", "TIC_P1I", "TIC_P1R", "TIC_P1T", "TIC_P1M", "TIC_L1"}},
    {77, {"TIC_TRS_A1NB", "TIC_TRS_A2LTI", "TIC_TRS_A2LTR", "TIC_TRS_A2LTT", "TIC_TRS_A2LTM", "TIC_TRS_A2GTI", "TIC_TRS_A2GTR", "TIC_TRS_A2GTT", "TIC_TRS_A2GTM", "TIC_TRS_A2LEI", "TIC_TRS_A2LER", "TIC_TRS_A2LET", "TIC_TRS_A2LEM", "TIC_TRS_A2GEI", "TIC_TRS_A2GER", "TIC_TRS_A2GET", "TIC_TRS_A2GEM", "TIC_TRS_A2EQI", "TIC_TRS_A2EQR", "TIC_TRS_A2EQT", "TIC_TRS_A2EQM", "TIC_TRS_A2EQB", "TIC_TRS_A2NEI", "TIC_TRS_A2NER", "TIC_TRS_A2NET", "TIC_TRS_A2NEM", "TIC_TRS_A2NEB", "TIC_TRS_A2ORB", "TIC_TRS_A2ANB", "TIC_TRS_A2XOB", "TIC_TRS_A3B", "TIC_TRS_A4B", "TIC_TRS_A5B"}},
    {110, {"TIC_OUT_A1SI", "TIC_OUT_A1SR", "TIC_OUT_A1NB", "TIC_OUT_A2MI", "TIC_OUT_A2MR", "TIC_OUT_A2DI", "TIC_OUT_A2DR", "TIC_OUT_A2AI", "TIC_OUT_A2AR", "TIC_OUT_A2AM", "TIC_OUT_A2SI", "TIC_OUT_A2SR", "TIC_OUT_A2LTI", "TIC_OUT_A2LTR", "TIC_OUT_A2LTM", "TIC_OUT_A2LTT", "TIC_OUT_A2GTI", "TIC_OUT_A2GTR", "TIC_OUT_A2GTM", "TIC_OUT_A2GTT", "TIC_OUT_A2LEI", "TIC_OUT_A2LER", "TIC_OUT_A2LEM", "TIC_OUT_A2LET", "TIC_OUT_A2GEI", "TIC_OUT_A2GER", "TIC_OUT_A2GEM", "TIC_OUT_A2GET", "TIC_OUT_A2EQI", "TIC_OUT_A2EQR", "TIC_OUT_A2EQM", "TIC_OUT_A2EQB", "TIC_OUT_A2EQT", "TIC_OUT_A2NEI", "TIC_OUT_A2NER", "TIC_OUT_A2NEM", "IC_OUT_A2NEB", "TIC_OUT_A2NET", "TIC_OUT_A2ORB", "TIC_OUT_A2ANB", "TIC_OUT_A2XOB", "TIC_OUT_A3B", "TIC_OUT_A3I", "TIC_OUT_A3R", "TIC_OUT_A3M", "TIC_OUT_A3T", "TIC_OUT_A4B", "TIC_OUT_A4I", "TIC_OUT_A4R", "TIC_OUT_A4M", "TIC_OUT_A4T", "TIC_OUT_A5B", "TIC_OUT_A5I", "TIC_OUT_A5R", "TIC_OUT_A5M", "TIC_OUT_A5T", "TIC_OUT_A6B", "TICC_OUT_A6I", "TIC_OUT_A6R", "TIC_OUT_A6M"}},
    {170, {"TIC_SYS_GPARB", "TIC_SYS_GPARI", "TIC_SYS_GPARR", "TIC_SYS_GPART", "TIC_SYS_GPARM", "TIC_SYS_PPARB", "TIC_SYS_PPARI", "TIC_SYS_PPARR", "TIC_SYS_PPART", "TIC_SYS_PPARM", "TIC_TRS_PPARB", "TIC_SYS_GPARBLKB", "TIC_SYS_GPARBLKI", "TIC_SYS_GPARBLKR", "TIC_SYS_GPARBLKT", "TIC_SYS_GPARBLKM", "TIC_TRS_GPARBLKB"}},
    {187, {"TIC_SYS_GSTART", "TIC_SYS_GFREEZE", "TIC_SYS_GKILL", "TIC_SYS_GRST", "TIC_SYS_TSTART", "TIC_SYS_TSTOP", "TIC_SYS_GSTATUS", "TIC_SYS_SYSTEM", "TIC_SYS_OPERATE", "TIC_SYS_FEDGE", "TIC_SYS_REDGE", "TIC_TRS_FEDGE", "TIC_TRS_REDGE", "TIC_OUT_GSTATUS", "TIC_OUT_SYSTEM", "TIC_OUT_OPERATE", "TIC_OUT_FEDGE", "TIC_OUT_REDGE", "TIC_SYS_CNV", "TIC_TRS_CNV", "TIC_OUT_CNV", "TIC_SYS_TAC", "TIC_SYS_DAC"}},
    {210, {"TIC_USF_A4B", "TIC_USF_A4I", "TIC_USF_A4R", "TIC_USF_A4M", "TIC_USF_A4T", "TIC_USF_TRS_A4B", "TIC_USF_OUT_A4B", "TIC_USF_OUT_A4I", "TIC_USF_OUT_A4R", "TIC_USF_OUT_A4M", "TIC_USF_OUT_A4T", "TIC_STD_A4B", "IC_STD_A4I", "TIC_STD_A4R", "TIC_STD_A4M", "TIC_STD_A4T", "TIC_STD_TRS_A4B", "TIC_STD_OUT_A4B", "TIC_STD_OUT_A4I", "TIC_STD_OUT_A4R", "TIC_STD_OUT_A4M", "TIC_STD_OUT_A4T", "TIC_FBL", "TIC_STD_FBL"}},
    {234, {"TIC_END_BLOCK"}},
    {240, {"TIC_BKP_BEG", "TIC_BKP_END", "TIC_BKP_TRA", "TIC_P1S", "TIC_SYS_A3T"}},
    {245, {"TIC_A1SS", "TIC_A2MS", "TIC_A2DS", "TIC_A2AS", "TIC_A2SS", "TIC_A2LTS", "TIC_A2GTS", "TIC_A2LES", "TIC_A2GES", "TIC_A2EQS", "TIC_A2NES", "TIC_A3S", "TIC_A4S", "TIC_A5S", "TIC_A6S", "TIC_P1SINT", "TIC_TRS_A2LTS", "TIC_TRS_A2GTS", "TIC_TRS_A2LES", "TIC_TRS_A2GES", "TIC_TRS_A2EQS", "TIC_TRS_A2NES", "TIC_OUT_A1SS", "TIC_OUT_A2MS", "TIC_OUT_A2DS", "TIC_OUT_A2AS", "TIC_OUT_A2SS", "TIC_OUT_A2LTS", "TIC_OUT_A2GTS", "TIC_OUT_A2LES", "TIC_OUT_A2GES", "TIC_OUT_A2EQS", "TIC_OUT_A2NES", "TIC_OUT_A3S", "TIC_OUT_A4S", "TIC_OUT_A5S", "TIC_OUT_A6S", "TIC_SYS_GPARS", "TIC_SYS_PPARS", "TIC_SYS_GPARBLKS", "TIC_USF_A4S", "TIC_USF_OUT_A4S", "TIC_STD_A4S", "TIC_STD_OUT_A4S", "TIC_TRS_A6B", "TIC_OUT_A2AT", "TIC_OUT_A2ST", "TIC_OUT_A6T"}},
    {293, {"TIC_A5", "TIC_PA5", "TIC_P1", "TIC_P2", "TIC_SYS_GPAR", "TIC_PA5B", "TIC_PA5I", "TIC_PA5R", "TIC_PA5T", "TIC_PA5M", "TIC_PA5S", "TIC_PA6B", "TIC_PA6I", "TIC_PA6R", "TIC_PA6T", "TIC_PA6M", "TIC_PA6S"}},
    {310, {"TIC_OUT_PA5B", "TIC_OUT_PA5I", "TIC_OUT_PA5R", "TIC_OUT_PA5T", "TIC_OUT_PA5M", "TIC_OUT_PA5S", "TIC_OUT_PA6B", "TIC_OUT_PA6I", "TIC_OUT_PA6R", "TIC_OUT_PA6T", "TIC_OUT_PA6M", "TIC_OUT_PA6S", "TIC_TRS_PA5B", "TIC_TRS_PA6B"}},
    {324, {"TIC_SYS_PPAR", "TIC_FBL_CALL", "TIC_STD_FBL_CALL", "TIC_RBIT_SINT", "TIC_WBIT_SINT", "TIC_RBIT_DINT", "TIC_WBIT_DINT", "TIC_OUT_RBIT_SINT", "TIC_OUT_WBIT_SINT", "TIC_OUT_RBIT_DINT", "TIC_OUT_WBIT_DINT", "TIC_MEM_CPY", "TIC_MEM_CPYAAFF", "TIC_MEM_CPYVA"}},
    {341, {"TIC_BNDCHK_DINT", "TIC_CSTK_PUSH", "TIC_CSTK_POP", "TIC_I1_LGPOS", "TIC_I1_LGNEG", "TIC_C1B_LGPOS", "TIC_C1B_LGNEG", "TIC_C2B_LGPOS", "TIC_C2B_LGNEG", "TIC_SEQ_A4B", "TIC_SYS_PADAC", "TIC_SYS_PAGSTART", "TIC_SYS_PAGKILL", "TIC_SYS_PAGFREEZE", "TIC_SYS_PAGRST", "TIC_SYS_PAGSTATUS"}},
    {357, {"TIC_A2MUSI", "TIC_A2DUSI", "TIC_A2AUSI", "TIC_A2SUSI", "TIC_A2LTUSI", "TIC_A2GTUSI", "TIC_A2LEUSI", "TIC_A2GEUSI", "TIC_A2EQUSI", "TIC_A2NEUSI", "TIC_A3USI", "TIC_A4USI", "TIC_A5USI", "TIC_A6USI", "TIC_P1USI", "TIC_TRS_A2LTUSI", "TIC_TRS_A2GTUSI", "TIC_TRS_A2LEUSI", "TIC_TRS_A2GEUSI", "TIC_TRS_A2EQUSI", "TIC_TRS_A2NEUSI", "TIC_OUT_A2MUSI", "TIC_OUT_A2DUSI", "TIC_OUT_A2AUSI", "TIC_OUT_A2SUSI", "TIC_OUT_A2LTUSI", "TIC_OUT_A2GTUSI", "TIC_OUT_A2LEUSI", "TIC_OUT_A2GEUSI", "TIC_OUT_A2EQUSI", "TIC_OUT_A2NEUSI", "TIC_OUT_A3USI", "TIC_OUT_A4USI", "TIC_OUT_A5USI", "TIC_OUT_A6USI", "TIC_SYS_GPARUSI", "TIC_SYS_PPARUSI", "TIC_SYS_GPARBLKUSI", "TIC_USF_A4USI", "TIC_USF_OUT_A4USI", "TIC_STD_A4USI", "TIC_STD_OUT_A4USI"}},
    {399, {"TIC_A1SINT", "TIC_A2MINT", "TIC_A2DINT", "TIC_A2AINT", "TIC_A2SINT", "TIC_A2LTINT", "TIC_A2GTINT", "TIC_A2LEINT", "TIC_A2GEINT", "TIC_A2EQINT", "TIC_A2NEINT", "TIC_A3INT", "TIC_A4INT", "TIC_A5INT", "TIC_A6INT", "TIC_P1INT", "TIC_TRS_A2LTINT", "TIC_TRS_A2GTINT", "TIC_TRS_A2LEINT", "TIC_TRS_A2GEINT", "TIC_TRS_A2EQINT", "TIC_TRS_A2NEINT", "TIC_OUT_A1SINT", "TIC_OUT_A2MINT", "TIC_OUT_A2DINT", "TIC_OUT_A2AINT", "TIC_OUT_A2SINT", "TIC_OUT_A2LTINT", "TIC_OUT_A2GTINT", "TIC_OUT_A2LEINT", "TIC_OUT_A2GEINT", "TIC_OUT_A2EQINT", "TIC_OUT_A2NEINT", "TIC_OUT_A3INT", "TIC_OUT_A4INT", "TIC_OUT_A5INT", "TIC_OUT_A6INT", "TIC_SYS_GPARINT", "TIC_SYS_PPARINT", "TIC_SYS_GPARBLKINT", "TIC_USF_A4INT", "TIC_USF_OUT_A4INT", "TIC_STD_A4INT", "TIC_STD_OUT_A4INT"}},
    {443, {"TIC_A2MUIN", "TIC_A2DUIN", "TIC_A2AUIN", "TIC_A2SUIN", "TIC_A2LTUIN", "TIC_A2GTUIN", "TIC_A2LEUIN", "TIC_A2GEUIN", "TIC_A2EQUIN", "TIC_A2NEUIN", "TIC_A3UIN", "TIC_A4UIN", "TIC_A5UIN", "TIC_A6UIN", "TIC_P1UIN", "TIC_TRS_A2LTUIN", "TIC_TRS_A2GTUIN", "TIC_TRS_A2LEUIN", "TIC_TRS_A2GEUIN", "TIC_TRS_A2EQUIN", "TIC_TRS_A2NEUIN", "TIC_OUT_A2MUIN", "TIC_OUT_A2DUIN", "TIC_OUT_A2AUIN", "TIC_OUT_A2SUIN", "TIC_OUT_A2LTUIN", "TIC_OUT_A2GTUIN", "TIC_OUT_A2LEUIN", "TIC_OUT_A2GEUIN", "TIC_OUT_A2EQUIN", "TIC_OUT_A2NEUIN", "TIC_OUT_A3UIN", "TIC_OUT_A4UIN", "TIC_OUT_A5UIN"}},
    {478, {"TIC_OUT_A6UIN", "TIC_SYS_GPARUIN", "TIC_SYS_PPARUIN", "TIC_SYS_GPARBLKUIN", "TIC_USF_A4UIN", "TIC_USF_OUT_A4UIN", "TIC_STD_A4UIN", "TIC_STD_OUT_A4UIN"}},
    {486, {"TIC_A2MUDI", "TIC_A2DUDI", "TIC_A2AUDI", "TIC_A2SUDI", "TIC_A2LTUDI", "TIC_A2GTUDI", "TIC_A2LEUDI", "TIC_A2GEUDI", "TIC_A2EQUDI", "TIC_A2NEUDI", "TIC_A3UDI", "TIC_A4UDI", "TIC_A5UDI", "TIC_A6UDI", "TIC_P1UDI", "TIC_TRS_A2LTUDI", "TIC_TRS_A2GTUDI", "TIC_TRS_A2LEUDI", "TIC_TRS_A2GEUDI", "TIC_TRS_A2EQUDI", "TIC_TRS_A2NEUDI", "TIC_OUT_A2MUDI", "TIC_OUT_A2DUDI", "TIC_OUT_A2AUDI", "TIC_OUT_A2SUDI", "TIC_OUT_A2LTUDI", "TIC_OUT_A2GTUDI", "TIC_OUT_A2LEUDI", "TIC_OUT_A2GEUDI", "TIC_OUT_A2EQUDI", "TIC_OUT_A2NEUDI", "TIC_OUT_A3UDI", "TIC_OUT_A4UDI", "TIC_OUT_A5UDI", "TIC_OUT_A6UDI", "TIC_SYS_GPARUDI", "TIC_SYS_PPARUDI", "TIC_SYS_GPARBLKUDI", "TIC_USF_A4UDI", "TIC_USF_OUT_A4UDI", "TIC_STD_A4UDI", "TIC_STD_OUT_A4UDI"}},
    {528, {"TIC_A1SLIN", "TIC_A2MLIN", "TIC_A2DLIN", "TIC_A2ALIN", "TIC_A2SLIN", "TIC_A2LTLIN", "TIC_A2GTLIN", "TIC_A2LELIN", "TIC_A2GELIN", "TIC_A2EQLIN", "TIC_A2NELIN", "TIC_A3LIN", "TIC_A4LIN", "TIC_A5LIN", "TIC_A6LIN", "TIC_P1LIN", "TIC_TRS_A2LTLIN", "TIC_TRS_A2GTLIN", "TIC_TRS_A2LELIN", "TIC_TRS_A2GELIN", "TIC_TRS_A2EQLIN", "TIC_TRS_A2NELIN", "TIC_OUT_A1SLIN", "TIC_OUT_A2MLIN", "TIC_OUT_A2DLIN", "TIC_OUT_A2ALIN", "TIC_OUT_A2SLIN", "TIC_OUT_A2LTLIN", "TIC_OUT_A2GTLIN", "TIC_OUT_A2LELIN", "TIC_OUT_A2GELIN", "TIC_OUT_A2EQLIN", "TIC_OUT_A2NELIN", "TIC_OUT_A3LIN", "TIC_OUT_A4LIN", "TIC_OUT_A5LIN", "TIC_OUT_A6LIN", "TIC_SYS_GPARLIN", "TIC_SYS_PPARLIN", "TIC_SYS_GPARBLKLIN", "TIC_USF_A4LIN", "TIC_USF_OUT_A4LIN", "TIC_STD_A4LIN", "TIC_STD_OUT_A4LIN"}},
    {572, {"TIC_A2MULI", "TIC_A2DULI", "TIC_A2AULI", "TIC_A2SULI", "TIC_A2LTULI", "TIC_A2GTULI", "TIC_A2LEULI", "TIC_A2GEULI", "TIC_A2EQULI", "TIC_A2NEULI", "TIC_A3ULI", "TIC_A4ULI", "TIC_A5ULI", "TIC_A6ULI", "TIC_P1ULI", "TIC_TRS_A2LTULI", "TIC_TRS_A2GTULI", "TIC_TRS_A2LEULI", "TIC_TRS_A2GEULI", "TIC_TRS_A2EQULI", "TIC_TRS_A2NEULI", "TIC_OUT_A2MULI", "TIC_OUT_A2DULI", "TIC_OUT_A2AULI", "TIC_OUT_A2SULI", "TIC_OUT_A2LTULI", "TIC_OUT_A2GTULI", "TIC_OUT_A2LEULI", "TIC_OUT_A2GEULI", "TIC_OUT_A2EQULI", "TIC_OUT_A2NEULI", "TIC_OUT_A3ULI", "TIC_OUT_A4ULI", "TIC_OUT_A5ULI", "TIC_OUT_A6ULI", "TIC_SYS_GPARULI", "TIC_SYS_PPARULI", "TIC_SYS_GPARBLKULI", "TIC_USF_A4ULI", "TIC_USF_OUT_A4ULI", "TIC_STD_A4ULI", "TIC_STD_OUT_A4ULI"}},
    {614, {"TIC_A2LTDAT", "TIC_A2GTDAT", "TIC_A2LEDAT", "TIC_A2GEDAT", "TIC_A2EQDAT", "TIC_A2NEDAT", "TIC_A3DAT", "TIC_A4DAT", "TIC_A5DAT", "TIC_A6DAT", "TIC_P1DAT", "TIC_TRS_A2LTDAT", "TIC_TRS_A2GTDAT", "TIC_TRS_A2LEDAT", "TIC_TRS_A2GEDAT", "TIC_TRS_A2EQDAT", "TIC_TRS_A2NEDAT", "TIC_OUT_A2LTDAT", "TIC_OUT_A2GTDAT", "TIC_OUT_A2LEDAT", "TIC_OUT_A2GEDAT", "TIC_OUT_A2EQDAT", "TIC_OUT_A2NEDAT", "TIC_OUT_A3DAT", "TIC_OUT_A4DAT", "TIC_OUT_A5DAT", "TIC_OUT_A6DAT", "TIC_SYS_GPARDAT", "TIC_SYS_PPARDAT", "TIC_SYS_GPARBLKDAT", "TIC_USF_A4DAT", "TIC_USF_OUT_A4DAT", "TIC_STD_A4DAT", "TIC_STD_OUT_A4DAT", "TIC_SYS_SUBDAT", "TIC_OUT_SUBDAT"}},
    {650, {"TIC_A1SLRE", "TIC_A2MLRE", "TIC_A2DLRE", "TIC_A2ALRE", "TIC_A2SLRE", "TIC_A2LTLRE", "TIC_A2GTLRE", "TIC_A2LELRE", "TIC_A2GELRE", "TIC_A2EQLRE", "TIC_A2NELRE", "TIC_A3LRE", "TIC_A4LRE", "TIC_A5LRE", "TIC_A6LRE"}},
    {666, {"TIC_P1LRE", "TIC_TRS_A2LTLRE", "TIC_TRS_A2GTLRE", "TIC_TRS_A2LELRE", "TIC_TRS_A2GELRE", "TIC_TRS_A2EQLRE", "TIC_TRS_A2NELRE", "TIC_OUT_A1SLRE", "TIC_OUT_A2MLRE", "TIC_OUT_A2DLRE", "TIC_OUT_A2ALRE", "TIC_OUT_A2SLRE", "TIC_OUT_A2LTLRE", "TIC_OUT_A2GTLRE", "TIC_OUT_A2LELRE", "TIC_OUT_A2GELRE", "TIC_OUT_A2EQLRE", "TIC_OUT_A2NELRE", "TIC_OUT_A3LRE", "TIC_OUT_A4LRE", "TIC_OUT_A5LRE", "TIC_OUT_A6LRE", "TIC_SYS_GPARLRE", "TIC_SYS_PPARLRE", "TIC_SYS_GPARBLKLRE", "TIC_USF_A4LRE", "TIC_USF_OUT_A4LRE", "TIC_STD_A4LRE", "TIC_STD_OUT_A4LRE"}},
    {695, {"TIC_PA5USI", "TIC_PA5INT", "TIC_PA5UIN", "TIC_PA5UDI", "TIC_PA5LIN", "TIC_PA5ULI", "TIC_PA5DAT", "TIC_PA5LRE", "TIC_PA6USI", "TIC_PA6INT", "TIC_PA6UIN", "TIC_PA6UDI", "TIC_PA6LIN", "TIC_PA6ULI", "TIC_PA6DAT", "TIC_PA6LRE", "TIC_OUT_PA5USI", "TIC_OUT_PA5INT", "TIC_OUT_PA5UIN", "TIC_OUT_PA5UDI", "TIC_OUT_PA5LIN", "TIC_OUT_PA5ULI", "TIC_OUT_PA5DAT", "TIC_OUT_PA5LRE", "TIC_OUT_PA6USI", "TIC_OUT_PA6INT", "TIC_OUT_PA6UIN", "TIC_OUT_PA6UDI", "TIC_OUT_PA6LIN", "TIC_OUT_PA6ULI", "TIC_OUT_PA6DAT", "TIC_OUT_PA6LRE"}},
    {727, {"TIC_RBIT_USINT", "TIC_WBIT_USINT", "TIC_RBIT_INT", "TIC_WBIT_INT", "TIC_RBIT_UINT", "TIC_WBIT_UINT", "TIC_RBIT_UDINT", "TIC_WBIT_UDINT", "TIC_RBIT_LINT", "TIC_WBIT_LINT", "TIC_RBIT_ULINT", "TIC_WBIT_ULINT", "TIC_OUT_RBIT_USINT", "TIC_OUT_WBIT_USINT", "TIC_OUT_RBIT_INT", "TIC_OUT_WBIT_INT", "TIC_OUT_RBIT_UINT", "TIC_OUT_WBIT_UINT", "TIC_OUT_RBIT_UDINT", "TIC_OUT_WBIT_UDINT", "TIC_OUT_RBIT_LINT", "TIC_OUT_WBIT_LINT", "TIC_OUT_RBIT_ULINT", "TIC_OUT_WBIT_ULINT"}},
    {751, {"TIC_SYS_PAGSTART_EXT", "TIC_SYS_PAGRST_EXT"}},
    {753, {"TIC_A2GTS_EN", "TIC_A2GTUSI_EN", "TIC_A2GTINT_EN", "TIC_A2GTUIN_EN", "TIC_A2GTI_EN", "TIC_A2GTUDI_EN", "TIC_A2GTLIN_EN", "TIC_A2GTULI_EN", "TIC_A2GTDAT_EN", "TIC_A2GTT_EN", "TIC_A2GTM_EN", "TIC_A2GTR_EN", "TIC_A2GTLRE_EN", "TIC_A2GES_EN", "TIC_A2GEUSI_EN", "TIC_A2GEINT_EN", "TIC_A2GEUIN_EN", "TIC_A2GEI_EN", "TIC_A2GEUDI_EN", "TIC_A2GELIN_EN", "TIC_A2GEULI_EN", "TIC_A2GEDAT_EN", "TIC_A2GET_EN", "TIC_A2GEM_EN", "TIC_A2GER_EN", "TIC_A2GELRE_EN", "TIC_A2LTS_EN", "TIC_A2LTUSI_EN", "TIC_A2LTINT_EN", "TIC_A2LTUIN_EN", "TIC_A2LTI_EN", "TIC_A2LTUDI_EN", "TIC_A2LTLIN_EN", "TIC_A2LTULI_EN", "TIC_A2LTDAT_EN", "TIC_A2LTT_EN", "TIC_A2LTM_EN", "TIC_A2LTR_EN", "TIC_A2LTLRE_EN", "TIC_A2LES_EN", "TIC_A2LEUSI_EN", "TIC_A2LEINT_EN", "TIC_A2LEUIN_EN", "TIC_A2LEI_EN", "TIC_A2LEUDI_EN", "TIC_A2LELIN_EN", "TIC_A2LEULI_EN", "TIC_A2LEDAT_EN", "TIC_A2LET_EN", "TIC_A2LEM_EN", "TIC_A2LER_EN", "TIC_A2LELRE_EN", "TIC_A2EQB_EN", "TIC_A2EQS_EN", "TIC_A2EQUSI_EN", "TIC_A2EQINT_EN", "TIC_A2EQUIN_EN", "TIC_A2EQI_EN", "TIC_A2EQUDI_EN", "TIC_A2EQLIN_EN", "TIC_A2EQULI_EN", "TIC_A2EQDAT_EN", "TIC_A2EQT_EN", "TIC_A2EQM_EN", "TIC_A2EQR_EN", "TIC_A2EQLRE_EN", "TIC_A2NEB_EN", "TIC_A2NES_EN", "TIC_A2NEUSI_EN", "TIC_A2NEINT_EN", "TIC_A2NEUIN_EN", "TIC_A2NEI_EN", "TIC_A2NEUDI_EN", "TIC_A2NELIN_EN", "TIC_A2NEULI_EN", "TIC_A2NEDAT_EN", "TIC_A2NET_EN", "TIC_A2NEM_EN", "TIC_A2NER_EN", "TIC_A2NELRE_EN"}},
    {833, {"TIC_A2AS_EN", "TIC_A2AUSI_EN", "TIC_A2AINT_EN", "TIC_A2AUIN_EN", "TIC_A2AI_EN", "TIC_A2AUDI_EN", "TIC_A2ALIN_EN", "TIC_A2AULI_EN"}},
    {842, {"TIC_A2AT_EN", "TIC_A2AM_EN", "TIC_A2AR_EN", "TIC_A2ALRE_EN", "TIC_A2MS_EN", "TIC_A2MUSI_EN", "TIC_A2MINT_EN", "TIC_A2MUIN_EN", "TIC_A2MI_EN", "TIC_A2MUDI_EN", "TIC_A2MLIN_EN", "TIC_A2MULI_EN", "TIC_A2MR_EN", "TIC_A2MLRE_EN", "TIC_A2SS_EN", "TIC_A2SUSI_EN", "TIC_A2SINT_EN", "TIC_A2SUIN_EN", "TIC_A2SI_EN", "TIC_A2SUDI_EN", "TIC_A2SLIN_EN", "TIC_A2SULI_EN", "TIC_A2ST_EN", "TIC_A2SR_EN", "TIC_A2SLRE_EN", "TIC_A2DS_EN", "TIC_A2DUSI_EN", "TIC_A2DINT_EN", "TIC_A2DUIN_EN", "TIC_A2DI_EN", "TIC_A2DUDI_EN", "TIC_A2DLIN_EN", "TIC_A2DULI_EN", "TIC_A2DR_EN", "TIC_A2DLRE_EN"}},
    {2304, {"TIC_PA6", "TIC_VA_INCPVA", "TIC_VA_INCVA"}},
};

// Short names of the TIC data types in the entry rows below.
enum : uint8_t {
    // An unscoped enum over uint8_t, so that the names convert to the type field of the rows
    // without a cast.
    B = TIC_T_BOOL, DI = TIC_T_DINT, R = TIC_T_REAL, T = TIC_T_TIME, M = TIC_T_STRING, NIL = TIC_T_NIL,
    // NONE is what FindTic uses for an instruction whose CI type is 0, so rows listed under NONE
    // are the ones a typeless instruction can match.
    FATHER = TIC_T_FATHER, CHILD = TIC_T_CHILD, NONE = TIC_T_NONE, SELF = TIC_T_SELF, SI = TIC_T_SINT,
    IN = TIC_T_INT, USI = TIC_T_USINT, UIN = TIC_T_UINT, UDI = TIC_T_UDINT, LI = TIC_T_LINT, ULI = TIC_T_ULINT,
    DAT = TIC_T_DATE, LR = TIC_T_LREAL,
};

// One cell of a row: the code an instruction gets when its data type is this one.
struct TypedCode {
    // A TIC data type number, not the CI one; FindTic converts the instruction's type with
    // TradType before it compares.
    uint8_t type;
    // Becomes the key of the entry in the table, so a code belongs in one place across kOrdinary
    // and kOthers; Add would replace the earlier entry.
    uint16_t code;
};

// Ordinary instructions (kind 1): CI class, treatment, operator, and the
// code of each data type.
struct OrdinaryRow {
    // The class number that the plain classifier has to return for the instruction to reach this
    // row.
    uint8_t ci;
    // One of the values GetTypTrt returns for an instruction: 1 or 2 normally, 4 to 6 for an
    // indexed access as told by gcob::IsTypVaIndexing.
    uint8_t treatment;
    // An operator number from kOperators, or 99 where no operator takes part. The 99 has to agree
    // with TIC_NO_OPERATOR, which FindTic puts in the key when the instruction has no operator.
    uint8_t oper;
    // A type may appear twice in a row. Class 4 lists BOOL with 50 and with 350: the translation
    // yields the lower code, 50, while 350 can still be looked up by its number.
    std::vector<TypedCode> codes;
};
// For example, class 2 with treatment 1 and operator 1 on a DINT gives code 8, TIC_A2AI. A
// combination that has no cell here has no code, and FindTic answers 0 for it.
const std::vector<OrdinaryRow> kOrdinary = {
    {1, 1, 2, {{DI, 1}, {R, 2}, {SI, 245}, {IN, 399}, {LI, 528}, {LR, 650}}},
    {1, 1, 5, {{B, 3}}},
    {1, 2, 5, {{B, 77}}},
    {2, 1, 1, {{DI, 8}, {R, 9}, {T, 10}, {M, 11}, {SI, 248}, {USI, 359}, {IN, 402}, {UIN, 445}, {UDI, 488}, {LI, 531}, {ULI, 574}, {LR, 653}}},
    {2, 1, 2, {{DI, 12}, {R, 13}, {T, 14}, {SI, 249}, {USI, 360}, {IN, 403}, {UIN, 446}, {UDI, 489}, {LI, 532}, {ULI, 575}, {LR, 654}}},
    {2, 1, 3, {{DI, 4}, {R, 5}, {SI, 246}, {USI, 357}, {IN, 400}, {UIN, 443}, {UDI, 486}, {LI, 529}, {ULI, 572}, {LR, 651}}},
    {2, 1, 4, {{DI, 6}, {R, 7}, {SI, 247}, {USI, 358}, {IN, 401}, {UIN, 444}, {UDI, 487}, {LI, 530}, {ULI, 573}, {LR, 652}}},
    {2, 1, 6, {{DI, 15}, {R, 16}, {T, 17}, {M, 18}, {SI, 250}, {USI, 361}, {IN, 404}, {UIN, 447}, {UDI, 490}, {LI, 533}, {ULI, 576}, {DAT, 614}, {LR, 655}}},
    {2, 1, 7, {{DI, 19}, {R, 20}, {T, 21}, {M, 22}, {SI, 251}, {USI, 362}, {IN, 405}, {UIN, 448}, {UDI, 491}, {LI, 534}, {ULI, 577}, {DAT, 615}, {LR, 656}}},
    {2, 1, 8, {{DI, 23}, {R, 24}, {T, 25}, {M, 26}, {SI, 252}, {USI, 363}, {IN, 406}, {UIN, 449}, {UDI, 492}, {LI, 535}, {ULI, 578}, {DAT, 616}, {LR, 657}}},
    {2, 1, 9, {{DI, 27}, {R, 28}, {T, 29}, {M, 30}, {SI, 253}, {USI, 364}, {IN, 407}, {UIN, 450}, {UDI, 493}, {LI, 536}, {ULI, 579}, {DAT, 617}, {LR, 658}}},
    {2, 1, 10, {{DI, 31}, {R, 32}, {T, 33}, {M, 34}, {B, 35}, {SI, 254}, {USI, 365}, {IN, 408}, {UIN, 451}, {UDI, 494}, {LI, 537}, {ULI, 580}, {DAT, 618}, {LR, 659}}},
    {2, 1, 11, {{DI, 36}, {R, 37}, {T, 38}, {M, 39}, {B, 40}, {SI, 255}, {USI, 366}, {IN, 409}, {UIN, 452}, {UDI, 495}, {LI, 538}, {ULI, 581}, {DAT, 619}, {LR, 660}}},
    {2, 1, 12, {{B, 41}}},
    {2, 1, 13, {{B, 43}}},
    {2, 1, 14, {{B, 42}}},
    {2, 2, 6, {{DI, 78}, {R, 79}, {T, 80}, {M, 81}, {SI, 261}, {USI, 372}, {IN, 415}, {UIN, 458}, {UDI, 501}, {LI, 544}, {ULI, 587}, {DAT, 625}, {LR, 667}}},
    {2, 2, 7, {{DI, 82}, {R, 83}, {T, 84}, {M, 85}, {SI, 262}, {USI, 373}, {IN, 416}, {UIN, 459}, {UDI, 502}, {LI, 545}, {ULI, 588}, {DAT, 626}, {LR, 668}}},
    {2, 2, 8, {{DI, 86}, {R, 87}, {T, 88}, {M, 89}, {SI, 263}, {USI, 374}, {IN, 417}, {UIN, 460}, {UDI, 503}, {LI, 546}, {ULI, 589}, {DAT, 627}, {LR, 669}}},
    {2, 2, 9, {{DI, 90}, {R, 91}, {T, 92}, {M, 93}, {SI, 264}, {USI, 375}, {IN, 418}, {UIN, 461}, {UDI, 504}, {LI, 547}, {ULI, 590}, {DAT, 628}, {LR, 670}}},
    {2, 2, 10, {{DI, 94}, {R, 95}, {T, 96}, {M, 97}, {B, 98}, {SI, 265}, {USI, 376}, {IN, 419}, {UIN, 462}, {UDI, 505}, {LI, 548}, {ULI, 591}, {DAT, 629}, {LR, 671}}},
    {2, 2, 11, {{DI, 99}, {R, 100}, {T, 101}, {M, 102}, {B, 103}, {SI, 266}, {USI, 377}, {IN, 420}, {UIN, 463}, {UDI, 506}, {LI, 549}, {ULI, 592}, {DAT, 630}, {LR, 672}}},
    {2, 2, 12, {{B, 104}}},
    {2, 2, 13, {{B, 106}}},
    {2, 2, 14, {{B, 105}}},
    {3, 1, 99, {{B, 44}, {DI, 45}, {R, 46}, {T, 47}, {M, 48}, {SI, 256}, {USI, 367}, {IN, 410}, {UIN, 453}, {UDI, 496}, {LI, 539}, {ULI, 582}, {DAT, 620}, {LR, 661}}},
    {3, 2, 99, {{B, 107}}},
    {4, 1, 99, {{NIL, 49}, {B, 50}, {DI, 51}, {R, 52}, {T, 53}, {M, 54}, {SI, 257}, {B, 350}, {USI, 368}, {IN, 411}, {UIN, 454}, {UDI, 497}, {LI, 540}, {ULI, 583}, {DAT, 621}, {LR, 662}}},
    {4, 2, 99, {{B, 108}}},
    {5, 1, 99, {{B, 55}, {DI, 56}, {R, 57}, {T, 58}, {M, 59}, {SI, 258}, {USI, 369}, {IN, 412}, {UIN, 455}, {UDI, 498}, {LI, 541}, {ULI, 584}, {DAT, 622}, {LR, 663}}},
    {5, 2, 99, {{B, 109}}},
    {5, 4, 99, {{NIL, 293}, {B, 298}, {DI, 299}, {R, 300}, {T, 301}, {M, 302}, {SI, 303}, {USI, 695}, {IN, 696}, {UIN, 697}, {UDI, 698}, {LI, 699}, {ULI, 700}, {DAT, 701}, {LR, 702}}},
    {5, 5, 99, {{B, 322}}},
    {5, 6, 99, {{B, 310}, {DI, 311}, {R, 312}, {T, 313}, {M, 314}, {SI, 315}, {USI, 711}, {IN, 712}, {UIN, 713}, {UDI, 714}, {LI, 715}, {ULI, 716}, {DAT, 717}, {LR, 718}}},
    {6, 1, 99, {{B, 60}, {DI, 61}, {R, 62}, {T, 63}, {M, 64}, {SI, 259}, {USI, 370}, {IN, 413}, {UIN, 456}, {UDI, 499}, {LI, 542}, {ULI, 585}, {DAT, 623}, {LR, 664}}},
    {6, 2, 99, {{B, 289}}},
    {6, 4, 99, {{B, 304}, {DI, 305}, {R, 306}, {T, 307}, {M, 308}, {SI, 309}, {USI, 703}, {IN, 704}, {UIN, 705}, {UDI, 706}, {LI, 707}, {ULI, 708}, {DAT, 709}, {LR, 710}}},
    {6, 5, 99, {{B, 323}}},
    {6, 6, 99, {{B, 316}, {DI, 317}, {R, 318}, {T, 319}, {M, 320}, {SI, 321}, {USI, 719}, {IN, 720}, {UIN, 721}, {UDI, 722}, {LI, 723}, {ULI, 724}, {DAT, 725}, {LR, 726}}},
    {7, 1, 99, {{B, 65}, {B, 346}, {B, 347}}},
    {8, 1, 99, {{B, 66}, {B, 348}, {B, 349}}},
    {9, 1, 99, {{NONE, 67}, {NONE, 344}, {NONE, 345}}},
    {10, 1, 99, {{NONE, 68}}},
    {11, 1, 99, {{CHILD, 69}, {FATHER, 70}, {B, 71}, {DI, 72}, {R, 73}, {T, 74}, {M, 75}, {SELF, 243}, {SI, 260}, {NIL, 295}, {USI, 371}, {IN, 414}, {UIN, 457}, {UDI, 500}, {LI, 543}, {ULI, 586}, {DAT, 624}, {LR, 666}}},
    {12, 1, 99, {{NONE, 76}}},
    {31, 1, 99, {{NONE, 342}}},
    {32, 1, 99, {{NONE, 343}}},
    {45, 1, 6, {{SI, 779}, {USI, 780}, {IN, 781}, {UIN, 782}, {DI, 783}, {UDI, 784}, {LI, 785}, {ULI, 786}, {DAT, 787}, {T, 788}, {M, 789}, {R, 790}, {LR, 791}}},
    {45, 1, 7, {{SI, 753}, {USI, 754}, {IN, 755}, {UIN, 756}, {DI, 757}, {UDI, 758}, {LI, 759}, {ULI, 760}, {DAT, 761}, {T, 762}, {M, 763}, {R, 764}, {LR, 765}}},
    {45, 1, 8, {{SI, 792}, {USI, 793}, {IN, 794}, {UIN, 795}, {DI, 796}, {UDI, 797}, {LI, 798}, {ULI, 799}, {DAT, 800}, {T, 801}, {M, 802}, {R, 803}, {LR, 804}}},
    {45, 1, 9, {{SI, 766}, {USI, 767}, {IN, 768}, {UIN, 769}, {DI, 770}, {UDI, 771}, {LI, 772}, {ULI, 773}, {DAT, 774}, {T, 775}, {M, 776}, {R, 777}, {LR, 778}}},
    {45, 1, 10, {{B, 805}, {SI, 806}, {USI, 807}, {IN, 808}, {UIN, 809}, {DI, 810}, {UDI, 811}, {LI, 812}, {ULI, 813}, {DAT, 814}, {T, 815}, {M, 816}, {R, 817}, {LR, 818}}},
    {45, 1, 11, {{B, 819}, {SI, 820}, {USI, 821}, {IN, 822}, {UIN, 823}, {DI, 824}, {UDI, 825}, {LI, 826}, {ULI, 827}, {DAT, 828}, {T, 829}, {M, 830}, {R, 831}, {LR, 832}}},
    {46, 1, 1, {{SI, 833}, {USI, 834}, {IN, 835}, {UIN, 836}, {DI, 837}, {UDI, 838}, {LI, 839}, {ULI, 840}, {T, 842}, {M, 843}, {R, 844}, {LR, 845}}},
    {46, 1, 2, {{SI, 856}, {USI, 857}, {IN, 858}, {UIN, 859}, {DI, 860}, {UDI, 861}, {LI, 862}, {ULI, 863}, {T, 864}, {R, 865}, {LR, 866}}},
    {46, 1, 3, {{SI, 846}, {USI, 847}, {IN, 848}, {UIN, 849}, {DI, 850}, {UDI, 851}, {LI, 852}, {ULI, 853}, {R, 854}, {LR, 855}}},
    {46, 1, 4, {{SI, 867}, {USI, 868}, {IN, 869}, {UIN, 870}, {DI, 871}, {UDI, 872}, {LI, 873}, {ULI, 874}, {R, 875}, {LR, 876}}},
};

// Entries of the other kinds: kind, CI class, treatment, and for kinds 7,
// 8 and 9 the data type (operator 99).
struct OtherEntry {
    // The key of the entry; as in kOrdinary it has to be unique over both lists.
    uint16_t code;
    // Groups the entries so that equal classes of different groups do not collide: the kind is
    // part of every look-up key. FindTic gets it from kGenres.
    int32_t kind;
    // 0 where the entries of a kind are not told apart by class; the genre's row in kGenres must
    // then have entryClass0 set.
    uint8_t ci;
    // Takes part in every look-up, so a call that inverts its result needs a row of its own, as
    // 196 and 198 show for class 22.
    uint8_t treatment;
    // Read for kinds 7, 8 and 9 only; the constructor ignores the 0 in the other rows.
    uint8_t type;
};
// Where rows share kind, class and treatment, the translation reaches the lowest code: 187 and 352
// are both kind 2, class 13, treatment 1, and 187 is the answer. Kinds 0, 8 and 11 have no row in
// kGenres, so matching does not yield them; their entries serve the look-ups by code.
const std::vector<OtherEntry> kOthers = {
    {234, 0, 0, 1, 0},
    // SFC control calls.
    {187, 2, 13, 1, 0}, {188, 2, 14, 1, 0}, {189, 2, 15, 1, 0}, {190, 2, 16, 1, 0}, {352, 2, 13, 1, 0},
    {353, 2, 15, 1, 0}, {354, 2, 14, 1, 0}, {355, 2, 16, 1, 0}, {751, 2, 43, 1, 0}, {752, 2, 44, 1, 0},
    // Timer calls.
    {191, 3, 18, 1, 0}, {192, 3, 19, 1, 0},
    // System calls.
    {193, 4, 17, 1, 0}, {194, 4, 20, 1, 0}, {195, 4, 21, 1, 0}, {196, 4, 22, 1, 0}, {197, 4, 23, 1, 0},
    {356, 4, 17, 1, 0}, {198, 4, 22, 2, 0}, {199, 4, 23, 2, 0},
    // Conversions and the date difference.
    {205, 5, 0, 1, 0}, {206, 5, 0, 2, 0}, {648, 6, 0, 1, 0},
    // Function calls of C functions.
    {210, 7, 4, 1, B}, {211, 7, 4, 1, DI}, {212, 7, 4, 1, R}, {213, 7, 4, 1, M}, {214, 7, 4, 1, T},
    {285, 7, 4, 1, SI}, {395, 7, 4, 1, USI}, {439, 7, 4, 1, IN}, {482, 7, 4, 1, UIN}, {524, 7, 4, 1, UDI},
    {568, 7, 4, 1, LI}, {610, 7, 4, 1, ULI}, {644, 7, 4, 1, DAT}, {691, 7, 4, 1, LR}, {215, 7, 4, 2, B},
    // Parameter access.
    {170, 8, 0, 1, B}, {171, 8, 0, 1, DI}, {172, 8, 0, 1, R}, {173, 8, 0, 1, T}, {174, 8, 0, 1, M},
    {175, 8, 0, 1, B}, {176, 8, 0, 1, DI}, {177, 8, 0, 1, R}, {178, 8, 0, 1, T}, {179, 8, 0, 1, M},
    {180, 8, 0, 2, B}, {181, 8, 0, 1, B}, {182, 8, 0, 1, DI}, {183, 8, 0, 1, R}, {184, 8, 0, 1, T},
    {185, 8, 0, 1, M}, {186, 8, 0, 2, B}, {282, 8, 0, 1, SI}, {283, 8, 0, 1, SI}, {284, 8, 0, 1, SI},
    {297, 8, 0, 1, NIL}, {392, 8, 0, 1, USI}, {393, 8, 0, 1, USI}, {394, 8, 0, 1, USI}, {436, 8, 0, 1, IN},
    {437, 8, 0, 1, IN}, {438, 8, 0, 1, IN}, {479, 8, 0, 1, UIN}, {480, 8, 0, 1, UIN}, {481, 8, 0, 1, UIN},
    {521, 8, 0, 1, UDI}, {522, 8, 0, 1, UDI}, {523, 8, 0, 1, UDI}, {565, 8, 0, 1, LI}, {566, 8, 0, 1, LI},
    {567, 8, 0, 1, LI}, {607, 8, 0, 1, ULI}, {608, 8, 0, 1, ULI}, {609, 8, 0, 1, ULI}, {641, 8, 0, 1, DAT},
    {642, 8, 0, 1, DAT}, {643, 8, 0, 1, DAT}, {688, 8, 0, 1, LR}, {689, 8, 0, 1, LR}, {690, 8, 0, 1, LR},
    // Standard function calls.
    {221, 9, 0, 1, B}, {222, 9, 0, 1, DI}, {223, 9, 0, 1, R}, {224, 9, 0, 1, M}, {225, 9, 0, 1, T},
    {287, 9, 0, 1, SI}, {397, 9, 0, 1, USI}, {441, 9, 0, 1, IN}, {484, 9, 0, 1, UIN}, {526, 9, 0, 1, UDI},
    {570, 9, 0, 1, LI}, {612, 9, 0, 1, ULI}, {646, 9, 0, 1, DAT}, {693, 9, 0, 1, LR}, {226, 9, 0, 2, B},
    // Block calls and step activity.
    {325, 10, 4, 1, 0}, {208, 11, 0, 1, 0}, {209, 11, 0, 1, 0}, {351, 11, 0, 1, 0}, {326, 12, 0, 1, 0},
};

// CI classes of codes without an entry that readers still need.
struct FixedClass {
    // A code whose class GetCodeCi must know without relying on an entry.
    uint16_t code;
    // The class GetCodeCi returns for it; it takes precedence over the class in an entry.
    uint8_t ci;
};
// 294 and 296 are TIC_PA5 and TIC_P2, which FindTic picks by name and not by matching, so they
// need no entry but do need a class. 295 also has an entry in kOrdinary, with the same class 11;
// keep the two in step.
const FixedClass kFixedClasses[] = {{294, 5}, {295, 11}, {296, 11}, {2304, 6}};

// Which entry kind each translation genre reaches, and which CI class and
// operator its entries are matched with (0 for "the instruction's").
struct Genre {
    // The number a classifier carries in kClassifiers. 0 is reserved for an instruction that no
    // classifier took and must not get a row.
    uint8_t genre;
    // The kind of the entries to search, as given to their constructor; the numbering differs from
    // that of the genres, for instance genre 6 searches kind 7.
    int32_t kind;
    bool byType;       // the data type takes part in the match
    bool entryClass0;  // the entries carry CI class 0
};
// Genres 5, 8, 9 and 12 search entries that were stored with class 0, although their classifiers
// return a class other than 0. Without entryClass0 the key would carry that class and find
// nothing. A genre may use byType only if its kind is built with a type, which the constructor
// does for kinds 1, 7, 8 and 9.
const Genre kGenres[] = {
    {1, 1, true, false},  {2, 2, false, false}, {3, 3, false, false}, {4, 4, false, false},
    {5, 5, false, true},  {6, 7, true, false},  {7, 10, false, false}, {8, 9, true, true},
    {9, 12, false, true}, {12, 6, false, true},
};

// A text for display only; it is no mnemonic, so FindCode gives 0 for it.
const char* const kUnknown = "UNKNOWN";
// Has to be at least the highest code in kMnemonics, now 2304 + 2, because NamesByCode sizes its
// vector from it and stores by index without a check. Raise it together with any run that goes
// further.
constexpr uint32_t kLastCode = 2306;

// Built once, on the first call, from the runs; after that a name is found by plain indexing.
const std::vector<const char*>& NamesByCode() {
    static const std::vector<const char*> names = [] {
        // A null pointer marks a code without a name. The extra element makes kLastCode itself a
        // valid index.
        std::vector<const char*> v(kLastCode + 1, nullptr);
        for (const MnemonicRun& run : kMnemonics)
            for (size_t i = 0; i < run.names.size(); ++i) v[run.first + i] = run.names[i];
        return v;
    }();
    return names;
}

// The inverse of NamesByCode, also built on the first call. The string_view keys point at the
// string literals of kMnemonics, which live as long as the program, so no text is copied.
const std::unordered_map<std::string_view, uint16_t>& CodesByName() {
    static const std::unordered_map<std::string_view, uint16_t> codes = [] {
        std::unordered_map<std::string_view, uint16_t> m;
        const std::vector<const char*>& names = NamesByCode();
        // Codes go up and emplace keeps what is already there, so if a mnemonic were listed twice
        // it would mean its lower code.
        for (size_t code = 0; code < names.size(); ++code)
            if (names[code]) m.emplace(names[code], static_cast<uint16_t>(code));
        return m;
    }();
    return codes;
}

using gcob_tic::Format;

}  // namespace

// ---------------------------------------------------------------- types

const std::vector<GCOB_TicType>& GCOB_TicTypes() { return kTicTypes; }

// Returns a pointer into the constant list, which the caller must not free and which stays valid
// for the rest of the run.
const GCOB_TicType* GCOB_FindTicType(uint8_t tic) {
    for (const GCOB_TicType& t : kTicTypes)
        if (t.tic == tic) return &t;
    // An unknown type gives null, so the result has to be tested before use.
    return nullptr;
}

// ---------------------------------------------------------------- entries

void TicIns::Trace(const std::string& label) const {
    // Room for 254 characters and the terminator, the same length to which cls_gcob0tic::Trace
    // cuts its text.
    char text[255];
    // snprintf cuts an overlong label and still terminates the text, in which case the numbers
    // behind the label are what gets lost.
    std::snprintf(text, sizeof text, "(%s) : Ci %d Typtrt %d", label.c_str(), m_ucCodeCi, m_ucTypTrt);
    cls_gcob0tic::Trace(text);
}

// Accepts just the treatments that GetTypTrt can produce: 1, 2, 4, 5 and 6. Another value, 3
// included, is traced and the entry keeps the treatment it had; the caller is not told.
void TicIns::PutTypTrt(uint8_t treatment) {
    if (treatment == 1 || treatment == 2 || (treatment >= 4 && treatment <= 6)) {
        m_ucTypTrt = treatment;
        return;
    }
    cls_gcob0tic::Trace(Format("TicIns::PutTypTrt : trt (%d) not managed", treatment));
}

// All four values must agree; the kind is not compared here and has to be part of the caller's
// search. IndexEntries calls this with the entry's own values, which agree by definition, to learn
// whether the entry takes part in matching by operator.
bool TicOperIns::Match(uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) const {
    return oper == m_ucOper && type == m_ucTypData && ci == GetCodeCi() && treatment == GetTypTrt();
}

// Goes through the checking setters one by one. A refused value leaves its own field as it was
// while the others are still set, so a bad row shows up as a trace line and an entry that matches
// something unintended.
void TicOperIns::Set(uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) {
    PutOper(oper);
    PutTypData(type);
    PutCodeCi(ci);
    PutTypTrt(treatment);
}

void TicOperIns::Trace(const std::string& label) const {
    // Same limit as in TicIns::Trace; here the type, treatment and operator follow the label and
    // are cut first.
    char text[255];
    std::snprintf(text, sizeof text, "(%s) : Ci %d TypData %d Typtrt %d Oper %d", label.c_str(), GetCodeCi(),
                  m_ucTypData, GetTypTrt(), m_ucOper);
    cls_gcob0tic::Trace(text);
}

// The range is the 19 types of kTicTypes, so a new type needs this limit raised. Type 0 is
// refused, which is why the constructor does not pass the 0 of the untyped rows through here.
void TicOperIns::PutTypData(uint8_t type) {
    if (type >= 1 && type <= 19) {
        m_ucTypData = type;
        return;
    }
    cls_gcob0tic::Trace(Format("gcob0tic : class TicOperIns : PutTypData : typ (%d) not managed", type));
}

// The operator numbers of kOperators, plus the marker for "no operator". A refused number is
// traced and the field keeps its value.
void TicOperIns::PutOper(uint8_t oper) {
    if ((oper >= 1 && oper <= 14) || oper == TIC_NO_OPERATOR) {
        m_ucOper = oper;
        return;
    }
    cls_gcob0tic::Trace(Format("gcob0tic : class TicOperIns : PutOper : op (%d) not managed", oper));
}

// ---------------------------------------------------------------- the table

cls_gcob0tic::cls_gcob0tic() {
    // Every cell of an ordinary row becomes an entry of its own, of kind 1, that repeats the row's
    // class, treatment and operator.
    for (const OrdinaryRow& row : kOrdinary) {
        for (const TypedCode& c : row.codes) {
            auto entry = std::make_unique<TicOperIns>(1);
            entry->Set(row.oper, c.type, row.ci, row.treatment);
            // Ownership passes to the table; entry is empty after this call.
            Add(c.code, std::move(entry));
        }
    }
    for (const OtherEntry& e : kOthers) {
        // These kinds are matched with, or describe, a data type and so need the larger entry
        // class; the rest are told apart by class and treatment alone.
        const bool withOperator = e.kind == 7 || e.kind == 8 || e.kind == 9;
        std::unique_ptr<TicIns> entry =
            withOperator ? std::make_unique<TicOperIns>(e.kind) : std::make_unique<TicIns>(e.kind);
        if (withOperator) {
            // These calls have no operator of their own, and FindTic leaves the marker in place
            // for every genre but 1, so the keys agree.
            entry->Set(TIC_NO_OPERATOR, e.type, e.ci, e.treatment);
        } else {
            // Only the two fields that every entry has; the row's type 0 is left out because it is
            // not a valid type number.
            entry->PutCodeCi(e.ci);
            entry->PutTypTrt(e.treatment);
        }
        Add(e.code, std::move(entry));
    }
    // Must come after the last Add: the indexes are filled here from the finished entries, and Add
    // does not update them.
    IndexEntries();
}

namespace {
// The key of the translation's look-ups: kind, operator, data type, CI
// class and treatment (a look-up by class has operator and type 0).
uint64_t TicMatchKey(int32_t kind, uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) {
    // Each part has its own bits: kind from 32 up, operator 24 to 31, type 16 to 23, class 8 to
    // 15, treatment 0 to 7. Kind 2, class 13, treatment 1 gives 0x200000D01. The parts are widened
    // to 64 bits before the shift, since 32 places would not fit an int, and the kind goes through
    // uint32_t so that a negative one cannot spread its sign.
    return static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32 |
           static_cast<uint64_t>(oper) << 24 | static_cast<uint64_t>(type) << 16 |
           static_cast<uint64_t>(ci) << 8 | treatment;
}
}  // namespace

// Replaces a scan over all entries for each instruction by two hash look-ups prepared once.
// emplace does not overwrite, so the walk in code order decides which of several equal entries the
// translation returns.
void cls_gcob0tic::IndexEntries() {
    // The entries in code order: the first code of a key is its lowest.
    for (const auto& [code, entry] : m_entries) {
        // Copied out first because the same four values serve both as the arguments of Match and
        // as parts of the key.
        const uint8_t oper = entry->GetOper(), type = entry->GetTypData();
        const uint8_t ci = entry->GetCodeCi(), treatment = entry->GetTypTrt();
        // An entry without an operator matches nothing by operator.
        if (entry->Match(oper, type, ci, treatment))
            m_byOperator.emplace(TicMatchKey(entry->GetKind(), oper, type, ci, treatment), code);
        // Every entry goes in here, with operator and type left out. Entries that differ only in
        // those two fall on one key and the lowest code stays, so this index suits only genres
        // that are not matched by type.
        m_byClass.emplace(TicMatchKey(entry->GetKind(), 0, 0, ci, treatment), code);
    }
}

// byType chooses the index and with it which arguments count: without it, oper and type are
// ignored. The result is the lowest code that fits, or 0.
uint16_t cls_gcob0tic::MatchingCode(int32_t kind, bool byType, uint8_t oper, uint8_t type,
                                    uint8_t ci, uint8_t treatment) const {
    const auto& index = byType ? m_byOperator : m_byClass;
    // The key has to be built exactly as in IndexEntries, zeros for operator and type included, or
    // the look-up misses.
    auto it = byType ? index.find(TicMatchKey(kind, oper, type, ci, treatment))
                     : index.find(TicMatchKey(kind, 0, 0, ci, treatment));
    // 0 can stand for "not found" because no row of the lists uses it as a code.
    return it == index.end() ? 0 : it->second;
}

// The one table that all generators share; it is built on the first call and constant afterwards.
// The lists it reads are filled during this unit's static initialisation, so the first call has to
// come after that.
const cls_gcob0tic& cls_gcob0tic::Shared() {
    static const cls_gcob0tic table;
    return table;
}

// Takes over the entry. If the code is already present, the old entry is destroyed and the later
// one counts, which means a row of kOthers beats one of kOrdinary.
void cls_gcob0tic::Add(uint16_t code, std::unique_ptr<TicIns> entry) { m_entries[code] = std::move(entry); }

// Cuts the text to 254 characters before the trace sees it; the prefix comes on top of that.
void cls_gcob0tic::Trace(const std::string& text) { QzCTrace_CTrace().Trace("TIC :" + text.substr(0, 254)); }

// Looks at the low 16 bits only, so 0x10008 finds the entry of code 8. The table keeps ownership,
// and null means the code has no entry, even if it has a name.
const TicIns* cls_gcob0tic::GetTic(uint32_t code) const {
    auto it = m_entries.find(static_cast<uint16_t>(code));
    return it == m_entries.end() ? nullptr : it->second.get();
}

// Walks the whole table on each call. Add replaces duplicates, so a code is counted once however
// often it was listed.
size_t cls_gcob0tic::EntryCount(int32_t kind) const {
    size_t n = 0;
    for (const auto& [code, entry] : m_entries)
        if (entry->GetKind() == kind) ++n;
    return n;
}

// The fixed classes come first, as most of those codes have no entry to ask. A result of 0 does
// not prove that the code is undefined: 234 and the conversions have entries whose class is 0.
uint8_t cls_gcob0tic::GetCodeCi(uint32_t code) const {
    for (const FixedClass& f : kFixedClasses)
        if (f.code == static_cast<uint16_t>(code)) return f.ci;
    const TicIns* entry = GetTic(code);
    return entry ? entry->GetCodeCi() : 0;
}

// Leads from a code back to the CI descriptor: code 8 has operator 1 and gives 0x200100A0. 0 means
// no entry, an entry without an operator field, or an operator without a descriptor.
uint32_t cls_gcob0tic::GetOperCi(uint32_t code) const {
    const TicIns* entry = GetTic(code);
    if (!entry) return 0;
    const int32_t kind = entry->GetKind();
    // Only entries of these kinds are built with an operator field, so the others are answered
    // before it is read.
    if (kind != 1 && kind != 7 && kind != 8 && kind != 9) return 0;
    // An entry that holds the "no operator" marker, such as code 44, also gets here; CodeOperCi
    // finds no row for it, writes a trace line and returns 0.
    return CodeOperCi(entry->GetOper());
}

// Works from the names alone and needs no table. Bits above the low 16 are ignored.
std::string cls_gcob0tic::GetName(uint32_t code) {
    const uint32_t key = code & 0xFFFF;
    const std::vector<const char*>& names = NamesByCode();
    // The size test must stay in front of the indexing, because codes go up to 65535 and the
    // vector ends at kLastCode. Code 235 is inside but has no name, so it too gives the fallback.
    return key < names.size() && names[key] ? names[key] : kUnknown;
}

// The match is exact, including case. A name that is not listed gives 0, which callers would pass
// on as "no code", so a misspelt literal shows up only when it is used.
uint16_t cls_gcob0tic::FindCode(std::string_view mnemonic) {
    const auto& codes = CodesByName();
    auto it = codes.find(mnemonic);
    return it == codes.end() ? 0 : it->second;
}

// Counts distinct mnemonics, not table entries: 110, for example, has a name but no entry.
size_t cls_gcob0tic::DefinedCodeCount() { return CodesByName().size(); }

// ---------------------------------------------------------------- mappings

uint8_t cls_gcob0tic::TradType(uint32_t ciType) {
    // Only the low byte of the CI type counts; higher bits are dropped before the comparison.
    const uint8_t ci = static_cast<uint8_t>(ciType);
    // The nameless row of kTicTypes has CI type 0, and the test for 0 keeps it from matching. CI
    // type 11 gives TIC_T_INT, while 0 ends in the trace below; FindTic therefore handles type 0
    // itself.
    for (const GCOB_TicType& t : kTicTypes)
        if (t.ci == ci && ci != 0) return t.tic;
    Trace(Format("gcob0tic : TradType : type (%d) not managed", ci));
    return 0;
}

// The result 0 is no valid operator number and no entry carries it, so an unknown descriptor makes
// the later match fail instead of picking a wrong code.
uint8_t cls_gcob0tic::TradOper(uint32_t descriptor) {
    for (const TicOperator& o : kOperators)
        if (o.descriptor == descriptor) return o.oper;
    Trace(Format("gcob0tic : TradOper : oper (%lx) not managed", static_cast<long>(descriptor)));
    return 0;
}

// The way back from TradOper, for readers of finished code; TIC_NO_OPERATOR has no row and so
// gives 0 with a trace line.
uint32_t cls_gcob0tic::CodeOperCi(uint8_t oper) {
    for (const TicOperator& o : kOperators)
        if (o.oper == oper) return o.descriptor;
    Trace(Format("gcob0tic : CodeOperCi : oper (%d) not managed", oper));
    return 0;
}

// Gives the same set as the kind 2 rows of kOthers; a new SFC control code has to be added in both
// places.
bool cls_gcob0tic::IsSfcActionCode(uint32_t code) {
    const uint16_t c = static_cast<uint16_t>(code);
    return (c >= 187 && c <= 190) || (c >= 352 && c <= 355) || c == 751 || c == 752;
}

// The two codes of kind 3, start and stop; keep them in step with kOthers.
bool cls_gcob0tic::IsTimerCode(uint32_t code) {
    const uint16_t c = static_cast<uint16_t>(code);
    return c == 191 || c == 192;
}

// The second range, 201 to 204, consists of codes that have names but no table entry, so this
// answer cannot be replaced by a test of the entry's kind.
bool cls_gcob0tic::IsSysCallCode(uint32_t code) {
    const uint16_t c = static_cast<uint16_t>(code);
    return (c >= 193 && c <= 199) || (c >= 201 && c <= 204);
}

// ---------------------------------------------------------------- translation

namespace {

// The classifiers in the order that decides the class and the genre.
struct Classifier {
    // Returns the instruction's CI class, or 0 when the instruction is not of this sort and the
    // next classifier should try. The called symbol is handed in so that it is not looked up again
    // each time.
    uint8_t (*classify)(const cls_gclb0cin&, const cls_gclb0smb* called);
    // The row of kGenres to use once this classifier has accepted the instruction.
    uint8_t genre;
};
// The first function that returns something other than 0 decides, so the order matters wherever
// two of them could accept the same call. Each genre used here needs a row in kGenres, or its
// instructions end up without a code.
const Classifier kClassifiers[] = {
    {gcob::GetPlainCode, 1},      {gcob::GetSfcControlCode, 2}, {gcob::GetTimerCode, 3},
    {gcob::GetSystemCode, 4},     {gcob::GetConversionCode, 5}, {gcob::IsSubDateDateCall, 12},
    {gcob::IsCFunctionCall, 6},   {gcob::IsStdFunctionCall, 8}, {gcob::IsUserBlockCall, 7},
    {gcob::IsStdBlockCall, 9},
};

}  // namespace

namespace {

// The first classifier that takes the instruction: its class and genre.
const Classifier* ClassifierOf(const cls_gclb0cin& ci, uint8_t& ciClass) {
    // The called symbol is looked up once for all of them.
    const cls_gclb0smb* called = ci.CalledSymbol();
    // The assignment inside the test is intended: ciClass takes the class of the classifier that
    // accepted, and is 0 after one that declined.
    for (const Classifier& c : kClassifiers)
        if ((ciClass = c.classify(ci, called)) != 0) return &c;
    // Nobody took the instruction; ciClass is then 0 from the last attempt.
    return nullptr;
}

// Turns "no classifier" into genre 0 and reports it, so callers need no null test of their own.
uint8_t GenreOf(const Classifier* classifier) {
    if (classifier) return classifier->genre;
    cls_gcob0tic::Trace("cls_gcob0tic : GenreTic : case not managed");
    return 0;
}

}  // namespace

// Gives 0 without a trace line when no classifier accepts; GenreTic does trace in that case.
uint8_t cls_gcob0tic::GetCi(const cls_gclb0cin& ci) const {
    uint8_t c = 0;
    ClassifierOf(ci, c);
    return c;
}

// Repeats the whole walk over the classifiers. FindTic needs class and genre together and so calls
// ClassifierOf directly.
uint8_t cls_gcob0tic::GenreTic(const cls_gclb0cin& ci) const {
    uint8_t c = 0;
    return GenreOf(ClassifierOf(ci, c));
}

uint8_t cls_gcob0tic::GetTypTrt(const cls_gclb0cin& ci) const {
    // For an indexed access _m_ucTrans goes before _m_ucOutVar: with both set the treatment is 5,
    // with only the second 6, with neither 4.
    if (gcob::IsTypVaIndexing(ci)) return ci._m_ucTrans ? 5 : ci._m_ucOutVar ? 6 : 4;
    // Outside indexed accesses _m_ucOutVar has no influence on the treatment.
    return ci._m_ucTrans ? 2 : 1;
}

// Special cases are settled first by name, the rest by a match in the table; two checks at the end
// may still withdraw or replace the code. A result of 0 means that the instruction cannot be
// translated, and the instruction is dumped before it is returned.
uint16_t cls_gcob0tic::FindTic(const cls_gclb0cin& ci) const {
    // The class and the genre come from one walk over the classifiers.
    uint8_t c = 0;
    const Classifier* classifier = ClassifierOf(ci, c);
    const uint8_t t = GetTypTrt(ci);
    const uint8_t g = GenreOf(classifier);
    uint16_t k = 0;
    if (gcob::IsByAddressPush(ci, c)) {
        // An address push does not depend on the data type in the way table rows do, so its code
        // is fetched by name: 296 for CI type 9 or a held address, 295 otherwise.
        k = ci.GetType() == 9 || gcob::IsHeldAddressPush(ci) ? FindCode("TIC_P2") : FindCode("TIC_P1");
    } else if (c == CI_BOUNDCHK) {
        // Code 341 has a name but no entry, so a match in the table could not find it.
        k = FindCode("TIC_BNDCHK_DINT");
    } else {
        // Stays null for genre 0; k then remains 0 and the common failure path below handles it.
        const Genre* genre = nullptr;
        for (const Genre& candidate : kGenres)
            if (candidate.genre == g) genre = &candidate;
        if (genre) {
            // The marker is the default because every row without an operator was stored with it;
            // starting from 0 would match none of them.
            uint8_t d = 0, o = TIC_NO_OPERATOR;
            if (genre->byType) {
                const uint8_t type = ci.GetType();
                // TradType refuses 0, so a missing type is mapped here. This is how the rows under
                // NONE are reached, such as class 9 with code 67.
                d = type == 0 ? static_cast<uint8_t>(TIC_T_NONE) : TradType(type);
            }
            // Only plain instructions carry an operator, and -1 says that this one has none. For
            // calls the field is left alone and the marker stays.
            if (g == 1 && ci._m_lOper != -1) o = TradOper(ci.GetCiOperatorDescriptor(ci._m_lOper));
            const uint8_t entryClass = genre->entryClass0 ? 0 : c;
            // Take a plain instruction of class 2 with CI type 1, descriptor 0x200100A0 and no
            // inversion: d is TIC_T_DINT, o is 1, t is 1 and the kind is 1, which gives code 8.
            k = MatchingCode(genre->kind, genre->byType, o, d, entryClass, t);
        }
        if (k == 0) {
            // Writes out the instruction itself, since the trace lines of TradType and TradOper
            // name only the value they refused.
            ci.Dump("FindTic");
            return 0;
        }
    }
    // Classes 43 and 44 have matched 751 and 752 by now, as the match does not look at arguments;
    // -1 marks the argument as absent.
    if ((c == 43 || c == 44) && ci._m_lArg3 == -1) {
        // An extended start or reset needs its third argument; without it
        // the call has no code.
        ci.Dump("FindTic");
        return 0;
    }
    // Concerns only the untyped code 293, which becomes 294 when the base comes from a parameter.
    // Typed codes such as 299 fail the comparison with TIC_A5 and are returned unchanged.
    if (c == CI_A5 && t == 4 && g == 1 && k == FindCode("TIC_A5") && gcob::IsVaFromParam(ci)) return FindCode("TIC_PA5");
    return k;
}

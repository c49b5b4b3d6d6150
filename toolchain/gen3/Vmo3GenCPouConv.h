#pragma once
// The POU source converter of a generation-3 build: every POU source ".STF"
// becomes a ".LSF" file in the generation-3 form (other header and end
// lines, other graphic markers, the generation-3 names of the system
// operators and boxes). SFC charts are rebuilt as a grid of symbols with
// their step and transition declarations (Vmo3GenCPouConv::ConvertSfc).
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/gen3/Vmo3GenReport.h"

class Ruk_CObList;
class Ruk_CTPOU;

// POU kinds and languages of the POU rows.
enum : int32_t {
    VMO3_POU_PROGRAM = 1,
    VMO3_POU_FUNCTION = 2,
    VMO3_POU_FUNCTION_BLOCK = 3,
    VMO3_LANG_SFC = 1,
    VMO3_LANG_ST = 2,
    VMO3_LANG_IL = 3,
    VMO3_LANG_LD = 4,
    VMO3_LANG_FBD = 5,
    VMO3_LANG_C = 6,
    VMO3_LANG_FC = 7,
};

class Vmo3GenCPouConv : public Vmo3GenCReporter {
public:
    Vmo3GenCPouConv(ERR_CError* error, Tov_IBuildObserver* window);

    // Converts every POU of `pous` that has a row in `rows` (Ruk_CTPOU) into
    // `folder` (library mode: functions into "FNC", function blocks into
    // "FBL"). The step-variable check applies to `stepCheckPou`, or to every
    // POU when it is empty. 1 when every POU was converted without error.
    int32_t ConvertPous(const std::string& folder, const std::vector<DDI_CPouEntry*>& pous,
                        const Ruk_CObList& rows, int32_t libraryMode,
                        const std::string& stepCheckPou);

    // The chart text of the current POU from its source lines (after the
    // line ends were removed); 0 when a step name was refused.
    int32_t ConvertSfc(const std::vector<std::string>& source, std::string& out);

    // The post-passes on the lines of a converted file.
    static std::string NamePassLine(const std::string& line);
    static std::string CommentPassLine(const std::string& line);
    static std::string GraphicPassLine(const std::string& line);
    static std::string BoxPassLine(const std::string& line);

    // The POU that is being converted (name, end keyword).
    std::string m_strPouName;
    std::string m_strEndKeyword = "END_PROGRAM";

private:
    int32_t _ConvertOne(const DDI_CPouEntry& entry, const Ruk_CTPOU& row,
                        const std::string& output, const std::string& stepCheckPou);
    // The first pass of the languages copied line by line.
    static std::string _FirstPassText(const std::vector<std::string>& source, int32_t language,
                                      const std::string& endKeyword);
    static std::string _FirstPassFc(const std::vector<std::string>& source,
                                    const std::string& endKeyword);
    // Moves the output to ".TMP", rewrites it line by line and deletes the
    // ".TMP"; 0 when a file cannot be opened or written.
    int32_t _PostPass(const std::string& output, int32_t language, bool stepCheck);
};

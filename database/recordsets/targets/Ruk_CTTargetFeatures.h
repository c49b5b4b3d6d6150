#pragma once
// Ruk_CTTargetFeatures: the optional features of a target as six flags, and
// their text form "Label=Yes" / "Label=No". The project database keeps the
// one-line form (labels joined by ",") in the column [Features] of table
// "Target"; the programs that filter types, languages and options by target
// use this class by value.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"

class Ruk_CTTargetFeatures : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTTargetFeatures)

    // Ranks of the features (index of each flag).
    enum _Rank : int {
        RankLReal = 0,     // the 64-bit real type LREAL
        RankLInt = 1,      // the 64-bit types LINT, ULINT and LWORD
        RankUnsigned = 2,  // the extended integer types and DATE (see IsTypeEnabled)
        RankPassword = 3,  // the target's password option
        Rank6_1499 = 4,    // IEC 61499 function-block networks
        RankOptCode = 5,   // optimised code
        RankCount = 6
    };

    // Text styles: one line ("," between the features), several lines
    // ("\r\n" between them), several lines each indented by three blanks.
    enum _StringStyle : int { StyleOneLine = 0, StyleMultiLine = 1, StyleThreeIndent = 2 };

    static const char* const ms_LabelLReal;           // "FeatureLReal"
    static const char* const ms_LabelLInt;            // "FeatureLInt"
    static const char* const ms_LabelUnsigned;        // "FeatureUnsigned"
    static const char* const ms_LabelPassword;        // "FeaturePassword"
    static const char* const ms_Label6_1499;          // "Feature6_1499"
    static const char* const ms_LabelOptCode;         // "FeatureOptCode"
    static const char* const ms_ValueSep;             // "="
    static const char* const ms_ValueEnable;          // "Yes"
    static const char* const ms_ValueDisable;         // "No"
    static const char* const ms_LabelSepOneLine;      // ","
    static const char* const ms_LabelSepMultiLine;    // "\r\n"
    static const char* const ms_LabelSepThreeIndent;  // three blanks

    // Every feature enabled.
    Ruk_CTTargetFeatures() { SetDefaults(); }
    Ruk_CTTargetFeatures(const Ruk_CTTargetFeatures& other) : Ruk_CObject(other) { *this = other; }
    Ruk_CTTargetFeatures& operator=(const Ruk_CTTargetFeatures& other);

    bool operator==(const Ruk_CTTargetFeatures& other) const;
    bool operator!=(const Ruk_CTTargetFeatures& other) const { return !(*this == other); }

    void SetDefaults() { SetAllEnabled(); }
    void SetAllEnabled();
    void SetAllDisabled();

    // The flag of a rank (0 for a rank outside 0 to 5).
    int32_t IsFeature(int rank) const;
    // Stores the flag; 1 when it changed, else 0 (also for a rank outside
    // 0 to 5, which changes nothing).
    int SetFeature(int rank, int32_t value);

    int32_t IsFeatureLReal() const { return IsFeature(RankLReal); }
    int32_t IsFeatureLInt() const { return IsFeature(RankLInt); }
    int32_t IsFeatureUnsigned() const { return IsFeature(RankUnsigned); }
    int32_t IsFeaturePassword() const { return IsFeature(RankPassword); }
    int32_t IsFeature6_1499() const { return IsFeature(Rank6_1499); }
    int32_t IsFeatureOptCode() const { return IsFeature(RankOptCode); }
    int SetFeatureLReal(int32_t value) { return SetFeature(RankLReal, value); }
    int SetFeatureLInt(int32_t value) { return SetFeature(RankLInt, value); }
    int SetFeatureUnsigned(int32_t value) { return SetFeature(RankUnsigned, value); }
    int SetFeaturePassword(int32_t value) { return SetFeature(RankPassword, value); }
    int SetFeature6_1499(int32_t value) { return SetFeature(Rank6_1499, value); }
    int SetFeatureOptCode(int32_t value) { return SetFeature(RankOptCode, value); }

    // The label of a rank; null for a rank outside 0 to 5.
    static const char* GetLabel(int rank);
    // 1 and the rank when `label` is one of the six labels (case-blind);
    // 0 for any other text and for a null text.
    static int GetRank(const char* label, int& rank);
    static int GetRank(const std::string& label, int& rank) { return GetRank(label.c_str(), rank); }
    static int IsFeatureLabel(const char* label);
    static int IsFeatureLabel(const std::string& label) { return IsFeatureLabel(label.c_str()); }

    // Replaces `text` by the whole set in `style` (another style leaves the
    // text unchanged).
    void SaveInString(std::string& text, int style) const;
    // Replaces `text` by the line of one rank ("FeatureLInt=No"); a rank
    // outside 0 to 5 leaves the text unchanged.
    void SaveFeature(std::string& text, int rank) const;

    // Reads a whole set: every flag is cleared, then each line of the text
    // sets its feature. 1 when at least one line changed a flag. An empty
    // text or an unknown style returns 0 and changes nothing.
    int RestoreFromString(const std::string& text, int style);
    // Reads one "Label=Value" line: the flag becomes 1 for "Yes" (case-blind)
    // and 0 for any other value. 1 when the flag changed; 0 when it did not
    // or the line is no feature line.
    int RestoreFeature(const std::string& line);

    // 1 when a target with these features offers the elementary type `name`
    // (case-blind), else 0.
    int IsTypeEnabled(const std::string& name) const;
    // 1 when a variable, parameter or type element may be declared of type
    // `name` on such a target: an enabled type that is none of the generic
    // types of the standard functions' parameters (ANY, ANY_NUM ...).
    int IsDeclarableType(const std::string& name) const;

private:
    int32_t m_Flags[RankCount] = {1, 1, 1, 1, 1, 1};
};

#pragma once
// The revision log of a version-controlled project element: reading its
// fields and blocks, the records the history dialog lists, the tag of a
// revision and the log message a check-in writes.
#include <string>
#include <vector>

// The header of a revision log.
struct structHeader {
    std::string rcsFile, workingFile, head, branch, accessList, keywordSubstitution, totalRevisions,
        selectedRevisions, description;
};

// One revision of the log.
struct structDetails {
    int m_index = 0;  // position in the log, 0 for the first (newest)
    std::string revision, elementVersion, author, date, workbenchVersion, checkInType, comment, lines,
        password;
};

// The value after the first `label` up to the first `terminator` behind it;
// " " when the label or the terminator is missing or the value is empty.
// "date: " values are given in local time (Zam_LocalTimeOfUtc).
std::string Zam_ExtractField(const std::string& text, const std::string& label, char terminator);

// A universal time stamp "YYYY/MM/DD hh:mm:ss" as the local date and time of
// that instant in the same layout; any other text is returned unchanged.
std::string Zam_LocalTimeOfUtc(const std::string& stamp);

// The text from the n-th occurrence of `start` (counted from its first
// occurrence after the very beginning) up to the first `end` after it;
// `keepMarker` keeps the start marker in the result.
std::string Zam_ExtractSection(const std::string& text, const std::string& start, const std::string& end,
                               int n, bool keepMarker);

// The block of revision `working` exactly: "revision " + working followed by
// a line end or a blank, up to the next separator line; "" when absent.
std::string Zam_RevisionBlock(const std::string& log, const std::string& working);

// The header and the revision records of a whole log.
void Zam_ParseHistoryLog(const std::string& log, structHeader& header, std::vector<structDetails>& revisions);

// The tag of a record: the kind letter of its check-in type and its element
// version with '.' turned into '-' ("R1-3"); "" for an unknown type.
std::string Zam_HistoryTag(const structDetails& details);

// The log message of a check-in.
// The "PW:" field of a check-in of an element protected by a password whose
// stored form is `storedForm`: a check value ("H1" and 64 hex digits) that
// tells whether a typed password is that one, never the stored form itself,
// which is the key the element's files are scrambled with. Empty without a
// password.
std::string Zam_CheckInPasswordField(const std::string& storedForm);
// The key that unscrambles a revision whose log holds `field`, when `typed`
// is its password: the stored form of `typed`. A field written before check
// values (the stored form itself, or a check value of the password module)
// is its own key. Empty when `typed` is not the revision's password.
std::string Zam_RevisionKey(const std::string& field, const std::string& typed);
std::string Zam_CheckInMessage(const std::string& workbenchVersion, const std::string& password,
                               const std::string& type, const std::string& comment);

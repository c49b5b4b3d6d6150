#pragma once
// In-place editing of a tree item's label in the boxes of the architecture
// views: the typed text "name (* comment *)" renames the element.
#include <string>

class Zam_CDocArchitecture;
class Zam_CProjectElement;

// The end of a label edit: an empty text keeps the label; otherwise the
// name (before "(*", trailing blanks off) and the comment (between the
// first "(*" and the following "*)", blanks off both sides) are checked
// and, when they differ from the element's, applied as an undoable rename
// of the document. True when the label is accepted.
bool Zam_RenameFromLabel(const std::string& text, Zam_CDocArchitecture& document,
                         Zam_CProjectElement* element);
// Splits a label into name and comment as above.
void Zam_SplitLabel(const std::string& text, std::string& name, std::string& comment);

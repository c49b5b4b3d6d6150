#pragma once
// Names of level-2 blocks: a name cell or label holds a name, optionally
// followed by a comment between "(*" and "*)".
#include <string>
#include <vector>

class Lyrsf_CDoc;

namespace lyrsf_level2 {

// With "(*" and a "*)" after it: the comment between them (trimmed) and the
// name before "(*" (trimmed at its end); otherwise the whole text is the name.
void SplitNameComment(const std::string& text, std::string& name, std::string& comment);
// The name and, when there is one, " (*", the comment and "*)".
std::string JoinNameComment(const std::string& name, const std::string& comment);
// The upper-cased leading names of every named action block of every step.
std::vector<std::string> CollectChartActionNames(Lyrsf_CDoc* doc);
// Taken (compared in upper case): the name with the smallest number from 1
// on appended that is free; free: empty.
std::string ProposeFreeName(const std::string& name, const std::vector<std::string>& takenUpper);
std::string Upper(std::string text);

}  // namespace lyrsf_level2

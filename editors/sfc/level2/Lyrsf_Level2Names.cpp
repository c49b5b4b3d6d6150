#include "editors/sfc/level2/Lyrsf_Level2Names.h"

#include <algorithm>
#include <cctype>

#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/model/Lyrsf_CElt.h"

namespace lyrsf_level2 {

namespace {
std::string TrimBoth(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
std::string TrimEnd(const std::string& s) {
    const auto e = s.find_last_not_of(" \t\r\n");
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}
}  // namespace

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void SplitNameComment(const std::string& text, std::string& name, std::string& comment) {
    const auto open = text.find("(*");
    const auto close = open == std::string::npos ? open : text.find("*)", open + 2);
    if (close == std::string::npos) {
        name = text;
        comment.clear();
        return;
    }
    comment = TrimBoth(text.substr(open + 2, close - open - 2));
    name = TrimEnd(text.substr(0, open));
}

std::string JoinNameComment(const std::string& name, const std::string& comment) {
    return comment.empty() ? name : name + " (*" + comment + "*)";
}

std::vector<std::string> CollectChartActionNames(Lyrsf_CDoc* doc) {
    Lyrsf_CStringList names;
    if (doc)
        for (Lyrsf_CElt* e : doc->GetElements())
            if (auto* step = dynamic_cast<Lyrsf_CStep*>(e)) step->CollectActionNames(names);
    return {names.begin(), names.end()};
}

std::string ProposeFreeName(const std::string& name, const std::vector<std::string>& takenUpper) {
    const auto taken = [&](const std::string& n) {
        return std::find(takenUpper.begin(), takenUpper.end(), Upper(n)) != takenUpper.end();
    };
    if (!taken(name)) return {};
    for (int k = 1;; ++k)
        if (!taken(name + std::to_string(k))) return name + std::to_string(k);
}

}  // namespace lyrsf_level2

/*
 * Turns raw build output into the lines the list shows. Text arrives in two ways: live through
 * OnBuildOutput, or read from a file by LoadErrorFile, which first picks the lines that concern
 * the open POU. Both end in AddLine, which cuts or rearranges the text by its kind. Error lines go
 * through ErrorLine, which tries the form of chart objects before the general one. A double click
 * sends the shown text and the current source on as lineActivated.
 */
#include "editors/fc/Orkfc_CBuildBar.h"

#include <fstream>
#include <regex>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// What follows the first "::" of the text, or the whole text.
std::string AfterDoubleColon(const std::string& text) {
    const size_t at = text.find("::");
    return at == std::string::npos ? text : text.substr(at + 2);
}

// substr throws when the start lies beyond the end, so a text shorter than its prefix gives an
// empty string here.
std::string From(const std::string& text, size_t at) { return at < text.size() ? text.substr(at) : std::string(); }

// A compiler's line about a chart object, "2:<source>:<object number>:
// <a>,<b>:<object name>:<column>,<line>:<number>-<module>:<item>:<message>",
// in the form of the error file's lines, "Err <object name>: (<object
// number>:0) :<column>,<line>: <item>: <message>", which a double click
// follows to the object and the line of its code; empty for another line.
std::string ChartObjectLine(const std::string& text) {
    // The optional letter and colon keep a drive such as "C:" from counting as a field of its own.
    // "2:C:\p\a:7:10,20:T1:3,2:0001-0002:x:bad" gives "Err T1: (7:0) :3,2: x: bad"; the pair 10,20
    // and the module number are matched but dropped.
    static const std::regex element(
        R"(^\d+:(?:[A-Za-z]:)?[^:]*:(\d+):-?\d+,-?\d+:([^:]*):(-?\d+),(-?\d+):(?:\d{4}-\d{4}:)?([^:]*):(.*)$)");
    std::smatch m;
    if (!std::regex_match(text, m, element)) return {};
    return "Err " + m[2].str() + ": (" + m[1].str() + ":0) :" + m[3].str() + "," + m[4].str() + ": " + m[5].str() +
           ": " + m[6].str();
}

// "Err C(A,B):D" of a kind-2 line "<x>:<y>:<z>:A,B:C:D" (fields missing at
// the end are empty).
std::string ErrorLine(const std::string& text) {
    if (std::string line = ChartObjectLine(text); !line.empty()) return line;
    size_t at = 0;
    // Steps past three colons: "2:s:5:10,20:T1:msg" leaves "10,20:T1:msg". With fewer than three,
    // the rest is empty and so are the four fields.
    for (int i = 0; i < 3 && at != std::string::npos; ++i) {
        at = text.find(':', at);
        if (at != std::string::npos) ++at;
    }
    const std::string rest = at == std::string::npos ? std::string() : text.substr(at);
    const size_t comma = rest.find(',');
    const std::string a = rest.substr(0, comma);
    const std::string afterA = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    const size_t colon = afterA.find(':');
    const std::string b = afterA.substr(0, colon);
    const std::string afterB = colon == std::string::npos ? std::string() : afterA.substr(colon + 1);
    const size_t colonC = afterB.find(':');
    // The name keeps its own colon, so the result is "Err T1:(10,20):msg"; without a message it is
    // "Err T1(10,20):".
    const std::string c = colonC == std::string::npos ? afterB : afterB.substr(0, colonC + 1);
    const std::string d = colonC == std::string::npos ? std::string() : afterB.substr(colonC + 1);
    return "Err " + c + "(" + a + "," + b + "):" + d;
}

}  // namespace

Orkfc_CBuildBar::Orkfc_CBuildBar(QWidget* parent) : CBuildBar(parent) {
    m_pList->setObjectName(QString::number(kListId));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_pList, &CTraceList::lineDoubleClicked, this, [this](int row) {
        if (row < 0 || row >= m_pList->count()) return;
        // Sends the source set at the time of the click, not the one in force when the line was
        // added.
        emit lineActivated(m_pList->item(row)->text().toStdString(), m_strSource);
    });
}

void Orkfc_CBuildBar::AddLine(int kind, const std::string& text) {
    std::string line;
    bool scroll = true;
    switch (kind) {
        case 0:
        case 3: line = AfterDoubleColon(From(text, 3)); break;
        case 1:
            line = AfterDoubleColon(From(text, 2));
            scroll = false;
            break;
        case 2: line = ErrorLine(text); break;
        default: return;
    }
    m_pList->addItem(QString::fromStdString(line));
    if (scroll) m_pList->scrollToBottom();
    m_pList->clearSelection();
}

void Orkfc_CBuildBar::Clear() {
    // takeItem hands the item over without deleting it, so the delete is needed.
    for (int row = m_pList->count(); row-- > 0;) delete m_pList->takeItem(row);
    m_pList->update();
}

bool Orkfc_CBuildBar::LoadErrorFile(const std::string& pouPath) {
    // Cuts the last four characters: "/p/RES/MAIN.abc" gives the key "/p/RES/MAIN", and the file
    // read is "/p/RES/RES.err". A path of four characters or fewer gives an empty key, and then
    // only kind-3 lines are taken.
    const std::string key = pouPath.size() > 4 ? pouPath.substr(0, pouPath.size() - 4) : std::string();
    const std::string folder = plat::paths::DirName(pouPath);
    std::ifstream in(plat::paths::Join(folder, plat::paths::FileName(folder) + ".err"));
    if (!in) return false;
    Clear();
    bool added = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const int kind = line[0] - '0';
        bool take = kind == 3;
        if (kind == 1 || kind == 2) {
            const std::string named = From(line, 2);
            take = !key.empty() && named.size() >= key.size() &&
                   plat::text::EqualsNoCase(named.substr(0, key.size()), key);
        }
        if (!take) continue;
        AddLine(kind, line);
        added = true;
    }
    return added;
}

void Orkfc_CBuildBar::OnBuildOutput(int kind, const std::string& text) {
    std::string line = text;
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    AddLine(kind, line);
    // Comes after AddLine and does not depend on the kind: output that adds no line still brings
    // up a hidden bar.
    if (isHidden()) show();
}

QStringList Orkfc_CBuildBar::GetLines() const {
    QStringList lines;
    for (int row = 0; row < m_pList->count(); ++row) lines << m_pList->item(row)->text();
    return lines;
}

#include "workbench/shell/Zam_CBuildBar.h"

#include <QListWidgetItem>
#include <QPoint>
#include <QVariant>
#include <cctype>
#include <ctime>
#include <fstream>
#include <regex>
#include <string_view>

#include "projectmodel/Zam_CConfiguration.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CMainFrameQesh.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/shell/Zam_TextEditor.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// The item text of a line is kept in the list item's user data, and the
// source line it names beside it.
constexpr int kItemTextRole = Qt::UserRole + 1;
constexpr int kSourceLineRole = Qt::UserRole + 2;
constexpr int kSourceColumnRole = Qt::UserRole + 3;
constexpr int kChartObjectRole = Qt::UserRole + 4;
constexpr int kChartPointRole = Qt::UserRole + 5;
constexpr int kDiagramCellRole = Qt::UserRole + 6;

// Keeps what follows the first "::"; without one, drops the first character.
void KeepAfterScope(std::string& text) {
    size_t scope = text.find("::");
    if (scope != std::string::npos)
        text.erase(0, scope + 2);
    else if (!text.empty())
        text.erase(0, 1);
}

// The characters before position `p` (none when there is no such position)
// and the part after it (the whole text when there is none).
std::string Before(const std::string& text, size_t p) {
    return p == std::string::npos ? std::string() : text.substr(0, p);
}
std::string After(const std::string& text, size_t p) {
    return p == std::string::npos ? text : text.substr(p + 1);
}

void DropFirst(std::string& text, size_t count) { text.erase(0, std::min(count, text.size())); }

// The lines of a text POU's source file before its body, which the editor
// does not show and the messages do not count: the POU's first line, and for
// IL the language mark. The text editor shows the whole file.
constexpr int32_t kLanguageSfc = 1, kLanguageLd = 4, kLanguageFbd = 5;

int HeadingLines(int32_t language) {
    constexpr int32_t kLanguageSt = 2, kLanguageIl = 3;
    return language == kLanguageSt ? 1 : language == kLanguageIl ? 2 : 0;
}

// The parts of a compiler's error-list line.
struct ErrorListLine {
    std::string source;  // the POU's source path without extension ('/'), or a resource name
    std::string pou;
    std::string element;  // the chart object the message is in, when the POU is a flow chart
    int line = 0;        // 1-based; 0: not known
    int column = 0;      // 1-based; 0: not known
    int object = 0;      // the number of the chart object of a flow chart's message; 0: none
    int x = 0, y = 0;    // the place in the chart of an SFC element's message (0, 0: none)
    bool cell = false;   // column and line given (for a diagram, its cell: 0 is a first cell)
    std::string item;
    std::string message;
    bool warning = false;  // the compiler's warning, not an error
};

// A compiler's warning carries "WARNING " as its item, followed by the
// item it is about and the message: the line is a warning about that item.
constexpr std::string_view kWarningItem = "WARNING ";

void TakeWarningApart(ErrorListLine& line) {
    if (line.item != kWarningItem) return;
    line.warning = true;
    const size_t colon = line.message.find(':');
    if (colon == std::string::npos) {
        line.item.clear();
        return;
    }
    line.item = plat::text::Trim(std::string_view(line.message).substr(0, colon));
    line.message.erase(0, colon + 1);
}

// A compiler's error-list line (kinds 2 and 9) without its kind:
// "<source>:<pou>:<a>,<b>:<block>:<column>,<line>:<number>-<module>:<item>:<message>",
// or the shorter forms without the element part, without the position or
// without the number. <source> is the POU's source path (without extension)
// or the resource's name. Columns and lines are 1-based; 0 is unknown.
ErrorListLine ParseCompilerLine(const std::string& text) {
    static const std::string source = R"(((?:[A-Za-z]:)?[^:]*))";
    static const std::regex withElement("^" + source +
                                        R"(:([^:]*):(-?\d+),(-?\d+):([^:]*):(-?\d+),(-?\d+):(?:\d{4}-\d{4}:)?([^:]*):(.*)$)");
    static const std::regex withPosition("^" + source + R"(:(-?\d+),(-?\d+):\d{4}-\d{4}:([^:]*):(.*)$)");
    static const std::regex numbered("^" + source + R"(:\d{4}-\d{4}:([^:]*):(.*)$)");
    ErrorListLine out;
    std::smatch m;
    if (std::regex_match(text, m, withElement)) {
        out.source = m[1], out.pou = m[2], out.x = std::atoi(m[3].str().c_str()), out.y = std::atoi(m[4].str().c_str());
        out.element = m[5], out.column = std::atoi(m[6].str().c_str());
        out.line = std::atoi(m[7].str().c_str()), out.item = m[8], out.message = m[9];
        // A flow chart's messages carry the number of the chart object in
        // place of the POU: the POU is the source's, the object goes by its name.
        const bool objectNumber = !out.pou.empty() && out.pou.find_first_not_of("0123456789") == std::string::npos;
        if (objectNumber && out.source.find('/') != std::string::npos) {
            out.object = std::atoi(out.pou.c_str());
            if (out.element.empty()) out.element = "object " + out.pou;
            out.pou = plat::paths::FileName(plat::paths::ToNative(out.source));
        } else {
            out.element.clear();
        }
    } else if (std::regex_match(text, m, withPosition)) {
        out.source = m[1], out.column = std::atoi(m[2].str().c_str());
        out.line = std::atoi(m[3].str().c_str()), out.item = m[4], out.message = m[5];
        out.cell = true;
    } else if (std::regex_match(text, m, numbered)) {
        out.source = m[1], out.item = m[2], out.message = m[3];
    } else {
        size_t colon = text.find(':');
        out.message = colon == std::string::npos ? text : text.substr(colon + 1);
        return out;
    }
    TakeWarningApart(out);
    out.source = plat::paths::ToNative(out.source);
    if (out.pou.empty() && out.source.find('/') != std::string::npos)
        out.pou = plat::paths::FileName(out.source);
    if (out.pou.empty()) out.pou = out.source;
    return out;
}

// "<POU> (<chart object>) line <l>, column <c>: <message> (<item>)": the
// chart object of a flow chart only, the position parts only
// where known, the item only where the message does not already name it.
std::string CompilerLineText(const ErrorListLine& line) {
    std::string text = line.pou;
    if (!line.element.empty()) text += " (" + line.element + ")";
    if (line.line > 0) text += (text.empty() ? "line " : " line ") + std::to_string(line.line);
    if (line.line > 0 && line.column > 0) text += ", column " + std::to_string(line.column);
    std::string message = line.message.empty() ? line.item : line.message;
    if (line.warning) message = "Warning: " + message;
    const bool placeholder = line.item.find_first_not_of('.') == std::string::npos;
    if (!line.message.empty() && !placeholder && line.message.find(line.item) == std::string::npos)
        message += " (" + line.item + ")";
    return text.empty() ? message : text + ": " + message;
}

}  // namespace

Zam_CBuildBar::Zam_CBuildBar(QWidget* parent) : CBuildBar(parent) {
    m_pList->setObjectName(QStringLiteral("OutputList756"));
    connect(m_pList, &CTraceList::lineDoubleClicked, this,
            [this](int row) { OnDoubleClickLine(row); });
}

Zam_CBuildBar::~Zam_CBuildBar() = default;

Zam_CProject* Zam_CBuildBar::OpenProject() const {
    return m_pClient ? m_pClient->GetOpenProject() : nullptr;
}

void Zam_CBuildBar::AddListLine(const std::string& text, const std::string& itemText, int sourceLine,
                                int sourceColumn, int chartObject) {
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    // A line wider than the bar is read whole in its tool tip.
    item->setToolTip(item->text());
    if (!itemText.empty()) item->setData(kItemTextRole, QString::fromStdString(itemText));
    if (sourceLine > 0) item->setData(kSourceLineRole, sourceLine);
    if (sourceColumn > 0) item->setData(kSourceColumnRole, sourceColumn);
    if (chartObject > 0) item->setData(kChartObjectRole, chartObject);
    m_pList->addItem(item);
    // The newest line stays in view (the end of a build is its result).
    m_pList->scrollToBottom();
}

std::string Zam_CBuildBar::NormaliseItemText(const std::string& itemText) const {
    Zam_CProject* project = OpenProject();
    if (!project) return itemText;
    std::string folder, configuration, resource, pou;
    if (!zam_frame::QeshSplitFileName(itemText.substr(2), folder, configuration, resource, pou))
        return itemText;
    // The folder that the build wrote names the project's folder: its name
    // becomes the open project's name.
    std::string from = plat::paths::FileName(folder);
    if (from.empty()) return itemText;
    std::string to = project->GetName();
    std::string result = itemText;
    for (size_t at = result.find(from); at != std::string::npos;
         at = result.find(from, at + to.size()))
        result.replace(at, from.size(), to);
    return result;
}

void Zam_CBuildBar::AddLine(int kind, std::string text) {
    switch (kind) {
        case 0:
        case 3:
        case 7:
            DropFirst(text, 3);
            KeepAfterScope(text);
            AddListLine(text, {});
            break;
        case 1:
        case 8: {
            m_bErrorSeen = true;
            DropFirst(text, 2);
            std::string item;
            size_t p = text.find(':');
            const bool drive = text.size() >= 2 &&
                               std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
            if (drive) {
                // "X:<path>:<rest>": the drive's colon, then the one ending the path.
                item = "1:" + text.substr(0, p + 1);
                text.erase(0, p + 1);
                p = text.find(':');
                item += Before(text, p) + ".STF";
            } else if (p != 0 && p != std::string::npos) {
                // A path without a drive ends at the first colon.
                item = "1:" + text.substr(0, p) + ".STF";
            }
            if (!item.empty()) item = NormaliseItemText(item);
            text = After(text, p);
            KeepAfterScope(text);
            AddListLine(text, item);
            break;
        }
        case 4: {
            m_bErrorSeen = true;
            DropFirst(text, 2);
            size_t p = text.find(':');
            std::string item = "4:" + Before(text, p);
            text = After(text, p);
            AddListLine(text, item);
            break;
        }
        case 11: {
            std::string hmi = m_pClient ? m_pClient->GetHmiApplicationFile() : std::string();
            AddListLine(text, "5:" + hmi);
            break;
        }
        case 2:
        case 9: {
            // A compiler's message: POU, position and text; a double click
            // opens the POU's source at the line.
            DropFirst(text, 2);
            const ErrorListLine line = ParseCompilerLine(text);
            m_bErrorSeen |= kind == 2 && !line.warning;
            std::string item;
            if (line.source.find('/') != std::string::npos)
                item = NormaliseItemText("1:" + line.source + ".STF");
            AddListLine(CompilerLineText(line), item, line.line, line.column, line.object);
            if (line.x != 0 || line.y != 0)
                m_pList->item(m_pList->count() - 1)->setData(kChartPointRole, QPoint(line.x, line.y));
            if (line.cell)
                m_pList->item(m_pList->count() - 1)->setData(kDiagramCellRole, QPoint(line.column, line.line));
            break;
        }
        default:
            DisplayMessage(text);
            break;
    }
    m_pList->clearSelection();
    m_pList->update();
}

void Zam_CBuildBar::AddTextLine(const std::string& text) {
    // Shown where the bar is, as the protocol's lines are: a bar the user
    // hid stays hidden.
    AddListLine(text, {});
    m_pList->update();
}

void Zam_CBuildBar::AddShownTextLine(const std::string& text) {
    AddTextLine(text);
    m_pList->scrollToItem(m_pList->item(m_pList->count() - 1));
    if (isHidden()) emit showRequested();
}

void Zam_CBuildBar::OnOutputLine(int kind, const std::string* text) {
    std::string line = text ? *text : std::string("No message to display !");
    if (!line.empty()) {
        if (line.back() == '\n') line.pop_back();
        AddLine(kind, line);
    }
    if (isHidden()) emit showRequested();
}

void Zam_CBuildBar::AddTimedLine(const std::string& text) {
    char stamp[64] = {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%d-%B-%y %H:%M ", &local);
    AddListLine(stamp + text, {});
    m_pList->setCurrentRow(m_pList->count() - 1);
    m_pList->scrollToItem(m_pList->item(m_pList->count() - 1));
    m_pList->clearSelection();
    if (isHidden()) emit showRequested();
}

void Zam_CBuildBar::ClearOutput() {
    for (int row = m_pList->count() - 1; row >= 0; --row) delete m_pList->takeItem(row);
    m_pList->update();
    m_bErrorSeen = false;
}

int Zam_CBuildBar::LoadMessageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    int shown = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int kind =
            !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) ? line[0] - '0' : 0;
        AddLine(kind, line);
        shown = 1;
    }
    return shown;
}

int Zam_CBuildBar::LoadMessageFiles(Zam_CProject* project) {
    if (!project) return 0;
    // Names that cannot be file names have no message file.
    int shown = 0;
    if (const auto file = plat::paths::JoinName(project->GetProjectFolder(), project->GetName(), ".err"))
        shown = LoadMessageFile(*file);
    std::vector<Zam_CConfiguration*> configurations;
    project->SelectConfigurations(configurations);
    for (Zam_CConfiguration* configuration : configurations)
        for (Zam_CNode* child : configuration->GetChildren())
            if (auto* resource = dynamic_cast<Zam_CResource*>(child)) {
                std::string folder;
                resource->GetDir(folder);
                if (const auto file = plat::paths::JoinName(folder, resource->GetName(), ".err");
                    file && !folder.empty())
                    shown |= LoadMessageFile(*file);
            }
    return shown;
}

int Zam_CBuildBar::GetLineCount() const { return m_pList->count(); }

std::string Zam_CBuildBar::GetLineText(int row) const {
    QListWidgetItem* item = m_pList->item(row);
    return item ? item->text().toStdString() : std::string();
}

int Zam_CBuildBar::GetSourceLine(int row) const {
    QListWidgetItem* item = m_pList->item(row);
    return item ? item->data(kSourceLineRole).toInt() : 0;
}

int Zam_CBuildBar::GetSourceColumn(int row) const {
    QListWidgetItem* item = m_pList->item(row);
    return item ? item->data(kSourceColumnRole).toInt() : 0;
}

std::string Zam_CBuildBar::GetItemText(int row) const {
    QListWidgetItem* item = m_pList->item(row);
    return item ? item->data(kItemTextRole).toString().toStdString() : std::string();
}

void Zam_CBuildBar::OnDoubleClickLine(int row) {
    std::string item = GetItemText(row);
    if (item.size() < 2) return;
    const std::string kind = item.substr(0, 2), rest = item.substr(2);
    if (kind == "1:") {
        std::string folder, folderName, configuration, resource, pouName;
        Zam_CProject* project = OpenProject();
        Zam_CProgram* pou = nullptr;
        if (project && DCL_CCommonLib::SplitPOUPath(rest, folder, folderName, configuration,
                                                    resource, pouName))
            pou = project->SearchPou(configuration, resource, pouName);
        if (!pou) {
            std::string text = Zam_GetAppString(290);
            if (text.empty())
                text =
                    "The selected POU is not accessible. It may be defined using an invalid "
                    "library.";
            plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
            return;
        }
        if (pou->IsLockedByPassword() && m_pClient) m_pClient->UnlockElement(pou);
        if (pou->IsLockedByPassword()) return;
        // The source file of the POU in the open project (looked up without
        // regard to case: the build writes ".STF").
        std::string directory;
        pou->GetDir(directory);
        const std::optional<std::string> source = directory.empty()
                                                      ? std::nullopt
                                                      : pou->JoinName(directory, pou->GetName(), ".stf");
        if (!source) return;
        std::string path = *source;
        if (auto found = plat::paths::FindNoCase(path)) path = *found;
        std::string password = pou->IsPasswordProtected() ? pou->GetPassword() : std::string();
        // The editor of a text POU opens at the line the message names, a
        // flow chart's on the chart object and the line of its code, an SFC
        // chart's, an LD or an FBD diagram's at the element (a protected
        // source opens with its password, at its start); without the
        // language's editor the text editor shows the source at that line.
        const int line = GetSourceLine(row);
        QListWidgetItem* listItem = m_pList->item(row);
        const int object = listItem ? listItem->data(kChartObjectRole).toInt() : 0;
        bool opened = false;
        const QVariant point = listItem ? listItem->data(kChartPointRole) : QVariant();
        const QVariant cell = listItem ? listItem->data(kDiagramCellRole) : QVariant();
        const bool diagram = pou->GetLanguage() == kLanguageLd || pou->GetLanguage() == kLanguageFbd;
        if (object > 0 && password.empty())
            // A flow chart's message: its chart object, and the line of its code.
            opened = zam_frame::QeshEditAtPosition(pou->GetLanguage(), path, {0, 0, object, line, 0}) != 0;
        else if (point.isValid() && password.empty() && pou->GetLanguage() == kLanguageSfc)
            // An SFC element's message: the element at its place in the chart.
            opened = zam_frame::QeshEditAtPosition(pou->GetLanguage(), path,
                                                   {point.toPoint().x(), point.toPoint().y(), line,
                                                    GetSourceColumn(row), 0}) != 0;
        else if (cell.isValid() && password.empty() && diagram)
            // An LD or FBD message: the element at the cell the compiler names
            // (an LD rung's column and rung, an FBD element's grid cell).
            opened = zam_frame::QeshEditAt(pou->GetLanguage(), path, cell.toPoint().x(), cell.toPoint().y()) != 0;
        else if (line > 0 && password.empty() && HeadingLines(pou->GetLanguage()) > 0)
            opened = zam_frame::QeshEditAt(pou->GetLanguage(), path, GetSourceColumn(row), line) != 0;
        else
            opened = zam_frame::QeshEdit(pou->GetLanguage(), path, password.empty() ? nullptr : password.c_str()) != 0;
        if (!opened && !pou->IsPasswordProtected())
            zam_frame::OpenInTextEditor(path, line > 0 ? line + HeadingLines(pou->GetLanguage()) : 0);
    } else if (kind == "4:") {
        size_t dash = rest.find('-');
        if (dash == std::string::npos || !m_pClient) return;
        int32_t a = std::atoi(rest.substr(0, dash).c_str());
        int32_t b = std::atoi(rest.substr(dash + 1).c_str());
        m_pClient->SelectLinkElement(a, b);
    } else if (kind == "5:") {
        if (m_pClient) m_pClient->EditHmiScreens();
    }
}

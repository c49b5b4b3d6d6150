/*
 * Fills two list bars, one with build messages and one with call stacks. Message lines come from
 * the resource's .err file through LoadMessageFile or live through OnBuildOutput; both end in
 * AddBuildLine, which cuts the raw line to display text and, for errors, hangs a position on the
 * list item. A double click reads that position back and emits it. How an error line is cut
 * depends on the current POU's language, so SetCurrentPOU must come before lines are added. The
 * call-stack bar works on its own and rebuilds its list from a reply that parses.
 */
#include "editors/graphic/Vek_COutputBar.h"

#include <QListWidgetItem>
#include <cctype>
#include <cstring>
#include <fstream>

#include "editors/graphic/Vek_DebugRecords.h"
#include "editors/graphic/Vek_DebugTexts.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/CHScrollListBox.h"
#include "toolchain/controller/Tov_Exports.h"

namespace {

constexpr int kPositionRole = Qt::UserRole + 1;
constexpr int kLangST = 2;
constexpr int kLangIL = 3;

// What follows the first `separator`; without one, what follows position
// len(separator) - 1 (all but the first character for "::", the whole text
// for ":").
std::string PartAfter(const std::string& text, std::string_view separator) {
    const size_t at = text.find(separator);
    const size_t from = at == std::string::npos ? separator.size() - 1 : at + separator.size();
    return from >= text.size() ? std::string() : text.substr(from);
}

// The characters before `at` (all of them when there is no such position).
std::string Before(const std::string& text, size_t at) {
    return at == std::string::npos ? text : text.substr(0, at);
}

// The characters from `at` + 1 on (the whole text when there is none).
std::string AfterPos(const std::string& text, size_t at) {
    if (at == std::string::npos) return text;
    return at + 1 >= text.size() ? std::string() : text.substr(at + 1);
}

std::string Drop(const std::string& text, size_t count) { return count >= text.size() ? std::string() : text.substr(count); }

// The integer value of a text as the C library reads it (0 when none).
int IntValue(const std::string& text) { return std::atoi(text.c_str()); }

// Paths compared without regard to case or to the kind of separator.
std::string Comparable(std::string path) {
    // The cast matters: tolower is undefined for a negative char, which bytes above 127 are where
    // char is signed.
    for (char& c : path) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// The source name of a message-file line: after the first ":" up to the
// third when the second field is a drive letter, else up to the second.
std::string SourceName(const std::string& line) {
    const size_t first = line.find(':');
    if (first == std::string::npos) return {};
    const size_t second = line.find(':', first + 1);
    if (second == std::string::npos) return line.substr(first + 1);
    size_t end = second;
    // In 2:C:\p\Main:12,7 the first colon is at 1 and the second at 3, with a letter between them,
    // so the name runs on to the third colon: C:\p\Main. In 1:src/Main::Done it ends at the
    // second: src/Main.
    if (second == first + 2 && std::isalpha(static_cast<unsigned char>(line[first + 1]))) {
        end = line.find(':', second + 1);
    }
    return end == std::string::npos ? line.substr(first + 1) : line.substr(first + 1, end - first - 1);
}

}  // namespace

Vek_CBuildBar::Vek_CBuildBar(QWidget* parent) : CBuildBar(parent) {
    m_pList->setObjectName(QStringLiteral("OutputList879"));
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setFrameShape(QFrame::StyledPanel);
    connect(m_pList, &CTraceList::lineDoubleClicked, this, [this](int row) { OnDoubleClick(row); });
}

void Vek_CBuildBar::Clear() {
    // takeItem hands the item over to the caller, so it must be deleted here. Going from the last
    // row down keeps the remaining row numbers valid.
    for (int row = m_pList->count() - 1; row >= 0; --row) delete m_pList->takeItem(row);
    m_pList->update();
}

void Vek_CBuildBar::SetCurrentPOU(const std::string& path, int language) {
    m_strCurrentPOU = path;
    m_nCurrentLanguage = language;
}

int Vek_CBuildBar::ShowMessagesOf(const std::string& path, int language) {
    // The POU already shown keeps its list as it is. For another one, the path and language are
    // set before loading because ErrorLine reads the language.
    if (plat::text::EqualsNoCase(path, m_strCurrentPOU)) return 0;
    Clear();
    SetCurrentPOU(path, language);
    return LoadMessageFile(path);
}

// For C:\prj\Res1\Main.src the folder is C:\prj\Res1 and its last part Res1, which gives
// C:\prj\Res1\Res1.err. The separator is the one found in the path, so either style is kept.
std::string Vek_CBuildBar::GetMessageFilePath(const std::string& path) {
    const size_t slash = LastSeparator(path);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const size_t up = LastSeparator(folder);
    const std::string name = up == std::string::npos ? folder : folder.substr(up + 1);
    const char separator = slash == std::string::npos ? '/' : path[slash];
    return folder + separator + name + ".err";
}

int Vek_CBuildBar::LoadMessageFile(const std::string& path) {
    std::ifstream file(GetMessageFilePath(path), std::ios::binary);
    if (!file) return 0;
    // Four characters are cut as the extension (a dot and three letters), since the sources in the
    // message file are compared without one.
    const std::string base = Comparable(path.size() > 4 ? path.substr(0, path.size() - 4) : std::string());
    int added = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const int kind = !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) ? line[0] - '0' : 0;
        // Kind 3 is taken without a look at its source; kinds 1, 2 and 8 must name this POU. A
        // line that starts without a digit gets kind 0 and is skipped here, although AddBuildLine
        // can show kind 0 when it comes from OnBuildOutput.
        if (kind == 3 || ((kind == 1 || kind == 2 || kind == 8) && Comparable(SourceName(line)) == base)) {
            AddBuildLine(kind, line);
            added = 1;
        }
    }
    return added;
}

void Vek_CBuildBar::AddBuildLine(int kind, const std::string& text) {
    switch (kind) {
    case 0:
    case 3: AppendLine(PartAfter(Drop(text, 3), "::"), std::nullopt); break;
    // 1:src/Main::Done loses two characters, then everything up to and including the double colon,
    // and shows as Done.
    case 1: AppendLine(PartAfter(Drop(text, 2), "::"), std::nullopt); break;
    case 2:
    case 8: {
        BuildMessagePosition position;
        const std::string line = ErrorLine(text, position);
        AppendLine(line, position);
        break;
    }
    default: break;
    }
}

// "Err ", the message number field with its colon, the position in
// parentheses and a colon, then the rest of the line.
std::string Vek_CBuildBar::ErrorLine(const std::string& text, BuildMessagePosition& position) const {
    // Outside ST and IL, 2:C:\p\Main:12,7:E05:Bad contact has its source at 2 to 10, so s starts
    // at 12 with 12,7:E05:Bad contact. That gives x 12, y 7 and the line Err E05:(12,7):Bad
    // contact. For ST or IL, 2:src/Main::0,7:E05:Bad name gives y 7 and Err E05:(7):Bad name; x is
    // kept in the position but left out of the text.
    std::string prefix = "(";
    std::string s;
    const bool textPou = m_nCurrentLanguage == kLangST || m_nCurrentLanguage == kLangIL;
    if (textPou) {
        s = PartAfter(text, "::");
    } else {
        // After the kind and the source (a drive's colon is the source's).
        const size_t first = text.find(':');
        const size_t from = first == std::string::npos ? text.size() : first + SourceName(text).size() + 2;
        s = from < text.size() ? text.substr(from) : std::string();
    }
    const size_t comma = s.find(',');
    const std::string xText = Before(s, comma);
    position.x = IntValue(xText);
    if (!textPou) prefix += xText + ",";
    s = AfterPos(s, comma);
    const size_t colon = s.find(':');
    const std::string yText = Before(s, colon);
    position.y = IntValue(yText);
    prefix += yText + "):";
    s = AfterPos(s, colon);
    const size_t next = s.find(':');
    if (next == std::string::npos) return "Err " + s + prefix;
    return "Err " + s.substr(0, next + 1) + prefix + s.substr(next + 1);
}

void Vek_CBuildBar::AppendLine(const std::string& text, const std::optional<BuildMessagePosition>& position) {
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    // Lines without a position get no data under this role. PositionOf knows them by the invalid
    // QVariant, so a double click on them does nothing.
    if (position) item->setData(kPositionRole, QVariant::fromValue(*position));
    m_pList->addItem(item);
    m_pList->scrollToBottom();
}

void Vek_CBuildBar::OnBuildOutput(int kind, const std::optional<std::string>& text) {
    std::string line = text.value_or(std::string());
    if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    AddBuildLine(kind, line);
    if (isHidden()) show();
}

void Vek_CBuildBar::DisplayMessage(const std::string& text) {
    CBuildBar::DisplayMessage(text);
    if (isHidden()) show();
}

int Vek_CBuildBar::OnCopyData(uint32_t dataKind, const char* data, int64_t length) {
    // A null block or a length of zero or less counts as empty. strnlen stops at the first zero
    // and reads no further than length, so the block needs no terminator.
    const size_t size = data && length > 0 ? ::strnlen(data, static_cast<size_t>(length)) : 0;
    const Tov_Vmo3Line line{static_cast<int32_t>(dataKind), static_cast<int32_t>(size), data};
    Tov_TraceVelmora3(&line);
    return 1;
}

std::optional<BuildMessagePosition> Vek_CBuildBar::PositionOf(int row) const {
    const QListWidgetItem* item = m_pList->item(row);
    if (!item) return std::nullopt;
    const QVariant data = item->data(kPositionRole);
    if (!data.isValid()) return std::nullopt;
    return data.value<BuildMessagePosition>();
}

void Vek_CBuildBar::OnDoubleClick(int row) {
    if (const auto position = PositionOf(row)) emit positionRequested(*position);
}

// ---- Vek_CCallstackBar ----------------------------------------------------------

Vek_CCallstackBar::Vek_CCallstackBar(QWidget* parent) : CSizingControlBar(QString(), parent) {
    m_pList = new CHScrollListBox(this);
    m_pList->setObjectName(QStringLiteral("CallStackList879"));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setFrameShape(QFrame::StyledPanel);
    setWidget(m_pList);
}

void Vek_CCallstackBar::AddLine(const std::string& text) {
    m_pList->AddString(QString::fromStdString(text));
    m_pList->update();
}

void Vek_CCallstackBar::Clear() { m_pList->ResetContent(); }

void Vek_CCallstackBar::ShowCallStack(const void* reply, size_t length) {
    length = std::min(length, size_t(kVekAnswerBuffer));
    const auto stack = vek_debug::ParseCallStack(reply, length);
    // A reply that does not parse leaves the former stack on show.
    if (!stack) return;
    const auto* bytes = static_cast<const uint8_t*>(reply);
    m_reply.assign(bytes, bytes + length);
    if (stack->exist > stack->sent) plat::usermsg::MessageBox(Vek_DebugStr(VEK_IDS_STACK_TOO_BIG), "Vek");
    Clear();
    const std::string separator = std::string(" ").append(Vek_DebugStr(VEK_IDS_STACK_SEPARATOR)) + " ";
    size_t at = 0;
    for (int level = 0; level < stack->sent; ++level) {
        std::string fields[3];
        bool complete = true;
        // A level is three fields, each ended by a slash: Main/Fb1/12/ gives Main, Fb1 and 12
        // joined by the separator. An empty second or third field is left out together with its
        // separator, and a level cut off before its third slash ends the list.
        for (std::string& field : fields) {
            const size_t slash = stack->text.find('/', at);
            if (slash == std::string::npos) {
                complete = false;
                break;
            }
            field = stack->text.substr(at, slash - at);
            at = slash + 1;
        }
        if (!complete) break;
        std::string line = fields[0];
        if (!fields[1].empty()) line += separator + fields[1];
        if (!fields[2].empty()) line += separator + fields[2];
        AddLine(line);
    }
    if (stack->overflow) {
        AddLine("...");
        plat::usermsg::MessageBox(Vek_DebugStr(VEK_IDS_STACK_OVERFLOW), "Vek");
    }
}

/*
 * Keeps a list of watched variables and shows their types and values while a debugger is attached.
 * m_rows and the top-level items of the tree run in parallel, one item per row at the same index,
 * so a change to one needs the same change to the other. Init takes the project folder, whose
 * saved variables are read in, and then the debugger, for which a reader is made. From then on a
 * timer drives RefreshValues, which links the rows without a readName, reads them and shows them.
 * StopReading drops the reader but keeps the rows.
 */
#include "controls/Yim/Yim_CTextDebugList.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMetaObject>
#include <QShortcut>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <set>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

std::string Upper(const std::string& text) { return plat::text::ToUpperAscii(text); }

// Two variables are the same when these four names match without regard to case; the numbers and
// the text that came with them do not count. Add uses this to turn away duplicates.
bool SameVariable(const yim::SpyVariable& a, const yim::SpyVariable& b) {
    using plat::text::EqualsNoCase;
    return EqualsNoCase(a.configuration, b.configuration) && EqualsNoCase(a.resource, b.resource) &&
           EqualsNoCase(a.pou, b.pou) && EqualsNoCase(a.name, b.name);
}

// A variable as the error lines of its link are kept for it.
std::string VariableKey(const yim::SpyVariable& v) {
    return Upper(v.configuration + ":" + v.resource + ":" + v.pou + ":" + v.name);
}

// Folders compare without their trailing separators and with either kind.
std::string FolderKey(const std::string& folder) {
    // The last character is kept, so that the root / does not become empty; /a/b// gives /a/b.
    std::string key = plat::paths::ToNative(folder);
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

}  // namespace

// The list's variable reader; it also names the types of the variables it
// linked.
class Yim_CTextDebugList::Reader : public Wib_CReadVar {
public:
    std::string TypeName(const std::string& configuration, const std::string& resource,
                         const std::string& name) {
        const Wib_CDataVar* record = FindDataVar(MakeKey(configuration, resource, name));
        if (!record) return {};
        if (record->GetType() == WIB_TYPE_BOOL) return "BOOL";
        return _ConvertWTypeToStrType(record->GetType());
    }
};

// The reader's error lines go to the output bar, on the list's thread
// (they may come on the reader's callback thread).
class Yim_CTextDebugList::Messages : public Wib_IReadVarWindow {
public:
    explicit Messages(Yim_CTextDebugList& list) : m_list(list) {}
    void OnReadVarMessage(int32_t message, const std::string& text) override {
        if (message != WIB_MSG_READVAR_ERROR || text.empty()) return;
        // A line that comes while the list links a variable concerns it.
        const std::string variable =
            QThread::currentThread() == m_list.thread() ? m_list.m_strLinkingVariable : std::string();
        // The call is queued with the list as its context, so it runs on the list's thread and is
        // dropped if the list goes first. The variable is copied in because Link has cleared
        // m_strLinkingVariable again by the time the line is shown. A line from another thread
        // carries an empty variable, as that member belongs to the list's thread.
        QMetaObject::invokeMethod(
            &m_list, [list = &m_list, variable, text] { list->ShowOutputLine(variable, text); },
            Qt::QueuedConnection);
    }

private:
    Yim_CTextDebugList& m_list;
};

Yim_CTextDebugList::Yim_CTextDebugList(QWidget* parent)
    : CSizingControlBar(QStringLiteral("Spy List"), parent),
      m_pMessages(std::make_unique<Messages>(*this)) {
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("YimSpyList"));
    m_pList->setColumnCount(3);
    m_pList->setHeaderLabels(
        {QStringLiteral("Variable"), QStringLiteral("Type"), QStringLiteral("Value")});
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The bar is often narrow: the name and the value share the width the
    // type leaves, so that the value is always in view, and the value column
    // is never narrower than its values (a long name is elided; its row's
    // tip names its resource). See FitValueColumn.
    QHeaderView* header = m_pList->header();
    header->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    header->setSectionResizeMode(kColumnType, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kColumnValue, QHeaderView::Interactive);
    header->setMinimumSectionSize(24);
    header->setStretchLastSection(false);
    // Just the type column is watched: FitValueColumn resizes the value column and the name column
    // stretches after it, and reacting to those would call it again from within itself.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column == kColumnType) FitValueColumn();
    });
    setWidget(m_pList);
    auto* remove = new QShortcut(QKeySequence::Delete, m_pList);
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] { RemoveSelectedVariables(); });
    // Double click and Return activate a row: its variable is written.
    connect(m_pList, &QTreeWidget::activated, this, [this](const QModelIndex& index) {
        // The view's row number serves as the index into m_rows, which holds as long as the tree
        // is not sorted on its own.
        if (index.isValid()) WriteVariable(static_cast<size_t>(index.row()));
    });
    // An empty list says how variables come into it.
    m_pEmptyText = new QLabel(QString::fromUtf8(kEmptyText), m_pList->viewport());
    m_pEmptyText->setObjectName(QStringLiteral("YimSpyListEmpty"));
    m_pEmptyText->setWordWrap(true);
    m_pEmptyText->setMargin(8);
    m_pEmptyText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pEmptyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto update = [this] { UpdateEmptyText(); };
    connect(m_pList->model(), &QAbstractItemModel::rowsInserted, this, update);
    connect(m_pList->model(), &QAbstractItemModel::rowsRemoved, this, update);
    connect(m_pList->model(), &QAbstractItemModel::modelReset, this, update);
    m_pList->viewport()->installEventFilter(this);
    UpdateEmptyText();
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { RefreshValues(); });
}

void Yim_CTextDebugList::UpdateEmptyText() {
    m_pEmptyText->setVisible(m_pList->topLevelItemCount() == 0);
    // The label lies over the viewport without a layout, so its size is set by hand here, also
    // from eventFilter when the viewport changes.
    m_pEmptyText->setGeometry(m_pList->viewport()->rect());
}

bool Yim_CTextDebugList::IsEmptyTextShown() const { return m_pEmptyText->isVisibleTo(m_pList); }

bool Yim_CTextDebugList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pList->viewport() && event->type() == QEvent::Resize) {
        UpdateEmptyText();
        FitValueColumn();
    }
    return CSizingControlBar::eventFilter(watched, event);
}

Yim_CTextDebugList::~Yim_CTextDebugList() {
    // The tree empties itself while this object is half gone.
    m_pList->model()->disconnect(this);
    m_pList->viewport()->removeEventFilter(this);
    m_timer.stop();
    // The reader was given m_pMessages, which refers to this list, so it goes while both still
    // exist.
    m_pReader.reset();
}

// ---- context -------------------------------------------------------------------

void Yim_CTextDebugList::Init(Ruk_CDataServer* dataServer, const std::string& project,
                              const std::string& projectPath, const std::string& configuration,
                              const std::string& resource, const std::string& pou,
                              int32_t configurationRef, int32_t resourceRef, int32_t pouRef,
                              CBuildBar* output, int mode, Wib_CDebug* debug, bool newSession) {
    m_pDataServer = dataServer;
    m_pOutput = output;
    m_nMode = mode;
    // The folder comes before the debugger: a new folder stops the reading, and UseDebugger passes
    // m_strProjectFolder to the reader it makes.
    UseProjectFolder(projectPath.empty() ? project : projectPath);
    m_context = {configuration, resource, pou, configurationRef, resourceRef, pouRef};
    UseDebugger(debug, newSession);
}

void Yim_CTextDebugList::SetSingleResource(int singleResource, int32_t resourceNumber) {
    m_nSingleResource = singleResource;
    m_lSingleResourceNumber = singleResource ? resourceNumber : 0;
}

void Yim_CTextDebugList::UseProjectFolder(const std::string& folder) {
    // The same folder written another way keeps the rows, and so does an empty one. A new folder
    // replaces them with those of its file; the old rows are not written here, so AutoSaveSpy has
    // to be called before if they are to be kept.
    if (folder.empty() || FolderKey(folder) == FolderKey(m_strProjectFolder)) return;
    StopReading();
    m_rows.clear();
    m_pList->clear();
    m_strProjectFolder = folder;
    for (yim::SpyVariable& variable : yim::ReadSpyFile(folder)) Add(std::move(variable));
}

void Yim_CTextDebugList::UseDebugger(Wib_CDebug* debug, bool relink) {
    if (!debug) {
        StopReading();
        return;
    }
    // A reader is kept across calls as long as the debugger is the same; relink forces a new one,
    // for a new session on the same debugger. StopReading clears m_pDebug, hence the assignment
    // after it.
    if (debug != m_pDebug || relink || !m_pReader) {
        StopReading();
        m_pDebug = debug;
        m_pReader = std::make_unique<Reader>();
        m_pReader->InitRead(nullptr, m_strProjectFolder, m_pMessages.get());
        // The new reader knows nothing of the formats chosen earlier, so they are given to it
        // before the first read.
        m_pReader->PutFormat(static_cast<uint16_t>(m_nIntegerFormat),
                             static_cast<uint16_t>(m_nRealFormat));
    }
    m_timer.start();
    RefreshValues();
}

// Drops the reader but keeps the rows, their order and the types already learned. Without a
// readName each row links again through the next reader, and with m_saidLines empty its errors are
// told again.
void Yim_CTextDebugList::StopReading() {
    m_timer.stop();
    m_pReader.reset();
    m_pDebug = nullptr;
    m_saidLines.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        row.readName.clear();
        row.unreadable = false;
        row.value.clear();
        ShowRow(i);
    }
}

// ---- variables -----------------------------------------------------------------

int Yim_CTextDebugList::AddVariable(const std::string& name, const std::string& text,
                                    int32_t pouRef, int32_t configurationRef, int32_t libraryRef) {
    // The configuration, resource and pou names come from the context last set by Init, together
    // with the resource number; the other numbers are the caller's. So the context has to be right
    // before the call.
    yim::SpyVariable variable{m_context.configuration,
                              m_context.resource,
                              m_context.pou,
                              plat::text::Trim(name),
                              text,
                              configurationRef,
                              m_context.resourceRef,
                              pouRef,
                              libraryRef};
    if (!Add(std::move(variable))) return 0;
    if (m_pReader) {
        ReadRow(m_rows.back());
        ShowRow(m_rows.size() - 1);
    }
    return 1;
}

int Yim_CTextDebugList::InitAndAddVariable(const _s_spy& record, int32_t libraryRef) {
    Init(m_pDataServer, record.strProjectPath, record.strProjectPath, record.strConfName,
         record.strResName, record.strPouName, record.lConfRef, record.lResRef, record.lPouRef,
         m_pOutput, m_nMode, m_pDebug, false);
    return AddVariable(record.strVarName, record.strInstance, record.lPouRef, record.lConfRef,
                       libraryRef);
}

bool Yim_CTextDebugList::Add(yim::SpyVariable variable) {
    // An empty name, a full list and a duplicate are refused; callers see false for all three and
    // the list is unchanged.
    if (variable.name.empty() || m_rows.size() >= yim::kMaxSpyVariables) return false;
    for (const Row& row : m_rows)
        if (SameVariable(row.variable, variable)) return false;
    Row row;
    row.variable = std::move(variable);
    m_rows.push_back(std::move(row));
    new QTreeWidgetItem(m_pList);
    ShowRow(m_rows.size() - 1);
    return true;
}

void Yim_CTextDebugList::RemoveSelectedVariables() {
    // From the end to the start, so that a removal does not shift the rows still to be looked at:
    // with 1 and 3 selected, 3 goes first and 1 is still 1.
    for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i) {
        QTreeWidgetItem* item = m_pList->topLevelItem(i);
        if (!item || !item->isSelected()) continue;
        Row& row = m_rows[static_cast<size_t>(i)];
        if (m_pReader && !row.readName.empty())
            m_pReader->RemoveVar(row.variable.configuration, row.variable.resource, row.readName);
        m_saidLines.erase(VariableKey(row.variable));
        m_rows.erase(m_rows.begin() + i);
        delete m_pList->takeTopLevelItem(i);
    }
}

int Yim_CTextDebugList::WriteVariable(size_t index) {
    if (index >= m_rows.size()) return 0;
    Row& row = m_rows[index];
    const yim::SpyVariable& v = row.variable;
    if (!m_pReader) {
        ShowOutputLine({}, "The variable " + v.name + " is written while debugging only.");
        return 0;
    }
    if (row.readName.empty() && !Link(row)) {
        ShowOutputLine({}, Wib_CReadVar::UnreadableToWriteText(v.name, v.resource));
        return 0;
    }
    if (m_pReader->ForceVarValue(v.configuration, v.resource, row.readName, 0, 0, 0, 0, 0, "") !=
        1) {
        ShowOutputLine({}, m_pReader->ForceFailureText(v.name, v.resource));
        return 0;
    }
    // A lock taken or given up shows at once.
    ReadLocks(true);
    ReadRow(row);
    ShowRow(index);
    return 1;
}

int Yim_CTextDebugList::InitAndWriteVariable(const _s_spy& record, int32_t libraryRef) {
    // The result is not looked at: 0 also comes for a variable that is in the list already, and
    // that one is to be written as well. The search below settles it, with the name trimmed as
    // AddVariable does.
    InitAndAddVariable(record, libraryRef);
    yim::SpyVariable wanted;
    wanted.configuration = record.strConfName;
    wanted.resource = record.strResName;
    wanted.pou = record.strPouName;
    wanted.name = plat::text::Trim(record.strVarName);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (SameVariable(m_rows[i].variable, wanted)) return WriteVariable(i);
    return 0;
}

// The rows and the project folder stay; EmptySpyList is the one that removes them.
void Yim_CTextDebugList::ClearSpyList() { StopReading(); }

void Yim_CTextDebugList::EmptySpyList() {
    StopReading();
    m_rows.clear();
    m_pList->clear();
    // Forgetting the folder makes UseProjectFolder read the file again even for the same folder,
    // and keeps AutoSaveSpy from writing the empty list over it.
    m_strProjectFolder.clear();
}

void Yim_CTextDebugList::ClearDDD_Debug() { StopReading(); }

int Yim_CTextDebugList::AutoSaveSpy() {
    if (m_strProjectFolder.empty()) return 0;
    std::vector<yim::SpyVariable> variables;
    variables.reserve(m_rows.size());
    for (const Row& row : m_rows) variables.push_back(row.variable);
    return yim::WriteSpyFile(m_strProjectFolder, variables) ? 1 : 0;
}

// ---- values ----------------------------------------------------------------------

void Yim_CTextDebugList::SetFormatValue(int integerFormat, int realFormat) {
    // Each format is checked by itself; one out of range leaves the former choice in place and the
    // other still takes effect.
    if (integerFormat == kIntegerDecimal || integerFormat == kIntegerHexadecimal)
        m_nIntegerFormat = integerFormat;
    if (realFormat >= kRealExponent && realFormat <= kRealMaxDecimals) m_nRealFormat = realFormat;
    if (!m_pReader) return;
    m_pReader->PutFormat(static_cast<uint16_t>(m_nIntegerFormat),
                         static_cast<uint16_t>(m_nRealFormat));
    RefreshValues();
}

void Yim_CTextDebugList::RefreshValues() {
    if (!m_pReader) return;
    // The data server the rows were linked at went away: once one answers
    // again, every row links anew.
    if (m_pReader->LinkBroken() && m_pReader->RenewBrokenLink(false))
        for (Row& row : m_rows) row.readName.clear();
    // The list reads on its own; the reader's queued changes are dropped.
    while (m_pReader->TakeOldestChange()) {
    }
    ReadLocks(false);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        ReadRow(m_rows[i]);
        ShowRow(i);
    }
}

void Yim_CTextDebugList::ReadLocks(bool now) {
    if (!m_pDebug || m_rows.empty()) return;
    const int64_t seconds = QDateTime::currentSecsSinceEpoch();
    if (!now && seconds - m_lastLockRead < kLockRefreshSeconds) return;
    m_lastLockRead = seconds;
    // The target names a locked variable "NAME@POU" (an element of an
    // array by its array), as the list links it.
    std::map<std::pair<std::string, std::string>, std::set<std::string>> lockedOf;
    for (const Row& row : m_rows) {
        const auto place = std::make_pair(row.variable.configuration, row.variable.resource);
        // Rows of the same configuration and resource share one answer, so the target is gone
        // through once for each pair.
        if (lockedOf.count(place)) continue;
        std::set<std::string>& names = lockedOf[place];
        constexpr uint16_t kMoreLeft = 21;
        for (int32_t start = 0;;) {
            Wib_CStringList list;
            const uint16_t answer =
                m_pDebug->GetIOLockVarList(place.first, place.second, &list, start);
            for (const std::string& entry : list) {
                const size_t at = entry.find('@');
                const std::string tail = at == std::string::npos ? std::string() : entry.substr(at);
                // Cuts the index and keeps the part from @ on: Tab[3]@Main has [ at 3 and @ at 6,
                // so Tab and @Main are joined to TAB@MAIN. Without an @ the tail is empty and the
                // cut rests on [ alone; with neither, the whole entry stays.
                names.insert(Upper(entry.substr(0, std::min(entry.find('['), at)) + tail));
            }
            // The next request starts after the entries received so far. An empty list ends the
            // loop even when more is announced, since start would not move and the same request
            // would be repeated.
            if (answer != kMoreLeft || list.empty()) break;
            start += static_cast<int32_t>(list.size());
        }
    }
    for (Row& row : m_rows)
        row.locked = !row.readName.empty() &&
                     lockedOf[{row.variable.configuration, row.variable.resource}].count(
                         Upper(row.readName)) != 0;
}

bool Yim_CTextDebugList::Link(Row& row) {
    const yim::SpyVariable& v = row.variable;
    if (v.configuration.empty() || v.resource.empty()) return false;
    std::vector<std::string> names;
    // The name with its pou is tried before the bare one: speed in main gives SPEED@MAIN and then
    // SPEED, and the first the reader takes stays as readName. A name that has its own @ is tried
    // as it stands.
    if (!v.pou.empty() && v.name.find('@') == std::string::npos)
        names.push_back(Upper(v.name + "@" + v.pou));
    names.push_back(Upper(v.name));
    const std::string key = VariableKey(v);
    // Set while AddVarInList runs, so that Messages can tie the reader's lines to this variable;
    // cleared after the loop so that later lines are not.
    m_strLinkingVariable = key;
    bool linked = false;
    for (const std::string& name : names) {
        if (m_pReader->AddVarInList(name, v.resource, v.configuration, "", 0, 0) == 1) {
            row.readName = name;
            row.type = m_pReader->TypeName(v.configuration, v.resource, name);
            linked = true;
            break;
        }
    }
    m_strLinkingVariable.clear();
    // Once linked, a later failure of the variable is news again.
    if (linked) m_saidLines.erase(key);
    return linked;
}

void Yim_CTextDebugList::ReadRow(Row& row) {
    row.value.clear();
    // Assumed unreadable until a value has come, so that each early return below leaves the row
    // marked and without an old value.
    row.unreadable = true;
    if (row.readName.empty() && !Link(row)) return;
    std::string value, physical;
    if (m_pReader->ReadVarValue(row.variable.configuration, row.variable.resource, row.readName,
                                value, physical) != 1)
        return;
    row.value = value;
    row.unreadable = false;
}

std::string Yim_CTextDebugList::GetText(size_t index, Column column) const {
    if (index >= m_rows.size()) return {};
    const Row& row = m_rows[index];
    switch (column) {
        case kColumnName:
            return row.variable.name;
        case kColumnType:
            return row.type.empty() ? row.variable.text : row.type;
        case kColumnValue:
            return row.unreadable ? kUnreadable : row.locked ? row.value + kLockedMark : row.value;
    }
    return {};
}

void Yim_CTextDebugList::FitValueColumn() {
    QHeaderView* header = m_pList->header();
    const int room = m_pList->viewport()->width() - header->sectionSize(kColumnType);
    // The cast is needed because QTreeView makes sizeHintForColumn protected, while it is public
    // in QAbstractItemView; the call still reaches the tree's own version.
    const int values =
        std::max(static_cast<const QAbstractItemView*>(m_pList)->sizeHintForColumn(kColumnValue),
                 header->sectionSizeHint(kColumnValue));
    // Half the room at least; the widest value whole while the name keeps
    // its smallest width.
    const int width = std::max(room / 2, std::min(values, room - header->minimumSectionSize()));
    // With a room of 240 and a smallest section of 24, values of 90 give 120, 150 give 150 and 400
    // give 216. An unchanged width is left alone, which spares needless resizes.
    if (width > 0 && width != header->sectionSize(kColumnValue))
        header->resizeSection(kColumnValue, width);
}

void Yim_CTextDebugList::ShowRow(size_t index) {
    QTreeWidgetItem* item = m_pList->topLevelItem(static_cast<int>(index));
    if (!item) return;
    for (Column column : {kColumnName, kColumnType, kColumnValue})
        // Names and STRING values are 8-bit text.
        item->setText(column, plat::codepage::ToQString(GetText(index, column)));
    const Row& row = m_rows[index];
    item->setToolTip(kColumnName,
                     plat::codepage::ToQString(
                         row.variable.configuration + ":" + row.variable.resource +
                         (row.variable.pou.empty() ? std::string() : ":" + row.variable.pou)));
    item->setForeground(kColumnValue, row.unreadable
                                          ? palette().brush(QPalette::Disabled, QPalette::Text)
                                          : palette().brush(QPalette::Text));
    FitValueColumn();
}

void Yim_CTextDebugList::ShowOutputLine(const std::string& variable, const std::string& text) {
    // A variable that cannot be linked is tried again every second: each
    // line it gives is shown once, until it is linked, removed or reading
    // starts again. Another line is shown once until a different one comes.
    if (!variable.empty()) {
        // The lines said are kept for each variable as a set, so two lines that take turns at each
        // try are still shown once each.
        if (!m_saidLines[variable].insert(text).second) return;
        if (m_pOutput) m_pOutput->DisplayMessage(text);
        return;
    }
    if (text == m_strLastOutputLine) return;
    // Noted even without an output bar. Just the last line is remembered, so a, a, b, a comes out
    // as a, b, a.
    m_strLastOutputLine = text;
    if (m_pOutput) m_pOutput->DisplayMessage(text);
}

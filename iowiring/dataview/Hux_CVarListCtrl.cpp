#include "iowiring/dataview/Hux_CVarListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "debugger/reader/Wib_CReadVar.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

constexpr const char* kPhysicalPrefix = "%PHY";
constexpr int kNarrowestColumn = 10;
// The widths of the four debug columns in the project's "Hux.ini".
constexpr const char* kWidthSection = "ColWidth";
constexpr const char* kWidthKeys[] = {"ColNameDebug", "ColLogValue", "ColPhysValue", "ColCommentDebug"};
constexpr int kDefaultWidth = 150;
constexpr int kSmallestWidth = 15;

class ReadVarReader : public Hux_IVarReader {
public:
    int InitRead(Wib_IReadVarWindow* owner, const std::string& projectPath, Wib_IReadVarWindow* messages) override {
        return m_Reader.InitRead(owner, projectPath, messages);
    }
    int AddVarInList(const std::string& name, const std::string& resource, const std::string& configuration,
                     const std::string& pou, int32_t resourceNumber, uint16_t ioFlag) override {
        return m_Reader.AddVarInList(name, resource, configuration, pou, resourceNumber, ioFlag);
    }
    int RemoveAllVar() override { return m_Reader.RemoveAllVar(); }
    int GetVarChange(std::string& name, std::string& value, std::string& pou, std::string& physical) override {
        return m_Reader.GetVarChange(name, value, pou, physical);
    }
    int ForceVarValue(const std::string& configuration, const std::string& resource, const std::string& name,
                      int lockA, int lockB, int lockC, int lockD, int useGivenValue,
                      const std::string& value) override {
        return m_Reader.ForceVarValue(configuration, resource, name, lockA, lockB, lockC, lockD, useGivenValue, value);
    }
    std::string ForceFailureText(const std::string& name,
                                 const std::string& resource) const override {
        return m_Reader.ForceFailureText(name, resource);
    }
    void PutFormatValue(uint16_t base, uint16_t decimals) override { m_Reader.PutFormatValue(base, decimals); }

private:
    Wib_CReadVar m_Reader;
};

}  // namespace

std::unique_ptr<Hux_IVarReader> Hux_MakeVarReader() { return std::make_unique<ReadVarReader>(); }

std::vector<std::pair<std::string, std::string>> Hux_SpyNames(Hux_CDbiDevices& model,
                                                              const std::vector<Hux_CChannel*>& channels) {
    std::vector<std::pair<std::string, std::string>> names;
    names.reserve(channels.size());
    // The runs of an array wired over consecutive channels.
    bool elementRun = false, structureRun = false;
    int32_t index = 0, last = 0;
    std::string base, suffix, field;
    auto advance = [&](bool& run) {
        if (index == last)
            run = false;
        else
            ++index;
    };
    auto element = [&] { return base + "[" + std::to_string(index) + "]"; };
    for (const Hux_CChannel* channel : channels) {
        std::string logical;
        std::string physical = kPhysicalPrefix + channel->Address;
        if (channel->IsArray) {
            (channel->IsStructure ? structureRun : elementRun) = true;
            index = channel->DimStart;
            last = channel->DimEnd;
            const size_t at = channel->VariableName.find(HUX_STR_AT);
            base = channel->VariableName.substr(0, at);
            suffix = at == std::string::npos ? std::string() : channel->VariableName.substr(at);
        }
        const bool named = !channel->VariableName.empty();
        if (!named && !elementRun && !structureRun && !channel->IsStructure) {
            logical = channel->Address;
        } else if (elementRun) {
            logical = element() + suffix;
            advance(elementRun);
        } else if (!named && channel->IsStructure && !structureRun) {
            field = model.FindFirstFieldOfStructureData(channel->RefSymbols);
            logical = channel->Address + "." + field;
            physical += "." + field;
        } else if (named && channel->IsStructure && !structureRun) {
            field = model.FindFirstFieldOfStructureData(channel->RefWiredVariable);
            logical = channel->VariableName + "." + field;
            physical += "." + field;
        } else if (structureRun) {
            // A channel of its own structure gives its field; the others
            // keep the last one.
            if (named && channel->IsStructure) field = model.FindFirstFieldOfStructureData(channel->RefWiredVariable);
            logical = element() + "." + field + suffix;
            physical += "." + field;
            advance(structureRun);
        } else {
            logical = channel->VariableName;
        }
        names.emplace_back(std::move(logical), std::move(physical));
    }
    return names;
}

// The reader's owner window: its change notices come on the reader's
// callback thread and are taken on the list's.
class Hux_CVarListCtrl::ReaderWindow : public Wib_IReadVarWindow {
public:
    explicit ReaderWindow(Hux_CVarListCtrl& list) : m_pList(&list) {}
    void OnReadVarMessage(int32_t message, const std::string&) override {
        if (message < WIB_MSG_READVAR_CHANGED || message > WIB_MSG_READVAR_CHANGED_LAST) return;
        QMetaObject::invokeMethod(
            m_pList, [list = m_pList, message] { if (list) list->OnVarChange(message); }, Qt::QueuedConnection);
    }

private:
    QPointer<Hux_CVarListCtrl> m_pList;
};

Hux_CVarListCtrl::Hux_CVarListCtrl(Hux_CDbiDevices& model, std::unique_ptr<Hux_IVarReader> reader, QWidget* parent)
    : QTreeWidget(parent), m_Model(model), m_pReader(reader ? std::move(reader) : Hux_MakeVarReader()),
      m_pWindow(std::make_unique<ReaderWindow>(*this)) {
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setMinimumSectionSize(kNarrowestColumn);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
}

Hux_CVarListCtrl::~Hux_CVarListCtrl() {
    if (m_bDebug) _SaveWidths();
    _Unregister();
}

std::string Hux_CVarListCtrl::_SettingsFile() const { return m_Model.GetPrjPath() + "/Hux.ini"; }

void Hux_CVarListCtrl::_SaveWidths() {
    for (int column = 0; column <= COL_COMMENT; ++column)
        plat::profile::WriteString(_SettingsFile(), kWidthSection, kWidthKeys[column],
                                   std::to_string(columnWidth(column)));
}

void Hux_CVarListCtrl::_Unregister() {
    if (!m_ReadNames.empty()) m_pReader->RemoveAllVar();
    m_ReadNames.clear();
}

void Hux_CVarListCtrl::SetDebugMode(int on) {
    if (m_bDebug) _SaveWidths();
    m_bDebug = on;
    setUpdatesEnabled(false);
    clear();
    m_Channels.clear();
    if (on) {
        setHeaderLabels({"Name", "Logical value", "Physical value", "Comment"});
        for (int column = 0; column <= COL_COMMENT; ++column)
            setColumnWidth(column, std::max(plat::profile::GetInt(_SettingsFile(), kWidthSection, kWidthKeys[column],
                                                                  kDefaultWidth),
                                            kSmallestWidth));
        m_pReader->InitRead(m_pWindow.get(), m_Model.GetPrjPath(), nullptr);
    } else {
        _Unregister();
    }
    setUpdatesEnabled(true);
}

void Hux_CVarListCtrl::ShowChannelValues(const std::vector<Hux_CChannel*>& channels) {
    setUpdatesEnabled(false);
    m_ReadNames.clear();
    clear();
    m_pReader->RemoveAllVar();
    m_Channels = channels;
    const auto names = Hux_SpyNames(m_Model, channels);
    QList<QTreeWidgetItem*> rows;
    for (size_t i = 0; i < channels.size(); ++i) {
        const auto& [logical, physical] = names[i];
        m_ReadNames.push_back(logical);
        auto* row = new QTreeWidgetItem;
        row->setText(COL_NAME, plat::codepage::ToQString(logical));
        row->setText(COL_COMMENT, plat::codepage::ToQString(channels[i]->VariableText));
        for (int column = 0; column <= COL_COMMENT; ++column) row->setTextAlignment(column, Qt::AlignCenter);
        rows.push_back(row);
        channels[i]->SpyVariableName = logical;
        channels[i]->SpyAddressName = physical;
        for (const std::string& name : {logical, physical})
            m_pReader->AddVarInList(name, m_Model.GetResourceName(), m_Model.GetConfigName(), "",
                                    m_Model.GetResourceNb(), 1);
    }
    addTopLevelItems(rows);
    setUpdatesEnabled(true);
}

void Hux_CVarListCtrl::ClearValues() {
    setUpdatesEnabled(false);
    m_ReadNames.clear();
    clear();
    m_pReader->RemoveAllVar();
    setUpdatesEnabled(true);
}

QTreeWidgetItem* Hux_CVarListCtrl::FindRow(const std::string& name) const {
    const std::string wanted = plat::text::ToUpperAscii(name);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (plat::text::ToUpperAscii(
                plat::codepage::GuardedBytes(topLevelItem(i)->text(COL_NAME))) == wanted)
            return topLevelItem(i);
    return nullptr;
}

void Hux_CVarListCtrl::OnVarChange(int32_t message) {
    std::string name, value, pou, physical;
    m_pReader->GetVarChange(name, value, pou, physical);
    if (name.empty()) return;
    const std::string withPou = pou.empty() ? std::string() : HUX_STR_AT + pou;
    std::string rowName = name + withPou;
    int column = message == WIB_MSG_READVAR_CHANGED ? COL_LOGICAL : COL_PHYSICAL;
    if (message == WIB_MSG_READVAR_CHANGED && name.size() > 4 && name.rfind(kPhysicalPrefix, 0) == 0) {
        rowName.clear();
        for (const Hux_CChannel* channel : m_Channels)
            if (channel->SpyAddressName == name) {
                rowName = channel->SpyVariableName + withPou;
                break;
            }
        column = COL_PHYSICAL;
    }
    QTreeWidgetItem* row = rowName.empty() ? nullptr : FindRow(rowName);
    if (!row) return;
    _SetValue(row, column, value);
    // A target that reads a second value of every variable gives the
    // channel's value with the wired variable's change: its physical value.
    if (column == COL_LOGICAL && message == WIB_MSG_READVAR_CHANGED && !physical.empty())
        _SetValue(row, COL_PHYSICAL, physical);
}

void Hux_CVarListCtrl::_SetValue(QTreeWidgetItem* row, int column, const std::string& value) {
    row->setText(column, plat::codepage::ToQString(value));
    QColor colour = Qt::black;
    if (m_bDebug && value == "TRUE") colour = QColor(255, 0, 0);
    if (m_bDebug && value == "FALSE") colour = QColor(0, 0, 255);
    row->setForeground(column, colour);
}

void Hux_CVarListCtrl::ForceItemValue(int row) {
    if (!m_bDebug || row < 0 || row >= topLevelItemCount()) return;
    const std::string name = plat::codepage::GuardedBytes(topLevelItem(row)->text(COL_NAME));
    if (m_pReader->ForceVarValue(m_Model.GetConfigName(), m_Model.GetResourceName(), name, 0, 0, 1,
                                 0, 0, "") != 1)
        plat::usermsg::MessageBox(m_pReader->ForceFailureText(name, m_Model.GetResourceName()));
}

void Hux_CVarListCtrl::SetFormatValue(uint16_t base, uint16_t decimals) { m_pReader->PutFormatValue(base, decimals); }

void Hux_CVarListCtrl::keyPressEvent(QKeyEvent* event) {
    if (m_bDebug && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ForceItemValue(indexOfTopLevelItem(currentItem()));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void Hux_CVarListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (QTreeWidgetItem* row = itemAt(event->position().toPoint())) ForceItemValue(indexOfTopLevelItem(row));
}

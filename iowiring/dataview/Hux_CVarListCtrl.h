#pragma once
// Hux_CVarListCtrl: the list of the variable data view in debug mode. It
// lists the channels of the selected device with the logical value of each
// wired variable (or of the free channel's own address) and the physical
// value of each channel, read live through the variable reader, and forces
// the variable of a row. TRUE shows red and FALSE blue in the two value
// columns. The column widths are kept in the project's "Hux.ini".
#include <QTreeWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Hux_CChannel;
class Hux_CDbiDevices;
class Wib_IReadVarWindow;

// What the list needs of the variable reader (see Wib_CReadVar).
class Hux_IVarReader {
public:
    virtual ~Hux_IVarReader() = default;
    virtual int InitRead(Wib_IReadVarWindow* owner, const std::string& projectPath, Wib_IReadVarWindow* messages) = 0;
    virtual int AddVarInList(const std::string& name, const std::string& resource, const std::string& configuration,
                             const std::string& pou, int32_t resourceNumber, uint16_t ioFlag) = 0;
    virtual int RemoveAllVar() = 0;
    virtual int GetVarChange(std::string& name, std::string& value, std::string& pou, std::string& physical) = 0;
    virtual int ForceVarValue(const std::string& configuration, const std::string& resource, const std::string& name,
                              int lockA, int lockB, int lockC, int lockD, int useGivenValue,
                              const std::string& value) = 0;
    // The line shown when ForceVarValue answered 0.
    virtual std::string ForceFailureText(const std::string& name,
                                         const std::string& resource) const = 0;
    virtual void PutFormatValue(uint16_t base, uint16_t decimals) = 0;
};

// The reader of the debugger client.
std::unique_ptr<Hux_IVarReader> Hux_MakeVarReader();

// The logical and physical names read for each channel of a list, in list
// order: a free channel its address, the elements of a wired array one per
// channel, a structure its first elementary field; the physical name is
// "%PHY" and the address (and the field).
std::vector<std::pair<std::string, std::string>> Hux_SpyNames(Hux_CDbiDevices& model,
                                                              const std::vector<Hux_CChannel*>& channels);

class Hux_CVarListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { COL_NAME = 0, COL_LOGICAL = 1, COL_PHYSICAL = 2, COL_COMMENT = 3 };

    // Without a reader, the debugger client's is made.
    Hux_CVarListCtrl(Hux_CDbiDevices& model, std::unique_ptr<Hux_IVarReader> reader = nullptr,
                     QWidget* parent = nullptr);
    ~Hux_CVarListCtrl() override;

    // Debug mode on: the four value columns and the reader bound to this
    // list; off: every variable unregistered and the list emptied.
    void SetDebugMode(int on);
    int IsDebug() const { return m_bDebug; }
    // Lists the channels and registers their logical and physical names.
    void ShowChannelValues(const std::vector<Hux_CChannel*>& channels);
    // Empties the list and unregisters every variable.
    void ClearValues();
    // Takes one change of the reader: WIB_MSG_READVAR_CHANGED writes the
    // logical value (or, for a physical name, the physical value of its
    // row), with the physical value the change carries when it has one
    // (a target that reads every variable's physical value),
    // WIB_MSG_READVAR_CHANGED_LAST the physical value of the row named.
    void OnVarChange(int32_t message);
    // Forces the variable of a row (debug mode only).
    void ForceItemValue(int row);
    // The display base (10 or 16) and the digits of reals.
    void SetFormatValue(uint16_t base, uint16_t decimals);

    const std::vector<std::string>& ReadNames() const { return m_ReadNames; }
    // The row whose name is `name` (without regard to case), or null.
    QTreeWidgetItem* FindRow(const std::string& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class ReaderWindow;
    void _SetValue(QTreeWidgetItem* row, int column, const std::string& value);
    void _Unregister();
    std::string _SettingsFile() const;
    void _SaveWidths();

    Hux_CDbiDevices& m_Model;
    std::unique_ptr<Hux_IVarReader> m_pReader;
    std::unique_ptr<ReaderWindow> m_pWindow;
    int m_bDebug = 0;
    std::vector<std::string> m_ReadNames;
    std::vector<Hux_CChannel*> m_Channels;
};

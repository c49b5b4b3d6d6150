#pragma once
// The Device Selection dialog: picks a device of the target's catalogue with
// the index and the channel count of the new instance (add mode), or changes
// the channel count of an existing simple device or part (edit mode). It
// reads the model and writes nothing to the database.
#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Hux_CDbiDevices;
class Hux_CDevice;
class Hux_CDeviceInstance;
class Hux_CSpin;

class Hux_CDeviceSelect : public QDialog {
    Q_OBJECT
public:
    explicit Hux_CDeviceSelect(QWidget* parent = nullptr);
    ~Hux_CDeviceSelect() override;

    // --- set by the caller before the dialog shows ----------------------
    Hux_CDbiDevices* Model = nullptr;
    int32_t AddMode = 0;
    int32_t EditMode = 0;
    Hux_CDeviceInstance* EditedInstance = nullptr;
    // The initialisation file holding "DeviceListWidthIncr" (by default the
    // one a data server names) and the profile it is written back to (none:
    // not written).
    std::string InitFile;
    std::string ProfileFile;

    // --- results after OK ------------------------------------------------
    int32_t NbChannels = 0;  // preset by the caller in edit mode
    int32_t DeviceIndex = 0;
    int SelectedDevice = -1;  // position in the model's catalogue

    int32_t DeviceListWidthIncr = 0;

    QComboBox* DeviceList() const { return m_pDeviceList; }
    QLineEdit* IndexEdit() const { return m_pIndexEdit; }
    QLineEdit* ChannelEdit() const { return m_pChannelEdit; }
    Hux_CSpin* IndexSpin() const { return m_pIndexSpin; }
    Hux_CSpin* ChannelSpin() const { return m_pChannelSpin; }
    QListWidget* DescriptionList() const { return m_pDescription; }
    QPushButton* OkButton() const { return m_pOk; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _InitDialog();
    void _FillDeviceList();
    void _SetUpIndexField();
    void _FillFromInstance();
    void _Widen();
    void _OnSelectDevice();
    void _ShowDescription(const Hux_CDevice& device);
    void _OnChannelSpin(int position, int delta);
    void _OnIndexSpin(int position, int delta);
    void _OnOK();
    void _OnHelp();
    bool _CheckIndex();
    bool _CheckChannels();
    const Hux_CDevice* _FindSelected(int* position) const;

    bool m_bInitialised = false;
    int32_t m_lMinimum = 0;
    int32_t m_lMaximum = 0;
    int32_t m_bChannelsReadOnly = 0;
    int32_t m_bIndexReadOnly = 0;
    std::string m_strHelp;
    std::string m_strComment;

    QLabel* m_pTarget = nullptr;
    QComboBox* m_pDeviceList = nullptr;
    QLineEdit* m_pIndexEdit = nullptr;
    Hux_CSpin* m_pIndexSpin = nullptr;
    QLineEdit* m_pChannelEdit = nullptr;
    Hux_CSpin* m_pChannelSpin = nullptr;
    QListWidget* m_pDescription = nullptr;
    QPushButton* m_pOk = nullptr;
};

// The confirmation asked before a device is deleted: Yes accepts, No
// rejects.
class Hux_CDeleteDevice : public QDialog {
    Q_OBJECT
public:
    explicit Hux_CDeleteDevice(QWidget* parent = nullptr);
};

#pragma once
// Hux_CDeviceSelect: the "Device Selection" dialog. In add mode the person
// picks a device of the target's catalogue with the index and the number
// of channels of the new instance; in edit mode only the number of
// channels of an existing device or part changes. It writes nothing.
#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class Hux_CDbiDevices;
class Hux_CDevice;
class Hux_CDeviceInstance;

class Hux_CDeviceSelect : public QDialog {
    Q_OBJECT
public:
    // Add mode. The settings file's "DeviceListWidthIncr" of section
    // "IOWiringWindow" widens the dialog and its device list by that many
    // pixels; the value goes back to the file when the dialog goes.
    Hux_CDeviceSelect(Hux_CDbiDevices& model, QWidget* parent = nullptr, const std::string& settingsFile = {});
    ~Hux_CDeviceSelect() override;
    // Edit mode on an instance or part.
    Hux_CDeviceSelect(Hux_CDbiDevices& model, const Hux_CDeviceInstance& instance, QWidget* parent = nullptr);

    // The results after OK.
    int32_t ChannelCount() const { return m_lChannels; }
    int32_t DeviceIndex() const { return m_lIndex; }
    // The device chosen (add mode), null before.
    const Hux_CDevice* SelectedDevice() const { return m_pSelected; }

    QComboBox* DeviceList() const { return m_pDevices; }
    QSpinBox* IndexEdit() const { return m_pIndex; }
    QSpinBox* ChannelEdit() const { return m_pChannels; }
    QListWidget* Description() const { return m_pDescription; }
    QPushButton* OkButton() const { return m_pOk; }
    int32_t DeviceListWidthIncr() const { return m_lWidthIncr; }

    // The checks of OK: false (after the message) keeps the dialog open.
    bool CheckAndAccept();

private:
    void _Build();
    void _ShowDevice(int position);
    const Hux_CDevice* _DeviceOfLabel(const std::string& label) const;
    bool _CheckChannels();

    Hux_CDbiDevices& m_Model;
    const Hux_CDeviceInstance* m_pEdited = nullptr;
    const Hux_CDevice* m_pSelected = nullptr;
    int32_t m_lChannels = 0;
    int32_t m_lIndex = 0;
    int32_t m_lMinimum = 0;
    int32_t m_lMaximum = 0;
    QComboBox* m_pDevices = nullptr;
    QSpinBox* m_pIndex = nullptr;
    QSpinBox* m_pChannels = nullptr;
    QListWidget* m_pDescription = nullptr;
    QPushButton* m_pOk = nullptr;
    std::string m_strSettings;
    int32_t m_lWidthIncr = 0;
    // The device's help reference and comment, for the Help button.
    std::string m_strHelp;
    std::string m_strComment;
};

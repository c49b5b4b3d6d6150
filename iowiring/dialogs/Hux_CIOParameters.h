#pragma once
// The I/O Parameters dialog: the OEM parameter values of a device instance
// or part. Accepted values are written straight into the instance's values;
// position, size and column widths are kept in the project's "Hux.ini".
#include <QDialog>
#include <cstdint>
#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Hux_CDeviceInstance;

class Hux_CIOParameters : public QDialog {
    Q_OBJECT
public:
    Hux_CIOParameters(Hux_CDeviceInstance& instance, const std::string& folder, QWidget* parent = nullptr);
    ~Hux_CIOParameters() override;

    // The display columns.
    enum Column { COL_NAME = 0, COL_VALUE = 1, COL_COMMENT = 2, COL_FORMAT = 3 };

    // The text of a format code in the Format column.
    static std::string FormatText(int32_t format);

    QTreeWidget* List() const { return m_pList; }
    QPushButton* DefaultButton() const { return m_pDefault; }
    QPushButton* OkButton() const { return m_pOk; }
    const std::string& SettingsFile() const { return m_strSettings; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _Fill();
    void _OnActivate(QTreeWidgetItem* item);
    void _OnDefault();
    void _OnOK();
    void _SaveSettings();

    Hux_CDeviceInstance& m_Instance;
    std::string m_strFolder;
    std::string m_strSettings;
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pDefault = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};

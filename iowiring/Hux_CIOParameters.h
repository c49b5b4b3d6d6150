#pragma once
// Hux_CIOParameters: the "I/O Parameters" dialog, editing the OEM parameter
// values of a device instance or part. OK checks every value the person may
// change against its format; the accepted values are the dialog's result,
// which the window makes one undoable edit.
#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class QTableWidget;
class Hux_CDeviceInstance;

class Hux_CIOParameters : public QDialog {
    Q_OBJECT
public:
    Hux_CIOParameters(const Hux_CDeviceInstance& instance, const std::string& folder, QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_pTable; }
    // The Default button on the selected row.
    void OnDefault();
    // False (after the message) when a value is refused: the dialog stays open.
    bool OnOk();
    // The (name, value) of every parameter after OK.
    const std::vector<std::pair<std::string, std::string>>& Values() const { return m_Values; }
    // The project's "Hux.ini", which keeps the dialog's position, size and
    // column widths.
    std::string SettingsFile() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts editing the value of the row, unless the parameter is fixed.
    void _EditValue(int row);
    void _ReadSettings();
    void _SaveSettings();

    const Hux_CDeviceInstance& m_Instance;
    std::string m_strFolder;
    std::vector<std::pair<std::string, std::string>> m_Values;
    QTableWidget* m_pTable = nullptr;
};

#pragma once
// Hux_CChannelsMap: the "Channels map" dialog, mapping the logical channels
// of a device or part to physical channels. It changes no channel: after
// OK, Changed() tells whether the person accepted a new mapping, given by
// Numbers() in channel order.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QTableWidget;
class Hux_CChannel;

class Hux_CChannelsMap : public QDialog {
    Q_OBJECT
public:
    Hux_CChannelsMap(const std::vector<Hux_CChannel*>& channels, const std::string& deviceText, int32_t direction,
                     bool debugging, QWidget* parent = nullptr);

    // The physical channel shown for a row, and choosing one.
    int32_t PhysicalOf(int row) const;
    void SetPhysical(int row, int32_t number);
    void OnReset();
    // False when the dialog stays open.
    bool OnOk();

    bool Changed() const { return m_bChanged; }
    const std::vector<uint32_t>& Numbers() const { return m_Numbers; }
    QTableWidget* Table() const { return m_pTable; }

private:
    std::vector<Hux_CChannel*> m_Channels;
    int32_t m_lDirection;
    bool m_bDebugging;
    bool m_bChanged = false;
    std::vector<uint32_t> m_Numbers;
    QTableWidget* m_pTable = nullptr;
};

#pragma once
// Hux_CChannelsMap: the "Channels map" dialog, mapping the logical channels
// of a device or part to physical channels in the system's list control:
// one row per channel, its address and the physical channel chosen from an
// in-place list ("CH 0", "CH 1", ...). It changes no channel: after OK,
// Changed() tells whether the person accepted a new mapping, given by
// Numbers() in channel order. Read only, the physical cells cannot be
// edited, Reset is disabled and OK changes nothing.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class CListCtrlEx;
class CRowObj;
class QLabel;
class QPushButton;
class Hux_CChannel;

class Hux_CChannelsMap : public QDialog {
    Q_OBJECT
public:
    Hux_CChannelsMap(const std::vector<Hux_CChannel*>& channels, const std::string& deviceText, int32_t direction,
                     bool debugging, QWidget* parent = nullptr, bool readOnly = false);

    // The physical channel shown for a row, and choosing one.
    int32_t PhysicalOf(int row) const;
    void SetPhysical(int row, int32_t number);
    void OnReset();
    // False when the dialog stays open.
    bool OnOk();

    bool Changed() const { return m_bChanged; }
    const std::vector<uint32_t>& Numbers() const { return m_Numbers; }
    CListCtrlEx* List() const { return m_pList; }
    // The row of the selected cell, -1 when none.
    int SelectedRow() const;
    QPushButton* ResetButton() const { return m_pReset; }
    QString CaptionText() const;
    // The choices of a physical cell's in-place list: every physical
    // channel text, in number order.
    const std::vector<std::string>& Choices() const { return m_Choices; }

private:
    CRowObj* _Row(int row) const;

    std::vector<Hux_CChannel*> m_Channels;
    int32_t m_lDirection;
    bool m_bDebugging;
    bool m_bReadOnly;
    bool m_bChanged = false;
    std::vector<uint32_t> m_Numbers;
    std::vector<std::string> m_Choices;
    CListCtrlEx* m_pList = nullptr;
    QLabel* m_pCaption = nullptr;
    QPushButton* m_pReset = nullptr;
};

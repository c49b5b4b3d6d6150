#pragma once
// The Channels map dialog: maps the logical channels of a simple device or
// part to physical channels (each channel's PhysicalOrder). After OK the
// changed flag says whether the channels took a new mapping.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class CListCtrlEx;
class QLabel;
class QPushButton;
class Hux_CChannel;

class Hux_CChannelsMap : public QDialog {
    Q_OBJECT
public:
    // `channels` are those of the device or part, not owned.
    Hux_CChannelsMap(std::vector<Hux_CChannel*> channels, const std::string& deviceText, int32_t direction,
                     int32_t debugMode, int32_t readOnly, QWidget* parent = nullptr);
    ~Hux_CChannelsMap() override;

    // "CH" and the number, and the number read back after the last blank.
    static std::string PhysicalText(int32_t number);
    static int32_t PhysicalNumber(const std::string& text);

    int32_t Changed = 0;

    CListCtrlEx* List() const { return m_pList; }
    QLabel* Caption() const { return m_pCaption; }
    QPushButton* ResetButton() const { return m_pReset; }
    QPushButton* OkButton() const { return m_pOk; }

private:
    void _OnReset();
    void _OnOK();

    std::vector<Hux_CChannel*> m_Channels;
    std::vector<std::string> m_Choices;
    int32_t m_lDirection = 0;
    int32_t m_bDebug = 0;
    int32_t m_bReadOnly = 0;
    QLabel* m_pCaption = nullptr;
    CListCtrlEx* m_pList = nullptr;
    QPushButton* m_pReset = nullptr;
    QPushButton* m_pOk = nullptr;
};

#pragma once
// A viewer document: the channels of one simple I/O device of one resource,
// named by its identity. It owns the display rows, formats and refreshes
// them from the elements' values, marks the rows in view for reading and
// hands typed values to the elements to be written.
#include <string>

#include "tools/nuv/NUV_Model.h"

class NUV_CDocument {
public:
    explicit NUV_CDocument(NUV_CTreeModel& model, const NUV_DisplayOptions& options,
                           int showNames = 1)
        : m_model(model), m_options(options), m_showNames(showNames) {}
    ~NUV_CDocument();

    // Opens the document for the identity; false when the model does not
    // know the device.
    bool OpenFromIdentity(const NUV_Identity& id);
    bool HasIdentity(const NUV_Identity& id) const { return id == Identity(); }
    NUV_Identity Identity() const;
    const std::string& Title() const { return m_szDevice_S; }

    // The settings section "DOC_<index>" (the window's rectangle is written
    // by the caller that knows it).
    void SaveToIni(int index) const;
    bool LoadFromIni(int index);

    NUV_Rows& GetRows() { return m_rows; }
    void FormatValue(NUV_SChannelRow& row) const;
    void ReformatAllRows();
    // Clears the refresh flags of every row's element (the views set them
    // again for the rows they show).
    void RefreshAllRows();
    void ClearRefreshFlags();
    void SetRowRefresh(NUV_SChannelRow& row, int flag);
    // The element's shown value into the row; the row's text.
    const std::string& RefreshRow(NUV_SChannelRow& row);
    std::string GetRowLabel(const NUV_SChannelRow& row) const;
    // Colours 0x00BBGGRR for a cell kind (0 initial, 1 label, 2 value).
    void GetRowColours(int kind, const NUV_SChannelRow& row, uint32_t& text, uint32_t& back) const;
    // Parses the text and hands the value to the element to be written;
    // false, writing nothing and leaving the row's value, for a text that
    // is not a value of the row's type. The value shown is not written
    // again then: it may be older than the target's, which such a write
    // would undo, and the caller tells the user instead.
    bool WriteRowText(NUV_SChannelRow& row, const std::string& text);
    // Connected when the resource's last connection state says so.
    bool IsConnected() const;
    NUV_CResource* Resource() const { return m_pResource; }

    int m_iResource = -1, m_nDeviceType = -1, m_nDeviceDirection = 1, m_nDeviceNumber = 0;
    std::string m_szProject, m_szConfig, m_szResource, m_szDevice_C, m_szDevice_S;
    int m_bLoaded = 0;

private:
    NUV_CTreeModel& m_model;
    const NUV_DisplayOptions& m_options;
    int m_showNames;
    NUV_Rows m_rows;
    NUV_CResource* m_pResource = nullptr;

public:
    void SetShowNames(int on) { m_showNames = on; }
};

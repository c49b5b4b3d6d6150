#pragma once
// One cell value of a dictionary row as the list control and the dialogs
// see it, and the owning list in which a row's values travel (the receiver
// of such a list owns it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "dictionary/data/Kejdata_Api.h"

class KEJDATA_API Kejdata_CValue : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Kejdata_CValue)
    Kejdata_CValue() = default;
    Kejdata_CValue(const Kejdata_CValue&) = default;
    Kejdata_CValue& operator=(const Kejdata_CValue&) = default;

    int32_t m_bEnabled = 1;  // the cell may be edited
    int32_t m_bHidden = 0;   // the cell is in a hidden column
    uint8_t m_bMark = 0;     // mark of the cell, copied to and from the database cell
    std::string m_strText;   // the shown text
    int32_t m_lValue = 0;    // integer of the cell: a choice's reference or a number
};

// The values of one row, in column order (index 0 is column 1). Owns them.
class KEJDATA_API KejdataCObList {
public:
    KejdataCObList() = default;
    KejdataCObList(KejdataCObList&&) = default;
    KejdataCObList& operator=(KejdataCObList&&) = default;
    KejdataCObList(const KejdataCObList&) = delete;
    KejdataCObList& operator=(const KejdataCObList&) = delete;

    // A list holding copies of every value.
    std::unique_ptr<KejdataCObList> Clone() const;

    Kejdata_CValue* AddTail(std::unique_ptr<Kejdata_CValue> value) {
        m_Values.push_back(std::move(value));
        return m_Values.back().get();
    }
    Kejdata_CValue* AddTail() { return AddTail(std::make_unique<Kejdata_CValue>()); }
    void Reserve(size_t count) { m_Values.reserve(count); }
    // The value at index (at most the count) made as a new one again, its
    // text keeping its room: a list filled row after row allocates nothing
    // once it has held the longest row.
    Kejdata_CValue* Reuse(size_t index) {
        if (index >= m_Values.size()) return AddTail();
        Kejdata_CValue& value = *m_Values[index];
        value.m_bEnabled = 1;
        value.m_bHidden = 0;
        value.m_bMark = 0;
        value.m_strText.clear();
        value.m_lValue = 0;
        return &value;
    }
    // Drops the values from index count on.
    void Truncate(size_t count) {
        if (count < m_Values.size()) m_Values.resize(count);
    }
    size_t GetCount() const { return m_Values.size(); }
    bool IsEmpty() const { return m_Values.empty(); }
    // The value at index (from 0); null outside the list.
    Kejdata_CValue* GetAt(size_t index) const { return index < m_Values.size() ? m_Values[index].get() : nullptr; }
    // The value of column n (from 1); null outside the list.
    Kejdata_CValue* Column(int n) const { return n >= 1 ? GetAt(static_cast<size_t>(n - 1)) : nullptr; }
    void RemoveAll() { m_Values.clear(); }

    auto begin() { return m_Values.begin(); }
    auto end() { return m_Values.end(); }
    auto begin() const { return m_Values.begin(); }
    auto end() const { return m_Values.end(); }

private:
    std::vector<std::unique_ptr<Kejdata_CValue>> m_Values;
};

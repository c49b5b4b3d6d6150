#pragma once
// One variable of the variable reader: its names, base type, I/O flag, the
// item identifier it has at the data server and a value the reader's user
// attaches to it.
#include <cstdint>
#include <string>

class Wib_CDataVar {
public:
    Wib_CDataVar() = default;
    virtual ~Wib_CDataVar() = default;

    void PutVarName(const std::string& name) { m_strVarName = name; }
    const std::string& GetVarName() const { return m_strVarName; }
    void PutResName(const std::string& name) { m_strResName = name; }
    const std::string& GetResName() const { return m_strResName; }
    void PutConfName(const std::string& name) { m_strConfName = name; }
    const std::string& GetConfName() const { return m_strConfName; }
    void PutType(uint16_t type) { m_wType = type; }
    uint16_t GetType() const { return m_wType; }
    void PutIOFlag(uint16_t flag) { m_wIOFlag = flag; }
    uint16_t GetIOFlag() const { return m_wIOFlag; }
    void PutItemId(int32_t id) { m_lItemId = id; }
    int32_t GetItemId() const { return m_lItemId; }
    void PutUserValue(int32_t value) { m_lUserValue = value; }
    int32_t GetUserValue() const { return m_lUserValue; }

    // Empties the names and clears the type and item identifier; the I/O
    // flag and the user value stay.
    void Reset() {
        m_strVarName.clear();
        m_strResName.clear();
        m_strConfName.clear();
        m_wType = 0;
        m_lItemId = -1;
    }

private:
    std::string m_strVarName;
    std::string m_strResName;
    std::string m_strConfName;
    uint16_t m_wType = 0;
    uint16_t m_wIOFlag = 0;
    int32_t m_lItemId = -1;
    int32_t m_lUserValue = 0;
};

#pragma once
// One change of a watched variable, queued by the variable reader until its
// user takes it: the variable's names, its new value and physical value as
// the server sent them, and which parts the user has already taken.
#include <string>

class Wib_CVarChange {
public:
    Wib_CVarChange() = default;
    virtual ~Wib_CVarChange() = default;

    void PutConfName(const std::string& text) { m_strConfName = text; }
    std::string GetConfName() const { return m_strConfName; }
    void PutResName(const std::string& text) { m_strResName = text; }
    std::string GetResName() const { return m_strResName; }
    void PutPouTaken(int flag) { m_bPouTaken = flag; }
    int GetPouTaken() const { return m_bPouTaken; }
    void PutPouName(const std::string& text) { m_strPouName = text; }
    std::string GetPouName() const { return m_strPouName; }
    void PutValueTaken(int flag) { m_bValueTaken = flag; }
    int GetValueTaken() const { return m_bValueTaken; }
    void PutNameTaken(int flag) { m_bNameTaken = flag; }
    int GetNameTaken() const { return m_bNameTaken; }
    void PutValue(const std::string& text) { m_strValue = text; }
    std::string GetValue() const { return m_strValue; }
    void PutPhysicalValue(const std::string& text) { m_strPhysicalValue = text; }
    std::string GetPhysicalValue() const { return m_strPhysicalValue; }
    // The name as it was registered (with its "@" and POU part).
    void PutVarName(const std::string& text) { m_strVarName = text; }
    std::string GetVarName() const { return m_strVarName; }

private:
    std::string m_strConfName;
    std::string m_strResName;
    int m_bPouTaken = 0;
    std::string m_strPouName;
    int m_bValueTaken = 0;
    int m_bNameTaken = 0;
    std::string m_strValue;
    std::string m_strPhysicalValue;
    std::string m_strVarName;
};

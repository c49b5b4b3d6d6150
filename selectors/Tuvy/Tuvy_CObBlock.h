/*
 * Carries block data in private fields, where each Assign method overwrites its one field and
 * leaves the others alone, so related values must be set together by the caller. A block owns two
 * lists of heap objects: parameters placed by index through AddParam, and rows appended through
 * AddParameterInList. Both are freed with the block at the latest, which ends the life of pointers
 * taken from them. Instances are kept as plain names in the order they were added, and IsInstance
 * searches them.
 */
#pragma once
// The exchange objects between the block selector and its callers: one
// Tuvy_CObBlock per catalogue entry (operator, function, function block or
// data type) and one Tuvy_CObParameter per hidden parameter of a block.
// Plain value holders: nothing is checked or converted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"

// Keeps the marked classes visible to other modules even when the library is built with hidden
// symbols by default.
#define TUVY_API __attribute__((visibility("default")))

// Copyable, unlike Tuvy_CObBlock, as it holds only strings and integers. A new object reads as
// empty strings and zeros until assigned.
class TUVY_API Tuvy_CObParameter {
public:
    Tuvy_CObParameter() = default;
    virtual ~Tuvy_CObParameter() = default;

    void AssignParamName(const std::string& s) { m_strParamName = s; }
    // Replaces the whole content of `s`; the other getters with a string argument do the same.
    void GetParamName(std::string& s) const { s = m_strParamName; }
    void AssignInitValue(const std::string& s) { m_strInitValue = s; }
    void GetInitValue(std::string& s) const { s = m_strInitValue; }
    void AssignSingleTextLine(const std::string& s) { m_strSingleTextLine = s; }
    void GetSingleTextLine(std::string& s) const { s = m_strSingleTextLine; }
    void AssignTypeName(const std::string& s) { m_strTypeName = s; }
    void GetTypeName(std::string& s) const { s = m_strTypeName; }
    void AssignRefDefType(int32_t v) { m_lRefDefType = v; }
    int32_t GetRefDefType() const { return m_lRefDefType; }
    void AssignRefParameter(int32_t v) { m_lRefParameter = v; }
    int32_t GetRefParameter() const { return m_lRefParameter; }
    // Set by hand: AssignInitValue and the other setters do not raise this flag, so code that
    // changes a value must mark it itself.
    void AssignUpdate(int v) { m_bUpdate = v; }
    int GetUpdate() const { return m_bUpdate; }
    void AssignRefPOU(int32_t v) { m_lRefPOU = v; }
    // Reads what AssignRefPOU stored. Several pairs differ in spelling like this, such as
    // AssignMaxExtend with GetNbMaxExtend and AssignParamInstance with GetRefParamInstance.
    int32_t GetRefPOUs() const { return m_lRefPOU; }
    void AssignShortName(const std::string& s) { m_strShortName = s; }
    void GetShortName(std::string& s) const { s = m_strShortName; }
    void AssignOrder(int32_t v) { m_lOrder = v; }
    int32_t GetOrder() const { return m_lOrder; }
    void AssignRefParDirection(int32_t v) { m_lRefParDirection = v; }
    int32_t GetRefParDirection() const { return m_lRefParDirection; }
    void AssignExTend(int32_t v) { m_lExtend = v; }
    int32_t GetExtend() const { return m_lExtend; }
    void AssignMaxExtend(int32_t v) { m_lMaxExtend = v; }
    int32_t GetNbMaxExtend() const { return m_lMaxExtend; }
    void AssignStringsize(int32_t v) { m_lStringSize = v; }
    int32_t GetStringSize() const { return m_lStringSize; }
    void AssignParamInstance(int32_t v) { m_lParamInstance = v; }
    int32_t GetRefParamInstance() const { return m_lParamInstance; }

private:
    std::string m_strParamName;
    std::string m_strInitValue;
    std::string m_strSingleTextLine;
    std::string m_strTypeName;
    int32_t m_lRefDefType = 0;
    int32_t m_lRefParameter = 0;
    int m_bUpdate = 0;
    int32_t m_lRefPOU = 0;
    std::string m_strShortName;
    int32_t m_lOrder = 0;
    int32_t m_lRefParDirection = 0;
    int32_t m_lExtend = 0;
    int32_t m_lMaxExtend = 0;
    int32_t m_lStringSize = 0;
    int32_t m_lParamInstance = 0;
};

// Handed around by pointer. Copying is deleted because the block is the single owner of its
// parameters and rows, and two owners would free them twice.
class TUVY_API Tuvy_CObBlock {
public:
    Tuvy_CObBlock() = default;
    virtual ~Tuvy_CObBlock();
    Tuvy_CObBlock(const Tuvy_CObBlock&) = delete;
    Tuvy_CObBlock& operator=(const Tuvy_CObBlock&) = delete;
    // Returns a literal, so the pointer stays valid for the whole run; a derived class can
    // override it to report its own name.
    virtual const char* GetRuntimeClass() const { return "Tuvy_CObBlock"; }

    void AssignName(const std::string& s) { m_strName = s; }
    void GetName(std::string& s) const { s = m_strName; }
    // Points into m_strName: the pointer ends with the next AssignName or with the block. Use the
    // overload above to keep a copy.
    const char* GetName() const { return m_strName.c_str(); }
    void AssignSingleTextLine(const std::string& s) { m_strSingleTextLine = s; }
    void GetSingleTextLine(std::string& s) const { s = m_strSingleTextLine; }
    void AssignRefPOUType(int32_t v) { m_lPOUType = v; }
    int32_t GetPOUType() const { return m_lPOUType; }
    void AssignRefPOU(int32_t v) { m_lRefPOU = v; }
    int32_t GetRefPOU() const { return m_lRefPOU; }
    void AssignRefLocalization(int32_t v) { m_lLocalization = v; }
    int32_t GetLocalization() const { return m_lLocalization; }
    void AssignHelp(const std::string& s) { m_strHelp = s; }
    void GetHelp(std::string& s) const { s = m_strHelp; }
    void AssignRefDefType(int32_t v) { m_lRefDefType = v; }
    void AssignBlockType(const std::string& s) { m_strBlockType = s; }
    void GetBlockType(std::string& s) const { s = m_strBlockType; }
    // Gives a reference without copying, so a later AssignBlockType shows through it.
    const std::string& BlockType() const { return m_strBlockType; }
    // Duplicates are not filtered; IsInstance then stops at the first of them.
    void AddInstanceList(const std::string& s) { m_InstanceList.push_back(s); }
    const std::vector<std::string>& GetInstanceList() const { return m_InstanceList; }
    // Empties the list only; the name set by AssignInstanceName remains.
    void RemoveAllInstances() { m_InstanceList.clear(); }
    // Stores the parameter at `index` (growing the array with empty entries);
    // the block takes it. An entry already there is replaced and deleted,
    // since the block owns it and nobody else holds it: left alone it leaks.
    void AddParam(Tuvy_CObParameter* parameter, int index);
    // Entries can be null where AddParam skipped an index, so test each before use. The vector
    // stays the block's: erasing or resetting an entry deletes the parameter.
    std::vector<std::unique_ptr<Tuvy_CObParameter>>* GetParamArray() { return &m_ParamArray; }
    // Does not add the name to the instance list, nor check that it is there.
    void AssignInstanceName(const std::string& s) { m_strInstanceName = s; }
    void GetInstanceName(std::string& s) const { s = m_strInstanceName; }
    // A stored number, not a count of m_ParameterList: adding rows does not change it, so whoever
    // fills the block sets both.
    void AssignNbInputParameter(int32_t v) { m_lNbInput = v; }
    int32_t GetNbInputParameter() const { return m_lNbInput; }
    void AssignNbOutputParameter(int32_t v) { m_lNbOutput = v; }
    int32_t GetNbOutputParameter() const { return m_lNbOutput; }
    // Appends at the tail; the block takes the row.
    void AddParameterInList(Ruk_CQParameterOfFFB* row) { m_ParameterList.emplace_back(row); }
    // Gives write access to the owned rows; removing one deletes it, unless it is released from
    // its unique_ptr first.
    std::vector<std::unique_ptr<Ruk_CQParameterOfFFB>>* GetParameterList() { return &m_ParameterList; }
    const std::vector<std::unique_ptr<Ruk_CQParameterOfFFB>>& ParameterList() const { return m_ParameterList; }
    // Kept exactly as passed, not reduced to 0 or 1; test it for non-zero.
    void AssignEN(int v) { m_bEN = v; }
    int GetEN() const { return m_bEN; }
    void AssignENO(int v) { m_bENO = v; }
    int GetENO() const { return m_bENO; }
    void AssignComment(const std::string& s) { m_strComment = s; }
    void GetComment(std::string& s) const { s = m_strComment; }
    void AssignRefLib(int32_t v) { m_lRefLib = v; }
    int32_t GetRefLib() const { return m_lRefLib; }
    void AssignNameLib(const std::string& s) { m_strNameLib = s; }
    // Returns a copy, as GetGroupName does, so a c_str() taken from the temporary ends with the
    // statement.
    std::string GetNameLib() const { return m_strNameLib; }
    void AssignGroupName(const std::string& s) { m_strGroupName = s; }
    std::string GetGroupName() const { return m_strGroupName; }

    // 1 when `name` is one of the instances (case-blind); `index` ends on
    // the match, or on the number of entries minus one.
    int IsInstance(const std::string& name, short& index) const;

private:
    std::string m_strName;
    std::string m_strSingleTextLine;
    int32_t m_lPOUType = 0;
    int32_t m_lRefPOU = 0;
    int32_t m_lLocalization = 0;
    std::string m_strHelp;
    int32_t m_lRefDefType = 0;
    std::string m_strBlockType;
    std::vector<std::string> m_InstanceList;
    // The position is the index given to AddParam, so removing an entry from the middle shifts the
    // index of those after it.
    std::vector<std::unique_ptr<Tuvy_CObParameter>> m_ParamArray;
    std::string m_strInstanceName;
    int32_t m_lNbInput = 0;
    int32_t m_lNbOutput = 0;
    // Filled at the tail only, so the order of the rows is the order in which they were added.
    std::vector<std::unique_ptr<Ruk_CQParameterOfFFB>> m_ParameterList;
    int m_bEN = 0;
    int m_bENO = 0;
    std::string m_strComment;
    int32_t m_lRefLib = 0;
    std::string m_strNameLib;
    std::string m_strGroupName;
};

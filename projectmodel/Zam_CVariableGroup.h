/*
 * Adds an order number and its own saving to a project element; SaveElement calls Error when the
 * database refuses the row, and Error changes both the row and the group's name.
 */
#pragma once
// A variable group of a resource (table "Group"), under the resource's
// "Variable Groups" section.
#include <cstdint>
#include <string>

#include "projectmodel/Zam_CProjectElement.h"

class Ruk_CTGroup;
class Zam_CProjectStructure;

class Zam_CVariableGroup : public Zam_CProjectElement {
public:
    Zam_CVariableGroup(Zam_CNode* parent, const std::string& name);
    Zam_CVariableGroup(Zam_CNode* parent, int32_t reference, const std::string& name, const std::string& text);
    Zam_CVariableGroup(Zam_CNode* parent, int32_t reference, const std::string& name, const std::string& text,
                       int32_t order);

    const char* GetRuntimeClassName() const override { return "Zam_CVariableGroup"; }
    int32_t GetOrderingNumber() const override { return m_lOrder; }

    void SaveElement(Zam_CProject* project, bool a, bool b) override;
    void Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTGroup* row, std::string& text,
               int32_t& value);

    int32_t GetOrder() const { return m_lOrder; }
    void SetOrder(int32_t order) { m_lOrder = order; }

private:
    // Stays 0 unless the last constructor, SetOrder or a save of a changed position sets it; that
    // save stores a place counted from 1.
    int32_t m_lOrder = 0;
};

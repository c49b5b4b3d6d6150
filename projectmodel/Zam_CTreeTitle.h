#pragma once
// A section title of the project tree: a heading (programs, functions,
// function blocks, variable groups, parameters of a resource; the link and
// hardware architectures and the binding list of the project) under which
// other elements are grouped.
#include <cstdint>
#include <string>

#include "projectmodel/Zam_CProjectElement.h"

class Ruk_CTTargetFeatures;

// Section numbers.
enum : uint16_t {
    ZAM_SECTION_VARIABLE_GROUPS = 0,
    ZAM_SECTION_PROGRAMS = 1,
    ZAM_SECTION_FUNCTIONS = 2,
    ZAM_SECTION_FUNCTION_BLOCKS = 3,
    ZAM_SECTION_PARAMETERS = 4,
    ZAM_SECTION_LINK_ARCHITECTURE = 5,
    ZAM_SECTION_HARDWARE_ARCHITECTURE = 6,
    ZAM_SECTION_BINDING_LIST = 7,
};

// POU languages a title keeps together (SFC and flow chart).
enum : int32_t {
    ZAM_LANGUAGE_SFC = 1,
    ZAM_LANGUAGE_FLOW_CHART = 7,
};

// What a section title needs to know of a program element. The program
// class implements it.
class Zam_IProgramInfo {
public:
    virtual ~Zam_IProgramInfo() = default;
    virtual int32_t GetLanguage() const = 0;
    virtual int IsComposite61499() const = 0;
    virtual int IsBasic61499() const = 0;
    // Non-zero for an IEC 61499 POU (a block or a program of the programs
    // section).
    virtual int GetIEC61499Kind() const = 0;
    // The target features of the program's configuration (null: none known).
    virtual const Ruk_CTTargetFeatures* GetTargetFeatures() const = 0;
};

// The tree control that shows the project tree. Items are opaque handles;
// null is "no item".
class Zam_ITreeControl {
public:
    using Item = void*;
    virtual ~Zam_ITreeControl() = default;
    virtual Item GetChildItem(Item item) = 0;
    virtual Item GetNextSiblingItem(Item item) = 0;
    virtual Zam_CProjectElement* GetItemData(Item item) = 0;
    // False when the image cannot be read.
    virtual bool GetItemImage(Item item, int& image) = 0;
    virtual void SetItemImage(Item item, int image, int selectedImage) = 0;
};

class Zam_CTreeTitle : public Zam_CProjectElement {
public:
    // Reference 0, empty comments, type 4; the heading text is the name.
    // The holder adds the title to its children.
    Zam_CTreeTitle(Zam_CNode* parent, const std::string& heading, uint16_t section);

    const char* GetRuntimeClassName() const override { return "Zam_CTreeTitle"; }

    int IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) override;
    Zam_CTreeTitle* GetTitle() override { return this; }
    std::string GetClassNameA() override;
    int GetAccessibilityStatus(int) override { return ZAM_ACCESS_FREE; }
    int IsArchitectureViewTreeTitle() override;
    int IsProjectViewTreeTitle() override;
    void Add() override;
    void Delete() override;
    std::string GetAbsoluteDirectory() override;
    int GetSectionNumber() const override { return m_nSection; }

    void SetPosition(Zam_ITreeControl* tree, Zam_ITreeControl::Item item) {
        m_pTree = tree;
        m_hItem = item;
    }
    // Inserts an SFC or flow-chart program after the run of such programs.
    void AddSFCProgram(Zam_CProjectElement* program);
    // Shows a program as cut (inPlace set) or normal in the tree.
    void SetElementInPlaceState(Zam_CProjectElement* element, int inPlace);
    static Zam_ITreeControl::Item GetElementPosition(Zam_ITreeControl* tree, Zam_ITreeControl::Item item,
                                                     const Zam_CProjectElement* element);

    uint16_t GetSection() const { return m_nSection; }
    Zam_ITreeControl* GetTree() const { return m_pTree; }
    Zam_ITreeControl::Item GetTreeItem() const { return m_hItem; }
    // Sets the expanded flag without announcing it (used when the layout
    // file is read).
    void SetExpanded(int expanded) { m_bExpanded = expanded; }

private:
    uint16_t m_nSection;
    Zam_ITreeControl* m_pTree = nullptr;
    Zam_ITreeControl::Item m_hItem = nullptr;
};

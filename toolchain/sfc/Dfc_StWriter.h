#pragma once
// The ST code of a flow chart (Dfc_CStWriter): the four texts of the SFC
// program that runs it.
//
// Every step, test, subprogram call, BEGIN and END gets a label and a BOOL
// "active" variable; steps and tests also a memory variable that lets them
// run at most once per cycle. The cycle action jumps to the labels of the
// active objects, runs their code and moves the activity along the links.
// Takes: the chart's objects (header removed), the POU name, the symbol and
// type tables (the generated variables are declared in the symbol table when
// missing). Leaves: the start, cycle and end actions and the end condition;
// the objects themselves are not changed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0tsy;
class DSI_CFcObject;
class ERR_CError;
class Tov_IOutputSink;

class Dfc_CStWriter {
public:
    Dfc_CStWriter(cls_gclb0tsy* types, cls_gclb0tsy* symbols, Tov_IOutputSink* sink, ERR_CError* errors);
    virtual ~Dfc_CStWriter();

    // 0 on success; 1 without BEGIN or when BEGIN or a connector has no
    // successor; else the error sum of the code translations.
    int32_t Translate(const std::vector<DSI_CFcObject*>& objects, const std::string& name);

    std::string m_strStart, m_strCycle, m_strEnd, m_strCondition;
    int32_t m_lWarnings = 0;

    // The compile context textual LD code is compiled in (the POU's); without
    // one, LD code in the chart is an error saying it cannot be translated.
    void SetLdContext(cls_gclb0ctx* ctx) { m_pLdContext = ctx; }

protected:
    // Textual LD code of a step (mode 4) or a test (mode 3, `result` the
    // variable it sets) as ST through the LD compiler; its error count (the
    // translation is used only when it has no error; its warnings are kept).
    virtual int32_t TranslateLdCode(const DSI_CFcObject& object, int32_t mode, const std::string& result,
                                    std::string& st);

private:
    struct State {
        std::string label, active, memory;
        bool visited = false;
    };

    // Makes sure `name` is a BOOL local of the symbol table; 1.
    int32_t Declare(const std::string& name);
    int32_t WriteObject(DSI_CFcObject* object);
    int32_t WriteCode(DSI_CFcObject& object);
    int32_t WriteTest(DSI_CFcObject& object);
    // The label of an object, through connectors and junctions.
    std::string TargetLabel(const DSI_CFcObject* object) const;
    std::string Pragma(const DSI_CFcObject& object) const;

    cls_gclb0tsy* m_pTypes;
    cls_gclb0tsy* m_pSymbols;
    Tov_IOutputSink* m_pSink;
    ERR_CError* m_pErrors;
    cls_gclb0ctx* m_pLdContext = nullptr;
    std::string m_strName;
    int32_t m_lErrors = 0;
    int16_t m_nKind = 6;
    std::map<const DSI_CFcObject*, State> m_states;
};

// "if A then __GJ L; end_if;" and a line feed.
std::string DFC_JumpIfActive(const std::string& active, const std::string& label);

#pragma once
// The block selector's entry point. A caller makes one interface per use,
// initialises it once in one of three modes with its project database
// server, and shows the "Select Blocks" dialog as often as it needs; on
// IDOK it reads the chosen block (the selector's, valid until the next
// showing). Everything listed is read through the caller's server.
#include <cstdint>
#include <memory>
#include <string>

#include "selectors/Tuvy/Tuvy_CObBlock.h"

class Ruk_CDataServer;
class Tuvy_CDiaBlock;

class TUVY_API Tuvy_CInterface {
public:
    Tuvy_CInterface();
    virtual ~Tuvy_CInterface();
    Tuvy_CInterface(const Tuvy_CInterface&) = delete;
    Tuvy_CInterface& operator=(const Tuvy_CInterface&) = delete;

    // IEC 61131 blocks: operators, standard, system, project, library and target blocks.
    void Tuvy_Init(Ruk_CDataServer* server, int enEno);
    // IEC 61499 networks: function blocks only, read at each showing.
    void Tuvy_Init1499(Ruk_CDataServer* server, int enEno, int compositeFB);
    // Choices of the dictionary and the variable selector (kinds 0 to 5).
    void Tuvy_InitDictionary(Ruk_CDataServer* server, unsigned short kind, int enEno);

    int Tuvy_ShowDialog(std::string& name, const std::string& pouPath, Tuvy_CObBlock* startBlock,
                        int showParameters);
    Tuvy_CObBlock* GetBlock();

    void SetRefResource(int32_t reference);
    int32_t GetRefResource() const;
    void SetRefConfig(int32_t reference);
    int32_t GetRefConfig() const;
    void SetMustCreateInstance(int on);

    // The dialog object, for the callers' tests.
    Tuvy_CDiaBlock* Dialog() const { return m_pDialog.get(); }

private:
    std::unique_ptr<Tuvy_CDiaBlock> m_pDialog;
};

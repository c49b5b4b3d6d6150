// The exchange document of one POU (kind 3, "urn:pou"): its row, kind data,
// parameters, variables and the data types they use; programs and function
// blocks carry their child POUs, each in a document of its own. The source
// text (".stf") travels beside the document.
//
// Export: MakeFromDatabase, SaveToXML and CopySTF with one base name.
// Import: LoadFromXML and WriteToDatabase, which backs the project database
// up first and puts it back when the import fails.
#pragma once

#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"
#include "xml/Quenxml_CWBTree.h"

class Ruk_CTPOU;

class Quenxml_CPOUTree : public Quenxml_CWBTree {
public:
    Quenxml_CPOUTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                     const std::string& configName, const std::string& resourceName, Quenxml_IOutput* output,
                     Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement, int import);
    ~Quenxml_CPOUTree() override;

    // 1 on success (also for a POU that does not exist: the document stays
    // empty), 0 when a child document could not be made or saved.
    int MakeFromDatabase(int32_t pouRef, int32_t resourceRef, int saveChildren, int addDependentFiles);
    // The reference of the written POU, 0 on failure (the project is then
    // as before). `replacedPOU`: the POU this one replaces, or 0;
    // `newName`: the name to write it under, or null for its own.
    int32_t WriteToDatabase(int32_t replacedPOU, int32_t resourceRef, const std::string& sourceBaseName,
                            int withChildren, int32_t fatherRef, int32_t order, const char* newName,
                            int restoreDependentFiles);
    int CopySTF(const std::string& baseName);
    int RestoreSTF(const std::string& sourceBaseName, const char* newName, const char* pouName);

    std::string GetPOUType() const;
    int32_t GetLanguage() const;
    int GetIs1499Program() const { return m_bIs1499Program; }
    // The order a new POU of that kind (0: this document's) takes.
    int32_t GetMaxOrder(int32_t resourceRef, int32_t kind);
    int DeleteDBData(int32_t pouRef, int32_t resourceRef);

private:
    std::string SourceFolder() const;
    int MakePOUType(Quenxml_CElement* root, const Ruk_CTPOU& pou);
    int MakeChildPOUs(int32_t kind, int32_t fatherRef, Quenxml_CElement* kindElement);
    int MakeFFBParams(Quenxml_CElement* kindElement, int32_t pouRef);
    int MakeSymbolsFromDatabase(Quenxml_CElement* root, int32_t pouRef, int32_t resourceRef);
    int32_t WritePOUType(Quenxml_CElement* root, Ruk_CTPOU& pou, int32_t fatherRef, int32_t orderInFather);
    int WriteChildPOUs(Quenxml_CElement* kindElement, int32_t resourceRef);
    int WriteFFBParams(Quenxml_CElement* kindElement, int32_t pouRef, int32_t resourceRef, bool function);
    int WriteSymbolsToDatabase(Quenxml_CElement* root, int32_t resourceRef, int32_t pouRef);
    int32_t WriteChildren(int32_t resourceRef, int32_t pouRef, const std::string& sourceBaseName);

    Ruk_CObList m_listChildPOUs;
    int32_t m_lReplacedPOU = 0;
    int32_t m_bReplacedIs1499 = 0;
    int32_t m_lReplacedOrder = 0;
    int32_t m_lReplacedOrderInFather = 1;
    std::string m_strConfigName;
    std::string m_strResourceName;
    int32_t m_bIs1499Program = 0;
};

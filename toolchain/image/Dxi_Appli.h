#pragma once
// The C sources of a resource for Structured-C targets: "appli.h" (the
// numbers of the POUs, of the C functions and function block classes, the
// addresses of the global variables and the C types of the complex data
// types), one header per POU (the addresses of its locals, the field
// offsets of an SFC function block instance and the declaration of its
// code function), and "appli.c" (the dispatcher that calls the code of a
// POU by its number and the kernel's resource entry points).
//
// Takes: the resource's POU list (functions and function blocks last), its
// linked variables, the function and class tables of its configuration
// module and the build's type and block tables (none owned; they must live
// until Generate ends). Leaves: the files in the build folder, written
// whole with CR LF line ends; a file that could not be written is not left
// under its name and is named in GetUnwritten. Needs before: the
// configuration module built; the appli.h writer runs before the appli.c
// writer, which reads its per-POU facts.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolchain/image/Dxi_LookingType.h"
#include "toolchain/linker/Dxi_ResourceImage.h"
#include "platform/text/Text.h"

class cls_gclb0smb;
class cls_gclb0tsy;
class dxi_CDefUsfTable;
class dxi_CDefFblTable;

// C text of one file, kept until it is saved whole.
class DXI_CSccHeaderFile {
public:
    explicit DXI_CSccHeaderFile(std::string path) : m_strPath(std::move(path)) {}

    void Write(const std::string& text) { m_strText += text; }
    void WriteLine(const std::string& text) { m_strText += text + "\n"; }
    void WriteBlankLines() { m_strText += "\n\n\n"; }
    // "#define " + name, blanks up to 70 characters (at least 5), "0x" and
    // the value in upper-case hexadecimal.
    void WriteDefine(const std::string& name, uint32_t value) { WriteLine(DefineLine(name, value)); }
    static std::string DefineLine(const std::string& name, uint32_t value);

    const std::string& GetPath() const { return m_strPath; }
    // The text with "\n" line ends.
    const std::string& GetText() const { return m_strText; }
    // Writes the file with CR LF line ends: false, and no file under its
    // name, when it could not be written whole (or has no path).
    bool Save() const;

private:
    std::string m_strPath;
    std::string m_strText;
};

class DXI_CGenerateAppliH {
public:
    DXI_CGenerateAppliH();
    ~DXI_CGenerateAppliH();

    void SetPouList(const std::vector<Drb_CImagePou*>* pous) { m_pPous = pous; }
    void SetVariables(const Dlk_VariableList* variables) { m_pVariables = variables; }
    // The function and function block class tables of the configuration
    // module (either may be absent).
    void SetClassTables(const dxi_CDefUsfTable* functions, const dxi_CDefFblTable* classes) {
        m_pFunctions = functions;
        m_pClasses = classes;
    }
    // The build's type table, block symbols and function symbols.
    void SetSymbolTables(const cls_gclb0tsy* types, const cls_gclb0tsy* blocks,
                         const cls_gclb0tsy* functions) {
        m_pTypes = types;
        m_pBlocks = blocks;
        m_pFunctionSymbols = functions;
    }

    // Writes "appli.h" and the POU headers into `folder`: the number of
    // files that could not be written.
    int32_t Generate(const std::string& folder);

    // For the appli.c writer, by position in the POU list.
    bool NeedsSfcArguments(size_t pou) const;
    bool IsSfcBlock(size_t pou) const;
    const std::vector<std::string>& GetUnwritten() const { return m_unwritten; }
    // The complex types declared (for the tests).
    const DXI_TypeList& GetComplexTypes() const { return m_complexTypes; }

private:
    void _Reset(const std::string& folder);
    void _Programs();
    void _CFunctions();
    void _CFunctionBlocks();
    void _Variables();
    void _SfcBlockFields();
    void _ComplexTypes();
    void _ParameterData();
    void _CodeExport();
    // The position of a POU of the list by name (case ignored); -1 if none.
    int32_t _PouIndex(const std::string& name) const;
    size_t PouCount() const { return m_pPous ? m_pPous->size() : 0; }
    const Drb_CImagePou& Pou(size_t k) const { return *(*m_pPous)[k]; }

    const std::vector<Drb_CImagePou*>* m_pPous = nullptr;
    const Dlk_VariableList* m_pVariables = nullptr;
    const dxi_CDefUsfTable* m_pFunctions = nullptr;
    const dxi_CDefFblTable* m_pClasses = nullptr;
    const cls_gclb0tsy* m_pTypes = nullptr;
    const cls_gclb0tsy* m_pBlocks = nullptr;
    const cls_gclb0tsy* m_pFunctionSymbols = nullptr;
    // "appli.h" first, then the POU headers in list order.
    std::vector<std::unique_ptr<DXI_CSccHeaderFile>> m_headers;
    // Step (kind 6) and transition (kind 7) locals of each POU.
    std::vector<int32_t> m_steps, m_transitions;
    // The position of the first POU of each name, case ignored.
    std::unordered_map<std::string, int32_t, plat::text::NoCaseHash, plat::text::NoCaseEqual>
        m_pouIndex;
    DXI_TypeList m_complexTypes;
    std::vector<std::string> m_unwritten;
};

class DXI_CGenerateAppliC {
public:
    void SetPouList(const std::vector<Drb_CImagePou*>* pous) { m_pPous = pous; }
    // The number of functions and function blocks of the hierarchy data.
    void SetFunctionCount(int32_t count) { m_lFunctions = count; }
    void SetAppliH(const DXI_CGenerateAppliH* appliH) { m_pAppliH = appliH; }

    // Writes "appli.c" into `folder`: false when it could not be written.
    bool Generate(const std::string& folder);
    const std::string& GetPath() const { return m_strPath; }

private:
    void _Includes(DXI_CSccHeaderFile& file) const;
    void _Dispatcher(DXI_CSccHeaderFile& file) const;
    static void _Case(DXI_CSccHeaderFile& file, const std::string& pou, bool sfcArguments);

    const std::vector<Drb_CImagePou*>* m_pPous = nullptr;
    int32_t m_lFunctions = 0;
    const DXI_CGenerateAppliH* m_pAppliH = nullptr;
    std::string m_strPath;
};

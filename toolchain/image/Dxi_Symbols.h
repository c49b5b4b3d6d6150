#pragma once
// The symbols files of a resource (DXI_CGenerateSymbols): one module of kind
// 3, a module header followed by six text tables whose data texts, read one
// after the other, are the symbols file in sections "[MAIN]" to "[END]".
// The debug generator (kind 1) writes every linked variable with its
// temporaries, the POUs with the user C functions and blocks, the types and
// the devices, and computes the check sum that becomes the resource check
// sum of every module header of the resource; the target generator (kind 3)
// writes the reduced copy that is downloaded, with the debug check sum.
//
// Takes: the names and values of the module headers, the linked variables in
// the linker's order, the resource's POU entries, the user C function and
// block maps, the build's type table with its two ranges of type numbers,
// and the device-type and device lists cut from the I/O data (none owned;
// they must live until BuildTables ends, the device lists' texts are
// copied). Leaves: the module in memory, the check sum, the types that hold
// strings and the data-type flags; CreateSymbX writes the module file and its
// listing. Needs before: the generation sizes and memory model of the image,
// and for the target generator the debug generator's check sum.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolchain/image/Dxi_KeptSymbols.h"
#include "toolchain/image/Dxi_LookingType.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"
#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

class cls_gclb0tsy;

// Kinds of symbols file.
enum : int32_t {
    DXI_SYMBOLS_DEBUG = 1,
    DXI_SYMBOLS_TARGET = 3,
};

// Table kinds of the symbols module.
enum : uint8_t {
    DXI_KIND_SYMBOLS_MAIN = 42,
    DXI_KIND_SYMBOLS_POU = 43,
    DXI_KIND_SYMBOLS_TYPE = 44,
    DXI_KIND_SYMBOLS_VARIABLE = 45,
    DXI_KIND_SYMBOLS_DEVICE = 50,
    DXI_KIND_SYMBOLS_DEVICE_TYPE = 51,
};

// Target selection modes that change the target file.
enum : uint8_t {
    DXI_SELECT_OWNER_POUS = 1,  // only the POUs that own listed variables; no type table walk
    DXI_SELECT_ALL = 2,         // every variable, temporaries included, through the I/O rules
};

// A range of type numbers of the build's type table.
struct DXI_TypeRange {
    int32_t start = 0;
    int32_t end = 0;
};

// A text table of the symbols module: its listing is its texts.
class DXI_CSymbolsTable : public dxi_CItemListTable {
public:
    using dxi_CItemListTable::dxi_CItemListTable;
    bool WriteListing(std::FILE* file, uint32_t& address, int32_t addressBytes) const override;
};

class DXI_CGenerateSymbols : public dxi_CModuleGenerator {
public:
    DXI_CGenerateSymbols();
    ~DXI_CGenerateSymbols() override;

    // ---- inputs
    void SetNames(const std::string& targetName, const std::string& resourceName,
                  const std::string& formatVersion, uint32_t generationDate,
                  uint32_t versionNumber);
    void SetKind(int32_t kind) { m_lKind = kind; }
    void SetSelectionMode(uint8_t mode) { m_ucSelectionMode = mode; }
    void SetWithTemporaries(int32_t on) { m_lWithTemporaries = on; }
    void SetListing(int32_t on) { m_lListing = on; }
    void SetKeepUnwiredIo(int32_t on) { m_lKeepUnwiredIo = on; }
    void SetTargetFlagSwitch(int32_t on) { m_lTargetFlagSwitch = on; }
    void SetDownloadInformation(int32_t on) { m_lDownloadInformation = on; }
    void SetVariables(const Dlk_VariableList* variables) { m_pVariables = variables; }
    void SetPouEntries(const std::vector<Drb_CImagePou*>* pous) { m_pPous = pous; }
    // The user C functions (number by name) and the function block classes by
    // name; a class whose flag is set is an IEC block and is not listed.
    void SetUserFunctions(const dxi_FunctionMap* functions) { m_pFunctions = functions; }
    void SetUserBlockClasses(const dxi_BlockTypeMap* classes) { m_pClasses = classes; }
    void SetTypeTable(const cls_gclb0tsy* types, DXI_TypeRange first, DXI_TypeRange second);
    // The lists begin with the texts "[DEVTYP]" and "[DEVICE]".
    void SetDevices(const dri_CItemList* deviceTypes, const dri_CItemList* devices,
                    int32_t deviceTypeCount, int32_t deviceCount);
    // The target generator's check sum, from the debug generator.
    void SetCheckSum(uint32_t checkSum) { m_ulCheckSum = checkSum; }

    // Builds the module in memory: selection, orders, POU and type lists, the
    // six text tables, the check sum (published as the resource check sum)
    // and the header.
    void BuildTables();
    // Writes <folder>/<folder's last name><suffix>.<extension> and, with
    // `listing` 1, its listing (".t" and the extension's last two letters).
    // A dxi_CModuleGenerator::WriteModuleFile result: a file that could not
    // be written whole is not left behind under its name.
    int32_t CreateSymbX(const std::string& folder, const std::string& extension, int32_t listing,
                        const std::string& suffix);

    // Drops what the symbols generators keep between images (the tests
    // make the first image of a process with it).
    static void ForgetKept();

    // ---- results
    uint32_t GetCheckSum() const { return m_ulCheckSum; }
    const DXI_TypeList& GetStringTypes() const { return m_stringTypes; }
    bool HasLrealVariables() const { return m_bLreal; }
    bool HasLintVariables() const { return m_bLint; }
    bool HasNewDataTypeVariables() const { return m_bNewDataType; }

    // The lists as selected (for the driver and the tests).
    const Dlk_VariableList& GetVariableList() const { return m_variables; }
    const Dlk_VariableList& GetTemporaryList() const { return m_temporaries; }

private:
    // A POU line of "[POU]": a copy of the resource's entry or a C function
    // or block of the resource.
    using PouLine = dxi_kept_symbols::PouValues;
    // Name rank and user address rank of the variables of one list, by
    // their places in the list (a user address rank of 0: no user address).
    struct Orders {
        std::vector<int32_t> alpha;
        std::vector<int32_t> userAddress;
    };
    // What the I/O array rule did with a variable.
    enum class IoRule { Pass, LeftOut, Listed };
    enum TextTable { MAIN, POU, TYPE, DEVICE_TYPE, DEVICE, VARIABLE, kTextTables };

    void Reset();
    void _AimVariablesToGenerate();
    bool IsDebug() const { return m_lKind == DXI_SYMBOLS_DEBUG; }
    bool OwnerPousOnly() const { return !IsDebug() && m_ucSelectionMode == DXI_SELECT_OWNER_POUS; }
    IoRule _IoArrayRule(size_t& at);
    bool _HasType(const Dlk_CVariable& v) const;
    // `which` tells the list ('V' variables, 'T' temporaries) in the key of
    // what is kept of it.
    void _ComputeOrders(const Dlk_VariableList& list, Orders& orders, char which) const;
    // The key of what is kept of one of the generator's lists (of the
    // generator of kind `kind`, 0: this one's).
    std::string _KeptKey(char which, int32_t kind = 0) const;
    void _MakePouList();
    void _MakeTypeList();
    void _ComputeDataTypeFlags();
    int32_t _TypeNumber(const cls_gclb0smb* type) const;
    int32_t _PouNumber(const std::string& name) const;

    // The text tables (Dxi_SymbolsSections.cpp).
    // "0x" and the value in upper-case hexadecimal without leading zeros.
    static std::string _HexText(uint32_t value);
    // A data text or listing comment line of a table (taken over).
    void Data(TextTable table, std::string text);
    void DataOf(TextTable table, const std::string& text);
    // A data text as an item of its own.
    void _DataItem(TextTable table, std::string text);
    void Comment(TextTable table, std::string text);
    // Whether the data text was joined to the table's texts; the joined
    // texts become items of at most kMaxJoinedText characters.
    bool _Joined(TextTable table, const std::string& text);
    void _JoinedItems(TextTable table);
    static constexpr size_t kMaxJoinedText = 0xFFFF;
    void _MainSection();
    void _PouSection();
    void _TypeSection();
    void _TypeLines(const cls_gclb0smb& type, int32_t number);
    void _StructureFields(const cls_gclb0smb& structure);
    // A device type's or a device's line: its listing comment (none when the
    // list holds no listing lines) and its data text.
    void _EntryLine(TextTable table, const std::string* comment, const std::string& data);
    void _DeviceTypeSection();
    void _DeviceSection();
    void _VariableSection();
    void _VariableLines(const Dlk_VariableList& list, const Orders& orders, char which);
    // The texts of variable line `n` from its values.
    void _FormatVariableLine(int32_t n, dxi_kept_symbols::Line& out) const;
    void _CreateModule();

    // inputs
    std::string m_strTarget, m_strResource, m_strVersion;
    uint32_t m_ulDate = 0, m_ulVersion = 0;
    int32_t m_lKind = DXI_SYMBOLS_DEBUG;
    uint8_t m_ucSelectionMode = 0;
    int32_t m_lWithTemporaries = 0, m_lListing = 0, m_lKeepUnwiredIo = 0;
    int32_t m_lTargetFlagSwitch = 0, m_lDownloadInformation = 0;
    const Dlk_VariableList* m_pVariables = nullptr;
    const std::vector<Drb_CImagePou*>* m_pPous = nullptr;
    const dxi_FunctionMap* m_pFunctions = nullptr;
    const dxi_BlockTypeMap* m_pClasses = nullptr;
    const cls_gclb0tsy* m_pTypeTable = nullptr;
    DXI_TypeRange m_typeRanges[2];
    const dri_CItemList* m_pDeviceTypes = nullptr;
    const dri_CItemList* m_pDevices = nullptr;
    int32_t m_lDeviceTypeCount = 0, m_lDeviceCount = 0;

    // working lists
    Dlk_VariableList m_variables, m_temporaries;
    Orders m_variableOrders, m_temporaryOrders;
    std::vector<PouLine> m_pous;
    // The first P number of each name in lower case.
    std::shared_ptr<const std::unordered_map<std::string, int32_t>> m_pPouNumbers;
    DXI_TypeList m_types;
    std::unordered_map<const cls_gclb0smb*, int32_t> m_typeNumbers;  // by the types' places
    std::unordered_set<std::string> m_excluded;
    dri_CItemList m_texts[kTextTables];
    std::string m_joined[kTextTables];  // data texts not yet items (no listing)
    size_t m_checkSumItem = 0;          // the check sum text of "[MAIN]"

    // results
    uint32_t m_ulCheckSum = 0;
    DXI_TypeList m_stringTypes;
    bool m_bLreal = false, m_bLint = false, m_bNewDataType = false;
};

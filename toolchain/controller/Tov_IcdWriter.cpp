// The IEC 61850 device description of a configuration: the file steps and
// the logical-node instances (see Tov_IcdWriter.h).
#include "toolchain/controller/Tov_IcdWriter.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace tov_icd_writer {

constexpr const char* kIecPrefix = "IEC61850_";
// Must stay equal to the length of kIecPrefix, because _AddInstance cuts the class name out of the
// type name at this place.
constexpr size_t kIecPrefixLength = 9;
constexpr const char* kZeroNodeSuffix = "LLN0";
// Variables whose names start like this are passed over both when instances are written and when a
// saved symbols file is compared.
constexpr const char* kDeletedPrefix = "__DEL";
// Structures with this prefix are written as single attributes with a code of their own; other
// structures are opened and their fields written.
constexpr const char* kMmsdPrefix = "MMSD_";

// A backward search that starts at 0 can match at the start alone, so the rest of the text is not
// searched.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}
// The size is tested first, because the unsigned subtraction would wrap round for a text shorter
// than the suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The one test for what counts as an instance, shared by the writing passes and by the comparison
// with the saved symbols, so that both see the same set. The type may be absent, which has to be
// ruled out before its name is read.
bool IsIecVariable(const Tov_CIcdVariable& variable) {
    return variable.m_pType && StartsWith(variable.m_pType->m_strName, kIecPrefix) &&
           !StartsWith(variable.m_strName, kDeletedPrefix);
}

// The "sAddr" code of a data attribute of an MMSD_ structure; "" for an
// unknown one.
std::string MmsdCode(const std::string& typeName) {
    static const struct {
        const char* type;
        const char* code;
    } kCodes[] = {{"MMSD_CHECK", "40"},   {"MMSD_TCMD", "40"},      {"MMSD_DBPOS", "40"},
                  {"MMSD_QUALITY", "41"}, {"MMSD_TIMESTAMP", "60"}, {"MMSD_TIMESTAMPT", "60"}};
    for (const auto& entry : kCodes)
        if (typeName == entry.type) return entry.code;
    return {};
}

// The "sAddr" code of a STRING by its declared length; "" for another length.
std::string StringCode(uint8_t length, const std::string& fieldName) {
    // The field name is the one from the symbol table, before translation, and matters at length
    // 255 alone: "DU" gives 34, another name 33. The caller turns the empty result into an error.
    switch (length) {
        case 32:
            return "30";
        case 64:
            return "31";
        case 65:
            return "32";
        case 255:
            return fieldName == "DU" ? "34" : "33";
        default:
            return {};
    }
}

// Stores the count in four bytes, lowest first, whatever the byte order of the host: 300 becomes
// 2C 01 00 00.
bool WriteCount(const std::string& path, int32_t count) {
    const uint32_t value = static_cast<uint32_t>(count);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes, 1, 4, file) == 4;
    // Closing comes first so that it also happens after a failed write. Its result counts because
    // buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace tov_icd_writer

using namespace tov_icd_writer;

// The parent link is cleared first, so the destructor runs on an element that has no parent.
void Tov_CIcdKeep::operator()(Quenxml_CElement* element) const {
    if (!element) return;
    element->SetParent(nullptr);
    delete element;
}

// Builds the element completely and then adds it to the document. Where children follow, the
// caller must hold the result until they are written, because its raw pointer is their parent; for
// an element without children it may be dropped at once.
Tov_IcdElement Tov_WriteIcdElement(
    Quenxml_CTree& document, Quenxml_CElement* parent, const char* tag,
    std::initializer_list<std::pair<const char*, std::string>> attributes) {
    Tov_IcdElement element(new Quenxml_CElement(parent, 0, 0));
    element->SetTag(tag, 0);
    for (const auto& [name, value] : attributes) element->AddAttribute(name, value);
    document.AddElement(element.get());
    return element;
}

// Symbol tables are read through m_Loader, both for the new description and for the comparison
// with the saved symbols, so another loader put there serves both.
Tov_CIcdWriter::Tov_CIcdWriter(std::string programFolder, std::string projectFolder)
    : m_strProgramFolder(std::move(programFolder)),
      m_strProjectFolder(std::move(projectFolder)),
      m_Loader(Tov_LoadIcdSymbols) {}

// ---------------------------------------------------------------------------
// The log

void Tov_CIcdWriter::LogText(const std::string& text) {
    // Without an open log the text is dropped, so a log file that cannot be created does not stop
    // the description.
    if (m_pLog) std::fputs(text.c_str(), m_pLog);
}

// Replaces the first "%s" by hand and does not pass the format to printf, so a percent sign in a
// path or name stays plain text. An argument for a format without "%s" is ignored.
void Tov_CIcdWriter::Log(const char* format, const std::string& argument) {
    std::string text = format;
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
    LogText(text);
}

// The text from ctime_r ends with a line break of its own and needs at least 26 bytes of buffer.
void Tov_CIcdWriter::LogTime() {
    const std::time_t now = std::time(nullptr);
    char buffer[64];
    if (ctime_r(&now, buffer)) LogText(buffer);
}

// ---------------------------------------------------------------------------
// One description

int32_t Tov_CIcdWriter::_GeneIcdFile(const std::string& configName,
                                     const std::vector<Tov_CIcdResource>& resources) {
    // One writer serves several configurations in turn, so whatever the previous call counted or
    // recorded is reset before anything else.
    m_strConfigFolder = plat::paths::Join(m_strProjectFolder, configName);
    m_Resources = resources;
    m_Instances.clear();
    m_LnClasses.clear();
    m_nInstances = m_nAttributes = 0;
    m_bZeroWritten = false;
    const std::string downloadFolder = plat::paths::Join(m_strConfigFolder, kTovIcdDownloadFolder);
    const std::string icdPath = plat::paths::Join(downloadFolder, kTovIcdFile);
    const std::string namesPath = plat::paths::Join(m_strProgramFolder, kTovIcdNameTable);
    const std::string templatePath = plat::paths::Join(m_strProgramFolder, kTovIcdTemplate);
    const std::string classesPath = plat::paths::Join(m_strProgramFolder, kTovIcdClasses);
    const std::string reportsPath = plat::paths::Join(m_strConfigFolder, kTovIcdReportTable);

    m_pLog = std::fopen(plat::paths::Join(m_strConfigFolder, kTovIcdLogFile).c_str(), "w");
    LogTime();
    // For ends at which this call has not yet saved a description. It closes the log and drops the
    // records, and _WriteCompanionFiles is not run.
    const auto endEarly = [this](int32_t result) {
        if (m_pLog) std::fclose(m_pLog);
        m_pLog = nullptr;
        m_LnClasses.clear();
        m_Instances.clear();
        return result;
    };

    Quenxml_CTree names("", "", QUENXML_DOC_GLOBAL_VARIABLES);
    if (!names.LoadFromXML(namesPath, 0, 1, 1) || !names.GetRoot()) {
        Log("Fatal error: Cannot load reference table =%s\n", namesPath);
        return endEarly(TOV_ICD_NO_REFERENCE_TABLE);
    }
    // Points into the local tree above, which must therefore outlive both passes over the
    // instances; _GetTmwName reads it for each name it translates.
    m_pNameRefs = &names.GetRoot()->GetChildList();
    auto description = std::make_unique<Quenxml_CTree>("", "", QUENXML_DOC_GLOBAL_VARIABLES);
    if (!description->LoadFromXML(templatePath, 0, 1, 1) || !description->GetRoot()) {
        Log("Fatal error: Cannot load template file =%s\n", templatePath);
        return endEarly(TOV_ICD_NO_TEMPLATE);
    }
    Quenxml_CElement* lDevice =
        description->GetRoot()->GetElement("LDevice", 1, nullptr, nullptr, 0, 0);
    if (!lDevice) {
        Log("Cannot find LDevice tag\n");
        return endEarly(TOV_ICD_NO_LDEVICE);
    }

    // The logical node zero first, so that LN0 comes before every LN.
    int32_t result = _AddIEC61850Instances(*description, lDevice, true);
    if (result == 0) result = _AddIEC61850Instances(*description, lDevice, false);
    // Counted over both passes, so a lone LLN0 is enough. The result is a value of its own because
    // the build step does not count a configuration without instances as a failure.
    if (result == 0 && m_nInstances < 1) {
        Log("There is no 1850 instances\n");
        result = TOV_ICD_NO_INSTANCE;
    }
    // Has to follow the passes, which record the classes and data objects that select the
    // templates.
    if (result == 0) result = _AddDataTypeTemplates(*description, classesPath);
    if (result == 0) {
        result = _SaveDescription(*description, reportsPath, icdPath);
        if (result == TOV_ICD_NO_REFERENCE_TABLE) return endEarly(result);
    }
    // Not cleared earlier, because the report step inside _SaveDescription still asks which data
    // objects were written.
    m_LnClasses.clear();
    description.reset();
    m_pNameRefs = nullptr;
    // Works on the file's text, so it has to come after the last save of the description.
    if (result == 0 && !_RemoveEmptyXmlns(icdPath)) {
        Log("Error saving velmora.icd\n");
        result = TOV_ICD_NOT_SAVED;
    }
    LogTime();
    if (m_pLog) std::fclose(m_pLog);
    m_pLog = nullptr;
    // Also runs after a failure, since it then removes the files. The instances are cleared after
    // it because it compares them with the saved symbols.
    _WriteCompanionFiles(result, downloadFolder);
    m_Instances.clear();
    return result;
}

int32_t Tov_CIcdWriter::_SaveDescription(Quenxml_CTree& document,
                                         const std::string& reportTablePath,
                                         const std::string& icdPath) {
    plat::paths::CreateDirectories(plat::paths::DirName(icdPath));
    // The report table is optional: without it the description is saved as it stands, with no data
    // sets or controls added.
    if (!plat::paths::IsFile(reportTablePath)) {
        document.SaveToXML(icdPath, 1, 1);
        return 0;
    }
    Quenxml_CTree reports("", "", QUENXML_DOC_GLOBAL_VARIABLES);
    // The table is read before the description is saved, so an unreadable one ends the call with
    // no new description written.
    if (!reports.LoadFromXML(reportTablePath, 0, 1, 1) || !reports.GetRoot()) {
        Log("Fatal error: Cannot load report reference table =%s\n", reportTablePath);
        return TOV_ICD_NO_REFERENCE_TABLE;
    }
    // Set for the report step alone. The list belongs to the local tree, so the pointer is cleared
    // again before that tree goes.
    m_pReportRefs = &reports.GetRoot()->GetChildList();
    document.SaveToXML(icdPath, 1, 1);
    // The report step works on the saved text read back.
    Quenxml_CTree saved("", "", QUENXML_DOC_GLOBAL_VARIABLES);
    if (saved.LoadFromXML(icdPath, 0, 1, 1) && saved.GetRoot()) {
        if (Quenxml_CElement* lDevice =
                saved.GetRoot()->GetElement("LDevice", 1, nullptr, nullptr, 0, 0)) {
            const std::string ldInst = lDevice->GetAttribute(std::string("inst"));
            // The prefix takes in both LN0 and LN. The class and instance number are read from the
            // saved attributes and, with the device's "inst", become the address of each data set
            // member.
            for (Quenxml_CElement* node : lDevice->GetChildList())
                if (StartsWith(node->GetTag(), "LN"))
                    _AddReportControls(ldInst, node->GetAttribute(std::string("lnClass")),
                                       node->GetAttribute(std::string("inst")), node, saved);
        }
        saved.SaveToXML(icdPath, 1, 1);
    }
    m_pReportRefs = nullptr;
    return 0;
}

void Tov_CIcdWriter::_WriteCompanionFiles(int32_t result, const std::string& downloadFolder) {
    const std::string addressPath = plat::paths::Join(downloadFolder, kTovIcdAddressFile);
    const std::string onlinePath = plat::paths::Join(downloadFolder, kTovIcdOnlineFile);
    // After a failure or without instances all three files are removed, so that none from an
    // earlier run stays behind.
    if (result != 0 || m_nInstances < 1) {
        for (const char* name : {kTovIcdFile, kTovIcdAddressFile, kTovIcdOnlineFile})
            std::remove(plat::paths::Join(downloadFolder, name).c_str());
        return;
    }
    WriteCount(addressPath, m_nAttributes);
    // Both files carry the same count, but the online file exists only when the instances differ
    // from the saved ones. If they are kept, a file left from an earlier run is removed.
    if (_IsIEC61850InstanceSetKept())
        std::remove(onlinePath.c_str());
    else
        WriteCount(onlinePath, m_nAttributes);
}

bool Tov_CIcdWriter::_RemoveEmptyXmlns(const std::string& path) {
    // Binary mode on reading and writing keeps the line ends as they were saved.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream read;
    read << in.rdbuf();
    if (in.bad()) return false;
    std::string text = read.str();
    static const std::string kEmpty = "xmlns=\"\"";
    // With nothing to remove the file is not written again, and that counts as success.
    if (text.find(kEmpty) == std::string::npos) return true;
    // The search goes on from the place of the removal, which now holds the text that followed, so
    // two occurrences in a row are both found.
    for (size_t at = text.find(kEmpty); at != std::string::npos; at = text.find(kEmpty, at))
        text.erase(at, kEmpty.size());
    // Written beside the description and put in its place whole: a failed
    // write leaves the saved description as it was.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The order of the conditions matters: the file is closed in any case, and the rename is
    // reached only when closing and writing both succeeded.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Symbols files

void Tov_CIcdWriter::_SwapModuleHeader(uint8_t header[64]) {
    // The word at byte 16 shows the byte order. Read lowest byte first, a value below 0x10000
    // means that nothing has to be turned. The bytes 00 00 00 05 read as 0x05000000, so the twelve
    // words from byte 16 on are converted and this one becomes 5. The first 16 bytes are never
    // touched.
    const uint32_t first =
        header[16] | header[17] << 8 | header[18] << 16 | static_cast<uint32_t>(header[19]) << 24;
    if (first < 0x10000) return;
    for (size_t at = 16; at < 64; at += 4) {
        const uint32_t value = static_cast<uint32_t>(header[at]) << 24 | header[at + 1] << 16 |
                               header[at + 2] << 8 | header[at + 3];
        std::memcpy(header + at, &value, 4);
    }
}

// The result tells whether the file can be opened and nothing more. A file shorter than 64 bytes
// also gives true; whether its content is usable is decided by the loader.
bool Tov_CIcdWriter::_ReadHeader(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t header[64] = {};
    const size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (read == sizeof header) _SwapModuleHeader(header);
    return true;
}

// Tells whether every instance in the saved symbols files is still present with the same address,
// name and type. The comparison goes one way: with A saved and A and B written now, the result is
// true.
bool Tov_CIcdWriter::_IsIEC61850InstanceSetKept() const {
    // A saved variable can only be an instance of its own address.
    std::unordered_multimap<uint32_t, const Tov_CIecInstance*> byAddress;
    byAddress.reserve(m_Instances.size());
    // Instances of all resources are in one list, so an address can occur more than once and each
    // holder of it has to be tried. The pointers hold because m_Instances does not change here.
    for (const Tov_CIecInstance& instance : m_Instances) byAddress.emplace(instance.m_ulVA, &instance);
    for (const Tov_CIcdResource& resource : m_Resources) {
        const std::string folder = plat::paths::Join(m_strConfigFolder, resource.m_strName);
        const std::string path =
            plat::paths::Join(folder, resource.m_strName + "_SymbolsDebug.s.xtc");
        // A resource without a saved symbols file has nothing to compare and is skipped. The ".s"
        // in the name sets the saved file apart from the one that _AddIEC61850Instances reads.
        if (!plat::paths::IsFile(path)) continue;
        std::unique_ptr<Tov_CIcdSymbolTable> table = m_Loader(resource.m_nNumber, path);
        // A saved file that cannot be loaded counts as a change.
        if (!table) return false;
        for (const Tov_CIcdVariable& variable : table->m_Variables) {
            if (!IsIecVariable(variable)) continue;
            bool found = false;
            const auto [first, last] = byAddress.equal_range(variable.m_ulVA);
            for (auto it = first; it != last && !found; ++it)
                found = plat::text::EqualsNoCase(it->second->m_strName, variable.m_strName) &&
                        plat::text::EqualsNoCase(it->second->m_strType, variable.m_pType->m_strName);
            if (!found) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Logical nodes

int32_t Tov_CIcdWriter::_AddIEC61850Instances(Quenxml_CTree& document, Quenxml_CElement* lDevice,
                                              bool zeroPass) {
    // This member carries the first error through all levels below: the methods that write
    // attributes set it, and each loop tests it before going on. Each pass starts from zero.
    m_nResult = 0;
    for (const Tov_CIcdResource& resource : m_Resources) {
        if (m_nResult != 0) break;
        const std::string folder = plat::paths::Join(m_strConfigFolder, resource.m_strName);
        const std::string path =
            plat::paths::Join(folder, resource.m_strName + "_SymbolsDebug.xtc");
        if (!_ReadHeader(path)) {
            LogText("Fatal error Cannot resource file" + path);
            return TOV_ICD_NO_SYMBOLS_FILE;
        }
        std::unique_ptr<Tov_CIcdSymbolTable> table = m_Loader(resource.m_nNumber, path);
        if (!table) {
            Log("Fatal error Cannot init symbol table\n");
            return TOV_ICD_NO_SYMBOL_TABLE;
        }
        for (const Tov_CIcdVariable& variable : table->m_Variables) {
            if (m_nResult != 0) break;
            if (!IsIecVariable(variable)) continue;
            // Splits the instances between the two passes: the zero pass takes types ending in
            // LLN0, the other pass takes the rest, so no variable is written twice.
            if (EndsWith(variable.m_pType->m_strName, kZeroNodeSuffix) != zeroPass) continue;
            m_nResult = _AddInstance(document, lDevice, variable, resource.m_nNumber, zeroPass);
        }
    }
    return m_nResult;
}

int32_t Tov_CIcdWriter::_AddInstance(Quenxml_CTree& document, Quenxml_CElement* lDevice,
                                     const Tov_CIcdVariable& variable, int32_t resourceNumber,
                                     bool zeroPass) {
    // The flag lasts across resources, so a configuration may hold one LLN0 in all, not one per
    // resource.
    if (zeroPass && m_bZeroWritten) {
        Log("Declare only one instance of the LLNO variable \n");
        return TOV_ICD_SECOND_LLN0;
    }
    const std::string& typeName = variable.m_pType->m_strName;
    // The caller has tested the prefix, so the cut is valid: "IEC61850_XCBR" gives the class
    // "XCBR".
    const std::string className = typeName.substr(kIecPrefixLength);
    ++m_nInstances;
    m_Instances.push_back({variable.m_strName, typeName, variable.m_ulVA});
    std::string suffix;
    if (!_CheckIEC61850VarName(variable.m_strName, className, zeroPass, suffix)) {
        LogText("The name of the variable " + variable.m_strName +
                (zeroPass ? "  is not correct: The name should be LLN0 \n"
                          : "  is not correct: The format is <IEC61850type><number> \n"));
        return TOV_ICD_BAD_NAME;
    }
    // The variable XCBR1 of class XCBR becomes an LN with lnType "XCBR_0", lnClass "XCBR" and inst
    // "1". The handle is held to the end of the method because the data objects are added under
    // it.
    const Tov_IcdElement node =
        zeroPass ? Tov_WriteIcdElement(document, lDevice, "LN0",
                                       {{"lnType", "LLN0_0"}, {"lnClass", "LLN0"}, {"inst", ""}})
                 : Tov_WriteIcdElement(
                       document, lDevice, "LN",
                       {{"lnType", className + "_0"}, {"lnClass", className}, {"inst", suffix}});
    if (zeroPass) m_bZeroWritten = true;
    // Must come before the first _AddDOName, which records nothing for a class that has no entry.
    _AddLNClass(className);
    if (variable.m_pType->m_nKind != TOV_ICD_STRUCTURE) {
        Log("Error structure expected\n");
        return TOV_ICD_NOT_STRUCTURE;
    }
    // Reset for each variable and looked at only after all its fields, so one run logs all the
    // missing names of a node and not just the first.
    m_bMissingName = false;
    for (const Tov_CIcdField& dataObject : variable.m_pType->m_Fields) {
        if (m_nResult != 0) break;
        const std::string name = _GetTmwName(dataObject.m_strName);
        const Tov_IcdElement doi =
            Tov_WriteIcdElement(document, node.get(), "DOI", {{"name", name}});
        _AddDOName(className, name);
        if (!dataObject.m_pType) {
            Log("Error  reading symbol table\n");
            m_nResult = TOV_ICD_NO_FIELD_TYPE;
        } else if (dataObject.m_pType->m_nKind != TOV_ICD_STRUCTURE) {
            Log("not valid element found\n");
            m_nResult = TOV_ICD_NOT_STRUCTURE;
        }
        if (m_nResult != 0) break;
        for (const Tov_CIcdField& field : dataObject.m_pType->m_Fields) {
            if (m_nResult != 0) break;
            // Offsets are added up from the variable's start, and the variable's address is added
            // when the attribute is written. A data object at 16 with a field at 4, in a variable
            // at 0x1000, gives 0x1014.
            _AddDataAttribute(document, doi.get(), field, dataObject.m_ulOffset + field.m_ulOffset,
                              variable.m_ulVA, resourceNumber, false);
        }
    }
    // A name missing from the reference table ends the pass after this node.
    if (m_nResult == 0 && m_bMissingName) m_nResult = TOV_ICD_MISSING_NAME;
    return m_nResult;
}

void Tov_CIcdWriter::_AddDai(Quenxml_CTree& document, Quenxml_CElement* parent,
                             const std::string& name, const std::string& code,
                             int32_t resourceNumber, uint32_t address) {
    // The short address is code, resource number and address in decimal: a quality at 0x1014 in
    // resource 1 gives "41,1,4116".
    Tov_WriteIcdElement(
        document, parent, "DAI",
        {{"name", name},
         {"sAddr", code + "," + std::to_string(resourceNumber) + "," + std::to_string(address)}});
    ++m_nAttributes;
}

void Tov_CIcdWriter::_AddDataAttribute(Quenxml_CTree& document, Quenxml_CElement* parent,
                                       const Tov_CIcdField& field, uint32_t offset, uint32_t va,
                                       int32_t resourceNumber, bool nested) {
    // Writes one field by the kind of its type and calls itself through _AddDataAttributes for
    // structures within it. Errors go into m_nResult, which the callers test. The nested flag does
    // not change the kinds handled, only messages, the result for an invalid kind and the name of
    // one timestamp type.
    const Tov_CIcdType* type = field.m_pType;
    if (!type) {
        Log(nested ? "Error not null pointer found=\n" : "Error  reading symbol table\n");
        m_nResult = TOV_ICD_NO_FIELD_TYPE;
        return;
    }
    const uint32_t address = va + offset;
    if (type->m_nKind == TOV_ICD_STRUCTURE && !StartsWith(type->m_strName, kMmsdPrefix)) {
        const Tov_IcdElement sdi =
            Tov_WriteIcdElement(document, parent, "SDI", {{"name", _GetTmwName(field.m_strName)}});
        _AddDataAttributes(document, sdi.get(), *type, offset, va, resourceNumber);
    } else if (type->m_nKind == TOV_ICD_STRUCTURE) {
        const std::string code = MmsdCode(type->m_strName);
        if (code.empty()) {
            Log("Error generating MMSd code type=%s\n", type->m_strName);
            m_nResult = TOV_ICD_MMSD_TYPE;
            return;
        }
        // Inside another structure this timestamp type keeps the name from the symbol table. It is
        // not looked up, so it needs no entry in the reference table.
        const bool ownName = nested && type->m_strName == "MMSD_TIMESTAMPT";
        _AddDai(document, parent, ownName ? field.m_strName : _GetTmwName(field.m_strName), code,
                resourceNumber, address);
    } else if (type->m_nKind == TOV_ICD_ARRAY && type->m_pElemType &&
               type->m_pElemType->m_nKind == TOV_ICD_STRUCTURE) {
        // An array without elements writes nothing, and the division below never sees a zero.
        if (type->m_ulElemCount < 1) return;
        // The distance between elements comes from the whole size: 48 bytes for 4 elements give
        // 12, so element 2 starts 24 bytes after the array.
        const uint32_t step = type->m_ulSize / type->m_ulElemCount;
        const std::string name = _GetTmwName(field.m_strName);
        for (uint32_t i = 0; i < type->m_ulElemCount && m_nResult == 0; ++i) {
            const Tov_IcdElement sdi = Tov_WriteIcdElement(
                document, parent, "SDI", {{"name", name}, {"ix", std::to_string(i)}});
            // Each element counts as one attribute in addition to those inside it: 3 elements with
            // 2 simple fields each add 9 to the count. A plain nested structure adds nothing for
            // itself.
            ++m_nAttributes;
            _AddDataAttributes(document, sdi.get(), *type->m_pElemType, offset + i * step, va,
                               resourceNumber);
        }
    } else if (type->m_nKind == TOV_ICD_ARRAY && type->m_pElemType &&
               type->m_pElemType->m_nKind == TOV_ICD_ELEMENTARY) {
        // An array of elementary values is one attribute with the fixed code 50 and the address of
        // its first element; the element type does not enter the code.
        _AddDai(document, parent, _GetTmwName(field.m_strName), "50", resourceNumber, address);
    } else if (type->m_nKind == TOV_ICD_ELEMENTARY) {
        // The type's own code is used in decimal, except for STRING, where the declared length of
        // the field decides.
        std::string code = std::to_string(type->m_ulCode);
        if (type->m_ulCode == kTovIcdStringCode) {
            code = StringCode(field.m_ucStrLen, field.m_strName);
            if (code.empty()) {
                Log("Error invalid string length in sADDr for field=%s\n", field.m_strName);
                m_nResult = TOV_ICD_STRING_LENGTH;
                return;
            }
        }
        _AddDai(document, parent, _GetTmwName(field.m_strName), code, resourceNumber, address);
    } else {
        // Reached, for example, by an array of arrays or an array whose element type is absent.
        Log(nested ? "Error not valid element found=\n" : "not valid element found\n");
        m_nResult = nested ? TOV_ICD_NESTED_INVALID : TOV_ICD_NOT_STRUCTURE;
    }
}

void Tov_CIcdWriter::_AddDataAttributes(Quenxml_CTree& document, Quenxml_CElement* parent,
                                        const Tov_CIcdType& structure, uint32_t offset, uint32_t va,
                                        int32_t resourceNumber) {
    if (structure.m_nKind != TOV_ICD_STRUCTURE) {
        Log("Error not valid element found=\n");
        m_nResult = TOV_ICD_NESTED_INVALID;
        return;
    }
    for (const Tov_CIcdField& field : structure.m_Fields) {
        // Stops at the first error, so that m_nResult keeps the code of the field that failed.
        if (m_nResult != 0) return;
        _AddDataAttribute(document, parent, field, offset + field.m_ulOffset, va, resourceNumber,
                          true);
    }
}

bool Tov_CIcdWriter::_CheckIEC61850VarName(const std::string& name, const std::string& className,
                                           bool zeroNode, std::string& suffix) {
    // For ordinary nodes the rest after the class becomes the instance number. With class XCBR,
    // "XCBR1" gives "1", while "XCBR" alone and "XCBRx" are refused. "0" is tested separately
    // because atoi also gives 0 for a text that is no number.
    suffix.clear();
    if (zeroNode) return name == "LLN0";
    if (name.size() <= className.size() || !StartsWith(name, className)) return false;
    suffix = name.substr(className.size());
    return suffix == "0" || std::atoi(suffix.c_str()) != 0;
}

// Gives the "tmw" name of the first entry whose "vmo" equals the name, case included. A missing
// name does not stop the writing at once: a placeholder text is returned and the flag makes
// _AddInstance fail after the whole node.
std::string Tov_CIcdWriter::_GetTmwName(const std::string& name) {
    if (m_pNameRefs)
        for (const Quenxml_CElement* entry : *m_pNameRefs)
            if (entry->GetAttribute(std::string("vmo")) == name)
                return entry->GetAttribute(std::string("tmw"));
    Log("Error: missing symbol in reference table =%s\n", name);
    m_bMissingName = true;
    return "err " + name;
}

// ---------------------------------------------------------------------------
// Classes and data objects written

bool Tov_CIcdWriter::_IsLNClassUsed(const std::string& className) const {
    for (const Tov_CLnClassUse& use : m_LnClasses)
        if (use.m_strClass == className) return true;
    return false;
}

bool Tov_CIcdWriter::_IsDONameUsed(const std::string& className, const std::string& name) const {
    for (const Tov_CLnClassUse& use : m_LnClasses) {
        if (use.m_strClass != className) continue;
        // Whole names: "Op" is not used when only "OpCnt" was written.
        std::istringstream names(use.m_strDONames);
        for (std::string written; std::getline(names, written, ',');)
            if (written == name) return true;
        return false;
    }
    return false;
}

// Instances of one class share one entry, so its data objects are the union of what all of them
// wrote.
void Tov_CIcdWriter::_AddLNClass(const std::string& className) {
    if (!_IsLNClassUsed(className)) m_LnClasses.push_back({className, {}});
}

void Tov_CIcdWriter::_AddDOName(const std::string& className, const std::string& name) {
    if (_IsDONameUsed(className, name)) return;
    for (Tov_CLnClassUse& use : m_LnClasses) {
        if (use.m_strClass != className) continue;
        // "Pos" followed by "Mod" gives "Pos,Mod". The first name goes in without a comma, and
        // names already present were turned away above, so the list holds each once.
        use.m_strDONames += use.m_strDONames.empty() ? name : "," + name;
        return;
    }
}

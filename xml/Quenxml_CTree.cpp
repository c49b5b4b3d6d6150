/*
 * Keeps an XML document in two linked forms, a libxml2 node tree and a tree of elements in memory,
 * and moves content between them. Outward, MakeRoot builds the document element, AddElement or
 * AddChildElements hang nodes below it, and SaveToXML writes the result to disk. Inward,
 * LoadFromXML checks the raw bytes against the import limits, parses them, and ParseDOMNode turns
 * the nodes into elements. Elements hold bare pointers to nodes, so content is replaced by
 * dropping the elements first and the nodes after. The rest validates against a schema, runs
 * programs, writes trace lines and deletes files.
 */
#include "xml/Quenxml_CTree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

// Handed to posix_spawnp, so a started program gets the environment of this process.
extern char** environ;

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/settings/OptFunctions.h"
#include "xml/Quenxml_Values.h"

namespace quenxml_tree {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
// A null from libxml2 becomes "", because making a std::string from a null pointer is undefined.
const char* C(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Files load synchronously, unvalidated, without external entities or
// network access, and white space between elements is dropped.
constexpr int kParseOptions =
    XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The position of the last path separator ('\' as stored, '/' as ours).
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

std::string FormatMessage(int number, const std::string& first, const std::string& second = {}) {
    return quenxml_values::Format(Quenxml_MessageText(number), first, second);
}

// The name a node is reported under: the qualified name of an element or an
// attribute, "#text", "#comment" or "#cdata-section" for those nodes.
std::string NodeName(const xmlNode* node) {
    switch (node->type) {
        case XML_TEXT_NODE:
            return "#text";
        case XML_COMMENT_NODE:
            return "#comment";
        case XML_CDATA_SECTION_NODE:
            return "#cdata-section";
        default:
            break;
    }
    std::string name = C(node->name);
    // Elements and attributes keep the prefix in their reported name, so a document element "plan"
    // in the namespace bound to "vmo" reads "vmo:plan".
    if (node->ns && node->ns->prefix) name = std::string(C(node->ns->prefix)) + ":" + name;
    return name;
}

// Whether an element at or below `node` has a "password" attribute with a
// value. Without recursion: a deep document cannot exhaust the stack.
bool HoldsPassword(const xmlNode* node) {
    std::vector<const xmlNode*> left;
    if (node) left.push_back(node);
    while (!left.empty()) {
        const xmlNode* n = left.back();
        left.pop_back();
        if (n->type != XML_ELEMENT_NODE) continue;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            // The name is compared without its prefix and with exact case. An attribute without
            // children has an empty value and does not count.
            if (std::string_view(C(a->name)) != "password" || !a->children) continue;
            // libxml2 returns a fresh copy with entities replaced, which has to be freed on the
            // way out whether or not a value was found.
            xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
            const bool set = value && *value;
            xmlFree(value);
            if (set) return true;
        }
        for (const xmlNode* child = n->children; child; child = child->next) left.push_back(child);
    }
    return false;
}

// Every attribute of a node in document order, namespace declarations first.
void CopyAttributes(const xmlNode* node, Quenxml_CElement& element) {
    if (node->type != XML_ELEMENT_NODE) return;
    // libxml2 keeps namespace declarations apart from the attributes, so they are turned back into
    // "xmlns" or "xmlns:prefix" attributes here; otherwise the element would lack them.
    for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
        element.AddAttribute(
            ns->prefix ? std::string("xmlns:") + C(ns->prefix) : std::string("xmlns"),
            std::string(C(ns->href)));
    for (const xmlAttr* property = node->properties; property; property = property->next) {
        std::string name = C(property->name);
        if (property->ns && property->ns->prefix)
            name = std::string(C(property->ns->prefix)) + ":" + name;
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(property));
        element.AddAttribute(name, std::string(C(value)));
        xmlFree(value);
    }
}

// The first element node, in document order, below `from` that the relative
// path of element names selects.
xmlNode* SelectPath(xmlNode* from, const std::vector<std::string>& steps, size_t step) {
    // An empty path selects the starting node itself. PathBelowRoot gives such a path for an
    // element without a parent.
    if (step == steps.size()) return from;
    for (xmlNode* child = from->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || NodeName(child) != steps[step]) continue;
        // A dead end goes back to the next sibling: for the path a, b with two "a" children of
        // which only the second holds a "b", the first is tried, fails, and the second gives the
        // result.
        if (xmlNode* found = SelectPath(child, steps, step + 1)) return found;
    }
    return nullptr;
}

// The tags of an element and of its ancestors below the root, root side first.
std::vector<std::string> PathBelowRoot(const Quenxml_CElement* element) {
    std::vector<std::string> steps;
    // The loop stops at the element without a parent, so the root's tag is left out: for root > A
    // > B, B gives {A, B} and the root gives an empty list.
    for (; element && element->GetParent(); element = element->GetParent())
        steps.insert(steps.begin(), element->GetTag());
    return steps;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    // The size is compared first, since the subtraction below would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           plat::text::EqualsNoCase(std::string_view(text).substr(text.size() - suffix.size()),
                                    suffix);
}

// `part` must not be empty: an empty one is found at the same place again and again, and the loop
// would not end.
void RemoveAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// The root element of a document element: its tag without "vmo:" and all
// its attributes, the namespace declaration included.
Quenxml_CElement* RootElementOf(const xmlNode* documentElement) {
    // The caller owns the result. It carries no node of its own, which is why ParentNodeOf and
    // AddChildElements recognise the root by comparing its tag with the document element's name.
    auto* root = new Quenxml_CElement();
    std::string tag = NodeName(documentElement);
    RemoveAll(tag, "vmo:");
    root->SetTag(tag, 0);
    CopyAttributes(documentElement, *root);
    return root;
}

// Used as libxml2's error handler during a save. A null handler would not do, as it brings back
// the default one, which prints to standard error.
void SilentError(void*, const char*, ...) {}

}  // namespace quenxml_tree

using namespace quenxml_tree;

std::string Quenxml_FormatCreationDateTime(const std::tm& local) {
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Numbers are not padded, so
    // 9:03:07 reads "9:3:7".
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%d/%d/%d %d:%d:%d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

Quenxml_CTree::Quenxml_CTree(const std::string& binPath, const std::string& targetPath,
                             uint16_t kind)
    : m_strBinPath(binPath), m_strTargetPath(targetPath), m_usKind(kind) {
    // The pointer stays null when libxml2 cannot make the document; the methods that build, save
    // or validate test it before use.
    m_pDocument = xmlNewDoc(X("1.0"));
    if (m_pDocument) Init();
}

Quenxml_CTree::~Quenxml_CTree() {
    // The elements hold nodes of the document: they go first.
    delete m_pRoot;
    m_pRoot = nullptr;
    FreeDocument();
    if (m_pSchema) xmlSchemaFree(static_cast<xmlSchemaPtr>(m_pSchema));
}

void Quenxml_CTree::FreeDocument() {
    if (m_pDocument) xmlFreeDoc(m_pDocument);
    // Cleared so that a second call does nothing and later calls see that there is no document.
    // Elements pointing into the document must be deleted or have their nodes cleared before this
    // runs.
    m_pDocument = nullptr;
}

// An encoding already present is kept, so a repeated call neither changes nor leaks it. The string
// is a libxml2 copy because xmlFreeDoc frees it with the document.
void Quenxml_CTree::Init() {
    // The declaration reads version 1.0; I/O configuration documents are
    // written in UTF-16, the others in the parser's default encoding.
    if (m_usKind == QUENXML_DOC_IO_CONFIG && m_pDocument && !m_pDocument->encoding)
        m_pDocument->encoding = xmlStrdup(X("UTF-16"));
}

void Quenxml_CTree::SetRoot(Quenxml_CElement* root) {
    // The document takes ownership of the root. Setting the current root again must not delete it,
    // hence the comparison.
    if (root != m_pRoot) delete m_pRoot;
    m_pRoot = root;
}

int Quenxml_CTree::AddSchema(const std::string& schemaPath) {
    // A missing file does not load (and the parser is not asked to say so).
    if (!plat::paths::IsFile(plat::paths::ToNative(schemaPath))) return 1;
    xmlSchemaParserCtxtPtr context =
        xmlSchemaNewParserCtxt(plat::paths::ToNative(schemaPath).c_str());
    if (!context) return 1;
    xmlSchemaSetParserStructuredErrors(
        context, [](void*, xmlErrorPtr) {}, nullptr);
    xmlSchemaPtr schema = xmlSchemaParse(context);
    xmlSchemaFreeParserCtxt(context);
    if (!schema) return 1;  // a schema that does not load leaves the flag as it was
    // The old schema goes only after the new one has parsed, so a failed attempt leaves the
    // earlier schema in use.
    if (m_pSchema) xmlSchemaFree(static_cast<xmlSchemaPtr>(m_pSchema));
    m_pSchema = schema;
    m_bSchemaAttached = 1;
    return 1;
}

std::string Quenxml_CTree::DocumentElementName(const std::string& tag) const {
    // The name as NodeName would report it for the document element: "plan" gives "vmo:plan", but
    // stays "plan" in an I/O configuration document, which gets no namespace.
    return m_usKind == QUENXML_DOC_IO_CONFIG ? tag : "vmo:" + tag;
}

// The passed root is only a model: its tag and attributes are copied to the node, and the document
// then builds its own root from that node. It is last read in the attribute loop, so it may even
// be the present root, which SetRoot(nullptr) deletes afterwards.
int Quenxml_CTree::MakeRoot(Quenxml_CElement* root, int withHeader) {
    if (!m_pDocument || !root) return 0;
    xmlNode* node = xmlNewDocNode(m_pDocument, nullptr, X(root->GetTag().c_str()), nullptr);
    if (!node) return 0;
    if (m_usKind != QUENXML_DOC_IO_CONFIG) {
        // The prefix and its declaration: every element added later lies
        // below a document element whose namespace is in effect.
        xmlNs* ns = xmlNewNs(node, X(GetXmlNamespace(m_usKind).c_str()), X("vmo"));
        xmlSetNs(node, ns);
    }
    if (withHeader) {
        // The version goes straight onto the node, while the creation time goes onto the caller's
        // element and reaches the node through the loop below. The time must therefore be added
        // before that loop, and the caller's element is changed by the call.
        xmlNewProp(node, X(XmlAttributeNameTable[1]), X(_GetFileVersion().c_str()));
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        root->AddAttribute(21u, Quenxml_FormatCreationDateTime(local));
    }
    // Becomes the document's name, which ends up empty when the root has no "name" attribute.
    std::string name;
    for (const Quenxml_CAttribute& attribute : root->GetAttributeList()) {
        xmlNewProp(node, X(attribute.m_strName.c_str()), X(attribute.m_strValue.c_str()));
        if (attribute.m_strName == "name") name = attribute.m_strValue;
    }
    // What the document held before goes, with the elements over it.
    SetRoot(nullptr);
    // libxml2 unlinks the former document element and hands it back, and it is ours to free.
    if (xmlNode* previous = xmlDocSetRootElement(m_pDocument, node)) xmlFreeNode(previous);
    // The document's own root is the element of the document element.
    SetRoot(RootElementOf(node));
    m_strName = name;
    return 1;
}

// The node belongs to the document but hangs nowhere yet: the caller must attach it or free it.
// Only the tag and the attributes are carried over; the element's value needs AddElementText.
xmlNode* Quenxml_CTree::CreateNode(const Quenxml_CElement* element) {
    xmlNode* node = xmlNewDocNode(m_pDocument, nullptr, X(element->GetTag().c_str()), nullptr);
    if (!node) return nullptr;
    for (const Quenxml_CAttribute& attribute : element->GetAttributeList()) {
        if (!xmlNewProp(node, X(attribute.m_strName.c_str()), X(attribute.m_strValue.c_str()))) {
            // A node that lacks one of its attributes is not handed out.
            xmlFreeNode(node);
            return nullptr;
        }
    }
    return node;
}

xmlNode* Quenxml_CTree::ParentNodeOf(const Quenxml_CElement* parent) {
    // The element's own node is the sure answer. Without one, the parent is the document element
    // if the names agree, and otherwise the first node its path of tags reaches; among siblings
    // with the same tag and the same path that is the earliest one in the document.
    if (parent->GetDOMNode()) return parent->GetDOMNode();
    xmlNode* documentElement = xmlDocGetRootElement(m_pDocument);
    if (!documentElement) return nullptr;
    if (DocumentElementName(parent->GetTag()) == NodeName(documentElement)) return documentElement;
    return SelectPath(documentElement, PathBelowRoot(parent), 0);
}

int Quenxml_CTree::AddElement(Quenxml_CElement* element) {
    if (!m_pDocument || !element) return 0;
    xmlNode* node = CreateNode(element);
    if (!node) return 0;
    // An element without a parent is refused without a message; a parent for which no node is
    // found leaves a trace line.
    Quenxml_CElement* parent = element->GetParent();
    xmlNode* parentNode = parent ? ParentNodeOf(parent) : nullptr;
    // Until xmlAddChild succeeds the node is still ours, so each failure before that point must
    // free it.
    if (!parentNode || !xmlAddChild(parentNode, node)) {
        xmlFreeNode(node);
        if (parent) TraceErr(FormatMessage(QUENXML_MSG_INVALID_ELEMENT, element->GetTag(), ""));
        return 0;
    }
    // For this kind the element also joins its parent's child list here; for the others the tree
    // in memory is left as it is. `parent` cannot be null, since a parent node was found through
    // it.
    if (m_usKind == QUENXML_DOC_IO_CONFIG) parent->AddElement(element);
    element->SetDOMNode(node);
    return 1;
}

int Quenxml_CTree::AddElementText(Quenxml_CElement* element) {
    if (!element || !element->GetDOMNode()) return 0;
    // The text is appended, so a second call for the same element writes its value twice. It is
    // taken as raw text, and characters such as '&' are escaped on saving.
    xmlNodeAddContent(element->GetDOMNode(), X(element->GetValue().c_str()));
    return 1;
}

// Works from the top down: a child gets its node before its own children are handled, so they find
// their parent's node directly. The element itself gets no node here and must have one or be found
// by its tags. Values are not written, and the result is 1 even when some nodes could not be made.
int Quenxml_CTree::AddChildElements(Quenxml_CElement* element) {
    if (!m_pDocument || !element) return 1;
    for (Quenxml_CElement* child : element->GetChildList()) {
        if (xmlNode* node = CreateNode(child)) {
            xmlNode* documentElement = xmlDocGetRootElement(m_pDocument);
            xmlNode* parentNode = element->GetDOMNode();
            if (!parentNode && documentElement) {
                std::string name = NodeName(documentElement);
                RemoveAll(name, "vmo:");
                // The tag is compared without the prefix, as an element in memory holds "plan"
                // where the document element is "vmo:plan".
                parentNode = element->GetTag() == name
                                 ? documentElement
                                 : SelectPath(documentElement, PathBelowRoot(element), 0);
            }
            if (parentNode && xmlAddChild(parentNode, node))
                child->SetDOMNode(node);
            else
                xmlFreeNode(node);
        }
        // The descent goes on even when the child got no node; its children then look for a parent
        // by path.
        AddChildElements(child);
    }
    return 1;
}

int Quenxml_CTree::SaveToXML(const std::string& path, int, int) {
    // "C:\out\plan.xml" gives the file name "plan.xml" and the target folder "C:\out", replacing
    // the target path set before. A bare file name leaves the folder empty, and no folder is made.
    const size_t separator = LastSeparator(path);
    m_strFileName = separator == std::string::npos ? std::string() : path.substr(separator + 1);
    m_strTargetPath = separator == std::string::npos ? std::string() : path.substr(0, separator);
    bool saved = false;
    if (m_pDocument) {
        // Only the last level of the path is made. The result is not looked at: the folder may
        // exist already, and if it cannot be made, writing the file fails and is reported below.
        if (!m_strTargetPath.empty()) ::mkdir(plat::paths::ToNative(m_strTargetPath).c_str(), 0777);
        // Written beside the file and put in its place whole, so a failed
        // save leaves the previous file as it was.
        const std::string file = plat::paths::ToNative(path);
        // The temporary name lies in the same folder, so the rename stays within one file system
        // and replaces the old file in a single step.
        const std::string temporary = file + ".part";
        const char* encoding = m_pDocument->encoding ? C(m_pDocument->encoding) : nullptr;
        // The failure is ours to report: the parser's own message stays quiet.
        xmlGenericErrorFunc previous = xmlGenericError;
        // The handler and its context are shared libxml2 state, so both are remembered and put
        // back after the save.
        void* previousContext = xmlGenericErrorContext;
        xmlSetGenericErrorFunc(nullptr, SilentError);
        // A document that holds a password is its owner's only, from the
        // moment its file is made.
        if (HoldsPassword(xmlDocGetRootElement(m_pDocument))) {
            // O_EXCL refuses an existing file, so a leftover from an earlier save has to go first.
            // The new file is made empty with mode 0600; writing into it and renaming it both keep
            // that mode.
            std::remove(temporary.c_str());
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        // The save returns the number of bytes written or -1, and the rename runs only after a
        // full write. Format 0 adds no indentation.
        saved = xmlSaveFormatFileEnc(temporary.c_str(), m_pDocument, encoding, 0) >= 0 &&
                std::rename(temporary.c_str(), file.c_str()) == 0;
        xmlSetGenericErrorFunc(previousContext, previous);
        if (!saved) std::remove(temporary.c_str());
    }
    if (!saved) TraceErr(FormatMessage(QUENXML_MSG_SAVE_FAILED, path));
    return saved ? 1 : 0;
}

namespace quenxml_tree {

// The position just past `end` from `from`, or the text's size when it is
// not there.
size_t PastMark(std::string_view text, size_t from, std::string_view end) {
    const size_t at = text.find(end, from);
    // An unclosed construct runs to the end of the text, where the scan finds no further '<' and
    // stops.
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// A number of the setting, or `fallback` when it is missing, no number or 0.
uint64_t LimitSetting(const std::string& ini, const char* key, uint64_t fallback) {
    std::string text;
    if (ini.empty() || !OPT_ReadIniValue(ini, "XmlImport", key, text)) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The whole text must be a number: "512" is taken, while "64k", "" and "0" give the fallback.
    return end != text.c_str() && *end == 0 && value > 0 ? value : fallback;
}

}  // namespace quenxml_tree

const Quenxml_ImportLimits& Quenxml_GetImportLimits() {
    // Filled on the first call and kept from then on, so a changed settings file takes effect only
    // in a new process.
    static const Quenxml_ImportLimits limits = [] {
        Quenxml_ImportLimits l;
        std::string ini;
        if (!OPT_FindIniFile(ini)) ini.clear();
        l.maxFileBytes = LimitSetting(ini, "MaxFileBytes", l.maxFileBytes);
        // Capped before the cast, which would otherwise cut off the upper bits: 4294967296 becomes
        // 4294967295 instead of 0.
        l.maxAttributes = uint32_t(std::min<uint64_t>(
            LimitSetting(ini, "MaxAttributesPerElement", l.maxAttributes), UINT32_MAX));
        l.maxDepth = uint32_t(std::min<uint64_t>(LimitSetting(ini, "MaxDepth", l.maxDepth), UINT32_MAX));
        return l;
    }();
    return limits;
}

std::string Quenxml_CheckImportLimits(std::string_view text, const Quenxml_ImportLimits& limits) {
    uint64_t depth = 0;
    size_t i = 0;
    // Jumps from one '<' to the next; each branch moves `i` on beyond the construct's opening. The
    // tests for a comment and for CDATA must come before the one for "<!", which would match both,
    // and a '<' inside them is not markup.
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = PastMark(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = PastMark(text, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = PastMark(text, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            // A document type declaration: its internal subset in brackets
            // and quoted texts may hold '>'.
            int brackets = 0;
            char quote = 0;
            // In <!DOCTYPE a [<!ENTITY b ">">]> the first '>' is quoted and the second stands
            // inside the brackets, so only the last one ends the declaration.
            for (i += 2; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (c == '>' && brackets <= 0) {
                    break;
                }
            }
        } else if (rest.starts_with("</")) {
            // A stray end tag at depth 0 is ignored, as the unsigned count would wrap around to a
            // huge depth.
            if (depth > 0) --depth;
            i = PastMark(text, i + 2, ">");
        } else {
            // A start tag: every '=' outside the quoted values is an attribute.
            uint64_t attributes = 0;
            char quote = 0;
            char last = 0;
            // Quoted values are skipped whole, so a '>' or '=' inside them neither ends the tag
            // nor counts. Namespace declarations count like other attributes, and exactly the
            // allowed number still passes.
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                    continue;
                }
                if (c == '>') break;
                if (c == '"' || c == '\'') quote = c;
                else if (c == '=' && ++attributes > limits.maxAttributes)
                    return "An element holds more attributes than the setting MaxAttributesPerElement "
                           "allows (" + std::to_string(limits.maxAttributes) + ").";
                // Remembers the last character outside quotes that is not white space. For <a
                // b="x/"> that is the opening quote and not '/', so the tag is rightly taken as
                // open.
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') last = c;
            }
            // An empty element counts as a level too: with a limit of 2, <a><b><c/></b></a> is
            // refused at c, where the depth is 2 and 2 + 1 exceeds it.
            if (depth + 1 > limits.maxDepth)
                return "The elements nest deeper than the setting MaxDepth allows (" +
                       std::to_string(limits.maxDepth) + ").";
            // An element closed by "/>" has no end tag to lower the depth again, so it does not
            // raise it.
            if (last != '/') ++depth;
        }
    }
    return {};
}

int Quenxml_CTree::LoadFromXML(const std::string& path, int noParse, int, int) {
    const size_t separator = LastSeparator(path);
    // Set before anything is read, so the file name changes even when the load fails; the document
    // and its root are replaced only after a successful parse.
    m_strFileName = separator == std::string::npos ? std::string() : path.substr(separator + 1);
    const std::string file = plat::paths::ToNative(path);
    // A missing file returns 0 without a trace line, unlike one that cannot be read or parsed.
    if (!plat::paths::IsFile(file)) return 0;
    // The limits are checked on the file's bytes before the parser spends
    // its time on them (it compares every attribute of an element with every
    // other one).
    std::string reason;
    std::string text;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(file, error);
    // xmlReadMemory takes the size as an int, so no setting may raise the limit above INT32_MAX.
    const uint64_t maxBytes = std::min<uint64_t>(m_limits.maxFileBytes, INT32_MAX);
    if (error) {
        // Not read: the parser is not asked either.
    } else if (size > maxBytes) {
        reason = "The file is larger than the setting MaxFileBytes allows (" + std::to_string(maxBytes) +
                 " bytes).";
    } else if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        text.resize(size_t(size));
        // Shrunk to what was really read. A text left empty, as after a failed open, skips the
        // parser and is reported as a failed load.
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        reason = Quenxml_CheckImportLimits(text, m_limits);
    }
    // Deeper documents than the parser's own bound need its huge mode.
    const int options = kParseOptions | (m_limits.maxDepth > 256 ? XML_PARSE_HUGE : 0);
    xmlDoc* loaded = reason.empty() && !text.empty()
                         ? xmlReadMemory(text.data(), int(text.size()), file.c_str(), nullptr, options)
                         : nullptr;
    xmlNode* documentElement = loaded ? xmlDocGetRootElement(loaded) : nullptr;
    if (!documentElement) {
        if (loaded) xmlFreeDoc(loaded);
        const std::string message = FormatMessage(QUENXML_MSG_LOAD_FAILED, path);
        TraceErr(reason.empty() ? message : message + " " + reason);
        return 0;
    }
    // The elements over the previous content go before it.
    SetRoot(nullptr);
    FreeDocument();
    m_pDocument = loaded;

    // The name is what follows the last dot once the extensions are removed: "x.plan.xml" becomes
    // "x.plan" and then "plan", while "plan.xml" gives "plan".
    std::string name = m_strFileName;
    RemoveAll(name, ".xml");
    RemoveAll(name, ".xsd");
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    m_strName = name;

    Quenxml_CElement* root = RootElementOf(documentElement);
    SetRoot(root);
    // With `noParse` set, the document's nodes are there but the root in memory stays without
    // children.
    if (!noParse)
        for (xmlNode* child = documentElement->children; child; child = child->next)
            ParseDOMNode(child, root);
    return 1;
}

int Quenxml_CTree::ParseDOMNode(Quenxml_DOMNode node, Quenxml_CElement* parent) {
    // Adds one element for the node, and for those below it, to `parent`. Text, comments and CDATA
    // become elements of their own, tagged "#text" and so on.
    if (!node || !parent) return 0;
    auto* element = new Quenxml_CElement(parent, 0, 0);
    element->SetTag(NodeName(node), 0);
    parent->AddElement(element);
    element->SetDOMNode(node);
    CopyAttributes(node, *element);
    // libxml2 joins the text of the whole subtree, so for <a><b>x</b>y</a> the value of a is "xy"
    // and that of b is "x".
    xmlChar* text = xmlNodeGetContent(node);
    element->SetValue(C(text));
    xmlFree(text);
    if (node->type == XML_ELEMENT_NODE)
        for (xmlNode* child = node->children; child; child = child->next)
            ParseDOMNode(child, element);
    return 1;
}

int Quenxml_CTree::ValidateTree(std::string& reason) {
    if (!m_bSchemaAttached || !m_pSchema || !m_pDocument) return 1;
    xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(m_pSchema));
    if (!context) return 1;
    std::string first;
    // The callback is a plain C function pointer and cannot capture, so the string reaches it as
    // user data.
    xmlSchemaSetValidStructuredErrors(
        context,
        [](void* user, xmlErrorPtr error) {
            auto* text = static_cast<std::string*>(user);
            // Later errors often follow from the first, and only that one is kept.
            if (!text->empty() || !error || !error->message) return;
            int line = error->line;
            // Some errors come without a line of their own; the node they concern supplies it.
            if (line <= 0 && error->node)
                line = static_cast<int>(xmlGetLineNo(static_cast<xmlNode*>(error->node)));
            *text = "line " + std::to_string(line) + ": " + plat::text::TrimRight(error->message);
        },
        &first);
    const int result = xmlSchemaValidateDoc(context, m_pDocument);
    xmlSchemaFreeValidCtxt(context);
    // 0 means valid; a positive result is a validation error and a negative one an internal
    // failure. Both are reported as not valid.
    if (result == 0) return 1;
    reason = first.empty() ? "The document is not valid." : first;
    return 0;
}

int Quenxml_CTree::_Quenxml_ExecuteCommand(const std::vector<std::string>& arguments,
                                           int* exitCode) {
    // Set first, so every early return, and a program ended by a signal, leaves -1.
    if (exitCode) *exitCode = -1;
    if (arguments.empty() || arguments.front().empty()) return 0;
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of programs started elsewhere at the same time: a stray
    // copy of the write end would hold off the end of the output. The copies made by dup2 below do
    // not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // A program that asks for input meets the end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers lead into `arguments`, which must stay unchanged until the program has been
    // started.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return 0;
    }
    // The output is read and dropped, so a talkative program never blocks.
    char buffer[1024];
    // The end of the output comes when the last write end is closed, ours included, which is why
    // it was closed above. A background process that keeps the output open prolongs the loop.
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the reading, since a program blocked on a full pipe would not end. A
    // signal that interrupts the wait only restarts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (exitCode && WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    return 1;
}

void Quenxml_CTree::Trace(const std::string& text) {
    // Without a trace file the text is dropped. Line breaks inside it are removed, so one message
    // stays one line: "a\nb" is written as "ab" and CR LF. The file belongs to whoever set it and
    // is not closed here.
    if (text.empty() || !m_pTraceFile) return;
    std::string line;
    for (char c : text)
        if (c != '\r' && c != '\n') line += c;
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), m_pTraceFile);
}

// The qualified call goes to this class's Trace even when a derived class overrides it; such a
// class must override TraceErr as well to catch errors.
void Quenxml_CTree::TraceErr(const std::string& text) { Quenxml_CTree::Trace(text); }

// `suffix` names the files to keep, without regard to case: ".xml" spares "A.XML" and deletes the
// others, and an empty suffix spares none. Subfolders are left alone, and a folder that cannot be
// opened simply yields no entries.
int Quenxml_CTree::DeleteFiles(const std::string& folder, const std::string& suffix) {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(plat::paths::ToNative(folder), error)) {
        if (entry.is_directory(error)) continue;
        const std::string path = plat::paths::Join(folder, entry.path().filename().string());
        if (!suffix.empty() && EndsWithNoCase(path, suffix)) continue;
        std::remove(plat::paths::ToNative(path).c_str());
    }
    return 1;
}

int Quenxml_CTree::AreElementsIdentical(const Quenxml_CElement* a, const Quenxml_CElement* b) {
    if (!a && !b) return 1;
    if (!a || !b) return 0;
    // Attributes and children are compared position by position, so the same attributes in another
    // order count as different.
    const auto& left = a->GetAttributeList();
    const auto& right = b->GetAttributeList();
    if (left.size() != right.size()) return 0;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i].m_strName != right[i].m_strName || left[i].m_strValue != right[i].m_strValue)
            return 0;
    const auto& leftChildren = a->GetChildList();
    const auto& rightChildren = b->GetChildList();
    if (leftChildren.size() != rightChildren.size()) return 0;
    for (size_t i = 0; i < leftChildren.size(); ++i)
        if (!AreElementsIdentical(leftChildren[i], rightChildren[i])) return 0;
    return 1;
}

// Empties the document element but leaves it in place with its attributes. The elements in memory
// stay too, without their nodes. With `release` the document itself goes as well.
void Quenxml_CTree::ClearTree(int release) {
    // The elements in memory keep no node that is going.
    if (m_pRoot) m_pRoot->ClearDOMNode(1);
    if (m_pDocument) {
        if (xmlNode* documentElement = xmlDocGetRootElement(m_pDocument)) {
            // Each child is unlinked before it is freed, as xmlFreeNode does not do so itself;
            // unlinking also moves `children` on to the next one, which ends the loop.
            while (xmlNode* child = documentElement->children) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
        }
    }
    if (release) FreeDocument();
}

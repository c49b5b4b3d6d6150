#pragma once
// Elements of an FBD or LD diagram and the small records that go with them.
//
// Every object line of a diagram text becomes one Dft_CElement (kind from the
// three letters behind "@"); the translator adds elements of its own (rail
// supplies, temporaries, number 0). An element keeps what the text said, the
// connections made by Dft_CDiagram::CreateTree and the ST text built for it.
// Elements never own the elements they point to.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Element kind codes.
enum Dft_Kind : uint16_t {
    DFT_BOX = 0, DFT_CST, DFT_VAR, DFT_LPR, DFT_RPR, DFT_ORR,
    DFT_CTP, DFT_CTD, DFT_CTI, DFT_CTN,
    DFT_RLS, DFT_RLI, DFT_RLD, DFT_RLR,
    DFT_RET, DFT_JMP, DFT_LAB, DFT_PAR,
    DFT_KIND_COUNT
};

// Translation kinds a block gets beyond the element kinds.
enum Dft_TranslationKind : uint16_t {
    DFT_TK_CONVERSION = 18, DFT_TK_OPERATOR = 19, DFT_TK_FUNCTION = 20,
    DFT_TK_FB_TYPE = 21, DFT_TK_FB_INSTANCE = 22, DFT_TK_EXPRESSION = 23
};

// The three letters of a kind in object lines; -1 when unknown.
const char* Dft_KindLetters(uint16_t kind);
int Dft_KindOfLetters(const std::string& letters);

inline bool Dft_IsContact(uint16_t k) { return k >= DFT_CTP && k <= DFT_CTN; }
inline bool Dft_IsCoil(uint16_t k) { return k >= DFT_RLS && k <= DFT_RLR; }
inline bool Dft_IsLadder(uint16_t k) { return k >= DFT_CTP && k <= DFT_RLR; }
inline bool Dft_IsVariableLike(uint16_t k) { return k == DFT_CST || k == DFT_VAR; }

class Dft_CElement {
public:
    uint16_t number = 0;
    uint16_t kind = 0;
    uint16_t inputCount = 1;
    uint16_t outputCount = 1;
    std::string name;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    int32_t negated = 0;
    int32_t negatedIntoOr = 0;
    uint16_t state = 1;  // 1 until connected
    std::vector<Dft_CElement*> inputs;     // index = input pin
    std::vector<uint16_t> inputPins;       // index = input pin
    std::vector<uint16_t> sourcePins;      // index = input pin
    std::vector<uint16_t> inputNegation;   // index = input pin
    std::vector<Dft_CElement*> outputs;    // in link order
    std::vector<uint16_t> outputPins;      // parallel to outputs
    std::vector<uint16_t> targetPins;      // parallel to outputs
    std::vector<Dft_CElement*> successors;    // reading order
    std::vector<Dft_CElement*> predecessors;  // reading order
    std::string text;
    std::string typeName;
    std::string literalType = " ";
    int32_t depth = 0;
    int32_t typedBox = 0;
    int32_t executable = 0;
    uint16_t translationKind = 0;
    uint16_t initialTranslationKind = 0;

    // Bookkeeping of the network translation.
    std::string trailer;          // further ST text written after the element's statement
    std::string passThrough;      // a coil: the signal at its right side
    std::string className;        // a block: its upper-case name before an instance name replaced it
    uint16_t visit = 0;
    int32_t currentInputPin = -1;
    int32_t consumedOutputs = -1;
    uint16_t linkCount = 0;
    uint16_t negationIndex = 0;
    int32_t sequence = 0;
    int32_t temporary = 0;
    int32_t memoryOutput = 0;
    int32_t translated = 0;
    int32_t feedbackSuccessor = 0;
    int32_t lookupFlag = 1;       // a variable: 1 scalar, 0 an array or structure
    uint16_t accessMode = 3;      // a variable: 1 write, 2 read, 3 free
    int32_t hasSymbol = 0;        // a variable the symbol table knows
    int32_t isArray = 0;
    std::string symbolType;       // an array or structure variable: the name of its type
    std::string valueBlock;       // a temporary: the block whose output it stores (upper case)
    uint16_t valuePin = 0;        // and that output's pin
    std::vector<Dft_CElement*> seenPredecessors;
    std::vector<Dft_CElement*> copies;

    // The exact integer type of an integer literal, else the type name.
    const std::string& GetLiteralType() const { return literalType != " " ? literalType : typeName; }

    // Input pin targetPin is fed by output sourcePin of source.
    void SetInput(uint16_t targetPin, uint16_t sourcePin, Dft_CElement* source, bool negatedLink);
    void AddOutput(uint16_t sourcePin, uint16_t targetPin, Dft_CElement* target);
    // The number of output connections that leave from pin.
    int CountOutputLinks(uint16_t pin) const;
};

// a comes before b: smaller y, or equal y and smaller x.
inline bool Dft_ReadsBefore(const Dft_CElement* a, const Dft_CElement* b) {
    return a->y < b->y || (a->y == b->y && a->x < b->x);
}
// Inserts e into list before the first entry it reads before (appends otherwise).
void Dft_InsertInReadingOrder(std::vector<Dft_CElement*>& list, Dft_CElement* e);
// other becomes a predecessor of element and element a successor of other.
void Dft_LinkByPosition(Dft_CElement* element, Dft_CElement* other);
void Dft_Remove(std::vector<Dft_CElement*>& list, const Dft_CElement* e);

// Numbers the loops of the elements reachable from list over successors:
// two elements get one number exactly when each reaches the other.
std::unordered_map<const Dft_CElement*, int> Dft_LoopNumbers(const std::vector<Dft_CElement*>& list);

// The count a walk over predecessors adds for p when p feeds successor
// alone and each of its ancestors feeds one element alone (and eligible
// holds for each): nothing but that one link reaches them, so the walk
// through them gives the same count wherever it comes from; it is counted
// once and kept in alone. Each predecessor q adds linkCount(q) and its own
// count. -1 when that does not hold, or they form a loop.
template <class Eligible, class LinkCount>
int Dft_CountAlone(const Dft_CElement* p, const Dft_CElement* successor,
                   std::unordered_map<const Dft_CElement*, int>& alone, const Eligible& eligible,
                   const LinkCount& linkCount) {
    if (p->successors.size() != 1 || p->successors[0] != successor || !eligible(p)) return -1;
    auto [at, fresh] = alone.emplace(p, -2);
    if (!fresh) return at->second == -2 ? -1 : at->second;
    int count = 0;
    for (const Dft_CElement* q : p->predecessors) {
        const int behind = Dft_CountAlone(q, p, alone, eligible, linkCount);
        if (behind < 0) {
            count = -1;
            break;
        }
        count += linkCount(q) + behind;
    }
    alone[p] = count;
    return count;
}
bool Dft_Contains(const std::vector<Dft_CElement*>& list, const Dft_CElement* e);

// One "@ARC" (plain) or "@NOT" (negated) line.
struct Dft_CLink {
    int32_t plain = 1;
    uint16_t targetPin = 0, sourcePin = 0, target = 0, source = 0;
};

// One connected part of a diagram.
struct Dft_CNetworkRecord {
    int32_t number = 0;
    std::vector<Dft_CElement*> elements;
    int32_t cycle = 0;
    std::vector<Dft_CElement*> ordered;
    // Empties elements into ordered: largest x first, among equal x the
    // smallest y; the first met wins further ties.
    void SortByPosition();
};

// A literal found by the name check: its text and type name.
struct Dft_CConstant {
    std::string text;
    std::string typeName;
};

// One entry of the operator table.
struct Dft_COperator {
    std::string name;         // upper case
    std::string inputTypes;   // as written
    std::string resultTypes;  // as written
};

// The "@PAR" elements of one block.
struct Dft_CParameterRecord {
    uint16_t number = 0;
    std::vector<uint16_t> elementNumbers;
    std::vector<uint16_t> inputPins;
    std::vector<std::string> texts;
    int32_t used = 0;
};

// The description print-outs of compiler symbols (list_info).
#include "toolchain/core/Gclb_Symbols.h"

#include <cstdio>

using namespace gclb;

namespace {

struct Word {
    uint32_t value;
    const char* text;
};

// The word of a field value; `unknown` with its trace for other values.
std::string WordOf(uint32_t value, std::initializer_list<Word> words, const char* unknown, const char* trace) {
    // The list is searched in order and the first equal value wins, so an empty list, as the type
    // print-out passes, leads straight to the trace.
    for (const Word& w : words)
        if (w.value == value) return w.text;
    char line[96];
    // `trace` serves as the printf format and has to hold exactly one %lx, which is why the value
    // is cast to unsigned long. A trace longer than 95 characters is cut, not overrun.
    std::snprintf(line, sizeof line, trace, static_cast<unsigned long>(value));
    cls_gclb0smb::Trace(line);
    return unknown;
}

// The format must take one long, as %ld or %lx do; byte and int32_t arguments widen to long at the
// call. The result is cut at 63 characters, so this suits numbers with a short label, not names.
std::string Format(const char* format, long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An origin outside the five words is traced and comes back as an empty text, so the listing line
// still gets its comma and keeps its column.
std::string OriginWord(uint32_t origin, const char* trace) {
    return WordOf(origin,
                  {{ORG_SYS, "SYS"}, {ORG_C, "C"}, {ORG_LIB, "LIB"}, {ORG_PRJ, "PRJ"}, {ORG_STD, "STD"}}, "",
                  trace);
}

}  // namespace

// Nothing is appended to the text, neither comma nor line end, so successive calls in listing mode
// build one line and the callers bring their own commas. Outside mode 1 a symbol without a listing
// file drops the text silently.
void cls_gclb0smb::Emit(int mode, const std::string& text) const {
    if (mode == 1)
        Trace(text);
    else if (m_pListing)
        std::fputs(text.c_str(), m_pListing);
}

// Writes the part common to all symbols. The overrides below call it first, because in listing
// mode it starts the line that they then extend with ",field" pieces.
void cls_gclb0smb::list_info(int mode) {
    const std::string object = WordOf(GetObject(),
                                      {{0, "0"}, {OBJ_B, "B"}, {OBJ_V, "V"}, {OBJ_C, "C"}, {OBJ_A, "A"}, {OBJ_F, "F"},
                                       {OBJ_O, "O"}, {OBJ_P, "P"}, {OBJ_S, "S"}, {OBJ_X, "X"}, {OBJ_I, "I"}},
                                      "UNKNOWN", "objet inconnu %lx");
    const std::string attribute =
        WordOf(GetAttribute(), {{0, "0"}, {ATT_INPUT, "INPUT"}, {ATT_OUTPUT, "OUTPUT"}, {ATT_INTERN, "INTERN"}},
               "UNKNOWN", "gclb0smb, print_attrib : attribut inconnu %lx");
    const std::string genre = WordOf(GetGenre(), {{0, "0"}, {GEN_O, "O"}, {GEN_T, "T"}}, "UNKOWN",
                                     "gclb0smb, print_genre :genre inconnu %lx");
    std::string type;
    // Type code 0 means that the type is described by a type symbol, whose name is printed, or
    // nothing when there is none. A non-zero code is looked up among the elementary types.
    if (GetType() == 0) {
        type = GetTypeSymbol() ? GetTypeSymbol()->GetName() : "";
    } else if (const ElementaryType* t = FindElementaryType(GetType())) {
        type = t->name;
    } else {
        type = WordOf(GetType(), {}, "UNKOWN", "gclb0smb, print_type :type inconnu %lx");
    }
    const std::string storage = WordOf(GetStorage(), {{0, "0"}, {STO_G, "G"}, {STO_L, "L"}, {STO_T, "T"}}, "UNKNOWN",
                                       "gclb0smb, print_stockage :stockage inconnu %lx");
    const std::string access = WordOf(GetPrimitive(), {{0, "0"}, {ACC_R, "R"}, {ACC_W, "W"}, {ACC_F, "F"}}, "UNKNOWN",
                                      "gclb0smb, print_primitive :primitive inconnu %lx");
    const std::string retain = GetRetain() ? "RETAIN" : "NO RETAIN";
    if (mode == 1) {
        const std::pair<const char*, std::string> items[] = {
            {"  nom       : ", GetName()},  {"  genre     : ", genre},
            {"  objet     : ", object},     {"  attribut  : ", attribute},
            {"  type      : ", type},       {"  stockage  : ", storage},
            {"  primitive : ", access + " "}, {"  retain\t : ", retain},
            {"  code      : ", Format("%lx", static_cast<long>(GetCode()))},
        };
        // Label and value go out as two separate trace lines, so one symbol takes eighteen lines
        // here.
        for (const auto& [label, value] : items) {
            Trace(label);
            Trace(value);
        }
        return;
    }
    // Two names at their 257-character limit together with the words and the code stay below 600
    // characters. A longer name limit or a further column needs a larger buffer, or snprintf cuts
    // the end of the line.
    char line[600];
    // The fixed widths keep the first columns aligned: a code of 1a2 prints as 000001a2, and
    // "USED" is padded to the eight characters of "NOT USED".
    std::snprintf(line, sizeof line, "%s(%08lx,%s),%-6s,%-10s,%s,%s,%s,%s", object.c_str(),
                  static_cast<unsigned long>(GetCode()), GetUsed() == USED_NOT ? "NOT USED" : "USED    ",
                  attribute.c_str(), type.c_str(), storage.c_str(), access.c_str(), GetName().c_str(), genre.c_str());
    Emit(mode, line);
}

void cls_gclb0vle::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    const std::string dataClass =
        WordOf(GetDataClass(),
               {{DC_DATA, "DATA"}, {DC_PARAM, "PARAM"}, {DC_TRANS, "TRANS"}, {DC_STEP, "STEP"}, {DC_PRIVATE, "PRIVATE"}},
               "?", "gclb0vle, list_info :data param inconnu %lx");
    // Length and order are printed for variables alone; for another object kind the line ends with
    // the data class, so a reader of the listing has to look at the object word first.
    const bool variable = GetObject() == OBJ_V;
    if (mode == 1) {
        Emit(mode, "data/param : " + dataClass);
        if (variable) {
            Emit(mode, "long : " + Format("%ld", m_lLength));
            Emit(mode, "ordre : " + Format("%ld", m_lOrder));
        }
        return;
    }
    Emit(mode, "," + dataClass);
    if (variable) Emit(mode, "," + Format("%ld", m_lLength) + "," + Format("%ld", m_lOrder));
}

void cls_gclb0cte::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    // A constant without a value prints like one with an empty value: in the listing, two commas
    // with nothing between them before the length.
    const std::string value = m_value ? *m_value : std::string();
    if (mode == 1) {
        Emit(mode, "  valeur    : " + value + " ");
        Emit(mode, "long : " + Format("%ld", m_lLength));
        return;
    }
    Emit(mode, "," + value + "," + Format("%ld", m_lLength));
}

void cls_gclb0str::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    if (mode == 1) {
        Emit(mode, "nombre de champs");
        Emit(mode, Format("%ld", m_lFieldCount));
    } else {
        Emit(mode, "," + Format("%ld", m_lFieldCount));
    }
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // An empty slot prints as -1, so later fields keep their place in the line. Slots holding
        // fields numbered 7 and 9 around an empty one give ",7,-1,9" after the count.
        const long number = m_fields[i] ? m_fields[i]->GetNumber() : -1;
        if (mode == 1)
            Emit(mode, Format("champ %ld ", static_cast<long>(i)) + Format("%ld", number));
        else
            Emit(mode, "," + Format("%ld", number));
    }
}

void cls_gclb0tab::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    if (mode == 1) {
        Emit(mode, "dimension du tableau");
        Emit(mode, Format("%ld", m_ucCount));
    } else {
        Emit(mode, "," + Format("%2ld", m_ucCount));
    }
    // The count decides how many rows of m_bounds are read, so it must not exceed the rows the
    // array has. Two dimensions with bounds 0 and 9, then 1 and 4, give ", 2, 0, 9, 1, 4", as %2ld
    // pads to two characters. The trace numbers dimensions from 1.
    for (int d = 0; d < m_ucCount; ++d) {
        if (mode == 1)
            Emit(mode, Format("bornes pour la dimension %ld ", d + 1) + Format("%ld", m_bounds[d][0]) + " " +
                           Format("%ld", m_bounds[d][1]));
        else
            Emit(mode, "," + Format("%2ld", m_bounds[d][0]) + "," + Format("%2ld", m_bounds[d][1]));
    }
}

void cls_gclb0blk::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    // The three parameter groups differ only in label, count and list, so one loop prints them, in
    // the order inputs, outputs, locals. The lists are references to the members, not copies, and
    // the table lives only for this call.
    const struct {
        const char* label;
        int32_t count;
        const std::vector<cls_gclb0smb*>& list;
    } groups[] = {{"nombre de parametre d'entre ", m_lInputCount, m_inputs},
                  {"nombre de parametre de sortie ", m_lOutputCount, m_outputs},
                  {"nombre de parametre locaux ", m_lLocalCount, m_locals}};
    for (const auto& g : groups) {
        if (mode == 1) {
            Emit(mode, g.label);
            Emit(mode, Format("%ld", g.count));
        } else {
            Emit(mode, "," + Format("4%ld", g.count));
        }
        for (size_t i = 0; i < g.list.size(); ++i) {
            // An empty slot gives an empty name but still its comma or its numbered trace line, so
            // the parameters after it keep their position.
            const std::string name = g.list[i] ? g.list[i]->GetName() : "";
            if (mode == 1)
                Emit(mode, Format("nom du parametre %ld : ", static_cast<long>(i + 1)) + name);
            else
                Emit(mode, "," + name);
        }
    }
    // Other object kinds printed through this class end after the parameter lists, without an
    // origin column.
    if (GetObject() != OBJ_B) return;
    const std::string origin = OriginWord(GetOriginField(), "gclb0blk, list_info :origine inconnu %lx");
    Emit(mode, mode == 1 ? "origine " + origin : "," + origin);
}

void cls_gclb0ins::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    // An instance not yet tied to a block type still writes its comma, followed by an empty name.
    const std::string name = m_pBlockType ? m_pBlockType->GetName() : "";
    Emit(mode, mode == 1 ? name : "," + name);
}

void cls_gclb0fnc::list_info(int mode) {
    cls_gclb0smb::list_info(mode);
    if (mode == 1) {
        Emit(mode, "nombre de parametre ");
        Emit(mode, Format("%ld", m_ucCount));
    } else {
        Emit(mode, "," + Format("%2ld", m_ucCount));
    }
    for (size_t i = 0; i < m_params.size(); ++i) {
        // Unlike in a block's lists, an empty slot writes nothing at all. With parameters A,
        // empty, C the trace numbers them 1 and 3, while the listing shows ",A,C" without a gap.
        if (!m_params[i]) continue;
        if (mode == 1)
            Emit(mode, Format("nom du parametre %ld : ", static_cast<long>(i + 1)) + m_params[i]->GetName());
        else
            Emit(mode, "," + m_params[i]->GetName());
    }
    const std::string origin = OriginWord(GetOriginField(), "gclb0fnc, list_info :origine inconnu %lx");
    Emit(mode, mode == 1 ? "origine " + origin : "," + origin);
}

/*
 * Turns references into text and into editor positions, and reads the workbench option that
 * decides whether directions are shown. BuildText writes the stored line of a position reference
 * from the owner names, GetPosition and GetDirectionText; a wiring reference builds its line
 * around GetNumberedText. GetReadableText goes back to the occurrence for the place but takes the
 * direction from the end of the stored line, so the line must have been built or read in before it
 * is called.
 */
#include "browser/Yul_References.h"

#include "platform/trace/QzCTrace.h"
#include "shared/settings/OptFunctions.h"

namespace {

std::string Num(long value) { return std::to_string(value); }

}  // namespace

DBM_Position CRefInPouPosition::GetPosition() const {
    DBM_Position p;
    const DBM_COccurrence* o = m_pOccurrence;
    // Without an occurrence the result is an empty text with zeros in the number fields.
    if (!o) return p;
    // The kind alone picks the cast below and nothing checks it, so m_uKind must agree with the
    // real class of the occurrence.
    switch (o->m_uKind) {
    case DBM_OCC_TEXT:
        p.text = "(" + Num(o->m_lFirst) + ")";
        p.first2 = o->m_lFirst;
        break;
    case DBM_OCC_FBD: {
        const auto* f = static_cast<const DBM_CFbdOccurrence*>(o);
        p.text = ":(" + Num(f->m_lColumn) + "," + Num(f->m_lFirst) + ")";
        p.first1 = f->m_lColumn;
        p.first2 = f->m_lFirst;
        break;
    }
    case DBM_OCC_LD: {
        const auto* l = static_cast<const DBM_CLdOccurrence*>(o);
        // Rung 2, column 3, row 7 gives "2:(3,7)". The rung appears in the text alone; the number
        // fields carry just column and row.
        p.text = Num(l->m_lRung) + ":(" + Num(l->m_lColumn) + "," + Num(l->m_lFirst) + ")";
        p.first1 = l->m_lColumn;
        p.first2 = l->m_lFirst;
        break;
    }
    case DBM_OCC_FC:
    case DBM_OCC_SFC: {
        const auto* c = static_cast<const DBM_CChartOccurrence*>(o);
        std::string tail;
        // A line of -1 means the code is an LD cell: rung 2, column 3, row 7 gives ":2:(3,7)". Any
        // other value is a text line, so 5 gives ":(5)" and second1 stays 0.
        if (c->m_lLine == -1) {
            tail = ":" + Num(c->m_lLdRung) + ":(" + Num(c->m_lLdColumn) + "," + Num(c->m_lLdRow) + ")";
            p.second1 = c->m_lLdColumn;
            p.second2 = c->m_lLdRow;
        } else {
            tail = ":(" + Num(c->m_lLine) + ")";
            p.second2 = c->m_lLine;
        }
        std::string head = c->m_strElement + ":";
        if (o->m_uKind == DBM_OCC_SFC) {
            const auto* s = static_cast<const DBM_CSfcOccurrence*>(o);
            // An action text that does not start with a number gives 0, the same as an empty one.
            p.action = s->m_strAction.empty() ? 0 : std::atoi(s->m_strAction.c_str());
            if (s->m_sElementKind == 1) head += s->m_strAction + ":";
        }
        p.text = head + "(" + Num(c->m_lPosition1) + "," + Num(c->m_lFirst) + ")" + tail;
        p.first1 = c->m_lPosition1;
        p.first2 = c->m_lFirst;
        break;
    }
    default:
        QzCTrace_CTrace().Trace("DBM_CRefInPou::_GetPosition -> not yet implemented");
        break;
    }
    return p;
}

// Gives the direction wording for the five known kinds. It asks the virtual GetDirection, not
// m_sDirection, because chart occurrences keep a direction of their own. An unclassified one gives
// an empty text.
std::string CRefInPouPosition::GetDirectionText() const {
    const DBM_COccurrence* o = m_pOccurrence;
    if (!o || o->m_uKind < DBM_OCC_TEXT || o->m_uKind > DBM_OCC_SFC) {
        QzCTrace_CTrace().Trace("DBM_CRefInPou::_GetDirection -> not yet implemented");
        return {};
    }
    switch (o->GetDirection()) {
    case DBM_DIR_READ: return "READING FROM";
    case DBM_DIR_WRITE: return "WRITING TO";
    default: return {};
    }
}

// Builds for example "<ST>,(CONFIG1,RES1,COUNTER):(2),READING FROM". GetReadableText compares the
// end of this line with the two direction wordings, so a change to them here must be made there
// too.
void CRefInPouPosition::BuildText(int32_t showDirection) {
    m_lShowDirection = showDirection;
    std::string line = "<" + m_strLanguage + ">,(" + m_strConfiguration + "," + m_strResource + "," +
                       m_strPou + "):" + GetPosition().text;
    // Programs, functions and the other entry kinds carry no direction, whatever the option says.
    if (m_lShowDirection != 0 && m_lEntryKind == DBP_ENTRY_VARIABLE) line += "," + GetDirectionText();
    m_strLine = std::move(line);
}

// Falls back to the stored line when there is no occurrence or its kind is unknown.
std::string CRefInPouPosition::GetReadableText() const {
    const DBM_COccurrence* o = m_pOccurrence;
    if (!o) return m_strLine;
    std::string place;
    const auto cell = [](long rung, long column, long row) {
        return "rung " + Num(rung) + ", column " + Num(column) + ", row " + Num(row);
    };
    switch (o->m_uKind) {
        case DBM_OCC_TEXT:
            place = "line " + Num(o->m_lFirst);
            break;
        case DBM_OCC_FBD: {
            const auto* f = static_cast<const DBM_CFbdOccurrence*>(o);
            place = "column " + Num(f->m_lColumn) + ", row " + Num(f->m_lFirst);
            break;
        }
        case DBM_OCC_LD: {
            const auto* l = static_cast<const DBM_CLdOccurrence*>(o);
            place = cell(l->m_lRung, l->m_lColumn, l->m_lFirst);
            break;
        }
        case DBM_OCC_FC:
        case DBM_OCC_SFC: {
            const auto* c = static_cast<const DBM_CChartOccurrence*>(o);
            if (o->m_uKind == DBM_OCC_SFC) {
                const auto* s = static_cast<const DBM_CSfcOccurrence*>(o);
                place = s->m_sElementKind == 1
                            ? "step " + c->m_strElement + ", action " + s->m_strAction
                            : "transition " + c->m_strElement;
            } else {
                place = c->m_strElement;
            }
            place += c->m_lLine == -1 ? ", " + cell(c->m_lLdRung, c->m_lLdColumn, c->m_lLdRow)
                                      : ", line " + Num(c->m_lLine);
            break;
        }
        default:
            return m_strLine;
    }
    // The direction is shown as the line that was built or read holds it.
    auto endsWith = [this](const std::string& tail) {
        // The size test must come first: on a line shorter than the tail the subtraction would
        // wrap around and compare would throw.
        return m_strLine.size() >= tail.size() &&
               m_strLine.compare(m_strLine.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::string direction;
    // A line built with the option at 0 has neither ending, so the readable text then shows no
    // direction, even if the occurrence has one.
    if (endsWith(",READING FROM"))
        direction = ": read";
    else if (endsWith(",WRITING TO"))
        direction = ": written";
    return m_strLanguage + " " + m_strPou + ", " + place + direction + "  (" + m_strResource +
           " of " + m_strConfiguration + ")";
}

std::string CRefInPouNumbered::GetReadableText() const {
    return "I/O wiring " + GetNumberedText() + "  (" + m_strResource + " of " + m_strConfiguration +
           ")";
}

std::string CRefInPouNumbered::GetNumberedText() const {
    return m_strFirstNumber + "(" + m_strDevice + ")" + m_strSecondNumber;
}

// Puts the complex device and its index before the plain device: "1(DEV)3(%IX)2".
std::string CRefInPouNumberedComplex::GetNumberedText() const {
    return m_strFirstNumber + "(" + m_strComplexDevice + ")" + m_strSecondIndex + "(" + m_strDevice + ")" +
           m_strSecondNumber;
}

// Not virtual itself, but it calls the virtual GetNumberedText, so the complex form gets its
// longer text through the same method.
void CRefInPouNumbered::BuildText() {
    m_strLine = "(" + m_strConfiguration + "," + m_strResource + "):" + GetNumberedText();
}

// A missing file, key or value counts as 1. A value that is not a number reads as 0, which turns
// the direction off.
int32_t DBM_ReadShowDirectionOption() {
    std::string ini;
    if (!OPT_FindIniFile(ini)) return 1;
    std::string value;
    if (!OPT_ReadIniValue(ini, OPT_INI_SECTION_SETTINGS, "ShowBrowserVariableReadFromWriteTo", value) ||
        value.empty())
        return 1;
    return std::atoi(value.c_str());
}

/*
 * Reduces the linear conversions of the channels to a list of distinct two-point tables and prints
 * that list as text. BuildTables has to run first, as WriteAppliTcn only formats what it finds. A
 * table's number is its place in the list plus one, so the list must not be reordered or thinned
 * out afterwards. Each table also collects the symbols that use it, which lets a later step find a
 * channel's table number.
 */
#include "toolchain/gen3/Vmo3GenCConvTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "database/recordsets/targets/Ruk_IODevices.h"
#include "platform/paths/Paths.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace {

constexpr int32_t kMsgTooManyTables = 15;
constexpr int32_t kTypeDint = 3;
constexpr int32_t kTypeReal = 4;
// Bounds both the input and the output of a table point, on either side of zero.
constexpr double kLimit = 32767.0;

bool Inside(double v) { return -kLimit <= v && v <= kLimit; }

}  // namespace

std::string Vmo3_FormatPoint(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%1.5e", value);
    std::string out = text;
    // The exponent gets three digits, as the generation-3 tools read it.
    const size_t e = out.find_last_of("eE");
    // Text without an exponent, such as that of an infinity, is returned as it is. Otherwise
    // `digits` is the place just after the "e" and its sign.
    if (e == std::string::npos || e + 2 > out.size()) return out;
    const size_t digits = e + 2;
    // 0.5 prints as "5.00000e-01" where the library gives two exponent digits; one zero is
    // inserted to make "5.00000e-001".
    if (out.size() - digits < 3) out.insert(digits, 3 - (out.size() - digits), '0');
    return out;
}

Vmo3GenCConvTables::Vmo3GenCConvTables(ERR_CError* error, Tov_IBuildObserver* window)
    : Vmo3GenCReporter(error, window) {}

// Finds two points of the line y = g * x + c, trying the inputs -32767 and 32767 first. Where the
// output would leave the range, the input at which the line meets a limit is taken instead. For g
// = 2 and c = 0 the output at -32767 would be -65534, so the points become (-16383.5, -32767) and
// (16383.5, 32767).
void Vmo3GenCConvTables::_ComputePoints(double g, double c, double& x1, double& y1, double& x2,
                                        double& y2) {
    // A constant line has no crossing with the limits, and the divisions below would be by zero.
    if (g == 0.0) {
        x1 = -kLimit;
        y1 = c;
        x2 = kLimit;
        y2 = c;
        return;
    }
    // `f` is the input whose output is -32767, `e` the one whose output is 32767.
    const double f = (-kLimit - c) / g;
    const double e = (kLimit - c) / g;
    y1 = c - g * kLimit;
    if (Inside(y1)) {
        x1 = (y1 - c) / g;
    } else {
        x1 = Inside(f) ? f : e;
        y1 = c + g * x1;
    }
    y2 = c + g * kLimit;
    if (Inside(y2)) {
        x2 = (y2 - c) / g;
    } else {
        x2 = Inside(e) ? e : f;
        y2 = c + g * x2;
    }
}

int32_t Vmo3GenCConvTables::BuildTables(const Ruk_CObList& devices, const SymbolSource& symbols,
                                        Vmo3_TableList& tables) {
    int32_t result = 1;
    for (size_t d = 0; d < devices.GetCount(); ++d) {
        const auto* device = devices.GetAt<Ruk_CQDeviceForResource>(d);
        const Ruk_CObList* list = device && symbols ? symbols(device->m_RefInstance) : nullptr;
        if (!list) continue;
        for (size_t s = 0; s < list->GetCount(); ++s) {
            const auto* symbol = list->GetAt<Ruk_CQIOSymbolsAndSymbols>(s);
            if (!symbol || (symbol->m_RefDefType != kTypeDint && symbol->m_RefDefType != kTypeReal))
                continue;
            // A zero divisor has no conversion to tabulate: the channel keeps
            // its value.
            if (symbol->m_Gainb == 0) continue;
            // The division is done in double, so 1/2 gives 0.5, and 2/4 gives the same gain and
            // shares its table.
            const double gain = static_cast<double>(symbol->m_Gaina) / symbol->m_Gainb;
            const double offset = symbol->m_Offset;
            // An unchanged value needs no table.
            if (gain == 1.0 && offset == 0.0) continue;
            // Table 128 is the last one added. The loop goes on after the message, so each later
            // symbol that needs a conversion is reported too.
            if (tables.size() > VMO3_MAX_TABLES - 1) {
                _ReportError(kMsgTooManyTables, std::string());
                result = 0;
                continue;
            }
            Vmo3GenCConvTable* same = nullptr;
            for (Vmo3GenCConvTable& table : tables) {
                // Exact comparison: only equal doubles share a table.
                if (table.gain == gain && table.offset == offset) {
                    same = &table;
                    break;
                }
            }
            if (same) {
                same->symbols.push_back(symbol->m_RefSymbols);
                continue;
            }
            Vmo3GenCConvTable table;
            // Numbers start at 1, which leaves 0 free to mean "no conversion" in the dictionaries.
            table.number = static_cast<int32_t>(tables.size()) + 1;
            table.name = "Table" + std::to_string(table.number);
            table.gain = gain;
            table.offset = offset;
            table.symbols.push_back(symbol->m_RefSymbols);
            _ComputePoints(gain, offset, table.firstIn, table.firstOut, table.secondIn,
                           table.secondOut);
            tables.push_back(std::move(table));
        }
    }
    return result;
}

int32_t Vmo3GenCConvTables::BuildTables(const DDI_CDbInterface& db, Vmo3_TableList& tables) {
    // The lambda holds `db` by reference, which is enough because it is only called during this
    // call.
    return BuildTables(db.GetDeviceList(),
                       [&db](int32_t instance) { return db.GetDeviceInstanceSymbols(instance); },
                       tables);
}

int32_t Vmo3GenCConvTables::WriteAppliTcn(const std::string& folder, const Vmo3_TableList& tables) {
    // An empty list is a success and writes no file.
    if (tables.empty()) return 1;
    std::string text = "@VIRNOC5T\n";
    for (const Vmo3GenCConvTable& t : tables) {
        text += "#N=" + t.name + ":" + std::to_string(t.number) + "\n";
        // Input first, then output; the first point of gain 2 and offset 0 reads
        // "#P=-1.63835e+004,-3.27670e+004".
        text += "#P=" + Vmo3_FormatPoint(t.firstIn) + "," + Vmo3_FormatPoint(t.firstOut) + "\n";
        text += "#P=" + Vmo3_FormatPoint(t.secondIn) + "," + Vmo3_FormatPoint(t.secondOut) + "\n";
    }
    text += "@END_VIRNOC5T\n";
    return Vmo3_WriteText(plat::paths::Join(folder, "APPLI.TCN"), text) ? 1 : 0;
}

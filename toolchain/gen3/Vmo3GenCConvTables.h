#pragma once
// The analog conversion tables of a generation-3 build: every distinct
// linear conversion (gain Gaina/Gainb, offset) of the resource's DINT and
// REAL channels becomes a numbered two-point table, written into APPLI.TCN;
// the dictionaries carry a channel's table number.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/gen3/Vmo3GenReport.h"

class DDI_CDbInterface;
class Ruk_CObList;

// One table: "Table<n>", its two points and the symbols that use it.
struct Vmo3GenCConvTable {
    std::string name;
    int32_t number = 0;
    double firstIn = 1.0, firstOut = 1.0, secondIn = 1.0, secondOut = 1.0;
    std::vector<int32_t> symbols;  // RefSymbols, in the order met
    double gain = 1.0;
    double offset = 0.0;
};

using Vmo3_TableList = std::vector<Vmo3GenCConvTable>;

inline constexpr size_t VMO3_MAX_TABLES = 128;

// "%1.5e" with an exponent of at least three digits (3.27670e+004).
std::string Vmo3_FormatPoint(double value);

class Vmo3GenCConvTables : public Vmo3GenCReporter {
public:
    Vmo3GenCConvTables(ERR_CError* error, Tov_IBuildObserver* window);

    // The channel symbols of a device instance (Ruk_CQIOSymbolsAndSymbols).
    using SymbolSource = std::function<const Ruk_CObList*(int32_t deviceInstance)>;
    // Tables of the devices (Ruk_CQDeviceForResource) and their symbols; 0
    // when a symbol found the list full (message 15).
    int32_t BuildTables(const Ruk_CObList& devices, const SymbolSource& symbols,
                        Vmo3_TableList& tables);
    int32_t BuildTables(const DDI_CDbInterface& db, Vmo3_TableList& tables);
    // APPLI.TCN of a list that is not empty; 0 when it cannot be written.
    static int32_t WriteAppliTcn(const std::string& folder, const Vmo3_TableList& tables);
    static void _ComputePoints(double gain, double offset, double& x1, double& y1, double& x2,
                               double& y2);
};

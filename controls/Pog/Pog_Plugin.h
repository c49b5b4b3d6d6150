#pragma once
// The print plug-ins: libraries the print module loads by name to print the
// POUs of a language as pictures of their own (an SFC chart on folios).
//
// A plug-in exports four C entry points, each taking the print job record:
// PogPrnLoad (1 when the POU source was loaded), PogPrnGetNbFolio (the
// folios the POU needs; it also writes the last chart area, and a negative
// count with `error` set when the POU cannot be laid out), PogPrnDrawFolio
// (draws the folio named by `folio`, any folio any number of times) and
// PogPrnRelease. The print module owns the record.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include <QFont>

class QPainter;

namespace plat::modules {
class Module;
}

struct Pog_SRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Pog_SRect&, const Pog_SRect&) = default;
};

// Output modes of a folio.
enum : int32_t {
    POG_OUTPUT_DEVICE = 0,     // drawn with `painter`
    POG_OUTPUT_PICTURE = 1,    // a numbered picture file, one line to `pictureSink`
    POG_OUTPUT_CLIPBOARD = 2,  // a picture put on the clipboard
};

// The folio value that asks PogPrnGetNbFolio for the chart's folios alone.
inline constexpr uint32_t kPogChartFoliosOnly = 99999;

struct s_pog {
    // Where a folio is drawn in device mode; the plug-in draws the code
    // blocks with it in every mode. Device units are its logical units.
    QPainter* painter = nullptr;
    Pog_SRect firstArea;      // the chart's room on the POU's first folio
    Pog_SRect nextArea;       // its room on every further folio
    Pog_SRect lastChartArea;  // out: what the chart uses of its last folio
    QFont font;
    uint32_t folio = 0;
    // The POU in its project's database (0 when unknown): the plug-ins that
    // draw what the source does not hold (the pins of an FBD block) read it
    // from the project in that folder.
    int32_t pouId = 0;
    int32_t resourceId = 0;
    std::string projectFolder;
    std::string sourcePath;   // the POU's source; also the key of the loaded POU
    std::string keyText;      // the key of a protected source, empty when none
    // How an LD diagram names its contacts and coils: 1 name, 2 alias, 3
    // name and alias (0: as the plug-in's default).
    int32_t ldNaming = 0;
    int32_t outputMode = POG_OUTPUT_DEVICE;
    int32_t pictureCounter = 0;
    std::string picturePath;  // prefix of the picture files
    std::ostream* pictureSink = nullptr;
    std::string error;        // set by the plug-in when a call fails
};

extern "C" {
using Pog_PrnLoadFn = int (*)(s_pog*);
using Pog_PrnGetNbFolioFn = int (*)(s_pog*);
using Pog_PrnDrawFolioFn = void (*)(s_pog*);
using Pog_PrnReleaseFn = void (*)(s_pog*);
}

// A loaded print plug-in and its four entry points.
class Pog_CPrintPlugin {
public:
    // nullptr (and `error` set) when the module or one of its entry points is missing.
    static std::unique_ptr<Pog_CPrintPlugin> Load(const std::string& moduleName, std::string& error);
    ~Pog_CPrintPlugin();

    int PrnLoad(s_pog& job) const { return m_load(&job); }
    int PrnGetNbFolio(s_pog& job) const { return m_count(&job); }
    void PrnDrawFolio(s_pog& job) const { m_draw(&job); }
    void PrnRelease(s_pog& job) const { m_release(&job); }

private:
    Pog_CPrintPlugin() = default;
    std::unique_ptr<plat::modules::Module> m_module;
    Pog_PrnLoadFn m_load = nullptr;
    Pog_PrnGetNbFolioFn m_count = nullptr;
    Pog_PrnDrawFolioFn m_draw = nullptr;
    Pog_PrnReleaseFn m_release = nullptr;
};

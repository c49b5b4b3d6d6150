#pragma once
// The checks of the I/O Filter dialog: the gain (numerator and denominator)
// and the offset of one channel, typed as texts, checked for the channel's
// type and read. The dialog shows the message of a refused text and stays
// open.
#include <cstdint>
#include <string>

class Hux_CDbiDevices;
class Hux_CChannel;

struct Hux_CFilterValues {
    float Gainaf = 1.0f;
    int32_t Gaina = 1;
    float Gainbf = 1.0f;
    int32_t Gainb = 1;
    float Offsetf = 0.0f;
    int32_t Offset = 0;
};

class Hux_CIOFilter {
public:
    Hux_CIOFilter(const Hux_CDbiDevices& model, const Hux_CChannel& channel);

    // BOOL and STRING channels and structures have no gain or offset.
    bool IsReadOnly() const { return m_bReadOnly; }
    // REAL and LREAL channels take real values, the others integers.
    bool IsReal() const { return m_bReal; }

    // Checks the gain, then the denominator, then the offset; the first
    // refused text gives its message and false. A denominator of 0 is
    // refused: the gain would be infinite. Read values go into `values`
    // (only those of the channel's kind); a read-only channel passes.
    bool CheckTexts(const std::string& gain, const std::string& denominator, const std::string& offset,
                    Hux_CFilterValues& values, std::string& message) const;

private:
    bool _Valid(std::string text) const;

    bool m_bReadOnly = false;
    bool m_bReal = false;
    int32_t m_lCheckType = 0;
    std::string m_strFolder;
};

#pragma once
// A progress bar that carries a line of text: the filled part in the bar
// colour with the text in white over it, the rest in the background colour
// with the text in black, so the text stays readable at every position.
//
// The control keeps the range, the position, the text and the colours and
// paints through a painter that the window holding it supplies (the library
// draws no window itself). Colours are 0x00BBGGRR values.
#include <cstdint>
#include <string>

struct Wib_SRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Wib_SRect&) const = default;
};

// What painting the control needs of the window system.
class Wib_IProgressPainter {
public:
    virtual ~Wib_IProgressPainter() = default;
    virtual void FillRect(const Wib_SRect& rect, uint32_t colour) = 0;
    // Draws `text` on one line, centred in `area`, with a transparent
    // background; only what falls inside `clip` is drawn.
    virtual void DrawCentredText(const std::string& text, const Wib_SRect& area,
                                 const Wib_SRect& clip, uint32_t colour) = 0;
};

inline constexpr uint32_t WIB_COLOUR_BLUE = 0xFF0000;
inline constexpr uint32_t WIB_COLOUR_WHITE = 0xFFFFFF;
inline constexpr uint32_t WIB_COLOUR_BLACK = 0x000000;
// The usual button-face colour, for windows that do not give theirs.
inline constexpr uint32_t WIB_COLOUR_BUTTON_FACE = 0xF0F0F0;

class Wib_CTextProgressCtrl {
public:
    // `background`: the window system's button-face colour.
    explicit Wib_CTextProgressCtrl(uint32_t background = WIB_COLOUR_BUTTON_FACE)
        : m_background(background) {}
    virtual ~Wib_CTextProgressCtrl() = default;

    // Replaces the text; the holder repaints when it wants it shown.
    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }

    // Range and position as a progress bar keeps them: the position stays
    // inside the range.
    void SetRange(int32_t lower, int32_t upper);
    void GetRange(int32_t& lower, int32_t& upper) const;
    void SetPos(int32_t position);
    int32_t GetPos() const { return m_position; }

    // Paints the control over its client rectangle.
    void Paint(Wib_IProgressPainter& painter, const Wib_SRect& client) const;

private:
    std::string m_text;
    uint32_t m_background;
    uint32_t m_bar = WIB_COLOUR_BLUE;
    int32_t m_lower = 0;
    int32_t m_upper = 100;
    int32_t m_position = 0;
};

#pragma once
// Hux_CCaptionBar: the title strip over the variable data view: its text
// in bold, in the button-face colour on the button-shadow colour, 9 pixels
// from the left and centred on one line.
#include <QWidget>
#include <string>

class Hux_CCaptionBar : public QWidget {
    Q_OBJECT
public:
    // The font is the one named by "ZamFont" of section "FONT" of the
    // workbench's initialisation file when it names one, else the system's
    // default font, else "Arial".
    explicit Hux_CCaptionBar(const std::string& initFile = std::string(), QWidget* parent = nullptr);

    static QString FontName(const std::string& initFile);

    void SetText(const QString& text);
    QString Text() const { return m_strText; }
    const QFont& CaptionFont() const { return m_Font; }

    QSize sizeHint() const override { return {200, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    QFont m_Font;
};

#pragma once
// The IL and ST text view of the editor programs: a plain-text editor that
// keeps keywords, comments, strings and literals coloured as the user types,
// inserts keywords on function keys, pastes plain text only, routes its edit
// commands to an owner and finds whole words with "_" as part of a word.
// Abstract: each editor program's subclass inserts the keywords (and checks
// its document's read-only state) and sets the fonts of its settings.
#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>
#include <string_view>

#include "shared/views/RichEditColorScan.h"

// The edit commands the view handles itself when it has a command target.
namespace edit_cmd {
inline constexpr unsigned kCopy = 0xE122;
inline constexpr unsigned kCut = 0xE123;
inline constexpr unsigned kPaste = 0xE125;
inline constexpr unsigned kUndo = 0xE12B;
inline constexpr unsigned kRedo = 0xE12C;
inline constexpr unsigned kDelete = 771;  // the editors' delete command
}  // namespace edit_cmd

// What receives the commands of the view that it does not handle itself.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // true when the command was handled.
    virtual bool OnCmdMsg(unsigned id) = 0;
};

class CBaseRichEditColor;

// Colours one line at a time; a comment left open at a line's end is the
// line's state, so the highlighter recolours the following lines as far as
// their comment state changed.
class CRichEditHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    CRichEditHighlighter(CBaseRichEditColor& view, QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    CBaseRichEditColor& view_;
};

class CBaseRichEditColor : public QPlainTextEdit {
    Q_OBJECT
public:
    // The five character formats, in this order.
    enum Format { kDefault, kKeyword, kComment, kNumber, kString, kFormatCount };
    // Shortcut modes of the function keys.
    enum Mode : int32_t { kModeST = 0, kModeIL = 2 };

    explicit CBaseRichEditColor(QWidget* parent = nullptr);
    ~CBaseRichEditColor() override;

    // "IL" and "ST" choose the built-in keyword lists; any other text is the
    // list itself (",WORD,WORD,", upper case).
    void SetLanguage(const QString& language);
    const QString& GetKeywords() const { return m_strKeywords; }
    void ColorizeAll();
    void SetMode(int32_t mode) { m_nMode = mode; }
    int32_t GetMode() const { return m_nMode; }
    void SetCommandTarget(CCmdTarget* target) { m_pCommandTarget = target; }
    // The document the view shows (the subclass's; never deleted here).
    void AttachDocument(void* document);
    void* GetAttachedDocument() const { return m_pDocument; }
    bool IsTextChanged() const { return m_bTextChanged; }
    void ClearTextChanged() { m_bTextChanged = false; }

    QTextCharFormat& CharFormat(Format which) { return m_formats[which]; }
    const QTextCharFormat& CharFormat(Format which) const { return m_formats[which]; }
    // Sets the font of all five formats, keeping their colours, and the
    // view's own font.
    void SetFormatsFont(const QFont& font);

    // Routes a command: with a command target the edit commands are handled
    // here and every other goes to the target; true when handled.
    virtual bool OnCmdMsg(unsigned id);

    // Find and replace; "_" belongs to a word. `forward` is kept for the
    // callers: the search runs from the selection towards the end.
    bool OnFindNext(const QString& text, bool forward, bool matchCase, bool wholeWord);
    bool FindNoWrap(const QString& text, bool forward, bool matchCase, bool wholeWord, bool wrap);
    void OnReplaceSel(const QString& text, bool forward, bool matchCase, bool wholeWord,
                      const QString& replacement);
    void OnReplaceAll(const QString& text, const QString& replacement, bool matchCase, bool wholeWord);
    bool LastFindFound() const { return m_bFound; }

    // Keyword insertion, as the editors' menu and toolbar commands call it.
    void InsertAssign() { InsertKeyword(":="); }
    void InsertReturn() { InsertKeyword("RETURN;"); }
    void InsertIf() { InsertKeyword("IF"); }
    void InsertThen() { InsertKeyword("THEN"); }
    void InsertElsif() { InsertKeyword("ELSIF"); }
    void InsertElse() { InsertKeyword("ELSE"); }
    void InsertEndIf() { InsertKeyword("END_IF;"); }
    void InsertCase() { InsertKeyword("CASE"); }
    void InsertEndCase() { InsertKeyword("END_CASE;"); }
    void InsertTrue() { InsertKeyword("TRUE"); }
    void InsertFalse() { InsertKeyword("FALSE"); }
    void InsertAdd() { InsertKeyword("ADD"); }
    void InsertSub() { InsertKeyword("SUB"); }
    void InsertMul() { InsertKeyword("MUL"); }
    void InsertDiv() { InsertKeyword("DIV"); }
    void InsertLd() { InsertKeyword("LD"); }
    void InsertSt() { InsertKeyword("ST"); }
    void InsertAnd() { InsertKeyword("AND"); }
    void InsertOr() { InsertKeyword("OR"); }
    void InsertXor() { InsertKeyword("XOR"); }
    void InsertLt() { InsertKeyword("LT"); }
    void InsertLe() { InsertKeyword("LE"); }
    void InsertEq() { InsertKeyword("EQ"); }
    void InsertNe() { InsertKeyword("NE"); }
    void InsertGe() { InsertKeyword("GE"); }
    void InsertGt() { InsertKeyword("GT"); }
    void InsertCal() { InsertKeyword("CAL"); }
    void InsertJmp() { InsertKeyword("JMP"); }
    void InsertRet() { InsertKeyword("RET"); }

    // The keyword of a function key in the current mode, or empty.
    QString FunctionKeyText(int key) const;

    // The format the highlighter gives a character kind.
    const QTextCharFormat& FormatOf(richedit::ColorKind kind) const;

protected:
    // Inserts `text` and one blank at the caret, replacing the selection,
    // as one undoable step (unless the document is read-only).
    virtual void InsertKeyword(QString text) = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool FindFrom(int from, const QString& text, bool matchCase, bool wholeWord, QTextCursor& found) const;
    bool IsWholeWordAt(const QTextCursor& match) const;
    void DeleteSelectionOrPrevious();

    std::array<QTextCharFormat, kFormatCount> m_formats;
    QString m_strKeywords;
    int32_t m_nMode = kModeIL;
    CCmdTarget* m_pCommandTarget = nullptr;
    void* m_pDocument = nullptr;
    bool m_bDocumentAttached = false;
    bool m_bTextChanged = false;
    bool m_bFound = false;
    bool m_bReplaceAll = false;
    bool m_bWrap = true;
    bool m_bColoring = false;
    CRichEditHighlighter* m_pHighlighter = nullptr;
};

// The hand cursor of the chart editors' lists.
bool LoadHandCursor(QCursor& cursor);

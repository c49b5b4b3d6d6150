/*
 * Implements a code editor view on top of QPlainTextEdit. Qt calls the highlighter line by line;
 * it scans the text with the view's keyword list and applies the view's formats, passing an open
 * comment on through the block state. Function keys become keywords that the subclass inserts, and
 * command ids are either run here or handed to the command target. All searching goes through
 * FindFrom, which leaves the caret alone; its callers decide what to select or replace. The wrap,
 * replace-all and colouring flags change how those steps behave while they run.
 */
#include "shared/views/CBaseRichEditColor.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include "shared/views/ColorRef.h"

namespace {


// Indexed by Format, so the order must follow that enum. The values are 0x00BBGGRR: 0x004080 is
// red 0x80, green 0x40, blue 0.
constexpr std::array<uint32_t, CBaseRichEditColor::kFormatCount> kColors = {
    0x000000,  // default: black
    0xFF00FF,  // keyword: magenta
    0x008000,  // comment: green
    0x004080,  // number literal: brown
    0x004080,  // string literal: brown
};

// Function keys F2 to F12 in the ST and the IL shortcut modes.
struct FunctionKey {
    int key;
    const char* st;
    const char* il;
};
constexpr FunctionKey kFunctionKeys[] = {
    {Qt::Key_F2, ":=", "LD"},      {Qt::Key_F3, "TRUE", "ST"},     {Qt::Key_F4, "FALSE", "LT"},
    {Qt::Key_F5, "RETURN;", "LE"}, {Qt::Key_F6, "IF", "EQ"},       {Qt::Key_F7, "THEN", "NE"},
    {Qt::Key_F8, "ELSE", "GE"},    {Qt::Key_F9, "ELSIF", "GT"},    {Qt::Key_F10, "END_IF;", "CAL"},
    {Qt::Key_F11, "CASE", "JMP"},  {Qt::Key_F12, "END_CASE;", "RET"},
};

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

// The view is held by reference and asked for keywords and formats on each line, so a change there
// shows only once lines are highlighted again.
CRichEditHighlighter::CRichEditHighlighter(CBaseRichEditColor& view, QTextDocument* document)
    : QSyntaxHighlighter(document), view_(view) {}

void CRichEditHighlighter::highlightBlock(const QString& text) {
    // The line before the first one has state -1, so only an exact 1 means an open comment.
    const bool inComment = previousBlockState() == 1;
    const richedit::ColorScan scan = richedit::ScanColors(text, inComment, view_.GetKeywords());
    for (const richedit::ColorRun& run : scan.runs) setFormat(run.start, run.length, view_.FormatOf(run.kind));
    // The 0 must be written too: a line whose comment has just been closed would otherwise keep
    // its old 1.
    setCurrentBlockState(scan.endsInComment ? 1 : 0);
}

CBaseRichEditColor::CBaseRichEditColor(QWidget* parent) : QPlainTextEdit(parent) {
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    for (int i = 0; i < kFormatCount; ++i) {
        m_formats[std::size_t(i)].setFont(font);
        m_formats[std::size_t(i)].setForeground(ColorFromRef(kColors[std::size_t(i)]));
    }
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Applying formats can also emit textChanged; m_bColoring keeps a full recolouring from
    // marking the text as edited.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bColoring) m_bTextChanged = true;
    });
    m_pHighlighter = new CRichEditHighlighter(*this, document());
}

// The highlighter is a child of the document and goes with it.
CBaseRichEditColor::~CBaseRichEditColor() = default;

// Only stores the list. The names are compared exactly, so "st" would be taken as a keyword list.
// Lines already coloured change when ColorizeAll runs.
void CBaseRichEditColor::SetLanguage(const QString& language) {
    if (language == u"IL") {
        m_strKeywords = QString::fromLatin1(richedit::kKeywordsIL);
    } else if (language == u"ST") {
        m_strKeywords = QString::fromLatin1(richedit::kKeywordsST);
    } else {
        m_strKeywords = language;
    }
}

// Recolours the whole text without setting the changed flag. The caret goes to the start and the
// selection is lost.
void CBaseRichEditColor::ColorizeAll() {
    m_bColoring = true;
    m_pHighlighter->rehighlight();
    QTextCursor caret = textCursor();
    caret.setPosition(0);
    setTextCursor(caret);
    m_bColoring = false;
    viewport()->update();
}

void CBaseRichEditColor::AttachDocument(void* document) {
    m_pDocument = document;
    m_bDocumentAttached = document != nullptr;
}

// Coloured lines hold copies of the formats, so they take the new font when they are next
// highlighted.
void CBaseRichEditColor::SetFormatsFont(const QFont& font) {
    for (QTextCharFormat& format : m_formats) format.setFont(font);
    setFont(font);
}

const QTextCharFormat& CBaseRichEditColor::FormatOf(richedit::ColorKind kind) const {
    switch (kind) {
    case richedit::ColorKind::Keyword: return m_formats[kKeyword];
    case richedit::ColorKind::Comment: return m_formats[kComment];
    case richedit::ColorKind::Number: return m_formats[kNumber];
    case richedit::ColorKind::String: return m_formats[kString];
    case richedit::ColorKind::Default: break;
    }
    return m_formats[kDefault];
}

// A mode other than ST or IL has no shortcuts. F10, for example, gives "END_IF;" in ST and "CAL"
// in IL.
QString CBaseRichEditColor::FunctionKeyText(int key) const {
    if (m_nMode != kModeST && m_nMode != kModeIL) return {};
    for (const FunctionKey& entry : kFunctionKeys) {
        if (entry.key == key) return QString::fromLatin1(m_nMode == kModeST ? entry.st : entry.il);
    }
    return {};
}

void CBaseRichEditColor::keyPressEvent(QKeyEvent* event) {
    // With any modifier held, such as Shift+F3, the key goes straight to the base class.
    if (event->modifiers() == Qt::NoModifier) {
        const QString text = FunctionKeyText(event->key());
        if (!text.isEmpty()) {
            InsertKeyword(text);
            // F10 is consumed; the other keys go on to the control.
            if (event->key() == Qt::Key_F10) {
                event->accept();
                return;
            }
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool CBaseRichEditColor::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void CBaseRichEditColor::insertFromMimeData(const QMimeData* source) {
    // Rich text and other formats are never pasted: only the plain text.
    if (isReadOnly() || !source->hasText()) return;
    textCursor().insertText(source->text());
    ensureCursorVisible();
}

// Without a command target nothing is handled, not even copy, and the result is false. With one,
// the target never sees the edit commands.
bool CBaseRichEditColor::OnCmdMsg(unsigned id) {
    if (!m_pCommandTarget) return false;
    switch (id) {
    case edit_cmd::kCopy: copy(); return true;
    case edit_cmd::kCut: cut(); return true;
    case edit_cmd::kPaste: paste(); return true;
    case edit_cmd::kUndo: undo(); return true;
    case edit_cmd::kRedo: redo(); return true;
    case edit_cmd::kDelete: DeleteSelectionOrPrevious(); return true;
    default: return m_pCommandTarget->OnCmdMsg(id);
    }
}

// With no selection this removes the character before the caret, and does nothing at the start of
// the text.
void CBaseRichEditColor::DeleteSelectionOrPrevious() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        if (cursor.position() == 0) return;
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

// Offsets in the plain text equal cursor positions, because a line break counts as one character
// in both. The start and the end of the text count as word borders.
bool CBaseRichEditColor::IsWholeWordAt(const QTextCursor& match) const {
    const QString all = document()->toPlainText();
    const int before = match.selectionStart() - 1;
    const int after = match.selectionEnd();
    const bool leftOk = before < 0 || !IsWordChar(all[before]);
    const bool rightOk = after >= all.size() || !IsWordChar(all[after]);
    return leftOk && rightOk;
}

// Searches from a position to the end without wrapping. On failure found is left as it was.
bool CBaseRichEditColor::FindFrom(int from, const QString& text, bool matchCase, bool wholeWord,
                                  QTextCursor& found) const {
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    int position = from;
    for (;;) {
        QTextCursor match = document()->find(text, position, flags);
        if (match.isNull()) return false;
        if (!wholeWord || IsWholeWordAt(match)) {
            found = match;
            return true;
        }
        // Continues one character after the rejected match's start. For the whole word "IF" in
        // "END_IF IF", the match at 4 fails on the "_" before it, the search resumes at 5 and
        // finds 7.
        position = match.selectionStart() + 1;
    }
}

bool CBaseRichEditColor::OnFindNext(const QString& text, bool forward, bool matchCase, bool wholeWord) {
    const QTextCursor old = textCursor();
    int from = old.selectionEnd();
    // When wrapping is on and the selection begins at 0, the search starts at 1 instead of at the
    // selection's end.
    if (old.selectionStart() == 0 && old.hasSelection() && m_bWrap) from = 1;
    QTextCursor found;
    bool ok = FindFrom(from, text, matchCase, wholeWord, found);
    // The second pass covers the whole text, so a sole match that is already selected is found
    // again.
    if (!ok && m_bWrap && !m_bReplaceAll) ok = FindFrom(0, text, matchCase, wholeWord, found);
    m_bFound = ok;
    setTextCursor(ok ? found : old);
    return ok;
}

// Lends wrap to m_bWrap for one search and then restores it. A match that starts before the old
// selection counts as not found: from 10, a wrapped match at 4 returns false and the selection
// goes back.
bool CBaseRichEditColor::FindNoWrap(const QString& text, bool forward, bool matchCase, bool wholeWord,
                                    bool wrap) {
    const QTextCursor old = textCursor();
    const bool saved = m_bWrap;
    m_bWrap = wrap;
    const bool ok = OnFindNext(text, forward, matchCase, wholeWord);
    m_bWrap = saved;
    if (ok && textCursor().selectionStart() >= old.selectionStart()) return true;
    setTextCursor(old);
    return false;
}

// Replaces the selection only if it is itself a match; it does not move on to the next one.
void CBaseRichEditColor::OnReplaceSel(const QString& text, bool forward, bool matchCase, bool wholeWord,
                                      const QString& replacement) {
    QTextCursor selection = textCursor();
    if (isReadOnly() || !selection.hasSelection()) return;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (selection.selectedText().compare(text, cs) != 0) return;
    if (wholeWord) {
        QTextCursor again;
        // The search must return exactly the selected range. If "IF" is selected inside "END_IF",
        // it finds a later word or nothing, and the text stays unchanged.
        if (!FindFrom(selection.selectionStart(), text, matchCase, true, again) ||
            again.selectionStart() != selection.selectionStart() ||
            again.selectionEnd() != selection.selectionEnd()) {
            return;
        }
    }
    selection.insertText(replacement);
    setTextCursor(selection);
}

void CBaseRichEditColor::OnReplaceAll(const QString& text, const QString& replacement, bool matchCase,
                                      bool wholeWord) {
    if (isReadOnly() || text.isEmpty()) return;
    m_bReplaceAll = true;
    QTextCursor top = textCursor();
    top.setPosition(0);
    setTextCursor(top);
    QTextCursor edit = textCursor();
    // The edit block belongs to the document, so replacements made through found join it and undo
    // as one step. It must be closed by endEditBlock.
    edit.beginEditBlock();
    int from = 0;
    QTextCursor found;
    // Each replacement continues after the text it put in, so the search
    // goes once through the text and never finds its own replacements.
    while (FindFrom(from, text, matchCase, wholeWord, found)) {
        found.insertText(replacement);
        // The position is now behind the inserted text. Replacing "a" by "aa" in "aba" continues
        // at 2, then at 5, and ends with "aabaa".
        from = found.position();
    }
    edit.endEditBlock();
    m_bReplaceAll = false;
    viewport()->update();
}

bool LoadHandCursor(QCursor& cursor) {
    cursor = QCursor(Qt::PointingHandCursor);
    return true;
}

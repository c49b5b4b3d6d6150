#pragma once
// The edit box the flow-chart view lays over a comment to edit its text in
// place: several lines, scrolled up and down (Enter starts a new line). The
// text goes back into the comment when the box loses the focus or the edit
// is ended (Escape ends it and keeps what was typed).
#include <QPlainTextEdit>
#include <functional>
#include <string>

class Orkfc_CEditCtrl : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 781;
    // Where the edited text goes: the comment's name, with its views
    // updated and its document marked modified.
    using Store = std::function<void(const std::string& text)>;
    // Whether editing is locked now (read-only, debugging, a build runs):
    // the clipboard and undo commands do nothing then.
    using Locked = std::function<bool()>;

    explicit Orkfc_CEditCtrl(QWidget* parent = nullptr);
    void SetLockTest(Locked locked) { m_locked = std::move(locked); }

    // Starts an edit of `text` over `rect` (in the parent's pixels).
    void StartEdit(const QRect& rect, const std::string& text, Store store);
    void AttachItem(Store store) { m_store = std::move(store); }
    bool HasItem() const { return static_cast<bool>(m_store); }
    // The whole text to the attached item; it stays attached.
    void StoreText();
    // Command 873: stores the text and hides the box.
    void EndEdit();

    // The text, lines apart by "\n"; the selection within it.
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    QString selectedText() const;
    void setSelection(int start, int length);
    void deselect();

    // The clipboard and undo commands (57634 copy, 57635 cut, 57637 paste,
    // 57643 undo); nothing while editing is locked.
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnUndo();

signals:
    // The edit ended: the view clears its in-place-editing flag.
    void editEnded();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool IsLocked() const { return m_locked && m_locked(); }

    Store m_store;
    Locked m_locked;
};

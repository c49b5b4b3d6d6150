#include "editors/sfc/level2/Lyrsf_CGXLd.h"

#include <QKeyEvent>
#include <algorithm>
#include <string_view>

Lyrsf_CGXLd::Lyrsf_CGXLd(QWidget* parent) : CEDLdCtrl(parent) {
    setObjectName(QStringLiteral("LdCell"));
    connect(this, &CEdLdGridWnd::Notify, this, [this](int code) {
        if (code == nak_notify::kTypeKey && !m_bDebugging && !IsReadOnly()) NextKind();
    });
}

int32_t Lyrsf_CGXLd::NextKindOf(int32_t kind) {
    if (nak_kind::IsContact(kind)) return kind == nak_kind::kContactFall ? nak_kind::kContact : kind + 1;
    if (nak_kind::IsCoil(kind)) return kind == nak_kind::kCoilPulseFall ? nak_kind::kCoil : kind + 1;
    return kind;
}

void Lyrsf_CGXLd::NextKind() {
    NakRect at;
    GetSel(&at);
    _EltRef ref;
    const int32_t kind = GetProg().GetRef(at, &ref);
    const int32_t next = NextKindOf(kind);
    if (next != kind) ChangeType(at, next);
}

int32_t Lyrsf_CGXLd::SetSelectedVariable(const std::string& name, const std::string& alias) {
    NakRect at;
    GetSel(&at);
    _EltRef ref;
    ref.x = at.left;
    ref.y = at.top;
    ref.text = name;
    ref.SetAlias(alias);
    ref.code = nak_set::kVariable;
    const int32_t done = GetProg().SetRef(at, &ref);
    if (done) {
        viewport()->update();
        SendNotify(nak_notify::kChanged);
    }
    return done;
}

void Lyrsf_CGXLd::LoadCode(const std::string& code) {
    // Code read without its id block has the bare rungs, without the
    // language block around them.
    const std::string end = code.empty() || code.back() == '\n' ? "#end_info\n" : "\n#end_info\n";
    const std::string source = code.rfind("#info=", 0) == 0 ? code : "#info= RVL\n" + code + end;
    if (code.empty() || !GetProg().LoadSourceText(source)) GetProg().LoadSourceText("#info= RVL\nBOF\nEOF\n#end_info\n");
    m_strSeen = GetProg().GetSourceText();
    ChangeSize();
    viewport()->update();
}

std::string Lyrsf_CGXLd::GetCode() const {
    const std::string text = GetProg().GetSourceText();
    // The rungs and the id block with CR LF line ends; the end lines as the
    // chart text writes them for LD code that carries its id block. The id
    // block is the control's whole: its next number, and the empty rungs
    // and comment modes that the rungs' text cannot say.
    const auto bof = text.find("BOF\n");
    const auto eof = text.find("EOF\n", bof == std::string::npos ? 0 : bof);
    if (bof == std::string::npos || eof == std::string::npos) return {};
    const auto withCrLf = [](const std::string& lines, size_t from, size_t to) {
        std::string crLf;
        for (size_t i = from; i < to; ++i) {
            if (lines[i] == '\n') crLf += '\r';
            crLf += lines[i];
        }
        return crLf;
    };
    const std::string rungs = withCrLf(text, bof, eof + 4);
    constexpr std::string_view kIdBlock = "#info= ID_MAX\n";
    const auto id = text.find(kIdBlock, eof);
    const auto idEnd = id == std::string::npos ? id : text.find("#end_info\n", id + kIdBlock.size());
    const std::string ids =
        idEnd == std::string::npos ? "NextId=1\r\n" : withCrLf(text, id + kIdBlock.size(), idEnd);
    return "#info= RVL\r\n" + rungs + "#end_info \r\n#info= ID_MAX\r\n" + ids + "#end_info \r\n";
}

NakPoint Lyrsf_CGXLd::CellOfCompilerPosition(int x, int y) const {
    return GetProg().CellOfCompilerPosition(x, y);
}

bool Lyrsf_CGXLd::TakeChange() {
    std::string now = GetProg().GetSourceText();
    if (now == m_strSeen) return false;
    m_strSeen = std::move(now);
    return true;
}

bool Lyrsf_CGXLd::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
            switch (key->key()) {
            case Qt::Key_C: case Qt::Key_V: case Qt::Key_X: case Qt::Key_Z: case Qt::Key_Y: case Qt::Key_R:
                event->accept();
                return true;
            default: break;
            }
        }
    }
    return CEDLdCtrl::event(event);
}

int Lyrsf_CGXLd::Copy() {
    PutInCBoard(0, 0);
    return 1;
}

int Lyrsf_CGXLd::Cut() {
    PutInCBoard(0, 0);
    DeleteSel();
    return 1;
}

int Lyrsf_CGXLd::Paste() {
    CEDLdCtrl::Paste(nak_paste::kBefore, 0);
    return 1;
}

void Lyrsf_CGXLd::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (modifiers & Qt::ControlModifier) {
        // Ctrl+C, Ctrl+V, Ctrl+X: the cell's clipboard; the other keys with
        // Ctrl (undo, redo, a new rung) are the control's.
        switch (event->key()) {
        case Qt::Key_C: Copy(); return;
        case Qt::Key_V:
            if (!IsReadOnly()) Paste();
            return;
        case Qt::Key_X:
            if (!IsReadOnly()) Cut();
            return;
        default: break;
        }
        CEDLdCtrl::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Insert:
        if (!shift) break;
        if (!IsReadOnly()) Paste();
        return;
    case Qt::Key_F2: InsertCtc(1, 0); break;
    case Qt::Key_F3: InsertCtc(1, 1); break;
    case Qt::Key_F4: InsertCtc(0, 0); break;
    case Qt::Key_F5:
        if (!GetProg().IsLimited()) InsertCoil(0, 1);
        break;
    case Qt::Key_F6: InsertFbd(1, 0); break;
    case Qt::Key_F7: InsertFbd(1, 1); break;
    case Qt::Key_F8: InsertFbd(0, 0); break;
    case Qt::Key_F9:
        if (!GetProg().IsLimited() && !shift) InsertJump(0, 0);
        break;
    default: CEDLdCtrl::keyPressEvent(event); return;
    }
    if (event->key() >= Qt::Key_F2 && event->key() <= Qt::Key_F9) {
        viewport()->update();
        return;
    }
    CEDLdCtrl::keyPressEvent(event);
}

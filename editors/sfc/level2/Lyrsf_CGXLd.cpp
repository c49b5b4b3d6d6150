#include "editors/sfc/level2/Lyrsf_CGXLd.h"

#include <QKeyEvent>

Lyrsf_CGXLd::Lyrsf_CGXLd(QWidget* parent) : CEDLdCtrl(parent) {
    setObjectName(QStringLiteral("LdCell"));
    connect(this, &CEdLdGridWnd::Notify, this, [this](int code) {
        if (code == nak_notify::kTypeKey) NextKind();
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

void Lyrsf_CGXLd::LoadCode(const std::string& code) {
    if (code.empty() || !GetProg().LoadSourceText(code)) GetProg().LoadSourceText("#info= RVL\nBOF\nEOF\n#end_info\n");
    ChangeSize();
    viewport()->update();
}

std::string Lyrsf_CGXLd::GetCode() const {
    const std::string text = GetProg().GetSourceText();
    std::string out;
    // The rungs and the id block with CR LF line ends; the end lines as the
    // chart text writes them for LD code that carries its id block.
    const auto bof = text.find("BOF\n");
    const auto eof = text.find("EOF\n", bof == std::string::npos ? 0 : bof);
    const auto id = text.find("NextId=");
    if (bof == std::string::npos || eof == std::string::npos) return {};
    for (size_t i = bof; i < eof + 4; ++i) {
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    std::string next = id == std::string::npos ? "NextId=1" : text.substr(id, text.find('\n', id) - id);
    return "#info= RVL\r\n" + out + "#end_info \r\n#info= ID_MAX\r\n" + next + "\r\n#end_info \r\n";
}

void Lyrsf_CGXLd::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && !IsReadOnly()) {
        switch (event->key()) {
        case Qt::Key_F2: InsertCtc(1, 1); return;
        case Qt::Key_F5:
            if (!m_nLimit) InsertCoil(1, 1);
            return;
        case Qt::Key_F6: InsertFbd(1, 1); return;
        default: break;
        }
    }
    CEDLdCtrl::keyPressEvent(event);
}

#pragma once
// A push button of a dialog's button row, named for tests and scripts; it
// never becomes the default button by taking the focus.
#include <QBoxLayout>
#include <QPushButton>

inline QPushButton* Zam_AddRowButton(QWidget* owner, QBoxLayout* row, const char* text, const char* name) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

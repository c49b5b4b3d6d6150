#pragma once
// A stand-in for the caller's progress window: it records the messages the
// wizard sends it by name, one line each.
#include <QObject>
#include <QString>
#include <string>

class KwupProgressWindow : public QObject {
    Q_OBJECT
public:
    std::string calls;
    Q_INVOKABLE void setTitleMsg(const QString& title) { calls += "title " + title.toStdString() + "\n"; }
    Q_INVOKABLE void resetMsg() { calls += "reset\n"; }
    Q_INVOKABLE void setOverallRangeMsg(int upper) { calls += "range " + std::to_string(upper) + "\n"; }
    Q_INVOKABLE void completeMsg() { calls += "complete\n"; }
    Q_INVOKABLE void show() { calls += "show\n"; }
    Q_INVOKABLE void hide() { calls += "hide\n"; }
    Q_INVOKABLE void outputLine(const QString& line) { calls += "line " + line.toStdString() + "\n"; }
};

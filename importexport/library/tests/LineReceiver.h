#pragma once
// A progress window as the library sees one: it keeps every line handed to
// its outputLine.
#include <QObject>
#include <QString>
#include <vector>

class LineReceiver : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void outputLine(const QString& line) { lines.push_back(line.toStdString()); }
    std::vector<std::string> lines;
};

#pragma once
// A progress window as the library sees one: it keeps every line handed to
// its outputLine.
#include <QObject>
#include <QString>
#include <QWidget>
#include <vector>

class LineReceiver : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void outputLine(const QString& line) { lines.push_back(line.toStdString()); }
    std::vector<std::string> lines;
};

// The workbench's main window as the library reaches it: a top-level window
// with the slot that cleans the open project's build files.
class MainWindowStandIn : public QWidget {
    Q_OBJECT
public slots:
    void OnCleanProject() { ++cleaned; }

public:
    int cleaned = 0;
};

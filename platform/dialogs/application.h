#pragma once

#include <QApplication>

// The program's QApplication: its notify() is the last net under every event handler and
// hands whatever escapes one to ErrorRoute, so an exception never crosses Qt's event loop.
// The title is the one of the error box that shows errors before a hook is installed.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv, const QString &title);

    bool notify(QObject *receiver, QEvent *event) override;
};

#include "platform/dialogs/application.h"

#include <QMainWindow>

int main(int argc, char **argv)
{
    const QString title = QStringLiteral("配套厂客户端");
    // Every exception that escapes an event handler ends in the error route, never in Qt.
    Application app(argc, argv, title);
    QApplication::setApplicationName(title);

    QMainWindow window;
    window.setWindowTitle(title);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("配套厂客户端");
    QApplication::setApplicationName(title);

    QMainWindow window;
    window.setWindowTitle(title);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brisken"));
    window.resize(1100, 700);
    window.show();
    return app.exec();
}

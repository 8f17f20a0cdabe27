#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quibrix"));
    QLabel l(QStringLiteral("Quibrix"));
    l.show();
    return app.exec();
}

// The reference of the start-up benchmark: a Qt program that shows one plain widget.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle("Quorvel Video Converter");
    w.resize(918, 648);
    w.show();
    return app.exec();
}

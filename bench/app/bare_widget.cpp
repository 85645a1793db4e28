// The reference of the start-up benchmark: a Qt program that shows one plain widget as a window
// of the main window's kind: the same size, frameless and translucent, made a raster window as
// the program makes its main window (no GL driver loaded before it maps), and painted with a
// plain background.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace
{
class Plain : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 40, 48)); }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Plain w;
    w.setWindowTitle("Quorvel Video Converter");
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinimizeButtonHint);
    w.setAttribute(Qt::WA_TranslucentBackground);
    w.resize(918, 648);
    const bool forced = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    w.show();
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, forced);
    return app.exec();
}

#pragma once

#include <QDialog>
#include <QImage>

// The simplest skinned dialog: one image as its whole face, fixed to the image's
// logical size, dragged by a band at its top.
class QImageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QImageDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QImageDialog() override;

    // False, keeping the previous face and size, when the file cannot be read.
    bool SetImageBackgroud(QString path);
    static QString GetApplicationPath() { return s_strAppPath; }

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QImage* m_bgImage = nullptr;
    bool m_bMoveEnabled = true;
    QPoint m_pressOffset;
    bool m_bPressed = false;

    static QString s_strAppPath;
};

#pragma once
#include <QImage>
#include <QString>

#include "QBaseItem.h"
#include "Ui_QHorizontalListItem.h"

class QEvent;
class QMouseEvent;
class QResizeEvent;

// One item of a thumbnail strip: a thumbnail under a four-state cover frame that follows
// the mouse state, with its title below (elided; whole in the tooltip). User-interface thread.
class QHorizontalListItem : public QBaseItem, public Ui::QHorizontalListItem
{
    Q_OBJECT
public:
    explicit QHorizontalListItem(QWidget* parent = nullptr);

    void setItem(QString imagePath, QString title);
    void setCoverImage(QString path);
    void setMouseState(QBaseItem::QMouseState state) override;
    void updateControlsPosition();
    void initControls();

    QString title() const { return m_title; }
    const QImage& thumbnail() const { return m_thumbnail; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_cover;
    QImage m_thumbnail;
    QString m_title;
};

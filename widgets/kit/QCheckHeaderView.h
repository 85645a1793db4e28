#pragma once

#include <QColor>
#include <QHeaderView>
#include <QList>

class QZQCheckBox;
struct QCheckHeaderViewPrivate;

// The table's horizontal header: sections drawn from skin pixmaps (background,
// pressed background, separator, sort arrows), a check-all box in one section, and
// columns whose click does not sort.
class QCheckHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit QCheckHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QCheckHeaderView() override;

    // Pixmaps at pixel ratio 1; the background also fixes the header's height.
    bool setBackgroundImage(QString path);
    bool setSlipImage(QString path);
    bool setSelBackgroundImage(QString path);
    // The ascending arrow at double density; the descending one is its mirror.
    bool setOrderFlagsImage(QString path);
    void setTextColor(QColor color);
    QColor getTextColor() const;

    void setCheckVisable(bool visible);
    bool getCheckVisable() const;
    void setCheckboxEnable(bool enabled);
    bool checkboxEnable() const;
    void setTristate(bool tristate);
    bool isTristate() const;
    void setCheckState(Qt::CheckState state);
    Qt::CheckState getCheckState() const;
    void setCheckImage(QString checked, QString unchecked, QString partial);
    void setCheckPos(int x, int y);
    void setCheckInColumn(int column);
    void setSortEnable(int column, bool enabled);
    bool sortEnable(int column) const;
    void setOrderRightWidth(int width);
    QZQCheckBox* checkBox() const;

signals:
    void checkChange(bool checkAll);

public slots:
    // For a model's summary: 0 unchecked, 1 partly (when tristate), else checked.
    void OnStateChanged(int state);
    void OnClickCheckBox();

protected:
    void InitControls();
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QCheckHeaderViewPrivate* d;
};

/*
 * Declares a tile that keeps the data of one format beside its look. Its creator fills it through
 * the setters; the signals then carry m_id and m_category, so both must be set before the tile can
 * be pressed.
 */
#pragma once
#include "QFormatItemState.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QImageButton;
class QLabel;

// One format tile: a skinned background in three looks (normal, hover, selected), the
// format's icon and name, and a "Set" button shown while the tile is selected.
class FormatItem : public QWidget
{
    Q_OBJECT
public:
    explicit FormatItem(QWidget* parent = nullptr);
    ~FormatItem() override;

    void setId(QString id) { m_id = id; }
    void setCategories(QString category) { m_category = category; }
    void setExtName(QString ext) { m_ext = ext; }
    void setItemName(QString name);
    void setIcon(QString icon);
    void setItemState(QFormatItemState state);
    void setHiddenSet(bool hide);
    void setBgImage(QString path);

    QString getItemID() const { return m_id; }
    // The full path of the icon, while getfilePath returns just the file name.
    QString getIcon() const { return m_iconPath; }
    QString getfilePath() const { return m_fileName; }
    QString getCategories() const { return m_category; }
    QString getItemName() const { return m_name; }
    QString getExtName() const { return m_ext; }
    QFormatItemState getItemState() const { return m_state; }

    bool getFavorite() const { return m_bFavorite; }
    void setFavorite(bool on) { m_bFavorite = on; }
    bool getFavoriteChange() const { return m_bFavoriteChange; }
    void setFavoriteChange(bool on) { m_bFavoriteChange = on; }
    // Flips the favourite without touching the change flag, unlike BtnPress.
    void setBtnState() { m_bFavorite = !m_bFavorite; }

    // A plain getter for the "Set" button, despite its name.
    QImageButton* setButton() const { return m_btnSet; }
    QLabel* nameLabel() const { return m_labName; }

signals:
    // A tile emits this with all = false; the grid passes a press on only in that case.
    void emitItemPress(QString categories, QString ItemID, bool all);
    void emitItemDoubleClick();
    void emitOnSet(QString itemID);

public slots:
    void BtnPress();
    void BtnEnter();
    void BtnLeave();
    void OnBtnSet();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QLabel* m_labName = nullptr;
    QImageButton* m_btnSet = nullptr;
    QString m_fileName;
    // Null until setIcon loads one; painting skips a null image, as it does for m_background.
    QImage m_icon;
    QImage m_background;
    QString m_iconPath;
    QString m_category;
    QString m_name;
    QString m_ext;
    QString m_id;
    QFormatItemState m_state = FormatItemNormal;
    bool m_bFavorite = false;
    // Flipped by each BtnPress, or set directly through setFavoriteChange.
    bool m_bFavoriteChange = false;
    // While true, selecting the tile leaves the "Set" button's visibility alone.
    bool m_bHideSet = false;
};

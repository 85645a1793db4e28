#pragma once
#include "QZQBaseRectImageDraw.h"

#include <QComboBox>
#include <QImage>
#include <QMargins>

class QFrame;
class QListWidget;
class QZQBaseButton;
class QZQComboBoxItem;
struct QZQComboBoxEntry;
struct QZQComboBoxPrivate;

// The kit's drop-down list. Once a face image is set, the face is drawn from it
// and every popup entry is drawn by a QZQComboBoxItem row widget; until then it is
// a stock combo box.
class QZQComboBox : public QComboBox, public QZQBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QZQComboBox(QWidget* parent = nullptr);
    ~QZQComboBox() override;

    void InitMacStyle();

    // Face and arrow button.
    void setBackgroundImage(QString path);
    void setBtnMode(bool on);
    bool isBtnMode() const;
    void setIconBtnMode(bool on);
    bool IsIconBtnMode() const;
    void setButtonImage(QString path, bool keepSize);
    QZQBaseButton* arrowButton() const;
    void setButtonKeepSize(bool keep);
    bool buttonKeepSize() const;
    void setBtnMargins(int left, int top, int right, int bottom);
    void setBtnMargins(const QMargins& margins);
    QMargins btnMargins() const;
    virtual void setShowText(QString text);

    // Items.
    void addItem(const QString& text, const QVariant& data = QVariant());
    void addItem(const QImage* icon, const QString& text, const QVariant& data = QVariant());
    void insertItem(int index, const QImage* icon, const QString& text,
                    const QVariant& data = QVariant());
    void insertItem(int index, const QString& text, const QVariant& data = QVariant());
    void addItems(const QStringList& texts);
    void insertItems(int index, const QStringList& texts);
    void removeItem(int index);
    void setItemText(int index, const QString& text);
    void addSeparator();
    void setItemSeparator(int index, bool on);
    // A row's widget and the row itself; asking makes the rows, as showing the popup does.
    QWidget* getItemWidgt(int index) const;
    QZQComboBoxItem* itemRow(int index) const;
    bool IsValid(int index) const;
    // The rows' list; it becomes the popup's view when the popup is first shown.
    QListWidget* listWidget() const;

    // Row look.
    void setFont(const QFont& font);
    void setItemFont(const QFont& font);
    QFont itemFont() const;
    void setTextColor(QColor colour);
    void setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled);
    void setItemTextColor(QColor normal, QColor hover, QColor selected, QColor disabled);
    void setItemTextColor(QColor colour);
    void setItemTextMargins(int left, int top, int right, int bottom);
    void setItemIconRect(QRect rect);
    void setItemHeight(int height);
    int itemHeight() const;
    void setItemWidth(int width);
    int itemWidth() const;
    void setItemBgColor(QColor colour);
    void setItemHoverColor(QColor colour);
    QColor itemHoverColor() const;
    void setItemSelectedColor(QColor colour);
    void setItemBorder(int width, QColor colour);
    void setItemSpacing(int spacing, QColor colour);
    void setItemAlignment(Qt::Alignment alignment);
    void setSeparatorColor(QColor colour);
    void setItemWidgtPos(QPoint pos);
    QPoint itemWidgtPos() const;
    void setEditable(bool editable);
    void setPopupOffestPoint(QPoint offset);
    // Sheet changes between these two are applied once, at the outer end (a look set up by
    // many setters costs one re-polish instead of one per setter).
    void beginStyleUpdate();
    void endStyleUpdate();

signals:
    void emitShowPopup();
    void emitClicked();

public slots:
    void showPopup() override;
    void hidePopup() override;
    void changeEditColor(QString text);
    void drawTextChange(QString text);

protected:
    // An entry joined the list at `index`; its row widget is made later (AddItemWidget).
    virtual void entryAdded(int index);
    // The row widget of the entry at `index` was made.
    virtual void AddItemWidget(QZQComboBoxItem* item, int index);
    // The entry at `index` is going; `item` is its row, or null when none was made.
    virtual void removeItemWidgt(QZQComboBoxItem* item, int index);
    // Without making rows: the entry's row if made yet, and the entry itself.
    QZQComboBoxItem* madeRow(int index) const;
    QZQComboBoxEntry* entryAt(int index) const;

    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool isRowMode() const;
    QFrame* popupFrame() const;
    void ensureListWidget();
    void makePopup();
    void makeRow(QZQComboBoxEntry* entry, int index);
    void makeRows();
    void catchUpPopup();
    void stopListTracking();
    void replaceStyleRule(const QString& prefix, const QString& suffix, const QString& rule);
    void applyStyleSheet();
    void restyleLineEdit(QLineEdit* edit);
    void refreshRows();
    void sizeRows();
    void layoutArrowButton();
    void paintPlain();
    template <class F> void forEachRow(F f) const;

    QZQComboBoxPrivate* d;
};

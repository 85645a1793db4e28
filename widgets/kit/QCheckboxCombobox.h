#pragma once
#include "QZQComboBox.h"

#include <QPoint>

class QComboboxCheckbox;
struct QCheckboxComboboxPrivate;

// A skinned combo box with a check box in every popup row. In multi-select mode
// the boxes toggle freely and the face lists the checked texts joined by ";"; in
// radio mode exactly the current row's box is checked.
class QCheckboxCombobox : public QZQComboBox
{
    Q_OBJECT
public:
    explicit QCheckboxCombobox(QWidget* parent = nullptr);
    ~QCheckboxCombobox() override;

    void setCheckImage(QString checkedPath, QString uncheckedPath);
    void setCheckboxPos(QPoint pos);
    void setCheckMode(bool multi);
    bool checkMode() const;
    bool itemCheckState(int row) const;
    void setCheckState(int row, bool checked);
    void setCheckAll(bool checked);
    void deleteAllItem();
    void clearItemWidgt();
    void setItemCheckboxable(bool shown);
    QString getSelectItemText() const;
    QComboboxCheckbox* checkBox(int row) const;

    void setShowText(QString text) override;

signals:
    void emitClickCheckbox(int index);
    void emitStateChange(int index, int state);

public slots:
    void hidePopup() override;

private slots:
    void clickCheckbox();
    void clickRadio();
    void slotStateChanged(int state);
    void selectChange(int row);

protected:
    void entryAdded(int index) override;
    void AddItemWidget(QZQComboBoxItem* item, int index) override;
    void removeItemWidgt(QZQComboBoxItem* item, int index) override;

private:
    QComboboxCheckbox* madeBox(int row) const;
    QZQComboBoxEntry* pendingBox(int row) const;
    void checkOnly(int row);
    void stateChanged(int row, int state);
    int rowOfSender() const;
    void refreshShownText();

    QCheckboxComboboxPrivate* d;
};

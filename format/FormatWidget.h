/*
 * Declares a dialog that holds one category and format id per mode and a single quality shared by
 * both. The two format setters take over and store a pick, setDefaultSet then marks its tab and
 * tile, and the slots react to the tabs, tiles and panel. Other code follows along through two
 * signals: sendDevFormatChange carries the title whenever a setter runs, and
 * settingChangeForFormat comes after OK.
 */
#pragma once
#include "FormatSettingInfo.h"
#include "QNinePointsImageDialog.h"
#include "VideoQuality.h"

#include <QList>
#include <QString>

class QPropertyAnimation;
class QTextImageButton;
namespace Ui
{
class FormatWidget;
}

// The "Format Setting" dialog: the lossless or the encoding mode, a category tab, a
// format tile, a quality preset and, behind a tile's Set button, the output-parameter
// panel. One per process; the main window drives it at start-up and from its Format
// button. User-interface thread only, like every field below.
class FormatWidget : public QNinePointsImageDialog
{
    Q_OBJECT
public:
    explicit FormatWidget(QWidget* parent = nullptr);
    ~FormatWidget() override;

    static FormatWidget* getFormatWidget(QWidget* parent);
    static FormatSettingInfo getFormatSetting();

    // Call these before setDefaultSet, which selects by the fields they set.
    void setFormatId(QString category, QString formatId, bool loadPanel);
    void setFormatIdLossLess(QString category, QString formatId, bool loadPanel);
    void setDefaultSet();
    void setDefaultQuality(QualityItem quality);
    void saveDefaultQuality();
    void OnShowSettingDlg(bool show);

    // True once the advanced-settings message has been shown or a stored Y has made it needless.
    // The stored mode is in getFormatSetting().lossless.
    bool getIsLossless() const { return m_bAdvancedWarned; }
    // Moves the dialog to this one's centre, 10 to the right and 50 down.
    void CenterDlg(QDialog& dialog);
    // Switches between the full and the compact size without animation.
    void startShowFormatAnimtion(bool full);
    QString getItemIcon() const;

    // The dialog keeps ownership and deletes it in its destructor, so the pointer mustn't outlive
    // the dialog.
    Ui::FormatWidget* form() const { return ui; }
    // These four return the current picks, which can differ from the stored ones until OK.
    QString curCategory() const { return m_curCategory; }
    QString curFormatId() const { return m_curFormatId; }
    QString curCategoryLossless() const { return m_curCategoryLossless; }
    QString curFormatIdLossless() const { return m_curFormatIdLossless; }
    QString devFormat() const { return m_devFormat; }
    int quality() const { return m_quality; }
    bool isCompact() const { return m_bCompact; }
    const QList<QTextImageButton*>& typeButtons() const { return m_typeBtns; }
    const QList<QTextImageButton*>& typeLosslessButtons() const { return m_typeLosslessBtns; }
    // Null until a first tab has been chosen, as is the lossless one below.
    QTextImageButton* curTypeButton() const { return m_curTypeBtn; }
    QTextImageButton* curTypeLosslessButton() const { return m_curTypeLosslessBtn; }
    QPropertyAnimation* slideAnimation() const { return m_slide; }
    QImageButton* closeButton() const { return m_closeBtn; }

signals:
    void sendDevFormatChange(QString DevFormat);
    void settingChangeForFormat();

public slots:
    void setDevFormat(QString DevName);
    void ItemPress(QString categories, QString itemID);
    void OnClickLossless();
    void OnClickLosslessShow();
    void OnClickLosslessHidden();
    void OnClickCustomizeFormat();
    void ItemPressLossless(QString categories, QString itemID);
    void OnBtnCancel();
    void OnClickBtnSet(QString);
    void OnTypeBtn();
    void OnTypeLosslessBtn();
    void OnClickFormatWgt();
    void OnBtnOk();
    void ItemChange(int index);
    void isSelCustomized(bool on);
    void valueChangeText(VideoQuality q);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void InitDlg();
    void InitBtn();
    void retranslateUi();
    void resetControlLocation();
    void startShowSetDlgAnimtion(bool show);
    void InitLossless();
    void InitCustomizeFormat();
    void showLosslessMode(bool lossless);
    void selectQuality(bool unused = false);
    void setCustomizedItem(bool on);
    void setCompact(bool compact);
    void applyStoredCustomization(const QString& formatId);
    QTextImageButton* makeTab(const QString& text, bool lossless);

    // Set by getFormatWidget and cleared by the destructor; a dialog constructed directly isn't
    // entered here.
    static FormatWidget* m_myself;

    Ui::FormatWidget* ui = nullptr;
    QString m_curCategory;
    QString m_curFormatId;
    QString m_curCategoryLossless;
    QString m_curFormatIdLossless;
    QString m_devFormat;
    // In catalogue order. The buttons are children of the dialog, so the lists don't own them.
    QList<QTextImageButton*> m_typeBtns;
    QTextImageButton* m_curTypeBtn = nullptr;
    QList<QTextImageButton*> m_typeLosslessBtns;
    QTextImageButton* m_curTypeLosslessBtn = nullptr;
    // A QualityItem kept as an int; OnBtnOk also compares it by order.
    int m_quality = HighQuality;
    bool m_bAdvancedWarned = false;
    // Goes with the window height, 183 when true and 496 when false, so change it only through
    // setCompact.
    bool m_bCompact = false;
    // Created in InitDlg as a child of the dialog.
    QPropertyAnimation* m_slide = nullptr;
};

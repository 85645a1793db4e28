#pragma once
#include "QConvertState.h"
#include "QDragMouseState.h"
#include "Ui_VideoConvertBar.h"
#include "VEEditConfig.h"

#include <QPoint>
#include <QWidget>

struct AttributeSetting;
class ZqVideoConvertItem;

// One row of the main list: thumbnail, name (renamable), duration, output size and format,
// audio and subtitle choice, buttons, conversion state and progress. Shows an item the item
// manager owns; reports every gesture to the row manager. User-interface thread only.
class VideoConvertBar : public QWidget, public Ui::VideoConvertBar
{
    Q_OBJECT
public:
    enum QConvertMouseState { MOUSE_NORMAL = 0, MOUSE_HOVER = 1, MOUSE_SELECTED = 2 };

    explicit VideoConvertBar(QWidget* parent = nullptr);
    ~VideoConvertBar() override;

    static void InitResources();
    static void ReleaseResources();

    void setVideoItemInfo(ZqVideoConvertItem* item);
    void updateItemInfo(ZqVideoConvertItem* item);
    ZqVideoConvertItem* getVideoItemInfo() const { return m_videoItem; }
    // Forgets the item before it is deleted; the row then shows and writes nothing.
    void detachItem() { m_videoItem = nullptr; }
    QString getVideoName() const;
    QString getVideoPath() const;
    QString getOutputPath() const;
    int getIndex() const;

    void setMouseState(QConvertMouseState state);
    QConvertMouseState getMouseState() const { return m_mouseState; }
    void setConvertState(QConvertState state);
    void retranslateUi();

    static QString getThumbnailPath(QString path, QString ext);
    static QString timeToQString(unsigned long long microseconds);
    void resoulutionChange(AttributeSetting setting, ZqVideoConvertItem* item);
    void removeOutPutDir();
    void resetIconImage();
    void RefreshBtn(QImage& image, QRect rect, QZQBaseButton* button);

    // The texts of the information line, as last computed.
    QString durationText() const { return m_durationText; }
    QString formatText() const { return m_formatText; }
    QString resolutionText() const { return m_resolutionText; }
    QString thumbnailPath() const { return m_thumbnailPath; }
    QDragMouseState dragState() const { return m_dragState; }
    // The drop half of a point in the row: 1 upper, 2 lower.
    QDragMouseState dropHalf(QPoint pos) const;

    // Track choices.
    void InitCombox();
    void InitComboxList(VEEditConfig config);
    void resetAudioComboxData(VEEditConfig config);
    void resetSubtlComboxData(VEEditConfig config);

signals:
    void emitMousePress();
    void emitMouseEnter();
    void emitMouseRelease();
    void emitMouseShiftPress();
    void emitMouseCtrlPress();
    void emitMouseDoublePress();
    void emitDelete();
    void emitEdit();
    void emitPlayer();
    void emitshowTreeMenu();
    void emitRepaint();
    void emitFromInsertTo(int from, int to, QDragMouseState state);

public slots:
    void OnBtnDelete();
    void OnBtnEditName();
    void ChangeName();
    void OnBtnEdit();
    void updateBar();
    void setProgress(double value);
    void ConvertStateUpdateUI();
    void AudioCheckClick(int row);
    void SubtlCheckClick(int row);
    void AudioCheckChange(int row, int state);
    void SubtlCheckChange(int row, int state);
    void AudioSelChange(int row);
    void SubtlSelChange(int row);
    void UpdateDataCombox();
    void UpdateCombox();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void InitControls();
    void RefreshLocation();
    void resetStaticControls(int state);
    void drawIconText(QPainter& painter, int state);
    void drawDrapLine(QPainter& painter, QDragMouseState state);
    void dragOver(QDropEvent* e);
    void showThumbnail();
    void connectCombox(bool on);
    void setRowButtonsVisible(bool visible);
    void showRunEnd(QConvertState state);
    void placeRunEnd();
    static QString trimName(const QString& displayName, const QString& ext);

    ZqVideoConvertItem* m_videoItem = nullptr;
    int m_itemIndex = -1;
    QString m_thumbnailPath;
    QConvertMouseState m_mouseState = MOUSE_NORMAL;
    QString m_durationText;
    QString m_formatText;
    QString m_resolutionText;
    bool m_bPressed = false;
    QPoint m_pressPos;
    QDragMouseState m_dragState = DRAG_NONE;
    int m_skinLook = -1;  // which half the rename and edit buttons show
    QString m_runEndText; // how the item's last run ended, whole; the row shows it elided
};

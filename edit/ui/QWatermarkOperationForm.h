#pragma once
#include <QWidget>

#include "Ui_QWatermarkOperationForm.h"

class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QVideoEditingSettings;
class QZQScrollBar;

// The Watermark tab: the user's watermark (slot 0) image and its transparency, the text and
// its transparency. Every change goes straight into the edit model, which pushes it to the
// preview; position and size come from dragging on the preview. User-interface thread only;
// the thumbnail is read on a pool thread and handed back through a future watcher.
class QWatermarkOperationForm : public QWidget, public Ui::QWatermarkOperationForm
{
    Q_OBJECT
public:
    explicit QWatermarkOperationForm(QWidget* parent = nullptr);
    ~QWatermarkOperationForm() override;

    void setEditSettings(QVideoEditingSettings* settings) { m_editSettings = settings; }
    void initControls();

signals:
    void emitApplyToAll();
    void emitWatermartTextSetting();
    void emitOpenDlg(bool isShow);
    // The thumbnail of the chosen picture is on its button (read in the background).
    void emitThumbnailShown(const QString& imageFile);

public slots:
    void loadingSetting();
    void onSetAddWKImg();
    void onDeleteImage();
    void progressValue(double value);
    void wkTextEdited();
    void alphaTextEdited(QString text);
    void reset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showThumbnail(const QString& imageFile);

    QString m_thumbFile; // the picture whose thumbnail the button waits for
    bool m_loaded = false;
    bool m_loading = false; // filling the text box must not write the slot back
    QZQScrollBar* m_textScrollBar = nullptr;
    QVideoEditingSettings* m_editSettings = nullptr;
};

#pragma once
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include "EditMetaTypes.h"
#include "Ui_QAdjustOperationForm.h"
#include "VECropSettings.h"

class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QTimer;
class QVideoEditingSettings;

// The editing dialog's "Adjust" tab: quarter turns, mirroring, the crop area's size in
// pixels, the output aspect ratio or pan and scan. It edits only the crop section: read it
// from the edit model, change fields, store it back (the model applies it to the player);
// the player's report of what it applied refreshes the size boxes. User-interface thread only.
class QAdjustOperationForm : public QWidget, public Ui::QAdjustOperationForm
{
    Q_OBJECT
public:
    explicit QAdjustOperationForm(QWidget* parent = nullptr);

    void setEditSettings(QVideoEditingSettings* settings);
    // OK's commit: a size still being typed is applied now; nothing else is stored.
    void saveEditingSettings();
    void setCropAreaSize(QSizeF size);
    void widthChanged(int w);
    void heightChanged(int h);

    // The ratio "Original Resolution" gives: the section's crop rectangle on `picture` in
    // pixels, rounded as the converter rounds it, each side at least 2.
    static QSize originalResolution(const VECropSettings& s, QSize picture);

    bool isLoaded() const { return m_loaded; }
    QTimer* debounceTimer() const { return m_timer; }

signals:
    void emitApplyToAll();

public slots:
    void aspectRatioChanged(int index);
    void onRotate_R_90();
    void onRotate_L_90();
    void onFlipH();
    void onFlipV();
    void cropAreaChangedW(QString text);
    void cropAreaChangedH(QString text);
    void cropAreaChange(VECropSettings settings);
    void reset();
    void loadingSetting();
    void wideTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initControls();
    void store(VECropSettings& s);
    void storeTypedSize(bool width, int value);
    bool videoSize(int& w, int& h) const;
    bool cropMinSize(int& w, int& h) const;

    QVideoEditingSettings* m_editSettings = nullptr; // not owned
    bool m_loaded = false;
    QTimer* m_timer = nullptr;
    bool m_lastEditedWidth = false;
};

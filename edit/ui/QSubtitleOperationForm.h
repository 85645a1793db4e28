#pragma once
#include <QWidget>

#include "Ui_QSubtitleOperationForm.h"
#include "VEEditConfig.h"

class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QVideoEditingSettings;
class QZQScrollBar;

// The Subtitle tab: which subtitle the output carries (none, one embedded track, the
// captions or an added file; in the lossless mode any set of embedded tracks), added
// subtitle files, and where and how the subtitle is drawn. Every change goes straight into
// the edit model. Track entries carry the track's position in the model's list, so ticking
// one sets that track's flag through the model. User-interface thread only.
class QSubtitleOperationForm : public QWidget, public Ui::QSubtitleOperationForm
{
    Q_OBJECT
public:
    explicit QSubtitleOperationForm(QWidget* parent = nullptr);

    void setEditSettings(QVideoEditingSettings* settings);
    void initControls();
    void resetSubtlComboxData(VEEditConfig config);
    int comboboxSelectState(QCheckboxCombobox* list) const;

signals:
    void emitApplyToAll();
    void emitSubtitleSetting();
    void emitAddSubtitleToCmb(QString name, QString filePath);

public slots:
    void loadingSetting();
    void SubtlCheckClick(int index);
    void SubtlCheckChange(int index, int state);
    void SubtlSelChange(int index);
    void onSetFamily();
    void progressValue(double value);
    void valueTextEdited(QString text);
    void onRadioButton();
    void reset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectList(bool on);
    void reapplyStyle();
    bool lossless() const;
    // Lossless: the choice names the first ticked embedded track, or none.
    void followTicks(VEProgramValueInfo& info) const;
    int scaleToSlider(int scale) const;

    bool m_loaded = false;
    QZQScrollBar* m_listScrollBar = nullptr; // owned by the popup's list view
    QVideoEditingSettings* m_editSettings = nullptr;
};

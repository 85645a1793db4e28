#pragma once
#include <QString>
#include <QWidget>

#include <string>

#include "Ui_QAudioTagForm.h"
#include "VEAudioTagInfo.h"

class QResizeEvent;
class QShowEvent;
class QVideoEditingSettings;

// The Tag tab: the metadata an audio output is tagged with and its cover picture. Every
// edit goes straight into the edit model's tags; the editing dialog keeps this tab hidden.
// User-interface thread only.
class QAudioTagForm : public QWidget, public Ui::QAudioTagForm
{
    Q_OBJECT
public:
    explicit QAudioTagForm(QWidget* parent = nullptr);

    void setEditSettings(QVideoEditingSettings* settings) { m_editSettings = settings; }
    void initControls();
    void loadingSetting();
    // Shows the picture the bytes encode; stores them only when they decode as a picture
    // (or are empty, which removes the cover). True when a picture is shown.
    bool setTagImg(std::string bytes, int size);

    static void analysisTrackValue(QString value, QString& first, QString& second);
    static QString getDiscAndTrackStr(QString first, QString second);
    static QString charToQString(std::string& text) { return QString::fromStdString(text); }
    static void getYearForDate(QString& year, QString date) { year = date.left(4); }
    bool audioTagInfoChange() const;
    QString getThumbnailPath() const { return m_coverPath; }

    static QString g_path; // folder of the last chosen cover, for the next chooser

public slots:
    void onTextChanged(QString str);
    void genreTextChanged(QString str);
    void onCommentsTextChanged();
    void setTagImage();
    void onDeleteImage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVideoEditingSettings* m_editSettings = nullptr;
    bool m_loaded = false;
    QString m_coverPath;
    VEAudioTagInfo m_loadedTagInfo;
};

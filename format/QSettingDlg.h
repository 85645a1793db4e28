#pragma once
#include "AttributeSetting.h"
#include "OutputSettingModel.h"
#include "QualitySet.h"
#include "VideoQuality.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QCustomComboBox;
class QPlistRead;
class Ui_QSettingDlg;
struct FormatAllInfo;

// The output-parameter panel of the format dialog: the eight option lists of the chosen
// profile on a Video and an Audio tab, the quality presets, the custom values of a
// format (all kept by its OutputSettingModel, which the lists show), and the builder of
// the one program-wide output setting.
// User-interface thread only, like every field below.
class QSettingDlg : public QWidget
{
    Q_OBJECT
public:
    // The program-wide output setting (stored in support/ so that the conversion core
    // reads it without the dialog). Created by the first setFormatMode; never freed.
    inline static AttributeSetting*& m_attributeSetting = ProgramOutputSetting::current;

    explicit QSettingDlg(QWidget* parent = nullptr);
    ~QSettingDlg() override;

    void setFormatInfoToCtrl(FormatAllInfo* info);
    void setFormatInfoToCtrlLossLess(FormatAllInfo* info);
    void setVideoQuality(VideoQuality quality);
    bool SetDefaultValue(QString formatId);
    void SaveCurrValue(int& signature);
    void OnOkSet();
    int getChangeQuality() const { return m_model.changeQuality(); }
    void retranslateUi();
    void ShowVideoSet(bool video);
    void setBgImage(QString path);

    // Builds the program-wide setting from the panel's combos.
    void setAttributeSetting();

    // The picks as they stand: raw codec and channel values, the other five as shown.
    QualitySet currentPicks() const { return m_model.currentPicks(); }
    QString category() const { return m_model.category(); }
    QString formatId() const { return m_model.formatId(); }
    bool onlyAudio() const { return m_model.onlyAudio(); }
    int videoQuality() const { return m_model.videoQuality(); }
    int presetSignature() const { return m_model.presetSignature(); }
    // The eight combos in signature order: video codec, resolution, frame rate, video
    // bit rate, audio codec, channel, sample rate, audio bit rate.
    QList<QCustomComboBox*> combos() const;
    Ui_QSettingDlg* form() const { return ui; }

    // Creates the setting when there is none yet and sets its lossless flag.
    static AttributeSetting* setFormatMode(bool lossless);

    // The builder itself, from the panel's picks, its quality preset (0 Small Size,
    // 1 High Quality, 2 Customized) and the category and format id of its last fill.
    static void buildAttributeSetting(const QualitySet& picks, int quality, const QString& category,
                                      const QString& formatId);

    // The stored format of one mode ("FormatSet" keys). A category or id that the mode's
    // catalogue does not hold (an older catalogue, an edited file) gives the default
    // format, which is then stored so that every reader agrees.
    static void storedFormat(bool lossless, QString& category, QString& formatId);
    // Replaces a category and id that the mode's catalogue does not hold by the mode's
    // default format; true when it did.
    static bool replaceUnknownFormat(bool lossless, QString& category, QString& formatId);

    // Whether the catalogue has a profile of that category and id.
    static bool catalogueHolds(QPlistRead* catalogue, const QString& category,
                               const QString& formatId);

    static QPlistRead* normalCatalogue();
    // Starts reading the catalogue normalCatalogue() answers from, on a thread of its own.
    static void readCatalogueAhead();
    static QPlistRead* losslessCatalogue();

    // The display name of a raw channel value.
    static QString getChannelName(const QString& raw);

    // Writes every field of the setting to the debug output.
    static void PrintValueText();

    // The signature of a set of combo indexes, 4 bits each from the video codec down.
    static int signatureOf(const QList<int>& indexes);

signals:
    void emitIsCustomized(bool customized);
    void emitChangeText(VideoQuality quality);

public slots:
    void OnClickVideo();
    void OnClickAudio();
    void OnClickDefault();
    void CmbItemChange(int index);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void styleCombo(QCustomComboBox* combo);
    void placeControls();
    // Shows the model: a list whose entries changed is refilled, the others only move
    // their pick, so an open list keeps its items.
    void showModel();

    Ui_QSettingDlg* ui = nullptr;
    QImage m_bgImage;
    OutputSettingModel m_model;
};

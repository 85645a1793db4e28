// Every tile of both catalogues chosen in the dialog and confirmed with OK, the setting
// it builds converted by the engine's converter and read back by ffprobe: encoding tiles
// with High Quality and Small Size, lossless tiles as copies of the source's streams.
// One row per tile, so that each runs on its own clock.
#include "ConvertUtil.h"
#include "FormatItem.h"
#include "FormatTestUtil.h"
#include "QPlistRead.h"
#include "Ui_FormatWidget.h"

#include <QJsonArray>
#include <QPropertyAnimation>
#include <QtTest>

using namespace FormatTest;
using namespace FormatConvert;

namespace
{
QString rowName(const QString& category, int index, const QString& title)
{
    return QString("%1 %2 %3").arg(category).arg(index).arg(title);
}
} // namespace

class TestEveryProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!source().isEmpty());
        QVERIFY(SourceItems::probedOnce(source()));
        // The lossless formats shown from the start, without the attention message.
        QVideoSettingXml::GetItemValue(SettingKeys::LosslessH);
        QVideoSettingXml::SetItemValue(SettingKeys::LosslessH, "Y");
        startUp();
        m_dlg = formatButton();
        m_dir = TestMedia::scratchDir("profiles");
    }

    // The tiles in two functions, alternate rows each, so that each function stays well
    // within Qt Test's limit for one function on a busy machine.
    void encodingEvenRows_data() { rows(false, 0); }
    void encodingEvenRows() { checkEncoding(); }
    void encodingOddRows_data() { rows(false, 1); }
    void encodingOddRows() { checkEncoding(); }

    void lossless_data() { rows(true); }
    void lossless()
    {
        QFETCH(QString, category);
        QFETCH(int, index);
        choose(true, category, index);
        QTest::mouseClick(m_dlg->form()->m_btnOk, Qt::LeftButton);
        const AttributeSetting a = *QSettingDlg::m_attributeSetting;
        QVERIFY(a.bLossless);
        QCOMPARE(a.ACodecsId, 0);
        QVERIFY(a.VCodecsId == 0 || (a.bOnlyAudio && a.VCodecsId == -1));
        const QString out = convert(
            source(), m_dir, QString("lossless_%1_%2").arg(category).arg(index).replace(' ', '_'));
        QVERIFY2(!out.startsWith('!'), qPrintable(out));
        const QJsonObject in = probe(source()), got = probe(out);
        const QString format = got["format"].toObject()["format_name"].toString();
        if (a.fileFormat == "Original")
            QCOMPARE(format, in["format"].toObject()["format_name"].toString());
        else
            QVERIFY2(format.split(',').contains(ProfileSamples::containerOf(a.fileExtend)),
                     qPrintable(format));
        for (const char* kind : {"video", "audio"}) {
            const QJsonObject s = streamOf(in, kind), o = streamOf(got, kind);
            if (QByteArray(kind) == "video" && a.bOnlyAudio) {
                QVERIFY(o.isEmpty());
                continue;
            }
            QCOMPARE(o["codec_name"].toString(), s["codec_name"].toString());
        }
        static const QByteArray sourcePictures = decodedHash(source(), "v"); // the same each row
        if (!a.bOnlyAudio)
            QCOMPARE(decodedHash(out, "v"), sourcePictures);
        // Switch back so that the next encoding row starts in the encoding mode.
        QVideoSettingXml::SetItemValue(SettingKeys::LosslessConvert, "N");
    }

private:
    void checkEncoding()
    {
        QFETCH(QString, category);
        QFETCH(int, index);
        // The profile at its defaults, as plistlib reads the catalogue.
        const QJsonObject profile =
            ProfileSamples::catalogues()["normal"].toObject()[category].toArray()[index].toObject();
        ProfileSamples::Sample expect;
        expect.profile = profile;
        if (!profile["videoencoders"].toObject()["supports"].toString().trimmed().isEmpty()) {
            const QList<ProfileSamples::Sample> samples = ProfileSamples::samplesOf(profile);
            QVERIFY(!samples.isEmpty());
            expect = samples.first();
        } else {
            // Audio only: the audio entry of the default codec and channel count.
            const QString codec =
                profile["audioencoders"].toObject()["default"].toString().trimmed();
            const QString channel = profile["channels"].toObject()["default"].toString().trimmed();
            for (const auto& entry : profile["audioparams"].toArray()) {
                const QJsonObject e = entry.toObject();
                if (e["fourcc"].toString().trimmed() == codec &&
                    e["channel"].toString().trimmed() == channel)
                    expect.audio = e;
            }
        }
        const QJsonObject rates = expect.video["videobitrate"].toObject();
        AttributeSetting built[2];
        QString outputs[2];
        const char* presets[2] = {"High Quality", "Small Size"};
        for (int p = 0; p < 2; ++p) {
            choose(false, category, index);
            QVERIFY(pick(m_dlg->form()->m_cmbQuality, presets[p]) || p == 0);
            QCOMPARE(m_dlg->form()->m_cmbQuality->currentText(), QString(presets[p]));
            QTest::mouseClick(m_dlg->form()->m_btnOk, Qt::LeftButton);
            QVERIFY(m_dlg->isHidden());
            const AttributeSetting& a = built[p] = *QSettingDlg::m_attributeSetting;
            QCOMPARE(a.nQuality, p == 0 ? 90 : 50);
            QCOMPARE(a.fileExtend, expect.ext());
            if (!a.bOnlyAudio) {
                QVERIFY(!expect.video.isEmpty());
                QCOMPARE(a.AEncoder, expect.audioCode());
                QCOMPARE(a.AChannel, expect.channels());
                QCOMPARE(a.ASampleRate, expect.sampleRate());
                QCOMPARE(a.VCodecs, expect.videoCode());
                const bool original = !expect.video["resolution"].toString().contains('*');
                QCOMPARE(a.VWidth, original ? 0 : expect.width());
                QCOMPARE(a.VHeight, original ? 0 : expect.height());
                QCOMPARE(a.VBitRate, rates[p == 0 ? "high" : "low"].toString().toInt());
            }
            // Large pictures take minutes to encode on a busy machine with the sanitizers;
            // the codec library's own suite converts those profiles (tst_resource_codeclib).
            if (!a.bOnlyAudio && qMax(a.VWidth, 320) * qMax(a.VHeight, 240) > 640 * 480)
                continue;
            const QString out =
                convert(source(), m_dir,
                        QString("%1_%2_%3").arg(category).arg(index).arg(p).replace(' ', '_'));
            QVERIFY2(!out.startsWith('!'), qPrintable(out));
            const QString faults = checkEncoded(out, a);
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
            outputs[p] = out;
        }
        if (!outputs[0].isEmpty() && !built[0].bOnlyAudio &&
            built[1].VBitRate < built[0].VBitRate) {
            const int high = probe(outputs[0])["format"].toObject()["bit_rate"].toString().toInt();
            const int low = probe(outputs[1])["format"].toObject()["bit_rate"].toString().toInt();
            QVERIFY2(
                low < high,
                qPrintable(QString("Small Size %1 bit/s, High Quality %2").arg(low).arg(high)));
        }
    }

    // Every tile of a catalogue, or with share 0 or 1 every other one.
    void rows(bool lossless, int share = -1)
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("index");
        QPlistRead* reader =
            lossless ? QSettingDlg::losslessCatalogue() : QSettingDlg::normalCatalogue();
        int n = 0;
        for (const std::string& c : reader->getCategories()) {
            const auto* infos = reader->getCategoriesInfoList(c);
            int k = 0;
            for (const FormatBaseInfo* info : *infos) {
                const QString category = QString::fromStdString(c);
                if (share < 0 || n % 2 == share)
                    QTest::newRow(
                        qPrintable(rowName(category, k, QString::fromStdString(info->title))))
                        << category << k;
                ++k;
                ++n;
            }
        }
    }

    // The Format button, the mode, the tab and the tile, as the user clicks them.
    void choose(bool lossless, const QString& category, int index)
    {
        m_dlg = formatButton();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
        Ui::FormatWidget* ui = m_dlg->form();
        if (lossless) {
            QTest::mouseClick(ui->m_radLosslessMode, Qt::LeftButton);
            QVERIFY(ui->m_formatItemLosslessDlg->isVisible());
        } else {
            QTest::mouseClick(ui->m_radCustomize, Qt::LeftButton);
        }
        finishSlide(m_dlg);
        const auto& tabs = lossless ? m_dlg->typeLosslessButtons() : m_dlg->typeButtons();
        for (QTextImageButton* t : tabs)
            if (t->getBtnText() == category)
                QTest::mouseClick(t, Qt::LeftButton);
        finishSlide(m_dlg);
        FormatItemWidget* grid = lossless ? ui->m_formatItemLosslessDlg : ui->m_formatItemDlg;
        QVERIFY(index < grid->items().size());
        FormatItem* tile = grid->items()[index];
        QCOMPARE(tile->getCategories(), category);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(grid->currentItem(), tile);
    }

    FormatWidget* m_dlg = nullptr;
    QString m_dir;
};

QTEST_MAIN(TestEveryProfile)
#include "tst_profiles.moc"

/*
 * Shows the edit model's audio tags in line edits, a genre box, a comment box and a cover button,
 * and writes changes back as they happen. Loading copies the tags into a local, fills the widgets
 * from it and keeps it as the baseline for change detection. Each edit slot reads the whole tag
 * record from the model, replaces one member and stores the record again, so tags without a field
 * here survive. The model pointer must be set before the first show, which triggers the one
 * automatic load; without it, the slots and the load do nothing.
 */
#include "QAudioTagForm.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTextEdit>

#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"
#include "VECommonClass.h"

QString QAudioTagForm::g_path;

namespace
{

// Area handed to the cover button for drawing; it has the 125 by 125 size that initControls gives
// that button.
const QRect kCoverRect(0, 0, 125, 125);

// True when Qt can decode the bytes as an image. The whole picture is decoded and thrown away, and
// empty input is false without trying.
bool decodes(const std::string& bytes)
{
    QImage image;
    return !bytes.empty() &&
           image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
}

// First x to the right of the widget: x 10 and width 50 give 60, one more than the right() of its
// geometry.
int endX(const QWidget* w)
{
    return w->x() + w->width();
}

} // namespace

QAudioTagForm::QAudioTagForm(QWidget* parent) : QWidget(parent)
{
    // Creates the child widgets, so it has to run before initControls touches them.
    setupUi(this);
    initControls();
    m_loadedTagInfo.clear();
}

// Meant to run once, from the constructor: a second call would connect the slots again and append
// the genres a second time. The model pointer is still null at that point, so signals raised
// during the set-up write nothing.
void QAudioTagForm::initControls()
{
    const QString root = VECommonClass::getCustomResPath();
    const QList<QZQLineEdit*> edits = {
        m_editTitle, m_editAlbum, m_editArtist, m_editGrouping, m_editComposer, m_editCopyright,
        m_editDisc2, m_editDisc1, m_editTrack2, m_editTrack1,   m_editYear};
    for (QZQLineEdit* edit : edits)
        edit->setBackgroundImage(root + "/edit_background.png");
    m_editComments->setBackgroundImage(root + "/edit_background.png");
    m_editGenre->setBackgroundImage(root + "/edit_background.png");

    m_editGenre->setButtonImage(root + "/cbb_trigonometric.png", true);
    m_editGenre->setBtnMargins(113, 10, 0, 0);
    m_editGenre->setDrawTextMargins(0, 0, 12, 0);
    m_editGenre->setMaxVisibleItems(22);
    m_editGenre->setTextColor(QColor(214, 214, 214));
    m_editGenre->setItemBorder(1, QColor(44, 36, 64));
    m_editGenre->setItemBgColor(QColor(31, 24, 48));
    m_editGenre->setItemSelectedColor(QColor(255, 132, 65));
    m_editGenre->setItemTextColor(QColor(214, 214, 214));

    m_btnTagImg->setButtonImage(root + "/add_watermark_image.png", true);
    m_btnTagImg->resize(125, 125);
    m_btnTagImg->setToolTip(tr("Add Image"));
    m_btnDelete->setButtonImage(root + "/delete_watermark_image.png", true);
    m_btnDelete->setToolTip(tr("Delete"));
    // Hidden until setTagImg has a picture to show, since there is no cover to delete before that.
    m_btnDelete->hide();
    connect(m_btnTagImg, &QZQButtonExtend::clicked, this, &QAudioTagForm::setTagImage);
    connect(m_btnDelete, &QZQBaseButton::clicked, this, &QAudioTagForm::onDeleteImage);

    for (QZQLineEdit* edit : {m_editYear, m_editDisc1, m_editDisc2, m_editTrack1, m_editTrack2})
        edit->onlyInputNumber();
    // One slot serves all eleven line edits and tells them apart by the sender, so an edit added
    // to this list also needs a branch in onTextChanged.
    for (QZQLineEdit* edit : edits)
        connect(edit, &QZQLineEdit::textChanged, this, &QAudioTagForm::onTextChanged);
    if (QTextEdit* comments = m_editComments->textEdit()) {
        // The tag stores plain text only, so pasted formatting is refused here instead of being
        // shown and then lost.
        comments->setAcceptRichText(false);
        connect(comments, &QTextEdit::textChanged, this, &QAudioTagForm::onCommentsTextChanged);
    }

    m_editGenre->addItems({QStringLiteral("Altemative"),   QStringLiteral("Blues"),
                           QStringLiteral("Books&Spoken"), QStringLiteral("Children's Music"),
                           QStringLiteral("Classical"),    QStringLiteral("Comedy"),
                           QStringLiteral("Dance"),        QStringLiteral("Electronic"),
                           QStringLiteral("Folk"),         QStringLiteral("Hip Hop/Rap"),
                           QStringLiteral("Holiday"),      QStringLiteral("House"),
                           QStringLiteral("Industrial"),   QStringLiteral("Jazz"),
                           QStringLiteral("Metal"),        QStringLiteral("Pop"),
                           QStringLiteral("Podcast"),      QStringLiteral("R&B"),
                           QStringLiteral("Religious"),    QStringLiteral("Rock"),
                           QStringLiteral("Trance")});
    // The list only offers suggestions: the box is editable, so a genre outside it can be typed or
    // loaded. A QComboBox has a line edit only while it is editable, so this must come before the
    // lineEdit() call further down.
    m_editGenre->setEditable(true);
    connect(m_editGenre, &QZQComboBox::editTextChanged, this, &QAudioTagForm::genreTextChanged);

    m_labTitle->setText(tr("Title:"));
    m_labAlbum->setText(tr("Album:"));
    m_labArtist->setText(tr("Artist:"));
    m_labComposer->setText(tr("Composer:"));
    m_labGrouping->setText(tr("Grouping:"));
    m_labCopyright->setText(tr("Copyright:"));
    m_labComments->setText(tr("Comments:"));
    m_labDisc->setText(tr("Disc Num:"));
    m_labDiscOf->setText(tr("of"));
    m_labTrackOf->setText(tr("of"));
    m_labTrack->setText(tr("Track:"));
    m_labYear->setText(tr("Year:"));
    m_labGenre->setText(tr("Genre:"));
    m_labCover->setText(tr("Cover:"));

    const QList<QLabel*> captions = {m_labTitle,    m_labAlbum,     m_labArtist,   m_labComposer,
                                     m_labGrouping, m_labCopyright, m_labComments, m_labDisc,
                                     m_labDiscOf,   m_labTrackOf,   m_labTrack,    m_labYear,
                                     m_labGenre,    m_labCover};
    for (QLabel* caption : captions) {
        QVEInitCtrlStyle::SetPalette(caption, QPalette::WindowText, QColor(214, 214, 214));
        QVEInitCtrlStyle::SetFont(caption, 12);
    }
    for (QZQLineEdit* edit : edits) {
        QPalette pal = edit->palette();
        pal.setColor(QPalette::All, QPalette::Text, QColor(251, 251, 251));
        edit->setPalette(pal);
        QVEInitCtrlStyle::SetFont(edit, 10);
    }
    if (QTextEdit* comments = m_editComments->textEdit()) {
        QVEInitCtrlStyle::SetPalette(comments, QPalette::Text, QColor(251, 251, 251));
        QVEInitCtrlStyle::SetFont(comments, 10);
        comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_editComments->setEditMargins(2, 2, 2, 2);
    QVEInitCtrlStyle::SetFont(m_editGenre, 10);
    if (QLineEdit* line = m_editGenre->lineEdit())
        QVEInitCtrlStyle::SetFont(line, 10);
}

// Fills the widgets from the model. It can be called again to refresh the form, which also renews
// the baseline that audioTagInfoChange compares with.
void QAudioTagForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    // Setting a field below runs its slot, which rewrites the model. Reading everything into this
    // local first keeps the later fields independent of those intermediate writes.
    VEAudioTagInfo t;
    m_editSettings->getAudioTagInfo(t);
    // The fields stay connected: what the form normalises goes back as it is shown.
    m_editTitle->setText(QString::fromStdString(t.m_title));
    m_editAlbum->setText(QString::fromStdString(t.m_album));
    m_editArtist->setText(QString::fromStdString(t.m_artist));
    m_editGrouping->setText(QString::fromStdString(t.m_grouping));
    m_editComposer->setText(QString::fromStdString(t.m_composer));
    m_editCopyright->setText(QString::fromStdString(t.m_copyright));
    if (QTextEdit* comments = m_editComments->textEdit())
        comments->setPlainText(QString::fromStdString(t.m_comment));
    // Both halves start at 0 because the parser leaves an output alone when its part is absent: a
    // disc of "3" shows 3 of 0, and an empty one 0 of 0.
    QString first = QStringLiteral("0"), second = QStringLiteral("0");
    analysisTrackValue(QString::fromStdString(t.m_disc), first, second);
    // Each half triggers a write of the pair. Loading "3/12" into blank fields first stores "3",
    // then "3/12" once the second field is set.
    m_editDisc1->setText(first);
    m_editDisc2->setText(second);
    first = second = QStringLiteral("0");
    analysisTrackValue(QString::fromStdString(t.m_track), first, second);
    m_editTrack1->setText(first);
    m_editTrack2->setText(second);
    QString year = QString::fromStdString(t.m_year);
    // Without a year of its own, the tag shows the first four characters of its date: "2014-05-01"
    // gives "2014".
    if (year.isEmpty())
        getYearForDate(year, QString::fromStdString(t.m_date));
    m_editYear->setText(year);
    // Drops the list selection first, so that the text set next stands by itself and need not
    // match an entry. The genre comes from the local copy, so clearing the box cannot lose it.
    m_editGenre->setCurrentIndex(-1);
    m_editGenre->setEditText(QString::fromStdString(t.m_genre));
    setTagImg(t.m_cover, int(t.m_coverSize));
    m_loadedTagInfo = t;
}

// Splits a number pair at the first slash, taking a backslash as one too. "3/12" gives 3 and 12,
// "/12" gives 0 and 12, and "3" sets only the first. Empty input changes neither output, so the
// caller must preset both. The parts are not checked for being numbers.
void QAudioTagForm::analysisTrackValue(QString value, QString& first, QString& second)
{
    if (value.isEmpty())
        return;
    value.replace('\\', '/');
    const int slash = value.indexOf('/');
    if (slash < 0) {
        first = value;
        return;
    }
    first = value.left(slash);
    second = value.mid(slash + 1);
    if (first.isEmpty())
        first = QStringLiteral("0");
    if (second.isEmpty())
        second = QStringLiteral("0");
}

// Builds the stored form of a pair; text that is not a number counts as 0. "03" and "12" give
// "3/12", and "3" and "0" give "3". A first number below 1 gives an empty string, whatever the
// second is.
QString QAudioTagForm::getDiscAndTrackStr(QString first, QString second)
{
    const int n = first.toInt();
    const int m = second.toInt();
    if (n < 1)
        return QString();
    return m >= 1 ? QStringLiteral("%1/%2").arg(n).arg(m) : QString::number(n);
}

// Works only as a slot, because the sender decides which tag is replaced; called directly, it
// matches no field and returns without storing.
void QAudioTagForm::onTextChanged(QString str)
{
    if (!m_editSettings)
        return;
    VEAudioTagInfo t;
    m_editSettings->getAudioTagInfo(t);
    const QObject* s = sender();
    // The model keeps tags as std::string; this converts to UTF-8, which fromStdString reverses on
    // loading.
    const std::string text = str.toStdString();
    if (s == m_editTitle)
        t.m_title = text;
    else if (s == m_editAlbum)
        t.m_album = text;
    else if (s == m_editArtist)
        t.m_artist = text;
    else if (s == m_editComposer)
        t.m_composer = text;
    else if (s == m_editGrouping)
        t.m_grouping = text;
    else if (s == m_editCopyright)
        t.m_copyright = text;
    else if (s == m_editYear)
        t.m_year = text;
    else if (s == m_editDisc1 || s == m_editDisc2)
        t.m_disc = getDiscAndTrackStr(m_editDisc1->text(), m_editDisc2->text()).toStdString();
    else if (s == m_editTrack1 || s == m_editTrack2)
        t.m_track = getDiscAndTrackStr(m_editTrack1->text(), m_editTrack2->text()).toStdString();
    else
        return;
    // Reached only when a branch above matched, so an unknown sender never causes a write.
    m_editSettings->setAudioTagInfo(t);
}

void QAudioTagForm::genreTextChanged(QString str)
{
    if (!m_editSettings)
        return;
    VEAudioTagInfo t;
    m_editSettings->getAudioTagInfo(t);
    t.m_genre = str.toStdString();
    m_editSettings->setAudioTagInfo(t);
}

void QAudioTagForm::onCommentsTextChanged()
{
    if (!m_editSettings)
        return;
    QTextEdit* comments = m_editComments->textEdit();
    if (!comments)
        return;
    VEAudioTagInfo t;
    m_editSettings->getAudioTagInfo(t);
    t.m_comment = comments->toPlainText().toStdString();
    m_editSettings->setAudioTagInfo(t);
}

// Lets the user choose a cover file. Cancelling, a failed read or a file that is no picture leaves
// the current cover as it was.
void QAudioTagForm::setTagImage()
{
    const QString start = g_path.isEmpty() ? QDir::homePath() : g_path;
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), start, tr("Images (*.png *.xpm *.jpg)"));
    if (path.isEmpty())
        return;
    // Remembered as soon as a file is chosen, even if it is then rejected, so the next chooser
    // opens in the same folder. The variable is static and thus shared by all instances.
    g_path = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // readAll reports no error of its own; a length that differs from the file's size shows a read
    // that stopped early.
    if (data.size() != file.size())
        return;
    const std::string bytes(data.constData(), size_t(data.size()));
    // A file that is no picture is not taken as the cover: it would be written into the
    // output's tags as one.
    if (!decodes(bytes))
        return;
    // The path is kept only for a picture that is shown, so getThumbnailPath never names a
    // rejected file.
    if (setTagImg(bytes, int(bytes.size())))
        m_coverPath = path;
}

bool QAudioTagForm::setTagImg(std::string bytes, int size)
{
    const bool shown = m_btnTagImg->setTagImg(kCoverRect, bytes);
    m_btnDelete->setVisible(shown);
    // Bytes that are neither empty nor shown leave the model's cover untouched, although the
    // delete button is hidden. Empty bytes do go through, which is how a cover is removed.
    if (m_editSettings && (shown || bytes.empty())) {
        VEAudioTagInfo t;
        m_editSettings->getAudioTagInfo(t);
        t.m_cover = bytes;
        // The caller supplies the size and must keep it equal to the byte count; a negative one is
        // stored as 0.
        t.m_coverSize = unsigned(qMax(0, size));
        m_editSettings->setAudioTagInfo(t);
    }
    return shown;
}

// Empty bytes make setTagImg clear the cover in the model and hide the delete button.
void QAudioTagForm::onDeleteImage()
{
    setTagImg(std::string(), 0);
    m_coverPath.clear();
}

// Compares the model's present tags with those read by the last load, so an edit that is typed and
// then undone counts as no change. A member added to the tag record has to be added here too.
bool QAudioTagForm::audioTagInfoChange() const
{
    if (!m_editSettings)
        return false;
    VEAudioTagInfo t;
    m_editSettings->getAudioTagInfo(t);
    const VEAudioTagInfo& l = m_loadedTagInfo;
    return t.m_title != l.m_title || t.m_artist != l.m_artist ||
           t.m_albumArtist != l.m_albumArtist || t.m_composer != l.m_composer ||
           t.m_album != l.m_album || t.m_genre != l.m_genre || t.m_track != l.m_track ||
           t.m_year != l.m_year || t.m_date != l.m_date || t.m_grouping != l.m_grouping ||
           t.m_comment != l.m_comment || t.m_disc != l.m_disc || t.m_copyright != l.m_copyright ||
           t.m_cover != l.m_cover || t.m_coverSize != l.m_coverSize;
}

void QAudioTagForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int W = width(), H = height();
    // Centres a block of 533 by 319, shifted 10 to the left. For a width of 733, k is 100, the
    // left edge x0 is 90 and the right edge r is 623.
    const int k = (W - 533) / 2;
    const int y0 = (H - 319) / 2;
    const int x0 = k - 10;
    const int r = W - k - 10;

    const QList<QLabel*> captions = {m_labTitle,    m_labAlbum,     m_labArtist,  m_labComposer,
                                     m_labGrouping, m_labCopyright, m_labComments};
    // Paired with the captions by index, so both lists need the same order and length.
    const QList<QWidget*> fields = {m_editTitle,    m_editAlbum,     m_editArtist,  m_editComposer,
                                    m_editGrouping, m_editCopyright, m_editComments};
    // Captions and fields advance by their own heights plus 20, so the tall comment box has to
    // stay last to leave the rows above it unaffected.
    int captionY = y0, fieldY = y0;
    for (int i = 0; i < captions.size(); ++i) {
        captions[i]->move(x0, captionY);
        fields[i]->move(endX(captions[i]) + 8, fieldY);
        captionY += captions[i]->height() + 20;
        fieldY += fields[i]->height() + 20;
    }

    // The right column is placed from its right edge inwards: each widget takes its x from the
    // neighbour just moved, so the order of these calls matters.
    m_editDisc2->move(r - m_editDisc2->width(), y0);
    m_labDiscOf->move(m_editDisc2->x() - 6 - m_labDiscOf->width(), y0);
    m_editDisc1->move(m_labDiscOf->x() - m_editDisc1->width(), y0);
    m_labDisc->move(m_editDisc1->x() - 7 - m_labDisc->width(), y0);
    const int row2 = y0 + m_editDisc2->height() + 20;
    m_editTrack2->move(r - m_editTrack2->width(), row2);
    m_labTrackOf->move(m_editTrack2->x() - 6 - m_labTrackOf->width(), row2);
    m_editTrack1->move(m_labTrackOf->x() - m_editTrack1->width(), row2);
    m_labTrack->move(m_editTrack1->x() - 7 - m_labDisc->width(), row2);
    // Hangs on the album caption, which the loop above must already have placed. The rows after it
    // hang on the year and genre captions in the same way.
    const int row3 = m_labAlbum->y() + m_labAlbum->height() + 20;
    m_editYear->move(r - m_editYear->width(), row3);
    m_labYear->move(m_editYear->x() - 8 - m_labYear->width(), row3);
    const int row4 = m_labYear->y() + m_labYear->height() + 20;
    m_editGenre->move(r - m_editGenre->width(), row4);
    m_labGenre->move(m_editYear->x() - 8 - m_labGenre->width(), row4);
    const int row5 = m_labGenre->y() + m_labGenre->height() + 20;
    m_btnTagImg->move(r - m_btnTagImg->width(), row5);
    m_labCover->move(m_btnTagImg->x() - 8 - m_labCover->width(), row5);
    // Lies over the top right corner of the cover button.
    m_btnDelete->move(endX(m_btnTagImg) - m_btnDelete->width(), row5);
}

// Loads on the first show only, so hiding and showing the tab again does not reload it. The flag
// is set even when there is no model yet; a model set later needs an explicit loadingSetting call.
void QAudioTagForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        loadingSetting();
    }
}

/*
 * Builds the controls of the Tag tab, with sizes but no positions: each rectangle starts at 0, 0,
 * so the widgets lie on top of each other until the form places them. Captions go through label(),
 * which gives them a common look and translates them, while fields are made directly and start
 * without text. The form has to call setupUi() before it uses any of the pointers.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QZQBaseButton.h"
#include "QZQButtonExtend.h"
#include "QZQComboBox.h"
#include "QZQLineEdit.h"
#include "QZQTextEdit.h"
#include "UiMake.h"

// The Tag tab's form: text fields, disc and track numbers, year, genre and the cover well.
class Ui_QAudioTagForm
{
public:
    // This and the pointers below stay null until setupUi() assigns them.
    QLabel* m_labTrackOf = nullptr;
    QZQComboBox* m_editGenre = nullptr;
    QZQLineEdit* m_editTrack1 = nullptr;
    QZQBaseButton* m_btnDelete = nullptr;
    QLabel* m_labAlbum = nullptr;
    QZQLineEdit* m_editYear = nullptr;
    QLabel* m_labCover = nullptr;
    QLabel* m_labDiscOf = nullptr;
    QZQLineEdit* m_editTitle = nullptr;
    QZQLineEdit* m_editArtist = nullptr;
    QZQLineEdit* m_editAlbum = nullptr;
    QZQLineEdit* m_editTrack2 = nullptr;
    QLabel* m_labArtist = nullptr;
    QLabel* m_labComments = nullptr;
    QZQLineEdit* m_editCopyright = nullptr;
    QZQLineEdit* m_editGrouping = nullptr;
    QLabel* m_labTitle = nullptr;
    QLabel* m_labTrack = nullptr;
    QLabel* m_labDisc = nullptr;
    QZQLineEdit* m_editDisc1 = nullptr;
    QZQTextEdit* m_editComments = nullptr;
    QLabel* m_labGrouping = nullptr;
    QLabel* m_labYear = nullptr;
    QLabel* m_labGenre = nullptr;
    QZQButtonExtend* m_btnTagImg = nullptr;
    QLabel* m_labCopyright = nullptr;
    QLabel* m_labComposer = nullptr;
    QZQLineEdit* m_editComposer = nullptr;
    QZQLineEdit* m_editDisc2 = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QAudioTagForm"));
        form->resize(702, 545);
        // Where no tab order is set, Qt follows the order of creation, so moving a field's line
        // here can move it in the Tab sequence.
        m_labTrackOf = label(form, "m_labTrackOf", 21, "of");
        m_editGenre = uiMake<QZQComboBox>(form, "m_editGenre", QRect(0, 0, 125, 25));
        // Two number boxes and the "of" between them take 49 + 21 + 49 = 119 pixels, which leaves
        // 6 for gaps within the 125 of a normal field.
        m_editTrack1 = uiMake<QZQLineEdit>(form, "m_editTrack1", QRect(0, 0, 49, 25));
        m_btnDelete = uiMake<QZQBaseButton>(form, "m_btnDelete", QRect(0, 0, 31, 31));
        m_labAlbum = label(form, "m_labAlbum", 70, "Album:");
        m_editYear = uiMake<QZQLineEdit>(form, "m_editYear", QRect(0, 0, 125, 25));
        m_labCover = label(form, "m_labCover", 70, "Cover:");
        m_labDiscOf = label(form, "m_labDiscOf", 21, "of");
        m_editTitle = uiMake<QZQLineEdit>(form, "m_editTitle", QRect(0, 0, 125, 25));
        m_editArtist = uiMake<QZQLineEdit>(form, "m_editArtist", QRect(0, 0, 125, 25));
        m_editAlbum = uiMake<QZQLineEdit>(form, "m_editAlbum", QRect(0, 0, 125, 25));
        m_editTrack2 = uiMake<QZQLineEdit>(form, "m_editTrack2", QRect(0, 0, 49, 25));
        m_labArtist = label(form, "m_labArtist", 70, "Artist:");
        m_labComments = label(form, "m_labComments", 70, "Comments:");
        m_editCopyright = uiMake<QZQLineEdit>(form, "m_editCopyright", QRect(0, 0, 125, 25));
        m_editGrouping = uiMake<QZQLineEdit>(form, "m_editGrouping", QRect(0, 0, 125, 25));
        m_labTitle = label(form, "m_labTitle", 70, "Title:");
        m_labTrack = label(form, "m_labTrack", 70, "Track:");
        m_labDisc = label(form, "m_labDisc", 70, "Disc Num:");
        m_editDisc1 = uiMake<QZQLineEdit>(form, "m_editDisc1", QRect(0, 0, 49, 25));
        // Twice the height of a single-line field, so it takes up two rows of 25.
        m_editComments = uiMake<QZQTextEdit>(form, "m_editComments", QRect(0, 0, 233, 50));
        m_labGrouping = label(form, "m_labGrouping", 70, "Grouping:");
        m_labYear = label(form, "m_labYear", 70, "Year:");
        m_labGenre = label(form, "m_labGenre", 70, "Genre:");
        // As wide as a normal field, and square.
        m_btnTagImg = uiMake<QZQButtonExtend>(form, "m_btnTagImg", QRect(0, 0, 125, 125));
        m_labCopyright = label(form, "m_labCopyright", 70, "Copyright:");
        m_labComposer = label(form, "m_labComposer", 70, "Composer:");
        m_editComposer = uiMake<QZQLineEdit>(form, "m_editComposer", QRect(0, 0, 125, 25));
        m_editDisc2 = uiMake<QZQLineEdit>(form, "m_editDisc2", QRect(0, 0, 49, 25));
        form->setWindowTitle(QCoreApplication::translate("QAudioTagForm", "Form", nullptr));
        // Runs after the last widget is made, since it finds the children by their object names.
        QMetaObject::connectSlotsByName(form);
    }

private:
    // Makes a caption as tall as the single-line fields (25), so that vertical centring lines its
    // text up with the field next to it. Right alignment keeps captions of different lengths close
    // to their fields.
    static QLabel* label(QWidget* form, const char* name, int width, const char* text)
    {
        QLabel* l = uiMake<QLabel>(form, name, QRect(0, 0, width, 25));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The text is looked up once, at creation, and the English wording is used if there is no
        // translation. Both "of" labels share one entry.
        l->setText(QCoreApplication::translate("QAudioTagForm", text, nullptr));
        return l;
    }
};

namespace Ui
{
// Only gives the class its name inside Ui, so that a form widget may have the same name outside
// it.
class QAudioTagForm : public Ui_QAudioTagForm
{
};
} // namespace Ui

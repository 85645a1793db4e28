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

// The Tag tab's form: text fields, disc and track numbers, year, genre and the cover well.
class Ui_QAudioTagForm {
public:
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
        m_labTrackOf = label(form, "m_labTrackOf", 21, "of");
        m_editGenre = make<QZQComboBox>(form, "m_editGenre", QSize(125, 25));
        m_editTrack1 = make<QZQLineEdit>(form, "m_editTrack1", QSize(49, 25));
        m_btnDelete = make<QZQBaseButton>(form, "m_btnDelete", QSize(31, 31));
        m_labAlbum = label(form, "m_labAlbum", 70, "Album:");
        m_editYear = make<QZQLineEdit>(form, "m_editYear", QSize(125, 25));
        m_labCover = label(form, "m_labCover", 70, "Cover:");
        m_labDiscOf = label(form, "m_labDiscOf", 21, "of");
        m_editTitle = make<QZQLineEdit>(form, "m_editTitle", QSize(125, 25));
        m_editArtist = make<QZQLineEdit>(form, "m_editArtist", QSize(125, 25));
        m_editAlbum = make<QZQLineEdit>(form, "m_editAlbum", QSize(125, 25));
        m_editTrack2 = make<QZQLineEdit>(form, "m_editTrack2", QSize(49, 25));
        m_labArtist = label(form, "m_labArtist", 70, "Artist:");
        m_labComments = label(form, "m_labComments", 70, "Comments:");
        m_editCopyright = make<QZQLineEdit>(form, "m_editCopyright", QSize(125, 25));
        m_editGrouping = make<QZQLineEdit>(form, "m_editGrouping", QSize(125, 25));
        m_labTitle = label(form, "m_labTitle", 70, "Title:");
        m_labTrack = label(form, "m_labTrack", 70, "Track:");
        m_labDisc = label(form, "m_labDisc", 70, "Disc Num:");
        m_editDisc1 = make<QZQLineEdit>(form, "m_editDisc1", QSize(49, 25));
        m_editComments = make<QZQTextEdit>(form, "m_editComments", QSize(233, 50));
        m_labGrouping = label(form, "m_labGrouping", 70, "Grouping:");
        m_labYear = label(form, "m_labYear", 70, "Year:");
        m_labGenre = label(form, "m_labGenre", 70, "Genre:");
        m_btnTagImg = make<QZQButtonExtend>(form, "m_btnTagImg", QSize(125, 125));
        m_labCopyright = label(form, "m_labCopyright", 70, "Copyright:");
        m_labComposer = label(form, "m_labComposer", 70, "Composer:");
        m_editComposer = make<QZQLineEdit>(form, "m_editComposer", QSize(125, 25));
        m_editDisc2 = make<QZQLineEdit>(form, "m_editDisc2", QSize(49, 25));
        form->setWindowTitle(QCoreApplication::translate("QAudioTagForm", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }

private:
    template <class W>
    static W* make(QWidget* form, const char* name, QSize size)
    {
        W* w = new W(form);
        w->setObjectName(QString::fromUtf8(name));
        w->resize(size);
        return w;
    }
    static QLabel* label(QWidget* form, const char* name, int width, const char* text)
    {
        QLabel* l = make<QLabel>(form, name, QSize(width, 25));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setText(QCoreApplication::translate("QAudioTagForm", text, nullptr));
        return l;
    }
};

namespace Ui {
class QAudioTagForm : public Ui_QAudioTagForm {};
}  // namespace Ui

/*
 * Builds the control bar's child widgets and exposes them as public pointers. setupUi creates each
 * control as a child of the form, hands over to retranslateUi for the visible texts, and finishes
 * with Qt's connection by name. It must run once before a pointer is used, since they all start as
 * null. No positions are chosen here: the buttons are made at the origin and the label and sliders
 * are only given a size.
 */
#pragma once
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "UiMake.h"

// The form of the control bar: the controls at their form sizes; the bar's layout and
// sprites replace every position and most sizes at run time.
class Ui_PlayBtnWidget
{
public:
    QLabel* m_timeLabel = nullptr;
    QZQBaseButton* m_btnPlay = nullptr;
    QZQBaseButton* m_btnPause = nullptr;
    QZQBaseButton* m_btnBack = nullptr;
    QZQBaseButton* m_btnFast = nullptr;
    QZQBaseButton* m_btnPreVideo = nullptr;
    QZQBaseButton* m_btnNextVideo = nullptr;
    QZQBaseButton* m_btnSnapshoot = nullptr;
    QZQBaseButton* m_btnSnapshotMenu = nullptr;
    QZQBaseButton* m_btnVolume = nullptr;
    QZQBaseButton* m_btnMute = nullptr;
    QZQBaseSlider* m_volumeSlider = nullptr;
    QZQBaseButton* m_btnFullScreen = nullptr;
    QZQBaseButton* m_btnNormalScreen = nullptr;
    QZQBaseButton* m_btnScale = nullptr;
    QZQBaseButton* m_btnWHSize = nullptr;
    QZQBaseButton* m_btnTrack = nullptr;
    QZQBaseSlider* m_videoProSlider = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the owner set beforehand is kept, so style sheets or lookups that use it still
        // match.
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("PlayBtnWidget"));
        form->resize(600, 50);
        m_timeLabel = new QLabel(form);
        m_timeLabel->setObjectName(QString::fromUtf8("m_timeLabel"));
        m_timeLabel->resize(111, 21);
        QFont font;
        font.setFamily(QString::fromUtf8("Tahoma"));
        font.setPointSize(10);
        m_timeLabel->setFont(font);
        m_btnPlay = button(form, "m_btnPlay", 75, 23);
        // With tracking on, move events arrive while no mouse button is held down.
        m_btnPlay->setMouseTracking(true);
        m_btnPause = button(form, "m_btnPause", 41, 23);
        m_btnPause->setMouseTracking(true);
        m_btnBack = button(form, "m_btnBack", 41, 23);
        m_btnFast = button(form, "m_btnFast", 61, 23);
        m_btnPreVideo = button(form, "m_btnPreVideo", 41, 23);
        m_btnNextVideo = button(form, "m_btnNextVideo", 41, 23);
        m_btnSnapshoot = button(form, "m_btnSnapshoot", 31, 23);
        m_btnSnapshotMenu = button(form, "m_btnSnapshotMenu", 16, 23);
        m_btnVolume = button(form, "m_btnVolume", 75, 23);
        m_btnMute = button(form, "m_btnMute", 75, 23);
        m_volumeSlider = new QZQBaseSlider(form);
        m_volumeSlider->setObjectName(QString::fromUtf8("m_volumeSlider"));
        m_volumeSlider->resize(36, 21);
        m_btnFullScreen = button(form, "m_btnFullScreen", 41, 23);
        m_btnNormalScreen = button(form, "m_btnNormalScreen", 41, 23);
        m_btnScale = button(form, "m_btnScale", 41, 23);
        // Checkable, so one click leaves it down and the next releases it; m_btnWHSize works the
        // same way.
        m_btnScale->setCheckable(true);
        m_btnWHSize = button(form, "m_btnWHSize", 41, 23);
        m_btnWHSize->setCheckable(true);
        m_btnTrack = button(form, "m_btnTrack", 71, 23);
        m_videoProSlider = new QZQBaseSlider(form);
        m_videoProSlider->setObjectName(QString::fromUtf8("m_videoProSlider"));
        m_videoProSlider->resize(561, 21);
        // Needs m_timeLabel to exist already, because it writes the label's text.
        retranslateUi(form);
        // Stays last: Qt looks for children by object name to match slots called on_<object
        // name>_<signal>, so a control made or named later would not be connected.
        QMetaObject::connectSlotsByName(form);
    }

    // Calling this again, for example after a language change, also sets the time label back to
    // zeros.
    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("PlayBtnWidget", "Form", nullptr));
        m_timeLabel->setText(QString::fromUtf8("00:00/00:00"));
    }

private:
    static QZQBaseButton* button(QWidget* form, const char* name, int w, int h)
    {
        return uiMake<QZQBaseButton>(form, name, QRect(0, 0, w, h));
    }
};

namespace Ui
{
class PlayBtnWidget : public Ui_PlayBtnWidget
{
};
} // namespace Ui

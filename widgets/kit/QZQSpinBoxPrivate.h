#pragma once
#include <QMargins>
#include <QString>

class QAbstractSpinBox;
class QObject;
class QTimerEvent;
class QWidget;
class QZQBaseButton;

// State shared by the skinned spin boxes and date-time edit: the two step buttons,
// their placement, and the hold-to-repeat timer.
struct QZQSpinBoxPrivate {
    QZQBaseButton* m_pUpBtn = nullptr;
    QZQBaseButton* m_pDownBtn = nullptr;
    qint16 m_btnMargins[4] = {-1, 0, 0, 0};
    bool m_bKeepBtnSize = true;
    int m_repeatTimerId = 0;
    bool m_bRepeatUp = true;
    int m_repeatTicks = 0;

    ~QZQSpinBoxPrivate();

    // Deletes the current buttons (ending a held repeat) and, when the up sprite
    // exists, makes new ones on `host`. True when buttons were made.
    bool makeButtons(QAbstractSpinBox* host, const QString& upSprite, const QString& downSprite,
                     bool keepSize);
    void deleteButtons(QObject* host);
    void setBtnMargins(QWidget* host, const QMargins& margins);
    QMargins btnMargins() const;
    // Places the buttons at the right edge of `host` (nothing without buttons).
    void layoutButtons(QWidget* host);

    void startRepeat(QObject* host, QObject* pressedButton);
    void stopRepeat(QObject* host);
    // For a timer event of `host`: +1 or -1 when the held button steps now, else 0.
    int repeatStep(QTimerEvent* e);
};

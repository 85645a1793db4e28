/*
 * Adds an image face and two held-to-repeat step buttons to a Qt spin box class. QZQSpinBoxPrivate
 * owns the buttons and the timing, while the timer itself runs on this widget. A press starts the
 * timer, timerEvent asks the private object whether a tick means a step, and the release stops it.
 * Clicks and repeats both end in the virtual stepUpClicked and stepDownClicked, so an override
 * changes both.
 */
#pragma once
#include "KitAccess.h"
#include "QZQBaseButton.h"
#include "QZQBaseRectImageDraw.h"
#include "QZQSpinBoxPrivate.h"

#include <QLineEdit>
#include <QMargins>
#include <QTimerEvent>

// The skin shared by the spin boxes and the date-time edit: a nine-grid face drawn
// by the rectangle mixin, two step buttons laid over the right edge, and
// hold-to-repeat stepping. `Base` is the Qt spin box class.
template <class Base> class QZQSkinnedSpin : public Base, public QZQBaseRectImageDraw
{
public:
    explicit QZQSkinnedSpin(QWidget* parent) : Base(parent), QZQBaseRectImageDraw(this)
    {
        initSkin();
    }
    // Suits a base such as QDateTimeEdit. A template member is compiled only when used, so a base
    // without this constructor still works.
    QZQSkinnedSpin(const QVariant& value, QVariant::Type parserType, QWidget* parent)
        : Base(value, parserType, parent), QZQBaseRectImageDraw(this)
    {
        initSkin();
    }
    // The buttons are also children of this widget. Deleting them here takes them off its child
    // list before the base destructor deletes what is left there.
    ~QZQSkinnedSpin() override { delete d; }

    void setUpAndDownBtnImage(QString upSprite, QString downSprite, bool keepSize)
    {
        // On failure the old buttons are already gone and both pointers are null, so there is
        // nothing to connect.
        if (!d->makeButtons(this, upSprite, downSprite, keepSize))
            return;
        // Each call connects freshly made buttons; the earlier connections ended with the earlier
        // buttons. Lambdas serve here because moc does not support class templates.
        QObject::connect(d->m_pUpBtn, &QAbstractButton::clicked, this, [this] { stepUpClicked(); });
        QObject::connect(d->m_pDownBtn, &QAbstractButton::clicked, this,
                         [this] { stepDownClicked(); });
        for (QZQBaseButton* b : {d->m_pUpBtn, d->m_pDownBtn}) {
            QObject::connect(b, &QAbstractButton::pressed, this, [this, b] { pressBtn(b); });
            QObject::connect(b, &QAbstractButton::released, this, [this] { releseBtn(); });
        }
    }

    void setBtnMargins(int left, int top, int right, int bottom)
    {
        d->setBtnMargins(this, QMargins(left, top, right, bottom));
    }
    void setBtnMargins(const QMargins& margins) { d->setBtnMargins(this, margins); }
    QMargins btnMargins() const { return d->btnMargins(); }

    void setTextMargins(int left, int top, int right, int bottom)
    {
        if (QLineEdit* edit = Base::lineEdit())
            edit->setTextMargins(left, top, right, bottom);
    }
    void setTextMargins(const QMargins& m)
    {
        setTextMargins(m.left(), m.top(), m.right(), m.bottom());
    }

    // Null until setUpAndDownBtnImage succeeds, and again after a call that fails.
    QZQBaseButton* upButton() const { return d->m_pUpBtn; }
    QZQBaseButton* downButton() const { return d->m_pDownBtn; }

protected:
    // The styling rule that makes the face show through ("<Class> {...}").
    bool applySkin(const QString& path, const QString& styleSheet)
    {
        // The style sheet changes only if the image was accepted, so a failed call keeps the
        // current one.
        if (!QZQBaseRectImageDraw::setBackgroundImage(path))
            return false;
        Base::setStyleSheet(styleSheet);
        return true;
    }

    virtual void stepUpClicked() { Base::stepUp(); }
    virtual void stepDownClicked() { Base::stepDown(); }
    virtual void startEditing() = 0;

    void pressBtn(QObject* button) { d->startRepeat(this, button); }
    void releseBtn() { d->stopRepeat(this); }

    void timerEvent(QTimerEvent* e) override
    {
        // Qt's spin boxes run timers of their own, so the base sees every tick; repeatStep answers
        // 0 for a foreign timer.
        Base::timerEvent(e);
        const int step = d->repeatStep(e);
        if (step > 0)
            stepUpClicked();
        else if (step < 0)
            stepDownClicked();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        Base::focusInEvent(e);
        startEditing();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QZQBaseRectImageDraw::paintEvent(e);
        // With step buttons in place Qt's own frame and arrows are left out. The text still
        // appears, because the line edit is a child that paints itself.
        if (!d->m_pUpBtn)
            Base::paintEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        Base::resizeEvent(e);
        d->layoutButtons(this);
    }
    void showEvent(QShowEvent* e) override
    {
        Base::showEvent(e);
        // Neither making the buttons nor setting margins places them, so showing the box does.
        d->layoutButtons(this);
    }

    QZQSpinBoxPrivate* d = nullptr;

private:
    void initSkin()
    {
        d = new QZQSpinBoxPrivate;
        Base::setAcceptDrops(false);
        Base::setAttribute(Qt::WA_MacShowFocusRect, false);
        // The line edit and the step buttons cover the face: the mark goes over them.
        KitAccess::markFocusAbove(this);
    }
};

#include "KitAccess.h"

#include "ThemeColours.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>

void KitAccess::drawFocus(QPainter& painter, const QWidget* w, const QRect& area)
{
    if (!w || !w->hasFocus() || !w->isActiveWindow())
        return;
    // A field that takes text shows its focus however it got it; any other control only after
    // the keyboard moved the focus, as desktops do, so a clicked button wears no mark.
    if (!w->testAttribute(Qt::WA_InputMethodEnabled) &&
        !w->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    // Half a pixel in, so that the whole line lies inside the control at any pixel ratio.
    const QRectF r = QRectF(area.isNull() ? w->rect() : area).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Theme::kAccent, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, 2, 2);
    painter.restore();
}

namespace
{
// Lives as the control's child, above its other children; UI thread only.
class FocusMarkOver : public QWidget
{
public:
    FocusMarkOver(QWidget* control, QWidget* holder) : QWidget(control)
    {
        setObjectName("vcFocusMark");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        control->installEventFilter(this);
        follow(holder);
    }

    void follow(QWidget* holder)
    {
        if (m_holder)
            m_holder->removeEventFilter(this);
        m_holder = holder;
        holder->installEventFilter(this);
        showFor(holder->hasFocus());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == parent() && e->type() == QEvent::Resize && isVisible())
            setGeometry(parentWidget()->rect());
        else if (watched == m_holder && e->type() == QEvent::FocusIn)
            showFor(true);
        else if (watched == m_holder && e->type() == QEvent::FocusOut)
            showFor(false);
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        KitAccess::drawFocus(painter, m_holder, rect());
    }

private:
    void showFor(bool focused)
    {
        if (!focused) {
            hide();
            return;
        }
        // Children made after this one (a slider's handle, step buttons) stay below it.
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

    QPointer<QWidget> m_holder;
};
} // namespace

void KitAccess::markFocusAbove(QWidget* control, QWidget* holder)
{
    if (!control)
        return;
    if (!holder)
        holder = control;
    for (QObject* child : control->children()) {
        if (auto* mark = dynamic_cast<FocusMarkOver*>(child)) {
            mark->follow(holder);
            return;
        }
    }
    new FocusMarkOver(control, holder);
}

void KitAccess::nameFromToolTip(QAbstractButton* button, const QEvent* e)
{
    if (!button || e->type() != QEvent::ToolTipChange || !button->text().isEmpty())
        return;
    // The name this function gave last time, so that a name given by the code is kept.
    static const char kGiven[] = "vcNameFromToolTip";
    const QString given = button->property(kGiven).toString();
    if (!button->accessibleName().isEmpty() && button->accessibleName() != given)
        return;
    button->setAccessibleName(button->toolTip());
    button->setProperty(kGiven, button->toolTip());
}

namespace
{
const char kTitleButton[] = "vcTitleButton";
}

void KitAccess::markTitleButton(QWidget* button)
{
    if (button)
        button->setProperty(kTitleButton, true);
}

void KitAccess::tabInReadingOrder(QWidget* window)
{
    if (!window)
        return;
    struct Placed {
        QWidget* w;
        QRect r;
    };
    QList<Placed> placed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Also controls that are no Tab stop now (a radio of a group) but may become one.
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && w->window() == window)
            placed.append({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.r.top() < b.r.top(); });
    QList<QWidget*> order;
    for (int first = 0; first < placed.size();) {
        const QRect head = placed[first].r;
        int end = first + 1;
        while (end < placed.size() && placed[end].r.center().y() <= head.bottom())
            ++end;
        std::stable_sort(placed.begin() + first, placed.begin() + end,
                         [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
        for (int i = first; i < end; ++i)
            order.append(placed[i].w);
        first = end;
    }
    // The title bar's buttons last: Tab comes round to them after the window's own controls.
    std::stable_partition(order.begin(), order.end(),
                          [](QWidget* w) { return !w->property(kTitleButton).toBool(); });
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Qt gives a window's first focus to the first control in its chain, the close button,
    // which Tab order cannot move from there: a Space typed at once closed the window. A
    // window opens with the keys on its default button, else its first own control, else
    // itself.
    if (window->focusWidget())
        return;
    const auto canTake = [window](QWidget* w) {
        return !w->property(kTitleButton).toBool() && (w->focusPolicy() & Qt::TabFocus) &&
               w->isEnabled() && w->isVisibleTo(window);
    };
    QWidget* first = nullptr;
    for (QWidget* w : order) {
        auto* button = qobject_cast<QPushButton*>(w);
        if (canTake(w) && (!first || (button && button->isDefault())))
            first = w;
    }
    (first ? first : window)->setFocus(Qt::OtherFocusReason);
}

namespace
{
// A field takes Return as "done typing": the editor inside a spin box or a list counts.
bool isField(QWidget* w, const QWidget* window)
{
    for (; w && w != window; w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QComboBox*>(w))
            return true;
    return false;
}

// The dialog's event filter; lives as its child, UI thread only.
class DialogReturnKeys : public QObject
{
public:
    explicit DialogReturnKeys(QDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        setObjectName("vcDialogReturnKeys");
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_dialog)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            noAutoDefault(m_dialog);
            return false;
        case QEvent::ChildPolished: // a part made after the dialog (a tab's form)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                noAutoDefault(child);
            return false;
        case QEvent::KeyPress:
            return takeReturn(static_cast<QKeyEvent*>(e));
        default:
            return false;
        }
    }

private:
    // Only the button the code made default stays default; focus moves no other there.
    // `part` is the dialog or a widget in it, whose buttons are the ones looked at.
    void noAutoDefault(QWidget* part)
    {
        const auto unset = [this](QPushButton* b) {
            if (b->autoDefault() && !b->isDefault() && b->window() == m_dialog)
                b->setAutoDefault(false);
        };
        if (auto* button = qobject_cast<QPushButton*>(part))
            unset(button);
        for (QPushButton* b : part->findChildren<QPushButton*>())
            unset(b);
    }

    // A Return the focused control left unused reaches the dialog here. True: used.
    bool takeReturn(QKeyEvent* e)
    {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != m_dialog)
            return false;
        if (isField(focus, m_dialog))
            return true;
        if (auto* button = qobject_cast<QPushButton*>(focus)) {
            if (button->isEnabled() && button->isVisible())
                button->click();
            return true;
        }
        noAutoDefault(m_dialog);
        return false; // QDialog presses its default button, if there is one
    }

    QDialog* m_dialog;
};
} // namespace

void KitAccess::returnKeysOfDialog(QDialog* dialog)
{
    if (!dialog || dialog->findChild<QObject*>(QStringLiteral("vcDialogReturnKeys"),
                                               Qt::FindDirectChildrenOnly))
        return;
    new DialogReturnKeys(dialog);
}

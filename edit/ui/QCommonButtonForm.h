#pragma once
#include <QWidget>

#include "Ui_QCommonButtonForm.h"

class QResizeEvent;

// The "Reset" / "Apply to all" pair that five editing forms keep at their right edge; it
// turns the two clicks into two signals. User-interface thread only.
class QCommonButtonForm : public QWidget, public Ui::QCommonButtonForm
{
    Q_OBJECT
public:
    explicit QCommonButtonForm(QWidget* parent = nullptr);

signals:
    void emitReset();
    void emitApplyToAll();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

#pragma once

#include <map>
#include <string>

class QWidget;

// The kind of control a row keeps attributes for; the values are the caller's.
enum controlType : int { UnknownControl = 0 };

// Attributes of one control of a table row.
struct QControlAttribute {
    bool m_bFlag = false;
    long long m_value = 0;
    bool m_bState = false;
    bool m_bVisible = true;
    std::string m_text;
    controlType m_type = UnknownControl;
};

// A per-row map from widgets to their control attributes; owns the attributes.
class QChunkControl
{
public:
    QChunkControl() = default;
    ~QChunkControl();
    QChunkControl(const QChunkControl&) = delete;
    QChunkControl& operator=(const QChunkControl&) = delete;

    // A fresh attribute record of the type for the widget (nothing for null).
    void addControl(QWidget* widget, controlType type);
    QControlAttribute* getControlAttribute(QWidget* widget) const;

private:
    std::map<QWidget*, QControlAttribute*> m_controls;
};

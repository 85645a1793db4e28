/*
 * Adapts the player dialog to the list's interface: calls go straight to the dialog, while its
 * next and previous signals come back through two stored callbacks.
 */
#include "VEPlayerPreview.h"

#include <utility>

#include "QVEPlayerDlg.h"

namespace
{

class VEPlayerPreview : public IVEPlayerDlg
{
public:
    explicit VEPlayerPreview(QWidget* parent) : m_dlg(parent)
    {
        // The list's navigation runs inside the dialog's modal loop, on the same thread.
        QObject::connect(&m_dlg, &QVEPlayerDlg::emitNextFile, &m_dlg, [this] {
            // Read at each signal, so callbacks set after construction take effect; calling an
            // empty std::function would throw.
            if (m_next)
                m_next();
        });
        QObject::connect(&m_dlg, &QVEPlayerDlg::emitPreFile, &m_dlg, [this] {
            if (m_previous)
                m_previous();
        });
    }

    void setVideoFile(QString path, VEEditConfig config, unsigned int width, unsigned int height,
                      unsigned int reserved) override
    {
        m_dlg.setVideoFile(path, config, width, height, reserved);
    }
    void setPlayFileName(QString name) override { m_dlg.setPlayFileName(name); }
    void setNavigation(std::function<void()> next, std::function<void()> previous) override
    {
        m_next = std::move(next);
        m_previous = std::move(previous);
    }
    int exec() override { return m_dlg.exec(); }

private:
    // A member with a Qt parent: this object has to be deleted before that parent, which would
    // otherwise delete the dialog itself.
    QVEPlayerDlg m_dlg;
    std::function<void()> m_next;
    std::function<void()> m_previous;
};

} // namespace

IVEPlayerDlg* createVEPlayerPreview(QWidget* parent)
{
    return new VEPlayerPreview(parent);
}

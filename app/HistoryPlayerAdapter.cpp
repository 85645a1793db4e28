/*
 * Opens QPlayDlg for the History window through the HistoryPlayer interface: a wrapper owns the
 * dialog and forwards calls to it, and a registered factory makes one wrapper per request.
 */
#include "HistoryPlayerAdapter.h"

#include "HistoryPlayer.h"
#include "QPlayDlg.h"

namespace
{
class PlayDlgHistoryPlayer : public HistoryPlayer
{
public:
    PlayDlgHistoryPlayer(QWidget* parent, Step previous, Step next) : m_dlg(parent)
    {
        // The dialog is also the context object, so the connections and the stored steps end with
        // it.
        QObject::connect(&m_dlg, &QPlayDlg::emitPreFile, &m_dlg, std::move(previous));
        QObject::connect(&m_dlg, &QPlayDlg::emitNextFile, &m_dlg, std::move(next));
    }
    void setPlayFileName(const QString& title) override { m_dlg.setPlayFileName(title); }
    void setPlayFile(const QString& path) override { m_dlg.setPlayFile(path); }
    int exec() override { return m_dlg.exec(); }

private:
    QPlayDlg m_dlg;
};
} // namespace

void installHistoryPlayer()
{
    HistoryPlayer::setFactory(
        [](QWidget* parent, HistoryPlayer::Step previous, HistoryPlayer::Step next) {
            return std::unique_ptr<HistoryPlayer>(
                new PlayDlgHistoryPlayer(parent, std::move(previous), std::move(next)));
        });
}

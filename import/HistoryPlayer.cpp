#include "HistoryPlayer.h"

namespace
{

// Set once at start-up (and by tests) on the UI thread, read there only.
HistoryPlayer::Factory& factory()
{
    static HistoryPlayer::Factory f;
    return f;
}

} // namespace

void HistoryPlayer::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<HistoryPlayer> HistoryPlayer::create(QWidget* parent, Step previous, Step next)
{
    if (!factory())
        return nullptr;
    return factory()(parent, std::move(previous), std::move(next));
}

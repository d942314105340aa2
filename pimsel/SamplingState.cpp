#include "SamplingState.h"

#include <QTimer>

namespace pimsel {

SamplingState::State SamplingState::next(State state, Event event)
{
    if (state == State::Starting)
        return event == Event::StartUpDone ? State::Running : State::Starting;
    switch (event) {
    case Event::StartUpDone: return state;
    // From either suspension the user's Ctrl turns sampling on, so that it can
    // run while the window is rolled up.
    case Event::TogglePause: return state == State::Running ? State::Paused : State::Running;
    case Event::Minimise: return state == State::Paused ? State::Paused : State::Minimised;
    case Event::RollUp: return state == State::Paused ? State::Paused : State::RolledUp;
    // Either way back resumes either suspension.
    case Event::Restore:
    case Event::RollDown: return state == State::Paused ? State::Paused : State::Running;
    }
    return state;
}

SamplingState::SamplingState(QObject *parent)
    : QObject(parent)
    , timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, &SamplingState::tick);
}

void SamplingState::handle(Event event)
{
    state_ = next(state_, event);
    // Starting the running timer again would only delay its next tick.
    if (frozen())
        timer_->stop();
    else if (!timer_->isActive())
        timer_->start();
}

} // namespace pimsel

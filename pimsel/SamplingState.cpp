#include "SamplingState.h"

#include <QTimer>

#include <algorithm>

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
    timer_->setInterval(Interval);
    // Never early, so that two ticks are always at least 50 ms apart.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &SamplingState::timeout);
}

void SamplingState::wakeOnMotion(
    std::function<void()> awaitMotion, std::function<bool()> takeMotion)
{
    awaitMotion_ = std::move(awaitMotion);
    takeMotion_ = std::move(takeMotion);
}

void SamplingState::handle(Event event)
{
    const bool wasFrozen = frozen();
    state_ = next(state_, event);
    if (frozen()) {
        timer_->stop();
        // Reports wake nothing while sampling is off, but they keep coming.
        if (wokenByMotion())
            awaitMotion();
        return;
    }
    // Starting the running timer again would only delay its next tick.
    if (!wasFrozen)
        return;
    // The pointer may have moved while sampling was off: the first tick
    // looks, as the plain timer's would.
    moved_ = true;
    timer_->start(Interval);
}

void SamplingState::pointerMoved()
{
    awaiting_ = false;
    moved_ = true;
    if (!wokenByMotion() || frozen() || timer_->isActive())
        return;
    const qint64 since = sinceTick_.isValid() ? sinceTick_.elapsed() : Interval;
    timer_->start(static_cast<int>(std::max<qint64>(0, Interval - since)));
}

void SamplingState::awaitMotion()
{
    if (awaiting_)
        return;
    awaiting_ = true;
    awaitMotion_();
}

void SamplingState::timeout()
{
    if (wokenByMotion()) {
        const bool moved = takeMotion_() || moved_;
        moved_ = false;
        awaiting_ = false;
        if (!moved) {
            timer_->stop(); // the pointer rests
            awaitMotion();
            return;
        }
        if (timer_->interval() != Interval)
            timer_->start(Interval); // after a first tick that came early
    }
    sinceTick_.start();
    emit tick();
}

} // namespace pimsel

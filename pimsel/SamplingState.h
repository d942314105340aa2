#pragma once

#include <QObject>

class QTimer;

namespace pimsel {

// Whether the sampler samples, and the 50 ms timer that ticks exactly while
// it does. Minimising and rolling up suspend sampling; the user's pause
// (Ctrl) stops it until the user resumes it, so that restoring or rolling
// down a paused window leaves it paused.
class SamplingState final : public QObject {
    Q_OBJECT
public:
    enum class State {
        Starting, // the window is being created
        Running, // sampling at every tick
        Paused, // stopped by the user
        Minimised, // suspended by minimising; restoring resumes
        RolledUp, // suspended by rolling up; rolling down resumes
    };
    enum class Event { StartUpDone, TogglePause, Minimise, Restore, RollUp, RollDown };

    // The state after event. While starting, only the end of start-up counts.
    [[nodiscard]] static State next(State state, Event event);

    // Starts in Starting with the timer off; tick() is emitted at every
    // timeout. The timer is a child of this object, named "Timer1".
    explicit SamplingState(QObject *parent = nullptr);

    void handle(Event event);

    [[nodiscard]] State state() const { return state_; }
    // Timer ticks do nothing; the timer is off.
    [[nodiscard]] bool frozen() const { return state_ != State::Running; }
    // Sampling resumes after minimising or rolling up.
    [[nodiscard]] bool samplingWanted() const
    {
        return state_ == State::Running || state_ == State::Minimised || state_ == State::RolledUp;
    }

signals:
    void tick();

private:
    State state_ = State::Starting;
    QTimer *timer_;
};

} // namespace pimsel

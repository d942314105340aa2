#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTimer;

namespace pimsel {

// Whether the sampler samples, and the 50 ms timer that ticks while it does.
// Minimising and rolling up suspend sampling; the user's pause (Ctrl) stops
// it until the user resumes it, so that restoring or rolling down a paused
// window leaves it paused.
//
// Where the platform reports pointer motion, the timer runs only while the
// pointer moves: the first report after a rest ticks at once (or as soon as
// 50 ms have passed since the last tick), the timer then ticks every 50 ms,
// taking the motion that came meanwhile, and the first timeout that finds
// none stops it without ticking. So a resting pointer costs nothing, and a
// moving one is looked at every 50 ms as by the plain timer. Elsewhere the
// timer ticks every 50 ms while sampling.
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

    static constexpr int Interval = 50; // ms between ticks

    // The state after event. While starting, only the end of start-up counts.
    [[nodiscard]] static State next(State state, Event event);

    // Starts in Starting with the timer off; tick() is emitted at every
    // timeout. The timer is a child of this object, named "Timer1".
    explicit SamplingState(QObject *parent = nullptr);

    void handle(Event event);

    // Switches to waking on motion reports (before the end of start-up):
    // awaitMotion asks the platform for the next report, which comes to
    // pointerMoved, possibly from within awaitMotion; takeMotion tells
    // whether the pointer moved since the last report or take.
    void wakeOnMotion(std::function<void()> awaitMotion, std::function<bool()> takeMotion);
    // A motion report; also called when the program itself moved the pointer.
    void pointerMoved();
    [[nodiscard]] bool wokenByMotion() const { return static_cast<bool>(awaitMotion_); }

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
    void timeout();
    void awaitMotion();

    State state_ = State::Starting;
    QTimer *timer_;
    std::function<void()> awaitMotion_; // empty: the timer ticks all the time
    std::function<bool()> takeMotion_;
    bool moved_ = false; // a report came since the last tick
    bool awaiting_ = false; // a report is asked for
    QElapsedTimer sinceTick_;
};

} // namespace pimsel

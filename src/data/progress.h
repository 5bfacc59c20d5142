#pragma once
// How a long task (a gateway command, a generation, a storage, an import) tells a screen
// what it is doing: before each step it reports the step's text and its count, and the
// screen answers whether the task may go on. Widget-free: the window that shows the steps
// lives with the screens.

#include <QString>
#include <functional>

namespace parlo {

// One step of a long task.
struct TaskStep {
    QString Text;         // what is being done, in French, with its count ("Envoi du bloc 3 sur 12...")
    int Done = 0;         // steps done so far
    int Total = 0;        // number of steps; 0 when unknown
    bool CanStop = false; // true only while stopping leaves nothing stored and nothing sent
    bool Finished = false; // the work is over: what follows are the task's result dialogs
};

// Told before each step; answers false when the user asked to stop. A task heeds the
// answer only for steps it reported with CanStop.
using TaskProgress = std::function<bool(const TaskStep& Step)>;

// Reports a step (nothing without a callback); false when the user asked to stop a step
// that can stop.
inline bool ReportStep(const TaskProgress& Progress, const TaskStep& Step)
{
    return !Progress || Progress(Step) || !Step.CanStop;
}

// Tells the screen that the work is over, before the task shows its result.
inline void ReportFinished(const TaskProgress& Progress)
{
    if (Progress) {
        TaskStep step;
        step.Finished = true;
        Progress(step);
    }
}

// Raised by a task whose user stopped it at a step that could stop: nothing was stored
// and nothing sent.
struct TaskStopped {};

} // namespace parlo

/*
 * Task actions on a task instance. All but requestCompletion have empty bodies. requestCompletion
 * records the instance's id in app.completeRequestInstanceId.
 */
#include "app/task_actions.h"

#include "app/app.h"

namespace taskops {

void startTask(App&, const TaskInstance&) {}
void stopTaskTimer(App&, const TaskInstance&) {}
void undoCompletion(App&, const TaskInstance&) {}
void skipTask(App&, const TaskInstance&) {}
void postponeTask(App&, const TaskInstance&, const std::string&) {}
void completeTaskWithAmount(App&, const TaskInstance&, long long, bool, std::string) {}
void requestCompletion(App& app, const TaskInstance& instance) {
    app.completeRequestInstanceId = instance.id;
}
void drawTaskContextMenu(App&, const TaskInstance&) {}

}  // namespace taskops

#include "actors/WayPoint.hpp"

#include "actors/DiamondScript.hpp"
#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "screens/Ui.hpp"

#include <glm/geometric.hpp>

COIL_REGISTER_COMPONENT(WayPoint)

void WayPoint::Reflect(platform::TypeBuilder<WayPoint>& t) {
    t.field("waypoints", &WayPoint::waypoints)
        .field("waypointHolder", &WayPoint::waypointHolder)
        .field("target", &WayPoint::target)
        .field("index", &WayPoint::index)
        .field("speed", &WayPoint::speed)
        .field("isLadderLevel", &WayPoint::isLadderLevel)
        .field("minDistance", &WayPoint::minDistance);
}

void WayPoint::Start() {
    waypoints.clear();
    if (platform::GameObject* holder = waypointHolder.get()) {
        for (platform::GameObject* point : holder->children()) {
            waypoints.emplace_back(point);
        }
    }
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->snakeBodyFollowSpeed = isLadderLevel ? kLadderBodySpeed : speed;
        target = gm->snakeHead;
    }
    if (!isLadderLevel) {
        if (DiamondScript* end = DiamondScript::instance.get()) {
            if (platform::GameObject* b = end->blocker.get()) {
                b->SetActive(false);
            }
        }
    }
    if (Ui* ui = Ui::instance.get()) {
        if (platform::GameObject* stick = ui->joystickCanvas.get()) {
            stick->SetActive(false);
        }
    }
    if (platform::GameObject* head = target.get()) {
        if (auto* body = head->GetComponent<platform::Rigidbody>()) {
            body->setConstraints(platform::RigidbodyConstraints::FreezeRotation);
        }
    }
}

void WayPoint::Update() {
    if (DiamondScript* end = DiamondScript::instance.get(); end && end->isCameraPosChange) {
        return;
    }
    platform::GameObject* head = target.get();
    if (!head || waypoints.empty()) {
        // Nothing to carry, or nowhere to go: a ladder ride hands steering straight back.
        Arrive();
        return;
    }
    const int last = static_cast<int>(waypoints.size()) - 1;
    if (index < 0 || index > last) {
        index = index < 0 ? 0 : last;
    }
    platform::GameObject* point = waypoints[static_cast<std::size_t>(index)].get();
    if (!point) {
        // A point removed during the ride is skipped; the last one gone ends the ride here.
        if (index < last) {
            ++index;
        } else {
            Arrive();
        }
        return;
    }
    const glm::vec3 goal = point->position();
    const glm::vec3 at = head->position();
    if (glm::distance(at, goal) > minDistance) {
        head->setPosition(platform::moveTowards(at, goal, speed * platform::Time::deltaTime()));
        head->LookAt(goal);
        return;
    }
    head->setPosition(goal);
    if (index < last) {
        ++index;
    } else {
        Arrive();
    }
}

// The last point: a ladder ride gives steering back and ends; a finish ride keeps the head
// there. The stick that the ride hid comes back with the steering: without it the returned
// steering would read nothing and the snake would stand at the foot of the ladder for good.
void WayPoint::Arrive() {
    if (!isLadderLevel) {
        return;
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->iscontrollsDisabled = false;
    }
    if (Ui* ui = Ui::instance.get()) {
        if (platform::GameObject* stick = ui->joystickCanvas.get()) {
            stick->SetActive(true);
        }
    }
    setEnabled(false);
}

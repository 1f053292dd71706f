/*
 * Puts each click on an entity of its own, so none overwrites another.
 */
#include "client/table_ui/InputManager.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"

void InputManager::Click(ButtonType type) {
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddButtonClick(type);
}

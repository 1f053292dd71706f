/*
 * Registers for dealer image changes on awaking and swaps the sprite when one arrives. A number
 * outside the sprite list keeps the current picture.
 */
#include "client/table_ui/DealerManager.h"

#include "client/ecs/Contexts.h"
#include "platform/engine/Image.h"

void DealerManager::Awake() {
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddAnyDealerImageListener(this);
}

void DealerManager::OnAnyDealerImage(TeenPattiEntity*, int value) {
  if (dealerImage == nullptr || value < 0 || value >= static_cast<int>(dealerSprites.size())) return;
  dealerImage->SetSprite(dealerSprites[static_cast<std::size_t>(value)]);
}

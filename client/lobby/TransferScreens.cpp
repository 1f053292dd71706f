// The chip transfer form and the list of pending transfers.
#include <string>

#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbyWidgets.h"
#include "client/lobby/PendingRequestItemView.h"
#include "client/lobby/PendingRequests.h"
#include "client/lobby/SendPointsHandler.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/VerticalLayout.h"

namespace lobbyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::kGold;
using screenkit::Stretched;
using screenkit::Text;

// The list panel is centred on x = 640 as well: 220 + 840 / 2.
constexpr float kListX = 220, kListY = 90, kListW = 840, kListH = 540;

// Builds one transfer row and hands its labels and buttons to the view. It is placed at 0, 0
// because the container's vertical layout arranges the rows.
PendingRequestItemView& Row(engine::Engine& engine, engine::Object& container) {
  // Equals the inner width of the list: the box is kListW - 60 = 780 wide and the viewport takes
  // 20 off, leaving 760.
  const float w = kListW - 80;
  engine::Image& back = Box(engine, container, "Row", 0, 0, w, 76, kRow, 14);
  engine::Object& o = back.GetObject();
  auto& row = o.AddComponent<PendingRequestItemView>();
  Box(engine, o, "IndexDisc", 14, 16, 44, 44, kGold, 22);
  row.TextIndex = &Text(engine, o, "TextIndex", 14, 16, 44, 44, "", 22, kInk);
  // The message runs from 72 to 472, stopping 12 short of Accept at 760 - 276 = 484.
  row.TextMessage = &Text(engine, o, "TextMessage", 72, 0, w - 360, 76, "", 20, kCream, engine::HAlign::Left);
  row.TextMessage->Block().SetWrap(true);
  row.ButtonAccept = &LocalButton(engine, o, "ButtonAccept", w - 276, 14, 130, 48, "btn_accept", "Accept");
  row.ButtonReject =
      &LocalButton(engine, o, "ButtonReject", w - 138, 14, 124, 48, "btn_reject", "Reject", kDanger);
  // Cancel spans 600 to 746 and overlaps both Accept (484 to 614) and Reject (622 to 746), so a
  // row has room for either that pair or Cancel, not all three.
  row.ButtonCancel =
      &LocalButton(engine, o, "ButtonCancel", w - 160, 14, 146, 48, "transfer_cancel", "Cancel", kSecondary);
  return row;
}

// Each caption is 30 high and sits 30 above its field, as with 198 and 228, so the two touch
// without overlapping.
engine::Label& Caption(engine::Engine& engine, engine::Object& panel, const char* name, float y,
                       const char* key, const char* fallback) {
  return LocalText(engine, panel, name, 390, y, 500, 30, key, fallback, 20, kMuted, engine::HAlign::Left);
}

}  // namespace

SendPointsHandler& BuildSendPoints(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "SendPoints");
  auto& send = root.AddComponent<SendPointsHandler>();
  // Closing through the modal uses the cancel path, which also empties the fields, including the
  // PIN.
  engine::Object& panel =
      Modal(engine, root, 560, 500, "transfer_title", "Send Chips", [&send] { send.OnCancelClick(); });
  Caption(engine, panel, "lblUserId", 198, "transfer_user_id", "Receiver's user id");
  send.InputUserId =
      &Field(engine, panel, "InputUserId", 390, 228, 500, 54, "transfer_user_id_hint", "User id");
  send.InputUserId->characterLimit = 48;
  Caption(engine, panel, "lblPin", 292, "transfer_pin", "Your PIN");
  send.InputPin = &Field(engine, panel, "InputPin", 390, 322, 500, 54, "hint_pin", "PIN");
  send.InputPin->digitsOnly = true;
  send.InputPin->masked = true;
  // Nine digits reach at most 999999999, which fits the 32-bit integer the handler parses.
  send.InputPin->characterLimit = 9;
  Caption(engine, panel, "lblPoints", 386, "transfer_points", "Chips to send");
  send.InputPoints = &Field(engine, panel, "InputPoints", 390, 416, 500, 54, "transfer_points_hint", "Chips");
  send.InputPoints->digitsOnly = true;
  // Ten digits are needed to type the largest 32-bit value, 2147483647, but they also allow bigger
  // numbers; the handler's parser rejects those.
  send.InputPoints->characterLimit = 10;
  send.ButtonSend = &LocalButton(engine, panel, "ButtonSend", 390, 510, 240, 60, "btn_send", "Send");
  send.ButtonSend->onClick.AddListener([&send] { send.OnSendClick(); });
  auto& cancel =
      LocalButton(engine, panel, "ButtonCancel", 650, 510, 240, 60, "transfer_cancel", "Cancel", kSecondary);
  cancel.onClick.AddListener([&send] { send.OnCancelClick(); });
  send.form = &panel;
  panel.SetActive(false);
  return send;
}

PendingRequests& BuildPendingRequests(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "PendingRequests");
  auto& pending = root.AddComponent<PendingRequests>();
  engine::Object& panel = Modal(engine, root, kListW, kListH, "title_pending_requests", "Pending Requests",
                                [&pending] { pending.Close(); });
  pending.Panel = &panel;
  // The box covers y from 170 to 530, and the close button starts at 90 + 540 - 84 = 546, 16 below
  // it.
  engine::Image& listBox = Box(engine, panel, "List", kListX + 30, kListY + 80, kListW - 60, kListH - 180,
                               engine::Color::Rgb(0x0a2a1d), 16);
  engine::Object& viewport = Stretched(engine, listBox.GetObject(), "Viewport");
  // On a stretched object the size is relative to the parent, so -20 makes the viewport 20
  // narrower and lower than the box.
  viewport.transform.size = {-20, -20};
  auto& scroll = viewport.AddComponent<engine::ScrollView>();
  engine::Object& content = engine.CreateObject("Container", &viewport);
  // The anchors span the viewport's full width at y = 0, and the pivot sits on that same edge, so
  // the content hangs from the top and extends downwards. A width of 0 means exactly as wide as
  // the viewport.
  content.transform.anchorMin = {0, 0};
  content.transform.anchorMax = {1, 0};
  content.transform.pivot = {0.5f, 0};
  content.transform.size = {0, 0};
  content.AddComponent<engine::VerticalLayout>().spacing = 8;
  scroll.content = &content;
  pending.Container = &content;
  // Belongs to the list box, not to the scrolled container, so it neither scrolls nor takes a
  // place among the rows.
  engine::Label& empty = LocalText(engine, listBox.GetObject(), "EmptyNote", 0, 0, kListW - 60, kListH - 180,
                                   "pending_empty", "No transfers are waiting.", 22, kMuted);
  empty.GetObject().SetActive(false);
  pending.emptyNote = &empty.GetObject();
  // The explicit return type matters: without it the lambda would deduce a plain value and try to
  // copy the view. Only the engine is captured, as the container comes with each call.
  pending.rowTemplate = [&engine](engine::Object& container) -> PendingRequestItemView& {
    return Row(engine, container);
  };
  auto& close = LocalButton(engine, panel, "btnClose", 520, kListY + kListH - 84, 240, 60, "lobby_close",
                            "Close", kSecondary);
  close.onClick.AddListener([&pending] { pending.Close(); });
  panel.SetActive(false);
  return pending;
}

}  // namespace lobbyui

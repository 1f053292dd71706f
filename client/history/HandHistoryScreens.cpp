/*
 * Builds the hand history dialog and ties its views and buttons to a HandHistoryPanel.
 * BuildHandHistory makes just the component and leaves a build function in it; the first Open runs
 * that function, which calls BuildDialog, which in turn calls Row for each row of a page. The
 * panel receives plain pointers to the views and writes the changing texts itself, so those start
 * empty here. The buttons call back into its Open, Turn and Close.
 */
#include "client/history/HandHistoryScreens.h"

#include <string>

#include "client/history/HandHistoryPanel.h"
#include "client/services/screens/BackKeyDialog.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

namespace historyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::Placed;
using screenkit::Text;

constexpr engine::Color kDialog = engine::Color::Rgb(0x0f3526);
constexpr engine::Color kRow = engine::Color::Rgb(0x14523a);
constexpr engine::Color kSeat = engine::Color::Rgb(0x0b3d2a);
constexpr engine::Color kMuted = engine::Color::Rgb(0xb9c9bf);
constexpr engine::Color kSecondary = engine::Color::Rgb(0xd8d0b8);

// Centred on the 1280 by 720 shade: (1280 - 1180) / 2 = 50 and (720 - 660) / 2 = 30.
constexpr float kDialogX = 50, kDialogY = 30, kDialogW = 1180, kDialogH = 660;
// Rows are 106 + 6 = 112 apart, so the fourth starts at 126 + 3 * 112 = 462 and ends at 568, above
// the footer at 590. A higher row or a fifth one would run into the footer.
constexpr float kRowX = 20, kRowY = 126, kRowW = 1140, kRowH = 106, kRowGap = 6;
// The title column ends at 16 + 250 = 266, just before the seats. Seats are 146 apart, so the
// fifth runs from 860 to 1000 and stops 10 short of the mark at 1140 - 130 = 1010.
constexpr float kTitleW = 250, kSeatX = 276, kSeatW = 140, kSeatGap = 6;
constexpr float kCardW = 34, kCardH = 48;

// The returned struct holds pointers to objects under the dialog and owns none of them.
HandHistoryPanel::RowView Row(engine::Engine& engine, engine::Object& dialog, int index) {
  HandHistoryPanel::RowView row;
  engine::Object& root = Box(engine, dialog, "Row" + std::to_string(index), kRowX,
                             kRowY + index * (kRowH + kRowGap), kRowW, kRowH, kRow, 14)
                             .GetObject();
  row.root = &root;
  // The size of 20 is also the one Fill passes to ShrinkToFit, so change both together.
  row.title = &Text(engine, root, "txtTitle", 16, 8, kTitleW, 30, "", 20, kCream, engine::HAlign::Left);
  row.title->Block().SetBold(true);
  row.time = &Text(engine, root, "txtTime", 16, 40, kTitleW, 26, "", 16, kMuted, engine::HAlign::Left);
  row.pot =
      &Text(engine, root, "txtPot", 16, 70, kTitleW, 30, "", 18, screenkit::kGold, engine::HAlign::Left);
  for (int s = 0; s < HandHistoryPanel::kSeats; ++s) {
    auto& seat = row.seats[static_cast<std::size_t>(s)];
    seat.root = &Box(engine, root, "Seat" + std::to_string(s), kSeatX + s * (kSeatW + kSeatGap), 6, kSeatW,
                     kRowH - 12, kSeat, 10)
                     .GetObject();
    seat.name = &Text(engine, *seat.root, "txtName", 4, 2, kSeatW - 8, 22, "", 15);
    for (int c = 0; c < HandHistoryPanel::kCards; ++c) {
      // Three cards and two gaps of 4 take 3 * 34 + 8 = 110 of the seat's 140, which leaves 15 at
      // each side: the cards start at 15, 53 and 91.
      engine::Image& card =
          Box(engine, *seat.root, "Card" + std::to_string(c),
              (kSeatW - 3 * kCardW - 8) / 2 + c * (kCardW + 4), 26, kCardW, kCardH, engine::kWhite);
      card.preserveAspect = true;
      seat.cards[static_cast<std::size_t>(c)] = &card;
    }
    seat.net = &Text(engine, *seat.root, "txtNet", 4, 70, kSeatW - 8, 22, "", 15);
  }
  // Centred in the row's height at (106 - 44) / 2 = 31. The muted colour lasts until Fill sets the
  // one for the verdict.
  engine::Image& mark = Box(engine, root, "Mark", kRowW - 130, (kRowH - 44) / 2, 118, 44, kMuted, 22);
  row.mark = &mark;
  row.markText = &Text(engine, mark.GetObject(), "txtMark", 0, 0, 118, 44, "", 15, kCream);
  row.markText->Block().SetBold(true);
  return row;
}

// Declared ahead because the build function below calls it before its definition.
void BuildDialog(engine::Engine& engine, engine::Object& root, HandHistoryPanel& history);

}  // namespace

// The build function holds the engine and the root by reference, so both must still exist when the
// panel is first opened.
HandHistoryPanel& BuildHandHistory(engine::Engine& engine, engine::Object& canvas, bool atTable) {
  engine::Object& root = screenkit::Stretched(engine, canvas, "HandHistory");
  auto& history = root.AddComponent<HandHistoryPanel>();
  // Must be set before the first Open: BuildDialog reads it to choose between tabs and a subtitle,
  // and runs just once.
  history.atTable = atTable;
  // The dialog is made when it is first opened: a scene that never shows it pays nothing for it.
  history.build = [&engine, &root](HandHistoryPanel& panel) { BuildDialog(engine, root, panel); };
  return history;
}

namespace {

void BuildDialog(engine::Engine& engine, engine::Object& root, HandHistoryPanel& history) {
  const bool atTable = history.atTable;
  // The shade over the whole screen takes the taps meant for what lies under it.
  engine::Object& panel = Box(engine, root, "Panel", 0, 0, 1280, 720, screenkit::kShade).GetObject();
  panel.AddComponent<engine::Button>();
  history.panel = &panel;
  // Ends in the same Close as the footer button, so both ways out leave the panel in the same
  // state.
  panel.AddComponent<BackKeyDialog>().close = [&history] { history.Close(); };
  engine::Object& dialog =
      Box(engine, panel, "Dialog", kDialogX, kDialogY, kDialogW, kDialogH, kDialog, 24).GetObject();
  screenkit::LocalText(engine, dialog, "Title", 0, 14, kDialogW, 44, "title_hand_history", "Hand History", 30,
                       screenkit::kGold);

  // In the lobby the two tab pointers stay null, which Show allows for.
  if (atTable) {
    // The tabs span 340 to 580 and 600 to 840, evenly about the dialog's middle at 590.
    engine::Image& mine = Box(engine, dialog, "tabMine", kDialogW / 2 - 250, 68, 240, 44, kRow, 22);
    screenkit::LocalText(engine, mine.GetObject(), "Text", 0, 0, 240, 44, "tab_history_mine", "My Hands", 18,
                         screenkit::kFeltDark);
    mine.GetObject().AddComponent<engine::Button>().onClick.AddListener(
        [&history] { history.Open("player"); });
    engine::Image& table = Box(engine, dialog, "tabTable", kDialogW / 2 + 10, 68, 240, 44, kRow, 22);
    screenkit::LocalText(engine, table.GetObject(), "Text", 0, 0, 240, 44, "tab_history_table", "This Table",
                         18, screenkit::kFeltDark);
    table.GetObject().AddComponent<engine::Button>().onClick.AddListener(
        [&history] { history.Open("table"); });
    history.mineTab = &mine;
    history.tableTab = &table;
  } else {
    screenkit::LocalText(engine, dialog, "Subtitle", 0, 72, kDialogW, 36, "tab_history_mine", "My Hands", 20,
                         kMuted);
  }

  for (int r = 0; r < HandHistoryPanel::kRowsPerPage; ++r)
    history.rows[static_cast<std::size_t>(r)] = Row(engine, dialog, r);
  // One label serves for both the loading and the no-hands text. It lies across the second row,
  // which is hidden whenever the list is empty.
  history.empty = &Text(engine, dialog, "txtEmpty", 0, 300, kDialogW, 40, "", 22, kMuted);

  // 660 - 70 = 590; the buttons are 52 high and end at 642, inside the dialog.
  const float footer = kDialogH - 70;
  history.previous = &screenkit::LocalButton(engine, dialog, "btnPrevious", 40, footer, 200, 52,
                                             "btn_history_previous", "Newer", kSecondary);
  // The list runs from newest to oldest, so a step back towards page 0 leads to newer hands.
  history.previous->onClick.AddListener([&history] { history.Turn(-1); });
  history.page = &Text(engine, dialog, "txtPage", 260, footer, 300, 52, "", 18, kCream);
  history.next = &screenkit::LocalButton(engine, dialog, "btnNext", 580, footer, 200, 52, "btn_history_next",
                                         "Older", kSecondary);
  history.next->onClick.AddListener([&history] { history.Turn(1); });
  screenkit::LocalButton(engine, dialog, "btnClose", kDialogW - 240, footer, 200, 52, "btn_close", "Close")
      .onClick.AddListener([&history] { history.Close(); });
  // Left hidden, as Open shows the panel itself once the build function returns.
  panel.SetActive(false);
}

}  // namespace

}  // namespace historyui

// The "TeenPatti" scene: one table. The felt with its rail, the dealer at its head and the pot in the middle;
// five seats, the local player's at the bottom centre; the table information, the countdown banner, the
// waiting panel and, over everything until the player sits down, the boot selection.
#include <array>
#include <string>

#include "client/frame/GameController.h"
#include "client/history/HandHistoryPanel.h"
#include "client/history/HandHistoryScreens.h"
#include "client/history/ShuffleCheck.h"
#include "client/scenes/SceneKit.h"
#include "client/scenes/Scenes.h"
#include "client/scenes/TablePlayControls.h"
#include "client/services/language/LanguageText.h"
#include "client/services/screens/BackKeyDialog.h"
#include "client/table/TableTexts.h"
#include "client/table_ui/BootAmountManager.h"
#include "client/table_ui/CountDownManager.h"
#include "client/table_ui/CountDownView.h"
#include "client/table_ui/DealerChangeHandler.h"
#include "client/table_ui/DealerManager.h"
#include "client/table_ui/GameInfoHandler.h"
#include "client/table_ui/MySlotTextBinder.h"
#include "client/table_ui/PicturePainter.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/PotLimitTextBinder.h"
#include "client/table_ui/StartDistributeCardManager.h"
#include "client/table_ui/TableArt.h"
#include "client/table_ui/TableCodeView.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"

namespace scenes {
namespace {

using engine::Color;

// This one is given without a second argument, unlike the constant of the same name used for the
// table controls.
constexpr Color kPanel = Color::Rgb(0x0d3324);
constexpr Color kTurn = Color::Rgb(0x3ddc84);
constexpr Color kGlow = Color::Rgb(0xffe066);
constexpr Color kPill = Color::Rgb(0x000000, 150);
constexpr Color kHoldPlate = Color::Rgb(0x8a5a00, 235);

// Seats are placed by their centres, so half of this size is taken off to get the top left corner.
// Seat 0 at 640, 628 becomes 525, 553 and ends at y 703. The positions inside a seat are fixed
// numbers and don't follow a change made here.
constexpr float kSeatW = 230, kSeatH = 150;
// Seat centres by seat index: 0 is the local player's, then around the table.
constexpr std::array<std::array<float, 2>, 5> kSeatCentres = {{
    {640, 628},
    {190, 470},
    {270, 178},
    {1010, 178},
    {1090, 470},
}};

// A label localised from the language list when the scene starts.
engine::Label& Localised(engine::Engine& engine, engine::Object& parent, const char* name, float x, float y,
                         float w, float h, const char* key, const char* english, int size = 20,
                         Color color = scenekit::kCream, engine::HAlign align = engine::HAlign::Center) {
  // Localised already here, so that a label under an object hidden until later never shows the default.
  engine::Label& label =
      scenekit::Text(engine, parent, name, x, y, w, h, tabletexts::Get(key, english), size, color, align);
  // The component needs the same key and fallback as the lookup above, because it sets the text
  // again at scene start and would otherwise replace it with something else.
  auto& text = label.GetObject().AddComponent<LanguageText>();
  text.key = key;
  text.defaultValue = english;
  return label;
}

// Unlike Localised, this creates the button with the English text and leaves the translation to
// the LanguageText component. It therefore suits buttons whose object is active when the scene
// starts.
engine::Button& LocalisedButton(engine::Engine& engine, engine::Object& parent, const char* name, float x,
                                float y, float w, float h, const char* key, const char* english,
                                Color color = scenekit::kGold) {
  engine::Button& button = scenekit::TextButton(engine, parent, name, x, y, w, h, english, color);
  // The label is found by the child name "Text" that scenekit::TextButton gives it, and the result
  // is used unchecked, so that name has to stay.
  auto& text = button.GetObject().Find("Text")->AddComponent<LanguageText>();
  text.key = key;
  text.defaultValue = english;
  return button;
}

// Places the dealer's picture around x 640, the middle of the table, and a row of small choices to
// its right. The art must hold at least one dealer, since the first one is shown from the start.
void Dealer(engine::Engine& engine, engine::Object& table, GameController& controller, TableArt& art) {
  engine::Object& dealer = scenekit::Placed(engine, table, "Dealer", 592, 34, 96, 96);
  auto& picture = dealer.AddComponent<engine::Image>();
  picture.SetSprite(art.dealers.front());
  picture.raycastTarget = false;
  auto& manager = dealer.AddComponent<DealerManager>();
  manager.dealerImage = &picture;
  manager.dealerSprites = art.dealers;
  controller.refs.dealerView = &dealer;
  // The dealer choices beside the dealer: each asks the table for its dealer.
  engine::Object& choices = scenekit::Placed(engine, table, "DealerChoices", 700, 62, 120, 40);
  // The choice pictures are indexed by dealer, so there must be at least as many of them as
  // dealers. Choices sit 40 apart, so the 120 wide row has room for three, at 0, 40 and 80.
  for (int i = 0; i < static_cast<int>(art.dealers.size()); ++i) {
    engine::Object& choice =
        scenekit::Placed(engine, choices, "btnDealer" + std::to_string(i), static_cast<float>(i) * 40, 0,
                         TableArt::kDealerChoiceSize, TableArt::kDealerChoiceSize);
    choice.AddComponent<engine::Image>().SetSprite(art.dealerChoices[static_cast<std::size_t>(i)]);
    auto& handler = choice.AddComponent<DealerChangeHandler>();
    handler.dealerNumber = i;
    // The lambda refers to the component itself and not to the loop's local name for it, so it
    // stays valid after the iteration ends. Each button thus keeps its own dealer number.
    choice.AddComponent<engine::Button>().onClick.AddListener([&handler] { handler.OnClick(); });
  }
}

void Pot(engine::Engine& engine, engine::Object& table, GameController& controller) {
  // The pill is the label's own, so that it goes with the label when the pot is hidden.
  engine::Object& pot = scenekit::Box(engine, table, "PotAmount", 560, 282, 160, 46, kPill, 23).GetObject();
  // The label shares the pill's object and starts without text; the controller gets a pointer to
  // it for the amounts.
  auto& label = pot.AddComponent<engine::Label>();
  label.Block().SetFontSize(26);
  label.Block().SetColor(scenekit::kGold);
  label.Block().SetAlignment(engine::HAlign::Center, engine::VAlign::Middle);
  controller.potAmount = &label;
  // The limit is a separate child of the table, so hiding the pot doesn't hide it. Its text comes
  // from the binder, and no pointer to it is kept here.
  scenekit::Text(engine, table, "PotLimit", 500, 334, 280, 26, "", 17, scenekit::kCream)
      .GetObject()
      .AddComponent<PotLimitTextBinder>();
}

// Builds one seat from back to front, as later children are drawn over earlier ones, then gathers
// pointers to its parts in a PlayerViewHolder. The index must be 0 to 4. For index 1, the centre
// 190, 470 gives a top left corner of 75, 395.
PlayerViewHolder& Seat(engine::Engine& engine, engine::Object& seats, int index, TableArt& art) {
  const auto& centre = kSeatCentres[static_cast<std::size_t>(index)];
  engine::Object& seat = scenekit::Placed(engine, seats, "Seat" + std::to_string(index),
                                          centre[0] - kSeatW / 2, centre[1] - kSeatH / 2, kSeatW, kSeatH);
  auto& group = seat.AddComponent<engine::CanvasGroup>();
  // A new seat has no player yet, so it starts with the look of an empty one.
  group.alpha = PlayerViewHolder::kEmptyAlpha;
  // The seat takes taps, so that the local seat's "See Cards" under it can be tapped; nothing that
  // reacts to taps lies beneath a seat.
  group.blocksInput = true;
  // Glow, ring, frame and picture share the centre 59, 59: 4 plus 55, 9 plus 50, 15 plus 44 and 19
  // plus 40 all give 59. A corner radius of half the size makes the first three round. The frame
  // covers the middle of the ring, so a band 6 wide shows.
  engine::Image& glow = scenekit::Box(engine, seat, "Glow", 4, 4, 110, 110, kGlow, 55);
  engine::Image& ring = scenekit::Box(engine, seat, "Progress", 9, 9, 100, 100, kTurn, 50);
  // Radial filling lets the ring run down around the picture as its fill amount changes.
  ring.fillMethod = engine::FillMethod::Radial;
  scenekit::Box(engine, seat, "Frame", 15, 15, 88, 88, scenekit::kGold, 44);
  engine::Image& picture = scenekit::Box(engine, seat, "ProfilePic", 19, 19, 80, 80, engine::kWhite);
  picture.SetSprite(art.avatar);
  // The crown is centred on the picture too, 39 plus 20 being 59, and its negative y lets it stick
  // out above the seat.
  engine::Image& crown = scenekit::Box(engine, seat, "Crown", 39, -12, 40, 28, engine::kWhite);
  crown.SetSprite(art.crown);
  scenekit::Box(engine, seat, "NamePlate", 0, 106, 118, 44, kPill, 10);
  engine::Label& name = scenekit::Text(engine, seat, "Name", 2, 106, 114, 22, "", 16, scenekit::kCream);
  engine::Label& chips = scenekit::Text(engine, seat, "Chips", 2, 127, 114, 22, "", 16, scenekit::kGold);
  engine::Object& cardSlots = scenekit::Placed(engine, seat, "Cards", 118, 6, 112, 90);
  std::vector<engine::Image*> cards;
  // The cards overlap like a fan, at x 0, 24 and 48, with each later card over the one before. The
  // vector keeps the same order, so index 0 is the leftmost card.
  for (int k = 0; k < 3; ++k) {
    engine::Image& card =
        scenekit::Box(engine, cardSlots, "Card" + std::to_string(k), static_cast<float>(k) * 24, 0,
                      PicturePainter::kCardWidth, PicturePainter::kCardHeight, engine::kWhite);
    // Cards start face down and hidden, so one that is switched on before it gets a face shows its
    // back.
    card.SetSprite(art.back);
    card.GetObject().SetActive(false);
    cards.push_back(&card);
  }
  engine::Object& plate =
      scenekit::Box(engine, seat, "ActionPlate", 122, 104, 104, 24, kPill, 12).GetObject();
  engine::Label& action = scenekit::Text(engine, plate, "LastAction", 0, 0, 104, 24, "", 15, engine::kWhite);
  // The label is a child of the plate, so it is hidden with it. Showing an action needs the plate
  // switched on as well as the text set.
  plate.SetActive(false);
  engine::Object& seen =
      scenekit::Box(engine, seat, "SeeCard", 138, 130, 72, 20, scenekit::kGold, 10).GetObject();
  // The child must keep the name "Text": the table controls look it up on the local seat to turn
  // "Seen" into "See Cards".
  Localised(engine, seen, "Text", 0, 0, 72, 20, "lbl_seen", "Seen", 13, scenekit::kFeltDark);
  // Only an empty holder at this point. The table controls put the spark emitter inside it later
  // and move it behind the picture.
  engine::Object& particles = scenekit::Placed(engine, seat, "WinParticles", 0, 0, kSeatW, kSeatH);
  // Over everything of the picture while the seat is held for a player whose connection broke.
  engine::Object& hold = scenekit::Placed(engine, seat, "HoldMark", 0, 0, kSeatW, kSeatH);
  // The shade has the same rectangle as the gold frame, so it darkens the frame and the picture
  // but leaves the ring around them clear.
  scenekit::Box(engine, hold, "Shade", 15, 15, 88, 88, Color::Rgb(0x000000, 190), 44);
  engine::Label& holdSeconds =
      scenekit::Text(engine, hold, "Seconds", 15, 26, 88, 44, "", 32, scenekit::kGold);
  Localised(engine, hold, "Unit", 15, 66, 88, 20, "seat_hold_unit", "seconds", 13, scenekit::kCream);
  // The plate is wider than the picture and starts left of the seat, at -21, to be centred on 59.
  // On seat 1, whose left edge is at 75, it begins at 54 and so still fits on the canvas.
  engine::Object& holdPlate =
      scenekit::Box(engine, hold, "Plate", -21, -16, 160, 26, kHoldPlate, 13).GetObject();
  Localised(engine, holdPlate, "Text", 0, 0, 160, 26, "msg_reconnecting", "Reconnecting…", 15,
            engine::kWhite);

  // The holder is filled only with parts that live inside this seat, apart from the default
  // picture, which comes from the shared art.
  auto& view = seat.AddComponent<PlayerViewHolder>();
  view.userName = &name;
  view.playerLastAction = &action;
  view.playerChips = &chips;
  view.progress = &ring;
  view.cards = cards;
  view.profilePic = &picture;
  view.seeCardButton = &seen;
  view.crownImage = &crown.GetObject();
  view.winningParticles = &particles;
  view.glowEffect = &glow.GetObject();
  // The avatar is kept as the default besides being shown now, so that the picture can go back to
  // it after another one was set.
  view.defaultPicture = art.avatar;
  view.holdMark = &hold;
  view.holdSeconds = &holdSeconds;
  // These parts show a state that no seat has at the start. The cards and the action plate were
  // hidden above, and the name and chips need no hiding because their text is empty.
  for (engine::Object* hidden :
       {&glow.GetObject(), &ring.GetObject(), &crown.GetObject(), &seen, &particles, &hold})
    hidden->SetActive(false);
  return view;
}

// The slot order is the index order of the seat centres, and other code depends on it: slot 0 is
// treated as the local player's. The parent is stretched over the table, so seat centres can be
// given in table coordinates.
void Seats(engine::Engine& engine, engine::Object& table, GameController& controller, TableArt& art) {
  engine::Object& seats = scenekit::Stretched(engine, table, "Seats");
  // Clearing first keeps the number of slots at five whatever the list held before.
  controller.slots.clear();
  for (int i = 0; i < 5; ++i)
    controller.slots.push_back(&Seat(engine, seats, i, art));
}

// Sets up what dealing needs: the place cards start from, a hidden card to copy, the deck and the
// component that deals. It has to run before the table controls, which store their popup template
// in the configs made here.
void Dealing(engine::Engine& engine, engine::Object& canvas, engine::Object& table,
             GameController& controller, TableArt& art) {
  // The starting place is centred on x 640 and begins at y 120, just under the dealer's picture,
  // so cards appear to leave the dealer's hands.
  engine::Object& spawn = scenekit::Placed(engine, table, "CardSpawn", 608, 120, 64, 90);
  controller.cardSpawnPosition = &spawn;
  engine::Object& configsObject = engine.CreateObject("TableConfigs", &canvas);
  auto& configs = configsObject.AddComponent<TeenPattiConfigs>();
  engine::Image& flying = scenekit::Box(engine, configsObject, "FlyingCard", 0, 0, PicturePainter::kCardWidth,
                                        PicturePainter::kCardHeight, engine::kWhite);
  flying.SetSprite(art.back);
  // A flying card crosses seats and buttons and must not take their taps.
  flying.raycastTarget = false;
  flying.GetObject().SetActive(false);
  configs.Card = &flying.GetObject();
  configs.backCard = art.back;
  controller.configs = &configs;
  // The controller keeps a pointer into the shared art and not a deck of its own, so the art has
  // to outlive the controller.
  controller.cards = &art.deck;
  engine.CreateObject("CardDealer", &canvas).AddComponent<StartDistributeCardManager>();
}

// Builds the panel from a small list of rows, and a button that brings it back after it was
// closed. The values start empty and are filled through the components that get the labels.
void TableInfo(engine::Engine& engine, engine::Object& canvas) {
  engine::Image& panelBox = scenekit::Box(engine, canvas, "TableInfo", 14, 566, 236, 140, kPanel, 14);
  engine::Object& panel = panelBox.GetObject();
  Localised(engine, panel, "Title", 12, 4, 180, 24, "title_table_info", "Table Info", 18, scenekit::kGold,
            engine::HAlign::Left);
  struct Row {
    const char* name;
    const char* key;
    const char* english;
  };
  // The order matters, because the labels are handed out below by position. A row put in the
  // middle would shift the values that follow it.
  const std::array<Row, 5> rows = {{{"Boot", "lbl_boot", "Boot"},
                                    {"MaxBet", "lbl_max_bet", "Max bet"},
                                    {"PotLimit", "lbl_pot_limit_info", "Pot limit"},
                                    {"MaxBlinds", "lbl_max_blinds", "Max blinds"},
                                    {"Seat", "lbl_seat_number", "Seat"}}};
  std::array<engine::Label*, 5> values{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows start at 28 and are 21 high, so the fifth begins at 112 and ends at 133, inside the
    // panel's 140. A sixth would end at 154 and need a taller panel.
    const float y = 28 + static_cast<float>(i) * 21;
    // The joined name is a temporary that lives until the end of the statement, so the pointer
    // from c_str() holds for the whole call.
    Localised(engine, panel, (std::string(rows[i].name) + "Caption").c_str(), 12, y, 130, 21, rows[i].key,
              rows[i].english, 15, scenekit::kCream, engine::HAlign::Left);
    values[i] = &scenekit::Text(engine, panel, std::string(rows[i].name) + "Value", 126, y, 98, 21, "", 15,
                                scenekit::kGold, engine::HAlign::Right);
  }
  // The seat number is filled by its own binder, which is why the info handler gets only the first
  // four labels.
  values[4]->GetObject().AddComponent<MySlotTextBinder>();
  auto& info = panel.AddComponent<GameInfoHandler>();
  info.panel = &panel;
  info.txtBootAmount = values[0];
  info.txtMaxBet = values[1];
  info.txtPotLimit = values[2];
  info.txtMaxBlinds = values[3];
  engine::Button& close =
      scenekit::TextButton(engine, panel, "btnClose", 204, 6, 24, 24, "×", scenekit::kCream);
  close.onClick.AddListener([&info] { info.Close(); });
  // The open button hangs on the canvas and not in the panel, otherwise it would vanish together
  // with the panel it has to bring back.
  engine::Button& open =
      scenekit::TextButton(engine, canvas, "btnInfo", 14, 666, 40, 40, "i", scenekit::kCream);
  open.onClick.AddListener([&panel] { panel.SetActive(true); });
  // The open button lies inside the panel's rectangle, in its lower left corner, and was created
  // later. Raising the panel covers the button while the panel is open.
  panel.SetAsLastSibling();
}

// The code of a table reached by code, top left, for the player to pass on to friends.
void TableCode(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& pill = scenekit::Box(engine, canvas, "TableCode", 14, 14, 270, 84, kPanel, 14).GetObject();
  Localised(engine, pill, "Caption", 14, 6, 242, 22, "private_code_caption", "Table code for friends", 15,
            scenekit::kCream, engine::HAlign::Left);
  // The view gets its own object as the pill, along with the label for the code. The label ends at
  // x 180 and the copy button starts at 182, so a longer code needs both to be moved.
  auto& view = pill.AddComponent<TableCodeView>();
  view.pill = &pill;
  view.txtCode = &scenekit::Text(engine, pill, "CodeValue", 14, 30, 166, 48, "", 36, scenekit::kGold,
                                 engine::HAlign::Left);
  engine::Button& copy = scenekit::LocalButton(engine, pill, "btnCopy", 182, 38, 76, 34, "private_copy",
                                               "Copy", scenekit::kCream);
  copy.onClick.AddListener([&view] { view.CopyCode(); });
}

// Prepares the messages in the middle of the table, all hidden, and gives the controller the means
// to show them. The waiting panel and the countdown are both 440 wide and centred on x 640.
void Banners(engine::Engine& engine, engine::Object& canvas, GameController& controller) {
  engine::Object& waiting =
      scenekit::Box(engine, canvas, "WaitingPanel", 420, 372, 440, 50, kPill, 25).GetObject();
  Localised(engine, waiting, "Text", 0, 0, 440, 50, "msg_waiting_for_players", "Waiting for players..", 22);
  waiting.SetActive(false);
  controller.refs.waitingForPlayerPanel = &waiting;

  engine::Object& banner =
      scenekit::Box(engine, canvas, "CountDown", 420, 210, 440, 54, Color::Rgb(0x000000, 190), 27)
          .GetObject();
  // As wide as the waiting panel: clear of the top seats' cards and plates on both sides.
  engine::Label& text = scenekit::Text(engine, banner, "Text", 0, 0, 440, 54, "", 24, scenekit::kGold);
  banner.AddComponent<CountDownManager>();
  // The view sits on an object of its own, which stays active while the banner is switched off,
  // and reaches the banner through its Parent pointer.
  auto& view = canvas.GetEngine().CreateObject("CountDownView", &canvas).AddComponent<CountDownView>();
  view.Parent = &banner;
  view.text = &text;
  banner.SetActive(false);
  controller.refs.countDownView = &view;
  // Where the winner's effects play; the effects themselves come with the chip animations.
  engine::Object& particles = scenekit::Stretched(engine, canvas, "WinParticlePanel");
  particles.SetActive(false);
  controller.refs.winParticlePanel = &particles;
}

// Builds the choice of a boot, with a table code as the other way in, and routes its controls to
// one BootAmountManager. The panel stretches over the canvas, so its shade covers the table behind
// it.
void BootSelection(engine::Engine& engine, engine::Object& canvas, GameController& controller) {
  engine::Object& panel = scenekit::Stretched(engine, canvas, "BootPanel");
  panel.AddComponent<engine::Image>().color = scenekit::kShade;
  engine::Object& card = scenekit::Box(engine, panel, "Card", 330, 120, 620, 470, kPanel, 24).GetObject();
  Localised(engine, card, "Title", 0, 20, 620, 44, "title_choose_boot", "Choose your table", 30,
            scenekit::kGold);
  Localised(engine, card, "Hint", 0, 64, 620, 26, "msg_choose_boot", "Slide to pick the boot you play for",
            18);
  engine::Label& selected =
      scenekit::Text(engine, card, "txtSelectedCoins", 160, 100, 300, 60, "", 44, engine::kWhite);

  // The buttons and the slider are laid out evenly: minus ends at 88, the slider runs from 110 to
  // 510 and plus starts at 532, which leaves a gap of 22 on both sides.
  engine::Button& minus =
      scenekit::TextButton(engine, card, "btnMinus", 40, 180, 48, 48, "−", scenekit::kGold);
  auto& slider =
      scenekit::Placed(engine, card, "sliderBootAmount", 110, 188, 400, 32).AddComponent<engine::Slider>();
  // The slider stops only at whole values, so its value can count steps or chips without
  // fractions.
  slider.wholeNumbers = true;
  engine::Button& plus =
      scenekit::TextButton(engine, card, "btnPlus", 532, 180, 48, 48, "+", scenekit::kGold);
  // The two labels split the slider's width at 310 and are aligned outwards, so each amount stands
  // under its end of the slider.
  engine::Label& min = scenekit::Text(engine, card, "txtMinCoins", 110, 224, 200, 26, "", 17,
                                      scenekit::kCream, engine::HAlign::Left);
  engine::Label& max = scenekit::Text(engine, card, "txtMaxCoins", 310, 224, 200, 26, "", 17,
                                      scenekit::kCream, engine::HAlign::Right);
  engine::Button& enter =
      LocalisedButton(engine, card, "btnEnter", 210, 266, 200, 54, "btn_play_table", "Play");

  scenekit::Box(engine, card, "Rule", 40, 344, 540, 2, Color::Rgb(0x2e6b50));
  Localised(engine, card, "ReferralTitle", 40, 354, 540, 26, "lbl_have_referral_code", "Have a table code?",
            17, scenekit::kCream, engine::HAlign::Left);
  engine::Object& inputObject =
      scenekit::Box(engine, card, "inputReferralCode", 40, 388, 360, 48, engine::kWhite, 10).GetObject();
  auto& input = inputObject.AddComponent<engine::TextInput>();
  input.characterLimit = 16;
  input.Block().SetFontSize(20);
  input.Block().SetColor(scenekit::kFeltDark);
  input.Placeholder().SetFontSize(18);
  // The placeholder is looked up once, here. It has no LanguageText, so unlike the labels it isn't
  // set again when the scene starts.
  input.SetPlaceholder(tabletexts::WithoutFontSwitch(tabletexts::Get("lbl_table_code", "Table code")));
  engine::Button& join =
      LocalisedButton(engine, card, "btnJoinCode", 420, 388, 160, 48, "btn_join_table", "Join");
  // Top left, clear of the table's menu at the top right behind the panel.
  engine::Button& back =
      LocalisedButton(engine, panel, "btnBack", 24, 24, 120, 44, "btn_back", "Back", scenekit::kCream);

  // The manager is added after the controls so that its pointers can be set in one go, before a
  // listener can call it.
  auto& manager = panel.AddComponent<BootAmountManager>();
  manager.panel = &panel;
  manager.txtMinCoins = &min;
  manager.txtMaxCoins = &max;
  manager.txtSelectedCoins = &selected;
  manager.sliderBootAmount = &slider;
  manager.inputReferralCode = &input;
  // The new value passed by the slider is dropped, as the manager has its own pointer to the
  // slider.
  slider.onValueChanged.AddListener([&manager](float) { manager.OnSliderValueChanged(); });
  minus.onClick.AddListener([&manager] { manager.OnMinusClick(); });
  plus.onClick.AddListener([&manager] { manager.OnPlusClick(); });
  enter.onClick.AddListener([&manager] { manager.OnEnter(); });
  join.onClick.AddListener([&manager] { manager.OnEnterReferralCode(); });
  back.onClick.AddListener([&manager] { manager.OnBack(); });
  controller.refs.bootAmountSelectionPanel = &panel;
  // While the boot is being chosen the back key is the panel's Back.
  panel.AddComponent<BackKeyDialog>().close = [&manager] { manager.OnBack(); };
}

}  // namespace

// Puts the scene together from back to front, since what is created later under the canvas is
// drawn over what came before. The controller is made early because the builders write their
// results into it.
void BuildTeenPattiScene(engine::Engine& engine) {
  TableArt& art = TableArt::Of(engine);
  engine::Object& canvas = scenekit::Canvas(engine);
  // The room, the rail and the felt in one opaque picture.
  auto& background = scenekit::Stretched(engine, canvas, "Background").AddComponent<engine::Image>();
  background.SetSprite(art.tableTop);
  // The picture fills the canvas, but it is only scenery and should not count as something tapped.
  background.raycastTarget = false;
  engine::Object& controllerObject = engine.CreateObject("GameController", &canvas);
  auto& controller = controllerObject.AddComponent<GameController>();
  engine::Object& table = scenekit::Stretched(engine, canvas, "Table");
  // These builders have to run before TablePlayControls: Seats fills the slots, Dealing sets the
  // configs and Banners creates the win particle panel, and the controls use all three.
  Dealer(engine, table, controller, art);
  Pot(engine, table, controller);
  Seats(engine, table, controller, art);
  Dealing(engine, canvas, table, controller, art);
  TableInfo(engine, canvas);
  TableCode(engine, canvas);
  Banners(engine, canvas, controller);
  TablePlayControls(engine, canvas, controller);
  // The music and the sound effects have separate players, so an effect doesn't have to interrupt
  // the music.
  scenekit::ScenePlayers players = scenekit::AudioPlayers(engine, canvas, SoundType::TeenPattiBg);
  controller.refs.musicAudioSource = players.music;
  controller.refs.soundEffectAudioSource = players.effects;
  controller.refs.sounds = &scenekit::GameSounds();
  scenekit::NetworkStatus(engine, canvas);
  // The back key closes the table's open dialog; its own action is the table's to set.
  scenekit::BackKey(engine, canvas);
  // Built after the table and its controls so that it covers them. The hand history, the
  // reconnecting banner and the toasts follow later and can therefore appear above it.
  BootSelection(engine, canvas, controller);
  // The shuffle's check runs through every hand; the hand history opens from the table's menu.
  engine.CreateObject("ShuffleCheck", &canvas).AddComponent<ShuffleCheck>();
  HandHistoryPanel& history = historyui::BuildHandHistory(engine, canvas, true);
  // The menu was made by the table controls and is found by name; if it isn't there, the scene
  // simply has no history button. At y 186 the button sits 8 below the tip row, and it ends at 226
  // within the menu's height of 330.
  if (engine::Object* menu = canvas.Find("TableMenu")) {
    scenekit::LocalButton(engine, *menu, "btnHistory", 0, 186, 126, 40, "btn_hand_history", "History",
                          scenekit::kCream)
        .onClick.AddListener([&history] { history.Open("player"); });
  }
  // The connection banner and the toasts come last so that they stay visible over the boot
  // selection and the other panels.
  scenekit::ReconnectingBanner(engine, canvas);
  scenekit::ToastAndLoading(engine, canvas);
}

}  // namespace scenes

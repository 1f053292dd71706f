#pragma once
// What a tap at the table asks for; travels in the ButtonClick component.
enum class ButtonType : int {
  BLIND = 0,
  SHOW = 1,
  RAISE = 2,
  SIDE_SHOW = 3,
  CHAAL = 4,
  PACK = 5,
  BET_PLUS = 6,
  BET_MINUS = 7,
  SEE_CARDS = 8,
  ACCEPT = 9,
  REJECT = 10,
  BACK_TO_LOBBY = 11,
  SIT_OUT = 12,
  SIT_IN = 13,
  CHANGE_TABLE = 14,
  TABLE_SHOW = 15,
  SEND_TIPS = 16,
};

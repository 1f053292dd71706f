#pragma once
// A contest the player has won ("check_my_contest"), with the texts of its share link.
#include <string>

#include "platform/engine/JsonRecord.h"

struct ContestWonVM {
  std::string dialogTitle;
  std::string dialogDescription;
  std::string imageUrl;
};
ENGINE_JSON_RECORD(ContestWonVM, dialogTitle, dialogDescription, imageUrl)

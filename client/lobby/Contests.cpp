/*
 * Maps a contest's status text to ContestStatus; the comparison is case-sensitive, so "Running"
 * gives nullopt.
 */
#include "client/lobby/Contests.h"

std::optional<ContestStatus> ParseContestStatus(std::string_view text) {
  if (text == "UPCOMING") return ContestStatus::UPCOMING;
  if (text == "RUNNING") return ContestStatus::RUNNING;
  if (text == "FINISHED") return ContestStatus::FINISHED;
  return std::nullopt;
}

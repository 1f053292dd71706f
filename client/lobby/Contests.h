#pragma once
// The contest list the lobby's carousel shows, as the server sends it in "contests".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/JsonRecord.h"

// Matched exactly against the member names; anything else is no status.
enum class ContestStatus { UPCOMING = 0, RUNNING = 1, FINISHED = 2 };
std::optional<ContestStatus> ParseContestStatus(std::string_view text);

struct ContestSchedule {
  std::int32_t contestOrder = 0;  // the carousel's sort key
};
ENGINE_JSON_RECORD(ContestSchedule, contestOrder)

struct Contests {
  double id = 0;  // sent back as "contest_id"
  std::string name;
  std::string description;
  std::string startTime;
  std::string endTime;
  std::string status;
  ContestSchedule contestSchedule;
};
ENGINE_JSON_RECORD(Contests, id, name, description, startTime, endTime, status, contestSchedule)

// Lets a bare JSON array be read as a record: the text is wrapped as {"value": ...}.
template <class T>
struct BaseResponse {
  T value{};
};
template <class T>
void from_json(const nlohmann::json& j, BaseResponse<T>& r) {
  if (!j.is_object()) throw engine::jsonrecord::Error("BaseResponse must be a JSON object");
  engine::jsonrecord::ReadMember(j, "value", r.value);
}

// The won-contest dialog and its share link.
#include <gtest/gtest.h>

#include "client/lobby/WonContestDialog.h"
#include "protocol/ParamObject.h"
#include "tests/client/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// Undoes percent-encoding byte by byte, so "%26" becomes '&' and the three bytes of a rupee sign
// come back as UTF-8. A '+' stays a '+', so a link that wrote spaces that way would fail the
// comparison.
std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the '%'; one too close to the end is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The query value of `key` in a link whose values hold no raw '&'.
std::string Query(const std::string& link, const std::string& key) {
  const auto q = link.find('?');
  std::size_t at = q;
  while (at != std::string::npos) {
    const std::size_t start = at + 1;
    const std::size_t end = link.find('&', start);
    const std::string pair = link.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Matching the key with its '=' from the start of the pair keeps "title" from matching a
    // longer name. Decoding comes after the split, so an encoded '&' inside a value can't end it
    // early.
    if (pair.rfind(key + "=", 0) == 0) return Decode(pair.substr(key.size() + 1));
    at = end;
  }
  // Differs from an empty value, so the case with the empty description can tell "present but
  // empty" from "missing".
  return "<no " + key + ">";
}

using WonContestDialogTest = LobbyFixture;

TEST_F(WonContestDialogTest, EachAnswerOpensTheDialogAndTheShareLinkCarriesItsTextsExactly) {
  auto& dialog = *Find("Canvas/WonContestDialog")->GetComponent<WonContestDialog>();
  EXPECT_EQ(dialog.shareHost, "teenpatti.example.org") << "the setting's default";
  const char* descriptions[] = {"You won the Evening Cup", "Rank 1 & 5,000 chips #1",
                                "50% off? ₹ 900 / day+night", ""};
  for (const char* description : descriptions) {
    SCOPED_TRACE(description);
    // Hidden before each answer, so that finding it shown proves this answer opened it.
    Find("Canvas/WonContestDialog/Panel")->SetActive(false);
    auto payload = protocol::ParamObject::Create();
    // The description is pasted into the JSON unescaped, so the texts above must hold no quotes or
    // backslashes.
    payload->PutUtfString("value", std::string(R"({"dialogTitle": "Cup & Co #7", "dialogDescription": ")") +
                                       description + R"(", "imageUrl": "http://127.0.0.1/x.png"})");
    contexts->network.CreateEntity()->AddObjectVar("check_my_contest", payload);
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/WonContestDialog/Panel"));
    EXPECT_EQ(TextAt("Canvas/WonContestDialog/Panel/txtDescriptions").rfind(description, 0), 0u);
    const std::string link = dialog.ShareLink();
    EXPECT_EQ(link.rfind("https://teenpatti.example.org/share/?title=", 0), 0u) << link;
    // A raw '#' would start the fragment and cut off the rest of the query.
    EXPECT_EQ(link.find_first_of(" #"), std::string::npos) << link;
    EXPECT_EQ(Query(link, "title"), "Cup & Co #7");
    EXPECT_EQ(Query(link, "description"), description);
  }
}

}  // namespace
}  // namespace lobbytest

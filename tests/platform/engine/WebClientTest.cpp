/*
 * Sends real HTTP requests to a server inside the test process and checks what engine::WebClient
 * reports for each. The transfer runs in the background, and DeliverCompleted then runs callbacks
 * and makes textures on the thread that calls it. Await repeats that call until the request is
 * done or a deadline passes. Failures, including refused addresses, come back through the same
 * request object as successes.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/Texture.h"
#include "platform/engine/WebClient.h"

namespace enginetest {
namespace {

using namespace std::chrono_literals;

// SDL_image writes the picture to a path, so it goes through a temporary file that is read back as
// bytes and removed. The 6 × 4 size is what the texture test expects.
std::string PngBytes() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xff3366ccu);
  std::string path = ::testing::TempDir() + "/avatar-" + std::to_string(::getpid()) + ".png";
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::remove(path.c_str());
  return buf.str();
}

// A loopback HTTP server with the answers the client meets in the wild.
class WebClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    png = PngBytes();
    server.Get("/news", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"key\":\"news\",\"value\":\"Diwali contest tonight\"}", "application/json");
    });
    server.Get("/avatar.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(png, "image/png");
    });
    server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not a picture at all", "image/png");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(200000, 'x'), "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // Binding comes first, so the port is known before the thread starts. listen_after_bind blocks
    // until the server is stopped and needs a thread of its own.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // Without this wait a test could send its request, or TearDown could call stop, before the
    // server is listening.
    while (!server.is_running())
      std::this_thread::sleep_for(1ms);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  // The listening thread returns once the server is stopped, so stop has to come before join. The
  // renderer goes before the surface it draws on. Clients and requests are locals of the test and
  // are already gone, which releases their textures while the renderer still exists.
  void TearDown() override {
    server.stop();
    thread.join();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Delivers completions on this thread (the frame thread) until `r` is done.
  void Await(engine::WebClient& web, const std::shared_ptr<engine::WebRequest>& r) {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!r->Done() && std::chrono::steady_clock::now() < until) {
      web.DeliverCompleted(renderer);
      std::this_thread::sleep_for(2ms);
    }
    // ASSERT_TRUE leaves only this helper, so the calling test goes on to its own checks after a
    // timeout.
    ASSERT_TRUE(r->Done()) << r->Url();
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string png;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(WebClientTest, TextArrivesOnTheDeliveringThread) {
  engine::WebClient web;
  auto r = web.GetText(Url("/news"));
  std::thread::id calledOn;
  // Setting the callback after the request has started is in time, because callbacks run only when
  // this thread calls DeliverCompleted.
  r->onDone = [&](engine::WebRequest&) { calledOn = std::this_thread::get_id(); };
  Await(web, r);
  EXPECT_TRUE(r->Ok()) << r->Error();
  EXPECT_EQ(r->Status(), 200);
  EXPECT_NE(r->Text().find("Diwali"), std::string::npos);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST_F(WebClientTest, PicturesBecomeTextures) {
  engine::WebClient web;
  auto ok = web.GetTexture(Url("/avatar.png"));
  // The server answers with success and a PNG type here, so the failure has to come from decoding
  // the bytes.
  auto bad = web.GetTexture(Url("/broken.png"));
  Await(web, ok);
  Await(web, bad);
  ASSERT_TRUE(ok->Ok()) << ok->Error();
  ASSERT_NE(ok->GetTexture(), nullptr);
  EXPECT_EQ(ok->GetTexture()->Width(), 6);
  EXPECT_EQ(ok->GetTexture()->Height(), 4);
  EXPECT_FALSE(bad->Ok());
  EXPECT_EQ(bad->GetTexture(), nullptr);
}

TEST_F(WebClientTest, FailuresAreReportedNotThrown) {
  engine::WebClient web;
  // Both limits sit below what the server sends: 100,000 bytes against 200,000, and 300 ms against
  // a reply after 1500 ms.
  web.maxBytes = 100000;
  web.timeoutMs = 300;
  struct Case {
    std::string url;
    const char* error;
  };
  for (const Case& c : {Case{Url("/missing"), "HTTP status 404"}, Case{Url("/big"), "larger than"},
                        Case{Url("/slow"), "timed out"}, Case{"file:///etc/passwd", "only http and https"},
                        Case{"ftp://127.0.0.1/x", "only http and https"},
                        Case{"http://bad host/", "only http"}, Case{Url("/to-file"), ""}}) {
    auto r = web.GetText(c.url);
    Await(web, r);
    EXPECT_FALSE(r->Ok()) << c.url;
    EXPECT_NE(r->Error().find(c.error), std::string::npos) << c.url << ": " << r->Error();
    EXPECT_TRUE(r->Text().empty()) << c.url;
  }
}

TEST_F(WebClientTest, CancelledRequestsRunNoCallback) {
  engine::WebClient web;
  auto r = web.GetText(Url("/news"));
  bool called = false;
  r->onDone = [&](engine::WebRequest&) { called = true; };
  r->Cancel();
  auto after = web.GetText(Url("/news"));  // queued behind it: once it is done, the first one is too
  Await(web, after);
  web.DeliverCompleted(renderer);
  EXPECT_FALSE(called);
}

TEST_F(WebClientTest, ShutsDownWithRequestsInFlight) {
  auto web = std::make_unique<engine::WebClient>();
  web->GetText(Url("/slow"));
  web->GetText(Url("/slow"));
  // The pause gives the requests time to reach the server, so that the client is destroyed while
  // replies are pending.
  std::this_thread::sleep_for(50ms);
  auto start = std::chrono::steady_clock::now();
  web.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace
}  // namespace enginetest
